// The market clock the list screens' tests pin: a second they set, read back by the screens.
#pragma once

#include <ctime>

namespace listtest {

// One per test binary: each test sets it before it installs the clock.
inline std::time_t pinnedSeconds = 0;
inline std::time_t PinnedClock() { return pinnedSeconds; }

}  // namespace listtest
