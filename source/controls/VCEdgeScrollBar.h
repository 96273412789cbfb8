// Scroll bars a control owns as children and keeps along one of its edges (memo, list box, HTML viewer).
#pragma once

#include "controls/VCProperty.h"
#include "controls/VCScrollBar.h"

#include <cstdint>
#include <string>

class VCPropertyTable;
class VisualComponent;

// The owner's ParentAlign property, placement beside the owner and the owner's scroll-type rule for being
// shown; what the range means stays with each owner's Update.
class VCEdgeScrollBar : public VCScrollBar {
public:
    // The owners' ScrollType values, one per bar and both.
    enum ScrollType : int32_t {
        SCROLL_NONE = 0,
        SCROLL_VERTICAL = 1,
        SCROLL_HORIZONTAL = 2,
        SCROLL_BOTH = 3,
    };
    static constexpr int32_t kAlignNone = 2;  // both orientations: the bar keeps its own rectangle

    // A choice property's index (ScrollType, ParentAlign): one stored by a file as a plain integer still
    // selects by its value.
    static int32_t ChoiceIndex(const VCProperty& property);
    // An owner's ScrollType as the choice it is saved as.
    static VCChoice ScrollTypeChoice(int32_t scrollType);

    ~VCEdgeScrollBar() override = default;

    // The scroll bar's properties, then ParentAlign (written before them).
    void LoadProperties(VCPropertyTable& table, const std::string& prefix) override;
    void SaveProperties(VCPropertyTable& table, const std::string& prefix) override;

    int32_t parentAlign = 0;  // right or bottom

protected:
    // A 16 x 16 bar at the owner's position.
    VCEdgeScrollBar(const VisualComponent* edgeOwner, int32_t orientation);

    // Along the owner's right or left edge (vertical), bottom or top edge (horizontal), as long as that
    // edge. A bar aligned none, or by a value outside the choice, keeps its own rectangle.
    void PlaceAlongOwner();
    // Shown when the owner scrolls on its own and there is something to scroll, or when its scroll type asks
    // for this bar whatever the content.
    void ShowFor(bool autoScroll, bool hasRange, int32_t scrollType);

private:
    const VisualComponent* edgeOwner_;  // not owned: the owner holds this bar in its child list
};

// The vertical kind: ParentAlign right, left or none.
class VCEdgeVScrollBar : public VCEdgeScrollBar {
public:
    enum ParentAlign : int32_t {
        PA_RIGHT = 0,
        PA_LEFT = 1,
        PA_NONE = kAlignNone,
    };

protected:
    explicit VCEdgeVScrollBar(const VisualComponent* edgeOwner) : VCEdgeScrollBar(edgeOwner, VERTICAL) {}
};

// The horizontal kind: ParentAlign bottom, top or none.
class VCEdgeHScrollBar : public VCEdgeScrollBar {
public:
    enum ParentAlign : int32_t {
        PA_BOTTOM = 0,
        PA_TOP = 1,
        PA_NONE = kAlignNone,
    };

protected:
    explicit VCEdgeHScrollBar(const VisualComponent* edgeOwner) : VCEdgeScrollBar(edgeOwner, HORIZONTAL) {}
};
