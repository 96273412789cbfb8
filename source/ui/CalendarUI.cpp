// The date-and-time picker's wheels: flicks, decay, snapping and the composed timestamp.
#include "ui/CalendarUI.h"

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "foundation/Clock.h"
#include "foundation/StringPreset.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Lets the user pick a day, hour and minute on three flickable wheels and keeps the choice as a
// timestamp text. Showing the screen rebuilds the list of days and sets the wheels to the present
// time. A press and release on a panel give its wheel a speed; Update then moves, slows and
// settles it, stepping the value whenever a label's height has passed. The paint handler draws
// from the same wheel state, and the text is rebuilt on each update, so OK and Cancel only have to
// close the screen.
constexpr int32_t kTextMonthDay = 104;
// First of seven consecutive text ids, in the order of tm_wday, where Sunday is 0; Wednesday is
// 231 + 3 = 234.
constexpr int32_t kTextSunday = 231;
// Entry i of these three arrays belongs to wheels_[i], so their order has to agree with kDateWheel
// and kHourWheel.
constexpr const char* kPanelNames[3] = {"DatePanel", "HourPanel", "MinutePanel"};
constexpr const char* kCanvasNames[3] = {"DateCanvasPanel", "HourCanvasPanel", "MinuteCanvasPanel"};
constexpr const char* kTemplateNames[3] = {"DateLabel", "HourLabel", "MinuteLabel"};

}  // namespace

CalendarUI::CalendarUI() = default;
CalendarUI::~CalendarUI() = default;

void CalendarUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    okButton_ = kit::Bind<VCButton>(this, "OkButton", &CalendarUI::OnOk);
    cancelButton_ = kit::Bind<VCButton>(this, "CancelButton", &CalendarUI::OnCancel);
    for (int32_t i = 0; i < 3; ++i) {
        canvases_[i] = kit::Bind(this, kCanvasNames[i], &CalendarUI::PaintWheel, kHandlerPaint);
        // The assignment inside the condition is intended: handlers are set only on a panel that
        // was found.
        if ((panels_[i] = kit::Bind(this, kPanelNames[i]))) {
            panels_[i]->SetHandler(kHandlerMouseMove, &CalendarUI::OnPanelMove);
            panels_[i]->SetHandler(kHandlerMouseDown, &CalendarUI::OnPanelDown);
            panels_[i]->SetHandler(kHandlerMouseUp, &CalendarUI::OnPanelUp);
        }
        templates_[i] = kit::Bind<VCLabel>(this, kTemplateNames[i]);
        // The label serves as a stamp: PaintWheel draws it once per visible value, so it must not
        // also show by itself.
        kit::Show(templates_[i], false);
    }
    slotLabel_ = kit::Bind<VCLabel>(this, "SlotLabel");
    resultLabel_ = kit::Bind<VCLabel>(this, "ResultLabel");
}

// Maps a panel or its canvas to the wheel's index, or -1 for other controls. The null test matters
// because an unbound panel is null too and would otherwise match a null sender.
int32_t CalendarUI::WheelOf(VisualComponent* control) const {
    for (int32_t i = 0; i < 3; ++i) {
        if (control && (control == panels_[i] || control == canvases_[i]))
            return i;
    }
    return -1;
}

float CalendarUI::LabelHeight(int32_t index) const {
    return templates_[index] ? static_cast<float>(templates_[index]->height) : 0.0f;
}

void CalendarUI::OnVisibleChanged(bool visible) {
    if (!visible)
        return;
    std::tm now{};
    GetLocalTime(now);
    days_.assign(kDayCount, std::tm{});
    for (int32_t i = 0; i < kDayCount; ++i) {
        days_[i] = now;
        // Entry kToday gets a shift of 0 and is today; lower entries are past days and higher ones
        // future days.
        AddDays(days_[i], static_cast<float>(i - kToday));
    }
    // Clears speed, offset and press state left from an earlier showing, so a wheel that was still
    // turning does not carry on.
    for (Wheel& wheel : wheels_)
        wheel = Wheel();
    wheels_[kDateWheel].value = kToday;
    wheels_[kHourWheel].value = now.tm_hour;
    wheels_[kMinuteWheel].value = now.tm_min;
    SetSlot();
    UpdateResultText();
}

void CalendarUI::SetSlot() {
    // Hours run from 0 to 23: 11 is still AM and 12 is already PM.
    if (slotLabel_)
        slotLabel_->caption = wheels_[kHourWheel].value > 11 ? "PM" : "AM";
}

void CalendarUI::PressWheel(int32_t index, int32_t x, int32_t y) {
    if (index < 0 || index > 2)
        return;
    Wheel& wheel = wheels_[index];
    // Pressing a turning wheel stops it; its value stays and the next flick is timed from zero.
    wheel.moving = false;
    wheel.speed = 0.0f;
    wheel.pressed = true;
    wheel.pressTime = 0.0f;
    wheel.downX = x;
    wheel.downY = y;
}

void CalendarUI::ReleaseWheel(int32_t index, int32_t y) {
    // A release counts only for a wheel that was pressed, so a press that began elsewhere cannot
    // turn it.
    if (index < 0 || index > 2 || !wheels_[index].pressed)
        return;
    Wheel& wheel = wheels_[index];
    wheel.pressed = false;
    if (y == wheel.downY)
        return;  // a tap turns nothing
    wheel.moving = true;
    // Press and release can fall between two updates, leaving no measured time; 1 second avoids a
    // division by zero.
    if (wheel.pressTime <= 0.0f)
        wheel.pressTime = 1.0f;
    // The average speed over the whole press: 60 down in 0.2 s gives 300. Positive means downward,
    // toward earlier values.
    wheel.speed = static_cast<float>(y - wheel.downY) / wheel.pressTime;
    wheel.direction = wheel.speed > 0.0f ? 1 : 0;
}

void CalendarUI::OnPanelDown(VisualComponent* sender, const VCEventArgs& args) {
    PressWheel(WheelOf(sender), args.x, args.y);
}

void CalendarUI::OnPanelUp(VisualComponent* sender, const VCEventArgs& args) {
    ReleaseWheel(WheelOf(sender), args.y);
}

// Dragging has no effect of its own; only the release point and the time pressed decide the turn.
void CalendarUI::OnPanelMove(VisualComponent*, const VCEventArgs&) {}

void CalendarUI::StepBack(int32_t index) {
    int32_t& value = wheels_[index].value;
    switch (index) {
    // The days end at the first entry, while hours and minutes wrap round. No wheel carries into
    // another: going back from hour 0 to 23 leaves the date alone.
    case kDateWheel: value = std::max(value - 1, 0); break;
    case kHourWheel: value = value == 0 ? 23 : value - 1; break;
    default: value = value == 0 ? 59 : value - 1; break;
    }
    if (index == kHourWheel)
        SetSlot();
}

void CalendarUI::StepForward(int32_t index) {
    int32_t& value = wheels_[index].value;
    switch (index) {
    case kDateWheel: value = std::min(value + 1, kDayCount - 1); break;
    case kHourWheel: value = value == 23 ? 0 : value + 1; break;
    default: value = value == 59 ? 0 : value + 1; break;
    }
    // Only the hour decides between AM and PM, so the other wheels need no refresh.
    if (index == kHourWheel)
        SetSlot();
}

void CalendarUI::Update(float dt) {
    CustomUI::Update(dt);
    for (Wheel& wheel : wheels_) {
        if (wheel.pressed)
            wheel.pressTime += dt;
    }
    // The settling window is at least one frame's travel at the snap speed, so a wheel at 10 frames a second
    // cannot step over it and swing about its rest for ever.
    const float window = std::max(5.0f, kSnapSpeed * std::max(dt, 0.0f));
    for (int32_t i = 0; i < 3; ++i) {
        Wheel& wheel = wheels_[i];
        if (!wheel.moving)
            continue;
        const float h = LabelHeight(i);
        wheel.offset += wheel.speed * dt;
        // The decay is per update, not per second: after ten updates about 35% of the speed is
        // left.
        wheel.speed *= 0.9f;
        // A full label height of travel turns into one step. The remainder is dropped, so a wheel
        // steps at most once here per update, however fast it is.
        if (wheel.offset > h) {
            wheel.offset = 0.0f;
            StepBack(i);
        } else if (wheel.offset < -h) {
            wheel.offset = 0.0f;
            StepForward(i);
        }
        if (std::fabs(wheel.speed) < kSnapSpeed) {
            const float o = wheel.offset;
            auto stop = [&wheel] {
                wheel.moving = false;
                wheel.offset = 0.0f;
                wheel.speed = 0.0f;
            };
            // With h 40 and window 5: within 5 of 0 the wheel rests on its value, below -35 it
            // rests on the next one and above 35 on the previous one.
            if (-window < o && o < window) {
                stop();
            } else if (o < window - h) {
                stop();
                StepForward(i);
            } else if (o > h - window) {
                stop();
                StepBack(i);
            } else if ((-h / 2 <= o && o <= -window) || (h / 2 < o && o <= h - window)) {
                // Rolls downward, from -20 to -5 back to the present value, or from above 20 on to
                // the previous one (h 40, window 5). The decay brings the speed below kSnapSpeed
                // again on the next update, so the choice is made anew each time until the wheel
                // rests.
                wheel.speed = kSnapSpeed;
            } else {
                // The mirror case, rolling upward: from 5 to 20 back to the present value, or from
                // below -20 on to the next one.
                wheel.speed = -kSnapSpeed;
            }
        }
    }
    UpdateResultText();
}

std::string CalendarUI::ValueText(int32_t index, int32_t value) const {
    std::string text;
    if (index == kDateWheel) {
        // Also covers the time before the first showing, when days_ is still empty; the result is
        // then an empty text.
        if (value < 0 || static_cast<size_t>(value) >= days_.size())
            return text;
        const std::tm& day = days_[static_cast<size_t>(value)];
        GetText(text, kTextMonthDay, day.tm_mon + 1, day.tm_mday);
        std::string weekday;
        text += GetText(weekday, kTextSunday + std::clamp(day.tm_wday, 0, 6));
        return text;
    }
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

void CalendarUI::PaintWheel(VisualComponent* sender, const VCEventArgs&) {
    const int32_t i = WheelOf(sender);
    if (i < 0 || !templates_[i])
        return;
    VCLabel* label = templates_[i];
    const Wheel& wheel = wheels_[i];
    const int32_t h = label->height;
    auto draw = [label](const std::string& text, int32_t dy) {
        label->caption = text;
        // The label is shifted only for the drawing and then put back, so each value is placed
        // relative to the same resting position.
        label->top += dy;
        label->Draw();
        label->top -= dy;
    };
    const int32_t offset = static_cast<int32_t>(wheel.offset);
    draw(ValueText(i, wheel.value), offset);
    // A resting wheel shows its value alone; a neighbour is drawn only while it turns.
    if (!wheel.moving)
        return;
    const int32_t top = i == kDateWheel ? kDayCount - 1 : (i == kHourWheel ? 23 : 59);
    // After an upward flick the next value follows one label height below, so minute 59 has 00
    // under it. The date wheel draws nothing past its last day, matching the stop in StepForward.
    if (wheel.direction == 0) {
        if (i != kDateWheel || wheel.value < top)
            draw(ValueText(i, wheel.value == top ? 0 : wheel.value + 1), offset + h);
    } else {
        // After a downward flick the previous value comes in from above, with the same wrap and
        // the same stop at the first day.
        if (i != kDateWheel || wheel.value > 0)
            draw(ValueText(i, wheel.value == 0 ? top : wheel.value - 1), offset - h);
    }
}

void CalendarUI::UpdateResultText() {
    const int32_t index = wheels_[kDateWheel].value;
    std::tm day{};
    if (index >= 0 && static_cast<size_t>(index) < days_.size())
        day = days_[static_cast<size_t>(index)];
    char buffer[64];
    // tm_year counts from 1900 and tm_mon from 0. The hour and minute come from the wheels,
    // because each day entry still holds the time at which the screen was shown.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:00.0", day.tm_year + 1900, day.tm_mon + 1,
                  day.tm_mday, wheels_[kHourWheel].value, wheels_[kMinuteWheel].value);
    resultText_ = buffer;
    if (resultLabel_)
        resultLabel_->caption = resultText_;
}

void CalendarUI::OnOk(VisualComponent*, const VCEventArgs&) {
    // The text already matches the wheels as of the last update; a wheel still turning is not
    // waited for.
    kit::Finish(this, kResultOk);
}

void CalendarUI::OnCancel(VisualComponent*, const VCEventArgs&) {
    kit::Finish(this, kResultCancel);
}

void CalendarUI::OnMessage(const UIMessage& message, bool* handled) {
    // While hidden, the screen takes no messages at all, and the base class does not see them
    // either.
    if (!IsVisible())
        return;
    if (message.id == kMsgBack) {
        // Back counts as Cancel. It is marked as handled and returns before the base class could
        // act on it as well.
        kit::Finish(this, kResultCancel);
        *handled = true;
        return;
    }
    CustomUI::OnMessage(message, handled);
}
