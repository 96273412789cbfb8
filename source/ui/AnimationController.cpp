// The slide and fade controllers.
#include "ui/AnimationController.h"

#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "controls/VisualComponent.h"
#include "foundation/Saturate.h"
#include "ui/UI.h"

#include <algorithm>
#include <cmath>

namespace {

// The longest time one slide update advances: a stalled frame must not make the screen jump.
constexpr float kMaxSlideStep = 0.05f;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// UI_SlideCtrl
// ---------------------------------------------------------------------------------------------------------

void UI_SlideCtrl::SetSpeeds(float startSpeed, float endSpeed) {
    // Only stored here: Slide copies the start speed into speed_, and a running slide takes up new
    // values when Update next recomputes its speed.
    startSpeed_ = startSpeed;
    endSpeed_ = endSpeed;
}

void UI_SlideCtrl::Slide(const int32_t from[2], const int32_t to[2]) {
    start_[0] = from[0];
    start_[1] = from[1];
    end_[0] = to[0];
    end_[1] = to[1];
    current_[0] = static_cast<float>(from[0]);
    current_[1] = static_cast<float>(from[1]);
    // A nonzero speed_ is what marks the slide as running, so SetSpeeds has to supply a nonzero
    // start speed beforehand; with 0 the controller stays idle.
    speed_ = startSpeed_;
    firstFrame_ = true;
    // Drops a hide still pending from the previous slide, which would otherwise make the owner
    // vanish at the start of this one.
    arrived_ = false;
}

void UI_SlideCtrl::SlideTo(const int32_t to[2]) {
    int32_t from[2] = {0, 0};
    if (owner)
        owner->GetPosition(from[0], from[1]);
    Slide(from, to);
}

void UI_SlideCtrl::SlideX(int32_t fromX, int32_t toX) {
    int32_t from[2] = {fromX, 0};
    if (owner)
        owner->GetPosition(from[0], from[1]);
    // GetPosition has overwritten both coordinates; only its y is wanted, so the caller's x is put
    // back.
    from[0] = fromX;
    const int32_t to[2] = {toX, from[1]};
    Slide(from, to);
}

void UI_SlideCtrl::SlideY(int32_t fromY, int32_t toY) {
    int32_t from[2] = {0, fromY};
    if (owner)
        owner->GetPosition(from[0], from[1]);
    from[1] = fromY;
    const int32_t to[2] = {from[0], toY};
    Slide(from, to);
}

void UI_SlideCtrl::SlideToX(int32_t x) {
    int32_t from[2] = {0, 0};
    if (owner)
        owner->GetPosition(from[0], from[1]);
    // The end takes the owner's present y, which keeps the path horizontal. If the owner is
    // already at x, the length is 0 and the next Update finishes at once.
    const int32_t to[2] = {x, from[1]};
    Slide(from, to);
}

void UI_SlideCtrl::SlideToY(int32_t y) {
    int32_t from[2] = {0, 0};
    if (owner)
        owner->GetPosition(from[0], from[1]);
    const int32_t to[2] = {from[0], y};
    Slide(from, to);
}

void UI_SlideCtrl::Finish() {
    // Without this check a call on an idle controller would move the owner back to an old end
    // point and arm the hide again.
    if (speed_ == 0.0f)
        return;
    speed_ = 0.0f;
    firstFrame_ = false;
    current_[0] = static_cast<float>(end_[0]);
    current_[1] = static_cast<float>(end_[1]);
    if (owner)
        owner->SetPosition(end_[0], end_[1]);
    // Only notes the arrival; the hide itself is left to the next Update, also when Finish is
    // called from outside.
    arrived_ = true;
}

void UI_SlideCtrl::Update(float dt) {
    if (firstFrame_) {
        firstFrame_ = false;
        dt = 0.0f;
    } else {
        dt = std::min(dt, kMaxSlideStep);
    }
    if (speed_ == 0.0f) {
        // The flag is cleared before hiding, so one arrival hides the owner at most once and later
        // idle updates do nothing.
        if (arrived_) {
            arrived_ = false;
            if (hideWhenDone_ && owner)
                owner->SetVisible(false);
        }
        return;
    }
    // Each end is converted before subtracting, because the difference of two distant int32 values
    // could overflow.
    const float dx = static_cast<float>(end_[0]) - static_cast<float>(start_[0]);
    const float dy = static_cast<float>(end_[1]) - static_cast<float>(start_[1]);
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0f)) {
        Finish();
        return;
    }
    // The share of the whole path covered in this step, applied to both axes so that the path
    // stays straight. With dt 0.02, speed 1000 and length 200 it is 0.1, so a dx of 200 moves x by
    // 20.
    const float share = dt * speed_ / length;
    current_[0] += dx * share;
    current_[1] += dy * share;
    const float cx = current_[0] - static_cast<float>(start_[0]);
    const float cy = current_[1] - static_cast<float>(start_[1]);
    const float covered = std::sqrt(cx * cx + cy * cy);
    // A step may overshoot the end; Finish then puts the owner exactly on it.
    if (covered >= length) {
        Finish();
        return;
    }
    const float progress = covered / length;
    // With start speed 1000 and end speed 200, halfway gives (200 - 1000) * 0.25 + 1000 = 800. The
    // result applies from the next update.
    speed_ = (endSpeed_ - startSpeed_) * progress * progress + startSpeed_;
    // Only the position handed over is truncated; current_ keeps its fractions, so slow slides
    // still add up across frames.
    if (owner)
        owner->SetPosition(TruncToInt32(current_[0]), TruncToInt32(current_[1]));
}

float UI_SlideCtrl::GetProgress() const {
    const float dx = static_cast<float>(end_[0]) - static_cast<float>(start_[0]);
    const float dy = static_cast<float>(end_[1]) - static_cast<float>(start_[1]);
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0f))
        return 0.0f;
    const float cx = current_[0] - static_cast<float>(start_[0]);
    const float cy = current_[1] - static_cast<float>(start_[1]);
    return std::clamp(std::sqrt(cx * cx + cy * cy) / length, 0.0f, 1.0f);
}

void UI_SlideCtrl::GetDistance(int32_t& dx, int32_t& dy) const {
    // Subtracted in 64 bits, since two int32 values can lie up to about 4.29 billion apart.
    dx = SaturateInt32(int64_t{end_[0]} - start_[0]);
    dy = SaturateInt32(int64_t{end_[1]} - start_[1]);
}

// ---------------------------------------------------------------------------------------------------------
// UI_FadeCtrl
// ---------------------------------------------------------------------------------------------------------

void UI_FadeCtrl::Start(float from, float to) {
    from_ = from;
    to_ = to;
    current_ = from;
    firstFrame_ = true;
    if (from != to) {
        // The running fade works on this copy, so a later SetSpeed affects only the next Start.
        // Nothing is written to the controls yet; the first Update does that with the start value.
        activeSpeed_ = speed_;
        if (speed_ != 0.0f)
            return;
    }
    activeSpeed_ = 0.0f;
    if (hideWhenDone_) {
        // Opaque again for the next showing. Hiding comes last: it may show the owner again at once (a
        // message box with the next queued message), which restarts this fader.
        current_ = 1.0f;
        Apply();
        if (owner)
            owner->SetVisible(false);
    }
}

void UI_FadeCtrl::Apply() {
    VCObjectList* controls = owner ? owner->GetControls() : nullptr;
    if (!controls)
        return;
    const float opacity = std::clamp(current_, 0.0f, 1.0f);
    for (int32_t i = 0; i < controls->GetObjectCount(); ++i) {
        VCPropertyTable* table = controls->GetObject(i);
        VisualComponent* control = table ? table->GetComponent() : nullptr;
        // Excluded controls are matched by address alone; the list's pointers are not followed
        // here.
        if (!control || std::find(excluded_.begin(), excluded_.end(), control) != excluded_.end())
            continue;
        control->canvas.opacity = opacity;
    }
}

void UI_FadeCtrl::Finish() {
    if (activeSpeed_ == 0.0f)
        return;
    // Cleared before the owner is hidden: a restart from within SetVisible sets this again, and
    // clearing it afterwards would stop the new fade.
    activeSpeed_ = 0.0f;
    firstFrame_ = false;
    const bool hide = hideWhenDone_;
    // A fade-out to 0 that hides writes 1 to the controls for their next showing, while current_
    // then returns to 0, the value GetCurrent reports.
    current_ = hide ? 1.0f : to_;
    Apply();
    current_ = to_;
    // Last, as in Start: hiding may restart this fader.
    if (hide && owner)
        owner->SetVisible(false);
}

void UI_FadeCtrl::Update(float dt) {
    if (firstFrame_) {
        firstFrame_ = false;
        dt = 0.0f;
    }
    if (activeSpeed_ == 0.0f)
        return;
    const float step = dt * activeSpeed_;
    float progress = 0.0f;
    float range = 0.0f;
    // The speed is a magnitude and the direction comes from the two ends. From -0.5 to 1 at speed
    // 2 the range is 1.5 and takes 0.75 s, of which the first 0.25 s stays fully transparent.
    if (to_ > from_) {
        current_ += step;
        progress = current_ - from_;
        range = to_ - from_;
    } else {
        current_ -= step;
        progress = from_ - current_;
        range = from_ - to_;
    }
    // Start lets no fade run with equal ends, so range is above 0 and the first update, with
    // progress 0, applies the start value. The frame time is not capped here: a long frame just
    // ends the fade sooner.
    if (progress >= range)
        Finish();
    else
        Apply();
}
