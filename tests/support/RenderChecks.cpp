// The render tests' shared layout and frame checks.
#include "support/RenderChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "controls/html/VCHTMLViewer.h"
#include "graphics/ImageFileIO.h"
#include "support/TestSupport.h"

namespace rendercheck {

// Checks where controls lie and what a rendered frame's pixels hold. ExpectLaidOut turns each
// shown control into a rectangle with Extent, tests it against its bounds and its caption, then
// compares the collected rectangles in pairs. Right and bottom edges are exclusive, both in
// Overlap and in the pixel loops. The pixel counters read through PixelAt, and Channel splits a
// pixel with channel 0 in the lowest byte.
std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << r.left << "," << r.top << "-" << r.right << "," << r.bottom;
}

// The space a control really takes, which can differ from its width and height. Edges are widened
// to 64 bits before adding, so large positions cannot overflow.
Rect Extent(VisualComponent* control) {
    Rect r{control->left, control->top, int64_t{control->left} + control->width,
           int64_t{control->top} + control->height};
    if (auto* box = dynamic_cast<VCCheckBox*>(control)) {
        box->Update();
        // The total width replaces the right edge and may shrink it, while the bottom edge can
        // only grow.
        r.right = int64_t{box->left} + box->GetTotalWidth();
        r.bottom = std::max<int64_t>(r.bottom, int64_t{box->top} + box->GetTotalHeight());
    }
    if (auto* viewer = dynamic_cast<VCHTMLViewer*>(control); viewer && viewer->vScrollBar->visible)
        r.right = std::max<int64_t>(r.right, int64_t{viewer->vScrollBar->left} + viewer->vScrollBar->width);
    return r;
}

// Shared edges count as inside, so a control may fill its bounds exactly.
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Strict comparisons let neighbours touch: spans 0-10 and 10-20 do not overlap, as 10 < 10 is
// false.
bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

Rect Window(int32_t width, int32_t height) {
    return {0, 0, width, height};
}

namespace {

// A button's or label's caption measured in its own font stays within the control.
void ExpectCaptionFits(VisualComponent* control, const std::string& name) {
    std::string caption;
    VCFontStyle font;
    if (auto* button = dynamic_cast<VCButton*>(control)) {
        caption = button->caption;
        font = button->font;
    } else if (auto* label = dynamic_cast<VCLabel*>(control)) {
        caption = label->caption;
        font = label->font;
    }
    // Controls that are neither buttons nor labels end here too, with their caption still empty.
    if (caption.empty())
        return;
    // The canvas measures with its own font, so it needs the control's font first; it keeps that
    // font afterwards.
    control->canvas.font = font;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(control->canvas.TextExtent(caption, &w, &h)) << name << " " << caption;
    EXPECT_LE(w, control->width) << name << " " << caption;
    EXPECT_LE(h, control->height) << name << " " << caption;
}

}  // namespace

void ExpectLaidOut(VCObjectList* controls, const Layout& layout, int32_t width, int32_t height) {
    ASSERT_NE(controls, nullptr);
    const Rect window = Window(width, height);
    Rect bounds = window;
    // With a board, the controls must stay within the board, and only the board itself is held
    // against the window.
    if (layout.board) {
        bounds = Extent(const_cast<VisualComponent*>(layout.board));
        EXPECT_TRUE(Inside(bounds, window)) << "board at " << bounds << " in a " << width << "x" << height << " window";
    }
    std::vector<std::pair<std::string, Rect>> shown;
    for (int32_t i = 0; i < controls->GetObjectCount(); ++i) {
        VCPropertyTable* table = controls->GetObject(i);
        VisualComponent* control = table->GetComponent();
        const std::string name = table->GetName();
        // The board and BasePanel are left out because controls lying on them would be reported as
        // overlaps.
        if (!control || !control->visible || control == layout.board || name == "BasePanel")
            continue;
        const Rect r = Extent(control);
        const bool underlay = layout.underlays.count(name) > 0;
        // An underlay may lie beneath other controls, so it never joins the overlap check. It may
        // also leave the bounds only when the layout says so; its caption is checked either way.
        if (!(underlay && layout.underlaysMayLeave)) {
            EXPECT_TRUE(Inside(r, bounds)) << name << " at " << r << " outside " << bounds;
        }
        if (!underlay)
            shown.emplace_back(name, r);
        // A fatal assertion only leaves the function it is in, so this wrapper is what stops the
        // whole check as well.
        ASSERT_NO_FATAL_FAILURE(ExpectCaptionFits(control, name));
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        // Starting at i + 1 compares each pair once and no control with itself.
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(Overlap(shown[i].second, shown[j].second))
                << shown[i].first << " and " << shown[j].first << " at " << shown[i].second << " / "
                << shown[j].second;
    }
}

// For 0xAABBCCDD, channel 0 is 0xDD and channel 2 is 0xBB.
int Channel(uint32_t color, int channel) {
    return static_cast<int>((color >> (8 * channel)) & 0xFF);
}

uint32_t PixelAt(const std::vector<uint32_t>& frame, int32_t width, int64_t x, int64_t y) {
    const size_t at = static_cast<size_t>(y * width + x);
    // The index alone is not enough: at width 10, x = 10 and y = 0 would give the first pixel of
    // the next row. Points outside the frame read as 0.
    return x >= 0 && x < width && y >= 0 && at < frame.size() ? frame[at] : 0;
}

int CountLight(const std::vector<uint32_t>& frame, int32_t width, const Rect& area, int threshold) {
    int light = 0;
    // Samples every second pixel both ways, so a 10 x 10 area gives at most 25. Thresholds must be
    // chosen for that quarter, and only channel 0 is compared.
    for (int64_t y = area.top; y < area.bottom; y += 2) {
        for (int64_t x = area.left; x < area.right; x += 2) {
            if (Channel(PixelAt(frame, width, x, y), 0) > threshold)
                ++light;
        }
    }
    return light;
}

// Each channel may be off by the tolerance itself, and the highest byte is ignored.
bool NearColour(uint32_t pixel, int r, int g, int b, int tolerance) {
    return std::abs(Channel(pixel, 0) - r) <= tolerance && std::abs(Channel(pixel, 1) - g) <= tolerance &&
           std::abs(Channel(pixel, 2) - b) <= tolerance;
}

// Visits every pixel, unlike CountLight. Positions outside the frame reach the test as 0, so a
// test that accepts 0 counts them.
int CountWhere(const std::vector<uint32_t>& frame, int32_t width, const Rect& area, bool (*test)(uint32_t)) {
    int n = 0;
    for (int64_t y = area.top; y < area.bottom; ++y)
        for (int64_t x = area.left; x < area.right; ++x)
            n += test(PixelAt(frame, width, x, y)) ? 1 : 0;
    return n;
}

std::string FrameName(std::string_view prefix, std::string_view screen, int32_t width, int32_t height) {
    return std::string(prefix) + "-" + std::string(screen) + "-" + std::to_string(width) + "x" +
           std::to_string(height) + ".png";
}

bool SaveFrame(const std::vector<uint32_t>& frame, int32_t width, int32_t height, const std::string& name) {
    // The frame must match the size exactly, since the PNG writer gets only a pointer and
    // dimensions.
    if (width <= 0 || height <= 0 || frame.size() != static_cast<size_t>(width) * height)
        return false;
    std::vector<uint8_t> rgb(frame.size() * 3);
    for (size_t i = 0; i < frame.size(); ++i) {
        // The highest byte is dropped, leaving three bytes per pixel and rows of width * 3 bytes.
        for (int ch = 0; ch < 3; ++ch)
            rgb[i * 3 + ch] = static_cast<uint8_t>(Channel(frame[i], ch));
    }
    return ImageFileIO::SavePng(testsupport::OutputPath(name), width, height, 3, width * 3, rgb.data(), false);
}

}  // namespace rendercheck
