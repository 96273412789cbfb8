// The memo: read-only multi-line text broken to the control's width, scrolled by its own two scroll bars.
#pragma once

#include "controls/VCPanel.h"
#include "controls/VCEdgeScrollBar.h"
#include "controls/VCTextLines.h"

#include <cstdint>
#include <string>
#include <utility>

class VCMemo;

// The memo's vertical bar: its range is the content's height beyond the memo's, in pixels; it sits along
// the memo's right (or left) edge unless its alignment is none.
class VCMemoVScrollBar : public VCEdgeVScrollBar {
public:
    // A 16 x 16 vertical bar at the memo's position.
    explicit VCMemoVScrollBar(VCMemo* memo);
    ~VCMemoVScrollBar() override = default;

    // Range from the content, placement, visibility, then the scroll bar's own update.
    void Update() override;

    VCMemo* memo;  // not owned: the memo owns this bar
};

// The memo's horizontal bar: its range counts steps of the memo's horizontal scroll step past the widest
// line; it sits along the memo's bottom (or top) edge unless its alignment is none.
class VCMemoHScrollBar : public VCEdgeHScrollBar {
public:
    // A 16 x 16 horizontal bar at the memo's position.
    explicit VCMemoHScrollBar(VCMemo* memo);
    ~VCMemoHScrollBar() override = default;

    // The memo's horizontal offset from the position, the range from the widest line, placement,
    // visibility, then the scroll bar's own update.
    void Update() override;

    VCMemo* memo;  // not owned: the memo owns this bar
};

// Paragraph ends are LFs kept at the ends of their lines; the lines are broken again when the width changes
// (next update) and when properties are loaded. An owner that changes `lines` calls Reflow itself. A
// listener with an item-drawing handler (17) draws the lines itself: it gets the line index as `key` and the
// line's rectangle (int32 left, top, right, bottom relative to the memo) as `data`.
class VCMemo : public VCBitPanel {
public:
    // Which bars show whatever the content; the values the bars test.
    using ScrollType = VCEdgeScrollBar::ScrollType;
    using enum VCEdgeScrollBar::ScrollType;

    // Creates the two bars (page size 2) as children.
    VCMemo();
    ~VCMemo() override = default;

    // The bit panel's properties, then Lines, Font, LineHeight, AutoLineHeight, AutoScroll and ScrollType,
    // then the bars' tables under "VScrollBar." and "HScrollBar.". Loading ends with an update and a reflow.
    void LoadProperties(VCPropertyTable& table, const std::string& prefix) override;
    void SaveProperties(VCPropertyTable& table, const std::string& prefix) override;
    // The bars first; then the line height and scroll step from the font's "W"; then, when the width
    // changed, the soft breaks are undone and the lines broken again.
    void Update() override;
    // Background, lines, bevel, then the bars.
    void Draw() override;
    // Moves the vertical position; the bar's next update clamps it. The listener is not told.
    void OnWheel(int32_t delta) override;
    // Breaks every line to the width; returns the number of lines.
    virtual int32_t Reflow();
    // Breaks one line (0 for an index outside the list); returns how many following lines it rewrapped.
    virtual int32_t WrapLine(int32_t index);
    // Every line whose row meets the memo, pen at the row's top left.
    virtual void DrawLines();
    // The item-drawing handler, or the line's text at the pen.
    virtual void DrawLine(int32_t index, const int32_t rect[4]);

    // The line's rectangle relative to the memo (its width the line's text width); false outside the list.
    bool GetLineRect(int32_t index, int32_t out[4]);
    // The first visible line and how many of its pixels are scrolled off the top; (0, 0) for a line height
    // of 0 or below.
    std::pair<int32_t, int32_t> GetTopLine() const;
    // The vertical scroll position in pixels.
    int32_t GetScrollY() const { return vScrollBar->position; }
    // Copies the memo's font into its canvas before measuring or drawing.
    void SelectFont();
    // With autoLineHeight: the line height (1.2 times the height of "W", rounded) and the horizontal scroll
    // step (the width of "W") from the font. Nothing is changed without a display to measure with.
    void MeasureFontMetrics();

    VCTextLines lines;
    VCFontStyle font;
    int32_t lineHeight = 10;
    bool autoLineHeight = true;
    bool autoScroll = true;
    int32_t scrollType = SCROLL_NONE;
    VCMemoVScrollBar* vScrollBar = nullptr;  // children, owned through the child list
    VCMemoHScrollBar* hScrollBar = nullptr;
    int32_t hScrollStep = 8;  // pixels per horizontal bar position
    int32_t hScrollX = 0;     // 0 or negative
    int32_t lastWidth = 0;    // the width the lines were last broken at
};
