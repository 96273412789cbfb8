// Fuzz target: arbitrary reply bytes through every reply reader of the data centre, as a completed transfer
// and, enciphered under the request's code, as the inner reply of the member service; no reader may crash or
// call a failure a success.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/platform/InternetStateImp.h"
#include "datacenter/GameCenter.h"
#include "foundation/Base64.h"
#include "foundation/DataNode.h"
#include "foundation/Digest.h"
#include "foundation/Rijndael.h"
#include "net/HTTPRequest.h"

namespace {

using Reader = bool (GameCenter::*)(HTTPRequest*, DataNode*, int32_t*);

constexpr Reader kReaders[] = {
    &GameCenter::ParseDataReply,
    &GameCenter::ParseEncryptedReply,
    &GameCenter::ParseQuotedReply,
    &GameCenter::ParseRestReply,
    &GameCenter::ParseApiReply,
    &GameCenter::ParseWrappedReply,
    &GameCenter::ParseEncryptedQuotedReply,
};

constexpr char kCode[] = "ZRK_O_06";  // the requests' "txid"

// The member service's cipher for that code (the key is the SHA-256 of the code), keyed once.
CRijndael gCipher;

// The text enciphered as the member service enciphers its inner replies, URL-safe Base64.
std::string Encipher(const std::string& text) {
    CRijndael cipher = gCipher;  // the chain starts afresh for every reply
    std::vector<char> out(text.size() / 16 * 16 + 16);
    int length = cipher.Encrypt(text.c_str(), out.data(), out.size(), CRijndael::CBC);
    return length > 0 ? Base64UrlEncode(out.data(), length) : std::string();
}

GameCenter* gCenter = nullptr;  // made once, as the application's data centre is

void ReadAll(GameCenter& center, const std::string& body) {
    for (Reader reader : kReaders) {
        HTTPRequest request("https://127.0.0.1/CorvaniApi/dataTrans.do", HTTPRequest::kMethodPost, false,
                            false);
        request.SetFormField("txid", kCode, false);
        request.state = HTTPRequest::kStateCompleted;
        request.status = 200;
        request.response.assign(body.begin(), body.end());
        request.response.push_back(0);
        request.responseLength = static_cast<int32_t>(body.size());
        DataNode document;
        int32_t code = -7;
        bool ok = (center.*reader)(&request, &document, &code);
        if (ok != (code == 0))
            std::abort();  // a reader's result and its code disagree
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
    gCenter = new GameCenter(nullptr);
    const std::string digest = Sha256Hex(kCode);
    gCipher.MakeKey(digest.data(), digest.data() + digest.size() - 16, 16, 16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ReadAll(*gCenter, bytes);
    // The same bytes as the deciphered inner reply (up to a NUL, as a text is enciphered).
    const std::string inner = bytes.substr(0, bytes.find('\0'));
    if (!inner.empty())
        ReadAll(*gCenter, "{\"response_data\":\"" + Encipher(inner) + "\"}");
    return 0;
}
