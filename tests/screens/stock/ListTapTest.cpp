// A tap on a scrolled list: a release that moved the list no further than a tap may, on the row pressed, taps
// it; a drag, a release on another row or rows forgotten meanwhile tap nothing, and the points are the
// window's.
#include "screens/stock/ListTap.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "controls/VCScrollBar.h"

namespace {

// Rows 20 high from window y 100; the list panel's corner at (30, 100).
struct ListTapTest : testing::Test {
    void SetUp() override {
        bar.orientation = VCScrollBar::VERTICAL;
        bar.max = 500;
        scroll.SetTarget(&bar, false);
        panel.left = 30;
        panel.top = 100;
    }
    static int32_t RowAt(int32_t, int32_t y) { return y < 100 ? -1 : (y - 100) / 20; }
    static VCEventArgs At(int32_t y) {
        VCEventArgs args;
        args.x = 5;
        args.y = y;
        return args;
    }

    VCScrollBar bar;
    UI_ScrollCtrl scroll{nullptr};
    VCScrollBar panel;  // any control: only its corner counts
    ListTap<int32_t> tap{-1};
};

TEST_F(ListTapTest, AReleaseTapsThePressedRowOnlyWithinATapsTravel) {
    struct Case {
        const char* what;
        int32_t pressY;
        int32_t moveY;
        int32_t releaseY;
        int32_t tapped;
        int32_t released;  // what Release gives: the row pressed, wherever on the list
    };
    const Case cases[] = {
        {"still, on row 2", 45, 45, 45, 2, 2},
        {"a few pixels, same row", 45, 50, 50, 2, 2},
        {"a few pixels, over the border", 55, 62, 62, -1, 2},
        {"a drag past a tap", 45, 45 + kDragThreshold + 1, 45, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bar.position = 0;
        tap.Down(scroll, panel, At(c.pressY), RowAt);
        ListTap<int32_t>::Move(scroll, panel, At(c.moveY));
        EXPECT_EQ(tap.Tap(scroll, panel, At(c.releaseY), RowAt), c.tapped);

        bar.position = 0;
        tap.Down(scroll, panel, At(c.pressY), RowAt);
        ListTap<int32_t>::Move(scroll, panel, At(c.moveY));
        int32_t x = 0, y = 0;
        EXPECT_EQ(tap.Release(scroll, panel, At(c.releaseY), x, y), c.released);
        EXPECT_EQ(x, 35);
        EXPECT_EQ(y, 100 + c.releaseY);
    }
}

TEST_F(ListTapTest, ThePressIsOverAfterAReleaseOrWhenTheRowsAreForgotten) {
    tap.Down(scroll, panel, At(45), RowAt);
    EXPECT_EQ(tap.Tap(scroll, panel, At(45), RowAt), 2);
    EXPECT_EQ(tap.Tap(scroll, panel, At(45), RowAt), -1);  // no press left

    tap.Down(scroll, panel, At(45), RowAt);
    tap.Forget();
    EXPECT_EQ(tap.Tap(scroll, panel, At(45), RowAt), -1);
}

}  // namespace
