// The native web view and GTK's side of the process, through the web view module loaded on first use.
#include "app/platform/WebViewController.h"

#include "app/platform/PlatformModule.h"
#include "foundation/AsciiCase.h"

// ---------------------------------------------------------------------------------------------------------
// Toolkit

namespace {

// Kept on this side of the module, so a choice made before anything is loaded is not lost: Kit
// hands it over when it first gets the kit.
bool ephemeralData = false;
WebViewKit* configuredKit = nullptr;  // the kit that was told the settings above

// The module's toolkit, loading it when `load` is true; null when it is not there.
WebViewKit* Kit(bool load) {
    // Checked first because LoadWebViewKit would load the module, which callers passing false must
    // not cause.
    if (!load && !WebViewModule().Loaded())
        return nullptr;
    WebViewKit* kit = LoadWebViewKit();
    // Each new kit hears the setting before it is returned, and so before a caller can start it or
    // create a view with it.
    if (kit && kit != configuredKit) {
        kit->UseEphemeralData(ephemeralData);
        configuredKit = kit;
    }
    return kit;
}

}  // namespace

namespace WebViewToolkit {

bool Start() {
    WebViewKit* kit = Kit(true);
    return kit && kit->Start();
}

bool Started() {
    WebViewKit* kit = Kit(false);
    return kit && kit->Started();
}

void Pump() {
    if (WebViewKit* kit = Kit(false))
        kit->Pump();
}

void UseEphemeralData(bool ephemeral) {
    ephemeralData = ephemeral;
    // A kit already loaded is told at once; otherwise the stored value waits for the first Kit
    // call that finds one.
    if (WebViewKit* kit = Kit(false))
        kit->UseEphemeralData(ephemeral);
}

bool ScreenArea(int32_t rect[4], bool workAreaOnly) {
    // Zeroed before the kit is asked for, so callers that ignore the result still read defined
    // numbers when the module is not available.
    rect[0] = rect[1] = rect[2] = rect[3] = 0;
    WebViewKit* kit = Kit(true);
    return kit && kit->ScreenArea(rect, workAreaOnly);
}

void ClearCookies() {
    if (WebViewKit* kit = Kit(false))
        kit->ClearCookies();
}

}  // namespace WebViewToolkit

// ---------------------------------------------------------------------------------------------------------
// Controller

WebViewController::WebViewController(WebViewEvents events, Options options)
    : events_(std::move(events)), options_(std::move(options)) {}

WebViewController::~WebViewController() {
    Hide();
}

bool WebViewController::Show(bool ownWindow, const int32_t rect[4]) {
    // A second Show replaces the view instead of adding one, and a failed Show leaves nothing
    // shown, not the previous page.
    Hide();
    if (!WebViewToolkit::Start())
        return false;
    for (int i = 0; i < 4; ++i)
        bounds_[i] = rect[i];
    ownWindow_ = ownWindow;
    // Kit(false) cannot be null here: Start has just succeeded through the same kit, and a module
    // is never unloaded. The view keeps calling back through `this`, which is why the destructor
    // hides it.
    native_ = Kit(false)->CreateView(this, options_, ownWindow, rect);
    return native_ != nullptr;
}

void WebViewController::LoadUrl(const std::string& url) {
    htmlLoaded_ = false;
    if (native_)
        native_->LoadUrl(url);
}

void WebViewController::LoadHtml(const std::string& html, const std::string& baseUri) {
    htmlLoaded_ = true;
    if (native_)
        native_->LoadHtml(html, baseUri);
}

void WebViewController::SetBounds(const int32_t rect[4]) {
    // Remembered even when no view is placed, so GetBounds answers with the last rectangle asked
    // for, while GetWindowGeometry asks the view where its window really is.
    for (int i = 0; i < 4; ++i)
        bounds_[i] = rect[i];
    if (native_ && !ownWindow_)
        native_->Place(rect);
}

void WebViewController::GetBounds(int32_t rect[4]) const {
    for (int i = 0; i < 4; ++i)
        rect[i] = bounds_[i];
}

bool WebViewController::GetWindowGeometry(int32_t rect[4]) const {
    if (!native_)
        return false;
    native_->WindowGeometry(rect);
    return true;
}

void WebViewController::Hide() {
    // Moved out first: the view's windows go while nothing can reach this controller through it any more.
    std::unique_ptr<WebViewNative> native = std::move(native_);
}

bool WebViewController::IsShown() const {
    return native_ != nullptr;
}

bool WebViewController::HasPopup() const {
    return native_ && native_->HasPopup();
}

std::string WebViewController::CurrentUri() const {
    return native_ ? native_->CurrentUri() : std::string();
}

bool WebViewController::DecideNavigation(const std::string& uri) {
    // Copied: the owner may drop this controller while deciding.
    auto decide = events_.decide;
    return !decide || decide(uri);
}

void WebViewController::PageLoaded(const std::string& uri) {
    auto loaded = events_.loaded;
    if (loaded)
        loaded(uri);
}

void WebViewController::ScriptMessage(const std::string& handler, const std::string& body, bool isText) {
    // Worked out before the handler runs, since the handler may load another page or drop this
    // controller. With no view the URI is empty, and so is the origin.
    const std::string origin = OriginOf(CurrentUri());
    auto message = events_.message;
    if (message)
        message(handler, body, isText, origin);
}

void WebViewController::CloseRequested() {
    auto closed = events_.closed;
    if (closed)
        closed();
}

std::string WebViewController::OriginOf(const std::string& uri) {
    const size_t colon = uri.find(':');
    if (colon == std::string::npos || colon == 0 || uri.compare(colon, 3, "://") != 0)
        return {};
    const size_t hostStart = colon + 3;
    // A query or fragment can follow the host without a slash, so all three characters end it.
    size_t hostEnd = uri.find_first_of("/?#", hostStart);
    if (hostEnd == std::string::npos)
        hostEnd = uri.size();
    std::string authority = uri.substr(hostStart, hostEnd - hostStart);
    // Credentials are not part of an origin.
    const size_t at = authority.rfind('@');
    // The last '@' counts, so whatever stands before it, further '@' signs included, is dropped
    // and only the host and port remain.
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    if (authority.empty())
        return {};
    return AsciiLower(uri.substr(0, colon)) + "://" + AsciiLower(authority);
}
