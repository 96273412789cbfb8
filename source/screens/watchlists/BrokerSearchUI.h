// The broker search dialog: a broker branch found by the start of its code or a part of its name, or taken
// from the member's recent choices or favourite brokers, which the dialog can also add to and remove from.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screens/stock/BrokerCodeSource.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCButton;
class VCEdit;
class VCLabel;
class VCListBox;
class VCScrollBar;

// One row of the history or favourites list.
struct BrokerRow {
    int32_t top = 0;  // inside the list, 0 for the first row
    int32_t height = 0;
    bool favourite = false;
    std::string code;
    std::string name;
};

// Closes with result 1 when a broker was chosen (GetChosenText holds "code name", GetChosenCode the code, and
// the profile's history has it as its newest entry), 2 on Cancel or Return.
class BrokerSearchUI : public CustomUI, public BrokerLinePicker {
    SCREEN_CLASS(BrokerSearchUI)
public:
    static constexpr size_t kHistorySize = 10;
    static constexpr int32_t kAddedToFavourites = 5012;
    static constexpr int32_t kRemovedFromFavourites = 5011;
    // Codes of the broker table are four characters; an entry "code name" is split there.
    static constexpr size_t kCodeLength = 4;

    void OnCreate(UIBindings* bindings) override;
    void OnClose() override {}
    void OnActivate(bool) override {}
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    // A dialog over the whole window.
    bool IsFloating() const override { return false; }

    void ShowTab(VisualComponent* tab);
    void Confirm();
    // The row under a window point, or null.
    const BrokerRow* RowAt(int32_t x, int32_t y) const;

    void OnListPress(VisualComponent* sender, const VCEventArgs& args);
    void OnListMove(VisualComponent* sender, const VCEventArgs& args);
    void OnListRelease(VisualComponent* sender, const VCEventArgs& args);
    void PaintRows(VisualComponent* sender, const VCEventArgs& args);
    void OnSuggestionPress(VisualComponent* sender, const VCEventArgs& args);
    void OnEditPress(VisualComponent* sender, const VCEventArgs& args);
    void OnSearchTextChanged(VisualComponent* sender, const VCEventArgs& args);

    const std::vector<BrokerRow>& GetRows() const { return rows_; }
    const std::string& GetChosenText() const { return chosenText_; }
    std::string GetPickedLine() const override { return chosenText_; }
    const std::string& GetChosenCode() const { return chosenCode_; }
    int32_t GetTab() const { return tab_; }

private:
    void OnTabButton(VisualComponent* sender, const VCEventArgs& args);
    void OnOk(VisualComponent* sender, const VCEventArgs& args);
    void OnCancel(VisualComponent* sender, const VCEventArgs& args);
    void SetEditText(const std::string& text);
    void Choose(const std::string& entry);
    int32_t Scroll() const;

    // Not owned: controls of the layout.
    VisualComponent* listPanel_ = nullptr;
    VisualComponent* linePanel_ = nullptr;
    VCLabel* nameLabel_ = nullptr;
    VCButton* addButton_ = nullptr;
    VCListBox* suggestions_ = nullptr;
    VCEdit* brokerEdit_ = nullptr;
    std::array<VCButton*, 2> tabs_{};
    VCScrollBar* scrollBar_ = nullptr;
    VCLabel* noneLabel_ = nullptr;  // the notice of a tab without rows

    std::vector<BrokerRow> rows_;
    int32_t pressedRow_ = -1;  // index into rows_
    int32_t pressX_ = 0, pressY_ = 0;
    bool dragged_ = false;
    std::string chosenText_;
    std::string chosenCode_;
    bool typing_ = false;
    int32_t tab_ = 1;
};
