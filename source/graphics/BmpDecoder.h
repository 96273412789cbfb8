// The BMP decoder: uncompressed 1, 2, 4, 8, 24 and 32-bit files, bottom-up or top-down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/DecodedImage.h"

// False with `image.error` set on failure. Rows that end early keep what was read; the rest of the image is
// zero.
bool DecodeBmp(const uint8_t* data, size_t size, bool headerOnly, DecodedImage& image);
// The file read whole through the current file system, then DecodeBmp.
bool DecodeBmpFile(const std::string& path, bool headerOnly, DecodedImage& image);
