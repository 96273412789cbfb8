// The picture element of the controls that carry one, for dialogs that copy looks between controls.
#include "ui/DialogSupport.h"

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "controls/VCPicture.h"

namespace dialog {

// Finds the VCImage inside a control by trying one class after another, and copies pictures
// between controls on top of that lookup.
VCImage* PictureOf(VisualComponent* control) {
    if (auto* box = dynamic_cast<VCBitCheckBox*>(control))
        return &box->box;
    if (auto* button = dynamic_cast<VCBitButton*>(control))
        return &button->glyph;
    if (auto* label = dynamic_cast<VCBitLabel*>(control))
        return &label->glyph;
    if (auto* panel = dynamic_cast<VCBitPanel*>(control))
        return &panel->glyph;
    if (auto* picture = dynamic_cast<VCCustomPicture*>(control))
        return &picture->picture;
    // A null control ends here as well, since dynamic_cast of a null pointer gives null.
    return nullptr;
}

void CopyPicture(VisualComponent* to, VisualComponent* from) {
    VCImage* target = PictureOf(to);
    VCImage* source = PictureOf(from);
    // Both lookups must succeed before anything is written, so a failed copy leaves the target's
    // picture as it was.
    if (target && source)
        *target = *source;
}

}  // namespace dialog
