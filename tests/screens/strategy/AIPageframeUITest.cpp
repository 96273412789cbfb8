// The robot-pick page: its strategy cells and sides, ticking and confirming, the split of the two bull/bear
// lists; against the simulator each side's request chain and its rows, the robot topics, the refresh window,
// an expired token and a failed step, and a hidden page leaving its replies alone.
#include "screens/strategy/AIPageframeUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../ScreenHostFixture.h"
#include "app/platform/HTTPConnectionImp.h"
#include "app/platform/InternetStateImp.h"
#include "controls/VCButton.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StockPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/FeedTestSupport.h"
#include "net/FinancialDrexoStomp.h"
#include "net/InternetState.h"
#include "screens/Screens.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/StockInfo.h"
#include "ui/ScreenKit.h"

namespace {

std::time_t gRobotNow = 0;
std::time_t RobotClock() {
    return gRobotNow;
}
// A weekday (2026-11-30, a Monday) at the UTC+8 time.
std::time_t RobotMarketTime(int hour, int minute) {
    return 1795996800 - 8 * 3600 + hour * 3600 + minute * 60;
}

// The page writing down the boxes it would show instead of showing them.
class RecordingAIFrame : public AIPageframeUI {
public:
    std::unique_ptr<UI> CreateMessageBox(const std::string& text, const std::string& title, int32_t,
                                         uintptr_t, bool) override {
        shown.push_back(title + ": " + text);
        return nullptr;
    }
    // The boxes asked for so far: made here, or shown and queued in a box the page has.
    std::vector<std::string> Boxes() {
        std::vector<std::string> out = shown;
        if (UI* box = GetBindings().messageBox; box && box->IsVisible())
            out.push_back(box->ShownMessageBox().title + ": " + box->ShownMessageBox().text);
        for (const UIMessageBoxRequest& request : GetPendingMessageBoxes())
            out.push_back(request.title + ": " + request.text);
        return out;
    }
    std::vector<std::string> shown;
};

// The strategies that picked each row's stock, by stock number, in the order the rows got them.
using RobotPicks = std::map<std::string, std::vector<int32_t>>;
RobotPicks PicksOf(AIPageframeUI& frame) {
    RobotPicks picks;
    if (ViewStockUI* panel = frame.GetStockPanel()) {
        for (const MyStockInfo* row : panel->GetRows())
            picks[row->stockNo] = row->columnTextIds;
    }
    return picks;
}

// The stocks the simulator's rankings and bull/bear types name.
const screenhost::StockRows kRobotStocks = {
    {"2330", "TSMC", 1},         {"2317", "HonHai", 1}, {"2454", "MediaTek", 1}, {"0050", "Taiwan50", 1},
    {"00632R", "Bear50", 1},     {"3711", "ASE", 1},    {"2308", "Delta", 1},    {"2881", "Fubon", 1},
    {"6488", "GlobalWafers", 2}, {"3008", "Largan", 1},
};

// The page's own layout and the program's text table, with a screen manager for the page.
class AIPageframeUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }
    void SetUp() override {
        WriteMediaLayouts(
            {"aipageframeui.xml", "viewstockui.xml", "analyserealtimechartui.xml", "messageboxui.xml"});
        RegisterScreens();
        ASSERT_TRUE(screenhost::LoadStockTable(layouts, kRobotStocks));
    }
    void TearDown() override { StockPreset::Table().Clear(); }

    RecordingAIFrame* OpenFrame() {
        auto* frame = new RecordingAIFrame();  // its manager deletes it once it closes
        if (!frame->Open(false))
            return nullptr;
        frame->SetVisible(true);
        manager->Update(0.0f);
        return frame;
    }
    static void Press(AIPageframeUI& frame, int32_t side) {
        frame.OnFuncButton(kit::Find(&frame, "FuncButton" + std::to_string(side)), VCEventArgs());
    }
    // Presses the strategy's cell and releases over the cell of `releaseId`.
    static void Tap(AIPageframeUI& frame, int32_t id, int32_t releaseId = 0) {
        const int32_t side = frame.GetSide();
        const PickGrid& grid = frame.GetGrid();
        const int32_t down = grid.FindCell(side, id);
        const int32_t up = grid.FindCell(side, releaseId != 0 ? releaseId : id);
        ASSERT_NE(down, PickGrid::kNoCell);
        ASSERT_NE(up, PickGrid::kNoCell);
        auto middle = [&grid](int32_t index) {
            const PickCell& cell = grid.Cells()[static_cast<size_t>(index)];
            VCEventArgs args;
            args.x = cell.x + cell.width / 2;
            args.y = cell.y + cell.height / 2 - grid.GetScrollPosition();
            return args;
        };
        VisualComponent* panel = grid.GetControls().panel;
        frame.OnCellsTouchDown(panel, middle(down));
        frame.OnCellsTouchUp(panel, middle(up));
    }
    static void Ok(AIPageframeUI& frame) { frame.OnOkButton(frame.GetOkButton(), VCEventArgs()); }

    GameCenter center{nullptr};
};

TEST_F(AIPageframeUITest, EachSideShowsItsStrategiesAllTickedInTwoColumns) {
    RecordingAIFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    const struct {
        int32_t side;
        int32_t first;
        size_t count;
    } cases[] = {{1, 2521, 11}, {0, 2501, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        Press(*frame, c.side);
        EXPECT_EQ(frame->GetSide(), c.side);
        EXPECT_TRUE(kit::Find<VCButton>(frame, "FuncButton" + std::to_string(c.side))->down);
        EXPECT_FALSE(kit::Find<VCButton>(frame, "FuncButton" + std::to_string(1 - c.side))->down);
        EXPECT_FALSE(frame->GetOkButton()->visible);
        const std::vector<PickCell>& cells = frame->GetGrid().Cells();
        ASSERT_EQ(cells.size(), c.count);
        for (size_t i = 0; i < cells.size(); ++i) {
            std::string caption;
            EXPECT_EQ(cells[i].id, c.first + static_cast<int32_t>(i));
            EXPECT_EQ(cells[i].caption, GetText(caption, cells[i].id));
            EXPECT_FALSE(cells[i].caption.empty());
            EXPECT_TRUE(cells[i].ticked);
            EXPECT_EQ(cells[i].x, i % 2 == 0 ? 0 : frame->GetGrid().GetPitch());
        }
        EXPECT_EQ(frame->GetStrategySet(c.side).size(), c.count);
        // The side's chain is kept from the switch on.
        EXPECT_NE(frame->GetChainSet(0), KeepId::kNone);
    }
    // Only the two side buttons switch.
    frame->OnFuncButton(frame->GetOkButton(), VCEventArgs());
    EXPECT_EQ(frame->GetSide(), 0);
    frame->Close();
}

TEST_F(AIPageframeUITest, ThePageButtonsRunLeftwardsFromTheFirstAtThePanelsRightEdge) {
    RecordingAIFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    const VisualComponent* panel = kit::Find(frame, "BgBasePanel");
    ASSERT_NE(panel, nullptr);
    frame->ArrangeControls(1);
    const VCButton* previous = nullptr;
    for (int32_t i = 0; i < 4; ++i) {
        const VCButton* button = frame->GetPageButton(i);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->visible);
        EXPECT_EQ(button->left + button->width, previous ? previous->left : panel->left + panel->width) << i;
        previous = button;
    }
    EXPECT_LT(frame->GetPlusButton()->left + frame->GetPlusButton()->width, previous->left);
    frame->Close();
}

TEST_F(AIPageframeUITest, TheTwoBullBearListsSplitIntoThreeStrategiesKeepingRepeats) {
    center.cowbearType206List = {"2330", "2317", "2330", "6488"};
    center.cowbearType202List = {"2330", "2454"};
    RecordingAIFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    const struct {
        int32_t id;
        std::deque<std::string> symbols;
    } cases[] = {
        {AIPageframeUI::kType206Only, {"2317", "6488"}},
        {AIPageframeUI::kType202Only, {"2454"}},
        {AIPageframeUI::kBothTypes, {"2330", "2330"}},
        {2599, {}},  // beyond the table
    };
    for (const auto& c : cases)
        EXPECT_EQ(frame->StrategySymbols(c.id), c.symbols) << c.id;
    Press(*frame, 1);
    frame->RebuildRows(1);
    EXPECT_EQ(PicksOf(*frame),
              (RobotPicks{{"2330", {2525, 2525}}, {"2317", {2523}}, {"6488", {2523}}, {"2454", {2524}}}));
    frame->Close();
}

// The rows follow the side the moment it is chosen, from the lists held for it, without waiting for its chain.
TEST_F(AIPageframeUITest, ChoosingASideShowsThatSidesStocksAtOnce) {
    center.velquorSectorMoneyFlowLong = {"2330", "2317"};
    RecordingAIFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    frame->RebuildRows(0);
    ASSERT_EQ(PicksOf(*frame), (RobotPicks{{"2330", {2501}}, {"2317", {2501}}}));
    // Nothing held for the short side yet: no long row stays under it.
    Press(*frame, 1);
    EXPECT_TRUE(PicksOf(*frame).empty());
    center.velquorWeakStocks = {"2454"};
    Press(*frame, 0);
    EXPECT_EQ(PicksOf(*frame), (RobotPicks{{"2330", {2501}}, {"2317", {2501}}}));
    Press(*frame, 1);
    EXPECT_EQ(PicksOf(*frame), (RobotPicks{{"2454", {2526}}}));
    frame->Close();
}

TEST_F(AIPageframeUITest, TicksTakeEffectOnOkAndUntickingEveryStrategyEmptiesTheList) {
    center.velquorSectorMoneyFlowLong = {"2330", "2317"};
    center.velquorTaiexLong = {"2317", "2454"};
    RecordingAIFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    frame->RebuildRows(0);
    EXPECT_EQ(PicksOf(*frame), (RobotPicks{{"2330", {2501}}, {"2317", {2501, 2502}}, {"2454", {2502}}}));

    // Pressing one cell and releasing over another changes nothing.
    Tap(*frame, 2501, 2502);
    EXPECT_TRUE(frame->GetGrid().Cells()[0].ticked);
    EXPECT_FALSE(frame->GetOkButton()->visible);

    Tap(*frame, 2501);
    EXPECT_FALSE(frame->GetGrid().Cells()[0].ticked);
    EXPECT_TRUE(frame->GetOkButton()->visible);
    EXPECT_EQ(frame->GetStrategySet(0).count(2501), 1u);  // not before OkButton
    Ok(*frame);
    EXPECT_FALSE(frame->GetOkButton()->visible);
    EXPECT_EQ(frame->GetStrategySet(0).count(2501), 0u);
    EXPECT_EQ(PicksOf(*frame), (RobotPicks{{"2317", {2502}}, {"2454", {2502}}}));

    // The short side keeps its own set; the long one is as left when the member comes back.
    Press(*frame, 1);
    EXPECT_EQ(frame->GetStrategySet(1).size(), 11u);
    Press(*frame, 0);
    EXPECT_FALSE(frame->GetGrid().Cells()[0].ticked);

    for (int32_t id = 2502; id <= 2509; ++id)
        Tap(*frame, id);
    Ok(*frame);
    EXPECT_TRUE(frame->GetStrategySet(0).empty());
    EXPECT_TRUE(PicksOf(*frame).empty());
    frame->Close();
}

// ---------------------------------------------------------------------------------------------------------
// Against the simulator: the data service's rankings and the alert feed's robot topics

class AIPageframeUISimulatorTest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::Simulator::Available()) << "the suite needs the simulator fixture";
        env = std::make_unique<feedtest::FeedEnvironment>(feedtest::TestPath("robot"));
        ASSERT_TRUE(env->Ready());
        // The topics say nothing until the test publishes.
        env->Configure(false, 0);
        // The environment reads the text table from the media folder; the layouts come from the test's own.
        useLayouts = std::make_unique<testsupport::ScopedFileSystem>(&files);
        StompClientHost stompHost = NyrelStompClient::Host();
        stompHost.broadcast = [](int32_t id, uint64_t p1, uint64_t p2) {
            BroadcastMessage(id, p1, p2, -1, nullptr);
        };
        NyrelStompClient::SetHost(stompHost);
        FinancialDrexoStomp::CreatePool();
        WriteMediaLayouts(
            {"aipageframeui.xml", "viewstockui.xml", "analyserealtimechartui.xml", "messageboxui.xml"});
        RegisterScreens();
        ASSERT_TRUE(screenhost::LoadStockTable(layouts, kRobotStocks));

        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scope = std::string("/robot-") + info->name() + "/";
        connection.SetCaFile(testsupport::Simulator::CaFile());
        std::string origin = ConfigNyrelDataApiUrl();
        origin.resize(origin.find('/', std::strlen("https://")) + 1);
        connection.SetHostRewrite(
            origin, "https://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("https")) + scope);
        testsupport::Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        InternetState::Install(InternetStateImp::Instance());
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        // A signed-in member whose tick renews an expired data token and asks for little else.
        center.loginState = 3;
        center.tokenAgeTimer = 1.0e9f;
        center.tradingDayTimer = 1.0e9f;
        center.stockTableTimer = 1.0e9f;
        ASSERT_TRUE(center.RequestDataToken(false, "test"));
        ASSERT_TRUE(RunUntil([&] { return !center.dataTokenPending && !center.dataToken.empty(); }));
    }
    void TearDown() override {
        SetMarketClock(nullptr);
        FinancialDrexoStomp::CloseAll();
        FinancialDrexoStomp::ClearData();
        FinancialDrexoStomp::DestroyPool();
        InternetStateImp::Instance()->ForceStatus(-1);
        InternetState::Install(nullptr);
        StockPreset::Table().Clear();
        useLayouts.reset();
        env.reset();
    }

    RecordingAIFrame* OpenFrame() {
        auto* frame = new RecordingAIFrame();  // its manager deletes it once it closes
        if (!frame->Open(false))
            return nullptr;
        frame->SetVisible(true);
        manager->Update(0.0f);
        return frame;
    }
    // Frames of the feed, the transfers, the screens and the data centre until `done` holds.
    // The feed runs on the real time that passed, so its heart-beat watch sees the server's beats as they
    // come.
    bool RunUntil(const std::function<bool()>& done, float dt = 0.05f) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        auto last = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < deadline) {
            const auto now = std::chrono::steady_clock::now();
            FinancialDrexoStomp::UpdateAll(std::chrono::duration<float>(now - last).count());
            last = now;
            connection.Poll();
            manager->Update(dt);
            if (done())
                return true;
            center.Update(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Runs until the chain has asked `steps` rankings in all and nothing is in flight.
    bool RunChain(size_t steps) {
        return RunUntil([&] { return Rankings().size() >= steps && connection.TransferCount() == 0; });
    }
    // The ranking and bull/bear type paths this scope asked, oldest first.
    std::vector<std::string> Rankings() {
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
        std::vector<std::string> out;
        for (DataNode& request : root.children) {
            DataNode* path = request.name == "requests" ? request.FindChild("path") : nullptr;
            if (!path)
                continue;
            const std::string text = JsonUnescape(path->value);
            for (const char* kind : {"velquor/", "cowbear/type/"}) {
                const size_t at = text.find(kind);
                if (at != std::string::npos)
                    out.push_back(text.substr(at + std::strlen(kind)));
            }
        }
        return out;
    }
    static void Press(AIPageframeUI& frame, int32_t side) {
        frame.OnFuncButton(kit::Find(&frame, "FuncButton" + std::to_string(side)), VCEventArgs());
    }
    // Sends the body to the topic's subscriber once the feed's SUBSCRIBE has reached the simulator.
    bool Publish(const char* topic, const std::string& body) {
        const std::string request = std::string(R"({"destination":")") + topic + R"(","path":")" +
                                    env->Path() + R"(","body":")" + JsonEscape(body) + R"("})";
        return RunUntil([&] {
            return testsupport::Simulator::Control("POST", "/publish", request) == R"({"delivered":1})";
        });
    }
    void AddRule(const std::string& fields) {
        const std::string reply = testsupport::Simulator::Control(
            "POST", "/service/rule", R"({"path":")" + scope + "\"," + fields + "}");
        ASSERT_NE(reply.find("\"rule\""), std::string::npos) << reply;
    }

    std::unique_ptr<feedtest::FeedEnvironment> env;
    std::unique_ptr<testsupport::ScopedFileSystem> useLayouts;
    std::string scope;
    HTTPConnectionImp connection;
    GameCenter center{&connection};
};

TEST_F(AIPageframeUISimulatorTest, EachSidesChainAsksItsListsInTurnAndItsRowsCarryThePickingStrategies) {
    gRobotNow = RobotMarketTime(14, 0);  // after the window: each chain runs once
    SetMarketClock(&RobotClock);
    RecordingAIFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    const std::vector<std::string> longChain = {
        "sectorMoneyFlowLong",         "taiexLong",        "techLong", "strongStocks",
        "tpexRankingFilterVolumeLong", "volumeKeltnerLong"};
    ASSERT_TRUE(RunChain(longChain.size()));
    EXPECT_EQ(Rankings(), longChain);
    // The simulator's rankings name three stocks each, from their own places in its list of ten.
    RobotPicks picks = PicksOf(*frame);
    EXPECT_EQ(picks.size(), 10u);
    EXPECT_EQ(picks["2330"], (std::vector<int32_t>{2501, 2506}));
    EXPECT_EQ(picks["00632R"], (std::vector<int32_t>{2502, 2504}));
    EXPECT_EQ(picks["2881"], (std::vector<int32_t>{2503, 2505}));

    Press(*frame, 1);
    const std::vector<std::string> shortChain = {
        "sectorMoneyFlowShort",         "taiexShort",        "206", "202", "weakStocks",
        "tpexRankingFilterVolumeShort", "volumeKeltnerShort"};
    ASSERT_TRUE(RunChain(longChain.size() + shortChain.size()));
    const std::vector<std::string> asked = Rankings();
    EXPECT_EQ(
        std::vector<std::string>(asked.begin() + static_cast<std::ptrdiff_t>(longChain.size()), asked.end()),
        shortChain);
    // Type 206 lists 2330 and 00632R, type 202 2317 and 00632R.
    picks = PicksOf(*frame);
    EXPECT_EQ(picks["2330"], (std::vector<int32_t>{2523, 2527, 2528}));
    EXPECT_EQ(picks["2317"], (std::vector<int32_t>{2521, 2524, 2528}));
    EXPECT_EQ(picks["00632R"], (std::vector<int32_t>{2525, 2526}));
    EXPECT_TRUE(frame->Boxes().empty());
    frame->Close();
}

TEST_F(AIPageframeUISimulatorTest, ARobotTopicsStocksJoinTheRowsAtTheNextRebuild) {
    gRobotNow = RobotMarketTime(14, 0);
    SetMarketClock(&RobotClock);
    RecordingAIFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(RunChain(6));
    ASSERT_TRUE(RunUntil([&] { return !frame->GetTopic(0).id.empty(); }));
    const struct {
        const char* body;
        std::deque<std::string> symbols;
    } cases[] = {
        {R"({"stocks":[{"stockNo":"2330","price":"1010"},{"name":"no number"},{"stockNo":"9999"}]})",
         {"2330", "9999"}},
        {R"({"data":[{"stockNo":"2317"}]})", {}},
        {R"({"stocks":[{"stockNo":"3008"})", {}},  // cut short
        {R"({"stocks":[{"stockNo":"3008"}]})", {"3008"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        ASSERT_TRUE(Publish("/topic/rebot.1", c.body));
        ASSERT_TRUE(RunUntil([&] { return FinancialDrexoStomp::GetLastBody("/topic/rebot.1") == c.body; }));
        manager->Update(0.0f);
        EXPECT_EQ(frame->GetTopic(0).symbols, c.symbols);
    }
    // The rows take the topic's stocks only when rebuilt: a stock both 2501 and 2507 picked is one row with
    // both.
    ASSERT_TRUE(Publish("/topic/rebot.1", R"({"stocks":[{"stockNo":"2330"}]})"));
    ASSERT_TRUE(RunUntil([&] { return frame->GetTopic(0).symbols == std::deque<std::string>{"2330"}; }));
    EXPECT_EQ(PicksOf(*frame)["2330"], (std::vector<int32_t>{2501, 2506}));
    frame->OnOkButton(frame->GetOkButton(), VCEventArgs());
    EXPECT_EQ(PicksOf(*frame)["2330"], (std::vector<int32_t>{2501, 2506, 2507}));
    frame->Close();
}

TEST_F(AIPageframeUISimulatorTest, TheChainRunsAgainEachMinuteOnlyOnATradingDayFromNineTo1335) {
    const struct {
        bool tradingDay;
        int hour;
        int minute;
        size_t runs;  // of the first request, a minute after the first run
    } cases[] = {
        {true, 10, 0, 2}, {true, 13, 35, 2}, {true, 13, 36, 1}, {true, 8, 59, 1}, {false, 10, 0, 1},
    };
    SetMarketClock(&RobotClock);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tradingDay << " " << c.hour << ":" << c.minute);
        center.isTradingDay = c.tradingDay;
        gRobotNow = RobotMarketTime(c.hour, c.minute);
        const size_t start = Rankings().size();
        RecordingAIFrame* frame = OpenFrame();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(RunChain(start + 6));
        center.Update(AIPageframeUI::kRefreshPeriod + 1.0f);
        ASSERT_TRUE(RunUntil([&] { return connection.TransferCount() == 0; }));
        const std::vector<std::string> asked = Rankings();
        EXPECT_EQ(static_cast<size_t>(std::count(asked.begin() + static_cast<std::ptrdiff_t>(start),
                                                 asked.end(), "sectorMoneyFlowLong")),
                  c.runs);
        frame->Close();
        manager->Update(0.0f);
    }
}

TEST_F(AIPageframeUISimulatorTest, AnExpiredTokenIsRenewedQuietlyAndAFailedStepIsShown) {
    gRobotNow = RobotMarketTime(14, 0);
    SetMarketClock(&RobotClock);
    const std::string token = center.dataToken;
    testsupport::Simulator::Control("POST", "/service/expire",
                                    R"({"path":")" + scope + R"(","family":"nyrel2-api"})");
    RecordingAIFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    // The first ranking meets the 401 and is asked again with the new token; the chain goes on.
    ASSERT_TRUE(RunChain(7));
    EXPECT_EQ(Rankings().front(), "sectorMoneyFlowLong");
    EXPECT_EQ(Rankings()[1], "sectorMoneyFlowLong");
    EXPECT_NE(center.dataToken, token);
    EXPECT_EQ(PicksOf(*frame).size(), 10u);
    EXPECT_TRUE(frame->Boxes().empty());

    // A failed step is shown and the rows stay as the switch left them: the short side's, of which nothing
    // is held yet, not the long side's.
    AddRule(R"("route":"api/velquor/taiexShort","status":500,"times":1)");
    Press(*frame, 1);
    const RobotPicks before = PicksOf(*frame);
    EXPECT_TRUE(before.empty());
    ASSERT_TRUE(RunUntil([&] { return !frame->Boxes().empty(); })) << testing::PrintToString(Rankings());
    EXPECT_EQ(frame->Boxes().size(), 1u);
    EXPECT_EQ(PicksOf(*frame), before);
    frame->Close();
}

TEST_F(AIPageframeUISimulatorTest, AHiddenPageLeavesItsRepliesAndTopicsAlone) {
    gRobotNow = RobotMarketTime(14, 0);
    SetMarketClock(&RobotClock);
    // The first ranking's answer is slow enough to find the page hidden.
    AddRule(R"("route":"api/velquor/sectorMoneyFlowLong","delayMs":400,"times":1)");
    RecordingAIFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !frame->GetTopic(0).id.empty() && !Rankings().empty(); }));
    frame->SetVisible(false);
    manager->Update(0.0f);
    ASSERT_TRUE(Publish("/topic/rebot.1", R"({"stocks":[{"stockNo":"2330"}]})"));
    ASSERT_TRUE(RunUntil([&] {
        return connection.TransferCount() == 0 && !FinancialDrexoStomp::GetLastBody("/topic/rebot.1").empty();
    }));
    int frames = 0;
    RunUntil([&] { return ++frames > 20; });
    // The reply in flight was dropped and the chain went no further; the topic's message was left to others.
    EXPECT_EQ(Rankings(), std::vector<std::string>{"sectorMoneyFlowLong"});
    EXPECT_TRUE(PicksOf(*frame).empty());
    EXPECT_TRUE(frame->GetTopic(0).symbols.empty());
    EXPECT_TRUE(frame->Boxes().empty());
    frame->Close();
}

}  // namespace
