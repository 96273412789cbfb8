// The change of an open simulated order in one of three modes: take units off (0), a new price (1) or delete
// the whole order (2). It prepares the change and closes with result 1 (send it) or 2 (nothing to send).
// Prices are kept in whole ticks (hundredths), so stepping down and back up returns exactly to the order
// price.
#pragma once

#include <array>

#include "screens/watchlists/TransactionDialog.h"
#include "screens/watchlists/TransactionRows.h"

class VCButton;
class VCEdit;

class TransactionEditUI : public TransactionDialog {
    SCREEN_CLASS(TransactionEditUI)
public:
    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    void SetOrder(const trading::OrderRow& row);
    // The first selected mode button's index, 0 when none is.
    int32_t GetMode() const;
    // A quantity to take off, or a price above 0 other than the order's.
    bool HasChange() const;
    double NewPrice() const { return trading::TicksPrice(newPriceTicks); }

    void SelectMode(VisualComponent* sender, const VCEventArgs& args = {});
    void StepDown(VisualComponent* sender, const VCEventArgs& args = {});
    void StepUp(VisualComponent* sender, const VCEventArgs& args = {});
    void OnPreset(VisualComponent* sender, const VCEventArgs& args = {});
    void OnOk(VisualComponent* sender, const VCEventArgs& args = {});

    // The order, copied from its row.
    std::string oid, ex, ot, symbol, tif, stockName;
    int32_t side = 0;
    int32_t tot = 0;
    double limitUpPrice = 0.0, limitDownPrice = 0.0, referencePrice = 0.0;
    int64_t orderPriceTicks = 0;
    int32_t orderQuantity = 0;
    int32_t filledQuantity = 0;
    bool cancellable = true;
    // The prepared change.
    int32_t changeQuantity = 0;
    int64_t newPriceTicks = 0;

    std::array<VCButton*, 3> modeButtons{};
    VCButton* okButton = nullptr;
    VCEdit* priceEdit = nullptr;
    VCEdit* numEdit = nullptr;
    VisualComponent* bullButton = nullptr;
    VisualComponent* bearButton = nullptr;
    VisualComponent* refButton = nullptr;

private:
    void UpdateOk();
    void ShowPrice();
    void SetValue(size_t k, const std::string& text);

    VisualComponent* boundary_ = nullptr;
    VisualComponent* stdPanel_ = nullptr;
    VisualComponent* numberPanel_ = nullptr;
    VisualComponent* numberLabel_ = nullptr;
    VisualComponent* deleteLabel_ = nullptr;
    VisualComponent* pricePanel_ = nullptr;
    VisualComponent* priceLabel_ = nullptr;
    VisualComponent* priceDown_ = nullptr;
    VisualComponent* priceUp_ = nullptr;
    VisualComponent* numDown_ = nullptr;
    VisualComponent* numUp_ = nullptr;
    VisualComponent* marketButton_ = nullptr;
};
