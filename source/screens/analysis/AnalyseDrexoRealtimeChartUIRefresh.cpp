// The Drexo real-time chart panel's clockwork: the per-frame update, the kept sets of its requests, showing,
// the model's notices and the messages.
#include "screens/analysis/AnalyseDrexoRealtimeChartUI.h"

#include <algorithm>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "ui/PageHost.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"

void AnalyseDrexoRealtimeChartUI::SetNoDataCaptions(int32_t textId) {
    charts::SetCaptions(noDataLabels, textId);
}

void AnalyseDrexoRealtimeChartUI::ClearDocuments() {
    for (auto& document : largeOrderDocuments)
        if (document)
            document->ClearLines();
    for (auto& document : netFundDocuments)
        if (document)
            document->ClearLines();
    for (auto& document : volumeRatioDocuments)
        if (document)
            document->ClearLines();
}

void AnalyseDrexoRealtimeChartUI::ClearDescription() {
    charts::ClearViewer(description);
}

// ---------------------------------------------------------------------------------------------------------
// The frame's update

void AnalyseDrexoRealtimeChartUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    if (std::exchange(marksDirty, false)) {
        LoadScoutMarks();
        LoadSoldierMarks();
        LoadWolfMarks();
    }
    if (std::exchange(pointsDirty, false)) {
        BuildMinutePoints();
        UpdateLivePoint();
        RefreshLegend();
        LayoutMarkLevels();
    }
    charts::AdvanceBlink(blinkPhase, dt);
    const std::string symbol = Symbol();
    if (symbol.empty())
        return;
    GameCenter* center = GameCenter::Instance();

    if (charts::FivePriceDue(GetManager(), symbol, CurrentSubscriber(), fivePriceSubscriptionId,
                                  fivePricePending))
        LoadFivePrice();
    if (std::exchange(volumeAverageAsk_, false) && center) {
        if (center->volumeAverageTexts.empty() || center->volumeAverageStock != symbol)
            KeptSets::AskNow(volumeAverageSet_);
        else
            LoadVolumeAverage();
    }
    // The buy/sell minutes are asked for the days of today's points, so they wait for the points.
    if (!minutePoints.empty())
        charts::TakeAsk(sellBuyAsk_, sellBuySet_);
    if (std::exchange(candleAsk_, false) && center) {
        if (charts::DayBarsHeldFor(symbol))
            LoadDailyCandles();
        else
            KeptSets::AskNow(candleSet_);
    }
    charts::TakeAsk(minute5Ask_, minute5Set_, &minute5Requested);
    charts::TakeAsk(minute30Ask_, minute30Set_, &minute30Requested);
    if (kit::RunsOut(flowReloadCountdown, dt))
        LoadSellBuyFlow();
    if (std::exchange(ticksDirty, false))
        LoadTradeDetail();
}

// ---------------------------------------------------------------------------------------------------------
// Showing

void AnalyseDrexoRealtimeChartUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    noData = false;
    crosshairPointX = crosshairPointY = -1;
    crosshairMode = false;
    lockButton->Hide();

    fivePriceSubscriptionId.clear();
    fivePricePending = false;
    pointsDirty = true;
    bidLevels.clear();
    askLevels.clear();
    minutePoints.clear();
    volumeRatios.clear();
    volumeAverages.clear();
    livePoint.time = -1;
    flowMinutes.clear();
    volumeAverageAsk_ = sellBuyAsk_ = false;
    marksDirty = ticksDirty = true;
    minute5Requested = minute30Requested = false;
    minute5Ask_ = minute30Ask_ = false;
    flowReloadCountdown = 0.0f;
    ema5Series.clear();
    ema30Series.clear();
    SetNoDataCaptions(texts::kLoading);

    if (Symbol().empty() || (stock && stock->HasNoData())) {
        SetNoDataCaptions(texts::kNoData);
        noData = true;
    } else if (!TradeTime().empty()) {
        UpdateLivePoint();
        volumeAverageAsk_ = sellBuyAsk_ = minute5Ask_ = minute30Ask_ = true;
        flowReloadCountdown = kNextFrame;
    }
    SelectFunction(funcButtons[static_cast<size_t>(std::clamp(functionIndex, 0, kFunctionCount - 1))]);
    SelectMenu(menuButtons[0]);
    LayoutTimeMarks();
    candleAsk_ = true;
}

// ---------------------------------------------------------------------------------------------------------
// Requests

void AnalyseDrexoRealtimeChartUI::KeepRequestSets() {
    // A layout made again states its sets again, in place of the ones before.
    keeps_.ReleaseAll();
    const std::string name = GetClassName();
    auto symbol = [this] { return Symbol(); };

    KeptData averages;
    averages.name = name + " average volumes";
    averages.message = GameCenter::kMsgDrexoVolumeAverage;
    averages.firstDelay = KeptSets::kOnDemand;
    // The Drexo service signs with the member's token: a 401 renews no data token.
    averages.token = KeptToken::kNone;
    averages.send = [this](GameCenter& center, const std::string& tag) {
        return center.RequestDrexoVolumeAverage(Symbol(), true, tag);
    };
    volumeAverageSet_ = keeps_.Keep(
        charts::HeardWhileShown(std::move(averages), *this, [this] { LoadVolumeAverage(); }));

    // A failed day-bar reply is asked again after the set's retry delay (5 s).
    candleSet_ = keeps_.Keep(charts::HeardWhileShown(
        charts::DayBarsRequest(name, symbol, kDayBarCount), *this, [this] {
            if (!candleAsk_)
                LoadDailyCandles();
        }));
    sellBuySet_ = keeps_.Keep(charts::HeardWhileShown(
        charts::SellBuyRequest(name, symbol, &minutePoints), *this, [this] { LoadSellBuyFlow(); }));
    for (const int32_t period : {5, 30}) {
        (period == 5 ? minute5Set_ : minute30Set_) = keeps_.Keep(
            charts::HeardWhileShown(charts::MinuteHistoryRequest(name, symbol, period), *this,
                                           [this, period] { LoadMinuteBars(period); }));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Messages and notices

void AnalyseDrexoRealtimeChartUI::OnMessage(const UIMessage& message, bool* handled) {
    // Hidden, the panel takes nothing: the alert notices and feed updates belong to the panels that show.
    if (!IsVisible() || !ControlsComplete())
        return;
    if (charts::TakeSharedMessage(message, fivePriceSubscriptionId, fivePricePending))
        *handled = true;
    switch (message.id) {
        case GameCenter::kMsgDrexoVolumeAverage:
            *handled = true;
            break;
        case PageHost::kMsgNoticeLongShort:
            LoadScoutMarks();
            *handled = true;
            break;
        case PageHost::kMsgNoticeInfantry:
            LoadSoldierMarks();
            *handled = true;
            break;
        case PageHost::kMsgNoticeTurnoverKama:
            LoadWolfMarks();
            *handled = true;
            break;
        case kMsgDayReset:
            fivePriceSubscriptionId.clear();
            fivePricePending = false;
            bidLevels.clear();
            askLevels.clear();
            minutePoints.clear();
            volumeRatios.clear();
            flowMinutes.clear();
            livePoint.time = -1;
            crosshairMode = false;
            detailListBox->SetItems({});
            ClearDocuments();
            volumeAverageAsk_ = false;
            flowReloadCountdown = 0.0f;
            SetNoDataCaptions(charts::DayResetCaption());
            break;
        default:
            break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

void AnalyseDrexoRealtimeChartUI::OnSelectedStockChanged(SelectedStock& changed,
                                                         SelectedStock::Change change) {
    // Hidden, the panel takes no notice; showing it again starts it afresh.
    if (!IsVisible() || !ControlsComplete())
        return;
    switch (change) {
        case SelectedStock::Change::kStock:
            fivePriceSubscriptionId.clear();
            fivePricePending = false;
            bidLevels.clear();
            askLevels.clear();
            candleAsk_ = true;
            cdpLevels.fill(0.0f);
            minutePoints.clear();
            volumeRatios.clear();
            flowMinutes.clear();
            volumeAverages.clear();
            livePoint.time = -1;
            volumeAverageAsk_ = true;
            sellBuyAsk_ = false;
            flowReloadCountdown = 0.0f;
            minute5Requested = minute30Requested = false;
            minute5Ask_ = minute30Ask_ = false;
            ema5Series.clear();
            ema30Series.clear();
            detailListBox->SetItems({});
            buySellListBox->SetItems({});
            ClearDocuments();
            ClearDescription();
            ticksDirty = true;
            crosshairMode = false;
            marksDirty = true;
            SetNoDataCaptions(texts::kLoading);
            if (Symbol().empty()) {
                SetNoDataCaptions(texts::kNoData);
                noData = true;
            }
            break;
        case SelectedStock::Change::kQuote:
        case SelectedStock::Change::kTicks:
            UpdateLivePoint();
            break;
        case SelectedStock::Change::kMinuteBars: {
            const std::vector<SelectedStock::MinuteBar>& bars = changed.GetMinuteBars();
            if (!bars.empty()) {
                // A minute that closes a 5- or 30-minute bar asks for that history again.
                charts::AskHistoriesAfter(bars.back().secondsFrom0900, minute5Requested,
                                                 minute30Requested, minute5Ask_, minute30Ask_);
                pointsDirty = true;
                sellBuyAsk_ = true;
                flowReloadCountdown = kNextFrame;
            } else {
                charts::ShowChartsEmpty(noDataLabels);
            }
            break;
        }
        case SelectedStock::Change::kNoData:
            SetNoDataCaptions(texts::kNoData);
            break;
        case SelectedStock::Change::kLargeTrades:
            LoadSellBuyFlow();
            break;
        default:
            break;
    }
}
