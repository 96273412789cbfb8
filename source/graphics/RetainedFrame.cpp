// The kept picture: a frame buffer object with one colour render buffer, copied to the window by a blit.
#include "graphics/RetainedFrame.h"

#include <GL/gl.h>

#include "graphics/GLFunctions.h"

#include <algorithm>

#ifndef GL_FRAMEBUFFER
// The system's gl.h may stop at an early OpenGL version, so each constant is defined only where
// the header lacks it.
#define GL_FRAMEBUFFER 0x8D40
#endif
#ifndef GL_READ_FRAMEBUFFER
#define GL_READ_FRAMEBUFFER 0x8CA8
#endif
#ifndef GL_DRAW_FRAMEBUFFER
#define GL_DRAW_FRAMEBUFFER 0x8CA9
#endif
#ifndef GL_RENDERBUFFER
#define GL_RENDERBUFFER 0x8D41
#endif
#ifndef GL_COLOR_ATTACHMENT0
#define GL_COLOR_ATTACHMENT0 0x8CE0
#endif
#ifndef GL_FRAMEBUFFER_COMPLETE
#define GL_FRAMEBUFFER_COMPLETE 0x8CD5
#endif
#ifndef GL_RGB8
#define GL_RGB8 0x8051
#endif
#ifndef GL_RGBA8
#define GL_RGBA8 0x8058
#endif

namespace {

// The frame buffer entry points, null until Load has fetched them. Make loads them before its
// first use and Delete tests the ones it calls. Copy does not test: Restore and Keep reach it only
// when Make has already built a frame buffer.
struct FramebufferFunctions {
    void (*genFramebuffers)(GLsizei, GLuint*) = nullptr;
    void (*deleteFramebuffers)(GLsizei, const GLuint*) = nullptr;
    void (*bindFramebuffer)(GLenum, GLuint) = nullptr;
    void (*genRenderbuffers)(GLsizei, GLuint*) = nullptr;
    void (*deleteRenderbuffers)(GLsizei, const GLuint*) = nullptr;
    void (*bindRenderbuffer)(GLenum, GLuint) = nullptr;
    void (*renderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei) = nullptr;
    void (*framebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint) = nullptr;
    GLenum (*checkFramebufferStatus)(GLenum) = nullptr;
    void (*blitFramebuffer)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum) = nullptr;

    // The core names: blits came with OpenGL 3.0 and the ARB extension of the same names.
    bool Load() {
        Fetch(genFramebuffers, "glGenFramebuffers");
        Fetch(deleteFramebuffers, "glDeleteFramebuffers");
        Fetch(bindFramebuffer, "glBindFramebuffer");
        Fetch(genRenderbuffers, "glGenRenderbuffers");
        Fetch(deleteRenderbuffers, "glDeleteRenderbuffers");
        Fetch(bindRenderbuffer, "glBindRenderbuffer");
        Fetch(renderbufferStorage, "glRenderbufferStorage");
        Fetch(framebufferRenderbuffer, "glFramebufferRenderbuffer");
        Fetch(checkFramebufferStatus, "glCheckFramebufferStatus");
        Fetch(blitFramebuffer, "glBlitFramebuffer");
        // One missing function makes the whole set unusable, since building, copying and deleting
        // need them together.
        return genFramebuffers && deleteFramebuffers && bindFramebuffer && genRenderbuffers && deleteRenderbuffers &&
               bindRenderbuffer && renderbufferStorage && framebufferRenderbuffer && checkFramebufferStatus &&
               blitFramebuffer;
    }

    template <class Proc>
    static void Fetch(Proc& proc, const char* name) {
        proc = reinterpret_cast<Proc>(GetGLProcAddress(name));
    }
};

// One set serves every RetainedFrame, and each Make that has to build a buffer fetches it again.
FramebufferFunctions functions;

}  // namespace

// Deleting the objects calls OpenGL, so a frame that still holds any must be destroyed while its
// context is current.
RetainedFrame::~RetainedFrame() {
    Delete();
}

// Returns to the empty state and can be called repeatedly, as zero names are skipped. The kept
// flag goes with the buffer that held the picture; `unavailable_` is left as it is.
void RetainedFrame::Delete() {
    if (framebuffer_ && functions.deleteFramebuffers)
        functions.deleteFramebuffers(1, &framebuffer_);
    if (renderbuffer_ && functions.deleteRenderbuffers)
        functions.deleteRenderbuffers(1, &renderbuffer_);
    framebuffer_ = 0;
    renderbuffer_ = 0;
    width_ = height_ = 0;
    kept_ = false;
}

bool RetainedFrame::Make(int32_t width, int32_t height) {
    // A buffer of the right size is reused with its contents.
    if (framebuffer_ && width == width_ && height == height_)
        return true;
    Delete();
    if (unavailable_ || width <= 0 || height <= 0)
        return false;
    if (!functions.Load()) {
        // Stops later calls from trying again. A size that is not positive does not set this, so a
        // later valid size can still succeed.
        unavailable_ = true;
        return false;
    }
    // The window's own format, so that the copies give back exactly what the window showed.
    GLint alphaBits = 0;
    // Asked before the new frame buffer is bound, because GL_ALPHA_BITS describes the one bound
    // for drawing.
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    // An error left by earlier drawing would otherwise be read by glGetError below and taken for a
    // failure here.
    gl::ClearErrors();
    functions.genRenderbuffers(1, &renderbuffer_);
    functions.bindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
    functions.renderbufferStorage(GL_RENDERBUFFER, alphaBits > 0 ? GL_RGBA8 : GL_RGB8, width, height);
    functions.bindRenderbuffer(GL_RENDERBUFFER, 0);
    functions.genFramebuffers(1, &framebuffer_);
    functions.bindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    functions.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer_);
    const bool complete =
        functions.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && glGetError() == GL_NO_ERROR;
    // The window is bound again before the result is looked at, so success and failure leave the
    // same binding.
    functions.bindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Delete();
        unavailable_ = true;
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

// Copies a rectangle to the same place in the other buffer, where 0 stands for the window.
// Coordinates are OpenGL's, counted from the bottom. The size does not change, so GL_NEAREST
// copies pixels one to one.
void RetainedFrame::Copy(uint32_t from, uint32_t to, int32_t left, int32_t bottom, int32_t right, int32_t top) {
    functions.bindFramebuffer(GL_READ_FRAMEBUFFER, from);
    functions.bindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // A copy is cut by the scissor like any drawing; the clip stays as the frame left it.
    const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    functions.blitFramebuffer(left, bottom, right, top, left, bottom, right, top, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (scissored)
        glEnable(GL_SCISSOR_TEST);
    // Binding GL_FRAMEBUFFER resets both the read and the draw binding to the window.
    functions.bindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Puts the kept picture back in the window. False means that nothing was copied, because no
// picture is kept or its size differs.
bool RetainedFrame::Restore(int32_t width, int32_t height) {
    if (!kept_ || !framebuffer_ || width != width_ || height != height_)
        return false;
    Copy(framebuffer_, 0, 0, 0, width_, height_);
    return true;
}

// Without an area the whole window is copied and the buffer made or resized as needed. With one,
// given as left, top, right, bottom from the top left corner, only that part of an already kept
// picture of the same size is refreshed.
void RetainedFrame::Keep(int32_t width, int32_t height, const int32_t area[4]) {
    const bool whole = !area || !kept_ || width != width_ || height != height_;
    if (whole && !area) {
        if (!Make(width, height)) {
            kept_ = false;
            return;
        }
        Copy(0, framebuffer_, 0, 0, width_, height_);
        kept_ = true;
        return;
    }
    if (whole) {
        // Part of a picture whose rest was never kept.
        kept_ = false;
        return;
    }
    // Each far edge is clamped to no less than its near edge, so a reversed or outside area
    // becomes empty and copies nothing. In a width of 100, 90 to 120 becomes 90 to 100.
    const int32_t left = std::clamp(area[0], 0, width_);
    const int32_t right = std::clamp(area[2], left, width_);
    const int32_t top = std::clamp(area[1], 0, height_);
    const int32_t bottom = std::clamp(area[3], top, height_);
    // Turns rows counted from the top into OpenGL's from the bottom: with height 600, rows 10 to
    // 50 become 550 to 590.
    if (right > left && bottom > top)
        Copy(0, framebuffer_, left, height_ - bottom, right, height_ - top);
}
