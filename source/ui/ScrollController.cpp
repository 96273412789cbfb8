// The scroll bar controller and the two-axis scroll view controller.
#include "ui/ScrollController.h"

#include "controls/VCScrollBar.h"
#include "foundation/Saturate.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this share of the drag still applied past a limit the user is pulling at the edge on purpose.
constexpr float kEdgeResistance = 0.4f;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// UI_ScrollCtrl
// ---------------------------------------------------------------------------------------------------------

bool UI_ScrollCtrl::Horizontal() const {
    return target_ && target_->orientation != VCScrollBar::VERTICAL;
}

void UI_ScrollCtrl::Reset() {
    velocity_ = 0.0f;
    travelled_ = 0;
    widened_ = false;
    edgeReached_ = false;
    if (target_) {
        position_ = static_cast<float>(target_->position);
        minimum_ = target_->min;
        maximum_ = target_->max;
    } else {
        position_ = 0.0f;
    }
}

void UI_ScrollCtrl::SetTarget(VCScrollBar* bar, bool showBarWhileScrolling) {
    if (bar != target_) {
        if (target_) {
            target_->max = maximum_;
            target_->min = minimum_;
        }
        tracking_ = false;
        target_ = bar;
        showBar_ = showBarWhileScrolling;
        Reset();
        return;
    }
    showBar_ = showBarWhileScrolling;
    if (!tracking_) {
        Reset();
        return;
    }
    if (!target_)
        return;
    minimum_ = target_->min;
    maximum_ = target_->max;
    if (widened_) {
        target_->max = std::max(target_->max, target_->position);
        target_->min = std::min(target_->min, target_->position);
    }
}

void UI_ScrollCtrl::AnimateTo(int32_t value, float speed) {
    if (!target_ || locked_)
        return;
    minimum_ = target_->min;
    maximum_ = target_->max;
    // Written out rather than std::clamp, which is undefined for an inverted range.
    animationTarget_ = value > maximum_ ? maximum_ : value;
    animationTarget_ = animationTarget_ < minimum_ ? minimum_ : animationTarget_;
    position_ = static_cast<float>(target_->position);
    animationStart_ = target_->position;
    animationSpeed_ = speed;
    if (speed > 0.0f) {
        velocity_ = 0.0f;
        tracking_ = false;
    }
}

void UI_ScrollCtrl::TouchDown(int32_t x, int32_t y) {
    if (locked_)
        return;
    tracking_ = true;
    lastX_ = static_cast<float>(x);
    lastY_ = static_cast<float>(y);
    if (!target_)
        return;
    previousX_ = lastX_;
    previousY_ = lastY_;
    position_ = static_cast<float>(target_->position);
    velocity_ = 0.0f;
    travelled_ = 0;
    if (showBar_ && maximum_ > minimum_)
        target_->Show();
    if (!widened_) {
        minimum_ = target_->min;
        maximum_ = target_->max;
    }
}

void UI_ScrollCtrl::TouchMove(int32_t x, int32_t y) {
    if (locked_ || !tracking_)
        return;
    previousX_ = lastX_;
    previousY_ = lastY_;
    lastX_ = static_cast<float>(x);
    lastY_ = static_cast<float>(y);
    if (!target_)
        return;
    const float move = Horizontal() ? lastX_ - previousX_ : lastY_ - previousY_;
    const int32_t m = TruncToInt32(move);
    ScrollBy(static_cast<float>(-m));
    travelled_ = SaturateInt32(int64_t{travelled_} + std::abs(int64_t{m}));
}

void UI_ScrollCtrl::TouchUp(int32_t x, int32_t y) {
    if (locked_ || !tracking_)
        return;
    previousX_ = lastX_;
    previousY_ = lastY_;
    lastX_ = static_cast<float>(x);
    lastY_ = static_cast<float>(y);
    tracking_ = false;
    if (target_) {
        target_->max = maximum_;
        target_->min = minimum_;
    }
}

void UI_ScrollCtrl::ScrollBy(float delta) {
    if (!target_)
        return;
    widened_ = false;
    edgeReached_ = false;
    float p = position_ + delta;
    const float maximum = static_cast<float>(maximum_);
    const float minimum = static_cast<float>(minimum_);
    const float overscroll = static_cast<float>(overscroll_);
    if (p > maximum) {
        if (wrap_) {
            p = p - maximum + minimum;
        } else {
            // The resistance falls linearly from 1 at the limit to 0 at the overscroll distance.
            if (overscroll_ > 0 && tracking_) {
                const float f = 1.0f - (p - maximum) / overscroll;
                if (f < kEdgeResistance)
                    edgeReached_ = true;
                p = position_ + delta * std::max(0.0f, f);
            }
            const float limit = maximum + overscroll;
            target_->max = p > limit ? TruncToInt32(limit) : TruncToInt32(p);
            p = std::min(p, limit);
            widened_ = true;
            velocity_ = 0.0f;
        }
    } else {
        target_->max = maximum_;
    }
    if (p < minimum) {
        if (wrap_) {
            p = p - minimum + maximum;
        } else {
            if (overscroll_ > 0 && tracking_) {
                const float f = 1.0f - (minimum - p) / overscroll;
                if (f < kEdgeResistance)
                    edgeReached_ = true;
                p = position_ + delta * std::max(0.0f, f);
            }
            const float limit = minimum - overscroll;
            target_->min = p < limit ? TruncToInt32(limit) : TruncToInt32(p);
            p = std::max(p, limit);
            widened_ = true;
            velocity_ = 0.0f;
        }
    } else {
        target_->min = minimum_;
    }
    position_ = p;
    target_->position = TruncToInt32(p);
}

void UI_ScrollCtrl::Update(float dt) {
    if (!target_ || locked_)
        return;
    const float move = Horizontal() ? lastX_ - previousX_ : lastY_ - previousY_;
    previousX_ = lastX_;
    previousY_ = lastY_;

    if (animationSpeed_ > 0.0f) {
        const float direction = animationStart_ > animationTarget_ ? -1.0f : 1.0f;
        position_ += animationSpeed_ * dt * direction;
        const float covered = std::abs(static_cast<float>(animationStart_) - position_);
        if (covered >= std::abs(static_cast<float>(animationStart_) - static_cast<float>(animationTarget_))) {
            velocity_ = 0.0f;
            animationSpeed_ = 0.0f;
            position_ = static_cast<float>(animationTarget_);
        }
        target_->position = TruncToInt32(position_);
        return;
    }
    if (tracking_) {
        if (dt > 0.0f)
            velocity_ = (move / dt + velocity_) * 0.5f;
        return;
    }

    const float overscroll = static_cast<float>(overscroll_);
    const float maximum = static_cast<float>(maximum_);
    const float minimum = static_cast<float>(minimum_);
    if (position_ > maximum) {
        // Spring back, faster the farther out.
        const float k = overscroll_ > 0 ? (position_ - maximum) / overscroll : 0.0f;
        ScrollBy(-(4.0f * overscroll * k * k + overscroll) * dt);
        if (position_ < maximum) {
            position_ = maximum;
            ScrollBy(0.0f);
        }
    } else if (position_ < minimum) {
        const float k = overscroll_ > 0 ? (minimum - position_) / overscroll : 0.0f;
        ScrollBy((4.0f * overscroll * k * k + overscroll) * dt);
        if (position_ > minimum) {
            position_ = minimum;
            ScrollBy(0.0f);
        }
    } else {
        if (velocity_ != 0.0f) {
            const float next = velocity_ - deceleration_ * velocity_ * dt;
            velocity_ = velocity_ * next > 1.0f ? next : 0.0f;
            ScrollBy(-velocity_ * dt);
        }
        if (velocity_ == 0.0f && showBar_)
            target_->Hide();
    }
}

// ---------------------------------------------------------------------------------------------------------
// UI_ScrollViewCtrl
// ---------------------------------------------------------------------------------------------------------

void UI_ScrollViewCtrl::Reset() {
    travelledX_ = 0.0f;
    travelledY_ = 0.0f;
    for (Axis* axis : {&x_, &y_}) {
        axis->widened = false;
        axis->edgePassed = false;
        axis->velocity = 0.0f;
    }
    x_.position = static_cast<float>(view_[0]);
    y_.position = static_cast<float>(view_[1]);
    x_.minimum = content_[0];
    x_.maximum = std::max(SaturateInt32(int64_t{content_[2]} - (int64_t{view_[2]} - view_[0])), x_.minimum);
    y_.minimum = content_[1];
    y_.maximum = std::max(SaturateInt32(int64_t{content_[3]} - (int64_t{view_[3]} - view_[1])), y_.minimum);
}

void UI_ScrollViewCtrl::SetContentRect(const int32_t rect[4]) {
    std::copy(rect, rect + 4, content_);
    Reset();
}

void UI_ScrollViewCtrl::SetViewRect(const int32_t rect[4]) {
    std::copy(rect, rect + 4, view_);
    Reset();
}

bool UI_ScrollViewCtrl::ContentFits() const {
    return int64_t{content_[2]} - content_[0] <= int64_t{view_[2]} - view_[0] &&
           int64_t{content_[3]} - content_[1] <= int64_t{view_[3]} - view_[1];
}

void UI_ScrollViewCtrl::SetMargins(int32_t x, int32_t y) {
    x_.margin = x;
    y_.margin = y;
}

void UI_ScrollViewCtrl::SetAxes(bool elasticX, bool elasticY) {
    x_.free = !elasticX;
    y_.free = !elasticY;
}

void UI_ScrollViewCtrl::GetViewRect(int32_t rect[4]) const {
    std::copy(view_, view_ + 4, rect);
}

void UI_ScrollViewCtrl::TouchDown(int32_t x, int32_t y) {
    tracking_ = true;
    lastX_ = previousX_ = static_cast<float>(x);
    lastY_ = previousY_ = static_cast<float>(y);
    travelledX_ = 0.0f;
    travelledY_ = 0.0f;
}

void UI_ScrollViewCtrl::TouchMove(int32_t x, int32_t y) {
    if (!tracking_)
        return;
    previousX_ = lastX_;
    previousY_ = lastY_;
    lastX_ = static_cast<float>(x);
    lastY_ = static_cast<float>(y);
    float dx = lastX_ - previousX_;
    float dy = lastY_ - previousY_;
    // A drag follows the direction it started in; a page swipe must not wobble the other axis.
    const bool movedX = travelledX_ != 0.0f;
    const bool movedY = travelledY_ != 0.0f;
    if (!movedX && !movedY) {
        if (std::abs(dx) > std::abs(dy))
            dy = 0.0f;
        else
            dx = 0.0f;
    } else if (movedX && !movedY) {
        dy = 0.0f;
    } else if (movedY && !movedX) {
        dx = 0.0f;
    }
    MoveAxis(x_, -dx);
    MoveAxis(y_, -dy);
    PlaceView();
    travelledX_ += dx;
    travelledY_ += dy;
}

void UI_ScrollViewCtrl::TouchUp(int32_t x, int32_t y) {
    if (!tracking_)
        return;
    previousX_ = lastX_;
    previousY_ = lastY_;
    lastX_ = static_cast<float>(x);
    lastY_ = static_cast<float>(y);
    tracking_ = false;
}

void UI_ScrollViewCtrl::MoveAxis(Axis& axis, float delta) {
    axis.widened = false;
    axis.edgePassed = false;
    float p = axis.position + delta;
    const float maximum = static_cast<float>(axis.maximum);
    const float minimum = static_cast<float>(axis.minimum);
    const float margin = static_cast<float>(axis.margin);
    if (p > maximum) {
        if (axis.margin > 0 && tracking_) {
            const float f = 1.0f - (p - maximum) / margin;
            if (axis.free) {
                // A free axis follows the pointer; past the margin it reports a swipe beyond the edge.
                if (f < 0.0f)
                    axis.edgePassed = true;
            } else {
                if (f < kEdgeResistance)
                    axis.edgePassed = true;
                p = axis.position + delta * std::max(0.0f, f);
            }
        }
        if (!axis.free)
            p = std::min(p, maximum + margin);
        axis.widened = true;
        axis.velocity = 0.0f;
    }
    if (p < minimum) {
        if (axis.margin > 0 && tracking_) {
            const float f = 1.0f - (minimum - p) / margin;
            if (axis.free) {
                if (f < 0.0f)
                    axis.edgePassed = true;
            } else {
                if (f < kEdgeResistance)
                    axis.edgePassed = true;
                p = axis.position + delta * std::max(0.0f, f);
            }
        }
        if (!axis.free)
            p = std::max(p, minimum - margin);
        axis.widened = true;
        axis.velocity = 0.0f;
    }
    axis.position = p;
}

void UI_ScrollViewCtrl::Settle(Axis& axis, float dt) {
    const float maximum = static_cast<float>(axis.maximum);
    const float minimum = static_cast<float>(axis.minimum);
    const float margin = static_cast<float>(axis.margin);
    // Without a deceleration the spring is infinitely stiff: a pulled axis is back at its limit at once.
    const bool stiff = deceleration_ <= 0.0f && axis.margin > 0;
    if (axis.position > maximum) {
        const float k = axis.margin > 0 ? (axis.position - maximum) / margin : 0.0f;
        if (!stiff)
            MoveAxis(axis, -(4.0f * margin * k * k / std::max(deceleration_, 1e-30f) + margin) * dt);
        if (stiff || axis.position < maximum) {
            axis.position = maximum;
            MoveAxis(axis, 0.0f);
        }
    } else if (axis.position < minimum) {
        const float k = axis.margin > 0 ? (minimum - axis.position) / margin : 0.0f;
        if (!stiff)
            MoveAxis(axis, (4.0f * margin * k * k / std::max(deceleration_, 1e-30f) + margin) * dt);
        if (stiff || axis.position > minimum) {
            axis.position = minimum;
            MoveAxis(axis, 0.0f);
        }
    } else if (axis.velocity != 0.0f) {
        const float next = axis.velocity - deceleration_ * axis.velocity * dt;
        axis.velocity = axis.velocity * next > 1.0f ? next : 0.0f;
        MoveAxis(axis, -axis.velocity * dt);
    }
}

void UI_ScrollViewCtrl::PlaceView() {
    const int64_t width = int64_t{view_[2]} - view_[0];
    const int64_t height = int64_t{view_[3]} - view_[1];
    view_[0] = TruncToInt32(x_.position);
    view_[1] = TruncToInt32(y_.position);
    view_[2] = SaturateInt32(view_[0] + width);
    view_[3] = SaturateInt32(view_[1] + height);
}

void UI_ScrollViewCtrl::Update(float dt) {
    const float dx = lastX_ - previousX_;
    const float dy = lastY_ - previousY_;
    previousX_ = lastX_;
    previousY_ = lastY_;
    if (tracking_) {
        if (dt > 0.0f) {
            x_.velocity = (dx / dt + x_.velocity) * 0.5f;
            y_.velocity = (dy / dt + y_.velocity) * 0.5f;
        }
        return;
    }
    Settle(x_, dt);
    Settle(y_, dt);
    PlaceView();
}
