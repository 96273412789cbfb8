// Small string utilities: character classes, grouped numbers, links, replacement and width truncation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Only ASCII letters and digits (true for an empty text).
bool IsAlphanumeric(std::string_view text);
// A number whose "," (if any) separate groups of three integer digits, the first character after an
// optional "-" being a digit. Texts without "," pass; an empty text does not.
bool IsGroupedNumber(std::string_view text);
// Removes every `ch`; true when there was one.
bool RemoveChar(std::string& text, char ch);
// One byte that may stand in a web address.
bool IsUrlChar(std::string_view ch);
// The text with every "http..." address made a link: <a href="address">address</a>.
void LinkifyUrls(std::string_view text, std::string& out);
// out = source (JSON-unescaped when asked); false, leaving out alone, for an empty source.
bool AssignJsonText(std::string_view source, std::string& out, bool unescape);
// Every `what` replaced by `with`; the search goes on after each replacement. An empty `what` changes
// nothing.
std::string ReplaceAll(std::string text, std::string_view what, std::string_view with);
// One of the first `count` entries equals `value`.
bool ContainsInt(int32_t value, const int32_t* values, int32_t count);
// The text cut to `width` columns (a multi-byte character counts 2), "..." appended when the width was
// reached.
std::string TruncateText(std::string_view text, int32_t width);
