// Fuzzes the BMP decoder with arbitrary bytes.
#include "DecoderFuzz.h"
#include "graphics/BmpDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::FuzzDecoder(DecodeBmp, data, size);
}
