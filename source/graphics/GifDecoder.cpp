// The GIF decoder: the first image of a GIF87a or GIF89a file, with global or local palette, interlaced or
// not.
#include "graphics/GifDecoder.h"

#include <cstring>
#include <vector>

#include "graphics/ByteReader.h"
#include "graphics/GifLzwDecoder.h"
#include "graphics/ImageFileBytes.h"

namespace {

// Skips the data sub-blocks up to the terminating empty one; false when the data ends first.
bool SkipSubBlocks(ByteReader& reader) {
    for (;;) {
        const int size = reader.GetChar();
        if (size < 0)
            return false;
        if (size == 0)
            return true;
        if (!reader.Skip(static_cast<size_t>(size)))
            return false;
    }
}

// A colour table of 2 << (flags & 7) entries into `palette`; a short table leaves the rest as it was.
void ReadColourTable(ByteReader& reader, int flags, uint8_t palette[768]) {
    const size_t bytes = (size_t{2} << (flags & 7)) * 3;
    reader.Read(palette, bytes);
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

bool DecodeImage(ByteReader& reader, bool headerOnly, uint8_t palette[768], DecodedImage& image) {
    uint8_t descriptor[9];
    if (!reader.ReadExactly(descriptor, 9))
        return image.Fail("GIF: LZW decode failed.");
    const int64_t width = descriptor[4] | (descriptor[5] << 8);
    const int64_t height = descriptor[6] | (descriptor[7] << 8);
    if (!ImageSizeAllowed(width, height))
        return image.Fail("Image size out of range.");
    image.width = static_cast<int32_t>(width);
    image.height = static_cast<int32_t>(height);
    image.hasAlpha = 0;
    if (headerOnly)
        return true;
    const int flags = descriptor[8];
    if (flags & 0x80)
        ReadColourTable(reader, flags, palette);

    std::unique_ptr<uint8_t[]> indices = AllocatePixels(width, height, 1);
    image.pixels = AllocatePixels(width, height, 3);
    if (!indices || !image.pixels)
        return image.Fail("Out of memory.");
    if (GifLzwDecode(reader, indices.get(), image.width, image.height) < 0) {
        image.pixels.reset();
        return image.Fail("GIF: LZW decode failed.");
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

bool DecodeGif(const uint8_t* data, size_t size, bool headerOnly, DecodedImage& image) {
    ByteReader reader(data, size);
    uint8_t header[13];
    if (!reader.ReadExactly(header, 13) ||
        (std::memcmp(header, "GIF89a", 6) != 0 && std::memcmp(header, "GIF87a", 6) != 0))
        return image.Fail("GIF: invalid header.");
    uint8_t palette[768] = {};
    const int flags = header[10];
    if (flags & 0x80)
        ReadColourTable(reader, flags, palette);

    // The end of the data ends the stream, also inside an extension.
    for (;;) {
        const int introducer = reader.GetChar();
        if (introducer < 0 || introducer == ';')
            return true;
        if (introducer == '!') {
            if (reader.GetChar() < 0 || !SkipSubBlocks(reader))
                return true;
        } else if (introducer == ',') {
            return DecodeImage(reader, headerOnly, palette, image);
        }
        // any other byte is passed over
    }
}

bool DecodeGifFile(const std::string& path, bool headerOnly, DecodedImage& image) {
    std::vector<uint8_t> bytes;
    if (!ReadImageFile(path, bytes))
        return false;
    return DecodeGif(bytes.data(), bytes.size(), headerOnly, image);
}
