// What the intraday chart panels share: the live minute after the records (and the volume floor one panel
// asks for), the days of the buy/sell minutes asked for the records, and the flow bands' scale texts.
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
TEST_F(IntradayPanelKitTest, ABandLowerThanAScaleTextShowsItsTopTextAlone) {
    struct Case {
        int32_t paneHeight;
        bool bottomTexts;
    };
    constexpr int32_t kText = testsupport::RecordingDisplay::kLineHeight;
    // Bands of (height - text) / 4: a title of one text and two halves of 20, or of 5.
    const Case cases[] = {{4 * (kText + 40) + kText, true}, {4 * (kText + 10) + kText, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paneHeight);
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
        charts::PaintLargeOrders(controls, {}, scales, titles, false);
        SetCurrentDisplay(previous);

        const std::vector<std::string> texts = display.DrawnTexts();
        auto drawn = [&](const std::string& text) {
            return std::find(texts.begin(), texts.end(), text) != texts.end();
        };
        for (const char* top : {"1111", "2222", "3333", "4444"}) {
            EXPECT_TRUE(drawn(top)) << top;
            EXPECT_EQ(drawn(std::string("-") + top), c.bottomTexts) << top;
        }
    }
}

}  // namespace
