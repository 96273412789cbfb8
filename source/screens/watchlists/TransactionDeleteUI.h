// The confirmation of cancelling an open simulated order; it keeps the order's identity so the trading screen
// builds the cancel request from what was shown, not from anything typed since.
#pragma once

#include "screens/watchlists/TransactionDialog.h"
#include "screens/watchlists/TransactionRows.h"

class TransactionDeleteUI : public TransactionDialog {
    SCREEN_CLASS(TransactionDeleteUI)
public:
    void OnCreate(UIBindings* bindings) override;
    // Copies the row's identity and fills the summary with its open quantity.
    void SetOrder(const trading::OrderRow& row);

    std::string oid;
    int32_t side = 0;
    int32_t tot = 0;
    std::string ex;
    std::string ot;
    std::string symbol;
    std::string tif;
    int32_t quantity = 0;
    double price = 0.0;

private:
    void OnOk(VisualComponent* sender, const VCEventArgs& args);

    VCLabel* numberLabel_ = nullptr;
};
