// Panel drawing and the panel properties.
#include "controls/VCPanel.h"

#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"

#include <utility>

namespace {

// Draws a panel in layers and carries its colour, bevel and picture to and from a property table.
// Draw runs DrawBackground, then DrawBevel, then the base class; VCBitPanel changes only the
// background step, adding its picture there. Loading and saving go through the base class first,
// and a property that is not found leaves its field as it was.
const char* const kBevelNames[] = {"BEVEL_NONE", "BEVEL_RAISED", "BEVEL_LOWERED", "BEVEL_FLAT"};

}  // namespace

void VCPanel::LoadProperties(VCPropertyTable& table, const std::string& prefix) {
    VisualComponent::LoadProperties(table, prefix);
    if (const VCProperty* property = FindProperty(table, prefix, "Color"))
        color = property->colorValue;
    if (const VCProperty* property = FindProperty(table, prefix, "BevelStyle"))
        bevelStyle = property->choiceValue.index;
}

void VCPanel::SaveProperties(VCPropertyTable& table, const std::string& prefix) {
    VisualComponent::SaveProperties(table, prefix);
    table.AddProperty(PropertyName(prefix, "Color"), color);
    // The names stand in the order of VCPanelBevel, so the index is the style itself: 2 gives
    // BEVEL_LOWERED.
    table.AddProperty(PropertyName(prefix, "BevelStyle"), VCChoice::FromNames(kBevelNames, bevelStyle));
}

void VCPanel::Draw() {
    DrawBackground();
    DrawBevel();
    VisualComponent::Draw();
}

void VCPanel::DrawBackground() {
    if (color.a <= 0.0f)
        return;
    canvas.MoveTo(0, 0);
    canvas.color = color;
    canvas.FillRect(width, height);
}

void VCPanel::DrawBevel() {
    if (color.a <= 0.0f || bevelStyle == BEVEL_NONE)
        return;
    canvas.color = color;
    switch (bevelStyle) {
    case BEVEL_RAISED:
        canvas.DrawBevel(width, height, false);
        break;
    case BEVEL_LOWERED:
        canvas.DrawBevel(width, height, true);
        break;
    case BEVEL_FLAT:
        // The outline is black and fades with the panel: a colour alpha of 0.5 gives 0.8 * 0.5 =
        // 0.4.
        canvas.color = VCColor(0.0f, 0.0f, 0.0f, 0.8f * color.a);
        canvas.MoveTo(0, 0);
        canvas.DrawRect(width, height);
        break;
    default:
        break;
    }
}

void VCBitPanel::LoadProperties(VCPropertyTable& table, const std::string& prefix) {
    VCPanel::LoadProperties(table, prefix);
    if (const VCProperty* property = FindProperty(table, prefix, "Glyph"))
        glyph = property->pictureValue;
}

void VCBitPanel::SaveProperties(VCPropertyTable& table, const std::string& prefix) {
    VCPanel::SaveProperties(table, prefix);
    table.AddProperty(PropertyName(prefix, "Glyph"), glyph);
}

void VCBitPanel::DrawBackground() {
    VCPanel::DrawBackground();
    // The picture does not depend on the colour's alpha: at alpha 0 the base fills nothing and the
    // picture is still drawn.
    if (!glyph.bitmap)
        return;
    canvas.MoveTo(0, 0);
    canvas.DrawImage(&glyph, false);
}
