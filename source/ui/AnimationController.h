// The per-frame motion controllers of a screen: the common base, the slide of the whole screen and the fade of
// its controls' opacity.
#pragma once

#include <cstdint>
#include <vector>

class UI;
class VisualComponent;

// A controller belongs to one screen (its owner), which creates it with new, advances it once per frame with
// the frame time in seconds and deletes it. Controllers run on the UI thread only and take no locks.
class UI_Ctrl {
public:
    explicit UI_Ctrl(UI* owner) : owner(owner) {}
    virtual ~UI_Ctrl() = default;
    UI_Ctrl(const UI_Ctrl&) = delete;
    UI_Ctrl& operator=(const UI_Ctrl&) = delete;

    virtual void Update(float dt) = 0;

    UI* const owner;  // not owned; never changes
};

// Moves the owner's origin from one point to another. The speed follows the square of the share covered,
// from the start speed to the end speed, so a fast start slows down toward the end.
class UI_SlideCtrl : public UI_Ctrl {
public:
    explicit UI_SlideCtrl(UI* owner) : UI_Ctrl(owner) {}

    void SetSpeeds(float startSpeed, float endSpeed);
    void SetHideWhenDone(bool hide) { hideWhenDone_ = hide; }
    // The owner does not move before the next update, which advances by 0 so that it starts at `from`.
    void Slide(const int32_t from[2], const int32_t to[2]);
    // From the owner's present origin.
    void SlideTo(const int32_t to[2]);
    // Along one axis; the other coordinate is the owner's present one.
    void SlideX(int32_t fromX, int32_t toX);
    void SlideY(int32_t fromY, int32_t toY);
    void SlideToX(int32_t x);
    void SlideToY(int32_t y);
    // Never advances by more than 0.05 s at once, so a stalled frame does not jump the screen. The owner is
    // hidden (when asked) on the update after the one that arrived.
    void Update(float dt) override;
    // Ends a running slide at once with the owner at the end point; nothing when idle.
    void Finish();
    // |current - start| / |end - start| in [0, 1]; 0 when start and end coincide.
    float GetProgress() const;
    void GetDistance(int32_t& dx, int32_t& dy) const;
    bool IsRunning() const { return speed_ != 0.0f; }
    float GetSpeed() const { return speed_; }

private:
    int32_t start_[2] = {0, 0};
    int32_t end_[2] = {0, 0};
    float current_[2] = {0.0f, 0.0f};
    float startSpeed_ = 0.0f;
    float endSpeed_ = 0.0f;
    float speed_ = 0.0f;  // 0: idle
    bool hideWhenDone_ = false;
    bool firstFrame_ = false;
    bool arrived_ = false;
};

// Fades the opacity of the owner's controls between two values. The current value may lie outside [0, 1]
// (a start below 0 delays the visible fade-in); controls get it clamped.
class UI_FadeCtrl : public UI_Ctrl {
public:
    explicit UI_FadeCtrl(UI* owner) : UI_Ctrl(owner) {}

    // Opacity units per second for the next fade; 0 by construction.
    void SetSpeed(float speed) { speed_ = speed; }
    void SetHideWhenDone(bool hide) { hideWhenDone_ = hide; }
    // Equal values or speed 0 end the fade at once: with hide when done the owner is hidden and its controls
    // made opaque again for their next showing; without, nothing is applied.
    void Start(float from, float to);
    void FadeIn() { Start(0.0f, 1.0f); }
    void FadeOut() { Start(1.0f, 0.0f); }
    // Controls that fades leave alone.
    void Exclude(VisualComponent* control) { excluded_.push_back(control); }
    void ClearExcluded() { excluded_.clear(); }
    // Writes the current opacity, clamped to [0, 1], to every control of the owner that is not excluded.
    void Apply();
    void Update(float dt) override;
    void Finish();
    bool IsRunning() const { return activeSpeed_ != 0.0f; }
    float GetCurrent() const { return current_; }

private:
    float from_ = 0.0f;
    float to_ = 0.0f;
    float current_ = 0.0f;
    float speed_ = 0.0f;
    float activeSpeed_ = 0.0f;  // 0: idle
    bool hideWhenDone_ = false;
    bool firstFrame_ = false;
    std::vector<VisualComponent*> excluded_;  // not owned
};
