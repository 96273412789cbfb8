// SDL key events to the key codes the screens take (the Windows virtual-key numbers).
#include "app/platform/SdlKeys.h"

#include <SDL2/SDL_keycode.h>

MappedKey MapSdlKey(int32_t sym, bool ctrl) {
    MappedKey out;
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: out.code = 13; break;
    case SDLK_ESCAPE: out.back = !ctrl; break;
    case SDLK_BACKSPACE: out.code = 8; break;
    case SDLK_TAB: out.code = 9; break;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: out.code = 16; break;
    case SDLK_LCTRL:
    case SDLK_RCTRL: out.code = 17; break;
    case SDLK_END: out.code = 35; break;
    case SDLK_HOME: out.code = 36; break;
    case SDLK_LEFT: out.code = 37; break;
    case SDLK_UP: out.code = 38; break;
    case SDLK_RIGHT: out.code = 39; break;
    case SDLK_DOWN: out.code = 40; break;
    case SDLK_DELETE: out.code = 46; break;
    // Copy, cut and paste reach the edits as the letters with Control held.
    case SDLK_c: out.code = ctrl ? 99 : 0; break;
    case SDLK_x: out.code = ctrl ? 120 : 0; break;
    case SDLK_v: out.code = ctrl ? 118 : 0; break;
    default: break;
    }
    return out;
}
