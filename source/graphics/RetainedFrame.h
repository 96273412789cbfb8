// A window's picture kept from frame to frame in an off-screen buffer of OpenGL's current context.
#pragma once

#include <cstdint>

// Frames draw into an off-screen colour buffer of the window's size, which is then copied to the window's back
// buffer: what a swap leaves in the back buffer is undefined, while this buffer still holds the last frame's
// picture, so a frame may repaint a part of it alone. Used on the thread whose context is current.
class RetainedFrame {
public:
    RetainedFrame() = default;
    // Deletes the buffer: the context it was made in must be current.
    ~RetainedFrame();
    RetainedFrame(const RetainedFrame&) = delete;
    RetainedFrame& operator=(const RetainedFrame&) = delete;

    // Has the drawing that follows go into the kept picture, made afresh when the size changed. False when
    // the context has no frame buffer objects (drawing then goes to the window, as without this). `kept`
    // tells whether the buffer holds the last frame presented, which a new buffer does not.
    bool Begin(int32_t width, int32_t height, bool& kept);
    // Copies the picture to the window's back buffer and has drawing and reading go to the window again.
    void Present();
    // Forgets the buffer without deleting it: its context is gone.
    void Abandon();

private:
    void Delete();

    uint32_t framebuffer_ = 0;
    uint32_t renderbuffer_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool unavailable_ = false;  // the context has no frame buffer objects, or made none
    bool drawing_ = false;      // between Begin and Present
};
