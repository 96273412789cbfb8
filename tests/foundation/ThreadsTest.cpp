// Tests for the thread wrappers: start, join and free, the calling thread's identifier and sleeping.
#include "foundation/Threads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "foundation/SyncEvent.h"

namespace {

struct Started {
    int value = 0;
    uint64_t id = 0;
};

void* RecordStart(void* argument) {
    auto* started = static_cast<Started*>(argument);
    started->value = 42;
    started->id = CurrentThreadId();
    return nullptr;
}

TEST(ThreadsTest, CreateRunsTheProcedureOnAnotherThreadAndJoinWaitsForIt) {
    Started started;
    ThreadHandle* handle = ThreadCreate(RecordStart, &started);
    ASSERT_NE(handle, nullptr);
    ThreadJoin(handle);
    ThreadFree(handle);
    ThreadFree(nullptr);
    EXPECT_EQ(started.value, 42);
    EXPECT_NE(started.id, 0u);
    EXPECT_NE(started.id, CurrentThreadId());
}

TEST(ThreadsTest, CurrentThreadIdIsThePosixIdentityOfTheCallingThread) {
    // The oracle is std::thread's native handle: the pthread_t its creator received from pthread_create,
    // not a value the thread reported about itself. Both workers are alive together, so their identities
    // cannot have been reused.
    SyncEvent* started = SyncEvent::Create(nullptr, true, false);
    SyncEvent* release = SyncEvent::Create(nullptr, true, false);
    uint64_t firstReading = 0;
    uint64_t laterReading = 0;
    std::thread worker([&] {
        firstReading = CurrentThreadId();
        started->Set();
        release->Wait(0);
        laterReading = CurrentThreadId();
    });
    ASSERT_TRUE(started->Wait(30000));

    uint64_t secondId = 0;
    std::thread second([&] { secondId = CurrentThreadId(); });
    const uint64_t secondHandle = static_cast<uint64_t>(second.native_handle());
    second.join();

    EXPECT_EQ(firstReading, static_cast<uint64_t>(worker.native_handle()));
    EXPECT_EQ(secondId, secondHandle);
    EXPECT_NE(firstReading, secondId);
    EXPECT_NE(firstReading, CurrentThreadId());
    release->Set();
    worker.join();
    EXPECT_EQ(laterReading, firstReading);  // stable for the thread's whole life
    started->Destroy();
    release->Destroy();
}

TEST(ThreadsTest, SleepMsSleepsAtLeastThatLong) {
    const auto start = std::chrono::steady_clock::now();
    SleepMs(1020);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1020));
}

}  // namespace
