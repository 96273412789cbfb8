// The TGA decoder: 24 and 32-bit true colour, raw or run-length coded, in any row and column order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/DecodedImage.h"

// False with `image.error` set on failure. Pixels that the data does not reach stay zero.
bool DecodeTga(const uint8_t* data, size_t size, bool headerOnly, DecodedImage& image);
// The file read whole through the current file system, then DecodeTga.
bool DecodeTgaFile(const std::string& path, bool headerOnly, DecodedImage& image);
