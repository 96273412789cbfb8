// Tests of the DataNode tree operations: finding children, walking same-named children, adding children.
#include "foundation/DataNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each child's value is its position as text, so children of the same name can be told apart:
// {"a", "b", "a"} gets the values "0", "1" and "2".
DataNode MakeNode(std::initializer_list<const char*> childNames) {
    DataNode node;
    int serial = 0;
    for (const char* name : childNames) {
        DataNode child;
        child.name = name;
        child.value = std::to_string(serial++);
        node.children.push_back(child);
    }
    return node;
}

// The values of the children visited by the walking idiom for `name`.
std::vector<std::string> Walk(DataNode& node, const char* name) {
    std::vector<std::string> seen;
    // FindNextSibling takes no name. The node itself remembers where the walk is, so a second
    // FindChild on the same node inside this loop would redirect it.
    for (DataNode* child = node.FindChild(name); child; child = node.FindNextSibling())
        seen.push_back(child->value);
    return seen;
}

TEST(DataNodeTest, WalkVisitsSameNamedChildrenInOrder) {
    DataNode node = MakeNode({"a", "b", "a", "c", "a"});
    EXPECT_EQ(Walk(node, "a"), (std::vector<std::string>{"0", "2", "4"}));
    // A walk that ran to its end leaves the cursor at -1, the same value as on a node that was
    // never searched.
    EXPECT_EQ(node.cursor, -1);
    EXPECT_EQ(Walk(node, "b"), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(Walk(node, "d").empty());
}

TEST(DataNodeTest, ReadOnlyLookupFindsTheFirstAndLeavesTheWalk) {
    DataNode node = MakeNode({"a", "b", "a"});
    ASSERT_NE(node.FindChild("a"), nullptr);
    const DataNode& reader = node;
    ASSERT_NE(reader.Child("b"), nullptr);
    EXPECT_EQ(reader.Child("b")->value, "1");
    EXPECT_EQ(reader.ChildValue("a"), "0");
    EXPECT_EQ(reader.Child("c"), nullptr);
    EXPECT_EQ(reader.ChildValue("c"), "");
    std::string field = "kept";
    // ChildValue answers a missing child with an empty string, while CopyChildValue leaves its
    // target alone, so a default put into the field beforehand survives.
    reader.CopyChildValue("c", field);
    EXPECT_EQ(field, "kept");
    reader.CopyChildValue("b", field);
    EXPECT_EQ(field, "1");
    // The walk that FindChild started goes on from where it was.
    EXPECT_EQ(node.cursor, 0);
    ASSERT_NE(node.FindNextSibling(), nullptr);
    EXPECT_EQ(node.cursor, 2);
}

TEST(DataNodeTest, NamesCompareExactly) {
    // The names differ by case, by a trailing space or by being empty. Each lookup must find its
    // one child, and the prefix "nam" must find none.
    DataNode node = MakeNode({"name", "", "name ", "Name"});
    EXPECT_EQ(Walk(node, "Name"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(Walk(node, "name"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(Walk(node, ""), (std::vector<std::string>{"1"}));
    EXPECT_EQ(node.FindChild("nam"), nullptr);

    // The byte-string form sees bytes past a NUL that the NUL-terminated form cannot.
    DataNode withNul;
    withNul.children.emplace_back().name = std::string("a\0b", 3);
    // The argument "a" ends at its NUL and is one byte long, while the stored name has three
    // bytes, so comparing whole lengths keeps them apart.
    EXPECT_EQ(withNul.FindChild("a"), nullptr);
    EXPECT_EQ(withNul.FindChild(std::string_view("a\0b", 3)), &withNul.children[0]);
}

TEST(DataNodeTest, SearchOnEmptyNodeFindsNothing) {
    DataNode node;
    EXPECT_EQ(node.FindChild("a"), nullptr);
    EXPECT_EQ(node.cursor, -1);
    EXPECT_EQ(node.FindNextSibling(), nullptr);
    EXPECT_EQ(node.cursor, -1);
}

TEST(DataNodeTest, CursorFollowsTheWalk) {
    DataNode node = MakeNode({"a", "b", "a"});
    EXPECT_EQ(node.FindChild("a"), &node.children[0]);
    EXPECT_EQ(node.cursor, 0);
    EXPECT_EQ(node.FindNextSibling(), &node.children[2]);
    EXPECT_EQ(node.cursor, 2);
    EXPECT_EQ(node.FindNextSibling(), nullptr);
    EXPECT_EQ(node.cursor, -1);
    // With the walk over, further calls stay at the end.
    EXPECT_EQ(node.FindNextSibling(), nullptr);
    EXPECT_EQ(node.cursor, -1);
}

TEST(DataNodeTest, FindChildRestartsTheWalk) {
    DataNode node = MakeNode({"a", "b", "a", "b"});
    ASSERT_NE(node.FindChild("a"), nullptr);
    ASSERT_NE(node.FindChild("b"), nullptr);
    // The search for "b" replaced the walk over "a": the next step goes from index 1 to the "b" at
    // 3 and passes the "a" at 2.
    EXPECT_EQ(node.FindNextSibling(), &node.children[3]);
    EXPECT_EQ(node.FindChild("x"), nullptr);
    EXPECT_EQ(node.FindNextSibling(), nullptr);
}

TEST(DataNodeTest, CopyContinuesTheWalkFromTheSameChild) {
    DataNode node = MakeNode({"a", "a", "a"});
    node.children[1].children = MakeNode({"x"}).children;
    ASSERT_NE(node.FindChild("a"), nullptr);
    DataNode copy = node;
    // The cursor is an index and not a pointer, so a copied node carries on in its own children
    // and not in those of the node it was copied from.
    EXPECT_EQ(copy.cursor, 0);
    EXPECT_EQ(copy.FindNextSibling(), &copy.children[1]);
    ASSERT_EQ(copy.children[1].children.size(), 1u);
    EXPECT_EQ(copy.children[1].children[0].name, "x");
    // The original is a separate tree with its own cursor.
    EXPECT_EQ(node.cursor, 0);
    copy.children[1].children[0].name = "y";
    EXPECT_EQ(node.children[1].children[0].name, "x");
}

TEST(DataNodeTest, CursorLeftPastTheEndByRemovalEndsTheWalk) {
    DataNode node = MakeNode({"a", "b", "a"});
    ASSERT_NE(node.FindChild("a"), nullptr);
    ASSERT_NE(node.FindNextSibling(), nullptr);
    // The cursor is at 2 and two children are left, so the index now lies past the end. The next
    // step must check it against the size before using it, and then sets it back to -1.
    node.children.pop_back();
    EXPECT_EQ(node.FindNextSibling(), nullptr);
    EXPECT_EQ(node.cursor, -1);
}

TEST(DataNodeTest, GetOrAddChildReturnsFirstOrAppends) {
    DataNode node = MakeNode({"a", "a"});
    ASSERT_NE(node.FindChild("a"), nullptr);
    ASSERT_NE(node.FindNextSibling(), nullptr);

    // The walk stands on the second "a", yet the first one is returned: GetOrAddChild searches
    // from the start and does not use the cursor.
    EXPECT_EQ(&node.GetOrAddChild("a"), &node.children[0]);
    EXPECT_EQ(node.children.size(), 2u);

    // The reference points into the children list, so it holds until another append moves the
    // list.
    DataNode& added = node.GetOrAddChild(std::string_view("b"));
    EXPECT_EQ(node.children.size(), 3u);
    EXPECT_EQ(&added, &node.children[2]);
    EXPECT_EQ(added.name, "b");
    EXPECT_TRUE(added.value.empty());
    EXPECT_TRUE(added.children.empty());
    // Adding leaves the walk where it was.
    EXPECT_EQ(node.cursor, 1);
}

TEST(DataNodeTest, GetOrAddChildCopiesANameThatPointsIntoTheChildren) {
    // A short name lives inside the child, so the append that moves the children would leave it dangling.
    DataNode node = MakeNode({"abcdef"});
    // With no spare capacity left, the append in GetOrAddChild has to move the children, and with
    // them the characters that `prefix` points to. With room to spare the test could pass even if
    // the name were not copied first.
    node.children.shrink_to_fit();
    const std::string_view prefix = std::string_view(node.children[0].name).substr(0, 3);
    DataNode& added = node.GetOrAddChild(prefix);
    EXPECT_EQ(added.name, "abc");
    EXPECT_EQ(node.children.size(), 2u);
}

TEST(DataNodeTest, BuildsTreesWithGetOrAddChild) {
    DataNode root;
    root.GetOrAddChild("settings").GetOrAddChild("window").value = "main";
    // The second call finds the "settings" made by the first, so the root keeps one child. Each
    // returned reference is used up within its statement, before its list can grow again.
    root.GetOrAddChild("settings").GetOrAddChild("size").value = "800";
    ASSERT_EQ(root.children.size(), 1u);
    DataNode* settings = root.FindChild("settings");
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->children.size(), 2u);
    EXPECT_EQ(settings->FindChild("size")->value, "800");
    EXPECT_EQ(settings->FindChild("window")->value, "main");
}

}  // namespace
