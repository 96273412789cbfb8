// The desktop window: an SDL2 window with an OpenGL compatibility context, its saved size, the width-to-height
// limits, the frame pacing and the window operations screens call.
#pragma once

#include <cstdint>
#include <string>

#include "app/shell/AppCore.h"

struct SDL_Window;

// Frame pacing: a frame is due once 1 / fps seconds passed since the last one let through.
class FramePacer {
public:
    // A picture unchanged for this many frames in a row puts the pacer at rest.
    static constexpr int32_t kFramesBeforeRest = 30;
    static constexpr int32_t kRestingFps = 10;

    void SetFramesPerSecond(int32_t fps) { fps_ = fps > 0 ? fps : 1; }
    // The set rate, or the resting rate when that is lower and the picture has stood still.
    int32_t FramesPerSecond() const;
    // True (and the time is kept) when a frame is due at `nowMs`.
    bool Due(uint64_t nowMs);
    // Milliseconds until the next frame is due (0 when due now).
    uint32_t WaitMs(uint64_t nowMs) const;
    // Whether the last frame drew: a still picture slows the frames down, the next change (or any input,
    // which draws) restores the set rate at once.
    void FrameDrawn(bool drawn);
    // Whether the window's screens rest: nothing of theirs has changed for a while but the live figures, which
    // show on a beat no faster than the resting rate. Frames then come at that rate though the figures draw,
    // unless input came within the last kFramesBeforeRest frames (the replies it asked for are on their way).
    void SetWindowResting(bool resting) { windowResting_ = resting; }
    void InputArrived() { framesSinceInput_ = 0; }
    // A reply came in: the next frame is due at once, so a page's chain of requests takes its next step
    // without waiting for the resting rate.
    void Wake() { wake_ = true; }

private:
    int32_t fps_ = 60;
    int32_t stillFrames_ = 0;
    int32_t framesSinceInput_ = kFramesBeforeRest;
    bool windowResting_ = false;
    bool wake_ = false;
    uint64_t lastMs_ = 0;
    bool started_ = false;
};

class GameForm : public AppWindowHost {
public:
    static constexpr float kMinRatio = 1.6f;
    static constexpr float kMaxRatio = 1.9f;
    static constexpr int32_t kFocusedFps = 60;
    static constexpr int32_t kUnfocusedFps = 10;

    // Becomes the current form; the window is not made yet.
    GameForm();
    ~GameForm() override;
    GameForm(const GameForm&) = delete;
    GameForm& operator=(const GameForm&) = delete;
    static GameForm* Current();

    // The saved content size from "preference.xml" in the documents folder, clamped to the usable area (when
    // it is known: both above 0). True only when the file loaded and held a height.
    static bool LoadSize(const std::string& documentsFolder, int32_t& width, int32_t& height, int32_t usableWidth,
                         int32_t usableHeight);
    // Writes the size when both are above 0; false when nothing was written.
    static bool SaveSize(const std::string& documentsFolder, int32_t width, int32_t height);
    // The width that keeps width / height within 1.6 to 1.9; the height never changes. 0 sizes stay.
    static int32_t ClampedWidth(int32_t width, int32_t height);

    // Creates the window and its context at the saved size; false (with a line on standard error) when SDL
    // or OpenGL cannot be started.
    bool Create(const std::string& documentsFolder);
    // Runs events and frames until the window closes; the start-up runs before the first frame.
    int Run(const std::string& resourceFolder, const std::string& documentsFolder);
    void SaveCurrentSize();

    // AppWindowHost
    void Quit() override;
    void Maximize() override;
    void Restore() override;
    void Minimize() override;
    bool OpenExternal(const std::string& pathOrUrl) override;
    void ShowTextInput(const int32_t rect[4]) override;
    void HideTextInput() override;

    SDL_Window* GetWindow() const { return window_; }
    // Window pixels per window point (above 1 on a high-density display).
    float PixelScale() const;
    void GetDrawableSize(int32_t& width, int32_t& height) const;

private:
    // One SDL event into the core's input entries; false on the request to quit.
    bool HandleEvent(const void* event);
    void OnResized();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string documentsFolder_;
    FramePacer pacer_;
    bool quit_ = false;
    bool textInput_ = false;
};
