// The close line of an intraday minute chart as the intraday panel and the tick browser draw it: segments
// coloured by the side of the reference they lie on, split where they cross it, the shading strip between the
// line and the reference that fades towards it, and the average line.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "ui/ChartDraw.h"

class VisualComponent;

// One minute in the pane's pixels: x, the close's y and the average's y (NaN: no average).
struct IntradayPoint {
    float x = 0.0f;
    float y = 0.0f;
    float averageY = std::numeric_limits<float>::quiet_NaN();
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
