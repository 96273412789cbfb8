// Scroll controllers: the rubber band past the ends, spring-back, momentum, animation, locking and wrapping of
// the scroll bar controller; the direction lock, free axes and settling of the scroll view controller.
#include "ui/ScrollController.h"
#include "ui/ScrollRange.h"

#include "controls/VCScrollBar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A vertical bar over 0..100; the controllers never touch their owner.
class ScrollCtrlTest : public testing::Test {
protected:
    void SetUp() override {
        bar.orientation = VCScrollBar::VERTICAL;
        bar.min = 0;
        bar.max = 100;
        bar.position = 0;
        scroll.SetTarget(&bar, false);
    }

    // Drags the pointer vertically from y0 in steps of `step` pixels.
    void Drag(int32_t y0, int32_t step, int count) {
        scroll.TouchDown(0, y0);
        for (int i = 1; i <= count; ++i)
            scroll.TouchMove(0, y0 + i * step);
    }

    VCScrollBar bar;
    UI_ScrollCtrl scroll{nullptr};
};

TEST_F(ScrollCtrlTest, DragMovesTheValueAgainstThePointerAndCountsTheTravel) {
    scroll.TouchDown(5, 300);
    EXPECT_TRUE(scroll.IsTracking());
    scroll.TouchMove(5, 270);  // content pulled up 30 px: the value grows by 30
    scroll.TouchMove(40, 250);  // x does not count on a vertical bar
    EXPECT_EQ(bar.position, 50);
    EXPECT_EQ(scroll.GetTravelled(), 50);
    scroll.TouchMove(5, 260);
    EXPECT_EQ(bar.position, 40);
    EXPECT_EQ(scroll.GetTravelled(), 60);

    VCScrollBar horizontal;
    horizontal.orientation = VCScrollBar::HORIZONTAL;
    horizontal.max = 100;
    scroll.SetTarget(&horizontal, false);
    scroll.TouchDown(100, 0);
    scroll.TouchMove(80, 500);
    EXPECT_EQ(horizontal.position, 20);
}

TEST_F(ScrollCtrlTest, DragPastTheEndMeetsGrowingResistanceAndNeverPassesTheOverscroll) {
    scroll.SetOverscroll(50);
    bar.position = 100;
    scroll.SetTarget(&bar, false);  // same bar, not tracking: re-read
    Drag(500, -10, 1);
    // 10 units past the limit: resistance 1 - 10/50 = 0.8 lets 8 of them through.
    EXPECT_FLOAT_EQ(scroll.GetPosition(), 108.0f);
    EXPECT_EQ(bar.max, 108);  // widened to the value
    EXPECT_TRUE(scroll.IsWidened());
    EXPECT_FALSE(scroll.IsEdgeReached());
    float last = scroll.GetPosition();
    bool edge = false;
    for (int i = 2; i < 200; ++i) {
        scroll.TouchMove(0, 500 - i * 10);
        EXPECT_GE(scroll.GetPosition(), last);
        EXPECT_LE(scroll.GetPosition(), 150.0f);
        last = scroll.GetPosition();
        edge = edge || scroll.IsEdgeReached();
    }
    EXPECT_TRUE(edge);
    // A whole overscroll's pull from here moves it no further.
    const float before = scroll.GetPosition();
    scroll.TouchMove(0, 500 - 199 * 10 - 50);
    EXPECT_FLOAT_EQ(scroll.GetPosition(), before);
    EXPECT_EQ(bar.position, static_cast<int32_t>(before));
}

TEST_F(ScrollCtrlTest, ReleasedPastTheEndSpringsBackAtTheSpringSpeedAndStopsOnTheLimit) {
    scroll.SetOverscroll(50);
    bar.position = 100;
    scroll.SetTarget(&bar, false);
    Drag(500, -10, 3);  // 108, then 114.4, then 119.52 (the resistance shrinks with the distance)
    ASSERT_NEAR(scroll.GetPosition(), 119.52f, 1e-3);
    scroll.Update(0.1f);  // while tracking only the velocity changes
    scroll.TouchUp(0, 470);
    EXPECT_FALSE(scroll.IsTracking());
    EXPECT_EQ(bar.max, 100);  // the bar's own limit is back
    // k = 19.52 / 50; speed = 50 x (4k^2 + 1) units per second.
    const double k = 19.52 / 50.0;
    const double expected = 119.52 - (4.0 * 50.0 * k * k + 50.0) * 0.05;
    scroll.Update(0.05f);
    EXPECT_NEAR(scroll.GetPosition(), expected, 1e-3);
    EXPECT_EQ(bar.position, static_cast<int32_t>(expected));
    for (int i = 0; i < 100 && scroll.GetPosition() > 100.0f; ++i)
        scroll.Update(0.05f);
    EXPECT_EQ(scroll.GetPosition(), 100.0f);
    EXPECT_EQ(bar.position, 100);
    EXPECT_EQ(bar.max, 100);
    scroll.Update(0.05f);  // at rest inside the range
    EXPECT_EQ(scroll.GetPosition(), 100.0f);
}

TEST_F(ScrollCtrlTest, FlickMomentumDecaysByTheDecelerationShareAndStopsBelowOne) {
    bar.max = 1000;  // room for the whole flick
    scroll.SetTarget(&bar, true);  // show the bar while scrolling
    bar.Hide();
    scroll.TouchDown(0, 100);
    EXPECT_TRUE(bar.visible);
    scroll.TouchMove(0, 80);
    scroll.Update(0.1f);  // the pointer moved -20 in 0.1 s: velocity (-200 + 0) / 2
    EXPECT_FLOAT_EQ(scroll.GetVelocity(), -100.0f);
    scroll.TouchUp(0, 80);
    EXPECT_EQ(bar.position, 20);
    // Deceleration 1: each frame of 0.1 s keeps 90% of the velocity, and the value keeps moving forward.
    scroll.Update(0.1f);
    EXPECT_FLOAT_EQ(scroll.GetVelocity(), -90.0f);
    EXPECT_FLOAT_EQ(scroll.GetPosition(), 29.0f);
    scroll.Update(0.1f);
    EXPECT_FLOAT_EQ(scroll.GetVelocity(), -81.0f);
    EXPECT_NEAR(scroll.GetPosition(), 37.1f, 1e-4);
    int frames = 0;
    while (scroll.GetVelocity() != 0.0f && frames < 1000) {
        const float v = scroll.GetVelocity();
        scroll.Update(0.1f);
        ++frames;
        if (scroll.GetVelocity() == 0.0f)
            EXPECT_LE(v * (v * 0.9f), 1.0001f);  // stopped once velocity x next velocity was 1 or less
    }
    EXPECT_EQ(scroll.GetVelocity(), 0.0f);
    EXPECT_FALSE(bar.visible);  // hidden again at rest
    EXPECT_NEAR(scroll.GetPosition(), 110.0f, 1.0f);  // 20 dragged + 90 of momentum (a geometric series)
}

TEST_F(ScrollCtrlTest, MomentumStopsAtTheLimitWithoutOverscroll) {
    scroll.TouchDown(0, 100);
    scroll.TouchMove(0, 0);
    scroll.Update(0.01f);
    scroll.TouchUp(0, 0);
    for (int i = 0; i < 50; ++i) {
        scroll.Update(0.05f);
        EXPECT_LE(bar.position, 100);
        EXPECT_EQ(bar.max, 100);
    }
    EXPECT_EQ(scroll.GetPosition(), 100.0f);
    EXPECT_EQ(scroll.GetVelocity(), 0.0f);
}

TEST_F(ScrollCtrlTest, WithoutOverscrollADragNeverLeavesTheBarsRange) {
    Drag(0, 30, 10);  // pulled far below the minimum
    EXPECT_EQ(bar.position, 0);
    EXPECT_EQ(bar.min, 0);
    Drag(0, -40, 10);
    EXPECT_EQ(bar.position, 100);
    EXPECT_EQ(bar.max, 100);
}

TEST_F(ScrollCtrlTest, ALockedControllerIgnoresTouchesAndUpdates) {
    scroll.SetLocked(true);
    scroll.TouchDown(0, 100);
    EXPECT_FALSE(scroll.IsTracking());
    scroll.TouchMove(0, 50);
    scroll.Update(0.1f);
    scroll.TouchUp(0, 50);
    scroll.AnimateTo(80, 100.0f);
    scroll.Update(0.5f);
    EXPECT_EQ(bar.position, 0);
    EXPECT_FALSE(scroll.IsAnimating());

    scroll.SetLocked(false);
    scroll.TouchDown(0, 100);
    scroll.SetLocked(true);  // locked mid-drag: moves are ignored too
    scroll.TouchMove(0, 50);
    EXPECT_EQ(bar.position, 0);
}

TEST_F(ScrollCtrlTest, AnimationRunsAtConstantSpeedToTheClampedTarget) {
    scroll.AnimateTo(500, 200.0f);  // beyond the maximum: goes to 100
    scroll.Update(0.25f);
    EXPECT_EQ(bar.position, 50);
    scroll.Update(0.3f);
    EXPECT_EQ(bar.position, 100);
    EXPECT_FALSE(scroll.IsAnimating());
    scroll.AnimateTo(-40, 100.0f);
    scroll.Update(0.5f);
    EXPECT_EQ(bar.position, 50);
    scroll.Update(0.5f);
    EXPECT_EQ(bar.position, 0);
    EXPECT_EQ(scroll.GetPosition(), 0.0f);
}

TEST_F(ScrollCtrlTest, WrapContinuesFromTheOtherLimit) {
    scroll.SetWrap(true);
    bar.position = 90;
    scroll.SetTarget(&bar, false);
    scroll.ScrollBy(25.0f);
    EXPECT_EQ(bar.position, 15);
    scroll.ScrollBy(-30.0f);
    EXPECT_EQ(bar.position, 85);
    EXPECT_EQ(bar.max, 100);
    EXPECT_EQ(bar.min, 0);
}

TEST_F(ScrollCtrlTest, ANewTargetGivesTheOldBarItsOwnLimitsBack) {
    scroll.SetOverscroll(50);
    bar.position = 100;
    scroll.SetTarget(&bar, false);
    Drag(500, -10, 2);
    ASSERT_GT(bar.max, 100);
    VCScrollBar other;
    other.max = 30;
    other.position = 12;
    scroll.SetTarget(&other, false);
    EXPECT_EQ(bar.max, 100);
    EXPECT_FALSE(scroll.IsTracking());
    EXPECT_EQ(scroll.GetPosition(), 12.0f);
    scroll.SetTarget(nullptr, false);
    scroll.TouchDown(0, 0);
    scroll.TouchMove(0, 50);
    scroll.Update(0.1f);  // detached: nothing to move, nothing breaks
    EXPECT_EQ(other.position, 12);
}

// ---------------------------------------------------------------------------------------------------------

class ScrollViewCtrlTest : public testing::Test {
protected:
    void SetUp() override {
        const int32_t content[4] = {0, 0, 1000, 800};
        const int32_t view[4] = {0, 0, 500, 400};
        view_.SetContentRect(content);
        view_.SetViewRect(view);
    }

    std::vector<int32_t> View() const {
        int32_t rect[4];
        view_.GetViewRect(rect);
        return {rect[0], rect[1], rect[2], rect[3]};
    }

    UI_ScrollViewCtrl view_{nullptr};
};

TEST_F(ScrollViewCtrlTest, LimitsComeFromContentAndViewAndContentFitsComparesBothAxes) {
    EXPECT_EQ(view_.GetAxisX().maximum, 500);
    EXPECT_EQ(view_.GetAxisY().maximum, 400);
    EXPECT_FALSE(view_.ContentFits());
    const int32_t small[4] = {0, 0, 500, 300};
    view_.SetContentRect(small);
    EXPECT_TRUE(view_.ContentFits());
    EXPECT_EQ(view_.GetAxisY().maximum, 0);  // never below the minimum
    const int32_t tall[4] = {0, 0, 400, 401};
    view_.SetContentRect(tall);
    EXPECT_FALSE(view_.ContentFits());
}

TEST_F(ScrollViewCtrlTest, TheFirstMoveLocksTheDragToItsLargerComponent) {
    view_.TouchDown(300, 300);
    view_.TouchMove(290, 295);  // diagonal, mostly horizontal
    EXPECT_EQ(View(), (std::vector<int32_t>{10, 0, 510, 400}));
    view_.TouchMove(280, 270);  // now mostly vertical, but the drag stays horizontal
    EXPECT_EQ(View(), (std::vector<int32_t>{20, 0, 520, 400}));
    EXPECT_EQ(view_.GetTravelledX(), -20.0f);
    EXPECT_EQ(view_.GetTravelledY(), 0.0f);

    view_.TouchUp(280, 270);
    view_.TouchDown(100, 100);
    view_.TouchMove(95, 95);  // equal components: the vertical one wins
    EXPECT_EQ(View(), (std::vector<int32_t>{20, 5, 520, 405}));
}

TEST_F(ScrollViewCtrlTest, AFreeAxisFollowsPastItsLimitAndReportsPassingTheMargin) {
    view_.SetAxes(false, true);  // x free
    view_.SetMargins(100, 100);
    view_.TouchDown(1000, 0);
    view_.TouchMove(450, 0);  // x 550: 50 past the maximum, within the margin
    EXPECT_EQ(view_.GetAxisX().position, 550.0f);
    EXPECT_TRUE(view_.GetAxisX().widened);
    EXPECT_FALSE(view_.GetAxisX().edgePassed);
    view_.TouchMove(390, 0);  // 110 past: more than the margin
    EXPECT_EQ(view_.GetAxisX().position, 610.0f);
    EXPECT_TRUE(view_.GetAxisX().edgePassed);
}

TEST_F(ScrollViewCtrlTest, AnElasticAxisResistsIsClampedToItsMarginAndSpringsBackDividedByTheDeceleration) {
    view_.SetMargins(100, 100);
    view_.SetDeceleration(2.0f);
    view_.TouchDown(0, 1000);
    view_.TouchMove(0, 550);  // 450 up: y 450, 50 past; resistance 0.5 lets half of the 450 through
    EXPECT_FLOAT_EQ(view_.GetAxisY().position, 225.0f);
    view_.TouchMove(0, 0);  // far past: factor below 0, no further, edge passed
    EXPECT_FLOAT_EQ(view_.GetAxisY().position, 225.0f);
    EXPECT_TRUE(view_.GetAxisY().edgePassed);
    view_.TouchMove(0, -60);  // from 225: +60 gives 285, inside
    EXPECT_FLOAT_EQ(view_.GetAxisY().position, 285.0f);
    view_.TouchMove(0, -200);  // to 425: 25 past, f 0.75: 285 + 140 x 0.75 = 390
    EXPECT_FLOAT_EQ(view_.GetAxisY().position, 390.0f);
    view_.TouchMove(0, -300);  // 490 unresisted: f 0.1, 390 + 10
    EXPECT_FLOAT_EQ(view_.GetAxisY().position, 400.0f);
    view_.TouchMove(0, -400);  // 500: f 0, stays
    view_.TouchMove(0, -440);  // from 400: 440 unresisted, f 0.6 -> 424
    ASSERT_FLOAT_EQ(view_.GetAxisY().position, 424.0f);
    view_.TouchUp(0, -440);
    view_.Update(0.1f);
    // k = 24 / 100; back by (4 x 100 x k^2 / 2 + 100) x 0.1 = 11.152.
    EXPECT_NEAR(view_.GetAxisY().position, 424.0f - 11.152f, 1e-3);
    for (int i = 0; i < 20; ++i)
        view_.Update(0.1f);
    EXPECT_EQ(view_.GetAxisY().position, 400.0f);
    EXPECT_EQ(View(), (std::vector<int32_t>{0, 400, 500, 800}));
}

TEST_F(ScrollViewCtrlTest, AFreeAxisWithoutMarginLeftBeyondALimitStaysThere) {
    view_.SetAxes(false, true);
    view_.TouchDown(1000, 0);
    view_.TouchMove(300, 0);  // x 700, 200 past the maximum
    EXPECT_EQ(view_.GetAxisX().position, 700.0f);
    EXPECT_FALSE(view_.GetAxisX().edgePassed);  // no margin: nothing to pass
    view_.TouchUp(300, 0);
    for (int i = 0; i < 10; ++i)
        view_.Update(0.1f);
    EXPECT_EQ(view_.GetAxisX().position, 700.0f);
    EXPECT_EQ(View()[0], 700);
}

TEST_F(ScrollViewCtrlTest, ReleasedMomentumFollowsTheRawMovesOfBothAxes) {
    view_.TouchDown(500, 500);
    view_.TouchMove(480, 490);  // locked to x for the view, but the velocity sees both moves
    view_.Update(0.1f);
    EXPECT_FLOAT_EQ(view_.GetAxisX().velocity, -100.0f);
    EXPECT_FLOAT_EQ(view_.GetAxisY().velocity, -50.0f);
    view_.TouchUp(480, 490);
    view_.Update(0.1f);
    // Each axis keeps 90% and moves by -velocity x dt.
    EXPECT_FLOAT_EQ(view_.GetAxisX().position, 20.0f + 9.0f);
    EXPECT_FLOAT_EQ(view_.GetAxisY().position, 4.5f);
}

// A list's range: what the content overruns its view, never below 0 nor past what the bar's units count, with
// the position pulled inside when the content shrank.
TEST(FitScrollRangeTest, TheRangeIsWhatTheContentOverrunsAndThePositionStaysInside) {
    struct Case {
        const char* name;
        int64_t content, visible;
        int32_t min, position;
        int32_t wantMax, wantPosition;
    };
    const Case cases[] = {
        {"content longer than the view", 1000, 300, 0, 250, 700, 250},
        {"content that fits", 200, 300, 0, 40, 0, 0},
        {"shrunk under the position", 500, 300, 0, 450, 200, 200},
        {"a position below the range", 500, 300, 0, -20, 200, 0},
        {"a minimum left by another list", 500, 300, 50, 10, 200, 10},
        {"too long to count", int64_t{INT32_MAX} * 4, 300, 0, INT32_MAX, INT32_MAX, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VCScrollBar bar;
        bar.min = c.min;
        bar.max = 5;
        bar.position = c.position;
        FitScrollRange(bar, c.content, c.visible);
        EXPECT_EQ(bar.min, 0);
        EXPECT_EQ(bar.max, c.wantMax);
        EXPECT_EQ(bar.position, c.wantPosition);
    }
}

}  // namespace
