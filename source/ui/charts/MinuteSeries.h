// One day's minute series of an intraday chart (09:00 to 13:30): the complete minutes with their running day
// volume, the live minute the last trade opens, the day's high and low minutes, the volume axis, the x of a
// minute and the minute under the pointer.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace charts {

// The stock session, 09:00 to 13:30, in seconds.
inline constexpr int32_t kSessionSeconds = 16200;

// One minute; `seconds` is the seconds after 09:00 at the minute's end.
struct Minute {
    int32_t seconds = 0;
    float open = 0.0f;
    float high = 0.0f;
    float low = 0.0f;
    float close = 0.0f;
    float average = 0.0f;  // the day's average price up to this minute; 0 or less: none
    int32_t volume = 0;
    int32_t dayVolume = 0;  // lots of the day up to and with this minute
};

// Where a chart finds the day's high and low minutes: the highs and lows of the bars, or their closes (a minute
// without a close above 0 then counts for neither).
enum class ExtremeSource { kHighLow, kClose };

// The day's extremes and its largest minute volume. An index equal to the count of complete minutes is the
// live minute.
struct MinuteExtremes {
    int32_t highIndex = 0;
    int32_t lowIndex = 0;
    float highest = 0.0f;
    float lowest = 999999.0f;
    int64_t largestVolume = 0;
};

// Where the live minute goes: at the end of the trade's own minute, or one minute after the last complete one.
enum class LivePlacement { kTradeMinute, kNextMinute };

// The x of a minute on a chart `width` wide spanning `span` seconds (the session unless a chart spans more): the
// middle of its last second. The two forms round apart in the last bit, and each chart keeps the one it has
// always drawn with.
enum class MinuteScale { kPerSecond, kOverSession };
float MinuteX(int32_t seconds, float width, MinuteScale scale = MinuteScale::kPerSecond,
              float span = static_cast<float>(kSessionSeconds));

class MinuteSeries {
public:
    MinuteSeries() = default;
    // The minutes as they come, with the running day volumes their records hold (DayVolume builds them).
    explicit MinuteSeries(std::vector<Minute> minutes) : minutes_(std::move(minutes)) {}

    const std::vector<Minute>& Minutes() const { return minutes_; }
    bool Empty() const { return minutes_.empty(); }
    // The complete minutes and the live one.
    int32_t Count() const;
    bool HasLive() const { return hasLive_; }
    const Minute& Live() const { return live_; }
    // The minute at `index` (the count of complete minutes for the live one); null outside.
    const Minute* At(int32_t index) const;
    // The last complete minute, or the live one when there is one; null for an empty series.
    const Minute* Newest() const;

    // Takes the live minute as it is (its seconds already placed).
    void SetLive(const Minute& live);
    void ClearLive();
    // Opens the live minute of a trade at `tradeSeconds` after 09:00: only after the last complete minute and
    // only while that one lies before 13:30. Its price stands for open, high, low and close; its volume is the
    // day's volume less the last minute's running one. False (and no live minute) otherwise.
    bool OpenLive(int32_t tradeSeconds, float price, int32_t dayVolume, LivePlacement placement);

    MinuteExtremes Extremes(ExtremeSource source) const;

    // The end of the minute a trade at `seconds` after 09:00 belongs to: a part minute counts as the next one;
    // before 09:00 the time stays as it is.
    static int32_t MinuteEnd(int32_t seconds);
    // The running volume after one more minute, held within 0..INT32_MAX.
    static int32_t DayVolume(int64_t& running, int32_t volume);
    // The volume axis's top: the largest volume rounded up to tens, 0 for none.
    static int32_t VolumeAxis(int64_t largestVolume);

    // The minute under a pointer at x `pointer` (chart pixels): the first minute whose band (three quarters of
    // a minute wide) holds it, else the one before the first band right of it, else the last when the pointer
    // lies right of every minute. Minutes whose x lies off the chart (left of 0 or right of `width`) are
    // skipped; -1 when nothing is picked. `offset` shifts the minutes' x.
    static int32_t PickAt(const std::vector<int32_t>& seconds, float pointer, float width, float offset = 0.0f,
                          float bound = -1.0f);
    // The same over the complete minutes of this series.
    int32_t PickAt(float pointer, float width) const;

private:
    std::vector<Minute> minutes_;
    Minute live_;
    bool hasLive_ = false;
};

}  // namespace charts
