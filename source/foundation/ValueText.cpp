// Reading values from the front of a text and appending them as space-separated text; token lists.
#include "foundation/ValueText.h"

#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>
#include <type_traits>

#include <locale.h>  // newlocale
#include <stdlib.h>  // strtof_l

#include "foundation/Clock.h"

namespace {

// The white space of the C locale, which formatted stream input skips.
bool IsStreamSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Position of the first character that is not white space; text.size() when there is none, in which case
// stream input fails without touching the value.
size_t SkipSpace(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && IsStreamSpace(text[pos]))
        ++pos;
    return pos;
}

std::string RestFrom(std::string_view text, size_t pos) {
    return std::string(text.substr(pos));
}

// An optional sign and decimal digits, as the stream reads integers. `magnitude` saturates at the largest
// 64-bit value; the digits after an overflow are still consumed.
struct IntegerScan {
    bool digits = false;
    bool negative = false;
    bool overflow = false;
    uint64_t magnitude = 0;
    size_t end = 0;
};

IntegerScan ScanInteger(std::string_view text, size_t pos) {
    IntegerScan scan;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        scan.negative = text[pos] == '-';
        ++pos;
    }
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        scan.digits = true;
        const uint64_t digit = static_cast<uint64_t>(text[pos] - '0');
        if (scan.magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            scan.overflow = true;
        else
            scan.magnitude = scan.magnitude * 10 + digit;
    }
    scan.end = pos;
    return scan;
}

// Integers are read as the stream reads them: through a 64-bit magnitude, then limited to the type. A signed
// type saturates at either limit; an unsigned one saturates at its maximum and takes a minus sign by
// wrapping, as stream input of an unsigned value does.
template <typename T>
std::string ParseInteger(std::string_view text, T& value) {
    const size_t start = SkipSpace(text);
    if (start == text.size())
        return {};
    const IntegerScan scan = ScanInteger(text, start);
    if (!scan.digits) {
        value = 0;
        return {};
    }
    const uint64_t maxMagnitude = static_cast<uint64_t>(std::numeric_limits<T>::max());
    if constexpr (std::is_signed_v<T>) {
        if (scan.negative) {
            if (scan.overflow || scan.magnitude > maxMagnitude + 1) {
                value = std::numeric_limits<T>::min();
                return {};
            }
            // Negated as unsigned: the magnitude of a 64-bit minimum has no positive int64.
            value = static_cast<T>(static_cast<int64_t>(uint64_t{0} - scan.magnitude));
            return RestFrom(text, scan.end);
        }
    }
    if (scan.overflow || scan.magnitude > maxMagnitude) {
        value = std::numeric_limits<T>::max();
        return {};
    }
    const T magnitude = static_cast<T>(scan.magnitude);
    value = scan.negative ? static_cast<T>(T{0} - magnitude) : magnitude;  // only an unsigned type gets here
    return RestFrom(text, scan.end);
}

// The characters formatted stream input gathers for a floating-point number: [sign] digits [. digits]
// [e [sign] digits], the exponent only after a digit of the mantissa.
size_t ScanFloatToken(std::string_view text, size_t pos) {
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        ++pos;
    bool mantissa = false;
    bool point = false;
    while (pos < text.size()) {
        const char c = text[pos];
        if (IsDigit(c)) {
            mantissa = true;
        } else if (c == '.' && !point) {
            point = true;
        } else if ((c == 'e' || c == 'E') && mantissa) {
            ++pos;
            if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
                ++pos;
            while (pos < text.size() && IsDigit(text[pos]))
                ++pos;
            return pos;
        } else {
            break;
        }
        ++pos;
    }
    return pos;
}

// The C locale, so a process locale with a decimal comma cannot change how numbers read.
locale_t ClassicNumericLocale() {
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

void AppendSeparated(std::string& text, std::string_view value) {
    if (!text.empty())
        text += ' ';
    text += value;
}

template <typename T>
std::string& AppendInteger(std::string& text, T value) {
    char digits[24];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
    AppendSeparated(text, std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
    return text;
}

// Splits at the separator byte and hands each non-empty piece to `take`.
template <typename Take>
void ForEachPiece(std::string_view text, int32_t separatorChar, Take take) {
    const char separator = static_cast<char>(separatorChar);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            take(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

std::string ParseInt(std::string_view text, int32_t& value) {
    return ParseInteger(text, value);
}

int32_t LeadingInt(std::string_view text) {
    int32_t value = 0;
    ParseInt(text, value);
    return value;
}

std::string ParseLong(std::string_view text, int64_t& value) {
    return ParseInteger(text, value);
}

std::string ParseShort(std::string_view text, int16_t& value) {
    return ParseInteger(text, value);
}

std::string ParseUnsigned(std::string_view text, uint32_t& value) {
    return ParseInteger(text, value);
}

std::string ParseBool(std::string_view text, bool& value) {
    const size_t start = SkipSpace(text);
    if (start == text.size())
        return {};
    const IntegerScan scan = ScanInteger(text, start);
    if (!scan.digits) {
        value = false;
        return {};
    }
    if (scan.overflow || scan.magnitude > 1 || (scan.negative && scan.magnitude == 1)) {
        value = true;
        return {};
    }
    value = scan.magnitude == 1;
    return RestFrom(text, scan.end);
}

namespace {

// ParseFloat and ParseDoublePrefix: the token formatted stream input would take, converted in the C locale;
// an overflow gives the type's largest value and fails, as stream input does.
template <class T>
std::string ParseFloating(std::string_view text, T& value, T (*convert)(const char*, char**, locale_t)) {
    const size_t start = SkipSpace(text);
    if (start == text.size())
        return {};
    const size_t end = ScanFloatToken(text, start);
    // Most numbers take the quick road: from_chars rounds as strtof does and needs no copy or locale. It takes
    // no "+" and reports underflow as well as overflow as out of range, so those go the long way below.
    const size_t digits = start + (text[start] == '+' ? 1 : 0);
    if (digits < end) {
        T quick = 0;
        const char* const tokenEnd = text.data() + end;
        const std::from_chars_result result = std::from_chars(text.data() + digits, tokenEnd, quick);
        if (result.ec == std::errc() && result.ptr == tokenEnd) {
            value = quick;
            return RestFrom(text, end);
        }
    }
    const std::string token(text.substr(start, end - start));
    char* parsedEnd = nullptr;
    const T parsed = convert(token.c_str(), &parsedEnd, ClassicNumericLocale());
    if (token.empty() || parsedEnd != token.c_str() + token.size()) {
        value = 0;
        return {};
    }
    if (std::isinf(parsed)) {
        value = parsed > 0 ? std::numeric_limits<T>::max() : -std::numeric_limits<T>::max();
        return {};
    }
    value = parsed;
    return RestFrom(text, end);
}

}  // namespace

std::string ParseFloat(std::string_view text, float& value) {
    return ParseFloating(text, value, strtof_l);
}

std::string ParseDoublePrefix(std::string_view text, double& value) {
    return ParseFloating(text, value, strtod_l);
}

std::string ParseUIntPrefix(std::string_view text, uint32_t& value) {
    return ParseUnsigned(text, value);
}

std::string ParseIntPairPrefix(std::string_view text, std::pair<int32_t, int32_t>& value) {
    // A failed or final read returns an empty rest, which leaves the next member as it was.
    return ParseInt(ParseInt(text, value.first), value.second);
}

std::string ParseFloatTriplePrefix(std::string_view text, float (&value)[3]) {
    std::string rest(text);
    for (float& member : value)
        rest = ParseFloat(rest, member);
    return rest;
}

std::string ParseDateTime(std::string_view text, std::tm& value) {
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    ReadDateTime(in, value);
    if (in.fail() || in.eof())
        return {};
    const std::streamoff pos = in.tellg();
    return pos < 0 ? std::string() : RestFrom(text, static_cast<size_t>(pos));
}

std::string& AppendTextInt(std::string& text, int32_t value) {
    return AppendInteger(text, value);
}

std::string& AppendIntText(std::string& text, uint32_t value) {
    return AppendInteger(text, value);
}

std::string& AppendShortText(std::string& text, int16_t value) {
    return AppendInteger(text, value);
}

std::string& AppendTextULong(std::string& text, uint64_t value) {
    return AppendInteger(text, value);
}

std::string& AppendTextFloat(std::string& text, float value) {
    // to_chars formats as %g does in the C locale, whatever the process's locale.
    char digits[48];
    const std::to_chars_result result = std::to_chars(
        digits, digits + sizeof digits, static_cast<double>(value), std::chars_format::general, 6);
    AppendSeparated(text, std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
    return text;
}

std::string& AppendDoubleText(std::string& text, double value) {
    char digits[48];
    const std::to_chars_result result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
    AppendSeparated(text, std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
    return text;
}

std::string& AppendBoolText(std::string& text, bool value) {
    AppendSeparated(text, value ? "1" : "0");
    return text;
}

std::string& AppendDateTime(std::string& text, const std::tm& value) {
    std::ostringstream out;
    WriteDateTime(out, value);
    AppendSeparated(text, out.str());
    return text;
}

std::string Concatenated(const std::vector<std::string>& pieces) {
    std::string out;
    for (const std::string& piece : pieces)
        out += piece;
    return out;
}

std::vector<std::string_view> SplitFields(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    for (size_t from = 0;;) {
        const size_t at = text.find(separator, from);
        fields.push_back(text.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos)
            return fields;
        from = at + 1;
    }
}

TextTokenList::TextTokenList(std::string_view text, int32_t separatorChar) {
    Split(text, separatorChar);
}

void TextTokenList::Split(std::string_view text, int32_t separatorChar) {
    items.clear();
    separator = separatorChar;
    ForEachPiece(text, separatorChar, [this](std::string_view piece) { items.emplace_back(piece); });
}

IntTokenList::IntTokenList(std::string_view text, int32_t separatorChar) : separator(separatorChar) {
    ForEachPiece(text, separatorChar, [this](std::string_view piece) {
        int32_t number = 0;
        ParseInt(piece, number);
        values.push_back(number);
    });
}
