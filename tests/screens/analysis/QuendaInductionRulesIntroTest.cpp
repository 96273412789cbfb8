// The intro tiles' rules over small data-centre fixtures: cell texts, rise and fall marks, the dividend
// estimates and the second line rule 6 gives its label.
#include "screens/analysis/QuendaInductionRulesFixture.h"

namespace quendaintrotest {

using namespace quendatest;
using reporttest::Fill;
using reporttest::Quarter;

// Checks the text and the mark that the intro rules give for small sets of records. Most tests
// pass a table to Check, where CheckIntro resets the fixture before each row's fill and compares
// the single cell. Tests that need the stock's industry, the rewritten label or several entries at
// once call IntroCell or Intro themselves and prepare the data on their own. In the marks "1" is a
// rise, "2" a fall and "-" no change or nothing to compare.
class QuendaInductionRulesIntroTest : public RulesFixture {
protected:
    void Check(const std::vector<RuleCase>& cases) { CheckIntro(cases); }
};

// Quarters with keys and the year-to-date columns 84 and 85 (column 85 left 0).
std::function<void(GameCenter&)> YearToDate(std::vector<std::pair<const char*, const char*>> latestFirst) {
    // The pairs must come latest first, since the rule takes its neighbours from the list order.
    return [=](GameCenter& c) {
        std::vector<RefPtr<datacenter::PerformanceData>> quarters;
        for (const auto& [key, figure] : latestFirst)
            quarters.push_back(Quarter(key, {{84, figure}}));
        Fill(c.performanceList, quarters);
    };
}

// Both text fields get the same name, so the expected cell does not depend on which one the rule
// reads. Rows are added in the given order, which settles ties between equal holdings.
std::function<void(GameCenter&)> Holders(std::vector<std::pair<const char*, const char*>> rows) {
    return [rows](GameCenter& c) {
        for (const auto& [name, holding] : rows) {
            RefPtr<datacenter::ShareHolder> holder = MakeRef<datacenter::ShareHolder>();
            holder->text2 = name;
            holder->text1 = name;
            holder->altText6 = holding;
            c.shareHolderList.Add(holder);
        }
    };
}

// Dividend years (cash in the fourth group, dated in July of the year) with their fourth quarters' column 9.
std::function<void(GameCenter&)> Payouts(
    std::vector<std::tuple<const char*, const char*, const char*>> years) {
    // An empty third entry means the year has no fourth quarter, while "0" means it has one with
    // zero earnings; the payout rules treat the two differently.
    return [years](GameCenter& c) {
        std::vector<RefPtr<datacenter::SeasonDividendData>> dividends;
        std::vector<RefPtr<datacenter::PerformanceData>> quarters;
        for (const auto& [year, cash, eps] : years) {
            dividends.push_back(PaidYear(year, cash));
            if (*eps)
                quarters.push_back(Quarter(std::string(year) + "04", {{9, eps}}));
        }
        // The dividend years are replaced on each call, but the quarters only if some year has
        // one. Otherwise the list keeps its earlier content, after a Reset the plain 202304
        // quarter.
        Fill(c.seasonDividendList, dividends);
        if (!quarters.empty())
            Fill(c.performanceList, quarters);
    };
}

// Rule 34 compares two windows one quarter apart: the latest four add up to 4, quarters two to
// five to 5, so the mark is a fall. With four quarters there is no second window and rule 35 shows
// 0 rather than a dash. A column 8 of 0 gives a dash and no mark, although the quarter before was
// higher.
TEST_F(QuendaInductionRulesIntroTest, QuarterFiguresWithMarks) {
    Check({
        {"column 25 rose", QuarterColumn(25, {"12", "10"}), "27", {T(8162, 12.0), "1"}},
        {"column 26 fell", QuarterColumn(26, {"8", "10"}), "28", {T(8162, 8.0), "2"}},
        {"column 46 equal", QuarterColumn(46, {"3", "3"}), "30", {T(8164, 3.0), "-"}},
        {"column 27 with one quarter", QuarterColumn(27, {"3"}), "68", {"-", "-"}},
        {"column 8 in hundred millions", QuarterColumn(8, {"250000", "100000"}), "15", {T(58, 2.5), "1"}},
        {"column 8 of 0", QuarterColumn(8, {"0", "100000"}), "15", {"-", "-"}},
        {"columns 16 less 15",
         [](GameCenter& c) {
             // 300000 - 100000 shows as 2. The earlier quarter has no column 15, which counts as
             // 0, so its 5 makes the mark a fall.
             Fill(c.performanceList,
                  {Quarter("202404", {{16, "300000"}, {15, "100000"}}), Quarter("202403", {{16, "500000"}})});
         },
         "77",
         {T(58, 2.0), "2"}},
        {"four quarters of column 23 against the four before",
         QuarterColumn(23, {"1", "1", "1", "1", "2"}),
         "34",
         {T(8162, 4.0), "2"}},
        {"four quarters only", QuarterColumn(22, {"1", "1", "1", "1"}), "35", {T(8162, 0.0), "-"}},
    });
}

// Later quarters subtract the one before, so 250 - 100 = 150, which rose against the first
// quarter's own 100. A key too short to name its quarter is not taken for a first quarter and is
// subtracted as usual. One quarter alone gives nothing.
TEST_F(QuendaInductionRulesIntroTest, SingleQuarterFromYearToDateFigures) {
    Check({
        // A first quarter is its own figure: 100 against the fourth quarter's 400 - 300.
        {"first quarter",
         YearToDate({{"202401", "100"}, {"202304", "400"}, {"202303", "300"}}),
         "78",
         {T(58, 100.0 / 100000.0), "-"}},
        {"second quarter",
         YearToDate({{"202402", "250"}, {"202401", "100"}, {"202304", "400"}}),
         "78",
         {T(58, 150.0 / 100000.0), "1"}},
        {"a key too short for the cut",
         YearToDate({{"2024", "250"}, {"02", "100"}}),
         "78",
         {T(58, 150.0 / 100000.0), "1"}},
        {"one quarter", YearToDate({{"202402", "250"}}), "78", {"-", "-"}},
    });
}

// Unlike the state rule, rule 66 needs two spending records here to show an amount. Of B and C,
// both holding 30, the first listed wins. When no holding is above 0 but one is negative, a text
// replaces the name, and holders with empty holdings count like no holders at all.
TEST_F(QuendaInductionRulesIntroTest, CapitalExpenditureAndHolders) {
    Check({
        {"spending -500000 against 100000",
         [](GameCenter& c) {
             // The amount is shown without its sign but compared with it: -500000 is below 100000,
             // so the mark is a fall although 5 is more than 1.
             Fill(c.capitalExpenditureList, {Spending("2023", "-500000"), Spending("2022", "100000")});
         },
         "66",
         {T(58, 5.0), "2"}},
        {"one spending record",
         [](GameCenter& c) { Fill(c.capitalExpenditureList, {Spending("2023", "1")}); },
         "66",
         {"-", "-"}},
        {"the first of the two largest holders",
         Holders({{"A", "12.5"}, {"B", "30"}, {"C", "30"}, {"D", "-4"}}),
         "79",
         {"B", "-"}},
        {"holdings falling", Holders({{"A", "-3"}, {"B", ""}}), "79", {Text(8146), "-"}},
        {"no holder", [](GameCenter&) {}, "79", {Text(8107), "-"}},
        {"holders filled only by the first dataset",
         Holders({{"A", ""}, {"B", ""}}),
         "79",
         {Text(8107), "-"}},
    });
}

// Rule 7 shows 0 when there are no earnings records, whereas the ratios and the yield fall back to
// a dash if their price or divisor is missing.
TEST_F(QuendaInductionRulesIntroTest, PriceRatiosAndYield) {
    const auto priced = [](const char* eps, float close) {
        return [=](GameCenter& c) {
            // The same EPS goes into the sum record and into column 12, so rules 5 and 62 both
            // expect 100 / 4 = 25. The second record, with 1, gives rule 7 something to rise from.
            Fill(c.performanceSumList, {Earnings("2024", eps), Earnings("2023", "1")});
            Fill(c.performanceList, {Quarter("202404", {{12, eps}})});
            Fill(c.seasonDividendList, {PaidYear("2023", "3")});
            if (close > 0.0f)
                Bars(c.candleChartList1, {close});
        };
    };
    Check({
        {"price-earnings", priced("4", 100.0f), "5", {T(8163, 25.0), "-"}},
        {"no earnings", priced("0", 100.0f), "5", {"-", "-"}},
        {"no price", priced("4", 0.0f), "5", {"-", "-"}},
        {"close over column 12", priced("4", 100.0f), "62", {T(8163, 25.0), "-"}},
        {"close over column 12 without a price", priced("4", 0.0f), "62", {"-", "-"}},
        {"EPS rose", priced("4", 100.0f), "7", {T(8161, 4.0), "1"}},
        {"EPS without records", [](GameCenter&) {}, "7", {T(8161, 0.0), "-"}},
        {"cash yield", priced("4", 100.0f), "31", {T(8162, 3.0), "-"}},
        {"cash yield without a price", priced("4", 0.0f), "31", {"-", "-"}},
    });
}

TEST_F(QuendaInductionRulesIntroTest, AverageDividendFollowsTheIndustry) {
    // The stock part must not be 0 here, or cash alone (2) and cash with stock (3) would look the
    // same.
    Fill(center.seasonDividendList, {Dividend("2023", {{}, {}, {}, {"20230715", "2", "1", "20"}})});
    const struct {
        const char* name;
        bool hasRow;
        const char* industry;
        double shown;
    } cases[] = {
        {"financial stock", true, "金融保險業", 3.0},
        {"other industry", true, "半導體業", 2.0},
        {"no stock-table row", false, "金融保險業", 2.0},
    };
    // Reset must not run in this loop: it would put back the default dividend year and clear the
    // two fields set below. The last row shows that the industry name counts only together with a
    // stock-table row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hasStockRow = c.hasRow;
        industryName = c.industry;
        EXPECT_EQ(IntroCell("69"), (std::vector<std::string>{T(8161, c.shown), "-"}));
    }
}

TEST_F(QuendaInductionRulesIntroTest, PayoutAndEstimates) {
    // Payout ratios 0.5, 1.5 and 0.4 (the middle one capped at 1) over eps 4: (0.5 + 1 + 0.4) x 4 / 3.
    Payouts({{"2023", "5", "10"}, {"2022", "15", "10"}, {"2021", "4", "10"}, {"2020", "9", "10"}})(center);
    // The 2020 ratio of 0.9 stays out because three years have already matched.
    EXPECT_FLOAT_EQ(quendarules::EstimateDividend(center, 4.0f), (0.5f + 1.0f + 0.4f) * 4.0f / 3.0f);
    // A year paying nothing uses up one of the three matches without counting.
    Payouts({{"2023", "5", "10"}, {"2022", "0", "10"}, {"2021", "4", "10"}, {"2020", "9", "10"}})(center);
    // The unpaid year also leaves the divisor, which is 2 here, and 2020 is still not reached.
    EXPECT_FLOAT_EQ(quendarules::EstimateDividend(center, 4.0f), (0.5f + 0.4f) * 4.0f / 2.0f);
    // Years without a fourth quarter are passed over; a zero column 9 counts as all paid out.
    Payouts({{"2023", "5", ""}, {"2022", "5", "0"}})(center);
    // 2023 has no quarter and 2022 counts with ratio 1, so the whole EPS of 4 is the estimate.
    EXPECT_FLOAT_EQ(quendarules::EstimateDividend(center, 4.0f), 4.0f);
    center.seasonDividendList.Clear();
    EXPECT_EQ(quendarules::EstimateDividend(center, 4.0f), 0.0f);

    // Rule 9 differs from the estimate on zero earnings: it shows a dash instead of counting them
    // as fully paid out. A latest year without its fourth quarter hands over to the year before, 5
    // / 10 = 50 percent.
    Check({
        {"payout of the latest year", Payouts({{"2023", "5", "10"}}), "9", {T(8162, 50.0), "-"}},
        {"payout of the year before",
         Payouts({{"2024", "8", ""}, {"2023", "5", "10"}}),
         "9",
         {T(8162, 50.0), "-"}},
        {"no fourth quarter", Payouts({{"2024", "8", ""}}), "9", {"-", "-"}},
        {"zero earnings", Payouts({{"2023", "5", "0"}}), "9", {"-", "-"}},
    });
}

// A date after the pinned day, or no date, shows the year's own cash, 1 + 2 = 3 in the first row.
// A latest date already past switches to the estimate, 0.9 x 12 / 2 = 5.4.
TEST_F(QuendaInductionRulesIntroTest, CurrentYearDividendAnnouncedOrEstimated) {
    // The pinned day is 2024-04-20; the latest dividend record is 2024's.
    const auto year = [](const char* date) {
        return [=](GameCenter& c) {
            Fill(c.seasonDividendList, {Dividend("2024", {{"20240110", "1"}, {}, {}, {date, "2"}}),
                                        PaidYear("2023", "5"), PaidYear("2022", "4")});
            Fill(c.performanceList, {Quarter("202304", {{9, "10"}}), Quarter("202204", {{9, "10"}})});
            Fill(c.performanceSumList, {Earnings("2024", "12")});
            Bars(c.candleChartList1, {100.0f});
        };
    };
    const std::string announced = "06Dividend\n" + Text(8117);
    const std::string estimated = "06Dividend\n" + Text(8116);
    const struct {
        const char* name;
        const char* date;
        std::string label;
        std::string cell;
    } cases[] = {
        {"a fourth-group date tomorrow", "20240421", announced, T(8161, 3.0)},
        // Payout ratios 0.5 (2023) and 0.4 (2022) over EPS 12; 2024 has no fourth quarter and is passed over.
        {"the latest date yesterday", "20240419", estimated, T(8161, static_cast<float>(0.9f * 12.0 / 2.0))},
        {"no date at all", "", announced, T(8161, 1.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp refills only the four basic lists; the earnings records and bars of an earlier row
        // remain. The undated row still expects 1, its own cash.
        SetUp();
        if (*c.date) {
            year(c.date)(center);
        } else {
            Fill(center.seasonDividendList, {Dividend("2024", {{"", "1"}})});
        }
        // Rule 6 writes its second line back into ruleCodes, which IntroCell does not return, so
        // the whole section is examined here.
        const InductionSection section = Intro({"06Dividend"});
        ASSERT_EQ(section.commentTexts.size(), 1u);
        EXPECT_EQ(section.ruleCodes[0], c.label);
        EXPECT_EQ(section.commentTexts[0], c.cell);
        EXPECT_EQ(section.noteTexts[0], "-");
    }
}

// An announced dividend is set against the close of 100: cash 6 gives 6 percent. If the 2024
// quarter is missing, the cash of 2023 is used, 4 percent. The estimated row comes to 0.55 x 10 =
// 5.5.
TEST_F(QuendaInductionRulesIntroTest, CurrentYearYield) {
    const auto year = [](const char* date, bool withQuarter) {
        return [=](GameCenter& c) {
            Fill(c.seasonDividendList, {Dividend("2024", {{}, {}, {}, {date, "6"}}), PaidYear("2023", "4")});
            // Latest first: the optional 2024 quarter has to go in ahead of the 2023 one.
            std::vector<RefPtr<datacenter::PerformanceData>> quarters;
            if (withQuarter)
                quarters.push_back(Quarter("202404", {{9, "10"}}));
            quarters.push_back(Quarter("202304", {{9, "8"}}));
            Fill(c.performanceList, quarters);
            Fill(c.performanceSumList, {Earnings("2024", "10")});
            Bars(c.candleChartList1, {100.0f});
        };
    };
    Check({
        {"announced with its fourth quarter", year("20240801", true), "8", {T(8162, 6.0), "-"}},
        {"announced, cash of the year before", year("20240801", false), "8", {T(8162, 4.0), "-"}},
        // Paid already: the estimate from the payout ratios 0.6 and 0.5 over EPS 10, as a yield on 100.
        {"estimated",
         year("20240401", true),
         "8",
         {T(8162, (0.6f + 0.5f) * 10.0f / 2.0f / 100.0f * 100.0f), "-"}},
        // Without a fourth-group date in 2024 the date of 2023 (paid) decides: the estimate 0.5 x 10.
        {"the year before's date",
         [](GameCenter& c) {
             // The coming date sits in the first group, so it does not make the dividend
             // announced. 2024 has no fourth quarter either, which leaves 4 / 8 = 0.5 as the only
             // payout ratio.
             Fill(c.seasonDividendList, {Dividend("2024", {{"20240801", "6"}}), PaidYear("2023", "4")});
             Fill(c.performanceList, {Quarter("202304", {{9, "8"}})});
             Fill(c.performanceSumList, {Earnings("2024", "10")});
             Bars(c.candleChartList1, {100.0f});
         },
         "8",
         {T(8162, 5.0), "-"}},
        {"no price",
         [year](GameCenter& c) {
             // The shared fill adds a bar itself, so the price can be removed only after it has
             // run.
             year("20240801", true)(c);
             c.candleChartList1.Clear();
         },
         "8",
         {"-", "-"}},
    });
}

// For rule 56 the first two rows differ only in group 1's count, 240 or 30, and the last two only
// in group 2's, 12 or 241. For rule 70 a stock dividend alone makes a group paying, but if the
// latest dated group pays nothing the rule does not go back to the earlier date.
TEST_F(QuendaInductionRulesIntroTest, DividendGroupStateAndDate) {
    const auto groups = [](std::vector<Group> list) {
        return [list](GameCenter& c) { Fill(c.seasonDividendList, {Dividend("2024", list)}); };
    };
    Check({
        {"group 1 with 240 days decides",
         groups({{"20230801", "1", "0", "240"}, {"20231101", "1", "0", "12"}}),
         "56",
         {"-", "-"}},
        {"group 1 with 30 days",
         groups({{"20230801", "1", "0", "30"}, {"20231101", "1", "0", "12"}}),
         "56",
         {Text(8126), "-"}},
        {"group 2 with 241 days",
         groups({{"20230801", "1", "0", "30"}, {"20231101", "1", "0", "241"}}),
         "56",
         {Text(8181), "-"}},
        {"date of the latest group",
         groups({{"20230801", "1"}, {"20231101", "0", "0.5"}}),
         "70",
         {"20231101", "-"}},
        {"latest group paying nothing",
         groups({{"20230801", "1"}, {"20231101", "0", "0"}}),
         "70",
         {"-", "-"}},
        {"no group dated", groups({}), "70", {"-", "-"}},
    });
}

// The number leads the entry and the label after it is ignored, so "05PE" and "5" give the same
// cell.
TEST_F(QuendaInductionRulesIntroTest, EntriesStayPairedWithTheirCells) {
    reporttest::Fill(center.performanceSumList, {Earnings("2024", "4")});
    Bars(center.candleChartList1, {100.0f});
    const InductionSection section = Intro({"05PE", "31Yield", "69Average", "ab", "40", "5"});
    ASSERT_EQ(section.commentTexts.size(), 6u);
    ASSERT_EQ(section.noteTexts.size(), 6u);
    EXPECT_EQ(section.commentTexts[0], T(8163, 25.0));
    EXPECT_EQ(section.commentTexts[1], T(8162, 3.0));
    EXPECT_EQ(section.commentTexts[2], T(8161, 3.0));
    // An entry without a result still takes a cell; otherwise the last "5" would move up and stand
    // beside the wrong label.
    EXPECT_EQ(section.commentTexts[3], "-");
    EXPECT_EQ(section.commentTexts[4], "-");
    EXPECT_EQ(section.commentTexts[5], T(8163, 25.0));
    // Intro rules fill only the comment and note lists, so the two lists used by state rows stay
    // empty.
    EXPECT_TRUE(section.valueTexts.empty());
    EXPECT_TRUE(section.gradeTexts.empty());
}

}  // namespace quendaintrotest
