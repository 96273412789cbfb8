// OSMesa context for drawing tests: RGBA colour without a depth buffer, pixels read back top row first.
#include "graphics/OffscreenGL.h"

#include <GL/osmesa.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>

#include "graphics/GLFunctions.h"

namespace {

// Under AddressSanitizer every frame-sized block is mapped afresh and unmapped when freed, so each new buffer
// costs a page fault per page; the tests open contexts of a few sizes over and over, so a closed context's
// buffer waits here for the next context of its size.
std::mutex spareBuffersMutex;

std::vector<std::vector<uint8_t>>& SpareBuffers() {
    static std::vector<std::vector<uint8_t>> spares;
    return spares;
}

std::vector<uint8_t> TakeBuffer(size_t size) {
    std::lock_guard<std::mutex> lock(spareBuffersMutex);
    auto& spares = SpareBuffers();
    auto found =
        std::find_if(spares.begin(), spares.end(), [size](const auto& b) { return b.size() == size; });
    if (found == spares.end())
        return std::vector<uint8_t>(size, 0);
    std::vector<uint8_t> buffer = std::move(*found);
    spares.erase(found);
    std::fill(buffer.begin(), buffer.end(), uint8_t{0});
    return buffer;
}

void KeepBuffer(std::vector<uint8_t> buffer) {
    constexpr size_t kKept = 4;
    std::lock_guard<std::mutex> lock(spareBuffersMutex);
    auto& spares = SpareBuffers();
    if (spares.size() == kKept)
        spares.erase(spares.begin());
    spares.push_back(std::move(buffer));
}

}  // namespace

OffscreenGL::OffscreenGL(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0)
        return;
    // No depth buffer, as the application's window asks for none: llvmpipe clears and carries one through
    // every frame, which made drawing here measurably dearer than in the window.
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 0, 0, 0, nullptr);
    if (!context)
        return;
    buffer_ = TakeBuffer(static_cast<size_t>(width) * height * 4);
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
    KeepBuffer(std::move(buffer_));
}

void* OffscreenGL::GetProcAddress(const char* name) {
    return reinterpret_cast<void*>(OSMesaGetProcAddress(name));
}

std::vector<uint32_t> OffscreenGL::ReadPixels() const {
    std::vector<uint32_t> pixels;
    ReadPixels(pixels);
    return pixels;
}

void OffscreenGL::ReadPixels(std::vector<uint32_t>& pixels) const {
    pixels.assign(static_cast<size_t>(width_) * height_, 0);
    if (!context_)
        return;
    // Bytes R, G, B, A read as one little-endian word are 0xAABBGGRR.
    static_assert(std::endian::native == std::endian::little);
    // OSMesa draws into buffer_ itself, bottom row first; once drawing finished the frame is there to read.
    glFinish();
    const size_t rowBytes = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * width_,
                    buffer_.data() + static_cast<size_t>(height_ - 1 - y) * rowBytes, rowBytes);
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
