// Panels: a filled rectangle with an optional bevel or outline under its children, and one with a picture.
#pragma once

#include "controls/VisualComponent.h"

#include <cstdint>
#include <string>

// Panel bevel styles (a button's list differs: there flat is 2 and there is no lowered bevel).
enum VCPanelBevel : int32_t {
    BEVEL_NONE = 0,
    BEVEL_RAISED = 1,
    BEVEL_LOWERED = 2,
    BEVEL_FLAT = 3,
};

class VCPanel : public VisualComponent {
public:
    VCPanel() = default;
    ~VCPanel() override = default;

    // The base properties, then Color and BevelStyle.
    void LoadProperties(VCPropertyTable& table, const std::string& prefix) override;
    void SaveProperties(VCPropertyTable& table, const std::string& prefix) override;
    // Background, bevel, then the children on top.
    void Draw() override;
    // Fills the rectangle when the colour is not fully transparent.
    virtual void DrawBackground();
    // The bevel or outline; nothing with a transparent colour or no bevel style.
    virtual void DrawBevel();

    VCColor color{0.75f, 0.75f, 0.75f, 1.0f};  // its alpha also gates the bevel
    int32_t bevelStyle = BEVEL_LOWERED;
};

// A panel with a picture drawn over its background (at natural size, or stretched over the panel); the
// bevel goes over the picture.
class VCBitPanel : public VCPanel {
public:
    VCBitPanel() = default;
    ~VCBitPanel() override = default;

    // The panel's properties, then Glyph.
    void LoadProperties(VCPropertyTable& table, const std::string& prefix) override;
    void SaveProperties(VCPropertyTable& table, const std::string& prefix) override;
    void DrawBackground() override;

    VCImage glyph;
};
