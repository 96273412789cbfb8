// The confirmation of a new simulated order.
#include "screens/watchlists/TransactionOrderUI.h"

// Shows a new order for confirmation. SetOrder writes the inherited summary and picks the badge,
// and needs the list and badges bound here first; OK only reports the result to the caller.
void TransactionOrderUI::OnCreate(UIBindings* bindings) {
    TransactionDialog::OnCreate(bindings);
    buyBadge = kit::Bind(this, "TypeButton0");
    sellBadge = kit::Bind(this, "TypeButton1");
    kit::Bind(this, "OkButton", &TransactionOrderUI::OnOk);
}

void TransactionOrderUI::SetOrder(int32_t side, const std::string& orderType, const std::string& stockText,
                                  int64_t units, double price) {
    // Exactly one badge is shown, and any side other than 0 counts as a sell.
    kit::Show(buyBadge, side == 0);
    kit::Show(sellBadge, side != 0);
    WriteValues(contentList, OrderValues(stockText, units, orderType, price));
}

void TransactionOrderUI::OnOk(VisualComponent*, const VCEventArgs&) {
    kit::Finish(this, kResultOk);
}
