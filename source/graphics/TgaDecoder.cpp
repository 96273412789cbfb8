// The TGA decoder: 24 and 32-bit true colour, raw or run-length coded, in any row and column order.
#include "graphics/ImageDecoders.h"

#include <algorithm>
#include <cstring>

namespace {

bool Fail(DecodedImage& image, const char* message) {
    image.error = message;
    return false;
}

// Run-length packets into `out` (count pixels of `pixelSize` bytes); a packet never writes past the end and a
// file that ends early leaves the rest zero.
void ReadRunLength(FileHandle* file, uint8_t* out, int64_t count, int64_t pixelSize) {
    IFileSystem* fileSystem = GetFileSystem();
    int64_t done = 0;
    while (done < count) {
        const int packet = fileSystem->GetChar(file);
        if (packet == EOF)
            return;
        const int64_t run = std::min<int64_t>((packet & 0x7f) + 1, count - done);
        uint8_t* target = out + done * pixelSize;
        if (packet & 0x80) {
            uint8_t pixel[4];
            if (fileSystem->Read(pixel, 1, pixelSize, file) != static_cast<size_t>(pixelSize))
                return;
            for (int64_t i = 0; i < run; ++i)
                std::memcpy(target + i * pixelSize, pixel, pixelSize);
        } else {
            const size_t want = static_cast<size_t>(run * pixelSize);
            if (fileSystem->Read(target, 1, want, file) != want)
                return;
            // A raw packet longer than the image's rest: its surplus pixels are skipped.
            const int64_t surplus = ((packet & 0x7f) + 1 - run) * pixelSize;
            if (surplus > 0 && fileSystem->Seek(file, surplus, 1) != 0)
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

bool DecodeTgaFile(FileHandle* file, bool headerOnly, DecodedImage& image) {
    IFileSystem* fileSystem = GetFileSystem();
    uint8_t header[18];
    if (fileSystem->Read(header, 1, 18, file) != 18)
        return Fail(image, "TGA: unsupported compression method.");
    const int idLength = header[0];
    const int colourMapType = header[1];
    const int imageType = header[2];
    const int64_t width = header[12] | (header[13] << 8);
    const int64_t height = header[14] | (header[15] << 8);
    const int bitsPerPixel = header[16];
    const int descriptor = header[17];
    if ((imageType & ~8) != 2)
        return Fail(image, "TGA: unsupported compression method.");
    // The ID field, then a colour map that true-colour images may carry but do not use.
    int64_t skip = idLength;
    if (colourMapType == 1) {
        const int64_t mapLength = header[5] | (header[6] << 8);
        skip += mapLength * ((header[7] + 7) / 8);
    }
    if (skip > 0 && fileSystem->Seek(file, skip, 1) != 0)
        return Fail(image, "TGA: unsupported compression method.");
    if (bitsPerPixel != 24 && bitsPerPixel != 32)
        return Fail(image, "only support 24-bit RGB or 32-bit RGBA TGA file.");
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide)
        return Fail(image, "Image size out of range.");
    image.width = static_cast<int32_t>(width);
    image.height = static_cast<int32_t>(height);
    image.hasAlpha = bitsPerPixel == 32 ? 1 : 0;
    if (headerOnly)
        return true;

    const int64_t pixelSize = bitsPerPixel / 8;
    const int64_t rowBytes = width * pixelSize;
    image.pixels = AllocatePixels(width, height, pixelSize);
    if (!image.pixels)
        return Fail(image, "Out of memory.");
    // Pixels are read in file order into the image buffer, then put in place: a file whose first row is the
    // top one has its rows reversed, and every row is turned into red, green, blue, left to right.
    uint8_t* pixels = image.pixels.get();
    if (imageType == 2)
        fileSystem->Read(pixels, 1, static_cast<size_t>(rowBytes * height),
                         file);  // a short file leaves zeros
    else
        ReadRunLength(file, pixels, width * height, pixelSize);
    if (descriptor & 0x20) {
        for (int64_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(pixels + top * rowBytes, pixels + (top + 1) * rowBytes,
                             pixels + bottom * rowBytes);
    }
    for (int64_t r = 0; r < height; ++r)
        ReorderRow(pixels + r * rowBytes, width, pixelSize, descriptor & 0x10);
    return true;
}
