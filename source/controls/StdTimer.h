// Frame-driven control timers: a frame-time meter, counters, blinkers and one-shots stepped from per-frame
// updates.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <type_traits>

namespace stdtimer {

// The millisecond clock every timer measures with; null restores GetTickMs. Tests install a clock they move
// themselves, before any timer they check is made. Only the low 32 bits are used.
void SetTickSource(std::function<uint64_t()> source);
uint32_t GetTick();

// Measures the time between updates. No virtual destructor: timers are embedded in their controls by value.
class Timer {
public:
    Timer();

    // Slot 0: measures the time since the last measurement.
    virtual void Update();

    uint32_t lastTick;   // tick of the last measurement
    float rate = 0.0f;   // updates per second of the last measurement; kept when no time elapsed
    float delta = 0.0f;  // seconds of the last measurement
};

// A timer that steps its value once per period while it runs.
class Clock : public Timer {
public:
    static constexpr int32_t kPeriodic = 1;  // any other mode is one-shot
    // A clock that fell far behind catches up with at most this many steps in one update.
    static constexpr int64_t kMaxCatchUpSteps = 1 << 20;

    // Slot 0: advances by the measured time, stepping once per whole period gathered.
    void Update() override;
    // Slot 1: back to the starting value and running, counting from now.
    virtual void Start();
    // Slot 2: back to the starting value, not running.
    virtual void Stop();
    // Slot 3: running again without resetting; the paused time does not count.
    virtual void Resume();
    // Slot 4: not running; value and gathered time stay.
    virtual void Pause();
    // Slot 5: one step of the value; false ends a periodic clock.
    virtual bool Step() = 0;

    int32_t mode;
    float period;  // seconds; 0 or less never steps
    float accumulated = 0.0f;
    bool stoppedByStep = false;  // a periodic clock stopped because a step returned false
    bool running;

protected:
    Clock(int32_t mode, float period, bool running);
    ~Clock() = default;  // not deleted through the base
};

// Counts from start towards end by step (down when start >= end); past the end it wraps to start or stops at
// end.
template <class T>
class Counter final : public Clock {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "a counter counts integers");

public:
    Counter(int32_t mode = kPeriodic, float period = 0.0f, bool running = false, T value = 0, T start = 0,
            T end = 0, T step = 0, bool wrap = false)
        : Clock(mode, period, running), value(value), start(start), end(end), step(step), wrap(wrap) {}

    void Start() override {
        Clock::Start();
        value = start;
    }
    void Stop() override {
        Clock::Stop();
        value = start;
    }
    bool Step() override {
        // Wide arithmetic: a value near the type's limits, or a negative step, must not overflow.
        const long long next =
            start < end ? static_cast<long long>(value) + step : static_cast<long long>(value) - step;
        const bool passed = start < end ? next > end : next < end;
        const bool outOfRange = next > static_cast<long long>(std::numeric_limits<T>::max()) ||
                                next < static_cast<long long>(std::numeric_limits<T>::min());
        if (passed || outOfRange) {
            value = wrap ? start : end;
            return wrap;
        }
        value = static_cast<T>(next);
        return true;
    }

    T value;
    T start;
    T end;
    T step;
    bool wrap;
};

// Toggles between two values each period.
template <class T>
class FlipFlop final : public Clock {
public:
    FlipFlop(int32_t mode = kPeriodic, float period = 0.0f, bool running = false, T value = T(),
             T first = T(), T second = T())
        : Clock(mode, period, running), value(value), first(first), second(second) {}

    void Start() override {
        Clock::Start();
        value = first;
    }
    void Stop() override {
        Clock::Stop();
        value = first;
    }
    bool Step() override {
        value = value == second ? first : second;
        return true;
    }

    T value;
    T first;
    T second;
};

// Holds its initial value until one period has passed, then the fired value.
template <class T>
class SingleShot final : public Clock {
public:
    SingleShot(int32_t mode = 0, float period = 0.0f, bool running = false, T value = T(), T initial = T(),
               T firedValue = T())
        : Clock(mode, period, running), value(value), initial(initial), firedValue(firedValue) {}

    void Start() override {
        Clock::Start();
        value = initial;
    }
    void Stop() override {
        Clock::Stop();
        value = initial;
    }
    bool Step() override {
        value = firedValue;
        return false;
    }

    T value;
    T initial;
    T firedValue;
};

extern template class Counter<int>;
extern template class FlipFlop<bool>;
extern template class SingleShot<bool>;

}  // namespace stdtimer
