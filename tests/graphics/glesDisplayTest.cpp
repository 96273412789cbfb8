// Drawing through the OpenGL display into an off-screen context, checked pixel by pixel.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/ImageResampler.h"
#include "graphics/OffscreenGL.h"
#include "graphics/RetainedFrame.h"
#include "graphics/glesDisplay.h"
#include "graphics/glesSurface.h"

namespace {

constexpr uint32_t kBlack = 0xff000000;
constexpr uint32_t kRed = 0xff0000ff;
constexpr uint32_t kGreen = 0xff00ff00;
constexpr uint32_t kBlue = 0xffff0000;
constexpr uint32_t kWhite = 0xffffffff;

int Channel(uint32_t color, int index) {
    return static_cast<int>((color >> (index * 8)) & 0xff);
}

// Pixels as 0xAABBGGRR, bottom row first, as surfaces take them; `at(x, yFromTop)` gives each colour.
std::vector<uint8_t> BottomUpPixels(int width, int height, bool alpha,
                                    const std::function<uint32_t(int, int)>& at) {
    const int bytes = alpha ? 4 : 3;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * bytes);
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            const uint32_t color = at(x, height - 1 - row);
            uint8_t* p = pixels.data() + (static_cast<size_t>(row) * width + x) * bytes;
            for (int c = 0; c < bytes; ++c)
                p[c] = static_cast<uint8_t>(Channel(color, c));
        }
    }
    return pixels;
}

// A display on its own off-screen context, sized to it, initialised and in the drawing state. The context is
// declared first so the display (and its cached textures) go before it.
class glesDisplayTest : public ::testing::Test {
protected:
    void Open(int width, int height) {
        display_.reset();
        gl_.reset();
        gl_ = std::make_unique<OffscreenGL>(width, height);
        ASSERT_TRUE(gl_->IsValid());
        display_ = std::make_unique<glesDisplay>();
        display_->SetSize(width, height);
        display_->SetViewport(nullptr);
        display_->Init();
        display_->Clear(kBlack);
        display_->BeginDraw();
    }
    void SetUp() override { Open(32, 32); }
    void TearDown() override {
        display_.reset();
        gl_.reset();
        glesSurface::SetNonPowerOfTwoSupported(true);
        glesSurface::SetMaxTextureSize(0);
    }

    std::unique_ptr<glesSurface> Surface(int width, int height, bool alpha,
                                         const std::function<uint32_t(int, int)>& at) {
        std::unique_ptr<glesSurface> surface(static_cast<glesSurface*>(display_->CreateSurface()));
        const auto pixels = BottomUpPixels(width, height, alpha, at);
        EXPECT_TRUE(surface->Upload(pixels.data(), width, height, alpha ? 1 : 0));
        return surface;
    }

    // Compares the frame with `expected(x, y)`, reporting the first few differing pixels.
    void ExpectFrame(const std::function<uint32_t(int, int)>& expected) {
        const auto frame = gl_->ReadPixels();
        int mismatches = 0;
        for (int y = 0; y < gl_->Height(); ++y) {
            for (int x = 0; x < gl_->Width(); ++x) {
                const uint32_t got = frame[static_cast<size_t>(y) * gl_->Width() + x];
                const uint32_t want = expected(x, y);
                if (got != want && ++mismatches <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << got
                                  << ", expected " << want;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }

    std::unique_ptr<OffscreenGL> gl_;
    std::unique_ptr<glesDisplay> display_;
};

bool Inside(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x < right && y >= top && y < bottom;
}

void ExpectNear(uint32_t got, uint32_t want, int tolerance) {
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(Channel(got, c), Channel(want, c), tolerance) << std::hex << got << " vs " << want;
}

}  // namespace

// ---- Shapes ---------------------------------------------------------------------------------------------

TEST_F(glesDisplayTest, FillRectCoversExactlyItsPixels) {
    struct Case {
        int x, y, w, h;
    };
    const Case cases[] = {{2, 3, 4, 5}, {0, 0, 32, 1}, {-5, -5, 8, 7}, {30, 28, 10, 10}, {5, 5, 0, 4}};
    for (const Case& c : cases) {
        display_->Clear(kBlack);
        display_->SetColor(kRed);
        display_->FillRect(c.x, c.y, c.w, c.h);
        ExpectFrame(
            [&](int x, int y) { return Inside(x, y, c.x, c.y, c.x + c.w, c.y + c.h) ? kRed : kBlack; });
    }
}

TEST_F(glesDisplayTest, FillPolygonFillsPixelCentresInsideTheConvexShape) {
    // A right triangle: pixel centres with x + y + 1 < 16 are inside, those with x + y + 1 > 16 outside;
    // centres on the diagonal belong to either side by the rasteriser's tie rule, so they are not checked.
    const int32_t triangle[] = {0, 0, 16, 0, 0, 16};
    display_->SetColor(kGreen);
    display_->FillPolygon(triangle, 3);
    const auto frame = gl_->ReadPixels();
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (x + y + 1 == 16)
                continue;
            EXPECT_EQ(frame[y * 32 + x], x + y + 1 < 16 ? kGreen : kBlack) << x << ", " << y;
        }
    }
    display_->Clear(kBlack);
    const int32_t square[] = {4, 4, 12, 4, 12, 10, 4, 10};
    display_->FillPolygon(square, 4);
    ExpectFrame([](int x, int y) { return Inside(x, y, 4, 4, 12, 10) ? kGreen : kBlack; });
}

TEST_F(glesDisplayTest, LinesAndOutlinesLightBothEndPixels) {
    display_->SetColor(kWhite);
    display_->DrawLine(2, 3, 8, 3);
    display_->DrawLine(20, 2, 20, 9);
    ExpectFrame([](int x, int y) {
        return (y == 3 && x >= 2 && x <= 8) || (x == 20 && y >= 2 && y <= 9) ? kWhite : kBlack;
    });

    display_->Clear(kBlack);
    display_->DrawRect(4, 5, 10, 6);
    ExpectFrame([](int x, int y) {
        const bool onVertical = (x == 4 || x == 14) && y >= 5 && y <= 11;
        const bool onHorizontal = (y == 5 || y == 11) && x >= 4 && x <= 14;
        return onVertical || onHorizontal ? kWhite : kBlack;
    });
}

TEST_F(glesDisplayTest, ClipRectScissorsInViewportCoordinates) {
    struct Case {
        std::array<int32_t, 4> clip;
        std::array<int32_t, 4> paintedInWindow;  // left, top, right, bottom
    };
    // Viewport 4, 2, 28, 22 of the 32 x 32 frame: 24 x 20.
    const Case cases[] = {
        {{2, 3, 10, 8}, {6, 5, 14, 10}},
        {{-10, -10, 5, 5}, {4, 2, 9, 7}},
        {{20, 15, 100, 100}, {24, 17, 28, 22}},
        {{10, 8, 3, 20}, {14, 10, 14, 22}},    // right before left: nothing
        {{50, 50, 60, 60}, {28, 22, 28, 22}},  // outside: nothing
    };
    const int32_t viewport[4] = {4, 2, 28, 22};
    display_->SetViewport(viewport);
    display_->SetColor(kRed);
    for (const Case& c : cases) {
        display_->SetClipRect(nullptr);
        display_->Clear(kBlack);
        display_->SetClipRect(c.clip.data());
        display_->FillRect(-100, -100, 300, 300);
        const auto& p = c.paintedInWindow;
        ExpectFrame([&](int x, int y) { return Inside(x, y, p[0], p[1], p[2], p[3]) ? kRed : kBlack; });
    }
    // Without a clip only the viewport bounds the drawing.
    display_->SetClipRect(nullptr);
    display_->Clear(kBlack);
    display_->FillRect(-100, -100, 300, 300);
    ExpectFrame([](int x, int y) { return Inside(x, y, 4, 2, 28, 22) ? kRed : kBlack; });
}

// A control sets its clip and puts its parent's back around each draw: whatever scissor the drawing before
// left, every draw is cut by the clip current when it is drawn, no less and no more.
TEST_F(glesDisplayTest, EachDrawIsCutByTheClipCurrentWhenItIsDrawn) {
    struct Step {
        std::array<int32_t, 4> clip;  // left, top, right, bottom; all zero: no clip
        std::array<int32_t, 4> area;  // x, y, width, height of the fill or the 4 x 4 picture's place
        bool picture;
        bool scissorLost;  // something else turns the scissor off before the clip is set
        uint32_t colour;
    };
    constexpr std::array<int32_t, 4> kParent = {2, 2, 30, 30};
    constexpr std::array<int32_t, 4> kChild = {10, 10, 20, 20};
    constexpr std::array<int32_t, 4> kNone = {0, 0, 0, 0};
    const Step steps[] = {
        {kParent, {0, 0, 32, 32}, false, false, kBlue},
        {kChild, {12, 12, 4, 4}, false, false, kRed},      // inside both clips
        {kChild, {10, 10, 10, 10}, false, false, kRed},    // the child's clip exactly
        {kParent, {10, 10, 11, 1}, false, false, kGreen},  // a pixel past the child's right edge
        {kParent, {5, 5, 20, 4}, false, false, kGreen},    // across the child's edge: not cut by it
        {kChild, {12, 14, 4, 4}, true, false, kWhite},     // a picture inside both
        {kParent, {8, 16, 4, 4}, true, false, kWhite},     // a picture across the child's edge
        {kChild, {5, 12, 20, 2}, false, false, kRed},      // cut by the child
        {kNone, {0, 30, 32, 2}, false, false, kGreen},     // no clip at all
        {kChild, {0, 18, 32, 1}, false, true, kGreen},     // cut although the scissor was turned off
        {kChild, {8, 19, 4, 4}, true, false, kWhite},      // a picture cut by the child
    };
    auto picture = Surface(4, 4, false, [](int, int) { return kWhite; });
    picture->blendMode = SurfaceBlendOpaque;
    std::vector<uint32_t> expected(32 * 32, kBlack);
    display_->Clear(kBlack);
    for (const Step& step : steps) {
        const bool clipped = step.clip != kNone;
        if (step.scissorLost)
            glDisable(GL_SCISSOR_TEST);
        display_->SetClipRect(clipped ? step.clip.data() : nullptr);
        const auto& a = step.area;
        display_->SetColor(step.colour);  // a picture's texels are multiplied by it
        if (step.picture)
            ASSERT_TRUE(display_->DrawSurface(picture.get(), a[0], a[1]));
        else
            display_->FillRect(a[0], a[1], a[2], a[3]);
        const auto& c = clipped ? step.clip : std::array<int32_t, 4>{0, 0, 32, 32};
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (Inside(x, y, a[0], a[1], a[0] + (step.picture ? 4 : a[2]),
                           a[1] + (step.picture ? 4 : a[3])) &&
                    Inside(x, y, c[0], c[1], c[2], c[3]))
                    expected[static_cast<size_t>(y) * 32 + x] = step.colour;
    }
    ExpectFrame([&](int x, int y) { return expected[static_cast<size_t>(y) * 32 + x]; });

    // A clear is cut by the clip as a fill is: the parent's, not the child's the last draw was cut by.
    display_->SetClipRect(kParent.data());
    display_->Clear(kBlack);
    ExpectFrame([&](int x, int y) {
        return Inside(x, y, 2, 2, 30, 30) ? kBlack : expected[static_cast<size_t>(y) * 32 + x];
    });
}

TEST_F(glesDisplayTest, TranslucentColourBlendsAndOpaqueColourDoesNot) {
    display_->SetColor(0x80ffffff);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    display_->FillRect(0, 0, 8, 8);
    ExpectNear(gl_->Pixel(3, 3) & 0x00ffffff, 0x00808080, 1);

    // Blending may stay on for an opaque colour, which then covers the grey exactly.
    display_->SetColor(0xff204060);
    display_->FillRect(6, 0, 2, 8);
    EXPECT_EQ(gl_->Pixel(7, 3), 0xff204060u);
    display_->SetColor(0x400000ff);
    display_->FillRect(0, 0, 8, 8);
    // Red at 0x40 / 255 over the 0x80 grey.
    ExpectNear(gl_->Pixel(3, 3) & 0x00ffffff, 0x006060a0, 1);
}

// An opaque colour leaves blending as it was for a small fill (text and fills alternate: each switch costs a
// copy of llvmpipe's state) but turns it off for a large one, which blending would make llvmpipe read and
// mix.
TEST_F(glesDisplayTest, OpaqueColourKeepsBlendingForSmallFillsOnly) {
    display_->SetColor(0x80ffffff);
    display_->FillRect(0, 0, 4, 4);
    display_->SetColor(0xff204060);
    display_->FillRect(0, 0, 8, 8);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    display_->FillRect(-16, -16, 64, 64);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    ExpectFrame([](int, int) { return 0xff204060u; });
}

// Blending left on for an opaque colour must not let an adding surface's blend function through: each fill
// covers the surface drawn under it exactly.
TEST_F(glesDisplayTest, OpaqueColourCoversExactlyAfterEveryKindOfSurface) {
    for (const int32_t blendMode : {SurfaceBlendOpaque, SurfaceBlendAlpha, SurfaceBlendAdd}) {
        SCOPED_TRACE(blendMode);
        display_->Clear(kBlack);
        display_->SetColor(0xff808080);
        display_->FillRect(0, 0, 32, 32);
        auto surface = Surface(4, 4, true, [](int, int) { return 0x80402010u; });
        surface->blendMode = blendMode;
        ASSERT_TRUE(display_->DrawSurface(surface.get(), 10, 10));
        ASSERT_TRUE(display_->DrawSurface(surface.get(), 20, 20));
        display_->SetColor(0xff204060);
        display_->FillRect(10, 10, 4, 4);
        display_->SetColor(0x80204060);
        display_->SetColor(0xff6080a0);
        display_->FillRect(20, 20, 4, 4);
        ExpectFrame([](int x, int y) -> uint32_t {
            if (Inside(x, y, 10, 10, 14, 14))
                return 0xff204060;
            return Inside(x, y, 20, 20, 24, 24) ? 0xff6080a0 : 0xff808080;
        });
    }
}

TEST_F(glesDisplayTest, RotationAndScaleMoveShapes) {
    struct Case {
        float degrees, scaleX, scaleY;
        std::array<int, 4> painted;  // left, top, right, bottom after the transform
    };
    // FillRect(16, 16, 8, 2) about the centre (16, 16); y downwards, +90 degrees is counter-clockwise.
    const Case cases[] = {
        {90, 1, 1, {16, 8, 18, 16}}, {-90, 1, 1, {14, 16, 16, 24}}, {180, 1, 1, {8, 14, 16, 16}},
        {0, -1, 1, {8, 16, 16, 18}}, {0, 2, 3, {16, 16, 32, 22}},   {360, 1, 1, {16, 16, 24, 18}},
    };
    display_->SetColor(kBlue);
    for (const Case& c : cases) {
        display_->Clear(kBlack);
        display_->SetRotation(c.degrees, 16, 16);
        display_->SetScale(c.scaleX, c.scaleY);
        display_->FillRect(16, 16, 8, 2);
        const auto& p = c.painted;
        ExpectFrame([&](int x, int y) { return Inside(x, y, p[0], p[1], p[2], p[3]) ? kBlue : kBlack; });
    }
}

// ---- Surfaces -------------------------------------------------------------------------------------------

TEST_F(glesDisplayTest, BottomRowFirstImageIsShownUpright) {
    for (bool alpha : {false, true}) {
        display_->Clear(kBlack);
        auto surface =
            Surface(3, 4, alpha, [](int x, int y) { return 0xff000000u | (y * 60) << 8 | x * 80; });
        ASSERT_TRUE(display_->DrawSurface(surface.get(), 5, 6));
        ExpectFrame([](int x, int y) {
            if (!Inside(x, y, 5, 6, 8, 10))
                return kBlack;
            return 0xff000000u | ((y - 6) * 60) << 8 | (x - 5) * 80;
        });
    }
}

TEST_F(glesDisplayTest, SourceRectangleCountsRowsFromTheTop) {
    auto surface = Surface(4, 4, true, [](int x, int y) { return 0xff000000u | (y * 50) << 8 | x * 50; });
    const int32_t source[4] = {1, 2, 3, 4};
    const int32_t destination[4] = {10, 10, 12, 12};
    ASSERT_TRUE(display_->DrawSurfaceRect(surface.get(), source, destination));
    ExpectFrame([](int x, int y) {
        if (!Inside(x, y, 10, 10, 12, 12))
            return kBlack;
        return 0xff000000u | ((y - 10 + 2) * 50) << 8 | (x - 10 + 1) * 50;
    });
}

TEST_F(glesDisplayTest, SameSizeIsNearestAndScaledIsLinear) {
    // Two columns, black and white: at 1x every pixel is one of them; stretched, the middle mixes them.
    auto surface = Surface(2, 1, false, [](int x, int) { return x ? kWhite : kBlack; });
    const int32_t same[4] = {0, 0, 2, 1};
    display_->Clear(0xff0000ff);
    display_->DrawSurfaceRect(surface.get(), nullptr, same);
    EXPECT_EQ(gl_->Pixel(0, 0), kBlack);
    EXPECT_EQ(gl_->Pixel(1, 0), kWhite);

    const int32_t doubled[4] = {0, 4, 8, 5};
    display_->DrawSurfaceRect(surface.get(), nullptr, doubled);
    const auto frame = gl_->ReadPixels();
    int mixed = 0;
    for (int x = 0; x < 8; ++x) {
        const int red = Channel(frame[4 * 32 + x], 0);
        mixed += red > 8 && red < 247;
        if (x > 0) {
            EXPECT_GE(red, Channel(frame[4 * 32 + x - 1], 0));
        }
    }
    EXPECT_GE(mixed, 2);

    // The texture is back to nearest sampling after the scaled draw.
    glBindTexture(GL_TEXTURE_2D, surface->GetTexture());
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);

    // A slight rotation is sampled linearly too: the hard edge softens.
    display_->Clear(0xff0000ff);
    display_->SetRotation(0.5f, 0, 0);
    const int32_t wide[4] = {0, 10, 32, 30};
    display_->DrawSurfaceRect(surface.get(), nullptr, wide);
    display_->SetRotation(0, 0, 0);
    const auto rotated = gl_->ReadPixels();
    int soft = 0;
    for (int x = 0; x < 32; ++x) {
        const int red = Channel(rotated[20 * 32 + x], 0);
        soft += red > 8 && red < 247;
    }
    EXPECT_GE(soft, 4);
}

TEST_F(glesDisplayTest, SurfaceBlendModes) {
    struct Case {
        int32_t blendMode;
        uint32_t expected;
    };
    // Background 0x40 grey; the surface is red with alpha 0x80, drawn with an opaque white tint.
    const Case cases[] = {
        {SurfaceBlendOpaque, 0x800000ff},
        {SurfaceBlendAlpha, 0x002020a0},
        {SurfaceBlendAdd, 0x004040c0},
    };
    for (const Case& c : cases) {
        display_->Clear(0xff404040);
        display_->SetColor(kWhite);
        auto surface = Surface(4, 4, true, [](int, int) { return 0x800000ffu; });
        surface->blendMode = c.blendMode;
        display_->DrawSurface(surface.get(), 2, 2);
        const uint32_t mask = c.blendMode == SurfaceBlendOpaque ? 0xffffffff : 0x00ffffff;
        ExpectNear(gl_->Pixel(3, 3) & mask, c.expected, 1);
    }
    // The tint's alpha scales the surface's: alpha 0x80 x 0x80 over black gives a quarter of the red.
    display_->Clear(kBlack);
    display_->SetColor(0x80ffffff);
    auto surface = Surface(4, 4, true, [](int, int) { return 0x800000ffu; });
    surface->blendMode = SurfaceBlendAlpha;
    display_->DrawSurface(surface.get(), 2, 2);
    ExpectNear(gl_->Pixel(3, 3) & 0x00ffffff, 0x00000040, 1);
}

TEST_F(glesDisplayTest, OptionDiscardsFullyTransparentPixels) {
    display_->Clear(0xff404040);
    auto surface = Surface(2, 1, true, [](int x, int) { return x ? 0x00ffffffu : kRed; });
    surface->blendMode = SurfaceBlendOpaque;
    display_->DrawSurface(surface.get(), 0, 0);
    EXPECT_EQ(gl_->Pixel(1, 0), 0x00ffffffu);  // drawn opaque, transparent pixel and all

    display_->Clear(0xff404040);
    EXPECT_EQ(surface->SetOption(0), 0);
    display_->DrawSurface(surface.get(), 0, 0);
    EXPECT_EQ(gl_->Pixel(0, 0), kRed);
    EXPECT_EQ(gl_->Pixel(1, 0), 0xff404040u);
}

TEST_F(glesDisplayTest, PowerOfTwoPaddingKeepsTheImageUprightAndExact) {
    glesSurface::SetNonPowerOfTwoSupported(false);
    auto color = [](int x, int y) { return 0xff000000u | (y * 8) << 8 | (x * 2); };
    Open(120, 40);
    glesSurface::SetNonPowerOfTwoSupported(false);
    auto surface = Surface(100, 30, false, color);
    EXPECT_EQ(surface->GetTextureWidth(), 128);
    EXPECT_EQ(surface->GetTextureHeight(), 32);
    EXPECT_EQ(surface->width, 100);
    EXPECT_EQ(surface->height, 30);
    ASSERT_TRUE(display_->DrawSurface(surface.get(), 7, 5));
    ExpectFrame([&](int x, int y) { return Inside(x, y, 7, 5, 107, 35) ? color(x - 7, y - 5) : kBlack; });
}

TEST_F(glesDisplayTest, ImagesOverTheMaximumAreShrunkToIt) {
    struct Case {
        bool nonPowerOfTwo;
        int32_t maximum, width, height;
        int32_t textureWidth, textureHeight;
    };
    const Case cases[] = {
        {true, 2048, 3000, 1000, 2048, 1000}, {false, 2048, 3000, 1000, 2048, 1024},
        {true, 16, 40, 10, 16, 10},           {false, 16, 40, 10, 16, 16},
        {true, 16, 10, 10, 10, 10},
    };
    for (const Case& c : cases) {
        glesSurface::SetNonPowerOfTwoSupported(c.nonPowerOfTwo);
        glesSurface::SetMaxTextureSize(c.maximum);
        auto surface =
            Surface(c.width, c.height, true, [](int x, int y) { return 0xff000000u | x | y << 8; });
        EXPECT_EQ(surface->GetTextureWidth(), c.textureWidth);
        EXPECT_EQ(surface->GetTextureHeight(), c.textureHeight);
        const bool shrunk = c.width > c.textureWidth || c.height > c.textureHeight;
        EXPECT_EQ(surface->width, shrunk ? c.textureWidth : c.width);
        EXPECT_EQ(surface->height, shrunk ? c.textureHeight : c.height);
    }

    // The shrunk pixels are the resampler's, drawn unscaled.
    glesSurface::SetNonPowerOfTwoSupported(true);
    glesSurface::SetMaxTextureSize(16);
    auto color = [](int x, int y) { return 0xff000000u | (x * 6) | (y * 20) << 8 | ((x * y) & 0xff) << 16; };
    const auto pixels = BottomUpPixels(40, 10, true, color);
    std::vector<uint8_t> expected(16 * 10 * 4);
    ASSERT_TRUE(ImageResampler(40, 10, 4, pixels.data(), 16, 10, expected.data()));
    std::unique_ptr<ShapeSurface> surface(display_->CreateSurface());
    ASSERT_TRUE(surface->Upload(pixels.data(), 40, 10, 1));
    surface->blendMode = SurfaceBlendOpaque;
    display_->DrawSurface(surface.get(), 0, 0);
    ExpectFrame([&](int x, int y) -> uint32_t {
        if (!Inside(x, y, 0, 0, 16, 10))
            return kBlack;
        const uint8_t* p = expected.data() + ((9 - y) * 16 + x) * 4;
        return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    });
}

TEST_F(glesDisplayTest, SmallerReuploadReusesTheTextureAndKeepsTheImageSize) {
    auto surface = Surface(8, 6, true, [](int, int) { return kRed; });
    const GLuint texture = surface->GetTexture();
    const auto smaller = BottomUpPixels(4, 3, true, [](int, int) { return kGreen; });
    ASSERT_TRUE(surface->Upload(smaller.data(), 4, 3, 1));
    EXPECT_EQ(surface->GetTexture(), texture);
    EXPECT_EQ(surface->width, 8);
    EXPECT_EQ(surface->height, 6);
    // The new rows go into the texture's last rows, which hold the image's top rows: the green shows at
    // the top-left corner.
    surface->blendMode = SurfaceBlendOpaque;
    display_->DrawSurface(surface.get(), 0, 0);
    ExpectFrame([](int x, int y) {
        if (!Inside(x, y, 0, 0, 8, 6))
            return kBlack;
        return Inside(x, y, 0, 0, 4, 3) ? kGreen : kRed;
    });

    // A different format needs a new texture, sized for the new image.
    const auto rgb = BottomUpPixels(4, 3, false, [](int, int) { return kBlue; });
    ASSERT_TRUE(surface->Upload(rgb.data(), 4, 3, 0));
    EXPECT_EQ(surface->width, 4);
    EXPECT_EQ(surface->height, 3);
    EXPECT_EQ(surface->hasAlpha, 0);
}

TEST_F(glesDisplayTest, BadUploadsFailCleanlyAndReleasedSurfacesDoNotDraw) {
    std::unique_ptr<ShapeSurface> surface(display_->CreateSurface());
    EXPECT_EQ(surface->owner, display_.get());
    const uint8_t pixel[4] = {1, 2, 3, 4};
    EXPECT_FALSE(surface->Upload(nullptr, 1, 1, 1));
    EXPECT_FALSE(surface->Upload(pixel, 0, 1, 1));
    EXPECT_FALSE(surface->Upload(pixel, 1, -1, 1));
    EXPECT_FALSE(display_->DrawSurface(surface.get(), 0, 0));
    EXPECT_FALSE(display_->DrawSurface(nullptr, 0, 0));
    EXPECT_FALSE(display_->DrawSurfaceRect(nullptr, nullptr, nullptr));

    // Bigger than the device allows even when shrinking is off the table: GL refuses, the upload says so.
    glesSurface::SetMaxTextureSize(0);
    GLint deviceMaximum = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &deviceMaximum);
    std::vector<uint8_t> tall(static_cast<size_t>(deviceMaximum + 1) * 4, 0x7f);
    EXPECT_FALSE(surface->Upload(tall.data(), 1, deviceMaximum + 1, 1));
    EXPECT_EQ(static_cast<glesSurface*>(surface.get())->GetTexture(), 0u);

    ASSERT_TRUE(surface->Upload(pixel, 1, 1, 1));
    EXPECT_TRUE(display_->DrawSurface(surface.get(), 0, 0));
    surface->Release();
    EXPECT_EQ(surface->width, 0);
    EXPECT_EQ(surface->height, 0);
    EXPECT_FALSE(display_->DrawSurface(surface.get(), 0, 0));
    EXPECT_FALSE(display_->DrawSurfaceRect(surface.get(), nullptr, nullptr));
    EXPECT_FALSE(surface->Query2(nullptr, 1));
    EXPECT_FALSE(surface->Query4("x.png"));
    EXPECT_EQ(surface->Query7(), 0);
    EXPECT_FALSE(surface->Query8(nullptr));
}

TEST_F(glesDisplayTest, WrappedTextureIsDrawnAsGiven) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Rows in GL order, without an owner no flip happens: the first row is shown at the top.
    const uint8_t rows[2 * 4] = {0, 0, 255, 255, 255, 0, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows);
    glBindTexture(GL_TEXTURE_2D, 0);
    glesSurface wrapped(name, 1, 2);
    EXPECT_EQ(wrapped.blendMode, SurfaceBlendAlpha);
    EXPECT_EQ(wrapped.owner, nullptr);
    ASSERT_TRUE(display_->DrawSurface(&wrapped, 0, 0));
    EXPECT_EQ(gl_->Pixel(0, 0), kBlue);
    EXPECT_EQ(gl_->Pixel(0, 1), kRed);
}

TEST_F(glesDisplayTest, MaskMultipliesTheSurfaceAlpha) {
    auto surface = Surface(4, 4, true, [](int, int) { return kRed; });
    // The mask's left half is opaque, its right half transparent.
    auto mask = Surface(4, 4, true, [](int x, int) { return x < 2 ? kWhite : 0x00ffffffu; });
    const int32_t destination[4] = {4, 4, 8, 8};
    ASSERT_TRUE(
        display_->DrawSurfaceTransformed(surface.get(), nullptr, mask.get(), nullptr, destination, 0));
    ExpectFrame([](int x, int y) { return Inside(x, y, 4, 4, 6, 8) ? kRed : kBlack; });

    // Turned half way round, the mask covers the right half instead.
    display_->Clear(kBlack);
    display_->DrawSurfaceTransformed(surface.get(), nullptr, mask.get(), nullptr, destination, 180);
    ExpectFrame([](int x, int y) { return Inside(x, y, 6, 4, 8, 8) ? kRed : kBlack; });

    // A quarter turn counter-clockwise puts the opaque half at the bottom.
    display_->Clear(kBlack);
    display_->DrawSurfaceTransformed(surface.get(), nullptr, mask.get(), nullptr, destination, 90);
    const auto frame = gl_->ReadPixels();
    EXPECT_EQ(frame[4 * 32 + 5], kBlack);
    EXPECT_EQ(frame[7 * 32 + 5], kRed);

    // Without a usable mask the surface is drawn plainly; without a surface nothing is.
    display_->Clear(kBlack);
    std::unique_ptr<ShapeSurface> empty(display_->CreateSurface());
    EXPECT_TRUE(
        display_->DrawSurfaceTransformed(surface.get(), nullptr, empty.get(), nullptr, destination, 0));
    ExpectFrame([](int x, int y) { return Inside(x, y, 4, 4, 8, 8) ? kRed : kBlack; });
    EXPECT_FALSE(display_->DrawSurfaceTransformed(nullptr, nullptr, mask.get(), nullptr, destination, 0));
    EXPECT_FALSE(display_->DrawSurfaceTransformed(empty.get(), nullptr, mask.get(), nullptr, destination, 0));

    // Later plain drawing is not masked: unit 1 is off again.
    display_->Clear(kBlack);
    display_->DrawSurface(surface.get(), 0, 0);
    ExpectFrame([](int x, int y) { return Inside(x, y, 0, 0, 4, 4) ? kRed : kBlack; });
}

TEST_F(glesDisplayTest, TexturedArraysIgnoreTheDisplayTransform) {
    auto surface = Surface(2, 2, true, [](int x, int y) { return x == y ? kGreen : kBlue; });
    display_->SetRotation(45, 16, 16);
    // A 4 x 4 quad sampled at texel centres only, so linear filtering reads exact texels.
    const float vertices[] = {10, 10, 10, 14, 14, 10, 14, 14};
    const float coordinates[] = {0.25f, 0.75f, 0.25f, 0.75f, 0.25f, 0.75f, 0.25f, 0.75f};
    ASSERT_TRUE(
        display_->DrawTexturedArrays(surface.get(), vertices, 8, coordinates, 8, 4, GL_TRIANGLE_STRIP));
    display_->SetRotation(0, 0, 0);
    // Texture row 0.75 up from the bottom of a bottom-row-first image is the top row; column 0.25 its left.
    ExpectFrame([](int x, int y) { return Inside(x, y, 10, 10, 14, 14) ? kGreen : kBlack; });
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    EXPECT_FALSE(
        display_->DrawTexturedArrays(surface.get(), nullptr, 8, coordinates, 8, 4, GL_TRIANGLE_STRIP));
    EXPECT_FALSE(
        display_->DrawTexturedArrays(surface.get(), vertices, 8, coordinates, 0, 4, GL_TRIANGLE_STRIP));
    EXPECT_FALSE(display_->DrawTexturedArrays(surface.get(), vertices, 8, nullptr, 8, 4, GL_TRIANGLE_STRIP));

    // Without a surface the current colour fills the shape, alpha-blended.
    display_->Clear(kBlack);
    display_->SetColor(kRed);
    ASSERT_TRUE(display_->DrawTexturedArrays(nullptr, vertices, 8, coordinates, 8, 4, GL_TRIANGLE_STRIP));
    ExpectFrame([](int x, int y) { return Inside(x, y, 10, 10, 14, 14) ? kRed : kBlack; });
}

TEST_F(glesDisplayTest, ColoredArraysTakeTheirColoursPerVertex) {
    struct Vertex {
        float x, y;
        uint8_t rgba[4];
    };
    const Vertex quad[] = {
        {2, 2, {0, 0, 255, 255}},
        {2, 6, {0, 0, 255, 255}},
        {8, 2, {0, 0, 255, 255}},
        {8, 6, {0, 0, 255, 255}},
    };
    display_->SetScale(3, 3);
    ASSERT_TRUE(display_->DrawColoredArrays(&quad[0].x, sizeof(Vertex), quad[0].rgba, sizeof(Vertex), 4,
                                            GL_TRIANGLE_STRIP));
    display_->SetScale(1, 1);
    ExpectFrame([](int x, int y) { return Inside(x, y, 2, 2, 8, 6) ? kBlue : kBlack; });
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(display_->DrawColoredArrays(nullptr, 12, quad[0].rgba, 12, 4, GL_TRIANGLE_STRIP));
    EXPECT_FALSE(display_->DrawColoredArrays(&quad[0].x, 12, quad[0].rgba, 0, 4, GL_TRIANGLE_STRIP));
    EXPECT_FALSE(display_->DrawColoredArrays(&quad[0].x, 12, nullptr, 12, 4, GL_TRIANGLE_STRIP));
}

TEST_F(glesDisplayTest, InitFindsTheDeviceLimitsAndResetsTheTextCache) {
    glesSurface::SetNonPowerOfTwoSupported(false);
    glesSurface::SetMaxTextureSize(1);
    EXPECT_TRUE(display_->Init());
    GLint maximum = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maximum);
    EXPECT_EQ(glesSurface::GetMaxTextureSize(), maximum);
    EXPECT_TRUE(glesSurface::IsNonPowerOfTwoSupported());  // Mesa has them
    EXPECT_EQ(display_->GetTextCacheCount(), 0u);
}

// ---- Text -----------------------------------------------------------------------------------------------

namespace {

// A font whose canvas marks every pixel with its line column (red, low byte; blue, high byte) and its text
// row from the top (green), in the row order its line height's sign announces.
class PatternFont : public ShapeFont {
public:
    PatternFont(int32_t width, int32_t height) : lineWidth_(width), lineHeight_(height) {}
    bool SetCanvasSize(int32_t w, int32_t h) override {
        if (w > 0 && h > 0) {
            width_ = w;
            height_ = h;
            canvas_.assign(static_cast<size_t>(w) * h * 4, 0);
        }
        return !canvas_.empty();
    }
    bool SetFont(const std::string&, int32_t, int32_t) override { return true; }
    bool PrepareLine(const std::string&, int32_t& width, int32_t& height) override {
        width = lineWidth_;
        height = lineHeight_;
        return true;
    }
    bool RenderLine(int32_t x) override {
        const int32_t rows = std::abs(lineHeight_);
        for (int32_t r = 0; r < height_; ++r) {
            const int32_t textRow = lineHeight_ >= 0 ? r : rows - 1 - r;
            for (int32_t c = 0; c < width_; ++c) {
                uint8_t* p = canvas_.data() + (static_cast<size_t>(r) * width_ + c) * 4;
                const int32_t column = c - x;
                const bool ink = column < lineWidth_ && textRow >= 0 && textRow < rows;
                p[0] = ink ? static_cast<uint8_t>(column) : 0;
                p[1] = ink ? static_cast<uint8_t>(textRow) : 0;
                p[2] = ink ? static_cast<uint8_t>(column >> 8) : 0;
                p[3] = ink ? 255 : 0;
            }
        }
        return true;
    }
    void ReleaseLine() override {}
    bool MeasureText(const std::string&, int32_t& width, int32_t& height) override {
        width = lineWidth_;
        height = std::abs(lineHeight_);
        return true;
    }
    bool Accepts(const std::string&, int32_t) override { return true; }
    const uint8_t* GetPixels() override { return canvas_.data(); }
    bool GetCanvasSize(int32_t& w, int32_t& h) override {
        w = width_;
        h = height_;
        return !canvas_.empty();
    }

private:
    int32_t lineWidth_;
    int32_t lineHeight_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint8_t> canvas_;
};

uint32_t PatternPixel(int column, int row) {
    return 0xff000000u | static_cast<uint32_t>(column >> 8) << 16 | static_cast<uint32_t>(row) << 8 |
           static_cast<uint32_t>(column & 0xff);
}

}  // namespace

TEST_F(glesDisplayTest, TextLinesShowEveryRowInPlaceForBothRowOrders) {
    struct Case {
        int32_t lineHeight;
        bool nonPowerOfTwo;
    };
    const Case cases[] = {{12, true}, {-12, true}, {12, false}, {-12, false}, {20, false}};
    for (const Case& c : cases) {
        Open(64, 32);
        glesSurface::SetNonPowerOfTwoSupported(c.nonPowerOfTwo);
        display_->SetTextCache(32, 24, 10);
        display_->AddFont(new PatternFont(40, c.lineHeight));
        display_->SetFont("Sans", 12, 0);
        display_->DrawText("Ag", 3, 4);
        const int rows = std::abs(c.lineHeight);
        // The second strip covers line columns 32-63, of which 40-63 are empty canvas.
        ExpectFrame([&](int x, int y) {
            return Inside(x, y, 3, 4, 43, 4 + rows) ? PatternPixel(x - 3, y - 4) : kBlack;
        });
        if (HasFailure())
            FAIL() << "line height " << c.lineHeight << ", non-power-of-two " << c.nonPowerOfTwo;
    }
}

// A font drawing every line 16 x 8 in one strip, each pixel marked with its column (red), its row from the
// top (green) and the line's first letter (blue), in the row order its line height's sign announces.
class LetterFont : public ShapeFont {
public:
    explicit LetterFont(int32_t height) : lineHeight_(height) {}
    bool SetCanvasSize(int32_t w, int32_t h) override {
        canvas_.assign(static_cast<size_t>(w) * h * 4, 0);
        width_ = w;
        height_ = h;
        return true;
    }
    bool SetFont(const std::string&, int32_t, int32_t) override { return true; }
    bool PrepareLine(const std::string& text, int32_t& width, int32_t& height) override {
        letter_ = text.empty() ? 0 : static_cast<uint8_t>(text[0]);
        width = 16;
        height = lineHeight_;
        return true;
    }
    bool RenderLine(int32_t) override {
        for (int32_t r = 0; r < height_; ++r) {
            for (int32_t c = 0; c < width_; ++c) {
                uint8_t* p = canvas_.data() + (static_cast<size_t>(r) * width_ + c) * 4;
                p[0] = static_cast<uint8_t>(c);
                p[1] = static_cast<uint8_t>(lineHeight_ >= 0 ? r : height_ - 1 - r);
                p[2] = letter_;
                p[3] = 255;
            }
        }
        return true;
    }
    void ReleaseLine() override {}
    bool MeasureText(const std::string&, int32_t& width, int32_t& height) override {
        width = 16;
        height = std::abs(lineHeight_);
        return true;
    }
    bool Accepts(const std::string&, int32_t) override { return true; }
    const uint8_t* GetPixels() override { return canvas_.data(); }
    bool GetCanvasSize(int32_t& w, int32_t& h) override {
        w = width_;
        h = height_;
        return width_ > 0;
    }

private:
    int32_t lineHeight_;
    uint8_t letter_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint8_t> canvas_;
};

// Text lines are drawn from copies in one shared texture: many more lines than it holds, lines drawn again
// after it started over, and lines whose strips were refilled with other lines all show their own pixels.
TEST_F(glesDisplayTest, TextLinesKeptInOneTextureShowTheirOwnPixels) {
    struct Case {
        int32_t lineHeight;
        bool nonPowerOfTwo;
    };
    for (const Case& c : {Case{8, true}, Case{-8, true}, Case{8, false}}) {
        SCOPED_TRACE(c.lineHeight);
        Open(256, 64);
        glesSurface::SetNonPowerOfTwoSupported(c.nonPowerOfTwo);
        glesSurface::SetMaxTextureSize(64);  // the shared texture holds 32 strips of 16 x 8
        display_->SetTextCache(16, 8, 100);
        display_->AddFont(new LetterFont(c.lineHeight));
        display_->SetFont("Sans", 12, 0);
        // Letters drawn at spots 16 x 8 apart, 16 to a row, as the frame should then show them.
        std::vector<uint32_t> expected(256 * 64, kBlack);
        const auto drawLetters = [&](char first, int count, int firstSpot) {
            for (int i = 0; i < count; ++i) {
                const char letter = static_cast<char>(first + i);
                const int spot = firstSpot + i, x = spot % 16 * 16, y = spot / 16 * 8;
                display_->DrawText(std::string(1, letter) + "-line", x, y);
                for (int r = 0; r < 8; ++r)
                    for (int col = 0; col < 16; ++col)
                        expected[static_cast<size_t>(y + r) * 256 + x + col] =
                            0xff000000u | static_cast<uint32_t>(letter) << 16 |
                            static_cast<uint32_t>(r) << 8 | static_cast<uint32_t>(col);
            }
        };
        drawLetters('A', 40, 0);   // more than the texture holds: it starts over on the way
        drawLetters('A', 40, 40);  // the same lines again, from the cache
        ExpectFrame([&](int x, int y) { return expected[static_cast<size_t>(y) * 256 + x]; });
        // A small cache: older lines go and their strips are refilled with new ones, drawn over the first.
        display_->SetTextCache(16, 8, 4);
        drawLetters('a', 24, 0);
        drawLetters('A', 8, 24);
        ExpectFrame([&](int x, int y) { return expected[static_cast<size_t>(y) * 256 + x]; });
    }
}

TEST_F(glesDisplayTest, WideTextLineIsDrawnFromThreeStrips) {
    Open(800, 24);
    display_->SetTextCache(256, 32, 10);
    display_->AddFont(new PatternFont(600, -16));
    display_->SetFont("Sans", 12, 0);
    display_->DrawText("a long line", 100, 2);
    ASSERT_EQ(display_->GetTextCacheCount(), 1u);
    EXPECT_EQ(display_->GetTextCache().front()->strips.size(), 3u);
    ExpectFrame(
        [](int x, int y) { return Inside(x, y, 100, 2, 700, 18) ? PatternPixel(x - 100, y - 2) : kBlack; });

    // Drawn again from the cache, tinted by the text colour.
    display_->Clear(kBlack);
    display_->SetTextColor(0xff00ff00, kBlack);
    display_->DrawText("a long line", 100, 2);
    ExpectFrame([](int x, int y) {
        return Inside(x, y, 100, 2, 700, 18) ? PatternPixel(x - 100, y - 2) & 0xff00ff00u : kBlack;
    });
}

// ---- Kept pictures repainted in part ---------------------------------------------------------------------

// A frame drawn over the kept picture within a limit shows the new drawing there and the kept picture
// everywhere else, clears and pictures included, exactly as a whole frame of the new drawing would inside the
// limit; whatever the window held after its last frame, it gets the kept picture back, and a new size keeps
// nothing.
TEST_F(glesDisplayTest, AFrameLimitedToAnAreaRepaintsOnlyThereOverTheKeptPicture) {
    Open(40, 30);
    const auto picture = Surface(6, 4, false, [](int, int) { return kWhite; });
    // Two cells that both change; only the first lies inside the limit.
    const auto scene = [&](uint32_t first, uint32_t second) {
        display_->SetClipRect(nullptr);
        display_->Clear(kBlack);
        display_->SetColor(first);
        display_->FillRect(4, 4, 10, 8);
        display_->SetColor(second);
        display_->FillRect(24, 16, 10, 8);
        display_->DrawSurface(picture.get(), second == kBlue ? 26 : 2, 20);
    };
    // What a swap leaves behind.
    const auto scribble = [&] {
        display_->SetClipRect(nullptr);
        display_->Clear(kWhite);
    };
    RetainedFrame frame;
    EXPECT_FALSE(frame.Restore(40, 30)) << "nothing kept yet";
    scene(kRed, kRed);
    frame.Keep(40, 30, nullptr);
    const auto before = gl_->ReadPixels();

    scribble();
    ASSERT_TRUE(frame.Restore(40, 30));
    EXPECT_EQ(gl_->ReadPixels(), before);
    const int32_t limit[4] = {2, 2, 16, 14};
    display_->SetFrameLimit(limit);
    scene(kGreen, kBlue);
    display_->SetFrameLimit(nullptr);
    frame.Keep(40, 30, limit);
    const auto partial = gl_->ReadPixels();

    scene(kGreen, kBlue);
    const auto whole = gl_->ReadPixels();
    int repainted = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const size_t at = static_cast<size_t>(y) * 40 + x;
            const bool in = Inside(x, y, limit[0], limit[1], limit[2], limit[3]);
            ASSERT_EQ(partial[at], in ? whole[at] : before[at]) << "pixel (" << x << ", " << y << ")";
            repainted += partial[at] != before[at];
        }
    }
    EXPECT_EQ(repainted, 10 * 8) << "the first cell alone changed";

    scribble();
    ASSERT_TRUE(frame.Restore(40, 30));
    EXPECT_EQ(gl_->ReadPixels(), partial) << "the repainted area was kept with the rest";
    EXPECT_FALSE(frame.Restore(32, 30)) << "a picture of another size";
    frame.Keep(32, 30, limit);
    EXPECT_FALSE(frame.Restore(40, 30)) << "a part of another size keeps nothing";
}
