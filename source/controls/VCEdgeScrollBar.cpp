// The owned edge scroll bar: its ParentAlign property, placement beside the owner and visibility rule.
#include "controls/VCEdgeScrollBar.h"

#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "controls/VisualComponent.h"
#include "foundation/Saturate.h"

#include <iterator>

namespace {

// Keeps a child scroll bar along one edge of its owner and decides when it shows. The constructor
// starts it as a small square at the owner's position; placement then takes position and length
// from the owner's current rectangle but keeps the bar's own thickness. Both placement and the
// saved property read parentAlign, whose meaning depends on the orientation.
const char* const kScrollTypeNames[] = {"SCROLL_NONE", "SCROLL_VERTICAL", "SCROLL_HORIZONTAL", "SCROLL_BOTH"};
// The order is the number held in parentAlign, so 1 is PA_LEFT here and PA_TOP below;
// PlaceAlongOwner tests those same numbers.
const char* const kVAlignNames[] = {"PA_RIGHT", "PA_LEFT", "PA_NONE"};
const char* const kHAlignNames[] = {"PA_BOTTOM", "PA_TOP", "PA_NONE"};

}  // namespace

int32_t VCEdgeScrollBar::ChoiceIndex(const VCProperty& property) {
    return property.type == kPropertyChoice ? property.choiceValue.index : property.intValue;
}

VCChoice VCEdgeScrollBar::ScrollTypeChoice(int32_t scrollType) {
    return VCChoice::FromNames(kScrollTypeNames, scrollType);
}

VCEdgeScrollBar::VCEdgeScrollBar(const VisualComponent* edgeOwner, int32_t barOrientation)
    : edgeOwner_(edgeOwner) {
    orientation = barOrientation;
    left = edgeOwner->left;
    top = edgeOwner->top;
    width = 16;
    height = 16;
}

void VCEdgeScrollBar::LoadProperties(VCPropertyTable& table, const std::string& prefix) {
    VCScrollBar::LoadProperties(table, prefix);
    if (const VCProperty* property = FindProperty(table, prefix, "ParentAlign"))
        parentAlign = ChoiceIndex(*property);
}

void VCEdgeScrollBar::SaveProperties(VCPropertyTable& table, const std::string& prefix) {
    table.AddProperty(PropertyName(prefix, "ParentAlign"),
                      orientation == VERTICAL ? VCChoice::FromNames(kVAlignNames, parentAlign)
                                              : VCChoice::FromNames(kHAlignNames, parentAlign));
    VCScrollBar::SaveProperties(table, prefix);
}

void VCEdgeScrollBar::PlaceAlongOwner() {
    if (parentAlign != 0 && parentAlign != 1)
        return;
    const VisualComponent& owner = *edgeOwner_;
    const bool before = parentAlign == 1;  // left or top
    if (orientation == VERTICAL) {
        // Summed in 64 bits so a far-off owner cannot overflow. With owner.left 100, owner.width
        // 200 and a 16 wide bar, the right side gives 300 and the left side 84.
        left = before ? SaturateInt32(int64_t{owner.left} - width) : SaturateInt32(int64_t{owner.left} + owner.width);
        top = owner.top;
        height = owner.height;
    } else {
        top = before ? SaturateInt32(int64_t{owner.top} - height) : SaturateInt32(int64_t{owner.top} + owner.height);
        left = owner.left;
        width = owner.width;
    }
}

void VCEdgeScrollBar::ShowFor(bool autoScroll, bool hasRange, int32_t scrollType) {
    const int32_t own = orientation == VERTICAL ? SCROLL_VERTICAL : SCROLL_HORIZONTAL;
    // With nothing to scroll, SCROLL_VERTICAL still shows the vertical bar and hides the
    // horizontal one.
    visible = (autoScroll && hasRange) || scrollType == own || scrollType == SCROLL_BOTH;
}
