// Tests of JsonDoc: mapping JSON onto DataNode trees, the tolerant grammar, escapes, the writer and files.
#include "foundation/JsonDoc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/DataNode.h"
#include "support/TestSupport.h"

using namespace std::string_view_literals;

namespace {

// A compact picture of a tree: children joined by ",", each "name=value" or "name{children}".
std::string Shape(const DataNode& node) {
    std::string out;
    for (const DataNode& child : node.children) {
        if (!out.empty())
            out += ',';
        out += child.name;
        out += child.children.empty() ? "=" + child.value : "{" + Shape(child) + "}";
    }
    return out;
}

// Parses from a heap copy of exactly the text's bytes, so that AddressSanitizer sees any read past the end.
bool ParseExact(std::string_view text, DataNode& node, size_t* position = nullptr) {
    std::vector<char> bytes(text.begin(), text.end());
    return JsonDoc(&node).Parse(std::string_view(bytes.data(), bytes.size()), position);
}

std::string WriteCompact(DataNode& node) {
    std::ostringstream out;
    JsonDoc(&node).Write(out, 0);
    return out.str();
}

class ScopedPretty {
public:
    ScopedPretty() { JsonDoc::SetPretty(true); }
    ~ScopedPretty() { JsonDoc::SetPretty(false); }
};

DataNode Leaf(const char* name, const char* value, const char* comment = "") {
    DataNode node;
    node.name = name;
    node.value = value;
    node.comment = comment;
    return node;
}

struct ParseCase {
    std::string_view text;
    bool result;
    std::string_view shape;
};

// Standard JSON, with the expected shapes produced by Python's json module and the mapping rules
// (duplicate keys kept, numbers as written).
const ParseCase kStandardCases[] = {
    {"{\"a\":1,\"b\":\"x\"}", true, "a=1,b=x"},
    {"{\"a\":[1,2],\"b\":\"x\"}", true, "a=1,a=2,b=x"},
    {"{\"a\":null,\"b\":[null,1]}", true, "b=,b=1"},
    {"{\"m\":[[1,2],[3]],\"z\":[[]]}", true, "m{=1,=2},m{=3},z="},
    {"[1,\"x\",null,{\"k\":true},[false]]", true, "=1,=x,=,{k=true},{=false}"},
    {"{\"e\":[],\"o\":{}}", true, "o="},
    {"{\"n\":5.00,\"neg\":-1.5e+3,\"t\":true,\"f\":false}", true, "n=5.00,neg=-1.5e+3,t=true,f=false"},
    {"{\"a\\\"b\":\"c\\u00e9\\n\",\"\\u0041\":\"\\/\"}", true, "a\"b=c\xc3\xa9\x0a,A=/"},
    {"{\"a\":{\"b\":{\"c\":[{\"d\":[[]]}]}}}", true, "a{b{c{d=}}}"},
    {"{\"s\":\"\\ud83d\\ude00\",\"p\":\"C:\\\\\"}", true, "s=\xf0\x9f\x98\x80,p=C:\\"},
    {"{}", false, ""},
    {"[]", true, ""},
    {"{\"k\":1,\"k\":2,\"j\":3,\"k\":4}", true, "k=1,k=2,j=3,k=4"},
    {"{\"\xe5\x90\x8d\":\"\xe5\x80\xbc\",\"x\":[\"\xce\xb1\",\"\xce\xb2\"]}", true,
     "\xe5\x90\x8d=\xe5\x80\xbc,x=\xce\xb1,x=\xce\xb2"},
    {"{\"a\":[{\"x\":1},{\"x\":2,\"y\":null}]}", true, "a{x=1},a{x=2}"},
    {"{ \"a\" : [ 1 , 2 ] ,  \"b\" : { }  }", true, "a=1,a=2,b="},
    {"[[[\"deep\"]],{\"\":\"\"}]", true, "{{=deep}},{=}"},
    {"{\"only\":null}", true, ""},
    {"\r\n\t{\"a\":\"1\"}", true, "a=1"},
};

// What the tolerant grammar makes of text that is not standard JSON (checked by hand against the rules).
const ParseCase kTolerantCases[] = {
    {"{\"a\":1,,\"b\":2,}", true, "a=1,b=2"},          // doubled and trailing commas are separators
    {"{\"a\":\"x\" \"b\":\"y\"}", true, "a=x,b=y"},      // a missing comma after a string
    {"{\"a\":1 \"b\":2}", true, "a=1"},                // a bare token runs to the next comma or brace
    {"{\"a\": x y ,\"b\":2}", true, "a=x,b=2"},          // a token is the first run of non-white-space
    {"[1,,,2]", true, "=1,=,=2"},                      // the comma after a consumed one ends an empty token
    {"  ,{\"a\":1}", true, "a=1"},
    {"{\"a\":\"x\"} trailing", true, "a=x"},
    {"{\"a\":\"x\"}}}", true, "a=x"},
    {"{\"a\":\"x\", \xc3\xa9 \"b\":\"y\"}", true, "a=x,b=y"},  // multi-byte characters between tokens
    {"{\"a\":\"b\377c\",\"d\":\"e\"}", true, "a=\377c\",d=e"},      // an invalid byte ends the string
    {"{\"a\":\"x\0y\",\"b\":\"z\"}"sv, true, "a=x\0y,b=z"sv},         // a raw NUL is a character
    {"{\"a\":\"\\q\"}", true, "a=\\q"},               // unknown escapes stay
    {"{\"a\":nullx, \"b\": null }", true, "a=nullx"},
    {"[null, null]", true, "=,="},
    {"{\"a\":[1,2],\"a\":3}", true, "a=1,a=2,a=3"},
    {"{\"a\":{},\"b\":1}", true, "a=,b=1"},
    {"{\"a\":}", false, ""},                            // a member whose value cannot be read
    {"{\"a\":1,\"b\":}", false, "a=1"},
    {"{\"a\" 1}", false, ""},
    {"{a:1}", false, ""},
    {"x{\"a\":1}", false, ""},
    {"\"text\"", false, ""},
    {"null", false, ""},
    {"]", false, ""},
};

// Text that ends inside an object or array, or is empty: false, with what was read kept.
const ParseCase kTruncatedCases[] = {
    {"", false, ""},
    {"  \r\n", false, ""},
    {"{", false, ""},
    {"[", false, ""},
    {"{\"", false, ""},
    {"{\"a\"", false, ""},
    {"{\"a\":", false, ""},
    {"{\"a\":tru", false, ""},
    {"{\"a\":1", false, ""},
    {"{\"a\":\"x", false, ""},
    {"{\"a\":\"x\"", false, "a=x"},
    {"{\"a\":\"x\",", false, "a=x"},
    {"{\"a\":[1,2", false, "a=1"},
    {"{\"a\":[1,2}", false, "a=1"},
    {"{\"a\":{\"b\":1}", false, "a{b=1}"},
    {"[1,2", false, "=1"},
    {"[{\"a\":1}", false, "{a=1}"},
    {"{\"a\":\"x\\\"}", false, ""},  // the escaped quote does not close the string
};

using ReadFunction = bool (*)(std::string_view text, DataNode& node);

bool ReadText(std::string_view text, DataNode& node) { return ParseExact(text, node); }

bool ReadStream(std::string_view text, DataNode& node) {
    std::istringstream in{std::string(text)};
    return JsonDoc(&node).ParseStream(in);
}

template <size_t N>
void ExpectCases(const ParseCase (&cases)[N], ReadFunction read) {
    for (const ParseCase& c : cases) {
        // The stream reader keeps bytes that are not UTF-8 inside strings; those cases are tested apart.
        if (read == ReadStream && c.text.find('\377') != std::string_view::npos)
            continue;
        SCOPED_TRACE(std::string(c.text));
        DataNode node;
        EXPECT_EQ(read(c.text, node), c.result);
        EXPECT_EQ(Shape(node), c.shape);
    }
}

TEST(JsonDocTest, StandardJsonMapsOntoTheTree) { ExpectCases(kStandardCases, ReadText); }

TEST(JsonDocTest, TolerantGrammarAcceptsLooseSeparatorsAndTokens) { ExpectCases(kTolerantCases, ReadText); }

TEST(JsonDocTest, TruncatedTextFailsKeepingWhatWasRead) { ExpectCases(kTruncatedCases, ReadText); }

TEST(JsonDocTest, ParseStreamReadsTheSameTrees) {
    ExpectCases(kStandardCases, ReadStream);
    ExpectCases(kTolerantCases, ReadStream);
    ExpectCases(kTruncatedCases, ReadStream);
}

TEST(JsonDocTest, EveryCutOfAReplyFails) {
    const std::string reply =
        "{\"code\":0,\"msg\":\"o\\u006b\",\"data\":{\"rows\":[{\"s\":\"2330\",\"p\":580.50,"
        "\"q\":[1,[2,null]]},"
        "{\"s\":\"\xe5\x8f\xb0\",\"p\":null}],\"empty\":{},\"none\":[]}}";
    DataNode whole;
    ASSERT_TRUE(ParseExact(reply, whole));
    EXPECT_EQ(Shape(whole),
              "code=0,msg=ok,data{rows{s=2330,p=580.50,q=1,q{=2,=}},rows{s=\xe5\x8f\xb0},empty=}");
    for (size_t size = 0; size < reply.size(); ++size) {
        DataNode node;
        EXPECT_FALSE(ParseExact(std::string_view(reply).substr(0, size), node)) << size;
    }
}

TEST(JsonDocTest, ParseAppendsToTheNode) {
    DataNode node;
    node.children.push_back(Leaf("old", "0"));
    ASSERT_TRUE(ParseExact("{\"a\":1}", node));
    ASSERT_TRUE(ParseExact("[2]", node));
    EXPECT_EQ(Shape(node), "old=0,a=1,=2");
}

TEST(JsonDocTest, PositionStepsThroughConsecutiveDocuments) {
    const std::string_view text = "{\"a\":1} [2,3] {\"b\":4}";
    DataNode node;
    size_t position = 0;
    ASSERT_TRUE(ParseExact(text, node, &position));
    EXPECT_EQ(position, 7u);
    ASSERT_TRUE(ParseExact(text, node, &position));
    EXPECT_EQ(position, 13u);
    ASSERT_TRUE(ParseExact(text, node, &position));
    EXPECT_EQ(position, text.size());
    EXPECT_EQ(Shape(node), "a=1,=2,=3,b=4");
    // Nothing left to read: false, and the position stays.
    EXPECT_FALSE(ParseExact(text, node, &position));
    EXPECT_EQ(position, text.size());
    size_t pastEnd = text.size() + 10;
    EXPECT_FALSE(ParseExact(text, node, &pastEnd));
    EXPECT_EQ(pastEnd, text.size() + 10);
}

std::string Nested(const std::string& open, const std::string& inner, const std::string& close, int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

TEST(JsonDocTest, NestingDeeperThanTheLimitFails) {
    const int limit = JsonDoc::kMaxDepth;
    DataNode arrays;
    EXPECT_TRUE(ParseExact(Nested("[", "1", "]", limit), arrays));
    DataNode* innermost = &arrays;
    for (int level = 1; level < limit && innermost; ++level)
        innermost = innermost->children.empty() ? nullptr : &innermost->children[0];
    ASSERT_NE(innermost, nullptr);
    EXPECT_EQ(Shape(*innermost), "=1");

    DataNode tooDeep;
    EXPECT_FALSE(ParseExact(Nested("[", "1", "]", limit + 1), tooDeep));

    DataNode objects;
    EXPECT_TRUE(ParseExact(Nested("{\"a\":", "1", "}", limit), objects));
    DataNode objectsTooDeep;
    EXPECT_FALSE(ParseExact(Nested("{\"a\":", "1", "}", limit + 1), objectsTooDeep));

    // Arrays and objects count together.
    DataNode mixed;
    EXPECT_FALSE(ParseExact(Nested("{\"a\":[", "1", "]}", limit / 2 + 1), mixed));

    DataNode flood;
    EXPECT_FALSE(ParseExact(std::string(200000, '['), flood));
}

TEST(JsonDocTest, ParseStreamStopsPastTheDocument) {
    std::istringstream in("{\"a\":1}[2] {\"b\":\"\377\"} rest");
    DataNode node;
    ASSERT_TRUE(JsonDoc(&node).ParseStream(in));
    EXPECT_EQ(in.tellg(), 7);
    ASSERT_TRUE(JsonDoc(&node).ParseStream(in));
    ASSERT_TRUE(JsonDoc(&node).ParseStream(in));
    // Bytes that are not UTF-8 stay inside a string read from a stream.
    EXPECT_EQ(Shape(node), "a=1,=2,b=\377");
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, " rest");

    std::istringstream truncated("{\"a\":[1,2");
    DataNode partial;
    EXPECT_FALSE(JsonDoc(&partial).ParseStream(truncated));
    EXPECT_EQ(Shape(partial), "a=1");
}

struct EscapeCase {
    std::string_view escaped;
    std::string_view plain;
};

TEST(JsonDocTest, UnescapeDecodesEscapesAndUtf16Runs) {
    const EscapeCase cases[] = {
        {"a\\nb", "a\nb"},
        {"\\\\ \\\" \\/", "\\ \" /"},
        {"\\b\\f\\r\\t", "\b\f\r\t"},
        {"\\q\\x", "\\q\\x"},                              // unknown escapes stay
        {"x\\", "x\\"},                                    // a trailing backslash stays
        {"\\\\u0041", "\\u0041"},                          // an escaped backslash is not the start of a group
        {"\\u00e9\\u00E9", "\xc3\xa9\xc3\xa9"},
        {"\\u4e2d\\u6587", "\xe4\xb8\xad\xe6\x96\x87"},
        {"\\ud83d\\ude00", "\xf0\x9f\x98\x80"},            // a surrogate pair is one four-byte character
        {"\\ud83dx", "\xed\xa0\xbdx"},                     // a lone high surrogate stands for itself
        {"\\ud83d\\ud83d\\ude00", "\xed\xa0\xbd\xf0\x9f\x98\x80"},
        {"\\ude00\\u0041", "\\ude00\\u0041"},              // a run starting with a low surrogate stays
        {"\\u0041\\ude00!", "\\u0041\\ude00!"},            // a low surrogate later in the run spoils it all
        {"\\u12zz", "\x12"},                               // leading hexadecimal digits suffice for a group
        {"\\uzz12", "\\uzz12"},
        {"\\u12", "\\u12"},                                // a short group stays
        {"\\u", "\\u"},
        {"a\\u0000b"sv, "a\0b"sv},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(std::string(c.escaped));
        std::vector<char> exact(c.escaped.begin(), c.escaped.end());
        EXPECT_EQ(JsonUnescape(std::string_view(exact.data(), exact.size())), c.plain);
    }
}

TEST(JsonDocTest, AStringListObjectEscapesItsKeyAndEveryText) {
    EXPECT_EQ(JsonStringListObject("symbols", {}), R"({"symbols":[]})");
    EXPECT_EQ(JsonStringListObject("codes", {"CDF", "a\"b", "c\\d"}), R"({"codes":["CDF","a\"b","c\\d"]})");
    EXPECT_EQ(JsonStringListObject("k\"", {"\n"}), R"({"k\"":["\n"]})");
}

TEST(JsonDocTest, EscapeMarksEveryControlCharacter) {
    EXPECT_EQ(JsonEscape("a\"b\\c/d"), "a\\\"b\\\\c\\/d");
    EXPECT_EQ(JsonEscape("\b\f\n\r\t"), "\\b\\f\\n\\r\\t");
    EXPECT_EQ(JsonEscape("\x01\x1f\x7f\xc3\xa9"), "\\u0001\\u001f\x7f\xc3\xa9");
    EXPECT_EQ(JsonEscape("a\0b"sv), "a\\u0000b");
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += static_cast<char>(b);
    EXPECT_EQ(JsonUnescape(JsonEscape(everyByte)), everyByte);
}

DataNode WorkedExample() {
    DataNode root;
    root.children = {Leaf("a", "1"), Leaf("k", "x"), Leaf("k", "y"), Leaf("o", "")};
    root.children[3].children.push_back(Leaf("b", "2"));
    return root;
}

TEST(JsonDocTest, WriterProducesTheCompactForm) {
    DataNode root = WorkedExample();
    const std::string text = WriteCompact(root);
    EXPECT_EQ(text, "{\"a\":\"1\",\"k\":[\"x\",\"y\"],\"o\":{\"b\":\"2\"}}");
    EXPECT_EQ(text.size(), 37u);
}

TEST(JsonDocTest, WriterProducesThePrettyForm) {
    ScopedPretty pretty;
    DataNode root = WorkedExample();
    EXPECT_EQ(WriteCompact(root),
              "{\r\n"
              "  \"a\":\"1\",\r\n"
              "\"k\":\r\n"
              "[\r\n"
              "\"x\",\r\n"
              "\"y\"\r\n"
              "],\r\n"
              "  \"o\":\r\n"
              "  {\r\n"
              "    \"b\":\"2\"\r\n"
              "  }\r\n"
              "}");
}

TEST(JsonDocTest, PrettyArraysOfObjectsIndentTheirMembers) {
    ScopedPretty pretty;
    DataNode root;
    ASSERT_TRUE(ParseExact("{\"rows\":[{\"a\":1},{\"a\":2}]}", root));
    EXPECT_EQ(WriteCompact(root),
              "{\r\n"
              "\"rows\":\r\n"
              "[\r\n"
              "{\r\n"
              "      \"a\":\"1\"\r\n"
              "},\r\n"
              "{\r\n"
              "      \"a\":\"2\"\r\n"
              "}\r\n"
              "]\r\n"
              "}");
}

TEST(JsonDocTest, ManyChildrenGroupRepeatedNamesAtTheFirst) {
    // Past a handful of children the writer groups names another way; the text must not change.
    for (int members : {3, 30}) {
        DataNode root;
        std::string expected = "{";
        for (int i = 0; i < members; ++i) {
            const std::string number = std::to_string(i);
            root.children.push_back(Leaf(("n" + number).c_str(), number.c_str()));
            expected += (i ? ",\"n" : "\"n") + number + "\":\"" + number + "\"";
            if (i == 1) {
                root.children.push_back(Leaf("r", "x"));
                expected += ",\"r\":[\"x\",\"y\"]";
            }
        }
        root.children.push_back(Leaf("r", "y"));
        expected += "}";
        EXPECT_EQ(WriteCompact(root), expected) << members;
    }
}

TEST(JsonDocTest, WriterShapesFollowNamesAndComments) {
    struct Case {
        std::vector<DataNode> children;
        std::string_view text;
    };
    const Case cases[] = {
        {{}, "[]"},  // the empty tree reads back from an empty array
        {{Leaf("", "v")}, "{\"\":\"v\"}"},
        {{Leaf("", "v"), Leaf("", "w")}, "[\"v\",\"w\"]"},
        {{Leaf("", "v", "#")}, "[\"v\"]"},
        {{Leaf("", "v"), Leaf("", "w"), Leaf("n", "x")}, "{\"\":[\"v\",\"w\"],\"n\":\"x\"}"},
        {{Leaf("t", "v", "#")}, "{\"t\":[\"v\"]}"},  // a comment marks a lone child as an array
        {{Leaf("t", "", "#")}, "{\"t\":[]}"},         // ... and, without a value, as an empty one
        {{Leaf("a\"b", "x/y\n")}, "{\"a\\\"b\":\"x\\/y\\n\"}"},
        {{Leaf("k", "1"), Leaf("j", "2"), Leaf("k", "3")}, "{\"k\":[\"1\",\"3\"],\"j\":\"2\"}"},
    };
    for (const Case& c : cases) {
        DataNode root;
        root.children = c.children;
        EXPECT_EQ(WriteCompact(root), c.text);
    }

    ScopedPretty pretty;
    DataNode root;
    root.children.push_back(Leaf("t", "", "#"));
    EXPECT_EQ(WriteCompact(root), "{\r\n\"t\":\r\n[\r\n\r\n]\r\n}");
}

TEST(JsonDocTest, WriterQuotesScalarsAndRebuildsArrays) {
    struct Case {
        std::string_view json;
        std::string_view written;
    };
    // Every written text was checked to load with Python's json module.
    const Case cases[] = {
        {"{\"n\":5}", "{\"n\":\"5\"}"},
        {"{\"k\":1,\"j\":2,\"k\":3}", "{\"k\":[\"1\",\"3\"],\"j\":\"2\"}"},
        {"{\"code\":0,\"data\":{\"rows\":[{\"s\":\"2330\",\"p\":580.5},{\"s\":\"2317\",\"p\":null}],"
         "\"total\":2},\"msg\":\"ok\"}",
         "{\"code\":\"0\",\"data\":{\"rows\":[{\"s\":\"2330\",\"p\":\"580.5\"},{\"s\":\"2317\"}],"
         "\"total\":\"2\"},\"msg\":\"ok\"}"},
        // A one-element array comes back as a member, a one-element inner array as an object.
        {"{\"m\":[[1,2],[3]],\"r\":[{\"x\":1,\"y\":[true]}]}",
         "{\"m\":[[\"1\",\"2\"],{\"\":\"3\"}],\"r\":{\"x\":\"1\",\"y\":\"true\"}}"},
    };
    for (const Case& c : cases) {
        DataNode root;
        ASSERT_TRUE(ParseExact(c.json, root));
        EXPECT_EQ(WriteCompact(root), c.written);
    }
}

TEST(JsonDocTest, NamedRootWritesItsNameInsideBraces) {
    DataNode root;
    root.name = "r";
    root.children.push_back(Leaf("a", "1"));
    EXPECT_EQ(WriteCompact(root), "{\"r\":{\"a\":\"1\"}}");
    DataNode leaf = Leaf("n", "v");
    EXPECT_EQ(WriteCompact(leaf), "{\"n\":\"v\"}");
}

// ---------------------------------------------------------------------------------------------------------
// Round trips, judged by Python's json module: whatever the reader accepts, the writer writes as valid JSON
// that reads back as the same tree (or it fails).

// A tree in full: every name and value in hexadecimal, "name=value" for a leaf, "name{children}" otherwise.
std::string Dump(const DataNode& node) {
    std::string out;
    for (const DataNode& child : node.children) {
        if (!out.empty())
            out += ',';
        out += testsupport::ToHex(child.name);
        out += child.children.empty() ? "=" + testsupport::ToHex(child.value) : "{" + Dump(child) + "}";
    }
    return out;
}

// Python's reading of a JSON text, mapped onto a tree by the mapping rules and dumped as Dump does: a number
// keeps its text, null is no member but an empty element, an array's elements take its key, duplicate keys
// stay. Text that Python refuses (not UTF-8, control characters in strings, bad syntax) is "INVALID".
constexpr const char* kPythonShapes = R"(
import json, sys

class Obj(list):
    pass

def refuse(token):
    raise ValueError(token)

def utf8(text):
    return text.encode('utf-8', 'surrogatepass')

def scalar(value):
    return b'true' if value is True else b'false' if value is False else b'' if value is None else utf8(value)

def shape(name, value, kids):
    return name.hex() + ('{' + ','.join(kids) + '}' if kids else '=' + value.hex())

def one(key, value):
    if isinstance(value, Obj):
        kids = []
        members(value, kids)
        return shape(key, b'', kids)
    return shape(key, scalar(value), [])

def elements(key, array, out):
    for element in array:
        if isinstance(element, list) and not isinstance(element, Obj):
            kids = []
            elements(b'', element, kids)
            out.append(shape(key, b'', kids))
        else:
            out.append(one(key, element))

def members(pairs, out):
    for key, value in pairs:
        if value is None:
            continue
        if isinstance(value, list) and not isinstance(value, Obj):
            elements(utf8(key), value, out)
        else:
            out.append(one(utf8(key), value))

for line in open(sys.argv[1]):
    try:
        document = json.loads(bytes.fromhex(line.strip()).decode('utf-8'), object_pairs_hook=Obj,
                              parse_int=str, parse_float=str, parse_constant=refuse)
    except (ValueError, RecursionError):
        print('INVALID')
        continue
    kids = []
    if isinstance(document, Obj):
        members(document, kids)
    elif isinstance(document, list):
        elements(b'', document, kids)
    else:
        print('INVALID')
        continue
    print(','.join(kids))
)";

// Python's dump of each text, in order; fails the test when python3 cannot be run.
std::vector<std::string> PythonShapes(const std::vector<std::string>& texts) {
    testsupport::ScopedTempDir dir;
    std::string lines;
    for (const std::string& text : texts)
        lines += testsupport::ToHex(text) + "\n";
    const std::string script = dir.File("shapes.py");
    const std::string input = dir.File("texts.txt");
    std::vector<std::string> shapes;
    if (!testsupport::WriteFileBytes(script, kPythonShapes) || !testsupport::WriteFileBytes(input, lines)) {
        ADD_FAILURE() << "cannot write the Python oracle's files";
        return shapes;
    }
    FILE* pipe = popen(("python3 '" + script + "' '" + input + "'").c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run python3";
        return shapes;
    }
    std::string output;
    char buffer[65536];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, count);
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << "python3 failed";
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        shapes.push_back(line);
    EXPECT_EQ(shapes.size(), texts.size()) << output;
    shapes.resize(texts.size());
    return shapes;
}

// Writes the tree compact or pretty; "" with a failure when the writer refused it.
std::string WriteChecked(DataNode& node, bool pretty) {
    if (pretty)
        JsonDoc::SetPretty(true);
    std::ostringstream out;
    JsonDoc(&node).Write(out, 0);
    JsonDoc::SetPretty(false);
    EXPECT_TRUE(out.good()) << "the writer refused the tree " << Dump(node);
    return out.str();
}

// Writes `tree` both ways and checks every written text: Python takes it as valid JSON holding `expected`,
// and both readers give back `expected`.
void ExpectWrittenTreesReadBack(std::vector<DataNode>& trees, const std::vector<std::string>& expected) {
    std::vector<std::string> written;
    for (DataNode& tree : trees) {
        written.push_back(WriteChecked(tree, false));
        written.push_back(WriteChecked(tree, true));
    }
    const std::vector<std::string> python = PythonShapes(written);
    for (size_t i = 0; i < written.size(); ++i) {
        const std::string& want = expected[i / 2];
        SCOPED_TRACE(written[i]);
        EXPECT_EQ(python[i], want);
        DataNode text;
        EXPECT_TRUE(ParseExact(written[i], text));
        EXPECT_EQ(Dump(text), want);
        DataNode stream;
        std::istringstream in(written[i]);
        EXPECT_TRUE(JsonDoc(&stream).ParseStream(in));
        EXPECT_EQ(Dump(stream), want);
    }
}

std::string NestedArrays(int levels) { return std::string(levels, '[') + "1" + std::string(levels, ']'); }

TEST(JsonDocTest, ReadTreesWriteBackAsTheSameTree) {
    const std::vector<std::string> texts = {
        "[1,2]",
        "{\"a\":{\"\":[1,2]}}",
        "{\"a\":[[1,2]]}",
        "[]",
        "{\"a\":[]}",
        "{\"\":[]}",
        "{\"\":\"\"}",
        "{\"\":{\"a\":1}}",
        "{\"\":{\"\":{\"\":[{\"\":\"\"}]}}}",
        "[[1,2]]",
        "[[[]]]",
        "[[[1]]]",
        "[[],[[]],[[1,[2,[]]]],{}]",
        "[[1],[2,3]]",
        "[{}]",
        "[null]",
        "[{\"\":null},{\"\":[null]}]",
        "[[{\"a\":1},{\"a\":2}],[{\"\":[]}]]",
        "{\"a\":[[1,2],[3]],\"b\":[[],{}],\"c\":{\"\":{\"\":[{\"\":\"\"}]}}}",
        "{\"a\":{},\"b\":{\"c\":{}},\"d\":{\"e\":null}}",
        "{\"k\":[1],\"k\":[2,3],\"j\":4}",
        "{\"n\":-1.50e+3,\"t\":true,\"f\":false,\"z\":null,\"s\":\"5\"}",
        "{\"s\":\"\\u0000a\\u0001\\u001f\\u007f\\\"\\\\\\/\\b\\f\\n\\r\\t\"}",
        "{\"\\u0000k\\u0010\":\"v\",\"\\u0000\":[\"\\u0000\",\"\"]}",
        "{\"s\":\"\\ud83d\",\"t\":\"\\ud83dx\\ud83d\\ud83d\",\"u\":\"\\ud83d\\ude00\"}",
        "{\"\xe5\x90\x8d\xe7\xa8\xb1\":{\"\xe5\x80\xbc\":[\"\xce\xb1\",\"\xce\xb2\"]},"
        "\"\xc3\xa9\":[[\"\xc3\xbc\"]],\"\xf0\x9f\x98\x80\":\"\"}",
        NestedArrays(JsonDoc::kMaxDepth),
        Nested("{\"a\":", "1", "}", JsonDoc::kMaxDepth),
        Nested("{\"\":[", "1", "]}", JsonDoc::kMaxDepth / 2),
    };
    // The reader agrees with Python on every text...
    const std::vector<std::string> python = PythonShapes(texts);
    std::vector<DataNode> trees(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        ASSERT_NE(python[i], "INVALID");
        EXPECT_TRUE(ParseExact(texts[i], trees[i]));
        EXPECT_EQ(Dump(trees[i]), python[i]);
    }
    // ... and what it read is written back as valid JSON holding the same tree.
    ExpectWrittenTreesReadBack(trees, python);
}

DataNode Branch(const char* name, std::vector<DataNode> children) {
    DataNode node;
    node.name = name;
    node.children = std::move(children);
    return node;
}

DataNode Node(std::string name, std::string value) {
    DataNode node;
    node.name = std::move(name);
    node.value = std::move(value);
    return node;
}

TEST(JsonDocTest, BuiltTreesWriteBackAsTheSameTree) {
    // Every control character, and DEL, inside and at both ends of names and values.
    DataNode controls;
    for (int b = 0; b < 0x20; ++b) {
        const std::string c(1, static_cast<char>(b));
        controls.children.push_back(Node(c + "name" + c, c + "v" + c + c));
    }
    controls.children.push_back(Node("\x7f", "\x7f"));
    DataNode nul;
    nul.children = {Node(std::string("a\0b", 3), std::string("\0", 1)), Node(std::string("\0", 1), "")};
    // Unnamed children at every level, as members, elements and whole documents.
    DataNode unnamed;
    unnamed.children = {
        Branch("", {Branch("", {Node("", "x")}), Node("", "y")}),
        Branch("", {Branch("", {Node("", "1"), Node("", "2")}), Branch("", {Node("", "3")})}),
        Branch("", {Node("", "")}),
    };
    DataNode unnamedRun;
    unnamedRun.children = {Node("", "1"), Branch("", {Node("k", "v")}), Node("", ""),
                           Branch("", {Node("", "1"), Node("", "2")})};
    DataNode mixed;
    mixed.children = {Node("", "1"), Node("", "2"), Branch("a", {Node("", "3"), Node("", "4")}),
                      Branch("b", {Node("", "5")}), Node("c", "")};
    // Names in two-, three- and four-byte characters, and empty leaves standing for empty objects.
    DataNode wide;
    wide.children = {Branch("\xc3\xa9", {Node("\xe5\x80\xbc", "\xf0\x9f\x98\x80")}),
                     Node("\xe5\x80\xbc", ""), Node("\xe5\x80\xbc", "\xce\xb1"), Node("x", "")};
    std::vector<DataNode> trees = {controls, nul, unnamed, unnamedRun, mixed, wide};
    std::vector<std::string> expected;
    for (const DataNode& tree : trees)
        expected.push_back(Dump(tree));
    ExpectWrittenTreesReadBack(trees, expected);
}

TEST(JsonDocTest, WriterGathersARunSplitByOtherNames) {
    // The one liberty the writer takes: each name keeps the order of its children, not their places.
    DataNode root;
    ASSERT_TRUE(ParseExact("{\"k\":1,\"j\":2,\"k\":[3,4]}", root));
    const std::string text = WriteCompact(root);
    EXPECT_EQ(text, "{\"k\":[\"1\",\"3\",\"4\"],\"j\":\"2\"}");
    DataNode back;
    ASSERT_TRUE(ParseExact(text, back));
    EXPECT_EQ(Shape(back), "k=1,k=3,k=4,j=2");
}

TEST(JsonDocTest, WriterRefusesTreesTextCannotCarry) {
    const std::string_view badText[] = {
        "\xff",                    // not UTF-8
        "a\xc3",                   // cut off
        "\xc0\x80",                // an overlong NUL
        "\xe0\x80\xaf",            // an overlong slash
        "\xed\xb0\x80",            // an encoded low surrogate, which no escape reads back as itself
        "\xed\xa0\xbd\xed\xb8\x80",  // an encoded pair, which would read back as one character
        "\xf4\x90\x80\x80",        // past U+10FFFF
    };
    testsupport::ScopedTempDir dir;
    const std::string path = dir.File("doc.json");
    for (const std::string_view bad : badText) {
        SCOPED_TRACE(testsupport::ToHex(bad));
        for (const bool inName : {false, true}) {
            DataNode root;
            root.children.push_back(Node("ok", "fine"));
            root.children.push_back(inName ? Node(std::string(bad), "v") : Node("k", std::string(bad)));
            std::ostringstream out;
            JsonDoc(&root).Write(out, 0);
            EXPECT_TRUE(out.fail());
            EXPECT_EQ(out.str(), "");
            ASSERT_TRUE(testsupport::WriteFileBytes(path, "{\"old\":\"1\"}"));
            EXPECT_FALSE(JsonDoc(&root).SaveFile(path.c_str(), true));
            EXPECT_EQ(testsupport::ReadFileBytes(path), "{\"old\":\"1\"}");
        }
    }

    // As deep as the reader takes is written; one level more is refused.
    for (const int levels : {JsonDoc::kMaxDepth, JsonDoc::kMaxDepth + 1}) {
        DataNode root;
        DataNode* inner = &root;
        for (int level = 1; level < levels; ++level)
            inner = &inner->children.emplace_back();
        inner->children.push_back(Node("", "1"));
        std::ostringstream out;
        JsonDoc(&root).Write(out, 0);
        EXPECT_EQ(out.good(), levels <= JsonDoc::kMaxDepth) << levels;
        if (out.good()) {
            DataNode back;
            EXPECT_TRUE(ParseExact(out.str(), back));
            EXPECT_EQ(Dump(back), Dump(root));
        }
    }
}

TEST(JsonDocTest, LoadFileReportsUnreadableTextNotUnparsableText) {
    struct Case {
        std::string_view bytes;
        bool result;
        std::string_view shape;
    };
    const Case cases[] = {
        {"{\"a\":[1,2]}", true, "a=1,a=2"},
        {"\xef\xbb\xbf{\"a\":[1,2]}", true, "a=1,a=2"},
        {"\xff\xfe{\0\"\0a\0\"\0:\0\"\0\xe9\0\"\0}\0"sv, true, "a=\xc3\xa9"},  // UTF-16LE with its mark
        {"not json", true, ""},  // read, just not parsed
        {"", true, ""},
        {"{\"a\":\"x\0y\"}"sv, true, "a=x\0y"sv},
        {"\xef\xbb\xbf{\"a\":\"x\0y\"}"sv, true, "a=x\0y"sv},
        // Not UTF-8: false, with what the text before the bad byte gave.
        {"{\"a\":\"\xff\"}", false, ""},
        {"{\"a\":1,\"b\":\"\xff\"}", false, "a=1"},
        {"\xef\xbb\xbf{\"a\":1,\"b\":[\"\xe5\x80\"]}", false, "a=1"},
        {"{\"a\":1}\x80", false, "a=1"},
    };
    testsupport::ScopedTempDir dir;
    const std::string path = dir.File("doc.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(testsupport::ToHex(c.bytes));
        ASSERT_TRUE(testsupport::WriteFileBytes(path, c.bytes));
        DataNode node;
        EXPECT_EQ(JsonDoc(&node).LoadFile(path.c_str()), c.result);
        EXPECT_EQ(Shape(node), c.shape);
    }
    DataNode missing;
    EXPECT_FALSE(JsonDoc(&missing).LoadFile(dir.File("missing.json").c_str()));
}

TEST(JsonDocTest, SaveFileWritesTheCompactText) {
    testsupport::ScopedTempDir dir;
    DataNode root = WorkedExample();
    const std::string plain = dir.File("plain.json");
    ASSERT_TRUE(JsonDoc(&root).SaveFile(plain.c_str(), false));
    EXPECT_EQ(testsupport::ReadFileBytes(plain), "{\"a\":\"1\",\"k\":[\"x\",\"y\"],\"o\":{\"b\":\"2\"}}");
    const std::string marked = dir.File("marked.json");
    ASSERT_TRUE(JsonDoc(&root).SaveFile(marked.c_str(), true));
    EXPECT_EQ(testsupport::ReadFileBytes(marked),
              "\xef\xbb\xbf{\"a\":\"1\",\"k\":[\"x\",\"y\"],\"o\":{\"b\":\"2\"}}");

    DataNode loaded;
    ASSERT_TRUE(JsonDoc(&loaded).LoadFile(marked.c_str()));
    EXPECT_EQ(Shape(loaded), "a=1,k=x,k=y,o{b=2}");
}

TEST(JsonDocTest, FailedSaveLeavesTheOldFile) {
    testsupport::ScopedTempDir dir;
    const std::string path = dir.File("doc.json");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "{\"old\":\"1\"}"));
    // Text that is not UTF-8 cannot be written without a byte-order mark.
    DataNode root;
    root.children.push_back(Leaf("a", "\xff"));
    EXPECT_FALSE(JsonDoc(&root).SaveFile(path.c_str(), false));
    EXPECT_EQ(testsupport::ReadFileBytes(path), "{\"old\":\"1\"}");
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    EXPECT_EQ(files, 1u);  // no temporary file left behind

    EXPECT_FALSE(JsonDoc(&root).SaveFile(dir.File("no/such/folder.json").c_str(), true));
}

}  // namespace
