// The marquee: text lines in motion on the monotonic clock, running across, sliding in, rolling up or typed
// out page by page, for a set number of passes or for ever.
#pragma once

#include "controls/VCTextLines.h"
#include "controls/VisualComponent.h"

#include <cstdint>
#include <string>

// Progress counts "W" widths in the DEFAULT and NEWS styles, lines in STARWAR and typed UTF-8 bytes in RPG;
// speed is progress per second. Draws only its text, in the font selected by the last restart.
class VCMarquee : public VisualComponent {
public:
    enum MarqueeType : int32_t {
        DEFAULT = 0,  // each line runs across from right to left
        NEWS = 1,     // each line slides in and stops centred
        STARWAR = 2,  // the whole list rolls upwards
        RPG = 3,      // the lines are typed out page by page
    };

    VCMarquee() = default;
    ~VCMarquee() override = default;

    // The base properties, then Lines, Font, LineHeight, AutoLineHeight, MarqueeType, Speed, RepeatCount and
    // AutoPause; loading restarts the marquee.
    void LoadProperties(VCPropertyTable& table, const std::string& prefix) override;
    void SaveProperties(VCPropertyTable& table, const std::string& prefix) override;
    // The motion, once per frame; nothing once finished. Children are not updated.
    void Update() override;
    // The text of the current position; children are not drawn.
    void Draw() override;

    // Starts the first pass again: measures "W" and the line height in the font.
    void Restart();
    // The width of the current line in the canvas font.
    void MeasureCurrentLine();
    void Pause();
    // Unpauses; an RPG page that auto pause held moves on to the next page first.
    void Resume();
    void Advance(float delta);
    // Breaks the lines to the control's width in the font.
    void WrapLines();

    VCTextLines lines;
    VCFontStyle font;
    int32_t lineHeight = 10;  // pixels per line in the STARWAR and RPG styles
    bool autoLineHeight = false;
    int32_t marqueeType = DEFAULT;
    float speed = 1.0f;
    int32_t repeatCount = 0;  // passes to run; 0 for ever
    bool autoPause = false;   // RPG: stop at the end of each full page
    bool paused = false;
    bool finished = true;  // until the first restart
    int32_t pageStart = 0;
    int32_t pageLines = 1;
    int32_t charWidth = 8;
    int32_t currentLine = 0;
    int32_t currentLineWidth = 0;
    int32_t repeatsDone = 0;
    uint32_t lastTick = 0;
    float progress = 0.0f;

private:
    bool HasCurrentLine() const;
    void EndPass();
    void UpdateRunning();
    void UpdateRolling();
    void UpdateTyping();
};
