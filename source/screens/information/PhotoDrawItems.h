// The photo editor's drawings: finished strokes and texts (DrawItem) and rectangles still being dragged out
// (DrawShape), with their growth, arrow heads, boxes, hit tests, moves, scaling and painting.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "controls/VCCanvas.h"
#include "ui/ChartDraw.h"

class VCEdit;
class VisualComponent;

// All coordinates are window pixels: the editor keeps its drawing surface at the window origin.
struct DrawItem {
    bool overDelete = false;
    std::string fontName;
    VCFontStyle textStyle;
    int32_t verticalAlignment = 0;
    std::string text;
    float textSize = 0.0f;
    int32_t phase = 2;  // 0 begun, 1 moving, 2 finished
    int32_t startX = 0, startY = 0;
    int32_t previousX = 0, previousY = 0;
    int32_t lastX = 0, lastY = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::vector<ChartPoint> points;
    int32_t lastChangeMs = 0;
    VCColor colour{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t lineWidth = 0;

    DrawItem() = default;
    DrawItem(const VCColor& strokeColour, int32_t width) : colour(strokeColour), lineWidth(width) {}

    bool IsText() const { return !text.empty(); }
    void BeginStroke(int32_t x, int32_t y);
    // False when a moving stroke's point lies within 2 pixels of the last one on both axes (jitter).
    bool AddPoint(int32_t x, int32_t y, bool append);
    // With arrowSize > 0 and two points or more, the polyline ends in a head: tip, wing, tip, wing.
    void FinishStroke(int32_t x, int32_t y, int32_t arrowSize);
    // Each edge widened by the line width; an item without points keeps (9999, 9999, 0, 0) and is never hit.
    void UpdateBounds();
    void MoveBy(int32_t dx, int32_t dy);
    // Strokes only: a text keeps its box.
    void ScalePoints(float sx, float sy);
    // Strictly inside the box.
    bool Hits(int32_t x, int32_t y) const;
    // A text item from the edit's text, font and place, measured in the edit's font.
    static std::unique_ptr<DrawItem> FromTextEdit(VCEdit& edit);
    void Paint(VisualComponent& panel, bool selected) const;
};

// A rectangle being dragged out; width and height are negative while it is dragged up or to the left.
struct DrawShape {
    bool overDelete = false;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    int32_t baseWidth = 0, baseHeight = 0;  // what pinch scaling starts from
    int32_t lineWidth = 0;
    VCColor colour;

    DrawShape() = default;
    DrawShape(float atX, float atY, int32_t width, const VCColor& shapeColour);

    // Its outline as a closed stroke; the last point overshoots the first corner by half the line width.
    static std::unique_ptr<DrawItem> ToStroke(const DrawShape& shape, int32_t originX, int32_t originY);
    // Positive size with the same corners.
    void Normalize();
    // About its centre from the base size; nothing for s <= 0.
    void ScaleBy(float s);
    bool Hits(float px, float py) const;
    void Paint(VisualComponent& panel, bool selected) const;
};

using DrawItemList = std::list<std::unique_ptr<DrawItem>>;
using DrawShapeList = std::list<std::unique_ptr<DrawShape>>;

// The topmost (last drawn) entry under the point, or null.
DrawItem* FindItemAt(const DrawItemList& items, int32_t x, int32_t y);
DrawShape* FindShapeAt(const DrawShapeList& shapes, float x, float y);
