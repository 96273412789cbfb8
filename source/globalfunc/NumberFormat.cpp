// Number texts: thousands grouping, signed decimals, price texts.
#include "globalfunc/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/PrintText.h"

namespace {

// Decimals beyond this show nothing a double holds.
constexpr int kMaxDecimals = 20;

// "-1234567" -> "-1,234,567": the sign stays in front of the first group, never followed by a separator.
std::string GroupDigits(std::string_view integer) {
    std::string grouped;
    if (!integer.empty() && integer.front() == '-') {
        grouped += '-';
        integer.remove_prefix(1);
    }
    for (size_t i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0)
            grouped += ',';
        grouped += integer[i];
    }
    return grouped;
}

bool CopyToBuffer(const std::string& text, char* buffer, size_t size) {
    if (!buffer || size == 0)
        return false;
    if (text.size() >= size) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

bool FormatThousands(int32_t value, char* buffer, size_t size) {
    return CopyToBuffer(GroupDigits(std::to_string(value)), buffer, size);
}

bool FormatThousandsText(std::string_view text, char* buffer, size_t size) {
    int32_t value = 0;
    ParseInt(text, value);
    return FormatThousands(value, buffer, size);
}

std::string& FormatDecimalThousands(std::string& out, int decimals, bool showPlus, double value) {
    std::string sign;
    if (value < 0) {
        sign = "-";
        value = -value;
    } else {
        value = std::fabs(value);  // a negative zero prints as zero
        if (showPlus)
            sign = "+";
    }
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    const std::string printed = PrintText("%.*f", decimals, value);
    if (!std::isfinite(value)) {
        out = sign + printed;
        return out;
    }
    const size_t integerLength =
        decimals > 0 ? printed.size() - static_cast<size_t>(decimals) - 1 : printed.size();
    out = sign + GroupDigits(std::string_view(printed).substr(0, integerLength)) +
          printed.substr(integerLength);
    return out;
}

std::string& FormatDecimal(int decimals, std::string& out, double value) {
    return FormatDecimalThousands(out, decimals, false, value);
}

std::string& FormatLargeNumber(std::string& out, int decimals, bool showPlus, double value) {
    // Text-table entries of the unit words of 10^4 and 10^8.
    constexpr int32_t kTenThousandWord = 35;
    constexpr int32_t kHundredMillionWord = 36;
    // A tenth of a unit, as the single-precision 0.1 widened: 1,000 stays plain, 1,001 is 0.1 of 10^4.
    constexpr double kTenthOfUnit = static_cast<double>(0.1f);

    const char* sign = value < 0 ? "-" : (value > 0 && showPlus) ? "+" : "";
    const double magnitude = std::fabs(value);
    const double tenThousands = magnitude / 10000;
    const double hundredMillions = tenThousands / 10000;
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    std::string unit;
    double shown = magnitude;
    if (hundredMillions >= kTenthOfUnit) {
        GetText(unit, kHundredMillionWord);
        shown = hundredMillions;
    } else if (tenThousands >= kTenthOfUnit) {
        GetText(unit, kTenThousandWord);
        shown = tenThousands;
    }
    out = sign + PrintText("%.*f%s", decimals, shown, unit.c_str());
    return out;
}

std::string& FormatPriceText(std::string& out, float price) {
    const int decimals = price < 50 ? 2 : price < 500 ? 1 : 0;
    out = PrintText("%.*f", decimals, static_cast<double>(price));
    return out;
}
