// The first screen: the application version check, the installer download, then the login screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/screens/WarningUI.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

// Keeps the state of the start-up screen between frame updates, messages, message-box results and
// the closing of a child screen. The layout's controls are plain pointers that start out null,
// while the update question sits in a popup slot bound to this screen. The public getters expose
// that state for reading only; the screen changes it from within.
class VCLabel;

class UpdateUI : public CustomUI {
    SCREEN_CLASS(UpdateUI)
public:
    enum : int32_t {
        kTextRate = 70,
        kTextMegabytes = 9,
        kTextDownloadFailed = 2120,
        kTextNewVersion = 8218,
        kTextUpdateTitle = 9100,
    };
    static constexpr float kErrorDelay = 5.0f;

    UpdateUI();
    ~UpdateUI() override;

    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t result) override;
    void OnChildClosed(UI* child, int32_t result) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;

    // Opens a new login screen and, when it opened, closes this one.
    void GoToLogin();

    bool WasRequested() const { return requested_; }
    float GetCountdown() const { return countdown_; }
    int32_t GetUpdateKind() const { return updateKind_; }
    UpdateAskUI* PeekQuestion() const { return question_.Peek(); }
    VisualComponent* GetProgressBar() const { return progressBar_; }

private:
    // Both counts are 64-bit, so a size above 4294967295 does not wrap.
    void ShowProgress(uint64_t received, uint64_t total);

    VisualComponent* board_ = nullptr;  // not owned: controls of the layout
    VisualComponent* progressBar_ = nullptr;
    VisualComponent* baseBar_ = nullptr;
    VCLabel* messageLabel_ = nullptr;
    VCLabel* rateLabel_ = nullptr;
    VCLabel* amountLabel_ = nullptr;
    bool requested_ = false;
    float countdown_ = 0.0f;
    int32_t updateKind_ = 0;
    // Declared last, so it is destroyed first, while the other members and the CustomUI base it
    // was given still exist.
    PopupSlot<UpdateAskUI> question_{this};
};
