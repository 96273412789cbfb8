// The add cell that ends the block view's quote-unit grid: a stock found by number or name in the stock
// table, then added to the open group through its owner (the block view).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCButton;
class VCEdit;
class VCLabel;
class VCListBox;
class QuoteTileOwner;

class ViewNewUI : public CustomUI {
    SCREEN_CLASS(ViewNewUI)
public:
    static constexpr int32_t kFramePieces = 7;

    ViewNewUI();
    ~ViewNewUI() override;

    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;

    // The edit's text changed: the listed stocks whose number begins with it (a leading digit) or whose name
    // holds it, as "number name"; a single match fills the edit at once.
    void OnEditChange(VisualComponent* sender, const VCEventArgs& args);
    // A press on the edit starts a new search from an empty edit.
    void OnEditPress(VisualComponent* sender, const VCEventArgs& args);
    void OnListPick(VisualComponent* sender, const VCEventArgs& args);
    // The number before the first blank goes to the owner, which checks and saves it; without an owner
    // nothing happens.
    void OnOk(VisualComponent* sender, const VCEventArgs& args);

    // The view that made the cell; it closes the cell before it goes.
    void SetOwner(QuoteTileOwner* owner) { owner_ = owner; }

    VCEdit* GetStockEdit() const { return stockEdit_; }
    VCListBox* GetStockListBox() const { return stockListBox_; }
    VCButton* GetOkButton() const { return okButton_; }

private:
    VisualComponent* bgPanel_ = nullptr;  // not owned: controls of the layout, each optional
    VisualComponent* minPanel_ = nullptr;
    std::array<VisualComponent*, kFramePieces> mainPanels_{};
    VCLabel* titleLabel_ = nullptr;
    VCListBox* stockListBox_ = nullptr;
    VCEdit* stockEdit_ = nullptr;
    VCButton* okButton_ = nullptr;
    QuoteTileOwner* owner_ = nullptr;  // not owned
};
