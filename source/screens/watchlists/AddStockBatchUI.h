// The batch import popup: the member's groups on the left (tick, reorder, rename, create) and a page's stock
// list on the right (reorder, delete); Ok appends the remaining stocks to every ticked group and saves the
// whole group list in one request.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screens/watchlists/AddGroupUI.h"
#include "screens/stock/WatchGroupSave.h"
#include "screens/stock/WatchGroupPopups.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCButton;
class VCEdit;
class VCLabel;
class VCScrollBar;
class UI_ScrollCtrl;

// One group of the left list. Rows are found again by key, never by pointer or index, so a press, a drag or a
// rename that outlives a rebuild or a reorder finds nothing instead of a stale row.
struct BatchGroupRow {
    int32_t key = 0;
    std::string name;  // shown: the stored name without line feeds, or the typed one
    std::string id;
    bool hover = false;
    int32_t nameWidth = 0;
    int32_t number = 0;  // the stored sort at build; after layout the position from 1, 9999 when removed
    int32_t y = 0;
    int32_t height = 0;
    bool removed = false;
    bool ticked = false;
    bool full = false;
    // What the row was made from: none for a group created here.
    bool fromGroup = false;
    bool renamed = false;
    std::string storedName;
    int32_t storedSort = 0;
    // The group's whole stock list, stored order: numbers the local stock table lacks are saved back too.
    std::vector<std::string> stockNos;
    // How many of them the stock table knows: the caption counts only those.
    int32_t knownStocks = 0;
};

// One stock of the batch.
struct BatchStockRow {
    int32_t key = 0;
    int32_t y = 0;
    int32_t height = 0;
    std::string name;
    std::string stockNo;
    bool hover = false;
    bool removed = false;
};

class AddStockBatchUI : public CustomUI, public watchgroups::StockBatchPicker {
    SCREEN_CLASS(AddStockBatchUI)
    // A dialog over the whole window, centred in it, not a page placed in the frame's page area.
    bool IsFloating() const override { return false; }
public:
    AddStockBatchUI();
    ~AddStockBatchUI() override;

    // Fails (and closes) when the layout lacks a control the popup draws or handles.
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnChildClosed(UI* child, int32_t result) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;

    // The batch: one row per number the local stock table knows, in order; others are skipped.
    void BuildStockItems(const std::vector<std::string>& stockNos) override;

    // ---- What the buttons do ----
    void AddGroup();
    // Saves when some group changed; otherwise closes with result 2.
    void Confirm();
    void Cancel();

    // ---- Pointer input, coordinates relative to the list panel (the panels' handlers call these) ----
    void GroupTouchDown(int32_t x, int32_t y);
    void GroupTouchMove(int32_t x, int32_t y);
    void GroupTouchUp(int32_t x, int32_t y);
    void StockTouchDown(int32_t x, int32_t y);
    void StockTouchMove(int32_t x, int32_t y);
    void StockTouchUp(int32_t x, int32_t y);

    UI_ScrollCtrl* GetStockScrollCtrl();

    // ---- State, for the opener and the tests ----
    const std::vector<std::unique_ptr<BatchGroupRow>>& GetGroupRows() const { return groupRows_; }
    const std::vector<std::unique_ptr<BatchStockRow>>& GetStockRows() const { return stockRows_; }
    // Stocks of the batch not deleted.
    int32_t GetBatchCount() const;
    const watchgroups::GroupSave& GetSave() const { return save_; }
    EditGroupUI* PeekRenamePopup() const { return renamePopup_.Peek(); }

    // TotalLabel's text: the hint as a format of one integer conversion, else the number alone; at most 30
    // characters.
    static std::string FormatTotal(std::string_view format, int32_t count);
    // The caption of a group row: "name(known/50)" with text 16 for both numbers.
    static std::string GroupCaption(const std::string& name, int32_t stocks);

private:
    // Which list a pointer event or a drag belongs to.
    enum class List { kGroups, kStocks };

    struct Drag {
        List list = List::kGroups;
        int32_t key = -1;  // -1: nothing dragged
        int32_t pressX = 0;
        int32_t grabOffset = 0;  // press y - row y + scroll position
        int32_t x = 0;
        int32_t y = 0;
    };

    void BuildGroupRows();
    void Layout();
    void SortGroupRows();
    void FitNameWidth(BatchGroupRow& row);
    void StartRename(BatchGroupRow& row);
    void SaveGroupPool();

    BatchGroupRow* GroupByKey(int32_t key) const;
    BatchStockRow* StockByKey(int32_t key) const;
    int32_t Pitch() const;
    int32_t GroupScroll() const;
    int32_t StockScroll() const;
    // The first row not removed under the point (relative to the panel), or -1.
    int32_t GroupKeyAt(int32_t x, int32_t y) const;
    int32_t StockKeyAt(int32_t x, int32_t y) const;
    // Moves the dragged row of a list to where it was released and lays out.
    template <class Row>
    void Drop(std::vector<std::unique_ptr<Row>>& rows, int32_t key, int32_t contentY);
    // The shift that makes room for the dragged row above or below a row of that list.
    int32_t DragShift(List list, int32_t rowY, int32_t offset, int32_t height) const;
    void ScrollWhileDragging();

    // Paint and pointer handlers of the two list panels and the buttons.
    void OnGroupPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnGroupDown(VisualComponent* sender, const VCEventArgs& args);
    void OnGroupMove(VisualComponent* sender, const VCEventArgs& args);
    void OnGroupUp(VisualComponent* sender, const VCEventArgs& args);
    void OnStockPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnStockDown(VisualComponent* sender, const VCEventArgs& args);
    void OnStockMove(VisualComponent* sender, const VCEventArgs& args);
    void OnStockUp(VisualComponent* sender, const VCEventArgs& args);
    void OnAddButton(VisualComponent* sender, const VCEventArgs& args);
    void OnOkButton(VisualComponent* sender, const VCEventArgs& args);
    void OnCancelButton(VisualComponent* sender, const VCEventArgs& args);

    void DrawGroupRow(const BatchGroupRow& row, int32_t dx, int32_t dy);
    void DrawStockRow(const BatchStockRow& row, int32_t dx, int32_t dy);

    // Controls of the layout, not owned.
    struct Controls {
        VisualComponent* bgPanel = nullptr;
        VisualComponent* groupListPanel = nullptr;
        VisualComponent* groupBasePanel = nullptr;
        VCButton* detailButton = nullptr;
        VisualComponent* groupFullPanel = nullptr;
        VCLabel* groupNameLabel = nullptr;
        VisualComponent* groupMovePanel = nullptr;
        VisualComponent* groupLinePanel = nullptr;
        VisualComponent* stockListPanel = nullptr;
        VisualComponent* stockBasePanel = nullptr;
        VisualComponent* stockDelPanel = nullptr;
        VCLabel* stockNameLabel = nullptr;
        VisualComponent* stockMovePanel = nullptr;
        VisualComponent* stockLinePanel = nullptr;
        VCLabel* totalLabel = nullptr;
        VCEdit* nameEdit = nullptr;
        VCButton* addButton = nullptr;
        VCButton* okButton = nullptr;
        VCButton* cancelButton = nullptr;
        VCScrollBar* scrollBar = nullptr;
        VCScrollBar* scrollBar1 = nullptr;
    } c_;
    std::string missingControl_;  // the first control the layout lacks; the open fails naming it

    std::vector<std::unique_ptr<BatchGroupRow>> groupRows_;
    std::vector<std::unique_ptr<BatchStockRow>> stockRows_;
    int32_t nextKey_ = 1;
    int32_t pressedGroup_ = -1;
    int32_t pressedStock_ = -1;
    int32_t renameGroup_ = -1;
    Drag drag_;
    std::unique_ptr<UI_ScrollCtrl> stockScrollCtrl_;
    PopupSlot<EditGroupUI> renamePopup_;
    watchgroups::GroupSave save_;
};
