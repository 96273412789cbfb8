// Reading values from the front of a text and appending them as space-separated text; token lists.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// ParseValue family: reads one value from the front of `text` as formatted stream input does (leading white
// space skipped) and returns the text after it, white space included. When the read fails the result is empty
// and the value holds 0, or the type's limit for an integer out of range; an empty or blank text leaves the
// value as it was. Numbers are read in the C locale whatever the process's locale.
std::string ParseInt(std::string_view text, int32_t& value);
// The integer a text begins with, as ParseInt reads it; 0 when it begins with none.
int32_t LeadingInt(std::string_view text);
// As ParseInt for amounts that outgrow 32 bits.
std::string ParseLong(std::string_view text, int64_t& value);
// A leading minus sign is accepted and wraps, as stream input of an unsigned value does ("-1" gives 2^32 -
// 1).
std::string ParseUnsigned(std::string_view text, uint32_t& value);
std::string ParseShort(std::string_view text, int16_t& value);
std::string ParseFloat(std::string_view text, float& value);
// As ParseFloat for a double; an out-of-range number fails with the largest value of its sign.
std::string ParseDoublePrefix(std::string_view text, double& value);
// The same reading as ParseUnsigned, under the name the data centre's callers use.
std::string ParseUIntPrefix(std::string_view text, uint32_t& value);
// Two int32 separated by white space, each read as ParseInt reads it; the rest follows the second. When the
// first fails the second is left as it was, as chained stream input leaves it.
std::string ParseIntPairPrefix(std::string_view text, std::pair<int32_t, int32_t>& value);
// Three floats separated by white space, each read as ParseFloat reads it, in the same way.
std::string ParseFloatTriplePrefix(std::string_view text, float (&value)[3]);
// The integer 0 or 1; any other number fails and leaves true.
std::string ParseBool(std::string_view text, bool& value);
// "2024/03/05 09:30:00" as ReadDateTime reads it; the rest is empty unless the whole form was there.
std::string ParseDateTime(std::string_view text, std::tm& value);

// AppendValueText family: appends one space when `text` is not empty, then the value; returns `text`.
std::string& AppendTextInt(std::string& text, int32_t value);
std::string& AppendIntText(std::string& text, uint32_t value);
std::string& AppendShortText(std::string& text, int16_t value);
std::string& AppendTextULong(std::string& text, uint64_t value);
// Six significant digits as %g writes them: 2, 1.5, 0.1, 1.23457e+06.
std::string& AppendTextFloat(std::string& text, float value);
// A double in the same six-significant-digit form.
std::string& AppendDoubleText(std::string& text, double value);
std::string& AppendBoolText(std::string& text, bool value);
// "2024/03/05 09:07:03" as WriteDateTime writes it.
std::string& AppendDateTime(std::string& text, const std::tm& value);

// The pieces one after the other.
std::string Concatenated(const std::vector<std::string>& pieces);

// Every field of `text` between `separator` bytes, empty ones included, as views into `text`: "" is one empty
// field, "a,,b" three. A record read by position keeps its places.
std::vector<std::string_view> SplitFields(std::string_view text, char separator);

// The non-empty pieces of a text split at one separator byte.
struct TextTokenList {
    std::vector<std::string> items;
    int32_t separator = 0;

    TextTokenList() = default;
    TextTokenList(std::string_view text, int32_t separatorChar);
    // Empties the list and fills it from `text`.
    void Split(std::string_view text, int32_t separatorChar);
};

// The non-empty pieces of a text split at one separator byte, each read with ParseInt (0 when not a number).
struct IntTokenList {
    std::vector<int32_t> values;
    int32_t separator = 0;

    IntTokenList() = default;
    IntTokenList(std::string_view text, int32_t separatorChar);
};
