// The K-line panel's day list as its render tests and benchmark fill it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "datacenter/GameCenter.h"

namespace klinetest {

// 300 weekday records from November 2024 on, a wave with a drift so that candles rise and fall, filed in the
// data centre's day list newest first under 2330, as the reply reader files them.
inline void FillDays(GameCenter& center) {
    std::vector<RefPtr<datacenter::CandleChartData>> days;
    std::tm date{};
    date.tm_year = 2024 - 1900;
    date.tm_mon = 10;
    date.tm_mday = 1;
    float close = 500.0f;
    while (days.size() < 300) {
        date.tm_mday += 1;
        const std::time_t t = timegm(&date);
        gmtime_r(&t, &date);
        if (date.tm_wday == 0 || date.tm_wday == 6)
            continue;
        const float i = static_cast<float>(days.size());
        const float open = close;
        close = open + 8.0f * std::sin(i * 0.37f) + 0.3f;
        char text[16];
        std::snprintf(text, sizeof text, "%04d%02d%02d", (date.tm_year + 1900) % 10000, (date.tm_mon + 1) % 100,
                      date.tm_mday % 100);
        RefPtr<datacenter::CandleChartData> record = MakeRef<datacenter::CandleChartData>();
        record->date = text;
        record->open = open;
        record->close = close;
        record->high = std::max(open, close) + 3.0f;
        record->low = std::min(open, close) - 3.0f;
        record->volume = 1000 + static_cast<int32_t>(days.size()) * 7;
        days.push_back(record);
    }
    GuardedListLock lock(center.candleChartList1);
    center.candleChartList1.Clear();
    for (size_t i = days.size(); i-- > 0;)  // newest first, as the reply reader files them
        center.candleChartList1.Add(days[i]);
    center.candleChartList1.name = "2330";
}

}  // namespace klinetest
