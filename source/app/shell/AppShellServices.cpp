// The shell's services: each forwards to the core's entry or to the platform bridge that offers it.
#include "app/shell/AppShellServices.h"

#include "app/ImageFetch.h"
#include "app/platform/AudioRecorderImp.h"
#include "app/platform/FBFriendFetcher.h"
#include "app/platform/ImageFileDialogImp.h"
#include "app/platform/InternetStateImp.h"
#include "app/platform/VideoPlayDialogImp.h"
#include "app/platform/WebViewDialogImp.h"
#include "app/shell/AppCore.h"
#include "ui/ShellServices.h"

namespace {

// Passes what a screen asks of ShellServices straight on: window, feed and quote calls go to the
// App functions, while web page, file panel, audio, video and network calls go to the platform
// bridges. The object has no fields, so any state lives behind those calls and each bridge is
// looked up again on use. Where a request reports back through a hook, the hook is handed to the
// bridge before the request starts. AppShellServices gives out the one instance.
class CoreShellServices final : public ShellServices {
public:
    void Quit() override { AppQuit(); }
    void MaximizeWindow() override { AppMaximizeWindow(); }
    void RestoreWindow() override { AppRestoreWindow(); }
    void MinimizeWindow() override { AppMinimizeWindow(); }
    void WakeUp(float seconds, int32_t force) override { AppWakeUp(seconds, force); }
    void GetViewInsets(int32_t* top, int32_t* bottom, int32_t* left, int32_t* right) override {
        AppGetViewInsets(top, bottom, left, right);
    }

    bool OpenExternal(const std::string& pathOrUrl) override { return AppOpenExternal(pathOrUrl); }
    // AppGetSavingDir hands out a reference; returning by value copies it, so the caller's string
    // does not depend on the core's.
    std::string GetSavingDir() const override { return AppGetSavingDir(); }
    void RequestScreenshot(int32_t x, int32_t y, int32_t width, int32_t height,
                           const std::string& path) override {
        // announce keeps its default of true, so a capture asked for by a screen ends with message
        // 325.
        AppRequestScreenshot(x, y, width, height, path);
    }

    bool FetchPicture(const std::string& url, VCBitmap*& bitmap, RefPtr<HTTPRequest>& request) override {
        return FetchImage(url, MakeImageFetchPath(url), bitmap, request, false);
    }

    bool OpenWebView(const std::string& url) override {
        return WebViewDialogImp::Instance()->OpenUrl(url.c_str(), false);
    }
    bool HideWebView() override { return WebViewDialogImp::Instance()->Hide(); }
    void SetWebViewBounds(int32_t x, int32_t y, int32_t width, int32_t height) override {
        WebViewDialogImp::Instance()->SetBounds(x, y, width, height);
    }
    void SetWebViewHooks(LinkHook link, PageLoadedHook loaded, MessageHook message) override {
        // The three hooks are set together, so a caller that wants to change one has to pass the
        // other two again.
        WebViewDialogImp* bridge = WebViewDialogImp::Instance();
        bridge->SetLinkHook(link);
        bridge->SetPageLoadedHook(loaded);
        bridge->SetMessageHook(message);
    }
    bool OpenInBrowser(const std::string& url) override {
        return WebViewDialogImp::Instance()->OpenInBrowser(url.c_str());
    }

    void OpenSavePanel(const std::string& message, SavePathHook hook) override {
        ImageFileDialogImp* panel = ImageFileDialogImp::Instance();
        // The hook goes in before Open, so a panel that answers while Open is still running
        // already finds it.
        panel->SetCallback(hook);
        panel->Open(message.c_str());
    }
    void PlayAudio(const std::string& url, float volume, AudioLengthHook hook) override {
        AudioRecorderImp* audio = AudioRecorderImp::Instance();
        // Set first for the same reason: a length reported from within PlayUrl has to reach this
        // caller's hook.
        audio->SetCallback(hook);
        audio->PlayUrl(url, volume);
    }
    void ToggleAudio() override { AudioRecorderImp::Instance()->TogglePause(); }
    void SeekAudio(int32_t ms) override { AudioRecorderImp::Instance()->Seek(ms); }
    int32_t GetAudioPositionMs() override { return AudioRecorderImp::Instance()->GetPositionMs(); }
    void CloseAudio() override { AudioRecorderImp::Instance()->ClosePlayer(); }
    void PlayVideo(const std::string& query, VideoClosedHook hook) override {
        VideoPlayDialogImp* video = VideoPlayDialogImp::Instance();
        video->SetCloseCallback(hook);
        video->Play(query.c_str());
    }
    void CloseVideo() override { VideoPlayDialogImp::Instance()->Close(); }
    void SetVideoShown(bool shown) override { VideoPlayDialogImp::Instance()->SetShown(shown); }
    bool IsVideoShown() override { return VideoPlayDialogImp::Instance()->IsShown(); }

    bool IsInternetReachable() override { return InternetStateImp::Instance()->IsConnected(); }

    void CloseAllFeeds() override { AppCloseAllStompClients(); }
    void ResetAllQuoteData() override { AppResetAllQuoteData(); }
    void BeginQuoteReset() override { AppBeginQuoteReset(); }
    void EndQuoteReset() override { AppEndQuoteReset(); }

    void SignOutSocialProvider() override {
        FBFriendFetcher* social = FBFriendFetcher::Get();
        std::string token;
        // The tests run left to right: the null check guards the call, and the token is read only
        // after GetAccessToken has filled it. A true answer with an empty token counts as not
        // signed in, so Logout is skipped.
        if (social && social->GetAccessToken(token) && !token.empty())
            social->Logout();
    }
};

}  // namespace

ShellServices& AppShellServices() {
    // Built on the first call, once even if threads race for it. It needs no set-up, so a test can
    // ask for it without starting the core.
    static CoreShellServices services;
    return services;
}
