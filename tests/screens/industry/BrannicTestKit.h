// What the Brannic futures page's tests share: the keys of a request body as the JSON reader reads them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"

namespace brannictest {

// The keys of a body {"<member>":[...]}, in their order.
inline std::vector<std::string> BodyKeys(const std::string& body, const char* member) {
    DataNode root;
    EXPECT_TRUE(JsonDoc(&root).Parse(body)) << body;
    std::vector<std::string> keys;
    for (const DataNode& child : root.children) {
        if (child.name == member)
            keys.push_back(child.value);
    }
    return keys;
}

}  // namespace brannictest
