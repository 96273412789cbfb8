// The simulated trading screen's holdings and orders tables, the account events and the quote ladder.
#include <cmath>
#include <cstdio>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "graphics/ShapeDisplay.h"
#include "net/LumeriStockRegistry.h"
#include "screens/watchlists/TransactionDeleteUI.h"
#include "screens/watchlists/TransactionEditUI.h"
#include "screens/watchlists/TransactionUI.h"
#include "ui/ChartDraw.h"
#include "ui/ScrollController.h"
#include "ui/UIManager.h"

namespace {

// Turns trading data into table rows and paints the tables and the quote ladder by hand instead of
// through one control per row. The build methods clear the old rows, take new ones from the
// GameCenter, then set row offsets and scroll range; account messages only decide which build
// runs. Painting, hit tests and taps all read the same row offsets and scroll positions, so these
// must change together. The paint methods redraw a few shared controls as stamps at shifted places
// and put their properties back afterwards. Presses keep a raw pointer to a row, which clearing
// the rows resets.
const VCColor kRise(225 / 255.0f, 59 / 255.0f, 59 / 255.0f);
const VCColor kFall(49 / 255.0f, 169 / 255.0f, 49 / 255.0f);
const VCColor kWhite(1.0f, 1.0f, 1.0f);

// A hidden stamp drawn once moved by (dx, dy) and cut at the panel it belongs to, then put back.
void Stamp(VisualComponent* control, const VisualComponent* clip, int32_t dx, int32_t dy) {
    if (!control || !clip)
        return;
    // The stamp is made visible just for this draw. Its former flag comes back afterwards, so a
    // hidden template does not also show up as a control of its own.
    const bool visible = control->visible;
    control->visible = true;
    kit::DrawClipped(control, clip, dx, dy);
    // The clip is lifted again so that later drawing on this control's canvas is not cut at this
    // panel.
    control->canvas.SetClip(nullptr);
    control->visible = visible;
}

// A label stamp with a text and colour at a cell: moved to (left, top), as wide as the cell.
// Numbers keep the stamp's own (right) alignment; codes and names read from the left.
void StampCell(VCLabel* label, const VisualComponent* clip, int32_t left, int32_t top, int32_t width,
               const std::string& text, const VCColor& color, bool leftAligned = false) {
    if (!label || !clip)
        return;
    // One label serves many cells, so its caption, font and width are saved here and restored at
    // the end. Without that, one cell's colour or alignment would leak into the next.
    const std::string caption = label->caption;
    const VCFontStyle kept = label->font;
    const int32_t keptWidth = label->width;
    label->caption = text;
    label->font.textColor = color;
    // A margin inside the cell, so neighbouring cells never touch.
    constexpr int32_t kMargin = 8;
    // With a cell at 200 that is 100 wide, left-aligned text runs from 208 to 300 and the stamp's
    // own alignment gets 200 to 292.
    if (leftAligned) {
        label->font.horizontalAlignment = kAlignLeft;
        left += kMargin;
    }
    label->width = std::max(0, width - kMargin);
    // The left argument is a position and is turned into a shift from the label's own left, while
    // top is passed on as a shift already. Callers therefore give a row offset for top, not a
    // screen position.
    Stamp(label, clip, left - label->left, top);
    label->width = keptWidth;
    label->caption = caption;
    label->font = kept;
}

void FillRect(const VCColor& color, int32_t x, int32_t y, int32_t w, int32_t h) {
    // Empty or negative sizes are dropped here, so callers may pass computed widths such as a fill
    // of 0 without checking them.
    if (!GetCurrentDisplay() || w <= 0 || h <= 0)
        return;
    const float rgba[4] = {color.r, color.g, color.b, color.a};
    GLSetColor(rgba);
    GLFillRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
}

const VCColor& SignColor(double value) {
    // Gains are red and losses green. Zero is white, and so is NaN, because both comparisons fail
    // for it.
    return value > 0.0 ? kRise : value < 0.0 ? kFall : kWhite;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Building, arranging and clearing

void TransactionUI::ClearHoldingRows() {
    // The pressed pointer refers to a row that the list owns, so it is reset before the rows go. A
    // release after a rebuild then finds no pressed row and does nothing.
    pressedHolding = nullptr;
    holdingRows.clear();
}

void TransactionUI::ClearOrderRows() {
    pressedOrder = nullptr;
    orderRows.clear();
}

void TransactionUI::BuildHoldingRows() {
    // Clearing comes first, so without a GameCenter the table ends up empty rather than showing
    // old rows.
    ClearHoldingRows();
    if (GameCenter* center = GameCenter::Instance())
        holdingRows = trading::BuildHoldingRows(*center, totals);
    // The totals are summed again from the new rows, so this has to follow the build. Arranging
    // comes last because the scroll range depends on the new row count.
    WriteTotals();
    ArrangeHoldingRows();
}

void TransactionUI::BuildOrderRows() {
    ClearOrderRows();
    if (GameCenter* center = GameCenter::Instance())
        orderRows = trading::BuildOrderRows(*center);
    ArrangeOrderRows();
}

void TransactionUI::ArrangeRows(VisualComponent* panel, VCScrollBar* bar, UI_ScrollCtrl* scroll,
                                int32_t rowHeight, size_t count,
                                const std::function<void(size_t, int32_t, int32_t)>& place) {
    // Rows get their offsets even when the panel or bar is missing; only the scroll range needs
    // those two.
    for (size_t i = 0; i < count; ++i)
        place(i, static_cast<int32_t>(i) * rowHeight, rowHeight);
    if (!panel || !bar)
        return;
    // The range is the content height less the visible height: 30 rows of 40 in a panel of 500
    // give 1200 - 500 = 700. Content that fits gives 0, and the 64-bit product keeps a long table
    // from overflowing.
    const int64_t total = static_cast<int64_t>(count) * rowHeight;
    bar->max =
        static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(total - panel->height, INT32_MAX)));
    bar->min = 0;
    // A table that became shorter may leave the old position past its end, so it is pulled back
    // into range. This needs the new max, which is never below 0 and so is a valid upper bound.
    bar->position = std::clamp(bar->position, 0, bar->max);
    bar->autoDragSize = false;
    if (scroll)
        scroll->SetTarget(bar, false);
}

void TransactionUI::ArrangeHoldingRows() {
    // The row height is that of the stamp label. Without the label it is 0, and then no row can be
    // hit, since the hit test needs a point strictly inside the row.
    const int32_t h = stockLabel_ ? stockLabel_->height : 0;
    ArrangeRows(stockPanel, scrollBar0, GetHoldingScroll(), h, holdingRows.size(),
                [&](size_t i, int32_t top, int32_t height) {
                    holdingRows[i]->top = top;
                    holdingRows[i]->height = height;
                });
}

void TransactionUI::ArrangeOrderRows() {
    const int32_t h = requestLabel_ ? requestLabel_->height : 0;
    ArrangeRows(requestPanel, scrollBar1, GetOrderScroll(), h, orderRows.size(),
                [&](size_t i, int32_t top, int32_t height) {
                    orderRows[i]->top = top;
                    orderRows[i]->height = height;
                });
}

UI_ScrollCtrl* TransactionUI::GetHoldingScroll() {
    // The press, move and release handlers use the result without a null check, so this must keep
    // returning a scroller.
    return OwnScroller(holdingScroll_, 2.0f, 0.2f);
}

UI_ScrollCtrl* TransactionUI::GetOrderScroll() {
    return OwnScroller(orderScroll_, 2.0f, 0.2f);
}

// ---------------------------------------------------------------------------------------------------------
// Live quotes and totals

void TransactionUI::UpdateHoldingQuote(trading::HoldingRow& row) {
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    RefPtr<LumeriStock> stock = registry.Find(row.code);
    if (!stock)
        return;
    double price = 0.0;
    {
        // The registry's mutex is held while the quote is checked and parsed, and released before
        // the row is recalculated, which works on the copied price alone.
        RefMutexLock lock(registry.Mutex());
        if (stock->IsQuoteEmpty())
            return;
        int32_t volume = 0, value2 = 0;
        double value3 = 0.0, bid = 0.0, ask = 0.0;
        std::string time;
        if (!stock->ParseLastMatch(price, volume, value2, value3, time, bid, ask))
            return;
    }
    trading::ApplyHoldingPrice(row, price);
}

void TransactionUI::UpdateOrderQuote(trading::OrderRow& row) {
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    RefPtr<LumeriStock> stock = registry.Find(row.symbol);
    if (!stock)
        return;
    RefMutexLock lock(registry.Mutex());
    if (stock->IsQuoteEmpty())
        return;
    double up = 0.0, down = 0.0, reference = 0.0;
    // The two limits and the reference are taken as a set: if one of them is not finite, the row
    // keeps all three old values, so they never mix two quotes.
    if (stock->GetBullBearRef(up, down, reference) && std::isfinite(up) && std::isfinite(down) &&
        std::isfinite(reference)) {
        row.limitUp = up;
        row.limitDown = down;
        row.reference = reference;
    }
    int32_t volume = 0, value2 = 0;
    double last = 0.0, value3 = 0.0, bid = 0.0, ask = 0.0;
    std::string time;
    // The last price is handled apart from the limits, so a quote that lacks one of them can still
    // update the other.
    if (stock->ParseLastMatch(last, volume, value2, value3, time, bid, ask) && std::isfinite(last))
        row.last = last;
}

void TransactionUI::WriteTotals() {
    // The sums start from zero on each call, so repeated calls do not add up. They are kept in the
    // totals field even when there is no list box to show them.
    totals = trading::Totals();
    for (const auto& row : holdingRows) {
        totals.cost += row->cost;
        totals.value += row->value;
    }
    if (!totalListBox || totalListBox->items.size() < static_cast<size_t>(kHoldingColumns))
        return;
    // The cells use the holdings table's columns: 4 cost, 6 value, 7 profit, 8 rate. A cost of
    // 200000 and a value of 210000 give a profit of 10000 and a rate of 5 percent.
    const double profit = totals.value - totals.cost;
    totalListBox->items[4] = trading::RoundedText(totals.cost);
    totalListBox->items[6] = trading::RoundedText(totals.value);
    totalListBox->items[7] = trading::RoundedText(profit);
    // No rate without a cost: a division by 0 is no figure.
    totalListBox->items[8] = totals.cost != 0.0 ? trading::RateText(profit / totals.cost * 100.0) : "-";
}

// ---------------------------------------------------------------------------------------------------------
// Account events

void TransactionUI::ProcessAccountMessages() {
    GameCenter* center = GameCenter::Instance();
    // Without a GameCenter the messages stay queued and are handled by a later call.
    if (!center || accountMessages.empty())
        return;
    bool orders = false;
    bool holdings = false;
    while (!accountMessages.empty()) {
        const std::string body = std::move(accountMessages.front());
        accountMessages.pop_front();
        std::printf("%s\n", body.c_str());
        // Each body is applied before the flags are merged, so the short-circuit below can never
        // skip a message.
        const trading::AccountChange change = trading::ApplyAccountBody(*center, body);
        orders = orders || change.orders;
        holdings = holdings || change.holdings;
    }
    // The rebuilds wait until the queue is empty, so a burst of messages rebuilds each table at
    // most once.
    if (orders)
        BuildOrderRows();
    if (holdings)
        BuildHoldingRows();
}

// ---------------------------------------------------------------------------------------------------------
// Hit tests and taps

trading::HoldingRow* TransactionUI::HoldingRowAt(int32_t x, int32_t y) {
    // The point is in the coordinates that the panel's left and top use, not relative to the
    // panel. Points exactly on the left or right edge do not count.
    if (holdingRows.empty() || !stockPanel || x <= stockPanel->left ||
        x >= stockPanel->left + stockPanel->width)
        return nullptr;
    const int64_t scroll = scrollBar0 ? scrollBar0->position : 0;
    for (const auto& row : holdingRows) {
        // With the panel at 200, a row offset of 80 and a scroll of 50, the row starts at 230. At
        // a height of 40 it takes y from 231 to 269, as both borders are left out.
        const int64_t top = int64_t{stockPanel->top} + row->top - scroll;
        if (top < y && y < top + row->height)
            return row.get();
    }
    return nullptr;
}

trading::OrderRow* TransactionUI::OrderRowAt(int32_t x, int32_t y) {
    if (orderRows.empty() || !requestPanel || x <= requestPanel->left ||
        x >= requestPanel->left + requestPanel->width)
        return nullptr;
    const int64_t scroll = scrollBar1 ? scrollBar1->position : 0;
    for (const auto& row : orderRows) {
        // The same sum places the row as in HoldingRowAt, with the order table's own panel and
        // scroll bar.
        const int64_t top = int64_t{requestPanel->top} + row->top - scroll;
        if (top < y && y < top + row->height)
            return row.get();
    }
    return nullptr;
}

void TransactionUI::HoldingPress(int32_t x, int32_t y) {
    GetHoldingScroll()->TouchDown(x, y);
    // The pointer comes in panel coordinates, so the panel's origin is added for the hit test. The
    // scroller gets the raw values, as it does on move and release.
    pressedHolding = stockPanel ? HoldingRowAt(x + stockPanel->left, y + stockPanel->top) : nullptr;
}

void TransactionUI::HoldingRelease(int32_t x, int32_t y) {
    UI_ScrollCtrl* scroll = GetHoldingScroll();
    scroll->TouchUp(x, y);
    // The pressed row is taken and reset before the checks, so none of the early returns leaves a
    // press behind for the next release.
    trading::HoldingRow* pressed = pressedHolding;
    pressedHolding = nullptr;
    // A drag scrolled the table; it is no tap, so it never turns the ticket into a sell.
    if (!pressed || !stockPanel || scroll->GetTravelled() > kTapThreshold)
        return;
    // A tap counts only if it ends on the row where it began.
    if (HoldingRowAt(x + stockPanel->left, y + stockPanel->top) != pressed)
        return;
    // Side and price must be set before SelectStock, which takes them over. A price that is not
    // finite becomes -1, meaning no preset price.
    side = 1;
    presetPrice = std::isfinite(pressed->price) ? static_cast<float>(pressed->price) : -1.0f;
    // The code is copied so that the argument does not depend on the row, which would be gone if
    // the tables were rebuilt during the call.
    const std::string code = pressed->code;
    SelectStock(code);
}

void TransactionUI::OrderPress(int32_t x, int32_t y) {
    GetOrderScroll()->TouchDown(x, y);
    pressedOrder = requestPanel ? OrderRowAt(x + requestPanel->left, y + requestPanel->top) : nullptr;
}

void TransactionUI::OrderRelease(int32_t x, int32_t y) {
    UI_ScrollCtrl* scroll = GetOrderScroll();
    scroll->TouchUp(x, y);
    trading::OrderRow* pressed = pressedOrder;
    pressedOrder = nullptr;
    if (!pressed || !requestPanel || scroll->GetTravelled() > kTapThreshold)
        return;
    if (OrderRowAt(x + requestPanel->left, y + requestPanel->top) != pressed)
        return;
    // Here x is still relative to the panel, and the buttons begin where the first column ends.
    const int32_t w0 = ColumnWidth(requestListBox, 0);
    const int32_t d = delButton ? delButton->width : 0;
    // The cancel button is tested first, and a hit on it ends the handling even if no dialog is
    // available, so one tap never opens both dialogs.
    if (pressed->cancellable && w0 < x && x < w0 + d) {
        if (TransactionDeleteUI* dialog = cancelDialog.Get()) {
            dialog->SetOrder(*pressed);
            dialog->ShowModal(true);
        }
        return;
    }
    // The edit button moves right when the cancel button is also shown. With a first column of 60,
    // the cancel button 4 right of the background panel and 40 wide, it starts at 60 + 4 + 40 =
    // 104; without the cancel button it starts at 60. PaintOrders uses the same shift, so change
    // both together.
    const int32_t e0 =
        pressed->cancellable && delButton && bgPanel_ ? w0 + (delButton->left - bgPanel_->left) + d : w0;
    if (pressed->editable && e0 < x && x < e0 + d) {
        if (TransactionEditUI* dialog = editDialog.Get()) {
            dialog->SetOrder(*pressed);
            dialog->ShowModal(true);
        }
    }
}

void TransactionUI::OnHoldingDown(VisualComponent*, const VCEventArgs& args) {
    HoldingPress(args.x, args.y);
}
void TransactionUI::OnHoldingMove(VisualComponent*, const VCEventArgs& args) {
    GetHoldingScroll()->TouchMove(args.x, args.y);
}
void TransactionUI::OnHoldingUp(VisualComponent*, const VCEventArgs& args) {
    HoldingRelease(args.x, args.y);
}
void TransactionUI::OnOrderDown(VisualComponent*, const VCEventArgs& args) {
    OrderPress(args.x, args.y);
}
void TransactionUI::OnOrderMove(VisualComponent*, const VCEventArgs& args) {
    GetOrderScroll()->TouchMove(args.x, args.y);
}
void TransactionUI::OnOrderUp(VisualComponent*, const VCEventArgs& args) {
    OrderRelease(args.x, args.y);
}

// ---------------------------------------------------------------------------------------------------------
// Drawing the tables

int32_t TransactionUI::ColumnStart(const VCListBox* header, int32_t column) const {
    int64_t start = 0;
    // Negative widths count as 0: widths 80, -1 and 100 put column 2 at 80. A column past the end
    // yields the sum of all widths, and a missing header yields 0.
    for (int32_t c = 0; header && c < column && static_cast<size_t>(c) < header->columnWidths.size(); ++c)
        start += std::max(0, header->columnWidths[static_cast<size_t>(c)]);
    return static_cast<int32_t>(std::min<int64_t>(start, INT32_MAX));
}

int32_t TransactionUI::ColumnWidth(const VCListBox* header, int32_t column) const {
    // An unknown column has width 0, so callers can ask for a fixed column number even if the
    // layout has fewer.
    if (!header || column < 0 || static_cast<size_t>(column) >= header->columnWidths.size())
        return 0;
    return std::max(0, header->columnWidths[static_cast<size_t>(column)]);
}

void TransactionUI::PaintHoldings(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !stockLabel_)
        return;
    const int32_t scroll = scrollBar0 ? scrollBar0->position : 0;
    // Columns line up with the header list; without one they start at the panel's left edge.
    const int32_t base = stockListBox ? stockListBox->left : sender->left;
    for (const auto& row : holdingRows) {
        const int32_t y = row->top - scroll;
        // Rows wholly above or below the panel are skipped before their texts are formatted, which
        // keeps painting a long table cheap.
        if (y + row->height < 0 || y > sender->height)
            continue;
        const std::string texts[kHoldingColumns] = {
            row->code,
            row->name,
            trading::WholeText(row->shares),
            trading::PriceText(row->averageCost),
            trading::RoundedText(row->cost),
            trading::PriceText(row->price),
            trading::RoundedText(row->value),
            trading::RoundedText(row->profit),
            trading::RateText(row->profitRate),
        };
        for (int32_t k = 0; k < kHoldingColumns; ++k) {
            // Profit and rate, columns 7 and 8, both take their colour from the profit. Code and
            // name, columns 0 and 1, are left-aligned.
            const VCColor& color = k >= 7 ? SignColor(row->profit) : kWhite;
            StampCell(stockLabel_, sender, base + ColumnStart(stockListBox, k), y,
                      ColumnWidth(stockListBox, k), texts[k], color, k < 2);
        }
        Stamp(linePanel0_, sender, 0, y);
    }
}

void TransactionUI::PaintOrders(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !requestLabel_)
        return;
    const int32_t scroll = scrollBar1 ? scrollBar1->position : 0;
    const int32_t base = requestListBox ? requestListBox->left : sender->left;
    const int32_t w0 = ColumnWidth(requestListBox, 0);
    std::string sideText;
    std::string marketText;
    GetText(marketText, kTextMarketPrice);
    for (const auto& row : orderRows) {
        const int32_t y = row->top - scroll;
        if (y + row->height < 0 || y > sender->height)
            continue;
        // Side 1 picks the sell text and green; other values pick the buy text and red.
        GetText(sideText, kTextBuy + (row->side == 1 ? 1 : 0));
        StampCell(requestLabel_, sender, base, y, w0, sideText, row->side == 1 ? kFall : kRise, true);
        if (row->cancelled)
            Stamp(removeButton_, sender, w0, y);
        if (row->cancellable)
            Stamp(delButton, sender, w0, y);
        if (row->editable) {
            // The width and offset of the cancel button are added only if that button is drawn on
            // this row. OrderRelease tests taps against the same place.
            const int32_t e = row->cancellable && delButton && bgPanel_
                                  ? delButton->left + delButton->width - bgPanel_->left
                                  : 0;
            Stamp(editButton, sender, w0 + e, y);
        }
        // Only an order whose ot is "L" shows its own price; others show the market price text.
        // The last entry is the quantity still unfilled, subtracted in 64 bits.
        const std::string texts[] = {
            row->symbol,
            row->stockName,
            trading::SharesText(row->quantity),
            row->ot == "L" ? trading::PriceText(row->price) : marketText,
            trading::RoundedText(row->filledAmount),
            trading::SharesText(row->filled),
            trading::SharesText(int64_t{row->quantity} - row->filled),
        };
        // The texts start at column 2, hence the index k - 2. Columns 0 and 1 hold the side and
        // the buttons, and column 9 the fill bar.
        for (int32_t k = 2; k <= 8; ++k) {
            StampCell(requestLabel_, sender, base + ColumnStart(requestListBox, k), y,
                      ColumnWidth(requestListBox, k), texts[k - 2], kWhite, k < 4);
        }
        const int32_t w9 = ColumnWidth(requestListBox, 9);
        const int32_t hb = row->height / 10;
        const int32_t left = base + ColumnStart(requestListBox, 9);
        // The bar is a tenth of the row high and centred: a row of 40 gives a bar of 4, 18 below
        // the row's top. FillRect takes positions rather than shifts, so the panel's top is added
        // here.
        const int32_t top = sender->top + y + (row->height - hb) / 2;
        FillRect(VCColor(47 / 255.0f, 68 / 255.0f, 115 / 255.0f), left, top, w9, hb);
        if (row->quantity > 0) {
            // In a column 100 wide, 300 filled of 1000 gives 30. The product is 64-bit against
            // overflow, the clamp keeps an overfilled order inside the column, and the check above
            // avoids a division by 0.
            const int64_t filled = std::clamp<int64_t>(int64_t{w9} * row->filled / row->quantity, 0, w9);
            FillRect(VCColor(253 / 255.0f, 248 / 255.0f, 92 / 255.0f), left, top,
                     static_cast<int32_t>(filled), hb);
        }
        Stamp(linePanel1_, sender, 0, y);
    }
}

void TransactionUI::PaintTotalsItem(VisualComponent*, const VCEventArgs& args) {
    if (!totalListBox || args.key < 0 || static_cast<size_t>(args.key) >= totalListBox->items.size())
        return;
    const std::string& text = totalListBox->items[static_cast<size_t>(args.key)];
    VCCanvas& canvas = totalListBox->canvas;
    // The item index modulo the column count gives the column, so only profit and rate are
    // coloured by sign.
    if (args.key % kHoldingColumns == 7 || args.key % kHoldingColumns == 8) {
        double value = 0.0;
        std::string digits = text;
        // Thousands separators are removed before parsing so that the number is read whole; the
        // text drawn keeps them.
        digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
        ParseDoublePrefix(digits, value);
        const VCFontStyle kept = canvas.font;
        // The canvas takes the list's font, so a zero value keeps the list's own colour. The
        // canvas font is put back after drawing.
        canvas.font = totalListBox->font;
        if (value > 0.0)
            canvas.font.textColor = kRise;
        else if (value < 0.0)
            canvas.font.textColor = kFall;
        canvas.TextOut(text);
        canvas.font = kept;
        return;
    }
    canvas.TextOut(text);
}

// ---------------------------------------------------------------------------------------------------------
// The quote ladder

void TransactionUI::PaintDepth(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || (depthBuy.empty() && depthSell.empty()))
        return;
    // sellShare is a percentage; the clamp keeps both parts of the bar from getting a negative
    // width.
    const float s = std::clamp(sellShare, 0.0f, 100.0f) / 100.0f;
    if (greenPanel_ && redPanel_) {
        const int32_t w = greenPanel_->width;
        // The green panel's width stands for the whole bar. At a width of 200 and a sell share of
        // 25, red gets 150 and green 50. Green is the remainder, so rounding leaves no gap between
        // them.
        const auto red = static_cast<int32_t>(static_cast<float>(w) * (1.0f - s));
        // The full width is read from the green panel on each paint, so it has to be back in place
        // afterwards, or the bar would shrink with every paint.
        kit::Placed keepGreen(greenPanel_);
        kit::Placed keepRed(redPanel_);
        greenPanel_->width = w - red;
        redPanel_->width = red;
        redPanel_->left = greenPanel_->left + greenPanel_->width;
        Stamp(greenPanel_, sender, 0, 0);
        Stamp(redPanel_, sender, 0, 0);
    }
    char text[32];
    if (buyRateLabel_) {
        std::snprintf(text, sizeof text, "%.01f%%", (1.0f - s) * 100.0f);
        buyRateLabel_->caption = text;
        Stamp(buyRateLabel_, sender, 0, 0);
    }
    if (sellRateLabel_) {
        std::snprintf(text, sizeof text, "%.01f%%", s * 100.0f);
        sellRateLabel_->caption = text;
        Stamp(sellRateLabel_, sender, 0, 0);
    }
    for (VCLabel* title : titleLabels_)
        Stamp(title, sender, 0, 0);

    const auto priceCell = [&](VCLabel* label, float p, bool bid, int32_t dy) {
        if (!label)
            return;
        std::string caption = "- -";
        VCColor color = kWhite;
        bool filled = false;
        // A price that is missing, zero or not finite shows as dashes in white, with no
        // background.
        if (std::isfinite(p) && p > 0.0f) {
            caption = trading::PriceText(p);
            // With a reference of 100 and an upper limit of 110, a bid of 110 is drawn white on
            // red and a bid of 105 red without a fill. A price equal to the reference stays white.
            // Bids are matched to the limit with a small tolerance because they are floats.
            if (p > refPrice) {
                color = kRise;
                filled = bid ? std::fabs(p - limitUpPrice) < 0.0001f : p >= limitUpPrice;
            } else if (p < refPrice) {
                color = kFall;
                filled = bid ? std::fabs(p - limitDownPrice) < 0.0001f : p <= limitDownPrice;
            }
        }
        if (filled) {
            // The background has to be drawn before the text, or it would cover it.
            FillRect(color, label->left, label->top + dy, label->width, label->height);
            color = kWhite;
        }
        StampCell(label, sender, label->left, dy, label->width, caption, color);
    };
    const auto volumeText = [](int64_t v) { return v < 1 ? std::string("- -") : trading::WholeText(v); };
    const auto whole = [](float volume) -> int64_t {
        // Volumes are rounded to the nearest whole number, so 12.5 becomes 13. Invalid or negative
        // ones become 0, which volumeText shows as dashes.
        return std::isfinite(volume) && volume > 0.0f ? static_cast<int64_t>(volume + 0.5f) : 0;
    };
    VCLabel* buyV = cellLabels_[0];
    VCLabel* buyP = cellLabels_[1];
    VCLabel* sellP = cellLabels_[2];
    VCLabel* sellV = cellLabels_[3];
    // Both sides step by the height of the buy volume label, so that equal levels sit on the same
    // line.
    const int32_t rowHeight = buyV ? buyV->height : 0;
    for (size_t i = 0; i < depthBuy.size(); ++i) {
        const int32_t dy = static_cast<int32_t>(i) * rowHeight;
        const int64_t v = whole(depthBuy[i].second);
        if (maxVolume > 0 && buyPanel_) {
            kit::Placed keep(buyPanel_);
            // The right edge stays fixed and the bar grows to the left. With a left of 10, a width
            // of 100 and a volume of 30 out of 120, it becomes 25 wide and starts at 85.
            const int32_t right = buyPanel_->left + buyPanel_->width;
            buyPanel_->width =
                static_cast<int32_t>(int64_t{buyPanel_->width} * std::min(v, maxVolume) / maxVolume);
            buyPanel_->left = right - buyPanel_->width;
            Stamp(buyPanel_, sender, 0, dy);
        }
        if (buyV)
            StampCell(buyV, sender, buyV->left, dy, buyV->width, volumeText(v), buyV->font.textColor);
        priceCell(buyP, depthBuy[i].first, true, dy);
    }
    for (size_t i = 0; i < depthSell.size(); ++i) {
        const int32_t dy = static_cast<int32_t>(i) * rowHeight;
        const int64_t v = whole(depthSell[i].second);
        if (maxVolume > 0 && sellPanel_) {
            kit::Placed keep(sellPanel_);
            // The sell bar keeps its left edge and grows to the right, mirroring the buy side.
            // Capping the volume at maxVolume keeps it within its full width.
            sellPanel_->width =
                static_cast<int32_t>(int64_t{sellPanel_->width} * std::min(v, maxVolume) / maxVolume);
            Stamp(sellPanel_, sender, 0, dy);
        }
        if (sellV)
            StampCell(sellV, sender, sellV->left, dy, sellV->width, volumeText(v), sellV->font.textColor);
        priceCell(sellP, depthSell[i].first, false, dy);
    }
    if (sellV && buyV) {
        // The totals go one line below the last buy level: 5 levels of 20 give a shift of 100.
        // They skip volumeText, so a total of 0 is not replaced by dashes.
        const int32_t dy = static_cast<int32_t>(depthBuy.size()) * sellV->height;
        FillRect(VCColor(76 / 255.0f, 76 / 255.0f, 76 / 255.0f), sender->left, sellV->top + dy, sender->width,
                 1);
        StampCell(sellV, sender, sellV->left, dy, sellV->width, trading::WholeText(sellTotal),
                  sellV->font.textColor);
        StampCell(buyV, sender, buyV->left, dy, buyV->width, trading::WholeText(buyTotal),
                  buyV->font.textColor);
    }
}
