// Pointer-driven scrolling with a rubber band past the ends, momentum after release and spring-back: one scroll
// bar's value, or a view rectangle moving over a content rectangle on two axes.
#pragma once

#include "ui/AnimationController.h"

#include <algorithm>
#include <cstdint>

class VCScrollBar;

// Scrolls one scroll bar (and with it the list, memo or panel it belongs to). While the value is dragged past
// a limit the bar's own limits are widened to it and restored on release; the bar's own limits are kept in
// the saved minimum and maximum meanwhile. Positions are the bar's units, pointer points window pixels.
class UI_ScrollCtrl : public UI_Ctrl {
public:
    explicit UI_ScrollCtrl(UI* owner) : UI_Ctrl(owner) {}

    // A new bar gives the old one its own limits back. The same bar again during a drag re-reads its limits
    // (its owner has just set a new range) and keeps them widened to the value.
    void SetTarget(VCScrollBar* bar, bool showBarWhileScrolling);
    // The share of the velocity lost per second after release; 1 by construction.
    void SetDeceleration(float deceleration) { deceleration_ = deceleration; }
    // How many units the value may be dragged past a limit; 0 keeps it inside the bar's range.
    void SetOverscroll(int32_t overscroll) { overscroll_ = overscroll; }
    // Passing one limit continues from the other.
    void SetWrap(bool wrap) { wrap_ = wrap; }
    // A locked controller ignores touches, animations and updates.
    void SetLocked(bool locked) { locked_ = locked; }
    // Scrolls to the value (clamped to the bar's range) at a constant speed in units per second.
    void AnimateTo(int32_t value, float speed);
    void TouchDown(int32_t x, int32_t y);
    // The value moves against the pointer: pulling content down lowers it.
    void TouchMove(int32_t x, int32_t y);
    void TouchUp(int32_t x, int32_t y);
    // Moves the value, with the resistance and limits of a drag while tracking.
    void ScrollBy(float delta);
    void Update(float dt) override;

    VCScrollBar* GetTarget() const { return target_; }
    bool IsTracking() const { return tracking_; }
    bool IsLocked() const { return locked_; }
    bool IsWidened() const { return widened_; }
    bool IsEdgeReached() const { return edgeReached_; }
    // The absolute pointer distance along the bar's axis since the drag began: a drag or a tap.
    int32_t GetTravelled() const { return travelled_; }
    float GetPosition() const { return position_; }
    float GetVelocity() const { return velocity_; }
    bool IsAnimating() const { return animationSpeed_ > 0.0f; }

private:
    void Reset();
    bool Horizontal() const;

    VCScrollBar* target_ = nullptr;  // not owned
    float position_ = 0.0f;
    int32_t minimum_ = 0;  // the bar's own limits while they are widened
    int32_t maximum_ = 0;
    int32_t overscroll_ = 0;
    float lastX_ = 0.0f;
    float lastY_ = 0.0f;
    float previousX_ = 0.0f;
    float previousY_ = 0.0f;
    bool tracking_ = false;
    bool showBar_ = false;
    bool widened_ = false;
    bool edgeReached_ = false;
    bool wrap_ = false;
    float velocity_ = 0.0f;
    float deceleration_ = 1.0f;
    int32_t travelled_ = 0;
    int32_t animationStart_ = 0;
    int32_t animationTarget_ = 0;
    float animationSpeed_ = 0.0f;  // 0: no animation
    bool locked_ = false;
};

// Moves a view rectangle over a content rectangle. A drag locks to its first direction; an elastic axis
// resists past its limits and springs back, a free axis follows the pointer and reports a swipe past an edge.
class UI_ScrollViewCtrl : public UI_Ctrl {
public:
    // One axis of the motion.
    struct Axis {
        float position = 0.0f;
        int32_t minimum = 0;
        int32_t maximum = 0;
        int32_t margin = 0;  // how far the axis may be dragged past a limit
        bool widened = false;
        bool edgePassed = false;
        bool free = false;
        float velocity = 0.0f;
    };

    explicit UI_ScrollViewCtrl(UI* owner) : UI_Ctrl(owner) {}

    // Left, top, right, bottom. Each setter resets the motion: positions at the view's corner, limits from
    // the content.
    void SetContentRect(const int32_t rect[4]);
    void SetViewRect(const int32_t rect[4]);
    bool ContentFits() const;
    void SetDeceleration(float deceleration) { deceleration_ = deceleration; }
    void SetMargins(int32_t x, int32_t y);
    // An axis given false becomes free.
    void SetAxes(bool elasticX, bool elasticY);
    void TouchDown(int32_t x, int32_t y);
    void TouchMove(int32_t x, int32_t y);
    void TouchUp(int32_t x, int32_t y);
    void Update(float dt) override;

    void GetViewRect(int32_t rect[4]) const;
    void GetContentRect(int32_t rect[4]) const { std::copy(content_, content_ + 4, rect); }
    const Axis& GetAxisX() const { return x_; }
    const Axis& GetAxisY() const { return y_; }
    float GetTravelledX() const { return travelledX_; }
    float GetTravelledY() const { return travelledY_; }
    bool IsTracking() const { return tracking_; }

private:
    void Reset();
    void MoveAxis(Axis& axis, float delta);
    void Settle(Axis& axis, float dt);
    void PlaceView();

    int32_t content_[4] = {0, 0, 0, 0};
    int32_t view_[4] = {0, 0, 0, 0};
    float lastX_ = 0.0f;
    float lastY_ = 0.0f;
    float previousX_ = 0.0f;
    float previousY_ = 0.0f;
    bool tracking_ = false;
    float deceleration_ = 1.0f;
    float travelledX_ = 0.0f;
    float travelledY_ = 0.0f;
    Axis x_;
    Axis y_;
};
