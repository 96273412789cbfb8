// The induction panel's trigger list: the topic readers with the main frame's alert queues as fallback, the
// energy-surge log, the merge under the strategy filter with the bars' marks, and the rows' layout.
#include "screens/analysis/AnalyseDrexoInductionUI.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "datacenter/StockRecords.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "ui/PageHost.h"

namespace {

// The preset for prices, spreads and rates taken from the alert queues. Surge rows do not use it
// and format their figures with snprintf.
constexpr int32_t kTopicNumberText = 9;
constexpr int32_t kTopicSurgeLabelText = 6309;
// The VE rows' labels have ids of their own: 6312 and 6315 hold the attack lists' topic names.
constexpr int32_t kTopicVe1LabelText = 6318;
constexpr int32_t kTopicVe2LabelText = 6321;

// The label of a text id: the first non-empty run of the text between commas.
std::string TopicLabel(int32_t id) {
    std::string text;
    GetText(text, id);
    size_t start = 0;
    while (start <= text.size()) {
        // Without a further comma the search gives npos, which is held to the text's size. The
        // last run is then still returned, and the next start lies past the end and stops the
        // loop. For ",,abc,def" the runs at 0 and 1 are empty and "abc" is returned.
        const size_t end = std::min(text.find(',', start), text.size());
        if (end > start)
            return text.substr(start, end - start);
        start = end + 1;
    }
    return {};
}

// The same rise, fall and flat colours as the bar captions, but with red in the low byte:
// "#e13b3b" becomes 0x3B3BE1. The fall colour reads the same in both orders.
uint32_t TopicSignColour(float value) {
    return value > 0.0f ? 0x3B3BE1u : value < 0.0f ? 0x31A931u : 0xFFFFFFu;
}

std::string TopicNumber(float value) {
    std::string text;
    GetText(text, kTopicNumberText, static_cast<double>(value));
    return text;
}

// Every element of the body's "stocks" as an item; nothing for a body that does not parse or has none.
std::vector<DrexoTriggerItem> TopicBodyItems(const std::string& body) {
    std::vector<DrexoTriggerItem> items;
    DataNode root;
    if (!JsonDoc(&root).Parse(body))
        return items;
    // The next element is asked of root, not of the current element, and continues the search that
    // FindChild began there.
    for (DataNode* element = root.FindChild("stocks"); element; element = root.FindNextSibling()) {
        DrexoTriggerItem item;
        // An entry that ReadTriggerEntry refuses is dropped together with whatever it had already
        // filled in.
        if (AnalyseDrexoInductionUI::ReadTriggerEntry(item, *element))
            items.push_back(std::move(item));
    }
    return items;
}

// An item of one surge, from the log or the alert queue.
DrexoTriggerItem TopicSurgeItem(const std::string& time, float price, float spread, float rate) {
    DrexoTriggerItem item;
    // The result of the cut is not passed on. An empty date in the returned item is how
    // ReadEnergySurgeLog recognises a time that could not be used.
    AnalyseDrexoInductionUI::CutTriggerTime(time, item);
    item.source = static_cast<int32_t>(DrexoTriggerSource::kEnergySurge);
    item.label = TopicLabel(kTopicSurgeLabelText);
    char text[64];
    std::snprintf(text, sizeof text, "%.02f", static_cast<double>(price));
    item.price = text;
    // The plus signs are written out because %.02f prints only a minus. A spread of 1.5 with a
    // rate of 2.25 gives "+1.50(+2.25%)".
    if (spread > 0.0f)
        std::snprintf(text, sizeof text, "+%.02f(+%.02f%%)", static_cast<double>(spread),
                      static_cast<double>(rate));
    else
        std::snprintf(text, sizeof text, "%.02f(%.02f%%)", static_cast<double>(spread),
                      static_cast<double>(rate));
    item.change = text;
    item.colour = TopicSignColour(spread);
    item.type = "l";
    return item;
}

using TopicQueueReader = std::optional<AlertRecord> (PageHost::*)(const std::string&) const;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Two-topic readers

namespace {

// What sets one direction of a topic apart from the other. The body is borrowed from the panel's
// topics and must stay alive for the length of the call.
struct TopicSide {
    const std::string* body;
    TopicQueueReader queue;
    int32_t labelText;
    const char* type;
};

// One topic's items: its body's, or while it has none, one from the first record of its alert queue.
std::vector<DrexoTriggerItem> TopicSideItems(const TopicSide& side, DrexoTriggerSource source,
                                             const std::string& stockNo) {
    std::vector<DrexoTriggerItem> items;
    const std::string label = TopicLabel(side.labelText);
    // The choice rests on whether the body has text, not on whether it yields items. A body that
    // lists no stocks gives an empty result without asking the queue.
    if (!side.body->empty()) {
        items = TopicBodyItems(*side.body);
    } else if (PageHost* host = GetPageHost()) {
        if (std::optional<AlertRecord> record = (host->*side.queue)(stockNo)) {
            DrexoTriggerItem item;
            // A queued record whose time cannot be cut gives no row at all.
            if (AnalyseDrexoInductionUI::CutTriggerTime(record->time, item)) {
                item.price = TopicNumber(record->price);
                item.change = SignalChangeText(TopicNumber(record->spread), TopicNumber(record->spreadRate));
                item.colour = TopicSignColour(record->spread);
                items.push_back(std::move(item));
            }
        }
    }
    // Label, type and source are set here for body and queue items alike, replacing whatever the
    // body's entry supplied. The strategy filter relies on this type being exactly "l" or "s".
    for (DrexoTriggerItem& item : items) {
        item.label = label;
        item.type = side.type;
        item.source = static_cast<int32_t>(source);
    }
    return items;
}

}  // namespace

// Replaces the list with the long topic's items followed by the short topic's. Their order here
// does not matter, since RebuildTriggerItems sorts the merged list.
void AnalyseDrexoInductionUI::ReadKamaTopics() {
    const std::string code = StockNo();
    kamaItems_ = TopicSideItems({&topics_[kKamaTopic].body, &PageHost::FindQueuedAlertD, 6303, "l"},
                                DrexoTriggerSource::kKama, code);
    std::vector<DrexoTriggerItem> second =
        TopicSideItems({&topics_[kKamaShortTopic].body, &PageHost::FindQueuedAlertE, 6363, "s"},
                       DrexoTriggerSource::kKama, code);
    kamaItems_.insert(kamaItems_.end(), second.begin(), second.end());
    RebuildTriggerItems();
}

// Works as ReadKamaTopics does, with the infantry topics, their own labels and alert queues B and
// C.
void AnalyseDrexoInductionUI::ReadInfantryTopics() {
    const std::string code = StockNo();
    infantryItems_ = TopicSideItems({&topics_[kInfantryTopic].body, &PageHost::FindQueuedAlertB, 6306, "l"},
                                    DrexoTriggerSource::kInfantry, code);
    std::vector<DrexoTriggerItem> second =
        TopicSideItems({&topics_[kInfantryShortTopic].body, &PageHost::FindQueuedAlertC, 6366, "s"},
                       DrexoTriggerSource::kInfantry, code);
    infantryItems_.insert(infantryItems_.end(), second.begin(), second.end());
    RebuildTriggerItems();
}

// Both topics carry type "l" and the same source, so neither field tells them apart. They stay in
// separate lists because the strategy filter selects each by its own digit, 5 or 6.
void AnalyseDrexoInductionUI::ReadVeTopics() {
    const std::string code = StockNo();
    ve1Items_ =
        TopicSideItems({&topics_[kVe1Topic].body, &PageHost::FindQueuedAlertF, kTopicVe1LabelText, "l"},
                       DrexoTriggerSource::kVe, code);
    ve2Items_ =
        TopicSideItems({&topics_[kVe2Topic].body, &PageHost::FindQueuedAlertG, kTopicVe2LabelText, "l"},
                       DrexoTriggerSource::kVe, code);
    RebuildTriggerItems();
}

// ---------------------------------------------------------------------------------------------------------
// Pool topics: the live alerts of the stock, then the history of both pool topics

namespace {

// Appends the first letter of the type to its counter (long for "l", short otherwise); the counter is the
// label. A type without a letter counts as short.
void TopicCountLabel(DrexoTriggerItem& item, std::string& longs, std::string& shorts) {
    // The counter collects the letters themselves, so its length is the running count. Types l, s,
    // l in that order receive the labels "l", "s" and "ll".
    const char letter = item.type.empty() ? 's' : item.type[0];
    std::string& counter = letter == 'l' ? longs : shorts;
    counter.push_back(letter);
    item.label = counter;
}

}  // namespace

// Builds the pool rows in two parts, the live alerts from the main frame and the history from two
// topic bodies, each with its own count labels. It can run again at any time because the list is
// rebuilt from nothing.
void AnalyseDrexoInductionUI::ReadPoolTopics() {
    poolItems_.clear();
    std::vector<DrexoTriggerItem> live;
    std::string longs, shorts;
    if (PageHost* host = GetPageHost()) {
        if (std::optional<SymbolAlertMarks> marks = host->FindSymbolAlerts(StockNo())) {
            // The marks are parallel lists, one entry per alert. Stopping at the shortest keeps
            // every index valid in all five.
            const size_t count = std::min({marks->types.size(), marks->times.size(), marks->prices.size(),
                                           marks->spreads.size(), marks->spreadTexts.size()});
            for (size_t i = 0; i < count; ++i) {
                DrexoTriggerItem item;
                // Skipped before the label is counted, so an alert without a usable time does not
                // raise the count of later ones.
                if (!AnalyseDrexoInductionUI::CutTriggerTime(marks->times[i], item))
                    continue;
                item.source = static_cast<int32_t>(DrexoTriggerSource::kPool);
                AppendTextFloat(item.price, marks->prices[i]);
                item.change = marks->spreadTexts[i];
                item.type = marks->types[i];
                item.colour = TopicSignColour(marks->spreads[i]);
                TopicCountLabel(item, longs, shorts);
                live.push_back(std::move(item));
            }
        }
    }
    // The live labels were given in the order of the marks, before this sort. Sorting puts the
    // newest alert in front, where the next line takes its date.
    std::sort(live.begin(), live.end(), ScoutRowNewerFirst);
    const std::string liveDate = live.empty() ? std::string() : live.front().date;

    std::vector<DrexoTriggerItem> history;
    for (const std::string* body : {&topics_[kPoolTopic].body, &topics_[kPoolEmptyTopic].body}) {
        for (DrexoTriggerItem& item : TopicBodyItems(*body)) {
            // The live alerts already cover their newest date, so history rows of that date are
            // left out to avoid listing them twice. Without live alerts the date is empty and all
            // history stays.
            if (!liveDate.empty() && item.date == liveDate)
                continue;
            item.source = static_cast<int32_t>(DrexoTriggerSource::kPool);
            history.push_back(std::move(item));
        }
    }
    // Counting needs the oldest row first, so that the earliest alert of a day gets one letter and
    // later ones get longer labels.
    std::sort(history.begin(), history.end(), ScoutRowOlderFirst);
    std::string previousDate;
    // The counters still hold the letters of the live alerts and must start empty for the history.
    longs.clear();
    shorts.clear();
    for (DrexoTriggerItem& item : history) {
        // Counts run per date. This works only because the sort has put rows of one date next to
        // each other.
        if (item.date != previousDate) {
            longs.clear();
            shorts.clear();
            previousDate = item.date;
        }
        TopicCountLabel(item, longs, shorts);
    }
    // The labels are fixed by now, so the rows can be turned back to newest first without changing
    // them.
    std::sort(history.begin(), history.end(), ScoutRowNewerFirst);
    poolItems_ = std::move(live);
    poolItems_.insert(poolItems_.end(), history.begin(), history.end());
    RebuildTriggerItems();
}

// ---------------------------------------------------------------------------------------------------------
// Energy-surge log

void AnalyseDrexoInductionUI::ReadEnergySurgeLog() {
    // Collects the stock's surges from the log, then adds the queued alert if the log has none for
    // its date. Without a GameCenter or a page host that part is simply skipped.
    surgeItems_.clear();
    const std::string code = StockNo();
    if (GameCenter* center = GameCenter::Instance()) {
        const GuardedList<datacenter::EnergySurgeLog>& log = center->symbolEnergySurgeList;
        for (size_t i = 0; i < log.Size(); ++i) {
            RefPtr<datacenter::EnergySurgeLog> record = log.At(i);
            // The log may still hold another stock's entries from an earlier reply.
            if (!record || record->stockNo != code)
                continue;
            DrexoTriggerItem item = TopicSurgeItem(record->triggerTime, record->triggerPrice,
                                                   record->pxSpread, record->pxSpreadRate);
            if (!item.date.empty())
                surgeItems_.push_back(std::move(item));
        }
    }
    if (PageHost* host = GetPageHost()) {
        if (std::optional<AlertRecord> record = host->FindQueuedAlertA(code)) {
            // Compared by the cut date: the log and the queue may separate the date's parts differently.
            DrexoTriggerItem item =
                TopicSurgeItem(record->time, record->price, record->spread, record->spreadRate);
            // One logged surge on the same date is enough to leave the queued alert out, even when
            // time or price differ.
            const bool logged =
                std::any_of(surgeItems_.begin(), surgeItems_.end(),
                            [&](const DrexoTriggerItem& other) { return other.date == item.date; });
            if (!logged && !item.date.empty())
                surgeItems_.insert(surgeItems_.begin(), std::move(item));
        }
    }
    RebuildTriggerItems();
}

// ---------------------------------------------------------------------------------------------------------
// The merged list

void AnalyseDrexoInductionUI::RebuildTriggerItems() {
    // Merges the six source lists into the one that is shown. The items are copied, so the source
    // lists stay complete and a change of strategyIndex_ needs only this call, not another reading
    // of the topics.
    triggerItems_.clear();
    // The index holds two choices: below 10 means long and from 10 on short, while the units digit
    // names the source. So 3 shows the long pool rows, 13 the short ones, and 0 shows every source
    // in both directions.
    const std::string filter = strategyIndex_ <= 0 ? "" : strategyIndex_ < 10 ? "l" : "s";
    const int32_t digit = strategyIndex_ % 10;
    auto wanted = [&](int32_t sourceDigit) { return strategyIndex_ == 0 || digit == sourceDigit; };
    // With exact the whole type must equal the filter. Otherwise only its first letter counts, as
    // pool types come from the alerts and may be longer. Lists appended with directed false ignore
    // the direction, so 4 and 14 both show all surges.
    auto append = [&](const std::vector<DrexoTriggerItem>& items, bool exact, bool directed) {
        for (const DrexoTriggerItem& item : items) {
            if (directed && !filter.empty()) {
                if (exact ? item.type != filter : item.type.compare(0, 1, filter) != 0)
                    continue;
            }
            triggerItems_.push_back(item);
        }
    };
    if (wanted(1))
        append(kamaItems_, true, true);
    if (wanted(2))
        append(infantryItems_, true, true);
    if (wanted(3))
        append(poolItems_, false, true);
    if (wanted(4))
        append(surgeItems_, false, false);
    if (wanted(5))
        append(ve1Items_, false, false);
    if (wanted(6))
        append(ve2Items_, false, false);
    // The date flags below compare neighbouring rows only, so the list has to be sorted first.
    std::sort(triggerItems_.begin(), triggerItems_.end(), ScoutRowNewerFirst);
    std::string previousDate;
    for (DrexoTriggerItem& item : triggerItems_) {
        // True for the first row of each date, so one date among several rows is flagged once.
        item.startsDate = item.date != previousDate;
        previousDate = item.date;
    }
    MarkTriggerBars();
    LayoutTriggerItems();
}

void AnalyseDrexoInductionUI::LayoutTriggerItems() {
    // Every row is as high as the board panel. Without that panel the height is 0 and all rows lie
    // at the top.
    const int32_t rowHeight = boardPanel_ ? boardPanel_->height : 0;
    int32_t y = 0;
    std::string previousDate;
    for (DrexoTriggerItem& item : triggerItems_) {
        item.top = y;
        item.height = rowHeight;
        // Worked out again here from the rows as they stand, so the layout does not depend on
        // flags set by its caller.
        item.startsDate = item.date != previousDate;
        previousDate = item.date;
        y += rowHeight;
    }
    if (scrollBar1_) {
        const int32_t listHeight = itemListPanel_ ? itemListPanel_->height : 0;
        // The scroll range is the part of the rows that does not fit: ten rows of 40 in a list of
        // 300 give 100. When everything fits it is 0, never negative.
        scrollBar1_->max = std::max(0, y - listHeight);
        // A shorter list may end above the old position, so the position is lowered to the new
        // maximum. Otherwise it is kept, and a refresh does not move the user's place.
        scrollBar1_->position = std::min(scrollBar1_->position, scrollBar1_->max);
    }
    // Depends on the filtered list, so the label also appears when items exist but none pass the
    // chosen strategy.
    kit::Show(noneLabel_, triggerItems_.empty());
}
