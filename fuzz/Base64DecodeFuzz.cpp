// Fuzzes both Base64 decoders with arbitrary text and checks that encoding then decoding gives the bytes
// back.
#include "foundation/Base64.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string standard = Base64Decode(text);
    const std::string urlSafe = Base64UrlDecode(text);
    // Four characters give at most three bytes.
    if (standard.size() > size / 4 * 3 + 2 || urlSafe.size() > size / 4 * 3 + 2)
        std::abort();

    const int length = int(size);
    if (Base64Decode(Base64Encode(data, length)) != text ||
        Base64UrlDecode(Base64UrlEncode(data, length)) != text)
        std::abort();
    return 0;
}
