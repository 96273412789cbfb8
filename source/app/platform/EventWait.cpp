// The frame loop's wait for input, during which the HTTP transfers in flight move on.
#include "app/platform/EventWait.h"

#include <poll.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include "app/platform/HTTPConnectionImp.h"

namespace {

// The X connection; its descriptor is -1 on another video driver (input then waits for the timeout while
// transfers run, which delays it by at most a frame: it only shows with the next frame anyway).
struct DisplayConnection {
    int fd = -1;
    void* display = nullptr;
};

DisplayConnection ConnectionOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
        info.info.x11.display)
        return {ConnectionNumber(info.info.x11.display), info.info.x11.display};
#else
    (void)window;
#endif
    return {};
}

// Events Xlib read off the connection while it waited for a reply sit in its queue, where the descriptor no
// longer shows them.
bool XlibHoldsEvents(const DisplayConnection& connection) {
#if defined(SDL_VIDEO_DRIVER_X11)
    return QLength(static_cast<Display*>(connection.display)) > 0;
#else
    (void)connection;
    return false;
#endif
}

// True when `fd` became readable, or a signal broke the wait: a pump then turns the signal into SDL's quit
// event.
bool Readable(int fd, int timeoutMs) {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, timeoutMs) != 0;
}

}  // namespace

bool WaitEventOrTransfers(SDL_Window* window, HTTPConnectionImp* connection, SDL_Event* event,
                          uint32_t timeoutMs, bool* replied) {
    if (replied)
        *replied = false;
    const uint64_t end = SDL_GetTicks64() + timeoutMs;
    // Takes in what the display sent while the frame was drawn: after this Xlib holds nothing it has not
    // handed to SDL, so the descriptor alone tells when more input comes, and a wake for the transfers needs
    // no pump.
    SDL_PumpEvents();
    DisplayConnection display;
    bool asked = false;
    for (;;) {
        if (SDL_PeepEvents(event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            return true;
        const uint64_t now = SDL_GetTicks64();
        if (now >= end)
            return false;
        const int left = static_cast<int>(end - now);
        if (!asked) {
            display = ConnectionOf(window);
            asked = true;
        }
        if (display.fd < 0) {
            // Nothing to wait on for input: each wake of the transfers looks for it.
            bool finished = false;
            const bool waited = connection && connection->WaitForTransfers(left, -1, nullptr, &finished);
            if (!waited && !finished)
                return SDL_WaitEventTimeout(event, left) == 1;
            SDL_PumpEvents();
            if (finished && replied) {
                *replied = true;
                return SDL_PeepEvents(event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
            }
            continue;
        }
        bool input = XlibHoldsEvents(display);
        bool finished = false;
        if (!input) {
            const bool waited =
                connection && connection->WaitForTransfers(left, display.fd, &input, &finished);
            // A transfer that ended as the wait began has its reply taken in now, not after the wait.
            if (!waited && !finished)
                input = Readable(display.fd, left);
        }
        if (finished && replied) {
            // The reply is taken in by the frame, which the caller draws at once; input that came with it too.
            *replied = true;
            if (input)
                SDL_PumpEvents();
            return SDL_PeepEvents(event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
        }
        // SDL's own wait would pump several times over before and after each look at the descriptor; one pump
        // when it shows input is enough.
        if (input)
            SDL_PumpEvents();
    }
}
