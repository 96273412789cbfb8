// Tests for the recursive RefMutex: lock counting across threads and its reference count.
#include "foundation/RefMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(RefMutexTest, RecursiveLockMustBeUnlockedAsOftenBeforeAnotherThreadGetsIt) {
    RefMutex* mutex = RefMutex::Create();
    mutex->Lock();
    mutex->Lock();
    std::atomic<bool> acquired{false};
    auto tryFromOtherThread = [&] {
        std::thread other([&] {
            if (mutex->TryLock()) {
                acquired = true;
                mutex->Unlock();
            }
        });
        other.join();
    };
    tryFromOtherThread();
    EXPECT_FALSE(acquired);
    mutex->Unlock();
    tryFromOtherThread();
    EXPECT_FALSE(acquired);
    mutex->Unlock();
    tryFromOtherThread();
    EXPECT_TRUE(acquired);

    mutex->Retain();
    EXPECT_EQ(mutex->RefCount(), 2);
    mutex->Release();
    mutex->Release();  // frees it; ASan reports a leak or double free otherwise
}

}  // namespace
