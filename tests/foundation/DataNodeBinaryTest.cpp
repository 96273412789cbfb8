// The binary node format: exact bytes, text and raw strings, and truncated, corrupt and oversized files.
#include "foundation/DataNode.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using testsupport::FromHex;
using testsupport::ReadFileBytes;
using testsupport::ScopedTempDir;
using testsupport::ToHex;
using testsupport::WriteFileBytes;

DataNode LeafNode(const std::string& name, const std::string& value) {
    DataNode node;
    node.name = name;
    node.value = value;
    return node;
}

// A string of the format: little-endian header, then the bytes.
std::string String(std::string_view bytes, bool raw = false) {
    // The low 24 bits hold the length and the top byte marks the form: 00 for text, FF for raw. A
    // raw "r" gets the header 0xFF000001, stored as 01 00 00 FF. The length must stay below
    // 0x1000000, or it would run into the form byte.
    const uint32_t header = static_cast<uint32_t>(bytes.size()) | (raw ? 0xFF000000u : 0u);
    std::string out;
    // Shifting out one byte at a time, lowest first, gives the same bytes whatever the byte order
    // of the machine that runs the test.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>(header >> shift));
    return out.append(bytes);
}

// Unlike a string header, a count uses all 32 bits for the number and has no form byte, so raw and
// text files store it alike: Count(2) is 02 00 00 00.
std::string Count(uint32_t count) {
    std::string out;
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>(count >> shift));
    return out;
}

// Reads a node from `bytes` (no FF FF mark) through a real file handle.
class BinaryFile {
public:
    // False also comes back when the file cannot be written or opened. Each call overwrites the
    // same node.bin, and `node` goes to ReadBinary as the caller left it, without being cleared
    // here.
    bool Read(std::string_view bytes, DataNode& node) {
        const std::string path = dir_.File("node.bin");
        if (!WriteFileBytes(path, bytes))
            return false;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file)
            return false;
        const bool ok = node.ReadBinary(file);
        std::fclose(file);
        return ok;
    }

    std::string Path(const char* name) const { return dir_.File(name); }

private:
    // node.bin and the files named through Path() share this directory, so a test must not use
    // "node.bin" for a file of its own that has to outlive a Read().
    ScopedTempDir dir_;
};

// A small tree that still has what the format must carry: a comment, two levels of nesting, two
// children of the same name, a value of three UTF-8 bytes, and a leaf whose value is empty.
DataNode SampleTree() {
    DataNode root;
    root.name = "Layout";
    root.comment = "note";
    DataNode group;
    group.name = "Group";
    group.children.push_back(LeafNode("Item", "1"));
    group.children.push_back(LeafNode("Item", "\xE5\x8F\xB0"));
    root.children.push_back(group);
    root.children.push_back(LeafNode("Empty", ""));
    return root;
}

void ExpectSameTree(const DataNode& a, const DataNode& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.value, b.value);
    EXPECT_EQ(a.comment, b.comment);
    // ASSERT_EQ returns from this call alone, which keeps the loop from indexing past the shorter
    // child list; the comparison goes on with the next sibling in the caller. The cursor is not
    // compared.
    ASSERT_EQ(a.children.size(), b.children.size()) << a.name;
    for (size_t i = 0; i < a.children.size(); ++i)
        ExpectSameTree(a.children[i], b.children[i]);
}

TEST(DataNodeBinaryTest, SaveFileWritesExactBytesInTextAndRawForm) {
    BinaryFile files;
    DataNode root;
    root.name = "r";
    root.comment = "c";
    root.children.push_back(LeafNode("a", "\xC3\xA9"));

    const std::string text = files.Path("text.bin");
    ASSERT_TRUE(root.SaveFile(text.c_str(), true, false));
    // After the mark FF FF a node is name, value, comment and child count, followed directly by
    // its children in the same layout. Lengths count bytes, not characters: the single letter C3
    // A9 has length 2.
    EXPECT_EQ(ToHex(ReadFileBytes(text)), "ffff"
                                          "0100000072" "00000000" "0100000063" "01000000"
                                          "0100000061" "02000000c3a9" "00000000" "00000000");

    const std::string raw = files.Path("raw.bin");
    ASSERT_TRUE(root.SaveFile(raw.c_str(), true, true));
    // Raw form changes just the top byte of each string header, empty strings included (00 00 00
    // FF). The mark and the two counts are the same as in the text file.
    EXPECT_EQ(ToHex(ReadFileBytes(raw)), "ffff"
                                         "010000ff72" "000000ff" "010000ff63" "01000000"
                                         "010000ff61" "020000ffc3a9" "000000ff" "00000000");
}

TEST(DataNodeBinaryTest, TreesRoundTripInBothForms) {
    BinaryFile files;
    const DataNode tree = SampleTree();
    for (bool raw : {false, true}) {
        DataNode copy = tree;
        const std::string path = files.Path("tree.bin");
        ASSERT_TRUE(copy.SaveFile(path.c_str(), true, raw));
        DataNode back;
        // SampleTree's root has an empty value, so this text would show up in the comparison if
        // loading did not replace what the node held before.
        back.value = "stale";
        ASSERT_TRUE(back.LoadFile(path.c_str())) << raw;
        ExpectSameTree(back, tree);
    }
}

TEST(DataNodeBinaryTest, TextStringsAreCutAtInvalidUtf8AndRawStringsKeepTheirBytes) {
    // The literals are split after an escape because \xFF followed by "cd" would be taken as one
    // longer hex escape. Strings with a NUL inside state their length, since otherwise the
    // constructor would stop at the NUL.
    struct Case {
        std::string bytes;
        bool raw;
        std::string name;
    } cases[] = {
        {"ab\xFF" "cd", false, "ab"},
        {"ab\xFF" "cd", true, "ab\xFF" "cd"},
        {"\x80xyz", false, ""},
        {"\x80xyz", true, "\x80xyz"},
        {std::string("a\0b", 3), false, "a"},
        {std::string("a\0b", 3), true, "a"},
        {"\xE5\x8F\xB0", false, "\xE5\x8F\xB0"},
        // A NUL written as an overlong form ends text as a NUL byte does; other overlong forms are taken.
        {"\xC0\x80" "x", false, ""},
        {"ab\xE0\x80\x80" "cd", false, "ab"},
        {"a\xF0\x80\x80\x80", false, "a"},
        {"\xC1\x81" "b", false, "Ab"},
        {"\xC0\x80" "x", true, "\xC0\x80" "x"},
    };
    BinaryFile files;
    for (const Case& c : cases) {
        DataNode node;
        // The header still states the full length. For "ab\xFF" "cd" the reader keeps two bytes
        // but must step over all five, or it would take the next header from the wrong place and
        // the empty value, empty comment and zero count would not line up.
        ASSERT_TRUE(files.Read(String(c.bytes, c.raw) + String("") + String("") + Count(0), node)) << ToHex(c.bytes);
        // The overlong pair C1 81 decodes to (1 << 6) | 1 = 0x41, the letter A, which is why that
        // name is expected as "Ab" in plain ASCII.
        EXPECT_EQ(node.name, c.name) << ToHex(c.bytes);
    }

    // Writing text cuts at the first invalid sequence; raw writing keeps everything.
    DataNode node = LeafNode("ok\xFF" "bad", "");
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // Both forms go into one file, one behind the other and without a mark. The two reads below
    // then also show that ReadBinary starts at the current position and stops exactly at the end
    // of its node.
    ASSERT_TRUE(node.WriteBinary(file, false));
    ASSERT_TRUE(node.WriteBinary(file, true));
    // A stream open for both reading and writing needs a repositioning call between a write and
    // the read after it, so this does more than go back to the start.
    std::rewind(file);
    DataNode asText;
    DataNode asRaw;
    EXPECT_TRUE(asText.ReadBinary(file));
    EXPECT_TRUE(asRaw.ReadBinary(file));
    std::fclose(file);
    EXPECT_EQ(asText.name, "ok");
    EXPECT_EQ(asRaw.name, "ok\xFF" "bad");
}

// Writes `node` to a fresh temporary file and reads it back; `written` gets the bytes the writer wrote.
bool WriteAndReadBack(DataNode& node, bool raw, DataNode& back, std::string& written) {
    std::FILE* file = std::tmpfile();
    if (!file)
        return false;
    const bool wrote = node.WriteBinary(file, raw);
    // The temporary file starts empty, so the position after writing is the number of bytes
    // written. A failed ftell gives -1, which the next line turns into an empty string.
    const long size = std::ftell(file);
    written.assign(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    std::rewind(file);
    // After a refused write nothing is read, but `written` already has the file's length, so a
    // caller that compares it with "" still learns whether any byte got out.
    const bool ok = wrote && std::fread(written.data(), 1, written.size(), file) == written.size();
    // The bytes are read twice, once into `written` and once by ReadBinary, so the file has to go
    // back to its start in between.
    std::rewind(file);
    const bool read = ok && back.ReadBinary(file);
    std::fclose(file);
    return read;
}

TEST(DataNodeBinaryTest, ATreeReadFromAnyBytesWritesAndReadsBackUnchanged) {
    // Found by fuzzing: a name of the overlong form C0 80 (then a NUL) once read as a name holding one NUL,
    // which the writer put out and the reader cut to nothing.
    const std::string bytes = FromHex(
        "060000004ce1796f7564000000000400007f000000650200000005000000c080008fb0000000000000000000000000000000"
        "0000000000000000000000000000c08de599b0000080fff60000000070");
    BinaryFile files;
    DataNode node;
    ASSERT_TRUE(files.Read(bytes, node));
    EXPECT_EQ(node.name, "L");  // cut at E1, which no continuation byte follows
    EXPECT_EQ(node.comment, "");
    ASSERT_EQ(node.children.size(), 2u);
    EXPECT_EQ(node.children[0].name, "");
    // The first read may cut strings, so the input bytes need not come back. What must hold is
    // that the node it produced is stable: written in either form and read again, it is the same
    // tree.
    for (bool raw : {true, false}) {
        SCOPED_TRACE(raw ? "raw" : "text");
        DataNode back;
        std::string written;
        ASSERT_TRUE(WriteAndReadBack(node, raw, back, written));
        ExpectSameTree(back, node);
    }
}

TEST(DataNodeBinaryTest, TreesTheReaderWouldTakeBackAsOthersAreRefusedUnwritten) {
    // `levels` counts the root, so nested(1) is a lone node. `at` stays valid because each step
    // appends to the children of the newest node, and no list that holds an ancestor is touched
    // again.
    auto nested = [](int levels) {
        DataNode root;
        root.name = "n";
        DataNode* at = &root;
        for (int i = 1; i < levels; ++i) {
            at->children.emplace_back();
            at = &at->children.back();
            at->name = "n";
        }
        return root;
    };
    struct Case {
        const char* label;
        DataNode tree;
        bool written;
    } cases[] = {
        {"NUL in a name", LeafNode(std::string("a\0b", 3), "v"), false},
        {"NUL in a value", LeafNode("n", std::string("\0", 1)), false},
        {"NUL in a child's comment", [] {
             DataNode root = LeafNode("r", "");
             root.children.push_back(LeafNode("c", ""));
             root.children.back().comment = std::string("x\0", 2);
             return root;
         }(), false},
        {"as deep as the reader goes", nested(256), true},
        {"one level deeper", nested(257), false},
    };
    for (Case& c : cases) {
        for (bool raw : {true, false}) {
            SCOPED_TRACE(std::string(c.label) + (raw ? ", raw" : ", text"));
            DataNode back;
            std::string written;
            // In the child's comment case the root itself is fine, so a writer that checked each
            // node just before writing it would already have put out "r". An empty `written` shows
            // that the whole tree is checked before the first byte.
            EXPECT_EQ(WriteAndReadBack(c.tree, raw, back, written), c.written);
            if (c.written)
                ExpectSameTree(back, c.tree);
            else
                EXPECT_EQ(written, "");
        }
    }

    // A refused save leaves the file that was there.
    BinaryFile files;
    const std::string path = files.Path("kept.bin");
    DataNode good = SampleTree();
    ASSERT_TRUE(good.SaveFile(path.c_str(), true, false));
    const std::string before = ReadFileBytes(path);
    DataNode bad = LeafNode("n", std::string("\0", 1));
    EXPECT_FALSE(bad.SaveFile(path.c_str(), true, true));
    EXPECT_EQ(ReadFileBytes(path), before);
}

TEST(DataNodeBinaryTest, EveryTruncationOfAValidFileFailsCleanly) {
    BinaryFile files;
    DataNode tree = SampleTree();
    const std::string path = files.Path("full.bin");
    ASSERT_TRUE(tree.SaveFile(path.c_str(), true, false));
    const std::string full = ReadFileBytes(path);
    // Read() takes bytes without the mark, so the two bytes FF FF are dropped here. The LoadFile
    // check below keeps them even at length 0, so that the file is still taken as binary and not
    // as text.
    const std::string body = full.substr(2);
    for (size_t length = 0; length < body.size(); ++length) {
        DataNode node;
        EXPECT_FALSE(files.Read(body.substr(0, length), node)) << length;
        // Through LoadFile too, behind the mark.
        const std::string cut = files.Path("cut.bin");
        ASSERT_TRUE(WriteFileBytes(cut, full.substr(0, length + 2)));
        EXPECT_FALSE(node.LoadFile(cut.c_str())) << length;
    }
    DataNode node;
    // The uncut body must load, or the failures above would prove nothing about the cuts.
    EXPECT_TRUE(files.Read(body, node));
}

TEST(DataNodeBinaryTest, CountsAndLengthsBeyondTheFileFailWithoutAllocating) {
    const std::string empty3 = String("") + String("") + String("");
    // Three empty strings take 4 bytes each and the count 4 more, which makes 16. Two such
    // children leave 32 bytes behind the root's count, enough for a count of 2 but not of 3.
    const std::string child = empty3 + Count(0);  // the smallest node: 16 bytes
    struct Case {
        const char* label;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"count of 2^32 - 1", empty3 + Count(0xFFFFFFFF), false},
        {"count one more than the bytes hold", empty3 + Count(3) + child + child, false},
        {"count the bytes just hold", empty3 + Count(2) + child + child, true},
        {"longest length, few bytes", FromHex("ffffff00") + "abc" + String("") + String("") + Count(0), false},
        {"raw length past the end", FromHex("200000ff") + "short" + String("") + String("") + Count(0), false},
        {"value length past the end", String("n") + FromHex("08000000") + "abcd", false},
    };
    BinaryFile files;
    for (const Case& c : cases) {
        DataNode node;
        // The raw case states a length of 0x20, or 32 bytes, while "short", two empty strings and
        // a count leave just 5 + 12 = 17.
        EXPECT_EQ(files.Read(c.bytes, node), c.ok) << c.label;
        // No case holds more than two whole children, so a longer list would mean that the reader
        // had made nodes from the count alone, up to 2^32 - 1 of them in the first case.
        EXPECT_LE(node.children.size(), 2u) << c.label;
    }
}

TEST(DataNodeBinaryTest, CutOffChildCountFailsWithTheChildrenReadSoFar) {
    // Root with two children; the second child's count is cut off.
    const std::string bytes = String("root") + String("") + String("") + Count(2) +
                              String("first") + String("1") + String("") + Count(0) +
                              String("second") + String("2") + String("") + std::string(2, '\0');
    BinaryFile files;
    DataNode node;
    EXPECT_FALSE(files.Read(bytes, node));
    EXPECT_EQ(node.name, "root");
    // The second child is in the list although its own count has just two of its four bytes. A
    // caller that gets false can therefore find a partly filled tree in the node.
    ASSERT_EQ(node.children.size(), 2u);
    EXPECT_EQ(node.children[0].name, "first");
    EXPECT_EQ(node.children[0].value, "1");
    EXPECT_EQ(node.children[1].name, "second");
    EXPECT_EQ(node.children[1].value, "2");
}

TEST(DataNodeBinaryTest, NestingIsLimited) {
    auto nested = [](int depth) {
        // Each outer level states one child and the innermost none, so lengths and counts agree
        // with the bytes at any depth. That leaves depth as the sole reason for a refusal.
        std::string bytes;
        for (int i = 1; i < depth; ++i)
            bytes += String("n") + String("") + String("") + Count(1);
        return bytes + String("n") + String("leaf") + String("") + Count(0);
    };
    BinaryFile files;
    DataNode node;
    EXPECT_TRUE(files.Read(nested(256), node));
    EXPECT_FALSE(files.Read(nested(257), node));
    // Far beyond the limit the reader must still return false; one that went down a level for each
    // node without counting could run out of stack.
    EXPECT_FALSE(files.Read(nested(100000), node));
}

TEST(DataNodeBinaryTest, WriteFailuresAreReported) {
    BinaryFile files;
    DataNode tree = SampleTree();

    // A handle open for reading only takes no writes.
    const std::string path = files.Path("readonly.bin");
    ASSERT_TRUE(WriteFileBytes(path, "x"));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(tree.WriteBinary(file, false));
    std::fclose(file);

    // A string longer than a header can state is refused rather than written with a wrong length.
    DataNode huge = LeafNode("big", std::string(0x1000000, 'x'));
    std::FILE* sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    EXPECT_FALSE(huge.WriteBinary(sink, true));
    huge.value.pop_back();
    EXPECT_TRUE(huge.WriteBinary(sink, true));
    std::fclose(sink);
}

}  // namespace
