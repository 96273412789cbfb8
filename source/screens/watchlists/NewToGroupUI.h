// Adding one stock to several watch groups at once, a new group among them: a full-page dialog listing the
// member's groups with a check box each and a row for a new group, the stock given by the opener or found by
// number or name in its search box. Its host sends it the add, confirm and cancel messages.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "datacenter/GroupRecords.h"
#include "screens/stock/WatchGroupSave.h"
#include "screens/watchlists/AddGroupUI.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCButton;
class VCEdit;
class VCLabel;
class VCScrollBar;

// One row of either list: a group (its id, name and working stock list) or a search result (the stock
// number and "number name").
struct NewToGroupRow {
    int32_t y = 0;
    int32_t height = 0;
    bool holdsStock = false;
    bool ticked = false;
    bool changed = false;
    std::string id;
    std::string label;
    std::vector<std::string> stocks;
};

class NewToGroupUI : public CustomUI {
    SCREEN_CLASS(NewToGroupUI)
    // Placed by itself at the left of the frame's page area.
    bool IsFloating() const override { return false; }

public:
    // The host's messages besides the back request (1) and the confirm (kMsgConfirm, 3).
    enum : int32_t {
        kMsgAddAndContinue = 4,  // put the stock into the ticked groups and keep the dialog open
        kMsgCancelAdding = 5,
    };

    NewToGroupUI();
    ~NewToGroupUI() override;

    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void OnActivate(bool) override {}
    void OnVisibleChanged(bool visible) override;
    void OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t result) override;
    void OnChildClosed(UI* child, int32_t result) override;
    void OnMessage(const UIMessage& message, bool* handled) override;

    // Fixes the stock when the table lists it (IsListed 1 or 2): the search box shows it and is disabled.
    void SetStock(const std::string& stockNo);
    // The new-group row's name at the next showing: it is then ticked.
    void SetNewGroupName(const std::string& name) { presetNewGroupName_ = name; }
    // The time new group ids are made from (seconds since 1970); the wall clock unless a test sets one.
    void SetClock(std::function<std::time_t()> clock) { clock_ = std::move(clock); }

    void Add();      // message 4
    void Confirm();  // message 3
    void Cancel();   // messages 1 and 5, CancelButton

    // ---- The lists, with points relative to the list panel pressed ----
    void ListTouchDown(VisualComponent* list, int32_t x, int32_t y);
    void ListTouchMove(VisualComponent* list, int32_t x, int32_t y);
    void ListTouchUp(VisualComponent* list, int32_t x, int32_t y);

    // ---- State ----
    const std::vector<NewToGroupRow>& GetGroupRows() const { return groupRows_; }
    const std::vector<NewToGroupRow>& GetSearchRows() const { return searchRows_; }
    const std::string& GetChosenStock() const { return chosenStock_; }
    bool IsStockFixed() const { return stockFixed_; }
    bool IsSaving() const { return groupSave_.IsWaiting(); }
    bool IsSearching() const;
    int32_t GetRowPitch() const;
    EditGroupUI* GetNamePopup() { return namePopup_.Peek(); }
    // The control of the layout this dialog lacks and needs, or empty when it has them all.
    const std::string& GetMissingControl() const { return missingControl_; }

private:
    void BuildGroupRows();
    void LayOut(std::vector<NewToGroupRow>& rows, const VisualComponent* panel);
    void MarkRows(const std::string& stockNo);
    void Search();
    // By value: the search rows the two texts come from are rebuilt while the choice is made.
    void Choose(std::string stockNo, std::string label);
    void ApplyTicks();
    bool HasPending() const;
    bool IsNewGroupRow(size_t index) const { return index + 1 == groupRows_.size(); }
    void SaveWorkingCopy();
    // The row a window point hits in the list shown, or -1.
    int32_t RowAt(const std::vector<NewToGroupRow>& rows, int32_t x, int32_t y) const;
    void SetCodeText(const std::string& text);
    void DrawGroups(VisualComponent* list);
    void DrawResults(VisualComponent* list);

    void OnListDown(VisualComponent* sender, const VCEventArgs& args);
    void OnListMove(VisualComponent* sender, const VCEventArgs& args);
    void OnListUp(VisualComponent* sender, const VCEventArgs& args);
    void OnListPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnCodeEditDown(VisualComponent* sender, const VCEventArgs& args);
    void OnCodeEditChanged(VisualComponent* sender, const VCEventArgs& args);
    void OnCancelButton(VisualComponent* sender, const VCEventArgs& args);

    // Not owned: controls of the layout.
    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* itemListPanel_ = nullptr;
    VisualComponent* linePanel_ = nullptr;
    VCButton* checkBox_ = nullptr;
    VisualComponent* searchListPanel_ = nullptr;
    VisualComponent* searchPanel_ = nullptr;
    VisualComponent* searchTopPanel_ = nullptr;
    VisualComponent* searchBtmPanel_ = nullptr;
    VCLabel* searchLabel_ = nullptr;
    VisualComponent* newGroupPanel_ = nullptr;
    VCLabel* newGroupLabel_ = nullptr;
    VCLabel* nameLabel_ = nullptr;
    VCLabel* mainLabel_ = nullptr;
    VCEdit* codeEdit_ = nullptr;
    VCButton* cancelButton_ = nullptr;
    VCScrollBar* scrollBar_ = nullptr;
    std::string missingControl_;

    std::vector<NewToGroupRow> groupRows_;
    std::vector<NewToGroupRow> searchRows_;
    int32_t pressedRow_ = -1;  // an index into the list pressed, re-checked on release
    std::string chosenStock_;
    bool stockFixed_ = false;
    std::string presetNewGroupName_;
    std::string newGroupId_;  // the id the new group is saved under, made once per showing
    PopupSlot<EditGroupUI> namePopup_;
    watchgroups::GroupSave groupSave_;
    std::function<std::time_t()> clock_;
};
