// The Hollin strategy table's columns: each strategy's header from its title list box, the column sets the
// strategies share (A to E), their order, header hits and cells.
#include "screens/bonds/ConvertibleBondBrannicStgUI.h"

#include <algorithm>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "foundation/StringPreset.h"
#include "screens/bonds/BondStageColumns.h"
#include "ui/ChartDraw.h"

namespace {

// The column sets: strategies 0 to 6 show sets A, B, C, D, B, D, E.
enum class CbStgColumnSet { kA, kB, kC, kD, kE };
// Strategy 0 and an index outside 0 to 6 both land on set A through the default, so ColumnOrder
// and IsAmberCell test the range before they ask for the set.
CbStgColumnSet CbStgSetOf(int32_t strategy) {
    switch (strategy) {
        case 1:
        case 4:
            return CbStgColumnSet::kB;
        case 2:
            return CbStgColumnSet::kC;
        case 3:
        case 5:
            return CbStgColumnSet::kD;
        case 6:
            return CbStgColumnSet::kE;
        default:
            return CbStgColumnSet::kA;
    }
}

// The text of a spread ratio without a bid or an ask.
constexpr int32_t kCbStgTextNoSpread = 8186;
// A bond with this many days left or fewer shows its days (or, in set E, its own count) in amber.
constexpr int32_t kCbStgAmberDays = 29;
// Red, green, blue and alpha, each as a fraction of 255. PaintStrategyRow hands this array's
// address to StampCell for an amber cell and a null pointer for a cell in the text colour.
constexpr float kCbStgAmber[4] = {248.0f / 255.0f, 201.0f / 255.0f, 28.0f / 255.0f, 1.0f};
// The veil over a signal that did not match.
constexpr float kCbStgUnmatchedVeil[4] = {205.0f / 255.0f, 205.0f / 255.0f, 205.0f / 255.0f, 128.0f / 255.0f};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Columns

std::vector<int32_t> ConvertibleBondBrannicStgUI::ColumnWidths(int32_t strategy) const {
    // The result is empty when the strategy has no title list box or its widths do not add up to
    // more than zero. ColumnCount then gives 0, and the header gets no laid-out columns.
    const VCListBox* box = GetTitleListBox(strategy);
    if (!box)
        return {};
    std::vector<int32_t> widths = bondstage::ParseHeaderWidths(box->hint);
    // The sum is kept in 64 bits, since several 32-bit widths could overflow a 32-bit total.
    int64_t total = 0;
    for (int32_t w : widths)
        total += w;
    // The total is the divisor of the scaling below, so zero must leave here.
    if (total <= 0)
        return {};
    // The hint is in design pixels; the box was scaled with the page, so the columns share its real width in
    // the hint's proportions.
    for (int32_t& w : widths)
        w = static_cast<int32_t>(int64_t{w} * std::max(box->width, 0) / total);
    // The division rounds down, so the columns together can be a few pixels narrower than the box.
    // Hint widths 100, 50 and 50 in a box 301 wide give 150, 75 and 75, which is 300. A negative
    // box width counts as 0.
    return widths;
}

// The smallest of three counts wins: with 10 titles but 9 widths the strategy has at most 9
// columns. LayoutStrategyColumns relies on this to index both the widths and the titles without a
// further check.
int32_t ConvertibleBondBrannicStgUI::ColumnCount() const {
    const VCListBox* box = GetTitleListBox(strategyIndex_);
    if (!box)
        return 0;
    const size_t widths = ColumnWidths(strategyIndex_).size();
    return static_cast<int32_t>(std::min({box->items.size(), widths, static_cast<size_t>(kTitleColumns)}));
}

// The strategies share one set of title labels. Labels past the strategy's count keep their former
// place and caption, which is why painting and header hits are both given ColumnCount.
void ConvertibleBondBrannicStgUI::LayoutStrategyColumns() {
    const VCListBox* box = GetTitleListBox(strategyIndex_);
    if (!box || !titlePanel_)
        return;
    const std::vector<int32_t> widths = ColumnWidths(strategyIndex_);
    const int32_t count = ColumnCount();
    // The running edge is 64 bits wide and is cut to INT32_MAX only when it is stored in a label,
    // so adding up large widths cannot wrap.
    int64_t left = titlePanel_->left;
    for (int32_t k = 0; k < count; ++k) {
        VCLabel* label = GetTitleLabel(k);
        if (!label)
            continue;
        label->left = static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX));
        label->width = widths[static_cast<size_t>(k)];
        // The title is copied first, so taking out its line breaks leaves the list box's own item
        // as it was.
        std::string title = box->items[static_cast<size_t>(k)];
        std::erase(title, '\n');
        std::erase(title, '\r');
        label->caption = title;
        left += label->width;
    }
}

// The order matters: the base fitting chains the title labels by their present widths and would
// overwrite the strategy's places if it ran second. The strategy's layout also reads the panel's
// place and the box's width after the page has been fitted.
void ConvertibleBondBrannicStgUI::FitToMainFrame() {
    ConvertibleBondUI::FitToMainFrame();
    if (ControlsComplete())
        LayoutStrategyColumns();
}

// No column filter is passed, so a column without an order can be named too, such as column 8 of
// strategy 2; ColumnOrder answers null for it.
int32_t ConvertibleBondBrannicStgUI::HeaderColumnAt(int32_t x, int32_t y) {
    return TitleColumnAt(x, y, ColumnCount());
}

// ---------------------------------------------------------------------------------------------------------
// Order

bonds::RowLess ConvertibleBondBrannicStgUI::ColumnOrder(int32_t strategy, int32_t column, int32_t order) {
    // Without this test a bad index would get set A's comparators, because CbStgSetOf maps unknown
    // strategies to that set.
    if (strategy < 0 || strategy >= kStrategies)
        return {};
    const bool descending = order == 0;
    // The id columns: order 0 ascending.
    const bool idDescending = !descending;
    const CbStgColumnSet set = CbStgSetOf(strategy);
    const bool setB = set == CbStgColumnSet::kB;
    using Row = ConvertibleBondRow;
    // The cases must follow the cells that PaintStrategyRow stamps under the same column numbers,
    // or a tap on a header would order the rows by a figure shown elsewhere. A change to a column
    // set belongs in both places.
    switch (column) {
        case 0:
            return bonds::ByText(&Row::marks, descending);
        case 1:
            return bonds::ById(&Row::stockId, idDescending);
        // From here set B differs: its bond stands in column 2, where the other sets show the
        // stock's change and keep the bond for column 4.
        case 2:
            return setB ? bonds::ById(&Row::cbId, idDescending)
                        : bonds::ByValue(&Row::stockChangePercent, descending);
        case 3:
            return bonds::ByValue(&Row::stockPrice, descending);
        case 4:
            // With order 0, strategy 3 lists its bond ids ascending and strategy 5 lists them
            // descending; order 1 turns both round.
            if (setB)
                return bonds::ByValue(&Row::bondPrice, descending);
            // Tab 5 orders its bond ids the other way round.
            return bonds::ById(&Row::cbId, strategy == 5 ? descending : idDescending);
        case 5:
            return setB ? bonds::ByValue(&Row::bondAsk, descending)
                        : bonds::ByValue(&Row::bondPrice, descending);
        case 6:
            if (setB)
                return bonds::ByValueMissingLast(&Row::premiumCopy, descending);
            if (set == CbStgColumnSet::kE)
                return bonds::ByValue(&Row::strategyReal4, descending);
            return bonds::ByValue(&Row::parity, descending);
        case 7:
            if (setB)
                return bonds::ByValue(&Row::conversionPrice, descending);
            if (set == CbStgColumnSet::kE)  // the five-day volume (value 10046)
                return bonds::ByValue(&Row::strategyInt3, descending);
            return bonds::ByValue(&Row::strategyInt1, descending);
        case 8:
            if (setB)
                return bonds::ByValue(&Row::strategyReal2, descending);
            if (set == CbStgColumnSet::kE)  // the twenty-day volume (value 10047)
                return bonds::ByValue(&Row::strategyInt4, descending);
            // Set C has no cell in column 8, so there is nothing to order by.
            if (set == CbStgColumnSet::kC)
                return {};
            // The ratio can hold kMissing, which the cell shows as a text instead of a number, so
            // it takes the comparator meant for missing values.
            return bonds::ByValueMissingLast(&Row::spreadRatio, descending);
        case 9:
            if (setB)
                return bonds::ByValue(&Row::strategyInt1, descending);
            if (set == CbStgColumnSet::kE)
                return bonds::ByValue(&Row::strategyReal6, descending);
            // Within the checked range strategy 0 is the only one with set A, the set that stamps
            // strategyReal1 in column 9. Sets C and D fall through to no order.
            if (strategy == 0)
                return bonds::ByValue(&Row::strategyReal1, descending);
            return {};
        default:
            return {};
    }
}

// ---------------------------------------------------------------------------------------------------------
// Painting

bool ConvertibleBondBrannicStgUI::IsAmberCell(const ConvertibleBondRow& row, int32_t strategy,
                                              int32_t column) {
    // The limit itself is amber: 29 passes this test and 30 does not. Zero and negative counts
    // pass as well.
    if (strategy < 0 || strategy >= kStrategies || row.strategyInt1 > kCbStgAmberDays)
        return false;
    const CbStgColumnSet set = CbStgSetOf(strategy);
    if (set == CbStgColumnSet::kB)
        return column == 9;
    return column == 7 && set != CbStgColumnSet::kA;
}

void ConvertibleBondBrannicStgUI::PaintTable(VisualComponent* panel, const VCEventArgs&) {
    if (!ControlsComplete() || !panel)
        return;
    // The titles are painted with no clip on the canvas; the rows' clip is worked out only after
    // them.
    panel->canvas.SetClip(nullptr);
    const int32_t count = ColumnCount();
    PaintTitles(count);
    // The sort column may have been chosen under a strategy with more columns. With nine columns
    // shown, a sort column of 9 has no title in this header and gets no arrow.
    if (sortColumn_ < count)
        PaintSortArrow();
    int32_t clip[4];
    RowClip(panel, clip);
    // Within a row the painting order is the stacking order: the highlight lies under the cells
    // and the separating line comes last.
    PaintShownRows(panel, [&](const ConvertibleBondRow& row, int32_t top) {
        if (row.highlighted)
            PaintHighlight(panel, clip, top, row.rowHeight);
        PaintStrategyRow(row, panel, clip, top);
        kit::DrawClipped(linePanel_, clip, 0, top);
    });
    panel->canvas.SetClip(nullptr);
}

// The cells go to fixed column numbers without asking ColumnCount. Sets B and E return early with
// their own cells from column 6 on, while A, C and D share columns 6 and 7.
void ConvertibleBondBrannicStgUI::PaintStrategyRow(const ConvertibleBondRow& row, VisualComponent* panel,
                                                   const int32_t clip[4], int32_t top) {
    const CbStgColumnSet set = CbStgSetOf(strategyIndex_);
    // A cell in amber where the strategy's columns mark few days left, else in the text colour.
    const auto cell = [&](int32_t column, const std::string& caption) {
        StampCell(contentLabel_, column, caption, clip, top,
                  IsAmberCell(row, strategyIndex_, column) ? kCbStgAmber : nullptr);
    };
    const auto name = [&](int32_t column) {
        PaintNameCell(row, column, row.nameAndId, false, false, clip, top);
    };
    std::string noSpread;
    GetText(noSpread, kCbStgTextNoSpread);
    // The ratio is a fraction, so 0.0125 is shown as 1.25 percent. A value at or above kMissing
    // means there is none.
    const std::string spread = row.spreadRatio < ConvertibleBondRow::kMissing
                                   ? bonds::PercentText(row.spreadRatio * 100.0)
                                   : noSpread;

    PaintStars(row, clip, top);
    PaintNameCell(row, 1, row.stockName + "\n" + row.stockId, true, true, clip, top);
    if (set == CbStgColumnSet::kB) {
        name(2);
        cell(3, bonds::PriceText(row.stockPrice));
        cell(4, bonds::PriceText(row.bondPrice));
        cell(5, bonds::PriceText(row.bondAsk));
        cell(6, row.premiumCopy < ConvertibleBondRow::kMissing ? bonds::PercentText(row.premiumCopy * 100.0)
                                                               : "-");
        cell(7, bonds::PriceText(row.conversionPrice));
        // The cell shows the value times 1000, so 0.5 appears as 500. ColumnOrder compares the
        // unscaled field, which gives the same order because the factor is positive.
        cell(8, bonds::PriceText(row.strategyReal2 * 1000.0));
        cell(9, bonds::CountText(row.strategyInt1));
        return;
    }
    cell(2, row.stockChangeText);
    cell(3, bonds::PriceText(row.stockPrice));
    name(4);
    cell(5, bonds::PriceText(row.bondPrice));
    if (set == CbStgColumnSet::kE) {
        cell(6, bonds::PriceText(row.strategyReal4));
        cell(7, bonds::CountText(row.strategyInt3));
        cell(8, bonds::CountText(row.strategyInt4));
        // This value is passed on as it is, whereas the spread and premium ratios are multiplied
        // by 100 first.
        cell(9, bonds::PercentText(row.strategyReal6));
        return;
    }
    cell(6, bonds::PriceText(row.parity));
    cell(7, bonds::CountText(row.strategyInt1));
    if (set == CbStgColumnSet::kA || set == CbStgColumnSet::kD)
        cell(8, spread);
    if (set == CbStgColumnSet::kA)
        cell(9, bonds::PercentText(row.strategyReal1));
    if (set == CbStgColumnSet::kC && !row.signalMatched) {
        // A signal that did not match today is greyed out over the whole row.
        itemListPanel_->canvas.SetClip(nullptr);
        // The canvas takes its clip relative to the panel, so the panel's own corner is
        // subtracted: a clip edge at 120 with the panel at 20 becomes 100.
        const int32_t local[4] = {clip[0] - itemListPanel_->left, clip[1] - itemListPanel_->top,
                                  clip[2] - itemListPanel_->left, clip[3] - itemListPanel_->top};
        itemListPanel_->canvas.SetClip(local);
        GLSetColor(kCbStgUnmatchedVeil);
        // The veil comes after the cells, and its alpha of 128 out of 255 leaves them readable
        // beneath. It spans the panel's width and the row's own height.
        GLFillRect(static_cast<float>(panel->left), static_cast<float>(nameLabel_->top + top),
                   static_cast<float>(panel->width), static_cast<float>(row.rowHeight));
    }
}
