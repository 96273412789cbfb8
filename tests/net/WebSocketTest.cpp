// The WebSocket client against the service simulator over real sockets.
//
// Covered: ws and wss, certificate, host and IP address checks, refused and slow upgrades, STOMP traffic,
// fragments, pings, closing (the status echoed, the connection ended at once) and large frames.
#include "net/WsClient.h"

#include "foundation/Clock.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "support/PeerServers.h"
#include "support/TestSupport.h"
#include "support/WebSocketTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using testsupport::RecordWsError;
using testsupport::RecordWsMessage;
using testsupport::Simulator;
using WsClient::WebSocket;

namespace {

std::vector<WsError>& errors = testsupport::WsErrors();

class WebSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Simulator::Available())
            GTEST_SKIP() << "needs the service simulator (run through CTest)";
        WebSocket::SetCaFile(Simulator::CaFile());
        WebSocket::SetTimeoutMs(10000);
        errors.clear();
        path =
            std::string("/websocket-test/") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Records of an earlier run on the same path would count as this run's connections.
        Simulator::Control("POST", "/reset", "{\"path\":\"" + path + "\"}");
    }

    void TearDown() override {
        WebSocket::SetCaFile("");
        WebSocket::SetTimeoutMs(10000);
    }

    std::string Url(bool secure, const std::string& query = "") const {
        return (secure ? "wss://localhost:" + std::to_string(Simulator::Port("https"))
                       : "ws://localhost:" + std::to_string(Simulator::Port("http"))) +
               path + query;
    }

    // Polls and dispatches until `done` holds; false after 10 s.
    bool PumpUntil(WebSocket& socket, const std::function<bool()>& done) {
        return testsupport::PumpWebSocket(socket, messages, done);
    }

    // A socket that has exchanged STOMP CONNECT and CONNECTED.
    std::unique_ptr<WebSocket> ConnectStomp(bool secure) {
        std::unique_ptr<WebSocket> socket(WebSocket::FromUrl(Url(secure), ""));
        if (!socket)
            return nullptr;
        socket->SendText("CONNECT\naccept-version:1.1,1.0\nBearer:" + Simulator::Token() + "\n\n");
        messages.clear();
        if (!PumpUntil(*socket, [&] { return !messages.empty(); }) ||
            messages[0].rfind("CONNECTED\n", 0) != 0)
            return nullptr;
        messages.clear();
        return socket;
    }

    void Subscribe(WebSocket& socket, const std::string& destination) {
        socket.SendText("SUBSCRIBE\nid:sub-1\ndestination:" + destination + "\n\n");
        socket.Poll(0, RecordWsError);
    }

    // What the simulator recorded of this test's connections.
    DataNode Clients() const {
        DataNode root;
        JsonDoc(&root).Parse(Simulator::Control("GET", "/clients?path=" + path));
        return root;
    }

    std::string path;
    std::vector<std::string> messages;
};

// A MESSAGE frame's body: after the empty line, without the NUL.
std::string BodyOf(const std::string& frame) {
    const size_t start = frame.find("\n\n");
    if (start == std::string::npos || frame.empty() || frame.back() != '\0')
        return "(malformed)";
    return frame.substr(start + 2, frame.size() - start - 3);
}

// A loopback listener that never accepts or answers: connects succeed and then nothing comes back.
class SilentListener {
public:
    SilentListener() {
        descriptor_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        bind(descriptor_, reinterpret_cast<sockaddr*>(&address), size);
        listen(descriptor_, 4);
        getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { close(descriptor_); }
    int Port() const { return port_; }

private:
    int descriptor_ = -1;
    int port_ = 0;
};

// ---- Connecting -----------------------------------------------------------------------------------------

TEST_F(WebSocketTest, ConnectsOverWsAndWssAndExchangesStompFrames) {
    for (const bool secure : {false, true}) {
        std::unique_ptr<WebSocket> socket(WebSocket::FromUrl(Url(secure), ""));
        ASSERT_NE(socket, nullptr) << Url(secure);
        EXPECT_EQ(socket->GetReadyState(), WebSocket::OPEN);
        EXPECT_EQ(socket->host, "localhost");
        EXPECT_EQ(socket->path, path.substr(1));
        socket->SendText("CONNECT\naccept-version:1.1,1.0\nBearer:" + Simulator::Token() + "\n\n");
        messages.clear();
        ASSERT_TRUE(PumpUntil(*socket, [&] { return !messages.empty(); })) << Url(secure);
        EXPECT_EQ(messages[0].rfind("CONNECTED\nversion:1.1\n", 0), 0u) << messages[0];
        EXPECT_EQ(messages[0].back(), '\0') << "the broker ends its frames with NUL";
    }
    DataNode clients = Clients();
    int seen = 0;
    for (DataNode* client = clients.FindChild("clients"); client; client = clients.FindNextSibling()) {
        DataNode& headers = client->GetOrAddChild("headers");
        const bool secure = client->GetOrAddChild("secure").value == "true";
        const int port = Simulator::Port(secure ? "https" : "http");
        EXPECT_EQ(headers.GetOrAddChild("host").value, "localhost:" + std::to_string(port));
        EXPECT_EQ(headers.GetOrAddChild("sec-websocket-version").value, "13");
        EXPECT_EQ(headers.FindChild("origin"), nullptr) << "an empty origin sends no Origin line";
        EXPECT_EQ(client->GetOrAddChild("connected").value, "true");
        ++seen;
    }
    EXPECT_EQ(seen, 2);
}

TEST_F(WebSocketTest, CertificateOfAnUntrustedAuthorityIsRefused) {
    WebSocket::SetCaFile("");  // the system bundle, which does not hold the test CA
    EXPECT_EQ(WebSocket::FromUrl(Url(true), ""), nullptr);
    WebSocket::SetCaFile(testsupport::SourcePath("tools/simulator/package.json"));  // no certificates at all
    EXPECT_EQ(WebSocket::FromUrl(Url(true), ""), nullptr);
}

TEST_F(WebSocketTest, CertificateForAnotherHostIsRefused) {
    // Signed by the trusted test CA, but for wrong-host.invalid only.
    const std::string url = "wss://localhost:" + std::to_string(Simulator::Port("httpsWrongHost")) + path;
    EXPECT_EQ(WebSocket::FromUrl(url, ""), nullptr);
}

TEST_F(WebSocketTest, RefusedUpgradesGiveNoSocket) {
    for (const bool secure : {false, true}) {
        for (const char* query : {"?_status=200", "?_status=404", "?_badAccept=1"})
            EXPECT_EQ(WebSocket::FromUrl(Url(secure, query), ""), nullptr) << Url(secure, query);
    }
}

TEST_F(WebSocketTest, SlowUpgradeHitsTheTimeOut) {
    WebSocket::SetTimeoutMs(2000);
    std::unique_ptr<WebSocket> slowButInTime(WebSocket::FromUrl(Url(false, "?_delay=200"), ""));
    EXPECT_NE(slowButInTime, nullptr);

    WebSocket::SetTimeoutMs(500);
    for (const bool secure : {false, true}) {
        const uint64_t start = GetTickMs();
        EXPECT_EQ(WebSocket::FromUrl(Url(secure, "?_delay=5000"), ""), nullptr);
        const uint64_t elapsed = GetTickMs() - start;
        EXPECT_GE(elapsed, 450u);
        EXPECT_LT(elapsed, 4000u) << "the upgrade waited for the server";
    }
}

TEST_F(WebSocketTest, SilentPeerTimesOutDuringTheHandshakeOrUpgrade) {
    SilentListener listener;
    WebSocket::SetTimeoutMs(400);
    for (const char* scheme : {"ws", "wss"}) {
        const std::string url =
            std::string(scheme) + "://127.0.0.1:" + std::to_string(listener.Port()) + "/x";
        const uint64_t start = GetTickMs();
        EXPECT_EQ(WebSocket::FromUrl(url, ""), nullptr) << url;
        const uint64_t elapsed = GetTickMs() - start;
        EXPECT_GE(elapsed, 350u) << url;
        EXPECT_LT(elapsed, 4000u) << url;
    }
}

// ---- Messages -------------------------------------------------------------------------------------------

TEST_F(WebSocketTest, SentAndPublishedFramesOfEveryLengthFormArriveWhole) {
    std::unique_ptr<WebSocket> socket = ConnectStomp(false);
    ASSERT_NE(socket, nullptr);
    const std::string destination = "/topic" + path;
    Subscribe(*socket, destination);
    // 7-bit, 16-bit and 64-bit forms out (the broker unmasks and checks them) and back.
    for (const size_t size : {size_t(20), size_t(1000), size_t(70000)}) {
        std::string body(size, 'b');
        for (size_t i = 0; i < size; ++i)
            body[i] = char('a' + i * 7 % 26);
        messages.clear();
        socket->SendText("SEND\ndestination:" + destination + "\n\n" + body);
        ASSERT_TRUE(PumpUntil(*socket, [&] { return !messages.empty(); })) << size;
        EXPECT_EQ(messages[0].rfind("MESSAGE\n", 0), 0u);
        EXPECT_TRUE(BodyOf(messages[0]) == body) << size;
    }
    // Near the simulator's own limit for published bodies.
    const std::string large(1000000, 'L');
    messages.clear();
    const std::string reply = Simulator::Control(
        "POST", "/publish",
        "{\"destination\":\"" + destination + "\",\"body\":\"" + large + "\",\"path\":\"" + path + "\"}");
    EXPECT_EQ(reply, "{\"delivered\":1}");
    ASSERT_TRUE(PumpUntil(*socket, [&] { return !messages.empty(); }));
    EXPECT_TRUE(BodyOf(messages[0]) == large);
    EXPECT_TRUE(errors.empty());
}

TEST_F(WebSocketTest, FragmentedMessagesAreReassembledIntoOne) {
    for (const bool secure : {false, true}) {
        std::unique_ptr<WebSocket> socket = ConnectStomp(secure);
        ASSERT_NE(socket, nullptr);
        const std::string destination = "/topic" + path + (secure ? "/wss" : "/ws");
        Subscribe(*socket, destination);
        const std::string body = "{\"content\":\"" + std::string(5000, 'f') + "\"}";
        const std::string reply =
            Simulator::Control("POST", "/publish",
                               "{\"destination\":\"" + destination + "\",\"body\":\"" + JsonEscape(body) +
                                   "\",\"path\":\"" + path + "\",\"waitMs\":5000,\"fragments\":7}");
        EXPECT_EQ(reply, "{\"delivered\":1}");
        messages.clear();
        ASSERT_TRUE(PumpUntil(*socket, [&] { return !messages.empty(); }));
        // Anything split apart would arrive as several callbacks.
        for (int i = 0; i < 20; ++i) {
            socket->Poll(0, RecordWsError);
            socket->Dispatch(RecordWsMessage, RecordWsError, &messages);
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(BodyOf(messages[0]), body);
    }
}

// ---- Pings ----------------------------------------------------------------------------------------------

TEST_F(WebSocketTest, ServerPingsAreAnsweredWithTheirPayload) {
    std::unique_ptr<WebSocket> socket(WebSocket::FromUrl(Url(false), ""));
    ASSERT_NE(socket, nullptr);
    const std::string longest(125, 'p');
    for (const std::string& payload : {std::string("abc"), longest}) {
        EXPECT_EQ(Simulator::Control("POST", "/ping",
                                     "{\"payload\":\"" + payload + "\",\"path\":\"" + path + "\"}"),
                  "{\"pinged\":1}");
    }
    std::string pongs;
    ASSERT_TRUE(PumpUntil(*socket, [&] {
        DataNode clients = Clients();
        DataNode* client = clients.FindChild("clients");
        int count = 0;
        pongs.clear();
        for (DataNode* pong = client ? client->FindChild("pongs") : nullptr; pong;
             pong = client->FindNextSibling()) {
            pongs += pong->value + "|";
            ++count;
        }
        return count == 2;
    }));
    EXPECT_EQ(pongs, "abc|" + longest + "|");
    EXPECT_EQ(socket->GetReadyState(), WebSocket::OPEN) << "a 125-byte pong is still a valid control frame";
    EXPECT_TRUE(errors.empty());
}

TEST_F(WebSocketTest, ClientPingIsAnsweredWithAPongNotice) {
    std::unique_ptr<WebSocket> socket(WebSocket::FromUrl(Url(true), ""));
    ASSERT_NE(socket, nullptr);
    socket->SendPing();
    ASSERT_TRUE(PumpUntil(*socket, [&] { return !messages.empty(); }));
    EXPECT_EQ(messages[0], "PONG\n\n");
    DataNode clients = Clients();
    EXPECT_EQ(clients.GetOrAddChild("clients").GetOrAddChild("pings").value, "1");
}

// ---- Closing --------------------------------------------------------------------------------------------

// The simulator sees each connection end while the client still holds its CLOSED socket (a transport kept open
// until the object goes would show as open here), and records the code of the client's close frame.
TEST_F(WebSocketTest, ClosingFromEitherSideEndsTheConnectionAndEchoesTheStatus) {
    const struct {
        const char* label;
        const char* drop;  // null: the client closes
        int code;          // the error callback's code; 0: closed or failed read, whichever comes first
        const char* closeCode;  // what the simulator received; null: not checked
    } cases[] = {
        {"client closes", nullptr, WsError::kClosed, "1005"},  // an empty close frame
        {"server sends close 1001", "close", WsError::kClosed, "1001"},
        {"server resets", "reset", 0, nullptr},
    };
    for (const bool secure : {false, true}) {
        for (const auto& c : cases) {
            const std::string label = std::string(c.label) + (secure ? " (wss)" : " (ws)");
            Simulator::Control("POST", "/reset", "{\"path\":\"" + path + "\"}");
            std::unique_ptr<WebSocket> socket(WebSocket::FromUrl(Url(secure), ""));
            ASSERT_NE(socket, nullptr) << label;
            errors.clear();
            if (c.drop) {
                EXPECT_EQ(Simulator::Control(
                              "POST", "/drop",
                              std::string("{\"mode\":\"") + c.drop + "\",\"path\":\"" + path + "\"}"),
                          "{\"dropped\":1}")
                    << label;
            } else {
                socket->Close();
                EXPECT_EQ(socket->GetReadyState(), WebSocket::CLOSING);
            }
            ASSERT_TRUE(PumpUntil(*socket, [&] { return socket->GetReadyState() == WebSocket::CLOSED; }))
                << label;
            ASSERT_EQ(errors.size(), 1u) << label;
            if (c.code != 0)
                EXPECT_EQ(errors[0].code, c.code) << label;
            else
                EXPECT_TRUE(errors[0].code == WsError::kClosed || errors[0].code == WsError::kRecvFailed)
                    << label;

            // The socket object still exists: only the transport's own close can end the connection now.
            std::string closeCode;
            const bool closed = testsupport::WaitUntil([&] {
                DataNode clients = Clients();
                DataNode* client = clients.FindChild("clients");
                if (!client || client->GetOrAddChild("open").value != "false")
                    return false;
                closeCode = client->GetOrAddChild("closeCode").value;
                return true;
            });
            EXPECT_TRUE(closed) << label << ": the server still sees the connection open";
            if (c.closeCode) {
                EXPECT_EQ(closeCode, c.closeCode) << label;
            }
        }
    }
}

// mbedTLS matches host names only; an IP host is matched against the certificate's IP addresses, exactly.
TEST_F(WebSocketTest, IpHostMustBeAnIpAddressOfTheCertificate) {
    const struct {
        const char* port;
        bool accepted;
        const char* label;
    } cases[] = {
        {"https", true, "IP 127.0.0.1 among the names"},
        {"httpsWrongIp", false, "IP 127.0.0.2 only, with 127.0.0.1 as common name and DNS name"},
        {"httpsWrongHost", false, "DNS wrong-host.invalid only"},
    };
    for (const auto& c : cases) {
        const std::string url = "wss://127.0.0.1:" + std::to_string(Simulator::Port(c.port)) + path;
        std::unique_ptr<WebSocket> socket(WebSocket::FromUrl(url, ""));
        EXPECT_EQ(socket != nullptr, c.accepted) << c.label;
    }
    // The address check does not replace the chain check: the right address from an untrusted authority.
    WebSocket::SetCaFile("");  // the system bundle, which does not hold the test CA
    const std::string url = "wss://127.0.0.1:" + std::to_string(Simulator::Port("https")) + path;
    EXPECT_EQ(std::unique_ptr<WebSocket>(WebSocket::FromUrl(url, "")), nullptr);
}

// ---- Against an independent server ----------------------------------------------------------------------

// Debian's python3-websockets (tests/net/websockets_peer.py), with the simulator's certificate for localhost.
class WebSocketPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Simulator::Available())
            GTEST_SKIP() << "needs the simulator's certificates (run through CTest)";
        WebSocket::SetCaFile(Simulator::CaFile());
        errors.clear();
        peer_ = std::make_unique<testsupport::PeerServers>();
        ASSERT_TRUE(peer_->Started())
            << "the peer did not start: it needs /usr/bin/python3 with python3-websockets (tools/install-deps test)";
    }

    void TearDown() override { WebSocket::SetCaFile(""); }

    std::string Url(bool secure, const std::string& path) const {
        return (secure ? "wss://localhost:" + std::to_string(peer_->Port("wss"))
                       : "ws://localhost:" + std::to_string(peer_->Port("ws"))) +
               path;
    }

    std::unique_ptr<testsupport::PeerServers> peer_;
    std::vector<std::string> messages;
};

// The peer reports the code of the client's close frame and how long after the close handshake the TCP
// connection ended; a client that left it open would be cut by the peer's own 20 s close time-out.
TEST_F(WebSocketPeerTest, CloseHandshakeEchoesTheStatusAndEndsTheConnectionAtOnce) {
    const struct {
        const char* path;
        const char* closeCode;
    } cases[] = {
        {"/close-4001", "4001"},    // the server closes: its code comes back
        {"/close-1000", "1000"},
        {"/client-closes", "1005"},  // the client closes with an empty close frame
    };
    for (const bool secure : {false, true}) {
        for (const auto& c : cases) {
            const std::string url = Url(secure, c.path);
            std::unique_ptr<WebSocket> socket(WebSocket::FromUrl(url, ""));
            ASSERT_NE(socket, nullptr) << url;
            if (std::string(c.path) == "/client-closes")
                socket->Close();
            ASSERT_TRUE(testsupport::PumpWebSocket(*socket, messages,
                                                   [&] { return socket->GetReadyState() == WebSocket::CLOSED; }))
                << url;
            // The socket object still exists while the peer reports.
            DataNode report;
            ASSERT_TRUE(peer_->ReadReport(report, 60000)) << url;
            EXPECT_EQ(report.GetOrAddChild("path").value, c.path) << url;
            EXPECT_EQ(report.GetOrAddChild("closeCode").value, c.closeCode) << url;
            EXPECT_LT(std::stoi("0" + report.GetOrAddChild("endedMs").value), 10000)
                << url << ": the peer had to cut the connection the client left open";
        }
    }
}

}  // namespace
