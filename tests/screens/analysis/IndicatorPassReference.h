// What the indicator kit's and the chart panels' indicator-pass tests share: a 300-bar walk that exercises
// every cell, the cells by the names the numpy and pandas reference scripts give them, the scripts run on a
// CSV of the bars, and the pass held against their values within tolerances fit for 32-bit floats.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "screens/stock/IndicatorBar.h"
#include "support/TestSupport.h"

namespace passreference {

// A random walk around 100 with wicks, a stretch locked at the limit (open = high = low = close, no move for
// fifteen bars), a day that traded nothing, turnover near the day's prices and three cost weights.
inline std::vector<IndicatorBar> Walk300() {
    std::mt19937 random(20260102);
    std::normal_distribution<double> move(0.0, 0.015);
    std::uniform_real_distribution<double> wick(0.0, 0.01);
    std::uniform_int_distribution<int32_t> lots(1, 40000);
    std::uniform_int_distribution<int32_t> weight(1, 1000);
    std::vector<IndicatorBar> bars;
    double price = 100.0;
    for (int32_t i = 0; i < 300; ++i) {
        IndicatorBar bar;
        const double open = price;
        const bool locked = i >= 140 && i < 155;
        if (!locked)
            price *= std::exp(move(random));
        bar.open = static_cast<float>(open);
        bar.close = static_cast<float>(price);
        bar.high = locked ? bar.close : static_cast<float>(std::max(open, price) * (1.0 + wick(random)));
        bar.low = locked ? bar.close : static_cast<float>(std::min(open, price) * (1.0 - wick(random)));
        bar.volume = bar.dayVolume = i == 210 ? 0 : lots(random);
        bar.amount = bar.volume * 1000.0 * (open + price) / 2.0;
        bar.costWeight1 = weight(random);
        bar.costWeight2 = i % 7 == 3 ? 0 : weight(random);
        bar.costWeight3 = bar.volume;
        bars.push_back(bar);
    }
    return bars;
}

struct FloatCell {
    const char* name;
    float IndicatorBar::*cell;
};
#define CELL(name)                 \
    FloatCell {                    \
#name, &IndicatorBar::name \
    }
inline const FloatCell kCells[] = {
    CELL(sma5),
    CELL(sma10),
    CELL(sma20),
    CELL(sma60),
    CELL(sma120),
    CELL(sma240),
    CELL(ema5),
    CELL(ema10),
    CELL(ema20),
    CELL(ema23),
    CELL(ema60),
    CELL(ema120),
    CELL(ema240),
    CELL(volSma5),
    CELL(volSma10),
    CELL(volSma20),
    CELL(volSma60),
    CELL(volSma120),
    CELL(volSma240),
    CELL(macdFast),
    CELL(macdSlow),
    CELL(macdSignalState),
    CELL(macd),
    CELL(osc),
    CELL(rsi5),
    CELL(rsiUp5),
    CELL(rsiDown5),
    CELL(rsi10),
    CELL(rsiUp10),
    CELL(rsiDown10),
    CELL(k9),
    CELL(d9),
    CELL(bollUpper1),
    CELL(bollLower1),
    CELL(bollUpper2),
    CELL(bollLower2),
    CELL(atr10),
    CELL(atr14),
    CELL(plusDm14),
    CELL(minusDm14),
    CELL(plusDi14),
    CELL(minusDi14),
    CELL(adx14),
    CELL(keltnerMid),
    CELL(keltnerUpper),
    CELL(keltnerLower),
    CELL(keltnerMidState),
    CELL(averageCost1),
    CELL(averageCost2),
    CELL(averageCost3),
    CELL(sarExtreme),
    CELL(sarStep),
    CELL(bias5),
    CELL(bias20),
};
#undef CELL

inline std::set<std::string> DifferingCells(const IndicatorBar& a, const IndicatorBar& b) {
    std::set<std::string> names;
    for (const FloatCell& c : kCells)
        if (std::memcmp(&(a.*c.cell), &(b.*c.cell), sizeof(float)) != 0)
            names.insert(c.name);
    if (a.breakout != b.breakout)
        names.insert("breakout");
    if (std::memcmp(&a.sar, &b.sar, sizeof(double)) != 0 || a.sarTrend != b.sarTrend ||
        a.sarFlip != b.sarFlip)
        names.insert("sar");
    return names;
}

// Whether Debian's python3 has numpy and pandas to run the reference scripts.
inline bool Present() {
    return std::system("/usr/bin/python3 -c 'import numpy, pandas' >/dev/null 2>&1") == 0;
}

// The bars as the reference scripts read them: open, high, low, close, volume, amount and the three weights.
inline void WriteBars(const std::string& path, const std::vector<IndicatorBar>& bars) {
    std::ofstream out(path);
    out << "open,high,low,close,volume,amount,w1,w2,w3\n";
    char line[256];
    for (const IndicatorBar& bar : bars) {
        std::snprintf(line, sizeof line, "%.9g,%.9g,%.9g,%.9g,%d,%.17g,%d,%d,%d\n", bar.open, bar.high,
                      bar.low, bar.close, bar.volume, bar.amount, bar.costWeight1, bar.costWeight2,
                      bar.costWeight3);
        out << line;
    }
}

// Runs the script at `path` (from the source root) on `input`, writing `output`; the command when it fails,
// else empty.
inline std::string RunScript(const std::string& path, const std::string& input, const std::string& output) {
    const std::string command =
        "/usr/bin/python3 '" + testsupport::SourcePath(path) + "' '" + input + "' '" + output + "'";
    return std::system(command.c_str()) == 0 ? std::string() : command;
}

// Runs tests/screens/analysis/<script>, as RunScript.
inline std::string Run(const std::string& script, const std::string& input, const std::string& output) {
    return RunScript("tests/screens/analysis/" + script, input, output);
}

// A script's CSV, one map of named values a row.
inline std::vector<std::map<std::string, double>> ReadRows(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> header;
    std::vector<std::map<std::string, double>> rows;
    if (!std::getline(in, line))
        return rows;
    std::stringstream names(line);
    for (std::string name; std::getline(names, name, ',');)
        header.push_back(name);
    while (std::getline(in, line)) {
        std::stringstream fields(line);
        auto& row = rows.emplace_back();
        size_t column = 0;
        for (std::string field; std::getline(fields, field, ',') && column < header.size(); ++column)
            row[header[column]] = std::strtod(field.c_str(), nullptr);
    }
    return rows;
}

// The bars' price level (the highest high) and volume level (the largest volume): what tolerances scale by.
inline void Levels(const std::vector<IndicatorBar>& bars, float& price, float& volume) {
    price = 0.0f;
    volume = 0.0f;
    for (const IndicatorBar& bar : bars) {
        price = std::max(price, bar.high);
        volume = std::max(volume, static_cast<float>(bar.volume));
    }
}

// Cells held against a reference within `relative` times `scale`.
struct CellCheck {
    std::vector<const char*> cells;
    float scale;
    double relative;
};

// Each checked cell of `bars` against the reference's column of its name, the worst bar of each reported.
inline void ExpectCellsNear(const std::vector<IndicatorBar>& bars,
                            const std::vector<std::map<std::string, double>>& reference,
                            const std::vector<CellCheck>& checks) {
    ASSERT_EQ(reference.size(), bars.size());
    std::map<std::string, float IndicatorBar::*> byName;
    for (const FloatCell& c : kCells)
        byName[c.name] = c.cell;
    for (const CellCheck& check : checks) {
        for (const char* name : check.cells) {
            ASSERT_TRUE(byName.count(name) && !reference.empty() && reference[0].count(name)) << name;
            double worst = 0.0;
            size_t worstBar = 0;
            for (size_t i = 0; i < bars.size(); ++i) {
                const double gap = std::fabs(bars[i].*byName[name] - reference[i].at(name));
                if (!(gap <= worst))
                    worst = gap, worstBar = i;
            }
            EXPECT_LE(worst, check.relative * check.scale)
                << name << " at bar " << worstBar << ": " << bars[worstBar].*byName[name] << " against "
                << reference[worstBar].at(name);
        }
    }
}

// Every cell of the kit's full pass over `bars` against kline_reference.py's values of the same bars.
inline void ExpectPassNearReference(const std::vector<IndicatorBar>& bars,
                                    const std::vector<std::map<std::string, double>>& reference) {
    // Tolerances relative to each value's size (the price level, the volume level, 100 for the oscillators
    // and the bias), about ten times what 32-bit floats lose over this walk; a wrong window, seed or weight
    // misses them by orders of magnitude.
    float price = 0.0f, volume = 0.0f;
    Levels(bars, price, volume);
    ExpectCellsNear(
        bars, reference,
        {
            {{"sma5", "sma10", "sma20", "sma60", "sma120", "sma240"}, price, 5e-6},
            {{"volSma5", "volSma10", "volSma20", "volSma60", "volSma120", "volSma240"}, volume, 1e-6},
            {{"ema5", "ema10", "ema20", "ema23", "ema60", "ema120", "ema240"}, price, 4e-6},
            {{"macdFast", "macdSlow", "macdSignalState", "macd", "osc"}, price, 2e-6},
            {{"bollUpper1", "bollLower1", "bollUpper2", "bollLower2"}, price, 3e-6},
            {{"atr10", "atr14", "plusDm14", "minusDm14", "keltnerMid", "keltnerUpper", "keltnerLower"},
             price,
             2e-6},
            {{"averageCost1", "averageCost2", "averageCost3"}, price, 3e-7},
            {{"rsi5", "rsi10", "k9", "d9", "plusDi14", "minusDi14", "adx14"}, 100.0f, 2e-6},
            {{"bias5"}, 100.0f, 2e-6},
        });
}

}  // namespace passreference
