// PNG reading and writing through libpng, whose errors jump back here and become false results.
#include "graphics/ImageFileIO.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <new>
#include <vector>

#include "foundation/IFileSystem.h"
#include "graphics/ByteReader.h"
#include "graphics/DecodedImage.h"
#include "graphics/ImageFileBytes.h"

namespace {

// Decodes PNG data to 8-bit RGB or RGBA rows and encodes grey, RGB or RGBA rows, with libpng's
// input, output and errors routed through callbacks. DecodePng wraps the bytes in a reader that
// ReadPng has libpng pull from; SavePng lets WritePng push to a file handle. A short read or write
// raises a libpng error, whose text is kept in a PngMessage owned by the caller before control
// jumps back to the setjmp branch. That branch frees libpng's structures and, for a read, the
// pixels. The caller then prints the text and returns false.
void ReadFromMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* reader = static_cast<ByteReader*>(png_get_io_ptr(png));
    if (!reader->ReadExactly(data, length))
        png_error(png, "Read Error");
}

// An incomplete write becomes a libpng error, so WritePng cannot report success for a truncated
// file.
void WriteThroughFileSystem(png_structp png, png_bytep data, png_size_t length) {
    auto* file = static_cast<FileHandle*>(png_get_io_ptr(png));
    if (GetFileSystem()->Write(data, 1, length, file) != length)
        png_error(png, "Write Error");
}

void FlushNothing(png_structp) {}  // the atomic writer's close flushes and checks

// libpng's message is kept for the one diagnostic line of a failed read; warnings stay silent.
struct PngMessage {
    char text[200] = {};
};

// The pointer is the PngMessage given when the png structure was created. Text beyond 199
// characters is cut, and the function must not return because libpng does not expect to continue
// after an error.
[[noreturn]] void KeepErrorAndJump(png_structp png, png_const_charp message) {
    if (auto* kept = static_cast<PngMessage*>(png_get_error_ptr(png)))
        std::snprintf(kept->text, sizeof kept->text, "%s", message);
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Filled by ReadPng and copied out by DecodePng only on success. The caller owns it, so its
// contents outlive the jump.
struct PngResult {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;
    int32_t rowBytes = 0;
    uint8_t* pixels = nullptr;  // array new; owned by the caller once returned
    PngMessage message;
};

// Everything between setjmp and a libpng error lives in libpng's structures or `result`, so the jump skips
// no destructor. On failure nothing stays allocated.
bool ReadPng(ByteReader& reader, bool headerOnly, bool flipRows, PngResult& result) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &result.message, KeepErrorAndJump, IgnoreWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    // No jump target exists yet, so these two early failures clean up by hand and leave the
    // message empty; DecodePng then prints its fallback text.
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // png and info are assigned before setjmp and not changed after it, which keeps their values
    // defined when an error jumps here.
    if (setjmp(png_jmpbuf(png))) {
        delete[] result.pixels;
        result.pixels = nullptr;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // libpng itself now rejects a side above 16384 while it reads the header, before
    // ImageSizeAllowed sees the size.
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    // Only the chunks the pixels need are read (header, palette, transparency, data); libpng would allocate
    // the stated length of a text or profile chunk before reading it, gigabytes for a forged one. The others
    // are skipped unread.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    if (!ImageSizeAllowed(width, height))
        png_error(png, "Image size out of range");

    // Everything becomes 8-bit RGB or RGBA.
    bool transformed = false;
    // bitDepth and colourType keep the file's values throughout these tests, so several can apply
    // to one image. A 4-bit grey file is expanded to 8 bits and then turned into RGB; with a tRNS
    // chunk it also gains alpha and ends as RGBA.
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
        transformed = true;
    }
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
        transformed = true;
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
        transformed = true;
    }
    if (bitDepth == 16) {
        png_set_strip_16(png);
        transformed = true;
    }
    if (bitDepth < 8) {
        png_set_packing(png);
        transformed = true;
    }
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
        transformed = true;
    }
    // Returns 7 for an interlaced file and 1 otherwise. It has to be called before
    // png_read_update_info so that the row size describes full rows.
    const int passes = png_set_interlace_handling(png);
    if (transformed) {
        // Makes info describe the rows after the transformations; without it the channel count and
        // row size below would still be those of the file.
        png_read_update_info(png, info);
        png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    }
    result.width = static_cast<int32_t>(width);
    result.height = static_cast<int32_t>(height);
    result.channels = colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 3;
    result.rowBytes = static_cast<int32_t>(png_get_rowbytes(png, info));
    // Guards the buffer size: AllocatePixels gets width * channels per row, while libpng writes
    // rowBytes. A 10 pixel wide 16-bit RGBA file has 80 bytes a row, and 40 once stripped to 8
    // bits.
    if (result.rowBytes != result.width * result.channels)
        png_error(png, "Unexpected row layout");
    if (headerOnly) {
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }
    // Held as a plain pointer in result so that the setjmp branch can free it.
    result.pixels = AllocatePixels(width, height, result.channels).release();
    if (result.pixels == nullptr)
        png_error(png, "Out of memory");
    // Each pass goes over all rows again and adds its pixels to what the earlier passes left, so
    // every pass must map row i to the same memory row. With height 3 and flipRows, i = 0 is
    // stored in row 2.
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 i = 0; i < height; ++i) {
            const png_uint_32 row = flipRows ? height - 1 - i : i;
            png_read_row(png, result.pixels + static_cast<size_t>(row) * result.rowBytes, nullptr);
        }
    }
    // Still covered by the jump target: an error after the last row also frees the pixels and
    // gives false.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool WritePng(FileHandle* file, int32_t width, int32_t height, int32_t channels, int32_t rowBytes,
              const uint8_t* pixels, bool flipRows, PngMessage& message) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, KeepErrorAndJump, IgnoreWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, file, WriteThroughFileSystem, FlushNothing);
    // Any count other than 3 or 4 is written as grey; SavePng has already limited the rest to 1.
    const int colourType = channels == 4   ? PNG_COLOR_TYPE_RGB_ALPHA
                           : channels == 3 ? PNG_COLOR_TYPE_RGB
                                           : PNG_COLOR_TYPE_GRAY;
    png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Window captures are written while the member waits: zlib level 3 with the Up filter takes about a third
    // of the time of the default level with adaptive filters, for some 5 % more bytes on screen pictures.
    constexpr int kCompressionLevel = 3;
    png_set_compression_level(png, kCompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_color_8 significant = {};
    if (channels == 1) {
        significant.gray = 8;
    } else {
        significant.red = significant.green = significant.blue = 8;
        if (channels == 4)
            significant.alpha = 8;
    }
    // Must precede png_write_info, which writes the header chunks. It records that all 8 bits of
    // every channel are significant.
    png_set_sBIT(png, info, &significant);
    png_write_info(png, info);
    for (int32_t i = 0; i < height; ++i) {
        // libpng takes rows top first, so a bitmap with its bottom row first is read from its last
        // memory row backwards.
        const int32_t row = flipRows ? height - 1 - i : i;
        png_write_row(png, pixels + static_cast<size_t>(row) * rowBytes);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

namespace ImageFileIO {

bool DecodePng(const uint8_t* data, size_t size, int32_t& width, int32_t& height, int32_t& channels,
               int32_t& rowBytes, bool headerOnly, std::unique_ptr<uint8_t[]>& pixels, bool flipRows,
               const char* name) {
    ByteReader reader(data, size);
    PngResult result;
    if (!ReadPng(reader, headerOnly, flipRows, result)) {
        std::fprintf(stderr, "PNG: %s: %s\n", name ? name : "data in memory",
                     result.message.text[0] ? result.message.text : "cannot read");
        return false;
    }
    width = result.width;
    height = result.height;
    channels = result.channels;
    rowBytes = result.rowBytes;
    // Ownership passes to the caller here. After a header-only read the caller's pixels are left
    // alone.
    if (!headerOnly)
        pixels.reset(result.pixels);
    return true;
}

bool LoadPng(const std::string& path, int32_t& width, int32_t& height, int32_t& channels, int32_t& rowBytes,
             bool headerOnly, std::unique_ptr<uint8_t[]>& pixels, bool flipRows) {
    std::vector<uint8_t> bytes;
    if (!ReadImageFile(path, bytes))
        return false;
    return DecodePng(bytes.data(), bytes.size(), width, height, channels, rowBytes, headerOnly, pixels,
                     flipRows, path.c_str());
}

bool SavePng(const std::string& path, int32_t width, int32_t height, int32_t channels, int32_t rowBytes,
             const uint8_t* pixels, bool flipRows) {
    // Refused before the target is touched. rowBytes may include padding but not fall short: width
    // 5 with 3 channels needs at least 15.
    if ((channels != 1 && channels != 3 && channels != 4) || pixels == nullptr || width < 1 || height < 1 ||
        static_cast<int64_t>(rowBytes) < static_cast<int64_t>(width) * channels)
        return false;
    PngMessage message;
    const bool saved = SaveFileAtomically(path.c_str(), [&](FileHandle* file) {
        return WritePng(file, width, height, channels, rowBytes, pixels, flipRows, message);
    });
    // The message stays empty when the failure did not come from libpng, and then nothing is
    // printed here.
    if (!saved && message.text[0] != '\0')
        std::fprintf(stderr, "PNG: %s: %s\n", path.c_str(), message.text);
    return saved;
}

}  // namespace ImageFileIO
