// The live index record's reader, history rows and accessors.
#include "net/SubscribedExponent.h"

#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"


namespace {

// The first non-empty comma field of a text.
std::string_view FirstField(std::string_view text) {
    // Leading commas are skipped, so ",,0901,5" gives "0901". The result is a view into `text` and
    // lasts only as long as that text does.
    size_t start = 0;
    while (start < text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos)
            comma = text.size();
        if (comma > start)
            return text.substr(start, comma - start);
        start = comma + 1;
    }
    return std::string_view();
}

}  // namespace

// The history rows, the waiting rows and `contentText` stay. With `content` empty, the next data
// row merges at once instead of waiting for details.
void SubscribedExponent::ClearQuote() {
    content.clear();
    data.clear();
    open.clear();
    high.clear();
    low.clear();
    previousClose.clear();
}

bool SubscribedExponent::ParseContent(std::string_view text) {
    if (text.empty())
        return false;
    DataNode root;
    if (!JsonDoc(&root).Parse(text))
        return false;
    const DataNode* details = root.FindChild("details");
    // New details replace the day, so the old latest row and the rows still waiting go first.
    // Decoding happens right here, while the stock record leaves it until a reader asks.
    if (details) {
        data.clear();
        pendingRows.clear();
        content = details->value;
        ApplyDetails();
    }
    if (const DataNode* row = root.FindChild("data")) {
        data = row->value;
        // A row that comes with details becomes the latest row but adds no history row. Without
        // details it merges directly, unless `content` is still undecoded: then it waits, because
        // decoding would wipe it from `rows`.
        if (!details) {
            if (content.empty())
                MergeDataRow(data);
            else
                pendingRows.push_back(data);
        }
    }
    root.CopyChildValue("open", open);
    root.CopyChildValue("high", high);
    root.CopyChildValue("low", low);
    root.CopyChildValue("previousClose", previousClose);
    return true;
}

void SubscribedExponent::StoreContentText(std::string_view body) {
    DataNode root;
    if (!JsonDoc(&root).Parse(body))
        return;
    const DataNode* member = root.FindChild("content");
    contentText = member ? member->value : std::string();
}

void SubscribedExponent::ApplyDetails() {
    if (!content.empty()) {
        rows.clear();
        DecodeContent(rows);
    }
    // The waiting rows go in after the decode, which empties `rows`, so they land behind the
    // decoded ones and are numbered from there.
    for (const std::string& row : pendingRows)
        MergeDataRow(row);
    pendingRows.clear();
    // This also resets the flag the merges above have just set, so it reports only rows merged
    // singly since the last call.
    rowsChanged = false;
}

void SubscribedExponent::MergeDataRow(std::string_view row) {
    std::vector<std::string_view> parts;
    if (SplitCommaParts(row, parts) < 6)
        return;
    for (const std::string& existing : rows) {
        const std::string_view first = FirstField(existing);
        // History rows carry the time text first, so their first field is compared with part 4 of
        // the new row. The earlier row wins.
        if (!first.empty() && first == parts[4])
            return;  // one row per time text
    }
    std::string merged;
    merged.reserve(row.size() + 8);
    // With `rows` empty, "100,5,7,2,0901,99" becomes "0901,100,5,7,2,1". Part 5, the previous
    // close, is left out.
    for (int index : {4, 0, 1, 2, 3}) {
        merged.append(parts[index]);
        merged.push_back(',');
    }
    merged.append(std::to_string(rows.size() + 1));
    rows.push_back(std::move(merged));
    rowsChanged = true;
}

bool SubscribedExponent::GetLatest(double& value, double& change, double& changePercent, int32_t& part1,
                                   double& part3, std::string& time) const {
    std::vector<std::string_view> parts;
    // On failure no output is written, so callers must check the result before using them.
    if (SplitCommaParts(data, parts) < 6)
        return false;
    value = PartDouble(parts[0]);
    part1 = PartInt(parts[1]);
    part3 = PartDouble(parts[3]);
    const double close = PartFloat(parts[5]);
    change = value - close;
    // Without a previous close there is no percentage (rather than a division by zero).
    changePercent = close != 0 ? change * 100 / close : 0;
    time.assign(parts[4]);
    return true;
}

void SubscribedExponent::GetOpenHighLowClose(double& openValue, double& highValue, double& lowValue,
                                             double& previousCloseValue) const {
    openValue = PartDouble(open);
    highValue = PartDouble(high);
    lowValue = PartDouble(low);
    previousCloseValue = PartDouble(previousClose);
    // With no positive open, high or low, the previous close comes from the latest data row
    // instead, if that row has its six parts.
    if (openValue <= 0 && highValue <= 0 && lowValue <= 0) {
        std::vector<std::string_view> parts;
        if (SplitCommaParts(data, parts) >= 6)
            previousCloseValue = PartDouble(parts[5]);
    }
}
