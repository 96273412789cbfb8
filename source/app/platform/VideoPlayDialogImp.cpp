// The video bridge: the player page's address and its opening in the web view.
#include "app/platform/VideoPlayDialogImp.h"

#include "app/platform/WebViewDialogImp.h"
#include "datacenter/ServiceConfig.h"

VideoPlayDialogImp* VideoPlayDialogImp::Instance() {
    static VideoPlayDialogImp instance;
    return &instance;
}

WebViewDialog* VideoPlayDialogImp::WebView() const {
    return webView_ ? webView_ : WebViewDialogImp::Instance();
}

std::string VideoPlayDialogImp::PageUrl(const char* query) {
    return MediaPlayerPageUrl(query);
}

void VideoPlayDialogImp::Play(const char* query) {
    // Embedded over the rectangle the video screen set beforehand.
    WebView()->OpenUrl(PageUrl(query).c_str(), false);
}

void VideoPlayDialogImp::Play(const char* query, double, double) {
    Play(query);
}

void VideoPlayDialogImp::Close() {
    WebView()->Hide();
}
