// What the financial report panel's files share in reading the data centre's lists and writing cell texts.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/GuardedList.h"
#include "foundation/StringPreset.h"

namespace reportdata {

// The index of the first record keyed `key`, or -1.
template <class T>
int64_t IndexOf(const GuardedList<T>& list, const std::string& key) {
    for (size_t i = 0;; ++i) {
        RefPtr<T> record = list.At(i);
        if (!record)
            return -1;
        if (record->Key() == key)
            return static_cast<int64_t>(i);
    }
}

// The text-table number form of a value ("n" and text 9); a non-finite value shows "-".
inline std::string NumberCell(double value, int32_t textId = 9) {
    if (!std::isfinite(value))
        return "n-";
    std::string text;
    GetText(text, textId, value);
    return "n" + text;
}

// Six leading digits of a key as an integer (YYYYMM, YYYY0Q); 0 when the text is shorter or not digits.
inline int32_t KeyNumber(std::string_view key, size_t digits = 6) {
    if (key.size() < digits)
        return 0;
    int32_t value = 0;
    for (size_t i = 0; i < digits; ++i) {
        if (key[i] < '0' || key[i] > '9')
            return 0;
        value = value * 10 + (key[i] - '0');
    }
    return value;
}

// "3Q23" from the quarter key "202303"; the key itself when shorter than six characters.
inline std::string QuarterLabel(const std::string& key) {
    if (key.size() < 6)
        return key;
    return std::string(1, key[5]) + "Q" + key.substr(2, 2);
}

// "2023" from the quarter label "4Q23".
inline std::string YearLabel(const std::string& label) {
    return "20" + (label.size() > 2 ? label.substr(2) : std::string());
}

}  // namespace reportdata
