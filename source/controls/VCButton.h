// Push buttons: a label with a filled face, a bevel, a pressed (down) state, an optional toggle behaviour and
// a font for the down state; and the bit button that draws a picture per state.
#pragma once

#include "controls/VCLabel.h"

#include <cstdint>
#include <string>

// A plain button is down while the left button is held on it and comes up on the release, a cancelled press,
// the loss of the pointer or focus, and when it leaves its container; a selectable button flips its state on
// each left release that is not cancelled. Sound names go to the container's sound callback, when set.
class VCButton : public VCLabel {
public:
    // The button's own bevel list: no lowered bevel, and flat is 2 (a panel's flat is 3).
    enum BevelStyle : int32_t {
        BEVEL_NONE = 0,
        BEVEL_RAISED = 1,
        BEVEL_FLAT = 2,
    };

    // Captions are centred.
    VCButton();
    ~VCButton() override = default;

    // The label's properties, then Color, Flat, Selectable, Down, UseDownFont, DownFont, SoundName,
    // OnSoundName, DownSoundName, UpSoundName and BevelStyle. Loading marks the three sound entries of the
    // table as file names, and a negative FitCaptionPadding becomes 0 with both fonts centred.
    void LoadProperties(VCPropertyTable& table, const std::string& prefix) override;
    void SaveProperties(VCPropertyTable& table, const std::string& prefix) override;
    // Face, bevel, then the caption.
    void Draw() override;
    void OnMouseDown(int32_t button, int32_t x, int32_t y) override;
    void OnMouseUp(int32_t button, int32_t x, int32_t y, bool cancelled) override;
    void OnMouseEnter() override;
    void OnLostFocus() override;
    void OnClick() override;
    void OnDetach() override;
    // At half opacity when disabled; in the down font and one pixel right and down while down.
    void DrawCaption() override;
    virtual void DrawFace();
    virtual void DrawBevel();

    VCColor color{0.75f, 0.75f, 0.75f, 1.0f};  // its alpha also gates the bevel
    int32_t bevelStyle = BEVEL_RAISED;
    bool flat = false;  // no bevel and no caption shift when down
    bool selectable = false;
    bool down = false;
    bool useDownFont = false;
    VCFontStyle downFont;
    std::string soundName;
    std::string onSoundName;
    std::string downSoundName;
    std::string upSoundName;

protected:
    // Offers a non-empty name to the container's sound callback.
    void PlaySound(const std::string& name);
};

// A button whose face is a picture: the disabled, hovered or normal one, and the down one while down (the
// normal picture shifted by a pixel when there is none).
class VCBitButton : public VCButton {
public:
    VCBitButton() = default;
    ~VCBitButton() override = default;

    // The button's properties, then Glyph, DownGlyph, DisableGlyph and EnterGlyph.
    void LoadProperties(VCPropertyTable& table, const std::string& prefix) override;
    void SaveProperties(VCPropertyTable& table, const std::string& prefix) override;
    // The face colour first, then the picture of the state.
    void DrawFace() override;

    VCImage glyph;
    VCImage downGlyph;
    VCImage disableGlyph;
    VCImage enterGlyph;
};
