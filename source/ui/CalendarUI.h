// The date-and-time picker: three flick wheels (a day within 30 days of today, the hour, the minute) that
// compose a timestamp text.
#pragma once

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

#include <ctime>
#include <memory>
#include <string>
#include <vector>

class VCButton;
class VCLabel;

// Every showing starts from today and the current time. On result 1 the owner reads GetResultText.
class CalendarUI : public CustomUI {
    SCREEN_CLASS(CalendarUI)
public:
    // One wheel: at rest, pressed, or moving (flicked, decaying, snapping to a value).
    struct Wheel {
        int32_t downX = 0;
        int32_t downY = 0;
        bool moving = false;
        int32_t direction = 0;  // 1 when the last flick went downward
        float offset = 0.0f;    // pixels turned from the rest position, positive downward
        float speed = 0.0f;     // pixels per second
        bool pressed = false;
        float pressTime = 0.0f;  // seconds held
        int32_t value = 0;       // day index 0-60, hour 0-23 or minute 0-59
    };
    enum WheelIndex : int32_t { kDateWheel = 0, kHourWheel = 1, kMinuteWheel = 2 };
    static constexpr int32_t kDayCount = 61;
    static constexpr int32_t kToday = 30;
    // The speed at which a slow wheel snaps to its nearest value.
    static constexpr float kSnapSpeed = 200.0f;

    CalendarUI();
    ~CalendarUI() override;

    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;

    // "%04d-%02d-%02d %02d:%02d:00.0" of the picked day, hour and minute.
    const char* GetResultText() const { return resultText_.c_str(); }
    const Wheel& GetWheel(int32_t index) const { return wheels_[index]; }
    const std::vector<std::tm>& GetDays() const { return days_; }
    // The pointer on a wheel's panel, in panel coordinates (what the panels' handlers call).
    void PressWheel(int32_t index, int32_t x, int32_t y);
    void ReleaseWheel(int32_t index, int32_t y);

private:
    void UpdateResultText();
    void StepBack(int32_t index);
    void StepForward(int32_t index);
    void SetSlot();
    float LabelHeight(int32_t index) const;
    int32_t WheelOf(VisualComponent* control) const;
    std::string ValueText(int32_t index, int32_t value) const;
    void OnPanelDown(VisualComponent* sender, const VCEventArgs& args);
    void OnPanelUp(VisualComponent* sender, const VCEventArgs& args);
    void OnPanelMove(VisualComponent* sender, const VCEventArgs& args);
    void PaintWheel(VisualComponent* sender, const VCEventArgs& args);
    void OnOk(VisualComponent* sender, const VCEventArgs& args);
    void OnCancel(VisualComponent* sender, const VCEventArgs& args);

    VCButton* okButton_ = nullptr;  // not owned: controls of the layout
    VCButton* cancelButton_ = nullptr;
    VisualComponent* panels_[3] = {};
    VisualComponent* canvases_[3] = {};
    VCLabel* templates_[3] = {};
    VCLabel* slotLabel_ = nullptr;
    VCLabel* resultLabel_ = nullptr;
    Wheel wheels_[3];
    std::vector<std::tm> days_;
    std::string resultText_;
};
