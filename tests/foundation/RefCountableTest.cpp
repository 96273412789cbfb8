// Reference counting, the recursive RefMutex, SyncEvent and the thread wrappers.
#include "foundation/RefCountable.h"
#include "foundation/RefMutex.h"
#include "foundation/SyncEvent.h"
#include "foundation/Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

class Counted : public RefCountable {
public:
    explicit Counted(int* deletions) : deletions_(deletions) {}
    ~Counted() override { ++*deletions_; }

private:
    int* deletions_;
};

TEST(RefCountableTest, LastReleaseDeletesExactlyOnce) {
    int deletions = 0;
    auto* object = new Counted(&deletions);
    EXPECT_EQ(object->RefCount(), 1);
    EXPECT_TRUE(object->Retain());
    object->Release();
    EXPECT_EQ(deletions, 0);
    object->Release();
    EXPECT_EQ(deletions, 1);
}

TEST(RefCountableTest, RefPtrAssignRetainsNewBeforeReleasingOld) {
    int deletions = 0;
    {
        RefPtr<Counted> pointer = MakeRef<Counted>(&deletions);
        Counted* object = pointer.Get();
        EXPECT_EQ(object->RefCount(), 1);

        pointer.Assign(object);  // the held object: nothing changes
        EXPECT_EQ(object->RefCount(), 1);

        // Assigning an object that only the old holder keeps alive must not free it on the way.
        RefPtr<Counted> other(object);
        EXPECT_EQ(object->RefCount(), 2);
        other = std::move(pointer);
        EXPECT_FALSE(pointer);
        EXPECT_EQ(object->RefCount(), 1);
        EXPECT_EQ(deletions, 0);

        RefPtr<Counted> copy = other;
        EXPECT_EQ(object->RefCount(), 2);
        copy.Reset();
        EXPECT_EQ(object->RefCount(), 1);
    }
    EXPECT_EQ(deletions, 1);
}

// An object whose count reached zero is being destroyed: a lookup that finds it must not revive it.
class SelfRetainer : public RefCountable {
public:
    explicit SelfRetainer(bool* retained) : retained_(retained) {}
    ~SelfRetainer() override {
        RefPtr<SelfRetainer> late(this);
        *retained_ = static_cast<bool>(late);
    }

private:
    bool* retained_;
};

TEST(RefCountableTest, DyingObjectIsNotRetained) {
    bool retained = true;
    MakeRef<SelfRetainer>(&retained).Reset();
    EXPECT_FALSE(retained);
}

TEST(RefCountableTest, CountsStayExactUnderConcurrentRetainAndRelease) {
    int deletions = 0;
    RefPtr<Counted> shared = MakeRef<Counted>(&deletions);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                RefPtr<Counted> local(shared.Get());
                RefPtr<Counted> second = local;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(shared->RefCount(), 1);
    shared.Reset();
    EXPECT_EQ(deletions, 1);
}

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

TEST(SyncEventTest, AutoResetEventIsConsumedByOneWait) {
    SyncEvent* event = SyncEvent::Create(nullptr, false, true);
    EXPECT_TRUE(event->Wait(0));   // already set: returns at once and clears it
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
    std::thread waiter([&] {
        woke = event->Wait(0);
    });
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

void* StoreArgument(void* argument) {
    *static_cast<int*>(argument) = 42;
    return nullptr;
}

TEST(ThreadsTest, CreateJoinFreeAndIdentity) {
    int value = 0;
    ThreadHandle* handle = ThreadCreate(StoreArgument, &value);
    ASSERT_NE(handle, nullptr);
    ThreadJoin(handle);
    ThreadFree(handle);
    ThreadFree(nullptr);
    EXPECT_EQ(value, 42);

    uint64_t otherId = 0;
    std::thread other([&] { otherId = CurrentThreadId(); });
    other.join();
    EXPECT_NE(otherId, CurrentThreadId());
    EXPECT_EQ(CurrentThreadId(), CurrentThreadId());
}

TEST(ThreadsTest, SleepMsSleepsAtLeastThatLong) {
    const auto start = std::chrono::steady_clock::now();
    SleepMs(1020);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1020));
}

}  // namespace
