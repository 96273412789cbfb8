// UTF-8, UTF-16 and code-point conversions, and the character lengths text is stepped by.
#include "foundation/TextEncoding.h"

#include <gtest/gtest.h>

namespace {

// On failure the output keeps what was decoded before the bad sequence: "ab" followed by a stray
// 0x80 returns false but leaves U"ab".
TEST(TextEncodingTest, Utf8ToWideDecodesEveryLengthAndStopsAtInvalidSequences) {
    struct Case {
        std::string text;
        bool ok;
        std::u32string points;
    } cases[] = {
        {"A", true, U"A"},
        {"\xC3\xA9", true, U"\u00E9"},
        {"\xE2\x82\xAC", true, U"\u20AC"},
        {"\xF0\x9F\x98\x80", true, U"\U0001F600"},
        {"\xE5\x8F\xB0\xE7\x81\xA3", true, U"\u53F0\u7063"},
        {"\xC3\x28", false, U""},            // bad continuation
        {"ab\x80", false, U"ab"},            // stray continuation byte as lead
        {"a\xE2\x82", false, U"a"},          // cut off at the end
        {"\xF8\x88\x80\x80\x80", false, U""},  // five-byte lead
        {std::string("x\0y", 3), true, std::u32string(U"x\0y", 3)},
    };
    for (const auto& c : cases) {
        // The output starts non-empty, so a conversion that appended to old content, or left it in
        // place on failure, would not match the expected points.
        std::u32string out = U"stale";
        EXPECT_EQ(Utf8ToWide(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.points) << c.text;
    }
}

TEST(TextEncodingTest, WideToUtf8EncodesEachRange) {
    EXPECT_EQ(WideToUtf8(U"\u20AC"), "\xE2\x82\xAC");
    EXPECT_EQ(WideToUtf8(U"A\u00E9\U0001F600"), "A\xC3\xA9\xF0\x9F\x98\x80");
    // The append form must leave the text already in the string alone and add its bytes after it.
    std::string out = "kept:";
    AppendWideToUtf8(U"\u00E9", out);
    EXPECT_EQ(out, "kept:\xC3\xA9");
    // Round trip of every boundary value.
    for (char32_t point : {0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
        // The points sit on both sides of each change in encoded length: 0x7F takes one byte and
        // 0x80 two, 0x7FF two and 0x800 three, 0xFFFF three and 0x10000 four. 0x10FFFF is the
        // highest code point.
        std::u32string back;
        ASSERT_TRUE(Utf8ToWide(WideToUtf8(std::u32string(1, point)), back));
        EXPECT_EQ(back, std::u32string(1, point));
    }
}

TEST(TextEncodingTest, Utf16ToWideCombinesPairsAndRejectsStrayLowSurrogates) {
    std::u32string out;
    // The pair decodes as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The size argument counts
    // bytes, hence sizeof: 4 here for two units.
    const uint16_t pair[] = {0xD83D, 0xDE00};
    ASSERT_TRUE(Utf16ToWide(pair, sizeof pair, out));
    EXPECT_EQ(out, U"\U0001F600");

    // A high surrogate with nothing after it is not an error; it passes through as a code point of
    // its own.
    const uint16_t loneHigh[] = {0x41, 0xD83D};
    ASSERT_TRUE(Utf16ToWide(loneHigh, sizeof loneHigh, out));
    EXPECT_EQ(out, std::u32string({0x41, 0xD83D}));

    // A low surrogate without a high one before it stops the conversion, so 0x42 is never reached
    // and only the "A" remains.
    const uint16_t strayLow[] = {0x41, 0xDE00, 0x42};
    EXPECT_FALSE(Utf16ToWide(strayLow, sizeof strayLow, out));
    EXPECT_EQ(out, U"A");

    const std::u16string units = WideToUtf16(U"A\U0001F600");
    EXPECT_EQ(units, std::u16string({0x41, 0xD83D, 0xDE00}));
}

// Lengths are in bytes and cover the whole joined sequence; 0 means that no valid character starts
// the text.
TEST(TextEncodingTest, Utf8CharLengthMeasuresUserPerceivedCharacters) {
    // Three four-byte people and two three-byte joiners: 4 + 3 + 4 + 3 + 4 = 18 bytes.
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
    struct Case {
        std::string text;
        int length;
    } cases[] = {
        {"A", 1},
        {"A\xE2\x80\x8D" "B", 1},                      // nothing joins an ASCII base
        {"\xC3\xA9x", 2},
        {"\xE5\x8F\xB0", 3},
        {family, 18},                                   // person, joiner, person, joiner, child
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 8},        // thumbs up with a skin tone
        {"\xE2\x9D\xA4\xEF\xB8\x8F", 6},                // heart with a variation selector
        {"\xED\xA0\xBD\xED\xB8\x80", 6},                // surrogate pair as two three-byte sequences
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D", 4},            // a joiner at the end binds nothing
        {"\x80", 0},
        {"\xE2\x82", 0},                                // cut off by the terminator
        {"\xC3(", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8CharLength(c.text.c_str()), c.length) << testing::PrintToString(c.text);
}

TEST(TextEncodingTest, Utf8CharSizeIsGuardedAndAlwaysMovesOn) {
    // Offsets: "a" at 0, the two-byte character at 1 and 2, the stray byte at 3, "z" at 4, the
    // terminator at 5.
    const char* text = "a\xC3\xA9\x80z";
    EXPECT_EQ(Utf8CharSize(text, 0), 1);
    EXPECT_EQ(Utf8CharSize(text, 1), 2);
    EXPECT_EQ(Utf8CharSize(text, 3), 1);  // invalid byte: one-byte character
    EXPECT_EQ(Utf8CharSize(text, 4), 1);
    EXPECT_EQ(Utf8CharSize(text, 5), 0);  // the terminator
    EXPECT_EQ(Utf8CharSize(text, 9), 0);  // past it, without reading there
    EXPECT_EQ(Utf8CharSize(text, -1), 0);
    EXPECT_EQ(Utf8CharSize(nullptr, 0), 0);

    // Stepping through any bytes ends exactly at the terminator.
    const std::string junk = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xFF\xE2\x80\x8D\xC3";
    int offset = 0;
    int steps = 0;
    // A size of 0 ends the loop, so a 0 returned for an invalid byte would stop it short of the 12
    // bytes of junk, and counting the terminator into the cut-off 0xC3 would overshoot them.
    while (int size = Utf8CharSize(junk.c_str(), offset)) {
        offset += size;
        ++steps;
    }
    EXPECT_EQ(offset, static_cast<int>(junk.size()));
    // Rules out one jump over the whole string, which would also end at the right offset.
    EXPECT_GT(steps, 1);
}

TEST(TextEncodingTest, ByteOrderMarksAndUtf16CharLength) {
    const unsigned char utf8[] = {0xEF, 0xBB, 0xBF, 'a'};
    const unsigned char utf16[] = {0xFF, 0xFE, 'a', 0};
    // The result is the length of the mark in bytes, or 0 when the mark is absent or, as with a
    // size of 2 below, incomplete.
    EXPECT_EQ(IsUtf8Bom(utf8, sizeof utf8), 3);
    EXPECT_EQ(IsUtf8Bom(utf8, 2), 0);
    EXPECT_EQ(IsUtf8Bom(utf16, sizeof utf16), 0);
    EXPECT_EQ(IsUtf16LeBom(utf16, sizeof utf16), 2);
    EXPECT_EQ(IsUtf16LeBom(utf8, sizeof utf8), 0);

    // These arrays end in a zero unit because the function gets no size. Its result is in bytes,
    // so one unit gives 2 and a surrogate pair 4.
    const uint16_t plain[] = {0x41, 0};
    const uint16_t pair[] = {0xD83D, 0xDE00, 0};
    const uint16_t stray[] = {0xDE00, 0};
    EXPECT_EQ(Utf16CharLength(plain), 2);
    EXPECT_EQ(Utf16CharLength(pair), 4);
    EXPECT_EQ(Utf16CharLength(stray), 0);
}

}  // namespace

TEST(TextEncodingTest, CutUtf8NeverSplitsASequence) {
    const std::string mixed = "ab\xE5\xA4\xA7\xF0\x9F\x98\x80";  // "ab", a three-byte and a four-byte character
    struct Case {
        size_t limit;
        std::string out;
    };
    // The limit is in bytes, and mixed has 2 + 3 + 4 = 9. A limit of 8 falls inside the last
    // character and backs up to 5; a limit of 4 falls inside the three-byte one and backs up to 2.
    const Case cases[] = {{100, mixed},
                          {9, mixed},
                          {8, "ab\xE5\xA4\xA7"},
                          {5, "ab\xE5\xA4\xA7"},
                          {4, "ab"},
                          {2, "ab"},
                          {1, "a"},
                          {0, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(CutUtf8(mixed, c.limit), c.out) << c.limit;
}
