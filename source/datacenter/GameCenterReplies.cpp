// GameCenter's reply readers: transfer failures to status codes, the reply envelopes unwrapped and parsed.
#include "datacenter/GameCenter.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "foundation/Base64.h"
#include "foundation/DataNode.h"
#include "foundation/Digest.h"
#include "foundation/JsonDoc.h"
#include "foundation/MessagePort.h"
#include "foundation/Rijndael.h"
#include "net/HTTPRequest.h"
#include "net/InternetState.h"

namespace {

constexpr int32_t kNoConnection = 9039;
constexpr int32_t kTransferFailed = 9038;
constexpr int32_t kUnreadable = 9037;
constexpr int32_t kRestTransferFailed = 9046;
constexpr int32_t kRestUnreadable = 9045;
constexpr int32_t kApiTransferFailed = 9050;
constexpr int32_t kApiUnreadable = 9049;
constexpr int32_t kNoResult = -1;
constexpr size_t kListReserve = 2000;
constexpr int kBlockSize = 16;

// Switches the window's busy indicator off and turns a failed transfer into its code. True when the transfer
// completed with a reply to read.
bool TransferCompleted(HTTPRequest* request, int32_t transportCode, int32_t& code) {
    GetMessagePort().Post(GameCenter::kMsgBusy, 0, reinterpret_cast<uintptr_t>(request),
                          request->managerIndex);
    if (request->state == HTTPRequest::kStateCompleted)
        return true;
    if (!InternetState::Installed().IsConnected())
        code = kNoConnection;
    else if (request->status >= 400 && request->status <= 500)
        code = request->status;
    else
        code = transportCode;
    return false;
}

// Parses the whole text as one JSON object or array: a text that stops inside a value, or carries anything
// but white space after it, is not a reply.
bool ParseWhole(std::string_view text, DataNode* document) {
    size_t position = 0;
    if (!JsonDoc(document).Parse(text, &position))
        return false;
    return text.find_first_not_of(" \t\r\n", position) == std::string_view::npos;
}

// "result" as the services send it: a decimal integer and nothing else. Anything else is no result at all.
bool StrictInt32(const std::string& text, int32_t& value) {
    if (text.empty())
        return false;
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last;
}

// Steps 3 and 4 of the member-style readers: the strict "result" and the server's "message".
int32_t ReadResult(GameCenter& center, DataNode* document) {
    int32_t code = kNoResult;
    if (!StrictInt32(document->GetOrAddChild("result").value, code))
        code = kNoResult;
    center.serverMessage = document->GetOrAddChild("message").value;
    return code;
}

// 912 and 943 also put the server's message before every window, as the message's own copy.
void NoticeIfServerMessage(const GameCenter& center, int32_t code) {
    if (code == 912 || code == 943)
        GetMessagePort().PostText(GameCenter::kMsgServerNotice, center.serverMessage, 0,
                                  MessagePort::kEveryWindow);
}

// Room for a list reply's items before it is read: a long list grows no more, and a short reply does not take
// a long list's memory, as every item takes two bytes of its text at least.
size_t ListReserve(std::string_view text) {
    return std::min(kListReserve, text.size() / 2 + 1);
}

// The list readers' first step: an empty text is an empty list, a bare array the list under `member`.
std::string WrapList(const std::string& text, const char* member) {
    if (text.empty())
        return std::string("{\"") + member + "\":[]}";
    if (text[0] == '[')
        return std::string("{\"") + member + "\":" + text + "}";
    return text;
}

bool ReadList(HTTPRequest* request, DataNode* document, int32_t* code, int32_t transportCode,
              int32_t unreadable) {
    if (!TransferCompleted(request, transportCode, *code))
        return false;
    const std::string text = WrapList(std::string(request->ResponseText()), "data");
    document->children.reserve(ListReserve(text));
    if (!ParseWhole(text, document)) {
        *code = unreadable;
        return false;
    }
    *code = 0;
    return true;
}

}  // namespace

bool GameCenter::ParseDataReply(HTTPRequest* request, DataNode* document, int32_t* code) {
    if (!TransferCompleted(request, kTransferFailed, *code))
        return false;
    const std::string text = WrapList(std::string(request->ResponseText()), "Data");
    document->children.reserve(ListReserve(text));
    if (!ParseWhole(text, document)) {
        *code = kUnreadable;
        return false;
    }
    *code = 0;
    // A list reply may carry no result; one that does must carry a number.
    if (DataNode* result = document->FindChild("result")) {
        if (!StrictInt32(result->value, *code))
            *code = kNoResult;
    }
    if (DataNode* message = document->FindChild("message"))
        serverMessage = message->value;
    NoticeIfServerMessage(*this, *code);
    return *code == 0;
}

bool GameCenter::ParseEncryptedReply(HTTPRequest* request, DataNode* document, int32_t* code) {
    if (!TransferCompleted(request, kTransferFailed, *code))
        return false;
    DataNode outer;
    DataNode* inner = nullptr;
    if (!ParseWhole(std::string(request->ResponseText()), &outer) || !(inner = outer.FindChild("response_data")) ||
        !DecryptReply(request, inner->value, document, true, kBlockSize)) {
        *code = kUnreadable;
        return false;
    }
    *code = ReadResult(*this, document);
    NoticeIfServerMessage(*this, *code);
    return *code == 0;
}

bool GameCenter::ParseQuotedReply(HTTPRequest* request, DataNode* document, int32_t* code) {
    if (!TransferCompleted(request, kTransferFailed, *code))
        return false;
    std::string text = JsonUnescape(std::string(request->ResponseText()));
    if (text.size() < 2 || !ParseWhole(std::string_view(text).substr(1, text.size() - 2), document)) {
        *code = kUnreadable;
        return false;
    }
    *code = ReadResult(*this, document);
    NoticeIfServerMessage(*this, *code);
    return *code == 0;
}

bool GameCenter::ParseRestReply(HTTPRequest* request, DataNode* document, int32_t* code) {
    return ReadList(request, document, code, kRestTransferFailed, kRestUnreadable);
}

bool GameCenter::ParseApiReply(HTTPRequest* request, DataNode* document, int32_t* code) {
    return ReadList(request, document, code, kApiTransferFailed, kApiUnreadable);
}

bool GameCenter::ParseWrappedReply(HTTPRequest* request, DataNode* document, int32_t* code) {
    if (!TransferCompleted(request, kTransferFailed, *code))
        return false;
    const std::string text = "{\"data\":" + std::string(request->ResponseText()) + "}";
    document->children.reserve(ListReserve(text));
    if (!ParseWhole(text, document)) {
        *code = kUnreadable;
        return false;
    }
    *code = 0;
    return true;
}

bool GameCenter::ParseEncryptedQuotedReply(HTTPRequest* request, DataNode* document, int32_t* code) {
    if (!TransferCompleted(request, kTransferFailed, *code))
        return false;
    std::string text = std::string(request->ResponseText());
    if (!text.empty() && text[0] == '"') {
        text = JsonUnescape(text);
        text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
    }
    DataNode outer;
    DataNode* inner = nullptr;
    if (!ParseWhole(text, &outer) || !(inner = outer.FindChild("response_data")) ||
        !DecryptReply(request, inner->value, document, false, kBlockSize)) {
        *code = kUnreadable;
        return false;
    }
    *code = ReadResult(*this, document);
    if (*code == 911)
        *code = 1911;
    return *code == 0;
}

bool GameCenter::DecryptReply(HTTPRequest* request, const std::string& text, DataNode* document,
                              bool decipher, int keyLength) {
    if (!decipher)
        return ParseWhole(text, document);
    std::string code;
    if (!request->FindFormField("txid", code))
        return false;
    const std::string digest = Sha256Hex(code);
    if (keyLength < kBlockSize || static_cast<size_t>(keyLength) > digest.size())
        return false;
    const std::string key = digest.substr(0, static_cast<size_t>(keyLength));
    const std::string vector = digest.substr(digest.size() - kBlockSize);
    const std::string enciphered = Base64UrlDecode(text);
    if (enciphered.empty() || enciphered.size() % kBlockSize != 0)
        return false;
    CRijndael cipher;
    cipher.MakeKey(key.data(), vector.data(), keyLength, kBlockSize);
    // The cipher checks the last block's padding and zeroes it: the plain text ends at its first zero.
    std::vector<char> plain(enciphered.size() + 1, '\0');
    if (!cipher.Decrypt(enciphered.data(), plain.data(), enciphered.size(), CRijndael::CBC))
        return false;
    return ParseWhole(std::string_view(plain.data()), document);
}
