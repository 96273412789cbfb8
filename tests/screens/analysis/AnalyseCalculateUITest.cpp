// The savings calculator: the purchase days, the dividends a purchase receives and where they are put back,
// the period text, the figures against a numpy computation of the same purchases, and the screen's inputs,
// run and result panels on its real layout.
#include "screens/analysis/AnalyseCalculateUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/FinancialRecords.h"
#include "datacenter/KLineRecords.h"
#include "foundation/StringPreset.h"
#include "globalfunc/Rounding.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "ui/MarketPalette.h"

namespace analysecalculateuitest {

namespace {

template <class... Args>
std::string TextOf(int32_t id, const Args&... args) {
    std::string out;
    return GetText(out, id, args...);
}

// Every Monday to Friday from `from` to `to` (YYYYMMDD), closing at 100 plus a slow swing.
std::vector<PlanBar> Weekdays(int32_t from, int32_t to) {
    std::tm date{};
    date.tm_year = from / 10000 - 1900;
    date.tm_mon = from / 100 % 100 - 1;
    date.tm_mday = from % 100;
    std::vector<PlanBar> bars;
    for (int i = 0; i < 2000; ++i) {
        const std::time_t t = timegm(&date);
        std::tm day{};
        gmtime_r(&t, &day);
        const int32_t key = (day.tm_year + 1900) * 10000 + (day.tm_mon + 1) * 100 + day.tm_mday;
        if (key > to)
            break;
        if (day.tm_wday != 0 && day.tm_wday != 6)
            bars.push_back({key, 100.0f + 20.0f * std::sin(static_cast<float>(bars.size()) / 40.0f)});
        date.tm_mday += 1;
    }
    return bars;
}

std::vector<int32_t> DatesOf(const PlanFigures& plan) {
    std::vector<int32_t> dates;
    for (const PurchaseMonth& month : plan.months)
        dates.push_back(month.date);
    return dates;
}

PlanInputs Inputs(int32_t day, double money, int32_t years) {
    PlanInputs inputs;
    inputs.day = day;
    inputs.money = money;
    inputs.years = years;
    return inputs;
}

bool NumpyPresent() {
    return std::system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1") == 0;
}

class AnalyseCalculateUITest : public paneltest::PanelFixture<AnalyseCalculateUI, paneltest::StockProbe> {
protected:
    void SetUp() override {
        WriteLayouts({"analysecalculateui.xml", "messageboxui.xml"});
        owner.SetStock("2330");
    }
    void FillBars(const std::vector<PlanBar>& bars, const std::string& symbol = "2330") {
        GuardedListLock lock(center.candleChartList1);
        center.candleChartList1.Clear();
        for (const PlanBar& bar : bars) {
            RefPtr<datacenter::CandleChartData> record = MakeRef<datacenter::CandleChartData>();
            record->date = std::to_string(bar.date);
            record->close = bar.close;
            center.candleChartList1.Add(record);
        }
        center.candleChartList1.name = symbol;
    }
    // One year's row with a cash dividend in its first quarter.
    void FillDividends(const std::vector<DividendEntry>& entries, const std::string& symbol = "2330") {
        GuardedListLock lock(center.seasonDividendList);
        center.seasonDividendList.Clear();
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            RefPtr<datacenter::SeasonDividendData> row = MakeRef<datacenter::SeasonDividendData>();
            row->text1 = std::to_string(it->exDate / 10000);
            row->text3[0] = std::to_string(it->exDate);
            row->text4[0] = std::to_string(it->payDate);
            row->figure2[0] = it->cashAmount;
            center.seasonDividendList.Add(row);
        }
        center.seasonDividendList.name = symbol;
    }
    void Run(const std::string& money, const std::string& day, const std::string& years) {
        panel->GetMoneyEdit()->text = money;
        panel->GetDayButton()->caption = day;
        panel->GetYearButton()->caption = years;
        panel->RunCalculation();
    }
};

}  // namespace

// Day 31 in April buys on the first trading day of May, whose own 31st makes a second May purchase; a first
// bar after the day starts in the next month, and from December that is January of the next year.
TEST_F(AnalyseCalculateUITest, PurchaseDays) {
    const struct {
        const char* name;
        int32_t from, to, day;
        std::vector<int32_t> dates;
    } cases[] = {
        {"day 31", 20270331, 20270615, 31, {20270331, 20270503, 20270531}},
        {"first bar after the day", 20260120, 20260315, 10, {20260210, 20260310}},
        {"December into January", 20261215, 20270215, 10, {20270111, 20270210}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PlanBar> bars = Weekdays(c.from, c.to);
        EXPECT_EQ(DatesOf(ComputeSavingsPlan(bars, {}, Inputs(c.day, 1000.0, 3), bars.back().close)),
                  c.dates);
    }
    // Only the newest 12 x years purchases stay, the table newest first.
    const std::vector<PlanBar> bars = Weekdays(20230102, 20261130);
    const PlanFigures plan = ComputeSavingsPlan(bars, {}, Inputs(5, 1000.0, 1), bars.back().close);
    ASSERT_EQ(plan.months.size(), 12u);
    EXPECT_EQ(plan.months.front().date, 20251205);
    ASSERT_EQ(plan.tableCells.size(), 48u);
    EXPECT_EQ(plan.tableCells[0], "20261105");
    EXPECT_EQ(plan.invested, 12000);
}

// A purchase on the trading day before an ex-date receives that dividend, one on the ex-date does not; a
// dividend paid after the last purchase counts in its horizon but is put back into none.
TEST_F(AnalyseCalculateUITest, DividendsAPurchaseReceivesAndWhereTheyGo) {
    const std::vector<PlanBar> bars = Weekdays(20260601, 20261130);
    const float latest = bars.back().close;
    const std::vector<DividendEntry> exOnMonday = {{20260615, 20260710, 2.0f}};
    const struct {
        int32_t day;
        bool receives;
    } cases[] = {{12, true}, {15, false}};  // Friday 12 June before Monday 15 June, and the ex-date itself
    for (const auto& c : cases) {
        const PlanFigures plan = ComputeSavingsPlan(bars, exOnMonday, Inputs(c.day, 1000.0, 1), latest);
        ASSERT_FALSE(plan.months.empty());
        const float first = static_cast<float>(1000.0 / plan.months.front().close);
        EXPECT_FLOAT_EQ(plan.cashDividends, c.receives ? first * 2.0f : 0.0f) << c.day;
        // The dividend goes back into the first purchase after 10 July.
        if (c.receives) {
            EXPECT_FLOAT_EQ(plan.months[0].reinvestedCash, 0.0f);
            EXPECT_EQ(plan.months[1].date, 20260713);
            EXPECT_FLOAT_EQ(plan.months[1].reinvestedCash, first * 2.0f);
        }
    }
    const std::vector<DividendEntry> paidLate = {{20261116, 20261215, 3.0f}};
    const PlanFigures plan = ComputeSavingsPlan(bars, paidLate, Inputs(2, 1000.0, 1), latest);
    EXPECT_GT(plan.horizonDividends[0], 0.0f);
    for (const PurchaseMonth& month : plan.months)
        EXPECT_EQ(month.reinvestedCash, 0.0f);

    std::vector<PurchaseMonth> months(2);
    months[0].date = 20260105;
    months[1].date = 20260205;
    EXPECT_FLOAT_EQ(AnalyseCalculateUI::ReinvestDividend(20260110, 1.5f, 10.0f, months), 15.0f);
    EXPECT_FLOAT_EQ(months[1].reinvestedCash, 15.0f);
    EXPECT_EQ(AnalyseCalculateUI::ReinvestDividend(20260205, 1.5f, 10.0f, months), 0.0f);
}

TEST_F(AnalyseCalculateUITest, PeriodTexts) {
    EXPECT_EQ(PlanPeriodText(30), TextOf(8128, 2) + TextOf(8129, 6));
    EXPECT_EQ(PlanPeriodText(12), TextOf(8128, 1));
    EXPECT_EQ(PlanPeriodText(5), TextOf(8129, 5));
    EXPECT_EQ(PlanPeriodText(0), TextOf(8129, 0));
}

// With no purchase nothing is divided: the rates and grades stay empty; no amount runs nothing.
TEST_F(AnalyseCalculateUITest, NoPurchaseGivesNoRate) {
    const PlanFigures none = ComputeSavingsPlan({}, {}, Inputs(5, 1000.0, 3), 0.0f);
    const PlanTexts texts = FormatPlanTexts(none, Inputs(5, 1000.0, 3), 0.0f);
    EXPECT_EQ(texts.payRate, "");
    EXPECT_EQ(texts.retryRate, "");
    EXPECT_EQ(texts.cashYield, "");
    EXPECT_EQ(texts.grade0, "");
    ASSERT_EQ(texts.retryCells.size(), 6u);
    EXPECT_EQ(texts.retryCells[1], "");
    const std::vector<PlanBar> bars = Weekdays(20260105, 20260305);
    for (double money : {0.0, -5.0, std::nan(""), 1e300})
        EXPECT_TRUE(ComputeSavingsPlan(bars, {}, Inputs(5, money, 1), 100.0f).months.empty()) << money;
}

// A rate under half a percent either way shows as the whole number its text has, "0%", without a sign: a
// small loss read "-0%" in the falling colour and a small gain "+0%".
TEST_F(AnalyseCalculateUITest, ARateUnderHalfAPercentReadsZeroWithoutASign) {
    for (const float latest : {99.8f, 100.2f}) {
        SCOPED_TRACE(latest);
        std::vector<PlanBar> bars = Weekdays(20260105, 20261130);
        for (PlanBar& bar : bars)
            bar.close = 100.0f;
        const PlanFigures plan = ComputeSavingsPlan(bars, {}, Inputs(5, 1000.0, 1), latest);
        ASSERT_FALSE(plan.months.empty());
        const PlanTexts texts = FormatPlanTexts(plan, Inputs(5, 1000.0, 1), latest);
        EXPECT_EQ(texts.payRate, "0%");
        EXPECT_EQ(texts.retryRate, "0%");
        ASSERT_EQ(texts.retryCells.size(), 2u);
        EXPECT_EQ(texts.retryCells[1], "0%");
        ASSERT_EQ(plan.tableCells.size() % 4, 0u);
        for (size_t i = 3; i < plan.tableCells.size(); i += 4)
            EXPECT_EQ(plan.tableCells[i], "0%") << i;
    }
}

// Three years of bars with two dividends a year: the total, the cash yield, each horizon's return with the
// cash put back and the compound yearly rate agree with numpy's double-precision computation.
TEST_F(AnalyseCalculateUITest, FiguresMatchNumpy) {
    if (!NumpyPresent())
        GTEST_SKIP() << "Debian's python3-numpy is not installed";
    const std::vector<PlanBar> bars = Weekdays(20230102, 20261130);
    std::vector<DividendEntry> dividends;
    for (int32_t year = 2023; year <= 2026; ++year) {
        dividends.push_back({year * 10000 + 619, year * 10000 + 714, 2.75f});
        dividends.push_back({year * 10000 + 1216, (year + 1) * 10000 + 110, 3.0f});
    }
    testsupport::ScopedTempDir folder;
    {
        std::ofstream out(folder.File("bars.csv"));
        out << "date,close\n";
        for (const PlanBar& bar : bars)
            out << bar.date << "," << std::to_string(static_cast<double>(bar.close)) << "\n";
        std::ofstream div(folder.File("dividends.csv"));
        div << "ex,pay,cash\n";
        for (const DividendEntry& entry : dividends)
            div << entry.exDate << "," << entry.payDate << "," << static_cast<double>(entry.cashAmount)
                << "\n";
    }
    for (int32_t years = 1; years <= 3; ++years) {
        SCOPED_TRACE(years);
        const std::string command = "/usr/bin/python3 '" +
                                    testsupport::SourcePath("tests/screens/analysis/savings_reference.py") +
                                    "' '" + folder.File("bars.csv") + "' '" + folder.File("dividends.csv") +
                                    "' 8 3000 " + std::to_string(years) + " '" + folder.File("out.csv") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(folder.File("out.csv"));
        std::vector<double> reference;
        for (std::string cell; std::getline(in, cell, ',');)
            reference.push_back(std::stod(cell));
        ASSERT_EQ(reference.size(), static_cast<size_t>(3 + years));

        const PlanInputs inputs = Inputs(8, 3000.0, years);
        const PlanFigures plan = ComputeSavingsPlan(bars, dividends, inputs, bars.back().close);
        const double invested = static_cast<double>(plan.invested);
        ASSERT_EQ(plan.invested, 3000 * 12 * years);
        // Single-precision sums of a few dozen terms: well inside 0.01 of a percentage point.
        EXPECT_NEAR((plan.capitalGain + plan.cashDividends) * 100.0 / invested, reference[0], 0.01);
        EXPECT_NEAR(plan.cashDividends * 100.0 / invested / years, reference[1], 0.01);
        for (int32_t h = 0; h < years; ++h) {
            const double rate = (static_cast<double>(plan.horizonDividends[h]) + plan.horizonGain[h]) *
                                100.0 / static_cast<double>(plan.horizonInvested[h]);
            EXPECT_NEAR(rate, reference[2 + h], 0.01) << h;
        }
        const size_t last = static_cast<size_t>(years - 1);
        const float q = (plan.horizonDividends[last] + static_cast<float>(plan.horizonInvested[last]) +
                         plan.horizonGain[last]) /
                        static_cast<float>(plan.horizonInvested[last]);
        EXPECT_NEAR((std::pow(static_cast<double>(q), 1.0 / years) - 1.0) * 100.0, reference[2 + years],
                    0.01);
        // The shown rate is the same figure through text 70, one that rounds to no whole percent without a
        // sign.
        const PlanTexts texts = FormatPlanTexts(plan, inputs, bars.back().close);
        const double r = ZeroWhenPrintedZero(reference[0], 0);
        EXPECT_EQ(texts.payRate, (r > 0 ? "+" : "") + TextOf(70, r));
    }
}

// A run on the screen: the table newest first, the summary from the viewer's format, the title from the
// year count, every result panel's text and the horizon list; an amount of 0 leaves everything as it was.
TEST_F(AnalyseCalculateUITest, ARunFillsTheOutputs) {
    OpenPanel();
    const std::vector<PlanBar> bars = Weekdays(20240102, 20261130);
    FillBars(bars);
    FillDividends({{20250616, 20250711, 3.0f}, {20260615, 20260710, 3.5f}});
    Run("5000", "6", "2");
    const PlanFigures& plan = panel->GetFigures();
    ASSERT_EQ(plan.months.size(), 24u);
    const std::vector<std::string>& rows = panel->GetExcelList()->items;
    ASSERT_EQ(rows.size(), 96u);
    EXPECT_EQ(rows[0], "20261106");
    EXPECT_FLOAT_EQ(panel->GetLatestClose(), bars.back().close);
    std::string summary;
    FormatTextArgs(summary, panel->GetOutline()->hint, 6, TextOf(8128, 2), 5000.0, 120000.0);
    EXPECT_EQ(panel->GetOutline()->source, std::vector<std::string>{summary});
    EXPECT_EQ(panel->GetPayRateTitle()->caption, TextOf(10, 2) + panel->GetPayRateTitle()->hint);
    for (int32_t i = 0; i < AnalyseCalculateUI::kResultPanelCount; ++i)
        EXPECT_FALSE(panel->GetResultPanel(i)->hint.empty()) << i;
    const std::vector<std::string>& horizons = panel->GetRetryList()->items;
    ASSERT_EQ(horizons.size(), 4u);
    EXPECT_EQ(horizons[0], TextOf(3701));
    EXPECT_EQ(horizons[2], TextOf(3702));

    for (const char* money : {"0", "", "abc"}) {
        Run(money, "6", "1");
        EXPECT_EQ(panel->GetExcelList()->items, rows) << money;
        EXPECT_EQ(panel->GetFigures().months.size(), 24u);
    }
}

// The year count from the button stays 1 to 3 whatever its caption; an amount whose monthly sum passes 2^31
// is summed exactly in 64 bits; one above the plan's limit, or not a finite number, runs nothing.
TEST_F(AnalyseCalculateUITest, YearsStayOneToThreeAndLargeAmountsSumExactly) {
    struct Case {
        const char* money;
        const char* years;
        size_t months;  // 0: the run is refused and the plan before stays
        int64_t invested;
        int32_t yearCount;  // shown in the title
    };
    const Case cases[] = {
        {"100000000", "7", 36, int64_t{3600000000}, 3},
        {"250000", "0", 12, int64_t{3000000}, 1},
        {"1000000000000", "-2", 12, int64_t{12000000000000}, 1},
        {"2e12", "2", 0, 0, 0},
        {"inf", "2", 0, 0, 0},
        {"nan", "2", 0, 0, 0},
    };
    OpenPanel();
    FillBars(Weekdays(20230102, 20261130));
    FillDividends({});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.money) + " over " + c.years);
        Run("5000", "6", "2");
        ASSERT_EQ(panel->GetFigures().months.size(), 24u);
        Run(c.money, "6", c.years);
        const PlanFigures& plan = panel->GetFigures();
        if (c.months == 0) {
            EXPECT_EQ(plan.months.size(), 24u);
            EXPECT_EQ(plan.invested, 24 * 5000);
            continue;
        }
        EXPECT_EQ(plan.months.size(), c.months);
        EXPECT_EQ(plan.invested, c.invested);
        EXPECT_EQ(panel->GetPayRateTitle()->caption,
                  TextOf(10, c.yearCount) + panel->GetPayRateTitle()->hint);
    }
}

// A press below the last row of the days, or past the last day, picks nothing; a press in a cell picks its
// day. The year list takes its selected row.
TEST_F(AnalyseCalculateUITest, DayAndYearLists) {
    OpenPanel();
    VCListBox* days = panel->GetDayList();
    ASSERT_FALSE(days->columnWidths.empty());
    const int32_t column = days->columnWidths.front();
    panel->GetDayButton()->caption = "6";
    const struct {
        int32_t row, x;
        const char* caption;
    } cases[] = {{-1, 5, "6"}, {1, 2 * column + 5, "8"}, {6, 3 * column + 5, "8"}, {6, 5, "31"}};
    for (const auto& c : cases) {
        days->rowIndex = c.row;
        VCEventArgs args;
        args.x = c.x;
        panel->OnDayListPress(days, args);
        EXPECT_EQ(panel->GetDayButton()->caption, c.caption) << c.row << " " << c.x;
    }
    panel->GetYearList()->rowIndex = 1;
    panel->OnYearListPress(panel->GetYearList(), {});
    EXPECT_EQ(panel->GetYearButton()->caption, "2");
    panel->GetYearList()->rowIndex = -1;
    panel->OnYearListPress(panel->GetYearList(), {});
    EXPECT_EQ(panel->GetYearButton()->caption, "2");
}

// A result text is split after its second decimal; the number takes the sign's colour, the unit its own.
TEST_F(AnalyseCalculateUITest, AResultTextSplitsAfterTheSecondDecimal) {
    OpenPanel();
    const struct {
        const char* text;
        const char* number;
        const char* unit;
        VCColor colour;
    } cases[] = {
        {"+1.234萬", "+1.23", "4萬", palette::kRise.Vc()},
        {"-12.50億", "-12.50", "億", palette::kFall.Vc()},
        {"37%", "37%", "", palette::kFlat.Vc()},
    };
    VisualComponent* result = panel->GetResultPanel(AnalyseCalculateUI::kTotalIndec);
    for (const auto& c : cases) {
        result->hint = c.text;
        panel->DrawResultPanel(result, {});
        EXPECT_EQ(panel->GetNumLabel()->caption, c.number);
        EXPECT_EQ(panel->GetUnitLabel()->caption, c.unit);
        EXPECT_EQ(panel->GetNumLabel()->font.textColor, c.colour) << c.text;
        if (std::string(c.unit).empty())
            EXPECT_EQ(panel->GetUnitLabel()->width, 1);
    }
}

// The address button opens only a web address.
TEST_F(AnalyseCalculateUITest, TheAddressButtonOpensOnlyWebAddresses) {
    OpenPanel();
    VCButton button;
    for (const char* hint : {"javascript:alert(1)", "file:///etc/passwd", "https://example.com/plan"}) {
        button.hint = hint;
        panel->OnAddressButton(&button, {});
    }
    EXPECT_EQ(shell.browsed, std::vector<std::string>{"https://example.com/plan"});
}

}  // namespace analysecalculateuitest
