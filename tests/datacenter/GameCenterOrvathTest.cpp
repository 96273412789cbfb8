// GameCenter's Orvath requests against the simulator: what each builder sends, what each reader keeps, what
// each failure reports, and one token renewal under a burst of 401 replies.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datacenter/StrategyFixture.h"

namespace {

using replytest::LoggedRequest;
using replytest::Status;

// Checks GameCenter's Orvath requests, which are POSTs with an empty body that carry the token
// obtained in SetUp. A reply fills a list, a record or a joined string on the center and is
// announced by a message, whose count the tests wait on. Strategy bonds and the broker strategy
// share message 304 though they fill different targets, so waits on it must allow for both. The
// later tests put failures and an expired token in the way, and check what is kept and how often
// the token is renewed.
constexpr int32_t kMsgStrategyBonds = 304;
constexpr int32_t kMsgBondLogic = 305;
constexpr int32_t kMsgD101 = 306;
constexpr int32_t kMsgD102 = 307;
constexpr int32_t kMsgOrvathToken = 303;

class GameCenterOrvathTest : public replytest::StrategyFixture {
protected:
    // The base fixture goes first, since obtaining the token already needs its center. The two
    // member pointers name the request to send and the field the token ends up in.
    void SetUp() override {
        StrategyFixture::SetUp();
        ObtainToken(&GameCenter::RequestOrvathToken, &GameCenter::orvathToken);
    }
};

// One row of the builder table. The message is the one to wait for after the build, and it need
// not be unique to the row.
struct SendCase {
    const char* name;
    std::function<bool(GameCenter&)> build;
    int32_t message;
    const char* path;  // after the scope
};

TEST_F(GameCenterOrvathTest, BuildersPostTheirPathsWithTheBearerToken) {
    // The cut at four characters concerns the strategy path alone: "CB01xy" is sent as CB01 and
    // "C7", being shorter, as it is, while the logic path takes the whole "CB01xy".
    const SendCase cases[] = {
        // Only the first four characters of the id enter the path.
        {"bonds", [](GameCenter& c) { return c.RequestOrvathStrategyBonds("CB01xy", "T", false); },
         kMsgStrategyBonds, "OrvathApi/api/logic/strategy/CB01"},
        {"bonds short", [](GameCenter& c) { return c.RequestOrvathStrategyBonds("C7", "T", false); },
         kMsgStrategyBonds, "OrvathApi/api/logic/strategy/C7"},
        {"logic", [](GameCenter& c) { return c.RequestOrvathBondLogic("CB01xy", "T", false); }, kMsgBondLogic,
         "OrvathApi/api/logic/CB01xy"},
        {"D101", [](GameCenter& c) { return c.RequestOrvathBrokerStrategyD101("T", false); }, kMsgD101,
         "OrvathApi/api/logic/broker/strategy/D101"},
        {"D102", [](GameCenter& c) { return c.RequestOrvathBrokerStrategyD102("T", false); }, kMsgD102,
         "OrvathApi/api/logic/broker/strategy/D102"},
        {"broker", [](GameCenter& c) { return c.RequestOrvathBrokerStrategy("B9", "T", false); },
         kMsgStrategyBonds, "OrvathApi/api/logic/broker/strategy/B9"},
        // A key cannot reach another resource.
        {"escaped", [](GameCenter& c) { return c.RequestOrvathBondLogic("../x?y", "T", false); }, kMsgBondLogic,
         "OrvathApi/api/logic/..%2Fx%3Fy"},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = Logged().size();
        // Message 304 serves three of these rows and 305 two, so the wait is for one more than
        // before, not for the first.
        const int count = window.Count(c.message);
        ASSERT_TRUE(c.build(center));
        ASSERT_TRUE(RunUntilMessage(c.message, count + 1));
        std::vector<LoggedRequest> log = Logged();
        // Exactly one request per build: a second one, such as a repeat, would fail here.
        ASSERT_EQ(log.size(), before + 1);
        EXPECT_EQ(log.back().method, "POST");
        EXPECT_EQ(log.back().path, c.path);
        EXPECT_EQ(log.back().authorization, "Bearer " + center.orvathToken);
        EXPECT_EQ(log.back().body, "");
    }
}

TEST_F(GameCenterOrvathTest, EmptyTokenSendsNothing) {
    // The token is the only thing missing; the same kinds of call go out in the test above. Each
    // must return false and leave neither a message nor a logged request.
    center.orvathToken.clear();
    EXPECT_FALSE(center.RequestOrvathStrategyBonds("CB01", "T", true));
    EXPECT_FALSE(center.RequestOrvathBondLogic("CB01", "T", true));
    EXPECT_FALSE(center.RequestOrvathBrokerStrategyD101("T", true));
    EXPECT_FALSE(center.RequestOrvathBrokerStrategyD102("T", true));
    EXPECT_FALSE(center.RequestOrvathBrokerStrategy("B9", "T", true));
    window.Pump();
    EXPECT_TRUE(window.messages.empty());
    EXPECT_TRUE(Logged().empty());
}

TEST_F(GameCenterOrvathTest, StrategyBondsCarryTheWholeIdInReplyOrder) {
    ASSERT_TRUE(center.RequestOrvathStrategyBonds("CB01xy", "T", false));
    ASSERT_TRUE(RunUntilMessage(kMsgStrategyBonds));
    EXPECT_EQ(Status(Last(kMsgStrategyBonds)), 0);
    ASSERT_EQ(center.bondStrategyList.Size(), 2u);
    // 65331 stands before 23171, so the list follows the reply and is not sorted by number.
    EXPECT_EQ(center.bondStrategyList.At(0)->text1, "65331");
    EXPECT_EQ(center.bondStrategyList.At(1)->text1, "23171");
    // The id as the caller gave it, although the path carried only CB01. The reader must therefore
    // take it from the request, as the service never saw the last two characters.
    EXPECT_EQ(center.bondStrategyList.At(0)->text2, "CB01xy");
    EXPECT_EQ(center.bondStrategyList.At(1)->text2, "CB01xy");
    EXPECT_FLOAT_EQ(center.bondStrategyList.At(1)->figure1, 99.25f);
    EXPECT_EQ(center.bondStrategyList.At(0)->text14, "CB01");  // what the service saw
}

TEST_F(GameCenterOrvathTest, BrokerListsFillOnlyTheirOwnList) {
    ASSERT_TRUE(center.RequestOrvathBrokerStrategyD101("T", false));
    ASSERT_TRUE(RunUntilMessage(kMsgD101));
    EXPECT_EQ(Status(Last(kMsgD101)), 0);
    ASSERT_EQ(center.brokerStrategyListD101.Size(), 3u);
    // Checked before D102 is asked for, so a D101 reply that also filled the other list would be
    // noticed.
    EXPECT_EQ(center.brokerStrategyListD102.Size(), 0u);
    EXPECT_EQ(center.brokerStrategyListD101.At(0)->symbol, "2330");
    EXPECT_EQ(center.brokerStrategyListD101.At(2)->symbol, "2454");
    EXPECT_FLOAT_EQ(center.brokerStrategyListD101.At(1)->figure1, 21.0f);
    // This figure needs a double: a float near this size moves in steps of 8 and would hold
    // 123456792.
    EXPECT_DOUBLE_EQ(center.brokerStrategyListD101.At(1)->figure2, 123456789.25);
    EXPECT_EQ(center.brokerStrategyListD101.At(2)->figure3, 300);

    ASSERT_TRUE(center.RequestOrvathBrokerStrategyD102("T", false));
    ASSERT_TRUE(RunUntilMessage(kMsgD102));
    ASSERT_EQ(center.brokerStrategyListD102.Size(), 3u);
    EXPECT_EQ(center.brokerStrategyListD102.At(0)->figure4, 4);
    // The D102 reply has 4 in this field of its own first row; the 1 shows that the D101 row was
    // not overwritten.
    EXPECT_EQ(center.brokerStrategyListD101.At(0)->figure4, 1);

    center.Logout();
    EXPECT_EQ(center.brokerStrategyListD101.Size(), 0u);
    EXPECT_EQ(center.brokerStrategyListD102.Size(), 0u);
}

TEST_F(GameCenterOrvathTest, BrokerStrategyJoinsItsSymbolsWithoutEmptyEntries) {
    // A leftover value, so the check below fails if the reply's symbols are appended to it instead
    // of replacing it.
    center.strategySymbols = "old";
    ASSERT_TRUE(center.RequestOrvathBrokerStrategy("B9", "T", false));
    ASSERT_TRUE(RunUntilMessage(kMsgStrategyBonds));
    EXPECT_EQ(Status(Last(kMsgStrategyBonds)), 0);
    // The third item carries no symbol: no trailing comma.
    EXPECT_EQ(center.strategySymbols, "3008,2603");

    // An empty body counts as a reply without symbols and clears the string, unlike the cut-off
    // JSON in the failure test, which leaves it alone.
    AddRule(R"("body":"","times":1)");
    ASSERT_TRUE(center.RequestOrvathBrokerStrategy("B9", "T", false));
    ASSERT_TRUE(RunUntilMessage(kMsgStrategyBonds, 2));
    EXPECT_EQ(center.strategySymbols, "");
}

TEST_F(GameCenterOrvathTest, BondLogicReplacesEveryField) {
    // Two fields are given values the reply lacks. They must come back as 0 and empty text, so the
    // record is replaced as a whole and not merged field by field.
    center.bondLogic.figure1 = 55.0f;  // a figure the new reply does not carry
    center.bondLogic.text16 = "old";
    ASSERT_TRUE(center.RequestOrvathBondLogic("CB01", "T", false));
    ASSERT_TRUE(RunUntilMessage(kMsgBondLogic));
    EXPECT_EQ(Status(Last(kMsgBondLogic)), 0);
    EXPECT_EQ(center.bondLogic.text1, "CB01");
    EXPECT_FLOAT_EQ(center.bondLogic.figure12, 87.5f);
    EXPECT_EQ(center.bondLogic.figure9, 1200);
    EXPECT_FLOAT_EQ(center.bondLogic.figure1, 0.0f);
    EXPECT_EQ(center.bondLogic.text16, "");

    // An empty body is an empty record.
    AddRule(R"("body":"","times":1)");
    ASSERT_TRUE(center.RequestOrvathBondLogic("CB01", "T", false));
    ASSERT_TRUE(RunUntilMessage(kMsgBondLogic, 2));
    EXPECT_EQ(Status(Last(kMsgBondLogic)), 0);
    EXPECT_EQ(center.bondLogic.text1, "");
}

// The rule spoils one reply of the simulator, and the status is what the reader must then report
// in its message.
struct FailureCase {
    const char* name;
    std::string rule;
    int32_t status;
};

TEST_F(GameCenterOrvathTest, FailuresKeepEveryTarget) {
    connection.SetTimeouts(5, 1, 2);
    // 404 and 500 pass through unchanged, a 503 and a dropped connection both become 9046, and a
    // body that does not parse becomes 9045.
    const FailureCase cases[] = {
        {"404", R"("status":404,"times":1)", 404},
        {"500", R"("status":500,"times":1)", 500},
        {"503", R"("status":503,"times":1)", 9046},
        {"dropped", R"("truncate":0,"times":1)", 9046},
        {"notJson", R"("body":"{\"data\":[","times":1)", 9045},
        {"offline", R"("status":503,"times":1)", 9039},
    };
    ASSERT_TRUE(center.RequestOrvathBrokerStrategyD101("T", false));
    ASSERT_TRUE(center.RequestOrvathStrategyBonds("CB01", "T", false));
    ASSERT_TRUE(center.RequestOrvathBrokerStrategy("B9", "T", false));
    // Three targets are filled before the first failure. The broker strategy and the bonds both
    // report 304, hence two of those and one 306, in whatever order they come.
    ASSERT_TRUE(RunUntil([&] { return window.Count(kMsgD101) == 1 && window.Count(kMsgStrategyBonds) == 2; }));
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the offline case may have set, so that each case begins reachable.
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        AddRule(c.rule);
        // Offline: a transfer that fails while the machine is offline reports 9039 whatever its status.
        if (std::string(c.name) == "offline")
            InternetStateImp::Instance()->ForceStatus(InternetStateImp::kNotReachable);
        const int d101 = window.Count(kMsgD101);
        const int bonds = window.Count(kMsgStrategyBonds);
        ASSERT_TRUE(center.RequestOrvathBrokerStrategyD101("T", false));
        ASSERT_TRUE(RunUntilMessage(kMsgD101, d101 + 1));
        EXPECT_EQ(Status(Last(kMsgD101)), c.status);
        // The first rule was used up by the D101 request, so the broker request needs its own.
        AddRule(c.rule);
        ASSERT_TRUE(center.RequestOrvathBrokerStrategy("B9", "T", false));
        ASSERT_TRUE(RunUntilMessage(kMsgStrategyBonds, bonds + 1));
        EXPECT_EQ(Status(Last(kMsgStrategyBonds)), c.status);
        EXPECT_EQ(center.brokerStrategyListD101.Size(), 3u);
        EXPECT_EQ(center.bondStrategyList.Size(), 2u);
        EXPECT_EQ(center.strategySymbols, "3008,2603");
        // None of these failures is a 401, and the token must outlive them all.
        EXPECT_FALSE(center.orvathToken.empty());
    }
}

TEST_F(GameCenterOrvathTest, BurstOf401RenewsTheTokenOnce) {
    const std::string expired = center.orvathToken;
    // Expires the token on the simulator's side only. The center still holds the old one, so the
    // four requests below are sent and then refused.
    testsupport::Simulator::Control("POST", "/service/expire",
                                    R"({"path":")" + scope + R"(","family":"OrvathApi"})");
    ASSERT_TRUE(center.RequestOrvathBrokerStrategyD101("T", false));
    ASSERT_TRUE(center.RequestOrvathBrokerStrategyD102("T", false));
    ASSERT_TRUE(center.RequestOrvathStrategyBonds("CB01", "T", false));
    ASSERT_TRUE(center.RequestOrvathBondLogic("CB01", "T", false));
    // The four replies come under four different messages and in no fixed order, so their sum is
    // awaited. The token message and an empty pending set are needed too, or the checks could run
    // in the middle of the renewal.
    ASSERT_TRUE(RunUntil([&] {
        return window.Count(kMsgD101) + window.Count(kMsgD102) + window.Count(kMsgStrategyBonds) +
                   window.Count(kMsgBondLogic) == 4 &&
               window.Count(kMsgOrvathToken) == 1 && !center.roleTokenPending.Any();
    }));
    // The requests that met the expired token report their 401 to the caller, although a renewal
    // follows from it.
    EXPECT_EQ(Status(Last(kMsgD101)), 401);
    EXPECT_EQ(Status(Last(kMsgBondLogic)), 401);
    EXPECT_EQ(Status(Last(kMsgOrvathToken)), 0);
    EXPECT_FALSE(center.orvathToken.empty());
    EXPECT_NE(center.orvathToken, expired);
    // One renewal went out for the four expired replies.
    DataNode root;
    // Asked of the simulator by scope, because this count has to include the token request made in
    // SetUp.
    JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
    int renewals = 0;
    for (DataNode* request : replytest::Children(root, "requests"))
        renewals += replytest::ChildText(*request, "path") == scope + "OrvathApi/auth" ? 1 : 0;
    EXPECT_EQ(renewals, 2);  // the fixture's own token and the one renewal
    // The new token works.
    ASSERT_TRUE(center.RequestOrvathBrokerStrategyD101("T", false));
    // The second D101 message; the first one was the 401.
    ASSERT_TRUE(RunUntilMessage(kMsgD101, 2));
    EXPECT_EQ(Status(Last(kMsgD101)), 0);
}

}  // namespace
