// The institutional-investor page of the main frame's menu: the futures chips page and the four ranking pages
// in one content area, switched by page buttons offered by role, with the ranking side and date-range
// buttons.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "screens/stock/HostedPagesFrame.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCButton;

class ToplegalPageframeUI : public HostedPagesFrame {
    SCREEN_CLASS(ToplegalPageframeUI)
public:
    static constexpr int32_t kPageCount = 5;  // the chips page, then the ranking modes 0 to 3
    static constexpr int32_t kTabCount = 2;
    static constexpr int32_t kDateCount = 7;
    // The product role whose members see the main-force ranking pages (3 and 4) and not page 2.
    static constexpr int32_t kMainForceRole = 3;

    // A page button the role offers, with its page number.
    using ToplegalButtonSlot = kit::HostedPages::Button;

    ToplegalPageframeUI();
    ~ToplegalPageframeUI() override;

    void OnCreate(UIBindings* bindings) override;

    // Shows the page buttons of the role, lists them and selects the selected page again.
    void ArrangeControls(int32_t role) override;
    // Presses the page button (null: none) and shows its page alone; the tab and date rows follow the page.
    void SelectPage(VCButton* button) override;

    int32_t GetSelectedPage() const { return selectedPage_; }
    const std::vector<ToplegalButtonSlot>& GetVisibleButtons() const { return pages_.Offered(); }
    VCButton* GetPageButton(int32_t page) const;
    VCButton* GetTabButton(int32_t tab) const;
    VCButton* GetDateButton(int32_t range) const;

private:
    // Handlers: a page button's release (wherever the pointer is), a tab or date button's click.
    void OnPageButton(VisualComponent* sender, const VCEventArgs& args);
    void OnTabButton(VisualComponent* sender, const VCEventArgs& args);
    void OnDateButton(VisualComponent* sender, const VCEventArgs& args);
    // The selected page's button.
    VCButton* ButtonToSelect() const override { return GetPageButton(selectedPage_); }
    // The date row starts a quarter of a button after the last page button of the role.
    void FitRows() override;

    std::array<VCButton*, kTabCount> tabButtons_{};  // not owned: controls of the layout
    // The five page buttons, then the seven date buttons.
    std::array<VCButton*, kPageCount + kDateCount> buttons_{};
    int32_t selectedPage_ = 0;
};
