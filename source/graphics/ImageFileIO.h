// Reading and writing PNG, JPEG and WebP images as plain 8-bit RGB or RGBA rows: readers over bytes in
// memory, and file forms that read the whole file through the current file system and call them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Pixels are rows of `rowBytes` bytes, 3 (RGB) or 4 (RGBA) bytes a pixel. With `flipRows` the first row in
// memory is the bottom image row (the bitmap order); without it memory rows are in file order, top first.
// Readers allocate `pixels` unless `headerOnly`; every failure is a false result with nothing allocated.
// Writers go through a temporary file renamed over the target, so a failed save leaves the old file alone.
// Every image larger than ImageSizeAllowed (DecodedImage.h) is refused before its pixels are allocated. A
// PNG or JPEG that cannot be read gives one line on standard error, naming `name` (the path for the file
// forms) or "data in memory".
namespace ImageFileIO {

bool DecodePng(const uint8_t* data, size_t size, int32_t& width, int32_t& height, int32_t& channels,
               int32_t& rowBytes, bool headerOnly, std::unique_ptr<uint8_t[]>& pixels, bool flipRows,
               const char* name = nullptr);
// `orientation` is the EXIF orientation 1-8, or 0 when absent or unreadable.
bool DecodeJpeg(const uint8_t* data, size_t size, int32_t& width, int32_t& height, int32_t& channels,
                int32_t& rowBytes, bool headerOnly, std::unique_ptr<uint8_t[]>& pixels, int32_t& orientation,
                bool flipRows, const char* name = nullptr);
bool DecodeWebp(const uint8_t* data, size_t size, int32_t& width, int32_t& height, int32_t& channels,
                int32_t& rowBytes, bool headerOnly, std::unique_ptr<uint8_t[]>& pixels, bool flipRows);

bool LoadPng(const std::string& path, int32_t& width, int32_t& height, int32_t& channels, int32_t& rowBytes,
             bool headerOnly, std::unique_ptr<uint8_t[]>& pixels, bool flipRows);
bool LoadJpeg(const std::string& path, int32_t& width, int32_t& height, int32_t& channels, int32_t& rowBytes,
              bool headerOnly, std::unique_ptr<uint8_t[]>& pixels, int32_t& orientation, bool flipRows);
bool LoadWebp(const std::string& path, int32_t& width, int32_t& height, int32_t& channels, int32_t& rowBytes,
              bool headerOnly, std::unique_ptr<uint8_t[]>& pixels, bool flipRows);
// A PNG without alpha whose alpha is carried by the first byte of each PNG pixel, with its colour taken from
// the JPEG of the same name and size (".png" replaced by ".jpg"); otherwise the PNG as read.
bool LoadPngWithJpegColour(const std::string& path, int32_t& width, int32_t& height, int32_t& channels,
                           int32_t& rowBytes, bool headerOnly, std::unique_ptr<uint8_t[]>& pixels,
                           bool flipRows);

// Channels 1 (grey), 3 or 4; anything else is false without touching the file.
bool SavePng(const std::string& path, int32_t width, int32_t height, int32_t channels, int32_t rowBytes,
             const uint8_t* pixels, bool flipRows);
// Channels 3 or 4 (alpha is dropped); quality 1-100.
bool SaveJpeg(const std::string& path, int32_t width, int32_t height, int32_t channels, int32_t rowBytes,
              const uint8_t* pixels, int32_t quality, bool flipRows);
// Channels 3 or 4; quality 100 or more writes a lossless file.
bool SaveWebp(const std::string& path, int32_t width, int32_t height, int32_t channels, int32_t rowBytes,
              const uint8_t* pixels, int32_t quality, bool flipRows);

}  // namespace ImageFileIO

// The PNG reader VCBitmap::LoadPng calls; initially ImageFileIO::LoadPng, replaceable by
// ImageFileIO::LoadPngWithJpegColour at start-up.
using PngLoader = bool (*)(const std::string& path, int32_t& width, int32_t& height, int32_t& channels,
                           int32_t& rowBytes, bool headerOnly, std::unique_ptr<uint8_t[]>& pixels,
                           bool flipRows);
extern PngLoader PngLoaderFunction;
