// Control timers on a fake millisecond clock: measuring, catching up, counters, blinkers and one-shots.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "controls/StdTimer.h"

namespace {

// Every timer made inside a test reads this clock, which only moves when the test says so.
class StdTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        stdtimer::SetTickSource([this] { return now_; });
    }
    void TearDown() override { stdtimer::SetTickSource(nullptr); }

    void Advance(uint64_t ms) { now_ += ms; }

    uint64_t now_ = 1000;
};

// Steps a started periodic counter one period at a time and collects the values it shows.
std::vector<int> CounterValues(stdtimer::Counter<int>& counter, int updates, uint64_t& now) {
    std::vector<int> values;
    for (int i = 0; i < updates; ++i) {
        now += 100;
        counter.Update();
        values.push_back(counter.value);
    }
    return values;
}

}  // namespace

TEST_F(StdTimerTest, TimerMeasuresRateAndDeltaAndKeepsTheRateWhenNoTimePassed) {
    stdtimer::Timer timer;
    Advance(20);
    timer.Update();
    EXPECT_FLOAT_EQ(timer.delta, 0.02f);
    EXPECT_FLOAT_EQ(timer.rate, 50.0f);
    EXPECT_EQ(timer.lastTick, 1020u);

    timer.Update();  // the same millisecond
    EXPECT_FLOAT_EQ(timer.delta, 0.0f);
    EXPECT_FLOAT_EQ(timer.rate, 50.0f);
}

TEST_F(StdTimerTest, TimerSurvivesTheWrapOfTheMillisecondCounter) {
    now_ = 0xfffffff0u;
    stdtimer::Timer timer;
    Advance(0x30);  // past 2^32: only the low 32 bits count
    timer.Update();
    EXPECT_FLOAT_EQ(timer.delta, 0.048f);
    EXPECT_EQ(timer.lastTick, 0x20u);
}

TEST_F(StdTimerTest, PeriodicFlipFlopCatchesUpAndCarriesTheRemainder) {
    // The caret of an edit: periodic, 0.5 s, running from construction.
    stdtimer::FlipFlop<bool> caret(stdtimer::Clock::kPeriodic, 0.5f, true, true, true, false);
    Advance(1600);
    caret.Update();
    EXPECT_FALSE(caret.value);  // toggled three times
    EXPECT_NEAR(caret.accumulated, 0.1f, 1e-5f);
    EXPECT_TRUE(caret.running);
    EXPECT_FALSE(caret.stoppedByStep);

    Advance(400);  // 0.1 + 0.4 reaches the next period
    caret.Update();
    EXPECT_TRUE(caret.value);
    EXPECT_NEAR(caret.accumulated, 0.0f, 1e-5f);
}

TEST_F(StdTimerTest, ClockDoesNotDriftWhenUpdatedLate) {
    stdtimer::FlipFlop<bool> blink(stdtimer::Clock::kPeriodic, 0.25f, true, false, false, true);
    int toggles = 0;
    bool last = blink.value;
    // 40 frames of 37 ms: 1.48 s hold five whole periods of 0.25 s.
    for (int frame = 0; frame < 40; ++frame) {
        Advance(37);
        blink.Update();
        toggles += blink.value != last;
        last = blink.value;
    }
    EXPECT_EQ(toggles, 5);
    EXPECT_NEAR(blink.accumulated, 0.23f, 1e-4f);
}

TEST_F(StdTimerTest, CounterCountsToTheEndThenStopsOrWraps) {
    struct Case {
        int start, end, step;
        bool wrap;
        std::vector<int> values;  // after each 0.1 s update
        bool running;             // at the end
        bool stoppedByStep;
    };
    const Case cases[] = {
        {0, 3, 1, false, {1, 2, 3, 3, 3}, false, true},
        {0, 3, 1, true, {1, 2, 3, 0, 1, 2, 3, 0}, true, false},
        {5, 0, 2, false, {3, 1, 0, 0}, false, true},
        {5, 0, 2, true, {3, 1, 5, 3, 1, 5}, true, false},
        // A value next to the type's limit stops at the end instead of overflowing.
        {std::numeric_limits<int>::max() - 1,
         std::numeric_limits<int>::max(),
         5,
         false,
         {std::numeric_limits<int>::max()},
         false,
         true},
        // Counting up with a negative step never reaches the end; leaving the type's range ends it.
        {std::numeric_limits<int>::min() + 3,
         std::numeric_limits<int>::max(),
         -2,
         false,
         {std::numeric_limits<int>::min() + 1, std::numeric_limits<int>::max()},
         false,
         true},
    };
    for (const Case& c : cases) {
        stdtimer::Counter<int> counter(stdtimer::Clock::kPeriodic, 0.1f, false, 0, c.start, c.end, c.step,
                                       c.wrap);
        counter.Start();
        EXPECT_EQ(counter.value, c.start);
        EXPECT_EQ(CounterValues(counter, static_cast<int>(c.values.size()), now_), c.values)
            << c.start << " to " << c.end << " step " << c.step << " wrap " << c.wrap;
        EXPECT_EQ(counter.running, c.running);
        EXPECT_EQ(counter.stoppedByStep, c.stoppedByStep);
    }
}

TEST_F(StdTimerTest, CounterCatchUpStopsAtTheFirstFalseStep) {
    stdtimer::Counter<int> frames(stdtimer::Clock::kPeriodic, 0.1f, false, 0, 0, 3, 1, false);
    frames.Start();
    Advance(1000);  // ten periods at once, but the fourth step ends the clock
    frames.Update();
    EXPECT_EQ(frames.value, 3);
    EXPECT_FALSE(frames.running);
    EXPECT_TRUE(frames.stoppedByStep);

    frames.Start();
    EXPECT_EQ(frames.value, 0);
    EXPECT_TRUE(frames.running);
    EXPECT_FALSE(frames.stoppedByStep);
}

TEST_F(StdTimerTest, SingleShotFiresOnceAtItsPeriodAndStartOrStopResetIt) {
    // The hint delay of the container: one-shot, 0.3 s, stopped until started.
    stdtimer::SingleShot<bool> hint(0, 0.3f, false, false, false, true);
    Advance(1000);
    hint.Update();
    EXPECT_FALSE(hint.value);  // not running

    hint.Start();
    Advance(299);
    hint.Update();
    EXPECT_FALSE(hint.value);
    Advance(1);
    hint.Update();
    EXPECT_TRUE(hint.value);
    EXPECT_FALSE(hint.running);
    EXPECT_FALSE(hint.stoppedByStep);  // one-shots never count as stopped by their step

    Advance(1000);
    hint.Update();
    EXPECT_TRUE(hint.value);

    hint.Stop();
    EXPECT_FALSE(hint.value);
    hint.Start();
    EXPECT_FALSE(hint.value);
    EXPECT_TRUE(hint.running);
}

TEST_F(StdTimerTest, TimeBeforeStartAndWhilePausedDoesNotCount) {
    stdtimer::FlipFlop<bool> blink(stdtimer::Clock::kPeriodic, 0.5f, false, true, true, false);
    Advance(5000);  // made long ago, started now
    blink.Start();
    Advance(400);
    blink.Update();
    EXPECT_TRUE(blink.value);
    EXPECT_NEAR(blink.accumulated, 0.4f, 1e-5f);

    blink.Pause();
    Advance(10000);
    blink.Update();  // paused: nothing moves
    EXPECT_TRUE(blink.value);
    blink.Resume();
    Advance(100);
    blink.Update();
    EXPECT_FALSE(blink.value);  // 0.4 before the pause + 0.1 after it
    EXPECT_TRUE(blink.running);
}

TEST_F(StdTimerTest, ClockWithoutAPositivePeriodNeverSteps) {
    for (float period : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        stdtimer::Counter<int> counter(stdtimer::Clock::kPeriodic, period, true, 7, 0, 10, 1, true);
        Advance(5000);
        counter.Update();
        EXPECT_EQ(counter.value, 7) << period;
        EXPECT_TRUE(counter.running);
        EXPECT_FLOAT_EQ(counter.accumulated, 0.0f);
    }
}

TEST_F(StdTimerTest, TinyPeriodCatchesUpWithABoundedNumberOfSteps) {
    // A period far below a millisecond after a long pause must not hold the frame for billions of steps.
    stdtimer::Counter<int> counter(stdtimer::Clock::kPeriodic, 1e-9f, true, 0, 0, 1000, 1, true);
    Advance(60000);
    counter.Update();
    EXPECT_TRUE(counter.running);
    EXPECT_GE(counter.accumulated, 0.0f);
    EXPECT_LT(counter.accumulated, 1e-9f);
}
