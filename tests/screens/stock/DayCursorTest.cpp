// The day cursor of the day-window panels: which day a slot holds, where the cross point lands and when the
// pointer moves it.
#include "screens/stock/DayCursor.h"

#include <gtest/gtest.h>

namespace {

TEST(DayCursorTest, ASlotHoldsADayOnlyInsideTheWindowAndTheDays) {
    struct Case {
        int32_t slot, first, visible;
        size_t days;
        int64_t index;
    };
    const Case cases[] = {
        {0, 0, 10, 30, 0},   {9, 20, 10, 30, 29},
        {3, 20, 10, 30, 23}, {10, 0, 10, 30, -1},  // past the window's last slot
        {5, 25, 10, 30, -1},                       // a scrolled window's slots past the newest day
        {-1, 5, 10, 30, -1},                       // left of the window, though a day lies there
        {0, 0, 10, 0, -1},                         // no days at all
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit::DayInWindow(c.slot, c.first, c.visible, c.days), c.index)
            << c.slot << " from " << c.first << " of " << c.days;
}

TEST(DayCursorTest, TheCrossPointSitsOnTheSlotsCentreAtTheClose) {
    kit::DayCursor cursor;
    cursor.slot = 3;
    cursor.MarkDay(10.0f, 25.0f, 30.0f, 20.0f, 200);
    EXPECT_EQ(cursor.x, 35);
    EXPECT_EQ(cursor.y, 100);
    // A flat axis has no place for the close: the point stays on the axis's top.
    cursor.MarkDay(10.0f, 25.0f, 30.0f, 30.0f, 200);
    EXPECT_EQ(cursor.y, 0);
}

TEST(DayCursorTest, OnlyAShownCursorFollowsThePointer) {
    kit::DayCursor cursor;
    cursor.PlaceAt(7, 8);
    EXPECT_FALSE(cursor.Follow(40, 50));
    EXPECT_EQ(cursor.pointX, 7);
    EXPECT_EQ(cursor.pointY, 8);
    cursor.shown = true;
    EXPECT_TRUE(cursor.Follow(40, 50));
    EXPECT_EQ(cursor.pointX, 40);
    EXPECT_EQ(cursor.pointY, 50);
}

}  // namespace
