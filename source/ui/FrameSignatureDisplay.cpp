// The signing display: every drawing call's tag, arguments and settings mixed into one 64-bit value.
#include "ui/FrameSignatureDisplay.h"

#include <algorithm>

namespace {

constexpr uint64_t kOffsetBasis = 0xcbf29ce484222325ull;
constexpr uint64_t kPrime = 0x100000001b3ull;

// One tag per call, so that the same numbers handed to another call sign differently.
enum : uint32_t {
    kBegin = 1,
    kClear,
    kSurface,
    kSurfaceAt,
    kSurfaceRect,
    kLine,
    kPolygon,
    kFillRect,
    kFillPolygon,
    kText,
    kNone,
};

}  // namespace

FrameSignatureDisplay* FrameSignatureDisplay::Current() {
    return dynamic_cast<FrameSignatureDisplay*>(GetCurrentDisplay());
}

void FrameSignatureDisplay::Begin(ShapeDisplay* target) {
    target_ = target;
    hash_ = kOffsetBasis;
    fontName_.clear();
    fontSize_ = 0;
    fontStyle_ = 0;
    currentFont_ = nullptr;
    clipping_ = false;
    if (target) {
        target->GetSize(width_, height_);
        std::copy(target->GetViewport(), target->GetViewport() + 4, viewport_);
        std::copy(target->GetClipRect(), target->GetClipRect() + 4, clip_);
        color_ = target->GetColor();
        target->GetScale(scaleX_, scaleY_);
        target->GetRotation(rotation_, rotationCenterX_, rotationCenterY_);
        target->GetTextScale(textScaleX_, textScaleY_);
        target->GetTextColors(textColor_, shadowColor_);
    }
    Fold(kBegin, width_, height_);
}

// Eight bytes a step: each step (xor, multiply by an odd number, xor-shift) is a bijection of the state, so
// two frames that differ in one value never sign alike.
void FrameSignatureDisplay::Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint64_t hash = hash_;
    for (; size >= sizeof(uint64_t); size -= sizeof(uint64_t), bytes += sizeof(uint64_t)) {
        uint64_t word = 0;
        std::memcpy(&word, bytes, sizeof word);
        hash = (hash ^ word) * kPrime;
        hash ^= hash >> 29;
    }
    for (; size > 0; --size, ++bytes)
        hash = (hash ^ *bytes) * kPrime;
    hash_ = hash;
}

void FrameSignatureDisplay::AddPlace(bool withColor) {
    Fold(viewport_, clip_, clipping_, scaleX_, scaleY_, rotation_, rotationCenterX_, rotationCenterY_);
    if (withColor)
        Fold(color_);
}

void FrameSignatureDisplay::AddText(const std::string& text) {
    Fold(static_cast<uint64_t>(text.size()));
    Add(text.data(), text.size());
}

void FrameSignatureDisplay::AddBytes(uint32_t tag, const void* data, size_t size) {
    Fold(tag, static_cast<uint64_t>(size), viewport_, clip_, clipping_);
    if (data)
        Add(data, size);
}

void FrameSignatureDisplay::AddSurface(const ShapeSurface* surface) {
    if (!surface) {
        Fold(kNone);
        return;
    }
    Fold(kSurface, surface, surface->serial, surface->width, surface->height, surface->hasAlpha,
         surface->blendMode, surface->option);
}

void FrameSignatureDisplay::Clear(uint32_t color) {
    Fold(kClear, color, viewport_, clip_, clipping_);
}

bool FrameSignatureDisplay::DrawSurface(ShapeSurface* surface, int32_t x, int32_t y) {
    Fold(kSurfaceAt, x, y);
    AddSurface(surface);
    AddPlace();
    return surface && surface->width > 0 && surface->height > 0;
}

bool FrameSignatureDisplay::DrawSurfaceRect(ShapeSurface* surface, const int32_t source[4],
                                            const int32_t destination[4]) {
    const int32_t none[4] = {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
    const int32_t* from = source ? source : none;
    const int32_t* to = destination ? destination : none;
    Fold(kSurfaceRect, from[0], from[1], from[2], from[3], to[0], to[1], to[2], to[3]);
    AddSurface(surface);
    AddPlace();
    return surface && surface->width > 0 && surface->height > 0;
}

bool FrameSignatureDisplay::SetClipRect(const int32_t rect[4]) {
    ShapeDisplay::SetClipRect(rect);
    clipping_ = rect != nullptr;
    return true;
}

bool FrameSignatureDisplay::SetFont(const std::string& name, int32_t size, int32_t style) {
    fontName_ = name;
    fontSize_ = size;
    fontStyle_ = style;
    if (!target_) {
        currentFont_ = nullptr;
        return false;
    }
    const bool found = target_->SetFont(name, size, style);
    currentFont_ = target_->GetCurrentFont();
    return found;
}

void FrameSignatureDisplay::SetTextColor(uint32_t textColor, uint32_t shadowColor) {
    ShapeDisplay::SetTextColor(textColor, shadowColor);
    if (target_)
        target_->SetTextColor(textColor, shadowColor);
}

void FrameSignatureDisplay::SetTextScale(float x, float y) {
    ShapeDisplay::SetTextScale(x, y);
    if (target_)
        target_->SetTextScale(x, y);
}

void FrameSignatureDisplay::AddFont(ShapeFont* font) {
    if (target_)
        target_->AddFont(font);
    else
        delete font;
}

void FrameSignatureDisplay::RemoveAllFonts() {
    currentFont_ = nullptr;
    if (target_)
        target_->RemoveAllFonts();
}

void FrameSignatureDisplay::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Fold(kLine, x1, y1, x2, y2);
    AddPlace();
}

void FrameSignatureDisplay::FoldPoints(uint64_t kind, const int32_t* points, int32_t count) {
    const size_t size = points && count > 0 ? 2 * sizeof(int32_t) * static_cast<size_t>(count) : 0;
    Fold(kind, static_cast<uint64_t>(size));
    if (size > 0)
        Add(points, size);
    AddPlace();
}

void FrameSignatureDisplay::DrawPolygon(const int32_t* points, int32_t count) {
    FoldPoints(kPolygon, points, count);
}

void FrameSignatureDisplay::FillRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    Fold(kFillRect, x, y, width, height);
    AddPlace();
}

void FrameSignatureDisplay::FillPolygon(const int32_t* points, int32_t count) {
    FoldPoints(kFillPolygon, points, count);
}

void FrameSignatureDisplay::DrawText(const std::string& text, int32_t x, int32_t y) {
    Fold(kText, x, y, fontSize_, fontStyle_, textColor_, shadowColor_, textScaleX_, textScaleY_);
    AddText(fontName_);
    AddText(text);
    AddPlace(false);
    // Text is drawn in its own colours, which stay the display's colour afterwards.
    color_ = textColor_;
}

bool FrameSignatureDisplay::MeasureText(const std::string& text, int32_t& width, int32_t& height) {
    return target_ && target_->MeasureText(text, width, height);
}

ShapeSurface* FrameSignatureDisplay::CreateSurface() {
    return target_ ? target_->CreateSurface() : nullptr;
}
