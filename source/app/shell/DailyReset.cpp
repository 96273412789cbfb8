// The morning reset windows of the day's data.
#include "app/shell/DailyReset.h"

namespace {

int Seconds(const std::tm& t) {
    return t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
}

bool SameDay(const std::tm& a, const std::tm& b) {
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday;
}

}  // namespace

bool DailyResetDue(const std::tm& now, const std::tm& last) {
    constexpr int kWindows[] = {9 * 3600, 8 * 3600 + 30 * 60, 8 * 3600 + 25 * 60 + 30};
    const int t = Seconds(now);
    // From 09:00 on, any day without its 09:00 reset resets: this also covers a machine that slept through
    // the morning and wakes up in the afternoon.
    if (t >= kWindows[0])
        return !SameDay(now, last) || Seconds(last) < kWindows[0];
    for (int start : kWindows) {
        if (t >= start)
            return !SameDay(now, last) || Seconds(last) < start;
    }
    return false;
}
