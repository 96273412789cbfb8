// Pie-sector outlines, clock angles, rectangle overlap and colour texts.
#include "globalfunc/Geometry.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "foundation/AsciiCase.h"
#include "foundation/ValueText.h"

namespace {

constexpr float kDegreesToRadians = 3.1415927f / 180.0f;

// A clock-face angle (0 up, clockwise) turned into the drawing's angle (0 right, y down), brought once into
// 0..360.
float ClockToDrawingDegrees(float angle) {
    float phi = angle - 90;
    if (phi < 0)
        phi += 360;
    else if (phi >= 360)
        phi -= 360;
    return phi;
}

// Where the ray from the centre at `angle` leaves the unit square.
void AppendRimPoint(std::vector<float>& vertices, float angle) {
    const float radians = ClockToDrawingDegrees(angle) * kDegreesToRadians;
    const float s = std::sin(radians);
    const float c = std::cos(radians);
    // The ray leaves through the vertical edges when it runs more across than up or down (a corner when
    // equal); the point is put exactly on that edge.
    float x;
    float y;
    if (std::fabs(c) >= std::fabs(s)) {
        x = c > 0 ? 1.0f : 0.0f;
        y = 0.5f + 0.5f * s / std::fabs(c);
    } else {
        y = s > 0 ? 1.0f : 0.0f;
        x = 0.5f + 0.5f * c / std::fabs(s);
    }
    vertices.push_back(std::clamp(x, 0.0f, 1.0f));
    vertices.push_back(std::clamp(y, 0.0f, 1.0f));
}

}  // namespace

void BuildArcVertices(std::vector<float>& vertices, float startDeg, float endDeg) {
    vertices.clear();
    if (!std::isfinite(startDeg) || !std::isfinite(endDeg))
        return;
    if (startDeg > endDeg)
        endDeg += 360;
    // The corner table covers starts in 0..360 and sectors of at most one turn; other starts are moved into
    // that turn so their corners are not lost.
    const float turns = std::floor(startDeg / 360);
    startDeg -= turns * 360;
    endDeg -= turns * 360;
    endDeg = std::min(endDeg, startDeg + 360);

    std::set<float> angles{startDeg, endDeg};
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f, 405.0f, 495.0f, 585.0f, 675.0f}) {
        if (startDeg <= corner && corner <= endDeg)
            angles.insert(corner);
    }
    vertices.reserve(2 + 2 * angles.size());
    vertices.push_back(0.5f);
    vertices.push_back(0.5f);
    for (float angle : angles)
        AppendRimPoint(vertices, angle);
}

float ClockAngleToRadians(float angle) {
    return ClockToDrawingDegrees(angle) * kDegreesToRadians;
}

bool RectsIntersect(const IntRect& a, const IntRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::vector<IntRect> UncoveredParts(const IntRect& rect, const std::vector<IntRect>& holes) {
    std::vector<IntRect> parts;
    if (rect.left < rect.right && rect.top < rect.bottom)
        parts.push_back(rect);
    std::vector<IntRect> next;
    for (const IntRect& hole : holes) {
        if (hole.left >= hole.right || hole.top >= hole.bottom)
            continue;
        next.clear();
        for (const IntRect& part : parts) {
            if (!RectsIntersect(part, hole)) {
                next.push_back(part);
                continue;
            }
            // The bands above and below the hole span the part's width; the pieces beside it only the rows
            // the hole shares, so no two pieces overlap.
            const int32_t top = std::max(part.top, hole.top);
            const int32_t bottom = std::min(part.bottom, hole.bottom);
            if (part.top < hole.top)
                next.push_back({part.left, part.top, part.right, hole.top});
            if (hole.bottom < part.bottom)
                next.push_back({part.left, hole.bottom, part.right, part.bottom});
            if (part.left < hole.left)
                next.push_back({part.left, top, hole.left, bottom});
            if (hole.right < part.right)
                next.push_back({hole.right, top, part.right, bottom});
        }
        parts.swap(next);
    }
    return parts;
}

std::vector<ColorValue> ParseColorList(std::string_view text) {
    std::vector<ColorValue> colours;
    for (std::string_view field : SplitFields(text, ','))
        colours.push_back(ParseColorText(field));
    return colours;
}

ColorValue ParseColorText(std::string_view text) {
    if (text.empty() || text.front() != '#')
        return ColorValue{0, 0, 0, 1};
    int components[4] = {255, 255, 255, 255};  // red, green, blue, alpha
    // "#aarrggbb" carries alpha first; "#rrggbb" is opaque. Any other length leaves white.
    static constexpr int kArgbOrder[] = {3, 0, 1, 2};
    static constexpr int kRgbOrder[] = {0, 1, 2};
    const int* order = nullptr;
    size_t pairs = 0;
    if (text.size() == 9) {
        order = kArgbOrder;
        pairs = 4;
    } else if (text.size() == 7) {
        order = kRgbOrder;
        pairs = 3;
    }
    for (size_t i = 0; i < pairs; ++i) {
        const int high = AsciiHexDigit(text[1 + 2 * i]);
        const int low = AsciiHexDigit(text[2 + 2 * i]);
        if (high < 0 || low < 0)
            break;  // the rest stay 255
        components[order[i]] = high * 16 + low;
    }
    return ColorValue{components[0] / 255.0f, components[1] / 255.0f, components[2] / 255.0f,
                      components[3] / 255.0f};
}
