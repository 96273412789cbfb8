// The live record base: details decoding (cut, Base64 + zlib/gzip, capped inflate), message bodies, the
// comma-text helpers and UTC+8 calendar times.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Base64.h"
#include "foundation/Gzip.h"
#include "net/SubscribedStock.h"
#include "net/Subscription.h"
#include "support/TestSupport.h"

namespace {

// Fixtures made with Python's zlib, gzip and base64 modules (gzip with mtime 0).
// [["a","1"],["b","2"]] as zlib:
constexpr const char* kTwoRowsZlib = "eJyLjlZKVNJRMlSK1YlWSgKyjJRiYwE2XQTj";
// [["x"]] as zlib:
constexpr const char* kSingleRowZlib = "eJyLjlaqUIqNBQAIrQIt";
// [["a"],[],["b"]] as zlib:
constexpr const char* kEmptyMiddleZlib = "eJyLjlZKVIrViQYipSSl2FgAJk0EhA==";
// [["093000","585.0","3","584.0","585.0","1"],["093001","586.0","5","585.0","586.0","2"]] as gzip:
constexpr const char* kStockRowsGzip =
    "H4sIAAAAAAACA4uOVjKwNDYwMFDSUTK1MNUD0cZgtokespihUqwOVKkhWNgMIo2kBCZmpBQbCwB1pEKCVwAAAA==";
// Base64 of bytes that are neither zlib nor gzip.
constexpr const char* kNotCompressed = "bm90IGNvbXByZXNzZWQgYXQgYWxs";

struct CutCase {
    const char* text;
    std::vector<std::string> rows;
};

class CutDetailsRowsTest : public ::testing::TestWithParam<CutCase> {};

// The expected rows show that the text is cut at its brackets and not read as strict JSON: the
// unquoted "[[a]]" still gives "a", and "[[a],[" keeps the row before the cut. An empty inner list
// gives no row. A comma inside a quoted value stays, so "1,5" and "2" become "1,5,2", which later
// reads as three parts.
TEST_P(CutDetailsRowsTest, GivesPlainCommaRows) {
    std::vector<std::string> rows;
    CutDetailsRows(GetParam().text, rows);
    EXPECT_EQ(rows, GetParam().rows) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CutDetailsRowsTest,
    ::testing::Values(CutCase{R"([["a","1"],["b","2"]])", {"a,1", "b,2"}},
                      CutCase{R"([["x"]])", {"x"}},
                      CutCase{R"([["a"],[],["b"]])", {"a", "b"}},
                      CutCase{R"([["1,5","2"]])", {"1,5,2"}},
                      // Texts too short to hold a row, and ones whose last piece starts past the end.
                      CutCase{"", {}}, CutCase{"[", {}}, CutCase{"[]", {}}, CutCase{"[[", {}},
                      CutCase{"[[]]", {}}, CutCase{"[[a],[", {"a"}}, CutCase{"[[a]]", {"a"}},
                      CutCase{"]],[", {}}));

// One decoder takes both formats without being told which one it gets.
TEST(SubscriptionTest, DetailsDecodeFromZlibAndGzip) {
    struct Case {
        const char* details;
        std::vector<std::string> rows;
    } const cases[] = {
        {kTwoRowsZlib, {"a,1", "b,2"}},
        {kSingleRowZlib, {"x"}},
        {kEmptyMiddleZlib, {"a", "b"}},
        {kStockRowsGzip, {"093000,585.0,3,584.0,585.0,1", "093001,586.0,5,585.0,586.0,2"}},
    };
    for (const Case& c : cases) {
        SubscribedStock record;
        record.content = c.details;
        // The old row must be gone afterwards: a successful decode replaces the caller's rows and
        // does not append to them.
        std::vector<std::string> rows = {"old"};
        record.DecodeContent(rows);
        EXPECT_EQ(rows, c.rows) << c.details;
        // Success also drops the packed text, and with it gone the record counts as empty, even
        // though its rows were just handed out.
        EXPECT_TRUE(record.content.empty());
        EXPECT_TRUE(record.IsEmpty());
    }
}

// The three texts fail at different stages: valid Base64 of bytes that are not compressed,
// characters outside the Base64 alphabet, and the first 16 characters of the two-row zlib fixture,
// which decode well but end in mid-stream. After a failure both the packed text and the caller's
// rows stay as they were.
TEST(SubscriptionTest, UndecodableDetailsKeepContentAndRows) {
    for (const char* details : {kNotCompressed, "!!!", "eJyLjlZKVNJRMlSK"}) {  // last: a cut-off stream
        SubscribedStock record;
        record.content = details;
        std::vector<std::string> rows = {"kept"};
        record.DecodeContent(rows);
        EXPECT_EQ(rows, std::vector<std::string>{"kept"}) << details;
        EXPECT_EQ(record.content, details);
        EXPECT_FALSE(record.IsEmpty());
    }
}

// The cap limits the inflated size, not the packed one. The text is 4,194,304 letters plus 6
// characters of brackets and quotes, 4,194,310 in all: above 1,048,576 and below 8,388,608.
TEST(SubscriptionTest, InflatedSizeIsCapped) {
    // A small stream that inflates to 4 MiB: refused under a 1 MiB cap, read in full under an 8 MiB one.
    const std::string rows = "[[\"" + std::string(size_t(4) << 20, 'a') + "\"]]";
    std::vector<unsigned char> packed;
    ASSERT_TRUE(GzipBuffer(rows.data(), static_cast<int>(rows.size()), packed));
    const std::string details = Base64Encode(packed.data(), static_cast<int>(packed.size()));
    // Keeps the case meaningful: the packed text is far below both caps, so only the inflated size
    // can cause the refusal.
    ASSERT_LT(details.size(), size_t(64) << 10);
    // Too large a result comes back as an empty text, not as its first megabyte, so a caller does
    // not take a cut list for a whole one.
    EXPECT_TRUE(DecodeDetailsText(details, size_t(1) << 20).empty());
    EXPECT_EQ(DecodeDetailsText(details, size_t(8) << 20).size(), rows.size());
}

TEST(SubscriptionTest, BodiesWithoutContentChangeNothing) {
    for (const char* body : {R"({"content":""})", R"({"other":"x"})", "not json", "", R"({"content":)"}) {
        SubscribedStock record;
        record.match = "before";
        // Set beforehand, so that a body wrongly counted as a failed parse would show up as false.
        record.parsed = true;
        record.ParseMessage(body);
        EXPECT_EQ(record.match, "before") << body;
        EXPECT_TRUE(record.parsed) << body;
    }
}

// The content is JSON held as a string inside JSON, so it is decoded twice: the outer pass removes
// the backslashes, the inner one reads the match.
TEST(SubscriptionTest, ContentIsAJsonTextInsideTheBody) {
    SubscribedStock record;
    record.ParseMessage(R"({"destination":"x","content":"{\"match\":\"585,3,1,2.5,20240305093000,584,585\"}"})");
    EXPECT_TRUE(record.parsed);
    EXPECT_EQ(record.match, "585,3,1,2.5,20240305093000,584,585");
    record.ParseMessage(R"({"content":"not json"})");
    // A content that is present but unreadable does turn parsed to false, unlike a body without
    // content, which leaves it alone. The last good match stays in both cases.
    EXPECT_FALSE(record.parsed);
    EXPECT_EQ(record.match, "585,3,1,2.5,20240305093000,584,585");
}

TEST(SubscriptionTest, NumberListsSkipEmptyPiecesAndDepthDropsALoneNumber) {
    std::vector<float> numbers;
    ReadNumberList("1,,2", numbers);
    EXPECT_EQ(numbers, (std::vector<float>{1, 2}));
    std::vector<std::pair<float, float>> pairs;
    ReadDepthPairs("585,10,584.5,20,584", pairs);
    // Five numbers make two pairs and the lone 584 is dropped. The exact comparison of floats
    // works because 584.5 has an exact binary form.
    EXPECT_EQ(pairs, (std::vector<std::pair<float, float>>{{585, 10}, {584.5f, 20}}));
    ReadDepthPairs("", pairs);
    EXPECT_TRUE(pairs.empty());
    // The parts are views into the split text and not copies, so that text must outlive them; a
    // string literal does.
    std::vector<std::string_view> parts;
    // The text splits into five pieces, three of them empty, so the count is 2 and "b" stands at
    // index 1.
    EXPECT_EQ(SplitCommaParts(",a,,b,", parts), 2u);
    EXPECT_EQ(parts[1], "b");
}

// Eight in the morning on 1 January 1970 at UTC+8 is midnight UTC, hence epoch 0. Month 13 of 2022
// gives the same 1672502400 as January 2023.
TEST(SubscriptionTest, MarketTimesAreUtcPlus8WhateverTheMachineZone) {
    // Expected values from Python's datetime with a fixed +08:00 offset.
    struct Case {
        int y, mo, d, h, mi, s;
        int64_t epoch;
    } const cases[] = {
        {2024, 3, 5, 9, 30, 0, 1709602200},  {2024, 2, 29, 13, 30, 15, 1709184615},
        {1970, 1, 1, 8, 0, 0, 0},            {2000, 12, 31, 23, 59, 59, 978278399},
        {2023, 1, 1, 0, 0, 0, 1672502400},   {2022, 13, 1, 0, 0, 0, 1672502400},  // month 13 carries
    };
    for (const char* zone : {"UTC", "America/New_York", "Europe/London"}) {
        // Runs the same table under several machine zones: a conversion that went through local
        // time would be hours off in New York, while the expected numbers stay the same.
        testsupport::ScopedTimeZone scope(zone);
        for (const Case& c : cases)
            EXPECT_EQ(MarketEpochSeconds(c.y, c.mo, c.d, c.h, c.mi, c.s), c.epoch) << zone << " " << c.y;
    }
}

}  // namespace
