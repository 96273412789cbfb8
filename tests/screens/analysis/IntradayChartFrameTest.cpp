// What the intraday and the Drexo real-time chart panels do alike around their charts: the switches' row, the
// full-size mode, the hour marks, the marker's blink, the histories' asks and the shared messages.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCPanel.h"
#include "datacenter/GameCenter.h"
#include "screens/analysis/IntradayChartFrame.h"
#include "ui/UIMessage.h"

namespace intradaychartframetest {

// The frame's controls, placed as a layout would: the price pane 100 to 500 wide from x 100, the volume pane
// under it, the full-size pane from y 20.
struct Frame {
    VCPanel bg, x, real, volume, fullBase, fullReal, fullVolume;
    VCButton full;
    std::array<VCCheckBox, 5> boxes;
    std::array<VCCheckBox*, 5> boxPointers{};

    Frame() {
        bg.top = 0;
        bg.height = 600;
        x.height = 20;
        real.left = 100;
        real.width = 400;
        real.top = 30;
        real.height = 300;
        fullReal.top = 20;
        fullReal.height = 480;
        full.height = 24;
        for (size_t i = 0; i < boxes.size(); ++i) {
            boxes[i].width = 10;
            boxes[i].left = static_cast<int32_t>(i) * 7;
            boxPointers[i] = &boxes[i];
        }
    }
    charts::FrameControls Controls() {
        return {&bg, &x, &real, &volume, &fullBase, &fullReal, &fullVolume, &full, boxPointers};
    }
};

// The switches end flush with the price pane's right edge, each a box width before the next; the ones
// before the first aligned one keep their places.
TEST(IntradayChartFrameTest, TheSwitchesEndFlushWithThePricePane) {
    struct Case {
        int32_t firstAligned;
        std::array<int32_t, 5> lefts;
    };
    // A box 10 wide with no caption measured yet is 10 in all: each lies 20 left of the next.
    const Case cases[] = {
        {0, {410, 430, 450, 470, 490}}, {2, {0, 7, 450, 470, 490}}, {-3, {410, 430, 450, 470, 490}}};
    for (const Case& c : cases) {
        Frame frame;
        charts::AlignSwitches(frame.Controls(), c.firstAligned);
        for (size_t i = 0; i < frame.boxes.size(); ++i)
            EXPECT_EQ(frame.boxes[i].left, c.lefts[i]) << "box " << i << " from " << c.firstAligned;
    }
}

// Down, FullButton shows the full-size panes, the volume pane the price pane's bottom quarter; up, the normal
// ones. The button and the switches go to the row under the price pane shown.
TEST(IntradayChartFrameTest, TheFullButtonSwitchesThePanesAndMovesItsRow) {
    struct Case {
        bool down;
        int32_t rowTop;
    };
    for (const Case& c : {Case{true, 20 + 480 + 20}, Case{false, 30 + 300 + 20}}) {
        Frame frame;
        frame.full.down = c.down;
        charts::ShowModePanes(frame.Controls());
        EXPECT_EQ(frame.real.visible, !c.down);
        EXPECT_EQ(frame.volume.visible, !c.down);
        EXPECT_EQ(frame.fullBase.visible, c.down);
        EXPECT_EQ(frame.fullReal.visible, c.down);
        EXPECT_EQ(frame.fullVolume.visible, c.down);
        EXPECT_EQ(frame.full.top, c.rowTop);
        for (const VCCheckBox& box : frame.boxes)
            EXPECT_EQ(box.top, c.rowTop);
        if (c.down) {
            EXPECT_EQ(frame.fullVolume.height, 120);
            EXPECT_EQ(frame.fullVolume.top, 20 + 480 - 120);
        }
    }
}

// Hours 9 to 13 spread as 4.5 hours span the pane, the last mark textless at its full width.
TEST(IntradayChartFrameTest, TheHourMarksSpanFourAndAHalfHours) {
    const std::vector<AxisLabel> marks = charts::HourMarks(450, 6);
    ASSERT_EQ(marks.size(), 6u);
    const char* texts[] = {"09:00", "10:00", "11:00", "12:00", "13:00", ""};
    const int32_t positions[] = {0, 100, 200, 300, 400, 450};
    for (size_t i = 0; i < marks.size(); ++i) {
        EXPECT_EQ(marks[i].text, texts[i]) << i;
        EXPECT_EQ(marks[i].position, positions[i]) << i;
    }
    EXPECT_TRUE(charts::HourMarks(450, 0).empty());
    // An unlaid pane still has its marks, all at 0.
    for (const AxisLabel& mark : charts::HourMarks(0, 6))
        EXPECT_EQ(mark.position, 0);
}

// The marker's phase runs within 0 to 2 s; a frame time that is not a positive number leaves it.
TEST(IntradayChartFrameTest, TheBlinkPhaseWrapsAtTwoSeconds) {
    struct Case {
        float phase, dt, after;
    };
    const Case cases[] = {{0.5f, 0.25f, 0.75f},
                          {1.5f, 0.75f, 0.25f},
                          {1.0f, 5.5f, 0.5f},
                          {1.0f, 0.0f, 1.0f},
                          {1.0f, -0.5f, 1.0f},
                          {1.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f},
                          {1.0f, std::numeric_limits<float>::infinity(), 1.0f}};
    for (const Case& c : cases) {
        float phase = c.phase;
        charts::AdvanceBlink(phase, c.dt);
        EXPECT_FLOAT_EQ(phase, c.after) << c.phase << " + " << c.dt;
    }
}

// New minute bars ask a history again at the close of its period, or while it was never asked.
TEST(IntradayChartFrameTest, NewMinutesAskTheHistoriesAtTheirPeriodsClose) {
    struct Case {
        int32_t seconds;
        bool requested5, requested30;
        bool ask5, ask30;
    };
    const Case cases[] = {
        {60, true, true, false, false},   // 09:01
        {300, true, true, true, false},   // 09:05
        {1800, true, true, true, true},   // 09:30
        {3600, true, true, true, true},   // 10:00
        {60, false, true, true, false},   // never asked: the 5-minute one
        {60, true, false, false, true},   // the 30-minute one
        {2100, true, true, true, false},  // 09:35
    };
    for (const Case& c : cases) {
        bool ask5 = false, ask30 = false;
        charts::AskHistoriesAfter(c.seconds, c.requested5, c.requested30, ask5, ask30);
        EXPECT_EQ(ask5, c.ask5) << c.seconds;
        EXPECT_EQ(ask30, c.ask30) << c.seconds;
    }
    // An ask already due stays due.
    bool ask5 = true, ask30 = true;
    charts::AskHistoriesAfter(60, true, true, ask5, ask30);
    EXPECT_TRUE(ask5);
    EXPECT_TRUE(ask30);
}

// A due ask is taken once and marks its history requested.
TEST(IntradayChartFrameTest, ADueAskIsTakenOnce) {
    bool ask = true, requested = false;
    EXPECT_TRUE(charts::TakeAsk(ask, KeepId::kNone, &requested));
    EXPECT_FALSE(ask);
    EXPECT_TRUE(requested);
    requested = false;
    EXPECT_FALSE(charts::TakeAsk(ask, KeepId::kNone, &requested));
    EXPECT_FALSE(requested);
}

// The daily series' replies are the panels'; the week and month series' and other messages are not.
TEST(IntradayChartFrameTest, OnlyTheDailySeriesRepliesAreTakenOfTheCandleMessages) {
    struct Case {
        int32_t id;
        uint64_t p2;
        bool handled;
    };
    const Case cases[] = {{GameCenter::kMsgCandleChart, 1, true},
                          {GameCenter::kMsgCandleChart, 2, false},
                          {GameCenter::kMsgCandleChart, 3, false},
                          {kMsgDayReset, 1, false}};
    for (const Case& c : cases) {
        UIMessage message;
        message.id = c.id;
        message.p2 = c.p2;
        std::string subscription = "five-1";
        bool pending = false;
        EXPECT_EQ(charts::TakeSharedMessage(message, subscription, pending), c.handled) << c.id;
        EXPECT_EQ(subscription, "five-1");
        EXPECT_FALSE(pending);
    }
}

}  // namespace intradaychartframetest
