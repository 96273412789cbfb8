// The main frame's web page screen.
#include "app/screens/WebUI.h"

#include "app/screens/LoginUI.h"
#include "controls/VCLabel.h"
#include "datacenter/GameCenter.h"
#include "foundation/AsciiCase.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"
#include "ui/ShellServices.h"
#include "ui/UIManager.h"

namespace {

// Doubles as a key: OnMessage gives it to the box and OnMessageBoxResult recognises the box by it,
// so both must use the same text.
constexpr const char* kWebKickOutTitle = "kick_out";
// 86400 seconds are 24 hours.
constexpr float kPageWakeSeconds = 86400.0f;
constexpr float kBackWakeSeconds = 30.0f;

}  // namespace

WebUI::WebUI() = default;
WebUI::~WebUI() = default;

void WebUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    bgPanel_ = kit::Bind(this, "BgPanel");
    mainLabel_ = kit::Find<VCLabel>(this, "MainLabel");
    // The label stays hidden and only stores the title, which OnVisibleChanged passes to the
    // frame.
    kit::Show(mainLabel_, false);
    CMessageBoxUI::Attach(this, bindings);
}

// Only stores the address. Once the page is open, a new address is not loaded until the screen is
// shown again, because only that resets opened_.
void WebUI::SetPage(const std::string& url, const std::string& title) {
    url_ = url;
    if (mainLabel_)
        mainLabel_->caption = title;
}

void WebUI::TakePageArguments(const PageArguments& arguments) {
    SetPage(arguments.text, arguments.title);
}

// Showing prepares the frame and the layout but leaves the page itself to Update; hiding takes the
// native view away at once.
void WebUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible) {
        Shell().HideWebView();
        return;
    }
    PageHost* host = GetHost();
    int32_t page[4] = {0, 0, 0, 0};
    if (host) {
        host->SetTitle(mainLabel_ ? mainLabel_->caption : std::string());
        host->SetToolButtonsShown(false);
        host->ShowBars(0);
        if (bgPanel_)
            page[2] = bgPanel_->width, page[3] = bgPanel_->height;
        host->GetPageRect(page, true);
    } else {
        // Without a frame the page takes the whole window.
        GetWindowSize(page[2], page[3]);
    }
    if (bgPanel_) {
        // page[3] is used as a bottom edge, not a height: with page[1] at 50 and page[3] at 650
        // the panel becomes 600 high.
        bgPanel_->height = page[3] - page[1];
        SetSize(bgPanel_->width, bgPanel_->height);
    }
    SetPageScroll(nullptr);
    SetPosition(0, page[1]);
    // Lets the next Update open the page, once for this showing.
    opened_ = false;
}

void WebUI::Update(float dt) {
    CustomUI::Update(dt);
    if (opened_ || !IsVisible())
        return;
    opened_ = true;
    Shell().WakeUp(kPageWakeSeconds, 1);
    // The hooks and the bounds are set before the page is opened, so its first links and its load
    // event already reach them and it appears in place.
    Shell().SetWebViewHooks(&WebUI::LinkHook, &WebUI::PageLoadedHook, &WebUI::MessageHook);
    PlaceWebView(true);
    Shell().OpenWebView(url_);
}

void WebUI::PlaceWebView(bool withInsets) {
    if (!bgPanel_)
        return;
    int32_t top = 0, bottom = 0, left = 0, right = 0;
    if (withInsets)
        Shell().GetViewInsets(&top, &bottom, &left, &right);
    // The insets shift the position only; the size stays the panel's. A panel at top 50 with a top
    // inset of 24 is placed at 74.
    Shell().SetWebViewBounds(bgPanel_->left + left, bgPanel_->top + top, bgPanel_->width, bgPanel_->height);
}

void WebUI::OnResize(int32_t width, int32_t height) {
    CustomUI::OnResize(width, height);
    int32_t page[4] = {0, 0, width, height};
    if (PageHost* host = GetHost())
        host->GetPageRect(page, true);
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
        Shell().WakeUp(kBackWakeSeconds, 1);
        // A screen with a parent closes itself; one that is a page of the frame asks the frame to
        // go back instead.
        if (GetParent())
            CloseAnimated();
        else if (PageHost* host = GetHost())
            host->ReturnToPreviousPage(true);
        *handled = true;
        return;
    case GameCenter::kMsgServerNotice:
        // Only a screen without a frame shows the notice itself; inside a frame the message goes
        // on to the base class.
        if (!GetHost()) {
            ShowMessage(message.text ? *message.text : std::string(), kWebKickOutTitle, 0, 0, true);
            *handled = true;
            return;
        }
        break;
    case kMsgBoxShown:
        // The native view would cover the box.
        Shell().HideWebView();
        *handled = true;
        return;
    case kMsgOpenInBrowser:
        if (message.text)
            Shell().OpenInBrowser(*message.text);
        *handled = true;
        return;
    default:
        break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

void WebUI::OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t) {
    // Other boxes also report here. The result value is ignored, so whichever way the notice is
    // closed, the logout follows.
    if (request.title != kWebKickOutTitle)
        return;
    if (GameCenter* center = GameCenter::Instance())
        center->Logout();
    Close();
    // If Open fails, the pointer still owns the new screen and deletes it.
    auto login = std::make_unique<LoginUI>();
    if (login->Open(true))
        login.release();  // its manager owns it now
}

// ---------------------------------------------------------------------------------------------------------
// Hooks

void WebUI::LinkHook(const char* url, bool* allow) {
    *allow = true;
    // A null address returns with the link allowed, as set above.
    if (!url)
        return;
    // Documents open in the system's browser, never in the page.
    if (AsciiLower(url).find(".pdf") == std::string::npos)
        return;
    *allow = false;
    // The hook is static and has no screen at hand, so it posts a message that OnMessage picks up.
    // The link is refused already, even when there is no manager to post to.
    UIManager* manager = UIManager::GetCurrent();
    if (!manager)
        return;
    UIMessage message;
    message.id = kMsgOpenInBrowser;
    // The text is copied because the message is handled later, when the caller's pointer may no
    // longer be valid.
    message.text = std::make_shared<const std::string>(url);
    manager->PostMessage(message);
}

void WebUI::PageLoadedHook(const char*) {
    BroadcastMessage(GameCenter::kMsgBusy, 0, 0, -1, nullptr);
}

void WebUI::MessageHook(const char* message) {
    // Only the exact text "go_back" counts; it takes the same path as the back key in OnMessage.
    if (message && std::string(message) == "go_back")
        BroadcastMessage(kMsgBack, 1, 0, -1, nullptr);
}
