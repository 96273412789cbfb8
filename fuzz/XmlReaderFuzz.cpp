// Fuzzes the XML reader: any bytes parse or fail cleanly, and a parsed tree writes and reads back unchanged.
#include "foundation/DataNode.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// Writes the tree into `text`; false when the writer refused it.
bool Written(DataNode& node, std::string& text) {
    std::ostringstream out;
    const bool written = node.WriteXml(out, 0);
    text = out.str();
    return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    DataNode node;
    const bool parsed = node.ParseXml(in);
    std::string text;
    const bool written = Written(node, text);
    if (!parsed)
        return 0;
    // Whatever the reader accepts, the writer writes as a document the reader takes back to the same tree.
    std::string again;
    std::istringstream second(text);
    DataNode back;
    if (!written || !back.ParseXml(second) || !Written(back, again) || again != text)
        std::abort();
    return 0;
}
