// The soft-keyboard bridge: typing and input-method text for the focused edit.
#pragma once

#include <cstdint>

// The one implementation is SoftKeyboardImp; callers own nothing of it.
class SoftKeyboard {
public:
    // Input kind of an edit that takes Return as text.
    static constexpr int32_t kInputKindMultiLine = 6;

    virtual ~SoftKeyboard() = default;
    // Starts text input for the focused edit; the edit's text stays where it is. True.
    virtual bool Show(const char* text, int32_t caret, int32_t inputKind) = 0;
    // Ends text input. True.
    virtual bool Hide() = 0;
};
