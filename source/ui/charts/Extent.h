// A running largest and smallest value of a chart's series, for its scale.
#pragma once

#include <algorithm>
#include <cmath>

namespace charts {

// Starts far out either way (999999) so the first value sets both ends; a value that is not finite never
// enters it, and `seen` says whether any did.
template <class T>
struct Extent {
    T max = T(-999999);
    T min = T(999999);
    bool seen = false;

    void Take(T value) {
        if (!std::isfinite(value))
            return;
        max = std::max(max, value);
        min = std::min(min, value);
        seen = true;
    }
    // The larger size of the two, the bound of a range symmetric about 0.
    T Larger() const { return std::max(std::fabs(max), std::fabs(min)); }
    // The same, or `none` where no value entered.
    T MaxOr(T none) const { return seen ? max : none; }
    T MinOr(T none) const { return seen ? min : none; }
    T LargerOr(T none) const { return seen ? Larger() : none; }
};

}  // namespace charts
