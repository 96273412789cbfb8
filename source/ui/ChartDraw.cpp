// The chart drawing helpers over client vertex arrays.
#include "ui/ChartDraw.h"

#include "controls/VCPicture.h"
#include "controls/VisualComponent.h"
#include "globalfunc/Geometry.h"
#include "graphics/GLDrawColour.h"
#include "graphics/GLFunctions.h"
#include "graphics/ShapeDisplay.h"
#include "graphics/VCBitmap.h"
#include "graphics/glesSurface.h"
#include "ui/FrameSignatureDisplay.h"
#include "ui/MarketPalette.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

// Strides come from the structs, so OpenGL steps whole records and the same constant times the
// count gives the byte length folded into a signature.
constexpr GLsizei kPointStride = sizeof(ChartPoint);
constexpr GLsizei kColoredStride = sizeof(ChartColoredVertex);

// While the frame loop only takes a frame's signature, the helpers fold what they would draw into it and make
// no OpenGL call.
enum : uint32_t {
    // The tags after this one count up from it. The tag keeps equal bytes of different meaning
    // apart: a line width of 2 and a point size of 2 must not sign alike.
    kSignColor = FrameSignatureDisplay::kFirstCallerTag,
    kSignLineWidth,
    kSignPointSize,
    kSignPoints,
    kSignColored,
    kSignTextured,
    kSignColouredLines,
    kSignColouredRects,
};

// Called before untextured shapes: a texture still enabled from an earlier draw would be
// multiplied into their colour.
void UntexturedArrays() {
    if (FrameSignatureDisplay::Current())
        return;
    // Enabling or disabling GL_TEXTURE_2D acts on the active unit, so unit 0 has to be selected
    // first.
    gl::ActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
}

void LineWidth(float width) {
    if (FrameSignatureDisplay* signer = FrameSignatureDisplay::Current())
        signer->AddBytes(kSignLineWidth, &width, sizeof width);
    else
        glLineWidth(width);
}

// The size reaches either the signature or OpenGL, not both, so a change of point size alone still
// changes the signature.
void PointSize(float size) {
    if (FrameSignatureDisplay* signer = FrameSignatureDisplay::Current())
        signer->AddBytes(kSignPointSize, &size, sizeof size);
    else
        glPointSize(size);
}

// Draws `count` points of an array that lives only as long as the caller; the array is disabled again.
void DrawPoints(const void* vertices, GLsizei count, GLenum mode) {
    if (FrameSignatureDisplay* signer = FrameSignatureDisplay::Current()) {
        // The mode is signed ahead of the points because the same points drawn as a strip and as a
        // loop give different pictures.
        signer->AddBytes(kSignPoints, &mode, sizeof mode);
        signer->AddBytes(kSignPoints, vertices, static_cast<size_t>(count) * kPointStride);
        return;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    // OpenGL keeps the bare address here and reads the points at the draw call, so `vertices` must
    // stay alive until then.
    glVertexPointer(2, GL_FLOAT, kPointStride, vertices);
    gl::SettleScissor();
    gl::DrawArraysInColour(mode, 0, count);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Like DrawPoints, but each vertex brings its own colour bytes. Blending is on during the draw
// whatever the alphas are.
void DrawColored(const ChartColoredVertex* vertices, GLsizei count, GLenum mode) {
    if (FrameSignatureDisplay* signer = FrameSignatureDisplay::Current()) {
        signer->AddBytes(kSignColored, &mode, sizeof mode);
        signer->AddBytes(kSignColored, vertices, static_cast<size_t>(count) * kColoredStride);
        return;
    }
    gl::SetBlend(true);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, kColoredStride, vertices);
    // The colour bytes start after the two 4-byte floats x and y, hence offset 8; a change to the
    // vertex's layout has to be made here too.
    glColorPointer(4, GL_UNSIGNED_BYTE, kColoredStride, reinterpret_cast<const uint8_t*>(vertices) + 8);
    gl::SettleScissor();
    glDrawArrays(mode, 0, count);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    gl::SetBlend(false);
}

// Vertices with a float colour each (the colour array DrawArraysInColour gives a single-colour draw), kept
// between frames so a batch allocates nothing once the arrays have grown.
struct FloatColouredArrays {
    std::vector<float> vertices;
    std::vector<float> colours;

    // Clearing a vector keeps its capacity, which is what lets the next batch reuse the memory.
    void Clear() {
        vertices.clear();
        colours.clear();
    }
    // Two floats go to one array and four to the other for each vertex; both must grow together,
    // since OpenGL pairs them by index.
    void Add(float x, float y, const float rgba[4]) {
        vertices.push_back(x);
        vertices.push_back(y);
        colours.insert(colours.end(), rgba, rgba + 4);
    }
    // Drawn with blending on when some alpha is below 1, as GLSetColor would leave it for that colour.
    // `filledArea`: the pixels the shapes fill, if any.
    void Draw(GLenum mode, float filledArea = 0.0f) const {
        // Alpha is the fourth float of each colour, so the scan starts at 3 and steps by 4. One
        // vertex with alpha 0.5 among opaque ones switches blending on for the whole batch.
        bool blend = false;
        for (size_t i = 3; i < colours.size(); i += 4)
            blend = blend || colours[i] < 1.0f;
        // The callee takes an alpha; 0 and 1 merely stand for "some vertex is translucent" and
        // "none is".
        gl::BlendForColour(blend ? 0.0f : 1.0f);
        gl::SettleBlendForArea(filledArea);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        // Stride 0 means tightly packed: the next vertex follows directly after the previous one's
        // two floats.
        glVertexPointer(2, GL_FLOAT, 0, vertices.data());
        glColorPointer(4, GL_FLOAT, 0, colours.data());
        gl::SettleScissor();
        // Two floats make a vertex, so the 12 floats of one filled rectangle give a count of 6.
        glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size() / 2));
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
};

// One set of arrays is shared by the line and rectangle batches. Each batch must clear it first
// and finish drawing before another one starts filling it.
FloatColouredArrays& BatchArrays() {
    static FloatColouredArrays arrays;
    return arrays;
}

// The picture's texture and the part of it the image fills (a texture may be padded to a power of two).
struct PictureTexture {
    GLuint name = 0;
    float uScale = 1.0f;
    float vScale = 1.0f;
};

// Fails when the control, its bitmap, a glesSurface or a texture is missing, and leaves `out`
// untouched then. The callers draw nothing in that case.
bool FindTexture(const VCCustomPicture* control, PictureTexture& out) {
    if (!control || !control->picture.bitmap)
        return false;
    auto* surface = dynamic_cast<glesSurface*>(control->picture.bitmap->GetSurface());
    // The texture's width and height divide below, so sizes of zero or less are turned away here.
    if (!surface || surface->GetTexture() == 0 || surface->GetTextureWidth() <= 0 ||
        surface->GetTextureHeight() <= 0)
        return false;
    out.name = surface->GetTexture();
    // An image 100 pixels wide in a texture 128 wide gives 100 / 128 = 0.78125, the u at which the
    // image ends and the padding begins.
    out.uScale = static_cast<float>(surface->width) / static_cast<float>(surface->GetTextureWidth());
    out.vScale = static_cast<float>(surface->height) / static_cast<float>(surface->GetTextureHeight());
    return true;
}

// The picture's surface (its serial tells a refilled texture apart) with the vertices it would cover.
void SignTextured(FrameSignatureDisplay& signer, const VCCustomPicture* control, const float colour[4],
                  const ChartPoint* vertices, const ChartPoint* coordinates, size_t count) {
    // Neither the control nor its bitmap is checked here: callers come only after FindTexture has
    // succeeded for the same control.
    signer.AddSurface(control->picture.bitmap->GetSurface());
    // The strip has no colour of its own and passes null, so the length must be 0 then.
    signer.AddBytes(kSignTextured, colour, colour ? 4 * sizeof(float) : 0);
    signer.AddBytes(kSignTextured, vertices, count * sizeof(ChartPoint));
    signer.AddBytes(kSignTextured, coordinates, count * sizeof(ChartPoint));
}

// The filter belongs to the texture bound at the time, not to the unit. Callers therefore bind
// first, and put GL_NEAREST back before another texture is bound.
void SetTextureFilter(GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

// The pane of a candle or bar: the centre x, the pane top and the value-to-y factor.
struct CandlePane {
    float x = 0.0f;
    float top = 0.0f;
    float height = 0.0f;
    float max = 0.0f;
    float range = 0.0f;
    // With top 100, height 50, max 20 and range 10, the value 15 lands at 100 + (20 - 15) * 50 /
    // 10 = 125, halfway down. Callers must rule out a range of 0 before calling.
    float Y(float value) const { return top + (max - value) * height / range; }
};

// Turns the control's place, the offsets and the value scale into one mapping shared by candles
// and bars. The range is passed on unchecked: zero or less is left to the callers.
CandlePane MakePane(const VisualComponent* control, float x, float max, float min, float offsetX, float offsetY,
                    float height) {
    CandlePane pane;
    // A height of exactly 0 is kept; only a negative one asks for the control's own height.
    if (height < 0.0f)
        height = static_cast<float>(control->height);
    pane.x = static_cast<float>(control->left) + offsetX + x;
    pane.top = static_cast<float>(control->top) + offsetY;
    pane.height = height;
    pane.max = max;
    pane.range = max - min;
    return pane;
}

}  // namespace

// The colour is current state that the single-colour helpers draw with later. In a signature pass
// it is signed at this point, so its order relative to the shapes counts.
void GLSetColor(const float rgba[4]) {
    if (FrameSignatureDisplay* signer = FrameSignatureDisplay::Current()) {
        signer->AddBytes(kSignColor, rgba, 4 * sizeof(float));
        return;
    }
    gl::SetDrawColour(rgba[0], rgba[1], rgba[2], rgba[3]);
    gl::BlendForColour(rgba[3]);
}

void GLSetColor(const ColorValue& colour) {
    const float rgba[4] = {colour.red, colour.green, colour.blue, colour.alpha};
    GLSetColor(rgba);
}

void GLDrawLine(float x1, float y1, float x2, float y2, float width) {
    UntexturedArrays();
    LineWidth(width);
    const float vertices[4] = {x1, y1, x2, y2};
    // GLDrawColouredLines reproduces this loop with four vertices a line; if the mode changes
    // here, the batch has to change with it.
    DrawPoints(vertices, 2, GL_LINE_LOOP);
}

void GLDrawLines(const std::vector<ChartPoint>& points, float width) {
    if (points.empty())
        return;
    UntexturedArrays();
    LineWidth(width);
    DrawPoints(points.data(), static_cast<GLsizei>(points.size()), GL_LINES);
}

void GLDrawLineStrip(const std::vector<ChartPoint>& points, float width) {
    if (points.empty())
        return;
    GLDrawPolyline(points.data(), points.data() + points.size(), width);
}

// Takes the half-open range from `first` up to but not including `end`, so part of a longer array
// can be drawn without copying. A single point makes a strip without any segment.
void GLDrawPolyline(const ChartPoint* first, const ChartPoint* end, float width) {
    // Stops a reversed range as well as an empty one; it would otherwise turn into a negative
    // count.
    if (!first || end <= first)
        return;
    UntexturedArrays();
    LineWidth(width);
    DrawPoints(first, static_cast<GLsizei>(end - first), GL_LINE_STRIP);
}

void GLDrawPoints(const std::vector<ChartPoint>& points, float size) {
    if (points.empty())
        return;
    UntexturedArrays();
    PointSize(size);
    DrawPoints(points.data(), static_cast<GLsizei>(points.size()), GL_POINTS);
}

void GLDrawDashedLine(int32_t dashes, float x1, float y1, float x2, float y2, float width) {
    if (dashes < 1)
        return;
    dashes = std::min(dashes, kDashLimit);
    // atan2 copes with vertical lines, where a slope would divide by zero. When both ends coincide
    // the length is 0 and every dash collapses onto the start point.
    const float angle = std::atan2(y2 - y1, x2 - x1);
    const float length = std::hypot(x2 - x1, y2 - y1);
    // Each dash is followed by a gap as long as itself, so the line splits into twice as many
    // steps as dashes. Three dashes from x 0 to 60 have a step of 10 and cover 0-10, 20-30 and
    // 40-50.
    const float step = length / (2.0f * static_cast<float>(dashes));
    const float dx = step * std::cos(angle);
    const float dy = step * std::sin(angle);
    std::vector<ChartPoint> vertices(static_cast<size_t>(dashes) * 2);
    for (int32_t i = 0; i < dashes; ++i) {
        const float from = 2.0f * static_cast<float>(i);
        // Every point is computed from the start rather than from the previous dash, so rounding
        // errors do not add up along the line.
        vertices[2 * i] = {x1 + from * dx, y1 + from * dy};
        vertices[2 * i + 1] = {x1 + (from + 1.0f) * dx, y1 + (from + 1.0f) * dy};
    }
    GLDrawLines(vertices, width);
}

void GLDrawRectOutline(float x, float y, float w, float h, float width) {
    UntexturedArrays();
    LineWidth(width);
    // The corners follow the perimeter; the strip order used by GLFillRect would draw a diagonal
    // here.
    const float vertices[8] = {x, y, x, y + h, x + w, y + h, x + w, y};
    DrawPoints(vertices, 4, GL_LINE_LOOP);
}

void GLFillRect(float x, float y, float w, float h) {
    UntexturedArrays();
    // A negative width or height is accepted, so the area is taken as an absolute value. The
    // signature pass skips this call because it belongs to real drawing.
    if (!FrameSignatureDisplay::Current())
        gl::SettleBlendForArea(std::abs(w * h));
    // Strip order goes left pair, then right pair: the triangles are corners 0, 1, 2 and 1, 2, 3.
    const float vertices[8] = {x, y, x, y + h, x + w, y, x + w, y + h};
    DrawPoints(vertices, 4, GL_TRIANGLE_STRIP);
}

void GLDrawColouredLines(const std::vector<ChartColouredLine>& lines, float width) {
    if (lines.empty())
        return;
    if (FrameSignatureDisplay* signer = FrameSignatureDisplay::Current()) {
        signer->AddBytes(kSignLineWidth, &width, sizeof width);
        // The records are signed as raw bytes. That works because ChartColouredLine is eight
        // floats with no padding, whose contents would be undefined.
        signer->AddBytes(kSignColouredLines, lines.data(), lines.size() * sizeof(ChartColouredLine));
        return;
    }
    UntexturedArrays();
    LineWidth(width);
    // There and back, as GLDrawLine's loop of two points draws a line: both end pixels are lit.
    FloatColouredArrays& arrays = BatchArrays();
    arrays.Clear();
    for (const ChartColouredLine& line : lines) {
        arrays.Add(line.x1, line.y1, line.rgba);
        arrays.Add(line.x2, line.y2, line.rgba);
        arrays.Add(line.x2, line.y2, line.rgba);
        arrays.Add(line.x1, line.y1, line.rgba);
    }
    arrays.Draw(GL_LINES);
    // The colour and the blending the last line's GLSetColor would have left.
    GLSetColor(lines.back().rgba);
}

void GLFillColouredRects(const std::vector<ChartColouredRect>& rects) {
    if (rects.empty())
        return;
    if (FrameSignatureDisplay* signer = FrameSignatureDisplay::Current()) {
        // Signed as raw bytes like the lines; a member that introduced padding would make equal
        // rectangles sign differently.
        signer->AddBytes(kSignColouredRects, rects.data(), rects.size() * sizeof(ChartColouredRect));
        return;
    }
    UntexturedArrays();
    // GLFillRect's strip of four corners as its two triangles.
    FloatColouredArrays& arrays = BatchArrays();
    arrays.Clear();
    for (const ChartColouredRect& r : rects) {
        const float corners[4][2] = {{r.x, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}};
        // Corners 1 and 2 are the shared diagonal, so 0, 1, 2 and 2, 1, 3 fill the rectangle
        // without overlapping.
        for (int corner : {0, 1, 2, 2, 1, 3})
            arrays.Add(corners[corner][0], corners[corner][1], r.rgba);
    }
    // The areas are summed one by one, so pixels covered by two rectangles count twice, just as
    // they are filled twice.
    float area = 0.0f;
    for (const ChartColouredRect& r : rects)
        area += std::abs(r.w * r.h);
    arrays.Draw(GL_TRIANGLES, area);
    GLSetColor(rects.back().rgba);
}

// Every three vertices make one triangle; OpenGL ignores one or two left over at the end.
void GLDrawColoredTriangles(const std::vector<ChartColoredVertex>& vertices) {
    if (vertices.empty())
        return;
    UntexturedArrays();
    DrawColored(vertices.data(), static_cast<GLsizei>(vertices.size()), GL_TRIANGLES);
}

void GLDrawColoredLines(const std::vector<ChartColoredVertex>& vertices, float width) {
    if (vertices.empty())
        return;
    UntexturedArrays();
    LineWidth(width);
    DrawColored(vertices.data(), static_cast<GLsizei>(vertices.size()), GL_LINES);
}

// `mode` is an OpenGL primitive handed on as it is, which leaves the header free of OpenGL types.
void GLDrawColoredArray(const ChartColoredVertex* vertices, int32_t count, unsigned int mode) {
    if (!vertices || count <= 0)
        return;
    if (!FrameSignatureDisplay::Current())
        glDisable(GL_TEXTURE_2D);
    DrawColored(vertices, count, mode);
}

void GLDrawCandle(const VisualComponent* control, float x, float bodyWidth, float open, float high, float low,
                  float close, float max, float min, float offsetX, float offsetY, float height) {
    if (!control)
        return;
    // The mapping is built first, then open and close are adjusted, then the range is tested. The
    // values can still be changed here because y positions are computed only further down.
    const CandlePane pane = MakePane(control, x, max, min, offsetX, offsetY, height);
    // An open of 0 or less counts as missing and becomes the low: open 0, low 9, close 10 draws a
    // rising body from 9 to 10. Otherwise close is held within the day's extremes, so 13 with a
    // high of 12 becomes 12. min and max order the bounds, as std::clamp requires.
    if (open <= 0.0f)
        open = low;
    else
        close = std::clamp(close, std::min(low, high), std::max(low, high));
    // Written as "not greater than" so that NaN is caught as well. Without a scale the candle
    // becomes a flat line in the middle of the pane, in whatever colour is current.
    if (!(pane.range > 0.0f)) {
        const float y = pane.top + pane.height / 2.0f;
        GLDrawLine(pane.x - bodyWidth / 2.0f, y, pane.x + bodyWidth / 2.0f, y, 1.0f);
        return;
    }
    float bodyTop = pane.Y(open);
    float bodyHeight = 0.0f;
    // y grows downward, so the larger value gives the smaller y: a rising candle's body starts at
    // its close, a falling one's at its open.
    if (close > open) {
        GLSetColor(palette::kRise.rgba);
        bodyTop = pane.Y(close);
        bodyHeight = pane.Y(open) - bodyTop;
    } else if (close < open) {
        GLSetColor(palette::kFall.rgba);
        bodyTop = pane.Y(open);
        bodyHeight = pane.Y(close) - bodyTop;
    } else {
        GLSetColor(palette::kFlat.rgba);
    }
    GLDrawLine(pane.x, pane.Y(high), pane.x, pane.Y(low), 1.0f);
    // A body needs at least one pixel of height, or a candle with equal open and close would show
    // only its wick.
    GLFillRect(pane.x - bodyWidth / 2.0f, bodyTop, bodyWidth, std::max(bodyHeight, 1.0f));
}

void GLDrawOHLCBar(const VisualComponent* control, float x, float bodyWidth, float open, float high, float low,
                   float close, float max, float min, float offsetX, float offsetY, float height) {
    if (!control)
        return;
    const CandlePane pane = MakePane(control, x, max, min, offsetX, offsetY, height);
    // Catches NaN too. Unlike the candle, no placeholder is drawn, and open and close are used as
    // given.
    if (!(pane.range > 0.0f))
        return;  // no scale to map the values with
    static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    GLSetColor(kWhite);
    GLDrawLine(pane.x, pane.Y(high), pane.x, pane.Y(low), 1.0f);
    // Each tick covers half of the body width and ends or starts at the stem, so the whole bar is
    // as wide as a candle.
    GLDrawLine(pane.x - bodyWidth / 2.0f, pane.Y(open), pane.x, pane.Y(open), 1.0f);
    GLDrawLine(pane.x, pane.Y(close), pane.x + bodyWidth / 2.0f, pane.Y(close), 1.0f);
}

void GLDrawTexturedFan(const VCCustomPicture* control, int32_t x, int32_t y, const std::vector<ChartPoint>& points,
                       const float colour[4]) {
    if (points.empty())
        return;
    PictureTexture texture;
    // A picture without a texture adds nothing to the signature either, matching the frame in
    // which it draws nothing.
    if (!FindTexture(control, texture))
        return;
    // The arrays below have a fixed size on the stack; points beyond the limit are dropped here so
    // that the loop cannot write past them.
    const size_t count = std::min(points.size(), static_cast<size_t>(kFanPointLimit));
    std::array<ChartPoint, kFanPointLimit> vertices;
    std::array<ChartPoint, kFanPointLimit> coordinates;
    for (size_t i = 0; i < count; ++i) {
        const ChartPoint& p = points[i];
        // Only the texture coordinate is scaled to the image's part of the texture. The position
        // uses the plain fraction: (0.5, 1) on a 200 by 100 control with x 10 and y 20 gives (110,
        // 120).
        coordinates[i] = {p.x * texture.uScale, p.y * texture.vScale};
        vertices[i] = {static_cast<float>(x) + p.x * static_cast<float>(control->width),
                       static_cast<float>(y) + p.y * static_cast<float>(control->height)};
    }
    if (FrameSignatureDisplay* signer = FrameSignatureDisplay::Current()) {
        SignTextured(*signer, control, colour, vertices.data(), coordinates.data(), count);
        return;
    }
    // Four floats are read, so `colour` must not be null when the fan is really drawn.
    gl::SetDrawColour(colour[0], colour[1], colour[2], colour[3]);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::ClientActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture.name);
    // Modulating multiplies the texture by the colour: white shows the picture unchanged and a
    // lower alpha fades it.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    SetTextureFilter(GL_LINEAR);
    gl::SetBlend(true);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, kPointStride, vertices.data());
    glTexCoordPointer(2, GL_FLOAT, kPointStride, coordinates.data());
    gl::SettleScissor();
    gl::DrawArraysInColour(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(count));
    // Both arrays point into this frame's stack: neither may stay enabled for whoever draws next.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // Must come while this texture is still bound, so that other users of it find the nearest
    // filter again.
    SetTextureFilter(GL_NEAREST);
    glDisable(GL_TEXTURE_2D);
}

void GLDrawTexturedStrip(const VCCustomPicture* control, int32_t x, int32_t y,
                         const std::vector<ChartStripRecord>& records) {
    if (records.empty())
        return;
    PictureTexture texture;
    if (!FindTexture(control, texture))
        return;
    // The limit counts vertices, not records: 5000 vertices are the first 2500 records, and later
    // ones are left out.
    const size_t count = std::min(records.size() * 2, static_cast<size_t>(kStripVertexLimit));
    std::vector<ChartPoint> vertices(count);
    std::vector<ChartPoint> coordinates(count);
    const float w = static_cast<float>(control->width);
    const float h = static_cast<float>(control->height);
    for (size_t i = 0; i < count; ++i) {
        // Neighbouring vertices share a record: i = 7 reads record 3 and, being odd, its floats 6
        // and 7 as (u, v); i = 6 reads floats 4 and 5.
        const ChartStripRecord& record = records[i / 2];
        const float u = record.values[4 + 2 * (i % 2)];
        const float v = record.values[5 + 2 * (i % 2)];
        vertices[i] = {static_cast<float>(x) + u * w, static_cast<float>(y) + v * h};
        // Only the texture coordinate flips v: a vertex a quarter of the way down (v 0.25) samples
        // the picture at 0.75 of its height.
        coordinates[i] = {u * texture.uScale, (1.0f - v) * texture.vScale};
    }
    if (FrameSignatureDisplay* signer = FrameSignatureDisplay::Current()) {
        // No colour is signed with the strip, because it is drawn in the one GLSetColor left,
        // which was signed when it was set.
        SignTextured(*signer, control, nullptr, vertices.data(), coordinates.data(), count);
        return;
    }
    gl::ActiveTexture(GL_TEXTURE0);
    gl::ClientActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture.name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    SetTextureFilter(GL_LINEAR);
    // The picture's own alpha would show through blending: blending is settled as the last colour asked.
    gl::SettleBlend();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, kPointStride, vertices.data());
    glTexCoordPointer(2, GL_FLOAT, kPointStride, coordinates.data());
    gl::SettleScissor();
    gl::DrawArraysInColour(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(count));
    SetTextureFilter(GL_NEAREST);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
}

void DrawComponentRotated(VisualComponent* control, float angle) {
    ShapeDisplay* display = GetCurrentDisplay();
    if (!control || !display)
        return;
    // Half of the size is an integer division, so a control 5 wide turns about left + 2.
    const float cx = static_cast<float>(control->left + control->width / 2);
    const float cy = static_cast<float>(control->top + control->height / 2);
    display->SetRotation(angle, cx, cy);
    control->Draw();
    // The rotation is state of the display; set back to 0, it does not turn the controls drawn
    // afterwards.
    display->SetRotation(0.0f, cx, cy);
}

bool CopyChannelToAlpha(VCBitmap* destination, VCBitmap* source, int32_t channel) {
    if (!destination || !source || channel < 0 || channel > 3)
        return false;
    // A bitmap may hold no pixels in memory; it is then decoded from its file with the pixels
    // kept. The outcome is judged below by whether pixels are there, not by a result of Decode.
    if (!source->GetPixels())
        source->Decode(source->GetFullPath(), VCBitmap::TypeFromExtension(source->GetFullPath()),
                       BitmapLoadKeepPixels);
    if (!destination->GetPixels())
        destination->Decode(destination->GetFullPath(),
                            VCBitmap::TypeFromExtension(destination->GetFullPath()), BitmapLoadKeepPixels);
    if (!source->GetPixels() || !destination->GetPixels())
        return false;
    // An RGB source has no byte 3: reading it would take the next pixel's red (or run past the last pixel).
    if (channel >= source->BytesPerPixel())
        return false;
    const int32_t width = source->GetWidth();
    const int32_t height = source->GetHeight();
    if (destination->GetWidth() != width || destination->GetHeight() != height)
        destination->Resize(width, height, true);
    destination->SetPixelFormat(1);
    destination->SetFilter(1);
    // The loop relies on pixels, equal sizes and four bytes a pixel, so all of them are checked
    // once more after the resize and the change of format.
    if (!destination->GetPixels() || destination->GetWidth() != width || destination->GetHeight() != height ||
        destination->BytesPerPixel() != 4)
        return false;
    // Both addresses are taken only now, since resizing or changing the format may move the
    // pixels.
    const uint8_t* from = source->GetPixels();
    uint8_t* to = destination->GetPixels();
    const size_t sourceBytes = static_cast<size_t>(source->BytesPerPixel());
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // With a 3-byte source and channel 1, pixel 2 is read at byte 2 * 3 + 1 = 7 and written at
    // byte 2 * 4 + 3 = 11. The destination's other three bytes stay as they are.
    for (size_t i = 0; i < count; ++i)
        to[i * 4 + 3] = from[i * sourceBytes + static_cast<size_t>(channel)];
    // The old surface was made before the alpha changed, so it is dropped and created again from
    // the new pixels.
    destination->ReleaseSurface();
    destination->CreateSurface();
    return true;
}
