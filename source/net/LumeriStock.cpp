// The live stock record: quote members, the day's trades (live and history pages) and their time windows.
#include "net/LumeriStock.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "foundation/Clock.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"

namespace {

// Text-table entries of the trade-size words that end a history item.
constexpr int32_t kTextMarkLarge = 161;
constexpr int32_t kTextMarkOther = 167;
// The longest trailing word a history item is read with; the rest of a longer word is ignored.
constexpr size_t kMaxMarkWord = 63;

// Reads a history item field by field as formatted input does (white space before a number skipped, a
// literal must match at once) and stops at the first field that does not read.
class ItemScanner {
public:
    // Only pointers into the text are kept, so the text must outlive the scanner.
    explicit ItemScanner(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    bool Literal(char ch) {
        if (at_ < end_ && *at_ == ch) {
            ++at_;
            return true;
        }
        return false;
    }
    bool Double(double& value) {
        SkipSpace();
        const char* first = at_;
        // from_chars takes no leading plus sign, so it is stepped over here.
        if (first < end_ && *first == '+')
            ++first;
        double read = 0;
        const auto result = std::from_chars(first, end_, read);
        if (result.ec == std::errc::invalid_argument || result.ptr == first)
            return false;
        value = result.ec == std::errc() ? read : (read < 0 ? -HUGE_VAL : HUGE_VAL);
        at_ = result.ptr;
        return true;
    }
    // At most `width` characters, the sign included (0: no limit).
    bool Int(int32_t& value, size_t width = 0) {
        SkipSpace();
        // The width is what splits a stamp without separators: "20240315093005" read with widths
        // 4, 2, 2, 2, 2, 2 gives 2024, 3, 15, 9, 30 and 5.
        const char* limit = (width && static_cast<size_t>(end_ - at_) > width) ? at_ + width : end_;
        const char* first = at_;
        if (first < limit && *first == '+')
            ++first;
        int32_t read = 0;
        const auto result = std::from_chars(first, limit, read);
        if (result.ptr == first || result.ec != std::errc())
            return false;
        value = read;
        at_ = result.ptr;
        return true;
    }
    // Ends at white space or at the width, not at a comma, so a comma inside the last field
    // becomes part of the word.
    bool Word(std::string& value, size_t width) {
        SkipSpace();
        const char* first = at_;
        while (at_ < end_ && static_cast<size_t>(at_ - first) < width && !IsSpace(*at_))
            ++at_;
        if (at_ == first)
            return false;
        value.assign(first, at_);
        return true;
    }

private:
    static bool IsSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }
    void SkipSpace() {
        while (at_ < end_ && IsSpace(*at_))
            ++at_;
    }

    const char* at_;
    const char* end_;
};

// The defaults stand for every field that neither reading reaches.
struct HistoryFields {
    double price = 0;
    int32_t volume = 0;
    int32_t value2 = 0;
    double value3 = 0;
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
    double bidPrice = 0;
    double askPrice = 0;
    int32_t seq = 0;
    std::string word;
};

// "price,volume,v2,v3,yyyymmddhhmmss[mmm],bid,ask,seq[,word]" read with or without the milliseconds.
void ScanHistory(std::string_view item, HistoryFields& f, bool withMilliseconds) {
    // The chain stops at the first field that fails, and the fields read before it keep their
    // values. The result is dropped on purpose, since a partly read item is still used.
    ItemScanner in(item);
    (void)(in.Double(f.price) && in.Literal(',') && in.Int(f.volume) && in.Literal(',') && in.Int(f.value2) &&
           in.Literal(',') && in.Double(f.value3) && in.Literal(',') && in.Int(f.year, 4) &&
           in.Int(f.month, 2) && in.Int(f.day, 2) && in.Int(f.hour, 2) && in.Int(f.minute, 2) &&
           in.Int(f.second, 2) && (!withMilliseconds || in.Int(f.milliseconds, 3)) && in.Literal(',') &&
           in.Double(f.bidPrice) && in.Literal(',') && in.Double(f.askPrice) && in.Literal(',') &&
           in.Int(f.seq) && (!withMilliseconds || (in.Literal(',') && in.Word(f.word, kMaxMarkWord))));
}

// The bid or ask side whose price the trade is nearer to gets its volume and amount.
void Classify(MatchRow& row) {
    // Narrowing to float drops most of the rounding noise of the subtraction, so a trade midway
    // between the two prices, such as 50.05 between 50 and 50.1, can compare as a tie and count
    // for neither side.
    const float toBid = std::fabs(static_cast<float>(row.price - row.bidPrice));
    const float toAsk = std::fabs(static_cast<float>(row.price - row.askPrice));
    row.askSideVolume = row.bidSideVolume = 0;
    row.askSideAmount = row.bidSideAmount = 0;
    // Price 50 with bid 49.9 and ask 50 is farther from the bid, so a volume of 3 goes to the ask
    // side with an amount of 50 * 3 * 1000 = 150000.
    if (toBid > toAsk) {
        row.askSideVolume = row.volume;
        row.askSideAmount = row.price * row.volume * 1000;
    } else if (toBid < toAsk) {
        row.bidSideVolume = row.volume;
        row.bidSideAmount = row.price * row.volume * 1000;
    }
}

// Characters [from, from + count) of a text, cut at its end.
std::string_view Slice(std::string_view text, size_t from, size_t count) {
    if (from >= text.size())
        return std::string_view();
    return text.substr(from, count);
}

// The whole minute 13:30 still counts as in session; 13:31 is the first minute after it.
bool AfterClose(int32_t hour, int32_t minute) { return hour > 13 || (hour == 13 && minute > 30); }

// A missing or empty table entry matches nothing, not even an empty word.
bool MatchesText(const std::string& word, int32_t id) {
    std::string text;
    GetText(text, id);
    return !text.empty() && word == text;
}

}  // namespace

// --- MatchRow ---

void MatchRow::ParseLive(std::string_view row) {
    std::vector<std::string_view> parts;
    const size_t count = SplitCommaParts(row, parts);
    // A row with fewer than seven parts leaves the record untouched.
    if (count < 7)
        return;
    const std::string_view stamp = parts[4];
    // "20240315093005" becomes "2024/03/15 09:30:05", the same form ParseHistory prints, so live
    // and history rows compare as text and share a ten-character date prefix.
    timeText.clear();
    timeText.append(Slice(stamp, 0, 4)).append("/").append(Slice(stamp, 4, 2)).append("/");
    timeText.append(Slice(stamp, 6, 2)).append(" ").append(Slice(stamp, 8, 2)).append(":");
    timeText.append(Slice(stamp, 10, 2)).append(":").append(Slice(stamp, 12, 2));
    isClosing = Slice(stamp, 8, 2) == "13" && Slice(stamp, 10, 2) == "30";
    price = PartDouble(parts[0]);
    volume = PartInt(parts[1]);
    value2 = PartInt(parts[2]);
    value3 = PartDouble(parts[3]);
    bidPrice = PartDouble(parts[5]);
    askPrice = PartDouble(parts[6]);
    // Eight parts carry only the sequence number at the end, and ten carry two more values before
    // it. With another count all three stay 0, and 0 means unnumbered when LoadMatchRows sorts.
    extra7 = extra8 = seq = 0;
    if (count == 8) {
        seq = PartInt(parts[7]);
    } else if (count == 10) {
        extra7 = PartInt(parts[7]);
        extra8 = PartInt(parts[8]);
        seq = PartInt(parts[9]);
    }
    Classify(*this);
}

void MatchRow::ParseHistory(std::string_view item) {
    if (item.empty())
        return;
    HistoryFields fields;
    // With milliseconds present this reading fills everything, and the second one stops at the
    // comma it expects after the seconds, leaving bid, ask and seq as read here. Without them this
    // one stops there and the second goes on.
    ScanHistory(item, fields, true);
    // The word is read only in the form with milliseconds; an item without them, or with another
    // word, gets mark 0.
    mark = MatchesText(fields.word, kTextMarkLarge) ? kTextMarkLarge
           : MatchesText(fields.word, kTextMarkOther) ? kTextMarkOther
                                                      : 0;
    // An item without milliseconds stopped after the seconds above; this reading fills the rest.
    ScanHistory(item, fields, false);
    price = fields.price;
    volume = fields.volume;
    value2 = fields.value2;
    value3 = fields.value3;
    bidPrice = fields.bidPrice;
    askPrice = fields.askPrice;
    seq = fields.seq;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d:%02d", fields.year, fields.month, fields.day,
                  fields.hour, fields.minute, fields.second);
    timeText = buffer;
    when = MarketEpochSeconds(fields.year, fields.month, fields.day, fields.hour, fields.minute, fields.second);
    isClosing = fields.hour == 13 && fields.minute == 30;
    // A negative number makes LoadMatchRows drop the item, so trades from 13:31 on never enter the
    // day's list.
    if (AfterClose(fields.hour, fields.minute))
        seq = -1;
    Classify(*this);
}

// --- LumeriStock ---

void LumeriStock::ClearQuote() {
    content.clear();
    pendingRows.clear();
    bullBearRefPx.clear();
    match.clear();
    dayHighLow.clear();
    exchange.clear();
    summaryText.clear();
    mkText.clear();
}

// `match` is kept here, and LoadMatchRows needs it to know which day's trades to take.
void LumeriStock::ClearHistory() {
    content.clear();
    rows.clear();
    minuteBar1Text.clear();
    minuteBar5Text.clear();
    minuteBar15Text.clear();
    minuteBar30Text.clear();
    minuteBar60Text.clear();
    destText3202.clear();
    destText3203.clear();
    destText3204.clear();
}

// True means the text was readable JSON, not that it held a trade. The quote is read as live, so
// its match may also be added to `rows`.
bool LumeriStock::ParseContent(std::string_view text) {
    if (text.empty())
        return false;
    DataNode root;
    if (!JsonDoc(&root).Parse(text))
        return false;
    ReadQuote(root, true);
    return true;
}

bool LumeriStock::GetBullBearRef(double& a, double& b, double& c) const {
    return ReadBullBearRef(bullBearRefPx, a, b, c);
}

bool LumeriStock::GetDayHighLow(double& highValue, double& lowValue) const {
    return ReadDayHighLow(dayHighLow, highValue, lowValue);
}

// The stored text is parsed anew on each call. With no stored match the outputs are left
// untouched.
bool LumeriStock::ParseLastMatch(double& price, int32_t& volume, int32_t& value2, double& value3,
                                 std::string& time, double& bidPrice, double& askPrice) const {
    if (match.empty())
        return false;
    MatchRow row;
    row.ParseLive(match);
    price = row.price;
    volume = row.volume;
    value2 = row.value2;
    value3 = row.value3;
    time = row.timeText;
    bidPrice = row.bidPrice;
    askPrice = row.askPrice;
    return true;
}

bool LumeriStock::GetLastMatch(double& price, int32_t& volume, int32_t& value2, double& value3,
                               std::string& time, double& bidPrice, double& askPrice) const {
    // AddMatchRowAt appends only in session 0, so in session 1 the last row stays put while
    // ReadQuote may still replace `match`. With no rows the stored match is used after all.
    if (tradingSession == 1 && !rows.empty()) {
        const MatchRow& row = rows.back();
        price = row.price;
        volume = row.volume;
        value2 = row.value2;
        value3 = row.value3;
        time = row.timeText;
        bidPrice = row.bidPrice;
        askPrice = row.askPrice;
        return true;
    }
    return ParseLastMatch(price, volume, value2, value3, time, bidPrice, askPrice);
}

bool LumeriStock::GetExchange(std::string& out) const {
    out = exchange;
    return true;
}

bool LumeriStock::GetSellBuy(int32_t& buyCount, int32_t& sellCount) const {
    buyCount = PartInt(buy);
    sellCount = PartInt(sell);
    return true;
}

// A count of 20 at a last price of 50 gives 20 * 50 * 1000 = 1000000. The float cast keeps about
// seven significant digits, so larger amounts are rounded.
bool LumeriStock::GetSellBuyAmounts(double& buyAmount, double& sellAmount) const {
    int32_t buyCount = 0;
    int32_t sellCount = 0;
    GetSellBuy(buyCount, sellCount);
    MatchRow last;
    last.ParseLive(match);
    buyAmount = static_cast<float>(buyCount * last.price * 1000);
    sellAmount = static_cast<float>(sellCount * last.price * 1000);
    return true;
}

bool LumeriStock::GetTextValue(float& value) const {
    if (summaryText.empty())
        return false;
    value = PartFloat(summaryText);
    return true;
}

// The result refers to the member itself, so a later SetMinuteBarText or ClearHistory changes what
// the caller sees. The static empty string gives an unknown period something lasting to refer to.
const std::string& LumeriStock::GetMinuteBarText(int32_t period) const {
    static const std::string kNone;
    switch (period) {
    case 1: return minuteBar1Text;
    case 5: return minuteBar5Text;
    case 15: return minuteBar15Text;
    case 30: return minuteBar30Text;
    case 60: return minuteBar60Text;
    default: return kNone;
    }
}

void LumeriStock::GetDepthBuy(std::vector<std::pair<float, float>>& out) const { ReadDepthPairs(depthBuy, out); }

void LumeriStock::GetDepthSell(std::vector<std::pair<float, float>>& out) const {
    ReadDepthPairs(depthSell, out);
}

void LumeriStock::ReadQuote(DataNode& node, bool live) {
    node.CopyChildValue("bullBearRefPx", bullBearRefPx);
    node.CopyChildValue("dayHighLow", dayHighLow);
    node.CopyChildValue("exchange", exchange);
    // Read before the match, because AddMatchRowAt decides by the session whether the trade is
    // appended.
    if (const DataNode* member = node.FindChild("tradingSession"))
        tradingSession = PartInt(member->value);
    std::string seqText;
    node.CopyChildValue("seq", seqText);
    const DataNode* member = node.FindChild("match");
    if (!member)
        return;
    match = member->value;
    // The sequence number goes last, where ParseLive looks for it: a match of seven parts becomes
    // one of eight.
    if (!seqText.empty())
        match.append(",").append(seqText);
    AddMatchRow(match, live);
}

void LumeriStock::AddMatchRow(std::string_view row, bool live) {
    std::tm now{};
    GetTaipeiTime(now);
    AddMatchRowAt(row, live, now);
}

// Sorts a trade into its time window and appends only what is left: 09:00:00 to 13:25:00 and the
// minute 13:30. Another day or a time before 08:30 clears lastRowToday, the rest of hour 8 is
// pre-open, and 13:25:01 to 13:29:59 is the closing trial. Later trades are ignored with
// lastRowToday still set. The flags describe only the latest call.
void LumeriStock::AddMatchRowAt(std::string_view row, bool live, const std::tm& now) {
    MatchRow trade;
    trade.ParseLive(row);
    lastRowAppended = lastRowPreOpen = lastRowClosingTrial = false;
    lastRowToday = true;

    // Both times are UTC+8 wall-clock records: the windows are compared field by field, no zone involved.
    std::tm at{};
    ParseDateTime(trade.timeText, at);
    if (!IsSameDay(at, now) || IsTmBeforeHms(at, 8, 30, 0)) {
        lastRowToday = false;
        return;
    }
    if (AfterClose(at.tm_hour, at.tm_min))
        return;
    if (at.tm_hour == 8) {
        lastRowPreOpen = true;
        return;
    }
    if (IsTmAtOrAfterHms(at, 13, 25, 1) && IsTmAtOrBeforeHms(at, 13, 29, 59)) {
        lastRowClosingTrial = true;
        return;
    }
    // rowsEnabled is false until a history page has been handled; a first page empties `rows`, so
    // trades added earlier would be lost.
    if (trade.seq >= 0 && rowsEnabled && tradingSession == 0 && live) {
        // Capacity grows by a fixed step rather than by the vector's own factor. Growing moves the
        // rows, so no reference into `rows` may be held across this call.
        if (rows.size() == rows.capacity())
            rows.reserve(rows.capacity() + kRowsReserve);
        rows.push_back(std::move(trade));
        lastRowAppended = true;
    }
}

// Takes one history page from `content`. Offset 0 starts a new list and later pages add to it;
// each readable page moves the offset on by a full page until one with a different item count sets
// it to -1.
void LumeriStock::LoadMatchRows() {
    if (historyOffset == 0) {
        rows.clear();
        rows.reserve(kRowsReserve);
    }
    lastRowAppended = false;
    std::string day;
    // The day comes from the stored match, not from the clock. Without a match it stays empty and
    // no item is taken from the page.
    if (!match.empty()) {
        MatchRow last;
        last.ParseLive(match);
        day = last.timeText.substr(0, 10);
    }

    DataNode page;
    // Room for a full page, but no more items than the text can hold (two bytes each at least).
    page.children.reserve(std::min<size_t>(kHistoryPageItems + 100, content.size() / 2 + 1));
    if (JsonDoc(&page).Parse(content)) {
        const size_t members = page.children.size();
        // The first test also guards the subtraction: the sizes are unsigned, so 1 - 2 would wrap
        // to a huge number.
        if (members > 2 && rows.size() + members - 2 > rows.capacity())
            rows.reserve(rows.capacity() + kRowsReserve);
        int32_t items = 0;
        for (const DataNode& node : page.children) {
            if (node.name != "match")
                continue;
            MatchRow trade;
            trade.ParseHistory(node.value);
            // Dropped items count too, since the page is judged full by what it held, not by what
            // was kept.
            ++items;
            if (trade.seq >= 0 && !day.empty() && trade.timeText.compare(0, 10, day) == 0)
                rows.push_back(std::move(trade));
        }
        historyOffset += kHistoryPageItems;
        // A history that exactly fills its pages needs one more, empty page to reach this branch.
        if (items != kHistoryPageItems) {
            historyOffset = -1;
            // Numbered trades in their order, then unnumbered ones by time.
            std::stable_sort(rows.begin(), rows.end(), [](const MatchRow& a, const MatchRow& b) {
                // Rows numbered 5, 0 and 3 end up as 3, 5, 0. The stable sort keeps equal rows in
                // arrival order, and the zero-padded time text compares in time order. Live trades
                // appended between two pages are put in place here as well.
                const bool aNumbered = a.seq > 0;
                const bool bNumbered = b.seq > 0;
                if (aNumbered != bNumbered)
                    return aNumbered;
                if (aNumbered)
                    return a.seq < b.seq;
                return a.timeText < b.timeText;
            });
        }
    }
    // Done even when the page did not parse: the text is used up, the offset stays where it was,
    // and live trades may be appended from now on.
    content.clear();
    rowsEnabled = true;
}

// The counts stay as text and are converted in GetSellBuy; a body that does not parse leaves the
// earlier ones in place.
void LumeriStock::ReadSellBuy(std::string_view body) {
    DataNode root;
    if (!JsonDoc(&root).Parse(body))
        return;
    root.CopyChildValue("sell", sell);
    root.CopyChildValue("buy", buy);
    root.CopyChildValue("total", total);
}

void LumeriStock::ReadLiveMessage(std::string_view body) {
    std::tm now{};
    GetTaipeiTime(now);
    ReadLiveMessageAt(body, now);
}

void LumeriStock::ReadLiveMessageAt(std::string_view body, const std::tm& now) {
    if (body.empty())
        return;
    DataNode root;
    if (!JsonDoc(&root).Parse(body))
        return;
    const DataNode* contentMember = root.FindChild("content");
    if (!contentMember || contentMember->value.empty())
        return;
    // The content is a JSON text inside the outer JSON, so it takes a second parse.
    DataNode quote;
    if (!JsonDoc(&quote).Parse(contentMember->value))
        return;
    std::string time;
    std::string seqText;
    quote.CopyChildValue("time", time);
    quote.CopyChildValue("seq", seqText);
    // Copied before the match is looked for, so a message without a trade still updates the high,
    // low and depth.
    quote.CopyChildValue("dayHighLow", dayHighLow);
    quote.CopyChildValue("depthBuy", depthBuy);
    quote.CopyChildValue("depthSell", depthSell);
    const DataNode* trade = quote.FindChild("match");
    if (!trade)
        return;
    // The trade's best bid and ask are the first numbers of the depth texts.
    std::vector<std::string_view> parts;
    SplitCommaParts(depthBuy, parts);
    // This view points into depthBuy, not into `parts`, so it stays good when `parts` is filled
    // again from depthSell.
    const std::string_view bid = parts.empty() ? std::string_view() : parts[0];
    // Builds the layout ParseLive expects: a match of "50,3,0,0" followed by time, bid, ask and
    // seq makes eight parts, with the time at index 4. The stored `match` is not changed.
    std::string row = trade->value;
    row.append(",").append(time).append(",").append(bid);
    SplitCommaParts(depthSell, parts);
    row.append(",").append(parts.empty() ? std::string_view() : parts[0]);
    row.append(",").append(seqText);
    AddMatchRowAt(row, true, now);
}

// Resetting the offset makes the next LoadMatchRows treat this text as the first page and empty
// `rows`.
void LumeriStock::SetSnapshotContent(std::string_view body) {
    content.assign(body.data(), body.size());
    historyOffset = 0;
}

// The periods must be the same as in GetMinuteBarText; a text for another period is dropped.
void LumeriStock::SetMinuteBarText(int32_t period, std::string_view text) {
    std::string* field = nullptr;
    switch (period) {
    case 1: field = &minuteBar1Text; break;
    case 5: field = &minuteBar5Text; break;
    case 15: field = &minuteBar15Text; break;
    case 30: field = &minuteBar30Text; break;
    case 60: field = &minuteBar60Text; break;
    default: return;
    }
    field->assign(text.data(), text.size());
}

void LumeriStock::SetSummaryText(std::string_view text) {
    summaryText.assign(text.data(), text.size());
    // Set for an empty text too, so it tells that a summary arrived, while GetTextValue still
    // returns false for an empty one.
    hasSummary = true;
}
