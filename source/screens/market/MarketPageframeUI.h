// The main frame's market page: a row of page buttons over six market screens (overview, the two index K-line
// pages, the futures K-line page, the reduced market screen and the market chart), the buttons offered by role.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCButton;

class MarketPageframeUI : public CustomUI {
    SCREEN_CLASS(MarketPageframeUI)
public:
    static constexpr int32_t kPageCount = 6;

    // One hosted screen: made with the frame, opened the first time it is shown.
    struct Page {
        PageSlot<CustomUI> slot;
        bool shown = false;
    };
    // A page button offered for the current role, with its page number.
    struct ShownButton {
        VCButton* button = nullptr;  // not owned
        int32_t page = 0;
    };

    MarketPageframeUI();
    ~MarketPageframeUI() override;

    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnChildClosed(UI* child, int32_t result) override { CustomUI::OnChildClosed(child, result); }
    void OnMessage(const UIMessage& message, bool* handled) override;
    void FitToMainFrame() override;

    // Shows the tab's page on the next update while visible, or when the frame is next shown. A tab the role
    // does not offer opens the role's first page instead.
    void SetTab(int32_t tab);
    // The tab to show (mode), as SetTab.
    void TakePageArguments(const PageArguments& arguments) override;
    // Shows the page of the button (null, or a button the role does not offer: none) and presses it.
    void SelectPage(VCButton* button);
    // Hides every page button, then shows and lines up from the right those the role offers.
    void ArrangeControls(int32_t role);

    // The page buttons of a role, left to right (none outside 0 to 6).
    static std::vector<int32_t> ButtonsOfRole(int32_t role);

    int32_t GetCurrentTab() const { return current_; }
    const std::vector<ShownButton>& GetShownButtons() const { return shownButtons_; }
    VCButton* GetPageButton(int32_t page) const;
    // The page's screen while it lives (opened or not), else null.
    CustomUI* GetPage(int32_t page) const;
    bool IsPageShown(int32_t page) const;

private:
    void OnPageButton(VisualComponent* sender, const VCEventArgs& args);
    // Opens the page on first use, sizes it to BgBasePanel and puts it there; false when it cannot open.
    bool PlacePage(Page& page);
    // The button of the current tab when the role offers it, else the first offered button (or null).
    VCButton* ButtonOfCurrentTab() const;

    VisualComponent* bgPanel_ = nullptr;  // not owned: controls of the layout
    VisualComponent* bgBasePanel_ = nullptr;
    VisualComponent* expPanel_ = nullptr;
    VisualComponent* topPanel_ = nullptr;
    std::array<VCButton*, kPageCount> pageButtons_{};
    bool applied_ = false;
    std::vector<ShownButton> shownButtons_;
    std::vector<Page> pages_;
    int32_t current_ = 0;
};
