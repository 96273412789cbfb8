// The live feeds through the running application core, in process under OSMesa against the simulator: the
// test member signs in, the feeds connect through the URL and token sources the start-up installed, live
// quotes reach the stock registry and the index records as the simulator's log says it sent them, an
// untrusted feed certificate delivers nothing, and the shut-down with feeds connected and a connect running
// leaves no thread or connection behind.
#include "app/shell/AppCore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "AppScreens.h"
#include "app/platform/HTTPConnectionImp.h"
#include "app/platform/InternetStateImp.h"
#include "app/screens/LoginUI.h"
#include "app/screens/mainframe/MainFrameUI.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/IFileSystem.h"
#include "graphics/OffscreenGL.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "net/NyrelExponentStompClient.h"
#include "net/NyrelStockStompClient.h"
#include "net/WsClient.h"
#include "screens/lists/ViewPageframeUI.h"
#include "support/TestSupport.h"
#include "ui/UIManager.h"

namespace {

using testsupport::Simulator;

constexpr int32_t kWindowWidth = 1280;
constexpr int32_t kWindowHeight = 720;
constexpr const char* kQuoteTopic = "/topic/quote.2330";
constexpr const char* kTaiexTopic = "/topic/taiex";
constexpr const char* kSectorTopic = "/topic/securitiesIndex.0050";

// The broker's report of this test's connections, read by Python's own JSON reader so that the expected
// values do not pass through the terminal's parsers: each connection, the upgrades still held back, and per
// destination the MESSAGE frames sent and the members of the last one's "content".
constexpr const char* kReportScript = R"PY(
import json, sys
report = json.load(open(sys.argv[1], encoding='utf-8'))
print('held', report['held'], sep='\t')
last = {}
for client in report['clients']:
    connect = next((f for f in client['frames'] if f['command'] == 'CONNECT'), None)
    bearer = connect['headers'].get('Bearer', '') if connect else ''
    print('connection', client['path'], int(client['secure']), int(client['open']), int(client['connected']),
          bearer, sep='\t')
    for message in client['messages']:
        last[message['destination']] = message
        print('sent', message['destination'], sep='\t')
for destination, message in last.items():
    content = json.loads(message['body'])['content']
    print('last', destination, '(content)', content, sep='\t')
    for key, value in json.loads(content).items():
        print('last', destination, key, value if isinstance(value, str) else json.dumps(value), sep='\t')
)PY";

struct FeedConnection {
    std::string path;
    bool secure = false;
    bool open = false;
    bool connected = false;
    std::string bearer;
};

struct BrokerView {
    bool read = false;
    int held = -1;
    std::vector<FeedConnection> connections;
    std::map<std::string, int> sent;                                 // destination -> MESSAGE frames
    std::map<std::string, std::map<std::string, std::string>> last;  // destination -> content members

    int OpenCount() const {
        int open = 0;
        for (const FeedConnection& connection : connections)
            open += connection.open ? 1 : 0;
        return open;
    }
};

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        parts.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return parts;
        start = tab + 1;
    }
}

// Threads of this process now (the core's task worker and timer among them while it runs).
int ThreadCount() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Threads:", 0) == 0)
            return std::atoi(line.c_str() + 8);
    }
    return -1;
}

class AppCoreFeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Simulator::Available()) << "the suite needs the simulator fixture";
        ASSERT_TRUE(gl.IsValid());
        scope =
            std::string("/appfeed-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        Simulator::Control("POST", "/reset", R"({"path":")" + scope + R"("})");
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        iosFileSystem::Instance().Setup((docs.Path() + "/").c_str(), testsupport::SourcePath("media").c_str(),
                                        true);
        ASSERT_TRUE(testsupport::WriteFileBytes(docs.Path() + "/report.py", kReportScript));
        // The feeds trust what the services trust: the simulator's test CA.
        WsClient::WebSocket::SetCaFile(Simulator::CaFile());
    }
    void TearDown() override {
        AppShutdown();
        WsClient::WebSocket::SetCaFile("");
        Simulator::Control("POST", "/feeds", R"({"path":")" + scope + R"("})");
        Simulator::Control("POST", "/hold", R"({"ms":0,"path":")" + scope + R"("})");
        InternetStateImp::Instance()->ForceStatus(-1);
        ResetFileSystem();
    }

    // The start-up with the services, and so the feeds, sent to this test's scope of the simulator; the test
    // member signs in by typing and the main frame opens at login state 3.
    void SignInToMainFrame() {
        ASSERT_NO_FATAL_FAILURE(StartCoreAgainstSimulator(kWindowWidth, kWindowHeight, docs.Path(), scope));
        ASSERT_TRUE(RunUntil([] { return FindScreen<LoginUI>() && FindScreen<LoginUI>()->IsVisible(); }))
            << "no login screen";
        AppTextInput("0912345678");
        AppKeyDown(9);
        AppTextInput("Sim-pass-2468");
        AppKeyDown(13);
        ASSERT_TRUE(RunUntil([] {
            MainFrameUI* frame = FindScreen<MainFrameUI>();
            return frame && frame->IsVisible() && AppGetGameCenter()->loginState == 3;
        })) << "state "
            << AppGetGameCenter()->loginState;
        ASSERT_FALSE(AppGetGameCenter()->dataToken.empty());
        // The home panel then starts the product's services, which switch to the watch-list page and close
        // every feed of the page left: the feeds a test opens come after that.
        ASSERT_TRUE(RunUntil([] {
            return FindScreen<ViewPageframeUI>() && FindScreen<ViewPageframeUI>()->IsVisible();
        })) << "no watch-list page";
        // Its rows would subscribe through the same feed clients (and restart a refused connect before a
        // test could see it end); hidden, the page and its list leave the feeds to the test.
        FindScreen<ViewPageframeUI>()->SetVisible(false);
    }

    // Frames as everywhere else, with more time: the feeds connect and stream before the condition holds.
    static bool RunUntil(const std::function<bool()>& done, int seconds = 60) { return ::RunUntil(done, seconds); }
    // The same without frames, for after the shut-down.
    static bool WaitFor(const std::function<bool()>& done, int seconds = 30) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Snapshots and `rate` live updates a second for the feed topics this test's connections subscribe.
    void Feeds(bool on, int rate) const {
        Simulator::Control("POST", "/feeds",
                           R"({"path":")" + scope + R"(","snapshots":)" + (on ? "true" : "false") +
                               R"(,"rate":)" + std::to_string(on ? rate : 0) + "}");
    }

    BrokerView ReadBroker() const {
        BrokerView view;
        const std::string reportFile = docs.Path() + "/clients.json";
        if (!testsupport::WriteFileBytes(reportFile, Simulator::Control("GET", "/clients?path=" + scope)))
            return view;
        FILE* pipe = popen(("python3 " + docs.Path() + "/report.py " + reportFile + " 2>&1").c_str(), "r");
        if (!pipe)
            return view;
        std::string output;
        char buffer[4096];
        while (size_t count = fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, count);
        const bool ok = pclose(pipe) == 0;
        size_t start = 0;
        while (start < output.size()) {
            size_t end = output.find('\n', start);
            if (end == std::string::npos)
                end = output.size();
            const std::vector<std::string> parts = SplitTabs(output.substr(start, end - start));
            start = end + 1;
            if (parts[0] == "held" && parts.size() == 2)
                view.held = std::atoi(parts[1].c_str());
            else if (parts[0] == "connection" && parts.size() == 6)
                view.connections.push_back(
                    {parts[1], parts[2] == "1", parts[3] == "1", parts[4] == "1", parts[5]});
            else if (parts[0] == "sent" && parts.size() == 2)
                ++view.sent[parts[1]];
            else if (parts[0] == "last" && parts.size() == 4)
                view.last[parts[1]][parts[2]] = parts[3];
        }
        view.read = ok && view.held >= 0;
        EXPECT_TRUE(view.read) << output;
        return view;
    }

    OffscreenGL gl{kWindowWidth, kWindowHeight};
    testsupport::ScopedTempDir docs;
    std::string scope;
};

// What a screen does every frame while its subscription id is empty.
struct Subscriptions {
    std::string quote, taiex, sector;

    void Ask() {
        if (quote.empty())
            LumeriStockStomp::SubscribeSymbol("2330", quote);
        if (taiex.empty())
            NyrelExponentStompClient::SubscribeIndex(kTaiexTopic, taiex);
        if (sector.empty())
            NyrelExponentStompClient::SubscribeIndex(kSectorTopic, sector);
    }
};

TEST_F(AppCoreFeedTest, LiveQuotesReachTheRegistryAndTheIndexRecordsAsTheSimulatorSentThem) {
    const int threadsBefore = ThreadCount();
    SignInToMainFrame();
    if (HasFatalFailure())
        return;
    Feeds(true, 10);

    // The screens' subscribe is what starts each client's connect, through the start-up's URL source.
    Subscriptions subscriptions;
    const auto haveData = [] {
        RefPtr<LumeriStock> quote = LumeriStockRegistry::Instance().Find("2330");
        RefPtr<SubscribedExponent> taiex = NyrelExponentStompClient::FindExponent(kTaiexTopic);
        RefPtr<SubscribedExponent> sector = NyrelExponentStompClient::FindExponent(kSectorTopic);
        return quote && !quote->match.empty() && taiex && !taiex->contentText.empty() && sector &&
               !sector->data.empty();
    };
    ASSERT_TRUE(RunUntil([&] {
        subscriptions.Ask();
        return haveData();
    })) << "ids '"
        << subscriptions.quote << "' '" << subscriptions.taiex << "' '" << subscriptions.sector << "'";
    EXPECT_EQ(subscriptions.quote, "sub-2330");
    EXPECT_EQ(subscriptions.taiex, "sub-2");
    EXPECT_EQ(subscriptions.sector, "sub-50");

    // Live updates go on arriving while the frames run.
    BrokerView view;
    auto polled = std::chrono::steady_clock::time_point();
    ASSERT_TRUE(RunUntil([&] {
        if (std::chrono::steady_clock::now() - polled < std::chrono::milliseconds(250))
            return false;
        polled = std::chrono::steady_clock::now();
        view = ReadBroker();
        return view.sent[kQuoteTopic] >= 5 && view.sent[kTaiexTopic] >= 5 && view.sent[kSectorTopic] >= 5;
    })) << view.sent[kQuoteTopic]
        << " " << view.sent[kTaiexTopic] << " " << view.sent[kSectorTopic];

    // Every client (the stock pool's first, the index client and the futures pool's first, the last two
    // opened by the main frame's index strip) reached the scope's feed over wss with the data token the data
    // centre obtained at sign-in.
    ASSERT_EQ(view.connections.size(), 3u);
    int32_t futuresConnections = 0;
    for (const FeedConnection& connection : view.connections) {
        const bool futures = connection.path == scope + "nyrel2-taifex/portfolio/websocket";
        futuresConnections += futures ? 1 : 0;
        if (!futures)
            EXPECT_EQ(connection.path, scope + "nyrel2-realtime/portfolio/websocket");
        EXPECT_TRUE(connection.secure);
        EXPECT_TRUE(connection.open);
        EXPECT_TRUE(connection.connected);
        EXPECT_EQ(connection.bearer, AppGetGameCenter()->dataToken);
    }
    EXPECT_EQ(futuresConnections, 1);

    // The stream stops; the records end where the simulator's last messages left them.
    Feeds(false, 0);
    view = ReadBroker();
    std::map<std::string, std::string>& quote = view.last[kQuoteTopic];
    std::map<std::string, std::string>& taiex = view.last[kTaiexTopic];
    std::map<std::string, std::string>& sector = view.last[kSectorTopic];
    ASSERT_FALSE(quote["match"].empty());
    ASSERT_FALSE(quote["seq"].empty());
    const std::string wantMatch = quote["match"] + "," + quote["seq"];
    ASSERT_TRUE(RunUntil([&] {
        RefPtr<LumeriStock> stock = LumeriStockRegistry::Instance().Find("2330");
        RefPtr<SubscribedExponent> taiexRecord = NyrelExponentStompClient::FindExponent(kTaiexTopic);
        RefPtr<SubscribedExponent> sectorRecord = NyrelExponentStompClient::FindExponent(kSectorTopic);
        return stock && stock->match == wantMatch && taiexRecord &&
               taiexRecord->contentText == taiex["(content)"] && sectorRecord &&
               sectorRecord->data == sector["data"];
    })) << "want "
        << wantMatch;
    RefPtr<LumeriStock> stock = LumeriStockRegistry::Instance().Find("2330");
    EXPECT_EQ(stock->key, "sub-2330");
    EXPECT_EQ(stock->bullBearRefPx, quote["bullBearRefPx"]);
    EXPECT_EQ(stock->dayHighLow, quote["dayHighLow"]);
    EXPECT_EQ(stock->exchange, quote["exchange"]);
    EXPECT_EQ(std::to_string(stock->tradingSession), quote["tradingSession"]);
    RefPtr<SubscribedExponent> sectorRecord = NyrelExponentStompClient::FindExponent(kSectorTopic);
    EXPECT_EQ(sectorRecord->key, "sub-50");
    EXPECT_EQ(sectorRecord->open, sector["open"]);
    EXPECT_EQ(sectorRecord->high, sector["high"]);
    EXPECT_EQ(sectorRecord->low, sector["low"]);
    EXPECT_EQ(sectorRecord->previousClose, sector["previousClose"]);
    EXPECT_EQ(NyrelExponentStompClient::FindExponent(kTaiexTopic)->key, "sub-2");

    // One more client starts connecting while the simulator holds its upgrade back, so the shut-down meets the
    // feeds connected and a connect running on the task worker.
    Simulator::Control("POST", "/hold", R"({"ms":6000,"path":")" + scope + R"("})");
    std::string fivePriceId;
    EXPECT_FALSE(NyrelStockStompClient::SubscribeSymbol("2330", fivePriceId));
    EXPECT_EQ(NyrelStockStompClient::PoolClient(0)->GetState(), NyrelStompClient::kConnecting);
    ASSERT_TRUE(RunUntil([&] {
        if (std::chrono::steady_clock::now() - polled < std::chrono::milliseconds(100))
            return false;
        polled = std::chrono::steady_clock::now();
        view = ReadBroker();
        return view.held == 1;
    })) << "the upgrade never reached the simulator";
    EXPECT_EQ(view.OpenCount(), 3);

    AppShutdown();
    // The shut-down waited for the running connect (its upgrade was answered) and ended the worker and the
    // timer thread with everything else it started.
    view = ReadBroker();
    EXPECT_EQ(view.held, 0);
    EXPECT_EQ(ThreadCount(), threadsBefore);
    // No socket outlives the core: the held connect's, published after its client closed, went too.
    EXPECT_TRUE(WaitFor([&] {
        view = ReadBroker();
        return view.connections.size() == 4 && view.OpenCount() == 0;
    })) << view.connections.size()
        << " connections, " << view.OpenCount() << " open";
}

// A feed server whose certificate the terminal does not trust delivers nothing: the TLS handshake fails and
// no WebSocket reaches the broker, however often the screen asks. Trusting the simulator's CA then lets the
// very same subscription through, so the certificate was the only obstacle.
TEST_F(AppCoreFeedTest, AFeedWhoseCertificateIsNotTrustedDeliversNothing) {
    const std::string otherCa = docs.Path() + "/other-ca.pem";
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=Another-Test-CA -keyout '" +
        docs.Path() + "/other-ca-key.pem' -out '" + otherCa + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    WsClient::WebSocket::SetCaFile(otherCa);
    SignInToMainFrame();
    if (HasFatalFailure())
        return;
    Feeds(true, 10);

    std::string id;
    int failedConnects = 0;
    bool connecting = false;
    ASSERT_TRUE(RunUntil([&] {
        // The frame's update collects a finished connect; a refused one leaves the client idle.
        const int32_t state = LumeriStockStomp::PoolClient(0)->GetState();
        if (connecting && state == NyrelStompClient::kIdle)
            ++failedConnects;
        LumeriStockStomp::SubscribeSymbol("2330", id);
        connecting = LumeriStockStomp::PoolClient(0)->GetState() == NyrelStompClient::kConnecting;
        return failedConnects >= 3;
    })) << failedConnects
        << " failed connects";
    EXPECT_TRUE(id.empty());
    RefPtr<LumeriStock> stock = LumeriStockRegistry::Instance().Find("2330");
    EXPECT_TRUE(!stock || stock->match.empty());
    BrokerView view = ReadBroker();
    EXPECT_TRUE(view.connections.empty()) << view.connections.size() << " connections reached the broker";
    EXPECT_TRUE(view.sent.empty());

    WsClient::WebSocket::SetCaFile(Simulator::CaFile());
    ASSERT_TRUE(RunUntil([&] {
        LumeriStockStomp::SubscribeSymbol("2330", id);
        RefPtr<LumeriStock> quote = LumeriStockRegistry::Instance().Find("2330");
        return quote && !quote->match.empty();
    }));
    EXPECT_EQ(id, "sub-2330");
}

}  // namespace
