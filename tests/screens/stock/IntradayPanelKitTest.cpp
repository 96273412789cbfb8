// What the intraday chart panels share: the live minute after the records (and the volume floor one panel
// asks for), the days of the buy/sell minutes asked for the records, the flow bands' scale texts, and the
// day's state: the cross-hair's picks, the lower panes' cursor and the resets of the day and of the stock.
#include "screens/stock/IntradayPanelKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "screens/stock/IntradayFlowPanes.h"
#include "screens/stock/IntradayPanelState.h"
#include "support/RecordingDisplay.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

namespace {

class IntradayPanelKitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    // Minutes ending 09:01 and 09:02, 300 lots traded by then.
    static std::vector<MinuteRecord> TwoMinutes() {
        std::vector<MinuteRecord> records(2);
        records[0].time = 60;
        records[0].label = "2026/11/30 09:01";
        records[0].cumVolume = 100;
        records[1].time = 120;
        records[1].label = "2026/11/30 09:02";
        records[1].cumVolume = 300;
        records[1].ma5 = 50.5f;
        return records;
    }
};

TEST_F(IntradayPanelKitTest, TheLiveMinuteFollowsTheRecordsAtTheLastTrade) {
    struct Case {
        const char* name;
        std::string tradeTime;
        int32_t dayVolume;
        bool volumeFloor;
        bool live;
        int32_t seconds, volume;
    };
    const Case cases[] = {
        {"a trade in the next minute", "2026/11/30 09:02:30", 340, false, true, 180, 40},
        {"a day volume behind the bars, as it is", "2026/11/30 09:02:30", 280, false, true, 180, -20},
        {"a day volume behind the bars, floored", "2026/11/30 09:02:30", 280, true, true, 180, 0},
        {"a trade inside the last minute", "2026/11/30 09:01:30", 340, false, false, 0, 0},
        {"no trade yet", "", 340, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        MinuteRecord live;
        live.time = -1;
        const bool made =
            charts::LiveRecordOf(TwoMinutes(), c.tradeTime, 51.0f, c.dayVolume, c.volumeFloor, 31, live);
        EXPECT_EQ(made, c.live) << c.name;
        if (!c.live) {
            EXPECT_EQ(live.time, -1) << c.name;
            continue;
        }
        EXPECT_EQ(live.time, c.seconds) << c.name;
        EXPECT_EQ(live.volume, c.volume) << c.name;
        EXPECT_EQ(live.cumVolume, c.dayVolume) << c.name;
        EXPECT_EQ(live.close, 51.0f) << c.name;
        // The last record's averages carry over; the label is the trade's date with the minute's clock.
        EXPECT_EQ(live.ma5, 50.5f) << c.name;
        EXPECT_EQ(live.label.substr(0, 11), "2026/11/30 ") << c.name;
        EXPECT_NE(live.label.find("09"), std::string::npos) << c.name << ": " << live.label;
    }
}

TEST_F(IntradayPanelKitTest, TheBuySellDaysComeFromTheFirstAndLastLabels) {
    std::string from, to;
    EXPECT_TRUE(charts::SellBuySpan("2026/11/27 13:30", "2026/11/30 09:05", from, to));
    EXPECT_EQ(from, "20261127");
    EXPECT_EQ(to, "20261130");
    // A label too short to hold its date asks nothing.
    EXPECT_FALSE(charts::SellBuySpan("2026/11/3", "2026/11/30 09:05", from, to));
}

// The large-order pane's four bands: each shows its scale at its top and bottom lines, and a band lower than
// a text shows the top one alone rather than the two drawn over each other.
// Eleven grid lines 20 px apart from y 100 down to 300, labels 14 px high: a price the pane writes on the
// axis takes the place of every grid label its box would touch, and only those.
TEST_F(IntradayPanelKitTest, AGridLabelGivesWayToAPriceWrittenOverIt) {
    struct Case {
        const char* name;
        std::vector<int32_t> overlays;
        std::vector<int32_t> cleared;  // the grid lines, from the top, left without their labels
        int32_t overlayHeight = -1;    // the written price's box: as high as the labels unless given
    };
    const Case cases[] = {
        {"nothing written over the grid", {}, {}},
        {"a price just off a line", {197}, {5}},
        {"a price between two lines", {210}, {5, 6}},
        {"a box just clear of the line above", {214}, {6}},
        {"two prices, at the top and the bottom", {101, 296}, {0, 10}},
        {"a price above the pane", {60}, {}},
        {"a label-high box clear of a line 18 px off", {218}, {6}},
        {"a box 24 px high reaches a line 18 px off", {218}, {5, 6}, 24},
        {"a box 24 px high just clear of a line 19 px off", {219}, {6}, 24},
    };
    charts::IntradayChart chart;
    chart.SetRect(0.0f, 100.0f, 400.0f, 200.0f);
    chart.SetWindow(60.0, 40.0, 50.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AxisLabel> labels(11);
        for (size_t i = 0; i < labels.size(); ++i)
            labels[i].text = std::to_string(60 - 2 * static_cast<int>(i));
        charts::ClearCoveredPriceLabels(chart, labels, c.overlays, 14, c.overlayHeight);
        std::vector<int32_t> cleared;
        for (size_t i = 0; i < labels.size(); ++i) {
            if (labels[i].text.empty())
                cleared.push_back(static_cast<int32_t>(i));
            else
                EXPECT_EQ(labels[i].text, std::to_string(60 - 2 * static_cast<int>(i)));
        }
        EXPECT_EQ(cleared, c.cleared);
    }
}

// Texts 14 px high a pane writes on its axis, in the order it places them: one that would touch a text that
// stands gives way; one that touches only a text that gave way stands.
TEST_F(IntradayPanelKitTest, AnAxisTextGivesWayToOnePlacedBeforeIt) {
    struct Case {
        const char* name;
        std::vector<int32_t> centres;
        std::vector<bool> standing;
    };
    const Case cases[] = {
        {"nothing written", {}, {}},
        {"one text", {100}, {true}},
        {"a box apart", {100, 114, 86}, {true, true, true}},
        {"just touching the first", {100, 113}, {true, false}},
        {"the later of two on one row", {100, 100}, {true, false}},
        {"touching only one that gave way", {100, 110, 120}, {true, false, true}},
        {"placed above then below", {200, 190, 212, 215}, {true, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(charts::StandingAxisTexts(c.centres, 14), c.standing);
    }
}

TEST_F(IntradayPanelKitTest, ABandLowerThanAScaleTextShowsItsTopTextAloneAndAPaneWithoutMinutesNone) {
    struct Case {
        int32_t paneHeight;
        bool minutes;
        bool topTexts;
        bool bottomTexts;
    };
    constexpr int32_t kText = testsupport::RecordingDisplay::kLineHeight;
    // Bands of (height - text) / 4: a title of one text and two halves of 20, or of 5. Without minutes (no stock,
    // or none of its flows yet) the scales are no figures of the stock's: nothing is written on the bands.
    const Case cases[] = {{4 * (kText + 40) + kText, true, true, true},
                          {4 * (kText + 10) + kText, true, true, false},
                          {4 * (kText + 40) + kText, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paneHeight << (c.minutes ? " with minutes" : " without minutes"));
        testsupport::RecordingDisplay display;
        ShapeDisplay* previous = GetCurrentDisplay();
        SetCurrentDisplay(&display);
        VisualComponent pane;
        pane.width = 400;
        pane.height = c.paneHeight;
        VCHTMLViewer title;
        title.width = 200;
        title.height = kText;
        VCLabel numLabel;
        numLabel.left = 400;
        numLabel.width = 80;
        numLabel.height = kText;
        VCLabel noData;
        std::array<std::unique_ptr<HTMLDocument>, 4> documents;
        std::array<HTMLDocument*, 4> titles{};
        for (size_t i = 0; i < documents.size(); ++i) {
            documents[i] = std::make_unique<HTMLDocument>();
            titles[i] = documents[i].get();
        }
        charts::PaneControls controls;
        controls.pane = &pane;
        controls.title = &title;
        controls.numLabel = &numLabel;
        controls.noDataLabel = &noData;
        FlowScales scales;
        scales.maxima = {1111, 2222, 3333, 0, 4444, 0};
        std::vector<FlowRecord> records;
        if (c.minutes)
            records.emplace_back().time = 60;
        charts::PaintLargeOrders(controls, records, scales, titles, false);
        SetCurrentDisplay(previous);

        const std::vector<std::string> texts = display.DrawnTexts();
        auto drawn = [&](const std::string& text) {
            return std::find(texts.begin(), texts.end(), text) != texts.end();
        };
        for (const char* top : {"1111", "2222", "3333", "4444"}) {
            EXPECT_EQ(drawn(top), c.topTexts) << top;
            EXPECT_EQ(drawn(std::string("-") + top), c.bottomTexts) << top;
        }
        EXPECT_FALSE(drawn("0"));
    }
}

// A narrow page scales the panel's layout down but not its fonts: the title viewer ends up lower than a line
// of its text. Each band's title still stands whole above the band's top line (where its scale text is
// centred), not cut off by its viewer nor crossed by that line; a viewer tall enough keeps its own height.
TEST_F(IntradayPanelKitTest, ABandsTitleStandsWholeAboveItsTopLineWhenItsViewerIsLowerThanTheText) {
    constexpr int32_t kText = testsupport::RecordingDisplay::kLineHeight;
    constexpr int32_t kMargin = 2;
    for (const int32_t viewerHeight : {kText / 2, kText + 2 * kMargin + 6}) {
        SCOPED_TRACE(viewerHeight);
        testsupport::RecordingDisplay display;
        ShapeDisplay* previous = GetCurrentDisplay();
        SetCurrentDisplay(&display);
        VisualComponent pane;
        pane.top = 100;
        pane.width = 400;
        pane.height = 4 * (kText + 40) + kText;
        VCHTMLViewer title;
        title.width = 200;
        title.height = viewerHeight;
        title.clientMargin = kMargin;
        VCLabel numLabel;
        numLabel.left = 400;
        numLabel.width = 80;
        numLabel.height = kText;
        VCLabel noData;
        const std::array<std::string, 4> captions = {"big", "steps", "middle", "small"};
        std::array<std::unique_ptr<HTMLDocument>, 4> documents;
        std::array<HTMLDocument*, 4> titles{};
        for (size_t i = 0; i < documents.size(); ++i) {
            documents[i] = std::make_unique<HTMLDocument>();
            titles[i] = documents[i].get();
            charts::LayOut(&title, titles[i], captions[i]);
            ASSERT_EQ(titles[i]->height, kText);
        }
        charts::PaneControls controls;
        controls.pane = &pane;
        controls.title = &title;
        controls.numLabel = &numLabel;
        controls.noDataLabel = &noData;
        FlowScales scales;
        scales.maxima = {1111, 2222, 3333, 0, 4444, 0};
        std::vector<FlowRecord> records;
        records.emplace_back().time = 60;
        display.ClearCalls();
        charts::PaintLargeOrders(controls, records, scales, titles, false);
        SetCurrentDisplay(previous);

        auto textTop = [&](const std::string& text) {
            for (const testsupport::DisplayCall& call : display.CallsNamed("DrawText"))
                if (call.text == text)
                    return call.args[1];
            ADD_FAILURE() << text << " not drawn";
            return 0;
        };
        const char* const scaleTexts[] = {"1111", "2222", "3333", "4444"};
        int32_t previousLine = pane.top;
        for (size_t k = 0; k < captions.size(); ++k) {
            const int32_t line = textTop(scaleTexts[k]) + numLabel.height / 2;
            const int32_t top = textTop(captions[k]);
            EXPECT_GE(top, previousLine) << captions[k];
            EXPECT_LE(top + kText, line) << captions[k];
            previousLine = line;
        }
        // The title's clip holds its whole line.
        for (const testsupport::DisplayCall& call : display.CallsNamed("SetClipRect"))
            if (call.args.size() == 4 && call.args[0] == title.left && call.args[2] == title.width)
                EXPECT_GE(call.args[3], kText + 2 * kMargin);
        EXPECT_EQ(title.height, viewerHeight) << "the viewer's own height is left as the layout made it";
    }
}

// The day's state the three intraday charts share: minutes ending 09:01, 09:02 and 09:03 and flows ending
// 09:02 and 09:03, on a pane 16200 pixels wide, so a minute's x is its seconds and a half.
class IntradayPanelStateTest : public ::testing::Test {
protected:
    static constexpr float kPaneWidth = 16200.0f;
    IntradayPanelStateTest() {
        for (const int32_t seconds : {60, 120, 180}) {
            MinuteRecord record;
            record.time = seconds;
            state.minuteRecords.push_back(record);
        }
        for (const int32_t seconds : {120, 180}) {
            FlowRecord record;
            record.time = seconds;
            state.flowRecords.push_back(record);
        }
    }
    IntradayPanelState state;
};

TEST_F(IntradayPanelStateTest, TheCrossHairPicksTheMinuteAndTheFlowUnderThePointer) {
    struct Case {
        const char* name;
        int32_t pointerX;
        float flowOffset, flowBound;
        bool picked;
        int32_t minute, flow;
        bool flowPicked;
    };
    // Indices start at 7 and 9, so an index left alone shows.
    const Case cases[] = {
        {"on the second minute and the first flow", 121, 0.0f, -1.0f, true, 1, 0, true},
        {"right of everything: the newest of each", 5000, 0.0f, -1.0f, true, 2, 1, true},
        {"the flows shifted a minute right", 181, 60.0f, -1.0f, true, 2, 0, true},
        {"the flows past the lower pane's bound", 121, 0.0f, 100.0f, true, 1, 9, false},
        {"no pointer", -1, 0.0f, -1.0f, false, 7, 9, false},
    };
    for (const Case& c : cases) {
        state.pointerX = c.pointerX;
        state.pointerY = 10;
        state.crosshairIndex = 7;
        state.crosshairFlowIndex = 9;
        bool flowPicked = !c.flowPicked;
        EXPECT_EQ(state.PickAtPointer(kPaneWidth, c.flowOffset, c.flowBound, &flowPicked), c.picked)
            << c.name;
        EXPECT_EQ(state.crosshairIndex, c.minute) << c.name;
        EXPECT_EQ(state.crosshairFlowIndex, c.flow) << c.name;
        EXPECT_EQ(flowPicked, c.flowPicked) << c.name;
    }
    state.pointerX = 121;
    state.minuteRecords.clear();
    EXPECT_FALSE(state.PickAtPointer(kPaneWidth)) << "no minutes";
}

TEST_F(IntradayPanelStateTest, TheNewestMinuteIsTheLiveOneWhileThereIsOne) {
    state.liveRecord.time = -1;
    ASSERT_TRUE(state.PointAtNewest());
    EXPECT_EQ(state.crosshairIndex, 2);
    EXPECT_EQ(state.crosshairFlowIndex, 1);

    state.liveRecord.time = 240;
    ASSERT_TRUE(state.PointAtNewest());
    EXPECT_EQ(state.crosshairIndex, -1);

    // A held cross-hair keeps its own minute.
    state.crosshairActive = true;
    state.crosshairIndex = 0;
    EXPECT_FALSE(state.PointAtNewest());
    EXPECT_EQ(state.crosshairIndex, 0);
}

TEST_F(IntradayPanelStateTest, TheLowerPanesShowTheCrossHairOnlyOnAFlowOfTheirs) {
    VCLabel numLabel;
    state.crosshairFlowX = 130;
    struct Case {
        const char* name;
        bool active;
        int32_t flow;
        int32_t cursorX;
    };
    const Case cases[] = {
        {"held on a flow", true, 1, 130},
        {"not held", false, 1, -1},
        {"a flow index the records lost", true, 2, -1},
        {"no flow", true, -1, -1},
    };
    for (const Case& c : cases) {
        state.crosshairActive = c.active;
        state.crosshairFlowIndex = c.flow;
        const charts::PaneControls controls = state.FlowPane(nullptr, 40, nullptr, &numLabel, nullptr);
        EXPECT_EQ(controls.cursorX, c.cursorX) << c.name;
        EXPECT_EQ(controls.priceLeft, 40) << c.name;
        EXPECT_EQ(controls.numLabel, &numLabel) << c.name;
    }
}

TEST_F(IntradayPanelStateTest, TheDaysResetKeepsTheLinesAndAnotherStockForgetsThem) {
    auto fill = [this] {
        state.minuteRecords.resize(3);
        state.flowRecords.resize(2);
        state.liveRecord.time = 240;
        state.crosshairActive = true;
        state.fivePriceSubscription = "sub-2330";
        state.fivePricePending = true;
        state.bidLevels.resize(5);
        state.askLevels.resize(5);
        state.flowReloadCountdown = 0.5f;
        state.ema5Requested = state.ema30Requested = true;
        state.ema5Series.push_back({60.0f, 50.0f});
        state.ema30Series.push_back({60.0f, 50.0f});
    };
    for (const bool anotherStock : {false, true}) {
        fill();
        if (anotherStock)
            state.ForgetStock();
        else
            state.ResetDay();
        const char* name = anotherStock ? "another stock" : "the day's reset";
        EXPECT_TRUE(state.minuteRecords.empty() && state.flowRecords.empty()) << name;
        EXPECT_EQ(state.liveRecord.time, -1) << name;
        EXPECT_FALSE(state.crosshairActive) << name;
        EXPECT_TRUE(state.fivePriceSubscription.empty() && !state.fivePricePending) << name;
        EXPECT_TRUE(state.bidLevels.empty() && state.askLevels.empty()) << name;
        EXPECT_EQ(state.flowReloadCountdown, 0.0f) << name;
        // The EMA lines and their asks go with a change of stock; the day's reset leaves them.
        EXPECT_EQ(state.ema5Series.empty(), anotherStock) << name;
        EXPECT_EQ(state.ema30Series.empty(), anotherStock) << name;
        EXPECT_EQ(state.ema5Requested, !anotherStock) << name;
    }
}

}  // namespace
