// The filter editor's interaction: showing, the screening service's replies, painting both lists, the
// member's touches, the value picker, the buttons, renaming and the "save_tactics" question.
#include <algorithm>
#include <string>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "screens/strategy/FilterEditUI.h"
#include "ui/UIMessage.h"

// ---------------------------------------------------------------------------------------------------------
// Showing, updates and replies

void FilterEditUI::OnVisibleChanged(bool visible) {
    // Each showing starts afresh: the flags, the pending target, both texts and the selection are
    // reset before the lists are filled. Hiding stops after the base call and resets none of them
    // here.
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    reload_ = false;
    closeAfterSave_ = false;
    // With no pending target left over from an earlier showing, Rebuild falls back to the first
    // tactic.
    pendingTargetId_.clear();
    conditionText_.clear();
    baselineText_.clear();
    selected_ = -1;
    CloseOptions();
    GameCenter* center = GameCenter::Instance();
    // A catalogue the data centre already holds is used at once. Otherwise it is requested, and
    // the lists are filled when the reply reaches OnMessage, which calls the same Rebuild.
    if (center && center->filterConditionList.Size() > 0)
        Rebuild();
    else if (center)
        center->RequestSkelvarFilterConditions();
}

// Turns the reload flag into one request for the tactics. The flag is dropped before the request,
// so several successful saves or deletes between two updates cost one fetch, and the reply leads
// to Rebuild through OnMessage.
void FilterEditUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!reload_)
        return;
    reload_ = false;
    if (GameCenter* center = GameCenter::Instance())
        center->RequestSkelvarMemberTactics();
}

// A hidden editor ignores every message, even those the base class would take.
void FilterEditUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    const auto status = static_cast<int32_t>(message.p1);
    switch (message.id) {
        case GameCenter::kMsgSkelvarFilterConditions:
        case GameCenter::kMsgSkelvarMemberTactics:
            // The error box leaves out the codes the data centre handles itself, an expired token among them.
            if (status != 0)
                ShowErrorCode(status);
            else
                Rebuild();
            *handled = true;
            return;
        case GameCenter::kMsgSkelvarSaveTactics:
        case GameCenter::kMsgSkelvarDeleteTactics:
            // A failed save keeps OK's wish to close: the next save or delete that succeeds closes it.
            if (status != 0) {
                ShowErrorCode(status);
            } else {
                // With both texts empty and no entry selected there is no difference left to count
                // as unsaved, so the reload can open its tactic without raising the "save_tactics"
                // question. The same holds after a delete.
                conditionText_.clear();
                baselineText_.clear();
                selected_ = -1;
                reload_ = true;
                if (closeAfterSave_) {
                    // The wish is used up before the editor finishes. The result is kResultCancel
                    // although a save succeeded; kResultOk is kept for Confirm with nothing to
                    // save.
                    closeAfterSave_ = false;
                    kit::Finish(this, kResultCancel);
                }
            }
            *handled = true;
            return;
        case kMsgBack:
            // Escape leaves as Cancel does: unsaved edits are dropped.
            Cancel();
            *handled = true;
            return;
        default:
            break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

void FilterEditUI::OnResize(int32_t width, int32_t height) {
    CustomUI::OnResize(width, height);
    if (!ControlsComplete())
        return;
    // The picker's background covers the whole screen.
    c_.bgPanel->left = 0;
    c_.bgPanel->top = 0;
    c_.bgPanel->width = width;
    // ShowOptions measures the room for the picker from this height, so it has to follow the
    // window.
    c_.bgPanel->height = height;
    LayoutTactics();
    LayoutConditions();
}

void FilterEditUI::OnClose() {
    ClearAll();
    CustomUI::OnClose();
}

// ---------------------------------------------------------------------------------------------------------
// The condition list

void FilterEditUI::PaintConditions(VisualComponent* sender, const VCEventArgs&) {
    // Each control here is a single template drawn many times. Its caption or state is set just
    // before each draw, because the previous row has left its own values in it.
    if (!ControlsComplete() || sender != c_.itemListPanel)
        return;
    const VisualComponent* list = c_.itemListPanel;
    const int32_t scroll = c_.scrollBar1->position;
    VCHTMLViewer& viewer = *c_.htmlViewer;
    for (const FilterGroup& group : groups_) {
        // Group tops count from the start of the content, so the scroll position is taken off.
        // With top 300, height 40 and scroll 250 the group is drawn at 50; at scroll 340 it would
        // start at -40 and end at 0, so it is skipped.
        const int32_t g = group.y - scroll;
        if (g >= list->height || g + group.height <= 0)
            continue;
        kit::DrawClipped(c_.linePanel0, list, 0, g);
        c_.titleLabel->caption = group.title;
        kit::DrawClipped(c_.titleLabel, list, 0, g);
        c_.openButton->down = group.expanded;
        kit::DrawClipped(c_.openButton, list, 0, g);
        kit::DrawClipped(c_.linePanel, list, 0, g);
        if (!group.expanded)
            continue;
        for (const FilterRow& row : group.rows) {
            // Row tops count from their group, not from the list: a group drawn at 50 puts a row
            // with y 30 at 80.
            const int32_t r = g + row.y;
            if (r >= list->height || r + row.height <= 0)
                continue;
            c_.bitCheckBox->checked = row.checked;
            kit::DrawClipped(c_.bitCheckBox, list, 0, r);
            // The one viewer borrows each row's laid-out title. Its own document and height are
            // put back after the draw, since the title belongs to the row and would leave the
            // viewer with a dangling document once a rebuild replaces the rows.
            HTMLDocument* own = viewer.GetDocument();
            const int32_t ownHeight = viewer.height;
            viewer.SetDocument(row.title.get(), true);
            viewer.Update();
            viewer.height = row.contentHeight;
            kit::DrawClipped(&viewer, list, 0, r);
            viewer.SetDocument(own, true);
            viewer.height = ownHeight;
            // Rows without options show the check box and title alone, which matches
            // ConditionsTouchUp: a touch on their right part opens no picker.
            if (row.hasOptions) {
                kit::DrawClipped(c_.conditionPanel, list, 0, r);
                c_.conditionLabel->caption = row.display;
                kit::DrawClipped(c_.conditionLabel, list, 0, r);
                kit::DrawClipped(c_.selectButton, list, 0, r);
            }
        }
    }
}

// Finds what lies under the release by walking the groups with the same offsets as
// PaintConditions. A header hit folds or unfolds its group, and a row hit either toggles the check
// or opens the picker, depending on the side touched.
void FilterEditUI::ConditionsTouchUp(int32_t x, int32_t y) {
    if (!ControlsComplete())
        return;
    const int32_t scroll = c_.scrollBar1->position;
    const int32_t header = c_.titleLabel->height;
    // The boundary between the two halves of a row, relative to the list. With the condition panel
    // at 320 and the list at 20 it is 300: x 299 toggles the check, x 300 goes to the value.
    const int32_t split = c_.conditionPanel->left - c_.itemListPanel->left;
    for (FilterGroup& group : groups_) {
        const int32_t g = group.y - scroll;
        // The band is as high as the title label and excludes both edges: a header drawn at 60
        // with height 30 takes y from 61 to 89. The layout is redone because unfolding changes
        // where the later groups begin.
        if (g < y && y < g + header) {
            group.expanded = !group.expanded;
            LayoutConditions();
            return;
        }
        if (!group.expanded)
            continue;
        for (FilterRow& row : group.rows) {
            if (!(g + row.y < y && y < g + row.y + row.height))
                continue;
            if (x < split) {
                // The row is flipped first because BuildConditionText counts the checked rows.
                // With eight already checked, a ninth makes it return false and leave the text
                // alone, so flipping back brings the row and the text into agreement again.
                row.checked = !row.checked;
                if (!BuildConditionText()) {
                    row.checked = !row.checked;
                    kit::ShowTextError(this, kTextTooManyChecked);
                }
            } else if (row.hasOptions) {
                ShowOptions(row);
            }
            return;
        }
    }
}

void FilterEditUI::ShowOptions(const FilterRow& row) {
    if (!row.condition)
        return;
    // The target is kept as an id, not as a pointer to the row, because a rebuild replaces the
    // rows while the picker may be open. PickOption looks the row up again.
    optionTargetId_ = row.condition->id;
    VCListBox& list = *c_.selectListBox;
    // The choices come from one comma-separated text: "5,10,20" gives three items.
    list.SetItems(TextTokenList(row.condition->data_limit, ',').items);
    // Nothing is preselected, and PickOption refuses an index of -1, so a pick event without a
    // chosen row changes nothing.
    list.rowIndex = -1;
    // As tall as its items, but never past the window's bottom.
    const int64_t wanted = static_cast<int64_t>(list.items.size()) * list.itemHeight;
    // Twelve items of height 24 want 288, but a list at top 400 in a window 600 high gets 200. At
    // least one item's height is granted even when the list starts at the very bottom. The product
    // is taken in 64 bits so that a long list cannot overflow it.
    const int32_t room = std::max(list.itemHeight, c_.bgPanel->height - list.top);
    list.height = static_cast<int32_t>(std::min<int64_t>(wanted, room));
    kit::ShowAll({c_.optionLabel, c_.selectListBox, c_.bgPanel}, true);
}

void FilterEditUI::PickOption(int32_t index) {
    if (!ControlsComplete())
        return;
    const VCListBox& list = *c_.selectListBox;
    if (index < 0 || index >= static_cast<int32_t>(list.items.size()))
        return;
    FilterRow* row = FindRow(optionTargetId_);
    if (!row)
        return;
    // Choosing a value leaves the check as it was; an unchecked row only remembers the choice.
    row->value = list.items[static_cast<size_t>(index)];
    // The unit is added to the shown text alone: "20" with the unit "%" is displayed as "20%"
    // while the value stays "20".
    row->display = row->value + row->condition->show_limit;
    // A changed value of a row already checked may not make a ninth; it never adds one.
    BuildConditionText();
    CloseOptions();
}

void FilterEditUI::CloseOptions() {
    kit::ShowAll({c_.optionLabel, c_.bgPanel, c_.selectListBox}, false);
}

// ---------------------------------------------------------------------------------------------------------
// The tactic list

int32_t FilterEditUI::TacticAt(int32_t y) const {
    // The y is in window coordinates, so callers holding a panel point add the panel's top first.
    // With the panel at 80, an entry at 60 of height 30 and scroll 20, the entry starts at 120 and
    // takes y from 121 to 149.
    if (!ControlsComplete())
        return -1;
    const int32_t scroll = c_.scrollBar->position;
    for (size_t i = 0; i < tactics_.size(); ++i) {
        const int32_t top = c_.groupListPanel->top + tactics_[i].y - scroll;
        if (top < y && y < top + tactics_[i].height)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void FilterEditUI::PaintTactics(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || sender != c_.groupListPanel)
        return;
    const int32_t scroll = c_.scrollBar->position;
    for (const TacticEntry& entry : tactics_) {
        const int32_t d = entry.y - scroll;
        if (d + entry.height < 0 || d > c_.groupListPanel->height)
            continue;
        DrawTacticRow(entry, 0, d);
    }
}

void FilterEditUI::DrawTacticRow(const TacticEntry& entry, int32_t dx, int32_t dy) {
    const VisualComponent* list = c_.groupListPanel;
    // These controls are shared by all entries, so both fields are set for each row; a skipped one
    // would show the previous entry's state.
    c_.detailButton->down = entry.selected;
    c_.detailButton->caption = entry.title;
    kit::DrawClipped(c_.detailButton, list, dx, dy);
    kit::DrawClipped(c_.groupDelPanel, list, dx, dy);
    kit::DrawClipped(c_.groupLinePanel, list, dx, dy);
}

void FilterEditUI::TacticsTouchDown(int32_t, int32_t y) {
    if (!ControlsComplete())
        return;
    // The index is remembered so that the release can be compared with it.
    pressed_ = TacticAt(y + c_.groupListPanel->top);
}

void FilterEditUI::TacticsTouchUp(int32_t x, int32_t y) {
    if (!ControlsComplete())
        return;
    const int32_t index = TacticAt(y + c_.groupListPanel->top);
    // The press is used up whatever the outcome. A release on another entry, or one without a
    // press, neither deletes nor opens.
    const int32_t pressed = std::exchange(pressed_, -1);
    if (index < 0 || index != pressed)
        return;
    const TacticEntry& entry = tactics_[static_cast<size_t>(index)];
    const VisualComponent& icon = *c_.groupDelPanel;
    const int32_t left = icon.left - c_.groupListPanel->left;
    // Moves the template icon to this row, relative to the panel. An icon at 85 with the panel at
    // 80, the entry at 60 and scroll 20 lands at 45, five below the row's top at 40.
    const int32_t top = icon.top + entry.y - (c_.groupListPanel->top + c_.scrollBar->position);
    if (left < x && x < left + icon.width && top < y && y < top + icon.height) {
        // The delete icon acts at once, on whichever row it is, without a question.
        if (GameCenter* center = GameCenter::Instance())
            center->RequestSkelvarDeleteTactics(entry.id);
        // Stops here so that a delete does not also open the tactic. The entry stays listed until
        // the reply has led to a reload.
        return;
    }
    SelectTactic(index);
}

void FilterEditUI::TacticsDoubleClick(int32_t, int32_t y) {
    if (!ControlsComplete())
        return;
    // Only the tactic being edited is renamed: the name is saved with the conditions on show, under the id of
    // the tactic they belong to. The double click's own taps have opened the row, or asked about the edit
    // first.
    const int32_t index = TacticAt(y + c_.groupListPanel->top);
    if (index < 0 || index != selected_)
        return;
    // Get makes the pop-up on the first rename, whereas OnChildClosed uses Peek, which only looks
    // at one that already exists.
    CustomUI* popup = renamePopup_.Get();
    auto* prompt = watchgroups::PopupAs<watchgroups::NamePrompt>(popup);
    if (!prompt)
        return;
    std::string title;
    GetText(title, kTextRenameTitle);
    prompt->SetTitle(title);
    prompt->SetInitialText(tactics_[static_cast<size_t>(index)].title);
    popup->ShowModal(true);
}

void FilterEditUI::OnChildClosed(UI* child, int32_t result) {
    CustomUI::OnChildClosed(child, result);
    // Only OK takes the name over, and only into the caption. Nothing is sent here: the new name
    // counts as an unsaved change and goes out with the next SendSave, which reads the caption.
    if (child && child == renamePopup_.Peek() && result == kResultOk) {
        if (auto* prompt = watchgroups::PopupAs<watchgroups::NamePrompt>(renamePopup_.Peek()))
            SetNameCaption(prompt->GetText());
    }
}

// ---------------------------------------------------------------------------------------------------------
// Buttons and the question

bool FilterEditUI::SendSave() {
    // True means only that the request went out. Whether the tactic was stored is known when
    // kMsgSkelvarSaveTactics arrives in OnMessage.
    GameCenter* center = GameCenter::Instance();
    return center && center->RequestSkelvarSaveTactics(currentTacticId_, GetNameCaption(), conditionText_);
}

void FilterEditUI::AddTactic() {
    if (!ControlsComplete() || c_.nameEdit->text.empty())
        return;
    // The target and the name are stored before SelectTactic, because it may ask about the unsaved
    // edit first and the new tactic is then opened only after the answer. The name is copied
    // before the edit box is emptied.
    pendingTargetId_ = kNewTacticTarget;
    newTacticName_ = c_.nameEdit->text;
    c_.nameEdit->SetText(std::string());
    SelectTactic(-1);
}

void FilterEditUI::Confirm() {
    if (!ControlsComplete())
        return;
    if (IsUnsaved()) {
        // Closed by the save's reply; a save that could not go out leaves the editor as it is.
        closeAfterSave_ = SendSave();
        return;
    }
    kit::Finish(this, kResultOk);
}

void FilterEditUI::Cancel() {
    kit::Finish(this, kResultCancel);
}

void FilterEditUI::OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t result) {
    CustomUI::OnMessageBoxResult(request, result);
    // Answers to other message boxes also arrive here; the tag in the title tells this question
    // apart.
    if (request.title != kSaveQuestionTag)
        return;
    switch (result) {
        case kResultYes:
            // With nothing checked no request is sent, and the edit stays open. Unlike Confirm,
            // this path does not set closeAfterSave_.
            if (checkedCount_ <= 0)
                kit::ShowTextError(this, kTextNothingChecked);
            else
                SendSave();  // the reply's reload opens the pending target
            break;
        case kResultNo: {
            // The edit is dropped before SelectTactic runs; otherwise the tactic would still count
            // as unsaved and the same question would come up again.
            conditionText_.clear();
            baselineText_.clear();
            selected_ = -1;
            // A real id leads to its entry, while the new-tactic marker or an empty target gives
            // -1, which opens a new tactic.
            const bool named = !pendingTargetId_.empty() && pendingTargetId_ != kNewTacticTarget;
            SelectTactic(named ? FindEntry(pendingTargetId_) : -1);
            break;
        }
        default:
            break;  // Cancel keeps the unsaved edit
    }
}

// ---------------------------------------------------------------------------------------------------------
// Control handlers

void FilterEditUI::OnOverlayTouchDown(VisualComponent*, const VCEventArgs&) {
    // A touch on the overlay dismisses the picker without a choice, so the row keeps its value.
    CloseOptions();
}
// The condition list acts on the release alone, so no press is recorded, unlike on the tactic
// list.
void FilterEditUI::OnConditionsTouchDown(VisualComponent*, const VCEventArgs&) {}
void FilterEditUI::OnConditionsTouchUp(VisualComponent*, const VCEventArgs& args) {
    ConditionsTouchUp(args.x, args.y);
}
void FilterEditUI::OnOptionPicked(VisualComponent*, const VCEventArgs&) {
    if (ControlsComplete())
        PickOption(c_.selectListBox->rowIndex);
}
void FilterEditUI::OnTacticsTouchDown(VisualComponent*, const VCEventArgs& args) {
    TacticsTouchDown(args.x, args.y);
}
// A drag on the tactic list scrolls nothing: the list moves with the wheel and its scroll bar.
void FilterEditUI::OnTacticsTouchMove(VisualComponent*, const VCEventArgs&) {}
void FilterEditUI::OnTacticsTouchUp(VisualComponent*, const VCEventArgs& args) {
    TacticsTouchUp(args.x, args.y);
}
void FilterEditUI::OnTacticsDoubleClick(VisualComponent*, const VCEventArgs& args) {
    TacticsDoubleClick(args.x, args.y);
}
void FilterEditUI::OnAddButton(VisualComponent*, const VCEventArgs&) {
    AddTactic();
}
void FilterEditUI::OnOkButton(VisualComponent*, const VCEventArgs&) {
    Confirm();
}
void FilterEditUI::OnCancelButton(VisualComponent*, const VCEventArgs&) {
    Cancel();
}
