// Chart drawing helpers: colour, lines, dashes, rectangles, coloured arrays, candles, textured fans and strips
// drawn straight through the fixed-function pipeline inside a control's paint handler.
#pragma once

#include <cstdint>
#include <vector>

class VCBitmap;
class VCCustomPicture;
class VisualComponent;
struct ColorValue;

// Coordinates are window pixels as floats (origin top-left, y downward) under the projection the display
// sets for a frame. Every helper leaves no client array enabled, so no array points at memory that is gone.
struct ChartPoint {
    float x = 0.0f;
    float y = 0.0f;
};
static_assert(sizeof(ChartPoint) == 8);

// Interleaved vertex with its colour bytes (colour at byte 8).
struct ChartColoredVertex {
    float x = 0.0f;
    float y = 0.0f;
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;
};
static_assert(sizeof(ChartColoredVertex) == 12);

// One record of a textured strip; floats 4 to 7 are the (u, v) of its two vertices, the rest belongs to the
// callers.
struct ChartStripRecord {
    float values[14] = {};
};

// Most points a textured fan draws, and most vertices of a textured strip.
inline constexpr int32_t kFanPointLimit = 8;
inline constexpr int32_t kStripVertexLimit = 5000;
// More dashes than this are drawn as this many (one temporary array must stay bounded).
inline constexpr int32_t kDashLimit = 65536;

// Sets the current colour; blending is on exactly when alpha < 1.
void GLSetColor(const float rgba[4]);
void GLSetColor(const ColorValue& colour);
void GLDrawLine(float x1, float y1, float x2, float y2, float width);
// Segments over point pairs; an odd last point is left out.
void GLDrawLines(const std::vector<ChartPoint>& points, float width);
void GLDrawLineStrip(const std::vector<ChartPoint>& points, float width);
void GLDrawPolyline(const ChartPoint* first, const ChartPoint* end, float width);
void GLDrawPoints(const std::vector<ChartPoint>& points, float size);
// Dashes and gaps of equal length, the last gap ending at the end point; nothing for fewer than 1 dash.
void GLDrawDashedLine(int32_t dashes, float x1, float y1, float x2, float y2, float width);
void GLDrawRectOutline(float x, float y, float w, float h, float width);
void GLFillRect(float x, float y, float w, float h);
// Lines and rectangles each in its own colour, many in one call, drawn in order exactly as GLSetColor of its
// colour followed by GLDrawLine or GLFillRect draws each; blending is on when some colour's alpha is below 1.
struct ChartColouredLine {
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    float rgba[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
struct ChartColouredRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    float rgba[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
void GLDrawColouredLines(const std::vector<ChartColouredLine>& lines, float width);
void GLFillColouredRects(const std::vector<ChartColouredRect>& rects);
// Per-vertex colours, blended while they draw.
void GLDrawColoredTriangles(const std::vector<ChartColoredVertex>& vertices);
void GLDrawColoredLines(const std::vector<ChartColoredVertex>& vertices, float width);
void GLDrawColoredArray(const ChartColoredVertex* vertices, int32_t count, unsigned int mode);

// One K-line candle in a pane of the control: x is the candle's centre from the control's left plus offsetX,
// the pane starts offsetY below the control's top and is `height` high (the control's height when negative);
// values map linearly from max (pane top) to min (pane bottom). Rising red, falling green, unchanged white.
void GLDrawCandle(const VisualComponent* control, float x, float bodyWidth, float open, float high, float low,
                  float close, float max, float min, float offsetX, float offsetY, float height);
// The same pane mapping as a white bar with an open tick left and a close tick right.
void GLDrawOHLCBar(const VisualComponent* control, float x, float bodyWidth, float open, float high, float low,
                   float close, float max, float min, float offsetX, float offsetY, float height);

// The picture's bitmap over a triangle fan: each (u, v) is a texture point and the vertex
// (x + u * control width, y + v * control height). At most kFanPointLimit points.
void GLDrawTexturedFan(const VCCustomPicture* control, int32_t x, int32_t y, const std::vector<ChartPoint>& points,
                       const float colour[4]);
// Two vertices per record with texture coordinates (u, 1 - v), at most kStripVertexLimit vertices.
void GLDrawTexturedStrip(const VCCustomPicture* control, int32_t x, int32_t y,
                         const std::vector<ChartStripRecord>& records);

// Lets the control draw itself turned by `angle` degrees about its centre.
void DrawComponentRotated(VisualComponent* control, float angle);
// The destination becomes the source's size with four bytes a pixel, its alpha the source's byte `channel`
// of each pixel; false when either bitmap is missing or has no pixels, or the source has no such channel.
bool CopyChannelToAlpha(VCBitmap* destination, VCBitmap* source, int32_t channel);
