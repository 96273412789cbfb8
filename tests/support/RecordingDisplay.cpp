// The logging display and its pixel-keeping surface.
#include "support/RecordingDisplay.h"

#include <cstdio>
#include <cstring>

namespace testsupport {

// Logs drawing calls instead of drawing, and keeps uploaded pixels in memory. The display's
// drawing methods hand their arguments to Log, which adds the current colour and, when logging is
// on, stores an entry. CallsNamed, Describe and DrawnTexts then read those entries in call order.
// Measuring text and creating a surface leave no entry.
bool RecordingSurface::Upload(const uint8_t* pixels, int32_t w, int32_t h, int32_t alpha) {
    if (!pixels || w <= 0 || h <= 0)
        return false;
    // Rows are taken as tightly packed: a 2 x 2 image is 12 bytes without alpha and 16 with it.
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * (alpha ? 4u : 3u);
    this->pixels.assign(pixels, pixels + bytes);
    width = w;
    height = h;
    hasAlpha = alpha;
    ++uploads;
    return true;
}

// The upload count and the alpha flag survive a release, so a test can still see how often pixels
// arrived.
void RecordingSurface::Release() {
    pixels.clear();
    width = 0;
    height = 0;
}

// No size is passed, so the buffer must hold the whole last upload: width x height x 3 bytes, or x
// 4 with alpha.
bool RecordingSurface::Query8(uint8_t* buffer) {
    if (!buffer || pixels.empty())
        return false;
    std::memcpy(buffer, pixels.data(), pixels.size());
    return true;
}

// SetSize is the logging version, so a new display's log already holds "SetSize 800 600"; call
// ClearCalls first when only later calls matter. The clip goes directly to the base class and adds
// no entry of its own.
RecordingDisplay::RecordingDisplay() {
    RecordingDisplay::SetSize(800, 600);
    SetViewport(nullptr);
    ShapeDisplay::SetClipRect(nullptr);
}

void RecordingDisplay::SetSize(int32_t w, int32_t h) {
    ShapeDisplay::SetSize(w, h);
    Log("SetSize", {w, h});
}

void RecordingDisplay::Clear(uint32_t color) {
    Log("Clear", {static_cast<int32_t>(color)});
}

bool RecordingDisplay::DrawSurface(ShapeSurface* surface, int32_t x, int32_t y) {
    Log("DrawSurface", {x, y}, {}, surface);
    return surface != nullptr;
}

bool RecordingDisplay::DrawSurfaceRect(ShapeSurface* surface, const int32_t source[4],
                                       const int32_t destination[4]) {
    // A null rectangle adds no numbers, so an entry has 0, 4 or 8 of them, the source first.
    std::vector<int32_t> args;
    if (source)
        args.insert(args.end(), source, source + 4);
    if (destination)
        args.insert(args.end(), destination, destination + 4);
    Log("DrawSurfaceRect", std::move(args), {}, surface);
    return surface != nullptr;
}

bool RecordingDisplay::SetClipRect(const int32_t rect[4]) {
    const bool result = ShapeDisplay::SetClipRect(rect);
    // Logs the clip held after the base class has handled the request, not the argument. A null
    // rectangle therefore still gives four numbers.
    Log("SetClipRect", {clip_[0], clip_[1], clip_[2], clip_[3]});
    return result;
}

bool RecordingDisplay::SetFont(const std::string& name, int32_t size, int32_t style) {
    fontName_ = name;
    fontSize_ = size;
    fontStyle_ = style;
    Log("SetFont", {size, style}, name);
    return true;
}

void RecordingDisplay::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Log("DrawLine", {x1, y1, x2, y2});
}

void RecordingDisplay::DrawPolygon(const int32_t* points, int32_t count) {
    std::vector<int32_t> args;
    // The count is in points of two numbers each: a triangle logs 6. Null or empty input still
    // logs a call, without arguments.
    if (points && count > 0)
        args.assign(points, points + 2 * count);
    Log("DrawPolygon", std::move(args));
}

void RecordingDisplay::DrawRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    Log("DrawRect", {x, y, w, h});
}

void RecordingDisplay::FillRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    Log("FillRect", {x, y, w, h});
}

void RecordingDisplay::FillPolygon(const int32_t* points, int32_t count) {
    std::vector<int32_t> args;
    if (points && count > 0)
        args.assign(points, points + 2 * count);
    Log("FillPolygon", std::move(args));
}

void RecordingDisplay::DrawText(const std::string& text, int32_t x, int32_t y) {
    Log("DrawText", {x, y}, text);
}

bool RecordingDisplay::MeasureText(const std::string& text, int32_t& w, int32_t& h) {
    // Counts bytes, not characters: "abc" is 24 wide, and so is a single character of three UTF-8
    // bytes.
    w = static_cast<int32_t>(text.size()) * kCharWidth;
    h = kLineHeight;
    return true;
}

ShapeSurface* RecordingDisplay::CreateSurface() {
    return new RecordingSurface(this);
}

void RecordingDisplay::ClearCalls() {
    calls_.clear();
    callCount_ = 0;
}

std::vector<DisplayCall> RecordingDisplay::CallsNamed(const std::string& op) const {
    std::vector<DisplayCall> found;
    for (const DisplayCall& call : calls_) {
        if (call.op == op)
            found.push_back(call);
    }
    return found;
}

std::string RecordingDisplay::Describe() const {
    std::string out;
    char number[24];
    for (const DisplayCall& call : calls_) {
        out += call.op;
        for (int32_t value : call.args) {
            std::snprintf(number, sizeof(number), " %d", value);
            out += number;
        }
        // Text takes the place of the colour, so DrawText shows a colour only when its string is
        // empty. Other calls show one only if their name begins with Fill or Draw; SetSize and
        // SetClipRect do not.
        if (!call.text.empty())
            out += " '" + call.text + "'";
        else if (call.op.find("Fill") == 0 || call.op.find("Draw") == 0) {
            std::snprintf(number, sizeof(number), " #%08x", call.color);
            out += number;
        }
        out += '\n';
    }
    return out;
}

std::vector<std::string> RecordingDisplay::DrawnTexts() const {
    std::vector<std::string> texts;
    for (const DisplayCall& call : calls_) {
        if (call.op == "DrawText")
            texts.push_back(call.text);
    }
    return texts;
}

void RecordingDisplay::Log(const char* op, std::vector<int32_t> args, std::string text,
                           const ShapeSurface* surface) {
    // Counted before the logging check, so CallCount keeps growing while entries are switched off.
    ++callCount_;
    if (!logging_)
        return;
    // The colour is copied at this moment, so a later colour change leaves earlier entries as they
    // were.
    calls_.push_back(DisplayCall{op, std::move(args), color_, std::move(text), surface});
}

}  // namespace testsupport
