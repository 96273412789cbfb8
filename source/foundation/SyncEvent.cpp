// A signalling event over a mutex and a condition variable.
#include "foundation/SyncEvent.h"

#include <chrono>

SyncEvent* SyncEvent::Create(const void*, bool manualReset, bool initiallySet) {
    return new SyncEvent(manualReset, initiallySet);
}

void SyncEvent::Destroy() { delete this; }

void SyncEvent::Set() {
    std::lock_guard lock(mutex_);
    if (!signalled_) {
        signalled_ = true;
        condition_.notify_one();
    }
}

void SyncEvent::Reset() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

bool SyncEvent::Wait(uint32_t ms) {
    std::unique_lock lock(mutex_);
    // The predicate loop makes spurious wake-ups harmless; steady_clock keeps clock changes out of the deadline.
    auto isSet = [this] { return signalled_; };
    if (ms == 0) {
        condition_.wait(lock, isSet);
    } else if (!condition_.wait_until(lock, std::chrono::steady_clock::now() + std::chrono::milliseconds(ms),
                                      isSet)) {
        return false;
    }
    if (!manualReset_)
        signalled_ = false;
    return true;
}

bool SyncEvent::IsSet() {
    std::lock_guard lock(mutex_);
    return signalled_;
}
