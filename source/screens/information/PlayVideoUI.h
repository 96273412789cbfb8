// The video player: one video of the media service played on its player page in the embedded web view, laid
// over this screen's BgPanel.
#pragma once

#include <string>

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

// A full page that draws nothing itself. The opener fills the video query (SetQuery) and shows it; playback
// starts on the next frame of every showing, hiding closes the page, and a playback error (message 354) is
// shown and hides the player when dismissed.
class PlayVideoUI : public CustomUI {
    SCREEN_CLASS(PlayVideoUI)
public:
    static constexpr const char* kErrorTag = "errorMsg";

    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnActivate(bool) override {}
    void OnVisibleChanged(bool visible) override;
    void OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t result) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;

    void SetQuery(const std::string& query) { query_ = query; }
    const std::string& GetQuery() const { return query_; }
    bool IsStarted() const { return started_; }
    // The player page's close hook: acts as back.
    static void OnPlayerClosed();

private:
    VisualComponent* bgPanel_ = nullptr;  // not owned
    std::string query_;
    bool started_ = false;
};
