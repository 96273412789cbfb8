// The market-time helpers: the age of a date text on the market's clock.
#include "screens/stock/TradingHours.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

std::tm CivilTime(int year, int month, int day, int hour = 0, int minute = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return t;
}

// A date is counted from its midnight unless the text carries a time; a text shorter than a date is none.
TEST(TradingHoursTest, SecondsSinceADateText) {
    const std::tm now = CivilTime(2026, 12, 16, 9, 30);
    struct Case {
        const char* text;
        bool read;
        double seconds;
    };
    const Case cases[] = {
        {"2026/12/16", true, 9 * 3600.0 + 30 * 60.0},
        {"2026/12/15", true, 86400.0 + 9 * 3600.0 + 30 * 60.0},
        {"2026/12/16 10:30:00", true, -3600.0},
        {"2027/01/01", true, -(16 * 86400.0 - 9 * 3600.0 - 30 * 60.0)},
        {"2026/12/1", false, 0.0},
        {"", false, 0.0},
    };
    for (const Case& c : cases) {
        double seconds = 0.0;
        EXPECT_EQ(kit::SecondsSince(now, c.text, seconds), c.read) << c.text;
        if (c.read)
            EXPECT_DOUBLE_EQ(seconds, c.seconds) << c.text;
    }
}

}  // namespace
