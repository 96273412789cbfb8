// The stock list panel's live side: subscriptions and their ageing, the kept data sets of its batched
// requests, the messages it answers and the replies it applies to its rows.
#include "screens/lists/ViewStockUI.h"

#include "datacenter/GameCenter.h"
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "globalfunc/StringUtil.h"
#include "net/FinancialDrexoStomp.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "screens/stock/TradingHours.h"
#include "ui/PageHost.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr int32_t kStrategyServerRole = 6;
// The batches' schedules: the first ask this long after the show, then at most one ask a period after each
// reply.
constexpr float kSellBuyFirst = 0.5f;
constexpr float kSellBuyPeriod = 1.0f;
constexpr float kMinuteBarsFirst = 1.0f;
constexpr float kMinuteBarsPeriod = 5.0f;
// A page's rows are subscribed at once and their quotes land over a few tenths of a second: a batch that was
// idle waits this long after its first number for the others, which would otherwise wait a whole period.
constexpr float kBatchGather = 0.3f;
// Shared by the bond quotes and the first step of the Tarvik chain. The chain's later steps set no
// period of their own, because the reply before them asks for them.
constexpr float kMatchPeriod = 60.0f;
// The body of a symbol list without symbols, which the data centre does not send.
constexpr char kEmptySymbols[] = "{\"symbols\":[]}";

// Queues a number for a batch; the first number of an idle batch starts its gathering countdown.
void QueueListBatchNumber(std::set<std::string>& queued, const std::set<std::string>& asked, float& countdown,
                          const std::string& stockNo) {
    // Both sets must be empty for the batch to count as idle. While a batch is out, a new number
    // only joins the queue and leaves the countdown alone, so a steady trickle of numbers cannot
    // keep pushing the next ask back.
    if (queued.empty() && asked.empty())
        countdown = kBatchGather;
    // A set, so a number queued twice before the ask goes out is asked for once.
    queued.insert(stockNo);
}

}  // namespace

// ---- Update ----

void ViewStockUI::Update(float dt) {
    CustomUI::Update(dt);
    // Runs even when a control is missing, so the watches are still emptied; everything after the
    // check below is skipped in that case.
    TakeWatchedChanges();
    if (!missingControl_.empty())
        return;
    ApplyPendingQuotes();
    UpdateRows(dt);
    UpdateRequests(dt);
}

// Turns each row's change mask into flags and countdowns that the later steps of the same Update
// act on. The mask is taken before the id is looked at, so changes seen while a row has no
// subscription are dropped; the row refreshes when it subscribes to a held symbol.
void ViewStockUI::TakeWatchedChanges() {
    for (MyStockInfo* row : rows_) {
        const uint32_t changes = row->quoteWatch.Take();
        if (!changes || row->quoteSubscriptionId.empty())
            continue;
        if (changes & LumeriStockRegistry::ChangeOf(LumeriStockRegistry::kMsgQuote)) {
            // Shown on the next live beat, from whatever the record holds by then.
            row->quotePending = true;
            // Set again by each quote change, so the row's sell/buy number is queued shortly after
            // its last change rather than once per change. The filter delay below works the same
            // way and covers the whole list.
            row->listSellBuyCountdown = 0.1f;
            delays_.filter = 0.5f;
        }
        // A separate test, not an else: one mask can carry a quote change and a bar change
        // together.
        if (changes & LumeriStockRegistry::ChangeOf(LumeriStockRegistry::kMsgMk))
            row->LoadDayBars();
    }
}

// Refreshes the marked rows on a live beat only. Between beats the mark stays set, so several
// changes to one row cost a single refresh.
void ViewStockUI::ApplyPendingQuotes() {
    if (!kit::OnLiveBeat(*this))
        return;
    for (MyStockInfo* row : rows_) {
        if (!row->quotePending)
            continue;
        row->quotePending = false;
        row->RefreshQuote();
    }
}

// Moves each row one step per frame. A row without a subscription id only subscribes; from the
// next frame on, once its exchange is known, it runs its countdowns, feeds the two batches and
// subscribes its topics.
void ViewStockUI::UpdateRows(float dt) {
    // The results are not needed here: the batches' due checks read the countdowns themselves and
    // wait until they are at zero.
    kit::RunsOut(delays_.sellBuyGather, dt);
    kit::RunsOut(delays_.minuteBarsGather, dt);
    for (MyStockInfo* rowPointer : rows_) {
        MyStockInfo& row = *rowPointer;
        if (row.quoteSubscriptionId.empty()) {
            // A feed may hand out the id before the symbol is held: the id is kept either way, and the
            // ageing below renews a subscription that never delivers.
            row.quoteWatch.Watch(row.stockNo);
            std::string id;
            // A true result means the symbol's record is already held, so the row can show it now
            // instead of waiting for the next change.
            if (LumeriStockStomp::SubscribeSymbol(row.stockNo, id)) {
                row.RefreshQuote();
                row.listSellBuyCountdown = 0.1f;
            }
            // Stored whatever the result. If it is still empty, the next frame subscribes again.
            row.quoteSubscriptionId = id;
        } else if (!row.exchange.empty()) {
            if (kit::RunsOut(row.barsCountdown, dt)) {
                // A row that has no bars yet is asked for at any hour; one that has them is asked
                // for again only during the session, when they can still change.
                if (!row.barsLoaded || kit::TradingDayBetween(9, 0, 13, 35)) {
                    QueueListBatchNumber(minuteBarSymbols_, minuteBarsAsked_, delays_.minuteBarsGather,
                                         row.stockNo);
                }
                // Restarted even when nothing was queued, so outside the session a loaded row is
                // looked at once a minute and not every frame.
                row.barsCountdown = 60.0f;
            }
            // Not restarted here. The next quote change, or a new subscription to a held symbol,
            // sets it again.
            if (kit::RunsOut(row.listSellBuyCountdown, dt)) {
                QueueListBatchNumber(sellBuySymbols_, sellBuyAsked_, delays_.sellBuyGather, row.stockNo);
                // A full batch does not wait for its gathering time or its period. If a reply is
                // still awaited, the ask is left out and the numbers stay queued for the set's own
                // schedule. The break leaves the rows after this one to the next frame.
                if (sellBuySymbols_.size() >= kSellBuyBatch) {
                    AskUnlessWaiting(kept_.sellBuy);
                    break;
                }
            }
            UpdateRowTopics(row);
        }
        AgeRow(row, dt);
    }
}

// Subscribes whichever of the row's three topics has a name but no id yet. The table holds
// references, so what the loop writes to id and wait lands in the row itself.
void ViewStockUI::UpdateRowTopics(MyStockInfo& row) {
    struct Topic {
        RowTopic kind;
        const std::string& topic;
        std::string& id;
        float& wait;
    };
    const Topic topics[] = {
        {RowTopic::kSignal, row.signalTopic, row.signalSubscriptionId, row.signalWaitSeconds},
        {RowTopic::kKama, row.kamaTopic, row.kamaSubscriptionId, row.kamaWaitSeconds},
        {RowTopic::kScore, row.scoreTopic, row.scoreSubscriptionId, row.scoreWaitSeconds},
    };
    for (const Topic& topic : topics) {
        if (topic.topic.empty() || !topic.id.empty())
            continue;
        std::string id;
        const bool held = FinancialDrexoStomp::SubscribeTopic(topic.topic, id);
        topic.id = id;
        // A body already held is applied at once, through the same GiveRowTopicBody that live
        // messages use; otherwise the row would stay blank until the next message.
        if (held) {
            std::string body;
            AssignJsonText(FinancialDrexoStomp::GetLastBody(topic.topic), body, topic.kind == RowTopic::kSignal);
            GiveRowTopicBody(row, topic.kind, body);
        }
        // The wait starts from zero with the new id, so AgeRow gives this subscription the full
        // timeout.
        topic.wait = 0.0f;
    }
}

// Ages the quote subscription and those of the topics the row has. The id is passed by reference
// because that is how a renewal works: once an id is empty, UpdateRows or UpdateRowTopics
// subscribes again on a later frame.
void ViewStockUI::AgeRow(MyStockInfo& row, float dt) {
    auto age = [dt](std::string& id, bool received, float& wait) {
        AgeSubscription(id, received, wait, dt, kSubscriptionTimeout);
    };
    age(row.quoteSubscriptionId, row.quoteUpdated, row.quoteWaitSeconds);
    if (!row.signalTopic.empty())
        age(row.signalSubscriptionId, row.signalReceived, row.signalWaitSeconds);
    if (!row.kamaTopic.empty())
        age(row.kamaSubscriptionId, row.kamaReceived, row.kamaWaitSeconds);
    if (!row.scoreTopic.empty())
        age(row.scoreSubscriptionId, row.scoreReceived, row.scoreWaitSeconds);
}

void ViewStockUI::UpdateRequests(float dt) {
    // The builders' asks, taken once.
    if (pending_.match) {
        // Cleared before the check, so an ask raised while no bond is listed is dropped rather
        // than retried each frame; the builder has to raise it again.
        pending_.match = false;
        if (HasMatchSymbols())
            KeptSets::AskNow(kept_.match);
    }
    if (pending_.tarvikMatches) {
        pending_.tarvikMatches = false;
        AskTarvikMatches();
    }

    // Subscribes every warning topic without an id. Clearing an id, as a feed error or a day reset
    // does, is therefore enough to have it subscribed again here.
    for (const std::unique_ptr<WarningTopic>& topic : warningTopics_) {
        if (!topic->subscriptionId.empty())
            continue;
        std::string id;
        const bool held = FinancialDrexoStomp::SubscribeTopic(topic->topic, id);
        topic->subscriptionId = id;
        if (held) {
            std::string body;
            AssignJsonText(FinancialDrexoStomp::GetLastBody(topic->topic), body, false);
            GiveWarningBody(*topic, body);
        }
    }
    // Comes after the loop above so that bodies just read from held topics are included. However
    // many warning messages arrived since the last frame, the rows are collected once.
    if (warningsChanged_) {
        warningsChanged_ = false;
        for (MyStockInfo* row : rows_)
            CollectRowWarnings(*row);
    }
    // Sorting comes first, so when both delays end in the same frame the filter works on rows
    // already in their new order.
    if (kit::RunsOut(delays_.sort, dt))
        SortRows();
    if (kit::RunsOut(delays_.filter, dt))
        ApplyFilter();
}

// The kept sets live only while the panel is shown: hiding releases them, showing builds them
// anew.
void ViewStockUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible) {
        ReleaseRequests();
        return;
    }
    // Zero stops a countdown left over from the last show, which would otherwise sort or filter
    // rows that are about to be rebuilt.
    delays_.sort = 0.0f;
    delays_.filter = 0.0f;
    pending_.tarvikMatches = false;
    warningsChanged_ = false;
    // With no strategy symbols the Tarvik chain is not due, so it stays quiet until the symbols
    // are filled in for this show.
    strategySymbols_.clear();
    KeepRequests();
}

// ---- Kept data sets ----

bool ViewStockUI::HasMatchSymbols() const {
    // Compares lengths with the empty body, which has 14 characters. Both an unset text and
    // {"symbols":[]} give false; a body with even one symbol is longer and gives true.
    return matchSymbols_.size() > std::strlen(kEmptySymbols);
}

// For asks that may come up again while the last one is still open, such as a full sell/buy batch.
// A set waiting for its reply or its token is left alone.
void ViewStockUI::AskUnlessWaiting(KeepId id) {
    const GameCenter* center = GameCenter::Instance();
    if (center && !center->Keeper().AwaitsReply(id) && !center->Keeper().AwaitsToken(id))
        KeptSets::AskNow(id);
}

// Asks only the first step of the chain. The long/short and joker steps follow from the changed
// callbacks in KeepRequests.
void ViewStockUI::AskTarvikMatches() {
    if (!strategySymbols_.empty())
        KeptSets::AskNow(kept_.tarvik0905);
}

void ViewStockUI::ReleaseRequests() {
    keeps_.ReleaseAll();
    // The ids named sets that are now released, so they go back to their defaults and nothing can
    // ask through an old one.
    kept_ = KeptRequests();
    // A batch asked for whose reply will not be heard goes with the next show's first ask.
    sellBuySymbols_.insert(sellBuyAsked_.begin(), sellBuyAsked_.end());
    minuteBarSymbols_.insert(minuteBarsAsked_.begin(), minuteBarsAsked_.end());
    // Cleared only after the numbers went back into the queues above; the other way round they
    // would be lost.
    sellBuyAsked_.clear();
    minuteBarsAsked_.clear();
}

// Describes each batched request as a set with a send, a due check and callbacks. It releases
// first, so a second call replaces the sets instead of doubling them. The callbacks capture this,
// so no set may outlive the panel.
void ViewStockUI::KeepRequests() {
    ReleaseRequests();
    matchRetry_ = false;
    tarvikRetry_ = false;
    const auto shown = [this](int32_t status) { ShowErrorCode(status); };
    // The sets' first delays gather what the show queued.
    delays_.sellBuyGather = 0.0f;
    delays_.minuteBarsGather = 0.0f;

    // The sell/buy and minute-bar batches: asked once something is queued and gathered, at most once a
    // period.
    KeptData sellBuy;
    sellBuy.name = "ViewStockUI sell/buy";
    sellBuy.message = GameCenter::kMsgSellBuyList;
    // Moves the queue into the asked set and sends everything in that set. Only a good reply
    // empties it, so after a failure the next ask repeats the old numbers along with the new ones:
    // A and B failed, C queued since, and the next ask carries A, B and C.
    sellBuy.send = [this](GameCenter& center, const std::string& tag) {
        delays_.sellBuyGather = 0.0f;  // a full batch goes at once, gathered or not
        sellBuyAsked_.insert(sellBuySymbols_.begin(), sellBuySymbols_.end());
        sellBuySymbols_.clear();
        return center.RequestSellBuyList({sellBuyAsked_.begin(), sellBuyAsked_.end()}, false, tag);
    };
    sellBuy.firstDelay = kSellBuyFirst;
    sellBuy.period = kSellBuyPeriod;
    // Numbers already asked for count too, which is what makes a failed batch due again even if no
    // row queues anything new.
    sellBuy.due = [this] {
        return (!sellBuySymbols_.empty() || !sellBuyAsked_.empty()) && delays_.sellBuyGather <= 0.0f;
    };
    // Only the asked set is cleared. Numbers queued while the request was out are in the other set
    // and go with the next ask.
    sellBuy.changed = [this] {
        sellBuyAsked_.clear();
        ApplySellBuyList();
    };
    sellBuy.failed = shown;
    kept_.sellBuy = keeps_.Keep(std::move(sellBuy));

    KeptData minuteBars;
    minuteBars.name = "ViewStockUI minute bars";
    minuteBars.message = GameCenter::kMsgStockMks;
    // Same hand-over as the sell/buy batch: the asked set is kept until a reply comes, so a failed
    // ask is repeated.
    minuteBars.send = [this](GameCenter& center, const std::string& tag) {
        delays_.minuteBarsGather = 0.0f;
        minuteBarsAsked_.insert(minuteBarSymbols_.begin(), minuteBarSymbols_.end());
        minuteBarSymbols_.clear();
        const std::vector<std::string> symbols(minuteBarsAsked_.begin(), minuteBarsAsked_.end());
        return center.RequestStockMks(GameCenter::SymbolListBody(symbols), tag, false);
    };
    minuteBars.firstDelay = kMinuteBarsFirst;
    minuteBars.period = kMinuteBarsPeriod;
    minuteBars.due = [this] {
        return (!minuteBarSymbols_.empty() || !minuteBarsAsked_.empty()) && delays_.minuteBarsGather <= 0.0f;
    };
    minuteBars.changed = [this] {
        minuteBarsAsked_.clear();
        ApplyMinuteBars();
    };
    minuteBars.failed = shown;
    kept_.minuteBars = keeps_.Keep(std::move(minuteBars));

    // The bonds' last trades: asked when the rows' bonds are listed, then every minute of the session.
    KeptData match;
    match.name = "ViewStockUI bond quotes";
    match.message = GameCenter::kMsgStockMatchKind4;
    match.send = [this](GameCenter& center, const std::string& tag) {
        return center.RequestStockMatch(matchSymbols_, 4, false, tag);
    };
    match.firstDelay = KeptSets::kOnDemand;
    match.period = kMatchPeriod;
    // The retry flag lifts the session limit: a request that failed, for instance one made by a
    // builder in the evening, is asked again until a reply clears the flag.
    match.due = [this] { return HasMatchSymbols() && (matchRetry_ || kit::TradingDayBetween(9, 0, 13, 35)); };
    match.changed = [this] {
        matchRetry_ = false;
        ApplyMatchList();
    };
    match.failed = [this](int32_t) { matchRetry_ = true; };  // not shown, as the list never showed it
    kept_.match = keeps_.Keep(std::move(match));

    // The Tarvik match chain: the 09:05 strategy, then the long/short and the joker matches, each step asked
    // by the reply of the one before; the chain runs again every minute of the session.
    KeptData first;
    first.name = "ViewStockUI Tarvik 0905 match";
    first.message = GameCenter::kMsgTarvikMatch0905;
    first.token = KeptToken::kTarvik;
    first.send = [this](GameCenter& center, const std::string& tag) {
        return center.RequestTarvikStrategy0905Match(strategySymbols_, false, tag);
    };
    first.firstDelay = KeptSets::kOnDemand;
    first.period = kMatchPeriod;
    // As with the bond quotes, a failed first step may be repeated outside the session. The later
    // steps have no such flag; if one fails, the chain stops there until the first step is
    // answered again.
    first.due = [this] {
        return !strategySymbols_.empty() && (tarvikRetry_ || kit::TradingDayBetween(9, 0, 13, 35));
    };
    first.changed = [this] {
        tarvikRetry_ = false;
        ApplyTarvik0905Matches();
        // Asked after the 0905 result is applied, so the chain's requests go out one at a time.
        KeptSets::AskNow(kept_.tarvikLongShort);
    };
    first.failed = [this](int32_t status) {
        tarvikRetry_ = true;
        ShowErrorCode(status);
    };
    kept_.tarvik0905 = keeps_.Keep(std::move(first));

    KeptData second;
    second.name = "ViewStockUI Tarvik long/short match";
    second.message = GameCenter::kMsgTarvikLongShortSymbolMatch;
    second.token = KeptToken::kTarvik;
    second.send = [this](GameCenter& center, const std::string& tag) {
        return center.RequestTarvikLongShortSymbolMatch(strategySymbols_, false, tag);
    };
    second.firstDelay = KeptSets::kOnDemand;
    second.due = [this] { return !strategySymbols_.empty(); };
    second.changed = [this] {
        ApplyTarvikLongShortMatches();
        KeptSets::AskNow(kept_.tarvikJoker);
    };
    second.failed = shown;
    kept_.tarvikLongShort = keeps_.Keep(std::move(second));

    KeptData third;
    third.name = "ViewStockUI Tarvik joker match";
    third.message = GameCenter::kMsgTarvikJokerMatch;
    third.token = KeptToken::kTarvik;
    third.send = [this](GameCenter& center, const std::string& tag) {
        return center.RequestTarvikJokerMatch(strategySymbols_, false, tag);
    };
    third.firstDelay = KeptSets::kOnDemand;
    third.due = [this] { return !strategySymbols_.empty(); };
    third.changed = [this] { ApplyTarvikJokerMatches(); };
    third.failed = shown;
    kept_.tarvikJoker = keeps_.Keep(std::move(third));

    // The rows' high/low marks, asked when the page's stocks are in; the builder takes no tag.
    KeptData highLow;
    highLow.name = "ViewStockUI high/low marks";
    highLow.message = GameCenter::kMsgMarrowinHighLowMatch;
    highLow.untagged = true;
    highLow.token = KeptToken::kMarrowin;
    highLow.firstDelay = KeptSets::kOnDemand;
    highLow.send = [this](GameCenter& center, const std::string&) {
        // Collected when the request is sent, not when the set is made, so it covers the rows
        // listed at that moment.
        std::vector<std::string> numbers;
        CollectStockNumbers(numbers);
        return center.RequestMarrowinHighLowMatch(numbers, true);
    };
    highLow.changed = [this] { ApplyHighLowMatches(); };
    highLow.failed = shown;
    kept_.highLow = keeps_.Keep(std::move(highLow));
}

// ---- Row topics and warnings ----

void ViewStockUI::GiveRowTopicBody(MyStockInfo& row, RowTopic topic, const std::string& body) {
    // Used for held bodies and for live messages alike, so both change a row in the same way.
    switch (topic) {
    case RowTopic::kSignal:
        row.ApplySignalContent(body);
        break;
    case RowTopic::kKama:
        row.SetKamaMessage(body);
        break;
    case RowTopic::kScore:
        row.SetScoreMessage(body);
        break;
    }
}

void ViewStockUI::GiveWarningBody(WarningTopic& topic, const std::string& body) {
    topic.ReadStocks(body);
}

void ViewStockUI::CollectRowWarnings(MyStockInfo& row) {
    CollectWarningLines(row, warningTopics_);
}

// Only makes the topics and marks the warnings as changed. The next UpdateRequests does the
// subscribing and collects the lines for the rows.
void ViewStockUI::SubscribeWarnings() {
    warningsChanged_ = true;
    MakeWarningTopics(warningTopics_);
}

void ViewStockUI::ResetRowTopics(MyStockInfo& row) {
    row.ResetTopics();
}

// Forgets the ids but keeps the topic names, so the following updates subscribe the same topics
// again.
void ViewStockUI::ClearRowTopicIds() {
    for (MyStockInfo* row : rows_) {
        if (!row->signalTopic.empty())
            row->signalSubscriptionId.clear();
        if (!row->kamaTopic.empty())
            row->kamaSubscriptionId.clear();
        if (!row->scoreTopic.empty())
            row->scoreSubscriptionId.clear();
    }
    for (const std::unique_ptr<WarningTopic>& topic : warningTopics_)
        topic->subscriptionId.clear();
}

// Finds the owner of a subscription id, first among the rows' topics and then among the warning
// topics, reads the topic's last body and stops at the first owner found.
void ViewStockUI::ApplyTopicMessage(const std::string& id) {
    for (MyStockInfo* row : rows_) {
        const std::pair<RowTopic, const std::string*> topics[] = {
            {RowTopic::kSignal, &row->signalTopic},
            {RowTopic::kKama, &row->kamaTopic},
            {RowTopic::kScore, &row->scoreTopic},
        };
        const std::string* ids[] = {&row->signalSubscriptionId, &row->kamaSubscriptionId, &row->scoreSubscriptionId};
        for (size_t i = 0; i < 3; ++i) {
            const auto& [kind, topic] = topics[i];
            if (topic->empty() || *ids[i] != id)
                continue;
            std::string body;
            AssignJsonText(FinancialDrexoStomp::GetLastBody(*topic), body, kind == RowTopic::kSignal);
            GiveRowTopicBody(*row, kind, body);
            // ApplyTarvik0905Matches passes over rows whose signal has not been received. Running
            // it again here lets a match reply that came before the signal still set the row's
            // side.
            if (kind == RowTopic::kSignal)
                ApplyTarvik0905Matches();
            return;
        }
    }
    for (const std::unique_ptr<WarningTopic>& topic : warningTopics_) {
        if (topic->subscriptionId != id)
            continue;
        std::string body;
        AssignJsonText(FinancialDrexoStomp::GetLastBody(topic->topic), body, false);
        GiveWarningBody(*topic, body);
        // The rows are not touched here; UpdateRequests collects the warnings once for all
        // messages of the frame.
        warningsChanged_ = true;
        return;
    }
}

// ---- Messages ----

void ViewStockUI::OnMessage(const UIMessage& message, bool* handled) {
    // A hidden panel ignores the message altogether and does not pass it to the base class either.
    if (!IsVisible())
        return;
    GameCenter* center = GameCenter::Instance();
    const int32_t status = static_cast<int32_t>(message.p1);
    bool consumed = false;
    switch (message.id) {
    case PageHost::kMsgTablesSaved:
        RefreshPresetTags();
        consumed = true;
        break;
    case LumeriStockStomp::kMsgError:
        // The feed forgets its subscriptions and the rows forget their ids, so UpdateRows
        // subscribes every row afresh.
        LumeriStockStomp::ResetAll();
        for (MyStockInfo* row : rows_)
            row->quoteSubscriptionId.clear();
        break;
    case FinancialDrexoStomp::kMsgData:
        // The message carries only the number of the subscription: 12 becomes "sub-12", the form
        // in which the ids are stored.
        ApplyTopicMessage("sub-" + std::to_string(message.p1));
        break;
    case FinancialDrexoStomp::kMsgError:
        ClearRowTopicIds();
        break;
    // The replies of the batched requests and of the match chain reach the list through its kept sets.
    case GameCenter::kMsgSkelvarStockBySymbol:
        if (status == 0) {
            if (center && center->serverRole == kStrategyServerRole)
                RefreshRowFundamentals();
        } else {
            ShowErrorCode(status);
        }
        consumed = true;
        break;
    case kMsgDayReset:
        // The data centre started the sets' schedules again; the chain, asked on demand, starts here.
        AskTarvikMatches();
        // The topics belong to the day that ended, so each row resets its own, while the warning
        // topics keep their names and are only subscribed again.
        for (MyStockInfo* row : rows_)
            ResetRowTopics(*row);
        for (const std::unique_ptr<WarningTopic>& topic : warningTopics_)
            topic->subscriptionId.clear();
        break;
    default:
        break;
    }
    if (consumed && handled)
        *handled = true;
    // A null handled counts as not handled, so the base class then sees the message in any case.
    if (!handled || !*handled)
        CustomUI::OnMessage(message, handled);
}

// ---- Replies ----

void ViewStockUI::ApplySellBuyList() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    // Reads until At gives nothing instead of taking the size first, so a list that shrinks
    // meanwhile simply ends the loop.
    for (size_t i = 0;; ++i) {
        RefPtr<GameCenter::StockSellBuy> record = center->sellBuyList.At(i);
        if (!record)
            break;
        // The longest text is 16 fixed characters and two numbers of up to 11 each, 38 in all with
        // 26 left over, so it is never cut short.
        char body[64];
        std::snprintf(body, sizeof body, "{\"sell\":%d,\"buy\":%d}", record->sell, record->buy);
        // The figures go into the shared live record first; the rows then refresh from that
        // record, so the order matters.
        if (RefPtr<LumeriStock> live = LumeriStockRegistry::Instance().GetOrCreate(record->symbol))
            live->ReadSellBuy(body);
        for (MyStockInfo* row : rows_) {
            if (row->stockNo == record->symbol)
                row->RefreshQuote();
        }
    }
    SendMessage(GameCenter::kMsgSellBuyOfSymbol, 0, 0);
}

void ViewStockUI::ApplyHighLowMatches() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    for (size_t i = 0;; ++i) {
        RefPtr<GameCenter::HighLow> record = center->marrowinHighLowMatchList.At(i);
        if (!record)
            break;
        for (MyStockInfo* row : rows_) {
            if (row->stockNo != record->key)
                continue;
            row->highMark = record->high;
            row->lowMark = record->low;
            break;
        }
    }
}

void ViewStockUI::ApplyMatchList() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    for (size_t i = 0;; ++i) {
        RefPtr<GameCenter::Match> record = center->matchList4.At(i);
        if (!record)
            break;
        // Looked up afresh for each record. The first bond with this number takes the price, and
        // the second break ends the search over the rows as well.
        BondEntry* entry = nullptr;
        for (MyStockInfo* row : rows_) {
            if (row->convertibleBonds.empty())
                continue;
            for (BondEntry& bond : row->bonds) {
                if (bond.bondNo == record->symbol) {
                    entry = &bond;
                    break;
                }
            }
            if (entry)
                break;
        }
        if (entry)
            SetBondPriceText(*entry, record->matchText);
    }
}

void ViewStockUI::ApplyTarvik0905Matches() {
    const GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    for (MyStockInfo* row : rows_) {
        if (!row->signalReceived)
            continue;
        // The first current entry for the stock decides. An entry that is no longer current is
        // passed over, so a later current one can still apply.
        for (const GameCenter::StrategyMatchEntry& entry : center->match0905Queue) {
            if (entry.current_match && entry.symbol == row->stockNo) {
                row->SetSignal901Side(entry.strategy_id);
                break;
            }
        }
    }
}

void ViewStockUI::ApplyTarvikLongShortMatches() {
    const GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    for (MyStockInfo* row : rows_) {
        // These entries are plain pairs of symbol and side without a current flag, so the first
        // one for the stock is taken as it is.
        for (const GameCenter::MatchLongShort& entry : center->longShortSymbolMatchQueue) {
            if (entry.first == row->stockNo) {
                row->SetSignal903Side(entry.second);
                break;
            }
        }
    }
}

void ViewStockUI::ApplyTarvikJokerMatches() {
    const GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    for (MyStockInfo* row : rows_) {
        // Same rule as for the 0905 matches, but without waiting for the row's signal.
        for (const GameCenter::StrategyMatchEntry& entry : center->jokerMatchQueue) {
            if (!entry.current_match || entry.symbol != row->stockNo)
                continue;
            row->SetSignal907Kind(entry.strategy_id);
            break;
        }
    }
}

void ViewStockUI::ApplyMinuteBars() {
    const GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    DataNode root;
    JsonDoc(&root).Parse(center->minuteBarsText);
    // The place in the array is kept in root, so the loop body must search only in element;
    // another search on root would upset the walk. A text without "data" gives no rounds at all.
    for (DataNode* element = root.FindChild("data"); element; element = root.FindNextSibling()) {
        DataNode* symbol = element->FindChild("symbol");
        if (!symbol)
            continue;
        for (MyStockInfo* row : rows_) {
            if (row->stockNo == symbol->value) {
                row->LoadDayBarsFromJson(*element);
                break;
            }
        }
    }
}
