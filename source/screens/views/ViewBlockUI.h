// The block view: the member's first watch group as a grid of quote unit tiles, each tile opening its stock's
// detail page and removing its stock from the group.
#pragma once

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class StockInfo;
class VCLabel;

// FIXME: the watch-group view base gives the view its group pages, the group button and list, the editor,
// the modes with the small charts and the index tiles, the add cell, the scroll bars and the column picker;
// this is the least of it that shows the tiles.
class ViewBlockUI : public CustomUI {
    SCREEN_CLASS(ViewBlockUI)
public:
    static constexpr int32_t kColumns = 4;
    // Three rows keep a tile tall enough for its name, quote, legends and charts to read at the smallest
    // window; stocks past the twelfth get no tile (FIXME: the group pages that would show them).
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

    // Leaves the stock out of the open group and saves the member's groups without it.
    void RemoveStockFromGroup(const std::string& stockNo);
    // Closes the tiles and builds one per stock of the member's first group that the stock table knows.
    void Rebuild();

    const std::string& GetGroupId() const { return groupId_; }
    const std::vector<std::unique_ptr<StockInfo>>& GetStockItems() const { return stockItems_; }
    UIList* GetTiles() const { return tiles_.get(); }

private:
    // Every tile closed (its manager deletes it a frame later), then the items they showed.
    void ClearTiles();
    void BringTilesToFront();
    void PlaceTiles(bool resize);

    VisualComponent* bgPanel_ = nullptr;  // not owned: controls of the layout
    VisualComponent* gridPanel_ = nullptr;
    VCLabel* noneLabel_ = nullptr;
    bool bound_ = false;
    std::string groupId_;
    std::vector<std::unique_ptr<StockInfo>> stockItems_;
    std::unique_ptr<UIList> tiles_;
};
