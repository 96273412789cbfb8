// The soft keyboard over the window's text input.
#include "app/platform/SoftKeyboardImp.h"

#include "app/shell/AppCore.h"
#include "ui/UIMessage.h"

// Turns the window's text input on and off for the focused edit and notes whether that edit is
// multi-line; the flags change before the message goes out, so its receivers already see them.
SoftKeyboardImp* SoftKeyboardImp::Instance() {
    static SoftKeyboardImp instance;
    return &instance;
}

bool SoftKeyboardImp::Show(const char*, int32_t, int32_t inputKind) {
    shouldReturn_ = inputKind == kInputKindMultiLine;
    shown_ = true;
    AppStartTextInput();
    AppSoftKeyboardEvent(kMsgKeyboardShown, 0, static_cast<uint64_t>(int64_t{-1000}));
    return true;
}

bool SoftKeyboardImp::Hide() {
    shown_ = false;
    AppStopTextInput();
    AppSoftKeyboardEvent(kMsgKeyboardHidden, 0, 0);
    return true;
}
