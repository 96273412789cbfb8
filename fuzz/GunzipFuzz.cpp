// Fuzzes inflation with arbitrary streams under a small output limit, and checks deflation round trips.
#include "foundation/Gzip.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kLimit = size_t(1) << 20;
    std::vector<unsigned char> out = {0x5A};
    GunzipBuffer(data, int(size), out, kLimit);
    if (out.size() > kLimit + 1 || out[0] != 0x5A)
        std::abort();

    std::vector<unsigned char> packed, back;
    if (!GzipBuffer(data, int(size), packed) || !GunzipBuffer(packed.data(), int(packed.size()), back))
        std::abort();
    if (back.size() != size || (size > 0 && std::memcmp(back.data(), data, size) != 0))
        std::abort();
    return 0;
}
