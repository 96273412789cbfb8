// Text lines: splitting and joining, lookups, the binary and text-file forms, and line breaking checked against
// a direct character-by-character breaker, on long unbroken text too.
#include "controls/VCTextLines.h"

#include "controls/MetricDisplay.h"
#include "controls/VisualComponent.h"
#include "foundation/TextEncoding.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using controltest::MetricDisplay;
using Lines = std::vector<std::string>;

// Fills the list directly instead of through SetText, so embedded line feeds, NULs and stray bytes
// reach the test exactly as written.
VCTextLines Make(const Lines& lines) {
    VCTextLines list;
    list.lines = lines;
    return list;
}

// ---------------------------------------------------------------------------------------------------------
// Splitting and joining

struct SplitCase {
    const char* name;
    // Held as std::string rather than a C string so that a case can carry a NUL in the middle of
    // its text.
    std::string text;
    // Passed as SetText's second argument: true drops the line feed from each stored line, false
    // keeps it as the line's last byte.
    bool strip;
    Lines lines;
};

class SetTextTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SetTextTest, SplitsAtLineFeedsWithoutCarriageReturns) {
    const SplitCase& c = GetParam();
    // The earlier line has to vanish in all cases. EmptyText and OnlyCarriageReturns expect an
    // empty list, so a SetText that appended or returned early on empty input would fail there.
    VCTextLines list = Make({"left over"});
    list.SetText(c.text, c.strip);
    EXPECT_EQ(list.lines, c.lines);
}

// A final line feed ends the last line and does not open another: "a\n\nb\n" gives three lines,
// not four. In EndsAtFirstNul the explicit length 6 keeps the bytes after the NUL in the input;
// without it the literal would already stop at "ab" and the case would prove nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetTextTest,
    ::testing::Values(SplitCase{"TwoLines", "a\nb", false, {"a\n", "b"}},
                      SplitCase{"EmptyLineKept", "a\n\nb\n", false, {"a\n", "\n", "b\n"}},
                      SplitCase{"EmptyLineStripped", "a\n\nb\n", true, {"a", "", "b"}},
                      SplitCase{"EmptyText", "", false, {}},
                      SplitCase{"CarriageReturnsDropped", "x\r\ny", false, {"x\n", "y"}},
                      SplitCase{"OnlyCarriageReturns", "\r\r", false, {}},
                      SplitCase{"EndsAtFirstNul", std::string("ab\0c\nd", 6), false, {"ab"}},
                      SplitCase{"LoneLineFeed", "\n", true, {""}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

// The flag given to GetText has to match the one given to SetText. With false the stored line
// feeds are simply concatenated; with true GetText puts one between neighbouring lines and none
// after the last, so {"x", "y", "", "z"} becomes "x\ny\n\nz" again.
TEST(VCTextLinesTest, JoiningKeptLineFeedsGivesTheTextBackWithoutCarriageReturns) {
    VCTextLines list;
    list.SetText("x\r\ny\n\nz", false);
    std::string text;
    list.GetText(text, false);
    EXPECT_EQ(text, "x\ny\n\nz");
    list.SetText("x\r\ny\n\nz", true);
    list.GetText(text, true);
    EXPECT_EQ(text, "x\ny\n\nz");
}

// ---------------------------------------------------------------------------------------------------------
// Key and section lookups

TEST(VCTextLinesTest, ValuesAreFoundByKeyAndReplacedOrAppended) {
    // The list mixes a repeated key, a bracket line, an empty key and a line without "=". GetValue
    // answers with the first match, GetValues with both, and GetKeys leaves out "[a]", "=skip" and
    // "keyless" but repeats "name".
    VCTextLines list = Make({"name=one\n", "[a]", "size=2", "name=two", "=skip", "keyless"});
    EXPECT_EQ(list.GetValue("name"), "one\n");  // a stored LF belongs to the value
    // A key has to match in full; a mere prefix of a stored key finds nothing.
    EXPECT_EQ(list.GetValue("nam"), "");
    EXPECT_EQ(list.GetValue("missing"), "");
    EXPECT_EQ(list.GetValues("name").lines, (Lines{"one\n", "two"}));
    EXPECT_EQ(list.GetKeys().lines, (Lines{"name", "size", "name"}));

    // An existing key is rewritten in its place, so index 2 still holds it, while an unknown key
    // goes to the end. That makes the six lines seven.
    list.SetValue("size", "3");
    EXPECT_EQ(list.lines[2], "size=3");
    list.SetValue("colour", "red");
    EXPECT_EQ(list.lines.back(), "colour=red");
    EXPECT_EQ(list.GetCount(), 7);
}

TEST(VCTextLinesTest, SectionsRunToTheNextBracketLine) {
    // A section stops at a line that starts with "[", even if that line names no section itself:
    // "[second]=x" ends "first", and "[fourth" without its closing bracket leaves "third" empty.
    // Text after the closing bracket does not spoil a name, as "[fifth] x" shows.
    const VCTextLines list =
        Make({"top=1", "[first]", "a=1", "b=2", "[second]=x", "c=3", "[third]", "[fourth", "[fifth] x"});
    EXPECT_EQ(list.GetSection("first").lines, (Lines{"a=1", "b=2"}));
    EXPECT_EQ(list.GetSection("third").lines, Lines{});
    EXPECT_EQ(list.GetSection("fifth").lines, Lines{});
    EXPECT_EQ(list.GetSection("absent").lines, Lines{});
    // A bracket line holding "=" is no section name; one without "]" neither.
    EXPECT_EQ(list.GetSections().lines, (Lines{"first", "third", "fifth"}));
}

// ---------------------------------------------------------------------------------------------------------
// Binary form, against bytes written by hand

std::string Count(uint32_t value) {
    // Spells the count out byte by byte, lowest first, so the expected file does not depend on the
    // byte order of the machine running the test. Count(4) is 04 00 00 00.
    return std::string{static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff),
                       static_cast<char>((value >> 16) & 0xff), static_cast<char>(value >> 24)};
}

// The terminator is added as a one-character string because appending the literal "\0" would add
// nothing: it would be read as an empty C string.
std::string Nul(const std::string& text) {
    return text + std::string(1, '\0');
}

// Shared by the writing test and the parameterised reading test. The temporary directory is a
// member, so the files in it last for the whole test.
class BinaryFormTest : public ::testing::Test {
protected:
    // Reads `bytes` from a file into a list that held a line before.
    bool ReadBytes(const std::string& bytes, VCTextLines& list) {
        const std::string path = dir.File("lines.bin");
        // These checks are EXPECT and not ASSERT because googletest's fatal assertions return
        // without a value and so do not compile in a function that returns bool.
        EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes));
        FileHandle* file = GetFileSystem()->Open(path.c_str(), "rb");
        EXPECT_NE(file, nullptr);
        // The result is kept until the file is closed, so the handle is released for incomplete
        // reads too. On false the list still holds whatever Read left in it, which the callers
        // compare.
        const bool complete = list.Read(file);
        GetFileSystem()->Close(file);
        return complete;
    }

    testsupport::ScopedTempDir dir;
};

TEST_F(BinaryFormTest, WritesCountAndNulTerminatedLines) {
    const std::string path = dir.File("out.bin");
    FileHandle* file = GetFileSystem()->Open(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // The last line has seven bytes with a NUL in the middle. The file form marks the end of a
    // line with a NUL, so only "cut" can be stored and the round trip below gives back "cut", not
    // the original line.
    const VCTextLines list = Make({"alpha\n", "", "\xe4\xb8\x80", std::string("cut\0off", 7)});
    EXPECT_TRUE(list.Write(file));
    GetFileSystem()->Close(file);
    EXPECT_EQ(testsupport::ReadFileBytes(path),
              Count(4) + Nul("alpha\n") + Nul("") + Nul("\xe4\xb8\x80") + Nul("cut"));

    VCTextLines back;
    EXPECT_TRUE(ReadBytes(testsupport::ReadFileBytes(path), back));
    EXPECT_EQ(back.lines, (Lines{"alpha\n", "", "\xe4\xb8\x80", "cut"}));
}

struct ReadCase {
    const char* name;
    std::string bytes;
    // The expected return value of Read. It is false when the count is refused or the bytes run
    // out, even if some lines were recovered.
    bool complete;
    // What the list has to hold afterwards, also when the read was incomplete.
    Lines lines;
};

// Takes the parameter through WithParamInterface because BinaryFormTest already derives from
// ::testing::Test; TestWithParam would bring in a second copy of that base.
class BinaryReadTest : public BinaryFormTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(BinaryReadTest, ReadsWhatTheFileHoldsAndNoMore) {
    const ReadCase& c = GetParam();
    // "old" appears in none of the expected results, so Read has to discard earlier lines even
    // when it refuses the count.
    VCTextLines list = Make({"old"});
    EXPECT_EQ(ReadBytes(c.bytes, list), c.complete);
    EXPECT_EQ(list.lines, c.lines);
}

// In HugeCountCutToBytesLeft four bytes follow the count, so at most four lines are made: "a", "b"
// and two that stay empty. In TruncatedLastLineKept three bytes remain for a count of three, so
// the list has three entries: "a", the unterminated "b" and an empty one. Bytes after the last
// counted line do not make a read incomplete, as ZeroCount shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, BinaryReadTest,
    ::testing::Values(
        ReadCase{"Exact", Count(2) + Nul("a") + Nul("bc"), true, {"a", "bc"}},
        ReadCase{"ZeroCount", Count(0) + Nul("ignored"), true, {}},
        ReadCase{"NegativeCountRefused", Count(0xffffffffu) + Nul("a"), false, {}},
        ReadCase{"MostNegativeCountRefused", Count(0x80000000u), false, {}},
        // Each line takes at least its NUL, so a count beyond the bytes left is cut to them.
        ReadCase{"HugeCountCutToBytesLeft", Count(0x7fffffffu) + Nul("a") + Nul("b"), false, {"a", "b", "", ""}},
        ReadCase{"TruncatedLastLineKept", Count(3) + Nul("a") + "b", false, {"a", "b", ""}},
        ReadCase{"ShortCount", std::string("\x02\x00", 2), false, {}},
        ReadCase{"EmptyFile", "", false, {}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST(VCTextLinesTest, NulStringsStopAtTheEndOfTheFile) {
    testsupport::ScopedTempDir dir;
    const std::string path = dir.File("s.bin");
    // Only the first string is terminated; the second runs into the end of the file.
    ASSERT_TRUE(testsupport::WriteFileBytes(path, Nul("one") + "two"));
    FileHandle* file = GetFileSystem()->Open(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::string text = "stale";
    // True means that a terminator was found. An unterminated tail is still delivered, but with
    // false, and a further call at the end of the file returns false and empties the string. A
    // loop that stops at the first false must therefore look at the text before dropping it.
    EXPECT_TRUE(ReadNulString(text, file));
    EXPECT_EQ(text, "one");
    EXPECT_FALSE(ReadNulString(text, file));
    EXPECT_EQ(text, "two");
    EXPECT_FALSE(ReadNulString(text, file));
    EXPECT_EQ(text, "");
    GetFileSystem()->Close(file);
}

// ---------------------------------------------------------------------------------------------------------
// Text files

TEST(VCTextLinesTest, SaveFileWritesTheJoinedLinesWithAnOptionalMark) {
    testsupport::ScopedTempDir dir;
    // The first line already ends in a line feed and the second has none, so the expected file
    // "a\nb" shows that saving adds no separators of its own.
    const VCTextLines list = Make({"a\n", "b"});
    ASSERT_TRUE(list.SaveFile(dir.File("plain.txt"), false));
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("plain.txt")), "a\nb");
    ASSERT_TRUE(list.SaveFile(dir.File("marked.txt"), true));
    // The literal is cut in two because "a" is a hexadecimal digit: written in one piece, the
    // escape \xbf would swallow it.
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("marked.txt")), "\xef\xbb\xbf" "a\nb");
}

TEST(VCTextLinesTest, LoadFileReadsMarkedAndUtf16Files) {
    testsupport::ScopedTempDir dir;
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("u8.txt"), "\xef\xbb\xbf" "x\r\ny"));
    // Eight bytes: the two-byte mark, then "a", line feed and "b" as two bytes each, low byte
    // first. The length is given because the text contains NULs, and the literal is split so that
    // \xfe does not absorb the "a".
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("u16.txt"), std::string("\xff\xfe" "a\0\n\0b\0", 8)));
    VCTextLines list;
    ASSERT_TRUE(list.LoadFile(dir.File("u8.txt"), false));
    EXPECT_EQ(list.lines, (Lines{"x\n", "y"}));
    // The same list is loaded again, so this also checks that a load replaces the lines of the one
    // before. The flag works as in SetText: here the line feed is stripped.
    ASSERT_TRUE(list.LoadFile(dir.File("u16.txt"), true));
    EXPECT_EQ(list.lines, (Lines{"a", "b"}));
}

// A failed load has to leave the list untouched, so opening comes before clearing. Saving into a
// folder that does not exist reports false.
TEST(VCTextLinesTest, FilesThatCannotBeOpenedChangeNothing) {
    testsupport::ScopedTempDir dir;
    VCTextLines list = Make({"kept"});
    EXPECT_FALSE(list.LoadFile(dir.File("missing.txt"), false));
    EXPECT_EQ(list.lines, Lines{"kept"});
    EXPECT_FALSE(list.SaveFile(dir.File("no/such/folder.txt"), false));
}

TEST(VCTextLinesTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
    testsupport::ScopedTempDir dir;
    const std::string path = dir.File("keep.txt");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "old content"));
    // Makes the write step fail after the target file already exists with content. A SaveFile that
    // emptied the target before writing the new bytes would lose "old content".
    testsupport::FailingFileSystem failing(testsupport::FailingFileSystem::Step::Write);
    {
        // The inner block limits the failing file system to the SaveFile call, so the check of the
        // old bytes runs after it has been taken away.
        testsupport::ScopedFileSystem scope(&failing);
        EXPECT_FALSE(Make({"new\n"}).SaveFile(path, false));
    }
    EXPECT_EQ(testsupport::ReadFileBytes(path), "old content");
}

// ---------------------------------------------------------------------------------------------------------
// Line breaking

// The breaker written out directly, one recursion per produced line, every measurement of the whole prefix,
// and the character search one character at a time: the independent reading of the rules the loop follows.
class ReferenceBreaker {
public:
    explicit ReferenceBreaker(VisualComponent& control) : control_(control) {}

    // Breaks line i once, hands the remainder to the following line and recurses into it. Returns
    // how many breaks were made, zero if the line stays whole: "abcdefghij" with room for four
    // characters becomes "abcd", "efgh", "ij" and returns 2.
    int WrapLine(std::vector<std::string>& lines, size_t i) {
        // A copy, because lines[i] is overwritten below and an insertion may move the vector's
        // elements while the text is still needed.
        const std::string t = lines[i];
        const size_t n = t.size();
        // Utf8CharLength is given a C string, so its reading ends at the first NUL. From that
        // position on, the length lambda counts one byte at a time.
        const size_t nul = std::min(t.find('\0'), n);
        const int32_t width = control_.width;
        auto length = [&](size_t at) -> size_t {
            if (at >= nul)
                return 1;
            // A result of zero or less, for a byte that starts no character, counts as one byte.
            // The scan therefore moves forward at each step and cannot hang.
            const int c = Utf8CharLength(t.c_str() + at);
            return c > 0 ? static_cast<size_t>(c) : 1;
        };
        auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        // b is the latest place where a break is allowed, with 0 meaning none yet; p is the scan
        // position; s is where the remainder will start.
        size_t b = 0;
        size_t p = 0;
        size_t s = 0;
        bool split = false;
        while (p < n) {
            const size_t c = length(p);
            const bool wide = c >= 2;
            const bool last = !wide && p + c == n;
            // Nothing is decided inside a word, so ordinary bytes are passed over unmeasured.
            // Measuring happens at blanks, at multi-byte characters and at the last byte.
            if (!wide && !last && !blank(t[p])) {
                ++p;
                continue;
            }
            // The prefix includes the character at p, so a blank counts towards the width. With 8
            // pixels per byte, "abcd " is 40 wide and already fails a width of 35.
            const int32_t w = Measure(t.substr(0, p + c));
            const bool innerLineFeed = t[p] == '\n' && p + c < n;
            if (innerLineFeed && w < width) {
                s = p + c;
                split = true;
                break;
            }
            // The comparison is strict here, while the character search below accepts an equal
            // width. A wide character allows a break after itself, a blank allows one before
            // itself. The last byte records nothing, since a break there would leave no remainder.
            if (w < width) {
                if (wide)
                    b = p + c;
                else if (!last)
                    b = p;
                p += c;
                continue;
            }
            const std::string prefix = t.substr(0, p + c);
            // No allowed break was passed, so the text is cut at the longest start that fits. At
            // width 35 four characters (32) pass and five (40) do not. The first character is
            // taken even if it is too wide, otherwise a control of width 0 would never get past
            // it.
            if (b == 0) {
                size_t k = 0;
                while (k < prefix.size()) {
                    const size_t c2 = length(k);
                    if (Measure(prefix.substr(0, k + c2)) <= width || k == 0)
                        k += c2;
                    else
                        break;
                }
                b = k;
            }
            s = b;
            // Blanks at the break stay on the line being ended, so the next one starts with a
            // word. The loop stops just after a line feed, because blanks behind it are the indent
            // of a new line.
            while (s < n && blank(t[s])) {
                ++s;
                if (t[s - 1] == '\n')
                    break;
            }
            // No text is left for a second line, so the line stays whole even if it is too wide.
            // "abcde" at width 40 ends here: 40 is not below 40, the search takes all five
            // characters and s equals n.
            if (s < 1 || s >= n)
                return 0;
            split = true;
            break;
        }
        if (!split)
            return 0;
        lines[i] = t.substr(0, s);
        const std::string tail = t.substr(s);
        // A remainder without a final line feed belongs to the same paragraph as the next entry
        // and is put in front of it; otherwise it becomes an entry of its own. The check above
        // guarantees that the remainder is not empty, which back() requires.
        if (i + 1 < lines.size() && tail.back() != '\n')
            lines[i + 1] = tail + lines[i + 1];
        else
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
        return WrapLine(lines, i + 1) + 1;
    }

    int WrapAll(std::vector<std::string>& lines) {
        // Steps over the lines WrapLine has just produced, so a paragraph is broken once. If a
        // line was broken twice, the index moves on by three.
        for (size_t i = 0; i < lines.size();)
            i += static_cast<size_t>(WrapLine(lines, i)) + 1;
        return static_cast<int>(lines.size());
    }

private:
    int32_t Measure(const std::string& text) {
        int32_t w = 0;
        control_.canvas.TextExtent(text, &w, nullptr);
        return w;
    }

    VisualComponent& control_;
};

class WrapTest : public ::testing::Test {
protected:
    // The display is a fixture member, so TearDown has to clear the global pointer before the
    // member is destroyed; otherwise it would dangle between tests.
    void SetUp() override { SetCurrentDisplay(&display); }
    void TearDown() override { SetCurrentDisplay(nullptr); }

    MetricDisplay display;  // 8 pixels per byte
    VisualComponent control;
};

struct WrapCase {
    const char* name;
    int32_t width;
    Lines before;
    // The expected return value of WrapLine: the number of breaks, not the number of lines. One
    // line that ends up as three gives 2.
    int rewrapped;
    Lines after;
};

class WrapLineTest : public WrapTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapLineTest, BreaksTheFirstLineAndReflowsItsParagraph) {
    const WrapCase& c = GetParam();
    control.width = c.width;
    VCTextLines list = Make(c.before);
    EXPECT_EQ(list.WrapLine(control, 0), c.rewrapped);
    EXPECT_EQ(list.lines, c.after);
}

// ReflowStopsAtParagraphEnd traced at width 35: "ab cd" breaks after "ab ", and "cd" joins the
// next entry as "cdef g\n". There "cdef " is 40 wide with no earlier break, so the search keeps
// four characters and the blank stays with them. The remainder "g\n" ends in a line feed and
// becomes a line of its own, which makes two breaks.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapLineTest,
    ::testing::Values(
        WrapCase{"EmptyLine", 10, {""}, 0, {""}},
        WrapCase{"LineThatFits", 100, {"abc"}, 0, {"abc"}},
        // 4 x 8 = 32 fits 35; one more does not.
        WrapCase{"WordCutAtLongestFittingStart", 35, {"abcdefghij"}, 2, {"abcd", "efgh", "ij"}},
        // A start exactly as wide as the control is accepted by the character search...
        WrapCase{"ExactWidthStartAccepted", 40, {"abcdefghij"}, 1, {"abcde", "fghij"}},
        // ...but a line exactly that wide is not left alone at its last character; its search takes it whole.
        WrapCase{"ExactWidthLineStays", 40, {"abcde"}, 0, {"abcde"}},
        WrapCase{"NarrowerThanOneCharacter", 3, {"abc"}, 2, {"a", "b", "c"}},
        WrapCase{"ZeroWidth", 0, {"ab"}, 1, {"a", "b"}},
        WrapCase{"SecondWordMovesToNewLine", 35, {"ab cd"}, 1, {"ab ", "cd"}},
        WrapCase{"TailJoinsSoftWrappedNextLine", 35, {"ab cd", "ef"}, 1, {"ab ", "cdef"}},
        WrapCase{"TailWithLineFeedBecomesNewLine", 35, {"ab cd\n", "ef"}, 1, {"ab ", "cd\n", "ef"}},
        WrapCase{"ReflowStopsAtParagraphEnd", 35, {"ab cd", "ef g\n", "kl"}, 2, {"ab ", "cdef ", "g\n", "kl"}},
        // Each character of three bytes is 24 pixels; a break may follow any of them.
        WrapCase{"WideCharactersBreakAnywhere", 50, {"\xe4\xb8\x80\xe4\xba\x8c\xe4\xb8\x89\xe5\x9b\x9b"}, 1,
                 {"\xe4\xb8\x80\xe4\xba\x8c", "\xe4\xb8\x89\xe5\x9b\x9b"}},
        WrapCase{"WideCharacterNeverSplit", 10, {"\xe4\xb8\x80\xe4\xba\x8c"}, 1, {"\xe4\xb8\x80", "\xe4\xba\x8c"}},
        WrapCase{"TrailingBlanksPastWidthStay", 40, {"abcd    "}, 0, {"abcd    "}},
        WrapCase{"BlanksAtBreakStayOnLine", 35, {"ab   cd"}, 1, {"ab   ", "cd"}},
        // A line feed inside a line ends it there when the text before it fits; what follows starts a line,
        // its leading blanks included.
        WrapCase{"InnerLineFeedBreaksAfterIt", 1000, {"ab cd\nef"}, 1, {"ab cd\n", "ef"}},
        WrapCase{"InnerLineFeedKeepsIndent", 1000, {"ab\n  cd"}, 1, {"ab\n", "  cd"}},
        WrapCase{"InnerLineFeedTooWideBreaksAtBlank", 35, {"ab cdef\ngh"}, 2, {"ab ", "cdef\n", "gh"}},
        // A byte that starts no character is one ordinary byte, and a line ending in one is still wrapped.
        WrapCase{"InvalidLastByte", 30, {"abcdefgh\xff"}, 2, {"abc", "def", "gh\xff"}}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return info.param.name; });

TEST_F(WrapTest, AWrapPastTheLineLimitIsRefusedAndLeavesEveryLineAsItWas) {
    const struct {
        const char* name;
        Lines before;
        // The largest number of lines the list may have after the wrap, the limit itself included:
        // a result of three lines passes with 3 and is refused with 2.
        int32_t maxCount;
        // A refusal returns 0, the same as a line that needs no break, so the return value alone
        // does not tell the two apart.
        int rewrapped;
        Lines after;
    } cases[] = {
        {"LineAlone", {"abcdefghij"}, 2, 0, {"abcdefghij"}},
        {"LineAloneAtTheLimit", {"abcdefghij"}, 3, 2, {"abcd", "efgh", "ij"}},
        // The refused wrap had joined the paragraph's next line into the first.
        {"ParagraphFlowingOn", {"ab cd", "ef g\n", "kl"}, 3, 0, {"ab cd", "ef g\n", "kl"}},
        {"ParagraphAtTheLimit", {"ab cd", "ef g\n", "kl"}, 4, 2, {"ab ", "cdef ", "g\n", "kl"}},
        {"ListAlreadyPastTheLimit", {"ab", "cd"}, 1, 0, {"ab", "cd"}},
    };
    control.width = 35;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VCTextLines list = Make(c.before);
        EXPECT_EQ(list.WrapLine(control, 0, c.maxCount), c.rewrapped);
        EXPECT_EQ(list.lines, c.after);
    }
}

// Covers both ends of the index check: below zero, and equal to the number of lines, which is the
// first index past the end.
TEST_F(WrapTest, WrapLineOutsideTheListDoesNothing) {
    control.width = 10;
    VCTextLines list = Make({"abcdef"});
    EXPECT_EQ(list.WrapLine(control, -1), 0);
    EXPECT_EQ(list.WrapLine(control, 1), 0);
    EXPECT_EQ(list.lines, Lines{"abcdef"});
}

TEST_F(WrapTest, WrapAllWrapsEveryParagraphOnceAndCountsTheLines) {
    control.width = 35;
    // The first entry ends in a line feed and is wrapped on its own. "gh" fits and is left alone:
    // entries are not merged just because there is room. Only a remainder flows on, so "mnop ab"
    // joins "c" and then breaks into "mnop " and "abc".
    VCTextLines list = Make({"ab cd ef\n", "gh", "ijklmnop ab", "c"});
    EXPECT_EQ(list.WrapAll(control), 7);
    EXPECT_EQ(list.lines, (Lines{"ab ", "cd ", "ef\n", "gh", "ijkl", "mnop ", "abc"}));
}

TEST_F(WrapTest, MatchesTheDirectBreakerOnRandomText) {
    // Letters, blanks, line feeds, three-byte characters, a four-byte emoji and stray bytes; long runs of
    // letters reach the measuring shortcut for long words.
    const std::vector<std::string> pieces = {"a", "b", "c", " ", "  ", "\t", "\n", "\xe4\xb8\x80", "\xf0\x9f\x98\x80",
                                             "\xff", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"};
    // The fixed seed gives the same sequence on each run, so a failing round can be repeated from
    // the round number in the trace.
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> lines(1 + random() % 4);
        for (std::string& line : lines) {
            // Zero parts are possible, so empty lines take part as well.
            const int parts = static_cast<int>(random() % 40);
            for (int i = 0; i < parts; ++i)
                line += pieces[random() % pieces.size()];
        }
        // Widths run from -5 to 194 and so include negative ones and zero, where the rule that the
        // first character is taken regardless decides the result.
        control.width = static_cast<int32_t>(random() % 200) - 5;
        SCOPED_TRACE("round " + std::to_string(round) + " width " + std::to_string(control.width));

        std::vector<std::string> expected = lines;
        ReferenceBreaker reference(control);
        const int expectedCount = reference.WrapAll(expected);
        VCTextLines list = Make(lines);
        EXPECT_EQ(list.WrapAll(control), expectedCount);
        // ASSERT stops at the first round that differs, since the rounds after it would mostly
        // bury the useful output.
        ASSERT_EQ(list.lines, expected);

        std::vector<std::string> expectedOne = lines;
        // Checked separately because WrapAll returns only the final line count; the number of
        // breaks for a single line shows up here alone.
        const int expectedRewrapped = reference.WrapLine(expectedOne, 0);
        VCTextLines one = Make(lines);
        EXPECT_EQ(one.WrapLine(control, 0), expectedRewrapped);
        ASSERT_EQ(one.lines, expectedOne);
    }
}

TEST_F(WrapTest, LongTextWithoutBreaksIsMeasuredInLinearTime) {
    // 200,000 letters at ten per line: a breaker that measured the rest of the line for every line made
    // would measure about two billion bytes; one that recursed per line would need 20,000 frames.
    control.width = 80;
    const size_t total = 200000;
    VCTextLines list = Make({std::string(total, 'a')});
    // Ten letters are exactly 80 pixels, which the character search accepts. 200,000 letters make
    // 20,000 lines, so 19,999 breaks.
    EXPECT_EQ(list.WrapLine(control, 0), 19999);
    ASSERT_EQ(list.GetCount(), 20000);
    for (const std::string& line : list.lines)
        ASSERT_EQ(line, "aaaaaaaaaa");
    // The bounds grow with the input: on average 64 measured bytes per letter, 12.8 million in
    // all, and 16 measurements per produced line. They leave room for a search at each break but
    // not for measuring the rest of the text again.
    EXPECT_LT(display.measuredBytes, total * 64);
    EXPECT_LT(display.measures, 20000u * 16);
}

TEST_F(WrapTest, OneCharacterPerLineForAVeryLongLine) {
    control.width = 1;
    const size_t total = 100000;
    VCTextLines list = Make({std::string(total, 'x'), "next"});
    // At 8 pixels per byte no letter fits a width of 1, so each one gets a line by the
    // first-character rule. The four added lines are the letters of "next", which the last
    // remainder runs into.
    EXPECT_EQ(list.WrapAll(control), static_cast<int32_t>(total) + 4);
    EXPECT_EQ(list.lines.front(), "x");
    EXPECT_EQ(list.lines[total - 1], "x");
    EXPECT_EQ(list.lines[total], "n");  // the soft-wrapped line's tail joined the next line
    EXPECT_EQ(list.lines.back(), "t");
}

TEST_F(WrapTest, WithoutADisplayNothingIsBroken) {
    // Takes away the display that SetUp installed. With it, a width of 8 would leave one letter
    // per line; without one, WrapAll keeps the text and returns the unchanged line count.
    SetCurrentDisplay(nullptr);
    control.width = 8;
    VCTextLines list = Make({"abcdef ghij"});
    EXPECT_EQ(list.WrapAll(control), 1);
    EXPECT_EQ(list.lines, Lines{"abcdef ghij"});
}

}  // namespace
