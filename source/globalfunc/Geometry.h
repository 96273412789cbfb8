// Pie-sector outlines, clock angles, rectangle overlap and colour texts.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Red, green, blue and alpha, each 0..1 (255 is 1.0).
struct ColorValue {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;
};

// Right and bottom are exclusive.
struct IntRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Replaces `vertices` with a triangle fan (x, y pairs) of the pie sector from `startDeg` to `endDeg` inside
// the unit square: the centre, then the rim points in angle order, square corners included. 0 degrees points
// up (y grows downwards), 90 to the right; an end below the start wraps once. Empty for non-finite angles.
void BuildArcVertices(std::vector<float>& vertices, float startDeg, float endDeg);
// A clock-face angle (0 up, clockwise) as the radians of the drawing's axes.
float ClockAngleToRadians(float angle);
bool RectsIntersect(const IntRect& a, const IntRect& b);
// The parts of `rect` outside every hole, as rectangles that do not overlap: what a background has to fill
// under panes that cover parts of it. Empty holes cut nothing; an empty rect has no parts.
std::vector<IntRect> UncoveredParts(const IntRect& rect, const std::vector<IntRect>& holes);
// "#rrggbb" or "#aarrggbb". Empty or without "#": opaque black; another length after "#": opaque white.
// Components after a pair that is not hexadecimal stay 255.
ColorValue ParseColorText(std::string_view text);
// Every field of a comma-separated list as ParseColorText reads it, empty ones included (a list indexed by
// position keeps its places): "" is one field, "a," two.
std::vector<ColorValue> ParseColorList(std::string_view text);
