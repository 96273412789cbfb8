// The bond terms and the bond chart's numbers: parity, premium and the live price rule; the conversion
// start three months after listing; the description's two layouts with escaped texts and large amounts;
// the trigger marks; the price span and its labels; the issue-event bands; the cursor's slot.
#include "screens/bonds/BondTerms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datacenter/BondRecords.h"
#include "foundation/ConvertibleBondPreset.h"
#include "foundation/StringPreset.h"
#include "globalfunc/NumberFormat.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/bonds/BondChartPane.h"

namespace bondtermstest {
namespace {

// Turns calendar numbers into the offsets std::tm keeps, years from 1900 and months from 0:
// Market(2024, 3, 5, 10, 0) stores 124, 2 and 5. The weekday, day of the year and daylight fields
// stay zero, since nothing here normalises the struct, so code handed this clock cannot lean on
// them.
std::tm Market(int year, int month, int day, int hour, int minute, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Adds the entries end to end with no separator, so a search can match a label and its value even
// when they sit in neighbouring entries.
std::string Joined(const std::vector<std::string>& entries) {
    std::string all;
    for (const std::string& entry : entries)
        all += entry;
    return all;
}

// Wraps the out-parameter form of GetText so an expected text can be built inside an expression.
// The result follows the text language in force at the moment of the call.
std::string Text(int32_t id) {
    std::string out;
    GetText(out, id);
    return out;
}

class BondTermsTest : public testing::Test {
protected:
    // Runs once before the first test of the suite; the expected texts here are looked up by id,
    // so the table has to be loaded by then.
    static void SetUpTestSuite() { paneltest::LoadTexts(); }
};

TEST_F(BondTermsTest, ParityAndPremiumStayFiniteAtTheirEdges) {
    // Parity is price over conversion price times 100: 50 / 40 gives 125. A conversion price of
    // zero or less gives 0 instead of an infinite or negative parity.
    struct Case {
        float price, conversion, parity;
    } parities[] = {{50.0f, 40.0f, 125.0f}, {50.0f, 0.0f, 0.0f}, {50.0f, -1.0f, 0.0f}, {0.0f, 40.0f, 0.0f}};
    for (const Case& c : parities)
        EXPECT_FLOAT_EQ(bondterms::Parity(c.price, c.conversion), c.parity)
            << c.price << " / " << c.conversion;

    // The premium compares the ask, not the price, with parity: (110 / 100 - 1) x 100 = 10,
    // whatever the 109 says. The price is only a gate: at zero or below the premium is 0, as it is
    // for an ask or a parity of 0.
    struct Premium {
        double ask, price;
        float parity, premium;
    } premiums[] = {
        {110.0, 109.0, 100.0f, 10.0f}, {90.0, 89.0, 100.0f, -10.0f}, {0.0, 109.0, 100.0f, 0.0f},
        {110.0, 0.0, 100.0f, 0.0f},    {110.0, -1.0, 100.0f, 0.0f},  {110.0, 109.0, 0.0f, 0.0f},
    };
    for (const Premium& c : premiums)
        EXPECT_NEAR(bondterms::PremiumPercent(c.ask, c.price, c.parity), c.premium, 1e-4)
            << c.ask << " " << c.price << " " << c.parity;
}

TEST_F(BondTermsTest, SessionOnePriceStandsOnlyInItsPhases) {
    // The flags read in order: session number, match made today, pre-open trial, closing trial.
    // The clock matters as much as the flags: session 1 with no flag set hides the price at 10:00
    // and shows it at 19:00, and 08:27 hides a session 1 price while a session 0 price stands at
    // the same minute.
    struct Case {
        const char* name;
        bondterms::SessionFlags flags;
        std::tm now;
        double shown;
    } cases[] = {
        {"other session stands", {0, false, true, true}, Market(2024, 3, 5, 8, 27), 101.0},
        {"trading, today's match", {1, true, false, false}, Market(2024, 3, 5, 10, 0), 101.0},
        {"trading, yesterday's match", {1, false, false, false}, Market(2024, 3, 5, 10, 0), 0.0},
        {"trading, pre-open trial", {1, true, true, false}, Market(2024, 3, 5, 10, 0), 0.0},
        {"trading, closing trial", {1, true, false, true}, Market(2024, 3, 5, 10, 0), 0.0},
        {"pre-open trial phase", {1, false, true, false}, Market(2024, 3, 5, 8, 45), 101.0},
        {"closing auction phase", {1, false, false, true}, Market(2024, 3, 5, 13, 27), 101.0},
        {"before the trial", {1, true, false, false}, Market(2024, 3, 5, 8, 27), 0.0},
        {"evening", {1, false, false, false}, Market(2024, 3, 5, 19, 0), 101.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(bondterms::SessionPrice(101.0, c.flags, c.now), c.shown) << c.name;
}

TEST_F(BondTermsTest, ConversionStartsThreeMonthsAfterListingKeepingTheDay) {
    // Months past December carry into the next year: October plus three is month 13, so January
    // 2024. A day the target month lacks rolls forward instead of being clamped: 30 February in a
    // leap year has one day too many and becomes 1 March.
    struct Case {
        const char* listing;
        int year, month, day;
    } cases[] = {
        {"2023-10-15", 2024, 1, 15},
        {"2023-12-31", 2024, 3, 31},
        {"2023-11-30", 2024, 3, 1},  // 2024-02-30 carried over
        {"2024-09-10", 2024, 12, 10},
    };
    for (const Case& c : cases) {
        // A fresh zeroed struct for each row, so no date is carried over from the row before.
        std::tm start{};
        // Stops the test when the date is not read, since the fields compared below would then
        // mean nothing.
        ASSERT_TRUE(bondterms::ConversionStart(c.listing, start)) << c.listing;
        EXPECT_EQ(start.tm_year + 1900, c.year) << c.listing;
        EXPECT_EQ(start.tm_mon + 1, c.month) << c.listing;
        EXPECT_EQ(start.tm_mday, c.day) << c.listing;
    }
    // Zero up to the switch itself, the value from the first second after it; a short date keeps the value.
    EXPECT_EQ(bondterms::ConversionStartValue("2023-10-15", 7.5f, Market(2024, 1, 15, 0, 0, 0)), 0.0f);
    EXPECT_EQ(bondterms::ConversionStartValue("2023-10-15", 7.5f, Market(2024, 1, 15, 0, 0, 1)), 7.5f);
    // The rolled-over day governs the switch too: the last second of 29 February still gives 0,
    // and the value appears on 1 March.
    EXPECT_EQ(bondterms::ConversionStartValue("2023-11-30", 7.5f, Market(2024, 2, 29, 23, 59, 59)), 0.0f);
    EXPECT_EQ(bondterms::ConversionStartValue("2023-11-30", 7.5f, Market(2024, 3, 1, 0, 0, 1)), 7.5f);
    // The 2020 clock lies long before a start worked out from a full 2023 date, which would give
    // 0; getting 7.5 back shows that an unreadable date bypasses the comparison.
    EXPECT_EQ(bondterms::ConversionStartValue("", 7.5f, Market(2020, 1, 1, 0, 0)), 7.5f);
    EXPECT_EQ(bondterms::ConversionStartValue("2023-10", 7.5f, Market(2020, 1, 1, 0, 0)), 7.5f);
}

// Common starting bond for the description tests, which overwrite single fields afterwards. The
// name carries markup characters, the broker is empty and the conversion price is 0, so the edge
// cases are there unless a test replaces them.
void FillBond(ConvertibleBondPreset& bond) {
    bond.cbId = "23301";
    bond.name = "台積<一>&";
    bond.issueBroker = "";
    bond.tcri = "3";
    bond.conversionPrice = 0.0f;
    bond.conversionShares = 25000;
    bond.listingDate = "2024-02-01";
    bond.startStopingConversion = "2024-06-01";
    bond.issueAmount14399 = 100000;  // thousands: 1e8 in all
}

TEST_F(BondTermsTest, PlainLayoutWithoutBrannicRecord) {
    ConvertibleBondPreset bond;
    FillBond(bond);
    // The null record selects the plain layout, and the default live quote stands for a bond
    // without a subscription.
    const std::vector<std::string> entries =
        bondterms::AnalysisDescription(bond, nullptr, 50.0f, 48.0f, {}, Market(2024, 3, 5, 10, 0));
    const std::string html = Joined(entries);
    EXPECT_EQ(entries.front(), "<b>");
    EXPECT_EQ(entries.back(), "</b>");
    // The name escaped; parity 0 with a conversion price of 0; the empty broker replaced by text 10110.
    EXPECT_NE(html.find("台積&lt;一&gt;&amp;"), std::string::npos) << html;
    // The raw name must be gone as well; finding the escaped form alone would not rule out a
    // second, unescaped copy.
    EXPECT_EQ(html.find("台積<一>"), std::string::npos);
    std::string zero;
    // The expected zero goes through the same numbered format text as the page, so the check does
    // not depend on how many decimals that text gives.
    GetText(zero, 9, 0.0);
    EXPECT_NE(html.find(Text(10107) + "(Parity) " + zero + "<br>"), std::string::npos) << html;
    EXPECT_NE(html.find(Text(10110) + Text(10118)), std::string::npos);
    // Counts whole entries equal to the rule's markup, so each separator has to be an entry of its
    // own and not part of a longer one.
    EXPECT_EQ(std::count(entries.begin(), entries.end(), std::string("<img src=\"hline.png\" /><br>")), 2);
    // Text 10071 labels the live price in the record's layout; the plain layout has no such line.
    EXPECT_EQ(html.find(Text(10071)), std::string::npos);
}

TEST_F(BondTermsTest, EachFigureStandsUnderTheLabelThatNamesIt) {
    // The texts of the figures' ids are the service's keys ("漲跌" for the change, "主辦券商" for the
    // broker): the member reads the labels, in the language of the screens.
    const int32_t language = GetTextLanguage();
    // The literals below are written in the language this selects, so both descriptions must be
    // built before the setting is put back.
    SetTextLanguage(1);
    ConvertibleBondPreset bond;
    FillBond(bond);
    bond.issueBroker = "元大證券";
    bond.conversionPrice = 40.0f;
    bond.receiveDate = "2023-12-01";
    const std::string plain =
        Joined(bondterms::AnalysisDescription(bond, nullptr, 50.0f, 48.0f, {}, Market(2024, 3, 5, 10, 0)));
    const std::string induction = Joined(bondterms::InductionDescription(bond, 50.0f, 48.0f));
    // Restored ahead of the expectations, so the tests that follow get the earlier language back
    // whatever the checks report.
    SetTextLanguage(language);
    for (const std::string& html : {plain, induction}) {
        EXPECT_NE(html.find("轉換價: 40.0"), std::string::npos) << html;
        EXPECT_NE(html.find("掛牌日期: 2024-02-01"), std::string::npos);
        EXPECT_NE(html.find("主辦券商: 元大證券"), std::string::npos);
        EXPECT_EQ(html.find("漲跌"), std::string::npos);
    }
    // Only the induction description is checked for the receipt date, although both were built
    // from the same bond.
    EXPECT_NE(induction.find("申報受理: 2023-12-01"), std::string::npos) << induction;
}

TEST_F(BondTermsTest, BrannicLayoutReadsTheRecordAndTheLiveQuote) {
    datacenter::ConvertibleBond_Brannic brannic;
    // The bond's own conversion price is 0 here, so a parity of 50 / 40 x 100 = 125 can only come
    // from the record.
    brannic.figure4 = 40.0f;  // conversion price
    brannic.figure9 = 7.5f;   // shown from the conversion start
    brannic.figure8 = 321;    // large figure
    // Listing on 2023-10-15 puts the conversion start at 2024-01-15. The clock used below is 5
    // March 2024, past that day, so the 7.5 is shown and not 0.
    brannic.text8 = "2023-10-15";
    brannic.text9 = "2028-10-15";  // expiry fallback
    ConvertibleBondPreset bond;
    FillBond(bond);
    // The live quote reads subscribed, price, ask. An empty priceText with a price line expected
    // means that only the label is checked, not the number after it.
    struct Case {
        const char* name;
        bondterms::LiveBondQuote live;
        bool priceLine;
        std::string priceText;
    } cases[] = {
        {"not subscribed", {}, false, ""},
        {"price 0 shows a dash", {true, 0.0, 130.0}, true, "-"},
        {"live price", {true, 128.0, 130.0}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string html = Joined(
            bondterms::AnalysisDescription(bond, &brannic, 50.0f, 48.0f, c.live, Market(2024, 3, 5, 10, 0)));
        EXPECT_EQ(html.find(Text(10071) + ": ") != std::string::npos, c.priceLine) << html;
        if (!c.priceText.empty())
            EXPECT_NE(html.find(Text(10071) + ": " + c.priceText + "<br>"), std::string::npos);
        // Parity 125 from the record's conversion price; premium (130 / 125 - 1) x 100 = 4 with a price.
        std::string premium;
        // An ask of 130 alone is not enough: with a price of 0 the expected premium is 0, and with
        // 128 it is 4.
        GetText(premium, 70, c.live.price > 0.0 ? 4.0 : 0.0);
        EXPECT_NE(html.find(Text(10132) + ": " + premium + "<br>"), std::string::npos) << html;
        EXPECT_NE(html.find(Text(10131) + ": 2028-10-15<br>"), std::string::npos);
        std::string value;
        GetText(value, 70, 7.5);
        EXPECT_NE(html.find(Text(10041) + ": " + value + "<br>"), std::string::npos);
    }
    // The issue amount through FormatLargeNumber on both sides of its thresholds.
    struct Amount {
        // Worked through: 100000 thousand is 1e8 and reads 1.00 of the larger unit; 10000 thousand
        // is 1e7, exactly a tenth of it, and so reads 1000.00 of the unit of 1e4; 1 thousand is a
        // tenth of that unit and stays a plain 1000.00.
        int32_t thousands;
        const char* number;  // before the unit word (a quotient of exactly 0.1 stays below the single 0.1)
    } amounts[] = {{100000, "1.00"}, {10000, "1000.00"}, {9999, "999.90"},
                   {100, "10.00"},   {1, "1000.00"},     {0, "0.00"}};
    for (const Amount& a : amounts) {
        bond.issueAmount14399 = a.thousands;
        const std::string html = Joined(
            bondterms::AnalysisDescription(bond, &brannic, 50.0f, 48.0f, {}, Market(2024, 3, 5, 10, 0)));
        std::string expected;
        // Multiplying by a double keeps the product out of 32-bit integer range limits.
        FormatLargeNumber(expected, 2, false, a.thousands * 1000.0);
        EXPECT_NE(html.find(Text(10109) + ": " + expected + "<br>"), std::string::npos) << a.thousands;
        // A starts-with test against the handwritten number. The expected text comes from the same
        // formatter as the page, so without this an error in the formatter would match itself.
        EXPECT_EQ(expected.rfind(a.number, 0), 0u) << expected;
    }
}

TEST_F(BondTermsTest, TriggerRowsPairLabelsWithExactMarks) {
    datacenter::ConvertibleBondStrategyFields strategy;
    // The second pair expected below is Y although flag2 is false, so the rows do not follow the
    // numbering of the flags. Flags 4 and 5 are left at their defaults and count as N.
    strategy.flag1 = true;   // 10023
    strategy.flag2 = false;  // 10024
    strategy.flag3 = true;   // 10025
    strategy.flag6 = true;   // 10028
    const std::vector<std::string> rows = bondterms::TriggerRows(strategy);
    const std::vector<std::string> expected = {Text(10101), "Y", Text(10102), "Y", Text(10103), "N",
                                               Text(10104), "N", Text(10105), "N", Text(10106), "Y"};
    EXPECT_EQ(rows, expected);
}

TEST_F(BondTermsTest, PriceSpanLabelsAndFormatFollowTheTopValue) {
    // Every row spans 0.8 and the scale reaches 0.1 beyond it at both ends, cut by six labels into
    // five steps of 0.2. The top value alone picks the decimals: two at 49.5, one at 50, none at
    // 500. So 49.8 under a top of 50 has one decimal, and 499.8 and 499.6 both round to 500.
    struct Case {
        float high, low;
        float max, min;
        std::vector<std::string> labels;
    } cases[] = {
        {9.0f, 8.2f, 9.1f, 8.1f, {"9.10", "8.90", "8.70", "8.50", "8.30", "8.10"}},
        {49.4f, 48.6f, 49.5f, 48.5f, {"49.50", "49.30", "49.10", "48.90", "48.70", "48.50"}},
        {49.9f, 49.1f, 50.0f, 49.0f, {"50.0", "49.8", "49.6", "49.4", "49.2", "49.0"}},
        {499.9f, 499.1f, 500.0f, 499.0f, {"500", "500", "500", "499", "499", "499"}},
    };
    for (const Case& c : cases) {
        // The high and the low are placed on different bars with an empty slot between them, so
        // the reported lowest bar of 2 proves that empty slots are skipped for the prices but
        // still counted in the index.
        IndicatorBar a, b;
        a.high = c.high;
        a.low = c.high - 0.1f;
        b.high = c.low + 0.1f;
        b.low = c.low;
        BondPriceScale scale;
        ASSERT_TRUE(ComputeBondPriceScale({&a, nullptr, &b}, 300, scale));
        EXPECT_NEAR(scale.max, c.max, 1e-3) << c.high;
        EXPECT_NEAR(scale.min, c.min, 1e-3) << c.high;
        std::vector<std::string> texts;
        for (const PriceAxisLabel& label : scale.labels)
            texts.push_back(label.text);
        EXPECT_EQ(texts, c.labels) << c.high;
        // The labels run from the top of the panel downwards, the maximum at 0 and the minimum at
        // the full height of 300.
        EXPECT_EQ(scale.labels.front().y, 0);
        EXPECT_EQ(scale.labels.back().y, 300);
        EXPECT_EQ(scale.highestBar, 0);
        EXPECT_EQ(scale.lowestBar, 2);
    }
    BondPriceScale untouched;
    // With no bar in the window there is no span to work out, and the caller is told so by false.
    EXPECT_FALSE(ComputeBondPriceScale({nullptr, nullptr}, 300, untouched));
}

TEST_F(BondTermsTest, EventBandsReachFiveSlotsEachSideCutAtTheWindow) {
    std::vector<std::string> dates;
    for (int i = 0; i < 60; ++i) {
        char iso[32];
        // 28 days to a month keeps every date real and the list ascending: slots 0 to 27 are
        // March, 28 to 55 April and 56 to 59 the first four days of May.
        std::snprintf(iso, sizeof iso, "2024-%02d-%02d", 3 + i / 28, 1 + i % 28);
        dates.push_back(iso);
    }
    // Six dates feed five bands: the fourth and fifth are the beginning and end of the single
    // period band, index 3, and the sixth belongs to index 4. Expected slots read first, last,
    // label. 2 May is slot 57, so its band would be 52 to 62 and is cut to 59; 3 April is slot 30,
    // giving an end of 35.
    struct Case {
        const char* name;
        bondterms::IssueEvents events;
        size_t event;
        EventSlots expected;
    } cases[] = {
        {"approval on slot 2", {"2024-03-03", "", "", "", "", ""}, 0, {0, 7, 2}},
        {"listing near the end", {"", "", "", "", "", "2024-05-02"}, 4, {52, 59, 57}},
        {"period begun before, ending on slot 30",
         {"", "", "", "2024-01-01", "2024-04-03", ""},
         3,
         {0, 35, 0}},
        {"period ended before the window", {"", "", "", "2023-01-01", "2023-02-01", ""}, 3, {-1, -1, -1}},
        {"period beginning after the window", {"", "", "", "2025-01-01", "2025-02-01", ""}, 3, {-1, -1, -1}},
        {"date written otherwise", {"20240303", "", "", "", "", ""}, 0, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        const std::array<EventSlots, 5> slots = FindEventSlots(c.events, dates, 60);
        EXPECT_EQ(slots[c.event].Drawn(), c.expected.first >= 0) << c.name;
        // For a band that is not drawn only Drawn() is compared; the -1 entries in the table are a
        // marker, not values required of the result.
        if (c.expected.first < 0)
            continue;
        EXPECT_EQ(slots[c.event].first, c.expected.first) << c.name;
        EXPECT_EQ(slots[c.event].last, c.expected.last) << c.name;
        EXPECT_EQ(slots[c.event].labelBar, c.expected.labelBar) << c.name;
    }
}

TEST_F(BondTermsTest, CursorSlotTakesTheBarLeftOfAGap) {
    // Ten slots 10 wide: inside slot 3, on the border between 3 and 4 (a gap), before the first slot.
    EXPECT_EQ(BondCursorSlot(10, 10.0f, 0, 35.0f, 100.0f, true), 3);
    // 40 / 10 would give slot 4, but a position exactly on a border goes to the bar on its left.
    EXPECT_EQ(BondCursorSlot(10, 10.0f, 0, 40.0f, 100.0f, true), 3);
    // The left edge is a border with no bar before it, so it stays on slot 0.
    EXPECT_EQ(BondCursorSlot(10, 10.0f, 0, 0.0f, 100.0f, true), 0);
    // With the slots starting 5 to the right, the same position lies ahead of the first one and
    // gives -1; so do a position beyond the width of 100 and a window without bars.
    EXPECT_EQ(BondCursorSlot(10, 10.0f, 5, 0.0f, 100.0f, true), -1);
    EXPECT_EQ(BondCursorSlot(10, 10.0f, 0, 150.0f, 100.0f, true), -1);
    EXPECT_EQ(BondCursorSlot(0, 10.0f, 0, 35.0f, 100.0f, true), -1);
}

}  // namespace
}  // namespace bondtermstest
