// Mapping layouts from the design size (1920 x 1024) to the window: the design-proportion rectangles, and the
// rescaling of a screen's controls that always starts from the design values in its layout file.
#pragma once

#include <cstdint>

class DataNode;
class VCObjectList;
class VisualComponent;

// Every layout file is drawn for this size. The application screen's own scalings (CustomUI::OnResize,
// ScaleLayout and FitLayoutToArea) are defined in LayoutScaling.cpp on the functions below.
inline constexpr int32_t kDesignWidth = 1920;
inline constexpr int32_t kDesignHeight = 1024;

// The size the shell sets for a very wide window, used by the letterboxed scaling in place of the window size
// when both values are positive; (0, 0) otherwise. UI thread only.
void SetAppOverrideSize(int32_t width, int32_t height);
void GetAppOverrideSize(int32_t& width, int32_t& height);

// The rectangle (left, top, right, bottom) of the design proportions inside `size` ({width, height}; null for
// the current manager's window size). fitWidth false with a size at least as wide as the proportions: full
// height, centred horizontally; otherwise full width, centred vertically (top negative for a size wider than
// the proportions).
void FitDesignArea(int32_t rect[4], const int32_t size[2], bool fitWidth);
// The rectangle of the design proportions that covers `size` (null: the current display's size), centred.
void CoverDesignArea(int32_t rect[4], const int32_t size[2]);
// Scales the control uniformly so that it covers CoverDesignArea of the display, centred in it (backgrounds).
// Nothing for a control without area or without a display.
void FitComponentToDesignArea(VisualComponent* control);

// Where the design area of a letterboxed screen lies in the available size.
struct DesignArea {
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t width = kDesignWidth;
    int32_t height = kDesignHeight;
};
// With fitWidth, or a size narrower than the proportions: the full width, bars above and below; otherwise the
// full height, bars left and right.
DesignArea LetterboxDesignArea(int32_t availableWidth, int32_t availableHeight, bool fitWidth);

// Each rescaling below walks the controls in list order and, for every object node of the layout tree (the
// layout file read as a document) named like the control's layout object, sets the control's measures from
// the node's design values. A control without a node, and a measure without a key, keep their present
// values, so no measure is ever scaled twice. An empty tree rescales nothing.

// Uniform scaling by `scale` on both axes: the rectangles, rounded half away from zero, and the size
// properties of buttons, check boxes, scroll bars, list boxes, labels and HTML viewers.
void ScaleLayoutUniform(VCObjectList& controls, const DataNode& layoutTree, float scale);
// Scaling into a letterboxed design area: the rectangles by areaW / 1920 and areaH / 1024, then each control's
// GroupId edge anchoring (bits 0-1 vertical, 2-3 horizontal: 1 near edge, 2 far edge, 3 both) moves it by the
// area's offset toward the window edges, then the size properties in integer arithmetic. `scrollBars` false
// leaves the scroll bars' own button and thumb sizes alone.
void ScaleLayoutToArea(VCObjectList& controls, const DataNode& layoutTree, const DesignArea& area,
                       bool scrollBars);
// Only Left, Top, Width and Height, by separate horizontal and vertical factors: what dialogs that place their
// own contents need.
void ScaleLayoutRects(VCObjectList& controls, const DataNode& layoutTree, float scaleX, float scaleY);
// The bounding box (left, top, right, bottom) of the design rectangles of the tree's objects; false (rect
// untouched) when no object has one. What a screen's anchor point and client size are scaled from, so that
// they do not compound either.
bool DesignBounds(const DataNode& layoutTree, int32_t rect[4]);
