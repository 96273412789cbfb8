// The video bridge on Linux: the media service's player pages in the web view bridge.
#pragma once

#include <string>

#include "app/platform/VideoPlayDialog.h"

class WebViewDialog;

class VideoPlayDialogImp : public VideoPlayDialog {
public:
    static VideoPlayDialogImp* Instance();

    // Plays through this web view (not owned); null means the process's web view bridge.
    explicit VideoPlayDialogImp(WebViewDialog* webView = nullptr) : webView_(webView) {}

    void Play(const char* query) override;
    void Close() override;
    void Update() override {}
    void Play(const char* query, double first, double second) override;

    // The player page for the query (MediaPlayerPageUrl, which the information screens open too).
    static std::string PageUrl(const char* query);

private:
    WebViewDialog* WebView() const;

    WebViewDialog* webView_;
};
