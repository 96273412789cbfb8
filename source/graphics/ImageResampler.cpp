// Area-averaging rescaler: each destination pixel is the overlap-weighted mean of the source pixels it
// covers.
#include "graphics/ImageResampler.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The source pixels one destination column (or row) covers, with the length of each overlap.
struct Span {
    // May lie before the window's start: a window starting at 2.5 has first = 2, and that pixel
    // gets weight 0.5.
    int32_t first = 0;
    int32_t count = 0;
    size_t weights = 0;  // index of the first weight
};

// Windows [i·scale, (i + 1)·scale) for every destination position; indices past the source use its last one.
void BuildSpans(int32_t sourceSize, int32_t destinationSize, std::vector<Span>& spans,
                std::vector<double>& weights) {
    // Source pixels per destination pixel, below 1 when enlarging. Reducing 5 to 2 gives 2.5: the
    // first span covers pixels 0 to 2 with weights 1, 1, 0.5, the second pixels 2 to 4 with 0.5,
    // 1, 1.
    const double scale = static_cast<double>(sourceSize) / destinationSize;
    spans.resize(destinationSize);
    for (int32_t i = 0; i < destinationSize; ++i) {
        const double start = i * scale;
        const double end = (i + 1) * scale;
        Span& span = spans[i];
        span.first = static_cast<int32_t>(std::floor(start));
        // All spans share one weight list, so each notes where its own run begins. An index stays
        // valid when the vector grows, which a pointer would not.
        span.weights = weights.size();
        for (int64_t k = span.first; k < end; ++k) {
            const double overlap = std::min(end, k + 1.0) - std::max(start, static_cast<double>(k));
            if (overlap <= 0)
                break;
            weights.push_back(overlap);
            ++span.count;
        }
    }
}

// Needs a source exactly twice the destination in both directions, as it reads two rows and two
// columns for each output pixel without checking. The sum of four bytes is an int, at most 1020,
// and the shift drops the fraction: 10, 11, 11, 11 add up to 43 and give 10.
void Halve(int32_t sourceWidth, int32_t bytesPerPixel, const uint8_t* source, int32_t destinationWidth,
           int32_t destinationHeight, uint8_t* destination) {
    const size_t sourceRow = static_cast<size_t>(sourceWidth) * bytesPerPixel;
    for (int32_t y = 0; y < destinationHeight; ++y) {
        const uint8_t* top = source + static_cast<size_t>(y) * 2 * sourceRow;
        const uint8_t* bottom = top + sourceRow;
        for (int32_t x = 0; x < destinationWidth; ++x) {
            for (int32_t c = 0; c < bytesPerPixel; ++c) {
                const size_t left = static_cast<size_t>(x) * 2 * bytesPerPixel + c;
                const size_t right = left + bytesPerPixel;
                *destination++ =
                    static_cast<uint8_t>((top[left] + top[right] + bottom[left] + bottom[right]) >> 2);
            }
        }
    }
}

}  // namespace

// Works out the column and row overlaps once, then sums the covered source pixels for each
// destination pixel and divides by the window's area. The destination is written front to back
// without row padding, and must not overlap the source, which is still being read.
bool ImageResampler(int32_t sourceWidth, int32_t sourceHeight, int32_t bytesPerPixel, const uint8_t* source,
                    int32_t destinationWidth, int32_t destinationHeight, uint8_t* destination) {
    // The limit of 4 bytes per pixel is also the size of `sums` below.
    if (sourceWidth < 1 || sourceHeight < 1 || destinationWidth < 1 || destinationHeight < 1 ||
        bytesPerPixel < 1 || bytesPerPixel > 4 || source == nullptr || destination == nullptr)
        return false;
    // Both directions must halve; 4 x 4 to 2 x 4 takes the general path.
    if (sourceWidth == destinationWidth * 2 && sourceHeight == destinationHeight * 2) {
        Halve(sourceWidth, bytesPerPixel, source, destinationWidth, destinationHeight, destination);
        return true;
    }
    std::vector<Span> columns, rows;
    std::vector<double> columnWeights, rowWeights;
    BuildSpans(sourceWidth, destinationWidth, columns, columnWeights);
    BuildSpans(sourceHeight, destinationHeight, rows, rowWeights);
    // The window's area in source pixels, which is also what its weights add up to apart from
    // rounding: 5 x 5 to 2 x 2 gives 2.5 x 2.5 = 6.25.
    const double area = (static_cast<double>(sourceWidth) / destinationWidth) *
                        (static_cast<double>(sourceHeight) / destinationHeight);
    const size_t sourceRow = static_cast<size_t>(sourceWidth) * bytesPerPixel;
    double sums[4];
    for (int32_t y = 0; y < destinationHeight; ++y) {
        const Span& rowSpan = rows[y];
        for (int32_t x = 0; x < destinationWidth; ++x) {
            const Span& columnSpan = columns[x];
            std::fill(sums, sums + 4, 0.0);
            for (int32_t j = 0; j < rowSpan.count; ++j) {
                // Rounding can push the last window's end slightly past the source and add one
                // more index; it is held at the last row, and likewise at the last column below.
                const int32_t sy = std::min(rowSpan.first + j, sourceHeight - 1);
                const uint8_t* line = source + static_cast<size_t>(sy) * sourceRow;
                const double rowWeight = rowWeights[rowSpan.weights + j];
                for (int32_t i = 0; i < columnSpan.count; ++i) {
                    const int32_t sx = std::min(columnSpan.first + i, sourceWidth - 1);
                    // The overlap area is the product of the two lengths, so a corner pixel half
                    // covered each way counts 0.25.
                    const double weight = rowWeight * columnWeights[columnSpan.weights + i];
                    const uint8_t* pixel = line + static_cast<size_t>(sx) * bytesPerPixel;
                    for (int32_t c = 0; c < bytesPerPixel; ++c)
                        sums[c] += pixel[c] * weight;
                }
            }
            // The small bias keeps an area of one value from truncating to one below it through rounding.
            for (int32_t c = 0; c < bytesPerPixel; ++c)
                *destination++ = static_cast<uint8_t>(std::min(255.0, sums[c] / area + 1e-7));
        }
    }
    return true;
}
