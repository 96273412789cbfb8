// The body shared by the image-decoder fuzz targets: header first, then the whole image when it is of sane size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/DecodedImage.h"

namespace fuzz {

using DecodeFunction = bool (*)(const uint8_t* data, size_t size, bool headerOnly, DecodedImage& image);

// Images above this many pixels (512 x 512) are checked header-only: a whole decode costs in proportion to
// the pixels, clearing and copying canvases, and a larger image takes no path a smaller one does not.
constexpr int64_t kFullDecodeLimit = int64_t{1} << 18;

inline int FuzzDecoder(DecodeFunction decode, const uint8_t* data, size_t size) {
    DecodedImage header;
    decode(data, size, true, header);
    if (int64_t{header.width} * header.height > kFullDecodeLimit)
        return 0;
    DecodedImage image;
    decode(data, size, false, image);
    return 0;
}

}  // namespace fuzz
