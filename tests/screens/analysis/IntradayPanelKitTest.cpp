// What the intraday chart panels share: the live minute after the records (and the volume floor one panel
// asks for), and the days of the buy/sell minutes asked for the records.
#include "screens/analysis/IntradayPanelKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/StringPreset.h"
#include "screens/analysis/IntradayFlowPanes.h"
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
            intradaykit::LiveRecordOf(TwoMinutes(), c.tradeTime, 51.0f, c.dayVolume, c.volumeFloor, 31, live);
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
    EXPECT_TRUE(intradayflow::SellBuySpan("2026/11/27 13:30", "2026/11/30 09:05", from, to));
    EXPECT_EQ(from, "20261127");
    EXPECT_EQ(to, "20261130");
    // A label too short to hold its date asks nothing.
    EXPECT_FALSE(intradayflow::SellBuySpan("2026/11/3", "2026/11/30 09:05", from, to));
}

}  // namespace
