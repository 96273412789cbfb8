// A signalling event: one waiter sleeps until another thread sets it or a time limit passes.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

class SyncEvent {
public:
    // A new event; `attributes` is ignored. An auto-reset event is cleared by the wait that consumes it.
    static SyncEvent* Create(const void* attributes, bool manualReset, bool initiallySet);
    // Frees the event; no thread may be waiting on it.
    void Destroy();

    // Sets the flag and wakes one waiter; nothing when it is already set.
    void Set();
    void Reset();
    // Returns when the event is set or `ms` milliseconds (0: no limit) have passed on the monotonic clock.
    // Returns whether the event was set (and, for auto-reset, consumed).
    bool Wait(uint32_t ms);

    bool IsSet();

private:
    SyncEvent(bool manualReset, bool initiallySet) : signalled_(initiallySet), manualReset_(manualReset) {}
    ~SyncEvent() = default;

    std::mutex mutex_;
    std::condition_variable condition_;
    bool signalled_;
    bool manualReset_;
};
