// The minute bar a live match belongs to: the bar's end after the open, a match on a boundary in the bar that
// ends there, the short bars closing by 13:30, and the matches no bar takes.
#include <gtest/gtest.h>

#include <cstdint>

#include "screens/stock/LiveDayQuote.h"

namespace liveminutebartest {
namespace {

TEST(LiveMinuteBarTest, AMatchFallsInTheBarEndingAtOrAfterIt) {
    struct Case {
        int32_t minutes, hour, minute, second;
        int32_t end;  // seconds after 09:00, -1 none
    };
    const Case cases[] = {
        {5, 9, 0, 0, 0},          // the open itself
        {5, 9, 0, 1, 300},        // just after: the first bar
        {5, 9, 5, 0, 300},        // on a boundary: the bar that ends there
        {5, 9, 5, 1, 600},        // past it: the next
        {15, 13, 29, 30, 16200},  // the last bar closes at 13:30
        {5, 13, 40, 0, 16200},    // after the close: still the last bar
        {60, 13, 40, 0, 18000},   // an hour bar is not held to the close
        {5, 8, 59, 59, -1},       // before the open
        {5, 14, 0, 0, -1},        // past 13:59
        {0, 10, 0, 0, -1},        // no length
    };
    for (const Case& c : cases)
        EXPECT_EQ(LiveMinuteBarEnd(c.minutes, c.hour, c.minute, c.second), c.end)
            << c.minutes << " min at " << c.hour << ":" << c.minute << ":" << c.second;
}

}  // namespace
}  // namespace liveminutebartest
