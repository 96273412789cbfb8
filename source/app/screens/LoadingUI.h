// The busy indicator: two dots circling over the window while announced requests are under way.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class LoadingUI : public CustomUI {
    SCREEN_CLASS(LoadingUI)
public:
    static constexpr float kTimeOut = 30.0f;
    static constexpr int32_t kTextTimeOut = 1029;

    LoadingUI();
    ~LoadingUI() override;

    void OnCreate(UIBindings* bindings) override;
    void OnResize(int32_t width, int32_t height) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t result) override;
    void OnMessage(const UIMessage& message, bool* handled) override;

    // The draw hook of the background panel: places and draws the two dots.
    void PaintDots(VisualComponent* sender, const VCEventArgs& args);

    int32_t GetBusyCount() const { return busyCount_; }
    size_t GetPendingCount() const { return pending_.size(); }
    float GetCountdown() const { return countdown_; }
    float GetAngle(int index) const { return index == 0 ? angle1_ : angle2_; }

private:
    // Fade out over a second, hiding at the end.
    void FadeAway();
    // Moves the screen so that the dots' panel is centred on the window.
    void CentreOnWindow();

    VisualComponent* bgPanel_ = nullptr;  // not owned: controls of the layout
    VisualComponent* dot1_ = nullptr;
    VisualComponent* dot2_ = nullptr;
    VisualComponent* msgLabel_ = nullptr;
    float angle1_ = 0.0f;
    float angle2_ = 0.5f;
    int32_t busyCount_ = 0;
    float countdown_ = 0.0f;
    bool anonymous_ = false;
    std::vector<uint64_t> pending_;
};
