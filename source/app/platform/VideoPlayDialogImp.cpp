// The video bridge: the player page's address and its opening in the web view.
#include "app/platform/VideoPlayDialogImp.h"

#include <cstring>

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
    const char* text = query ? query : "";
    const char* page = std::strstr(text, ".m3u8") ? "BaskelApi/resources/hlsplay.html?"
                                                  : "BaskelApi/resources/videoplay.html?";
    return std::string(ConfigMediaServiceUrl()) + page + text;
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
