// State rules 1 to 14 over small data-centre fixtures: each row of a table is one case of one rule.
#include "screens/analysis/QuendaInductionRulesFixture.h"

namespace quenda01test {

using namespace quendatest;
using reporttest::Fill;
using reporttest::Month;
using reporttest::Quarter;

// Names the shared check for this group of rules. A row gives its name, a filler for the data
// centre, the rule's code and the three texts expected. The third text is the grade, "1" to "3",
// or "-" where the rule gives none.
class QuendaInductionRules01To14Test : public RulesFixture {
protected:
    void Check(const std::vector<RuleCase>& cases) { CheckState(cases); }
};

// Monthly revenue figures of column 1, latest first.
void Revenues(GameCenter& center, const std::vector<const char*>& figures) {
    // The months all carry the key "2024", so their place in the list is what tells them apart.
    // The figures must therefore be passed latest first.
    std::vector<RefPtr<datacenter::MonthlyRevenue>> months;
    for (const char* figure : figures)
        months.push_back(Month("2024", {{1, figure}}));
    Fill(center.monthlyRevenueList, months);
}

// Monthly bars oldest first: date, K and D.
struct MonthBar {
    // A bare pointer that has to outlive the fill; the rows pass string literals.
    const char* date;
    float k;
    float d;
};
void MonthBars(GameCenter& center, const std::vector<MonthBar>& bars) {
    // Clearing first means the list holds just these bars, and an empty `bars` leaves it empty.
    center.candleChartList3.Clear();
    // Walks the rows backwards because the list is kept newest first while the tables read oldest
    // first. The test runs before the decrement, so the body sees size - 1 down to 0 and an empty
    // vector never enters it.
    for (size_t i = bars.size(); i-- > 0;) {
        // The bars share one close and one volume argument, so a case can differ only by date, K
        // and D.
        RefPtr<datacenter::CandleChartData> bar = klinetest::Candle(bars[i].date, 50.0f, 100);
        // The monthly rules find K in figure14 and D in figure15; swapping the two would turn an
        // upward crossing into a downward one.
        bar->figure14 = bars[i].k;
        bar->figure15 = bars[i].d;
        center.candleChartList3.Add(bar);
    }
}

TEST_F(QuendaInductionRules01To14Test, RevenueGrowthAndRun) {
    const auto growth = [](const char* figure) {
        // The filler runs later, when the table is checked, so it must hold `figure` by value: the
        // parameter is gone by then. The other filler makers follow the same pattern.
        return [figure](GameCenter& center) {
            Fill(center.monthlyRevenueList, {Month("202403", {{5, figure}})});
        };
    };
    // Rule 1 shows the growth and grades it: 30 already earns the top grade, 12.5 the middle one
    // and 0 the lowest. Rule 2 counts how many months in a row, going back from the one before the
    // latest, lie below the latest figure.
    Check({
        {"growth exactly 30", growth("30"), "1", {"30%", Text(8101), "3"}},
        {"growth 12.5", growth("12.5"), "1", {"12.5%", Text(8104), "2"}},
        {"growth exactly 0", growth("0"), "1", {"0%", Text(8105), "1"}},
        {"two months exceeded",
         [](GameCenter& c) {
             // 10 is above 9 and 8, and the equal 10 ends the count at 2. The lower 5 behind it
             // must not be counted.
             Revenues(c, {"10", "9", "8", "10", "5"});
         },
         "2",
         {"-", TInt(8122, 2), "2"}},
        {"three months exceeded",
         [](GameCenter& c) {
             // No month stops this run, so it ends with the list: 9, 8 and 7 make 3, which also
             // raises the grade to "3".
             Revenues(c, {"10", "9", "8", "7"});
         },
         "2",
         {"-", TInt(8122, 3), "3"}},
        {"equal month is not exceeded",
         [](GameCenter& c) {
             // The very first comparison is a tie, so the count is 0. That shows as " -" but is
             // still graded "1", and the 5 further back does not rescue it.
             Revenues(c, {"10", "10", "5"});
         },
         "2",
         {"-", " -", "1"}},
        {"a single month", [](GameCenter& c) { Revenues(c, {"10"}); }, "2", {"-", " -", "1"}},
    });
}

TEST_F(QuendaInductionRules01To14Test, PriceAboveMonthlyHighs) {
    Check({
        {"a single monthly bar",
         [](GameCenter& c) {
             // With one monthly bar there is nothing before the latest to compare, so the count
             // text stays " -" although a price is there.
             Bars(c.candleChartList3, {50.0f});
             Bars(c.candleChartList1, {100.0f});
         },
         "3",
         {"-", " -", "-"}},
        // Highs are close + 1: 81 and 91 lie below 100, 121 stops the count; the latest bar is never
        // compared.
        {"two highs below the price",
         [](GameCenter& c) {
             // Closes read oldest first, so 200 is the latest bar and the scan then meets 80, 90
             // and 120 in that order. The 50 lies beyond the stop and adds nothing, although its
             // high of 51 is below the price.
             Bars(c.candleChartList3, {50.0f, 120.0f, 90.0f, 80.0f, 200.0f});
             Bars(c.candleChartList1, {100.0f});
         },
         "3",
         {"-", TInt(8122, 2), "-"}},
        {"no price",
         [](GameCenter& c) {
             // The price comes from the daily list, which this case does not fill.
             Bars(c.candleChartList3, {50.0f, 60.0f});
         },
         "3",
         {"-", " -", "-"}},
    });
}

TEST_F(QuendaInductionRules01To14Test, DividendHistory) {
    // Rule 4 counts the paying years without a gap, back from the latest: 20 years grade "3", 5
    // grade "2" and 0 grade "1". Rule 6 shows a cash amount in the second text and gives no grade.
    Check({
        {"twenty paying years",
         [](GameCenter& c) {
             std::vector<RefPtr<datacenter::SeasonDividendData>> years;
             // Runs from 2023 down to 2004, which is 20 records, latest first as the count
             // expects.
             for (int y = 2023; y > 2003; --y)
                 years.push_back(PaidYear(std::to_string(y), "1"));
             Fill(c.seasonDividendList, years);
         },
         "4",
         {TInt(8121, 20), Text(8101), "3"}},
        {"latest year paying nothing",
         [](GameCenter& c) {
             // The zero in the latest year ends the run before it starts, so the payment of 2022
             // is not counted.
             Fill(c.seasonDividendList, {PaidYear("2023", "0"), PaidYear("2022", "1")});
         },
         "4",
         {TInt(8121, 0), Text(8105), "1"}},
        {"five paying years",
         [](GameCenter& c) {
             std::vector<RefPtr<datacenter::SeasonDividendData>> years;
             // Runs from 2023 down to 2019, five records.
             for (int y = 2023; y > 2018; --y)
                 years.push_back(PaidYear(std::to_string(y), "1"));
             Fill(c.seasonDividendList, years);
         },
         "4",
         {TInt(8121, 5), Text(8104), "2"}},
        {"cash of the year before when the fourth group has no date",
         [](GameCenter& c) {
             // The 2024 record has one dated group and no fourth, so the rule falls back to the
             // 2.5 of 2023 rather than showing the 1 of the first group.
             Fill(c.seasonDividendList, {Dividend("2024", {{"20240315", "1"}}), PaidYear("2023", "2.5")});
         },
         "6",
         {"-", T(8161, 2.5), "-"}},
        {"no year before",
         [](GameCenter& c) {
             // The same unfinished year with no record behind it: the fallback finds nothing and
             // the text is " -".
             Fill(c.seasonDividendList, {Dividend("2024", {{"20240315", "1"}})});
         },
         "6",
         {"-", " -", "-"}},
    });
}

TEST_F(QuendaInductionRules01To14Test, PriceEarnings) {
    const auto pe = [](const char* eps, float close) {
        // A close of 0 is this filler's sign for "no price": the daily list is then left unfilled
        // instead of getting a bar at 0.
        return [eps, close](GameCenter& c) {
            Fill(c.performanceSumList, {Earnings("2023", eps)});
            if (close > 0.0f)
                Bars(c.candleChartList1, {close});
        };
    };
    // The ratio is close over earnings, 100 / 4 = 25, and 25 itself already belongs to the upper
    // band. Negative earnings still show their ratio, -25, but get a text of their own, 8115. Rule
    // 7 shows the earnings figure itself, so a negative one is printed as it is.
    Check({
        {"ratio exactly 25", pe("4", 100.0f), "5", {T(8163, 25.0), Text(8102), "-"}},
        {"ratio 20", pe("5", 100.0f), "5", {T(8163, 20.0), Text(8104), "-"}},
        {"ratio 10", pe("10", 100.0f), "5", {T(8163, 10.0), Text(8106), "-"}},
        {"negative earnings", pe("-4", 100.0f), "5", {T(8163, -25.0), Text(8115), "-"}},
        {"no earnings", [](GameCenter& c) { Bars(c.candleChartList1, {100.0f}); }, "5", {"-", " -", "-"}},
        {"no price", pe("4", 0.0f), "5", {"-", " -", "-"}},
        {"earnings per share", pe("-1.5", 100.0f), "7", {"-", T(8161, -1.5), "-"}},
    });
}

TEST_F(QuendaInductionRules01To14Test, YieldAndPayoutOfTheDividendYear) {
    // Record 0 (2024) has its fourth quarter only in the first fill; otherwise record 1 (2023) is rated.
    const auto year = [](const char* eps9, bool latestQuarter, float close) {
        return [=](GameCenter& c) {
            // Cash of 8 and 4 makes the chosen year visible in the result: at a close of 100 the
            // yield is 8 for 2024 and 4 for 2023.
            Fill(c.seasonDividendList, {PaidYear("2024", "8"), PaidYear("2023", "4")});
            std::vector<RefPtr<datacenter::PerformanceData>> quarters;
            // The quarter goes in first because the list is latest first. Its presence alone moves
            // the rated year from 2023 to 2024.
            if (latestQuarter)
                quarters.push_back(Quarter("202404", {{9, eps9}}));
            quarters.push_back(Quarter("202304", {{9, eps9}}));
            Fill(c.performanceList, quarters);
            if (close > 0.0f)
                Bars(c.candleChartList1, {close});
        };
    };
    // Rule 8 divides cash by the close, so 4 / 200 gives 2. Rule 9 divides cash by column 9, so 4
    // / 10 gives 40 and 8 / 10 gives 80. A missing price or zero earnings leaves " -" because
    // there is no divisor. The last row differs: with no year to rate, the yield is 0.0 and is
    // graded "1", even though no close is filled.
    Check({
        {"yield of the latest year", year("10", true, 100.0f), "8", {T(8162, 8.0), Text(8102), "3"}},
        {"yield of the year before", year("10", false, 100.0f), "8", {T(8162, 4.0), Text(8104), "2"}},
        {"yield below 3", year("10", false, 200.0f), "8", {T(8162, 2.0), Text(8106), "1"}},
        {"no price", year("10", true, 0.0f), "8", {" -", "-", "-"}},
        {"payout exactly 40", year("10", false, 100.0f), "9", {T(8162, 40.0), Text(8104), "2"}},
        {"payout 80", year("10", true, 100.0f), "9", {T(8162, 80.0), Text(8102), "3"}},
        {"negative earnings", year("-10", false, 100.0f), "9", {T(8162, -40.0), Text(8115), "-"}},
        {"zero earnings", year("0", false, 100.0f), "9", {" -", "-", "-"}},
        {"no fourth quarter at all",
         [](GameCenter& c) { Fill(c.seasonDividendList, {PaidYear("2024", "8")}); },
         "9",
         {T(8162, 0.0), Text(8106), "1"}},
    });
}

TEST_F(QuendaInductionRules01To14Test, FourQuarterRatios) {
    // Column 16 of 1, 2, 3 and 4 sums to 10.
    const auto quarters = [](const char* c33, const char* c4) {
        return [=](GameCenter& c) {
            // Only the latest quarter carries columns 33, 37, 35 and 4, which feed the bases; the
            // three older ones add their column 16 to the sum. Taking the bases from another
            // quarter would change the expected figures.
            Fill(c.performanceList,
                 {Quarter("202404", {{16, "1"}, {33, c33}, {37, "50"}, {35, "10"}, {4, c4}}),
                  Quarter("202403", {{16, "2"}}), Quarter("202402", {{16, "3"}}),
                  Quarter("202401", {{16, "4"}})});
            // The close of 20 enters the first term of the code 10 base. With column 33 at 0 that
            // term vanishes and 50 - 10 = 40 remains, so 10 / 40 gives 25 percent. For code 11 a
            // column 4 of 10 less a column 35 of 10 leaves a zero base, which shows as " -".
            Bars(c.candleChartList1, {20.0f});
        };
    };
    // base10 = 1000 * 20 / 10 + 50 - 10 = 2040; base11 = 200 - 10 - 0 + 0 = 190.
    Check({
        {"code 10",
         quarters("1000", "200"),
         "10",
         {T(8162, static_cast<float>(10.0 / 2040.0) * 100.0f), "-", "-"}},
        {"code 11", quarters("1000", "200"), "11", {T(8162, 10.0f / 190.0f * 100.0f), "-", "-"}},
        {"code 10 without the first term",
         quarters("0", "0"),
         "10",
         {T(8162, static_cast<float>(10.0 / 40.0) * 100.0f), "-", "-"}},
        {"code 11 with a zero base", quarters("0", "10"), "11", {" -", "-", "-"}},
    });
}

TEST_F(QuendaInductionRules01To14Test, WeeklyCloseAgainstItsAverage) {
    // The pinned day is Saturday 2024-04-20, in the third week of April.
    const auto weeks = [](std::vector<float> closes, const char* lastDate) {
        // `lastDate` dates the newest bar and so decides whether that bar counts as the current,
        // unfinished week.
        return [=](GameCenter& c) { Bars(c.candleChartList2, closes, lastDate); };
    };
    // Closes of 10 to 34. The last 20 are 15 to 34 with an average of 24.5, so the last close of
    // 34 lies above it.
    std::vector<float> rising;
    for (int i = 0; i < 25; ++i)
        rising.push_back(static_cast<float>(10 + i));
    std::vector<float> lastDrops = rising;
    // With 1 as the last close the 20-bar average is 457 / 20 = 22.85, so the last bar lies below.
    // Leave that bar out and 33 is compared with 23.5, the average of 14 to 33, which is above
    // again. The two results show which bar was rated.
    lastDrops.back() = 1.0f;
    Check({
        {"no weekly bar", [](GameCenter&) {}, "12", {" -", "-", "-"}},
        {"close above its average", weeks(rising, "20240412"), "12", {"-", Text(8131), "2"}},
        {"fewer than 20 bars compare with 0", weeks({5.0f, 6.0f}, "20240412"), "12", {"-", Text(8131), "2"}},
        {"a last bar below its average", weeks(lastDrops, "20240412"), "12", {"-", Text(8132), "1"}},
        // This week's bar is still forming: the bar before it is rated.
        {"the current week is left out", weeks(lastDrops, "20240419"), "12", {"-", Text(8131), "2"}},
        // The same week number of another month is a finished week.
        {"same week of another month", weeks(lastDrops, "20240315"), "12", {"-", Text(8132), "1"}},
        {"only the current week", weeks({5.0f}, "20240419"), "12", {" -", "-", "-"}},
    });
}

// Rule 13 looks for K crossing above D and rule 14 for K crossing below D. Both count back from
// the latest finished month.
TEST_F(QuendaInductionRules01To14Test, MonthlyCrossings) {
    Check({
        {"fewer than two bars",
         [](GameCenter& c) {
             // K is above D here, but a crossing needs an earlier bar to compare with, so the
             // plain text 8107 is given.
             MonthBars(c, {{"20240301", 20, 10}});
         },
         "13",
         {"-", Text(8107), "-"}},
        // The April bar is this month's: skipped; March crosses up from February.
        {"crossing in the month before",
         [](GameCenter& c) {
             // March has K 22 over D 20 after February had 10 under 30, so the crossing is one
             // month back. If April were not skipped, the count would be 2.
             MonthBars(c, {{"20240201", 10, 30}, {"20240301", 22, 20}, {"20240401", 50, 40}});
         },
         "13",
         {"-", TInt(8123, 1), "-"}},
        {"crossing two months back",
         [](GameCenter& c) {
             // March and February both have K below D, so nothing crosses between them. January
             // had 90 over 80, so the crossing falls in February, the second month counted back.
             MonthBars(c, {{"20240101", 90, 80}, {"20240201", 70, 80}, {"20240301", 60, 70}});
         },
         "14",
         {"-", TInt(8123, 2), "-"}},
        // Without a crossing the count of bars scanned decides (1 to 9 gives 8123).
        {"no crossing over two months",
         [](GameCenter& c) {
             // K equals D throughout, which is no crossing in either direction. Three bars make
             // two comparisons, and that 2 is what the text shows.
             MonthBars(c, {{"20240101", 50, 50}, {"20240201", 50, 50}, {"20240301", 50, 50}});
         },
         "14",
         {"-", TInt(8123, 2), "-"}},
        {"no crossing over ten months",
         [](GameCenter& c) {
             std::vector<MonthBar> bars;
             // Eleven months make ten comparisons, one more than the range that still gives 8123.
             // The newest is March, so no bar is dropped as the current month.
             static const char* dates[] = {"20230501", "20230601", "20230701", "20230801",
                                           "20230901", "20231001", "20231101", "20231201",
                                           "20240101", "20240201", "20240301"};
             for (const char* date : dates)
                 bars.push_back({date, 50, 50});
             MonthBars(c, bars);
         },
         "13",
         {"-", Text(8107), "-"}},
    });
}

}  // namespace quenda01test
