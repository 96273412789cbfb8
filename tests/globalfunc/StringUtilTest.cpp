// Tests for the small string utilities: character classes, grouped numbers, links, replacement, truncation.
#include "globalfunc/StringUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StringUtilTest, IsAlphanumericAcceptsOnlyAsciiLettersAndDigits) {
    struct Case {
        const char* text;
        bool expected;
    };
    // The empty text passes because it has no character to refuse. Bytes of a multi-byte character
    // are 0x80 or above; where char is signed they are negative, and isalnum is undefined for such
    // values unless they are converted first.
    const Case cases[] = {
        {"", true},
        {"abc123XYZ", true},
        {"abc-1", false},
        {"a b", false},
        {"\xe4\xb8\xad", false},  // one multi-byte character
        {"ab\xc3\xa9", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, IsAlphanumeric(c.text)) << c.text;
}

TEST(StringUtilTest, IsGroupedNumberWantsSeparatorsEveryThreeIntegerDigits) {
    struct Case {
        const char* text;
        bool expected;
    };
    // The first group takes one to three digits and each later one exactly three, up to the
    // decimal point. "1234,567" fails on its first group, "1,23" on its last, and "-,123" has no
    // digit before the separator. A separator after the point is refused as well, while "-" passes
    // because it has none.
    const Case cases[] = {
        {"", false},      {"123", true},        {"abc", true},  // without separators nothing is checked
        {"1,234", true},  {"12,345,678", true}, {"-1,234.56", true}, {"123,456.789", true},
        {"1,23", false},  {"12,34", false},     {"1234,567", false}, {",123", false},
        {"-,123", false}, {"1,234,56", false},  {"1,,234", false},   {"1,234.5,6", false},
        {"-", true},      {",", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, IsGroupedNumber(c.text)) << c.text;
}

TEST(StringUtilTest, RemoveCharRemovesEveryOccurrence) {
    // The two adjacent commas catch a loop that erases one character and then steps over the next.
    std::string text = "1,234,,567,";
    EXPECT_TRUE(RemoveChar(text, ','));
    EXPECT_EQ("1234567", text);
    // The result tells whether something was removed, so a second pass over the same text returns
    // false and changes nothing.
    EXPECT_FALSE(RemoveChar(text, ','));
    EXPECT_EQ("1234567", text);
}

TEST(StringUtilTest, IsUrlCharTakesOneAddressByte) {
    for (const char* yes : {"a", "Z", "0", "-", "_", ".", "~", "!", "*", "'", "(", ")", ";",
                            ":", "@", "&", "=", "+", "$", ",", "/", "?", "#", "[", "]"})
        EXPECT_TRUE(IsUrlChar(yes)) << yes;
    for (const char* no : {"", "ab", " ", "%", "<", ">", "\"", "\\", "^", "`", "{", "\xe4\xb8\xad"})
        EXPECT_FALSE(IsUrlChar(no)) << no;
    // The explicit length is needed: a view made from the bare literal would end at the NUL, be
    // empty, and only repeat the first refused case.
    EXPECT_FALSE(IsUrlChar(std::string_view("\0", 1)));
}

TEST(StringUtilTest, LinkifyUrlsWrapsEveryAddressInALink) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // An address starts at "http", with nothing required after it, and runs to the first character
    // that cannot belong to one, such as a space, a quote or the end of the text. The row with two
    // addresses shows that the search goes on behind the inserted link; starting again inside it
    // would wrap the copied address once more.
    const Case cases[] = {
        {"no links here", "no links here"},
        {"", ""},
        {"see http://a.example/c?d=1&e=2 now",
         "see <a href=\"http://a.example/c?d=1&e=2\">http://a.example/c?d=1&e=2</a> now"},
        {"https://x.example", "<a href=\"https://x.example\">https://x.example</a>"},
        {"1 http://a.example 2 http://b.example/",
         "1 <a href=\"http://a.example\">http://a.example</a> 2 <a "
         "href=\"http://b.example/\">http://b.example/</a>"},
        // Characters that could leave the attribute end the address.
        {"<http://a.example\">x", "<<a href=\"http://a.example\">http://a.example</a>\">x"},
        {"http", "<a href=\"http\">http</a>"},
    };
    for (const Case& c : cases) {
        std::string out;
        LinkifyUrls(c.text, out);
        EXPECT_EQ(c.expected, out) << c.text;
    }
}

TEST(StringUtilTest, AssignJsonTextCopiesANonEmptySource) {
    // The preset text shows that an empty source returns false and leaves the target alone.
    std::string out = "kept";
    EXPECT_FALSE(AssignJsonText("", out, true));
    EXPECT_EQ("kept", out);
    EXPECT_TRUE(AssignJsonText("a\\/b\\n", out, false));
    EXPECT_EQ("a\\/b\\n", out);
    EXPECT_TRUE(AssignJsonText("a\\/b\\n\\u4e2d", out, true));
    EXPECT_EQ("a/b\n\xe4\xb8\xad", out);
}

TEST(StringUtilTest, ReplaceAllGoesOnAfterEachReplacement) {
    struct Case {
        const char* text;
        const char* what;
        const char* with;
        const char* expected;  // python3: text.replace(what, with)
    };
    // Matches are taken left to right without overlap, so "aaaa" holds two of "aa" and gives "aa";
    // searching the result again would shrink it to "a". An empty search text changes nothing.
    const Case cases[] = {
        {"abcabc", "bc", "x", "axax"},
        {"aaa", "a", "aa", "aaaaaa"},  // the inserted text is not searched again
        {"aaaa", "aa", "a", "aa"},
        {"abc", "", "x", "abc"},
        {"abc", "abc", "", ""},
        {"", "a", "b", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ReplaceAll(c.text, c.what, c.with)) << c.text;
}

TEST(StringUtilTest, ContainsIntLooksAtTheFirstCountEntriesOnly) {
    const int32_t values[] = {4, 8, 15};
    EXPECT_TRUE(ContainsInt(8, values, 3));
    // 15 is in the array but behind the count. The zero and negative counts and the null array
    // below must give false without reading an element.
    EXPECT_FALSE(ContainsInt(15, values, 2));
    EXPECT_FALSE(ContainsInt(4, values, 0));
    EXPECT_FALSE(ContainsInt(4, values, -1));
    EXPECT_FALSE(ContainsInt(4, nullptr, 3));
}

TEST(StringUtilTest, TruncateTextCountsMultiByteCharactersAsTwoColumns) {
    struct Case {
        const char* text;
        int32_t width;
        const char* expected;
    };
    // Characters are taken until their columns reach the width, and then the marker is added. With
    // width 3, the first wide character gives 2 columns and the second 4, so the third is dropped.
    // Width 0 still lets one character through, because the check follows the taking. The literal
    // with the stray bytes is split because a hex escape would otherwise swallow the letters a and
    // b as further digits.
    const Case cases[] = {
        {"abc", 3, "abc..."},  // reaching the width exactly still appends the marker
        {"ab", 3, "ab"},
        {"abcdef", 3, "abc..."},
        {"", 3, ""},
        {"abc", 0, "a..."},
        {"\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97", 3, "\xe4\xb8\xad\xe6\x96\x87..."},  // 2 then 4 columns
        {"\xe4\xb8\xad\xe6\x96\x87", 5, "\xe4\xb8\xad\xe6\x96\x87"},
        {"a\xe4\xb8\xad", 2, "a\xe4\xb8\xad..."},
        {"\xff\xfe"
         "ab",
         3,
         "\xff\xfe"
         "a..."},                         // stray bytes count one column each
        {"ab\xe4\xb8", 9, "ab\xe4\xb8"},  // a character cut at the end is not read past
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, TruncateText(c.text, c.width)) << c.text << " / " << c.width;
    // The view carries its own length, so the NUL counts as an ordinary character of one column:
    // with the 'a' it reaches width 2. The expected text is built piece by piece because a literal
    // would end at the NUL.
    EXPECT_EQ(std::string("a") + '\0' + "...", TruncateText(std::string_view("a\0bc", 4), 2));
}

}  // namespace
