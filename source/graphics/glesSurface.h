// A surface held as one OpenGL texture, padded to powers of two or shrunk to the device's limit when needed.
// OpenGL's headers stay in the .cpp: a texture name (a GLuint) is held as an unsigned int.
#pragma once

#include "graphics/ShapeSurface.h"

class glesSurface : public ShapeSurface {
public:
    explicit glesSurface(ShapeDisplay* owner = nullptr);
    // Wraps an existing texture of the given size, alpha-blended, without owner; the surface deletes it.
    glesSurface(unsigned int texture, int32_t width, int32_t height);
    ~glesSurface() override;

    // Query2, Query4 and Query8 keep the base's "cannot": bitmaps decode files and keep pixels themselves.
    bool Upload(const uint8_t* pixels, int32_t width, int32_t height, int32_t hasAlpha) override;
    // Deletes the texture; the texture and image sizes become 0. Nothing happens without a texture.
    void Release() override;

    unsigned int GetTexture() const { return texture_; }
    int32_t GetTextureWidth() const { return textureWidth_; }
    int32_t GetTextureHeight() const { return textureHeight_; }

    // What the device allows, found by the display's Init and read by every upload. Settable so tests can
    // play a device without non-power-of-two textures or with a small size limit.
    static bool IsNonPowerOfTwoSupported();
    static void SetNonPowerOfTwoSupported(bool supported);
    // 0 or less: no limit.
    static int32_t GetMaxTextureSize();
    static void SetMaxTextureSize(int32_t size);

    // The texture side for an image side: itself with non-power-of-two support, else the next power of two;
    // then cut to the maximum. 0 for sides that are not positive.
    static int64_t TextureSide(int64_t side);

private:
    unsigned int texture_ = 0;
    int32_t textureWidth_ = 0;
    int32_t textureHeight_ = 0;
};
