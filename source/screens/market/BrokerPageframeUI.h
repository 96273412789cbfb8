// The broker page frame: the member picks a broker branch from a grid of six categories, an inline search or
// the broker search dialog; the stock list then shows the branch's latest top 10 bought followed by its top
// 10 sold, and the broker panel among the analysis panels reads the branch through GetBrokerCode.
//
// Files: BrokerPageframeUI.cpp (binding, fitting, showing, the kept request and its reply, the stock list),
// BrokerPageframeUIPicks.cpp (the category grid, the searches, the dialog and the favourites).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "screens/lists/ViewPageframeUI.h"
#include "screens/stock/BrokerCodeSource.h"

class VCButton;
class VCEdit;
class VCLabel;
class VCListBox;
class VCScrollBar;

// One broker of the grid.
struct BrokerItem {
    std::string Name;
    std::string CodeNo;
    bool selected = false;  // painted pressed
};

class BrokerPageframeUI : public ViewPageframeUI, public BrokerCodeSource {
    SCREEN_CLASS(BrokerPageframeUI)
public:
    static constexpr int32_t kCategoryCount = 6;
    static constexpr int32_t kGridColumns = 3;
    static constexpr int32_t kTextFavouriteAdded = 5012;
    static constexpr int32_t kTextFavouriteRemoved = 5011;

    BrokerPageframeUI();
    ~BrokerPageframeUI() override;

    // Fails, naming it, when the layout lacks a control the frame uses unchecked.
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnChildClosed(UI* child, int32_t result) override;
    void FitToMainFrame() override;
    void ArrangeControls(int32_t role) override;
    // The broker frame has no watch-group pages.
    void LoadGroups() override {}
    void ReloadPages() override {}

    // The text of TopLabel: the chosen broker as its code, a blank and its name, or the line a search took.
    std::string GetBrokerCode() const override;
    // True when the profile's favourites hold the code and the broker table still knows it.
    static bool IsFavoriteBroker(const std::string& code);

    // ---- Handlers of the layout's controls ----
    void SelectCategory(VisualComponent* sender, const VCEventArgs& args);
    void OnBrokerGridPress(VisualComponent* sender, const VCEventArgs& args);
    void OnBrokerGridRelease(VisualComponent* sender, const VCEventArgs& args);
    void PaintBrokerGrid(VisualComponent* sender, const VCEventArgs& args);
    void OnSearchButton(VisualComponent* sender, const VCEventArgs& args);
    void OnFavoriteButton(VisualComponent* sender, const VCEventArgs& args);
    void OnSearchEditPress(VisualComponent* sender, const VCEventArgs& args);
    void OnSearchTextChanged(VisualComponent* sender, const VCEventArgs& args);
    void OnSearchListPick(VisualComponent* sender, const VCEventArgs& args);

    // ---- Operations the handlers run ----
    // Presses the category's button and rebuilds the grid; its first broker is chosen and asked for.
    void ChooseCategory(int32_t category);
    // The grid cell under a point of the broker grid's coordinates (bounds excluded), or -1.
    int32_t CellAt(int32_t x, int32_t y) const;
    // Lists the brokers the text matches (a code prefix when it starts with a digit, else a part of the name);
    // one match is taken at once.
    void SearchBrokers(const std::string& text);
    // Empties the broker top lists and asks for the latest top 10 of TopLabel's broker; only the reply to
    // this latest ask, filed under its broker, fills the stock list.
    void RequestBrokerLists();
    // The stock list from the latest top 10 bought, then sold.
    void FillBrokerStocks();

    // ---- State, for tests ----
    const std::vector<BrokerItem>& GetItems() const { return items_; }
    int32_t GetCategory() const { return category_; }
    const std::string& GetChosenCode() const { return chosenCode_; }
    int32_t GetPressedCell() const { return pressedCell_; }
    VCLabel* GetTopLabel() const { return topLabel_; }
    VCButton* GetFavoriteButton() const { return favoriteButton_; }
    VCButton* GetCategoryButton(int32_t i) const {
        return i >= 0 && i < kCategoryCount ? categoryButtons_[i] : nullptr;
    }
    VCScrollBar* GetGridScrollBar() const { return gridScrollBar_; }
    VCEdit* GetSearchEdit() const { return searchEdit_; }
    VCListBox* GetSearchList() const { return searchList_; }
    VisualComponent* GetBrokerGrid() const { return brokerGrid_; }
    VCButton* GetCellTemplate() const { return cellTemplate_; }

protected:
    bool IsWatchListPage() const override { return false; }

private:
    // The broker becomes the chosen one: the grid marks it, TopLabel shows it, the favourite mark follows.
    void ChooseItem(int32_t index);
    // TopLabel shows the line and the broker's lists are asked for.
    void TakeBrokerLine(const std::string& line);
    void SetTopText(const std::string& text);
    // Writes the favourites to the profile file at once.
    static void SaveFavourites();
    // Drops the ask in flight: its reply fills nothing.
    void ForgetBrokerLists();

    VCLabel* topLabel_ = nullptr;
    VisualComponent* brokerGrid_ = nullptr;
    VCButton* cellTemplate_ = nullptr;
    VCButton* categoryButtons_[kCategoryCount] = {};
    VCScrollBar* gridScrollBar_ = nullptr;
    VCButton* searchButton_ = nullptr;
    VCButton* favoriteButton_ = nullptr;
    VCLabel* sellBuyLabel_ = nullptr;
    VisualComponent* searchPanel_ = nullptr;
    VCEdit* searchEdit_ = nullptr;
    VCListBox* searchList_ = nullptr;

    std::vector<BrokerItem> items_;
    int32_t pressedCell_ = -1;  // an index of items_, or -1
    int32_t category_ = 0;
    std::string chosenCode_;
    PopupSlot<CustomUI> searchDialog_;
    KeptSets keeps_;  // the latest top 10 of the broker asked last
};
