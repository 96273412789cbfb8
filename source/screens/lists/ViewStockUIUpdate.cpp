// The stock list panel's live side: subscriptions and their ageing, the batched requests, the messages it
// answers and the replies it applies to its rows.
#include "screens/lists/ViewStockUI.h"

#include "datacenter/GameCenter.h"
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "globalfunc/StringUtil.h"
#include "net/FinancialDrexoStomp.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "ui/PageHost.h"
#include "ui/UIManager.h"

#include <cstdio>

namespace {

constexpr int32_t kStrategyServerRole = 6;
constexpr int32_t kUnauthorized = 401;

// Counts a running countdown down; true on the frame it runs out. An idle countdown (<= 0) stays idle.
bool RunsOut(float& countdown, float dt) {
    if (countdown <= 0.0f)
        return false;
    countdown -= dt;
    return countdown <= 0.0f;
}

bool InSession() {
    const GameCenter* center = GameCenter::Instance();
    return center && center->isTradingDay && IsNowAtOrAfter(9, 0) && IsNowAtOrBefore(13, 35);
}

// The subscription id a feed message names: the copy of the text it owns (p1 points into that copy).
std::string MessageIdText(const UIMessage& message) {
    return message.text ? *message.text : std::string();
}

}  // namespace

// ---- Update ----

void ViewStockUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!missingControl_.empty())
        return;
    ApplyPendingQuotes();
    UpdateRows(dt);
    UpdateRequests(dt);
}

void ViewStockUI::ApplyPendingQuotes() {
    const UIManager* manager = GetManager();
    if (manager && !manager->IsLiveBeat())
        return;
    for (MyStockInfo* row : rows_) {
        if (!row->quotePending)
            continue;
        row->quotePending = false;
        row->RefreshQuote();
    }
}

void ViewStockUI::UpdateRows(float dt) {
    for (MyStockInfo* rowPointer : rows_) {
        MyStockInfo& row = *rowPointer;
        if (row.quoteSubscriptionId.empty()) {
            // A feed may hand out the id before the symbol is held: the id is kept either way, and the
            // ageing below renews a subscription that never delivers.
            std::string id;
            if (LumeriStockStomp::SubscribeSymbol(row.stockNo, id)) {
                row.RefreshQuote();
                row.listSellBuyCountdown = 0.1f;
            }
            row.quoteSubscriptionId = id;
        } else if (!row.exchange.empty()) {
            if (RunsOut(row.barsCountdown, dt)) {
                if (!row.barsLoaded || InSession())
                    minuteBarSymbols_.insert(row.stockNo);
                row.barsCountdown = 60.0f;
            }
            if (RunsOut(row.listSellBuyCountdown, dt)) {
                sellBuySymbols_.insert(row.stockNo);
                if (sellBuySymbols_.size() >= kSellBuyBatch) {
                    delays_.sellBuy = dt;
                    break;
                }
            }
            UpdateRowTopics(row);
        }
        AgeRow(row, dt);
    }
}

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
        if (held) {
            std::string body;
            AssignJsonText(FinancialDrexoStomp::GetLastBody(topic.topic), body, topic.kind == RowTopic::kSignal);
            GiveRowTopicBody(row, topic.kind, body);
        }
        topic.wait = 0.0f;
    }
}

void ViewStockUI::AgeRow(MyStockInfo& row, float dt) {
    auto age = [dt](std::string& id, bool received, float& wait) {
        if (id.empty() || received)
            return;
        wait += dt;
        if (wait > kSubscriptionTimeout) {
            id.clear();
            wait = 0.0f;
        }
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
    GameCenter* center = GameCenter::Instance();
    const std::string tag = GetClassName();

    if (RunsOut(delays_.sellBuy, dt)) {
        if (!sellBuySymbols_.empty() && center) {
            center->RequestSellBuyList({sellBuySymbols_.begin(), sellBuySymbols_.end()}, false, tag);
        }
        sellBuySymbols_.clear();
        delays_.sellBuy = 1.0f;
    }
    if (RunsOut(delays_.minuteBar, dt)) {
        // An empty set asks for nothing: the reply could only be empty.
        if (!minuteBarSymbols_.empty() && center) {
            center->RequestStockMks(
                GameCenter::SymbolListBody({minuteBarSymbols_.begin(), minuteBarSymbols_.end()}), tag, false);
        }
        minuteBarSymbols_.clear();
        delays_.minuteBar = 5.0f;
    }
    if (!matchSymbols_.empty() && RunsOut(delays_.match, dt)) {
        if (center)
            center->RequestStockMatch(matchSymbols_, 4, false, tag);
        delays_.match = InSession() ? 60.0f : 0.0f;
    }
    if (RunsOut(delays_.tarvik0905, dt)) {
        if (center)
            center->RequestTarvikStrategy0905Match(strategySymbols_, false, tag);
        delays_.tarvik0905 = InSession() ? 60.0f : 0.0f;
    }
    if (RunsOut(delays_.tarvikLongShort, dt) && center)
        center->RequestTarvikLongShortSymbolMatch(strategySymbols_, false, tag);
    if (RunsOut(delays_.tarvikJoker, dt) && center)
        center->RequestTarvikJokerMatch(strategySymbols_, false, tag);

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
    if (warningsChanged_) {
        warningsChanged_ = false;
        for (MyStockInfo* row : rows_)
            CollectRowWarnings(*row);
    }
    if (RunsOut(delays_.sort, dt))
        SortRows();
    if (RunsOut(delays_.filter, dt))
        ApplyFilter();
}

void ViewStockUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible)
        return;
    delays_.sellBuy = 0.5f;
    delays_.minuteBar = 1.0f;
    delays_.sort = 0.0f;
    delays_.filter = 0.0f;
    delays_.tarvik0905 = 0.0f;
    delays_.tarvikLongShort = 0.0f;
    delays_.tarvikJoker = 0.0f;
    warningsChanged_ = false;
    strategySymbols_.clear();
}

// ---- Row topics and warnings ----

void ViewStockUI::GiveRowTopicBody(MyStockInfo& row, RowTopic topic, const std::string& body) {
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

void ViewStockUI::SubscribeWarnings() {
    warningsChanged_ = true;
    MakeWarningTopics(warningTopics_);
}

void ViewStockUI::ResetRowTopics(MyStockInfo& row) {
    row.ResetTopics();
}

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
        warningsChanged_ = true;
        return;
    }
}

// ---- Messages ----

void ViewStockUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    GameCenter* center = GameCenter::Instance();
    const int32_t status = static_cast<int32_t>(message.p1);
    const std::string tag = GetClassName();
    bool consumed = false;
    switch (message.id) {
    case PageHost::kMsgTablesSaved:
        RefreshPresetTags();
        consumed = true;
        break;
    case LumeriStockRegistry::kMsgQuote: {
        const std::string id = MessageIdText(message);
        for (MyStockInfo* row : rows_) {
            if (id.empty() || row->quoteSubscriptionId != id)
                continue;
            // Shown on the next live beat, from whatever the record holds by then.
            row->quotePending = true;
            row->listSellBuyCountdown = 0.1f;
            delays_.filter = 0.5f;
        }
        break;
    }
    case LumeriStockStomp::kMsgError:
        LumeriStockStomp::ResetAll();
        for (MyStockInfo* row : rows_)
            row->quoteSubscriptionId.clear();
        break;
    case LumeriStockRegistry::kMsgMk: {
        const std::string id = MessageIdText(message);
        for (MyStockInfo* row : rows_) {
            if (!id.empty() && row->quoteSubscriptionId == id)
                row->LoadDayBars();
        }
        break;
    }
    case FinancialDrexoStomp::kMsgData:
        ApplyTopicMessage("sub-" + std::to_string(message.p1));
        break;
    case FinancialDrexoStomp::kMsgError:
        ClearRowTopicIds();
        break;
    case GameCenter::kMsgDataToken:
        if (status != 0)
            ShowErrorCode(status);
        break;
    case GameCenter::kMsgStockMatchKind4:
        if (status == kUnauthorized && center)
            center->RequestDataToken(true, tag);
        else if (status == 0)
            ApplyMatchList();
        break;
    case GameCenter::kMsgSellBuyList:
    case GameCenter::kMsgStockMks:
        if (status == kUnauthorized && center)
            center->RequestDataToken(true, "");
        else if (status == 0 && message.id == GameCenter::kMsgSellBuyList)
            ApplySellBuyList();
        else if (status == 0)
            ApplyMinuteBars();
        else
            ShowErrorCode(status);
        consumed = true;
        break;
    case GameCenter::kMsgMarrowinToken:
        if (status == 0)
            RequestRowQuotes();
        consumed = true;
        break;
    case GameCenter::kMsgMarrowinHighLowMatch:
        if (status == kUnauthorized && center)
            center->RequestMarrowinToken(tag);
        else if (status == 0)
            ApplyHighLowMatches();
        else
            ShowErrorCode(status);
        consumed = true;
        break;
    case GameCenter::kMsgTarvikToken:
        if (status == 0) {
            delays_.tarvik0905 = 0.1f;
            delays_.tarvikLongShort = 0.0f;
            delays_.tarvikJoker = 0.0f;
            for (MyStockInfo* row : rows_)
                row->signalSubscriptionId.clear();
        } else {
            ShowErrorCode(status);
        }
        break;
    case GameCenter::kMsgTarvikMatch0905:
    case GameCenter::kMsgTarvikLongShortSymbolMatch:
    case GameCenter::kMsgTarvikJokerMatch: {
        const bool first = message.id == GameCenter::kMsgTarvikMatch0905;
        const bool second = message.id == GameCenter::kMsgTarvikLongShortSymbolMatch;
        if (status == kUnauthorized) {
            if (center)
                center->RequestTarvikToken(tag);
        } else if (status == 0) {
            // A good reply schedules the next request of the chain.
            if (first) {
                ApplyTarvik0905Matches();
                delays_.tarvikLongShort = 0.1f;
            } else if (second) {
                ApplyTarvikLongShortMatches();
                delays_.tarvikJoker = 0.1f;
            } else {
                ApplyTarvikJokerMatches();
            }
        } else {
            ShowErrorCode(status);
            (first ? delays_.tarvik0905 : second ? delays_.tarvikLongShort : delays_.tarvikJoker) = 5.0f;
        }
        break;
    }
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
        delays_.tarvik0905 = 0.1f;
        delays_.tarvikLongShort = 0.0f;
        delays_.tarvikJoker = 0.0f;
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
    if (!handled || !*handled)
        CustomUI::OnMessage(message, handled);
}

// ---- Replies ----

void ViewStockUI::ApplySellBuyList() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    for (size_t i = 0;; ++i) {
        RefPtr<GameCenter::StockSellBuy> record = center->sellBuyList.At(i);
        if (!record)
            break;
        char body[64];
        std::snprintf(body, sizeof body, "{\"sell\":%d,\"buy\":%d}", record->sell, record->buy);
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
