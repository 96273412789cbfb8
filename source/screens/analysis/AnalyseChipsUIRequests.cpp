// The chips panel's clockwork: the request chain on one-shot countdowns (top-15 lists, candles, institutional
// rows, indicator rows, then the chosen broker's days), the replies and notices, and the reset.
#include "screens/analysis/AnalyseChipsUI.h"

#include <algorithm>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "screens/lists/ViewPageframeUI.h"

namespace {

constexpr int32_t kTextWaiting = 87;
constexpr int32_t kTextNoData = 88;
constexpr int32_t kUnauthorized = 401;

int32_t Status(const UIMessage& message) {
    return static_cast<int32_t>(static_cast<int64_t>(message.p1));
}

template <class T>
bool HeldFor(const GuardedList<T>& list, const std::string& symbol, size_t fewest) {
    GuardedListLock lock(list);
    return list.Size() >= fewest && list.name == symbol;
}

}  // namespace

bool AnalyseChipsUI::CountdownDue(float& countdown, float dt) {
    if (countdown <= 0.0f)
        return false;
    countdown -= dt;
    return countdown <= 0.0f;
}

void AnalyseChipsUI::ClearViewer(VCHTMLViewer* viewer) {
    if (!viewer)
        return;
    viewer->source.clear();
    viewer->Reformat(false, 0);
}

bool AnalyseChipsUI::DailyRowsHeld() const {
    return !dailyBroker.empty() && dailySymbol == Symbol() && detailNameLabel &&
           dailyBroker == detailNameLabel->caption;
}

// ---------------------------------------------------------------------------------------------------------
// The frame's update

void AnalyseChipsUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!controlsComplete)
        return;
    const std::string symbol = Symbol();
    GameCenter* center = GameCenter::Instance();
    if (!symbol.empty() && center) {
        const std::string tag = GetClassName();
        if (CountdownDue(candleTimer, dt)) {
            // Another stock's candles, or too few of them, are asked for again.
            if (HeldFor(center->candleChartList1, symbol, kFewestCandles)) {
                BuildBars();
                corporateTimer = std::max(dt, kNextFrame);
            } else {
                center->RequestCandleChart10001a(symbol, kRequestCount, true, false, tag);
            }
        }
        if (CountdownDue(corporateTimer, dt)) {
            if (!HeldFor(center->corporateList1, symbol, 1))
                center->RequestCorporateData10002a(symbol, kRequestCount, true, tag);
            else
                indicatorTimer = std::max(dt, kNextFrame);
        }
        if (CountdownDue(indicatorTimer, dt)) {
            if (!HeldFor(center->indicatorList, symbol, 1))
                center->RequestIndicator12189a(symbol, kRequestCount, true, tag);
            else
                BuildBrokerRows();
        }
        if (CountdownDue(brokerTimer, dt) && !detailNameLabel->caption.empty()) {
            if (center->RequestDailyByBroker(detailNameLabel->caption, symbol, true, tag)) {
                dailyMixed = dailyMixed || dailyOutstanding > 0;
                dailyPendingSymbol = symbol;
                dailyPendingBroker = detailNameLabel->caption;
                ++dailyOutstanding;
            }
        }
    }
    if (pendingDetail) {
        pendingDetail = false;
        // The bar may have gone with a rebuild since it was chosen: then the newest bar is shown.
        ShowBarDetail(pendingBar >= 0 && pendingBar < static_cast<int32_t>(bars.size()) ? pendingBar : -1);
        pendingBar = -1;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Showing and resetting

void AnalyseChipsUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !controlsComplete)
        return;
    HideAll({titleViewer, chipsViewer});
    foreignLabel->caption.clear();
    creditLabel->caption.clear();
    selfLabel->caption.clear();
    ResetPanel(true);
}

void AnalyseChipsUI::ResetPanel(bool keepPeriod) {
    if (!controlsComplete)
        return;
    visibleBars = kMaxBars;
    barWidth = static_cast<float>(rightChartPanel->width) / static_cast<float>(visibleBars);
    if (!keepPeriod)
        dateButton = 0;
    crossHairOn = false;
    pendingBar = -1;
    pendingDetail = false;
    selectedBar = -1;
    highestBar = lowestBar = -1;
    crossHairX = crossHairY = -1;
    corporateTimer = indicatorTimer = brokerTimer = 0.0f;
    // Answers still under way may be for the stock shown before: whatever they leave is asked for again.
    top15Mixed = top15Mixed || top15Outstanding > 0;
    dailyMixed = dailyMixed || dailyOutstanding > 0;
    if (!keepPeriod)
        candleTimer = 0.0f;
    buyNetTotal = sellNetTotal = 0;
    foreignTotal = trustTotal = dealerTotal = 0.0;
    netAxisMax = 0;
    volumeAxisMax = 0;
    updateLabel->caption.clear();
    fromToLabel->caption.clear();
    detailNameLabel->caption.clear();
    bars.clear();
    brokerRows.clear();
    for (VCListBox* list :
         {top15BuyListBox, top15SellListBox, chipsViewer, pkBuyListBox, pkSellListBox, detailListBox})
        list->SetItems({});
    ClearViewer(priceViewer);
    ClearViewer(stateViewer);
    for (auto& arc : arcs)
        arc.clear();
    OnFuncButtonClick(funcButtons[static_cast<size_t>(std::clamp(page, 0, 1))], VCEventArgs{});
    std::string text;
    noDataLabel->caption = GetText(text, Symbol().empty() ? kTextNoData : kTextWaiting);
}

// ---------------------------------------------------------------------------------------------------------
// Messages

void AnalyseChipsUI::OnReplyFailure(int32_t status) {
    if (status == kUnauthorized) {
        // One token request per failed reply; its answer (178) restarts the chain.
        if (GameCenter* center = GameCenter::Instance())
            center->RequestDataToken(true, GetClassName());
        awaitsToken = true;
    } else {
        ShowErrorCode(status);
    }
}

bool AnalyseChipsUI::TakeBrokerReply(int32_t id, bool& askAgain) {
    askAgain = false;
    int32_t& outstanding = id == GameCenter::kMsgBrokerBuySellTop15 ? top15Outstanding : dailyOutstanding;
    bool& mixed = id == GameCenter::kMsgBrokerBuySellTop15 ? top15Mixed : dailyMixed;
    if (outstanding <= 0) {
        // Another screen's answer: the data centre's vectors are no longer what this panel marked them as.
        if (id == GameCenter::kMsgBrokerBuySellTop15) {
            for (std::string& held : top15Symbols)
                held.clear();
        } else {
            dailySymbol.clear();
            dailyBroker.clear();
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
    bool latest = true;
    bool askAgain = false;
    if (message.id == GameCenter::kMsgBrokerBuySellTop15 || message.id == GameCenter::kMsgDailyByBroker)
        latest = TakeBrokerReply(message.id, askAgain);
    // Hidden, the panel takes nothing, not even what its base would.
    if (!IsVisible() || !controlsComplete)
        return;
    const int32_t status = Status(message);
    const std::string symbol = Symbol();
    GameCenter* center = GameCenter::Instance();
    const bool reply =
        message.id == GameCenter::kMsgCandleChart || message.id == GameCenter::kMsgCorporateData ||
        message.id == GameCenter::kMsgIndicator || message.id == GameCenter::kMsgBrokerBuySellTop15 ||
        message.id == GameCenter::kMsgBrokerCombobox || message.id == GameCenter::kMsgDailyByBroker;
    // Only the daily candle series is this panel's; the other K-line series post the same id.
    if (message.id == GameCenter::kMsgCandleChart && message.p2 != 1)
        return CustomUI::OnMessage(message, handled);
    // Overlapping answers came in an order nobody can tell: the last request is sent once more.
    if (askAgain && message.id == GameCenter::kMsgBrokerBuySellTop15 && !symbol.empty() &&
        top15PendingSymbol == symbol)
        RequestTop15(symbol, top15PendingDays);
    else if (askAgain && message.id == GameCenter::kMsgDailyByBroker)
        brokerTimer = kNextFrame;
    if (reply && status != 0) {
        OnReplyFailure(status);
        *handled = true;
        return;
    }
    switch (message.id) {
        case ViewPageframeUI::kMsgStockSelected:
            ResetPanel(false);
            break;
        case GameCenter::kMsgCandleChart:
            // A reply for a stock no longer shown leaves the panel as it is.
            if (center && HeldFor(center->candleChartList1, symbol, 1)) {
                BuildBars();
                corporateTimer = kNextFrame;
            }
            *handled = true;
            break;
        case GameCenter::kMsgCorporateData:
            if (center && HeldFor(center->corporateList1, symbol, 0))
                indicatorTimer = kNextFrame;
            *handled = true;
            break;
        case GameCenter::kMsgIndicator:
            if (center && HeldFor(center->indicatorList, symbol, 0))
                BuildBrokerRows();
            *handled = true;
            break;
        case GameCenter::kMsgBrokerBuySellTop15:
            if (latest && !symbol.empty() && top15PendingSymbol == symbol &&
                Top15Pair(top15PendingDays) >= 0) {
                top15Symbols[static_cast<size_t>(Top15Pair(top15PendingDays))] = symbol;
                candleTimer = kNextFrame;
                ApplyDateRange();
            }
            if (latest)
                top15PendingSymbol.clear();
            *handled = true;
            break;
        case GameCenter::kMsgBrokerCombobox:
            *handled = true;
            break;
        case GameCenter::kMsgDailyByBroker:
            // Rows for another stock or broker than the one now chosen are never shown.
            if (latest && !symbol.empty() && dailyPendingSymbol == symbol &&
                dailyPendingBroker == detailNameLabel->caption) {
                dailySymbol = dailyPendingSymbol;
                dailyBroker = dailyPendingBroker;
                ApplyDateRange();
            }
            *handled = true;
            break;
        case GameCenter::kMsgDataToken:
            if (status == 0 && awaitsToken) {
                awaitsToken = false;
                corporateTimer = indicatorTimer = candleTimer = brokerTimer = 0.0f;
                OnFuncButtonClick(funcButtons[static_cast<size_t>(std::clamp(page, 0, 1))], VCEventArgs{});
                if (!detailNameLabel->caption.empty() && !DailyRowsHeld())
                    brokerTimer = kNextFrame;
            }
            break;
        case kMsgDayReset:
            crossHairOn = false;
            corporateTimer = indicatorTimer = candleTimer = brokerTimer = 0.0f;
            // The reset emptied the day's lists; the chain starts again from the period.
            OnFuncButtonClick(funcButtons[static_cast<size_t>(std::clamp(page, 0, 1))], VCEventArgs{});
            break;
        default:
            break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}
