// The one bar record of every chart: texts, prices and volume as the builders fill them, and the indicator
// cells the indicator kit writes (some of them the carried state of its recursive indicators).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct IndicatorBar {
    // ---- Texts ----
    std::string date;       // day bars: yyyymmdd, the bar's key; empty on intraday bars
    std::string shortDate;  // day bars: text 106 (month, day); intraday: text 109 (hour, minute)
    std::string axisLabel;  // month on a month's first bar, year on a year's first bar, else empty
    std::string longDate;   // text 107 (year, month, day)
    std::string pickDate;   // text 107; what date pickers match a bar against

    // ---- Prices and volume ----
    int32_t seconds = 0;  // intraday: seconds after 09:00:00 of the trading day
    float open = 0.0f;
    float close = 0.0f;
    float high = 0.0f;
    float low = 0.0f;
    float avgPrice = 0.0f;
    int32_t baseVolume = 0;  // volume before the live quote was merged into the bar
    int32_t volume = 0;      // lots of 1,000 shares
    // The K-line analysis screen's running volume: the trading day's volume up to this minute bar, or a
    // day, week or month bar's volume as its record gave it (the live merge adds today's on top of it).
    int32_t dayVolume = 0;
    double baseAmount = 0.0;
    double amount = 0.0;
    double dayFigure = 0.0;

    // ---- Indicator cells (the kit) ----
    float sma5 = 0.0f, sma10 = 0.0f, sma20 = 0.0f, sma60 = 0.0f, sma120 = 0.0f, sma240 = 0.0f;
    float ema5 = 0.0f, ema10 = 0.0f, ema20 = 0.0f, ema60 = 0.0f, ema120 = 0.0f, ema240 = 0.0f;
    float volSma5 = 0.0f, volSma10 = 0.0f, volSma20 = 0.0f, volSma60 = 0.0f, volSma120 = 0.0f,
          volSma240 = 0.0f;
    float ema23 = 0.0f;
    float macdFast = 0.0f, macdSlow = 0.0f, macdSignalState = 0.0f;
    float macd = 0.0f, osc = 0.0f;  // DIF is macd + osc
    float rsi5 = 0.0f, rsiUp5 = 0.0f, rsiDown5 = 0.0f;
    float rsi10 = 0.0f, rsiUp10 = 0.0f, rsiDown10 = 0.0f;
    float k9 = 0.0f, d9 = 0.0f;
    float bollUpper1 = 0.0f, bollLower1 = 0.0f, bollUpper2 = 0.0f, bollLower2 = 0.0f;
    float atr10 = 0.0f;
    float keltnerUpper = 0.0f, keltnerMid = 0.0f, keltnerLower = 0.0f;
    float keltnerMidState = 0.0f;
    float atr14 = 0.0f;
    float plusDm14 = 0.0f, minusDm14 = 0.0f;
    float plusDi14 = 0.0f, minusDi14 = 0.0f, adx14 = 0.0f;

    // ---- Further cells ----
    float screenFigure1 = 0.0f;
    int32_t costWeight1 = 0;
    float averageCost1 = 0.0f;
    int32_t costWeight2 = 0;
    float averageCost2 = 0.0f;
    int32_t costWeight3 = 0;
    float averageCost3 = 0.0f;
    std::string note;
    float screenFigure2 = 0.0f;  // on the quote unit's intraday bars: the bar's net funds flow
    int32_t screenCount1 = 0, screenCount2 = 0, screenCount3 = 0, screenCount4 = 0, screenCount5 = 0;
    int32_t breakout = 0;  // 1 broke above the previous closes, -1 below, else carried
    double sar = 0.0;      // computed in float, stored widened
    int32_t sarTrend = 0;  // 1 rising, -1 falling, 0 not yet set
    bool sarFlip = false;
    float sarExtreme = 0.0f;
    float sarStep = 0.0f;
    float bias20 = 0.0f;
    float bias5 = 0.0f;  // the K-line analysis screen's bias against sma5; 0 while sma5 is 0
    int32_t screenCount6 = 0, screenCount7 = 0;
    std::vector<std::pair<float, float>> points;
    std::vector<int32_t> values;
    bool marked = false;

    bool operator==(const IndicatorBar&) const = default;
};

using IndicatorSeries = std::vector<IndicatorBar>;

// ---- Bar texts as the builders fill them (texts 106, 107 and 109 of the current language) ----

// A day bar's date, shortDate, longDate, pickDate and axisLabel from its "yyyymmdd" date. previousDate is the
// date of the bar before it, empty for the first bar of a series. False, and nothing changed, unless the date
// is eight digits.
bool FillDayBarTexts(IndicatorBar& bar, std::string_view date, std::string_view previousDate);
// An intraday bar's shortDate (hour and minute) and its seconds after 09:00:00, from the bar's UTC+8 clock
// fields.
void FillIntradayBarTexts(IndicatorBar& bar, int32_t hour, int32_t minute, int32_t second);
