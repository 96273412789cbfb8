// The soft keyboard on Linux: SDL's text input (input methods included) at the focused edit's caret.
#pragma once

#include "app/platform/SoftKeyboard.h"

// Typed and composed text arrive as SDL text events, which the window hands to AppTextInput; editing keys
// arrive as key events. Show and Hide tell the screens with messages 341 and 342.
class SoftKeyboardImp : public SoftKeyboard {
public:
    static SoftKeyboardImp* Instance();

    bool Show(const char* text, int32_t caret, int32_t inputKind) override;
    bool Hide() override;

    // Whether the last Show was for an edit that takes Return as text (Return still arrives as key 13).
    bool ShouldReturn() const { return shouldReturn_; }
    bool IsShown() const { return shown_; }

private:
    bool shouldReturn_ = false;
    bool shown_ = false;
};
