// Frame-driven control timers: measuring, catching up by whole periods, and the three stepping behaviours.
#include "controls/StdTimer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/Clock.h"

namespace stdtimer {

namespace {

std::function<uint64_t()>& TickSource() {
    static std::function<uint64_t()> source;
    return source;
}

}  // namespace

void SetTickSource(std::function<uint64_t()> source) {
    TickSource() = std::move(source);
}

uint32_t GetTick() {
    const auto& source = TickSource();
    return static_cast<uint32_t>(source ? source() : GetTickMs());
}

Timer::Timer() : lastTick(GetTick()) {}

void Timer::Update() {
    const uint32_t now = GetTick();
    // Unsigned 32-bit difference: the wrap of the millisecond counter is harmless.
    const uint32_t elapsed = now - lastTick;
    lastTick = now;
    if (elapsed != 0)
        rate = 1000.0f / static_cast<float>(elapsed);
    delta = static_cast<float>(elapsed) / 1000.0f;
}

Clock::Clock(int32_t mode, float period, bool running) : mode(mode), period(period), running(running) {}

void Clock::Update() {
    if (!running || !(period > 0.0f))  // NaN periods never step either
        return;
    Timer::Update();
    accumulated += delta;
    // Milliseconds summed as floats round a little low (0.299 + 0.001 < 0.3 in float); a ten-thousandth of
    // the period absorbs that, so a period is reached on the first update at or after it.
    const double tolerance = period * 1e-4;
    if (double{accumulated} + tolerance < period)
        return;

    if (mode != kPeriodic) {
        Step();
        running = false;
        stoppedByStep = false;
        return;
    }
    double periods = std::floor((double{accumulated} + tolerance) / period);
    double remainder = std::max(0.0, double{accumulated} - periods * period);
    if (remainder >= period) {
        periods += 1.0;
        remainder -= period;
    }
    accumulated = static_cast<float>(remainder);
    const int64_t steps =
        periods >= static_cast<double>(kMaxCatchUpSteps) ? kMaxCatchUpSteps : static_cast<int64_t>(periods);
    for (int64_t i = 0; i < steps; ++i) {
        if (!Step()) {
            running = false;
            stoppedByStep = true;
            return;
        }
    }
}

void Clock::Start() {
    accumulated = 0.0f;
    stoppedByStep = false;
    running = true;
    lastTick = GetTick();
}

void Clock::Stop() {
    accumulated = 0.0f;
    stoppedByStep = false;
    running = false;
}

void Clock::Resume() {
    running = true;
    lastTick = GetTick();
}

void Clock::Pause() {
    running = false;
}

template class Counter<int>;
template class FlipFlop<bool>;
template class SingleShot<bool>;

}  // namespace stdtimer
