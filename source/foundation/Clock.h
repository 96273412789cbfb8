// The monotonic millisecond clock, the UTC+8 market clock and the calendar helpers of charts and lists.
#pragma once

#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <string>
#include <string_view>

// Dates are std::tm records: year minus 1900, month 0-11, day 1-31, weekday 0 = Sunday, day of year 0-365.
//
// Market dates and times are UTC+8 wall-clock values, so the record arithmetic below (DiffTimeSeconds,
// IsTimeBetween, AddDays, WeekOfYear, IsSameWeek) is plain calendar arithmetic: it reads records as times
// without a zone and gives the same answer whatever the machine's zone or daylight-saving rules.

// Milliseconds of the machine's monotonic clock, arbitrary origin; for elapsed times only.
uint64_t GetTickMs();

// The machine's local date and time now.
void GetLocalTime(std::tm& out);
// The machine's local date and time of a given calendar time (seconds since 1970 UTC), daylight saving
// included.
void LocalTimeFromEpoch(std::time_t seconds, std::tm& out);
// The date and time now at UTC+8, whatever the machine's zone.
void GetTaipeiTime(std::tm& out);
// The UTC+8 date and time of a given calendar time (seconds since 1970 UTC).
void TaipeiTimeFromEpoch(std::time_t seconds, std::tm& out);
// Today's UTC+8 date as eight digits, "20240305".
void GetTodayText(std::string& out);

// "2024/03/05 09:07:03": year, month 1-12, day, hour, minute, second.
void WriteDateTime(std::ostream& out, const std::tm& record);
// Reads that form, each field after one separator character of any kind. Fields missing at the end keep
// their defaults (1900/01/01 00:00:00); the stream's state tells whether the whole form was there.
void ReadDateTime(std::istream& in, std::tm& record);

// a minus b in seconds. Both records are normalised in place (out-of-range fields carried over).
double DiffTimeSeconds(std::tm& a, std::tm& b);
// from <= t <= to; the records are normalised in place.
bool IsTimeBetween(std::tm& t, std::tm& from, std::tm& to);
// Same year, month and day of month.
bool IsSameDay(const std::tm& a, const std::tm& b);

bool IsLeapYear(int32_t year);
// Days of month 1-12 of the year; 0 for a month outside 1-12.
int32_t DaysInMonth(int32_t year, int32_t month);
// Weekday (0 = Sunday) of the first day of month 1-12 in the proleptic Gregorian calendar; months outside
// 1-12 carry into the neighbouring years.
int32_t WeekdayOfMonthStart(int32_t year, int32_t month);
int32_t WeekdayOfDate(int32_t year, int32_t month, int32_t day);

// Moves the record by the given days, truncated toward zero to whole seconds; the result is normalised.
void AddDays(std::tm& record, float days);
// Monday-based week of the year (as %W formats it): 0 before the year's first Monday.
int32_t WeekOfYear(int32_t year, int32_t month, int32_t day);
// True when both date-time texts fall into the same Sunday-to-Saturday week.
bool IsSameWeek(std::string_view a, std::string_view b);

// The record's time of day (hour, minute, second) against the given one.
bool IsTmBeforeHms(const std::tm& record, int32_t hour, int32_t minute, int32_t second);
bool IsTmAtOrBeforeHms(const std::tm& record, int32_t hour, int32_t minute, int32_t second);
bool IsTmAfterHms(const std::tm& record, int32_t hour, int32_t minute, int32_t second);
bool IsTmAtOrAfterHms(const std::tm& record, int32_t hour, int32_t minute, int32_t second);
