// Image formats told by their leading bytes, and decoding an image in memory by the format it shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/DecodedImage.h"

enum class ImageFormat : int32_t { Unknown, Bmp, Gif, Png, Jpeg, Webp };

// By the signature, whatever a name or a MIME type claims. TGA has none and is never recognised.
ImageFormat SniffImageFormat(const uint8_t* data, size_t size);

// The format of a file's first bytes, read through the current file system; Unknown when unreadable.
ImageFormat SniffImageFile(const std::string& path);

// Decodes by the sniffed format into bitmap order (bottom row first, RGB or RGBA); false, with `image.error`
// set when the decoder gives one, for unknown or undecodable data. A GIF without an image succeeds with no
// pixels, as DecodeGif does. EXIF orientation is not applied.
bool DecodeImageBytes(const uint8_t* data, size_t size, bool headerOnly, DecodedImage& image);
