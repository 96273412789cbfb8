// What the quote, index and futures unit tiles share: their periods' bar lengths, the setter of a legend
// viewer's lines and the test of a bar's pick date against today's.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "controls/html/VCHTMLViewer.h"

namespace tilekit {

// The 1-, 5-, 15-, 30- and 60-minute periods' bar lengths.
inline constexpr int32_t kPeriodMinutes[5] = {1, 5, 15, 30, 60};

inline void SetLines(VCHTMLViewer* viewer, std::vector<std::string> lines) {
    if (!viewer)
        return;
    viewer->source = std::move(lines);
    viewer->Reformat(false, 0);
}

// Both dates as "yyyy/mm/dd..."; a shorter text is never the same day.
inline bool SameDay(const std::string& pickDate, const std::string& today) {
    return pickDate.size() >= 10 && today.size() >= 10 && pickDate.compare(0, 10, today, 0, 10) == 0;
}

}  // namespace tilekit
