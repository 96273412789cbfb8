// Calendar date texts: the forms the data service writes, read into one comparable form.
#include "screens/information/CalendarDates.h"

#include <cstdio>

#include "foundation/Clock.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits at [from, from + count) of the text as a number, or -1.
int DigitsAt(const std::string& text, size_t from, size_t count) {
    if (from + count > text.size())
        return -1;
    int value = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (!IsDigit(text[i]))
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

bool CalendarDateKey(const std::string& text, std::string& key) {
    int year = DigitsAt(text, 0, 4), month = -1, day = -1;
    if (year < 0)
        return false;
    if (text.size() >= 10 && (text[4] == '/' || text[4] == '-') && text[7] == text[4]) {
        month = DigitsAt(text, 5, 2);
        day = DigitsAt(text, 8, 2);
    } else {
        month = DigitsAt(text, 4, 2);
        day = DigitsAt(text, 6, 2);
    }
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    char out[40];
    std::snprintf(out, sizeof out, "%04d%02d%02d", year, month, day);
    key = out;
    return true;
}

std::string CalendarToday() {
    std::string today;
    GetTodayText(today);
    return today;
}
