// The photo editor's drawings.
#include "screens/information/PhotoDrawItems.h"

#include <cmath>
#include <cstdlib>

#include "controls/VCEdit.h"
#include "controls/VisualComponent.h"
#include "foundation/Clock.h"

namespace {

// Start value for left and top, meant to lie beyond any window coordinate so that the first point
// replaces it.
constexpr int32_t kNoBounds = 9999;
constexpr int32_t kJitter = 2;

int32_t NowMs() {
    return static_cast<int32_t>(GetTickMs());
}

}  // namespace

// ---- DrawItem ----

void DrawItem::BeginStroke(int32_t x, int32_t y) {
    // Phase 0 lets the first AddPoint through even when it lies within the jitter distance. The
    // box is not touched here or in the two methods below; UpdateBounds has to follow before a hit
    // test.
    phase = 0;
    startX = previousX = lastX = x;
    startY = previousY = lastY = y;
    lastChangeMs = NowMs();
    points.assign(1, ChartPoint{static_cast<float>(x), static_cast<float>(y)});
}

bool DrawItem::AddPoint(int32_t x, int32_t y, bool append) {
    // A dropped point leaves lastX and lastY alone, so a slow drift still adds up: from (100, 100)
    // the point (102, 99) is dropped and (103, 100) is taken.
    if (phase == 1 && std::abs(x - lastX) <= kJitter && std::abs(y - lastY) <= kJitter)
        return false;
    phase = 1;
    previousX = lastX;
    previousY = lastY;
    lastX = x;
    lastY = y;
    lastChangeMs = NowMs();
    const ChartPoint point{static_cast<float>(x), static_cast<float>(y)};
    // Without append the newest point moves instead. Right after BeginStroke that is the start
    // point itself, so a straight line appends its first point and moves it from then on.
    if (append)
        points.push_back(point);
    else if (!points.empty())
        points.back() = point;
    return true;
}

void DrawItem::FinishStroke(int32_t x, int32_t y, int32_t arrowSize) {
    phase = 2;
    previousX = lastX;
    previousY = lastY;
    lastX = x;
    lastY = y;
    lastChangeMs = NowMs();
    // The release point replaces the newest one without a jitter check, so the stroke ends exactly
    // where the finger left.
    if (!points.empty())
        points.back() = ChartPoint{static_cast<float>(x), static_cast<float>(y)};
    if (arrowSize <= 0 || points.size() < 2)
        return;
    // Copies, not references: the push_backs below may move the vector's storage.
    const ChartPoint tip = points.back();
    const ChartPoint before = points[points.size() - 2];
    const float fx = before.x - tip.x, fy = before.y - tip.y;
    const float length = std::sqrt(fx * fx + fy * fy);
    if (length <= 0.0f)
        return;  // a zero-length arrow has no direction to put a head on
    // The head's base lies arrowSize back along the line and its wings half of that to each side.
    // From (0, 0) to (100, 0) with size 10 the base is (90.5, 0.5), and the wings are (90, 5) and
    // (90.5, -4.5).
    const float bx = tip.x + 0.5f + fx * (static_cast<float>(arrowSize) / length);
    const float by = tip.y + 0.5f + fy * (static_cast<float>(arrowSize) / length);
    const float half = static_cast<float>(arrowSize) * 0.5f / length;
    const float ox = fy * half, oy = -fx * half;
    points.push_back({std::trunc(bx + ox), std::trunc(by + oy)});
    // The polyline goes back through the tip so that the second wing starts there and not at the
    // first wing.
    points.push_back(tip);
    points.push_back({bx - ox, by - oy});
}

void DrawItem::UpdateBounds() {
    left = top = kNoBounds;
    right = bottom = 0;
    // Points (10, 10) and (50, 10) with a line width of 4 give the box 6, 6, 54, 14.
    const auto w = static_cast<float>(lineWidth);
    // Each point is compared with the edge as already widened, not with the bare points before it.
    for (const ChartPoint& p : points) {
        if (p.x < static_cast<float>(left))
            left = static_cast<int32_t>(p.x - w);
        if (p.x > static_cast<float>(right))
            right = static_cast<int32_t>(p.x + w);
        if (p.y < static_cast<float>(top))
            top = static_cast<int32_t>(p.y - w);
        if (p.y > static_cast<float>(bottom))
            bottom = static_cast<int32_t>(p.y + w);
    }
}

void DrawItem::MoveBy(int32_t dx, int32_t dy) {
    // A text has no points, so its box is its position. A stroke's box is derived from its points
    // and is worked out again after they move.
    if (IsText()) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return;
    }
    for (ChartPoint& p : points) {
        p.x += static_cast<float>(dx);
        p.y += static_cast<float>(dy);
    }
    UpdateBounds();
}

void DrawItem::ScalePoints(float sx, float sy) {
    if (IsText())
        return;
    // Scales about the window origin, so a stroke also changes place: (40, 20) doubled is (80,
    // 40). The line width stays as it was.
    for (ChartPoint& p : points) {
        p.x *= sx;
        p.y *= sy;
    }
    UpdateBounds();
}

bool DrawItem::Hits(int32_t x, int32_t y) const {
    // The box decides, not the line: a tap in the empty middle of a curved stroke counts as a hit.
    return left < x && x < right && top < y && y < bottom;
}

std::unique_ptr<DrawItem> DrawItem::FromTextEdit(VCEdit& edit) {
    auto item = std::make_unique<DrawItem>();
    item->fontName = edit.font.name;
    item->textStyle = edit.font;
    item->verticalAlignment = edit.font.verticalAlignment;
    item->text = edit.text;
    item->phase = 2;
    item->colour = edit.font.textColor;
    // The edit's canvas takes the edit's font first, because TextExtent measures in the canvas's
    // font.
    edit.canvas.font = edit.font;
    int32_t w = 0, h = 0;
    edit.canvas.TextExtent(item->text, &w, &h);
    // The box is centred on the edit: left 100 and width 200 with a text 60 wide give 170 to 230.
    const int32_t cx = edit.left + edit.width / 2, cy = edit.top + edit.height / 2;
    item->left = cx - w / 2;
    item->top = cy - h / 2;
    item->right = cx + w / 2;
    item->bottom = cy + h / 2;
    // Paint starts the text at the box's left edge, so the edit's own horizontal alignment is not
    // carried over.
    item->textStyle.horizontalAlignment = 0;
    item->textSize = static_cast<float>(item->textStyle.size);
    return item;
}

void DrawItem::Paint(VisualComponent& panel, bool selected) const {
    VCCanvas& canvas = panel.canvas;
    const float keptOpacity = canvas.opacity;
    if (selected) {
        canvas.color = VCColor(colour.r, colour.g, colour.b, 0.25f);
        canvas.MoveTo(left - panel.left, top - panel.top);
        canvas.FillRect(right - left, bottom - top);
        // Halved after the selection box is filled, so only the drawing itself fades while it is
        // over the delete area.
        if (overDelete)
            canvas.opacity *= 0.5f;
    }
    if (IsText()) {
        canvas.MoveTo(left - panel.left, top - panel.top);
        canvas.font = textStyle;
        canvas.font.name = fontName;
        canvas.font.size = static_cast<int32_t>(textSize);
        canvas.font.verticalAlignment = verticalAlignment;
        canvas.TextOut(text);
    } else if (points.size() >= 2) {
        // The polyline is drawn through GL directly, so the canvas's opacity is multiplied into
        // the colour by hand.
        const float rgba[4] = {colour.r, colour.g, colour.b, colour.a * canvas.opacity};
        GLSetColor(rgba);
        GLDrawPolyline(points.data(), points.data() + points.size(), static_cast<float>(lineWidth));
    }
    canvas.opacity = keptOpacity;
}

DrawItem* FindItemAt(const DrawItemList& items, int32_t x, int32_t y) {
    DrawItem* found = nullptr;
    // The search runs on to the end because the last match is the topmost one. The list still owns
    // the returned item.
    for (const auto& item : items) {
        if (item->Hits(x, y))
            found = item.get();
    }
    return found;
}

// ---- DrawShape ----

DrawShape::DrawShape(float atX, float atY, int32_t width, const VCColor& shapeColour)
    : x(atX),
      y(atY),
      width(static_cast<float>(width)),
      height(static_cast<float>(width)),
      baseWidth(width),
      baseHeight(width),
      lineWidth(width),
      colour(shapeColour) {}

std::unique_ptr<DrawItem> DrawShape::ToStroke(const DrawShape& shape, int32_t originX, int32_t originY) {
    const auto x0 = static_cast<int32_t>(shape.x - static_cast<float>(originX));
    const auto y0 = static_cast<int32_t>(shape.y - static_cast<float>(originY));
    // A negative size moves the corner: x 50 with width -30 gives a left of 20 and a right of 50.
    const int32_t l = shape.width < 0 ? static_cast<int32_t>(static_cast<float>(x0) + shape.width) : x0;
    const int32_t t = shape.height < 0 ? static_cast<int32_t>(static_cast<float>(y0) + shape.height) : y0;
    const int32_t r = l + static_cast<int32_t>(std::fabs(shape.width));
    const int32_t b = t + static_cast<int32_t>(std::fabs(shape.height));
    auto stroke = std::make_unique<DrawItem>(shape.colour, shape.lineWidth);
    stroke->BeginStroke(l, t);
    stroke->AddPoint(r, t, true);
    stroke->AddPoint(r, b, true);
    stroke->AddPoint(l, b, true);
    stroke->AddPoint(l, t - shape.lineWidth / 2, true);  // closes the corner under the line's width
    // AddPoint leaves the box alone, so it is computed here before the stroke is handed out.
    stroke->UpdateBounds();
    return stroke;
}

void DrawShape::Normalize() {
    // The base size is taken in whole pixels before the signs change, and ScaleBy starts from it.
    // Width -30 at x 50 becomes width 30 at x 20.
    baseWidth = static_cast<int32_t>(std::fabs(width));
    baseHeight = static_cast<int32_t>(std::fabs(height));
    if (width < 0) {
        x += width;
        width = static_cast<float>(baseWidth);
    }
    if (height < 0) {
        y += height;
        height = static_cast<float>(baseHeight);
    }
}

void DrawShape::ScaleBy(float s) {
    if (s <= 0.0f)
        return;
    const float cx = x + width * 0.5f, cy = y + height * 0.5f;
    // Scaling the base and not the current size keeps a pinch from compounding: on a base of 100,
    // a factor of 1.2 and then 1.5 gives 150, not 180.
    width = s * static_cast<float>(baseWidth);
    height = s * static_cast<float>(baseHeight);
    x = cx - width * 0.5f;
    y = cy - height * 0.5f;
}

bool DrawShape::Hits(float px, float py) const {
    // A shape with a negative width or height is never hit, so it has to be normalized first. The
    // left and top edges count as inside, the right and bottom ones do not.
    return px >= x && py >= y && px < x + width && py < y + height;
}

void DrawShape::Paint(VisualComponent& panel, bool selected) const {
    VCCanvas& canvas = panel.canvas;
    const float keptOpacity = canvas.opacity;
    const float l = x - static_cast<float>(panel.left) + (width < 0 ? width : 0.0f);
    const float t = y - static_cast<float>(panel.top) + (height < 0 ? height : 0.0f);
    canvas.MoveTo(static_cast<int32_t>(l), static_cast<int32_t>(t));
    if (selected) {
        canvas.color = VCColor(colour.r, colour.g, colour.b, 0.25f);
        canvas.FillRect(static_cast<int32_t>(std::fabs(width)), static_cast<int32_t>(std::fabs(height)));
        if (overDelete)
            canvas.opacity *= 0.5f;
    }
    // The outline is a temporary stroke built for each paint. Its own overDelete is false, so the
    // fading reaches it through the canvas's opacity, which is put back afterwards.
    ToStroke(*this, panel.left, panel.top)->Paint(panel, selected);
    canvas.opacity = keptOpacity;
}

DrawShape* FindShapeAt(const DrawShapeList& shapes, float x, float y) {
    DrawShape* found = nullptr;
    for (const auto& shape : shapes) {
        if (shape->Hits(x, y))
            found = shape.get();
    }
    return found;
}
