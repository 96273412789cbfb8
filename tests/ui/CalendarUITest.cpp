// The date-and-time wheels: flick speed, settling at 60 and at 10 frames a second, bounds and wraps, the result.
#include "ui/CalendarUI.h"

#include "DialogTestSupport.h"
#include "controls/VCLabel.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace {

using CalendarUITest = dialogtest::DialogFixture;

// Updates at a fixed step until the wheel rests (or the guard runs out); the frames it took.
int Settle(CalendarUI* calendar, int32_t wheel, float dt) {
    // Counting starts at 1, so a positive result means the wheel came to rest. A wheel already at
    // rest still gets one Update and returns 1, so callers that need proof of movement check
    // moving first.
    for (int frame = 1; frame <= 5000; ++frame) {
        calendar->Update(dt);
        if (!calendar->GetWheel(wheel).moving)
            return frame;
    }
    // Negative, so the callers' "greater than 0" checks fail instead of the test looping for ever.
    return -1;
}

// The whole hold is one Update between press and release, so dy / heldSeconds is the flick's
// speed: 45 px over 0.2 s is 225 px/s. A positive dy drags down and lowers the value; a negative
// one raises it.
void Flick(CalendarUI* calendar, int32_t wheel, int32_t dy, float heldSeconds) {
    calendar->PressWheel(wheel, 10, 100);
    calendar->Update(heldSeconds);
    calendar->ReleaseWheel(wheel, 100 + dy);
}

TEST_F(CalendarUITest, ShowingStartsFromTodayAndTheCurrentTime) {
    CalendarUI* calendar = OpenDialog<CalendarUI>();
    ASSERT_NE(calendar, nullptr);
    calendar->ShowModal(false);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Thirty days either side of today: 30 + 1 + 30 = 61, which puts today at index 30.
    ASSERT_EQ(calendar->GetDays().size(), 61u);
    EXPECT_EQ(calendar->GetWheel(CalendarUI::kDateWheel).value, 30);
    EXPECT_EQ(calendar->GetDays()[30].tm_mday, local.tm_mday);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    EXPECT_EQ(std::string(calendar->GetResultText()).substr(0, 10), expected);
    // The date, a separator and HH:MM fill the first 16 characters; what follows is the seconds
    // part, which stays at zero.
    EXPECT_EQ(std::string(calendar->GetResultText()).substr(16), ":00.0");
    // Neighbouring days one day apart, across month ends.
    std::tm first = calendar->GetDays()[0];
    // Copies, because mktime normalises the struct it is given.
    std::tm last = calendar->GetDays()[60];
    // The tolerance of just over an hour lets a daylight-saving change fall inside the 60 days.
    EXPECT_NEAR(std::difftime(std::mktime(&last), std::mktime(&first)), 60.0 * 86400.0, 3700.0);
}

TEST_F(CalendarUITest, AFlickHeldHalfASecondOverAHundredPixelsStartsAtTwoHundred) {
    CalendarUI* calendar = OpenDialog<CalendarUI>();
    ASSERT_NE(calendar, nullptr);
    calendar->ShowModal(false);
    calendar->PressWheel(CalendarUI::kHourWheel, 10, 100);
    // Two steps, so the hold has to add up across frames: 100 px / 0.5 s = 200. Counting the last
    // frame alone would give 400.
    calendar->Update(0.25f);
    calendar->Update(0.25f);
    calendar->ReleaseWheel(CalendarUI::kHourWheel, 200);
    const auto& wheel = calendar->GetWheel(CalendarUI::kHourWheel);
    EXPECT_TRUE(wheel.moving);
    EXPECT_FLOAT_EQ(wheel.speed, 200.0f);
    EXPECT_EQ(wheel.direction, 1);
    // A release at the press height turns nothing.
    calendar->PressWheel(CalendarUI::kMinuteWheel, 10, 100);
    calendar->ReleaseWheel(CalendarUI::kMinuteWheel, 100);
    EXPECT_FALSE(calendar->GetWheel(CalendarUI::kMinuteWheel).moving);
}

// held is the single step before the release and dt the frame step after it, so launch speed and
// frame rate vary independently.
struct SettleCase {
    const char* name;
    float dt;
    int32_t dy;
    float held;
};

class CalendarSettleTest : public CalendarUITest, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(CalendarSettleTest, AFlickedWheelComesToRestOnAValue) {
    const SettleCase c = GetParam();
    CalendarUI* calendar = OpenDialog<CalendarUI>();
    ASSERT_NE(calendar, nullptr);
    calendar->ShowModal(false);
    Flick(calendar, CalendarUI::kMinuteWheel, c.dy, c.held);
    // Without this, a wheel that never started would pass as settled after one frame.
    ASSERT_TRUE(calendar->GetWheel(CalendarUI::kMinuteWheel).moving);
    EXPECT_GT(Settle(calendar, CalendarUI::kMinuteWheel, c.dt), 0) << "never settled";
    const auto& wheel = calendar->GetWheel(CalendarUI::kMinuteWheel);
    // Exact zeros: the wheel must land squarely on a value, not merely close to it.
    EXPECT_EQ(wheel.offset, 0.0f);
    EXPECT_EQ(wheel.speed, 0.0f);
    EXPECT_GE(wheel.value, 0);
    EXPECT_LE(wheel.value, 59);
    char minute[8];
    // The colon on both sides keeps the search off the seconds, which are followed by a dot.
    std::snprintf(minute, sizeof minute, ":%02d:", wheel.value);
    EXPECT_NE(std::string(calendar->GetResultText()).find(minute), std::string::npos);
}

// The name becomes the test's suffix, so it must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Rates, CalendarSettleTest,
    ::testing::Values(SettleCase{"SixtyFpsSlowDown", 1.0f / 60.0f, 45, 0.2f},
                      SettleCase{"SixtyFpsFastUp", 1.0f / 60.0f, -300, 0.1f},
                      SettleCase{"TenFpsSlowDown", 0.1f, 45, 0.2f},
                      SettleCase{"TenFpsSlowUp", 0.1f, -25, 0.1f},
                      SettleCase{"TenFpsFastDown", 0.1f, 400, 0.1f},
                      // 100 px/s: the first frame leaves it 10 px down, where steps of 20 px at the snap speed
                      // would jump over a 5-pixel rest window back and forth for ever.
                      SettleCase{"TenFpsGentle", 0.1f, 100, 1.0f},
                      SettleCase{"FiveFps", 0.2f, 70, 0.2f}),
    [](const ::testing::TestParamInfo<SettleCase>& info) { return std::string(info.param.name); });

TEST_F(CalendarUITest, TheDateWheelStopsAtItsEndsWhileHoursAndMinutesWrap) {
    CalendarUI* calendar = OpenDialog<CalendarUI>();
    ASSERT_NE(calendar, nullptr);
    calendar->ShowModal(false);
    // Long flicks upward step forward far past the last day.
    for (int i = 0; i < 3; ++i) {
        Flick(calendar, CalendarUI::kDateWheel, -600, 0.05f);
        ASSERT_GT(Settle(calendar, CalendarUI::kDateWheel, 1.0f / 60.0f), 0);
    }
    EXPECT_EQ(calendar->GetWheel(CalendarUI::kDateWheel).value, 60);
    // Twice as many flicks as above, since the wheel now has 60 days to cross instead of 30.
    for (int i = 0; i < 6; ++i) {
        Flick(calendar, CalendarUI::kDateWheel, 600, 0.05f);
        ASSERT_GT(Settle(calendar, CalendarUI::kDateWheel, 1.0f / 60.0f), 0);
    }
    EXPECT_EQ(calendar->GetWheel(CalendarUI::kDateWheel).value, 0);

    // Hours: every value seen stays in 0..23, the slot follows, and a wrap shows up as a jump back.
    bool wrapped = false;
    // The wheel starts at the current hour, so the steps are checked against the value last seen,
    // not a fixed one.
    int previous = calendar->GetWheel(CalendarUI::kHourWheel).value;
    auto* slot = static_cast<VCLabel*>(screentest::Control(calendar, "SlotLabel"));
    for (int i = 0; i < 30 && !wrapped; ++i) {
        Flick(calendar, CalendarUI::kHourWheel, -200, 0.1f);
        // Stepped by hand instead of through Settle, because the value and the slot are checked
        // after every frame.
        for (int frame = 0; frame < 5000 && calendar->GetWheel(CalendarUI::kHourWheel).moving; ++frame) {
            calendar->Update(1.0f / 60.0f);
            const int hour = calendar->GetWheel(CalendarUI::kHourWheel).value;
            ASSERT_GE(hour, 0);
            ASSERT_LE(hour, 23);
            EXPECT_EQ(slot->caption, hour > 11 ? "PM" : "AM");
            if (hour == 0 && previous == 23)
                wrapped = true;
            // A frame may advance the hour by one at most: 22 gives 23, and 23 gives (23 + 1) % 24
            // = 0.
            if (hour != previous)
                EXPECT_EQ(hour, (previous + 1) % 24) << "forward steps one at a time";
            previous = hour;
        }
    }
    EXPECT_TRUE(wrapped);
}

TEST_F(CalendarUITest, OkCancelAndBack) {
    CalendarUI* calendar = OpenDialog<CalendarUI>();
    ASSERT_NE(calendar, nullptr);
    calendar->ShowModal(false);
    screentest::Control(calendar, "OkButton")->OnClick();
    EXPECT_EQ(calendar->GetResult(), kResultOk);
    // Shown again after OK, so the cancel result below has to come from the message and can't be
    // left over from the click.
    calendar->ShowModal(false);
    bool handled = false;
    calendar->OnMessage(UIMessage{1, 0, 0, nullptr, nullptr}, &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(calendar->GetResult(), kResultCancel);
    EXPECT_FALSE(calendar->IsVisible());
}

}  // namespace
