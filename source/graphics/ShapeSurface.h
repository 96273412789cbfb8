// The abstract texture a display creates and draws: image size, blending and the pixel upload.
#pragma once

#include <cstdint>

class ShapeDisplay;

// How a surface is combined with what is already drawn.
enum SurfaceBlendMode : int32_t {
    SurfaceBlendOpaque = 0,
    SurfaceBlendAlpha = 1,
    SurfaceBlendAdd = 2,
};

// Pixels come bottom row first, rows without padding, 3 (RGB) or 4 (RGBA) bytes a pixel. The base bodies
// answer "cannot" so a surface that only uploads needs to override little.
class ShapeSurface {
public:
    explicit ShapeSurface(ShapeDisplay* owner = nullptr) : owner(owner) {}
    virtual ~ShapeSurface() = default;
    ShapeSurface(const ShapeSurface&) = delete;
    ShapeSurface& operator=(const ShapeSurface&) = delete;

    // Fills the surface from a platform image object.
    virtual bool Query2(const void* image, int32_t hasAlpha);
    // Copies `width` x `height` bottom-up pixels into the surface.
    virtual bool Upload(const uint8_t* pixels, int32_t width, int32_t height, int32_t hasAlpha);
    // Lets a surface read an image file by itself, setting width, height and has-alpha.
    virtual bool Query4(const char* path);
    // Frees the device texture; width and height become 0.
    virtual void Release();
    // Stores the option (any value but -1 discards fully transparent pixels when drawn); returns 0.
    virtual int32_t SetOption(int32_t value);
    virtual int32_t Query7();
    // Copies the pixels into a buffer of width x height x (3 or 4) bytes.
    virtual bool Query8(uint8_t* buffer);

    int32_t blendMode = SurfaceBlendOpaque;
    int32_t width = 0;
    int32_t height = 0;
    int32_t hasAlpha = 0;  // set by the first upload
    int32_t option = -1;
    ShapeDisplay* owner;  // the display that created the surface, or none; not owned
    // Taken anew by every surface and by every upload into it, so a frame's signature tells two pictures
    // apart even when a freed surface's address is reused or a texture is refilled in place.
    uint64_t serial = NextSerial();

    // Process-wide, never 0, safe from any thread.
    static uint64_t NextSerial();
};
