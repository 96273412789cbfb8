// One native web view (WebKitGTK in a GTK window of the terminal's own process) and the GTK side of the
// process that drives it from the frame loop. Both live in the web view module, loaded on first use; without
// it nothing can be shown and every call answers as if there were no display.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/platform/WebViewModule.h"

// The GTK toolkit, started on first use and driven by one non-blocking main-context iteration a frame.
namespace WebViewToolkit {
// Loads the web view module and starts GTK (X11 backend) once; false when either cannot be done.
bool Start();
// Neither of these two loads the module.
bool Started();
// One g_main_context_iteration without blocking; nothing before Start.
void Pump();
// Before the first web view: every view then keeps its cookies and storage in memory only (tests).
void UseEphemeralData(bool ephemeral);
// The primary monitor's area in points (x, y, width, height), or its work area without panels; false (zeros)
// when GTK cannot start.
bool ScreenArea(int32_t rect[4], bool workAreaOnly);
// Deletes every cookie of the views' website data.
void ClearCookies();
}  // namespace WebViewToolkit

// What a controller reports; each member may be empty.
struct WebViewEvents {
    // Asked before every navigation of the page, popups' included; false cancels it.
    std::function<bool(const std::string& uri)> decide;
    // The page finished loading.
    std::function<void(const std::string& uri)> loaded;
    // A script message to one of the registered handler names: the body as text (a string as it is, anything
    // else as JSON), whether it was a string, and the origin ("scheme://host[:port]") of the main frame that
    // was showing when it arrived.
    std::function<void(const std::string& handler, const std::string& body, bool isText, const std::string& origin)>
        message;
    // The view asked to be closed (window.close()) or the user closed its window.
    std::function<void()> closed;
};

// A web view over a rectangle of the screen (a borderless window kept above the terminal's window) or in a
// window of its own. Rectangles are in screen points.
class WebViewController final : private WebViewClient {
public:
    using Options = WebViewOptions;

    WebViewController(WebViewEvents events, Options options);
    ~WebViewController();
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    // Makes the window and the view, starting GTK on first use; false when they cannot be made.
    bool Show(bool ownWindow, const int32_t rect[4]);
    void LoadUrl(const std::string& url);
    // Loads the text with the base URI; remembers that an HTML text is shown.
    void LoadHtml(const std::string& html, const std::string& baseUri);
    // Places the embedded view; a view in a window of its own keeps its window.
    void SetBounds(const int32_t rect[4]);
    void GetBounds(int32_t rect[4]) const;
    // Where the view's window is on the screen (x, y, width, height); false while nothing is shown.
    bool GetWindowGeometry(int32_t rect[4]) const;
    // Destroys the windows and views; the controller can no longer show anything.
    void Hide();

    bool IsShown() const;
    bool HasOwnWindow() const { return ownWindow_; }
    bool HtmlLoaded() const { return htmlLoaded_; }
    bool HasPopup() const;
    // The main frame's URI, or empty.
    std::string CurrentUri() const;
    // "scheme://host[:port]" of a URI (scheme and host lower-cased), or empty when it has none.
    static std::string OriginOf(const std::string& uri);

    const WebViewEvents& Events() const { return events_; }
    const Options& GetOptions() const { return options_; }

private:
    // WebViewClient: the module's signals, passed on to the events.
    bool DecideNavigation(const std::string& uri) override;
    void PageLoaded(const std::string& uri) override;
    void ScriptMessage(const std::string& handler, const std::string& body, bool isText) override;
    void CloseRequested() override;

    std::unique_ptr<WebViewNative> native_;
    WebViewEvents events_;
    Options options_;
    int32_t bounds_[4] = {0, 0, 0, 0};
    bool ownWindow_ = false;
    bool htmlLoaded_ = false;
};
