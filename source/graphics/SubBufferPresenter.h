// Shows drawn frames by copying the area they repainted from the window's back buffer, where GLX can.
#pragma once

#include <cstdint>

// A swap leaves the window's back buffer undefined, so a frame repainted in part needs the last picture put
// back first (RetainedFrame). GLX_MESA_copy_sub_buffer shows a rectangle of the back buffer instead and leaves
// the back buffer as it was drawn: the next frame that repaints a part draws straight over the last picture,
// and only that part is sent to the window. Elsewhere (no GLX context, no such extension) the caller swaps.
// Used on the thread whose context is current.
class SubBufferPresenter {
public:
    // Whether frames can be shown by a copy; looked up once, with the context current.
    bool Available();
    // Whether the back buffer holds the picture last shown, at this size: a frame that repaints a part may
    // draw straight over it.
    bool HoldsPicture(int32_t width, int32_t height) const;
    // Shows the frame just drawn by copying `area` (left, top, right, bottom, y downwards; null: the whole
    // window) of the back buffer to the window. False when frames cannot be shown so, and then the caller
    // swaps, after which the back buffer holds nothing known.
    bool Present(int32_t width, int32_t height, const int32_t area[4]);
    // The back buffer no longer holds the picture shown (a swap, a lost context).
    void Forget() { heldWidth_ = heldHeight_ = 0; }
    // Before drawing a frame at this size: where the window changed size since the last frame shown, swaps once.
    // The GL library reads the window's size again only after a swap, and a copy out of a back buffer of the
    // old size asks the window system for rows that are not there; the back buffer held the picture shown, so
    // the swap shows the same picture.
    void FollowSize(int32_t width, int32_t height);

private:
    using Copy = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
    using Current = void* (*)();
    using CurrentDrawable = unsigned long (*)();
    using Swap = void (*)(void* display, unsigned long drawable);

    bool looked_ = false;
    Copy copy_ = nullptr;
    Current currentDisplay_ = nullptr;
    CurrentDrawable currentDrawable_ = nullptr;
    Swap swap_ = nullptr;
    int32_t heldWidth_ = 0;
    int32_t heldHeight_ = 0;
};
