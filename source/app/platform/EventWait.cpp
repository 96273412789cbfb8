// The frame loop's wait for input, during which the HTTP transfers in flight move on.
#include "app/platform/EventWait.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "app/platform/HTTPConnectionImp.h"
#include "app/shell/AppCore.h"

namespace {

// The X connection's descriptor, or -1 on another video driver (input then waits for the timeout while
// transfers run, which delays it by at most a frame: it only shows with the next frame anyway).
int DisplayDescriptor(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
        return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
#endif
    return -1;
}

}  // namespace

bool WaitEventOrTransfers(SDL_Window* window, SDL_Event* event, uint32_t timeoutMs) {
    HTTPConnectionImp* connection = AppGetConnection();
    const uint64_t end = SDL_GetTicks64() + timeoutMs;
    int display = -2;  // not asked yet
    for (;;) {
        // Everything the display sent is in SDL's queue after this, so a wait on its descriptor misses nothing.
        SDL_PumpEvents();
        if (SDL_PeepEvents(event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            return true;
        const uint64_t now = SDL_GetTicks64();
        if (now >= end)
            return false;
        const int left = static_cast<int>(end - now);
        if (display == -2)
            display = DisplayDescriptor(window);
        if (!connection || !connection->WaitForTransfers(left, display))
            return SDL_WaitEventTimeout(event, left) == 1;
    }
}
