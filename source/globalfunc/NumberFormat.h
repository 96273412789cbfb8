// Number texts: thousands grouping, signed decimals, large-number units and price texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Room for the longest grouped 32-bit value, "-2,147,483,648", and its terminator.
constexpr size_t kThousandsBufferSize = 15;

// The value in decimal with "," between groups of three digits ("-1,234,567"), NUL-terminated in `buffer`.
// False, with an empty text when `size` allows one, when the text does not fit in `size` bytes.
bool FormatThousands(int32_t value, char* buffer, size_t size);
// The leading integer of `text` (0 when there is none) grouped as above.
bool FormatThousandsText(std::string_view text, char* buffer, size_t size);

// Signed decimal text with grouped integer digits: "-" below zero, else "+" when showPlus is set (zero too).
// Decimals outside 0..20 are taken as the nearest of those.
std::string& FormatDecimalThousands(std::string& out, int decimals, bool showPlus, double value);
std::string& FormatDecimal(int decimals, std::string& out, double value);
// The value in units of 10^8 or 10^4 (from a tenth of a unit on) with the text table's unit word after it.
// Zero never gets a "+".
std::string& FormatLargeNumber(std::string& out, int decimals, bool showPlus, double value);
// The labels of one axis, all in one unit, so that "0.15萬" never stands beside "900.00": the unit
// FormatLargeNumber gives the largest magnitude among them, or a smaller one where that would print two
// different values alike. Zero takes the unit too, a value that is not finite none; no plus signs.
std::vector<std::string> FormatAxisLabels(const std::vector<double>& values, int decimals);
// Two decimals below 50, one below 500, none from there on.
std::string& FormatPriceText(std::string& out, float price);
