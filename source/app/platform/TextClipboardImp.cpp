// The desktop clipboard through SDL2.
#include "app/platform/TextClipboardImp.h"

#include <SDL2/SDL.h>

// Both directions first check that SDL's video subsystem is up; the text SDL returns is an
// allocation of its own, so it is copied before SDL_free releases it.
bool TextClipboardImp::GetText(std::string& out) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText())
        return false;
    char* text = SDL_GetClipboardText();
    if (!text)
        return false;
    out = text;
    SDL_free(text);
    return true;
}

bool TextClipboardImp::SetText(const char* utf8) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    return SDL_SetClipboardText(utf8 ? utf8 : "") == 0;
}
