// The device-independent display on a recording device: clipping, transform, fonts and the text cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "graphics/ShapeDisplay.h"

namespace {

using Rect = std::array<int32_t, 4>;

struct UploadRecord {
    int32_t width;
    int32_t height;
    int32_t hasAlpha;
    uint8_t firstRed;  // the first pixel's red byte: the fake font's line column / 256
};

class RecordingSurface : public ShapeSurface {
public:
    RecordingSurface(ShapeDisplay* owner, std::vector<UploadRecord>& uploads)
        : ShapeSurface(owner), uploads_(uploads) {}
    bool Upload(const uint8_t* pixels, int32_t w, int32_t h, int32_t alpha) override {
        uploads_.push_back({w, h, alpha, pixels[0]});
        width = w;
        height = h;
        hasAlpha = alpha;
        return true;
    }

private:
    std::vector<UploadRecord>& uploads_;
};

struct SurfaceDraw {
    ShapeSurface* surface;
    Rect source;
    Rect destination;
};

// Records what the device-independent code asks of a device.
class RecordingDisplay : public ShapeDisplay {
public:
    bool Init() override { return SetTextCache(128, 128, 200); }
    void ReleaseResources() override { ClearTextCache(); }
    void Flush() override {}
    void Clear(uint32_t) override {}
    void BeginDraw() override {}
    void EndDraw() override {}
    bool DrawSurface(ShapeSurface*, int32_t, int32_t) override { return true; }
    bool DrawSurfaceRect(ShapeSurface* surface, const int32_t source[4],
                         const int32_t destination[4]) override {
        draws.push_back({surface,
                         {source[0], source[1], source[2], source[3]},
                         {destination[0], destination[1], destination[2], destination[3]}});
        return true;
    }
    void SetColor(uint32_t color) override {
        ShapeDisplay::SetColor(color);
        colors.push_back(color);
    }
    void DrawLine(int32_t, int32_t, int32_t, int32_t) override {}
    void DrawPolygon(const int32_t* points, int32_t count) override {
        polygon.assign(points, points + count * 2);
    }
    void FillRect(int32_t, int32_t, int32_t, int32_t) override {}
    void FillPolygon(const int32_t*, int32_t) override {}
    ShapeSurface* CreateSurface() override {
        if (onCreate)
            onCreate();
        return new RecordingSurface(this, uploads);
    }

    std::vector<SurfaceDraw> draws;
    std::vector<uint32_t> colors;
    std::vector<UploadRecord> uploads;
    std::vector<int32_t> polygon;
    std::function<void()> onCreate;
};

// A font whose lines have a set size and whose canvas marks each pixel with its line column.
class FakeFont : public ShapeFont {
public:
    bool SetCanvasSize(int32_t w, int32_t h) override {
        canvasSizes.push_back({w, h});
        if (w > 0 && h > 0) {
            canvasWidth = w;
            canvasHeight = h;
            canvas.assign(static_cast<size_t>(w) * h * 4, 0);
        }
        return !canvas.empty();
    }
    bool SetFont(const std::string& name, int32_t size, int32_t style) override {
        lastName = name;
        lastSize = size;
        lastStyle = style;
        return true;
    }
    bool SetTextStyle(const std::string& text, int32_t style, uint32_t textColor,
                      uint32_t shadowColor) override {
        if (useBaseColorTest)
            return ShapeFont::SetTextStyle(text, style, textColor, shadowColor);
        return coloured;
    }
    bool PrepareLine(const std::string&, int32_t& width, int32_t& height) override {
        ++prepares;
        if (failPrepare)
            return false;
        width = lineWidth;
        height = lineHeight;
        return true;
    }
    bool RenderLine(int32_t x) override {
        renderOffsets.push_back(x);
        if (failOffsets.count(x))
            return false;
        for (int32_t column = 0; column < canvasWidth; ++column)
            canvas[static_cast<size_t>(column) * 4] = static_cast<uint8_t>((column - x) >> 8);
        return true;
    }
    void ReleaseLine() override { ++releases; }
    bool MeasureText(const std::string&, int32_t& width, int32_t& height) override {
        ++measures;
        width = lineWidth;
        height = std::abs(lineHeight);
        return true;
    }
    bool Accepts(const std::string& name, int32_t) override {
        return acceptName.empty() || name == acceptName;
    }
    const uint8_t* GetPixels() override { return canvas.data(); }
    bool GetCanvasSize(int32_t& w, int32_t& h) override {
        w = canvasWidth;
        h = canvasHeight;
        return !canvas.empty();
    }

    std::string acceptName;
    int32_t lineWidth = 40;
    int32_t lineHeight = -12;
    bool coloured = false;
    bool useBaseColorTest = false;
    bool failPrepare = false;
    std::set<int32_t> failOffsets;
    int32_t canvasWidth = 0;
    int32_t canvasHeight = 0;
    std::vector<uint8_t> canvas;
    std::vector<std::array<int32_t, 2>> canvasSizes;
    std::vector<int32_t> renderOffsets;
    std::string lastName;
    int32_t lastSize = 0;
    int32_t lastStyle = 0;
    int prepares = 0;
    int releases = 0;
    int measures = 0;
};

// A display with one fake font made current, cache canvas 256 x 128.
struct TextFixture {
    TextFixture() {
        display.Init();
        display.SetTextCache(256, 128, 200);
        font = new FakeFont;
        display.AddFont(font);
        display.SetFont("Sans", 12, 0);
    }
    RecordingDisplay display;
    FakeFont* font;
};

}  // namespace

TEST(ShapeDisplayTest, ClipRectIsClampedToTheViewport) {
    struct Case {
        Rect clip;
        Rect expected;
    };
    // Viewport 10, 20, 110, 70: 100 x 50.
    const Case cases[] = {
        {{5, 6, 30, 40}, {5, 6, 30, 40}},
        {{30, 6, 10, 40}, {30, 6, 30, 40}},  // right left of left: empty
        {{-5, -6, 500, 500}, {0, 0, 100, 50}},
        {{200, 300, 400, 500}, {100, 50, 100, 50}},  // entirely outside: at the viewport's edge
        {{20, 40, 30, 10}, {20, 40, 30, 40}},
    };
    RecordingDisplay display;
    display.SetSize(200, 100);
    const int32_t viewport[4] = {10, 20, 110, 70};
    display.SetViewport(viewport);
    for (const Case& c : cases) {
        EXPECT_TRUE(display.SetClipRect(c.clip.data()));
        const int32_t* clip = display.GetClipRect();
        EXPECT_EQ((Rect{clip[0], clip[1], clip[2], clip[3]}), c.expected) << c.clip[0] << "," << c.clip[1];
    }
    display.SetClipRect(nullptr);
    const int32_t* clip = display.GetClipRect();
    EXPECT_EQ((Rect{clip[0], clip[1], clip[2], clip[3]}), (Rect{0, 0, 100, 50}));
}

TEST(ShapeDisplayTest, NullViewportIsTheWholeDrawable) {
    RecordingDisplay display;
    display.SetSize(320, 240);
    display.SetViewport(nullptr);
    const int32_t* viewport = display.GetViewport();
    EXPECT_EQ((Rect{viewport[0], viewport[1], viewport[2], viewport[3]}), (Rect{0, 0, 320, 240}));
}

TEST(ShapeDisplayTest, RotationIsStoredModulo360KeepingItsSign) {
    const std::pair<float, float> cases[] = {{370, 10}, {-30, -30}, {-390, -30}, {720, 0}, {45.5f, 45.5f}};
    RecordingDisplay display;
    for (const auto& [given, stored] : cases) {
        display.SetRotation(given, 3, 4);
        float angle = 0, cx = 0, cy = 0;
        display.GetRotation(angle, cx, cy);
        EXPECT_FLOAT_EQ(angle, stored) << given;
        EXPECT_EQ(cx, 3);
        EXPECT_EQ(cy, 4);
    }
}

TEST(ShapeDisplayTest, TransformPointsRotatesCounterClockwiseAndScalesAboutTheCentre) {
    struct Case {
        float degrees, scaleX, scaleY;
        float x, y, expectedX, expectedY;
    };
    // Centre (10, 20); y grows downwards, so +90 degrees takes a point right of the centre above it.
    const Case cases[] = {
        {0, 1, 1, 15, 20, 15, 20},  {90, 1, 1, 15, 20, 10, 15}, {-90, 1, 1, 15, 20, 10, 25},
        {180, 1, 1, 15, 22, 5, 18}, {0, -1, 1, 15, 22, 5, 22},  {0, 2, 3, 12, 21, 14, 23},
        {90, 2, 1, 10, 25, 20, 20},
    };
    RecordingDisplay display;
    for (const Case& c : cases) {
        display.SetRotation(c.degrees, 10, 20);
        display.SetScale(c.scaleX, c.scaleY);
        // Stride of three floats: the third of each triple must stay untouched.
        float points[6] = {c.x, c.y, 99, c.x, c.y, 77};
        display.TransformPoints(points, 2, 3 * sizeof(float));
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(points[i * 3], c.expectedX, 1e-4) << c.degrees;
            EXPECT_NEAR(points[i * 3 + 1], c.expectedY, 1e-4) << c.degrees;
        }
        EXPECT_EQ(points[2], 99);
        EXPECT_EQ(points[5], 77);
    }
}

TEST(ShapeDisplayTest, PixelFormatFromMasksClassifiesKnownLayouts) {
    struct Case {
        int32_t bits;
        uint32_t red, green, blue;
        int32_t expected;
    };
    const Case cases[] = {
        {16, 0x7c00, 0x3e0, 0x1f, 0},    {16, 0xf800, 0x7e0, 0x1f, 1},    {16, 0xf, 0xf0, 0xf00, 2},
        {16, 0xf00, 0xf0, 0xf, 3},       {24, 0xff, 0xff00, 0xff0000, 4}, {24, 0xff0000, 0xff00, 0xff, 5},
        {32, 0xff, 0xff00, 0xff0000, 6}, {32, 0xff0000, 0xff00, 0xff, 7}, {16, 0xf0, 0xf, 0xf00, 8},
        {24, 0xff, 0xff0000, 0xff00, 8}, {8, 0xff, 0xff00, 0xff0000, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShapeDisplay::PixelFormatFromMasks(c.bits, c.red, c.green, c.blue), c.expected) << c.bits;
}

TEST(ShapeDisplayTest, DrawRectIsAPolygonDownTheLeftEdgeFirst) {
    RecordingDisplay display;
    display.DrawRect(2, 3, 10, 20);
    EXPECT_EQ(display.polygon, (std::vector<int32_t>{2, 3, 2, 23, 12, 23, 12, 3}));
}

TEST(ShapeDisplayTest, LaterFontsWinAndReaddingMovesToTheFront) {
    RecordingDisplay display;
    display.SetTextCache(64, 32, 10);
    auto* system = new FakeFont;
    auto* bitmap = new FakeFont;
    bitmap->acceptName = "Digits";
    display.AddFont(system);
    display.AddFont(bitmap);
    EXPECT_EQ(bitmap->canvasSizes.front(), (std::array<int32_t, 2>{64, 32}));

    EXPECT_TRUE(display.SetFont("Digits", 12, 1));
    EXPECT_EQ(display.GetCurrentFont(), bitmap);
    EXPECT_TRUE(display.SetFont("Other", 12, 0));
    EXPECT_EQ(display.GetCurrentFont(), system);

    // The system font re-added stands in front and now takes every name; it is not asked to resize again.
    display.AddFont(system);
    EXPECT_EQ(system->canvasSizes.size(), 1u);
    EXPECT_EQ(display.FindFont("Digits", 12), system);

    display.SetTextCache(128, 64, 10);
    EXPECT_EQ(bitmap->canvasSizes.back(), (std::array<int32_t, 2>{128, 64}));
    EXPECT_EQ(system->canvasSizes.back(), (std::array<int32_t, 2>{128, 64}));

    display.RemoveAllFonts();
    EXPECT_EQ(display.GetCurrentFont(), nullptr);
    EXPECT_FALSE(display.SetFont("Digits", 12, 0));
}

TEST(ShapeDisplayTest, MeasureTextScalesTheSizeAndNeverCaches) {
    TextFixture f;
    f.display.SetFont("Sans", 12, 3);
    f.display.SetTextScale(1.99f, 5.0f);
    int32_t width = 0, height = 0;
    ASSERT_TRUE(f.display.MeasureText("abc", width, height));
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 12);
    EXPECT_EQ(f.font->lastSize, 23);  // 12 x 1.99 truncated; text scale y plays no part
    EXPECT_EQ(f.font->lastStyle, 3);
    EXPECT_EQ(f.display.GetTextCacheCount(), 0u);

    // Once drawn, the cache answers with the line's height without its sign.
    f.display.DrawText("abc", 0, 0);
    f.font->lineWidth = 999;
    ASSERT_TRUE(f.display.MeasureText("abc", width, height));
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 12);
    EXPECT_EQ(f.font->measures, 1);

    f.display.RemoveAllFonts();
    EXPECT_FALSE(f.display.MeasureText("xyz", width, height));
}

TEST(ShapeDisplayTest, UnpreparedLineIsNotCachedAndIsTriedAgain) {
    TextFixture f;
    f.font->failPrepare = true;
    f.display.DrawText("abc", 0, 0);
    f.display.DrawText("abc", 0, 0);
    EXPECT_EQ(f.font->prepares, 2);
    EXPECT_EQ(f.display.GetTextCacheCount(), 0u);
    EXPECT_TRUE(f.display.draws.empty());
}

TEST(ShapeDisplayTest, ColouredLinesAreKeyedByColourWithoutAlpha) {
    struct Case {
        bool coloured;
        size_t entriesAfterTwoColours;
    };
    for (const Case c : {Case{false, 1}, Case{true, 2}}) {
        TextFixture f;
        f.font->coloured = c.coloured;
        f.display.SetTextColor(0xff0000ff, 0xff000000);
        f.display.DrawText("line", 0, 0);
        f.display.SetTextColor(0x80ff0000, 0xff000000);
        f.display.DrawText("line", 0, 0);
        EXPECT_EQ(f.display.GetTextCacheCount(), c.entriesAfterTwoColours);
        // A different alpha alone finds the entry again.
        f.display.SetTextColor(0x20ff0000, 0x10000000);
        f.display.DrawText("line", 0, 0);
        EXPECT_EQ(f.display.GetTextCacheCount(), c.entriesAfterTwoColours);
        const TextCacheEntry& front = *f.display.GetTextCache().front();
        EXPECT_EQ(front.coloured, c.coloured);
        EXPECT_EQ(front.textColor, c.coloured ? 0x00ff0000u : 0x00ffffffu);
        EXPECT_EQ(front.shadowColor, 0u);
        EXPECT_EQ(front.owner, &f.display);
        // A coloured line is only faded by the text colour's alpha; a plain one is tinted by it.
        EXPECT_EQ(f.display.colors.back(), c.coloured ? 0x20ffffffu : 0x20ff0000u);
    }
}

TEST(ShapeDisplayTest, CacheKeyHoldsTextFontNameSizeAndStyle) {
    TextFixture f;
    f.display.DrawText("a", 0, 0);
    f.display.SetFont("Sans", 13, 0);
    f.display.DrawText("a", 0, 0);
    f.display.SetFont("Sans", 12, 1);
    f.display.DrawText("a", 0, 0);
    f.display.SetFont("Mono", 12, 0);
    f.display.DrawText("a", 0, 0);
    f.display.DrawText(std::string("a\0", 2), 0, 0);
    EXPECT_EQ(f.display.GetTextCacheCount(), 5u);
    f.display.SetFont("Sans", 12, 0);
    f.display.SetTextScale(2, 2);  // the key holds the size before the text scale
    f.display.DrawText("a", 0, 0);
    EXPECT_EQ(f.display.GetTextCacheCount(), 5u);
    EXPECT_EQ(f.font->prepares, 5);
}

TEST(ShapeDisplayTest, CacheHoldsLimitPlusOneAndEvictsTheLeastRecentlyUsed) {
    TextFixture f;  // limit 200
    for (int i = 0; i < 201; ++i)
        f.display.DrawText("line " + std::to_string(i), 0, 0);
    EXPECT_EQ(f.display.GetTextCacheCount(), 201u);

    int32_t width = 0, height = 0;
    f.display.MeasureText("line 0", width, height);  // saves line 0: line 1 is now the oldest
    f.display.DrawText("line 201", 0, 0);
    EXPECT_EQ(f.display.GetTextCacheCount(), 201u);
    const auto& cache = f.display.GetTextCache();
    EXPECT_EQ(cache.front()->text, "line 201");
    EXPECT_EQ(cache.back()->text, "line 2");
    const int preparesBefore = f.font->prepares;
    f.display.DrawText("line 0", 0, 0);
    EXPECT_EQ(f.font->prepares, preparesBefore);
    f.display.DrawText("line 1", 0, 0);
    EXPECT_EQ(f.font->prepares, preparesBefore + 1);

    f.display.ReleaseResources();
    EXPECT_EQ(f.display.GetTextCacheCount(), 0u);
}

// A long run of draws and measures over more lines than the cache holds, in two sizes, against a plain list
// kept most recently used first: after every call the cache holds the same lines in the same order, and a
// line is rendered exactly when the list lacks it. Lines come and go many times, so the index grows, loses
// entries from the middle of its runs and is searched across them.
TEST(ShapeDisplayTest, CacheOrderFollowsUseThroughManyEvictions) {
    TextFixture f;
    constexpr size_t kLimit = 50;
    f.display.SetTextCache(256, 128, static_cast<int32_t>(kLimit));
    std::list<std::string> model;  // "size text", most recently used first
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    int32_t width = 0, height = 0;
    for (int step = 0; step < 4000; ++step) {
        const int32_t size = next(4) == 0 ? 14 : 12;
        const std::string text = "line " + std::to_string(next(3 * kLimit));
        const std::string key = std::to_string(size) + " " + text;
        f.display.SetFont("Sans", size, 0);
        const bool draw = next(3) != 0;
        const auto held = std::find(model.begin(), model.end(), key);
        const int preparesBefore = f.font->prepares;
        if (draw)
            f.display.DrawText(text, 0, 0);
        else
            f.display.MeasureText(text, width, height);
        if (held != model.end()) {
            model.splice(model.begin(), model, held);
        } else if (draw) {
            if (model.size() > kLimit)
                model.pop_back();
            model.push_front(key);
        }
        ASSERT_EQ(f.font->prepares - preparesBefore, draw && held == model.end() ? 1 : 0) << "step " << step;
        std::vector<std::string> cached;
        for (const auto& entry : f.display.GetTextCache())
            cached.push_back(std::to_string(entry->fontSize) + " " + entry->text);
        ASSERT_EQ(cached, std::vector<std::string>(model.begin(), model.end())) << "step " << step;
    }
}

// With several entries that match, the most recently used one is found, as a walk from the front finds it:
// an uncoloured line matches every colour, so it stands for a coloured entry of the same text made before it.
TEST(ShapeDisplayTest, NewestMatchingEntryIsFound) {
    TextFixture f;
    f.font->coloured = true;
    f.display.SetTextColor(0xff0000ff, 0xff000000);
    f.display.DrawText("a", 0, 0);
    f.font->coloured = false;
    f.display.SetTextColor(0xff00ff00, 0xff000000);
    f.display.DrawText("a", 0, 0);
    ASSERT_EQ(f.display.GetTextCacheCount(), 2u);
    const TextCacheEntry* uncoloured = f.display.GetTextCache().front().get();
    ASSERT_FALSE(uncoloured->coloured);

    f.display.SetTextColor(0xff0000ff, 0xff000000);  // both entries match
    f.display.DrawText("a", 0, 0);
    EXPECT_EQ(f.display.GetTextCache().front().get(), uncoloured);
    EXPECT_EQ(f.font->prepares, 2);
}

// Evicted lines hand their strips to new lines of the same strip size, which upload into them; a strip of
// another size, or one the font failed to draw, gets a surface of its own.
TEST(ShapeDisplayTest, EvictedStripsAreReusedForNewLinesOfTheirSize) {
    TextFixture f;
    f.display.SetTextCache(256, 128, 1);  // holds two lines
    int created = 0;
    f.display.onCreate = [&created] { ++created; };
    f.display.DrawText("one", 0, 0);
    f.display.DrawText("two", 0, 0);
    ASSERT_EQ(created, 2);
    ShapeSurface* oldest = f.display.GetTextCache().back()->strips[0].get();

    f.display.DrawText("three", 0, 0);  // evicts "one"
    EXPECT_EQ(created, 2);
    const TextCacheEntry& three = *f.display.GetTextCache().front();
    ASSERT_EQ(three.strips.size(), 1u);
    EXPECT_EQ(three.strips[0].get(), oldest);
    EXPECT_EQ(f.display.uploads.size(), 3u);
    EXPECT_EQ(three.strips[0]->width, 256);
    EXPECT_EQ(three.strips[0]->height, 12);

    f.font->lineHeight = -20;  // "two" goes; its 12-row strip does not fit a 20-row line
    f.display.DrawText("four", 0, 0);
    EXPECT_EQ(created, 3);

    f.font->lineHeight = -12;
    f.font->failOffsets = {0};  // "three" goes; the undrawn strip must not show its old pixels
    f.display.DrawText("five", 0, 0);
    EXPECT_EQ(created, 4);
    EXPECT_EQ(f.display.uploads.size(), 4u);
    EXPECT_NE(f.display.GetTextCache().front()->strips[0].get(), oldest);
}

TEST(ShapeDisplayTest, WideLineIsCutIntoCanvasWideStrips) {
    TextFixture f;
    f.font->lineWidth = 600;
    f.font->lineHeight = -20;
    f.display.SetTextColor(0xff00ff00, 0xff000000);
    f.display.DrawText("wide", 10, 5);

    EXPECT_EQ(f.font->renderOffsets, (std::vector<int32_t>{0, -256, -512}));
    EXPECT_EQ(f.font->releases, 1);
    ASSERT_EQ(f.display.uploads.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(f.display.uploads[i].width, 256);
        EXPECT_EQ(f.display.uploads[i].height, 20);  // the line's height, below the canvas height
        EXPECT_EQ(f.display.uploads[i].hasAlpha, 1);
        EXPECT_EQ(f.display.uploads[i].firstRed, static_cast<uint8_t>(i));
    }
    const TextCacheEntry& entry = *f.display.GetTextCache().front();
    ASSERT_EQ(entry.strips.size(), 3u);
    EXPECT_EQ(entry.strips[0]->blendMode, SurfaceBlendAlpha);

    // Each strip is drawn a full canvas wide: the third covers line pixels 512-767.
    ASSERT_EQ(f.display.draws.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const int32_t left = 10 + static_cast<int32_t>(i) * 256;
        EXPECT_EQ(f.display.draws[i].surface, entry.strips[i].get());
        EXPECT_EQ(f.display.draws[i].source, (Rect{0, 0, 256, 20}));
        EXPECT_EQ(f.display.draws[i].destination, (Rect{left, 5, left + 256, 25}));
    }
    EXPECT_EQ(f.display.colors.back(), 0xff00ff00u);
}

TEST(ShapeDisplayTest, TopRowFirstStripsAreReadBottomUpFromTheirFullHeight) {
    struct Case {
        int32_t lineHeight;
        int32_t uploadHeight;
        Rect source;
        Rect destination;
    };
    const Case cases[] = {
        {12, 12, {0, 12, 40, 0}, {0, 0, 40, 12}},
        {-12, 12, {0, 0, 40, 12}, {0, 0, 40, 12}},
        {300, 128, {0, 128, 40, -172}, {0, 0, 40, 300}},  // taller than the canvas
    };
    for (const Case& c : cases) {
        TextFixture f;
        f.font->lineHeight = c.lineHeight;
        f.display.DrawText("x", 0, 0);
        ASSERT_EQ(f.display.uploads.size(), 1u);
        EXPECT_EQ(f.display.uploads[0].height, c.uploadHeight);
        ASSERT_EQ(f.display.draws.size(), 1u);
        EXPECT_EQ(f.display.draws[0].source, c.source) << c.lineHeight;
        EXPECT_EQ(f.display.draws[0].destination, c.destination) << c.lineHeight;
    }
}

TEST(ShapeDisplayTest, FailedStripKeepsItsPlace) {
    TextFixture f;
    f.font->lineWidth = 600;
    f.font->failOffsets = {-256};
    f.display.DrawText("wide", 0, 0);
    EXPECT_EQ(f.display.uploads.size(), 2u);
    ASSERT_EQ(f.display.draws.size(), 3u);
    EXPECT_EQ(f.display.draws[2].destination[0], 512);
    EXPECT_EQ(f.display.draws[2].source[2], 256);
}

TEST(ShapeDisplayTest, BaseColourTestLooksForOutlineShadowAndFourByteCharacters) {
    struct Case {
        std::string text;
        int32_t style;
        bool coloured;
    };
    const Case cases[] = {
        {"plain", 0, false},
        {"plain", FontStyleBold | FontStyleItalic | FontStyleUnderline, false},
        {"plain", FontStyleOutline, true},
        {"plain", FontStyleShadow, true},
        {"\xe4\xb8\xad\xe6\x96\x87", 0, false},  // three-byte CJK characters
        {"ok \xf0\x9f\x98\x80", 0, true},        // an emoji
        {"\xff \xf0\x9f\x98\x80", 0, false},     // the walk stops at the invalid byte
    };
    FakeFont font;
    font.useBaseColorTest = true;
    for (const Case& c : cases)
        EXPECT_EQ(font.SetTextStyle(c.text, c.style, 0xffffffff, 0xff000000), c.coloured) << c.text;
}

TEST(ShapeDisplayTest, DeletedDisplayIsNoLongerCurrent) {
    auto display = std::make_unique<RecordingDisplay>();
    SetCurrentDisplay(display.get());
    EXPECT_EQ(GetCurrentDisplay(), display.get());
    display.reset();
    EXPECT_EQ(GetCurrentDisplay(), nullptr);
}
