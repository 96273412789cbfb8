// Whether the market is open for a screen's refreshes: a trading day, as the server says, within given hours.
#pragma once

#include <cstdint>

namespace kit {

// Today is a trading day and the clock stands from fromHour:fromMinute to toHour:toMinute, both included.
bool TradingDayBetween(int32_t fromHour, int32_t fromMinute, int32_t toHour, int32_t toMinute);

}  // namespace kit
