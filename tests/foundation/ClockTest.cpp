// The monotonic and UTC+8 clocks and the calendar helpers, checked against Python's datetime and calendar.
#include "foundation/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>
#include <sstream>
#include <string>
#include <thread>

#include "support/TestSupport.h"

namespace {

// The tests that loop over this table expect one result whatever the machine zone: an offset of
// zero, a fixed offset east, and one west with daylight saving. A helper that let the machine zone
// leak in through mktime or localtime would differ in at least one of them.
const char* const kZones[] = {"UTC", "Asia/Taipei", "America/New_York"};

// Fields as people write them, with the full year and months from 1, in the order the brace lists
// of the tables rely on. Nothing checks ranges, so a case can hold month 13 or 30 February to test
// normalisation.
struct DateTime {
    int year, month, day, hour, minute, second;
};

// Shifts to the std::tm conventions and nothing more: {2024, 3, 5} becomes tm_year 124, tm_mon 2,
// tm_mday 5. Out-of-range fields pass through unchanged. Weekday, day of year and the
// daylight-saving flag stay 0, so they are not valid expectations in a record built here.
std::tm MakeTm(const DateTime& d) {
    std::tm record{};
    record.tm_year = d.year - 1900;
    record.tm_mon = d.month - 1;
    record.tm_mday = d.day;
    record.tm_hour = d.hour;
    record.tm_min = d.minute;
    record.tm_sec = d.second;
    return record;
}

// Comparing records as text makes a failure readable, but it covers the date and time of day
// alone, so the tests check tm_wday, tm_yday and tm_isdst separately. Both sides of such a
// comparison use the same writer; WriteAndReadDateTime pins the format itself.
std::string Text(const std::tm& record) {
    std::ostringstream out;
    WriteDateTime(out, record);
    return out.str();
}

TEST(ClockTest, TickMsIsTheMonotonicClockInMilliseconds) {
    // The oracle is std::chrono's steady clock (the monotonic clock on Linux) in whole milliseconds; two
    // brackets 25 ms apart show the origin, the unit and the rate.
    auto steadyMs = [] {
        const auto sinceOrigin = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(sinceOrigin).count());
    };
    // Zero makes the growth check at the end of the first pass trivially true; it gains meaning in
    // the second pass.
    uint64_t previous = 0;
    for (int reading = 0; reading < 2; ++reading) {
        if (reading > 0) {
            // Waiting on the oracle clock itself guarantees that 25 ms have passed on it, however
            // the thread is scheduled.
            const uint64_t until = steadyMs() + 25;
            while (steadyMs() < until)
                std::this_thread::yield();
        }
        // The order of these three readings is the test: a counter with the same origin, unit and
        // rounding must fall between the two oracle readings, ends included, since all three may
        // land in the same millisecond.
        const uint64_t before = steadyMs();
        const uint64_t tick = GetTickMs();
        const uint64_t after = steadyMs();
        EXPECT_LE(before, tick) << reading;
        EXPECT_LE(tick, after) << reading;
        // The wait began after the previous tick was taken, so the second tick must be at least 25
        // larger.
        EXPECT_GE(tick, previous + (reading > 0 ? 25 : 0)) << reading;
        previous = tick;
    }
    // Not the calendar clock, which stands decades of milliseconds past any monotonic reading.
    const auto calendarMs = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // The LL suffix keeps the product in 64 bits: 365 * 86400 * 1000 is 31,536,000,000, which a
    // 32-bit int cannot hold.
    constexpr int64_t kYearMs = 365LL * 86400 * 1000;
    // The cast keeps the subtraction signed, so a tick larger than the calendar time would give a
    // negative difference and fail instead of wrapping to a huge value.
    EXPECT_GT(calendarMs.count() - static_cast<int64_t>(GetTickMs()), kYearMs);
}

TEST(ClockTest, TaipeiTimeOfAnInstantIsTheSameInEveryZone) {
    // Epoch seconds of UTC instants from Python's calendar.timegm, and the UTC+8 wall clock of each.
    struct Case {
        // Wide enough for 2147483648, one more than the largest 32-bit signed value.
        long long epoch;
        DateTime taipei;
        // Both count from 0, with Sunday as weekday 0. For 16 July 2024 the six months before give
        // 31+29+31+30+31+30 = 182 days, plus 15 makes 197.
        int weekday, dayOfYear;
    } cases[] = {
        {1721075400LL, {2024, 7, 16, 4, 30, 0}, 2, 197},  // 2024-07-15 20:30 UTC, summer time in New York
        {1705350600LL, {2024, 1, 16, 4, 30, 0}, 2, 15},   // 2024-01-15 20:30 UTC
        {1704038400LL, {2024, 1, 1, 0, 0, 0}, 1, 0},      // new year
        {1709136000LL, {2024, 2, 29, 0, 0, 0}, 4, 59},    // leap day
        {1710054000LL, {2024, 3, 10, 15, 0, 0}, 0, 69},   // New York's switch to summer time
        {0LL, {1970, 1, 1, 8, 0, 0}, 4, 0},
        {2147483648LL, {2038, 1, 19, 11, 14, 8}, 2, 18},  // past 32-bit seconds
    };
    for (const char* zone : kZones) {
        // The object needs a name: an unnamed temporary would be destroyed at the end of this
        // statement, before the cases run.
        testsupport::ScopedTimeZone scope(zone);
        for (const Case& c : cases) {
            std::tm record{};
            TaipeiTimeFromEpoch(static_cast<std::time_t>(c.epoch), record);
            EXPECT_EQ(Text(record), Text(MakeTm(c.taipei))) << zone << " " << c.epoch;
            EXPECT_EQ(record.tm_wday, c.weekday) << zone << " " << c.epoch;
            EXPECT_EQ(record.tm_yday, c.dayOfYear) << zone << " " << c.epoch;
        }
    }
}

TEST(ClockTest, CurrentTaipeiTimeAndTodayTextFollowTheCalendarTime) {
    for (const char* zone : kZones) {
        testsupport::ScopedTimeZone scope(zone);
        // The two calendar readings enclose both calls under test, because the second, or even the
        // day, can change while they run.
        const std::time_t before = std::time(nullptr);
        std::tm now{};
        GetTaipeiTime(now);
        std::string today;
        GetTodayText(today);
        const std::time_t after = std::time(nullptr);

        std::tm first{};
        std::tm last{};
        TaipeiTimeFromEpoch(before, first);
        TaipeiTimeFromEpoch(after, last);
        // The current time cannot be predicted exactly, so it may match either end of the bracket.
        EXPECT_TRUE(Text(now) == Text(first) || Text(now) == Text(last)) << zone;
        char digits[48];
        // Even three int values of the greatest printed width, 11 characters each, fit in the
        // 48-byte buffer with the terminator.
        std::snprintf(digits, sizeof digits, "%04d%02d%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
        EXPECT_EQ(today.size(), 8u);
        // If midnight in UTC+8 falls inside the bracket, the record and the text may belong to
        // different days, so they are compared only when both ends share a day. The length check
        // above holds either way.
        if (IsSameDay(first, last)) {
            EXPECT_EQ(today, digits) << zone;
        }
    }
}

TEST(ClockTest, LocalTimeOfAnInstantFollowsTheMachineZoneAndItsDaylightSaving) {
    // Python: datetime.fromtimestamp(epoch, ZoneInfo(zone)); weekday with 0 = Sunday, day of year from 0 and
    // whether daylight saving is in force.
    struct Local {
        DateTime at;
        int weekday, dayOfYear, dst;
    };
    // One instant with its expected reading in each zone. Around a switch the pairs lie one second
    // apart: 1710053999 reads 1:59:59 in New York and 1710054000 reads 3:00:00, while Taipei
    // simply moves from 14:59:59 to 15:00:00.
    struct Case {
        long long epoch;
        Local taipei, newYork;
    } cases[] = {
        // New York's last winter second and first summer second (2:00 is skipped), its last summer second
        // and the 1:00 that comes again; then days that differ between the zones, the epoch and 2038.
        {1710053999LL, {{2024, 3, 10, 14, 59, 59}, 0, 69, 0}, {{2024, 3, 10, 1, 59, 59}, 0, 69, 0}},
        {1710054000LL, {{2024, 3, 10, 15, 0, 0}, 0, 69, 0}, {{2024, 3, 10, 3, 0, 0}, 0, 69, 1}},
        {1730613599LL, {{2024, 11, 3, 13, 59, 59}, 0, 307, 0}, {{2024, 11, 3, 1, 59, 59}, 0, 307, 1}},
        {1730613600LL, {{2024, 11, 3, 14, 0, 0}, 0, 307, 0}, {{2024, 11, 3, 1, 0, 0}, 0, 307, 0}},
        {1721075400LL, {{2024, 7, 16, 4, 30, 0}, 2, 197, 0}, {{2024, 7, 15, 16, 30, 0}, 1, 196, 1}},
        {1705289400LL, {{2024, 1, 15, 11, 30, 0}, 1, 14, 0}, {{2024, 1, 14, 22, 30, 0}, 0, 13, 0}},
        {1704038400LL, {{2024, 1, 1, 0, 0, 0}, 1, 0, 0}, {{2023, 12, 31, 11, 0, 0}, 0, 364, 0}},
        {0LL, {{1970, 1, 1, 8, 0, 0}, 4, 0, 0}, {{1969, 12, 31, 19, 0, 0}, 3, 364, 0}},
        {2147483648LL, {{2038, 1, 19, 11, 14, 8}, 2, 18, 0}, {{2038, 1, 18, 22, 14, 8}, 1, 17, 0}},
    };
    // UTC is left out because each case holds expectations for these two zones alone.
    for (const char* zone : {"Asia/Taipei", "America/New_York"}) {
        testsupport::ScopedTimeZone scope(zone);
        const bool taipei = std::string(zone) == "Asia/Taipei";
        for (const Case& c : cases) {
            const Local& expected = taipei ? c.taipei : c.newYork;
            std::tm record{};
            LocalTimeFromEpoch(static_cast<std::time_t>(c.epoch), record);
            EXPECT_EQ(Text(record), Text(MakeTm(expected.at))) << zone << " " << c.epoch;
            EXPECT_EQ(record.tm_wday, expected.weekday) << zone << " " << c.epoch;
            EXPECT_EQ(record.tm_yday, expected.dayOfYear) << zone << " " << c.epoch;
            // In std::tm a positive flag means daylight saving is in force, zero that it is not
            // and a negative value that it is unknown, so the sign is compared rather than the
            // exact value. The flag is what tells the two passes through New York's 1:00 hour
            // apart.
            EXPECT_EQ(record.tm_isdst > 0, expected.dst != 0) << zone << " " << c.epoch;
        }
    }
}

TEST(ClockTest, CurrentLocalTimeIsTheMachineZonesWallClockNow) {
    // The wall clock read back as UTC (timegm) lies the zone's offset away from the calendar time: eight
    // hours ahead in Taipei, four (summer) or five hours behind in New York.
    struct Zone {
        const char* name;
        int64_t standardOffset;
        int64_t summerOffset;
    } zones[] = {{"Asia/Taipei", 8 * 3600, 8 * 3600}, {"America/New_York", -5 * 3600, -4 * 3600}};
    for (const Zone& zone : zones) {
        testsupport::ScopedTimeZone scope(zone.name);
        const std::time_t before = std::time(nullptr);
        std::tm local{};
        GetLocalTime(local);
        const std::time_t after = std::time(nullptr);
        // The flag returned by the call selects the offset, so a wrong flag in New York shifts the
        // result by an hour and breaks one of the bounds below.
        const int64_t offset = local.tm_isdst > 0 ? zone.summerOffset : zone.standardOffset;
        // timegm takes a pointer to a mutable record and may rewrite its fields, so it works on a
        // copy and the failure messages still show what GetLocalTime returned.
        std::tm wall = local;
        const int64_t wallSeconds = static_cast<int64_t>(timegm(&wall));
        // Removing the offset recovers the instant: at 00:00 UTC Taipei's wall clock shows 08:00,
        // which timegm reads 28800 seconds too late, and subtracting 28800 restores it.
        EXPECT_GE(wallSeconds - offset, static_cast<int64_t>(before)) << zone.name << " " << Text(local);
        EXPECT_LE(wallSeconds - offset, static_cast<int64_t>(after)) << zone.name << " " << Text(local);
    }
}

TEST(ClockTest, WriteAndReadDateTime) {
    std::ostringstream out;
    // Single-digit fields show the zero padding to two places.
    WriteDateTime(out, MakeTm({2024, 3, 5, 9, 7, 3}));
    EXPECT_EQ(out.str(), "2024/03/05 09:07:03");

    std::tm extreme{};
    // The writer has to add 1900 to the year and 1 to the month. At the largest int both sums
    // overflow 32 bits, so the expected 2147485547 and 2147483648 require wider arithmetic.
    extreme.tm_year = 2147483647;
    extreme.tm_mon = 2147483647;
    extreme.tm_mday = -1;
    std::ostringstream wide;
    WriteDateTime(wide, extreme);
    EXPECT_EQ(wide.str(), "2147485547/2147483648/-1 00:00:00");

    // The second date uses dashes, so the reader must accept both separators.
    std::istringstream in("2024/03/05 09:07:03;1999-12-31");
    std::tm record{};
    // A stale value planted here shows that reading clears fields the text does not supply.
    record.tm_wday = 3;
    ReadDateTime(in, record);
    EXPECT_FALSE(in.fail());
    EXPECT_EQ(Text(record), "2024/03/05 09:07:03");
    EXPECT_EQ(record.tm_wday, 0);  // every field starts at 0
    // The read must stop directly after the seconds. Taking the semicolon here also puts the
    // stream at the start of the second date for the next read.
    EXPECT_EQ(in.get(), ';');
    ReadDateTime(in, record);
    EXPECT_TRUE(in.fail());  // the time is missing
    EXPECT_EQ(Text(record), "1999/12/31 00:00:00");

    std::istringstream empty("");
    // The record still holds 1999/12/31 from the read above. A failed read of empty input must
    // replace that with 1 January 1900 rather than leave the old date behind.
    ReadDateTime(empty, record);
    EXPECT_TRUE(empty.fail());
    EXPECT_EQ(Text(record), "1900/01/01 00:00:00");
}

TEST(ClockTest, LeapYearsAndMonthLengths) {
    // The years cover each branch of the Gregorian rule: 2024 is divisible by 4, 2000 by 400, 1900
    // and 2100 by 100 but not by 400, and 2023 by none of these.
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2100));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    const int32_t lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int32_t month = 1; month <= 12; ++month)
        EXPECT_EQ(DaysInMonth(2023, month), lengths[month - 1]) << month;
    // Months just outside 1 to 12 give 0 days; unlike in WeekdayOfMonthStart, they do not carry
    // into another year.
    EXPECT_EQ(DaysInMonth(2023, 0), 0);
    EXPECT_EQ(DaysInMonth(2023, 13), 0);
}

TEST(ClockTest, WeekdaysMatchPython) {
    // (datetime.date(y, m, 1).weekday() + 1) % 7
    struct MonthCase {
        // Python counts Monday as 0, and the formula above turns that into Sunday as 0: 1 January
        // 2024, a Monday, goes from 0 to 1. February and March 1900 both start on weekday 4
        // because February had exactly four weeks, while in leap year 2000 the start moves from 2
        // to 3.
        int32_t year, month, weekday;
    } monthStarts[] = {
        {1900, 1, 1}, {1900, 2, 4}, {1900, 3, 4},  {1901, 1, 2}, {1904, 2, 1},  {1904, 3, 2}, {1999, 12, 3},
        {2000, 1, 6}, {2000, 2, 2}, {2000, 3, 3},  {2006, 1, 0}, {2023, 10, 0}, {2024, 1, 1}, {2024, 2, 4},
        {2024, 3, 5}, {2038, 1, 5}, {2099, 12, 2}, {2100, 1, 5}, {2100, 2, 1},  {2100, 3, 1}, {2100, 12, 3},
    };
    for (const MonthCase& c : monthStarts)
        EXPECT_EQ(WeekdayOfMonthStart(c.year, c.month), c.weekday) << c.year << "/" << c.month;
    // Months outside 1-12 carry into the neighbouring years.
    EXPECT_EQ(WeekdayOfMonthStart(2023, 13), WeekdayOfMonthStart(2024, 1));
    // Month 0 is December of the year before.
    EXPECT_EQ(WeekdayOfMonthStart(2024, 0), WeekdayOfMonthStart(2023, 12));

    struct DateCase {
        // These dates sit mostly at month and year ends and around leap days, where an offset by
        // one shows. Year 1 checks that the arithmetic holds far before 1900.
        int32_t year, month, day, weekday;
    } dates[] = {
        {1900, 2, 28, 3},  {1900, 3, 1, 4},   {1900, 12, 31, 1}, {1970, 1, 1, 4},   {1996, 2, 29, 4},
        {2000, 2, 29, 2},  {2000, 12, 31, 0}, {2006, 1, 1, 0},   {2012, 12, 21, 5}, {2024, 2, 29, 4},
        {2024, 3, 5, 2},   {2024, 12, 31, 2}, {2050, 7, 4, 1},   {2100, 2, 28, 0},  {2100, 3, 1, 1},
        {2100, 12, 31, 5}, {1, 1, 1, 1},
    };
    for (const DateCase& c : dates)
        EXPECT_EQ(WeekdayOfDate(c.year, c.month, c.day), c.weekday)
            << c.year << "/" << c.month << "/" << c.day;
}

TEST(ClockTest, WeekOfYearCountsFromMondaysAsPercentW) {
    // int(datetime.date(y, m, d).strftime('%W'))
    struct Case {
        // Days before the year's first Monday are week 0. 1 January 2023 was a Sunday, so it is
        // week 0 and the next day week 1; 2024 began on a Monday, so it starts at week 1 and its
        // 366 days reach week 53.
        int32_t year, month, day, week;
    } cases[] = {
        {2023, 1, 1, 0},    {2023, 1, 2, 1}, {2024, 1, 1, 1},   {2024, 1, 7, 1},    {2024, 1, 8, 2},
        {2024, 12, 31, 53}, {2000, 1, 1, 0}, {2000, 1, 3, 1},   {2000, 12, 31, 52}, {1900, 1, 1, 1},
        {1900, 12, 31, 53}, {2017, 1, 1, 0}, {2017, 1, 2, 1},   {2018, 1, 1, 1},    {2020, 12, 31, 52},
        {2021, 1, 3, 0},    {2021, 1, 4, 1}, {2100, 6, 15, 24}, {2012, 2, 29, 9},   {2026, 1, 4, 0},
        {2026, 1, 5, 1},
    };
    for (const char* zone : kZones) {
        testsupport::ScopedTimeZone scope(zone);
        for (const Case& c : cases)
            EXPECT_EQ(WeekOfYear(c.year, c.month, c.day), c.week)
                << zone << " " << c.year << "/" << c.month << "/" << c.day;
    }
    // An out-of-range day is carried into the next year as the platform's normalisation does.
    EXPECT_EQ(WeekOfYear(2023, 12, 32), 1);
}

TEST(ClockTest, AddDaysIsCalendarArithmeticInEveryZone) {
    // Python: naive datetime + timedelta(seconds=trunc(float32(days) * 86400)); weekday with 0 = Sunday.
    struct Case {
        // The shift is cut to whole seconds toward zero. 0.1f is slightly more than 0.1, so in
        // double it gives about 8640.0001 seconds, cut to 8640, and 10:00 becomes 12:24. For -0.1f
        // rounding down would give -8641 and 07:35:59 instead of the expected 07:36:00.
        DateTime from;
        float days;
        DateTime to;
        int weekday, dayOfYear;
    } cases[] = {
        {{2024, 3, 10, 12, 0, 0}, -1.5f, {2024, 3, 9, 0, 0, 0}, 6, 68},    // New York's summer-time start
        {{2024, 3, 9, 2, 30, 0}, 1.0f, {2024, 3, 10, 2, 30, 0}, 0, 69},    // an hour New York skips
        {{2024, 11, 2, 1, 30, 0}, 1.0f, {2024, 11, 3, 1, 30, 0}, 0, 307},  // an hour New York repeats
        {{2024, 11, 3, 1, 30, 0}, 1.0f, {2024, 11, 4, 1, 30, 0}, 1, 308},
        {{2023, 12, 31, 23, 0, 0}, 0.25f, {2024, 1, 1, 5, 0, 0}, 1, 0},
        {{2024, 2, 28, 12, 0, 0}, 1.0f, {2024, 2, 29, 12, 0, 0}, 4, 59},
        {{2023, 2, 28, 12, 0, 0}, 1.0f, {2023, 3, 1, 12, 0, 0}, 3, 59},
        {{2024, 3, 1, 0, 0, 0}, -1.0f, {2024, 2, 29, 0, 0, 0}, 4, 59},
        {{2100, 2, 28, 0, 0, 0}, 1.0f, {2100, 3, 1, 0, 0, 0}, 1, 59},
        {{2024, 1, 31, 10, 0, 0}, 0.1f, {2024, 1, 31, 12, 24, 0}, 3, 30},
        {{2024, 1, 31, 10, 0, 0}, -0.1f, {2024, 1, 31, 7, 36, 0}, 3, 30},
        {{2024, 6, 15, 0, 0, 0}, 366.0f, {2025, 6, 16, 0, 0, 0}, 1, 166},
        {{2024, 3, 31, 9, 0, 0}, -31.0f, {2024, 2, 29, 9, 0, 0}, 4, 59},
        {{2000, 1, 1, 0, 0, 0}, -0.5f, {1999, 12, 31, 12, 0, 0}, 5, 364},
        {{2024, 2, 30, 25, 61, 61}, 0.0f, {2024, 3, 2, 2, 2, 1}, 6, 61},  // out-of-range fields normalised
        {{2023, 13, 1, 0, 0, 0}, 0.0f, {2024, 1, 1, 0, 0, 0}, 1, 0},
        {{2024, 0, 1, 0, 0, 0}, 0.0f, {2023, 12, 1, 0, 0, 0}, 5, 334},
    };
    for (const char* zone : kZones) {
        testsupport::ScopedTimeZone scope(zone);
        for (const Case& c : cases) {
            // AddDays changes the record in place, so each zone starts again from a fresh one.
            // With a zero shift it still normalises: 30 February 25:61:61 carries 61 seconds into
            // the minutes, 62 minutes into the hours and 26 hours into the day, giving 2 March
            // 02:02:01.
            std::tm record = MakeTm(c.from);
            AddDays(record, c.days);
            EXPECT_EQ(Text(record), Text(MakeTm(c.to)))
                << zone << " " << Text(MakeTm(c.from)) << " " << c.days;
            // MakeTm left both fields at 0, so matching values prove that AddDays recomputes them
            // for the new date.
            EXPECT_EQ(record.tm_wday, c.weekday) << zone << " " << Text(record);
            EXPECT_EQ(record.tm_yday, c.dayOfYear) << zone << " " << Text(record);
        }
    }
}

TEST(ClockTest, AddDaysSurvivesNonFiniteAndHugeShifts) {
    std::tm record = MakeTm({2024, 3, 5, 9, 0, 0});
    // NaN and the infinities have no whole number of seconds, and converting them to an integer is
    // undefined in C++. The expected result is that the record stays as it was.
    AddDays(record, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Text(record), "2024/03/05 09:00:00");
    AddDays(record, std::numeric_limits<float>::infinity());
    AddDays(record, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(Text(record), "2024/03/05 09:00:00");
    // This shift is finite but far beyond any integer type, so it has to be limited before
    // conversion. Only a very late year is required, not an exact date, which also shows that the
    // shift is not ignored as infinity is.
    AddDays(record, 3e38f);
    EXPECT_GT(record.tm_year, 1000000);
}

TEST(ClockTest, DiffAndBetweenIgnoreDaylightSavingAndNormalise) {
    // The seconds are a minus b, so an earlier a gives a negative value. In New York 10 March 2024
    // lasts 23 hours and 3 November 25, yet both must count as 86400 seconds.
    struct Case {
        DateTime a, b;
        double seconds;
    } cases[] = {
        {{2024, 3, 11, 0, 0, 0}, {2024, 3, 10, 0, 0, 0}, 86400},
        {{2024, 11, 4, 0, 0, 0}, {2024, 11, 3, 0, 0, 0}, 86400},
        {{2024, 1, 1, 0, 0, 0}, {2023, 12, 31, 23, 59, 30}, 30},
        {{2024, 3, 1, 0, 0, 0}, {2024, 2, 28, 0, 0, 0}, 172800},
        {{2023, 3, 1, 0, 0, 0}, {2023, 2, 28, 0, 0, 0}, 86400},
        {{2024, 3, 5, 8, 0, 0}, {2024, 3, 5, 9, 0, 0}, -3600},
    };
    for (const char* zone : kZones) {
        testsupport::ScopedTimeZone scope(zone);
        for (const Case& c : cases) {
            std::tm a = MakeTm(c.a);
            std::tm b = MakeTm(c.b);
            a.tm_isdst = 1;  // a flag from a local clock does not shift the market time
            EXPECT_EQ(DiffTimeSeconds(a, b), c.seconds) << zone << " " << Text(a);
        }
        // 2024 has 29 days in February, so day 30 becomes 1 March, a Friday. As both bounds equal
        // that moment, the check passes only if the range includes its ends.
        std::tm overflowing = MakeTm({2024, 2, 30, 9, 0, 0});
        std::tm from = MakeTm({2024, 3, 1, 9, 0, 0});
        std::tm to = MakeTm({2024, 3, 1, 9, 0, 0});
        EXPECT_TRUE(IsTimeBetween(overflowing, from, to)) << zone;
        EXPECT_EQ(Text(overflowing), "2024/03/01 09:00:00");  // normalised in place
        EXPECT_EQ(overflowing.tm_wday, 5);
        // One second past either bound is enough to fall outside.
        std::tm later = MakeTm({2024, 3, 1, 9, 0, 1});
        EXPECT_FALSE(IsTimeBetween(later, from, to)) << zone;
        std::tm earlier = MakeTm({2024, 3, 1, 8, 59, 59});
        EXPECT_FALSE(IsTimeBetween(earlier, from, to)) << zone;
    }
}

TEST(ClockTest, SameDayAndSameSundayWeek) {
    // The time of day is ignored, while month and year must match as well as the day number.
    EXPECT_TRUE(IsSameDay(MakeTm({2024, 3, 5, 0, 0, 0}), MakeTm({2024, 3, 5, 23, 59, 59})));
    EXPECT_FALSE(IsSameDay(MakeTm({2024, 3, 5, 0, 0, 0}), MakeTm({2024, 4, 5, 0, 0, 0})));
    EXPECT_FALSE(IsSameDay(MakeTm({2024, 3, 5, 0, 0, 0}), MakeTm({2023, 3, 5, 0, 0, 0})));

    struct Case {
        // The texts may hold a date alone or a date with a time.
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"2024/03/03", "2024/03/09", true},  // Sunday and Saturday
        {"2024/03/09", "2024/03/10", false},
        {"2024/03/09 23:59:59", "2024/03/10 00:00:00", false},
        {"2006/01/01 00:00:00", "2006/01/07 23:59:59", true},
        {"2005/12/31", "2006/01/01", false},  // before the origin weeks still run Sunday to Saturday
        {"2005/12/25", "2005/12/31 12:00:00", true},
        {"2024/11/03 01:30:00", "2024/11/09 23:00:00", true},
    };
    for (const char* zone : kZones) {
        testsupport::ScopedTimeZone scope(zone);
        for (const Case& c : cases) {
            // Swapping the arguments must not change the answer. Dates before the origin need
            // rounding down: if days are counted from Sunday 2006/01/01, the day before is -1, and
            // C++ division gives -1 / 7 = 0, which would put that Saturday in the following week.
            EXPECT_EQ(IsSameWeek(c.a, c.b), c.same) << zone << " " << c.a << " " << c.b;
            EXPECT_EQ(IsSameWeek(c.b, c.a), c.same) << zone << " " << c.b << " " << c.a;
        }
    }
}

TEST(ClockTest, TimeOfDayComparisons) {
    struct Case {
        DateTime at;
        // The expected answers against 09:00:00. The columns pair up as opposites, before with
        // atOrAfter and after with atOrBefore, and only the exact moment makes both inclusive
        // forms true.
        bool before, atOrBefore, after, atOrAfter;
    } cases[] = {
        {{2024, 3, 5, 9, 0, 0}, false, true, false, true},
        {{2024, 3, 5, 8, 59, 59}, true, true, false, false},
        {{2024, 3, 5, 9, 0, 1}, false, false, true, true},
        {{2024, 3, 5, 8, 1, 0}, true, true, false, false},  // hour decides before minutes
        {{2024, 3, 5, 10, 0, 0}, false, false, true, true},
    };
    for (const Case& c : cases) {
        const std::tm record = MakeTm(c.at);
        EXPECT_EQ(IsTmBeforeHms(record, 9, 0, 0), c.before) << Text(record);
        EXPECT_EQ(IsTmAtOrBeforeHms(record, 9, 0, 0), c.atOrBefore) << Text(record);
        EXPECT_EQ(IsTmAfterHms(record, 9, 0, 0), c.after) << Text(record);
        EXPECT_EQ(IsTmAtOrAfterHms(record, 9, 0, 0), c.atOrAfter) << Text(record);
    }
    // Minutes decide before seconds: 09:00:59 precedes 09:01:00 although 59 is greater than 0.
    EXPECT_TRUE(IsTmBeforeHms(MakeTm({2024, 3, 5, 9, 0, 59}), 9, 1, 0));
}

}  // namespace
