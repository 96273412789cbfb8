// The replaceable PNG loader and the PNG reader that takes its colour from a JPEG beside it.
#include "graphics/ImageFileIO.h"

#include <utility>

#include "graphics/DecodedImage.h"

// Merges two files into one RGBA image: the PNG is read first and serves as the alpha mask, and a
// JPEG of the same size supplies the colour. The JPEG is optional, so if it is absent, unreadable
// or of another size the PNG is returned as read. False comes back only when the PNG itself cannot
// be read or the merged buffer cannot be had.
PngLoader PngLoaderFunction = ImageFileIO::LoadPng;

namespace ImageFileIO {

bool LoadPngWithJpegColour(const std::string& path, int32_t& width, int32_t& height, int32_t& channels,
                           int32_t& rowBytes, bool headerOnly, std::unique_ptr<uint8_t[]>& pixels,
                           bool flipRows) {
    std::unique_ptr<uint8_t[]> mask;
    if (!LoadPng(path, width, height, channels, rowBytes, headerOnly, mask, flipRows))
        return false;
    const size_t at = path.find(".png");
    if (channels == 4 || at == std::string::npos) {
        pixels = std::move(mask);
        return true;
    }
    std::string jpegPath = path;
    jpegPath.replace(at, 4, ".jpg");
    int32_t jpegWidth = 0, jpegHeight = 0, jpegChannels = 0, jpegRowBytes = 0, orientation = 0;
    std::unique_ptr<uint8_t[]> colour;
    // A header-only pass first, so a JPEG of the wrong size is turned down before its pixels are
    // decoded.
    if (!LoadJpeg(jpegPath, jpegWidth, jpegHeight, jpegChannels, jpegRowBytes, true, colour, orientation,
                  false) ||
        jpegWidth != width || jpegHeight != height || jpegChannels != 3) {
        pixels = std::move(mask);
        return true;
    }
    // Reports the layout a full read would produce: a 100 pixel wide image gives rowBytes 400.
    if (headerOnly) {
        channels = 4;
        rowBytes = width * 4;
        return true;
    }
    // Both images are read with the same flipRows, so row y means the same image row in each.
    if (!LoadJpeg(jpegPath, jpegWidth, jpegHeight, jpegChannels, jpegRowBytes, false, colour, orientation,
                  flipRows) ||
        jpegWidth != width || jpegHeight != height) {
        pixels = std::move(mask);
        return true;
    }
    std::unique_ptr<uint8_t[]> combined = AllocatePixels(width, height, 4);
    if (!combined)
        return false;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* rgb = colour.get() + static_cast<size_t>(y) * jpegRowBytes;
        const uint8_t* alpha = mask.get() + static_cast<size_t>(y) * rowBytes;
        uint8_t* out = combined.get() + static_cast<size_t>(y) * width * 4;
        for (int32_t x = 0; x < width; ++x) {
            out[x * 4] = rgb[x * 3];
            out[x * 4 + 1] = rgb[x * 3 + 1];
            out[x * 4 + 2] = rgb[x * 3 + 2];
            out[x * 4 + 3] = alpha[x * channels];  // the first byte of the PNG pixel
        }
    }
    channels = 4;
    rowBytes = width * 4;
    pixels = std::move(combined);
    return true;
}

}  // namespace ImageFileIO
