// The convertible-bond row: its preset columns, the stock's and the bond's quotes, the figures and the marks.
#include "screens/bonds/ConvertibleBondUIRow.h"

#include <cmath>
#include <sstream>

#include "foundation/ConvertibleBondFields.h"
#include "foundation/DataNode.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriFutureStomp.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "net/SubscribedFuture.h"
#include "screens/bonds/BondShared.h"
#include "ui/TextIds.h"

namespace {

// The session in which the last match is checked against the clock (trial matches, yesterday's trade).
constexpr int32_t kCbRowCheckedSession = 1;
// A move smaller than this counts as no move (held as a single-precision constant).
constexpr float kCbRowNoMove = 0.001f;

// A quote text of a reply item read into a temporary record; false when it does not parse.
bool CbRowReadQuoteText(const std::string& quoteText, LumeriStock& record) {
    std::istringstream in(quoteText);
    DataNode node;
    if (!node.ParseXml(in))
        return false;
    record.ReadQuote(node, false);
    return true;
}

// Whether a checked session's last match is to be thrown away now (see the stale-quote rule): during trading
// a match not of today or a trial match; outside it, 08:25 to 08:30 always and otherwise a match without a
// price, except in the two trial windows, which keep what they have.
enum class CbRowStaleness { kKeep, kClear, kClearToReference };
// The price matters only at the last step, so callers pass it after FiniteOrZero has replaced a
// non-finite value. The clock tests run in order and the first that applies decides.
CbRowStaleness CbRowStalenessOf(const LumeriStock& record, double price) {
    if (record.tradingSession != kCbRowCheckedSession)
        return CbRowStaleness::kKeep;
    if (IsTradingTime()) {
        // All three flags must agree: a match of today that is still marked as pre-open or closing
        // trial is cleared during trading.
        const bool fresh = record.lastRowToday && !record.lastRowPreOpen && !record.lastRowClosingTrial;
        return fresh ? CbRowStaleness::kKeep : CbRowStaleness::kClear;
    }
    // Tested ahead of the 08:25 window, so if both held at their shared edge the quote would be
    // kept.
    if (IsBetween0830And0900() || IsBetween1325And1330())
        return CbRowStaleness::kKeep;
    if (IsBetween0825And0830())
        return CbRowStaleness::kClear;
    return price > 0 ? CbRowStaleness::kKeep : CbRowStaleness::kClearToReference;
}

// The first number of a "price,volume,..." text; false for an empty text or one that does not start with a
// finite number.
bool CbRowFirstNumber(const std::string& text, double& out) {
    if (text.empty())
        return false;
    // Without a comma find gives npos and substr takes the whole text, so "101.5,20" and "101.5"
    // both yield 101.5.
    std::istringstream in(text.substr(0, text.find(',')));
    double value = 0;
    // On failure out is not written, so ReadBidAsk leaves that side of the row at its former
    // value.
    if (!(in >> value) || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

}  // namespace

void ConvertibleBondRow::TakePreset(const ConvertibleBondFields& bond) {
    cbId = bond.cbId;
    name = bond.name;
    nameAndId = name + "\n" + cbId;
    stockId = bond.stockId;
    stockName = bond.stockName;
    premiumRate = bond.premiumRate;
    conversionPrice = bond.conversionPrice;
    approvalDate = bond.approvalDate;
    receiveDate = bond.receiveDate;
    effectiveDate = bond.effectiveDate;
    inquiryBidDateBegin = bond.inquiryBidDateBegin;
    inquiryBidDateEnd = bond.inquiryBidDateEnd;
    listingDate = bond.listingDate;
    dismantlingDate = bond.dismantlingDate;
    expiryDate = bond.expiryDate;
    existance = bond.existance;
    sellBack = bond.sellBack;
    lastClose = bond.lastClose;
    issuePrice = bond.issuePrice;
    // The empty test comes first because back() on an empty string is undefined. An id ending in
    // 1, such as 12341, sets the flag; 12342 does not.
    firstIssue = !cbId.empty() && cbId.back() == '1';
}

// ---------------------------------------------------------------------------------------------------------
// Figures

float ConvertibleBondRow::Parity(double stockPrice, float conversionPrice) {
    // Written as a negated comparison so that NaN is refused along with zero and negative prices.
    // The 0 returned here makes Premium answer kMissing.
    if (!(conversionPrice > 0) || !std::isfinite(conversionPrice) || !std::isfinite(stockPrice))
        return 0.0f;
    // A stock at 50 with a conversion price of 40 gives a parity of 125.
    return static_cast<float>(stockPrice * 100.0 / conversionPrice);
}

// The result is a fraction, not a percentage: an ask of 130 over a parity of 125 gives 0.04. The
// conversion price does not enter the calculation and only decides whether there is a figure.
float ConvertibleBondRow::Premium(double bondAsk, float parity, float conversionPrice) {
    if (!(parity > 0) || !(bondAsk > 0) || !(conversionPrice > 0) || !std::isfinite(bondAsk) ||
        !std::isfinite(parity))
        return kMissing;
    return static_cast<float>(bondAsk / parity - 1.0);
}

float ConvertibleBondRow::SpreadRatio(double bid, double ask) {
    if (!(bid > 0) || !(ask > 0) || !std::isfinite(bid) || !std::isfinite(ask))
        return kMissing;
    // The gap is measured against the ask, so 99 bid and 100 ask give 0.01. The absolute value
    // keeps the ratio positive when the bid is above the ask.
    return static_cast<float>(std::fabs(ask - bid) / ask);
}

// The quote readers call this only for a price above zero, since a price of 0 would come out as
// -100 percent.
double ConvertibleBondRow::ChangePercent(double price, double reference) {
    if (!(reference > 0) || !std::isfinite(reference) || !std::isfinite(price))
        return 0.0;
    const double move = price - reference;
    // The threshold is in price units, not percent, so a move of 0.0005 gives 0 whatever the
    // reference.
    if (std::fabs(move) < kCbRowNoMove)
        return 0.0;
    return move * 100.0 / reference;
}

void ConvertibleBondRow::ComputeFigures() {
    // Parity must come first, because Premium divides by the value just stored.
    parity = Parity(stockPrice, conversionPrice);
    premium = premiumCopy = Premium(bondAsk, parity, conversionPrice);
    spreadRatio = SpreadRatio(bondBid, bondAsk);
}

// Run this after ComputeFigures: a spreadRatio still at its initial 0 would meet the last
// condition, while kMissing fails it.
void ConvertibleBondRow::ComputeMarks() {
    marks.clear();
    // The parity bounds are inclusive, the 90 and 0.03 limits are not. The marks tell how many
    // conditions hold, not which: a parity of 95 and a spread of 0.01 with the others unmet give
    // "11".
    const bool met[] = {strategyInt1 >= 181, parity >= 70.0f && parity <= 110.0f, strategyReal1 > 90.0f,
                        strategyInt3 >= 2, std::fabs(spreadRatio) < 0.03f};
    for (bool condition : met) {
        if (condition)
            marks += "1";
    }
}

// ---------------------------------------------------------------------------------------------------------
// Quotes

void ConvertibleBondRow::ClearStockQuote() {
    // Bid, ask and volumes are not reset here and keep what the last match gave.
    stockOpen = stockHigh = stockLow = stockPrice = stockChangePercent = 0;
    stockSubscriptionId.clear();
    stockChangeText = "-";
}

void ConvertibleBondRow::ReadStockRecord(const LumeriStock& record) {
    double bull = 0, bear = 0, reference = 0;
    record.GetBullBearRef(bull, bear, reference);
    std::string time;
    record.ParseLastMatch(stockPrice, stockVolume, stockTotalVolume, stockOpen, time, stockBid, stockAsk);
    // Cleaned before the high-low fallback, which copies this price into both ends of the range.
    stockPrice = FiniteOrZero(stockPrice);
    reference = FiniteOrZero(reference);
    // Without a high-low text the day's range is the price itself, never the last stock's.
    if (!record.GetDayHighLow(stockHigh, stockLow))
        stockHigh = stockLow = stockPrice;
    if (stockPrice > 0) {
        stockChangePercent = ChangePercent(stockPrice, reference);
        stockChangeText = bonds::PercentText(stockChangePercent);
    }
    // The staleness rule runs last because it overrides the price and change just stored.
    switch (CbRowStalenessOf(record, stockPrice)) {
        case CbRowStaleness::kKeep:
            break;
        case CbRowStaleness::kClear:
            ClearStockQuote();
            break;
        case CbRowStaleness::kClearToReference:
            ClearStockQuote();
            // Must follow the clearing, which zeroes the price. With a reference of 42 the row
            // shows 42 with "-" as its change, and parity is then figured from 42.
            stockPrice = reference;
            break;
    }
    // Set even when the quote was cleared as stale: it records that a match was read, not that a
    // price is held.
    quoteSeen = true;
}

void ConvertibleBondRow::UpdateStockQuote() {
    RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate(stockId);
    if (record && record->match.empty())
        record = LumeriStockRegistry::Instance().GetQuoteStock(stockId);
    // Tested again because the second lookup may also give no record or one without a match; the
    // stock fields then stay as they were.
    if (record && !record->match.empty()) {
        // A copy read under the registry's lock: the feed may deliver a body meanwhile.
        LumeriStock copy;
        {
            // The lock covers only the copying, and parsing follows after its release. A further
            // field that ReadStockRecord comes to depend on must be copied here too, or it would
            // be read at its default.
            RefMutexLock lock(LumeriStockRegistry::Instance().Mutex());
            copy.bullBearRefPx = record->bullBearRefPx;
            copy.match = record->match;
            copy.dayHighLow = record->dayHighLow;
            copy.tradingSession = record->tradingSession;
            copy.lastRowToday = record->lastRowToday;
            copy.lastRowPreOpen = record->lastRowPreOpen;
            copy.lastRowClosingTrial = record->lastRowClosingTrial;
        }
        ReadStockRecord(copy);
    }
    ComputeFigures();
}

void ConvertibleBondRow::ReadStockQuote(const std::string& quoteText) {
    LumeriStock record;
    if (CbRowReadQuoteText(quoteText, record) && !record.match.empty())
        ReadStockRecord(record);
    ComputeFigures();
}

void ConvertibleBondRow::ReadBondQuote(const std::string& quoteText, bool takeBidAsk) {
    LumeriStock record;
    if (CbRowReadQuoteText(quoteText, record) && !record.match.empty()) {
        double bull = 0, bear = 0, open = 0, bid = 0, ask = 0;
        record.GetBullBearRef(bull, bear, bondReference);
        bondReference = FiniteOrZero(bondReference);
        std::string time;
        record.ParseLastMatch(bondPrice, bondVolume, bondTotalVolume, open, time, bid, ask);
        bondPrice = FiniteOrZero(bondPrice);
        // Without takeBidAsk the bid and ask already held, for instance from ReadBidAsk, survive
        // this match.
        if (takeBidAsk) {
            bondBid = FiniteOrZero(bid);
            bondAsk = FiniteOrZero(ask);
        }
        if (bondPrice > 0) {
            bondChangePercent = ChangePercent(bondPrice, bondReference);
            bondChangeText = bonds::PercentText(bondChangePercent);
        }
        // Both clearing outcomes are treated alike: the bond price drops to 0 and never to the
        // reference. Bid and ask stay, so premium and spread can still be computed.
        if (CbRowStalenessOf(record, bondPrice) != CbRowStaleness::kKeep) {
            bondPrice = bondChangePercent = 0;
            bondChangeText = "-";
        }
    }
    ComputeFigures();
}

void ConvertibleBondRow::ReadBidAsk(const std::string& bidText, const std::string& askText) {
    CbRowFirstNumber(bidText, bondBid);
    CbRowFirstNumber(askText, bondAsk);
    ComputeFigures();
}

// No figure uses the futures price, so ComputeFigures is not called, and the staleness rule is not
// applied. Without a record the former values stay.
void ConvertibleBondRow::UpdateFuturesQuote() {
    RefPtr<SubscribedFuture> record = LumeriFutureStomp::FindQuote(futuresSymbol);
    if (!record)
        return;
    double bull = 0, bear = 0, open = 0;
    record->GetBullBearRef(bull, bear, futuresReference);
    futuresReference = FiniteOrZero(futuresReference);
    std::string time;
    // The qualified name selects the SubscribedStock version of the call, whatever
    // SubscribedFuture itself declares.
    record->SubscribedStock::GetLastMatch(futuresPrice, futuresVolume, futuresTotalVolume, open, time,
                                          futuresBid, futuresAsk);
    futuresPrice = FiniteOrZero(futuresPrice);
    if (futuresPrice > 0) {
        futuresChangePercent = ChangePercent(futuresPrice, futuresReference);
        futuresChangeText = bonds::PercentText(futuresChangePercent);
    }
}
