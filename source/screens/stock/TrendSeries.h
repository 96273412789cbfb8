// The advance/decline trend as the overview and the rise/fall page draw it: counts per minute of the session
// from 09:00 (minute 0) to 13:30 (minute 270), summed from the buckets' hhmm points, and a line of one
// series.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ui/ChartDraw.h"

namespace trendseries {

constexpr int32_t kMinutes = 270;

// The session minute of an hhmm time; -1 outside 09:00-13:30 or for a malformed time (minutes of 60 or more).
inline int32_t MinuteOf(int32_t hhmm) {
    if (hhmm < 0 || hhmm % 100 >= 60)
        return -1;
    const int32_t minute = (hhmm / 100) * 60 + hhmm % 100 - 9 * 60;
    return minute >= 0 && minute <= kMinutes ? minute : -1;
}

// Adds `count` at `minute` (a session minute), the series grown as needed and the sum held inside the int
// range; returns the minute's new value.
inline int32_t Add(std::vector<int32_t>& series, int32_t minute, int32_t count) {
    if (series.size() <= static_cast<size_t>(minute))
        series.resize(static_cast<size_t>(minute) + 1, 0);
    int32_t& slot = series[static_cast<size_t>(minute)];
    slot =
        static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(slot) + count, INT32_MIN, INT32_MAX));
    return slot;
}

// The axis top for the largest count: its two low bits cleared, plus 4, so the line never touches the top.
inline int32_t ScaleOf(int32_t largest) {
    return (std::max(largest, 0) & ~3) + 4;
}

// The count at a minute; 0 where the series has none.
inline int32_t ValueAt(const std::vector<int32_t>& series, int32_t minute) {
    return minute >= 0 && static_cast<size_t>(minute) < series.size() ? series[static_cast<size_t>(minute)]
                                                                      : 0;
}

// The series' line in the box (x, y, w, h) whose top is `scale`: minute k at x + k w / 270, over the series'
// own minutes, so a shorter series cuts no other line short. Minute 0 (09:00) and minutes without a count are
// not drawn; nothing for a box without width or a scale of 0.
inline std::vector<ChartPoint> Line(const std::vector<int32_t>& series, int32_t scale, int32_t x, int32_t y,
                                    int32_t w, int32_t h) {
    std::vector<ChartPoint> points;
    if (scale <= 0 || w <= 0)
        return points;
    const int32_t last = std::min(static_cast<int32_t>(series.size()) - 1, kMinutes);
    const double step = static_cast<double>(w) / kMinutes;
    for (int32_t k = 1; k <= last; ++k) {
        const int32_t value = series[static_cast<size_t>(k)];
        if (value <= 0)
            continue;
        const double down = static_cast<double>(scale - std::min(value, scale)) * h / scale;
        points.push_back({static_cast<float>(x + k * step), static_cast<float>(y + down)});
    }
    return points;
}

}  // namespace trendseries
