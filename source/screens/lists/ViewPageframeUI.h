// The page frame: a stock list beside one of the analysis panels chosen with page buttons. Used directly it
// is the watch-list page (one page per stock group of the member); the other page frames derive from it.
#pragma once

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

#include <cstdint>
#include <memory>
#include <string>

class MyStockInfo;
class ViewStockUI;

class ViewPageframeUI : public CustomUI {
    SCREEN_CLASS(ViewPageframeUI)
public:
    ViewPageframeUI();
    ~ViewPageframeUI() override;

    // The list panel, made with this frame as owner on first use and opened when not loaded yet.
    ViewStockUI* GetStockPanel();
    // The list panel's choice: the selected stock's number and its convertible-bond text (both empty: none).
    virtual void SelectStock(const std::string& stockNo, const std::string& extra);

    const std::string& GetSelectedStockNo() const { return selectedStockNo_; }
    const MyStockInfo* GetCurrentStock() const { return currentStock_.get(); }

protected:
    std::unique_ptr<ViewStockUI> stockPanel_;
    std::unique_ptr<MyStockInfo> currentStock_;
    std::string selectedStockNo_;
    std::string stockNo_;
};
