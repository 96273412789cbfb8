// The main frame's live alerts: topic subscriptions on demand, the per-stock long/short marks and the
// seven alert queues, with the notices that tell the screens.
#include "app/screens/mainframe/MainFrameUI.h"

#include <cstdio>

#include "foundation/JsonDoc.h"
#include "foundation/ValueText.h"
#include "globalfunc/MarketRules.h"
#include "net/FinancialDrexoStomp.h"

namespace {

// Topics by index, in the order message 57 compares them.
enum AlertTopicIndex : int32_t {
    // The values index alertTopics_, and kGroups describes ranges of them, so topics of one group
    // must stay next to each other and new ones go before kTopicCount.
    kLongShortWarning,
    kInfantry,
    kInfantryShort,
    kTurnoverKama,
    kTurnoverKamaShort,
    kVolumeEnergy,
    kDailyVE1,
    kDailyVE2,
    kTopicCount,
};

// Queues A to G by letter.
int32_t QueueIndex(char queue) {
    // 'A' gives 0 and 'G' gives 6; anything else, a small 'a' included, gives -1.
    return queue >= 'A' && queue <= 'G' ? queue - 'A' : -1;
}

// The topics of each request group A to E.
struct TopicGroup {
    int32_t first;
    int32_t count;
};
// The position matches alertFlags_: flag 1 asks for topics 1 and 2, flag 4 for topics 6 and 7. The
// counts add up to the eight topics.
constexpr TopicGroup kGroups[5] = {
    {kLongShortWarning, 1}, {kInfantry, 2}, {kTurnoverKama, 2}, {kVolumeEnergy, 1}, {kDailyVE1, 2},
};

// A member's text with its JSON escapes undone; empty when the item has no such key.
bool ItemText(DataNode& item, const char* key, std::string& out) {
    DataNode* child = item.FindChild(key);
    // When the key is missing, out is not touched and keeps what the caller had in it.
    if (!child)
        return false;
    out = JsonUnescape(child->value);
    return true;
}

bool ItemFloat(DataNode& item, const char* key, float& out) {
    std::string text;
    if (!ItemText(item, key, text))
        return false;
    // True means that the member exists, even if its text is no number. Out is zeroed first so
    // that no earlier figure shows through.
    out = 0.0f;
    ParseFloat(text, out);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Requests of the pages

void MainFrameUI::MarkAlertShownA() {
    // The flag only records the wish; SubscribeAlerts acts on it later. If the topic is already
    // held and marks are there, the page is told at once, since no new delivery may come for a
    // while.
    alertFlags_[0] = true;
    if (!alertTopics_[kLongShortWarning].id.empty() && !alertMarks_.empty())
        Notice(kMsgNoticeLongShort);
}

// Covers both infantry topics, long and short.
void MainFrameUI::MarkAlertShownB() {
    alertFlags_[1] = true;
}

void MainFrameUI::MarkAlertShownC() {
    alertFlags_[2] = true;
}

void MainFrameUI::MarkAlertShownD() {
    alertFlags_[3] = true;
}

void MainFrameUI::MarkAlertShownE() {
    alertFlags_[4] = true;
}

// With ids and flags cleared, nothing is subscribed again until a page asks anew. The marks and
// queues keep their last contents.
void MainFrameUI::ResetAlerts() {
    FinancialDrexoStomp::CloseAll();
    for (AlertTopic& topic : alertTopics_)
        topic.id.clear();
    for (bool& flag : alertFlags_)
        flag = false;
}

// A notice carries no data; the receiver fetches what it needs through the lookups below.
void MainFrameUI::Notice(int32_t id) {
    SendMessage(id, 0, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Subscriptions and deliveries

void MainFrameUI::SubscribeAlerts() {
    // Meant to be called repeatedly: topics that already have an id are skipped, so only requested
    // ones still missing are asked for.
    for (int32_t group = 0; group < 5; ++group) {
        if (!alertFlags_[group])
            continue;
        for (int32_t i = 0; i < kGroups[group].count; ++i) {
            const int32_t topic = kGroups[group].first + i;
            if (!alertTopics_[topic].id.empty())
                continue;
            std::string id;
            // The feed hands out the topic's id once the SUBSCRIBE is sent and answers true once the topic is
            // held; until then the frame asks again each frame and keeps nothing.
            if (!FinancialDrexoStomp::SubscribeTopic(alertTopics_[topic].name, id) || id.empty())
                continue;
            // The id is stored before the delivery, because the delivery sends notices and a page
            // that answers with MarkAlertShownA is checked against this id.
            alertTopics_[topic].id = id;
            // The last body is delivered at once, so the page need not wait for the next change.
            DeliverAlertBody(topic, FinancialDrexoStomp::GetLastBody(alertTopics_[topic].name));
            // A notice may have led to the frame being hidden. The remaining topics have no id
            // yet, so a later call takes them up.
            if (!IsVisible())
                return;
        }
    }
}

void MainFrameUI::OnAlertData(uint64_t number) {
    char text[32];
    // Rebuilds the id text the topics are held under: number 7 becomes "sub-7". A number that
    // matches no held topic is ignored.
    std::snprintf(text, sizeof text, "sub-%d", static_cast<int32_t>(number));
    for (int32_t topic = 0; topic < kTopicCount; ++topic) {
        if (alertTopics_[topic].id == text) {
            DeliverAlertBody(topic, FinancialDrexoStomp::GetLastBody(alertTopics_[topic].name));
            return;
        }
    }
}

// Long and short topics share a reader; the comparison passes true for the long one.
void MainFrameUI::DeliverAlertBody(int32_t topic, const std::string& body) {
    switch (topic) {
    case kLongShortWarning:
        OnLongShortWarning(body);
        break;
    case kInfantry:
    case kInfantryShort:
        OnInfantryAlerts(body, topic == kInfantry);
        break;
    case kTurnoverKama:
    case kTurnoverKamaShort:
        OnTurnoverKamaAlerts(body, topic == kTurnoverKama);
        break;
    case kVolumeEnergy:
        OnVolumeEnergyAlerts(body);
        break;
    case kDailyVE1:
        OnDailyVE1Alerts(body);
        break;
    case kDailyVE2:
        OnDailyVE2Alerts(body);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Readers

void MainFrameUI::OnLongShortWarning(const std::string& body) {
    // Before the open the service republishes yesterday's marks; they are not read.
    if (IsBetween0825And0830() || IsBetween0830And0900()) {
        // The marks already held stay as they are, and the screens are still told.
        Notice(kMsgNoticeLongShort);
        return;
    }
    // Cleared before parsing, so an unreadable body leaves no marks and sends no notice.
    alertMarks_.clear();
    DataNode root;
    if (!JsonDoc(&root).Parse(body))
        return;
    // The step to the next entry is asked of root, not of item; the member lookups inside the loop
    // go through item.
    for (DataNode* item = root.FindChild("stocks"); item; item = root.FindNextSibling()) {
        std::string stockNo, type, time, spreadText, rateText;
        float price = 0.0f, spread = 0.0f;
        // An item without its price or spread shows nothing rather than figures it does not carry.
        if (!ItemFloat(*item, "price", price) || !ItemFloat(*item, "pxSpread", spread))
            continue;
        ItemText(*item, "stockNo", stockNo);
        ItemText(*item, "type", type);
        ItemText(*item, "time", time);
        ItemText(*item, "pxSpread", spreadText);
        ItemText(*item, "pxSpreadRate", rateText);
        // Creates the entry at a stock's first item; later items of the same stock add to it. The
        // five lists run in parallel, so each item must add to all of them or their indexes drift
        // apart.
        SymbolAlertMarks& marks = alertMarks_[stockNo];
        marks.types.push_back(type);
        marks.times.push_back(time);
        marks.prices.push_back(price);
        marks.spreads.push_back(spread);
        // A spread of "1.5" and a rate of "2.3%" give "1.5(2.3%)"; a missing rate leaves the
        // brackets empty.
        marks.spreadTexts.push_back(spreadText + "(" + rateText + ")");
    }
    Notice(kMsgNoticeLongShort);
}

// Appends only, so the callers clear the queue first. An unreadable body adds nothing.
void MainFrameUI::ReadQueue(const std::string& body, std::deque<AlertRecord>& queue, bool withSpreadType) const {
    DataNode root;
    if (!JsonDoc(&root).Parse(body))
        return;
    for (DataNode* item = root.FindChild("stocks"); item; item = root.FindNextSibling()) {
        AlertRecord record;
        // Every item stands alone: an item without its price or spread is left out rather than shown with
        // the previous item's figures.
        if (!ItemFloat(*item, "price", record.price) || !ItemFloat(*item, "pxSpread", record.spread))
            continue;
        ItemText(*item, "stockNo", record.stockNo);
        ItemText(*item, "time", record.time);
        // The rate is optional: an item without it is still queued, with the record's initial
        // value.
        ItemFloat(*item, "pxSpreadRate", record.spreadRate);
        std::string type;
        if (withSpreadType && ItemText(*item, "spreadType", type))
            ParseInt(type, record.spreadType);
        queue.push_back(std::move(record));
    }
}

// Fills queue B for the long side and C for the short. An unreadable body leaves the queue empty,
// and the notice still goes out; it is the same for both sides, so the receiver has to look at
// both queues.
void MainFrameUI::OnInfantryAlerts(const std::string& body, bool longSide) {
    std::deque<AlertRecord>& queue = alertQueues_[longSide ? 1 : 2];
    queue.clear();
    ReadQueue(body, queue, true);
    Notice(kMsgNoticeInfantry);
}

void MainFrameUI::OnTurnoverKamaAlerts(const std::string& body, bool longSide) {
    // Queue D holds the long side, E the short; otherwise this works as for infantry.
    std::deque<AlertRecord>& queue = alertQueues_[longSide ? 3 : 4];
    queue.clear();
    ReadQueue(body, queue, true);
    Notice(kMsgNoticeTurnoverKama);
}

void MainFrameUI::OnVolumeEnergyAlerts(const std::string& body) {
    DataNode root;
    // Parsed once here just to test the body before the queue is cleared; ReadQueue parses it
    // again.
    if (!JsonDoc(&root).Parse(body))
        return;  // the last good list stays
    alertQueues_[0].clear();
    ReadQueue(body, alertQueues_[0], false);
    Notice(kMsgNoticeVolumeEnergy);
}

void MainFrameUI::OnDailyVE1Alerts(const std::string& body) {
    // Cleared before the test, so an unreadable body empties queue F without a notice, unlike the
    // volume energy list.
    alertQueues_[5].clear();
    DataNode root;
    if (!JsonDoc(&root).Parse(body))
        return;
    ReadQueue(body, alertQueues_[5], true);
    Notice(kMsgNoticeDailyVE1);
}

void MainFrameUI::OnDailyVE2Alerts(const std::string& body) {
    // Queue G follows the same order as F: emptied first, with a notice only after a readable
    // body.
    alertQueues_[6].clear();
    DataNode root;
    if (!JsonDoc(&root).Parse(body))
        return;
    ReadQueue(body, alertQueues_[6], true);
    Notice(kMsgNoticeDailyVE2);
}

// ---------------------------------------------------------------------------------------------------------
// Lookups

std::optional<SymbolAlertMarks> MainFrameUI::FindSymbolAlerts(const std::string& stockNo) const {
    const auto found = alertMarks_.find(stockNo);
    if (found == alertMarks_.end())
        return std::nullopt;
    // A copy, so it stays valid when the next delivery clears the marks.
    return found->second;
}

void MainFrameUI::JoinAlertSymbols(int32_t kind, std::string& out) const {
    if (kind != 0 && kind != 1)
        return;
    // Only the first letter of a stock's latest type counts, in lower case: types "long" then
    // "short" put the stock under kind 0 and not under kind 1.
    const char wanted = kind == 0 ? 's' : 'l';
    for (const auto& [stockNo, marks] : alertMarks_) {
        if (marks.types.empty() || marks.types.back().empty() || marks.types.back()[0] != wanted)
            continue;
        // Appends to what the caller passes in: "AAA" followed by a match for BBB becomes
        // "AAA,BBB".
        if (!out.empty())
            out += ',';
        out += stockNo;
    }
}

// If a stock is queued more than once, the first record in the delivered order wins. The result is
// a copy and outlives the queue's next refill.
std::optional<AlertRecord> MainFrameUI::FindIn(const std::deque<AlertRecord>& queue, const std::string& stockNo) {
    for (const AlertRecord& record : queue) {
        if (record.stockNo == stockNo)
            return record;
    }
    return std::nullopt;
}

// The letters follow the queue indexes: A is volume energy, B and C infantry long and short, D and
// E turnover long and short, F and G the two daily lists.
std::optional<AlertRecord> MainFrameUI::FindQueuedAlertA(const std::string& stockNo) const {
    return FindIn(alertQueues_[0], stockNo);
}
std::optional<AlertRecord> MainFrameUI::FindQueuedAlertB(const std::string& stockNo) const {
    return FindIn(alertQueues_[1], stockNo);
}
std::optional<AlertRecord> MainFrameUI::FindQueuedAlertC(const std::string& stockNo) const {
    return FindIn(alertQueues_[2], stockNo);
}
std::optional<AlertRecord> MainFrameUI::FindQueuedAlertD(const std::string& stockNo) const {
    return FindIn(alertQueues_[3], stockNo);
}
std::optional<AlertRecord> MainFrameUI::FindQueuedAlertE(const std::string& stockNo) const {
    return FindIn(alertQueues_[4], stockNo);
}
std::optional<AlertRecord> MainFrameUI::FindQueuedAlertF(const std::string& stockNo) const {
    return FindIn(alertQueues_[5], stockNo);
}
std::optional<AlertRecord> MainFrameUI::FindQueuedAlertG(const std::string& stockNo) const {
    return FindIn(alertQueues_[6], stockNo);
}

size_t MainFrameUI::QueuedAlertCount(char queue) const {
    const int32_t index = QueueIndex(queue);
    // An unknown letter counts as an empty queue.
    return index < 0 ? 0 : alertQueues_[index].size();
}
