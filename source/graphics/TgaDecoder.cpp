// The TGA decoder: 24 and 32-bit true colour, raw or run-length coded, in any row and column order.
#include "graphics/TgaDecoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/ByteReader.h"
#include "graphics/ImageFileBytes.h"

namespace {

// Run-length packets into `out` (count pixels of `pixelSize` bytes); a packet never writes past the end and a
// file that ends early leaves the rest zero.
void ReadRunLength(ByteReader& reader, uint8_t* out, int64_t count, int64_t pixelSize) {
    int64_t done = 0;
    while (done < count) {
        const int packet = reader.GetChar();
        if (packet < 0)
            return;
        const int64_t run = std::min<int64_t>((packet & 0x7f) + 1, count - done);
        uint8_t* target = out + done * pixelSize;
        if (packet & 0x80) {
            uint8_t pixel[4];
            if (!reader.ReadExactly(pixel, static_cast<size_t>(pixelSize)))
                return;
            for (int64_t i = 0; i < run; ++i)
                std::memcpy(target + i * pixelSize, pixel, pixelSize);
        } else {
            const size_t want = static_cast<size_t>(run * pixelSize);
            if (!reader.ReadExactly(target, want))
                return;
            // A raw packet longer than the image's rest: its surplus pixels are skipped.
            const int64_t surplus = ((packet & 0x7f) + 1 - run) * pixelSize;
            if (surplus > 0 && !reader.Skip(static_cast<size_t>(surplus)))
                return;
        }
        done += run;
    }
}

// Blue, green, red (and alpha) in file order become red, green, blue (and alpha), left to right.
void ReorderRow(uint8_t* row, int64_t width, int64_t pixelSize, bool rightToLeft) {
    for (int64_t x = 0; x < width; ++x)
        std::swap(row[x * pixelSize], row[x * pixelSize + 2]);
    if (!rightToLeft)
        return;
    for (int64_t left = 0, right = width - 1; left < right; ++left, --right)
        std::swap_ranges(row + left * pixelSize, row + (left + 1) * pixelSize, row + right * pixelSize);
}

}  // namespace

bool DecodeTga(const uint8_t* data, size_t size, bool headerOnly, DecodedImage& image) {
    ByteReader reader(data, size);
    uint8_t header[18];
    if (!reader.ReadExactly(header, 18))
        return image.Fail("TGA: unsupported compression method.");
    const int idLength = header[0];
    const int colourMapType = header[1];
    const int imageType = header[2];
    const int64_t width = header[12] | (header[13] << 8);
    const int64_t height = header[14] | (header[15] << 8);
    const int bitsPerPixel = header[16];
    const int descriptor = header[17];
    if ((imageType & ~8) != 2)
        return image.Fail("TGA: unsupported compression method.");
    // The ID field, then a colour map that true-colour images may carry but do not use.
    int64_t skip = idLength;
    if (colourMapType == 1) {
        const int64_t mapLength = header[5] | (header[6] << 8);
        skip += mapLength * ((header[7] + 7) / 8);
    }
    if (!reader.Skip(static_cast<size_t>(skip)))
        return image.Fail("TGA: unsupported compression method.");
    if (bitsPerPixel != 24 && bitsPerPixel != 32)
        return image.Fail("only support 24-bit RGB or 32-bit RGBA TGA file.");
    if (!ImageSizeAllowed(width, height))
        return image.Fail("Image size out of range.");
    image.width = static_cast<int32_t>(width);
    image.height = static_cast<int32_t>(height);
    image.hasAlpha = bitsPerPixel == 32 ? 1 : 0;
    if (headerOnly)
        return true;

    const int64_t pixelSize = bitsPerPixel / 8;
    const int64_t rowBytes = width * pixelSize;
    image.pixels = AllocatePixels(width, height, pixelSize);
    if (!image.pixels)
        return image.Fail("Out of memory.");
    // Pixels are read in file order into the image buffer, then put in place: a file whose first row is the
    // top one has its rows reversed, and every row is turned into red, green, blue, left to right.
    uint8_t* pixels = image.pixels.get();
    if (imageType == 2)
        reader.Read(pixels, static_cast<size_t>(rowBytes * height));  // short data leaves zeros
    else
        ReadRunLength(reader, pixels, width * height, pixelSize);
    if (descriptor & 0x20) {
        for (int64_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(pixels + top * rowBytes, pixels + (top + 1) * rowBytes,
                             pixels + bottom * rowBytes);
    }
    for (int64_t r = 0; r < height; ++r)
        ReorderRow(pixels + r * rowBytes, width, pixelSize, descriptor & 0x10);
    return true;
}

bool DecodeTgaFile(const std::string& path, bool headerOnly, DecodedImage& image) {
    std::vector<uint8_t> bytes;
    if (!ReadImageFile(path, bytes))
        return image.Fail("file not found.");
    return DecodeTga(bytes.data(), bytes.size(), headerOnly, image);
}
