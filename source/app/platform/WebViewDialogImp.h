// The web view bridge on Linux: WebKitGTK views in borderless GTK windows placed over the terminal's window,
// links through xdg-open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/platform/WebViewDialog.h"

struct SDL_Window;
class WebViewController;

class WebViewDialogImp : public WebViewDialog {
public:
    // Hooks a screen installs; they stay until replaced. The link hook is asked before every navigation and
    // may clear *allow; the page-loaded hook hears of a finished page; the message hook gets the text a page
    // posts to the "terminal" script message handler.
    using LinkHook = void (*)(const char* url, bool* allow);
    using PageLoadedHook = void (*)(const char* url);
    using MessageHook = void (*)(const char* message);
    static constexpr const char* kMessageHandler = "terminal";

    // The process's one bridge, alive for the whole run.
    static WebViewDialogImp* Instance();

    WebViewDialogImp();
    ~WebViewDialogImp() override;
    WebViewDialogImp(const WebViewDialogImp&) = delete;
    WebViewDialogImp& operator=(const WebViewDialogImp&) = delete;

    bool OpenUrl(const char* url, bool ownWindow) override;
    bool OpenHtml(const char* html, bool ownWindow) override;
    bool Hide() override;
    bool OpenForm(const char* url, const void* fields, const char* text1, const char* text2) override;
    void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) override;
    bool OpenInBrowser(const char* url) override;

    // The terminal's window, whose position and pixel scale place embedded views; null places them from the
    // screen's origin at one pixel per point.
    void SetParentView(SDL_Window* window);
    // A video of the video-sharing service in a window of its own, fitted at 16:9 into the screen; false for an
    // empty identifier.
    bool PlayEmbeddedVideo(const char* videoId);

    void SetLinkHook(LinkHook hook) { linkHook_ = hook; }
    void SetPageLoadedHook(PageLoadedHook hook) { pageLoadedHook_ = hook; }
    void SetMessageHook(MessageHook hook) { messageHook_ = hook; }

    // One step of GTK from the frame loop; embedded views follow the terminal's window when it moved. Nothing
    // happens before the first page.
    void Pump();
    // Before the first page: keep cookies and storage in memory only (tests).
    static void UseEphemeralData(bool ephemeral);

    // ---- State, for the screens that place pages and for tests ----
    void GetBounds(int32_t rect[4]) const;
    SDL_Window* GetParentView() const { return parent_; }
    // The current page's controller, or null.
    WebViewController* GetController() const { return controller_.get(); }
    // The video-sharing service's host (scheme and host, no trailing "/").
    static const char* VideoHost();

private:
    bool Open(const char* text, bool html, bool ownWindow);
    // The rectangle in screen points: the stored pixels divided by the window's scale, from its position.
    void ScreenRect(int32_t out[4]) const;
    void EnsureInitialBounds();
    bool AllowNavigation(const std::string& uri) const;

    LinkHook linkHook_ = nullptr;
    PageLoadedHook pageLoadedHook_ = nullptr;
    MessageHook messageHook_ = nullptr;
    std::unique_ptr<WebViewController> controller_;
    SDL_Window* parent_ = nullptr;  // not owned
    int32_t x_ = 0;
    int32_t y_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool boundsKnown_ = false;
    int32_t placedAt_[2] = {0, 0};  // the parent's position when the view was last placed
};
