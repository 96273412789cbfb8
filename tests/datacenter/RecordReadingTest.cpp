// The shared field reads of the market records: keyed and positional reads, service keys and the next minute.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "datacenter/RecordReading.h"
#include "datacenter/RecordTestSupport.h"
#include "datacenter/ReplyRow.h"

using namespace datacenter;
using recordtest::Json;

TEST(RecordReadingTest, KeyedReadsLeaveAbsentAndEmptyValuesAndSaturate) {
    DataNode item =
        Json(R"({"text":"abc","int":"-12","big":"99999999999","empty":"","float":"2.5x","null":null})");
    std::string text = "kept";
    int32_t number = 7;
    float real = 1.5f;
    ReadKey(item, "missing", text);
    ReadKey(item, "null", text);  // a JSON null member is no member
    EXPECT_EQ(text, "kept");
    ReadKey(item, "text", text);
    EXPECT_EQ(text, "abc");
    ReadKey(item, "empty", number);
    EXPECT_EQ(number, 7);
    ReadKey(item, "int", number);
    EXPECT_EQ(number, -12);
    ReadKey(item, "big", number);
    EXPECT_EQ(number, INT32_MAX);
    ReadKey(item, "float", real);
    EXPECT_FLOAT_EQ(real, 2.5f);
    uint32_t unsignedNumber = 0;
    ReadKey(Json(R"({"v":"3000000000"})"), "v", unsignedNumber);
    EXPECT_EQ(unsignedNumber, 3000000000u);
    // An empty key names no child, not a nameless one.
    EXPECT_EQ(FindItemChild(Json(R"([["a"]])"), ""), nullptr);
}

TEST(RecordReadingTest, FlagsAreTrueOnlyForTheirExactText) {
    struct Case {
        const char* json;
        const char* truth;
        bool start;
        bool expected;
    };
    const Case cases[] = {
        {R"({"f":"Y"})", "Y", false, true},    {R"({"f":"y"})", "Y", true, false},
        {R"({"f":"YES"})", "Y", true, false},  {R"({"f":"1"})", "1", false, true},
        {R"({"f":"true"})", "1", true, false}, {R"({"f":"11"})", "1", true, false},
        {R"({"g":"1"})", "1", true, true},     {R"({"g":"1"})", "1", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        bool flag = c.start;
        ReadKeyFlag(Json(c.json), "f", c.truth, flag);
        EXPECT_EQ(flag, c.expected);
    }
}

TEST(RecordReadingTest, CellsPastTheRowLeaveNumbersAndEmptyTexts) {
    DataNode node = Json(R"(["12","", "x"])");
    ReplyRow row(node);
    int32_t number = 5;
    ReadCell(row, 1, number);
    EXPECT_EQ(number, 5);
    ReadCell(row, 9, number);
    EXPECT_EQ(number, 5);
    ReadCell(row, 0, number);
    EXPECT_EQ(number, 12);
    ReadCell(row, 2, number);  // not a number: the read fails to 0
    EXPECT_EQ(number, 0);
    std::string text = "kept";
    ReadCell(row, 9, text);
    EXPECT_EQ(text, "");
}

TEST(RecordReadingTest, ServiceKeysDoNotFollowTheTextLanguage) {
    // The large-order key is the service's own word whatever language the screens show.
    EXPECT_STREQ(ServiceKey(161), "大單");
    EXPECT_STREQ(ServiceKey(10001), "可轉債代號");
    EXPECT_STREQ(ServiceKey(10071), "");  // no such key
    EXPECT_STREQ(ServiceKey(-1), "");
    // Every key in use is distinct, so no two fields read the same member.
    std::vector<std::string> keys;
    for (int32_t id = 0; id <= 11000; ++id)
        if (*ServiceKey(id))
            keys.push_back(ServiceKey(id));
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
    EXPECT_STREQ(kUnitTenThousand, "萬");
    EXPECT_STREQ(kUnitHundredMillion, "億");
}

TEST(RecordReadingTest, NextMinuteRollsOverTheHour) {
    struct Case {
        const char* json;
        const char* minute;
    };
    const Case cases[] = {
        {R"({"hhmm":"0930"})", "0931"},
        {R"({"hhmm":"0959"})", "1000"},
        {R"({"hhmm":"1259"})", "1300"},
        {R"({"hhmm":"1330"})", "1331"},
        {R"({"hhmm":"2359"})", "2400"},
        {R"({"other":"1"})", "0001"},
        // A saturated value must not overflow on the way to the next minute.
        {R"({"hhmm":"99999999999"})", "2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(NextMinuteText(Json(c.json)), c.minute);
    }
}
