// The bond tables' comparators and cell texts.
#include "screens/bonds/BondShared.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/ConvertibleBondPreset.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "screens/stock/TradingHours.h"
#include "ui/TextIds.h"

namespace bonds {

namespace {

// Supplies the bond tables with row order, cell texts and row contents. A comparator factory
// captures a pointer to a Row field and a direction, and SortRows applies the closure to the owned
// rows. FillBrannicRow turns one data-centre record into a row, using the date helpers here and
// the stock and bond tables, and BrannicQuoteBody walks the data centre's list to name the symbols
// to ask quotes for.
constexpr size_t kCbSharedDateLength = 10;
constexpr size_t kCbSharedPackedDateLength = 8;
constexpr int32_t kCbSharedWindowMonths = 3;

// A key that is not a number sorts as the lowest, so the order stays strict and weak.
double CbSharedKey(double value) {
    // Left as it is, a NaN would be neither before nor after 1 and 2 alike, though 1 is before 2,
    // and std::sort must not be given such an order.
    return std::isnan(value) ? -std::numeric_limits<double>::infinity() : value;
}

// The tie-break of every shape: the stock id, then the bond id.
bool CbSharedTieBefore(const Row& a, const Row& b) {
    if (a.stockId != b.stockId)
        return a.stockId < b.stockId;
    return a.cbId < b.cbId;
}

// A float and an int32_t both fit a double exactly, so widening the keys never makes two different
// values equal.
template <class T>
RowLess CbSharedByNumber(T Row::*field, bool descending) {
    return [field, descending](const Row& a, const Row& b) {
        const double x = CbSharedKey(static_cast<double>(a.*field));
        const double y = CbSharedKey(static_cast<double>(b.*field));
        // Descending swaps the operands instead of negating the result, since a negated "less"
        // would put equal keys before each other. The tie-break ignores the direction, so tied
        // rows keep ascending ids in both orders.
        if (x != y)
            return descending ? y < x : x < y;
        return CbSharedTieBefore(a, b);
    };
}

}  // namespace

RowLess ByValue(float Row::*field, bool descending) {
    return CbSharedByNumber(field, descending);
}

RowLess ByValue(double Row::*field, bool descending) {
    return CbSharedByNumber(field, descending);
}

RowLess ByValue(int32_t Row::*field, bool descending) {
    return CbSharedByNumber(field, descending);
}

RowLess ByText(std::string Row::*field, bool descending) {
    return [field, descending](const Row& a, const Row& b) {
        const std::string& x = a.*field;
        const std::string& y = b.*field;
        if (x != y)
            return descending ? y < x : x < y;
        return CbSharedTieBefore(a, b);
    };
}

// With the bond id as the field, the last comparison is reached only for equal ids and gives
// false, as a strict order needs.
RowLess ById(std::string Row::*field, bool descending) {
    return [field, descending](const Row& a, const Row& b) {
        const std::string& x = a.*field;
        const std::string& y = b.*field;
        if (x != y)
            return descending ? y < x : x < y;
        // Two bonds of one stock: the bond id decides.
        return a.cbId < b.cbId;
    };
}

RowLess ByFlag(bool Row::*field, bool flagFirst) {
    return [field, flagFirst](const Row& a, const Row& b) {
        const bool x = a.*field;
        const bool y = b.*field;
        // The flags differ here, so exactly one is set: x puts a first when flagged rows lead, y
        // puts it first when they trail.
        if (x != y)
            return flagFirst ? x : y;
        return CbSharedTieBefore(a, b);
    };
}

RowLess ByValueMissingLast(float Row::*field, bool descending) {
    return [field, descending](const Row& a, const Row& b) {
        // Anything at or beyond the missing mark, or not a number, is "no data" and goes last in both orders.
        const auto missing = [](float v) { return !(v < Row::kMissing); };
        const float x = a.*field;
        const float y = b.*field;
        const bool mx = missing(x);
        const bool my = missing(y);
        // Just one row lacks data, so a goes first exactly when b is the one without; the
        // direction is not consulted.
        if (mx != my)
            return my;
        // Two rows without data skip their values, so even two NaNs reach the id tie-break.
        if (!mx && x != y)
            return descending ? y < x : x < y;
        return CbSharedTieBefore(a, b);
    };
}

// Rows sharing an index compare as equal, and std::sort promises no order between them.
RowLess ByCreation() {
    return [](const Row& a, const Row& b) { return a.index < b.index; };
}

std::map<std::string, std::string> MatchTexts(GuardedList<GameCenter::Match> GameCenter::*list) {
    std::map<std::string, std::string> texts;
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return texts;
    const GuardedList<GameCenter::Match>& matches = center->*list;
    const size_t count = matches.Size();
    for (size_t i = 0; i < count; ++i) {
        // A null entry is skipped, and emplace leaves an existing key alone, which is what keeps a
        // symbol's first text.
        if (RefPtr<GameCenter::Match> match = matches.At(i))
            texts.emplace(match->symbol, match->matchText);
    }
    return texts;
}

void SortRows(Rows& rows, const RowLess& less) {
    if (!less)
        return;
    // Only the owning pointers move, so a Row keeps its address while its position changes. Each
    // pointer is dereferenced, so none may be null.
    std::sort(rows.begin(), rows.end(),
              [&less](const std::unique_ptr<Row>& a, const std::unique_ptr<Row>& b) { return less(*a, *b); });
}

namespace {

// The value a cell shows with `decimals` decimals: 0 for one that is not a number, and a value that rounds to
// zero as 0, so a tiny loss never reads "-0%".
double ShownValue(double value, int32_t decimals) {
    if (!std::isfinite(value))
        return 0.0;
    const double scale = std::pow(10.0, decimals);
    // With one decimal, -0.04 scales to -0.4 and rounds to -0, which equals 0, so 0 is returned.
    // -0.06 rounds to -1 and comes back unrounded as -0.06, leaving the rounding to the text.
    return std::round(value * scale) == 0.0 ? 0.0 : value;
}

}  // namespace

std::string PriceText(double value) {
    std::string text;
    return GetText(text, texts::kOneDecimal, ShownValue(value, 1));
}

std::string PercentText(double value) {
    std::string text;
    return GetText(text, texts::kPercent, ShownValue(value, 0));
}

std::string CountText(int32_t value) {
    std::string text;
    return GetText(text, texts::kInteger, value);
}

std::string FormatBondDate(const std::string& text) {
    if (text.size() < kCbSharedDateLength)
        return {};
    // Everything from the sixth character on goes in the first line, so a time after the date
    // would stay there too.
    return text.substr(5) + "\n" + text.substr(0, 4);
}

// ---------------------------------------------------------------------------------------------------------
// The Hollin tables' rows

std::string DashedDate(const std::string& text) {
    // Only the length is tested: "20240315" becomes "2024-03-15", while an already dashed date has
    // ten characters and passes through.
    if (text.size() != kCbSharedPackedDateLength)
        return text;
    return text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2);
}

bool NewListingWindowEnd(const std::string& listingDate, std::tm& end) {
    if (listingDate.size() < kCbSharedDateLength)
        return false;
    // Year, month and day as written, whatever separates them; the day is not checked against the month.
    std::tm listed{};
    ParseDateTime(listingDate, listed);
    int32_t year = listed.tm_year + 1900;
    int32_t month = listed.tm_mon + 1;
    // Stepping month by month carries the year: from 2023-11-15 the month goes 12, then 1 of 2024,
    // then 2, giving 2024-02-15.
    for (int32_t i = 0; i < kCbSharedWindowMonths; ++i) {
        if (month >= 12) {
            month = 1;
            ++year;
        } else {
            ++month;
        }
    }
    // Clearing the whole struct leaves the time at 00:00:00, so a time of day in the listing text
    // does not move the window's end.
    end = std::tm{};
    end.tm_year = year - 1900;
    end.tm_mon = month - 1;
    end.tm_mday = listed.tm_mday;
    return true;
}

bool FillBrannicRow(Row& row, const datacenter::ConvertibleBond_Brannic& record, uint32_t index,
                    const std::tm& now) {
    // The stock is looked up before the first write, so a false return leaves the row's fields as
    // they were.
    const auto* stock = StockPreset::Find(record.text3);
    if (!stock)
        return false;
    row.index = index;
    row.cbId = record.text1;
    row.name = record.text2;
    row.nameAndId = row.name + "\n" + row.cbId;
    row.stockId = record.text3;
    row.stockName = record.text4;
    row.classification = stock->Classification;
    row.extraText1 = record.text5;
    row.premiumRate = FiniteOrZero(record.figure3);
    row.conversionPrice = FiniteOrZero(record.figure4);
    row.receiveDate = record.text6;
    row.effectiveDate = record.text7;
    row.listingDate = record.text8;
    // text10 takes precedence, and text9 is used only when it is empty.
    row.expiryDate = DashedDate(!record.text10.empty() ? record.text10 : record.text9);
    row.lastClose = FiniteOrZero(record.figure5);
    row.issuePrice = FiniteOrZero(record.figure1);
    row.stockVolume = record.figure7;
    row.strategyInt1 = record.figure8;
    row.strategyReal1 = FiniteOrZero(record.figure9);
    // A conversion price of 50 gives 2; a zero or negative one gives 0 and avoids the division.
    // The price must therefore be set first.
    row.strategyReal2 = row.conversionPrice > 0 ? 100.0f / row.conversionPrice : 0.0f;
    row.strategyReal4 = FiniteOrZero(record.figure13);
    row.strategyInt3 = record.figure14;
    row.strategyInt4 = record.figure15;
    row.strategyInt5 = record.figure16;
    row.strategyReal6 = FiniteOrZero(record.figure22);
    // The empty test must come first, because back() on an empty string is undefined.
    row.firstIssue = !row.cbId.empty() && row.cbId.back() == '1';
    // No quote yet: no parity, and premium and spread marked as missing (not 0, which would meet a
    // condition).
    row.ComputeFigures();

    // A bond listed less than three months ago: its listing date-time up to the window's end.
    double sinceListing = 0;
    std::tm windowEnd{};
    if (kit::SecondsSince(now, row.listingDate, sinceListing) &&
        NewListingWindowEnd(row.listingDate, windowEnd)) {
        std::tm at = now;
        const bool inWindow = DiffTimeSeconds(at, windowEnd) <= 0;
        // This also holds before the listing: for a bond listing on 2024-05-10, 2024-05-01 is
        // ahead of the window's end on 2024-08-10, so the figure is zeroed, yet the row is neither
        // listed nor highlighted.
        if (inWindow)
            row.strategyReal1 = 0;
        row.isListed = sinceListing >= 0;
        row.highlighted = row.isListed && inWindow;
    }
    // A bond whose conversion is suspended today, from the bond table.
    if (const auto* bond = ConvertibleBondPreset::Find(row.cbId)) {
        // Replaces the value taken from figure13 above, which stays only when the bond table does
        // not know the bond.
        row.strategyReal4 = FiniteOrZero(bond->volume5Davg);
        row.extraText2 = bond->startStopingConversion;
        row.extraText3 = bond->endStopingConversion;
        // Both ends of the suspension count as inside. This step only ever sets the highlight, so
        // one given by the new-listing window survives.
        double sinceStart = 0, sinceEnd = 0;
        if (!row.extraText2.empty() && !row.extraText3.empty() &&
            kit::SecondsSince(now, row.extraText2, sinceStart) &&
            kit::SecondsSince(now, row.extraText3, sinceEnd) && sinceStart >= 0 && sinceEnd <= 0)
            row.highlighted = true;
    }
    return true;
}

// Records (A1, S1), (A2, S1) and (B1, S2) give the order A1, A2, B1, S1, S2. Without a data centre
// the body is built from an empty list.
std::string BrannicQuoteBody() {
    std::vector<std::string> bonds;
    std::vector<std::string> stocks;
    std::set<std::string> seen;
    if (GameCenter* center = GameCenter::Instance()) {
        const size_t count = center->hollinBondList.Size();
        for (size_t k = 0; k < count; ++k) {
            RefPtr<GameCenter::ConvertibleBond_Brannic> record = center->hollinBondList.At(k);
            if (!record)
                continue;
            bonds.push_back(record->text1);
            // insert reports true only the first time a stock id is seen, so the set filters
            // repeats while the vector keeps the order.
            if (seen.insert(record->text3).second)
                stocks.push_back(record->text3);
        }
    }
    bonds.insert(bonds.end(), stocks.begin(), stocks.end());
    return GameCenter::SymbolListBody(bonds);
}

bool InBrannicQuoteHours() {
    return kit::TradingDayBetween(8, 30, 13, 35);
}

}  // namespace bonds
