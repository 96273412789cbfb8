// A watch over the labels a frame draws with one caption, the hand-drawn templates among them: a screen that
// draws its loading notice from a hidden label shows nothing of it in its controls' visibility.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "controls/VCLabel.h"

class CaptionWatch {
public:
    struct Drawn {
        const VCLabel* label =
            nullptr;  // to tell the label's owner by; it may be gone once the frame is over
        std::string caption;
        std::array<int32_t, 4> rect = {};  // left, top, width, height where it was drawn
    };

    // The watch that labels report to while they draw; null (the default) notes nothing.
    static CaptionWatch* Current() { return current_; }
    static void SetCurrent(CaptionWatch* watch) { current_ = watch; }

    // A new frame: what the last one drew is forgotten, and labels drawn with the caption are noted.
    void Begin(std::string caption) {
        caption_ = std::move(caption);
        drawn_.clear();
    }
    // Called by a label as it draws its caption.
    void Note(const VCLabel& label) {
        if (!caption_.empty() && label.caption == caption_)
            drawn_.push_back({&label, label.caption, {label.left, label.top, label.width, label.height}});
    }
    // The watched labels drawn since Begin, once per drawing.
    const std::vector<Drawn>& GetDrawn() const { return drawn_; }

private:
    static inline CaptionWatch* current_ = nullptr;
    std::string caption_;
    std::vector<Drawn> drawn_;
};
