// Readers of the period ranking table, the net buy and sell rankings, the main-force list and large trades.
#include "datacenter/RankingRecords.h"

#include <cstdio>
#include <limits>

#include "datacenter/RecordReading.h"
#include "datacenter/ReplyRow.h"
#include "foundation/DataNode.h"
#include "foundation/ValueText.h"

namespace datacenter {

namespace {

// Turns reply rows and items into ranking and large-trade records. Positional rows go through
// ReplyRow and ReadCell, keyed items through ReadKey and ServiceKey, and a value that is absent
// mostly leaves its field at the default. The period table is filled row by row by appending, so
// it has to be cleared before a new reply is filed and stamped afterwards. Large trades are
// instead rebuilt whole in one call, which finds or creates the record of each minute by its key
// and then sets or adds one category's amounts.
int IndexOf(const std::string& text, const char* const* texts, int count) {
    for (int k = 0; k < count; ++k)
        if (text == texts[k])
            return k;
    return -1;
}

// Large-trade sums and differences stay inside int64 instead of wrapping.
int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    // A sum can overflow only when both operands have the same sign, so the sign of b alone tells
    // which limit was passed.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return sum;
}

int64_t SaturatingSub(int64_t a, int64_t b) {
    int64_t difference = 0;
    // A difference overflows upwards only when b is negative and downwards only when it is
    // positive, the reverse of the sum.
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return difference;
}

// An amount of a large-trade item: the leading integer of its text, 0 when the key is missing or empty.
int64_t ReadAmount(const DataNode& item, std::string_view key) {
    int64_t amount = 0;
    if (const DataNode* child = FindItemChild(item, key))
        ParseLong(child->value, amount);
    return amount;
}

}  // namespace

int PeriodRankSlot(const std::string& kind, const std::string& side, const std::string& period) {
    static constexpr const char* kKinds[] = {"q", "f", "d", "t"};
    static constexpr const char* kSides[] = {"B", "S"};
    static constexpr const char* kPeriods[] = {"1", "2", "3", "5", "10", "20", "60"};
    int k = IndexOf(kind, kKinds, 4);
    int s = IndexOf(side, kSides, 2);
    int p = IndexOf(period, kPeriods, 7);
    if (k < 0 || s < 0 || p < 0)
        return -1;
    // Kind "f", side "S", period "5" give 1 * 14 + 1 * 7 + 3 = 24; the highest slot, "t" "S" "60",
    // is 42 + 7 + 6 = 55, the last of kSlots. Reordering the text arrays would move every slot.
    return k * 14 + s * 7 + p;
}

void ReadPeriodRankTable(PeriodRankTable& table, const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(7))
        return;
    int slot = PeriodRankSlot(cells.Text(6), cells.Text(4), cells.Text(5));
    if (slot < 0)
        return;
    PeriodRankTable::Slot& target = table.slots[slot];
    target.title = cells.Text(2);
    // Both cells are appended even when empty, which keeps the list in pairs; the title is simply
    // that of the latest row.
    target.rows.push_back(cells.Text(0));
    target.rows.push_back(cells.Text(3));
}

// Needed before a refill, since ReadPeriodRankTable only appends and new pairs would otherwise
// follow the old ones.
void ClearPeriodRankTable(PeriodRankTable& table) {
    table.stamp.clear();
    for (PeriodRankTable::Slot& slot : table.slots) {
        slot.title.clear();
        slot.rows.clear();
    }
}

void StampPeriodRankTable(PeriodRankTable& table, const std::tm& marketTime) {
    char text[64];
    // std::tm counts years from 1900 and months from 0, hence the two offsets.
    std::snprintf(text, sizeof text, "%d/%02d/%02d %02d:%02d:%02d", marketTime.tm_year + 1900,
                  marketTime.tm_mon + 1, marketTime.tm_mday, marketTime.tm_hour, marketTime.tm_min,
                  marketTime.tm_sec);
    table.stamp = text;
}

// On a reused record a missing cell empties name or code but leaves a number at its earlier value.
void NetSellBuyInShares::ReadRow(const DataNode& row) {
    ReplyRow cells(row);
    ReadCell(cells, 2, name);
    ReadCell(cells, 0, code);
    ReadCell(cells, 5, value5);
    ReadCell(cells, 8, value8);
    ReadCell(cells, 6, count6);
    ReadCell(cells, 7, count7);
    ReadCell(cells, 4, count4);
}

char NetSellBuyInShares::Side(const DataNode& row) {
    const std::string& side = ReplyRow(row).Text(3);
    // The whole text is compared first, so an empty cell or a longer text such as "BB" gives 0 and
    // side[0] is read only from a one-letter text.
    return side == "B" || side == "S" ? side[0] : 0;
}

void MainforceOverBuyInShares::Read(const DataNode& item) {
    ReadKey(item, "symbol", symbol);
    ReadKey(item, "datetime", datetime);
    ReadKey(item, ServiceKey(10031), figure1);
    ReadKey(item, ServiceKey(10032), figure2);
    ReadKey(item, ServiceKey(10033), figure3);
    ReadKey(item, ServiceKey(10034), figure4);
    ReadKey(item, ServiceKey(10035), figure5);
}

void LargeTradingData::ReadTime(const DataNode& item) {
    ReadKey(item, "date", date);
    timeText = NextMinuteText(item);
    // An item with "hhmm" 0930 gets its date followed by "0931"; items of different categories
    // meet in one record only because they build the same key here.
    key = date + timeText;
}

void LargeTradingData::SetMinute(const DataNode& item, int category) {
    // The time is read before the category is checked, so a rejected category still updates date,
    // timeText and key.
    ReadTime(item);
    if (category < 0 || category >= kCategories)
        return;
    // Plain assignment: when two items name the same minute and category, the later one replaces
    // the earlier.
    buy[category] = ReadAmount(item, "buy");
    sell[category] = ReadAmount(item, "sell");
    diff[category] = SaturatingSub(buy[category], sell[category]);
}

void LargeTradingData::AddMinute(const DataNode& item, int category) {
    ReadTime(item);
    if (category < 0 || category >= kCategories)
        return;
    buy[category] = SaturatingAdd(buy[category], ReadAmount(item, "buy"));
    sell[category] = SaturatingAdd(sell[category], ReadAmount(item, "sell"));
    // Recomputed from the two totals instead of adding the item's own difference, so diff agrees
    // with buy and sell even after one of them has saturated.
    diff[category] = SaturatingSub(buy[category], sell[category]);
}

void ReadLargeTradingPower(GuardedList<LargeTradingData>& minutes, const DataNode& reply) {
    // Held from the clear to the last item, so a reader that takes the same lock does not meet a
    // half-filled list.
    GuardedListLock lock(minutes);
    minutes.Clear();
    auto apply = [&minutes](const DataNode& item, int category, bool add) {
        // A throwaway record builds the key, so the lookup uses exactly the text that SetMinute
        // and AddMinute will store.
        LargeTradingData probe;
        probe.ReadTime(item);
        RefPtr<LargeTradingData> minute = minutes.Find(probe.key);
        if (!minute) {
            if (add)
                return;  // only folded into a minute that a category named
            minute = MakeRef<LargeTradingData>();
            minutes.Add(minute);
        }
        if (add)
            minute->AddMinute(item, category);
        else
            minute->SetMinute(item, category);
    };
    for (int category = 0; category < LargeTradingData::kCategories; ++category)
        ForEachNamedChild(reply, ServiceKey(LargeTradingData::kCategoryKeyIds[category]),
                          [&apply, category](const DataNode& item) { apply(item, category, false); });
    // Has to follow the loop: SetMinute would overwrite sums added earlier, and the minutes must
    // already exist. A minute with buy 100 from key 161 and 40 from key 167 ends with buy[0] =
    // 140.
    ForEachNamedChild(reply, ServiceKey(LargeTradingData::kExtraCategory0KeyId),
                      [&apply](const DataNode& item) { apply(item, 0, true); });
}

std::string UpDownBucketKey(const std::string& label) {
    if (label.empty())
        return std::string();
    // Only the first character is tested: "-3" gives "down3", a bare "+" gives "up", and "0" falls
    // through to the empty key.
    if (label[0] == '+')
        return "up" + label.substr(1);
    if (label[0] == '-')
        return "down" + label.substr(1);
    return std::string();
}

}  // namespace datacenter
