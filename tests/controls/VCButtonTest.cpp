// Buttons and bit buttons driven through the container: the down state and sounds for presses, releases,
// cancels, focus loss and detaching; face, bevel and caption drawing; the load fix-ups; pictures per state.
#include "controls/VCButton.h"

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

// A test makes its buttons with Make, sends input to the container or calls Frame, then compares
// sounds, recorder.log and the display's recorded calls. Sounds and handler entries pile up over
// the whole test, while Frame empties the drawing record first.
class VCButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentDisplay(&display);
        container = std::make_unique<VCContainer>();
        // Sound names are collected in the order they are asked for. The lambda captures the
        // fixture, which outlives the container it is stored in.
        container->soundCallback = [this](const std::string& name) { sounds.push_back(name); };
        // All controls get the same name, so log entries do not tell two buttons apart; the tests
        // that compare recorder.log make a single button.
        recorder.nameOf = [](const VisualComponent*) { return std::string("b"); };
    }
    void TearDown() override {
        // The container was handed plain pointers, so the controls go while it still exists, and
        // the display stays current until both are gone.
        controls.clear();
        container.reset();
        SetCurrentDisplay(nullptr);
    }

    // Gives the button four different sound names, so that an entry in sounds shows which event
    // asked for it. The returned pointer is for use during the test: controls owns the object
    // until TearDown.
    template <class Button = VCButton>
    Button* Make(int32_t left, int32_t top, int32_t width, int32_t height) {
        auto button = std::make_unique<Button>();
        button->left = left;
        button->top = top;
        button->width = width;
        button->height = height;
        button->soundName = "click";
        button->onSoundName = "on";
        button->downSoundName = "down";
        button->upSoundName = "up";
        recorder.Listen(*button);
        Button* raw = button.get();
        controls.push_back(std::move(button));
        container->Add(raw);
        return raw;
    }

    void Frame() {
        // Both records are emptied first, because tests index the calls from 0 and count the text
        // colours of a single frame.
        display.ClearCalls();
        display.textColors.clear();
        container->Draw();
    }

    MetricDisplay display;
    std::unique_ptr<VCContainer> container;
    std::vector<std::unique_ptr<VisualComponent>> controls;
    EventRecorder recorder;
    Log sounds;
};

// One input event for the container.
struct Step {
    enum Kind { Move, Press, Release, Cancel, Key } kind;
    int32_t button = 0;  // Press, Release; Key: the key code
    // The default point lies inside the 50 x 20 button at (100, 100) that the state test makes.
    // Handlers see it relative to the button, 110 - 100 and 105 - 100, hence the 10 5 in the
    // expected logs.
    int32_t x = 110;
    int32_t y = 105;
};

struct StateCase {
    const char* name;
    bool selectable;
    std::vector<Step> steps;
    // Holds one character for each entry in steps, so the two must have the same length.
    std::string downAfterEach;  // '1' down, '0' up
    Log sounds;
    Log handlers;
};

class ButtonStateTest : public VCButtonTest, public ::testing::WithParamInterface<StateCase> {};

// Replays the steps through the container's input methods and samples down after each one. The
// samples form one string, so a mismatch shows the whole course: a press and a release on a plain
// button read "10".
TEST_P(ButtonStateTest, DownStateSoundsAndHandlersFollowTheInput) {
    const StateCase& c = GetParam();
    VCButton* button = Make(100, 100, 50, 20);
    button->selectable = c.selectable;
    // Needed for the Key steps: nothing here calls SetFocus, so the case with keys depends on its
    // opening press and release to give the button the focus.
    button->focusable = true;
    std::string downs;
    for (const Step& step : c.steps) {
        switch (step.kind) {
        case Step::Move:
            container->OnPointerMove(step.x, step.y);
            break;
        case Step::Press:
            container->OnButtonDown(step.button, step.x, step.y);
            break;
        case Step::Release:
            container->OnButtonUp(step.button, step.x, step.y);
            break;
        case Step::Cancel:
            container->CancelPress();
            break;
        case Step::Key:
            container->OnKeyDown(step.button);
            container->OnKeyUp(step.button);
            break;
        }
        downs += button->down ? '1' : '0';
    }
    EXPECT_EQ(downs, c.downAfterEach);
    EXPECT_EQ(sounds, c.sounds);
    EXPECT_EQ(recorder.log, c.handlers);
}

// A selectable button ignores the press and flips on release. In SelectableFlipsOnEachRelease,
// down is 0 after the press, 1 after the release, stays 1 through both moves and the second press,
// and ends at 0: "011110". The on sound comes with entering, so it is heard again there after the
// pointer has left, but not for the second press in SelectableKeepsStateWhenCancelled, where the
// pointer stayed. A press without an earlier move enters the button first.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonStateTest,
    ::testing::Values(
        StateCase{"PlainPressAndRelease",
                  false,
                  {{Step::Press, 0}, {Step::Release, 0}},
                  "10",
                  {"on", "down", "up", "click"},
                  {"b enter", "b down 0 10 5", "b up 0 10 5", "b click"}},
        // The container keeps the pressed button hovered while the left button is held, so it stays down;
        // the release off the button brings it up without a click.
        StateCase{"ReleasedOffTheButton",
                  false,
                  {{Step::Press, 0}, {Step::Move, 0, 300, 300}, {Step::Release, 0, 300, 300}},
                  "110",
                  {"on", "down", "up"},
                  {"b enter", "b down 0 10 5", "b move 200 200", "b up 0 200 200"}},
        StateCase{"RightButtonPlaysButDoesNotPress",
                  false,
                  {{Step::Press, 1}, {Step::Release, 1}},
                  "00",
                  {"on", "down", "up"},
                  {"b enter", "b down 1 10 5", "b up 1 10 5"}},
        StateCase{"CancelledPressComesUpSilently",
                  false,
                  {{Step::Press, 0}, {Step::Cancel}},
                  "10",
                  {"on", "down"},
                  {"b enter", "b down 0 10 5"}},
        StateCase{"SelectableFlipsOnEachRelease",
                  true,
                  {{Step::Press, 0},
                   {Step::Release, 0},
                   {Step::Move, 0, 300, 300},
                   {Step::Move, 0, 110, 105},
                   {Step::Press, 0},
                   {Step::Release, 0}},
                  "011110",
                  {"on", "down", "up", "click", "on", "down", "up", "click"},
                  {"b enter", "b down 0 10 5", "b up 0 10 5", "b click", "b leave", "b enter", "b move 10 5",
                   "b down 0 10 5", "b up 0 10 5", "b click"}},
        StateCase{"SelectableKeepsStateWhenCancelled",
                  true,
                  {{Step::Press, 0}, {Step::Release, 0}, {Step::Press, 0}, {Step::Cancel}},
                  "0111",
                  {"on", "down", "up", "click", "down"},
                  {"b enter", "b down 0 10 5", "b up 0 10 5", "b click", "b down 0 10 5"}},
        // Keys that click the focused button leave its state alone.
        StateCase{"KeyClickDoesNotPress",
                  false,
                  {{Step::Press, 0}, {Step::Release, 0}, {Step::Key, 32}, {Step::Key, 13}},
                  "1000",
                  {"on", "down", "up", "click", "click", "click"},
                  {"b enter", "b down 0 10 5", "b up 0 10 5", "b click", "b keydown 32", "b click", "b keyup 32",
                   "b keydown 13", "b click", "b keyup 13"}}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return info.param.name; });

// Here down is written directly, with no press, so that the empty sound log at the end shows that
// neither losing the focus nor being removed plays anything.
TEST_F(VCButtonTest, LosingFocusOrTheContainerReleasesOnlyAPlainButton) {
    VCButton* plain = Make(100, 100, 50, 20);
    VCButton* toggle = Make(200, 100, 50, 20);
    VCButton* other = Make(300, 100, 50, 20);
    toggle->selectable = true;
    for (VCButton* button : {plain, toggle, other})
        button->focusable = true;

    container->SetFocus(plain);
    plain->down = true;
    container->SetFocus(other);
    EXPECT_FALSE(plain->down);

    container->SetFocus(toggle);
    toggle->down = true;
    container->SetFocus(other);
    EXPECT_TRUE(toggle->down);

    // The focus now rests on other, so this time the removal itself has to release the button.
    plain->down = true;
    // Remove detaches the control without destroying it; controls still owns both buttons, so
    // their state can be read afterwards.
    container->Remove(plain);
    container->Remove(toggle);
    EXPECT_FALSE(plain->down);
    EXPECT_TRUE(toggle->down);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(VCButtonTest, WithoutASoundCallbackNothingIsPlayed) {
    // Calling an empty std::function throws std::bad_function_call, so the container has to test
    // the callback before using it. The button still has its sound names, and press, release and
    // click must go on as usual.
    container->soundCallback = nullptr;
    VCButton* button = Make(100, 100, 50, 20);
    container->OnButtonDown(0, 110, 105);
    container->OnButtonUp(0, 110, 105);
    EXPECT_FALSE(button->down);
    EXPECT_EQ(recorder.log, (Log{"b enter", "b down 0 10 5", "b up 0 10 5", "b click"}));
}

// ---------------------------------------------------------------------------------------------------------
// Drawing

TEST_F(VCButtonTest, FaceBevelAndCentredCaption) {
    VCButton* button = Make(100, 100, 50, 20);
    button->caption = "OK";
    Frame();
    const std::vector<DisplayCall> fills = display.CallsNamed("FillRect");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].args, (std::vector<int32_t>{100, 100, 50, 20}));
    // The test sets no colour, so this is the default face: 0.75 x 255 = 191.25, packed as 191 in
    // red, green and blue.
    EXPECT_EQ(fills[0].color, PackColor(VCColor(0.75f, 0.75f, 0.75f, 1.0f)));
    EXPECT_EQ(display.CallsNamed("DrawLine").size(), 8u);  // the raised bevel's two frames
    const std::vector<DisplayCall> texts = display.CallsNamed("DrawText");
    ASSERT_EQ(texts.size(), 1u);
    // Centred on (125, 110): 16 x 16 text.
    EXPECT_EQ(texts[0].args, (std::vector<int32_t>{125 - 8, 110 - 8}));
}

// The first frame gives the resting position, and later frames are compared with it. The down
// font's size of 30 differs from the 12 expected below, which shows that its size is not used.
TEST_F(VCButtonTest, DownCaptionMovesOnePixelUnlessFlatAndUsesTheDownFont) {
    VCButton* button = Make(100, 100, 50, 20);
    button->caption = "OK";
    button->useDownFont = true;
    button->downFont.name = "Pressed";
    button->downFont.size = 30;
    Frame();
    const std::vector<int32_t> up = display.CallsNamed("DrawText")[0].args;

    button->down = true;
    Frame();
    EXPECT_EQ(display.CallsNamed("DrawText")[0].args, (std::vector<int32_t>{up[0] + 1, up[1] + 1}));
    const std::vector<DisplayCall> fonts = display.CallsNamed("SetFont");
    EXPECT_EQ(fonts.back().text, "Pressed");
    EXPECT_EQ(fonts.back().args[0], 12);  // the laid-out size, not the down font's
    EXPECT_EQ(button->font.name, "");       // restored after drawing
    // The shift must not remain in the button's own position, or the button would creep by a pixel
    // with each frame drawn while down.
    EXPECT_EQ(button->left, 100);

    // The button is still down, so the caption's return to its first position is due to flat
    // alone.
    button->flat = true;
    Frame();
    EXPECT_EQ(display.CallsNamed("DrawText")[0].args, up);
    EXPECT_TRUE(display.CallsNamed("DrawLine").empty());  // flat: no bevel
}

TEST_F(VCButtonTest, DisabledCaptionIsDrawnAtHalfOpacity) {
    VCButton* button = Make(100, 100, 50, 20);
    button->caption = "OK";
    button->SetEnabled(false);
    Frame();
    ASSERT_EQ(display.textColors.size(), 1u);
    EXPECT_EQ(display.textColors[0] >> 24, 127u);  // 0.5 x 255, truncated
    // The half opacity is for this drawing only; left in the canvas it would fade whatever is
    // drawn next.
    EXPECT_FLOAT_EQ(button->canvas.opacity, 1.0f);
}

struct BevelCase {
    const char* name;
    int32_t style;
    float alpha;
    size_t fills;
    size_t lines;
    size_t rects;
    uint32_t rectColor;
};

class ButtonBevelTest : public VCButtonTest, public ::testing::WithParamInterface<BevelCase> {};

TEST_P(ButtonBevelTest, BevelStyleAndFaceAlpha) {
    const BevelCase& c = GetParam();
    VCButton* button = Make(100, 100, 50, 20);
    button->bevelStyle = c.style;
    button->color.a = c.alpha;
    Frame();
    EXPECT_EQ(display.CallsNamed("FillRect").size(), c.fills);
    EXPECT_EQ(display.CallsNamed("DrawLine").size(), c.lines);
    const std::vector<DisplayCall> rects = display.CallsNamed("DrawRect");
    ASSERT_EQ(rects.size(), c.rects);
    if (!rects.empty()) {
        EXPECT_EQ(rects[0].args, (std::vector<int32_t>{100, 100, 50, 20}));
        EXPECT_EQ(rects[0].color, c.rectColor);
    }
}

// The outline's alpha of 114.75 is truncated to 114, or 0x72, the top byte of the packed colour;
// black leaves the other bytes 0. With a face alpha of 0 the face goes undrawn, and the flat style
// draws no outline either.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonBevelTest,
    ::testing::Values(BevelCase{"Raised", VCButton::BEVEL_RAISED, 1.0f, 1, 8, 0, 0},
                      BevelCase{"None", VCButton::BEVEL_NONE, 1.0f, 1, 0, 0, 0},
                      // Black at 0.9 of the face alpha (0.9 x 0.5 x 255 = 114.75).
                      BevelCase{"FlatOutline", VCButton::BEVEL_FLAT, 0.5f, 1, 0, 1, 0x72000000u},
                      BevelCase{"TransparentFaceDrawsNeither", VCButton::BEVEL_FLAT, 0.0f, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<BevelCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------------------
// Properties

TEST_F(VCButtonTest, LoadingCentresANegativePaddingAndMarksSoundsAsFileNames) {
    // The table is filled from this button, its sound entries are changed to what a file would
    // give, and a second button loads it. The left and right alignments and the padding of -1 are
    // there so that the centred fonts and the 0 found in loaded must come from the load.
    VCButton source;
    source.fitCaptionPadding = -1;
    source.font.horizontalAlignment = kAlignLeft;
    source.downFont.horizontalAlignment = kAlignRight;
    source.bevelStyle = VCButton::BEVEL_FLAT;
    VCPropertyTable table(nullptr, &source, kClassButton, "ok");
    // A file stores the sounds as plain text.
    for (const char* name : {"OnSoundName", "DownSoundName", "UpSoundName"}) {
        VCProperty* property = table.GetProperty(table.FindProperty(name));
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->type, kPropertyFileName);
        // The table has already marked these as file names; without this step the type check after
        // loading would pass even if loading left the type alone.
        property->type = kPropertyText;
    }
    EXPECT_EQ(table.GetProperty(table.FindProperty("BevelStyle"))->text, "BEVEL_FLAT");

    VCButton loaded;
    loaded.LoadProperties(table, "");
    EXPECT_EQ(loaded.fitCaptionPadding, 0);
    EXPECT_EQ(loaded.font.horizontalAlignment, kAlignCenter);
    EXPECT_EQ(loaded.downFont.horizontalAlignment, kAlignCenter);
    EXPECT_EQ(loaded.bevelStyle, VCButton::BEVEL_FLAT);
    for (const char* name : {"OnSoundName", "DownSoundName", "UpSoundName"})
        EXPECT_EQ(table.GetProperty(table.FindProperty(name))->type, kPropertyFileName) << name;
    EXPECT_EQ(table.GetProperty(table.FindProperty("SoundName"))->type, kPropertyText);
}

TEST_F(VCButtonTest, PropertiesFollowTheLabelsInTheirOrder) {
    VCBitButton button;
    VCPropertyTable table(nullptr, &button, kClassBitButton, "b");
    const char* const names[] = {"Color",       "Flat",          "Selectable",  "Down",
                                 "UseDownFont", "DownFont",      "SoundName",   "OnSoundName",
                                 "DownSoundName", "UpSoundName", "BevelStyle",  "Glyph",
                                 "DownGlyph",   "DisableGlyph",  "EnterGlyph"};
    // 22 properties come before the button's own, so the 15 names above occupy indexes 22 to 36
    // and the count is 37. A property added ahead of them changes this sum.
    const int32_t first = 2 + 11 + 9;
    ASSERT_EQ(table.GetPropertyCount(), first + 15);
    for (int32_t i = 0; i < 15; ++i)
        EXPECT_EQ(table.GetProperty(first + i)->name, names[i]);
    EXPECT_EQ(table.GetProperty(table.FindProperty("Font"))->fontValue.horizontalAlignment, kAlignCenter);
}

// ---------------------------------------------------------------------------------------------------------
// Bit buttons

class VCBitButtonTest : public VCButtonTest {
protected:
    // Returns an 8 x 8 RGB bitmap, 192 bytes, that the fixture keeps. The pictures share the same
    // pixels, so tests tell them apart by the address of their surface.
    VCBitmap* Picture() {
        auto bitmap = std::make_unique<VCBitmap>();
        std::vector<uint8_t> pixels(8 * 8 * 3, 0x30);
        EXPECT_TRUE(bitmap->SetPixels(pixels.data(), 8, 8, 0, false));
        bitmaps.push_back(std::move(bitmap));
        return bitmaps.back().get();
    }
    // The surface and top-left corner of each picture drawn.
    std::vector<std::pair<const ShapeSurface*, std::pair<int32_t, int32_t>>> Pictures() const {
        // The recorded values are the four of the source first and then the destination, so 4 and
        // 5 are the destination's left and top. This needs a call logged with a source; without
        // one there are just four values.
        std::vector<std::pair<const ShapeSurface*, std::pair<int32_t, int32_t>>> out;
        for (const DisplayCall& call : display.CallsNamed("DrawSurfaceRect"))
            out.push_back({call.surface, {call.args[4], call.args[5]}});
        return out;
    }

    // These belong to the derived fixture, so they are destroyed after TearDown has cleared the
    // buttons pointing to them, yet before the base class's display.
    std::vector<std::unique_ptr<VCBitmap>> bitmaps;
};

// Down, hovered and disabled have no picture of their own here, so the normal one stands in. It
// moves by (1, 1) while the button is down, to (101, 101), and flat takes the shift away.
TEST_F(VCBitButtonTest, OnlyTheNormalGlyphServesEveryStateShiftedWhileDown) {
    VCBitButton* button = Make<VCBitButton>(100, 100, 50, 20);
    VCBitmap* normal = Picture();
    button->glyph.bitmap = normal;
    const auto at = [&](int32_t x, int32_t y) {
        return std::vector<std::pair<const ShapeSurface*, std::pair<int32_t, int32_t>>>{
            {normal->PeekSurface(), {x, y}}};
    };
    Frame();
    EXPECT_EQ(Pictures(), at(100, 100));
    button->down = true;
    Frame();
    EXPECT_EQ(Pictures(), at(101, 101));
    button->flat = true;
    Frame();
    EXPECT_EQ(Pictures(), at(100, 100));
    button->down = false;
    button->entered = true;
    Frame();
    EXPECT_EQ(Pictures(), at(100, 100));
    button->SetEnabled(false);
    Frame();
    EXPECT_EQ(Pictures(), at(100, 100));
}

TEST_F(VCBitButtonTest, EachStateHasItsPicture) {
    VCBitButton* button = Make<VCBitButton>(100, 100, 50, 20);
    button->glyph.bitmap = Picture();
    button->downGlyph.bitmap = Picture();
    button->disableGlyph.bitmap = Picture();
    button->enterGlyph.bitmap = Picture();
    button->color.a = 0.0f;  // the picture alone
    container->OnPointerMove(110, 105);
    Frame();
    EXPECT_TRUE(display.CallsNamed("FillRect").empty());
    ASSERT_EQ(Pictures().size(), 1u);
    EXPECT_EQ(Pictures()[0].first, button->enterGlyph.bitmap->PeekSurface());

    container->OnButtonDown(0, 110, 105);
    Frame();
    ASSERT_EQ(Pictures().size(), 1u);
    EXPECT_EQ(Pictures()[0].first, button->downGlyph.bitmap->PeekSurface());
    // A picture made for the down state stays at the button's corner; the shift applies when the
    // normal one stands in.
    EXPECT_EQ(Pictures()[0].second, (std::pair<int32_t, int32_t>{100, 100}));

    container->OnButtonUp(0, 110, 105);
    // The pointer has not moved off the button, so the disabled picture has to take precedence
    // over the hovered one.
    button->SetEnabled(false);
    Frame();
    ASSERT_EQ(Pictures().size(), 1u);
    EXPECT_EQ(Pictures()[0].first, button->disableGlyph.bitmap->PeekSurface());
}

}  // namespace
