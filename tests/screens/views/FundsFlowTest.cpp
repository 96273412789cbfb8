// The net-flow text read into minute records and folded into minute bars: keys of the minute after each row,
// the later of two rows of a minute, both forms of the text, and texts that do not parse.
#include "screens/views/FundsFlow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datacenter/RecordReading.h"

namespace {

std::string FlowRow(const char* hhmm, const char* netFlow, const char* other = "1.5") {
    return std::string("{\"date\":\"20261130\",\"hhmm\":\"") + hhmm + "\",\"" + datacenter::ServiceKey(68) +
           "\":\"" + netFlow + "\",\"" + datacenter::ServiceKey(69) + "\":\"" + other + "\"}";
}

TEST(FundsFlowTest, EachRowIsKeyedByTheMinuteAfterItAndTheLaterOfTwoRowsWins) {
    const std::string rows = FlowRow("1004", "12.5") + "," + FlowRow("1059", "-3", "7") + "," +
                             FlowRow("1059", "-7", "8") + "," + FlowRow("1330", "2") + "," +
                             "{\"date\":\"20261130\",\"hhmm\":\"1100\"}";
    const struct {
        const char* key;
        float netFlow;
        double otherFigure;
    } expected[] = {
        {"202611301005", 12.5f, 1.5}, {"202611301100", -7.0f, 8.0}, {"202611301101", 0.0f, 0.0},
        {"202611301331", 2.0f, 1.5},
    };
    // A bare array and an object with a "data" array read the same.
    for (const std::string& text : {"[" + rows + "]", "{\"data\":[" + rows + "]}"}) {
        SCOPED_TRACE(text.substr(0, 12));
        const FundsFlowMap flows = ReadFundsFlow(text);
        ASSERT_EQ(flows.size(), std::size(expected));
        for (const auto& e : expected) {
            SCOPED_TRACE(e.key);
            const auto found = flows.find(e.key);
            ASSERT_NE(found, flows.end());
            EXPECT_EQ(found->second.key, e.key);
            EXPECT_FLOAT_EQ(found->second.netFlow, e.netFlow);
            EXPECT_DOUBLE_EQ(found->second.otherFigure, e.otherFigure);
        }
    }
}

TEST(FundsFlowTest, TextsWithoutRowsGiveNothingAndLeaveTheBarsAsTheyWere) {
    for (const std::string& text :
         {std::string(), std::string("["), "[" + FlowRow("1004", "1"), std::string("not json"), std::string("{}")}) {
        EXPECT_TRUE(ReadFundsFlow(text).empty()) << text;
    }
    std::vector<IndicatorBar> bars(3);
    const char* dates[] = {"202611301004", "202611301005", "202611301006"};
    for (size_t i = 0; i < bars.size(); ++i) {
        bars[i].date = dates[i];
        bars[i].screenFigure2 = 9.0f;
    }
    ApplyFundsFlowToBars(ReadFundsFlow("[" + FlowRow("1004", "-4") + "," + FlowRow("1200", "5") + "]"), bars);
    EXPECT_FLOAT_EQ(bars[0].screenFigure2, 9.0f) << "no row for this minute";
    EXPECT_FLOAT_EQ(bars[1].screenFigure2, -4.0f);
    EXPECT_FLOAT_EQ(bars[2].screenFigure2, 9.0f);
    ApplyFundsFlowToBars(ReadFundsFlow("not json"), bars);
    EXPECT_FLOAT_EQ(bars[1].screenFigure2, -4.0f);
}

}  // namespace
