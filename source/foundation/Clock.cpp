// The monotonic millisecond clock, the UTC+8 market clock and the calendar helpers of charts and lists.
#include "foundation/Clock.h"

#include <cmath>
#include <cstdio>
#include <istream>
#include <limits>
#include <ostream>

#include "foundation/ValueText.h"

namespace {

// Turns dates into whole days and seconds counted from 1970-01-01 and back, so that comparing,
// shifting and week numbering become integer subtraction and division. Record functions go through
// WallSeconds to a count, and those that change a record go back through BreakDownWallSeconds,
// which also carries over out-of-range fields. Only the functions that ask for the present time or
// convert an epoch value call on the system's clock and calendar. Nothing is remembered between
// calls.
constexpr int64_t kSecondsPerDay = 86400;
constexpr std::time_t kTaipeiOffsetSeconds = 8 * 3600;

// Rounds toward negative infinity, where C++ division truncates toward zero: -1 by 86400 gives -1,
// not 0, so the second before 1970 falls on the day before. The divisor must not be 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t quotient = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? quotient - 1 : quotient;
}

// For a positive b the result lies in 0 to b-1 even when a is negative: -1 modulo 12 is 11, the
// index of December.
int64_t FloorMod(int64_t a, int64_t b) {
    return a - FloorDiv(a, b) * b;
}

// Days from 1970-01-01 to a proleptic Gregorian date, month 1-12 and day 1-31 (H. Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    // Years are counted from March here, so January and February belong to the year before and a
    // leap day comes last, shifting no later month.
    year -= month <= 2 ? 1 : 0;
    const int64_t era = FloorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    // With months counted from March as 0, (153 * m + 2) / 5 is the number of days before month m:
    // 0, 31, 61, 92 and so on. 5 March gives 0 + 5 - 1 = 4.
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // A 400-year era has 146097 days, and 719468 days lie between 0000-03-01, where the count
    // starts, and 1970-01-01.
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
    int64_t year;
    int32_t month;  // 1-12
    int32_t day;    // 1-31
};

// The inverse of DaysFromCivil; both must keep the same March-based year and the same offset.
CivilDate CivilFromDays(int64_t days) {
    days += 719468;
    const int64_t era = FloorDiv(days, 146097);
    const int64_t dayOfEra = days - era * 146097;
    // Leap days are taken out before dividing by 365, otherwise the last day of a leap year would
    // spill into the next: day 1460 becomes 1459, which gives year 3 rather than 4.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverts the month formula: day 31 of the March-based year gives 157 / 153 = 1, which is
    // April, and then 31 - 31 + 1 = day 1.
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int32_t day = static_cast<int32_t>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int32_t month = static_cast<int32_t>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Days from 1970-01-01 of a date whose month and day may lie outside their ranges; they carry over.
int64_t DaysFromFields(int64_t year, int64_t month, int64_t day) {
    // Month 14 of 2023 has index 13 and becomes February 2024. The day is added after the first of
    // the month is resolved, so day 0 is the last day of the month before.
    const int64_t monthIndex = month - 1;
    return DaysFromCivil(year + FloorDiv(monthIndex, 12), FloorMod(monthIndex, 12) + 1, 1) + day - 1;
}

// 1970-01-01 was a Thursday.
int32_t WeekdayOfDays(int64_t days) {
    return static_cast<int32_t>(FloorMod(days + 4, 7));
}

// Seconds since 1970-01-01 00:00:00 of the record read as a wall-clock time without zone. Wide enough
// for any field values, so nothing overflows.
int64_t WallSeconds(const std::tm& record) {
    const int64_t days =
        DaysFromFields(int64_t{record.tm_year} + 1900, int64_t{record.tm_mon} + 1, record.tm_mday);
    return days * kSecondsPerDay + int64_t{record.tm_hour} * 3600 + int64_t{record.tm_min} * 60 +
           record.tm_sec;
}

// Fills the record's date, time, weekday and day of year; false, record untouched, when the year won't fit.
bool BreakDownWallSeconds(int64_t seconds, std::tm& record) {
    const int64_t days = FloorDiv(seconds, kSecondsPerDay);
    // Stays within 0 to 86399 because the days were floored: second -1 is day -1 at 86399, that is
    // 23:59:59.
    const int64_t secondOfDay = seconds - days * kSecondsPerDay;
    const CivilDate date = CivilFromDays(days);
    const int64_t yearField = date.year - 1900;
    if (yearField < std::numeric_limits<int>::min() || yearField > std::numeric_limits<int>::max())
        return false;
    record.tm_year = static_cast<int>(yearField);
    record.tm_mon = date.month - 1;
    record.tm_mday = date.day;
    record.tm_hour = static_cast<int>(secondOfDay / 3600);
    record.tm_min = static_cast<int>(secondOfDay / 60 % 60);
    record.tm_sec = static_cast<int>(secondOfDay % 60);
    record.tm_wday = WeekdayOfDays(days);
    record.tm_yday = static_cast<int>(days - DaysFromCivil(date.year, 1, 1));
    record.tm_isdst = 0;
    return true;
}

// The record's wall-clock seconds, with the record normalised in place as a calendar conversion does.
int64_t NormaliseRecord(std::tm& record) {
    // 30 February 2024 becomes 1 March. If the year does not fit, the record stays as given, but
    // the returned count is still exact.
    const int64_t seconds = WallSeconds(record);
    BreakDownWallSeconds(seconds, record);
    return seconds;
}

// Keeps field arithmetic on extreme values defined.
int ClampToInt(int64_t value) {
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

// Returns -1, 0 or 1 for earlier, equal or later; the first differing field decides. The record is
// not normalised, so 9:75 counts as earlier than 10:00.
int32_t CompareTimeOfDay(const std::tm& record, int32_t hour, int32_t minute, int32_t second) {
    if (record.tm_hour != hour)
        return record.tm_hour < hour ? -1 : 1;
    if (record.tm_min != minute)
        return record.tm_min < minute ? -1 : 1;
    if (record.tm_sec != second)
        return record.tm_sec < second ? -1 : 1;
    return 0;
}

}  // namespace

uint64_t GetTickMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

void GetLocalTime(std::tm& out) {
    LocalTimeFromEpoch(std::time(nullptr), out);
}

void LocalTimeFromEpoch(std::time_t seconds, std::tm& out) {
    localtime_r(&seconds, &out);
}

void GetTaipeiTime(std::tm& out) {
    TaipeiTimeFromEpoch(std::time(nullptr), out);
}

void TaipeiTimeFromEpoch(std::time_t seconds, std::tm& out) {
    // Shifting the count and reading it as UTC needs no zone data: 16:00 UTC comes out as 00:00 of
    // the next day.
    const std::time_t shifted = seconds + kTaipeiOffsetSeconds;
    gmtime_r(&shifted, &out);
}

void GetTodayText(std::string& out) {
    std::tm today{};
    GetTaipeiTime(today);
    char digits[48];
    std::snprintf(digits, sizeof digits, "%04lld%02d%02d", static_cast<long long>(today.tm_year) + 1900,
                  today.tm_mon + 1, today.tm_mday);
    out = digits;
}

void WriteDateTime(std::ostream& out, const std::tm& record) {
    // Six int fields of at most 11 characters each with their separators fit easily.
    char text[96];
    std::snprintf(text, sizeof text, "%lld/%02lld/%02d %02d:%02d:%02d",
                  static_cast<long long>(record.tm_year) + 1900, static_cast<long long>(record.tm_mon) + 1,
                  record.tm_mday, record.tm_hour, record.tm_min, record.tm_sec);
    out << text;
}

void ReadDateTime(std::istream& in, std::tm& record) {
    record = std::tm{};
    // A text that ends early leaves these start values in place, since extraction from an ended
    // stream does not touch its target: "2024/03" gives 2024/03/01 00:00:00.
    int year = 1900;
    int month = 1;
    int day = 1;
    in >> year;
    in.get();
    in >> month;
    in.get();
    in >> day;
    int* const timeFields[] = {&record.tm_hour, &record.tm_min, &record.tm_sec};
    for (int* field : timeFields) {
        in.get();
        in >> *field;
    }
    record.tm_year = ClampToInt(int64_t{year} - 1900);
    record.tm_mon = ClampToInt(int64_t{month} - 1);
    record.tm_mday = day;
}

double DiffTimeSeconds(std::tm& a, std::tm& b) {
    return static_cast<double>(NormaliseRecord(a) - NormaliseRecord(b));
}

bool IsTimeBetween(std::tm& t, std::tm& from, std::tm& to) {
    const int64_t time = NormaliseRecord(t);
    return NormaliseRecord(from) <= time && time <= NormaliseRecord(to);
}

bool IsSameDay(const std::tm& a, const std::tm& b) {
    // Compares the fields as they stand, so 30 February and 1 March differ unless the records were
    // normalised before.
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday;
}

bool IsLeapYear(int32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t DaysInMonth(int32_t year, int32_t month) {
    static const int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int32_t WeekdayOfMonthStart(int32_t year, int32_t month) {
    return WeekdayOfDays(DaysFromFields(year, month, 1));
}

int32_t WeekdayOfDate(int32_t year, int32_t month, int32_t day) {
    return WeekdayOfDays(DaysFromFields(year, month, day));
}

void AddDays(std::tm& record, float days) {
    // Far beyond any date in use; keeps the conversion to whole seconds defined for huge or non-finite input.
    constexpr double kLimitSeconds = 1e15;
    // The product is formed in double, as a float cannot hold every second count of a long shift;
    // 1.5 days gives 129600 and -0.5 gives -43200.
    double shift = std::trunc(static_cast<double>(days) * kSecondsPerDay);
    if (std::isnan(shift))
        shift = 0;
    shift = std::fmax(-kLimitSeconds, std::fmin(kLimitSeconds, shift));
    const int64_t seconds = WallSeconds(record) + static_cast<int64_t>(shift);
    // When the target year does not fit, the record keeps its own date and is merely normalised.
    if (!BreakDownWallSeconds(seconds, record))
        NormaliseRecord(record);
}

int32_t WeekOfYear(int32_t year, int32_t month, int32_t day) {
    const int64_t days = DaysFromFields(year, month, day);
    // The year is taken from the resolved date, as carrying may change it: 32 December 2024 counts
    // as 1 January 2025.
    const CivilDate date = CivilFromDays(days);
    const int64_t dayOfYear = days - DaysFromCivil(date.year, 1, 1);
    const int64_t weekday = WeekdayOfDays(days);
    // (weekday + 6) % 7 makes Monday 0. 1 January 2024, a Monday, gives 7 / 7 = 1; 1 January 2023,
    // a Sunday, gives (7 - 6) / 7 = 0.
    return static_cast<int32_t>((dayOfYear + 7 - (weekday + 6) % 7) / 7);
}

bool IsSameWeek(std::string_view a, std::string_view b) {
    // Weeks counted from Sunday 1 January 2006; floor division keeps earlier dates in their own weeks too.
    const int64_t origin = DaysFromCivil(2006, 1, 1) * kSecondsPerDay;
    std::tm first{};
    std::tm second{};
    ParseDateTime(a, first);
    ParseDateTime(b, second);
    // Saturday 31 December 2005 is day -1 and so week -1, while the Sunday after it is day 0 and
    // week 0.
    const int64_t firstDays = FloorDiv(WallSeconds(first) - origin, kSecondsPerDay);
    const int64_t secondDays = FloorDiv(WallSeconds(second) - origin, kSecondsPerDay);
    return FloorDiv(firstDays, 7) == FloorDiv(secondDays, 7);
}

// The four predicates differ just in the accepted sign of the comparison; an equal time satisfies
// only the two "AtOr" forms.
bool IsTmBeforeHms(const std::tm& record, int32_t hour, int32_t minute, int32_t second) {
    return CompareTimeOfDay(record, hour, minute, second) < 0;
}

bool IsTmAtOrBeforeHms(const std::tm& record, int32_t hour, int32_t minute, int32_t second) {
    return CompareTimeOfDay(record, hour, minute, second) <= 0;
}

bool IsTmAfterHms(const std::tm& record, int32_t hour, int32_t minute, int32_t second) {
    return CompareTimeOfDay(record, hour, minute, second) > 0;
}

bool IsTmAtOrAfterHms(const std::tm& record, int32_t hour, int32_t minute, int32_t second) {
    return CompareTimeOfDay(record, hour, minute, second) >= 0;
}
