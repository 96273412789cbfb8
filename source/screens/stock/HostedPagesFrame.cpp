// The hosted-pages frame's showing, hiding, fitting and closing.
#include "screens/stock/HostedPagesFrame.h"

#include "controls/VCButton.h"
#include "datacenter/GameCenter.h"
#include "ui/PageArea.h"
#include "ui/PageHost.h"
#include "ui/ScreenKit.h"

void HostedPagesFrame::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    bgPanel_ = kit::Bind(this, "BgPanel");
    bgBasePanel_ = kit::Bind(this, "BgBasePanel");
}

void HostedPagesFrame::OnClose() {
    // The hosted pages end while this frame is still open, before the base class closes it.
    pages_.Close();
    CustomUI::OnClose();
}

void HostedPagesFrame::Update(float dt) {
    CustomUI::Update(dt);
    // The selection waits for the first update after showing, then the flag keeps later updates
    // from repeating it.
    if (!selectionApplied_) {
        SelectPage(ButtonToSelect());
        selectionApplied_ = true;
    }
}

void HostedPagesFrame::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible) {
        // A null selection hides the pages first, so OnHidden runs with none showing.
        SelectPage(nullptr);
        OnHidden();
        return;
    }
    if (PageHost* host = GetHost())
        host->ShowPageFrame(PageHost::kBarExit | PageHost::kBarLogout | PageHost::kBarSearch);
    FitToMainFrame();
    ArrangeControls(GameCenter::ServerRole());
    selectionApplied_ = false;
}

void HostedPagesFrame::FitToMainFrame() {
    if (!bgPanel_)
        return;
    // The order matters: the background gives the frame its size, FitRows places what depends on
    // it, and the shown page then takes the base panel's final area.
    FitBackgroundToPage(*this, *bgPanel_, bgBasePanel_);
    SetSize(bgPanel_->width, bgPanel_->height);
    FitRows();
    pages_.PlaceShown(bgBasePanel_);
}

void HostedPagesFrame::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible() || *handled)
        return;
    CustomUI::OnMessage(message, handled);
}
