// Screen manager message queue: posting from any thread, broadcasting, ordering and dispatch per frame.
#include "ui/UIManager.h"

#include "controls/VCContainer.h"
#include "controls/VCPanel.h"
#include "foundation/MessagePort.h"
#include "support/EventRecorder.h"
#include "support/RecordingDisplay.h"
#include "ui/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Stands in for the screens: records every message offered and runs an optional handler.
class RecordingManager : public CustomUIManager {
public:
    // Copies in the order the messages were offered. Only the thread that calls Update or
    // SendMessage appends here, so the vector needs no lock while other threads post.
    std::vector<UIMessage> received;
    // Optional. Left empty, every message counts as unhandled; otherwise its result is the answer
    // to the offer, which SendMessage returns and which decides whether the dirty flag is set.
    std::function<bool(const UIMessage&)> handler;

protected:
    bool OfferToScreens(const UIMessage& message) override {
        // Recorded before the handler runs, so a message is on the list whatever the handler does
        // with it.
        received.push_back(message);
        return handler ? handler(message) : false;
    }
};

// Reduces messages to their ids, so that content and order are checked by comparing one vector.
std::vector<int32_t> Ids(const std::vector<UIMessage>& messages) {
    std::vector<int32_t> ids;
    for (const UIMessage& message : messages)
        ids.push_back(message.id);
    return ids;
}

TEST(UIManagerTest, QueuedMessagesArriveInOrderAtTheNextUpdate) {
    RecordingManager manager;
    // No object lives at this address. The recording manager only stores the pointer and the test
    // only compares it, so it must never be dereferenced on this path.
    UI* target = reinterpret_cast<UI*>(0x1234);
    manager.PostMessage(324, 1, 2, nullptr);
    // All 64 bits of p1 are set, so a queue that narrowed the value to 32 bits on the way would
    // fail the comparison below.
    manager.PostMessage(349, 0xFFFFFFFFFFFFFFFFull, 7, target);
    manager.PostMessage(324, 0, 0, nullptr);
    EXPECT_TRUE(manager.received.empty());

    manager.Update(0.016f);
    // An ASSERT, because the lines below index into the vector. Id 324 appears twice: equal ids
    // are queued separately and not merged.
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
    // Ids 1 and 2 each post their successor from inside the dispatch, and 3 ends the chain. If an
    // update also drained what arrives while it runs, the first one would already deliver 1, 2 and
    // 3.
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
    // The third update delivers 3, which posts nothing. The fourth finds an empty queue, so the
    // list stays at three entries.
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
    // The argument says whether to clear the flag. With false it is only read, so the next call
    // still sees it; with true it is read and cleared, so the call after that returns false.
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
        // The id carries the thread's number and p1 its own counter. That lets the receiver check
        // the order within each thread while leaving the interleaving between threads open.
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
    // After the joins nothing more can arrive, so this update collects whatever was posted after
    // the last frame. Without it the total could fall short of 4 * 500 = 2000.
    manager.Update(0);

    ASSERT_EQ(manager.received.size(), static_cast<size_t>(kThreads * kEach));
    // next[t] is the counter expected from thread t. It starts at 0 and moves on with each
    // message, so a lost, repeated or swapped post shows up as a mismatch. The id is range-checked
    // first because it serves as the index.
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
    // Numbers are handed out consecutively as managers are made, so the two differ by one here.
    ASSERT_EQ(second.InstanceNumber(), first.InstanceNumber() + 1);

    // Window number -1 addresses every manager, so 349 lands in both queues, while 350 lands only
    // in the queue of the manager whose number it names.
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
        // Message 1 is queued in both managers, and the copy held by this one goes with it at the
        // end of the block. The kept manager still holds its own 1 and then receives 2.
        RecordingManager gone;
        BroadcastMessage(1, 0, 0, -1, nullptr);
    }
    BroadcastMessage(2, 0, 0, -1, nullptr);  // must not touch the destroyed manager
    kept.Update(0);
    EXPECT_EQ(Ids(kept.received), (std::vector<int32_t>{1, 2}));
}

TEST(UIManagerTest, CurrentManagerFollowsSetCurrentAndDestruction) {
    // The current manager is shared by the whole process, so this precondition holds only if no
    // earlier test left a manager alive.
    ASSERT_EQ(UIManager::GetCurrent(), nullptr);
    UIManager::PostToCurrent(324, 0, 0, nullptr);  // nobody current: nothing happens
    {
        RecordingManager first;
        EXPECT_EQ(UIManager::GetCurrent(), &first);  // the first manager becomes current
        RecordingManager second;
        EXPECT_EQ(UIManager::GetCurrent(), &first);

        second.SetCurrent();
        UIManager::PostToCurrent(324, 0, 0, nullptr);
        // Both managers are updated, so the empty list of the first shows that the message was not
        // queued there, rather than that it was still waiting.
        first.Update(0);
        second.Update(0);
        EXPECT_TRUE(first.received.empty());
        EXPECT_EQ(Ids(second.received), (std::vector<int32_t>{324}));
        EXPECT_EQ(UIManager::GetCurrent(), &second);
    }
    // Locals are destroyed in reverse, so second goes while it is the current manager and first
    // follows. No pointer to either may remain afterwards.
    EXPECT_EQ(UIManager::GetCurrent(), nullptr);
}

// The feeds and the data centre reach the windows only through the port the managers install: the same
// broadcast, texts owned by the message, and the current window by its number.
TEST(UIManagerTest, TheMessagePortReachesTheManagersAsTheBroadcastDoes) {
    RecordingManager first;  // installs the port
    RecordingManager second;
    MessagePort& port = GetMessagePort();
    EXPECT_EQ(port.CurrentWindow(), first.InstanceNumber());
    second.SetCurrent();
    EXPECT_EQ(port.CurrentWindow(), second.InstanceNumber());

    // Traced by window: 349 and 352 go to every window, 350 to the first, 351 to the second, and
    // 353 to the current one, which is the second. That gives 349, 350, 352 and 349, 351, 352,
    // 353.
    port.Post(349, 1, 2, MessagePort::kEveryWindow);
    port.Post(350, 3, 0, first.InstanceNumber());
    port.PostText(351, "notice", 4, second.InstanceNumber());
    std::string key = "sub-2330";
    port.PostKey(352, key, 5, MessagePort::kEveryWindow);
    key.assign("sub-0050");  // the queued messages keep their own copy
    port.PostToCurrent(353, 6, 7);
    first.Update(0);
    second.Update(0);

    EXPECT_EQ(Ids(first.received), (std::vector<int32_t>{349, 350, 352}));
    ASSERT_EQ(Ids(second.received), (std::vector<int32_t>{349, 351, 352, 353}));
    EXPECT_EQ(second.received[0].p1, 1u);
    EXPECT_EQ(second.received[0].p2, 2u);
    // Must hold before the text is dereferenced. A text post leaves p1 at 0 and carries its number
    // in p2.
    ASSERT_TRUE(second.received[1].text);
    EXPECT_EQ(*second.received[1].text, "notice");
    EXPECT_EQ(second.received[1].p1, 0u);
    EXPECT_EQ(second.received[1].p2, 4u);
    // For a key, p1 holds the address of the characters. Both windows must still read the old
    // value, although the string it came from was reassigned before the updates ran.
    EXPECT_STREQ(reinterpret_cast<const char*>(second.received[2].p1), "sub-2330");
    EXPECT_STREQ(reinterpret_cast<const char*>(first.received[2].p1), "sub-2330");
    EXPECT_EQ(second.received[3].p1, 6u);
    EXPECT_EQ(second.received[3].p2, 7u);
    for (const UIMessage& message : second.received)
        EXPECT_EQ(message.target, nullptr);
}

// A screen handler that takes a lock which another thread holds while it posts: the poster must get through,
// because no manager lock is held while a screen runs.
TEST(UIManagerTest, PosterHoldingItsOwnLockDoesNotDeadlockWithDispatch) {
    RecordingManager manager;
    std::mutex appLock;
    std::atomic<bool> posterHoldsLock{false};
    // A plain bool is enough: the handler runs inside Update on the test's own thread, and the
    // poster never touches it.
    bool handlerGotLock = false;
    std::thread poster;

    manager.handler = [&](const UIMessage& message) {
        // Messages 2 and 3 return here. Starting a second thread while poster is still joinable
        // would terminate the program.
        if (message.id != 1)
            return true;
        // Started from inside the handler, so both posts happen while a dispatch is under way and
        // while the poster holds appLock.
        poster = std::thread([&] {
            std::lock_guard<std::mutex> hold(appLock);
            posterHoldsLock = true;
            BroadcastMessage(2, 0, 0, manager.InstanceNumber(), nullptr);
            manager.PostMessage(3, 0, 0, nullptr);
        });
        // Without this wait the handler could take appLock before the poster did, and the test
        // would pass without ever creating the contention.
        while (!posterHoldsLock)
            std::this_thread::yield();
        // Polled with a deadline, so a deadlock fails the test instead of hanging it.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The lock becomes free only after the poster has finished both posts. If the manager held
        // its queue lock during dispatch, the poster would block in the first post and every
        // attempt here would fail until the deadline.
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
    // Messages 2 and 3 were queued during the first dispatch, so they arrive only now, in the
    // order the poster sent them.
    manager.Update(0);
    EXPECT_EQ(Ids(manager.received), (std::vector<int32_t>{1, 2, 3}));
}

// ---- Input, size and drawing: the manager's container ----

struct InputStep {
    int32_t type;
    int32_t x, y;
    int32_t key;
    // When set, this pointer is passed to OnInput in place of the address of key.
    const char* text;
};

struct InputCase {
    const char* name;
    std::vector<InputStep> steps;
    std::vector<std::string> expected;  // the control's events after the pointer came to rest on it
};

// GoogleTest finds this by argument lookup and prints the case's name in its output instead of a
// dump of the struct's bytes.
void PrintTo(const InputCase& c, std::ostream* out) {
    *out << c.name;
}

class UIManagerInputTest : public ::testing::TestWithParam<InputCase> {};

// A focused control at (10, 10), 100 x 100, with the pointer resting on it; each case's steps then arrive
// through OnInput.
TEST_P(UIManagerInputTest, InputTypesReachTheContainer) {
    const InputCase& c = GetParam();
    testsupport::RecordingDisplay display;
    // The display is set before the manager is made and cleared after the inner block has
    // destroyed it, so the manager never outlives the display it uses.
    SetCurrentDisplay(&display);
    {
        CustomUIManager manager;
        controltest::EventRecorder recorder;  // outlives the control, as a screen outlives its controls
        VisualComponent control;
        control.left = 10;
        control.top = 10;
        control.width = 100;
        control.height = 100;
        control.focusable = true;
        recorder.Listen(control);
        manager.GetContainer()->Add(&control);
        // Key and text steps carry no useful position; they reach the control because it has the
        // focus.
        manager.GetContainer()->SetFocus(&control);
        // The point lies inside the control, which spans 10 to 110 on both axes. Resting there
        // first gets the events of the pointer's arrival out of the way, and clearing the log
        // leaves only what the steps cause.
        const int32_t rest[2] = {20, 30};
        manager.OnInput(kInputPointerMove, rest, nullptr);
        recorder.log.clear();

        for (const InputStep& step : c.steps) {
            const int32_t point[2] = {step.x, step.y};
            // OnInput takes its data untyped: characters for a text step, the address of an
            // int32_t for the others. Pointer steps pass the address of an unused 0.
            const void* key = step.text ? static_cast<const void*>(step.text) : &step.key;
            manager.OnInput(step.type, point, key);
        }
        EXPECT_EQ(recorder.log, c.expected) << c.name;
    }
    SetCurrentDisplay(nullptr);
}

// Expected positions are relative to the control at (10, 10): a press at (20, 30) is logged as 10
// 20, a release at (21, 31) as 11 21. The first number is the button, 0 for left and 1 for right.
// A right press and release gives no click, a double click arrives as one event without a down,
// and the space key, 32, clicks on its key down, before the key up. Unknown types must log
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Types, UIManagerInputTest,
    ::testing::Values(
        InputCase{"left down", {{0, 20, 30, 0, nullptr}}, {"c down 0 10 20"}},
        InputCase{"left click", {{0, 20, 30, 0, nullptr}, {1, 21, 31, 0, nullptr}},
                  {"c down 0 10 20", "c up 0 11 21", "c click"}},
        InputCase{"left double click", {{2, 20, 30, 0, nullptr}}, {"c dblclick 0 10 20"}},
        InputCase{"right down", {{3, 20, 30, 0, nullptr}}, {"c down 1 10 20"}},
        InputCase{"right click", {{3, 20, 30, 0, nullptr}, {4, 20, 30, 0, nullptr}},
                  {"c down 1 10 20", "c up 1 10 20"}},
        InputCase{"right double click", {{5, 20, 30, 0, nullptr}}, {"c dblclick 1 10 20"}},
        InputCase{"pointer move", {{6, 25, 35, 0, nullptr}}, {"c move 15 25"}},
        InputCase{"key down", {{7, 0, 0, 65, nullptr}}, {"c keydown 65"}},
        InputCase{"key up", {{8, 0, 0, 66, nullptr}}, {"c keyup 66"}},
        InputCase{"text", {{9, 0, 0, 0, "\xe8\x82\xa1"}}, {"c char \xe8\x82\xa1"}},
        InputCase{"space clicks", {{7, 0, 0, 32, nullptr}, {8, 0, 0, 32, nullptr}},
                  {"c keydown 32", "c click", "c keyup 32"}},
        InputCase{"unknown types", {{10, 20, 30, 0, nullptr}, {-1, 20, 30, 0, nullptr}, {333, 20, 30, 0, nullptr}},
                  {}}),
    [](const ::testing::TestParamInfo<InputCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so "left
        // down" becomes left_down. Names must also stay unique after the replacement.
        std::string name = info.param.name;
        for (char& ch : name) {
            if (ch == ' ')
                ch = '_';
        }
        return name;
    });

TEST(UIManagerTest, PointerEventsStoreThePositionAndEventsWithoutDataAreIgnored) {
    CustomUIManager manager;
    const int32_t point[2] = {40, 50};
    const int32_t key = 65;
    manager.OnInput(kInputPointerMove, point, nullptr);
    const int32_t elsewhere[2] = {7, 8};
    manager.OnInput(kInputKeyDown, elsewhere, &key);  // keys do not move the pointer
    // A press without a point, and below it a key and a text event without data, must return
    // without reading the null pointer and without changing the stored position.
    manager.OnInput(kInputLeftDown, nullptr, nullptr);
    manager.OnInput(kInputKeyUp, nullptr, nullptr);
    manager.OnInput(kInputText, nullptr, nullptr);
    int32_t x = 0;
    int32_t y = 0;
    manager.GetLastPointer(x, y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 50);
    // The container keeps its own record of the pointer, which has to agree with the manager's.
    manager.GetContainer()->GetPointer(&x, &y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 50);
}

TEST(UIManagerTest, ResizeSetsTheScreenSizeAndDrawingFollowsTheViewport) {
    testsupport::RecordingDisplay display;
    SetCurrentDisplay(&display);
    {
        CustomUIManager manager;
        int32_t width = 0;
        int32_t height = 0;
        manager.GetScreenSize(width, height);
        EXPECT_EQ(width, 800);  // the recording display's viewport
        EXPECT_EQ(height, 600);
        manager.Resize(1280, 720);
        manager.GetScreenSize(width, height);
        EXPECT_EQ(width, 1280);
        EXPECT_EQ(height, 720);

        VCPanel panel;
        panel.left = 5;
        panel.top = 6;
        panel.width = 7;
        panel.height = 8;
        // Without a bevel the panel is drawn as a single FillRect, which the count below relies
        // on.
        panel.bevelStyle = BEVEL_NONE;
        manager.GetContainer()->Add(&panel);
        const int32_t viewport[4] = {0, 0, 1280, 720};
        // Drawing follows the display's viewport, so it is brought in line with the new size
        // first; the checks after the draw expect 1280 x 720 to stand.
        display.SetViewport(viewport);
        display.ClearCalls();
        manager.DrawControls();
        ASSERT_EQ(display.CallsNamed("FillRect").size(), 1u);
        EXPECT_EQ(display.CallsNamed("FillRect")[0].args, (std::vector<int32_t>{5, 6, 7, 8}));
        manager.GetScreenSize(width, height);
        EXPECT_EQ(width, 1280);
        EXPECT_EQ(height, 720);
    }
    SetCurrentDisplay(nullptr);
}

}  // namespace

// ---- Dispatch to real screens ----

namespace screens {

using screentest::Control;
using screentest::LogScreen;
using screentest::ScreenFixture;

class UIManagerScreensTest : public ::testing::Test, public ScreenFixture {
protected:
    // The rectangle of b lies within that of a: 50 to 70 inside 10 to 110 on both axes.
    std::string Panels() { return Layout("panels.xml", {{"a", 2, 10, 10, 100, 100}, {"b", 2, 50, 50, 20, 20}}); }
    // The log also takes updates, activations and resizes. Keeping only the message lines lets a
    // test compare exactly which screens were asked, and in what order.
    std::vector<std::string> Messages() const {
        std::vector<std::string> lines;
        for (const std::string& line : log) {
            if (line.find(" message ") != std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(UIManagerScreensTest, DispatchAsksTheTargetThenTheCurrentScreenThenTheOthersHiddenOnesToo) {
    LogScreen* first = Load("first", Panels(), &log);
    LogScreen* second = Load("second", Panels(), &log);
    LogScreen* third = Load("third", Panels(), &log);
    LogScreen* fourth = Load("fourth", Panels(), &log);
    third->SetActive(true);  // current and visible; the others stay hidden

    struct Case {
        const char* name;
        UI* target;
        LogScreen* handler;  // the screen that handles it, or null
        std::vector<std::string> asked;
    };
    // With the third screen current, the order is target, current, then the rest as they were
    // loaded. A target of second gives second, third, first, fourth. When the target is the
    // current screen it is still asked only once, and a screen that handles the message ends the
    // list.
    const Case cases[] = {
        {"target first", second, nullptr,
         {"second message 7", "third message 7", "first message 7", "fourth message 7"}},
        {"current is target", third, nullptr,
         {"third message 7", "first message 7", "second message 7", "fourth message 7"}},
        {"no target", nullptr, nullptr,
         {"third message 7", "first message 7", "second message 7", "fourth message 7"}},
        {"handled by target", fourth, fourth, {"fourth message 7"}},
        {"handled by a hidden one", nullptr, second, {"third message 7", "first message 7", "second message 7"}},
    };
    for (const Case& c : cases) {
        // Handlers are replaced for each case because they capture it. Only the screen named as
        // handler returns true; with a null handler all of them refuse, so everyone gets asked.
        for (LogScreen* screen : {first, second, third, fourth})
            screen->onMessage = [screen, &c](const UIMessage&) { return screen == c.handler; };
        log.clear();
        // Clears a flag left by loading or by the previous case, so the check at the end sees only
        // what this message did.
        manager->TakeDirtyFlag(true);
        EXPECT_EQ(manager->SendMessage(7, 0, 0, c.target), c.handler != nullptr) << c.name;
        EXPECT_EQ(Messages(), c.asked) << c.name;
        EXPECT_EQ(manager->TakeDirtyFlag(true), c.handler != nullptr) << c.name;
    }
}

// Screens that subscribe one topic share its subscription id: a feed's notice that one of them takes still
// reaches the others (the overview's index chart behind the contribution pop-up), while any other message
// stops at the screen that handles it.
TEST_F(UIManagerScreensTest, AFeedsNoticeReachesEveryScreenHoweverManyHandleIt) {
    LogScreen* popup = Load("popup", Panels(), &log);
    LogScreen* overview = Load("overview", Panels(), &log);
    popup->SetActive(true);
    std::vector<std::string> keys;
    popup->onMessage = [](const UIMessage&) { return true; };
    overview->onMessage = [&keys](const UIMessage& message) {
        if (message.text)
            keys.push_back(*message.text);
        return true;
    };
    // 41 and 42 are feed notices and reach both screens although the pop-up handles them. 43
    // carries the same key but is an ordinary broadcast, so it stops at the pop-up, which is
    // current and asked first.
    BroadcastFeedKeyNotice(41, "sub-101", 0);
    BroadcastFeedNotice(42, 0, 0);
    BroadcastKeyText(43, "sub-101", 0, -1, nullptr);
    manager->TakeDirtyFlag(true);
    manager->Update(0.0f);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"popup message 41", "overview message 41", "popup message 42",
                                                    "overview message 42", "popup message 43"}));
    // One entry only: 41 brought its key, 42 has no text, and 43 never got as far as the overview.
    EXPECT_EQ(keys, std::vector<std::string>{"sub-101"});
    EXPECT_TRUE(manager->TakeDirtyFlag(true));
}

TEST_F(UIManagerScreensTest, QueuedMessagesKeepTheirTextAndSkipATargetThatIsGone) {
    LogScreen* keeper = Load("keeper", Panels(), &log);
    LogScreen* gone = Load("gone", Panels(), &log);
    std::string seen;
    keeper->onMessage = [&seen](const UIMessage& message) {
        if (message.text)
            seen = *message.text;
        return false;
    };
    std::string reply = "first reply";
    // Addressed to this manager by its number and to no particular screen, so the keeper gets to
    // see it.
    BroadcastText(8, reply, 0, manager->InstanceNumber(), nullptr);
    reply = "overwritten by the next reply";  // the queued message owns its copy
    manager->PostMessage(25, 0, 0, gone);
    gone->Close();
    manager->Update(0.0f);  // the text message is dispatched; gone is deleted at the end
    EXPECT_EQ(seen, "first reply");
    // The message for gone was dispatched while gone was closed: it reached only the others.
    EXPECT_EQ(std::count(log.begin(), log.end(), "gone message 25"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "keeper message 25"), 1);

    // Posted for a screen deleted before the next update: nobody touches the freed target.
    LogScreen* late = Load("late", Panels(), &log);
    manager->PostMessage(26, 0, 0, late);
    late->Close();
    manager->Update(0.0f);
    manager->Update(0.0f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "keeper message 26"), 1);
}

TEST_F(UIManagerScreensTest, AScreenClosedDuringDispatchIsDeletedAtTheEndOfThatUpdateWithItsChildren) {
    LogScreen* parent = Load("parent", Panels(), &log);
    LogScreen* child = Load("child", Panels(), &log);
    LogScreen* grandchild = Load("grandchild", Panels(), &log);
    parent->GetChildren()->Add(child);
    child->GetChildren()->Add(grandchild);
    parent->SetVisible(true);
    // Weak tokens expire when their screen is deleted, so the test can observe the deletion
    // without touching freed memory.
    std::weak_ptr<const UI*> lives[3] = {parent->GetLifeToken(), child->GetLifeToken(), grandchild->GetLifeToken()};
    parent->onMessage = [parent](const UIMessage& message) {
        if (message.id == 1)
            parent->Close();
        return true;
    };
    // Only the parent is closed, by its own handler in the middle of the dispatch. Child and
    // grandchild must go with it through the chain of children, and no closed screen may be left
    // waiting after the update.
    manager->PostMessage(1, 0, 0, parent);
    log.clear();
    manager->Update(0.5f);
    for (const auto& life : lives)
        EXPECT_TRUE(life.expired());
    EXPECT_EQ(manager->GetCount(), 0);
    EXPECT_EQ(manager->ClosedCount(), 0u);
    // Hidden from the moment it closed: never updated.
    EXPECT_EQ(std::count(log.begin(), log.end(), "parent update 0.500000"), 0);
}

TEST_F(UIManagerScreensTest, AScreenShownDuringAnUpdateStartsWithZeroThenTheRealTime) {
    LogScreen* late = Load("late", Panels(), &log);  // before the shower: its turn has passed when shown
    LogScreen* shower = Load("shower", Panels(), &log);
    shower->SetVisible(true);
    // Runs on every update, but showing a screen that is already visible must not restart its
    // time: late gets 0 once and then 0.5.
    shower->onUpdate = [late](float) { late->SetVisible(true); };
    manager->Update(0.25f);
    manager->Update(0.25f);
    manager->Update(0.5f);
    // The first update gives shower 0 and shows late, whose turn has passed. The second gives them
    // 0.25 and 0, the third 0.5 each.
    EXPECT_EQ(shower->updates, (std::vector<float>{0.0f, 0.25f, 0.5f}));
    EXPECT_EQ(late->updates, (std::vector<float>{0.0f, 0.5f}));
    // Otherwise shower would show late again during the next update, and the hidden interval would
    // not be tested.
    shower->onUpdate = nullptr;
    late->SetVisible(false);
    manager->Update(0.1f);
    late->SetVisible(true);
    manager->Update(0.1f);
    // The 0.1 that passed while late was hidden is not delivered, and the first update after
    // showing it again starts from 0 instead of 0.1.
    EXPECT_EQ(late->updates, (std::vector<float>{0.0f, 0.5f, 0.0f}));
}

TEST_F(UIManagerScreensTest, PressingActivatesOnlyDialogsAndDoubleClickMakesTheScreenCurrent) {
    LogScreen* plain = Load("plain", Layout("plain.xml", {{"p", 2, 0, 0, 100, 100}}), &log);
    auto* dialog = new LogScreen("dialog", &log);
    const std::string dialogLayout = Layout("dialog.xml", {{"d", 2, 200, 0, 100, 100}, {"ok", 0, 210, 60, 40, 20}});
    // The ok binding is what sets this screen apart from the plain one as a dialog. It is made in
    // the create callback, so the callback has to be in place before LoadLayout runs.
    dialog->onCreate = [dialog](UIBindings* bindings) { bindings->ok = dialog->GetControls()->FindObject("ok"); };
    ASSERT_TRUE(dialog->LoadLayout(dialogLayout.c_str()));
    plain->SetVisible(true);
    dialog->SetVisible(true);
    // Starts with no current screen, so whatever is current later was made so by the input below.
    manager->SetCurrentUI(nullptr);

    const int32_t onPlain[2] = {50, 50};
    manager->OnInput(kInputLeftDown, onPlain, nullptr);
    manager->OnInput(kInputLeftUp, onPlain, nullptr);
    EXPECT_EQ(manager->GetCurrentUI(), nullptr);
    // Inside the dialog's panel but above its ok button, which begins at y 60, so the press
    // activates the dialog without hitting the button.
    const int32_t onDialog[2] = {250, 20};
    manager->OnInput(kInputRightDown, onDialog, nullptr);
    EXPECT_EQ(manager->GetCurrentUI(), dialog);
    manager->OnInput(kInputLeftDoubleClick, onPlain, nullptr);
    EXPECT_EQ(manager->GetCurrentUI(), plain);
    EXPECT_EQ(std::count(log.begin(), log.end(), "plain activate"), 0);  // current without activation
    const int32_t nowhere[2] = {900, 700};
    // A press that meets no screen leaves the current one as it was.
    manager->OnInput(kInputLeftDown, nowhere, nullptr);
    EXPECT_EQ(manager->GetCurrentUI(), plain);
}

TEST_F(UIManagerScreensTest, DeactivatingHandsOverToTheFrontMostVisibleDialog) {
    const std::string dialogLayout = Layout("dialog.xml", {{"d", 2, 200, 0, 100, 100}, {"ok", 0, 210, 60, 40, 20}});
    auto load = [&](const char* name) {
        auto* dialog = new LogScreen(name, &log);
        dialog->onCreate = [dialog](UIBindings* bindings) { bindings->ok = dialog->GetControls()->FindObject("ok"); };
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda
        // returns a pointer.
        EXPECT_TRUE(dialog->LoadLayout(dialogLayout.c_str()));
        return dialog;
    };
    LogScreen* back = load("back");
    LogScreen* front = load("front");
    LogScreen* empty = Load("empty", Layout("empty.xml", {}), &log);  // no controls: never chosen
    back->SetVisible(true);
    front->SetVisible(true);
    empty->SetVisible(true);
    front->BringToFront(nullptr);
    LogScreen* leaving = Load("leaving", Panels(), &log);
    leaving->SetActive(true);
    // Three visible screens remain to choose from. Front wins as the front-most dialog; once back
    // has been raised, deactivating front hands over to back.
    leaving->SetActive(false);
    EXPECT_EQ(manager->GetCurrentUI(), front);
    back->BringToFront(nullptr);
    front->SetActive(false);
    EXPECT_EQ(manager->GetCurrentUI(), back);
}

TEST_F(UIManagerScreensTest, ResizeReachesEveryLoadedScreenAndThenItsControls) {
    LogScreen* shown = Load("shown", Panels(), &log);
    LogScreen* hidden = Load("hidden", Panels(), &log);
    shown->SetVisible(true);
    log.clear();
    manager->Resize(640, 480);
    // Both screens are told, in the order they were loaded, whether visible or not.
    EXPECT_EQ(log, (std::vector<std::string>{"shown resize 640x480", "hidden resize 640x480"}));
    int32_t width = 0, height = 0;
    manager->GetScreenSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    (void)hidden;
}

TEST_F(UIManagerScreensTest, DestroyingTheManagerClosesAndDeletesEveryScreen) {
    LogScreen* parent = Load("parent", Panels(), &log);
    LogScreen* child = Load("child", Panels(), &log);
    parent->GetChildren()->Add(child);
    parent->SetVisible(true);
    std::weak_ptr<const UI*> lives[2] = {parent->GetLifeToken(), child->GetLifeToken()};
    // The parent is now reachable through the manager and through a group, and the child through
    // the parent. Destruction has to work through all of these links and still delete both
    // screens.
    manager->AddGroup(std::make_unique<UIGroup>(kGroupHideTogether, "g"))->Add(parent);
    manager.reset();
    for (const auto& life : lives)
        EXPECT_TRUE(life.expired());
    EXPECT_EQ(UIManager::GetCurrent(), nullptr);
    manager = std::make_unique<CustomUIManager>();  // the fixture's destructor expects one
}

TEST_F(UIManagerScreensTest, SendMessageWithoutScreensIsUnhandled) {
    EXPECT_FALSE(manager->SendMessage(1, 0, 0, nullptr));
    EXPECT_FALSE(UI::SendToCurrent(1, 0, 0));
    // Never loaded, so the manager does not know it; sending through it must report unhandled.
    LogScreen unloaded("unloaded");
    EXPECT_FALSE(unloaded.SendMessage(1, 0, 0));
}

}  // namespace screens
