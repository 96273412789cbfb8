// The bond stage lists' rows: the row record's readers, building the rows from the strategy list and the
// match snapshot, the A104 parity filter, laying out, sorting with the sort buttons and the arrow, and
// painting the cells from the hidden templates.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/DataNode.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "screens/bonds/BondShared.h"
#include "screens/bonds/BondStageColumns.h"
#include "screens/bonds/ConvertibleBondBeforeUI.h"
#include "screens/stock/DayBarRecords.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"

namespace {

// Strategy records become rows here, which are then filtered by parity, ordered, stacked and
// painted. BuildRows copies the list, adds the stock quotes and the kept match texts, computes
// parity before filtering, and ends in the view choice. SortRows orders rows_ and finishes with
// LayoutRows, which gives the included rows their tops and sends the scroll bar back to 0.
// PaintRows and FindRowAt combine those tops with the scroll position, so a row that moves or
// drops out leaves them out of step until the next layout. Sort columns are numbered by sort
// button, not by header column; LayoutSortButtons holds the mapping.
constexpr float kStageParityFloor = 80.0f;
// Both bounds belong to the range: a parity of exactly 80 or 100 stays in, since the filters drop
// only what lies below or above. The ceiling counts for A104_2 alone.
constexpr float kStageParityCeiling = 100.0f;

// The first and fourth numbers of a live record's match, and its day's high and low; false without a match.
bool StageReadStock(const LumeriStock& stock, ConvertibleBondStrategyRow& row) {
    // Leaving before anything is written keeps the row's earlier figures and its quoteSeen flag.
    if (stock.match.empty())
        return false;
    double price = 0.0, open = 0.0, bid = 0.0, ask = 0.0;
    int32_t volume = 0, value2 = 0;
    std::string time;
    stock.ParseLastMatch(price, volume, value2, open, time, bid, ask);
    double high = 0.0, low = 0.0;
    stock.GetDayHighLow(high, low);
    // A figure that is not finite becomes 0, which later steps take as missing: the candle needs a
    // high and a low above 0, the live filter a price above 0.
    row.stockPrice = FiniteOrZero(price);
    row.stockOpen = FiniteOrZero(open);
    row.stockHigh = FiniteOrZero(high);
    row.stockLow = FiniteOrZero(low);
    // Set even when the price itself came out as 0, which is why ApplyLiveFilter tests the price
    // as well.
    row.quoteSeen = true;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The row record

void ConvertibleBondStrategyRow::ReadRecord(const datacenter::ConvertibleBondStrategy& record,
                                            const std::string& strategyCode) {
    // The record's numbered fields do not run in step with the row's: value10017 comes from
    // figure4 but value10015 and value10016 from figure5 and figure6, and expiryDate from text10
    // ahead of the inquiry dates. Check each pair when adding a field.
    bondId = record.text1;
    bondName = record.text3;
    stockId = record.text4;
    stockName = record.text5;
    receiveDate = record.text8;
    effectiveDate = record.text9;
    inquiryBidDateBegin = record.text11;
    inquiryBidDateEnd = record.text12;
    listingDate = record.text13;
    expiryDate = record.text10;
    premiumRate = record.figure1;
    conversionPrice = record.figure2;
    value10015 = record.figure5;
    value10016 = record.figure6;
    value10017 = record.figure4;
    value10018 = record.figure7;
    count10019 = record.figure8;
    count10020 = record.figure9;
    count10021 = record.figure10;
    ratio10022 = record.figure11;
    // The first pair of conditions belongs to the strategy the list was asked with.
    const std::string family = strategyCode.substr(0, 4);
    // Only the first four characters count, so a code such as A102_1 takes flag3 here and flag4
    // below. An A104 code, or an empty one, leaves both conditions false.
    condition1 = family == "A101"   ? record.flag1
                 : family == "A102" ? record.flag3
                 : family == "A103" ? record.flag5
                                    : false;
    condition2 = family == "A101"   ? record.flag2
                 : family == "A102" ? record.flag4
                 : family == "A103" ? record.flag6
                                    : false;
    // The third condition is the same flag whatever the strategy.
    condition3 = record.flag7;
    // A stock the preset does not know leaves the classification as it was, which is empty on a
    // new row.
    if (const auto* stock = StockPreset::Find(stockId))
        classification = stock->Classification;
}

// Reads the registry's record first and asks for the snapshot only when that has no match, then
// reads once more. BuildRows ignores the result: a bond whose stock has no quote still gets its
// row, with zero figures.
bool ConvertibleBondStrategyRow::UpdateStockQuote() {
    RefPtr<LumeriStock> stock = LumeriStockRegistry::Instance().GetOrCreate(stockId);
    {
        // The test and the parse happen under one lock. The block ends before GetQuoteStock, so
        // this method does not hold the mutex during that call and takes it again for the second
        // read.
        RefMutexLock lock(LumeriStockRegistry::Instance().Mutex());
        if (!stock->match.empty())
            return StageReadStock(*stock, *this);
    }
    // Nothing live yet: the day's quote snapshot may fill the record.
    LumeriStockRegistry::Instance().GetQuoteStock(stockId);
    RefMutexLock lock(LumeriStockRegistry::Instance().Mutex());
    return StageReadStock(*stock, *this);
}

// Text that does not parse, a record without a match and a price that is not finite all leave
// bondPrice alone, so the last good price stays on show.
void ConvertibleBondStrategyRow::ReadBondQuote(const std::string& text) {
    DataNode node;
    std::istringstream in(text);
    if (!node.ParseXml(in))
        return;
    LumeriStock quote;
    quote.ReadQuote(node, false);
    if (quote.match.empty())
        return;
    double price = 0.0, value3 = 0.0, bid = 0.0, ask = 0.0;
    int32_t volume = 0, value2 = 0;
    std::string time;
    quote.ParseLastMatch(price, volume, value2, value3, time, bid, ask);
    if (std::isfinite(price))
        bondPrice = price;
}

void ConvertibleBondStrategyRow::ComputeParity() {
    // With a conversion price of 50 and the stock at 40 this gives 40 * 100 / 50 = 80. The test
    // keeps a zero or negative conversion price out of the division.
    const double value = conversionPrice > 0.0f ? stockPrice * 100.0 / conversionPrice : 0.0;
    // Parity is stored, not worked out on reading, so this method has to run again after
    // stockPrice changes and before either filter looks at the row.
    parity = static_cast<float>(FiniteOrZero(value));
}

std::string ConvertibleBondStrategyRow::BondPriceText() const {
    // Asked before the price: a bond that is not yet listed shows the text even when a match
    // record gave it a price.
    if (!isListed) {
        std::string text;
        return GetText(text, bondstage::kTextNotListed);
    }
    return bondPrice > 0.0 ? ConvertibleBondBeforeUI::FormatValue(bondstage::kTextPrice, bondPrice) : "-";
}

// ---------------------------------------------------------------------------------------------------------
// Building

void ConvertibleBondBeforeUI::ClearRows() {
    rows_.clear();
    // The pressed row is remembered by its place, which means nothing once the rows are gone.
    ForgetPressedRow();
}

void ConvertibleBondBeforeUI::BuildRows() {
    if (!ControlsComplete())
        return;
    // Emptied before the checks below, so a missing data centre or a list of another strategy
    // leaves no rows of the earlier choice on the page.
    ClearRows();
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    // The list holds another strategy's bonds (asked by another stage page): this page's is asked again.
    if (!ListIsOf(center->bondStrategyList, strategyCode_)) {
        // The page stays without rows and the no-data label is left as it was, because the answer
        // to this request is still to come.
        KeptSets::AskNow(strategySet_);
        return;
    }
    const size_t count = center->bondStrategyList.Size();
    // One reading of the clock serves the whole build, so bonds with the same listing date are
    // judged alike.
    std::tm now{};
    GetTaipeiTime(now);
    for (size_t i = 0; i < count; ++i) {
        auto row = std::make_unique<ConvertibleBondStrategyRow>();
        {
            // The record is held only while it is read.
            RefPtr<GameCenter::ConvertibleBondStrategy> record = center->bondStrategyList.At(i);
            // An empty slot is skipped. The indexes of the rows may then have gaps, and SortRows
            // needs only their order.
            if (!record)
                continue;
            row->ReadRecord(*record, strategyCode_);
        }
        row->index = static_cast<int32_t>(i);
        row->UpdateStockQuote();
        // Shorter text, an empty one included, is not parsed and the bond counts as not listed.
        if (row->listingDate.size() >= 10) {
            std::tm listed{};
            // A date alone ends the text after the day: the fields read are what counts, not the rest.
            ParseDateTime(row->listingDate, listed);
            // tm_year counts from 1900 and `listed` starts zeroed, so text that yielded no year
            // stops here and the bond stays unlisted.
            if (listed.tm_year > 0) {
                // The difference works on a copy, which keeps `now` the same for the rows that
                // follow.
                std::tm then = now;
                // A difference of exactly zero counts as listed.
                row->isListed = DiffTimeSeconds(then, listed) >= 0.0;
            }
        }
        // The texts outlive the rows, so a rebuild shows the known bond prices at once instead of
        // waiting for another batch.
        if (auto found = matchTexts_.find(row->bondId); found != matchTexts_.end())
            row->ReadBondQuote(found->second);
        // Needs the stock price read above, and the filter below needs its result.
        row->ComputeParity();
        // A dropped bond is still stored. Layout, taps and painting pass over it by its included
        // flag.
        ApplyBuildFilter(*row);
        rows_.push_back(std::move(row));
    }
    kit::Show(noDataLabel_, rows_.empty());
    // A column the user chose survives the rebuild; only the order goes back to descending.
    ResetSort();
    // Comes last, when the rows and the sort state are both in place.
    SelectViewType(GetTypeButton(viewType_));
}

// Under A104_1 and A104_2 a parity of 76 (stock 38, conversion price 50) is dropped by both codes,
// while 110 (stock 55) is dropped only by A104_2. Other codes leave the row as it is.
void ConvertibleBondBeforeUI::ApplyBuildFilter(ConvertibleBondStrategyRow& row) const {
    const bool first = strategyCode_ == "A104_1";
    const bool second = strategyCode_ == "A104_2";
    if (!first && !second)
        return;
    if (row.conversionPrice <= 0.0f || row.parity < kStageParityFloor ||
        (second && row.parity > kStageParityCeiling))
        row.included = false;
}

bool ConvertibleBondBeforeUI::ApplyLiveFilter(ConvertibleBondStrategyRow& row) {
    // rfind from position 0 matches the prefix only. Without the price test, a quote whose price
    // came out as 0 would give parity 0 and drop the bond for want of data.
    if (strategyCode_.rfind("A104", 0) != 0 || !row.quoteSeen || row.stockPrice <= 0.0)
        return false;
    // A row once dropped stays out until the next build.
    const bool drop =
        row.parity < kStageParityFloor || (strategyCode_ == "A104_2" && row.parity > kStageParityCeiling);
    // The rows are not laid out again here: the return value tells the caller that one has gone,
    // and its space stays open until LayoutRows runs.
    if (drop)
        row.included = false;
    return drop;
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void ConvertibleBondBeforeUI::LayoutRows() {
    if (!ControlsComplete())
        return;
    // Rows move: a press made before it opens nothing.
    ForgetPressedRow();
    const int32_t h = contentLabel_->height;
    // Summed in 64 bits so that a long list cannot overflow; the tops and the scroll range are
    // capped when they are narrowed.
    int64_t total = 0;
    for (auto& row : rows_) {
        // Dropped rows take no room and keep stale tops. With a height of 60 and the middle of
        // three rows dropped, the others get tops 0 and 60 and the total is 120.
        if (!row->included)
            continue;
        row->rowTop = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
        row->rowHeight = h;
        total += h;
    }
    // The range is what does not fit: 1000 of rows on a panel 400 high scrolls up to 600, while
    // 120 of rows gives a negative figure that is clamped to 0.
    scrollBar_->max = static_cast<int32_t>(std::clamp<int64_t>(total - itemListPanel_->height, 0, INT32_MAX));
    // Each layout returns to the top of the list, so a re-sort does too.
    scrollBar_->position = 0;
    scrollBar_->pageSize = std::max(h, 1);
    scrollBar_->autoDragSize = false;
}

// The point is in window coordinates and rowTop in list coordinates. The result is a place in
// rows_, good only until the next sort or rebuild, which is why a press also keeps the bond.
int32_t ConvertibleBondBeforeUI::FindRowAt(int32_t x, int32_t y) const {
    if (!ControlsComplete())
        return -1;
    const VisualComponent* panel = itemListPanel_;
    if (!(panel->left < x && x < static_cast<int64_t>(panel->left) + panel->width))
        return -1;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const ConvertibleBondStrategyRow& row = *rows_[i];
        if (!row.included)
            continue;
        // With the panel's top at 100, the scroll position at 90 and a row of height 60 at rowTop
        // 120, the row starts at 130 and takes y from 131 to 189.
        const int64_t top = static_cast<int64_t>(row.rowTop) + panel->top - scrollBar_->position;
        if (top < y && y < top + row.rowHeight)
            return static_cast<int32_t>(i);
    }
    return -1;
}

std::vector<int32_t> ConvertibleBondBeforeUI::HeaderWidths() const {
    const VCListBox* box = GetTitleListBox(strategyIndex_);
    // Without a header the list is empty, and the painters' column checks then draw no cells.
    return box ? box->columnWidths : std::vector<int32_t>();
}

// ---------------------------------------------------------------------------------------------------------
// Sorting

void ConvertibleBondBeforeUI::ResetSort() {
    // Below zero means no column has been chosen yet.
    if (sortColumn_ < 0)
        sortColumn_ = DefaultSortColumn();
    sortOrder_ = kSortDescending;
}

bool ConvertibleBondBeforeUI::PlaceSortButton(int32_t k, int32_t column, const std::vector<int32_t>& widths) {
    VCButton* button = GetSortButton(k);
    if (!button)
        return false;
    // A header too short for this column hides the button, so no sort is offered over nothing.
    if (column < 0 || static_cast<size_t>(column) >= widths.size()) {
        kit::Show(button, false);
        return false;
    }
    const VCListBox* box = GetTitleListBox(strategyIndex_);
    const int32_t left = box ? box->left : itemListPanel_->left;
    button->left = bondstage::ColumnLefts(left, widths)[static_cast<size_t>(column)];
    button->width = widths[static_cast<size_t>(column)];
    kit::Show(button, true);
    return true;
}

void ConvertibleBondBeforeUI::LayoutSortButtons() {
    if (!ControlsComplete())
        return;
    // The header boxes were scaled with the window: their columns follow.
    for (VCListBox* box : titleListBoxes_)
        bondstage::ApplyHeaderWidths(box);
    // Read after the loop above, because it takes the column widths that loop has just renewed.
    const std::vector<int32_t> widths = HeaderWidths();
    const int32_t count = SortColumnCount();
    if (strategyIndex_ <= 1) {
        // The first two strategies have no conversion-price or listing-date column.
        if (sortColumn_ >= count - 2)
            sortColumn_ = 1;
        // With seven sort columns, buttons 0 to 4 stand over header columns 4 to 8, and buttons 5
        // and 6 are hidden below.
        for (int32_t k = 0; k <= count - 3; ++k)
            PlaceSortButton(k, k + 4, widths);
        kit::Show(GetSortButton(count - 2), false);
        kit::Show(GetSortButton(count - 1), false);
        return;
    }
    // The later strategies have two more columns in the middle of the header. With seven sort
    // columns, button 0 goes over column 4, buttons 5 and 6 over columns 5 and 6, and buttons 1 to
    // 4 over columns 7 to 10, matching the cells PaintStageCells draws there.
    PlaceSortButton(0, 4, widths);
    PlaceSortButton(count - 2, 5, widths);
    PlaceSortButton(count - 1, 6, widths);
    for (int32_t k = 1; k <= count - 3; ++k)
        PlaceSortButton(k, k + 6, widths);
}

void ConvertibleBondBeforeUI::PlaceArrow() {
    // The arrow takes its place from the sort button, so the buttons have to be laid out first.
    VCButton* button = GetSortButton(sortColumn_);
    if (!button || !arrawButton_)
        return;
    arrawButton_->down = sortOrder_ == kSortDescending;
    // Two thirds of the arrow lie inside the button. For a button at 200 with width 90 and an
    // arrow 30 wide, the left edge is 200 + 90 - 20 = 270.
    arrawButton_->left = button->left + button->width - 2 * arrawButton_->width / 3;
    kit::Show(arrawButton_, true);
}

void ConvertibleBondBeforeUI::SortRows() {
    if (!ControlsComplete())
        return;
    if (sortOrder_ == kSortListOrder || sortColumn_ < 0) {
        kit::Show(arrawButton_, false);
        // The index from the build brings back the data centre's order, however often the rows
        // were sorted since.
        std::stable_sort(rows_.begin(), rows_.end(),
                         [](const auto& a, const auto& b) { return a->index < b->index; });
    } else {
        PlaceArrow();
        const bool descending = sortOrder_ == kSortDescending;
        const int32_t column = sortColumn_;
        // Rows with equal keys keep the order they had. Descending turns the test round instead of
        // reversing the list, so ties keep their order both ways and equal rows compare false, as
        // the sort demands.
        std::stable_sort(rows_.begin(), rows_.end(),
                         [this, column, descending](const auto& a, const auto& b) {
                             const int32_t c = CompareRows(*a, *b, column);
                             return descending ? c > 0 : c < 0;
                         });
    }
    // Runs after either branch, since the tops still belong to the old order.
    LayoutRows();
}

namespace {

// Needs only operator<. A false flag sorts below a true one, so descending order puts the bonds
// that meet a condition first.
template <class T>
int32_t StageCompare(const T& a, const T& b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

}  // namespace

// The column is the sort button's number. Dates are compared as text, character by character.
int32_t ConvertibleBondBeforeUI::CompareRows(const ConvertibleBondStrategyRow& a,
                                             const ConvertibleBondStrategyRow& b, int32_t column) const {
    switch (column) {
        case 0:
            return StageCompare(a.value10016, b.value10016);
        case 1:
            // The key follows the date that the strategy's own cell shows; from the third strategy
            // on, where the cell shows a span, its beginning decides.
            if (strategyIndex_ == 0)
                return StageCompare(a.receiveDate, b.receiveDate);
            if (strategyIndex_ == 1)
                return StageCompare(a.effectiveDate, b.effectiveDate);
            return StageCompare(a.inquiryBidDateBegin, b.inquiryBidDateBegin);
        case 2:
            return StageCompare(a.condition1, b.condition1);
        case 3:
            return StageCompare(a.condition2, b.condition2);
        case 4:
            return StageCompare(a.condition3, b.condition3);
        case 5:
            return StageCompare(a.conversionPrice, b.conversionPrice);
        case 6:
            return StageCompare(a.listingDate, b.listingDate);
        default:
            // An unknown column makes all rows equal, and the stable sort then leaves them where
            // they are.
            return 0;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Painting

std::string ConvertibleBondBeforeUI::FormatValue(int32_t textId, double value) {
    // Prices and percentages as the bond table writes them: a figure that rounds to zero has no minus sign.
    if (textId == bondstage::kTextPrice)
        return bonds::PriceText(value);
    if (textId == bondstage::kTextPercent)
        return bonds::PercentText(value);
    std::string text;
    // The other text ids take their format from the string table, with a figure that is not finite
    // written as 0.
    return GetText(text, textId, FiniteOrZero(value));
}

std::string ConvertibleBondBeforeUI::FormatCount(int32_t value) {
    std::string text;
    return GetText(text, bondstage::kTextCount, value);
}

void ConvertibleBondBeforeUI::PaintColoured(int32_t x, int32_t w, int32_t dy, const std::string& text,
                                            const float rgba[4]) {
    if (!contentLabel_)
        return;
    kit::Placed placed(contentLabel_);
    // One hidden label is lent to all the text cells. Its place is looked after by `placed`, but
    // the colour has to be kept by hand.
    const VCColor kept = contentLabel_->font.textColor;
    contentLabel_->left = x;
    contentLabel_->width = w;
    contentLabel_->caption = text;
    if (rgba)
        contentLabel_->font.textColor = VCColor::FromRgba(rgba);
    // Comes after the width, caption and colour are set, so that the draw below shows this cell's
    // text and not the last one's.
    contentLabel_->Update();
    kit::DrawClipped(contentLabel_, itemListPanel_, 0, dy);
    // Without this, a later cell that passes no colour would take over the red or green of the
    // mark before it.
    contentLabel_->font.textColor = kept;
}

void ConvertibleBondBeforeUI::PaintText(int32_t x, int32_t w, int32_t dy, const std::string& text) {
    // A null colour leaves the label's own in force.
    PaintColoured(x, w, dy, text, PaintsWhite() ? palette::kFlat.rgba : nullptr);
}

void ConvertibleBondBeforeUI::PaintMark(int32_t x, int32_t w, int32_t dy, bool flag) {
    PaintColoured(x, w, dy, flag ? "V" : "X", flag ? palette::kRise.rgba : palette::kFall.rgba);
}

void ConvertibleBondBeforeUI::PaintRows(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || sender != itemListPanel_)
        return;
    const std::vector<int32_t> widths = HeaderWidths();
    const std::vector<int32_t> lefts = bondstage::ColumnLefts(sender->left, widths);
    const auto cell = [&](size_t c) { return c < widths.size(); };
    for (auto& owned : rows_) {
        ConvertibleBondStrategyRow& row = *owned;
        // A row the parity filter dropped is drawn no more, so it subscribes and asks for trades no more.
        row.visible = false;
        if (!row.included)
            continue;
        // The distance from the panel's top: rowTop 120 at scroll position 90 gives 30. The
        // templates stand where the first row belongs, and this moves them down.
        const int64_t y = static_cast<int64_t>(row.rowTop) - scrollBar_->position;
        // Rows wholly above or below the panel are skipped; one that is partly in view is drawn
        // and clipped.
        if (y + row.rowHeight < 0 || y > sender->height) {
            row.visible = false;
            continue;
        }
        row.visible = true;
        const int32_t dy = static_cast<int32_t>(y);
        if (cell(0)) {
            // The name and the industry share column 0, each at its own height from the layout.
            for (VCLabel* label : {nameLabel_, industryLabel_}) {
                kit::Placed placed(label);
                label->left = lefts[0];
                label->width = widths[0];
                label->caption = label == nameLabel_ ? row.stockName + row.stockId : row.classification;
                label->Update();
                kit::DrawClipped(label, sender, 0, dy);
            }
        }
        // A high or low of 0 means no quote yet, and there is no range to draw a candle in.
        if (cell(1) && row.stockHigh > 0.0 && row.stockLow > 0.0) {
            kit::Placed placed(contentLabel_);
            contentLabel_->left = lefts[1];
            contentLabel_->width = widths[1];
            // The candle takes its place from the label itself, with no offset to pass, so the
            // label is moved. `placed` puts it back at the end of the block; otherwise the offsets
            // would add up from row to row.
            contentLabel_->top += dy;
            const float h = static_cast<float>(contentLabel_->height);
            GLDrawCandle(contentLabel_, static_cast<float>(widths[1] / 2), 10.0f,
                         static_cast<float>(row.stockOpen), static_cast<float>(row.stockHigh),
                         static_cast<float>(row.stockLow), static_cast<float>(row.stockPrice),
                         static_cast<float>(row.stockHigh), static_cast<float>(row.stockLow), 0.0f,
                         static_cast<float>(contentLabel_->height / 4),
                         static_cast<float>(static_cast<int32_t>(h) / 2));
        }
        if (cell(2))
            PaintText(lefts[2], widths[2], dy, row.bondName);
        if (cell(3))
            PaintText(lefts[3], widths[3], dy, FormatValue(bondstage::kTextPrice, row.stockPrice));
        if (cell(4))
            PaintText(lefts[4], widths[4], dy, row.BondPriceText());
        PaintStageCells(row, lefts, widths, dy);
        kit::DrawClipped(linePanel_, sender, 0, dy);
    }
    // Lifts the clip the row drawing used, so that it does not cut what is painted on this canvas
    // next.
    sender->canvas.SetClip(nullptr);
}

void ConvertibleBondBeforeUI::PaintStageCells(const ConvertibleBondStrategyRow& row,
                                              const std::vector<int32_t>& x, const std::vector<int32_t>& w,
                                              int32_t dy) {
    // A header with fewer columns simply gets fewer cells.
    const auto has = [&](size_t c) { return c < w.size(); };
    if (strategyIndex_ <= 1) {
        if (has(5))
            PaintText(x[5], w[5], dy, strategyIndex_ == 0 ? row.receiveDate : row.effectiveDate);
        // The marks fill columns 6 to 8 here; for the later strategies two more columns push them
        // to 8 to 10.
        const bool marks[] = {row.condition1, row.condition2, row.condition3};
        for (size_t k = 0; k < 3; ++k) {
            if (has(6 + k))
                PaintMark(x[6 + k], w[6 + k], dy, marks[k]);
        }
        return;
    }
    if (has(5))
        PaintText(x[5], w[5], dy, FormatValue(bondstage::kTextPrice, row.conversionPrice));
    if (has(6))
        PaintText(x[6], w[6], dy, row.listingDate);
    if (has(7))
        PaintText(x[7], w[7], dy, row.inquiryBidDateBegin + "~" + row.inquiryBidDateEnd);
    const bool marks[] = {row.condition1, row.condition2, row.condition3};
    for (size_t k = 0; k < 3; ++k) {
        if (has(8 + k))
            PaintMark(x[8 + k], w[8 + k], dy, marks[k]);
    }
}
