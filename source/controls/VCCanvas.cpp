// The control canvas: colour packing, pen, shapes, bevels, images and aligned text through the current
// display.
#include "controls/VCCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "controls/VisualComponent.h"
#include "foundation/Saturate.h"
#include "graphics/ShapeDisplay.h"
#include "graphics/ShapeSurface.h"
#include "graphics/VCBitmap.h"

namespace {

// The fraction is dropped, not rounded: 0.5 gives 127.5 and packs as 127. Capping at 255 keeps a
// bright component from spilling into the neighbouring byte in PackColor.
uint32_t PackComponent(float value) {
    if (!(value > 0.0f))  // also NaN
        return 0;
    if (value >= 1.0f)
        return 255;
    return static_cast<uint32_t>(value * 255.0f);
}

// Window coordinates are int32; a control far out or a huge size must not overflow the sum.
int32_t Offset(int32_t value, int32_t by) {
    // The sum is formed in 64 bits before it is brought back into range, so 2147483647 plus 10
    // never overflows on the way.
    return SaturateInt32(int64_t{value} + by);
}

int32_t Subtract(int32_t value, int32_t by) {
    return SaturateInt32(int64_t{value} - by);
}

// Temporary window-coordinate points for the polygon calls; small polygons stay on the stack.
class PolygonPoints {
public:
    // Point i lands at positions 2i and 2i + 1 of one flat array, already moved by the owner's
    // corner. More than 16 points go to the heap.
    PolygonPoints(const int32_t points[][2], int32_t count, int32_t dx, int32_t dy) {
        int32_t* out = stack_;
        if (count > kStackPoints) {
            heap_.resize(static_cast<size_t>(count) * 2);
            out = heap_.data();
        }
        for (int32_t i = 0; i < count; ++i) {
            out[i * 2] = Offset(points[i][0], dx);
            out[i * 2 + 1] = Offset(points[i][1], dy);
        }
        data_ = out;
    }
    const int32_t* Data() const { return data_; }

private:
    static constexpr int32_t kStackPoints = 16;
    int32_t stack_[kStackPoints * 2];
    std::vector<int32_t> heap_;
    // This may point into the object's own stack_, so an instance must not be copied, and the
    // pointer is good only while the object lives.
    const int32_t* data_ = nullptr;
};

}  // namespace

// Red is the lowest byte and alpha the highest, so opaque red packs as 0xFF0000FF.
uint32_t PackColor(const VCColor& color) {
    return PackComponent(color.r) | PackComponent(color.g) << 8 | PackComponent(color.b) << 16 |
           PackComponent(color.a) << 24;
}

// Packing truncates, so a round trip can lose a little: 0.5 packs as 127 and comes back as about
// 0.498.
VCColor UnpackColor(uint32_t packed) {
    return {static_cast<float>(packed & 0xff) / 255.0f, static_cast<float>((packed >> 8) & 0xff) / 255.0f,
            static_cast<float>((packed >> 16) & 0xff) / 255.0f, static_cast<float>(packed >> 24) / 255.0f};
}

VCCanvas::VCCanvas(VisualComponent* owner) : owner(owner) {}

// The pen is copied in window pixels, so GetPen gives a different relative position if the two
// owners stand at different places.
VCCanvas& VCCanvas::operator=(const VCCanvas& other) {
    if (this != &other) {
        penX = other.penX;
        penY = other.penY;
        color = other.color;
        font = other.font;
    }
    return *this;
}

// The owner's position is read at each call, so a temporary move, such as the one in
// VCButton::DrawCaption, affects the drawing that follows at once.
int32_t VCCanvas::OwnerLeft() const {
    return owner ? owner->left : 0;
}

int32_t VCCanvas::OwnerTop() const {
    return owner ? owner->top : 0;
}

// Callers use the current display without testing it again once this has returned true. Opacity
// only decides whether a shape is drawn; it does not scale the shape's alpha.
bool VCCanvas::CanDrawShapes() const {
    return color.a > 0.0f && opacity > 0.0f && GetCurrentDisplay() != nullptr;
}

// The pen is fixed in window pixels here, so it does not follow an owner that moves afterwards.
void VCCanvas::MoveTo(int32_t x, int32_t y) {
    penX = Offset(x, OwnerLeft());
    penY = Offset(y, OwnerTop());
}

void VCCanvas::GetPen(int32_t* x, int32_t* y) const {
    if (x)
        *x = Subtract(penX, OwnerLeft());
    if (y)
        *y = Subtract(penY, OwnerTop());
}

void VCCanvas::LineTo(int32_t x, int32_t y) {
    if (!CanDrawShapes())
        return;
    ShapeDisplay* display = GetCurrentDisplay();
    const int32_t toX = Offset(x, OwnerLeft());
    const int32_t toY = Offset(y, OwnerTop());
    display->SetColor(PackColor(color));
    display->DrawLine(penX, penY, toX, toY);
    // Moving the pen to the end point lets successive calls draw a connected line.
    penX = toX;
    penY = toY;
}

void VCCanvas::DrawRect(int32_t w, int32_t h) {
    if (!CanDrawShapes())
        return;
    ShapeDisplay* display = GetCurrentDisplay();
    display->SetColor(PackColor(color));
    display->DrawRect(penX, penY, w, h);
}

void VCCanvas::FillRect(int32_t w, int32_t h) {
    if (!CanDrawShapes())
        return;
    ShapeDisplay* display = GetCurrentDisplay();
    display->SetColor(PackColor(color));
    display->FillRect(penX, penY, w, h);
}

void VCCanvas::DrawBevel(int32_t w, int32_t h, bool sunken) {
    if (!CanDrawShapes())
        return;
    const VCColor saved = color;
    // The tones may leave 0..1, and packing clamps them: a 0.75 grey gives 1.25, packed as 255,
    // and 0.25, packed as 63.
    const VCColor light{saved.r + 0.5f, saved.g + 0.5f, saved.b + 0.5f, saved.a};
    const VCColor dark{saved.r - 0.5f, saved.g - 0.5f, saved.b - 0.5f, saved.a};
    // Sunken only swaps the two tones; the geometry below is the same for both looks.
    const VCColor& first = sunken ? dark : light;
    const VCColor& second = sunken ? light : dark;
    // The frame starts at the owner's corner, not at the pen as DrawRect does.
    const int32_t x0 = OwnerLeft();
    const int32_t y0 = OwnerTop();
    // The edges are translucent, at 0.5 of the colour's alpha outside and 0.375 inside, so the
    // face shows through.
    const auto colour = [&saved](const VCColor& tone, float alpha) {
        return PackColor({tone.r, tone.g, tone.b, saved.a * alpha});
    };
    // The lit sides' outer and inner edges, then the shaded ones', in one call.
    const uint32_t outerFirst = colour(first, 0.5f), innerFirst = colour(first, 0.375f);
    const uint32_t outerSecond = colour(second, 0.5f), innerSecond = colour(second, 0.375f);
    // The inner frame lies one pixel inside the outer one: for a width of 100 the right edges are
    // at 100 and 99, the left ones at 0 and 1.
    const int32_t w1 = Subtract(w, 1), h1 = Subtract(h, 1);
    const ColouredSegment segments[8] = {
        {Offset(0, x0), Offset(h, y0), Offset(0, x0), Offset(0, y0), outerFirst},
        {Offset(0, x0), Offset(0, y0), Offset(w, x0), Offset(0, y0), outerFirst},
        {Offset(1, x0), Offset(h1, y0), Offset(1, x0), Offset(1, y0), innerFirst},
        {Offset(1, x0), Offset(1, y0), Offset(w1, x0), Offset(1, y0), innerFirst},
        {Offset(w, x0), Offset(0, y0), Offset(w, x0), Offset(h, y0), outerSecond},
        {Offset(w, x0), Offset(h, y0), Offset(0, x0), Offset(h, y0), outerSecond},
        {Offset(w1, x0), Offset(1, y0), Offset(w1, x0), Offset(h1, y0), innerSecond},
        {Offset(w1, x0), Offset(h1, y0), Offset(1, x0), Offset(h1, y0), innerSecond},
    };
    GetCurrentDisplay()->DrawLines(segments, 8);
    // The pen ends where the last stroke ended.
    penX = Offset(1, x0);
    penY = Offset(h1, y0);
}

void VCCanvas::DrawPolygon(const int32_t points[][2], int32_t count) {
    if (!points || count <= 0 || !CanDrawShapes())
        return;
    ShapeDisplay* display = GetCurrentDisplay();
    // The shifted copy must outlive the display call below, which reads straight from its storage.
    const PolygonPoints shifted(points, count, OwnerLeft(), OwnerTop());
    display->SetColor(PackColor(color));
    display->DrawPolygon(shifted.Data(), count);
}

void VCCanvas::FillPolygon(const int32_t points[][2], int32_t count) {
    if (!points || count <= 0 || !CanDrawShapes())
        return;
    ShapeDisplay* display = GetCurrentDisplay();
    const PolygonPoints shifted(points, count, OwnerLeft(), OwnerTop());
    display->SetColor(PackColor(color));
    display->FillPolygon(shifted.Data(), count);
}

// There is no visibility test here, so a transparent colour is passed on to the display as well.
void VCCanvas::ApplyColor() {
    if (ShapeDisplay* display = GetCurrentDisplay())
        display->SetColor(PackColor(color));
}

// The canvas colour tints the bitmap, but the canvas opacity is not applied, unlike in
// DrawImageInto.
void VCCanvas::DrawWholeBitmap(VCBitmap* bitmap, int32_t w, int32_t h) {
    ShapeDisplay* display = GetCurrentDisplay();
    if (!display || !bitmap)
        return;
    ShapeSurface* surface = bitmap->GetSurface();
    if (!surface)
        return;
    display->SetColor(PackColor(color));
    const int32_t destination[4] = {penX, penY, Offset(penX, w), Offset(penY, h)};
    display->DrawSurfaceRect(surface, nullptr, destination);
}

void VCCanvas::DrawBitmap(VCBitmap* bitmap) {
    // The bitmap is tested here because its size is read before DrawWholeBitmap can make its own
    // test.
    if (bitmap)
        DrawWholeBitmap(bitmap, bitmap->GetWidth(), bitmap->GetHeight());
}

void VCCanvas::StretchBitmap(int32_t w, int32_t h, VCBitmap* bitmap) {
    DrawWholeBitmap(bitmap, w, h);
}

// Without an owner the size is 0 by 0, which matters only to a stretched image.
void VCCanvas::DrawImage(const VCImage* image, bool tint) {
    DrawImageInto(owner ? owner->width : 0, owner ? owner->height : 0, image, tint);
}

void VCCanvas::DrawImageSized(int32_t w, int32_t h, const VCImage* image, bool tint) {
    DrawImageInto(w, h, image, tint);
}

// The steps are colour, blend mode, source and destination rectangles, then the draw, with a
// temporary transform if the image is flipped or rotated. Surface and display settings other than
// the colour are put back afterwards.
void VCCanvas::DrawImageInto(int32_t w, int32_t h, const VCImage* image, bool tint) {
    ShapeDisplay* display = GetCurrentDisplay();
    if (!display || !image || !image->bitmap)
        return;
    ShapeSurface* surface = image->bitmap->GetSurface();
    if (!surface)
        return;

    VCColor shade = image->color;
    if (tint) {
        shade.r *= color.r;
        shade.g *= color.g;
        shade.b *= color.b;
        shade.a *= color.a;
    }
    // Opacity applies with or without the tint: an image alpha of 0.8, a canvas alpha of 0.5 and
    // an opacity of 0.5 give 0.2 when tinted and 0.4 when not.
    shade.a *= opacity;
    display->SetColor(PackColor(shade));

    // The surface belongs to a bitmap that other images may share, so its blend mode is saved here
    // and restored at the end. An opaque image without brightness draws in the surface's own mode.
    const int32_t savedBlend = surface->blendMode;
    if (shade.a < 1.0f)
        surface->blendMode = SurfaceBlendAlpha;
    // This comes second so that additive blending wins over alpha blending for a translucent
    // bright image.
    if (image->brightness)
        surface->blendMode = SurfaceBlendAdd;

    const double surfaceWidth = surface->width;
    const double surfaceHeight = surface->height;
    // The far edges are rounded to the nearest pixel so that a product just below a whole number
    // does not lose its last column or row. On a surface 256 wide, u 0.25 and uw 0.5 give 64 and
    // 192.
    const int32_t source[4] = {TruncToInt32(image->u * surfaceWidth), TruncToInt32(image->v * surfaceHeight),
                               TruncToInt32((double{image->u} + image->uw) * surfaceWidth + 0.5),
                               TruncToInt32((double{image->v} + image->vh) * surfaceHeight + 0.5)};
    int32_t destination[4] = {penX, penY, 0, 0};
    if (image->stretch) {
        destination[2] = Offset(penX, w);
        destination[3] = Offset(penY, h);
    } else {
        // The natural size comes from the bitmap's dimensions, while the source rectangle uses the
        // surface's. Half of a bitmap 64 wide is drawn 32 wide.
        destination[2] = Offset(penX, TruncToInt32(double{image->uw} * image->bitmap->GetWidth()));
        destination[3] = Offset(penY, TruncToInt32(double{image->vh} * image->bitmap->GetHeight()));
    }

    if (image->flip != 0 || image->rotation != 0.0f) {
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        float degrees = 0.0f;
        float centerX = 0.0f;
        float centerY = 0.0f;
        // The display's scale and rotation are replaced for this draw, not combined with the
        // image's, and must be put back or later drawing would inherit them.
        display->GetScale(scaleX, scaleY);
        display->GetRotation(degrees, centerX, centerY);
        display->SetScale(image->flip == 1 ? -1.0f : 1.0f, image->flip == 2 ? -1.0f : 1.0f);
        // The centre is the middle of the destination: edges at 10 and 50 give 30. Adding in
        // double avoids an int32 overflow for far coordinates.
        display->SetRotation(
            image->rotation, static_cast<float>((static_cast<double>(destination[0]) + destination[2]) * 0.5),
            static_cast<float>((static_cast<double>(destination[1]) + destination[3]) * 0.5));
        display->DrawSurfaceRect(surface, source, destination);
        display->SetScale(scaleX, scaleY);
        display->SetRotation(degrees, centerX, centerY);
    } else {
        display->DrawSurfaceRect(surface, source, destination);
    }
    surface->blendMode = savedBlend;
}

void VCCanvas::TextOut(const std::string& text) {
    ShapeDisplay* display = GetCurrentDisplay();
    if (!display || text.empty() || text == " ")
        return;
    display->SetColor(PackColor(color));
    // Each style has its own bit, so they combine freely: bold with shadow is 1 + 16 = 17.
    const int32_t style = (font.bold ? 1 : 0) + (font.italic ? 2 : 0) + (font.underline ? 4 : 0) +
                          (font.outline ? 8 : 0) + (font.shadow ? 16 : 0);
    display->SetFont(font.name, font.size, style);
    int32_t w = 0;
    int32_t h = 0;
    display->MeasureText(text, w, h);

    // The pen is the anchor, and the text moves left and up from it by its measured size. A
    // centred text 41 wide starts 20 pixels left of the pen; left and top alignment need no move.
    int32_t x = penX;
    int32_t y = penY;
    if (font.horizontalAlignment == kAlignRight)
        x = Subtract(x, w);
    else if (font.horizontalAlignment == kAlignCenter)
        x = Subtract(x, w / 2);
    if (font.verticalAlignment == kAlignMiddle ||
        (font.verticalAlignment == kAlignAuto && font.horizontalAlignment == kAlignCenter))
        y = Subtract(y, h / 2);
    else if (font.verticalAlignment == kAlignBottom)
        y = Subtract(y, h);

    // The opacity is applied to copies, so the font keeps its own colours and repeated draws do
    // not fade further.
    VCColor textColor = font.textColor;
    VCColor shadowColor = font.shadowColor;
    textColor.a *= opacity;
    shadowColor.a *= opacity;
    display->SetTextColor(PackColor(textColor), PackColor(shadowColor));
    display->DrawText(text, x, y);
}

bool VCCanvas::TextExtent(const std::string& text, int32_t* w, int32_t* h) {
    ShapeDisplay* display = GetCurrentDisplay();
    if (!display)
        return false;
    // Outline and shadow do not change the size.
    const int32_t style = (font.bold ? 1 : 0) + (font.italic ? 2 : 0) + (font.underline ? 4 : 0);
    // The font stays selected on the display after measuring, which is why TextOut sets its own
    // each time.
    display->SetFont(font.name, font.size, style);
    int32_t width = 0;
    int32_t height = 0;
    // Measuring into locals allows either output pointer to be null. With a display present the
    // outputs are written even when the measurement reports failure.
    const bool measured = display->MeasureText(text, width, height);
    if (w)
        *w = width;
    if (h)
        *h = height;
    return measured;
}

void VCCanvas::CharExtent(int32_t* w, int32_t* h) {
    // The result of TextExtent is dropped, so a caller should initialise both outputs: without a
    // display they stay untouched.
    TextExtent("W", w, h);
}

void VCCanvas::SetClip(const int32_t rect[4]) {
    ShapeDisplay* display = GetCurrentDisplay();
    if (!display)
        return;
    if (!rect) {
        display->SetClipRect(nullptr);
        return;
    }
    const int32_t l = OwnerLeft();
    const int32_t t = OwnerTop();
    // The rectangle holds edges, not a size, so right and bottom are shifted by the owner's corner
    // too.
    const int32_t clip[4] = {Offset(rect[0], l), Offset(rect[1], t), Offset(rect[2], l), Offset(rect[3], t)};
    display->SetClipRect(clip);
}

// The result has the form SetClip takes, so a caller can save and restore a clip while the owner
// stays in place. Without a display it is all zeros, an empty rectangle.
std::array<int32_t, 4> VCCanvas::GetClip() const {
    const ShapeDisplay* display = GetCurrentDisplay();
    if (!display)
        return {0, 0, 0, 0};
    const int32_t* clip = display->GetClipRect();
    const int32_t l = OwnerLeft();
    const int32_t t = OwnerTop();
    return {Subtract(clip[0], l), Subtract(clip[1], t), Subtract(clip[2], l), Subtract(clip[3], t)};
}
