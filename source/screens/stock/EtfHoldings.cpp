// The ETF page's models: palette, holdings folding and sorting, the holdings panel's geometry, the cell grid
// and the change between two compositions.
#include "screens/stock/EtfHoldings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>
#include <sstream>
#include <tuple>
#include <unordered_set>

#include "foundation/FiniteOrZero.h"
#include "foundation/Saturate.h"
#include "globalfunc/Geometry.h"

namespace etf {

namespace {

// A sort text as a number, when the whole text is one.
bool SortNumber(const std::string& text, double& value) {
    if (text.empty())
        return false;
    // from_chars stops at the first character it cannot use, so "12a" ends short of the end and is
    // refused. It also reads "inf" and "nan", which the finite check turns away.
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end && std::isfinite(value);
}

}  // namespace

// Walks the hue circle in bands of 64 entries, moving one channel per band while the other two
// stay at 0 or 1. Each band ends where the next begins: k = 63 gives red 1, blue 1, and k = 64
// only lowers red to 63/64.
std::vector<Colour> BuildSlicePalette() {
    std::vector<Colour> palette(kPaletteSize);
    for (int32_t k = 0; k < kPaletteSize; ++k) {
        const float t = static_cast<float>(k % 64 + 1) / 64.0f;
        Colour& c = palette[static_cast<size_t>(k)];
        switch (k / 64) {
        case 0: c = {1.0f, 0.0f, t, 1.0f}; break;
        case 1: c = {1.0f - t, 0.0f, 1.0f, 1.0f}; break;
        case 2: c = {0.0f, t, 1.0f, 1.0f}; break;
        case 3: c = {0.0f, 1.0f, 1.0f - t, 1.0f}; break;
        case 4: c = {t, 1.0f, 0.0f, 1.0f}; break;
        default: c = {1.0f, 1.0f - t, 0.0f, 1.0f}; break;
        }
    }
    return palette;
}

// Replaces both outputs. The first pass copies each row into the constituents and adds its weight
// to its industry; the later ones turn sums into shares, sort, then lay out colours and angles. A
// row without an industry still counts in the total, so the slices may not close the circle:
// weights 30 and 20 in one industry and 50 in none give a single slice of 0.5, from 0 to 180
// degrees.
void FoldHoldings(const std::vector<HoldingInput>& rows, const std::vector<Colour>& palette,
                  std::vector<IndustrySlice>& slices, std::vector<ConstituentRow>& constituents) {
    slices.clear();
    constituents.clear();
    float total = 0.0f;
    for (const HoldingInput& row : rows) {
        const float weight = FiniteOrZero(row.weight);
        // The constituent keeps the raw weight, finite or not; only the sums use the cleaned one.
        constituents.push_back({row.code, row.name, row.value, row.weight, row.change});
        auto found = std::find_if(slices.begin(), slices.end(),
                                  [&](const IndustrySlice& slice) { return slice.name == row.industry; });
        if (found != slices.end()) {
            found->value += weight;
        } else if (!row.industry.empty()) {
            IndustrySlice slice;
            slice.name = row.industry;
            slice.value = weight;
            // The index is the order of first appearance, taken before the sort, so a slice's
            // colour depends on the input order and not on its rank by share.
            slice.index = static_cast<int32_t>(slices.size());
            slices.push_back(std::move(slice));
        }
        total += weight;
    }
    for (IndustrySlice& slice : slices) {
        // A total of zero or less gives no shares instead of a division by zero. Sums that
        // overflow to infinity would divide to NaN, which the next line makes 0, so the sort
        // compares finite numbers only.
        const float share = total > 0.0f ? slice.value / total : 0.0f;
        slice.share = std::isfinite(share) ? share : 0.0f;
    }
    // This must come before the angles, which are accumulated in slice order. Equal shares keep
    // their order of first appearance.
    std::stable_sort(slices.begin(), slices.end(),
                     [](const IndustrySlice& a, const IndustrySlice& b) { return a.share > b.share; });
    float angle = 0.0f;
    for (IndustrySlice& slice : slices) {
        if (!palette.empty()) {
            const int64_t entry = (int64_t{slice.index} * kPaletteStride) % static_cast<int64_t>(palette.size());
            slice.colour = palette[static_cast<size_t>(entry)];
        }
        const float end = angle + slice.share * 360.0f;
        BuildArcVertices(slice.outline, angle, end);
        slice.fromDegrees = angle;
        slice.toDegrees = end;
        // A slice of no share has no sector (the fan builder would read its equal ends as a whole turn).
        if (end <= angle)
            slice.outline.clear();
        angle = end;
    }
}

// An unknown column or direction leaves the rows in their present order.
void SortConstituents(std::vector<ConstituentRow>& rows, int32_t column, int32_t direction) {
    if (column < kSortValue || column > kSortChange || (direction != kDescending && direction != kAscending))
        return;
    auto key = [column](const ConstituentRow& row) {
        return column == kSortValue ? row.value : column == kSortWeight ? row.weight : row.change;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const ConstituentRow& a, const ConstituentRow& b) {
        const float ka = key(a), kb = key(b);
        // Non-finite values go last in both directions and tie with one another. Comparing a NaN
        // directly would break the strict ordering that stable_sort requires.
        if (!std::isfinite(ka) || !std::isfinite(kb))
            return std::isfinite(ka) && !std::isfinite(kb);
        return direction == kDescending ? ka > kb : ka < kb;
    });
}

// ---- The holdings panel's geometry ----

int64_t HoldingsLayout::SliceRowTop(int32_t i) const {
    // Widening to 64 bits before adding and multiplying keeps long lists from overflowing.
    return int64_t{pieHeight} + industryHeaderHeight + int64_t{i} * rowHeight;
}

int64_t HoldingsLayout::CompanyHeaderTop() const {
    // Without slices the industry header takes no room either, and the company header moves up to
    // just below the pie.
    return slices > 0 ? SliceRowTop(slices) : int64_t{pieHeight};
}

int64_t HoldingsLayout::CompanyRowTop(int32_t j) const {
    return CompanyHeaderTop() + companyHeaderHeight + int64_t{j} * rowHeight;
}

int64_t HoldingsLayout::ContentHeight() const {
    // The top of the row after the last one is the bottom of the content. Without company rows
    // their header is not counted.
    return rows > 0 ? CompanyRowTop(rows) : CompanyHeaderTop();
}

int32_t HoldingsLayout::ScrollRange(int32_t panelHeight) const {
    return SaturateInt32(std::max<int64_t>(0, ContentHeight() - panelHeight));
}

// Takes y in panel coordinates and shifts the content up by the scroll. The pie and the industry
// rows above the company header give no hit; both edges of the header belong to it.
HoldingsHit HitHoldings(const HoldingsLayout& layout, int32_t scroll, int32_t y) {
    HoldingsHit hit;
    if (layout.rows <= 0)
        return hit;
    const int64_t top = layout.CompanyHeaderTop() - scroll;
    const int64_t bottom = top + layout.companyHeaderHeight;
    if (y >= top && y <= bottom) {
        hit.kind = HoldingsHit::kHeader;
        return hit;
    }
    if (y < top || layout.rowHeight <= 0)
        return hit;
    // Here y lies below the header, so the distance is at least 1. Multiples of the row height are
    // the lines between rows and hit nothing: with rows of 20, distances 1 to 19 are row 0, 20 is
    // a miss and 21 starts row 1.
    const int64_t into = int64_t{y} - bottom;
    if (into % layout.rowHeight == 0)
        return hit;
    const int64_t row = into / layout.rowHeight;
    if (row >= layout.rows)
        return hit;
    hit.kind = HoldingsHit::kRow;
    hit.row = static_cast<int32_t>(row);
    return hit;
}

// The first column cannot be picked, so the result counts from the second. Borders miss too: with
// widths 100, 60, 60, x = 130 gives 0, x = 160 gives -1 and x = 161 gives 1.
int32_t SortColumnAt(const std::vector<int32_t>& widths, int32_t x) {
    int64_t left = widths.empty() ? 0 : widths[0];
    for (size_t k = 1; k < widths.size(); ++k) {
        const int64_t right = left + widths[k];
        if (left < x && x < right)
            return static_cast<int32_t>(k) - 1;
        left = right;
    }
    return -1;
}

// ---- The ETF cell grid ----

int32_t GridScrollRange(size_t cells, int32_t cellHeight, int32_t panelHeight) {
    // Rounds up, so a partly filled last row counts as a full one.
    const int64_t gridRows = static_cast<int64_t>((cells + kGridColumns - 1) / kGridColumns);
    return SaturateInt32(std::max<int64_t>(0, gridRows * cellHeight - panelHeight));
}

int32_t CellAt(size_t cells, int32_t left, int32_t width, int32_t height, int32_t scroll, int32_t x, int32_t y) {
    if (width <= 0 || height <= 0)
        return -1;
    // Cells run left to right, then down. The strict comparisons leave the borders between cells
    // outside both neighbours.
    for (size_t i = 0; i < cells && i <= static_cast<size_t>(std::numeric_limits<int32_t>::max()); ++i) {
        const int64_t cellLeft = int64_t{left} + static_cast<int64_t>(i % kGridColumns) * width;
        const int64_t cellTop = static_cast<int64_t>(i / kGridColumns) * height - scroll;
        if (cellLeft < x && x < cellLeft + width && cellTop < y && y < cellTop + height)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// ---- Column widths ----

std::vector<int32_t> ColumnWidthsFromHint(const std::string& hint, int32_t width, size_t columns) {
    std::vector<int32_t> widths;
    if (columns == 0)
        return widths;
    std::istringstream in(hint);
    double fraction = 0.0;
    int64_t used = 0;
    while (widths.size() < columns && in >> fraction) {
        // Keeping the fraction within 0 to 1 keeps the product within the int32 range of the cast,
        // which drops any part of a pixel.
        const double clean = std::isfinite(fraction) && fraction > 0.0 ? std::min(fraction, 1.0) : 0.0;
        widths.push_back(static_cast<int32_t>(clean * std::max(width, 0)));
        used += widths.back();
    }
    const size_t given = widths.size();
    if (given < columns) {
        // Columns the hint does not reach share the rest equally, or get 0 when the hint used it
        // all up. Division remainders stay unused: width 200, hint "0.5" and four columns give
        // 100, 33, 33, 33.
        const int64_t left = std::max<int64_t>(0, int64_t{width} - used);
        const int64_t each = left / static_cast<int64_t>(columns - given);
        widths.resize(columns, static_cast<int32_t>(each));
    }
    return widths;
}

// ---- Composition changes ----

CompositionChange CompareCompositions(std::vector<Composition> compositions) {
    CompositionChange change;
    if (compositions.size() < 2)
        return change;
    // Numbers before texts, numbers by value, texts as texts: one order whatever the mix.
    auto key = [](const Composition& c) {
        double number = 0.0;
        const bool isNumber = SortNumber(c.sort, number);
        // The flag is negated because false sorts before true. The unused field gets a fixed value
        // so that it cannot affect the order; "9" and "9.0" therefore tie and keep their input
        // order.
        return std::make_tuple(!isNumber, isNumber ? number : 0.0, isNumber ? std::string() : c.sort);
    };
    std::stable_sort(compositions.begin(), compositions.end(),
                     [&](const Composition& a, const Composition& b) { return key(a) < key(b); });
    // The two lowest keys are compared; further compositions play no part.
    const Composition& earlier = compositions[0];
    const Composition& later = compositions[1];
    const std::unordered_set<std::string> inEarlier(earlier.stockNos.begin(), earlier.stockNos.end());
    const std::unordered_set<std::string> inLater(later.stockNos.begin(), later.stockNos.end());
    // The sets serve only for look-up. Walking the lists themselves keeps each result in its
    // composition's own order.
    for (const std::string& stockNo : later.stockNos)
        if (!inEarlier.count(stockNo))
            change.added.push_back(stockNo);
    for (const std::string& stockNo : earlier.stockNos)
        if (!inLater.count(stockNo))
            change.removed.push_back(stockNo);
    return change;
}

}  // namespace etf
