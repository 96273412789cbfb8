// The scout frame opened from the program's own layout: the kind filters and the rows they mark, the
// HistoryButton's trip to the pool lists and back, the busy indicator while the first warning list is awaited,
// and, against the simulator's alert feed, the pool topics filling the rows and a hidden frame leaving the
// feed's messages to the other screens.
#include "screens/strategy/ScoutPageframeUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../ScreenHostFixture.h"
#include "controls/VCButton.h"
#include "datacenter/GameCenter.h"
#include "foundation/StockPreset.h"
#include "net/FeedTestSupport.h"
#include "net/FinancialDrexoStomp.h"
#include "screens/Screens.h"
#include "screens/stock/StockInfo.h"
#include "screens/lists/ViewStockUI.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"

namespace {

// The scout frame with a log of the messages it is offered, handled or not.
class RecordingScoutUI : public ScoutPageframeUI {
public:
    void OnMessage(const UIMessage& message, bool* handled) override {
        ids.push_back(message.id);
        if (message.id == GameCenter::kMsgBusy)
            busy.push_back(static_cast<int32_t>(message.p1));
        ScoutPageframeUI::OnMessage(message, handled);
    }
    std::vector<int32_t> ids;
    std::vector<int32_t> busy;  // the busy indicator's switchings, in order
};

constexpr const char* kScoutStockTable =
    "id\ttype\tStockNo\tName\tClass\tClassifyCode\tClassification\tNumberOfShares\tIsListed\n"
    "1\t2\t2330\tTSMC\tTWSE\t2401\tFoundry\t100\t1\n"
    "2\t2\t2317\tHonHai\tTWSE\t2401\tFoundry\t100\t1\n"
    "3\t2\t2454\tMediaTek\tTWSE\t2401\tFoundry\t100\t1\n"
    "4\t2\t3008\tLargan\tTWSE\t2401\tFoundry\t100\t1\n"
    "5\t2\t6488\tGlobalWafers\tOTC\t2401\tFoundry\t100\t2\n";

// One warning of the feed's list.
std::string Warning(const char* stockNo, const char* type, const char* time) {
    return std::string(R"({"stockNo":")") + stockNo + R"(","time":"2026/12/01 )" + time +
           R"(","price":"100","pxSpread":"1","pxSpreadRate":"1.01","type":")" + type + R"("})";
}

// A stock's kind is its count of warnings: 2330 three long ones (kind 3), 2317 one long, 6488 two long,
// 2454 two short, 3008 four short.
std::string WarningList() {
    const std::vector<std::string> items = {
        Warning("2330", "long15", "09:05:00"),  Warning("2317", "long30", "09:06:00"),
        Warning("2330", "long30", "09:15:00"),  Warning("6488", "long15", "09:20:00"),
        Warning("2454", "short15", "09:21:00"), Warning("3008", "short15", "09:22:00"),
        Warning("3008", "short30", "09:30:00"), Warning("2454", "short60", "09:40:00"),
        Warning("3008", "short60", "09:45:00"), Warning("6488", "long60", "10:00:00"),
        Warning("2330", "long60", "10:05:00"),  Warning("3008", "short120", "10:30:00"),
    };
    std::string body = R"({"stocks":[)";
    for (size_t i = 0; i < items.size(); ++i)
        body += (i ? "," : "") + items[i];
    return body + "]}";
}

std::set<std::string> ShownRows(ViewStockUI* panel) {
    std::set<std::string> shown;
    for (const MyStockInfo* row : panel->GetRows()) {
        if (row->shown)
            shown.insert(row->stockNo);
    }
    return shown;
}

std::set<std::string> AllRows(ViewStockUI* panel) {
    std::set<std::string> all;
    for (const MyStockInfo* row : panel->GetRows())
        all.insert(row->stockNo);
    return all;
}

// A pointer release and the click the window sends after it: a toggle flips, then its handler runs.
void Tap(VCButton* button) {
    ASSERT_NE(button, nullptr);
    button->OnMouseUp(0, 1, 1, false);
    button->OnClick();
}

class ScoutPageframeUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    ScoutPageframeUITest() {
        for (const char* layout :
             {"scoutpageframeui.xml", "viewstockui.xml", "analyserealtimechartui.xml", "messageboxui.xml"})
            WriteLayout(layout, testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/ui/") + layout)));
        RegisterScreens();
        WriteLayout("stock.txt", kScoutStockTable);
        StockPreset::Table().SetNameColumn(2);
        EXPECT_TRUE(StockPreset::LoadFile("stock.txt"));
        center.serverRole = 0;
        FinancialDrexoStomp::CreatePool();
    }
    ~ScoutPageframeUITest() override {
        FinancialDrexoStomp::ClearData();
        FinancialDrexoStomp::DestroyPool();
        StockPreset::Table().Clear();
    }

    // Opens the frame, shows it and runs a frame (its first update and the queued broadcasts).
    RecordingScoutUI* Open() {
        auto* frame = new RecordingScoutUI();  // its manager deletes it once it closes
        if (!frame->Open(false))
            return nullptr;
        frame->SetVisible(true);
        manager->Update(0.0f);
        return frame;
    }

    // The main frame read a new warning list: the feed holds its body and the pages hear message 297.
    void DeliverWarnings(const std::string& body) {
        FinancialDrexoStomp::PoolClient(0)->HandleMessage("sub-900", ScoutPageframeUI::kWarningTopic, body);
        manager->SendMessage(PageHost::kMsgNoticeLongShort, 0, 0, nullptr);
        manager->Update(0.0f);
    }

    GameCenter center{nullptr};
};

TEST_F(ScoutPageframeUITest, TheAppliedFiltersMarkOnlyTheWarningsOfTheirSideAndKind) {
    RecordingScoutUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    DeliverWarnings(WarningList());
    ViewStockUI* panel = frame->GetStockPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(AllRows(panel), (std::set<std::string>{"2317", "2330", "2454", "3008", "6488"}));

    struct Case {
        const char* name;
        std::function<std::vector<VCButton*>(ScoutPageframeUI&)> taps;  // after every button was released
        std::set<int32_t> keys;
        std::set<std::string> shown;
    };
    using S = ScoutPageframeUI;
    const Case cases[] = {
        {"FilterLongButton2 alone: long kind 3",
         [](S& f) { return std::vector<VCButton*>{f.GetFilterButton(S::kLongSide, 2)}; }, {20}, {"2330"}},
        {"LongButton: every long kind", [](S& f) { return std::vector<VCButton*>{f.GetLongButton()}; },
         {17, 18, 20, 24}, {"2317", "2330", "6488"}},
        {"ShortButton: every short kind", [](S& f) { return std::vector<VCButton*>{f.GetShortButton()}; },
         {33, 34, 36, 40}, {"2454", "3008"}},
        {"AllButton: all eight", [](S& f) { return std::vector<VCButton*>{f.GetAllButton()}; },
         {17, 18, 20, 24, 33, 34, 36, 40}, {"2317", "2330", "2454", "3008", "6488"}},
        {"short kind 4 and long kind 1",
         [](S& f) {
             return std::vector<VCButton*>{f.GetFilterButton(S::kShortSide, 3), f.GetFilterButton(S::kLongSide, 0)};
         },
         {17, 40}, {"2317", "3008"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pressing AllButton and releasing it again leaves every filter released.
        if (!frame->GetAllButton()->down)
            Tap(frame->GetAllButton());
        Tap(frame->GetAllButton());
        for (VCButton* button : c.taps(*frame))
            Tap(button);
        EXPECT_TRUE(frame->GetOkButton()->visible);
        Tap(frame->GetOkButton());
        EXPECT_FALSE(frame->GetOkButton()->visible);
        EXPECT_EQ(frame->GetFilterSet(), c.keys);
        EXPECT_EQ(ShownRows(panel), c.shown);
    }
    // A filter edited but not applied marks nothing new.
    Tap(frame->GetFilterButton(S::kShortSide, 0));
    EXPECT_FALSE(frame->GetAllButton()->down);
    EXPECT_TRUE(frame->GetOkButton()->visible);
    EXPECT_EQ(ShownRows(panel), (std::set<std::string>{"2317", "3008"}));
}

TEST_F(ScoutPageframeUITest, TheHistoryButtonsRoundTripRestoresTheAppliedFilterAndAllOnlyWhenAllEightAreOn) {
    RecordingScoutUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    DeliverWarnings(WarningList());
    ViewStockUI* panel = frame->GetStockPanel();
    ASSERT_NE(panel, nullptr);
    VCButton* history = frame->GetHistoryButton();
    ASSERT_NE(history, nullptr);
    using S = ScoutPageframeUI;

    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> filters;  // (side, index) pressed before OK
        bool all, longAll, shortAll;
        std::set<std::string> shown;
    };
    const Case cases[] = {
        {"all eight",
         {{16, 0}, {16, 1}, {16, 2}, {16, 3}, {32, 0}, {32, 1}, {32, 2}, {32, 3}},
         true, true, true, {"2317", "2330", "2454", "3008", "6488"}},
        {"four long", {{16, 0}, {16, 1}, {16, 2}, {16, 3}}, false, true, false, {"2317", "2330", "6488"}},
        {"four short and long kind 2", {{32, 0}, {32, 1}, {32, 2}, {32, 3}, {16, 1}}, false, false, true,
         {"2454", "3008", "6488"}},
        {"seven of eight", {{16, 0}, {16, 1}, {16, 2}, {16, 3}, {32, 0}, {32, 2}, {32, 3}}, false, true, false,
         {"2317", "2330", "3008", "6488"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!frame->GetAllButton()->down)
            Tap(frame->GetAllButton());
        Tap(frame->GetAllButton());
        for (const auto& [side, index] : c.filters)
            Tap(frame->GetFilterButton(side, index));
        Tap(frame->GetOkButton());
        const std::set<int32_t> applied = frame->GetFilterSet();

        Tap(history);  // pool mode: the filters are released and disabled, the long pool (none came) shown
        ASSERT_TRUE(frame->InPoolMode());
        EXPECT_FALSE(frame->GetAllButton()->down);
        EXPECT_FALSE(frame->GetAllButton()->enabled);
        EXPECT_TRUE(frame->GetLongButton()->down);
        EXPECT_FALSE(frame->GetShortButton()->down);
        for (int32_t i = 0; i < S::kFilterCount; ++i) {
            EXPECT_FALSE(frame->GetFilterButton(S::kLongSide, i)->down);
            EXPECT_FALSE(frame->GetFilterButton(S::kShortSide, i)->enabled);
        }
        EXPECT_FALSE(frame->GetOkButton()->visible);
        EXPECT_TRUE(panel->GetRows().empty());

        Tap(history);  // back: the applied filter is pressed again and marks the warnings
        ASSERT_FALSE(frame->InPoolMode());
        EXPECT_EQ(frame->GetFilterSet(), applied);
        for (int32_t i = 0; i < S::kFilterCount; ++i) {
            for (int32_t side : {S::kLongSide, S::kShortSide}) {
                VCButton* button = frame->GetFilterButton(side, i);
                EXPECT_TRUE(button->enabled);
                EXPECT_EQ(button->down, applied.count(S::FilterKey(side, i)) > 0) << side << " " << i;
            }
        }
        EXPECT_EQ(frame->GetAllButton()->down, c.all);
        EXPECT_EQ(frame->GetLongButton()->down, c.longAll);
        EXPECT_EQ(frame->GetShortButton()->down, c.shortAll);
        EXPECT_EQ(ShownRows(panel), c.shown);
    }
}

TEST_F(ScoutPageframeUITest, TheBusyIndicatorWaitsForTheFirstWarningsAndIsNeverLeftOnByThePage) {
    RecordingScoutUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    // Shown before any warning: an empty list and the indicator on.
    EXPECT_EQ(frame->busy, std::vector<int32_t>{1});
    EXPECT_TRUE(frame->IsWaiting());
    ASSERT_NE(frame->GetStockPanel(), nullptr);
    EXPECT_TRUE(frame->GetStockPanel()->GetRows().empty());

    // Left while waiting: the page turns off what it turned on; shown again, it waits again.
    frame->SetVisible(false);
    manager->Update(0.0f);
    EXPECT_EQ(frame->busy, (std::vector<int32_t>{1, 0}));
    EXPECT_FALSE(frame->IsWaiting());
    frame->SetVisible(true);
    manager->Update(0.0f);
    EXPECT_EQ(frame->busy, (std::vector<int32_t>{1, 0, 1}));

    // The first list turns it off; later lists and shows leave it alone.
    DeliverWarnings(WarningList());
    EXPECT_EQ(frame->busy, (std::vector<int32_t>{1, 0, 1, 0}));
    EXPECT_FALSE(frame->IsWaiting());
    EXPECT_EQ(AllRows(frame->GetStockPanel()).size(), 5u);
    DeliverWarnings(WarningList());
    frame->SetVisible(false);
    manager->Update(0.0f);
    frame->SetVisible(true);
    manager->Update(0.0f);
    EXPECT_EQ(frame->busy, (std::vector<int32_t>{1, 0, 1, 0}));
    // The rows the page had are shown again, every filter applied.
    EXPECT_EQ(ShownRows(frame->GetStockPanel()), (std::set<std::string>{"2317", "2330", "2454", "3008", "6488"}));
    EXPECT_EQ(frame->GetFilterSet().size(), 8u);
}

TEST_F(ScoutPageframeUITest, TheLayoutFitsThePageAreaWithOnlyTheFirstTwoPageButtons) {
    RecordingScoutUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    // The recording host's page area is 800 high: the list, the strip and the OkButton follow its bottom.
    const VisualComponent* bg = kit::Find(frame, "BgPanel");
    const VisualComponent* strip = kit::Find(frame, "AddPanel");
    const VisualComponent* list = kit::Find(frame, "StockListPanel");
    ASSERT_TRUE(bg && strip && list);
    const int32_t bottom = bg->top + bg->height;
    EXPECT_EQ(bg->height, 800);
    EXPECT_EQ(strip->top + strip->height, bottom);
    EXPECT_EQ(list->top + list->height, strip->top);
    EXPECT_EQ(frame->GetOkButton()->top + frame->GetOkButton()->height, bottom);
    const VisualComponent* add = kit::Find(frame, "AddButton");
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->visible);
    EXPECT_GE(add->top, strip->top);
    EXPECT_LE(add->top + add->height, strip->top + strip->height);
    for (int32_t i = 0; i < ViewPageframeUI::kPageButtonCount; ++i) {
        if (VCButton* button = frame->GetPageButton(i))
            EXPECT_EQ(button->visible, i < 2) << i;
    }
    EXPECT_EQ(host.calls.back(), "title ");
}

// ---------------------------------------------------------------------------------------------------------
// Against the simulator's alert feed

class ScoutPageframeUIFeedTest : public ScoutPageframeUITest {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::Simulator::Available()) << "the suite needs the simulator fixture";
        env = std::make_unique<feedtest::FeedEnvironment>(feedtest::TestPath("scout"));
        ASSERT_TRUE(env->Ready());
        // The environment reads the text table from the media folder; the layouts come from the test's own.
        useLayouts = std::make_unique<testsupport::ScopedFileSystem>(&files);
        // The feed's messages reach the screens as the shell wires them: queued in every manager.
        StompClientHost stompHost = NyrelStompClient::Host();
        stompHost.broadcast = [](int32_t id, uint64_t p1, uint64_t p2) { BroadcastMessage(id, p1, p2, -1, nullptr); };
        NyrelStompClient::SetHost(stompHost);
    }
    void TearDown() override {
        FinancialDrexoStomp::CloseAll();
        useLayouts.reset();
        env.reset();
    }

    bool RunUntil(const std::function<bool()>& done) {
        return feedtest::Pump(
            [&] {
                FinancialDrexoStomp::UpdateAll(0.02f);
                manager->Update(0.02f);
            },
            done);
    }
    // Sends the body to the topic's subscriber on the test's path once the feed's SUBSCRIBE has reached the
    // simulator (the feed writes it from its update, which runs meanwhile).
    bool Publish(const char* topic, const std::string& body) {
        const std::string request = std::string(R"({"destination":")") + topic + R"(","path":")" + env->Path() +
                                    R"(","body":")" + JsonEscape(body) + R"("})";
        return RunUntil([&] {
            return testsupport::Simulator::Control("POST", "/publish", request) == R"({"delivered":1})";
        });
    }

    std::unique_ptr<feedtest::FeedEnvironment> env;
    std::unique_ptr<testsupport::ScopedFileSystem> useLayouts;
};

TEST_F(ScoutPageframeUIFeedTest, ThePoolTopicsFillThePoolRowsAndOtherSubscriptionsAreLeftToTheBase) {
    RecordingScoutUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !frame->GetPoolId().empty() && !frame->GetPoolEmptyId().empty(); }));
    Tap(frame->GetHistoryButton());
    ASSERT_TRUE(Publish(ScoutPageframeUI::kPoolTopic, R"({"stocks":[{"stockNo":"2330"},{"stockNo":"2317"}]})"));
    ASSERT_TRUE(Publish(ScoutPageframeUI::kPoolEmptyTopic, R"({"stocks":[{"stockNo":"3008"}]})"));
    ViewStockUI* panel = frame->GetStockPanel();
    ASSERT_TRUE(RunUntil([&] { return AllRows(panel) == std::set<std::string>{"2317", "2330"}; }));
    Tap(frame->GetShortButton());
    EXPECT_EQ(AllRows(panel), std::set<std::string>{"3008"});

    // A message of neither pool subscription goes on to the page frame: not handled, the rows stay.
    const int32_t other = std::atoi(frame->GetPoolId().c_str() + 4) + 1000;
    bool handled = false;
    frame->OnMessage(UIMessage{FinancialDrexoStomp::kMsgData, uint64_t(other), 0, nullptr, nullptr}, &handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(AllRows(panel), std::set<std::string>{"3008"});
    // The short pool's own message is the scout's.
    const int32_t mine = std::atoi(frame->GetPoolEmptyId().c_str() + 4);
    frame->OnMessage(UIMessage{FinancialDrexoStomp::kMsgData, uint64_t(mine), 0, nullptr, nullptr}, &handled);
    EXPECT_TRUE(handled);

    // A feed error forgets both subscriptions; the next updates subscribe again.
    manager->SendMessage(FinancialDrexoStomp::kMsgError, 0, 0, nullptr);
    EXPECT_TRUE(frame->GetPoolId().empty());
    EXPECT_TRUE(frame->GetPoolEmptyId().empty());
    ASSERT_TRUE(RunUntil([&] { return !frame->GetPoolId().empty() && !frame->GetPoolEmptyId().empty(); }));
}

TEST_F(ScoutPageframeUIFeedTest, AHiddenFrameLeavesTheFeedsMessagesToTheOtherScreens) {
    RecordingScoutUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !frame->GetPoolId().empty(); }));
    Tap(frame->GetHistoryButton());
    frame->SetVisible(false);
    manager->Update(0.0f);
    const std::set<std::string> before = AllRows(frame->GetStockPanel());
    frame->ids.clear();
    ASSERT_TRUE(Publish(ScoutPageframeUI::kPoolTopic, R"({"stocks":[{"stockNo":"6488"}]})"));
    ASSERT_TRUE(RunUntil([&] {
        return std::count(frame->ids.begin(), frame->ids.end(), FinancialDrexoStomp::kMsgData) > 0;
    }));
    bool handled = false;
    const int32_t number = std::atoi(frame->GetPoolId().c_str() + 4);
    frame->OnMessage(UIMessage{FinancialDrexoStomp::kMsgData, uint64_t(number), 0, nullptr, nullptr}, &handled);
    EXPECT_FALSE(handled);
    frame->OnMessage(UIMessage{PageHost::kMsgNoticeLongShort, 0, 0, nullptr, nullptr}, &handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(AllRows(frame->GetStockPanel()), before);
}

}  // namespace
