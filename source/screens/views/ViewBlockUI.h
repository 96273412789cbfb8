// The block view: one of the member's watch groups, picked with the group list, as a grid of quote unit tiles,
// each tile opening its stock's detail page and removing its stock from the group.
#pragma once

#include "screens/views/ViewGroupUI.h"
#include "screens/watchlists/GroupEditUI.h"
#include "screens/watchlists/WatchGroupSave.h"
#include "ui/ScreenKit.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class StockInfo;
class VCLabel;

// FIXME: the modes with the small charts, the index tiles (ViewExpUnitUI, ViewTxfUnitUI),
// the add cell, the scroll bars and the column picker are not here yet.
class ViewBlockUI : public ViewGroupUI {
    SCREEN_CLASS(ViewBlockUI)
public:
    static constexpr int32_t kColumns = 4;
    // Three rows keep a tile tall enough for its name, quote, legends and charts to read at the smallest
    // window; stocks past the twelfth get no tile (FIXME: the scroll bars that would reach them).
    static constexpr int32_t kRows = 3;

    ViewBlockUI();
    ~ViewBlockUI() override;

    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void OnVisibleChanged(bool visible) override;
    // The host raises the page when it activates it; the tiles then come back in front of it.
    void OnActivate(bool active) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void FitToMainFrame() override;

    // Shows the watch-group editor (EditButton), made on first use; the main frame reloads the groups on the
    // message 24 its save posts.
    void ShowGroupEditor();
    GroupEditUI* GetGroupEditor() const { return groupEditPopup_.Peek(); }

    // Leaves the stock out of the open group and saves the member's groups without it.
    void RemoveStockFromGroup(const std::string& stockNo);
    // Rebuilds the group pages and opens the remembered group (the first by sort value at first).
    void ReloadGroups() override { LoadGroups(); }

    // A page's tiles: emptied before, one per stock the table knows, then the empty notice and the order.
    void OnPageOpening(GroupViewPage* page) override;
    int32_t AddStock(const std::string& stockNo) override;
    void OnPageOpened() override;

    const std::string& GetGroupId() const { return groupId_; }
    const std::vector<std::unique_ptr<StockInfo>>& GetStockItems() const { return stockItems_; }
    UIList* GetTiles() const { return tiles_.get(); }
    // The pool text of a save waiting for the service; empty when none.
    const std::string& GetPendingPoolText() const { return groupSave_.GetPendingPoolText(); }

private:
    void OnEditButton(VisualComponent* sender, const VCEventArgs& args);
    // Every tile closed (its manager deletes it a frame later), then the items they showed.
    void ClearTiles();
    void BringTilesToFront();
    void PlaceTiles(bool resize);

    VisualComponent* gridPanel_ = nullptr;
    VCLabel* noneLabel_ = nullptr;
    bool bound_ = false;
    watchgroups::GroupSave groupSave_;
    std::string groupId_;
    std::vector<std::unique_ptr<StockInfo>> stockItems_;
    std::unique_ptr<UIList> tiles_;
    PopupSlot<GroupEditUI> groupEditPopup_{this};
};
