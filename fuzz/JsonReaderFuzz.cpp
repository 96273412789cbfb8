// Fuzz target: the JSON reader over arbitrary bytes, then the writer over whatever tree it produced.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    DataNode root;
    size_t position = 0;
    JsonDoc(&root).Parse(text, &position);
    if (position > size)
        __builtin_trap();
    std::ostringstream out;
    JsonDoc(&root).Write(out, 0);
    JsonUnescape(text);
    return 0;
}
