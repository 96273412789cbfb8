// The market's clock windows on the UTC+8 wall clock, the exchange's price ticks, trade-size classes and the
// fixed parameters of the technical indicators.
#pragma once

#include <cstdint>
#include <ctime>
#include <utility>

// Every clock rule reads the market clock once per call, the current time turned into UTC+8 as
// GetTaipeiTime does, and looks at its hour and minute only. The overloads taking a record apply the same
// rule to a given UTC+8 time.

// Where the clock rules read the current calendar time (seconds since 1970 UTC); null restores the system
// clock. For tests that pin the time.
using MarketSecondsFunction = std::time_t (*)();
void SetMarketClock(MarketSecondsFunction seconds);
// The UTC+8 date and time now as the clock rules read it (the pinned source when one is set), to the second.
void GetMarketTime(std::tm& out);

// 08:25 to 08:29, 08:30 to 08:59, 13:25 to 13:29 (each to the minute's last second).
bool IsBetween0825And0830();
bool IsBetween0830And0900();
bool IsBetween1325And1330();
bool IsBetween0830And0900Or1325And1330();
// 09:00 to 13:24.
bool IsTradingTime();
// 09:00 to 13:30.
bool IsSessionTime();

bool IsBetween0825And0830(const std::tm& now);
bool IsBetween0830And0900(const std::tm& now);
bool IsBetween1325And1330(const std::tm& now);
bool IsBetween0830And0900Or1325And1330(const std::tm& now);
bool IsTradingTime(const std::tm& now);
bool IsSessionTime(const std::tm& now);

// The current hour and minute against the given ones.
bool IsNowAtOrAfter(int32_t hour, int32_t minute);
bool IsNowAfter(int32_t hour, int32_t minute);
bool IsNowAtOrBefore(int32_t hour, int32_t minute);
bool IsNowBefore(int32_t hour, int32_t minute);

bool IsNowAtOrAfter(const std::tm& now, int32_t hour, int32_t minute);
bool IsNowAfter(const std::tm& now, int32_t hour, int32_t minute);
bool IsNowAtOrBefore(const std::tm& now, int32_t hour, int32_t minute);
bool IsNowBefore(const std::tm& now, int32_t hour, int32_t minute);

// (step up, step down) of an order price: the band's tick, except that at a band's lower edge the step down
// is the tick of the band below. Each carries 0.0000005 so that adding it to a float price never falls short.
// The price is read in whole hundredths, so the edges are exact however the float was reached.
std::pair<float, float> GetPriceTick(float price);

// Text id 169 (large) or 161 (medium) for a trade of `quantity` lots of 1,000 shares at `price`, or -1.
int32_t ClassifyTradeAmount(int32_t quantity, float price);
// 169 above eight times the average, 161 above four times, else 0; the fallback for a zero or negative
// average.
int32_t ClassifyVolumeRatio(int32_t volume, int32_t fallback, float average);

// Indicator periods: the two RSI series, KD, MACD fast, slow and signal, and the breakout look-back in bars.
int32_t GetMaShortPeriod();
int32_t GetMaLongPeriod();
int32_t GetKdPeriod();
int32_t GetMacdFastPeriod();
int32_t GetMacdSlowPeriod();
int32_t GetMacdSignalPeriod();
int32_t GetBreakoutLookback();
