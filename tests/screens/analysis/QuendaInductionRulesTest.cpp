// The evaluators' shared behaviour: codes read from entries, one aligned row per entry, the dividend averages
// and yields derived before the first rule, and the moving averages over time-ordered bars.
#include "screens/analysis/QuendaInductionRulesFixture.h"

namespace quendaprotocoltest {

using namespace quendatest;
using quendarules::RuleFigures;

// Each test fills the lists of `center` it needs, then runs State, Intro or Figures on them, or
// the rule functions directly.
class QuendaInductionRulesTest : public RulesFixture {};

TEST_F(QuendaInductionRulesTest, EveryEntryGetsOneAlignedRowAndUnhandledCodesShowDashes) {
    // Column 5 of the newest month supplies the 12.5% of row 0. Column 1 rises from 8 to 9 to 10
    // after falling from 10, two rises in a row, which agrees with the 2 in row 2's comment.
    reporttest::Fill(
        center.monthlyRevenueList,
        {reporttest::Month("202403", {{1, "10"}, {5, "12.5"}}), reporttest::Month("202402", {{1, "9"}}),
         reporttest::Month("202401", {{1, "8"}}), reporttest::Month("202312", {{1, "10"}})});
    // Only codes 1 and 2 have a rule here. "ab" reads as 0 and "-3" as a negative code, and both
    // must still take up a row so that later rows stay aligned with their entries.
    const InductionSection section = State({"01Revenue", "40Unhandled", "02Run", "ab", "99", "-3", "69"});
    // The sizes are asserted, not just expected, because the checks below index up to row 6.
    ASSERT_EQ(section.valueTexts.size(), 7u);
    ASSERT_EQ(section.commentTexts.size(), 7u);
    ASSERT_EQ(section.gradeTexts.size(), 7u);
    ASSERT_EQ(section.noteTexts.size(), 7u);
    ASSERT_EQ(section.rowDocuments.size(), 7u);
    EXPECT_EQ(section.valueTexts[0], "12.5%");
    EXPECT_EQ(section.gradeTexts[0], "2");
    EXPECT_EQ(section.commentTexts[2], TInt(8122, 2));
    for (size_t j : {1u, 3u, 4u, 5u, 6u}) {
        EXPECT_EQ(section.valueTexts[j], "-") << j;
        EXPECT_EQ(section.commentTexts[j], "-") << j;
        EXPECT_EQ(section.gradeTexts[j], "-") << j;
    }
    EXPECT_EQ(section.ruleCodes[0], "01Revenue");  // the evaluation leaves the entries alone
}

TEST_F(QuendaInductionRulesTest, CodesAreTheLeadingIntegerOfTheFirstTwoCharacters) {
    // "123" gives 12 because the third character is not read, "5x" stops at the letter, and in
    // "-5" the sign uses up one of the two characters.
    const struct {
        const char* entry;
        int32_t code;
    } cases[] = {{"5", 5},  {"05Price-earnings", 5}, {"5x", 5}, {"76", 76}, {"123", 12}, {"ab12", 0}, {"", 0},
                 {"-5", -5}};
    for (const auto& c : cases)
        EXPECT_EQ(quendarules::RuleCode(c.entry), c.code) << c.entry;
    // "5" and "05..." give the same row.
    reporttest::Fill(center.performanceSumList, {Earnings("2023", "4")});
    Bars(center.candleChartList1, {100.0f});
    EXPECT_EQ(StateRow("5"), StateRow("05Price-earnings"));
}

TEST_F(QuendaInductionRulesTest, EmptySectionsGetNoEntries) {
    EXPECT_TRUE(State({}).valueTexts.empty());
    EXPECT_TRUE(Intro({}).commentTexts.empty());
}

TEST_F(QuendaInductionRulesTest, DividendAveragesSkipYearsWithoutAFourthGroupCashColumn) {
    // Six years; record 2 lacks column 28, so records 0, 1, 3 and 4 count and record 5 is never visited.
    auto empty28 = Dividend("2021", {{}, {}, {}, {"20210715", "", "0", "20"}});
    // The skipped 2021 is not replaced by an older year: 2018's 100 would swamp the average.
    reporttest::Fill(center.seasonDividendList,
                     {PaidYear("2023", "4"), PaidYear("2022", "2"), empty28, PaidYear("2020", "1"),
                      PaidYear("2019", "1"), PaidYear("2018", "100")});
    // Cash is scaled by 10 over the par value, so 2022's 2 becomes 4 and the 1 of 2020 and 2019
    // becomes 2. The sum of 12 over 4 years gives 3, a yield of 6 percent at a close of 50.
    reporttest::Fill(center.basicDataList, {reporttest::Basic("2023", "10"), reporttest::Basic("2022", "5")});
    Bars(center.candleChartList1, {50.0f});
    const RuleFigures figures = Figures();
    EXPECT_FLOAT_EQ(figures.dividendYears, 4.0f);
    // 2022 is scaled by its own par value 5; years without a basic record use the last record's 5 too.
    EXPECT_FLOAT_EQ(figures.avgCashDividend, (4.0f + 4.0f + 2.0f + 2.0f) / 4.0f);
    EXPECT_FLOAT_EQ(figures.yieldCash, 3.0f / 50.0f * 100.0f);
}

TEST_F(QuendaInductionRulesTest, YieldFlagsFollowTheThreePercentEdge) {
    // The edge itself counts as reached: 3 on a close of 100 sets the levels and no low bits. A
    // year without cash counts as a low yield, but a missing price sets neither levels nor low
    // bits.
    const struct {
        const char* name;
        const char* cash;
        float close;
        bool levels;
        int32_t lowMask;
    } cases[] = {
        {"exactly 3 percent", "3", 100.0f, true, 0},
        {"below 3 percent", "2.9", 100.0f, false, 3},
        {"no counted year", "", 100.0f, false, 3},
        {"no price", "3", 0.0f, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reporttest::Fill(center.seasonDividendList,
                         {Dividend("2023", {{}, {}, {}, {"20230715", c.cash, "0", "20"}})});
        // The cases share one `center`, so the bars of the case before must be cleared for the one
        // without a price.
        if (c.close > 0.0f)
            Bars(center.candleChartList1, {c.close});
        else
            center.candleChartList1.Clear();
        const RuleFigures figures = Figures();
        EXPECT_EQ(figures.hasPriceCash7, c.levels);
        EXPECT_EQ(figures.hasPriceCash5, c.levels);
        EXPECT_EQ(figures.hasPriceCash3, c.levels);
        EXPECT_EQ(figures.hasPriceTotal6, c.levels);
        EXPECT_EQ(figures.lowYieldMask, c.lowMask);
        // Without a close the yield must not become a division by zero.
        EXPECT_TRUE(std::isfinite(figures.yieldCash));
    }
    // The levels carry float rounding: the dividend divided by the float constant, then widened.
    const RuleFigures figures = [&] {
        reporttest::Fill(center.seasonDividendList, {PaidYear("2023", "3")});
        Bars(center.candleChartList1, {100.0f});
        return Figures();
    }();
    // Compared exactly: dividing in double would give a slightly different value and fail here.
    EXPECT_EQ(figures.priceCash7, static_cast<double>(3.0f / 0.07f));
    EXPECT_FLOAT_EQ(figures.dividendYears, 1.0f);
}

TEST_F(QuendaInductionRulesTest, AParValueOfZeroLeavesItsYearOutOfTheAverages) {
    reporttest::Fill(center.seasonDividendList, {PaidYear("2023", "3"), PaidYear("2022", "5")});
    // Scaling by a par value of 0 would divide by zero, so 2022 drops out of both the sum and the
    // year count, leaving 2023's 3 over one year.
    reporttest::Fill(center.basicDataList, {reporttest::Basic("2023", "10"), reporttest::Basic("2022", "0")});
    const RuleFigures figures = Figures();
    EXPECT_FLOAT_EQ(figures.dividendYears, 1.0f);
    EXPECT_FLOAT_EQ(figures.avgCashDividend, 3.0f);
}

TEST_F(QuendaInductionRulesTest, EarningsPerShareAndFinancialStock) {
    // Earnings per share are column 14 over column 12, here 10 / 3.
    reporttest::Fill(center.performanceSumList, {reporttest::QuarterSum("2023", {{12, "3"}, {14, "10"}})});
    hasStockRow = true;
    industryName = "金融保險業";
    RuleFigures figures = Figures();
    EXPECT_EQ(figures.earningsPerShare, static_cast<float>(10.0 / 3.0));
    EXPECT_TRUE(figures.isFinancialStock);
    industryName = "半導體業";
    EXPECT_FALSE(Figures().isFinancialStock);
    // The industry name alone is not enough; without a stock row the flag stays false.
    hasStockRow = false;
    industryName = "金融保險業";
    EXPECT_FALSE(Figures().isFinancialStock);
    // A zero column 12 has no EPS rather than an infinite one.
    reporttest::Fill(center.performanceSumList, {reporttest::QuarterSum("2023", {{12, "0"}, {14, "10"}})});
    EXPECT_EQ(Figures().earningsPerShare, 0.0f);
}

TEST_F(QuendaInductionRulesTest, MovingAveragesCountBarsInTimeOrder) {
    std::vector<float> closes;
    // Bar i closes at i + 1, so each average can be checked by hand.
    for (int i = 0; i < 30; ++i)
        closes.push_back(static_cast<float>(i + 1));
    Bars(center.candleChartList2, closes);
    Bars(center.candleChartList1, closes);
    // Only 11 bars end at index 10, too few for 20, so the result is 0; index 19 is the first with
    // a full window.
    EXPECT_EQ(quendarules::AverageClose12181a(center, 10, 20), 0.0f);
    EXPECT_FLOAT_EQ(quendarules::AverageClose12181a(center, 19, 20), 10.5f);  // bars 0 to 19: closes 1 to 20
    // Bars 25 to 29 close at 26 to 30, with a mean of 28.
    EXPECT_FLOAT_EQ(quendarules::AverageClose12181a(center, 29, 5), 28.0f);
    // Index 30 is one past the newest bar; an index outside the list gives 0, even for a window of
    // one.
    EXPECT_EQ(quendarules::AverageClose10001a(center, 30, 1), 0.0f);
    EXPECT_EQ(quendarules::AverageClose10001a(center, -1, 1), 0.0f);
    // The last close is the newest bar's.
    EXPECT_EQ(Figures().lastClose, 30.0f);
}

}  // namespace quendaprotocoltest
