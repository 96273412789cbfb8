// Pixel buffers for the decoders: sizes checked against the shared limit, allocation failure a null result.
#include "graphics/DecodedImage.h"

#include <new>

std::unique_ptr<uint8_t[]> AllocatePixels(int64_t width, int64_t height, int64_t bytesPerPixel) {
    if (!ImageSizeAllowed(width, height) || bytesPerPixel < 1 || bytesPerPixel > 4)
        return nullptr;
    const size_t bytes = static_cast<size_t>(width * height * bytesPerPixel);
    // Value-initialised, so rows a short file never reaches stay zero.
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[bytes]());
}
