// The GIF variant of LZW: code sub-blocks read from memory into colour indices.
#pragma once

#include <cstdint>

class ByteReader;

// Result codes of GifLzwDecode besides 0 (success, also for data that ends early).
enum GifLzwResult : int16_t {
    GifLzwEndOfFile = -1,     // the data ended before the minimum code size
    GifLzwBadCode = -2,       // a code beyond the next free one: the data is corrupt
    GifLzwBadCodeSize = -20,  // minimum code size outside 2..9
};

// Decodes the image data at the reader's position into `output`, which holds width x height indices; indices
// beyond it are dropped. The code table is bounded (4096 entries, every string's prefix an older code), so
// corrupt data can neither overrun nor loop. Returns 0 or a negative GifLzwResult.
int16_t GifLzwDecode(ByteReader& reader, uint8_t* output, int32_t width, int32_t height);
