// A display that draws nothing and folds every drawing call into a 64-bit signature of the frame.
#pragma once

#include "graphics/ShapeDisplay.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// One drawing call of a signed frame: what it drew, folded with its arguments and settings, and the window
// pixels it may touch (left, top, right, bottom; y downwards, right and bottom exclusive; empty when none).
struct FrameMark {
    uint64_t hash = 0;
    int32_t bounds[4] = {0, 0, 0, 0};
};

// The window area (left, top, right, bottom) that holds every pixel in which the pictures of two frames,
// given by their marks in drawing order, may differ; false when they are the same. The calls both frames
// share in the same order draw the same pixels, so only the bounds of the others count.
bool ChangedFrameArea(const std::vector<FrameMark>& before, const std::vector<FrameMark>& after,
                      int32_t area[4]);

// The screen manager draws its controls onto this display before it decides whether a frame is drawn at all.
// Each drawing call is signed with its arguments and the settings it draws with (viewport, clip, colour,
// transform; for text the font, its colours and scale; for a picture its surface's identity and serial), in
// call order; each call is also kept as a mark with the pixels it may touch, so that two frames' marks tell
// where their pictures differ. Settings alone sign nothing: a control that measures text sets a font without drawing, and
// only once a layout changes. Equal signatures so mean the same picture.
// While it signs it stands for the real display (the target): text is measured, fonts are chosen and
// surfaces are made by the target, so the controls lay out exactly as they will when they draw.
class FrameSignatureDisplay : public ShapeDisplay {
public:
    FrameSignatureDisplay() = default;

    // Starts a new signature standing for `target` (null: nothing is measured and no surface is made). The
    // frame starts from the target's settings, as the real frame will.
    void Begin(ShapeDisplay* target);
    uint64_t Signature() const { return hash_; }
    // The marks of the calls since Begin, in call order.
    const std::vector<FrameMark>& Marks() const { return marks_; }
    // Hands the marks over, leaving none.
    std::vector<FrameMark> TakeMarks() { return std::move(marks_); }
    // Exchanges the marks with the caller's, whose storage the next frame's marks then reuse.
    void SwapMarks(std::vector<FrameMark>& other) { marks_.swap(other); }
    // The marks of the frame before, or null: a text call signed as the one at its place there has the pixels
    // that one had, and is not laid out again. Kept until the next Begin, which forgets it.
    void SetPreviousMarks(const std::vector<FrameMark>* previous) { previous_ = previous; }

    // The signing display being drawn onto, or null: the current display when it is one of these.
    static FrameSignatureDisplay* Current();

    // For drawing that goes around the display (the chart helpers' own OpenGL calls): folds `size` bytes
    // under a caller's tag, kFirstCallerTag or above, with the viewport and clip they land in. Such drawing
    // may leave OpenGL settings behind (a line width), so every call after it in the frame signs with it, and
    // lines after it may touch any pixel of their clip.
    static constexpr uint32_t kFirstCallerTag = 0x100;
    void AddBytes(uint32_t tag, const void* data, size_t size);
    // Folds what tells a surface's picture apart: its identity, serial, size and blending.
    void AddSurface(const ShapeSurface* surface);

    // The display's calls: drawing is signed, settings are kept for the drawing that follows, nothing draws.
    bool Init() override { return true; }
    void ReleaseResources() override {}
    void Flush() override {}
    void Clear(uint32_t color) override;
    void BeginDraw() override {}
    void EndDraw() override {}
    // True for a surface with a picture, as the real display would draw it.
    bool DrawSurface(ShapeSurface* surface, int32_t x, int32_t y) override;
    bool DrawSurfaceRect(ShapeSurface* surface, const int32_t source[4],
                         const int32_t destination[4]) override;
    bool SetClipRect(const int32_t rect[4]) override;
    // Font and text settings reach the target too, which measures with them.
    bool SetFont(const std::string& name, int32_t size, int32_t style) override;
    void SetTextColor(uint32_t textColor, uint32_t shadowColor) override;
    void SetTextScale(float x, float y) override;
    // Fonts belong to the target; without one the font is deleted.
    void AddFont(ShapeFont* font) override;
    void RemoveAllFonts() override;
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void DrawPolygon(const int32_t* points, int32_t count) override;
    void FillRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void FillPolygon(const int32_t* points, int32_t count) override;
    void DrawText(const std::string& text, int32_t x, int32_t y) override;
    bool MeasureText(const std::string& text, int32_t& width, int32_t& height) override;
    ShapeSurface* CreateSurface() override;

private:
    // A call's bytes fold into its own hash, which its end adds to the frame's.
    void StartCall();
    void EndCall(const int32_t bounds[4]);
    // Ends a call that drew around the display: it may touch its whole clip, and signs every call after it.
    void EndExternalCall();
    void Add(const void* data, size_t size);
    // The values' bytes, one after another, in one step.
    template <class... Values>
    void Fold(const Values&... values) {
        unsigned char bytes[(sizeof(Values) + ...)];
        size_t at = 0;
        ((std::memcpy(bytes + at, &values, sizeof values), at += sizeof values), ...);
        Add(bytes, at);
    }
    // Where and how a drawing call lands: viewport, clip, transform and (but for text) colour.
    void AddPlace(bool withColor = true);
    // A call with a list of points: its kind, the points' bytes and the place it draws in.
    void FoldPoints(uint64_t kind, const int32_t* points, int32_t count);
    void AddText(const std::string& text);
    // The pixels a call may touch wherever it draws: the clip's, or the window's without a clip.
    void PlaceBounds(int32_t bounds[4]) const;
    // The pixels of a shape spanning the viewport coordinates given (a pixel more on every side), through the
    // transform: the place's bounds when turned or scaled, and always within them.
    void ShapeBounds(int64_t left, int64_t top, int64_t right, int64_t bottom, int32_t bounds[4]) const;
    void PointBounds(const int32_t* points, int32_t count, int32_t bounds[4]) const;

    ShapeDisplay* target_ = nullptr;  // not owned; only used between Begin and the next Begin
    uint64_t hash_ = 0;
    uint64_t call_ = 0;       // the hash of the call being signed
    bool inCall_ = false;
    uint64_t external_ = 0;   // the drawing that went around the display so far this frame, folded; 0: none
    std::vector<FrameMark> marks_;
    const std::vector<FrameMark>* previous_ = nullptr;  // not owned
    bool clipping_ = false;  // a null clip switches clipping off, which the real display tells apart
    int32_t scissor_[4] = {0, 0, 0, 0};  // the clip in window pixels, as the real display set it
};
