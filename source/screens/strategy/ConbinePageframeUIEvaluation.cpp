// The combined-strategy page's evaluation of a card: one row per condition, fetched one at a time from the
// condition's own source (a live topic, a pool or ranking request, a treasure list, the alert symbols), and
// the stocks common to every row shown in the list.
#include "screens/strategy/ConbinePageframeUI.h"

#include "datacenter/GameCenter.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/TradingHours.h"
#include "ui/PageHost.h"

#include <algorithm>
#include <deque>
#include <set>
#include <string_view>

namespace {

using ConbineKind = ConbinePageframeUI::ConditionKind;

struct ConbineKindRange {
    // Both ends are inclusive. The ranges in the table do not overlap each other or the ranking
    // ids, so their order has no effect on the kind found.
    int32_t first;
    int32_t last;
    ConbineKind kind;
};
constexpr ConbineKindRange kConbineKindRanges[] = {
    {6301, 6399, ConbineKind::kTopic},       {6602, 6659, ConbineKind::kTopic},
    {6743, 6749, ConbineKind::kTopic},       {6765, 6779, ConbineKind::kTopic},
    {6501, 6569, ConbineKind::kPool},        {6681, 6699, ConbineKind::kPool},
    {6571, 6579, ConbineKind::kCodedPool},   {6781, 6799, ConbineKind::kCodedPool},
    {6581, 6589, ConbineKind::kFixedPool},   {6591, 6591, ConbineKind::kTreasure120},
    {6596, 6596, ConbineKind::kTreasure121}, {6592, 6592, ConbineKind::kAlert},
    {6597, 6597, ConbineKind::kAlert},
};

// The rankings by text id: their request, reply and list.
struct ConbineRanking {
    int32_t textId;
    // Identifies the reply that the kept request waits for.
    int32_t message;
    // A pointer to member, so the table names which list of the center holds the result without
    // needing a center. FillRankingRow applies it to the live instance.
    std::deque<std::string> GameCenter::*list;
    // Null for the two rows that carry a cowbearType. Each row must have one of the two, because
    // SendConditionRequest tests the type first and otherwise calls through this pointer.
    bool (GameCenter::*request)(const std::string& tag, bool showBusy);
    const char* cowbearType;  // the two Cowbear lists are one request with a type
};
constexpr ConbineRanking kConbineRankings[] = {
    {6731, GameCenter::kMsgVelquorSectorMoneyFlowLong, &GameCenter::velquorSectorMoneyFlowLong,
     &GameCenter::RequestVelquorSectorMoneyFlowLong, nullptr},
    {6733, GameCenter::kMsgVelquorTaiexLong, &GameCenter::velquorTaiexLong,
     &GameCenter::RequestVelquorTaiexLong, nullptr},
    {6735, GameCenter::kMsgVelquorTechLong, &GameCenter::velquorTechLong, &GameCenter::RequestVelquorTechLong,
     nullptr},
    {6737, GameCenter::kMsgVelquorStrongStocks, &GameCenter::velquorStrongStocks,
     &GameCenter::RequestVelquorStrongStocks, nullptr},
    {6739, GameCenter::kMsgVelquorTpexFilterVolumeLong, &GameCenter::velquorTpexFilterVolumeLong,
     &GameCenter::RequestVelquorTpexRankingFilterVolumeLong, nullptr},
    {6741, GameCenter::kMsgVelquorVolumeKeltnerLong, &GameCenter::velquorVolumeKeltnerLong,
     &GameCenter::RequestVelquorVolumeKeltnerLong, nullptr},
    {6751, GameCenter::kMsgVelquorSectorMoneyFlowShort, &GameCenter::velquorSectorMoneyFlowShort,
     &GameCenter::RequestVelquorSectorMoneyFlowShort, nullptr},
    {6753, GameCenter::kMsgVelquorTaiexShort, &GameCenter::velquorTaiexShort,
     &GameCenter::RequestVelquorTaiexShort, nullptr},
    {6755, GameCenter::kMsgCowbearType206, &GameCenter::cowbearType206List, nullptr, "206"},
    {6757, GameCenter::kMsgCowbearType202, &GameCenter::cowbearType202List, nullptr, "202"},
    {6759, GameCenter::kMsgVelquorWeakStocks, &GameCenter::velquorWeakStocks,
     &GameCenter::RequestVelquorWeakStocks, nullptr},
    {6761, GameCenter::kMsgVelquorTpexFilterVolumeShort, &GameCenter::velquorTpexFilterVolumeShort,
     &GameCenter::RequestVelquorTpexRankingFilterVolumeShort, nullptr},
    {6763, GameCenter::kMsgVelquorVolumeKeltnerShort, &GameCenter::velquorVolumeKeltnerShort,
     &GameCenter::RequestVelquorVolumeKeltnerShort, nullptr},
};

const ConbineRanking* ConbineRankingOf(int32_t textId) {
    for (const ConbineRanking& ranking : kConbineRankings) {
        if (ranking.textId == textId)
            return &ranking;
    }
    return nullptr;
}

// The coded pools name their service by the prefix of their code.
constexpr std::string_view kConbineWrappedPrefix = "DKF_O";
// KeepConditionRequest and SendConditionRequest both test these prefixes. A new one has to be
// added to both, or a request is kept that cannot be sent, or one that could be sent is not kept.
constexpr std::string_view kConbineNyrelPrefix = "NYRELS";

// Joins with commas: "A" and "B" give "A,B", and an empty list gives an empty text, which
// CombineStocks treats as a condition without stocks.
std::string ConbineJoin(const std::deque<std::string>& list) {
    std::string joined;
    for (const std::string& piece : list)
        joined += (joined.empty() ? "" : ",") + piece;
    return joined;
}

void ConbineAppendStockNumbers(DataNode& root, const char* array, std::string& joined, bool& first) {
    for (DataNode* element = root.FindChild(array); element; element = root.FindNextSibling()) {
        DataNode* stockNo = element->FindChild("stockNo");
        if (!stockNo)
            continue;
        // The flag is shared by both calls in ReadStockNumbers, so the comma between the two
        // arrays comes out right: "A" and "B" from the first and "C" from the second give "A,B,C".
        if (!first)
            joined += ',';
        joined += JsonUnescape(stockNo->value);
        first = false;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Kinds and the combination

ConbinePageframeUI::ConditionKind ConbinePageframeUI::KindOf(int32_t textId) {
    for (const ConbineKindRange& range : kConbineKindRanges) {
        if (textId >= range.first && textId <= range.last)
            return range.kind;
    }
    // Rankings are not in the range table but are recognised by their own table. KindOf therefore
    // gives kRanking only when ConbineRankingOf finds an entry, which is why other methods use
    // that pointer without a test.
    return ConbineRankingOf(textId) ? ConditionKind::kRanking : ConditionKind::kNone;
}

std::vector<std::string> ConbinePageframeUI::CombineStocks(const std::vector<std::string>& joinedLists) {
    if (joinedLists.empty())
        return {};
    // The first list sets the order, and the others only strike out: "A,B,C" combined with "C,A"
    // leaves A and C. One empty list therefore empties the result.
    std::vector<std::string> result = TextTokenList(joinedLists[0], ',').items;
    for (size_t i = 1; i < joinedLists.size(); ++i) {
        const std::vector<std::string> pieces = TextTokenList(joinedLists[i], ',').items;
        const std::set<std::string> present(pieces.begin(), pieces.end());
        std::erase_if(result, [&present](const std::string& stock) { return present.count(stock) == 0; });
    }
    return result;
}

bool ConbinePageframeUI::ReadStockNumbers(const std::string& body, std::string& joined) {
    DataNode root;
    // A body that does not parse returns false and leaves joined untouched. A valid body without
    // stock numbers returns true with an empty text, so the caller can tell a failure from an
    // empty result.
    if (!JsonDoc(&root).Parse(body))
        return false;
    joined.clear();
    bool first = true;
    ConbineAppendStockNumbers(root, "stocks", joined, first);
    ConbineAppendStockNumbers(root, "data", joined, first);
    return true;
}

bool ConbinePageframeUI::InConditionWindow() {
    return kit::TradingDayBetween(9, 0, 13, 35);
}

// ---------------------------------------------------------------------------------------------------------
// Rows

void ConbinePageframeUI::ResetEvaluation() {
    // Clearing the flag withdraws a condition that was noted but not yet asked for. The rows hold
    // the ids of the kept requests, so both are let go together.
    pendingFlag_ = false;
    rows_.clear();
    keeps_.ReleaseAll();
}

void ConbinePageframeUI::ShowStocks(const std::vector<std::string>& stockNos) {
    if (ViewStockUI* panel = GetStockPanel()) {
        panel->ForgetScrollStock();
        panel->SetStockList(stockNos);
    }
}

void ConbinePageframeUI::SelectCard(int32_t index) {
    ResetEvaluation();
    // The last tactic's stocks go at once: the list fills only when every condition of this one is in.
    ShowStocks({});
    // An index outside the cards leaves the page cleared, with no rows and an empty stock list.
    if (index < 0 || index >= static_cast<int32_t>(cards_.size()))
        return;
    for (const ConditionRef& ref : cards_[static_cast<size_t>(index)].conditions) {
        ConditionRow row;
        row.textId = ref.textId;
        row.side = ref.side;
        if (KindOf(ref.textId) == ConditionKind::kTopic) {
            // "1" marks a topic whose turn has not come. RequestCondition looks for exactly this
            // value and clears it when the row is due. The topic's name is the text one id above
            // the condition's.
            row.subscriptionId = "1";
            GetText(row.topic, ref.textId + 1);
        }
        // Some ids between 6731 and 6779 are topics, such as 6745. They are fed by their
        // subscription, so a row with a topic name is left out of the periodic requests.
        row.periodic = row.topic.empty() && (ref.textId == 6591 || ref.textId == 6596 ||
                                             (ref.textId >= 6731 && ref.textId <= 6779));
        // KeepConditionRequest reads row.periodic, so the flag has to be set before this call.
        row.keep = KeepConditionRequest(row);
        rows_.push_back(std::move(row));
    }
    requestCounter_ = -1;
    AdvanceConditions();
}

void ConbinePageframeUI::AdvanceConditions() {
    // The first row still to come decides: one asked for is awaited, else it is asked for now.
    for (size_t i = 0; i < rows_.size(); ++i) {
        ConditionRow& row = rows_[i];
        // With the first row received and the second not yet asked for, the second becomes pending
        // and the third waits. FillConditionRow calls this method again after a reply, and once no
        // row is left open the combination is shown. A later periodic reply leaves received set,
        // so it leads straight to a fresh combination.
        if (row.received)
            continue;
        if (row.requested)
            return;
        requestCounter_ = static_cast<int32_t>(i);
        row.requested = true;
        pendingSide_ = row.side;
        pendingTextId_ = row.textId;
        // Nothing is sent from here: the condition is only noted in the pending fields, for
        // RequestCondition to be called with its side and text id.
        pendingFlag_ = true;
        return;
    }
    ShowCombination();
}

void ConbinePageframeUI::ShowCombination() {
    std::vector<std::string> lists;
    // Reached when no row is still open, so an empty text here means a condition without stocks
    // and not one still on its way. With no rows at all the list is shown empty.
    for (const ConditionRow& row : rows_)
        lists.push_back(row.stocks);
    ShowStocks(CombineStocks(lists));
}

// ---------------------------------------------------------------------------------------------------------
// Fetching

KeepId ConbinePageframeUI::KeepConditionRequest(const ConditionRow& row) {
    const ConditionKind kind = KindOf(row.textId);
    KeptData data;
    data.name = "ConbinePageframeUI condition " + std::to_string(row.textId);
    data.token = KeptToken::kNone;
    switch (kind) {
        case ConditionKind::kPool:
        case ConditionKind::kFixedPool:
            data.message = GameCenter::kMsgDrexoPool;
            break;
        case ConditionKind::kCodedPool: {
            std::string code;
            GetText(code, row.textId + 1);
            if (code.starts_with(kConbineWrappedPrefix)) {
                // The message must fit the request that SendConditionRequest picks for the same
                // prefix, or the reply would not be matched to this row.
                data.message = GameCenter::kMsgDrexoPool;
            } else if (code.starts_with(kConbineNyrelPrefix)) {
                data.message = GameCenter::kMsgStrategyBuySell;
                data.token = KeptToken::kData;
            } else {
                return KeepId::kNone;  // a code of neither service is never fetched
            }
            break;
        }
        case ConditionKind::kTreasure120:
            data.message = GameCenter::kMsgDrexoTreasure120;
            break;
        case ConditionKind::kTreasure121:
            data.message = GameCenter::kMsgDrexoTreasure121;
            break;
        case ConditionKind::kRanking:
            data.message = ConbineRankingOf(row.textId)->message;
            data.token = KeptToken::kData;
            break;
        default:
            // Topics and alerts come here: they are not fetched by a kept request, and
            // RequestCondition handles them itself.
            return KeepId::kNone;
    }
    // Copied into locals because the callbacks run later, when the row passed in has been moved
    // into rows_ and the reference no longer holds.
    const int32_t side = row.side;
    const int32_t textId = row.textId;
    data.send = [this, side, textId](GameCenter& center, const std::string& tag) {
        return SendConditionRequest(center, side, textId, tag);
    };
    // The request waits for AskNow in RequestCondition, which keeps the conditions to one at a
    // time.
    data.firstDelay = KeptSets::kOnDemand;
    if (row.periodic) {
        // Periodic rows are also repeated, but just while InConditionWindow holds.
        data.period = kConditionPeriod;
        data.due = [] { return InConditionWindow(); };
    }
    data.changed = [this, kind, textId] {
        GameCenter* center = GameCenter::Instance();
        if (!center)
            return;
        switch (kind) {
            case ConditionKind::kTreasure120:
            case ConditionKind::kTreasure121: {
                GuardedList<GameCenter::TreasureStock>& list =
                    kind == ConditionKind::kTreasure120 ? center->treasureList120 : center->treasureList121;
                std::string joined;
                for (size_t i = 0;; ++i) {
                    // The walk ends at the first index without a record. The reference counted
                    // pointer keeps the record alive while its number is read.
                    RefPtr<GameCenter::TreasureStock> record = list.At(i);
                    if (!record)
                        break;
                    joined += (joined.empty() ? "" : ",") + record->stockNo;
                }
                FillConditionRow(textId, joined);
                break;
            }
            case ConditionKind::kRanking:
                FillRankingRow(textId);
                break;
            default:
                // The pool kinds all read the same field, which does not say whose reply it holds.
                // The captured text id ties it to a row, and asking for one condition at a time
                // keeps the replies apart.
                FillConditionRow(textId, center->strategySymbols);
                break;
        }
    };
    data.failed = [this](int32_t status) { ShowErrorCode(status); };
    return keeps_.Keep(std::move(data));
}

bool ConbinePageframeUI::SendConditionRequest(GameCenter& center, int32_t side, int32_t textId,
                                              const std::string& tag) {
    std::string code;
    switch (KindOf(textId)) {
        case ConditionKind::kPool:
            return center.RequestDrexoStrategyPool(GetText(code, textId + 1), true, tag, textId);
        case ConditionKind::kFixedPool:
            return center.RequestDrexoStrategyPool118(true, tag, textId);
        case ConditionKind::kCodedPool:
            GetText(code, textId + 1);
            if (code.starts_with(kConbineWrappedPrefix))
                return center.RequestDrexoStrategyPoolWrapped(code, true, tag, textId);
            // The service takes the side as a flag: side 0 passes false, side 1 passes true.
            if (code.starts_with(kConbineNyrelPrefix))
                return center.RequestNyrelStrategyBuySell(code, side != 0, true, tag, textId);
            return false;
        case ConditionKind::kTreasure120:
            return center.RequestDrexoTreasureStocks120(true, tag);
        case ConditionKind::kTreasure121:
            return center.RequestDrexoTreasureStocks121(true, tag);
        case ConditionKind::kRanking: {
            const ConbineRanking* ranking = ConbineRankingOf(textId);
            // Tested first because the Cowbear rows have a null request pointer.
            if (ranking->cowbearType)
                return center.RequestCowbearType(ranking->cowbearType, tag, true);
            return (center.*(ranking->request))(tag, true);
        }
        default:
            return false;
    }
}

void ConbinePageframeUI::RequestCondition(int32_t side, int32_t textId) {
    switch (KindOf(textId)) {
        case ConditionKind::kTopic:
            // Due now: the next frame subscribes it.
            for (ConditionRow& row : rows_) {
                // A row whose id is no longer "1" has had its turn and is left alone, so a second
                // call does not subscribe it again.
                if (row.textId == textId && row.subscriptionId == "1")
                    row.subscriptionId.clear();
            }
            return;
        case ConditionKind::kAlert: {
            PageHost* host = GetHost();
            if (host)
                host->MarkAlertShownA();
            // The frame tells of alerts only when it has some: no alert text is an empty list, not one to
            // wait for.
            std::string symbols;
            if (host)
                host->JoinAlertSymbols(textId == 6592 ? 1 : 0, symbols);
            // Alerts are answered on the spot. This call can already raise pendingFlag_ for the
            // next row, so a caller has to lower the flag before RequestCondition and not after
            // it.
            FillConditionRow(textId, symbols);
            return;
        }
        default:
            break;
    }
    for (const ConditionRow& row : rows_) {
        // The first row with this side and text id is asked. That is enough when a tactic repeats
        // a condition, because FillConditionRow fills every row with the text id.
        if (row.textId == textId && row.side == side && row.keep != KeepId::kNone) {
            KeptSets::AskNow(row.keep);
            return;
        }
    }
}

void ConbinePageframeUI::ReadConditionStocks(const std::string& body, int32_t textId) {
    std::string joined;
    // A body that cannot be read leaves the row open, and the stock list stays empty until a
    // usable reply arrives.
    if (ReadStockNumbers(body, joined))
        FillConditionRow(textId, joined);
}

void ConbinePageframeUI::FillConditionRow(int32_t textId, const std::string& text) {
    bool matched = false;
    for (ConditionRow& row : rows_) {
        // Rows are matched by text id alone. A reply for a condition that the current card does
        // not have changes nothing and does not advance the evaluation.
        if (row.textId != textId)
            continue;
        row.stocks = text;
        row.received = true;
        row.requested = false;
        matched = true;
    }
    if (matched)
        AdvanceConditions();
}

void ConbinePageframeUI::FillRankingRow(int32_t textId) {
    const ConbineRanking* ranking = ConbineRankingOf(textId);
    GameCenter* center = GameCenter::Instance();
    // Reads the list at the time of the reply, so a periodic repeat picks up the new ranking.
    // Without a center the row simply stays as it was.
    if (ranking && center)
        FillConditionRow(textId, ConbineJoin(center->*(ranking->list)));
}
