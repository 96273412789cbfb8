// Fuzzes the TGA decoder with arbitrary bytes.
#include "DecoderFuzz.h"
#include "graphics/TgaDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::FuzzDecoder(DecodeTga, data, size);
}
