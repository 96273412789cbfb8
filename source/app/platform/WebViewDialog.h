// The web view bridge: web pages over a rectangle of the drawing view or in a window of their own, and links
// handed to the system's browser.
#pragma once

#include <cstdint>

// The one implementation is WebViewDialogImp; callers own nothing of it. Operations this platform cannot offer
// answer false.
class WebViewDialog {
public:
    virtual ~WebViewDialog() = default;

    // Shows the page at the URL embedded over the stored rectangle, or in a window of its own.
    virtual bool OpenUrl(const char* url, bool ownWindow) = 0;
    // Shows the HTML text the same way; such a page may follow links of any scheme.
    virtual bool OpenHtml(const char* html, bool ownWindow) = 0;
    // Hides the current page; false when none is shown.
    virtual bool Hide() = 0;
    // Posting a form into the page; not offered here.
    virtual bool OpenForm(const char* url, const void* fields, const char* text1, const char* text2) = 0;
    // The embedded page's rectangle in the drawing view's pixels (origin top left).
    virtual void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    // Opens an http, https or mailto link in the system's browser or mail program; false when the text is not
    // such a link or the opener could not start.
    virtual bool OpenInBrowser(const char* url) = 0;
};
