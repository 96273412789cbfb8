// The page host the views' render tests lay their pages out in: the main frame's page area at a window size.
#pragma once

#include <cstdint>

#include "screens/ScreenHostFixture.h"

namespace screenhost {

// The main frame's page area: below its top bar and index bar, above its bottom bar (160 of 1024 at design).
class FrameAreaHost : public RecordingPageHost {
public:
    FrameAreaHost(int32_t width, int32_t height) : width_(width), height_(height) {}
    void GetPageRect(int32_t rect[4], bool) override {
        const double scale = static_cast<double>(width_) / 1920.0;
        rect[0] = 0;
        rect[1] = static_cast<int32_t>(96 * scale);
        rect[2] = width_;
        rect[3] = height_ - static_cast<int32_t>(64 * scale);
    }

private:
    int32_t width_;
    int32_t height_;
};

}  // namespace screenhost
