// Free helpers the screens share: number texts, chart axes, rounding, colours, pie outlines, strings, the
// version comparison, video links, dated folders and a bounded copy. Market rules: MarketRules.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "globalfunc/MarketRules.h"

// Red, green, blue and alpha, each 0..1 (255 is 1.0).
struct ColorValue {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;
};

// Right and bottom are exclusive.
struct IntRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// ---- Number texts -----------------------------------------------------------------------------------------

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
// Two decimals below 50, one below 500, none from there on.
std::string& FormatPriceText(std::string& out, float price);

// ---- Chart axes -------------------------------------------------------------------------------------------

// Axis top about a tenth above `value`, on a multiple of `step` in its two leading digits.
int32_t RoundUpAxisMax(int32_t value, int32_t step);
// Axis bottom about a tenth below `value`, rounded down the same way.
int32_t RoundDownAxisMin(int32_t value, int32_t step);
// A grid step that divides the range into at most about five intervals. Ranges below 5, negative and NaN
// included, give 1; ranges past the int limit (+inf included) are taken as the int limit.
int32_t GridStepForRange(float range);
// The span of a five-line grid covering the range; callers centre it on the middle of the data.
float NiceAxisStep(float range);
// The price tick in hundredths for prices around `value`, and the print format that shows it.
int32_t ChooseTickFormat(std::string& format, float value);
// A price axis from `base` up to a whole number of grid units covering `high`.
void ComputePriceAxis(int32_t lines, float& top, float& bottom, std::string& format, float high, float base);

// ---- Rounding and comparison ------------------------------------------------------------------------------

// Rounded half away from zero; decimals above 9 count as 9, negative ones return the value unchanged, as does
// a value whose scaled magnitude passes the int range (it has no digits left to round).
float RoundTo(int decimals, float value);
// These saturate at the int limits; NaN gives 0.
int32_t CeilToInt(double value);
int32_t FloorToInt(double value);
int32_t RoundAwayFromZero(float value);
// |a - b| at most the single-precision 0.0001.
bool NearlyEqual(double a, double b);
bool NearlyEqualAny(double a, double b, double c);

// ---- Interpolation steps of the indicator kit -------------------------------------------------------------

// (a - b) * t + b: t = 1 gives a, t = 0 gives b.
float Lerp(float a, float b, float t);
// value / n + (n - 1) * previous / n.
float RunningAverage(float value, float previous, float n);

// ---- Geometry and colour ----------------------------------------------------------------------------------

// Replaces `vertices` with a triangle fan (x, y pairs) of the pie sector from `startDeg` to `endDeg` inside
// the unit square: the centre, then the rim points in angle order, square corners included. 0 degrees points
// up (y grows downwards), 90 to the right; an end below the start wraps once. Empty for non-finite angles.
void BuildArcVertices(std::vector<float>& vertices, float startDeg, float endDeg);
// A clock-face angle (0 up, clockwise) as the radians of the drawing's axes.
float ClockAngleToRadians(float angle);
bool RectsIntersect(const IntRect& a, const IntRect& b);
// "#rrggbb" or "#aarrggbb". Empty or without "#": opaque black; another length after "#": opaque white.
// Components after a pair that is not hexadecimal stay 255.
ColorValue ParseColorText(std::string_view text);

// ---- Strings and small utilities --------------------------------------------------------------------------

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
// True when the dotted version is higher than the running application's, compared number by number
// (missing numbers count as 0).
bool IsNewerThanAppVersion(const std::string& version);
// "snapshot_NN.jpg" from a process-wide counter (01, 02, ... 99, 00, 01, ...), skipping names that already
// exist in the current file system's folder, so a snapshot never replaces an earlier one; when all hundred
// exist the numbers go on past 99. False, out empty, only when no free name is found at all.
bool NextSnapshotName(std::string& out);
// The id of a video-service link, or empty.
std::string ExtractVideoId(std::string_view link);
std::string VideoThumbnailUrl(std::string_view videoId);
bool FileExists(const char* path);
// Creates (as needed) <documents folder>/<YYYYMMDD>/<name>/ and sets out to it, with the final "/".
// False, out untouched, when the documents folder is not set or a level cannot be created.
bool MakeDatedFolder(std::string_view name, std::string& out);
// Copies srcSize bytes when both pointers are set and dstSize >= srcSize: 1. Otherwise copies nothing, prints
// a warning line with the error code (1 destination too small, 2 no source, 3 no destination) and gives -1.
int memcpy_s(void* dst, size_t dstSize, const void* src, size_t srcSize);
