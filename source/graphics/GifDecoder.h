// The GIF decoder: the first image of a GIF87a or GIF89a file, with global or local palette, interlaced or
// not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/DecodedImage.h"

// False with `image.error` set on failure. Only the first image is decoded; data without any image succeeds
// with no pixels.
bool DecodeGif(const uint8_t* data, size_t size, bool headerOnly, DecodedImage& image);
// The file read whole through the current file system, then DecodeGif; an unopenable file leaves no message.
bool DecodeGifFile(const std::string& path, bool headerOnly, DecodedImage& image);
