// Small string utilities: character classes, grouped numbers, links, replacement and width truncation.
#include "globalfunc/StringUtil.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/JsonDoc.h"
#include "foundation/TextEncoding.h"

namespace {

// Explicit ranges keep the answer independent of the locale, and the bytes of multi-byte
// characters never match.
bool IsAsciiLetterOrDigit(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

}  // namespace

bool IsAlphanumeric(std::string_view text) {
    for (char ch : text) {
        if (!IsAsciiLetterOrDigit(ch))
            return false;
    }
    return true;
}

bool IsGroupedNumber(std::string_view text) {
    if (text.empty())
        return false;
    if (text.find(',') == std::string_view::npos)
        return true;
    std::string_view integer = text.substr(0, text.find('.'));
    if (integer.size() < text.size() && text.substr(integer.size()).find(',') != std::string_view::npos)
        return false;  // a separator among the decimals
    if (!integer.empty() && integer.front() == '-')
        integer.remove_prefix(1);
    if (integer.empty() || integer.front() < '0' || integer.front() > '9')
        return false;
    // Separators stand exactly at every fourth place counted from the end of the integer part.
    for (size_t i = 0; i < integer.size(); ++i) {
        // In "1,234" the comma has four characters left counting itself, as required; "12,34"
        // fails because a digit stands at that place.
        if ((integer[i] == ',') != ((integer.size() - i) % 4 == 0))
            return false;
    }
    return true;
}

bool RemoveChar(std::string& text, char ch) {
    const size_t before = text.size();
    std::erase(text, ch);
    return text.size() != before;
}

bool IsUrlChar(std::string_view ch) {
    static constexpr char kMarks[] = "-_.~!*'();:@&=+$,/?#[]";
    if (ch.size() != 1)
        return false;
    // strchr also finds the terminator of kMarks, so a NUL byte has to be excluded first.
    return IsAsciiLetterOrDigit(ch[0]) || (ch[0] != '\0' && std::strchr(kMarks, ch[0]) != nullptr);
}

void LinkifyUrls(std::string_view text, std::string& out) {
    static constexpr std::string_view kScheme = "http";
    // Built apart from out, so text may be a view of the same string.
    std::string result;
    size_t copied = 0;
    size_t found = text.find(kScheme);
    while (found != std::string_view::npos) {
        size_t end = found + kScheme.size();
        while (end < text.size() && IsUrlChar(text.substr(end, 1)))
            ++end;
        const std::string_view address = text.substr(found, end - found);
        result.append(text.substr(copied, found - copied));
        result.append("<a href=\"").append(address).append("\">").append(address).append("</a>");
        // Copying and searching both resume after the whole address, so a second "http" inside it,
        // as in a query, does not start a nested link.
        copied = end;
        found = text.find(kScheme, end);
    }
    result.append(text.substr(copied));
    out = std::move(result);
}

bool AssignJsonText(std::string_view source, std::string& out, bool unescape) {
    if (source.empty())
        return false;
    out = unescape ? JsonUnescape(source) : std::string(source);
    return true;
}

std::string ReplaceAll(std::string text, std::string_view what, std::string_view with) {
    // An empty pattern is found at every position, so the loop below would never end.
    if (what.empty())
        return text;
    size_t position = text.find(what);
    while (position != std::string::npos) {
        text.replace(position, what.size(), with);
        // Skipping the inserted text lets `with` contain `what` without looping forever. A match
        // formed by joining is left: removing "ab" from "aabb" gives "ab".
        position = text.find(what, position + with.size());
    }
    return text;
}

bool ContainsInt(int32_t value, const int32_t* values, int32_t count) {
    // A null array holds nothing, whatever the count; a zero or negative count skips the loop.
    if (!values)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        if (values[i] == value)
            return true;
    }
    return false;
}

std::string TruncateText(std::string_view text, int32_t width) {
    // Stepped on a terminated copy: the character reader looks at most up to the terminator.
    const std::string copy(text);
    size_t position = 0;
    int64_t columns = 0;
    while (position < copy.size()) {
        int size = Utf8CharSize(copy.c_str() + position, 0);
        if (size <= 0)
            size = 1;  // an embedded NUL
        // Each step moves at least one byte and never passes the end of the copy, whatever size
        // the reader reports.
        position = std::min(copy.size(), position + static_cast<size_t>(size));
        columns += size > 1 ? 2 : 1;
        // Tested after the character is counted, so a double-width one may overshoot: width 3
        // keeps two of them, 4 columns. A text that exactly fills the width also gets the dots
        // ("abcd" at 4 gives "abcd..."), and a width of 0 or less still keeps the first character.
        if (columns >= width)
            return copy.substr(0, position) + "...";
    }
    return copy;
}
