// SDL key events to the key codes the screens take.
#pragma once

#include <cstdint>

// What a key press becomes.
struct MappedKey {
    int32_t code = 0;    // the key code for AppKeyDown, or 0 for none
    bool back = false;   // Escape: the back or close request
};

// `sym` is the SDL key code, `ctrl` whether Control is held (it stands in for the system's command key).
MappedKey MapSdlKey(int32_t sym, bool ctrl);
