// The indicator pane's paint: legend, grid and labels, the walk over the window's bars, the cursor line.
#include "ui/charts/IndicatorPane.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VisualComponent.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/Saturate.h"
#include "foundation/StringPreset.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/charts/ChartKit.h"

namespace charts {

namespace {

// Grid greys; the separators' grey is the look's, each as its screen has always set it (0.298f and 76/255
// give the same byte).
constexpr float kIndicatorGridGrey[4] = {0.3f, 0.3f, 0.3f, 1.0f};
const VCColor kIndicatorCanvasGrey{0.3f, 0.3f, 0.3f, 1.0f};
const VCColor kIndicatorLabelWhite{1.0f, 1.0f, 1.0f, 1.0f};

constexpr int32_t kIndicatorDecimalText = 9;
constexpr int32_t kIndicatorWholeText = 10;

// The panel's truncation to a whole number: 64 bits, saturating; a non-finite value is 0.
int64_t IndicatorWide(double value) {
    if (!std::isfinite(value))
        return 0;
    return static_cast<int64_t>(std::clamp(value, -1.0e12, 1.0e12));
}

std::string IndicatorPrinted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The walk's single-colour rectangles and one-pixel lines, drawn in as few calls as give the picture of
// drawing each in turn: the rectangles go before the lines, so a rectangle that may touch a line gathered
// before it first draws what is gathered. The colour and blending left are the last shape's, as in turn.
class IndicatorBatch {
public:
    void Rect(float x, float y, float w, float h, const float rgba[4]) {
        // Two pixels of margin: a rectangle's and a line's edge pixels may lie beside their coordinates.
        if (!lines_.empty() && x - 2.0f <= right_ && x + w + 2.0f >= left_ && std::min(y, y + h) - 2.0f <= bottom_ &&
            std::max(y, y + h) + 2.0f >= top_)
            Flush();
        ChartColouredRect& r = rects_.emplace_back();
        r.x = x;
        r.y = y;
        r.w = w;
        r.h = h;
        std::copy(rgba, rgba + 4, r.rgba);
        std::copy(rgba, rgba + 4, last_);
    }
    void Line(float x1, float y1, float x2, float y2, const float rgba[4]) {
        if (lines_.empty()) {
            left_ = right_ = x1;
            top_ = bottom_ = y1;
        }
        left_ = std::min({left_, x1, x2});
        right_ = std::max({right_, x1, x2});
        top_ = std::min({top_, y1, y2});
        bottom_ = std::max({bottom_, y1, y2});
        lines_.push_back({x1, y1, x2, y2, {rgba[0], rgba[1], rgba[2], rgba[3]}});
        std::copy(rgba, rgba + 4, last_);
    }
    void Flush() {
        if (rects_.empty() && lines_.empty())
            return;
        GLFillColouredRects(rects_);
        GLDrawColouredLines(lines_, 1.0f);
        GLSetColor(last_);
        rects_.clear();
        lines_.clear();
    }

private:
    std::vector<ChartColouredRect> rects_;
    std::vector<ChartColouredLine> lines_;
    float left_ = 0.0f, top_ = 0.0f, right_ = 0.0f, bottom_ = 0.0f;  // around the lines gathered
    float last_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// The page's line joined bar to bar: the first point only starts it.
struct IndicatorSegments {
    bool started = false;
    float x = 0.0f;
    float y = 0.0f;

    void Add(IndicatorBatch& batch, const ColorValue& colour, float nextX, float nextY) {
        if (!std::isfinite(nextY))
            return;
        if (started) {
            const float rgba[4] = {colour.red, colour.green, colour.blue, colour.alpha};
            batch.Line(x, y, nextX, nextY, rgba);
        }
        started = true;
        x = nextX;
        y = nextY;
    }
};

}  // namespace

IndicatorPane::IndicatorPane(const PaneLook& look, const PaneFrame& frame, int64_t barCount)
    : look_(look), frame_(frame), barCount_(barCount) {}

void IndicatorPane::SetScale(PaneScale scale, PaneLabels labels) {
    scale_ = scale;
    labels_ = labels;
}

void IndicatorPane::SetLegend(VCHTMLViewer* legend, int32_t gap) {
    legend_ = legend;
    legendGap_ = gap;
}

void IndicatorPane::SetCursor(float x, const ColorValue& colour) {
    cursorShown_ = true;
    cursorX_ = x;
    cursorColour_ = colour;
}

bool IndicatorPane::Ranged() const {
    if (look_.frameRange)
        return frame_.Ranged();
    if (scale_ == PaneScale::kUnsigned || scale_ == PaneScale::kQuarters)
        return frame_.valueTop > 0.0;
    if (frame_.valueTop == frame_.valueBottom)
        return false;
    if (wholeFigures_)
        return FiniteTruncToInt32(frame_.valueTop) != FiniteTruncToInt32(frame_.valueBottom);
    return true;
}

std::string IndicatorPane::LabelText(double value) const {
    std::string text;
    if (labelFormat_)
        return labelFormat_(value);
    switch (labels_) {
    case PaneLabels::kDecimals: return IndicatorPrinted("%.02f", value);
    case PaneLabels::kOneDecimal:
        return IndicatorPrinted("%.01f", value);
    case PaneLabels::kThreeDecimals:
        return IndicatorPrinted("%.03f", value);
    case PaneLabels::kWhole:
        return look_.wideWholes ? std::to_string(IndicatorWide(value))
                                : std::to_string(FiniteTruncToInt32(value));
    case PaneLabels::kTableDecimal: return GetText(text, kIndicatorDecimalText, value);
    case PaneLabels::kTableWhole:
        return GetText(
            text, kIndicatorWholeText,
            look_.wideWholes ? static_cast<int32_t>(IndicatorWide(value)) : FiniteTruncToInt32(value));
    }
    return text;
}

void IndicatorPane::ZeroDepths(const PaneFrame& frame, double& zero, double& below) const {
    const double top = frame.valueTop, bottom = frame.valueBottom;
    const int32_t rows = static_cast<int32_t>(frame.height);
    const double height = static_cast<double>(rows);
    zero = 0.0;
    below = 0.0;
    if (wholeFigures_) {
        // The figures reach the int32 limits, so their products are taken in 64 bits, truncating.
        const int64_t t = look_.wideWholes ? IndicatorWide(top) : FiniteTruncToInt32(top);
        const int64_t b = look_.wideWholes ? IndicatorWide(bottom) : FiniteTruncToInt32(bottom);
        if (t == b)
            return;
        zero = static_cast<double>(t * rows / (t - b));
        below = static_cast<double>(-b * rows / (t - b));
        if (look_.pixelRows) {
            zero = static_cast<int32_t>(zero);
            below = static_cast<int32_t>(below);
        }
        return;
    }
    zero = top * height / (top - bottom);
    below = -bottom * height / (top - bottom);
    if (look_.pixelRows) {
        zero = FiniteTruncToInt32(zero);
        below = FiniteTruncToInt32(below);
    }
}

void IndicatorPane::GridLevel(VisualComponent* panel, const PaneFrame& frame, double offset,
                              const std::string& text, bool canvasLine) const {
    if (canvasLine) {
        const int32_t y = static_cast<int32_t>(offset);
        panel->canvas.color = kIndicatorCanvasGrey;
        panel->canvas.MoveTo(0, y);
        panel->canvas.LineTo(static_cast<int32_t>(frame.width), y);
    } else {
        const float y = frame.top + static_cast<float>(offset);
        GLSetColor(kIndicatorGridGrey);
        GLDrawLine(frame.left, y, frame.Right(), y, 1.0f);
    }
    if (!valueLabel_)
        return;
    valueLabel_->caption = text;
    if (!look_.clippedLabels) {
        valueLabel_->top =
            static_cast<int32_t>(IndicatorWide(frame.top + static_cast<float>(offset))) - valueLabel_->height / 2;
        valueLabel_->Draw();
        return;
    }
    // The clip the label sets is taken off again, so the pane's drawing after it is not cut to the label.
    valueLabel_->top = static_cast<int32_t>(frame.top) + static_cast<int32_t>(offset) - valueLabel_->height / 2;
    const int32_t clip[4] = {0, 0, valueLabel_->width, valueLabel_->height};
    valueLabel_->canvas.SetClip(clip);
    valueLabel_->Draw();
    valueLabel_->canvas.SetClip(nullptr);
}

void IndicatorPane::PaintGrid(VisualComponent* panel, const PaneFrame& frame) const {
    const bool ranged = Ranged();
    const double top = frame.valueTop, bottom = frame.valueBottom;
    const int32_t height = static_cast<int32_t>(frame.height);
    // A look's canvas grid strokes the banded, signed and unsigned grids.
    const bool canvas =
        canvasGrid_ >= 0 ? canvasGrid_ == 1 : look_.canvasGrid && scale_ != PaneScale::kHalves;
    switch (scale_) {
    case PaneScale::kBanded:
        GridLevel(panel, frame, 0.0, LabelText(top), canvas);
        GridLevel(panel, frame, height, LabelText(bottom), canvas);
        if (ranged)
            GridLevel(panel, frame, height / 2, LabelText((top - bottom) / 2.0 + bottom), canvas);
        break;
    case PaneScale::kSigned: {
        GridLevel(panel, frame, 0.0, LabelText(top), canvas);
        GridLevel(panel, frame, height, LabelText(bottom), canvas);
        if (!ranged)
            break;
        double zero = 0.0, below = 0.0;
        ZeroDepths(frame, zero, below);
        // On the whole pixel where the histogram's bars meet, so the line neither blurs nor pokes past the pane.
        GridLevel(panel, frame, static_cast<double>(IndicatorWide(zero)), "0", canvas);
        break;
    }
    case PaneScale::kHalves:
        if (valueLabel_)
            valueLabel_->font.textColor = kIndicatorLabelWhite;
        for (int32_t k = 0; k < 3; ++k)
            GridLevel(panel, frame, k * height / 2, LabelText(top - k * (top - bottom) / 2.0), canvas);
        break;
    case PaneScale::kUnsigned:
        // Halved in doubles, or in whole numbers on the page's canvas: an odd top labels its middle apart.
        for (int32_t k = 0; k < 3; ++k) {
            std::string text;
            if (canvas)
                text = std::to_string(static_cast<int32_t>(IndicatorWide(top) - int64_t{k} * IndicatorWide(top) / 2));
            else if (look_.wideWholes)
                text = std::to_string(IndicatorWide(top - top * k / 2.0));
            else
                text = std::to_string(FiniteTruncToInt32(top - top * k / 2.0));
            GridLevel(panel, frame, k * height / 2, text, canvas);
        }
        break;
    case PaneScale::kQuarters:
        for (int32_t k = 0; k < 5; ++k) {
            const float top32 = static_cast<float>(top);
            GridLevel(panel, frame, k * height / 4, LabelText(top32 + static_cast<float>(k) * top32 * -0.25f),
                      canvas);
        }
        break;
    }
}

void IndicatorPane::Paint(VisualComponent* panel) const {
    if (!panel)
        return;
    PaneFrame frame = frame_;
    if (legend_) {
        legend_->height = legend_->contentHeight;
        legend_->Draw();
        const int32_t reserved = legendGap_ + legend_->height;
        frame.top += static_cast<float>(reserved);
        frame.height -= static_cast<float>(reserved);
    }
    panel->canvas.SetClip(nullptr);  // values beyond the range are drawn beyond the grid
    const float panelTop = static_cast<float>(panel->top);
    const float panelBottom = static_cast<float>(panel->top + panel->height);
    auto cursor = [&] {
        if (!cursorShown_)
            return;
        GLSetColor(cursorColour_);
        GLDrawLine(cursorX_, panelTop, cursorX_, panelBottom, 1.0f);
    };
    if (look_.frameRange && !(frame.height > 0.0f)) {
        cursor();
        return;
    }
    if (needsRange_ && !(look_.frameRange ? frame.Ranged() : frame.valueTop > frame.valueBottom)) {
        cursor();
        return;
    }
    PaintGrid(panel, frame);

    const bool ranged = Ranged();
    // One scale keeps its separators on a flat range; every other scale stops at its grid.
    if (!ranged && scale_ != look_.flatWalk) {
        cursor();
        return;
    }
    double zero = 0.0, below = 0.0;
    if (ranged)
        ZeroDepths(frame, zero, below);
    const float separator[4] = {look_.separatorGrey, look_.separatorGrey, look_.separatorGrey, 1.0f};
    const float half = 0.375f * frame.barWidth;
    // Single-precision rows: the decimal scales in single precision, the whole-number scales in doubles added
    // to the pane's top in single precision.
    const bool pageDoubles =
        scale_ == PaneScale::kUnsigned || scale_ == PaneScale::kQuarters || labels_ == PaneLabels::kWhole;
    auto pageRow = [&](double value) {
        if (!pageDoubles)
            return frame.SingleY(static_cast<float>(value));
        return frame.top + static_cast<float>((frame.valueTop - value) * frame.height /
                                              (frame.valueTop - frame.valueBottom));
    };
    // The page measures whole figures' bars against the whole top and bottom its labels show.
    const double barTop = wholeFigures_ ? FiniteTruncToInt32(frame.valueTop) : frame.valueTop;
    const double barBottom = wholeFigures_ ? FiniteTruncToInt32(frame.valueBottom) : frame.valueBottom;

    std::vector<std::vector<ChartPoint>> strips(lines_.size());
    std::vector<IndicatorSegments> segments(lines_.size());
    std::vector<ChartColoredVertex> histogram;
    IndicatorBatch batch;
    float sinceSeparator = frame.dateWidth;

    // A histogram bar of the panel: gathered as two triangles; a height that truncates to no pixel is none.
    auto panelBar = [&](float x, double value) {
        if (!std::isfinite(value) || value == 0.0)
            return;
        if (value > 0.0) {
            const int64_t h = frame.valueTop != 0.0 ? IndicatorWide(value * zero / frame.valueTop) : 0;
            if (h == 0)
                return;
            const float top = frame.top + static_cast<float>(IndicatorWide(zero - static_cast<double>(h)));
            AddRect(histogram, x - half, top, x + half, top + static_cast<float>(h), palette::kRise);
        } else {
            const int64_t h = frame.valueBottom != 0.0 ? IndicatorWide(value * below / frame.valueBottom) : 0;
            if (h == 0)
                return;
            const float top = frame.top + static_cast<float>(IndicatorWide(zero));
            AddRect(histogram, x - half, top, x + half, top + static_cast<float>(h), palette::kFall);
        }
    };
    // A histogram bar of the page: whole canvas pixels, never taller than its side of the zero line.
    auto pageBar = [&](float centre, double value) {
        if (!std::isfinite(value) || value == 0.0)
            return;
        const int32_t body = FiniteTruncToInt32(0.75 * frame.barWidth);
        const int32_t left = FiniteTruncToInt32(centre) - FiniteTruncToInt32(0.375 * frame.barWidth);
        const int32_t y0 = static_cast<int32_t>(zero);
        VCCanvas& canvas = panel->canvas;
        batch.Flush();
        if (value > 0.0 && barTop > 0.0) {
            const int32_t h = std::min(FiniteTruncToInt32(value * y0 / barTop), y0);
            canvas.color = palette::kRise.Vc();
            canvas.MoveTo(left, y0 - h);
            canvas.FillRect(body, h);
        } else if (value < 0.0 && barBottom < 0.0) {
            const int32_t h = std::min(FiniteTruncToInt32(value * static_cast<int32_t>(below) / barBottom),
                                       static_cast<int32_t>(frame.height) - y0);
            canvas.color = palette::kFall.Vc();
            canvas.MoveTo(left, y0);
            canvas.FillRect(body, h);
        }
    };

    // A column from the pane's bottom: gathered as two triangles by the panel, filled at once by the page,
    // which keeps it inside the pane.
    auto column = [&](const PaneLine& line, int64_t index, int32_t slot, float x, double value) {
        const palette::Colour& colour = palette::SignColour(line.tone ? line.tone(index, slot) : 0.0);
        const double top = frame.valueTop;
        if (!look_.pixelRows) {
            const double drop = line.exactColumn
                                    ? top - value
                                    : static_cast<double>(IndicatorWide(top) - IndicatorWide(value));
            const float y = frame.top + static_cast<float>(drop * frame.height / top);
            if (!std::isfinite(y))
                return;
            AddRect(histogram, x - half, y, x + half, frame.Bottom(), colour);
            return;
        }
        const double shown = std::clamp(std::isfinite(value) ? value : 0.0, 0.0, top);
        const float y = static_cast<float>((top - shown) * frame.height / top);
        if (line.gathered) {
            AddRect(histogram, x - half, frame.top + y, x + half,
                    frame.top + static_cast<float>(static_cast<int32_t>(frame.height)), colour);
            return;
        }
        batch.Rect(x - half, frame.top + y, 0.75f * frame.barWidth,
                   static_cast<float>(static_cast<int32_t>(frame.height)) - y, colour.rgba);
    };

    // A box between two values, at least a pixel high where they meet when the line says so.
    auto box = [&](const PaneLine& line, int64_t index, int32_t slot, float x, double value) {
        const double base = line.base ? line.base(index) : std::nan("");
        const palette::Colour& colour = palette::SignColour(line.tone ? line.tone(index, slot) : 0.0);
        if (!look_.pixelRows) {
            const double span = frame.valueTop - frame.valueBottom;
            const double ya = (frame.valueTop - value) * frame.height / span;
            const double yb = (frame.valueTop - base) * frame.height / span;
            if (!std::isfinite(ya) || !std::isfinite(yb))
                return;
            const float top = frame.top + static_cast<float>(std::min(ya, yb));
            const float height = ya == yb ? (line.flatBoxShows ? 1.0f : 0.0f) : static_cast<float>(std::fabs(ya - yb));
            AddRect(histogram, x - half, top, x + half, top + height, colour);
            return;
        }
        if (!std::isfinite(value) || !std::isfinite(base))
            return;
        const float yb = frame.SingleOffset(static_cast<float>(base));
        const float ya = frame.SingleOffset(static_cast<float>(value));
        const float height = ya == yb && line.flatBoxShows ? 1.0f : std::fabs(ya - yb);
        batch.Rect(x - half, frame.top + std::min(ya, yb), 0.75f * frame.barWidth, height, colour.rgba);
    };

    frame.Walk(reach_, barCount_, [&](int64_t index, int32_t slot) {
        if (skipped_ && skipped_(index))
            return;
        const float centre = frame.SlotCentre(slot);
        const float x = frame.left + centre;
        for (size_t k = 0; ranged && k < lines_.size(); ++k) {
            const PaneLine& line = lines_[k];
            const double value = line.value ? line.value(index) : std::nan("");
            switch (line.style) {
            case PaneStyle::kLine: {
                // A line on a scale of its own runs from its top down to 0.
                const bool own = !std::isnan(line.ownTop);
                if (!look_.pixelRows) {
                    const double y =
                        own ? frame.top + (line.ownTop - value) * frame.height / line.ownTop : frame.Y(value);
                    if (std::isfinite(y))
                        strips[k].push_back({x, static_cast<float>(y)});
                } else if (std::isfinite(static_cast<float>(value))) {
                    strips[k].push_back(
                        {x, own ? frame.top + static_cast<float>((line.ownTop - value) * frame.height / line.ownTop)
                                : pageRow(value)});
                }
                break;
            }
            case PaneStyle::kSegments:
                segments[k].Add(batch, line.colour, x,
                                look_.pixelRows ? pageRow(value) : static_cast<float>(frame.Y(value)));
                break;
            case PaneStyle::kColumns:
                column(line, index, slot, x, value);
                break;
            case PaneStyle::kBoxes:
                box(line, index, slot, x, value);
                break;
            case PaneStyle::kSignedBars:
                if (look_.pixelRows)
                    pageBar(centre, value);
                else
                    panelBar(x, value);
                break;
            }
        }
        if (!monthStarts_)
            return;
        // Month and year starts, at least a date label's width apart.
        sinceSeparator += frame.barWidth;
        if (monthStarts_(index) && sinceSeparator >= frame.dateWidth) {
            batch.Line(x, frame.top, x, frame.Bottom(), separator);
            sinceSeparator = 0.0f;
        }
    });
    batch.Flush();

    if (!histogram.empty())
        GLDrawColoredTriangles(histogram);
    for (size_t k = 0; k < lines_.size(); ++k) {
        if (lines_[k].style != PaneStyle::kLine || strips[k].size() < look_.fewestStripPoints)
            continue;
        GLSetColor(lines_[k].colour);
        GLDrawLineStrip(strips[k], 1.0f);
    }
    cursor();
}

void AddBreakoutSteps(IndicatorPane& pane, std::function<double(int64_t)> close,
                      std::function<int32_t(int64_t)> state, bool flatReversalShows) {
    PaneLine step{PaneStyle::kBoxes, {}, close};
    step.base = [close](int64_t index) { return index > 0 ? close(index - 1) : std::nan(""); };
    step.tone = [state](int64_t index, int32_t) { return state(index); };
    pane.AddLine(std::move(step));
    auto reversed = [close, state](int64_t index) {
        if (index < 2)
            return false;
        const int32_t now = state(index), before = state(index - 1);
        return (now > 0 && before < 0 && close(index) > close(index - 2)) ||
               (now < 0 && before > 0 && close(index - 2) > close(index));
    };
    PaneLine reversal{PaneStyle::kBoxes, {}, [close, reversed](int64_t index) {
                          return reversed(index) ? close(index - 1) : std::nan("");
                      }};
    reversal.base = [close](int64_t index) { return index >= 2 ? close(index - 2) : std::nan(""); };
    reversal.tone = [state](int64_t index, int32_t) {
        return index > 0 && state(index - 1) > 0 ? 1.0 : -1.0;
    };
    reversal.flatBoxShows = flatReversalShows;
    pane.AddLine(std::move(reversal));
}

}  // namespace charts
