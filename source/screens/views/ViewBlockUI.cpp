// The block view: the open group's tiles in a grid, their detail requests and removals.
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
    ViewGroupUI::OnCreate(bindings);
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
    kit::Show(noneLabel_, false);
    kit::Bind(this, "EditButton", &ViewBlockUI::OnEditButton);
}

void ViewBlockUI::OnEditButton(VisualComponent*, const VCEventArgs&) {
    ShowGroupEditor();
}

void ViewBlockUI::ShowGroupEditor() {
    GroupEditUI* editor = groupEditPopup_.Get();
    if (!editor)
        return;
    editor->ShowModal(true);
    // The tiles are screens of their own drawn over the view; the editor goes above them.
    editor->BringToFront(nullptr);
}

void ViewBlockUI::OnClose() {
    ClearTiles();
    ViewGroupUI::OnClose();
}

void ViewBlockUI::OnVisibleChanged(bool visible) {
    ViewGroupUI::OnVisibleChanged(visible);
    if (!visible || !bound_)
        return;
    if (PageHost* host = GetHost()) {
        host->PrepareToolButtons(true);
        host->ShowBars(PageHost::kBarDetail | PageHost::kBarLogout);
        host->SetToolButtonsShown(false);
        host->SetTitle("");
    }
    FitToMainFrame();
    ReloadGroups();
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
    // The grid keeps its side margin at the bottom too, below the group picker.
    gridPanel_->height = bgPanel_->height - (gridPanel_->top - bgPanel_->top) - (gridPanel_->left - bgPanel_->left);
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

void ViewBlockUI::OnPageOpening(GroupViewPage* page) {
    ClearTiles();
    groupId_ = page ? page->id : std::string();
}

int32_t ViewBlockUI::AddStock(const std::string& stockNo) {
    if (!bound_ || stockItems_.size() >= static_cast<size_t>(kColumns * kRows))
        return 0;
    PresetDB* table = GetPresetDBForType(StockPreset::kType);
    const auto* preset = table ? static_cast<const StockPreset*>(table->FindByName(stockNo)) : nullptr;
    if (!preset)
        return 0;  // a number the stock table does not know gets no tile
    auto item = std::make_unique<StockInfo>();
    item->stockNo = stockNo;
    item->stockName = preset->Name;
    item->classifyCode = preset->ClassifyCode;
    item->classification = preset->Classification;
    item->numberOfShares = preset->NumberOfShares;
    item->RefreshQuote();
    stockItems_.push_back(std::move(item));

    const int32_t k = tiles_->GetCount();
    const int32_t cellWidth = gridPanel_->width / kColumns;
    const int32_t cellHeight = gridPanel_->height / kRows;
    auto made = std::make_unique<ViewUnitUI>();
    ViewUnitUI* tile = made.release();  // its manager deletes it once it closes, opened or not
    tile->SetStock(stockItems_.back().get());
    if (!tile->Open(true))
        return 0;
    tile->RequestResize(cellWidth, cellHeight);
    tile->SetHomePosition((k % kColumns) * cellWidth + gridPanel_->left, (k / kColumns) * cellHeight + gridPanel_->top);
    tiles_->Add(tile);
    return 1;
}

void ViewBlockUI::OnPageOpened() {
    kit::Show(noneLabel_, stockItems_.empty());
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
    groupSave_.Send(groups, GetClassName());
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
        // A confirmed save of this view: the other screens hear of the new pool, and this view shows it again.
        // Another screen's reply is left to that screen.
        const auto outcome = groupSave_.OnReply(*this, static_cast<int32_t>(message.p1));
        if (outcome == watchgroups::GroupSave::Outcome::kSaved) {
            GameCenter* center = GameCenter::Instance();
            UserProfile* profile = UserProfile::Instance();
            if (center && profile)
                center->LoadGroupPool(profile->groupPoolJson);
            ReloadGroups();
        }
        if (outcome != watchgroups::GroupSave::Outcome::kNotOurs) {
            *handled = true;
            return;
        }
    }
    ViewGroupUI::OnMessage(message, handled);
}
