// VCBitmap's decoders: BMP, TGA and GIF through the own decoders, PNG, JPEG and WebP through ImageFileIO.
#include "graphics/VCBitmap.h"

#include "foundation/RefMutex.h"
#include "graphics/BmpDecoder.h"
#include "graphics/GifDecoder.h"
#include "graphics/ImageFileIO.h"
#include "graphics/TgaDecoder.h"

// Common last step of the decoders, run only after a read has succeeded. `pixels` may be null
// after a header-only load, which leaves just the size and has-alpha. A held buffer must match the
// flag, since BytesPerPixel derives 4 or 3 bytes from it.
void VCBitmap::TakePixels(int32_t width, int32_t height, int32_t hasAlpha,
                          std::unique_ptr<uint8_t[]> pixels) {
    width_ = width;
    height_ = height;
    hasAlpha_ = hasAlpha ? 1 : 0;
    pixels_ = std::move(pixels);
}

bool VCBitmap::DecodeBmp(const std::string& path, bool headerOnly) {
    // The lock is recursive: Decode already holds it when it calls a decoder, and a direct call is
    // covered too.
    RefMutexLock lock(lock_);
    DecodedImage image;
    // The old pixels go before the file is read, so a failed load leaves none, while size and type
    // keep their earlier values.
    pixels_.reset();
    if (!DecodeBmpFile(path, headerOnly, image)) {
        lastError_ = image.error;
        return false;
    }
    type_ = BitmapTypeBmp;
    TakePixels(image.width, image.height, image.hasAlpha, std::move(image.pixels));
    return true;
}

bool VCBitmap::DecodeTga(const std::string& path, bool headerOnly) {
    RefMutexLock lock(lock_);
    DecodedImage image;
    pixels_.reset();
    if (!DecodeTgaFile(path, headerOnly, image)) {
        lastError_ = image.error;
        return false;
    }
    type_ = BitmapTypeTga;
    TakePixels(image.width, image.height, image.hasAlpha, std::move(image.pixels));
    return true;
}

bool VCBitmap::DecodeGif(const std::string& path, bool headerOnly) {
    RefMutexLock lock(lock_);
    DecodedImage image;
    pixels_.reset();
    // An unopenable GIF leaves no message.
    if (!DecodeGifFile(path, headerOnly, image)) {
        if (!image.error.empty())
            lastError_ = image.error;
        return false;
    }
    type_ = BitmapTypeGif;
    // Has-alpha is always 0 here, so the pixels count as 3 bytes each and Decode then picks filter
    // 0, opaque.
    TakePixels(image.width, image.height, 0, std::move(image.pixels));
    return true;
}

bool VCBitmap::LoadPng(const std::string& path, bool headerOnly) {
    RefMutexLock lock(lock_);
    int32_t width = 0, height = 0, channels = 0, rowBytes = 0;
    std::unique_ptr<uint8_t[]> pixels;
    pixels_.reset();
    if (!PngLoaderFunction(path, width, height, channels, rowBytes, headerOnly, pixels, true))
        return false;
    // Pixel rows are held without padding: at width 5 with 3 channels only 15 bytes per row pass,
    // and a row padded to 16 is refused.
    if ((channels != 3 && channels != 4) || rowBytes != width * channels)
        return false;
    // The type follows the data, not the name: Decode sends a PNG named .jpg here, and it ends as
    // BitmapTypePng.
    type_ = BitmapTypePng;
    TakePixels(width, height, channels == 4, std::move(pixels));
    return true;
}

bool VCBitmap::LoadJpeg(const std::string& path, bool headerOnly) {
    RefMutexLock lock(lock_);
    int32_t width = 0, height = 0, channels = 0, rowBytes = 0, orientation = 0;
    std::unique_ptr<uint8_t[]> pixels;
    pixels_.reset();
    if (!ImageFileIO::LoadJpeg(path, width, height, channels, rowBytes, headerOnly, pixels, orientation,
                               true))
        return false;
    type_ = BitmapTypeJpeg;
    if (headerOnly) {
        // Orientations 5 to 8 turn the image a quarter, so the drawn size is the stored one turned.
        const bool quarterTurn = orientation >= 5 && orientation <= 8;
        // Gives the size a full load ends with: 4000 x 3000 stored with orientation 6 is reported
        // as 3000 x 4000.
        TakePixels(quarterTurn ? height : width, quarterTurn ? width : height, 0, nullptr);
        return true;
    }
    // The pixels must be in place first, because Flip and Rotate work on the bitmap's own image.
    TakePixels(width, height, 0, std::move(pixels));
    switch (orientation) {
        case 2:
            Flip(1);
            break;
        case 3:
            Flip(3);
            break;
        case 4:
            Flip(2);
            break;
        // Order matters: a clockwise turn and then a left-right mirror swaps rows with columns,
        // keeping the top left corner in place. Mirroring first would give orientation 7.
        case 5:
            Rotate(1);
            Flip(1);
            break;
        case 6:
            Rotate(1);
            break;
        case 7:
            Rotate(3);
            Flip(1);
            break;
        case 8:
            Rotate(3);
            break;
        default:
            break;
    }
    return true;
}

bool VCBitmap::LoadWebp(const std::string& path, bool headerOnly) {
    RefMutexLock lock(lock_);
    int32_t width = 0, height = 0, channels = 0, rowBytes = 0;
    std::unique_ptr<uint8_t[]> pixels;
    pixels_.reset();
    if (!ImageFileIO::LoadWebp(path, width, height, channels, rowBytes, headerOnly, pixels, true))
        return false;
    type_ = BitmapTypeWebp;
    TakePixels(width, height, channels == 4, std::move(pixels));
    return true;
}
