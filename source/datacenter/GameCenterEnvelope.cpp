// GameCenter's request envelopes: the enciphered data transfer body, its parameter triples and Send.
#include "datacenter/GameCenter.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <mutex>
#include <vector>

#include "datacenter/ServiceConfig.h"
#include "foundation/AppNotification.h"
#include "foundation/Base64.h"
#include "foundation/DataNode.h"
#include "foundation/Digest.h"
#include "foundation/JsonDoc.h"
#include "foundation/MessagePort.h"
#include "foundation/Rijndael.h"
#include "foundation/Sha1Hasher.h"
#include "net/HTTPConnection.h"
#include "net/HTTPRequest.h"

namespace {

// In bytes. It is also the smallest key length BuildDataTransBody accepts and the one
// SetDataTransBody asks for.
constexpr int kBlockSize = 16;

// A static inside a function is created on first use, so the token can be set or read even while
// other files are still initialising their globals.
std::mutex& DeviceTokenMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hands out a reference to the shared text, so a caller must hold DeviceTokenMutex() for as long
// as it uses it.
std::string& DeviceTokenText() {
    static std::string token;
    return token;
}

// Whether `text` is exactly one JSON array (white space around it allowed), so it may enter a body as one.
bool IsJsonArray(const std::string& text) {
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || text[start] != '[')
        return false;
    DataNode scratch;
    size_t position = start;
    // Parse moves `position` just past the value it read. For [1],"x":[2] it stops at the comma,
    // and the test below then refuses the text, which would otherwise add a member to the
    // enclosing object.
    if (!JsonDoc(&scratch).Parse(text, &position))
        return false;
    return text.find_first_not_of(" \t\r\n", position) == std::string::npos;
}

}  // namespace

std::string GameCenter::MemberServiceUrl(const std::string& name, const std::string& prefix) {
    return std::string(ConfigManagementApiUrl()) + prefix + name + ".do";
}

// Stores each parameter as three neighbouring entries: key, value and a checksum flag of "1" or
// "0". BuildDataTransBody walks them in steps of three, so a lone push into params would shift
// what follows.
void GameCenter::AddRequestParam(HTTPRequest* request, const std::string& key, const std::string& value,
                                 bool checksum) {
    request->params.push_back(key);
    request->params.push_back(value);
    request->params.push_back(checksum ? "1" : "0");
}

void GameCenter::AddDeviceParams(HTTPRequest* request, bool typeFirst) {
    if (typeFirst)
        AddRequestParam(request, "deviceType", "M", true);
    AddRequestParam(request, "deviceToken", DeviceToken(), true);
    AddRequestParam(request, "deviceUUID", DeviceUUID(), true);
    if (!typeFirst)
        AddRequestParam(request, "deviceType", "M", true);
}

void GameCenter::AddMemberToken(HTTPRequest* request, bool checksum) const {
    AddRequestParam(request, "memberToken", memberInfo.memberToken, checksum);
}

// The key, the vector and the checksum suffix of the body all derive from `code`, so "txid" must
// carry the same code for the body to be read.
void GameCenter::SetDataTransBody(HTTPRequest* request, const std::string& code,
                                  const std::vector<std::string>& triples, bool quoteAll) {
    std::string body;
    BuildDataTransBody(triples, code, kBlockSize, quoteAll, body);
    request->SetFormField("txid", code, false);
    request->SetFormField("data", body, false);
}

bool GameCenter::BuildDataTransBody(const std::vector<std::string>& triples, const std::string& code,
                                    int keyLength, bool quoteAll, std::string& out) {
    out.clear();
    const std::string digest = Sha256Hex(code);
    // The digest is 64 hex characters, which limits the key length to 16 through 64.
    if (keyLength < kBlockSize || static_cast<size_t>(keyLength) > digest.size())
        return false;
    // The three slices are used as characters, not decoded from hex. For a key length of 16, the
    // key is characters 0 to 15, the vector 48 to 63 and the suffix 0 to 31.
    const std::string suffix = digest.substr(0, 32);
    const std::string key = digest.substr(0, static_cast<size_t>(keyLength));
    const std::string vector = digest.substr(digest.size() - kBlockSize);

    std::string json = "{";
    std::string checked;
    // An incomplete triple at the end is passed over: of seven entries the first six are written.
    for (size_t i = 0; i + 2 < triples.size(); i += 3) {
        const std::string& name = triples[i];
        const std::string& value = triples[i + 1];
        // Keys are written escaped as well: a key is the builder's constant, but nothing may break the
        // object.
        json += '"';
        json += JsonEscape(name);
        json += "\":";
        if (!quoteAll && !value.empty() && value[0] == '[') {
            // A caller's text that stands for an array goes in as one only when it is one.
            if (!IsJsonArray(value))
                return false;
            json += value;
        } else {
            json += '"';
            json += JsonEscape(value);
            json += '"';
        }
        json += ',';
        // The checksum takes the plain value, not its escaped form. Flagged values x and z around
        // an unflagged y give "xz", to which the suffix is added before hashing.
        if (triples[i + 2] == "1")
            checked += value;
    }
    checked += suffix;
    json += "\"checksum\":\"";
    json += Md5Hex(checked.data(), static_cast<int>(checked.size()));
    json += "\"}";

    CRijndael cipher;
    cipher.MakeKey(key.data(), vector.data(), keyLength, kBlockSize);
    // Rounds up to the next full block and adds a whole one when the size already fits: 33 bytes
    // give 48, and so do 32.
    std::vector<char> enciphered(json.size() / kBlockSize * kBlockSize + kBlockSize);
    const size_t padded = enciphered.size();
    int length = cipher.Encrypt(json.c_str(), enciphered.data(), padded, CRijndael::CBC);
    if (length <= 0)
        return false;
    out = Base64UrlEncode(enciphered.data(), length);
    return !out.empty();
}

bool GameCenter::Send(HTTPRequest* request, bool showBusy) {
    if (!request || !connection)
        return false;
    // Stamped before the connection has it: a reply that completes at once must find its window.
    const int32_t previous = request->managerIndex;
    const int32_t index = CurrentManagerIndex();
    request->managerIndex = index;
    if (!connection->Send(request)) {
        // A refused request gets its old window back, so a failed Send leaves it unchanged.
        request->managerIndex = previous;
        return false;
    }
    // Posted only once the connection has accepted the request, so a refusal shows no busy notice.
    // It goes to the window stamped above.
    if (showBusy)
        GetMessagePort().Post(kMsgBusy, 1, reinterpret_cast<uintptr_t>(request), index);
    return true;
}

// Joins the form values in field order, hashes the text four times with MD5, each round over the
// hex of the one before, and finishes with SHA-1 in lower-case hex. Call it once and after the
// last field is set: later fields are not covered, and a second call would include the checkSum
// itself.
void GameCenter::AddRestCheckSum(HTTPRequest* request) {
    std::string text;
    std::string name;
    std::string value;
    for (int i = 0; request->GetFormField(i, name, value); ++i)
        text += value;
    for (int round = 0; round < 4; ++round)
        text = Md5Hex(text.data(), static_cast<int>(text.size()));
    Sha1Hasher hasher;
    hasher.Update(text.data(), static_cast<uint32_t>(text.size()));
    hasher.Final();
    std::string hex;
    hasher.GetHashText(hex, Sha1Hasher::FormHex);
    std::transform(hex.begin(), hex.end(), hex.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    request->SetFormField("checkSum", hex, false);
}

std::string GameCenter::DataApiUrl(const std::string& path) {
    return std::string(ConfigNyrelDataApiUrl()) + path;
}

bool GameCenter::IsAesEndpoint(const HTTPRequest* request) {
    return request->url.find("NoAes") == std::string::npos;
}

void GameCenter::SetDeviceToken(const std::string& token) {
    std::lock_guard<std::mutex> lock(DeviceTokenMutex());
    DeviceTokenText() = token;
}

// Returns a copy made while the lock is held, so a later SetDeviceToken can't change the text
// under the caller.
std::string GameCenter::DeviceToken() {
    std::lock_guard<std::mutex> lock(DeviceTokenMutex());
    return DeviceTokenText();
}

// The device facts come from the notification bridge, which never hands out the raw machine id.
std::string GameCenter::DeviceUUID() {
    std::string uuid;
    AppNotificationImp::Instance()->GetPlatformUUID(uuid);
    return uuid;
}

std::string GameCenter::DeviceModel() {
    std::string model;
    AppNotificationImp::Instance()->GetDeviceModel(model);
    return model;
}

std::string GameCenter::SystemVersion() {
    // The OS-version line of the feedback mail: the release alone (the desk knows the platform), printable
    // bytes only so nothing stray reaches the mail.
    utsname names{};
    if (uname(&names) != 0)
        return std::string();
    std::string release;
    for (const char* p = names.release; *p; ++p) {
        // Drops spaces, control characters and DEL. Bytes above 0x7F fail one of the two tests
        // whether char is signed or unsigned.
        if (*p > ' ' && *p < 0x7F)
            release += *p;
    }
    return release;
}

int32_t GameCenter::CurrentManagerIndex() {
    return GetMessagePort().CurrentWindow();
}
