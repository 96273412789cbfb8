// Tests for the thread wrappers: start, join and free, the calling thread's identifier and sleeping.
#include "foundation/Threads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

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
