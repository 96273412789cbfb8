// State rules 15 to 27 over small data-centre fixtures: each row of a table is one case of one rule.
#include "screens/analysis/QuendaInductionRulesFixture.h"

namespace quenda15test {

using namespace quendatest;
using reporttest::Fill;
using reporttest::Quarter;

// The fillers below return functions that run when a table is checked, so they capture their
// arguments by value.
class QuendaInductionRules15To27Test : public RulesFixture {
protected:
    void Check(const std::vector<RuleCase>& cases) { CheckState(cases); }
};

// One latest quarter with the given cells.
std::function<void(GameCenter&)> Latest(Cells cells) {
    return [cells](GameCenter& c) { Fill(c.performanceList, {Quarter("202404", cells)}); };
}

// Two quarters, latest first, with one figure each in `column`.
std::function<void(GameCenter&)> TwoQuarters(int column, const char* latest, const char* before) {
    return [=](GameCenter& c) {
        // The order in the list, latest first, decides which figure is the new one; swapping the
        // two would turn "rose" into "fell".
        Fill(c.performanceList,
             {Quarter("202404", {{column, latest}}), Quarter("202403", {{column, before}})});
    };
}

// Daily closes: the last 5 bars x, the 5 before them y, the 10 before those z (20 bars).
std::function<void(GameCenter&)> Averages(float x, float y, float z) {
    return [=](GameCenter& c) {
        // Laid out oldest first, the closes give a 5-bar average of x, a 10-bar average of (x + y)
        // / 2 and a 20-bar average of (x + y + 2z) / 4. For 103, 97 and 100 these are 103, 100 and
        // 100.
        std::vector<float> closes(10, z);
        closes.insert(closes.end(), 5, y);
        closes.insert(closes.end(), 5, x);
        Bars(c.candleChartList1, closes);
    };
}

// `count` daily bars: the oldest 50, the next 80, the rest 100.
std::function<void(GameCenter&)> LongSeries(size_t count) {
    return [count](GameCenter& c) {
        std::vector<float> closes(count, 100.0f);
        // `count` must be at least 1, since the oldest close is written without a check; a single
        // bar is then the 50.
        closes[0] = 50.0f;
        if (count > 1)
            closes[1] = 80.0f;
        Bars(c.candleChartList1, closes);
    };
}

// Capital expenditure, latest first.
std::function<void(GameCenter&)> Spendings(std::vector<std::pair<const char*, const char*>> rows) {
    return [rows](GameCenter& c) {
        // Rows are copied in the order given, so the first pair is the latest year.
        std::vector<RefPtr<datacenter::CapitalExpenditure>> records;
        for (const auto& [key, amount] : rows)
            records.push_back(Spending(key, amount));
        Fill(c.capitalExpenditureList, records);
    };
}

TEST_F(QuendaInductionRules15To27Test, QuarterFigures) {
    // Rule 15 divides column 8 by 100000, so 250000 shows as 2.5, and a 0 shows as " -". Rule 16
    // takes column 8 as a percentage of column 33, with 50 itself in the top band. A negative
    // amount hides the share but is still graded "1", while a zero divisor leaves no grade.
    Check({
        {"amount in hundred millions", Latest({{8, "250000"}}), "15", {T(58, 2.5), "-", "-"}},
        {"no amount", Latest({{8, "0"}}), "15", {" -", "-", "-"}},
        {"share exactly 50", Latest({{8, "50"}, {33, "100"}}), "16", {T(8162, 50.0), Text(8101), "3"}},
        {"share 10", Latest({{8, "10"}, {33, "100"}}), "16", {T(8162, 10.0), Text(8104), "2"}},
        {"negative amount", Latest({{8, "-10"}, {33, "100"}}), "16", {" -", Text(8107), "1"}},
        {"zero divisor", Latest({{8, "10"}, {33, "0"}}), "16", {" -", " -", "-"}},
    });
}

TEST_F(QuendaInductionRules15To27Test, ChangeOverFourQuarters) {
    const auto fiveQuarters = [](const char* latest, const char* yearAgo) {
        return [=](GameCenter& c) {
            // The year-ago figure has to be the fifth record, so three quarters without cells fill
            // the places between. With fewer records the comparison has no partner.
            Fill(c.performanceList, {Quarter("202404", {{8, latest}}), Quarter("202403"), Quarter("202402"),
                                     Quarter("202401"), Quarter("202304", {{8, yearAgo}})});
        };
    };
    // Growth is the change over the year-ago figure: (130 - 100) / 100 gives 30, which already
    // earns the top grade. An unchanged figure shows 0 with 8107, not the text of a decline. A
    // latest figure of 0 is treated like a missing one and shows " -" instead of -100.
    Check({
        {"growth exactly 30", fiveQuarters("130", "100"), "17", {T(8162, 30.0), Text(8101), "3"}},
        {"growth 10", fiveQuarters("110", "100"), "17", {T(8162, 10.0), Text(8104), "2"}},
        {"decline", fiveQuarters("90", "100"), "17", {T(8162, -10.0), Text(8105), "1"}},
        {"unchanged", fiveQuarters("100", "100"), "17", {T(8162, 0.0), Text(8107), "1"}},
        {"latest figure 0", fiveQuarters("0", "100"), "17", {" -", Text(8107), "1"}},
        {"four quarters only", Latest({{8, "100"}}), "17", {" -", Text(8107), "1"}},
    });
}

TEST_F(QuendaInductionRules15To27Test, SpreadOfAverages) {
    // Rule 18 measures the distance between the highest and lowest average and shows it as a whole
    // percentage: 3 over 100 gives "3%", and 3.5 is rounded to "4%". In the fourth row the
    // averages are 120, 100 and 100; a spread of 20 is past the limit of 10 and is not shown. Rule
    // 19 needs 240 bars where rule 18 needs 20.
    Check({
        {"averages 103, 100, 100", Averages(103.0f, 97.0f, 100.0f), "18", {"3%", "-", "-"}},
        {"averages 103.5, 100, 100", Averages(103.5f, 96.5f, 100.0f), "18", {"4%", "-", "-"}},
        {"equal averages", Averages(100.0f, 100.0f, 100.0f), "18", {"0%", "-", "-"}},
        {"spread above 10", Averages(120.0f, 80.0f, 100.0f), "18", {" -", "-", "-"}},
        {"fewer than 20 bars",
         [](GameCenter& c) {
             Bars(c.candleChartList1, {100, 100, 100, 100, 100});
         },
         "18",
         {" -", "-", "-"}},
        {"fewer than 240 bars", Averages(100.0f, 100.0f, 100.0f), "19", {" -", "-", "-"}},
        {"240 equal bars",
         [](GameCenter& c) { Bars(c.candleChartList1, std::vector<float>(240, 100.0f)); },
         "19",
         {"0%", "-", "-"}},
    });
}

TEST_F(QuendaInductionRules15To27Test, ChangeSinceTheNineHundredthBar) {
    // The latest close of 100 is compared with the 900th bar back, or with the oldest when there
    // are fewer. At 899 and 900 bars that is the 50, giving 100 percent. At 901 it is the 80, and
    // (100 - 80) / 80 gives 25. An off-by-one in the index would show in the last two of these
    // rows.
    Check({
        {"899 bars use the oldest", LongSeries(899), "20", {T(8162, 100.0), "-", "-"}},
        {"900 bars use the oldest", LongSeries(900), "20", {T(8162, 100.0), "-", "-"}},
        {"901 bars use the second oldest", LongSeries(901), "20", {T(8162, 25.0), "-", "-"}},
        {"no bar", [](GameCenter&) {}, "20", {" -", "-", "-"}},
        {"an old close of 0",
         [](GameCenter& c) {
             // The old close is the divisor, so a 0 there has to end in " -" rather than an
             // infinite change.
             Bars(c.candleChartList1, {0.0f, 100.0f});
         },
         "20",
         {" -", "-", "-"}},
    });
}

TEST_F(QuendaInductionRules15To27Test, CapitalExpenditure) {
    const auto year = [](const char* amount, std::vector<const char*> keys) {
        return [=](GameCenter& c) {
            // The rated amount is that of 2022, the second record; the 1 of 2023 is there to be
            // passed over.
            Fill(c.capitalExpenditureList, {Spending("2023", "1"), Spending("2022", amount)});
            std::vector<RefPtr<datacenter::PerformanceData>> quarters;
            // The first quarter gets 1000 in column 33 and later ones 2000, so a doubled key shows
            // which match was used: 400 / 1000 gives 40, the other would give 20.
            for (size_t k = 0; k < keys.size(); ++k)
                quarters.push_back(Quarter(keys[k], {{33, k == 0 ? "1000" : "2000"}}));
            Fill(c.performanceList, quarters);
        };
    };
    // Rule 21 drops the sign and divides by 100000, so -500000 shows as 5; without a second record
    // it shows 0, not " -". Rule 22 needs a quarter whose key is exactly the year followed by
    // "04". Rule 23 compares absolute amounts: -50 against 40 gives (50 - 40) / 40 = 25 percent.
    Check({
        {"amount of the year before",
         Spendings({{"2023", "1"}, {"2022", "-500000"}}),
         "21",
         {T(58, 5.0), "-", "-"}},
        {"no year before", Spendings({{"2023", "1"}}), "21", {T(58, 0.0), "-", "-"}},
        {"share exactly 40", year("-400", {"202204"}), "22", {T(8162, 40.0), Text(8103), "2"}},
        {"share 80", year("800", {"202204"}), "22", {T(8162, 80.0), Text(8101), "3"}},
        {"share 10", year("100", {"202204"}), "22", {T(8162, 10.0), Text(8104), "2"}},
        {"nothing spent", year("0", {"202204"}), "22", {T(8162, 0.0), Text(8107), "1"}},
        {"the earlier of two matches",
         year("400", {"202204", "202204"}),
         "22",
         {T(8162, 40.0), Text(8103), "2"}},
        {"a seven-character key does not match", year("400", {"2022041"}), "22", {" -", " -", "-"}},
        {"another quarter does not match", year("400", {"202203"}), "22", {" -", " -", "-"}},
        {"no record of the year before", Spendings({{"2023", "1"}}), "22", {" -", " -", "-"}},
        {"growth of the absolute amounts",
         Spendings({{"2023", "-50"}, {"2022", "40"}}),
         "23",
         {T(8162, 25.0), Text(8104), "2"}},
        {"growth 50", Spendings({{"2023", "60"}, {"2022", "40"}}), "23", {T(8162, 50.0), Text(8101), "3"}},
        {"decline", Spendings({{"2023", "20"}, {"2022", "40"}}), "23", {T(8162, -50.0), Text(8106), "1"}},
        {"unchanged", Spendings({{"2023", "40"}, {"2022", "40"}}), "23", {T(8162, 0.0), Text(8107), "1"}},
        {"zero divisor", Spendings({{"2023", "40"}, {"2022", "0"}}), "23", {" -", " -", "-"}},
        {"one record", Spendings({{"2023", "40"}}), "23", {" -", " -", "-"}},
    });
}

TEST_F(QuendaInductionRules15To27Test, ScaleAndNetFigure) {
    // N = column 3 less the deductions; with column 33 = 100 and par value 10 the scaled figure is N / 10.
    const auto net = [](const char* c3, const char* c33, float close) {
        return [=](GameCenter& c) {
            // Column 3 is the one part of N that is filled, so 200 gives a scaled figure of 20. A
            // close of 24 is then 120 percent of it.
            Fill(c.performanceList, {Quarter("202404", {{3, c3}, {33, c33}})});
            if (close > 0.0f)
                Bars(c.candleChartList1, {close});
        };
    };
    // Rule 24 divides column 33 by 100000, and a value on a limit belongs to the band above: 25
    // gives 8153, just below it 8154. Rule 26 grades the other way round, with the lowest
    // percentage getting "3". The 15.9f row widens the float before dividing, so that the expected
    // value carries the same rounding as the close.
    Check({
        {"v exactly 25", Latest({{33, "2500000"}}), "24", {T(58, 25.0), Text(8153), "-"}},
        {"v just below 25",
         Latest({{33, "2499999"}}),
         "24",
         {T(58, static_cast<float>(2499999.0 / 100000.0)), Text(8154), "-"}},
        {"v 50", Latest({{33, "5000000"}}), "24", {T(58, 50.0), Text(8152), "-"}},
        {"v 100", Latest({{33, "10000000"}}), "24", {T(58, 100.0), Text(8151), "-"}},
        {"scaled net figure", net("200", "100", 24.0f), "25", {T(8161, 20.0), "-", "-"}},
        {"no shares", net("200", "0", 24.0f), "25", {" -", "-", "-"}},
        {"close at 120 percent", net("200", "100", 24.0f), "26", {T(8162, 120.0), Text(8113), "1"}},
        {"close at 100 percent", net("200", "100", 20.0f), "26", {T(8162, 100.0), Text(8112), "2"}},
        {"close just below 80 percent",
         net("200", "100", 15.9f),
         "26",
         {T(8162, static_cast<float>(static_cast<double>(15.9f) / 20.0 * 100.0)), Text(8111), "3"}},
        {"no net figure", net("0", "100", 24.0f), "26", {" -", " -", "-"}},
        {"no shares to divide by", net("200", "0", 24.0f), "26", {" -", " -", "-"}},
        // A stock without a price is not graded as cheap.
        {"no price", net("200", "100", 0.0f), "26", {" -", " -", "-"}},
    });
}

TEST_F(QuendaInductionRules15To27Test, ColumnTwentyFiveAgainstTheQuarterBefore) {
    // The first text is the latest figure, not the change: 12.5 after 10 shows 12.5. A tie keeps
    // the figure but has neither text nor grade, while a single quarter does not even show the
    // figure.
    Check({
        {"rose", TwoQuarters(25, "12.5", "10"), "27", {T(8162, 12.5), Text(8141), "2"}},
        {"fell", TwoQuarters(25, "8", "10"), "27", {T(8162, 8.0), Text(8142), "1"}},
        {"equal", TwoQuarters(25, "10", "10"), "27", {T(8162, 10.0), "-", "-"}},
        {"one quarter", Latest({{25, "10"}}), "27", {" -", "-", "-"}},
    });
}

}  // namespace quenda15test
