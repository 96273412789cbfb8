// The K-line detail page's sub-charts: the volume chart and the indicator charts drawn in the volume panel.
#include "screens/views/ViewDetailUI.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "foundation/StringPreset.h"
#include "ui/ChartDraw.h"

namespace {

constexpr float kDetailGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kAxisLine[4] = {0.298f, 0.298f, 0.298f, 1.0f};
constexpr float kRising[4] = {0.882f, 0.231f, 0.231f, 1.0f};
constexpr float kFalling[4] = {0.192f, 0.663f, 0.192f, 1.0f};
constexpr float kDetailWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kAtrLine[4] = {0.910f, 0.961f, 0.537f, 1.0f};
const VCColor kCanvasGrid{0.3f, 0.3f, 0.3f, 1.0f};
const VCColor kCanvasRising{0.882f, 0.231f, 0.231f, 1.0f};
const VCColor kCanvasFalling{0.192f, 0.663f, 0.192f, 1.0f};

constexpr int32_t kTextFloatLabel = 9;
constexpr int32_t kTextIntLabel = 10;

// Entries of the series colours (texts 7001 + k).
constexpr int32_t kColourK = 17;
constexpr int32_t kColourD = 18;
constexpr int32_t kColourDif = 19;
constexpr int32_t kColourSignal = 20;
constexpr int32_t kColourRsi5 = 22;
constexpr int32_t kColourRsi10 = 23;
constexpr int32_t kColourPlusDi = 24;
constexpr int32_t kColourMinusDi = 25;
constexpr int32_t kColourAdx = 26;
constexpr int32_t kColourCorpLine = 27;
constexpr int32_t kColourBias = 31;

// Saturating truncation toward zero: a runaway or non-finite value never reaches an int cast.
int32_t Truncate(double value) {
    if (!std::isfinite(value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, -2147483647.0, 2147483647.0));
}

// A text of the table with one argument.
template <class Arg>
std::string TableText(int32_t id, Arg value) {
    std::string text;
    GetText(text, id, value);
    return text;
}

std::string Printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Printed(const char* format, int32_t value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// What one paint of a sub-chart reads: the panel's place, the window of bars and the shared labels. The walk
// decides which bars are drawn and draws the time-axis lines; the painters draw the grids and the shapes.
struct SubChartFrame {
    VisualComponent* panel = nullptr;
    VCLabel* numLabel = nullptr;
    const std::vector<IndicatorBar>* bars = nullptr;
    int32_t first = 0;
    int32_t visibleCount = 0;
    float barWidth = 0.0f;
    float chartWidth = 0.0f;
    float dateWidth = 0.0f;
    float L = 0.0f;
    float T = 0.0f;
    int32_t W = 0;
    int32_t H = 0;

    // The label centred on the line y pixels below the panel's top; the clip the label sets is taken off
    // again, so the panel's drawing after it is not cut to the label.
    void Label(const std::string& text, int32_t y) const {
        if (!numLabel)
            return;
        numLabel->caption = text;
        numLabel->top = static_cast<int32_t>(T) + y - numLabel->height / 2;
        const int32_t clip[4] = {0, 0, numLabel->width, numLabel->height};
        numLabel->canvas.SetClip(clip);
        numLabel->Draw();
        numLabel->canvas.SetClip(nullptr);
    }
    // A grid line through the panel's canvas.
    void CanvasLine(int32_t y) const {
        panel->canvas.color = kCanvasGrid;
        panel->canvas.MoveTo(0, y);
        panel->canvas.LineTo(W, y);
    }
    void GlLine(int32_t y) const {
        GLSetColor(kDetailGrid);
        GLDrawLine(L, T + static_cast<float>(y), L + static_cast<float>(W), T + static_cast<float>(y), 1.0f);
    }
    float X(int32_t i) const { return (static_cast<float>(i) + 0.5f) * barWidth; }

    // Calls draw(index, x) for each bar of the window that lies over the chart (x from the panel's left);
    // draw returns false for a bar it skips, which then counts for nothing, time-axis spacing included.
    template <class Draw>
    void Walk(float widthPad, bool skipSeriesStart, bool axisLines, Draw draw) const {
        if (!(barWidth > 0.0f))
            return;
        const float right = chartWidth + widthPad;
        float spacing = dateWidth;
        const int64_t size = static_cast<int64_t>(bars->size());
        for (int32_t i = 0; i < visibleCount; ++i) {
            const int64_t index = static_cast<int64_t>(first) + i;
            if (index < 0)
                continue;
            if (index >= size)
                break;
            if (skipSeriesStart && index == 0)
                continue;
            const float x = X(i);
            if (x + barWidth / 2.0f < 0.0f || x - barWidth / 2.0f > right)
                continue;
            if (!draw(static_cast<int32_t>(index), i, x))
                continue;
            spacing += barWidth;
            if (axisLines && !(*bars)[static_cast<size_t>(index)].axisLabel.empty() && spacing >= dateWidth) {
                GLSetColor(kAxisLine);
                GLDrawLine(L + x, T, L + x, T + static_cast<float>(H), 1.0f);
                spacing = 0.0f;
            }
        }
    }
};

// A line joined bar to bar; the first point only starts it, so no segment enters from outside the window.
class SegmentLine {
public:
    explicit SegmentLine(const ColorValue& colour)
        : colour_{colour.red, colour.green, colour.blue, colour.alpha} {}
    void Add(float x, float y) {
        if (!std::isfinite(y))
            return;
        if (started_) {
            GLSetColor(colour_);
            GLDrawLine(x_, y_, x, y, 1.0f);
        }
        started_ = true;
        x_ = x;
        y_ = y;
    }

private:
    float colour_[4];
    bool started_ = false;
    float x_ = 0.0f;
    float y_ = 0.0f;
};

// The zero line of a signed chart: its depth from the top and the depth of the chart below it, in whole
// pixels; `integer` keeps the truncating integer divisions of the charts of whole figures.
struct ZeroLine {
    int32_t y0 = 0;
    int32_t below = 0;
};

ZeroLine ZeroLineOf(float top, float bottom, int32_t h, bool integer) {
    ZeroLine zero;
    if (integer) {
        const int64_t t = Truncate(top), b = Truncate(bottom);
        if (t == b)
            return zero;
        zero.y0 = static_cast<int32_t>(t * h / (t - b));
        zero.below = static_cast<int32_t>(-b * h / (t - b));
    } else {
        const double range = static_cast<double>(top) - bottom;
        zero.y0 = Truncate(top * static_cast<double>(h) / range);
        zero.below = Truncate(-bottom * static_cast<double>(h) / range);
    }
    return zero;
}

// A signed bar rising from the zero line in red or hanging below it in green, drawn with the panel's canvas.
void NetBar(const SubChartFrame& frame, float x, double v, double top, double bottom, const ZeroLine& zero) {
    if (!std::isfinite(v) || v == 0.0)
        return;
    const int32_t body = Truncate(0.75 * frame.barWidth);
    const int32_t half = Truncate(0.375 * frame.barWidth);
    const int32_t left = Truncate(x) - half;
    VCCanvas& canvas = frame.panel->canvas;
    if (v > 0.0 && top > 0.0) {
        const int32_t height = std::min(Truncate(v * zero.y0 / top), zero.y0);
        canvas.color = kCanvasRising;
        canvas.MoveTo(left, zero.y0 - height);
        canvas.FillRect(body, height);
    } else if (v < 0.0 && bottom < 0.0) {
        const int32_t height = std::min(Truncate(v * zero.below / bottom), frame.H - zero.y0);
        canvas.color = kCanvasFalling;
        canvas.MoveTo(left, zero.y0);
        canvas.FillRect(body, height);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Dispatch

void ViewDetailUI::PaintSubChart(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || bars.empty())
        return;
    switch (subChart) {
    case 0: PaintVolume(sender); break;
    case 1: PaintKdChart(sender); break;
    case 2: PaintMacdChart(sender); break;
    case 3: PaintRsiChart(sender); break;
    case 4: PaintDmiChart(sender); break;
    case 5:
    case 6:
    case 8:
    case 12: PaintNetBars(sender); break;
    case 7: PaintNetBarsWithLine(sender); break;
    case 9: PaintAtrChart(sender); break;
    case 10: PaintBiasChart(sender); break;
    case 11: PaintBreakoutChart(sender); break;
    case 13: PaintShareChart(sender); break;
    default: break;
    }
}

namespace {

// The frame of one paint, with the clip taken off the panel's canvas.
SubChartFrame MakeFrame(VisualComponent* panel, VCLabel* numLabel, const std::vector<IndicatorBar>& bars,
                        int32_t first, int32_t visibleCount, float barWidth, const VisualComponent* chartPanel,
                        const VisualComponent* dateLabel) {
    SubChartFrame frame;
    frame.panel = panel;
    frame.numLabel = numLabel;
    frame.bars = &bars;
    frame.first = first;
    frame.visibleCount = visibleCount;
    frame.barWidth = barWidth;
    frame.chartWidth = chartPanel ? static_cast<float>(chartPanel->width) : static_cast<float>(panel->width);
    frame.dateWidth = dateLabel ? static_cast<float>(dateLabel->width) : 0.0f;
    frame.L = static_cast<float>(panel->left);
    frame.T = static_cast<float>(panel->top);
    frame.W = panel->width;
    frame.H = panel->height;
    panel->canvas.SetClip(nullptr);
    return frame;
}

// Lines at the top and the bottom labelled with the range's ends, and, unless the range is empty, the middle
// line; false for an empty range, which leaves nothing more to draw.
bool MidRangeGrid(const SubChartFrame& frame, float top, float bottom) {
    frame.CanvasLine(0);
    frame.Label(Printed("%.02f", static_cast<double>(top)), 0);
    frame.CanvasLine(frame.H);
    frame.Label(Printed("%.02f", static_cast<double>(bottom)), frame.H);
    if (top == bottom)
        return false;
    frame.CanvasLine(frame.H / 2);
    frame.Label(Printed("%.02f", (static_cast<double>(top) - bottom) * 0.5 + bottom), frame.H / 2);
    return true;
}

// The edge lines of a signed chart and, unless the range is empty, its zero line; false for an empty range.
bool ZeroLineGrid(const SubChartFrame& frame, float top, float bottom, bool floatLabels, bool integer,
                  ZeroLine& zero) {
    frame.CanvasLine(0);
    frame.Label(floatLabels ? Printed("%.02f", static_cast<double>(top)) : Printed("%d", Truncate(top)), 0);
    frame.CanvasLine(frame.H);
    frame.Label(floatLabels ? Printed("%.02f", static_cast<double>(bottom)) : Printed("%d", Truncate(bottom)),
                frame.H);
    if (top == bottom || (integer && Truncate(top) == Truncate(bottom)))
        return false;
    zero = ZeroLineOf(top, bottom, frame.H, integer);
    frame.CanvasLine(zero.y0);
    frame.Label("0", zero.y0);
    return true;
}

// Lines at the top, the middle and the bottom drawn with GL, each labelled by `text` of its value.
template <class Text>
void HalvesGrid(const SubChartFrame& frame, double top, double bottom, Text text) {
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t y = k * frame.H / 2;
        frame.GlLine(y);
        frame.Label(text(top - k * (top - bottom) / 2.0), y);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Volume

void ViewDetailUI::PaintVolume(VisualComponent* panel) {
    if (!panel || bars.empty())
        return;
    const SubChartFrame frame =
        MakeFrame(panel, numLabel, bars, FirstVisibleBar(), visibleCount, barWidth, chartPanel, dateLabel);
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t y = k * frame.H / 2;
        frame.CanvasLine(y);
        frame.Label(Printed("%d", static_cast<int32_t>(volumeTop - int64_t{k} * volumeTop / 2)), y);
    }
    // A scale without a top has no height to draw volumes in.
    const bool scaled = volumeTop > 0;
    const double top = volumeTop;
    const double h = frame.H;
    auto yOf = [&](double value) { return static_cast<float>((top - value) * h / top); };

    const bool shortOn = IsOverlayOn(kShortCheck);
    const bool longOn = IsOverlayOn(kLongCheck);
    std::vector<SegmentLine> averages;
    for (size_t k = 0; k < 6; ++k)
        averages.emplace_back(seriesColours[k]);

    frame.Walk(0.0f, false, true, [&](int32_t index, int32_t i, float x) {
        const IndicatorBar& bar = bars[static_cast<size_t>(index)];
        if (scaled) {
            // The window's first bar has no neighbour in view to compare with.
            const float* colour = kDetailWhite;
            if (i > 0 && index > 0) {
                const float previous = bars[static_cast<size_t>(index - 1)].close;
                colour = bar.close > previous ? kRising : bar.close < previous ? kFalling : kDetailWhite;
            }
            const double volume = std::clamp<double>(bar.volume, 0.0, top);
            const float yv = yOf(volume);
            GLSetColor(colour);
            GLFillRect(frame.L + x - 0.375f * barWidth, frame.T + yv, 0.75f * barWidth,
                       static_cast<float>(frame.H) - yv);
            const float values[6] = {bar.volSma5, bar.volSma10, bar.volSma20,
                                     bar.volSma60, bar.volSma120, bar.volSma240};
            for (size_t k = 0; k < 6; ++k) {
                if (!(k < 3 ? shortOn : longOn) || !(values[k] > 0.0f))
                    continue;
                averages[k].Add(frame.L + x, frame.T + yOf(values[k]));
            }
        }
        return true;
    });
}

// ---------------------------------------------------------------------------------------------------------
// Lines on a range of their own: KD, RSI, DMI

void ViewDetailUI::PaintKdChart(VisualComponent* panel) {
    const SubChartFrame frame =
        MakeFrame(panel, numLabel, bars, FirstVisibleBar(), visibleCount, barWidth, chartPanel, dateLabel);
    const ValueRange range = subRanges[kRange1];
    if (!MidRangeGrid(frame, range.top, range.bottom))
        return;
    const double span = static_cast<double>(range.top) - range.bottom;
    auto y = [&](float v) { return frame.T + static_cast<float>((range.top - v) * frame.H / span); };
    SegmentLine k(seriesColours[kColourK]), d(seriesColours[kColourD]);
    frame.Walk(0.0f, false, true, [&](int32_t index, int32_t, float x) {
        const IndicatorBar& bar = bars[static_cast<size_t>(index)];
        k.Add(frame.L + x, y(bar.k9));
        d.Add(frame.L + x, y(bar.d9));
        return true;
    });
}

void ViewDetailUI::PaintRsiChart(VisualComponent* panel) {
    const SubChartFrame frame =
        MakeFrame(panel, numLabel, bars, FirstVisibleBar(), visibleCount, barWidth, chartPanel, dateLabel);
    const ValueRange range = subRanges[kRange3];
    if (!MidRangeGrid(frame, range.top, range.bottom))
        return;
    const double span = static_cast<double>(range.top) - range.bottom;
    auto y = [&](float v) { return frame.T + static_cast<float>((range.top - v) * frame.H / span); };
    SegmentLine rsi5(seriesColours[kColourRsi5]), rsi10(seriesColours[kColourRsi10]);
    frame.Walk(0.0f, false, true, [&](int32_t index, int32_t, float x) {
        const IndicatorBar& bar = bars[static_cast<size_t>(index)];
        rsi5.Add(frame.L + x, y(bar.rsi5));
        rsi10.Add(frame.L + x, y(bar.rsi10));
        return true;
    });
}

void ViewDetailUI::PaintDmiChart(VisualComponent* panel) {
    const SubChartFrame frame =
        MakeFrame(panel, numLabel, bars, FirstVisibleBar(), visibleCount, barWidth, chartPanel, dateLabel);
    const ValueRange range = subRanges[kRange4];
    if (!MidRangeGrid(frame, range.top, range.bottom))
        return;
    const double span = static_cast<double>(range.top) - range.bottom;
    auto y = [&](float v) { return frame.T + static_cast<float>((range.top - v) * frame.H / span); };
    SegmentLine plus(seriesColours[kColourPlusDi]), minus(seriesColours[kColourMinusDi]),
        adx(seriesColours[kColourAdx]);
    frame.Walk(0.0f, false, true, [&](int32_t index, int32_t, float x) {
        const IndicatorBar& bar = bars[static_cast<size_t>(index)];
        // The series' start, before the averages exist, is left empty as if out of view.
        if (!(bar.plusDi14 > 0.0f) && !(bar.minusDi14 > 0.0f) && !(bar.adx14 > 0.0f))
            return false;
        plus.Add(frame.L + x, y(bar.plusDi14));
        minus.Add(frame.L + x, y(bar.minusDi14));
        adx.Add(frame.L + x, y(bar.adx14));
        return true;
    });
}

// ---------------------------------------------------------------------------------------------------------
// Signed bars around a zero line: MACD, the institutional figures, the indicator figure

void ViewDetailUI::PaintMacdChart(VisualComponent* panel) {
    const SubChartFrame frame =
        MakeFrame(panel, numLabel, bars, FirstVisibleBar(), visibleCount, barWidth, chartPanel, dateLabel);
    const ValueRange range = subRanges[kRange2];
    ZeroLine zero;
    if (!ZeroLineGrid(frame, range.top, range.bottom, true, false, zero))
        return;
    const double span = static_cast<double>(range.top) - range.bottom;
    auto y = [&](float v) { return frame.T + static_cast<float>((range.top - v) * frame.H / span); };
    SegmentLine signal(seriesColours[kColourSignal]), dif(seriesColours[kColourDif]);
    frame.Walk(0.0f, false, true, [&](int32_t index, int32_t, float x) {
        const IndicatorBar& bar = bars[static_cast<size_t>(index)];
        NetBar(frame, x, bar.osc, range.top, range.bottom, zero);
        signal.Add(frame.L + x, y(bar.macd));
        dif.Add(frame.L + x, y(bar.macd + bar.osc));
        return true;
    });
}

void ViewDetailUI::PaintNetBars(VisualComponent* panel) {
    SubRange which = kRange5;
    int32_t IndicatorBar::*cell = &IndicatorBar::screenCount2;
    bool integer = true;
    switch (subChart) {
    case 5: break;
    case 6:
        which = kRange6;
        cell = &IndicatorBar::screenCount3;
        break;
    case 8:
        which = kRange8;
        cell = &IndicatorBar::screenCount1;
        break;
    case 12:
        which = kRange12;
        cell = &IndicatorBar::screenCount6;
        integer = false;
        break;
    default: return;
    }
    const SubChartFrame frame =
        MakeFrame(panel, numLabel, bars, FirstVisibleBar(), visibleCount, barWidth, chartPanel, dateLabel);
    const ValueRange range = subRanges[static_cast<size_t>(which)];
    ZeroLine zero;
    if (!ZeroLineGrid(frame, range.top, range.bottom, false, integer, zero))
        return;
    // The integer charts measure their bars against the whole tops their labels show.
    const double top = integer ? Truncate(range.top) : range.top;
    const double bottom = integer ? Truncate(range.bottom) : range.bottom;
    frame.Walk(0.0f, false, true, [&](int32_t index, int32_t, float x) {
        NetBar(frame, x, bars[static_cast<size_t>(index)].*cell, top, bottom, zero);
        return true;
    });
}

void ViewDetailUI::PaintNetBarsWithLine(VisualComponent* panel) {
    const SubChartFrame frame =
        MakeFrame(panel, numLabel, bars, FirstVisibleBar(), visibleCount, barWidth, chartPanel, dateLabel);
    const ValueRange range = subRanges[kRange7];
    ZeroLine zero;
    if (!ZeroLineGrid(frame, range.top, range.bottom, false, false, zero))
        return;
    const double span = static_cast<double>(range.top) - range.bottom;
    auto y = [&](double v) { return frame.T + static_cast<float>((range.top - v) * frame.H / span); };
    SegmentLine line(seriesColours[kColourCorpLine]);
    frame.Walk(0.0f, false, true, [&](int32_t index, int32_t, float x) {
        const IndicatorBar& bar = bars[static_cast<size_t>(index)];
        NetBar(frame, x, bar.screenCount4, range.top, range.bottom, zero);
        line.Add(frame.L + x, y(bar.screenCount5));
        return true;
    });
}

// ---------------------------------------------------------------------------------------------------------
// Strips and boxes on a halves grid: ATR, bias, breakout

void ViewDetailUI::PaintAtrChart(VisualComponent* panel) {
    const SubChartFrame frame =
        MakeFrame(panel, numLabel, bars, FirstVisibleBar(), visibleCount, barWidth, chartPanel, dateLabel);
    const ValueRange range = subRanges[kRange9];
    numLabel->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    HalvesGrid(frame, range.top, range.bottom, [](double value) { return TableText(kTextFloatLabel, value); });
    const double span = static_cast<double>(range.top) - range.bottom;
    if (!(span != 0.0))
        return;
    std::vector<ChartPoint> strip;
    frame.Walk(0.5f, true, true, [&](int32_t index, int32_t, float x) {
        const float v = bars[static_cast<size_t>(index)].atr14;
        if (std::isfinite(v))
            strip.push_back({frame.L + x, frame.T + static_cast<float>((range.top - v) * frame.H / span)});
        return true;
    });
    if (strip.size() >= 2) {
        GLSetColor(kAtrLine);
        GLDrawLineStrip(strip, 1.0f);
    }
}

void ViewDetailUI::PaintBiasChart(VisualComponent* panel) {
    const SubChartFrame frame =
        MakeFrame(panel, numLabel, bars, FirstVisibleBar(), visibleCount, barWidth, chartPanel, dateLabel);
    const ValueRange range = subRanges[kRange10];
    numLabel->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    HalvesGrid(frame, range.top, range.bottom, [](double value) { return TableText(kTextIntLabel, Truncate(value)); });
    const double span = static_cast<double>(range.top) - range.bottom;
    if (!(span != 0.0))
        return;
    std::vector<ChartPoint> strip;
    frame.Walk(0.5f, true, true, [&](int32_t index, int32_t, float x) {
        const float v = bars[static_cast<size_t>(index)].bias20;
        if (std::isfinite(v))
            strip.push_back({frame.L + x, frame.T + static_cast<float>((range.top - v) * frame.H / span)});
        return true;
    });
    if (strip.size() >= 2) {
        const ColorValue& c = seriesColours[kColourBias];
        const float colour[4] = {c.red, c.green, c.blue, c.alpha};
        GLSetColor(colour);
        GLDrawLineStrip(strip, 1.0f);
    }
}

void ViewDetailUI::PaintBreakoutChart(VisualComponent* panel) {
    const double span = static_cast<double>(priceTop) - priceBottom;
    if (!(span > 0.0))
        return;  // no price scale yet: nothing, grid included
    const SubChartFrame frame =
        MakeFrame(panel, numLabel, bars, FirstVisibleBar(), visibleCount, barWidth, chartPanel, dateLabel);
    numLabel->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    HalvesGrid(frame, priceTop, priceBottom, [](double value) { return TableText(kTextIntLabel, Truncate(value)); });
    auto y = [&](float v) { return static_cast<float>((priceTop - v) * frame.H / span); };
    frame.Walk(0.5f, true, true, [&](int32_t index, int32_t, float x) {
        const IndicatorBar& bar = bars[static_cast<size_t>(index)];
        const IndicatorBar& previous = bars[static_cast<size_t>(index - 1)];
        const float left = frame.L + x - 0.375f * barWidth;
        const float width = 0.75f * barWidth;
        GLSetColor(bar.breakout >= 1 ? kRising : bar.breakout <= -1 ? kFalling : kDetailWhite);
        const float y1 = y(previous.close);
        const float y2 = y(bar.close);
        const float height = y1 == y2 ? 1.0f : std::fabs(y2 - y1);
        GLFillRect(left, frame.T + std::min(y1, y2), width, height);
        if (index >= 2) {
            // A turn repaints the move before it in the colour of the new direction.
            const float twoBack = bars[static_cast<size_t>(index - 2)].close;
            const bool turnedUp = previous.breakout <= -1 && bar.breakout >= 1 && bar.close > twoBack;
            const bool turnedDown = previous.breakout >= 1 && bar.breakout <= -1 && bar.close < twoBack;
            if (turnedUp || turnedDown) {
                const float y3 = y(twoBack);
                GLSetColor(turnedUp ? kFalling : kRising);
                GLFillRect(left, frame.T + std::min(y1, y3), width, std::fabs(y1 - y3));
            }
        }
        return true;
    });
}

// ---------------------------------------------------------------------------------------------------------
// The share chart: the column-49 figure as bars and as a share of the bar's volume

void ViewDetailUI::PaintShareChart(VisualComponent* panel) {
    // The pair of the range holds the bars' top and the share's top, both over 0.
    const double barTop = subRanges[kRange13].top;
    const double shareTop = subRanges[kRange13].bottom;
    if (!(barTop > 0.0))
        return;  // no figure in view: no scale to draw on
    const SubChartFrame frame =
        MakeFrame(panel, numLabel, bars, FirstVisibleBar(), visibleCount, barWidth, chartPanel, dateLabel);
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t y = k * frame.H / 2;
        frame.GlLine(y);
        frame.Label(Printed("%d", Truncate(barTop - k * barTop / 2.0)), y);
    }
    std::vector<ChartColoredVertex> boxes;
    std::vector<ChartPoint> line;
    const float bottom = frame.T + static_cast<float>(frame.H);
    frame.Walk(0.0f, false, false, [&](int32_t index, int32_t, float x) {
        const IndicatorBar& bar = bars[static_cast<size_t>(index)];
        const double v = bar.screenCount7;
        const float left = frame.L + x - 0.375f * barWidth;
        const float right = frame.L + x + 0.375f * barWidth;
        const float top =
            frame.T + static_cast<float>((barTop - std::clamp(v, 0.0, barTop)) * frame.H / barTop);
        const ChartColoredVertex corners[4] = {{left, top, 255, 255, 255, 255},
                                               {right, top, 255, 255, 255, 255},
                                               {right, bottom, 255, 255, 255, 255},
                                               {left, bottom, 255, 255, 255, 255}};
        for (int corner : {0, 1, 2, 0, 2, 3})
            boxes.push_back(corners[corner]);
        // A share needs a volume to be a share of.
        if (v > 0.0 && bar.volume > 0 && shareTop > 0.0) {
            const double share = std::min(100.0 * v / bar.volume, shareTop);
            line.push_back({frame.L + x, frame.T + static_cast<float>(frame.H * (shareTop - share) / shareTop)});
        }
        return true;
    });
    GLDrawColoredTriangles(boxes);
    if (line.size() >= 2) {
        const ColorValue& c = seriesColours[kColourBias];
        const float colour[4] = {c.red, c.green, c.blue, c.alpha};
        GLSetColor(colour);
        GLDrawLineStrip(line, 1.0f);
    }
}
