// OSMesa context for drawing tests: RGBA colour without a depth buffer, pixels read back top row first.
#include "graphics/OffscreenGL.h"

#include <GL/osmesa.h>

#include <cstring>

#include "graphics/GLFunctions.h"

OffscreenGL::OffscreenGL(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0)
        return;
    // No depth buffer, as the application's window asks for none: llvmpipe clears and carries one through
    // every frame, which made drawing here measurably dearer than in the window.
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 0, 0, 0, nullptr);
    if (!context)
        return;
    buffer_.assign(static_cast<size_t>(width) * height * 4, 0);
    if (!OSMesaMakeCurrent(context, buffer_.data(), GL_UNSIGNED_BYTE, width, height)) {
        OSMesaDestroyContext(context);
        return;
    }
    context_ = context;
    SetGLProcAddressFunction(&OffscreenGL::GetProcAddress);
}

OffscreenGL::~OffscreenGL() {
    if (!context_)
        return;
    if (OSMesaGetCurrentContext() == static_cast<OSMesaContext>(context_))
        OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    OSMesaDestroyContext(static_cast<OSMesaContext>(context_));
}

void* OffscreenGL::GetProcAddress(const char* name) {
    return reinterpret_cast<void*>(OSMesaGetProcAddress(name));
}

std::vector<uint32_t> OffscreenGL::ReadPixels() const {
    std::vector<uint32_t> pixels(static_cast<size_t>(width_) * height_, 0);
    if (!context_)
        return pixels;
    glFinish();
    std::vector<uint8_t> rows(pixels.size() * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL rows come bottom first; bytes R, G, B, A read as one little-endian word are 0xAABBGGRR.
    const size_t rowBytes = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y) {
        const uint8_t* row = rows.data() + static_cast<size_t>(height_ - 1 - y) * rowBytes;
        for (int x = 0; x < width_; ++x) {
            const uint8_t* p = row + static_cast<size_t>(x) * 4;
            pixels[static_cast<size_t>(y) * width_ + x] =
                uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
        }
    }
    return pixels;
}

uint32_t OffscreenGL::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || !context_)
        return 0;
    glFinish();
    uint8_t p[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// OSMesa keeps a few framebuffer records past context destruction; they are the library's, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libOSMesa.so\n";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
