// The ETF page's models: the cells of its ETF grid, an ETF's holdings folded into industry slices and
// constituent rows, the geometry the holdings panel paints, hit-tests and scrolls by, and the change between two
// compositions of an ETF.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace etf {

// One ETF of the cell grid: its code is what the page selects and asks for.
struct EtfCell {
    std::string name;
    std::string code;
    bool selected = false;
};

using Colour = std::array<float, 4>;

// One industry of the pie and the industry table.
struct IndustrySlice {
    std::string name;
    float value = 0.0f;   // the summed weight of its rows
    float share = 0.0f;   // of the total weight, 0..1
    int32_t index = 0;    // the slices there were when the industry was first met
    Colour colour{0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<float> outline;  // the sector's fan, x y pairs in the unit square, centre first
    float fromDegrees = 0.0f;    // the sector, clockwise from 12 o'clock
    float toDegrees = 0.0f;
};

// One constituent of the table under the pie.
struct ConstituentRow {
    std::string code;
    std::string name;
    float value = 0.0f;
    float weight = 0.0f;  // a percentage
    float change = 0.0f;  // signed
};

// A holdings row as the service sends it: the columns the panel uses.
struct HoldingInput {
    std::string code;      // column 2
    std::string name;      // column 3
    std::string industry;  // column 4; empty: in no slice
    float value = 0.0f;    // column 6
    float weight = 0.0f;   // column 7
    float change = 0.0f;   // column 8
};

// 384 colours in six runs of 64 steps around the colour wheel, from red through magenta, blue, cyan, green and
// yellow back to red; a slice takes entry (index x 19) mod 384, so neighbouring industries stay apart.
constexpr int32_t kPaletteSize = 384;
constexpr int32_t kPaletteStride = 19;
std::vector<Colour> BuildSlicePalette();

// Folds the rows into slices and constituents: slices by share, largest first, each with its colour and its
// sector of the circle (from 0 degrees, in sorted order); rows without an industry count in the total but make
// no slice, so the pie then leaves their gap. A weight that is not finite counts as 0; a total of 0 or less
// gives every slice a share of 0.
void FoldHoldings(const std::vector<HoldingInput>& rows, const std::vector<Colour>& palette,
                  std::vector<IndustrySlice>& slices, std::vector<ConstituentRow>& constituents);

// Sort columns of the constituent table and their directions.
enum SortColumn : int32_t { kSortValue = 0, kSortWeight = 1, kSortChange = 2 };
enum SortDirection : int32_t { kDescending = 0, kAscending = 1 };
// Sorts by the column's key in the direction; a key that is not a number sorts last either way. Another column
// or direction leaves the order as it is.
void SortConstituents(std::vector<ConstituentRow>& rows, int32_t column, int32_t direction);

// ---- The holdings panel's geometry ----

// The vertical layout of the panel in its own coordinates before scrolling: the pie area, then (only when there
// are slices) the industry header and one row per slice, then the constituent header and one row per
// constituent. The painter, the click test and the scroll range all read it, so what is drawn is what is hit.
struct HoldingsLayout {
    int32_t pieHeight = 0;             // CircleBasePanel's height
    int32_t industryHeaderHeight = 0;  // EtfIndustryListBox's height
    int32_t companyHeaderHeight = 0;   // EtfCompanyListBox's height
    int32_t rowHeight = 0;             // EtfLabel's height
    int32_t slices = 0;
    int32_t rows = 0;

    // The industry header's top (meaningful with slices only) and slice i's row top.
    int64_t IndustryHeaderTop() const { return pieHeight; }
    int64_t SliceRowTop(int32_t i) const;
    // The constituent header's top: below the slice rows, or right below the pie without slices.
    int64_t CompanyHeaderTop() const;
    int64_t CompanyRowTop(int32_t j) const;
    // The content's whole height.
    int64_t ContentHeight() const;
    // What the panel scrolls: the content past the panel's height, never below 0.
    int32_t ScrollRange(int32_t panelHeight) const;
};

// Where a press at panel-relative y (with the panel scrolled by `scroll`) lands.
struct HoldingsHit {
    enum Kind { kNothing, kHeader, kRow } kind = kNothing;
    int32_t row = -1;  // kRow: the constituent's index
};
// The header from its top to its bottom edge inclusive; a row strictly inside its band (a press on the line
// between two rows selects neither); nothing without constituents, above the header or below the last row.
HoldingsHit HitHoldings(const HoldingsLayout& layout, int32_t scroll, int32_t y);
// The sortable column of the constituent header under x, given its column widths: column k (from 1) strictly
// between the sums of the widths before and through it gives sort column k - 1; the name column and the column
// edges give -1.
int32_t SortColumnAt(const std::vector<int32_t>& widths, int32_t x);

// ---- The ETF cell grid (three cells a row) ----

constexpr int32_t kGridColumns = 3;
// How far the grid of `cells` cells of `cellHeight` scrolls in a panel `panelHeight` high.
int32_t GridScrollRange(size_t cells, int32_t cellHeight, int32_t panelHeight);
// The cell under a panel-relative point, or -1: cell i sits at column i mod 3, row i div 3 of cells of
// width x height, the first at `left`, all moved up by `scroll`; edges belong to no cell.
int32_t CellAt(size_t cells, int32_t left, int32_t width, int32_t height, int32_t scroll, int32_t x, int32_t y);

// ---- Column widths ----

// A list's column widths from its hint's decimal fractions of `width` ("0.3 0.7"); columns the hint does not
// give share what is left equally. Fractions that are not finite or below 0 count as 0.
std::vector<int32_t> ColumnWidthsFromHint(const std::string& hint, int32_t width, size_t columns);

// ---- Composition changes ----

// One composition of an ETF as the service sends it.
struct Composition {
    std::string sort;
    std::vector<std::string> stockNos;
};
// The stocks only in the later composition (in its order) and only in the earlier one (in its order).
struct CompositionChange {
    std::vector<std::string> added;
    std::vector<std::string> removed;
};
// The compositions ordered by `sort` (as numbers when both are, else as texts; equal sorts keep the service's
// order): the first is the earlier, the second the later, whichever order they came in. Fewer than two: no
// change.
CompositionChange CompareCompositions(std::vector<Composition> compositions);

}  // namespace etf
