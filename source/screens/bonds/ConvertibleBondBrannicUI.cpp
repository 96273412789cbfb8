// The Hollin bond table: showing, the per-frame cycle, its replies, the rows, their order and their cells.
#include "screens/bonds/ConvertibleBondBrannicUI.h"

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "ui/UIMessage.h"

namespace {

// The text of a spread ratio without a bid or an ask.
constexpr int32_t kCbHollinTextNoSpread = 8186;

}  // namespace

// This order is set once here and not on showing. Hiding the page leaves it alone, so a column the
// user picked is still in force at the next show.
ConvertibleBondBrannicUI::ConvertibleBondBrannicUI() {
    sortColumn_ = kFirstSortColumn;
    sortOrder_ = 0;
}

ConvertibleBondBrannicUI::~ConvertibleBondBrannicUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Showing, the cycle and the replies

void ConvertibleBondBrannicUI::OnVisibleChanged(bool visible) {
    if (!visible) {
        // Unlike the plain table, the sort column and the rows stay; replies under way answer nothing now.
        ReleaseCycleSets();
        // The frame's method is called directly, passing over the plain table's, whose hiding
        // would also forget the sort column.
        ViewPageframeUI::OnVisibleChanged(false);
        // The next show therefore opens on the table view, not on the stock list.
        viewType_ = 0;
        return;
    }
    // When the page cannot be shown, nothing below runs: the search keeps its text and no request
    // cycle starts.
    if (!ShowHollinPage())
        return;
    if (searchEdit_)
        searchEdit_->SetText("");
    kit::Show(searchListBox_, false);
    // Rows kept from an earlier show are sorted and displayed here already, before the first new
    // reply arrives.
    SelectViewType(GetTypeButton(viewType_));
    matchCountdown_ = 0;
    StartOverall();
    spareCountdown_ = 0;
}

void ConvertibleBondBrannicUI::Update(float dt) {
    // No live subscriptions here: the plain table's per-row pass and symbol reload do not run.
    ViewPageframeUI::Update(dt);
    // Leaving here also halts the three countdowns below, so a hidden page sends nothing on their
    // account.
    if (!ControlsComplete() || !IsVisible())
        return;
    RunOverallCountdown(dt);
    RunMatchCountdown(dt);
    kit::RunsOut(spareCountdown_, dt);
}

void ConvertibleBondBrannicUI::OnMessage(const UIMessage& message, bool* handled) {
    // A hidden page takes nothing, not even the base page's messages.
    if (!IsVisible() || !ControlsComplete())
        return;
    // The day reset is handled even when the message is already marked as handled; that mark only
    // keeps the message from the base page.
    if (message.id == kMsgDayReset)
        OnDayReset();
    if (!*handled)
        ConvertibleBondUI::OnMessage(message, handled);
}

void ConvertibleBondBrannicUI::OnQuotesAnswered() {
    // Rows are made once, from the first reply; later replies only bring them up to date.
    if (rows_.empty()) {
        // The replies are stored before the rows are made, because LoadRows builds them with that
        // snapshot. If the Hollin list yields no rows, rows_ stays empty and the next reply tries
        // again.
        StoreMatchReplies();
        LoadRows();
    } else {
        ApplyMatchReplies();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Rows

void ConvertibleBondBrannicUI::LoadRows() {
    MakeHollinRows();
    kit::Show(noDataLabel_, rows_.empty());
    // Selecting the current view again sorts the new rows and, in the stock list view, fills that
    // list from them.
    SelectViewType(GetTypeButton(viewType_));
}

// The candidates come from the data centre's list and not from rows_, so the search can offer
// bonds before the first reply has made the rows.
std::vector<std::pair<std::string, std::string>> ConvertibleBondBrannicUI::SearchCandidates() const {
    std::vector<std::pair<std::string, std::string>> candidates;
    GameCenter* center = GameCenter::Instance();
    // Without a data centre the count is 0 and the result is empty, so the loop never touches the
    // null pointer.
    const size_t count = center ? center->hollinBondList.Size() : 0;
    for (size_t k = 0; k < count; ++k) {
        // An index that yields no record is skipped. The reference keeps the record alive while
        // its two texts are copied.
        if (RefPtr<GameCenter::ConvertibleBond_Brannic> record = center->hollinBondList.At(k))
            candidates.emplace_back(record->text1, record->text2);
    }
    return candidates;
}

// ---------------------------------------------------------------------------------------------------------
// Order

bonds::RowLess ConvertibleBondBrannicUI::ColumnOrder(int32_t column, int32_t order) {
    // Order 0 means descending for values and texts. The two id columns, 1 and 10, invert it, so
    // the constructor's column 1 with order 0 starts the table at the lowest bond id.
    const bool descending = order == 0;
    using Row = ConvertibleBondRow;
    // The numbers must match the cells stamped by PaintRow. Column 9 has no case on purpose: it
    // falls to the default, in line with HeaderColumnAt refusing it.
    switch (column) {
        case 0:
            return bonds::ByText(&Row::marks, descending);
        case 1:
            // The id columns: order 0 ascending.
            return bonds::ById(&Row::cbId, !descending);
        case 2:
            return bonds::ByValue(&Row::bondPrice, descending);
        case 3:
            return bonds::ByValue(&Row::bondChangePercent, descending);
        case 4:
            return bonds::ByValue(&Row::bondTotalVolume, descending);
        case 5:
            return bonds::ByValue(&Row::strategyReal4, descending);
        case 6:
            return bonds::ByValueMissingLast(&Row::spreadRatio, descending);
        case 7:
            return bonds::ByValue(&Row::parity, descending);
        case 8:
            return bonds::ByValue(&Row::premium, descending);
        case 10:
            return bonds::ById(&Row::stockId, !descending);
        case 11:
            return bonds::ByValue(&Row::stockPrice, descending);
        case 12:
            return bonds::ByValue(&Row::stockChangePercent, descending);
        // The five- and twenty-day volumes (values 10046 and 10047); value 10048 counts converted lots.
        case 13:
            return bonds::ByValue(&Row::strategyInt3, descending);
        case 14:
            return bonds::ByValue(&Row::strategyInt4, descending);
        case 15:
            return bonds::ByValue(&Row::strategyReal6, descending);
        case 16:
            return bonds::ByValue(&Row::conversionPrice, descending);
        case 17:
            return bonds::ByValue(&Row::strategyReal1, descending);
        case 18:
            // The comparison uses the stored text; the formatted date exists only in the painted
            // cell.
            return bonds::ByText(&Row::expiryDate, descending);
        default:
            return {};
    }
}

int32_t ConvertibleBondBrannicUI::HeaderColumnAt(int32_t x, int32_t y) {
    // The filter leaves out the unsorted column, so a tap on its title is no sort request.
    return TitleColumnAt(x, y, kTitleColumns, [](int32_t k) { return k != kUnsortedColumn; });
}

// ---------------------------------------------------------------------------------------------------------
// Painting

void ConvertibleBondBrannicUI::PaintTable(VisualComponent* panel, const VCEventArgs&) {
    if (!ControlsComplete() || !panel)
        return;
    panel->canvas.SetClip(nullptr);
    PaintTitles(kTitleColumns);
    // No check against the column count is needed, as this table shows the same kTitleColumns at
    // all times.
    PaintSortArrow();
    int32_t clip[4];
    RowClip(panel, clip);
    // The lambda borrows the clip array by reference, which is fine because it is used only during
    // this call.
    PaintShownRows(panel,
                   [&](const ConvertibleBondRow& row, int32_t top) { PaintRow(row, panel, clip, top); });
    panel->canvas.SetClip(nullptr);
}

void ConvertibleBondBrannicUI::PaintRow(const ConvertibleBondRow& row, VisualComponent* panel,
                                        const int32_t clip[4], int32_t top) {
    // The ground must come first, or it would cover the stars and cells painted below.
    if (row.highlighted)
        PaintHighlight(panel, clip, top, row.rowHeight);
    std::string noSpread;
    GetText(noSpread, kCbHollinTextNoSpread);
    PaintStars(row, clip, top);
    PaintNameCell(row, 1, row.nameAndId, false, true, clip, top);
    StampCell(contentLabel_, 2, bonds::PriceText(row.bondPrice), clip, top);
    StampCell(contentLabel_, 3, row.bondChangeText, clip, top);
    StampCell(contentLabel_, 4, bonds::CountText(row.bondTotalVolume), clip, top);
    StampCell(contentLabel_, 5, bonds::PriceText(row.strategyReal4), clip, top);
    // The ratio is a fraction: 0.02 is shown as 2 percent. A value at or above kMissing shows the
    // no-spread text.
    StampCell(contentLabel_, 6,
              row.spreadRatio < ConvertibleBondRow::kMissing ? bonds::PercentText(row.spreadRatio * 100.0)
                                                             : noSpread,
              clip, top);
    // A parity of zero or less counts as not known and shows a dash.
    StampCell(contentLabel_, 7, row.parity > 0 ? bonds::PriceText(row.parity) : "-", clip, top);
    StampCell(contentLabel_, 8,
              row.premium < ConvertibleBondRow::kMissing ? bonds::PercentText(row.premium * 100.0) : "-",
              clip, top);
    // This is the text of the column that cannot be sorted.
    StampCell(contentLabel_, 9, row.extraText1, clip, top);
    PaintNameCell(row, 10, row.stockName + "\n" + row.stockId, true, false, clip, top);
    StampCell(contentLabel_, 11, bonds::PriceText(row.stockPrice), clip, top);
    StampCell(contentLabel_, 12, row.stockChangeText, clip, top);
    StampCell(contentLabel_, 13, bonds::CountText(row.strategyInt3), clip, top);
    StampCell(contentLabel_, 14, bonds::CountText(row.strategyInt4), clip, top);
    // This value and strategyReal1 in column 17 go to the percent text unscaled, unlike the spread
    // and premium ratios.
    StampCell(contentLabel_, 15, bonds::PercentText(row.strategyReal6), clip, top);
    StampCell(contentLabel_, 16, bonds::PriceText(row.conversionPrice), clip, top);
    StampCell(contentLabel_, 17, bonds::PercentText(row.strategyReal1), clip, top);
    StampCell(contentLabel_, 18, bonds::FormatBondDate(row.expiryDate), clip, top);
    // The line is drawn last so that no cell covers it.
    kit::DrawClipped(linePanel_, clip, 0, top);
}
