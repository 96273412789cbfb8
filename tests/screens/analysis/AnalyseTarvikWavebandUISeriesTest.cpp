// The waveband panel's bar series: the history's bars with day labels and running volumes, the window over
// them, the long-match waveband and the short logs, the signal summary, the volume scale and the bar a live
// trade belongs to.
#include "screens/analysis/AnalyseTarvikWavebandUIFixture.h"

#include <gtest/gtest.h>

#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "net/LumeriStockRegistry.h"

namespace {

class AnalyseTarvikWavebandUISeriesTest : public wavebandtest::PanelFixture {};

TEST_F(AnalyseTarvikWavebandUISeriesTest, SeventyRecordsShowTheNewestSixtyScrolledToTheEnd) {
    FillFlatHistory(70);
    OpenWithBars();
    ASSERT_EQ(panel->GetBars().size(), 70u);
    EXPECT_EQ(panel->GetVisibleCount(), 60);
    EXPECT_FLOAT_EQ(panel->GetBarWidth(), static_cast<float>(panel->GetChartPanel()->width) / 60.0f);
    EXPECT_EQ(panel->GetScrollBar0()->max, 10);
    EXPECT_EQ(panel->GetScrollBar0()->position, 10);
}

TEST_F(AnalyseTarvikWavebandUISeriesTest, EachDayStartsWithItsLabelAndItsOwnRunningVolume) {
    FillHistory({{"202605300930", 10, 10.2f, 9.9f, 10.1f, 100},
                 {"202605301000", 10, 10, 10, 10, 20},
                 {"202605301030", 10, 10, 10, 10, 30},
                 {"202605301100", 10, 10, 10, 10, 40},
                 {"202605301330", 10, 10, 10, 10, 50},
                 {"202605310930", 10, 10, 10, 10, 7}});
    OpenWithBars();
    ASSERT_EQ(panel->GetBars().size(), 6u);
    const std::vector<std::string> labels = {"05/30 09:30", "", "", "", "", "05/31 09:30"};
    const std::vector<int32_t> cumulative = {100, 120, 150, 190, 240, 7};
    for (size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(panel->GetBars()[i].dayStartLabel, labels[i]) << i;
        EXPECT_EQ(panel->GetBars()[i].cumVolume, cumulative[i]) << i;
    }
    EXPECT_EQ(panel->GetBars()[0].fullLabel, "2026/05/30 09:30");
    EXPECT_EQ(panel->GetBars()[0].timeText, "09:30");
    EXPECT_EQ(panel->GetBars()[5].crosshairLabel, "05/31 09:30");
}

TEST_F(AnalyseTarvikWavebandUISeriesTest, AHistoryFiledForAnotherStockLeavesTheBarsAlone) {
    FillFlatHistory(5);
    OpenWithBars();
    ASSERT_EQ(panel->GetBars().size(), 5u);
    FillHistory({{"202605300930", 1, 1, 1, 1, 1}}, "2330");
    panel->BuildBars();
    EXPECT_EQ(panel->GetBars().size(), 5u);
}

TEST_F(AnalyseTarvikWavebandUISeriesTest, LongMatchesCarryTheirKindToTheBarsAfterThem) {
    FillFlatHistory(10);
    const std::vector<std::string> keys = wavebandtest::HalfHourKeys(10);
    AddLongMatch(keys[3], "903");
    AddLongMatch(keys[8], "904");
    AddLongMatch(keys[5], "907");  // another strategy: no mark, no change of the band
    AddShortLog(keys[2], 905, 0);
    AddShortLog(keys[6], 905, 1);
    AddShortLog(keys[7], 906, 1);
    AddShortLog(keys[9], 901, 1);  // another strategy
    OpenWithBars();
    panel->ApplySignals();
    struct Expected {
        int longMark, longState, shortMark, shortPending;
    };
    const Expected expected[10] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}, {1, 0, 0, 0}, {0, 1, 0, 0},
                                   {0, 1, 0, 0}, {0, 1, 1, 0}, {0, 1, 2, 0}, {2, 0, 0, 0}, {0, 2, 0, 0}};
    for (size_t i = 0; i < 10; ++i) {
        const WavebandBar& bar = panel->GetBars()[i];
        EXPECT_EQ(bar.longMark, expected[i].longMark) << i;
        EXPECT_EQ(bar.longState, expected[i].longState) << i;
        EXPECT_EQ(bar.shortMark, expected[i].shortMark) << i;
        EXPECT_EQ(bar.shortPending, expected[i].shortPending) << i;
    }
}

TEST_F(AnalyseTarvikWavebandUISeriesTest, TheSummaryCountsBarsBackToTheNewestMarksOrStaysAsItWas) {
    FillFlatHistory(10);
    const std::vector<std::string> keys = wavebandtest::HalfHourKeys(10);
    AddLongMatch(keys[9], "904");
    AddShortLog(keys[6], 905, 1);
    OpenWithBars();
    panel->ApplySignals();
    ASSERT_EQ(panel->GetSummaryViewer()->source.size(), 1u);
    const std::string& line = panel->GetSummaryViewer()->source[0];
    // The long match on the newest bar counts 1 in the fall colour; the short log three bars before counts 4.
    EXPECT_NE(line.find("#31a931\">1<"), std::string::npos) << line;
    EXPECT_NE(line.find("#e13b3b\">4<"), std::string::npos) << line;

    // No confirmed short log anywhere: the line stays.
    center.shortSellBuyLogList.Clear();
    AddShortLog(keys[6], 905, 0);
    panel->ApplySignals();
    ASSERT_EQ(panel->GetSummaryViewer()->source.size(), 1u);
    EXPECT_EQ(panel->GetSummaryViewer()->source[0], line);
}

TEST_F(AnalyseTarvikWavebandUISeriesTest, ALiveTradeBelongsToTheHalfHourItEndsIn) {
    struct Case {
        int hour, minute, second, end;
    };
    // 13:31 and later still fold into the 13:30 bar; the open's trade into the 09:30 one.
    const Case cases[] = {{13, 29, 59, 16200}, {13, 31, 10, 16200}, {9, 0, 0, 1800},
                          {9, 29, 59, 1800},   {9, 30, 0, 3600},    {8, 59, 0, 1800}};
    for (const Case& c : cases)
        EXPECT_EQ(AnalyseTarvikWavebandUI::SlotEndSeconds(c.hour, c.minute, c.second), c.end)
            << c.hour << ":" << c.minute << ":" << c.second;
}

TEST_F(AnalyseTarvikWavebandUISeriesTest, ScalesCoverTheWindowsPricesAndPositiveEmaOnly) {
    FillHistory({{"202605300930", 10, 10.5f, 9.8f, 10.2f, 100},
                 {"202605301000", 10.2f, 10.4f, 9.6f, 9.9f, 2500},
                 {"202605301030", 9.9f, 10.0f, 9.9f, 10.0f, 300}});
    AddEma("202605301000", 11.0f);
    OpenWithBars();
    EXPECT_EQ(panel->GetHighIndex(), 0);
    EXPECT_EQ(panel->GetLowIndex(), 1);
    EXPECT_EQ(panel->GetVolumeAxisMax(), 3000);
    EXPECT_GE(panel->GetPriceTop(), 11.0f);
    EXPECT_LE(panel->GetPriceBottom(), 9.6f);
    // One flat bar still gets a range, so nothing divides by zero.
    FillHistory({{"202605300930", 10, 10, 10, 10, 0}});
    panel->BuildBars();
    EXPECT_GT(panel->GetPriceTop(), panel->GetPriceBottom());
    EXPECT_EQ(panel->GetVolumeAxisMax(), 100);
}

// The live trade of the day folds into the bar its time ends in: the newest bar of the same half hour is
// updated with the day's volume less the bars before it, a later half hour or a new day appends a bar.
TEST_F(AnalyseTarvikWavebandUISeriesTest, TheLiveTradeUpdatesOrAppendsTheNewestBar) {
    struct Case {
        const char* name;
        const char* time;  // yyyymmddhhmmss of the trade
        bool today;        // the history holds today's bars up to 13:30
        size_t bars;
        const char* label;
        int32_t volume;
    };
    const Case cases[] = {
        {"13:29:59: today's 13:30 bar", "20260601132959", true, 18, "2026/06/01 13:30", 500 - 80},
        {"13:31:10: still the 13:30 bar", "20260601133110", true, 18, "2026/06/01 13:30", 500 - 80},
        {"09:00:00 of a new day: a 09:30 bar appended", "20260601090000", false, 10, "2026/06/01 09:30", 500},
    };
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 5;
    t.tm_mday = 1;
    t.tm_hour = 13 - 8;
    t.tm_min = 40;
    wavebandtest::g_wavebandNow = timegm(&t);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<wavebandtest::Bar> bars;
        for (const char* day : {"20260529", "20260601"}) {
            if (std::string(day) == "20260601" && !c.today)
                continue;
            for (int k = 0; k < 9; ++k) {
                char key[16];
                std::snprintf(key, sizeof key, "%s%02d%02d", day, 9 + (k + 1) / 2, (k + 1) % 2 * 30);
                bars.push_back({key, 10.0f, 10.0f, 10.0f, 10.0f, 10});
            }
        }
        FillHistory(bars);
        LumeriStockRegistry::Instance().Clear();
        {
            RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate("2317");
            RefMutexLock lock(LumeriStockRegistry::Instance().Mutex());
            record->match = std::string("10.5,1,500,10,") + c.time + ",0,0";
            record->dayHighLow = "10.5,10";
        }
        if (!panel)
            OpenPanel();
        panel->BuildBars();
        ASSERT_EQ(panel->GetBars().size(), c.bars);
        const WavebandBar& newest = panel->GetBars().back();
        EXPECT_EQ(newest.fullLabel, c.label);
        EXPECT_FLOAT_EQ(newest.close, 10.5f);
        EXPECT_FLOAT_EQ(newest.high, 10.5f);
        EXPECT_EQ(newest.volume, c.volume);
    }
    LumeriStockRegistry::Instance().Clear();
}

}  // namespace
