// The add-to-group popup: one stock put into, or taken out of, the member's watch groups in one save.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datacenter/GroupRecords.h"
#include "screens/stock/ListTap.h"
#include "screens/stock/WatchGroupPopups.h"
#include "screens/stock/WatchGroupSave.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCButton;
class VCEdit;
class VCLabel;
class VCScrollBar;

// Lists every group with a check box, ticked where the group holds the stock. Ok writes the whole group list
// with the stock first in each newly ticked group and gone from each unticked one, and closes with result 1
// once the service took it; nothing changed closes with result 2. A group the stock would make hold more than
// 50 stocks is drawn full and cannot be ticked.
class AddStockUI : public CustomUI, public watchgroups::StockPicker {
    SCREEN_CLASS(AddStockUI)
public:
    struct Row {
        int32_t y = 0;       // top inside the list's content
        int32_t width = 0;
        int32_t height = 0;  // the row pitch
        bool ticked = false;
        bool holdsStock = false;
        bool full = false;
        std::string id;
        std::string name;  // line feeds removed for showing; the save writes the group's stored name
        RefPtr<datacenter::StockGroup> group;
    };

    void OnCreate(UIBindings* bindings) override;
    void OnActivate(bool) override {}  // the popup stays where it is
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;

    // Takes the stock when the stock table knows it: stored, and the title shows its number and name.
    // Returns false, changing nothing, for a number the table lacks.
    bool SetStock(const std::string& stockNo) override;
    // OkButton and Return.
    void Confirm();

    void OnListDown(VisualComponent* sender, const VCEventArgs& args);
    void OnListMove(VisualComponent* sender, const VCEventArgs& args);
    void OnListUp(VisualComponent* sender, const VCEventArgs& args);
    void OnListPaint(VisualComponent* sender, const VCEventArgs& args);

    const std::vector<Row>& GetRows() const { return rows_; }
    const std::string& GetStockNo() const { return stockNo_; }
    // The row under a window point, or -1; full rows are never hit.
    int32_t RowAt(int32_t x, int32_t y) const;
    VisualComponent* GetListPanel() const { return listPanel_; }
    VCLabel* GetTitleLabel() const { return titleLabel_; }
    VCEdit* GetNameEdit() const { return nameEdit_; }

private:
    void BuildRows();
    void ArrangeRows();
    int32_t ScrollPosition() const;
    // Writes the whole group list with the ticks applied and sends it.
    bool SaveGroupPool();
    void OnOkButton(VisualComponent* sender, const VCEventArgs& args);
    void OnCancelButton(VisualComponent* sender, const VCEventArgs& args);
    void OnNameEditDown(VisualComponent* sender, const VCEventArgs& args);

    // Not owned: controls of the layout.
    VisualComponent* listPanel_ = nullptr;
    VisualComponent* groupPanel_ = nullptr;
    VisualComponent* fullPanel_ = nullptr;
    VisualComponent* linePanel_ = nullptr;
    VCButton* checkBox_ = nullptr;
    VCLabel* groupLabel_ = nullptr;
    VCLabel* titleLabel_ = nullptr;
    VCEdit* nameEdit_ = nullptr;
    VCScrollBar* scrollBar_ = nullptr;

    std::vector<Row> rows_;
    ListTap<int32_t> rowTap_{-1};  // an index into rows_, re-checked on release
    std::string stockNo_;
    std::vector<std::string> addedIds_;
    std::vector<std::string> removedIds_;
    watchgroups::GroupSave save_;
};
