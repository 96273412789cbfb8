// One day's minute series of an intraday chart: running volumes, the live minute, extremes and picking.
#include "ui/charts/MinuteSeries.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace charts {

// Complete minutes lie in a vector that nothing here changes, and one live minute sits beside
// them; Count, At, Newest and Extremes treat the two as one sequence with the live one last.
// OpenLive derives the live minute from the last complete one, SetLive takes it ready made, and
// either replaces the one before. The member PickAt hands over complete minutes only, so it never
// yields the live index. Picking works out x as kPerSecond does over the stock session, whatever
// span the chart draws with.
float MinuteX(int32_t seconds, float width, MinuteScale scale, float span) {
    const float at = static_cast<float>(seconds) + 0.5f;
    return scale == MinuteScale::kPerSecond ? at * (width / span) : at * width / span;
}

int32_t MinuteSeries::Count() const {
    // Capped one below INT32_MAX so that adding the live minute cannot overflow.
    const auto complete = static_cast<int32_t>(std::min<size_t>(minutes_.size(), INT32_MAX - 1));
    return hasLive_ ? complete + 1 : complete;
}

const Minute* MinuteSeries::At(int32_t index) const {
    if (index >= 0 && static_cast<size_t>(index) < minutes_.size())
        return &minutes_[static_cast<size_t>(index)];
    return hasLive_ && index >= 0 && static_cast<size_t>(index) == minutes_.size() ? &live_ : nullptr;
}

const Minute* MinuteSeries::Newest() const {
    if (hasLive_)
        return &live_;
    return minutes_.empty() ? nullptr : &minutes_.back();
}

void MinuteSeries::SetLive(const Minute& live) {
    live_ = live;
    hasLive_ = true;
}

void MinuteSeries::ClearLive() {
    live_ = Minute();
    hasLive_ = false;
}

bool MinuteSeries::OpenLive(int32_t tradeSeconds, float price, int32_t dayVolume, LivePlacement placement) {
    ClearLive();
    if (minutes_.empty())
        return false;
    const Minute& last = minutes_.back();
    const int32_t end = MinuteEnd(tradeSeconds);
    // After a last minute at 600, a trade at 590 ends at 600 and opens nothing, while one at 601
    // ends at 660 and does.
    if (last.seconds > kSessionSeconds - 1 || end <= last.seconds)
        return false;
    // The copy matters for the average alone, which carries over; every other field is overwritten
    // below.
    live_ = last;
    live_.seconds = placement == LivePlacement::kTradeMinute ? end : last.seconds + 60;
    live_.open = live_.high = live_.low = live_.close = price;
    live_.volume = static_cast<int32_t>(std::clamp<int64_t>(int64_t{dayVolume} - last.dayVolume, INT32_MIN, INT32_MAX));
    live_.dayVolume = dayVolume;
    hasLive_ = true;
    return true;
}

MinuteExtremes MinuteSeries::Extremes(ExtremeSource source) const {
    MinuteExtremes out;
    const int32_t count = Count();
    for (int32_t i = 0; i < count; ++i) {
        const Minute& m = *At(i);
        // Taken before the close filter, so a minute skipped for its close still counts towards
        // the volume axis.
        out.largestVolume = std::max<int64_t>(out.largestVolume, m.volume);
        float high = m.high, low = m.low;
        if (source == ExtremeSource::kClose) {
            if (!std::isfinite(m.close) || m.close <= 0.0f)
                continue;
            high = low = m.close;
        }
        // The strict comparison keeps the earliest of equal highs, as the one below does for lows.
        if (std::isfinite(high) && high > out.highest) {
            out.highest = high;
            out.highIndex = i;
        }
        if (std::isfinite(low) && low < out.lowest) {
            out.lowest = low;
            out.lowIndex = i;
        }
    }
    return out;
}

int32_t MinuteSeries::MinuteEnd(int32_t seconds) {
    // Before 09:00 the remainder is negative and the time stays as it is.
    if (seconds % 60 > 0 && seconds <= INT32_MAX - 60)
        return seconds - seconds % 60 + 60;
    return seconds;
}

int32_t MinuteSeries::DayVolume(int64_t& running, int32_t volume) {
    running += volume;
    // Only the result is clamped; `running` keeps the exact sum for the next minute.
    return static_cast<int32_t>(std::clamp<int64_t>(running, 0, INT32_MAX));
}

int32_t MinuteSeries::VolumeAxis(int64_t largestVolume) {
    if (largestVolume <= 0)
        return 0;
    // 41 gives 50 and 40 stays 40; the cap is the largest multiple of ten an int32_t holds.
    return static_cast<int32_t>(std::min<int64_t>((largestVolume + 9) / 10 * 10, INT32_MAX / 10 * 10));
}

int32_t MinuteSeries::PickAt(const std::vector<int32_t>& seconds, float pointer, float width, float offset,
                             float bound) {
    if (seconds.empty())
        return -1;
    const float limit = bound < 0.0f ? width : bound;
    const float perSecond = width / static_cast<float>(kSessionSeconds);
    // At a width of 270 a minute is 1 pixel wide and `half` is 0.375, leaving gaps between bands.
    const float half = 60.0f * perSecond * 0.75f * 0.5f;
    for (size_t i = 0; i < seconds.size(); ++i) {
        const float x = (static_cast<float>(seconds[i]) + 0.5f) * perSecond + offset;
        if (x < 0.0f || x > limit + 0.5f)
            continue;
        if (x - half <= pointer && pointer <= x + half)
            return static_cast<int32_t>(i);
        // Relies on ascending seconds: a pointer in a gap goes to the minute on its left, or to
        // the first when none precedes.
        if (pointer < x - half)
            return i > 0 ? static_cast<int32_t>(i) - 1 : 0;
    }
    if (pointer > (static_cast<float>(seconds.back()) + 0.5f) * perSecond + offset)
        return static_cast<int32_t>(std::min<size_t>(seconds.size(), INT32_MAX)) - 1;
    return -1;
}

int32_t MinuteSeries::PickAt(float pointer, float width) const {
    std::vector<int32_t> seconds;
    seconds.reserve(minutes_.size());
    for (const Minute& m : minutes_)
        seconds.push_back(m.seconds);
    return PickAt(seconds, pointer, width);
}

}  // namespace charts
