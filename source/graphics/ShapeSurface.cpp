// Base bodies of the surface interface: a surface that cannot do a thing says so.
#include "graphics/ShapeSurface.h"

#include <atomic>

uint64_t ShapeSurface::NextSerial() {
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool ShapeSurface::Query2(const void*, int32_t) {
    return false;
}

bool ShapeSurface::Upload(const uint8_t*, int32_t, int32_t, int32_t) {
    return false;
}

bool ShapeSurface::Query4(const char*) {
    return false;
}

void ShapeSurface::Release() {
    width = 0;
    height = 0;
}

int32_t ShapeSurface::SetOption(int32_t value) {
    option = value;
    return 0;
}

int32_t ShapeSurface::Query7() {
    return 0;
}

bool ShapeSurface::Query8(uint8_t*) {
    return false;
}
