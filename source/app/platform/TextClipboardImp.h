// The clipboard bridge on Linux: the desktop clipboard through SDL.
#pragma once

#include "controls/TextClipboard.h"

// Needs SDL's video subsystem (the window's); without it every operation answers false. Images are not
// carried: nothing in the terminal copies or pastes them.
class TextClipboardImp : public TextClipboard {
public:
    TextClipboardImp() = default;
    ~TextClipboardImp() override = default;

    // The clipboard's text; false (out untouched) when it holds none.
    bool GetText(std::string& out) override;
    // Null puts an empty text on the clipboard, as "" does.
    bool SetText(const char* utf8) override;
};
