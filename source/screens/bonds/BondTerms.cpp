// The bond terms description, its trigger marks and the figures they are made of.
#include "screens/bonds/BondTerms.h"

#include <cmath>
#include <cstdio>

#include "datacenter/BondRecords.h"
#include "foundation/Clock.h"
#include "foundation/ConvertibleBondPreset.h"
#include "foundation/DataNode.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "globalfunc/NumberFormat.h"
#include "net/LumeriStockRegistry.h"
#include "ui/TextIds.h"

namespace bondterms {

namespace {

// Preset rows and service records are files and replies the terminal does not control.
std::string Safe(const std::string& text) {
    // The result is joined to pieces that hold tags. Unescaped, an angle bracket or ampersand in a
    // bond's name would be read as markup and upset the rows after it.
    return XmlEscape(text);
}

std::string Price(double value) {
    // A figure that is not finite is shown as 0, so a failed calculation never prints as "nan" or
    // "inf".
    return texts::Of(9, std::isfinite(value) ? value : 0.0);
}

std::string Percent(double value) {
    return texts::Of(70, std::isfinite(value) ? value : 0.0);
}

const char* kRule = "<img src=\"hline.png\" /><br>";

// The labels of the figures. The texts that share a figure's id are the service's keys for it (a change is
// "漲跌", the broker "主辦券商"), so the labels are texts of their own.
constexpr int32_t kTextUnderwriter = 10128;
constexpr int32_t kTextConversionPrice = 10129;
constexpr int32_t kTextListingDate = 10130;
constexpr int32_t kTextExpiryDate = 10131;
constexpr int32_t kTextPremium = 10132;
constexpr int32_t kTextFilingReceived = 10133;
constexpr int32_t kTextEffective = 10134;

// Rows B1 .. B11 of the plain description (the title and the parity block).
void AppendHead(std::vector<std::string>& out, const ConvertibleBondPreset& bond, float parity,
                float reference, float conversion, bool spaceBeforeRule) {
    // `lead` is the text put in front of a row. The rows are pushed in pieces, and the bold tag
    // opened next is not closed here: the caller has to finish the description with AppendBidding
    // or push the closing tag itself.
    const std::string lead = texts::Of(10117);
    out.push_back("<b>");
    out.push_back("<font size=22>");
    out.push_back(texts::Of(10126) + ": " + Safe(bond.name) + "</font><br>");
    out.push_back(lead);
    out.push_back(texts::Of(10107) + "(Parity) " + Price(parity) + "<br>");
    out.push_back(lead);
    out.push_back(texts::Of(10119) + ": " + Price(reference) + "<br>");
    out.push_back(lead);
    out.push_back(texts::Of(kTextConversionPrice) + ": " + Price(conversion) + "<br>");
    out.push_back(lead);
    // The stored count is shown in thousands: 2500 becomes 2.5. Dividing by a float keeps the
    // fraction that an integer division would lose.
    out.push_back(texts::Of(10121) + ": " + Price(static_cast<float>(bond.conversionShares) / 1000.0f) +
                  "<br>");
    if (spaceBeforeRule)
        out.push_back("<br>");
    out.push_back(kRule);
    out.push_back("<font size=22>");
    out.push_back(texts::Of(10108) + "</font><br>");
}

// Rows B17 .. B29 (amount, broker, period, sell-back, conversion, listing, dismantling).
void AppendIssue(std::vector<std::string>& out, const ConvertibleBondPreset& bond, float conversion) {
    // The first row is pushed without its lead, so callers push one just before the call; the
    // later rows that need a lead add it themselves.
    const std::string lead = texts::Of(10117);
    out.push_back(texts::Of(10109) + ": " + texts::Of(16, bond.amount) + texts::Of(36) + texts::Of(10118));
    // Without a broker the whole row becomes text 10110, rather than a label with nothing after
    // it.
    out.push_back((bond.issueBroker.empty() ? texts::Of(10110)
                                            : texts::Of(kTextUnderwriter) + ": " + Safe(bond.issueBroker)) +
                  texts::Of(10118));
    out.push_back("TCRI: " + Safe(bond.tcri) + "<br>");
    out.push_back(lead);
    out.push_back(texts::Of(10063) + ": " + texts::Of(16, bond.issuePeriod) + texts::Of(10118));
    out.push_back(texts::Of(10111) + ": " + Price(bond.sellBack) + "<br>");
    out.push_back(lead);
    // The bracket opened at the end of this piece is closed in the next one, so the two must stay
    // together and in this order.
    out.push_back(texts::Of(kTextConversionPrice) + ": " + Price(conversion) + "(");
    out.push_back(texts::Of(kTextPremium) + Percent(bond.premiumRate) + ")<br>");
    out.push_back(lead);
    out.push_back(texts::Of(kTextListingDate) + ": " + Safe(bond.listingDate) + "<br>");
    out.push_back(lead);
    out.push_back(texts::Of(10120) + ": " + Safe(bond.dismantlingDate) + "<br>");
}

// Rows B31 .. B39 (the bidding results).
void AppendBidding(std::vector<std::string>& out, const ConvertibleBondPreset& bond) {
    out.push_back(kRule);
    out.push_back("<font size=22>");
    out.push_back(texts::Of(10112) + "</font><br>");
    out.push_back(texts::Of(10117));
    out.push_back(texts::Of(10113) + ":<br>");
    out.push_back(texts::Of(10114, static_cast<double>(bond.avgBidPrice)) + "<br>");
    out.push_back(texts::Of(10115, static_cast<double>(bond.maxBidPrice)) + "<br>");
    out.push_back(texts::Of(10116, static_cast<double>(bond.minBidPrice)) + "<br>");
    // Closes the bold tag that was opened at the top of the description, so this block has to come
    // last.
    out.push_back("</b>");
}

}  // namespace

// Decides which price may be shown at a given time of the session. The tests run in order, and a
// time that more than one of them would accept is settled by the first.
double SessionPrice(double price, const SessionFlags& flags, const std::tm& now) {
    // The clock rules below apply to session value 1 alone; for other values the price goes back
    // as it is, negative ones included.
    if (flags.tradingSession != 1)
        return price;
    // While trading is on, the last row counts if it is from today and not a trial match. A price
    // of 101.5 from a closing trial gives 0 here, which the analysis description shows as a dash.
    if (IsTradingTime(now))
        return flags.today && !flags.preOpenTrial && !flags.closingTrial ? price : 0.0;
    // In these two windows the price passes without a look at the flags, so trial matches are let
    // through.
    if (IsBetween0830And0900(now) || IsBetween1325And1330(now))
        return price;
    if (IsBetween0825And0830(now))
        return 0.0;
    return price > 0.0 ? price : 0.0;
}

// Gathers a bond's figures under the registry's lock and hands back a copy, so the caller can
// format them without holding it. Each early return leaves `read` as it was built, and callers can
// tell a missing quote by it.
LiveBondQuote ReadLiveBondQuote(const std::string& bondCode, const std::tm& now) {
    LiveBondQuote live;
    if (bondCode.empty())
        return live;
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    RefPtr<LumeriStock> record = registry.GetOrCreate(bondCode);
    if (!record)
        return live;
    // Held until the function returns, so that the match, the day's range and the session flags
    // are taken together and not from either side of an update made under the same mutex.
    RefMutexLock lock(registry.Mutex());
    if (record->IsQuoteEmpty())
        return live;
    double high = 0.0, low = 0.0;
    // A missing range does not give up the quote. Both ends are set back to 0, in case the call
    // had filled one of them before it failed.
    if (!record->GetDayHighLow(high, low))
        high = low = 0.0;
    double price = 0.0, open = 0.0, bid = 0.0, ask = 0.0;
    int32_t volume = 0, dayVolume = 0;
    std::string time;
    if (!record->ParseLastMatch(price, volume, dayVolume, open, time, bid, ask))
        return live;
    SessionFlags flags;
    flags.tradingSession = record->tradingSession;
    flags.today = record->lastRowToday;
    flags.preOpenTrial = record->lastRowPreOpen;
    flags.closingTrial = record->lastRowClosingTrial;
    // Set after the last step that can fail, so a quote marked as read has all its fields filled.
    live.read = true;
    // Cleaned before the session rule, because some of its branches return the price untouched and
    // would pass a NaN on.
    live.price = SessionPrice(FiniteOrZero(price), flags, now);
    live.ask = FiniteOrZero(ask);
    live.open = FiniteOrZero(open);
    live.high = FiniteOrZero(high);
    live.low = FiniteOrZero(low);
    // The day's total goes out; the volume of the last match is parsed but not used.
    live.volume = dayVolume;
    return live;
}

// The share price as a percentage of the conversion price: 60 over 50 gives 120. The negated test
// also turns away a NaN conversion price, and 0 is returned where no parity can be worked out.
float Parity(float price, float conversionPrice) {
    if (!(conversionPrice > 0.0f) || !std::isfinite(price))
        return 0.0f;
    return price / conversionPrice * 100.0f;
}

// How far the ask stands above parity: an ask of 126 over a parity of 120 gives 5 percent, and an
// ask below parity gives a negative figure. `price` does not enter the formula; it has to be above
// 0 for a premium to be given at all.
float PremiumPercent(double ask, double price, float parity) {
    if (!(ask > 0.0) || !(price > 0.0) || !(parity > 0.0f))
        return 0.0f;
    const double premium = (ask / static_cast<double>(parity) - 1.0) * 100.0;
    return std::isfinite(premium) ? static_cast<float>(premium) : 0.0f;
}

bool ConversionStart(const std::string& listingDate, std::tm& start) {
    // Ten characters are the length of a date such as 2024-01-10; anything shorter is refused
    // before parsing.
    if (listingDate.size() < 10)
        return false;
    int year = 0, month = 0, day = 0;
    std::sscanf(listingDate.c_str(), "%4d-%2d-%2d", &year, &month, &day);
    // Adds three months one at a time so that the year turns over correctly: 2024-11-15 passes
    // through December and January and ends at 2025-02-15.
    for (int k = 0; k < 3; ++k) {
        if (month >= 12) {
            ++year;
            month = 1;
        } else {
            ++month;
        }
    }
    start = std::tm{};
    // std::tm counts years from 1900 and months from 0. The time of day stays at midnight from the
    // reset above.
    start.tm_year = year - 1900;
    start.tm_mon = month - 1;
    start.tm_mday = day;
    // Normalising carries a day past the month's end into the next month (2024-02-30 is 2024-03-01).
    std::tm anchor = start;
    // The difference itself is dropped; the call is made because it normalises `start` in place.
    DiffTimeSeconds(start, anchor);
    return true;
}

// Holds the value at 0 until the conversion period has begun. Listed on 2024-01-10, a bond shows 0
// up to and including midnight of 2024-04-10, and `value` after that. With a listing date that is
// too short the value is passed through unchanged.
float ConversionStartValue(const std::string& listingDate, float value, const std::tm& marketNow) {
    std::tm start{};
    if (!ConversionStart(listingDate, start))
        return value;
    // A copy, because the comparison may normalise its arguments and the caller's time is const.
    std::tm now = marketNow;
    return DiffTimeSeconds(now, start) <= 0.0 ? 0.0f : value;
}

std::vector<std::string> AnalysisDescription(const ConvertibleBondPreset& bond,
                                             const datacenter::ConvertibleBond_Brannic* brannic, float price,
                                             float reference, const LiveBondQuote& live,
                                             const std::tm& marketNow) {
    std::vector<std::string> out;
    const std::string lead = texts::Of(10117);
    // The service record's conversion price takes precedence over the preset's. Parity is worked
    // out from the same figure, so the two rows agree with each other.
    const float conversion = brannic ? brannic->figure4 : bond.conversionPrice;
    const float parity = Parity(price, conversion);
    AppendHead(out, bond, parity, reference, conversion, true);
    // Without a service record the rows come from the preset, and AppendBidding closes the bold
    // tag on this path. The lead pushed first belongs to the opening row of AppendIssue.
    if (!brannic) {
        out.push_back(lead);
        AppendIssue(out, bond, conversion);
        out.push_back("<br>");
        AppendBidding(out, bond);
        return out;
    }
    // Three cases: a price above 0 is printed, 0 shows a dash, and a negative one leaves the row
    // out together with its lead.
    if (live.price >= 0.0) {
        out.push_back(lead);
        out.push_back(texts::Of(10071) + ": " + (live.price > 0.0 ? Price(live.price) : std::string("-")) +
                      "<br>");
    }
    out.push_back(lead);
    out.push_back(texts::Of(10036) + ": " + Price(bond.issuePrice14399) + "<br>");
    out.push_back(lead);
    std::string amount;
    // The stored amount is multiplied by 1000 before it is shortened for display, in double so
    // that a large issue keeps its digits.
    FormatLargeNumber(amount, 2, false, static_cast<double>(bond.issueAmount14399) * 1000.0);
    out.push_back(texts::Of(10109) + ": " + amount + "<br>");
    out.push_back(lead);
    const float value = ConversionStartValue(brannic->text8, brannic->figure9, marketNow);
    out.push_back(texts::Of(10041) + ": " + Percent(value) + "<br>");
    out.push_back(lead);
    out.push_back(texts::Of(kTextPremium) + ": " + Percent(PremiumPercent(live.ask, live.price, parity)) +
                  "<br>");
    out.push_back(lead);
    out.push_back(texts::Of(kTextListingDate) + ": " + Safe(brannic->text8) + "<br>");
    out.push_back(lead);
    // text10 is preferred as the expiry date, with text9 standing in when it is empty.
    out.push_back(texts::Of(kTextExpiryDate) + ": " +
                  Safe(brannic->text10.empty() ? brannic->text9 : brannic->text10) + "<br>");
    out.push_back("<font size=22>");
    out.push_back(texts::Of(10040) + ": " + texts::Of(16, brannic->figure8) + "</font><br>");
    out.push_back("<br>");
    out.push_back(kRule);
    out.push_back("<font size=22>");
    out.push_back(texts::Of(10123) + "</font><br>");
    out.push_back(lead);
    out.push_back(texts::Of(10124) + ": " + Safe(bond.startStopingConversion) + "<br>");
    out.push_back(lead);
    out.push_back(texts::Of(10125) + ": " + Safe(bond.endStopingConversion) + "<br>");
    // This path does not go through AppendBidding, so the bold tag opened by AppendHead is closed
    // here.
    out.push_back("</b>");
    return out;
}

// Works from the preset alone, with no live quote or service record. It opens the bold tag itself
// instead of calling AppendHead, since parity takes the title's place here, and relies on the
// closing AppendBidding to end it.
std::vector<std::string> InductionDescription(const ConvertibleBondPreset& bond, float price,
                                              float reference) {
    std::vector<std::string> out;
    const std::string lead = texts::Of(10117);
    const float conversion = bond.conversionPrice;
    const float parity = Parity(price, conversion);
    out.push_back("<b>");
    out.push_back("<font size=22>");
    // Two font tags are open at this point, the size and the colour, hence the two closing tags.
    out.push_back(texts::Of(10107) + "(Parity) <font color=\"#2ea7df\">" + Price(parity) +
                  "</font></font><br>");
    out.push_back(lead);
    out.push_back(texts::Of(10119) + ": " + Price(reference) + "<br>");
    out.push_back(lead);
    out.push_back(texts::Of(kTextConversionPrice) + ": " + Price(conversion) + "<br>");
    out.push_back(lead);
    out.push_back(texts::Of(10121) + ": " + Price(static_cast<float>(bond.conversionShares) / 1000.0f) +
                  "<br>");
    out.push_back(kRule);
    out.push_back("<font size=22>");
    out.push_back(texts::Of(10108) + "</font><br>");
    out.push_back(lead);
    out.push_back(texts::Of(8213) + ": " + Safe(bond.approvalDate) + "<br>");
    out.push_back(lead);
    out.push_back(texts::Of(kTextFilingReceived) + ": " + Safe(bond.receiveDate) + "<br>");
    out.push_back(lead);
    out.push_back(texts::Of(kTextEffective) + ": " + Safe(bond.effectiveDate) + "<br>");
    out.push_back(lead);
    out.push_back(texts::Of(10127) + ": " + Safe(bond.inquiryBidDateBegin) + "~" +
                  Safe(bond.inquiryBidDateEnd) + "<br>");
    // The lead for the first row of AppendIssue, which does not push its own.
    out.push_back(lead);
    AppendIssue(out, bond, conversion);
    out.push_back(lead);
    out.push_back(texts::Of(kTextExpiryDate) + ": " + Safe(bond.expiryDate) + "<br>");
    AppendBidding(out, bond);
    return out;
}

// Returns labels and marks in turn, a label at each even index and its Y or N right after it. The
// flags are not in numeric order: 1, 3 and 5 come first, then 2, 4 and 6, so a mark must be moved
// together with its label.
std::vector<std::string> TriggerRows(const datacenter::ConvertibleBondStrategyFields& s) {
    auto mark = [](bool set) { return std::string(set ? "Y" : "N"); };
    // Labels 10101 .. 10106 over the keys 10023, 10025, 10027, 10024, 10026, 10028.
    return {texts::Of(10101), mark(s.flag1), texts::Of(10102), mark(s.flag3),
            texts::Of(10103), mark(s.flag5), texts::Of(10104), mark(s.flag2),
            texts::Of(10105), mark(s.flag4), texts::Of(10106), mark(s.flag6)};
}

// Filled by position, so the order here has to follow the members of IssueEvents. The overload
// below gives the same six dates in the same order, which lets both sources be handled alike.
IssueEvents EventsOf(const ConvertibleBondPreset& bond) {
    return {bond.approvalDate,        bond.receiveDate,       bond.effectiveDate,
            bond.inquiryBidDateBegin, bond.inquiryBidDateEnd, bond.listingDate};
}

// The numbering of the fields has a gap: text10 is not one of these dates, and the inquiry period
// starts at text11.
IssueEvents EventsOf(const datacenter::ConvertibleBondStrategyFields& s) {
    // Keys 10005 .. 10010: approval, receive, effective, inquiry begin and end, listing.
    return {s.text7, s.text8, s.text9, s.text11, s.text12, s.text13};
}

}  // namespace bondterms
