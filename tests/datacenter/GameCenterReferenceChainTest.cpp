// The reference-dataset chain against the simulator: eight steps end to end, a failure in the middle and its
// retry with the next token, an empty step reply, and the token expiring while the chain runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datacenter/DataApiFixture.h"

namespace {

using replytest::DataApiFixture;
using replytest::LoggedRequest;
using replytest::Status;

struct Step {
    const char* path;
    int32_t message;
    uint64_t p2;
    std::string GameCenter::*text;
};

const Step kSteps[] = {
    {"nyrel2-api/api/data/E4-13028b", 182, 0, &GameCenter::data13028bText},
    {"nyrel2-api/api/data/BU1-12734b", 183, 1, &GameCenter::data12734bText},
    {"nyrel2-api/api/data/BU1-12995b", 184, 2, &GameCenter::data12995bText},
    {"nyrel2-api/api/data/BU1-12735b", 185, 4, &GameCenter::data12735bText},
    {"nyrel2-api/api/data/BU1-13277b", 186, 8, &GameCenter::data13277bText},
    {"nyrel2-api/api/data/D6-12981b", 187, 16, &GameCenter::data12981bText},
    {"nyrel2-api/api/data/BU1-14955b", 188, 0, &GameCenter::data14955bText},
    {"nyrel2-api/api/data/BU1-10009b", 190, 0, &GameCenter::data10009bText},
};

class GameCenterReferenceChainTest : public DataApiFixture {
protected:
    void SetUp() override {
        DataApiFixture::SetUp();
        // Only the chain's own requests: the stock table and trading day stay quiet while the tick runs.
        center.loginState = 3;
        center.stockTableTimer = 1e9f;
        center.tradingDayTimer = 1e9f;
        center.tokenAgeTimer = 1e9f;  // the token is renewed only when the service refuses it
        for (const Step& step : kSteps)
            center.*step.text = "old";
    }

    std::vector<std::string> Paths() {
        std::vector<std::string> out;
        for (const LoggedRequest& request : Logged())
            if (request.path.find("isTradingDay") == std::string::npos)
                out.push_back(request.path);
        return out;
    }
    // The texts kept as the simulator's dataset bodies: JSON with the preset rows, as received. The futures
    // contracts (the first step) hold one row per stock future instead: code, stock, stock name, contract name.
    static void ExpectDataset(const std::string& text, bool contracts = false) {
        DataNode tree;
        ASSERT_TRUE(JsonDoc(&tree).Parse(text)) << text;
        std::vector<DataNode*> rows = replytest::Children(tree, "Data");
        ASSERT_EQ(rows.size(), contracts ? 12u : 6u) << text;
        const size_t row = contracts ? 3 : 1;
        ASSERT_GE(rows[row]->children.size(), contracts ? 4u : 1u);
        EXPECT_EQ(rows[row]->children[0].value, contracts ? "CDF" : "0050");
        if (contracts) {
            EXPECT_EQ(rows[row]->children[1].value, "2330");
            EXPECT_EQ(rows[row]->children[3].value, "台積電期貨");
        }
    }
};

TEST_F(GameCenterReferenceChainTest, EightStepsRunInOrderAndArmTheBondList) {
    center.data13028bTimer = 0.05f;  // as a successful stock table follow-up arms it
    ASSERT_TRUE(RunUntil([&] { return window.Count(190) == 1; }, true));
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.path);
        UIMessage message = Last(step.message);
        EXPECT_EQ(Status(message), 0);
        EXPECT_EQ(message.p2, step.p2);
        ExpectDataset(center.*step.text, step.text == &GameCenter::data13028bText);
    }
    // Only the last step shows the busy indicator.
    int shown = 0;
    for (const UIMessage& message : window.messages)
        shown += message.id == 349 && message.p1 == 1 ? 1 : 0;
    EXPECT_EQ(shown, 1);
    // Then the tick sends the convertible-bond list.
    ASSERT_TRUE(RunUntil([&] { return Paths().size() == 9; }, true));
    std::vector<std::string> paths = Paths();
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(paths[i], kSteps[i].path);
    EXPECT_EQ(paths[8], "nyrel2-api/api/data/BU1-10037b");
}

struct MiddleFailure {
    const char* name;
    const char* rule;
    int32_t status;
};

TEST_F(GameCenterReferenceChainTest, FailedStepStopsTheChainKeepsItsTextAndRetriesWithTheNextToken) {
    const MiddleFailure cases[] = {
        {"500", R"("route":"BU1-12995b","status":500,"times":1)", 500},
        {"empty", R"("route":"BU1-12995b","body":"","times":1)", 9049},
        {"emptyObject", R"("route":"BU1-12995b","body":"{\"Data\":[]}","times":1)", 9049},
        {"notJson", R"("route":"BU1-12995b","body":"{\"Data\":[[","times":1)", 9049},
    };
    for (const MiddleFailure& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        window.messages.clear();
        center.bondListTimer = 0.0f;  // the last run's follow-up stays out of this run's log
        center.data12995bText = "old";
        center.dataToken.clear();
        center.dataTokenTimer = 0.01f;
        ASSERT_TRUE(RunUntil([&] { return !center.dataToken.empty() && !center.dataTokenPending; }, true));
        AddRule(c.rule);
        ASSERT_TRUE(center.RequestData13028b(false, ""));
        ASSERT_TRUE(RunUntilMessage(184));
        EXPECT_EQ(Status(Last(184)), c.status);
        EXPECT_EQ(Last(184).p2, 2u);
        EXPECT_EQ(center.data12995bText, "old");
        EXPECT_EQ(center.referenceRetryStep, 2);
        // Nothing after the failed step went out, whatever frames pass with the same token.
        ASSERT_TRUE(RunUntil([&] { return connection.TransferCount() == 0; }, true));
        for (int i = 0; i < 20; ++i)
            center.Update(0.05f);
        std::vector<std::string> paths = Paths();
        ASSERT_EQ(paths.size(), 3u);
        EXPECT_EQ(paths[2], kSteps[2].path);

        // A new token: the failed step goes again and the chain runs to its end.
        center.ExpireDataToken();
        ASSERT_TRUE(RunUntil([&] { return window.Count(190) == 1; }, true));
        EXPECT_EQ(Status(Last(190)), 0);
        EXPECT_EQ(Status(Last(184)), 0);
        ExpectDataset(center.data12995bText);
        EXPECT_EQ(center.referenceRetryStep, -1);
    }
}

TEST_F(GameCenterReferenceChainTest, TokenExpiringMidChainRenewsAndResumesAtTheRefusedStep) {
    // Step 3 waits; meanwhile the service forgets every token, so step 4 goes out with a dead one.
    AddRule(R"("route":"BU1-12995b","delayMs":400,"times":1)");
    ASSERT_TRUE(center.RequestData13028b(false, ""));
    ASSERT_TRUE(RunUntil([&] { return Paths().size() == 3; }));
    ExpireTokens();
    const std::string first = center.dataToken;
    ASSERT_TRUE(RunUntil([&] { return window.Count(190) == 1; }, true));
    EXPECT_EQ(Status(Last(185)), 0);  // the last 185 is the retried step's
    EXPECT_NE(center.dataToken, first);
    int refused = 0;
    for (const UIMessage& message : window.messages)
        refused += message.id == 185 && Status(message) == 401 ? 1 : 0;
    EXPECT_EQ(refused, 1);
    // Step 4 twice (refused, then with the new token), every other step once.
    std::vector<std::string> paths = Paths();
    ASSERT_EQ(paths.size(), 9u);
    EXPECT_EQ(paths[3], kSteps[3].path);
    EXPECT_EQ(paths[4], kSteps[3].path);
    EXPECT_EQ(paths[8], kSteps[7].path);
    for (const Step& step : kSteps)
        ExpectDataset(center.*step.text, step.text == &GameCenter::data13028bText);
}

TEST_F(GameCenterReferenceChainTest, SuffixOfTheLastStepIsEscapedIntoThePath) {
    ASSERT_TRUE(center.RequestData10009b("A B", false, ""));
    ASSERT_TRUE(RunUntilMessage(190));
    std::vector<std::string> paths = Paths();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0], "nyrel2-api/api/data/BU1-10009b/A%20B");
    EXPECT_NE(center.data10009bText.find("\"A B\""), std::string::npos);
    center.dataToken.clear();
    EXPECT_FALSE(center.RequestData12734b(false, ""));
}

}  // namespace
