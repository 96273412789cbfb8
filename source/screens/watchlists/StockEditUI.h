// The group stock editor: every watch group as a row with its name, an expand arrow, a delete mark and a move
// handle; an opened row shows the group's stocks as cells that wrap, followed by an add cell that opens the
// stock search over it. Ok saves the whole set in one request; Cancel changes nothing and takes back the
// deletions it marked on the data centre's groups.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "datacenter/GroupRecords.h"
#include "screens/stock/WatchGroupSave.h"
#include "screens/watchlists/AddGroupUI.h"
#include "screens/watchlists/EditedGroups.h"
#include "screens/watchlists/SearchUI.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCButton;
class VCEdit;
class VCLabel;
class VCScrollBar;

class StockEditUI : public CustomUI {
    SCREEN_CLASS(StockEditUI)
    // A dialog over the whole window, centred in it, not a page placed in the frame's page area.
    bool IsFloating() const override { return false; }

public:
    // The number of the add cell, always the last cell of a row.
    static constexpr const char* kAddCellNo = "0000";
    static constexpr int32_t kDeletedOrder = editedgroups::kDeletedOrder;

    struct StockCell {
        int32_t x = 0;  // left, from the first cell position
        int32_t width = 0;
        int32_t y = 0;  // top, from the first cell row
        int32_t height = 0;
        std::string text;
        std::string stockNo;
        bool removed = false;
        bool adding = false;  // add cell only: the search popup is open over it
        // The stock table holds the number. A number it lacks is neither drawn nor hit, but written back.
        bool known = true;
        bool IsAddCell() const { return stockNo == kAddCellNo; }
        bool Shown() const { return known && !removed; }
    };
    struct GroupRow : editedgroups::GroupRowBase {
        int32_t nameWidth = 0;
        // This editor set the record's removed flag; Cancel clears it again.
        bool flaggedHere = false;
        std::vector<StockCell> cells;  // the add cell last
        // The stock numbers the row keeps: its cells but the add cell and the removed ones, in order.
        std::vector<std::string> KeptStocks() const;
    };

    StockEditUI();
    ~StockEditUI() override;

    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnChildClosed(UI* child, int32_t result) override;
    void OnMessage(const UIMessage& message, bool* handled) override;

    // The time new group ids are made from (seconds since 1970); the wall clock unless a test sets one.
    void SetClock(std::function<std::time_t()> clock) { clock_ = std::move(clock); }

    // ---- What the buttons do ----
    void AddGroup();  // AddButton
    void Confirm();   // OkButton
    void Cancel();    // CancelButton and the back request

    // ---- The group list, with points relative to GroupListPanel ----
    void ListTouchDown(int32_t x, int32_t y);
    void ListTouchMove(int32_t x, int32_t y);
    void ListTouchUp(int32_t x, int32_t y);

    // ---- State ----
    const std::vector<GroupRow>& GetRows() const { return rows_; }
    // The first live row at a window point, or null.
    const GroupRow* GroupAt(int32_t x, int32_t y) const;
    bool IsSaving() const { return groupSave_.IsWaiting(); }
    bool IsDragging() const { return draggedKey_ != 0; }
    EditGroupUI* GetRenamePopup() { return renamePopup_.Peek(); }
    SearchUI* GetSearchPopup() { return searchPopup_.Peek(); }
    // Geometry from the templates: the collapsed row height, the cell row pitch, the gap between cells and
    // the width the cells wrap in.
    int32_t GetHeaderHeight() const;
    int32_t GetCellPitch() const;
    int32_t GetCellGap() const;
    int32_t GetCellRowWidth() const;
    int32_t GetScroll() const;
    // The control of the layout this editor lacks and needs, or empty when it has them all.
    const std::string& GetMissingControl() const { return missingControl_; }

private:
    struct Controls {
        VisualComponent* groupListPanel = nullptr;
        editedgroups::GroupTemplates group;
        VisualComponent* addPanel = nullptr;
        VCLabel* addLabel = nullptr;
        VisualComponent* stockBasePanel = nullptr;
        VisualComponent* stockDelPanel = nullptr;
        VCLabel* stockNameLabel = nullptr;
        VCEdit* nameEdit = nullptr;
        VCScrollBar* scrollBar = nullptr;
    };

    void BuildGroups();
    void ClearGroups();
    void ArrangeGroups();
    void SaveGroupPool();
    // Clears the removed flags this editor set on the data centre's groups.
    void RestoreRemovedFlags();
    GroupRow* FindRow(int32_t key);
    GroupRow* RowAt(int32_t x, int32_t y);
    StockCell MakeCell(const std::string& text, const std::string& stockNo);
    StockCell MakeAddCell() const;
    int32_t MeasureName(const std::string& name);
    void DrawGroup(const GroupRow& row, int32_t dx, int32_t dy);

    void OnListTouchDown(VisualComponent* sender, const VCEventArgs& args);
    void OnListTouchMove(VisualComponent* sender, const VCEventArgs& args);
    void OnListTouchUp(VisualComponent* sender, const VCEventArgs& args);
    void OnListDraw(VisualComponent* sender, const VCEventArgs& args);
    void OnAddButton(VisualComponent* sender, const VCEventArgs& args);
    void OnOkButton(VisualComponent* sender, const VCEventArgs& args);
    void OnCancelButton(VisualComponent* sender, const VCEventArgs& args);

    Controls c_;
    std::string missingControl_;
    std::vector<GroupRow> rows_;
    int32_t nextKey_ = 1;
    // Rows are referred to by key, never by pointer: a rebuild or a reorder leaves no reference dangling.
    int32_t pressedKey_ = 0;
    int32_t draggedKey_ = 0;
    int32_t editingKey_ = 0;
    editedgroups::Drag drag_;
    PopupSlot<SearchUI> searchPopup_;
    PopupSlot<EditGroupUI> renamePopup_;
    watchgroups::GroupSave groupSave_;
    std::function<std::time_t()> clock_;
};
