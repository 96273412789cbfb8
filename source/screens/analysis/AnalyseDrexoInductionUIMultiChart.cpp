// The Drexo induction panel's multi-period chart: the minute and K-line series of its three panels, each
// panel's window and value ranges, and the painters of its candles and five sub-indicators.
#include "screens/analysis/AnalyseDrexoInductionUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "controls/VisualComponent.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "globalfunc/ChartAxis.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/IndicatorKit.h"
#include "ui/ChartDraw.h"
#include "ui/charts/BarChartStack.h"
#include "ui/charts/ChartKit.h"

namespace {

// The widest window BuildMultiRanges opens; a series with fewer bars is shown whole.
constexpr int32_t kMultiNewestBars = 30;
constexpr int32_t kMultiFewestBars = 10;
// The range searches start with the high at minus this and the low at plus this, so the first
// finite value inside that span replaces both.
constexpr float kMultiStart = 100000000.0f;
constexpr int32_t kMultiLabelText = 9;
constexpr float kMultiGridGrey[4] = {0.3f, 0.3f, 0.3f, 1.0f};
// The place of a period in this list is also its slot in multiBars_: 1 minute fills slot 0, 15
// minutes slot 2, 60 minutes slot 4. Reordering the list would move the series under other panel
// kinds.
constexpr std::array<int32_t, 5> kMultiMinutePeriods{1, 5, 15, 30, 60};

// Colour entries of the sub-indicator lines.
constexpr size_t kMultiColourK = 17;
constexpr size_t kMultiColourD = 18;
constexpr size_t kMultiColourDif = 19;
constexpr size_t kMultiColourSignal = 20;
constexpr size_t kMultiColourRsi5 = 22;
constexpr size_t kMultiColourRsi10 = 23;
constexpr size_t kMultiColourPlusDi = 24;
constexpr size_t kMultiColourMinusDi = 25;
constexpr size_t kMultiColourAdx = 26;

// A part of a minute key "yyyymmddhhmm"; a part past the key's end is empty.
std::string MultiKeyPart(const std::string& key, size_t from, size_t length) {
    // substr throws when its start lies past the end but shortens an overlong length by itself, so
    // only the start needs the test.
    return from < key.size() ? key.substr(from, length) : std::string();
}

// A float pixel offset truncated, never casting a value that is not a number.
int32_t MultiWhole(double value) {
    return charts::Whole(value);
}

// The first index of the window and how many bars it really holds: the caller keeps position + count within
// the series, and a stale window (a series rebuilt shorter) is cut back to it here.
bool MultiWindow(const std::vector<IndicatorBar>& series, const VCScrollBar* bar, int32_t count,
                 size_t& first, int32_t& shown) {
    // Without a scroll bar the window starts at the oldest bar, and a negative position counts as
    // 0.
    const int64_t position = bar ? std::max(0, bar->position) : 0;
    if (series.empty() || count <= 0 || position >= static_cast<int64_t>(series.size()))
        return false;
    first = static_cast<size_t>(position);
    // With 12 bars, position 5 and a count of 30, 7 bars are shown. The tests above leave at least
    // one bar after the position, so a true result means shown is 1 or more.
    shown = static_cast<int32_t>(std::min<int64_t>(count, static_cast<int64_t>(series.size()) - position));
    return true;
}

// A K-line list read into a plain series, oldest first (the reply reader files it newest first); a list filed
// for another stock reads as none.
void ReadMultiKLines(const GuardedList<datacenter::CandleChartData>& list, const std::string& stockNo,
                     std::vector<IndicatorBar>& series) {
    // Cleared before the stock test, so a list filed for another stock leaves the series empty
    // instead of keeping its earlier bars. BuildMinuteSeries does the opposite and keeps them.
    series.clear();
    if (charts::FiledForOther(list, stockNo))
        return;
    std::string previousDate;
    // The test lowers i before the body runs, so a list of 3 is read at 2, 1, 0 and an empty one
    // is not entered, without the unsigned index passing below zero inside the loop.
    for (size_t i = list.Size(); i-- > 0;) {
        const RefPtr<datacenter::CandleChartData> record = list.At(i);
        IndicatorBar bar;
        if (!record || record->date.size() < 8 || !FillDayBarTexts(bar, record->date, previousDate))
            continue;
        // Moves on only for a record that was kept, so the texts of the next bar are made against
        // the bar really before it in the series.
        previousDate = record->date;
        bar.open = record->open;
        bar.high = record->high;
        bar.low = record->low;
        bar.close = record->close;
        bar.volume = record->volume;
        bar.dayVolume = record->volume;
        series.push_back(std::move(bar));
    }
    // Runs once all bars are in, because the loop above fills only texts, prices and volumes; the
    // painters also read indicator cells such as osc, k9 and adx14.
    ComputeIndicatorSeries(series);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Series

void AnalyseDrexoInductionUI::BuildSeries12181a() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    // This list feeds slot 6. The range pass that follows covers every panel, not just those
    // showing slot 6, so the other filled panels also jump back to their newest bars.
    ReadMultiKLines(center->candleChartList2, StockNo(), multiBars_[6]);
    BuildMultiRanges();
}

// The same path as BuildSeries12181a, from candleChartList3 into slot 7.
void AnalyseDrexoInductionUI::BuildSeries12179a() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    ReadMultiKLines(center->candleChartList3, StockNo(), multiBars_[7]);
    BuildMultiRanges();
}

// Rebuilds the series of one minute period from its list, then the windows and ranges of the
// panels. Each early return comes before the series is cleared, so a refused call leaves the
// earlier bars and ranges standing.
void AnalyseDrexoInductionUI::BuildMinuteSeries(int32_t period) {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    const auto known = std::find(kMultiMinutePeriods.begin(), kMultiMinutePeriods.end(), period);
    if (known == kMultiMinutePeriods.end())
        return;  // another period fills no panel
    const GuardedList<datacenter::MinK>* list = center->MinuteKLineList(period);
    if (!list)
        return;
    {
        // A reply for another stock (the page moved on meanwhile) changes nothing.
        GuardedListLock lock(*list);
        if (list->name != StockNo())
            return;
    }
    // The distance from the start of the period list is the slot: period 30 is found at index 3
    // and fills multiBars_[3].
    std::vector<IndicatorBar>& series = multiBars_[static_cast<size_t>(known - kMultiMinutePeriods.begin())];
    series.clear();
    std::string previousMonthDay;
    const size_t size = list->Size();
    // Read front to back, in the order the list holds, where ReadMultiKLines turns its list round.
    for (size_t i = 0; i < size; ++i) {
        const RefPtr<datacenter::MinK> record = list->At(i);
        if (!record)
            continue;
        const std::string& key = record->time;
        // The key "202401150905" splits into 2024, 01, 15, 09 and 05, giving the short text
        // "09:05" and the long one "2024/01/15 09:05". A key cut short still makes a bar, with the
        // late parts empty.
        const std::string year = MultiKeyPart(key, 0, 4), month = MultiKeyPart(key, 4, 2),
                          day = MultiKeyPart(key, 6, 2), hour = MultiKeyPart(key, 8, 2),
                          minute = MultiKeyPart(key, 10, 2);
        IndicatorBar bar;
        bar.shortDate = hour + ":" + minute;
        bar.longDate = year + "/" + month + "/" + day + " " + hour + ":" + minute;
        bar.open = record->open;
        bar.high = record->high;
        bar.low = record->low;
        bar.close = record->close;
        bar.volume = record->volume;
        bar.dayVolume = record->volume;
        // Longer bars mark each new day, 1- and 5-minute bars each full hour.
        if (period > 5) {
            // The remembered day starts empty, so the first bar with a date gets a label, and then
            // each bar whose month and day differ from the last labelled one.
            if (month + day != previousMonthDay) {
                bar.axisLabel = month + "/" + day + " " + hour + ":" + minute;
                previousMonthDay = month + day;
            }
        } else if (minute == "00") {
            bar.axisLabel = month + "/" + day + " " + hour + ":" + minute;
        }
        series.push_back(std::move(bar));
    }
    ComputeIndicatorSeries(series);
    BuildMultiRanges();
}

// Empties the bars together with what was derived from them. The ranges go to {0, 0} and the
// counts to 0, either of which makes BeginMultiPaint draw nothing; scroll bars and bar widths keep
// their values until the next BuildMultiRanges.
void AnalyseDrexoInductionUI::ClearMultiSeries() {
    for (std::vector<IndicatorBar>& series : multiBars_)
        series.clear();
    multiPriceRanges_.fill({});
    multiSubRanges_.fill({});
    multiVisibleCounts_.fill(0);
}

// ---------------------------------------------------------------------------------------------------------
// Windows and ranges

void AnalyseDrexoInductionUI::BuildMultiRanges() {
    // Puts every panel that has bars on its newest window and measures it there. A panel with an
    // unknown kind, an empty series or a missing control is passed over and keeps its former count
    // and ranges.
    for (size_t k = 0; k < kMultiPanelCount; ++k) {
        const int32_t kind = multiKinds_[k];
        if (kind < 0 || kind >= kMultiKindCount)
            continue;
        const std::vector<IndicatorBar>& series = multiBars_[static_cast<size_t>(kind)];
        if (series.empty() || !multiScrollBars_[k] || !mainPanels_[k])
            continue;
        // Scroll positions and counts are 32-bit, so the length is capped before the cast.
        const int32_t n = static_cast<int32_t>(std::min<size_t>(series.size(), 2147483647));
        const int32_t visible = std::min(n, kMultiNewestBars);
        multiVisibleCounts_[k] = visible;
        // 200 bars give visible 30 and position 170, so the window holds bars 170 to 199. 12 bars
        // give visible 12 and a maximum of 0, which leaves nothing to scroll.
        multiScrollBars_[k]->max = n - visible;
        multiScrollBars_[k]->position = n - visible;
        // The visible bars share the whole panel: 600 pixels make 20 per bar for 30 bars and 50
        // per bar for 12. The series is not empty here, so visible is at least 1 and the division
        // holds.
        multiBarWidths_[k] = static_cast<float>(mainPanels_[k]->width) / static_cast<float>(visible);
        // Must follow the new scroll position, since the range is measured over the window that
        // starts there.
        ComputeMultiRange(series, multiScrollBars_[k], visible, multiSubKinds_[k], multiPriceRanges_[k],
                          multiSubRanges_[k]);
    }
}

void AnalyseDrexoInductionUI::ComputeMultiRange(const std::vector<IndicatorBar>& series,
                                                VCScrollBar* scrollBar, int32_t visibleCount, int32_t subKind,
                                                FloatRange& priceRange, FloatRange& subRange) {
    // Without bars both ranges keep what the caller passed in; they are not reset here.
    if (series.empty())
        return;
    float priceHigh = -kMultiStart, priceLow = kMultiStart, subHigh = -kMultiStart, subLow = kMultiStart;
    bool priceSeen = false, subSeen = false;
    // Values that are not finite are left out, so one bad cell cannot spoil the range, and seen
    // records whether the high and low still hold their start values.
    auto take = [](float value, float& high, float& low, bool& seen) {
        if (!std::isfinite(value))
            return;
        high = std::max(high, value);
        low = std::min(low, value);
        seen = true;
    };
    size_t first = 0;
    int32_t shown = 0;
    if (MultiWindow(series, scrollBar, visibleCount, first, shown)) {
        for (int32_t j = 0; j < shown; ++j) {
            const IndicatorBar& bar = series[first + static_cast<size_t>(j)];
            take(bar.high, priceHigh, priceLow, priceSeen);
            take(bar.low, priceHigh, priceLow, priceSeen);
            switch (subKind) {
                case 0:
                    // The sum of macd and osc is the second line PaintMultiMacd draws. The range
                    // is measured on the two lines; the osc bars themselves are not taken.
                    take(bar.macd + bar.osc, subHigh, subLow, subSeen);
                    take(bar.macd, subHigh, subLow, subSeen);
                    break;
                case 1:
                    // The floor is fixed at 0 so that the bars stand on the panel's lower edge. A
                    // window with no volume at all ends as {0, 0} and is not drawn.
                    subHigh = std::max(subHigh, static_cast<float>(bar.volume));
                    subLow = 0.0f;
                    subSeen = true;
                    break;
                case 2:
                    take(bar.k9, subHigh, subLow, subSeen);
                    take(bar.d9, subHigh, subLow, subSeen);
                    break;
                case 3:
                    take(bar.rsi5, subHigh, subLow, subSeen);
                    take(bar.rsi10, subHigh, subLow, subSeen);
                    break;
                case 4:
                    // Cells at 0 stand for no reading and would pull the low down: of 25, 18 and 0
                    // only the first two count, and the low is 18.
                    for (const float value : {bar.plusDi14, bar.minusDi14, bar.adx14})
                        if (value > 0.0f)
                            take(value, subHigh, subLow, subSeen);
                    break;
                default:
                    break;
            }
        }
    }
    // A range that saw no value is left empty ({0, 0}), which the painters draw as nothing: its start values
    // would show as labels and stand inverted.
    if (priceSeen) {
        // The price axis ends where NiceSpanAround puts it, not at the raw high and low.
        const charts::AxisSpan span = charts::NiceSpanAround(priceHigh, priceLow);
        priceRange = {span.top, span.bottom};
    } else {
        priceRange = {};
    }
    // KD has a fixed scale whatever the window holds, so its three grid labels read 80, 50 and 20.
    // A value such as 90 lies above the panel's edge and is cut off by the clip.
    if (subKind == 2) {
        subRange = {80.0f, 20.0f};
    } else if (!subSeen) {
        subRange = {};
    } else if (subKind == 0) {
        // The larger distance from zero is used both ways: a high of 3 and a low of -5 give 5 to
        // -5. This puts zero at half height, which PaintMultiMacd takes for granted.
        const float m = std::max(std::fabs(subHigh), std::fabs(subLow));
        subRange = {m, -m};
    } else {
        subRange = {subHigh, subLow};
    }
}

// ---------------------------------------------------------------------------------------------------------
// Paint handlers of the panels

void AnalyseDrexoInductionUI::PaintMultiMainPanel(VisualComponent* sender, const VCEventArgs&) {
    // One handler serves all the main panels; the sender's place in mainPanels_ picks its series,
    // scroll bar, count, range and bar width. A sender not among them draws nothing.
    for (size_t k = 0; k < kMultiPanelCount; ++k) {
        if (mainPanels_[k] != sender)
            continue;
        const int32_t kind = multiKinds_[k];
        // An unknown kind falls back to slot 1, the 5-minute series, where the sub-panel handler
        // returns instead.
        const std::vector<IndicatorBar>& series =
            multiBars_[kind >= 0 && kind < kMultiKindCount ? static_cast<size_t>(kind) : 1];
        PaintMultiCandles(sender, series, 0, multiScrollBars_[k], multiVisibleCounts_[k],
                          static_cast<float>(sender->height), multiPriceRanges_[k].max,
                          multiPriceRanges_[k].min, multiBarWidths_[k]);
        return;
    }
}

void AnalyseDrexoInductionUI::PaintMultiSubPanel(VisualComponent* sender, const VCEventArgs&) {
    for (size_t k = 0; k < kMultiPanelCount; ++k) {
        if (subPanels_[k] != sender)
            continue;
        const int32_t kind = multiKinds_[k];
        if (kind < 0 || kind >= kMultiKindCount)
            return;
        const std::vector<IndicatorBar>& series = multiBars_[static_cast<size_t>(kind)];
        using Painter =
            void (AnalyseDrexoInductionUI::*)(VisualComponent*, const std::vector<IndicatorBar>&, int32_t,
                                              VCScrollBar*, int32_t, float, float, float, float);
        // The order is the numbering of the sub kinds and must match the switch in
        // ComputeMultiRange: 0 MACD, 1 volume, 2 KD, 3 RSI, 4 DMI. If the two drift apart, a
        // painter gets a range measured for another indicator.
        static constexpr Painter kPainters[] = {
            &AnalyseDrexoInductionUI::PaintMultiMacd, &AnalyseDrexoInductionUI::PaintMultiVolume,
            &AnalyseDrexoInductionUI::PaintMultiKd, &AnalyseDrexoInductionUI::PaintMultiRsi,
            &AnalyseDrexoInductionUI::PaintMultiDmi};
        const int32_t sub = multiSubKinds_[k];
        if (sub < 0 || sub >= static_cast<int32_t>(std::size(kPainters)))
            return;
        (this->*kPainters[sub])(sender, series, 0, multiScrollBars_[k], multiVisibleCounts_[k],
                                static_cast<float>(sender->height), multiSubRanges_[k].max,
                                multiSubRanges_[k].min, multiBarWidths_[k]);
        return;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Painters

namespace {

// What every multi-chart painter shares: its frame (the grid and its three labels) and the value rows.
struct MultiFrame {
    VisualComponent* panel = nullptr;
    float left = 0.0f, top = 0.0f, width = 0.0f;
    float height = 0.0f;
    float max = 0.0f, min = 0.0f;
    float barWidth = 0.0f;
    // The window as MultiWindow cut it; painters walk slots 0 to shown - 1 and read the bar at
    // first + slot.
    size_t first = 0;
    int32_t shown = 0;

    // The centre of a slot: with left 100 and bars 20 wide, slot 0 is at 110 and slot 1 at 130.
    float X(int32_t slot) const { return left + (static_cast<float>(slot) + 0.5f) * barWidth; }
    // The maximum lies at the top edge and the minimum at the bottom. With 110 to 90 over 200
    // pixels, a value of 105 lies 50 below the top. It divides by max - min, so it may be used
    // only after BeginMultiPaint has refused equal ends.
    float Y(float value) const { return top + (max - value) * height / (max - min); }
};

// The frame of one painter; false (nothing drawn) without bars, without a range or without height. The
// grid's three lines are drawn with their labels.
bool BeginMultiPaint(MultiFrame& f, VisualComponent* panel, const std::vector<IndicatorBar>& series,
                     int32_t top, VCScrollBar* scrollBar, int32_t count, float height, float max, float min,
                     float barWidth, VCLabel* label) {
    // Written as negated comparisons so that a height or bar width that is not a number is refused
    // too. MultiWindow stands last and fills first and shown only when all else holds.
    if (!panel || !(max != min) || !std::isfinite(max) || !std::isfinite(min) || !(height > 0.0f) ||
        !(barWidth > 0.0f) || !MultiWindow(series, scrollBar, count, f.first, f.shown))
        return false;
    f.panel = panel;
    f.left = static_cast<float>(panel->left);
    f.top = static_cast<float>(panel->top + top);
    f.width = static_cast<float>(panel->width);
    f.height = height;
    f.max = max;
    f.min = min;
    f.barWidth = barWidth;
    // The outer grid labels reach half their height beyond the panel, so no clip may be active
    // while they are drawn.
    panel->canvas.SetClip(nullptr);
    std::string text;
    for (int32_t i = 0; i < 3; ++i) {
        const float y = f.top + static_cast<float>(i) * height * 0.5f;
        GLSetColor(kMultiGridGrey);
        GLDrawLine(f.left, y, f.left + f.width, y, 1.0f);
        if (!label)
            continue;
        // The three rows are the maximum at the top, the midpoint in the middle and the minimum at
        // the bottom.
        const float value = i == 0 ? max : i == 1 ? (max + min) * 0.5f : min;
        label->caption = GetText(text, kMultiLabelText, static_cast<double>(value));
        // One label control is moved from row to row, so its own top is put back after each
        // drawing; its caption keeps the last text.
        const int32_t saved = label->top;
        // Centres the label on its line: a line at 200 and a label 16 high give a top of 192.
        label->top = MultiWhole(f.top + static_cast<float>(i) * height * 0.5f) - label->height / 2;
        label->Draw();
        label->top = saved;
    }
    return true;
}

// The bars and lines stay on their panel (a line of values outside the range would cross the panel below);
// the grid's labels and the date labels were drawn outside it before.
class MultiPanelClip {
public:
    // The rectangle starts at 0, 0, not at the panel's left and top. The panel must not be null
    // and must outlive this object, whose destructor lifts the clip completely rather than
    // restoring an earlier one.
    explicit MultiPanelClip(VisualComponent* panel) : panel_(panel) {
        const int32_t rect[4] = {0, 0, panel->width, panel->height};
        panel_->canvas.SetClip(rect);
    }
    ~MultiPanelClip() { panel_->canvas.SetClip(nullptr); }
    MultiPanelClip(const MultiPanelClip&) = delete;
    MultiPanelClip& operator=(const MultiPanelClip&) = delete;

private:
    VisualComponent* panel_;
};

// Line series gathered over the walk, drawn after the filled items.
struct MultiLines {
    // Both vectors grow together in Add, so an index names a line in either of them. That index is
    // what Add returns and Take expects.
    std::vector<std::vector<ChartPoint>> points;
    std::vector<ColorValue> colours;

    size_t Add(const ColorValue& colour) {
        points.emplace_back();
        colours.push_back(colour);
        return points.size() - 1;
    }
    void Take(size_t line, float x, float y) {
        // A point that is not finite is dropped without breaking the line: the strip joins the
        // points on either side of it.
        if (std::isfinite(y))
            points[line].push_back({x, y});
    }
    void Draw() const {
        // Lines are drawn in the order they were added, so a later one lies over an earlier one.
        for (size_t k = 0; k < points.size(); ++k) {
            if (points[k].empty())
                continue;
            GLSetColor(colours[k]);
            GLDrawLineStrip(points[k], 1.0f);
        }
    }
};

}  // namespace

// Draws the grid with its value labels, then the date labels during the walk over the bars, and
// the candles last under the clip. The candles are gathered first so that they go out in a single
// call.
void AnalyseDrexoInductionUI::PaintMultiCandles(VisualComponent* panel,
                                                const std::vector<IndicatorBar>& series, int32_t top,
                                                VCScrollBar* scrollBar, int32_t count, float height,
                                                float max, float min, float barWidth) {
    MultiFrame f;
    if (!BeginMultiPaint(f, panel, series, top, scrollBar, count, height, max, min, barWidth, mNumLabel_))
        return;
    std::vector<ChartColoredVertex> items;
    // The body takes three quarters of the slot: 15 of 20 pixels, leaving a gap of 5 between
    // neighbours.
    const float half = 0.375f * barWidth;
    // Starts at a full label width so that the first bar with a text can be labelled at once.
    int32_t distance = mDateLabel_ ? mDateLabel_->width : 0;
    int32_t labelEnd = panel->left;  // the right edge of the last date label drawn
    for (int32_t i = 0; i < f.shown; ++i) {
        const IndicatorBar& bar = series[f.first + static_cast<size_t>(i)];
        const float x = f.X(i);
        // Only a rise is red here: a flat candle is drawn green.
        const charts::Rgba8 colour = bar.close > bar.open ? charts::kRise : charts::kFall;
        const float oy = f.Y(bar.open), cy = f.Y(bar.close);
        const float bodyTop = std::min(oy, cy);
        // Equal open and close would give a body without height, so it gets one pixel to stay
        // visible.
        const float bodyHeight = oy == cy ? 1.0f : std::fabs(oy - cy);
        // Both tests are needed: std::min can hide a close that is not a number, while equal
        // infinite ends give a height of 1. A bar that fails gets neither body nor wick.
        if (std::isfinite(bodyTop) && std::isfinite(bodyHeight)) {
            charts::AddRect(items, x - half, bodyTop, x + half, bodyTop + bodyHeight, colour);
            charts::AddRect(items, x - 0.5f, f.Y(bar.high), x + 0.5f, f.Y(bar.low), colour);
        }
        if (!mDateLabel_)
            continue;
        // Counts the pixels since the last label. With labels 60 wide and bars 25 wide, the first
        // bar is labelled, then the count runs 25, 50, 75 and the fourth bar gets the next one.
        distance = MultiWhole(static_cast<double>(distance) + barWidth);
        if (!bar.shortDate.empty() && distance >= mDateLabel_->width) {
            // Kept under the panel, however near its edge the bar stands, and never over the label before it.
            const int32_t labelLeft =
                std::clamp(MultiWhole(x - static_cast<float>(mDateLabel_->width / 2)), panel->left,
                           std::max(panel->left, panel->left + panel->width - mDateLabel_->width));
            // The count is not reset here, so the next bar with a text tries again straight away.
            if (labelLeft < labelEnd)
                continue;
            mDateLabel_->caption = bar.shortDate;
            mDateLabel_->left = labelLeft;
            mDateLabel_->top = panel->top + panel->height + mDateLabel_->height / 2;
            mDateLabel_->Draw();
            labelEnd = labelLeft + mDateLabel_->width;
            distance = 0;
        }
    }
    const MultiPanelClip clip(panel);
    if (!items.empty())
        GLDrawColoredTriangles(items);
}

// Draws osc as bars from the middle line and two lines over them. The geometry relies on the
// symmetric range ComputeMultiRange makes for sub kind 0.
void AnalyseDrexoInductionUI::PaintMultiMacd(VisualComponent* panel, const std::vector<IndicatorBar>& series,
                                             int32_t top, VCScrollBar* scrollBar, int32_t count, float height,
                                             float max, float min, float barWidth) {
    MultiFrame f;
    if (!BeginMultiPaint(f, panel, series, top, scrollBar, count, height, max, min, barWidth, mNumLabel_))
        return;
    std::vector<ChartColoredVertex> items;
    MultiLines lines;
    const size_t signal = lines.Add(colors_[kMultiColourSignal]);
    const size_t dif = lines.Add(colors_[kMultiColourDif]);
    // The zero line as an offset from the panel's top, not as a screen position.
    const float zero = height * 0.5f;
    const float half = 0.375f * barWidth;
    for (int32_t i = 0; i < f.shown; ++i) {
        const IndicatorBar& bar = series[f.first + static_cast<size_t>(i)];
        const float x = f.X(i);
        const float v = bar.osc;
        if (v > 0.0f && max != 0.0f) {
            // With zero at 50, osc 2 and max 5 the bar is 20 pixels high and spans 30 to 50 below
            // the top. Heights are cut to whole pixels, and a bar below one pixel is left out.
            const int32_t h = MultiWhole(zero * v / max);
            if (h > 0) {
                const float y = f.top + static_cast<float>(MultiWhole(zero - static_cast<float>(h)));
                charts::AddRect(items, x - half, y, x + half, y + static_cast<float>(h), charts::kRise);
            }
        } else if (v < 0.0f && min != 0.0f) {
            // Both v and min are negative, so the quotient is a positive height, and the bar hangs
            // down from the zero line.
            const int32_t h = MultiWhole(zero * v / min);
            if (h > 0) {
                const float y = f.top + static_cast<float>(MultiWhole(zero));
                charts::AddRect(items, x - half, y, x + half, y + static_cast<float>(h), charts::kFall);
            }
        }
        if (max != 0.0f) {
            // The same place MultiFrame::Y gives for a symmetric range: with max 5 and zero 50, a
            // macd of 2 lies 30 below the top and one of -5 at 100, the bottom edge.
            lines.Take(signal, x, f.top + (1.0f - bar.macd / max) * zero);
            lines.Take(dif, x, f.top + (1.0f - (bar.macd + bar.osc) / max) * zero);
        }
    }
    const MultiPanelClip clip(panel);
    if (!items.empty())
        GLDrawColoredTriangles(items);
    lines.Draw();
}

void AnalyseDrexoInductionUI::PaintMultiVolume(VisualComponent* panel,
                                               const std::vector<IndicatorBar>& series, int32_t top,
                                               VCScrollBar* scrollBar, int32_t count, float height, float max,
                                               float min, float barWidth) {
    MultiFrame f;
    if (!BeginMultiPaint(f, panel, series, top, scrollBar, count, height, max, min, barWidth, mNumLabel_))
        return;
    std::vector<ChartColoredVertex> items;
    const float half = 0.375f * barWidth;
    for (int32_t i = 0; i < f.shown; ++i) {
        // The index counts in the whole series, so the first bar of a scrolled window is compared
        // with the bar just outside it: bar 170 with bar 169.
        const size_t index = f.first + static_cast<size_t>(i);
        const IndicatorBar& bar = series[index];
        // Against the series' own previous close; the first bar has none and is flat.
        const double change = index > 0 ? static_cast<double>(bar.close) - series[index - 1].close : 0.0;
        const float x = f.X(i);
        // The range's lower end is 0, so drawing from here to the panel's bottom gives a height in
        // proportion to the volume.
        const float y = f.Y(static_cast<float>(bar.volume));
        if (std::isfinite(y))
            charts::AddRect(items, x - half, y, x + half, f.top + height, palette::SignColour(change));
    }
    const MultiPanelClip clip(panel);
    if (!items.empty())
        GLDrawColoredTriangles(items);
}

namespace {

bool MultiBarWithoutKd(const std::vector<IndicatorBar>& series, size_t index) {
    return !IndicatorHasKd(static_cast<int64_t>(series.size()), static_cast<int64_t>(index));
}

// A bar before the DMI exists (the first, or one of a flat start) has all three cells at 0.
bool MultiBarWithoutDmi(const std::vector<IndicatorBar>& series, size_t index) {
    const IndicatorBar& bar = series[index];
    // One cell above 0 is enough for a reading. The negated form also counts a cell that is not a
    // number as none.
    return !(bar.plusDi14 > 0.0f) && !(bar.minusDi14 > 0.0f) && !(bar.adx14 > 0.0f);
}

// Whether any bar of the window has the reading; false as well without a window.
bool MultiWindowHas(const std::vector<IndicatorBar>& series, const VCScrollBar* scrollBar, int32_t count,
                    bool (*without)(const std::vector<IndicatorBar>&, size_t)) {
    size_t first = 0;
    int32_t shown = 0;
    if (!MultiWindow(series, scrollBar, count, first, shown))
        return false;
    for (int32_t i = 0; i < shown; ++i)
        if (!without(series, first + static_cast<size_t>(i)))
            return true;
    return false;
}

}  // namespace

// The common painter of KD, RSI and DMI. Each cell pairs a member of IndicatorBar with a line
// colour, and skipped, which may be null, tells which bars have no reading.
void AnalyseDrexoInductionUI::PaintMultiLines(VisualComponent* panel, const std::vector<IndicatorBar>& series,
                                              int32_t top, VCScrollBar* scrollBar, int32_t count,
                                              float height, float max, float min, float barWidth,
                                              MultiCells cells, MultiBarTest skipped) {
    // A window none of whose bars has the reading yet (a series shorter than the indicator's period, or a
    // lone bar) gets the notice instead of standing blank.
    if (skipped && panel && !series.empty() && !MultiWindowHas(series, scrollBar, count, skipped)) {
        // Decided before BeginMultiPaint, because a DMI window without readings has the range {0,
        // 0}, which that function refuses, and the pane would stay blank. The notice replaces the
        // grid and labels as well.
        DrawPaneNotice(panel, static_cast<float>(panel->top + top), height);
        return;
    }
    MultiFrame f;
    if (!BeginMultiPaint(f, panel, series, top, scrollBar, count, height, max, min, barWidth, mNumLabel_))
        return;
    MultiLines lines;
    // One line per cell in the order of the list, so the counter in the walk below meets the same
    // line for the same cell.
    for (const auto& cell : cells)
        lines.Add(cell.second);
    for (int32_t i = 0; i < f.shown; ++i) {
        const size_t index = f.first + static_cast<size_t>(i);
        // A skipped bar adds no point to any line, so the lines begin at the first bar that has a
        // reading.
        if (skipped && skipped(series, index))
            continue;
        const IndicatorBar& bar = series[index];
        size_t line = 0;
        for (const auto& cell : cells)
            lines.Take(line++, f.X(i), f.Y(bar.*cell.first));
    }
    const MultiPanelClip clip(panel);
    lines.Draw();
}

void AnalyseDrexoInductionUI::PaintMultiKd(VisualComponent* panel, const std::vector<IndicatorBar>& series,
                                           int32_t top, VCScrollBar* scrollBar, int32_t count, float height,
                                           float max, float min, float barWidth) {
    // The zeros before the KD period are no reading: below the fixed range they drew a rise from the edge.
    PaintMultiLines(
        panel, series, top, scrollBar, count, height, max, min, barWidth,
        {{&IndicatorBar::k9, colors_[kMultiColourK]}, {&IndicatorBar::d9, colors_[kMultiColourD]}},
        MultiBarWithoutKd);
}

void AnalyseDrexoInductionUI::PaintMultiRsi(VisualComponent* panel, const std::vector<IndicatorBar>& series,
                                            int32_t top, VCScrollBar* scrollBar, int32_t count, float height,
                                            float max, float min, float barWidth) {
    // No bar test is passed, so every bar with finite values adds its points and the notice is not
    // used here.
    PaintMultiLines(panel, series, top, scrollBar, count, height, max, min, barWidth,
                    {{&IndicatorBar::rsi5, colors_[kMultiColourRsi5]},
                     {&IndicatorBar::rsi10, colors_[kMultiColourRsi10]}});
}

void AnalyseDrexoInductionUI::PaintMultiDmi(VisualComponent* panel, const std::vector<IndicatorBar>& series,
                                            int32_t top, VCScrollBar* scrollBar, int32_t count, float height,
                                            float max, float min, float barWidth) {
    // As in the daily pane, a bar before the DMI exists adds no point: its zeros lie below the range.
    PaintMultiLines(panel, series, top, scrollBar, count, height, max, min, barWidth,
                    {{&IndicatorBar::plusDi14, colors_[kMultiColourPlusDi]},
                     {&IndicatorBar::minusDi14, colors_[kMultiColourMinusDi]},
                     {&IndicatorBar::adx14, colors_[kMultiColourAdx]}},
                    MultiBarWithoutDmi);
}
