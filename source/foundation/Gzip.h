// Whole-buffer inflation of gzip or zlib streams and gzip deflation, appending to a byte vector.
#pragma once

#include <cstddef>
#include <vector>

// The most GunzipBuffer appends unless told otherwise, so a small stream cannot expand without bound.
constexpr size_t kGunzipDefaultLimit = size_t(64) << 20;

// Inflates a gzip or zlib stream (the header decides) and appends the bytes to `out`, which is not cleared. A
// gzip stream may hold several members (files joined one after the other), inflated in turn as gzip -d does.
// True only when the stream reached its end; a damaged or cut-off stream, bytes after the last gzip member
// other than zero padding, or more than `maxOutput` bytes in all give false and leave `out` as it was. The
// memory held while inflating stays near the output, or the limit for a stream that goes past it.
bool GunzipBuffer(const void* data, int length, std::vector<unsigned char>& out,
                  size_t maxOutput = kGunzipDefaultLimit);

// Appends the gzip stream of the bytes to `out`; false when deflation fails.
bool GzipBuffer(const void* data, int length, std::vector<unsigned char>& out);
