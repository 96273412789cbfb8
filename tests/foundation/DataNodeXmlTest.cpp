// The XML dialect of the data tree: parsing, exact bytes written, entities, failures, and loading and saving files.
#include "foundation/DataNode.h"

#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace {

using testsupport::ScopedFileSystem;

using testsupport::ReadFileBytes;
using testsupport::ScopedTempDir;
using testsupport::WriteFileBytes;

const std::string kDeclaration = "<?xml version='1.0'?>\r\n";

// The stream is local, so its position is lost. Tests that check where parsing stops make their
// own stream and call ParseXml directly.
bool Parse(const std::string& text, DataNode& node) {
    std::istringstream in(text);
    return node.ParseXml(in);
}

// The result of WriteXml is not passed on. A refused tree writes nothing, so here it would show as
// an empty string.
std::string Written(DataNode& node, int indent = 0) {
    std::ostringstream out;
    node.WriteXml(out, indent);
    return out.str();
}

DataNode Leaf(const std::string& name, const std::string& value) {
    DataNode node;
    node.name = name;
    node.value = value;
    return node;
}

// The bytes of a UTF-16LE file with its mark.
std::string Utf16LeFile(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        // UTF-16LE puts the low byte first: U+00E9 becomes E9 00. A character outside the basic
        // plane is already two units in the input and goes through as such.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// Lets a given number of bytes through, then fails every write, as a full disk would.
class ShortWriteFileSystem : public IFileSystem {
public:
    explicit ShortWriteFileSystem(size_t allowed) : allowed_(allowed) {}
    size_t Write(const void* data, size_t size, size_t count, FileHandle* handle) override {
        const size_t bytes = size * count;
        // A write that does not fit as a whole writes nothing and leaves the allowance as it was.
        // With 10 bytes allowed, a write of 4 passes and leaves 6, and one of 8 then returns 0.
        if (bytes > allowed_)
            return 0;
        allowed_ -= bytes;
        return IFileSystem::Write(data, size, count, handle);
    }

private:
    // Bytes that may still be written. The check in Write comes before the subtraction, so this
    // cannot wrap below zero.
    size_t allowed_;
};

TEST(DataNodeXmlTest, ParsesElementsValuesAndRepeatedChildrenInOrder) {
    DataNode root;
    ASSERT_TRUE(Parse(kDeclaration + "<Layout>\r\n  <Item>1</Item>\r\n  <Group>\r\n    <Item>2</Item>\r\n  </Group>\r\n"
                                     "  <Item>3</Item>\r\n</Layout>\r\n",
                      root));
    EXPECT_EQ(root.name, "Layout");
    EXPECT_EQ(root.value, "");  // the line breaks between children are not a value
    ASSERT_EQ(root.children.size(), 3u);
    EXPECT_EQ(root.children[0].name, "Item");
    EXPECT_EQ(root.children[0].value, "1");
    EXPECT_EQ(root.children[1].name, "Group");
    ASSERT_EQ(root.children[1].children.size(), 1u);
    EXPECT_EQ(root.children[1].children[0].value, "2");
    EXPECT_EQ(root.children[2].value, "3");
}

TEST(DataNodeXmlTest, LeafTextIsKeptExactlyAndTextBetweenChildrenIgnored) {
    struct Case {
        std::string input;
        std::string value;
    } cases[] = {
        {"<r>line1\r\nline2</r>", "line1\r\nline2"},
        {"<r>  padded\t</r>", "  padded\t"},
        {"<r></r>", ""},
        {"<r>salt &amp; pepper</r>", "salt & pepper"},
        {"<r>&lt;b&gt; &amp;lt; &quot;</r>", "<b> &lt; &quot;"},
        {std::string("<r>ab\0cd</r>", 12), "ab"},  // the value ends at a NUL byte
        {"<r><!--note-->text</r>", "<!--note-->text"},  // a comment inside a leaf stays in its raw text
    };
    for (const Case& c : cases) {
        DataNode node;
        ASSERT_TRUE(Parse(c.input, node)) << c.input;
        // Entities are decoded once: "&amp;lt;" gives "&lt;" and not "<". Spaces and line breaks
        // in a leaf are data and are not trimmed.
        EXPECT_EQ(node.value, c.value) << c.input;
        EXPECT_TRUE(node.children.empty());
    }

    DataNode mixed;
    ASSERT_TRUE(Parse("<r>before<a>1</a>between<b>2</b>after</r>", mixed));
    // Once an element has a child element, all its own text is dropped, here "before", "between"
    // and "after". A node read from XML has either children or a value.
    EXPECT_EQ(mixed.value, "");
    ASSERT_EQ(mixed.children.size(), 2u);
    EXPECT_EQ(mixed.children[1].value, "2");
}

TEST(DataNodeXmlTest, EmptyElementTagsAreDroppedButEmptyPairsKept) {
    DataNode root;
    ASSERT_TRUE(Parse("<r><gone/><kept></kept><also gone='1'/></r>", root));
    // After loading, an element written as <gone/> looks the same as one that was never there. An
    // empty leaf that must survive needs the pair of tags, which is the form WriteXml uses.
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0].name, "kept");
    EXPECT_EQ(root.children[0].value, "");
}

TEST(DataNodeXmlTest, CommentsBeforeAnElementAreConcatenated) {
    struct Case {
        std::string input;
        std::string comment;
    } cases[] = {
        {"<r><!--one--><!-- two --><a>1</a></r>", "one two "},
        {"<r><!--a > b--><a>1</a></r>", "a  b"},  // ">" inside a comment is dropped
        {"<r><!--x->-><a>1</a></r>", "x"},        // the closing "--" may straddle a dropped ">"
        {"<r><!----><a>1</a></r>", ""},
    };
    for (const Case& c : cases) {
        DataNode root;
        ASSERT_TRUE(Parse(c.input, root)) << c.input;
        ASSERT_EQ(root.children.size(), 1u) << c.input;
        // A comment belongs to the element that follows it, not to the one around it, so the
        // root's comment stays empty. Several are joined without a separator: "one" and " two "
        // give "one two ".
        EXPECT_EQ(root.children[0].comment, c.comment) << c.input;
        EXPECT_EQ(root.comment, "");
    }
    DataNode root;
    ASSERT_TRUE(Parse(kDeclaration + "<!--top--><r><a>1</a></r>", root));
    EXPECT_EQ(root.comment, "top");
}

TEST(DataNodeXmlTest, DeclarationOnlyFailsWithAnEmptyNode) {
    DataNode node;
    node.name = "stale";
    // The node starts out filled to show that ParseXml clears it even when it finds no element and
    // returns false.
    node.children.push_back(Leaf("x", "1"));
    std::istringstream in(kDeclaration);
    EXPECT_FALSE(node.ParseXml(in));
    EXPECT_EQ(node.name, "");
    EXPECT_TRUE(node.children.empty());
    EXPECT_EQ(in.tellg(), 0);
}

TEST(DataNodeXmlTest, MalformedInputFailsAndRestoresTheStreamPosition) {
    const std::string inputs[] = {
        "", "no tags", "<", "<>", "<r>", "<r>text", "<r></r", "</r>", "<r><a>1</b></r>", "<r>1</R>",
        "<r><!-- never closed</r>", "<r><a>1</a>", "<r><a>1</a></r x>",
        "<item id='7'>v</item>",  // attributes are part of the name, so the closing tag must repeat them
    };
    for (const std::string& input : inputs) {
        // The two leading bytes make parsing start at 2, so going back to where the call began can
        // be told from going back to the start of the stream.
        std::istringstream in("xx" + input);
        in.seekg(2);
        DataNode node;
        EXPECT_FALSE(node.ParseXml(in)) << input;
        // Many of these inputs run into the end of the stream, which sets its error bits. They
        // must be cleared again, since tellg returns -1 on a failed stream and the caller could
        // not read on.
        EXPECT_TRUE(in.good()) << input;
        EXPECT_EQ(in.tellg(), 2) << input;
    }
}

TEST(DataNodeXmlTest, SuccessLeavesTheStreamAfterTheClosingTag) {
    std::istringstream in("<a>1</a>\r\n<b><c>2</c></b>tail");
    DataNode first;
    DataNode second;
    DataNode third;
    ASSERT_TRUE(first.ParseXml(in));
    // <a>1</a> is 3 + 1 + 4 = 8 bytes. The second call skips the line break (2 bytes) and reads 15
    // more, which ends at 25, and the failed third call stays there.
    EXPECT_EQ(in.tellg(), 8);
    ASSERT_TRUE(second.ParseXml(in));
    EXPECT_EQ(second.name, "b");
    EXPECT_EQ(in.tellg(), 25);
    EXPECT_FALSE(third.ParseXml(in));
    EXPECT_EQ(in.tellg(), 25);
}

TEST(DataNodeXmlTest, FileStreamsAreReadAndPositionedLikeStringStreams) {
    ScopedTempDir dir;
    const std::string path = dir.File("two.xml");
    ASSERT_TRUE(WriteFileBytes(path, "<a>1</a>\r\n<b><c>2</c></b>\r\n<d>3</x>"));
    // Binary mode keeps each CR LF as two bytes, so the offsets 8 and 25 are the same as in the
    // string stream test.
    std::ifstream in(path, std::ios::binary);
    DataNode node;
    ASSERT_TRUE(node.ParseXml(in));
    EXPECT_EQ(in.tellg(), 8);
    ASSERT_TRUE(node.ParseXml(in));
    EXPECT_EQ(node.children[0].value, "2");
    EXPECT_EQ(in.tellg(), 25);
    // The third element opens as "d" and closes as "x", so the call fails, and the file stream
    // must be usable and back at 25 just as a string stream would be.
    EXPECT_FALSE(node.ParseXml(in));
    EXPECT_TRUE(in.good());
    EXPECT_EQ(in.tellg(), 25);
}

TEST(DataNodeXmlTest, NestingIsLimitedWithoutExhaustingTheStack) {
    // `depth` counts elements, and the text "leaf" sits in the innermost. All tags are closed in
    // order, so depth alone decides whether the text is taken.
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<n>";
        text += "leaf";
        for (int i = 0; i < depth; ++i)
            text += "</n>";
        return text;
    };
    DataNode node;
    ASSERT_TRUE(Parse(nested(256), node));
    const DataNode* deepest = &node;
    while (!deepest->children.empty())
        deepest = &deepest->children[0];
    EXPECT_EQ(deepest->value, "leaf");

    EXPECT_FALSE(Parse(nested(257), node));
    EXPECT_FALSE(Parse(nested(200000), node));
    // This run has 100000 opening brackets and a single closing one, so no element is ever
    // finished. It must fail like the deep nesting above and not bring the test down.
    EXPECT_FALSE(Parse(std::string(100000, '<') + "r>", node));
}

TEST(DataNodeXmlTest, WritesExactBytesWithIndentCommentsAndEntities) {
    DataNode root;
    root.name = "Layout";
    root.comment = "saved";
    root.children.push_back(Leaf("Name", "a & b <c>"));
    root.children.push_back(Leaf("Empty", ""));
    // WriteXml has no place for the value of a node with children, so it leaves it out without
    // refusing the tree. That is the one loss the round trip below accepts.
    DataNode group = Leaf("Group", "dropped because of the children");
    group.children.push_back(Leaf("X", "1"));
    group.children[0].comment = "x";
    root.children.push_back(group);

    // Each level adds two spaces to the starting indent of 2. A comment stands on its own line
    // above its element, at the same indent, and a leaf keeps both tags on one line so that no
    // line break gets into its value.
    EXPECT_EQ(Written(root, 2),
              "  <!--saved-->\r\n"
              "  <Layout>\r\n"
              "    <Name>a &amp; b &lt;c&gt;</Name>\r\n"
              "    <Empty></Empty>\r\n"
              "    <Group>\r\n"
              "      <!--x-->\r\n"
              "      <X>1</X>\r\n"
              "    </Group>\r\n"
              "  </Layout>\r\n");

    DataNode back;
    ASSERT_TRUE(Parse(Written(root), back));
    EXPECT_EQ(back.comment, "saved");
    EXPECT_EQ(back.children[0].value, "a & b <c>");
    EXPECT_EQ(back.children[2].value, "");  // a node with children and a value loads without the value
    EXPECT_EQ(back.children[2].children[0].comment, "x");
}

TEST(DataNodeXmlTest, EscapeAndUnescapeHandleExactlyThreeEntities) {
    struct Case {
        std::string plain;
        std::string escaped;
    } cases[] = {
        {"a & b", "a &amp; b"},
        {"<tag>", "&lt;tag&gt;"},
        {"&lt;", "&amp;lt;"},
        {"x >= y && z", "x &gt;= y &amp;&amp; z"},
        {"\"quoted\" 'single'", "\"quoted\" 'single'"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // Quotes pass through unchanged in both directions. For the plain text "&lt;" the
        // ampersand alone is escaped, to "&amp;lt;", and one decoding step brings the same text
        // back.
        EXPECT_EQ(XmlEscape(c.plain), c.escaped);
        EXPECT_EQ(XmlUnescape(c.escaped), c.plain);
    }
    // An escaped ampersand followed by entity letters is decoded once only; unknown entities stay.
    EXPECT_EQ(XmlUnescape("&amp;gt; &amp;amp; &quot; &apos; &#65; & &am"), "&gt; &amp; &quot; &apos; &#65; & &am");
}

TEST(DataNodeXmlTest, SaveFileWritesTheDocumentBytesAndLoadsThemBack) {
    ScopedTempDir dir;
    DataNode root;
    root.name = "Profile";
    root.children.push_back(Leaf("item id='7'", "v"));  // attributes ride in the name, on both tags
    // The value holds the five characters "&amp;" literally, so the file has "&amp;amp;". If
    // saving skipped the escaping, loading would turn it into a bare "&".
    root.children.push_back(Leaf("Text", "salt &amp; pepper\r\nsecond line"));
    const std::string body = "<Profile>\r\n"
                             "  <item id='7'>v</item id='7'>\r\n"
                             "  <Text>salt &amp;amp; pepper\r\nsecond line</Text>\r\n"
                             "</Profile>\r\n";

    const std::string plain = dir.File("plain.xml");
    ASSERT_TRUE(root.SaveFile(plain.c_str(), false, false));
    EXPECT_EQ(ReadFileBytes(plain), kDeclaration + body);

    const std::string marked = dir.File("marked.xml");
    // For text the last argument asks for the UTF-8 mark; for a binary save the same argument
    // chooses raw strings.
    ASSERT_TRUE(root.SaveFile(marked.c_str(), false, true));
    EXPECT_EQ(ReadFileBytes(marked), "\xEF\xBB\xBF" + kDeclaration + body);

    for (const std::string& path : {plain, marked}) {
        DataNode back;
        ASSERT_TRUE(back.LoadFile(path.c_str()));
        EXPECT_EQ(back.name, "Profile");
        ASSERT_EQ(back.children.size(), 2u);
        EXPECT_EQ(back.children[0].name, "item id='7'");
        EXPECT_EQ(back.children[1].value, root.children[1].value);
        // Written again, the same bytes come out.
        const std::string again = dir.File("again.xml");
        ASSERT_TRUE(back.SaveFile(again.c_str(), false, false));
        EXPECT_EQ(ReadFileBytes(again), kDeclaration + body);
    }
}

TEST(DataNodeXmlTest, LoadFileReadsMarkedTextAndBinaryForms) {
    ScopedTempDir dir;
    // LoadFile is not told the form and has to find it from the first bytes: EF BB BF, FF FE or FF
    // FF. The letter é comes out as the UTF-8 bytes C3 A9 from the UTF-16 file too.
    struct Case {
        const char* label;
        std::string bytes;
        std::string name;
        std::string childValue;
    } cases[] = {
        {"utf-8 mark", "\xEF\xBB\xBF" + kDeclaration + "<r><a>\xC3\xA9</a></r>", "r", "\xC3\xA9"},
        {"utf-16le mark", Utf16LeFile(u"<r><a>\u00E9</a></r>"), "r", "\xC3\xA9"},
        // FF FF, then the root "r" with one child "a" holding "1".
        {"binary",
         testsupport::FromHex("ffff"
                              "0100000072" "00000000" "00000000" "01000000"
                              "0100000061" "0100000031" "00000000" "00000000"),
         "r", "1"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File("in.dat");
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        DataNode node;
        ASSERT_TRUE(node.LoadFile(path.c_str())) << c.label;
        EXPECT_EQ(node.name, c.name) << c.label;
        ASSERT_EQ(node.children.size(), 1u) << c.label;
        EXPECT_EQ(node.children[0].value, c.childValue) << c.label;
    }
}

TEST(DataNodeXmlTest, LoadFileReportsOnlyUnreadableFilesAsFailures) {
    ScopedTempDir dir;
    DataNode node;
    EXPECT_FALSE(node.LoadFile(dir.File("missing.xml").c_str()));

    const std::string path = dir.File("f.xml");
    ASSERT_TRUE(WriteFileBytes(path, "\x80 not utf-8"));
    // Without a mark the text has to be valid UTF-8, and a lone 0x80 is not, so the load counts as
    // failed.
    EXPECT_FALSE(node.LoadFile(path.c_str()));

    // Text that does not parse counts as read, with what was read kept.
    ASSERT_TRUE(WriteFileBytes(path, "<r><a>1</a>"));
    // True therefore means that the file was read, not that the document was whole. A caller who
    // needs to know that must look at the node.
    EXPECT_TRUE(node.LoadFile(path.c_str()));
    EXPECT_EQ(node.name, "r");

    // An empty file reads as an empty node.
    node.children.push_back(Leaf("x", "1"));
    ASSERT_TRUE(WriteFileBytes(path, ""));
    EXPECT_TRUE(node.LoadFile(path.c_str()));
    EXPECT_EQ(node.name, "");
    EXPECT_TRUE(node.children.empty());
}

TEST(DataNodeXmlTest, FailedSaveReturnsFalseAndLeavesTheOldFile) {
    ScopedTempDir dir;
    const std::string path = dir.File("profile.xml");
    const std::string old = kDeclaration + "<Old></Old>\r\n";
    DataNode root;
    root.name = "Profile";
    root.children.push_back(Leaf("Name", "a value long enough to need several bytes"));

    // Missing folders are not created; the save fails, and the count of directory entries at the
    // end would show a folder left behind.
    EXPECT_FALSE(root.SaveFile(dir.File("no/such/folder/profile.xml").c_str(), false, false));

    // Every point at which the disk could fill up during a text or binary save.
    for (bool binary : {false, true}) {
        // One save without a limit gives the full size. Every allowance from 0 to size - 1 is then
        // at least one byte short, so each of those saves has to fail.
        ASSERT_TRUE(root.SaveFile(path.c_str(), binary, true));
        const size_t size = ReadFileBytes(path).size();
        for (size_t allowed = 0; allowed < size; ++allowed) {
            ASSERT_TRUE(WriteFileBytes(path, old));
            ShortWriteFileSystem shortWrites(allowed);
            // `scope` is declared after `shortWrites` and so ends before it, which means the file
            // system outlives its use. Both end with the loop pass, so the next pass writes the
            // old file without a limit.
            ScopedFileSystem scope(&shortWrites);
            EXPECT_FALSE(root.SaveFile(path.c_str(), binary, true)) << binary << " " << allowed;
            EXPECT_EQ(ReadFileBytes(path), old) << binary << " " << allowed;
        }
    }

    // Text that is not UTF-8 cannot be written without the mark; the old file stays.
    DataNode bad = Leaf("Bad", "\xFF");
    // The mark matters here: in RoundTrips a name that is not UTF-8 is refused in a plain file but
    // taken in a marked one.
    EXPECT_FALSE(bad.SaveFile(path.c_str(), false, false));
    EXPECT_EQ(ReadFileBytes(path), old);

    // Nothing but the old file is left behind.
    size_t entries = 0;
    // A save that failed halfway and left a partial file under another name would be counted here.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 1u);
}

// ---------------------------------------------------------------------------------------------------------
// Round trips: whatever the writer accepts reads back as the same tree; what the dialect cannot carry is refused.

DataNode Node(const std::string& name, std::vector<DataNode> children = {}, const std::string& comment = "") {
    DataNode node;
    node.name = name;
    node.children = std::move(children);
    node.comment = comment;
    return node;
}

DataNode Commented(DataNode node, const std::string& comment) {
    node.comment = comment;
    return node;
}

// `levels` elements, each the only child of the one before; the innermost is named `innermost`.
DataNode Nested(int levels, const std::string& innermost = "leaf") {
    DataNode node = Leaf(innermost, "v");
    for (int level = 1; level < levels; ++level)
        node = Node("n", {std::move(node)});
    return node;
}

// A tree from a JSON array: children without names.
DataNode Unnamed(int depth) {
    DataNode node = Node("", {Leaf("", "1"), Leaf("", "2")});
    for (int level = 1; level < depth; ++level)
        node = Node(level + 1 == depth ? "root" : "o", {Leaf("named", "x"), std::move(node)});
    return node;
}

// Every part of both trees, byte for byte; a node with children has no value.
void ExpectSameTree(const DataNode& read, const DataNode& written, const std::string& where) {
    EXPECT_EQ(read.name, written.name) << where;
    EXPECT_EQ(read.comment, written.comment) << where << "/" << written.name;
    // The writer drops the value of a node with children, so the expected value is empty there
    // whatever the written tree holds.
    EXPECT_EQ(read.value, written.children.empty() ? written.value : "") << where << "/" << written.name;
    ASSERT_EQ(read.children.size(), written.children.size()) << where << "/" << written.name;
    for (size_t i = 0; i < read.children.size(); ++i)
        ExpectSameTree(read.children[i], written.children[i], where + "/" + written.name);
}

// Each flag stands for one way out and back. True means that the tree is accepted and reads back
// the same; false means that it is refused and nothing is written.
struct RoundTrip {
    const char* why;
    DataNode tree;
    bool stream;       // WriteXml, then ParseXml
    bool plainFile;    // SaveFile without the mark, then LoadFile
    bool markedFile;   // SaveFile with the UTF-8 mark, then LoadFile
};

std::vector<RoundTrip> RoundTrips() {
    std::vector<DataNode> controls;
    // NUL is left out because it ends a value on reading and has rows of its own. Each other
    // control character sits between two letters, so a cut or a trim at either side would show.
    for (int c = 1; c < 0x20; ++c) {
        const std::string ch(1, static_cast<char>(c));
        controls.push_back(Commented(Leaf("n" + ch + "m", "v" + ch + "w"), "c" + ch + "d"));
    }
    controls.push_back(Commented(Leaf("del\x7F", "\x7F"), "\x7F"));
    // Most refused names would read as something else: "a/" as an empty element, which is dropped,
    // "/a" as a closing tag, "!--ab" as a comment, and a ">" would end the tag early. Two rows
    // differ by route: a name that is not UTF-8 fails in the plain file alone, and a NUL in a name
    // fails in the marked file alone.
    return {
        {"an empty tree", Node("root"), true, true, true},
        {"an empty leaf among leaves", Node("root", {Leaf("a", ""), Leaf("b", " "), Leaf("a", "")}), true, true,
         true},
        {"every control character in names, values and comments", Node("root", controls), true, true, true},
        {"values with entities, markup, quotes and line breaks",
         Node("root", {Leaf("v", "&amp;lt; <tag>&</tag> > \"q\" 'a' \r\n  x "), Leaf("w", "&&&;;<<>>")}), true,
         true, true},
        {"non-ASCII names and values",
         Node("股票", {Leaf("價格", "五百元"), Leaf("名稱", "台積電 😀"), Leaf("Ω", "é")}), true, true, true},
        {"attributes with quotes and ampersands in the name",
         Node("layout version=\"1\"", {Leaf("item id=\"a&b\" q='x y'", "v"), Leaf("a b", "")}), true, true, true},
        {"names with < and near-misses of the special tags",
         Node("root", {Leaf("a<b", "1"), Leaf("?xml", "2"), Leaf("!--a", "3"), Leaf("!-", "4"), Leaf("a/b", "5")}),
         true, true, true},
        {"comments at every level, with dashes and markup",
         Commented(Node("root", {Commented(Node("mid", {Commented(Leaf("leaf", "v"), "- a -- b <c -")}), "---")}),
                   "root comment"),
         true, true, true},
        {"the deepest nesting the reader takes", Nested(256), true, true, true},
        {"a name that is not UTF-8", Leaf("\xFF\xFE", "v"), true, false, true},
        {"a NUL in a name or comment", Node("root", {Commented(Leaf(std::string("a\0b", 3), "v"), "x")}), true,
         true, false},

        {"an unnamed root", Leaf("", "v"), false, false, false},
        {"unnamed children below the root", Unnamed(1), false, false, false},
        {"unnamed children two levels down", Unnamed(2), false, false, false},
        {"unnamed children five levels down", Unnamed(5), false, false, false},
        {"a name ending with /", Node("root", {Leaf("a/", "v")}), false, false, false},
        {"a name starting with /", Node("root", {Leaf("/a", "v")}), false, false, false},
        {"a name that reads as a comment", Node("root", {Leaf("!--ab", "v")}), false, false, false},
        {"a name that reads as a declaration", Node("root", {Leaf("?xml v", "v")}), false, false, false},
        {"a name holding >", Node("root", {Leaf("a>b", "v")}), false, false, false},
        {"a comment holding >", Node("root", {Commented(Leaf("a", "v"), "x > y")}), false, false, false},
        {"a NUL in a value", Node("root", {Leaf("a", std::string("x\0y", 3))}), false, false, false},
        {"nesting deeper than the reader goes", Nested(257), false, false, false},
        {"a bad name deep below good ones", Nested(40, "bad/"), false, false, false},
    };
}

TEST(DataNodeXmlTest, WhatTheWriterAcceptsReadsBackAsTheSameTree) {
    ScopedTempDir dir;
    const std::string path = dir.File("tree.xml");
    const std::string old = kDeclaration + "<Old></Old>\r\n";
    // The vector returned by RoundTrips() lives until the loop ends, so the references into it
    // stay valid.
    for (RoundTrip& c : RoundTrips()) {
        std::ostringstream out;
        EXPECT_EQ(c.tree.WriteXml(out, 0), c.stream) << c.why;
        if (c.stream) {
            DataNode back;
            EXPECT_TRUE(Parse(out.str(), back)) << c.why;
            ExpectSameTree(back, c.tree, c.why);
        } else {
            EXPECT_EQ(out.str(), "") << c.why;  // nothing half-written
        }
        for (bool mark : {false, true}) {
            // The old document is put back before each save, so a refused save can be told by its
            // unchanged bytes, and the LoadFile below has a readable file either way.
            ASSERT_TRUE(WriteFileBytes(path, old));
            const bool expected = mark ? c.markedFile : c.plainFile;
            EXPECT_EQ(c.tree.SaveFile(path.c_str(), false, mark), expected) << c.why << " mark " << mark;
            DataNode back;
            ASSERT_TRUE(back.LoadFile(path.c_str())) << c.why;
            if (expected)
                ExpectSameTree(back, c.tree, std::string(c.why) + (mark ? " (marked file)" : " (file)"));
            else
                EXPECT_EQ(ReadFileBytes(path), old) << c.why << " mark " << mark;
        }
    }
}

// Each document as Python's xml.dom.minidom reads it: a line with the file's name, then per element in document
// order its depth, its name, its comments and (for a leaf) its text, the texts in hexadecimal.
const char kMinidomDump[] = R"(
import sys, xml.dom.minidom
def walk(node, comment, depth):
    kids = [k for k in node.childNodes if k.nodeType == k.ELEMENT_NODE]
    text = '' if kids else ''.join(k.data for k in node.childNodes if k.nodeType == k.TEXT_NODE)
    print(depth, node.tagName.encode().hex(), comment.encode().hex(), text.encode().hex())
    pending = ''
    for k in node.childNodes:
        if k.nodeType == k.COMMENT_NODE:
            pending += k.data
        elif k.nodeType == k.ELEMENT_NODE:
            walk(k, pending, depth + 1)
            pending = ''
for path in sys.argv[1:]:
    print(path.rsplit('/', 1)[-1])
    doc = xml.dom.minidom.parse(path)
    comment = ''.join(k.data for k in doc.childNodes if k.nodeType == k.COMMENT_NODE)
    walk(doc.documentElement, comment, 0)
)";

void AppendDump(const DataNode& node, int depth, std::string& out) {
    using testsupport::ToHex;
    // Must match the script's print line byte for byte. An empty field still leaves its separating
    // spaces, so a lone "root" gives "0 726f6f74" and two trailing spaces. Parents come before
    // their children, as in the script's walk.
    out += std::to_string(depth) + " " + ToHex(node.name) + " " + ToHex(node.comment) + " " +
           ToHex(node.children.empty() ? node.value : "") + "\n";
    for (const DataNode& child : node.children)
        AppendDump(child, depth + 1, out);
}

TEST(DataNodeXmlTest, SavedDocumentsAreWellFormedForAnIndependentParser) {
    // A non-zero status means that the shell did not find python3. The test is then skipped and
    // not failed, since the check needs a parser from outside this program.
    if (std::system("command -v python3 > /dev/null") != 0)
        GTEST_SKIP() << "python3 is not installed";
    ScopedTempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("dump.py"), kMinidomDump));
    // These trees keep to what standard XML reads the same way: no attributes inside names, which
    // would be repeated in the closing tag, and no CR in a value, which an XML parser would turn
    // into LF.
    const DataNode trees[] = {
        Node("root"),
        Commented(Node("Layout", {Commented(Leaf("Label", "a & b < c > d \"q\" 'a'"), " the label "),
                                  Node("Panel", {Leaf("Item", "1"), Leaf("Item", ""), Leaf("Item", "\t two\n")}),
                                  Leaf("股票", "台積電 😀"), Node("Empty")}),
                  "saved by the terminal"),
        Nested(100),
    };
    std::string command = "python3 '" + dir.File("dump.py") + "'";
    std::string expected;
    int n = 0;
    for (const DataNode& tree : trees) {
        for (bool mark : {false, true}) {
            // The counter gives each of the six files its own name, tree0.xml to tree5.xml. The
            // names go into the command and the expected text in the same order, which is the
            // order the script prints them in.
            const std::string name = "tree" + std::to_string(n++) + ".xml";
            // The save works on a temporary copy, so the tree that AppendDump describes next is
            // the untouched original.
            ASSERT_TRUE(DataNode(tree).SaveFile(dir.File(name).c_str(), false, mark));
            command += " '" + dir.File(name) + "'";
            expected += name + "\n";
            AppendDump(tree, 0, expected);
        }
    }
    command += " > '" + dir.File("out") + "'";
    // A document that is not well formed makes the script stop with an error and a non-zero
    // status, so it is caught here before the dumps are compared.
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Names, comments and texts are in hexadecimal on both sides, so the result does not depend on
    // the encoding Python uses for its output.
    EXPECT_EQ(ReadFileBytes(dir.File("out")), expected);
}

}  // namespace
