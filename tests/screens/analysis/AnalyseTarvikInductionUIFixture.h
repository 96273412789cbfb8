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

// The panel with its state in reach: the panel's friend, so it may name its private members.
class AnalyseTarvikInductionUITestPeer : public AnalyseTarvikInductionUI {
public:
    using AnalyseTarvikInductionUI::AnalyseTarvikInductionUI;
    using AnalyseTarvikInductionUI::attackLabel_;
    using AnalyseTarvikInductionUI::bars_;
    using AnalyseTarvikInductionUI::bitCheckBoxes_;
    using AnalyseTarvikInductionUI::chainStart_;
    using AnalyseTarvikInductionUI::chartPanel_;
    using AnalyseTarvikInductionUI::filterButtons_;
    using AnalyseTarvikInductionUI::filterTab_;
    using AnalyseTarvikInductionUI::flowRanges_;
    using AnalyseTarvikInductionUI::fullButton_;
    using AnalyseTarvikInductionUI::fullChartPanel_;
    using AnalyseTarvikInductionUI::groupListBox_;
    using AnalyseTarvikInductionUI::highLowMarks_;
    using AnalyseTarvikInductionUI::iconDates1_;
    using AnalyseTarvikInductionUI::iconDates2_;
    using AnalyseTarvikInductionUI::infoButton_;
    using AnalyseTarvikInductionUI::LayoutWindow;
    using AnalyseTarvikInductionUI::noneLabel_;
    using AnalyseTarvikInductionUI::PickPointedBar;
    using AnalyseTarvikInductionUI::pointerX_;
    using AnalyseTarvikInductionUI::priceAxisMarks_;
    using AnalyseTarvikInductionUI::priceBottom_;
    using AnalyseTarvikInductionUI::priceTop_;
    using AnalyseTarvikInductionUI::resistancePrice_;
    using AnalyseTarvikInductionUI::scrollBar0_;
    using AnalyseTarvikInductionUI::selectedBar_;
    using AnalyseTarvikInductionUI::stack_;
    using AnalyseTarvikInductionUI::statePanel_;
    using AnalyseTarvikInductionUI::strategyButton_;
    using AnalyseTarvikInductionUI::subDescriptionViewers_;
    using AnalyseTarvikInductionUI::supportPrice_;
    using AnalyseTarvikInductionUI::switchButton_;
    using AnalyseTarvikInductionUI::switchMode_;
    using AnalyseTarvikInductionUI::triggerRows_;
    using AnalyseTarvikInductionUI::volumePanel_;
    using AnalyseTarvikInductionUI::volumeTop_;
};

namespace tarvikinductiontest {

using TarvikProbe = AnalyseTarvikInductionUITestPeer;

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
