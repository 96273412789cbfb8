// The live stock quote record's reader, history rows and accessors.
#include "net/SubscribedStock.h"

#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"

// The -1 values mark numbers not received yet. History rows and waiting rows stay, and since the
// futures record inherits this method, its spread, depth and bars stay too.
void SubscribedStock::ClearQuote() {
    content.clear();
    bullBearRefPx.clear();
    match.clear();
    dayHighLow.clear();
    exchange.clear();
    tradingSession = -1;
    seq = -1;
}

bool SubscribedStock::ParseContent(std::string_view text) {
    if (text.empty())
        return false;
    DataNode root;
    if (!JsonDoc(&root).Parse(text))
        return false;
    ReadQuoteMembers(root);
    return true;
}

void SubscribedStock::ReadQuoteMembers(DataNode& root) {
    const DataNode* details = root.FindChild("details");
    // This must run before "match" is read below, or it would erase the match sent in the same
    // message. Details without a match leave the quote empty until the next one arrives.
    if (details) {
        match.clear();
        pendingRows.clear();
        content = details->value;  // decoded when a reader asks (ApplyDetails)
    }
    if (const DataNode* member = root.FindChild("bullBearRefPx"))
        bullBearRefPx = member->value;
    if (const DataNode* member = root.FindChild("dayHighLow"))
        dayHighLow = member->value;
    if (const DataNode* member = root.FindChild("exchange"))
        exchange = member->value;
    if (const DataNode* member = root.FindChild("tradingSession"))
        tradingSession = PartInt(member->value);
    if (const DataNode* member = root.FindChild("seq"))
        seq = PartInt(member->value);
    if (const DataNode* member = root.FindChild("match")) {
        match = member->value;
        // A match sent with details only becomes the latest trade. Otherwise it merges at once, or
        // waits while `content` is undecoded, because ApplyDetails empties `rows` before decoding.
        if (!details) {
            if (content.empty())
                MergeMatchRow(match);
            else
                pendingRows.push_back(match);
        }
    }
}

void SubscribedStock::MergeMatchRow(std::string_view row) {
    std::vector<std::string_view> parts;
    if (SplitCommaParts(row, parts) < 7)
        return;
    std::string merged;
    merged.reserve(row.size() + 8);
    // As the twelfth row, "50,3,120,1,0901,49,51" becomes "0901,50,3,49,51,120,12". Part 3 is left
    // out. Unlike the index record, rows with the same time text are all kept.
    for (int index : {4, 0, 1, 5, 6, 2}) {
        merged.append(parts[index]);
        merged.push_back(',');
    }
    merged.append(std::to_string(rows.size() + 1));
    rows.push_back(std::move(merged));
}

void SubscribedStock::ApplyDetails() {
    // A successful decode empties `content`, so a repeated call finds nothing to decode and leaves
    // `rows` alone.
    if (!content.empty()) {
        rows.clear();
        DecodeContent(rows);
    }
    // Merging after the decode keeps the waiting trades behind the decoded ones and continues
    // their numbering.
    for (const std::string& row : pendingRows)
        MergeMatchRow(row);
    pendingRows.clear();
}

bool SubscribedStock::GetBullBearRef(double& a, double& b, double& c) const {
    return ReadBullBearRef(bullBearRefPx, a, b, c);
}

bool SubscribedStock::GetLastMatch(double& price, int32_t& volume, int32_t& part2, double& part3,
                                   std::string& time, double& part5, double& part6) const {
    std::vector<std::string_view> parts;
    // Fewer than 7 parts leaves every output as the caller had it.
    if (SplitCommaParts(match, parts) < 7)
        return false;
    price = PartDouble(parts[0]);
    volume = PartInt(parts[1]);
    part2 = PartInt(parts[2]);
    part3 = PartDouble(parts[3]);
    time.assign(parts[4]);
    part5 = PartDouble(parts[5]);
    part6 = PartDouble(parts[6]);
    return true;
}

bool SubscribedStock::GetDayHighLow(double& highValue, double& lowValue) const {
    return ReadDayHighLow(dayHighLow, highValue, lowValue);
}
