// The add-to-group popup: its rows, ticks, drawing and the save of the whole group list.
#include "screens/watchlists/AddStockUI.h"

#include <algorithm>
#include <cstdlib>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "screens/watchlists/DialogKeys.h"
#include "screens/watchlists/ListTemplates.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScrollController.h"
#include "ui/ScrollRange.h"

namespace {
// Ids of the texts fetched through GetText. The group-full text also takes the stock limit, and
// the title text takes the number and name built in SetStock.
constexpr int32_t kTextAddStockNoStock = 82;
constexpr int32_t kTextGroupFull = 84;
constexpr int32_t kTextAddStockTitle = 90;

bool ListContains(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}
}  // namespace

// Binds the layout's controls to members and handlers. A control may be absent, so later code
// tests each pointer before using it.
void AddStockUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    kit::Bind(this, "BgPanel");
    listPanel_ = kit::Bind(this, "ItemListPanel", &AddStockUI::OnListDown, kHandlerMouseDown);
    if (listPanel_) {
        listPanel_->SetHandler(kHandlerMouseMove, &AddStockUI::OnListMove);
        listPanel_->SetHandler(kHandlerMouseUp, &AddStockUI::OnListUp);
        listPanel_->SetHandler(kHandlerPaint, &AddStockUI::OnListPaint);
    }
    groupPanel_ = kit::Bind(this, "GroupPanel");
    fullPanel_ = kit::Bind(this, "FullPanel");
    linePanel_ = kit::Bind(this, "LinePanel");
    checkBox_ = kit::Bind<VCButton>(this, "CheckBox");
    groupLabel_ = kit::Bind<VCLabel>(this, "GroupLabel");
    titleLabel_ = kit::Bind<VCLabel>(this, "TitleLabel");
    nameEdit_ = kit::Bind<VCEdit>(this, "NameEdit", &AddStockUI::OnNameEditDown, kHandlerMouseDown);
    kit::Bind(this, "OkButton", &AddStockUI::OnOkButton);
    kit::Bind(this, "CancelButton", &AddStockUI::OnCancelButton);
    scrollBar_ = kit::Bind<VCScrollBar>(this, "ScrollBar");
    // The row controls are templates: they stay hidden and OnListPaint draws them once per row.
    // The title stays hidden until SetStock has filled its caption.
    for (VisualComponent* hidden : {groupPanel_, fullPanel_, linePanel_, static_cast<VisualComponent*>(checkBox_),
                                    static_cast<VisualComponent*>(groupLabel_),
                                    static_cast<VisualComponent*>(titleLabel_),
                                    static_cast<VisualComponent*>(nameEdit_)})
        kit::Show(hidden, false);
    if (scrollBar_) {
        GetScrollCtrl()->SetTarget(scrollBar_, false);
        if (listPanel_)
            AddWheelTarget(listPanel_, scrollBar_);
    }
    CMessageBoxUI::Attach(this, bindings);
}

// Call this before the popup is shown: BuildRows compares the groups with stockNo_, and setting
// the stock does not rebuild the rows. An unknown or empty number returns false and leaves the
// previous stock and title in place.
bool AddStockUI::SetStock(const std::string& stockNo) {
    const auto* stock = StockPreset::Find(stockNo);
    if (!stock || stockNo.empty())
        return false;
    stockNo_ = stockNo;
    // Built in a string: a long number and name are shown whole.
    const std::string stockText = stockNo + "(" + stock->Name + ")";
    if (titleLabel_) {
        GetText(titleLabel_->caption, kTextAddStockTitle, stockText);
        titleLabel_->Show();
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Rows

void AddStockUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    // Rows are rebuilt on every show, which picks up the current groups and drops ticks left from
    // an earlier opening.
    if (visible)
        BuildRows();
}

void AddStockUI::BuildRows() {
    rows_.clear();
    // A press is remembered as a row index, so one made before the rebuild could otherwise tick a
    // different group on release.
    rowTap_.Forget();
    if (GameCenter* center = GameCenter::Instance()) {
        const size_t count = center->groupList.Size();
        for (size_t i = 0; i < count; ++i) {
            RefPtr<datacenter::StockGroup> group = center->groupList.At(i);
            // A group an editor is deleting is neither offered nor written back: saving here must not
            // restore it.
            if (!group || group->markedForDeletion)
                continue;
            Row row;
            row.id = group->id;
            row.name = group->name;
            // Line feeds are dropped from the displayed name only. SaveGroupPool copies the name
            // from the stored group, so the saved one keeps them.
            row.name.erase(std::remove(row.name.begin(), row.name.end(), '\n'), row.name.end());
            row.holdsStock = !stockNo_.empty() && ListContains(group->stockNos, stockNo_);
            row.ticked = row.holdsStock;
            // Full means there is no room to add this stock. A group at the limit that already
            // holds the stock is not marked, because nothing would be added to it.
            row.full = !row.holdsStock &&
                       group->stockNos.size() >= static_cast<size_t>(watchgroups::kMaxStocksInGroup);
            // The group is moved last because the lines above still read it. The reference keeps
            // it alive for OnListUp even if the data centre's list changes meanwhile.
            row.group = std::move(group);
            rows_.push_back(std::move(row));
        }
    }
    ArrangeRows();
}

void AddStockUI::ArrangeRows() {
    const int32_t listTop = listPanel_ ? listPanel_->top : 0;
    // The pitch is the template's height plus its gap below the list's top. With the list at 100
    // and a template at 104 that is 40 high, it is 44, so rows start at 0, 44 and 88. A negative
    // result becomes 0.
    const int32_t pitch = groupPanel_ ? std::max(0, groupPanel_->height + groupPanel_->top - listTop) : 0;
    const int32_t width = groupPanel_ ? groupPanel_->width : 0;
    int64_t y = 0;
    for (Row& row : rows_) {
        // The sum runs in 64 bits and is clamped here, so a very long list cannot wrap to a
        // negative position.
        row.y = static_cast<int32_t>(std::min<int64_t>(y, INT32_MAX));
        row.height = pitch;
        row.width = width;
        y += pitch;
    }
    if (!scrollBar_)
        return;
    const int64_t visible = listPanel_ ? listPanel_->height : 0;
    // After the loop y is the height of all rows together, which is fitted against the visible
    // height of the panel.
    FitScrollRange(*scrollBar_, y, visible);
    scrollBar_->autoDragSize = false;
}

int32_t AddStockUI::ScrollPosition() const {
    return scrollBar_ ? scrollBar_->position : 0;
}

// Returns the index of the row under the point, or -1. The point is in the same coordinates as the
// panel's left and top. Full rows are skipped, so they can be neither pressed nor released on.
int32_t AddStockUI::RowAt(int32_t x, int32_t y) const {
    if (!listPanel_)
        return -1;
    const int64_t left = listPanel_->left;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        if (row.full)
            continue;
        // Both borders are excluded. With the panel at 100, a row at 44, scroll 10 and height 44,
        // top is 134 and y from 135 to 177 hits.
        const int64_t top = int64_t{listPanel_->top} + row.y - ScrollPosition();
        if (left < x && x < left + row.width && top < y && y < top + row.height)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------------------
// Pointer and drawing

void AddStockUI::OnListDown(VisualComponent* sender, const VCEventArgs& args) {
    rowTap_.Down(*GetScrollCtrl(), *sender, args, [this](int32_t x, int32_t y) { return RowAt(x, y); });
}

void AddStockUI::OnListMove(VisualComponent* sender, const VCEventArgs& args) {
    ListTap<int32_t>::Move(*GetScrollCtrl(), *sender, args);
}

void AddStockUI::OnListUp(VisualComponent* sender, const VCEventArgs& args) {
    // The row pressed is ticked wherever on the rows the release falls, so a release just past its border
    // still counts.
    int32_t x = 0, y = 0;
    const int32_t pressed = rowTap_.Release(*GetScrollCtrl(), *sender, args, x, y);
    // The index is checked against the current rows before use, and a release outside the rows, or
    // on a full one, changes nothing.
    if (pressed < 0 || pressed >= static_cast<int32_t>(rows_.size()) || RowAt(x, y) < 0)
        return;
    Row& row = rows_[static_cast<size_t>(pressed)];
    if (row.group && row.group->stockNos.size() >= static_cast<size_t>(watchgroups::kMaxStocksInGroup)) {
        std::string text;
        GetText(text, kTextGroupFull, watchgroups::kMaxStocksInGroup);
        ShowMessage(text, "err_msg", 0, 0, true);
        return;
    }
    // Only the row changes here; the groups are untouched until Confirm compares ticked with
    // holdsStock.
    row.ticked = !row.ticked;
}

void AddStockUI::OnListPaint(VisualComponent* sender, const VCEventArgs&) {
    if (!sender)
        return;
    for (const Row& row : rows_) {
        // Offset is the row's top within the panel. With scroll 50, panel height 200 and pitch 44,
        // the row at 0 ends at -6 and is skipped, the row at 44 starts at -6 and is drawn in part,
        // and the row at 264 starts at 214 and is skipped.
        const int64_t offset = int64_t{row.y} - ScrollPosition();
        if (offset >= sender->height || offset + row.height <= 0)
            continue;
        const auto dy = static_cast<int32_t>(offset);
        watchgroups::DrawTemplateAt(groupPanel_, *sender, dy);
        if (groupLabel_) {
            // One label and one check box serve all rows, so their state must be set just before
            // each draw.
            groupLabel_->caption = row.name;
            watchgroups::DrawTemplateAt(groupLabel_, *sender, dy);
        }
        if (checkBox_) {
            checkBox_->down = row.ticked;
            watchgroups::DrawTemplateAt(checkBox_, *sender, dy);
        }
        // Drawn after the panel, caption and check box, so it lies over them.
        if (row.full)
            watchgroups::DrawTemplateAt(fullPanel_, *sender, dy);
        watchgroups::DrawTemplateAt(linePanel_, *sender, dy);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Confirming and saving

void AddStockUI::Confirm() {
    if (stockNo_.empty()) {
        std::string text;
        GetText(text, kTextAddStockNoStock);
        ShowMessage(text, "error_msg", 0, 0, true);
        return;
    }
    // Both lists are recomputed on each confirm, so a retry after an unsuccessful save reflects
    // the current ticks.
    addedIds_.clear();
    removedIds_.clear();
    for (const Row& row : rows_) {
        if (row.full)
            continue;
        // Only differences from the state at build count: a row ticked and unticked again lands in
        // neither list.
        if (row.holdsStock && !row.ticked)
            removedIds_.push_back(row.id);
        else if (!row.holdsStock && row.ticked)
            addedIds_.push_back(row.id);
    }
    const bool newGroup = nameEdit_ && !nameEdit_->text.empty();
    // With no difference and no new name there is nothing to send, so the popup closes as if
    // cancelled.
    if (addedIds_.empty() && removedIds_.empty() && !newGroup) {
        kit::Finish(this, kResultCancel);
        return;
    }
    SaveGroupPool();
}

// Builds the complete group list from the data centre's current groups, including those the user
// did not touch, and sends it through save_. The result arrives later in OnMessage.
bool AddStockUI::SaveGroupPool() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return false;
    std::vector<RefPtr<datacenter::StockGroup>> groups;
    const size_t count = center->groupList.Size();
    for (size_t i = 0; i < count; ++i) {
        RefPtr<datacenter::StockGroup> stored = center->groupList.At(i);
        if (!stored || stored->markedForDeletion)
            continue;
        // A copy, so the data centre's list changes only when the main frame reloads the saved pool.
        RefPtr<datacenter::StockGroup> group = MakeRef<datacenter::StockGroup>();
        group->id = stored->id;
        group->name = stored->name;
        group->sort = stored->sort;
        // Groups are matched by id rather than row index, since the data centre's list may have
        // changed since the rows were built.
        const bool added = ListContains(addedIds_, stored->id);
        const bool removed = ListContains(removedIds_, stored->id);
        // An added stock goes to the front, ahead of the existing ones, which keep their order.
        if (added)
            group->stockNos.push_back(stockNo_);
        for (const std::string& stockNo : stored->stockNos) {
            // Removing drops every occurrence of the number, should the group hold it more than
            // once.
            if (!(removed && stockNo == stockNo_))
                group->stockNos.push_back(stockNo);
        }
        groups.push_back(std::move(group));
    }
    if (nameEdit_ && !nameEdit_->text.empty()) {
        // A new group is sent with no id or sort assigned here, holding just this stock, and goes
        // last in the list.
        RefPtr<datacenter::StockGroup> group = MakeRef<datacenter::StockGroup>();
        group->name = nameEdit_->text;
        group->stockNos.push_back(stockNo_);
        groups.push_back(std::move(group));
    }
    return save_.Send(groups, GetClassName());
}

void AddStockUI::OnOkButton(VisualComponent*, const VCEventArgs&) {
    Confirm();
}

void AddStockUI::OnCancelButton(VisualComponent*, const VCEventArgs&) {
    kit::Finish(this, kResultCancel);
}

void AddStockUI::OnNameEditDown(VisualComponent*, const VCEventArgs&) {
    // Every press in the box empties it, and an empty box means that no group is created.
    if (nameEdit_)
        nameEdit_->SetText("");
}

void AddStockUI::OnMessage(const UIMessage& message, bool* handled) {
    // A save already sent is finished even when the popup was closed meanwhile, so the profile and the other
    // screens still learn of it.
    if (message.id == GameCenter::kMsgSaveGroups && save_.IsWaiting()) {
        const auto outcome = save_.OnReply(*this, static_cast<int32_t>(message.p1));
        if (outcome == watchgroups::GroupSave::Outcome::kSaved) {
            addedIds_.clear();
            removedIds_.clear();
            // Only a successful save closes the popup. After any other outcome it stays open with
            // its ticks, so the user can confirm again.
            if (IsVisible())
                kit::Finish(this, kResultOk);
        }
        *handled = true;
        return;
    }
    if (!IsVisible())
        return;
    // Dialog keys take the same paths as the Ok and Cancel buttons, and the base class sees only
    // what is still unhandled.
    if (watchgroups::TakeDialogKey(
            message, handled, [this] { Confirm(); }, [this] { kit::Finish(this, kResultCancel); }))
        return;
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}
