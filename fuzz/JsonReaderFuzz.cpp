// Fuzz target: the JSON reader over arbitrary bytes, then the writer over whatever tree it produced, which
// must read back (from text and from a stream) as the same tree or be refused.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"

namespace {

// The tree as the writer gives it back: every run of same-named children gathered at its first child.
void Gather(DataNode& node) {
    std::vector<DataNode> gathered;
    gathered.reserve(node.children.size());
    std::vector<bool> taken(node.children.size(), false);
    for (size_t i = 0; i < node.children.size(); ++i) {
        if (taken[i])
            continue;
        const std::string name = node.children[i].name;  // the moves below empty the child's own
        for (size_t j = i; j < node.children.size(); ++j) {
            if (!taken[j] && node.children[j].name == name) {
                taken[j] = true;
                gathered.push_back(std::move(node.children[j]));
            }
        }
    }
    node.children = std::move(gathered);
    for (DataNode& child : node.children)
        Gather(child);
}

bool SameTree(const DataNode& a, const DataNode& b) {
    if (a.name != b.name || a.children.size() != b.children.size())
        return false;
    if (a.children.empty())
        return a.value == b.value;
    return std::equal(a.children.begin(), a.children.end(), b.children.begin(), SameTree);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    DataNode root;
    size_t position = 0;
    JsonDoc(&root).Parse(text, &position);
    if (position > size)
        __builtin_trap();
    std::ostringstream out;
    JsonDoc(&root).Write(out, 0);
    if (out.good()) {
        const std::string written = out.str();
        Gather(root);
        DataNode back;
        JsonDoc(&back).Parse(written);
        std::istringstream in(written);
        DataNode streamed;
        JsonDoc(&streamed).ParseStream(in);
        if (!SameTree(back, root) || !SameTree(streamed, root))
            __builtin_trap();
    }
    JsonUnescape(text);
    return 0;
}
