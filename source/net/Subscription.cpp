// The live record base, the details decoder and the comma-text helpers.
#include "net/Subscription.h"

#include <climits>
#include <initializer_list>
#include <vector>

#include "foundation/Base64.h"
#include "foundation/DataNode.h"
#include "foundation/Gzip.h"
#include "foundation/JsonDoc.h"
#include "foundation/ValueText.h"

void Subscription::ParseMessage(std::string_view body) {
    DataNode root;
    if (!JsonDoc(&root).Parse(body))
        return;
    const DataNode* member = root.FindChild("content");
    // The member's value is itself text for ParseContent to read. When it is absent or empty, or
    // the body is not JSON, `parsed` keeps its earlier value.
    if (member && !member->value.empty())
        parsed = ParseContent(member->value);
}

void Subscription::DecodeContent(std::vector<std::string>& rows) {
    if (content.empty())
        return;
    std::vector<unsigned char> text;
    // A failed or empty result leaves both `rows` and `content` as they were, so the details still
    // count as waiting.
    if (!InflateDetails(content, text) || text.empty())
        return;
    rows.clear();
    CutDetailsRows(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), rows);
    // Empty `content` is the sign that the details are decoded; the stock and index readers then
    // merge live rows directly instead of queuing them.
    content.clear();
}

bool InflateDetails(std::string_view base64, std::vector<unsigned char>& out, size_t maxBytes) {
    out.clear();
    const std::string packed = Base64Decode(base64);
    // The size check protects the cast to int below. Details that decode to no bytes count as a
    // failure.
    return !packed.empty() && packed.size() <= size_t(INT32_MAX) &&
           GunzipBuffer(packed.data(), static_cast<int>(packed.size()), out, maxBytes);
}

std::string DecodeDetailsText(std::string_view base64, size_t maxBytes) {
    std::vector<unsigned char> inflated;
    // Failure and a genuinely empty text look the same to the caller: both give an empty string.
    if (!InflateDetails(base64, inflated, maxBytes))
        return std::string();
    return std::string(inflated.begin(), inflated.end());
}

namespace {

// One row piece without its double quotes; an empty piece gives no row.
void AppendRow(std::string_view piece, std::vector<std::string>& rows) {
    if (piece.empty())
        return;
    // The row starts at the piece's full length, since removing quotes can only shorten it. Each
    // character is written, but a quote does not advance `out`, so the next one overwrites it:
    // "0901","50" becomes 0901,50.
    std::string& row = rows.emplace_back(piece.size(), '\0');
    char* out = row.data();
    for (const char ch : piece) {
        *out = ch;
        out += ch != '"';  // branch-free: the quotes are every few characters
    }
    row.resize(static_cast<size_t>(out - row.data()));
}

}  // namespace

void CutDetailsRows(std::string_view text, std::vector<std::string>& rows) {
    // The pieces start after the two opening brackets; the last one ends before the two closing ones.
    const size_t size = text.size();
    // For [["a","1"],["b","2"]] the first piece starts at offset 2 and ends at the "],["
    // separator. The search resumes three characters later, and the rest is cut after the loop.
    size_t start = 2;
    while (start < size) {
        const size_t hit = text.find("],[", start);
        if (hit == std::string_view::npos)
            break;
        AppendRow(text.substr(start, hit - start), rows);
        start = hit + 3;
    }
    // Checking the size first keeps the unsigned `size - 2` from wrapping on very short text. A
    // bare "[]" gives no row.
    if (size >= 2 && start < size - 2)
        AppendRow(text.substr(start, size - 2 - start), rows);
}

size_t SplitCommaParts(std::string_view text, std::vector<std::string_view>& parts) {
    parts.clear();
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos)
            comma = text.size();
        // Empty fields are skipped, not stored, so "a,,b" has two parts and "b" is part 1. The
        // parts are views, so `text` must outlive them.
        if (comma > start)
            parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return parts.size();
}

double PartDouble(std::string_view part) {
    // Starting from 0 gives a part the parser leaves unset the value 0; the two helpers below do
    // the same.
    double value = 0;
    ParseDoublePrefix(part, value);
    return value;
}

int32_t PartInt(std::string_view part) {
    int32_t value = 0;
    ParseInt(part, value);
    return value;
}

float PartFloat(std::string_view part) {
    float value = 0;
    ParseFloat(part, value);
    return value;
}

void ReadNumberList(std::string_view text, std::vector<float>& out) {
    out.clear();
    std::vector<std::string_view> parts;
    SplitCommaParts(text, parts);
    for (std::string_view part : parts)
        out.push_back(PartFloat(part));
}

namespace {

// The first numbers of a comma list into `out` in turn: all of them, or none when the list is shorter.
bool ReadLeadingNumbers(std::string_view text, std::initializer_list<double*> out) {
    std::vector<float> numbers;
    ReadNumberList(text, numbers);
    // The count is checked before anything is written, so a short list leaves the outputs alone.
    // Extra numbers are ignored.
    if (numbers.size() < out.size())
        return false;
    size_t k = 0;
    for (double* value : out)
        *value = numbers[k++];
    return true;
}

}  // namespace

bool ReadBullBearRef(std::string_view text, double& a, double& b, double& c) {
    return ReadLeadingNumbers(text, {&a, &b, &c});
}

bool ReadDayHighLow(std::string_view text, double& high, double& low) {
    return ReadLeadingNumbers(text, {&high, &low});
}

void ReadDepthPairs(std::string_view text, std::vector<std::pair<float, float>>& out) {
    out.clear();
    std::vector<float> numbers;
    ReadNumberList(text, numbers);
    // Writing the test as `i + 1 < size` avoids unsigned wrap on an empty list and drops an
    // unpaired last number: five numbers give two pairs.
    for (size_t i = 0; i + 1 < numbers.size(); i += 2)
        out.emplace_back(numbers[i], numbers[i + 1]);
}

int64_t MarketEpochSeconds(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                           int32_t second) {
    // Months carried into years first, then days from the civil calendar (proleptic Gregorian).
    int64_t y = year;
    int64_t m = int64_t(month) - 1;
    // Subtracting 11 makes the division round down for negative months. Month 14 of 2023 becomes
    // February 2024, and month 0 becomes December of the year before.
    y += (m >= 0 ? m : m - 11) / 12;
    m = ((m % 12) + 12) % 12 + 1;
    // January and February count with the previous year, so the counted year starts in March and a
    // leap day falls at its end.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    // Days before the month in a year starting in March: March gives 0, April 31, February 337.
    const int64_t dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // The constant makes 1970-01-01 day 0. The day is simply added, so a day past the month's end
    // runs into the next month.
    const int64_t days = era * 146097 + dayOfEra - 719468 + (int64_t(day) - 1);
    constexpr int64_t kMarketOffset = 8 * 3600;
    // The inputs are local time at UTC+8, so 1970-01-01 08:00:00 gives 0. Hours, minutes and
    // seconds outside their usual ranges carry over by plain addition.
    return days * 86400 + int64_t(hour) * 3600 + int64_t(minute) * 60 + second - kMarketOffset;
}
