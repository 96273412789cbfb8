// What the quote, index and futures tiles share: their periods' bar lengths, the setter of a legend viewer's
// lines, the name of the minute bar a live match falls in and the text of an index level.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "screens/stock/BarPeriods.h"
#include "screens/stock/LiveDayQuote.h"
#include "ui/TextIds.h"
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

// The "hh:mm" of the `minutes` bar that a match at hour:minute:second falls in on the stock and index tiles'
// session from 09:00: a bar is named by its end, a match on that very second still belongs to it, and the 13:30
// bar takes the closing call and anything later.
inline std::string SessionBarName(int32_t minutes, int32_t hour, int32_t minute, int32_t second) {
    constexpr int32_t kSessionSeconds = 16200;  // 09:00 to the 13:30 close
    const int32_t t = hour * 3600 + minute * 60 + second - 9 * 3600;
    const int32_t span = minutes * 60;
    int32_t end = t <= 0 || t % span == 0 ? t : (t / span + 1) * span;
    if (minutes < 60)
        end = std::min(end, kSessionSeconds);
    std::string name;
    GetText(name, texts::kHourMinute, end / 3600 + 9, end % 3600 / 60);
    return name;
}

// The text of the futures tiles' name: the index future, quoted in whole points.
inline constexpr int32_t kFuturesNameText = 3007;

// A level as the tile named by `nameTextId` shows it: an index to the hundredth and the index future in whole
// points, as the market quotes them.
inline std::string LevelText(int32_t nameTextId, double level) {
    return charts::LevelText(level, nameTextId != kFuturesNameText);
}

}  // namespace kit
