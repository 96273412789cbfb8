// The intraday chart pane: grids, the close line with its shading, the average and level lines, the high and low
// tags, the volume bars, the last-price marker and the cross-hair.
#include "ui/charts/IntradayChart.h"

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "controls/VisualComponent.h"
#include "foundation/StringPreset.h"
#include "ui/MarketPalette.h"
#include "ui/ScreenKit.h"

namespace {

// The grids and boxes every intraday chart draws with.
constexpr float kIntradayPriceGrid[4] = {0.5f, 0.5f, 0.5f, 0.25f};
constexpr float kIntradayTimeGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kIntradayMiddleBox[4] = {0.180392f, 0.654902f, 0.874510f, 1.0f};
constexpr float kIntradayCrosshair[4] = {0.972549f, 0.788235f, 0.109804f, 1.0f};

// Alpha is clamped before it narrows to a byte, because a bare cast would wrap: 256 would become 0
// and -1 would become 255. The shading relies on this and passes alphas a step outside the range.
ChartColoredVertex IntradayVertex(float x, float y, const palette::Colour& c, int32_t alpha) {
    return {x, y, c.r, c.g, c.b, static_cast<uint8_t>(std::clamp(alpha, 0, 255))};
}

// The control's picture stretched over the control's size, centred on (x, y) and tinted with the colour at that
// alpha; the control is put back where it was.
void DrawMarkerPicture(VisualComponent* control, float x, float y, const float colour[4], float alpha) {
    const VCImage* picture = control ? kit::PictureOf(control) : nullptr;
    if (!picture || !picture->bitmap)
        return;
    // The stretch flag is set on a copy, so the control's own picture keeps its setting for its
    // normal painting.
    VCImage stretched = *picture;
    stretched.stretch = true;
    VCCanvas& canvas = control->canvas;
    const VCColor keptColour = canvas.color;
    const int32_t keptLeft = control->left, keptTop = control->top;
    // The position is moved only for this one draw. The rounding goes to the nearest pixel with
    // halves away from zero, so a 9 pixel wide control centred on x 100 starts at 95.5, hence 96.
    control->left = static_cast<int32_t>(std::lround(x - static_cast<float>(control->width) / 2.0f));
    control->top = static_cast<int32_t>(std::lround(y - static_cast<float>(control->height) / 2.0f));
    canvas.color = VCColor(colour[0], colour[1], colour[2], std::clamp(alpha, 0.0f, 1.0f));
    canvas.MoveTo(0, 0);
    canvas.DrawImageSized(control->width, control->height, &stretched, true);
    canvas.color = keptColour;
    control->left = keptLeft;
    control->top = keptTop;
}

}  // namespace

// Shorthand for the default rules; the frame's origin is left at its default.
IntradayCloseLine BuildIntradayCloseLine(const std::vector<IntradayPoint>& points, float left, float top, float bottom,
                                         float middle) {
    return BuildIntradayCloseLine(points, {left, top, bottom, middle}, charts::CloseLineRules());
}

// Walks the points once and gathers three vertex lists: segments as separate pairs, the area as
// one triangle strip of line and middle vertices, and the average as a line strip. Y grows
// downward, so a y smaller than the middle lies above it. All tests run in the points' own
// coordinates; the origin is added only as a vertex is written.
IntradayCloseLine BuildIntradayCloseLine(const std::vector<IntradayPoint>& points, const IntradayLineFrame& frame,
                                         const charts::CloseLineRules& rules) {
    using palette::kFall;
    using palette::kFlat;
    using palette::kRise;
    using Sides = charts::CloseLineRules::Sides;
    const float middle = frame.middle, ox = frame.originX, oy = frame.originY;
    IntradayCloseLine out;
    // Four is the most a point can add to either list: two segments of two vertices at a crossing,
    // and two crossing vertices plus its own pair in the area.
    out.segments.reserve(points.size() * 4);
    out.area.reserve(points.size() * 4);
    // The last accepted point, meaningful only once out.drawn is set.
    float px = 0.0f, py = 0.0f;
    int32_t previousSide = 0;
    for (const IntradayPoint& p : points) {
        // A skipped point does not touch px and py, so the next good one is joined straight to the
        // one before the gap.
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            continue;
        const float x = p.x, y = p.y;
        const int32_t side = rules.sides == Sides::kPosition ? (y < middle ? 1 : y > middle ? -1 : 0) : p.side;
        // The first point has nothing to join. Only the segment's end is tested against the left
        // edge, and a point left of it still becomes the previous one, so the segment entering the
        // frame from outside is drawn.
        if (out.drawn && x >= frame.left) {
            // Zero or more means both ends lie on one side or one of them touches the middle. The
            // other branch therefore has ends strictly apart, and its division by y - py cannot be
            // by zero.
            if ((y - middle) * (py - middle) >= 0.0f) {
                // The segment takes its end's side. Where that is level, the start's position
                // decides, so a line returning to the middle from above stays in the rise colour;
                // flat is left for a start on the middle too.
                const palette::Colour& c = side > 0      ? kRise
                                           : side < 0    ? kFall
                                           : py > middle ? kFall
                                           : py < middle ? kRise
                                                         : kFlat;
                out.segments.push_back(IntradayVertex(ox + px, oy + py, c, 255));
                out.segments.push_back(IntradayVertex(ox + x, oy + y, c, 255));
            } else {
                // Where the segment meets the middle, by linear interpolation. From (10, 40) to
                // (20, 80) with the middle at 50 it is 10 * 10 / 40 + 10 = 12.5.
                const float xc = (x - px) * (middle - py) / (y - py) + px;
                // Under kCloseEnd the first half is coloured as the opposite of the end's side,
                // without looking at the start's own close; otherwise the start's side decides,
                // and a level start counts as fall.
                const bool beforeAbove = rules.sides == Sides::kCloseEnd ? side <= 0 : previousSide > 0;
                const palette::Colour& before = beforeAbove ? kRise : kFall;
                const palette::Colour& after = side > 0 ? kRise : kFall;
                out.segments.push_back(IntradayVertex(ox + px, oy + py, before, 255));
                out.segments.push_back(IntradayVertex(ox + xc, oy + middle, before, 255));
                out.segments.push_back(IntradayVertex(ox + xc, oy + middle, after, 255));
                out.segments.push_back(IntradayVertex(ox + x, oy + y, after, 255));
                // Two transparent vertices on the same spot, one in each colour, pinch the strip
                // shut at the middle. Without them the rise and fall colours would blend into each
                // other across the crossing.
                out.area.push_back(IntradayVertex(ox + xc, oy + middle, before, 0));
                out.area.push_back(IntradayVertex(ox + xc, oy + middle, after, 0));
            }
        }
        // The distance is signed: a point whose close and y lie on different sides is not shaded.
        const bool above = side > 0;
        const float distance = above ? middle - y : y - middle;
        // The distance at which shading reaches full strength: the whole height, or just the part
        // on the point's side. With top 0, middle 50, bottom 200, shading 100 and y 25 above the
        // middle, the alpha is 12 over the height and 50 over the side.
        const float span = rules.shadeOverHeight ? frame.bottom - frame.top
                           : above               ? middle - frame.top
                                                 : frame.bottom - middle;
        const float strength = span > 0.0f ? distance * rules.shading / span : 0.0f;
        // Bounded while still a float, since converting a float outside the int32 range is
        // undefined. A negative distance ends as alpha 0.
        const int32_t alpha = std::isfinite(strength) ? static_cast<int32_t>(std::clamp(strength, -1.0f, 256.0f)) : 0;
        // The line vertex must come before the middle vertex at each point, as the strip's
        // triangles depend on this alternation. The middle one is transparent, so the shade fades
        // out toward it.
        out.area.push_back(IntradayVertex(ox + x, oy + y, above ? kRise : kFall, alpha));
        out.area.push_back(IntradayVertex(ox + x, oy + middle, above ? kRise : kFall, 0));
        if (std::isfinite(p.averageY))
            out.average.push_back({ox + x, oy + p.averageY});
        out.drawn = true;
        px = x;
        py = y;
        previousSide = side;
    }
    // With no accepted point this is just the origin, so out.drawn has to be checked before the
    // last position is used.
    out.lastX = ox + px;
    out.lastY = oy + py;
    return out;
}

// The halo goes first so that the dot lies over it. Only the colour's first three parts are used;
// the alpha is haloAlpha for the halo and 1 for the dot.
void DrawLastPriceMarker(VisualComponent* halo, VisualComponent* dot, float x, float y, const float colour[4],
                         float haloAlpha) {
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    DrawMarkerPicture(halo, x, y, colour, haloAlpha);
    DrawMarkerPicture(dot, x, y, colour, 1.0f);
}

namespace charts {

void IntradayChart::SetRect(float left, float top, float width, float height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

void IntradayChart::SetWindow(double top, double bottom, double reference) {
    windowTop_ = top;
    windowBottom_ = bottom;
    reference_ = reference;
}

float IntradayChart::X(int32_t seconds) const {
    return left_ + MinuteX(seconds, width_, scale_, span_);
}

// Maps a value to a window y, worked in doubles unless the rules ask for the corner mapping. With
// a window of 11 to 9 over 200 pixels, 10.5 lies 50 under the top. A flat or non-finite range, or
// a non-finite value, gives the top. Nothing is clamped, so a value outside the window lands
// outside the pane.
float IntradayChart::Y(double value) const {
    if (rules_.mapping == CloseLineRules::Mapping::kCorner)
        return top_ + CornerY(value);
    const double range = windowTop_ - windowBottom_;
    if (!(std::fabs(range) > 0.0) || !std::isfinite(range) || !std::isfinite(value))
        return top_;
    return top_ + static_cast<float>((windowTop_ - value) * static_cast<double>(height_) / range);
}

// The depth under the pane's top, without top_ and in single precision throughout. Both the window
// and the value are narrowed before subtracting, so results can differ slightly from Y's.
float IntradayChart::CornerY(double value) const {
    const auto windowTop = static_cast<float>(windowTop_);
    const float range = windowTop - static_cast<float>(windowBottom_);
    if (!(std::fabs(range) > 0.0f) || !std::isfinite(range) || !std::isfinite(value))
        return 0.0f;
    return (windowTop - static_cast<float>(value)) * height_ / range;
}

float IntradayChart::CornerMiddle() const {
    switch (rules_.middle) {
    case CloseLineRules::Middle::kHalfHeight: return 0.5f * height_;
    // Halved in whole pixels: a height of 101 gives 50, where kHalfHeight gives 50.5.
    case CloseLineRules::Middle::kWholeHalfHeight: return static_cast<float>(static_cast<int32_t>(height_) / 2);
    case CloseLineRules::Middle::kReference: break;
    }
    return CornerY(reference_);
}

float IntradayChart::Middle() const {
    // The reference's own y, not top plus its distance: the two round apart.
    return rules_.middle == CloseLineRules::Middle::kReference ? Y(reference_) : top_ + CornerMiddle();
}

float IntradayChart::PriceGridY(int32_t i, int32_t count) const {
    const float step = count > 1 ? static_cast<float>(i) * height_ / static_cast<float>(count - 1) : 0.0f;
    return top_ + static_cast<float>(static_cast<int32_t>(step));
}

void IntradayChart::PaintPriceGrid(const std::vector<std::string>& labels, bool limitMode,
                                   const PriceLabelColumn& column, const ChartTextPainter& text) const {
    const int32_t n = static_cast<int32_t>(std::min<size_t>(labels.size(), INT32_MAX));
    for (int32_t i = 0; i < n; ++i) {
        const float y = PriceGridY(i, n);
        GLSetColor(kIntradayPriceGrid);
        GLDrawLine(left_, y, left_ + width_, y, 1.0f);
        // Index n / 2 is the middle line: of five labels, 0 and 1 are rise, 2 is flat, 3 and 4 are
        // fall.
        const float* colour = i < n / 2 ? palette::kRise.rgba : i > n / 2 ? palette::kFall.rgba : palette::kFlat.rgba;
        const float* box = i == n / 2 ? kIntradayMiddleBox : nullptr;
        // In limit mode the outermost labels become flat-coloured text on a rise or fall box. This
        // comes after the middle's choice, so a lone label gets the rise box.
        if (limitMode && (i == 0 || i == n - 1)) {
            box = i == 0 ? palette::kRise.rgba : palette::kFall.rgba;
            colour = palette::kFlat.rgba;
        }
        // An empty label still has its grid line, but neither box nor text.
        if (labels[static_cast<size_t>(i)].empty())
            continue;
        const int32_t labelTop = static_cast<int32_t>(y) - column.height / 2;
        if (box) {
            GLSetColor(box);
            GLFillRect(static_cast<float>(column.left), static_cast<float>(labelTop), static_cast<float>(column.width),
                       static_cast<float>(column.height));
        }
        text(labels[static_cast<size_t>(i)], column.left, labelTop, colour);
    }
}

void IntradayChart::PaintTimeGrid(const std::vector<std::pair<std::string, int32_t>>& labels, int32_t textTop,
                                  int32_t textWidth, const ChartTextPainter& text) const {
    for (const auto& [caption, offset] : labels) {
        const float x = left_ + static_cast<float>(offset);
        GLSetColor(kIntradayTimeGrid);
        GLDrawLine(x, top_, x, top_ + height_, 1.0f);
        // The opening hour's line is the pane's left edge: centred there its text would hang past the pane
        // into whatever lies beside it, so each text is kept inside the pane like the crosshair's box.
        text(caption, BoxLeft(x, textWidth), textTop, nullptr);
    }
}

// Turns the minutes into points and hands them to BuildIntradayCloseLine. Under the corner mapping
// the points are relative to the plot's corner and the frame's origin shifts them; otherwise they
// are window coordinates already.
IntradayCloseLine IntradayChart::CloseLine(const MinuteSeries& series) const {
    const bool corner = rules_.mapping == CloseLineRules::Mapping::kCorner;
    std::vector<IntradayPoint> points;
    const int32_t count = series.Count();
    points.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const Minute& m = *series.At(i);
        // A minute without a trade is never drawn, unless the chart takes every close.
        if (!std::isfinite(m.close) || (rules_.tradesOnly && !(m.close > 0.0f)))
            continue;
        const float x = MinuteX(m.seconds, width_, scale_, span_);
        // Tested before left_ is added, so the bounds are 0 and the width. A dropped minute leaves
        // no gap, as its neighbours are joined.
        if (rules_.outside == CloseLineRules::Outside::kDropped && (x < 0.0f || x > width_))
            continue;
        IntradayPoint point;
        point.x = corner ? x : left_ + x;
        point.y = corner ? CornerY(m.close) : Y(m.close);
        if (m.average > 0.0f && std::isfinite(m.average))
            point.averageY = corner ? CornerY(m.average) : Y(m.average);
        const double close = m.close;
        // The side comes from the close itself, not from its y, so it holds even where rounding
        // puts the point on the middle.
        point.side = close > reference_ ? 1 : close < reference_ ? -1 : 0;
        points.push_back(point);
    }
    IntradayLineFrame frame;
    if (corner) {
        // Built from the plot's corner and moved onto it vertex by vertex.
        frame = {0.0f, 0.0f, height_, CornerMiddle(), left_, top_};
    } else {
        frame = {left_, top_, top_ + height_, Middle()};
    }
    // An infinite left edge switches off the builder's segment test, leaving it to the one rule
    // that needs it.
    if (rules_.outside != CloseLineRules::Outside::kNoSegmentFromLeft)
        frame.left = -std::numeric_limits<float>::infinity();
    return BuildIntradayCloseLine(points, frame, rules_);
}

// Returns the built line so that the caller can pass it to PaintAverage and place the last-price
// marker without building it again.
IntradayCloseLine IntradayChart::PaintCloseLine(const MinuteSeries& series) const {
    IntradayCloseLine line = CloseLine(series);
    const auto shade = [&line] {
        // One point yields only two vertices, too few for a triangle.
        if (line.area.size() >= 3)
            GLDrawColoredArray(line.area.data(), static_cast<int32_t>(line.area.size()), GL_TRIANGLE_STRIP);
    };
    const auto stroke = [&line, this] {
        if (!rules_.segmentsOneByOne) {
            if (!line.segments.empty())
                GLDrawColoredLines(line.segments, 1.0f);
            return;
        }
        // Each segment in its start's colour, opaque, as if drawn one by one.
        std::vector<ChartColouredLine> lines;
        lines.reserve(line.segments.size() / 2);
        // Both vertices of a pair were given the same colour by the builder, so taking the first
        // loses nothing.
        for (size_t i = 0; i + 1 < line.segments.size(); i += 2) {
            const ChartColoredVertex& a = line.segments[i];
            const ChartColoredVertex& b = line.segments[i + 1];
            lines.push_back({a.x, a.y, b.x, b.y, {a.r / 255.0f, a.g / 255.0f, a.b / 255.0f, 1.0f}});
        }
        GLDrawColouredLines(lines, 1.0f);
    };
    // Whichever goes second lies on top: by default the line over its shading.
    if (rules_.lineFirst) {
        stroke();
        shade();
    } else {
        shade();
        stroke();
    }
    return line;
}

void IntradayChart::PaintAverage(const IntradayCloseLine& line, const float colour[4]) const {
    if (line.average.empty())
        return;
    GLSetColor(colour);
    GLDrawLineStrip(line.average, 1.0f);
}

void IntradayChart::PaintLevel(double value, const float colour[4]) const {
    const float y = Y(value);
    GLSetColor(colour);
    GLDrawLine(left_, y, left_ + width_, y, 1.0f);
}

// Tags the high above its point and the low below it, then draws a stem from that minute's close
// to the extreme. An index without a minute, or a price that is not positive, skips that tag only.
void IntradayChart::PaintExtremes(const MinuteSeries& series, int32_t highIndex, int32_t lowIndex, BoxSize tag,
                                  const ChartTextPainter& text) const {
    const auto paneLeft = static_cast<int32_t>(left_);
    const int32_t paneRight = paneLeft + static_cast<int32_t>(width_);
    for (const bool high : {true, false}) {
        const Minute* m = series.At(high ? highIndex : lowIndex);
        const float value = m ? (high ? m->high : m->low) : 0.0f;
        if (!m || !(value > 0.0f) || !std::isfinite(value))
            continue;
        const float x = X(m->seconds);
        const float y = Y(value);
        std::string caption;
        FormatTextArgs(caption, "%.02f", static_cast<double>(value));
        // The inner max keeps the clamp's upper bound from falling below its lower one when the
        // tag is wider than the pane. In a pane from 100 to 300, a 40 wide tag at x 290 would
        // start at 270 and is held at 260.
        const int32_t tagLeft =
            std::clamp(static_cast<int32_t>(x) - tag.width / 2, paneLeft, std::max(paneLeft, paneRight - tag.width));
        const int32_t tagTop = high ? static_cast<int32_t>(y) - tag.height : static_cast<int32_t>(y);
        text(caption, tagLeft, tagTop, nullptr);
        GLSetColor(high ? palette::kRise.rgba : palette::kFall.rgba);
        GLDrawRectOutline(static_cast<float>(tagLeft), static_cast<float>(tagTop), static_cast<float>(tag.width),
                          static_cast<float>(tag.height), 1.0f);
        GLSetColor(palette::ChangeColour(value, reference_).rgba);
        GLDrawLine(x, Y(m->close), x, y, 1.0f);
    }
}

// Draws into a rectangle of its own but shares the price pane's time scale, so the bars line up
// with the close line when both panes have the same left edge and width.
void IntradayChart::PaintVolume(const MinuteSeries& series, int32_t axisMax, int32_t paneLeft, int32_t paneTop,
                                int32_t paneWidth, int32_t paneHeight) const {
    // A positive axis is needed both by the division and by the clamp below, whose bounds must not
    // be reversed.
    if (series.Empty() || axisMax <= 0)
        return;
    const auto bottom = static_cast<float>(paneTop + paneHeight);
    std::vector<ChartPoint> bars;
    bars.reserve(series.Minutes().size() * 2);
    for (const Minute& m : series.Minutes()) {
        // Held in 64 bits so that the product with the pane's height cannot overflow an int32. A
        // volume of 333 on an axis of 1000 over 50 pixels gives 667 * 50 / 1000, so the bar starts
        // 33 under the top.
        const int64_t volume = std::clamp<int64_t>(m.volume, 0, axisMax);
        const float x = static_cast<float>(paneLeft) + MinuteX(m.seconds, static_cast<float>(paneWidth), scale_, span_);
        const auto y = static_cast<float>(paneTop + (axisMax - volume) * paneHeight / axisMax);
        bars.push_back({x, y});
        bars.push_back({x, bottom});
    }
    GLSetColor(palette::kVolume.rgba);
    GLDrawLines(bars, 1.0f);
}

// The upright starts at lineTop rather than the pane's top, so the caller can run it through
// whatever is above. Neither coordinate is clamped.
void IntradayChart::PaintCrosshair(float x, float y, float lineTop) const {
    GLSetColor(kIntradayCrosshair);
    GLDrawLine(x, lineTop, x, top_ + height_, 1.0f);
    GLDrawLine(left_, y, left_ + width_, y, 1.0f);
}

// Centres a box on x and keeps it inside the pane; one wider than the pane starts at the pane's
// left edge.
int32_t IntradayChart::BoxLeft(float x, int32_t boxWidth) const {
    const auto paneLeft = static_cast<int32_t>(left_);
    const int32_t paneRight = paneLeft + static_cast<int32_t>(width_);
    return std::clamp(static_cast<int32_t>(x) - boxWidth / 2, paneLeft, std::max(paneLeft, paneRight - boxWidth));
}

// Toggles the cross-hair. Switching off leaves the stored pointer as it was and asks for the
// newest minute; switching on stores the pointer first, so the pick that follows reads the clicked
// place.
CrosshairStep CrosshairDoubleClick(bool& active, int32_t& pointerX, int32_t& pointerY, int32_t x, int32_t y) {
    if (active) {
        active = false;
        return CrosshairStep::kNewest;
    }
    pointerX = x;
    pointerY = y;
    active = true;
    return CrosshairStep::kPick;
}

// While the cross-hair is off, a move changes nothing, not even the stored pointer.
CrosshairStep CrosshairMove(bool active, int32_t& pointerX, int32_t& pointerY, int32_t x, int32_t y) {
    if (!active)
        return CrosshairStep::kNone;
    pointerX = x;
    pointerY = y;
    return CrosshairStep::kPick;
}

}  // namespace charts
