// Texture upload of surface pixels: reuse, power-of-two padding and shrinking to the device's limit.
#include "graphics/glesSurface.h"

#include <GL/gl.h>

#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>

#include "graphics/GLFunctions.h"
#include "graphics/ImageResampler.h"

// The header holds texture names as unsigned int.
static_assert(std::is_same_v<GLuint, unsigned int>);

#ifndef GL_GENERATE_MIPMAP
#define GL_GENERATE_MIPMAP 0x8191
#endif

namespace {

// Until the setters run, sides are padded to powers of two and no size limit applies.
bool g_nonPowerOfTwo = false;
int32_t g_maxTextureSize = 0;

// Acts on whichever texture is bound, so the bind has to come first. OpenGL's default minifying
// filter reads mipmaps, and a texture holding level 0 alone would be incomplete and not sampled.
void SetNearestClampedParameters() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
}

// Null for a size that is not positive, does not fit size_t or cannot be allocated; nothing is
// thrown. The zeroing matters to the padded upload, whose unused texels stay zero.
std::unique_ptr<uint8_t[]> AllocateZeroed(int64_t size) {
    if (size <= 0 || static_cast<uint64_t>(size) > std::numeric_limits<size_t>::max())
        return nullptr;
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(size)]());
}

// Scales the image into a buffer of the texture size; null when that is not possible.
std::unique_ptr<uint8_t[]> Shrink(const uint8_t* pixels, int32_t width, int32_t height, int32_t bytesPerPixel,
                                  int32_t textureWidth, int32_t textureHeight) {
    // Widened before multiplying: 32768 x 32768 x 4 is 4294967296, which does not fit 32 bits.
    auto buffer = AllocateZeroed(int64_t{textureWidth} * textureHeight * bytesPerPixel);
    if (buffer &&
        !ImageResampler(width, height, bytesPerPixel, pixels, textureWidth, textureHeight, buffer.get()))
        buffer.reset();
    return buffer;
}

}  // namespace

glesSurface::glesSurface(ShapeDisplay* owner) : ShapeSurface(owner) {}

glesSurface::glesSurface(unsigned int texture, int32_t width, int32_t height)
    : ShapeSurface(nullptr), texture_(texture), textureWidth_(width), textureHeight_(height) {
    this->width = width;
    this->height = height;
    blendMode = SurfaceBlendAlpha;
}

// Release calls OpenGL, so a surface that still holds a texture has to be destroyed while its
// context is current.
glesSurface::~glesSurface() {
    Release();
}

bool glesSurface::IsNonPowerOfTwoSupported() {
    return g_nonPowerOfTwo;
}

void glesSurface::SetNonPowerOfTwoSupported(bool supported) {
    g_nonPowerOfTwo = supported;
}

int32_t glesSurface::GetMaxTextureSize() {
    return g_maxTextureSize;
}

void glesSurface::SetMaxTextureSize(int32_t size) {
    g_maxTextureSize = size;
}

// Without non-power-of-two support 300 becomes 512 and 256 stays 256; a limit of 256 then cuts the
// 512 to 256. A result below `side` is what makes Upload shrink the image. The 64-bit type lets
// the doubling pass the int32_t range, which Upload checks.
int64_t glesSurface::TextureSide(int64_t side) {
    if (side <= 0)
        return 0;
    int64_t result = side;
    if (!g_nonPowerOfTwo) {
        result = 1;
        while (result < side)
            result <<= 1;
    }
    if (g_maxTextureSize > 0 && result > g_maxTextureSize)
        result = g_maxTextureSize;
    return result;
}

void glesSurface::Release() {
    if (texture_ == 0)
        return;
    glDeleteTextures(1, &texture_);
    texture_ = 0;
    textureWidth_ = 0;
    textureHeight_ = 0;
    width = 0;
    height = 0;
}

// Unusable arguments leave the surface untouched. A failure after the old texture has been
// released leaves it without one.
bool glesSurface::Upload(const uint8_t* pixels, int32_t imageWidth, int32_t imageHeight, int32_t alpha) {
    if (!pixels || imageWidth <= 0 || imageHeight <= 0)
        return false;
    // Renewed before any texel changes, so that a copy remembered under the old serial no longer
    // matches.
    serial = NextSerial();
    const int32_t newHasAlpha = alpha != 0 ? 1 : 0;
    const int32_t bytesPerPixel = newHasAlpha ? 4 : 3;
    const GLenum format = newHasAlpha ? GL_RGBA : GL_RGB;

    gl::ClearErrors();
    gl::ActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    // Rows come tightly packed. The default alignment of 4 would read a 3-pixel RGB row as 12
    // bytes instead of 9 and skew the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    if (texture_ != 0 && textureWidth_ >= imageWidth && textureHeight_ >= imageHeight &&
        hasAlpha == newHasAlpha) {
        // The rows go where the padded upload put them: the last rows of the texture.
        glBindTexture(GL_TEXTURE_2D, texture_);
        // A 300-row image in a 512-row texture starts at row 212.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, textureHeight_ - imageHeight, imageWidth, imageHeight, format,
                        GL_UNSIGNED_BYTE, pixels);
    } else {
        Release();
        const int64_t sideWidth = TextureSide(imageWidth);
        const int64_t sideHeight = TextureSide(imageHeight);
        if (sideWidth <= 0 || sideHeight <= 0 || sideWidth > std::numeric_limits<int32_t>::max() ||
            sideHeight > std::numeric_limits<int32_t>::max())
            return false;
        const int32_t texWidth = static_cast<int32_t>(sideWidth);
        const int32_t texHeight = static_cast<int32_t>(sideHeight);
        int32_t storedWidth = imageWidth;
        int32_t storedHeight = imageHeight;

        std::unique_ptr<uint8_t[]> staged;
        const uint8_t* source = pixels;
        if (texWidth == imageWidth && texHeight == imageHeight) {
            // Uploaded as given.
        } else if (texWidth >= imageWidth && texHeight >= imageHeight) {
            // A 300x200 image in a 512x256 texture gets 56 zero rows before it and 212 zero texels
            // after each row, so texture coordinates have to allow for that offset.
            staged = AllocateZeroed(int64_t{texWidth} * texHeight * bytesPerPixel);
            if (!staged)
                return false;
            const size_t rowBytes = static_cast<size_t>(imageWidth) * bytesPerPixel;
            const size_t textureRowBytes = static_cast<size_t>(texWidth) * bytesPerPixel;
            uint8_t* firstRow = staged.get() + static_cast<size_t>(texHeight - imageHeight) * textureRowBytes;
            for (int32_t row = 0; row < imageHeight; ++row)
                std::memcpy(firstRow + row * textureRowBytes, pixels + row * rowBytes, rowBytes);
            source = staged.get();
        } else {
            // One side over the limit is enough to come here, and the image is then stretched over
            // the whole texture. With a limit of 1024 and powers of two, 3000x100 becomes
            // 1024x128, and that is also the image size recorded.
            staged = Shrink(pixels, imageWidth, imageHeight, bytesPerPixel, texWidth, texHeight);
            if (!staged)
                return false;
            source = staged.get();
            storedWidth = texWidth;
            storedHeight = texHeight;
        }

        GLuint name = 0;
        glGenTextures(1, &name);
        if (name == 0)
            return false;
        glBindTexture(GL_TEXTURE_2D, name);
        SetNearestClampedParameters();
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), texWidth, texHeight, 0, format,
                     GL_UNSIGNED_BYTE, source);
        // Stored before the error check, so that Release can delete the texture if the upload
        // failed.
        texture_ = name;
        textureWidth_ = texWidth;
        textureHeight_ = texHeight;
        width = storedWidth;
        height = storedHeight;
        hasAlpha = newHasAlpha;
    }

    // This covers both paths: a failed update of a reused texture gives that texture up too.
    if (glGetError() != GL_NO_ERROR) {
        Release();
        return false;
    }
    return true;
}
