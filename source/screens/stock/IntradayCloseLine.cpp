// The close line of an intraday minute chart: coloured segments split at the reference, the shading strip and
// the average line.
#include "screens/stock/IntradayCloseLine.h"

#include <algorithm>
#include <cmath>

#include "controls/VisualComponent.h"
#include "ui/ScreenKit.h"

namespace {

constexpr float kUp[4] = {0.882353f, 0.231373f, 0.231373f, 1.0f};
constexpr float kDown[4] = {0.192157f, 0.662745f, 0.192157f, 1.0f};
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

ChartColoredVertex Vertex(float x, float y, const float* c, int32_t alpha) {
    return {x, y, Byte(c[0]), Byte(c[1]), Byte(c[2]), static_cast<uint8_t>(std::clamp(alpha, 0, 255))};
}

}  // namespace

IntradayCloseLine BuildIntradayCloseLine(const std::vector<IntradayPoint>& points, float left, float top, float bottom,
                                         float middle) {
    IntradayCloseLine out;
    out.segments.reserve(points.size() * 4);
    out.area.reserve(points.size() * 4);
    float px = 0.0f, py = 0.0f;
    for (const IntradayPoint& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            continue;
        const float x = p.x, y = p.y;
        if (out.drawn && x >= left) {
            if ((y - middle) * (py - middle) >= 0.0f) {
                const float* c = y < middle    ? kUp
                                 : y > middle  ? kDown
                                 : py > middle ? kDown
                                 : py < middle ? kUp
                                               : kWhite;
                out.segments.push_back(Vertex(px, py, c, 255));
                out.segments.push_back(Vertex(x, y, c, 255));
            } else {
                const float xc = (x - px) * (middle - py) / (y - py) + px;
                const float* before = py < middle ? kUp : kDown;
                const float* after = y < middle ? kUp : kDown;
                out.segments.push_back(Vertex(px, py, before, 255));
                out.segments.push_back(Vertex(xc, middle, before, 255));
                out.segments.push_back(Vertex(xc, middle, after, 255));
                out.segments.push_back(Vertex(x, y, after, 255));
                out.area.push_back(Vertex(xc, middle, before, 0));
                out.area.push_back(Vertex(xc, middle, after, 0));
            }
        }
        const bool above = y < middle;
        const float span = above ? middle - top : bottom - middle;
        const int32_t alpha = span > 0.0f ? static_cast<int32_t>(std::fabs(y - middle) * 127.0f / span) : 0;
        out.area.push_back(Vertex(x, y, above ? kUp : kDown, alpha));
        out.area.push_back(Vertex(x, middle, above ? kUp : kDown, 0));
        if (std::isfinite(p.averageY))
            out.average.push_back({x, p.averageY});
        out.drawn = true;
        px = x;
        py = y;
    }
    out.lastX = px;
    out.lastY = py;
    return out;
}

namespace {

// The control's picture stretched over the control's size, centred on (x, y) and tinted with the colour at that
// alpha; the control is put back where it was.
void DrawMarkerPicture(VisualComponent* control, float x, float y, const float colour[4], float alpha) {
    const VCImage* picture = control ? kit::PictureOf(control) : nullptr;
    if (!picture || !picture->bitmap)
        return;
    VCImage stretched = *picture;
    stretched.stretch = true;
    VCCanvas& canvas = control->canvas;
    const VCColor keptColour = canvas.color;
    const int32_t keptLeft = control->left, keptTop = control->top;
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

void DrawLastPriceMarker(VisualComponent* halo, VisualComponent* dot, float x, float y, const float colour[4],
                         float haloAlpha) {
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    DrawMarkerPicture(halo, x, y, colour, haloAlpha);
    DrawMarkerPicture(dot, x, y, colour, 1.0f);
}
