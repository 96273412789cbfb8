// The watch-group editor: a modal screen with the member's groups on the left and the open group's stocks on
// the right. Groups are added, renamed (double click), deleted, dragged into a new order and opened; stocks
// are found by a live search of the stock table, added to the front of the open group, deleted and dragged.
// Ok saves the whole set in one request and closes once the service takes it; Cancel changes nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/GroupRecords.h"
#include "screens/watchlists/EditedGroups.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCButton;
class VCEdit;
class VCLabel;
class VCListBox;
class VCScrollBar;

namespace groupedit {

// One stock of a group row. A number the local stock table lacks stays in the row (it is written back on
// save) but is neither drawn, hit nor counted.
struct StockRow {
    int32_t key = 0;  // unique in the editor; what references to the row hold
    int32_t y = 0;
    int32_t height = 0;
    std::string text;  // "number name"
    std::string stockNo;
    bool hover = false;
    bool removed = false;
    bool known = true;  // the stock table holds the number
    bool Shown() const { return known && !removed; }
};

struct GroupRow : editedgroups::GroupRowBase {
    std::vector<StockRow> stocks;
    int32_t stocksHeight = 0;
};

}  // namespace groupedit

class GroupEditUI : public editedgroups::Editor<groupedit::GroupRow> {
    SCREEN_CLASS(GroupEditUI)

public:
    using StockRow = groupedit::StockRow;
    using GroupRow = groupedit::GroupRow;

    GroupEditUI();
    ~GroupEditUI() override;

    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnChildClosed(UI* child, int32_t result) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;

    // ---- What the buttons and keys do ----
    void AddGroup();  // AddButton, Return in NameEdit
    void AddStock();  // NewButton, Return in StockEdit
    void Confirm();   // OkButton
    void Cancel();    // CancelButton
    // The edits' key handler: Tab, Return and, in StockEdit, the arrows over the search results.
    void OnEditKey(VCEdit* edit, int32_t key);

    // ---- The lists, with points relative to their panels ----
    void GroupTouchDown(int32_t x, int32_t y);
    void GroupTouchMove(int32_t x, int32_t y);
    void GroupTouchUp(int32_t x, int32_t y);
    void GroupDoubleClick(int32_t x, int32_t y);
    void StockTouchDown(int32_t x, int32_t y);
    void StockTouchMove(int32_t x, int32_t y);
    void StockTouchUp(int32_t x, int32_t y);

    // ---- State ----
    // The open row, or null; valid until the rows change.
    const GroupRow* GetOpenRow() const { return FindRow(openKey_); }
    int32_t GetRowPitch() const;
    int32_t GetStockHeight() const;

private:
    struct Controls {
        VisualComponent* groupListPanel = nullptr;
        editedgroups::GroupTemplates group;
        VisualComponent* stockListPanel = nullptr;
        VisualComponent* stockBasePanel = nullptr;
        VCLabel* stockNameLabel = nullptr;
        VisualComponent* stockDelPanel = nullptr;
        VisualComponent* stockMovePanel = nullptr;
        VisualComponent* stockLinePanel = nullptr;
        VCEdit* nameEdit = nullptr;
        VCEdit* stockEdit = nullptr;
        VCListBox* searchListBox = nullptr;
        VCScrollBar* scrollBar = nullptr;
        VCScrollBar* scrollBar1 = nullptr;
    };

    void LoadGroups();
    void ClearGroups();
    void ArrangeRows();
    void OpenRow(GroupRow* row);
    void CloseOpenRow();
    void SaveGroupPool();
    UI_ScrollCtrl* GetStockScrollCtrl();

    StockRow* FindStock(int32_t key);
    GroupRow* GroupAt(int32_t x, int32_t y);
    StockRow* StockAt(int32_t x, int32_t y);

    void DrawGroup(const GroupRow& row, int32_t dx, int32_t dy);
    void DrawStock(const StockRow& row, int32_t dx, int32_t dy);
    int32_t Scroll() const;
    int32_t Scroll1() const;

    void OnStockEditChanged();

    // Control handlers.
    void OnGroupTouchDown(VisualComponent* sender, const VCEventArgs& args);
    void OnGroupTouchMove(VisualComponent* sender, const VCEventArgs& args);
    void OnGroupTouchUp(VisualComponent* sender, const VCEventArgs& args);
    void OnGroupDoubleClick(VisualComponent* sender, const VCEventArgs& args);
    void OnGroupDraw(VisualComponent* sender, const VCEventArgs& args);
    void OnStockTouchDown(VisualComponent* sender, const VCEventArgs& args);
    void OnStockTouchMove(VisualComponent* sender, const VCEventArgs& args);
    void OnStockTouchUp(VisualComponent* sender, const VCEventArgs& args);
    void OnStockDraw(VisualComponent* sender, const VCEventArgs& args);
    void OnEditKeyDown(VisualComponent* sender, const VCEventArgs& args);
    void OnStockEditTouchDown(VisualComponent* sender, const VCEventArgs& args);
    void OnStockEditTextChanged(VisualComponent* sender, const VCEventArgs& args);
    void OnSearchListPick(VisualComponent* sender, const VCEventArgs& args);
    void OnAddButton(VisualComponent* sender, const VCEventArgs& args);
    void OnNewButton(VisualComponent* sender, const VCEventArgs& args);
    void OnOkButton(VisualComponent* sender, const VCEventArgs& args);
    void OnCancelButton(VisualComponent* sender, const VCEventArgs& args);

    Controls c_;
    // Keys, as the groups' are: the drag is of a group or a stock.
    int32_t openKey_ = 0;
    int32_t renamingKey_ = 0;
    int32_t pressedStockKey_ = 0;
    int32_t draggedStockKey_ = 0;
    std::unique_ptr<UI_ScrollCtrl> stockScrollCtrl_;
};
