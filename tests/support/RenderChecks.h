// Checks shared by the screen render tests: control rectangles, the layout rules every drawn screen keeps, and
// the read-back frame's pixels and PNG copy.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class VCObjectList;
class VisualComponent;

namespace rendercheck {

struct Rect {
    int64_t left, top, right, bottom;
};
std::ostream& operator<<(std::ostream& out, const Rect& r);

// The rectangle a control draws in: a check box's caption lies right of its box and a text viewer's vertical bar
// right of its edge, both outside the control's own size.
Rect Extent(VisualComponent* control);
bool Inside(const Rect& inner, const Rect& outer);
bool Overlap(const Rect& a, const Rect& b);
Rect Window(int32_t width, int32_t height);

// What a screen's controls are held to. Without a board the window bounds them.
struct Layout {
    const VisualComponent* board = nullptr;
    std::set<std::string> underlays;  // panels other controls sit on: never counted as overlapping
    bool underlaysMayLeave = false;   // and they may reach past the bounds (a background covering the design area)
};

// Every shown control of the list ("BasePanel" and the board aside) lies inside the board, or the window without
// one, no two overlap, and a button's or label's caption fits its control. Each failure names the controls.
// Call through ASSERT_NO_FATAL_FAILURE: a caption that cannot be measured stops the test.
void ExpectLaidOut(VCObjectList* controls, const Layout& layout, int32_t width, int32_t height);

// Frame pixels as OffscreenGL reads them back: 0xAABBGGRR, top row first.
int Channel(uint32_t color, int channel);
uint32_t PixelAt(const std::vector<uint32_t>& frame, int32_t width, int64_t x, int64_t y);
// Pixels on every second row and column of the area whose red channel exceeds `threshold`: drawn text.
int CountLight(const std::vector<uint32_t>& frame, int32_t width, const Rect& area, int threshold);
// True when red, green and blue each lie within `tolerance` of the colour's (the blending's rounding).
bool NearColour(uint32_t pixel, int r, int g, int b, int tolerance = 2);
// The pixels of the area that pass `test`.
int CountWhere(const std::vector<uint32_t>& frame, int32_t width, const Rect& area, bool (*test)(uint32_t));

// "<prefix>-<screen>-<width>x<height>.png".
std::string FrameName(std::string_view prefix, std::string_view screen, int32_t width, int32_t height);
// Writes the frame as an RGB PNG under testsupport::OutputPath(name); false when that fails.
bool SaveFrame(const std::vector<uint32_t>& frame, int32_t width, int32_t height, const std::string& name);

}  // namespace rendercheck
