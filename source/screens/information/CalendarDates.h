// The date texts of the data service's calendars, read once for the calendar panel and page.
#pragma once

#include <string>

// A calendar date as eight digits "YYYYMMDD", from "YYYYMMDD", "YYYY/MM/DD" or "YYYY-MM-DD" with a real month
// and day; false for a shorter text or one that does not read, which the calendars leave out.
bool CalendarDateKey(const std::string& text, std::string& key);

// Today's UTC+8 date in that form.
std::string CalendarToday();
