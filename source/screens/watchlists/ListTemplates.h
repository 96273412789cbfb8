// Drawing a list row from a hidden template control of the layout, as the watch-group popups draw theirs, and
// finding a press on a template's place in a row.
#pragma once

#include <cstdint>

#include "controls/VisualComponent.h"
#include "graphics/ShapeDisplay.h"

namespace watchgroups {

// Draws the hidden template moved down by dy, clipped to the list panel, then puts it back where it was.
inline void DrawTemplateAt(VisualComponent* control, const VisualComponent& list, int32_t dy) {
    if (!control)
        return;
    const bool wasVisible = control->visible;
    control->visible = true;
    control->top += dy;
    if (GetCurrentDisplay()) {
        const int32_t clip[4] = {list.left - control->left, list.top - control->top,
                                 list.left + list.width - control->left, list.top + list.height - control->top};
        control->canvas.SetClip(clip);
    }
    control->Draw();
    control->canvas.SetClip(nullptr);
    control->top -= dy;
    control->visible = wasVisible;
}

// Whether (x, y), relative to the list panel, lies inside the template as it stands in the row at rowY of
// the list scrolled by `scroll`; never without either control.
inline bool InTemplate(const VisualComponent* control, const VisualComponent* panel, int32_t rowY,
                       int32_t scroll, int32_t x, int32_t y) {
    if (!control || !panel)
        return false;
    const int32_t left = control->left - panel->left;
    const int32_t top = rowY + control->top - panel->top - scroll;
    return left < x && x < left + control->width && top < y && y < top + control->height;
}

}  // namespace watchgroups
