// Button states, sounds, face, bevel and caption drawing, and the bit button's pictures.
#include "controls/VCButton.h"

#include "controls/VCContainer.h"
#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"

#include <iterator>
#include <limits>
#include <utility>

namespace {

// The position of a name is its BevelStyle value, so the order must follow the enum: BEVEL_FLAT is
// 2 in both. SaveProperties writes the choice from this list and LoadProperties takes the index
// back.
const char* const kBevelNames[] = {"BEVEL_NONE", "BEVEL_RAISED", "BEVEL_FLAT"};

}  // namespace

// Both fonts are centred so that switching to the down font keeps the caption in place. With the
// vertical alignment left at kAlignAuto, centring horizontally also centres vertically in
// VCCanvas::TextOut.
VCButton::VCButton() {
    font.horizontalAlignment = kAlignCenter;
    downFont.horizontalAlignment = kAlignCenter;
}

// A property without an entry in the table keeps the value the field already has. The label loads
// first because the padding correction at the end changes what it has set.
void VCButton::LoadProperties(VCPropertyTable& table, const std::string& prefix) {
    VCLabel::LoadProperties(table, prefix);
    if (const VCProperty* property = FindProperty(table, prefix, "Color"))
        color = property->colorValue;
    if (const VCProperty* property = FindProperty(table, prefix, "Flat"))
        flat = property->boolValue;
    if (const VCProperty* property = FindProperty(table, prefix, "Selectable"))
        selectable = property->boolValue;
    if (const VCProperty* property = FindProperty(table, prefix, "Down"))
        down = property->boolValue;
    if (const VCProperty* property = FindProperty(table, prefix, "UseDownFont"))
        useDownFont = property->boolValue;
    if (const VCProperty* property = FindProperty(table, prefix, "DownFont"))
        downFont = property->fontValue;
    if (const VCProperty* property = FindProperty(table, prefix, "SoundName"))
        soundName = property->stringValue;
    if (const VCProperty* property = FindProperty(table, prefix, "OnSoundName"))
        onSoundName = property->stringValue;
    if (const VCProperty* property = FindProperty(table, prefix, "DownSoundName"))
        downSoundName = property->stringValue;
    if (const VCProperty* property = FindProperty(table, prefix, "UpSoundName"))
        upSoundName = property->stringValue;
    // The style may be stored as a named choice, as SaveProperties writes it, or as a plain
    // integer. DrawBevel draws nothing for a value that is neither raised nor flat.
    if (const VCProperty* property = FindProperty(table, prefix, "BevelStyle"))
        bevelStyle = property->type == kPropertyChoice ? property->choiceValue.index : property->intValue;

    // Older files store these as plain text; the table says what they are.
    MarkAsFileName(table, prefix, "OnSoundName");
    MarkAsFileName(table, prefix, "DownSoundName");
    MarkAsFileName(table, prefix, "UpSoundName");
    // A negative padding is how older files asked for centred captions.
    if (fitCaptionPadding < 0) {
        // This runs after the fonts are read, so the centring overrides the alignments the table
        // gave them. Setting the padding to 0 also means the next save no longer carries the
        // negative marker.
        fitCaptionPadding = 0;
        font.horizontalAlignment = kAlignCenter;
        downFont.horizontalAlignment = kAlignCenter;
    }
}

void VCButton::SaveProperties(VCPropertyTable& table, const std::string& prefix) {
    VCLabel::SaveProperties(table, prefix);
    table.AddProperty(PropertyName(prefix, "Color"), color);
    table.AddProperty(PropertyName(prefix, "Flat"), flat);
    table.AddProperty(PropertyName(prefix, "Selectable"), selectable);
    table.AddProperty(PropertyName(prefix, "Down"), down);
    table.AddProperty(PropertyName(prefix, "UseDownFont"), useDownFont);
    table.AddProperty(PropertyName(prefix, "DownFont"), downFont);
    table.AddProperty(PropertyName(prefix, "SoundName"), soundName);
    table.AddProperty(PropertyName(prefix, "OnSoundName"), onSoundName, kPropertyFileName);
    table.AddProperty(PropertyName(prefix, "DownSoundName"), downSoundName, kPropertyFileName);
    table.AddProperty(PropertyName(prefix, "UpSoundName"), upSoundName, kPropertyFileName);
    table.AddProperty(PropertyName(prefix, "BevelStyle"), VCChoice::FromNames(kBevelNames, bevelStyle));
}

// A button outside a container, or in one without a callback, stays silent.
void VCButton::PlaySound(const std::string& name) {
    if (!name.empty() && container && container->soundCallback)
        container->soundCallback(name);
}

void VCButton::Draw() {
    DrawFace();
    DrawBevel();
    VCLabel::Draw();
}

// A selectable button does not change on the press, since its flip waits for the release in
// OnMouseUp. The sound plays for whichever mouse button was pressed.
void VCButton::OnMouseDown(int32_t button, int32_t x, int32_t y) {
    if (button == 0 && !selectable)
        down = true;
    PlaySound(downSoundName);
    VCLabel::OnMouseDown(button, x, y);
}

// A cancelled press releases a plain button without the up sound and leaves a selectable one as it
// was.
void VCButton::OnMouseUp(int32_t button, int32_t x, int32_t y, bool cancelled) {
    if (cancelled) {
        if (!selectable)
            down = false;
    } else {
        // A selectable button that is down comes up here, and one that is up goes down. Other
        // mouse buttons leave the state alone but still play the sound below.
        if (button == 0)
            down = selectable ? !down : false;
        PlaySound(upSoundName);
    }
    VCLabel::OnMouseUp(button, x, y, cancelled);
}

void VCButton::OnMouseEnter() {
    PlaySound(onSoundName);
    VCLabel::OnMouseEnter();
}

// A plain button must not stay pressed if the release goes elsewhere. For a selectable button,
// down is its lasting value and is kept.
void VCButton::OnLostFocus() {
    if (!selectable)
        down = false;
    VCLabel::OnLostFocus();
}

void VCButton::OnClick() {
    PlaySound(soundName);
    VCLabel::OnClick();
}

// Clearing the state here keeps a plain button from appearing pressed when it is added to a
// container again.
void VCButton::OnDetach() {
    if (!selectable)
        down = false;
    VCLabel::OnDetach();
}

// Opacity, font and position are changed only for the duration of the label's drawing, so a new
// exit path must restore them too.
void VCButton::DrawCaption() {
    const float savedOpacity = canvas.opacity;
    const VCFontStyle savedFont = font;
    // Halving the current opacity keeps a fade already in force: 0.8 becomes 0.4.
    if (!enabled)
        canvas.opacity = 0.5f * savedOpacity;
    if (down && useDownFont) {
        // The size stays the laid-out one: only name, style, colours and alignments change.
        font = downFont;
    }
    // Incrementing a coordinate already at the int32 maximum would be undefined behaviour, so such
    // a caption is drawn unshifted.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    if (down && !flat && left < kMax && top < kMax) {
        // Canvas positions are relative to the owner's corner, so moving the control for a moment
        // shifts the whole caption without a new layout.
        ++left;
        ++top;
        VCLabel::DrawCaption();
        --left;
        --top;
    } else {
        VCLabel::DrawCaption();
    }
    font = savedFont;
    canvas.opacity = savedOpacity;
}

void VCButton::DrawFace() {
    canvas.color = color;
    canvas.MoveTo(0, 0);
    canvas.FillRect(width, height);
}

// The outline of the flat style is black at 0.9 of the face's alpha, so a face at 0.5 gets 0.45.
void VCButton::DrawBevel() {
    if (flat || color.a <= 0.0f)
        return;
    if (bevelStyle == BEVEL_RAISED) {
        canvas.color = color;
        canvas.DrawBevel(width, height, down);
    } else if (bevelStyle == BEVEL_FLAT) {
        canvas.color = VCColor(0.0f, 0.0f, 0.0f, 0.9f * color.a);
        canvas.MoveTo(0, 0);
        canvas.DrawRect(width, height);
    }
}

void VCBitButton::LoadProperties(VCPropertyTable& table, const std::string& prefix) {
    VCButton::LoadProperties(table, prefix);
    if (const VCProperty* property = FindProperty(table, prefix, "Glyph"))
        glyph = property->pictureValue;
    if (const VCProperty* property = FindProperty(table, prefix, "DownGlyph"))
        downGlyph = property->pictureValue;
    if (const VCProperty* property = FindProperty(table, prefix, "DisableGlyph"))
        disableGlyph = property->pictureValue;
    if (const VCProperty* property = FindProperty(table, prefix, "EnterGlyph"))
        enterGlyph = property->pictureValue;
}

void VCBitButton::SaveProperties(VCPropertyTable& table, const std::string& prefix) {
    VCButton::SaveProperties(table, prefix);
    table.AddProperty(PropertyName(prefix, "Glyph"), glyph);
    table.AddProperty(PropertyName(prefix, "DownGlyph"), downGlyph);
    table.AddProperty(PropertyName(prefix, "DisableGlyph"), disableGlyph);
    table.AddProperty(PropertyName(prefix, "EnterGlyph"), enterGlyph);
}

void VCBitButton::DrawFace() {
    VCButton::DrawFace();
    // Disabled takes precedence over hovered, and a state without a bitmap falls back to the
    // normal picture.
    const VCImage* picture = !enabled ? &disableGlyph : entered ? &enterGlyph : &glyph;
    if (!picture->bitmap)
        picture = &glyph;
    int32_t at = 0;
    // The down picture replaces even the disabled or hovered one. Without it, the picture chosen
    // above moves by one pixel, unless the button is flat.
    if (down) {
        if (downGlyph.bitmap)
            picture = &downGlyph;
        else if (!flat)
            at = 1;
    }
    canvas.MoveTo(at, at);
    // Passing false keeps the face colour, still set on the canvas, from tinting the picture.
    canvas.DrawImage(picture, false);
}
