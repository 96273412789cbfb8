// The busy indicator driven by message 349.
#include "app/screens/LoadingUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "ui/AnimationController.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"
#include "ui/UIMessage.h"

namespace {

constexpr float kTwoPi = 6.283185f;
constexpr int32_t kResultKeepWaiting = 3;
const char* const kTimeOutTitle = "MsgTimeOut";

}  // namespace

LoadingUI::LoadingUI() = default;
LoadingUI::~LoadingUI() = default;

void LoadingUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    bgPanel_ = kit::Find(this, "BgPanel");
    dot1_ = kit::Find(this, "DotPanel");
    dot2_ = kit::Find(this, "DotPanel2");
    msgLabel_ = kit::Find(this, "MsgLabel");
    kit::BindHandler(bgPanel_, this, &LoadingUI::PaintDots, kHandlerPaint);
    CMessageBoxUI::Attach(this, bindings);
    CentreOnWindow();
}

void LoadingUI::OnResize(int32_t width, int32_t height) {
    CustomUI::OnResize(width, height);
    CentreOnWindow();
}

void LoadingUI::CentreOnWindow() {
    // The layout has no base panel: loaded, its controls start at the window's left edge, which would put the
    // dots over the top bar and the index figures. The panel they circle goes to the window's middle instead.
    if (!bgPanel_)
        return;
    int32_t width = 0, height = 0;
    GetWindowSize(width, height);
    int32_t x = 0, y = 0;
    GetPosition(x, y);
    SetPosition(x + width / 2 - (bgPanel_->left + bgPanel_->width / 2),
                y + height / 2 - (bgPanel_->top + bgPanel_->height / 2));
}

void LoadingUI::PaintDots(VisualComponent* sender, const VCEventArgs&) {
    if (!sender)
        return;
    const int32_t hw = sender->width / 2;
    const int32_t hh = sender->height / 2;
    const int32_t cx = sender->left + hw;
    const int32_t cy = sender->top + hh;
    // Both dots run on one circle whose radius is half the panel's width.
    const std::pair<VisualComponent*, float> dots[] = {{dot1_, angle1_}, {dot2_, angle2_}};
    for (const auto& [dot, angle] : dots) {
        if (!dot)
            continue;
        dot->left = static_cast<int32_t>(std::cos(angle) * hw + cx) - dot->width / 2;
        dot->top = static_cast<int32_t>(std::sin(angle) * hw + cy) - dot->height / 2;
    }
}

void LoadingUI::Update(float dt) {
    CustomUI::Update(dt);
    if (kit::RunsOut(countdown_, dt)) {
        std::string text;
        GetText(text, kTextTimeOut);
        ShowMessage(text, kTimeOutTitle, 1, 0, true);
    }
    for (float* angle : {&angle1_, &angle2_}) {
        *angle += dt * 10.0f;
        while (*angle > kTwoPi)
            *angle -= kTwoPi;
    }
}

void LoadingUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible)
        return;
    angle1_ = 0.0f;
    angle2_ = 3.1415927f;
    countdown_ = kTimeOut;
    UI_FadeCtrl* fade = GetFadeCtrl();
    fade->SetSpeed(1.0f);
    fade->SetHideWhenDone(false);
    // An announced request stays invisible for its first second, an anonymous one fades in at once.
    fade->Start(anonymous_ ? 0.0f : -1.0f, 1.0f);
}

void LoadingUI::FadeAway() {
    UI_FadeCtrl* fade = GetFadeCtrl();
    fade->SetSpeed(1.0f);
    fade->SetHideWhenDone(true);
    fade->Start(std::clamp(fade->GetCurrent(), 0.0f, 1.0f), 0.0f);
}

void LoadingUI::OnMessage(const UIMessage& message, bool* handled) {
    if (message.id != GameCenter::kMsgBusy) {
        CustomUI::OnMessage(message, handled);
        return;
    }
    *handled = true;
    const int64_t state = static_cast<int64_t>(message.p1);
    if (state == 1) {
        ++busyCount_;
        if (message.p2 != 0) {
            pending_.push_back(message.p2);
            anonymous_ = false;
        } else {
            anonymous_ = true;
            if (IsVisible())
                OnVisibleChanged(true);
        }
        SetVisible(true);
    } else if (state == 0) {
        if (message.p2 != 0) {
            auto found = std::find(pending_.begin(), pending_.end(), message.p2);
            if (found == pending_.end())
                return;
            pending_.erase(found);
        }
        if (busyCount_ > 0 && --busyCount_ == 0)
            FadeAway();
    } else if (state == static_cast<int64_t>(-1) || message.p1 == static_cast<uint64_t>(-1)) {
        busyCount_ = 0;
        pending_.clear();
        countdown_ = 0.0f;
        SetVisible(false);
    }
}

void LoadingUI::OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t result) {
    if (request.title != kTimeOutTitle)
        return;
    if (result == kResultKeepWaiting) {
        countdown_ = kTimeOut;
        return;
    }
    // Giving up forgets every request still open, so a late reply does not count below zero.
    busyCount_ = 0;
    pending_.clear();
    SetVisible(false);
}
