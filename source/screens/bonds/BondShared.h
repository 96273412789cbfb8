// What the bond tables share: the comparators their column sorts are made of, the texts of their cells, the
// reading of their match replies, and the rows, dates and quote body of the two Hollin (Brannic) tables.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "screens/bonds/ConvertibleBondUIRow.h"

namespace datacenter {
class ConvertibleBond_Brannic;
}

namespace bonds {

using Row = ConvertibleBondRow;
using Rows = std::vector<std::unique_ptr<ConvertibleBondRow>>;
// A strict "comes before" on two rows.
using RowLess = std::function<bool(const Row&, const Row&)>;

// Every comparator is a strict weak order however the values come: a value that is not a number sorts as the
// lowest, and rows whose keys are equal fall back on the stock id, then on the bond id, so a sort gives the
// same order every time.

// Numbers: unequal keys ascending or descending, equal keys by stock id.
RowLess ByValue(float Row::*field, bool descending);
RowLess ByValue(double Row::*field, bool descending);
RowLess ByValue(int32_t Row::*field, bool descending);
// Texts (marks, dates): byte-wise, a prefix first; equal texts by stock id.
RowLess ByText(std::string Row::*field, bool descending);
// The bond id or the stock id alone, byte-wise.
RowLess ById(std::string Row::*field, bool descending);
// Rows with the flag first (or last), then by stock id.
RowLess ByFlag(bool Row::*field, bool flagFirst);
// Figures holding kMissing when there is no data: those rows end last in both orders.
RowLess ByValueMissingLast(float Row::*field, bool descending);
// The order the rows were made in.
RowLess ByCreation();

// Sorts the owned rows with the comparator; nothing for an empty one.
void SortRows(Rows& rows, const RowLess& less);

// ---- Match replies ----
// The data centre's match list (`list` of its lists) as texts by symbol; a symbol seen twice keeps its first
// text. Empty without a data centre.
std::map<std::string, std::string> MatchTexts(GuardedList<GameCenter::Match> GameCenter::*list);

// Calls `read(row, matchText)` for each match of `list`, in the list's order, with the first of the owned
// `rows` whose `id` is the match's symbol; a match no row has is passed over.
template <class OwnedRows, class Id, class Read>
void ReadMatches(const GuardedList<GameCenter::Match>& list, OwnedRows& rows, Id id, Read read) {
    const size_t count = list.Size();
    for (size_t i = 0; i < count; ++i) {
        RefPtr<GameCenter::Match> match = list.At(i);
        if (!match)
            continue;
        auto found = std::find_if(rows.begin(), rows.end(),
                                  [&](const auto& row) { return (*row).*id == match->symbol; });
        if (found != rows.end())
            read(**found, match->matchText);
    }
}

// ---- Cell texts ----
// Text 9 of the value (0 for a value that is not a number or that rounds to zero, never "-0.0").
std::string PriceText(double value);
// Text 70 of the value (a percentage; 0 for a value that is not a number or that rounds to zero).
std::string PercentText(double value);
// Text 16 of the value (a count).
std::string CountText(int32_t value);
// "2021-03-15" as "03-15" over "2021"; a text shorter than a date gives an empty text.
std::string FormatBondDate(const std::string& text);

// ---- The Hollin tables' rows ----
// "yyyymmdd" as "yyyy-mm-dd"; a text of any other length as it is.
std::string DashedDate(const std::string& text);
// The end of a listing's new-listing window as a date-time: three months on with the day kept, so a listing
// on 30 November ends on "30 February", which the date arithmetic carries into March. False for a text
// shorter than a date, which opens no window.
bool NewListingWindowEnd(const std::string& listingDate, std::tm& end);
// The row of a record of the Hollin bond table at `now` (UTC+8): the record's values, the stock's
// classification, the new-listing window and the bond table's conversion suspension. False, the row half
// made, when the stock table does not know the record's stock.
bool FillBrannicRow(Row& row, const datacenter::ConvertibleBond_Brannic& record, uint32_t index,
                    const std::tm& now);
// The body of the Hollin tables' match and best-five requests: every bond id of the data centre's Hollin list
// in list order, then each stock id once in order of first appearance.
std::string BrannicQuoteBody();
// Whether the Hollin tables poll their quotes now: a trading day, 08:30 to 13:35.
bool InBrannicQuoteHours();

}  // namespace bonds
