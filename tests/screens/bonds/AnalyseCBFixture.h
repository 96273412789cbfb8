// What the bond panels' tests start from: the panels with their state in reach, a selected-stock model
// whose record carries a bond code, the bond preset table of the test and a pinned market clock.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ConvertibleBondPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/Subscription.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "screens/bonds/AnalyseCBInductionUI.h"
#include "screens/bonds/AnalyseCBUI.h"
#include "screens/bonds/AnalyseCBUITestPeer.h"
#include "screens/stock/StockInfo.h"

namespace bondpaneltest {

using CBProbe = AnalyseCBUITestPeer;
using InductionProbe = AnalyseCBInductionUITestPeer;

// The model with a record of the stock and the bond code the list gives with it.
class BondStock : public paneltest::StockProbe {
public:
    using SelectedStock::record_;
    void SetRecordOf(const std::string& number, const std::string& bond, float last = 0.0f,
                     float reference = 0.0f) {
        SetStock(number);
        record_ = std::make_unique<MyStockInfo>();
        record_->stockNo = number;
        record_->convertibleBonds = bond;
        lastPrice_ = last;
        referencePrice_ = reference;
    }
};

// Bonds of 2330 (one expired in 2020) and one of 2454, with the columns the panels read.
inline const char* kBondRows =
    "id\ttype\tcbId\tname\tstockId\tconversionPrice\texpiryDate\tapprovalDate\tlistingDate\tamount\ttcri\n"
    "1\t7\t23301\t台積一\t2330\t500\t2029-01-01\t2024-01-05\t2024-02-01\t30\t3\n"
    "2\t7\t23302\t台積二\t2330\t0\t2020-01-01\t\t\t10\t4\n"
    "3\t7\t23303\t台積<三>\t2330\t520\t\t\t\t20\t5\n"
    "4\t7\t24541\t聯發一\t2454\t900\t2030-01-01\t\t\t15\t2\n";

inline void LoadBondTable(const testsupport::ScopedTempDir& folder, const std::string& rows = kBondRows) {
    ConvertibleBondPreset::Table().RegisterPrototype(new ConvertibleBondPreset());
    ConvertibleBondPreset::Table().Clear();
    ConvertibleBondPreset::Table().SetNameColumn(2);
    testsupport::WriteFileBytes(folder.File("convertible.txt"), rows);
    ASSERT_TRUE(ConvertibleBondPreset::Table().Load(folder.File("convertible.txt").c_str(), true));
}

inline std::time_t& PinnedBondSeconds() {
    static std::time_t seconds = 0;
    return seconds;
}
inline std::time_t PinnedBondClock() {
    return PinnedBondSeconds();
}
inline void PinBondClock(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                         int32_t second = 0) {
    PinnedBondSeconds() =
        static_cast<std::time_t>(MarketEpochSeconds(year, month, day, hour, minute, second));
    SetMarketClock(&PinnedBondClock);
}

// `count` daily bars from 2024-01-02 swinging around `base`, their month marks set.
inline std::vector<BondIndicatorBar> BondSeries(size_t count, float base = 100.0f) {
    std::vector<BondIndicatorBar> bars(count);
    for (size_t i = 0; i < count; ++i) {
        BondIndicatorBar& bar = bars[i];
        const int month = static_cast<int>(1 + i / 28), day = static_cast<int>(2 + i % 28);
        char date[32], iso[32];
        std::snprintf(date, sizeof date, "2024%02d%02d", month, day);
        std::snprintf(iso, sizeof iso, "2024-%02d-%02d", month, day);
        bar.date = date;
        bar.longDate = iso;
        bar.pickDate = std::string(iso).replace(4, 1, "/").replace(7, 1, "/");
        bar.axisLabel = i % 28 == 0 ? bar.date.substr(4, 2) : "";
        const float t = static_cast<float>(i);
        bar.close = base + 6.0f * std::sin(t / 7.0f);
        bar.open = bar.close - 1.2f * std::sin(t * 1.3f);
        bar.high = std::max(bar.open, bar.close) + 0.7f;
        bar.low = std::min(bar.open, bar.close) - 0.7f;
        bar.volume = bar.dayVolume = 900 + static_cast<int32_t>(i % 7) * 250;
        bar.bondClose = 105.0f + std::sin(t / 5.0f);
    }
    return bars;
}

}  // namespace bondpaneltest
