// The small readers behind the big K-line pages' trade rows and intraday series, kept apart so the tests can
// hold them to their cases: feed stamps as market clock fields, minute buckets, the estimate and the axes of
// a day without minutes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "screens/stock/IntradayPanelKit.h"

class VCListBox;

namespace bigkquote {

inline constexpr size_t kTradeColumns = 4;

// Date and time fields as the market's clock (UTC+8) gives them; fields that do not read stay 0.
struct ClockFields {
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// "yyyymmddhhmmss".
ClockFields ReadStamp(std::string_view digits);
// "yyyy/mm/dd hh:mm:ss".
ClockFields ReadSlashed(std::string_view label);
// Days since 1970-01-01 of the date fields.
int64_t DayNumber(const ClockFields& fields);
// Seconds of the stamp after `originSeconds` into the day of `originDay`.
int64_t SecondsAfter(const ClockFields& stamp, const ClockFields& originDay, int32_t originSeconds);
// The index chart's minute of a row `secondsAfterNine` after 09:00: the end of its minute, at most 13:30.
int32_t IndexBucketSeconds(int64_t secondsAfterNine);
// The expected day total at hour:minute from the total so far, by the estimate table; 0 without a row.
double EstimateOf(int32_t hour, int32_t minute, double total);
// Five empty price labels at quarter heights and the hour labels, for a chart without minutes.
void PrepareEmptyAxes(std::vector<AxisLabel>& prices, std::vector<AxisLabel>& hours, int32_t width,
                      int32_t height, bool futures);
// An index level as the market quotes it, to the hundredth (the futures pages keep the one-decimal price
// text); 0.00 for a value that is not finite.
std::string IndexLevelText(double level);
// The trade lists' rows of four items, in four columns across each list.
void FillTradeLists(std::initializer_list<VCListBox*> lists, const std::vector<std::string>& items);
// The hour labels 09 to 13 across `width` and an unlabelled mark at its end (its text kept): on the index
// axis at k x width / 4.5, on the futures axis (08:45 plus 5 hours) where each hour falls.
void PlaceHourLabels(std::vector<AxisLabel>& hours, int32_t width, bool futures);

}  // namespace bigkquote
