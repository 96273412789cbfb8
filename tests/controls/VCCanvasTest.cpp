// The control canvas: calls and clipping on the recording display, and pixels through OpenGL off screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "controls/VCCanvas.h"
#include "controls/VisualComponent.h"
#include "graphics/OffscreenGL.h"
#include "graphics/ShapeFont.h"
#include "graphics/VCBitmap.h"
#include "graphics/glesDisplay.h"
#include "support/RecordingDisplay.h"

using testsupport::DisplayCall;
using testsupport::RecordingDisplay;

namespace {

// What the recording display does not log by itself: the transform, the surface's blend mode and the text
// colours in force when something is drawn.
class TransformRecorder : public RecordingDisplay {
public:
    // Filled inside the draw call, because the canvas sets the transform and blend mode for one
    // image and puts them back afterwards; read after the draw, they would show the restored
    // values.
    struct ImageDraw {
        float scaleX, scaleY, degrees, centerX, centerY;
        int32_t blendMode;
        uint32_t color;
    };
    bool DrawSurfaceRect(ShapeSurface* surface, const int32_t source[4],
                         const int32_t destination[4]) override {
        ImageDraw draw{};
        GetScale(draw.scaleX, draw.scaleY);
        GetRotation(draw.degrees, draw.centerX, draw.centerY);
        draw.blendMode = surface ? surface->blendMode : -1;
        draw.color = GetColor();
        imageDraws.push_back(draw);
        return RecordingDisplay::DrawSurfaceRect(surface, source, destination);
    }
    void DrawText(const std::string& text, int32_t x, int32_t y) override {
        uint32_t textColor = 0;
        uint32_t shadowColor = 0;
        // Fetched before the base class logs the text, and stored with the text colour first and
        // the shadow colour second, the order in which the tests index them.
        GetTextColors(textColor, shadowColor);
        textColors.push_back({textColor, shadowColor});
        RecordingDisplay::DrawText(text, x, y);
    }

    std::vector<ImageDraw> imageDraws;
    std::vector<std::array<uint32_t, 2>> textColors;
};

// A control at (100, 50), 40 x 30, drawing through its canvas onto a recording display made current.
class VCCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentDisplay(&display_);
        control_.left = 100;
        control_.top = 50;
        control_.width = 40;
        control_.height = 30;
    }
    // The display is a member of the fixture, so it must stop being current before it is
    // destroyed.
    void TearDown() override { SetCurrentDisplay(nullptr); }

    VCCanvas& Canvas() { return control_.canvas; }

    // An RGB bitmap of the given size, uploaded to a recording surface.
    std::unique_ptr<VCBitmap> Bitmap(int32_t width, int32_t height) {
        auto bitmap = std::make_unique<VCBitmap>();
        // Three bytes a pixel, with the first factor widened so that the product is computed in
        // size_t. The caller owns the bitmap and has to keep it for as long as a VCImage points to
        // it.
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3, 0x80);
        EXPECT_TRUE(bitmap->SetPixels(pixels.data(), width, height, 0, false));
        EXPECT_NE(bitmap->PeekSurface(), nullptr);
        return bitmap;
    }

    TransformRecorder display_;
    VisualComponent control_;
};

std::vector<int32_t> Args(const DisplayCall& call) {
    return call.args;
}

}  // namespace

// ---- Colours and pen ------------------------------------------------------------------------------------

TEST(PackColorTest, ClampsTruncatesAndPacksRedLow) {
    // A channel is clamped to 0 to 1, multiplied by 255 and truncated, then packed with red in the
    // lowest byte and alpha in the highest. For the first case 1.2 gives ff, -0.1 gives 00, 0.5
    // gives 127.5 and so 7f, and 1 gives ff: 0xff7f00ff. In the last, 0.999 x 255 = 254.7 gives fe
    // and 0.004 x 255 = 1.02 gives 01.
    struct Case {
        VCColor color;
        uint32_t packed;
    };
    // Not a number must pack as 0. It fails ordinary comparisons, so a careless clamp lets it
    // through, and converting it to an integer is undefined.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{1.2f, -0.1f, 0.5f, 1.0f}, 0xff7f00ffu},
        {{0, 0, 0, 0}, 0u},
        {{1, 1, 1, 1}, 0xffffffffu},
        {{0.5f, 0.25f, 0.75f, 0.5f}, 0x7fbf3f7fu},
        {{nan, 1, nan, 1}, 0xff00ff00u},
        {{1e30f, -1e30f, 0.999f, 0.004f}, 0x01fe00ffu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackColor(c.color), c.packed) << c.color.r << " " << c.color.g << " " << c.color.b;
    // Since packing truncates, a byte unpacked even slightly too low would come back one less. The
    // loop runs all 256 values through each of the four channels.
    for (uint32_t byte = 0; byte < 256; ++byte) {
        const uint32_t packed = byte | (255 - byte) << 8 | (byte ^ 0x5a) << 16 | byte << 24;
        EXPECT_EQ(PackColor(UnpackColor(packed)), packed);
    }
}

TEST_F(VCCanvasTest, PenIsKeptInWindowPixelsAndReadRelativeToTheOwner) {
    display_.ClearCalls();
    Canvas().MoveTo(3, 4);
    EXPECT_EQ(Canvas().penX, 103);
    EXPECT_EQ(Canvas().penY, 54);
    int32_t x = 0;
    int32_t y = 0;
    Canvas().GetPen(&x, &y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    Canvas().GetPen(nullptr, &y);  // either output may be left out

    Canvas().color = {1, 0, 0, 1};
    // LineTo draws from the pen and takes it along to window (110, 70), where both rectangles then
    // start; drawing them leaves it there. Polygon points are offset from the owner's corner and
    // do not involve the pen, so (5, -5) becomes (105, 45).
    Canvas().LineTo(10, 20);
    Canvas().DrawRect(5, 6);
    Canvas().FillRect(7, 8);
    const int32_t triangle[3][2] = {{0, 0}, {10, 0}, {5, -5}};
    Canvas().DrawPolygon(triangle, 3);
    Canvas().FillPolygon(triangle, 3);
    EXPECT_EQ(display_.Describe(),
              "DrawLine 103 54 110 70 #ff0000ff\n"
              "DrawRect 110 70 5 6 #ff0000ff\n"
              "FillRect 110 70 7 8 #ff0000ff\n"
              "DrawPolygon 100 50 110 50 105 45 #ff0000ff\n"
              "FillPolygon 100 50 110 50 105 45 #ff0000ff\n");

    // A canvas without owner works in window pixels.
    VCCanvas loose(nullptr);
    loose.MoveTo(3, 4);
    EXPECT_EQ(loose.penX, 3);
}

TEST_F(VCCanvasTest, LargePolygonsAreShiftedWhole) {
    std::vector<std::array<int32_t, 2>> points;
    for (int32_t i = 0; i < 40; ++i)
        points.push_back({i, 2 * i});
    // The cast relies on a run of two-element std::array being laid out like int32_t[][2]. The
    // last point, (39, 78), must arrive as (139, 128), which checks that the offset reaches the
    // end of the list.
    Canvas().FillPolygon(reinterpret_cast<const int32_t(*)[2]>(points.data()), 40);
    const auto calls = display_.CallsNamed("FillPolygon");
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].args.size(), 80u);
    EXPECT_EQ(calls[0].args[78], 139);
    EXPECT_EQ(calls[0].args[79], 128);

    // Missing points or a count of 0 draw nothing, so the total stays at the one call from above.
    Canvas().FillPolygon(nullptr, 3);
    Canvas().DrawPolygon(reinterpret_cast<const int32_t(*)[2]>(points.data()), 0);
    EXPECT_EQ(display_.CallsNamed("FillPolygon").size() + display_.CallsNamed("DrawPolygon").size(), 1u);
}

TEST_F(VCCanvasTest, TransparentColourOrOpacityGatesShapesButNotMoveTo) {
    struct Case {
        float alpha;
        float opacity;
        bool display;
    };
    // The first three cases close the gate by a colour alpha of 0, a negative alpha and an opacity
    // of 0; the last has full colour and opacity but no current display.
    const Case cases[] = {{0.0f, 1.0f, true}, {-0.5f, 1.0f, true}, {1.0f, 0.0f, true}, {1.0f, 1.0f, false}};
    for (const Case& c : cases) {
        SetCurrentDisplay(c.display ? &display_ : nullptr);
        display_.ClearCalls();
        Canvas().color = {1, 1, 1, c.alpha};
        Canvas().opacity = c.opacity;
        // MoveTo draws nothing, so it still sets the pen to window (101, 52); LineTo and the
        // bevel, which would otherwise move it, are skipped whole.
        Canvas().MoveTo(1, 2);
        Canvas().LineTo(30, 30);
        Canvas().DrawRect(5, 5);
        Canvas().FillRect(5, 5);
        Canvas().DrawBevel(10, 10, false);
        const int32_t points[3][2] = {{0, 0}, {1, 0}, {0, 1}};
        Canvas().FillPolygon(points, 3);
        EXPECT_EQ(display_.Calls().size(), 0u) << c.alpha << " " << c.opacity;
        EXPECT_EQ(Canvas().penX, 101);  // MoveTo moved, LineTo and the bevel did not
        EXPECT_EQ(Canvas().penY, 52);
    }
}

TEST_F(VCCanvasTest, OpacityHalvesTextAndImagesButNotShapes) {
    // An opacity of 0.5 leaves the filled rectangle at alpha ff but multiplies into text and
    // images: the text's 1 x 0.5 packs as 7f, the shadow's 0.5 x 0.5 = 0.25 gives 63.75 and so 3f,
    // and the white image gets 7f.
    Canvas().opacity = 0.5f;
    Canvas().color = {0, 1, 0, 1};
    Canvas().FillRect(4, 4);
    Canvas().font.textColor = {1, 1, 1, 1};
    Canvas().font.shadowColor = {0, 0, 0, 0.5f};
    Canvas().TextOut("Hi");
    auto bitmap = Bitmap(4, 4);
    VCImage image;
    image.bitmap = bitmap.get();
    Canvas().DrawImage(&image, false);

    EXPECT_EQ(display_.CallsNamed("FillRect")[0].color, 0xff00ff00u);
    ASSERT_EQ(display_.textColors.size(), 1u);
    EXPECT_EQ(display_.textColors[0][0], 0x7fffffffu);
    EXPECT_EQ(display_.textColors[0][1], 0x3f000000u);
    ASSERT_EQ(display_.imageDraws.size(), 1u);
    EXPECT_EQ(display_.imageDraws[0].color, 0x7fffffffu);
}

TEST_F(VCCanvasTest, AssignmentCopiesPenColourAndFontButKeepsOpacityAndOwner) {
    VisualComponent other;
    VCCanvas& target = other.canvas;
    target.opacity = 0.25f;
    Canvas().MoveTo(1, 1);
    Canvas().color = {0.1f, 0.2f, 0.3f, 0.4f};
    Canvas().font.name = "Mono";
    Canvas().opacity = 0.75f;
    // The pen is copied in window pixels, not moved to the new owner, so it reads 101 in the
    // target too. Opacity and owner stay with the canvas assigned to, whose owner is the control
    // that contains it.
    target = Canvas();
    EXPECT_EQ(target.penX, 101);
    EXPECT_EQ(target.color, Canvas().color);
    EXPECT_EQ(target.font.name, "Mono");
    EXPECT_EQ(target.opacity, 0.25f);
    EXPECT_EQ(target.owner, &other);
}

// ---- Bevel ----------------------------------------------------------------------------------------------

TEST_F(VCCanvasTest, BevelDrawsLightThenDarkPairsOfLinesAndRestoresTheColour) {
    for (bool sunken : {false, true}) {
        display_.ClearCalls();
        Canvas().color = {0.5f, 0.5f, 0.5f, 1.0f};
        Canvas().DrawBevel(20, 10, sunken);
        // The tones are derived from the canvas colour: 0.5 grey lightened reaches white, and
        // darkened it reaches black. Sunken exchanges the two and leaves the lines and their order
        // as they are. The outer frame has alpha 7f, the inner 5f.
        const uint32_t light = sunken ? 0x00000000u : 0x00ffffffu;
        const uint32_t dark = sunken ? 0x00ffffffu : 0x00000000u;
        const auto lines = display_.CallsNamed("DrawLine");
        ASSERT_EQ(lines.size(), 8u);
        // The outer frame runs between (100, 50) and (120, 60), the inner one a pixel inside it.
        // Light lines go up the left side and along the top, outer before inner; dark ones go down
        // the right side and back along the bottom.
        const struct {
            std::vector<int32_t> args;
            uint32_t color;
        } expected[] = {
            {{100, 60, 100, 50}, light | 0x7f000000u}, {{100, 50, 120, 50}, light | 0x7f000000u},
            {{101, 59, 101, 51}, light | 0x5f000000u}, {{101, 51, 119, 51}, light | 0x5f000000u},
            {{120, 50, 120, 60}, dark | 0x7f000000u},  {{120, 60, 100, 60}, dark | 0x7f000000u},
            {{119, 51, 119, 59}, dark | 0x5f000000u},  {{119, 59, 101, 59}, dark | 0x5f000000u},
        };
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(Args(lines[i]), expected[i].args) << i << (sunken ? " sunken" : " raised");
            EXPECT_EQ(lines[i].color, expected[i].color) << i;
        }
        // Drawing the bevel changes colour and pen. The colour is put back, but the pen stays
        // where the last line ended, at window (101, 59), which is (1, 9) from the owner.
        EXPECT_EQ(Canvas().color, (VCColor{0.5f, 0.5f, 0.5f, 1.0f}));
        int32_t x = 0;
        int32_t y = 0;
        Canvas().GetPen(&x, &y);
        EXPECT_EQ(x, 1);
        EXPECT_EQ(y, 9);
    }
}

// ---- Text -----------------------------------------------------------------------------------------------

TEST_F(VCCanvasTest, TextIsAlignedAboutThePen) {
    // The recording display measures 8 pixels a byte and 16 a line: "abcd" is 32 x 16, "abc" 24 x 16.
    struct Case {
        int32_t horizontal, vertical;
        const char* text;
        int32_t x, y;  // relative to the owner, pen at (60, 40)
    };
    // An automatic vertical alignment means top, except with centred text, where it means middle.
    // So "abcd" centred on (60, 40) starts at 60 - 32 / 2 = 44 and 40 - 16 / 2 = 32, whereas
    // aligned right it starts at 60 - 32 = 28 and stays at 40. Bottom alignment takes off the
    // whole height, 40 - 16 = 24.
    const Case cases[] = {
        {kAlignLeft, kAlignAuto, "abcd", 60, 40},   {kAlignRight, kAlignAuto, "abcd", 28, 40},
        {kAlignCenter, kAlignAuto, "abcd", 44, 32}, {kAlignCenter, kAlignTop, "abcd", 44, 40},
        {kAlignLeft, kAlignMiddle, "abcd", 60, 32}, {kAlignLeft, kAlignBottom, "abcd", 60, 24},
        {kAlignRight, kAlignBottom, "abc", 36, 24}, {kAlignCenter, kAlignBottom, "abc", 48, 24},
        {kAlignRight, kAlignTop, "abc", 36, 40},    {7, 9, "abc", 60, 40},  // unknown values: left, top
    };
    for (const Case& c : cases) {
        display_.ClearCalls();
        Canvas().font.horizontalAlignment = c.horizontal;
        Canvas().font.verticalAlignment = c.vertical;
        Canvas().MoveTo(60, 40);
        Canvas().TextOut(c.text);
        const auto texts = display_.CallsNamed("DrawText");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(Args(texts[0]), (std::vector<int32_t>{100 + c.x, 50 + c.y}))
            << "alignment " << c.horizontal << "/" << c.vertical << " '" << c.text << "'";
        EXPECT_EQ(Canvas().penX, 160);  // the pen stays
    }
}

TEST_F(VCCanvasTest, TextStyleBitsGoToTheDisplayAndMeasuringIgnoresOutlineAndShadow) {
    Canvas().font.name = "Helvetica";
    Canvas().font.size = 15;
    Canvas().font.bold = Canvas().font.italic = Canvas().font.underline = true;
    Canvas().font.outline = Canvas().font.shadow = true;
    Canvas().color = {0, 0, 1, 1};
    Canvas().TextOut("x");
    int32_t w = -1;
    int32_t h = -1;
    EXPECT_TRUE(Canvas().TextExtent("hello", &w, &h));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 16);
    Canvas().CharExtent(&w, &h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 16);
    const auto fonts = display_.CallsNamed("SetFont");
    // TextOut, TextExtent and CharExtent set the font once each, in that order. Drawing passes all
    // five style bits, 31; the two measurements pass 7, which leaves out the 24 of outline and
    // shadow.
    ASSERT_EQ(fonts.size(), 3u);
    EXPECT_EQ(Args(fonts[0]), (std::vector<int32_t>{15, 31}));
    EXPECT_EQ(fonts[0].text, "Helvetica");
    EXPECT_EQ(Args(fonts[1]), (std::vector<int32_t>{15, 7}));
    EXPECT_EQ(Args(fonts[2]), (std::vector<int32_t>{15, 7}));
    EXPECT_EQ(display_.GetColor(), 0xffff0000u);  // text output set the canvas colour first
}

TEST_F(VCCanvasTest, EmptyAndSingleBlankTextsDrawNothing) {
    // A text of exactly one blank is skipped like an empty one, while two blanks are passed on, so
    // of the four texts the display receives the last two.
    for (const char* text : {"", " ", "  ", "a"})
        Canvas().TextOut(text);
    EXPECT_EQ(display_.DrawnTexts(), (std::vector<std::string>{"  ", "a"}));

    SetCurrentDisplay(nullptr);
    Canvas().TextOut("no display");
    int32_t w = -1;
    int32_t h = -1;
    EXPECT_FALSE(Canvas().TextExtent("no display", &w, &h));
    EXPECT_EQ(w, -1);  // nothing written
    EXPECT_EQ(h, -1);
}

// ---- Clipping -------------------------------------------------------------------------------------------

TEST_F(VCCanvasTest, ClipIsSetAndReadRelativeToTheOwner) {
    // A clip is left, top, right, bottom, not a width and height: with the owner at (100, 50) this
    // one reaches the display as 100, 50, 110, 70.
    const int32_t rect[4] = {0, 0, 10, 20};
    Canvas().SetClip(rect);
    EXPECT_EQ(Canvas().GetClip(), (std::array<int32_t, 4>{0, 0, 10, 20}));
    // Null opens the clip to the whole 800 x 600 display, which read from the owner's corner is
    // -100 to 700 across and -50 to 550 down.
    Canvas().SetClip(nullptr);
    EXPECT_EQ(Canvas().GetClip(), (std::array<int32_t, 4>{-100, -50, 700, 550}));
    // Clamped to the viewport by the display, so what is read back is the visible part.
    const int32_t outside[4] = {-200, -200, 1000, 10};
    // In window pixels this is -100, -150, 1100, 60, cut by the display to 0, 0, 800, 60 and then
    // made relative again: -100, -50, 700, 10.
    Canvas().SetClip(outside);
    EXPECT_EQ(Canvas().GetClip(), (std::array<int32_t, 4>{-100, -50, 700, 10}));
    const auto clips = display_.CallsNamed("SetClipRect");
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(Args(clips[0]), (std::vector<int32_t>{100, 50, 110, 70}));
    EXPECT_EQ(Args(clips[1]), (std::vector<int32_t>{0, 0, 800, 600}));

    // Far-out rectangles saturate instead of overflowing.
    control_.left = std::numeric_limits<int32_t>::max() - 5;
    const int32_t huge[4] = {0, 0, 100, 100};
    Canvas().SetClip(huge);
    SetCurrentDisplay(nullptr);
    Canvas().SetClip(rect);  // no display: nothing, no crash
    EXPECT_EQ(Canvas().GetClip(), (std::array<int32_t, 4>{0, 0, 0, 0}));
}

TEST_F(VCCanvasTest, BevelOfExtremeSizesSaturatesInsteadOfOverflowing) {
    const int32_t lowest = std::numeric_limits<int32_t>::min();
    // The alpha has to be above 0, or the drawing would be skipped and the sizes never put to use.
    // The check at the end confirms that calls did reach the display.
    Canvas().color = {0.5f, 0.5f, 0.5f, 1.0f};
    Canvas().DrawBevel(lowest, lowest, false);  // the sanitizer build fails on a signed overflow here
    Canvas().DrawBevel(lowest, lowest, true);
    EXPECT_FALSE(display_.Calls().empty());
}

// ---- Images ---------------------------------------------------------------------------------------------

TEST_F(VCCanvasTest, ImageSourceAndDestinationFollowTheUsedPart) {
    auto bitmap = Bitmap(40, 20);
    VCImage image;
    image.bitmap = bitmap.get();
    // The used part starts at 0.25 x 40 = 10 and 0.5 x 20 = 10 and measures 20 x 10, so the source
    // is 10, 10, 30, 20. Drawn from window (102, 53) at natural size it ends at (122, 63), and
    // stretched to the owner's 40 x 30 at (142, 83).
    image.u = 0.25f;
    image.v = 0.5f;
    image.uw = 0.5f;
    image.vh = 0.5f;
    Canvas().MoveTo(2, 3);
    Canvas().DrawImage(&image, false);  // natural size of the used part
    image.stretch = true;
    Canvas().DrawImage(&image, false);  // the owner's size
    // The size passed in wins over stretch, which is still set: 102 + 7 = 109 and 53 + 9 = 62.
    Canvas().DrawImageSized(7, 9, &image, false);
    Canvas().DrawBitmap(bitmap.get());
    Canvas().StretchBitmap(5, 6, bitmap.get());

    const auto draws = display_.CallsNamed("DrawSurfaceRect");
    ASSERT_EQ(draws.size(), 5u);
    EXPECT_EQ(Args(draws[0]), (std::vector<int32_t>{10, 10, 30, 20, 102, 53, 122, 63}));
    EXPECT_EQ(Args(draws[1]), (std::vector<int32_t>{10, 10, 30, 20, 102, 53, 142, 83}));
    EXPECT_EQ(Args(draws[2]), (std::vector<int32_t>{10, 10, 30, 20, 102, 53, 109, 62}));
    EXPECT_EQ(Args(draws[3]), (std::vector<int32_t>{102, 53, 142, 73}));  // whole surface: no source
    EXPECT_EQ(Args(draws[4]), (std::vector<int32_t>{102, 53, 107, 59}));
    for (const DisplayCall& draw : draws)
        EXPECT_EQ(draw.surface, bitmap->PeekSurface());
}

TEST_F(VCCanvasTest, ImageTintBlendModeAndItsRestoration) {
    auto bitmap = Bitmap(8, 8);
    ShapeSurface* surface = bitmap->PeekSurface();
    struct Case {
        VCColor imageColor;
        VCColor canvasColor;
        bool tint;
        bool brightness;
        uint32_t drawnColor;
        int32_t blendDuring;
    };
    // Without tint the image's colour is used alone; with it the canvas colour counts as well, so
    // the second case gets its alpha 7f from the canvas and the last one from the image. An alpha
    // below 1 switches an opaque surface to alpha blending, even 0.99, which packs as fc (252.45).
    // Brightness selects additive blending and takes precedence over that.
    const Case cases[] = {
        {{1, 1, 1, 1}, {1, 0, 0, 0.5f}, false, false, 0xffffffffu, SurfaceBlendOpaque},  // keeps its own
        {{1, 1, 1, 1}, {1, 0, 0, 0.5f}, true, false, 0x7f0000ffu, SurfaceBlendAlpha},
        {{1, 1, 1, 0.99f}, {1, 1, 1, 1}, false, false, 0xfcffffffu, SurfaceBlendAlpha},
        {{0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1}, false, true, 0xff7f7f7fu, SurfaceBlendAdd},
        {{1, 1, 1, 0.5f}, {1, 1, 1, 1}, true, true, 0x7fffffffu, SurfaceBlendAdd},
    };
    for (const Case& c : cases) {
        display_.imageDraws.clear();
        // The cases share one surface, so its mode is set afresh for each; the check after the
        // draw makes sure that no mode is left behind for other users of the bitmap.
        surface->blendMode = SurfaceBlendOpaque;
        VCImage image;
        image.bitmap = bitmap.get();
        image.color = c.imageColor;
        image.brightness = c.brightness;
        Canvas().color = c.canvasColor;
        Canvas().DrawImage(&image, c.tint);
        ASSERT_EQ(display_.imageDraws.size(), 1u);
        EXPECT_EQ(display_.imageDraws[0].color, c.drawnColor);
        EXPECT_EQ(display_.imageDraws[0].blendMode, c.blendDuring);
        EXPECT_EQ(surface->blendMode, SurfaceBlendOpaque);  // restored
    }
}

TEST_F(VCCanvasTest, FlipAndRotationDrawThroughTheTransformAndRestoreIt) {
    auto bitmap = Bitmap(10, 10);
    display_.SetScale(1.0f, 1.0f);
    display_.SetRotation(5.0f, 1.0f, 2.0f);  // a transform already in force is put back
    struct Case {
        int32_t flip;
        float rotation;
        float scaleX, scaleY, degrees;
    };
    // Flip 1 makes the horizontal scale negative and flip 2 the vertical one. The rotation
    // replaces the 5 degrees already in force instead of adding to them, so the cases without
    // rotation are drawn at 0.
    const Case cases[] = {
        {1, 0, -1, 1, 0},  {2, 0, 1, -1, 0},
        {3, 0, 1, 1, 0},  // flip 3 is no mirroring, still transformed
        {0, 90, 1, 1, 90}, {1, -45, -1, 1, -45},
    };
    for (const Case& c : cases) {
        display_.imageDraws.clear();
        VCImage image;
        image.bitmap = bitmap.get();
        image.flip = c.flip;
        image.rotation = c.rotation;
        // The image lies at window (100, 50) and is 10 x 10, so scaling and turning centre on
        // (105, 55).
        Canvas().MoveTo(0, 0);
        Canvas().DrawImage(&image, false);
        ASSERT_EQ(display_.imageDraws.size(), 1u);
        const auto& draw = display_.imageDraws[0];
        EXPECT_EQ(draw.scaleX, c.scaleX) << "flip " << c.flip;
        EXPECT_EQ(draw.scaleY, c.scaleY);
        EXPECT_EQ(draw.degrees, c.degrees);
        EXPECT_EQ(draw.centerX, 105.0f);  // the destination's centre
        EXPECT_EQ(draw.centerY, 55.0f);
        float sx = 0, sy = 0, degrees = 0, cx = 0, cy = 0;
        display_.GetScale(sx, sy);
        display_.GetRotation(degrees, cx, cy);
        EXPECT_EQ(sx, 1.0f);
        EXPECT_EQ(sy, 1.0f);
        EXPECT_EQ(degrees, 5.0f);
        EXPECT_EQ(cx, 1.0f);
        EXPECT_EQ(cy, 2.0f);
    }
    // Without flip or rotation the transform in force is left alone.
    display_.imageDraws.clear();
    VCImage plain;
    plain.bitmap = bitmap.get();
    Canvas().DrawImage(&plain, false);
    EXPECT_EQ(display_.imageDraws[0].degrees, 5.0f);
}

TEST_F(VCCanvasTest, MissingImagesAndWildCoordinatesAreHarmless) {
    VCBitmap empty;  // no pixels, no file: no surface
    // Its bitmap is null until set below, so the calls cover in turn a missing image, an image
    // without a bitmap, and a bitmap that has no surface.
    VCImage image;
    Canvas().DrawImage(nullptr, true);
    Canvas().DrawImage(&image, true);
    image.bitmap = &empty;
    Canvas().DrawImage(&image, true);
    Canvas().DrawBitmap(nullptr);
    Canvas().DrawBitmap(&empty);
    Canvas().StretchBitmap(3, 3, nullptr);
    EXPECT_TRUE(display_.CallsNamed("DrawSurfaceRect").empty());

    // Texture coordinates from a layout can hold anything; the rectangles saturate.
    auto bitmap = Bitmap(4, 4);
    image.bitmap = bitmap.get();
    // Positive overflow gives the largest int32_t, negative the smallest, and not a number gives
    // 0. The source's left is 1e30 x 4 and its top -1e30 x 4; its right edge includes the
    // undefined width and becomes 0, its bottom edge the infinite height and becomes the maximum.
    // The pen was never moved, so the destination starts at (0, 0) and ends at 0 and the maximum
    // for the same reasons.
    image.u = 1e30f;
    image.v = -1e30f;
    image.uw = std::numeric_limits<float>::quiet_NaN();
    image.vh = std::numeric_limits<float>::infinity();
    Canvas().DrawImage(&image, false);
    const auto draws = display_.CallsNamed("DrawSurfaceRect");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(Args(draws[0]),
              (std::vector<int32_t>{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
                                    0, std::numeric_limits<int32_t>::max(), 0, 0, 0,
                                    std::numeric_limits<int32_t>::max()}));

    SetCurrentDisplay(nullptr);
    image.u = 0;
    Canvas().DrawImage(&image, false);
    Canvas().DrawBitmap(bitmap.get());
    Canvas().ApplyColor();
}

// ---- Pixels through OpenGL ------------------------------------------------------------------------------

namespace {

constexpr uint32_t kBlack = 0xff000000u;
constexpr uint32_t kRed = 0xff0000ffu;
constexpr uint32_t kGreen = 0xff00ff00u;
constexpr uint32_t kBlue = 0xffff0000u;
constexpr uint32_t kWhite = 0xffffffffu;
// Negative in 64 bits, so it differs from all packed colours; as a uint32_t it would be the same
// as kWhite.
constexpr int64_t kAny = -1;

int Channel(uint32_t color, int index) {
    return static_cast<int>((color >> (index * 8)) & 0xff);
}

// A font whose every line is a solid box of a fixed size, so aligned text shows as a box at a known place.
class BoxFont : public ShapeFont {
public:
    BoxFont(int32_t width, int32_t height) : lineWidth_(width), lineHeight_(height) {}
    bool SetCanvasSize(int32_t w, int32_t h) override {
        if (w <= 0 || h <= 0)
            return false;
        width_ = w;
        height_ = h;
        canvas_.assign(static_cast<size_t>(w) * h * 4, 0);
        return true;
    }
    bool SetFont(const std::string&, int32_t, int32_t) override { return true; }
    bool PrepareLine(const std::string&, int32_t& width, int32_t& height) override {
        width = lineWidth_;
        height = lineHeight_;
        return true;
    }
    // Writes all pixels of the canvas, so nothing of an earlier line remains. With x at 0 a 12 x 6
    // box covers columns 0 to 11 and rows 0 to 5. Ink is 255 in all four bytes, which lets the
    // text colour show unchanged.
    bool RenderLine(int32_t x) override {
        for (int32_t r = 0; r < height_; ++r) {
            for (int32_t c = 0; c < width_; ++c) {
                const bool ink = c - x < lineWidth_ && r < lineHeight_;
                uint8_t* p = canvas_.data() + (static_cast<size_t>(r) * width_ + c) * 4;
                p[0] = p[1] = p[2] = p[3] = ink ? 255 : 0;
            }
        }
        return true;
    }
    void ReleaseLine() override {}
    bool MeasureText(const std::string&, int32_t& width, int32_t& height) override {
        width = lineWidth_;
        height = lineHeight_;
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

// An OpenGL display on an off-screen context, current for the canvas; the context goes last.
class VCCanvasPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // OpenGL calls need a context, so it is made before the display, and the fatal check ends
        // the setup if there is none.
        gl_ = std::make_unique<OffscreenGL>(64, 64);
        ASSERT_TRUE(gl_->IsValid());
        display_ = std::make_unique<glesDisplay>();
        display_->SetSize(64, 64);
        display_->SetViewport(nullptr);
        display_->Init();
        display_->BeginDraw();
        display_->Clear(kBlack);
        SetCurrentDisplay(display_.get());
        control_.left = 8;
        control_.top = 8;
        control_.width = 32;
        control_.height = 32;
    }
    void TearDown() override {
        // googletest runs TearDown even after a fatal failure in SetUp, when display_ is still
        // null; reset accepts that. The bitmaps go before the display their surfaces were made on.
        SetCurrentDisplay(nullptr);
        bitmaps_.clear();
        display_.reset();
        gl_.reset();
    }

    // A 16 x 16 RGB bitmap of 8 x 8 quadrants: red top left, green top right, blue bottom left, white bottom
    // right. Drawn at its natural size it is sampled texel for texel.
    VCBitmap* Quadrants() {
        std::vector<uint8_t> pixels;
        for (int row = 0; row < 16; ++row) {  // bottom row first
            const bool top = row >= 8;
            for (int x = 0; x < 16; ++x) {
                const uint32_t color = top ? (x < 8 ? kRed : kGreen) : (x < 8 ? kBlue : kWhite);
                for (int c = 0; c < 3; ++c)
                    pixels.push_back(static_cast<uint8_t>(Channel(color, c)));
            }
        }
        auto bitmap = std::make_unique<VCBitmap>();
        EXPECT_TRUE(bitmap->SetPixels(pixels.data(), 16, 16, 0, false));
        bitmaps_.push_back(std::move(bitmap));
        return bitmaps_.back().get();
    }

    // The frame against `expected(x, y)` (kAny: not compared), reporting the first few differing pixels.
    void ExpectFrame(const std::function<int64_t(int, int)>& expected, int tolerance = 0) {
        // The frame is read back once, and red, green and blue are compared within the tolerance;
        // alpha is left out. Coordinates are window pixels counted from the top left.
        const auto frame = gl_->ReadPixels();
        int mismatches = 0;
        for (int y = 0; y < gl_->Height(); ++y) {
            for (int x = 0; x < gl_->Width(); ++x) {
                const uint32_t got = frame[static_cast<size_t>(y) * gl_->Width() + x];
                // Tested before the conversion below, which would turn kAny into white.
                if (expected(x, y) == kAny)
                    continue;
                const auto want = static_cast<uint32_t>(expected(x, y));
                bool same = true;
                for (int c = 0; c < 3; ++c)
                    same = same && std::abs(Channel(got, c) - Channel(want, c)) <= tolerance;
                // Counting goes on after the fifth mismatch although reporting stops, so the final
                // check gives the full number.
                if (!same && ++mismatches <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << got
                                  << ", expected " << want;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }

    std::unique_ptr<OffscreenGL> gl_;
    std::unique_ptr<glesDisplay> display_;
    std::vector<std::unique_ptr<VCBitmap>> bitmaps_;
    VisualComponent control_;
};

// Right and bottom are exclusive: left 8 and right 20 cover 12 columns.
bool Inside(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x < right && y >= top && y < bottom;
}

uint32_t Grey(int level) {
    return 0xff000000u | static_cast<uint32_t>(level) * 0x010101u;
}

}  // namespace

TEST_F(VCCanvasPixelTest, BevelLightensOneSideAndDarkensTheOther) {
    // The display draws a line as a two-point loop, there and back, so a translucent line's pixels are
    // blended twice (endpoints once: they are left to the corners).
    auto blendTwice = [](int background, int target, uint32_t packedAlpha) {
        // For the outer light line alpha is 127 / 255 = 0.498: the first pass takes 128 to about
        // 191.3, the second to 223. The 95 of the inner frame gives 205, and the dark lines end at
        // 32 and 50.
        const double alpha = packedAlpha / 255.0;
        double value = background;
        for (int i = 0; i < 2; ++i)
            value += alpha * (target - value);
        return static_cast<int>(std::lround(value));
    };
    // Light is white and dark black: grey 0.5 plus or minus 0.5, clamped.
    const int lightOuter = blendTwice(128, 255, 127);
    const int lightInner = blendTwice(128, 255, 95);
    const int darkOuter = blendTwice(128, 0, 127);
    const int darkInner = blendTwice(128, 0, 95);
    for (bool sunken : {false, true}) {
        display_->Clear(Grey(128));
        VCCanvas& canvas = control_.canvas;
        canvas.color = {0.5f, 0.5f, 0.5f, 1.0f};
        canvas.DrawBevel(20, 12, sunken);
        const int outerLight = sunken ? darkOuter : lightOuter;
        const int innerLight = sunken ? darkInner : lightInner;
        const int outerDark = sunken ? lightOuter : darkOuter;
        const int innerDark = sunken ? lightInner : darkInner;
        // Window pixels: the frame spans (8, 8) to (28, 20).
        ExpectFrame(
            [&](int x, int y) -> int64_t {
                if (y == 8 && x >= 9 && x < 28)
                    return Grey(outerLight);
                if (x == 8 && y >= 9 && y < 20)
                    return Grey(outerLight);
                if (y == 20 && x >= 9 && x < 28)
                    return Grey(outerDark);
                if (x == 28 && y >= 9 && y < 20)
                    return Grey(outerDark);
                if (y == 9 && x >= 10 && x < 27)
                    return Grey(innerLight);
                if (x == 9 && y >= 10 && y < 19)
                    return Grey(innerLight);
                if (y == 19 && x >= 10 && x < 27)
                    return Grey(innerDark);
                if (x == 27 && y >= 10 && y < 19)
                    return Grey(innerDark);
                // Lines include their last pixel, so a 20 x 12 bevel covers 21 x 13 pixels and the
                // exclusive bounds are 29 and 21. Of its two-pixel border just the corners are
                // left at this point; all else has to be the untouched background.
                if (Inside(x, y, 8, 8, 29, 21) && !Inside(x, y, 10, 10, 27, 19))
                    return kAny;  // the corners, where two lines meet
                return int64_t{Grey(128)};
            },
            1);
    }
}

TEST_F(VCCanvasPixelTest, ImagesAreMirroredAndTurnedAboutTheirCentre) {
    VCBitmap* bitmap = Quadrants();
    struct Case {
        int32_t flip;
        float rotation;
        uint32_t topLeft, topRight, bottomLeft, bottomRight;
    };
    // The colours are those expected on screen. In the last case the turn gives green and white
    // over red and blue, and mirroring that left to right gives white and green over blue and red;
    // mirroring first would give red and blue over green and white.
    const Case cases[] = {
        {0, 0, kRed, kGreen, kBlue, kWhite},
        {1, 0, kGreen, kRed, kWhite, kBlue},
        {2, 0, kBlue, kWhite, kRed, kGreen},
        {3, 0, kRed, kGreen, kBlue, kWhite},
        {0, 180, kWhite, kBlue, kGreen, kRed},
        // A positive angle turns counter-clockwise on screen: the top-right corner comes to the top left.
        {0, 90, kGreen, kWhite, kRed, kBlue},
        {0, -90, kBlue, kRed, kWhite, kGreen},
        {1, 90, kWhite, kGreen, kBlue, kRed},  // the display turns first, then mirrors
    };
    for (const Case& c : cases) {
        display_->Clear(kBlack);
        VCImage image;
        image.bitmap = bitmap;
        image.flip = c.flip;
        image.rotation = c.rotation;
        control_.canvas.MoveTo(4, 4);
        control_.canvas.DrawImage(&image, false);
        // 16 x 16 at window (12, 12); each quadrant 8 x 8. Its edges are sampled linearly when turned, so
        // only the quadrants' inner 6 x 6 are compared.
        ExpectFrame([&](int x, int y) -> int64_t {
            if (!Inside(x, y, 12, 12, 28, 28))
                return kBlack;
            const int qx = x - 12;
            const int qy = y - 12;
            if (qx % 8 == 0 || qx % 8 == 7 || qy % 8 == 0 || qy % 8 == 7)
                return kAny;
            if (qy < 8)
                return qx < 8 ? c.topLeft : c.topRight;
            return qx < 8 ? c.bottomLeft : c.bottomRight;
        });
        // ExpectFrame does not know which case it checks, so the first failing case ends the test
        // with its flip and rotation in the message.
        if (HasFailure())
            FAIL() << "flip " << c.flip << ", rotation " << c.rotation;
    }
}

TEST_F(VCCanvasPixelTest, TintedImageBlendsAtItsAlphaAndLeavesTheBitmapsModeAlone) {
    VCBitmap* bitmap = Quadrants();
    display_->Clear(kBlack);
    VCImage image;
    image.bitmap = bitmap;
    // With tint the canvas alpha of 0.5 applies, which switches the opaque bitmap to blending for
    // this draw; otherwise it would cover the black background at full strength.
    control_.canvas.color = {1, 1, 1, 0.5f};
    control_.canvas.MoveTo(0, 0);
    control_.canvas.DrawImage(&image, true);
    // Half of each quadrant's colour over black.
    ExpectFrame(
        [&](int x, int y) -> int64_t {
            if (!Inside(x, y, 8, 8, 24, 24))
                return kBlack;
            const bool top = y < 16;
            const bool left = x < 16;
            const uint32_t full = top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite);
            // Masking out the lowest bit of each channel before the shift keeps it from sliding
            // into the channel below: 0xff becomes 0x7f. The tolerance of 1 allows for rounding in
            // the blending.
            return 0xff000000u | ((full & 0xfefefe) >> 1);
        },
        1);
    EXPECT_EQ(bitmap->PeekSurface()->blendMode, SurfaceBlendOpaque);
}

TEST_F(VCCanvasPixelTest, AlignedTextLandsAroundThePen) {
    display_->SetTextCache(64, 32, 10);
    display_->AddFont(new BoxFont(12, 6));
    struct Case {
        int32_t horizontal, vertical;
        int left, top;  // of the 12 x 6 box in window pixels, pen at window (32, 24)
    };
    // The pen is at 8 + 24 and 8 + 16. Centring the 12 x 6 box takes off 6 and 3, giving (26, 21);
    // right alignment takes off 12, giving 20, and bottom alignment 6, giving 18.
    const Case cases[] = {
        {kAlignLeft, kAlignAuto, 32, 24},   {kAlignRight, kAlignAuto, 20, 24},
        {kAlignCenter, kAlignAuto, 26, 21}, {kAlignCenter, kAlignTop, 26, 24},
        {kAlignLeft, kAlignBottom, 32, 18}, {kAlignRight, kAlignMiddle, 20, 21},
    };
    for (const Case& c : cases) {
        display_->Clear(kBlack);
        VCCanvas& canvas = control_.canvas;
        canvas.font.horizontalAlignment = c.horizontal;
        canvas.font.verticalAlignment = c.vertical;
        canvas.font.textColor = {0, 1, 0, 1};
        canvas.MoveTo(24, 16);
        canvas.TextOut("box");
        ExpectFrame([&](int x, int y) -> int64_t {
            return Inside(x, y, c.left, c.top, c.left + 12, c.top + 6) ? kGreen : kBlack;
        });
        if (HasFailure())
            FAIL() << "alignment " << c.horizontal << "/" << c.vertical;
    }

    // Opacity halves the text.
    display_->Clear(kBlack);
    // Left and top put the box's corner on the pen, window (8, 8), so it ends at (20, 14). The
    // text colour is still the green set in the loop; at alpha 127 over black it leaves 127, or
    // 7f.
    control_.canvas.font.horizontalAlignment = kAlignLeft;
    control_.canvas.font.verticalAlignment = kAlignTop;
    control_.canvas.opacity = 0.5f;
    control_.canvas.MoveTo(0, 0);
    control_.canvas.TextOut("box");
    ExpectFrame([](int x, int y) -> int64_t { return Inside(x, y, 8, 8, 20, 14) ? 0xff007f00u : kBlack; }, 1);
}
