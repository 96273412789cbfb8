// The high/low mark list's levels and places on a day chart's bars.
#include "screens/stock/HighLowMarks.h"

#include <cmath>
#include <string_view>

#include "datacenter/StrategyMarks.h"
#include "ui/ChartDraw.h"

HighLowLevels NearestHighLowLevels(const GuardedList<datacenter::HighLow>& list, float price) {
    HighLowLevels levels;
    // A level of 0 means not found yet, so the walk ends early once both are set.
    for (size_t k = 0; k < list.Size() && !(levels.resistance > 0.0f && levels.support > 0.0f); ++k) {
        RefPtr<datacenter::HighLow> record = list.At(k);
        if (!record || record->key.empty())
            continue;
        // The first match in list order wins, not the closest price: at price 100 the records H
        // 98, H 104, H 102 give a resistance of 104.
        if (record->key[0] == 'H' && record->high > price && !(levels.resistance > 0.0f))
            levels.resistance = record->high;
        else if (record->key[0] == 'L' && record->low < price && !(levels.support > 0.0f))
            levels.support = record->low;
    }
    return levels;
}

std::vector<HighLowPlacement> PlaceHighLowMarks(const GuardedList<datacenter::HighLow>& list,
                                                const std::vector<std::string>& dates) {
    std::vector<HighLowPlacement> placed;
    // The list is newest first and the bars oldest first, so walking the list backwards lets both
    // advance together in time.
    size_t start = 0;
    // A list refilled meanwhile ends the walk at its new size: indices past it give no record.
    for (size_t k = list.Size(); k-- > 0;) {
        RefPtr<datacenter::HighLow> record = list.At(k);
        if (!record || record->key.empty())
            continue;
        // The key is the letter followed by the date; the view stays valid because the record is
        // held for this pass.
        const std::string_view date = std::string_view(record->key).substr(1);
        for (size_t i = start; i < dates.size(); ++i) {
            if (dates[i] != date)
                continue;
            placed.push_back({i, record->key[0]});
            // The next search starts at this bar, not after it, so an H and an L of one date can
            // share it. An unmatched date leaves the start where it was.
            start = i;
        }
    }
    return placed;
}

HighLowBarMark MarkOnBar(const HighLowPlacement& placed, float high, float low) {
    HighLowBarMark mark;
    mark.barIndex = static_cast<float>(placed.bar);
    if (placed.letter == 'H') {
        mark.price = high;
        mark.direction = -1.0f;
    } else if (placed.letter == 'L') {
        mark.price = low;
        mark.direction = 1.0f;
    }
    return mark;
}

std::vector<ChartPoint> HighLowMarkPoints(const std::vector<HighLowBarMark>& marks, float left, float first,
                                          float barWidth, float offset, bool skipUnpriced,
                                          const std::function<float(float)>& priceY) {
    std::vector<ChartPoint> points;
    for (const HighLowBarMark& mark : marks) {
        if (skipUnpriced && mark.direction == 0.0f)
            continue;
        // With left 100, first 5 and width 10, bar 7 lies at 100 + 2.5 x 10 = 125, its centre.
        const float px = left + (std::trunc(mark.barIndex) - first + 0.5f) * barWidth;
        const float py = priceY(mark.price) + mark.direction * offset;
        if (std::isfinite(px) && std::isfinite(py))
            points.push_back({px, py});
    }
    return points;
}
