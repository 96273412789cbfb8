// The device-independent display: stored state, clipping, the vertex transform, fonts and the text cache.
#include "graphics/ShapeDisplay.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace {

ShapeDisplay* g_currentDisplay = nullptr;

int32_t ClampInt(int32_t value, int32_t low, int32_t high) {
    return std::max(low, std::min(value, high));
}

}  // namespace

ShapeDisplay* GetCurrentDisplay() {
    return g_currentDisplay;
}

void SetCurrentDisplay(ShapeDisplay* display) {
    g_currentDisplay = display;
}

ShapeDisplay::ShapeDisplay() = default;

ShapeDisplay::~ShapeDisplay() {
    ClearTextCache();
    RemoveAllFonts();
    // A deleted display must not stay reachable as the current one.
    if (g_currentDisplay == this)
        g_currentDisplay = nullptr;
}

void ShapeDisplay::SetSize(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
}

void RectOrWindow(const int32_t rect[4], int32_t width, int32_t height, int32_t out[4]) {
    if (rect) {
        std::copy(rect, rect + 4, out);
    } else {
        out[0] = 0;
        out[1] = 0;
        out[2] = width;
        out[3] = height;
    }
}

void ShapeDisplay::SetViewport(const int32_t rect[4]) {
    RectOrWindow(rect, width_, height_, viewport_);
}

bool ShapeDisplay::SetClipRect(const int32_t rect[4]) {
    // A viewport turned inside out counts as empty, so the clamping bounds stay ordered.
    int32_t viewWidth = std::max(0, viewport_[2] - viewport_[0]);
    int32_t viewHeight = std::max(0, viewport_[3] - viewport_[1]);
    if (rect) {
        clip_[0] = ClampInt(rect[0], 0, viewWidth);
        clip_[1] = ClampInt(rect[1], 0, viewHeight);
        clip_[2] = ClampInt(rect[2], clip_[0], viewWidth);
        clip_[3] = ClampInt(rect[3], clip_[1], viewHeight);
    } else {
        clip_[0] = 0;
        clip_[1] = 0;
        clip_[2] = viewWidth;
        clip_[3] = viewHeight;
    }
    return true;
}

void ShapeDisplay::SetColor(uint32_t color) {
    color_ = color;
}

void ShapeDisplay::SetScale(float x, float y) {
    scaleX_ = x;
    scaleY_ = y;
}

void ShapeDisplay::SetRotation(float degrees, float centerX, float centerY) {
    rotation_ = std::fmod(degrees, 360.0f);
    rotationCenterX_ = centerX;
    rotationCenterY_ = centerY;
}

bool ShapeDisplay::SetFont(const std::string& name, int32_t size, int32_t style) {
    fontName_ = name;
    fontSize_ = size;
    fontStyle_ = style;
    currentFont_ = FindFont(name, size);
    return currentFont_ != nullptr;
}

void ShapeDisplay::SetTextColor(uint32_t textColor, uint32_t shadowColor) {
    textColor_ = textColor;
    shadowColor_ = shadowColor;
}

void ShapeDisplay::SetTextScale(float x, float y) {
    textScaleX_ = x;
    textScaleY_ = y;
}

void ShapeDisplay::AddFont(ShapeFont* font) {
    if (!font)
        return;
    auto found =
        std::find_if(fonts_.begin(), fonts_.end(), [font](const auto& f) { return f.get() == font; });
    if (found != fonts_.end()) {
        std::rotate(fonts_.begin(), found, found + 1);
        return;
    }
    fonts_.insert(fonts_.begin(), std::unique_ptr<ShapeFont>(font));
    font->SetCanvasSize(textCacheWidth_, textCacheHeight_);
}

void ShapeDisplay::RemoveAllFonts() {
    currentFont_ = nullptr;
    fonts_.clear();
}

void ShapeDisplay::DrawLines(const ColouredSegment* segments, int32_t count) {
    for (int32_t i = 0; segments && i < count; ++i) {
        SetColor(segments[i].color);
        DrawLine(segments[i].x1, segments[i].y1, segments[i].x2, segments[i].y2);
    }
}

void ShapeDisplay::FillRects(const ColouredRect* rects, int32_t count) {
    for (int32_t i = 0; rects && i < count; ++i) {
        SetColor(rects[i].color);
        FillRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    }
}

void ShapeDisplay::DrawRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    const int32_t points[8] = {x, y, x, y + height, x + width, y + height, x + width, y};
    DrawPolygon(points, 4);
}

void ShapeDisplay::GetSize(int32_t& width, int32_t& height) const {
    width = width_;
    height = height_;
}

void ShapeDisplay::GetScale(float& x, float& y) const {
    x = scaleX_;
    y = scaleY_;
}

void ShapeDisplay::GetRotation(float& degrees, float& centerX, float& centerY) const {
    degrees = rotation_;
    centerX = rotationCenterX_;
    centerY = rotationCenterY_;
}

void ShapeDisplay::GetTextScale(float& x, float& y) const {
    x = textScaleX_;
    y = textScaleY_;
}

void ShapeDisplay::GetTextColors(uint32_t& textColor, uint32_t& shadowColor) const {
    textColor = textColor_;
    shadowColor = shadowColor_;
}

void ShapeDisplay::TransformPoints(float* points, int32_t count, int32_t stride) const {
    if (rotation_ == 0.0f && scaleX_ == 1.0f && scaleY_ == 1.0f)
        return;
    if (!points || count <= 0)
        return;
    const float angle = static_cast<float>(rotation_ * std::numbers::pi / 180.0);
    const float cosA = std::cos(angle);
    const float sinA = std::sin(angle);
    auto* bytes = reinterpret_cast<unsigned char*>(points);
    const size_t step = stride > 0 ? static_cast<size_t>(stride) : 2 * sizeof(float);
    for (int32_t i = 0; i < count; ++i) {
        auto* point = reinterpret_cast<float*>(bytes + step * static_cast<size_t>(i));
        const float dx = point[0] - rotationCenterX_;
        const float dy = point[1] - rotationCenterY_;
        point[0] = (dx * cosA + dy * sinA) * scaleX_ + rotationCenterX_;
        point[1] = (dy * cosA - dx * sinA) * scaleY_ + rotationCenterY_;
    }
}

void ShapeDisplay::ClearTextCache() {
    lastFound_ = kNoSlot;
    textIndex_.clear();
    indexedCount_ = 0;
    indexShift_ = 64;
    textCache_.clear();
    spareStrips_.clear();
}

bool ShapeDisplay::SetTextCache(int32_t canvasWidth, int32_t canvasHeight, int32_t limit) {
    ClearTextCache();
    textCacheWidth_ = canvasWidth;
    textCacheHeight_ = canvasHeight;
    textCacheLimit_ = limit;
    for (auto& font : fonts_)
        font->SetCanvasSize(canvasWidth, canvasHeight);
    return true;
}

ShapeFont* ShapeDisplay::FindFont(const std::string& name, int32_t size) const {
    for (const auto& font : fonts_) {
        if (font->Accepts(name, size))
            return font.get();
    }
    return nullptr;
}

int32_t ShapeDisplay::PixelFormatFromMasks(int32_t bitsPerPixel, uint32_t redMask, uint32_t greenMask,
                                           uint32_t blueMask) {
    if (bitsPerPixel == 16) {
        if (greenMask == 0x3e0)
            return 0;
        if (greenMask == 0x7e0)
            return 1;
        if (redMask == 0xf && greenMask == 0xf0 && blueMask == 0xf00)
            return 2;
        if (redMask == 0xf00 && greenMask == 0xf0 && blueMask == 0xf)
            return 3;
        return 8;
    }
    if (bitsPerPixel != 24 && bitsPerPixel != 32)
        return 8;
    const int32_t base = bitsPerPixel == 24 ? 4 : 6;
    if (greenMask != 0xff00)
        return 8;
    if (redMask == 0xff && blueMask == 0xff0000)
        return base;
    if (redMask == 0xff0000 && blueMask == 0xff)
        return base + 1;
    return 8;
}

// ---- Text -----------------------------------------------------------------------------------------------

namespace {

// The size handed to a font: the display's size times text scale x, truncated; kept inside int32.
int32_t ScaledFontSize(int32_t size, float scale) {
    const double scaled = static_cast<double>(size) * scale;
    if (!(scaled > std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (scaled >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(scaled);
}

// Strips kept for reuse: a frame's worth of new lines takes them back at once, more would only hold textures.
constexpr size_t kMaxSpareStrips = 16;

size_t TextKeyHash(const std::string& text, const std::string& fontName, int32_t size, int32_t style) {
    size_t h = std::hash<std::string>()(text);
    for (size_t part : {std::hash<std::string>()(fontName), static_cast<size_t>(static_cast<uint32_t>(size)),
                        static_cast<size_t>(static_cast<uint32_t>(style))})
        h ^= part + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// A line height without its sign (the sign only tells the row order).
int32_t AbsHeight(int32_t height) {
    if (height == std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::max();
    return height < 0 ? -height : height;
}

}  // namespace

bool ShapeDisplay::LineMatches(const TextCacheEntry& entry, const std::string& text) const {
    if (entry.text != text || entry.fontStyle != fontStyle_ || entry.fontSize != fontSize_ ||
        entry.fontName != fontName_)
        return false;
    if (entry.coloured && ((entry.textColor ^ textColor_) & 0x00ffffff) != 0)
        return false;
    if (entry.coloured && ((entry.shadowColor ^ shadowColor_) & 0x00ffffff) != 0)
        return false;
    return true;
}

size_t ShapeDisplay::HomeSlot(size_t hash) const {
    // The top bits of a Fibonacci product: every bit of the hash counts.
    return static_cast<size_t>((static_cast<uint64_t>(hash) * 0x9e3779b97f4a7c15ull) >> indexShift_);
}

size_t ShapeDisplay::IndexLine(size_t hash, TextCacheList::iterator entry, uint64_t lastUse) {
    if ((indexedCount_ + 1) * 2 > textIndex_.size()) {
        std::vector<IndexedLine> old = std::exchange(textIndex_, {});
        const size_t size = std::max<size_t>(64, old.size() * 2);
        textIndex_.resize(size);
        indexShift_ = 64 - std::countr_zero(size);
        lastFound_ = kNoSlot;
        indexedCount_ = 0;
        for (const IndexedLine& line : old) {
            if (line.lastUse)
                IndexLine(line.hash, line.entry, line.lastUse);
        }
    }
    const size_t mask = textIndex_.size() - 1;
    size_t at = HomeSlot(hash);
    while (textIndex_[at].lastUse)
        at = (at + 1) & mask;
    textIndex_[at] = IndexedLine{hash, lastUse, entry};
    ++indexedCount_;
    return at;
}

void ShapeDisplay::UnindexLine(size_t hash, TextCacheList::iterator entry) {
    if (textIndex_.empty())
        return;
    const size_t mask = textIndex_.size() - 1;
    size_t hole = HomeSlot(hash);
    for (; textIndex_[hole].lastUse; hole = (hole + 1) & mask) {
        if (textIndex_[hole].entry == entry)
            break;
    }
    if (!textIndex_[hole].lastUse)
        return;
    // Each later slot of the run moves into the gap unless that would put it before its home slot.
    for (size_t next = (hole + 1) & mask; textIndex_[next].lastUse; next = (next + 1) & mask) {
        const size_t home = HomeSlot(textIndex_[next].hash);
        if (((next - home) & mask) >= ((next - hole) & mask)) {
            textIndex_[hole] = textIndex_[next];
            hole = next;
        }
    }
    textIndex_[hole] = IndexedLine{};
    --indexedCount_;
    lastFound_ = kNoSlot;
}

TextCacheEntry* ShapeDisplay::FindCachedLine(const std::string& text) {
    // A label measures its line and then draws it: the line found last is tried first. Standing at the front
    // it is the most recently used entry, so it is the one a walk of the list would find.
    if (lastFound_ != kNoSlot && textIndex_[lastFound_].entry == textCache_.begin() &&
        LineMatches(**textIndex_[lastFound_].entry, text)) {
        textIndex_[lastFound_].lastUse = ++useTick_;
        return textCache_.front().get();
    }
    if (!indexedCount_)
        return nullptr;
    // Entries that differ only in colour share a hash; the most recently used of those that match wins, as a
    // walk from the front of the list would find it.
    const size_t hash = TextKeyHash(text, fontName_, fontSize_, fontStyle_);
    const size_t mask = textIndex_.size() - 1;
    size_t best = kNoSlot;
    for (size_t at = HomeSlot(hash); textIndex_[at].lastUse; at = (at + 1) & mask) {
        const IndexedLine& line = textIndex_[at];
        if (line.hash == hash && (best == kNoSlot || line.lastUse > textIndex_[best].lastUse) &&
            LineMatches(**line.entry, text))
            best = at;
    }
    if (best == kNoSlot)
        return nullptr;
    textIndex_[best].lastUse = ++useTick_;
    textCache_.splice(textCache_.begin(), textCache_, textIndex_[best].entry);
    lastFound_ = best;
    return textCache_.front().get();
}

bool ShapeDisplay::MeasureText(const std::string& text, int32_t& width, int32_t& height) {
    if (const TextCacheEntry* entry = FindCachedLine(text)) {
        width = entry->width;
        height = AbsHeight(entry->height);
        return true;
    }
    if (!currentFont_)
        return false;
    currentFont_->SetFont(fontName_, ScaledFontSize(fontSize_, textScaleX_), fontStyle_);
    return currentFont_->MeasureText(text, width, height);
}

void ShapeDisplay::DrawText(const std::string& text, int32_t x, int32_t y) {
    if (const TextCacheEntry* entry = CacheLine(text))
        DrawCacheEntry(*entry, x, y);
}

bool ShapeDisplay::TextLineSize(const std::string& text, int32_t& width, int32_t& height) {
    const TextCacheEntry* entry = CacheLine(text);
    if (!entry)
        return false;
    // As DrawCacheEntry lays the strips out: each as wide as the line, up to its own width.
    int64_t extent = 0;
    int64_t remaining = entry->width;
    for (const auto& strip : entry->strips) {
        if (remaining <= 0)
            break;
        extent += std::min(entry->width, strip->width);
        remaining -= strip->width;
    }
    width = static_cast<int32_t>(std::min<int64_t>(extent, std::numeric_limits<int32_t>::max()));
    height = AbsHeight(entry->height);
    return true;
}

const TextCacheEntry* ShapeDisplay::CacheLine(const std::string& text) {
    if (const TextCacheEntry* entry = FindCachedLine(text))
        return entry;
    if (!currentFont_)
        return nullptr;
    ShapeFont& font = *currentFont_;
    auto entry = std::make_unique<TextCacheEntry>();
    entry->text = text;
    entry->fontName = fontName_;
    entry->fontSize = fontSize_;
    entry->fontStyle = fontStyle_;
    entry->owner = this;

    font.SetFont(fontName_, ScaledFontSize(fontSize_, textScaleX_), fontStyle_);
    if (font.SetTextStyle(text, fontStyle_, textColor_, shadowColor_)) {
        entry->coloured = true;
        entry->textColor = textColor_ & 0x00ffffff;
        entry->shadowColor = shadowColor_ & 0x00ffffff;
    }
    if (!font.PrepareLine(text, entry->width, entry->height))
        return nullptr;

    // Without a canvas no strip can be cut; the line stays uncached so a later call tries again.
    int32_t canvasWidth = 0;
    int32_t canvasHeight = 0;
    if (!font.GetCanvasSize(canvasWidth, canvasHeight) || canvasWidth <= 0 || canvasHeight <= 0) {
        font.ReleaseLine();
        return nullptr;
    }
    // The oldest line goes first, so its strips can take this line's pixels.
    if (textCacheLimit_ > 0 && textCache_.size() > static_cast<size_t>(textCacheLimit_))
        EvictOldestLine();
    const int32_t stripHeight = std::min(AbsHeight(entry->height), canvasHeight);
    int64_t offset = 0;
    for (int64_t remaining = entry->width; remaining > 0; remaining -= canvasWidth, offset -= canvasWidth) {
        const bool rendered = font.RenderLine(static_cast<int32_t>(offset)) && font.GetPixels();
        // A strip that was not drawn gets a surface without a texture: a spare one would show its old line.
        std::unique_ptr<ShapeSurface> strip(rendered ? TakeStripSurface(canvasWidth, stripHeight).release()
                                                     : CreateSurface());
        if (!strip)
            break;
        const bool drawn = rendered && strip->Upload(font.GetPixels(), canvasWidth, stripHeight, 1);
        if (drawn)
            StripUploaded(*strip, font.GetPixels(), canvasWidth, stripHeight);
        if (!drawn) {
            // An empty strip still holds its place, so the strips after it are drawn where they belong.
            strip->width = canvasWidth;
            strip->height = stripHeight;
        }
        strip->blendMode = SurfaceBlendAlpha;
        entry->strips.push_back(std::move(strip));
    }
    font.ReleaseLine();

    const size_t hash = TextKeyHash(entry->text, entry->fontName, entry->fontSize, entry->fontStyle);
    textCache_.push_front(std::move(entry));
    lastFound_ = IndexLine(hash, textCache_.begin(), ++useTick_);
    return textCache_.front().get();
}

void ShapeDisplay::EvictOldestLine() {
    if (textCache_.empty())
        return;
    auto oldest = std::prev(textCache_.end());
    TextCacheEntry& entry = **oldest;
    UnindexLine(TextKeyHash(entry.text, entry.fontName, entry.fontSize, entry.fontStyle), oldest);
    for (auto& strip : entry.strips) {
        if (spareStrips_.size() >= kMaxSpareStrips)
            spareStrips_.erase(spareStrips_.begin());
        spareStrips_.push_back(std::move(strip));
    }
    textCache_.erase(oldest);
}

std::unique_ptr<ShapeSurface> ShapeDisplay::TakeStripSurface(int32_t width, int32_t height) {
    // Only a surface of the same size is taken: its texture then holds the new strip exactly, with no rows of
    // the old line left beside it for linear sampling to reach.
    for (auto at = spareStrips_.rbegin(); at != spareStrips_.rend(); ++at) {
        if ((*at)->width == width && (*at)->height == height) {
            std::unique_ptr<ShapeSurface> strip = std::move(*at);
            spareStrips_.erase(std::next(at).base());
            return strip;
        }
    }
    return std::unique_ptr<ShapeSurface>(CreateSurface());
}

void ShapeDisplay::DrawCacheEntry(const TextCacheEntry& entry, int32_t x, int32_t y) {
    // A coloured line carries its own colours; only the text colour's alpha may fade it.
    SetColor(entry.coloured ? (textColor_ | 0x00ffffff) : textColor_);
    const int32_t h = entry.height;
    int64_t remaining = entry.width;
    int32_t pen = x;
    for (const auto& strip : entry.strips) {
        if (remaining <= 0)
            break;
        const int32_t w = std::min(entry.width, strip->width);
        const int32_t stripHeight = strip->height;
        int32_t source[4];
        if (h >= 0) {
            // The canvas holds the top row first, so the strip is read bottom to top: from the edge above
            // its first row down to the edge below row h - 1. (Starting at stripHeight - 1 would skip the
            // top row and repeat the bottom one.)
            source[0] = 0;
            source[1] = stripHeight;
            source[2] = w;
            source[3] = static_cast<int32_t>(
                std::max<int64_t>(std::numeric_limits<int32_t>::min(), int64_t{stripHeight} - h));
        } else {
            source[0] = 0;
            source[1] = 0;
            source[2] = w;
            source[3] = AbsHeight(h);
        }
        const int32_t destination[4] = {pen, y, pen + w, y + AbsHeight(h)};
        DrawSurfaceRect(strip.get(), source, destination);
        pen += w;
        remaining -= strip->width;
    }
}
