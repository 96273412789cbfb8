// The Kama screen's painters: the score bar, the donut with the day candle, the intraday chart with its
// cursor, the enlarged chart's volume, score and Kama panes, the five-price panel and the tick list's cells.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCPicture.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "screens/analysis/AnalyseDrexoKamaUI.h"
#include "screens/stock/IntradayPanelKit.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/ScreenKit.h"
#include "ui/charts/ChartKit.h"

namespace {

constexpr unsigned int kKamaTriangleStrip = 0x0005;  // GL_TRIANGLE_STRIP, kept out of the screen's includes
constexpr float kKamaGridLine[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kKamaPriceLine[4] = {0.5f, 0.5f, 0.5f, 0.25f};
constexpr float kKamaHalfHourLine[4] = {76.0f / 255.0f, 76.0f / 255.0f, 76.0f / 255.0f, 1.0f};
constexpr float kKamaCursor[4] = {248.0f / 255.0f, 201.0f / 255.0f, 28.0f / 255.0f, 1.0f};
// White, so the textured donut sectors are drawn with the bitmap's own colours.
constexpr float kKamaUntinted[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr VCColor kKamaCellSeparator(0.3f, 0.3f, 0.3f, 1.0f);

// A donut sector in the picture's bitmap; a picture without one is filled in `colour`.
void KamaFan(VisualComponent* picture, int32_t x, int32_t y, const std::vector<float>& arc,
             const palette::Colour& colour) {
    std::vector<ChartPoint> points;
    // The arc is a flat list of x, y pairs. The test on k + 1 drops an odd value at the end
    // instead of reading past the list.
    for (size_t k = 0; k + 1 < arc.size(); k += 2)
        points.push_back({arc[k], arc[k + 1]});
    // Fewer than three points enclose no area, so there would be no triangle to draw.
    if (points.size() < 3 || !picture)
        return;
    auto* custom = dynamic_cast<VCCustomPicture*>(picture);
    const VCImage* image = kit::PictureOf(picture);
    // An arc with more points than kFanPointLimit takes the plain coloured path below, even when
    // the picture has a bitmap.
    if (custom && image && image->bitmap && points.size() <= static_cast<size_t>(kFanPointLimit)) {
        GLDrawTexturedFan(custom, x, y, points, kKamaUntinted);
        return;
    }
    // Without a usable bitmap the fan is unrolled into separate triangles that share points[0].
    // Four points give the triangles 0-1-2 and 0-2-3. The points are fractions of the picture's
    // size, so they are scaled by its width and height and then moved to x, y.
    std::vector<ChartColoredVertex> triangles;
    const float w = static_cast<float>(picture->width), h = static_cast<float>(picture->height);
    for (size_t k = 1; k + 1 < points.size(); ++k) {
        for (const ChartPoint& p : {points[0], points[k], points[k + 1]})
            triangles.push_back({static_cast<float>(x) + p.x * w, static_cast<float>(y) + p.y * h, colour.r,
                                 colour.g, colour.b, colour.a});
    }
    GLDrawColoredTriangles(triangles);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The score bar and the donut

void AnalyseDrexoKamaUI::PaintScore(VisualComponent* panel) {
    // ControlsComplete stands in for null checks on the single controls, which the painters below
    // use directly.
    if (!panel || !ControlsComplete())
        return;
    // Repeats one glyph picture side by side, a glyph width apart. For each copy the image's
    // horizontal texture offset is set to the value that ScoreGlyphs chose, which selects the part
    // of the picture to show.
    auto drawGlyphs = [](VisualComponent* glyph, const double* offsets, size_t count) {
        VCImage* image = kit::PictureOf(glyph);
        if (!image)
            return;
        // The offset belongs to the glyph's own image, so it is put back after the loop. Otherwise
        // the last cell's offset would stay in the picture for its next use.
        const float kept = image->u;
        for (size_t i = 0; i < count; ++i) {
            image->u = static_cast<float>(offsets[i]);
            kit::DrawPlaced(glyph, glyph->left + static_cast<int32_t>(i) * glyph->width, glyph->top);
        }
        image->u = kept;
    };
    drawGlyphs(scorePanel_, scoreCells_.data(), scoreCells_.size());
    drawGlyphs(starPanel_, stars_.data(), stars_.size());
}

// Draws the two sectors first and the day candle over them. DonutArcs ends the buy arc at the
// angle where the sell arc begins, so both are drawn at the same place and size and together fill
// the circle.
void AnalyseDrexoKamaUI::PaintDonut(VisualComponent* panel) {
    if (!panel || !ControlsComplete())
        return;
    const int32_t x = panel->left, y = panel->top, w = panel->width, h = panel->height;
    KamaFan(bullPanel_, x, y, buyArc_, palette::kRise);
    KamaFan(bearPanel_, x, y, sellArc_, palette::kFall);

    const float cx = static_cast<float>(x + w / 2);
    const float body = static_cast<float>(w / 8);
    const int32_t half = h / 2;
    // The candle takes the middle half of the panel's height. With a height of 200, half is 100
    // and the candle runs from 50 to 150 below the panel's top.
    const float top = static_cast<float>(y) + 0.5f * static_cast<float>(half);
    float yOpen = 0.0f, yLast = 0.0f;
    kamascreen::DonutCandle(dayHigh_, dayLow_, openPrice_, lastPrice_, top, static_cast<float>(half), yOpen,
                            yLast);
    const palette::Colour& colour =
        palette::ChangeColour(static_cast<float>(lastPrice_), static_cast<float>(openPrice_));
    GLSetColor(colour.rgba);
    // The wick needs no calculation: the day's high and low are the ends of the candle's scale, so
    // it spans the full height.
    GLDrawLine(cx, top, cx, top + static_cast<float>(half), 1.0f);
    const float upper = std::min(yOpen, yLast);
    const float height = std::fabs(yOpen - yLast);
    // A body of one pixel or less becomes a line, so a last price at or near the open still leaves
    // a visible mark.
    if (height > 1.0f)
        GLFillRect(cx - body / 2.0f, upper, body, height);
    else
        GLDrawLine(cx - body / 2.0f, upper, cx + body / 2.0f, upper, 1.0f);
}

// ---------------------------------------------------------------------------------------------------------
// The intraday chart

void AnalyseDrexoKamaUI::PaintRealTime(VisualComponent* panel) {
    if (!panel || !ControlsComplete())
        return;
    const float x = static_cast<float>(panel->left), y = static_cast<float>(panel->top);
    const float w = static_cast<float>(panel->width), h = static_cast<float>(panel->height);
    // The time labels and the cursor's time box are drawn below the panel's bottom edge, so the
    // chart must not be clipped to the panel.
    panel->canvas.SetClip(nullptr);
    const int32_t numTop = panel->top - numLabel_->height / 2;
    // The price grid comes before the checks for bars and volume, so an empty chart still shows
    // the labels that FitWindow prepared.
    for (const KamaAxisLabel& label : scales_.priceLabels) {
        GLSetColor(kKamaPriceLine);
        GLDrawLine(x, y + static_cast<float>(label.y), x + w, y + static_cast<float>(label.y), 1.0f);
        kit::DrawPlacedText(numLabel_, label.text, numLabel_->left, numTop + label.y);
    }
    if (bars_.empty()) {
        kit::DrawOver(noDataLabels_[0], panel);
        return;
    }
    // ComputeScales sets volumeMax to 0 when the visible bars have no volume. The chart then stops
    // at its grid, without candles or cursor.
    if (scales_.volumeMax == 0)
        return;
    const double range = scales_.priceMax - scales_.priceMin;
    // Turns a price into a distance from the panel's top. With a scale from 100 to 110 and a
    // height of 200, a price of 107.5 gives 50. A scale without range puts prices at mid-height,
    // which avoids a division by zero.
    auto yOf = [&](float price) {
        return range > 0.0 ? static_cast<float>((scales_.priceMax - price) * h / range) : h / 2.0f;
    };
    std::vector<ChartColoredVertex> triangles;
    const int32_t first = stack_.FirstBar();
    const float barWidth = stack_.BarWidth();
    const int32_t n = static_cast<int32_t>(bars_.size());
    const float dateWidth = static_cast<float>(dateLabel_->width);
    // Starting with a full label width lets the first half-hour bar on the pane have its label at
    // once.
    float gap = dateWidth;
    for (int32_t i = 0; i < stack_.VisibleCount() && first + i < n; ++i) {
        const KamaBar& bar = bars_[static_cast<size_t>(first + i)];
        if (!stack_.SlotOnPane(i, w, 0.5f))
            continue;
        const float c = stack_.SlotCentre(i);
        const float yOpen = yOf(bar.open), yClose = yOf(bar.close);
        const palette::Colour& colour = palette::ChangeColour(bar.close, bar.open);
        const float bodyTop = y + std::min(yOpen, yClose);
        // An open equal to the close would give a body without height, so it gets one pixel.
        const float bodyHeight = yOpen == yClose ? 1.0f : std::fabs(yOpen - yClose);
        // The body covers three quarters of the slot, 0.375 of a bar width to each side of the
        // centre. PickSlot uses the same share for its hit test, so change both together.
        charts::AddRect(triangles, x + c - 0.375f * barWidth, bodyTop, x + c + 0.375f * barWidth,
                        bodyTop + bodyHeight, colour);
        charts::AddRect(triangles, x + c - 0.5f, y + yOf(bar.high), x + c + 0.5f, y + yOf(bar.low), colour);
        gap += barWidth;
        // A half-hour line is drawn only together with its label, and only when the bars since the
        // last label span at least one label width. With bars 2 wide and a label of 30, that takes
        // 15 bars.
        if (!bar.axisText.empty() && gap >= dateWidth) {
            GLSetColor(kKamaHalfHourLine);
            GLDrawLine(x + c, y, x + c, y + h, 1.0f);
            kit::DrawPlacedText(dateLabel_, bar.axisText, static_cast<int32_t>(x + c - dateWidth / 2.0f),
                                panel->top + panel->height);
            gap = 0.0f;
        }
    }
    // The candles are gathered and drawn in one call after the loop, so they lie over the
    // half-hour lines.
    GLDrawColoredTriangles(triangles);

    // The cursor position is relative to the panel, and a negative coordinate means that there is
    // none to draw.
    if (!cursorOn_ || cursorLineX_ < 0 || cursorLineY_ < 0)
        return;
    GLSetColor(kKamaCursor);
    const float lineX = x + static_cast<float>(cursorLineX_), lineY = y + static_cast<float>(cursorLineY_);
    GLDrawLine(lineX, y, lineX, y + h, 1.0f);
    GLDrawLine(x, lineY, x + w, lineY, 1.0f);
    const int32_t boxTop = panel->top + panel->height;
    // The time box is centred on the cursor line but kept inside the panel. With a panel at 10
    // that is 300 wide and a box of 60, a line at 290 would put the box at 270, and it is held at
    // 250. The inner max keeps the upper bound from falling below the lower one when the box is
    // wider than the panel, as std::clamp requires.
    const int32_t boxLeft = std::clamp(panel->left + cursorLineX_ - xPanel_->width / 2, panel->left,
                                       std::max(panel->left, panel->left + panel->width - xPanel_->width));
    kit::DrawPlaced(xPanel_, boxLeft, boxTop);
    kit::DrawPlaced(xLabel_, boxLeft, boxTop + xPanel_->height - xLabel_->height);
    // The price box is centred on the horizontal line and, unlike the time box, is not held inside
    // the panel.
    const int32_t yTop = panel->top + cursorLineY_ - yPanel_->height / 2;
    kit::DrawPlaced(yPanel_, yPanel_->left, yTop);
    kit::DrawPlaced(yLabel_, yLabel_->left, yTop);
}

// ---------------------------------------------------------------------------------------------------------
// The enlarged chart

void AnalyseDrexoKamaUI::PaintBig(VisualComponent* panel) {
    if (!panel || !ControlsComplete())
        return;
    if (bars_.empty()) {
        kit::DrawOver(noDataLabels_[2], panel);
        return;
    }
    panel->canvas.SetClip(nullptr);
    // Each third holds a caption, a pane and, below it, half a number label's height for the label
    // on the bottom grid line. A panel of 300 with a caption of 20 and a label of 16 gives panes
    // of 100 - 20 - 8 = 72. In a very low panel this can be zero or less, which each pane painter
    // checks for itself.
    const int32_t third = panel->height / 3;
    const int32_t cap = largeNameLabel_->height;
    const int32_t paneHeight = third - cap - numLabel_->height / 2;
    // One label draws all three captions by changing its document, so the document it had is
    // remembered and set again after the loop.
    HTMLDocument* const remembered = largeNameLabel_->GetDocument();
    for (int32_t k = 0; k < 3; ++k) {
        {
            kit::Placed placed(largeNameLabel_, largeNameLabel_->left, panel->top + k * third);
            largeNameLabel_->SetDocument(docs_[static_cast<size_t>(k)].get(), true);
            largeNameLabel_->Draw();
        }
        // The pane's top is relative to the panel; the pane painters add panel->top themselves.
        const int32_t paneTop = cap + k * third;
        if (k == 0)
            PaintBigVolume(panel, paneTop, paneHeight);
        else if (k == 1)
            PaintBigScore(panel, paneTop, paneHeight);
        else
            PaintBigKama(panel, paneTop, paneHeight);
    }
    largeNameLabel_->SetDocument(remembered, true);
    // Only the vertical line is drawn here. ApplyCursor works out cursorLineY_ on the intraday
    // chart's price scale and height, which has no meaning in these panes.
    if (cursorOn_ && cursorLineX_ >= 0 && cursorLineY_ >= 0) {
        GLSetColor(kKamaCursor);
        const float lineX = static_cast<float>(panel->left + cursorLineX_);
        GLDrawLine(lineX, static_cast<float>(panel->top), lineX,
                   static_cast<float>(panel->top + panel->height), 1.0f);
    }
}

// Here y is a screen position, not an offset into the pane. The number is centred on the line and
// keeps the label's own left edge.
void AnalyseDrexoKamaUI::BigGridLine(VisualComponent* panel, float y, const std::string& text) {
    GLSetColor(kKamaGridLine);
    GLDrawLine(static_cast<float>(panel->left), y, static_cast<float>(panel->left + panel->width), y, 1.0f);
    kit::DrawPlacedText(numLabel_, text, numLabel_->left, static_cast<int32_t>(y) - numLabel_->height / 2);
}

// The grid shows the top, half and zero of the volume scale: a top of 500 gives 500, 250 and 0.
void AnalyseDrexoKamaUI::PaintBigVolume(VisualComponent* panel, int32_t top, int32_t height) {
    const float ph = static_cast<float>(height);
    const float t = static_cast<float>(top);
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t value = static_cast<int32_t>(scales_.volumeMax - k * scales_.volumeMax * 0.5);
        // Truncating the offset puts the grid lines on whole pixels when the pane's height is odd.
        BigGridLine(panel, static_cast<float>(panel->top) + std::trunc(t + k * ph * 0.5f),
                    std::to_string(value));
    }
    // Without volume or room the pane keeps its grid only.
    if (scales_.volumeMax <= 0 || height <= 0)
        return;
    const float top100 = static_cast<float>(scales_.volumeMax);
    PaintBigBars(panel, top, height, [&](size_t index, float& fraction, const palette::Colour*& colour) {
        const KamaBar& bar = bars_[index];
        // The colour follows the change from the previous bar's close, not from the bar's own open
        // as in the intraday chart. The very first bar has no predecessor and is flat.
        colour = index == 0 ? &palette::kFlat : &palette::ChangeColour(bar.close, bars_[index - 1].close);
        // Clamping keeps the fraction between 0 and 1, so a negative volume draws no height and
        // one above the scale's top fills the pane.
        fraction = static_cast<float>(std::clamp(bar.volume, 0, scales_.volumeMax)) / top100;
        return true;
    });
}

void AnalyseDrexoKamaUI::PaintBigScore(VisualComponent* panel, int32_t top, int32_t height) {
    const float ph = static_cast<float>(height);
    const float t = static_cast<float>(top);
    const float range = scales_.scoreMax - scales_.scoreMin;
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t value = static_cast<int32_t>(scales_.scoreMax - range * static_cast<float>(k) * 0.5f);
        BigGridLine(panel, static_cast<float>(panel->top) + std::trunc(t + k * ph * 0.5f),
                    std::to_string(value));
    }
    // Written as a negated comparison so that a range that is not a number also ends here, before
    // the division.
    if (!(range > 0.0f) || height <= 0)
        return;
    PaintBigBars(panel, top, height, [&](size_t index, float& fraction, const palette::Colour*& colour) {
        const KamaBar& bar = bars_[index];
        // An empty text marks a bar without a score. It gets no column, but PaintBigBars still
        // draws its half-hour line.
        if (bar.scoreText.empty())
            return false;
        colour = &palette::kFlat;
        const float score = std::clamp(static_cast<float>(bar.score), scales_.scoreMin, scales_.scoreMax);
        fraction = (score - scales_.scoreMin) / range;
        return true;
    });
}

// Shared by the volume and score panes. barOf gets an index into bars_ and supplies the colour and
// the column's height as a fraction of the pane, or returns false for no column. Columns grow from
// the bottom: a fraction of 0.25 in a pane of 80 starts 60 below the pane's top.
void AnalyseDrexoKamaUI::PaintBigBars(VisualComponent* panel, int32_t top, int32_t height,
                                      const BigBarOf& barOf) {
    const float y = static_cast<float>(panel->top) + static_cast<float>(top);
    const float ph = static_cast<float>(height);
    const float x = static_cast<float>(panel->left);
    std::vector<ChartColoredVertex> triangles;
    const int32_t first = stack_.FirstBar();
    const float barWidth = stack_.BarWidth();
    const int32_t n = static_cast<int32_t>(bars_.size());
    for (int32_t i = 0; i < stack_.VisibleCount() && first + i < n; ++i) {
        const size_t index = static_cast<size_t>(first + i);
        const float c = x + stack_.SlotCentre(i);
        float fraction = 0.0f;
        const palette::Colour* colour = &palette::kFlat;
        if (barOf(index, fraction, colour))
            charts::AddRect(triangles, c - 0.375f * barWidth, y + (1.0f - fraction) * ph,
                            c + 0.375f * barWidth, y + ph, *colour);
        // No text is drawn here, so each half-hour bar gets its line without the spacing test of
        // the intraday chart. The columns come after the loop and lie over the lines.
        if (!bars_[index].axisText.empty()) {
            GLSetColor(kKamaHalfHourLine);
            GLDrawLine(c, y, c, y + ph, 1.0f);
        }
    }
    GLDrawColoredTriangles(triangles);
}

void AnalyseDrexoKamaUI::PaintBigKama(VisualComponent* panel, int32_t top, int32_t height) {
    const float y = static_cast<float>(panel->top), ph = static_cast<float>(height);
    const float t = static_cast<float>(top);
    std::string text;
    BigGridLine(panel, y + std::trunc(t), FormatTextArgs(text, "%.02f", scales_.kamaMax));
    BigGridLine(panel, y + std::trunc(t + ph), FormatTextArgs(text, "%.02f", scales_.kamaMin));
    // Equal ends give no scale to divide by, so only the two outer grid lines remain.
    if (scales_.kamaMax == scales_.kamaMin || height <= 0)
        return;
    BigGridLine(panel, y + t + ph / 2.0f,
                FormatTextArgs(text, "%.02f", (scales_.kamaMax + scales_.kamaMin) / 2.0f));
    std::vector<float> values;
    const int32_t first = stack_.FirstBar();
    const int32_t n = static_cast<int32_t>(bars_.size());
    const float x = static_cast<float>(panel->left);
    for (int32_t i = 0; i < stack_.VisibleCount() && first + i < n; ++i) {
        const KamaBar& bar = bars_[static_cast<size_t>(first + i)];
        // A bar without a Kama value still takes its place in the list, because BuildKamaPath
        // works out x from the position. It skips the value and joins the neighbours on either
        // side.
        values.push_back(bar.kamaText.empty() ? std::nanf("") : bar.kama);
        if (!bar.axisText.empty()) {
            const float c = x + stack_.SlotCentre(i);
            GLSetColor(kKamaHalfHourLine);
            GLDrawLine(c, y + t, c, y + t + ph, 1.0f);
        }
    }
    kamascreen::KamaPath path =
        kamascreen::BuildKamaPath(values, stack_.BarWidth(), scales_.kamaMax, scales_.kamaMin, ph);
    // The path is built relative to the pane's top left corner, so both vertex lists are moved to
    // the screen position before drawing.
    for (auto* vertices : {&path.segments, &path.strip}) {
        for (ChartColoredVertex& v : *vertices) {
            v.x += x;
            v.y += y + t;
        }
    }
    GLDrawColoredLines(path.segments, 1.0f);
    if (!path.strip.empty())
        GLDrawColoredArray(path.strip.data(), static_cast<int32_t>(path.strip.size()), kKamaTriangleStrip);
}

// ---------------------------------------------------------------------------------------------------------
// The five-price panel and the tick cells

void AnalyseDrexoKamaUI::PaintFivePrice(VisualComponent* panel) {
    if (!panel || !ControlsComplete())
        return;
    // The message appears only when both sides are empty; a book with bids alone or asks alone is
    // still painted.
    if (depth_.bids.empty() && depth_.asks.empty()) {
        kit::DrawOver(noDataLabels_[1], panel);
        return;
    }
    charts::PaintFivePrice(depthTemplates_, depth_, stock_, refPrice_);
}

void AnalyseDrexoKamaUI::DrawTickCell(VisualComponent* sender, const VCEventArgs& args) {
    PaintTradeListCell(sender, args, kKamaCellSeparator);
}
