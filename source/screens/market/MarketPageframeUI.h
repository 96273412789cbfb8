// The main frame's market page: a row of page buttons over six market screens (overview, the two index K-line
// pages, the futures K-line page, the reduced market screen and the market chart), the buttons offered by role.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "screens/stock/HostedPagesFrame.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCButton;

class MarketPageframeUI : public HostedPagesFrame {
    SCREEN_CLASS(MarketPageframeUI)
public:
    static constexpr int32_t kPageCount = 6;

    // A page button offered for the current role, with its page number.
    using ShownButton = kit::HostedPages::Button;

    MarketPageframeUI();
    ~MarketPageframeUI() override;

    void OnCreate(UIBindings* bindings) override;

    // Shows the tab's page on the next update while visible, or when the frame is next shown. A tab the role
    // does not offer opens the role's first page instead.
    void SetTab(int32_t tab);
    // The tab to show (mode), as SetTab.
    void TakePageArguments(const PageArguments& arguments) override;
    // Shows the page of the button (null, or a button the role does not offer: none) and presses it.
    void SelectPage(VCButton* button) override;
    // Hides every page button, then shows and lines up from the right those the role offers.
    void ArrangeControls(int32_t role) override;

    // The page buttons of a role, left to right (none outside 0 to 6).
    static std::vector<int32_t> ButtonsOfRole(int32_t role);

    int32_t GetCurrentTab() const { return current_; }
    const std::vector<ShownButton>& GetShownButtons() const { return pages_.Offered(); }
    VCButton* GetPageButton(int32_t page) const;

private:
    void OnPageButton(VisualComponent* sender, const VCEventArgs& args);
    // The button of the current tab when the role offers it, else the first offered button (or null).
    VCButton* ButtonToSelect() const override;
    // Hidden, the frame shows its first tab next.
    void OnHidden() override { current_ = 0; }

    VisualComponent* expPanel_ = nullptr;  // not owned: controls of the layout
    VisualComponent* topPanel_ = nullptr;
    std::array<VCButton*, kPageCount> pageButtons_{};
    int32_t current_ = 0;
};
