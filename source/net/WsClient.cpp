// The WebSocket client of the live feeds: URL and upgrade handling, frame building and frame decoding.
//
// Index: settings and helpers; URL, upgrade request and reply; _RealWebSocket (open, send, poll, dispatch);
// the factory.
#include "net/WsClient.h"

#include "foundation/AsciiCase.h"
#include "foundation/Base64.h"
#include "foundation/Clock.h"
#include "foundation/IFileSystem.h"
#include "foundation/Sha1Hasher.h"
#include "net/BaseSocket.h"
#include "net/TCPSocket.h"
#include "net/TLSSocket.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <string_view>

#include <sys/random.h>

namespace WsClient {

// ---- Settings and helpers -------------------------------------------------------------------------------

namespace {

// These settings belong to the whole process, not to one socket. MakeSocket reads the CA file and
// the factory when it builds a transport, and Open reads the time-out, so a change affects later
// connections and leaves open ones alone. The string needs a mutex because it cannot be read while
// another thread assigns it; the other two are atomics.
std::mutex caFileMutex;
std::string caFile;  // guarded by caFileMutex
std::atomic<int> timeoutMs{BaseSocket::kDefaultTimeoutMs};
std::atomic<WebSocket::TransportFactory> transportFactory{nullptr};

constexpr const char* kAcceptGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
constexpr int kReadStep = 1500;
// Poll stops reading once this much waits for Dispatch, so a flooding peer cannot grow it without bound;
// it still holds the largest frame whole.
constexpr size_t kReceiveLimit = kMaxPayload + 64 * 1024;

// The values are the wire codes of RFC 6455. Dispatch relies on their layout: bit 3 marks a
// control frame (9 & 8 is non-zero, 2 & 8 is zero), and its check for known codes takes 0-2 and
// 8-10 as two unbroken ranges.
enum Opcode : uint8_t { kContinuation = 0, kText = 1, kBinary = 2, kClose = 8, kPing = 9, kPong = 10 };

// Loops because getrandom may deliver fewer bytes than asked for or be interrupted by a signal.
// After false the buffer may be partly filled, so callers must give up on what they were building.
bool RandomBytes(void* out, size_t length) {
    auto* bytes = static_cast<uint8_t*>(out);
    while (length > 0) {
        const ssize_t got = getrandom(bytes, length, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += got;
        length -= size_t(got);
    }
    return true;
}

// "2024/03/05 09:07:03 name": the start of every verbose line.
std::string LogPrefix(const std::string& name) {
    std::tm now{};
    GetLocalTime(now);
    char text[64];
    // tm counts years from 1900 and months from 0, so 124 and 2 print as 2024/03.
    std::snprintf(text, sizeof text, "%d/%02d/%02d %02d:%02d:%02d ", now.tm_year + 1900, now.tm_mon + 1,
                  now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
    return text + name;
}

const char* OpcodeName(int opcode) {
    switch (opcode) {
        case kText:
            return "text_frame";
        case kBinary:
            return "binary_frame";
        case kClose:
            return "close";
        case kPing:
            return "ping";
        case kPong:
            return "pong";
        default:
            return "";
    }
}

// ParseUrl ends the host at the first character refused here, normally ':' or '/'. Brackets are
// refused too, so a URL with a bracketed IPv6 literal does not parse.
bool IsHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

// Bytes that may not appear in a request line or header: spaces, controls and anything beyond ASCII.
bool HasUnsafeByte(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte >= 0x7F;
    });
}

// The carriage return is stripped at the back only: header lines are cut at the line feed, which
// leaves it as their last character.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Position just after the empty line that ends the reply head, or npos.
size_t FindHeadEnd(const std::string& reply) {
    // Accepts bare line feeds as well as CR LF. In "A\r\n\r\n" the first line feed is at 2,
    // followed by CR LF, so the result is 5, the index of the first byte after the head.
    for (size_t at = reply.find('\n'); at != std::string::npos; at = reply.find('\n', at + 1)) {
        if (at + 1 < reply.size() && reply[at + 1] == '\n')
            return at + 2;
        if (at + 2 < reply.size() && reply[at + 1] == '\r' && reply[at + 2] == '\n')
            return at + 3;
    }
    return std::string::npos;
}

// "HTTP/1.1 101 ..." gives 101; anything else -1.
int ReadStatus(std::string_view line) {
    constexpr std::string_view kVersion = "HTTP/1.1 ";
    if (line.substr(0, kVersion.size()) != kVersion)
        return -1;
    line.remove_prefix(kVersion.size());
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (line.size() < 3 || !std::all_of(line.begin(), line.begin() + 3, isDigit))
        return -1;
    // The code must end after three digits, so "HTTP/1.1 1010" gives -1 instead of being read as
    // 101.
    if (line.size() > 3 && line[3] != ' ' && line[3] != '\r' && line[3] != '\n')
        return -1;
    return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

// Sends all the bytes or fails. Progress is not checked against the deadline; it counts once the
// transport would block, and the wait then lasts at most the time left. A zero or error result
// from Send ends the attempt at once, with part of the bytes possibly sent.
bool WriteAll(BaseSocket& transport, std::string_view bytes, uint64_t deadline) {
    while (!bytes.empty()) {
        const int sent = transport.Send(bytes.data(), int(bytes.size()));
        if (sent > 0) {
            bytes.remove_prefix(size_t(sent));
            continue;
        }
        const uint64_t now = GetTickMs();
        // The deadline test must come before the subtraction: both values are unsigned, and a
        // passed deadline would wrap to a huge wait.
        if (sent != BaseSocket::kWouldBlock || now >= deadline || !transport.Wait(true, int(deadline - now)))
            return false;
    }
    return true;
}

}  // namespace

void WebSocket::SetCaFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(caFileMutex);
    caFile = path;
}

std::string WebSocket::CaFile() {
    std::lock_guard<std::mutex> lock(caFileMutex);
    return caFile;
}

void WebSocket::SetTimeoutMs(int milliseconds) {
    // Kept at 1 or more because Open converts the value to unsigned when it computes its deadline,
    // where a negative number would wrap.
    timeoutMs = milliseconds > 0 ? milliseconds : 1;
}

int WebSocket::TimeoutMs() {
    return timeoutMs;
}

void WebSocket::SetTransportFactory(TransportFactory factory) {
    transportFactory = factory;
}

// ---- URL, upgrade request and reply ---------------------------------------------------------------------

bool ParseUrl(const std::string& url, UrlParts& out) {
    std::string_view rest(url);
    if (HasUnsafeByte(rest))
        return false;
    // Parsed into a local, so `out` keeps its old value when the URL is refused.
    UrlParts parts;
    if (rest.substr(0, 5) == "ws://") {
        rest.remove_prefix(5);
        parts.port = 80;
    } else if (rest.substr(0, 6) == "wss://") {
        rest.remove_prefix(6);
        parts.secure = true;
        parts.port = 443;
    } else {
        return false;
    }
    size_t hostEnd = 0;
    while (hostEnd < rest.size() && IsHostChar(rest[hostEnd]))
        ++hostEnd;
    if (hostEnd == 0)
        return false;
    parts.host = std::string(rest.substr(0, hostEnd));
    rest.remove_prefix(hostEnd);
    if (!rest.empty() && rest.front() == ':') {
        rest.remove_prefix(1);
        size_t digits = 0;
        int32_t port = 0;
        // Stopping at five digits keeps the number far from overflow. A sixth digit stays in
        // `rest` and fails the test for '/' below, so ":123456" is refused and not cut to 12345.
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9' && digits < 5)
            port = port * 10 + (rest[digits++] - '0');
        if (digits == 0 || port < 1 || port > 65535)
            return false;
        parts.port = port;
        rest.remove_prefix(digits);
    }
    if (!rest.empty()) {
        if (rest.front() != '/')
            return false;
        parts.path = std::string(rest.substr(1));
    }
    out = std::move(parts);
    return true;
}

// Adds the texts as they are, so they must already be free of line breaks; ParseUrl ensures that
// for host and path, MakeSocket for the origin.
std::string BuildUpgradeRequest(const UrlParts& parts, const std::string& origin, const std::string& key) {
    std::string request = "GET /" + parts.path + " HTTP/1.1\r\n";
    request += "Host: " + parts.host;
    // Only port 80 is left out, whatever the scheme, so a wss URL on its default port sends "Host:
    // name:443".
    if (parts.port != 80)
        request += ":" + std::to_string(parts.port);
    request += "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n";
    if (!origin.empty())
        request += "Origin: " + origin + "\r\n";
    request += "Sec-WebSocket-Key: " + key + "\r\nSec-WebSocket-Version: 13\r\n\r\n";
    return request;
}

// The answer RFC 6455 demands from the server: the SHA-1 of the key text followed by the fixed
// GUID, in Base64. The key is hashed as the Base64 text that was sent, not as the 16 bytes behind
// it; the 20-byte digest gives 28 characters.
std::string AcceptKeyFor(const std::string& key) {
    const std::string text = key + kAcceptGuid;
    Sha1Hasher hasher;
    hasher.Update(text.data(), uint32_t(text.size()));
    hasher.Final();
    unsigned char digest[20];
    hasher.GetHash(digest);
    return Base64Encode(digest, int(sizeof digest));
}

// Reads until the empty line that ends the head, then checks the status and the accept key. The
// status line is judged as soon as it is complete, so a refusal returns early with `statusLine`
// filled for the caller's message. `rest` is written only on kOk.
UpgradeResult ReadUpgradeReply(BaseSocket& transport, const std::string& key, uint64_t deadline,
                               std::string& statusLine, std::vector<uint8_t>& rest) {
    constexpr size_t kMaxStatusLine = 255;
    std::string reply;
    statusLine.clear();
    size_t headEnd = std::string::npos;
    while ((headEnd = FindHeadEnd(reply)) == std::string::npos) {
        const size_t lineEnd = reply.find('\n');
        // Bounds the status line before and after its line feed has arrived: a line of 255 bytes
        // including the line feed passes, one of 256 does not.
        if (lineEnd == std::string::npos ? reply.size() > kMaxStatusLine : lineEnd >= kMaxStatusLine)
            return UpgradeResult::kInvalidStatusLine;
        if (lineEnd != std::string::npos && statusLine.empty()) {
            statusLine = reply.substr(0, lineEnd + 1);
            if (ReadStatus(statusLine) != 101)
                return UpgradeResult::kBadStatus;  // no need to wait for the headers of a refusal
        }
        if (reply.size() >= kMaxUpgradeReply)
            return UpgradeResult::kTooLong;
        char chunk[512];
        const size_t room = std::min(sizeof chunk, kMaxUpgradeReply - reply.size());
        const int got = transport.Recv(chunk, int(room));
        if (got > 0) {
            reply.append(chunk, size_t(got));
            continue;
        }
        if (got != BaseSocket::kWouldBlock)
            return UpgradeResult::kClosed;
        const uint64_t now = GetTickMs();
        if (now >= deadline || !transport.Wait(false, int(deadline - now)))
            return UpgradeResult::kTimedOut;
    }
    // Repeated after the loop because a head that arrives whole in one read ends the loop before
    // the checks inside it have seen the status line.
    statusLine = reply.substr(0, reply.find('\n') + 1);
    if (statusLine.size() > kMaxStatusLine)
        return UpgradeResult::kInvalidStatusLine;
    if (ReadStatus(statusLine) != 101)
        return UpgradeResult::kBadStatus;

    // Exactly one Sec-WebSocket-Accept, and it must answer this connection's key.
    const std::string expected = AcceptKeyFor(key);
    int accepts = 0;
    bool matches = false;
    std::string_view head = std::string_view(reply).substr(0, headEnd);
    head.remove_prefix(statusLine.size());
    while (!head.empty()) {
        const size_t end = head.find('\n');
        const std::string_view line = head.substr(0, end);
        head.remove_prefix(end == std::string_view::npos ? head.size() : end + 1);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos ||
            !AsciiEqualsIgnoreCase(Trim(line.substr(0, colon)), "sec-websocket-accept"))
            continue;
        ++accepts;
        // A later header overwrites this result, which does no harm because two accept headers are
        // refused by the count below, whatever they hold.
        matches = Trim(line.substr(colon + 1)) == expected;
    }
    if (accepts != 1 || !matches)
        return UpgradeResult::kBadAccept;
    // A read may run past the head into the first frames. Those bytes go to the caller, since the
    // transport will not deliver them again.
    rest.assign(reply.begin() + std::ptrdiff_t(headEnd), reply.end());
    return UpgradeResult::kOk;
}

// ---- _RealWebSocket -------------------------------------------------------------------------------------

namespace {

// Sending and receiving are split into queues. The Send methods and Close append frames to
// `send_`; Poll moves bytes between the transport and both buffers; Dispatch cuts `receive_` into
// frames, answers control frames through `send_` and calls back with whole messages. A queued
// frame therefore leaves at the next Poll, and a received one is seen at the next Dispatch. The
// class has no lock, so calls on one socket must not overlap between threads.
class _RealWebSocket final : public WebSocket {
public:
    _RealWebSocket(const UrlParts& parts, const std::string& url, const std::string& origin, bool useMask,
                   std::unique_ptr<BaseSocket> transport);
    // Closes the connection; queued bytes are dropped.
    ~_RealWebSocket() override = default;

    bool Open() override;
    void Poll(int timeout, ErrorCallback onError) override;
    void SendText(const std::string& text) override;
    void SendPing() override;
    void SendHeartbeat() override;
    void Close() override;
    int GetReadyState() override { return readyState_; }
    void Dispatch(MessageCallback onMessage, ErrorCallback onError, void* user) override;

private:
    // Queues one unfragmented frame; with masking on, under a fresh random key.
    void SendFrame(int opcode, std::string_view payload);
    // The connection is lost: CLOSED, the standard-error line and the callback.
    void Lose(ErrorCallback onError, bool byPeer, int code, const std::string& message);
    // A frame the protocol forbids: close and ignore whatever else arrives.
    void RejectInput();
    // From CONNECTING or OPEN: CLOSING, with a close frame of that payload queued.
    void SendClose(std::string_view payload);

    std::vector<uint8_t> receive_;
    std::vector<uint8_t> send_;
    // The joined payloads of the data message being received; empty between messages.
    std::string message_;
    // Moves from CONNECTING to OPEN when the upgrade succeeds, to CLOSING once a close is queued,
    // and to CLOSED when the transport is dropped. A lost connection goes straight to CLOSED.
    int32_t readyState_ = CONNECTING;
    bool useMask_;
    std::unique_ptr<BaseSocket> transport_;
    size_t receiveStart_ = 0;  // receive_ bytes before this are dispatched
    size_t sendStart_ = 0;     // send_ bytes before this are written
    bool assembling_ = false;  // a data message awaits its continuation frames
    // Set by RejectInput and not reset: from then on Poll discards what it reads and Dispatch
    // parses nothing.
    bool rejecting_ = false;
};

_RealWebSocket::_RealWebSocket(const UrlParts& parts, const std::string& url, const std::string& origin,
                               bool useMask, std::unique_ptr<BaseSocket> transport)
    : useMask_(useMask), transport_(std::move(transport)) {
    host = parts.host;
    path = parts.path;
    this->url = url;
    this->origin = origin;
    port = parts.port;
}

// Blocks until the upgrade is done or has failed. On failure the state stays CONNECTING and the
// transport may still be connected; MakeSocket then destroys the socket.
bool _RealWebSocket::Open() {
    readyState_ = CONNECTING;
    transport_->SetTimeoutMs(TimeoutMs());
    if (!transport_->Connect(host, port))
        return false;

    // A fresh key per connection, so a reply cached or replayed from another connection is refused.
    uint8_t nonce[16];
    if (!RandomBytes(nonce, sizeof nonce))
        return false;
    const std::string key = Base64Encode(nonce, int(sizeof nonce));
    UrlParts parts;
    parts.host = host;
    parts.port = port;
    parts.path = path;
    // One deadline covers both writing the request and reading the reply. It starts after Connect,
    // whose own waiting is not deducted, so Open as a whole can take longer than one time-out.
    const uint64_t deadline = GetTickMs() + uint64_t(TimeoutMs());
    if (!WriteAll(*transport_, BuildUpgradeRequest(parts, origin, key), deadline))
        return false;

    std::string statusLine;
    switch (ReadUpgradeReply(*transport_, key, deadline, statusLine, receive_)) {
        case UpgradeResult::kOk:
            break;
        case UpgradeResult::kClosed:
            return false;
        case UpgradeResult::kTimedOut:
            std::fprintf(stderr, "ERROR: Timed out upgrading the connection to: %s\n", url.c_str());
            return false;
        case UpgradeResult::kInvalidStatusLine:
            std::fprintf(stderr, "ERROR: Got invalid status line connecting to: %s\n", url.c_str());
            return false;
        case UpgradeResult::kBadStatus:
            std::fprintf(stderr, "ERROR: Got bad status connecting to %s: %s", url.c_str(),
                         statusLine.c_str());
            return false;
        case UpgradeResult::kTooLong:
            std::fprintf(stderr, "ERROR: Got oversized upgrade reply connecting to: %s\n", url.c_str());
            return false;
        case UpgradeResult::kBadAccept:
            std::fprintf(stderr, "ERROR: Got bad Sec-WebSocket-Accept connecting to: %s\n", url.c_str());
            return false;
    }
    readyState_ = OPEN;
    // Poll reads until the transport would block and has no time-out of its own, so a blocking
    // transport would hang it.
    transport_->SetNonBlocking();
    if (verbose)
        std::fprintf(stderr, "%s Connected to: %s\n", LogPrefix(name).c_str(), url.c_str());
    return true;
}

void _RealWebSocket::SendFrame(int opcode, std::string_view payload) {
    if (readyState_ != CONNECTING && readyState_ != OPEN)
        return;
    // Room for the longest header: 2 fixed bytes, 8 of extended length and 4 of mask key.
    uint8_t header[14];
    size_t size = 0;
    header[size++] = uint8_t(0x80 | opcode);
    const uint8_t maskBit = useMask_ ? 0x80 : 0x00;
    const uint64_t length = payload.size();
    // The shortest form that fits is used, big-endian. A payload of 125 bytes needs no extra
    // length bytes, 300 is written as 126, 0x01, 0x2C, and 65536 takes the marker 127 and eight
    // bytes.
    if (length <= 125) {
        header[size++] = uint8_t(maskBit | length);
    } else if (length <= 0xFFFF) {
        header[size++] = maskBit | 126;
        header[size++] = uint8_t(length >> 8);
        header[size++] = uint8_t(length);
    } else {
        header[size++] = maskBit | 127;
        for (int shift = 56; shift >= 0; shift -= 8)
            header[size++] = uint8_t(length >> shift);
    }
    uint8_t mask[4] = {0, 0, 0, 0};
    if (useMask_) {
        // A predictable key would let a script steer the bytes on the wire, so every frame gets a new one.
        if (!RandomBytes(mask, sizeof mask))
            return;
        std::copy(mask, mask + 4, header + size);
        size += 4;
    }
    // Nothing is queued before this point, so a failure to get a mask key drops the whole frame
    // and never leaves half of one in the queue. Older unsent frames may precede it, hence the
    // offset used for masking below.
    const size_t start = send_.size();
    send_.insert(send_.end(), header, header + size);
    send_.insert(send_.end(), payload.begin(), payload.end());
    if (useMask_) {
        for (size_t i = 0; i < payload.size(); ++i)
            send_[start + size + i] ^= mask[i % 4];
    }
}

void _RealWebSocket::SendText(const std::string& text) {
    if (readyState_ != OPEN)
        return;
    std::string payload = text;
    // The zero byte is part of the payload and counts in the frame's length: "abc" travels as 4
    // bytes. The log line prints the text without it.
    payload.push_back('\0');
    SendFrame(kText, payload);
    if (verbose)
        std::fprintf(stderr, "%s send data type(%s) - %s\n", LogPrefix(name).c_str(), OpcodeName(kText),
                     text.c_str());
}

void _RealWebSocket::SendHeartbeat() {
    if (readyState_ != OPEN)
        return;
    // Bypasses SendText so that the payload is the line feed alone, without the trailing zero
    // byte.
    SendFrame(kText, std::string_view("\n", 1));
}

void _RealWebSocket::SendPing() {
    if (readyState_ != OPEN)
        return;
    SendFrame(kPing, std::string_view("", 1));
    if (verbose)
        std::fprintf(stderr, "%s send data type(%s) - \n", LogPrefix(name).c_str(), OpcodeName(kPing));
}

void _RealWebSocket::Close() {
    SendClose({});
}

// The state guard lets one close frame out per connection: a second Close, or the peer's answer to
// ours, queues nothing more.
void _RealWebSocket::SendClose(std::string_view payload) {
    if (readyState_ != CONNECTING && readyState_ != OPEN)
        return;
    // Must come before the state change, because SendFrame drops frames once the state is CLOSING.
    SendFrame(kClose, payload);
    readyState_ = CLOSING;
}

// Unsent bytes are dropped but `receive_` is kept, so Dispatch can still deliver whole frames that
// arrived before the loss. The state is already CLOSED when the callback runs, and the WsError it
// gets lives only for that call.
void _RealWebSocket::Lose(ErrorCallback onError, bool byPeer, int code, const std::string& message) {
    transport_->Disconnect();
    readyState_ = CLOSED;
    send_.clear();
    sendStart_ = 0;
    GetFileSystem()->PutString(byPeer ? "Connection closed!\n" : "Connection error!\n", stderr);
    if (onError) {
        WsError error;
        error.code = code;
        error.message = message;
        onError(&error);
    }
}

// Reads first, then writes, without waiting. Once CLOSED it returns at once, so a loss is reported
// a single time.
void _RealWebSocket::Poll(int, ErrorCallback onError) {
    if (readyState_ == CLOSED)
        return;
    while (receive_.size() - receiveStart_ < kReceiveLimit) {
        const size_t old = receive_.size();
        // Grows the buffer by one step, reads straight into it and trims it to what came. The
        // limit is tested before the read, so the buffer can end up to 1499 bytes above it.
        receive_.resize(old + kReadStep);
        const int got = transport_->Recv(receive_.data() + old, kReadStep);
        receive_.resize(old + size_t(std::max(got, 0)));
        // After a rejection the bytes are still read, so that the end of the connection is
        // noticed, but not kept.
        if (rejecting_)
            receive_.clear();
        if (got > 0)
            continue;
        if (got == BaseSocket::kWouldBlock)
            break;
        if (got == 0) {
            Lose(onError, true, WsError::kClosed, "socket recv Connection closed");
        } else {
            char text[64];
            std::snprintf(text, sizeof text, "socket recv or SSL_read returned a nagative value(%d)", errno);
            Lose(onError, false, WsError::kRecvFailed, text);
        }
        return;  // nothing more can be written on a lost connection
    }
    while (sendStart_ < send_.size()) {
        // Send takes an int, so one call is offered at most 2^30 bytes.
        const size_t left = std::min<size_t>(send_.size() - sendStart_, size_t(1) << 30);
        const int sent = transport_->Send(send_.data() + sendStart_, int(left));
        if (sent > 0) {
            sendStart_ += size_t(sent);
            continue;
        }
        // The written part is cut off and the rest stays at the front, with new frames added
        // behind it. The next write thus begins with the same bytes, which TLSSocket::Send needs
        // when it repeats a blocked write. Returning here also keeps a CLOSING socket connected
        // until its close frame is out.
        if (sent == BaseSocket::kWouldBlock) {
            // The rest waits for the next poll.
            send_.erase(send_.begin(), send_.begin() + std::ptrdiff_t(sendStart_));
            sendStart_ = 0;
            return;
        }
        if (sent == 0) {
            Lose(onError, true, WsError::kClosed, "socket send Connection closed");
        } else {
            char text[64];
            std::snprintf(text, sizeof text, "socket send or SSL_write returned a nagative value(%d)", errno);
            Lose(onError, false, WsError::kSendFailed, text);
        }
        return;
    }
    send_.clear();
    sendStart_ = 0;
    // Reached only with an empty queue, so the close frame has been handed to the transport. The
    // connection then ends without waiting for the peer's own close frame.
    if (readyState_ == CLOSING) {
        transport_->Disconnect();
        readyState_ = CLOSED;
        if (onError) {
            WsError error;
            error.code = WsError::kClosed;
            error.message = "Connection closed";
            onError(&error);
        }
    }
}

void _RealWebSocket::RejectInput() {
    if (verbose)
        std::fprintf(stderr, "%s ERROR: Got unexpected WebSocket message.\n", LogPrefix("").c_str());
    // Called while the state may still be OPEN, so that a close frame, without a status code, is
    // queued for the next Poll. If a close was already under way this adds nothing, and the resets
    // below still apply.
    Close();
    rejecting_ = true;
    receive_.clear();
    receiveStart_ = 0;
    message_.clear();
    assembling_ = false;
}

// Takes the complete frames off the front of `receive_` and leaves a partial one for a later call,
// which parses its header again. It also runs when CLOSING or CLOSED, so messages that arrived
// before the end are still delivered.
void _RealWebSocket::Dispatch(MessageCallback onMessage, ErrorCallback, void* user) {
    if (readyState_ == CONNECTING)
        return;
    while (!rejecting_ && receive_.size() - receiveStart_ >= 2) {
        const uint8_t* frame = receive_.data() + receiveStart_;
        const size_t available = receive_.size() - receiveStart_;
        // As an example, 0x81 0x05 is a final, unmasked text frame of 5 bytes with a 2-byte
        // header.
        const bool fin = frame[0] & 0x80;
        const int opcode = frame[0] & 0x0F;
        const bool masked = frame[1] & 0x80;
        const size_t shortLength = frame[1] & 0x7F;
        const bool control = opcode & 0x08;
        const bool known = opcode <= kBinary || (opcode >= kClose && opcode <= kPong);
        // Extensions were not negotiated, so reserved bits are errors; control frames are short and whole.
        if ((frame[0] & 0x70) != 0 || !known || (control && (!fin || shortLength > 125))) {
            RejectInput();
            break;
        }
        // The short lengths 126 and 127 are markers for 2 or 8 further bytes. An unmasked frame
        // marked 126 has a 4-byte header, a masked one 8; the length bytes 0x01 0x2C then give
        // 300.
        const size_t lengthBytes = shortLength == 126 ? 2 : shortLength == 127 ? 8 : 0;
        const size_t headerSize = 2 + lengthBytes + (masked ? 4 : 0);
        if (available < headerSize)
            break;
        uint64_t length = lengthBytes == 0 ? shortLength : 0;
        for (size_t i = 0; i < lengthBytes; ++i)
            length = (length << 8) | frame[2 + i];
        // Checked before anything is reserved or waited for: lengths beyond the cap never grow a buffer.
        if (length > kMaxPayload || (!control && (opcode == kContinuation) != assembling_) ||
            (!control && message_.size() + length > kMaxPayload)) {
            // Besides the size caps, this refuses a continuation with no message begun and a new
            // data frame inside an unfinished message. The single frame's cap is tested first, so
            // the sum with the joined size cannot wrap.
            RejectInput();
            break;
        }
        if (available - headerSize < length)
            break;
        std::string payload(reinterpret_cast<const char*>(frame) + headerSize, size_t(length));
        if (masked) {
            // The mask key is the last four bytes of the header, whichever length form was used.
            const uint8_t* mask = frame + headerSize - 4;
            for (size_t i = 0; i < payload.size(); ++i)
                payload[i] = char(payload[i] ^ mask[i % 4]);
        }
        // The frame counts as consumed before its callback runs, so a callback that calls Dispatch
        // again starts at the next frame. The payload is a copy and does not depend on the buffer
        // after this.
        receiveStart_ += headerSize + size_t(length);

        if (!control) {
            // Single-frame and fragmented messages take the same path: "Hel" without the final
            // bit, then a continuation "lo" with it, is delivered once as "Hello". A ping between
            // the two is answered without touching the joined text.
            message_ += payload;
            assembling_ = !fin;
            if (fin) {
                // Moved out and cleared before the callback, so the next message starts empty even
                // if the callback dispatches further frames.
                std::string whole;
                whole.swap(message_);
                if (verbose)
                    std::fprintf(stderr, "%s recv %s\n", LogPrefix(name).c_str(), whole.c_str());
                if (onMessage)
                    onMessage(whole, user);
            }
        } else if (opcode == kClose) {
            if (verbose)
                std::fprintf(stderr, "%s recv close \n", LogPrefix(name).c_str());
            // The answer carries the peer's status code back (without its reason), as the protocol asks.
            SendClose(std::string_view(payload).substr(0, payload.size() >= 2 ? 2 : 0));
        } else if (opcode == kPong) {
            if (verbose)
                std::fprintf(stderr, "%s recv pong \n", LogPrefix(name).c_str());
            // A pong reaches the message callback as this fixed text; its payload is not passed
            // on.
            if (onMessage)
                onMessage("PONG\n\n", user);
        } else {
            if (verbose)
                std::fprintf(stderr, "%s recv ping %s\n", LogPrefix(name).c_str(), payload.c_str());
            // The pong carries the ping's payload unchanged, as the protocol requires.
            SendFrame(kPong, payload);
        }
    }
    // Consumed bytes are removed once after the loop, so a batch of small frames does not shift
    // the buffer for every frame.
    if (receiveStart_ > 0) {
        receive_.erase(receive_.begin(), receive_.begin() + std::ptrdiff_t(receiveStart_));
        receiveStart_ = 0;
    }
}

// ---- The factory ----------------------------------------------------------------------------------------

WebSocket* MakeSocket(const std::string& url, const std::string& origin, bool useMask) {
    if (url.size() > kMaxUrl) {
        std::fprintf(stderr, "ERROR: url size limit exceeded: %s\n", url.c_str());
        return nullptr;
    }
    if (origin.size() > kMaxOrigin) {
        std::fprintf(stderr, "ERROR: origin size limit exceeded: %s\n", origin.c_str());
        return nullptr;
    }
    UrlParts parts;
    if (!ParseUrl(url, parts)) {
        std::fprintf(stderr, "ERROR: Could not parse WebSocket url: %s\n", url.c_str());
        return nullptr;
    }
    // The origin becomes a header line: a line break in it would add headers of its own.
    const auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20; };
    if (std::any_of(origin.begin(), origin.end(), isControl)) {
        std::fprintf(stderr, "ERROR: Could not use WebSocket origin: %s\n", origin.c_str());
        return nullptr;
    }
    std::fprintf(stderr, "WsClient: connecting: host=%s port=%d path=/%s\n", parts.host.c_str(), parts.port,
                 parts.path.c_str());
    // Read once, so that the test and the call use the same pointer even if another thread changes
    // the setting in between.
    const WebSocket::TransportFactory factory = transportFactory;
    std::unique_ptr<BaseSocket> transport;
    if (factory)
        transport.reset(factory(parts.secure));
    else if (parts.secure)
        transport = std::make_unique<TLSSocket>(WebSocket::CaFile());
    else
        transport = std::make_unique<TCPSocket>();
    if (!transport)
        return nullptr;
    // Held by a unique_ptr until the upgrade has succeeded, so a failed Open frees the socket and
    // its transport. On success the caller owns the returned pointer and must delete it.
    auto socket = std::make_unique<_RealWebSocket>(parts, url, origin, useMask, std::move(transport));
    if (!socket->Open())
        return nullptr;
    return socket.release();
}

}  // namespace

// Masks its frames, as RFC 6455 requires of a client; the variant below sends payloads unmasked.
WebSocket* WebSocket::FromUrl(const std::string& url, const std::string& origin) {
    return MakeSocket(url, origin, true);
}

WebSocket* WebSocket::FromUrlNoMask(const std::string& url, const std::string& origin) {
    return MakeSocket(url, origin, false);
}

}  // namespace WsClient
