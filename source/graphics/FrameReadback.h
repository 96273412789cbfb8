// Reading the drawn frame back from the current OpenGL context, for screen captures.
#pragma once

#include <cstdint>

// Reads the rectangle (x, y from the frame's bottom-left corner, as OpenGL counts) as RGBA bytes, rows from
// the bottom up, into `out` (width x height x 4 bytes). False when OpenGL reports an error.
bool ReadFramePixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* out);
