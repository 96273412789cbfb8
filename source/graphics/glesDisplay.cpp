// The OpenGL display: device state per frame, shapes, textured quads, masked and caller-built arrays.
#include "graphics/glesDisplay.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <type_traits>
#include <vector>

#include "graphics/GLDrawColour.h"
#include "graphics/GLFunctions.h"
#include "graphics/glesSurface.h"

// The header passes primitive modes as unsigned int.
static_assert(std::is_same_v<GLenum, unsigned int>);

#ifndef GL_GENERATE_MIPMAP
// Taken only when GL/gl.h lacks the name, as headers that stop at OpenGL 1.1 do.
#define GL_GENERATE_MIPMAP 0x8191
#endif
#ifndef GL_ARRAY_BUFFER
#define GL_ARRAY_BUFFER 0x8892
#endif
#ifndef GL_ELEMENT_ARRAY_BUFFER
#define GL_ELEMENT_ARRAY_BUFFER 0x8893
#endif

namespace {

constexpr GLsizei kFloatPairStride = 2 * sizeof(float);
// The side of the text strips' shared texture: a few hundred strips of a line's height.
constexpr int32_t kAtlasSide = 1024;

// Acts on the texture bound to the active unit, so bind first. The filter belongs to the texture
// and outlives the draw; the drawing methods therefore return to GL_NEAREST after using GL_LINEAR.
void SetFilter(GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}

// The surface's texture, or null when it has none (or is not a texture surface at all).
glesSurface* TextureSurface(ShapeSurface* surface) {
    auto* texture = dynamic_cast<glesSurface*>(surface);
    return texture && texture->GetTexture() != 0 ? texture : nullptr;
}

// Sets blending from the surface's mode alone, replacing what SetColor chose. With blending off
// the add setting is left as it was, since it has no effect until blending is on again.
void ApplySurfaceBlending(const ShapeSurface& surface) {
    if (surface.blendMode == SurfaceBlendAdd) {
        gl::SetBlend(true);
        gl::SetBlendAdds(true);
    } else if (surface.blendMode == SurfaceBlendAlpha) {
        gl::SetBlend(true);
        gl::SetBlendAdds(false);
    } else {
        gl::SetBlend(false);
    }
}

}  // namespace

// Needs a current GL context. Text cache and atlas are emptied first, and the texture limits found
// here go into static state of glesSurface, which StripUploaded reads when it sizes the atlas.
bool glesDisplay::Init() {
    ReleaseResources();
    LoadGLFunctions();

    bool nonPowerOfTwo = false;
    GLuint probe = 0;
    glGenTextures(1, &probe);
    if (probe != 0) {
        glBindTexture(GL_TEXTURE_2D, probe);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        SetFilter(GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
        // An older pending error would be reported by the glGetError below and mistaken for a
        // refusal of the 3 by 5 texture.
        gl::ClearErrors();
        // No pixels are passed: the question is just whether a texture whose sides are not powers
        // of two can be created. If no probe texture could be made, the answer stays false.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 3, 5, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        nonPowerOfTwo = glGetError() == GL_NO_ERROR;
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &probe);
    }
    glesSurface::SetNonPowerOfTwoSupported(nonPowerOfTwo);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    glesSurface::SetMaxTextureSize(maxSize);

    SetTextCache(128, 128, 200);
    gl::ResetDrawColour();
    return true;
}

// Deletes a GL texture, so the context must still be current when the display is destroyed.
glesDisplay::~glesDisplay() {
    ReleaseAtlas();
}

void glesDisplay::ReleaseResources() {
    ClearTextCache();
    ReleaseAtlas();
}

// Forgets the texture together with its shelves and slots, since slot positions mean nothing
// without it. A second call does nothing more, and the next StripUploaded starts a new atlas.
void glesDisplay::ReleaseAtlas() {
    if (atlasTexture_ != 0)
        glDeleteTextures(1, &atlasTexture_);
    atlasTexture_ = 0;
    atlasSide_ = 0;
    atlasShelves_.clear();
    atlasSlots_.clear();
}

// Copies a text strip into the shared atlas texture, so that runs of strips can be drawn without
// changing textures. Strips are packed in shelves, rows of one height filled from left to right.
// The copy is optional: on failure the method just returns, AtlasCopy finds no slot and the strip
// is drawn from its own texture.
void glesDisplay::StripUploaded(const ShapeSurface& strip, const uint8_t* pixels, int32_t width,
                                int32_t height) {
    if (!pixels || width <= 0 || height <= 0)
        return;
    if (atlasTexture_ == 0) {
        const int32_t maximum = glesSurface::GetMaxTextureSize();
        // The side is held to the largest size the driver reported; a report of 0 counts as
        // unknown and leaves 1024.
        const int32_t side = maximum > 0 ? std::min(kAtlasSide, maximum) : kAtlasSide;
        gl::ClearErrors();
        glGenTextures(1, &atlasTexture_);
        if (atlasTexture_ == 0)
            return;
        gl::ActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlasTexture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        SetFilter(GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The texture name exists but has no storage, so it is given back; atlasTexture_ returns
        // to 0 and the next strip tries again.
        if (glGetError() != GL_NO_ERROR) {
            ReleaseAtlas();
            return;
        }
        atlasSide_ = side;
    }
    auto found = atlasSlots_.find(&strip);
    AtlasSlot slot;
    if (found != atlasSlots_.end() && found->second.width == width && found->second.height == height) {
        slot = found->second;  // a strip refilled keeps its place
    } else {
        // A strip that changed size gives up its slot, but the space on its shelf is not reused
        // until the atlas starts over.
        if (found != atlasSlots_.end())
            atlasSlots_.erase(found);
        if (width > atlasSide_ || height > atlasSide_)
            return;
        // Only a shelf of exactly this height will do, so no strip leaves a gap above itself. On a
        // side of 1024, a shelf used up to 1000 refuses a strip 30 wide, and a new shelf is
        // opened.
        auto shelf = std::find_if(atlasShelves_.begin(), atlasShelves_.end(), [&](const AtlasShelf& s) {
            return s.height == height && s.used + width <= atlasSide_;
        });
        if (shelf == atlasShelves_.end()) {
            const int32_t top =
                atlasShelves_.empty() ? 0 : atlasShelves_.back().y + atlasShelves_.back().height;
            if (top + height > atlasSide_) {
                // Full: the copies start over, and the strips that lose theirs are drawn from their own
                // textures.
                atlasShelves_.clear();
                atlasSlots_.clear();
            }
            // top was worked out before a possible restart, so it no longer holds once the shelves
            // are cleared. With a side of 1024, a strip of height 16 at top 1020 does not fit; the
            // atlas is emptied and the strip goes to y 0.
            const int32_t y = atlasShelves_.empty() ? 0 : top;
            shelf = atlasShelves_.insert(atlasShelves_.end(), AtlasShelf{y, height, 0});
        }
        slot.x = shelf->used;
        slot.y = shelf->y;
        slot.width = width;
        slot.height = height;
        shelf->used += width;
    }
    gl::ClearErrors();
    gl::ActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, slot.x, slot.y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    if (glGetError() != GL_NO_ERROR) {
        // A refilled strip may still have its earlier slot, whose pixels can no longer be relied
        // on.
        atlasSlots_.erase(&strip);
        return;
    }
    // The map's key is merely the strip's address. The serial recorded with the copy lets
    // AtlasCopy refuse it as soon as the surface carries a different one.
    slot.serial = strip.serial;
    atlasSlots_[&strip] = slot;
}

// Returns the strip's place in the atlas, or null when the strip must be drawn from its own
// texture. The pointer leads into atlasSlots_, so it must be used before a slot is erased or the
// map is cleared.
const glesDisplay::AtlasSlot* glesDisplay::AtlasCopy(const glesSurface& surface, const int32_t source[4],
                                                     bool linear) const {
    // The copy serves only pixel-for-pixel drawing. Linear filtering, scaling or rotation could
    // sample across the slot's border into a neighbouring strip. An owner is required because
    // DrawTexturedQuad reads the copy with the bottom row first, as QuadCoordinates does for owned
    // surfaces.
    if (linear || atlasTexture_ == 0 || !surface.owner || scaleX_ != 1.0f || scaleY_ != 1.0f ||
        rotation_ != 0.0f)
        return nullptr;
    const auto found = atlasSlots_.find(&surface);
    if (found == atlasSlots_.end())
        return nullptr;
    const AtlasSlot& slot = found->second;
    // A surface changed since its last copy, in serial or in size, would otherwise show old text.
    if (slot.serial != surface.serial || surface.width != slot.width || surface.height != slot.height)
        return nullptr;
    // Outside its image its own texture repeats the edge, the shared one shows its neighbour.
    if (source && (std::min(source[0], source[2]) < 0 || std::max(source[0], source[2]) > slot.width ||
                   std::min(source[1], source[3]) < 0 || std::max(source[1], source[3]) > slot.height))
        return nullptr;
    return &slot;
}

// Nothing is held back here: the drawing methods hand their arrays to GL before they return.
void glesDisplay::Flush() {}

// The base class stores the rectangle in viewport_, which ApplyViewport then reads, so the order
// matters.
void glesDisplay::SetViewport(const int32_t rect[4]) {
    ShapeDisplay::SetViewport(rect);
    ApplyViewport();
}

void glesDisplay::ApplyViewport() {
    // GL counts window rows from the bottom, the display from the top. On a display 600 high, the
    // viewport (10, 20, 110, 220) becomes origin (10, 380) with size 100 by 200.
    glViewport(viewport_[0], height_ - viewport_[3], viewport_[2] - viewport_[0],
               viewport_[3] - viewport_[1]);
    LoadPixelMatrix();
}

void glesDisplay::LoadPixelMatrix() {
    const int32_t w = viewport_[2] - viewport_[0];
    const int32_t h = viewport_[3] - viewport_[1];
    // An empty viewport would divide by zero below; the previous matrix stays loaded.
    if (w <= 0 || h <= 0)
        return;
    // Pixels with y downwards onto normalised coordinates: x' = 2x/w - 1, y' = 1 - 2y/h.
    const GLfloat matrix[16] = {
        2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, 0, 0, -1, 1, 0, 1,
    };
    // The model-view matrix carries the whole mapping, which holds because BeginDraw leaves the
    // projection at identity. In a viewport 200 wide, x = 50 lands at -0.5.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(matrix);
}

// Colours hold red in the lowest byte, then green, blue and alpha in the highest.
void glesDisplay::Clear(uint32_t color) {
    glClearColor((color & 0xff) / 255.0f, ((color >> 8) & 0xff) / 255.0f, ((color >> 16) & 0xff) / 255.0f,
                 ((color >> 24) & 0xff) / 255.0f);
    // glClear is cut by the scissor rectangle, so the one last given to gl::SetScissor must be in
    // force first.
    gl::SettleScissor();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Puts GL into the state the 2D drawing methods rely on, whatever ran before: no depth test,
// lighting or culling, no textures bound, identity matrices and client-memory arrays. Call it
// before drawing a frame, with the viewport already stored, since ApplyViewport uses it.
void glesDisplay::BeginDraw() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_COLOR_MATERIAL);
    // If the query fails GL leaves the variable alone, so 8 units are then reset.
    GLint units = 8;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    for (GLint unit = 0; unit < units; ++unit) {
        gl::ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    // The loop ends on the last unit; the settings below and the drawing methods expect unit 0.
    gl::ActiveTexture(GL_TEXTURE0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1.0f);
    glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 1.0f);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With a buffer bound, GL would read the pointers given to glVertexPointer and its relatives
    // as offsets into that buffer, not as addresses in memory.
    gl::BindBuffer(GL_ARRAY_BUFFER, 0);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl::SetBlendAdds(false);
    ApplyViewport();
    gl::ClearErrors();
}

// Switches these on regardless of how they stood before BeginDraw; nothing was saved there.
void glesDisplay::EndDraw() {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
}

// The clip rectangle is relative to the viewport. It is turned into display pixels here, with the
// viewport of this moment, because ApplyScissor combines it with a frame limit that is in display
// pixels too.
bool glesDisplay::SetClipRect(const int32_t rect[4]) {
    ShapeDisplay::SetClipRect(rect);
    clipping_ = rect != nullptr;
    scissor_[0] = viewport_[0] + clip_[0];
    scissor_[1] = viewport_[1] + clip_[1];
    scissor_[2] = viewport_[0] + clip_[2];
    scissor_[3] = viewport_[1] + clip_[3];
    ApplyScissor();
    return true;
}

// Restricts drawing to a part of the display on top of the clip rectangle; null lifts the limit.
// The fills and textured quads also use it, through OutsideLimit, to skip shapes that cannot show.
void glesDisplay::SetFrameLimit(const int32_t rect[4]) {
    limited_ = rect != nullptr;
    if (rect)
        std::copy(rect, rect + 4, limit_);
    ApplyScissor();
}

void glesDisplay::ApplyScissor() {
    if (!clipping_ && !limited_) {
        gl::SetScissor(false, 0, 0, 0, 0);
        return;
    }
    // The overlap of clip and limit is taken, starting from the whole display: a clip from 0 to
    // 100 and a limit from 80 to 200 leave 80 to 100.
    int32_t rect[4] = {0, 0, width_, height_};
    if (clipping_)
        std::copy(scissor_, scissor_ + 4, rect);
    if (limited_) {
        rect[0] = std::max(rect[0], limit_[0]);
        rect[1] = std::max(rect[1], limit_[1]);
        rect[2] = std::min(rect[2], limit_[2]);
        rect[3] = std::min(rect[3], limit_[3]);
    }
    // When the two do not meet, right minus left is negative, which GL rejects; a size of 0 draws
    // nothing instead.
    gl::SetScissor(true, rect[0], height_ - rect[3], std::max(0, rect[2] - rect[0]),
                   std::max(0, rect[3] - rect[1]));
}

// Reads the first point without looking at count, so at least one point is required.
glesDisplay::Bounds glesDisplay::BoundsOf(const float* vertices, int32_t count) {
    Bounds b{vertices[0], vertices[1], vertices[0], vertices[1]};
    for (int32_t i = 1; i < count; ++i) {
        b.left = std::min(b.left, vertices[2 * i]);
        b.right = std::max(b.right, vertices[2 * i]);
        b.top = std::min(b.top, vertices[2 * i + 1]);
        b.bottom = std::max(b.bottom, vertices[2 * i + 1]);
    }
    return b;
}

// Takes points already transformed, relative to the viewport, and passes their extent in window
// pixels to the scissor code, with rows counted from the bottom. An extent of 10.2 to 20.7 is
// widened to 10 to 21.
void glesDisplay::SettleScissorFor(const Bounds& shape) const {
    const auto [left, top, right, bottom] = shape;
    // A filled shape covers the pixels whose centres it holds: all of them lie within its extent rounded out.
    constexpr float kFar = 1e9f;
    // Larger values would not fit the int32_t conversions below. The test is written as a negated
    // "inside" so that a NaN also fails it and takes the general path.
    if (!(left > -kFar && right < kFar && top > -kFar && bottom < kFar)) {
        gl::SettleScissor();
        return;
    }
    const auto windowLeft = static_cast<int32_t>(std::floor(left)) + viewport_[0];
    const auto windowRight = static_cast<int32_t>(std::ceil(right)) + viewport_[0];
    const auto windowTop = static_cast<int32_t>(std::floor(top)) + viewport_[1];
    const auto windowBottom = static_cast<int32_t>(std::ceil(bottom)) + viewport_[1];
    gl::SettleScissorFor(windowLeft, height_ - windowBottom, windowRight, height_ - windowTop);
}

// The area is that of the enclosing rectangle, so for a polygon or a batch of rectangles it can be
// larger than what is filled.
void glesDisplay::SettleBlendForFill(const Bounds& shape) {
    gl::SettleBlendForArea((shape.right - shape.left) * (shape.bottom - shape.top));
}

// Tells whether a shape can be skipped under the frame limit. Shapes are relative to the viewport
// and the limit is not, so the viewport's origin is added. With a limit starting at 100 and the
// viewport at 0, a shape ending at 99.5 is still drawn, one ending at 98 is not.
bool glesDisplay::OutsideLimit(const Bounds& shape) const {
    if (!limited_)
        return false;
    const auto [left, top, right, bottom] = shape;
    // A pixel of margin: a shape edge on a pixel boundary covers no pixel beyond it.
    return !(left + viewport_[0] - 1.0f < limit_[2] && right + viewport_[0] + 1.0f > limit_[0] &&
             top + viewport_[1] - 1.0f < limit_[3] && bottom + viewport_[1] + 1.0f > limit_[1]);
}

// Sets the current colour and, from its alpha, the blending for the shapes that follow. 0x800000ff
// is full red with alpha 128/255.
void glesDisplay::SetColor(uint32_t color) {
    const GLfloat alpha = ((color >> 24) & 0xff) / 255.0f;
    gl::SetDrawColour((color & 0xff) / 255.0f, ((color >> 8) & 0xff) / 255.0f, ((color >> 16) & 0xff) / 255.0f,
                      alpha);
    ShapeDisplay::SetColor(color);
    gl::BlendForColour(alpha);
}

ShapeSurface* glesDisplay::CreateSurface() {
    return new glesSurface(this);
}

// ---- Shapes ---------------------------------------------------------------------------------------------

void glesDisplay::DrawShape(float* vertices, int32_t count, unsigned int mode) {
    // Common path of the single-colour shapes. Texturing is switched off here because
    // DrawTexturedQuad leaves it on.
    gl::ActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    // The points are transformed in place, so callers pass an array they can spare.
    TransformPoints(vertices, count, kFloatPairStride);
    // Lines are never left out: drawing around the display may have widened them.
    if (mode == GL_LINE_LOOP) {
        // Without an extent the scissor is put in force as it stands; a widened line can reach
        // beyond the bounds of its points.
        gl::SettleScissor();
    } else {
        // Measured after the transform, so that scaling and rotation count in the skip test and in
        // the scissor.
        const Bounds shape = BoundsOf(vertices, count);
        if (OutsideLimit(shape))
            return;
        SettleScissorFor(shape);
        SettleBlendForFill(shape);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, kFloatPairStride, vertices);
    gl::DrawArraysInColour(mode, 0, count);
    // The array points at memory that is gone after this call.
    glDisableClientState(GL_VERTEX_ARRAY);
}

void glesDisplay::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // The half pixel puts the ends on pixel centres. Drawn as a loop, the line runs there and
    // back, which covers both end pixels, as GL leaves out the last pixel of a line.
    float vertices[4] = {x1 + 0.5f, y1 + 0.5f, x2 + 0.5f, y2 + 0.5f};
    DrawShape(vertices, 2, GL_LINE_LOOP);
}

void glesDisplay::DrawLines(const ColouredSegment* segments, int32_t count) {
    if (!segments || count <= 0)
        return;
    // One blending state for the whole call, as SetColor would leave it for each colour.
    const bool blend = (segments[0].color >> 24) < 0xff;
    for (int32_t i = 1; i < count; ++i) {
        // A list that mixes opaque and translucent colours cannot share one blending state, so it
        // goes to the base class.
        if (((segments[i].color >> 24) < 0xff) != blend) {
            ShapeDisplay::DrawLines(segments, count);
            return;
        }
    }
    // Each segment as DrawLine's two-point loop draws it, there and back, in one draw of separate lines.
    std::vector<float> vertices;
    std::vector<float> colours;
    vertices.reserve(static_cast<size_t>(count) * 8);
    colours.reserve(static_cast<size_t>(count) * 16);
    for (int32_t i = 0; i < count; ++i) {
        const ColouredSegment& s = segments[i];
        const float a[2] = {s.x1 + 0.5f, s.y1 + 0.5f};
        const float b[2] = {s.x2 + 0.5f, s.y2 + 0.5f};
        // Two lines per segment, a to b and b to a, make four points, which is why eight floats
        // are reserved for each segment.
        vertices.insert(vertices.end(), {a[0], a[1], b[0], b[1], b[0], b[1], a[0], a[1]});
        const float rgba[4] = {(s.color & 0xff) / 255.0f, ((s.color >> 8) & 0xff) / 255.0f,
                               ((s.color >> 16) & 0xff) / 255.0f, ((s.color >> 24) & 0xff) / 255.0f};
        for (int32_t v = 0; v < 4; ++v)
            colours.insert(colours.end(), rgba, rgba + 4);
    }
    // Leaves the current colour and blending as if the segments had been drawn one by one. It
    // comes before the draw because it also sets the blending the batch uses.
    SetColor(segments[count - 1].color);
    gl::SettleScissor();
    gl::ActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    const auto points = static_cast<int32_t>(vertices.size() / 2);
    TransformPoints(vertices.data(), points, kFloatPairStride);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, kFloatPairStride, vertices.data());
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, 0, colours.data());
    // Called directly instead of through gl::DrawArraysInColour, since the colours come from the
    // array point by point.
    glDrawArrays(GL_LINES, 0, points);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// points holds count pairs of x and y. The line loop joins the last point to the first, so the
// start need not be repeated.
void glesDisplay::DrawPolygon(const int32_t* points, int32_t count) {
    if (!points || count <= 0)
        return;
    std::vector<float> vertices(static_cast<size_t>(count) * 2);
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = points[i] + 0.5f;
    DrawShape(vertices.data(), count, GL_LINE_LOOP);
}

void glesDisplay::FillRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    const float left = static_cast<float>(x);
    const float top = static_cast<float>(y);
    // The sum is made in 64 bits, because x + width may exceed int32_t.
    const float right = static_cast<float>(int64_t{x} + width);
    const float bottom = static_cast<float>(int64_t{y} + height);
    // No half pixel is added, unlike for lines: edges lie on pixel borders. From x 10 with width 3
    // the fill covers the centres 10.5, 11.5 and 12.5, which is exactly three columns.
    float vertices[8] = {left, top, left, bottom, right, top, right, bottom};
    DrawShape(vertices, 4, GL_TRIANGLE_STRIP);
}

void glesDisplay::FillRects(const ColouredRect* rects, int32_t count) {
    if (!rects || count <= 0)
        return;
    // One draw has one blending state, so the batch is possible only if the rectangles are all
    // opaque or all translucent; otherwise the base class takes over.
    const bool blend = (rects[0].color >> 24) < 0xff;
    for (int32_t i = 1; i < count; ++i) {
        if (((rects[i].color >> 24) < 0xff) != blend) {
            ShapeDisplay::FillRects(rects, count);
            return;
        }
    }
    // Each rectangle as FillRect's strip draws it, as its two triangles, in one draw; one wholly outside the
    // frame limit is left out as FillRect leaves it.
    std::vector<float> vertices;
    std::vector<float> colours;
    vertices.reserve(static_cast<size_t>(count) * 12);
    colours.reserve(static_cast<size_t>(count) * 24);
    for (int32_t i = 0; i < count; ++i) {
        const ColouredRect& r = rects[i];
        const float left = static_cast<float>(r.x);
        const float top = static_cast<float>(r.y);
        const float right = static_cast<float>(int64_t{r.x} + r.width);
        const float bottom = static_cast<float>(int64_t{r.y} + r.height);
        float strip[8] = {left, top, left, bottom, right, top, right, bottom};
        // Done before the limit test, which needs the rectangle where it will really appear.
        TransformPoints(strip, 4, kFloatPairStride);
        // The rectangle's extent is walked only under a frame limit: a whole frame draws every rectangle.
        if (limited_ && OutsideLimit(BoundsOf(strip, 4)))
            continue;
        // The strip's corners are top left, bottom left, top right, bottom right. The triangles
        // use corners 0, 1, 2 and 2, 1, 3, the same split GL makes of a strip.
        vertices.insert(vertices.end(), {strip[0], strip[1], strip[2], strip[3], strip[4], strip[5], strip[4],
                                         strip[5], strip[2], strip[3], strip[6], strip[7]});
        const float rgba[4] = {(r.color & 0xff) / 255.0f, ((r.color >> 8) & 0xff) / 255.0f,
                               ((r.color >> 16) & 0xff) / 255.0f, ((r.color >> 24) & 0xff) / 255.0f};
        for (int32_t v = 0; v < 6; ++v)
            colours.insert(colours.end(), rgba, rgba + 4);
    }
    // Set even if every rectangle was left out, so the current colour afterwards does not depend
    // on the frame limit.
    SetColor(rects[count - 1].color);
    if (vertices.empty())
        return;
    // Scissor and blending are settled once, for the extent of the whole batch.
    const Bounds shape = BoundsOf(vertices.data(), static_cast<int32_t>(vertices.size() / 2));
    SettleScissorFor(shape);
    SettleBlendForFill(shape);
    gl::ActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, kFloatPairStride, vertices.data());
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, 0, colours.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<int32_t>(vertices.size() / 2));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// The fan spreads from the first point, so the result matches the outline for convex polygons and
// for others whose whole inside is visible from that point.
void glesDisplay::FillPolygon(const int32_t* points, int32_t count) {
    if (!points || count <= 0)
        return;
    std::vector<float> vertices(static_cast<size_t>(count) * 2);
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = static_cast<float>(points[i]);
    DrawShape(vertices.data(), count, GL_TRIANGLE_FAN);
}

// ---- Surfaces -------------------------------------------------------------------------------------------

void glesDisplay::QuadVertices(const int32_t destination[4], float vertices[8]) const {
    // Coordinates are relative to the viewport, so no destination means the rectangle from 0, 0 to
    // the viewport's size.
    int32_t rect[4] = {0, 0, viewport_[2] - viewport_[0], viewport_[3] - viewport_[1]};
    if (destination)
        std::copy(destination, destination + 4, rect);
    const float left = static_cast<float>(rect[0]);
    const float top = static_cast<float>(rect[1]);
    const float right = static_cast<float>(rect[2]);
    const float bottom = static_cast<float>(rect[3]);
    const float quad[8] = {left, top, left, bottom, right, top, right, bottom};
    std::copy(quad, quad + 8, vertices);
    // The corner order, top left, bottom left, top right, bottom right, must stay the same as in
    // QuadCoordinates, or the image would be twisted on the quad.
    TransformPoints(vertices, 4, kFloatPairStride);
}

// Divides by the texture's size, not the image's, as the texture may be larger: an image 100 wide
// in a texture 128 wide ends at u = 0.78125. Without a source rectangle the whole image is used.
void glesDisplay::QuadCoordinates(const glesSurface& surface, const int32_t source[4], float coordinates[8]) {
    const float textureWidth = static_cast<float>(surface.GetTextureWidth());
    const float textureHeight = static_cast<float>(surface.GetTextureHeight());
    float uLeft = 0.0f;
    float vTop = 0.0f;
    float uRight = surface.width / textureWidth;
    float vBottom = surface.height / textureHeight;
    if (source) {
        uLeft = source[0] / textureWidth;
        vTop = source[1] / textureHeight;
        uRight = source[2] / textureWidth;
        vBottom = source[3] / textureHeight;
    }
    // Surfaces of a display hold the bottom row first, so image y counted from the top runs down the
    // texture from its far end.
    if (surface.owner) {
        // With a texture 64 high, image row 16 gives 0.25 and is turned into 0.75.
        vTop = 1.0f - vTop;
        vBottom = 1.0f - vBottom;
    }
    const float quad[8] = {uLeft, vTop, uLeft, vBottom, uRight, vTop, uRight, vBottom};
    std::copy(quad, quad + 8, coordinates);
}

// Decides between linear and nearest filtering. A copy at equal size stays sharp with nearest; a
// rotated or resized one needs blending between pixels. Null rectangles mean the whole image and
// the whole viewport, as in QuadCoordinates and QuadVertices.
bool glesDisplay::NeedsLinear(const ShapeSurface& surface, const int32_t source[4],
                              const int32_t destination[4]) const {
    if (rotation_ != 0.0f)
        return true;
    // Sizes are compared without sign: a source read bottom to top is flipped, not scaled.
    int64_t sourceWidth = surface.width;
    int64_t sourceHeight = surface.height;
    if (source) {
        // A source of {0, 32, 32, 0} has height 32 here, so drawing it into 32 by 32 pixels still
        // uses nearest. The 64-bit subtraction keeps extreme coordinates from overflowing.
        sourceWidth = std::llabs(int64_t{source[2]} - source[0]);
        sourceHeight = std::llabs(int64_t{source[3]} - source[1]);
    }
    int64_t destinationWidth = int64_t{viewport_[2]} - viewport_[0];
    int64_t destinationHeight = int64_t{viewport_[3]} - viewport_[1];
    if (destination) {
        destinationWidth = std::llabs(int64_t{destination[2]} - destination[0]);
        destinationHeight = std::llabs(int64_t{destination[3]} - destination[1]);
    }
    return sourceWidth != destinationWidth || sourceHeight != destinationHeight;
}

void glesDisplay::DrawTexturedQuad(glesSurface& surface, const int32_t source[4],
                                   const int32_t destination[4]) {
    ApplySurfaceBlending(surface);
    // The alpha test drops pixels whose alpha is exactly 0, so they leave the background alone
    // even with blending off.
    if (surface.option != -1) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_NOTEQUAL, 0.0f);
    } else {
        glDisable(GL_ALPHA_TEST);
    }
    float vertices[8];
    float coordinates[8];
    QuadVertices(destination, vertices);
    // Left out after the blending and alpha test, which stay set for the calls that follow.
    const Bounds quad = BoundsOf(vertices, 4);
    if (OutsideLimit(quad))
        return;
    SettleScissorFor(quad);
    const bool linear = NeedsLinear(surface, source, destination);
    // The filter must be known first: a copy is refused for linear drawing, so the switch to
    // GL_LINEAR below can touch only the surface's own texture.
    const AtlasSlot* copy = AtlasCopy(surface, source, linear);
    if (copy) {
        // The image's rows as its own texture holds them (the bottom row first), at the copy's place.
        const int32_t whole[4] = {0, 0, copy->width, copy->height};
        const int32_t* rect = source ? source : whole;
        const float side = static_cast<float>(atlasSide_);
        const float uLeft = static_cast<float>(copy->x + rect[0]) / side;
        const float uRight = static_cast<float>(copy->x + rect[2]) / side;
        // A copy at y 40 with height 16 has its bottom row at 40, so the whole image runs from 56
        // at the top to 40 at the bottom, divided by the atlas side.
        const float vTop = static_cast<float>(copy->y + copy->height - rect[1]) / side;
        const float vBottom = static_cast<float>(copy->y + copy->height - rect[3]) / side;
        const float quad[8] = {uLeft, vTop, uLeft, vBottom, uRight, vTop, uRight, vBottom};
        std::copy(quad, quad + 8, coordinates);
    } else {
        QuadCoordinates(surface, source, coordinates);
    }

    gl::ActiveTexture(GL_TEXTURE0);
    // glTexCoordPointer and its enable follow the client unit, which is selected separately from
    // the active unit.
    gl::ClientActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, copy ? atlasTexture_ : surface.GetTexture());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, kFloatPairStride, vertices);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, kFloatPairStride, coordinates);
    if (linear) {
        SetFilter(GL_LINEAR);
        gl::DrawArraysInColour(GL_TRIANGLE_STRIP, 0, 4);
        SetFilter(GL_NEAREST);
    } else {
        gl::DrawArraysInColour(GL_TRIANGLE_STRIP, 0, 4);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    // Texturing stays on for the next quad, a run of text lines being the common case: switching it costs
    // llvmpipe a copy of the drawing state, and every untextured draw turns it off itself.
}

// Draws the whole image at its own size with its top left corner at x, y. False means that the
// surface has no texture to draw.
bool glesDisplay::DrawSurface(ShapeSurface* surface, int32_t x, int32_t y) {
    glesSurface* texture = TextureSurface(surface);
    if (!texture)
        return false;
    const int32_t destination[4] = {x, y, x + texture->width, y + texture->height};
    DrawTexturedQuad(*texture, nullptr, destination);
    return true;
}

bool glesDisplay::DrawSurfaceRect(ShapeSurface* surface, const int32_t source[4],
                                  const int32_t destination[4]) {
    glesSurface* texture = TextureSurface(surface);
    if (!texture)
        return false;
    DrawTexturedQuad(*texture, source, destination);
    return true;
}

bool glesDisplay::DrawSurfaceTransformed(ShapeSurface* surface, const int32_t source[4], ShapeSurface* mask,
                                         const int32_t maskSource[4], const int32_t destination[4],
                                         float maskDegrees) {
    glesSurface* texture = TextureSurface(surface);
    if (!texture)
        return false;
    glesSurface* maskTexture = TextureSurface(mask);
    if (!maskTexture) {
        DrawTexturedQuad(*texture, source, destination);
        return true;
    }
    // A masked draw uses plain alpha blending; the surface's own blend mode is not consulted,
    // since the mask works through the alpha.
    gl::SetBlend(true);
    gl::SetBlendAdds(false);

    float vertices[8];
    float coordinates[8];
    float maskCoordinates[8];
    QuadVertices(destination, vertices);
    SettleScissorFor(BoundsOf(vertices, 4));
    QuadCoordinates(*texture, source, coordinates);
    QuadCoordinates(*maskTexture, maskSource, maskCoordinates);
    // Image and mask are judged separately, as one may be stretched while the other fits exactly.
    const bool linear = NeedsLinear(*texture, source, destination);
    const bool maskLinear = NeedsLinear(*maskTexture, maskSource, destination);

    // The mask's coordinates turn about the centre of their own rectangle.
    const float angle = static_cast<float>(maskDegrees * std::numbers::pi / 180.0);
    const float cosA = std::cos(angle);
    const float sinA = std::sin(angle);
    const float centerU = (maskCoordinates[0] + maskCoordinates[4]) / 2;
    const float centerV = (maskCoordinates[1] + maskCoordinates[3]) / 2;
    // At 90 degrees the offset (0.5, 0) from the centre becomes (0, -0.5). The quad and the
    // image's own coordinates stay put; just the mask turns.
    for (int corner = 0; corner < 4; ++corner) {
        const float du = maskCoordinates[corner * 2] - centerU;
        const float dv = maskCoordinates[corner * 2 + 1] - centerV;
        maskCoordinates[corner * 2] = centerU + du * cosA + dv * sinA;
        maskCoordinates[corner * 2 + 1] = centerV + dv * cosA - du * sinA;
    }

    gl::ActiveTexture(GL_TEXTURE0);
    gl::ClientActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture->GetTexture());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    SetFilter(linear ? GL_LINEAR : GL_NEAREST);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, kFloatPairStride, vertices);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, kFloatPairStride, coordinates);

    // Colour from the surface, alpha from the surface times the mask.
    gl::ActiveTexture(GL_TEXTURE1);
    // Both selections move to unit 1: the active unit for texture and environment, the client unit
    // for the coordinate array. Unit 0 keeps what was set above.
    gl::ClientActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, maskTexture->GetTexture());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
    // GL_PREVIOUS is the result of unit 0, the image already multiplied by the current colour, so
    // a translucent colour also fades a masked image.
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    SetFilter(maskLinear ? GL_LINEAR : GL_NEAREST);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, kFloatPairStride, maskCoordinates);

    gl::DrawArraysInColour(GL_TRIANGLE_STRIP, 0, 4);

    // Unit 1 is undone while it is still selected, then unit 0. If its texturing stayed on, later
    // draws would go through the mask's combine step as well.
    SetFilter(GL_NEAREST);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::ClientActiveTexture(GL_TEXTURE0);
    SetFilter(GL_NEAREST);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    return true;
}

// ---- Caller-built arrays --------------------------------------------------------------------------------

bool glesDisplay::DrawTexturedArrays(ShapeSurface* surface, const float* vertices, int32_t vertexStride,
                                     const float* coordinates, int32_t coordinateStride, int32_t count,
                                     unsigned int mode) {
    // A missing coordinate array would be read from address 0.
    if (!vertices || coordinateStride == 0 || !coordinates)
        return false;
    // The positions go to GL as given, in viewport pixels and without TransformPoints, so the
    // display's scale and rotation do not apply. Strides are in bytes.
    gl::SetBlend(true);
    // The surface may be null; the shape is then drawn in the current colour without a texture.
    gl::SetBlendAdds(surface && surface->blendMode == SurfaceBlendAdd);
    // The caller's points are not measured, so the scissor is settled without an extent.
    gl::SettleScissor();
    gl::ActiveTexture(GL_TEXTURE0);
    gl::ClientActiveTexture(GL_TEXTURE0);
    glesSurface* texture = TextureSurface(surface);
    if (texture) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture->GetTexture());
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        SetFilter(GL_LINEAR);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, vertexStride, vertices);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, coordinateStride, coordinates);
    // GL reports an error for a negative count. The draw alone is skipped, so that the state set
    // above is still undone and the call returns true.
    if (count > 0)
        gl::DrawArraysInColour(mode, 0, count);
    if (texture)
        SetFilter(GL_NEAREST);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
    // Blending ends up off whatever it was before, so a translucent shape drawn next needs
    // SetColor again.
    gl::SetBlend(false);
    gl::SetBlendAdds(false);
    return true;
}

bool glesDisplay::DrawColoredArrays(const float* vertices, int32_t vertexStride, const uint8_t* colors,
                                    int32_t colorStride, int32_t count, unsigned int mode) {
    // GL would take a stride of 0 as tightly packed; here it is refused, as it is in
    // DrawTexturedArrays.
    if (!vertices || colorStride == 0 || !colors)
        return false;
    gl::SetBlend(true);
    gl::SetBlendAdds(false);
    gl::SettleScissor();
    gl::ActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, vertexStride, vertices);
    glEnableClientState(GL_COLOR_ARRAY);
    // Four bytes per point, red first and alpha last. They replace the current colour for this
    // draw, which is why glDrawArrays is called directly.
    glColorPointer(4, GL_UNSIGNED_BYTE, colorStride, colors);
    if (count > 0)
        glDrawArrays(mode, 0, count);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    gl::SetBlend(false);
    return true;
}
