// The WebSocket client over an in-memory peer: URL forms, upgrade exchange, frame lengths, framing rules.
#include "net/BaseSocket.h"
#include "net/WsClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

using WsClient::WebSocket;

namespace {

// ---- An in-memory peer ----------------------------------------------------------------------------------

// Answers the upgrade request as the test says, then hands out the bytes the test feeds, chunk by chunk;
// keeps everything the client wrote.
class MemoryPeer : public BaseSocket {
public:
    // How the peer answers a key; the default is a correct 101.
    static std::string (*replyFor)(const std::string& key);
    static bool failConnect;
    static MemoryPeer* last;  // the transport the factory made most recently (owned by its socket)
    static int made;

    // Ownership goes to the caller, so last is only borrowed and may be read just as long as the
    // socket that took the peer lives. The bool argument is ignored, and made counts each call so
    // that a test can tell whether a transport was asked for at all.
    static BaseSocket* Make(bool) {
        ++made;
        last = new MemoryPeer;
        return last;
    }

    bool Connect(const std::string&, int) override { return !failConnect; }
    void Disconnect() override { disconnected = true; }
    void SetNonBlocking() override { nonBlocking = true; }

    // Stands in for the network in both directions: it records the bytes, and once the blank line
    // that ends the upgrade request has arrived it queues the reply. All of this happens inside
    // the client's own call, so no second thread is needed.
    int Send(const void* data, int length) override {
        if (sendError)
            return -1;
        // A short write is possible here: with a budget of 333 and a length of 5000 only 333 bytes
        // are taken, and the next call returns kWouldBlock because the budget has dropped to 0.
        const int taken = std::min(length, sendBudget);
        if (taken == 0)
            return kWouldBlock;
        // INT32_MAX means no limit and must not count down, or a long run of writes would begin to
        // block by itself.
        if (sendBudget != INT32_MAX)
            sendBudget -= taken;
        written.append(static_cast<const char*>(data), size_t(taken));
        // The search covers everything gathered so far, so a request written in several pieces is
        // still recognised. After the upgrade the same four bytes may turn up in frame data, which
        // is why upgraded is checked too.
        const size_t end = written.find("\r\n\r\n");
        if (!upgraded && end != std::string::npos) {
            upgraded = true;
            request = written.substr(0, end + 4);
            // Bytes past the blank line stay in written, so the record of frames starts at offset
            // 0.
            written.erase(0, end + 4);
            // The searched text is 19 characters long, so at + 19 is the first character of the
            // key, and the key runs to the next line end. A request without this header would make
            // the offsets meaningless.
            const size_t at = request.find("Sec-WebSocket-Key: ");
            key = request.substr(at + 19, request.find("\r\n", at) - at - 19);
            Feed(replyFor(key), replyChunk);
            peerClosed = closeAfterReply;
        }
        return taken;
    }

    // Hands out at most one queued chunk per call and never joins two, so the chunk size given to
    // Feed decides where the client's reads are split. Queued bytes come before any loss:
    // recvError and peerClosed show only once the queue is empty, and the error wins if both are
    // set.
    int Recv(void* buffer, int length) override {
        if (incoming.empty())
            return recvError ? -1 : peerClosed ? 0 : kWouldBlock;
        const std::string& front = incoming.front();
        const size_t count = std::min(front.size() - frontTaken, size_t(length));
        front.copy(static_cast<char*>(buffer), count, frontTaken);
        frontTaken += count;
        if (frontTaken == front.size()) {
            incoming.pop_front();
            frontTaken = 0;
        }
        return int(count);
    }

    // Does not really wait. It answers at once from the current state, ignoring direction and
    // timeout, which keeps the tests free of delays.
    bool Wait(bool, int) override { return !incoming.empty() || peerClosed; }

    // Splits the bytes into chunks; with the default SIZE_MAX the loop runs once, since the first
    // step already passes any size. The chunk must not be 0, or the loop would not advance. Empty
    // input queues nothing, which matters because Recv would return 0 for an empty chunk, the same
    // value as a closed peer.
    void Feed(const std::string& bytes, size_t chunk = SIZE_MAX) {
        for (size_t at = 0; at < bytes.size(); at += chunk)
            incoming.push_back(bytes.substr(at, chunk));
    }

    // The reply settings are static because the upgrade takes place inside FromUrl, before a test
    // can reach the new peer. They have to be set before the socket is made.
    static size_t replyChunk;
    static bool closeAfterReply;
    std::string request;  // the upgrade request
    std::string key;
    std::string written;  // everything written after the upgrade request
    std::deque<std::string> incoming;
    size_t frontTaken = 0;  // bytes of incoming.front() already handed out
    bool upgraded = false;
    bool peerClosed = false;
    bool recvError = false;
    bool sendError = false;
    bool disconnected = false;
    bool nonBlocking = false;
    int sendBudget = INT32_MAX;  // bytes taken before writes would block
};

// The accept value is computed by the client library's own AcceptKeyFor, so this reply proves only
// that both sides agree; the fixed answers in WsUrlTest check the function itself.
std::string CorrectReply(const std::string& key) {
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Accept: " +
           WsClient::AcceptKeyFor(key) + "\r\n\r\n";
}

std::string (*MemoryPeer::replyFor)(const std::string&) = CorrectReply;
bool MemoryPeer::failConnect = false;
MemoryPeer* MemoryPeer::last = nullptr;
int MemoryPeer::made = 0;
size_t MemoryPeer::replyChunk = SIZE_MAX;
bool MemoryPeer::closeAfterReply = false;

// ---- Frames on the wire ---------------------------------------------------------------------------------

// A server frame with the shortest length form (or the one forced), optionally masked with the key.
std::string ServerFrame(uint8_t firstByte, const std::string& payload, const char* mask = nullptr,
                        int forcedForm = 0) {
    // The first byte is taken as given, with the final-fragment bit, the reserved bits and the
    // opcode, so that tests can build frames that break the rules.
    std::string frame(1, char(firstByte));
    const uint8_t maskBit = mask ? 0x80 : 0;
    const uint64_t length = payload.size();
    // Chooses the number of length bits: 125 gives 7, 126 gives 16 and 65536 gives 64. A forced
    // form must be wide enough for the payload, because the length is cut to fit without a check.
    const int form = forcedForm ? forcedForm : length <= 125 ? 7 : length <= 0xFFFF ? 16 : 64;
    if (form == 7) {
        frame += char(maskBit | length);
    } else {
        frame += char(maskBit | (form == 16 ? 126 : 127));
        // Writes the length with the highest byte first. For 300 in the 16-bit form the shifts are
        // 8 and 0, giving the bytes 01 and 2C.
        for (int shift = form - 8; shift >= 0; shift -= 8)
            frame += char(length >> shift);
    }
    std::string body = payload;
    if (mask) {
        // The key travels unmasked between the length and the payload, and byte i of the payload
        // is combined with key byte i % 4. Applying the same step again restores the text, which
        // is how ReadClientFrames undoes it.
        frame.append(mask, 4);
        for (size_t i = 0; i < body.size(); ++i)
            body[i] = char(body[i] ^ mask[i % 4]);
    }
    return frame + body;
}

// 0x81 is a final text frame. No NUL is added here, unlike the text frames the client writes, so a
// test that wants one must put it in the payload.
std::string Text(const std::string& payload) {
    return ServerFrame(0x81, payload);
}

// A frame the client wrote, as read back from the bytes.
struct ClientFrame {
    uint8_t first = 0;
    bool masked = false;
    int lengthForm = 0;  // 7, 16 or 64
    std::string mask;
    std::string payload;  // unmasked
};

// Parses by the declared lengths, independently of the client's own reader. A header cut inside
// its extended length makes at() throw, which fails the test; other leftovers are caught by the
// check at the end.
std::vector<ClientFrame> ReadClientFrames(const std::string& bytes) {
    std::vector<ClientFrame> frames;
    size_t at = 0;
    while (at + 2 <= bytes.size()) {
        ClientFrame frame;
        frame.first = uint8_t(bytes[at]);
        const auto second = uint8_t(bytes[at + 1]);
        frame.masked = second & 0x80;
        // The low seven bits are either the length itself or one of the marks 126 and 127, which
        // say that 2 or 8 length bytes follow.
        uint64_t length = second & 0x7F;
        size_t pos = at + 2;
        frame.lengthForm = length == 126 ? 16 : length == 127 ? 64 : 7;
        if (frame.lengthForm != 7) {
            length = 0;
            for (int i = 0; i < frame.lengthForm / 8; ++i)
                length = (length << 8) | uint8_t(bytes.at(pos++));
        }
        if (frame.masked) {
            frame.mask = bytes.substr(pos, 4);
            pos += 4;
        }
        frame.payload = bytes.substr(pos, size_t(length));
        for (size_t i = 0; frame.masked && i < frame.payload.size(); ++i)
            frame.payload[i] = char(frame.payload[i] ^ frame.mask[i % 4]);
        // Steps by the declared length and not by payload.size(). If the payload was cut short, at
        // lands beyond the end and the final comparison fails; a single stray byte leaves at one
        // short of the end, which fails as well.
        at = pos + size_t(length);
        frames.push_back(frame);
    }
    EXPECT_EQ(at, bytes.size()) << "a partial frame was written";
    return frames;
}

// ---- Fixture --------------------------------------------------------------------------------------------

std::vector<WsError> reportedErrors;

// The user pointer must be a vector of strings; Pump and the tests pass the fixture's messages
// through Dispatch.
void OnMessage(const std::string& message, void* user) {
    static_cast<std::vector<std::string>*>(user)->push_back(message);
}

// This callback gets no user pointer, so errors go into a namespace variable that SetUp clears.
// The error is copied, so the record does not depend on the pointer staying valid after the call.
void OnError(const WsError* error) {
    reportedErrors.push_back(*error);
}

// Runs each test against MemoryPeer in place of a real connection. The settings are static and
// would leak from one test to the next, so SetUp restores them and TearDown takes the factory out
// again.
class WsMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        WebSocket::SetTransportFactory(MemoryPeer::Make);
        MemoryPeer::replyFor = CorrectReply;
        MemoryPeer::failConnect = false;
        MemoryPeer::replyChunk = SIZE_MAX;
        MemoryPeer::closeAfterReply = false;
        MemoryPeer::made = 0;
        reportedErrors.clear();
    }
    void TearDown() override { WebSocket::SetTransportFactory(nullptr); }

    // An open socket over a fresh peer; the peer's record starts after the upgrade.
    void Open() {
        // FromUrl runs to the end before reset deletes the previous socket, so two sockets exist
        // for a moment. A peer pointer saved from an earlier Open is dead afterwards, which is why
        // peer is taken again from last. Tests that loop over cases call Open for each one.
        socket.reset(WebSocket::FromUrl("ws://memory/feed", ""));
        ASSERT_NE(socket, nullptr);
        peer = MemoryPeer::last;
    }

    // Poll and Dispatch until the peer has nothing left to give (or a limit of rounds).
    void Pump(int rounds = 100000) {
        // Each round reads and then dispatches, and the loop stops when the peer's queue is empty.
        // One more round follows for whatever the last bytes set off. If the socket closes and
        // stops reading while chunks remain, only the round limit ends the loop.
        for (int i = 0; i < rounds; ++i) {
            socket->Poll(0, OnError);
            socket->Dispatch(OnMessage, OnError, &messages);
            if (peer->incoming.empty())
                break;
        }
        socket->Poll(0, OnError);
        socket->Dispatch(OnMessage, OnError, &messages);
    }

    std::unique_ptr<WebSocket> socket;
    // Borrowed from the socket above, and valid only until that socket is replaced or destroyed.
    MemoryPeer* peer = nullptr;
    std::vector<std::string> messages;
};

// ---- URL forms and the upgrade request ------------------------------------------------------------------

struct UrlCase {
    const char* url;
    bool secure;
    const char* host;
    int port;
    const char* path;
};

TEST(WsUrlTest, ParsesSchemesHostsPortsPathsAndQueries) {
    const UrlCase cases[] = {
        {"ws://h/p", false, "h", 80, "p"},
        {"wss://h", true, "h", 443, ""},
        {"ws://h:8080", false, "h", 8080, ""},
        {"ws://h:8080/", false, "h", 8080, ""},
        {"ws://h/", false, "h", 80, ""},
        {"wss://feed.example.com:8443/nyrel2-realtime/portfolio/websocket", true, "feed.example.com", 8443,
         "nyrel2-realtime/portfolio/websocket"},
        {"ws://127.0.0.1:9000/a/b?x=1&_delay=5", false, "127.0.0.1", 9000, "a/b?x=1&_delay=5"},
        {"wss://my_host-1.local:1/", true, "my_host-1.local", 1, ""},
        {"ws://h:65535/x", false, "h", 65535, "x"},
        {"ws://h:00080/x", false, "h", 80, "x"},
    };
    for (const UrlCase& c : cases) {
        WsClient::UrlParts parts;
        ASSERT_TRUE(WsClient::ParseUrl(c.url, parts)) << c.url;
        EXPECT_EQ(parts.secure, c.secure) << c.url;
        EXPECT_EQ(parts.host, c.host) << c.url;
        EXPECT_EQ(parts.port, c.port) << c.url;
        EXPECT_EQ(parts.path, c.path) << c.url;
    }
}

// Ports out of range or malformed, IPv6 literals (the URL forms have no brackets), other schemes, missing
// hosts, user info, queries without a path, spaces, line breaks and non-ASCII bytes.
TEST(WsUrlTest, RefusesMalformedUrlsWithoutTouchingTheResult) {
    // 65536 is one more than the highest port accepted by the test above. The line break cases
    // matter because host and path are copied into the request text, where a break would start a
    // header of its own.
    const char* const cases[] = {
        "ws://h:65536/x",
        "ws://h:0",
        "ws://h:",
        "ws://h:-1",
        "ws://h:+80",
        "ws://h:80x/p",
        "ws://h:123456",
        "ws://[::1]:80/p",
        "ws://[::1]/p",
        "http://h/p",
        "WS://h",
        "ws:/h",
        "ws://",
        "ws:///p",
        "ws://user@h/p",
        "ws://h?x=1",
        "ws://h p/x",
        "ws://h/p q",
        "ws://h\r\nX-Injected: 1/p",
        "ws://h/p\r\n",
        "ws://h/caf\xC3\xA9",
        "",
    };
    for (const char* url : cases) {
        WsClient::UrlParts parts;
        // A marker that must survive the refusal; it would reveal a parser that fills in the host
        // before it has checked the rest of the URL.
        parts.host = "untouched";
        EXPECT_FALSE(WsClient::ParseUrl(url, parts)) << url;
        EXPECT_EQ(parts.host, "untouched") << url;
    }
}

TEST(WsUrlTest, UpgradeRequestNamesPathHostAndPortUnlessItIs80) {
    const struct {
        const char* url;
        const char* origin;
        const char* request;
    } cases[] = {
        {"ws://h/p", "", "GET /p HTTP/1.1\r\nHost: h\r\n"},
        {"wss://h", "", "GET / HTTP/1.1\r\nHost: h:443\r\n"},
        {"ws://h:8080", "", "GET / HTTP/1.1\r\nHost: h:8080\r\n"},
        {"ws://h/a?b=c", "https://o.example", "GET /a?b=c HTTP/1.1\r\nHost: h\r\n"},
    };
    for (const auto& c : cases) {
        WsClient::UrlParts parts;
        ASSERT_TRUE(WsClient::ParseUrl(c.url, parts));
        std::string expected = std::string(c.request) + "Upgrade: websocket\r\nConnection: Upgrade\r\n";
        // An empty origin means no Origin header at all, not a header with an empty value.
        if (*c.origin)
            expected += std::string("Origin: ") + c.origin + "\r\n";
        expected += "Sec-WebSocket-Key: a2V5\r\nSec-WebSocket-Version: 13\r\n\r\n";
        // Compares the whole text, so the order of the headers is fixed by this test too. The key
        // is passed in ready-made and must appear unchanged.
        EXPECT_EQ(WsClient::BuildUpgradeRequest(parts, c.origin, "a2V5"), expected) << c.url;
    }
}

// Known answers from Python's hashlib and base64; the first is the protocol's own example.
TEST(WsUrlTest, AcceptKeyIsBase64OfSha1OfKeyAndGuid) {
    // A SHA-1 digest has 20 bytes, which base64 turns into 28 characters including one padding
    // sign.
    EXPECT_EQ(WsClient::AcceptKeyFor("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
    EXPECT_EQ(WsClient::AcceptKeyFor("Qm7vTzR2pLwN8cYk4HsJdA=="), "0JK5DggpoCSEYDpoJVKF8fshdBM=");
}

TEST_F(WsMemoryTest, UrlAndOriginSizeLimitsRefuseBeforeConnecting) {
    // With the connection failing, FromUrl returns null in every case below. The made counter is
    // what separates a refusal of the arguments from a failed connect.
    MemoryPeer::failConnect = true;
    const std::string prefix = "ws://h/";
    // The prefix has 7 characters, so 248 more make a URL of exactly 255, the longest that gets
    // through.
    EXPECT_EQ(WebSocket::FromUrl(prefix + std::string(255 - prefix.size(), 'p'), ""), nullptr);
    EXPECT_EQ(MemoryPeer::made, 1) << "a URL of 255 characters reaches the transport";
    EXPECT_EQ(WebSocket::FromUrl(prefix + std::string(256 - prefix.size(), 'p'), ""), nullptr);
    EXPECT_EQ(MemoryPeer::made, 1) << "a URL of 256 characters is refused before";
    // An origin of 199 characters still reaches the transport and raises made to 2; the three
    // refusals after it must leave the count there.
    EXPECT_EQ(WebSocket::FromUrl("ws://h/p", std::string(199, 'o')), nullptr);
    EXPECT_EQ(MemoryPeer::made, 2);
    EXPECT_EQ(WebSocket::FromUrl("ws://h/p", std::string(200, 'o')), nullptr);
    EXPECT_EQ(WebSocket::FromUrl("ws://h/p", "https://o\r\nX-Injected: 1"), nullptr);
    EXPECT_EQ(WebSocket::FromUrl("ws://h:99999/p", ""), nullptr);
    EXPECT_EQ(MemoryPeer::made, 2);
}

// ---- The upgrade reply ----------------------------------------------------------------------------------

std::string Reply200(const std::string&) {
    return "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
}
std::string ReplyWrongAccept(const std::string&) {
    // A well-formed accept value, but the one that belongs to the first known key in
    // AcceptKeyIsBase64OfSha1OfKeyAndGuid and not to the key just sent.
    return "HTTP/1.1 101 Switching Protocols\r\nSec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n";
}
std::string ReplyNoAccept(const std::string&) {
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n\r\n";
}
std::string ReplyTwoAccepts(const std::string& key) {
    // The first value is right and the second wrong, so a client that stops at the first match
    // would open by mistake.
    return "HTTP/1.1 101 Switching Protocols\r\nSec-WebSocket-Accept: " + WsClient::AcceptKeyFor(key) +
           "\r\nSec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n";
}
std::string ReplyLowerCaseAccept(const std::string& key) {
    return "HTTP/1.1 101 Switching Protocols\nsec-websocket-accept:   " + WsClient::AcceptKeyFor(key) +
           " \n\n";
}
std::string ReplyHuge(const std::string& key) {
    std::string reply = "HTTP/1.1 101 Switching Protocols\r\n";
    // Filler lines push the head past 16 KiB before a correct accept header follows, so the size
    // is the only ground for refusing this reply.
    while (reply.size() < 17 * 1024)
        reply += "X-Filler: " + std::string(100, 'f') + "\r\n";
    return reply + "Sec-WebSocket-Accept: " + WsClient::AcceptKeyFor(key) + "\r\n\r\n";
}
std::string ReplyLongStatus(const std::string& key) {
    return "HTTP/1.1 101 " + std::string(300, 'S') +
           "\r\nSec-WebSocket-Accept: " + WsClient::AcceptKeyFor(key) + "\r\n\r\n";
}
std::string ReplyCut(const std::string&) {
    // Has no blank line, so the head never ends. The test pairs it with closeAfterReply, since
    // otherwise the peer would go on answering kWouldBlock.
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: web";
}
std::string ReplyWithFrame(const std::string& key) {
    // The frame is in the same chunk as the head, so one read may return both, and the bytes after
    // the blank line must be carried over into frame parsing.
    return CorrectReply(key) + Text(std::string("early\0", 6));
}
std::string ReplyHttp10(const std::string& key) {
    std::string reply = CorrectReply(key);
    // Index 7 is the last digit of "HTTP/1.1". The rest, accept value included, stays correct, so
    // only the version can cause the refusal.
    reply[7] = '0';
    return reply;
}

TEST_F(WsMemoryTest, UpgradeOpensOnlyOnA101WithTheMatchingAccept) {
    const struct {
        const char* label;
        std::string (*reply)(const std::string&);
        size_t chunk;
        bool opens;
    } cases[] = {
        {"correct", CorrectReply, SIZE_MAX, true},
        {"correct, one byte at a time", CorrectReply, 1, true},
        {"header name in lower case, LF line ends, blanks", ReplyLowerCaseAccept, 3, true},
        {"status 200", Reply200, SIZE_MAX, false},
        {"HTTP/1.0", ReplyHttp10, SIZE_MAX, false},
        {"accept of another key", ReplyWrongAccept, SIZE_MAX, false},
        {"no accept", ReplyNoAccept, SIZE_MAX, false},
        {"a right and a wrong accept", ReplyTwoAccepts, SIZE_MAX, false},
        {"head over 16 KiB", ReplyHuge, 1000, false},
        {"status line over 255 bytes", ReplyLongStatus, SIZE_MAX, false},
        {"peer closes mid-reply", ReplyCut, SIZE_MAX, false},
    };
    for (const auto& c : cases) {
        MemoryPeer::replyFor = c.reply;
        MemoryPeer::replyChunk = c.chunk;
        // The flag is static and has to be set again for each case, or the cases after the cut
        // reply would meet a closed peer too.
        MemoryPeer::closeAfterReply = c.reply == ReplyCut;
        std::unique_ptr<WebSocket> opened(WebSocket::FromUrl("ws://memory/feed", ""));
        EXPECT_EQ(opened != nullptr, c.opens) << c.label;
        // Only an opened socket keeps its peer alive, so last is read inside this branch alone.
        if (opened) {
            EXPECT_EQ(opened->GetReadyState(), WebSocket::OPEN) << c.label;
            EXPECT_TRUE(MemoryPeer::last->nonBlocking) << c.label;
        }
    }
}

TEST_F(WsMemoryTest, EachConnectionSendsAFreshSixteenByteKey) {
    std::vector<std::string> keys;
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<WebSocket> opened(WebSocket::FromUrl("ws://memory:8080/feed?x=1", ""));
        ASSERT_NE(opened, nullptr);
        const std::string& request = MemoryPeer::last->request;
        // rfind with position 0 can match only at the start, so this checks the beginning of the
        // request without searching the rest.
        EXPECT_EQ(request.rfind("GET /feed?x=1 HTTP/1.1\r\nHost: memory:8080\r\n", 0), 0u) << request;
        EXPECT_EQ(request.find("Origin:"), std::string::npos);
        // Sixteen bytes in base64 take 24 characters: six groups of four, the last one padded.
        ASSERT_EQ(MemoryPeer::last->key.size(), 24u);
        keys.push_back(MemoryPeer::last->key);
    }
    EXPECT_NE(keys[0], keys[1]);
    EXPECT_NE(keys[1], keys[2]);
    EXPECT_NE(keys[0], keys[2]);
}

TEST_F(WsMemoryTest, FrameSentRightAfterTheUpgradeReplyIsKept) {
    MemoryPeer::replyFor = ReplyWithFrame;
    Open();
    Pump();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], std::string("early\0", 6));
}

// ---- Frame lengths --------------------------------------------------------------------------------------

TEST_F(WsMemoryTest, SentTextUsesTheShortestLengthFormForTextPlusNul) {
    // The client sends a NUL after the text, so each limit falls one character earlier: 124 + 1 =
    // 125 still fits the 7-bit form, 125 + 1 = 126 needs 16 bits, and 65535 + 1 = 65536 needs 64.
    const struct {
        size_t textLength;
        int form;
    } cases[] = {{0, 7}, {124, 7}, {125, 16}, {65534, 16}, {65535, 64}, {200000, 64}};
    Open();
    for (const auto& c : cases) {
        std::string text(c.textLength, 'x');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = char('a' + i % 26);
        peer->written.clear();
        socket->SendText(text);
        socket->Poll(0, OnError);
        const std::vector<ClientFrame> frames = ReadClientFrames(peer->written);
        ASSERT_EQ(frames.size(), 1u) << c.textLength;
        EXPECT_EQ(frames[0].first, 0x81) << c.textLength;
        EXPECT_TRUE(frames[0].masked) << c.textLength;
        EXPECT_EQ(frames[0].lengthForm, c.form) << c.textLength;
        EXPECT_EQ(frames[0].payload, text + '\0') << c.textLength;
    }
    EXPECT_TRUE(reportedErrors.empty());
}

TEST_F(WsMemoryTest, EveryFrameGetsAFreshMask) {
    Open();
    for (int i = 0; i < 4; ++i)
        socket->SendText("SEND\n\nsame");
    socket->SendPing();
    socket->Poll(0, OnError);
    const std::vector<ClientFrame> frames = ReadClientFrames(peer->written);
    ASSERT_EQ(frames.size(), 5u);
    std::vector<std::string> masks;
    for (const ClientFrame& frame : frames) {
        ASSERT_TRUE(frame.masked);
        masks.push_back(frame.mask);
    }
    // Sorting puts equal keys side by side, and unique then returns the end only if there were
    // none. The frames carry the same text on purpose, so nothing but the mask sets them apart.
    std::sort(masks.begin(), masks.end());
    EXPECT_EQ(std::unique(masks.begin(), masks.end()), masks.end()) << "a masking key was used twice";
    EXPECT_EQ(frames[4].first, 0x89);
    // The client's ping is not empty: it carries a single NUL byte.
    EXPECT_EQ(frames[4].payload, std::string(1, '\0'));
}

TEST_F(WsMemoryTest, ReceivedLengthFormsUpToTheCapArriveWhole) {
    // Chunks of one byte split the header between its length bytes, and odd sizes such as 7 and
    // 1500 let frames end in the middle of a read.
    const struct {
        size_t length;
        int form;
        size_t chunk;
    } cases[] = {
        {0, 7, 1},
        {1, 7, 1},
        {125, 7, 1},
        {126, 16, 1},
        {65535, 16, 7},
        {65536, 64, 1500},
        {300, 64, 1},  // a longer form than needed is still read
        {WsClient::kMaxPayload, 64, 1 << 16},
    };
    for (const auto& c : cases) {
        Open();
        messages.clear();
        // The pattern i * 7 + 3 runs through all 256 byte values before it repeats, so shifted or
        // lost bytes show up. It is also not valid UTF-8 in the longer cases, and the bytes are
        // still expected unchanged.
        std::string payload(c.length, '\0');
        for (size_t i = 0; i < payload.size(); ++i)
            payload[i] = char(i * 7 + 3);
        peer->Feed(ServerFrame(0x81, payload, nullptr, c.form), c.chunk);
        Pump();
        ASSERT_EQ(messages.size(), 1u) << c.length;
        // Compared inside EXPECT_TRUE so that a failure does not print a payload as large as the
        // cap.
        EXPECT_TRUE(messages[0] == payload) << c.length;
        EXPECT_EQ(socket->GetReadyState(), WebSocket::OPEN) << c.length;
    }
    EXPECT_TRUE(reportedErrors.empty());
}

TEST_F(WsMemoryTest, LengthsOverTheCapCloseWithoutWaitingForThePayload) {
    // Keeps only the first byte and the mark 127; each case adds its own eight length bytes. In
    // the first they are 0x01000001, or 16777217, one more than a cap of 16777216. In the second a
    // reader that dropped the upper half would see a harmless 5.
    const std::string overCap = ServerFrame(0x81, "", nullptr, 64).substr(0, 2);
    const struct {
        const char* label;
        std::string header;
    } cases[] = {
        {"cap + 1", overCap + std::string("\0\0\0\0\x01\0\0\x01", 8)},
        {"top bit set", overCap + std::string("\x80\0\0\0\0\0\0\x05", 8)},
        {"all ones", overCap + std::string(8, '\xFF')},
    };
    for (const auto& c : cases) {
        Open();
        messages.clear();
        reportedErrors.clear();
        // Only three payload bytes ever come, so a client that waited for the announced length
        // would stay open and fail the checks below.
        peer->Feed(c.header + "abc");
        Pump();
        EXPECT_TRUE(messages.empty()) << c.label;
        EXPECT_EQ(socket->GetReadyState(), WebSocket::CLOSED) << c.label;
        const std::vector<ClientFrame> frames = ReadClientFrames(peer->written);
        ASSERT_EQ(frames.size(), 1u) << c.label;
        EXPECT_EQ(frames[0].first, 0x88) << c.label;
        ASSERT_EQ(reportedErrors.size(), 1u) << c.label;
        EXPECT_EQ(reportedErrors[0].code, WsError::kClosed) << c.label;
    }
}

// ---- Framing rules --------------------------------------------------------------------------------------

TEST_F(WsMemoryTest, ProtocolViolationsCloseAndIgnoreTheRest) {
    // Two halves fill the cap exactly, which is still allowed, so it is the single byte of the
    // third fragment that goes over. The limit therefore applies to the assembled message and not
    // just to each frame.
    const std::string half(WsClient::kMaxPayload / 2, 'h');
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"reserved bit 1", ServerFrame(0xC1, "x")},
        {"reserved bit 3", ServerFrame(0x91, "x")},
        {"unknown data opcode", ServerFrame(0x83, "x")},
        {"unknown control opcode", ServerFrame(0x8B, "")},
        {"ping of 126 bytes", ServerFrame(0x89, std::string(126, 'p'))},
        {"fragmented ping", ServerFrame(0x09, "p")},
        {"fragmented close", ServerFrame(0x08, "")},
        {"stray continuation", ServerFrame(0x80, "x")},
        {"new text inside a fragmented one", ServerFrame(0x01, "a") + ServerFrame(0x81, "b")},
        {"message over the cap in fragments",
         ServerFrame(0x01, half) + ServerFrame(0x00, half) + ServerFrame(0x80, "x")},
    };
    for (const auto& c : cases) {
        Open();
        messages.clear();
        reportedErrors.clear();
        // The trailing frame is valid by itself and must still not be delivered, because nothing
        // after a violation may be parsed.
        peer->Feed(c.bytes + Text("after"));
        Pump();
        EXPECT_TRUE(messages.empty()) << c.label;
        EXPECT_EQ(socket->GetReadyState(), WebSocket::CLOSED) << c.label;
        const std::vector<ClientFrame> frames = ReadClientFrames(peer->written);
        // One written frame, and it is a close: the client answers neither the bad pings nor the
        // frame behind them.
        ASSERT_EQ(frames.size(), 1u) << c.label;
        EXPECT_EQ(frames[0].first, 0x88) << c.label;
        ASSERT_EQ(reportedErrors.size(), 1u) << c.label;
        EXPECT_EQ(reportedErrors[0].code, WsError::kClosed) << c.label;
        EXPECT_EQ(reportedErrors[0].message, "Connection closed") << c.label;
    }
}

TEST_F(WsMemoryTest, FragmentsReassembleAroundControlFrames) {
    Open();
    const char mask[4] = {'\x12', '\x34', '\x56', '\x78'};
    // The three text fragments join to 4 + 4 + 6 = 14 bytes although a ping and a pong come
    // between them, and only the middle one is masked. Chunks of 5 bytes cut through headers and
    // the masking key.
    peer->Feed(ServerFrame(0x01, "MESS") + ServerFrame(0x89, "hb") + ServerFrame(0x00, "AGE\n", mask) +
                   ServerFrame(0x8A, "") + ServerFrame(0x80, std::string("\nbody\0", 6)) +
                   ServerFrame(0x81, "masked", mask),
               5);
    Pump();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "PONG\n\n");  // the pong is whole before the fragmented message is
    EXPECT_EQ(messages[1], std::string("MESSAGE\n\nbody\0", 14));
    EXPECT_EQ(messages[2], "masked");
    const std::vector<ClientFrame> frames = ReadClientFrames(peer->written);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].first, 0x8A);
    EXPECT_EQ(frames[0].payload, "hb") << "a pong echoes the ping's payload unchanged";
    EXPECT_TRUE(frames[0].masked);
}

TEST_F(WsMemoryTest, PartialFramesWaitForTheirBytes) {
    Open();
    // 300 bytes need the 16-bit form, so the frame has 2 + 2 + 300 = 304 bytes. The last emptiness
    // check in the loop runs after 303 of them.
    const std::string frame = ServerFrame(0x81, std::string(300, 'z'));
    for (size_t i = 0; i < frame.size(); ++i) {
        EXPECT_TRUE(messages.empty()) << "after " << i << " bytes";
        peer->Feed(frame.substr(i, 1));
        Pump();
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], std::string(300, 'z'));
}

// ---- Closing, failures and would-block ------------------------------------------------------------------

TEST_F(WsMemoryTest, CloseSendsACloseFrameThenReportsClosed) {
    Open();
    socket->Close();
    EXPECT_EQ(socket->GetReadyState(), WebSocket::CLOSING);
    // Text and pings offered while CLOSING must be dropped; the single frame read back below shows
    // that nothing follows the close frame.
    socket->SendText("late");
    socket->SendPing();
    socket->Poll(0, OnError);
    EXPECT_EQ(socket->GetReadyState(), WebSocket::CLOSED);
    // Reading the peer after CLOSED relies on the socket keeping its transport object until it is
    // itself destroyed.
    EXPECT_TRUE(peer->disconnected);
    const std::vector<ClientFrame> frames = ReadClientFrames(peer->written);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].first, 0x88);
    EXPECT_TRUE(frames[0].masked);
    EXPECT_EQ(frames[0].payload, "");
    ASSERT_EQ(reportedErrors.size(), 1u);
    EXPECT_EQ(reportedErrors[0].code, WsError::kClosed);
    EXPECT_EQ(reportedErrors[0].message, "Connection closed");

    // CLOSED is final: nothing is queued or reported any more.
    peer->written.clear();
    socket->SendText("later");
    socket->Close();
    socket->Poll(0, OnError);
    EXPECT_EQ(peer->written, "");
    EXPECT_EQ(reportedErrors.size(), 1u);
}

TEST_F(WsMemoryTest, ServerCloseIsAnsweredAndFramesBeforeItStillArrive) {
    Open();
    // The two payload bytes are the status code with the high byte first: 0x03E8 is 1000, a normal
    // closure.
    peer->Feed(Text("last") + ServerFrame(0x88, "\x03\xE8"));
    Pump();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "last");
    EXPECT_EQ(socket->GetReadyState(), WebSocket::CLOSED);
    const std::vector<ClientFrame> frames = ReadClientFrames(peer->written);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].first, 0x88);
}

TEST_F(WsMemoryTest, LostConnectionsReportTheirCodeOnce) {
    // messageStart is compared as a prefix, byte for byte and spelling included, because in two of
    // the cases the message goes on after the bracket.
    const struct {
        const char* label;
        void (*lose)(MemoryPeer&);
        int code;
        const char* messageStart;
    } cases[] = {
        {"peer closed", [](MemoryPeer& p) { p.peerClosed = true; }, WsError::kClosed,
         "socket recv Connection closed"},
        {"receive error", [](MemoryPeer& p) { p.recvError = true; }, WsError::kRecvFailed,
         "socket recv or SSL_read returned a nagative value("},
        {"send error", [](MemoryPeer& p) { p.sendError = true; }, WsError::kSendFailed,
         "socket send or SSL_write returned a nagative value("},
    };
    for (const auto& c : cases) {
        Open();
        messages.clear();
        reportedErrors.clear();
        // The order matters: the frame is queued at the peer before the connection is lost, and
        // Recv hands out queued bytes first. The text to send gives the send error case something
        // to fail on.
        peer->Feed(Text("kept"));
        socket->SendText("queued");
        c.lose(*peer);
        socket->Poll(0, OnError);
        EXPECT_EQ(socket->GetReadyState(), WebSocket::CLOSED) << c.label;
        ASSERT_EQ(reportedErrors.size(), 1u) << c.label;
        EXPECT_EQ(reportedErrors[0].code, c.code) << c.label;
        EXPECT_EQ(reportedErrors[0].message.rfind(c.messageStart, 0), 0u) << reportedErrors[0].message;
        // Dispatch runs after the socket is already CLOSED, so complete messages must outlive the
        // connection.
        socket->Dispatch(OnMessage, OnError, &messages);
        ASSERT_EQ(messages.size(), 1u) << c.label;
        EXPECT_EQ(messages[0], "kept") << "frames received before the loss are still handed on";
        socket->Poll(0, OnError);
        EXPECT_EQ(reportedErrors.size(), 1u) << c.label;
    }
}

TEST_F(WsMemoryTest, WouldBlockKeepsUnsentBytesForTheNextPoll) {
    Open();
    const std::string text(5000, 'w');
    socket->SendText(text);
    socket->SendText("second");
    int polls = 0;
    // Each round allows 333 more bytes and repeats while the budget was used up. The frames take
    // 5009 and 13 bytes, 5022 in all, so at least 16 polls are needed. The cap of 100 ends the
    // loop if the client stops making progress.
    do {
        peer->sendBudget = 333;
        socket->Poll(0, OnError);
        ++polls;
    } while (peer->sendBudget == 0 && polls < 100);
    EXPECT_GT(polls, 10);
    EXPECT_TRUE(reportedErrors.empty());
    EXPECT_EQ(socket->GetReadyState(), WebSocket::OPEN);
    // Both frames must parse cleanly, so a frame broken off by a full transport has to resume at
    // the exact byte, with the same mask, and the second must not start before the first is
    // complete.
    const std::vector<ClientFrame> frames = ReadClientFrames(peer->written);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].payload, text + '\0');
    EXPECT_EQ(frames[1].payload, std::string("second\0", 7));
}

}  // namespace
