// Reading values from the front of texts, appending them, and splitting texts into token lists.
#include "foundation/ValueText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/TestSupport.h"

namespace {

// The peer: what formatted stream input gives for the same text (value, and the rest when it succeeded).
template <typename T>
std::pair<T, std::string> StreamRead(const std::string& text, T initial) {
    std::istringstream in(text);
    // The classic locale keeps the peer fixed: a global locale with digit grouping or a decimal
    // comma would change what the stream accepts.
    in.imbue(std::locale::classic());
    // Blank text stops the stream before it converts, so value keeps initial. A failed conversion
    // stores 0 or the nearest limit instead, and the two outcomes stay apart as long as initial is
    // neither.
    T value = initial;
    in >> value;
    // The rest stays empty after a failure and also when the number runs to the end of the text.
    // At end of file tellg() gives -1, which substr would reject by throwing. For " -12 7" the
    // stream stops at position 4 and the rest is " 7".
    std::string rest;
    if (!in.fail() && !in.eof())
        rest = text.substr(static_cast<size_t>(in.tellg()));
    return {value, rest};
}

// Shared by the integer and the float test, so each reader also meets the other's forms. The
// elements are std::string because one entry holds a zero byte and needs an explicit length. Where
// a literal is broken before "12", the two parts are one entry: the break ends the hex escape,
// which would otherwise take the digits in. Limits of 16, 32 and 64 bits appear with their
// neighbours just outside.
const std::string kNumberTexts[] = {
    "",
    "   ",
    "\t\n\v\f\r",
    "abc",
    "-",
    "+",
    "+5",
    "-0",
    "  42abc",
    " -12 7",
    "12 7 -3",
    "007",
    "0x10",
    "+-1",
    "1",
    "0",
    "2",
    "-1",
    "1x",
    "x1",
    "32767",
    "32768",
    "-32768",
    "-32769",
    "65535",
    "65536",
    "2147483647",
    "2147483648",
    "-2147483648",
    "-2147483649",
    "4294967295",
    "4294967296",
    "-4294967295",
    "-4294967296",
    "9223372036854775807",
    "9223372036854775808",
    "-9223372036854775809",
    "99999999999999999999999999 tail",
    "12\xC2\xA0",
    "\xC2\xA0"
    "12",
    std::string("5\0 6", 4),
    "3.25",
    "1e",
    "1e+",
    "1e5x",
    ".5",
    "5.",
    ".",
    ".e5",
    "-.5e-1",
    "1e50",
    "-1e50",
    "1e-50",
    "inf",
    "nan",
    "1.5e3.2",
    "1e 5",
    "0x1p3",
    "00.5e+2",
    "1E3",
    "1,5",
    "3.4028235e38",
    "3.4028236e38",
    " 1.25 2.5",
    "+1.5e-3",
    "-0.0",
    "1e-46",
    "1.4e-45",
    "2.3e-39",
    "0.1000000000000000055511151231257827021181583404541015625",
    "123456789012345678901234567890.5",
    "16777217",
};

// Value and rest are compared as one pair against StreamRead. The start value 77 occurs in none of
// the texts and is no limit, so a result of 77 means the reader left the variable alone.
TEST(ValueTextTest, IntegersReadAsStreamInputReadsThem) {
    for (const std::string& text : kNumberTexts) {
        int32_t i = 77;
        const std::string restI = ParseInt(text, i);
        EXPECT_EQ(std::make_pair(i, restI), StreamRead<int32_t>(text, 77)) << "int [" << text << "]";

        // Unsigned reading accepts a minus sign and wraps: "-1" gives 4294967295 and counts as a
        // success. A magnitude past 32 bits, as in "4294967296", fails with the maximum.
        uint32_t u = 77;
        const std::string restU = ParseUnsigned(text, u);
        EXPECT_EQ(std::make_pair(u, restU), StreamRead<uint32_t>(text, 77)) << "unsigned [" << text << "]";

        // The range is that of 16 bits, so "32768" fails with 32767 and "-32769" with -32768, not
        // with a value cut down to its low bits.
        int16_t s = 77;
        const std::string restS = ParseShort(text, s);
        EXPECT_EQ(std::make_pair(s, restS), StreamRead<int16_t>(text, 77)) << "short [" << text << "]";

        // Both start values are needed: with false alone, a blank text that wrongly stored false
        // would look the same as one that left the flag as it was.
        for (bool initial : {false, true}) {
            bool b = initial;
            const std::string restB = ParseBool(text, b);
            EXPECT_EQ(std::make_pair(b, restB), StreamRead<bool>(text, initial)) << "bool [" << text << "]";
        }
    }
}

// LeadingInt gives no rest and has no start value to leave in place, so blank text comes out as 0
// here, where ParseInt keeps the caller's value. Too large a number is held at the limit, as in
// ParseInt.
TEST(ValueTextTest, LeadingIntIsTheIntegerATextBeginsWith) {
    const std::pair<const char*, int32_t> cases[] = {
        {"42", 42},
        {" -7 rest", -7},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"   ", 0},
        {"99999999999", 2147483647},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(LeadingInt(text), expected) << "[" << text << "]";
}

// The pairs are compared with plain equality, so the float must match the stream's to the last
// bit, with no tolerance for rounding. A NaN on either side would fail, since it equals nothing,
// and a zero matches whatever its sign.
TEST(ValueTextTest, FloatsReadAsStreamInputReadsThem) {
    for (const std::string& text : kNumberTexts) {
        float f = 77;
        const std::string rest = ParseFloat(text, f);
        EXPECT_EQ(std::make_pair(f, rest), StreamRead<float>(text, 77)) << "[" << text << "]";
    }
}

// An empty rest does not tell success from failure: "+5" ends the text, while "abc" and an
// overflow drop whatever follows. The value separates the cases: 0 for unreadable text, a limit
// for overflow, unchanged for blank text.
TEST(ValueTextTest, ParseGivesValuesLimitsAndRests) {
    struct Case {
        const char* text;
        int32_t value;
        const char* rest;
    } cases[] = {
        {"  42abc", 42, "abc"},
        {"abc", 0, ""},
        {"12 7 -3", 12, " 7 -3"},
        {"+5", 5, ""},
        {"-0", 0, ""},
        {"2147483648", std::numeric_limits<int32_t>::max(), ""},
        {"-2147483649", std::numeric_limits<int32_t>::min(), ""},
        {"99999999999999999999999 1", std::numeric_limits<int32_t>::max(), ""},
        {"   ", 77, ""},  // blank: the value is left as it was
        {"", 77, ""},
    };
    for (const Case& c : cases) {
        // Set anew for each case, so that the blank texts show the start value surviving and not a
        // result of the case before.
        int32_t value = 77;
        EXPECT_EQ(ParseInt(c.text, value), c.rest) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }

    // Amounts past 32 bits, and both 64-bit limits (the minimum's magnitude has no positive int64).
    const struct {
        const char* text;
        int64_t value;
        const char* rest;
    } longCases[] = {
        {"3000000000 x", 3000000000LL, " x"},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min(), ""},
        {"-9223372036854775809", std::numeric_limits<int64_t>::min(), ""},
        {"9223372036854775807", std::numeric_limits<int64_t>::max(), ""},
        {"9223372036854775808", std::numeric_limits<int64_t>::max(), ""},
    };
    // Both texts at the minimum give the same value by different ways: the one ending in 808 is in
    // range, the one ending in 809 is held at the limit. The same goes for 807 and 808 at the
    // maximum.
    for (const auto& c : longCases) {
        int64_t value = 77;
        EXPECT_EQ(ParseLong(c.text, value), c.rest) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }

    int16_t shortValue = 0;
    // -40000 is below the 16-bit range, so the read fails: the limit is stored and the " 1" behind
    // the number is lost.
    EXPECT_EQ(ParseShort("-40000 1", shortValue), "");
    EXPECT_EQ(shortValue, -32768);
    uint32_t unsignedValue = 0;
    // The wrap is a success, 4294967296 - 1 = 4294967295, so " x" is still handed back. The next
    // call reaches the same value through overflow.
    EXPECT_EQ(ParseUnsigned("-1 x", unsignedValue), " x");
    EXPECT_EQ(unsignedValue, 4294967295u);
    EXPECT_EQ(ParseUnsigned("4294967296", unsignedValue), "");
    EXPECT_EQ(unsignedValue, 4294967295u);

    bool flag = false;
    // The same flag runs through these calls, and each one has to turn it over. No expected value
    // can therefore be left from the call before.
    EXPECT_EQ(ParseBool("1 0", flag), " 0");
    EXPECT_TRUE(flag);
    EXPECT_EQ(ParseBool(" 0 0", flag), " 0");
    EXPECT_FALSE(flag);
    EXPECT_EQ(ParseBool("2", flag), "");
    EXPECT_TRUE(flag);  // any other number fails and leaves true
    EXPECT_EQ(ParseBool("no", flag), "");
    EXPECT_FALSE(flag);
}

TEST(ValueTextTest, ListsReadBackOneValueAtATime) {
    std::string rest = "12 7 -3";
    std::vector<int32_t> read;
    // The rest of one read is the text of the next: "12 7 -3", then " 7 -3", then " -3", then "".
    // The loop ends because the last number empties the rest, as a failed read would too. A blank
    // at the end would add one more entry, the 0 that value starts with.
    while (!rest.empty()) {
        int32_t value = 0;
        rest = ParseInt(rest, value);
        read.push_back(value);
    }
    EXPECT_EQ(read, (std::vector<int32_t>{12, 7, -3}));

    float value = 0;
    EXPECT_EQ(ParseFloat("3.25", value), "");
    EXPECT_EQ(value, 3.25f);
    EXPECT_EQ(ParseFloat(" -1.5e2 next", value), " next");
    EXPECT_EQ(value, -150.0f);
    // Overflow gives the largest finite float, not infinity.
    EXPECT_EQ(ParseFloat("1e50", value), "");
    EXPECT_EQ(value, std::numeric_limits<float>::max());
    // An exponent mark without digits fails the whole number: the result is 0, not the 2.5 before
    // the mark.
    EXPECT_EQ(ParseFloat("2.5e", value), "");
    EXPECT_EQ(value, 0.0f);
}

TEST(ValueTextTest, FloatsReadWithAPointUnderADecimalCommaLocale) {
    float value = 0;
    std::string rest, text;
    {
        // The locale object lives only in this block. The results go to variables outside it and
        // are checked after its end.
        testsupport::ScopedBuiltLocale german("de_DE", "UTF-8", LC_NUMERIC);
        // Without the locale the test would pass while proving nothing, so it is skipped.
        if (!german.Active())
            GTEST_SKIP() << "localedef could not build de_DE.UTF-8 (Debian package locales)";
        // The locale really writes a decimal comma, so a conversion through it would fail below.
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.2f", 2.25);
        ASSERT_STREQ(probe, "2,25");
        // Read through the comma locale, "1.5 2" would stop at the point and give 1 with the rest
        // ".5 2". Both directions, reading and writing, are run while the comma is in force.
        rest = ParseFloat("1.5 2", value);
        AppendTextFloat(text, 2.25f);
    }
    EXPECT_EQ(value, 1.5f);
    EXPECT_EQ(rest, " 2");
    EXPECT_EQ(text, "2.25");
}

TEST(ValueTextTest, ParseDateTimeReadsFullAndDateOnlyForms) {
    std::tm record{};
    EXPECT_EQ(ParseDateTime("2024/03/05 09:30:00", record), "");
    // std::tm counts years from 1900 and months from 0, so 2024 is 124 and March is 2. The day
    // counts from 1.
    EXPECT_EQ(record.tm_year, 124);
    EXPECT_EQ(record.tm_mon, 2);
    EXPECT_EQ(record.tm_mday, 5);
    EXPECT_EQ(record.tm_hour, 9);
    EXPECT_EQ(record.tm_min, 30);
    EXPECT_EQ(record.tm_sec, 0);

    // The record still holds 30 minutes from the first read and now hour 5, so the zeros below
    // show that the date-only form clears the time itself.
    record.tm_hour = 5;
    EXPECT_EQ(ParseDateTime("2024/03/05", record), "");
    EXPECT_EQ(record.tm_year, 124);
    EXPECT_EQ(record.tm_mon, 2);
    EXPECT_EQ(record.tm_mday, 5);
    EXPECT_EQ(record.tm_hour, 0);
    EXPECT_EQ(record.tm_min, 0);
    EXPECT_EQ(record.tm_sec, 0);

    // Any one character separates the fields; what follows the whole form is the rest.
    EXPECT_EQ(ParseDateTime(" 2024-3-5T9:07:03 next", record), " next");
    // Fields need no leading zeros: "3-5T9" gives day 5 and hour 9. The blank before the year is
    // skipped.
    EXPECT_EQ(record.tm_mday, 5);
    EXPECT_EQ(record.tm_hour, 9);
    EXPECT_EQ(record.tm_min, 7);
    EXPECT_EQ(record.tm_sec, 3);

    // An unreadable text never reads as a date of this era.
    EXPECT_EQ(ParseDateTime("abc", record), "");
    // The year is read as 0 and stored as 0 - 1900.
    EXPECT_EQ(record.tm_year, -1900);
    EXPECT_EQ(ParseDateTime("", record), "");
    // Empty text differs from unreadable text: it sets the first of January 1900. The call before
    // left -1900 here, so the fields really are written.
    EXPECT_EQ(record.tm_year, 0);
    EXPECT_EQ(record.tm_mon, 0);
    EXPECT_EQ(record.tm_mday, 1);
}

// The space goes in only when the text already holds something, so a list started from an empty
// string has no leading blank.
TEST(ValueTextTest, AppendSeparatesWithOneSpace) {
    std::string text;
    EXPECT_EQ(AppendTextInt(text, 5), "5");
    text = "1 2";
    EXPECT_EQ(AppendTextInt(text, 5), "1 2 5");
    EXPECT_EQ(AppendTextInt(text, std::numeric_limits<int32_t>::min()), "1 2 5 -2147483648");

    text.clear();
    // The value must stay unsigned up to the digits; passed through a signed 32-bit integer it
    // would come out as -1.
    AppendIntText(text, 4294967295u);
    AppendShortText(text, -32768);
    AppendTextULong(text, 18446744073709551615ull);
    AppendBoolText(text, true);
    AppendBoolText(text, false);
    EXPECT_EQ(text, "4294967295 -32768 18446744073709551615 1 0");

    // Writing undoes the offsets of std::tm, 124 + 1900 and 2 + 1, and pads with zeros to two
    // digits. The result has the full form that ParseDateTime reads.
    std::tm record{};
    record.tm_year = 124;
    record.tm_mon = 2;
    record.tm_mday = 5;
    record.tm_hour = 9;
    record.tm_min = 7;
    record.tm_sec = 3;
    text = "at";
    EXPECT_EQ(AppendDateTime(text, record), "at 2024/03/05 09:07:03");
}

// The values sit around the points where "%g" changes form: 0.0001 stays plain and 1e-5 gets an
// exponent, 123456 is plain and 1234567 becomes 1.23457e+06. 999999.5 rounds up at the sixth digit
// and so becomes 1e+06.
TEST(ValueTextTest, AppendTextFloatWritesAsPrintfG) {
    const float values[] = {2.0f,
                            1.5f,
                            0.1f,
                            1234567.0f,
                            123456.0f,
                            1e-5f,
                            0.0001f,
                            -0.0f,
                            -3.75f,
                            1e30f,
                            3.4028235e38f,
                            1.17549435e-38f,
                            1e-45f,
                            100000.0f,
                            999999.5f,
                            0.333333343f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (float value : values) {
        char expected[64];
        // Widening a float to double is exact, so the peer formats the same number. snprintf
        // follows the C locale, so this comparison needs one with a decimal point.
        std::snprintf(expected, sizeof expected, "%g", static_cast<double>(value));
        std::string text;
        EXPECT_EQ(AppendTextFloat(text, value), expected);
    }
    std::string text;
    AppendTextFloat(text, 2.0f);
    AppendTextFloat(text, 1.5f);
    AppendTextFloat(text, 0.1f);
    AppendTextFloat(text, 1234567.0f);
    EXPECT_EQ(text, "2 1.5 0.1 1.23457e+06");
}

// Unlike the append functions, this puts nothing between the pieces, and an empty piece leaves no
// trace.
TEST(ValueTextTest, ConcatenatedPutsThePiecesOneAfterTheOther) {
    EXPECT_EQ(Concatenated({}), "");
    EXPECT_EQ(Concatenated({"a", "", "bc"}), "abc");
}

// Fields keep their places: a record read by position sees its empty fields too.
TEST(ValueTextTest, SplitFieldsKeepsEmptyFields) {
    // There is one field more than there are separators, so an empty text still gives one empty
    // field. Only the given separator cuts: with ';' the comma stays inside the field.
    struct Case {
        const char* text;
        char separator;
        std::vector<std::string_view> fields;
    } cases[] = {
        {"a,b", ',', {"a", "b"}},  {"a,,b", ',', {"a", "", "b"}},
        {"", ',', {""}},           {",", ',', {"", ""}},
        {"a,", ',', {"a", ""}},    {",a", ',', {"", "a"}},
        {"whole", ',', {"whole"}}, {"20261130,22850.5", ';', {"20261130,22850.5"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitFields(c.text, c.separator), c.fields) << c.text;
}

// Cutting works on bytes and also suits UTF-8, as the bytes of a multi-byte character never equal
// an ASCII separator such as '|'.
TEST(ValueTextTest, TokenListsDropEmptyPieces) {
    struct Case {
        const char* text;
        char separator;
        std::vector<std::string> items;
    } cases[] = {
        {",a,,b", ',', {"a", "b"}},
        {"", ',', {}},
        {",,,", ',', {}},
        {"whole", ',', {"whole"}},
        {" a b ", ' ', {"a", "b"}},
        {"a,b,", ',', {"a", "b"}},
        {"\xE5\x8F\xB0|\xE7\x81\xA3", '|', {"\xE5\x8F\xB0", "\xE7\x81\xA3"}},
    };
    for (const Case& c : cases) {
        TextTokenList list(c.text, c.separator);
        EXPECT_EQ(list.items, c.items) << c.text;
        EXPECT_EQ(list.separator, c.separator);
    }

    TextTokenList list("x;y", ';');
    // Splitting again replaces both the items and the separator; nothing of "x;y" remains.
    list.Split("p,q", ',');
    EXPECT_EQ(list.items, (std::vector<std::string>{"p", "q"}));
    EXPECT_EQ(list.separator, ',');

    // Empty pieces are dropped before conversion, so they add no zeros.
    EXPECT_EQ(IntTokenList("1,,2,", ',').values, (std::vector<int32_t>{1, 2}));
    // A piece that is not a number is kept as 0, so the value behind it does not move up.
    EXPECT_EQ(IntTokenList("x,3", ',').values, (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(IntTokenList("10000,10000", ',').values, (std::vector<int32_t>{10000, 10000}));
    // "3b" gives its leading 3. The piece " " is blank but not empty, so it is kept and reads as
    // 0.
    EXPECT_EQ(IntTokenList("1.2.3b. .-4", '.').values, (std::vector<int32_t>{1, 2, 3, 0, -4}));
    EXPECT_TRUE(IntTokenList("", ',').values.empty());
}

// ---------------------------------------------------------------------------------------------------------
// The prefix readers and the double writer behind the preset tables' double and unsigned columns.

TEST(ValueTextTest, ParseDoublePrefixReadsAsStreamInputDoes) {
    struct Case {
        const char* text;
        // What the variable holds before the call. With 7 there, unreadable text (0) and blank
        // text (still 7) can be told apart.
        double start;
        double value;
        const char* rest;
    };
    const Case cases[] = {
        {"  12345678.5 next", 0, 12345678.5, " next"},
        {"-2.5e3x", 0, -2500, "x"},
        {"abc", 7, 0, ""},  // nothing to read: 0
        {"   ", 7, 7, ""},  // blank: unchanged
        {"1e999", 0, 1.7976931348623157e308, ""},
        {"0.1", 0, 0.1, ""},
    };
    for (const Case& c : cases) {
        double value = c.start;
        EXPECT_EQ(ParseDoublePrefix(c.text, value), c.rest) << c.text;
        // This comparison allows a few units in the last place, enough to catch a detour through
        // float: near 12345678 floats lie 1 apart, so the .5 would be lost.
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

// "-1" wraps to 4294967295 as in ParseUnsigned. The start value 99 shows that "zz" does store 0.
TEST(ValueTextTest, ParseUIntPrefixWrapsNegativeNumbers) {
    struct Case {
        const char* text;
        uint32_t value;
        const char* rest;
    };
    const Case cases[] = {
        {"4294967295 x", 4294967295u, " x"},
        {"-1", 4294967295u, ""},
        {"12abc", 12, "abc"},
        {"zz", 0, ""},
    };
    for (const Case& c : cases) {
        uint32_t value = 99;
        EXPECT_EQ(ParseUIntPrefix(c.text, value), c.rest) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

// Six digits are kept and the rest is rounded: 1234567 becomes 1.23457e+06 because a 7 follows the
// sixth digit. The text is therefore no exact copy of the double.
TEST(ValueTextTest, AppendDoubleTextWritesSixSignificantDigits) {
    // Known answers of C's "%g".
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {2, "2"},
        {1.5, "1.5"},
        {0.1, "0.1"},
        {1234567, "1.23457e+06"},
        {0.0001, "0.0001"},
        {1e-5, "1e-05"},
        {-987654321.25, "-9.87654e+08"},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(AppendDoubleText(text, c.value), c.text);
    }
    std::string list = "1";
    EXPECT_EQ(AppendDoubleText(list, 2.5), "1 2.5");
}

}  // namespace
