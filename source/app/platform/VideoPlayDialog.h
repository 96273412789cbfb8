// The video bridge: a video of the in-house media service played in the embedded web view.
#pragma once

#include <string>

// The one implementation is VideoPlayDialogImp; callers own nothing of it. The close callback, the text and
// the shown flag belong to the video screen, which sets and reads them; the bridge never changes them.
class VideoPlayDialog {
public:
    using CloseCallback = void (*)();

    virtual ~VideoPlayDialog() = default;

    // Opens the media service's player page for the query (the video's address and options) in the web view,
    // over the rectangle the caller gave it.
    virtual void Play(const char* query) = 0;
    // Hides the player page.
    virtual void Close() = 0;
    // A native player's per-frame step; a player page needs none.
    virtual void Update() = 0;
    // As Play (query); the numbers are a native player's and a player page does not use them.
    virtual void Play(const char* query, double first, double second) = 0;

    void SetCloseCallback(CloseCallback callback) { closeCallback_ = callback; }
    CloseCallback GetCloseCallback() const { return closeCallback_; }
    void SetText(const std::string& text) { text_ = text; }
    const std::string& GetText() const { return text_; }
    void SetShown(bool shown) { shown_ = shown; }
    bool IsShown() const { return shown_; }

private:
    CloseCallback closeCallback_ = nullptr;
    std::string text_;
    bool shown_ = false;
};
