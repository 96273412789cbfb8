// The financial report panel's value axes: per pane, the range of each axis over the shown periods widened to
// whole grid steps with its labels; the revenue, EPS and dividend summaries.
#include "screens/analysis/AnalyseReportUI.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/StringPreset.h"
#include "globalfunc/ChartAxis.h"
#include "globalfunc/MarketRules.h"
#include "screens/analysis/AnalyseReportUIData.h"
#include "screens/stock/AnalysisChartKit.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"

namespace {

// Turns the current page's report rows into axis ranges and labels, and fills the summary captions
// of the revenue, EPS and dividend charts. ScaleModeAxes zeroes the stored bounds and runs the
// page's operations. An operation sets up AxisOptions and a picker, ScalePane feeds the picker the
// visible rows, and ScaleValueAxis rounds each range to grid steps. Results land in axisTop_,
// axisBottom_ and axisLabels_, indexed by pane and then by axis; axes 0 and 1 carry labels, axis 2
// only bounds. The row vectors must be built beforehand, since pickers address their columns by
// number.
constexpr int32_t kTextUnit = 36;
constexpr int32_t kTextPayoutTitle = 313;
constexpr int32_t kTextDaysToClose = 8127;
// Must equal the id the distribution builder stores in value[4] for an ex-date still to come,
// because ScaleDividendChart compares the status with it. The same id also supplies the title text
// of an unpaid dividend.
constexpr int32_t kTextSummaryAfterToday = 8180;
constexpr int32_t kTextPaid = 8185;
constexpr size_t kLabelLimit = 30;
// A range's grid has at most a handful of steps; past this many the step was capped (a range beyond what an
// int step spans, bad data) and the axis gets no labels rather than millions of them.
constexpr int64_t kMostIntervals = 50;
// Figures at or above this limit count as having no value; the pickers that test it leave them out
// of the range.
constexpr double kLimit = AnalyseReportUI::kNoValueLimit;
// Axis values are kept within what 64-bit integer steps hold exactly.
constexpr double kAxisBound = 1e15;

// The doubled sign prints a single percent sign, so 25 becomes 25%.
constexpr const char* kPercent = "%d%%";
constexpr const char* kNumber = "%d";
constexpr const char* kAmount = "%d%s";

// Cuts toward zero, so 47.9 gives 47 and -0.5 gives 0. The argument must not be NaN: clamping does
// not remove one, and casting it to an integer is undefined.
int64_t Trunc(float value) {
    return static_cast<int64_t>(std::clamp(static_cast<double>(value), -kAxisBound, kAxisBound));
}

template <class... Args>
std::string Format(const char* format, const Args&... args) {
    std::string text;
    FormatTextArgs(text, format, args...);
    return text;
}

// Integer division that cuts toward zero, as the axis rules are written.
int64_t Div(int64_t a, int64_t b) {
    // A zero divisor gives 0 instead of a trap. -47 by 10 gives -4, which is why negative bounds
    // need one step more.
    return b == 0 ? 0 : a / b;
}

}  // namespace

// Rounds the range outward to multiples of the grid step and spreads the labels from the bottom
// value at y = height to the top value at y = 0. An empty, reversed or non-finite range returns
// the untouched AxisScale. With a step of 10, 12 to 47 becomes 10 to 50: four intervals, so at
// height 200 five labels stand 50 apart.
AxisScale ScaleValueAxis(float min, float max, int32_t height, const std::string& format,
                         const std::string& unit, bool lossTop) {
    AxisScale scale;
    if (!std::isfinite(min) || !std::isfinite(max))
        return scale;
    // Two finite floats can still lie further apart than a float can hold, so the difference needs
    // its own finite test.
    const float d = max - min;
    if (!(d > 0.0f) || !std::isfinite(d))
        return scale;
    const int64_t step = GridStepForRange(d);
    if (step <= 0)
        return scale;
    const int64_t hi = Trunc(max);
    const int64_t lo = Trunc(min);
    // The top goes one step past the cut quotient, which keeps the highest point off the edge:
    // with step 10, a maximum of exactly 50 yields 60, and -15 yields 0.
    int64_t top = step * (Div(hi, step) + 1);
    // A negative minimum takes one step more because the division cuts toward zero: with step 10,
    // -47 gives -4 and then -5, so the bottom is -50. The test is on min and not on lo, since -0.5
    // truncates to 0 and still needs a bottom of -10.
    int64_t bottom = step * (min < 0 ? Div(lo, step) - 1 : Div(lo, step));
    // A range wholly at or below zero drops the spare step above it: -47 to -15 runs from -50 to
    // -10 rather than up to 0, and a maximum of 0 gives a top of 0.
    if (lossTop && max <= 0) {
        top = step * Div(hi, step);
        bottom = step * (Div(lo, step) - 1);
    }
    scale.top = static_cast<float>(top);
    scale.bottom = static_cast<float>(bottom);
    scale.step = static_cast<int32_t>(step);
    // Both bounds are multiples of the step, so this division leaves no remainder. The bounds are
    // stored already, so a scale turned back here keeps its range and only lacks labels.
    const int64_t m = Div(top - bottom, step);
    if (m <= 0 || m > kMostIntervals)
        return scale;
    const float h = static_cast<float>(height) / static_cast<float>(m);
    scale.labels.resize(static_cast<size_t>(m) + 1);
    for (int64_t k = 0; k <= m; ++k) {
        ReportAxisLabel& label = scale.labels[static_cast<size_t>(k)];
        // y grows downward, so label 0, the bottom value, sits at the full height.
        label.y = static_cast<float>(height) - static_cast<float>(k) * h;
        label.text = unit.empty() ? Format(format.c_str(), bottom + k * step)
                                  : Format(format.c_str(), bottom + k * step, unit);
        if (label.text.size() > kLabelLimit)
            label.text.resize(kLabelLimit);
    }
    return scale;
}

// ---------------------------------------------------------------------------------------------------------
// The pass every axis operation shares

bool AnalyseReportUI::ScalePane(const std::vector<ReportRow>& rows, int32_t pane,
                                const VisualComponent* panel, const AxisOptions& options,
                                const AxisPick& pick) {
    // True promises the callers that row 0 exists. False means that nothing was stored and the
    // pane's axes are as they were before the call.
    if (rows.empty() || pane < 0 || pane > 1 || !panel)
        return false;
    const size_t p = static_cast<size_t>(pane);
    const int64_t n = static_cast<int64_t>(rows.size());
    const int64_t s = std::clamp<int64_t>(shownColumns_[p], 0, n);
    const int64_t position = scrollBars_[p] ? scrollBars_[p]->position : 0;
    std::array<AxisRange, 3> ranges;
    // With a positive start the ranges begin inverted, so an axis that is fed nothing keeps max
    // below min, and the negative difference counts as flat further down.
    for (AxisRange& range : ranges) {
        range.max = -options.start;
        range.min = options.start;
    }
    // Rows are read from the far end, shifted by the scroll position: with 40 rows and 20 columns,
    // position 0 reads indexes 39 down to 20 and position 20 reads 19 down to 0. With
    // newestColumns the position is ignored and indexes 0 to 19 are read.
    for (int64_t i = 0; i < s; ++i) {
        // The rows a scroll bar moved past the series' ends are not read.
        const int64_t index = options.newestColumns ? i : n - 1 - i - position;
        if (index < 0 || index >= n)
            continue;
        pick(rows[static_cast<size_t>(index)], ranges);
    }
    for (size_t a = 0; a < 3; ++a) {
        AxisRange& range = ranges[a];
        const float d = range.max - range.min;
        // Stretches the range to take in zero: 12 to 47 becomes 0 to 47, and -47 to -12 becomes
        // -47 to 0. A flat or unfed range is left alone because d is not positive.
        if (a < 2 && options.zeroIn[a] && d > 0.0f) {
            if (range.min > 0.0f)
                range.min = 0.0f;
            else if (range.max < 0.0f)
                range.max = 0.0f;
        }
        AxisScale scale;
        if (a < 2 && options.unitRangeWhenFlat && !(d > 0.0f)) {
            // One column, or equal values: the axis spans 0 to 1.
            scale = ScaleValueAxis(0.0f, 0.5f, panel->height, options.formats[a], options.units[a]);
            // Bounds and both labels are set by hand, so the result does not depend on the grid
            // step chosen for 0 to 0.5. Value 0 stands at the panel's bottom and value 1 at its
            // top.
            scale.top = 1.0f;
            scale.bottom = 0.0f;
            scale.labels.resize(2);
            scale.labels[0].y = static_cast<float>(panel->height);
            scale.labels[0].text = options.units[a].empty()
                                       ? Format(options.formats[a].c_str(), int64_t{0})
                                       : Format(options.formats[a].c_str(), int64_t{0}, options.units[a]);
            scale.labels[1].y = 0.0f;
            scale.labels[1].text = options.units[a].empty()
                                       ? Format(options.formats[a].c_str(), int64_t{1})
                                       : Format(options.formats[a].c_str(), int64_t{1}, options.units[a]);
        } else {
            // A flat or unfed range comes back as the default AxisScale, which is stored all the
            // same and so replaces what the axis showed before. Axis 2 passes an empty format
            // because its labels are dropped below.
            scale = ScaleValueAxis(range.min, range.max, panel->height,
                                   a < 2 ? options.formats[a] : std::string(),
                                   a < 2 ? options.units[a] : std::string(), options.lossTop);
        }
        axisTop_[p][a] = scale.top;
        axisBottom_[p][a] = scale.bottom;
        if (a < 2)
            axisLabels_[p][a] = std::move(scale.labels);
    }
    return true;
}

// Runs the operations of the current page, one per pane, with pane 0 alone on page 1. The bounds
// are zeroed first because an operation can return before storing anything, as ScaleContractChart
// does without contracts, and would otherwise leave another page's bounds in place.
void AnalyseReportUI::ScaleModeAxes() {
    for (auto& tops : axisTop_)
        tops.fill(0.0f);
    for (auto& bottoms : axisBottom_)
        bottoms.fill(0.0f);
    switch (currentPage_) {
        case 0:
            ScaleRevenueChart();
            ScaleEpsChart();
            break;
        case 1:
            ScaleDividendChart();
            break;
        case 2:
            ScaleLossChart();
            ScaleProfitChart();
            break;
        case 3:
            ScaleExpenditureChart();
            ScaleContractChart();
            break;
        case 4:
            ScaleInventoryChart();
            ScaleOperatingChart();
            break;
        case 5:
            ScaleFinanceChart();
            ScaleCashChart();
            break;
        case 6:
            ScaleDebtChart();
            ScaleNetValueChart();
            break;
        case 7:
            ScalePerChart();
            ScalePbrChart();
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The axis operations

void AnalyseReportUI::ScaleRevenueChart() {
    // Growth percentages go on axis 0, monthly revenue on axis 1 with zero in view, and the
    // year-earlier revenue on the unlabelled axis 2. The newest month then fills two captions, the
    // growth one coloured by its sign.
    AxisOptions options;
    options.formats = {kPercent, kAmount};
    options.units = {std::string(), texts::Of(kTextUnit)};
    options.zeroIn = {false, true};
    const bool scaled = ScalePane(revenueRows_, 0, charts_[kChartPanel0], options,
                                  [](const ReportRow& row, std::array<AxisRange, 3>& axes) {
                                      axes[0].Feed(row.value[3]);
                                      axes[1].Feed(row.value[0]);
                                      axes[2].Feed(row.value[5]);
                                  });
    // A true result guarantees row 0, and ControlsComplete has to pass before the label pointers
    // are used.
    if (!scaled || !ControlsComplete())
        return;
    const ReportRow& newest = revenueRows_[0];
    data0Labels_[3]->caption = Format("%.02f%s", FiniteOrZero(newest.value[0]), texts::Of(kTextUnit));
    const double growth = FiniteOrZero(newest.value[3]);
    data0Labels_[4]->caption = Format("%.02f%%", growth);
    data0Labels_[4]->font.textColor = palette::SignColour(growth).Vc();
}

// The quarter's EPS in value[0] and the estimate in value[3] share axis 0, so their heights can be
// compared. Axis 1 is not fed and comes out as the default scale.
void AnalyseReportUI::ScaleEpsChart() {
    AxisOptions options;
    options.formats = {kNumber, kNumber};
    const bool scaled = ScalePane(epsRows_, 1, charts_[kChartPanel1], options,
                                  [](const ReportRow& row, std::array<AxisRange, 3>& axes) {
                                      axes[0].Feed(row.value[0]);
                                      axes[0].Feed(row.value[3]);
                                  });
    if (!scaled || !ControlsComplete())
        return;
    const ReportRow& newest = epsRows_[0];
    data1Labels_[0]->caption = Format("%.02f", FiniteOrZero(newest.value[1]));
    // BuildEpsTable stores exactly 0 in value[6] when the estimate could not be worked out, so an
    // equality test is enough to choose the dash.
    if (newest.value[6] == 0.0)
        data1Labels_[1]->caption = "-";
    else
        GetText(data1Labels_[1]->caption, 9, newest.value[6]);
}

// Scales the annual chart, then fills the summary: the mean cash dividend, the expected dividend
// with its yield, and how often price gaps closed. The captions do not depend on ScalePane's
// result, because they have dashes of their own for empty rows.
void AnalyseReportUI::ScaleDividendChart() {
    AxisOptions options;
    options.formats = {kNumber, kNumber};
    // The dividend chart stands in the page's own panel, but its labels are placed for the revenue chart's
    // height, as the page has always drawn them.
    ScalePane(annualChartRows_, 0, charts_[kChartPanel0], options,
              [](const ReportRow& row, std::array<AxisRange, 3>& axes) {
                  for (size_t k = 0; k < 3; ++k)
                      axes[0].Feed(row.value[k]);
                  // value[5] stays 0 for a year without a fourth-quarter price; feeding that 0
                  // would drag the axis down and flatten the real prices.
                  if (row.value[5] > 0)
                      axes[1].Feed(row.value[5]);
              });
    if (!ControlsComplete())
        return;
    for (size_t i = 0; i < 3; ++i)
        data0Labels_[i]->caption = "-";
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    if (!annualRows_.empty() && center) {
        // The first bar is taken only when HeldFor reports entries for this stock. Otherwise
        // decltype(...)() yields a null pointer of the same type, and the close becomes 0.
        const RefPtr<datacenter::CandleChartData> bar = charts::HeldFor(center->candleChartList1, stockNo)
                                                            ? center->candleChartList1.At(0)
                                                            : decltype(center->candleChartList1.At(0))();
        const float close = bar ? bar->close : 0.0f;
        double sum = 0.0;
        int32_t counted = 0;
        // Averages the cash of up to ten of the newest annual rows, counting only years that paid:
        // 2, 0 and 4 give 3.00, not 2.00.
        for (size_t i = 0; i < std::min<size_t>(annualRows_.size(), 10); ++i) {
            if (annualRows_[i].value[0] > 0) {
                sum += annualRows_[i].value[0];
                ++counted;
            }
        }
        if (counted > 0)
            data0Labels_[0]->caption = Format("%.02f", sum / counted);
        // A close of 0 gives no yield rather than an infinite one.
        auto yield = [close](float amount) {
            return amount > 0 && close > 0 ? Format("%.02f", amount / close * 100.0f) : std::string("-");
        };
        // For an ETF only the yield of the newest year's cash is shown, dated by the bar whose
        // close it uses; the expected amount stays a dash.
        if (IsEtf()) {
            title0Labels_[2]->caption = "(" + (bar ? bar->date : std::string()) + ")";
            data0Labels_[2]->caption =
                annualChartRows_.empty() ? "-" : yield(static_cast<float>(annualChartRows_[0].value[0]));
            data0Labels_[2]->font.textColor = data0Labels_[0]->font.textColor;
        } else if (const RefPtr<datacenter::SeasonDividendData> d0 =
                       charts::HeldFor(center->seasonDividendList, stockNo)
                           ? center->seasonDividendList.At(0)
                           : decltype(center->seasonDividendList.At(0))()) {
            std::string quarter = "Q";
            std::string exDate;
            // Walks from the fourth quarter to the first and stops at the latest one with an
            // ex-date or a cash amount. Decrementing inside the condition lets the unsigned q end
            // after 0 without wrapping into the body. No match leaves a bare Q and an empty date.
            for (size_t q = 4; q-- > 0;) {
                if (!d0->text3[q].empty() || d0->figure2[q] > 0) {
                    quarter += std::to_string(q + 1);
                    exDate = d0->text3[q];
                    break;
                }
            }
            // Until the ex-date has come, the expected dividend is the cash of the newest annual
            // row; once paid, it is replaced by EPS times a mean payout ratio.
            float estimate = static_cast<float>(annualRows_[0].value[0]);
            bool paid = false;
            // A shorter text cannot be cut into year, month and day, and substr would throw on one
            // of fewer than six characters. It therefore counts as not yet paid.
            if (exDate.size() >= 8) {
                // Calendar arithmetic on the UTC+8 fields: the same answer in any machine zone.
                std::tm ex{};
                ex.tm_year = reportdata::KeyNumber(exDate, 4) - 1900;
                ex.tm_mon = reportdata::KeyNumber(exDate.substr(4), 2) - 1;
                ex.tm_mday = reportdata::KeyNumber(exDate.substr(6), 2);
                std::tm now{};
                GetMarketTime(now);
                // ex carries no clock time and stands for midnight, so the distribution counts as
                // paid from the start of its ex-date.
                paid = DiffTimeSeconds(ex, now) <= 0.0;
            }
            if (!paid) {
                title0Labels_[2]->caption =
                    "(" + d0->text1 + quarter + texts::Of(kTextSummaryAfterToday) + ")";
            } else {
                title0Labels_[2]->caption = "(" + d0->text1 + quarter + texts::Of(kTextPaid) + ")";
                float eps = 0.0f;
                if (const RefPtr<datacenter::PerformanceSumData> s0 =
                        charts::HeldFor(center->performanceSumList, stockNo)
                            ? center->performanceSumList.At(0)
                            : decltype(center->performanceSumList.At(0))()) {
                    if (s0->Figure(12) != 0.0)
                        eps = static_cast<float>(FiniteOrZero(s0->Figure(14) / s0->Figure(12)));
                }
                // Takes the mean payout ratio of up to three annual rows, leaving out years that
                // distributed nothing. A ratio is capped at 1, and a year without positive
                // earnings counts as 1. Totals 3, 4 and 2 on earnings 5, 4 and -1 give 0.6, 1 and
                // 1, a mean of about 0.87, so an EPS of 6 leads to about 5.20.
                float ratio = 0.0f;
                int32_t rows = 0;
                for (size_t i = 0; i < std::min<size_t>(annualRows_.size(), 3); ++i) {
                    const ReportRow& row = annualRows_[i];
                    if (row.value[2] <= 0)
                        continue;
                    ratio += row.value[6] <= 0
                                 ? 1.0f
                                 : std::min(static_cast<float>(row.value[2] / row.value[6]), 1.0f);
                    ++rows;
                }
                estimate = eps * (rows > 0 ? ratio / static_cast<float>(rows) : 0.0f);
            }
            data0Labels_[1]->font.textColor = data0Labels_[0]->font.textColor;
            data0Labels_[2]->font.textColor = data0Labels_[0]->font.textColor;
            if (estimate > 0) {
                data0Labels_[1]->caption = Format("%.02f", estimate);
                data0Labels_[2]->caption = yield(estimate);
            }
        }
        // Copies the caption of title 2, so it has to come after the branches that set it.
        title0Labels_[1]->caption = texts::Of(kTextPayoutTitle) + title0Labels_[2]->caption;
    }

    // How often and how fast the price closed its gap after the last ten distributions.
    int32_t decided = 0;
    int32_t closed = 0;
    double days = 0.0;
    for (size_t i = 0; i < std::min<size_t>(distributionRows_.size(), 10); ++i) {
        // value[4] holds either a day count or a text id. An ex-date still ahead is not decided
        // yet, and the ids lie far above 240, so the range test leaves them out of the days.
        // Statuses 5, 15, 8181 and 8180 give three decided and two closed: about 66.7 percent, in
        // a mean of 10 days.
        const double status = distributionRows_[i].value[4];
        if (status != kTextSummaryAfterToday)
            ++decided;
        if (status > 0 && status < 240) {
            ++closed;
            days += status;
        }
    }
    data1Labels_[1]->caption = "-";
    data2Labels_[0]->caption = "-";
    if (closed > 0 && decided > 0) {
        GetText(data2Labels_[0]->caption, texts::kPercent,
                static_cast<double>(100.0f * static_cast<float>(closed) / static_cast<float>(decided)));
        GetText(data2Labels_[1]->caption, kTextDaysToClose,
                static_cast<double>(static_cast<float>(days) / static_cast<float>(closed)));
    }
}

// The table cells are written first, so they are refreshed even when ScalePane has nothing to
// scale. lossTop keeps a chart of pure losses from gaining an empty step above its highest value.
void AnalyseReportUI::ScaleLossChart() {
    WritePeriodCells(kLossTable, lossTable_.shown, 5);
    AxisOptions options;
    options.formats = {kAmount, kNumber};
    options.units = {texts::Of(kTextUnit), std::string()};
    options.lossTop = true;
    options.start = 1e8f;
    ScalePane(lossTable_.shown, 0, charts_[kRChartLPanel0], options,
              [](const ReportRow& row, std::array<AxisRange, 3>& axes) {
                  axes[0].Feed(row.value[1]);
                  axes[0].Feed(row.value[2]);
              });
}

// Puts five series on one axis. It writes pane 0 using the same panel as ScaleLossChart, so
// whichever of the two ran last owns that pane's axes.
void AnalyseReportUI::ScaleQuarterChart() {
    AxisOptions options;
    options.formats = {kAmount, kNumber};
    options.units = {texts::Of(kTextUnit), std::string()};
    ScalePane(quarterRows_, 0, charts_[kRChartLPanel0], options,
              [](const ReportRow& row, std::array<AxisRange, 3>& axes) {
                  for (size_t k = 0; k < 5; ++k)
                      axes[0].Feed(row.value[k]);
              });
}

// Writes the cells before scaling, as the loss table does; the four cash series share axis 0 of
// pane 1.
void AnalyseReportUI::ScaleCashChart() {
    WritePeriodCells(kCashTable, cashTable_.shown, 4);
    AxisOptions options;
    options.formats = {kAmount, kNumber};
    options.units = {texts::Of(kTextUnit), std::string()};
    options.start = 1e8f;
    ScalePane(cashTable_.shown, 1, charts_[kRChartLPanel1], options,
              [](const ReportRow& row, std::array<AxisRange, 3>& axes) {
                  for (size_t k = 0; k < 4; ++k)
                      axes[0].Feed(row.value[k]);
              });
}

// The figure in value[5] gets axis 0 with zero in view, while the five percentages share axis 1
// and stay comparable with one another.
void AnalyseReportUI::ScaleProfitChart() {
    WritePeriodCells(kProfitTable, profitTable_.shown, 6);
    AxisOptions options;
    options.formats = {kNumber, kPercent};
    options.zeroIn = {true, false};
    ScalePane(profitTable_.shown, 1, charts_[kChartLPanel1], options,
              [](const ReportRow& row, std::array<AxisRange, 3>& axes) {
                  axes[0].Feed(row.value[5]);
                  for (size_t k = 0; k < 5; ++k)
                      axes[1].Feed(row.value[k]);
              });
}

void AnalyseReportUI::ScaleFinanceChart() {
    WritePeriodCells(kFinanceTable, financeTable_.shown, 3);
    AxisOptions options;
    options.formats = {kPercent, kNumber};
    ScalePane(financeTable_.shown, 0, charts_[kChartLPanel0], options,
              [](const ReportRow& row, std::array<AxisRange, 3>& axes) {
                  for (size_t k = 0; k < 2; ++k) {
                      // A set flag keeps the figure out of the range, so the number stored beside
                      // it cannot stretch the axis.
                      if (!row.flag[k])
                          axes[0].Feed(row.value[k]);
                  }
                  if (!row.flag[2])
                      axes[1].Feed(row.value[2]);
              });
}

void AnalyseReportUI::ScaleContractChart() {
    const bool anyContracts = std::any_of(contractRows_.begin(), contractRows_.end(),
                                          [](const ReportRow& row) { return row.value[0] > 0; });
    // Without a positive amount in any row, the pane keeps the zero bounds set by ScaleModeAxes.
    if (!anyContracts)
        return;
    AxisOptions options;
    options.formats = {kAmount, kPercent};
    options.units = {texts::Of(kTextUnit), std::string()};
    options.zeroIn = {true, false};
    // A single column or equal values still get a readable axis, from 0 to 1, instead of the
    // default scale without a range.
    options.unitRangeWhenFlat = true;
    ScalePane(contractRows_, 1, charts_[kChartLPanel1], options,
              [](const ReportRow& row, std::array<AxisRange, 3>& axes) {
                  axes[0].Feed(row.value[0]);
                  for (size_t k = 1; k <= 3; ++k) {
                      if (row.value[k] < kLimit)
                          axes[1].Feed(row.value[k]);
                  }
              });
}

void AnalyseReportUI::ScaleDebtChart() {
    AxisOptions options;
    options.formats = {kPercent, kNumber};
    ScalePane(debtRows_, 0, charts_[kRChartLPanel0], options,
              [](const ReportRow& row, std::array<AxisRange, 3>& axes) {
                  for (size_t k = 0; k < 3; ++k)
                      axes[0].Feed(row.value[k]);
              });
}

void AnalyseReportUI::ScaleOperatingChart() {
    AxisOptions options;
    options.formats = {kNumber, kPercent};
    ScalePane(operatingRows_, 1, charts_[kChartLPanel1], options,
              [](const ReportRow& row, std::array<AxisRange, 3>& axes) {
                  axes[0].Feed(row.value[3]);
                  axes[1].Feed(row.value[1]);
                  axes[1].Feed(row.value[2]);
                  // These two figures are scaled apart from both labelled axes; axis 2 stores
                  // bounds for them but no labels.
                  axes[2].Feed(row.value[0]);
                  axes[2].Feed(row.value[4]);
              });
}

void AnalyseReportUI::ScaleExpenditureChart() {
    AxisOptions options;
    options.formats = {kNumber, kPercent};
    ScalePane(expenditureRows_, 0, charts_[kChartLPanel0], options,
              [](const ReportRow& row, std::array<AxisRange, 3>& axes) {
                  // A zero amount is left out, since it would pull the bottom down: 12 to 47 would
                  // turn into 0 to 47.
                  if (row.value[0] > 0)
                      axes[0].Feed(row.value[0]);
                  for (size_t k = 1; k <= 2; ++k) {
                      if (row.value[k] < kLimit)
                          axes[1].Feed(row.value[k]);
                  }
              });
}

void AnalyseReportUI::ScaleNetValueChart() {
    AxisOptions options;
    options.formats = {kNumber, kNumber};
    ScalePane(netValueRows_, 1, charts_[kRChartLPanel1], options,
              [](const ReportRow& row, std::array<AxisRange, 3>& axes) {
                  for (size_t k = 0; k < 2; ++k) {
                      if (row.value[k] < kLimit)
                          axes[0].Feed(row.value[k]);
                  }
              });
}

void AnalyseReportUI::ScalePerChart() {
    AxisOptions options;
    options.formats = {kNumber, kNumber};
    ScalePane(perRows_, 0, charts_[kChartLPanel0], options,
              [](const ReportRow& row, std::array<AxisRange, 3>& axes) {
                  // Only value[0] can be flagged out here; values 1 to 4 share axis 1 and are fed
                  // without a test.
                  if (!row.flag[0])
                      axes[0].Feed(row.value[0]);
                  for (size_t k = 1; k <= 4; ++k)
                      axes[1].Feed(row.value[k]);
              });
}

void AnalyseReportUI::ScalePbrChart() {
    AxisOptions options;
    options.formats = {kNumber, kNumber};
    ScalePane(pbrRows_, 1, charts_[kChartLPanel1], options,
              [](const ReportRow& row, std::array<AxisRange, 3>& axes) {
                  axes[0].Feed(row.value[0]);
                  for (size_t k = 1; k <= 4; ++k)
                      axes[1].Feed(row.value[k]);
              });
}

// Empties the label list that ScaleQuarterChart fills and leaves the bounds as they are. Without
// quarter rows it does nothing, so labels set by another operation stay.
void AnalyseReportUI::ClearAxisLabels() {
    if (!quarterRows_.empty())
        axisLabels_[0][0].clear();
}

void AnalyseReportUI::ScaleInventoryChart() {
    AxisOptions options;
    options.formats = {kAmount, kNumber};
    options.units = {texts::Of(kTextUnit), std::string()};
    // The columns are the newest rows counted from index 0, so the scroll bar's position has no
    // effect on these axes.
    options.newestColumns = true;
    ScalePane(inventoryRows_, 0, charts_[kChartLPanel0], options,
              [](const ReportRow& row, std::array<AxisRange, 3>& axes) {
                  axes[0].Feed(row.value[0]);
                  axes[0].Feed(row.value[3]);
                  axes[1].Feed(row.value[2]);
                  axes[1].Feed(row.value[5]);
              });
}
