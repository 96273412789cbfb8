// Tests for the number texts; expected texts from python3 and C printf.
#include "globalfunc/NumberFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "foundation/PresetDB.h"
#include "foundation/StringPreset.h"
#include "support/TestSupport.h"

namespace {

// The values sit on both sides of each group boundary, such as 123 and 1234 or 999999 and 1000000,
// and appear with both signs. A separator placed straight after the minus would show at -100000,
// which has to read "-100,000" and not "-,100,000".
TEST(NumberFormatTest, FormatThousandsGroupsDigitsAndKeepsTheSignOnTheFirstGroup) {
    struct Case {
        int32_t value;
        const char* expected;  // python3: "{:,}".format(value)
    };
    // INT_MIN ends the list because its magnitude, 2147483648, does not fit in int32_t. Code that
    // negates the value before splitting off digits overflows on that row alone.
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {123, "123"},
        {-123, "-123"},
        {1234, "1,234"},
        {-1234, "-1,234"},
        {999999, "999,999"},
        {-100000, "-100,000"},
        {1000000, "1,000,000"},
        {1234567, "1,234,567"},
        {-1234567, "-1,234,567"},
        {INT_MAX, "2,147,483,647"},
        {INT_MIN, "-2,147,483,648"},
    };
    for (const Case& c : cases) {
        // The array has exactly kThousandsBufferSize bytes, so the constant is under test too: it
        // must hold the longest row, "-2,147,483,648", which is 14 characters plus the terminator.
        char buffer[kThousandsBufferSize];
        EXPECT_TRUE(FormatThousands(c.value, buffer, sizeof buffer)) << c.value;
        EXPECT_STREQ(c.expected, buffer) << c.value;
    }
}

TEST(NumberFormatTest, FormatThousandsNeverWritesPastTheBuffer) {
    // INT_MIN needs all 15 bytes; one fewer is refused with an empty text, and nothing beyond is touched.
    char buffer[16];
    // The fill makes a stray write visible: a guard byte that still reads 'x' was not overwritten.
    std::memset(buffer, 'x', sizeof buffer);
    // Fourteen bytes would hold the characters but not the terminating NUL, so the refusal shows
    // that the size counts the terminator.
    EXPECT_FALSE(FormatThousands(INT_MIN, buffer, 14));
    EXPECT_STREQ("", buffer);
    EXPECT_EQ('x', buffer[14]);
    EXPECT_EQ('x', buffer[15]);
    // Now the terminator lands in buffer[14], which leaves buffer[15] as the one guard byte.
    EXPECT_TRUE(FormatThousands(INT_MIN, buffer, 15));
    EXPECT_STREQ("-2,147,483,648", buffer);
    EXPECT_EQ('x', buffer[15]);
    // With size zero there is no room even for the empty text, and a null buffer has no room at
    // all, so both calls have to fail.
    EXPECT_FALSE(FormatThousands(5, buffer, 0));
    EXPECT_FALSE(FormatThousands(5, nullptr, 15));
}

TEST(NumberFormatTest, FormatThousandsTextReadsTheLeadingInteger) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Leading spaces are skipped, a sign is kept, and reading stops at the first character that
    // cannot continue an integer. "12.75" therefore gives 12 with no rounding, and text without a
    // leading number reads as 0.
    const Case cases[] = {
        {"1234567", "1,234,567"},
        {"  -98765 shares", "-98,765"},
        {"12.75", "12"},
        {"abc", "0"},
        {"", "0"},
        {"99999999999", "2,147,483,647"},  // out of range reads as the limit
    };
    for (const Case& c : cases) {
        char buffer[kThousandsBufferSize];
        FormatThousandsText(c.text, buffer, sizeof buffer);
        EXPECT_STREQ(c.expected, buffer) << c.text;
    }
}

// The sign comes from the value before rounding and the digits from its magnitude. -0.001 with two
// decimals keeps its minus as "-0.00", while -0.0 is not below zero and so takes the plus.
TEST(NumberFormatTest, FormatDecimalThousandsMatchesPrintfRoundingWithGroupedDigits) {
    struct Case {
        int decimals;
        bool showPlus;
        double value;
        const char* expected;  // python3: sign + "{:,.{d}f}".format(abs(value))
    };
    // Grouping has to work on the rounded digits: 999999.96 has six integer digits before rounding
    // to one decimal and seven after. The literals are binary doubles, so what looks like a
    // decimal half often is none: 2.675 is stored slightly low and goes down, 999.995 slightly
    // high and goes up. 1234.5 and 1235.5 are exact halves.
    const Case cases[] = {
        {2, false, 1234567.891, "1,234,567.89"},
        {2, true, 0.0, "+0.00"},
        {2, true, -0.0, "+0.00"},
        {0, false, 1234.5, "1,234"},  // exact halves round to even, as printf does
        {0, false, 1235.5, "1,236"},
        {2, false, 2.675, "2.67"},  // 2.67499999...
        {3, false, -1234.5678, "-1,234.568"},
        {1, true, 999999.96, "+1,000,000.0"},  // rounding carries into a new group
        {2, false, -0.001, "-0.00"},
        {-3, false, 1234.6, "1,235"},  // no decimals below zero
        {2, false, 1e20, "100,000,000,000,000,000,000.00"},
        {4, false, 0.5, "0.5000"},
        {2, false, -123.0, "-123.00"},
        {0, false, -1234567.0, "-1,234,567"},
        {2, false, 999.995, "1,000.00"},
    };
    for (const Case& c : cases) {
        // The old content shows that the result replaces the string and is not appended to it.
        std::string out = "stale";
        FormatDecimalThousands(out, c.decimals, c.showPlus, c.value);
        EXPECT_EQ(c.expected, out) << c.value << " with " << c.decimals;
    }
    std::string out;
    EXPECT_EQ("1,234.50", FormatDecimal(2, out, 1234.5));
    EXPECT_EQ("0.00", FormatDecimal(2, out, 0));
}

TEST(NumberFormatTest, FormatDecimalThousandsStaysBoundedForExtremeArguments) {
    std::string out;
    // 1.5 is exact in binary, so the digits after the 5 are plain zeros and the text shows nothing
    // but the cap.
    FormatDecimalThousands(out, INT_MAX, false, 1.5);
    EXPECT_EQ("1.50000000000000000000", out);  // decimals capped at 20
    // 309 integer digits take a separator after every third digit from the right, (309 - 1) / 3 =
    // 102. The whole text is 414 characters, far more than a buffer sized for everyday numbers
    // would hold.
    FormatDecimalThousands(out, 2, false, std::numeric_limits<double>::max());
    EXPECT_EQ(309u + 102u + 3u, out.size());  // 309 digits, 102 separators, ".00"
    // Infinity has no digits to group and no decimals to show, so the precision of 2 must not add
    // ".00"; the minus is still kept.
    FormatDecimalThousands(out, 2, false, std::numeric_limits<double>::infinity());
    EXPECT_EQ("inf", out);
    FormatDecimalThousands(out, 2, false, -std::numeric_limits<double>::infinity());
    EXPECT_EQ("-inf", out);
}

TEST(NumberFormatTest, FormatPriceTextUsesTwoOneOrNoDecimalsByPrice) {
    struct Case {
        float price;
        const char* expected;  // python3: "%.2f" / "%.1f" / "%.0f" of the float's value
    };
    // The decimals are chosen from the price before rounding: two below 50, one from 50, none from
    // 500. So 49.999 prints as "50.00" but 50 as "50.0", and 499.96 as "500.0" but 500 as "500".
    // 100.05f lies slightly above 100.05 and goes up, while 1234.5f is an exact half and goes to
    // the even 1234.
    const Case cases[] = {
        {0.0f, "0.00"},
        {9.995f, "9.99"},
        {49.995f, "49.99"},
        {49.999f, "50.00"},
        {50.0f, "50.0"},
        {100.05f, "100.1"},
        {499.96f, "500.0"},
        {500.0f, "500"},
        {1234.5f, "1234"},
        {-3.14159f, "-3.14"},
        {3.0e38f, "300000000549775575777803994281145270272"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(c.expected, FormatPriceText(out, c.price)) << c.price;
    }
}

// Loads a two-row text table with the unit words in every language column.
class LargeNumberTest : public ::testing::Test {
protected:
    // Row 35 holds the word for ten thousands and row 36 the one for hundred millions. The table
    // is reached through a static call and outlives the fixture, so it is emptied first, then
    // given its prototype, then loaded. A failed ASSERT here makes GoogleTest skip the test body.
    // Language 0 selects the Text column, whose W and Y keep most expected texts in ASCII.
    void SetUp() override {
        ASSERT_TRUE(testsupport::WriteFileBytes(dir_.File("string.txt"),
                                                "id\ttype\tText\tTextTC\tTextSC\n"
                                                "35\t104\tW\t\xe8\x90\xac\t\xe4\xb8\x87\n"
                                                "36\t104\tY\t\xe5\x84\x84\t\xe4\xba\xbf\n"));
        StringPreset::Table().Clear();
        StringPreset::Table().RegisterPrototype(new StringPreset());
        ASSERT_TRUE(StringPreset::Table().Load(dir_.File("string.txt").c_str(), true));
        SetTextLanguage(0);
    }
    // Table and language both outlast the fixture, so they are put back here for the tests that
    // run later.
    void TearDown() override {
        StringPreset::Table().Clear();
        SetTextLanguage(1);
    }

    testsupport::ScopedTempDir dir_;
};

TEST_F(LargeNumberTest, ScalesToTenThousandsOrHundredMillionsFromATenthOfAUnit) {
    struct Case {
        int decimals;
        bool showPlus;
        double value;
        const char* expected;  // python3: "%.{d}f" of the scaled value, then the unit word
    };
    // The magnitude picks the unit, and exactly a tenth is not enough: 10000000 stays at
    // "1000.00W" and 10000001 becomes "0.10Y". Rounding follows scaling, so 99999.5 becomes
    // 9.99995 and prints as "10W", and 15000 becomes the exact half 1.5 and goes to the even "2W".
    // A zero gets no plus here, unlike in FormatDecimalThousands.
    const Case cases[] = {
        {2, false, 1000, "1000.00"},  // 0.1 of 10^4 is not yet past the single-precision tenth
        {2, false, 1001, "0.10W"},
        {2, false, 123456, "12.35W"},
        {2, false, 10000000, "1000.00W"},
        {2, false, 10000001, "0.10Y"},
        {2, false, -123456789, "-1.23Y"},
        {2, true, 0, "0.00"},  // zero never gets a plus
        {2, true, 5, "+5.00"},
        {0, false, 99999.5, "10W"},
        {1, true, 2.5e12, "+25000.0Y"},
        {-2, false, 15000, "2W"},  // no decimals below zero
    };
    for (const Case& c : cases) {
        std::string out = "stale";
        FormatLargeNumber(out, c.decimals, c.showPlus, c.value);
        EXPECT_EQ(c.expected, out) << c.value;
    }
}

TEST_F(LargeNumberTest, UnitWordFollowsTheTextLanguage) {
    std::string out;
    // Language 1 reads the TextTC column and 2 the TextSC column. The switch takes effect on the
    // next call without loading the table again.
    SetTextLanguage(1);
    EXPECT_EQ("-1.23\xe5\x84\x84", FormatLargeNumber(out, 2, false, -123456789));
    EXPECT_EQ("12.35\xe8\x90\xac", FormatLargeNumber(out, 2, false, 123456));
    SetTextLanguage(2);
    EXPECT_EQ("12.35\xe4\xb8\x87", FormatLargeNumber(out, 2, false, 123456));
}

TEST_F(LargeNumberTest, AxisLabelsShareTheUnitOfTheLargestMagnitude) {
    struct Case {
        const char* name;
        int decimals;
        std::vector<double> values;
        std::vector<std::string> expected;
    };
    // 1200 is past a tenth of 10^4, so all five labels of the first row use W, the zero included.
    // In the 10^4 row, 1010, 1005 and 1000 would all read "0.10W", so the labels fall back to
    // plain numbers. In the 10^8 row both would read "1.50Y", so they move down to W. Infinity has
    // no say in the unit: 20000 alone leads to W.
    const Case cases[] = {
        // One by one 900 would stay plain beside 0.12W.
        {"ten thousands", 2, {1200, 900, 600, 300, 0}, {"0.12W", "0.09W", "0.06W", "0.03W", "0.00W"}},
        {"either sign", 2, {2e8, 1e8, 0, -1e8, -2e8}, {"2.00Y", "1.00Y", "0.00Y", "-1.00Y", "-2.00Y"}},
        {"one decimal", 1, {3.2e9, -45000}, {"32.0Y", "-0.0Y"}},
        {"all plain", 2, {1000, -500}, {"1000.00", "-500.00"}},
        // Different values that would read alike in the larger unit take the next smaller one.
        {"alike in 10^4", 2, {1010, 1005, 1000}, {"1010.00", "1005.00", "1000.00"}},
        {"alike in 10^8", 2, {150000000, 150010000}, {"15000.00W", "15001.00W"}},
        {"equal values may", 2, {5000, 5000}, {"0.50W", "0.50W"}},
        {"not finite", 2, {INFINITY, 20000}, {"inf", "2.00W"}},
        {"none", 2, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FormatAxisLabels(c.values, c.decimals)) << c.name;
}

// This test does not use the fixture, so it empties the table itself. The value is still scaled by
// 10^8, but with no word to be found nothing follows the number.
TEST(NumberFormatTest, FormatLargeNumberWithoutATextTableKeepsTheNumber) {
    StringPreset::Table().Clear();
    std::string out;
    EXPECT_EQ("-1.23", FormatLargeNumber(out, 2, false, -123456789));
}

}  // namespace
