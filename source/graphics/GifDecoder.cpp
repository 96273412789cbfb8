// The GIF decoder: the first image of a GIF87a or GIF89a file, with global or local palette, interlaced or
// not.
#include "graphics/ImageDecoders.h"

#include <cstring>

#include "graphics/GifLzwDecoder.h"

namespace {

bool Fail(DecodedImage& image, const char* message) {
    image.error = message;
    return false;
}

// Skips the data sub-blocks up to the terminating empty one; false when the file ends first.
bool SkipSubBlocks(FileHandle* file) {
    IFileSystem* fileSystem = GetFileSystem();
    for (;;) {
        const int size = fileSystem->GetChar(file);
        if (size == EOF)
            return false;
        if (size == 0)
            return true;
        if (fileSystem->Seek(file, size, 1) != 0)
            return false;
    }
}

// A colour table of 2 << (flags & 7) entries into `palette`; a short table leaves the rest as it was.
void ReadColourTable(FileHandle* file, int flags, uint8_t palette[768]) {
    const size_t bytes = (size_t{2} << (flags & 7)) * 3;
    GetFileSystem()->Read(palette, 1, bytes, file);
}

// The row of the image that decoded row `row` belongs to: in order, or the four passes of interlacing.
int64_t ImageRow(int64_t row, int64_t height, bool interlaced) {
    if (!interlaced)
        return row;
    static const int64_t kStart[4] = {0, 4, 2, 1};
    static const int64_t kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        const int64_t rows = kStart[pass] < height ? (height - 1 - kStart[pass]) / kStep[pass] + 1 : 0;
        if (row < rows)
            return kStart[pass] + row * kStep[pass];
        row -= rows;
    }
    return 0;  // not reached: the passes cover every row
}

bool DecodeImage(FileHandle* file, bool headerOnly, uint8_t palette[768], DecodedImage& image) {
    IFileSystem* fileSystem = GetFileSystem();
    uint8_t descriptor[9];
    if (fileSystem->Read(descriptor, 1, 9, file) != 9)
        return Fail(image, "GIF: LZW decode failed.");
    const int64_t width = descriptor[4] | (descriptor[5] << 8);
    const int64_t height = descriptor[6] | (descriptor[7] << 8);
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide)
        return Fail(image, "Image size out of range.");
    image.width = static_cast<int32_t>(width);
    image.height = static_cast<int32_t>(height);
    image.hasAlpha = 0;
    if (headerOnly)
        return true;
    const int flags = descriptor[8];
    if (flags & 0x80)
        ReadColourTable(file, flags, palette);

    std::unique_ptr<uint8_t[]> indices = AllocatePixels(width, height, 1);
    image.pixels = AllocatePixels(width, height, 3);
    if (!indices || !image.pixels)
        return Fail(image, "Out of memory.");
    if (GifLzwDecode(file, indices.get(), image.width, image.height) < 0) {
        image.pixels.reset();
        return Fail(image, "GIF: LZW decode failed.");
    }
    const bool interlaced = flags & 0x40;
    for (int64_t row = 0; row < height; ++row) {
        const int64_t memoryRow = height - 1 - ImageRow(row, height, interlaced);
        const uint8_t* source = indices.get() + row * width;
        uint8_t* target = image.pixels.get() + memoryRow * width * 3;
        for (int64_t x = 0; x < width; ++x)
            std::memcpy(target + x * 3, palette + source[x] * 3, 3);
    }
    return true;
}

}  // namespace

bool DecodeGifFile(FileHandle* file, bool headerOnly, DecodedImage& image) {
    IFileSystem* fileSystem = GetFileSystem();
    uint8_t header[13];
    if (fileSystem->Read(header, 1, 13, file) != 13 ||
        (std::memcmp(header, "GIF89a", 6) != 0 && std::memcmp(header, "GIF87a", 6) != 0))
        return Fail(image, "GIF: invalid header.");
    uint8_t palette[768] = {};
    const int flags = header[10];
    if (flags & 0x80)
        ReadColourTable(file, flags, palette);

    // The end of the file ends the stream, also inside an extension.
    for (;;) {
        const int introducer = fileSystem->GetChar(file);
        if (introducer == EOF || introducer == ';')
            return true;
        if (introducer == '!') {
            if (fileSystem->GetChar(file) == EOF || !SkipSubBlocks(file))
                return true;
        } else if (introducer == ',') {
            return DecodeImage(file, headerOnly, palette, image);
        }
        // any other byte is passed over
    }
}
