// Scroll bars: an integer range shown as a bar with a minus button, a plus button and a draggable thumb.
#pragma once

#include "controls/VCButton.h"
#include "controls/VCPanel.h"

#include <cstdint>
#include <memory>
#include <string>

class VCScrollBar;

// The button at either end of a scroll bar: each press (any mouse button) moves the position one page toward
// its end; holding it does not repeat.
class VCScrollButton : public VCBitButton {
public:
    // 16 x 15; `plus` is false for the button at the start (left or top).
    VCScrollButton(VCScrollBar* owner, bool plus);
    ~VCScrollButton() override = default;

    // At its end of the bar and as thick as the bar; keeps its own length along the bar.
    void Update() override;
    // The page step and its change report, then the button's own press.
    void OnMouseDown(int32_t button, int32_t x, int32_t y) override;

    VCScrollBar* owner;  // not owned: the bar owns this button
    bool plus;
};

// The thumb: placed from the position at each update (except while dragged); dragging it sets the position
// in proportion. With an empty range (min >= max) it is neither drawn, hit nor moved.
class VCDragBar : public VCBitPanel {
public:
    // A raised, draggable panel.
    explicit VCDragBar(VCScrollBar* owner);
    ~VCDragBar() override = default;

    VisualComponent* HitTest(int32_t x, int32_t y) override;
    void Update() override;
    // The panel without a glyph bitmap; with one, the glyph in three slices so that its caps keep their
    // proportion while the middle stretches.
    void Draw() override;
    // While dragged: position from the thumb's place on the track, the dragged sound and a change report on
    // every move, then the base (handler 0).
    void OnMouseMove(int32_t x, int32_t y) override;
    // The glyph's natural size when it has a drawable bitmap, else 16 and 15.
    int32_t GetGlyphWidth();
    int32_t GetGlyphHeight();

    VCScrollBar* owner;  // not owned: the bar owns its thumb
};

// Keeps a position in [min, max]; the buttons and clicks on the track move it by the page size, and every
// change made through the bar's input is reported with handler 14. Setting the position from code reports
// nothing. The children (minus button, plus button, thumb, in that order) are owned through the child list.
class VCScrollBar : public VCBitPanel {
public:
    // The reverse of the bit label's order.
    enum Orientation : int32_t {
        VERTICAL = 0,
        HORIZONTAL = 1,
    };

    VCScrollBar();
    ~VCScrollBar() override = default;

    // The bit panel's properties, then Position, Max, Min, PageSize, AutoDragSize, DraggedSoundName and
    // Orientation, then the children's full tables under "MinusButton.", "PlusButton." and "DragBar.".
    void LoadProperties(VCPropertyTable& table, const std::string& prefix) override;
    void SaveProperties(VCPropertyTable& table, const std::string& prefix) override;
    // Track geometry, the thumb's length with auto drag size, the clamp, then the children.
    void Update() override;
    // Left button: one page toward the click (a click exactly at the thumb's start pages forward). Then the
    // base (handler 1) for every button.
    void OnMouseDown(int32_t button, int32_t x, int32_t y) override;
    // Handler 14 with the bar as sender.
    virtual void NotifyChange();

    // The value clamped to [min, max]; an inverted range (max < min) settles on min.
    int32_t Clamped(int64_t value) const;
    // Expires when the bar is deleted, so input code that called out to a handler can tell whether the bar
    // (and its children) still exist.
    std::weak_ptr<const int> LifeToken() const { return life_; }

    int32_t position = 0;
    int32_t max = 10;
    int32_t min = 0;
    int32_t pageSize = 1;
    bool autoDragSize = false;  // the thumb grows with the track length per value
    std::string draggedSoundName;
    int32_t orientation = HORIZONTAL;
    VCScrollButton* minusButton = nullptr;  // children, owned through the child list
    VCScrollButton* plusButton = nullptr;
    VCDragBar* dragBar = nullptr;
    // The thumb's travel area in window pixels, recomputed by Update.
    int32_t trackX = 0;
    int32_t trackY = 0;
    int32_t trackWidth = 0;
    int32_t trackHeight = 0;

private:
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};
