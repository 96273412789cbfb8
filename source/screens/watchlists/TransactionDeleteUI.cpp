// The confirmation of cancelling an open simulated order.
#include "screens/watchlists/TransactionDeleteUI.h"

#include "controls/VCLabel.h"

// Shows an open order before it is cancelled: SetOrder copies the row and fills the inherited
// summary, and OK merely closes with a result.
void TransactionDeleteUI::OnCreate(UIBindings* bindings) {
    TransactionDialog::OnCreate(bindings);
    numberLabel_ = kit::Bind<VCLabel>(this, "NumberLabel");
    kit::Bind(this, "OkButton", &TransactionDeleteUI::OnOk);
}

void TransactionDeleteUI::SetOrder(const trading::OrderRow& row) {
    oid = row.oid;
    side = row.side;
    ot = row.ot;
    tot = row.tot;
    ex = row.ex;
    symbol = row.symbol;
    tif = row.tif;
    quantity = row.quantity;
    price = row.price;
    const std::vector<std::string> values =
        OrderValues(row.symbol + " " + row.stockName, quantity, ot, price);
    WriteValues(contentList, values);
    // Index 2 exists for every order type, since OrderValues starts with account, stock and
    // shares.
    if (numberLabel_)
        numberLabel_->caption = values[2];
}

void TransactionDeleteUI::OnOk(VisualComponent*, const VCEventArgs&) {
    kit::Finish(this, kResultOk);
}
