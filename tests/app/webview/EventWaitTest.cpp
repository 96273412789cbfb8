// The frame loop's wait in a real X window under Xvfb, with and without a transfer that wakes it every few
// milliseconds: input that arrives meanwhile, or already sits in Xlib's queue, is returned at once, and the
// timeout holds. Without a window there is no descriptor to wait on, as on another video driver.
#include "app/platform/EventWait.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "app/platform/HTTPConnectionImp.h"
#include "support/TestSupport.h"

// Last: Xlib's macros (None, Bool, Status) would reach the headers above.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

using testsupport::Simulator;
using Clock = std::chrono::steady_clock;

constexpr const char* kMarkAtom = "MT_EVENT_WAIT_MARK";

class EventWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Simulator::Available()) << "the suite needs the simulator fixture";
        // The wait looks at the X connection; SDL left to choose may take another video driver once it was
        // shut down and started again in one process.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            GTEST_SKIP() << "no X display (run the suite under xvfb-run): " << SDL_GetError();
        window_ = SDL_CreateWindow("wait", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        ASSERT_TRUE(SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) << SDL_GetError();
        display_ = info.info.x11.display;
        xwindow_ = info.info.x11.window;
        markAtom_ = XInternAtom(display_, kMarkAtom, False);
        // Every X event then comes out of SDL as well, the test's marks among them.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }
    void TearDown() override {
        streaming_.CancelAll();
        streaming_.Poll();
        SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
        if (window_)
            SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // A reply that trickles a byte every 2 ms for minutes, so every wait on its socket wakes again and again.
    void StartStream() {
        streaming_.SetCaFile(Simulator::CaFile());
        auto request = RefPtr<HTTPRequest>::Adopt(
            new HTTPRequest("http://127.0.0.1:" + std::to_string(Simulator::Port("http")) +
                                "/binary?size=100000&_piece=1&_trickle=2",
                            HTTPRequest::kMethodGet, false, false));
        ASSERT_TRUE(streaming_.Send(request.Detach()));
        streaming_.Poll();
    }

    // Sends the window a client message from a connection of its own, as the server would send input.
    void SendMark(long mark) const {
        Display* other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = xwindow_;
        event.xclient.message_type = XInternAtom(other, kMarkAtom, False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = mark;
        XSendEvent(other, xwindow_, False, NoEventMask, &event);
        // Once this returns the server has passed the message on to the window's connection.
        XSync(other, False);
        XCloseDisplay(other);
    }

    // The mark an event carries, or -1 for any other event.
    long MarkOf(const SDL_Event& event) const {
        if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11)
            return -1;
        const XEvent& x = event.syswm.msg->msg.x11.event;
        if (x.type != ClientMessage || x.xclient.message_type != markAtom_)
            return -1;
        return x.xclient.data.l[0];
    }

    // Waits until the mark comes out of the wait; false when a wait timed out first (20 s: far beyond any
    // machine's delay, so only a wait that missed the input gets there).
    bool WaitForMark(SDL_Window* window, HTTPConnectionImp* connection, long mark) const {
        SDL_Event event;
        while (WaitEventOrTransfers(window, connection, &event, 20000)) {
            if (MarkOf(event) == mark)
                return true;
        }
        return false;
    }

    SDL_Window* window_ = nullptr;
    Display* display_ = nullptr;
    Window xwindow_ = 0;
    Atom markAtom_ = 0;
    HTTPConnectionImp streaming_;
};

struct WaitCase {
    const char* name;
    bool window;     // false: no descriptor to wait on, as on another video driver
    bool streaming;  // a transfer wakes the wait every few milliseconds
};

const WaitCase kWaitCases[] = {
    {"window, transfer streaming", true, true},
    {"window, no transfer", true, false},
    {"no descriptor, transfer streaming", false, true},
    {"no descriptor, no transfer", false, false},
};

TEST_F(EventWaitTest, InputThatArrivesDuringTheWaitIsReturned) {
    long mark = 0;
    for (const WaitCase& c : kWaitCases) {
        SCOPED_TRACE(c.name);
        if (c.streaming)
            StartStream();
        ++mark;
        // Sent once the wait is under way.
        std::thread sender([this, mark] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            SendMark(mark);
        });
        EXPECT_TRUE(WaitForMark(c.window ? window_ : nullptr, c.streaming ? &streaming_ : nullptr, mark));
        sender.join();
        if (c.streaming) {
            EXPECT_EQ(streaming_.TransferCount(), 1u) << "the reply ended before the wait was tried";
            streaming_.CancelAll();
            streaming_.Poll();
        }
    }
}

// Xlib reads events off the connection while it waits for a reply: those sit in its queue, and the
// descriptor no longer shows them.
TEST_F(EventWaitTest, InputAlreadyReadIntoXlibsQueueIsReturned) {
    StartStream();
    SendMark(7);
    XSync(display_, False);
    ASSERT_GT(XEventsQueued(display_, QueuedAlready), 0);
    EXPECT_TRUE(WaitForMark(window_, &streaming_, 7));
}

TEST_F(EventWaitTest, WithoutInputTheWaitLastsItsTimeout) {
    constexpr uint32_t kTimeoutMs = 150;
    for (const WaitCase& c : kWaitCases) {
        SCOPED_TRACE(c.name);
        if (c.streaming)
            StartStream();
        SDL_Event event;
        const auto start = Clock::now();
        EXPECT_FALSE(WaitEventOrTransfers(c.window ? window_ : nullptr, c.streaming ? &streaming_ : nullptr,
                                          &event, kTimeoutMs));
        // A wait that spins returns at once; SDL and curl count whole milliseconds and curl may wake a little
        // early for its own timers, so a few milliseconds short is still a wait.
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(kTimeoutMs - 10));
        if (c.streaming) {
            EXPECT_EQ(streaming_.TransferCount(), 1u);
            streaming_.CancelAll();
            streaming_.Poll();
        }
    }
}

}  // namespace
