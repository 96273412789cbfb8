// The K-line analysis panel's indicator panes under the candle chart: volume, KD, MACD, RSI, DMI, the four
// institutional figures, ATR, bias, breakout boxes and the two figure panes, one at a time in "VolumePanel".
#include "screens/analysis/AnalyseKUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "screens/stock/AnalysisChartKit.h"
#include "ui/ChartDraw.h"

namespace {

constexpr float kPaneGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kSeparator[4] = {76 / 255.0f, 76 / 255.0f, 76 / 255.0f, 1.0f};
constexpr float kAtrLine[4] = {232 / 255.0f, 245 / 255.0f, 137 / 255.0f, 1.0f};

// Formats of the text-table axes: a double for ATR, a whole number for bias and breakout.
constexpr int32_t kTextFloatAxis = 9;
constexpr int32_t kTextIntAxis = 10;

// Colour entries of the panes' lines.
constexpr size_t kColourVolumeMa5 = 0;
constexpr size_t kColourK = 17;
constexpr size_t kColourD = 18;
constexpr size_t kColourDif = 19;
constexpr size_t kColourSignal = 20;
constexpr size_t kColourRsi5 = 22;
constexpr size_t kColourRsi10 = 23;
constexpr size_t kColourPlusDi = 24;
constexpr size_t kColourMinusDi = 25;
constexpr size_t kColourAdx = 26;
constexpr size_t kColourCorporate5 = 27;
constexpr size_t kColourBiasAndShare = 31;

using chartkit::AddRect;
using chartkit::kFall;
using chartkit::kRise;
using chartkit::kUnchanged;
using chartkit::Rgba8;

// Saturating truncation toward zero; a non-finite value becomes 0 rather than reaching an int cast.
int64_t Trunc(double value) {
    if (!std::isfinite(value))
        return 0;
    return static_cast<int64_t>(std::clamp(value, -1.0e12, 1.0e12));
}

// One line of a pane, gathered over the bars and drawn as one strip.
struct Line {
    float colour[4];
    std::vector<ChartPoint> points;

    void Add(float x, double y) {
        if (std::isfinite(y))
            points.push_back({x, static_cast<float>(y)});
    }
    void Draw() const {
        if (points.empty())
            return;
        GLSetColor(colour);
        GLDrawLineStrip(points, 1.0f);
    }
};

Line LineOf(const ColorValue& c) {
    return Line{{c.red, c.green, c.blue, c.alpha}, {}};
}

std::string Printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Printed(int64_t value) {
    return std::to_string(value);
}

// Which bars of the window a pane takes (the date separators count only those).
enum class Take {
    kEvery,         // every bar of the window in the series
    kOverChart,     // those whose slot touches the chart's width
    kPastFirstBar,  // those, with half a pixel more on the right, but never the series' first bar
};

// What one draw of a pane shares: the pane's place, the window and the labels it moves.
struct PaneFrame {
    VisualComponent* panel = nullptr;
    VCLabel* numLabel = nullptr;
    float L = 0.0f;
    float T = 0.0f;  // the pane's top, under the legend
    float H = 0.0f;
    float right = 0.0f;  // the panel's right edge
    float chartWidth = 0.0f;
    float dateWidth = 0.0f;
    float barWidth = 0.0f;
    int64_t first = 0;
    int32_t visibleCount = 0;
    const std::vector<IndicatorBar>* bars = nullptr;

    float Bottom() const { return T + H; }

    // A grid line `offset` pixels under the pane's top with its label centred on it.
    void Grid(double offset, const std::string& text) const {
        const float y = T + static_cast<float>(offset);
        GLSetColor(kPaneGrid);
        GLDrawLine(L, y, right, y, 1.0f);
        numLabel->caption = text;
        numLabel->top = static_cast<int32_t>(Trunc(y)) - numLabel->height / 2;
        numLabel->Draw();
    }

    // Calls take(bar, index, x) for each bar the pane takes, x the slot's centre in window pixels; take returns
    // false for a bar it leaves out, which then counts for nothing, date separators included.
    template <class Fn>
    void Walk(Take which, bool separators, Fn take) const {
        if (!(barWidth > 0.0f))
            return;
        const int64_t count = static_cast<int64_t>(bars->size());
        const float reach = chartWidth + (which == Take::kPastFirstBar ? 0.5f : 0.0f);
        float sinceSeparator = dateWidth;
        for (int32_t k = 0; k < visibleCount; ++k) {
            const int64_t index = first + k;
            if (index < 0 || index >= count)
                continue;
            const float c = (static_cast<float>(k) + 0.5f) * barWidth;
            if (which != Take::kEvery && (c + barWidth / 2.0f < 0.0f || c - barWidth / 2.0f > reach))
                continue;
            if (which == Take::kPastFirstBar && index == 0)
                continue;
            const IndicatorBar& bar = (*bars)[static_cast<size_t>(index)];
            const float x = L + c;
            if (!take(bar, index, x))
                continue;
            if (!separators)
                continue;
            // Month and year starts, at least a date label's width apart, on the main chart's bars.
            sinceSeparator += barWidth;
            if (!bar.axisLabel.empty() && sinceSeparator >= dateWidth) {
                GLSetColor(kSeparator);
                GLDrawLine(x, T, x, Bottom(), 1.0f);
                sinceSeparator = 0.0f;
            }
        }
    }
};

// A signed histogram's bar from the zero line: up in the rise colour, down in the fall colour; a value whose
// height truncates to no pixel draws nothing.
void AddSignedBar(std::vector<ChartColoredVertex>& out, const PaneFrame& f, float x,
                  const AnalyseKUI::PaneScale& s, double value) {
    if (!std::isfinite(value) || value == 0.0)
        return;
    const float half = 0.375f * f.barWidth;
    if (value > 0.0) {
        const int64_t h = s.top != 0.0 ? Trunc(value * s.zero / s.top) : 0;
        if (h == 0)
            return;
        const float top = f.T + static_cast<float>(Trunc(s.zero - static_cast<double>(h)));
        AddRect(out, x - half, top, x + half, top + static_cast<float>(h), kRise);
    } else {
        const int64_t h = s.bottom != 0.0 ? Trunc(value * s.below / s.bottom) : 0;
        if (h == 0)
            return;
        const float top = f.T + static_cast<float>(Trunc(s.zero));
        AddRect(out, x - half, top, x + half, top + static_cast<float>(h), kFall);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Ranges and the paint handler

AnalyseKUI::PaneScale AnalyseKUI::GetPaneScale(int32_t type, int32_t height) const {
    PaneScale s;
    bool wholeZero = false;  // the zero line in whole numbers, truncating
    switch (type) {
    case 0: s.top = volumeTop; break;
    case 1: s.top = kdTop, s.bottom = kdBottom; break;
    case 2: s.top = macdTop, s.bottom = macdBottom; break;
    case 3: s.top = rsiTop, s.bottom = rsiBottom; break;
    case 4: s.top = dmiTop, s.bottom = dmiBottom; break;
    case 5: s.top = corporate2Top, s.bottom = corporate2Bottom, wholeZero = true; break;
    case 6: s.top = corporate3Top, s.bottom = corporate3Bottom, wholeZero = true; break;
    case 7: s.top = corporate4Top, s.bottom = corporate4Bottom; break;
    case 8: s.top = corporate1Top, s.bottom = corporate1Bottom, wholeZero = true; break;
    case 9: s.top = atrTop, s.bottom = atrBottom; break;
    case 10: s.top = biasTop, s.bottom = biasBottom; break;
    case 11: s.top = priceTop, s.bottom = priceBottom; break;
    case 12: s.top = indicatorFigureTop, s.bottom = indicatorFigureBottom; break;
    case 13: s.top = candleFigureTop; break;
    default: return s;
    }
    // An inverted range (the DMI pane without a positive value) is as unusable as a flat one.
    s.ranged = std::isfinite(s.top) && std::isfinite(s.bottom) && s.top > s.bottom;
    if (!s.ranged)
        return s;
    if (wholeZero) {
        // The figures reach the int32 limits, so their products are taken in 64 bits.
        const int64_t top = static_cast<int64_t>(s.top), bottom = static_cast<int64_t>(s.bottom);
        s.zero = static_cast<double>(top * height / (top - bottom));
        s.below = static_cast<double>(-bottom * height / (top - bottom));
    } else {
        s.zero = s.top * height / (s.top - s.bottom);
        s.below = -s.bottom * height / (s.top - s.bottom);
    }
    return s;
}

void AnalyseKUI::PaintSubCharts(VisualComponent* sender, const VCEventArgs&) {
    if (!controlsComplete || sender != volumePanel)
        return;
    if (bars.empty()) {
        const int32_t rect[4] = {noDataLabel->left, noDataLabel->top, noDataLabel->width, noDataLabel->height};
        noDataLabel->left = sender->left;
        noDataLabel->top = sender->top;
        noDataLabel->width = sender->width;
        noDataLabel->height = sender->height;
        noDataLabel->Draw();
        // The candle chart places the same label over its own panel.
        noDataLabel->left = rect[0];
        noDataLabel->top = rect[1];
        noDataLabel->width = rect[2];
        noDataLabel->height = rect[3];
        return;
    }
    VCHTMLViewer* legend = subDescriptionViewers[1];
    legend->height = legend->contentHeight;
    legend->Draw();
    switch (subChartType) {
    case 0: PaintVolumePane(sender); break;
    case 1: PaintKdPane(sender); break;
    case 2: PaintMacdPane(sender); break;
    case 3: PaintRsiPane(sender); break;
    case 4: PaintDmiPane(sender); break;
    case 5: PaintCorporate2Pane(sender); break;
    case 6: PaintCorporate3Pane(sender); break;
    case 7: PaintCorporate4Pane(sender); break;
    case 8: PaintCorporate1Pane(sender); break;
    case 9: PaintAtrPane(sender); break;
    case 10: PaintBiasPane(sender); break;
    case 11: PaintBreakoutPane(sender); break;
    case 12: PaintIndicatorFigurePane(sender); break;
    case 13: PaintCandleFigurePane(sender); break;
    default: break;
    }
    PaintCursorInPane();
}

// ---------------------------------------------------------------------------------------------------------
// Shared steps of the painters

namespace {

// The pane under the legend; false when nothing of it is left to draw in.
bool FramePane(PaneFrame& f, VisualComponent* panel, VCLabel* numLabel, const VCHTMLViewer* legend,
               const VisualComponent* chartPanel, const VCLabel* dateLabel) {
    const int32_t reserved = numLabel->height / 2 + legend->height;
    f.panel = panel;
    f.numLabel = numLabel;
    f.L = static_cast<float>(panel->left);
    f.right = static_cast<float>(panel->left + panel->width);
    f.T = static_cast<float>(panel->top + reserved);
    f.H = static_cast<float>(panel->height - reserved);
    f.chartWidth = static_cast<float>(chartPanel->width);
    f.dateWidth = static_cast<float>(dateLabel->width);
    panel->canvas.SetClip(nullptr);  // values beyond the range are drawn beyond the grid
    return f.H > 0.0f;
}

// Unsigned panes: the top value, half of it and 0.
void UnsignedAxis(const PaneFrame& f, int64_t top) {
    for (int64_t i = 0; i < 3; ++i)
        f.Grid(static_cast<double>(Trunc(i * f.H / 2.0)), Printed(Trunc(top - top * i / 2.0)));
}

// Banded panes: top and bottom, and the middle when the range is not flat.
void BandedAxis(const PaneFrame& f, const AnalyseKUI::PaneScale& s) {
    f.Grid(0.0, Printed("%.02f", s.top));
    f.Grid(f.H, Printed("%.02f", s.bottom));
    if (s.ranged)
        f.Grid(static_cast<double>(Trunc(f.H / 2.0)), Printed("%.02f", (s.top - s.bottom) / 2.0 + s.bottom));
}

// Signed panes: top and bottom, and the zero line when the range is not flat.
void SignedAxis(const PaneFrame& f, const AnalyseKUI::PaneScale& s, bool whole) {
    f.Grid(0.0, whole ? Printed(Trunc(s.top)) : Printed("%.02f", s.top));
    f.Grid(f.H, whole ? Printed(Trunc(s.bottom)) : Printed("%.02f", s.bottom));
    // On the whole pixel where the histogram's bars meet, so the line neither blurs nor pokes past the panel.
    if (s.ranged)
        f.Grid(static_cast<double>(Trunc(s.zero)), "0");
}

// Text-table panes: three lines labelled through text 9 (a double) or 10 (a whole number), the labels white
// and the date label back on the panel's bottom edge, where the candle chart draws it.
void TextTableAxis(const PaneFrame& f, const AnalyseKUI::PaneScale& s, bool whole, VCLabel* dateLabel) {
    f.numLabel->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    dateLabel->top = f.panel->top + f.panel->height;
    std::string text;
    for (int32_t i = 0; i < 3; ++i) {
        const double value = s.top - i * (s.top - s.bottom) / 2.0;
        if (whole)
            GetText(text, kTextIntAxis, static_cast<int32_t>(Trunc(value)));
        else
            GetText(text, kTextFloatAxis, value);
        f.Grid(static_cast<double>(Trunc(i * f.H / 2.0)), text);
    }
}

double Scaled(const PaneFrame& f, const AnalyseKUI::PaneScale& s, double value) {
    return f.T + (s.top - value) * f.H / (s.top - s.bottom);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The painters

void AnalyseKUI::PaintVolumePane(VisualComponent* panel) {
    PaneFrame f{.barWidth = barWidth, .first = FirstVisibleBar(), .visibleCount = visibleCount, .bars = &bars};
    if (!FramePane(f, panel, numLabel, subDescriptionViewers[1], chartPanel, dateLabel))
        return;
    UnsignedAxis(f, volumeTop);
    if (volumeTop <= 0)
        return;
    const bool shortOn = IsCheckOn(kShortCheck), longOn = IsCheckOn(kLongCheck);
    const float IndicatorBar::*averages[6] = {&IndicatorBar::volSma5,  &IndicatorBar::volSma10,
                                               &IndicatorBar::volSma20, &IndicatorBar::volSma60,
                                               &IndicatorBar::volSma120, &IndicatorBar::volSma240};
    std::vector<Line> lines;
    for (size_t a = 0; a < 6; ++a)
        lines.push_back(LineOf(lineColors[kColourVolumeMa5 + a]));
    const double top = volumeTop;
    std::vector<ChartColoredVertex> rects;
    const float half = 0.375f * barWidth;
    f.Walk(Take::kOverChart, true, [&](const IndicatorBar& bar, int64_t index, float x) {
        const float y = f.T + static_cast<float>(static_cast<double>(volumeTop - static_cast<int64_t>(bar.volume)) *
                                                 f.H / top);
        Rgba8 colour = kUnchanged;
        if (index > 0) {
            const float previous = bars[static_cast<size_t>(index - 1)].close;
            colour = bar.close > previous ? kRise : bar.close < previous ? kFall : kUnchanged;
        }
        AddRect(rects, x - half, y, x + half, f.Bottom(), colour);
        for (size_t a = 0; a < 6; ++a) {
            const float value = bar.*averages[a];
            // An average starts where its period is filled.
            if ((a < 3 ? shortOn : longOn) && value > 0.0f)
                lines[a].Add(x, f.T + (top - value) * f.H / top);
        }
        return true;
    });
    if (!rects.empty())
        GLDrawColoredTriangles(rects);
    for (const Line& line : lines)
        line.Draw();
}

void AnalyseKUI::PaintKdPane(VisualComponent* panel) {
    PaneFrame f{.barWidth = barWidth, .first = FirstVisibleBar(), .visibleCount = visibleCount, .bars = &bars};
    if (!FramePane(f, panel, numLabel, subDescriptionViewers[1], chartPanel, dateLabel))
        return;
    const PaneScale s = GetPaneScale(1, static_cast<int32_t>(f.H));
    BandedAxis(f, s);
    if (!s.ranged)
        return;
    Line k = LineOf(lineColors[kColourK]), d = LineOf(lineColors[kColourD]);
    f.Walk(Take::kEvery, true, [&](const IndicatorBar& bar, int64_t, float x) {
        k.Add(x, Scaled(f, s, bar.k9));
        d.Add(x, Scaled(f, s, bar.d9));
        return true;
    });
    k.Draw();
    d.Draw();
}

void AnalyseKUI::PaintMacdPane(VisualComponent* panel) {
    PaneFrame f{.barWidth = barWidth, .first = FirstVisibleBar(), .visibleCount = visibleCount, .bars = &bars};
    if (!FramePane(f, panel, numLabel, subDescriptionViewers[1], chartPanel, dateLabel))
        return;
    const PaneScale s = GetPaneScale(2, static_cast<int32_t>(f.H));
    SignedAxis(f, s, false);
    if (!s.ranged)
        return;
    std::vector<ChartColoredVertex> rects;
    Line signal = LineOf(lineColors[kColourSignal]), dif = LineOf(lineColors[kColourDif]);
    f.Walk(Take::kEvery, true, [&](const IndicatorBar& bar, int64_t, float x) {
        AddSignedBar(rects, f, x, s, bar.osc);
        signal.Add(x, Scaled(f, s, bar.macd));
        dif.Add(x, Scaled(f, s, static_cast<double>(bar.macd) + bar.osc));
        return true;
    });
    if (!rects.empty())
        GLDrawColoredTriangles(rects);
    signal.Draw();
    dif.Draw();
}

void AnalyseKUI::PaintRsiPane(VisualComponent* panel) {
    PaneFrame f{.barWidth = barWidth, .first = FirstVisibleBar(), .visibleCount = visibleCount, .bars = &bars};
    if (!FramePane(f, panel, numLabel, subDescriptionViewers[1], chartPanel, dateLabel))
        return;
    const PaneScale s = GetPaneScale(3, static_cast<int32_t>(f.H));
    BandedAxis(f, s);
    if (!s.ranged)
        return;
    Line rsi5 = LineOf(lineColors[kColourRsi5]), rsi10 = LineOf(lineColors[kColourRsi10]);
    f.Walk(Take::kEvery, true, [&](const IndicatorBar& bar, int64_t, float x) {
        rsi5.Add(x, Scaled(f, s, bar.rsi5));
        rsi10.Add(x, Scaled(f, s, bar.rsi10));
        return true;
    });
    rsi5.Draw();
    rsi10.Draw();
}

void AnalyseKUI::PaintDmiPane(VisualComponent* panel) {
    PaneFrame f{.barWidth = barWidth, .first = FirstVisibleBar(), .visibleCount = visibleCount, .bars = &bars};
    if (!FramePane(f, panel, numLabel, subDescriptionViewers[1], chartPanel, dateLabel))
        return;
    const PaneScale s = GetPaneScale(4, static_cast<int32_t>(f.H));
    BandedAxis(f, s);
    if (!s.ranged)
        return;
    Line plus = LineOf(lineColors[kColourPlusDi]), minus = LineOf(lineColors[kColourMinusDi]),
         adx = LineOf(lineColors[kColourAdx]);
    f.Walk(Take::kEvery, true, [&](const IndicatorBar& bar, int64_t, float x) {
        // A bar before the DMI exists is left out; its neighbours join directly.
        if (!(bar.plusDi14 > 0.0f) && !(bar.minusDi14 > 0.0f) && !(bar.adx14 > 0.0f))
            return false;
        plus.Add(x, Scaled(f, s, bar.plusDi14));
        minus.Add(x, Scaled(f, s, bar.minusDi14));
        adx.Add(x, Scaled(f, s, bar.adx14));
        return true;
    });
    plus.Draw();
    minus.Draw();
    adx.Draw();
}

namespace {

// A signed pane of whole figures: the histogram of `cell` and, when given, a line of `lineCell` on its range.
void PaintFigurePane(const PaneFrame& f, const AnalyseKUI::PaneScale& s, int32_t IndicatorBar::*cell,
                     int32_t IndicatorBar::*lineCell, const ColorValue& lineColour) {
    SignedAxis(f, s, true);
    if (!s.ranged)
        return;
    std::vector<ChartColoredVertex> rects;
    Line line = LineOf(lineColour);
    f.Walk(Take::kOverChart, true, [&](const IndicatorBar& bar, int64_t, float x) {
        AddSignedBar(rects, f, x, s, bar.*cell);
        if (lineCell)
            line.Add(x, Scaled(f, s, bar.*lineCell));
        return true;
    });
    if (!rects.empty())
        GLDrawColoredTriangles(rects);
    line.Draw();
}

}  // namespace

void AnalyseKUI::PaintCorporate2Pane(VisualComponent* panel) {
    PaneFrame f{.barWidth = barWidth, .first = FirstVisibleBar(), .visibleCount = visibleCount, .bars = &bars};
    if (FramePane(f, panel, numLabel, subDescriptionViewers[1], chartPanel, dateLabel))
        PaintFigurePane(f, GetPaneScale(5, static_cast<int32_t>(f.H)), &IndicatorBar::screenCount2, nullptr, {});
}

void AnalyseKUI::PaintCorporate3Pane(VisualComponent* panel) {
    PaneFrame f{.barWidth = barWidth, .first = FirstVisibleBar(), .visibleCount = visibleCount, .bars = &bars};
    if (FramePane(f, panel, numLabel, subDescriptionViewers[1], chartPanel, dateLabel))
        PaintFigurePane(f, GetPaneScale(6, static_cast<int32_t>(f.H)), &IndicatorBar::screenCount3, nullptr, {});
}

void AnalyseKUI::PaintCorporate4Pane(VisualComponent* panel) {
    PaneFrame f{.barWidth = barWidth, .first = FirstVisibleBar(), .visibleCount = visibleCount, .bars = &bars};
    if (FramePane(f, panel, numLabel, subDescriptionViewers[1], chartPanel, dateLabel))
        PaintFigurePane(f, GetPaneScale(7, static_cast<int32_t>(f.H)), &IndicatorBar::screenCount4,
                        &IndicatorBar::screenCount5, lineColors[kColourCorporate5]);
}

void AnalyseKUI::PaintCorporate1Pane(VisualComponent* panel) {
    PaneFrame f{.barWidth = barWidth, .first = FirstVisibleBar(), .visibleCount = visibleCount, .bars = &bars};
    if (FramePane(f, panel, numLabel, subDescriptionViewers[1], chartPanel, dateLabel))
        PaintFigurePane(f, GetPaneScale(8, static_cast<int32_t>(f.H)), &IndicatorBar::screenCount1, nullptr, {});
}

void AnalyseKUI::PaintIndicatorFigurePane(VisualComponent* panel) {
    PaneFrame f{.barWidth = barWidth, .first = FirstVisibleBar(), .visibleCount = visibleCount, .bars = &bars};
    if (FramePane(f, panel, numLabel, subDescriptionViewers[1], chartPanel, dateLabel))
        PaintFigurePane(f, GetPaneScale(12, static_cast<int32_t>(f.H)), &IndicatorBar::screenCount6, nullptr, {});
}

void AnalyseKUI::PaintAtrPane(VisualComponent* panel) {
    PaneFrame f{.barWidth = barWidth, .first = FirstVisibleBar(), .visibleCount = visibleCount, .bars = &bars};
    if (!FramePane(f, panel, numLabel, subDescriptionViewers[1], chartPanel, dateLabel))
        return;
    const PaneScale s = GetPaneScale(9, static_cast<int32_t>(f.H));
    TextTableAxis(f, s, false, dateLabel);
    Line atr{{kAtrLine[0], kAtrLine[1], kAtrLine[2], kAtrLine[3]}, {}};
    f.Walk(Take::kPastFirstBar, true, [&](const IndicatorBar& bar, int64_t, float x) {
        // A flat range gives the line no place; the grid and the separators still show.
        if (s.ranged)
            atr.Add(x, Scaled(f, s, bar.atr14));
        return true;
    });
    atr.Draw();
}

void AnalyseKUI::PaintBiasPane(VisualComponent* panel) {
    PaneFrame f{.barWidth = barWidth, .first = FirstVisibleBar(), .visibleCount = visibleCount, .bars = &bars};
    if (!FramePane(f, panel, numLabel, subDescriptionViewers[1], chartPanel, dateLabel))
        return;
    const PaneScale s = GetPaneScale(10, static_cast<int32_t>(f.H));
    TextTableAxis(f, s, true, dateLabel);
    Line bias = LineOf(lineColors[kColourBiasAndShare]);
    f.Walk(Take::kPastFirstBar, true, [&](const IndicatorBar& bar, int64_t, float x) {
        // Bars before the 5-bar mean have no bias; they stay out of the line as out of its range.
        if (s.ranged && bar.sma5 != 0.0f)
            bias.Add(x, Scaled(f, s, bar.bias5));
        return true;
    });
    bias.Draw();
}

void AnalyseKUI::PaintBreakoutPane(VisualComponent* panel) {
    PaneFrame f{.barWidth = barWidth, .first = FirstVisibleBar(), .visibleCount = visibleCount, .bars = &bars};
    if (!FramePane(f, panel, numLabel, subDescriptionViewers[1], chartPanel, dateLabel))
        return;
    const PaneScale s = GetPaneScale(11, static_cast<int32_t>(f.H));
    if (!s.ranged)
        return;
    TextTableAxis(f, s, true, dateLabel);
    auto y = [&](double price) { return (s.top - price) * f.H / (s.top - s.bottom); };
    std::vector<ChartColoredVertex> rects;
    const float half = 0.375f * barWidth;
    // A box between two closes, at least a pixel high.
    auto box = [&](float x, double a, double b, Rgba8 colour) {
        const double ya = y(a), yb = y(b);
        if (!std::isfinite(ya) || !std::isfinite(yb))
            return;
        const float top = f.T + static_cast<float>(std::min(ya, yb));
        const float height = ya == yb ? 1.0f : static_cast<float>(std::fabs(ya - yb));
        AddRect(rects, x - half, top, x + half, top + height, colour);
    };
    f.Walk(Take::kPastFirstBar, true, [&](const IndicatorBar& bar, int64_t index, float x) {
        const IndicatorBar& previous = bars[static_cast<size_t>(index - 1)];
        const int32_t state = bar.breakout;
        box(x, bar.close, previous.close, state > 0 ? kRise : state < 0 ? kFall : kUnchanged);
        if (index >= 2) {
            const IndicatorBar& older = bars[static_cast<size_t>(index - 2)];
            // A reversal past the close two bars back also shows the step it reversed, in that step's colour.
            const bool upTurn = state > 0 && previous.breakout < 0 && bar.close > older.close;
            const bool downTurn = state < 0 && previous.breakout > 0 && older.close > bar.close;
            if (upTurn || downTurn)
                box(x, previous.close, older.close, previous.breakout > 0 ? kRise : kFall);
        }
        return true;
    });
    if (!rects.empty())
        GLDrawColoredTriangles(rects);
}

void AnalyseKUI::PaintCandleFigurePane(VisualComponent* panel) {
    PaneFrame f{.barWidth = barWidth, .first = FirstVisibleBar(), .visibleCount = visibleCount, .bars = &bars};
    if (!FramePane(f, panel, numLabel, subDescriptionViewers[1], chartPanel, dateLabel))
        return;
    UnsignedAxis(f, candleFigureTop);
    // Without a figure in the window the bars have no height to scale to.
    if (candleFigureTop <= 0)
        return;
    const double top = candleFigureTop, ratioTop = candleRatioTop;
    std::vector<ChartColoredVertex> rects;
    Line share = LineOf(lineColors[kColourBiasAndShare]);
    const float half = 0.375f * barWidth;
    f.Walk(Take::kOverChart, false, [&](const IndicatorBar& bar, int64_t, float x) {
        const float y = f.T + static_cast<float>((top - bar.screenCount7) * f.H / top);
        AddRect(rects, x - half, y, x + half, f.Bottom(), kUnchanged);
        // A bar without volume has no share of it.
        if (bar.volume > 0 && ratioTop > 0.0) {
            const double ratio = 100.0 * bar.screenCount7 / bar.volume;
            if (ratio > 0.0)
                share.Add(x, f.T + (ratioTop - ratio) * f.H / ratioTop);
        }
        return true;
    });
    if (!rects.empty())
        GLDrawColoredTriangles(rects);
    share.Draw();
}
