// Check boxes: a small panel box with a check mark while checked and a caption right of the box, outside the
// control's rectangle; and the bit check box that draws box and mark from pictures.
#pragma once

#include "controls/VCPanel.h"

#include <cstdint>
#include <string>

// A click on the box or on its caption flips the state. Screens lay check boxes out side by side with
// GetTotalWidth once an update has measured the caption.
class VCCheckBox : public VCPanel {
public:
    // Keeps the panel's colour and lowered bevel; the box is 10 x 8.
    VCCheckBox();
    ~VCCheckBox() override = default;

    // The panel's properties, then Caption, Font, MarkColor, Checked, UseCheckedFont, CheckedFont,
    // CaptionPadding, OnUncheckedSound and OnCheckedSound (the two sounds marked as file names on loading).
    void LoadProperties(VCPropertyTable& table, const std::string& prefix) override;
    void SaveProperties(VCPropertyTable& table, const std::string& prefix) override;
    // The box and the caption beside it, right and bottom edges exclusive; children are not tested.
    VisualComponent* HitTest(int32_t x, int32_t y) override;
    // Measures the caption in the font (also while checked); children are not updated.
    void Update() override;
    // The panel, the mark when checked, then the caption.
    void Draw() override;
    // Flips the state and plays the sound of the new state, then the click handler.
    void OnClick() override;
    virtual void DrawMark();
    virtual void DrawCaption();

    // Box and caption together, and the taller of the two.
    int32_t GetTotalWidth() const;
    int32_t GetTotalHeight() const;

    std::string caption;
    std::string onCheckedSound;
    std::string onUncheckedSound;
    VCFontStyle font;
    VCColor markColor{1.0f, 0.0f, 0.0f, 1.0f};
    bool checked = false;
    bool useCheckedFont = false;
    VCFontStyle checkedFont;
    int32_t captionPadding = 0;  // between the box and the caption
    int32_t captionWidth = 0;    // as last measured
    int32_t captionHeight = 0;
};

// A check box whose box and mark are pictures, optionally tinted with the panel and mark colours; either
// falls back to the drawn one without its bitmap.
class VCBitCheckBox : public VCCheckBox {
public:
    VCBitCheckBox() = default;
    ~VCBitCheckBox() override = default;

    // The check box's properties, then Box, Mark and ApplyColor.
    void LoadProperties(VCPropertyTable& table, const std::string& prefix) override;
    void SaveProperties(VCPropertyTable& table, const std::string& prefix) override;
    // The box, the mark when checked, then the caption.
    void Draw() override;
    void DrawMark() override;
    virtual void DrawBox();

    VCImage box;
    VCImage mark;
    bool applyColor = false;
};
