// A decoded image and the one size limit every image decoder holds before it allocates pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Every side of a decoded image is at most this many pixels, whatever a header claims.
constexpr int32_t kMaxImageSide = 16384;
// And the whole image at most this many pixels (32 Mi: a 24-megapixel photo still opens), so a tiny file
// that declares 16384 x 16384 is refused before a gigabyte is allocated.
constexpr int64_t kMaxImagePixels = int64_t{32} << 20;

// Whether an image of this size may be decoded: both sides 1..kMaxImageSide and the area within
// kMaxImagePixels. Every decoder asks before it allocates.
constexpr bool ImageSizeAllowed(int64_t width, int64_t height) {
    return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

// A decoded image in bitmap order: bottom row first, no padding, RGB or RGBA bytes.
struct DecodedImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t hasAlpha = 0;
    std::unique_ptr<uint8_t[]> pixels;  // null after a header-only decode (and for a GIF without image)
    std::string error;                  // the message of a failure

    // Keeps the message of a failure; false, for a decoder to return.
    bool Fail(const char* message) {
        error = message;
        return false;
    }
};

// A zero-filled buffer of width x height x bytesPerPixel bytes, or null when the size is not allowed or the
// memory cannot be had.
std::unique_ptr<uint8_t[]> AllocatePixels(int64_t width, int64_t height, int64_t bytesPerPixel);
