// The signing display: the same drawing signs the same, every difference the real display would show signs
// differently, and text metrics, fonts and surfaces come from the display it stands for, which draws nothing.
#include "ui/FrameSignatureDisplay.h"

#include "graphics/OffscreenGL.h"
#include "graphics/glesDisplay.h"
#include "support/RecordingDisplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using testsupport::RecordingDisplay;
using Script = std::function<void(ShapeDisplay&, ShapeSurface&)>;

// A frame's worth of drawing around the step under test, so that a difference must survive what follows.
uint64_t Sign(FrameSignatureDisplay& signer, ShapeDisplay& target, ShapeSurface& surface,
              const Script& step) {
    signer.Begin(&target);
    signer.BeginDraw();
    signer.SetColor(0xff102030u);
    signer.FillRect(0, 0, 800, 600);
    step(signer, surface);
    signer.SetFont("Helvetica", 12, 0);
    signer.SetTextColor(0xffffffffu, 0xff000000u);
    signer.DrawText("closing line", 10, 580);
    signer.EndDraw();
    return signer.Signature();
}

struct DifferenceCase {
    const char* name;
    Script first;
    Script second;
};

class FrameSignatureDifferenceTest : public testing::TestWithParam<DifferenceCase> {};

TEST_P(FrameSignatureDifferenceTest, DrawingThatDiffersSignsDifferently) {
    const DifferenceCase& c = GetParam();
    RecordingDisplay target;
    std::unique_ptr<ShapeSurface> surface(target.CreateSurface());
    surface->width = 64;
    surface->height = 32;
    FrameSignatureDisplay signer;
    const uint64_t first = Sign(signer, target, *surface, c.first);
    EXPECT_EQ(Sign(signer, target, *surface, c.first), first) << "the same drawing signs the same";
    EXPECT_NE(Sign(signer, target, *surface, c.second), first);
}

void Text(ShapeDisplay& d, const char* text, int32_t x, int32_t size, uint32_t colour) {
    d.SetFont("Helvetica", size, 0);
    d.SetTextColor(colour, 0xff000000u);
    d.DrawText(text, x, 40);
}

const int32_t kTriangle[6] = {0, 0, 50, 0, 25, 40};
const int32_t kOtherTriangle[6] = {0, 0, 50, 0, 25, 41};
const int32_t kClip[4] = {10, 10, 200, 200};
const int32_t kOtherClip[4] = {10, 10, 200, 201};
const int32_t kWhere[4] = {100, 100, 164, 132};

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameSignatureDifferenceTest,
    testing::Values(
        DifferenceCase{"colour",
                       [](auto& d, auto&) {
                           d.SetColor(1);
                           d.FillRect(5, 5, 20, 20);
                       },
                       [](auto& d, auto&) {
                           d.SetColor(2);
                           d.FillRect(5, 5, 20, 20);
                       }},
        DifferenceCase{"rectangle", [](auto& d, auto&) { d.FillRect(5, 5, 20, 20); },
                       [](auto& d, auto&) { d.FillRect(5, 5, 20, 21); }},
        DifferenceCase{"call", [](auto& d, auto&) { d.FillRect(5, 5, 20, 20); },
                       [](auto& d, auto&) { d.DrawLine(5, 5, 20, 20); }},
        DifferenceCase{"order",
                       [](auto& d, auto&) {
                           d.SetColor(1);
                           d.FillRect(0, 0, 9, 9);
                           d.SetColor(2);
                           d.FillRect(5, 5, 9, 9);
                       },
                       [](auto& d, auto&) {
                           d.SetColor(2);
                           d.FillRect(5, 5, 9, 9);
                           d.SetColor(1);
                           d.FillRect(0, 0, 9, 9);
                       }},
        DifferenceCase{"polygon point", [](auto& d, auto&) { d.FillPolygon(kTriangle, 3); },
                       [](auto& d, auto&) { d.FillPolygon(kOtherTriangle, 3); }},
        DifferenceCase{"clip",
                       [](auto& d, auto&) {
                           d.SetClipRect(kClip);
                           d.FillRect(0, 0, 500, 500);
                       },
                       [](auto& d, auto&) {
                           d.SetClipRect(kOtherClip);
                           d.FillRect(0, 0, 500, 500);
                       }},
        DifferenceCase{"rotation",
                       [](auto& d, auto&) {
                           d.SetRotation(0.0f, 50, 50);
                           d.FillRect(0, 0, 9, 9);
                       },
                       [](auto& d, auto&) {
                           d.SetRotation(1.0f, 50, 50);
                           d.FillRect(0, 0, 9, 9);
                       }},
        DifferenceCase{"text", [](auto& d, auto&) { Text(d, "2330", 10, 12, 0xffffffffu); },
                       [](auto& d, auto&) { Text(d, "2331", 10, 12, 0xffffffffu); }},
        DifferenceCase{"text place", [](auto& d, auto&) { Text(d, "2330", 10, 12, 0xffffffffu); },
                       [](auto& d, auto&) { Text(d, "2330", 11, 12, 0xffffffffu); }},
        DifferenceCase{"font size", [](auto& d, auto&) { Text(d, "2330", 10, 12, 0xffffffffu); },
                       [](auto& d, auto&) { Text(d, "2330", 10, 13, 0xffffffffu); }},
        DifferenceCase{"text colour", [](auto& d, auto&) { Text(d, "2330", 10, 12, 0xffffffffu); },
                       [](auto& d, auto&) { Text(d, "2330", 10, 12, 0xff0000ffu); }},
        DifferenceCase{"picture place", [](auto& d, auto& s) { d.DrawSurfaceRect(&s, nullptr, kWhere); },
                       [](auto& d, auto& s) { d.DrawSurface(&s, 100, 100); }},
        DifferenceCase{"picture blending",
                       [](auto& d, auto& s) {
                           s.blendMode = SurfaceBlendOpaque;
                           d.DrawSurfaceRect(&s, nullptr, kWhere);
                       },
                       [](auto& d, auto& s) {
                           s.blendMode = SurfaceBlendAdd;
                           d.DrawSurfaceRect(&s, nullptr, kWhere);
                       }},
        DifferenceCase{"picture refilled", [](auto& d, auto& s) { d.DrawSurfaceRect(&s, nullptr, kWhere); },
                       [](auto& d, auto& s) {
                           s.serial = ShapeSurface::NextSerial();
                           d.DrawSurfaceRect(&s, nullptr, kWhere);
                       }},
        DifferenceCase{"viewport", [](auto& d, auto&) { d.SetViewport(nullptr); },
                       [](auto& d, auto&) {
                           const int32_t half[4] = {0, 0, 400, 600};
                           d.SetViewport(half);
                       }}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

// A control that lays out measures text with a font of its own, and only when its layout changed: settings
// that no drawing uses leave the signature alone.
TEST(FrameSignatureDisplayTest, SettingsAndMeasuringThatNoDrawingUsesSignNothing) {
    RecordingDisplay target;
    std::unique_ptr<ShapeSurface> surface(target.CreateSurface());
    FrameSignatureDisplay signer;
    const uint64_t plain = Sign(signer, target, *surface, [](auto&, auto&) {});
    const Script unused[] = {
        [](auto& d, auto&) {
            d.SetFont("Helvetica", 30, 1);
            int32_t w = 0, h = 0;
            d.MeasureText("W", w, h);
        },
        [](auto& d, auto&) { d.SetColor(0xff0000ffu); },  // the closing text draws in its own colours
        [](auto& d, auto&) { d.SetTextColor(0xff00ff00u, 0); },
    };
    for (const Script& step : unused)
        EXPECT_EQ(Sign(signer, target, *surface, step), plain);
}

TEST(FrameSignatureDisplayTest, MeasuresFontsAndSurfacesThroughTheTargetWhichDrawsNothing) {
    RecordingDisplay target;
    const int32_t viewport[4] = {0, 0, 640, 480};
    target.SetViewport(viewport);
    target.SetClipRect(viewport);
    target.SetColor(0xff00ff00u);
    target.ClearCalls();
    FrameSignatureDisplay signer;
    signer.Begin(&target);
    // What the frame starts from is the target's.
    EXPECT_EQ(signer.GetViewport()[2], 640);
    EXPECT_EQ(signer.GetClipRect()[3], 480);
    EXPECT_EQ(signer.GetColor(), 0xff00ff00u);
    int32_t width = 0, height = 0;
    signer.GetSize(width, height);
    EXPECT_EQ(width, 800);

    EXPECT_TRUE(signer.SetFont("Helvetica", 14, 1));
    int32_t textWidth = 0, textHeight = 0;
    ASSERT_TRUE(signer.MeasureText("abcd", textWidth, textHeight));
    EXPECT_EQ(textWidth, 4 * RecordingDisplay::kCharWidth);
    EXPECT_EQ(textHeight, RecordingDisplay::kLineHeight);
    std::unique_ptr<ShapeSurface> surface(signer.CreateSurface());
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->owner, &target);

    signer.Clear(0xff000000u);
    signer.FillRect(1, 2, 3, 4);
    signer.DrawText("abcd", 5, 6);
    signer.DrawSurface(surface.get(), 0, 0);
    EXPECT_EQ(target.Describe(), "SetFont 14 1 'Helvetica'\n") << "only the font reached the target";

    // Without a target nothing is measured or made, and signing still works.
    signer.Begin(nullptr);
    EXPECT_FALSE(signer.SetFont("Helvetica", 14, 1));
    EXPECT_FALSE(signer.MeasureText("abcd", textWidth, textHeight));
    EXPECT_EQ(signer.CreateSurface(), nullptr);
}

TEST(FrameSignatureDisplayTest, APictureUploadedAgainIntoTheSameTextureSignsDifferently) {
    OffscreenGL gl(64, 64);
    ASSERT_TRUE(gl.IsValid());
    glesDisplay display;
    display.SetSize(64, 64);
    display.SetViewport(nullptr);
    ASSERT_TRUE(display.Init());
    std::unique_ptr<ShapeSurface> surface(display.CreateSurface());
    std::vector<uint8_t> pixels(8 * 8 * 4, 0x20);
    ASSERT_TRUE(surface->Upload(pixels.data(), 8, 8, 1));
    FrameSignatureDisplay signer;
    const auto sign = [&] {
        signer.Begin(&display);
        signer.DrawSurface(surface.get(), 4, 4);
        return signer.Signature();
    };
    const uint64_t before = sign();
    EXPECT_EQ(sign(), before);
    pixels[0] = 0xff;
    ASSERT_TRUE(surface->Upload(pixels.data(), 8, 8, 1));  // same size: refilled in place
    EXPECT_NE(sign(), before);
}

}  // namespace
