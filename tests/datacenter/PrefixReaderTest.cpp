// The prefix number readers checked against std::from_chars, strtod and stream extraction as independent
// oracles.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <utility>

#include "foundation/ValueText.h"

namespace {

// What chained stream extraction in the C locale gives for `count` values of T, and the rest of the text.
template <class T>
std::string StreamRest(const std::string& text, T* values, int count) {
    // Both oracle results come from one stream: the numbers land in `values` and the return value
    // is whatever text the stream has not consumed.
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    // A failed extraction sets the fail state and turns the later ones into no-ops. "abc"
    // therefore writes 0 to the first value and leaves the second as the caller set it.
    for (int i = 0; i < count; ++i)
        in >> values[i];
    if (in.fail())
        return std::string();
    // This has to come before tellg(), which returns -1 on a stream already at its end. Cast to
    // size_t, that would make substr throw. "12 34" ends here, because reading 34 runs into the
    // end of the text.
    if (in.eof())
        return std::string();
    return text.substr(static_cast<size_t>(in.tellg()));
}

// Leading zeros stay decimal, so "07 010 !" gives 7 and 10. "9 8.5" gives 9 and 8 with ".5" left
// over.
const char* const kPairTexts[] = {
    "12 34 more", "12 34",      "  -7\t8 x",
    "12",         "abc",        "",
    "12 abc",     "+5 +6 rest", "2147483647 -2147483648 z",
    "1 2 3",      "0x10 4",     "9 8.5",
    "   ",        "-0 -0",      "07 010 !",
};

TEST(PrefixReaderTest, IntPairMatchesStreamExtraction) {
    for (const char* text : kPairTexts) {
        // No text contains -99, so a member the stream never reached can be told from one that a
        // failed read set to 0.
        int32_t expected[2] = {-99, -99};
        std::string expectedRest = StreamRest(text, expected, 2);
        std::pair<int32_t, int32_t> value{-99, -99};
        EXPECT_EQ(ParseIntPairPrefix(text, value), expectedRest) << '"' << text << '"';
        EXPECT_EQ(value.first, expected[0]) << '"' << text << '"';
        EXPECT_EQ(value.second, expected[1]) << '"' << text << '"';
    }
}

TEST(PrefixReaderTest, IntPairTakesTwoNumbersAndKeepsTheBlankBeforeTheRest) {
    std::pair<int32_t, int32_t> value;
    EXPECT_EQ(ParseIntPairPrefix("12 34 and more", value), " and more");
    EXPECT_EQ(value, std::make_pair(12, 34));
    // `value` still holds 12 and 34 from the call above, so the 0 shows that the failed read wrote
    // to it.
    EXPECT_EQ(ParseIntPairPrefix("abc", value), "");
    EXPECT_EQ(value.first, 0);
}

TEST(PrefixReaderTest, IntPairSaturatesInsteadOfOverflowing) {
    std::pair<int32_t, int32_t> value{1, 1};
    // The first number fails at the int32 limit and stops the reading, so the second member keeps
    // its 1 although a valid 5 follows.
    EXPECT_EQ(ParseIntPairPrefix("99999999999 5", value), "");
    EXPECT_EQ(value.first, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(value.second, 1);
}

const char* const kTripleTexts[] = {
    "1.5 2.25 -3 tail", "1 2 3",   "1e3 .5 -0.125x", "1 2",           "x",         "",
    "0.1 0.2 0.3",      "1 2 abc", "  4\n5\t6  end", "1.5e-2 3E2 7.", "-.5 +.5 5",
};

TEST(PrefixReaderTest, FloatTripleMatchesStreamExtraction) {
    for (const char* text : kTripleTexts) {
        float expected[3] = {-9.0f, -9.0f, -9.0f};
        std::string expectedRest = StreamRest(text, expected, 3);
        float value[3] = {-9.0f, -9.0f, -9.0f};
        EXPECT_EQ(ParseFloatTriplePrefix(text, value), expectedRest) << '"' << text << '"';
        // The members are compared exactly, not within a tolerance, so a difference in the last
        // bit fails.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(value[i], expected[i]) << '"' << text << "\" member " << i;
    }
}

TEST(PrefixReaderTest, FloatTripleMembersAreTheNearestFloats) {
    // from_chars rounds the decimal text to the nearest float, independent of the reader's own conversion.
    const char* const texts[] = {"0.1 0.2 0.3", "3.14159265 2.71828182 1.41421356", "1e-40 1e30 -7.000001"};
    for (const char* text : texts) {
        // 1e-40 is below the smallest normal float, about 1.18e-38, so the texts cover subnormal
        // results too.
        float value[3] = {};
        ParseFloatTriplePrefix(text, value);
        // from_chars does not skip leading blanks, so the text is first split into its three
        // pieces.
        std::istringstream pieces(text);
        for (int i = 0; i < 3; ++i) {
            std::string piece;
            pieces >> piece;
            float expected = 0.0f;
            std::from_chars(piece.data(), piece.data() + piece.size(), expected);
            EXPECT_EQ(value[i], expected) << piece;
        }
    }
}

struct DoubleCase {
    const char* text;
    const char* rest;
};

TEST(PrefixReaderTest, DoubleMatchesStrtodAndGivesTheRest) {
    // The rest is written out by hand and only the value comes from strtod. In ".5.5" the second
    // point ends the number, leaving ".5".
    const DoubleCase cases[] = {
        {"3.25 rest", " rest"},
        {"-1e-5x", "x"},
        {"  42", ""},
        {"0.30000000000000004,", ","},
        {"1.7976931348623157e308 z", " z"},
        {".5.5", ".5"},
    };
    for (const DoubleCase& c : cases) {
        double value = 0.0;
        EXPECT_EQ(ParseDoublePrefix(c.text, value), c.rest) << c.text;
        EXPECT_EQ(value, std::strtod(c.text, nullptr)) << c.text;
    }
}

TEST(PrefixReaderTest, DoubleOnEmptyOrNonNumericTextGivesAnEmptyRest) {
    double value = 5.0;
    EXPECT_EQ(ParseDoublePrefix("", value), "");
    EXPECT_EQ(value, 5.0);  // nothing to read leaves the value
    // Text without a number writes 0, unlike the empty text above, which leaves the 5.
    EXPECT_EQ(ParseDoublePrefix("abc", value), "");
    EXPECT_EQ(value, 0.0);
}

TEST(PrefixReaderTest, UIntMatchesFromChars) {
    const char* const texts[] = {"7", "4294967295 x", "123abc", "0 0", "000123 "};
    for (const char* text : texts) {
        std::string s(text);
        uint32_t expected = 0;
        auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), expected);
        // If the oracle itself failed, `expected` would mean nothing, so the test stops here.
        ASSERT_EQ(error, std::errc()) << text;
        // Starting at 1 makes "0 0" prove that the reader really stores a zero.
        uint32_t value = 1;
        // `end` points into `s`, whose data is null-terminated, so this string is everything after
        // the digits.
        EXPECT_EQ(ParseUIntPrefix(s, value), std::string(end)) << text;
        EXPECT_EQ(value, expected) << text;
    }
}

TEST(PrefixReaderTest, UIntBeyondThirtyTwoBitsSaturatesAndFails) {
    uint32_t value = 0;
    // 4294967296 is one more than uint32_t can hold. The rest comes back empty even though " rest"
    // follows the digits.
    EXPECT_EQ(ParseUIntPrefix("4294967296 rest", value), "");
    EXPECT_EQ(value, std::numeric_limits<uint32_t>::max());
}

}  // namespace
