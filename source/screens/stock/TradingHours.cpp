/*
 * Answers two clock questions for the screens: whether now falls inside trading hours, and how
 * many seconds lie between a given time and a date text.
 */
#include "screens/stock/TradingHours.h"

#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/ValueText.h"
#include "globalfunc/MarketRules.h"

namespace kit {

bool TradingDayBetween(int32_t fromHour, int32_t fromMinute, int32_t toHour, int32_t toMinute) {
    const GameCenter* center = GameCenter::Instance();
    return center && center->isTradingDay && IsNowAtOrAfter(fromHour, fromMinute) &&
           IsNowAtOrBefore(toHour, toMinute);
}

bool SecondsSince(std::tm now, std::string_view text, double& seconds) {
    constexpr size_t kDateLength = 10;  // "yyyy/mm/dd"
    // A ten-character date passes; a shorter text returns false with `seconds` left as it was.
    if (text.size() < kDateLength)
        return false;
    std::tm date{};
    ParseDateTime(text, date);
    seconds = DiffTimeSeconds(now, date);
    return true;
}

}  // namespace kit
