// Rounding, tolerant comparison and the interpolation steps of the indicator kit.
#include "globalfunc/Rounding.h"

#include <cmath>
#include <cstdint>

#include "foundation/Saturate.h"

namespace {

// The single-precision 0.0001 widened, the tolerance the screens compare prices with.
constexpr double kNearlyEqualTolerance = static_cast<double>(0.0001f);

}  // namespace

float RoundTo(int decimals, float value) {
    if (decimals < 0 || std::isnan(value))
        return value;
    int32_t power = 1;
    for (int i = 0; i < decimals && i < 9; ++i)
        power *= 10;
    const float scale = static_cast<float>(power);
    // The scaled value is a float product, as the chart screens' own arithmetic has it.
    const float scaled = std::fabs(value) * scale;
    const double shifted = static_cast<double>(scaled) + 0.5;
    if (!(shifted < 2147483648.0))
        return value;
    int32_t rounded = static_cast<int32_t>(shifted);
    if (value < 0)
        rounded = -rounded;
    return static_cast<float>(rounded) / scale;
}

int32_t CeilToInt(double value) {
    if (value > 0 && value - std::trunc(value) > 0)
        return TruncToInt32(value + 1);
    return TruncToInt32(value);
}

int32_t FloorToInt(double value) {
    if (value <= 0 && value - std::trunc(value) != 0)
        return TruncToInt32(value - 1);
    return TruncToInt32(value);
}

int32_t RoundAwayFromZero(float value) {
    if (value > 0)
        return TruncToInt32(std::ceil(static_cast<double>(value)));
    if (value < 0)
        return TruncToInt32(std::floor(static_cast<double>(value)));
    return 0;
}

bool NearlyEqual(double a, double b) {
    return std::fabs(a - b) <= kNearlyEqualTolerance;
}

bool NearlyEqualAny(double a, double b, double c) {
    return NearlyEqual(a, b) || NearlyEqual(a, c);
}

float Lerp(float a, float b, float t) {
    return (a - b) * t + b;
}

float RunningAverage(float value, float previous, float n) {
    return value / n + (n - 1) * previous / n;
}

double ZeroWhenPrintedZero(double value, int decimals) {
    if (!std::isfinite(value))
        return 0.0;
    // Rounded as printf rounds, half to even: -0.5 prints as -0 too.
    return std::nearbyint(value * std::pow(10.0, decimals)) == 0.0 ? 0.0 : value;
}
