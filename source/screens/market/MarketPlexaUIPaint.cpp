// The market chart's painters: candles, marks, year lines and the secondary line over the price grid; the
// trading-value bars with their dates; the crosshair on both.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "foundation/StringPreset.h"
#include "screens/market/MarketPlexaUI.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"
#include "ui/charts/ChartKit.h"

namespace {

const float kPlexaGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};
const float kYellow[4] = {0.972549f, 0.788235f, 0.109804f, 1.0f};

// Formats one axis value into a fixed buffer; snprintf cuts a longer text instead of overrunning
// it. An infinite or NaN value prints as 0, so a broken scale still gives a readable label.
std::string Whole(const char* format, double value) {
    char text[48];
    std::snprintf(text, sizeof text, format, std::isfinite(value) ? value : 0.0);
    return text;
}

}  // namespace

// Grid lines, captions and year lines are drawn during the loops, while candles and secondary
// points are gathered and drawn afterwards in one batch each. That order puts candles over the
// grid, the yellow line over the candles and the crosshair on top.
void MarketPlexaUI::PaintChart(VisualComponent* sender, const VCEventArgs&) {
    if (points_.empty() || !sender || !priceLabel_ || !tseLabel_ || !markLabel_ || visibleDays_ <= 0)
        return;
    sender->canvas.SetClip(nullptr);
    const float left = static_cast<float>(sender->left);
    const float top = static_cast<float>(sender->top);
    const float width = static_cast<float>(sender->width);
    const float height = static_cast<float>(sender->height);
    float secondaryTop = 0.0f, secondaryBottom = 0.0f;
    SecondaryScale(secondaryTop, secondaryBottom);

    // Five equal steps give six lines, and the captions interpolate the same way: a price scale
    // from 20000 down to 15000 reads 20000, 19000 and so on to 15000.
    const float step = height / 5.0f;
    for (int32_t i = 0; i <= 5; ++i) {
        const float y = top + static_cast<float>(i) * step;
        const int32_t labelTop = static_cast<int32_t>(y) - priceLabel_->height / 2;
        // The caption in priceLabel_ carries the secondary series' scale, and tseLabel_ below
        // carries the price. Both use priceLabel_'s height to centre on the grid line.
        kit::DrawPlacedCaption(
            priceLabel_,
            Whole("%.0f", secondaryTop - static_cast<float>(i) * (secondaryTop - secondaryBottom) / 5.0f),
            priceLabel_->left, labelTop);
        kit::DrawPlacedCaption(
            tseLabel_, Whole("%.0f", priceTop_ - static_cast<float>(i) * (priceTop_ - priceBottom_) / 5.0f),
            tseLabel_->left, labelTop);
        GLSetColor(kPlexaGrid);
        GLDrawLine(left, y, left + width, y, 1.0f);
    }

    const float priceSpan = priceTop_ - priceBottom_;
    const float secondarySpan = secondaryTop - secondaryBottom;
    // An empty scale (the surprise top 0) draws no line rather than dividing by it.
    const bool drawSecondary = secondarySpan > 0.0f;
    // Maps a price to a y that grows downwards, so priceTop_ lands on the panel's top edge and
    // priceBottom_ on its bottom edge. It divides by priceSpan, which is why each call below sits
    // behind a priceSpan > 0 test.
    auto yOf = [&](float v) { return top + (priceTop_ - v) * height / priceSpan; };
    const int32_t first = FirstDay();
    const int32_t n = static_cast<int32_t>(points_.size());
    std::vector<ChartColoredVertex> triangles;
    std::vector<ChartPoint> line;
    std::string text;
    // The window may reach past the newest point, so the loop also stops at the end of the points.
    for (int32_t j = 0; j < visibleDays_ && first + j < n; ++j) {
        // Centre of slot j: with barWidth_ 10, day 3 of the window sits at 35. A day whose centre
        // falls outside the panel is skipped whole, its line point and marks included.
        const float cx = (static_cast<float>(j) + 0.5f) * barWidth_;
        if (cx < 0.0f || cx > width)
            continue;
        const int32_t index = first + j;
        const MarketDayPoint& p = points_[static_cast<size_t>(index)];
        const float x = left + cx;
        if (priceSpan > 0.0f) {
            const palette::Colour& colour = palette::ChangeColour(p.close, p.open);
            const float yOpen = yOf(p.open), yClose = yOf(p.close);
            // The body starts at the higher of the two prices, which is the smaller y. An open
            // equal to the close would give no height, so it is raised to 1 to leave a visible
            // dash.
            const float bodyTop = p.close > p.open ? yClose : yOpen;
            float bodyHeight = std::fabs(yOpen - yClose);
            if (bodyHeight == 0.0f)
                bodyHeight = 1.0f;
            // The body takes three quarters of the slot: with barWidth_ 8 it is 6 wide and leaves
            // a gap of 2 to the next candle.
            charts::AddRect(triangles, x - 0.375f * barWidth_, bodyTop, x + 0.375f * barWidth_,
                            bodyTop + bodyHeight, charts::Rgba8{colour.r, colour.g, colour.b, 255});
            charts::AddRect(triangles, x - 0.5f, yOf(p.high), x + 0.5f, yOf(p.low),
                            charts::Rgba8{colour.r, colour.g, colour.b, 255});
        }
        if (drawSecondary)
            line.push_back({x, top + (secondaryTop - SecondaryValue(p)) * height / secondarySpan});
        // Both marks compare the index in points_, not the place in the window, so a mark shows
        // just while its day is in view. The high's caption sits above the wick and the low's
        // hangs below it.
        if (priceSpan > 0.0f && (index == highestIndex_ || index == lowestIndex_)) {
            const bool high = index == highestIndex_;
            const int32_t markLeft = static_cast<int32_t>(x) - markLabel_->width / 2;
            const int32_t markTop = high ? static_cast<int32_t>(yOf(p.high)) - markLabel_->height
                                         : static_cast<int32_t>(yOf(p.low));
            kit::DrawPlacedCaption(
                markLabel_, GetText(text, texts::kOneDecimal, static_cast<double>(high ? p.high : p.low)),
                markLeft, markTop);
            sender->canvas.color = high ? palette::kRise.Vc() : palette::kFall.Vc();
            // Captions are placed in the same coordinates as the panel, but the canvas counts from
            // the panel's own corner, so the panel's left and top are taken off again.
            sender->canvas.MoveTo(markLeft - sender->left, markTop - sender->top);
            sender->canvas.DrawRect(markLabel_->width, markLabel_->height);
        }
        if (!p.yearMark.empty()) {
            GLSetColor(kPlexaGrid);
            GLDrawLine(x, top, x, top + height, 1.0f);
        }
    }
    GLDrawColoredTriangles(triangles);
    GLSetColor(kYellow);
    GLDrawLineStrip(line, 1.0f);
    // crosshairX_ is relative to the panel, so left is added back before drawing.
    if (crosshairOn_ && selected_ >= 0 && crosshairX_ >= 0 && crosshairY_ >= 0) {
        GLSetColor(kYellow);
        GLDrawLine(left + static_cast<float>(crosshairX_), top, left + static_cast<float>(crosshairX_),
                   top + height, 1.0f);
    }
}

// Uses the same barWidth_, FirstDay() and crosshairX_ as PaintChart, so that bar j belongs to the
// day of candle j. A change to the slot arithmetic must be made in both painters.
void MarketPlexaUI::PaintVolume(VisualComponent* sender, const VCEventArgs&) {
    if (points_.empty() || !sender || !chartPanel_ || !tseLabel_ || !priceLabel_ || visibleDays_ <= 0)
        return;
    sender->canvas.SetClip(nullptr);
    const float left = static_cast<float>(sender->left);
    const float top = static_cast<float>(sender->top);
    const float width = static_cast<float>(sender->width);
    const float height = static_cast<float>(sender->height);
    // Three lines label the full, half and zero amount: an amountTop_ of 5000 reads 5000, 2500 and
    // 0.
    for (int32_t k = 0; k <= 2; ++k) {
        const float y = std::trunc(top + static_cast<float>(k) * 0.5f * height);
        GLSetColor(kPlexaGrid);
        GLDrawLine(left, y, left + width, y, 1.0f);
        kit::DrawPlacedCaption(tseLabel_, std::to_string(static_cast<int32_t>(amountTop_ * (1.0 - k / 2.0))),
                               tseLabel_->left, static_cast<int32_t>(y) - priceLabel_->height / 2);
    }
    const float chartWidth = static_cast<float>(chartPanel_->width);
    const int32_t first = FirstDay();
    const int32_t n = static_cast<int32_t>(points_.size());
    std::vector<ChartColoredVertex> triangles;
    // The date axis: each month's first day, a label's width apart at least.
    float lastMarkX = -1e9f;
    for (int32_t j = 0; j < visibleDays_ && first + j < n; ++j) {
        const float cx = (static_cast<float>(j) + 0.5f) * barWidth_;
        // The width tested is the chart panel's, not this panel's. Unlike a candle, a bar is kept
        // while part of its slot is still inside.
        if (cx + 0.5f * barWidth_ < 0.0f || cx - 0.5f * barWidth_ > chartWidth)
            continue;
        const int32_t index = first + j;
        const MarketDayPoint& p = points_[static_cast<size_t>(index)];
        // The bar compares the close with the previous close, the candle with the day's own open.
        // With a previous close of 100, an open of 105 and a close of 102, the bar compares 102
        // with 100 and the candle 102 with 105. Testing index rather than j lets the window's
        // first bar use the day just left of it.
        const palette::Colour& colour =
            index > 0 ? palette::ChangeColour(p.close, points_[static_cast<size_t>(index) - 1].close)
                      : palette::kFlat;
        const float x = left + cx;
        if (amountTop_ > 0) {
            // With amountTop_ 4000, an amount of 1000 and a height of 100, the bar starts 75 below
            // the top and is 25 high.
            const float barTop = top + (static_cast<float>(amountTop_) - p.amountHundredMillions) * height /
                                           static_cast<float>(amountTop_);
            charts::AddRect(triangles, x - 0.375f * barWidth_, barTop, x + 0.375f * barWidth_, top + height,
                            charts::Rgba8{colour.r, colour.g, colour.b, 255});
        }
        // Distance is measured from the last label drawn, and a skipped mark does not count: with
        // a label 60 wide and one drawn at 100, a mark at 150 is dropped and one at 165 is drawn.
        // The far negative start lets the first label through.
        if (dateLabel_ && (!p.monthMark.empty() || j == 0) &&
            x - lastMarkX >= static_cast<float>(dateLabel_->width)) {
            // The window's first bar is labelled too, so a window inside one month still shows its dates.
            const std::string& mark = p.monthMark.empty() ? p.dateText : p.monthMark;
            // The label is centred on its bar, but held at the panel's left edge so that the first
            // one does not stick out.
            kit::DrawPlacedCaption(
                dateLabel_, mark,
                std::max(static_cast<int32_t>(x) - dateLabel_->width / 2, static_cast<int32_t>(left)),
                static_cast<int32_t>(top + height));
            lastMarkX = x;
        }
        if (!p.yearMark.empty()) {
            GLSetColor(kPlexaGrid);
            GLDrawLine(x, top, x, top + height, 1.0f);
        }
    }
    GLDrawColoredTriangles(triangles);
    if (crosshairOn_ && selected_ >= 0 && crosshairX_ >= 0 && crosshairY_ >= 0) {
        const float x = left + static_cast<float>(crosshairX_);
        GLSetColor(kYellow);
        GLDrawLine(x, top, x, top + height, 1.0f);
        if (xPanel_) {
            const int32_t panelLeft = static_cast<int32_t>(x) - xPanel_->width / 2;
            const int32_t panelTop = static_cast<int32_t>(top + height);
            kit::DrawPlaced(xPanel_, panelLeft, panelTop);
            // selected_ counts from the window's first day: with first at 300 and selected_ at 5,
            // the date comes from point 305. The size test below guards against a selection past
            // the end of the points.
            const size_t index = static_cast<size_t>(first + selected_);
            if (xLabel_ && index < points_.size())
                kit::DrawPlacedCaption(xLabel_, points_[index].date,
                                       static_cast<int32_t>(x) - xLabel_->width / 2,
                                       panelTop + xPanel_->height - xLabel_->height);
        }
    }
}
