// Number texts: thousands grouping, signed decimals, large numbers and axis labels in units, price texts.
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

// The units of FormatLargeNumber, smallest first: none, 10^4 and 10^8.
constexpr int kPlainUnit = 0;
constexpr int kTenThousandUnit = 1;
constexpr int kHundredMillionUnit = 2;

int LargeUnitOf(double magnitude) {
    // A tenth of a unit, as the single-precision 0.1 widened: 1,000 stays plain, 1,001 is 0.1 of 10^4.
    constexpr double kTenthOfUnit = static_cast<double>(0.1f);
    if (magnitude / 10000 / 10000 >= kTenthOfUnit)
        return kHundredMillionUnit;
    return magnitude / 10000 >= kTenthOfUnit ? kTenThousandUnit : kPlainUnit;
}

// The value in `unit` with its unit word from the text table (entries 35 and 36), "-" before a negative
// value and "+" before a positive one when asked.
std::string PrintLargeNumber(int decimals, bool showPlus, double value, int unit) {
    constexpr int32_t kUnitWords[] = {0, 35, 36};
    const char* sign = value < 0 ? "-" : (value > 0 && showPlus) ? "+" : "";
    std::string word;
    if (unit != kPlainUnit)
        GetText(word, kUnitWords[unit]);
    double shown = std::fabs(value);
    for (int u = kPlainUnit; u < unit; ++u)
        shown /= 10000;
    return sign + PrintText("%.*f%s", std::clamp(decimals, 0, kMaxDecimals), shown, word.c_str());
}

// Whether two different values got the same text.
bool TwoValuesReadAlike(const std::vector<double>& values, const std::vector<std::string>& labels) {
    for (size_t i = 0; i < values.size(); ++i)
        for (size_t j = i + 1; j < values.size(); ++j)
            if (values[i] != values[j] && labels[i] == labels[j])
                return true;
    return false;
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
    out = PrintLargeNumber(decimals, showPlus, value, LargeUnitOf(std::fabs(value)));
    return out;
}

std::vector<std::string> FormatAxisLabels(const std::vector<double>& values, int decimals) {
    double largest = 0.0;
    for (double v : values)
        if (std::isfinite(v))
            largest = std::max(largest, std::fabs(v));
    std::vector<std::string> labels(values.size());
    for (int unit = LargeUnitOf(largest);; --unit) {
        for (size_t i = 0; i < values.size(); ++i)
            labels[i] =
                PrintLargeNumber(decimals, false, values[i], std::isfinite(values[i]) ? unit : kPlainUnit);
        if (unit == kPlainUnit || !TwoValuesReadAlike(values, labels))
            return labels;
    }
}

std::string& FormatPriceText(std::string& out, float price) {
    const int decimals = price < 50 ? 2 : price < 500 ? 1 : 0;
    out = PrintText("%.*f", decimals, static_cast<double>(price));
    return out;
}
