// The range a list's scroll bar gets from how far its content runs and how much of it the view shows.
#pragma once

#include <algorithm>
#include <cstdint>

#include "controls/VCScrollBar.h"

// From 0 to what the content overruns the view (0 when it fits, at most INT32_MAX for a content too long to
// count in the bar's units), the position kept inside it.
inline void FitScrollRange(VCScrollBar& bar, int64_t content, int64_t visible) {
    bar.min = 0;
    bar.max = static_cast<int32_t>(std::clamp<int64_t>(content - visible, 0, INT32_MAX));
    bar.position = std::clamp(bar.position, 0, bar.max);
}
