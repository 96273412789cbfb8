// The chips panel's clockwork: the request chain's kept sets (top-15 lists, candles, institutional rows,
// indicator rows, then the chosen broker's days), the replies and notices, and the reset.
#include "screens/analysis/AnalyseChipsUI.h"

#include <algorithm>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"

namespace {

template <class T>
bool HeldFor(const GuardedList<T>& list, const std::string& symbol, size_t fewest) {
    GuardedListLock lock(list);
    return list.Size() >= fewest && list.name == symbol;
}

}  // namespace

bool AnalyseChipsUI::DailyRowsHeld() const {
    return !dailyBroker_.empty() && dailySymbol_ == Symbol() && detailNameLabel_ &&
           dailyBroker_ == detailNameLabel_->caption;
}

// ---------------------------------------------------------------------------------------------------------
// The frame's update

void AnalyseChipsUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    const bool candles = std::exchange(candleAsk_, false);
    const bool dailyRows = std::exchange(dailyAsk_, false);
    if (!Symbol().empty() && GameCenter::Instance()) {
        if (candles)
            AskCandles();
        if (dailyRows)
            AskDailyRows();
    }
    if (pendingDetail_) {
        pendingDetail_ = false;
        // The bar may have gone with a rebuild since it was chosen: then the newest bar is shown.
        ShowBarDetail(pendingBar_ >= 0 && pendingBar_ < static_cast<int32_t>(bars_.size()) ? pendingBar_
                                                                                           : -1);
        pendingBar_ = -1;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The kept sets and the chain

void AnalyseChipsUI::KeepRequestSets() {
    // A layout made again states its sets again, in place of the ones before.
    keeps_.ReleaseAll();
    const std::string name = GetClassName();
    auto onDemand = [&](const char* what, int32_t message) {
        KeptData data;
        data.name = name + " " + what;
        data.message = message;
        data.firstDelay = KeptSets::kOnDemand;
        data.failed = [this](int32_t status) { OnStepFailed(status); };
        return data;
    };

    // Each request sent is counted: its reply, whoever's ask it answers, changes the data centre's vectors.
    KeptData top15 = onDemand("top-15 lists", GameCenter::kMsgBrokerBuySellTop15);
    top15.send = [this](GameCenter& center, const std::string& tag) {
        const std::string symbol = Symbol();
        const int32_t days = top15AskDays_;
        const bool range = days == 0;
        if (!center.RequestBrokerBuySellTop15(symbol, days, range ? rangeStart_ : std::string(),
                                              range ? rangeEnd_ : std::string(), true, tag))
            return false;
        top15Mixed_ = top15Mixed_ || top15Outstanding_ > 0;
        top15PendingSymbol_ = symbol;
        top15PendingDays_ = days;
        ++top15Outstanding_;
        return true;
    };
    top15.changed = [this] { OnTop15Answered(); };
    top15Set_ = keeps_.Keep(std::move(top15));

    KeptData candles = onDemand("candles", GameCenter::kMsgCandleChart);
    candles.send = [this](GameCenter& center, const std::string& tag) {
        return center.RequestCandleChart10001a(Symbol(), kRequestCount, true, false, tag);
    };
    candles.changed = [this] { OnCandlesAnswered(); };
    candleSet_ = keeps_.Keep(std::move(candles));

    KeptData corporate = onDemand("institutional rows", GameCenter::kMsgCorporateData);
    corporate.send = [this](GameCenter& center, const std::string& tag) {
        return center.RequestCorporateData10002a(Symbol(), kRequestCount, true, tag);
    };
    corporate.changed = [this] { OnCorporateAnswered(); };
    corporateSet_ = keeps_.Keep(std::move(corporate));

    KeptData indicators = onDemand("indicator rows", GameCenter::kMsgIndicator);
    indicators.send = [this](GameCenter& center, const std::string& tag) {
        return center.RequestIndicator12189a(Symbol(), kRequestCount, true, tag);
    };
    indicators.changed = [this] { OnIndicatorsAnswered(); };
    indicatorSet_ = keeps_.Keep(std::move(indicators));

    KeptData daily = onDemand("broker days", GameCenter::kMsgDailyByBroker);
    daily.send = [this](GameCenter& center, const std::string& tag) {
        const std::string symbol = Symbol();
        const std::string broker = detailNameLabel_->caption;
        if (broker.empty() || !center.RequestDailyByBroker(broker, symbol, true, tag))
            return false;
        dailyMixed_ = dailyMixed_ || dailyOutstanding_ > 0;
        dailyPendingSymbol_ = symbol;
        dailyPendingBroker_ = broker;
        ++dailyOutstanding_;
        return true;
    };
    daily.changed = [this] { OnDailyRowsAnswered(); };
    dailySet_ = keeps_.Keep(std::move(daily));
}

void AnalyseChipsUI::AskCandles() {
    GameCenter* center = GameCenter::Instance();
    // Another stock's candles, or too few of them, are asked for again.
    if (center && HeldFor(center->candleChartList1, Symbol(), kFewestCandles)) {
        BuildBars();
        AskCorporate();
    } else {
        KeptSets::AskNow(candleSet_);
    }
}

void AnalyseChipsUI::AskCorporate() {
    GameCenter* center = GameCenter::Instance();
    if (center && HeldFor(center->corporateList1, Symbol(), 1))
        AskIndicators();
    else
        KeptSets::AskNow(corporateSet_);
}

void AnalyseChipsUI::AskIndicators() {
    GameCenter* center = GameCenter::Instance();
    if (center && HeldFor(center->indicatorList, Symbol(), 1))
        BuildBrokerRows();
    else
        KeptSets::AskNow(indicatorSet_);
}

void AnalyseChipsUI::AskDailyRows() {
    if (!detailNameLabel_->caption.empty())
        KeptSets::AskNow(dailySet_);
}

void AnalyseChipsUI::OnTop15Answered() {
    // Only the one request under way has left the vectors as its reply filed them; overlapping ones are asked
    // again once all are answered (TakeBrokerReply).
    const std::string symbol = Symbol();
    if (!IsVisible() || !ControlsComplete() || top15Outstanding_ != 1 || top15Mixed_ || symbol.empty() ||
        top15PendingSymbol_ != symbol || Top15Pair(top15PendingDays_) < 0)
        return;
    top15Symbols_[static_cast<size_t>(Top15Pair(top15PendingDays_))] = symbol;
    candleAsk_ = true;
    ApplyDateRange();
}

void AnalyseChipsUI::OnCandlesAnswered() {
    // A reply for a stock no longer shown leaves the panel as it is.
    GameCenter* center = GameCenter::Instance();
    if (!IsVisible() || !ControlsComplete() || !center || !HeldFor(center->candleChartList1, Symbol(), 1))
        return;
    BuildBars();
    AskCorporate();
}

void AnalyseChipsUI::OnCorporateAnswered() {
    GameCenter* center = GameCenter::Instance();
    if (IsVisible() && ControlsComplete() && center && HeldFor(center->corporateList1, Symbol(), 0))
        AskIndicators();
}

void AnalyseChipsUI::OnIndicatorsAnswered() {
    GameCenter* center = GameCenter::Instance();
    if (IsVisible() && ControlsComplete() && center && HeldFor(center->indicatorList, Symbol(), 0))
        BuildBrokerRows();
}

void AnalyseChipsUI::OnDailyRowsAnswered() {
    // Rows for another stock or broker than the one now chosen are never shown.
    const std::string symbol = Symbol();
    if (!IsVisible() || !ControlsComplete() || dailyOutstanding_ != 1 || dailyMixed_ || symbol.empty() ||
        dailyPendingSymbol_ != symbol || dailyPendingBroker_ != detailNameLabel_->caption)
        return;
    dailySymbol_ = dailyPendingSymbol_;
    dailyBroker_ = dailyPendingBroker_;
    ApplyDateRange();
}

void AnalyseChipsUI::OnStepFailed(int32_t status) {
    if (IsVisible() && ControlsComplete())
        ShowErrorCode(status);
}

// ---------------------------------------------------------------------------------------------------------
// Showing and resetting

void AnalyseChipsUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    kit::ShowAll({titleViewer_, chipsViewer_}, false);
    foreignLabel_->caption.clear();
    creditLabel_->caption.clear();
    selfLabel_->caption.clear();
    ResetPanel(true);
}

void AnalyseChipsUI::ResetPanel(bool keepPeriod) {
    if (!ControlsComplete())
        return;
    stack_.SetWindow(kMaxBars, stack_.BarWidth());
    stack_.FitWidth(rightChartPanel_->width);
    if (!keepPeriod)
        dateButton_ = 0;
    stack_.SetCursor(false, stack_.CursorSlot());
    pendingBar_ = -1;
    pendingDetail_ = false;
    stack_.SetCursor(stack_.CursorOn(), -1);
    highestBar_ = lowestBar_ = -1;
    crossHairX_ = crossHairY_ = -1;
    dailyAsk_ = false;
    // Answers still under way may be for the stock shown before: whatever they leave is asked for again.
    top15Mixed_ = top15Mixed_ || top15Outstanding_ > 0;
    dailyMixed_ = dailyMixed_ || dailyOutstanding_ > 0;
    if (!keepPeriod)
        candleAsk_ = false;
    buyNetTotal_ = sellNetTotal_ = 0;
    foreignTotal_ = trustTotal_ = dealerTotal_ = 0.0;
    netAxisMax_ = 0;
    volumeAxisMax_ = 0;
    updateLabel_->caption.clear();
    fromToLabel_->caption.clear();
    detailNameLabel_->caption.clear();
    bars_.clear();
    brokerRows_.clear();
    for (VCListBox* list :
         {top15BuyListBox_, top15SellListBox_, chipsViewer_, pkBuyListBox_, pkSellListBox_, detailListBox_})
        list->SetItems({});
    kit::ClearViewer(priceViewer_);
    kit::ClearViewer(stateViewer_);
    for (auto& arc : arcs_)
        arc.clear();
    OnFuncButtonClick(funcButtons_[static_cast<size_t>(std::clamp(page_, 0, 1))], VCEventArgs{});
    std::string text;
    noDataLabel_->caption = GetText(text, Symbol().empty() ? texts::kNoData : texts::kLoading);
}

// ---------------------------------------------------------------------------------------------------------
// Messages

bool AnalyseChipsUI::TakeBrokerReply(int32_t id, bool& askAgain) {
    askAgain = false;
    int32_t& outstanding = id == GameCenter::kMsgBrokerBuySellTop15 ? top15Outstanding_ : dailyOutstanding_;
    bool& mixed = id == GameCenter::kMsgBrokerBuySellTop15 ? top15Mixed_ : dailyMixed_;
    if (outstanding <= 0) {
        // Another screen's answer: the data centre's vectors are no longer what this panel marked them as.
        if (id == GameCenter::kMsgBrokerBuySellTop15) {
            for (std::string& held : top15Symbols_)
                held.clear();
        } else {
            dailySymbol_.clear();
            dailyBroker_.clear();
        }
        return false;
    }
    if (--outstanding > 0)
        return false;
    if (mixed) {
        mixed = false;
        askAgain = true;
        return false;
    }
    return true;
}

void AnalyseChipsUI::OnMessage(const UIMessage& message, bool* handled) {
    // The data centre's broker vectors carry no stock or broker: they are this panel's only when they answer
    // its one request under way. The count is kept while hidden too, so no answer is taken for another's.
    bool askAgain = false;
    if (message.id == GameCenter::kMsgBrokerBuySellTop15 || message.id == GameCenter::kMsgDailyByBroker)
        TakeBrokerReply(message.id, askAgain);
    // Hidden, the panel takes nothing, not even what its base would.
    if (!IsVisible() || !ControlsComplete())
        return;
    const std::string symbol = Symbol();
    // Only the daily candle series is this panel's; the other K-line series post the same id.
    if (message.id == GameCenter::kMsgCandleChart && message.p2 != 1)
        return CustomUI::OnMessage(message, handled);
    // Overlapping answers came in an order nobody can tell: the last request is sent once more.
    if (askAgain && message.id == GameCenter::kMsgBrokerBuySellTop15 && !symbol.empty() &&
        top15PendingSymbol_ == symbol)
        RequestTop15(top15PendingDays_);
    else if (askAgain && message.id == GameCenter::kMsgDailyByBroker)
        dailyAsk_ = true;
    switch (message.id) {
        case GameCenter::kMsgCandleChart:
        case GameCenter::kMsgCorporateData:
        case GameCenter::kMsgIndicator:
        case GameCenter::kMsgBrokerBuySellTop15:
        case GameCenter::kMsgBrokerCombobox:
        case GameCenter::kMsgDailyByBroker:
            // The chain's sets hear their own replies; the messages are still taken while the panel shows.
            *handled = true;
            break;
        case kMsgDayReset:
            stack_.SetCursor(false, stack_.CursorSlot());
            candleAsk_ = dailyAsk_ = false;
            // The reset emptied the day's lists; the chain starts again from the period.
            OnFuncButtonClick(funcButtons_[static_cast<size_t>(std::clamp(page_, 0, 1))], VCEventArgs{});
            break;
        default:
            break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

void AnalyseChipsUI::OnSelectedStockChanged(SelectedStock&, SelectedStock::Change change) {
    // Hidden, the panel takes nothing; showing it again starts it afresh.
    if (!IsVisible() || !ControlsComplete())
        return;
    if (change == SelectedStock::Change::kStock)
        ResetPanel(false);
}
