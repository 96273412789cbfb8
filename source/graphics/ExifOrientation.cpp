// The EXIF orientation of a JPEG: the 0x0112 entry of the first TIFF directory in the APP1 block.
#include "graphics/ExifOrientation.h"

#include <cstring>

namespace {

uint32_t Read16(const uint8_t* p, bool bigEndian) {
    return bigEndian ? (p[0] << 8) | p[1] : p[0] | (p[1] << 8);
}

uint32_t Read32(const uint8_t* p, bool bigEndian) {
    return bigEndian ? (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]
                     : p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

int32_t ExifOrientation(const uint8_t* data, size_t size) {
    if (data == nullptr || size < 32 || std::memcmp(data, "Exif\0\0", 6) != 0)
        return 0;
    // The TIFF header sits right after the "Exif" mark; some writers pad, so the first 16 bytes are searched.
    size_t tiff = 0;
    bool bigEndian = false;
    bool found = false;
    for (size_t i = 0; i + 4 <= 16 && !found; ++i) {
        if (std::memcmp(data + i, "II\x2a\x00", 4) == 0) {
            tiff = i;
            found = true;
        } else if (std::memcmp(data + i, "MM\x00\x2a", 4) == 0) {
            tiff = i;
            bigEndian = true;
            found = true;
        }
    }
    if (!found)
        return 0;
    const uint64_t directory = tiff + uint64_t{Read32(data + tiff + 4, bigEndian)};
    if (directory + 2 > size)
        return 0;
    const uint64_t count = Read16(data + directory, bigEndian);
    if (directory + 2 + count * 12 > size)
        return 0;
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* entry = data + directory + 2 + i * 12;
        if (Read16(entry, bigEndian) != 0x0112)
            continue;
        if (Read16(entry + 2, bigEndian) != 3 || Read32(entry + 4, bigEndian) != 1)
            return 0;
        const uint32_t value = Read16(entry + 8, bigEndian);
        return value < 9 ? static_cast<int32_t>(value) : 0;
    }
    return 0;
}
