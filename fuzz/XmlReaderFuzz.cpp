// Fuzzes the XML reader: any bytes parse or fail cleanly, and a parsed tree writes and reads back unchanged.
#include "foundation/DataNode.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

std::string Written(DataNode& node) {
    std::ostringstream out;
    node.WriteXml(out, 0);
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    DataNode node;
    const bool parsed = node.ParseXml(in);
    const std::string text = Written(node);
    if (!parsed)
        return 0;
    // What the writer makes of a parsed tree is a document the reader takes back to the same tree.
    std::istringstream again(text);
    DataNode back;
    if (!back.ParseXml(again) || Written(back) != text)
        std::abort();
    return 0;
}
