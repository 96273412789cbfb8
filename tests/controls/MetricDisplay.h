// A recording display whose text metrics a test chooses, which counts its measurements and keeps the text
// colour of every drawn text.
#pragma once

#include "support/RecordingDisplay.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace controltest {

class MetricDisplay : public testsupport::RecordingDisplay {
public:
    // Text, current font size -> width and height. Unset: the recording display's 8 x 16 per byte.
    std::function<void(const std::string& text, int32_t size, int64_t& w, int64_t& h)> metric;

    bool MeasureText(const std::string& text, int32_t& width, int32_t& height) override {
        ++measures;
        measuredBytes += text.size();
        if (!metric)
            return RecordingDisplay::MeasureText(text, width, height);
        int64_t w = 0;
        int64_t h = 0;
        metric(text, fontSize_, w, h);
        width = Clamp(w);
        height = Clamp(h);
        return true;
    }

    void DrawText(const std::string& text, int32_t x, int32_t y) override {
        uint32_t shadow = 0;
        uint32_t colour = 0;
        GetTextColors(colour, shadow);
        textColors.push_back(colour);
        RecordingDisplay::DrawText(text, x, y);
    }

    // The font size of the last SetFont.
    int32_t FontSize() const { return fontSize_; }

    uint64_t measures = 0;
    uint64_t measuredBytes = 0;
    std::vector<uint32_t> textColors;

private:
    static int32_t Clamp(int64_t value) {
        return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
    }
};

}  // namespace controltest
