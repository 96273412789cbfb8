// VCBitmap's pixel operations: setting, rescaling, cropping, converting, turning and saving.
#include "graphics/VCBitmap.h"

#include <algorithm>
#include <cstring>

#include "foundation/FolderStack.h"
#include "foundation/IFileSystem.h"
#include "foundation/RefMutex.h"
#include "graphics/DecodedImage.h"
#include "graphics/ImageFileIO.h"
#include "graphics/ImageResampler.h"
#include "graphics/ShapeDisplay.h"
#include "graphics/ShapeSurface.h"

// Edits a bitmap's pixels in memory, packed at 3 or 4 bytes per pixel with the bottom row first,
// while holding the bitmap's lock. Operations that change the size, and the widening to alpha,
// build a second buffer and swap it in when it is complete, so a failed allocation leaves the old
// pixels in place. SetPixels, a resampling Resize and Crop then upload the result to the surface,
// while SetPixelFormat, Flip and Rotate change just the memory copy. Resize and Crop can decode
// the file again when no pixels are held; the other editing methods return false then.
bool VCBitmap::SetPixels(const uint8_t* source, int32_t width, int32_t height, int32_t hasAlpha,
                         bool flipRows) {
    RefMutexLock lock(lock_);
    surface_.reset();
    const int32_t bytesPerPixel = hasAlpha ? 4 : 3;
    std::unique_ptr<uint8_t[]> copy = AllocatePixels(width, height, bytesPerPixel);
    if (source == nullptr || !copy)
        return false;
    const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    for (int32_t i = 0; i < height; ++i)
        std::memcpy(copy.get() + (flipRows ? height - 1 - i : i) * rowBytes, source + i * rowBytes, rowBytes);
    // Size and format always go with the pixels they describe, also when no surface can be made.
    TakePixels(width, height, hasAlpha, std::move(copy));
    filter_ = hasAlpha_;
    // Without a current display there is nothing to upload to, so a failed upload counts as an
    // error only when a display exists.
    return UploadPixels() || GetCurrentDisplay() == nullptr;
}

bool VCBitmap::Resize(int32_t width, int32_t height, bool resample) {
    RefMutexLock lock(lock_);
    if (!resample) {
        // Only the drawn size changes; pixels of the old size would no longer match it.
        width_ = width;
        height_ = height;
        pixels_.reset();
        return true;
    }
    // An unchanged size returns false, the same answer as a failure, and touches neither pixels
    // nor surface.
    if (width == width_ && height == height_)
        return false;
    // The pixels may have been dropped, by Crop or by the branch above, and are then read back
    // from the file.
    if (!pixels_ && !Decode(fullPath_, TypeFromExtension(fullPath_), BitmapLoadKeepPixels))
        return false;
    std::unique_ptr<uint8_t[]> scaled = AllocatePixels(width, height, BytesPerPixel());
    // pixels_ is tested again so that a Decode which succeeds without leaving pixels ends here
    // instead of handing null to the resampler.
    if (!pixels_ || !scaled ||
        !ImageResampler(width_, height_, BytesPerPixel(), pixels_.get(), width, height, scaled.get()))
        return false;
    TakePixels(width, height, hasAlpha_, std::move(scaled));
    return UploadPixels() || GetCurrentDisplay() == nullptr;
}

bool VCBitmap::Crop(int32_t x, int32_t y, int32_t width, int32_t height, bool keepPixels) {
    RefMutexLock lock(lock_);
    if (!pixels_ && !Decode(fullPath_, TypeFromExtension(fullPath_), BitmapLoadKeepPixels))
        return false;
    if (!pixels_)
        return false;
    // The right and bottom edges are measured from the clamped corner, so a negative x shifts the
    // window: x = -10 with width 30 on a 100 pixel wide image gives columns 0 to 29. The sums are
    // 64-bit, so a huge width is cut to the image instead of overflowing, and a zero or negative
    // one fails the test below.
    const int64_t x0 = std::clamp<int64_t>(x, 0, width_);
    const int64_t y0 = std::clamp<int64_t>(y, 0, height_);
    const int64_t x1 = std::clamp<int64_t>(x0 + width, 0, width_);
    const int64_t y1 = std::clamp<int64_t>(y0 + height, 0, height_);
    if (x0 >= x1 || y0 >= y1)
        return false;
    const int64_t bytesPerPixel = BytesPerPixel();
    std::unique_ptr<uint8_t[]> cropped = AllocatePixels(x1 - x0, y1 - y0, bytesPerPixel);
    if (!cropped)
        return false;
    // y counts from the top; memory rows from the bottom.
    const size_t rowBytes = static_cast<size_t>((x1 - x0) * bytesPerPixel);
    // With height_ 10, y0 2 and y1 5, memory rows 5, 6 and 7 are copied; row 5 is image row 4, the
    // bottom of the cut.
    for (int64_t row = height_ - y1, out = 0; row < height_ - y0; ++row, ++out)
        std::memcpy(cropped.get() + out * rowBytes, pixels_.get() + (row * width_ + x0) * bytesPerPixel,
                    rowBytes);
    TakePixels(static_cast<int32_t>(x1 - x0), static_cast<int32_t>(y1 - y0), hasAlpha_, std::move(cropped));
    // The memory copy is dropped only once the surface holds the image. After a failed upload it
    // stays, and the crop still counts as done.
    if (UploadPixels() && !keepPixels)
        pixels_.reset();
    return true;
}

bool VCBitmap::SetPixelFormat(int32_t withAlpha) {
    RefMutexLock lock(lock_);
    if (!pixels_)
        return false;
    const size_t count = static_cast<size_t>(width_) * height_;
    if (withAlpha == 1 && hasAlpha_ == 0) {
        std::unique_ptr<uint8_t[]> converted = AllocatePixels(width_, height_, 4);
        if (!converted)
            return false;
        for (size_t i = 0; i < count; ++i) {
            std::memcpy(converted.get() + i * 4, pixels_.get() + i * 3, 3);
            converted[i * 4 + 3] = 255;
        }
        // The size stays the same, so buffer and flag are replaced directly; they must change
        // together because BytesPerPixel has to match the buffer.
        pixels_ = std::move(converted);
        hasAlpha_ = 1;
    } else if (withAlpha == 0 && hasAlpha_ == 1) {
        // Narrowing works in place because the write position i * 3 never passes the read position
        // i * 4. The ranges can overlap, as when pixel 1 moves from bytes 4-6 to 3-5, hence
        // memmove.
        for (size_t i = 0; i < count; ++i)
            std::memmove(pixels_.get() + i * 3, pixels_.get() + i * 4, 3);
        hasAlpha_ = 0;
    }
    return hasAlpha_ == withAlpha;
}

// Mode 1 mirrors left to right, 2 top to bottom and 3 both ways, in place. Other modes change
// nothing and still return true.
bool VCBitmap::Flip(int32_t mode) {
    RefMutexLock lock(lock_);
    if (!pixels_)
        return false;
    const size_t bytesPerPixel = BytesPerPixel();
    const size_t rowBytes = width_ * bytesPerPixel;
    uint8_t* pixels = pixels_.get();
    if (mode == 1 || mode == 3) {
        for (int32_t row = 0; row < height_; ++row) {
            uint8_t* line = pixels + row * rowBytes;
            for (int32_t left = 0, right = width_ - 1; left < right; ++left, --right)
                std::swap_ranges(line + left * bytesPerPixel, line + (left + 1) * bytesPerPixel,
                                 line + right * bytesPerPixel);
        }
    }
    if (mode == 2 || mode == 3) {
        for (int32_t top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(pixels + top * rowBytes, pixels + (top + 1) * rowBytes,
                             pixels + bottom * rowBytes);
    }
    return true;
}

// Mode 1 is a clockwise quarter turn, 2 a half turn and 3 a counter-clockwise quarter turn; other
// modes leave the image alone and return true.
bool VCBitmap::Rotate(int32_t mode) {
    RefMutexLock lock(lock_);
    if (!pixels_)
        return false;
    // A half turn equals mirroring both ways. Flip takes lock_ again on this thread, so the mutex
    // must be re-entrant.
    if (mode == 2)
        return Flip(3);
    if (mode != 1 && mode != 3)
        return true;
    const int64_t bytesPerPixel = BytesPerPixel();
    std::unique_ptr<uint8_t[]> turned = AllocatePixels(height_, width_, bytesPerPixel);
    if (!turned)
        return false;
    // In top-down image coordinates a clockwise quarter turn takes (x, y) to (height - 1 - y, x); memory rows
    // run bottom-up, so image row y is memory row height - 1 - y in both buffers.
    const int64_t oldWidth = width_, oldHeight = height_;
    const int64_t newWidth = oldHeight, newHeight = oldWidth;
    // The loops walk the new image and look up the old pixel for each place. Turning a 3 by 2
    // image with mode 1, new (0, 0) takes old (0, 1), the bottom left corner, which lies at the
    // start of the old buffer.
    for (int64_t ny = 0; ny < newHeight; ++ny) {
        uint8_t* target = turned.get() + (newHeight - 1 - ny) * newWidth * bytesPerPixel;
        for (int64_t nx = 0; nx < newWidth; ++nx) {
            const int64_t x = mode == 1 ? ny : oldWidth - 1 - ny;
            const int64_t y = mode == 1 ? oldHeight - 1 - nx : nx;
            const uint8_t* source = pixels_.get() + ((oldHeight - 1 - y) * oldWidth + x) * bytesPerPixel;
            std::memcpy(target + nx * bytesPerPixel, source, bytesPerPixel);
        }
    }
    TakePixels(static_cast<int32_t>(newWidth), static_cast<int32_t>(newHeight), hasAlpha_, std::move(turned));
    return true;
}

bool VCBitmap::SaveFile(const std::string& path) {
    RefMutexLock lock(lock_);
    if (!pixels_ || path.empty())
        return false;
    std::string folder, name;
    SplitPath(path, folder, name);
    // A leading slash or backslash, or a colon anywhere, marks a full path; "shots/a.png" gets the
    // current folder put before it.
    const bool absolute = path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos;
    const std::string fullPath = absolute ? path : GetCurrentDirWithSlash() + path;
    const int32_t channels = BytesPerPixel();
    const int32_t rowBytes = width_ * channels;
    const int32_t type = TypeFromExtension(name);
    bool saved = false;
    if (type == BitmapTypePng)
        saved = ImageFileIO::SavePng(fullPath, width_, height_, channels, rowBytes, pixels_.get(), true);
    else if (type == BitmapTypeJpeg)
        saved = ImageFileIO::SaveJpeg(fullPath, width_, height_, channels, rowBytes, pixels_.get(), 90, true);
    else if (type == BitmapTypeWebp)
        saved = ImageFileIO::SaveWebp(fullPath, width_, height_, channels, rowBytes, pixels_.get(), 90, true);
    if (!saved)
        return false;
    // The bitmap takes on the new name, path and type only after a successful write, so a later
    // Decode from Resize or Crop reads the saved file.
    name_ = name;
    fullPath_ = fullPath;
    type_ = type;
    return true;
}
