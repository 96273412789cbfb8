// Fuzzes the GIF decoder and its LZW decoder with arbitrary bytes.
#include "DecoderFuzz.h"
#include "graphics/GifDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::FuzzDecoder(DecodeGif, data, size);
}
