// The morning reset windows: 08:25:30, 08:30:00 and 09:00:00 UTC+8 once a day each, and the slept-through day.
#include "app/shell/DailyReset.h"

#include <gtest/gtest.h>

#include <ctime>
#include <ostream>

namespace {

// Checks the rule that decides from two broken-down times, now and the last run, whether a morning
// reset is due. The table tries single pairs around the window edges, while the run test feeds
// each accepted time back as the last one, as a running program would. All times fall in December
// 2026, since tm_year counts from 1900 and tm_mon from 0; weekday and day of year stay zero.
std::tm At(int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

struct ResetCase {
    const char* what;
    std::tm now;
    std::tm last;
    bool due;
};

// GoogleTest finds this by its name and prints the label instead of the raw bytes of the case.
void PrintTo(const ResetCase& c, std::ostream* out) {
    *out << c.what;
}

class DailyResetTest : public ::testing::TestWithParam<ResetCase> {};

TEST_P(DailyResetTest, FiresOnlyInsideAWindowNotYetRunToday) {
    const ResetCase& c = GetParam();
    EXPECT_EQ(DailyResetDue(c.now, c.last), c.due);
}

// A start counts as a run: 08:27:10 uses up the first window, yet 08:30:00 is due. A new date
// alone is not enough, as 00:30 shows, but a missed morning is made up at 13:00.
const ResetCase kCases[] = {
    {"before the first window", At(14, 8, 25, 29), At(13, 15, 0, 0), false},
    {"first window, new day", At(14, 8, 25, 30), At(13, 15, 0, 0), true},
    {"started inside the first window", At(14, 8, 27, 30), At(14, 8, 27, 10), false},
    {"second window after a start at 08:27", At(14, 8, 30, 0), At(14, 8, 27, 10), true},
    {"second window already run", At(14, 8, 45, 0), At(14, 8, 30, 0), false},
    {"third window", At(14, 9, 0, 0), At(14, 8, 30, 0), true},
    {"third window already run", At(14, 9, 30, 0), At(14, 9, 0, 0), false},
    {"started at 08:40 resets at 09:00 only", At(14, 8, 59, 59), At(14, 8, 40, 0), false},
    {"started at 08:40, 09:00", At(14, 9, 0, 0), At(14, 8, 40, 0), true},
    {"ran at 09:00, evening", At(14, 22, 0, 0), At(14, 9, 0, 1), false},
    {"started in the afternoon", At(14, 15, 0, 0), At(14, 14, 0, 0), false},
    {"slept through the morning, woke at 13:00", At(15, 13, 0, 0), At(14, 9, 0, 0), true},
    {"slept through, same day before 09:00 reset", At(14, 11, 0, 0), At(14, 8, 31, 0), true},
    {"after midnight, no window", At(15, 0, 30, 0), At(14, 9, 0, 0), false},
    {"new month", At(1, 8, 26, 0), At(31, 9, 0, 0), true},
};
INSTANTIATE_TEST_SUITE_P(Windows, DailyResetTest, ::testing::ValuesIn(kCases));

// A program running from 07:00 resets at each window exactly once, and not again at 10:00.
TEST(DailyResetRunTest, ARunningMorningResetsThreeTimes) {
    std::tm last = At(14, 7, 0, 0);
    int resets = 0;
    // Steps through every second; 30330, for example, becomes 08:25:30.
    for (int seconds = 7 * 3600; seconds <= 10 * 3600; seconds += 1) {
        const std::tm now = At(14, seconds / 3600, seconds / 60 % 60, seconds % 60);
        if (DailyResetDue(now, last)) {
            ++resets;
            // Without this, every later second of the window would count as another reset.
            last = now;
        }
    }
    EXPECT_EQ(resets, 3);
    EXPECT_EQ(last.tm_hour, 9);
    EXPECT_EQ(last.tm_min, 0);
}

}  // namespace
