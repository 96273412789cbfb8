// Whether the market is open for a screen's refreshes: a trading day, as the server says, within given hours.
#pragma once

#include <cstdint>
#include <ctime>
#include <string_view>

namespace kit {

// Today is a trading day and the clock stands from fromHour:fromMinute to toHour:toMinute, both included.
bool TradingDayBetween(int32_t fromHour, int32_t fromMinute, int32_t toHour, int32_t toMinute);

// `now` less the date-time of `text` ("yyyy/mm/dd" or longer), both market civil times, in seconds; false for
// a text too short to be a date.
bool SecondsSince(std::tm now, std::string_view text, double& seconds);

}  // namespace kit
