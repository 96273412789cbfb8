// Fuzzes the GIF decoder and its LZW decoder with arbitrary files.
#include "DecoderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::FuzzDecoder(DecodeGifFile, data, size);
}
