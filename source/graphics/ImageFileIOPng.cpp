// PNG reading and writing through libpng, whose errors jump back here and become false results.
#include "graphics/ImageFileIO.h"

#include <png.h>

#include <csetjmp>
#include <new>

#include "foundation/IFileSystem.h"
#include "graphics/ImageDecoders.h"

namespace {

void ReadThroughFileSystem(png_structp png, png_bytep data, png_size_t length) {
    auto* file = static_cast<FileHandle*>(png_get_io_ptr(png));
    if (GetFileSystem()->Read(data, 1, length, file) != length)
        png_error(png, "Read Error");
}

void WriteThroughFileSystem(png_structp png, png_bytep data, png_size_t length) {
    auto* file = static_cast<FileHandle*>(png_get_io_ptr(png));
    if (GetFileSystem()->Write(data, 1, length, file) != length)
        png_error(png, "Write Error");
}

void FlushNothing(png_structp) {}  // the atomic writer's close flushes and checks

struct PngResult {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;
    int32_t rowBytes = 0;
    uint8_t* pixels = nullptr;  // array new; owned by the caller once returned
};

// Everything between setjmp and a libpng error lives in libpng's structures or `result`, so the jump skips
// no destructor. On failure nothing stays allocated.
bool ReadPng(FileHandle* file, bool headerOnly, bool flipRows, PngResult& result) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        delete[] result.pixels;
        result.pixels = nullptr;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_set_read_fn(png, file, ReadThroughFileSystem);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);

    // Everything becomes 8-bit RGB or RGBA.
    bool transformed = false;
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
    const int passes = png_set_interlace_handling(png);
    if (transformed) {
        png_read_update_info(png, info);
        png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    }
    result.width = static_cast<int32_t>(width);
    result.height = static_cast<int32_t>(height);
    result.channels = colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 3;
    result.rowBytes = static_cast<int32_t>(png_get_rowbytes(png, info));
    if (result.rowBytes != result.width * result.channels)
        png_error(png, "Unexpected row layout");
    if (headerOnly) {
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }
    result.pixels = AllocatePixels(width, height, result.channels).release();
    if (result.pixels == nullptr)
        png_error(png, "Out of memory");
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 i = 0; i < height; ++i) {
            const png_uint_32 row = flipRows ? height - 1 - i : i;
            png_read_row(png, result.pixels + static_cast<size_t>(row) * result.rowBytes, nullptr);
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool WritePng(FileHandle* file, int32_t width, int32_t height, int32_t channels, int32_t rowBytes,
              const uint8_t* pixels, bool flipRows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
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
    const int colourType = channels == 4   ? PNG_COLOR_TYPE_RGB_ALPHA
                           : channels == 3 ? PNG_COLOR_TYPE_RGB
                                           : PNG_COLOR_TYPE_GRAY;
    png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color_8 significant = {};
    if (channels == 1) {
        significant.gray = 8;
    } else {
        significant.red = significant.green = significant.blue = 8;
        if (channels == 4)
            significant.alpha = 8;
    }
    png_set_sBIT(png, info, &significant);
    png_write_info(png, info);
    for (int32_t i = 0; i < height; ++i) {
        const int32_t row = flipRows ? height - 1 - i : i;
        png_write_row(png, pixels + static_cast<size_t>(row) * rowBytes);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

namespace ImageFileIO {

bool LoadPng(const std::string& path, int32_t& width, int32_t& height, int32_t& channels, int32_t& rowBytes,
             bool headerOnly, std::unique_ptr<uint8_t[]>& pixels, bool flipRows) {
    IFileSystem* fileSystem = GetFileSystem();
    FileHandle* file = fileSystem->Open(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    PngResult result;
    const bool ok = ReadPng(file, headerOnly, flipRows, result);
    fileSystem->Close(file);
    if (!ok)
        return false;
    width = result.width;
    height = result.height;
    channels = result.channels;
    rowBytes = result.rowBytes;
    if (!headerOnly)
        pixels.reset(result.pixels);
    return true;
}

bool SavePng(const std::string& path, int32_t width, int32_t height, int32_t channels, int32_t rowBytes,
             const uint8_t* pixels, bool flipRows) {
    if ((channels != 1 && channels != 3 && channels != 4) || pixels == nullptr || width < 1 || height < 1 ||
        static_cast<int64_t>(rowBytes) < static_cast<int64_t>(width) * channels)
        return false;
    return SaveFileAtomically(path.c_str(), [&](FileHandle* file) {
        return WritePng(file, width, height, channels, rowBytes, pixels, flipRows);
    });
}

}  // namespace ImageFileIO
