// The intraday chart panel's clockwork: the per-frame update with its countdowns and requests, showing, the
// owner's notices, the data centre's replies and the five-price depth.
#include "screens/analysis/AnalyseRealtimeChartUI.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/NyrelStockStompClient.h"
#include "screens/lists/ViewPageframeUI.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"

namespace {

constexpr int32_t kTextWaiting = 87;
constexpr int32_t kTextNoData = 88;
constexpr int32_t kUnauthorized = 401;

int32_t Status(const UIMessage& message) {
    return static_cast<int32_t>(static_cast<int64_t>(message.p1));
}

// "yyyy/mm/dd hh:mm" as "yyyymmdd"; empty for a label shorter than its date.
std::string EightDigitDate(const std::string& label) {
    if (label.size() < 10)
        return {};
    return label.substr(0, 4) + label.substr(5, 2) + label.substr(8, 2);
}


}  // namespace

bool AnalyseRealtimeChartUI::CountdownDue(float& countdown, float dt) {
    if (countdown <= 0.0f)
        return false;
    countdown -= dt;
    return countdown <= 0.0f;
}

void AnalyseRealtimeChartUI::SetNoDataCaptions(int32_t textId) {
    for (VCLabel* label : noDataLabels) {
        if (label)
            GetText(label->caption, textId);
    }
}

void AnalyseRealtimeChartUI::ClearDocuments() {
    for (auto& document : htmlDocs) {
        if (document)
            document->ClearLines();
    }
}

void AnalyseRealtimeChartUI::ClearDescription() {
    if (!description)
        return;
    description->source.clear();
    description->Reformat(false, 0);
}

// ---------------------------------------------------------------------------------------------------------
// The frame's update

void AnalyseRealtimeChartUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!controlsComplete)
        return;
    if (rebuildPending) {
        RebuildMinuteRecords();
        RefreshLiveMinute();
        ShowLatestMinute();
        rebuildPending = false;
    }
    if (std::isfinite(dt) && dt > 0.0f) {
        blinkPhase += dt;
        if (blinkPhase >= 2.0f)
            blinkPhase = std::fmod(blinkPhase, 2.0f);
    }
    const std::string symbol = Symbol();
    if (symbol.empty())
        return;
    GameCenter* center = GameCenter::Instance();
    const std::string tag = GetClassName();

    const UIManager* manager = GetManager();
    if (fivePricePending && (!manager || manager->IsLiveBeat())) {
        fivePricePending = false;
        LoadFivePrice();
    }
    if (fivePriceSubscription.empty()) {
        std::string id;
        const bool subscribed = CurrentSubscriber()(symbol, id);
        fivePriceSubscription = id;
        if (subscribed)
            LoadFivePrice();
    }
    if (CountdownDue(flowReloadCountdown, dt))
        ReloadFlowRecords();
    // The buy/sell minutes are asked for the span of today's records, so they wait for the records.
    if (!minuteRecords.empty() && CountdownDue(sellBuyCountdown, dt) && center) {
        const std::string from = EightDigitDate(minuteRecords.front().label);
        const std::string to = EightDigitDate(minuteRecords.back().label);
        if (!from.empty() && !to.empty())
            center->RequestSellBuyMinutes(from, to, symbol, true, false, tag);
    }
    if (CountdownDue(candleCountdown, dt) && center) {
        bool held = false;
        {
            GuardedListLock lock(center->candleChartList1);
            held = center->candleChartList1.Size() > 0 && center->candleChartList1.name == symbol;
        }
        if (held)
            ComputeCdp();
        else
            center->RequestCandleChart10001a(symbol, kDayBarCount, true, false, tag);
    }
    if (CountdownDue(ema5Countdown, dt) && center) {
        center->RequestMinuteKLineHistory(5, symbol, false, false, tag);
        ema5Requested = true;
    }
    if (CountdownDue(ema30Countdown, dt) && center) {
        center->RequestMinuteKLineHistory(30, symbol, false, false, tag);
        ema30Requested = true;
    }
    if (tickListPending) {
        tickListPending = false;
        RebuildTradeList();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Showing

void AnalyseRealtimeChartUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !controlsComplete)
        return;
    crosshairX = crosshairY = -1;
    crosshairActive = false;
    lockButton->Hide();

    fivePriceSubscription.clear();
    fivePricePending = false;
    rebuildPending = true;
    ema5Requested = ema30Requested = false;
    ema5Countdown = ema30Countdown = 0.0f;
    ema5Series.clear();
    ema30Series.clear();
    bidLevels.clear();
    askLevels.clear();
    minuteRecords.clear();
    flowRecords.clear();
    liveRecord.time = -1;
    flowReloadCountdown = sellBuyCountdown = 0.0f;
    sellBuyAwaitsToken = ema5AwaitsToken = ema30AwaitsToken = candleAwaitsToken = false;
    tickListPending = true;
    ClearDescription();
    SetNoDataCaptions(kTextWaiting);

    if (Symbol().empty() || (owner && owner->HasNoData())) {
        SetNoDataCaptions(kTextNoData);
    } else if (!TradeTime().empty()) {
        RefreshLiveMinute();
        flowReloadCountdown = sellBuyCountdown = kNextFrame;
        ema5Countdown = ema30Countdown = kShortDelay;
    }
    SelectFuncTab(funcButtons[static_cast<size_t>(std::clamp(funcTab, 0, kTabCount - 1))]);
    LayoutTimeLabels();
    candleCountdown = kNextFrame;
}

// ---------------------------------------------------------------------------------------------------------
// Messages

void AnalyseRealtimeChartUI::OnReplyFailure(int32_t status, bool* awaitsToken) {
    if (status == kUnauthorized) {
        if (GameCenter* center = GameCenter::Instance())
            center->ExpireDataToken();
        // The data centre asks for a new token; its reply sends the failed request again.
        if (awaitsToken)
            *awaitsToken = true;
    } else {
        ShowErrorCode(status);
    }
}

void AnalyseRealtimeChartUI::OnMessage(const UIMessage& message, bool* handled) {
    // Hidden, the panel takes nothing, not even what its base would.
    if (!IsVisible() || !controlsComplete)
        return;
    const int32_t status = Status(message);
    GameCenter* center = GameCenter::Instance();
    switch (message.id) {
    case ViewPageframeUI::kMsgStockSelected:
        fivePriceSubscription.clear();
        fivePricePending = false;
        bidLevels.clear();
        askLevels.clear();
        candleCountdown = kNextFrame;
        cdpValues.fill(0.0f);
        minuteRecords.clear();
        flowRecords.clear();
        liveRecord.time = -1;
        flowReloadCountdown = 0.0f;
        tickListPending = true;
        ema5Requested = ema30Requested = false;
        ema5Countdown = ema30Countdown = 0.0f;
        ema5Series.clear();
        ema30Series.clear();
        sellBuyAwaitsToken = ema5AwaitsToken = ema30AwaitsToken = candleAwaitsToken = false;
        detailListBox->SetItems({});
        ClearDocuments();
        ClearDescription();
        crosshairActive = false;
        SetNoDataCaptions(kTextWaiting);
        if (!Symbol().empty())
            RefreshLiveMinute();
        else
            SetNoDataCaptions(kTextNoData);
        break;
    case ViewPageframeUI::kMsgQuoteRefreshed:
    case ViewPageframeUI::kMsgTicksChanged:
        RefreshLiveMinute();
        break;
    case ViewPageframeUI::kMsgMinuteBarsBuilt: {
        const int32_t lastTime = Status(message);
        const int32_t rows = static_cast<int32_t>(static_cast<int64_t>(message.p2));
        if (rows > 0) {
            if (lastTime % 300 == 0 || !ema5Requested)
                ema5Countdown = kNextFrame;
            if (lastTime % 1800 == 0 || !ema30Requested)
                ema30Countdown = kNextFrame;
            rebuildPending = true;
            flowReloadCountdown = sellBuyCountdown = kNextFrame;
        } else {
            GetText(noDataLabels[2]->caption, kTextNoData);
            GetText(noDataLabels[0]->caption, kTextNoData);
        }
        break;
    }
    case ViewPageframeUI::kMsgNoData:
        SetNoDataCaptions(kTextNoData);
        break;
    case ViewPageframeUI::kMsgLargeTradesBuilt:
        ReloadFlowRecords();
        *handled = true;
        break;
    case NyrelStockStompClient::kMsgFivePrice:
        // The message carries its own copy of the id: the feed may have dropped its record since.
        if (!fivePriceSubscription.empty() && message.text && *message.text == fivePriceSubscription) {
            fivePricePending = true;
            *handled = true;
        }
        break;
    case NyrelStockStompClient::kMsgError:
        fivePriceSubscription.clear();
        fivePricePending = false;
        break;
    case GameCenter::kMsgCandleChart:
        // Only the daily series is this panel's; the week and month series are other screens' replies.
        if (message.p2 != 1)
            break;
        if (status == 0) {
            ComputeCdp();
        } else {
            OnReplyFailure(status, &candleAwaitsToken);
            candleCountdown = kRetryDelay;
        }
        *handled = true;
        break;
    case GameCenter::kMsgMinuteKLineHistory: {
        const int32_t period = static_cast<int32_t>(static_cast<int64_t>(message.p2));
        if (status != 0) {
            if (period == 5 || period == 30)
                OnReplyFailure(status, period == 5 ? &ema5AwaitsToken : &ema30AwaitsToken);
        } else if (center && period == 30) {
            BuildEmaLine(*center->MinuteKLineList(30), ema30Series);
        } else if (center && period == 5) {
            BuildEmaLine(*center->MinuteKLineList(5), ema5Series);
        }
        break;
    }
    case GameCenter::kMsgSellBuyMinutes:
        if (status != 0)
            OnReplyFailure(status, &sellBuyAwaitsToken);
        else
            ReloadFlowRecords();
        break;
    case GameCenter::kMsgDataToken:
        // A renewed token sends again what a 401 stopped.
        if (status == 0) {
            if (sellBuyAwaitsToken)
                sellBuyCountdown = kNextFrame;
            if (ema5AwaitsToken)
                ema5Countdown = kNextFrame;
            if (ema30AwaitsToken)
                ema30Countdown = kNextFrame;
            if (candleAwaitsToken)
                candleCountdown = kNextFrame;
            sellBuyAwaitsToken = ema5AwaitsToken = ema30AwaitsToken = candleAwaitsToken = false;
        }
        break;
    case kMsgDayReset:
        fivePriceSubscription.clear();
        fivePricePending = false;
        bidLevels.clear();
        askLevels.clear();
        minuteRecords.clear();
        flowRecords.clear();
        liveRecord.time = -1;
        crosshairActive = false;
        detailListBox->SetItems({});
        ClearDocuments();
        flowReloadCountdown = 0.0f;
        SetNoDataCaptions(kTextWaiting);
        if (IsBetween0830And0900())
            SetNoDataCaptions(kTextNoData);
        break;
    default:
        break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// The five-price depth

void AnalyseRealtimeChartUI::LoadFivePrice() {
    DepthBook book;
    if (!ReadDepthBook(Symbol(), book))
        return;
    bidLevels = std::move(book.bids);
    askLevels = std::move(book.asks);
    bidVolumeTotal = book.bidTotal;
    askVolumeTotal = book.askTotal;
    levelVolumeMax = book.largest;
    GetText(noDataLabels[1]->caption, kTextNoData);
}
