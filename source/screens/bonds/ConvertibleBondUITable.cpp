// The convertible-bond table: its rows from the bond table and the match replies, laid out, sorted, painted
// from the hidden templates and hit by the pointer.
#include "screens/bonds/ConvertibleBondUI.h"

#include <algorithm>
#include <cmath>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/ConvertibleBondPreset.h"
#include "foundation/PresetDB.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriStockStomp.h"
#include "screens/bonds/BondPages.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/TradingHours.h"
#include "ui/ChartDraw.h"
#include "ui/PageHost.h"
#include "ui/ScrollController.h"
#include "ui/ScrollRange.h"
#include "ui/TextIds.h"

namespace {

// "yyyy/mm/dd": a shorter text is no date, so it neither lists nor expires a bond.
constexpr int32_t kCbTableTextNotListed = 8221;
constexpr int32_t kCbTableTextYears = 101;
// LoadRows flags at most this many rows as new, counted from the front of rows_; a shorter table
// has all its rows flagged.
constexpr size_t kCbTableNewRows = 10;
constexpr float kCbTableCandleBody = 10.0f;
// Column 17's "V" in orange.
constexpr float kCbTableOrange[4] = {1.0f, 128.0f / 255.0f, 64.0f / 255.0f, 1.0f};
constexpr float kCbTableWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// An int from a float that may be anything: cut toward zero, 0 when it is not a number or out of range.
int32_t CbTableTruncatedInt(float value) {
    // Casting a float outside the int range is undefined, so the range is tested first. 2147483647
    // has no exact float and rounds up to 2147483648, which is why the upper test is >=. The lower
    // test also turns -2147483648 itself into 0, and 2.9 becomes 2.
    if (!std::isfinite(value) || value >= 2147483647.0f || value <= -2147483648.0f)
        return 0;
    return static_cast<int32_t>(value);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The bond table

bool ConvertibleBondUI::IsExpired(const std::string& expiryDate, const std::tm& now) {
    double seconds = 0;
    // A date that cannot be read gives false, so such a bond stays live. The moment of expiry
    // itself counts as expired, since 0 seconds passes the test.
    return kit::SecondsSince(now, expiryDate, seconds) && seconds >= 0;
}

// Walks the whole bond table and leaves out the expired bonds by market time. The pointers lead to
// the table's own presets, not to copies, so use them at once rather than keeping them across a
// reload of the table.
std::vector<const ConvertibleBondPreset*> ConvertibleBondUI::LiveBonds() {
    std::vector<const ConvertibleBondPreset*> bonds;
    std::tm now{};
    GetMarketTime(now);
    PresetDB& table = ConvertibleBondPreset::Table();
    PresetDB::Cursor cursor;
    for (BasePreset* preset = table.FindFirst(nullptr, 0, cursor); preset;
         preset = table.FindNext(nullptr, 0, cursor)) {
        // The table hands out base presets; one of another type gives null here and is skipped.
        const auto* bond = dynamic_cast<const ConvertibleBondPreset*>(preset);
        if (bond && !IsExpired(bond->expiryDate, now))
            bonds.push_back(bond);
    }
    return bonds;
}

// Collects the ids to ask matches for. Unlike LoadRows it drops neither expired bonds nor bonds
// without a known stock; only an empty id is left out.
void ConvertibleBondUI::ReloadSymbolSet() {
    pendingMatchSymbols_.clear();
    PresetDB& table = ConvertibleBondPreset::Table();
    PresetDB::Cursor cursor;
    for (BasePreset* preset = table.FindFirst(nullptr, 0, cursor); preset;
         preset = table.FindNext(nullptr, 0, cursor)) {
        const auto* bond = dynamic_cast<const ConvertibleBondPreset*>(preset);
        if (bond && !bond->cbId.empty())
            pendingMatchSymbols_.insert(bond->cbId);
    }
    // The countdown is set again on each reload, even when no id was collected.
    matchCountdown_ = 0.1f;
}

// Builds all rows anew from the presets, so pointers to earlier rows must not be used afterwards.
// Bond prices come from matchTexts_, which StoreMatchReplies fills; without it the new rows start
// with no bond quote until ApplyMatchReplies reads one.
void ConvertibleBondUI::LoadRows() {
    ClearRows();
    std::tm now{};
    GetMarketTime(now);
    std::string topicPrefix;
    // Read once for the whole loop: each row's topic is this prefix followed directly by its stock
    // id.
    GetText(topicPrefix, LumeriStockStomp::kTextDestination);
    uint32_t counter = 0;
    PresetDB& table = ConvertibleBondPreset::Table();
    PresetDB::Cursor cursor;
    for (BasePreset* preset = table.FindFirst(nullptr, 0, cursor); preset;
         preset = table.FindNext(nullptr, 0, cursor)) {
        const auto* bond = dynamic_cast<const ConvertibleBondPreset*>(preset);
        if (!bond)
            continue;
        // A bond whose stock is not in the stock table gets no row, because the classification is
        // taken from that stock.
        const auto* stock = StockPreset::Find(bond->stockId);
        if (!stock)
            continue;
        auto row = std::make_unique<ConvertibleBondRow>();
        // The number is taken before the expiry test, so the indexes rise but may have gaps: of
        // three bonds with known stocks where the second has expired, the rows get 0 and 2.
        row->index = counter++;
        row->TakePreset(*bond);
        row->classification = stock->Classification;
        double seconds = 0;
        // An unreadable listing date leaves the row unlisted, and BondPriceCell then shows the
        // not-listed text in place of a price.
        row->isListed = kit::SecondsSince(now, row->listingDate, seconds) && seconds >= 0;
        // Tested on the row's own copy of the date, so it must follow TakePreset. The unfinished
        // row is freed when its unique_ptr leaves the scope.
        if (IsExpired(row->expiryDate, now))
            continue;
        row->stockTopic = topicPrefix + row->stockId;
        row->UpdateStockQuote();
        if (auto text = matchTexts_.find(row->cbId); text != matchTexts_.end())
            row->ReadBondQuote(text->second, false);
        rows_.push_back(std::move(row));
    }
    kit::Show(noDataLabel_, rows_.empty());
    // Only a table that has no sort column yet takes the default one. A reload keeps the chosen
    // column but puts its order back to 0.
    if (sortColumn_ < 0)
        sortColumn_ = kFirstSortColumn;
    sortOrder_ = 0;
    // The view switch rebuilds the list panel's rows, so the rows and the sort state have to be
    // set before it.
    SelectViewType(GetTypeButton(viewType_));
    // The flag goes by the position at this moment and then belongs to the row: a later sort
    // carries it along instead of marking the new first rows.
    for (size_t i = 0; i < rows_.size() && i < kCbTableNewRows; ++i)
        rows_[i]->isNew = true;
}

// Replaces the whole map, so LoadRows finds only the texts of the latest store, looked up by bond
// id.
void ConvertibleBondUI::StoreMatchReplies() {
    matchTexts_ = bonds::MatchTexts(&GameCenter::matchList4);
}

// Updates the existing rows in place. It calls neither SortRows nor LayoutRows itself, so a
// changed price does not move its row until the next sort.
void ConvertibleBondUI::ApplyMatchReplies() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    std::vector<std::string> texts;
    // The quote is read first so that the marks and the strategy match work on the new prices, not
    // on those of the previous reply.
    const auto read = [this, &texts](ConvertibleBondRow& row, const std::string& matchText) {
        row.ReadBondQuote(matchText, false);
        row.ComputeMarks();
        MatchStrategy(row);
        // The list is flat, three texts to a row in the order stock id, bond id, price. Adding or
        // dropping one here shifts all the following entries for SetRowTexts.
        texts.insert(texts.end(),
                     {row.stockId, row.cbId, row.bondPrice > 0 ? bonds::PriceText(row.bondPrice) : "-"});
    };
    bonds::ReadMatches(center->matchList4, rows_, &ConvertibleBondRow::cbId, read);
    // A hidden or absent panel gets no texts, but the rows above have been updated all the same.
    ViewStockUI* panel = GetStockPanel();
    if (panel && panel->IsVisible())
        panel->SetRowTexts(texts);
}

// The id must match exactly; an unknown id leaves the table where it is. Clamped holds the
// position within the bar's range, so a bond near the end may not reach the top of the table.
void ConvertibleBondUI::ScrollToBond(const std::string& cbId) {
    if (!scrollBar_)
        return;
    for (const std::unique_ptr<ConvertibleBondRow>& row : rows_) {
        if (row->cbId == cbId) {
            scrollBar_->position = scrollBar_->Clamped(row->rowTop);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Layout and sorting

void ConvertibleBondUI::LayoutRows() {
    // Gives each included row its place in scroll space, where the first row starts at 0, and fits
    // the scroll bar to the sum. With a row height of 40 and the second of three rows excluded,
    // the other two stand at 0 and 40 and the total is 80.
    if (!ControlsComplete())
        return;
    const int32_t height = contentLabel_->height;
    int64_t total = 0;
    for (const std::unique_ptr<ConvertibleBondRow>& row : rows_) {
        row->rowHeight = height;
        if (!row->included)
            continue;
        // The sum runs in 64 bits and the stored place is capped, so a very long table cannot wrap
        // to a negative top.
        row->rowTop = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
        total += height;
    }
    // The rows share the panel with the header: a panel 600 high with a title of 60 leaves 540 for
    // them.
    const int64_t room = static_cast<int64_t>(itemListPanel_->height) - titlePanel_->height;
    FitScrollRange(*scrollBar_, total, room);
    // One row is a page step; the lower bound of 1 keeps the step from becoming 0 when the
    // template has no height.
    scrollBar_->pageSize = std::max(height, 1);
    // The range may just have changed under the thumb, so a drag under way is ended.
    if (scrollBar_->dragBar)
        scrollBar_->dragBar->dragging = false;
    // Also true when rows exist but all are excluded, a case the test in LoadRows does not see.
    kit::Show(noDataLabel_, total == 0);
}

// Maps a title column to its row order. Order 0 means largest or latest first for all columns but
// the id column, and any other order reverses that.
bonds::RowLess ConvertibleBondUI::ColumnOrder(int32_t column, int32_t order) {
    const bool descending = order == 0;
    using Row = ConvertibleBondRow;
    switch (column) {
        case 1:
            // The id column: order 0 ascending.
            return bonds::ById(&Row::cbId, !descending);
        case 4:
            return bonds::ByValue(&Row::lastClose, descending);
        case 5:
            return bonds::ByValue(&Row::issuePrice, descending);
        case 6:
            return bonds::ByValue(&Row::premiumRate, descending);
        case 7:
            return bonds::ByValue(&Row::conversionPrice, descending);
        case 8:
            return bonds::ByValue(&Row::parity, descending);
        case 9:
            // The dates are compared as text. In the fixed-width yyyy/mm/dd form text order is
            // date order: 2024/01/31 comes before 2024/02/01.
            return bonds::ByText(&Row::approvalDate, descending);
        case 10:
            return bonds::ByText(&Row::receiveDate, descending);
        case 11:
            return bonds::ByText(&Row::effectiveDate, descending);
        case 12:
            return bonds::ByText(&Row::expiryDate, descending);
        case 13:
            return bonds::ByText(&Row::inquiryBidDateBegin, descending);
        case 14:
            return bonds::ByText(&Row::listingDate, descending);
        case 15:
            return bonds::ByText(&Row::dismantlingDate, descending);
        case 16:
            return bonds::ByValue(&Row::existance, descending);
        case 17:
            return bonds::ByFlag(&Row::firstIssue, descending);
        default:
            // An empty order for columns that do not sort, among them 0, 2 and 3, which
            // HeaderColumnAt leaves out. A column made sortable needs a change in both places.
            return {};
    }
}

void ConvertibleBondUI::SortRows() {
    // Sorting moves rows: a press made before it opens nothing.
    ForgetPressedRow();
    // Order 2 puts the rows back in creation order whatever the column; PaintSortArrow then draws
    // no arrow.
    if (sortOrder_ == 2) {
        bonds::SortRows(rows_, bonds::ByCreation());
    } else {
        if (arrawButton_)
            arrawButton_->down = sortOrder_ == 0;
        bonds::SortRows(rows_, RowOrder(sortColumn_, sortOrder_));
    }
    // The places depend on the row order, so the layout has to follow each sort; until then the
    // rows still hold their former tops.
    LayoutRows();
}

// A second press on the same column flips between 0 and 1, and order 2 goes to 0. Another column
// starts at order 0.
void ConvertibleBondUI::SetSortColumn(int32_t column) {
    if (column == sortColumn_) {
        sortOrder_ = sortOrder_ == 0 ? 1 : 0;
    } else {
        sortColumn_ = column;
        sortOrder_ = 0;
    }
    SortRows();
}

// ---------------------------------------------------------------------------------------------------------
// Hits

int32_t ConvertibleBondUI::HeaderColumnAt(int32_t x, int32_t y) {
    return TitleColumnAt(x, y, kTitleColumns, [](int32_t k) { return k != 0 && k != 2 && k != 3; });
}

int32_t ConvertibleBondUI::TitleColumnAt(int32_t x, int32_t y, int32_t count,
                                         const std::function<bool(int32_t column)>& sorts) const {
    // There is no test against the title's top edge: a point above it still counts as the header.
    if (!ControlsComplete() || y >= titlePanel_->top + titlePanel_->height)
        return kNoColumn;
    for (int32_t k = 0; k < count; ++k) {
        const VCLabel* label = GetTitleLabel(k);
        // An empty sorts function accepts every column; a title without a label is passed over.
        if (!label || (sorts && !sorts(k)))
            continue;
        // Both edges lie outside: a label at 100 with width 80 is hit from 101 to 179. The sum is
        // widened to 64 bits so that it cannot overflow.
        if (label->left < x && x < static_cast<int64_t>(label->left) + label->width)
            return k;
    }
    return kNoColumn;
}

ConvertibleBondRow* ConvertibleBondUI::FindRowAt(int32_t x, int32_t y) const {
    if (!ControlsComplete())
        return nullptr;
    const int64_t headerBottom = static_cast<int64_t>(titlePanel_->top) + titlePanel_->height;
    // Rows scrolled up behind the header are still in the list, so a point over the header must be
    // refused before the rows are tried.
    if (y < headerBottom)
        return nullptr;
    if (!(itemListPanel_->left < x && x < static_cast<int64_t>(itemListPanel_->left) + itemListPanel_->width))
        return nullptr;
    for (const std::unique_ptr<ConvertibleBondRow>& row : rows_) {
        // An excluded row keeps an old place that another row may hold now.
        if (!row->included)
            continue;
        // Turns the place in scroll space into the pointer's coordinates. With rowTop 80, the
        // header ending at 100 and the bar at 30, the row starts at 150; at height 40 it is hit
        // from 151 to 189, and 150 itself is not part of it.
        const int64_t top = row->rowTop + headerBottom - scrollBar_->position;
        if (top < y && y < top + row->rowHeight)
            return row.get();
    }
    return nullptr;
}

// The press is remembered by bond id and looked up anew, so rebuilt or moved rows leave no stale
// pointer behind.
const ConvertibleBondRow* ConvertibleBondUI::GetPressedRow() const {
    if (pressedBond_.empty())
        return nullptr;
    for (const std::unique_ptr<ConvertibleBondRow>& row : rows_) {
        if (row->cbId == pressedBond_)
            return row.get();
    }
    return nullptr;
}

void ConvertibleBondUI::ForgetPressedRow() {
    pressedBond_.clear();
}

void ConvertibleBondUI::OnListTouchDown(VisualComponent* panel, const VCEventArgs& args) {
    if (!ControlsComplete() || !panel)
        return;
    GetScrollCtrl()->TouchDown(args.x, args.y);
    // The event is relative to the panel, while the titles and FindRowAt use the coordinates the
    // panel itself is placed in. The scroll control above gets the event's own values.
    const int32_t x = args.x + panel->left;
    const int32_t y = args.y + panel->top;
    const int32_t column = HeaderColumnAt(x, y);
    if (column >= 0) {
        SetSortColumn(column);
        return;
    }
    const ConvertibleBondRow* row = FindRowAt(x, y);
    // A press beside the rows clears the id, so the release after it opens nothing.
    pressedBond_ = row ? row->cbId : std::string();
}

void ConvertibleBondUI::OnListTouchMove(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchMove(args.x, args.y);
}

void ConvertibleBondUI::OnRowTouchUp(VisualComponent* panel, const VCEventArgs& args) {
    if (!ControlsComplete() || !panel)
        return;
    UI_ScrollCtrl* scroll = GetScrollCtrl();
    scroll->TouchUp(args.x, args.y);
    // Copied first because the press is forgotten before any of the checks below can leave; a
    // later release without a new press then finds nothing.
    const std::string pressed = pressedBond_;
    ForgetPressedRow();
    // A drag scrolled the table: it opens nothing.
    if (scroll->GetTravelled() > bonds::kTapTravel || pressed.empty())
        return;
    // The release must land on the bond that was pressed, and its stock must still be in the stock
    // table.
    const ConvertibleBondRow* row = FindRowAt(args.x + panel->left, args.y + panel->top);
    if (!row || row->cbId != pressed || row->stockId.empty() ||
        !StockPreset::Table().FindByName(row->stockId))
        return;
    const std::string stockId = row->stockId;
    const std::string listed = ListSelectionOf(*row);
    const int32_t cellLeft = industryLabel_->left - panel->left;
    // The industry label is a template standing at the first row, so its place in this row is its
    // own top moved by rowTop less the scroll position, then made relative to the panel. With
    // label top 110, rowTop 80, position 30 and panel top 50 the cell starts at 110.
    const int64_t cellTop =
        static_cast<int64_t>(row->rowTop) + industryLabel_->top - scrollBar_->position - panel->top;
    const bool inIndustry = cellLeft < args.x && args.x < cellLeft + industryLabel_->width &&
                            cellTop < args.y && args.y < cellTop + industryLabel_->height;
    if (inIndustry) {
        if (PageHost* host = GetHost())
            host->OpenStockIndustryPage(stockId);
        return;
    }
    // The view switch rebuilds the list panel's rows; the stock id was copied before.
    SelectViewType(GetTypeButton(1));
    if (ViewStockUI* stockPanel = GetStockPanel())
        stockPanel->SelectStock(listed);
}

// ---------------------------------------------------------------------------------------------------------
// Painting

std::string ConvertibleBondUI::BondPriceCell(const ConvertibleBondRow& row) {
    // Tested before the price, so an unlisted bond shows the text even if a price has arrived.
    if (!row.isListed) {
        std::string text;
        return GetText(text, kCbTableTextNotListed);
    }
    return row.bondPrice > 0 ? bonds::PriceText(row.bondPrice) : "-";
}

void ConvertibleBondUI::PaintTable(VisualComponent* panel, const VCEventArgs&) {
    if (!ControlsComplete() || !panel)
        return;
    panel->canvas.SetClip(nullptr);
    PaintTitles(kTitleColumns);
    PaintSortArrow();
    PaintShownRows(panel, [&](const ConvertibleBondRow& row, int32_t top) { PaintRow(row, panel, top); });
    panel->canvas.SetClip(nullptr);
}

void ConvertibleBondUI::PaintTitles(int32_t count) const {
    for (int32_t k = 0; k < count; ++k) {
        VCLabel* label = GetTitleLabel(k);
        label->Update();
        label->Draw();
    }
}

void ConvertibleBondUI::PaintSortArrow() const {
    const VCLabel* sorted = GetTitleLabel(sortColumn_);
    if (!sorted || (sortOrder_ != 0 && sortOrder_ != 1))
        return;
    std::string mark;
    arrawButton_->caption = GetText(mark, sortOrder_ == 0 ? texts::kFallMark : texts::kRiseMark);
    // The arrow ends at the title's right edge: a title at 200 with width 90 and an arrow 12 wide
    // put it at 278.
    kit::DrawPlaced(arrawButton_, sorted->left + sorted->width - arrawButton_->width, arrawButton_->top);
}

void ConvertibleBondUI::PaintShownRows(
    VisualComponent* panel, const std::function<void(const ConvertibleBondRow& row, int32_t top)>& paint) {
    const int64_t position = scrollBar_->position;
    for (const std::unique_ptr<ConvertibleBondRow>& row : rows_) {
        const int64_t top = row->rowTop - position;
        // Stored for rows out of view too, so no old flag remains. A row partly above the top
        // still counts: at rowTop 80, height 40 and position 100 it spans -20 to 20 and is
        // painted, with PaintRow's clip doing the exact cut.
        row->visible = row->included && top < panel->height && top + row->rowHeight > 0;
        if (row->visible)
            paint(*row, static_cast<int32_t>(top));
    }
}

void ConvertibleBondUI::PaintRow(const ConvertibleBondRow& row, VisualComponent* panel, int32_t top) {
    // Rows are cut at the header's bottom and the panel's edges.
    const int32_t clip[4] = {panel->left, titlePanel_->top + titlePanel_->height, panel->left + panel->width,
                             panel->top + panel->height};
    // The templates stand at the first row in the layout; each is moved by the row's offset.
    const auto stamp = [&](VCLabel* label, int32_t column, const std::string& caption) {
        // The column's left and width come from its title, so the cells follow the header when its
        // columns move.
        const VCLabel* title = titleLabels_[static_cast<size_t>(column)];
        // Held while the template is borrowed, so that the label returns to its own place. The
        // next cell uses the same label, and column 0 measures its offset from nameLabel_->left.
        kit::Placed placed(label);
        label->left = title->left;
        label->width = title->width;
        label->caption = caption;
        label->Update();
        kit::DrawClipped(label, clip, 0, top);
    };
    if (row.isNew)
        kit::DrawClipped(newPanel_, clip, 0, top);
    {
        // Column 0 keeps the name and industry labels' own places inside the cell.
        const VCLabel* title = titleLabels_[0];
        for (VCLabel* label : {nameLabel_, industryLabel_}) {
            kit::Placed placed(label);
            // Only the industry label keeps its distance from the name label: with the name at 10,
            // the industry at 60 and the title at 5, they are drawn at 5 and 55.
            label->left = title->left + (label == industryLabel_ ? label->left - nameLabel_->left : 0);
            label->caption = label == nameLabel_ ? row.stockName + "\n" + row.stockId : row.classification;
            label->Update();
            kit::DrawClipped(label, clip, 0, top);
        }
    }
    // Bond names read from the left, as the stock names do.
    stamp(nameLabel_, 1, row.nameAndId);
    stamp(contentLabel_, 2, row.stockPrice > 0 ? bonds::PriceText(row.stockPrice) : "-");
    {
        const VCLabel* title = titleLabels_[3];
        const float cellTop = static_cast<float>(contentLabel_->top - panel->top + top);
        const float h = static_cast<float>(contentLabel_->height);
        // A candle reaching over the header is left out: the drawing is not cut at the header.
        const bool belowHeader = contentLabel_->top + top >= titlePanel_->top + titlePanel_->height;
        // Without a price, a high and a low there is no candle, and the cell stays empty.
        if (belowHeader && row.stockPrice > 0 && row.stockHigh > 0 && row.stockLow > 0) {
            const float x =
                static_cast<float>(title->left - panel->left) + static_cast<float>(title->width) / 2.0f;
            panel->canvas.SetClip(nullptr);
            // The candle takes the middle half of the cell: at a height of 40 it starts 10 below
            // the cell's top and is 20 high.
            GLDrawCandle(panel, x, kCbTableCandleBody, static_cast<float>(row.stockOpen),
                         static_cast<float>(row.stockHigh), static_cast<float>(row.stockLow),
                         static_cast<float>(row.stockPrice), static_cast<float>(row.stockHigh),
                         static_cast<float>(row.stockLow), 0.0f, cellTop + h / 4.0f, h / 2.0f);
        }
    }
    stamp(contentLabel_, 4, BondPriceCell(row));
    stamp(contentLabel_, 5, bonds::PriceText(row.issuePrice));
    stamp(contentLabel_, 6, bonds::PriceText(row.premiumRate));
    stamp(contentLabel_, 7, bonds::PriceText(row.conversionPrice));
    // Without a conversion price the parity has no meaning, so a dash stands in for it.
    stamp(contentLabel_, 8, row.conversionPrice == 0 ? "-" : bonds::PriceText(row.parity));
    stamp(contentLabel_, 9, bonds::FormatBondDate(row.approvalDate));
    stamp(contentLabel_, 10, bonds::FormatBondDate(row.receiveDate));
    stamp(contentLabel_, 11, bonds::FormatBondDate(row.effectiveDate));
    stamp(contentLabel_, 12, bonds::FormatBondDate(row.expiryDate));
    stamp(contentLabel_, 13, row.inquiryBidDateBegin + "~\n" + row.inquiryBidDateEnd);
    stamp(contentLabel_, 14, bonds::FormatBondDate(row.listingDate));
    stamp(contentLabel_, 15, bonds::FormatBondDate(row.dismantlingDate));
    std::string years;
    GetText(years, kCbTableTextYears, CbTableTruncatedInt(row.existance));
    stamp(contentLabel_, 16, years + "\n" + bonds::PriceText(row.sellBack));
    // contentLabel_ serves the other columns and the rows that follow, so its colour is put back
    // after this one cell.
    const VCColor kept = contentLabel_->font.textColor;
    contentLabel_->font.textColor = VCColor::FromRgba(row.firstIssue ? kCbTableOrange : kCbTableWhite);
    stamp(contentLabel_, 17, row.firstIssue ? "V" : "X");
    contentLabel_->font.textColor = kept;
    kit::DrawClipped(linePanel_, clip, 0, top);
}
