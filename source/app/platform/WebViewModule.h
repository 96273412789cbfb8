// What the terminal and its web view module (mt_webkit, WebKitGTK and GTK) say to each other. The module is
// loaded on first use, so the terminal starts without WebKitGTK in the process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Raise it whenever anything below changes: a module of another version is not used.
constexpr int kWebViewModuleVersion = 1;
// The module's one exported function: `extern "C" void* MtWebViewModule(int version)`, its WebViewKit*, null
// for a version it does not speak.
constexpr const char* kWebViewModuleFactory = "MtWebViewModule";
constexpr const char* kWebViewModuleFile = "mt_webkit.so";

// How a view is made.
struct WebViewOptions {
    std::vector<std::string> messageHandlers;  // script message handler names
    bool scriptMayOpenWindows = false;          // window.open shows a popup window of its own
    std::string popupTitle;                      // the popup window's title
    // Transient-for parent: the terminal's X11 window, 0 for none.
    unsigned long parentWindow = 0;
};

// The terminal's side of one view. The module calls it from GTK's signals, on the thread that pumps GTK; a
// call may delete the view, so the module touches nothing of the view after it.
class WebViewClient {
public:
    // Asked before every navigation of the page, popups' included; false cancels it.
    virtual bool DecideNavigation(const std::string& uri) = 0;
    virtual void PageLoaded(const std::string& uri) = 0;
    // A script message to one of the registered handlers: a string as it is, anything else as JSON.
    virtual void ScriptMessage(const std::string& handler, const std::string& body, bool isText) = 0;
    // The page asked to be closed (window.close()) or the user closed its window.
    virtual void CloseRequested() = 0;

protected:
    ~WebViewClient() = default;
};

// One shown view with its window and popup; deleting it takes them off the screen.
class WebViewNative {
public:
    virtual ~WebViewNative() = default;
    virtual void LoadUrl(const std::string& url) = 0;
    virtual void LoadHtml(const std::string& html, const std::string& baseUri) = 0;
    // Moves and sizes an embedded view's window (screen points); a view in a window of its own keeps it.
    virtual void Place(const int32_t rect[4]) = 0;
    virtual void WindowGeometry(int32_t rect[4]) const = 0;
    virtual bool HasPopup() const = 0;
    // The main frame's URI, or empty.
    virtual std::string CurrentUri() const = 0;
};

// GTK in the terminal's process: started on first use, then pumped by the frame loop.
class WebViewKit {
public:
    // Starts GTK (X11 backend) once; false when there is no display to start it on.
    virtual bool Start() = 0;
    virtual bool Started() const = 0;
    // One main-context iteration without blocking; nothing before Start.
    virtual void Pump() = 0;
    // Before the first view: views keep cookies and storage in memory only.
    virtual void UseEphemeralData(bool ephemeral) = 0;
    // The primary monitor's area (x, y, width, height) or its work area; false when GTK cannot start.
    virtual bool ScreenArea(int32_t rect[4], bool workAreaOnly) = 0;
    virtual void ClearCookies() = 0;
    // A view shown embedded at `rect` or in a window of its own; null when GTK is not started.
    virtual std::unique_ptr<WebViewNative> CreateView(WebViewClient* client, const WebViewOptions& options,
                                                      bool ownWindow, const int32_t rect[4]) = 0;

protected:
    ~WebViewKit() = default;
};
