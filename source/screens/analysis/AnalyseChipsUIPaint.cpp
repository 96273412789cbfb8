// The chips panel's panes: candles with three averages, their drop-out marks, the date axis, the highest and
// lowest marks and the period's shading; the volume bars; the chosen broker's daily nets; and the cross-hair
// that a double click switches and the pointer moves.
#include "screens/analysis/AnalyseChipsUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "controls/VCLabel.h"
#include "foundation/StringPreset.h"
#include "screens/stock/AnalysisChartKit.h"
#include "ui/ChartDraw.h"
#include "ui/charts/ChartKit.h"

namespace {

constexpr int32_t kChipsTextValue = 9;
constexpr float kChipsGrid[4] = {0.298f, 0.298f, 0.298f, 1.0f};
constexpr float kBand[4] = {0.533f, 0.467f, 0.173f, 0.502f};
constexpr float kCrossHair[4] = {0.973f, 0.788f, 0.110f, 1.0f};
constexpr float kHighOutline[4] = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kLowOutline[4] = {0.0f, 1.0f, 0.0f, 1.0f};

using charts::AddRect;
constexpr charts::Rgba8 kChipsFall = charts::kFall;
constexpr charts::Rgba8 kChipsRise = charts::kRise;
using charts::Rgba8;
using charts::Whole;
constexpr Rgba8 kFlat = charts::kUnchanged;

// The bars of the picked period, shaded as one band across the bar slots they take.
struct PeriodBand {
    // The band runs from the left edge of the first bar taken to the right edge of the last. With
    // 6-pixel slots centred on 10, 16 and 22 it spans 7 to 25.
    float left = 0.0f, right = 0.0f;
    bool on = false;

    // Only the first call sets the left edge while each call moves the right one, so bars must be
    // passed in rising x. A bar skipped between two taken ones is still covered, because one
    // rectangle spans them.
    void Take(float x, float barWidth) {
        if (!on)
            left = x - barWidth / 2.0f;
        right = x + barWidth / 2.0f;
        on = true;
    }
    // Called after the candles or columns have been drawn. The colour is about half transparent,
    // so the bars show through it. With no bar taken, nothing is drawn.
    void Fill(float top, float height) const {
        if (!on)
            return;
        GLSetColor(kBand);
        GLFillRect(left, top, right - left, height);
    }
};

// A borrowed label drawn with its right edge (or centre) at x, centred on y; it goes back to its place.
void DrawChipsLabelAt(VCLabel* label, const std::string& caption, int32_t left, int32_t top) {
    // left and top are the label's top-left corner; callers subtract its width or half its size
    // themselves to right-align or centre it. The caption keeps the last text drawn, so each use
    // must set its own.
    label->caption = caption;
    kit::DrawPlaced(label, left, top);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Candles

void AnalyseChipsUI::OnChartPaint(VisualComponent* pane, const VCEventArgs&) {
    // Paints in layers: grid and price labels first, then the date lines and the high and low
    // marks inside the bar loop, then the collected candles, the averages, the period's band and
    // the cross-hair. Moving a draw call changes what covers what.
    if (!ControlsComplete() || !pane)
        return;
    pane->canvas.SetClip(nullptr);  // the axis labels lie left of and under the pane
    const float left = static_cast<float>(pane->left);
    const float top = static_cast<float>(pane->top);
    const float w = static_cast<float>(pane->width);
    const float h = static_cast<float>(pane->height);
    if (bars_.empty()) {
        kit::DrawOver(noDataLabel_, pane);
        return;
    }
    const float range = priceTop_ - priceBottom_;
    // yOf divides by the range, so an equal or reversed pair of limits must stop here. Written as
    // a negated comparison, the test also catches NaN, and isfinite catches infinity.
    if (!(range > 0.0f) || !std::isfinite(range))
        return;
    // Maps priceTop_ to the pane's top edge and priceBottom_ to its bottom edge. With limits 100
    // and 80 and a height of 200, a price of 95 lands 50 pixels down. Nothing is clamped here, and
    // the clip is off, so a price outside the limits is drawn outside the pane.
    auto yOf = [&](float v) { return top + (priceTop_ - v) * h / range; };

    GLSetColor(kChipsGrid);
    // Five lines cut the range into quarters: limits of 100 and 80 give labels 100, 95, 90, 85 and
    // 80.
    for (int32_t k = 0; k <= 4; ++k) {
        const float y = top + static_cast<float>(k) * h / 4.0f;
        GLDrawLine(left, y, left + w, y, 1.0f);
        char text[32];
        std::snprintf(text, sizeof text, "%.02f",
                      static_cast<double>(priceTop_ - static_cast<float>(k) * range / 4.0f));
        DrawChipsLabelAt(numLabel_, text, pane->left - numLabel_->width, Whole(y) - numLabel_->height / 2);
    }

    std::vector<ChartColoredVertex> candles;
    std::vector<ChartPoint> averages[3];
    // periods, cells, averages and palette_ are all read with the same index k, so their order
    // must stay the same.
    const int32_t periods[3] = {5, 10, 20};
    const float IndicatorBar::*cells[3] = {&IndicatorBar::sma5, &IndicatorBar::sma10, &IndicatorBar::sma20};
    const int32_t count = static_cast<int32_t>(bars_.size());
    PeriodBand band;
    float distance = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        // A bar out of view adds neither shapes nor label distance, so date spacing starts from
        // the first visible bar.
        if (!BarVisible(i))
            continue;
        const ChipsBar& day = bars_[static_cast<size_t>(i)];
        const IndicatorBar& bar = day.bar;
        const float x = left + BarCentre(i);
        if (day.inRange)
            band.Take(x, stack_.BarWidth());
        // The candle compares the close with its own open, whereas the volume column compares it
        // with the day before, so the two may differ in colour on the same day.
        const Rgba8 colour = bar.close > bar.open ? kChipsRise : bar.close < bar.open ? kChipsFall : kFlat;
        // y grows downwards, so the larger of open and close gives the body's top.
        float bodyTop = yOf(std::max(bar.open, bar.close));
        float bodyBottom = yOf(std::min(bar.open, bar.close));
        if (bodyBottom - bodyTop < 1.0f)
            bodyBottom = bodyTop + 1.0f;  // a doji keeps a one-pixel body
        // The body takes three quarters of the slot: a width of 8 gives a 6-pixel body with one
        // pixel free on either side.
        AddRect(candles, x - 0.375f * stack_.BarWidth(), bodyTop, x + 0.375f * stack_.BarWidth(), bodyBottom,
                colour);
        AddRect(candles, x - 0.5f, yOf(bar.high), x + 0.5f, yOf(bar.low), colour);
        for (size_t k = 0; k < 3; ++k) {
            // A value of zero or less adds no point, so an average's line begins at the first
            // visible bar that has a positive one.
            const float value = bar.*cells[k];
            if (value > 0.0f)
                averages[k].push_back({x, yOf(value)});
            // The mark sits under the bar whose close leaves the average next.
            if (i == count - periods[k] && trianglePanel_) {
                // The panel lends only its size; the triangle itself joins the candle batch, tip
                // up and base on the pane's bottom edge, in its average's colour.
                const float half = static_cast<float>(trianglePanel_->width) / 2.0f;
                const float tall = static_cast<float>(trianglePanel_->height);
                const auto& c = palette_[k];
                const Rgba8 tint{charts::ChannelByte(c[0]), charts::ChannelByte(c[1]),
                                 charts::ChannelByte(c[2]), charts::ChannelByte(c[3])};
                candles.push_back({x, top + h - tall, tint.r, tint.g, tint.b, tint.a});
                candles.push_back({x - half, top + h, tint.r, tint.g, tint.b, tint.a});
                candles.push_back({x + half, top + h, tint.r, tint.g, tint.b, tint.a});
            }
        }
        distance += stack_.BarWidth();
        // A date is drawn only once the slots passed since the last one are as wide as the label,
        // which keeps dates from overlapping. With 6-pixel slots and a 40-pixel label, the seventh
        // bar (42) is the first that can carry one. Bars without a label text still add to the
        // distance.
        if (!bar.axisLabel.empty() && distance >= static_cast<float>(dateLabel_->width)) {
            GLSetColor(kChipsGrid);
            GLDrawLine(x, top, x, top + h, 1.0f);
            DrawChipsLabelAt(dateLabel_, bar.axisLabel, Whole(x) - dateLabel_->width / 2,
                             pane->top + pane->height);
            distance = 0.0f;
        }
        // The high and low marks centre on their bar but stay inside the pane: a mark on the first or last
        // bar ran past the pane's edge and lost its digits.
        auto mark = [&](float price, int32_t labelTop, const float* outline) {
            std::string text;
            GetText(text, kChipsTextValue, price);
            // A pixel in from each side: the outline's one-pixel line centres on the box's edge.
            const int32_t first = pane->left + 1;
            // The inner max keeps the upper bound from dropping below the lower one when the label
            // is wider than the pane, since std::clamp requires ordered bounds. For a pane at 50
            // of width 200 and a 40-pixel label, the left edge stays between 51 and 209.
            const int32_t labelLeft =
                std::clamp(Whole(x) - markLabel_->width / 2, first,
                           std::max(first, pane->left + pane->width - markLabel_->width - 1));
            DrawChipsLabelAt(markLabel_, text, labelLeft, labelTop);
            GLSetColor(outline);
            GLDrawRectOutline(static_cast<float>(labelLeft), static_cast<float>(labelTop),
                              static_cast<float>(markLabel_->width), static_cast<float>(markLabel_->height),
                              1.0f);
        };
        // The high mark stands on top of its price and the low mark hangs below its own, so
        // neither covers its candle's range. An index of -1, as ResetPanel leaves it, matches no
        // bar.
        if (i == highestBar_)
            mark(bar.high, Whole(yOf(bar.high)) - markLabel_->height, kHighOutline);
        if (i == lowestBar_)
            mark(bar.low, Whole(yOf(bar.low)), kLowOutline);
    }
    GLDrawColoredTriangles(candles);
    for (size_t k = 0; k < 3; ++k) {
        const float colour[4] = {palette_[k][0], palette_[k][1], palette_[k][2], palette_[k][3]};
        GLSetColor(colour);
        GLDrawLineStrip(averages[k], 1.0f);
    }
    band.Fill(top, h);
    PaintCrossHair(left, top, h);
}

// crossHairX_ counts from the pane's left edge, and each pane adds its own left, so the line
// stands at the same bar in each. Only a vertical line is drawn; crossHairY_ merely has to be
// non-negative.
void AnalyseChipsUI::PaintCrossHair(float left, float top, float height) const {
    if (stack_.CursorOn() && crossHairX_ >= 0 && crossHairY_ >= 0) {
        GLSetColor(kCrossHair);
        GLDrawLine(left + static_cast<float>(crossHairX_), top, left + static_cast<float>(crossHairX_),
                   top + height, 1.0f);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Volume and broker nets

void AnalyseChipsUI::PaintColumns(const VisualComponent* pane, const ColumnMaker& column) {
    // The loop shared by the volume and net panes: the caller's column function appends one bar's
    // shapes, and this method supplies visibility, band, date lines and cross-hair. The date
    // spacing repeats the rule in OnChartPaint; change both together or the vertical lines no
    // longer meet the dates under the candles.
    const float left = static_cast<float>(pane->left);
    const float top = static_cast<float>(pane->top);
    const float h = static_cast<float>(pane->height);
    std::vector<ChartColoredVertex> columns;
    PeriodBand band;
    float distance = 0.0f;
    for (int32_t i = 0; i < static_cast<int32_t>(bars_.size()); ++i) {
        if (!BarVisible(i))
            continue;
        const ChipsBar& day = bars_[static_cast<size_t>(i)];
        const float x = left + BarCentre(i);
        if (day.inRange)
            band.Take(x, stack_.BarWidth());
        column(i, x, columns);
        distance += stack_.BarWidth();
        if (!day.bar.axisLabel.empty() && distance >= static_cast<float>(dateLabel_->width)) {
            GLSetColor(kChipsGrid);
            GLDrawLine(x, top, x, top + h, 1.0f);
            distance = 0.0f;
        }
    }
    GLDrawColoredTriangles(columns);
    band.Fill(top, h);
    PaintCrossHair(left, top, h);
}

void AnalyseChipsUI::OnVolumePaint(VisualComponent* pane, const VCEventArgs&) {
    // The axis maximum is a divisor below, so zero or less must leave before any column is
    // measured.
    if (!ControlsComplete() || !pane || bars_.empty() || volumeAxisMax_ <= 0)
        return;
    pane->canvas.SetClip(nullptr);
    const float left = static_cast<float>(pane->left);
    const float top = static_cast<float>(pane->top);
    const float w = static_cast<float>(pane->width);
    const float h = static_cast<float>(pane->height);
    GLSetColor(kChipsGrid);
    for (int32_t k = 0; k <= 2; ++k) {
        const float y = top + static_cast<float>(k) * h / 2.0f;
        GLDrawLine(left, y, left + w, y, 1.0f);
        DrawChipsLabelAt(numLabel_, std::to_string(volumeAxisMax_ - k * (volumeAxisMax_ / 2)),
                         pane->left - numLabel_->width, Whole(y) - numLabel_->height / 2);
    }
    PaintColumns(pane, [&](int32_t i, float x, std::vector<ChartColoredVertex>& columns) {
        const ChipsBar& day = bars_[static_cast<size_t>(i)];
        // The first bar has no day before it and is compared with itself, which gives the
        // unchanged colour. Later bars use their real predecessor even when it is out of view.
        const float previous = i > 0 ? bars_[static_cast<size_t>(i - 1)].bar.close : day.bar.close;
        const Rgba8 colour = day.bar.close > previous   ? kChipsRise
                             : day.bar.close < previous ? kChipsFall
                                                        : kFlat;
        // Clamping keeps the column inside the pane. With an axis of 1000 and a height of 80, a
        // volume of 250 starts 60 pixels down and is 20 tall.
        const float volume = static_cast<float>(std::clamp(day.bar.volume, 0, volumeAxisMax_));
        AddRect(columns, x - 0.375f * stack_.BarWidth(),
                top + (static_cast<float>(volumeAxisMax_) - volume) * h / static_cast<float>(volumeAxisMax_),
                x + 0.375f * stack_.BarWidth(), top + h, colour);
    });
}

void AnalyseChipsUI::OnNetPaint(VisualComponent* pane, const VCEventArgs&) {
    if (!ControlsComplete() || !pane || bars_.empty())
        return;
    pane->canvas.SetClip(nullptr);
    const float left = static_cast<float>(pane->left);
    const float top = static_cast<float>(pane->top);
    const float w = static_cast<float>(pane->width);
    const float h = static_cast<float>(pane->height);
    const float middle = top + h / 2.0f;
    GLSetColor(kChipsGrid);
    // Leaving here also avoids dividing by a zero axis, and it skips PaintColumns, so this state
    // shows neither band nor cross-hair.
    if (netAxisMax_ <= 0) {
        // The broker did not trade in the window: its zero line, and no figures.
        GLDrawLine(left, middle, left + w, middle, 1.0f);
        DrawChipsLabelAt(numLabel_, "0", pane->left - numLabel_->width,
                         Whole(middle) - numLabel_->height / 2);
        return;
    }
    const long long axis = static_cast<long long>(netAxisMax_);
    const long long marks[3] = {axis, 0, -axis};
    for (int32_t k = 0; k <= 2; ++k) {
        const float y = top + static_cast<float>(k) * h / 2.0f;
        GLDrawLine(left, y, left + w, y, 1.0f);
        DrawChipsLabelAt(numLabel_, std::to_string(marks[k]), pane->left - numLabel_->width,
                         Whole(y) - numLabel_->height / 2);
    }
    PaintColumns(pane, [&](int32_t i, float x, std::vector<ChartColoredVertex>& columns) {
        // Integer division drops the remainder towards zero: 1999 becomes 1, and -999 becomes 0
        // and draws no column. netAxisMax_ has to be in the same thousands.
        const int64_t lots = bars_[static_cast<size_t>(i)].brokerNet / 1000;
        if (lots != 0) {
            // Half the pane stands for the full axis: 300 on an axis of 600 in a 100-pixel pane
            // gives 25 pixels, above the middle line for a positive net and below it for a
            // negative one.
            const float height = static_cast<float>(static_cast<double>(lots < 0 ? -lots : lots) *
                                                    (h / 2.0f) / static_cast<double>(netAxisMax_));
            if (lots > 0)
                AddRect(columns, x - 0.375f * stack_.BarWidth(), middle - height,
                        x + 0.375f * stack_.BarWidth(), middle, kChipsRise);
            else
                AddRect(columns, x - 0.375f * stack_.BarWidth(), middle, x + 0.375f * stack_.BarWidth(),
                        middle + height, kChipsFall);
        }
    });
}

// ---------------------------------------------------------------------------------------------------------
// Cross-hair

void AnalyseChipsUI::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    // Switching off does not redraw the detail directly: it leaves -1 with the pending flag, and
    // the next Update shows the newest bar.
    if (stack_.CursorOn()) {
        stack_.SetCursor(false, stack_.CursorSlot());
        crossHairX_ = crossHairY_ = -1;
        pendingBar_ = -1;  // the newest bar
        pendingDetail_ = true;
        return;
    }
    // The cursor must be on before the search, because PlaceCrossHair passes the current on state
    // along with the new slot.
    stack_.SetCursor(true, stack_.CursorSlot());
    pointerX_ = args.x;
    pointerY_ = args.y;
    FindBarAtPointer();
}

void AnalyseChipsUI::OnChartPointerMove(VisualComponent*, const VCEventArgs& args) {
    if (!stack_.CursorOn())
        return;
    pointerX_ = args.x;
    pointerY_ = args.y;
    FindBarAtPointer();
}

// Each visible bar owns the pixels from its left edge up to, but not including, its right edge:
// with a width of 6 and a centre at 13, that is 10 to just under 16. Past the last visible bar
// nothing matches, and the cross-hair stays where it was.
void AnalyseChipsUI::FindBarAtPointer() {
    const float x = static_cast<float>(pointerX_);
    int32_t previous = -1;
    for (int32_t i = 0; i < static_cast<int32_t>(bars_.size()); ++i) {
        if (!BarVisible(i))
            continue;
        const float c = BarCentre(i);
        if (c - stack_.BarWidth() / 2.0f > x) {
            // Left of this bar (left of the first one too): the bar before it, or bar 0.
            PlaceCrossHair(previous >= 0 ? previous : 0);
            return;
        }
        if (c - stack_.BarWidth() / 2.0f <= x && x < c + stack_.BarWidth() / 2.0f) {
            PlaceCrossHair(i);
            return;
        }
        previous = i;
    }
}

void AnalyseChipsUI::PlaceCrossHair(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(bars_.size()))
        return;
    // Only the slot changes here. The detail is left pending for Update, so several pointer moves
    // within a frame cost one detail refresh, for the last bar found.
    stack_.SetCursor(stack_.CursorOn(), index);
    pendingBar_ = index;
    pendingDetail_ = true;
    crossHairX_ = Whole(BarCentre(index));
    const float range = priceTop_ - priceBottom_;
    // Height of the close below the chart's top, on the same scale as yOf. Without a positive
    // range it falls back to 0, not -1, so the vertical line still passes PaintCrossHair's test.
    const float y = range > 0.0f ? (priceTop_ - bars_[static_cast<size_t>(index)].bar.close) *
                                       static_cast<float>(rightChartPanel_->height) / range
                                 : 0.0f;
    crossHairY_ = Whole(y);
}
