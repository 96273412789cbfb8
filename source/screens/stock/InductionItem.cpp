// The strategy tables of the text table that induction rows take their titles and bull/bear flags from.
#include "screens/stock/InductionItem.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/PrintText.h"

namespace {

// A hand-edited table may claim more strategies than it holds, or none: the walk stops at its first hole.
constexpr int32_t kInductionMostStrategies = 3000;

}  // namespace

bool FindStrategyEntry(int32_t base, const std::string& strategyId, StrategyTableEntry& entry) {
    std::string countText;
    GetText(countText, base);
    const long count = std::strtol(countText.c_str(), nullptr, 10);
    if (count <= 0 || strategyId.empty())
        return false;
    const int32_t last = static_cast<int32_t>(std::min<long>(count, kInductionMostStrategies));
    for (int32_t k = 0; k < last; ++k) {
        const int32_t first = base + 1 + 3 * k;
        std::string id;
        if (GetText(id, first + 1).empty())
            return false;
        if (id != strategyId)
            continue;
        GetText(entry.title, first);
        std::string flag;
        GetText(flag, first + 2);
        // The flag is a number: "2" or "-1" are bear flags as "1" is, not a digit read off their front.
        entry.flag = 0;
        ParseInt(flag, entry.flag);
        return true;
    }
    return false;
}

std::string InductionChangeText(double change, double rate) {
    return PrintText(change > 0.0 ? "+%.2f(" : "%.2f(", change) +
           PrintText(rate > 0.0 ? "+%.2f%%)" : "%.2f%%)", rate);
}

void SortInductionRows(std::vector<InductionItem>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const InductionItem& a, const InductionItem& b) {
        const std::string ka = a.dateText + a.timeText;
        const std::string kb = b.dateText + b.timeText;
        if (ka != kb)
            return ka > kb;
        return a.key > b.key;
    });
}
