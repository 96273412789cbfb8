// The block view: one of the member's watch groups as a scrolling grid of tiles, small charts (mode 0) or quote
// units ending with the add cell (mode 1), optionally after the three index tiles.
#pragma once

#include "screens/stock/WatchGroupPopups.h"
#include "screens/views/QuoteTileOwner.h"
#include "screens/views/ViewGroupUI.h"
#include "ui/RowPickUI.h"
#include "ui/ScreenKit.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class StockInfo;
class VCButton;
class VCCheckBox;
class VCLabel;
class VCListBox;
class VCScrollBar;
class ViewUnitUI;

class ViewBlockUI : public ViewGroupUI, public QuoteTileOwner {
    SCREEN_CLASS(ViewBlockUI)
public:
    static constexpr int32_t kModeCharts = 0;
    static constexpr int32_t kModeUnits = 1;
    static constexpr int32_t kDefaultColumns = 4;
    // A count outside this range (a hand-edited profile, a picker caption without a digit) never reaches a
    // division or a tile size.
    static constexpr int32_t kFewestColumns = 1;
    static constexpr int32_t kMostColumns = 9;
    // The index tiles: the text ids of the small charts and the codes of the quote units.
    static constexpr std::array<int32_t, 3> kChartIndexTexts = {3001, 3004, 3007};
    static constexpr std::array<int32_t, 3> kUnitIndexCodes = {1, 101, 9999};

    ViewBlockUI();
    ~ViewBlockUI() override;

    // Fails, closing the view, when the layout lacks a control the view works with.
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void OnVisibleChanged(bool visible) override;
    // The host raises the page when it activates it; the tiles then come back in front of it.
    void OnActivate(bool active) override;
    void OnChildClosed(UI* child, int32_t result) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void CloseChildren() override;
    void FitToMainFrame() override;

    // ---- Hooks of the watch-group base ----
    void OnPageOpening(GroupViewPage* page) override;
    void OpenPage(GroupViewPage* page) override;
    int32_t AddStock(const std::string& stockNo) override;
    // Rebuilds the pages (after a confirmed save, message 24 through the main frame) and shows the empty
    // notice when the member has no group.
    void ReloadGroups() override;
    // The edit button: the watch-group editor, modal, made on first use.
    void OnEditButton() override;

    // ---- Group changes, written through the one save road ----
    // The add cell's OK: refused (text 89) when the open group shows the stock, refused (text 92) when the
    // stock table has no listed stock of that number; else the groups are saved with it appended.
    void AddStockToGroup(const std::string& stockNo) override;
    // A unit tile's delete button: the groups saved without the stock in the open group.
    void RemoveStockFromGroup(const std::string& stockNo) override;
    void SaveGroupPool();

    // ---- Controls' handlers ----
    void OnModeCheckBox(VisualComponent* sender, const VCEventArgs& args);
    void OnSelectButton(VisualComponent* sender, const VCEventArgs& args);
    void OnExpCheckBox(VisualComponent* sender, const VCEventArgs& args);
    void ApplyChartType(VisualComponent* sender, const VCEventArgs& args);
    void OnHScroll(VisualComponent* sender, const VCEventArgs& args);
    void OnVScroll(VisualComponent* sender, const VCEventArgs& args);

    // ---- State ----
    // The mode check boxes pick it; another value builds neither tiles nor the add cell.
    void SetMode(int32_t mode);
    int32_t GetMode() const { return mode_; }
    int32_t GetColumns() const { return columns_; }
    // Clamped to 1 - 9; re-lays out the existing tiles without rebuilding them.
    void SetColumns(int32_t columns);
    const std::string& GetGroupId() const { return currentPageId_; }
    const std::vector<std::unique_ptr<StockInfo>>& GetStockItems() const { return stockItems_; }
    UIList* GetTiles() const { return tiles_.get(); }
    void GetContentSize(int32_t& width, int32_t& height) const;
    // The tile's place in the grid before scrolling; false outside the list.
    bool GetTileHome(int32_t index, int32_t& x, int32_t& y) const;
    const std::string& GetStockToAdd() const { return stockToAdd_; }
    const std::string& GetStockToRemove() const { return stockToRemove_; }
    // The pool text of a save waiting for the service; empty when none.
    // The watch-group editor (the watch lists' GroupEditUI, made by class name) once made, while it lives.
    CustomUI* GetGroupEditor() const { return groupEditPopup_.Peek(); }
    RowPickUI* GetColumnPicker() const { return columnPicker_.Peek(); }
    void ShowColumnPicker();

private:
    // Every tile closed (its manager deletes it a frame later) before the items they point at go.
    void ClearTiles();
    // Made, opened, sized to a cell and placed after the tiles already in the list; false when it did not
    // open (its manager deletes it).
    bool AddTile(CustomUI* tile);
    // A quote unit: this view is its owner, and it is kept for the chart type (AddTile's result).
    bool AddUnitTile(ViewUnitUI* tile);
    // Content size and both bars from the tiles, positions back to 0.
    void UpdateScrollBars();
    void BringTilesToFront();
    // Each tile shown while it overlaps the page area, hidden otherwise.
    void ShowTilesInPage();
    void ScrollBarBy(VCScrollBar* bar, int64_t delta);
    bool OnWheel(const UIMessage& message);
    void PageArea(int32_t rect[4]) const;

    std::array<VCCheckBox*, 2> modeCheckBoxes_{};  // not owned: controls of the layout
    VCCheckBox* expCheckBox_ = nullptr;
    VCButton* selectButton_ = nullptr;
    VCButton* selectOpenButton_ = nullptr;
    VCListBox* selectListBox_ = nullptr;
    VisualComponent* gridPanel_ = nullptr;
    VCScrollBar* hScrollBar_ = nullptr;
    VCScrollBar* vScrollBar_ = nullptr;
    VisualComponent* hBarPanel_ = nullptr;
    VisualComponent* vBarPanel_ = nullptr;
    VisualComponent* nonePanel_ = nullptr;
    VCLabel* noneLabel_ = nullptr;
    VCLabel* mainLabel_ = nullptr;
    bool bound_ = false;

    std::vector<std::unique_ptr<StockInfo>> stockItems_;
    std::string stockToRemove_;
    std::string stockToAdd_;
    int32_t columns_ = kDefaultColumns;
    int32_t mode_ = kModeCharts;
    PopupSlot<CustomUI> groupEditPopup_{this, watchgroups::PopupByClassName(watchgroups::kGroupEditPopup)};
    PopupSlot<RowPickUI> columnPicker_{this};
    std::unique_ptr<UIList> tiles_;
    // Each tile's place before scrolling, in list order (the screen base reports only where a tile is now).
    std::vector<std::pair<int32_t, int32_t>> homes_;
    // The open page's quote units (index units too) with their life tokens: the chart type goes to those
    // that live.
    std::vector<std::pair<ViewUnitUI*, std::weak_ptr<const UI*>>> unitTiles_;
};
