// The block view's least form: the first watch group's tiles in a grid, their detail requests and removals.
#include "screens/views/ViewBlockUI.h"
#include "screens/ScreenMessages.h"

#include <cstdio>

#include "controls/VCLabel.h"
#include "datacenter/GameCenter.h"
#include "datacenter/GroupRecords.h"
#include "foundation/PresetDB.h"
#include "foundation/StockPreset.h"
#include "foundation/UserProfile.h"
#include "screens/lists/StockInfo.h"
#include "screens/views/ViewUnitUI.h"
#include "ui/UIList.h"
#include "ui/UIManager.h"

ViewBlockUI::ViewBlockUI() : tiles_(std::make_unique<UIList>(this)) {}

ViewBlockUI::~ViewBlockUI() {
    // The tiles go before the items they point at.
    tiles_.reset();
}

bool ViewBlockUI::Open(bool activate) {
    if (!CustomUI::Open(activate))
        return false;
    if (!bound_) {
        Close();
        return false;
    }
    return true;
}

void ViewBlockUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    bgPanel_ = kit::Bind(this, "BgPanel");
    gridPanel_ = kit::Bind(this, "StockListPanel");
    noneLabel_ = kit::Bind<VCLabel>(this, "NoneLabel");
    bound_ = true;
    for (const auto& [name, control] : {std::pair<const char*, const void*>{"BgPanel", bgPanel_},
                                        {"StockListPanel", gridPanel_},
                                        {"NoneLabel", noneLabel_}}) {
        if (!control) {
            std::fprintf(stderr, "ViewBlockUI: %s has no control %s\n", GetLayoutName().c_str(), name);
            bound_ = false;
        }
    }
    if (bound_ && bindings)
        bindings->anchor = GetControls()->FindObject("BgPanel");
    kit::Show(noneLabel_, false);
}

void ViewBlockUI::OnClose() {
    ClearTiles();
    CustomUI::OnClose();
}

void ViewBlockUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !bound_)
        return;
    if (PageHost* host = GetHost()) {
        host->PrepareToolButtons(true);
        host->ShowBars(PageHost::kBarDetail | PageHost::kBarLogout);
        host->SetToolButtonsShown(false);
        host->SetTitle("");
    }
    FitToMainFrame();
    Rebuild();
}

void ViewBlockUI::FitToMainFrame() {
    if (!bound_)
        return;
    int32_t page[4] = {0, 0, 0, 0};
    if (PageHost* host = GetHost())
        host->GetPageRect(page, true);
    else
        return;
    bgPanel_->width = page[2] - page[0];
    bgPanel_->height = page[3] - page[1];
    gridPanel_->width = bgPanel_->width - 2 * (gridPanel_->left - bgPanel_->left);
    gridPanel_->height = bgPanel_->height - 2 * (gridPanel_->top - bgPanel_->top);
    noneLabel_->left = gridPanel_->left + (gridPanel_->width - noneLabel_->width) / 2;
    noneLabel_->top = gridPanel_->top + (gridPanel_->height - noneLabel_->height) / 2;
    SetSize(bgPanel_->width, bgPanel_->height);
    PlaceTiles(true);
}

void ViewBlockUI::PlaceTiles(bool resize) {
    const int32_t cellWidth = gridPanel_->width / kColumns;
    const int32_t cellHeight = gridPanel_->height / kRows;
    int32_t k = 0;
    for (UI* ui : tiles_->Snapshot()) {
        auto* tile = dynamic_cast<CustomUI*>(ui);
        if (!tile)
            continue;
        if (resize)
            tile->RequestResize(cellWidth, cellHeight);
        tile->SetHomePosition((k % kColumns) * cellWidth + gridPanel_->left,
                              (k / kColumns) * cellHeight + gridPanel_->top);
        ++k;
    }
}

void ViewBlockUI::ClearTiles() {
    tiles_->Clear(true);
    stockItems_.clear();
}

void ViewBlockUI::Rebuild() {
    ClearTiles();
    groupId_.clear();
    std::vector<std::string> stockNos;
    if (GameCenter* center = GameCenter::Instance()) {
        if (RefPtr<datacenter::StockGroup> group = center->groupList.At(0)) {
            groupId_ = group->id;
            stockNos = group->stockNos;
        }
    }
    PresetDB* table = GetPresetDBForType(StockPreset::kType);
    for (const std::string& stockNo : stockNos) {
        if (stockItems_.size() >= static_cast<size_t>(kColumns * kRows))
            break;
        const auto* preset = table ? static_cast<const StockPreset*>(table->FindByName(stockNo)) : nullptr;
        if (!preset)
            continue;  // a number the stock table does not know gets no tile
        auto item = std::make_unique<StockInfo>();
        item->stockNo = stockNo;
        item->stockName = preset->Name;
        item->classifyCode = preset->ClassifyCode;
        item->classification = preset->Classification;
        item->numberOfShares = preset->NumberOfShares;
        item->RefreshQuote();
        stockItems_.push_back(std::move(item));
    }
    kit::Show(noneLabel_, stockItems_.empty());
    const int32_t cellWidth = gridPanel_->width / kColumns;
    const int32_t cellHeight = gridPanel_->height / kRows;
    for (const std::unique_ptr<StockInfo>& item : stockItems_) {
        const int32_t k = tiles_->GetCount();
        auto made = std::make_unique<ViewUnitUI>();
        ViewUnitUI* tile = made.release();  // its manager deletes it once it closes, opened or not
        tile->SetStock(item.get());
        if (!tile->Open(true))
            continue;
        tile->RequestResize(cellWidth, cellHeight);
        tile->SetHomePosition((k % kColumns) * cellWidth + gridPanel_->left,
                              (k / kColumns) * cellHeight + gridPanel_->top);
        tiles_->Add(tile);
    }
    BringTilesToFront();
}

void ViewBlockUI::OnActivate(bool active) {
    CustomUI::OnActivate(active);
    if (active)
        BringTilesToFront();
}

void ViewBlockUI::BringTilesToFront() {
    for (UI* tile : tiles_->Snapshot())
        tile->BringToFront(this);
}

void ViewBlockUI::RemoveStockFromGroup(const std::string& stockNo) {
    GameCenter* center = GameCenter::Instance();
    if (!center || stockNo.empty())
        return;
    // Copies of the groups, the open one without the stock, written with the group-pool writer.
    std::vector<RefPtr<datacenter::StockGroup>> groups;
    for (size_t i = 0; i < center->groupList.Size(); ++i) {
        RefPtr<datacenter::StockGroup> group = center->groupList.At(i);
        if (!group)
            continue;
        RefPtr<datacenter::StockGroup> copy = MakeRef<datacenter::StockGroup>();
        copy->id = group->id;
        copy->name = group->name;
        copy->sort = group->sort;
        for (const std::string& number : group->stockNos) {
            if (group->id != groupId_ || number != stockNo)
                copy->stockNos.push_back(number);
        }
        groups.push_back(std::move(copy));
    }
    if (UserProfile* profile = UserProfile::Instance())
        profile->groupPoolJson = datacenter::WriteGroupPoolJson(groups, true);
    center->RequestSaveGroups(datacenter::WriteGroupPoolJson(groups, false), true, GetClassName());
}

void ViewBlockUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible() || !bound_)
        return;
    if (message.id == screenmsg::kMsgOpenDetail) {
        const auto* stockNo = reinterpret_cast<const char*>(message.p1);
        if (PageHost* host = GetHost(); host && stockNo)
            host->OpenDetailPage(stockNo, static_cast<int32_t>(message.p2), GetClassName());
        *handled = true;
        return;
    }
    if (message.id == GameCenter::kMsgSaveGroups) {
        // FIXME: the watch-group view base reloads the groups after a confirmed save (message 24 through
        // the frame); here a save of ours is only answered with its error.
        if (static_cast<int32_t>(message.p1) != 0)
            ShowErrorCode(static_cast<int32_t>(message.p1));
        else if (GetManager())
            GetManager()->PostMessage(GameCenter::kMsgGroupPoolChanged, 0, 0, nullptr);
        *handled = true;
        return;
    }
    CustomUI::OnMessage(message, handled);
}
