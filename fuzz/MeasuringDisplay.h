// The display the text-control fuzz targets measure with: it draws nothing, and each byte is 1 to 5 pixels wide,
// so a wider prefix is never narrower and every width is reached by some text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "graphics/ShapeDisplay.h"

class MeasuringDisplay : public ShapeDisplay {
public:
    bool Init() override { return true; }
    void ReleaseResources() override {}
    void Flush() override {}
    void Clear(uint32_t) override {}
    void BeginDraw() override {}
    void EndDraw() override {}
    bool DrawSurface(ShapeSurface*, int32_t, int32_t) override { return false; }
    bool DrawSurfaceRect(ShapeSurface*, const int32_t[4], const int32_t[4]) override { return false; }
    void DrawLine(int32_t, int32_t, int32_t, int32_t) override {}
    void DrawPolygon(const int32_t*, int32_t) override {}
    void FillRect(int32_t, int32_t, int32_t, int32_t) override {}
    void FillPolygon(const int32_t*, int32_t) override {}
    ShapeSurface* CreateSurface() override { return nullptr; }
    bool MeasureText(const std::string& text, int32_t& width, int32_t& height) override {
        int64_t w = 0;
        for (const unsigned char c : text)
            w += 1 + c % 5;
        width = static_cast<int32_t>(std::min<int64_t>(w, 1 << 30));
        height = 10;
        return true;
    }
};
