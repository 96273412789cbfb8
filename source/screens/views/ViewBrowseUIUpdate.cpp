// The tick browser's kept data sets and per-frame subscriptions of the shown stock, its messages and the five
// prices.
#include "screens/views/ViewBrowseUI.h"

#include <cstdio>
#include <ctime>
#include <utility>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriFutureStomp.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "net/NyrelStockStompClient.h"
#include "screens/stock/ScreenMessages.h"
#include "screens/stock/TradingHours.h"
#include "ui/TextIds.h"

namespace {

constexpr float kStockSetsStart = 0.1f;  // a new stock's scheduled sets ask this long after it is set
// Seconds between repeat asks. The set's due test decides as well, so outside the trading window
// the period alone sends nothing once the data is there.
constexpr float kMinutePoll = 15.0f;
constexpr float kFlowPoll = 60.0f;
// Seconds a quote subscription may go without quoteUpdated before Update drops its id and
// subscribes again.
constexpr float kQuoteWaitLimit = 10.0f;
constexpr int32_t kCandleBars = 999;

}  // namespace

// Runs one frame in a fixed order: a pending reload, then quotes that changed, then missing
// subscriptions, then the one-shot asks, then trade rows. An empty subscription id is the sign
// that a subscription is needed, so other code only clears an id and this method asks again on its
// next run.
void ViewBrowseUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    // The flag waits until the controls are complete, because the early return above leaves it
    // raised. Ticks are loaded before the live tick is updated and the last one selected.
    if (pendingReload_) {
        LoadTicksFromBars();
        UpdateQuoteAndLiveTick();
        SelectLastTick();
        pendingReload_ = false;
    }
    // The phase wraps at two seconds and keeps the remainder, so the motion has no jump: 1.99 plus
    // a frame of 0.02 gives 2.01, which becomes 0.01.
    shinePhase_ += dt;
    if (shinePhase_ >= 2.0f)
        shinePhase_ -= 2.0f;

    ApplyWatchedQuotes();
    if (!currentSymbol_.empty()) {
        const Feeds& feeds = CurrentFeeds();
        // This runs each frame for as long as the id stays empty, so a subscribe call that yields
        // no id is tried again on the next frame.
        if (quote_.quoteSubscriptionId.empty()) {
            quote_.quoteWatch.Watch(quote_.stockNo);
            std::string id;
            const bool ready = feeds.subscribeStock && feeds.subscribeStock(quote_.stockNo, id);
            // The id is stored whether or not the call returned true. True only means the quote
            // can be read at once; otherwise it arrives later through ApplyWatchedQuotes.
            quote_.quoteSubscriptionId = id;
            quote_.quoteWaitSeconds = 0.0f;
            if (ready) {
                quote_.RefreshQuote();
                UpdateQuoteAndLiveTick();
                BuildHeaderHtml();
            }
        }
        // The wait is counted only until quoteUpdated is set. With frames of 0.5 seconds, the
        // twentieth brings the sum to 10.0, which is not over the limit; the twenty-first clears
        // the id and the next frame subscribes afresh.
        if (!quote_.quoteSubscriptionId.empty() && !quote_.quoteUpdated) {
            quote_.quoteWaitSeconds += dt;
            if (quote_.quoteWaitSeconds > kQuoteWaitLimit) {
                quote_.quoteSubscriptionId.clear();
                quote_.quoteWaitSeconds = 0.0f;
            }
        }
        if (fivePriceSubscriptionId_.empty()) {
            std::string id;
            if (SubscribeFivePrice(currentSymbol_, id)) {
                fivePriceSubscriptionId_ = id;
                ReadFivePrice();
            } else {
                // Kept on false too, so the book is read when the kMsgFivePrice message with this
                // id comes, and the call is not repeated each frame.
                fivePriceSubscriptionId_ = id;
            }
        }
        // Placed after the subscriptions so that an id gained in this frame already counts for
        // QuoteReady.
        AskStockSteps();
        bool recordMissing = false;
        // Tested before the reload below, which raises this flag again: rows loaded in this frame
        // reach the list in the next one.
        if (rebuildTradeList_) {
            rebuildTradeList_ = false;
            RefillTradeList();
        }
        {
            LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
            RefMutexLock lock(registry.Mutex());
            recordMissing = !registry.Find(currentSymbol_);
        }
        // While the registry has no record of the stock, reloadTradeRows_ stays raised and the
        // load waits for a later frame.
        if (!recordMissing && reloadTradeRows_) {
            reloadTradeRows_ = false;
            LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
            RefMutexLock lock(registry.Mutex());
            // The lock was let go after the check above, so the record is looked up anew under
            // this lock and tested before use.
            if (RefPtr<LumeriStock> record = registry.GetOrCreate(currentSymbol_))
                record->LoadMatchRows();
            rebuildTradeList_ = true;
        }
    }
    // Stands outside the symbol test, so it runs even when no stock is chosen.
    UpdateGroupSubscriptions();
}

// ---------------------------------------------------------------------------------------------------------
// The kept sets

bool ViewBrowseUI::Shown() const {
    return ControlsComplete() && IsVisible() && !IsClosing();
}

// The exchange must be known as well as the subscription id, because the trade pages' request
// sends it.
bool ViewBrowseUI::QuoteReady() const {
    return Shown() && !quote_.quoteSubscriptionId.empty() && !quote_.exchange.empty();
}

void ViewBrowseUI::OnRequestFailed(int32_t status) {
    if (Shown())
        ShowErrorCode(status);
}

// Drops the sets and every mark tied to the old stock. Clearing warrantFlowRead_ lets the next
// stock's money flow be asked once even outside trading hours.
void ViewBrowseUI::ReleaseStockSets() {
    keeps_.ReleaseAll();
    for (KeepId* id : {&minuteBarsSet_, &sellBuySet_, &tradePagesSet_, &warrantFlowSet_, &warrantsSet_,
                       &candlesSet_, &groupQuotesSet_})
        *id = KeepId::kNone;
    candlesAsk_ = warrantsAsk_ = sellBuyAsk_ = false;
    warrantFlowRead_ = false;
}

// Builds the sets anew for the current stock, releasing the old ones first; with no stock it stops
// there. The send callbacks hold their own copy of the symbol, so a later switch cannot change
// which stock they ask for. Many callbacks also hold a bare this, so the sets must not outlive the
// page.
void ViewBrowseUI::KeepStockSets() {
    ReleaseStockSets();
    if (currentSymbol_.empty())
        return;
    const std::string symbol = currentSymbol_;
    const std::string name = std::string(GetClassName()) + " " + symbol;
    auto keep = [this](KeptData data) { return keeps_.Keep(std::move(data)); };

    // The minute bars reach the page through the quote registry (message kMsgMk). Once loaded they are asked
    // again only on a trading day between 09:00 and 13:35.
    KeptData minuteBars;
    minuteBars.name = name + " minute bars";
    minuteBars.message = GameCenter::kMsgMinuteKLine;
    minuteBars.send = [symbol](GameCenter& center, const std::string& tag) {
        return center.RequestMinuteKLine(symbol, false, tag);
    };
    minuteBars.firstDelay = kStockSetsStart;
    minuteBars.period = kMinutePoll;
    minuteBars.due = [this] {
        return QuoteReady() && (!quote_.barsLoaded || kit::TradingDayBetween(9, 0, 13, 35));
    };
    minuteBarsSet_ = keep(std::move(minuteBars));

    // The registry snapshots post nothing when they succeed: the set takes its own reply however it ends.
    KeptData sellBuy;
    sellBuy.name = name + " sell/buy counts";
    sellBuy.send = [symbol](GameCenter& center, const std::string& tag) {
        return center.RequestSellBuyOfSymbol(symbol, false, tag);
    };
    sellBuy.firstDelay = kStockSetsStart;
    // Later asks come from AskStockSteps, after ApplyWatchedQuotes has raised sellBuyAsk_.
    sellBuy.due = [this] { return QuoteReady(); };
    sellBuySet_ = keep(std::move(sellBuy));

    // The trade pages follow the minute bars: asked once they are loaded.
    KeptData tradePages;
    tradePages.name = name + " trade pages";
    // The exchange is read when the request goes out, not copied here, since it may still be empty
    // while the sets are being built. The due test below holds the request back until it is known.
    tradePages.send = [this, symbol](GameCenter& center, const std::string& tag) {
        return center.RequestMatchDetailsTag(symbol, quote_.exchange, false, tag);
    };
    tradePages.firstDelay = kStockSetsStart;
    tradePages.due = [this] { return QuoteReady() && quote_.barsLoaded; };
    tradePagesSet_ = keep(std::move(tradePages));

    KeptData warrantFlow;
    warrantFlow.name = name + " warrants' money flow";
    warrantFlow.message = GameCenter::kMsgWarrantMoneyFlowAll;
    warrantFlow.send = [](GameCenter& center, const std::string& tag) {
        return center.RequestWarrantMoneyFlowAll(tag, false);
    };
    warrantFlow.firstDelay = kStockSetsStart;
    warrantFlow.period = kFlowPoll;
    warrantFlow.due = [this] {
        // At 14:00 an unread flow is still due, but once warrantFlowRead_ is set it waits for the
        // next trading window.
        return QuoteReady() && (!warrantFlowRead_ || kit::TradingDayBetween(9, 0, 13, 35));
    };
    warrantFlow.changed = [this] {
        warrantFlowRead_ = true;
        UpdateWarrantFlowLabels();
    };
    warrantFlow.failed = [this](int32_t status) { OnRequestFailed(status); };
    warrantFlowSet_ = keep(std::move(warrantFlow));

    KeptData warrants;
    warrants.name = name + " warrant issues";
    warrants.message = GameCenter::kMsgWarrantIssues;
    warrants.send = [symbol](GameCenter& center, const std::string& tag) {
        return center.RequestWarrantIssues(symbol, tag, true);
    };
    // An on-demand set has no schedule here; AskStockSteps asks it when warrantsAsk_ is raised and
    // no list for this stock is held.
    warrants.firstDelay = KeptSets::kOnDemand;
    // Hidden, the page takes the step again once shown; a list filed for another stock builds nothing.
    warrants.changed = [this] {
        if (!Shown())
            warrantsAsk_ = true;
        else if (GameCenter* center = GameCenter::Instance(); center && ListIsForShownStock(center->warrantList))
            BuildGroups();
    };
    warrants.failed = [this](int32_t status) { OnRequestFailed(status); };
    warrantsSet_ = keep(std::move(warrants));

    KeptData candles;
    candles.name = name + " day chart";
    candles.message = GameCenter::kMsgCandleChart;
    candles.send = [symbol](GameCenter& center, const std::string& tag) {
        return center.RequestCandleChart10001a(symbol, kCandleBars, true, false, tag);
    };
    candles.firstDelay = KeptSets::kOnDemand;
    candles.failed = [this](int32_t status) { OnRequestFailed(status); };
    candlesSet_ = keep(std::move(candles));

    KeptData groupQuotes;
    groupQuotes.name = name + " group quotes";
    groupQuotes.message = GameCenter::kMsgStockMatch;
    // The body is read at sending time, so groupQuotesBody_ must be filled before this set is
    // asked.
    groupQuotes.send = [this](GameCenter& center, const std::string& tag) {
        return center.RequestStockMatch(groupQuotesBody_, 0, false, tag);
    };
    groupQuotes.firstDelay = KeptSets::kOnDemand;
    groupQuotes.changed = [this] { ApplyMatchQuotes(); };
    groupQuotes.failed = [this](int32_t status) { OnRequestFailed(status); };
    groupQuotesSet_ = keep(std::move(groupQuotes));

    // Raised last because ReleaseStockSets, called at the top, clears both. AskStockSteps then
    // takes them when the page is ready.
    candlesAsk_ = warrantsAsk_ = true;
}

// Takes the one-shot flags, each step as soon as its own condition holds. The early returns come
// before the exchanges, so a step that cannot run yet keeps its flag for a later frame.
void ViewBrowseUI::AskStockSteps() {
    GameCenter* center = GameCenter::Instance();
    if (!center || !Shown())
        return;
    // A list filed for another stock (a reply asked for before the switch) holds nothing of the shown one.
    auto held = [this](const GuardedListBase& list) { return ListIsForShownStock(list) && list.Size() > 0; };
    // The day chart needs only a shown page, not a quote. The exchange comes first and lowers the
    // flag even when the list is already held and nothing is asked.
    if (std::exchange(candlesAsk_, false) && !held(center->candleChartList1))
        KeptSets::AskNow(candlesSet_);
    if (!QuoteReady())
        return;
    // A list already held for this stock is built into groups straight away; otherwise the set is
    // asked and its changed callback builds them.
    if (std::exchange(warrantsAsk_, false)) {
        if (held(center->warrantList))
            BuildGroups();
        else
            KeptSets::AskNow(warrantsSet_);
    }
    if (std::exchange(sellBuyAsk_, false))
        KeptSets::AskNow(sellBuySet_);
}

// Replaces the depth only after a successful read, so a failed one leaves the last book in place.
void ViewBrowseUI::ReadFivePrice() {
    DepthBook book;
    if (currentSymbol_.empty() || !ReadDepthBook(currentSymbol_, book))
        return;
    depth_ = std::move(book);
    if (noDataLabel2_)
        GetText(noDataLabel2_->caption, texts::kNoData);
}

// Compares each watch's change bits with the quote bit and reformats only the rows that changed.
// Futures groups are skipped because their rows are refreshed by message in OnMessage.
void ViewBrowseUI::ApplyWatchedQuotes() {
    const uint32_t quoted = LumeriStockRegistry::ChangeOf(LumeriStockRegistry::kMsgQuote);
    for (auto& group : groups_) {
        if (group->kind == kKindFutures)
            continue;
        for (MyStockInfo& row : group->items) {
            // Take stands first in the test so that it runs for a row without a subscription too;
            // its changes are then dropped instead of being applied later.
            if ((row.quoteWatch.Take() & quoted) && !row.quoteSubscriptionId.empty())
                FormatStockItem(row);
        }
    }
    const uint32_t changes = quote_.quoteWatch.Take();
    if (quote_.quoteSubscriptionId.empty() || !(changes & quoted))
        return;
    quote_.RefreshQuote();
    UpdateQuoteAndLiveTick();
    BuildHeaderHtml();
    // The feed says the sell/buy counts changed: the next asks take them.
    if (changes & LumeriStockRegistry::kLiveQuoteChange)
        sellBuyAsk_ = true;
}

// Routes feed messages by the subscription id carried in their text. A hidden or incomplete page
// ignores them all, without passing them to the base class. Messages not marked handled go on to
// CustomUI at the end.
void ViewBrowseUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible() || !ControlsComplete())
        return;
    const std::string p1Text = message.text ? *message.text : std::string();
    auto isOwnQuote = [&] {
        // The id must be non-empty, since a message without text becomes an empty string and would
        // otherwise match a missing subscription.
        return !quote_.quoteSubscriptionId.empty() && p1Text == quote_.quoteSubscriptionId;
    };
    switch (message.id) {
    case screenmsg::kMsgNoData:
        SetNoDataTexts(texts::kNoData);
        break;
    case LumeriFutureStomp::kMsgQuote:
        for (auto& group : groups_) {
            if (group->kind != kKindFutures)
                continue;
            for (MyStockInfo& row : group->items) {
                if (!row.futuresSubscriptionId.empty() && row.futuresSubscriptionId == p1Text) {
                    FormatFuturesItem(row);
                    // Leaves only the row loop, so a row with the same id in another futures group
                    // is updated as well.
                    break;
                }
            }
        }
        break;
    case LumeriFutureStomp::kMsgError:
        for (auto& group : groups_)
            if (group->kind == kKindFutures)
                for (MyStockInfo& row : group->items)
                    row.futuresSubscriptionId.clear();
        break;
    // Only raises a flag here; Update loads the rows under the registry lock and refills the list
    // afterwards.
    case LumeriStockRegistry::kMsgHistoryPage:
        // Left unhandled: other screens showing the stock take the same rows.
        if (isOwnQuote())
            reloadTradeRows_ = true;
        break;
    case LumeriStockStomp::kMsgError:
        for (auto& group : groups_)
            if (group->kind != kKindFutures)
                for (MyStockInfo& row : group->items)
                    row.quoteSubscriptionId.clear();
        // With the id cleared, Update subscribes to the shown stock again.
        if (!currentSymbol_.empty())
            quote_.quoteSubscriptionId.clear();
        break;
    case LumeriStockRegistry::kMsgMk:
        if (isOwnQuote()) {
            std::tm now{};
            GetTaipeiTime(now);
            // tm_year counts from 1900 and tm_mon from zero, so 124 and 0 print as 2024-01.
            std::printf("%04d-%02d-%02d %02d:%02d:%02d Receive MK1\n", now.tm_year + 1900, now.tm_mon + 1,
                        now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
            // The day bars are loaded first because the ticks are made from them.
            quote_.LoadDayBars();
            LoadTicksFromBars();
        }
        break;
    case NyrelStockStompClient::kMsgFivePrice:
        if (!fivePriceSubscriptionId_.empty() && p1Text == fivePriceSubscriptionId_)
            ReadFivePrice();
        *handled = true;
        break;
    case NyrelStockStompClient::kMsgError:
        fivePriceSubscriptionId_.clear();
        break;
    case GameCenter::kMsgCandleChart:
    case GameCenter::kMsgStockMatch:
    case GameCenter::kMsgWarrantIssues:
    case GameCenter::kMsgWarrantMoneyFlowAll:
        // The page's sets hear their own replies; the messages are still taken while the page shows.
        *handled = true;
        break;
    // Empties what belongs to the past day and clears every subscription id, so that Update
    // subscribes to the quote and the five prices again.
    case kMsgDayReset:
        fivePriceSubscriptionId_.clear();
        depth_.bids.clear();
        depth_.asks.clear();
        ticks_.clear();
        if (detailListBox_)
            detailListBox_->SetItems({});
        liveTick_ = BrowseTick();
        liveTick_.seconds = -1;
        crosshairOn_ = false;
        quote_.quoteSubscriptionId.clear();
        for (auto& group : groups_)
            for (MyStockInfo& row : group->items) {
                // Both ids are cleared without looking at the group's kind, which covers stock and
                // futures rows alike.
                row.quoteSubscriptionId.clear();
                row.futuresSubscriptionId.clear();
            }
        // The list has just been emptied, so a refill still pending from before the reset is
        // called off.
        rebuildTradeList_ = false;
        // The data centre has started the minute bars', sell/buy counts' and trade pages' schedules again.
        SetNoDataTexts(IsBetween0830And0900() ? texts::kNoData : texts::kLoading);
        break;
    default:
        break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}
