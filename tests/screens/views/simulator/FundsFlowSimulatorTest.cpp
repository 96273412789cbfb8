// The net-flow records from the flow service's two reply forms, as the simulator sends them and the data
// centre hands them to the live registry: a bare array and an object with a "data" array read the same.
#include "screens/views/FundsFlow.h"

#include <gtest/gtest.h>

#include <string>

#include "datacenter/DataApiFixture.h"
#include "net/LumeriStockRegistry.h"

namespace {

class FundsFlowSimulatorTest : public replytest::DataApiFixture {};

TEST_F(FundsFlowSimulatorTest, BothReplyFormsGiveTheSameMinutesWithTheLaterRowOfAMinute) {
    FundsFlowMap forms[2];
    const char* symbols[2] = {"FLOWARRAY", "FLOWOBJECT"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(symbols[i]);
        ASSERT_TRUE(center.RequestSellBuyMinutes("20261130", "20261130", symbols[i], false, true, "K"));
        ASSERT_TRUE(RunUntilMessage(203, i + 1));
        EXPECT_EQ(replytest::Status(Last(203)), 0);
        RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().Find(symbols[i]);
        ASSERT_TRUE(record);
        std::string text;
        {
            RefMutexLock lock(LumeriStockRegistry::Instance().Mutex());
            text = record->GetFlowText();
        }
        forms[i] = ReadFundsFlow(text);
        ASSERT_EQ(forms[i].size(), 2u) << text;
        EXPECT_FLOAT_EQ(forms[i].at("202611301005").netFlow, 12.5f);
        EXPECT_FLOAT_EQ(forms[i].at("202611301100").netFlow, -7.0f);
        EXPECT_DOUBLE_EQ(forms[i].at("202611301100").otherFigure, -900.0);
    }
    for (const auto& [key, minute] : forms[0]) {
        EXPECT_FLOAT_EQ(forms[1].at(key).netFlow, minute.netFlow) << key;
        EXPECT_DOUBLE_EQ(forms[1].at(key).otherFigure, minute.otherFigure) << key;
    }
}

}  // namespace
