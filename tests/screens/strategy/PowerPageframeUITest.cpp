// The Power and Pool strategy frames. Headless: their pages from the text table (Pool's counts capped so
// neither set reads the other's texts), the side of a strategy code, the 60 s refresh that only runs on a
// trading day from 09:00 to 13:30, and the list's sell/buy batch reaching the selected stock's share. Against
// the service simulator: a page loads through its history and stocks chain, a failed step is asked again, a
// reply answering an earlier tab is dropped, an expired token is renewed by the data centre and the refused
// request asked again, a hidden frame leaves replies to the other screens, a request whose reply is held back
// is given up at its time-out, the morning reset or sign-out, and its late reply makes the page load again.
#include "screens/strategy/PowerPageframeUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "../ScreenHostFixture.h"
#include "app/platform/HTTPConnectionImp.h"
#include "app/platform/InternetStateImp.h"
#include "controls/VCButton.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/PresetDB.h"
#include "foundation/RefMutex.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/HTTPConnection.h"
#include "net/HTTPRequest.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "net/Subscription.h"
#include "screens/Screens.h"
#include "screens/stock/StockInfo.h"
#include "screens/lists/ViewStockUI.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace {

constexpr const char* kPowerStockTable =
    "id\ttype\tStockNo\tName\tClass\tClassifyCode\tClassification\tNumberOfShares\tIsListed\n"
    "1\t2\t2330\tTSMC\tTWSE\t2401\tFoundry\t100\t1\n"
    "2\t2\t2317\tHonHai\tTWSE\t2401\tFoundry\t100\t1\n"
    "3\t2\t1001\tFirst\tTWSE\t2401\tFoundry\t100\t1\n"
    "4\t2\t1002\tSecond\tTWSE\t2401\tFoundry\t100\t1\n"
    "5\t2\t1003\tThird\tTWSE\t2401\tFoundry\t100\t1\n";

std::time_t powerPinnedSeconds = 0;
std::time_t PowerPinnedClock() { return powerPinnedSeconds; }

// The clock the chains' time-out is read on, moved only by the tests.
uint64_t chainClockMs = 1000;
uint64_t ChainClock() { return chainClockMs; }

class FrameFixture : public screenhost::ScreenHostFixture {
protected:
    static void LoadTexts() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    FrameFixture() {
        for (const char* layout :
             {"powerpageframeui.xml", "viewstockui.xml", "analyserealtimechartui.xml", "messageboxui.xml"})
            WriteLayout(layout, testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/ui/") + layout)));
        RegisterScreens();
        WriteLayout("stock.txt", kPowerStockTable);
        StockPreset::Table().SetNameColumn(2);
        EXPECT_TRUE(StockPreset::LoadFile("stock.txt"));
    }
    ~FrameFixture() {
        SetMarketClock(nullptr);
        StockPreset::Table().Clear();
    }

    // Makes the frame of that class by its registered name, opens and shows it, and runs its first update.
    template <class Frame>
    Frame* Open() {
        auto* frame = new Frame();  // its manager deletes it once it closes
        if (!frame->Open(false))
            return nullptr;
        frame->SetVisible(true);
        manager->Update(0.0f);
        return frame;
    }
    static std::vector<std::string> Ids(const ViewPageframeUI& frame) {
        std::vector<std::string> ids;
        for (const auto& page : frame.GetPages())
            ids.push_back(page->id);
        return ids;
    }
    static std::vector<std::string> RowStocks(ViewPageframeUI& frame) {
        std::vector<std::string> out;
        if (ViewStockUI* panel = frame.GetStockPanel())
            for (const MyStockInfo* row : panel->GetRows())
                out.push_back(row->stockNo);
        std::sort(out.begin(), out.end());
        return out;
    }
    // A tap in the middle of the tab of that page.
    static void TapTab(PowerPageframeUI& frame, const std::string& id) {
        VisualComponent* strip = frame.GetGroupPanel();
        ASSERT_NE(strip, nullptr);
        for (const auto& page : frame.GetPages()) {
            if (page->id != id)
                continue;
            VCEventArgs at;
            at.x = page->x + page->width / 2 - frame.GetTabScrollBar()->position;
            at.y = strip->height / 2;
            frame.OnGroupTabsTouchDown(strip, at);
            frame.OnGroupTabsTouchUp(strip, at);
            return;
        }
        FAIL() << "no tab " << id;
    }
};

// ---------------------------------------------------------------------------------------------------------
// Headless, on a data centre whose requests are queued, never transferred

// Keeps every request it is handed, so a test counts what was asked and answers it as its reader would.
class ChainConnection : public HTTPConnection {
public:
    bool Send(HTTPRequest* request) override {
        if (request)
            sent.push_back(request);
        return HTTPConnection::Send(request);
    }
    int Count(const std::string& part) const {
        int n = 0;
        for (const HTTPRequest* request : sent)
            n += request->url.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    // Answers, with success, every request sent since the last call: the history and the stocks of the chain.
    void AnswerNew() {
        while (answered < sent.size()) {
            HTTPRequest* request = sent[answered++];
            const bool history = request->url.find("/history/strategy/") != std::string::npos;
            GameCenter::PostReply(request,
                                  history ? GameCenter::kMsgMarrowinStrategyHistory
                                          : GameCenter::kMsgMarrowinStrategyStocks,
                                  0);
        }
    }
    std::vector<HTTPRequest*> sent;  // queued until the connection goes
    size_t answered = 0;
};

class PowerPageframeUITest : public ::testing::Test, public FrameFixture {
protected:
    static void SetUpTestSuite() { LoadTexts(); }
    PowerPageframeUITest() { center.marrowinToken = "mt"; }
    // One frame of the screens and of the data centre's kept sets, each chain request answered at once.
    void Frame(float dt) {
        manager->Update(dt);
        center.UpdateKeptSets(dt);
        connection.AnswerNew();
    }

    ChainConnection connection;
    GameCenter center{&connection};
};

TEST_F(PowerPageframeUITest, OnlyTheWholeShortAndLongCodesHaveASide) {
    const struct {
        const char* id;
        int32_t side;
    } cases[] = {{"S101", 1}, {"S201", 1}, {"P101", 0}, {"P201", 0}, {"S1010", -1},
                 {"P10", -1}, {"s101", -1}, {"M301", -1}, {"", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(PowerPageframeUI::SideOfStrategy(c.id), c.side) << '"' << c.id << '"';
}

TEST_F(PowerPageframeUITest, PowerBuildsEachSetFromItsRunOfTexts) {
    PowerPageframeUI* frame = Open<PowerPageframeUI>();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Ids(*frame), (std::vector<std::string>{"P101", "P201", "M301"}));
    std::vector<bool> refresh;
    for (const auto& page : frame->GetPages())
        refresh.push_back(page->refresh);
    EXPECT_EQ(refresh, (std::vector<bool>{true, true, false}));
    ASSERT_NE(frame->GetCurrentPage(), nullptr);
    EXPECT_EQ(frame->GetCurrentPage()->id, "P101");
    EXPECT_FALSE(frame->GetInfoButton()->visible);
    EXPECT_TRUE(frame->GetHistoryButton()->visible);

    frame->OnFuncButton(frame->GetFuncButton(1), VCEventArgs{});
    EXPECT_EQ(Ids(*frame), (std::vector<std::string>{"S101", "S201", "M302"}));
}

TEST_F(PowerPageframeUITest, PoolCountsAreLeadingDigitsCappedSoNeitherSetReadsTheOthersTexts) {
    const struct {
        const char* text;
        int32_t count;
    } counts[] = {{"0", 0}, {"x", 0}, {"", 0}, {"-1", 0}, {"4", 4}, {"3x", 3},
                  {"13", 13}, {"20", 13}, {"99999999999999999999", 13}};
    for (const auto& c : counts)
        EXPECT_EQ(PoolPageframeUI::PageCount(c.text), c.count) << '"' << c.text << '"';

    struct Case {
        const char* text700;
        size_t pages;
    };
    for (const Case& c : {Case{"4", 4}, Case{"20", 13}, Case{"0", 0}, Case{"x", 0}}) {
        SCOPED_TRACE(c.text700);
        screenhost::ScopedText count(700, c.text700);
        ASSERT_TRUE(count.Found());
        PoolPageframeUI* frame = Open<PoolPageframeUI>();
        ASSERT_NE(frame, nullptr);
        EXPECT_STREQ(frame->GetClassName(), "PoolPageframeUI");
        ASSERT_EQ(frame->GetPages().size(), c.pages);
        for (const auto& page : frame->GetPages())
            EXPECT_LT(page->flagsTextNumber, PoolPageframeUI::kCountTexts[1]) << page->id;
        if (c.pages == 0) {
            EXPECT_EQ(frame->GetCurrentPage(), nullptr);
            EXPECT_TRUE(frame->GetSelectedStockNo().empty());
        } else {
            EXPECT_EQ(frame->GetPages().front()->id, "A101");
        }
        frame->Close();
        manager->Update(0.0f);
    }

    // The second set reads its own count and run.
    PoolPageframeUI* frame = Open<PoolPageframeUI>();
    ASSERT_NE(frame, nullptr);
    frame->OnFuncButton(frame->GetFuncButton(1), VCEventArgs{});
    EXPECT_EQ(Ids(*frame), (std::vector<std::string>{"B201", "B202", "B203"}));
}

TEST_F(PowerPageframeUITest, APageWithTheRefreshFlagRepeatsEvery60SecondsOnlyInTradingHoursOfATradingDay) {
    struct Case {
        const char* what;
        bool tradingDay;
        int32_t hour;
        int32_t minute;
        int asks;  // the page's history requests in the first 120 s, each answered at once
    };
    const Case cases[] = {
        {"before the session", true, 8, 59, 1},
        {"the session's first minute", true, 9, 0, 3},
        {"mid-session", true, 11, 15, 3},
        {"the session's last minute", true, 13, 30, 3},
        {"after the session", true, 13, 31, 1},
        {"not a trading day", false, 10, 0, 1},
    };
    const char* const history = "/history/strategy/P101";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 2026-11-30 is a Monday; whether it trades is the data centre's flag.
        powerPinnedSeconds = static_cast<std::time_t>(MarketEpochSeconds(2026, 11, 30, c.hour, c.minute, 0));
        SetMarketClock(PowerPinnedClock);
        center.isTradingDay = c.tradingDay;
        const int before = connection.Count(history);
        PowerPageframeUI* frame = Open<PowerPageframeUI>();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(frame->GetCurrentPage() && frame->GetCurrentPage()->refresh);
        EXPECT_EQ(frame->GetCurrentPage()->requestState, "1");
        // Asked 0.1 s after the page opened, whatever the clock.
        Frame(0.05f);
        EXPECT_EQ(connection.Count(history), before);
        Frame(0.06f);
        EXPECT_EQ(connection.Count(history), before + 1);
        EXPECT_EQ(connection.Count("/logic/strategy/P101"), before + 1);  // the chain's second step
        for (int second = 0; second < 120; ++second)
            Frame(1.0f);
        EXPECT_EQ(connection.Count(history), before + c.asks);
        frame->Close();
        manager->Update(0.0f);
    }

    // A page without the flag is asked for once, at the first frame after it opens.
    powerPinnedSeconds = static_cast<std::time_t>(MarketEpochSeconds(2026, 11, 30, 10, 0, 0));
    center.isTradingDay = true;
    PowerPageframeUI* frame = Open<PowerPageframeUI>();
    ASSERT_NE(frame, nullptr);
    TapTab(*frame, "M301");
    ASSERT_EQ(frame->GetCurrentPage()->id, "M301");
    EXPECT_EQ(connection.Count("/history/strategy/M301"), 0);
    Frame(0.01f);
    EXPECT_EQ(connection.Count("/history/strategy/M301"), 1);
    for (int second = 0; second < 120; ++second)
        Frame(1.0f);
    EXPECT_EQ(connection.Count("/history/strategy/M301"), 1);
    EXPECT_FALSE(PowerPageframeUI::IsChainInFlight());
}

TEST_F(PowerPageframeUITest, AHiddenFrameHandlesNoMessage) {
    PowerPageframeUI* frame = Open<PowerPageframeUI>();
    ASSERT_NE(frame, nullptr);
    frame->SetVisible(false);
    for (int32_t id : std::initializer_list<int32_t>{GameCenter::kMsgMarrowinToken, GameCenter::kMsgMarrowinStrategyHistory,
                       GameCenter::kMsgMarrowinStrategyStocks}) {
        bool handled = false;
        frame->OnMessage(UIMessage{id, 0, 0, nullptr, nullptr}, &handled);
        EXPECT_FALSE(handled) << id;
    }
}

// The page's sell/buy figures come with the list's batch: its reply shows in the rows and in the share bar of
// the selected stock the list holds, which asks nothing of its own.
TEST_F(PowerPageframeUITest, TheListsSellBuyBatchReachesTheSelectedStocksShare) {
    center.dataToken = "data-token";
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    registry.Clear();
    {
        RefMutexLock lock(registry.Mutex());
        registry.GetOrCreate("2330")->match = "590,1,0,0,20261130103000,589,590";
    }
    PowerPageframeUI* frame = Open<PowerPageframeUI>();
    ASSERT_NE(frame, nullptr);
    manager->Update(0.0f);  // the page's feed reset has reached the list
    ViewStockUI* panel = frame->GetStockPanel();
    ASSERT_NE(panel, nullptr);
    panel->SetStockList({"2330", "2317"});
    frame->ShowStock("2330");
    const SelectedStock& selected = frame->GetSelectedStock();
    ASSERT_TRUE(selected.IsInList());
    EXPECT_FLOAT_EQ(selected.GetSellShare(), 50.0f);
    for (MyStockInfo* row : panel->GetRows()) {
        row->quoteSubscriptionId = "sub-" + row->stockNo;
        row->exchange = "TWSE";
        row->listSellBuyCountdown = 0.05f;
    }
    auto batches = [&] {
        std::vector<HTTPRequest*> out;
        for (HTTPRequest* request : connection.sent)
            if (request->url.find("api/stock/sellBuy") != std::string::npos)
                out.push_back(request);
        return out;
    };
    for (int32_t i = 0; i < 40 && batches().empty(); ++i) {
        manager->Update(0.05f);
        center.UpdateKeptSets(0.05f);
    }
    ASSERT_EQ(batches().size(), 1u);

    for (const auto& [stockNo, sell, buy] : {std::tuple{"2330", 132, 868}, std::tuple{"2317", 500, 500}}) {
        auto record = MakeRef<GameCenter::StockSellBuy>();
        record->symbol = stockNo;
        record->sell = sell;
        record->buy = buy;
        center.sellBuyList.Add(record);
    }
    GameCenter::PostReply(batches().front(), GameCenter::kMsgSellBuyList, 0);
    EXPECT_NEAR(selected.GetSellShare(), 13.2f, 0.01f);
    const MyStockInfo* row = panel->FindSelectedRow();
    ASSERT_NE(row, nullptr);
    EXPECT_NEAR(row->sellShare, 13.2f, 0.01f);
    registry.Clear();
}

// ---------------------------------------------------------------------------------------------------------
// Against the simulator

// One request of the scope as the simulator logged it.
struct Logged {
    std::string path;  // after "MarrowinApi/api/logic/"
    std::string query;
    int status = 0;
    bool operator==(const Logged&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Logged& logged) {
    return out << logged.path << logged.query << " " << logged.status;
}

// A screen beside the frame that notes every message offered to it.
class MessageBystander : public CustomUI {
public:
    const char* GetClassName() const override { return "MessageBystander"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<MessageBystander>(); }
    std::string GetLayoutName() const override { return "bystander.xml"; }
    void OnMessage(const UIMessage& message, bool* handled) override {
        ids.push_back(message.id);
        CustomUI::OnMessage(message, handled);
    }
    std::vector<int32_t> ids;
};

class PowerPageframeUISimulatorTest : public ::testing::Test, public FrameFixture {
protected:
    static void SetUpTestSuite() { LoadTexts(); }
    void SetUp() override {
        ASSERT_TRUE(testsupport::Simulator::Available()) << "the suite needs the simulator fixture";
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scope = std::string("/power-") + info->name() + "/";
        connection.SetCaFile(testsupport::Simulator::CaFile());
        std::string origin = ConfigMarrowinApiUrl();
        origin.resize(origin.find('/', std::strlen("https://")) + 1);
        connection.SetHostRewrite(
            origin, "https://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("https")) + scope);
        testsupport::Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        // Replies are read as the shell reads them: a failed transfer counts as such only while online.
        InternetState::Install(InternetStateImp::Instance());
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        center.serverRole = 0;
        // The simulator picks each strategy's stocks from the terminal's own stock table.
        WriteLayout("stock.txt", testsupport::ReadFileBytes(testsupport::SourcePath("media/stock.txt")));
        StockPreset::Table().Clear();
        StockPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(StockPreset::LoadFile("stock.txt"));
        PowerPageframeUI::SetChainClock(&ChainClock);
    }
    void TearDown() override {
        PowerPageframeUI::SetChainClock(nullptr);
        InternetStateImp::Instance()->ForceStatus(-1);
        InternetState::Install(nullptr);
    }

    bool RunUntil(const std::function<bool()>& done, float dt = 0.05f) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            connection.Poll();
            manager->Update(dt);
            if (done())
                return true;
            center.UpdateKeptSets(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    void ObtainToken() {
        ASSERT_TRUE(center.RequestMarrowinToken("test"));
        ASSERT_TRUE(RunUntil([&] { return !center.marrowinToken.empty(); }));
    }
    // The frame's chain and the rows' marks have all been answered.
    bool Loaded(PowerPageframeUI& frame) {
        return !PowerPageframeUI::IsChainInFlight() && !frame.IsLoadWaiting() && !RowStocks(frame).empty() &&
               connection.TransferCount() == 0;
    }
    void AddRule(const std::string& fields) {
        const std::string reply = testsupport::Simulator::Control("POST", "/service/rule",
                                                                  R"({"path":")" + scope + "\"," + fields + "}");
        ASSERT_NE(reply.find("\"rule\""), std::string::npos) << reply;
    }
    // The chain's requests of the scope in the order they arrived (the token and the rows' marks left out).
    std::vector<Logged> ChainLog() {
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
        std::vector<Logged> out;
        const std::string prefix = scope + "MarrowinApi/api/logic/";
        for (DataNode* request = root.FindChild("requests"); request; request = root.FindNextSibling()) {
            DataNode* path = request->FindChild("path");
            if (!path || path->value.compare(0, prefix.size(), prefix) != 0 ||
                path->value.find("highLow") != std::string::npos)
                continue;
            Logged logged;
            logged.path = path->value.substr(prefix.size());
            if (DataNode* query = request->FindChild("query"))
                logged.query = query->value;
            if (DataNode* status = request->FindChild("status"))
                logged.status = std::atoi(status->value.c_str());
            out.push_back(logged);
        }
        return out;
    }
    // The stocks of the signals the page received, in number order.
    std::vector<std::string> HistoryStocks() {
        std::set<std::string> stocks;
        for (size_t i = 0; RefPtr<GameCenter::StrategyHistory> record = center.strategyHistoryList2.At(i); ++i)
            stocks.insert(record->symbol);
        return {stocks.begin(), stocks.end()};
    }
    std::vector<std::string> HistoryIds() {
        std::set<std::string> ids;
        for (size_t i = 0; RefPtr<GameCenter::StrategyHistory> record = center.strategyHistoryList2.At(i); ++i)
            ids.insert(record->id);
        return {ids.begin(), ids.end()};
    }
    // The page shows the rows of its own strategy's signals and nothing more of the family is awaited (a held
    // transfer may still be out).
    bool Shows(PowerPageframeUI& frame, const std::string& id) {
        return !PowerPageframeUI::IsChainInFlight() && !frame.IsLoadWaiting() && frame.GetCurrentPageId() == id &&
               HistoryIds() == std::vector<std::string>{id} && !RowStocks(frame).empty() &&
               RowStocks(frame) == HistoryStocks();
    }
    int CountLogged(const Logged& wanted) {
        const std::vector<Logged> log = ChainLog();
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const Logged& logged) {
            return logged.path == wanted.path && logged.query == wanted.query;
        }));
    }

    std::string scope;
    HTTPConnectionImp connection;
    GameCenter center{&connection};
};

TEST_F(PowerPageframeUISimulatorTest, ShowAsksForATokenThenLoadsTheFirstPageThroughItsHistoryAndStocks) {
    PowerPageframeUI* frame = Open<PowerPageframeUI>();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Loaded(*frame); }));
    EXPECT_EQ(ChainLog(), (std::vector<Logged>{{"history/strategy/P101", "?days=1", 200},
                                                {"strategy/P101", "", 200}}));
    EXPECT_EQ(HistoryIds(), std::vector<std::string>{"P101"});
    // The page has the refresh flag: its rows are the stocks of today's signals of the strategy.
    std::vector<std::string> rows = RowStocks(*frame);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, HistoryStocks());
}

// The chain's second step fails: the page's stocks are asked again after the retry delay, not its history.
TEST_F(PowerPageframeUISimulatorTest, AFailedStepIsAskedAgainAfterItsRetryDelay) {
    ObtainToken();
    AddRule(R"("route":"logic/strategy/P101","status":500,"times":1)");
    PowerPageframeUI* frame = Open<PowerPageframeUI>();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Loaded(*frame); })) << ::testing::PrintToString(ChainLog());
    EXPECT_EQ(ChainLog(), (std::vector<Logged>{{"history/strategy/P101", "?days=1", 200},
                                                {"strategy/P101", "", 500},
                                                {"strategy/P101", "", 200}}));
    EXPECT_EQ(RowStocks(*frame), HistoryStocks());
}

TEST_F(PowerPageframeUISimulatorTest, AReplyForAnEarlierTabIsDroppedSoRowsNeverMixStrategies) {
    ObtainToken();
    AddRule(R"("route":"history/strategy/P101","delayMs":1500,"times":1)");
    PowerPageframeUI* frame = Open<PowerPageframeUI>();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(RunUntil([&] { return PowerPageframeUI::IsChainInFlight(); }));
    TapTab(*frame, "P201");
    ASSERT_EQ(frame->GetCurrentPageId(), "P201");
    // The new tab's load waits for the earlier answer, then runs alone.
    ASSERT_TRUE(RunUntil([&] { return frame->IsLoadWaiting(); }));
    ASSERT_TRUE(RunUntil([&] { return Loaded(*frame); }));
    EXPECT_EQ(ChainLog(), (std::vector<Logged>{{"history/strategy/P101", "?days=1", 200},
                                                {"history/strategy/P201", "?days=1", 200},
                                                {"strategy/P201", "", 200}}));
    EXPECT_EQ(HistoryIds(), std::vector<std::string>{"P201"});
}

TEST_F(PowerPageframeUISimulatorTest, ATokenExpiredInMidChainIsRenewedAndThePageReloads) {
    ObtainToken();
    PowerPageframeUI* frame = Open<PowerPageframeUI>();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Loaded(*frame); }));
    const std::string oldToken = center.marrowinToken;
    testsupport::Simulator::Control("POST", "/service/expire", R"({"path":")" + scope + R"(","family":"MarrowinApi"})");

    // Five days of history: the chain's first request meets the expired token.
    VCButton* history = frame->GetHistoryButton();
    history->OnMouseDown(0, 1, 1);
    history->OnMouseUp(0, 1, 1, false);
    history->OnClick();
    ASSERT_TRUE(frame->GetHistoryButton()->down);
    ASSERT_TRUE(RunUntil([&] { return !center.marrowinToken.empty() && center.marrowinToken != oldToken; }))
        << ::testing::PrintToString(ChainLog());
    ASSERT_TRUE(RunUntil([&] { return Loaded(*frame) && ChainLog().size() >= 5; }));
    EXPECT_EQ(ChainLog(), (std::vector<Logged>{{"history/strategy/P101", "?days=1", 200},
                                                {"strategy/P101", "", 200},
                                                {"history/strategy/P101", "?days=5", 401},
                                                {"history/strategy/P101", "?days=5", 200},
                                                {"strategy/P101", "", 200}}));
    EXPECT_EQ(frame->GetCurrentPageId(), "P101");
    EXPECT_EQ(HistoryIds(), std::vector<std::string>{"P101"});
}

TEST_F(PowerPageframeUISimulatorTest, AHiddenFrameLeavesItsLateReplyToTheOtherScreens) {
    WriteLayout("bystander.xml", "<?xml version='1.0'?>\n<VCProject><Objects><Object><Name>BgPanel</Name><Type>2</Type>"
                                 "<Property><Left>0</Left><Top>0</Top><Width>100</Width><Height>100</Height>"
                                 "<Visible>true</Visible></Property></Object></Objects></VCProject>\n");
    auto* bystander = new MessageBystander();
    ASSERT_TRUE(bystander->Open(false));
    ObtainToken();
    AddRule(R"("route":"history/strategy/P101","delayMs":800,"times":1)");
    PowerPageframeUI* frame = Open<PowerPageframeUI>();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(RunUntil([&] { return PowerPageframeUI::IsChainInFlight(); }));
    frame->SetVisible(false);

    auto seen = [&] {
        return std::count(bystander->ids.begin(), bystander->ids.end(), GameCenter::kMsgMarrowinStrategyHistory);
    };
    ASSERT_TRUE(RunUntil([&] { return seen() > 0; }));
    EXPECT_FALSE(PowerPageframeUI::IsChainInFlight());  // the next load does not wait for it
    ASSERT_TRUE(RunUntil([&] { return connection.TransferCount() == 0; }));
    EXPECT_EQ(ChainLog(), (std::vector<Logged>{{"history/strategy/P101", "?days=1", 200}}));
    EXPECT_TRUE(RowStocks(*frame).empty());
}

TEST_F(PowerPageframeUISimulatorTest, AnUnansweredRequestIsGivenUpAtItsTimeOutTheMorningResetOrSignOut) {
    struct Case {
        const char* what;
        std::function<void()> giveUp;
    };
    const Case cases[] = {
        {"time-out",
         [&] {
             chainClockMs += PowerPageframeUI::kChainTimeoutMs - 1;
             manager->Update(0.0f);
             EXPECT_TRUE(PowerPageframeUI::IsChainInFlight()) << "a millisecond before its time-out";
             chainClockMs += 1;
         }},
        {"morning reset", [&] { BroadcastMessage(kMsgDayReset, 0, 0, -1, nullptr); }},
        {"sign-out", [&] { center.Logout(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (center.marrowinToken.empty())
            ObtainToken();
        // The first page's history is held back far beyond the test.
        AddRule(R"("route":"history/strategy/P101","delayMs":300000,"times":1)");
        PowerPageframeUI* frame = Open<PowerPageframeUI>();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(RunUntil([&] { return PowerPageframeUI::IsChainInFlight(); }));
        const int before = CountLogged({"history/strategy/P201", "?days=1", 0});
        // Another tab's load waits for the held answer ...
        TapTab(*frame, "P201");
        ASSERT_TRUE(RunUntil([&] { return frame->IsLoadWaiting(); }));

        // ... until the request is given up.
        c.giveUp();
        manager->Update(0.0f);
        EXPECT_FALSE(frame->IsLoadWaiting());
        if (center.marrowinToken.empty()) {
            // Signed in again: the sign-out released every kept set, so the page is loaded anew.
            ObtainToken();
            frame->ReloadPages();
        }
        ASSERT_TRUE(RunUntil([&] { return Shows(*frame, "P201"); })) << ::testing::PrintToString(ChainLog());
        EXPECT_EQ(CountLogged({"history/strategy/P201", "?days=1", 0}), before + 1);
        frame->Close();
        manager->Update(0.0f);
    }
}

TEST_F(PowerPageframeUISimulatorTest, ALateReplyOfARequestGivenUpMakesThePageLoadAgain) {
    ObtainToken();
    AddRule(R"("route":"history/strategy/P101","delayMs":4000,"times":1)");
    PowerPageframeUI* frame = Open<PowerPageframeUI>();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(RunUntil([&] { return PowerPageframeUI::IsChainInFlight(); }));
    ASSERT_EQ(connection.TransferCount(), 1u);  // still held back
    chainClockMs += PowerPageframeUI::kChainTimeoutMs;
    manager->Update(0.0f);
    ASSERT_FALSE(PowerPageframeUI::IsChainInFlight());

    // The next tab loads at once; the given-up reply, whenever it lands, is not taken for its answer, and the
    // lists it refilled are loaded again.
    TapTab(*frame, "P201");
    ASSERT_TRUE(RunUntil([&] { return Loaded(*frame) && CountLogged({"history/strategy/P201", "?days=1", 0}) == 2; }))
        << ::testing::PrintToString(ChainLog());
    EXPECT_EQ(CountLogged({"strategy/P101", "", 0}), 0);
    EXPECT_EQ(frame->GetCurrentPageId(), "P201");
    EXPECT_EQ(HistoryIds(), std::vector<std::string>{"P201"});
    EXPECT_EQ(RowStocks(*frame), HistoryStocks());
    const std::vector<Logged> log = ChainLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2].path, "history/strategy/P201");
    EXPECT_EQ(log.back().path, "strategy/P201");
}

}  // namespace
