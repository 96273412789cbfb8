// The period rows of the K-line screens: which button is which bar length, and the minutes of each minute
// button, kept in one table so the screens and the live merge agree.
#pragma once

#include <array>
#include <cstdint>

namespace periods {

// The long row (the stock's K-line panel, the detail view): the data centre's six minute lists, 1, 3, 5, 15,
// 30 and 60 minutes, then days, weeks and months.
inline constexpr std::array<int32_t, 6> kLongRowMinutes{1, 3, 5, 15, 30, 60};
inline constexpr int32_t kLongRowMinuteCount = static_cast<int32_t>(kLongRowMinutes.size());
inline constexpr int32_t kLongRowDay = kLongRowMinuteCount;
inline constexpr int32_t kLongRowWeek = kLongRowDay + 1;
inline constexpr int32_t kLongRowMonth = kLongRowDay + 2;
inline constexpr int32_t kLongRowCount = kLongRowDay + 3;

// The short row (the Kama view, the index and futures K-line pages): no 3-minute bars, so 1, 5, 15, 30 and
// 60 minutes, then days, weeks and months. The live merge (MergeLiveDayQuote) numbers its periods so.
inline constexpr std::array<int32_t, 5> kShortRowMinutes{1, 5, 15, 30, 60};
inline constexpr int32_t kShortRowMinuteCount = static_cast<int32_t>(kShortRowMinutes.size());
inline constexpr int32_t kDay = kShortRowMinuteCount;
inline constexpr int32_t kWeek = kDay + 1;
inline constexpr int32_t kMonth = kDay + 2;
inline constexpr int32_t kShortRowCount = kDay + 3;

}  // namespace periods
