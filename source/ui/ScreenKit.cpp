// The screen kit's layout names, error box and picture elements.
#include "ui/ScreenKit.h"

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "controls/VCPicture.h"
#include "foundation/AsciiCase.h"
#include "foundation/StringPreset.h"

namespace kit {

std::string LayoutNameOf(const char* className) {
    return AsciiLower(className ? className : "") + ".xml";
}

void ShowTextError(UI* screen, int32_t textId) {
    if (!screen)
        return;
    std::string text;
    GetText(text, textId);
    screen->ShowMessage(text, "err", 0, 0, true);
}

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
    return nullptr;
}

void CopyPicture(VisualComponent* to, VisualComponent* from) {
    VCImage* target = PictureOf(to);
    VCImage* source = PictureOf(from);
    if (target && source)
        *target = *source;
}

}  // namespace kit
