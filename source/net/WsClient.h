// The WebSocket client of the live feeds: a blocking factory (connect and upgrade) and non-blocking frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class BaseSocket;

// What a WebSocket hands to the error callback of Poll.
struct WsError {
    enum { kRecvFailed = 2, kClosed = 3, kSendFailed = 4 };
    int32_t code = 0;
    std::string message;
};

namespace WsClient {

class WebSocket {
public:
    // The owner compares the numbers.
    enum ReadyState : int32_t { CLOSING = 0, CLOSED = 1, CONNECTING = 2, OPEN = 3 };

    using MessageCallback = void (*)(const std::string& message, void* user);
    using ErrorCallback = void (*)(const WsError* error);
    // Makes the transport for a URL (true for "wss"); the caller owns the result.
    using TransportFactory = BaseSocket* (*)(bool secure);

    // A new open socket that masks its frames, or null; the caller owns it. Blocks for name resolution,
    // connect, TLS handshake and upgrade, each bounded by the time-out: run it on a worker thread.
    static WebSocket* FromUrl(const std::string& url, const std::string& origin);
    // The same without masking.
    static WebSocket* FromUrlNoMask(const std::string& url, const std::string& origin);

    // The certificates that wss connections trust (PEM); empty means the system bundle.
    static void SetCaFile(const std::string& path);
    static std::string CaFile();
    // The longest each blocking step of the factory may take (connect, TLS handshake, upgrade).
    static void SetTimeoutMs(int milliseconds);
    static int TimeoutMs();
    // Replaces the TCP and TLS transports (tests and fuzzing use in-memory ones); null restores them.
    static void SetTransportFactory(TransportFactory factory);

    virtual ~WebSocket() = default;
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    // Connects the transport and performs the upgrade; only the factory calls it.
    virtual bool Open() = 0;
    // One non-blocking exchange with the transport; the time-out is ignored.
    virtual void Poll(int timeout, ErrorCallback onError) = 0;
    // Queues one text frame: the text and a NUL byte (the STOMP terminator). Only while OPEN.
    virtual void SendText(const std::string& text) = 0;
    // Queues a ping whose payload is a single NUL byte. Only while OPEN.
    virtual void SendPing() = 0;
    // Queues a text frame holding one line feed and no NUL: a STOMP heart-beat. Only while OPEN.
    virtual void SendHeartbeat() = 0;
    // From CONNECTING or OPEN: CLOSING, with a close frame queued.
    virtual void Close() = 0;
    virtual int GetReadyState() = 0;
    // Decodes the complete frames received and hands each whole message to the callback.
    virtual void Dispatch(MessageCallback onMessage, ErrorCallback onError, void* user) = 0;

    std::string host;
    std::string path;    // without its leading "/"; may be empty
    std::string url;     // as passed in
    std::string origin;  // as passed in; may be empty
    std::string name;    // label of the log lines, set by the owner
    bool verbose = false;
    int32_t port = 0;

protected:
    WebSocket() = default;
};

// Limits on what the peer may send.
constexpr size_t kMaxPayload = size_t(16) << 20;       // one frame, and one reassembled message
constexpr size_t kMaxUpgradeReply = size_t(16) << 10;  // status line and headers of the upgrade reply
constexpr size_t kMaxUrl = 255;
constexpr size_t kMaxOrigin = 199;

// The parts of a "ws://" or "wss://" URL.
struct UrlParts {
    bool secure = false;
    std::string host;
    int32_t port = 0;
    std::string path;  // after the "/" that follows host and port, query included
};

// False for anything but scheme "ws" or "wss", a host of letters, digits, "-", "." and "_", an optional
// port of 1 to 65535, an optional "/" and path, and no spaces or control characters.
bool ParseUrl(const std::string& url, UrlParts& out);

// The HTTP upgrade request for the URL's parts with that key.
std::string BuildUpgradeRequest(const UrlParts& parts, const std::string& origin, const std::string& key);

// Base64 of the SHA-1 of the key and the WebSocket GUID: the accept value the server must send back.
std::string AcceptKeyFor(const std::string& key);

enum class UpgradeResult { kOk, kClosed, kTimedOut, kInvalidStatusLine, kBadStatus, kTooLong, kBadAccept };

// Reads the upgrade reply from the transport until its empty line, waiting at most until `deadline`
// (GetTickMs). `statusLine` receives the first line with its line end; bytes after the reply (the first
// frames) are left in `rest`.
UpgradeResult ReadUpgradeReply(BaseSocket& transport, const std::string& key, uint64_t deadline,
                               std::string& statusLine, std::vector<uint8_t>& rest);

}  // namespace WsClient
