// Fuzz target: the STOMP frame reader over arbitrary bytes, whole and split across two reads.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "net/StompFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // Frame after frame, as a whole message is read.
    StompFrame frame;
    size_t offset = 0;
    for (;;) {
        size_t consumed = 0;
        const StompParse result = StompFrame::Parse(frame, text.substr(offset), &consumed);
        if (consumed > size - offset)
            __builtin_trap();
        if (result != StompParse::kFrame)
            break;
        if (consumed == 0 || frame.headers.size() % 2 != 0 ||
            frame.headers.size() > 2 * StompFrame::kMaxHeaders)
            __builtin_trap();
        StompFrame::Format(frame);
        offset += consumed;
    }

    // The same bytes through the stream reader, cut where the first byte says.
    const size_t cut = size > 0 ? size_t(data[0]) % (size + 1) : 0;
    StompFrameReader reader;
    reader.Append(text.substr(0, cut));
    while (reader.Next(frame)) {
    }
    reader.Append(text.substr(cut));
    while (reader.Next(frame)) {
    }
    return 0;
}
