// A window's picture kept from frame to frame in an off-screen buffer of OpenGL's current context.
#pragma once

#include <cstdint>

// What a swap leaves in the window's back buffer is undefined, so the picture of each frame drawn is copied
// into an off-screen colour buffer of the window's size; a frame that repaints a part of the picture alone
// first copies it back. Frames are still drawn into the window's own buffer: drawn off screen the same calls
// light other pixels at the edges of lines and shapes (software OpenGL rasterises window buffers upside
// down), and the picture must not depend on where it was drawn. Used on the thread whose context is current.
// Not needed where frames are shown by copies from the back buffer (SubBufferPresenter), which keep it.
class RetainedFrame {
public:
    RetainedFrame() = default;
    // Deletes the buffer: the context it was made in must be current.
    ~RetainedFrame();
    RetainedFrame(const RetainedFrame&) = delete;
    RetainedFrame& operator=(const RetainedFrame&) = delete;

    // Copies the kept picture into the window's back buffer, for a frame that repaints a part of it; false
    // when none of that size is kept (the first frame, a new size, a context without frame buffer objects),
    // and then the frame is to be drawn whole.
    bool Restore(int32_t width, int32_t height);
    // Keeps what the window's back buffer shows within `area` (left, top, right, bottom, y downwards; null:
    // the whole window) for the frames that follow; the rest of the kept picture is that of the frames before.
    // A new size keeps only a whole window.
    void Keep(int32_t width, int32_t height, const int32_t area[4]);

private:
    void Delete();
    bool Make(int32_t width, int32_t height);
    // One copy between the window (0) and the buffer, of window rows counted from the bottom.
    void Copy(uint32_t from, uint32_t to, int32_t left, int32_t bottom, int32_t right, int32_t top);

    uint32_t framebuffer_ = 0;
    uint32_t renderbuffer_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool kept_ = false;         // the buffer holds the picture of the last frame drawn
    bool unavailable_ = false;  // the context has no frame buffer objects, or made none
};
