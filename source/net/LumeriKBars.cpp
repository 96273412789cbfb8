// K-bar lists read from live minute-bar contents and REST K-line replies.
#include "net/LumeriKBars.h"

#include <algorithm>
#include <charconv>

#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"

namespace {

// Exactly `width` decimal digits at `offset`; false when the text has fewer or another character there.
bool Digits(std::string_view text, size_t offset, size_t width, int32_t& value) {
    // Checked before any character is read, so a short or empty text fails here.
    if (offset + width > text.size())
        return false;
    const char* first = text.data() + offset;
    for (size_t i = 0; i < width; ++i) {
        if (first[i] < '0' || first[i] > '9')
            return false;
    }
    std::from_chars(first, first + width, value);
    return true;
}

}  // namespace

// Members the node lacks keep their earlier values, so a second Read on the same bar updates it
// rather than resetting it.
void LumeriKBar::Read(DataNode& node) {
    node.CopyChildValue("date", date);
    node.CopyChildValue("hhmm", hhmm);
    for (auto [name, field] : {std::pair<const char*, double*>{"open", &open}, {"high", &high}, {"low", &low},
                               {"close", &close}, {"avgPrice", &avgPrice}, {"price", &price}}) {
        if (const DataNode* member = node.FindChild(name))
            *field = PartDouble(member->value);
    }
    if (const DataNode* member = node.FindChild("volume"))
        volume = PartInt(member->value);
    // Market time is UTC+8 whatever the machine's zone; a date that does not read leaves `when` alone.
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
    // "20240102" gives 2024, 1 and 2; with hhmm "0905" the bar is stamped 09:05 UTC+8, which is
    // 01:05 UTC that day.
    if (Digits(date, 0, 4, year) && Digits(date, 4, 2, month) && Digits(date, 6, 2, day)) {
        // Both are reset together because the hour may have been read before the minute failed:
        // "905" yields hour 90 and no minute, and the bar then falls at midnight.
        if (!Digits(hhmm, 0, 2, hour) || !Digits(hhmm, 2, 2, minute))
            hour = minute = 0;
        when = MarketEpochSeconds(year, month, day, hour, minute, 0);
    }
}

bool LumeriKBars::ParseContent(std::string_view text) {
    if (text.empty())
        return false;
    DataNode root;
    bool read;
    // A bare array has no member name to look for, so it is wrapped to give its elements the name
    // "kbars" that the loop below selects.
    if (text.front() == '[') {
        std::string wrapped = "{\"kbars\":";
        wrapped.append(text);
        wrapped.push_back('}');
        read = JsonDoc(&root).Parse(wrapped);
    } else {
        read = JsonDoc(&root).Parse(text);
    }
    if (read) {
        for (DataNode& node : root.children) {
            if (node.name != "kbars")
                continue;
            LumeriKBar& bar = bars.emplace_back();
            bar.Read(node);
        }
    }
    return true;
}

// The feed's form is tried first, and "data" only when that gave no bars. Order is judged from the
// two end rows alone: date and hhmm joined, such as "202401020905", compare as text in time order
// while their widths are fixed. The list is then reversed whole, not sorted, so rows must already
// run in one direction.
std::vector<LumeriKBar> LumeriKBars::ReadRows(std::string_view text) {
    LumeriKBars record;
    record.ParseContentText(text);
    std::vector<LumeriKBar> rows = std::move(record.bars);
    if (rows.empty() && !text.empty()) {
        DataNode root;
        if (JsonDoc(&root).Parse(text)) {
            for (DataNode& node : root.children) {
                if (node.name == "data")
                    rows.emplace_back().Read(node);
            }
        }
    }
    // The K-line replies reach the registry newest first.
    if (rows.size() > 1 && rows.front().date + rows.front().hhmm > rows.back().date + rows.back().hhmm)
        std::reverse(rows.begin(), rows.end());
    return rows;
}
