// The video player.
#include "screens/information/PlayVideoUI.h"

#include "controls/VCObjectList.h"
#include "ui/MessageBoxUI.h"
#include "ui/ShellServices.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace {

constexpr const char* kVideoBackPage = "InformationPageFrameUI";

}  // namespace

void PlayVideoUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    bgPanel_ = kit::Bind(this, "BgPanel");
    CMessageBoxUI::Attach(this, bindings);
}

// Static, so it cannot reach the screen directly: it posts the back message to the current
// manager, and the visible screen leaves through the same branch of OnMessage as for any other
// back. Without a manager nothing happens.
void PlayVideoUI::OnPlayerClosed() {
    if (UIManager* manager = UIManager::GetCurrent())
        manager->PostMessage(kMsgBack, 0, 0, nullptr);
}

void PlayVideoUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible) {
        // The flag is set in Update once playback has been asked for, so a screen hidden before
        // its first frame has no page to close.
        if (Shell().IsVideoShown()) {
            Shell().CloseVideo();
            Shell().SetVideoShown(false);
        }
        return;
    }
    int32_t top = 0, bottom = 0, left = 0, right = 0;
    Shell().GetViewInsets(&top, &bottom, &left, &right);
    // Panel coordinates are shifted by the view insets: an inset of 10 and a panel at 20 put the
    // web view at 30. This runs before Update starts playback.
    if (bgPanel_)
        Shell().SetWebViewBounds(left + bgPanel_->left, top + bgPanel_->top, bgPanel_->width,
                                 bgPanel_->height);
    // Lets the next Update start playback again; without it a second showing would stay empty.
    started_ = false;
}

void PlayVideoUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!IsVisible() || started_)
        return;
    // The page's showing flag is this screen's: set when it starts playback, so hiding closes the page.
    Shell().PlayVideo(query_, &PlayVideoUI::OnPlayerClosed);
    Shell().SetVideoShown(true);
    started_ = true;
}

void PlayVideoUI::OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t result) {
    CustomUI::OnMessageBoxResult(request, result);
    // OnMessage passes kErrorTag along with the error text, and it comes back here as the title.
    // Other message boxes do not close the player.
    if (request.title == kErrorTag)
        SetVisible(false);
}

void PlayVideoUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible()) {
        CustomUI::OnMessage(message, handled);
        return;
    }
    if (message.id == kMsgVideoError) {
        // The message owns its text.
        ShowMessage(message.text ? *message.text : std::string(), kErrorTag, 0, 0, true);
        *handled = true;
        return;
    }
    if (message.id == kMsgBack) {
        *handled = true;
        UI* parent = GetParent();
        if (parent && std::string(parent->GetClassName()) == kVideoBackPage && GetHost())
            GetHost()->ShowPageByClass(kVideoBackPage, true, "");
        else
            SetVisible(false);
        return;
    }
    CustomUI::OnMessage(message, handled);
}

void PlayVideoUI::OnResize(int32_t width, int32_t height) {
    CustomUI::OnResize(width, height);
    kit::KeepAtLeftEdge(*this);
}
