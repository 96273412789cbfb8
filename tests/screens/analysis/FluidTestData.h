// What the band panels' tests fill the data centre with: weekdays as eight-digit texts, and a stock whose
// lists give every chart and estimate a value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "screens/analysis/AnalyseReportUIFixture.h"

namespace fluidtest {

// `count` weekdays from `from` (YYYYMMDD, 2020 or later) on.
inline std::vector<std::string> Weekdays(int32_t from, size_t count) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int y = from / 10000, m = from / 100 % 100, d = from % 100;
    auto leap = [](int year) { return year % 4 == 0; };  // right from 1901 to 2099
    // 1 January 2020 was a Wednesday (0 is Sunday).
    int weekday = 3;
    for (int yy = 2020; yy < y; ++yy)
        weekday += leap(yy) ? 366 : 365;
    for (int mm = 1; mm < m; ++mm)
        weekday += kDays[mm - 1] + (mm == 2 && leap(y));
    weekday = (weekday + d - 1) % 7;
    std::vector<std::string> out;
    while (out.size() < count) {
        if (weekday != 0 && weekday != 6)
            out.push_back(std::to_string(y * 10000 + m * 100 + d));
        weekday = (weekday + 1) % 7;
        if (++d > kDays[m - 1] + (m == 2 && leap(y))) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    }
    return out;
}

// 600 weekdays from 2023 to April 2025 around `base` (100 unless given); quarters from 1Q21 with EPS 1.25,
// net value 50, share capital 1000 and growth 2.5 each; revenue 1000 a month; one sum record; a dividend year
// 2024 of cash 2. Returns the days.
inline std::vector<std::string> FillStock(GameCenter& center, const std::string& stockNo,
                                          float base = 100.0f) {
    const std::vector<std::string> days = Weekdays(20230102, 600);
    std::vector<float> closes;
    for (size_t i = 0; i < days.size(); ++i)
        closes.push_back(base + static_cast<float>(i % 20));
    reporttest::FillBars(center.candleChartList1, days, closes, stockNo);
    std::vector<RefPtr<datacenter::PerformanceData>> quarters;
    for (int y = 2025; y >= 2021; --y)
        for (int q = 4; q >= 1; --q)
            quarters.push_back(
                reporttest::Quarter(std::to_string(y * 100 + q),
                                    {{9, "5"}, {10, "1.25"}, {12, "50"}, {22, "2.5"}, {33, "1000"}}));
    reporttest::Fill(center.performanceList, quarters, stockNo);
    reporttest::Fill(
        center.performanceSumList,
        {reporttest::QuarterSum("202504", {{4, "600"}, {5, "500"}, {6, "550"}, {12, "100"}, {14, "500"}})},
        stockNo);
    std::vector<RefPtr<datacenter::MonthlyRevenue>> months;
    for (int32_t index = 2025 * 12 + 2; index >= 2021 * 12; --index)
        months.push_back(reporttest::Month(std::to_string(index / 12 * 100 + index % 12 + 1), {{1, "1000"}}));
    reporttest::Fill(center.monthlyRevenueList, months, stockNo);
    reporttest::Fill(center.basicDataList, {reporttest::Basic("2025", "10"), reporttest::Basic("2024", "10")},
                     stockNo);
    reporttest::Fill(
        center.seasonDividendList,
        {reporttest::Read<datacenter::SeasonDividendData>(
            "2024", 33, {{4, "0.5"}, {12, "0.5"}, {20, "0.5"}, {25, "2025/06/16"}, {28, "0.5"}})},
        stockNo);
    return days;
}

}  // namespace fluidtest
