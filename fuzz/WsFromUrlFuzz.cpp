// Fuzzes the WebSocket factory's URL and origin handling over a transport that refuses every connect.
#include "net/BaseSocket.h"
#include "net/WsClient.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Counts the transports created for the current input. It outlives a call, so it is set back to 0
// before each FromUrl.
int made = 0;

class RefusingPeer : public BaseSocket {
public:
    bool Connect(const std::string&, int) override { return false; }
    void Disconnect() override {}
    void SetNonBlocking() override {}
    int Send(const void*, int) override { return -1; }
    int Recv(void*, int) override { return -1; }
    bool Wait(bool, int) override { return false; }
};

BaseSocket* MakePeer(bool) {
    ++made;
    return new RefusingPeer;
}

// Brackets and colons are not in the set, so a parsed host that still held a port or a bracketed
// IPv6 address would abort.
bool IsHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

}  // namespace

// The input is the URL, then optionally a NUL and the origin.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    // Only the first NUL splits. Without one, substr takes the whole input as URL; further NULs
    // stay in the origin and make it unacceptable below.
    const size_t split = input.find('\0');
    const std::string url = input.substr(0, split);
    const std::string origin = split == std::string::npos ? std::string() : input.substr(split + 1);

    WsClient::UrlParts parts;
    const bool parsed = WsClient::ParseUrl(url, parts);
    if (parsed) {
        if (parts.host.empty() || !std::all_of(parts.host.begin(), parts.host.end(), IsHostChar) ||
            parts.port < 1 || parts.port > 65535 || parts.path.size() >= url.size())
            std::abort();
        const std::string request = WsClient::BuildUpgradeRequest(parts, "", "a2V5");
        // The first line break must be the one right after the version, 9 characters past its
        // leading space: in "GET /a HTTP/1.1" these are positions 15 and 6. A break inside the
        // path would come earlier.
        if (request.find("\r\n") != request.find(" HTTP/1.1\r\n") + 9)
            std::abort();  // the path must not break the request line
    }

    WsClient::WebSocket::SetTransportFactory(MakePeer);
    made = 0;
    if (WsClient::WebSocket::FromUrl(url, origin))
        std::abort();
    const bool originOk =
        origin.size() <= WsClient::kMaxOrigin &&
        std::none_of(origin.begin(), origin.end(), [](char c) { return uint8_t(c) < 0x20; });
    const bool reachesTransport = parsed && url.size() <= WsClient::kMaxUrl && originOk;
    // A URL or origin that fails the checks must be refused before a transport is made; an
    // acceptable pair must make exactly one, with no second try after the refused connect.
    if (made != (reachesTransport ? 1 : 0))
        std::abort();
    return 0;
}
