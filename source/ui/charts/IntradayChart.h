// The intraday chart pane: the price and time grids, the close line split at the reference with its shading
// above and below, the average line, level lines, the day's high and low tags, the volume bars, the last-price
// marker and the cross-hair, painted from a minute series over a price window in a rectangle. Screens feed it
// and keep their own texts; the pane holds no requests and reads no data centre.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ui/ChartDraw.h"
#include "ui/charts/MinuteSeries.h"

class VisualComponent;

// One minute in the pane's pixels: x, the close's y and the average's y (NaN: no average). `side` is the close
// against the reference (1 above, -1 below, 0 on it), read only where the sides follow the close.
struct IntradayPoint {
    float x = 0.0f;
    float y = 0.0f;
    float averageY = std::numeric_limits<float>::quiet_NaN();
    int32_t side = 0;
};

struct IntradayCloseLine {
    std::vector<ChartColoredVertex> segments;  // pairs, for GLDrawColoredLines
    std::vector<ChartColoredVertex> area;      // one GL_TRIANGLE_STRIP
    std::vector<ChartPoint> average;           // one line strip
    bool drawn = false;                        // at least one point
    float lastX = 0.0f;
    float lastY = 0.0f;
};

// The line through the points on a pane from `top` to `bottom` whose reference lies at `middle`; a point left of
// `left` starts no segment. Above the reference is red, below green; a segment ending on the reference takes the
// side of the point before it, white when both lie on it. A point's shading alpha is its distance from the
// reference over that side's height times 127, nothing when the side has no height (a flat or empty window).
IntradayCloseLine BuildIntradayCloseLine(const std::vector<IntradayPoint>& points, float left, float top, float bottom,
                                         float middle);

// The pulsing marker of the last price: the halo picture of `halo` tinted with the colour at `haloAlpha`, then the
// dot picture of `dot` tinted with it at full strength, each at its control's size and centred on (x, y). A
// control without a picture adds nothing.
void DrawLastPriceMarker(VisualComponent* halo, VisualComponent* dot, float x, float y, const float colour[4],
                         float haloAlpha);

namespace charts {

// How a chart draws its close line and shading. The defaults are the intraday panel's and the tick browser's; the
// block view's tiles and the market index charts keep their own looks through the rest.
struct CloseLineRules {
    // Where the line splits and the shading fades to: the reference's y, half the height, or half the height in
    // whole pixels.
    enum class Middle { kReference, kHalfHeight, kWholeHalfHeight };
    // The side a minute counts on: its y against the middle, or its close against the reference (a tile's or an
    // index chart's middle need not be its reference's y). With kCloseEnd a segment crossing the middle starts
    // in the side opposite the one its end lies on; with kClose in the side of the minute before.
    enum class Sides { kPosition, kClose, kCloseEnd };
    // Minutes whose x lies off the plot: left of it they start no segment, they are drawn, or left out whole.
    enum class Outside { kNoSegmentFromLeft, kDrawn, kDropped };
    // Prices and minutes map from the window in double precision, or in single precision from the plot's corner
    // (the small charts, whose points have always rounded so).
    enum class Mapping { kWindow, kCorner };

    Middle middle = Middle::kReference;
    Sides sides = Sides::kPosition;
    Outside outside = Outside::kNoSegmentFromLeft;
    Mapping mapping = Mapping::kWindow;
    // A minute's shading alpha: its distance from the middle times `shading`, over its side's height or over the
    // whole height.
    float shading = 127.0f;
    bool shadeOverHeight = false;
    // Minutes without a close above 0 (no trade) are left out.
    bool tradesOnly = true;
    // The line before the shading, each segment drawn on its own as a closed line in its colour.
    bool lineFirst = false;
    bool segmentsOneByOne = false;
};

}  // namespace charts

// Where the points of a close line lie: the pane from `top` to `bottom`, split at `middle`, no segment starting
// left of `left`; every vertex is moved by the origin.
struct IntradayLineFrame {
    float left = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    float middle = 0.0f;
    float originX = 0.0f;
    float originY = 0.0f;
};
// The same line under a chart's rules (see charts::CloseLineRules).
IntradayCloseLine BuildIntradayCloseLine(const std::vector<IntradayPoint>& points, const IntradayLineFrame& frame,
                                         const charts::CloseLineRules& rules);

namespace charts {

// Draws a text the pane places with its top-left at (left, top); the colour is null where the screen's label
// keeps its own.
using ChartTextPainter = std::function<void(const std::string& text, int32_t left, int32_t top, const float* colour)>;

// Where the price labels go: a column at `left`, `width` wide, each label `height` high centred on its line.
struct PriceLabelColumn {
    int32_t left = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The size of a tag or cross-hair box the pane places.
struct BoxSize {
    int32_t width = 0;
    int32_t height = 0;
};

class IntradayChart {
public:
    // The plot rectangle in window pixels.
    void SetRect(float left, float top, float width, float height);
    // The price window from `top` down to `bottom`, split at `reference`.
    void SetWindow(double top, double bottom, double reference);
    void SetScale(MinuteScale scale) { scale_ = scale; }
    // The seconds the plot's width spans (the stock session unless set).
    void SetSpan(float seconds) { span_ = seconds; }
    void SetRules(const CloseLineRules& rules) { rules_ = rules; }
    const CloseLineRules& Rules() const { return rules_; }

    float Left() const { return left_; }
    float Top() const { return top_; }
    float Width() const { return width_; }
    float Height() const { return height_; }
    // The x of a minute and the y of a price; a price off an empty window, or not finite, lies on the top.
    float X(int32_t seconds) const;
    float Y(double value) const;
    // The y the close line splits at, as the rules place it.
    float Middle() const;

    // ---- Grids ----
    // The y of price line `i` of `count`, spread from the top to the bottom.
    float PriceGridY(int32_t i, int32_t count) const;
    // The price lines from the top down, one per label: red texts above the reference line, green below, white
    // on it in a blue box; in limit mode the top and bottom labels are white on red and green boxes. An empty
    // label draws its line alone, without its box.
    void PaintPriceGrid(const std::vector<std::string>& labels, bool limitMode, const PriceLabelColumn& column,
                        const ChartTextPainter& text) const;
    // The hour lines at the labels' offsets from the left, the texts centred under them with their tops at
    // `textTop`, a text at either edge moved in to end at the pane's edge.
    void PaintTimeGrid(const std::vector<std::pair<std::string, int32_t>>& labels, int32_t textTop,
                       int32_t textWidth, const ChartTextPainter& text) const;

    // ---- The series ----
    // The close line of the series' minutes (those with a close above 0 unless the rules take every close), live
    // minute last.
    IntradayCloseLine CloseLine(const MinuteSeries& series) const;
    // Paints the shading, then the line over it (or the other way round, as the rules say); returns the line for
    // the marker and the average.
    IntradayCloseLine PaintCloseLine(const MinuteSeries& series) const;
    void PaintAverage(const IntradayCloseLine& line, const float colour[4]) const;
    // A level across the pane (the reference, a trade level).
    void PaintLevel(double value, const float colour[4]) const;
    // The day's high and low, each tagged once at its minute: the price boxed in the side's colour above the
    // high or below the low, kept inside the pane, and a line from the close to it in the colour of its side of
    // the reference.
    void PaintExtremes(const MinuteSeries& series, int32_t highIndex, int32_t lowIndex, BoxSize tag,
                       const ChartTextPainter& text) const;
    // The volume bars of the complete minutes on a pane of the same width, from `axisMax` at its top.
    void PaintVolume(const MinuteSeries& series, int32_t axisMax, int32_t paneLeft, int32_t paneTop,
                     int32_t paneWidth, int32_t paneHeight) const;

    // ---- The cross-hair ----
    // The lines through (x, y): across the plot, and down from `lineTop` to the plot's bottom.
    void PaintCrosshair(float x, float y, float lineTop) const;
    // The left of a box centred on x, kept inside the pane.
    int32_t BoxLeft(float x, int32_t boxWidth) const;

private:
    // The y of a price below the plot's top in single precision (the corner mapping), and the middle's.
    float CornerY(double value) const;
    float CornerMiddle() const;

    float left_ = 0.0f;
    float top_ = 0.0f;
    float width_ = 0.0f;
    float height_ = 0.0f;
    double windowTop_ = 0.0;
    double windowBottom_ = 0.0;
    double reference_ = 0.0;
    MinuteScale scale_ = MinuteScale::kPerSecond;
    float span_ = static_cast<float>(kSessionSeconds);
    CloseLineRules rules_;
};

// The pointer's part of a cross-hair, as every intraday chart handles it: a double click turns it on at the
// pointer or off again, and a move while it is on follows the pointer.
enum class CrosshairStep { kNone, kPick, kNewest };
// Turns the cross-hair over: kPick (the pointer kept) to pick the minute under it, kNewest to show the newest.
CrosshairStep CrosshairDoubleClick(bool& active, int32_t& pointerX, int32_t& pointerY, int32_t x, int32_t y);
// kPick with the pointer kept while the cross-hair is on, else kNone.
CrosshairStep CrosshairMove(bool active, int32_t& pointerX, int32_t& pointerY, int32_t x, int32_t y);

}  // namespace charts
