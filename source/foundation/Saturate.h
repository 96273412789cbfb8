// Saturating conversions to int32: sizes, figures and scales come from layout files and replies and may hold
// anything, so a sum or a float-to-int truncation must not overflow.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// The value clamped to the int32 range.
inline int32_t SaturateInt32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Truncated toward zero as a C cast would, saturating at the int32 limits; NaN gives 0.
inline int32_t TruncToInt32(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// As TruncToInt32, but a value that is not finite gives 0: an infinite scale or position draws nothing.
inline int32_t FiniteTruncToInt32(double value) {
    return std::isfinite(value) ? TruncToInt32(value) : 0;
}
