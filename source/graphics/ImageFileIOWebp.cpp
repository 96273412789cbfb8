// WebP reading and writing through libwebp: decoding from memory, encoding to memory first.
#include "graphics/ImageFileIO.h"

#include <webp/decode.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <utility>
#include <vector>

#include "foundation/IFileSystem.h"
#include "graphics/DecodedImage.h"
#include "graphics/ImageFileBytes.h"

namespace ImageFileIO {

// Turns WebP data into packed RGB or RGBA rows and back, using libwebp. Loading reads the whole
// file into memory and hands it to the decoder, which checks the header first and stops there when
// only the header is wanted. Saving repacks the caller's rows into a libwebp picture, encodes that
// to memory, and opens the output only once encoding has succeeded. The decoder sets its output
// parameters only on success, and in a header-only call it leaves the pixels alone.
bool DecodeWebp(const uint8_t* data, size_t size, int32_t& width, int32_t& height, int32_t& channels,
                int32_t& rowBytes, bool headerOnly, std::unique_ptr<uint8_t[]>& pixels, bool flipRows) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config) || data == nullptr ||
        WebPGetFeatures(data, size, &config.input) != VP8_STATUS_OK)
        return false;
    const WebPBitstreamFeatures& features = config.input;
    // The size is checked before the stride multiplication and the allocation, which both depend
    // on it.
    if (!ImageSizeAllowed(features.width, features.height))
        return false;
    const int32_t imageChannels = features.has_alpha ? 4 : 3;
    if (headerOnly) {
        width = features.width;
        height = features.height;
        channels = imageChannels;
        rowBytes = features.width * imageChannels;
        return true;
    }
    std::unique_ptr<uint8_t[]> decoded = AllocatePixels(features.width, features.height, imageChannels);
    if (!decoded)
        return false;
    const int32_t stride = features.width * imageChannels;
    config.output.colorspace = features.has_alpha ? MODE_RGBA : MODE_RGB;
    // libwebp writes straight into the buffer owned by `decoded`, so the stride and total size
    // below must describe that buffer exactly.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = decoded.get();
    config.output.u.RGBA.stride = stride;
    config.output.u.RGBA.size = static_cast<size_t>(stride) * features.height;
    const VP8StatusCode status = WebPDecode(data, size, &config);
    // With external memory this releases only what libwebp holds itself; the pixels stay with
    // `decoded`, whatever the status.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        return false;
    if (flipRows) {
        // Rows are swapped in pairs towards the middle: with 5 rows, 0 and 4 then 1 and 3 change
        // places, and row 2 stays.
        for (int32_t top = 0, bottom = features.height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(decoded.get() + static_cast<size_t>(top) * stride,
                             decoded.get() + static_cast<size_t>(top + 1) * stride,
                             decoded.get() + static_cast<size_t>(bottom) * stride);
    }
    width = features.width;
    height = features.height;
    channels = imageChannels;
    rowBytes = stride;
    pixels = std::move(decoded);
    return true;
}

bool LoadWebp(const std::string& path, int32_t& width, int32_t& height, int32_t& channels, int32_t& rowBytes,
              bool headerOnly, std::unique_ptr<uint8_t[]>& pixels, bool flipRows) {
    std::vector<uint8_t> bytes;
    if (!ReadImageFile(path, bytes)) {
        std::fprintf(stderr, "cannot read input file '%s'\n", path.c_str());
        return false;
    }
    return DecodeWebp(bytes.data(), bytes.size(), width, height, channels, rowBytes, headerOnly, pixels,
                      flipRows);
}

bool SaveWebp(const std::string& path, int32_t width, int32_t height, int32_t channels, int32_t rowBytes,
              const uint8_t* pixels, int32_t quality, bool flipRows) {
    // Rows may be longer than width x channels, but not shorter. The product is taken in 64 bits
    // so that a large width cannot wrap and pass the test.
    if ((channels != 3 && channels != 4) || pixels == nullptr || width < 1 || height < 1 ||
        static_cast<int64_t>(rowBytes) < static_cast<int64_t>(width) * channels)
        return false;
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, 75.0f) || !WebPPictureInit(&picture))
        return false;
    config.quality = static_cast<float>(quality);
    // Quality 100 switches to lossless coding; values outside libwebp's range of 0 to 100 are
    // refused by the validation below.
    config.lossless = quality >= 100 ? 1 : 0;
    config.exact = 1;  // colours under transparent pixels are kept
    if (!WebPValidateConfig(&config))
        return false;
    // Must be set before the allocation, which then creates the ARGB plane that the loop fills
    // instead of YUV planes.
    picture.use_argb = 1;
    picture.width = width;
    picture.height = height;
    if (!WebPPictureAlloc(&picture))
        return false;
    for (int32_t i = 0; i < height; ++i) {
        const uint8_t* source = pixels + static_cast<size_t>(flipRows ? height - 1 - i : i) * rowBytes;
        // argb_stride counts pixels, not bytes, and may exceed the width.
        uint32_t* target = picture.argb + static_cast<size_t>(i) * picture.argb_stride;
        for (int32_t x = 0; x < width; ++x, source += channels) {
            const uint32_t alpha = channels == 4 ? source[3] : 255;
            // Each pixel is one 32-bit value with alpha on top: opaque red becomes 0xFFFF0000.
            target[x] = (alpha << 24) | (uint32_t{source[0]} << 16) | (uint32_t{source[1]} << 8) | source[2];
        }
    }
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const bool encoded = WebPEncode(&config, &picture) != 0;
    WebPPictureFree(&picture);
    bool saved = false;
    if (encoded) {
        // With an element size of 1 the result of Write is a byte count, so a short write makes
        // the save fail.
        saved = SaveFileAtomically(path.c_str(), [&](FileHandle* file) {
            return GetFileSystem()->Write(writer.mem, 1, writer.size, file) == writer.size;
        });
    }
    // Runs after a failed encode too, as the writer may already hold part of the output.
    WebPMemoryWriterClear(&writer);
    return saved;
}

}  // namespace ImageFileIO
