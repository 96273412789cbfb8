// Check boxes and bit check boxes through the container: the hit area over box and caption, toggling with
// sounds, the measured caption, mark and caption drawing with the widened clip, pictures and properties.
#include "controls/VCCheckBox.h"

#include "controls/MetricDisplay.h"
#include "controls/VCContainer.h"
#include "controls/VCPropertyTable.h"
#include "graphics/VCBitmap.h"
#include "support/EventRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using controltest::EventRecorder;
using controltest::MetricDisplay;
using testsupport::DisplayCall;
using Log = std::vector<std::string>;
using Ints = std::vector<int32_t>;

// Base of the plain and the bit check box tests; the derived fixture reuses Make with another Box
// type. A test here makes at most one box.
class VCCheckBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the container exists, so that the frame in Make measures and draws on this
        // display.
        SetCurrentDisplay(&display);
        container = std::make_unique<VCContainer>();
        // Sounds are recorded by name in the order played, apart from the event log, so a test can
        // check both.
        container->soundCallback = [this](const std::string& name) { sounds.push_back(name); };
        // One fixed name is enough because no test listens to more than one box.
        recorder.nameOf = [](const VisualComponent*) { return std::string("c"); };
    }
    void TearDown() override {
        // The boxes go while their container still exists, and the display pointer is cleared last
        // because it points into this fixture.
        boxes.clear();
        container.reset();
        SetCurrentDisplay(nullptr);
    }

    // A 10 x 8 box at (100, 100) with padding 4 and a caption of 40 x 16, measured by one frame.
    template <class Box = VCCheckBox>
    Box* Make(const std::string& caption = "ABCDE") {
        // Width and height are left at the class defaults, 10 x 8, which the first test pins down.
        auto box = std::make_unique<Box>();
        box->left = 100;
        box->top = 100;
        box->caption = caption;
        box->captionPadding = 4;
        box->onCheckedSound = "checked";
        box->onUncheckedSound = "unchecked";
        recorder.Listen(*box);
        Box* raw = box.get();
        boxes.push_back(std::move(box));
        // The container gets a plain pointer; ownership stays with boxes.
        container->Add(raw);
        // The caption size is known after a frame, so one runs before the test looks at the box.
        // The events that frame logs are then dropped, leaving the test an empty log.
        Frame();
        recorder.log.clear();
        return raw;
    }

    void Frame() {
        // Cleared first, so later queries see the calls of one frame and not those of earlier
        // ones.
        display.ClearCalls();
        container->Draw();
    }

    void Click(int32_t x, int32_t y) {
        // Button 0 is the left one; press and release share a point, so the release lands on the
        // pressed control and clicks.
        container->OnButtonDown(0, x, y);
        container->OnButtonUp(0, x, y);
    }

    MetricDisplay display;
    std::unique_ptr<VCContainer> container;
    std::vector<std::unique_ptr<VisualComponent>> boxes;
    EventRecorder recorder;
    Log sounds;
};

TEST_F(VCCheckBoxTest, MeasuresItsCaptionForTheTotalSize) {
    VCCheckBox* box = Make();
    EXPECT_EQ(box->width, 10);
    EXPECT_EQ(box->height, 8);
    EXPECT_EQ(box->captionWidth, 40);
    EXPECT_EQ(box->captionHeight, 16);
    // 10 for the box + 4 padding + 40 caption = 54. The height is the larger of box and caption,
    // max(8, 16) = 16.
    EXPECT_EQ(box->GetTotalWidth(), 54);
    EXPECT_EQ(box->GetTotalHeight(), 16);
}

struct CheckBoxHitCase {
    const char* name;
    int32_t x;
    int32_t y;
    bool hit;
};

class CheckBoxHitTest : public VCCheckBoxTest, public ::testing::WithParamInterface<CheckBoxHitCase> {};

// Box (100, 100) to (110, 108); caption band x 100 .. 154, y 96 .. 112 (both right and bottom exclusive).
TEST_P(CheckBoxHitTest, BoxAndCaptionAreaAreHit) {
    // The caption is centred on the box's height: its top is 100 + (8 - 16) / 2 = 96 and its
    // bottom 96 + 16 = 112. The right edge is 100 + 54 = 154.
    const CheckBoxHitCase& c = GetParam();
    VCCheckBox* box = Make();
    // Asked of the box and then through the container, which has to use the control's own test:
    // (130, 98) lies outside the 10 x 8 rectangle and must still be found.
    EXPECT_EQ(box->HitTest(c.x, c.y) == box, c.hit);
    EXPECT_EQ(container->HitTest(c.x, c.y) == box, c.hit);
}

// Edges are tested from both sides where it matters: 153 is the last column inside and 154 the
// first outside, row 96 is inside and row 95 is not.
INSTANTIATE_TEST_SUITE_P(Cases, CheckBoxHitTest,
                         ::testing::Values(CheckBoxHitCase{"BoxCorner", 100, 100, true},
                                           CheckBoxHitCase{"AboveTheBoxOverTheCaption", 130, 98, true},
                                           CheckBoxHitCase{"TopOfCaptionBand", 120, 96, true},
                                           CheckBoxHitCase{"AboveCaptionBand", 120, 95, false},
                                           CheckBoxHitCase{"BottomEdgeExclusive", 120, 112, false},
                                           CheckBoxHitCase{"RightEdgeExclusive", 154, 104, false},
                                           CheckBoxHitCase{"LastColumn", 153, 104, true},
                                           CheckBoxHitCase{"LeftOfBox", 99, 104, false}),
                         [](const ::testing::TestParamInfo<CheckBoxHitCase>& info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // hold no spaces or punctuation.
                             return info.param.name;
                         });

TEST_F(VCCheckBoxTest, ClickingBoxOrCaptionTogglesWithTheSoundOfTheNewState) {
    VCCheckBox* box = Make();
    // The first click lands inside the box itself, at (4, 4) from its corner.
    Click(104, 104);
    EXPECT_TRUE(box->checked);
    Click(140, 98);  // on the caption, above the box
    EXPECT_FALSE(box->checked);
    // The sound is chosen after the toggle: the first click leaves the box checked and plays the
    // checked sound.
    EXPECT_EQ(sounds, (Log{"checked", "unchecked"}));
    // Positions are relative to the box's corner, not the caption's, so a click above the box has
    // a negative y: 98 - 100 = -2. There is one enter because the pointer stays on the same
    // control between the clicks.
    EXPECT_EQ(recorder.log, (Log{"c enter", "c down 0 4 4", "c up 0 4 4", "c click", "c down 0 40 -2", "c up 0 40 -2", "c click"}));
}

TEST_F(VCCheckBoxTest, CheckedBoxDrawsTheMarkAndTheCaptionInItsOwnClip) {
    VCCheckBox* box = Make();
    // Set directly rather than by a click, so the frame is tested without events or sounds.
    box->checked = true;
    Frame();
    const std::vector<DisplayCall> marks = display.CallsNamed("FillPolygon");
    ASSERT_EQ(marks.size(), 2u);
    // (fx x 10, fy x 8) truncated, offset by (100, 100).
    EXPECT_EQ(marks[0].args, (Ints{100, 104, 100, 104, 103, 108, 103, 105}));
    // Each half of the mark repeats its first point, so the four points form a triangle. The
    // halves meet along x = 103, from y 105 to 108.
    EXPECT_EQ(marks[1].args, (Ints{110, 100, 110, 100, 103, 105, 103, 108}));
    // No test line sets markColor here, so red is the default.
    EXPECT_EQ(marks[0].color, PackColor(VCColor(1.0f, 0.0f, 0.0f, 1.0f)));

    const std::vector<DisplayCall> texts = display.CallsNamed("DrawText");
    ASSERT_EQ(texts.size(), 1u);
    // In display coordinates that is 100 + 14 = 114 and 100 - 4 = 96.
    EXPECT_EQ(texts[0].args, (Ints{114, 96}));  // (10 + 4, (8 - 16) / 2) relative
    const std::vector<DisplayCall> clips = display.CallsNamed("SetClipRect");
    // The container's clip for the box, the caption's own, then the box's again.
    ASSERT_GE(clips.size(), 3u);
    // The box's rectangle plus one pixel: 100 + 10 + 1 = 111 and 100 + 8 + 1 = 109. The text
    // starts at x = 114, so under this clip none of it would show.
    EXPECT_EQ(clips[0].args, (Ints{100, 100, 111, 109}));
    // The caption's clip starts at the box's right edge, 110, and ends where the total width does,
    // 100 + 54 = 154.
    EXPECT_EQ(clips[1].args, (Ints{110, 96, 154, 116}));
    // The box's clip must come back after the caption, or later drawing would run under the
    // caption's.
    EXPECT_EQ(clips[2].args, (Ints{100, 100, 111, 109}));
}

TEST_F(VCCheckBoxTest, CaptionIsAlwaysDrawnFromItsTopLeftCorner) {
    VCCheckBox* box = Make();
    // Centre and middle would move the text if drawing honoured them.
    box->font.horizontalAlignment = kAlignCenter;
    box->font.verticalAlignment = kAlignMiddle;
    Frame();
    EXPECT_EQ(display.CallsNamed("DrawText")[0].args, (Ints{114, 96}));
    // Drawing writes the alignment back into the box's own font, so a value set by a caller does
    // not survive a frame.
    EXPECT_EQ(box->font.horizontalAlignment, kAlignLeft);
    EXPECT_EQ(box->font.verticalAlignment, kAlignAuto);
}

TEST_F(VCCheckBoxTest, CheckedFontDrawsButTheFontMeasures) {
    VCCheckBox* box = Make();
    // The two fonts get different names so that the recorded SetFont calls tell measuring from
    // drawing.
    box->font.name = "Measure";
    box->checkedFont.name = "Checked";
    box->useCheckedFont = true;
    box->checked = true;
    Frame();
    const std::vector<DisplayCall> fonts = display.CallsNamed("SetFont");
    ASSERT_GE(fonts.size(), 2u);
    // The first font set in the frame measures and the last one draws; other calls in between are
    // allowed.
    EXPECT_EQ(fonts.front().text, "Measure");
    EXPECT_EQ(fonts.back().text, "Checked");
}

TEST_F(VCCheckBoxTest, WithoutCaptionOnlyBoxAndMarkAreDrawn) {
    VCCheckBox* box = Make("");
    box->checked = true;
    Frame();
    EXPECT_EQ(box->captionWidth, 0);
    EXPECT_EQ(box->captionHeight, 0);
    EXPECT_EQ(display.CallsNamed("FillRect").size(), 1u);  // the panel background
    EXPECT_EQ(display.CallsNamed("FillPolygon").size(), 2u);
    EXPECT_TRUE(display.CallsNamed("DrawText").empty());
    // The padding counts even without a caption: 10 + 4 + 0 = 14.
    EXPECT_EQ(box->GetTotalWidth(), 14);
}

TEST_F(VCCheckBoxTest, PropertiesFollowThePanelsAndMarkSoundsAsFileNames) {
    VCCheckBox source;
    source.caption = "Show";
    source.checked = true;
    source.captionPadding = 3;
    source.markColor = VCColor(0.0f, 1.0f, 0.0f, 1.0f);
    source.onCheckedSound = "on.wav";
    // The table is filled from source here, so every value the test compares must be set before
    // this line.
    VCPropertyTable table(nullptr, &source, kClassCheckBox, "show");
    const char* const names[] = {"Caption",        "Font",           "MarkColor",        "Checked",
                                 "UseCheckedFont", "CheckedFont",    "CaptionPadding",   "OnUncheckedSound",
                                 "OnCheckedSound"};
    // 15 properties come before the check box's own 9, 24 together. A property added to a base
    // class shifts this sum and every index below.
    const int32_t first = 2 + 11 + 2;
    ASSERT_EQ(table.GetPropertyCount(), first + 9);
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_EQ(table.GetProperty(first + i)->name, names[i]);
    // The type is spoilt on purpose, so that the check after loading can show that LoadProperties
    // puts the file name type back.
    table.GetProperty(table.FindProperty("OnCheckedSound"))->type = kPropertyText;

    VCCheckBox loaded;
    loaded.LoadProperties(table, "");
    EXPECT_EQ(loaded.caption, "Show");
    EXPECT_TRUE(loaded.checked);
    EXPECT_EQ(loaded.captionPadding, 3);
    EXPECT_EQ(loaded.markColor, source.markColor);
    EXPECT_EQ(loaded.onCheckedSound, "on.wav");
    EXPECT_EQ(table.GetProperty(table.FindProperty("OnCheckedSound"))->type, kPropertyFileName);
    // No line here sets a bevel style; lowered is what a check box has without one.
    EXPECT_EQ(loaded.bevelStyle, BEVEL_LOWERED);
}

// ---------------------------------------------------------------------------------------------------------
// Bit check boxes

class VCBitCheckBoxTest : public VCCheckBoxTest {
protected:
    VCBitmap* Picture() {
        // 10 x 8 pixels of 3 bytes, the size of the default box.
        std::vector<uint8_t> pixels(10 * 8 * 3, 0x30);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and would not compile
        // in a function that returns a pointer.
        EXPECT_TRUE(picture.SetPixels(pixels.data(), 10, 8, 0, false));
        return &picture;
    }
    // Boxes point to this member; the base TearDown destroys them before the fixture's members go.
    VCBitmap picture;
};

TEST_F(VCBitCheckBoxTest, BoxPictureWithTheVectorMarkWhenThereIsNoMarkPicture) {
    VCBitCheckBox* box = Make<VCBitCheckBox>();
    // Only the box has a picture here; the mark has none and falls back to the polygons.
    box->box.bitmap = Picture();
    box->checked = true;
    box->applyColor = true;
    box->color = VCColor(0.5f, 0.5f, 0.5f, 1.0f);
    Frame();
    EXPECT_TRUE(display.CallsNamed("FillRect").empty());  // no panel background under the picture
    EXPECT_TRUE(display.CallsNamed("DrawLine").empty());  // nor its bevel
    const std::vector<DisplayCall> pictures = display.CallsNamed("DrawSurfaceRect");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].color, PackColor(VCColor(0.5f, 0.5f, 0.5f, 1.0f)));  // tinted with the panel colour
    const std::vector<DisplayCall> marks = display.CallsNamed("FillPolygon");
    ASSERT_EQ(marks.size(), 2u);
    // The mark keeps its own colour; the tint applies to the box picture alone.
    EXPECT_EQ(marks[0].color, PackColor(box->markColor));
    EXPECT_EQ(display.DrawnTexts(), Log{"ABCDE"});
}

TEST_F(VCBitCheckBoxTest, WithoutPicturesItIsAPlainCheckBox) {
    VCBitCheckBox* box = Make<VCBitCheckBox>();
    box->checked = true;
    Frame();
    // Same counts as the plain check box: one background and two mark polygons.
    EXPECT_EQ(display.CallsNamed("FillRect").size(), 1u);
    EXPECT_EQ(display.CallsNamed("DrawLine").size(), 8u);  // the lowered bevel
    EXPECT_EQ(display.CallsNamed("FillPolygon").size(), 2u);
    EXPECT_TRUE(display.CallsNamed("DrawSurfaceRect").empty());
}

TEST_F(VCBitCheckBoxTest, MarkPictureReplacesTheVectorMark) {
    VCBitCheckBox* box = Make<VCBitCheckBox>();
    // The reverse case: a picture for the mark and none for the box.
    box->mark.bitmap = Picture();
    box->checked = true;
    Frame();
    EXPECT_TRUE(display.CallsNamed("FillPolygon").empty());
    ASSERT_EQ(display.CallsNamed("DrawSurfaceRect").size(), 1u);
    EXPECT_EQ(display.CallsNamed("DrawSurfaceRect")[0].color, 0xffffffffu);  // untinted
    // Unchecking removes the one picture, which shows that it was the mark and not the box.
    box->checked = false;
    Frame();
    EXPECT_TRUE(display.CallsNamed("DrawSurfaceRect").empty());
}

}  // namespace
