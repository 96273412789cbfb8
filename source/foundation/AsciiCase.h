// ASCII character helpers that ignore the process locale: case folding, case-insensitive comparison and
// hexadecimal digits.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// Only 'A'-'Z' change; every other byte, UTF-8 sequences included, is kept as it is.
constexpr char AsciiToLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline void AsciiLowerInPlace(std::string& text)
{
    std::transform(text.begin(), text.end(), text.begin(), AsciiToLower);
}

inline std::string AsciiLower(std::string_view text)
{
    std::string out(text);
    AsciiLowerInPlace(out);
    return out;
}

constexpr bool AsciiEqualsIgnoreCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiToLower(x) == AsciiToLower(y); });
}

constexpr bool AsciiEndsWithIgnoreCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && AsciiEqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

// The value of one hexadecimal digit (either case), or -1.
constexpr int AsciiHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
