// The day panels' K-line step.
#include "screens/analysis/DayCandleStep.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "datacenter/GameCenter.h"
#include "datacenter/KeptSets.h"
#include "screens/stock/AnalysisChartKit.h"

namespace {

// Builds and gates the request steps by which a day panel's chain gets its rows into the data
// centre. DayCandleStep describes the K-line request and is sent on demand; PassDayCandles and
// PassHeld then look at the held rows for the stock. When a gate returns false it has already
// asked through its kept set, so the caller stops there and tries the chain again later.
constexpr int32_t kDayCandleRows = 999;
constexpr size_t kShortDayCandles = 30;  // a K-line list this short was asked short by another screen

}  // namespace

KeptData DayCandleStep(const std::string& panelName, std::function<std::string()> stockNo,
                       std::function<void()> changed) {
    KeptData candles;
    candles.name = panelName + " K-line rows";
    candles.message = GameCenter::kMsgCandleChart;
    candles.firstDelay = KeptSets::kOnDemand;
    // The callback owns the moved `stockNo`, so it can run long after this function has returned.
    candles.send = [stockNo = std::move(stockNo)](GameCenter& center, const std::string& tag) {
        return center.RequestCandleChart10001a(stockNo(), kDayCandleRows, true, false, tag);
    };
    candles.changed = std::move(changed);
    return candles;
}

bool PassHeld(const GuardedListBase& list, const std::string& stockNo, KeepId set) {
    if (charts::HeldFor(list, stockNo) > 0)
        return true;
    KeptSets::AskNow(set);
    return false;
}

bool PassDayCandles(const GameCenter& center, const std::string& stockNo, KeepId candleSet) {
    // The comparison is strict: 30 held rows still count as short, 31 pass.
    if (charts::HeldFor(center.candleChartList1, stockNo) > kShortDayCandles)
        return true;
    KeptSets::AskNow(candleSet);
    return false;
}
