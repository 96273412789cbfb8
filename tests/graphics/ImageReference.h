// Test helper: ImageMagick's own decoding of image files, the peer the image decoders are checked against.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "graphics/DecodedImage.h"
#include "support/TestSupport.h"

namespace imagetest {

inline std::string FixturePath(const std::string& name) {
    return testsupport::SourcePath("tests/graphics/fixtures/" + name);
}

inline bool HaveConvert() {
    static const bool present = std::system("convert -version >/dev/null 2>&1") == 0;
    return present;
}

// Runs a shell command: true with its standard output, or false with its standard error and exit status in
// `error`.
inline bool RunCommand(const std::string& command, std::string& output, std::string& error) {
    output.clear();
    error.clear();
    char errorPath[] = "/tmp/mt-command-XXXXXX";
    const int errorFile = mkstemp(errorPath);
    if (errorFile < 0) {
        error = "cannot make a file for the command's standard error";
        return false;
    }
    close(errorFile);
    FILE* pipe = popen((command + " 2>'" + errorPath + "'").c_str(), "r");
    int status = -1;
    if (pipe != nullptr) {
        char buffer[65536];
        size_t count;
        while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, count);
        status = pclose(pipe);
    }
    error = testsupport::ReadFileBytes(errorPath);
    unlink(errorPath);
    if (status == 0)
        return true;
    error = "exit status " + std::to_string(status) + ": " + error;
    output.clear();
    return false;
}

// The file as ImageMagick decodes it: 8-bit RGBA, top row first. `options` go before the output (for instance
// "-auto-orient"). Without convert, a committed "<file>.rgba", made with the same options, stands in when
// `committed` is set; otherwise the result is empty. A convert that is there but fails fails the test, with
// its error, rather than letting it pass or skip on an empty reference.
inline std::string ReferenceRgba(const std::string& path, const std::string& options = "",
                                 bool committed = true) {
    if (!HaveConvert())
        return committed ? testsupport::ReadFileBytes(path + ".rgba") : std::string();
    std::string output, error;
    if (!RunCommand("convert '" + path + "' " + options + " -depth 8 rgba:-", output, error))
        ADD_FAILURE() << "convert failed on " << path << " (" << options << "): " << error;
    return output;
}

// The contents of an EXIF APP1 block whose first TIFF directory holds one orientation entry.
inline std::string ExifBlock(bool bigEndian, uint16_t type, uint32_t count, uint16_t value) {
    auto put16 = [bigEndian](std::string& s, uint16_t v) {
        s += static_cast<char>(bigEndian ? v >> 8 : v & 0xff);
        s += static_cast<char>(bigEndian ? v & 0xff : v >> 8);
    };
    auto put32 = [&](std::string& s, uint32_t v) {
        put16(s, static_cast<uint16_t>(bigEndian ? v >> 16 : v & 0xffff));
        put16(s, static_cast<uint16_t>(bigEndian ? v & 0xffff : v >> 16));
    };
    std::string data("Exif\0\0", 6);
    data += bigEndian ? std::string("MM\x00\x2a", 4) : std::string("II\x2a\x00", 4);
    put32(data, 8);  // the directory follows the TIFF header
    put16(data, 1);
    put16(data, 0x0112);
    put16(data, type);
    put32(data, count);
    put16(data, value);
    put16(data, 0);
    put32(data, 0);
    return data;
}

// The JPEG with an APP1 block of `data` inserted right after its start marker.
inline std::string JpegWithApp1(std::string jpeg, const std::string& data) {
    const size_t length = data.size() + 2;
    std::string segment = "\xff\xe1";
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xff);
    jpeg.insert(2, segment + data);
    return jpeg;
}

inline std::string Fixture(const std::string& name) {
    return testsupport::ReadFileBytes(FixturePath(name));
}

inline const uint8_t* Bytes(const std::string& data) {
    return reinterpret_cast<const uint8_t*>(data.data());
}

inline void Put16(std::string& bytes, size_t at, uint32_t value) {
    bytes[at] = static_cast<char>(value & 0xff);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xff);
}

inline void Put32(std::string& bytes, size_t at, uint32_t value) {
    Put16(bytes, at, value & 0xffff);
    Put16(bytes, at + 2, value >> 16);
}

// The CRC-32 of the bytes, most significant byte first, as a PNG chunk ends.
inline std::string BigEndianCrc(const std::string& bytes) {
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((crc >> (24 - 8 * i)) & 0xff);
    return out;
}

inline uint32_t Get32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// Bottom-up pixels of 3 or 4 bytes turned into top-down RGBA (alpha 255 for RGB).
inline std::string ToTopDownRgba(const uint8_t* pixels, int width, int height, int bytesPerPixel) {
    std::string out;
    out.reserve(static_cast<size_t>(width) * height * 4);
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * width * bytesPerPixel;
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = row + x * bytesPerPixel;
            out.push_back(static_cast<char>(p[0]));
            out.push_back(static_cast<char>(p[1]));
            out.push_back(static_cast<char>(p[2]));
            out.push_back(static_cast<char>(bytesPerPixel == 4 ? p[3] : 255));
        }
    }
    return out;
}

inline std::string DecodedRgba(const DecodedImage& image) {
    return ToTopDownRgba(image.pixels.get(), image.width, image.height, image.hasAlpha ? 4 : 3);
}

// The largest difference of one byte between two equally long buffers; 256 when the lengths differ.
inline int MaxDifference(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return 256;
    int most = 0;
    for (size_t i = 0; i < a.size(); ++i)
        most = std::max(most, std::abs(static_cast<uint8_t>(a[i]) - static_cast<uint8_t>(b[i])));
    return most;
}

inline void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 24-bit BMP of one grey level, which a bitmap decodes by itself.
inline std::string MakeBmp(int width, int height, uint8_t grey = 0x40) {
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    std::string bmp = "BM";
    PutLittleEndian(bmp, static_cast<uint32_t>(54 + rowBytes * height), 4);
    PutLittleEndian(bmp, 0, 4);
    PutLittleEndian(bmp, 54, 4);
    PutLittleEndian(bmp, 40, 4);
    PutLittleEndian(bmp, static_cast<uint32_t>(width), 4);
    PutLittleEndian(bmp, static_cast<uint32_t>(height), 4);
    PutLittleEndian(bmp, 1, 2);
    PutLittleEndian(bmp, 24, 2);
    for (int i = 0; i < 6; ++i)
        PutLittleEndian(bmp, 0, 4);  // compression, image size, resolutions, palette counts
    bmp.append(static_cast<size_t>(rowBytes * height), static_cast<char>(grey));
    return bmp;
}

}  // namespace imagetest
