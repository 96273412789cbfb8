// The change of an open simulated order.
#include "screens/watchlists/TransactionEditUI.h"

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCListBox.h"
#include "foundation/StringPreset.h"

namespace {
// Prepares one change to an open order, held in changeQuantity and newPriceTicks, for the caller
// to read after the dialog closes. SetOrder copies the order and lays out the mode buttons that
// apply to it; it must run before the dialog is shown, because showing selects mode 0 and writes
// the summary from the copied fields. SelectMode resets the pending change and shows the controls
// of its mode, then the steppers and presets alter the change. Each of them ends in UpdateOk, so
// OK is enabled only while HasChange finds something to send.
constexpr int32_t kEditTextMarketPrice = 147;
}

void TransactionEditUI::OnCreate(UIBindings* bindings) {
    TransactionDialog::OnCreate(bindings);
    // The base class binds this panel too but keeps no pointer; SetOrder needs it to centre the
    // mode buttons.
    boundary_ = kit::Bind(this, "BoundaryPanel");
    // Never shown: its width serves as the gap between the mode buttons.
    stdPanel_ = kit::Hidden(kit::Bind(this, "StdPanel"));
    numberPanel_ = kit::Bind(this, "NumberPanel");
    numberLabel_ = kit::Bind(this, "NumberLabel");
    deleteLabel_ = kit::Bind(this, "DeleteLabel");
    pricePanel_ = kit::Bind(this, "PricePanel");
    priceLabel_ = kit::Bind(this, "PriceLabel");
    priceEdit = kit::Bind<VCEdit>(this, "PriceEdit");
    numEdit = kit::Bind<VCEdit>(this, "NumEdit");
    // The edits only show the prepared values; the steppers change them.
    for (VCEdit* edit : {priceEdit, numEdit}) {
        if (edit)
            edit->pickable = false;
    }
    priceDown_ = kit::Bind(this, "PriceDButton", &TransactionEditUI::StepDown);
    numDown_ = kit::Bind(this, "NumDButton", &TransactionEditUI::StepDown);
    priceUp_ = kit::Bind(this, "PriceUButton", &TransactionEditUI::StepUp);
    numUp_ = kit::Bind(this, "NumUButton", &TransactionEditUI::StepUp);
    bullButton = kit::Bind(this, "BullButton", &TransactionEditUI::OnPreset);
    bearButton = kit::Bind(this, "BearButton", &TransactionEditUI::OnPreset);
    refButton = kit::Bind(this, "RefButton", &TransactionEditUI::OnPreset);
    marketButton_ = kit::Hidden(kit::Bind(this, "MarketButton"));
    kit::BindFamily(this, modeButtons, "TypeButton", &TransactionEditUI::SelectMode);
    okButton = kit::Bind<VCButton>(this, "OkButton", &TransactionEditUI::OnOk);
}

// Replaces a single summary value, using the same 2k + 1 layout as WriteValues: value 3, the
// price, is item 7.
void TransactionEditUI::SetValue(size_t k, const std::string& text) {
    if (contentList && 2 * k + 1 < contentList->items.size())
        contentList->items[2 * k + 1] = text;
}

void TransactionEditUI::SetOrder(const trading::OrderRow& row) {
    oid = row.oid;
    ex = row.ex;
    ot = row.ot;
    symbol = row.symbol;
    tif = row.tif;
    stockName = row.stockName;
    side = row.side;
    tot = row.tot;
    limitUpPrice = row.limitUp;
    limitDownPrice = row.limitDown;
    referencePrice = row.reference;
    // Whole ticks make the comparison in HasChange exact, which doubles would not guarantee.
    orderPriceTicks = trading::PriceTicks(row.price);
    orderQuantity = row.quantity;
    filledQuantity = row.filled;
    cancellable = row.cancellable;
    changeQuantity = 0;
    newPriceTicks = 0;

    const std::vector<std::string> values =
        OrderValues(symbol + " " + stockName, orderQuantity, ot, trading::TicksPrice(orderPriceTicks));
    WriteValues(contentList, values);

    VCButton* quantity = modeButtons[0];
    VCButton* price = modeButtons[1];
    VCButton* remove = modeButtons[2];
    const int32_t cx = boundary_ ? boundary_->left + boundary_->width / 2 : 0;
    const int32_t gap = stdPanel_ ? stdPanel_->width : 0;
    // The previous order may have hidden some of these buttons, so all are shown again before the
    // cases below hide what does not apply.
    for (VCButton* button : modeButtons)
        kit::Show(button, true);
    if (quantity && price && remove) {
        // Price sits centred with the others on either side. With cx 200, gap 10 and widths of 60,
        // quantity starts at 100, price at 170 and remove at 240.
        price->left = cx - price->width / 2;
        quantity->left = price->left - gap - quantity->width;
        remove->left = price->left + price->width + gap;
        if (ot == "L") {
            if (!cancellable) {
                kit::Show(remove, false);
                // Two buttons straddle the centre with half the gap on each side: with the same
                // numbers, quantity starts at 135 and price at 205.
                quantity->left = cx - gap / 2 - quantity->width;
                price->left = cx + gap / 2;
            }
        } else {
            // A market order has no price to change.
            kit::Show(price, false);
            if (cancellable) {
                quantity->left = cx - gap / 2 - quantity->width;
                remove->left = cx + gap / 2;
            } else {
                quantity->left = cx - price->width / 2;
                kit::Show(remove, false);
            }
        }
    }
    if (numEdit && values.size() > 2)
        numEdit->SetText(values[2]);
    if (priceEdit)
        priceEdit->SetText(values.size() > 3 ? values[3] : std::string());
}

int32_t TransactionEditUI::GetMode() const {
    for (size_t i = 0; i < modeButtons.size(); ++i) {
        if (modeButtons[i] && modeButtons[i]->down)
            return static_cast<int32_t>(i);
    }
    return 0;
}

void TransactionEditUI::OnVisibleChanged(bool visible) {
    TransactionDialog::OnVisibleChanged(visible);
    // Every showing starts in mode 0 with no pending change, whatever mode was left selected
    // before. A null button is accepted and also means mode 0.
    if (visible)
        SelectMode(modeButtons[0]);
}

// Writes the pending price to both the edit and the summary, so the two cannot differ after a step
// or a preset.
void TransactionEditUI::ShowPrice() {
    const std::string text = trading::PriceText(trading::TicksPrice(newPriceTicks));
    if (priceEdit)
        priceEdit->SetText(text);
    SetValue(3, text);
}

void TransactionEditUI::SelectMode(VisualComponent* sender, const VCEventArgs&) {
    int32_t mode = 0;
    for (size_t i = 0; i < modeButtons.size(); ++i) {
        if (!modeButtons[i])
            continue;
        modeButtons[i]->selectable = true;
        modeButtons[i]->down = modeButtons[i] == sender;
        if (modeButtons[i] == sender)
            mode = static_cast<int32_t>(i);
    }
    // Everything is hidden first, so each branch below only has to list what its mode shows. The
    // steppers rely on this: they tell the mode by which edit is visible.
    kit::ShowAll({pricePanel_, priceLabel_, numberPanel_, numberLabel_, deleteLabel_, priceEdit, numEdit,
                  priceDown_, priceUp_, numDown_, numUp_, bullButton, bearButton, refButton, marketButton_},
                 false);
    // A change prepared in one mode must not carry over into the next, or HasChange would count a
    // quantity and a price together.
    changeQuantity = 0;
    newPriceTicks = 0;
    if (okButton)
        okButton->SetEnabled(false);
    const double orderPrice = trading::TicksPrice(orderPriceTicks);
    std::string text;
    if (mode == 0) {
        kit::ShowAll({numberPanel_, numberLabel_, numEdit, numDown_, numUp_}, true);
        SetValue(2, trading::SharesText(orderQuantity - changeQuantity));
        // Puts back the order's own price, which mode 1 may have overwritten in the summary.
        if (ot == "L")
            SetValue(3, trading::PriceText(orderPrice));
        SetValue(4, "-");
    } else if (mode == 1) {
        // Starting at the order's price means HasChange stays false, and OK disabled, until a step
        // or preset moves away from it.
        newPriceTicks = orderPriceTicks;
        kit::ShowAll(
            {pricePanel_, priceLabel_, priceEdit, priceDown_, priceUp_, bullButton, bearButton, refButton},
            true);
        ShowPrice();
        SetValue(2, trading::SharesText(orderQuantity - changeQuantity));
        SetValue(4, "-");
    } else {
        newPriceTicks = orderPriceTicks;
        changeQuantity = orderQuantity;
        kit::ShowAll({numberPanel_, deleteLabel_, numEdit}, true);
        if (ot == "L") {
            SetValue(3, trading::PriceText(orderPrice));
            SetValue(4, trading::WholeText(trading::OrderAmount(changeQuantity, orderPrice)));
        } else {
            SetValue(3, GetText(text, kEditTextMarketPrice));
            SetValue(4, "-");
        }
        SetValue(2, trading::SharesText(changeQuantity));
        // Deleting needs no further input, so OK is available at once. The quantity shows without
        // its steppers, which keeps it at the whole order.
        if (okButton)
            okButton->SetEnabled(true);
    }
    if (numEdit)
        numEdit->SetText(trading::SharesText(changeQuantity));
}

void TransactionEditUI::StepDown(VisualComponent*, const VCEventArgs&) {
    // Modes 0 and 1 each show just one of the two edits, so its visibility decides whether a step
    // changes the price or the quantity.
    if (priceEdit && priceEdit->visible) {
        newPriceTicks = trading::StepTicks(newPriceTicks, false);
        ShowPrice();
    } else if (numEdit && numEdit->visible) {
        changeQuantity = std::max(0, changeQuantity - 1);
        numEdit->SetText(trading::SharesText(changeQuantity));
        // The summary shows what would remain: an order of 5 with 2 taken off reads 3.
        SetValue(2, trading::SharesText(orderQuantity - changeQuantity));
    }
    UpdateOk();
}

void TransactionEditUI::StepUp(VisualComponent*, const VCEventArgs&) {
    if (priceEdit && priceEdit->visible) {
        newPriceTicks = trading::StepTicks(newPriceTicks, true);
        ShowPrice();
    } else if (numEdit && numEdit->visible) {
        // Taking off every unit of an unfilled order is a deletion, mode 2.
        const int32_t most = filledQuantity <= 0 ? orderQuantity - 1 : orderQuantity - filledQuantity;
        // With an order of 5 and none filled the limit is 4; with 2 filled it is 3. An unfilled
        // order of 1 has limit 0, so the step changes nothing and OK stays disabled.
        changeQuantity = std::max(0, std::min(changeQuantity + 1, most));
        numEdit->SetText(trading::SharesText(changeQuantity));
        SetValue(2, trading::SharesText(orderQuantity - changeQuantity));
    }
    UpdateOk();
}

void TransactionEditUI::OnPreset(VisualComponent* sender, const VCEventArgs&) {
    // Any sender other than the bull and bear buttons takes the reference price.
    const double price = sender == bullButton   ? limitUpPrice
                         : sender == bearButton ? limitDownPrice
                                                : referencePrice;
    newPriceTicks = trading::PriceTicks(price);
    ShowPrice();
    UpdateOk();
}

// In mode 0 the new price is 0, so the quantity alone decides; in mode 1 the quantity is 0, so the
// price does. An order at 1050 ticks stepped to 1049 counts as changed, and stepping back to 1050
// clears it again.
bool TransactionEditUI::HasChange() const {
    // Without a quote a preset price is 0: no order is changed to a made-up price, whichever button.
    return changeQuantity > 0 || (newPriceTicks > 0 && newPriceTicks != orderPriceTicks);
}

void TransactionEditUI::UpdateOk() {
    if (okButton)
        okButton->SetEnabled(HasChange());
}

void TransactionEditUI::OnOk(VisualComponent*, const VCEventArgs&) {
    // Checked again at closing, so the caller never gets the OK result without a change to send.
    kit::Finish(this, HasChange() ? kResultOk : kResultCancel);
}
