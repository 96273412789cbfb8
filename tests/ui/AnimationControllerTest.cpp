// Slide and fade controllers: trajectories frame by frame with explicit frame times, hiding the owner at the
// end, and the opacity the controls are left with.
#include "ui/AnimationController.h"

#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using screentest::Control;
using screentest::ScreenFixture;

// Steps slide and fade controllers by hand over one loaded screen with three controls, so the
// results follow from the frame times passed to Update and not from a clock. Each test puts its
// own controller on that screen, starts it, and reads back the screen's position and visibility or
// the controls' opacities. The first update after a start counts as no time, so the expected
// numbers build up from the second one.
class AnimationControllerTest : public testing::Test {
protected:
    void SetUp() override {
        screen = fixture.Load("mover", fixture.Layout("mover.xml", {{"a", 2, 0, 0, 100, 50},
                                                                    {"b", 2, 10, 60, 30, 30},
                                                                    {"c", 2, 50, 60, 30, 30}}));
        // A fatal failure here also skips the test body, so no test runs with null control
        // pointers.
        ASSERT_NE(screen, nullptr);
        screen->SetVisible(true);
        a = Control(screen, "a");
        b = Control(screen, "b");
        c = Control(screen, "c");
    }

    std::vector<float> Opacities() const { return {a->canvas.opacity, b->canvas.opacity, c->canvas.opacity}; }
    void Origin(int32_t& x, int32_t& y) const { screen->GetPosition(x, y); }

    ScreenFixture fixture;
    screentest::LogScreen* screen = nullptr;
    VisualComponent* a = nullptr;
    VisualComponent* b = nullptr;
    VisualComponent* c = nullptr;
};

TEST_F(AnimationControllerTest, SlideWithStartSpeedZeroNeitherMovesNorArrives) {
    UI_SlideCtrl slide(screen);
    slide.SetSpeeds(0.0f, 500.0f);
    slide.SetHideWhenDone(true);
    const int32_t from[2] = {0, 0};
    const int32_t to[2] = {300, 0};
    slide.Slide(from, to);
    for (int i = 0; i < 10; ++i)
        slide.Update(0.02f);
    // Starting at -1 shows that the zeros below really come from GetPosition.
    int32_t x = -1, y = -1;
    Origin(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(slide.IsRunning());
    EXPECT_TRUE(screen->IsVisible());  // never arrived, so never hidden
}

TEST_F(AnimationControllerTest, SlideAdvancesAtMostFiftyMillisecondsPerUpdateAndStartsWithAZeroStep) {
    UI_SlideCtrl slide(screen);
    slide.SetSpeeds(100.0f, 100.0f);
    const int32_t to[2] = {1000, 0};
    slide.SlideTo(to);
    slide.Update(1.0f);  // the first update after a start advances by nothing
    int32_t x = -1, y = -1;
    Origin(x, y);
    EXPECT_EQ(x, 0);
    slide.Update(1.0f);  // a stalled second: only 0.05 s x 100 px/s
    Origin(x, y);
    EXPECT_EQ(x, 5);
    slide.Update(0.02f);
    Origin(x, y);
    EXPECT_EQ(x, 7);
}

TEST_F(AnimationControllerTest, FastStartSlowsWithTheSquareOfProgressEndsExactlyAndHidesOneUpdateLater) {
    UI_SlideCtrl slide(screen);
    slide.SetSpeeds(400.0f, 100.0f);
    slide.SetHideWhenDone(true);
    slide.SlideX(0, 100);
    slide.Update(0.05f);  // first frame: 0
    // Step by step: 400 px/s for 0.05 s covers 20 px; the speed then is (100 - 400) x 0.2^2 + 400 = 388.
    slide.Update(0.05f);
    int32_t x = 0, y = 0;
    Origin(x, y);
    EXPECT_EQ(x, 20);
    EXPECT_FLOAT_EQ(slide.GetSpeed(), 388.0f);
    EXPECT_NEAR(slide.GetProgress(), 0.2f, 1e-6);
    slide.Update(0.05f);  // 388 x 0.05 = 19.4 more
    Origin(x, y);
    EXPECT_EQ(x, 39);
    // Progress is 39.4 / 100 although the screen stands at 39, so the fraction of a pixel is kept
    // between updates. The speed comes to about 353.4 px/s.
    EXPECT_NEAR(slide.GetSpeed(), -300.0f * 0.394f * 0.394f + 400.0f, 1e-3);

    int updates = 0;
    // The speed never falls below 100 px/s, or 5 px per update, so the remaining 60.6 px need at
    // most 13 updates. The limit of 100 turns a slide that never ends into a failure instead of a
    // hang.
    while (slide.IsRunning() && updates < 100) {
        slide.Update(0.05f);
        ++updates;
    }
    Origin(x, y);
    EXPECT_EQ(x, 100);  // exactly on the end point, not past it
    EXPECT_EQ(y, 0);
    EXPECT_FLOAT_EQ(slide.GetProgress(), 1.0f);
    EXPECT_TRUE(screen->IsVisible());  // the arriving update leaves it shown
    slide.Update(0.05f);
    EXPECT_FALSE(screen->IsVisible());
    int32_t dx = 0, dy = 0;
    slide.GetDistance(dx, dy);
    EXPECT_EQ(dx, 100);
    EXPECT_EQ(dy, 0);
}

// The target is where the screen already stands. Starting still marks the slide as running, and
// the first update ends it; progress stays 0 because there is no distance to measure it against.
TEST_F(AnimationControllerTest, ZeroLengthSlideEndsAtItsFirstUpdate) {
    UI_SlideCtrl slide(screen);
    slide.SetSpeeds(100.0f, 100.0f);
    slide.SlideToY(0);
    EXPECT_TRUE(slide.IsRunning());
    slide.Update(0.016f);
    EXPECT_FALSE(slide.IsRunning());
    EXPECT_EQ(slide.GetProgress(), 0.0f);
}

// At speed 1 the current value goes -1, -0.5, 0, 0.25, 0.75 and then 1.25, which is cut to 1.
// Values below 0 show as opacity 0, which makes the delay. Unlike a slide, a fade counts the whole
// 0.5 s step.
TEST_F(AnimationControllerTest, FadeFromMinusOneKeepsControlsTransparentForASecondThenFadesIn) {
    UI_FadeCtrl fade(screen);
    fade.SetSpeed(1.0f);
    fade.Start(-1.0f, 1.0f);
    fade.Update(0.5f);  // first frame
    EXPECT_EQ(Opacities(), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    fade.Update(0.5f);
    EXPECT_EQ(Opacities(), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    fade.Update(0.5f);  // current 0
    EXPECT_EQ(a->canvas.opacity, 0.0f);
    fade.Update(0.25f);
    EXPECT_FLOAT_EQ(a->canvas.opacity, 0.25f);
    fade.Update(0.5f);
    EXPECT_FLOAT_EQ(c->canvas.opacity, 0.75f);
    EXPECT_TRUE(fade.IsRunning());
    fade.Update(0.5f);  // past the end: finished at exactly 1
    EXPECT_EQ(Opacities(), (std::vector<float>{1.0f, 1.0f, 1.0f}));
    EXPECT_FALSE(fade.IsRunning());
    EXPECT_TRUE(screen->IsVisible());
}

TEST_F(AnimationControllerTest, FadeOutWithHideWhenDoneLeavesTheHiddenOwnersControlsOpaque) {
    UI_FadeCtrl fade(screen);
    fade.SetSpeed(2.0f);
    fade.SetHideWhenDone(true);
    fade.FadeOut();
    fade.Update(0.0f);
    fade.Update(0.25f);
    EXPECT_FLOAT_EQ(b->canvas.opacity, 0.5f);
    EXPECT_TRUE(screen->IsVisible());
    // 0.5 - 2 x 0.3 would be -0.1, so the fade ends at 0 and hides the owner in this same update.
    // The controls return to 1 so they are not left transparent when the screen is shown again,
    // while GetCurrent still reports the 0 reached.
    fade.Update(0.3f);
    EXPECT_FALSE(screen->IsVisible());
    EXPECT_EQ(Opacities(), (std::vector<float>{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(fade.GetCurrent(), 0.0f);
}

TEST_F(AnimationControllerTest, FadesThatEndAtOnce) {
    // Equal values without hide when done change nothing; with it the owner hides and its controls are opaque.
    b->canvas.opacity = 0.3f;
    // The 0.3 set on b is a marker: had the fade written its own 0.6 to the controls, it would be
    // lost.
    UI_FadeCtrl fade(screen);
    fade.SetSpeed(2.0f);
    fade.Start(0.6f, 0.6f);
    fade.Update(0.1f);
    fade.Update(0.1f);
    EXPECT_FLOAT_EQ(b->canvas.opacity, 0.3f);
    EXPECT_TRUE(screen->IsVisible());

    UI_FadeCtrl still(screen);  // speed 0 by construction
    still.SetHideWhenDone(true);
    // No Update follows: with speed 0 the fade finishes inside the start call, and the hide
    // applies even though this is a fade in.
    still.FadeIn();
    EXPECT_FALSE(still.IsRunning());
    EXPECT_FALSE(screen->IsVisible());
    EXPECT_EQ(Opacities(), (std::vector<float>{1.0f, 1.0f, 1.0f}));
}

TEST_F(AnimationControllerTest, ExcludedControlsKeepTheirOpacity) {
    UI_FadeCtrl fade(screen);
    fade.SetSpeed(4.0f);
    fade.Exclude(b);
    // Differs from each value the fade passes through here, so a write to b would show.
    b->canvas.opacity = 0.9f;
    fade.FadeIn();
    fade.Update(0.0f);
    fade.Update(0.125f);
    EXPECT_FLOAT_EQ(a->canvas.opacity, 0.5f);
    EXPECT_FLOAT_EQ(b->canvas.opacity, 0.9f);
    EXPECT_FLOAT_EQ(c->canvas.opacity, 0.5f);
    fade.ClearExcluded();
    // 0.5 + 4 x 0.0625 = 0.75. Once no longer excluded, b drops from 0.9 straight to the fade's
    // current value; it does not fade from its own.
    fade.Update(0.0625f);
    EXPECT_FLOAT_EQ(b->canvas.opacity, 0.75f);
}

}  // namespace
