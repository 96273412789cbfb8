// Small helpers the picker and input dialogs share: finding a layout control by name and closing with a result.
#pragma once

#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "ui/UI.h"

#include <string>

namespace dialog {

// The control of that name in the screen's layout, as the wanted class, or null when the layout lacks it
// (or it is of another class); made the screen's listener when found.
template <class Control = VisualComponent>
Control* Bind(UI* screen, const std::string& name) {
    VCPropertyTable* table = screen->GetControls()->FindObject(name);
    auto* control = table ? dynamic_cast<Control*>(table->GetComponent()) : nullptr;
    if (control)
        control->listener = screen;
    return control;
}

// Stores the result and hides the dialog; its owner hears of it through OnChildClosed.
inline void Finish(UI* screen, int32_t result) {
    screen->SetResult(result);
    screen->SetVisible(false);
}

inline void SetShown(VisualComponent* control, bool shown) {
    if (!control)
        return;
    if (shown)
        control->Show();
    else
        control->Hide();
}

// The control's picture element (image, source rectangle, drawing attributes), or null for a control without.
VCImage* PictureOf(VisualComponent* control);
// Copies one control's picture element to another; nothing when either has none.
void CopyPicture(VisualComponent* to, VisualComponent* from);

// Key codes the dialogs handle.
inline constexpr int32_t kKeyEnter = 13;
inline constexpr int32_t kKeyUp = 38;
inline constexpr int32_t kKeyDown = 40;

}  // namespace dialog
