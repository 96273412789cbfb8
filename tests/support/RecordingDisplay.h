// A display that draws nothing and logs every call, so control drawing can be checked without a GPU.
#pragma once

#include "graphics/ShapeDisplay.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// One logged call: its name, its integer arguments in order, the current colour when it was made and the
// text it drew or measured.
struct DisplayCall {
    std::string op;
    std::vector<int32_t> args;
    uint32_t color = 0;
    std::string text;
    const ShapeSurface* surface = nullptr;  // DrawSurface / DrawSurfaceRect only; not owned
};

// A surface that keeps the pixels it was given (bottom row first, as uploaded).
class RecordingSurface : public ShapeSurface {
public:
    explicit RecordingSurface(ShapeDisplay* owner) : ShapeSurface(owner) {}
    bool Upload(const uint8_t* pixels, int32_t width, int32_t height, int32_t hasAlpha) override;
    void Release() override;
    bool Query8(uint8_t* buffer) override;

    std::vector<uint8_t> pixels;
    int32_t uploads = 0;
};

// Text metrics are fixed so layouts are predictable: every byte is kCharWidth wide, a line kLineHeight high.
// SetFont accepts every request. Sizes start at 800 x 600 with a matching viewport and clip.
class RecordingDisplay : public ShapeDisplay {
public:
    static constexpr int32_t kCharWidth = 8;
    static constexpr int32_t kLineHeight = 16;

    RecordingDisplay();

    bool Init() override { return true; }
    void ReleaseResources() override {}
    void Flush() override { Log("Flush", {}); }
    void SetSize(int32_t width, int32_t height) override;
    void Clear(uint32_t color) override;
    void BeginDraw() override { Log("BeginDraw", {}); }
    void EndDraw() override { Log("EndDraw", {}); }
    bool DrawSurface(ShapeSurface* surface, int32_t x, int32_t y) override;
    bool DrawSurfaceRect(ShapeSurface* surface, const int32_t source[4], const int32_t destination[4]) override;
    bool SetClipRect(const int32_t rect[4]) override;
    bool SetFont(const std::string& name, int32_t size, int32_t style) override;
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void DrawPolygon(const int32_t* points, int32_t count) override;
    void DrawRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void FillRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void FillPolygon(const int32_t* points, int32_t count) override;
    void DrawText(const std::string& text, int32_t x, int32_t y) override;
    bool MeasureText(const std::string& text, int32_t& width, int32_t& height) override;
    // The fixed metrics, unlogged.
    bool TextLineSize(const std::string& text, int32_t& width, int32_t& height) override {
        return MeasureText(text, width, height);
    }
    ShapeSurface* CreateSurface() override;

    // The log, oldest first. With logging off only the count grows (for benchmarks).
    const std::vector<DisplayCall>& Calls() const { return calls_; }
    size_t CallCount() const { return callCount_; }
    void ClearCalls();
    void SetLogging(bool on) { logging_ = on; }
    // The calls named `op`, in order.
    std::vector<DisplayCall> CallsNamed(const std::string& op) const;
    // The calls one per line, "FillRect 1 2 3 4 #ff0000ff", or with text: "DrawText 5 6 'abc'".
    std::string Describe() const;
    // The texts drawn, in order.
    std::vector<std::string> DrawnTexts() const;

private:
    void Log(const char* op, std::vector<int32_t> args, std::string text = {},
             const ShapeSurface* surface = nullptr);

    std::vector<DisplayCall> calls_;
    size_t callCount_ = 0;
    bool logging_ = true;
};

}  // namespace testsupport
