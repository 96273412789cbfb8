// The overflow-safe scaling the scroll bar and the track bar share between positions and pixels.
#pragma once

#include <cstdint>

// a × b / c + d, the product formed first in 128 bits (two 32-bit spans multiplied can pass the 64-bit
// range), rounded toward zero and saturated to int32. c must not be 0.
inline int32_t ScaleAndOffset(int64_t a, int64_t b, int64_t c, int64_t d) {
    const __int128 value = static_cast<__int128>(a) * b / c + d;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}
