// What the Tarvik induction panel's tests start from: the panel with its state in reach, a selected-stock
// model whose record the test sets, and a pinned market clock.
#pragma once

#include <ctime>
#include <memory>
#include <string>

#include "globalfunc/MarketRules.h"
#include "net/Subscription.h"
#include "screens/analysis/AnalyseTarvikInductionUI.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "screens/stock/StockInfo.h"

namespace tarvikinductiontest {

class TarvikProbe : public AnalyseTarvikInductionUI {
public:
    using AnalyseTarvikInductionUI::AnalyseTarvikInductionUI;
    using AnalyseTarvikInductionUI::attackLabel;
    using AnalyseTarvikInductionUI::bars;
    using AnalyseTarvikInductionUI::bitCheckBoxes;
    using AnalyseTarvikInductionUI::chainStart_;
    using AnalyseTarvikInductionUI::chartPanel;
    using AnalyseTarvikInductionUI::filterButtons;
    using AnalyseTarvikInductionUI::filterTab;
    using AnalyseTarvikInductionUI::flowRanges;
    using AnalyseTarvikInductionUI::fullButton;
    using AnalyseTarvikInductionUI::fullChartPanel;
    using AnalyseTarvikInductionUI::groupListBox;
    using AnalyseTarvikInductionUI::highLowMarks;
    using AnalyseTarvikInductionUI::iconDates1;
    using AnalyseTarvikInductionUI::iconDates2;
    using AnalyseTarvikInductionUI::infoButton;
    using AnalyseTarvikInductionUI::LayoutWindow;
    using AnalyseTarvikInductionUI::noneLabel;
    using AnalyseTarvikInductionUI::PickPointedBar;
    using AnalyseTarvikInductionUI::pointerX_;
    using AnalyseTarvikInductionUI::priceAxisMarks;
    using AnalyseTarvikInductionUI::priceBottom;
    using AnalyseTarvikInductionUI::priceTop;
    using AnalyseTarvikInductionUI::resistancePrice;
    using AnalyseTarvikInductionUI::scrollBar0;
    using AnalyseTarvikInductionUI::selectedBar;
    using AnalyseTarvikInductionUI::stack_;
    using AnalyseTarvikInductionUI::statePanel;
    using AnalyseTarvikInductionUI::strategyButton;
    using AnalyseTarvikInductionUI::subDescriptionViewers;
    using AnalyseTarvikInductionUI::supportPrice;
    using AnalyseTarvikInductionUI::switchButton;
    using AnalyseTarvikInductionUI::switchMode;
    using AnalyseTarvikInductionUI::triggerRows;
    using AnalyseTarvikInductionUI::volumePanel;
    using AnalyseTarvikInductionUI::volumeTop;
};

// The model with a record of the stock, as the frame's list fills it.
class TarvikStock : public paneltest::StockProbe {
public:
    using SelectedStock::record_;
    void SetRecordOf(const std::string& number) {
        SetStock(number);
        record_ = std::make_unique<MyStockInfo>();
        record_->stockNo = number;
    }
};

inline std::time_t& PinnedTarvikSeconds() {
    static std::time_t seconds = 0;
    return seconds;
}
inline std::time_t PinnedTarvikClock() {
    return PinnedTarvikSeconds();
}
inline void PinTarvikClock(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute) {
    PinnedTarvikSeconds() = static_cast<std::time_t>(MarketEpochSeconds(year, month, day, hour, minute, 0));
    SetMarketClock(&PinnedTarvikClock);
}

}  // namespace tarvikinductiontest
