// The quote item: its texts and colour from the live record, the day's minute bars and the bond price text.
#include "screens/stock/StockInfo.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "foundation/DataNode.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "globalfunc/NumberFormat.h"
#include "globalfunc/Rounding.h"
#include "net/LumeriKBars.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "screens/stock/DayBarRecords.h"
#include "ui/TextIds.h"

namespace {

// Turns a stock's live record into the figures, texts and colour its row shows, and into the bars
// of its mini chart. BuildQuoteTexts copies the record under the registry's lock, formats from the
// copy, and last lets the market phase decide whether the result stands or Reset blanks it. It
// also stores matchTime, from which both bar loaders take their trading day, so without an applied
// quote they add no bars. The bond text and the subscription ageing work on their arguments alone.
constexpr int32_t kTextStockInfoTurnover = 60;
constexpr int32_t kTextTrial = 71;
constexpr int32_t kTextTrading = 72;

// The trading-session code under which the quote's market phase decides what may be shown.
constexpr int32_t kSessionChecked = 1;
// A price within this of a limit is at the limit: the single-precision 0.0001, widened.
constexpr double kStockInfoLimitTolerance = static_cast<double>(0.0001f);

// The format ends in a space, so 101.5 becomes "101.50 " with the blank included; code comparing
// or joining priceText has to reckon with it.
std::string StockInfoPriceText(double price) {
    std::string text;
    FormatTextArgs(text, "%.02f ", price);
    return text;
}

// What BuildQuoteTexts reads of the live record, copied under the registry's lock.
struct QuoteSnapshot {
    // While this is false, the other fields hold their defaults and mean nothing. The three later
    // flags each vouch only for the values declared after them.
    bool hasMatch = false;
    bool hasBullBearRef = false;
    double limitUp = 0, limitDown = 0, reference = 0;
    bool hasLastMatch = false;
    double price = 0, open = 0;
    int32_t volume = 0, totalVolume = 0;
    std::string time;
    bool hasHighLow = false;
    double high = 0, low = 0;
    std::string exchange;
    int32_t buyCount = 0, sellCount = 0;
    double buyAmount = 0, sellAmount = 0;
    int32_t tradingSession = -1;
    bool today = false, preOpen = false, closingTrial = false;
};

// The lock is held for the whole copy, so the values belong to one state of the record, and it is
// released on return, before any text is formatted. A record that is missing or has an empty quote
// yields the default snapshot with hasMatch false.
QuoteSnapshot ReadSnapshot(const std::string& stockNo) {
    QuoteSnapshot snap;
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    RefMutexLock lock(registry.Mutex());
    RefPtr<LumeriStock> record = registry.GetOrCreate(stockNo);
    if (!record || record->IsQuoteEmpty())
        return snap;
    snap.hasMatch = true;
    snap.hasBullBearRef = record->GetBullBearRef(snap.limitUp, snap.limitDown, snap.reference);
    // ParseLastMatch also hands out bid and ask; they are received here only to satisfy the call
    // and are not copied.
    double bid = 0, ask = 0;
    snap.hasLastMatch = record->ParseLastMatch(snap.price, snap.volume, snap.totalVolume, snap.open, snap.time,
                                               bid, ask);
    snap.hasHighLow = record->GetDayHighLow(snap.high, snap.low);
    record->GetExchange(snap.exchange);
    record->GetSellBuy(snap.buyCount, snap.sellCount);
    record->GetSellBuyAmounts(snap.buyAmount, snap.sellAmount);
    snap.tradingSession = record->tradingSession;
    snap.today = record->lastRowToday;
    snap.preOpen = record->lastRowPreOpen;
    snap.closingTrial = record->lastRowClosingTrial;
    return snap;
}

// Seconds since 1970 of 09:00:00 (UTC+8) on the date that starts `matchTime`, and its yyyymmdd key; false while
// the text holds no full yyyy/mm/dd date.
bool TradingDayOrigin(const std::string& matchTime, std::string& key, int64_t& origin) {
    // Ten characters are the length of yyyy/mm/dd. The loop tests just the digit positions, so the
    // characters at 4 and 7 may be any separator. With "2024/05/07 10:30:00" the key is 20240507
    // and the origin is 09:00:00 of that day, whatever the time part says.
    if (matchTime.size() < 10)
        return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (matchTime[i] < '0' || matchTime[i] > '9')
            return false;
    }
    key = DateKeyOf(matchTime);
    const int32_t year = std::atoi(key.substr(0, 4).c_str());
    const int32_t month = std::atoi(key.substr(4, 2).c_str());
    const int32_t day = std::atoi(key.substr(6, 2).c_str());
    origin = MarketEpochSeconds(year, month, day, 9, 0, 0);
    return true;
}

// Reads two decimal digits at an offset: "0905" gives 9 at 0 and 5 at 2. Text that is too short or
// holds another character there gives 0, so a malformed time shows as zeros instead of reading
// past the end.
int32_t TwoDigits(const std::string& text, size_t at) {
    if (text.size() < at + 2 || text[at] < '0' || text[at] > '9' || text[at + 1] < '0' || text[at + 1] > '9')
        return 0;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// The rows of the trading day, strictly after 09:00:00 and each later than the one kept before it.
void AppendDayBars(const std::vector<LumeriKBar>& rows, const std::string& key, int64_t origin,
                   std::vector<IndicatorBar>& bars) {
    // Starting at 0 is what drops rows at or before 09:00:00. Rows 60, 60, 120 and 90 seconds
    // after the origin leave 60 and 120: the repeat and the late straggler are skipped, so
    // bar.seconds rises strictly.
    int64_t lastKept = 0;
    for (const LumeriKBar& row : rows) {
        if (row.date != key)
            continue;
        const int64_t seconds = row.when - origin;
        if (seconds <= lastKept)
            continue;
        lastKept = seconds;
        IndicatorBar bar;
        GetText(bar.shortDate, texts::kHourMinute, TwoDigits(row.hhmm, 0), TwoDigits(row.hhmm, 2));
        bar.seconds = static_cast<int32_t>(seconds);  // within one day: the date equals the key
        // The cast comes before the check, so a double too large for a float, which turns infinite
        // in the cast, is caught as well.
        bar.open = FiniteOrZero(static_cast<float>(row.open));
        bar.high = FiniteOrZero(static_cast<float>(row.high));
        bar.low = FiniteOrZero(static_cast<float>(row.low));
        bar.close = FiniteOrZero(static_cast<float>(row.close));
        bar.volume = row.volume;
        bar.avgPrice = FiniteOrZero(static_cast<float>(row.avgPrice));
        bars.push_back(std::move(bar));
    }
}

}  // namespace

// Both modes leave referencePrice, matchTime, statusText and the stock's identity alone.
// BuildQuoteTexts relies on this when it falls back to the reference price after blanking.
void StockInfo::Reset(bool placeholder) {
    netAmount = 0.0f;
    changeRate = 0.0f;
    openChangeRate = 0.0f;
    lastPrice = limitUpPrice = limitDownPrice = 0.0;
    openPrice = highPrice = lowPrice = 0.0;
    buyAmount = sellAmount = 0.0;
    totalVolume = 0;
    sellShare = 50.0f;
    bars.clear();
    volumeText.clear();
    changeText.clear();
    priceText.clear();
    netAmountText.clear();
    netAmountLabel.clear();
    colour = kUnchanged;
    priceLevel = "3";
    // The placeholder mode stops here, so the subscription id, the loaded flags and the countdowns
    // survive and a later quote can fill the item again.
    if (placeholder) {
        priceText = "- -";
        return;
    }
    quoteUpdated = false;
    barsLoaded = false;
    quoteSubscriptionId.clear();
    exchange.clear();
    kamaSellBuyCountdown = 0.1f;
    barsCountdown = 0.1f;
    listSellBuyCountdown = 0.1f;
}

// Works on texts only; the numeric figures stay as they were. A missing number, name or price
// keeps the former value, while a missing spread field counts as empty text.
void StockInfo::ReadQuoteJson(DataNode& quote) {
    if (const DataNode* child = quote.FindChild("stockNo"))
        stockNo = child->value;
    if (const DataNode* child = quote.FindChild("stockName"))
        stockName = child->value;
    if (const DataNode* child = quote.FindChild("price"))
        priceText = child->value;
    auto textOf = [&quote](const char* name) {
        const DataNode* child = quote.FindChild(name);
        return child ? child->value : std::string();
    };
    const std::string spreadType = textOf("spreadType");
    const std::string spread = textOf("pxSpread");
    const std::string spreadRate = textOf("pxSpreadRate");
    colour = kUnchanged;
    changeText = spread + "(" + spreadRate + ")";
    // Only a rise gets a sign added, to both the spread and the rate. For a fall the texts are
    // used as they come, so a minus has to be in them already.
    if (spreadType == "1") {
        changeText = "+" + spread + "(+" + spreadRate + ")" + texts::Of(texts::kRiseMark);
        colour = kRising;
    } else if (spreadType == "0") {
        changeText = spread + "(" + spreadRate + ")" + texts::Of(texts::kFallMark);
        colour = kFalling;
    }
}

void StockInfo::BuildQuoteTexts() {
    const QuoteSnapshot snap = ReadSnapshot(stockNo);
    if (!snap.hasMatch)
        return;
    // Each group is taken over only when the record supplied it; otherwise the item keeps its
    // earlier values, and the rates and levels below are worked out from those.
    if (snap.hasBullBearRef) {
        limitUpPrice = FiniteOrZero(snap.limitUp);
        limitDownPrice = FiniteOrZero(snap.limitDown);
        referencePrice = FiniteOrZero(snap.reference);
    }
    if (snap.hasLastMatch) {
        lastPrice = FiniteOrZero(snap.price);
        totalVolume = snap.totalVolume;
        openPrice = FiniteOrZero(snap.open);
        matchTime = snap.time;
    }
    if (snap.hasHighLow) {
        highPrice = FiniteOrZero(snap.high);
        lowPrice = FiniteOrZero(snap.low);
    }
    exchange = snap.exchange;

    priceText = StockInfoPriceText(lastPrice);
    FormatTextArgs(volumeText, "%d%s", totalVolume, texts::Of(texts::kLots));

    // No reference or open price yet: the rates stay 0 rather than dividing by it.
    const float change = RoundTo(2, FiniteOrZero(static_cast<float>(lastPrice - referencePrice)));
    // The rate is taken from the already rounded change, so the two figures shown agree: 31.20
    // against a reference of 30.15 gives 1.05 and 3.48 percent. openChangeRate below is left
    // unrounded.
    const float rate = referencePrice != 0.0
                           ? RoundTo(2, FiniteOrZero(static_cast<float>(change / referencePrice * 100)))
                           : 0.0f;
    changeRate = rate;
    openChangeRate =
        openPrice != 0.0 ? FiniteOrZero(static_cast<float>((lastPrice - openPrice) / openPrice * 100)) : 0.0f;

    colour = kUnchanged;
    // Only the rising format writes a sign itself; for a fall the minus comes from the negative
    // numbers, as in -1.50(-1.50%).
    const char* format = "%.02f(%.02f%%)%s";
    std::string suffix;
    if (change > 0) {
        suffix = texts::Of(texts::kRiseMark);
        format = "+%.02f(+%.02f%%)%s";
        colour = kRising;
    } else if (change < 0) {
        suffix = texts::Of(texts::kFallMark);
        colour = kFalling;
    }

    // With reference 100 and limits 110 and 90, a price of 105 gives "4", 110 gives "5", 100 gives
    // "3", 95 gives "2" and 90 gives "1". At a limit the colour goes back to kUnchanged, while the
    // sign and mark chosen above stay in changeText.
    priceLevel = "3";
    if (lastPrice > referencePrice) {
        priceLevel = "4";
        if (std::fabs(lastPrice - limitUpPrice) < kStockInfoLimitTolerance) {
            priceLevel = "5";
            colour = kUnchanged;
        }
    } else if (lastPrice < referencePrice) {
        priceLevel = "2";
        if (std::fabs(lastPrice - limitDownPrice) < kStockInfoLimitTolerance) {
            priceLevel = "1";
            colour = kUnchanged;
        }
    }
    FormatTextArgs(changeText, format, change, rate, suffix);

    buyAmount = FiniteOrZero(snap.buyAmount);
    sellAmount = FiniteOrZero(snap.sellAmount);
    // Widened before adding so that two large counts can't overflow. 10 bought and 30 sold give 30
    // * 100 / 40 = 75; with both counts 0 the former share is kept instead of dividing by zero.
    const int64_t counted = int64_t{snap.buyCount} + snap.sellCount;
    if (counted > 0)
        sellShare = static_cast<float>(snap.sellCount * 100.0 / static_cast<double>(counted));

    netAmountLabel = texts::Of(kTextStockInfoTurnover);
    netAmount = FiniteOrZero(static_cast<float>(buyAmount - sellAmount));
    // The sign is carried by the label alone, since the amount is formatted from its absolute
    // value. Equal amounts get no sign.
    if (buyAmount > sellAmount)
        netAmountLabel += "+";
    else if (buyAmount < sellAmount)
        netAmountLabel += "-";
    FormatLargeNumber(netAmountText, 2, false, std::fabs(netAmount));

    // Cleared before the early return, so a status from an earlier phase can't outlive it. For
    // other session codes the texts built above stand at any hour.
    statusText.clear();
    if (snap.tradingSession != kSessionChecked)
        return;
    if (IsTradingTime()) {
        // During trading the figures stand only if the last row is from today and is neither a
        // pre-open nor a closing-trial row; otherwise the item is blanked until a suitable row
        // arrives.
        if (snap.today && !snap.preOpen && !snap.closingTrial) {
            statusText = texts::Of(kTextTrading);
        } else {
            Reset(true);
        }
        return;
    }
    if (IsBetween0830And0900() || IsBetween1325And1330()) {
        statusText = texts::Of(kTextTrial);
    } else if (IsBetween0825And0830()) {
        Reset(true);
    } else {
        // In the remaining hours the day's figures are blanked first. Reset has set lastPrice to 0
        // but kept referencePrice, so the reference becomes the price shown, with a change of
        // zero.
        Reset(true);
        if (lastPrice <= 0)
            lastPrice = referencePrice;
        priceText = StockInfoPriceText(lastPrice);
        changeText = "0.00(0.00%)";
    }
}

// Filling has to come first, because BuildQuoteTexts returns at once on an empty quote. The flag
// is set even then: it says that the quote was applied, not that it held a match.
void StockInfo::RefreshQuote() {
    // A stock without a live quote yet shows the day's quote snapshot, when the registry keeps one.
    LumeriStockRegistry::Instance().FillEmptyQuote(stockNo);
    BuildQuoteTexts();
    quoteUpdated = true;
}

void StockInfo::LoadDayBars() {
    bars.clear();
    // Set ahead of the early returns, so it records the attempt: it is true even when no bars came
    // out. Reset(false) clears it.
    barsLoaded = true;
    std::string text;
    {
        LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
        RefMutexLock lock(registry.Mutex());
        RefPtr<LumeriStock> record = registry.Find(stockNo);
        if (!record)
            return;
        if (record->tradingSession == kSessionChecked && (IsBetween0825And0830() || IsBetween0830And0900()))
            return;
        // Copied out so that the lock covers only the lookup and the copy, and the parsing below
        // runs without holding up other users of the registry.
        text = record->mkText;
    }
    if (text.empty())
        return;
    std::string key;
    int64_t origin = 0;
    if (!TradingDayOrigin(matchTime, key, origin))
        return;
    LumeriKBars rows;
    rows.ParseContentText(text);
    AppendDayBars(rows.bars, key, origin, bars);
}

void StockInfo::LoadDayBarsFromJson(DataNode& reply) {
    std::string key;
    int64_t origin = 0;
    // Checked before anything is cleared: a reply without "mks", or an item whose matchTime has no
    // date yet, leaves the present bars in place, unlike LoadDayBars.
    if (!reply.FindChild("mks") || !TradingDayOrigin(matchTime, key, origin))
        return;
    std::vector<LumeriKBar> rows;
    // FindChild starts again at the first "mks" item, and FindNextSibling goes on from there until
    // it returns null.
    for (DataNode* item = reply.FindChild("mks"); item; item = reply.FindNextSibling())
        rows.emplace_back().Read(*item);
    bars.clear();
    AppendDayBars(rows, key, origin, bars);
}

ColorValue StockInfo::PriceColour(float price) const {
    // Narrowed to float like the argument, so that equal prices differ by exactly 0. A reference
    // of 10.1 kept as double would differ from 10.1f by about 0.0000004.
    const float reference = static_cast<float>(referencePrice);
    return palette::SignColour(static_cast<double>(price) - reference).Value();
}

// Parses into a local record, so the registry and its lock are not involved. Text that doesn't
// parse or holds no last match leaves the entry's price text unchanged.
void SetBondPriceText(BondEntry& entry, const std::string& quoteText) {
    std::istringstream in(quoteText);
    DataNode node;
    if (!node.ParseXml(in))
        return;
    LumeriStock quote;
    quote.ReadQuote(node, false);
    double price = 0, open = 0, bid = 0, ask = 0;
    int32_t volume = 0, total = 0;
    std::string time;
    if (!quote.ParseLastMatch(price, volume, total, open, time, bid, ask))
        return;
    price = FiniteOrZero(price);
    if (price <= 0)
        entry.priceText = "-";
    else
        GetText(entry.priceText, texts::kOneDecimal, price);
    if (quote.tradingSession != kSessionChecked)
        return;
    if (IsTradingTime()) {
        // The same row test as in BuildQuoteTexts. In the two trial phases the price set above
        // stays, and in other hours it stays unless it is missing or the clock is between 08:25
        // and 08:30.
        if (!(quote.lastRowToday && !quote.lastRowPreOpen && !quote.lastRowClosingTrial))
            entry.priceText = "-";
    } else if (!IsBetween0830And0900() && !IsBetween1325And1330()) {
        if (IsBetween0825And0830() || price <= 0)
            entry.priceText = "-";
    }
}

// The comparison is strict: with a timeout of 5 and steps of 0.5, the tenth call reaches 5.0 and
// keeps the id, and the eleventh drops it. The wait is zeroed only on a drop; once something was
// received it just stops growing.
void AgeSubscription(std::string& id, bool received, float& wait, float dt, float timeout) {
    if (id.empty() || received)
        return;
    wait += dt;
    if (wait > timeout) {
        id.clear();
        wait = 0.0f;
    }
}
