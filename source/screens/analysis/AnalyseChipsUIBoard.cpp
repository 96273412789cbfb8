// The chips panel's institutional board (totals, share circles, summary lines, data date), the bar series of
// the last 100 days with its averages, the scales of the panes and the two detail viewers.
#include "screens/analysis/AnalyseChipsUI.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCPicture.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/ChartAxis.h"
#include "globalfunc/Geometry.h"
#include "globalfunc/NumberFormat.h"
#include "screens/analysis/AnalyseRealtimeChartUI.h"
#include "screens/stock/DayBarRecords.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/PageHost.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"
#include "ui/charts/BarChartStack.h"
#include "ui/charts/ChartKit.h"

namespace {

constexpr int32_t kTextPriceUnchanged = 110;
constexpr int32_t kTextPercent = 8162;
constexpr int32_t kTextBarPrices = 8168;
constexpr int32_t kTextHolders = 8170;
constexpr int32_t kTextPeriodState = 8183;
constexpr int32_t kTextBrokerDay = 8184;
// Must equal the number of lines BuildInstitutionalSummary puts into the list. OnChipsItemPaint
// finds the ratio line by its place, index 4, so a line added or moved there needs a change here
// too.
constexpr int32_t kSummaryLines = 5;

const VCColor kRestColour{0.231f, 0.196f, 0.165f, 1.0f};

// The indicator columns of the summary for a day count: W (int), F (float), B (int).
struct SummaryColumns {
    int32_t days;
    int32_t w;
    int32_t f;
    int32_t b;
};
// Each column number must be one that IntColumn (w, b) or FloatColumn (f) knows, otherwise the
// figure silently reads 0. The numbers don't rise with the days: 5 days reads 18, 8 and 25. A
// picked range (0 days) has no entry, so its three indicator lines show zero.
constexpr SummaryColumns kSummaryColumns[] = {
    {1, 6, 7, 5},    {2, 15, 11, 22},  {3, 16, 12, 23},  {4, 17, 13, 24},   {5, 18, 8, 25},
    {10, 19, 9, 26}, {20, 20, 10, 27}, {60, 21, 14, 28}, {100, 30, 29, 31},
};

// Turns a column number of kSummaryColumns into the row's field. An unknown number gives 0 instead
// of an error.
int32_t IntColumn(const datacenter::IndicatorData& row, int32_t column) {
    if (column == 5)
        return row.num5;
    if (column == 6)
        return row.num6;
    // The arrays start at their first column's number: column 18 is num15to21[3].
    if (column >= 15 && column <= 21)
        return row.num15to21[column - 15];
    if (column >= 22 && column <= 28)
        return row.num22to28[column - 22];
    if (column == 30)
        return row.num30;
    if (column == 31)
        return row.num31;
    return 0;
}

float FloatColumn(const datacenter::IndicatorData& row, int32_t column) {
    switch (column) {
        case 7:
            return row.real7;
        case 8:
            return row.real8;
        case 9:
            return row.real9;
        case 10:
            return row.real10;
        case 11:
            return row.real11;
        case 12:
            return row.real12;
        case 13:
            return row.real13;
        case 14:
            return row.real14;
        case 29:
            return row.real29;
        default:
            return 0.0f;
    }
}

// Whether the list has rows and they belong to the given stock. An empty list counts as not held
// even when its name matches, so another stock's rows or a pending reply stop the callers early.
template <class T>
bool HeldFor(const GuardedList<T>& list, const std::string& symbol) {
    GuardedListLock lock(list);
    return list.Size() > 0 && list.name == symbol;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The institutional board

void AnalyseChipsUI::BuildInstitutionalSummary(int32_t days) {
    if (!ControlsComplete())
        return;
    GameCenter* center = GameCenter::Instance();
    const std::string symbol = Symbol();
    // All three lists are needed before anything is touched. Until then the totals, labels and
    // arcs keep what the last complete build gave them.
    if (!center || !HeldFor(center->candleChartList1, symbol) || !HeldFor(center->corporateList1, symbol) ||
        !HeldFor(center->indicatorList, symbol))
        return;
    // Every build starts from zero: a period of 0 days shows zero totals, not the last period's.
    foreignTotal_ = trustTotal_ = dealerTotal_ = 0.0;
    int64_t netLots = 0, sumA = 0, sumB = 0;
    // Newest day first, whatever order the service sent the rows in.
    std::vector<RefPtr<datacenter::CorporateData>> rows;
    // Null entries are dropped here, so the code below can dereference every element of rows.
    for (size_t i = 0; i < center->corporateList1.Size(); ++i) {
        if (RefPtr<datacenter::CorporateData> row = center->corporateList1.At(i))
            rows.push_back(std::move(row));
    }
    // The dates are compared as text, which orders them by day only while they are written year
    // first with equal lengths. The sum over the first `days` rows and the date label both rely on
    // rows[0] being the newest.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a->date > b->date; });
    // Drops the first four characters, the year: "20240315" gives "0315". Without rows, or with a
    // shorter date, the tail is empty.
    const std::string tail =
        !rows.empty() && rows[0]->date.size() > 4 ? rows[0]->date.substr(4) : std::string();
    std::string text;
    // The label's hint is the format and its caption the result, so the format survives and each
    // build can fill it again.
    updateLabel_->caption =
        AnalyseRealtimeChartUI::CutText(FormatTextArgs(text, updateLabel_->hint, tail), kUpdateLabelBytes);
    // A negative day count is raised to 0 before the cast, as it would otherwise become a huge
    // unsigned number and take in every row.
    const size_t count = std::min(rows.size(), static_cast<size_t>(std::max(days, 0)));
    for (size_t i = 0; i < count; ++i) {
        const datacenter::CorporateData& row = *rows[i];
        foreignTotal_ += static_cast<double>(row.figure6) * 1000.0;     // column 8
        trustTotal_ += static_cast<double>(row.figure13) * 1000.0;      // column 15
        dealerTotal_ += static_cast<double>(row.figure21) * 1000.0;     // column 22
        // Widening the first term makes the whole addition run in 64 bits, so the three figures
        // can't overflow on the way.
        netLots += int64_t{row.figure3} + row.figure10 + row.figure18;  // columns 5, 12, 19
        sumA += row.figure29;                                           // column 32
        sumB += row.figure31;                                           // column 37
    }
    // A figure the service sent out of range is no total: it counts as none.
    for (double* total : {&foreignTotal_, &trustTotal_, &dealerTotal_}) {
        if (!std::isfinite(*total))
            *total = 0.0;
    }
    for (auto [label, total] : {std::pair{foreignLabel_, foreignTotal_}, std::pair{creditLabel_, trustTotal_},
                                std::pair{selfLabel_, dealerTotal_}}) {
        // The amount is shown without its sign; the text colour alone tells net buying from net
        // selling.
        FormatLargeNumber(label->caption, 2, false, std::fabs(total));
        label->font.textColor = palette::SignColour(total).Vc();
    }

    // Absolute values, so that opposite signs don't cancel: 300, -100 and 100 sum to 500 and take
    // shares of 0.6, 0.2 and 0.2.
    const double sum = std::fabs(trustTotal_) + std::fabs(foreignTotal_) + std::fabs(dealerTotal_);
    // Trust, foreign, dealer: OnBoardPaint repeats this order for its totals and labels, and arcs_
    // is indexed by it. Change them together.
    const double totals[3] = {trustTotal_, foreignTotal_, dealerTotal_};
    // Each circle's share starts where the previous one ended. With shares 0.6, 0.2 and 0.2 the
    // first runs from 180 to 396, which wraps to 36, the second from 36 to 108 and the third from
    // 108 back to 180.
    float start = 180.0f;
    for (size_t i = 0; i < 3; ++i) {
        // With all totals zero each share is 0, and the rest arc covers the full circle.
        const double share = sum > 0.0 ? std::fabs(totals[i]) / sum : 0.0;
        const float sweep = static_cast<float>(share * 360.0);
        BuildArcVertices(arcs_[i], start, start + sweep);
        float end = start + sweep;
        // One subtraction is enough: start never passes 360 and a sweep is at most 360.
        if (end > 360.0f)
            end -= 360.0f;
        // Slots 3 to 5 hold the remainder of each circle. In the example above the first one runs
        // from 36 to 180, the 144 degrees its share leaves.
        BuildArcVertices(arcs_[i + 3], end, end + 360.0f - sweep);
        start = end;
    }

    int32_t w = 0, b = 0;
    float f = 0.0f;
    // The newest indicator row, whatever order the rows came in.
    RefPtr<datacenter::IndicatorData> indicator;
    for (size_t i = 0; i < center->indicatorList.Size(); ++i) {
        RefPtr<datacenter::IndicatorData> row = center->indicatorList.At(i);
        // keyText is compared as text, and the greatest one wins. Null rows are skipped, and
        // without any row the indicator figures stay 0.
        if (row && (!indicator || row->keyText > indicator->keyText))
            indicator = std::move(row);
    }
    for (const SummaryColumns& columns : kSummaryColumns) {
        if (indicator && columns.days == days) {
            w = IntColumn(*indicator, columns.w);
            f = FloatColumn(*indicator, columns.f);
            b = IntColumn(*indicator, columns.b);
        }
    }
    std::string unit;
    GetText(unit, texts::kLots);
    std::vector<std::string> lines;
    lines.push_back(GetText(text, texts::kCount, b) + unit);
    lines.push_back(GetText(text, kTextPercent, f));
    lines.push_back(GetText(text, texts::kCount, netLots) + unit);
    lines.push_back(GetText(text, kTextHolders, w));
    // A zero divisor shows a dash. Otherwise 30 against 120 gives 25.0, computed in double so that
    // the multiplication by 100 can't overflow.
    if (sumB != 0)
        lines.push_back(
            GetText(text, texts::kOneDecimal, 100.0 * static_cast<double>(sumA) / static_cast<double>(sumB)));
    else
        lines.push_back("-");
    chipsViewer_->SetItems(lines);
}

void AnalyseChipsUI::OnChipsItemPaint(VisualComponent* sender, const VCEventArgs& args) {
    auto* list = dynamic_cast<VCListBox*>(sender);
    if (!list || args.key < 0 || static_cast<size_t>(args.key) >= list->items.size())
        return;
    const std::string& text = list->items[static_cast<size_t>(args.key)];
    VCCanvas& canvas = list->canvas;
    // The list's canvas serves every row, so the font is put back after drawing; otherwise one
    // row's colour would carry over to the next.
    const VCFontStyle saved = canvas.font;
    // The figure lines take the colour of their sign; the ratio line (the last) keeps the list's colour.
    if (args.key < kSummaryLines - 1) {
        // Stays 0 when the text doesn't start with a number, leaving the list's colour. The minus
        // sign is tested on the text itself, so a figure rounded to "-0.00" still takes the
        // falling colour.
        double value = 0.0;
        ParseDoublePrefix(text, value);
        if (!text.empty() && text[0] == '-')
            canvas.font.textColor = palette::kFall.Vc();
        else if (value != 0.0)
            canvas.font.textColor = palette::kRise.Vc();
    }
    canvas.TextOut(text);
    canvas.font = saved;
}

void AnalyseChipsUI::OnBoardPaint(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || !sender)
        return;
    // Scrolled wholly out of the page area, the board draws nothing.
    if (PageHost* host = GetHost()) {
        int32_t page_[4] = {0, 0, 0, 0};
        host->GetPageRect(page_, true);
        if (page_[3] > page_[1] && (sender->top + sender->height <= page_[1] || sender->top >= page_[3]))
            return;
    }
    static constexpr float kUntinted[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const double totals[3] = {trustTotal_, foreignTotal_, dealerTotal_};
    VCLabel* const labels[3][2] = {{creditTitleLabel_, creditLabel_},
                                   {foreignTitleLabel_, foreignLabel_},
                                   {selfTitleLabel_, selfLabel_}};
    // A fan in the picture's bitmap; a picture without one is filled in the colour it stands for.
    auto fan = [](VisualComponent* picture, int32_t x, int32_t y, const std::vector<float>& arc,
                  const VCColor& c) {
        // The arc is a flat list of x, y pairs; the first point becomes the corner all triangles
        // share.
        std::vector<ChartPoint> points;
        for (size_t k = 0; k + 1 < arc.size(); k += 2)
            points.push_back({arc[k], arc[k + 1]});
        // Fewer than three points make no triangle. This also covers the arcs before the first
        // build, which are empty.
        if (points.size() < 3 || !picture)
            return;
        const VCImage* image = kit::PictureOf(picture);
        auto* custom = dynamic_cast<VCCustomPicture*>(picture);
        if (custom && image && image->bitmap) {
            GLDrawTexturedFan(custom, x, y, points, kUntinted);
            return;
        }
        std::vector<ChartColoredVertex> triangles;
        // Arc points are taken as fractions of the picture's size: 0.5 in a picture 80 wide placed
        // at x 10 lands on 50.
        auto at = [&](const ChartPoint& p) {
            return ChartColoredVertex{static_cast<float>(x) + p.x * static_cast<float>(picture->width),
                                      static_cast<float>(y) + p.y * static_cast<float>(picture->height),
                                      charts::ChannelByte(c.r),
                                      charts::ChannelByte(c.g),
                                      charts::ChannelByte(c.b),
                                      charts::ChannelByte(c.a)};
        };
        // Five points give the triangles 0-1-2, 0-2-3 and 0-3-4.
        for (size_t k = 1; k + 1 < points.size(); ++k) {
            triangles.push_back(at(points[0]));
            triangles.push_back(at(points[k]));
            triangles.push_back(at(points[k + 1]));
        }
        GLDrawColoredTriangles(triangles);
    };
    for (size_t i = 0; i < 3; ++i) {
        VisualComponent* place = circlePanels_[i];
        // Panels 0 to 2 are the pictures for a positive total, 4 to 6 those for a negative or zero
        // one, and 3 is the rest picture shared by all circles.
        VisualComponent* picture = circlePanels_[totals[i] > 0 ? i : i + 4];
        fan(picture, picture->left, picture->top, arcs_[i],
            totals[i] > 0 ? palette::kRise.Vc() : palette::kFall.Vc());
        // Panel 3 supplies only the picture and its size. The position comes from the circle's own
        // panel, since the same picture is drawn three times.
        fan(circlePanels_[3], place->left, place->top, arcs_[i + 3], kRestColour);
        // The labels are drawn by hand after both fans so that they lie on top of them. Before the
        // first build there are no arcs, and the labels stay hidden too.
        if (!arcs_[i].empty() || !arcs_[i + 3].empty()) {
            labels[i][0]->Draw();
            labels[i][1]->Draw();
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Bars

float AnalyseChipsUI::MovingAverage(const std::vector<ChipsBar>& series, int32_t index, int32_t n) {
    // Without n bars up to the index there is no average, and 0 stands for that: for n = 5, index
    // 3 gives 0 and index 4 averages bars 0 to 4. UpdateScales relies on this 0 to skip it.
    if (series.empty() || n <= 0 || index < 0 || index >= static_cast<int32_t>(series.size()) ||
        index + 1 < n)
        return 0.0f;
    float sum = 0.0f;
    for (int32_t k = index - n + 1; k <= index; ++k)
        sum += series[static_cast<size_t>(k)].bar.close;
    return sum / static_cast<float>(n);
}

void AnalyseChipsUI::BuildBars() {
    if (!ControlsComplete())
        return;
    // Cleared before the check for held candles, so a stock whose candles haven't arrived shows an
    // empty series rather than the last stock's.
    bars_.clear();
    GameCenter* center = GameCenter::Instance();
    if (center && HeldFor(center->candleChartList1, Symbol())) {
        // The list runs newest first; the series runs oldest first over the newest 100 candles.
        const size_t taken = std::min(center->candleChartList1.Size(), static_cast<size_t>(kMaxBars));
        int32_t previousYear = 0, previousMonth = 0;
        // Counts down safely with an unsigned index: for three candles it visits 2, 1, 0.
        for (size_t i = taken; i-- > 0;) {
            const RefPtr<datacenter::CandleChartData> record = center->candleChartList1.At(i);
            ChipsBar day;
            int32_t year = 0, month = 0;
            // Unusable records are left out, so an index into bars_ is not an index into the
            // candle list.
            if (!record || !FillDayBar(day.bar, *record, year, month))
                continue;
            MarkMonthBreak(day.bar, year, month, previousYear, previousMonth);
            bars_.push_back(std::move(day));
        }
    }
    // A second pass, as an average needs its earlier bars in place. Only the kept candles count:
    // of 100 bars the first 59 have no 60-day average.
    for (int32_t j = 0; j < static_cast<int32_t>(bars_.size()); ++j) {
        IndicatorBar& bar = bars_[static_cast<size_t>(j)].bar;
        bar.sma5 = MovingAverage(bars_, j, 5);
        bar.sma10 = MovingAverage(bars_, j, 10);
        bar.sma20 = MovingAverage(bars_, j, 20);
        bar.sma60 = MovingAverage(bars_, j, 60);
    }
    // Indices chosen on the old series may lie past the new one.
    if (stack_.CursorSlot() >= static_cast<int32_t>(bars_.size()))
        stack_.SetCursor(stack_.CursorOn(), -1);
    // At -1 a pending detail falls back to the newest bar.
    if (pendingBar_ >= static_cast<int32_t>(bars_.size()))
        pendingBar_ = -1;
    // Runs for an empty series too, hence before the return below.
    ApplyDateRange();
    if (bars_.empty())
        return;
    // std::clamp needs an upper bound of at least 1, which the return on an empty series
    // guarantees.
    stack_.SetWindow(std::clamp(stack_.VisibleCount(), 1, static_cast<int32_t>(bars_.size())),
                     stack_.BarWidth());
    stack_.FitWidth(rightChartPanel_->width);
    // Uses the bar width as it stands after FitWidth. With a chart 600 wide and 90 bars of 6, the
    // offset is 60 and the last bar ends at the right edge.
    barOffsetX_ =
        static_cast<float>(rightChartPanel_->width) - stack_.BarWidth() * static_cast<float>(bars_.size());
    // Comes last because it asks BarVisible, which reads both the bar width and the offset set
    // above.
    UpdateScales();
}

float AnalyseChipsUI::BarCentre(int32_t index) const {
    // With bars 6 wide and an offset of 60, bar 0 is centred on 63 and bar 89 on 597.
    return (static_cast<float>(index) + 0.5f) * stack_.BarWidth() + barOffsetX_;
}

bool AnalyseChipsUI::BarVisible(int32_t index) const {
    const float c = BarCentre(index);
    // A bar counts as visible when any part of it touches the pane; the half pixel on the right
    // leaves room for float rounding.
    return c + stack_.BarWidth() / 2.0f >= 0.0f &&
           c - stack_.BarWidth() / 2.0f <=
               static_cast<float>(rightChartPanel_ ? rightChartPanel_->width : 0) + 0.5f;
}

void AnalyseChipsUI::UpdateScales() {
    if (bars_.empty())
        return;
    float hi = 0.0f, lo = 999999.0f;
    int32_t maxVolume = 0;
    bool anyNet = false;
    int64_t maxNet = 0;
    highestBar_ = lowestBar_ = -1;
    float highest = 0.0f, lowest = 0.0f;
    for (int32_t i = 0; i < static_cast<int32_t>(bars_.size()); ++i) {
        if (!BarVisible(i))
            continue;
        const ChipsBar& day = bars_[static_cast<size_t>(i)];
        const IndicatorBar& bar = day.bar;
        hi = std::max(hi, bar.high);
        lo = std::min(lo, bar.low);
        for (float average : {bar.sma5, bar.sma10, bar.sma20, bar.sma60}) {
            // A missing average is 0 and would pull the bottom of the price scale down to zero.
            if (average > 0.0f) {
                hi = std::max(hi, average);
                lo = std::min(lo, average);
            }
        }
        // The marked bars follow the candles' own highs and lows, while the scale also covers the
        // averages. The strict comparison keeps the earliest bar when several share the extreme.
        if (highestBar_ < 0 || bar.high > highest) {
            highestBar_ = i;
            highest = bar.high;
        }
        if (lowestBar_ < 0 || bar.low < lowest) {
            lowestBar_ = i;
            lowest = bar.low;
        }
        maxVolume = std::max(maxVolume, bar.volume);
        // Shares to whole lots, truncated towards zero: -2500 becomes -2 and 999 becomes 0, so a
        // broker with only such small nets counts as having none.
        const int64_t lots = day.brokerNet / 1000;
        maxNet = std::max(maxNet, lots < 0 ? -lots : lots);
        anyNet = anyNet || lots != 0;
    }
    const charts::AxisSpan span = charts::NiceSpanAround(hi, lo);
    priceTop_ = span.top;
    priceBottom_ = span.bottom;
    volumeAxisMax_ = charts::VolumeAxisTopWithin(maxVolume);
    // 0 when the broker did not trade in the window: the net pane then shows its zero line only.
    netAxisMax_ = anyNet ? maxNet : 0;
}

// ---------------------------------------------------------------------------------------------------------
// Viewers

void AnalyseChipsUI::ShowBarDetail(int32_t barIndex) {
    if (!ControlsComplete() || bars_.empty())
        return;
    // Any index outside the series, -1 included, means the newest bar, which is the last one.
    if (barIndex < 0 || barIndex >= static_cast<int32_t>(bars_.size()))
        barIndex = static_cast<int32_t>(bars_.size()) - 1;
    const ChipsBar& day = bars_[static_cast<size_t>(barIndex)];
    const IndicatorBar& bar = day.bar;
    // The day's close against its own open, not against the previous close, picks one text for all
    // four prices.
    const int32_t id = bar.close > bar.open   ? texts::kPriceRise
                       : bar.open > bar.close ? texts::kPriceFall
                                              : kTextPriceUnchanged;
    std::string open, high, low, close, text;
    GetText(open, id, bar.open);
    GetText(high, id, bar.high);
    GetText(low, id, bar.low);
    GetText(close, id, bar.close);
    priceViewer_->source = {
        "<b>", GetText(text, kTextBarPrices, bar.shortDate, open, high, low, close, bar.volume), "</b>"};
    priceViewer_->Reformat(false, 0);

    auto monthDay = [](const std::string& date) {
        // "20240315" becomes "03/15"; a shorter date gives empty text.
        return date.size() >= 8 ? date.substr(4, 2) + "/" + date.substr(6, 2) : std::string();
    };
    std::string barText;
    GetText(barText, kTextBrokerDay, bar.shortDate, day.brokerBuy / 1000, day.brokerSell / 1000);
    int64_t sum = 0;
    for (const ChipsBar& each : bars_) {
        // Counts every bar of the period, whether visible or not. Shares are added first and
        // divided once: two days of 600 make 1 lot, where dividing each day would give 0.
        if (each.inRange)
            sum += each.brokerNet;
    }
    // The colour follows the sum in shares, so a net of 400 shares is still coloured as a gain
    // although it prints as 0 lots.
    const char* colour = palette::SignHtml(sum);
    stateViewer_->source = {
        "<b>",
        GetText(text, kTextPeriodState, colour, monthDay(rangeStart_), monthDay(rangeEnd_), sum / 1000) +
            barText,
        "</b>"};
    stateViewer_->Reformat(false, 0);
}
