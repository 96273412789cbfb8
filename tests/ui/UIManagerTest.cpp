// Screen manager message queue: posting from any thread, broadcasting, ordering and dispatch per frame.
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Stands in for the screens: records every message offered and runs an optional handler.
class RecordingManager : public CustomUIManager {
public:
    std::vector<UIMessage> received;
    std::function<bool(const UIMessage&)> handler;

protected:
    bool OfferToScreens(const UIMessage& message) override {
        received.push_back(message);
        return handler ? handler(message) : false;
    }
};

std::vector<int32_t> Ids(const std::vector<UIMessage>& messages) {
    std::vector<int32_t> ids;
    for (const UIMessage& message : messages)
        ids.push_back(message.id);
    return ids;
}

TEST(UIManagerTest, QueuedMessagesArriveInOrderAtTheNextUpdate) {
    RecordingManager manager;
    UI* target = reinterpret_cast<UI*>(0x1234);
    manager.PostMessage(324, 1, 2, nullptr);
    manager.PostMessage(349, 0xFFFFFFFFFFFFFFFFull, 7, target);
    manager.PostMessage(324, 0, 0, nullptr);
    EXPECT_TRUE(manager.received.empty());

    manager.Update(0.016f);
    ASSERT_EQ(Ids(manager.received), (std::vector<int32_t>{324, 349, 324}));
    EXPECT_EQ(manager.received[0].p1, 1u);
    EXPECT_EQ(manager.received[0].p2, 2u);
    EXPECT_EQ(manager.received[1].p1, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(manager.received[1].target, target);

    manager.Update(0.016f);  // each message is delivered once
    EXPECT_EQ(manager.received.size(), 3u);
}

TEST(UIManagerTest, MessagePostedDuringDispatchWaitsForTheNextUpdate) {
    RecordingManager manager;
    manager.handler = [&manager](const UIMessage& message) {
        if (message.id < 3)
            manager.PostMessage(message.id + 1, 0, 0, nullptr);
        return true;
    };
    manager.PostMessage(1, 0, 0, nullptr);
    manager.Update(0);
    EXPECT_EQ(Ids(manager.received), (std::vector<int32_t>{1}));
    manager.Update(0);
    EXPECT_EQ(Ids(manager.received), (std::vector<int32_t>{1, 2}));
    manager.Update(0);
    manager.Update(0);
    EXPECT_EQ(Ids(manager.received), (std::vector<int32_t>{1, 2, 3}));
}

TEST(UIManagerTest, OnlyAHandledMessageSetsTheDirtyFlag) {
    RecordingManager manager;
    manager.handler = [](const UIMessage& message) { return message.id == 2; };
    EXPECT_FALSE(manager.SendMessage(1, 0, 0, nullptr));
    EXPECT_FALSE(manager.TakeDirtyFlag(true));
    EXPECT_TRUE(manager.SendMessage(2, 0, 0, nullptr));
    EXPECT_TRUE(manager.TakeDirtyFlag(false));
    EXPECT_TRUE(manager.TakeDirtyFlag(true));
    EXPECT_FALSE(manager.TakeDirtyFlag(true));
}

TEST(UIManagerTest, PostsFromSeveralThreadsAllArriveInEachThreadsOrder) {
    RecordingManager manager;
    const int kThreads = 4;
    const int kEach = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&manager, t] {
            for (int i = 0; i < kEach; ++i)
                manager.PostMessage(t, static_cast<uint64_t>(i), 0, nullptr);
        });
    }
    // Frames run while the posts arrive.
    for (int frame = 0; frame < 50; ++frame) {
        manager.Update(0);
        std::this_thread::yield();
    }
    for (std::thread& thread : threads)
        thread.join();
    manager.Update(0);

    ASSERT_EQ(manager.received.size(), static_cast<size_t>(kThreads * kEach));
    std::vector<uint64_t> next(kThreads, 0);
    for (const UIMessage& message : manager.received) {
        ASSERT_GE(message.id, 0);
        ASSERT_LT(message.id, kThreads);
        EXPECT_EQ(message.p1, next[static_cast<size_t>(message.id)]++);
    }
}

TEST(UIManagerTest, BroadcastReachesEveryManagerOrOnlyTheNumberedOne) {
    RecordingManager first;
    RecordingManager second;
    ASSERT_EQ(second.InstanceNumber(), first.InstanceNumber() + 1);

    BroadcastMessage(349, 1, 0, -1, nullptr);
    BroadcastMessage(350, 2, 0, second.InstanceNumber(), nullptr);
    BroadcastMessage(351, 3, 0, second.InstanceNumber() + 100, nullptr);  // no such manager
    first.Update(0);
    second.Update(0);
    EXPECT_EQ(Ids(first.received), (std::vector<int32_t>{349}));
    EXPECT_EQ(Ids(second.received), (std::vector<int32_t>{349, 350}));
}

TEST(UIManagerTest, DestroyedManagerNoLongerReceivesBroadcasts) {
    RecordingManager kept;
    {
        RecordingManager gone;
        BroadcastMessage(1, 0, 0, -1, nullptr);
    }
    BroadcastMessage(2, 0, 0, -1, nullptr);  // must not touch the destroyed manager
    kept.Update(0);
    EXPECT_EQ(Ids(kept.received), (std::vector<int32_t>{1, 2}));
}

TEST(UIManagerTest, CurrentManagerFollowsSetCurrentAndDestruction) {
    ASSERT_EQ(UIManager::GetCurrent(), nullptr);
    UIManager::PostToCurrent(324, 0, 0, nullptr);  // nobody current: nothing happens
    {
        RecordingManager first;
        EXPECT_EQ(UIManager::GetCurrent(), &first);  // the first manager becomes current
        RecordingManager second;
        EXPECT_EQ(UIManager::GetCurrent(), &first);

        second.SetCurrent();
        UIManager::PostToCurrent(324, 0, 0, nullptr);
        first.Update(0);
        second.Update(0);
        EXPECT_TRUE(first.received.empty());
        EXPECT_EQ(Ids(second.received), (std::vector<int32_t>{324}));
        EXPECT_EQ(UIManager::GetCurrent(), &second);
    }
    EXPECT_EQ(UIManager::GetCurrent(), nullptr);
}

// A screen handler that takes a lock which another thread holds while it posts: the poster must get through,
// because no manager lock is held while a screen runs.
TEST(UIManagerTest, PosterHoldingItsOwnLockDoesNotDeadlockWithDispatch) {
    RecordingManager manager;
    std::mutex appLock;
    std::atomic<bool> posterHoldsLock{false};
    bool handlerGotLock = false;
    std::thread poster;

    manager.handler = [&](const UIMessage& message) {
        if (message.id != 1)
            return true;
        poster = std::thread([&] {
            std::lock_guard<std::mutex> hold(appLock);
            posterHoldsLock = true;
            BroadcastMessage(2, 0, 0, manager.InstanceNumber(), nullptr);
            manager.PostMessage(3, 0, 0, nullptr);
        });
        while (!posterHoldsLock)
            std::this_thread::yield();
        // Polled with a deadline, so a deadlock fails the test instead of hanging it.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!(handlerGotLock = appLock.try_lock()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (handlerGotLock)
            appLock.unlock();
        return true;
    };
    manager.PostMessage(1, 0, 0, nullptr);
    manager.Update(0);
    poster.join();
    EXPECT_TRUE(handlerGotLock);
    manager.Update(0);
    EXPECT_EQ(Ids(manager.received), (std::vector<int32_t>{1, 2, 3}));
}

}  // namespace
