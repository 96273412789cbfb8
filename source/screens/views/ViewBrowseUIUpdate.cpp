// The tick browser's per-frame countdowns and subscriptions of the shown stock, its messages and the five
// prices.
#include "screens/views/ViewBrowseUI.h"

#include <cstdio>
#include <ctime>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "foundation/StringPreset.h"
#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriFutureStomp.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "screens/stock/ScreenMessages.h"
#include "net/LumeriStockStomp.h"
#include "net/NyrelStockStompClient.h"

namespace {

constexpr float kUpdateNextFrames = 0.1f;
constexpr float kMinutePoll = 15.0f;
constexpr float kFlowPoll = 60.0f;
constexpr float kCandleRetry = 5.0f;
constexpr float kQuoteWaitLimit = 10.0f;
constexpr int32_t kCandleBars = 999;
constexpr int32_t kUnauthorized = 401;
constexpr int32_t kTextUpdateLoading = 87;
constexpr int32_t kTextUpdateNoData = 88;

bool InSessionPoll() {
    const GameCenter* center = GameCenter::Instance();
    return center && center->isTradingDay && IsNowAtOrAfter(9, 0) && IsNowAtOrBefore(13, 35);
}

}  // namespace

void ViewBrowseUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!controlsComplete)
        return;
    if (pendingReload) {
        LoadTicksFromBars();
        UpdateQuoteAndLiveTick();
        SelectLastTick();
        pendingReload = false;
    }
    shinePhase += dt;
    if (shinePhase >= 2.0f)
        shinePhase -= 2.0f;

    if (!currentSymbol.empty()) {
        const Feeds& feeds = CurrentFeeds();
        if (quote.quoteSubscriptionId.empty()) {
            std::string id;
            const bool ready = feeds.subscribeStock && feeds.subscribeStock(quote.stockNo, id);
            quote.quoteSubscriptionId = id;
            quote.quoteWaitSeconds = 0.0f;
            if (ready) {
                quote.RefreshQuote();
                quote.listSellBuyCountdown = kUpdateNextFrames;
                UpdateQuoteAndLiveTick();
                BuildHeaderHtml();
            }
        } else if (!quote.exchange.empty()) {
            RunCountdowns(dt);
        }
        if (!quote.quoteSubscriptionId.empty() && !quote.quoteUpdated) {
            quote.quoteWaitSeconds += dt;
            if (quote.quoteWaitSeconds > kQuoteWaitLimit) {
                quote.quoteSubscriptionId.clear();
                quote.quoteWaitSeconds = 0.0f;
            }
        }
        if (fivePriceSubscriptionId.empty()) {
            std::string id;
            if (SubscribeFivePrice(currentSymbol, id)) {
                fivePriceSubscriptionId = id;
                ReadFivePrice();
            } else {
                fivePriceSubscriptionId = id;
            }
        }
        GameCenter* center = GameCenter::Instance();
        // Candles of another stock (a reply asked for before the switch) are no reason not to ask.
        if (CountdownDue(candleCountdown, dt) && center &&
            (!ListIsForShownStock(center->candleChartList1) || center->candleChartList1.Size() == 0))
            center->RequestCandleChart10001a(currentSymbol, kCandleBars, true, false, GetClassName());
        bool recordMissing = false;
        if (rebuildTradeList) {
            rebuildTradeList = false;
            RefillTradeList();
        }
        {
            LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
            RefMutexLock lock(registry.Mutex());
            recordMissing = !registry.Find(currentSymbol);
        }
        if (!recordMissing && reloadTradeRows) {
            reloadTradeRows = false;
            LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
            RefMutexLock lock(registry.Mutex());
            if (RefPtr<LumeriStock> record = registry.GetOrCreate(currentSymbol))
                record->LoadMatchRows();
            rebuildTradeList = true;
        }
    }
    UpdateGroupSubscriptions();
}

void ViewBrowseUI::RunCountdowns(float dt) {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    const std::string tag = GetClassName();
    if (CountdownDue(minuteKCountdown, dt)) {
        if (!quote.barsLoaded || InSessionPoll())
            center->RequestMinuteKLine(currentSymbol, false, tag);
        minuteKCountdown = kMinutePoll;
    }
    if (CountdownDue(sellBuyCountdown, dt))
        center->RequestSellBuyOfSymbol(quote.stockNo, false, "");
    // The trade pages follow the minute bars: the page counts this one only once they are loaded.
    if (quote.barsLoaded && CountdownDue(matchTagCountdown, dt))
        center->RequestMatchDetailsTag(currentSymbol, quote.exchange, false, tag);
    if (CountdownDue(warrantListCountdown, dt) &&
        (!ListIsForShownStock(center->warrantList) || center->warrantList.Size() == 0))
        center->RequestWarrantIssues(currentSymbol, tag, true);
    if (CountdownDue(warrantFlowCountdown, dt)) {
        center->RequestWarrantMoneyFlowAll(tag, false);
        if (InSessionPoll())
            warrantFlowCountdown = kFlowPoll;
    }
}

void ViewBrowseUI::ReadFivePrice() {
    DepthBook book;
    if (currentSymbol.empty() || !ReadDepthBook(currentSymbol, book))
        return;
    buyLevels = book.bids;
    sellLevels = book.asks;
    maxLevelVolume = book.largest;
    buyVolumeSum = book.bidTotal;
    sellVolumeSum = book.askTotal;
    if (noDataLabel2)
        GetText(noDataLabel2->caption, kTextUpdateNoData);
}

void ViewBrowseUI::ReplyFailed(int32_t status) {
    if (status == kUnauthorized) {
        if (GameCenter* center = GameCenter::Instance())
            center->ExpireDataToken();
    } else {
        ShowErrorCode(status);
    }
}

void ViewBrowseUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible() || !controlsComplete)
        return;
    const int32_t status = static_cast<int32_t>(static_cast<int64_t>(message.p1));
    const std::string p1Text = message.text ? *message.text : std::string();
    auto isOwnQuote = [&] { return !quote.quoteSubscriptionId.empty() && p1Text == quote.quoteSubscriptionId; };
    switch (message.id) {
    case screenmsg::kMsgNoData:
        SetNoDataTexts(kTextUpdateNoData);
        break;
    case LumeriFutureStomp::kMsgQuote:
        for (auto& group : groups) {
            if (group->kind != kKindFutures)
                continue;
            for (MyStockInfo& row : group->items) {
                if (!row.futuresSubscriptionId.empty() && row.futuresSubscriptionId == p1Text) {
                    FormatFuturesItem(row);
                    break;
                }
            }
        }
        break;
    case LumeriFutureStomp::kMsgError:
        for (auto& group : groups)
            if (group->kind == kKindFutures)
                for (MyStockInfo& row : group->items)
                    row.futuresSubscriptionId.clear();
        break;
    case LumeriStockRegistry::kMsgQuote:
        for (auto& group : groups) {
            if (group->kind == kKindFutures)
                continue;
            for (MyStockInfo& row : group->items) {
                if (!row.quoteSubscriptionId.empty() && row.quoteSubscriptionId == p1Text) {
                    FormatStockItem(row);
                    break;
                }
            }
        }
        if (isOwnQuote()) {
            quote.RefreshQuote();
            UpdateQuoteAndLiveTick();
            BuildHeaderHtml();
            if (message.p2 != 0)
                sellBuyCountdown = kUpdateNextFrames;
        }
        break;
    case LumeriStockRegistry::kMsgHistoryPage:
        // Left unhandled: other screens showing the stock take the same rows.
        if (isOwnQuote())
            reloadTradeRows = true;
        break;
    case LumeriStockStomp::kMsgError:
        for (auto& group : groups)
            if (group->kind != kKindFutures)
                for (MyStockInfo& row : group->items)
                    row.quoteSubscriptionId.clear();
        if (!currentSymbol.empty())
            quote.quoteSubscriptionId.clear();
        break;
    case LumeriStockRegistry::kMsgMk:
        if (isOwnQuote()) {
            std::tm now{};
            GetTaipeiTime(now);
            std::printf("%04d-%02d-%02d %02d:%02d:%02d Receive MK1\n", now.tm_year + 1900, now.tm_mon + 1,
                        now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
            quote.LoadDayBars();
            LoadTicksFromBars();
        }
        break;
    case NyrelStockStompClient::kMsgFivePrice:
        if (!fivePriceSubscriptionId.empty() && p1Text == fivePriceSubscriptionId)
            ReadFivePrice();
        *handled = true;
        break;
    case NyrelStockStompClient::kMsgError:
        fivePriceSubscriptionId.clear();
        break;
    case GameCenter::kMsgCandleChart:
        if (!(status == 0 && message.p2 == 1)) {
            if (status != 0)
                ReplyFailed(status);
            candleCountdown = kCandleRetry;
        }
        *handled = true;
        break;
    case GameCenter::kMsgStockMatch:
        if (status == 0)
            ApplyMatchQuotes();
        else
            ReplyFailed(status);
        *handled = true;
        break;
    case GameCenter::kMsgWarrantIssues:
        // The reply of a request for the stock before the switch is not this stock's: its own follows.
        if (status == 0) {
            GameCenter* center = GameCenter::Instance();
            if (center && ListIsForShownStock(center->warrantList))
                BuildGroups();
        } else {
            ReplyFailed(status);
        }
        *handled = true;
        break;
    case GameCenter::kMsgWarrantMoneyFlowAll:
        if (status == 0)
            UpdateWarrantFlowLabels();
        else
            ReplyFailed(status);
        *handled = true;
        break;
    case kMsgDayReset:
        fivePriceSubscriptionId.clear();
        buyLevels.clear();
        sellLevels.clear();
        ticks.clear();
        if (detailListBox)
            detailListBox->SetItems({});
        liveTick = BrowseTick();
        liveTick.seconds = -1;
        crosshairOn = false;
        quote.quoteSubscriptionId.clear();
        for (auto& group : groups)
            for (MyStockInfo& row : group->items) {
                row.quoteSubscriptionId.clear();
                row.futuresSubscriptionId.clear();
            }
        rebuildTradeList = false;
        sellBuyCountdown = matchTagCountdown = minuteKCountdown = kUpdateNextFrames;
        SetNoDataTexts(IsBetween0830And0900() ? kTextUpdateNoData : kTextUpdateLoading);
        break;
    default:
        break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}
