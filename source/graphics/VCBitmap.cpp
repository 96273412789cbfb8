// VCBitmap: loading by file name, decoding on demand and the surface made from the pixels.
#include "graphics/VCBitmap.h"

#include "foundation/AsciiCase.h"
#include "foundation/FolderStack.h"
#include "foundation/IFileSystem.h"
#include "foundation/RefMutex.h"
#include "graphics/ImageFormat.h"
#include "graphics/ShapeDisplay.h"
#include "graphics/ShapeSurface.h"
#include "graphics/VCBitmapCache.h"

namespace {

bool IsAbsolutePath(const std::string& path) {
    return !path.empty() && (path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos);
}

// The blend mode of a filter index; an index outside the table draws opaque.
int32_t BlendModeOfFilter(int32_t filter) {
    static const int32_t kBlendTable[3] = {SurfaceBlendOpaque, SurfaceBlendAlpha, SurfaceBlendAdd};
    return filter >= 0 && filter < 3 ? kBlendTable[filter] : SurfaceBlendOpaque;
}

}  // namespace

VCBitmap::VCBitmap() : lock_(RefMutex::Make()) {}

VCBitmap::~VCBitmap() {
    Clear();
    if (cache_ != nullptr) {
        pinned_ = false;
        cache_->Remove(this);
    }
}

void VCBitmap::Clear() {
    RefMutexLock lock(lock_);
    ClearImage();
    type_ = BitmapTypeNone;
    hasAlpha_ = 1;
    filter_ = 0;
}

void VCBitmap::ClearImage() {
    surface_.reset();
    pixels_.reset();
    width_ = 0;
    height_ = 0;
}

size_t VCBitmap::GetPixelBytes() const {
    return pixels_ ? static_cast<size_t>(width_) * height_ * BytesPerPixel() : 0;
}

bool VCBitmap::LoadFile(const std::string& path, int32_t mode) {
    if (path.empty())
        return false;
    std::string folder, name;
    SplitPath(path, folder, name);
    bool sameFile;
    {
        RefMutexLock lock(lock_);
        sameFile = AsciiEqualsIgnoreCase(path, fullPath_) && AsciiEqualsIgnoreCase(name, name_);
    }
    if (!sameFile) {
        // Resolved in the file's own folder, so the stored path names the file the file system opens. The
        // folder bracket is taken before the bitmap's lock, in the order every folder-relative load uses.
        std::string fullPath = path;
        if (!IsAbsolutePath(path)) {
            PushCurrentDir();
            const bool changed = folder.empty() || GetFileSystem()->ChangeDir(folder.c_str()) == 0;
            fullPath = GetCurrentDirWithSlash() + (changed ? name : path);
            PopCurrentDir();
        }
        RefMutexLock lock(lock_);
        name_ = name;
        surface_.reset();
        pixels_.reset();
        fullPath_ = fullPath;
    }
    RefMutexLock lock(lock_);
    const int32_t type = TypeFromExtension(name_);
    if (type == BitmapTypeNone)
        return false;
    return Decode(fullPath_, type, mode);
}

int32_t VCBitmap::TypeFromExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return BitmapTypeNone;
    const std::string extension = AsciiLower(std::string_view(name).substr(dot));
    static const struct {
        const char* text;
        int32_t type;
    } kExtensions[] = {{".jpg", BitmapTypeJpeg}, {".jpeg", BitmapTypeJpeg}, {".png", BitmapTypePng},
                       {".bmp", BitmapTypeBmp},  {".tga", BitmapTypeTga},   {".gif", BitmapTypeGif},
                       {".webp", BitmapTypeWebp}};
    for (const auto& entry : kExtensions) {
        if (extension.find(entry.text) != std::string::npos)
            return entry.type;
    }
    return BitmapTypeNone;
}

bool VCBitmap::Decode(const std::string& path, int32_t type, int32_t mode) {
    if (path.empty())
        return false;
    RefMutexLock lock(lock_);
    const bool headerOnly = mode == BitmapLoadHeader;
    // A header-only load makes no surface: it may run off the frame thread and uploads nothing.
    ShapeDisplay* display = headerOnly ? nullptr : GetCurrentDisplay();
    std::unique_ptr<ShapeSurface> surface(display ? display->CreateSurface() : nullptr);

    bool decoded = false;
    bool surfaceHasImage = false;
    if (type != BitmapTypeGif && surface && surface->Query4(path.c_str())) {
        // A surface that reads files itself; with mode 2 its pixels are copied out as well.
        std::unique_ptr<uint8_t[]> copy;
        if (mode == BitmapLoadKeepPixels) {
            copy.reset(new (std::nothrow) uint8_t[static_cast<size_t>(surface->width) * surface->height *
                                                  (surface->hasAlpha ? 4 : 3)]);
            if (copy && !surface->Query8(copy.get()))
                copy.reset();
        }
        if (mode != BitmapLoadKeepPixels || copy) {
            width_ = surface->width;
            height_ = surface->height;
            hasAlpha_ = surface->hasAlpha ? 1 : 0;
            type_ = type;
            pixels_ = std::move(copy);
            decoded = true;
            surfaceHasImage = true;
        }
    }
    if (!decoded) {
        switch (type) {
            case BitmapTypeBmp:
                decoded = DecodeBmp(path, headerOnly);
                break;
            case BitmapTypeTga:
                decoded = DecodeTga(path, headerOnly);
                break;
            case BitmapTypeGif:
                decoded = DecodeGif(path, headerOnly);
                break;
            case BitmapTypePng:
            case BitmapTypeJpeg:
                // Either name may hold either format. Only data with the PNG signature can be a PNG (libjpeg
                // is laxer than the signature), so one reader is tried: a picture under the other name loads
                // without a diagnostic, and a broken file gives one line.
                if (SniffImageFile(path) == ImageFormat::Png)
                    decoded = LoadPng(path, headerOnly);
                else
                    decoded = LoadJpeg(path, headerOnly);
                break;
            case BitmapTypeWebp:
                decoded = LoadWebp(path, headerOnly);
                break;
            default:
                break;
        }
    }
    if (!headerOnly) {
        if (surfaceHasImage) {
            surface_ = std::move(surface);
        } else if (pixels_) {
            // The old surface shows the old image: it goes even when the new one cannot be made.
            surface_.reset();
            if (surface && surface->Upload(pixels_.get(), width_, height_, hasAlpha_))
                surface_ = std::move(surface);
        }
    }
    // Without a surface (no display, or a failed upload) the pixels stay, so nothing decoded is lost.
    if (mode != BitmapLoadKeepPixels && surface_)
        pixels_.reset();
    if (headerOnly)
        pixels_.reset();
    filter_ = hasAlpha_ == 1 ? 1 : 0;
    ApplyFilterToSurface();
    return decoded;
}

void VCBitmap::SetFilter(int32_t index) {
    RefMutexLock lock(lock_);
    filter_ = index;
    ApplyFilterToSurface();
}

void VCBitmap::ApplyFilterToSurface() {
    if (surface_)
        surface_->blendMode = BlendModeOfFilter(filter_);
}

bool VCBitmap::SetFromImage(const PlatformImage* image, int32_t hasAlpha) {
    RefMutexLock lock(lock_);
    ShapeDisplay* display = GetCurrentDisplay();
    if (image == nullptr || display == nullptr)
        return false;
    std::unique_ptr<ShapeSurface> surface(display->CreateSurface());
    if (!surface || !surface->Query2(image, hasAlpha))
        return false;
    surface_ = std::move(surface);
    width_ = image->Width();
    height_ = image->Height();
    hasAlpha_ = hasAlpha ? 1 : 0;
    filter_ = hasAlpha_;
    ApplyFilterToSurface();
    return true;
}

void VCBitmap::SetSurface(ShapeSurface* surface) {
    RefMutexLock lock(lock_);
    Clear();
    if (surface == nullptr)
        return;
    surface_.reset(surface);
    width_ = surface->width;
    height_ = surface->height;
    hasAlpha_ = surface->hasAlpha ? 1 : 0;
}

bool VCBitmap::UploadPixels() {
    surface_.reset();
    ShapeDisplay* display = GetCurrentDisplay();
    if (!pixels_ || display == nullptr)
        return false;
    std::unique_ptr<ShapeSurface> surface(display->CreateSurface());
    if (!surface || !surface->Upload(pixels_.get(), width_, height_, hasAlpha_))
        return false;
    surface_ = std::move(surface);
    ApplyFilterToSurface();
    if (surfaceOption_ != -1)
        surface_->SetOption(surfaceOption_);
    return true;
}

bool VCBitmap::CreateSurface() {
    RefMutexLock lock(lock_);
    if (surface_)
        return true;
    if (pixels_)
        return UploadPixels();
    if (!Decode(fullPath_, TypeFromExtension(fullPath_), BitmapLoadKeepPixels) || !surface_)
        return false;
    if (surfaceOption_ != -1)
        surface_->SetOption(surfaceOption_);
    if (cache_ != nullptr && cache_->GetLoadHook() != nullptr)
        cache_->CallLoadHook(BitmapCacheDecoded, this);
    if (surface_)
        pixels_.reset();
    return surface_ != nullptr;
}

ShapeSurface* VCBitmap::GetSurface() {
    RefMutexLock lock(lock_);
    if (!surface_) {
        if (createFunction_ != nullptr)
            createFunction_(this);
        else
            CreateSurface();
    }
    return surface_.get();
}

void VCBitmap::ReleaseSurface() {
    RefMutexLock lock(lock_);
    surface_.reset();
    createFunction_ = nullptr;
}

void VCBitmap::SetSurfaceOption(int32_t value) {
    RefMutexLock lock(lock_);
    surfaceOption_ = value;
    if (surface_)
        surface_->SetOption(value);
}
