// State rules 59 to 67 and 71 to 76 over small data-centre fixtures: each row of a table is one case of one
// rule.
#include "screens/analysis/QuendaInductionRulesFixture.h"

namespace quenda59test {

using namespace quendatest;
using reporttest::Fill;
using reporttest::Quarter;

// Each table row goes through CheckState, which resets the fixture, applies the row's fill to the
// data centre, evaluates the one rule code and compares value, comment and grade. The helpers
// below build such fills and capture their arguments by value, because a fill runs only after the
// helper has returned. In the expected cells " -" stands in the rule's own column when it has no
// result, while "-" stands in a column that gets no text.
class QuendaInductionRules59To76Test : public RulesFixture {
protected:
    void Check(const std::vector<RuleCase>& cases) { CheckState(cases); }
};

// A close of 0 adds no bar, so the price list stays as empty as Reset left it; that is how a row
// asks for a missing price.
std::function<void(GameCenter&)> CloseOverEps(const char* eps, float close) {
    return [=](GameCenter& c) {
        QuarterColumn(12, {eps})(c);
        if (close > 0.0f)
            Bars(c.candleChartList1, {close});
    };
}

// The paid year carries cash only, with stock 0, so the cash rule and the total rules work from
// the same amount. The close sets the yield: 7 on 100 is 7 percent, 1 on 100 is 1 percent.
std::function<void(GameCenter&)> Yield(const char* cash, float close) {
    return [=](GameCenter& c) {
        Fill(c.seasonDividendList, {PaidYear("2023", cash)});
        Bars(c.candleChartList1, {close});
    };
}

// The amount goes into the spending record and the divisor into column 33 of the latest quarter,
// so 800 with 1000 is a share of 80 percent.
std::function<void(GameCenter&)> SpendingShare(const char* amount, const char* shares) {
    return [=](GameCenter& c) {
        Fill(c.capitalExpenditureList, {Spending("2023", amount)});
        QuarterColumn(33, {shares})(c);
    };
}

// One dividend year, 2024, takes all the groups; Dividend fills up to four and leaves the rest
// empty. The group dates need not fall in 2024.
std::function<void(GameCenter&)> Groups(std::vector<Group> groups) {
    return [groups](GameCenter& c) { Fill(c.seasonDividendList, {Dividend("2024", groups)}); };
}

TEST_F(QuendaInductionRules59To76Test, RanksAndEarnings) {
    const auto ranked = [](GameCenter& c) {
        RefPtr<datacenter::PlexaStock> stock = MakeRef<datacenter::PlexaStock>();
        // This must equal the stockCode that Inputs() passes. The two ranks below differ, so a
        // rule reading the wrong one fails.
        stock->stockNo = "2330";
        stock->ROE_sort = 12;
        stock->ROA_sort = 7;
        c.screeningStockList.Add(stock);
    };
    // Without a screening record the rank is shown as 0, not as a dash. The closes over EPS 100
    // pin the edges of rule 62: exactly 1.5 already gets grade 1, exactly 0.8 still gets grade 2,
    // and 0.5 gets grade 3.
    Check({
        {"ROE rank", ranked, "59", {TInt(8124, 12), "-", "-"}},
        {"ROA rank", ranked, "60", {TInt(8124, 7), "-", "-"}},
        {"no screening record", [](GameCenter&) {}, "59", {TInt(8124, 0), "-", "-"}},
        {"latest EPS", QuarterColumn(12, {"2.5"}), "61", {T(8161, 2.5), "-", "-"}},
        {"no EPS", QuarterColumn(12, {"0"}), "61", {" -", "-", "-"}},
        {"close at exactly 150", CloseOverEps("100", 150.0f), "62", {T(8163, 1.5), Text(8113), "1"}},
        {"close at exactly 80", CloseOverEps("100", 80.0f), "62", {T(8163, 0.8), Text(8112), "2"}},
        {"close at 50", CloseOverEps("100", 50.0f), "62", {T(8163, 0.5), Text(8114), "3"}},
        {"no earnings", CloseOverEps("0", 50.0f), "62", {" -", "-", "-"}},
        // Without a price there is no ratio and no top grade.
        {"no price", CloseOverEps("100", 0.0f), "62", {" -", "-", "-"}},
    });
}

// The level is the dividend divided by the rate: 7 gives 140 at 5 percent, about 116.67 at 6 and
// 175 at 4. The expected quotients are taken in float and then widened, so they carry float
// rounding. A yield under 3 percent replaces the number with a text.
TEST_F(QuendaInductionRules59To76Test, DividendPriceLevels) {
    Check({
        {"cash at 5 percent",
         Yield("7", 100.0f),
         "63",
         {T(8161, static_cast<double>(7.0f / 0.05f)), "-", "-"}},
        {"total at 6 percent",
         Yield("7", 100.0f),
         "71",
         {T(8161, static_cast<double>(7.0f / 0.06f)), "-", "-"}},
        {"total at 4 percent",
         Yield("7", 100.0f),
         "72",
         {T(8161, static_cast<double>(7.0f / 0.04f)), "-", "-"}},
        {"total at 5 percent",
         Yield("7", 100.0f),
         "73",
         {T(8161, static_cast<double>(7.0f / 0.05f)), "-", "-"}},
        {"cash yield below 3", Yield("1", 100.0f), "63", {Text(8178), "-", "-"}},
        {"total yield below 3", Yield("1", 100.0f), "71", {Text(8178), "-", "-"}},
        {"paying nothing", Yield("0", 100.0f), "73", {Text(8178), "-", "-"}},
    });
}

// Rule 64 adds the stock parts of the year's groups, 1 + 0.5 = 1.5, and writes to the comment
// column. Rule 65 averages day counts up to the pinned day, 2024-04-20. A null count drops its
// group, leaving 20, but an empty one enters as 0, giving (0 + 20) / 2 = 10.
TEST_F(QuendaInductionRules59To76Test, StockDividendsAndDaysToClose) {
    Check({
        {"stock dividends of the latest year",
         Groups({{"20230801", "1", "1"}, {}, {}, {"20231201", "1", "0.5"}}),
         "64",
         {"-", T(8161, 1.5), "-"}},
        {"no fourth group and no year before", Groups({{"20240301", "1", "1"}}), "64", {"-", " -", "-"}},
        {"a group dated today counts, tomorrow does not",
         Groups({{"20240420", "1", "0", "10"}, {"20240421", "1", "0", "20"}}),
         "65",
         {T(8127, 10.0), "-", "-"}},
        {"240 days count, 241 do not",
         Groups({{"20240301", "1", "0", "240"}, {"20240302", "1", "0", "241"}}),
         "65",
         {T(8127, 240.0), "-", "-"}},
        {"a null count does not count",
         Groups({{"20240301", "1", "0", "null"}, {"20240302", "1", "0", "20"}}),
         "65",
         {T(8127, 20.0), "-", "-"}},
        {"an empty count of a paid group counts as 0",
         Groups({{"20240301", "1", "0", ""}, {"20240302", "1", "0", "20"}}),
         "65",
         {T(8127, 10.0), "-", "-"}},
        {"no group counted", Groups({{"20240301", "0", "0", "20"}}), "65", {" -", "-", "-"}},
    });
}

// Rule 66 drops the sign and divides by 100000, so -500000 shows 5. For rule 67 a negative amount
// over a negative divisor is a positive share, 40, and a zero divisor gives no result.
TEST_F(QuendaInductionRules59To76Test, CapitalExpenditure) {
    Check({
        {"amount in hundred millions", SpendingShare("-500000", "1000"), "66", {T(58, 5.0), "-", "-"}},
        {"no spending record", [](GameCenter&) {}, "66", {" -", "-", "-"}},
        {"share exactly 80", SpendingShare("800", "1000"), "67", {T(8162, 80.0), Text(8101), "3"}},
        {"share exactly 40", SpendingShare("-400", "-1000"), "67", {T(8162, 40.0), Text(8103), "2"}},
        {"share 10", SpendingShare("100", "1000"), "67", {T(8162, 10.0), Text(8104), "2"}},
        {"share 0", SpendingShare("0", "1000"), "67", {T(8162, 0.0), Text(8107), "1"}},
        {"zero divisor", SpendingShare("800", "0"), "67", {" -", "-", "-"}},
        {"no spending record to rate",
         [](GameCenter& c) { QuarterColumn(33, {"1000"})(c); },
         "67",
         {" -", "-", "-"}},
    });
}

// Rule 74 needs two quarters to compare. Rule 75 counts from the latest quarter back and stops at
// the first break: 1 < 2 and 2 < 3 count, 3 against 2 does not, so 2. Rule 76 counts negative
// quarters the same way, so a latest figure of 0 ends the run at once.
TEST_F(QuendaInductionRules59To76Test, ColumnFortyOneAndRuns) {
    Check({
        {"column 41 equal", QuarterColumn(41, {"5", "5"}), "74", {T(8162, 5.0), "-", "-"}},
        {"column 41 rose", QuarterColumn(41, {"6", "5"}), "74", {T(8162, 6.0), Text(8141), "2"}},
        {"column 41 fell", QuarterColumn(41, {"4", "5"}), "74", {T(8162, 4.0), Text(8142), "1"}},
        {"one quarter", QuarterColumn(41, {"5"}), "74", {" -", "-", "-"}},
        {"column 39 below the quarter before twice",
         QuarterColumn(39, {"1", "2", "3", "2"}),
         "75",
         {"-", TInt(8120, 2), "-"}},
        {"a single quarter", QuarterColumn(39, {"1"}), "75", {"-", " -", "-"}},
        {"every quarter negative", QuarterColumn(18, {"-1", "-2", "-3"}), "76", {"-", TInt(8120, 3), "-"}},
        {"latest quarter not negative", QuarterColumn(18, {"0", "-2"}), "76", {"-", " -", "-"}},
    });
}

}  // namespace quenda59test
