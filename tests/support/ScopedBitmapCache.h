// A test's own picture cache made the current one for a scope; the one before is put back at its end, so the
// cache never outlives the test as the current one.
#pragma once

#include "graphics/VCBitmapCache.h"

namespace testsupport {

class ScopedBitmapCache {
public:
    explicit ScopedBitmapCache(VCBitmapCache* cache) : previous_(GetCurrentBitmapCache()) {
        SetCurrentBitmapCache(cache);
    }
    ~ScopedBitmapCache() { SetCurrentBitmapCache(previous_); }
    ScopedBitmapCache(const ScopedBitmapCache&) = delete;
    ScopedBitmapCache& operator=(const ScopedBitmapCache&) = delete;

private:
    VCBitmapCache* previous_;
};

}  // namespace testsupport
