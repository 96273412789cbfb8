// Area-averaging rescaler for 8-bit pixel buffers (texture upload and bitmap resizing).
#pragma once

#include <cstdint>

// Rescales `source` (sourceWidth x sourceHeight pixels of bytesPerPixel 1 to 4 bytes, rows without padding)
// into the caller's `destination` of destinationWidth x destinationHeight pixels. Exact halving averages each
// 2 x 2 block; any other ratio weights each source pixel by its overlap with the destination pixel's window.
// Row order does not matter. False, with nothing written, for sizes that are not positive or a bad pixel
// size.
bool ImageResampler(int32_t sourceWidth, int32_t sourceHeight, int32_t bytesPerPixel, const uint8_t* source,
                    int32_t destinationWidth, int32_t destinationHeight, uint8_t* destination);
