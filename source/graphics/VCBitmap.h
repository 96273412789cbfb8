// The image object of the user interface: a file decoded on demand into pixels and a display surface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/RefCountable.h"

class RefMutex;
class ShapeSurface;
class VCBitmapCache;

// Image type codes, as stored in a bitmap and returned by VCBitmap::TypeFromExtension.
enum BitmapType : int32_t {
    BitmapTypeNone = 0,
    BitmapTypeBmp = 1,
    BitmapTypeTga = 2,
    BitmapTypeGif = 3,
    BitmapTypePng = 4,
    BitmapTypeJpeg = 5,
    BitmapTypeWebp = 6,
};

// The `mode` of VCBitmap::LoadFile and VCBitmap::Decode.
enum BitmapLoadMode : int32_t {
    BitmapLoadDecode = 0,      // decode, upload a surface, free the pixels
    BitmapLoadHeader = 1,      // size, type and has-alpha only: no pixels, no surface
    BitmapLoadKeepPixels = 2,  // decode, upload a surface, keep the pixels
};

// A platform image object that a surface can fill itself from (ShapeSurface::Query2).
class PlatformImage {
public:
    virtual ~PlatformImage() = default;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
};

// Pixels are rows without padding, the bottom image row first, bytes red, green, blue (and alpha when
// has-alpha is 1). Every operation that reads or changes pixels, size or surface holds the bitmap's
// recursive lock. Surfaces come from the current display; without one the pixels simply stay.
class VCBitmap {
public:
    // Called by GetSurface in place of CreateSurface while no surface exists; ReleaseSurface clears it.
    using CreateFunction = void (*)(VCBitmap* bitmap);

    VCBitmap();
    // Clears the bitmap and, when a cache holds it, unpins it and removes it from that cache.
    virtual ~VCBitmap();
    VCBitmap(const VCBitmap&) = delete;
    VCBitmap& operator=(const VCBitmap&) = delete;

    // Destroys surface and pixels; size 0, type 0, has alpha 1, filter 0. Name and path stay.
    void Clear();

    // Stores the name and absolute path (relative paths resolve against the file system's current folder)
    // and decodes the file by its extension. A failed load keeps the new name and path.
    bool LoadFile(const std::string& path, int32_t mode);
    // The type code of a file name's extension, 0 when unknown.
    static int32_t TypeFromExtension(const std::string& name);
    bool Decode(const std::string& path, int32_t type, int32_t mode);
    // PNG, JPEG (quality 90) or WebP (quality 90) by the extension; false without pixels or for other types.
    bool SaveFile(const std::string& path);

    // Index into the blend table {opaque, alpha blended, additive}; applied to the surface when there is one.
    void SetFilter(int32_t index);
    // Copies the pixels (with `flipRows`, source row i becomes memory row height - 1 - i) and uploads them.
    // The pixels are kept even when no surface could be made; the result is the upload's, or true when no
    // display is current (nothing to upload to yet).
    bool SetPixels(const uint8_t* source, int32_t width, int32_t height, int32_t hasAlpha, bool flipRows);
    bool SetFromImage(const PlatformImage* image, int32_t hasAlpha);
    // Clears the bitmap and adopts the surface with its size and has-alpha.
    void SetSurface(ShapeSurface* surface);

    bool CreateSurface();
    // The surface, made first (decoding the file again when the pixels are gone) when there is none.
    ShapeSurface* GetSurface();
    // Destroys the surface; the pixels stay as they are. The next GetSurface makes it again.
    void ReleaseSurface();
    void SetSurfaceOption(int32_t value);
    void SetCreateFunction(CreateFunction function) { createFunction_ = function; }

    // Without resample only the drawn size changes (pixels are freed); with it the pixels are rescaled, kept
    // and uploaded (false for the current size).
    bool Resize(int32_t width, int32_t height, bool resample);
    // y counts from the top of the image; the rectangle is clamped to the image.
    bool Crop(int32_t x, int32_t y, int32_t width, int32_t height, bool keepPixels);
    // 1 adds an opaque alpha channel to RGB pixels, 0 drops it; true when has alpha now equals the argument.
    bool SetPixelFormat(int32_t withAlpha);
    // 1 mirrors left to right, 2 top to bottom, 3 both (a half turn). True when pixels exist.
    bool Flip(int32_t mode);
    // 1 a quarter turn clockwise, 2 a half turn, 3 a quarter turn counter-clockwise. True when pixels exist.
    bool Rotate(int32_t mode);

    // The decoders leave their message in GetLastError when they fail.
    bool DecodeBmp(const std::string& path, bool headerOnly);
    bool DecodeTga(const std::string& path, bool headerOnly);
    bool DecodeGif(const std::string& path, bool headerOnly);
    bool LoadPng(const std::string& path, bool headerOnly);
    bool LoadJpeg(const std::string& path, bool headerOnly);
    bool LoadWebp(const std::string& path, bool headerOnly);

    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    int32_t GetType() const { return type_; }
    int32_t HasAlpha() const { return hasAlpha_; }
    int32_t BytesPerPixel() const { return hasAlpha_ ? 4 : 3; }
    int32_t GetFilter() const { return filter_; }
    int32_t GetSurfaceOption() const { return surfaceOption_; }
    // The surface as it is, without making one.
    ShapeSurface* PeekSurface() const { return surface_.get(); }
    const std::string& GetName() const { return name_; }
    const std::string& GetFullPath() const { return fullPath_; }
    const std::string& GetLastError() const { return lastError_; }
    // Null when the pixels are not held; otherwise width x height x BytesPerPixel bytes.
    const uint8_t* GetPixels() const { return pixels_.get(); }
    uint8_t* GetPixels() { return pixels_.get(); }
    size_t GetPixelBytes() const;
    RefMutex* GetLock() const { return lock_.Get(); }

    VCBitmapCache* GetCache() const { return cache_; }
    // Set and cleared by the cache that holds the bitmap.
    void SetCache(VCBitmapCache* cache) { cache_ = cache; }
    bool IsPinned() const { return pinned_; }
    void SetPinned(bool pinned) { pinned_ = pinned; }

private:
    // Uploads the held pixels into a new surface that replaces the old one; false when the upload failed.
    bool UploadPixels();
    // Takes a decoded image: size, has-alpha and pixels; the type stays the caller's to set.
    void TakePixels(int32_t width, int32_t height, int32_t hasAlpha, std::unique_ptr<uint8_t[]> pixels);
    void ApplyFilterToSurface();
    // The surface, pixel and size part of Clear.
    void ClearImage();

    CreateFunction createFunction_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t type_ = BitmapTypeNone;
    int32_t hasAlpha_ = 1;
    int32_t filter_ = 0;
    std::unique_ptr<ShapeSurface> surface_;
    int32_t surfaceOption_ = -1;
    std::string name_;
    std::string fullPath_;
    std::string lastError_;
    std::unique_ptr<uint8_t[]> pixels_;
    RefPtr<RefMutex> lock_;
    VCBitmapCache* cache_ = nullptr;
    bool pinned_ = false;
};
