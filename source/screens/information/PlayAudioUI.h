// The audio player: one course or information recording played from its address, with its title, date and
// picture, the elapsed and total time, a track to seek on, play and pause, and a playback-rate button.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCButton;
class VCLabel;
class VCScrollBar;

// A full page: the opener calls SetMedia, then shows it. Playback goes through the shell's audio entries;
// the length arrives as message 28 and only then enables play.
class PlayAudioUI : public CustomUI {
    SCREEN_CLASS(PlayAudioUI)
public:
    static constexpr int32_t kPictureCount = 4;
    static constexpr int32_t kRateCount = 7;
    static constexpr int32_t kDefaultRate = 2;
    static constexpr int32_t kLoadFailedText = 1052;
    // The message a failed load sends (p1 = 0).
    static constexpr int32_t kMsgAudioState = 121;
    static constexpr int32_t kMsgAudioIgnored = 29;

    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;

    void SetMedia(const std::string& url, const std::string& title, const std::string& date,
                  int32_t pictureIndex);
    // "%02d:%02d:%02d" of whole seconds.
    static std::string FormatTime(int64_t seconds);
    // "x" and the rate in its shortest decimal form.
    static std::string RateCaption(int32_t rateIndex);
    // The length callback handed to the audio bridge: message 28 with the length in ms.
    static void OnLength(int32_t ms);

    void OnTrackPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnTrackPress(VisualComponent* sender, const VCEventArgs& args);
    void OnPlayPause(VisualComponent* sender, const VCEventArgs& args);
    void OnRate(VisualComponent* sender, const VCEventArgs& args);

    float GetPosition() const { return position_; }
    float GetLength() const { return length_; }
    int32_t GetRateIndex() const { return rateIndex_; }
    const std::string& GetUrl() const { return url_; }

private:
    // Not owned: controls of the layout.
    VisualComponent* bgPanel_ = nullptr;
    std::array<VisualComponent*, kPictureCount> photoPanels_{};
    VisualComponent* trackPanel_ = nullptr;
    VisualComponent* trackControl_ = nullptr;
    VCLabel* mainLabel_ = nullptr;
    VCLabel* titleLabel_ = nullptr;
    VCLabel* dateLabel_ = nullptr;
    VCLabel* minLabel_ = nullptr;
    VCLabel* maxLabel_ = nullptr;
    VCButton* playPause_ = nullptr;
    VCButton* rateButton_ = nullptr;
    VCScrollBar* scrollBar_ = nullptr;

    float position_ = -1.0f;  // seconds; -1 before playback is known
    float volume_ = 1.0f;
    float length_ = 0.0f;  // ms; 0 until the player reports it
    std::string url_;
    int32_t rateIndex_ = kDefaultRate;
    bool playing_ = false;  // what the play button's Down state shows
};
