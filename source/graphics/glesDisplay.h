// The display on the fixed-function OpenGL pipeline: shapes from client arrays, surfaces as textures.
// OpenGL's headers stay in the .cpp: a primitive `mode` (GL_TRIANGLE_STRIP and the like) is a GLenum, which
// is an unsigned int.
#pragma once

#include <unordered_map>
#include <vector>

#include "graphics/ShapeDisplay.h"

class glesSurface;

class glesDisplay : public ShapeDisplay {
public:
    glesDisplay() = default;
    ~glesDisplay() override;

    bool Init() override;
    void ReleaseResources() override;
    void Flush() override;
    void SetViewport(const int32_t rect[4]) override;
    void Clear(uint32_t color) override;
    void BeginDraw() override;
    void EndDraw() override;
    bool DrawSurface(ShapeSurface* surface, int32_t x, int32_t y) override;
    bool DrawSurfaceRect(ShapeSurface* surface, const int32_t source[4],
                         const int32_t destination[4]) override;
    bool SetClipRect(const int32_t rect[4]) override;
    void SetColor(uint32_t color) override;
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void DrawLines(const ColouredSegment* segments, int32_t count) override;
    void DrawPolygon(const int32_t* points, int32_t count) override;
    void FillRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void FillRects(const ColouredRect* rects, int32_t count) override;
    void FillPolygon(const int32_t* points, int32_t count) override;
    ShapeSurface* CreateSurface() override;

    // Keeps every drawing call, clears included, within a window rectangle (left, top, right, bottom; y
    // downwards) on top of the clip, so that a frame repaints that part of a kept picture alone; calls that
    // fall wholly outside it are left out. Null lifts the limit.
    void SetFrameLimit(const int32_t rect[4]);

    // Draws the surface with its alpha multiplied by the mask's, the mask's coordinates turned by
    // `maskDegrees` about their centre. Without a usable mask the surface is drawn plainly.
    virtual bool DrawSurfaceTransformed(ShapeSurface* surface, const int32_t source[4], ShapeSurface* mask,
                                        const int32_t maskSource[4], const int32_t destination[4],
                                        float maskDegrees);
    // The caller's vertex and texture-coordinate float pairs, drawn as they are (no rotation or scale).
    virtual bool DrawTexturedArrays(ShapeSurface* surface, const float* vertices, int32_t vertexStride,
                                    const float* coordinates, int32_t coordinateStride, int32_t count,
                                    unsigned int mode);
    // The caller's vertex float pairs with four colour bytes per vertex, drawn as they are.
    virtual bool DrawColoredArrays(const float* vertices, int32_t vertexStride, const uint8_t* colors,
                                   int32_t colorStride, int32_t count, unsigned int mode);

protected:
    void StripUploaded(const ShapeSurface& strip, const uint8_t* pixels, int32_t width,
                       int32_t height) override;

private:
    // Copies of the text strips side by side in one texture, so that a run of text lines is drawn without a
    // texture bind between them (each bind costs llvmpipe a copy of its drawing state). Shelves of one strip
    // height each are filled left to right; when none has room the copies start over. A strip is drawn from
    // its copy only where that samples the very texels its own texture would: at its own size, unturned and
    // unscaled, inside its image.
    struct AtlasSlot {
        uint64_t serial = 0;  // the strip's upload the copy holds
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };
    struct AtlasShelf {
        int32_t y = 0;
        int32_t height = 0;
        int32_t used = 0;  // the width taken from the left
    };
    // The strip's copy for a draw of `source` at its own size, or null where it is to be drawn from its own
    // texture.
    const AtlasSlot* AtlasCopy(const glesSurface& surface, const int32_t source[4], bool linear) const;
    void ReleaseAtlas();

    unsigned int atlasTexture_ = 0;
    int32_t atlasSide_ = 0;
    std::vector<AtlasShelf> atlasShelves_;
    std::unordered_map<const ShapeSurface*, AtlasSlot> atlasSlots_;

    // The scissor for the clip and the frame limit together, asked of the drawing layer.
    void ApplyScissor();
    // The extent of a shape's vertices (viewport pixels, after the transform), walked once for the checks
    // below.
    struct Bounds {
        float left, top, right, bottom;
    };
    static Bounds BoundsOf(const float* vertices, int32_t count);
    // The scissor asked for, settled before a draw of the filled shape (or textured quad) within `shape`.
    void SettleScissorFor(const Bounds& shape) const;
    // Blending as the colour asks for it before filling a large shape: see gl::SettleBlendForArea.
    static void SettleBlendForFill(const Bounds& shape);
    // Whether the shape misses the frame limit.
    bool OutsideLimit(const Bounds& shape) const;
    void LoadPixelMatrix();
    void ApplyViewport();
    // Vertex float pairs through the display's transform, drawn untextured in the current colour.
    void DrawShape(float* vertices, int32_t count, unsigned int mode);
    void DrawTexturedQuad(glesSurface& surface, const int32_t source[4], const int32_t destination[4]);
    // The quad of a destination rectangle, as a strip, through the transform.
    void QuadVertices(const int32_t destination[4], float vertices[8]) const;
    // Texture coordinates of a source rectangle (null: the whole image), flipped for owned surfaces.
    static void QuadCoordinates(const glesSurface& surface, const int32_t source[4], float coordinates[8]);
    bool NeedsLinear(const ShapeSurface& surface, const int32_t source[4],
                     const int32_t destination[4]) const;

    bool clipping_ = false;
    int32_t scissor_[4] = {0, 0, 0, 0};  // the clip in window pixels
    bool limited_ = false;
    int32_t limit_[4] = {0, 0, 0, 0};
};
