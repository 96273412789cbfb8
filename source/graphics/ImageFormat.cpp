// Telling an image format by its signature, and decoding in-memory images through the matching decoder.
#include "graphics/ImageFormat.h"

#include <cstring>

#include "foundation/IFileSystem.h"
#include "graphics/BmpDecoder.h"
#include "graphics/GifDecoder.h"
#include "graphics/ImageFileIO.h"

namespace {

// Recognises an image by its leading bytes and sends it to the decoder for that format. A file is
// sniffed from its first few bytes, through the same test as data in memory. BMP and GIF decoders
// fill the image themselves and their result is returned as it is; PNG, JPEG and WebP results pass
// a common check of channels and row length. A signature longer than the data never matches, so
// short input is not read past its end.
bool StartsWith(const uint8_t* data, size_t size, const char* signature, size_t length) {
    return size >= length && std::memcmp(data, signature, length) == 0;
}

}  // namespace

ImageFormat SniffImageFormat(const uint8_t* data, size_t size) {
    if (data == nullptr)
        return ImageFormat::Unknown;
    if (StartsWith(data, size, "\x89PNG\r\n\x1a\n", 8))
        return ImageFormat::Png;
    if (StartsWith(data, size, "\xff\xd8\xff", 3))
        return ImageFormat::Jpeg;
    // Bytes 4 to 7 hold the RIFF chunk size and are skipped. The test for 12 bytes covers the
    // comparison at offset 8, which StartsWith does not guard.
    if (size >= 12 && StartsWith(data, size, "RIFF", 4) && std::memcmp(data + 8, "WEBP", 4) == 0)
        return ImageFormat::Webp;
    if (StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6))
        return ImageFormat::Gif;
    if (StartsWith(data, size, "BM", 2))
        return ImageFormat::Bmp;
    return ImageFormat::Unknown;
}

ImageFormat SniffImageFile(const std::string& path) {
    IFileSystem* fileSystem = GetFileSystem();
    FileHandle* file = fileSystem->Open(path.c_str(), "rb");
    if (file == nullptr)
        return ImageFormat::Unknown;
    // Twelve bytes are the most that any signature test looks at, the WebP one.
    uint8_t start[12];
    // A file shorter than 12 bytes is no error: `got` limits the comparisons, so a short file can
    // still match a short signature.
    const size_t got = fileSystem->Read(start, 1, sizeof start, file);
    fileSystem->Close(file);
    return SniffImageFormat(start, got);
}

bool DecodeImageBytes(const uint8_t* data, size_t size, bool headerOnly, DecodedImage& image) {
    int32_t channels = 0, rowBytes = 0, orientation = 0;
    bool decoded = false;
    switch (SniffImageFormat(data, size)) {
        case ImageFormat::Bmp:
            return DecodeBmp(data, size, headerOnly, image);
        case ImageFormat::Gif:
            return DecodeGif(data, size, headerOnly, image);
        case ImageFormat::Png:
            decoded = ImageFileIO::DecodePng(data, size, image.width, image.height, channels, rowBytes,
                                             headerOnly, image.pixels, true);
            break;
        case ImageFormat::Jpeg:
            // The orientation is received because the reader reports it, and then dropped.
            decoded = ImageFileIO::DecodeJpeg(data, size, image.width, image.height, channels, rowBytes,
                                              headerOnly, image.pixels, orientation, true);
            break;
        case ImageFormat::Webp:
            decoded = ImageFileIO::DecodeWebp(data, size, image.width, image.height, channels, rowBytes,
                                              headerOnly, image.pixels, true);
            break;
        case ImageFormat::Unknown:
            image.error = "Unknown image format.";
            return false;
    }
    // The readers give rows of exactly width x channels bytes, 3 or 4 channels.
    if (!decoded || (channels != 3 && channels != 4) || rowBytes != image.width * channels) {
        // Pixels may be present when a decoder succeeded but its layout was refused, so they are
        // released here. A more exact error already in the image is kept.
        image.pixels.reset();
        if (image.error.empty())
            image.error = "Cannot decode the image.";
        return false;
    }
    image.hasAlpha = channels == 4 ? 1 : 0;
    return true;
}
