// The keys every watch-group dialog answers alike: Return and the arrows stop at the dialog, so the page
// under it keeps its selection, and the back request leaves it.
#pragma once

#include <functional>

struct UIMessage;

namespace watchgroups {

// Return does `onReturn` (nothing when empty) and goes no further, nor do Up and Down; the back request does
// `onBack`, when given. Whether the message was one of these: it is handled then.
bool TakeDialogKey(const UIMessage& message, bool* handled, const std::function<void()>& onReturn,
                   const std::function<void()>& onBack = {});

}  // namespace watchgroups
