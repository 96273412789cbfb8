// The BMP decoder: uncompressed 1, 2, 4, 8, 24 and 32-bit files, bottom-up or top-down.
#include "graphics/BmpDecoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/ByteReader.h"
#include "graphics/ImageFileBytes.h"

namespace {

uint32_t Le16(const uint8_t* p) {
    return p[0] | (p[1] << 8);
}
uint32_t Le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct BmpHeader {
    int64_t width = 0;
    int64_t height = 0;  // negative: rows stored top-down
    uint32_t bitCount = 0;
    uint32_t compression = 0;
    int64_t paletteEntrySize = 4;
};

// Reads the info header that follows the 14-byte file header; false with the message set.
bool ReadInfoHeader(ByteReader& reader, BmpHeader& header, uint32_t& infoSize, DecodedImage& image) {
    uint8_t sizeBytes[4];
    if (!reader.ReadExactly(sizeBytes, 4))
        return image.Fail("Not a BMP format.");
    infoSize = Le32(sizeBytes);
    uint8_t info[124] = {};
    if (infoSize == 12) {
        // The OS/2 1.x core header: 16-bit sizes and 3-byte palette entries.
        if (!reader.ReadExactly(info, 8))
            return image.Fail("Not a BMP format.");
        header.width = Le16(info);
        header.height = Le16(info + 2);
        header.bitCount = Le16(info + 6);
        header.paletteEntrySize = 3;
        return true;
    }
    if (infoSize != 16 && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 64 &&
        infoSize != 108 && infoSize != 124)
        return image.Fail("Unsupport BMP info header.");
    if (!reader.ReadExactly(info, infoSize - 4))
        return image.Fail("Not a BMP format.");
    header.width = static_cast<int32_t>(Le32(info));
    header.height = static_cast<int32_t>(Le32(info + 4));
    header.bitCount = Le16(info + 10);
    header.compression = infoSize >= 20 ? Le32(info + 12) : 0;
    return true;
}

// One file row of palette or true-colour pixels into one memory row of RGB or RGBA.
void ConvertRow(const uint8_t* source, uint8_t* target, int64_t width, uint32_t bitCount,
                const uint8_t* palette) {
    if (bitCount == 32) {
        for (int64_t x = 0; x < width; ++x, source += 4, target += 4) {
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
            target[3] = 255;  // the file's fourth byte is not alpha in an uncompressed BMP
        }
        return;
    }
    if (bitCount == 24) {
        for (int64_t x = 0; x < width; ++x, source += 3, target += 3) {
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
        }
        return;
    }
    const uint32_t perByte = 8 / bitCount;
    const uint32_t mask = (1u << bitCount) - 1;
    for (int64_t x = 0; x < width; ++x, target += 3) {
        const uint32_t shift = 8 - bitCount * (1 + static_cast<uint32_t>(x % perByte));
        const uint32_t index = (source[x / perByte] >> shift) & mask;
        std::memcpy(target, palette + index * 3, 3);
    }
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, bool headerOnly, DecodedImage& image) {
    ByteReader reader(data, size);
    uint8_t fileHeader[14];
    if (!reader.ReadExactly(fileHeader, 14) || fileHeader[0] != 'B' || fileHeader[1] != 'M')
        return image.Fail("Not a BMP format.");
    BmpHeader header;
    uint32_t infoSize = 0;
    if (!ReadInfoHeader(reader, header, infoSize, image))
        return false;
    if (header.compression != 0)
        return image.Fail("Compressed file format is not supported yet.");
    const uint32_t bits = header.bitCount;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return image.Fail("Only support 32 or 24-bit bitmap.");

    // Palette entries are blue, green, red (and unused); kept as red, green, blue.
    uint8_t palette[256 * 3] = {};
    if (bits <= 8) {
        const int64_t entries = int64_t{1} << bits;
        std::vector<uint8_t> raw(static_cast<size_t>(entries * header.paletteEntrySize), 0);
        reader.Read(raw.data(), raw.size());  // a short palette stays black
        for (int64_t i = 0; i < entries; ++i) {
            const uint8_t* entry = raw.data() + i * header.paletteEntrySize;
            palette[i * 3] = entry[2];
            palette[i * 3 + 1] = entry[1];
            palette[i * 3 + 2] = entry[0];
        }
    }
    const bool topDown = header.height < 0;
    const int64_t width = header.width;
    const int64_t height = topDown ? -header.height : header.height;
    if (!ImageSizeAllowed(width, height))
        return image.Fail("Image size out of range.");
    image.width = static_cast<int32_t>(width);
    image.height = static_cast<int32_t>(height);
    image.hasAlpha = bits == 32 ? 1 : 0;
    if (headerOnly)
        return true;

    // The file header's offset says where the pixels start; an offset inside the headers is not believed.
    const uint32_t dataOffset = Le32(fileHeader + 10);
    const size_t dataStart = dataOffset < 14 + infoSize ? reader.Position() : dataOffset;
    const int64_t bytesPerPixel = image.hasAlpha ? 4 : 3;
    image.pixels = AllocatePixels(width, height, bytesPerPixel);
    if (!image.pixels)
        return image.Fail("Out of memory.");
    const int64_t rowBytes = (width * bits + 31) / 32 * 4;
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    for (int64_t r = 0; r < height; ++r) {
        if (!reader.SeekTo(dataStart + static_cast<size_t>(r * rowBytes)))
            break;
        std::fill(row.begin(), row.end(), 0);
        const size_t got = reader.Read(row.data(), row.size());
        if (got == 0)
            break;
        const int64_t memoryRow = topDown ? height - 1 - r : r;
        const int64_t pixelsRead = std::min<int64_t>(width, static_cast<int64_t>(got) * 8 / bits);
        ConvertRow(row.data(), image.pixels.get() + memoryRow * width * bytesPerPixel, pixelsRead, bits,
                   palette);
        if (got < row.size())
            break;  // what was read is kept; the rows not reached stay zero
    }
    return true;
}

bool DecodeBmpFile(const std::string& path, bool headerOnly, DecodedImage& image) {
    std::vector<uint8_t> bytes;
    if (!ReadImageFile(path, bytes))
        return image.Fail("File not found.");
    return DecodeBmp(bytes.data(), bytes.size(), headerOnly, image);
}
