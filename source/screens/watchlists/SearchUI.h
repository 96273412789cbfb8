// The stock search popup: a stock found by the start of its number or a part of its name, or taken from the
// member's ten most recent searches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screens/watchlists/AddStockUI.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"
#include "ui/StockChooser.h"

class VCEdit;
class VCLabel;
class VCListBox;
class VCScrollBar;

// Closes with result 1 when a stock was chosen (GetChosen holds its number, and the search history of the
// user profile has it as its newest entry), or 2 when cancelled or confirmed with no result to take.
class SearchUI : public CustomUI, public StockChooser {
    SCREEN_CLASS(SearchUI)
public:
    struct HistoryRow {
        int32_t y = 0;  // top in list coordinates
        int32_t height = 0;
        std::string stockNo;
        std::string name;
    };

    // How many searches the profile keeps.
    static constexpr size_t kHistorySize = 10;

    SearchUI();

    void OnCreate(UIBindings* bindings) override;
    void OnActivate(bool) override {}
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;

    // For openers that lay the search over a cell of their own: the edit at (x, y), the results under it.
    void PlaceEdit(int32_t x, int32_t y);
    // Takes the selected result, or the first when none is selected; records it in the history.
    void Confirm();

    void OnTextChanged(VisualComponent* sender, const VCEventArgs& args);
    void OnEditKeyDown(VisualComponent* sender, const VCEventArgs& args);
    void OnEditTouchDown(VisualComponent* sender, const VCEventArgs& args);
    void OnListPick(VisualComponent* sender, const VCEventArgs& args);
    void OnHistoryTouchDown(VisualComponent* sender, const VCEventArgs& args);
    void OnHistoryTouchUp(VisualComponent* sender, const VCEventArgs& args);
    void OnHistoryDraw(VisualComponent* sender, const VCEventArgs& args);

    // The chosen stock number; read by the opener when the popup closed with result 1.
    const std::string& GetChosen() const override { return chosen_; }
    const std::vector<HistoryRow>& GetHistoryRows() const { return historyRows_; }
    // The history row under a window point, or -1.
    int32_t HistoryRowAt(int32_t x, int32_t y) const;
    VCEdit* GetEdit() const { return stockEdit_; }
    VCListBox* GetResultList() const { return resultList_; }
    VisualComponent* GetHistoryPanel() const { return historyPanel_; }
    VisualComponent* GetAddPanel() const { return addPanel_; }
    // The add-to-group popup of a history row; null until one was opened.
    AddStockUI* GetAddStockPopup() const { return addStockPopup_.Peek(); }

private:
    void BuildHistory();
    void ArrangeHistory();
    void MoveSelection(int32_t step);
    // Puts a text into the edit without searching again.
    void SetEditText(const std::string& text);
    void Cancel();
    void OnOkButton(VisualComponent* sender, const VCEventArgs& args);
    void OnCancelButton(VisualComponent* sender, const VCEventArgs& args);
    void OnBaseDown(VisualComponent* sender, const VCEventArgs& args);
    int32_t HistoryScroll() const;

    // Not owned: controls of the layout.
    VisualComponent* boardPanel_ = nullptr;
    VisualComponent* addPanel_ = nullptr;
    VCLabel* nameLabel_ = nullptr;
    VisualComponent* linePanel_ = nullptr;
    VisualComponent* historyPanel_ = nullptr;
    VCEdit* stockEdit_ = nullptr;
    VCListBox* resultList_ = nullptr;
    VCScrollBar* scrollBar_ = nullptr;

    std::vector<HistoryRow> historyRows_;
    int32_t pressedRow_ = -1;  // an index into historyRows_, re-checked on release
    std::string chosen_;
    bool settingText_ = false;  // the edit's change is ours, not typing
    PopupSlot<AddStockUI> addStockPopup_;
};
