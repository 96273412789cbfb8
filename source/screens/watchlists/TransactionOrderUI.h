// The confirmation of a new simulated order: account, stock, shares, price and amount with a buy or sell
// badge. It sends nothing; the trading screen sends the order when it closes with result 1.
#pragma once

#include "screens/watchlists/TransactionDialog.h"

class TransactionOrderUI : public TransactionDialog {
    SCREEN_CLASS(TransactionOrderUI)
public:
    void OnCreate(UIBindings* bindings) override;
    // Fills the summary for the order and shows the badge of its side (0 buy, 1 sell).
    void SetOrder(int32_t side, const std::string& orderType, const std::string& stockText, int64_t units,
                  double price);

    VisualComponent* buyBadge = nullptr;
    VisualComponent* sellBadge = nullptr;

private:
    void OnOk(VisualComponent* sender, const VCEventArgs& args);
};
