// State rules 28 to 36 and 56 to 58 over small data-centre fixtures: each row of a table is one case of one
// rule.
#include "screens/analysis/QuendaInductionRulesFixture.h"

#include <memory>

#include "globalfunc/MarketRules.h"
#include "support/TestSupport.h"

namespace quenda28test {

using namespace quendatest;
using reporttest::Fill;
using reporttest::Quarter;

// Adds no set-up of its own; what the cases need comes from the fixture and from the fillers
// below.
class QuendaInductionRules28To58Test : public RulesFixture {
protected:
    void Check(const std::vector<RuleCase>& cases) { CheckState(cases); }
};

// quenda15test defines a function with this same signature. Both have external linkage, so the
// separate namespaces keep them apart when the files are linked into one program.
std::function<void(GameCenter&)> TwoQuarters(int column, const char* latest, const char* before) {
    return [=](GameCenter& c) {
        Fill(c.performanceList,
             {Quarter("202404", {{column, latest}}), Quarter("202403", {{column, before}})});
    };
}

// `count` quarters, each with the given cells.
std::function<void(GameCenter&)> Quarters(size_t count, Cells cells) {
    return [=](GameCenter& c) {
        std::vector<RefPtr<datacenter::PerformanceData>> quarters;
        // The keys come out as "20240", "20241" and so on, not as year and quarter. This filler
        // therefore suits rules that take quarters by position, not ones that look a quarter up by
        // key.
        for (size_t k = 0; k < count; ++k)
            quarters.push_back(Quarter("2024" + std::to_string(k), cells));
        Fill(c.performanceList, quarters);
    };
}

// One dividend year paying `cash` in its fourth group, and a daily close.
std::function<void(GameCenter&)> Yield(const char* cash, float close) {
    return [=](GameCenter& c) {
        // With cash of 7 and a close of 100 the yield is 7 percent. A close of 0 leaves the daily
        // list unfilled and so stands for a missing price.
        Fill(c.seasonDividendList, {PaidYear("2023", cash)});
        if (close > 0.0f)
            Bars(c.candleChartList1, {close});
    };
}

std::function<void(GameCenter&)> Groups(std::vector<Group> groups) {
    // An empty `groups` still files one dividend year, so the rule meets a record without a dated
    // group rather than an empty list.
    return [groups](GameCenter& c) { Fill(c.seasonDividendList, {Dividend("2024", groups)}); };
}

TEST_F(QuendaInductionRules28To58Test, QuarterOnQuarterChanges) {
    // Rules 28, 30 and 36 show the latest figure, but rule 29 shows a change measured against the
    // latest figure: (200 - 100) / 200 gives 50 and (100 - 200) / 100 gives -100. A 0 in either
    // quarter leaves rule 29 without a result.
    Check({
        {"column 26 rose", TwoQuarters(26, "12", "10"), "28", {T(8162, 12.0), Text(8141), "2"}},
        {"column 26 equal", TwoQuarters(26, "10", "10"), "28", {T(8162, 10.0), "-", "-"}},
        {"one quarter", Quarters(1, {{26, "10"}}), "28", {" -", "-", "-"}},
        {"column 46 fell", TwoQuarters(46, "1.5", "2"), "30", {T(8164, 1.5), Text(8142), "1"}},
        {"column 29 rose", TwoQuarters(29, "3", "2"), "36", {T(8162, 3.0), Text(8141), "2"}},
        {"column 38 rose by half", TwoQuarters(38, "200", "100"), "29", {T(8162, 50.0), Text(8141), "2"}},
        {"column 38 fell", TwoQuarters(38, "100", "200"), "29", {T(8162, -100.0), Text(8142), "1"}},
        {"column 38 of 0", TwoQuarters(38, "0", "100"), "29", {" -", " -", "-"}},
        {"column 38 before of 0", TwoQuarters(38, "100", "0"), "29", {" -", " -", "-"}},
    });
}

TEST_F(QuendaInductionRules28To58Test, CashYieldAndItsPriceLevels) {
    // Rule 31 puts a yield of exactly 7 or 3 in the higher band. Rules 32 and 33 turn the cash
    // into a price: 7 / 0.07 is about 100 and 7 / 0.03 about 233.3. The expected quotients are
    // computed in float and then widened, so they keep float rounding. A yield below 3 replaces
    // both levels with the text 8178.
    Check({
        {"yield exactly 7", Yield("7", 100.0f), "31", {T(8162, 7.0), Text(8102), "3"}},
        {"yield exactly 3", Yield("3", 100.0f), "31", {T(8162, 3.0), Text(8104), "2"}},
        {"yield 1", Yield("1", 100.0f), "31", {T(8162, 1.0), Text(8106), "1"}},
        {"no price", Yield("7", 0.0f), "31", {" -", "-", "-"}},
        {"price for 7 percent",
         Yield("7", 100.0f),
         "32",
         {T(8161, static_cast<double>(7.0f / 0.07f)), "-", "-"}},
        {"price for 3 percent",
         Yield("7", 100.0f),
         "33",
         {T(8161, static_cast<double>(7.0f / 0.03f)), "-", "-"}},
        {"yield below 3", Yield("1", 100.0f), "32", {Text(8178), "-", "-"}},
        {"yield below 3 for 3 percent", Yield("1", 100.0f), "33", {Text(8178), "-", "-"}},
        {"no price, no level", Yield("7", 0.0f), "32", {" -", "-", "-"}},
    });
}

TEST_F(QuendaInductionRules28To58Test, FourQuarterSums) {
    // Exactly four quarters are summed: five of 1.5 give 6, not 7.5. With three, rules 34 and 35
    // differ from rule 58 in kind, as the row for rule 34 shows 0 and the one for rule 58 shows "
    // -".
    Check({
        {"column 23 over four quarters", Quarters(4, {{23, "2.5"}}), "34", {T(8162, 10.0), "-", "-"}},
        {"column 22 over four quarters", Quarters(5, {{22, "1.5"}}), "35", {T(8162, 6.0), "-", "-"}},
        {"three quarters sum to 0", Quarters(3, {{23, "2.5"}}), "34", {T(8162, 0.0), "-", "-"}},
        {"close over two sums",
         [](GameCenter& c) {
             // The filler is built and called at once, so that a close can be added in the same
             // case. The sums are 4 and 10, and 100 / 4 / 10 gives 2.5.
             Quarters(4, {{10, "1"}, {22, "2.5"}})(c);
             Bars(c.candleChartList1, {100.0f});
         },
         "58",
         {T(8163, 2.5), "-", "-"}},
        {"three quarters", Quarters(3, {{10, "1"}, {22, "2.5"}}), "58", {" -", "-", "-"}},
        {"second sum of 0",
         [](GameCenter& c) {
             // The second sum is a divisor, so a 0 there has to give " -".
             Quarters(4, {{10, "1"}, {22, "0"}})(c);
             Bars(c.candleChartList1, {100.0f});
         },
         "58",
         {" -", "-", "-"}},
        {"first sum of 0", Quarters(4, {{10, "0"}, {22, "1"}}), "58", {" -", "-", "-"}},
    });
}

// Groups are examined from the latest back to group 1. In the two-group rows a count of 12 in
// group 2 lets the scan go on, and group 1 then decides: 240 gives " -" and 30 gives 8126. A count
// of 241 in group 2 ends the scan at once with 8181. A date equal to today is not ahead; the next
// day is.
TEST_F(QuendaInductionRules28To58Test, StateOfTheLatestDividendGroups) {
    // The pinned day is 2024-04-20.
    Check({
        {"no group dated", Groups({}), "56", {" -", "-", "-"}},
        {"a group paying nothing", Groups({{"20240301", "0", "0", "5"}}), "56", {Text(8179), "-", "-"}},
        {"a group after today", Groups({{"20240421", "1", "0", "5"}}), "56", {Text(8180), "-", "-"}},
        {"a group dated today goes on", Groups({{"20240420", "1", "0", "5"}}), "56", {Text(8126), "-", "-"}},
        {"a null day count", Groups({{"20240301", "1", "0", "null"}}), "56", {Text(8182), "-", "-"}},
        {"group 1 with 240 days decides",
         Groups({{"20230801", "1", "0", "240"}, {"20231101", "1", "0", "12"}}),
         "56",
         {" -", "-", "-"}},
        {"group 1 with 30 days",
         Groups({{"20230801", "1", "0", "30"}, {"20231101", "1", "0", "12"}}),
         "56",
         {Text(8126), "-", "-"}},
        {"group 2 with 241 days stops first",
         Groups({{"20230801", "1", "0", "30"}, {"20231101", "1", "0", "241"}}),
         "56",
         {Text(8181), "-", "-"}},
    });
}

TEST_F(QuendaInductionRules28To58Test, EarningsGrowth) {
    const auto eps = [](const char* latest, const char* before) {
        return [=](GameCenter& c) {
            Fill(c.performanceSumList, {Earnings("2024", latest), Earnings("2023", before)});
        };
    };
    // Growth is measured against the earlier year, so an earlier figure of 0 leaves no result. The
    // second row repeats the calculation in float because 1.1f is not exactly 1.1, and a plain
    // 10.0 could differ from what the rule computes.
    Check({
        {"growth exactly 50", eps("1.5", "1"), "57", {T(8162, 50.0), Text(8102), "3"}},
        {"growth 10", eps("1.1", "1"), "57", {T(8162, (1.1f - 1.0f) / 1.0f * 100.0f), Text(8104), "2"}},
        {"no growth", eps("1", "1"), "57", {T(8162, 0.0), Text(8106), "1"}},
        {"previous EPS of 0", eps("1", "0"), "57", {" -", " -", "-"}},
        {"one record",
         [](GameCenter& c) { Fill(c.performanceSumList, {Earnings("2024", "1")}); },
         "57",
         {" -", " -", "-"}},
    });
}

// 16:30 UTC on 2024-04-19: 00:30 on the 20th in Taipei, still the morning of the 19th in Los Angeles.
std::time_t Rules28AfterTaipeiMidnight() {
    return 1713544200;
}

TEST_F(QuendaInductionRules28To58Test, TheDayOfTheGroupsIsTheMarketsWhateverTheMachinesZone) {
    // At the pinned moment the local date here is still the 19th. A rule reading the machine's
    // date would take the group of the 20th as ahead and give 8180, which the first case would
    // catch.
    testsupport::ScopedTimeZone zone("America/Los_Angeles");
    SetMarketClock(&Rules28AfterTaipeiMidnight);
    // A shared_ptr built with a deleter calls it even when it holds null. The clock is therefore
    // released when the test ends, including when an ASSERT in the loop returns early; otherwise
    // later tests would keep the pinned time.
    const std::shared_ptr<void> unpin(nullptr, [](void*) { SetMarketClock(nullptr); });
    struct DayCase {
        const char* name;
        const char* date;
        int32_t text;
    };
    const DayCase cases[] = {
        {"a group dated the market's today goes on", "20240420", 8126},
        {"a group dated the market's tomorrow is ahead", "20240421", 8180},
    };
    for (const DayCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Fill(center.seasonDividendList, {Dividend("2024", {{c.date, "1", "0", "5"}})});
        // The screen's own inputs: the day comes from the market clock, not from the fixture.
        InductionSection section;
        section.ruleCodes = {"56"};
        quendarules::EvaluateStateRules(section, quendarules::MakeRuleInputs(center, "2330"));
        // Must stop the test on failure, since the next line reads element 0.
        ASSERT_EQ(section.valueTexts.size(), 1u);
        EXPECT_EQ(section.valueTexts[0], Text(c.text));
    }
}

}  // namespace quenda28test
