// Fuzzes the binary node reader: any bytes read or fail cleanly, and a tree read writes and reads back unchanged.
#include "foundation/DataNode.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool SameTree(const DataNode& a, const DataNode& b) {
    if (a.name != b.name || a.value != b.value || a.comment != b.comment || a.children.size() != b.children.size())
        return false;
    for (size_t i = 0; i < a.children.size(); ++i) {
        if (!SameTree(a.children[i], b.children[i]))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::vector<uint8_t> bytes(data, data + size);
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!file)
        return 0;
    DataNode node;
    const bool read = node.ReadBinary(file);
    std::fclose(file);
    if (!read)
        return 0;
    // Raw strings keep every byte, so the tree read back must equal the one written.
    std::FILE* copy = std::tmpfile();
    if (!copy)
        return 0;
    DataNode back;
    if (!node.WriteBinary(copy, true) || std::fseek(copy, 0, SEEK_SET) != 0 || !back.ReadBinary(copy) ||
        !SameTree(node, back))
        std::abort();
    std::fclose(copy);
    return 0;
}
