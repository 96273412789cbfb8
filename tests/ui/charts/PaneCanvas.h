// The off-screen canvas the chart pane tests paint into and read back pixel by pixel: a 320 x 200 GL context
// cleared to black, with the colour checks every pane test asks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "graphics/OffscreenGL.h"
#include "graphics/glesDisplay.h"

namespace panecanvas {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

struct Rgb {
    int r, g, b;
};

class PaneCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        gl_ = std::make_unique<OffscreenGL>(kWidth, kHeight);
        ASSERT_TRUE(gl_->IsValid());
        display_ = std::make_unique<glesDisplay>();
        display_->SetSize(kWidth, kHeight);
        display_->SetViewport(nullptr);
        ASSERT_TRUE(display_->Init());
        SetCurrentDisplay(display_.get());
        display_->Clear(0xff000000u);
        display_->BeginDraw();
    }
    void TearDown() override {
        SetCurrentDisplay(nullptr);
        display_.reset();
        gl_.reset();
    }

    // Takes what has been painted so far for the checks below.
    void ReadBack() { gl_->ReadPixels(frame_); }
    Rgb At(int x, int y) const {
        const uint32_t p = frame_[static_cast<size_t>(y) * kWidth + x];
        return {static_cast<int>(p & 0xff), static_cast<int>(p >> 8 & 0xff), static_cast<int>(p >> 16 & 0xff)};
    }
    static bool Near(Rgb a, Rgb b) {
        return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
    }
    // Whether column x shows the colour within a row of y (a line on a whole row lies on the pixels' edge).
    bool Touches(int x, int y, Rgb colour) const {
        for (int row = y - 1; row <= y + 1; ++row)
            if (row >= 0 && row < kHeight && Near(At(x, row), colour))
                return true;
        return false;
    }
    // Whether row y shows the colour at column x or the one left of it: a vertical line on a whole x lies on
    // the pixels' edge and may fall on either.
    bool Beside(int x, int y, Rgb colour) const { return Near(At(x, y), colour) || Near(At(x - 1, y), colour); }
    int64_t CountOf(Rgb colour) const {
        int64_t n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                n += Near(At(x, y), colour);
        return n;
    }

    std::unique_ptr<OffscreenGL> gl_;
    std::unique_ptr<glesDisplay> display_;
    std::vector<uint32_t> frame_;
};

}  // namespace panecanvas
