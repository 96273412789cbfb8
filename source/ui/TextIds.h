// Text-table ids that several screens share, named once: the marks, formats and notices any page may show.
// An id a single screen uses stays beside that screen.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>

#include "foundation/StringPreset.h"

namespace texts {

// The text of an id in the current language, formatted with the arguments.
// clang-format off
template <class... Args>
    requires(std::constructible_from<TextArg, const Args&> && ...)
std::string Of(int32_t id, const Args&... args) {
    return TextOf(id, args...);
}
// clang-format on

// Marks and words.
inline constexpr int32_t kRiseMark = 1;     // ▲
inline constexpr int32_t kFallMark = 2;     // ▼
inline constexpr int32_t kSignal = 18;      // " 訊號"
inline constexpr int32_t kLots = 50;        // 張
inline constexpr int32_t kNetBuy = 52;      // 買超
inline constexpr int32_t kNetSell = 53;     // 賣超
inline constexpr int32_t kPer = 2391;       // 本益比

// Symbols.
inline constexpr int32_t kTaiexSymbol = 3002;  // "IX0001", the stock-exchange index

// Number, date and time formats.
inline constexpr int32_t kOneDecimal = 9;     // "%.1f"
inline constexpr int32_t kCount = 10;         // "%d"
inline constexpr int32_t kInteger = 16;       // "%d"
inline constexpr int32_t kPercent = 70;       // "%.0f%%"
inline constexpr int32_t kMonthDay = 106;     // "%02d/%02d"
inline constexpr int32_t kDate = 107;         // "%04d/%02d/%02d"
inline constexpr int32_t kHourMinute = 109;   // "%02d:%02d"
inline constexpr int32_t kPriceRise = 111;    // a price in the rise colour
inline constexpr int32_t kPriceFall = 112;    // a price in the fall colour
inline constexpr int32_t kVolume = 122;       // "成交量 %d"

// Notices.
inline constexpr int32_t kLoading = 87;       // 資料載入中...
inline constexpr int32_t kNoData = 88;        // 無資料
inline constexpr int32_t kStockInGroup = 89;  // the group already holds the stock
inline constexpr int32_t kNoSuchStock = 92;
inline constexpr int32_t kNameRefused = 257;  // a group name of other characters

}  // namespace texts
