// The abstract drawing target of the user interface, its text cache, and the process-wide current display.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphics/ShapeFont.h"
#include "graphics/ShapeSurface.h"

class ShapeDisplay;

// A rectangle filled in its own colour (0xAABBGGRR).
struct ColouredRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t color = 0;
};

// A line from (x1, y1) to (x2, y2) in its own colour (0xAABBGGRR).
struct ColouredSegment {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    uint32_t color = 0;
};

// One rendered text line: the strips the font drew, cut at the canvas width, left to right.
struct TextCacheEntry {
    std::string text;
    std::string fontName;
    int32_t fontStyle = 0;
    int32_t fontSize = 0;             // before the text scale
    uint32_t textColor = 0x00ffffff;  // the display's colours without alpha once rendered in colour
    uint32_t shadowColor = 0;
    int32_t width = 0;
    int32_t height = 0;  // negative: the strips hold the bottom row first
    std::vector<std::unique_ptr<ShapeSurface>> strips;
    bool coloured = false;
    ShapeDisplay* owner = nullptr;  // not owned
};

// Coordinates are pixels from the top left, y downwards. A rectangle is four int32 left, top, right,
// bottom (right and bottom exclusive); a null rectangle means "the whole". Colours are 0xAABBGGRR.
class ShapeDisplay {
public:
    ShapeDisplay();
    virtual ~ShapeDisplay();
    ShapeDisplay(const ShapeDisplay&) = delete;
    ShapeDisplay& operator=(const ShapeDisplay&) = delete;

    // Prepares the device; ends by setting the text cache size.
    virtual bool Init() = 0;
    // Drops every text cache entry and its surfaces.
    virtual void ReleaseResources() = 0;
    virtual void Flush() = 0;
    virtual void SetSize(int32_t width, int32_t height);
    virtual void SetViewport(const int32_t rect[4]);
    virtual void Clear(uint32_t color) = 0;
    // Bracket one frame of drawing.
    virtual void BeginDraw() = 0;
    virtual void EndDraw() = 0;
    // Both draw nothing and answer false without a surface or its texture. Source rectangles count y from
    // the top of the image; a null destination is the whole viewport.
    virtual bool DrawSurface(ShapeSurface* surface, int32_t x, int32_t y) = 0;
    virtual bool DrawSurfaceRect(ShapeSurface* surface, const int32_t source[4],
                                 const int32_t destination[4]) = 0;
    // Clamps the rectangle to the viewport and stores it; null clips to the whole viewport.
    virtual bool SetClipRect(const int32_t rect[4]);
    virtual void SetColor(uint32_t color);
    virtual void SetScale(float x, float y);
    virtual void SetRotation(float degrees, float centerX, float centerY);
    // Stores the request and makes the first font that accepts it current; false when none does.
    virtual bool SetFont(const std::string& name, int32_t size, int32_t style);
    virtual void SetTextColor(uint32_t textColor, uint32_t shadowColor);
    virtual void SetTextScale(float x, float y);
    // Takes ownership; a font already in the list only moves to the front.
    virtual void AddFont(ShapeFont* font);
    virtual void RemoveAllFonts();
    virtual void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    // The segments in order, each as SetColor and DrawLine would draw it, the last one's colour left set; a
    // display may draw them in one call.
    virtual void DrawLines(const ColouredSegment* segments, int32_t count);
    // `points` holds `count` pairs of int32.
    virtual void DrawPolygon(const int32_t* points, int32_t count) = 0;
    virtual void DrawRect(int32_t x, int32_t y, int32_t width, int32_t height);
    virtual void FillRect(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    // The rectangles in order, each as SetColor and FillRect would fill it, the last one's colour left set; a
    // display may fill them in one call.
    virtual void FillRects(const ColouredRect* rects, int32_t count);
    // A convex polygon, filled as a fan from the first point.
    virtual void FillPolygon(const int32_t* points, int32_t count) = 0;
    // One line of UTF-8 text with its top-left corner at (x, y), through the text cache.
    virtual void DrawText(const std::string& text, int32_t x, int32_t y);
    virtual bool MeasureText(const std::string& text, int32_t& width, int32_t& height);
    // The size of the pixels DrawText would draw the line with now, which puts it in the text cache;
    // false when it would draw nothing.
    virtual bool TextLineSize(const std::string& text, int32_t& width, int32_t& height);
    // A new empty surface owned by the caller, whose owner is this display.
    virtual ShapeSurface* CreateSurface() = 0;

    void GetSize(int32_t& width, int32_t& height) const;
    void GetScale(float& x, float& y) const;
    void GetRotation(float& degrees, float& centerX, float& centerY) const;
    void GetTextScale(float& x, float& y) const;
    void GetTextColors(uint32_t& textColor, uint32_t& shadowColor) const;
    // The stored rectangles, four int32 each: callers save and restore them around their own drawing.
    const int32_t* GetViewport() const { return viewport_; }
    const int32_t* GetClipRect() const { return clip_; }
    uint32_t GetColor() const { return color_; }
    // Rotates and scales float pairs, `stride` bytes apart, about the rotation centre.
    void TransformPoints(float* points, int32_t count, int32_t stride) const;
    void ClearTextCache();
    bool SetTextCache(int32_t canvasWidth, int32_t canvasHeight, int32_t limit);
    ShapeFont* FindFont(const std::string& name, int32_t size) const;
    // Classifies a pixel layout by its masks: 0-7 for the known 16, 24 and 32-bit layouts, else 8.
    static int32_t PixelFormatFromMasks(int32_t bitsPerPixel, uint32_t redMask, uint32_t greenMask,
                                        uint32_t blueMask);

    // Read-only views for tests and diagnostics.
    size_t GetTextCacheCount() const { return textCache_.size(); }
    const std::list<std::unique_ptr<TextCacheEntry>>& GetTextCache() const { return textCache_; }
    ShapeFont* GetCurrentFont() const { return currentFont_; }

protected:
    using TextCacheList = std::list<std::unique_ptr<TextCacheEntry>>;

    // The cached line for the display's current text settings, moved to the front; null when absent.
    TextCacheEntry* FindCachedLine(const std::string& text);
    // Whether the entry holds the text as the display's current font and colours would render it.
    bool LineMatches(const TextCacheEntry& entry, const std::string& text) const;
    // The cached line for the current settings, rendered and cached first when absent; null when the line
    // cannot be rendered.
    const TextCacheEntry* CacheLine(const std::string& text);
    void DrawCacheEntry(const TextCacheEntry& entry, int32_t x, int32_t y);
    // Drops the least recently used entry; its strips are kept as spares for the next lines.
    void EvictOldestLine();
    // A surface for a new strip of the given size: a spare one of that size when there is, else a new one.
    std::unique_ptr<ShapeSurface> TakeStripSurface(int32_t width, int32_t height);
    // A text line's strip was just uploaded from these pixels (`width` x `height`, as Upload takes them); a
    // display may keep a copy of its own to draw it from.
    virtual void StripUploaded(const ShapeSurface& /*strip*/, const uint8_t* /*pixels*/, int32_t /*width*/,
                               int32_t /*height*/) {}

    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t viewport_[4] = {0, 0, 0, 0};
    int32_t clip_[4] = {0, 0, 0, 0};
    uint32_t color_ = 0xffffffff;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    float rotationCenterX_ = 0.0f;
    float rotationCenterY_ = 0.0f;
    std::string fontName_;
    int32_t fontSize_ = 0;
    int32_t fontStyle_ = 0;
    uint32_t textColor_ = 0xffffffff;
    uint32_t shadowColor_ = 0xff000000;
    float textScaleX_ = 1.0f;
    float textScaleY_ = 1.0f;
    ShapeFont* currentFont_ = nullptr;               // one of fonts_
    std::vector<std::unique_ptr<ShapeFont>> fonts_;  // the front is searched first
    int32_t textCacheWidth_ = 0;
    int32_t textCacheHeight_ = 0;
    int32_t textCacheLimit_ = 200;
    TextCacheList textCache_;  // the front is the most recently used
    // The entries by a hash of text, font name, size and style, so a lookup need not walk the whole list;
    // each with the tick of its last use, which orders them as the list does. An open-addressed table
    // (linear probing, a power of two slots, at most half of them used): a lookup reads one short run of
    // slots and opens only the lines whose hash is its own.
    struct IndexedLine {
        size_t hash = 0;
        uint64_t lastUse = 0;  // 0: an empty slot
        TextCacheList::iterator entry;
    };
    static constexpr size_t kNoSlot = static_cast<size_t>(-1);
    // The slot a hash is first looked for in.
    size_t HomeSlot(size_t hash) const;
    // Puts the line in the index, which grows when half full; its slot.
    size_t IndexLine(size_t hash, TextCacheList::iterator entry, uint64_t lastUse);
    // Takes the line out of the index, moving the slots after it back into the gap.
    void UnindexLine(size_t hash, TextCacheList::iterator entry);
    std::vector<IndexedLine> textIndex_;
    size_t indexedCount_ = 0;
    int indexShift_ = 64;
    uint64_t useTick_ = 0;
    size_t lastFound_ = kNoSlot;  // the slot of the line found or added last; forgotten when slots move
    // Strips of evicted lines, whose textures new lines re-upload instead of creating their own; oldest
    // first.
    std::vector<std::unique_ptr<ShapeSurface>> spareStrips_;
};

// `rect` (left, top, right, bottom) into `out`, or with a null rect the whole window of that size.
void RectOrWindow(const int32_t rect[4], int32_t width, int32_t height, int32_t out[4]);

// The process-wide display every control, bitmap and text line draws through; null until the shell sets it.
ShapeDisplay* GetCurrentDisplay();
void SetCurrentDisplay(ShapeDisplay* display);
