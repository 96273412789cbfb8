// Adding one stock to several watch groups at once.
#include "screens/watchlists/NewToGroupUI.h"

#include <algorithm>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/AsciiCase.h"
#include "foundation/PresetDB.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "screens/stock/RequiredControls.h"
#include "screens/watchlists/ListTemplates.h"
#include "ui/MessageBoxUI.h"
#include "ui/PageHost.h"
#include "ui/TextIds.h"
#include "ui/UIManager.h"

namespace newtogroup {

constexpr int32_t kTextNoStock = 82;
constexpr int32_t kTextNothingToAdd = 83;
constexpr int32_t kTextGroupFull = 84;
constexpr int32_t kTextSaved = 252;
constexpr int32_t kTextGroupName = 253;
// The tag of the box that tells the stock was added; closing it closes the dialog.
constexpr const char* kAddedTag = "add_command_ok";
constexpr const char* kErrorTag = "err_msg";

bool Contains(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace newtogroup

NewToGroupUI::NewToGroupUI() : namePopup_(this) {}

NewToGroupUI::~NewToGroupUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Controls

void NewToGroupUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    missingControl_.clear();
    RequiredControls layout(this, missingControl_);
    using Self = NewToGroupUI;
    bgPanel_ = layout.Require(kit::Bind(this, "BgPanel"), "BgPanel");
    auto bindList = [&](const char* name) {
        VisualComponent* list =
            layout.Require(kit::Bind(this, name, &Self::OnListDown, kHandlerMouseDown), name);
        if (list) {
            list->SetHandler(kHandlerMouseMove, &Self::OnListMove);
            list->SetHandler(kHandlerMouseUp, &Self::OnListUp);
            list->SetHandler(kHandlerPaint, &Self::OnListPaint);
        }
        return list;
    };
    itemListPanel_ = bindList("ItemListPanel");
    searchListPanel_ = bindList("SearchListPanel");
    kit::Show(searchListPanel_, false);
    linePanel_ = layout.Require(layout.Template(kit::Find(this, "LinePanel")), "LinePanel");
    checkBox_ = layout.Require(layout.Template(kit::Find<VCButton>(this, "CheckBox")), "CheckBox");
    searchPanel_ = layout.Template(kit::Find(this, "SearchPanel"));
    searchTopPanel_ = layout.Template(kit::Find(this, "SearchTopPanel"));
    searchBtmPanel_ = layout.Template(kit::Find(this, "SearchBtmPanel"));
    searchLabel_ = layout.Require(layout.Template(kit::Find<VCLabel>(this, "SearchLabel")), "SearchLabel");
    newGroupPanel_ = layout.Template(kit::Find(this, "NewGroupPanel"));
    newGroupLabel_ =
        layout.Require(layout.Template(kit::Find<VCLabel>(this, "NewGroupLabel")), "NewGroupLabel");
    nameLabel_ = layout.Require(layout.Template(kit::Find<VCLabel>(this, "NameLabel")), "NameLabel");
    mainLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "MainLabel"));
    codeEdit_ = layout.Require(kit::Bind<VCEdit>(this, "CodeEdit", &Self::OnCodeEditDown, kHandlerMouseDown),
                               "CodeEdit");
    if (codeEdit_)
        codeEdit_->SetHandler(kHandlerChange, &Self::OnCodeEditChanged);
    cancelButton_ =
        layout.Require(kit::Bind<VCButton>(this, "CancelButton", &Self::OnCancelButton), "CancelButton");
    scrollBar_ = layout.Require(kit::Hidden(kit::Bind<VCScrollBar>(this, "ScrollBar")), "ScrollBar");
    if (scrollBar_) {
        GetScrollCtrl()->SetTarget(scrollBar_, true);
        AddWheelTarget(itemListPanel_, scrollBar_);
        AddWheelTarget(searchListPanel_, scrollBar_);
    }
    CMessageBoxUI::Attach(this, bindings);
}

int32_t NewToGroupUI::GetRowPitch() const {
    if (!linePanel_ || !itemListPanel_)
        return 0;
    return std::max(1, linePanel_->top - itemListPanel_->top);
}

bool NewToGroupUI::IsSearching() const {
    return searchListPanel_ && searchListPanel_->visible;
}

// ---------------------------------------------------------------------------------------------------------
// The stock

void NewToGroupUI::SetStock(const std::string& stockNo) {
    const auto* stock = StockPreset::Find(stockNo);
    if (!stock || !stock->Listed() || stockNo.empty())
        return;
    chosenStock_ = stockNo;
    SetCodeText(stockNo + " " + stock->Name);
    stockFixed_ = true;
}

void NewToGroupUI::SetCodeText(const std::string& text) {
    if (codeEdit_)
        codeEdit_->SetText(text);  // searches again, as typing does
}

void NewToGroupUI::Search() {
    searchRows_.clear();
    if (!codeEdit_ || codeEdit_->text.empty())
        return;
    const std::string typed = codeEdit_->text;
    const bool byNumber = typed[0] >= '0' && typed[0] <= '9';
    const std::string folded = AsciiLower(typed);
    PresetDB& table = StockPreset::Table();
    for (BasePreset* entry = table.First(nullptr, 0); entry; entry = table.Next()) {
        const auto* stock = dynamic_cast<const StockPreset*>(entry);
        if (!stock || !stock->Listed())
            continue;
        const bool match = byNumber ? stock->StockNo.rfind(typed, 0) == 0
                                    : AsciiLower(stock->Name).find(folded) != std::string::npos;
        if (!match)
            continue;
        NewToGroupRow row;
        row.id = stock->StockNo;
        row.label = stock->StockNo + " " + stock->Name;
        searchRows_.push_back(std::move(row));
    }
    LayOut(searchRows_, searchListPanel_);
    if (searchRows_.size() == 1)
        Choose(searchRows_.front().id, searchRows_.front().label);
}

void NewToGroupUI::Choose(std::string stockNo, std::string label) {
    chosenStock_ = std::move(stockNo);
    SetCodeText(label);
    kit::Show(itemListPanel_, true);
    kit::Show(searchListPanel_, false);
    MarkRows(chosenStock_);
}

// ---------------------------------------------------------------------------------------------------------
// Rows

void NewToGroupUI::BuildGroupRows() {
    groupRows_.clear();
    pressedRow_ = -1;
    if (GameCenter* center = GameCenter::Instance()) {
        for (size_t i = 0; i < center->groupList.Size(); ++i) {
            RefPtr<datacenter::StockGroup> group = center->groupList.At(i);
            if (!group || group->markedForDeletion)
                continue;
            NewToGroupRow row;
            row.id = group->id;
            row.label = group->pendingName.empty() ? group->name : group->pendingName;
            std::erase(row.label, '\n');
            row.changed = group->HasPendingChanges();
            row.stocks = group->pendingStockNos.empty() ? group->stockNos : group->pendingStockNos;
            groupRows_.push_back(std::move(row));
        }
    }
    NewToGroupRow fresh;
    fresh.label = newGroupLabel_ ? newGroupLabel_->caption : std::string();
    if (!presetNewGroupName_.empty()) {
        fresh.label = std::exchange(presetNewGroupName_, std::string());
        fresh.ticked = true;
        fresh.changed = true;
    }
    groupRows_.push_back(std::move(fresh));
}

void NewToGroupUI::LayOut(std::vector<NewToGroupRow>& rows, const VisualComponent* panel) {
    const int32_t pitch = GetRowPitch();
    int64_t y = 0;
    for (NewToGroupRow& row : rows) {
        row.y = static_cast<int32_t>(std::min<int64_t>(y, INT32_MAX));
        row.height = pitch;
        y += pitch;
    }
    if (!scrollBar_)
        return;
    const int64_t visible = panel ? panel->height : 0;
    scrollBar_->min = 0;
    scrollBar_->max = static_cast<int32_t>(std::clamp<int64_t>(y - visible, 0, INT32_MAX));
    scrollBar_->position = 0;
    scrollBar_->autoDragSize = false;
    GetScrollCtrl()->SetTarget(scrollBar_, false);
}

void NewToGroupUI::MarkRows(const std::string& stockNo) {
    for (NewToGroupRow& row : groupRows_) {
        if (stockNo.empty())
            row.ticked = false;
        else
            row.holdsStock = newtogroup::Contains(row.stocks, stockNo);
    }
    LayOut(groupRows_, itemListPanel_);
}

int32_t NewToGroupUI::RowAt(const std::vector<NewToGroupRow>& rows, int32_t x, int32_t y) const {
    const VisualComponent* panel = IsSearching() ? searchListPanel_ : itemListPanel_;
    if (!panel || !bgPanel_ || !(bgPanel_->left < x && x < bgPanel_->left + bgPanel_->width))
        return -1;
    const int32_t scroll = scrollBar_ ? scrollBar_->position : 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int64_t top = int64_t{panel->top} + rows[i].y - scroll;
        if (top < y && y < top + rows[i].height)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------------------
// Pointer

void NewToGroupUI::ListTouchDown(VisualComponent* list, int32_t x, int32_t y) {
    if (!missingControl_.empty() || !list)
        return;
    x += list->left;
    y += list->top;
    GetScrollCtrl()->TouchDown(x, y);
    pressedRow_ = RowAt(list == searchListPanel_ ? searchRows_ : groupRows_, x, y);
}

void NewToGroupUI::ListTouchMove(VisualComponent* list, int32_t x, int32_t y) {
    if (!missingControl_.empty() || !list)
        return;
    GetScrollCtrl()->TouchMove(x + list->left, y + list->top);
}

void NewToGroupUI::ListTouchUp(VisualComponent* list, int32_t x, int32_t y) {
    if (!missingControl_.empty() || !list)
        return;
    x += list->left;
    y += list->top;
    UI_ScrollCtrl* scroll = GetScrollCtrl();
    scroll->TouchUp(x, y);
    const int32_t pressed = std::exchange(pressedRow_, -1);
    if (scroll->GetTravelled() > kDragThreshold)
        return;
    const bool search = list == searchListPanel_;
    const int32_t released = RowAt(search ? searchRows_ : groupRows_, x, y);
    if (pressed < 0 || released < 0)
        return;
    if (search) {
        const NewToGroupRow& row = searchRows_[static_cast<size_t>(released)];
        Choose(row.id, row.label);
        return;
    }
    if (pressed >= static_cast<int32_t>(groupRows_.size()))
        return;
    const auto index = static_cast<size_t>(pressed);
    NewToGroupRow& row = groupRows_[index];
    // The new-group row is known by its place, not by an empty id: a group the service has not stored yet
    // has none either, and naming it here would rename the new-group row instead.
    if (IsNewGroupRow(index) && x < checkBox_->left) {
        if (EditGroupUI* popup = namePopup_.Get()) {
            std::string title;
            GetText(title, newtogroup::kTextGroupName);
            popup->SetTitle(title);
            popup->ShowModal(true);
        }
        return;
    }
    if (!row.ticked && row.stocks.size() >= static_cast<size_t>(watchgroups::kMaxStocksInGroup)) {
        std::string text;
        GetText(text, newtogroup::kTextGroupFull, watchgroups::kMaxStocksInGroup);
        ShowMessage(text, newtogroup::kErrorTag, 0, 0, true);
        return;
    }
    if (row.holdsStock) {
        std::string text;
        GetText(text, texts::kStockInGroup);
        ShowMessage(text, newtogroup::kErrorTag, 0, 0, true);
        return;
    }
    row.ticked = !row.ticked;
    row.changed = true;
}

// ---------------------------------------------------------------------------------------------------------
// Painting

void NewToGroupUI::DrawGroups(VisualComponent* list) {
    const int32_t scroll = scrollBar_ ? scrollBar_->position : 0;
    const std::string initial = newGroupLabel_->caption;
    for (size_t i = 0; i < groupRows_.size(); ++i) {
        const NewToGroupRow& row = groupRows_[i];
        const int64_t offset = int64_t{row.y} - scroll;
        if (offset >= list->height || offset + row.height <= 0)
            continue;
        const auto dy = static_cast<int32_t>(offset);
        if (IsNewGroupRow(i) && row.label == initial && newGroupPanel_) {
            watchgroups::DrawTemplateAt(newGroupPanel_, *list, dy);
        } else {
            nameLabel_->caption = row.label;
            watchgroups::DrawTemplateAt(nameLabel_, *list, dy);
        }
        watchgroups::DrawTemplateAt(linePanel_, *list, dy);
        checkBox_->down = row.holdsStock || row.ticked;
        watchgroups::DrawTemplateAt(checkBox_, *list, dy);
    }
}

void NewToGroupUI::DrawResults(VisualComponent* list) {
    const int32_t scroll = scrollBar_ ? scrollBar_->position : 0;
    for (size_t i = 0; i < searchRows_.size(); ++i) {
        const NewToGroupRow& row = searchRows_[i];
        const int64_t offset = int64_t{row.y} - scroll;
        if (offset >= list->height || offset + row.height <= 0)
            continue;
        const auto dy = static_cast<int32_t>(offset);
        VisualComponent* background = searchPanel_;
        if (i == 0)
            background = searchTopPanel_;
        else if (i + 1 == searchRows_.size())
            background = searchBtmPanel_;
        watchgroups::DrawTemplateAt(background, *list, dy);
        searchLabel_->caption = row.label;
        watchgroups::DrawTemplateAt(searchLabel_, *list, dy);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Add, confirm, cancel and the save

void NewToGroupUI::ApplyTicks() {
    if (chosenStock_.empty())
        return;
    for (NewToGroupRow& row : groupRows_) {
        if (row.ticked && !newtogroup::Contains(row.stocks, chosenStock_)) {
            row.stocks.push_back(chosenStock_);
            row.changed = true;
        }
    }
}

bool NewToGroupUI::HasPending() const {
    if (std::any_of(groupRows_.begin(), groupRows_.end(),
                    [](const NewToGroupRow& row) { return row.changed; }))
        return true;
    if (GameCenter* center = GameCenter::Instance()) {
        for (size_t i = 0; i < center->groupList.Size(); ++i) {
            RefPtr<datacenter::StockGroup> group = center->groupList.At(i);
            if (group && group->markedForDeletion && !group->id.empty())
                return true;
        }
    }
    return false;
}

void NewToGroupUI::Add() {
    if (!missingControl_.empty())
        return;
    if (chosenStock_.empty()) {
        std::string text;
        ShowMessage(GetText(text, newtogroup::kTextNoStock), newtogroup::kErrorTag, 0, 0, true);
        return;
    }
    if (!HasPending()) {
        std::string text;
        ShowMessage(GetText(text, newtogroup::kTextNothingToAdd), newtogroup::kErrorTag, 0, 0, true);
        return;
    }
    ApplyTicks();
    SetCodeText("");
    chosenStock_.clear();
    MarkRows("");
}

void NewToGroupUI::Confirm() {
    if (!missingControl_.empty())
        return;
    ApplyTicks();
    if (HasPending())
        SaveWorkingCopy();
    else
        SendMessage(kMsgBack, 0, 0);
}

void NewToGroupUI::SaveWorkingCopy() {
    // The whole working copy in one save: the groups flagged removed are left out, the new group joins when
    // it was named or ticked.
    std::vector<RefPtr<datacenter::StockGroup>> groups;
    for (size_t i = 0; i < groupRows_.size(); ++i) {
        const NewToGroupRow& row = groupRows_[i];
        RefPtr<datacenter::StockGroup> group = MakeRef<datacenter::StockGroup>();
        group->id = row.id;
        if (IsNewGroupRow(i)) {
            if (!row.changed)
                continue;
            if (newGroupId_.empty()) {
                const std::time_t now = clock_ ? clock_() : std::time(nullptr);
                newGroupId_ = watchgroups::MakeNewGroupId(now, nullptr);
            }
            group->id = newGroupId_;
        }
        group->name = row.label;
        group->sort = static_cast<int32_t>(groups.size()) + 1;
        group->stockNos = row.stocks;
        groups.push_back(std::move(group));
    }
    groupSave_.Send(groups, GetClassName());
}

void NewToGroupUI::Cancel() {
    SetCodeText("");
    chosenStock_.clear();
    stockFixed_ = false;
    if (GameCenter* center = GameCenter::Instance()) {
        for (size_t i = 0; i < center->groupList.Size(); ++i)
            if (RefPtr<datacenter::StockGroup> group = center->groupList.At(i))
                group->ClearPendingChanges();
    }
    SetVisible(false);
    if (PageHost* host = GetHost())
        host->LayoutActivePage();
}

// ---------------------------------------------------------------------------------------------------------
// Screen operations

void NewToGroupUI::OnClose() {
    groupRows_.clear();
    CustomUI::OnClose();
}

void NewToGroupUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !missingControl_.empty())
        return;
    int32_t page[4] = {0, 0, bgPanel_->width, bgPanel_->height};
    if (PageHost* host = GetHost()) {
        host->PrepareToolButtons(true);
        host->SetToolButtonsShown(false);
        host->SetTitle(mainLabel_ ? mainLabel_->caption : std::string());
        host->GetPageRect(page, true);
    }
    // The board fills the page area; the layout's scaling may have letterboxed it.
    bgPanel_->width = std::max(0, page[2] - page[0]);
    bgPanel_->height = std::max(0, page[3] - page[1]);
    const int32_t bgBottom = bgPanel_->top + bgPanel_->height;
    int32_t listBottom = bgBottom;
    if (stockFixed_) {
        kit::Show(cancelButton_, false);
        codeEdit_->SetEnabled(false);
    } else {
        kit::Show(cancelButton_, true);
        cancelButton_->top = bgBottom - cancelButton_->height;
        codeEdit_->SetEnabled(true);
        listBottom = cancelButton_->top;
    }
    itemListPanel_->height = std::max(0, listBottom - itemListPanel_->top);
    searchListPanel_->height = std::max(0, listBottom - searchListPanel_->top);
    SetSize(bgPanel_->width, bgPanel_->height);
    int32_t x = 0, y = 0;
    GetPosition(x, y);
    SetPosition(x + page[0] - bgPanel_->left, y + page[1] - bgPanel_->top);
    newGroupId_.clear();
    BuildGroupRows();
    if (!chosenStock_.empty())
        MarkRows(chosenStock_);
    else
        LayOut(groupRows_, itemListPanel_);
    kit::Show(searchListPanel_, false);
    kit::Show(itemListPanel_, true);
}

void NewToGroupUI::OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t result) {
    CustomUI::OnMessageBoxResult(request, result);
    if (request.title == newtogroup::kAddedTag)
        SendMessage(kMsgBack, 0, 0);
}

void NewToGroupUI::OnChildClosed(UI* child, int32_t result) {
    CustomUI::OnChildClosed(child, result);
    if (!child || child != namePopup_.Peek() || result != kResultOk || groupRows_.empty())
        return;
    NewToGroupRow& fresh = groupRows_.back();
    fresh.label = namePopup_.Peek()->GetText();
    fresh.changed = true;
}

void NewToGroupUI::OnMessage(const UIMessage& message, bool* handled) {
    // The save's reply stands for the last step of the sequence; a save already sent is finished even when
    // the dialog was hidden meanwhile, so the profile and the other screens still learn of it.
    if (message.id == GameCenter::kMsgSaveGroups && groupSave_.IsWaiting()) {
        const auto outcome = groupSave_.OnReply(*this, static_cast<int32_t>(message.p1 & 0xFFFFFFFF));
        if (outcome == watchgroups::GroupSave::Outcome::kSaved && IsVisible()) {
            std::string text;
            ShowMessage(GetText(text, newtogroup::kTextSaved), newtogroup::kAddedTag, 0, 0, true);
        }
        *handled = true;
        return;
    }
    if (!IsVisible())
        return;
    switch (message.id) {
        case kMsgBack:
        case kMsgCancelAdding:
            Cancel();
            *handled = true;
            return;
        case kMsgConfirm:
            Confirm();
            *handled = true;
            return;
        case kMsgAddAndContinue:
            Add();
            *handled = true;
            return;
        default:
            break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// Control handlers

void NewToGroupUI::OnListDown(VisualComponent* sender, const VCEventArgs& args) {
    ListTouchDown(sender, args.x, args.y);
}
void NewToGroupUI::OnListMove(VisualComponent* sender, const VCEventArgs& args) {
    ListTouchMove(sender, args.x, args.y);
}
void NewToGroupUI::OnListUp(VisualComponent* sender, const VCEventArgs& args) {
    ListTouchUp(sender, args.x, args.y);
}
void NewToGroupUI::OnListPaint(VisualComponent* sender, const VCEventArgs&) {
    if (!missingControl_.empty() || !sender)
        return;
    if (sender == searchListPanel_)
        DrawResults(sender);
    else
        DrawGroups(sender);
}
void NewToGroupUI::OnCodeEditDown(VisualComponent*, const VCEventArgs&) {
    if (!missingControl_.empty() || stockFixed_)
        return;
    SetCodeText("");
    chosenStock_.clear();
    kit::Show(itemListPanel_, false);
    kit::Show(searchListPanel_, true);
}
void NewToGroupUI::OnCodeEditChanged(VisualComponent*, const VCEventArgs&) {
    if (missingControl_.empty())
        Search();
}
void NewToGroupUI::OnCancelButton(VisualComponent*, const VCEventArgs&) {
    SendMessage(kMsgBack, 0, 0);
}
