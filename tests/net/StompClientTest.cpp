// The STOMP client base against the service simulator over real ws and wss sockets, with the connects run
// on a real task-queue worker: CONNECT, tokens, subscriptions, the heart-beat, lost connections and closing.
#include "net/NyrelStompClient.h"

#include "foundation/AsyncTask.h"
#include "foundation/Clock.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/MessagePort.h"
#include "net/StompFrame.h"
#include "net/TCPSocket.h"
#include "net/TLSSocket.h"
#include "support/TestSupport.h"
#include "support/WebSocketTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

using testsupport::Simulator;

namespace {

// Runs a small client class against the simulator and looks at both ends: the client is moved by
// calling Update with a chosen frame time, and the server's view is read back over its control
// interface as connections with the frames they received. The suite's parameter picks ws or wss.
// Connects run on worker threads, so tests wait for states instead of assuming them, and a frame
// time of 0 lets them wait without running the client's timers. The host, the transport factory,
// the CA file and this error list are process-wide, so they are set before a client is made and
// cleared again between tests.
std::vector<WsError>& errors = testsupport::WsErrors();

// Set on the worker when a connect makes its transport, so a test can close while the connect runs.
std::atomic<bool> connectStarted{false};

// Stands in for the default choice of socket. The flag goes up before the socket exists, so a test
// that sees it knows the worker has entered the connect, not that the connection is up. The new
// socket belongs to the caller.
BaseSocket* ObservedTransport(bool secure) {
    connectStarted.store(true);
    if (secure)
        return new TLSSocket(WsClient::WebSocket::CaFile());
    return new TCPSocket();
}

struct Received {
    std::string id;
    std::string destination;
    std::string body;
};

// A feed as the modules build one: "sub-" + symbol ids, a destination per symbol, the data token.
class TestClient : public NyrelStompClient {
public:
    // The message callback is a plain function pointer, so a static function is installed and gets
    // the client passed back as an argument.
    TestClient(std::string url, std::string token) : url_(std::move(url)), token_(std::move(token)) {
        messageCallback_ = &TestClient::OnFrame;
        errorCallback_ = testsupport::RecordWsError;
    }
    // Closes here, while this class's overrides and members still exist; in the base destructor
    // they would already be gone.
    ~TestClient() override { Close(); }

    static std::string Destination(const std::string& symbol) { return "/topic/quote:" + symbol; }

    const char* GetClassName() override { return "TestClient"; }
    // The pointer stays valid for the client's life, because url_ does not change after
    // construction.
    const char* GetUrl() override { return url_.c_str(); }
    void OnSocketOpen() override { SendConnect(token_); }
    // The id is written after both checks, so a refused attempt leaves the caller's string as it
    // was. Tests rely on that to tell a throttled try from an accepted one.
    bool Subscribe(const std::string& symbol, std::string& id) override {
        if (EnsureConnected() != kConnected || RefusesSubscribe())
            return false;
        id = "sub-" + symbol;
        return SendSubscribe(symbol, id, Destination(symbol));
    }
    // Reached from HandleFrames for messages of a live subscription; what arrives for an id that
    // was unsubscribed does not get here.
    void HandleMessage(const std::string& id, const std::string& destination,
                       const std::string& body) override {
        received.push_back({id, destination, body});
    }
    using NyrelStompClient::SendSubscribe;

    std::vector<Received> received;
    std::vector<std::string> texts;  // every WebSocket message, as it came

private:
    // The raw text is stored before it is parsed, so frames that do not reach HandleMessage, such
    // as ERROR, can still be examined. The cast holds because this function is installed by
    // TestClient's own constructor.
    static void OnFrame(const std::string& text, NyrelStompClient* client) {
        static_cast<TestClient*>(client)->texts.push_back(text);
        client->HandleFrames(text);
    }

    std::string url_;
    std::string token_;
};

// What the simulator recorded of one connection.
struct Connection {
    bool open = false;
    bool secure = false;
    bool idleClosed = false;
    int pings = 0;
    int heartBeats = 0;  // end-of-line messages the client sent
    std::vector<StompFrame> frames;  // the client's frames; headers hold the first value of each key
};

// A missing child gives an empty string, which the callers turn into 0 through atoi or into false
// through the comparison with "true".
std::string Text(DataNode& node, const char* name) {
    DataNode* child = node.FindChild(name);
    return child ? JsonUnescape(child->value) : std::string();
}

// The parameter is true for wss and false for ws.
class StompClientTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!Simulator::Available())
            GTEST_SKIP() << "needs the service simulator (run through CTest)";
        WsClient::WebSocket::SetCaFile(Simulator::CaFile());
        errors.clear();
        // The name of a parameterised test holds a slash, as in
        // "FailedUpgradeLeavesTheClientIdle/Ws". Turned into '-', it stays one segment of the
        // path, and ws and wss runs get separate records at the simulator.
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name) {
            if (c == '/')
                c = '-';
        }
        path_ = "/stomp-client/" + name + "/feed";
        // Clears what an earlier run left under the same path, since the tests count connections
        // from zero.
        Simulator::Control("POST", "/reset", "{\"path\":\"" + path_ + "\"}");
        // Two workers, so that a second connect queued by mistake could really run beside the
        // first.
        ASSERT_TRUE(queue_.Start(2));
        StompClientHost host;
        host.taskQueue = &queue_;
        NyrelStompClient::SetHost(host);
    }

    void TearDown() override {
        WsClient::WebSocket::SetTransportFactory(nullptr);
        // The host holds a raw pointer to queue_, so it is replaced before the queue stops. The
        // clients are locals of the test bodies and are gone by now.
        NyrelStompClient::SetHost(StompClientHost());
        queue_.Stop();
        WsClient::WebSocket::SetCaFile("");
    }

    // The query carries switches for the simulator, for example "?_status=500" or "?_delay=300";
    // the control calls name the path without it.
    std::string Url(const std::string& query = "") const {
        const bool secure = GetParam();
        return (secure ? "wss://localhost:" + std::to_string(Simulator::Port("https"))
                       : "ws://localhost:" + std::to_string(Simulator::Port("http"))) +
               path_ + query;
    }

    // Runs the client's frame update until `done` holds; false after 10 s.
    static bool Pump(NyrelStompClient& client, const std::function<bool()>& done, float dt = 0.0f) {
        // Update runs before the check, so `done` sees the result of the frame just run. With the
        // default dt of 0 no throttle, retry or heart-beat time passes, however long the wait
        // takes.
        return testsupport::WaitUntil([&] {
            client.Update(dt);
            return done();
        });
    }

    // Drives the client as a screen does, subscribe attempt after subscribe attempt, up to state 4.
    static bool Connect(NyrelStompClient& client) {
        // EnsureConnected has to be called again and again: it starts the connect, and later sends
        // CONNECT once the socket is open.
        return Pump(client, [&] { return client.EnsureConnected() == NyrelStompClient::kConnected; });
    }

    // Repeats the subscribe on later frames (the throttle runs down with dt) until it is taken, then runs
    // one more frame so that the SUBSCRIBE leaves the send buffer.
    static bool Subscribe(NyrelStompClient& client, const std::string& symbol) {
        std::string id;
        // The 0.02 s a frame is needed here; with 0 the throttle started by the previous SUBSCRIBE
        // would not run out and the pump would end in false.
        if (!Pump(
                client, [&] { return client.Subscribe(symbol, id); }, 0.02f))
            return false;
        client.Update(0);
        return true;
    }

    std::vector<Connection> Connections() const {
        DataNode root;
        JsonDoc(&root).Parse(Simulator::Control("GET", "/clients?path=" + path_));
        std::vector<Connection> out;
        // The next match is asked of the node that was searched, so the outer walk belongs to root
        // and the inner one to the client node. The plain fields of a client are read before its
        // frames are walked, because another FindChild on that node would start a new search.
        for (DataNode* client = root.FindChild("clients"); client; client = root.FindNextSibling()) {
            Connection connection;
            connection.open = Text(*client, "open") == "true";
            connection.secure = Text(*client, "secure") == "true";
            connection.pings = std::atoi(Text(*client, "pings").c_str());
            connection.heartBeats = std::atoi(Text(*client, "heartBeats").c_str());
            connection.idleClosed = Text(*client, "idleClosed") == "true";
            for (DataNode* node = client->FindChild("frames"); node; node = client->FindNextSibling()) {
                StompFrame frame;
                frame.command = Text(*node, "command");
                if (DataNode* headers = node->FindChild("headers")) {
                    // The headers come as an object, one child per key. They are unescaped from
                    // JSON here, so tests compare the values as the simulator understood them.
                    for (DataNode& header : headers->children)
                        frame.AddHeader(header.name, JsonUnescape(header.value));
                }
                frame.body = Text(*node, "body");
                connection.frames.push_back(frame);
            }
            out.push_back(connection);
        }
        return out;
    }

    // Waits until the simulator's record satisfies `done`; false after 10 s.
    bool WaitForConnections(NyrelStompClient& client,
                            const std::function<bool(const std::vector<Connection>&)>& done) {
        // Each pass makes a control request and also runs a frame with dt 0, so waiting sends and
        // receives data without moving the client's timers.
        return Pump(client, [&] { return done(Connections()); });
    }

    // The number of subscribers the simulator delivered to.
    int Publish(const std::string& symbol, const std::string& body, const std::string& extra = "") {
        // `extra` is pasted in just before the closing brace and must start with a comma, as in
        // ,"fragments":3. The body is escaped here, but `extra` is taken as it stands.
        const std::string reply = Simulator::Control(
            "POST", "/publish",
            "{\"destination\":\"" + TestClient::Destination(symbol) + "\",\"body\":\"" + JsonEscape(body) +
                "\",\"path\":\"" + path_ + "\",\"waitMs\":2000" + extra + "}");
        DataNode root;
        JsonDoc(&root).Parse(reply);
        return std::atoi(Text(root, "delivered").c_str());
    }

    static std::vector<std::string> Commands(const Connection& connection) {
        std::vector<std::string> commands;
        for (const StompFrame& frame : connection.frames)
            commands.push_back(frame.command);
        return commands;
    }

    // A set hides order and repeats, so it suits tests that ask which symbols came back. Where
    // order or duplicates matter, the frames themselves are compared.
    static std::set<std::string> SubscribedIds(const Connection& connection) {
        std::set<std::string> ids;
        for (const StompFrame& frame : connection.frames) {
            if (frame.command == "SUBSCRIBE" && frame.FindHeader("id"))
                ids.insert(*frame.FindHeader("id"));
        }
        return ids;
    }

    // Starts a connect whose upgrade the simulator holds back, and returns once the worker is in it.
    static bool StartSlowConnect(NyrelStompClient& client) {
        // Cleared before the factory is installed, so a value left by an earlier test cannot end
        // the wait at once. The factory stays in place until TearDown.
        connectStarted.store(false);
        WsClient::WebSocket::SetTransportFactory(&ObservedTransport);
        if (client.EnsureConnected() != NyrelStompClient::kConnecting)
            return false;
        return testsupport::WaitUntil([] { return connectStarted.load(); });
    }

    AsyncTaskQueue queue_;
    std::string path_;
};

// Gives the tests the endings "/Ws" and "/Wss" in place of index numbers.
INSTANTIATE_TEST_SUITE_P(Transport, StompClientTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Wss" : "Ws"; });

TEST_P(StompClientTest, ConnectGoesThroughTheStatesAndSendsTheBearerToken) {
    TestClient client(Url(), Simulator::Token());
    EXPECT_EQ(client.EnsureConnected(), NyrelStompClient::kConnecting);
    EXPECT_EQ(client.EnsureConnected(), NyrelStompClient::kConnecting) << "a second attempt queues nothing";
    // Pumping alone gets as far as the open socket. It takes the next EnsureConnected to send
    // CONNECT, after which the server's answer completes the connection.
    ASSERT_TRUE(Pump(client, [&] { return client.GetState() == NyrelStompClient::kSocketOpen; }));
    EXPECT_EQ(client.EnsureConnected(), NyrelStompClient::kConnectSent);
    ASSERT_TRUE(Pump(client, [&] { return client.GetState() == NyrelStompClient::kConnected; }));

    const std::vector<Connection> connections = Connections();
    // One connection although EnsureConnected was called three times.
    ASSERT_EQ(connections.size(), 1u);
    EXPECT_EQ(connections[0].secure, GetParam());
    ASSERT_EQ(Commands(connections[0]), std::vector<std::string>{"CONNECT"});
    const StompFrame& connect = connections[0].frames[0];
    // The headers are a flat list in which names and values take turns, so this compares their
    // order as well as their content.
    EXPECT_EQ(connect.headers, (std::vector<std::string>{"accept-version", "1.1,1.0", "heart-beat", "10000,10000",
                                                         "Bearer", Simulator::Token()}));
    EXPECT_TRUE(errors.empty());
}

TEST_P(StompClientTest, WrongOrMissingTokenGetsErrorAndTheErrorCallback) {
    for (const std::string token : {"not-the-token", ""}) {
        SCOPED_TRACE("token \"" + token + "\"");
        // Both rounds use the same path; without this the second would find the first one's
        // connection and count two.
        Simulator::Control("POST", "/reset", "{\"path\":\"" + path_ + "\"}");
        errors.clear();
        TestClient client(Url(), token);
        ASSERT_TRUE(Pump(client, [&] { return client.EnsureConnected() == NyrelStompClient::kConnectSent; }));
        // The wait has dt 0, so the retry time does not run and the idle state can be observed
        // before a new connect begins.
        ASSERT_TRUE(Pump(client, [&] { return client.GetState() == NyrelStompClient::kIdle; }));

        ASSERT_FALSE(client.texts.empty());
        StompFrame error;
        // The first message the client ever got is the ERROR, so no CONNECTED came before it.
        ASSERT_EQ(StompFrame::Parse(error, client.texts[0]), StompParse::kFrame);
        EXPECT_EQ(error.command, "ERROR");
        ASSERT_NE(error.FindHeader("message"), nullptr);
        EXPECT_EQ(*error.FindHeader("message"), "invalid token");
        EXPECT_FALSE(errors.empty()) << "the lost connection reaches the error callback";

        const std::vector<Connection> connections = Connections();
        ASSERT_EQ(connections.size(), 1u);
        ASSERT_FALSE(connections[0].frames.empty());
        std::vector<std::string> expected{"accept-version", "1.1,1.0", "heart-beat", "10000,10000"};
        // An empty token sends no Bearer header at all, instead of one with an empty value.
        if (!token.empty()) {
            expected.push_back("Bearer");
            expected.push_back(token);
        }
        EXPECT_EQ(connections[0].frames[0].headers, expected);
    }
}

TEST_P(StompClientTest, FailedUpgradeLeavesTheClientIdle) {
    TestClient client(Url("?_status=500"), Simulator::Token());
    EXPECT_EQ(client.EnsureConnected(), NyrelStompClient::kConnecting);
    // The simulator answers the upgrade with status 500, so no WebSocket opens and the state falls
    // back from connecting.
    ASSERT_TRUE(Pump(client, [&] { return client.GetState() == NyrelStompClient::kIdle; }));
    EXPECT_EQ(client.EnsureConnected(), NyrelStompClient::kConnecting) << "the next attempt starts again";
}

TEST_P(StompClientTest, MessageReachesTheHandlerWithHeadersAndBody) {
    TestClient client(Url(), Simulator::Token());
    ASSERT_TRUE(Connect(client));
    ASSERT_TRUE(Subscribe(client, "2330"));
    EXPECT_EQ(client.SubscriptionId("2330"), "sub-2330");
    EXPECT_TRUE(client.IsThrottled()) << "a SUBSCRIBE starts the throttle";

    // Holds a JSON string within JSON and a line break after it, to show that the body is handed
    // on byte for byte, neither parsed nor cut at the end of a line.
    const std::string body = "{\"content\":\"{\\\"price\\\":\\\"612.0\\\"}\"}\nsecond line";
    // After JSON decoding the note is a:b, a line break, then c\d. It holds the colon, line feed
    // and backslash, which STOMP 1.1 escapes in header values.
    ASSERT_EQ(Publish("2330", body, ",\"headers\":{\"note\":\"a:b\\nc\\\\d\"}"), 1);
    // The same kind of frame sent as three WebSocket fragments must arrive as one message.
    ASSERT_EQ(Publish("2330", "split", ",\"fragments\":3"), 1);
    ASSERT_TRUE(Pump(client, [&] { return client.received.size() == 2; }));

    // The destination holds a colon, escaped both ways on the wire.
    EXPECT_EQ(client.received[0].id, "sub-2330");
    EXPECT_EQ(client.received[0].destination, "/topic/quote:2330");
    EXPECT_EQ(client.received[0].body, body);
    EXPECT_EQ(client.received[1].body, "split");

    // HandleMessage passes on no headers besides the id and the destination, so the stored raw
    // texts are parsed once more. The loop steps over the CONNECTED frame until it meets the first
    // MESSAGE.
    StompFrameReader reader;
    for (const std::string& text : client.texts)
        reader.Append(text);
    StompFrame frame;
    bool found = false;
    while (!found && reader.Next(frame))
        found = frame.command == "MESSAGE";
    ASSERT_TRUE(found);
    ASSERT_NE(frame.FindHeader("note"), nullptr);
    EXPECT_EQ(*frame.FindHeader("note"), "a:b\nc\\d");
    ASSERT_NE(frame.FindHeader("content-type"), nullptr);
    EXPECT_EQ(*frame.FindHeader("content-type"), "application/json;charset=UTF-8");
}

TEST_P(StompClientTest, HeartbeatIsNegotiatedAndSentAsAnEndOfLine) {
    TestClient client(Url(), Simulator::Token());
    ASSERT_TRUE(Connect(client));  // both offer 10000,10000: a heart-beat every 10 s each way
    EXPECT_EQ(client.HeartbeatSendMs(), 10000);
    EXPECT_EQ(client.HeartbeatReceiveMs(), 10000);

    // Nine steps make 9 s, one short of the interval. The waits in between add nothing, as they
    // run with dt 0.
    for (int second = 1; second <= 9; ++second)
        client.Update(1.0f);
    client.Update(0);
    ASSERT_TRUE(WaitForConnections(client, [](const std::vector<Connection>& c) { return c.size() == 1; }));
    EXPECT_EQ(Connections()[0].heartBeats, 0) << "none before 10 s";
    // The tenth second completes the interval and sends the first heart-beat.
    client.Update(1.0f);
    ASSERT_TRUE(WaitForConnections(client, [](const std::vector<Connection>& c) { return c[0].heartBeats >= 1; }));
    // A single step as long as the whole interval gives one more heart-beat, which makes the exact
    // count of two below.
    client.Update(10.0f);
    ASSERT_TRUE(WaitForConnections(client, [](const std::vector<Connection>& c) { return c[0].heartBeats >= 2; }));
    const Connection connection = Connections()[0];
    EXPECT_EQ(connection.heartBeats, 2);
    EXPECT_EQ(connection.pings, 0) << "a broker ignores WebSocket pings, so none are sent";
    EXPECT_EQ(Commands(connection), std::vector<std::string>{"CONNECT"}) << "heart-beats are not frames";
    EXPECT_EQ(client.GetState(), NyrelStompClient::kConnected);
}

// Without negotiated heart-beats the simulator drops a connection silent for its idle limit (2 s here); with
// them it drops one silent for three intervals, so the interval is four seconds: a loaded machine's stalls (a
// two-core run of the whole suite starved this client for over six seconds) must not pass for silence. A client
// that keeps its heart-beat stays connected past such a span.
TEST_P(StompClientTest, SilentClientIsDroppedUnlessHeartbeatsWereNegotiated) {
    struct Case {
        int32_t clientSendMs;
        bool dropped;
    };
    for (const Case& c : {Case{4000, false}, Case{0, true}}) {
        SCOPED_TRACE("client offers to send every " + std::to_string(c.clientSendMs) + " ms");
        Simulator::Control("POST", "/reset", "{\"path\":\"" + path_ + "\"}");
        errors.clear();
        // Starts from the current host, so the task queue set in SetUp is kept while the
        // heart-beat offers change.
        StompClientHost host = NyrelStompClient::Host();
        host.heartBeatSendMs = c.clientSendMs;
        host.heartBeatReceiveMs = 0;
        NyrelStompClient::SetHost(host);
        // The server sends no heart-beats itself and asks for one every 4000 ms. With the client's
        // 4000 the result is 4000; with the client's 0 there is none, and the idle limit of 2 s
        // applies.
        TestClient client(Url("?_idleMs=2000&_heartBeat=0,4000"), Simulator::Token());
        ASSERT_TRUE(Connect(client));
        EXPECT_EQ(client.HeartbeatSendMs(), c.clientSendMs);

        // Frames run on the real clock for 14 s, seven times the idle limit and past three heart-beat intervals.
        uint64_t last = GetTickMs();
        const uint64_t end = last + 14000;
        bool lost = false;
        while (GetTickMs() < end && !lost) {
            const uint64_t now = GetTickMs();
            // The frame time is the measured one, because the simulator judges silence by real
            // time and the two clocks have to agree.
            client.Update(float(now - last) / 1000.0f);
            last = now;
            // Any state but connected ends the loop, so a quick reconnect cannot be taken for a
            // connection that lasted.
            lost = client.GetState() != NyrelStompClient::kConnected;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(lost, c.dropped);
        const std::vector<Connection> connections = Connections();
        ASSERT_FALSE(connections.empty());
        EXPECT_EQ(connections[0].idleClosed, c.dropped);
        if (!c.dropped) {
            // 14 s hold three full intervals of 4 s, at 4, 8 and 12 s.
            EXPECT_GE(connections[0].heartBeats, 3);
        }
    }
}

TEST_P(StompClientTest, SilentServerCountsAsLostAndTheClientReconnects) {
    TestClient client(Url("?_silent=1"), Simulator::Token());  // announces 10000,10000 but sends nothing
    ASSERT_TRUE(Connect(client));
    ASSERT_TRUE(Subscribe(client, "2330"));
    // 19 s stay below the limit of twice the negotiated 10 s, so the connection must still stand.
    for (int second = 1; second <= 19; ++second)
        client.Update(1.0f);
    EXPECT_EQ(client.GetState(), NyrelStompClient::kConnected) << "twice the interval is allowed";
    EXPECT_TRUE(errors.empty());
    client.Update(1.0f);
    // The clock is now at 21 s, past the limit of 20 s.
    client.Update(1.0f);
    EXPECT_NE(client.GetState(), NyrelStompClient::kConnected) << "dropped, and already reconnecting";
    // The loss is reported once, not again in the frame that follows.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, WsError::kRecvFailed);
    EXPECT_EQ(errors[0].message, "no heart-beat from the server");

    // A frame time of 0.1 s lets the retry time and the throttle run; with 0 the client would stay
    // idle.
    ASSERT_TRUE(Pump(
        client, [&] { return client.GetState() == NyrelStompClient::kConnected; }, 0.1f));
    ASSERT_TRUE(WaitForConnections(client, [](const std::vector<Connection>& c) {
        // The old connection is closed and the new one carries the subscription, although the test
        // did not ask for it again.
        return c.size() == 2 && !c[0].open && SubscribedIds(c[1]) == std::set<std::string>{"sub-2330"};
    }));
}

// Needs no simulator, as the two functions work on their arguments alone. For example, 4000
// against 25000 gives 25000, the pace both sides can keep, while a 0 on either side turns that
// direction off.
TEST(StompHeartbeatTest, NegotiationTakesTheLargerOfTwoOffersOrNone) {
    struct Case {
        int32_t client;
        int32_t server;
        int32_t negotiated;
    };
    const Case cases[] = {
        {10000, 10000, 10000}, {10000, 4000, 10000}, {4000, 25000, 25000},
        {0, 10000, 0},         {10000, 0, 0},        {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.client) + " and " + std::to_string(c.server));
        EXPECT_EQ(NyrelStompClient::NegotiatedSendMs(c.client, c.server), c.negotiated);
        EXPECT_EQ(NyrelStompClient::NegotiatedReceiveMs(c.client, c.server), c.negotiated);
    }
}

TEST_P(StompClientTest, UnsubscribeSendsTheIdAndDropsWhatWasInFlight) {
    TestClient client(Url(), Simulator::Token());
    ASSERT_TRUE(Connect(client));
    ASSERT_TRUE(Subscribe(client, "1101"));
    ASSERT_TRUE(Subscribe(client, "2603"));

    // Forgets the subscription at once on the client, while the UNSUBSCRIBE itself waits for the
    // next Update. The message published next falls into that gap.
    client.Unsubscribe("1101");
    EXPECT_FALSE(client.IsSubscribed("1101"));
    EXPECT_EQ(client.SubscriptionCount(), 1u);
    // Published while the UNSUBSCRIBE still waits in the send buffer: the simulator delivers it.
    ASSERT_EQ(Publish("1101", "in flight"), 1);
    // These frames send the UNSUBSCRIBE and also bring in the message still under way. Waiting for
    // the simulator's record matters too: published earlier, "after" could still find a
    // subscriber.
    ASSERT_TRUE(WaitForConnections(client, [](const std::vector<Connection>& c) {
        return !c.empty() && !c[0].frames.empty() && c[0].frames.back().command == "UNSUBSCRIBE";
    }));
    const StompFrame unsubscribe = Connections()[0].frames.back();
    ASSERT_NE(unsubscribe.FindHeader("id"), nullptr);
    EXPECT_EQ(*unsubscribe.FindHeader("id"), "sub-1101");

    EXPECT_EQ(Publish("1101", "after"), 0) << "the simulator forgot the subscription";
    ASSERT_EQ(Publish("2603", "still here"), 1);
    ASSERT_TRUE(Pump(client, [&] { return !client.received.empty(); }));
    // A size of one shows that "in flight" reached the client and was dropped, since it was
    // delivered before "still here" on the same connection.
    ASSERT_EQ(client.received.size(), 1u);
    EXPECT_EQ(client.received[0].id, "sub-2603");
    EXPECT_EQ(client.received[0].body, "still here");
}

TEST_P(StompClientTest, DroppedConnectionComesBackWithEverySubscription) {
    TestClient client(Url(), Simulator::Token());
    ASSERT_TRUE(Connect(client));
    for (const char* symbol : {"2330", "2317", "2454"})
        ASSERT_TRUE(Subscribe(client, symbol));
    // No frame follows before the drop, so the new connection must go by the client's own list and
    // not by what the old server knew.
    client.Unsubscribe("2317");

    Simulator::Control("POST", "/drop", "{\"mode\":\"reset\",\"path\":\"" + path_ + "\"}");
    // With dt 0 the retry time stands still, so the idle state lasts long enough to be checked.
    ASSERT_TRUE(Pump(client, [&] { return client.GetState() == NyrelStompClient::kIdle; }));
    EXPECT_FALSE(errors.empty());
    EXPECT_EQ(client.SubscriptionCount(), 2u) << "a lost connection keeps the subscriptions";

    // The frame time runs at 0.1 s a frame, so the retry (1 s after the loss) comes after ten frames.
    ASSERT_TRUE(Pump(
        client, [&] { return client.GetState() == NyrelStompClient::kConnected; }, 0.1f));
    const std::set<std::string> expected{"sub-2330", "sub-2454"};
    ASSERT_TRUE(WaitForConnections(client, [&](const std::vector<Connection>& c) {
        return c.size() == 2 && SubscribedIds(c[1]) == expected;
    }));
    const std::vector<Connection> connections = Connections();
    EXPECT_FALSE(connections[0].open);
    // The list is exact: CONNECT first, then one SUBSCRIBE for each symbol still held, with
    // nothing about 2317.
    EXPECT_EQ(Commands(connections[1]), (std::vector<std::string>{"CONNECT", "SUBSCRIBE", "SUBSCRIBE"}));

    ASSERT_EQ(Publish("2454", "back"), 1);
    ASSERT_TRUE(Pump(client, [&] { return !client.received.empty(); }));
    EXPECT_EQ(client.received[0].id, "sub-2454");
}

// A screen asks for all its rows in one frame: every SUBSCRIBE of that frame goes out with it, each its own
// frame, in the order asked; the throttle holds the next frames until it runs out. A reconnect subscribes them
// again in the same order.
TEST_P(StompClientTest, SubscriptionsAskedInOneFrameLeaveTogetherInTheirOrder) {
    TestClient client(Url(), Simulator::Token());
    ASSERT_TRUE(Connect(client));
    std::vector<std::string> asked;
    // 37 and 100 share no factor, so the sixty symbols differ: 1100, 1137, 1174, 1111 and so on. A
    // client that kept them sorted would send them in another order and fail the comparison.
    for (int i = 0; i < 60; ++i)
        asked.push_back(std::to_string(1100 + (i * 37) % 100));  // not in the order of their ids
    std::vector<StompFrame> expected;
    for (const std::string& symbol : asked) {
        std::string id;
        // No Update runs between these calls. The first one starts the throttle, yet the others of
        // the same frame must still be accepted.
        ASSERT_TRUE(client.Subscribe(symbol, id)) << symbol;
        EXPECT_EQ(id, "sub-" + symbol);
        StompFrame frame;
        frame.command = "SUBSCRIBE";
        frame.AddHeader("id", id);
        frame.AddHeader("destination", TestClient::Destination(symbol));
        expected.push_back(frame);
    }
    EXPECT_TRUE(client.IsThrottled());

    // The next frame is throttled: refused with the id untouched, taken once the throttle ran out.
    client.Update(0.02f);
    // A fresh string, so that an id written by a refused attempt would show.
    std::string id;
    EXPECT_FALSE(client.Subscribe("2330", id));
    EXPECT_TRUE(id.empty());
    // 0.06 s have now passed since the SUBSCRIBE frames were asked for, enough for the throttle to
    // run out.
    client.Update(0.04f);
    ASSERT_TRUE(client.Subscribe("2330", id));
    asked.push_back("2330");
    // Copies the last frame for its command and then replaces the headers.
    expected.push_back(expected.back());
    expected.back().headers = {"id", "sub-2330", "destination", TestClient::Destination("2330")};

    // Leaves out CONNECT alone, so an unexpected UNSUBSCRIBE or other frame stays in the list and
    // breaks the match.
    const auto subscribes = [](const Connection& connection) {
        std::vector<StompFrame> frames;
        for (const StompFrame& frame : connection.frames) {
            if (frame.command != "CONNECT")
                frames.push_back(frame);
        }
        return frames;
    };
    // Compares field by field, headers in their order, and asks for empty bodies in the first
    // list, which holds the frames the simulator saw.
    const auto same = [](const std::vector<StompFrame>& a, const std::vector<StompFrame>& b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].command != b[i].command || a[i].headers != b[i].headers || !a[i].body.empty())
                return false;
        }
        return true;
    };
    ASSERT_TRUE(WaitForConnections(client, [&](const std::vector<Connection>& c) {
        return c.size() == 1 && same(subscribes(c[0]), expected);
    })) << "seen: " << Connections()[0].frames.size() << " frames";
    // asked[59] is 1183, from 59 * 37 = 2183 and its last two digits. The last symbol of the batch
    // is as live as the first.
    ASSERT_EQ(Publish(asked[59], "last"), 1);

    Simulator::Control("POST", "/drop", "{\"mode\":\"reset\",\"path\":\"" + path_ + "\"}");
    ASSERT_TRUE(Pump(client, [&] { return client.GetState() == NyrelStompClient::kIdle; }));
    ASSERT_TRUE(Pump(
        client, [&] { return client.GetState() == NyrelStompClient::kConnected; }, 0.1f));
    ASSERT_TRUE(WaitForConnections(client, [&](const std::vector<Connection>& c) {
        // The second connection must show all 61 subscriptions in the order asked, the late 2330
        // at the end.
        return c.size() == 2 && same(subscribes(c[1]), expected);
    }));
}

TEST_P(StompClientTest, CloseSendsNothingForgetsSubscriptionsAndStaysClosed) {
    TestClient client(Url(), Simulator::Token());
    ASSERT_TRUE(Connect(client));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(Subscribe(client, std::to_string(1000 + i)));
    // Eleven frames: one CONNECT and ten SUBSCRIBE. Waiting for them first makes the unchanged
    // count after the close mean something.
    ASSERT_TRUE(WaitForConnections(
        client, [](const std::vector<Connection>& c) { return c.size() == 1 && c[0].frames.size() == 11; }));

    client.Close();
    EXPECT_EQ(client.GetState(), NyrelStompClient::kIdle);
    EXPECT_EQ(client.SubscriptionCount(), 0u);
    ASSERT_TRUE(WaitForConnections(client, [](const std::vector<Connection>& c) { return !c[0].open; }));
    // Fifty seconds of frame time, far more than the 1 s after which a lost connection would be
    // tried again.
    for (int frame = 0; frame < 50; ++frame)
        client.Update(1.0f);
    const std::vector<Connection> connections = Connections();
    ASSERT_EQ(connections.size(), 1u) << "a closed client does not come back by itself";
    EXPECT_EQ(connections[0].frames.size(), 11u) << "no UNSUBSCRIBE on close";
    EXPECT_EQ(client.GetState(), NyrelStompClient::kIdle);
}

TEST_P(StompClientTest, CloseWhileConnectingDiscardsTheLateSocket) {
    TestClient client(Url("?_delay=300"), Simulator::Token());
    // The held-back upgrade leaves 300 ms in which the close surely falls between the start of the
    // connect and its end.
    ASSERT_TRUE(StartSlowConnect(client));
    client.Close();
    EXPECT_EQ(client.GetState(), NyrelStompClient::kIdle);

    // The worker finishes the upgrade, finds the client gone and closes the connection.
    ASSERT_TRUE(WaitForConnections(
        client, [](const std::vector<Connection>& c) { return c.size() == 1 && !c[0].open; }));
    // The late result must not move the closed client to the open state, and the empty frame list
    // shows that no CONNECT was sent on that socket.
    EXPECT_EQ(client.GetState(), NyrelStompClient::kIdle);
    EXPECT_TRUE(Connections()[0].frames.empty());
}

TEST_P(StompClientTest, ReopenWhileConnectingRunsOneConnectOnly) {
    TestClient client(Url("?_delay=300"), Simulator::Token());
    ASSERT_TRUE(StartSlowConnect(client));
    client.Close();
    // The first connect is still waiting for its upgrade during these rounds. A reopen that queued
    // a connect of its own would put it on the idle second worker and leave an extra connection in
    // the record.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(client.EnsureConnected(), NyrelStompClient::kConnecting);
        client.Close();
    }
    EXPECT_EQ(client.EnsureConnected(), NyrelStompClient::kConnecting);
    // The final reopen is the one that counts: the client must end up connected although it was
    // closed four times on the way.
    ASSERT_TRUE(Connect(client));
    const std::vector<Connection> connections = Connections();
    ASSERT_EQ(connections.size(), 1u) << "the queue has two workers, yet one connect ran";
    EXPECT_TRUE(connections[0].open);
}

// ---- Without a connection ---------------------------------------------------------------------------------

struct Broadcast {
    int32_t id;
    uint64_t p1;
    uint64_t p2;
};
// Global because the broadcast hooks below capture nothing. A test that uses it clears it first.
std::vector<Broadcast> broadcasts;

TEST(StompClientOfflineTest, EnsureConnectedTellsTheScreensAndQueuesNothing) {
    AsyncTaskQueue queue;
    ASSERT_TRUE(queue.Start(1));
    StompClientHost host;
    host.taskQueue = &queue;
    // The online check comes before the connect is queued, so the address below is not contacted.
    host.isOnline = [] { return false; };
    host.broadcast = [](int32_t id, uint64_t p1, uint64_t p2) { broadcasts.push_back({id, p1, p2}); };
    NyrelStompClient::SetHost(host);
    broadcasts.clear();

    TestClient client("ws://localhost:1/never", "token");
    EXPECT_EQ(client.EnsureConnected(), NyrelStompClient::kIdle);
    EXPECT_EQ(client.GetState(), NyrelStompClient::kIdle);
    ASSERT_EQ(broadcasts.size(), 1u);
    EXPECT_EQ(broadcasts[0].id, kMsgNotice);
    EXPECT_NE(broadcasts[0].p1, 0u) << "the address of the offline text";
    EXPECT_EQ(broadcasts[0].p2, 0u);

    // Puts back an empty host before the local queue goes away, as the host holds its address.
    NyrelStompClient::SetHost(StompClientHost());
    queue.Stop();
}

// Every client tries again each frame while the network is away: the screens hear of it once per loss, not
// once per try, and again only after the network came back and went away once more.
TEST(StompClientOfflineTest, TheNoticeGoesOutOncePerLossOfTheNetwork) {
    // Static, so that the hook without captures can read it while the test changes it.
    static bool online = false;
    StompClientHost host;  // no task queue: online tries start no connect here
    host.isOnline = [] { return online; };
    host.broadcast = [](int32_t id, uint64_t p1, uint64_t p2) { broadcasts.push_back({id, p1, p2}); };
    NyrelStompClient::SetHost(host);
    broadcasts.clear();

    TestClient first("ws://localhost:1/never", "token");
    TestClient second("ws://localhost:1/never", "token");
    // Two hundred tries a phase, from two clients in turn. The record of a notice given therefore
    // has to be shared by the clients; kept per client it would give two.
    const auto tryMany = [&] {
        for (int frame = 0; frame < 100; ++frame) {
            EXPECT_EQ(first.EnsureConnected(), NyrelStompClient::kIdle);
            EXPECT_EQ(second.EnsureConnected(), NyrelStompClient::kIdle);
        }
    };
    struct Phase {
        bool online;
        size_t noticesAfter;
    };
    // Read as a story: the first loss gives one notice, and staying offline adds none. Coming back
    // online adds none either, but the next loss makes two, and the last one makes three.
    const Phase phases[] = {{false, 1}, {false, 1}, {true, 1}, {false, 2}, {true, 2}, {true, 2}, {false, 3}};
    for (size_t i = 0; i < std::size(phases); ++i) {
        online = phases[i].online;
        tryMany();
        EXPECT_EQ(broadcasts.size(), phases[i].noticesAfter) << "phase " << i;
    }
    for (const Broadcast& notice : broadcasts) {
        EXPECT_EQ(notice.id, kMsgNotice);
        EXPECT_EQ(notice.p1, broadcasts[0].p1) << "the one offline text";
    }

    // A new host (the next start-up) starts without a notice given.
    NyrelStompClient::SetHost(host);
    online = false;
    first.EnsureConnected();
    EXPECT_EQ(broadcasts.size(), 4u);
    NyrelStompClient::SetHost(StompClientHost());
}

TEST(StompClientOfflineTest, AnIdLiveForAnotherSymbolIsRefused) {
    TestClient client("ws://localhost:1/never", "token");
    // A subscription is recorded even with no connection, which lets the id rule be tested without
    // a server.
    EXPECT_TRUE(client.SendSubscribe("2330", "sub-7", "/a"));
    // sub-7 belongs to 2330, and messages are told apart by id, so a second symbol under it could
    // not be distinguished. The refused symbol must leave no entry behind.
    EXPECT_FALSE(client.SendSubscribe("2317", "sub-7", "/b"));
    EXPECT_TRUE(client.SendSubscribe("2330", "sub-7", "/a")) << "the same subscription again is fine";
    EXPECT_FALSE(client.IsSubscribed("2317"));

    // Removing 2330 releases its id as well, so 2317 can now take sub-7.
    client.Unsubscribe("2330");
    EXPECT_TRUE(client.SendSubscribe("2317", "sub-7", "/b")) << "free again once unsubscribed";
}

}  // namespace
