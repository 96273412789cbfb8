// The day chart panels' shared part: which messages a shown panel takes, the chain asked once after a reset,
// the cursor placed, taken off and followed through the panel's hooks, the wheel's zoom, and the window's
// slots.
#include "screens/stock/DayChartPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "ui/UIMessage.h"

namespace {

// A panel on the broker panel's layout that logs what the shared part asks of its hooks.
class DayProbe : public kit::DayChartPanel {
public:
    explicit DayProbe(SelectedStock* stock) : DayChartPanel(stock, 20, GameCenter::kMsgIndicator, 0.25f) {}
    PANEL_CLASS(DayProbe, stock_)

    void OnCreate(UIBindings* bindings) override {
        DayChartPanel::OnCreate(bindings);
        chart = BindDayPane<DayProbe>(this, "ChartPanel", &DayProbe::OnPaint);
        volume = BindDayPane<DayProbe>(this, "VolumePanel", &DayProbe::OnPaint);
        scrollBar_ = kit::Bind<VCScrollBar>(this, "ScrollBar0");
        RequireControls({{"ChartPanel", chart}, {"VolumePanel", volume}, {"ScrollBar0", scrollBar_}});
    }
    void OnPaint(VisualComponent*, const VCEventArgs&) {}
    void OnSelectedStockChanged(SelectedStock&, SelectedStock::Change) override {}

    size_t DayCount() const override { return days; }
    void AskFirstStep() override { calls.push_back("ask"); }
    void ComputeRanges() override { calls.push_back("ranges"); }
    void LocateCursorBar() override {
        calls.push_back("locate " + std::to_string(cursor_.pointX) + "," + std::to_string(cursor_.pointY));
        cursor_.shown = true;
    }
    bool TakeCursorOff() override {
        calls.push_back("off");
        return takesOff;
    }
    void OnWindowZoomed() override { calls.push_back("zoomed"); }
    void OnDayReset() override { calls.push_back("reset"); }

    using DayChartPanel::barWidth_;
    using DayChartPanel::chainStart_;
    using DayChartPanel::cursor_;
    using DayChartPanel::DayIndexOf;
    using DayChartPanel::ForEachVisibleDay;
    using DayChartPanel::IsSlotVisible;
    using DayChartPanel::scrollBar_;
    using DayChartPanel::SlotCentre;

    VisualComponent* chart = nullptr;
    VisualComponent* volume = nullptr;
    size_t days = 0;
    bool takesOff = false;
    std::vector<std::string> calls;
};

class DayChartPanelTest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    void SetUp() override {
        WriteLayout("dayprobe.xml",
                    testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/analysebrokerui.xml")));
        panel = new DayProbe(&owner);  // its manager deletes it once it closes
        ASSERT_TRUE(panel->Open(false));
        panel->RequestResize(1184, 800);
        panel->SetVisible(true);
        panel->Update(0.016f);
        panel->calls.clear();
    }
    void TearDown() override {
        panel->Close();
        manager->Update(0.0f);
    }
    bool Send(int32_t id) {
        UIMessage message;
        message.id = id;
        bool handled = false;
        panel->OnMessage(message, &handled);
        return handled;
    }
    // The wheel turned by `days` with the pointer `x` into `over`, half way down.
    bool Wheel(const VisualComponent* over, int32_t x, int64_t days) {
        const int32_t point[2] = {over->left + x, over->top + over->height / 2};
        UIMessage message;
        message.id = kMsgWheel;
        message.p1 = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(point));
        message.p2 = static_cast<uint64_t>(days * 100);
        bool handled = false;
        panel->OnMessage(message, &handled);
        return handled;
    }

    paneltest::StockProbe owner;
    GameCenter center{nullptr};
    DayProbe* panel = nullptr;
};

// Shown, the panel takes the candles' and its own step's replies and no other panel's; the day's reset asks
// for the chain, which the next update starts once. Hidden, it takes nothing and starts nothing.
TEST_F(DayChartPanelTest, AShownPanelTakesItsChainsRepliesAndTheResetStartsTheChainOnce) {
    struct Case {
        int32_t id;
        bool taken;
    };
    const Case cases[] = {
        {GameCenter::kMsgCandleChart, true},
        {GameCenter::kMsgIndicator, true},
        {GameCenter::kMsgDailyByBroker, false},  // another panel's step
        {kMsgDayReset, false},
    };
    for (const bool shown : {true, false}) {
        panel->SetVisible(shown);
        panel->chainStart_ = false;
        panel->calls.clear();
        for (const Case& c : cases)
            EXPECT_EQ(Send(c.id), shown && c.taken) << c.id << (shown ? " shown" : " hidden");
        EXPECT_EQ(panel->chainStart_, shown);
        panel->Update(0.016f);
        panel->Update(0.016f);
        const std::vector<std::string> asked =
            shown ? std::vector<std::string>{"reset", "ask"} : std::vector<std::string>{};
        EXPECT_EQ(panel->calls, asked);
    }
}

// A double click asks the panel first: taken off, nothing is placed; else the cursor goes to the pointer and
// the panel finds its day. The pointer then moves only a shown cursor.
TEST_F(DayChartPanelTest, TheDoubleClickPlacesTheCursorUnlessThePanelTakesItOff) {
    VCEventArgs args;
    args.x = 40;
    args.y = 12;
    panel->OnChartPointerMove(panel->chart, args);
    EXPECT_TRUE(panel->calls.empty()) << "a hidden cursor follows nothing";

    panel->takesOff = true;
    panel->OnChartDoubleClick(panel->chart, args);
    EXPECT_EQ(panel->calls, std::vector<std::string>{"off"});
    EXPECT_FALSE(panel->cursor_.shown);

    panel->takesOff = false;
    panel->calls.clear();
    panel->OnChartDoubleClick(panel->volume, args);
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"off", "locate 40,12"}));
    args.x = 70;
    args.y = 3;
    panel->OnChartPointerMove(panel->chart, args);
    EXPECT_EQ(panel->calls.back(), "locate 70,3");
}

// The wheel over a pane is the panel's: without days it zooms nothing; with days the window narrows, the
// panel's own step comes before the ranges, and a shown cursor follows to the pointer's place in that pane.
// Over the scroll bar the wheel is not the panel's.
TEST_F(DayChartPanelTest, TheWheelOverAPaneZoomsTheWindowAndTheCursorFollows) {
    EXPECT_TRUE(Wheel(panel->chart, 30, 5));
    EXPECT_TRUE(panel->calls.empty());
    EXPECT_EQ(panel->GetVisibleCount(), 20);

    panel->days = 40;
    panel->cursor_.shown = true;
    EXPECT_TRUE(Wheel(panel->volume, 30, 5));
    EXPECT_EQ(panel->GetVisibleCount(), 15);
    // The window's width is the first pane's.
    EXPECT_FLOAT_EQ(panel->GetBarWidth(), static_cast<float>(panel->chart->width) / 15.0f);
    EXPECT_EQ(panel->calls,
              (std::vector<std::string>{"zoomed", "ranges",
                                        "locate 30," + std::to_string(panel->volume->height / 2)}));

    panel->calls.clear();
    EXPECT_FALSE(Wheel(panel->scrollBar_, 2, 5));
    EXPECT_TRUE(panel->calls.empty());
    EXPECT_EQ(panel->GetVisibleCount(), 15);
}

// The window's slots: each centre moved by the panel's nudge, a slot visible while any of it touches the
// chart, a slot's day counted from the scroll bar's position, and the visible days handed on left to right.
TEST_F(DayChartPanelTest, TheWindowsSlotsHoldTheirDaysFromTheScrollPosition) {
    panel->barWidth_ = 10.0f;
    EXPECT_FLOAT_EQ(panel->SlotCentre(2), 25.25f);
    EXPECT_TRUE(panel->IsSlotVisible(9, 90.5f));
    EXPECT_FALSE(panel->IsSlotVisible(9, 90.0f)) << "the nudge moved its left edge past the chart";
    EXPECT_FALSE(panel->IsSlotVisible(-2, 100.0f));

    panel->days = 40;
    panel->scrollBar_->max = 20;
    panel->scrollBar_->position = 12;
    EXPECT_EQ(panel->FirstVisibleDay(), 12);
    EXPECT_EQ(panel->DayIndexOf(3), 15);
    EXPECT_EQ(panel->DayIndexOf(19), 31);
    EXPECT_EQ(panel->DayIndexOf(20), -1) << "past the window";
    panel->days = 25;
    EXPECT_EQ(panel->DayIndexOf(15), -1) << "past the days";

    // The visible days: the slots whose bar touches a chart 55 wide, up to the last day.
    auto visible = [&](float width) {
        std::vector<std::pair<int32_t, size_t>> slots;
        panel->ForEachVisibleDay(width, [&](int32_t slot, size_t index) { slots.emplace_back(slot, index); });
        return slots;
    };
    const std::vector<std::pair<int32_t, size_t>> touching = {{0, 12}, {1, 13}, {2, 14},
                                                              {3, 15}, {4, 16}, {5, 17}};
    EXPECT_EQ(visible(55.0f), touching);
    panel->days = 15;
    const std::vector<std::pair<int32_t, size_t>> left = {{0, 12}, {1, 13}, {2, 14}};
    EXPECT_EQ(visible(55.0f), left);
}

}  // namespace
