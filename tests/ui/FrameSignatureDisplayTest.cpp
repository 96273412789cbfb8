// The signing display: the same drawing signs the same, every difference the real display would show signs
// differently, and text metrics, fonts and surfaces come from the display it stands for, which draws nothing.
#include "ui/FrameSignatureDisplay.h"

#include "graphics/OffscreenGL.h"
#include "graphics/glesDisplay.h"
#include "support/RecordingDisplay.h"

#include <gtest/gtest.h>

#include <array>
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

namespace {

using MarkRect = std::array<int32_t, 4>;

// The single mark a script's one drawing call leaves, drawn after a viewport and clip of its own.
MarkRect MarkOf(const std::function<void(FrameSignatureDisplay&)>& draw) {
    RecordingDisplay target;
    FrameSignatureDisplay signer;
    signer.Begin(&target);
    draw(signer);
    EXPECT_EQ(signer.Marks().size(), 1u);
    if (signer.Marks().empty())
        return {};
    const int32_t* b = signer.Marks().back().bounds;
    return {b[0], b[1], b[2], b[3]};
}

}  // namespace

// Each drawing call is marked with every pixel it may touch: its shape with a pixel around it, moved by the
// viewport and cut by the clip the real display set; the whole clip (or window) when turned, scaled, or a line
// after drawing around the display, whose line width it may have changed.
TEST(FrameSignatureDisplayTest, EachCallIsMarkedWithThePixelsItMayTouch) {
    struct Case {
        const char* name;
        std::function<void(FrameSignatureDisplay&)> draw;
        MarkRect bounds;
    };
    const int32_t viewport[4] = {100, 50, 400, 300};
    const int32_t clip[4] = {0, 0, 60, 40};
    const int32_t destination[4] = {30, 20, 10, 5};
    const int32_t triangle[6] = {10, 10, 30, 10, 20, 25};
    const Case cases[] = {
        {"fill", [](auto& d) { d.FillRect(10, 20, 30, 40); }, {9, 19, 41, 61}},
        {"fill_of_negative_size", [](auto& d) { d.FillRect(40, 60, -30, -40); }, {9, 19, 41, 61}},
        {"line", [](auto& d) { d.DrawLine(5, 8, 2, 3); }, {1, 2, 7, 10}},
        {"polygon", [&](auto& d) { d.FillPolygon(triangle, 3); }, {9, 9, 32, 27}},
        {"text", [](auto& d) { d.DrawText("abc", 4, 5); }, {3, 4, 4 + 3 * RecordingDisplay::kCharWidth + 1,
                                                              5 + RecordingDisplay::kLineHeight + 1}},
        {"picture_flipped", [&](auto& d) {
             std::unique_ptr<ShapeSurface> s(d.CreateSurface());
             d.DrawSurfaceRect(s.get(), nullptr, destination);
         }, {9, 4, 31, 21}},
        {"clear", [](auto& d) { d.Clear(0xff000000u); }, {0, 0, 800, 600}},
        {"in_a_viewport_and_clip", [&](auto& d) {
             d.SetViewport(viewport);
             d.SetClipRect(clip);
             d.FillRect(50, 30, 100, 100);
         }, {149, 79, 160, 90}},
        {"clear_in_a_clip", [&](auto& d) {
             d.SetViewport(viewport);
             d.SetClipRect(clip);
             d.SetViewport(nullptr);  // the clip stays where it was set
             d.Clear(0xff000000u);
         }, {100, 50, 160, 90}},
        {"turned", [](auto& d) {
             d.SetRotation(30.0f, 10.0f, 10.0f);
             d.FillRect(10, 20, 30, 40);
         }, {0, 0, 800, 600}},
        {"nothing_drawn", [](auto& d) { d.FillRect(900, 700, 5, 5); }, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarkOf(c.draw), c.bounds) << c.name;

    // A line after drawing around the display may be as wide as that drawing made it.
    RecordingDisplay target;
    FrameSignatureDisplay signer;
    signer.Begin(&target);
    const float width = 5.0f;
    signer.AddBytes(FrameSignatureDisplay::kFirstCallerTag, &width, sizeof width);
    signer.DrawLine(5, 8, 2, 3);
    ASSERT_EQ(signer.Marks().size(), 2u);
    EXPECT_EQ(MarkRect(std::to_array(signer.Marks()[1].bounds)), (MarkRect{0, 0, 800, 600}));
}

// Where two frames differ: the calls they share in the same order draw the same pixels; a call changed in
// place counts with its old and new pixels, and calls added or removed with all those between the frames'
// common beginning and end.
TEST(FrameSignatureDisplayTest, TwoFramesDifferWhereTheirCallsDiffer) {
    const auto mark = [](uint64_t hash, int32_t left, int32_t top) {
        return FrameMark{hash, {left, top, left + 10, top + 10}};
    };
    const std::vector<FrameMark> frame = {mark(1, 0, 0), mark(2, 100, 0), mark(3, 200, 0), mark(4, 300, 0)};
    struct Case {
        const char* name;
        std::vector<FrameMark> after;
        bool changed;
        MarkRect area;
    };
    const Case cases[] = {
        {"same", frame, false, {}},
        {"one_changed_in_place", {mark(1, 0, 0), mark(9, 100, 0), mark(3, 200, 0), mark(4, 300, 0)}, true,
         {100, 0, 110, 10}},
        {"one_moved", {mark(1, 0, 0), mark(2, 100, 50), mark(3, 200, 0), mark(4, 300, 0)}, true,
         {100, 0, 110, 60}},
        {"two_changed_apart", {mark(8, 0, 0), mark(2, 100, 0), mark(3, 200, 0), mark(9, 300, 20)}, true,
         {0, 0, 310, 30}},
        {"one_added", {mark(1, 0, 0), mark(2, 100, 0), mark(7, 150, 40), mark(3, 200, 0), mark(4, 300, 0)},
         true, {150, 40, 160, 50}},
        {"one_removed_and_one_changed", {mark(1, 0, 0), mark(5, 200, 0), mark(4, 300, 0)}, true,
         {100, 0, 210, 10}},
        {"empty_marks_left_out", {mark(1, 0, 0), FrameMark{}, mark(2, 100, 0), mark(3, 200, 0), mark(4, 300, 0)},
         false, {}},
        {"everything_gone", {}, true, {0, 0, 310, 10}},
    };
    for (const Case& c : cases) {
        int32_t area[4] = {0, 0, 0, 0};
        EXPECT_EQ(ChangedFrameArea(frame, c.after, area), c.changed) << c.name;
        if (c.changed)
            EXPECT_EQ(MarkRect(std::to_array(area)), c.area) << c.name;
    }
}

// A text signed as the one at its place in the frame before has that one's pixels and is not laid out again;
// one signed otherwise is laid out.
TEST(FrameSignatureDisplayTest, ATextSignedAsBeforeKeepsThePixelsItHadBefore) {
    RecordingDisplay target;
    FrameSignatureDisplay signer;
    const auto draw = [&](const char* text, const std::vector<FrameMark>* previous) {
        signer.Begin(&target);
        signer.SetPreviousMarks(previous);
        signer.FillRect(0, 0, 10, 10);
        signer.DrawText(text, 4, 5);
        return MarkRect(std::to_array(signer.Marks().back().bounds));
    };
    const MarkRect laidOut = draw("abc", nullptr);
    std::vector<FrameMark> previous = signer.Marks();
    previous.back().bounds[2] += 100;  // told apart from a fresh layout
    EXPECT_EQ(draw("abc", &previous), (MarkRect{laidOut[0], laidOut[1], laidOut[2] + 100, laidOut[3]}));
    EXPECT_EQ(draw("abd", &previous), laidOut);
    previous.insert(previous.begin(), FrameMark{});
    EXPECT_EQ(draw("abc", &previous), laidOut) << "not at its place";
}
