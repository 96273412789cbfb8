// GLX's entry points are fetched through the context maker's lookup, as every entry point newer than 1.1:
// the drawing library links no OpenGL provider of its own.
#include "graphics/SubBufferPresenter.h"

#include <algorithm>
#include <cstring>

#include "graphics/GLFunctions.h"

namespace {

constexpr int kGlxScreen = 0x800C;  // GLX_SCREEN

// `name` as a whole word of a space-separated extension list.
bool Lists(const char* extensions, const char* name) {
    if (!extensions)
        return false;
    const size_t length = std::strlen(name);
    for (const char* at = extensions; (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool starts = at == extensions || at[-1] == ' ';
        if (starts && (at[length] == ' ' || at[length] == '\0'))
            return true;
    }
    return false;
}

template <class Proc>
Proc Fetch(const char* name) {
    return reinterpret_cast<Proc>(GetGLProcAddress(name));
}

}  // namespace

bool SubBufferPresenter::Available() {
    if (looked_)
        return copy_ != nullptr;
    looked_ = true;
    // A lookup may hand out a stub for any name, so the extension must be listed for the current screen.
    currentDisplay_ = Fetch<Current>("glXGetCurrentDisplay");
    currentDrawable_ = Fetch<CurrentDrawable>("glXGetCurrentDrawable");
    const auto currentContext = Fetch<Current>("glXGetCurrentContext");
    const auto queryContext = Fetch<int (*)(void*, void*, int, int*)>("glXQueryContext");
    const auto queryExtensions = Fetch<const char* (*)(void*, int)>("glXQueryExtensionsString");
    const auto copy = Fetch<Copy>("glXCopySubBufferMESA");
    swap_ = Fetch<Swap>("glXSwapBuffers");
    if (!currentDisplay_ || !currentDrawable_ || !currentContext || !queryContext || !queryExtensions ||
        !copy || !swap_)
        return false;
    void* display = currentDisplay_();
    void* context = currentContext();
    int screen = 0;
    if (!display || !context || !currentDrawable_() || queryContext(display, context, kGlxScreen, &screen) != 0)
        return false;
    if (!Lists(queryExtensions(display, screen), "GLX_MESA_copy_sub_buffer"))
        return false;
    copy_ = copy;
    return true;
}

bool SubBufferPresenter::HoldsPicture(int32_t width, int32_t height) const {
    return copy_ && width > 0 && height > 0 && width == heldWidth_ && height == heldHeight_;
}

void SubBufferPresenter::FollowSize(int32_t width, int32_t height) {
    if (!copy_ || (heldWidth_ == 0 && heldHeight_ == 0) || (width == heldWidth_ && height == heldHeight_))
        return;
    void* display = currentDisplay_();
    const unsigned long drawable = display ? currentDrawable_() : 0;
    if (drawable)
        swap_(display, drawable);
    Forget();
}

bool SubBufferPresenter::Present(int32_t width, int32_t height, const int32_t area[4]) {
    void* display = copy_ ? currentDisplay_() : nullptr;
    const unsigned long drawable = display ? currentDrawable_() : 0;
    if (!drawable || width <= 0 || height <= 0) {
        Forget();
        return false;
    }
    int32_t left = 0, top = 0, right = width, bottom = height;
    if (area) {
        left = std::clamp(area[0], 0, width);
        right = std::clamp(area[2], left, width);
        top = std::clamp(area[1], 0, height);
        bottom = std::clamp(area[3], top, height);
    }
    // GLX counts rows from the bottom; the copy flushes the drawing first.
    if (right > left && bottom > top)
        copy_(display, drawable, left, height - bottom, right - left, bottom - top);
    heldWidth_ = width;
    heldHeight_ = height;
    return true;
}
