// SDL keys to the screens' key codes: Return and Enter 13, the arrows, Delete, Escape as the back request,
// and copy, cut and paste only with Control held.
#include "app/platform/SdlKeys.h"

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

namespace {

TEST(SdlKeysTest, MapsKeysToTheirCodes) {
    const struct {
        int32_t sym;
        bool ctrl;
        int32_t code;
        bool back;
    } cases[] = {
        {SDLK_RETURN, false, 13, false}, {SDLK_KP_ENTER, false, 13, false}, {SDLK_ESCAPE, false, 0, true},
        {SDLK_ESCAPE, true, 0, false},   {SDLK_UP, false, 38, false},       {SDLK_DOWN, true, 40, false},
        {SDLK_LEFT, false, 37, false},   {SDLK_RIGHT, false, 39, false},    {SDLK_DELETE, false, 46, false},
        {SDLK_BACKSPACE, false, 8, false}, {SDLK_TAB, false, 9, false},     {SDLK_HOME, false, 36, false},
        {SDLK_END, false, 35, false},    {SDLK_LSHIFT, false, 16, false},   {SDLK_RCTRL, false, 17, false},
        {SDLK_c, true, 99, false},       {SDLK_x, true, 120, false},        {SDLK_v, true, 118, false},
        {SDLK_c, false, 0, false},       {SDLK_a, false, 0, false},         {SDLK_F1, false, 0, false},
    };
    for (const auto& c : cases) {
        const MappedKey key = MapSdlKey(c.sym, c.ctrl);
        EXPECT_EQ(key.code, c.code) << SDL_GetKeyName(c.sym) << (c.ctrl ? " with Control" : "");
        EXPECT_EQ(key.back, c.back) << SDL_GetKeyName(c.sym);
    }
}

}  // namespace
