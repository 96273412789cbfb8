// Chart-axis scaling: rounded axis bounds, grid steps, price-axis ticks and their print formats.
#pragma once

#include <cstdint>
#include <string>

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
