// The stock list panel of a page frame: one row per stock, kept live through the feeds and batched requests,
// filtered, sorted, scrolled and selected; the rows are drawn from hidden template controls of its layout.
#pragma once

#include "screens/lists/StockInfo.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ViewPageframeUI;

class ViewStockUI : public CustomUI {
public:
    explicit ViewStockUI(ViewPageframeUI* owner = nullptr);
    ~ViewStockUI() override;

    const char* GetClassName() const override { return "ViewStockUI"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<ViewStockUI>(owner_); }
    std::string GetLayoutName() const override { return "viewstockui.xml"; }

    // ---- Rows ----
    // Deletes every row and forgets the last-trade symbols.
    void ClearRows();
    // The row of a listed stock (the existing one when unique), or null for a stock the table lacks.
    MyStockInfo* AddStock(const std::string& stockNo, int32_t sourceIndex, bool unique);
    // Rows for a plain list of numbers (a watch group).
    void SetStockList(const std::vector<std::string>& stockNos);
    void CollectStockNumbers(std::vector<std::string>& out) const;
    const std::vector<MyStockInfo*>& GetRows() const { return rows_; }

    // ---- Selection ----
    bool FindAndScrollTo(const std::string& stockNo);
    void SelectStock(const std::string& rowKey);
    MyStockInfo* FindSelectedRow() const;
    void SelectNextRow();
    void SelectPreviousRow();

    ViewPageframeUI* GetOwner() const { return owner_; }

protected:
    ViewPageframeUI* owner_ = nullptr;  // not owned: the frame that made the panel
    std::vector<MyStockInfo*> rows_;    // owned; deleted in ClearRows
};
