// Fuzzes the GIF decoder (and its LZW decoder) with arbitrary files, header first, then whole when the image
// is of sane size.
#include <cstdint>
#include <cstdio>

#include "graphics/ImageDecoders.h"

namespace {

// Images above this many pixels are checked header-only, so one input cannot take the run's memory.
constexpr int64_t kFullDecodeLimit = int64_t{1} << 22;

void DecodeFromMemory(const uint8_t* data, size_t size, bool headerOnly, DecodedImage& image) {
    FILE* file = size > 0 ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : std::tmpfile();
    if (file == nullptr)
        return;
    DecodeGifFile(file, headerOnly, image);
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodedImage header;
    DecodeFromMemory(data, size, true, header);
    if (int64_t{header.width} * header.height > kFullDecodeLimit)
        return 0;
    DecodedImage image;
    DecodeFromMemory(data, size, false, image);
    return 0;
}
