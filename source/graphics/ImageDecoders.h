// The BMP, TGA and GIF decoders the bitmaps use, reading an open file through the current file system.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/IFileSystem.h"

// Every side of a decoded image is at most this many pixels, whatever a header claims.
constexpr int32_t kMaxImageSide = 16384;

// A decoded image in bitmap order: bottom row first, no padding, RGB or RGBA bytes.
struct DecodedImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t hasAlpha = 0;
    std::unique_ptr<uint8_t[]> pixels;  // null after a header-only decode (and for a GIF without image)
    std::string error;                  // the message of a failure
};

// Each reads from the current position of `file` and returns false with `image.error` set on failure. Rows
// that end early keep what was read; the rest of the image is zero. The file stays open.
bool DecodeBmpFile(FileHandle* file, bool headerOnly, DecodedImage& image);
bool DecodeTgaFile(FileHandle* file, bool headerOnly, DecodedImage& image);
// Only the first image is decoded; a file without any image succeeds with no pixels.
bool DecodeGifFile(FileHandle* file, bool headerOnly, DecodedImage& image);

// A zero-filled buffer of width x height x bytesPerPixel bytes, or null when the size is out of range or the
// memory cannot be had.
std::unique_ptr<uint8_t[]> AllocatePixels(int64_t width, int64_t height, int64_t bytesPerPixel);
