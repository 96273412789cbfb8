// WebP reading and writing through libwebp: the whole file is read into memory, encoding goes to memory
// first.
#include "graphics/ImageFileIO.h"

#include <webp/decode.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <utility>

#include "foundation/IFileSystem.h"
#include "graphics/ImageDecoders.h"

namespace {

// The whole file, or null after printing why not.
std::unique_ptr<uint8_t[]> ReadWholeFile(const std::string& path, size_t& size) {
    IFileSystem* fileSystem = GetFileSystem();
    FileHandle* file = fileSystem->Open(path.c_str(), "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot open input file '%s'\n", path.c_str());
        return nullptr;
    }
    const int64_t end = fileSystem->Seek(file, 0, 2) == 0 ? fileSystem->Tell(file) : -1;
    if (end < 0 || fileSystem->Seek(file, 0, 0) != 0) {
        std::fprintf(stderr, "error getting size of '%s'\n", path.c_str());
        fileSystem->Close(file);
        return nullptr;
    }
    size = static_cast<size_t>(end);
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[size + 1]);
    const bool ok = data && fileSystem->Read(data.get(), 1, size, file) == size;
    fileSystem->Close(file);
    if (!ok) {
        std::fprintf(stderr, "Could not read %d bytes of data from file %s\n", static_cast<int>(size),
                     path.c_str());
        return nullptr;
    }
    data[size] = 0;
    return data;
}

}  // namespace

namespace ImageFileIO {

bool LoadWebp(const std::string& path, int32_t& width, int32_t& height, int32_t& channels, int32_t& rowBytes,
              bool headerOnly, std::unique_ptr<uint8_t[]>& pixels, bool flipRows) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return false;
    size_t size = 0;
    std::unique_ptr<uint8_t[]> data = ReadWholeFile(path, size);
    if (!data || WebPGetFeatures(data.get(), size, &config.input) != VP8_STATUS_OK)
        return false;
    const WebPBitstreamFeatures& features = config.input;
    if (features.width < 1 || features.height < 1 || features.width > kMaxImageSide ||
        features.height > kMaxImageSide)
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
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = decoded.get();
    config.output.u.RGBA.stride = stride;
    config.output.u.RGBA.size = static_cast<size_t>(stride) * features.height;
    const VP8StatusCode status = WebPDecode(data.get(), size, &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        return false;
    if (flipRows) {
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

bool SaveWebp(const std::string& path, int32_t width, int32_t height, int32_t channels, int32_t rowBytes,
              const uint8_t* pixels, int32_t quality, bool flipRows) {
    if ((channels != 3 && channels != 4) || pixels == nullptr || width < 1 || height < 1 ||
        static_cast<int64_t>(rowBytes) < static_cast<int64_t>(width) * channels)
        return false;
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, 75.0f) || !WebPPictureInit(&picture))
        return false;
    config.quality = static_cast<float>(quality);
    config.lossless = quality >= 100 ? 1 : 0;
    config.exact = 1;  // colours under transparent pixels are kept
    if (!WebPValidateConfig(&config))
        return false;
    picture.use_argb = 1;
    picture.width = width;
    picture.height = height;
    if (!WebPPictureAlloc(&picture))
        return false;
    for (int32_t i = 0; i < height; ++i) {
        const uint8_t* source = pixels + static_cast<size_t>(flipRows ? height - 1 - i : i) * rowBytes;
        uint32_t* target = picture.argb + static_cast<size_t>(i) * picture.argb_stride;
        for (int32_t x = 0; x < width; ++x, source += channels) {
            const uint32_t alpha = channels == 4 ? source[3] : 255;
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
        saved = SaveFileAtomically(path.c_str(), [&](FileHandle* file) {
            return GetFileSystem()->Write(writer.mem, 1, writer.size, file) == writer.size;
        });
    }
    WebPMemoryWriterClear(&writer);
    return saved;
}

}  // namespace ImageFileIO
