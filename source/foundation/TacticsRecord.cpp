// Reading and writing a saved strategy as the three children of its node.
#include "foundation/TacticsRecord.h"

#include <string_view>

#include "foundation/DataNode.h"

namespace {

// The first child of that name; DataNode::FindChild would move the cursor of a node we only read.
const DataNode* ChildNamed(const DataNode& node, std::string_view childName) {
    for (const DataNode& child : node.children) {
        if (child.name == childName)
            return &child;
    }
    return nullptr;
}

}  // namespace

void TacticsRecord::Read(const DataNode& node) {
    if (const DataNode* child = ChildNamed(node, "uid"))
        uid = child->value;
    if (const DataNode* child = ChildNamed(node, "name"))
        name = child->value;
    if (const DataNode* child = ChildNamed(node, "tactics"))
        tactics = child->value;
}

void TacticsRecord::Write(DataNode& node) const {
    node.GetOrAddChild("uid").value = uid;
    node.GetOrAddChild("name").value = name;
    node.GetOrAddChild("tactics").value = tactics;
}
