// The Brannic futures page's rows: built from the match replies, refreshed by later ones, laid out, sorted
// and drawn in the two lists from the hidden templates, and hit by a press and a release.
#include "screens/industry/BrannicFuturesUI.h"

#include <algorithm>
#include <cmath>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/PresetDB.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "globalfunc/NumberFormat.h"
#include "screens/lists/ViewStockUI.h"
#include "ui/PageHost.h"
#include "ui/ScrollController.h"
#include "ui/TextIds.h"

namespace {

// Every record of a match list into the map, the first of a symbol winning.
void BrannicLoadQuotes(std::map<std::string, std::string>& quotes, GuardedList<GameCenter::Match>& list) {
    // Clearing first drops symbols that have left the list. An empty list therefore leaves the map
    // empty, and BuildRows does nothing while either map is empty.
    quotes.clear();
    const size_t count = list.Size();
    for (size_t i = 0; i < count; ++i) {
        if (RefPtr<GameCenter::Match> match = list.At(i))
            quotes.emplace(match->symbol, match->matchText);
    }
}

// Prices and spreads with the two decimals of the market's ticks.
std::string BrannicPrice(double value) {
    // NaN and infinity print as zero, so a row without a usable figure still shows a number.
    std::string text;
    return FormatDecimal(2, text, std::isfinite(value) ? value : 0.0);
}

std::string BrannicVolume(double value) {
    // A float volume is cut toward zero; one beyond the int range is not a volume the feed sends.
    const double cut = std::isfinite(value) ? std::trunc(value) : 0.0;
    // The range is tested on the double because casting a value outside the int32 range is
    // undefined. 1234.9 gives 1234, while 3e9 gives 0.
    const int32_t volume = cut >= INT32_MIN && cut <= INT32_MAX ? static_cast<int32_t>(cut) : 0;
    std::string text;
    return GetText(text, texts::kInteger, volume);
}

// The ratio is a fraction: 0.0125 prints as "1.25%". A non-finite ratio passes through
// BrannicPrice and prints as "0.00%".
std::string BrannicPercent(float ratio) {
    return BrannicPrice(static_cast<double>(ratio * 100.0f)) + "%";
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Building and refreshing

void BrannicFuturesUI::LoadStockQuotes() {
    // With no game center the map keeps its former quotes.
    if (GameCenter* center = GameCenter::Instance())
        BrannicLoadQuotes(stockQuotes_, center->matchList);
}

void BrannicFuturesUI::LoadFuturesQuotes() {
    if (GameCenter* center = GameCenter::Instance())
        BrannicLoadQuotes(futuresQuotes_, center->stockFuturesMatchList);
}

// Needs both quote maps filled, so LoadStockQuotes and LoadFuturesQuotes must both have found
// records. Until then the rows already built stay as they are. A rebuild replaces the rows
// entirely and ends by bringing up the view the page is in.
void BrannicFuturesUI::BuildRows() {
    if (stockQuotes_.empty() || futuresQuotes_.empty())
        return;
    // Clearing also forgets the pressed row, whose index would otherwise point into the new rows.
    ClearRows();
    std::string prefix;
    GetText(prefix, kTextFuturesTopic);
    PresetDB& table = StockPreset::Table();
    PresetDB::Cursor cursor;
    for (BasePreset* preset = table.FindFirst(nullptr, 0, cursor); preset;
         preset = table.FindNext(nullptr, 0, cursor)) {
        // The cast gives null for a preset that is not a stock. ETFs and stocks without a
        // commodity code get no row either.
        const auto* stock = dynamic_cast<const StockPreset*>(preset);
        if (!stock || stock->IsETF > 0 || stock->CommodityCode.empty())
            continue;
        // The reference holds only until the next emplace_back, which may move the rows; it is not
        // kept beyond this pass.
        BrannicFuturesRow& row = rows_.emplace_back();
        row.symbol = stock->StockNo;
        row.name = stock->Name;
        row.classification = stock->Classification;
        row.commodityCode = stock->CommodityCode;
        row.futuresKey = prefix + stock->CommodityCode;
        row.tags = stock->InDisposal > 0 ? "c" : "";
        // The stock quote is looked up by stock symbol and the futures quote by commodity code. A
        // stock missing from either map still gets its row, without that quote applied.
        if (auto found = stockQuotes_.find(row.symbol); found != stockQuotes_.end())
            row.ApplyStockQuote(found->second);
        if (auto found = futuresQuotes_.find(row.commodityCode); found != futuresQuotes_.end())
            row.ApplyFuturesQuote(found->second);
        // Comes after both quotes have been applied, so that the evaluation sees both sides of the
        // row.
        row.EvaluateLists();
    }
    if (InListMode())
        ShowTypeList(typeButtons_[Index(typeIndex_)]);
    else
        ShowOverview();
}

// Updates the existing rows in place: no row is added, removed or moved, and a record whose symbol
// has no row is passed over.
void BrannicFuturesUI::RefreshStockQuotes() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    const size_t count = center->matchList.Size();
    for (size_t i = 0; i < count; ++i) {
        RefPtr<GameCenter::Match> match = center->matchList.At(i);
        if (!match)
            continue;
        auto row = std::find_if(rows_.begin(), rows_.end(),
                                [&match](const BrannicFuturesRow& r) { return r.symbol == match->symbol; });
        if (row != rows_.end())
            row->ApplyStockQuote(match->matchText);
    }
}

// Finds each record's row through FuturesRowOf, where a negative result means no row, then applies
// the quote and evaluates the row's lists again. The order of rows_ does not change inside the
// loop.
void BrannicFuturesUI::RefreshFuturesQuotes() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    const size_t count = center->stockFuturesMatchList.Size();
    for (size_t i = 0; i < count; ++i) {
        RefPtr<GameCenter::Match> match = center->stockFuturesMatchList.At(i);
        if (!match)
            continue;
        const int32_t row = brannic::FuturesRowOf(rows_, match->symbol);
        if (row < 0)
            continue;
        BrannicFuturesRow& target = rows_[static_cast<size_t>(row)];
        target.ApplyFuturesQuote(match->matchText);
        target.EvaluateLists();
    }
    // The sort is put off through the countdown instead of being run for each record. One
    // non-empty list sets it, even if none of its records matched a row.
    if (count > 0)
        resortCountdown_ = 0.1f;
}

// The pressed row is an index into rows_, so it has to be dropped together with them.
void BrannicFuturesUI::ClearRows() {
    rows_.clear();
    rowCursor_ = 0;
    ForgetPressedRow();
}

// The index and the symbol are reset as a pair, since OnListRelease compares both.
void BrannicFuturesUI::ForgetPressedRow() {
    pressedRow_ = kNoRow;
    pressedSymbol_.clear();
}

// ---------------------------------------------------------------------------------------------------------
// Layout and sorting

void BrannicFuturesUI::LayoutList(int32_t list) {
    if (!ControlsComplete())
        return;
    // Tops are handed out in the present order of rows_, so sorting must come before layout. Each
    // row carries its own top per list, so a later sort for the other list moves the row in the
    // vector but not on this list's screen. With a height of 40 and the first and third rows
    // listed, the tops are 0 and 40 and the total is 80.
    const size_t k = Index(list);
    const int32_t h = contentLabel_->height;
    int64_t total = 0;
    for (BrannicFuturesRow& row : rows_) {
        row.rowHeight = h;
        if (row.inList[k]) {
            row.top[k] = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
            total += h;
        }
    }
    // The header covers the top of the panel, so only the rest can hold rows. A panel of 400 with
    // a header of 40 leaves 360; ten rows of 40 then give a scroll maximum of 40.
    const int64_t avail = static_cast<int64_t>(itemListPanels_[k]->height) - titlePanel_->height;
    VCScrollBar* bar = scrollBars_[k];
    bar->max = static_cast<int32_t>(std::clamp<int64_t>(total - avail, 0, INT32_MAX));
    // The new maximum must be set first: a list that got shorter pulls the position back to its
    // end.
    bar->position = std::min(bar->position, bar->max);
    bar->autoDragSize = false;
    // Kept at one or more even when the template label has no height.
    bar->pageSize = std::max(h, 1);
    kit::Show(noDataLabels_[k], total == 0);
}

// Reorders rows_, which both lists share, so row indexes taken earlier may now name other rows.
// Columns outside 1 to 8 leave the order alone. A state other than kSortDescending sorts
// ascending, and rows with equal keys may change places because std::sort is not stable.
void BrannicFuturesUI::SortList(int32_t list) {
    const int32_t column = sortColumn_[Index(list)];
    if (column < 1 || column > 8)
        return;
    const bool descending = sortState_[Index(list)] == kSortDescending;
    std::sort(rows_.begin(), rows_.end(),
              [list, column, descending](const BrannicFuturesRow& a, const BrannicFuturesRow& b) {
                  const double x = a.SortKey(list, column);
                  const double y = b.SortKey(list, column);
                  return descending ? y < x : x < y;
              });
}

void BrannicFuturesUI::SortList0() {
    SortList(0);
}

void BrannicFuturesUI::SortList1() {
    SortList(1);
}

// A newly chosen column starts descending; pressing it again steps the state past kSortDescending,
// which SortList reads as ascending, and a further press returns to descending. Three presses on a
// new column give descending, ascending, descending.
void BrannicFuturesUI::PressTitle(int32_t list, int32_t column) {
    const size_t k = Index(list);
    if (column != sortColumn_[k])
        sortState_[k] = kSortDescending;
    else
        sortState_[k] = sortState_[k] <= kSortDescending ? sortState_[k] + 1 : kSortDescending;
    sortColumn_[k] = column;
    SortAndLayout();
}

// ---------------------------------------------------------------------------------------------------------
// Hits

int32_t BrannicFuturesUI::ListOfPanel(const VisualComponent* panel) const {
    if (!panel)
        return -1;
    for (int32_t k = 0; k < kLists; ++k) {
        if (itemListPanels_[static_cast<size_t>(k)] == panel)
            return k;
    }
    return -1;
}

// Expects x and y in the coordinates of the panel's own left and top. The title labels are laid
// out for list 0, so dx moves them to the list asked for: with panels at 10 and 510, a label at
// 100 and 60 wide is hit in list 1 from 601 to 659. Column 0 is not tested and gives -1, as does a
// gap between labels.
int32_t BrannicFuturesUI::HitTitle(int32_t list, int32_t x, int32_t y) const {
    if (!ControlsComplete() || y >= titlePanel_->top + titlePanel_->height)
        return -1;
    const int32_t dx = itemListPanels_[Index(list)]->left - itemListPanels_[0]->left;
    for (int32_t i = 1; i < kTitleColumns; ++i) {
        const VCLabel* label = titleLabels_[static_cast<size_t>(i)];
        const int64_t left = static_cast<int64_t>(label->left) + dx;
        if (left < x && x < left + label->width)
            return i;
    }
    return -1;
}

// Returns an index into rows_, not the row's place in the list, because rows outside this list are
// skipped but still counted.
int32_t BrannicFuturesUI::HitRow(int32_t list, int32_t x, int32_t y) const {
    if (!ControlsComplete() || y < titlePanel_->top + titlePanel_->height)
        return kNoRow;
    const size_t k = Index(list);
    const VisualComponent* panel = itemListPanels_[k];
    if (!(panel->left < x && x < static_cast<int64_t>(panel->left) + panel->width))
        return kNoRow;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const BrannicFuturesRow& row = rows_[i];
        if (!row.inList[k])
            continue;
        // Both edges are excluded. With the panel at 100, a header of 40, a row top of 80 and a
        // position of 30, the row starts at 190; at a height of 40 it is hit from 191 to 229.
        const int64_t top =
            static_cast<int64_t>(panel->top) + titlePanel_->height + row.top[k] - scrollBars_[k]->position;
        if (top < y && y < top + row.rowHeight)
            return static_cast<int32_t>(i);
    }
    return kNoRow;
}

void BrannicFuturesUI::OnListPress(VisualComponent* sender, const VCEventArgs& args) {
    const int32_t list = ListOfPanel(sender);
    if (!ControlsComplete() || list < 0)
        return;
    // The event is relative to the panel, while HitTitle and HitRow want the panel's own offset
    // added.
    const int32_t x = args.x + sender->left;
    const int32_t y = args.y + sender->top;
    const int32_t column = HitTitle(list, x, y);
    if (column >= 0) {
        PressTitle(list, column);
        return;
    }
    // A press that misses the rows stores kNoRow and an empty symbol, replacing an earlier press.
    pressedRow_ = HitRow(list, x, y);
    pressedSymbol_ = pressedRow_ == kNoRow ? std::string() : rows_[static_cast<size_t>(pressedRow_)].symbol;
}

void BrannicFuturesUI::OnListRelease(VisualComponent* sender, const VCEventArgs& args) {
    const int32_t list = ListOfPanel(sender);
    if (!ControlsComplete() || list < 0)
        return;
    const int32_t row = HitRow(list, args.x + sender->left, args.y + sender->top);
    // The press and the release must fall on the same row of the same rows: a rebuild or a re-sort between
    // them forgot the press.
    if (row == kNoRow || row != pressedRow_ || rows_[static_cast<size_t>(row)].symbol != pressedSymbol_)
        return;
    // Copied before ForgetPressedRow clears the member, as the symbol is still needed below.
    const std::string symbol = pressedSymbol_;
    ForgetPressedRow();
    if (symbol.empty() || !StockPreset::Table().FindByName(symbol))
        return;
    const size_t k = Index(list);
    // The industry cell is worked out relative to the panel, like args. The label's template
    // stands in the first row of list 0. With the label at 150, the panel at 100, a row top of 80
    // and a position of 30, the cell starts at 100.
    const int32_t cellLeft = industryLabel_->left - itemListPanels_[0]->left;
    const int64_t cellTop = static_cast<int64_t>(rows_[static_cast<size_t>(row)].top[k]) +
                            industryLabel_->top - scrollBars_[k]->position - sender->top;
    const bool inIndustry = cellLeft < args.x && args.x < cellLeft + industryLabel_->width &&
                            cellTop < args.y && args.y < cellTop + industryLabel_->height;
    if (inIndustry) {
        if (PageHost* host = GetHost())
            host->OpenStockIndustryPage(symbol);
        return;
    }
    ShowTypeList(typeButtons_[k]);
    if (ViewStockUI* panel = GetStockPanel())
        panel->SelectStock(symbol);
}

void BrannicFuturesUI::OnListDrag(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchMove(args.x, args.y);
}

// ---------------------------------------------------------------------------------------------------------
// Drawing

void BrannicFuturesUI::PaintTitles(int32_t list, int32_t dx, const VisualComponent* panel) {
    const size_t k = Index(list);
    // The two lists share one set of title labels, so the captions that differ between them are
    // written again at each paint.
    const std::string& hint = funcButtons_[k]->hint;
    titleLabels_[5]->caption = brannic::HintField(hint, 0) + titleLabels_[5]->hint;
    titleLabels_[6]->caption = brannic::HintField(hint, 1) + titleLabels_[6]->hint;
    titleLabels_[7]->caption = brannic::HintField(titleLabels_[7]->hint, list);
    for (int32_t i = 0; i < kTitleColumns; ++i) {
        VCLabel* label = titleLabels_[static_cast<size_t>(i)];
        label->Update();
        kit::DrawClipped(label, panel, dx, 0);
        if (i != sortColumn_[k])
            continue;
        const bool descending = sortState_[k] == kSortDescending;
        arrawButton_->down = descending;
        std::string mark;
        arrawButton_->caption = GetText(mark, descending ? texts::kFallMark : texts::kRiseMark);
        // The arrow's right edge meets the label's right edge: a label at 100 with dx 500 and
        // width 60, and an arrow 12 wide, put it at 648.
        kit::Placed placed(arrawButton_, label->left + dx + label->width - arrawButton_->width,
                           arrawButton_->top);
        // DrawClipped has just set a clip for the label; it is lifted before the arrow is drawn.
        arrawButton_->canvas.SetClip(nullptr);
        arrawButton_->Draw();
    }
}

void BrannicFuturesUI::OnListPaint(VisualComponent* sender, const VCEventArgs&) {
    const int32_t list = ListOfPanel(sender);
    if (!ControlsComplete() || list < 0)
        return;
    const size_t k = Index(list);
    const int32_t dx = sender->left - itemListPanels_[0]->left;
    PaintTitles(list, dx, sender);
    // Rows are cut at the header's bottom and the panel's edges.
    const int32_t clip[4] = {sender->left, sender->top + titlePanel_->height, sender->left + sender->width,
                             sender->top + sender->height};
    const int64_t position = scrollBars_[k]->position;
    for (const BrannicFuturesRow& row : rows_) {
        if (!row.inList[k])
            continue;
        // dy is the shift from the template's first row. A row of height 40 with top 80 is drawn
        // at position 100, where dy is -20, its upper part cut by the clip; at position 120 dy is
        // -40 and it is skipped.
        const int64_t dy = row.top[k] - position;
        if (!(dy < sender->height && dy + row.rowHeight > 0))
            continue;
        PaintRow(list, row, dx, static_cast<int32_t>(dy));
        kit::DrawClipped(linePanel_, clip, dx, static_cast<int32_t>(dy));
    }
    sender->canvas.SetClip(nullptr);
}

// One set of template labels serves each row of both lists, so a stamp must draw its label before
// the next stamp changes it. The column shift goes into the label's Left and the row shift into
// the draw call, which is why DrawClipped gets 0 for x.
void BrannicFuturesUI::PaintRow(int32_t list, const BrannicFuturesRow& row, int32_t dx, int32_t dy) {
    const VisualComponent* panel = itemListPanels_[Index(list)];
    const int32_t clip[4] = {panel->left, panel->top + titlePanel_->height, panel->left + panel->width,
                             panel->top + panel->height};
    // A template at a column: its Left (and Width unless only the Left is taken) and caption, then drawn.
    const auto stamp = [&](VCLabel* label, int32_t column, bool width, const std::string& caption) {
        const VCLabel* title = titleLabels_[static_cast<size_t>(column)];
        kit::Placed placed(label);
        label->left = title->left + dx;
        if (width)
            label->width = title->width;
        label->caption = caption;
        label->Update();
        kit::DrawClipped(label, clip, 0, dy);
    };
    const auto pair = [](float price, float volume) {
        return BrannicPrice(price) + "\n" + BrannicVolume(volume);
    };
    // The tags keep the label's own width; the other stamps take the width of their title.
    stamp(stateLabel_, 0, false, row.tags);
    stamp(nameLabel_, 0, true, row.name + "\n" + row.symbol);
    stamp(industryLabel_, 0, true, row.classification);
    stamp(contentLabel_, 1, true, BrannicPrice(row.stockPrice));
    stamp(contentLabel_, 2, true, BrannicVolume(row.stockVolume));
    stamp(contentLabel_, 3, true, BrannicPrice(row.futuresPrice));
    stamp(contentLabel_, 4, true, BrannicVolume(row.futuresVolume));
    // List 0 sets the futures bid against the stock ask and list 1 the stock bid against the
    // futures ask, each with its own spread and ratio. Columns 5 to 7 must agree with the captions
    // PaintTitles gives them.
    if (list == 0) {
        stamp(contentLabel_, 5, true, pair(row.futuresBid[0], row.futuresBid[1]));
        stamp(contentLabel_, 6, true, pair(row.stockAsk[0], row.stockAsk[1]));
        stamp(contentLabel_, 7, true, BrannicPrice(row.spread0));
        stamp(contentLabel_, 8, true, BrannicPercent(row.ratio0));
    } else {
        stamp(contentLabel_, 5, true, pair(row.stockBid[0], row.stockBid[1]));
        stamp(contentLabel_, 6, true, pair(row.futuresAsk[0], row.futuresAsk[1]));
        stamp(contentLabel_, 7, true, BrannicPrice(row.spread1));
        stamp(contentLabel_, 8, true, BrannicPercent(row.ratio1));
    }
}
