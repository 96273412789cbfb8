// The group stock editor: every watch group as a row with its name, an expand arrow, a delete mark and a move
// handle; an opened row shows the group's stocks as cells that wrap, followed by an add cell that opens the
// stock search over it. Ok saves the whole set in one request; Cancel changes nothing and takes back the
// deletions it marked on the data centre's groups.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datacenter/GroupRecords.h"
#include "screens/watchlists/EditedGroups.h"
#include "screens/watchlists/SearchUI.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCButton;
class VCEdit;
class VCLabel;
class VCScrollBar;

namespace stockedit {

// The number of the add cell, always the last cell of a row.
inline constexpr const char* kAddCellNo = "0000";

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

}  // namespace stockedit

class StockEditUI : public editedgroups::Editor<stockedit::GroupRow> {
    SCREEN_CLASS(StockEditUI)

public:
    static constexpr const char* kAddCellNo = stockedit::kAddCellNo;
    using StockCell = stockedit::StockCell;
    using GroupRow = stockedit::GroupRow;

    StockEditUI();
    ~StockEditUI() override;

    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnChildClosed(UI* child, int32_t result) override;
    void OnMessage(const UIMessage& message, bool* handled) override;

    // ---- What the buttons do ----
    void AddGroup();  // AddButton
    void Confirm();   // OkButton
    void Cancel();    // CancelButton and the back request

    // ---- The group list, with points relative to GroupListPanel ----
    void ListTouchDown(int32_t x, int32_t y);
    void ListTouchMove(int32_t x, int32_t y);
    void ListTouchUp(int32_t x, int32_t y);

    // ---- State ----
    // The first live row at a window point, or null.
    const GroupRow* GroupAt(int32_t x, int32_t y) const;
    bool IsDragging() const { return draggedKey_ != 0; }
    SearchUI* GetSearchPopup() { return searchPopup_.Peek(); }
    // Geometry from the templates: the collapsed row height, the cell row pitch, the gap between cells and
    // the width the cells wrap in.
    int32_t GetHeaderHeight() const;
    int32_t GetCellPitch() const;
    int32_t GetCellGap() const;
    int32_t GetCellRowWidth() const;
    int32_t GetScroll() const;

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
    int32_t editingKey_ = 0;  // the row being renamed or added to
    PopupSlot<SearchUI> searchPopup_;
};
