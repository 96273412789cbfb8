// Tests of the DataNode tree operations: finding children, walking same-named children, adding children.
#include "foundation/DataNode.h"

#include "foundation/JsonDoc.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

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

// The children's names in order, for comparing a list with a plain vector of names.
std::vector<std::string> Names(const DataNodeList& children) {
    std::vector<std::string> names;
    for (const DataNode& child : children)
        names.push_back(child.name);
    return names;
}

// A document of `count` records, each with a few leaves and a nested list, in XML or JSON. Names and values
// are long enough in places to leave the string's own storage.
std::string Records(int count, bool json) {
    std::string text = json ? "{\"records\":[" : "<records>";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        const std::string longValue = "a value long enough for the heap " + n;
        if (json)
            text += std::string(i ? "," : "") + "{\"id\":\"" + n + "\",\"text\":\"" + longValue +
                    "\",\"tags\":{\"tag\":[\"x" + n + "\",\"y\"]}}";
        else
            text += "<record><id>" + n + "</id><text>" + longValue + "</text><tags><tag>x" + n +
                    "</tag><tag>y</tag></tags></record>";
    }
    return text + (json ? "]}" : "</records>");
}

bool ReadRecords(int count, bool json, DataNode& root) {
    const std::string text = Records(count, json);
    if (json)
        return JsonDoc(&root).Parse(text);
    std::istringstream in(text);
    return root.ParseXml(in);
}

// Checks one record as Records wrote it, whichever reader read it.
void ExpectRecord(DataNode& record, int i) {
    const std::string n = std::to_string(i);
    ASSERT_EQ(record.children.size(), 3u);
    EXPECT_EQ(record.FindChild("id")->value, n);
    EXPECT_EQ(record.FindChild("text")->value, "a value long enough for the heap " + n);
    DataNode* tags = record.FindChild("tags");
    ASSERT_NE(tags, nullptr);
    ASSERT_EQ(tags->children.size(), 2u);
    EXPECT_EQ(tags->children[0].value, "x" + n);
    EXPECT_EQ(tags->children[1].value, "y");
}

// The values of the children visited by the walking idiom for `name`.
std::vector<std::string> Walk(DataNode& node, const char* name) {
    std::vector<std::string> seen;
    for (DataNode* child = node.FindChild(name); child; child = node.FindNextSibling())
        seen.push_back(child->value);
    return seen;
}

TEST(DataNodeTest, WalkVisitsSameNamedChildrenInOrder) {
    DataNode node = MakeNode({"a", "b", "a", "c", "a"});
    EXPECT_EQ(Walk(node, "a"), (std::vector<std::string>{"0", "2", "4"}));
    EXPECT_EQ(node.cursor, -1);
    EXPECT_EQ(Walk(node, "b"), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(Walk(node, "d").empty());
}

TEST(DataNodeTest, NamesCompareExactly) {
    DataNode node = MakeNode({"name", "", "name ", "Name"});
    EXPECT_EQ(Walk(node, "Name"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(Walk(node, "name"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(Walk(node, ""), (std::vector<std::string>{"1"}));
    EXPECT_EQ(node.FindChild("nam"), nullptr);

    // The byte-string form sees bytes past a NUL that the NUL-terminated form cannot.
    DataNode withNul;
    withNul.children.emplace_back().name = std::string("a\0b", 3);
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
    EXPECT_EQ(node.FindNextSibling(), &node.children[3]);
    EXPECT_EQ(node.FindChild("x"), nullptr);
    EXPECT_EQ(node.FindNextSibling(), nullptr);
}

TEST(DataNodeTest, CopyContinuesTheWalkFromTheSameChild) {
    DataNode node = MakeNode({"a", "a", "a"});
    node.children[1].children = MakeNode({"x"}).children;
    ASSERT_NE(node.FindChild("a"), nullptr);
    DataNode copy = node;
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
    node.children.pop_back();
    EXPECT_EQ(node.FindNextSibling(), nullptr);
    EXPECT_EQ(node.cursor, -1);
}

TEST(DataNodeTest, GetOrAddChildReturnsFirstOrAppends) {
    DataNode node = MakeNode({"a", "a"});
    ASSERT_NE(node.FindChild("a"), nullptr);
    ASSERT_NE(node.FindNextSibling(), nullptr);

    EXPECT_EQ(&node.GetOrAddChild("a"), &node.children[0]);
    EXPECT_EQ(node.children.size(), 2u);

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
    node.children.shrink_to_fit();
    const std::string_view prefix = std::string_view(node.children[0].name).substr(0, 3);
    DataNode& added = node.GetOrAddChild(prefix);
    EXPECT_EQ(added.name, "abc");
    EXPECT_EQ(node.children.size(), 2u);
}

TEST(DataNodeTest, BuildsTreesWithGetOrAddChild) {
    DataNode root;
    root.GetOrAddChild("settings").GetOrAddChild("window").value = "main";
    root.GetOrAddChild("settings").GetOrAddChild("size").value = "800";
    ASSERT_EQ(root.children.size(), 1u);
    DataNode* settings = root.FindChild("settings");
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->children.size(), 2u);
    EXPECT_EQ(settings->FindChild("size")->value, "800");
    EXPECT_EQ(settings->FindChild("window")->value, "main");
}

// Readers place a tree's lists in shared blocks; a subtree moved or copied out must stay whole after the rest
// of the tree is gone, whichever reader made it (the sanitizers see a list that still points into a freed block).
TEST(DataNodeTest, SubtreesTakenFromAReadTreeOutliveIt) {
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "JSON" : "XML");
        std::vector<DataNode> moved;
        std::vector<DataNode> copied;
        {
            DataNode root;
            ASSERT_TRUE(ReadRecords(2000, json, root));
            // Both documents read into a root whose children are the records.
            DataNode& records = root;
            ASSERT_EQ(records.children.size(), 2000u);
            for (int i = 0; i < 2000; i += 7) {
                moved.push_back(std::move(records.children[i]));
                copied.push_back(records.children[i + 1]);
            }
            // Edits of the read tree: growth past the list a reader sized, and a long value.
            records.children[3].children.push_back(records.children[2].children[0]);
            records.children[3].children.back().value.assign(100, 'v');
            EXPECT_EQ(records.children[3].children.size(), 4u);
        }
        for (size_t k = 0; k < moved.size(); ++k) {
            ExpectRecord(moved[k], static_cast<int>(7 * k));
            ExpectRecord(copied[k], static_cast<int>(7 * k + 1));
        }
    }
}

// A block shared by the lists of a read tree is released by whichever thread frees its last list.
TEST(DataNodeTest, PartsOfAReadTreeCanBeFreedOnTwoThreads) {
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "JSON" : "XML");
        for (int round = 0; round < 4; ++round) {
            auto root = std::make_unique<DataNode>();
            ASSERT_TRUE(ReadRecords(3000, json, *root));
            std::vector<DataNode> half;
            for (size_t i = 0; i < root->children.size(); i += 2)
                half.push_back(std::move(root->children[i]));
            std::thread other([taken = std::move(half)]() mutable { taken.clear(); });
            root.reset();
            other.join();
        }
    }
}

// The child list against std::vector<std::string> doing the same edits, on a list a reader made (in a block)
// and on one built by hand (on the heap).
TEST(DataNodeTest, ListEditsMatchAVectorDoingTheSame) {
    struct Edit {
        const char* label;
        std::function<void(DataNodeList&)> onList;
        std::function<void(std::vector<std::string>&)> onVector;
    };
    auto named = [](const std::string& name) {
        DataNode node;
        node.name = name;
        return node;
    };
    const Edit edits[] = {
        {"append a copy of its own first child",
         [](DataNodeList& l) { l.push_back(l[0]); }, [](std::vector<std::string>& v) { v.push_back(v[0]); }},
        {"emplace a copy of its own last child",
         [](DataNodeList& l) { l.emplace_back(l.back()); }, [](std::vector<std::string>& v) { v.push_back(v.back()); }},
        {"insert in the middle",
         [&](DataNodeList& l) { l.insert(l.begin() + 2, named("mid")); },
         [](std::vector<std::string>& v) { v.insert(v.begin() + 2, "mid"); }},
        {"erase one", [](DataNodeList& l) { l.erase(l.begin() + 1); },
         [](std::vector<std::string>& v) { v.erase(v.begin() + 1); }},
        {"erase a range", [](DataNodeList& l) { l.erase(l.begin() + 1, l.begin() + 4); },
         [](std::vector<std::string>& v) { v.erase(v.begin() + 1, v.begin() + 4); }},
        {"pop the last", [](DataNodeList& l) { l.pop_back(); }, [](std::vector<std::string>& v) { v.pop_back(); }},
        {"grow and shrink", [](DataNodeList& l) { l.resize(l.size() + 3); l.resize(l.size() - 1); },
         [](std::vector<std::string>& v) { v.resize(v.size() + 3); v.resize(v.size() - 1); }},
        {"fit the storage", [](DataNodeList& l) { l.reserve(100); l.shrink_to_fit(); },
         [](std::vector<std::string>&) {}},
        {"clear and refill", [&](DataNodeList& l) { l.clear(); l.push_back(named("again")); },
         [](std::vector<std::string>& v) { v.assign({"again"}); }},
        {"assign from a vector", [&](DataNodeList& l) { l = std::vector<DataNode>{named("p"), named("q")}; },
         [](std::vector<std::string>& v) { v.assign({"p", "q"}); }},
        {"assign its own child's list",
         [&](DataNodeList& l) { l[0].children = {named("c1"), named("c2")}; DataNodeList inner = std::move(l[0].children); l = std::move(inner); },
         [](std::vector<std::string>& v) { v.assign({"c1", "c2"}); }},
    };
    for (const bool read : {true, false}) {
        for (const Edit& edit : edits) {
            SCOPED_TRACE(std::string(edit.label) + (read ? ", read list" : ", built list"));
            DataNode root;
            if (read) {
                std::istringstream in("<r><a>1</a><b>2</b><c>3</c><d>4</d><e>5</e><f>6</f></r>");
                ASSERT_TRUE(root.ParseXml(in));
            } else {
                for (const char* name : {"a", "b", "c", "d", "e", "f"})
                    root.children.push_back(named(name));
            }
            std::vector<std::string> expected = Names(root.children);
            edit.onList(root.children);
            edit.onVector(expected);
            EXPECT_EQ(Names(root.children), expected);
            // A copy is a separate tree.
            DataNode copy = root;
            root.children.clear();
            EXPECT_EQ(Names(copy.children), expected);
        }
    }
}

}  // namespace
