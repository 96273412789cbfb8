// The index chart tile: rows rounded up to their minute, the close after 13:30 folded into the last point,
// rows from 14:00 ignored, hour labels on whole hours, the whole-percent range about the previous close, and
// the name line with half the name and a white zero change before the open.
#include "screens/views/ChartTileFixture.h"

namespace {

using charttile::ChartTileFixture;

// Gives the index chart tile a hand-made record and checks the points, range and name line that
// one update derives from it. The record, the clock and the trading-day flag are shared state
// outside the tile, so each test sets them before the update that reads them. A row added
// afterwards reaches the points only through a message carrying the tile's own subscription id.
class ViewExpChartUITest : public ChartTileFixture {
protected:
    // The index at `value` against `previousClose`, the day's high and low and the given rows (time, value).
    static void SetIndex(double value, double previousClose, double high, double low,
                         const std::vector<std::pair<const char*, double>>& rows) {
        // A new record on each call keeps the rows of an earlier case from piling up.
        charttile::g_index = MakeRef<SubscribedExponent>();
        charttile::g_index->data = std::to_string(value) + ",1,0,250000000000,20261130101507," +
                                   std::to_string(previousClose);
        charttile::g_index->previousClose = std::to_string(previousClose);
        charttile::g_index->high = std::to_string(high);
        charttile::g_index->low = std::to_string(low);
        // Only the time and the level vary; the remaining columns are constant filler for these
        // tests.
        for (const auto& [time, close] : rows)
            charttile::g_index->rows.push_back(std::string(time) + "," + std::to_string(close) + ",1,0,0,1");
    }
};

TEST_F(ViewExpChartUITest, RowsBecomeMinutePointsWithTheCloseFoldedInAndLateRowsIgnored) {
    // Seven rows make four points: the two of 10:15 share one, 13:29 and 13:33 share the last, and
    // 14:05 is dropped.
    SetIndex(20100, 20000, 20100, 19950,
             {{"20261130090000", 20000}, {"20261130101507", 20010}, {"20261130101559", 20020},
              {"20261130105930", 20030}, {"20261130132900", 20040}, {"20261130133300", 20055},
              {"20261130140500", 19000}});
    ViewExpChartUI* tile = Make<ViewExpChartUI>(3001);
    tile->Update(0.0f);
    const std::vector<IndicatorBar>& series = tile->GetSeries();
    ASSERT_EQ(series.size(), 4u);
    // Seconds count from 09:00, and a row exactly on the minute is not moved to the next.
    EXPECT_EQ(series[0].seconds, 0);
    EXPECT_EQ(series[1].seconds, 76 * 60);  // 10:15:07 and 10:15:59 are both the 10:16 point
    // Of two rows in one minute the later sets the close, 20020 over 20010.
    EXPECT_FLOAT_EQ(series[1].close, 20020.0f);
    EXPECT_EQ(series[2].seconds, 2 * 3600);  // 10:59:30 rounds up to 11:00 and carries its hour
    std::string eleven;
    // The expected label is built from the text table, so the test does not depend on its wording.
    GetText(eleven, 10, 11);
    EXPECT_EQ(series[2].shortDate, eleven);
    EXPECT_EQ(series[1].shortDate, "");
    EXPECT_FLOAT_EQ(series[3].close, 20055.0f);  // 13:33 changed the last point; 14:05 added nothing
    EXPECT_DOUBLE_EQ(tile->GetReferencePrice(), 20000.0);
}

TEST_F(ViewExpChartUITest, TheRangeIsTheLargerDeviationRoundedUpToWholePercent) {
    struct Case {
        const char* name;
        double previousClose, high, low;
        float max, min;
    };
    // A high 137 above 10000 is 1.37 %, rounded up to 2 %, so the axis runs 200 either side. The
    // low of 9960 outweighs a high of 10010 and gives 1 %. With 50 on both sides nothing is
    // rounded, and the day's high and low are the ends.
    const Case cases[] = {
        {"1.37 % up", 10000, 10137, 9990, 10200, 9800},
        {"0.4 % down", 10000, 10010, 9960, 10100, 9900},
        {"equal moves keep the day", 10000, 10050, 9950, 10050, 9950},
        {"no previous close: grid only", 0, 10050, 9950, ViewChartUI::kUnsetMax, ViewChartUI::kUnsetMin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetIndex(c.high, c.previousClose, c.high, c.low, {{"20261130090100", c.high}});
        ViewExpChartUI* tile = Make<ViewExpChartUI>(3001);
        tile->Update(0.0f);
        // A float near 10000 is only exact to about a thousandth, hence the tolerance.
        EXPECT_NEAR(tile->GetMaxValue(), c.max, 1e-2);
        EXPECT_NEAR(tile->GetMinValue(), c.min, 1e-2);
    }
}

TEST_F(ViewExpChartUITest, ARecordWithoutDayFiguresTakesItsRangeFromThePoints) {
    // With high and low at 0, the points decide: 20100 is 100 above the close and 19990 only 10
    // below, so the larger move sets both ends.
    SetIndex(20100, 20000, 0, 0, {{"20261130090100", 20100}, {"20261130090200", 19990}});
    ViewExpChartUI* tile = Make<ViewExpChartUI>(3004);
    tile->Update(0.0f);
    EXPECT_NEAR(tile->GetMaxValue(), 20200.0f, 1e-2);  // 0.5 % up -> 1 %
    EXPECT_NEAR(tile->GetMinValue(), 19800.0f, 1e-2);
}

TEST_F(ViewExpChartUITest, TheNameIsHalvedOnACodePointExceptTheFuturesName) {
    struct Case {
        const char* name;
        int32_t id;
        const char* shown;
    };
    // These characters take three bytes each, so a twelve-byte name is cut at six, after two
    // characters. A cut inside a character moves back to its start: 4 becomes 3. The five bytes of
    // TAIEX give two letters.
    const Case cases[] = {
        {"加權指數", 3001, "加權"},
        {"櫃買指數", 3004, "櫃買"},
        {"加權指數X", 3001, "加權"},  // 13 bytes: 6 falls on a code point
        {"台指期", 3004, "台"},       // 9 bytes: 4 falls inside the second character
        {"台指期", 3007, "台指期"},
        {"TAIEX", 3001, "TA"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewExpChartUI::ShortName(c.name, c.id), c.shown) << c.name;
}

TEST_F(ViewExpChartUITest, BeforeTheOpenOnATradingDayTheChangeIsZeroInWhite) {
    struct Case {
        int hour, minute;
        bool tradingDay;
        const char* colour;
    };
    // 09:00 itself already counts as open, and on a day without trading the early hour makes no
    // difference.
    const Case cases[] = {{8, 40, true, "#ffffff"}, {8, 40, false, "#e13b3b"}, {9, 0, true, "#e13b3b"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        charttile::g_now = charttile::MarketTime(c.hour, c.minute);
        center.isTradingDay = c.tradingDay;
        SetIndex(20100, 20000, 20100, 19950, {});
        ViewExpChartUI* tile = Make<ViewExpChartUI>(3001);
        tile->Update(0.0f);
        const std::string line = tile->NameLine();
        EXPECT_NE(line.find(c.colour), std::string::npos) << line;
        if (std::string(c.colour) == "#ffffff") {
            // The record stands 100 above 20000, which would read 0.50%, so the zero comes from
            // the hour and not from the figures.
            EXPECT_NE(line.find(" 0.00(0.00%)"), std::string::npos) << line;
        }
        std::string turnover;
        // The record's turnover of 250000000000 is shown in units of a hundred million, hence
        // 2500.
        GetText(turnover, 58, 2500.0);
        EXPECT_NE(line.find(turnover), std::string::npos) << line;
    }
}

// An index level is quoted to the hundredth, the over-the-counter index's small level too.
TEST_F(ViewExpChartUITest, TheNameLineQuotesTheIndexToTheHundredth) {
    for (const int32_t id : {3001, 3004}) {
        SCOPED_TRACE(id);
        // Rounding to a tenth or to a whole number would lose the 256.37 looked for below.
        SetIndex(256.37, 255.0, 257.0, 254.0, {});
        ViewExpChartUI* tile = Make<ViewExpChartUI>(id);
        tile->Update(0.0f);
        const std::string line = tile->NameLine();
        EXPECT_NE(line.find("256.37"), std::string::npos) << line;
    }
}

TEST_F(ViewExpChartUITest, OnlyItsOwnRecordRebuildsAndAFeedErrorSubscribesAgain) {
    SetIndex(20100, 20000, 20100, 19950, {{"20261130090100", 20010}});
    ViewExpChartUI* tile = Make<ViewExpChartUI>(3001);
    tile->Update(0.0f);
    ASSERT_EQ(tile->GetSubscriptionId(), "sub-1");
    // The row goes into the record the tile already uses, yet the points stay as they are until a
    // message arrives.
    charttile::g_index->rows.push_back("20261130090200,20020,1,0,0,2");
    bool handled = false;
    // This id begins with the tile's own, sub-1, so the ids must be compared whole and not by
    // their start.
    tile->OnMessage(Message(59, "sub-101"), &handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(tile->GetSeries().size(), 1u);
    tile->OnMessage(Message(59, "sub-1"), &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(tile->GetSeries().size(), 2u);
    // The error carries no id and still clears the subscription; the next update is what
    // subscribes again.
    tile->OnMessage(Message(60, ""), &handled);
    EXPECT_TRUE(tile->GetSubscriptionId().empty());
    tile->Update(0.0f);
    EXPECT_EQ(tile->GetSubscriptionId(), "sub-1");
}

}  // namespace
