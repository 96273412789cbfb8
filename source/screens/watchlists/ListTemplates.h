// Drawing a list row from a hidden template control of the layout, as the watch-group popups draw theirs.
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

}  // namespace watchgroups
