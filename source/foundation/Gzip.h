// Whole-buffer inflation of gzip or zlib streams and gzip deflation, appending to a byte vector.
#pragma once

#include <cstddef>
#include <vector>

// The most GunzipBuffer appends unless told otherwise, so a small stream cannot expand without bound.
constexpr size_t kGunzipDefaultLimit = size_t(64) << 20;

// Inflates a gzip or zlib stream (the header decides) and appends the bytes to `out`, which is not cleared.
// True only when the stream reached its end; a damaged or cut-off stream, or one that would append more than
// `maxOutput` bytes, gives false, the bytes inflated before that point staying in `out`.
bool GunzipBuffer(const void* data, int length, std::vector<unsigned char>& out,
                  size_t maxOutput = kGunzipDefaultLimit);

// Appends the gzip stream of the bytes to `out`; false when deflation fails.
bool GzipBuffer(const void* data, int length, std::vector<unsigned char>& out);
