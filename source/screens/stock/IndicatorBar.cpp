// The texts the bar builders put on day and intraday bars.
#include "screens/stock/IndicatorBar.h"

#include <algorithm>

#include "foundation/StringPreset.h"

namespace {

constexpr int32_t kShortDateText = 106;
constexpr int32_t kLongDateText = 107;
constexpr int32_t kTimeText = 109;
constexpr int32_t kTradingDayStart = 9 * 3600;

bool IsEightDigits(std::string_view date) {
    if (date.size() != 8)
        return false;
    for (char c : date) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

int32_t Digits(std::string_view text) {
    int32_t value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return value;
}

}  // namespace

bool FillDayBarTexts(IndicatorBar& bar, std::string_view date, std::string_view previousDate) {
    if (!IsEightDigits(date))
        return false;
    const int32_t year = Digits(date.substr(0, 4));
    const int32_t month = Digits(date.substr(4, 2));
    const int32_t day = Digits(date.substr(6, 2));
    bar.date.assign(date);
    GetText(bar.shortDate, kShortDateText, month, day);
    GetText(bar.longDate, kLongDateText, year, month, day);
    bar.pickDate = bar.longDate;

    // A previous date that is not a date counts as the start of the series: the month, never the year.
    bar.axisLabel.clear();
    const bool first = !IsEightDigits(previousDate);
    if (first || previousDate.substr(4, 2) != date.substr(4, 2))
        bar.axisLabel.assign(date.substr(4, 2));
    if (!first && previousDate.substr(0, 4) != date.substr(0, 4))
        bar.axisLabel.assign(date.substr(0, 4));
    return true;
}

void FillIntradayBarTexts(IndicatorBar& bar, int32_t hour, int32_t minute, int32_t second) {
    GetText(bar.shortDate, kTimeText, hour, minute);
    // Fields out of their ranges must not overflow the 32-bit cell.
    const int64_t seconds = int64_t{hour} * 3600 + int64_t{minute} * 60 + second - kTradingDayStart;
    bar.seconds = static_cast<int32_t>(std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX));
}
