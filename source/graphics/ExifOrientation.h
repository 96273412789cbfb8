// The EXIF orientation of a JPEG, read from its APP1 marker data.
#pragma once

#include <cstddef>
#include <cstdint>

// `data` is one APP1 marker's contents ("Exif" and two zero bytes, then the TIFF block). The orientation 1-8,
// or 0 when the block is absent, too short, malformed, or its orientation entry is not one short.
int32_t ExifOrientation(const uint8_t* data, size_t size);
