// The institutional-investor page of the main frame's menu: the futures chips page and the four ranking pages
// in one content area, switched by page buttons offered by role, with the ranking side and date-range
// buttons.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCButton;

class ToplegalPageframeUI : public CustomUI {
    SCREEN_CLASS(ToplegalPageframeUI)
public:
    static constexpr int32_t kPageCount = 5;  // the chips page, then the ranking modes 0 to 3
    static constexpr int32_t kTabCount = 2;
    static constexpr int32_t kDateCount = 7;
    // The product role whose members see the main-force ranking pages (3 and 4) and not page 2.
    static constexpr int32_t kMainForceRole = 3;

    // A page button the role offers, with its page number.
    struct ToplegalButtonSlot {
        VCButton* button = nullptr;  // not owned
        int32_t page = 0;
    };
    // One hosted page: made with the frame, opened the first time anything is asked of it.
    struct ToplegalPageSlot {
        PageSlot<CustomUI> slot;
        bool shown = false;
    };

    ToplegalPageframeUI();
    ~ToplegalPageframeUI() override;

    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnChildClosed(UI* child, int32_t result) override { CustomUI::OnChildClosed(child, result); }
    void OnMessage(const UIMessage& message, bool* handled) override;
    void FitToMainFrame() override;

    // Shows the page buttons of the role, lists them and selects the selected page again.
    void ArrangeControls(int32_t role);
    // Presses the page button (null: none) and shows its page alone; the tab and date rows follow the page.
    void SelectPage(VCButton* button);

    int32_t GetSelectedPage() const { return selectedPage_; }
    const std::vector<ToplegalButtonSlot>& GetVisibleButtons() const { return visibleButtons_; }
    VCButton* GetPageButton(int32_t page) const;
    VCButton* GetTabButton(int32_t tab) const;
    VCButton* GetDateButton(int32_t range) const;
    // The page's screen while it lives (opened or not), else null.
    CustomUI* GetPage(int32_t page) const;
    bool IsPageShown(int32_t page) const;

private:
    // Handlers: a page button's release (wherever the pointer is), a tab or date button's click.
    void OnPageButton(VisualComponent* sender, const VCEventArgs& args);
    void OnTabButton(VisualComponent* sender, const VCEventArgs& args);
    void OnDateButton(VisualComponent* sender, const VCEventArgs& args);

    // Opens the page on first use; false when it cannot open (it then closed itself).
    bool EnsureLoaded(ToplegalPageSlot& page);
    // Sizes the page to BgBasePanel and puts it there.
    void PlacePage(ToplegalPageSlot& page);

    VisualComponent* bgPanel_ = nullptr;  // not owned: controls of the layout
    VisualComponent* bgBasePanel_ = nullptr;
    std::array<VCButton*, kTabCount> tabButtons_{};
    // The five page buttons, then the seven date buttons.
    std::array<VCButton*, kPageCount + kDateCount> buttons_{};
    bool firstSelection_ = false;
    std::vector<ToplegalButtonSlot> visibleButtons_;
    std::vector<ToplegalPageSlot> pages_;
    int32_t selectedPage_ = 0;
};
