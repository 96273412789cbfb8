// What the simulated-order dialogs share.
#include "screens/watchlists/TransactionDialog.h"

#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "screens/stock/EtfHoldings.h"
#include "screens/watchlists/TransactionRows.h"
#include "ui/MessageBoxUI.h"

namespace {
// Builds and paints the two-column summary that the order dialogs derive from. OrderValues turns
// an order into a list of texts, and WriteValues puts them into the odd items of the list box,
// beside the captions on the even ones. OnCreate binds the list and has to run before a derived
// dialog fills it; until then contentList is null and the writes do nothing. Cancel and the back
// message both close with the cancel result.
constexpr int32_t kDialogTextMarketPrice = 147;
}

void trading::TrimListLines(VCListBox* list) {
    if (!list)
        return;
    // Only line ends at the tail go, so "Price\r\n" becomes "Price" while a break inside a line
    // stays.
    for (std::vector<std::string>* lines : {&list->items, &list->headers}) {
        for (std::string& line : *lines) {
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
        }
    }
}

void TransactionDialog::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    kit::Bind(this, "BgPanel");
    kit::Bind(this, "BoundaryPanel");
    contentList =
        kit::Bind<VCListBox>(this, "ContentListBox", &TransactionDialog::PaintContentItem, kHandlerItemDraw);
    kit::Bind(this, "CancelButton", &TransactionDialog::OnCancel);
    trading::TrimListLines(contentList);
    // Captions and values in two columns: the hint holds their shares of the width.
    if (contentList) {
        // The list needs two header entries to match its two columns; a layout with another number
        // gets two empty ones.
        if (contentList->headers.size() != 2)
            contentList->headers.assign(2, std::string());
        contentList->columnWidths = etf::ColumnWidthsFromHint(contentList->hint, contentList->width, 2);
    }
    CMessageBoxUI::Attach(this, bindings);
}

void TransactionDialog::OnResize(int32_t width, int32_t height) {
    CustomUI::OnResize(width, height);
    // Column widths are computed from the list's width, so they are worked out again once the base
    // class has resized the list.
    if (contentList)
        contentList->columnWidths = etf::ColumnWidthsFromHint(contentList->hint, contentList->width, 2);
}

std::string TransactionDialog::Account() {
    const GameCenter* center = GameCenter::Instance();
    return center ? center->memberInfo.broker_account : std::string();
}

std::vector<std::string> TransactionDialog::OrderValues(const std::string& stock, int64_t units,
                                                        const std::string& ot, double price) {
    std::vector<std::string> values = {Account(), stock, trading::SharesText(units)};
    // Limit and market orders both give five values, so the price is at index 3 and the amount at
    // index 4. Callers must check the size before reading those two, as other types stop at index
    // 2.
    if (ot == "L") {
        values.push_back(trading::PriceText(price));
        values.push_back(trading::WholeText(trading::OrderAmount(units, price)));
    } else if (ot == "M") {
        std::string text;
        values.push_back(GetText(text, kDialogTextMarketPrice));
        values.push_back("-");
    }
    return values;
}

void TransactionDialog::WriteValues(VCListBox* list, const std::vector<std::string>& values) {
    if (!list)
        return;
    // The bound stops at the shorter side: with 8 items, values 0 to 3 land in items 1, 3, 5 and
    // 7, and a fifth is dropped. Items past the last value keep their text.
    for (size_t k = 0; k < values.size() && 2 * k + 1 < list->items.size(); ++k)
        list->items[2 * k + 1] = values[k];
}

void TransactionDialog::PaintContentItem(VisualComponent*, const VCEventArgs& args) {
    if (!contentList || args.key < 0 || static_cast<size_t>(args.key) >= contentList->items.size())
        return;
    const std::string text = contentList->items[static_cast<size_t>(args.key)];
    VCCanvas& canvas = contentList->canvas;
    const auto* rect = static_cast<const int32_t*>(args.data);
    if (args.key % 2 == 0 && rect) {
        // Captions end at their cell's right edge, so they read against the values beside them.
        const VCFontStyle kept = canvas.font;
        canvas.font = contentList->font;
        canvas.font.horizontalAlignment = kAlignRight;
        canvas.font.verticalAlignment = kAlignMiddle;
        // The anchor is the cell's right edge less the padding, at half the item height: a cell
        // with top 40 and item height 30 puts the text's middle at 55.
        canvas.MoveTo(rect[2] - contentList->textPadding, rect[1] + contentList->itemHeight / 2);
        canvas.TextOut(text);
        // Values are drawn with the same canvas, so the caption's alignment must not stay in its
        // font.
        canvas.font = kept;
        return;
    }
    canvas.TextOut(text);
}

void TransactionDialog::OnCancel(VisualComponent*, const VCEventArgs&) {
    kit::Finish(this, kResultCancel);
}

void TransactionDialog::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    // Back closes the dialog even if the message was already marked handled; other messages go to
    // the base class only while unhandled.
    if (message.id == kMsgBack) {
        kit::Finish(this, kResultCancel);
        *handled = true;
        return;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}
