// A figure that is not a number (NaN or an infinity) counts as 0 wherever it is shown, summed, scaled or
// cast.
#pragma once

#include <cmath>

inline float FiniteOrZero(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

inline double FiniteOrZero(double value) {
    return std::isfinite(value) ? value : 0.0;
}

// A double's figure kept as a float, 0 when the double is not finite.
inline float FiniteFloatOrZero(double value) {
    return std::isfinite(value) ? static_cast<float>(value) : 0.0f;
}
