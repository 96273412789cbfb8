/*
 * Sorts a dialog's message into back request, Return, arrow or anything else, and sets the handled
 * flag only for those it takes, leaving the flag untouched for the rest.
 */
#include "screens/watchlists/DialogKeys.h"

#include <cstdint>

#include "ui/ScreenKit.h"
#include "ui/UIMessage.h"

namespace watchgroups {

bool TakeDialogKey(const UIMessage& message, bool* handled, const std::function<void()>& onReturn,
                   const std::function<void()>& onBack) {
    if (message.id == kMsgBack && onBack) {
        onBack();
        *handled = true;
        return true;
    }
    if (message.id != kMsgKeyDown)
        return false;
    const auto key = static_cast<int32_t>(message.p1);
    if (key != kit::kKeyEnter && key != kit::kKeyUp && key != kit::kKeyDown)
        return false;
    // Return is taken even without an action.
    if (key == kit::kKeyEnter && onReturn)
        onReturn();
    *handled = true;
    return true;
}

}  // namespace watchgroups
