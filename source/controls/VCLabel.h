// Labels: a caption of one or more lines in one font, sized to the text, wrapped, truncated or shrunk to
// fit, with an optional follower placed beside it; and the bit label that draws its caption from a glyph strip.
#pragma once

#include "controls/VCTextLines.h"
#include "controls/VisualComponent.h"

#include <cstdint>
#include <string>

class VCPropertyTable;

// Laid out lazily: an update does the text measuring only after the caption, the font name or size changed,
// or after a load or a resize asked for it. Draws nothing but its text.
class VCLabel : public VisualComponent {
public:
    enum TruncateType : int32_t {
        TRUNCATE_NONE = 0,
        TRUNCATE_BLANK = 1,
        TRUNCATE_ELLIPSIS = 2,
    };

    VCLabel() = default;
    ~VCLabel() override = default;

    // The base properties, then Caption, Font, AutoSize, CaptionAutoWrap, CaptionAutoScale,
    // FitCaptionPadding, FollowLabelName, FollowPadding and TruncateType. Loading asks for a new layout and
    // fits the size.
    void LoadProperties(VCPropertyTable& table, const std::string& prefix) override;
    void SaveProperties(VCPropertyTable& table, const std::string& prefix) override;
    // Lays the caption out when something changed since the last layout.
    void Update() override;
    // Nothing for an empty caption; otherwise Update and DrawCaption.
    void Draw() override;
    void OnResize() override;
    // With auto size: Width and Height from the laid-out lines plus the padding on each side.
    virtual void FitSizeToCaption();
    // The laid-out lines, placed by the font's alignments.
    virtual void DrawCaption();

    std::string caption;
    VCFontStyle font;
    bool autoSize = false;
    bool captionAutoWrap = false;
    bool captionAutoScale = false;
    int32_t fitCaptionPadding = 0;
    std::string followLabelName;
    int32_t followPadding = 1;
    int32_t truncateType = TRUNCATE_NONE;
    std::string layoutCaption;
    std::string layoutFontName;
    int32_t layoutFontSize = 0;
    int32_t currentFontSize = 0;
    VCTextLines lines;
    int32_t lineHeight = 0;
    bool needsLayout = false;
    // The layout object that owns this label and last loaded it; its list holds the follower. Not owned.
    VCPropertyTable* owner = nullptr;

protected:
    // Copies the font into the canvas with the given size.
    void SelectFont(int32_t size);

private:
    void TruncateLines();
    void ScaleFont();
    void PlaceFollower();
};

// Draws the caption byte by byte with cells of a glyph strip picture: the cell of a byte is its position in
// the index text. Without a strip bitmap it is a plain label.
class VCBitLabel : public VCLabel {
public:
    // Placement of the glyph row along the strip.
    enum Align : int32_t {
        DA_LEFT = 0,
        DA_TOP = 0,
        DA_RIGHT = 1,
        DA_BOTTOM = 1,
        DA_CENTER = 2,
    };
    enum Orientation : int32_t {
        HORIZONTAL = 0,
        VERTICAL = 1,
    };

    VCBitLabel() = default;
    ~VCBitLabel() override = default;

    // The label's properties, then IndexText, Glyph, Align, Orientation and IndexTextPadding.
    void LoadProperties(VCPropertyTable& table, const std::string& prefix) override;
    void SaveProperties(VCPropertyTable& table, const std::string& prefix) override;
    // With a strip bitmap, wrapping and scaling are switched off (the fields cleared) before the layout.
    void Update() override;
    void FitSizeToCaption() override;
    void DrawCaption() override;

    std::string indexText;
    VCImage glyph;
    int32_t align = DA_LEFT;
    int32_t orientation = HORIZONTAL;
    float indexTextPadding = 0.0f;  // pixels by which each glyph overlaps the previous one
};
