// Threads against the screen managers (run under ThreadSanitizer by make tsan): producers posting and
// broadcasting while the UI thread updates, managers made and destroyed during broadcasts, and screens whose
// destructors broadcast.
#include "ui/UIManager.h"

#include "ui/ScreenTestSupport.h"
#include "ui/UI.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using screentest::LogScreen;
using screentest::ScreenFixture;

// Message ids of this file, away from the framework's own.
constexpr int32_t kProduced = 9001;
constexpr int32_t kFromDestructor = 9002;
constexpr int32_t kTexted = 9003;

// A guard against a hang: a frame loop gives up long after a healthy run would have finished.
bool BeforeDeadline(std::chrono::steady_clock::time_point start) {
    return std::chrono::steady_clock::now() - start < std::chrono::seconds(60);
}

// Counts what it receives; the UI thread is the only one that touches it.
class CountingScreen : public LogScreen {
public:
    explicit CountingScreen(const std::string& name) : LogScreen(name) {
        onMessage = [this](const UIMessage& message) {
            if (message.id == kProduced)
                ++produced;
            if (message.id == kTexted && message.text && *message.text == "notice " + std::to_string(message.p2))
                ++texted;
            return message.id == kProduced || message.id == kTexted;
        };
    }
    int produced = 0;
    int texted = 0;
};

// Broadcasts to every window as it is deleted, as a screen that cancels its requests on the way out does.
class BroadcastingScreen : public LogScreen {
public:
    using LogScreen::LogScreen;
    ~BroadcastingScreen() override { BroadcastMessage(kFromDestructor, 0, 0, -1, nullptr); }
};

class UIManagerStressTest : public ::testing::Test, public ScreenFixture {
protected:
    std::string Panels() { return Layout("panels.xml", {{"a", 2, 0, 0, 50, 50}}); }
};

TEST_F(UIManagerStressTest, ProducersPostAndBroadcastWhileTheUIThreadUpdates) {
    auto* screen = new CountingScreen("counter");
    ASSERT_TRUE(screen->LoadLayout(Panels().c_str()));
    screen->SetVisible(true);
    const int kThreads = 4;
    const int kEach = 400;
    std::atomic<int> running{kThreads};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([this, t, &running] {
            for (int i = 0; i < kEach; ++i) {
                if (t % 2 == 0)
                    manager->PostMessage(kProduced, static_cast<uint64_t>(i), 0, nullptr);
                else
                    BroadcastMessage(kProduced, static_cast<uint64_t>(i), 0, manager->InstanceNumber(), nullptr);
                BroadcastText(kTexted, "notice " + std::to_string(i), static_cast<uint64_t>(i), -1, nullptr);
            }
            --running;
        });
    }
    // The UI thread: frames, screens shown and hidden, screens loaded and closed, while the posts arrive.
    const auto start = std::chrono::steady_clock::now();
    int frame = 0;
    while (running.load() > 0 && BeforeDeadline(start)) {
        manager->Update(0.016f);
        screen->SetVisible(frame % 3 != 0);
        if (LogScreen* passing = Load("passing", Panels()))
            passing->Close();
        ++frame;
    }
    for (std::thread& producer : producers)
        producer.join();
    manager->Update(0.016f);
    EXPECT_EQ(screen->produced, kThreads * kEach);
    EXPECT_EQ(screen->texted, kThreads * kEach);
    EXPECT_EQ(manager->QueuedCount(), 0u);
}

TEST_F(UIManagerStressTest, ManagersMadeAndDestroyedDuringBroadcasts) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> broadcasters;
    for (int t = 0; t < 3; ++t) {
        broadcasters.emplace_back([&stop, t] {
            // Bounded, so the queues stay small enough for quick frames under the sanitizers.
            for (int i = 0; i < 3000 && !stop.load(); ++i) {
                BroadcastMessage(kProduced, 0, 0, t == 0 ? -1 : t + 1, nullptr);
                BroadcastText(kTexted, "notice 0", 0, -1, nullptr);
            }
        });
    }
    // Each short-lived window has a screen and messages still queued when it goes.
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < 60 && BeforeDeadline(start); ++round) {
        auto window = std::make_unique<CustomUIManager>();
        window->SetCurrent();
        auto* screen = new BroadcastingScreen("window screen");
        ASSERT_TRUE(screen->LoadLayout(Panels().c_str()));
        window->Update(0.016f);
        window.reset();
        manager->SetCurrent();
        manager->Update(0.016f);
    }
    stop = true;
    for (std::thread& broadcaster : broadcasters)
        broadcaster.join();
    manager->Update(0.016f);
    EXPECT_EQ(manager->QueuedCount(), 0u);
}

TEST_F(UIManagerStressTest, AScreenWhoseDestructorBroadcastsIsDeletedOutsideEveryLock) {
    // A second window that hears the broadcasts made while the first deletes its screens.
    auto other = std::make_unique<CustomUIManager>();
    other->SetCurrent();
    auto* listener = new CountingScreen("listener");
    int fromDestructors = 0;
    listener->onMessage = [&fromDestructors](const UIMessage& message) {
        fromDestructors += message.id == kFromDestructor ? 1 : 0;
        return true;
    };
    ASSERT_TRUE(listener->LoadLayout(Panels().c_str()));
    manager->SetCurrent();

    std::atomic<bool> stop{false};
    std::thread broadcaster([&stop] {
        for (int i = 0; i < 5000 && !stop.load(); ++i)
            BroadcastMessage(kProduced, 0, 0, -1, nullptr);
    });
    const int kScreens = 50;
    for (int i = 0; i < kScreens; ++i) {
        auto* parent = new BroadcastingScreen("parent");
        auto* child = new BroadcastingScreen("child");
        ASSERT_TRUE(parent->LoadLayout(Panels().c_str()));
        ASSERT_TRUE(child->LoadLayout(Panels().c_str()));
        parent->GetChildren()->Add(child);
        parent->onMessage = [parent](const UIMessage&) {
            parent->Close();
            return true;
        };
        manager->PostMessage(1, 0, 0, parent);
        manager->Update(0.016f);  // the parent closes in the dispatch; both are deleted at the end
        ASSERT_EQ(manager->GetCount(), 0);
    }
    stop = true;
    broadcaster.join();
    other->Update(0.016f);
    EXPECT_EQ(fromDestructors, 2 * kScreens);

    // The window's own destruction deletes a screen that broadcasts: the window has left the list by then.
    other->SetCurrent();
    ASSERT_TRUE((new BroadcastingScreen("last"))->LoadLayout(Panels().c_str()));
    manager->SetCurrent();
    other.reset();
    manager->Update(0.016f);
}

}  // namespace
