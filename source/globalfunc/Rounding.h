// Rounding, tolerant comparison and the interpolation steps of the indicator kit.
#pragma once

#include <cstdint>

// Rounded half away from zero; decimals above 9 count as 9, negative ones return the value unchanged, as does
// a value whose scaled magnitude passes the int range (it has no digits left to round).
float RoundTo(int decimals, float value);
// The value, or 0 when it prints as zero with that many decimals: printf writes a small negative as -0 (a
// -0.3 % change as "-0%"). Not finite values give 0.
double ZeroWhenPrintedZero(double value, int decimals);
// These saturate at the int limits; NaN gives 0.
int32_t CeilToInt(double value);
int32_t FloorToInt(double value);
int32_t RoundAwayFromZero(float value);
// |a - b| at most the single-precision 0.0001.
bool NearlyEqual(double a, double b);
bool NearlyEqualAny(double a, double b, double c);

// (a - b) * t + b: t = 1 gives a, t = 0 gives b.
float Lerp(float a, float b, float t);
// value / n + (n - 1) * previous / n.
float RunningAverage(float value, float previous, float n);
