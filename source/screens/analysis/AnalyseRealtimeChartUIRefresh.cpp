// The intraday chart panel's clockwork: the per-frame update (with the five-price depth), the kept sets of
// its requests, showing, the model's notices and the messages.
#include "screens/analysis/AnalyseRealtimeChartUI.h"

#include <algorithm>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"

namespace {

// Whether a list holds the stock's records (a reply for the stock shown, not one left since).
template <class T>
bool IntradayListIsOf(const GuardedList<T>& list, const std::string& symbol) {
    GuardedListLock lock(list);
    return !symbol.empty() && list.name == symbol;
}

}  // namespace

void AnalyseRealtimeChartUI::ClearDescription() {
    charts::ClearViewer(description_);
}

// ---------------------------------------------------------------------------------------------------------
// The frame's update

void AnalyseRealtimeChartUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    if (rebuildPending) {
        RebuildMinuteRecords();
        RefreshLiveMinute();
        ShowLatestMinute();
        rebuildPending = false;
    }
    charts::AdvanceBlink(blinkPhase_, dt);
    const std::string symbol = Symbol();
    if (symbol.empty())
        return;
    GameCenter* center = GameCenter::Instance();

    TakeFivePrices(*this, GetManager(), symbol, CurrentSubscriber());
    if (kit::RunsOut(flowReloadCountdown, dt))
        ReloadFlowRecords();
    charts::TakeSellBuyAsk(*this, sellBuySet_);
    if (std::exchange(candleAsk_, false) && center) {
        if (charts::DayBarsHeldFor(symbol))
            ComputeCdp();
        else
            KeptSets::AskNow(candleSet_);
    }
    charts::TakeAsk(ema5Ask_, ema5Set_, &ema5Requested);
    charts::TakeAsk(ema30Ask_, ema30Set_, &ema30Requested);
    if (tickListPending) {
        tickListPending = false;
        RebuildTradeList();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Showing

void AnalyseRealtimeChartUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    lockButton_->Hide();

    TakeShown();
    ClearDescription();
    SetNoDataCaptions(charts::DayResetCaption());

    if (Symbol().empty() || (stock_ && stock_->HasNoData())) {
        SetNoDataCaptions(texts::kNoData);
    } else if (!TradeTime().empty()) {
        RefreshLiveMinute();
        flowReloadCountdown = kNextFrame;
        sellBuyAsk_ = ema5Ask_ = ema30Ask_ = true;
    }
    SelectFuncTab(funcButtons_[static_cast<size_t>(std::clamp(funcTab, 0, kTabCount - 1))]);
    LayoutTimeLabels();
    candleAsk_ = true;
}

// ---------------------------------------------------------------------------------------------------------
// Messages and notices

void AnalyseRealtimeChartUI::KeepRequestSets() {
    // A layout made again states its sets again, in place of the ones before.
    keeps_.ReleaseAll();
    const std::string name = GetClassName();
    auto symbol = [this] { return Symbol(); };
    candleSet_ = keeps_.Keep(
        charts::HeardWhileShown(charts::DayBarsRequest(name, symbol, kDayBarCount), *this, [this] {
            if (!candleAsk_)
                ComputeCdp();
        }));
    sellBuySet_ = keeps_.Keep(charts::HeardWhileShown(charts::SellBuyRequest(name, symbol, &minuteRecords),
                                                      *this, [this] { ReloadFlowRecords(); }));
    for (const int32_t period : {5, 30}) {
        // The line is built only from a history filed for the stock shown.
        auto buildLine = [this, period] {
            GameCenter* center = GameCenter::Instance();
            if (!center || !IntradayListIsOf(*center->MinuteKLineList(period), Symbol()))
                return;
            BuildEmaLine(*center->MinuteKLineList(period), period == 5 ? ema5Series : ema30Series);
        };
        (period == 5 ? ema5Set_ : ema30Set_) = keeps_.Keep(
            charts::HeardWhileShown(charts::MinuteHistoryRequest(name, symbol, period), *this, buildLine));
    }
}

void AnalyseRealtimeChartUI::OnMessage(const UIMessage& message, bool* handled) {
    // Hidden, the panel takes nothing, not even what its base would.
    if (!IsVisible() || !ControlsComplete())
        return;
    if (charts::TakeSharedMessage(message, fivePriceSubscription, fivePricePending))
        *handled = true;
    switch (message.id) {
        case kMsgDayReset:
            ResetDay();
            charts::ClearShownDay(detailListBox_, {htmlDocs_}, noDataLabels_);
            break;
        default:
            break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

void AnalyseRealtimeChartUI::OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) {
    charts::StockChangeSteps steps;
    steps.anotherStock = [this] {
        cdpValues_.fill(0.0f);
        charts::ClearShownDay(detailListBox_, {htmlDocs_}, noDataLabels_);
        ClearDescription();
        if (!Symbol().empty()) {
            RefreshLiveMinute();
        } else {
            // No stock: the scales of the one before go with its minutes and flows.
            RebuildMinuteRecords();
            RescaleFlows();
            SetNoDataCaptions(texts::kNoData);
        }
    };
    steps.liveMinute = [this] { RefreshLiveMinute(); };
    steps.noData = [this] { SetNoDataCaptions(texts::kNoData); };
    steps.flows = [this] { ReloadFlowRecords(); };
    charts::TakeStockChange(*this, *this, changed, change, candleAsk_, noDataLabels_, steps);
}
