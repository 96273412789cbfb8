// A page frame of the main frame's menu that hosts its pages over BgBasePanel, switched by a row of page
// buttons the role offers: fitted to the page area, its page buttons arranged and one pressed when it shows,
// its pages hidden when it hides and closed with it. The frame says which buttons its role offers, what a
// selection shows beside its page and which button is pressed first.
#pragma once

#include <cstdint>

#include "screens/stock/HostedPages.h"
#include "ui/CustomUI.h"

class VCButton;
class VisualComponent;

class HostedPagesFrame : public CustomUI {
public:
    // Binds BgPanel and BgBasePanel.
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    // The first update after the frame shows (or after a new tab was asked for) presses ButtonToSelect.
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnChildClosed(UI* child, int32_t result) override { CustomUI::OnChildClosed(child, result); }
    void OnMessage(const UIMessage& message, bool* handled) override;
    void FitToMainFrame() override;

    // Presses the page button (null, or a button the role does not offer: none) and shows its page alone.
    virtual void SelectPage(VCButton* button) = 0;
    // Shows and places the page buttons the role offers, lists them and selects again.
    virtual void ArrangeControls(int32_t role) = 0;

    // The page's screen while it lives (opened or not), else null.
    CustomUI* GetPage(int32_t page) const { return pages_.Get(page); }
    bool IsPageShown(int32_t page) const { return pages_.IsShown(page); }

protected:
    // The button a selection presses when the frame shows or its role's buttons change.
    virtual VCButton* ButtonToSelect() const = 0;
    // What else hiding resets, after the pages are hidden.
    virtual void OnHidden() {}
    // What else the fit places, after the background and before the shown page.
    virtual void FitRows() {}

    VisualComponent* bgPanel_ = nullptr;  // not owned: controls of the layout
    VisualComponent* bgBasePanel_ = nullptr;
    kit::HostedPages pages_;  // over BgBasePanel
    bool selectionApplied_ = false;
};
