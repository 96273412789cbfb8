// The main frame's web page screen.
#include "app/screens/WebUI.h"

#include "app/platform/WebViewDialogImp.h"
#include "app/screens/LoginUI.h"
#include "app/screens/mainframe/MainFrameUI.h"
#include "app/shell/AppCore.h"
#include "controls/VCLabel.h"
#include "datacenter/GameCenter.h"
#include "foundation/AsciiCase.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"

namespace {

constexpr const char* kKickOutTitle = "kick_out";
constexpr float kPageWakeSeconds = 86400.0f;
constexpr float kBackWakeSeconds = 30.0f;

}  // namespace

WebUI::WebUI() = default;
WebUI::~WebUI() = default;

void WebUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    bgPanel_ = kit::Bind(this, "BgPanel");
    mainLabel_ = kit::Find<VCLabel>(this, "MainLabel");
    kit::Show(mainLabel_, false);
    CMessageBoxUI::Attach(this, bindings);
}

void WebUI::SetPage(const std::string& url, const std::string& title) {
    url_ = url;
    if (mainLabel_)
        mainLabel_->caption = title;
}

void WebUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible) {
        WebViewDialogImp::Instance()->Hide();
        return;
    }
    MainFrameUI* frame = MainFrameUI::Instance();
    int32_t page[4] = {0, 0, 0, 0};
    if (frame) {
        frame->SetTitle(mainLabel_ ? mainLabel_->caption : std::string());
        frame->SetToolButtonsShown(false);
        frame->ShowBars(0);
        if (bgPanel_)
            page[2] = bgPanel_->width, page[3] = bgPanel_->height;
        frame->GetPageRect(page, true);
    } else {
        // Without a frame the page takes the whole window.
        GetWindowSize(page[2], page[3]);
    }
    if (bgPanel_) {
        bgPanel_->height = page[3] - page[1];
        SetSize(bgPanel_->width, bgPanel_->height);
    }
    SetPageScroll(nullptr);
    SetPosition(0, page[1]);
    opened_ = false;
}

void WebUI::Update(float dt) {
    CustomUI::Update(dt);
    if (opened_ || !IsVisible())
        return;
    opened_ = true;
    AppWakeUp(kPageWakeSeconds, 1);
    WebViewDialogImp* bridge = WebViewDialogImp::Instance();
    bridge->SetLinkHook(&WebUI::LinkHook);
    bridge->SetPageLoadedHook(&WebUI::PageLoadedHook);
    bridge->SetMessageHook(&WebUI::MessageHook);
    PlaceWebView(true);
    bridge->OpenUrl(url_.c_str(), false);
}

void WebUI::PlaceWebView(bool withInsets) {
    if (!bgPanel_)
        return;
    int32_t top = 0, bottom = 0, left = 0, right = 0;
    if (withInsets)
        AppGetViewInsets(&top, &bottom, &left, &right);
    WebViewDialogImp::Instance()->SetBounds(bgPanel_->left + left, bgPanel_->top + top, bgPanel_->width,
                                            bgPanel_->height);
}

void WebUI::OnResize(int32_t width, int32_t height) {
    CustomUI::OnResize(width, height);
    int32_t page[4] = {0, 0, width, height};
    if (MainFrameUI* frame = MainFrameUI::Instance())
        frame->GetPageRect(page, true);
    if (bgPanel_) {
        bgPanel_->width = width;
        bgPanel_->height = height;
    }
    SetPosition(0, page[1]);
    PlaceWebView(false);
}

void WebUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    switch (message.id) {
    case kMsgBack:
        AppWakeUp(kBackWakeSeconds, 1);
        if (GetParent())
            CloseAnimated();
        else if (MainFrameUI* frame = MainFrameUI::Instance())
            frame->ReturnToPreviousPage(true);
        *handled = true;
        return;
    case kMsgServerNotice:
        if (!MainFrameUI::Instance()) {
            ShowMessage(message.text ? *message.text : std::string(), kKickOutTitle, 0, 0, true);
            *handled = true;
            return;
        }
        break;
    case kMsgMessageBoxShown:
        // The native view would cover the box.
        WebViewDialogImp::Instance()->Hide();
        *handled = true;
        return;
    case kMsgOpenInBrowser:
        if (message.text)
            WebViewDialogImp::Instance()->OpenInBrowser(message.text->c_str());
        *handled = true;
        return;
    default:
        break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

void WebUI::OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t) {
    if (request.title != kKickOutTitle)
        return;
    if (GameCenter* center = AppGetGameCenter())
        center->Logout();
    Close();
    auto login = std::make_unique<LoginUI>();
    if (login->Open(true))
        login.release();  // its manager owns it now
}

// ---------------------------------------------------------------------------------------------------------
// Hooks

void WebUI::LinkHook(const char* url, bool* allow) {
    *allow = true;
    if (!url)
        return;
    // Documents open in the system's browser, never in the page.
    if (AsciiLower(url).find(".pdf") == std::string::npos)
        return;
    *allow = false;
    UIManager* manager = UIManager::GetCurrent();
    if (!manager)
        return;
    UIMessage message;
    message.id = kMsgOpenInBrowser;
    message.text = std::make_shared<const std::string>(url);
    manager->PostMessage(message);
}

void WebUI::PageLoadedHook(const char*) {
    BroadcastMessage(kMsgBusy, 0, 0, -1, nullptr);
}

void WebUI::MessageHook(const char* message) {
    if (message && std::string(message) == "go_back")
        BroadcastMessage(kMsgBack, 1, 0, -1, nullptr);
}
