// Chart-axis scaling: rounded axis bounds, grid steps, price-axis ticks and their print formats.
#include "globalfunc/ChartAxis.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

int32_t ClampToInt(int64_t value) {
    return static_cast<int32_t>(value > kIntMax ? kIntMax : value);
}

// The next multiple of step at or above x (x >= 0, step >= 1).
int64_t RaiseToMultiple(int64_t x, int64_t step) {
    return x % step == 0 ? x : (x / step + 1) * step;
}

// The first power of ten from 10 for which value / p has at most two digits.
int64_t TwoDigitScale(int64_t value) {
    int64_t scale = 10;
    while (value / scale > 99)
        scale *= 10;
    return scale;
}

// Hundredths of a price as the screens take them: the float product rounded half up, then truncated.
int64_t ToHundredths(float price) {
    const double shifted = static_cast<double>(price * 100.0f) + 0.5;
    if (std::isnan(shifted))
        return 0;
    // Beyond any price; keeps the span and its multiples inside 64 bits.
    constexpr double kLimit = 1e15;
    return static_cast<int64_t>(std::fmax(-kLimit, std::fmin(kLimit, shifted)));
}

}  // namespace

int32_t RoundUpAxisMax(int32_t value, int32_t step) {
    const int64_t unit = step < 1 ? 1 : step;  // a step below 1 counts as 1
    if (value <= 0)
        return static_cast<int32_t>(unit);
    const int64_t scaled = int64_t{value} * 11 / 10;
    if (scaled < 100)
        return ClampToInt(RaiseToMultiple(scaled == value ? scaled + 1 : scaled, unit));
    // Larger tops keep two significant digits.
    const int64_t scale = TwoDigitScale(scaled);
    return ClampToInt(RaiseToMultiple(scaled / scale, unit) * scale);
}

int32_t RoundDownAxisMin(int32_t value, int32_t step) {
    const int64_t unit = step < 1 ? 1 : step;
    if (value <= 0)
        return 0;
    const int64_t scaled = int64_t{value} * 9 / 10;
    if (scaled < 100)
        return static_cast<int32_t>(scaled - scaled % unit);
    const int64_t scale = TwoDigitScale(scaled);
    const int64_t leading = scaled / scale;
    return static_cast<int32_t>((leading - leading % unit) * scale);
}

int32_t GridStepForRange(float range) {
    struct Row {
        float below;
        int32_t step;
    };
    static constexpr Row kRows[] = {
        {5, 1},    {10, 2},    {20, 4},     {30, 6},     {50, 10},    {100, 20},    {200, 40},
        {300, 60}, {500, 100}, {1000, 200}, {2000, 400}, {3000, 600}, {5000, 1000}, {10000, 2000},
    };
    if (!(range >= kRows[0].below))  // below 5, negative or NaN
        return 1;
    for (const Row& row : kRows) {
        if (range < row.below)
            return row.step;
    }
    // One leading digit plus one, in fifths: at most five intervals for any range an int axis can hold.
    const int64_t whole =
        static_cast<int64_t>(std::fmin(static_cast<double>(range), static_cast<double>(kIntMax)));
    int64_t scale = 10;
    while (whole / scale > 9)
        scale *= 10;
    return ClampToInt((whole / scale + 1) * scale / 5);
}

float NiceAxisStep(float range) {
    const float x = range * 1.1f;
    if (x < 5) {
        if (x < 0.05f)
            return 0.05f;
        if (x < 0.1f)
            return 0.1f;
        if (x < 0.5f)
            return 0.5f;
        if (x < 1)
            return 1;
        return static_cast<float>(static_cast<int32_t>(x) + 1);
    }
    return static_cast<float>(GridStepForRange(x)) * 5;
}

int32_t ChooseTickFormat(std::string& format, float value) {
    struct Row {
        float below;
        int32_t step;
        const char* format;
    };
    static constexpr Row kRows[] = {
        {10, 1, "%.02f"}, {50, 5, "%.02f"}, {100, 10, "%.01f"}, {500, 50, "%.01f"}, {1000, 100, "%.0f"},
    };
    for (const Row& row : kRows) {
        if (value < row.below) {
            format = row.format;
            return row.step;
        }
    }
    format = "%.0f";
    return 500;
}

void ComputePriceAxis(int32_t lines, float& top, float& bottom, std::string& format, float high, float base) {
    // The single-precision 0.000005: keeps printed labels from rounding down a hundredth.
    constexpr float kNudge = 0.000005f;
    const int64_t span = ToHundredths(high) - ToHundredths(base);
    // The format follows the base price, not the span.
    const int64_t step = ChooseTickFormat(format, base);
    const int64_t unit = step * (lines < 1 ? 1 : lines);
    const int64_t units = span / unit + (span % unit > 0 ? 1 : 0);
    top = static_cast<float>(unit * units) / 100.0f + base + kNudge;
    bottom = base + kNudge;
}
