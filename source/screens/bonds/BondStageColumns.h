// What the bond stage lists share about their tables: header widths from the layout, the text formats of
// their cells and the marks of a strategy condition.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class VCListBox;

namespace bondstage {

inline constexpr int32_t kTextPrice = 9;     // one double: prices and values
inline constexpr int32_t kTextCount = 16;    // one int
inline constexpr int32_t kTextPercent = 70;  // one double: percentages and rates
inline constexpr int32_t kTextNotListed = 8221;

// A header's column widths, given in its "Hint" as whitespace-separated pixel counts. Pieces that are not
// whole non-negative numbers end the list, so a broken hint gives fewer columns, never garbage widths.
std::vector<int32_t> ParseHeaderWidths(const std::string& hint);
// The list box's column widths from its hint, in the hint's proportions of the box's width; nothing for a
// null box or a hint without widths.
void ApplyHeaderWidths(VCListBox* box);
// The lefts of the columns from `left`, one per width.
std::vector<int32_t> ColumnLefts(int32_t left, const std::vector<int32_t>& widths);

}  // namespace bondstage
