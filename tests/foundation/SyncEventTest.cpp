// Tests for SyncEvent: auto and manual reset, waking across threads and timed waits.
#include "foundation/SyncEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(SyncEventTest, AutoResetEventIsConsumedByOneWait) {
    SyncEvent* event = SyncEvent::Create(nullptr, false, true);
    EXPECT_TRUE(event->Wait(0));  // already set: returns at once and clears it
    EXPECT_FALSE(event->IsSet());
    EXPECT_FALSE(event->Wait(20));  // a second wait times out
    event->Set();
    event->Set();  // setting twice still wakes one wait
    EXPECT_TRUE(event->Wait(1000));
    EXPECT_FALSE(event->Wait(1));
    event->Destroy();
}

TEST(SyncEventTest, ManualResetEventStaysSetUntilReset) {
    SyncEvent* event = SyncEvent::Create(nullptr, true, false);
    event->Set();
    EXPECT_TRUE(event->Wait(1));
    EXPECT_TRUE(event->Wait(1));
    event->Reset();
    EXPECT_FALSE(event->Wait(1));
    event->Destroy();
}

TEST(SyncEventTest, WaitWakesWhenAnotherThreadSets) {
    SyncEvent* event = SyncEvent::Create(nullptr, false, false);
    std::atomic<bool> woke{false};
    std::thread waiter([&] { woke = event->Wait(0); });
    event->Set();
    waiter.join();
    EXPECT_TRUE(woke);
    event->Destroy();
}

TEST(SyncEventTest, TimedWaitLastsAtLeastItsLimit) {
    SyncEvent* event = SyncEvent::Create(nullptr, false, false);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event->Wait(1500));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    event->Destroy();
}

}  // namespace
