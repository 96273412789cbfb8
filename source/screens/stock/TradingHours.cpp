#include "screens/stock/TradingHours.h"

#include "datacenter/GameCenter.h"
#include "globalfunc/MarketRules.h"

namespace kit {

bool TradingDayBetween(int32_t fromHour, int32_t fromMinute, int32_t toHour, int32_t toMinute) {
    const GameCenter* center = GameCenter::Instance();
    return center && center->isTradingDay && IsNowAtOrAfter(fromHour, fromMinute) &&
           IsNowAtOrBefore(toHour, toMinute);
}

}  // namespace kit
