// The financial report panel's quarterly ratio and valuation tables (capital expenditure, contracts,
// turnover, operating figures, debt, net value, price/earnings and price/book), the pane layout shared by
// every chart, and the four period tables with their quarterly, four-quarter and yearly series. Each table
// writes its list box cells from a column table.
#include "screens/analysis/AnalyseReportUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/StringPreset.h"
#include "screens/analysis/AnalyseReportUIData.h"
#include "screens/stock/AnalysisChartKit.h"
#include "ui/TextIds.h"

namespace {

using charts::HeldFor;
using reportdata::KeyNumber;
using reportdata::NumberCell;
using reportdata::QuarterLabel;
using Performance = datacenter::PerformanceData;

constexpr int32_t kTextYearToDate = 8100;
constexpr double kNoValue = AnalyseReportUI::kNoValue;
constexpr double kNoValueLimit = AnalyseReportUI::kNoValueLimit;

// A table column: which value of the row it shows and how its cell is written.
struct TableColumn {
    enum Cell : uint8_t {
        kNumber,   // the number
        kFlagged,  // "n-" where the row flags the value, else its number
        kMarked,   // "n- -" at or above `markFrom` (the no-value the builders store), else the number
    };
    // Indexes the row's value array, and for kFlagged cells the flag array at the same position
    // too.
    size_t value;
    Cell cell;
    // Read for kMarked cells alone; the other two kinds leave it at 0.
    double markFrom = 0.0;
};

std::string CellText(const ReportRow& row, const TableColumn& column) {
    const double value = row.value[column.value];
    switch (column.cell) {
        case TableColumn::kFlagged:
            return row.flag[column.value] ? std::string("n-") : NumberCell(value);
        case TableColumn::kMarked:
            // The test is "at or above", so a value equal to markFrom is already written as the
            // marker.
            return value >= column.markFrom ? std::string("n- -") : NumberCell(value);
        default:
            return NumberCell(value);
    }
}

// Appends each row's cells to the list: its label, then a cell per column.
void WriteCells(VCListBox* list, const std::vector<ReportRow>& rows, std::span<const TableColumn> columns) {
    // A missing list box costs the cells and nothing else: the caller's rows are already built and
    // stay usable.
    if (!list)
        return;
    // Cells go out row by row into one flat list, so a table with 3 columns adds 4 items per row
    // and two rows add 8. The list is appended to, never cleared here, so callers empty it first.
    for (const ReportRow& row : rows) {
        list->items.push_back("n" + row.label);
        for (const TableColumn& column : columns)
            list->items.push_back(CellText(row, column));
    }
}

constexpr TableColumn Number(size_t value) {
    return {value, TableColumn::kNumber};
}

constexpr TableColumn Flagged(size_t value) {
    return {value, TableColumn::kFlagged};
}

constexpr TableColumn Marked(size_t value, double markFrom = kNoValueLimit) {
    return {value, TableColumn::kMarked, markFrom};
}

// Shared by several tables, which take the first n entries with span::first. n must not exceed the
// 8 entries, because asking a span for more than it holds is undefined behaviour. Column k simply
// shows value k.
constexpr TableColumn kFlaggedColumns[] = {Flagged(0), Flagged(1), Flagged(2), Flagged(3),
                                           Flagged(4), Flagged(5), Flagged(6), Flagged(7)};
// The two ratios are marked from kNoValue itself, the exact number RatioOrMarker and the builder's
// fallback store.
constexpr TableColumn kExpenditureColumns[] = {Number(0), Marked(1, kNoValue), Marked(2, kNoValue)};
constexpr TableColumn kContractColumns[] = {Number(0), Marked(1), Marked(2), Marked(3)};
// Cell order differs from value order: value 4 is written third, directly before value 2, the
// growth computed from it. Reordering the values in BuildOperatingTable means changing these
// indexes as well.
constexpr TableColumn kOperatingColumns[] = {Flagged(0), Flagged(1), Flagged(4), Flagged(2), Flagged(3)};
constexpr TableColumn kNetValueColumns[] = {Marked(0), Marked(1)};
// Shows the ratio and the close. The open, high and low that AppendMonthRows stores in values 2 to
// 4 do not reach the list box.
constexpr TableColumn kPerColumns[] = {Flagged(0), Number(1)};
constexpr TableColumn kPbrColumns[] = {Number(0), Number(1)};

// Appends a row per quarter record of the list (filed newest first), labelled with its quarter; `fill` sets
// the row's values from the record and the record's index in the list.
template <class Fill>
void AppendQuarterRows(const GuardedList<Performance>& quarters, std::vector<ReportRow>& rows, Fill fill) {
    const size_t count = quarters.Size();
    for (size_t i = 0; i < count; ++i) {
        const RefPtr<Performance> p = quarters.At(i);
        // A skipped record makes the row count smaller than the record count, so a row's position
        // can differ from i. That is why `fill` receives the list index and not the row index.
        if (!p)
            continue;
        ReportRow row;
        row.label = QuarterLabel(p->date);
        fill(*p, i, row);
        rows.push_back(std::move(row));
    }
}

// Appends a row per monthly bar of the stock (filed newest first) whose latest reported quarter is `first` or
// later, labelled with its month, values 1 to 4 its close, open, high and low; `ratio(bar, year, quarter,
// row)` sets the ratio from that quarter and returns false to leave the month out.
template <class Ratio>
void AppendMonthRows(GameCenter& center, const std::string& stockNo, int32_t first,
                     std::vector<ReportRow>& rows, Ratio ratio) {
    const size_t bars = HeldFor(center.candleChartList3, stockNo);
    for (size_t i = 0; i < bars; ++i) {
        const RefPtr<datacenter::CandleChartData> bar = center.candleChartList3.At(i);
        // The label below takes the first six characters, yyyymm, so a shorter date cannot name a
        // month.
        if (!bar || bar->date.size() < 6)
            continue;
        const auto [year, quarter] = LatestReportedQuarter(KeyNumber(bar->date, 8));
        // Both sides have the form yyyyqq. A bar dated 20240520 falls to quarter 1 of 2024 and
        // compares as 202401, which passes when `first` is 202304.
        if (year * 100 + quarter < first)
            continue;
        ReportRow row;
        // Runs before the label and prices are filled in, so a rejected month costs no further
        // work. `ratio` should write value 0 and flag 0 but not values 1 to 4, which are
        // overwritten below.
        if (!ratio(*bar, year, quarter, row))
            continue;
        row.label = bar->date.substr(0, 6);
        row.value[1] = bar->close;
        row.value[2] = bar->open;
        row.value[3] = bar->high;
        row.value[4] = bar->low;
        rows.push_back(std::move(row));
    }
}

// Value k of the row is figure `column` of the quarter over `divisor`, flagged where the quarter lacks it.
void TakeFigure(ReportRow& row, size_t k, const Performance& quarter, int column, double divisor = 1.0) {
    // The value is stored even when the figure is empty; the flag is what tells a reader of the
    // row to ignore it.
    row.value[k] = quarter.Figure(column).value / divisor;
    row.flag[k] = quarter.Figure(column).empty;
}

// The quotient, or the no-value marker where the divisor is 0 or the result not finite.
double RatioOrMarker(double value) {
    // A floating-point division by zero gives infinity or NaN, and both fail this test, so callers
    // can pass a quotient without checking for every bad operand.
    return std::isfinite(value) ? value : kNoValue;
}

// Builds the key under which quarter and sum records are looked up: year 2024 and quarter 1 give
// "202401".
std::string QuarterKey(int32_t year, int32_t quarter) {
    char key[16];
    std::snprintf(key, sizeof key, "%04d%02d", year, quarter);
    return key;
}

// The par value of the year's basic data, else of the last record; 0 without any record (the values that
// need it then show no value).
float ParValue(GameCenter& center, const std::string& stockNo, const std::string& key) {
    // Leaving here also keeps an empty list away from the Size() - 1 below, which would wrap
    // around to a huge index.
    if (HeldFor(center.basicDataList, stockNo) == 0)
        return 0.0f;
    // Basic data is keyed by year, so the quarter key "202403" is cut to "2024".
    RefPtr<datacenter::BasicData> basic =
        center.basicDataList.Find(key.substr(0, std::min<size_t>(4, key.size())));
    // A year without its own record borrows the par value of the last record in the list.
    if (!basic)
        basic = center.basicDataList.At(center.basicDataList.Size() - 1);
    return basic ? basic->figure2 : 0.0f;
}

// The daily bar on `day` or the first trading day after it, in the daily list filed newest first; null when
// the list holds none from that day on.
RefPtr<datacenter::CandleChartData> BarOnOrAfter(const GuardedList<datacenter::CandleChartData>& bars,
                                                 int32_t day) {
    // Walks from the oldest bar to the newest, so the first hit is the earliest bar not before
    // `day`. If no bar exists for 20240516, the one of 20240517 is returned. The decrement inside
    // the condition lets the unsigned index reach 0 without wrapping.
    for (size_t i = bars.Size(); i-- > 0;) {
        RefPtr<datacenter::CandleChartData> bar = bars.At(i);
        if (bar && KeyNumber(bar->date, 8) >= day)
            return bar;
    }
    return {};
}

// A date as the number yyyymmdd.
constexpr int32_t DayNumber(int32_t year, int32_t month, int32_t day) {
    // Keeping the year in the highest digits makes plain integer comparison follow calendar order.
    return year * 10000 + month * 100 + day;
}

// The day after quarter q's statement deadline, when its price counts, and the next deadline.
std::pair<int32_t, int32_t> PriceDay(int32_t year, int32_t quarter) {
    // These days must stay in step with LatestReportedQuarter: the first day returned here is the
    // first date for which that function names the quarter. For quarter 1 of 2024 this is
    // 20240516, one day past its limit of 515.
    switch (quarter) {
        case 1:
            return {DayNumber(year, 5, 16), DayNumber(year, 8, 14)};
        case 2:
            return {DayNumber(year, 8, 15), DayNumber(year, 11, 14)};
        case 3:
            return {DayNumber(year, 11, 15), DayNumber(year + 1, 3, 31)};
        // Quarter 4 is reported in the following year, so 2023 gives 20240401 and 20240515. Any
        // number outside 1 to 3 lands here too, including the 0 that BuildFinanceTable passes for
        // a key that is too short.
        default:
            return {DayNumber(year + 1, 4, 1), DayNumber(year + 1, 5, 15)};
    }
}

// Yearly rows: a year-to-date row first when the newest quarter is not a fourth, then a copy of every
// fourth-quarter row of the four-quarter series with its year label.
void AppendYearRows(const std::vector<ReportRow>& fourQuarter, std::vector<ReportRow>& yearly,
                    bool skipNewest) {
    // Row 0 is the newest. It is passed over when it ends in an unfinished year, which the
    // year-to-date row stands for.
    for (size_t i = skipNewest ? 1 : 0; i < fourQuarter.size(); ++i) {
        // Quarter labels start with the quarter digit, so this character picks out fourth
        // quarters. Four quarters ending in a fourth quarter are exactly one calendar year, hence
        // no summing is needed here.
        if (fourQuarter[i].label.empty() || fourQuarter[i].label[0] != '4')
            continue;
        // A copy, because the four-quarter series keeps its own row and quarter label.
        ReportRow row = fourQuarter[i];
        row.label = reportdata::YearLabel(row.label);
        yearly.push_back(std::move(row));
    }
}

}  // namespace

// Takes a date as yyyymmdd and gives the year and quarter of the newest statement whose deadline
// has passed. A deadline day itself still counts for the quarter before: 20240331 gives quarter 3
// of 2023, and 20240401 gives quarter 4 of 2023.
std::pair<int32_t, int32_t> LatestReportedQuarter(int32_t date) {
    const int32_t year = date / 10000;
    // Month and day as one number, so 15 May is 515 and the tests below can run in ascending
    // order.
    const int32_t md = date % 10000;
    if (md <= 331)
        return {year - 1, 3};
    if (md <= 515)
        return {year - 1, 4};
    if (md <= 814)
        return {year, 1};
    if (md <= 1114)
        return {year, 2};
    // From 15 November to the end of the year.
    return {year, 3};
}

// ---------------------------------------------------------------------------------------------------------
// What every table builder starts with

VCListBox* AnalyseReportUI::ClearTable(Table table, std::vector<ReportRow>& rows) {
    // Cells and rows are emptied together, and builders call this before they look for data. A
    // build that stops early therefore leaves an empty table instead of the previous contents.
    VCListBox* list = listBoxes_[table];
    if (list)
        list->items.clear();
    rows.clear();
    return list;
}

// The common entry check of most builders. A null result means SetNoData has already been called,
// so the caller just returns. A non-null result means there was at least one quarter record for
// the stock, which later index arithmetic such as Size() - 1 relies on.
GameCenter* AnalyseReportUI::CenterWithQuarters() {
    GameCenter* center = GameCenter::Instance();
    if (!center || HeldFor(center->performanceList, StockNo()) == 0) {
        SetNoData();
        return nullptr;
    }
    return center;
}

// ---------------------------------------------------------------------------------------------------------
// Capital expenditure, contracts, turnover, operating figures, debt and net value

void AnalyseReportUI::BuildExpenditureTable() {
    VCListBox* list = ClearTable(kExpendTable, expenditureRows_);
    GameCenter* center = CenterWithQuarters();
    if (!center)
        return;
    const std::string stockNo = StockNo();
    const size_t count = HeldFor(center->capitalExpenditureList, stockNo);
    for (size_t i = 0; i < count; ++i) {
        const RefPtr<datacenter::CapitalExpenditure> c = center->capitalExpenditureList.At(i);
        if (!c)
            continue;
        // The list runs from newest to oldest, so the next index is the period before. The last
        // record has none, and the null test below then gives its growth the no-value marker.
        const RefPtr<datacenter::CapitalExpenditure> next = center->capitalExpenditureList.At(i + 1);
        // These records are dated by year, and the fourth quarter of that year is the one compared
        // with.
        RefPtr<Performance> p = center->performanceList.Find(c->date + "04");
        // The newest year may not have its fourth quarter yet; the newest quarter on file stands
        // in for it. Older years get no substitute and show no value.
        if (!p && i == 0)
            p = center->performanceList.At(0);
        const float amount = c->figure1.value;
        ReportRow row;
        row.label = c->date + (i == 0 ? texts::Of(kTextYearToDate) : std::string());
        // The sign is flipped along with the scaling, so an outflow of -500000 is shown as 5.
        row.value[0] = amount / -100000.0f;
        // Growth over the period before, in percent: -600 after -500 gives 1.2 - 1, or 20. The two
        // negative signs cancel, so no flip is needed here.
        row.value[1] = next && next->figure1.value != 0.0f
                           ? RatioOrMarker((amount / next->figure1.value - 1.0f) * 100.0f)
                           : kNoValue;
        // The outflow as a percentage of figure 33, with the sign turned: -500 against 1000 gives
        // 50.
        row.value[2] =
            p && p->Figure(33).value != 0.0 ? RatioOrMarker(amount / p->Figure(33).value * -100.0) : kNoValue;
        expenditureRows_.push_back(std::move(row));
    }
    WriteCells(list, expenditureRows_, kExpenditureColumns);
}

void AnalyseReportUI::BuildContractTable() {
    VCListBox* list = ClearTable(kContractTable, contractRows_);
    GameCenter* center = CenterWithQuarters();
    if (!center)
        return;
    const auto fill = [center](const Performance& p, size_t i, ReportRow& row) {
        // Four places further in a newest-first list is the same quarter one year earlier, as long
        // as the list has no gap.
        const RefPtr<Performance> q = center->performanceList.At(i + 4);
        const RefPtr<datacenter::PerformanceSumData> sum = center->performanceSumList.Find(p.date);
        const double contracts = p.Figure(8).value;
        const double capital = p.Figure(33).value;
        // Growth and the share of figure 33 need both figures present, since an empty one would
        // otherwise be used as a real number.
        const bool given = !p.Figure(8).empty && !p.Figure(33).empty;
        row.value[0] = contracts / 100000.0;
        // With 120 now and 100 a year earlier this gives 20 percent. A missing or zero
        // year-earlier figure yields the marker instead of a division by zero.
        row.value[1] = given && q && q->Figure(8).value != 0.0
                           ? RatioOrMarker((contracts / q->Figure(8).value - 1.0) * 100.0)
                           : kNoValue;
        row.value[2] = given && capital > 0 ? RatioOrMarker(contracts / capital * 100.0) : kNoValue;
        row.value[3] =
            sum && sum->Figure(2) > 0 ? RatioOrMarker(contracts / sum->Figure(2) * 100.0) : kNoValue;
        // The cells of this table are chosen from the values by kNumber and kMarked, so these
        // flags do not change what the list box shows.
        row.flag[0] = row.flag[1] = row.flag[2] = !given;
        row.flag[3] = row.value[3] == kNoValue;
    };
    AppendQuarterRows(center->performanceList, contractRows_, fill);
    WriteCells(list, contractRows_, kContractColumns);
}

void AnalyseReportUI::BuildInventoryTable() {
    VCListBox* list = ClearTable(kStockTable, inventoryRows_);
    GameCenter* center = CenterWithQuarters();
    if (!center)
        return;
    const size_t count = center->performanceList.Size();
    // A row needs the quarter before it for its averages, so the oldest quarter gets none. Writing
    // the bound as i + 1 < count avoids the wrap that count - 1 would have at 0.
    for (size_t i = 0; i + 1 < count; ++i) {
        const RefPtr<Performance> p = center->performanceList.At(i);
        const RefPtr<Performance> n = center->performanceList.At(i + 1);
        if (!p || !n)
            continue;
        const RefPtr<datacenter::PerformanceSumData> sum = center->performanceSumList.Find(p->date);
        ReportRow row;
        row.label = QuarterLabel(p->date);
        // A turnover and its days over a pair of balances: an average of 0 keeps the flow, flagged.
        auto turnover = [&row](double flow, double balance, double older, size_t k) {
            const double average = (balance + older) * 0.5;
            // Tested before any division. Both slots, k and k + 1, receive the flow and a flag, so
            // their cells read "n-".
            if (balance + older == 0.0) {
                row.value[k] = row.value[k + 1] = flow;
                row.flag[k] = row.flag[k + 1] = 1;
                return;
            }
            // One quarter's flow times 4 estimates a full year. A flow of 300 over balances of 100
            // and 200 has an average of 150 and gives 300 / 150 * 4 = 8 turns.
            row.value[k] = FiniteOrZero(flow / average * 4.0);
            // Zero turns, which is also what FiniteOrZero leaves for a non-finite result, would
            // make the day count infinite; the days are flagged instead.
            if (row.value[k] == 0.0) {
                row.value[k + 1] = flow;
                row.flag[k + 1] = 1;
            } else {
                // Days per turn: 8 turns a year give 365 / 8, about 45.6 days.
                row.value[k + 1] = FiniteOrZero(365.0 / row.value[k]);
            }
        };
        row.value[0] = p->Figure(38).value / 100000.0;
        row.flag[0] = p->Figure(38).empty;
        // Fills values 1 and 2; the call for figure 39 fills 4 and 5. The start slots must leave
        // room for the pair each call writes.
        turnover(p->Figure(13).value, p->Figure(38).value, n->Figure(38).value, 1);
        row.value[3] = p->Figure(39).value / 100000.0;
        row.flag[3] = p->Figure(39).empty;
        turnover(p->Figure(48).value, p->Figure(39).value, n->Figure(39).value, 4);
        const double share = sum && sum->Figure(2) > 0 ? p->Figure(39).value / sum->Figure(2)
                                                       : p->Figure(39).value / p->Figure(13).value * 100.0;
        row.value[6] = FiniteOrZero(share);
        row.flag[6] = p->Figure(39).empty || p->Figure(13).empty || !std::isfinite(share);
        inventoryRows_.push_back(std::move(row));
    }
    // Seven columns, for values 0 to 6.
    WriteCells(list, inventoryRows_, std::span(kFlaggedColumns).first(7));
}

void AnalyseReportUI::BuildOperatingTable() {
    VCListBox* list = ClearTable(kManageTable, operatingRows_);
    GameCenter* center = CenterWithQuarters();
    if (!center)
        return;
    const auto fill = [](const Performance& p, size_t, ReportRow& row) {
        TakeFigure(row, 0, p, 13, 100000.0);
        TakeFigure(row, 1, p, 41);
        // Value 2 compares with the older quarter's row, which does not exist yet at this point.
        // The flag is set now and the number follows in the loop below.
        row.flag[2] = p.Figure(38).empty;
        TakeFigure(row, 3, p, 46);
        TakeFigure(row, 4, p, 38, 100000.0);
    };
    AppendQuarterRows(center->performanceList, operatingRows_, fill);
    // Second pass over the finished rows, where row i + 1 holds the older quarter.
    for (size_t i = 0; i < operatingRows_.size(); ++i) {
        ReportRow& row = operatingRows_[i];
        if (i + 1 >= operatingRows_.size())
            continue;
        // Both quarters' value 4 are already divided by 100000, and the scale cancels out in the
        // ratio.
        const double older = operatingRows_[i + 1].value[4];
        // Growth in percent: 120 after 100 gives 20 * 100 / 100 = 20. An older value of 0 or below
        // has no meaningful growth and is flagged.
        if (older > 0)
            row.value[2] = (row.value[4] - older) * 100.0 / older;
        else
            row.flag[2] = 1;
    }
    WriteCells(list, operatingRows_, kOperatingColumns);
}

void AnalyseReportUI::BuildDebtTable() {
    VCListBox* list = ClearTable(kDebtsTable, debtRows_);
    GameCenter* center = CenterWithQuarters();
    if (!center)
        return;
    // Values 0 to 2 are figures 29 to 31, matching the three columns written below.
    const auto fill = [](const Performance& p, size_t, ReportRow& row) {
        for (size_t k = 0; k < 3; ++k)
            TakeFigure(row, k, p, 29 + static_cast<int>(k));
    };
    AppendQuarterRows(center->performanceList, debtRows_, fill);
    WriteCells(list, debtRows_, std::span(kFlaggedColumns).first(3));
}

void AnalyseReportUI::BuildNetValueTable() {
    VCListBox* list = ClearTable(kNetvalueTable, netValueRows_);
    GameCenter* center = CenterWithQuarters();
    if (!center)
        return;
    const std::string stockNo = StockNo();
    const auto fill = [center, &stockNo](const Performance& p, size_t, ReportRow& row) {
        // Both values start as the marker, so whichever check below fails, the cell already reads
        // as no value.
        row.value[0] = row.value[1] = kNoValue;
        row.flag[0] = p.Figure(12).empty;
        const double capital = p.Figure(33).value;
        if (capital != 0.0) {
            row.value[0] = p.Figure(12).value;
            // Without any basic data there is no par value: the tangible value shows no value.
            const float par = ParValue(*center, stockNo, p.date);
            // Zero is what ParValue returns without any record, and it would turn the result into
            // a misleading 0.
            if (par != 0.0f) {
                // Starts from figure 3 and takes off the seven figures listed.
                double tangible = p.Figure(3).value;
                for (int k : {38, 54, 39, 40, 43, 44, 91})
                    tangible -= p.Figure(k).value;
                // Capital over par is the number of shares, so this is the remainder per share.
                // With par 10, capital 100 and a remainder of 600 there are 10 shares and the
                // result is 60.
                row.value[1] = RatioOrMarker(par * tangible / capital);
            }
        }
    };
    AppendQuarterRows(center->performanceList, netValueRows_, fill);
    WriteCells(list, netValueRows_, kNetValueColumns);
}

// ---------------------------------------------------------------------------------------------------------
// Price/earnings and price/book, month by month

void AnalyseReportUI::BuildPerTable() {
    VCListBox* list = ClearTable(kPerTable, perRows_);
    GameCenter* center = CenterWithQuarters();
    if (!center)
        return;
    const std::string stockNo = StockNo();
    const size_t quarters = center->performanceList.Size();
    // Four-quarter earnings need four quarters. Stopping here also keeps quarters - 4 from
    // wrapping below zero; the table is already cleared.
    if (quarters < 4)
        return;
    // The oldest quarter that still has three older ones behind it. With 10 quarters this is index
    // 6, backed by 7, 8 and 9.
    const RefPtr<Performance> oldest = center->performanceList.At(quarters - 4);
    // A bound of 0 excludes no month of a real year.
    const int32_t first = oldest ? KeyNumber(oldest->date) : 0;
    const auto ratio = [center](const datacenter::CandleChartData& bar, int32_t year, int32_t quarter,
                                ReportRow& row) {
        const RefPtr<datacenter::PerformanceSumData> sum =
            center->performanceSumList.Find(QuarterKey(year, quarter));
        // Without the sum record, or with a zero divisor, the month is left out altogether.
        if (!sum || sum->Figure(12) == 0.0)
            return false;
        // With figure 14 at 500 and figure 12 at 100 this is 5, and a close of 60 then gives a
        // ratio of 12.
        const float eps = static_cast<float>(sum->Figure(14) / sum->Figure(12));
        // Without earnings the ratio has no value.
        row.value[0] = eps != 0.0f ? bar.close / eps : 0.0f;
        row.flag[0] = eps == 0.0f;
        // A month without earnings is still kept, so its prices stay in the rows while the ratio
        // cell reads "n-".
        return true;
    };
    AppendMonthRows(*center, stockNo, first, perRows_, ratio);
    WriteCells(list, perRows_, kPerColumns);
}

void AnalyseReportUI::BuildPbrTable() {
    VCListBox* list = ClearTable(kPbrTable, pbrRows_);
    GameCenter* center = CenterWithQuarters();
    if (!center)
        return;
    const std::string stockNo = StockNo();
    // A single quarter is enough for this ratio, so the range starts at the very oldest record.
    // CenterWithQuarters has already ruled out an empty holding.
    const RefPtr<Performance> oldest = center->performanceList.At(center->performanceList.Size() - 1);
    const int32_t first = oldest ? KeyNumber(oldest->date) : 0;
    const auto ratio = [center](const datacenter::CandleChartData& bar, int32_t year, int32_t quarter,
                                ReportRow& row) {
        const RefPtr<Performance> p = center->performanceList.Find(QuarterKey(year, quarter));
        // Unlike the price/earnings table, a month whose quarter is missing stays in the table
        // with a ratio of 0.
        const float book = p ? static_cast<float>(p->Figure(12).value) : 0.0f;
        row.value[0] = book != 0.0f ? bar.close / book : 0.0f;
        return true;
    };
    AppendMonthRows(*center, stockNo, first, pbrRows_, ratio);
    WriteCells(list, pbrRows_, kPbrColumns);
}

// `values` is the number of leading columns to write and must lie between 0 and 8, the length of
// kFlaggedColumns; a negative number would become a huge count in the cast. The cells are
// replaced, so this can be called again whenever the shown series changes.
void AnalyseReportUI::WritePeriodCells(Table table, const std::vector<ReportRow>& rows, int32_t values) {
    VCListBox* list = listBoxes_[table];
    if (!list)
        return;
    list->items.clear();
    WriteCells(list, rows, std::span(kFlaggedColumns).first(static_cast<size_t>(values)));
}

// ---------------------------------------------------------------------------------------------------------
// Pane layout

void AnalyseReportUI::LayoutChartPane(const std::vector<ReportRow>& rows, int32_t pane,
                                      const VisualComponent* panel) {
    // An empty series returns before the division by the column count below, and leaves the pane's
    // earlier layout as it was. The pane number indexes arrays for the two panes, hence the range
    // check.
    if (rows.empty() || pane < 0 || pane > 1 || !panel)
        return;
    const int32_t n = static_cast<int32_t>(std::min<size_t>(rows.size(), INT32_MAX));
    // At least 1 from here on, since an empty series has been turned away and a series shorter
    // than the limit uses its own length.
    const int32_t s = std::min(n, kMaxColumns);
    const size_t p = static_cast<size_t>(pane);
    shownColumns_[p] = s;
    if (VCScrollBar* bar = scrollBars_[p]) {
        // The bar counts the rows that do not fit and starts at its far end. With 30 rows and 20
        // shown, max and position are both 10; when everything fits, both are 0.
        bar->max = n - s;
        bar->position = n - s;
    }
    // The shown columns fill the panel's whole width: 400 pixels over 20 columns gives 20 each.
    columnWidth_[p] = static_cast<float>(panel->width) / static_cast<float>(s);
}

void AnalyseReportUI::LayoutPeriodTable(PeriodTable& table, int32_t pane,
                                        const std::array<VCButton*, 3>& buttons,
                                        const VisualComponent* panel) {
    // The order must match the button array: quarterly, four-quarter, yearly.
    const std::vector<ReportRow>* series[3] = {&table.quarterly, &table.fourQuarter, &table.yearly};
    for (size_t i = 0; i < 3; ++i) {
        // The first visible button that is down decides. With none down, `shown` keeps what it
        // held and is laid out as it is.
        if (buttons[i] && buttons[i]->visible && buttons[i]->down) {
            // A copy and not a reference, so after the series are rebuilt this has to run again
            // before `shown` reflects them.
            table.shown = *series[i];
            break;
        }
    }
    LayoutChartPane(table.shown, pane, panel);
}

// Loss and finance tables both use pane 0 and the left season buttons. They share that pane's
// column count, column width and scroll bar, so the table laid out last determines them.
void AnalyseReportUI::LayoutLossTable() {
    LayoutPeriodTable(lossTable_, 0, seasonLButtons_, charts_[kRChartLPanel0]);
}

// Pane 1 and the right season buttons are likewise shared between the cash and profit tables.
void AnalyseReportUI::LayoutCashTable() {
    LayoutPeriodTable(cashTable_, 1, seasonRButtons_, charts_[kRChartLPanel1]);
}

void AnalyseReportUI::LayoutProfitTable() {
    LayoutPeriodTable(profitTable_, 1, seasonRButtons_, charts_[kChartLPanel1]);
}

void AnalyseReportUI::LayoutFinanceTable() {
    LayoutPeriodTable(financeTable_, 0, seasonLButtons_, charts_[kChartLPanel0]);
}

// ---------------------------------------------------------------------------------------------------------
// Period tables

namespace {

// The loss and cash tables: amounts of the given columns per quarter, per four quarters and per year.
// `anyEmptyMarks` marks a four-quarter value missing when any of its quarters lacked it (the cash table).
void BuildAmountSeries(GameCenter& center, AnalyseReportUI::PeriodTable& table,
                       std::initializer_list<int> columns, bool anyEmptyMarks) {
    const size_t count = center.performanceList.Size();
    // At most 8, the size of the sum arrays below.
    const size_t figures = columns.size();
    // Copying an initializer_list does not copy its elements, so this lambda must not be kept
    // beyond the call.
    const auto fill = [columns](const Performance& p, size_t, ReportRow& row) {
        size_t k = 0;
        for (int column : columns)
            TakeFigure(row, k++, p, column, 100000.0);
    };
    AppendQuarterRows(center.performanceList, table.quarterly, fill);
    if (count >= 4) {
        // A window of four neighbouring quarters, labelled with its newest. Ten quarters give
        // seven rows; the three oldest cannot start a full window.
        for (size_t i = 0; i + 3 < count; ++i) {
            const RefPtr<Performance> first = center.performanceList.At(i);
            if (!first)
                continue;
            ReportRow row;
            row.label = QuarterLabel(first->date);
            std::array<float, 8> sums{};
            for (size_t j = i; j < i + 4; ++j) {
                const RefPtr<Performance> p = center.performanceList.At(j);
                if (!p)
                    continue;
                size_t k = 0;
                for (int column : columns) {
                    // The addition is done in double but the running sum is rounded back to float
                    // at each step, so large totals can differ slightly from a sum kept in double.
                    sums[k] = static_cast<float>(static_cast<double>(sums[k]) + p->Figure(column).value);
                    // One empty quarter is enough to flag the whole window. With anyEmptyMarks
                    // off, the sum is taken without looking at the empty marks.
                    if (anyEmptyMarks && p->Figure(column).empty)
                        row.flag[k] = 1;
                    ++k;
                }
            }
            for (size_t k = 0; k < figures; ++k)
                row.value[k] = sums[k] / 100000.0f;
            table.fourQuarter.push_back(std::move(row));
        }
    }
    // Without a full window there are no yearly rows either, not even a year-to-date one.
    if (table.fourQuarter.empty())
        return;
    // A newest row that is not a fourth quarter means its year is still incomplete.
    const bool yearToDate = table.fourQuarter[0].label.empty() || table.fourQuarter[0].label[0] != '4';
    const RefPtr<Performance> p0 = center.performanceList.At(0);
    if (yearToDate && p0 && p0->date.size() >= 4) {
        const std::string year = p0->date.substr(0, 4);
        std::array<double, 8> sums{};
        std::array<bool, 8> allEmpty;
        allEmpty.fill(true);
        for (size_t j = 0; j < count; ++j) {
            const RefPtr<Performance> p = center.performanceList.At(j);
            // Records run newest first, so the year's quarters come together at the front and the
            // first other year ends the sum. With 202403, 202402, 202401 and 202304, three
            // quarters are added.
            if (!p || p->date.compare(0, 4, year) != 0)
                break;
            size_t k = 0;
            for (int column : columns) {
                sums[k] += p->Figure(column).value;
                // A year-to-date value is flagged when all its quarters lack the figure,
                // regardless of anyEmptyMarks; one reported quarter is enough to show the sum.
                allEmpty[k] = allEmpty[k] && p->Figure(column).empty;
                ++k;
            }
        }
        ReportRow row;
        row.label = year + texts::Of(kTextYearToDate);
        for (size_t k = 0; k < figures; ++k) {
            row.value[k] = sums[k] / 100000.0;
            row.flag[k] = allEmpty[k];
        }
        // Goes in before the full years, which keeps the yearly series newest first.
        table.yearly.push_back(std::move(row));
    }
    AppendYearRows(table.fourQuarter, table.yearly, yearToDate);
}

}  // namespace

void AnalyseReportUI::BuildLossTable() {
    lossTable_.Clear();
    GameCenter* center = CenterWithQuarters();
    if (!center)
        return;
    // Under the table's headers: revenue, gross, operating and pre-tax profit (statement columns 13 to 16) and
    // the profit after tax to the parent's owners (47).
    BuildAmountSeries(*center, lossTable_, {13, 14, 15, 16, 47}, false);
}

void AnalyseReportUI::BuildCashTable() {
    cashTable_.Clear();
    GameCenter* center = CenterWithQuarters();
    if (!center)
        return;
    // The list order sets the value order, so figure 21 becomes value 0 and figures 18 to 20
    // follow.
    BuildAmountSeries(*center, cashTable_, {21, 18, 19, 20}, true);
}

void AnalyseReportUI::BuildProfitTable() {
    profitTable_.Clear();
    GameCenter* center = CenterWithQuarters();
    if (!center)
        return;
    const std::string stockNo = StockNo();
    const size_t count = center->performanceList.Size();
    const auto fill = [](const Performance& p, size_t, ReportRow& row) {
        // Figures 25 to 28 are taken as they stand, without the scaling to 100000 used for
        // amounts.
        for (size_t k = 0; k < 4; ++k)
            TakeFigure(row, k, p, 25 + static_cast<int>(k));
        const double revenue = p.Figure(13).value;
        if (!p.Figure(45).empty && !p.Figure(13).empty && revenue > 0)
            row.value[4] = static_cast<float>(p.Figure(47).value / revenue * 100.0);
        else
            row.flag[4] = 1;
        TakeFigure(row, 5, p, 10);
    };
    AppendQuarterRows(center->performanceList, profitTable_.quarterly, fill);
    // The four-quarter rows come from ready-made sum records, not from adding up quarters as in
    // BuildAmountSeries. Their number can therefore differ from that of the quarterly rows.
    const size_t sums = HeldFor(center->performanceSumList, stockNo);
    for (size_t i = 0; i < sums; ++i) {
        const RefPtr<datacenter::PerformanceSumData> s = center->performanceSumList.At(i);
        if (!s)
            continue;
        ReportRow row;
        row.label = QuarterLabel(s->date);
        // A zero revenue or share count leaves the ratio without a value.
        const double base = s->Figure(2);
        for (size_t k = 0; k < 4; ++k) {
            // Figures 3 to 6 of the sum record as a percentage of its figure 2. A zero base gives
            // infinity or NaN, which is stored as 0 and flagged.
            const double ratio = s->Figure(3 + static_cast<int>(k)) / base * 100.0;
            row.value[k] = FiniteOrZero(ratio);
            row.flag[k] = !std::isfinite(ratio);
        }
        const double margin = s->Figure(14) / base * 100.0;
        row.value[4] = FiniteOrZero(margin);
        row.flag[4] = !std::isfinite(margin);
        // The same quotient BuildPerTable divides the price by.
        const double eps = s->Figure(14) / s->Figure(12);
        row.value[5] = FiniteOrZero(eps);
        row.flag[5] = !std::isfinite(eps);
        profitTable_.fourQuarter.push_back(std::move(row));
    }
    if (profitTable_.fourQuarter.empty())
        return;
    const bool yearToDate =
        profitTable_.fourQuarter[0].label.empty() || profitTable_.fourQuarter[0].label[0] != '4';
    const RefPtr<Performance> p0 = center->performanceList.At(0);
    if (yearToDate && p0 && p0->date.size() >= 4) {
        const std::string year = p0->date.substr(0, 4);
        std::array<double, 6> a{};
        std::array<bool, 5> allEmpty;
        allEmpty.fill(true);
        double revenue = 0.0;
        for (size_t j = 0; j < count; ++j) {
            const RefPtr<Performance> p = center->performanceList.At(j);
            if (!p || p->date.compare(0, 4, year) != 0)
                break;
            // Must stay in the order of values 0 to 4.
            const int columns[5] = {14, 15, 16, 17, 47};
            for (size_t k = 0; k < 5; ++k) {
                a[k] += p->Figure(columns[k]).value;
                allEmpty[k] = allEmpty[k] && p->Figure(columns[k]).empty;
            }
            a[5] += p->Figure(47).value;
            revenue += p->Figure(13).value;
        }
        const RefPtr<datacenter::PerformanceSumData> s0 = center->performanceSumList.Find(p0->date);
        if (s0 && s0->Figure(12) != 0.0)
            a[5] /= s0->Figure(12);
        ReportRow row;
        row.label = year + texts::Of(kTextYearToDate);
        for (size_t k = 0; k < 5; ++k) {
            // The year's amounts are summed before dividing, not the quarterly ratios averaged.
            // Amounts of 10 on 100 and 30 on 200 give 40 / 300, about 13.3 percent, where the
            // average of 10 and 15 would be 12.5.
            const double ratio = a[k] / revenue * 100.0;
            row.value[k] = FiniteOrZero(ratio);
            row.flag[k] = allEmpty[k] || !std::isfinite(ratio);
        }
        row.value[5] = a[5];
        profitTable_.yearly.push_back(std::move(row));
    }
    AppendYearRows(profitTable_.fourQuarter, profitTable_.yearly, yearToDate);
}

void AnalyseReportUI::BuildFinanceTable() {
    financeTable_.Clear();
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    // This table also needs the daily bars for its price ratio, so it makes its own check instead
    // of calling CenterWithQuarters.
    if (!center || HeldFor(center->performanceList, stockNo) == 0 ||
        HeldFor(center->candleChartList1, stockNo) == 0) {
        SetNoData();
        return;
    }
    const GuardedList<datacenter::CandleChartData>& daily = center->candleChartList1;
    const RefPtr<datacenter::CandleChartData> newestBar = daily.At(0);
    const RefPtr<datacenter::CandleChartData> oldestBar = daily.At(daily.Size() - 1);
    // A missing bar counts as date 0. With `newest` at 0, any real price day lies after it and the
    // ratio is flagged.
    const int32_t newest = newestBar ? KeyNumber(newestBar->date, 8) : 0;
    const int32_t oldest = oldestBar ? KeyNumber(oldestBar->date, 8) : 0;
    const size_t count = center->performanceList.Size();

    // The price ratio of a quarter: the close on the day after its deadline over the earnings, per growth.
    auto priceRatio = [&](const std::string& key, float eps, float growth, bool missing, ReportRow& row) {
        const int32_t year = KeyNumber(key, 4);
        // The second of the two quarter digits: "202403" gives 3.
        const int32_t quarter = key.size() >= 6 ? key[5] - '0' : 0;
        const auto [day, next] = PriceDay(year, quarter);
        // Flags a price day that has not come yet, or a quarter whose whole span up to the next
        // deadline lies before the daily bars. If the bars begin inside that span, the first one
        // is used: for 20240401 to 20240515 with bars from 20240420, that is the bar of 20240420.
        if (day > newest || (day < oldest && next < oldest)) {
            row.flag[2] = 1;
            return;
        }
        const RefPtr<datacenter::CandleChartData> bar = BarOnOrAfter(daily, day);
        // Written as a negated comparison so that a NaN is rejected together with zero, negative
        // and tiny earnings.
        if (!bar || missing || !(eps > 0.0005f)) {
            row.flag[2] = 1;
            return;
        }
        const float per = bar->close / eps;
        if (per > 0) {
            // A close of 100 over earnings of 5 is 20, and a growth of 10 brings the ratio to 2.
            const float ratio = per / growth;
            // A zero growth makes the ratio unbounded: it shows no value.
            row.value[2] = std::isfinite(ratio) ? ratio : 0.0f;
            row.flag[2] = !std::isfinite(ratio);
        }
    };

    if (count >= 4) {
        // Needs four quarters even for the quarterly series, because the price ratio rests on four
        // quarters of earnings and growth.
        for (size_t i = 0; i + 3 < count; ++i) {
            const RefPtr<Performance> p = center->performanceList.At(i);
            if (!p)
                continue;
            float earnings = 0.0f;
            float growth = 0.0f;
            bool missing = false;
            for (size_t j = i; j < i + 4; ++j) {
                const RefPtr<Performance> q = center->performanceList.At(j);
                if (!q)
                    continue;
                earnings = static_cast<float>(earnings + q->Figure(47).value);
                growth = static_cast<float>(growth + q->Figure(22).value);
                // One empty figure among the four quarters is enough to drop the price ratio;
                // values 0 and 1 have their own flags.
                missing = missing || q->Figure(47).empty || q->Figure(22).empty;
            }
            // Without a par value (no basic data) there is no share count: the ratio shows no value.
            const float par = ParValue(*center, stockNo, p->date);
            // Figure 33 over par is the share count: 1000 over 10 gives 100 shares, and earnings
            // of 500 then come to 5 per share.
            const double shares = par != 0.0f ? p->Figure(33).value / par : 0.0;
            const float eps = shares != 0.0 ? static_cast<float>(earnings / shares) : 0.0f;
            ReportRow row;
            row.label = QuarterLabel(p->date);
            // Values 0 and 1 belong to this quarter alone, while the price ratio in value 2 is
            // built from the four-quarter sums.
            row.value[0] = p->Figure(23).value;
            row.flag[0] = p->Figure(23).empty;
            row.value[1] = p->Figure(22).value;
            row.flag[1] = p->Figure(22).empty;
            // A zero share count is passed on as missing, since eps was set to 0 merely to avoid
            // the division.
            priceRatio(p->date, eps, growth, missing || shares == 0.0, row);
            financeTable_.quarterly.push_back(std::move(row));
        }
    }
    // Gives the table a default series, because LayoutPeriodTable changes `shown` only when a
    // season button is down.
    financeTable_.shown = financeTable_.quarterly;
    if (count >= 4) {
        for (size_t i = 0; i + 3 < count; ++i) {
            const RefPtr<Performance> p = center->performanceList.At(i);
            if (!p)
                continue;
            float s23 = 0.0f, s22 = 0.0f, e = 0.0f;
            bool empty23 = false, empty22 = false, empty10 = false;
            for (size_t j = i; j < i + 4; ++j) {
                const RefPtr<Performance> q = center->performanceList.At(j);
                if (!q)
                    continue;
                s23 = static_cast<float>(s23 + q->Figure(23).value);
                s22 = static_cast<float>(s22 + q->Figure(22).value);
                // Figure 10 is summed and used directly as earnings per share, so this series
                // needs neither par value nor share count, unlike the quarterly one above.
                e = static_cast<float>(e + q->Figure(10).value);
                empty23 = empty23 || q->Figure(23).empty;
                empty22 = empty22 || q->Figure(22).empty;
                empty10 = empty10 || q->Figure(10).empty;
            }
            ReportRow row;
            row.label = QuarterLabel(p->date);
            row.value[0] = s23;
            row.flag[0] = empty23;
            row.value[1] = s22;
            row.flag[1] = empty22;
            priceRatio(p->date, e, s22, empty22 || empty10, row);
            financeTable_.fourQuarter.push_back(std::move(row));
        }
    }
    // No year-to-date row is added for this table, so the scan starts at row 0 and the yearly
    // series holds complete years alone.
    AppendYearRows(financeTable_.fourQuarter, financeTable_.yearly, false);
}
