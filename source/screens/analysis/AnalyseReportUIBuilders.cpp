// The financial report panel's refresh and the builders of its first two pages: the monthly revenue table,
// the quarterly EPS table with its two estimates, and the annual and distribution dividend tables.
#include "screens/analysis/AnalyseReportUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/MarketRules.h"
#include "screens/analysis/AnalyseReportUIData.h"
#include "screens/stock/AnalysisChartKit.h"
#include "ui/TextIds.h"

namespace {

using charts::HeldFor;
using reportdata::NumberCell;

// Rebuilds the report's row vectors and list cells from the lists held by GameCenter.
// RefreshTables runs the builders in turn. Those defined here clear their rows and cells, call
// SetNoData and return when a list they need holds nothing for the stock, and otherwise fill rows
// that both the lists and the axis operations read. Rows run newest first, and the column numbers
// in row.value are a contract with the chart code. A list cell starts with a colour letter, and
// cells are pushed in a fixed number and order per row.
constexpr int32_t kTextNoAmount = 8179;
// ScaleDividendChart tests value[4] against the same id to leave out distributions whose ex-date
// is still ahead, so both constants have to change together.
constexpr int32_t kTextAfterToday = 8180;
constexpr int32_t kTextClosedLate = 8181;
constexpr int32_t kTextNoCount = 8182;
// Divides the two meanings of a status: up to 240 it is a day count, above that a text id. Any
// text id used as a status must therefore be larger than this.
constexpr int32_t kLongestCount = 240;

// "2024/03/05" from "20240305"; a text of 7 characters or fewer stays as it is.
std::string DateCell(const std::string& date) {
    if (date.size() <= 7)
        return date;
    return date.substr(0, 4) + "/" + date.substr(4, 2) + "/" + date.substr(6);
}

// The status cell of a distribution: a text id above 240, a day count above 0, otherwise a dash.
std::string StatusCell(double status) {
    // Exactly 240 is still printed as a number, while 8181 is looked up as a text.
    if (status > kLongestCount)
        return "n" + texts::Of(static_cast<int32_t>(status));
    if (status > 0) {
        std::string text;
        GetText(text, texts::kInteger, static_cast<int32_t>(status));
        return "n" + text;
    }
    return "n-";
}

// A date text YYYYMMDD as its number; 0 for an empty or unreadable text.
int32_t DateNumber(const std::string& text) {
    return reportdata::KeyNumber(text, 8);
}

// Today's UTC+8 date as YYYYMMDD, by the market clock.
int32_t Today() {
    std::tm now{};
    GetMarketTime(now);
    // tm counts years from 1900 and months from 0: for 5 March 2024 they are 124 and 2, giving
    // 20240000 + 300 + 5 = 20240305. Numbers of this form order like the dates themselves.
    return (now.tm_year + 1900) * 10000 + (now.tm_mon + 1) * 100 + now.tm_mday;
}

// The close of the trading day before `date` in the daily list (filed newest first), 0 without one.
double CloseBefore(const GuardedList<datacenter::CandleChartData>& bars, const std::string& date) {
    const int64_t index = reportdata::IndexOf(bars, date);
    if (index < 0)
        return 0.0;
    // In a newest-first list the next index is the earlier trading day. A null entry there gives
    // 0, which the table shows as a dash.
    const RefPtr<datacenter::CandleChartData> before = bars.At(static_cast<size_t>(index) + 1);
    return before ? before->close : 0.0;
}

}  // namespace

// Gives the letter that goes in front of a cell to choose its colour. Zero and NaN fail both tests
// and get the neutral n.
const char* SignColourLetter(double x) {
    if (x > 0)
        return "r";
    if (x < 0)
        return "g";
    return "n";
}

// Rebuilds the tables' rows in one pass. The axis operations read these rows, so they have to run
// after it.
void AnalyseReportUI::RefreshTables() {
    BuildRevenueTable();
    BuildEpsTable();
    BuildDividendTables();
    BuildLossTable();
    BuildProfitTable();
    BuildExpenditureTable();
    BuildContractTable();
    BuildInventoryTable();
    BuildOperatingTable();
    BuildFinanceTable();
    BuildCashTable();
    BuildDebtTable();
    BuildNetValueTable();
    BuildPerTable();
    BuildPbrTable();
}

// ---------------------------------------------------------------------------------------------------------
// Monthly revenue

void AnalyseReportUI::BuildRevenueTable() {
    // The old cells go before any early return, so that the months of the previous stock do not
    // stay on show. Without a list control the rows are still built, because the chart needs them.
    VCListBox* list = listBoxes_[kIncomeTable];
    if (list)
        list->items.clear();
    revenueRows_.clear();
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    if (!center || HeldFor(center->monthlyRevenueList, stockNo) == 0) {
        SetNoData();
        return;
    }
    const size_t bars = HeldFor(center->candleChartList3, stockNo);
    // The bars lead: a month gets a row only when it has both a bar and a revenue record, so
    // months can be skipped. The first six characters of the bar's date, such as 202403, are the
    // key into the revenue list.
    for (size_t i = 0; i < bars; ++i) {  // filed newest first
        const RefPtr<datacenter::CandleChartData> bar = center->candleChartList3.At(i);
        if (!bar || bar->date.size() < 6)
            continue;
        const RefPtr<datacenter::MonthlyRevenue> revenue =
            center->monthlyRevenueList.Find(bar->date.substr(0, 6));
        if (!revenue)
            continue;
        ReportRow row;
        row.label = revenue->date;
        // Amounts are scaled down by 100000. value[3] is the growth percentage, value[5] the
        // year-earlier revenue as stated in this month's record, and value[6] the bar's close. The
        // flags below repeat this order, so flag[k] speaks for value[k].
        row.value = {revenue->figure1.value / 100000.0,
                     revenue->figure5.value,
                     revenue->figure2.value / 100000.0,
                     revenue->figure4.value,
                     revenue->figure3.value,
                     revenue->figure6.value / 100000.0,
                     bar->close,
                     0.0};
        row.flag = {revenue->figure1.empty,
                    revenue->figure5.empty,
                    revenue->figure2.empty,
                    revenue->figure4.empty,
                    revenue->figure3.empty,
                    revenue->figure6.empty,
                    0,
                    0};
        revenueRows_.push_back(std::move(row));
    }
    if (!list)
        return;
    for (size_t i = 0; i < revenueRows_.size(); ++i) {
        const ReportRow& row = revenueRows_[i];
        std::string revenue = NumberCell(row.value[0]);
        const int64_t earlier = YearEarlierRevenueRow(static_cast<int64_t>(i));
        // The star marks a month whose record states another year-earlier revenue than the row of
        // that earlier month holds. Both sides are divided by the same 100000, which keeps the
        // exact comparison meaningful. Without an earlier row there is no star.
        if (earlier >= 0 && revenueRows_[static_cast<size_t>(earlier)].value[0] != row.value[5])
            revenue += "*";
        std::string percent;
        GetText(percent, texts::kPercent, FiniteOrZero(row.value[3]));
        list->items.push_back("n" + row.label);
        list->items.push_back(revenue);
        // substr(1) removes the colour letter NumberCell put in front, and the letter for the sign
        // takes its place.
        list->items.push_back(SignColourLetter(row.value[1]) + NumberCell(row.value[1]).substr(1));
        list->items.push_back(NumberCell(row.value[2]));
        list->items.push_back(SignColourLetter(row.value[3]) + percent);
    }
}

// Finds the row of the same month one year before, or returns -1 for an index out of range, an
// unreadable label or no match. Taking 100 from a YYYYMM number lowers the year alone: 202403
// becomes 202303.
int64_t AnalyseReportUI::YearEarlierRevenueRow(int64_t row) const {
    if (row < 0 || static_cast<size_t>(row) >= revenueRows_.size())
        return -1;
    const int32_t month = reportdata::KeyNumber(revenueRows_[static_cast<size_t>(row)].label);
    if (month <= 0)
        return -1;
    const std::string key = std::to_string(month - 100);
    // Rows run newest first: the same month a year earlier lies further down, twelve rows when none is
    // missing.
    for (size_t j = static_cast<size_t>(row) + 1; j < revenueRows_.size(); ++j) {
        if (revenueRows_[j].label.compare(0, 6, key) == 0)
            return static_cast<int64_t>(j);
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------------------
// Quarterly EPS and the two estimates

void AnalyseReportUI::BuildEpsTable() {
    // Fills each quarter's EPS in value[0], the one from the four-quarter sums in value[1], two
    // estimates in value[3] and value[4], and year-on-year growth in value[2] and value[5]. The
    // newest row also carries two forecasts, in value[6] and value[7].
    VCListBox* list = listBoxes_[kEpsTable];
    if (list)
        list->items.clear();
    epsRows_.clear();
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    if (!center || HeldFor(center->performanceList, stockNo) == 0 ||
        HeldFor(center->monthlyRevenueList, stockNo) == 0) {
        SetNoData();
        return;
    }
    // Base figures: the share count S and the margin R of the newest four quarters.
    double shares = 0.0;
    float margin = 0.0f;
    const RefPtr<datacenter::PerformanceSumData> s0 = HeldFor(center->performanceSumList, stockNo)
                                                          ? center->performanceSumList.At(0)
                                                          : decltype(center->performanceSumList.At(0))();
    if (s0) {
        shares = s0->Figure(12);
        margin = static_cast<float>(FiniteOrZero(s0->Figure(14) / s0->Figure(2)));
    }
    const RefPtr<datacenter::PerformanceData> p0 = center->performanceList.At(0);
    const RefPtr<datacenter::BasicData> b0 = HeldFor(center->basicDataList, stockNo)
                                                 ? center->basicDataList.At(0)
                                                 : decltype(center->basicDataList.At(0))();
    // Replaces the share count from the sums when the newest statement and a nonzero divisor are
    // at hand; otherwise the earlier count stands. A count left at 0 makes the forecasts
    // non-finite, and the checks below turn them into 0.
    if (p0 && b0 && b0->figure2 != 0.0f)
        shares = (p0->Figure(33).value + p0->Figure(92).value + p0->Figure(93).value) / b0->figure2;
    double recent = 0.0;  // A: the newest twelve months
    double before = 0.0;  // B: the twelve before them
    // Entries 0 to 11 add to recent and 12 to 23 to before; a missing month adds nothing. With
    // twelve months or fewer, before stays 0 and the division by it is caught as not finite.
    for (size_t i = 0; i < 24; ++i) {
        const RefPtr<datacenter::MonthlyRevenue> month = center->monthlyRevenueList.At(i);
        if (month)
            (i < 12 ? recent : before) += month->figure1.value;
    }

    const size_t count = center->performanceList.Size();
    for (size_t i = 0; i < count; ++i) {
        const RefPtr<datacenter::PerformanceData> p = center->performanceList.At(i);
        if (!p)
            continue;
        ReportRow row;
        row.label = reportdata::QuarterLabel(p->date);
        row.value[0] = p->Figure(10).value;
        row.flag[0] = p->Figure(10).empty;
        // These columns start out marked as having no value. Those of the EPS and the estimates
        // are cleared only when the sums supply a nonzero share count to divide by.
        row.flag[1] = row.flag[3] = row.flag[4] = 1;
        const RefPtr<datacenter::PerformanceSumData> sum = center->performanceSumList.Find(p->date);
        if (sum && sum->Figure(12) != 0.0) {
            const double quarterShares = sum->Figure(12);
            row.value[1] = sum->Figure(14) / quarterShares;
            row.flag[1] = 0;
            // Figure(15) is scaled by Figure(47) over Figure(16), then by Figure(47) over
            // Figure(17) capped at 1, and divided by the shares. A negative Figure(16) would turn
            // the ratio's sign, so 0.8 takes its place. With 100, 120, 90 and 80 for Figures 15,
            // 16, 47 and 17 and 50 shares, the result is 100 * 0.75 * 1 / 50 = 1.5.
            const double g1 = p->Figure(16).value < 0 ? 0.8 : p->Figure(47).value / p->Figure(16).value;
            const double v3 = p->Figure(15).value * g1 *
                              std::min(1.0, p->Figure(47).value / p->Figure(17).value) / quarterShares;
            const bool missing3 = p->Figure(47).empty || p->Figure(16).empty || p->Figure(15).empty;
            // A zero margin or operating base leaves the estimate without a value, not infinite.
            row.value[3] = FiniteOrZero(v3);
            row.flag[3] = missing3 || !std::isfinite(v3);
            // The same formula on the four-quarter sums, with Figures 4, 5, 14 and 6 in the roles
            // of 15, 16, 47 and 17.
            const double g2 = sum->Figure(5) < 0 ? 0.8 : sum->Figure(14) / sum->Figure(5);
            const double v4 =
                sum->Figure(4) * g2 * std::min(1.0, sum->Figure(14) / sum->Figure(6)) / quarterShares;
            row.value[4] = FiniteOrZero(v4);
            row.flag[4] = !std::isfinite(v4);
        }
        epsRows_.push_back(std::move(row));
    }

    // Growth over the same quarter a year earlier: a percentage, or the id of a turn's text.
    auto growth = [](double old, double cur, double& value, uint8_t& flag) {
        // Flag 0 means the value is a percentage; flag 1 means it is a text id, or 0 for nothing
        // to show. Going from 2 to 2.5 gives 25 with flag 0, and from -1 to 2 gives id 2301 with
        // flag 1. A zero on either side matches no case and keeps 0.
        flag = 1;
        value = 0.0;
        if (old < 0 && cur > 0)
            value = 2301;
        else if (old > 0 && cur < 0)
            value = 2302;
        else if (old < 0 && cur < 0)
            value = 2303;
        else if (old > 0 && cur > 0) {
            value = FiniteOrZero((cur / old - 1.0) * 100.0);
            flag = 0;
        }
    };
    for (size_t i = 0; i < epsRows_.size(); ++i) {
        ReportRow& row = epsRows_[i];
        row.flag[2] = row.flag[5] = 1;
        // Four rows further down lies the same quarter a year earlier, as long as no quarter is
        // missing. The last four rows have no such partner and keep flag 1 with value 0, which is
        // shown as a dash.
        if (i + 4 >= epsRows_.size())
            continue;
        const ReportRow& old = epsRows_[i + 4];
        growth(old.value[0], row.value[0], row.value[2], row.flag[2]);
        growth(old.value[3], row.value[3], row.value[5], row.flag[5]);
    }

    if (!epsRows_.empty()) {
        ReportRow& newest = epsRows_[0];
        // E1 grows the last four quarters' margin by the revenue growth of the last twelve months.
        const float revenueGrowth = static_cast<float>((recent - before) / before);
        // With 120 for recent, 100 for before, a margin of 0.1 and 10 shares this gives 1.2 * 120
        // * 0.1 / 10 = 1.44.
        const double e1 = static_cast<double>(1.0f + revenueGrowth) * recent * margin / shares;
        newest.value[6] = static_cast<float>(FiniteOrZero(e1));
        newest.flag[6] = !std::isfinite(e1) || !std::isfinite(revenueGrowth);
        if (!std::isfinite(revenueGrowth))
            newest.value[6] = 0.0;
        // E2 grows the last whole year's revenue by this year's cumulative growth.
        double e2 = 0.0;
        if (center->monthlyRevenueList.Size() >= 16) {
            const RefPtr<datacenter::MonthlyRevenue> r0 = center->monthlyRevenueList.At(0);
            int32_t year = r0 ? reportdata::KeyNumber(r0->date, 4) : 0;
            int32_t month = r0 && r0->date.size() >= 6 ? reportdata::KeyNumber(r0->date.substr(4), 2) : 0;
            auto december = [&](int32_t y) {
                return center->monthlyRevenueList.Find(std::to_string(y) + "12");
            };
            // From April on, the newest month's growth is applied to the cumulative revenue of
            // last December. Up to March, last December supplies the growth and the December
            // before it the base. So 202405 is paired with 202312, while a newest month of 202402
            // leads to 202312 and 202212.
            RefPtr<datacenter::MonthlyRevenue> growthRecord = month > 3 ? r0 : december(year - 1);
            RefPtr<datacenter::MonthlyRevenue> baseRecord =
                month > 3 ? december(year - 1) : december(year - 2);
            // Without the December it needs the estimate stays 0.
            if (year > 0 && growthRecord && baseRecord) {
                // figure4 is a percentage, so a growth of 10 becomes the factor 1.1.
                const float factor = growthRecord->figure4.value / 100.0f + 1.0f;
                e2 = static_cast<float>(FiniteOrZero(factor * baseRecord->figure2.value * margin / shares));
            }
        }
        newest.value[7] = e2;
    }

    if (!list)
        return;
    auto plain = [](double value) { return value == 0.0 ? std::string("n-") : NumberCell(value); };
    // Reads the pair that growth wrote: a flagged 0 is a dash, any other flagged value is a text
    // id, and an unflagged one is a percentage.
    auto growthCell = [](double value, uint8_t flag) {
        if (flag)
            return value == 0.0 ? std::string("n-") : "n" + texts::Of(static_cast<int32_t>(value));
        std::string text;
        GetText(text, texts::kPercent, value);
        return "n" + text;
    };
    for (const ReportRow& row : epsRows_) {
        list->items.push_back("n" + row.label);
        list->items.push_back(plain(row.value[0]));
        list->items.push_back(plain(row.value[1]));
        list->items.push_back(growthCell(row.value[2], row.flag[2]));
        list->items.push_back(plain(row.value[3]));
        list->items.push_back(plain(row.value[4]));
        list->items.push_back(growthCell(row.value[5], row.flag[5]));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Dividends

void AnalyseReportUI::BuildDividendTables() {
    VCListBox* annualList = listBoxes_[kYearDividTable];
    VCListBox* seasonList = listBoxes_[kSeasonDividTable];
    // The four row vectors are emptied together before any return, so none of them keeps another
    // stock's dividends while the rest are rebuilt.
    annualRows_.clear();
    annualChartRows_.clear();
    distributionRows_.clear();
    stockDistributionRows_.clear();
    if (annualList)
        annualList->items.clear();
    if (seasonList)
        seasonList->items.clear();
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    if (!center || HeldFor(center->seasonDividendList, stockNo) == 0 ||
        HeldFor(center->candleChartList1, stockNo) == 0) {
        SetNoData();
        return;
    }
    const bool etf = IsEtf();

    // Annual table: one row a year with a fourth quarter's statements (every year for an ETF).
    const size_t years = center->seasonDividendList.Size();
    for (size_t k = 0; k < years; ++k) {
        const RefPtr<datacenter::SeasonDividendData> s = center->seasonDividendList.At(k);
        if (!s)
            continue;
        // The year followed by 04 is the key of the fourth quarter's statements, 202304 for 2023.
        // They supply the earnings behind the payout, which an ETF row does without.
        const RefPtr<datacenter::PerformanceData> p = center->performanceList.Find(s->text1 + "04");
        if (!etf && !p)
            continue;
        float cash = 0.0f;
        float stock = 0.0f;
        for (size_t q = 0; q < 4; ++q) {
            cash += s->figure2[q];
            stock += s->figure3[q];
        }
        const float total = cash + stock;
        float pre = 0.0f;
        float yield = 0.0f;
        if (s->figure4[3] > 0.0f) {
            // Works back from the fourth quarter's price to the price before the distributions:
            // one unit of stock dividend adds a tenth, and the cash is added on top. A price of
            // 95, cash 5 and stock 1 give 95 * 1.1 + 5 = 109.5, and a yield of 5 / 109.5, about
            // 4.57 percent.
            pre = s->figure4[3] * (stock * 0.1f + 1.0f) + cash;
            if (pre > 0.0f)
                yield = cash / pre * 100.0f;
        }
        const double earnings = p ? p->Figure(9).value : 0.0;
        float payout = 0.0f;
        // Only cash counts here: 3 on earnings of 5 gives 60 percent. Years without positive
        // earnings keep 0 and show a dash.
        if (!etf && earnings > 0)
            payout = static_cast<float>(cash / earnings * 100.0);
        ReportRow row;
        row.label = s->text1;
        // ScaleDividendChart reads these by number: 0 to 2 and 5 for the axes, 0 for the mean
        // cash, 2 and 6 for the payout ratio. A changed order has to be followed there.
        row.value = {cash, stock, total, yield, payout, pre, earnings, 0.0};
        if (annualList) {
            auto positive = [](double value) { return value <= 0 ? std::string("n-") : NumberCell(value); };
            annualList->items.push_back("n" + row.label);
            annualList->items.push_back(NumberCell(cash));
            annualList->items.push_back(NumberCell(stock));
            annualList->items.push_back(positive(total));
            annualList->items.push_back(positive(yield));
            annualList->items.push_back(positive(payout));
        }
        annualRows_.push_back(std::move(row));
    }

    const int32_t today = Today();
    // Files a copy of the row and, when the list exists, its six cells. The copy matters because
    // the stock branch goes on to alter its row and files it a second time elsewhere.
    auto appendDistribution = [&](const ReportRow& row, const std::string& exDate, double amount,
                                  double price, const std::string& second) {
        distributionRows_.push_back(row);
        if (!seasonList)
            return;
        seasonList->items.push_back("n" + row.label);
        seasonList->items.push_back("n" + DateCell(exDate));
        seasonList->items.push_back(NumberCell(amount));
        seasonList->items.push_back(price <= 0 ? std::string("n-") : NumberCell(price));
        seasonList->items.push_back(StatusCell(row.value[4]));
        seasonList->items.push_back("n" + DateCell(second));
    };

    if (etf) {
        const size_t count = HeldFor(center->etfDividendList, stockNo);
        const RefPtr<datacenter::ETF_DividendData> first =
            count ? center->etfDividendList.At(0) : decltype(center->etfDividendList.At(0))();
        const int32_t latest = first ? DateNumber(first->text2) : 0;
        for (size_t j = 0; j < count; ++j) {
            const RefPtr<datacenter::ETF_DividendData> r = center->etfDividendList.At(j);
            if (!r || r->text2.empty())
                continue;
            const double amount = r->figure1.value;
            const double price = r->figure2.value;
            const int32_t ex = DateNumber(r->text2);
            // An older distribution still without a count once the newest ex-date has come closed late.
            const double unknown = j > 0 && today >= latest ? kTextClosedLate : kTextNoCount;
            double status = 0.0;
            if (amount <= 0) {
                status = kTextNoAmount;
            } else if (r->text4.empty()) {
                status = unknown;
            } else {
                int32_t n = 0;
                ParseInt(r->text4, n);
                // An ex-date still ahead wins over whatever count text4 holds. After that a count
                // of 240 is kept as a number and 241 becomes the closed-late id.
                if (today < ex)
                    status = kTextAfterToday;
                else if (r->text4 == "null" || n == 0)
                    status = unknown;
                else
                    status = n < kLongestCount + 1 ? n : kTextClosedLate;
            }
            ReportRow row;
            row.label = r->text1;
            row.value = {static_cast<double>(ex),
                         amount,
                         price,
                         CloseBefore(center->candleChartList1, r->text2),
                         status,
                         static_cast<double>(DateNumber(r->text3)),
                         0.0,
                         0.0};
            appendDistribution(row, r->text2, amount, price, r->text3);
        }
    } else {
        const RefPtr<datacenter::SeasonDividendData> newestYear = center->seasonDividendList.At(0);
        int32_t latest = 0;
        // Finds the last quarter of the newest year that has an ex-date. If there is none, latest
        // stays 0 and the later test against today holds at once.
        for (size_t q = 4; q-- > 0 && newestYear;) {
            if (!newestYear->text3[q].empty()) {
                latest = DateNumber(newestYear->text3[q]);
                break;
            }
        }
        // Years from the front of the list and quarters from fourth to first keep the rows newest
        // first, and the dividend summary relies on that when it takes the first ten.
        for (size_t k = 0; k < years; ++k) {
            const RefPtr<datacenter::SeasonDividendData> s = center->seasonDividendList.At(k);
            if (!s)
                continue;
            for (size_t q = 4; q-- > 0;) {
                char key[16];
                std::snprintf(key, sizeof key, "%02d", static_cast<int>(q + 1));
                // A quarter gets a row only with an ex-date and statements of its own; for q = 2
                // in 2023 the key is 202303.
                if (s->text3[q].empty() || !center->performanceList.Find(s->text1 + key))
                    continue;
                const std::string& ex = s->text3[q];
                const int32_t exDay = DateNumber(ex);
                const double cash = s->figure2[q];
                const double stock = s->figure3[q];
                const double price = s->figure4[q];
                const int32_t count = s->figure1[q];
                const bool isNull = s->figure1Null[q];
                double cashStatus = 0.0;
                // The order of the tests decides. A missing count in an older year becomes closed
                // late once the newest ex-date has come, while in the newest year it stays without
                // a count. A count of 0 is treated as closed late too, and 240 is the last one
                // kept as a number.
                if (cash <= 0)
                    cashStatus = kTextNoAmount;
                else if (isNull)
                    cashStatus = k > 0 && today >= latest ? kTextClosedLate : kTextNoCount;
                else if (today < exDay)
                    cashStatus = kTextAfterToday;
                else if (count == 0 || count > kLongestCount)
                    cashStatus = kTextClosedLate;
                else
                    cashStatus = count;
                ReportRow row;
                // The third quarter of 2023 is labelled 3Q23.
                row.label =
                    std::to_string(q + 1) + "Q" + (s->text1.size() > 2 ? s->text1.substr(2) : std::string());
                row.value = {static_cast<double>(exDay),
                             cash,
                             price,
                             CloseBefore(center->candleChartList1, ex),
                             cashStatus,
                             static_cast<double>(DateNumber(s->text4[q])),
                             0.0,
                             0.0};
                appendDistribution(row, ex, cash, price, s->text4[q]);
                double stockStatus = 0.0;
                // Unlike the cash status, a missing count stays without a count in every year, and
                // a count of 0 is stored as 0 rather than as closed late.
                if (stock <= 0)
                    stockStatus = kTextNoAmount;
                else if (isNull)
                    stockStatus = kTextNoCount;
                else if (today < exDay)
                    stockStatus = kTextAfterToday;
                else if (count > kLongestCount)
                    stockStatus = kTextClosedLate;
                else
                    stockStatus = count;
                // The ex-date, price, earlier close and label are shared with the cash row, so
                // only the amount and the status are replaced. This has to follow
                // appendDistribution, which has already copied the cash version.
                row.value[1] = stock;
                row.value[4] = stockStatus;
                stockDistributionRows_.push_back(std::move(row));
            }
        }
    }
    // The chart and its axes read this copy. The early return above leaves it empty together with
    // the annual rows.
    annualChartRows_ = annualRows_;
}
