// The web view bridge on Linux.
#include "app/platform/WebViewDialogImp.h"

#include <SDL.h>
#include <SDL_syswm.h>
// Xlib's macros that other files of a unity batch use as names (InternetStateImp::Status, enumerators None);
// nothing here needs them.
#undef Always
#undef Bool
#undef None
#undef Status
#undef Success

#include <cmath>

#include "app/platform/SystemOpener.h"
#include "app/platform/WebViewController.h"
#include "foundation/AsciiCase.h"
#include "foundation/IFileSystem.h"

namespace {

constexpr float kInitialMargin = 0.15f;
constexpr float kInitialShare = 0.7f;
// Height over width: PlayEmbeddedVideo multiplies a width by it and divides a height by it.
constexpr float kVideoRatio = 0.5625f;  // 16:9

// Looks only at what precedes the first colon, in any letter case; "about:blank" and a text
// without a colon are both refused.
bool IsWebScheme(const std::string& uri) {
    const size_t colon = uri.find(':');
    if (colon == std::string::npos)
        return false;
    const std::string_view scheme(uri.data(), colon);
    return AsciiEqualsIgnoreCase(scheme, "http") || AsciiEqualsIgnoreCase(scheme, "https");
}

// Drawable pixels per window point, taken from the widths alone: 2560 pixels over 1280 points give
// 2. Without a window or a usable size it is 1, so ScreenRect can divide by it.
float WindowScale(SDL_Window* window) {
    if (!window)
        return 1.0f;
    int32_t points = 0, pixels = 0, h = 0;
    SDL_GetWindowSize(window, &points, &h);
    SDL_GL_GetDrawableSize(window, &pixels, &h);
    return points > 0 && pixels > 0 ? static_cast<float>(pixels) / static_cast<float>(points) : 1.0f;
}

unsigned long NativeWindowOf(SDL_Window* window) {
    if (!window)
        return 0;
    SDL_SysWMinfo info;
    // SDL reads the version to know which layout of the structure the caller was built with, so it
    // must be filled in before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

}  // namespace

WebViewDialogImp* WebViewDialogImp::Instance() {
    static WebViewDialogImp instance;
    return &instance;
}

WebViewDialogImp::WebViewDialogImp() = default;

WebViewDialogImp::~WebViewDialogImp() {
    // The page's events reach the hooks through `this`, so the page goes while those members still
    // exist.
    Hide();
}

const char* WebViewDialogImp::VideoHost() {
    return "https://www.youtube.com";
}

void WebViewDialogImp::UseEphemeralData(bool ephemeral) {
    WebViewToolkit::UseEphemeralData(ephemeral);
}

void WebViewDialogImp::SetParentView(SDL_Window* window) {
    parent_ = window;
}

// The first rectangle: 70 % of the screen at 15 % of its height from the left and top. Asked of the screen on
// first use, since the bridge exists before any display does.
void WebViewDialogImp::EnsureInitialBounds() {
    if (boundsKnown_)
        return;
    // Set before the screen is asked, so it is asked only once, even when it has no answer and the
    // rectangle comes out empty.
    boundsKnown_ = true;
    int32_t screen[4];
    WebViewToolkit::ScreenArea(screen, false);
    // Both offsets come from the height, which keeps the two margins equal: a 1920 by 1080 screen
    // gives x = y = 162, width 1344 and height 756.
    x_ = y_ = static_cast<int32_t>(kInitialMargin * static_cast<float>(screen[3]));
    width_ = static_cast<int32_t>(kInitialShare * static_cast<float>(screen[2]));
    height_ = static_cast<int32_t>(kInitialShare * static_cast<float>(screen[3]));
}

void WebViewDialogImp::GetBounds(int32_t rect[4]) const {
    rect[0] = x_;
    rect[1] = y_;
    rect[2] = width_;
    rect[3] = height_;
}

void WebViewDialogImp::SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) {
    boundsKnown_ = true;
    x_ = x;
    y_ = y;
    // A size of zero or less means the whole work area in that direction: width 0 and height 400
    // on a 1920 by 1040 area become 1920 by 400. The area is asked for only then, because asking
    // loads the web view module.
    if (width <= 0 || height <= 0) {
        int32_t visible[4];
        WebViewToolkit::ScreenArea(visible, true);
        if (width <= 0)
            width = visible[2];
        if (height <= 0)
            height = visible[3];
    }
    width_ = width;
    height_ = height;
    if (controller_) {
        int32_t rect[4];
        ScreenRect(rect);
        controller_->SetBounds(rect);
    }
}

// Turns the stored pixels, relative to the window, into screen points. With the window at (100,
// 50) and a scale of 2, the bounds 200, 100, 800, 600 become 200, 100, 400, 300.
void WebViewDialogImp::ScreenRect(int32_t out[4]) const {
    const float scale = WindowScale(parent_);
    int32_t originX = 0, originY = 0;
    if (parent_)
        SDL_GetWindowPosition(parent_, &originX, &originY);
    out[0] = originX + static_cast<int32_t>(static_cast<float>(x_) / scale);
    out[1] = originY + static_cast<int32_t>(static_cast<float>(y_) / scale);
    out[2] = static_cast<int32_t>(static_cast<float>(width_) / scale);
    out[3] = static_cast<int32_t>(static_cast<float>(height_) / scale);
}

// The scheme test runs before the hook, so a hook can refuse further links but cannot let a page
// opened by URL leave http and https.
bool WebViewDialogImp::AllowNavigation(const std::string& uri) const {
    // A page from a URL stays on the web; an HTML text may link anywhere its hook allows.
    if (controller_ && !controller_->HtmlLoaded() && !IsWebScheme(uri))
        return false;
    if (!linkHook_)
        return true;
    // Starts as true, so a hook that leaves it alone allows the link.
    bool allow = true;
    linkHook_(uri.c_str(), &allow);
    return allow;
}

// Shared by OpenUrl and OpenHtml. Each page gets a fresh controller, so no state carries over from
// the last one, and the previous page is gone even if the new one cannot be shown.
bool WebViewDialogImp::Open(const char* text, bool html, bool ownWindow) {
    EnsureInitialBounds();
    WebViewEvents events;
    events.decide = [this](const std::string& uri) { return AllowNavigation(uri); };
    events.loaded = [this](const std::string& uri) {
        if (pageLoadedHook_)
            pageLoadedHook_(uri.c_str());
    };
    events.message = [this](const std::string&, const std::string& body, bool isText, const std::string&) {
        // Bodies that were not strings arrive as JSON text and are dropped here, so the hook sees
        // only what the page sent as a string.
        if (isText && messageHook_)
            messageHook_(body.c_str());
    };
    WebViewController::Options options;
    options.messageHandlers = {kMessageHandler};
    options.parentWindow = ownWindow ? 0 : NativeWindowOf(parent_);
    // The previous page goes with its controller.
    controller_ = std::make_unique<WebViewController>(std::move(events), std::move(options));
    int32_t rect[4];
    ScreenRect(rect);
    if (!controller_->Show(ownWindow, rect)) {
        controller_.reset();
        return false;
    }
    // Pump compares the window with this position; without it, the first frame could take the
    // window for moved.
    if (parent_)
        SDL_GetWindowPosition(parent_, &placedAt_[0], &placedAt_[1]);
    // After Show, because ClearCookies does nothing until the module is loaded, and before the
    // page's own load is requested.
    WebViewToolkit::ClearCookies();
    if (html) {
        std::string base = DefaultResourceFolder();
        controller_->LoadHtml(text ? text : "", base.empty() ? std::string() : "file://" + base + "/");
    } else {
        controller_->LoadUrl(text ? text : "");
    }
    return true;
}

bool WebViewDialogImp::OpenUrl(const char* url, bool ownWindow) {
    return Open(url, false, ownWindow);
}

bool WebViewDialogImp::OpenHtml(const char* html, bool ownWindow) {
    return Open(html, true, ownWindow);
}

bool WebViewDialogImp::Hide() {
    if (!controller_)
        return false;
    // Only the controller goes; the stored rectangle stays and serves the next page.
    controller_.reset();
    return true;
}

bool WebViewDialogImp::OpenForm(const char*, const void*, const char*, const char*) {
    return false;
}

// Only web and mail links: a browser link never opens a local file or program.
bool WebViewDialogImp::OpenInBrowser(const char* url) {
    return url && SystemOpener::Open(url, false);
}

bool WebViewDialogImp::PlayEmbeddedVideo(const char* videoId) {
    if (!videoId || !*videoId)
        return false;
    const std::string url = std::string(VideoHost()) + "/embed/" + videoId + "?autoplay=1";
    int32_t frame[4];
    WebViewToolkit::ScreenArea(frame, true);
    const float frameWidth = static_cast<float>(frame[2]);
    const float frameHeight = static_cast<float>(frame[3]);
    int32_t x = 0, y = 0, width = 0, height = 0;
    // The shorter side is filled and the other follows from the ratio, centred. A 1920 by 1040
    // area gives height 1040, width 1848 and x 36; a 1080 by 1920 one gives width 1080, height 607
    // and y 656.
    if (frameWidth < frameHeight) {
        width = static_cast<int32_t>(frameWidth);
        height = static_cast<int32_t>(static_cast<float>(width) * kVideoRatio);
        y = static_cast<int32_t>((frameHeight - static_cast<float>(height)) / 2.0f);
    } else {
        height = static_cast<int32_t>(frameHeight);
        width = static_cast<int32_t>(static_cast<float>(height) / kVideoRatio);
        x = static_cast<int32_t>((frameWidth - static_cast<float>(width)) / 2.0f);
    }
    // This replaces the stored rectangle, so a later embedded page uses it too unless SetBounds is
    // called first.
    boundsKnown_ = true;
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
    OpenUrl(url.c_str(), true);
    return true;
}

void WebViewDialogImp::Pump() {
    if (!WebViewToolkit::Started())
        return;
    // Pumping can run the page's events, and a hook may hide the page there, so controller_ is
    // examined only afterwards.
    WebViewToolkit::Pump();
    // The embedded view moves with the terminal's window.
    if (!controller_ || controller_->HasOwnWindow() || !parent_)
        return;
    int32_t at[2];
    SDL_GetWindowPosition(parent_, &at[0], &at[1]);
    if (at[0] == placedAt_[0] && at[1] == placedAt_[1])
        return;
    placedAt_[0] = at[0];
    placedAt_[1] = at[1];
    int32_t rect[4];
    ScreenRect(rect);
    // The stored bounds are relative to the window and stay as they are; only the screen rectangle
    // worked out from them changes.
    controller_->SetBounds(rect);
}
