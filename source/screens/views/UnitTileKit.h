// What the quote, index and futures tiles share: their periods' bar lengths, the setter of a legend viewer's
// lines, the test of a bar's pick date against today's and the text of an index level.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "screens/stock/BarPeriods.h"
#include "ui/charts/ChartKit.h"

namespace kit {

// The 1-, 5-, 15-, 30- and 60-minute periods' bar lengths: the short row of the K-line screens.
inline constexpr const auto& kPeriodMinutes = periods::kShortRowMinutes;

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

// The text of the futures tiles' name: the index future, quoted in whole points.
inline constexpr int32_t kFuturesNameText = 3007;

// A level as the tile named by `nameTextId` shows it: an index to the hundredth and the index future in whole
// points, as the market quotes them.
inline std::string LevelText(int32_t nameTextId, double level) {
    return charts::LevelText(level, nameTextId != kFuturesNameText);
}

}  // namespace kit
