// Fuzz target: arbitrary reply text through the information, watch-group and simulated-trading reply readers,
// as the deciphered inner reply of their data transfer requests or as the plain body around it. Each input
// line is one reply, its first byte picking the reader (modulo 20) and the form (an even quotient enciphers);
// one data centre per input, so that a line's reader runs on the lists the earlier lines filled (groups, then
// their stocks; orders, then their states).
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "LiveRecordFuzz.h"
#include "app/platform/InternetStateImp.h"
#include "datacenter/GameCenter.h"
#include "foundation/Base64.h"
#include "foundation/Digest.h"
#include "foundation/Rijndael.h"
#include "net/HTTPRequest.h"

namespace {

struct ReaderCase {
    const char* code;  // the request's "txid"; empty for the trade service's bearer replies
    void (*reader)(HTTPRequest*);
};

const ReaderCase kReaders[] = {
    {"ZRK_O_16", GameCenter::OnInformationCategoriesReply},
    {"ZRK_O_12", GameCenter::OnMediaListReply},
    {"ZRK_O_66", GameCenter::OnResearchUrlReply},
    {"ZRK_O_75", GameCenter::OnCourseResearchReply},
    {"ZRK_O_77", GameCenter::OnCourseResearchPageReply},
    {"", GameCenter::OnUpdateListReply},
    {"ZRK_O_25", GameCenter::OnGroupListReply},
    {"ZRK_O_25", GameCenter::OnMemberGroupListReply},
    {"ZRK_O_23", GameCenter::OnGroupsReply},
    {"ZRK_O_24", GameCenter::OnGroupStocksReply},
    {"ZRK_O_26", GameCenter::OnRenameGroupReply},
    {"ZRK_O_27", GameCenter::OnSaveGroupsReply},
    {"TBO_O_07", GameCenter::OnTboInventoryReply},
    {"TBO_O_08", GameCenter::OnTboPositionsReply},
    {"TBO_O_09", GameCenter::OnTboPlaceOrderReply},
    {"TBO_O_10", GameCenter::OnTboRequestsReply},
    {"", GameCenter::OnTessivoTokenReply},
    {"", GameCenter::OnTradeAccountStateReply},
    {"", GameCenter::OnTradeOrderStateReply},
    {"", GameCenter::OnTradeRequestStateReply},
};

// The member service's cipher for each reader's code (the key is the SHA-256 of the code), keyed once.
std::vector<CRijndael>& Ciphers() {
    static std::vector<CRijndael> ciphers;
    return ciphers;
}

// The text enciphered as the member service enciphers its inner replies, URL-safe Base64.
std::string Encipher(size_t reader, const std::string& text) {
    CRijndael cipher = Ciphers()[reader];  // the chain starts afresh for every reply
    std::vector<char> out(text.size() / 16 * 16 + 16);
    int length = cipher.Encrypt(text.c_str(), out.data(), out.size(), CRijndael::CBC);
    return length > 0 ? Base64UrlEncode(out.data(), length) : std::string();
}

// A completed request as its builder would have sent it, with the parameters the readers read back.
void Complete(const ReaderCase& c, const std::string& body) {
    RefPtr<HTTPRequest> request = RefPtr<HTTPRequest>::Adopt(
        new HTTPRequest("https://127.0.0.1/CorvaniApi/dataTrans.do", HTTPRequest::kMethodPost, false, false));
    if (*c.code) {
        request->SetFormField("txid", c.code, false);
        for (const char* param : {"categoryId", "1", "1", "groupId", "1", "1", "jsonData", "[]", "1", "px",
                                  "12.5", "1", "qty", "1000", "1", "fn", "N", "1", "page", "1", "1"})
            request->params.push_back(param);
    } else {
        request->params.push_back("1");  // reply tag 0: the order id of an order-state request
    }
    request->state = HTTPRequest::kStateCompleted;
    request->status = 200;
    request->response.assign(body.begin(), body.end());
    request->response.push_back(0);
    request->responseLength = static_cast<int32_t>(body.size());
    c.reader(request.Get());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
    for (const ReaderCase& c : kReaders) {
        const std::string digest = Sha256Hex(c.code);
        CRijndael& cipher = Ciphers().emplace_back();
        cipher.MakeKey(digest.data(), digest.data() + digest.size() - 16, 16, 16);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GameCenter center(nullptr);
    for (std::string_view line : fuzz::InputLines(data, size, 16)) {
        if (line.empty())
            continue;
        const auto first = static_cast<uint8_t>(line[0]);
        const size_t reader = first % std::size(kReaders);
        const std::string body(line.substr(1));
        // One form per line, not both: each line read once, and an input wanting both holds the line twice.
        const bool enciphered = *kReaders[reader].code && first / std::size(kReaders) % 2 == 0;
        if (!enciphered) {
            Complete(kReaders[reader], body);
            continue;
        }
        // The inner reply is a text up to its first NUL, as the service enciphers it.
        const std::string inner = body.substr(0, body.find('\0'));
        if (!inner.empty())
            Complete(kReaders[reader], "{\"response_data\":\"" + Encipher(reader, inner) + "\"}");
    }
    return 0;
}
