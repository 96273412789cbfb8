// The market's clock windows, price ticks, trade-size classes and indicator parameters.
#include "globalfunc/MarketRules.h"

#include <atomic>
#include <cmath>

#include "foundation/Clock.h"

namespace {

// Shared by all clock rules; null selects the system clock. Atomic, so SetMarketClock may run
// while other threads are evaluating rules.
std::atomic<MarketSecondsFunction> marketSeconds{nullptr};

// GetTaipeiTime's reading, with the seconds taken from the pinned source when one is set.
std::tm Now() {
    // Loaded once into a local, so the null test and the call use the same pointer even if
    // SetMarketClock stores null in between.
    MarketSecondsFunction source = marketSeconds.load(std::memory_order_acquire);
    std::tm now{};
    TaipeiTimeFromEpoch(source ? source() : std::time(nullptr), now);
    return now;
}

// Minutes since midnight, the only resolution the rules look at.
int64_t MinuteOfDay(const std::tm& now) {
    return int64_t{now.tm_hour} * 60 + now.tm_min;
}
constexpr int64_t At(int64_t hour, int64_t minute) {
    return hour * 60 + minute;
}

// Both ends are inclusive and seconds are dropped, so a window ending at minute 509 (08:29) still
// holds at 08:29:59. A window running past midnight (first above last) would match nothing.
bool InMinutes(const std::tm& now, int64_t first, int64_t last) {
    const int64_t minute = MinuteOfDay(now);
    return minute >= first && minute <= last;
}

// Compares (hour, minute) pairs without forming minute counts, so any int arguments are safe.
int ComparePair(const std::tm& now, int32_t hour, int32_t minute) {
    // The minutes count only when the hours are equal, and nothing is carried: 09:00 against (8,
    // 60) gives 1, not 0.
    if (now.tm_hour != hour)
        return now.tm_hour < hour ? -1 : 1;
    if (now.tm_min != minute)
        return now.tm_min < minute ? -1 : 1;
    return 0;
}

}  // namespace

void SetMarketClock(MarketSecondsFunction seconds) {
    // Pairs with the acquire load in Now, so whatever the caller wrote before setting the source
    // is visible to the thread that calls it.
    marketSeconds.store(seconds, std::memory_order_release);
}

void GetMarketTime(std::tm& out) {
    out = Now();
}

bool IsBetween0825And0830(const std::tm& now) {
    return InMinutes(now, At(8, 25), At(8, 29));
}
bool IsBetween0830And0900(const std::tm& now) {
    return InMinutes(now, At(8, 30), At(8, 59));
}
bool IsBetween1325And1330(const std::tm& now) {
    return InMinutes(now, At(13, 25), At(13, 29));
}
bool IsBetween0830And0900Or1325And1330(const std::tm& now) {
    return IsBetween0830And0900(now) || IsBetween1325And1330(now);
}
bool IsTradingTime(const std::tm& now) {
    // Ends one minute before IsBetween1325And1330 begins, so the two windows never hold together.
    return InMinutes(now, At(9, 0), At(13, 24));
}
bool IsSessionTime(const std::tm& now) {
    // Covers IsTradingTime, the 13:25 window and the whole minute 13:30, up to 13:30:59.
    return InMinutes(now, At(9, 0), At(13, 30));
}

bool IsBetween0825And0830() {
    return IsBetween0825And0830(Now());
}
bool IsBetween0830And0900() {
    return IsBetween0830And0900(Now());
}
bool IsBetween1325And1330() {
    return IsBetween1325And1330(Now());
}
// One reading for both windows, so a minute change between two readings cannot split the answer.
bool IsBetween0830And0900Or1325And1330() {
    return IsBetween0830And0900Or1325And1330(Now());
}
bool IsTradingTime() {
    return IsTradingTime(Now());
}
bool IsSessionTime() {
    return IsSessionTime(Now());
}

bool IsNowAtOrAfter(const std::tm& now, int32_t hour, int32_t minute) {
    return ComparePair(now, hour, minute) >= 0;
}
bool IsNowAfter(const std::tm& now, int32_t hour, int32_t minute) {
    return ComparePair(now, hour, minute) > 0;
}
bool IsNowAtOrBefore(const std::tm& now, int32_t hour, int32_t minute) {
    return ComparePair(now, hour, minute) <= 0;
}
bool IsNowBefore(const std::tm& now, int32_t hour, int32_t minute) {
    return ComparePair(now, hour, minute) < 0;
}

bool IsNowAtOrAfter(int32_t hour, int32_t minute) {
    return IsNowAtOrAfter(Now(), hour, minute);
}
bool IsNowAfter(int32_t hour, int32_t minute) {
    return IsNowAfter(Now(), hour, minute);
}
bool IsNowAtOrBefore(int32_t hour, int32_t minute) {
    return IsNowAtOrBefore(Now(), hour, minute);
}
bool IsNowBefore(int32_t hour, int32_t minute) {
    return IsNowBefore(Now(), hour, minute);
}

std::pair<float, float> GetPriceTick(float price) {
    // Band lower edges in hundredths with the band's tick; the slack keeps a float sum from falling short.
    struct Band {
        int64_t from;
        float tick;
    };
    // The edges must ascend from 0, because the scan below stops at the first edge the price does
    // not reach.
    static constexpr Band kBands[] = {
        {0, 0.0100005f},     {1000, 0.0500005f},  {5000, 0.1000005f},
        {10000, 0.5000005f}, {50000, 1.0000005f}, {100000, 5.0000005f},
    };
    constexpr int kCount = sizeof kBands / sizeof kBands[0];

    // Whole hundredths: a price reached by float additions (9.99 + 0.01 = 10.0000009) still meets the edge.
    double value = std::isnan(price) ? 0.0 : static_cast<double>(price);
    // llround has no defined result for values outside its range, so infinities and huge prices
    // are limited first. Both limits lie well inside the outermost bands, so the chosen band stays
    // the same.
    value = std::fmin(std::fmax(value, -1e9), 1e9);
    const int64_t cents = std::llround(value * 100.0);

    int band = 0;
    // The count is tested before the next edge is read, which keeps the index inside the table.
    // Negative prices, and NaN taken as 0, stay in the first band.
    while (band + 1 < kCount && cents >= kBands[band + 1].from)
        ++band;
    const float up = kBands[band].tick;
    // At 50.00 the price is 5000 hundredths, so up is about 0.1 and down about 0.05; at 50.10 both
    // are about 0.1. Price 0 also sits on an edge but has no band below it, hence the test for
    // band > 0.
    const float down = (band > 0 && cents == kBands[band].from) ? kBands[band - 1].tick : up;
    return {up, down};
}

int32_t ClassifyTradeAmount(int32_t quantity, float price) {
    // These starting limits remain for prices from 500 up.
    float lower = 2500000.0f;
    float upper = 4000000.0f;
    if (price < 0) {
        lower = upper = 0;
    } else if (price < 30) {
        lower = 400000.0f, upper = 800000.0f;
    } else if (price < 50) {
        lower = 500000.0f, upper = 1000000.0f;
    } else if (price < 100) {
        lower = 700000.0f, upper = 1200000.0f;
    } else if (price < 200) {
        lower = 1200000.0f, upper = 2000000.0f;
    } else if (price < 500) {
        lower = 2000000.0f, upper = 4000000.0f;
    }
    // The limits are compared strictly, so an amount equal to one falls in the class below. At
    // price 45, 10 lots make 450,000 and give -1, 12 lots make 540,000 and give 161, and 23 lots
    // make 1,035,000 and give 169.
    const double amount = static_cast<float>(quantity) * price * 1000.0f;
    if (amount > upper)
        return 169;
    if (amount > lower)
        return 161;
    return -1;
}

int32_t ClassifyVolumeRatio(int32_t volume, int32_t fallback, float average) {
    const float large = 8 * average;
    const float medium = 4 * average;
    // Written as a negation so that a NaN average, which fails every comparison, takes the
    // fallback as well.
    if (!(large > 0 && medium > 0))
        return fallback;
    // With an average of 100 the limits are 800 and 400: a volume of 801 gives 169, 800 gives 161
    // and 400 gives 0.
    if (static_cast<float>(volume) > large)
        return 169;
    if (static_cast<float>(volume) > medium)
        return 161;
    return 0;
}

int32_t GetMaShortPeriod() {
    return 5;
}
int32_t GetMaLongPeriod() {
    return 10;
}
int32_t GetKdPeriod() {
    return 9;
}
int32_t GetMacdFastPeriod() {
    return 12;
}
int32_t GetMacdSlowPeriod() {
    return 26;
}
int32_t GetMacdSignalPeriod() {
    return 9;
}
int32_t GetBreakoutLookback() {
    return 3;
}
