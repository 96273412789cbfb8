// The Kama view's stock list: one cached quote item per stock, the open page's rows sorted by a rank column
// and stacked, drawn from hidden template controls, picked and scrolled by touch, and the summary line.
#include "screens/views/ViewKamaUI.h"

#include <algorithm>
#include <cmath>

#include "controls/VCButton.h"
#include "controls/VCCanvas.h"
#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/PresetDB.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "screens/stock/StockInfo.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/ScreenKit.h"
#include "ui/ScrollController.h"

namespace {

// The change from the reference price as the row shows it, to two decimals.
float KamaListRowChange(const StockInfo& row) {
    const double change = row.lastPrice - row.referencePrice;
    // Rounding drops the noise of the subtraction, so rows showing the same change also compare
    // equal: 2.1999 becomes 220, then 2.2. The zero for a non-finite change keeps NaN out of the
    // sort in OnPageOpened, where it would break the ordering std::sort relies on.
    return std::isfinite(change) ? static_cast<float>(std::round(change * 100.0) / 100.0) : 0.0f;
}

// Both ends are exclusive: start 10 and length 5 accept 11 to 14. A touch on the edge shared by
// two stacked rows therefore hits neither. The 64-bit arguments keep start + length from
// overflowing for 32-bit coordinates.
bool KamaListInside(int64_t value, int64_t start, int64_t length) {
    return start < value && value < start + length;
}

// The caption's drawn width on its label, at most the label's own width.
int32_t KamaListTextWidth(VCLabel* label) {
    int32_t w = 0, h = 0;
    if (!label || !label->canvas.TextExtent(label->caption, &w, &h))
        return 0;
    // The label's width must not be negative, as std::clamp needs its bounds in order.
    return std::clamp(w, 0, label->width);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Rows of the open page

StockInfo* ViewKamaUI::FindOrMakeRow(const std::string& stockNo) {
    // The preset is looked up before the cache, so a number without a preset yields null and no
    // item is made for it.
    const auto* preset = StockPreset::Find(stockNo);
    if (!preset)
        return nullptr;
    // Reusing the item lets a stock that is in several groups keep one quote and one subscription
    // id across page changes.
    for (const auto& row : stockCache_)
        if (row->stockNo == stockNo)
            return row.get();
    auto row = std::make_unique<StockInfo>();
    row->stockNo = stockNo;
    row->stockName = preset->Name;
    row->classification = preset->Classification;
    row->classifyCode = preset->ClassifyCode;
    row->numberOfShares = preset->NumberOfShares;
    row->RefreshQuote();
    stockCache_.push_back(std::move(row));
    // The cache owns the items through unique_ptr, so the raw pointers in stockRows_, selectedRow_
    // and pressedRow_ stay valid while it grows. They die only when the cache is cleared.
    return stockCache_.back().get();
}

int32_t ViewKamaUI::AddStock(const std::string& stockNo) {
    StockInfo* row = FindOrMakeRow(stockNo);
    if (!row)
        return 0;
    stockRows_.push_back(row);
    return 1;
}

void ViewKamaUI::OnPageOpening(GroupViewPage*) {
    // Only the page's pointers go. The items stay in stockCache_, so selectedRow_ remains valid
    // and its chart goes on while another group is open.
    stockRows_.clear();
}

void ViewKamaUI::OpenPage(GroupViewPage* page) {
    ViewGroupUI::OpenPage(page);
    if (!page)
        return;
    // A stock already charted stays charted, even when this group does not hold it.
    if (selectedRow_)
        return;
    ClearChartLists(true);
    // This only arms countdowns. Update runs the chart requests once selectedRow_ is set, so an
    // empty group asks for nothing.
    StartChart();
    if (stockRows_.empty()) {
        kit::ClearViewer(descriptionViewer_);
        return;
    }
    // The first row is the fallback. The loop prefers the remembered number, which ReloadGroups
    // leaves in place, so the same stock is chosen again after a reload if this page holds it.
    StockInfo* chosen = stockRows_.front();
    for (StockInfo* row : stockRows_)
        if (row->stockNo == selectedStockNo_) {
            chosen = row;
            break;
        }
    selectedRow_ = chosen;
    // The number goes with the choice: the remove area of a row chosen here takes out this stock.
    selectedStockNo_ = chosen->stockNo;
    chosen->selected = true;
    ShowStockSummary(chosen);
}

void ViewKamaUI::OnPageOpened() {
    // PressRankButton calls this too, so it must work on a page that is already open: it sorts,
    // stacks the rows anew and sets the scroll range.
    if (!currentPage_ || !ControlsComplete())
        return;
    const bool pressed = sortColumn_ >= 0 && sortColumn_ < kRankColumns &&
                         rankButtons_[static_cast<size_t>(sortColumn_)]->down;
    switch (sortColumn_) {
        case 0:
            std::sort(stockRows_.begin(), stockRows_.end(),
                      [pressed](const StockInfo* a, const StockInfo* b) {
                          // A pressed button puts the smallest change first here, while in the two
                          // columns below it puts the largest value first. Changes of 1.5 and -0.5
                          // come out as -0.5, 1.5 when pressed. std::sort is not stable, so equal
                          // rows may swap places.
                          return pressed ? KamaListRowChange(*a) < KamaListRowChange(*b)
                                         : KamaListRowChange(*a) > KamaListRowChange(*b);
                      });
            break;
        case 1:
            std::sort(stockRows_.begin(), stockRows_.end(),
                      [pressed](const StockInfo* a, const StockInfo* b) {
                          return pressed ? a->totalVolume > b->totalVolume : a->totalVolume < b->totalVolume;
                      });
            break;
        case 2:
            // Non-finite net amounts never reach a comparison: StockInfo keeps them finite.
            std::sort(stockRows_.begin(), stockRows_.end(),
                      [pressed](const StockInfo* a, const StockInfo* b) {
                          return pressed ? a->netAmount > b->netAmount : a->netAmount < b->netAmount;
                      });
            break;
        default:
            break;  // the rows keep their order
    }
    const int32_t rowHeight = stockBasePanel_->height;
    // Tops are summed in 64 bits and capped when stored: with a height of 60 the rows start at 0,
    // 60, 120.
    int64_t y = 0;
    for (StockInfo* row : stockRows_) {
        row->rowTop = static_cast<int32_t>(std::min<int64_t>(y, INT32_MAX));
        row->rowHeight = rowHeight;
        y += rowHeight;
    }
    listScrollBar_->min = 0;
    // The range is what does not fit: ten rows of 60 in a panel of 400 give 200, and a list
    // shorter than the panel gives 0.
    listScrollBar_->max =
        static_cast<int32_t>(std::clamp<int64_t>(y - stockListPanel_->height, 0, INT32_MAX));
    listScrollBar_->autoDragSize = false;
    // A pending position is used once and capped, since the list may now be shorter than when the
    // position was taken. Without one the list starts at the top.
    if (pendingScrollPos_ > 0) {
        listScrollBar_->position = std::min(pendingScrollPos_, listScrollBar_->max);
        pendingScrollPos_ = 0;
    } else {
        listScrollBar_->position = 0;
    }
    GetListScroller()->SetTarget(listScrollBar_, false);
}

void ViewKamaUI::ReloadGroups() {
    // The pointers are dropped before the items they point to are destroyed. With no selectedRow_
    // the chart requests rest until OpenPage chooses a row again.
    currentPage_ = nullptr;
    pressedRow_ = nullptr;
    selectedRow_ = nullptr;
    ClearStockCache();
    LoadGroups();
    kit::Show(nonePanel_, pages_.empty());
    kit::Show(noneLabel_, pages_.empty());
}

void ViewKamaUI::ClearStockCache() {
    // The cache owns the rows, so each raw pointer to them has to be cleared along with it.
    pressedRow_ = nullptr;
    selectedRow_ = nullptr;
    stockRows_.clear();
    stockCache_.clear();
}

void ViewKamaUI::ClearChartLists(bool withCandleData) {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    // These lists belong to GameCenter, not to this view. Once they are empty, UpdateChartRequests
    // finds nothing held for the stock and asks for the data instead of reading the old rows.
    center->candleChartList1.Clear();
    center->candleChartList2.Clear();
    center->candleChartList3.Clear();
    if (withCandleData) {
        center->candleDataList1.Clear();
        center->candleDataList2.Clear();
        center->candleDataList3.Clear();
    }
    center->corporateList1.Clear();
    for (auto& list : center->minuteKLineLists)
        list.Clear();
    center->sellBuyMinuteList.Clear();
}

void ViewKamaUI::StartChart() {
    // The minute countdowns are armed here because SelectBarMode leaves them alone; it resets the
    // day, week, month, corporate and net flow ones itself.
    minuteCountdowns_.fill(0.1f);
    stack_.SetHeld(false);
    stack_.DropCursor();
    // A waiting legend index refers to the old series, which SelectBarMode empties.
    pendingLegendBar_ = -1;
    // Passing the current period's own button restarts that period. barMode_ must be a valid index
    // here.
    SelectBarMode(barModeButtons_[static_cast<size_t>(barMode_)]);
}

// ---------------------------------------------------------------------------------------------------------
// Drawing

void ViewKamaUI::PaintStockList(VisualComponent* panel) {
    if (!panel || !ControlsComplete())
        return;
    const int64_t scroll = listScrollBar_->position;
    // Turns a row's top into panel coordinates and tells whether any part of it shows. With a
    // scroll of 100 and a height of 60, a top of 120 gives 20 and is drawn; a top of 0 gives -100
    // and is not. Clearing visible matters beyond drawing: UpdateRows asks for sell and buy
    // figures only for visible rows.
    auto place = [&](StockInfo* row, int64_t& ry) {
        ry = int64_t{row->rowTop} - scroll;
        const bool inside = ry < panel->height && ry + row->rowHeight > 0;
        if (!inside)
            row->visible = false;
        return inside;
    };
    for (StockInfo* row : stockRows_) {
        int64_t ry = 0;
        if (place(row, ry) && row != selectedRow_)
            DrawRow(panel, row, 0, static_cast<int32_t>(ry));
    }
    // The chosen row last, so its highlight lies over its neighbours.
    for (StockInfo* row : stockRows_) {
        int64_t ry = 0;
        if (row == selectedRow_ && place(row, ry))
            DrawRow(panel, row, 0, static_cast<int32_t>(ry));
    }
}

void ViewKamaUI::DrawRow(VisualComponent* panel, StockInfo* row, int32_t x, int32_t y) {
    if (!panel || !row || !ControlsComplete())
        return;
    // One set of controls serves all rows: each caption, colour or place is set for this row and
    // drawn at the offset before the next row reuses it.
    row->visible = true;
    auto drawLabel = [&](VCLabel* label, const std::string& caption) {
        label->caption = caption;
        label->Update();
        kit::DrawClipped(label, stockListPanel_, x, y);
    };
    kit::DrawClipped(stockBasePanel_, stockListPanel_, x, y);

    drawLabel(stockNameLabel_, row->stockName);
    // Measured after the name is drawn, because the width comes from the label's current caption.
    // An eighth of the number label's width is the gap: a name of 48 and a label of 80 give 58.
    const int32_t nameWidth = KamaListTextWidth(stockNameLabel_) + stockNoLabel_->width / 8;
    {
        // The number follows the name's text.
        kit::Placed keep(stockNoLabel_);
        stockNoLabel_->left = stockNameLabel_->left + nameWidth;
        drawLabel(stockNoLabel_, row->stockNo);
    }
    industryLabel_->caption = row->classification;
    kit::DrawClipped(industryLabel_, stockListPanel_, x, y);

    // Level "5" gets the rise colour and "1" the fall colour; other levels have no plate.
    if (row->priceLevel == "5" || row->priceLevel == "1") {
        auto* plate = dynamic_cast<VCPanel*>(limitPanel_);
        if (plate) {
            // The plate is shared by the rows, so its own colour is put back after drawing.
            const VCColor saved = plate->color;
            plate->color = row->priceLevel == "5" ? palette::kRise.Vc() : palette::kFall.Vc();
            kit::DrawClipped(plate, stockListPanel_, x, y);
            plate->color = saved;
        }
    }
    const VCColor colour = palette::FromBgr(row->colour);
    priceLabel_->font.textColor = colour;
    drawLabel(priceLabel_, row->priceText);
    // The price has to be in the label before it is measured, as the change text starts where the
    // price ends.
    const int32_t priceWidth = KamaListTextWidth(priceLabel_);
    spreadLabel_->font.textColor = colour;
    {
        kit::Placed keep(spreadLabel_);
        spreadLabel_->left = priceLabel_->left + priceWidth;
        drawLabel(spreadLabel_, row->changeText);
    }
    volLabel_->caption = row->volumeText;
    kit::DrawClipped(volLabel_, stockListPanel_, x, y);
    kit::DrawClipped(evalLabel_, stockListPanel_, x, y);
    drawLabel(fundsLabel_, row->netAmountLabel + row->netAmountText);

    // The sell share in green on the left, the buy share after it in red.
    const float share = std::isfinite(row->sellShare) ? std::clamp(row->sellShare, 0.0f, 100.0f) : 50.0f;
    // With a width of 200 and a share of 30, s is 60: kFall covers the first 60 and kRise the
    // other 140. A share that is not finite counts as 50 and splits the bar evenly.
    const float s = static_cast<float>(linePanel_->width) * share / 100.0f;
    const float left = static_cast<float>(linePanel_->left + x);
    const float top = static_cast<float>(linePanel_->top + y);
    const float height = static_cast<float>(linePanel_->height);
    GLSetColor(palette::kRise.rgba);
    GLFillRect(left + s, top, static_cast<float>(linePanel_->width) - s, height);
    GLSetColor(palette::kFall.rgba);
    GLFillRect(left, top, s, height);
    // The bars are drawn unclipped; the next label sets its own clip.
    if (row->selected)
        kit::DrawClipped(stockShinePanel_, stockListPanel_, x, y);
}

// ---------------------------------------------------------------------------------------------------------
// Touch and rank buttons

StockInfo* ViewKamaUI::RowAt(int32_t x, int32_t y) const {
    if (!currentPage_ || !stockListPanel_ || !listScrollBar_)
        return nullptr;
    if (!KamaListInside(x, stockListPanel_->left, stockListPanel_->width))
        return nullptr;
    for (StockInfo* row : stockRows_) {
        // The row's top in the coordinates of the panel's parent: 120 in the list, a panel top of
        // 80 and a scroll of 100 give 100. Callers with panel positions add the panel's left and
        // top first.
        const int64_t top = int64_t{row->rowTop} + stockListPanel_->top - listScrollBar_->position;
        if (KamaListInside(y, top, row->rowHeight))
            return row;
    }
    return nullptr;
}

void ViewKamaUI::StockListDown(int32_t x, int32_t y) {
    GetListScroller()->TouchDown(x, y);
    pressedRow_ = stockListPanel_ ? RowAt(x + stockListPanel_->left, y + stockListPanel_->top) : nullptr;
}

void ViewKamaUI::StockListMove(int32_t x, int32_t y) {
    GetListScroller()->TouchMove(x, y);
}

void ViewKamaUI::StockListUp(int32_t x, int32_t y) {
    UI_ScrollCtrl* scroller = GetListScroller();
    scroller->TouchUp(x, y);
    StockInfo* pressed = pressedRow_;
    // Cleared before the checks, so no early return leaves a press behind for a later release.
    pressedRow_ = nullptr;
    if (!pressed || !stockListPanel_ || scroller->GetTravelled() > kDragThreshold)
        return;
    // The release must fall on the row that was pressed, looked up at the current scroll position.
    if (RowAt(x + stockListPanel_->left, y + stockListPanel_->top) != pressed)
        return;
    // Taps work in stages: the first chooses the row and charts it, and only a tap on a row
    // already chosen and highlighted can reach the remove area.
    if (pressed != selectedRow_) {
        SelectRow(pressed);
        return;
    }
    if (!pressed->selected) {
        pressed->selected = true;
        selectedStockNo_ = pressed->stockNo;
        return;
    }
    // The highlighted row's remove area, placed on this row.
    const int64_t f =
        int64_t{xPanel_->top} + pressed->rowTop - stockListPanel_->top - listScrollBar_->position;
    // Both tests use panel positions. With xPanel_ at top 90, the list at 80, a row top of 120 and
    // a scroll of 100, f is 30.
    if (KamaListInside(x, int64_t{xPanel_->left} - stockListPanel_->left, xPanel_->width) &&
        KamaListInside(y, f, xPanel_->height))
        SaveGroupPool();
}

void ViewKamaUI::SelectRow(StockInfo* row) {
    if (!row)
        return;
    for (StockInfo* other : stockRows_)
        other->selected = false;
    row->selected = true;
    selectedRow_ = row;
    selectedStockNo_ = row->stockNo;
    ShowStockSummary(row);
    // The lists are emptied before StartChart arms the requests, and selectedRow_ is already the
    // new row, so replies are matched against its number. The candle data lists are kept here,
    // unlike in OpenPage.
    ClearChartLists(false);
    StartChart();
}

void ViewKamaUI::PressRankButton(VisualComponent* control) {
    bool matched = false;
    for (int32_t k = 0; k < kRankColumns; ++k) {
        VCButton* rank = rankButtons_[static_cast<size_t>(k)];
        VCButton* arrow = arrowButtons_[static_cast<size_t>(k)];
        // The null test keeps a null control from matching a missing button.
        if (rank && rank == control) {
            kit::Show(arrow, true);
            if (arrow)
                arrow->down = rank->down;
            sortColumn_ = k;
            matched = true;
        } else {
            if (rank)
                rank->down = false;
            kit::Show(arrow, false);
        }
    }
    // Sorting again also returns the list to its top unless a scroll position is pending. A
    // control that is no rank button hides the arrows but leaves the order as it is.
    if (matched)
        OnPageOpened();
}

void ViewKamaUI::ShowStockSummary(const StockInfo* row) {
    if (!descriptionViewer_ || !row)
        return;
    const float change = KamaListRowChange(*row);
    const char* colour = palette::SignHtml(change);
    std::string name, quote;
    GetText(name, kTextSummaryName, row->stockName, row->stockNo);
    GetText(quote, kTextSummaryQuote, colour, row->totalVolume, row->lastPrice);
    // The text is rebuilt whole, since ApplyQuote calls this again for each new quote of the
    // charted row.
    descriptionViewer_->source.clear();
    // A blank between the name line and the quote, as the other screens' headers have, keeps the volume's
    // word from running into the stock number.
    descriptionViewer_->source.push_back(name + " " + quote);
    descriptionViewer_->Reformat(false, 0);
}

void ViewKamaUI::OnListDown(VisualComponent*, const VCEventArgs& args) {
    // Event positions count from the panel's own corner; StockListDown adds the panel's offset for
    // the row search.
    StockListDown(args.x, args.y);
}

void ViewKamaUI::OnListMove(VisualComponent*, const VCEventArgs& args) {
    StockListMove(args.x, args.y);
}

void ViewKamaUI::OnListUp(VisualComponent*, const VCEventArgs& args) {
    StockListUp(args.x, args.y);
}

void ViewKamaUI::OnListPaint(VisualComponent* sender, const VCEventArgs&) {
    // The sender is the panel being painted, and its height decides which rows count as visible.
    PaintStockList(sender);
}

void ViewKamaUI::OnRankClick(VisualComponent* sender, const VCEventArgs&) {
    PressRankButton(sender);
}
