// The signing display: every drawing call's tag, arguments and settings mixed into one 64-bit value.
#include "ui/FrameSignatureDisplay.h"

#include <algorithm>
#include <climits>

namespace {

// Turns a frame's drawing calls into a chained 64-bit hash and a list of marks, and compares two
// such lists to find the area that changed. Begin resets the state and copies the target's
// settings. Each drawing method then runs StartCall, folds its arguments and settings into call_,
// works out the pixels it may touch and hands them to EndCall, which appends the mark and mixes
// call_ into hash_. Drawing made around the display also feeds external_, which seeds the hash of
// the calls after it. ChangedFrameArea needs only the marks, so it works on lists taken from the
// display earlier.
constexpr uint64_t kOffsetBasis = 0xcbf29ce484222325ull;
constexpr uint64_t kPrime = 0x100000001b3ull;

// One tag per call, so that the same numbers handed to another call sign differently.
enum : uint32_t {
    kBegin = 1,
    kClear,
    kSurface,
    kSurfaceAt,
    kSurfaceRect,
    kLine,
    kPolygon,
    kFillRect,
    kFillPolygon,
    kText,
    kNone,
};

// One step of the fold: a bijection of the state for each word.
uint64_t Mix(uint64_t hash, uint64_t word) {
    // kPrime is odd, so the multiplication can be undone modulo 2^64; the shift then brings high
    // bits down into the low ones, which multiplication alone never does.
    hash = (hash ^ word) * kPrime;
    return hash ^ (hash >> 29);
}

// Saturates instead of wrapping: a shape that ends past INT32_MAX keeps INT32_MAX as its edge and
// does not turn negative.
int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Right and bottom are exclusive, so {5, 5, 5, 9} holds no pixel. Inverted rectangles, which
// ShapeBounds yields for shapes outside the clip, count as empty too.
bool IsEmpty(const int32_t rect[4]) {
    return rect[2] <= rect[0] || rect[3] <= rect[1];
}

// The hash alone is not enough: bounds also depend on the window size and on the target's text
// layout, which are not folded into a call's hash.
bool SameMark(const FrameMark& a, const FrameMark& b) {
    return a.hash == b.hash && std::equal(a.bounds, a.bounds + 4, b.bounds);
}

// Until any is set, area may be uninitialised, so the first non-empty rectangle is copied and not
// compared. After that the area only grows: {0, 0, 10, 10} and {20, 5, 30, 8} give {0, 0, 30, 10}.
void Unite(int32_t area[4], bool& any, const int32_t rect[4]) {
    if (IsEmpty(rect))
        return;
    if (!any) {
        std::copy(rect, rect + 4, area);
        any = true;
        return;
    }
    area[0] = std::min(area[0], rect[0]);
    area[1] = std::min(area[1], rect[1]);
    area[2] = std::max(area[2], rect[2]);
    area[3] = std::max(area[3], rect[3]);
}

}  // namespace

bool ChangedFrameArea(const std::vector<FrameMark>& before, const std::vector<FrameMark>& after,
                      int32_t area[4]) {
    // The calls both frames begin and end with are the same; of those between, calls at the same place are
    // paired when both frames have as many between, and otherwise none is.
    const size_t shorter = std::min(before.size(), after.size());
    size_t head = 0;
    while (head < shorter && SameMark(before[head], after[head]))
        ++head;
    // Limiting the tail to shorter - head keeps one mark from counting in both runs. For [A, A]
    // against [A], head is 1 and tail stays 0, so the second A is left over as the difference.
    size_t tail = 0;
    while (tail < shorter - head && SameMark(before[before.size() - 1 - tail], after[after.size() - 1 - tail]))
        ++tail;
    const size_t beforeEnd = before.size() - tail;
    const size_t afterEnd = after.size() - tail;
    bool any = false;
    // With equal counts, [A, B, C, D] against [A, X, C, Y] compares B with X, C with C and D with
    // Y; C is skipped. Both the old and the new bounds count, because the old picture must be
    // replaced where it stood.
    if (beforeEnd - head == afterEnd - head) {
        for (size_t i = head; i < beforeEnd; ++i) {
            if (SameMark(before[i], after[i]))
                continue;
            Unite(area, any, before[i].bounds);
            Unite(area, any, after[i].bounds);
        }
    } else {
        for (size_t i = head; i < beforeEnd; ++i)
            Unite(area, any, before[i].bounds);
        for (size_t i = head; i < afterEnd; ++i)
            Unite(area, any, after[i].bounds);
    }
    // False also results when the differing calls have empty bounds; area is then left unwritten,
    // so callers must test the result before reading it.
    return any;
}

FrameSignatureDisplay* FrameSignatureDisplay::Current() {
    return dynamic_cast<FrameSignatureDisplay*>(GetCurrentDisplay());
}

// Call this before SetPreviousMarks, since the pointer is cleared here, and before any drawing
// call, since the marks are too.
void FrameSignatureDisplay::Begin(ShapeDisplay* target) {
    target_ = target;
    hash_ = kOffsetBasis;
    fontName_.clear();
    fontSize_ = 0;
    fontStyle_ = 0;
    currentFont_ = nullptr;
    clipping_ = false;
    std::fill(scissor_, scissor_ + 4, 0);
    marks_.clear();
    previous_ = nullptr;
    external_ = 0;
    inCall_ = false;
    if (target) {
        target->GetSize(width_, height_);
        std::copy(target->GetViewport(), target->GetViewport() + 4, viewport_);
        std::copy(target->GetClipRect(), target->GetClipRect() + 4, clip_);
        color_ = target->GetColor();
        target->GetScale(scaleX_, scaleY_);
        target->GetRotation(rotation_, rotationCenterX_, rotationCenterY_);
        target->GetTextScale(textScaleX_, textScaleY_);
        target->GetTextColors(textColor_, shadowColor_);
    }
    // The window size goes straight into the frame's hash without a mark, so a resize changes
    // Signature() even when every call stays the same.
    call_ = kOffsetBasis;
    Fold(kBegin, width_, height_);
    hash_ = call_;
}

void FrameSignatureDisplay::StartCall() {
    // Once something was drawn around the display, the same call starts from another seed and so
    // signs differently from one made before it.
    call_ = external_ ? Mix(kOffsetBasis, external_) : kOffsetBasis;
    inCall_ = true;
}

void FrameSignatureDisplay::EndCall(const int32_t bounds[4]) {
    FrameMark mark;
    mark.hash = call_;
    // Empty bounds stay at the mark's default zeros, so two calls that touch nothing compare equal
    // whatever inverted rectangle they produced.
    if (!IsEmpty(bounds))
        std::copy(bounds, bounds + 4, mark.bounds);
    marks_.push_back(mark);
    // Mixing call by call makes the order count: A then B gives another frame hash than B then A.
    hash_ = Mix(hash_, call_);
    inCall_ = false;
}

void FrameSignatureDisplay::PlaceBounds(int32_t bounds[4]) const {
    // scissor_ counts only while clipping_ is set; Begin zeroes it, and without this check those
    // zeros would pass for an empty clip.
    RectOrWindow(clipping_ ? scissor_ : nullptr, width_, height_, bounds);
}

void FrameSignatureDisplay::ShapeBounds(int64_t left, int64_t top, int64_t right, int64_t bottom,
                                        int32_t bounds[4]) const {
    // Starts from the widest area and only narrows it below. A turned or scaled shape keeps the
    // whole area, since its corners are not computed here.
    PlaceBounds(bounds);
    if (rotation_ != 0.0f || scaleX_ != 1.0f || scaleY_ != 1.0f)
        return;
    // The min and max accept edges in either order, as a negative width gives. With viewport left
    // 10, x 5 and width 20, the span is 14 to 36, cut to the clip. A shape wholly outside ends up
    // with left beyond right, which EndCall treats as empty.
    bounds[0] = std::max(bounds[0], Clamp32(viewport_[0] + std::min(left, right) - 1));
    bounds[1] = std::max(bounds[1], Clamp32(viewport_[1] + std::min(top, bottom) - 1));
    bounds[2] = std::min(bounds[2], Clamp32(viewport_[0] + std::max(left, right) + 1));
    bounds[3] = std::min(bounds[3], Clamp32(viewport_[1] + std::max(top, bottom) + 1));
}

// A line through points at pixel centres touches the pixels of its end points and those between.
void FrameSignatureDisplay::PointBounds(const int32_t* points, int32_t count, int32_t bounds[4]) const {
    // Must come before points[0] is read.
    if (!points || count <= 0) {
        std::fill(bounds, bounds + 4, 0);
        return;
    }
    int64_t left = points[0], top = points[1], right = points[0], bottom = points[1];
    for (int32_t i = 1; i < count; ++i) {
        left = std::min<int64_t>(left, points[2 * i]);
        right = std::max<int64_t>(right, points[2 * i]);
        top = std::min<int64_t>(top, points[2 * i + 1]);
        bottom = std::max<int64_t>(bottom, points[2 * i + 1]);
    }
    // The far points are pixels themselves, so the exclusive edge lies one further: x from 3 to 7
    // becomes 3 to 8, and ShapeBounds widens that to 2 to 9. The 64-bit sums keep INT32_MAX + 1
    // from overflowing.
    ShapeBounds(left, top, right + 1, bottom + 1, bounds);
}

// Eight bytes a step: each step (xor, multiply by an odd number, xor-shift) is a bijection of the state, so
// two frames that differ in one value never sign alike.
void FrameSignatureDisplay::Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint64_t hash = call_;
    for (; size >= sizeof(uint64_t); size -= sizeof(uint64_t), bytes += sizeof(uint64_t)) {
        uint64_t word = 0;
        // Copying the bytes out lets data have any alignment, as string contents may.
        std::memcpy(&word, bytes, sizeof word);
        hash = Mix(hash, word);
    }
    // The rest goes in byte by byte: 12 bytes are one word and four single steps. How values are
    // grouped into Add calls therefore affects the hash, even when the bytes are the same.
    for (; size > 0; --size, ++bytes)
        hash = (hash ^ *bytes) * kPrime;
    call_ = hash;
}

void FrameSignatureDisplay::AddPlace(bool withColor) {
    // Arrays fold with their full contents. scissor_ is needed besides clip_ and viewport_,
    // because the viewport may have moved since the clip was set.
    Fold(viewport_, clip_, scissor_, clipping_, scaleX_, scaleY_, rotation_, rotationCenterX_, rotationCenterY_);
    if (withColor)
        Fold(color_);
}

void FrameSignatureDisplay::AddText(const std::string& text) {
    // The length goes first to separate neighbouring strings: without it, font name "ab" with text
    // "c" would supply the same characters as "a" with "bc".
    Fold(static_cast<uint64_t>(text.size()));
    Add(text.data(), text.size());
}

void FrameSignatureDisplay::AddBytes(uint32_t tag, const void* data, size_t size) {
    // Inside an open call the bytes join that call's hash and get no mark of their own; otherwise
    // they form a call by themselves.
    const bool alone = !inCall_;
    if (alone)
        StartCall();
    Fold(tag, static_cast<uint64_t>(size), viewport_, clip_, scissor_, clipping_);
    if (data)
        Add(data, size);
    if (alone)
        EndExternalCall();
}

void FrameSignatureDisplay::EndExternalCall() {
    // Whatever it is, it draws within the clip at most.
    int32_t bounds[4];
    PlaceBounds(bounds);
    EndCall(bounds);
    // Chains onto the earlier external drawing, so later calls depend on all of it and on its
    // order.
    external_ = Mix(external_ | 1, call_);
}

void FrameSignatureDisplay::AddSurface(const ShapeSurface* surface) {
    // Outside a call this opens one and calls itself again; inCall_ is then set, so the second
    // pass only folds.
    if (!inCall_) {
        StartCall();
        AddSurface(surface);
        EndExternalCall();
        return;
    }
    if (!surface) {
        Fold(kNone);
        return;
    }
    // The surface's address and serial stand for its picture; the pixels are never read, so
    // changed pixels show only through these fields.
    Fold(kSurface, surface, surface->serial, surface->width, surface->height, surface->hasAlpha,
         surface->blendMode, surface->option);
}

void FrameSignatureDisplay::Clear(uint32_t color) {
    StartCall();
    Fold(kClear, color, viewport_, clip_, scissor_, clipping_);
    // A clear fills the clip, or the whole window, whatever the viewport.
    int32_t bounds[4];
    PlaceBounds(bounds);
    EndCall(bounds);
}

bool FrameSignatureDisplay::DrawSurface(ShapeSurface* surface, int32_t x, int32_t y) {
    StartCall();
    Fold(kSurfaceAt, x, y);
    AddSurface(surface);
    AddPlace();
    int32_t bounds[4] = {0, 0, 0, 0};
    if (surface)
        ShapeBounds(x, y, int64_t{x} + surface->width, int64_t{y} + surface->height, bounds);
    EndCall(bounds);
    return surface && surface->width > 0 && surface->height > 0;
}

bool FrameSignatureDisplay::DrawSurfaceRect(ShapeSurface* surface, const int32_t source[4],
                                            const int32_t destination[4]) {
    // Stands in for a null rectangle, so that null signs differently from {0, 0, 0, 0}.
    const int32_t none[4] = {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
    const int32_t* from = source ? source : none;
    const int32_t* to = destination ? destination : none;
    StartCall();
    Fold(kSurfaceRect, from[0], from[1], from[2], from[3], to[0], to[1], to[2], to[3]);
    AddSurface(surface);
    AddPlace();
    int32_t bounds[4] = {0, 0, 0, 0};
    // Without a destination the picture spans the viewport: {10, 20, 110, 70} gives a shape from
    // 0, 0 to 100, 50, to which ShapeBounds adds the viewport's origin again.
    if (surface && destination)
        ShapeBounds(destination[0], destination[1], destination[2], destination[3], bounds);
    else if (surface)
        ShapeBounds(0, 0, int64_t{viewport_[2]} - viewport_[0], int64_t{viewport_[3]} - viewport_[1], bounds);
    EndCall(bounds);
    return surface && surface->width > 0 && surface->height > 0;
}

bool FrameSignatureDisplay::SetClipRect(const int32_t rect[4]) {
    // The base call comes first, because the scissor below is computed from clip_. With viewport
    // left 100 and clip left 10 it starts at 110, and stays there if the viewport moves later.
    ShapeDisplay::SetClipRect(rect);
    clipping_ = rect != nullptr;
    // The real display turns the clip into window pixels now, with the viewport of now.
    scissor_[0] = viewport_[0] + clip_[0];
    scissor_[1] = viewport_[1] + clip_[1];
    scissor_[2] = viewport_[0] + clip_[2];
    scissor_[3] = viewport_[1] + clip_[3];
    return true;
}

bool FrameSignatureDisplay::SetFont(const std::string& name, int32_t size, int32_t style) {
    // The request is kept even when the target is missing or lacks the font, because DrawText
    // folds these values and not the font object.
    fontName_ = name;
    fontSize_ = size;
    fontStyle_ = style;
    if (!target_) {
        currentFont_ = nullptr;
        return false;
    }
    const bool found = target_->SetFont(name, size, style);
    currentFont_ = target_->GetCurrentFont();
    return found;
}

void FrameSignatureDisplay::SetTextColor(uint32_t textColor, uint32_t shadowColor) {
    ShapeDisplay::SetTextColor(textColor, shadowColor);
    if (target_)
        target_->SetTextColor(textColor, shadowColor);
}

void FrameSignatureDisplay::SetTextScale(float x, float y) {
    ShapeDisplay::SetTextScale(x, y);
    if (target_)
        target_->SetTextScale(x, y);
}

void FrameSignatureDisplay::AddFont(ShapeFont* font) {
    if (target_)
        target_->AddFont(font);
    else
        delete font;
}

void FrameSignatureDisplay::RemoveAllFonts() {
    // The pointer came from the target, whose fonts are about to go.
    currentFont_ = nullptr;
    if (target_)
        target_->RemoveAllFonts();
}

void FrameSignatureDisplay::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    StartCall();
    Fold(kLine, x1, y1, x2, y2);
    AddPlace();
    const int32_t points[4] = {x1, y1, x2, y2};
    int32_t bounds[4];
    // A line width set around the display widens every line after it.
    if (external_)
        PlaceBounds(bounds);
    else
        PointBounds(points, 2, bounds);
    EndCall(bounds);
}

void FrameSignatureDisplay::FoldPoints(uint64_t kind, const int32_t* points, int32_t count) {
    StartCall();
    // Each point is two int32_t, so three points fold 24 bytes; a null list or a count of zero or
    // less folds only the size 0.
    const size_t size = points && count > 0 ? 2 * sizeof(int32_t) * static_cast<size_t>(count) : 0;
    Fold(kind, static_cast<uint64_t>(size));
    if (size > 0)
        Add(points, size);
    AddPlace();
    int32_t bounds[4];
    // Only outlines depend on a line width left behind by outside drawing; a filled polygon keeps
    // its own bounds.
    if (kind == kPolygon && external_)
        PlaceBounds(bounds);
    else
        PointBounds(points, count, bounds);
    EndCall(bounds);
}

void FrameSignatureDisplay::DrawPolygon(const int32_t* points, int32_t count) {
    FoldPoints(kPolygon, points, count);
}

void FrameSignatureDisplay::FillRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    StartCall();
    Fold(kFillRect, x, y, width, height);
    AddPlace();
    int32_t bounds[4];
    // The far edges are already exclusive here, so no extra pixel is added as PointBounds does.
    ShapeBounds(x, y, int64_t{x} + width, int64_t{y} + height, bounds);
    EndCall(bounds);
}

void FrameSignatureDisplay::FillPolygon(const int32_t* points, int32_t count) {
    FoldPoints(kFillPolygon, points, count);
}

void FrameSignatureDisplay::DrawText(const std::string& text, int32_t x, int32_t y) {
    StartCall();
    Fold(kText, x, y, fontSize_, fontStyle_, textColor_, shadowColor_, textScaleX_, textScaleY_);
    AddText(fontName_);
    AddText(text);
    AddPlace(false);
    // The target lays the line out now, as it will when it draws it; without one it may land anywhere.
    int32_t bounds[4];
    int32_t width = 0, height = 0;
    // The index this call's mark will get, since EndCall has not appended it yet: after two calls
    // it is 2.
    const size_t at = marks_.size();
    // An equal hash means the same text, font settings and place, so the earlier bounds are taken
    // and the target is spared the layout.
    if (previous_ && at < previous_->size() && (*previous_)[at].hash == call_)
        std::copy((*previous_)[at].bounds, (*previous_)[at].bounds + 4, bounds);
    else if (!target_)
        PlaceBounds(bounds);
    else if (target_->TextLineSize(text, width, height))
        ShapeBounds(x, y, int64_t{x} + width, int64_t{y} + height, bounds);
    else
        std::fill(bounds, bounds + 4, 0);
    EndCall(bounds);
    // Text is drawn in its own colours, which stay the display's colour afterwards.
    color_ = textColor_;
}

bool FrameSignatureDisplay::MeasureText(const std::string& text, int32_t& width, int32_t& height) {
    // Measuring leaves no trace in the signature. Without a target, width and height stay
    // untouched.
    return target_ && target_->MeasureText(text, width, height);
}

ShapeSurface* FrameSignatureDisplay::CreateSurface() {
    return target_ ? target_->CreateSurface() : nullptr;
}
