// The text table and its formatter: conversions against C printf's known answers, argument numbers, the
// ten-conversion limit, rejected conversions, language columns.
#include "foundation/StringPreset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/IFileSystem.h"
#include "foundation/PresetDB.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

namespace {

using testsupport::ScopedTempDir;
using testsupport::WriteFileBytes;

// `out` starts with old content so that a formatter which appended to it, or left it alone for an
// empty result, would fail the comparison. The result is returned as a string of its own,
// independent of the local `out`.
std::string Format(std::string_view format, const std::vector<TextArg>& args) {
    std::string out = "stale";
    return FormatTextArgs(out, format, args);
}

// Expected texts are the answers of C printf (glibc) and python3's % operator for the same format and value.
TEST(StringPresetTest, EachConversionFormatsAsCPrintf) {
    struct Case {
        const char* format;
        TextArg arg;
        const char* expected;
    };
    // The length modifier sets how many bits of an int count: -1 gives 4294967295 with %u (32
    // bits), sixteen f's with %lx (64) and ffff with %hx (16). A width includes the sign, so %05d
    // turns -42 into -0042. 2.345 becomes 2.35 because the nearest double lies slightly above it.
    const Case cases[] = {
        {"%d", 42, "42"},
        {"%d", -7, "-7"},
        {"%i", 123, "123"},
        {"%u", 3000000000u, "3000000000"},
        {"%u", -1, "4294967295"},
        {"%x", 255, "ff"},
        {"%X", 255, "FF"},
        {"%#x", 255, "0xff"},
        {"%o", 8, "10"},
        {"%c", 65, "A"},
        {"%c", 'z', "z"},
        {"%s", "abc", "abc"},
        {"%.2s", "abc", "ab"},
        {"%-5s|", "ab", "ab   |"},
        {"%f", 3.14159, "3.141590"},
        {"%.2f", 2.345, "2.35"},
        {"%e", 12345.678, "1.234568e+04"},
        {"%E", 12345.678, "1.234568E+04"},
        {"%g", 0.0001234, "0.0001234"},
        {"%g", 1234567.0, "1.23457e+06"},
        {"%G", 1e-10, "1E-10"},
        {"%a", 1.0, "0x1p+0"},
        {"%5.1f", 3.14159, "  3.1"},
        {"%-4d|", 7, "7   |"},
        {"%+d", 5, "+5"},
        {"% d", 42, " 42"},
        {"%05d", -42, "-0042"},
        {"%ld", int64_t{1234567890123}, "1234567890123"},
        {"%lx", -1, "ffffffffffffffff"},
        {"%hx", -1, "ffff"},
        {"%10.4f|", -2.5, "   -2.5000|"},
        {"%.3e", 0.0, "0.000e+00"},
        {"%.2f%%", 12.5, "12.50%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.format, {c.arg}), c.expected) << c.format;
}

TEST(StringPresetTest, ArgumentsOfTheOtherKindAreConverted) {
    const std::string owned = "owned";
    struct Case {
        const char* format;
        TextArg arg;
        const char* expected;
    };
    // The argument's own type decides its width where no modifier is given, so a 64-bit value
    // isn't cut by %d, and an unsigned one isn't turned negative. The view case ends in the middle
    // of its literal, so its length must be respected, not a terminating zero. A character of
    // value 0 adds nothing to the text.
    const Case cases[] = {
        {"%.1f", 3, "3.0"},  // an integer to a floating conversion
        {"%d", 2.7, "2"},    // a double to an integer conversion, truncated
        {"%d", -2.7, "-2"},
        {"%x", 255.9, "ff"},
        {"%c", 66.0, "B"},
        {"%s", 42, "42"},  // a number to %s: its decimal form
        {"%s", 1.5, "1.5"},
        {"%d", "text", ""},  // a text to a number conversion: empty
        {"%f", "text", ""},
        {"%d", int64_t{5000000000}, "5000000000"},  // integers keep their full value
        {"%d", uint64_t{18446744073709551615u}, "18446744073709551615"},
        {"%s", owned, "owned"},
        {"%s", std::string_view("view and more").substr(0, 4), "view"},
        {"%s", static_cast<const char*>(nullptr), ""},
        {"[%c]", 0, "[]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.format, {c.arg}), c.expected) << c.format;
}

TEST(StringPresetTest, ArgumentNumbersReorderAndMisplacedNumbersGiveEmptyText) {
    struct Case {
        const char* format;
        std::vector<TextArg> args;
        const char* expected;
    };
    // The number stands between the percent sign and the rest of the conversion, counts from 0 and
    // must be below the number of conversions. In "%s %1:s %s" the sequential ones get 0 and 1; 1
    // is already taken by the numbered one, so the last is empty. In "%1:s %2:s" number 0 is
    // absent, so number 1 fetches the first argument, and 2 is out of range.
    const Case cases[] = {
        {"%1:s %0:s", {"first", "second"}, "second first"},
        {"%s and %s", {"a", "b"}, "a and b"},
        {"%1:d/%0:.1f", {2.5, 7}, "7/2.5"},
        {"%0:s|%0:s", {"x"}, "x|"},          // a shared number: only the first shows it
        {"[%1:s]", {"x"}, "[]"},             // n is 1: no conversion has number 0, nothing fetched
        {"%d %5:d", {1, 2}, "1 "},           // number 5 of two conversions
        {"%s %1:s %s", {"a", "b"}, "a b "},  // mixed: the counter counts sequential ones only
        {"%1:s %2:s", {"a", "b"}, "a "},     // numbers fetch arguments in order of number
        {"100%% of %d", {3}, "100% of 3"},
        {"%d %d", {1}, "1 "},  // too few arguments: empty, never garbage
        {"%d", {1, 2, 3}, "1"},
        {"no conversions", {}, "no conversions"},
        {"ends with %", {}, "ends with %"},
        {"%", {}, "%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.format, c.args), c.expected) << c.format;
}

TEST(StringPresetTest, AtMostTenConversionsAreMade) {
    // Eleven values for eleven conversions, so the last %d stays literal because of the limit and
    // not for want of an argument. After the tenth conversion the rest is copied unread, which
    // leaves "%%" as two signs; before it, "%%" gives one sign and doesn't count towards the ten.
    const std::vector<TextArg> args = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(Format("%d%d%d%d%d%d%d%d%d%d %d tail %%", args), "0123456789 %d tail %%");
    EXPECT_EQ(Format("%d%d%d%d%d%d%d%d%d%d%%", args), "0123456789%%");
    EXPECT_EQ(Format("%%%d%d%d%d%d%d%d%d%d%d%%", args), "%0123456789%%");
}

// A percent sign that starts no well-formed conversion stays literal and takes no argument.
TEST(StringPresetTest, UnsafeOrMalformedConversionsStayLiteral) {
    struct Case {
        const char* format;
        const char* expected;
    };
    // In most rows a good %d follows the rejected one and must still show 7, which proves that no
    // argument was used up. Scanning goes on right after the rejected sign: "%5%d" gives "%", "5"
    // and then 7. In the %lld row the first conversion takes the 7, so the second is empty.
    const Case cases[] = {
        {"%n%d", "%n7"},
        {"%5n %d", "%5n 7"},
        {"%*d|%d", "%*d|7"},
        {"%.*f|%d", "%.*f|7"},
        {"%1:n %d", "%1:n 7"},
        {"%k %d", "%k 7"},
        {"%5%d", "%57"},
        {"%12345d|%d", "%12345d|7"},  // width of five digits
        {"%.99999f|%d", "%.99999f|7"},
        {"%lld|%d", "7|"},  // a length modifier is accepted
        {"%qd %d", "%qd 7"},
        {"%2", "%2"},
        {"%3:", "%3:"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.format, {7}), c.expected) << c.format;
}

TEST(StringPresetTest, LongResultsAreNotCut) {
    // Four digits of width or precision are accepted, where five are rejected above.
    EXPECT_EQ(Format("%2000d", {5}), std::string(1999, ' ') + "5");
    const std::string text(5000, 'x');
    EXPECT_EQ(Format("<%s>", {text}), "<" + text + ">");
    // One digit, the point and 9999 decimals make 10001 characters. 1e300 below has 301 digits
    // before the point, and with the point and six decimals makes 308.
    EXPECT_EQ(Format("%.9999f", {1.0}).size(), 10001u);
    EXPECT_EQ(Format("%f", {1e300}).size(), 308u);
}

TEST(StringPresetTest, TemplateFrontEndTakesPlainValues) {
    std::string out;
    const std::string name = "Chip";
    // 2.25 is exact in binary and lies halfway between 2.2 and 2.3, so the tie goes to the even
    // digit, 2.2.
    EXPECT_EQ(FormatTextArgs(out, "%s %d %.1f %c %u", name, 3, 2.25f, 'x', 7u), "Chip 3 2.2 x 7");
    EXPECT_EQ(FormatTextArgs(out, "plain"), "plain");
    const char* text = "t";
    EXPECT_EQ(FormatTextArgs(out, "%s%s", text, "lit"), "tlit");
}

// ---------------------------------------------------------------------------------------------------------
// The table.

class StringTableTest : public ::testing::Test {
protected:
    // The table and the language are global, so they are put into a known state before a test and
    // again after it; otherwise results would depend on the order of the tests.
    void SetUp() override {
        StringPreset::Table().Clear();
        SetTextLanguage(1);
    }
    // The file system is reset here as well, because a failed assertion in LoadTable returns
    // before its own reset and would leave the global pointer at folderFs_, which dies with the
    // fixture.
    void TearDown() override {
        StringPreset::Table().Clear();
        SetTextLanguage(1);
        ResetFileSystem();
    }

    // Loads the rows through the default loader from a temporary folder.
    void LoadTable(const std::string& rows) {
        // Rows must follow this column order: id, type, TextSC, Text, TextTC, parted by tabs. The
        // file opens with a UTF-8 byte order mark; the \xBF escape ends properly because the "i"
        // after it is no hex digit.
        ASSERT_TRUE(
            WriteFileBytes(dir_.File("string.txt"), "\xEF\xBB\xBFid\ttype\tTextSC\tText\tTextTC\r\n" + rows));
        folderFs_.SetFolder(dir_.Path());
        SetFileSystem(&folderFs_);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }

    ScopedTempDir dir_;
    testsupport::FolderFileSystem folderFs_;
};

TEST_F(StringTableTest, GetTextTakesTheColumnOfTheLanguage) {
    LoadTable(
        "9\t104\t简 %d\tPlain %d\t繁 %d\r\n"
        "10\t104\t\tOnly english\t\r\n"
        "17\t104\t%1:s-%0:s\t%s+%s\t%1:s~%0:s\r\n");
    std::string out;
    struct Case {
        int32_t language;
        int32_t id;
        const char* expected;
    };
    // Language 1 reads TextTC, 2 reads TextSC, and 0 as well as the unknown 7 read Text. In row 17
    // the columns order their arguments differently: with "a" and "b", "%1:s-%0:s" gives "b-a"
    // while "%s+%s" gives "a+b".
    const Case cases[] = {
        {0, 9, "Plain 5"},       {1, 9, "繁 5"}, {2, 9, "简 5"}, {7, 9, "Plain 5"},
        {0, 10, "Only english"}, {1, 10, ""},    {2, 10, ""},  // no fallback to another column
        {0, 17, "a+b"},          {1, 17, "b~a"}, {2, 17, "b-a"},
    };
    for (const Case& c : cases) {
        SetTextLanguage(c.language);
        // The language is kept as set, even 7, which has no column of its own; the choice of Text
        // happens on reading.
        EXPECT_EQ(GetTextLanguage(), c.language);
        if (c.id == 9)
            GetText(out, c.id, 5);
        else if (c.id == 17)
            GetText(out, c.id, "a", "b");
        else
            GetText(out, c.id);
        EXPECT_EQ(out, c.expected) << c.language << " " << c.id;
    }
}

TEST_F(StringTableTest, UnknownIdGivesEmptyText) {
    LoadTable("1\t104\tx\tx\tx\r\n");
    std::string out = "stale";
    EXPECT_EQ(GetText(out, 2, 1, "ignored"), "");
    // Id 1 was loaded, so it is the clearing that makes it unknown. The old content of `out` must
    // go in this case too.
    StringPreset::Table().Clear();
    out = "stale";
    EXPECT_EQ(GetText(out, 1), "");
}

TEST_F(StringTableTest, RowsCarryIdAndTypeWhenSaved) {
    LoadTable("3\t104\tsc\ten\ttc\r\n");
    // Find returns a more general type than StringPreset, so the cast is needed to reach the text
    // columns; it gives null for a row of another type.
    const auto* text = dynamic_cast<StringPreset*>(StringPreset::Table().Find(3));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text, "en");
    EXPECT_EQ(text->TextTC, "tc");
    EXPECT_EQ(text->TextSC, "sc");
    DataNode parent;
    ASSERT_EQ(StringPreset::Table().ExportNodes(parent), 1);
    ASSERT_NE(parent.children[0].FindChild("id"), nullptr);
    EXPECT_EQ(parent.children[0].FindChild("id")->value, "3");
    EXPECT_EQ(parent.children[0].FindChild("type")->value, "104");
    EXPECT_EQ(parent.children[0].FindChild("TextTC")->value, "tc");
}

TEST(StringLanguageTest, LanguageCodeIsKeptLowerCased) {
    SetLanguageCode("TW");
    EXPECT_EQ(GetLanguageCode(), "tw");
    // A null pointer clears the code instead of keeping the previous "tw".
    SetLanguageCode(nullptr);
    EXPECT_EQ(GetLanguageCode(), "");
}

}  // namespace
