// The bond terms shown beside the bond charts: the HTML description of a bond's preset row with its live
// quote and Brannic record, the induction screen's description, its six strategy marks, and the figures both
// are made of (parity, premium, the live price rule, the conversion start three months after listing).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class ConvertibleBondPreset;
namespace datacenter {
class ConvertibleBond_Brannic;
struct ConvertibleBondStrategyFields;
}  // namespace datacenter

namespace bondterms {

// The bond's live quote as the description reads it: price -1 while there is none.
struct LiveBondQuote {
    bool read = false;  // a quote was there (the screen keeps its values)
    double price = -1.0;
    double ask = 0.0;  // the match's seventh value
    double open = 0.0;
    double high = 0.0;
    double low = 0.0;
    int32_t volume = 0;
};

// The live price as it may be shown: a session-1 record's price stands only in the phases its flags allow.
struct SessionFlags {
    int32_t tradingSession = -1;
    bool today = false;
    bool preOpenTrial = false;
    bool closingTrial = false;
};
double SessionPrice(double price, const SessionFlags& flags, const std::tm& marketNow);

// The bond's live record read under the registry's lock; nothing read while the match text is empty.
LiveBondQuote ReadLiveBondQuote(const std::string& bondCode, const std::tm& marketNow);

// price x 100 / conversion price, single precision; 0 when the conversion price is not above 0.
float Parity(float price, float conversionPrice);
// (ask / parity - 1) x 100 while ask, price and parity are above 0, else 0; non-finite gives 0.
float PremiumPercent(double ask, double price, float parity);

// The date three months after a "yyyy-mm-dd" listing date, the day kept (a day past the month's end
// carries into the next month); false for a text shorter than ten characters.
bool ConversionStart(const std::string& listingDate, std::tm& start);
// The Brannic value shown from the conversion start on; 0 before it. A short listing text keeps the value.
float ConversionStartValue(const std::string& listingDate, float value, const std::tm& marketNow);

// The analysis screen's description entries (joined without separators). Without a Brannic record the
// preset's own conversion price is used (C). Preset and service texts are escaped.
std::vector<std::string> AnalysisDescription(const ConvertibleBondPreset& bond,
                                             const datacenter::ConvertibleBond_Brannic* brannic, float price,
                                             float reference, const LiveBondQuote& live,
                                             const std::tm& marketNow);
std::vector<std::string> InductionDescription(const ConvertibleBondPreset& bond, float price,
                                              float reference);
// Twelve rows: six condition labels each followed by its mark, "Y" for a set flag, else "N".
std::vector<std::string> TriggerRows(const datacenter::ConvertibleBondStrategyFields& strategy);

// The issue events of a bond as the chart bands them: approval, receive, effective, the inquiry-bid period
// (begin, end) and listing, each "yyyy-mm-dd" or empty.
struct IssueEvents {
    std::string approval, receive, effective, inquiryBegin, inquiryEnd, listing;
};
IssueEvents EventsOf(const ConvertibleBondPreset& bond);
IssueEvents EventsOf(const datacenter::ConvertibleBondStrategyFields& strategy);

}  // namespace bondterms
