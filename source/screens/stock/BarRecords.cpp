// The K-line screens' shared reading of the data centre's minute records.
#include "screens/stock/BarRecords.h"

#include <algorithm>
#include <limits>

#include "datacenter/KLineRecords.h"

namespace {

// Turns the data centre's minute records into the bars a K-line screen draws. ReadNewMinuteSeries
// is the entry for a polled list: it compares the newest record's key with the newest keyed bar
// and rebuilds the series through ReadMinuteSeries only when they differ. That one passes each
// record through ReadMinuteRecord, then adds what depends on the bars before it: the axis label
// and the day's running volume.
constexpr size_t kBarMinuteKeyLength = 12;  // yyyymmddhhmm
constexpr size_t kPickDayLength = 10;       // "yyyy/mm/dd" of the bar's pick date

}  // namespace

bool ReadMinuteRecord(const datacenter::MinK& record, IndicatorBar& bar) {
    const std::string& key = record.time;
    // Checked before anything is written, which keeps the bar untouched on failure and the substr
    // calls below within the key.
    if (key.size() < kBarMinuteKeyLength)
        return false;
    const std::string year = key.substr(0, 4), month = key.substr(4, 2), day = key.substr(6, 2);
    const std::string hour = key.substr(8, 2), minute = key.substr(10, 2);
    bar.date = key;
    bar.shortDate = hour + ":" + minute;
    bar.longDate = month + "/" + day + " " + hour + ":" + minute;
    bar.pickDate = year + "/" + month + "/" + day + " " + hour + ":" + minute;
    bar.open = record.open;
    bar.high = record.high;
    bar.low = record.low;
    bar.close = record.close;
    bar.volume = record.volume;
    return true;
}

bool NewestKeyedBarIs(const std::vector<IndicatorBar>& bars, const std::string& key) {
    for (auto bar = bars.rbegin(); bar != bars.rend(); ++bar) {
        if (!bar->date.empty())
            return bar->date == key;
    }
    return false;
}

std::vector<IndicatorBar> ReadMinuteSeries(const GuardedList<datacenter::MinK>& records, size_t size,
                                           int32_t period, int32_t IndicatorBar::*dayVolume) {
    std::vector<IndicatorBar> bars;
    std::string previousGroup;
    for (size_t i = 0; i < size; ++i) {
        const RefPtr<datacenter::MinK> record = records.At(i);
        IndicatorBar bar;
        // A skipped record changes neither the group nor the running volume, so the next good one
        // carries on from the last bar kept.
        if (!record || !ReadMinuteRecord(*record, bar))
            continue;
        // The key is "yyyymmddhhmm": the hour's digits or the month's and day's.
        const std::string group = period <= 2 ? bar.date.substr(8, 2) : bar.date.substr(4, 4);
        // For the key 202403051030 the group is "10" up to period 2 and "0305" above it. The first
        // bar gets a label because the previous group starts empty.
        if (group != previousGroup)
            bar.axisLabel = bar.longDate;
        previousGroup = group;
        // Volumes of 300, 200 and 50 within one day add up to 300, 500 and 550; a bar of another
        // day starts again from its own volume. The sum is made in 64 bits and held to the int32_t
        // range.
        bar.*dayVolume = record->volume;
        if (!bars.empty() &&
            bars.back().pickDate.compare(0, kPickDayLength, bar.pickDate, 0, kPickDayLength) == 0)
            bar.*dayVolume = static_cast<int32_t>(std::clamp<int64_t>(
                int64_t{bars.back().*dayVolume} + record->volume, std::numeric_limits<int32_t>::min(),
                std::numeric_limits<int32_t>::max()));
        bars.push_back(std::move(bar));
    }
    return bars;
}

bool ReadNewMinuteSeries(std::vector<IndicatorBar>& bars, const GuardedList<datacenter::MinK>& records,
                         int32_t period, int32_t IndicatorBar::*dayVolume) {
    const size_t size = records.Size();
    if (size == 0)
        return false;
    const RefPtr<datacenter::MinK> last = records.At(size - 1);
    if (!last || NewestKeyedBarIs(bars, last->time))
        return false;
    // The whole vector is replaced, so bars a live merge appended go too.
    bars = ReadMinuteSeries(records, size, period, dayVolume);
    return true;
}
