// Fuzzes the binary node reader: any bytes read or fail cleanly, and a tree read writes and reads back
// unchanged in raw form, and in text form once its strings have been cut to valid UTF-8.
#include "foundation/DataNode.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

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

// Writes `node` to the emptied scratch file and reads it back into `back`; false when either step failed.
bool WrittenAndReadBack(std::FILE* scratch, DataNode& node, bool raw, DataNode& back) {
    // The seek first, so nothing buffered outlives the truncation.
    if (std::fseek(scratch, 0, SEEK_SET) != 0 || ftruncate(fileno(scratch), 0) != 0)
        std::abort();
    return node.WriteBinary(scratch, raw) && std::fseek(scratch, 0, SEEK_SET) == 0 &&
           back.ReadBinary(scratch);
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
    // One scratch file for the whole run: creating one per input costs more than the reading under test.
    static std::FILE* scratch = std::tmpfile();
    if (!scratch)
        return 0;
    // Raw strings keep every byte, so the tree read back must equal the one written.
    DataNode back;
    if (!WrittenAndReadBack(scratch, node, true, back) || !SameTree(node, back))
        std::abort();
    // Text form cuts strings at invalid UTF-8 once; what it wrote reads back and writes the same again.
    DataNode text;
    DataNode again;
    if (!WrittenAndReadBack(scratch, node, false, text) || !WrittenAndReadBack(scratch, text, false, again) ||
        !SameTree(text, again))
        std::abort();
    return 0;
}
