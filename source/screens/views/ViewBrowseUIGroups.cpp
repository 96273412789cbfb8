// The tick browser's six symbol groups: building them when the warrant list arrives, their first quotes from
// one match request, live quotes for the rows on screen, sorting by header and painting.
#include "screens/stock/ListCell.h"
#include "screens/views/ViewBrowseUI.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/ConvertibleBondPreset.h"
#include "foundation/DataNode.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/FuturePreset.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "globalfunc/NumberFormat.h"
#include "globalfunc/Rounding.h"
#include "net/LumeriFutureStomp.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"

namespace {

// Id of the text appended to the volume in FormatRowTexts.
constexpr int32_t kBrowseTextLots = 50;
// Id of the prefix that, put before a contract's code, gives the topic used to subscribe to it and
// to look up its quote.
constexpr int32_t kTextBrowseFuturesTopic = 3111;
// Compared with a warrant's type in BuildGroups, which builds the call group first and the put
// group after it.
constexpr int32_t kWarrantCall = 1;
constexpr int32_t kWarrantPut = 2;

using Row = ViewBrowseUI::MyStockInfo;

// Draws a template control at (left, top) clipped to itself and to the rows band [bandTop, bandBottom) in
// the same coordinates, then puts it back.
void DrawGroupLabelAt(VisualComponent* control, int32_t left, int32_t top, int32_t bandTop = INT32_MIN,
                 int32_t bandBottom = INT32_MAX) {
    // Moves the control for the duration of this call; its former place returns when this object
    // goes out of scope.
    kit::Placed placed(control, left, top);
    // The clip is relative to the control. With a band from 100 to 300 and a label 20 high, a top
    // of 90 clips to 10..20 and a top of 290 to 0..10. The subtraction is done in 64 bits because
    // the default band edges would overflow 32.
    const int32_t clipTop = static_cast<int32_t>(std::clamp<int64_t>(int64_t{bandTop} - top, 0, control->height));
    // Starting the range at clipTop keeps the bottom from lying above the top: a label wholly
    // outside the band gets an empty clip.
    const int32_t clipBottom =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{bandBottom} - top, clipTop, control->height));
    const int32_t clip[4] = {0, clipTop, control->width, clipBottom};
    control->canvas.SetClip(clip);
    control->Draw();
    // The same template controls are drawn again for other cells, so the clip must not stay
    // behind.
    control->canvas.SetClip(nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Building

void ViewBrowseUI::ClearGroups() {
    // Row addresses end here, along with the visibility flags and subscription ids the rows hold.
    groups_.clear();
    groupQuotesBody_.clear();
    // Subtitles and warrant flows name the stock the groups were built for.
    for (VCLabel* label : groupNameLabels_)
        if (label)
            label->caption.clear();
}

// Fills groups_ in a fixed order: classification, group name, calls, puts, futures, bonds. A
// group's position is also its index into the labels, list boxes, panels and scroll bars, so a
// group without rows is still added. The controls are placed after that, and the keys collected on
// the way become the body of a single quote request.
void ViewBrowseUI::BuildGroups() {
    ClearGroups();
    const int32_t rowHeight = itemLabel_ ? itemLabel_->height : 0;
    std::vector<std::string> keys;
    // Shared by the six groups. sortIndex records the order of arrival, which SortGroup needs to
    // undo a sort by column, and futures stay out of the keys because the match request does not
    // cover them.
    auto addRow = [&](BrowseGroup& group, Row row) {
        row.rowHeight = rowHeight;
        row.sortIndex = static_cast<int32_t>(group.items.size());
        if (group.kind != kKindFutures)
            keys.push_back(row.rowKey);
        group.items.push_back(std::move(row));
    };
    auto stockGroup = [&](const std::string& subtitle, PresetFilter filter) {
        auto group = std::make_unique<BrowseGroup>();
        group->subtitle = subtitle;
        group->kind = kKindStocks;
        // With no subtitle there is nothing to match, so the group stays empty but keeps its place
        // in the order.
        if (!subtitle.empty()) {
            PresetDB& table = StockPreset::Table();
            PresetDB::Cursor cursor;
            // The filter receives the text's address as an integer, so the string has to stay
            // alive and unchanged until the walk ends.
            for (BasePreset* p = table.FindFirst(filter, reinterpret_cast<intptr_t>(subtitle.c_str()), cursor); p;
                 p = table.FindNext(filter, reinterpret_cast<intptr_t>(subtitle.c_str()), cursor)) {
                const auto* stock = dynamic_cast<const StockPreset*>(p);
                if (!stock)
                    continue;
                Row row;
                row.rowKey = row.stockNo = stock->StockNo;
                row.stockName = stock->Name + " " + stock->StockNo;
                row.classifyCode = stock->ClassifyCode;
                row.classification = stock->Classification;
                row.groupName = stock->GroupName;
                addRow(*group, std::move(row));
            }
        }
        return group;
    };
    groups_.push_back(stockGroup(quote_.classification, &StockPreset::MatchClassification));
    groups_.push_back(stockGroup(quote_.groupName, &StockPreset::MatchGroupName));

    GameCenter* center = GameCenter::Instance();
    // A warrant list that belongs to another stock is ignored, which leaves the call and put
    // groups empty.
    const bool ownWarrants = center && ListIsForShownStock(center->warrantList);
    for (const int32_t type : {kWarrantCall, kWarrantPut}) {
        auto group = std::make_unique<BrowseGroup>();
        group->kind = kKindWarrants;
        // The list is read by index until At returns nothing; ownWarrants does not change within
        // the loop and merely decides whether it starts.
        for (size_t i = 0; ownWarrants; ++i) {
            RefPtr<GameCenter::WarrantData> warrant = center->warrantList.At(i);
            if (!warrant)
                break;
            if (warrant->type != type)
                continue;
            Row row;
            row.rowKey = row.warrantCode = warrant->coid;
            row.stockNo = currentSymbol_;
            row.stockName = warrant->tsenm_c;
            addRow(*group, std::move(row));
        }
        groups_.push_back(std::move(group));
    }

    auto futures = std::make_unique<BrowseGroup>();
    futures->kind = kKindFutures;
    std::string topicPrefix;
    GetText(topicPrefix, kTextBrowseFuturesTopic);
    {
        PresetDB& table = FuturePreset::Table();
        PresetDB::Cursor cursor;
        const auto symbol = reinterpret_cast<intptr_t>(currentSymbol_.c_str());
        for (BasePreset* p = table.FindFirst(&FuturePreset::MatchStockNo, symbol, cursor); p;
             p = table.FindNext(&FuturePreset::MatchStockNo, symbol, cursor)) {
            const auto* contract = dynamic_cast<const FuturePreset*>(p);
            if (!contract)
                continue;
            Row row;
            row.rowKey = row.futuresCode = contract->Code;
            row.stockNo = contract->StockNo;
            row.stockName = contract->Name + " " + contract->Code;
            // The topic, not the bare code, is the key for the futures feed; rowKey keeps the code
            // for sorting.
            row.futuresSymbol = topicPrefix + contract->Code;
            addRow(*futures, std::move(row));
        }
    }
    groups_.push_back(std::move(futures));

    auto bonds = std::make_unique<BrowseGroup>();
    bonds->kind = kKindBonds;
    {
        PresetDB& table = ConvertibleBondPreset::Table();
        PresetDB::Cursor cursor;
        const auto symbol = reinterpret_cast<intptr_t>(currentSymbol_.c_str());
        for (BasePreset* p = table.FindFirst(&ConvertibleBondPreset::MatchStockId, symbol, cursor); p;
             p = table.FindNext(&ConvertibleBondPreset::MatchStockId, symbol, cursor)) {
            const auto* bond = dynamic_cast<const ConvertibleBondPreset*>(p);
            if (!bond)
                continue;
            Row row;
            row.rowKey = row.bondId = bond->cbId;
            row.stockNo = currentSymbol_;
            row.stockName = bond->name + " " + bond->cbId;
            addRow(*bonds, std::move(row));
        }
    }
    groups_.push_back(std::move(bonds));

    // Runs once the six groups exist, since each call looks up its group by index.
    for (int32_t g = 0; g < static_cast<int32_t>(groups_.size()); ++g)
        PlaceGroupControls(g, true);
    // Has to follow the placing: PlaceGroupControls writes the subtitle into the same labels, and
    // for the warrant groups that is empty, so the amounts would be wiped.
    UpdateWarrantFlowLabels();
    // Every code goes through the JSON writer: warrant names and codes may hold quote characters.
    groupQuotesBody_ = keys.empty() ? std::string() : GameCenter::SymbolListBody(keys);
    // Without keys there is no body and nothing is asked for, as when the stock has futures alone.
    if (!groupQuotesBody_.empty())
        KeptSets::AskNow(groupQuotesSet_);
}

// Sets a group's subtitle and the range of its scroll bar. With fromTop false the position is kept
// as far as the new range allows.
void ViewBrowseUI::PlaceGroupControls(int32_t g, bool fromTop) {
    if (!ControlsComplete() || g < 0 || g >= static_cast<int32_t>(groups_.size()) || g >= kGroupCount)
        return;
    const auto i = static_cast<size_t>(g);
    groupNameLabels_[i]->caption = groups_[i]->subtitle;
    // The range is the part of the rows that does not fit: 30 rows of 24 make 720, and a panel of
    // 400 leaves 320 to scroll. Rows that fit give 0. The product is 64-bit so that a long list
    // cannot overflow.
    const int64_t content = static_cast<int64_t>(groups_[i]->items.size()) * itemLabel_->height;
    scrollBars_[i]->max =
        static_cast<int32_t>(std::clamp<int64_t>(content - groupListPanels_[i]->height, 0, INT32_MAX));
    scrollBars_[i]->position = fromTop ? 0 : std::clamp(scrollBars_[i]->position, 0, scrollBars_[i]->max);
}

// Shows the two flow amounts beside the warrant groups, each after the label's own hint text.
void ViewBrowseUI::UpdateWarrantFlowLabels() {
    if (!ControlsComplete())
        return;
    // Positions 2 and 3 are the calls and puts in the order BuildGroups adds them; changing that
    // order means changing these.
    VCLabel* calls = groupNameLabels_[2];
    VCLabel* puts = groupNameLabels_[3];
    // Cleared before the lookup, so a stock without flow data does not keep the amounts of the one
    // before.
    calls->caption.clear();
    puts->caption.clear();
    GameCenter* center = GameCenter::Instance();
    RefPtr<GameCenter::WarrantFundsFlowData> flow;
    if (center)
        flow = center->warrantFlowList.Find(currentSymbol_);
    if (currentSymbol_.empty() || !flow)
        return;
    std::string amount;
    // The flow is multiplied by 1000 before it is formatted, and a value that is not finite counts
    // as 0.
    calls->caption = calls->hint + FormatLargeNumber(amount, 2, false, FiniteOrZero(flow->flow1) * 1000.0);
    puts->caption = puts->hint + FormatLargeNumber(amount, 2, false, FiniteOrZero(flow->flow2) * 1000.0);
}

// ---------------------------------------------------------------------------------------------------------
// Quotes of the rows

void ViewBrowseUI::FormatRowTexts(Row& row) {
    // Turns the row's numbers into the texts that PaintGroupRows draws. A row without a positive
    // last price shows "-" in the price, change and volume cells.
    if (std::isfinite(row.lastPrice) && row.lastPrice > 0.0) {
        FormatTextArgs(row.priceText, "%.02f", row.lastPrice);
        std::string lots;
        GetText(lots, kBrowseTextLots);
        FormatTextArgs(row.volumeText, "%d%s", row.totalVolume, lots);
        // Without a reference there is no change to show: the row says "-" rather than dividing by zero.
        if (std::isfinite(row.referencePrice) && row.referencePrice > 0.0) {
            // The difference is rounded before the rate is taken from it, and the rate is rounded
            // again: 30.55 against 30 gives 0.55, then 1.8333, stored as 1.83.
            const float change = RoundTo(2, static_cast<float>(row.lastPrice - row.referencePrice));
            row.changeRate = RoundTo(2, static_cast<float>(change / row.referencePrice * 100.0));
            GetText(row.changeText, texts::kPercent, ZeroWhenPrintedZero(row.changeRate, 0));
        } else {
            row.changeRate = 0.0f;
            row.changeText = "-";
        }
    } else {
        row.priceText = row.changeText = row.volumeText = "-";
    }
}

// Fills a stock, warrant or bond row from the live registry record. Each group of values is
// replaced only if the record can deliver it, so a failed read leaves the earlier ones standing.
void ViewBrowseUI::FormatStockItem(Row& row) {
    {
        LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
        // Held while the record is read, so it cannot change between the reads; the block ends
        // before the texts are formatted, which needs just the row.
        RefMutexLock lock(registry.Mutex());
        RefPtr<LumeriStock> record = registry.GetOrCreate(row.rowKey);
        // Leaving here keeps quoteUpdated false, so the snapshot from the match request can still
        // fill the row.
        if (!record || record->match.empty())
            return;
        double up = 0, down = 0, reference = 0;
        if (record->GetBullBearRef(up, down, reference)) {
            row.limitUpPrice = FiniteOrZero(up);
            row.limitDownPrice = FiniteOrZero(down);
            row.referencePrice = FiniteOrZero(reference);
        }
        double price = 0, open = 0, bid = 0, ask = 0;
        int32_t volume = 0, total = 0;
        std::string time;
        if (record->ParseLastMatch(price, volume, total, open, time, bid, ask)) {
            row.lastPrice = FiniteOrZero(price);
            row.totalVolume = total;
        }
        double high = 0, low = 0;
        if (record->GetDayHighLow(high, low)) {
            row.highPrice = FiniteOrZero(high);
            row.lowPrice = FiniteOrZero(low);
        }
    }
    FormatRowTexts(row);
    // From now on FormatItemFromMatch leaves this row alone, and a snapshot that arrives late
    // cannot overwrite the live quote.
    row.quoteUpdated = true;
}

// The futures counterpart of FormatStockItem. It does not set quoteUpdated, which matters only to
// snapshots, and ApplyMatchQuotes gives none to futures.
void ViewBrowseUI::FormatFuturesItem(Row& row) {
    RefPtr<SubscribedFuture> record = LumeriFutureStomp::FindQuote(row.futuresSymbol);
    if (!record)
        return;
    double up = 0, down = 0, reference = 0;
    if (record->GetBullBearRef(up, down, reference))
        row.referencePrice = FiniteOrZero(reference);
    double price = 0, open = 0, p5 = 0, p6 = 0;
    int32_t volume = 0, total = 0;
    std::string time;
    // The qualified name calls the base class's version directly, whatever a derived class may
    // define under that name.
    if (record->SubscribedStock::GetLastMatch(price, volume, total, open, time, p5, p6)) {
        row.lastPrice = FiniteOrZero(price);
        row.totalVolume = total;
    }
    float ratio = 0.0f;
    if (record->GetSpreadRatio(ratio) && std::isfinite(ratio))
        row.changeRate = ratio;
    FormatRowTexts(row);
}

// Reads a row's first quote from the XML text of a match record. The row is written to only after
// the text and its last match were parsed, so a bad record leaves it as it was.
void ViewBrowseUI::FormatItemFromMatch(Row& row, const std::string& text) {
    // A live quote already shown wins over the snapshot.
    if (row.quoteUpdated)
        return;
    std::istringstream in(text);
    DataNode node;
    if (!node.ParseXml(in))
        return;
    // A local record does the parsing; nothing of the snapshot goes into the registry that holds
    // the live quotes.
    LumeriStock record;
    record.ReadQuote(node, false);
    double price = 0, open = 0, bid = 0, ask = 0;
    int32_t volume = 0, total = 0;
    std::string time;
    if (!record.ParseLastMatch(price, volume, total, open, time, bid, ask))
        return;
    double up = 0, down = 0, reference = 0;
    if (record.GetBullBearRef(up, down, reference))
        row.referencePrice = FiniteOrZero(reference);
    row.lastPrice = FiniteOrZero(price);
    row.totalVolume = total;
    row.openPrice = FiniteOrZero(open);
    double high = 0, low = 0;
    if (record.GetDayHighLow(high, low)) {
        row.highPrice = FiniteOrZero(high);
        row.lowPrice = FiniteOrZero(low);
    }
    FormatRowTexts(row);
}

// Hands the received snapshots to the rows by key. A row with no match in the list keeps what it
// shows.
void ViewBrowseUI::ApplyMatchQuotes() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    for (auto& group : groups_) {
        // The futures codes were not asked for: a record of the same key in the list is another screen's.
        if (group->kind != kKindFutures)
            for (Row& row : group->items)
                if (RefPtr<GameCenter::Match> match = center->matchList.Find(row.rowKey))
                    FormatItemFromMatch(row, match->matchText);
        // New prices and volumes can change the order, so the group is sorted again by its current
        // column and direction.
        SortGroup(*group);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Live rows

bool ViewBrowseUI::StockSymbolStillNeeded(const std::string& symbol, const Row* leaving) const {
    // The page's own stock counts as needed even when no row shows it.
    if (symbol == currentSymbol_)
        return true;
    for (const auto& group : groups_) {
        if (group->kind == kKindFutures)
            continue;
        // The leaving row is told apart by address, not by key, so a second row with the same code
        // still counts: a stock can stand in both the classification and the name group.
        for (const Row& row : group->items)
            if (&row != leaving && row.visible && row.rowKey == symbol)
                return true;
    }
    return false;
}

// The same test for futures, by topic and over the futures group; there is no exception for the
// page's own stock, which is not a topic.
bool ViewBrowseUI::FutureTopicStillNeeded(const std::string& topic, const Row* leaving) const {
    for (const auto& group : groups_) {
        if (group->kind != kKindFutures)
            continue;
        for (const Row& row : group->items)
            if (&row != leaving && row.visible && row.futuresSymbol == topic)
                return true;
    }
    return false;
}

// Brings the feeds in line with the visible flags: rows on screen without an id subscribe, and
// rows off screen that hold one let go. The flags come from MarkVisibleRows, so they must be up to
// date before this runs.
void ViewBrowseUI::UpdateGroupSubscriptions() {
    const Feeds& feeds = CurrentFeeds();
    for (auto& group : groups_) {
        const bool futures = group->kind == kKindFutures;
        for (Row& row : group->items) {
            if (row.visible) {
                std::string id;
                // An empty id marks a row that is not subscribed. If the feed hands none back, the
                // id stays empty and the next call tries again.
                if (futures && row.futuresSubscriptionId.empty()) {
                    const bool ready = feeds.subscribeFuture && feeds.subscribeFuture(row.futuresSymbol, id);
                    row.futuresSubscriptionId = id;
                    // The feed already has data for this symbol, so the row is filled at once
                    // instead of waiting for the next update.
                    if (ready)
                        FormatFuturesItem(row);
                } else if (!futures && row.quoteSubscriptionId.empty()) {
                    row.quoteWatch.Watch(row.rowKey);
                    const bool ready = feeds.subscribeStock && feeds.subscribeStock(row.rowKey, id);
                    row.quoteSubscriptionId = id;
                    if (ready)
                        FormatStockItem(row);
                }
                continue;
            }
            // A feed's unsubscribe ends the symbol for every holder: the page's own quote and other rows
            // still on screen keep theirs, and only this row lets go of the id.
            if (futures && !row.futuresSubscriptionId.empty()) {
                if (!FutureTopicStillNeeded(row.futuresSymbol, &row) && feeds.unsubscribeFuture)
                    feeds.unsubscribeFuture(row.futuresSymbol);
                row.futuresSubscriptionId.clear();
            } else if (!futures && !row.quoteSubscriptionId.empty()) {
                if (!StockSymbolStillNeeded(row.rowKey, &row) && feeds.unsubscribeStock)
                    feeds.unsubscribeStock(row.rowKey);
                row.quoteSubscriptionId.clear();
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Sorting

void ViewBrowseUI::SortGroup(BrowseGroup& group) {
    // Direction 0 is a column's first order: codes ascending, numbers descending. Direction 1
    // reverses it, and 2 goes back to the order of building. Rows move within the vector, so an
    // address taken before the call may afterwards belong to another row.
    auto& items = group.items;
    const bool reverse = group.sortDirection == 1;
    auto traded = [](const Row& row) { return row.totalVolume > 0; };
    // Even in the order of building, rows that have traded come before those without volume.
    if (group.sortDirection == 2) {
        std::stable_sort(items.begin(), items.end(), [&](const Row& a, const Row& b) {
            if (traded(a) != traded(b))
                return traded(a);
            return a.sortIndex < b.sortIndex;
        });
        return;
    }
    switch (group.sortColumn) {
    case 0:
        std::stable_sort(items.begin(), items.end(), [&](const Row& a, const Row& b) {
            return reverse ? b.rowKey < a.rowKey : a.rowKey < b.rowKey;
        });
        break;
    case 1:
    case 2:
    case 3: {
        // Values that are not finite become 0, because a NaN would break the consistent ordering
        // that the sort requires.
        auto key = [&](const Row& row) {
            return group.sortColumn == 1 ? FiniteOrZero(row.lastPrice)
                   : group.sortColumn == 2
                       ? static_cast<double>(std::isfinite(row.changeRate) ? row.changeRate : 0.0f)
                       : static_cast<double>(row.totalVolume);
        };
        std::stable_sort(items.begin(), items.end(), [&](const Row& a, const Row& b) {
            // Tested before the direction, so rows without trades stay at the bottom when the
            // numbers are reversed as well.
            if (traded(a) != traded(b))
                return traded(a);
            return reverse ? key(a) < key(b) : key(b) < key(a);
        });
        break;
    }
    default:
        break;
    }
}

// Finds a control's group by its place in one of the control arrays. The null test keeps a missing
// sender from matching an empty slot; -1 means that it belongs to no group.
int32_t ViewBrowseUI::GroupOfControl(const std::array<VisualComponent*, kGroupCount>& family,
                                     const VisualComponent* control) const {
    for (int32_t g = 0; g < kGroupCount; ++g)
        if (control && family[static_cast<size_t>(g)] == control)
            return g;
    return -1;
}

void ViewBrowseUI::OnGroupHeaderDown(VisualComponent* sender, const VCEventArgs& args) {
    PressGroupHeader(GroupOfControl(groupListBoxes_, sender), args.x);
}

// Turns a press at x into a column and then changes the group's order. Rows are sorted at once.
void ViewBrowseUI::PressGroupHeader(int32_t g, int32_t x) {
    if (g < 0 || g >= static_cast<int32_t>(groups_.size()))
        return;
    auto* box = dynamic_cast<VCListBox*>(groupListBoxes_[static_cast<size_t>(g)]);
    if (!box)
        return;
    int32_t column = -1;
    int32_t start = 0;
    const int32_t columns = static_cast<int32_t>(box->columnWidths.size());
    // Adds up widths from the left until x falls inside a column: with widths 100, 60 and 60, x =
    // 130 lies between 100 and 160, which is column 1.
    for (int32_t c = 0; c < columns; ++c) {
        const int32_t width = box->columnWidths[static_cast<size_t>(c)];
        if (x > start && x < start + width) {
            column = c;
            break;
        }
        start += width;
    }
    // The reference column does not sort.
    if (column == columns - 1)
        return;
    BrowseGroup& group = *groups_[static_cast<size_t>(g)];
    // Repeated presses on one column go through 0, 1, 2 and back to 0; another column starts at 0.
    if (column == group.sortColumn) {
        group.sortDirection = (group.sortDirection + 1) % 3;
    } else {
        group.sortColumn = column;
        group.sortDirection = 0;
    }
    SortGroup(group);
}

// ---------------------------------------------------------------------------------------------------------
// Painting

void ViewBrowseUI::PaintGroupHeaderItem(VisualComponent* sender, const VCEventArgs& args) {
    const auto [box, rect] = kit::DrawnItem(sender, args);
    if (!box)
        return;
    std::string text = box->items[static_cast<size_t>(args.key)];
    // A trailing line break is dropped from the copy, so the stored header text stays as it is.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    box->canvas.TextOut(text);
    const int32_t g = GroupOfControl(groupListBoxes_, sender);
    if (g < 0 || g >= static_cast<int32_t>(groups_.size()) || !arrawButton_)
        return;
    const BrowseGroup& group = *groups_[static_cast<size_t>(g)];
    // The arrow marks the sorted column alone and is absent in direction 2, where the rows stand
    // in the order of building.
    if (args.key != group.sortColumn || group.sortDirection > 1)
        return;
    // Right-aligned in the header cell and centred in its height.
    const int32_t left = box->left + rect[2] - arrawButton_->width;
    const int32_t top = box->top + (rect[1] + rect[3] - arrawButton_->height) / 2;
    kit::Placed placed(arrawButton_, left, top);
    // One image serves both directions: it is turned by 180 degrees for the reversed order.
    DrawComponentRotated(arrawButton_, group.sortDirection == 1 ? 180.0f : 0.0f);
}

// Decides which rows count as on screen, for the painter as well as for the subscriptions.
void ViewBrowseUI::MarkVisibleRows(int32_t g) {
    if (!ControlsComplete() || g < 0 || g >= static_cast<int32_t>(groups_.size()))
        return;
    const auto i = static_cast<size_t>(g);
    const int32_t h = itemLabel_->height;
    const int32_t position = scrollBars_[i]->position;
    const int32_t panelHeight = groupListPanels_[i]->height;
    int32_t j = 0;
    for (Row& row : groups_[i]->items) {
        // With rows of 24, a position of 60 and a panel of 100, row 1 ends at -12 and is hidden,
        // row 2 spans -12 to 12 and is shown, row 6 starts at 84 and is shown, and row 7 at 108 is
        // hidden. A row that just touches an edge counts as visible.
        const int64_t t = int64_t{j++} * h - position;
        row.visible = t + h >= 0 && t <= panelHeight;
    }
}

// Draws the visible rows of one group by moving a single template label from cell to cell, so the
// label's caption, colour, alignment and width are saved first and put back at the end.
void ViewBrowseUI::PaintGroupRows(VisualComponent* sender, const VCEventArgs&) {
    const int32_t g = GroupOfControl(groupListPanels_, sender);
    if (!ControlsComplete() || g < 0)
        return;
    if (g >= static_cast<int32_t>(groups_.size()))
        return;  // nothing is drawn until the groups exist
    const auto i = static_cast<size_t>(g);
    const BrowseGroup& group = *groups_[i];
    if (group.items.empty()) {
        DrawGroupLabelAt(noDataLabel_, sender->left + (sender->width - noDataLabel_->width) / 2,
                         sender->top + (sender->height - noDataLabel_->height) / 2);
        return;
    }
    // Refreshed before drawing, since scrolling or sorting may have changed which rows lie in the
    // panel.
    MarkVisibleRows(g);
    auto* box = dynamic_cast<VCListBox*>(groupListBoxes_[i]);
    const int32_t h = itemLabel_->height;
    const int32_t position = scrollBars_[i]->position;
    kit::Placed keepItem(itemLabel_);  // the columns' widths, put back with its place
    const std::string keptCaption = itemLabel_->caption;
    const VCColor keptColour = itemLabel_->font.textColor;
    const int32_t keptAlign[2] = {itemLabel_->font.horizontalAlignment, itemLabel_->font.verticalAlignment};
    int32_t j = 0;
    for (const Row& row : group.items) {
        const int32_t t = j++ * h - position;
        if (!row.visible)
            continue;
        // The sign of the change colours the price and change cells; the others keep the
        // template's colour.
        const VCColor rising = palette::SignColour(row.changeRate).Vc();
        std::string reference;
        GetText(reference, texts::kOneDecimal, row.referencePrice);
        const std::string cells[kGroupColumns] = {row.stockName, row.priceText, row.changeText, row.volumeText,
                                                  reference};
        // Cells follow the header's list box and its column widths, which keeps them below their
        // headings. Without it, or for a column it lacks, the panel is split evenly.
        int32_t x = box ? box->left : sender->left;
        for (int32_t c = 0; c < kGroupColumns; ++c) {
            const int32_t width = box && c < static_cast<int32_t>(box->columnWidths.size())
                                      ? box->columnWidths[static_cast<size_t>(c)]
                                      : sender->width / kGroupColumns;
            itemLabel_->caption = cells[c];
            itemLabel_->width = width;
            itemLabel_->font.textColor = c == 1 || c == 2 ? rising : keptColour;
            // The name column is set to the left and the middle; the others use the template's
            // alignment, taken from the saved values because the label itself was changed by the
            // cell before.
            itemLabel_->font.horizontalAlignment = c == 0 ? kAlignLeft : keptAlign[0];
            itemLabel_->font.verticalAlignment = c == 0 ? kAlignMiddle : keptAlign[1];
            // The panel's top and bottom are passed as the band, so rows scrolled halfway out do
            // not spill over the header or below the panel.
            DrawGroupLabelAt(itemLabel_, x, sender->top + t, sender->top, sender->top + sender->height);
            x += width;
        }
    }
    // Undoes the last cell's settings so that other uses of the template start from its own
    // caption and font.
    itemLabel_->caption = keptCaption;
    itemLabel_->font.textColor = keptColour;
    itemLabel_->font.horizontalAlignment = keptAlign[0];
    itemLabel_->font.verticalAlignment = keptAlign[1];
}
