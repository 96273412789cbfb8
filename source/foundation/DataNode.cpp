// Tree operations of DataNode: finding children by name and walking the children that share one.
#include "foundation/DataNode.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

// cursor is 32-bit; a search never reports an index it cannot hold.
size_t SearchLimit(const std::vector<DataNode>& children) {
    return std::min<size_t>(children.size(), std::numeric_limits<int32_t>::max());
}

}  // namespace

DataNode* DataNode::FindChild(const char* childName) {
    return FindChild(std::string_view(childName ? childName : ""));
}

DataNode* DataNode::FindChild(std::string_view childName) {
    cursor = -1;
    const size_t limit = SearchLimit(children);
    for (size_t i = 0; i < limit; ++i) {
        if (children[i].name == childName) {
            cursor = static_cast<int32_t>(i);
            return &children[i];
        }
    }
    return nullptr;
}

const DataNode* DataNode::Child(std::string_view childName) const {
    for (const DataNode& child : children) {
        if (child.name == childName)
            return &child;
    }
    return nullptr;
}

std::string DataNode::ChildValue(std::string_view childName) const {
    const DataNode* child = Child(childName);
    return child ? child->value : std::string();
}

void DataNode::CopyChildValue(std::string_view childName, std::string& into) const {
    if (const DataNode* child = Child(childName))
        into = child->value;
}

DataNode* DataNode::FindNextSibling() {
    if (cursor < 0)
        return nullptr;
    const size_t limit = SearchLimit(children);
    // Children removed since the last search leave the cursor past the end: the walk is over.
    if (static_cast<size_t>(cursor) >= limit) {
        cursor = -1;
        return nullptr;
    }
    const std::string& walked = children[cursor].name;
    for (size_t i = static_cast<size_t>(cursor) + 1; i < limit; ++i) {
        if (children[i].name == walked) {
            cursor = static_cast<int32_t>(i);
            return &children[i];
        }
    }
    cursor = -1;
    return nullptr;
}

DataNode& DataNode::GetOrAddChild(const char* childName) {
    return GetOrAddChild(std::string_view(childName ? childName : ""));
}

DataNode& DataNode::GetOrAddChild(std::string_view childName) {
    for (DataNode& child : children) {
        if (child.name == childName)
            return child;
    }
    // The name is copied before appending: it may point into a child that the append moves.
    DataNode added;
    added.name = childName;
    children.push_back(std::move(added));
    return children.back();
}
