// Fuzzes the PNG, JPEG and WebP readers with arbitrary bytes, through their memory forms.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/ImageFileIO.h"

namespace {

// Images above this many pixels are checked header-only, so one input cannot take the run's memory.
constexpr int64_t kFullDecodeLimit = int64_t{1} << 22;

using Reader = bool (*)(const uint8_t* data, size_t size, bool headerOnly, int32_t& width, int32_t& height,
                        std::unique_ptr<uint8_t[]>& pixels);

// Fits the decoder to the Reader signature, so one loop can drive all three formats; the channel
// count and row size are dropped here.
bool ReadPng(const uint8_t* data, size_t size, bool headerOnly, int32_t& width, int32_t& height,
             std::unique_ptr<uint8_t[]>& pixels) {
    int32_t channels = 0, rowBytes = 0;
    return ImageFileIO::DecodePng(data, size, width, height, channels, rowBytes, headerOnly, pixels, true);
}

bool ReadJpeg(const uint8_t* data, size_t size, bool headerOnly, int32_t& width, int32_t& height,
              std::unique_ptr<uint8_t[]>& pixels) {
    // JPEG alone also reports an orientation, which is dropped like the other extras.
    int32_t channels = 0, rowBytes = 0, orientation = 0;
    return ImageFileIO::DecodeJpeg(data, size, width, height, channels, rowBytes, headerOnly, pixels,
                                   orientation, false);
}

bool ReadWebp(const uint8_t* data, size_t size, bool headerOnly, int32_t& width, int32_t& height,
              std::unique_ptr<uint8_t[]>& pixels) {
    int32_t channels = 0, rowBytes = 0;
    return ImageFileIO::DecodeWebp(data, size, width, height, channels, rowBytes, headerOnly, pixels, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // No byte picks the format: each input goes whole to all three readers, and one refusing it
    // does not stop the next.
    for (Reader reader : {ReadPng, ReadJpeg, ReadWebp}) {
        int32_t width = 0, height = 0;
        std::unique_ptr<uint8_t[]> pixels;
        // Widening before the multiplication keeps 65536 x 65536 from overflowing 32 bits. The
        // limit itself passes: 2048 x 2048 is decoded, 2049 x 2048 is not.
        if (!reader(data, size, true, width, height, pixels) || int64_t{width} * height > kFullDecodeLimit)
            continue;
        // The result is ignored because a readable header may precede a broken body.
        reader(data, size, false, width, height, pixels);
    }
    return 0;
}
