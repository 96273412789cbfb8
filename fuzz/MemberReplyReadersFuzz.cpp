// Fuzz target: arbitrary reply text through the information, watch-group and simulated-trading reply readers,
// as the deciphered inner reply of their data transfer requests and as a plain body, one data centre per
// input so that the readers run in turn on the lists the earlier ones filled.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// In an order where earlier replies fill what later ones look up (groups, then their stocks; orders, then
// their states).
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

// The text enciphered as the member service enciphers its inner replies, URL-safe Base64.
std::string Encipher(const std::string& code, const std::string& text) {
    const std::string digest = Sha256Hex(code);
    CRijndael cipher;
    cipher.MakeKey(digest.data(), digest.data() + digest.size() - 16, 16, 16);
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool reachable = [] {
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        return true;
    }();
    (void)reachable;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The inner reply is a text up to its first NUL, as the service enciphers it.
    const std::string inner = bytes.substr(0, bytes.find('\0'));
    GameCenter center(nullptr);
    for (const ReaderCase& c : kReaders) {
        Complete(c, bytes);
        if (*c.code && !inner.empty())
            Complete(c, "{\"response_data\":\"" + Encipher(c.code, inner) + "\"}");
    }
    return 0;
}
