// The morning reset windows of the day's data, on the UTC+8 wall clock.
#pragma once

#include <ctime>

// Whether a reset is due at `now` when the last one ran at `last`: 08:25:30, 08:30:00 and 09:00:00 each fire
// once a day. A machine that slept through a window resets at the first check after 09:00 of a day whose
// 09:00 reset has not run, whatever the hour.
bool DailyResetDue(const std::tm& now, const std::tm& last);
