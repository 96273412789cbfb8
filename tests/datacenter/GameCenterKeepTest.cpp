// GameCenter's kept data sets against the service simulator: the schedule on the tick's time, token renewal
// after a 401, the retry after an error, release, sign-out, the day's reset, and owners that keep and release
// sets from their own callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/KeptData.h"
#include "datacenter/KeptSets.h"
#include "datacenter/MemberServiceFixture.h"
#include "datacenter/StrategyFixture.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"

namespace {

using replytest::StrategyFixture;

class GameCenterKeepTest : public StrategyFixture {
protected:
    void SetUp() override {
        StrategyFixture::SetUp();
        // Only the kept sets ask: the tick's own requests stay out of the counts.
        center.tokenAgeTimer = 0.0f;
        center.stockTableTimer = 1e9f;
        center.tradingDayTimer = 1e9f;
    }
    void TearDown() override {
        center.Release(this);
        StrategyFixture::TearDown();
    }

    // A set of the ETF list (REST envelope, message 234) owned by the test: its sends, changes and failures
    // are counted under `name`.
    KeptData EtfList(const std::string& name = "etf list") {
        KeptData data;
        data.name = name;
        data.owner = this;
        data.message = GameCenter::kMsgEtfList;
        data.send = [this](GameCenter& c, const std::string& tag) {
            const bool sent = c.RequestEtfList(tag, false);
            sends += sent ? 1 : 0;
            return sent;
        };
        data.changed = [this, name] {
            ++changes;
            changedSets.push_back(name);
        };
        data.failed = [this](int32_t status) { failures.push_back(status); };
        return data;
    }

    void Frame(float dt) { center.Update(dt); }
    bool AwaitChanges(int count) {
        return RunUntil([&] { return changes >= count; });
    }
    // The token requests of `family` ("nyrel2-api", "tarvikApi", ...) the simulator received.
    int Renewals(const std::string& family) {
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
        int count = 0;
        for (DataNode* request : replytest::Children(root, "requests"))
            count += replytest::ChildText(*request, "path") == scope + family + "/auth" ? 1 : 0;
        return count;
    }
    void Expire(const std::string& family) {
        testsupport::Simulator::Control("POST", "/service/expire",
                                        R"({"path":")" + scope + R"(","family":")" + family + R"("})");
    }

    int sends = 0;
    int changes = 0;
    std::vector<std::string> changedSets;
    std::vector<int32_t> failures;
};

// --- The schedule ---

// One frame of the tick: `dt` seconds with the due test answering `due`, then the asks sent so far.
struct KeptScheduleStep {
    float dt;
    bool due;
    int asks;
};

struct KeptScheduleCase {
    const char* name;
    float firstDelay;
    float period;
    bool withDue;
    std::vector<KeptScheduleStep> steps;
};

const KeptScheduleCase kScheduleCases[] = {
    {"FirstAskWaitsForItsDelayAndAOnceSetAsksNoMore", 2.0f, 0.0f, false,
     {{1.9f, true, 0}, {0.2f, true, 1}, {600.0f, true, 1}}},
    {"NextAskComesOnePeriodAfterTheReply", 0.0f, 30.0f, false,
     {{0.01f, true, 1}, {29.0f, true, 1}, {1.1f, true, 2}, {29.5f, true, 2}, {0.6f, true, 3}}},
    {"DueTestHoldsTheAskBackUntilItHolds", 0.0f, 30.0f, true,
     {{0.01f, false, 0}, {300.0f, false, 0}, {0.01f, true, 1}, {30.1f, false, 1}, {0.01f, false, 1},
      {0.01f, true, 2}}},
};

class GameCenterKeepScheduleTest : public GameCenterKeepTest,
                                   public ::testing::WithParamInterface<KeptScheduleCase> {};

TEST_P(GameCenterKeepScheduleTest, AsksOnTheTicksTime) {
    const KeptScheduleCase& c = GetParam();
    bool due = true;
    KeptData data = EtfList();
    data.firstDelay = c.firstDelay;
    data.period = c.period;
    if (c.withDue)
        data.due = [&due] { return due; };
    const KeepId id = center.Keep(data);
    ASSERT_NE(id, KeepId::kNone);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const KeptScheduleStep& step = c.steps[i];
        due = step.due;
        Frame(step.dt);
        EXPECT_EQ(sends, step.asks) << "step " << i;
        ASSERT_TRUE(AwaitChanges(step.asks)) << "step " << i;
        EXPECT_FALSE(center.Keeper().AwaitsReply(id)) << "step " << i;
    }
    EXPECT_EQ(changes, c.steps.back().asks);
    EXPECT_TRUE(failures.empty());
    EXPECT_GT(center.etfList.Size(), 0u);
    // The replies went to the windows as well, for the screens that read them there.
    EXPECT_EQ(window.Count(GameCenter::kMsgEtfList), c.steps.back().asks);
}

INSTANTIATE_TEST_SUITE_P(Schedules, GameCenterKeepScheduleTest, ::testing::ValuesIn(kScheduleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Tokens ---

struct KeptTokenCase {
    const char* name;
    KeptToken token;
    const char* family;  // the simulator's token family
    std::string GameCenter::*held;
    bool (GameCenter::*obtain)(const std::string&);  // the role token's request; null for the data token
    int32_t message;
    std::function<bool(GameCenter&, const std::string&)> send;
};

const KeptTokenCase kKeptTokenCases[] = {
    {"DataToken", KeptToken::kData, "nyrel2-api", &GameCenter::dataToken, nullptr, GameCenter::kMsgEtfList,
     [](GameCenter& c, const std::string& tag) { return c.RequestEtfList(tag, false); }},
    {"DataApiToken", KeptToken::kData, "nyrel2-api", &GameCenter::dataToken, nullptr,
     GameCenter::kMsgBrokerLatestTop10,
     [](GameCenter& c, const std::string& tag) { return c.RequestBrokerLatestTop10("9800", false, tag); }},
    {"DataApiPostToken", KeptToken::kData, "nyrel2-api", &GameCenter::dataToken, nullptr,
     GameCenter::kMsgStockFuturesMatch,
     [](GameCenter& c, const std::string& tag) {
         return c.RequestStockFuturesMatch(R"({"codes":["CDF","DHF"]})", false, tag);
     }},
    {"TarvikToken", KeptToken::kTarvik, "tarvikApi", &GameCenter::tarvikToken,
     &GameCenter::RequestTarvikToken, GameCenter::kMsgTarvikStrategyHistoryToday,
     [](GameCenter& c, const std::string& tag) {
         return c.RequestTarvikStrategyHistoryToday("901", false, tag);
     }},
    {"MarrowinToken", KeptToken::kMarrowin, "MarrowinApi", &GameCenter::marrowinToken,
     &GameCenter::RequestMarrowinToken, GameCenter::kMsgMarrowinHighLow,
     [](GameCenter& c, const std::string& tag) { return c.RequestMarrowinHighLow("2330", false, tag); }},
    {"OrvathToken", KeptToken::kOrvath, "OrvathApi", &GameCenter::orvathToken,
     &GameCenter::RequestOrvathToken, GameCenter::kMsgOrvathBrokerD101,
     [](GameCenter& c, const std::string& tag) { return c.RequestOrvathBrokerStrategyD101(tag, false); }},
    {"HollinToken", KeptToken::kHollin, "HollinApi", &GameCenter::hollinToken,
     &GameCenter::RequestHollinToken, GameCenter::kMsgHollinOverall,
     [](GameCenter& c, const std::string& tag) { return c.RequestHollinOverall(tag, false); }},
};

class GameCenterKeepTokenTest : public GameCenterKeepTest, public ::testing::WithParamInterface<KeptTokenCase> {
protected:
    KeptData Set() {
        const KeptTokenCase& c = GetParam();
        KeptData data;
        data.name = c.name;
        data.owner = this;
        data.message = c.message;
        data.token = c.token;
        data.send = [this, send = c.send](GameCenter& g, const std::string& tag) {
            const bool sent = send(g, tag);
            sends += sent ? 1 : 0;
            return sent;
        };
        data.changed = [this] { ++changes; };
        data.failed = [this](int32_t status) { failures.push_back(status); };
        return data;
    }
    bool Pending() {
        const KeptTokenCase& c = GetParam();
        return c.token == KeptToken::kData ? center.dataTokenPending : center.roleTokenPending.Any();
    }
};

TEST_P(GameCenterKeepTokenTest, A401RenewsTheTokenOnceAndTheSetAsksAgainWithTheNewOne) {
    const KeptTokenCase& c = GetParam();
    if (c.obtain)
        ObtainToken(c.obtain, c.held);
    const int renewalsBefore = Renewals(c.family);
    const KeepId id = center.Keep(Set());
    Frame(0.01f);
    ASSERT_TRUE(AwaitChanges(1));
    const std::string expired = center.*c.held;

    Expire(c.family);
    ASSERT_TRUE(center.AskNow(id));
    ASSERT_TRUE(RunUntil([&] { return center.Keeper().AwaitsToken(id) && !Pending(); }));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(failures.empty()) << "a 401 is not reported: " << failures.front();
    EXPECT_FALSE((center.*c.held).empty());
    EXPECT_NE(center.*c.held, expired);
    EXPECT_EQ(Renewals(c.family), renewalsBefore + 1);

    Frame(0.01f);
    EXPECT_EQ(sends, 3);
    ASSERT_TRUE(AwaitChanges(2));
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(Renewals(c.family), renewalsBefore + 1);
}

// A role token nobody asked for yet is asked for by the keeper; the data token belongs to the sign-in, which
// the keeper waits for.
TEST_P(GameCenterKeepTokenTest, ARequestThatCannotGoOutYetIsTriedAgainShortly) {
    const KeptTokenCase& c = GetParam();
    const std::string dataToken = center.dataToken;
    if (c.token == KeptToken::kData)
        center.dataToken.clear();
    ASSERT_TRUE((center.*c.held).empty());
    center.Keep(Set());
    Frame(0.01f);
    EXPECT_EQ(sends, 0);
    if (c.token == KeptToken::kData) {
        EXPECT_FALSE(center.dataTokenPending);
        center.dataToken = dataToken;
    } else {
        EXPECT_TRUE(Pending());
        ASSERT_TRUE(RunUntil([&] { return !Pending(); }));
        ASSERT_FALSE((center.*c.held).empty());
    }
    Frame(DataKeeper::kNotSentDelay - 0.1f);
    EXPECT_EQ(sends, 0);
    Frame(0.2f);
    EXPECT_EQ(sends, 1);
    ASSERT_TRUE(AwaitChanges(1));
    EXPECT_TRUE(failures.empty());
}

// A set without a request stands for its token: held, an ask is answered at once with nothing sent; missing,
// the keeper asks for a role token and answers once it has come (the data token is the sign-in's to renew).
TEST_P(GameCenterKeepTokenTest, ATokenSetIsAnsweredOnceItsTokenIsHeld) {
    const KeptTokenCase& c = GetParam();
    const std::string dataToken = center.dataToken;
    if (c.token == KeptToken::kData)
        center.dataToken.clear();
    ASSERT_TRUE((center.*c.held).empty());
    KeptSets sets(this);
    const KeepId id = sets.KeepToken(c.name, c.token, [this] { ++changes; });
    EXPECT_FALSE(KeptSets::AskNow(id));
    Frame(0.01f);
    EXPECT_EQ(changes, 0);
    if (c.token == KeptToken::kData) {
        EXPECT_FALSE(center.dataTokenPending);
        center.dataToken = dataToken;
    } else {
        EXPECT_TRUE(Pending());
        ASSERT_TRUE(RunUntil([&] { return !Pending(); }));
        ASSERT_FALSE((center.*c.held).empty());
    }
    EXPECT_EQ(changes, 0);
    Frame(DataKeeper::kNotSentDelay);
    EXPECT_EQ(changes, 1);
    const int renewals = Renewals(c.family);
    EXPECT_TRUE(KeptSets::AskNow(id));
    EXPECT_EQ(changes, 2) << "held: answered at once";
    EXPECT_EQ(Renewals(c.family), renewals);
    EXPECT_FALSE(center.Keeper().AwaitsReply(id));
}

INSTANTIATE_TEST_SUITE_P(Families, GameCenterKeepTokenTest, ::testing::ValuesIn(kKeptTokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A 401 for a data token replaced while the reply was on its way renews nothing: the set asks again with the
// token held, which stays.
TEST_F(GameCenterKeepTest, A401ForATokenRenewedSinceAsksAgainWithTheHeldOne) {
    AddRule(R"("route":"api/sc/etf","delayMs":400,"times":1)");
    Expire("nyrel2-api");
    const std::string refused = center.dataToken;
    const KeepId id = center.Keep(EtfList());
    Frame(0.01f);
    ASSERT_EQ(sends, 1);
    ASSERT_TRUE(center.RequestDataToken(false, "test"));
    ASSERT_TRUE(RunUntil([&] { return !center.dataTokenPending; }));
    const std::string renewed = center.dataToken;
    ASSERT_FALSE(renewed.empty());
    ASSERT_NE(renewed, refused);
    const int renewals = Renewals("nyrel2-api");

    ASSERT_TRUE(RunUntil([&] { return center.Keeper().AwaitsToken(id); }));
    EXPECT_EQ(center.dataToken, renewed);
    EXPECT_FALSE(center.dataTokenPending);
    Frame(0.01f);
    EXPECT_EQ(sends, 2);
    ASSERT_TRUE(AwaitChanges(1));
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(center.dataToken, renewed);
    EXPECT_EQ(Renewals("nyrel2-api"), renewals);
}

// The member's own sign-in (the screening service's requests) is not renewed here: a 401 is not reported,
// renews nothing, and the set waits for its period or its next ask.
TEST_F(GameCenterKeepTest, AMemberSetRefusedRenewsNothingAndWaitsForItsNextAsk) {
    for (const float period : {0.0f, 30.0f}) {
        SCOPED_TRACE(period);
        sends = changes = 0;
        window.messages.clear();
        AddRule(R"("route":"api/sc/etf","status":401,"times":1)");
        const int renewals = Renewals("nyrel2-api");
        const std::string token = center.dataToken;
        KeptData data = EtfList();
        data.token = KeptToken::kMember;
        data.period = period;
        const KeepId id = center.Keep(data);
        Frame(0.01f);
        ASSERT_TRUE(RunUntil([&] { return window.Count(GameCenter::kMsgEtfList) == 1; }));
        EXPECT_FALSE(center.Keeper().AwaitsReply(id));
        EXPECT_FALSE(center.Keeper().AwaitsToken(id));
        EXPECT_TRUE(failures.empty());
        Frame(29.0f);
        EXPECT_EQ(sends, 1);
        EXPECT_EQ(center.dataToken, token);
        EXPECT_EQ(Renewals("nyrel2-api"), renewals);
        Frame(1.1f);
        if (period == 0.0f) {
            EXPECT_EQ(sends, 1);
            ASSERT_TRUE(center.AskNow(id));
        }
        EXPECT_EQ(sends, 2);
        ASSERT_TRUE(AwaitChanges(1));
        center.Release(id);
    }
}

// --- Requests that carry no token of their own ---

// The service answers for a session whose token another family holds: a refusal renews that token, is
// reported to the owner (whose error box leaves it out), and the set asks again after its retry delay.
struct KeptSessionCase {
    const char* name;
    const char* rule;
    int32_t message;
    bool untagged;
    std::function<bool(GameCenter&, const std::string&)> send;
    const char* family;  // the token family asked for anew
    bool dataToken;      // the data token is dropped, for the signed-in tick to renew
};

const KeptSessionCase kKeptSessionCases[] = {
    {"VeldranPoolRenewsTheMarrowinToken", R"("txid":"Ostrel_O_03","status":401,"times":1)",
     GameCenter::kMsgVeldranStocks, false,
     [](GameCenter& c, const std::string& tag) {
         return c.RequestVeldranStrategyStocks("Ostrel_O_03", tag, false);
     },
     "MarrowinApi", false},
    {"DrexoTacticsRenewTheDataToken", R"("txid":"DKF_O_137","status":401,"times":1)",
     GameCenter::kMsgDrexoMyTactics, false,
     [](GameCenter& c, const std::string& tag) { return c.RequestDrexoMyTactics(false, tag); }, "nyrel2-api",
     true},
};

class GameCenterKeepSessionTest : public GameCenterKeepTest,
                                  public ::testing::WithParamInterface<KeptSessionCase> {};

TEST_P(GameCenterKeepSessionTest, ARefusalRenewsTheSessionsTokenAndTheSetAsksAgainAfterItsRetryDelay) {
    const KeptSessionCase& c = GetParam();
    center.memberInfo.memberToken = "mt-test";
    center.memberInfo.memberId = "M-" + scope;
    AddRule(c.rule);
    const int renewals = Renewals(c.family);
    KeptData data;
    data.name = c.name;
    data.owner = this;
    data.message = c.message;
    data.untagged = c.untagged;
    data.token = KeptToken::kNone;
    data.retryDelay = 5.0f;
    data.send = [this, send = c.send](GameCenter& g, const std::string& tag) {
        const bool sent = send(g, tag);
        sends += sent ? 1 : 0;
        return sent;
    };
    data.changed = [this] { ++changes; };
    data.failed = [this](int32_t status) { failures.push_back(status); };
    center.Keep(data);
    Frame(0.01f);
    ASSERT_TRUE(RunUntil([&] { return !failures.empty(); }));
    EXPECT_EQ(failures, std::vector<int32_t>{401});
    if (c.dataToken) {
        EXPECT_TRUE(center.dataToken.empty());
        ASSERT_TRUE(center.RequestDataToken(false, "test"));  // the signed-in tick's renewal
    }
    ASSERT_TRUE(RunUntil([&] {
        return Renewals(c.family) == renewals + 1 && !center.dataTokenPending &&
               !center.roleTokenPending.Any();
    }));
    EXPECT_FALSE(center.dataToken.empty());
    Frame(4.8f);
    EXPECT_EQ(sends, 1);
    Frame(0.3f);
    EXPECT_EQ(sends, 2);
    ASSERT_TRUE(AwaitChanges(1));
    EXPECT_EQ(failures.size(), 1u);

    center.Logout();
    EXPECT_EQ(center.Keeper().Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sessions, GameCenterKeepSessionTest, ::testing::ValuesIn(kKeptSessionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Errors ---

struct KeptErrorCase {
    const char* name;
    const char* rule;
    int32_t status;
};

const KeptErrorCase kKeptErrorCases[] = {
    {"ServerError", R"("route":"api/sc/etf","status":500,"times":1)", 500},
    {"CutReply", R"("route":"api/sc/etf","body":"{\"data\":[","times":1)", 9045},
};

class GameCenterKeepErrorTest : public GameCenterKeepTest,
                                public ::testing::WithParamInterface<KeptErrorCase> {};

TEST_P(GameCenterKeepErrorTest, TheOwnerHearsTheStatusAndTheSetAsksAgainAfterTheRetryDelay) {
    AddRule(GetParam().rule);
    KeptData data = EtfList();
    data.retryDelay = 5.0f;
    center.Keep(data);
    Frame(0.01f);
    ASSERT_TRUE(RunUntil([&] { return !failures.empty(); }));
    EXPECT_EQ(failures, std::vector<int32_t>{GetParam().status});
    EXPECT_EQ(changes, 0);
    Frame(4.9f);
    EXPECT_EQ(sends, 1);
    Frame(0.2f);
    EXPECT_EQ(sends, 2);
    ASSERT_TRUE(AwaitChanges(1));
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_GT(center.etfList.Size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Errors, GameCenterKeepErrorTest, ::testing::ValuesIn(kKeptErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Matching, release, sign-out and the day's reset ---

TEST_F(GameCenterKeepTest, AnotherScreensReplyToTheSameRequestDoesNotAnswerTheSet) {
    AddRule(R"("route":"api/sc/etf","delayMs":400,"times":1)");
    // The same request, asked by another screen just before the set's and read while the set's own reply is
    // still on its way (a reply asked after the set's would keep the set's late one out of the list).
    RefPtr<HTTPRequest> other = GameCenter::NewRequest("https://127.0.0.1/nyrel2-api/api/sc/etf",
                                                       HTTPRequest::kMethodGet, "OtherScreen");
    const KeepId id = center.Keep(EtfList());
    Frame(0.01f);
    ASSERT_EQ(sends, 1);
    replytest::SetReply(other.Get(), HTTPRequest::kStateCompleted, 200, R"({"data":[]})");
    GameCenter::OnEtfListReply(other.Get());
    EXPECT_EQ(window.Count(GameCenter::kMsgEtfList), 1);
    EXPECT_TRUE(center.Keeper().AwaitsReply(id));
    EXPECT_EQ(changes, 0);
    ASSERT_TRUE(AwaitChanges(1));
    EXPECT_FALSE(center.Keeper().AwaitsReply(id));
    EXPECT_GT(center.etfList.Size(), 0u);
}

TEST_F(GameCenterKeepTest, AskNowLeavesTheEarlierAsksReplyUnanswered) {
    // The earlier ask's reply arrives while the later one is still awaited, long enough apart that a loaded
    // machine's slow frames still see them one at a time.
    AddRule(R"("route":"BU1-10001a/2330","delayMs":100,"times":1)");
    AddRule(R"("route":"BU1-10001a/2317","delayMs":3000,"times":1)");
    std::string symbol = "2330";
    std::vector<std::string> seen;
    KeptData data;
    data.name = "day bars";
    data.owner = this;
    data.message = GameCenter::kMsgCandleChart;
    data.answers = [](const KeptReply& reply) { return reply.p2 == 1; };
    data.send = [&](GameCenter& c, const std::string& tag) {
        ++sends;
        return c.RequestCandleChart10001a(symbol, 5, false, false, tag);
    };
    data.changed = [&] {
        GuardedListLock lock(center.candleChartList1);
        seen.push_back(center.candleChartList1.name);
    };
    const KeepId id = center.Keep(data);
    Frame(0.01f);
    symbol = "2317";  // the screen moved to another stock
    ASSERT_TRUE(center.AskNow(id));
    ASSERT_TRUE(RunUntil([&] { return window.Count(GameCenter::kMsgCandleChart) == 1; }));
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(center.Keeper().AwaitsReply(id));
    ASSERT_TRUE(RunUntil([&] { return window.Count(GameCenter::kMsgCandleChart) == 2; }));
    EXPECT_EQ(sends, 2);
    EXPECT_EQ(seen, std::vector<std::string>{"2317"});
    EXPECT_FALSE(center.Keeper().AwaitsReply(id));
}

// What the end-to-end tour waits for: a set counts as on its way until its first answer, and again after AskNow
// until that answer; its later asks on its schedule refresh what is held and do not count.
TEST_F(GameCenterKeepTest, ASetIsUnsettledUntilItsFirstAnswerAndAfterAskNow) {
    AddRule(R"("route":"api/sc/etf","delayMs":200)");
    KeptData periodic = EtfList();
    periodic.period = 1.0f;
    const KeepId id = center.Keep(periodic);
    KeptData held = EtfList("held back");
    held.due = [] { return false; };
    center.Keep(held);
    KeptData onDemand = EtfList("on demand");
    onDemand.firstDelay = KeptSets::kOnDemand;
    center.Keep(onDemand);
    KeptData later = EtfList("later");
    later.firstDelay = 30.0f;
    center.Keep(later);
    EXPECT_EQ(center.Keeper().Unsettled(1.0f), 1u) << "only the set due now";

    Frame(0.01f);
    ASSERT_TRUE(center.Keeper().AwaitsReply(id));
    EXPECT_EQ(center.Keeper().Unsettled(1.0f), 1u);
    ASSERT_TRUE(AwaitChanges(1));
    EXPECT_EQ(center.Keeper().Unsettled(1.0f), 0u);

    Frame(1.0f);  // its period ran out: asked again on its schedule
    ASSERT_TRUE(center.Keeper().AwaitsReply(id));
    EXPECT_EQ(center.Keeper().Unsettled(1.0f), 0u);
    ASSERT_TRUE(AwaitChanges(2));

    ASSERT_TRUE(center.AskNow(id));
    EXPECT_EQ(center.Keeper().Unsettled(1.0f), 1u);
    ASSERT_TRUE(AwaitChanges(3));
    EXPECT_EQ(center.Keeper().Unsettled(1.0f), 0u);
    EXPECT_EQ(center.Keeper().Unsettled(60.0f), 1u) << "the set kept for later, asked within a minute";
}

TEST_F(GameCenterKeepTest, AReleasedSetIsNotToldOfItsReplyWhichStillReachesTheWindows) {
    AddRule(R"("route":"api/sc/etf","delayMs":300)");
    int other = 0;  // another owner
    const KeepId first = center.Keep(EtfList("first"));
    center.Keep(EtfList("second"));
    KeptData third = EtfList("third");
    third.owner = &other;
    center.Keep(third);
    Frame(0.01f);
    ASSERT_EQ(sends, 3);
    center.Release(first);
    EXPECT_EQ(center.Keeper().Count(), 2u);
    center.Release(this);
    EXPECT_EQ(center.Keeper().Count(), 1u);
    ASSERT_TRUE(RunUntil([&] { return window.Count(GameCenter::kMsgEtfList) == 3; }));
    EXPECT_EQ(changedSets, std::vector<std::string>{"third"});
    center.Release(&other);
    EXPECT_EQ(center.Keeper().Count(), 0u);
}

TEST_F(GameCenterKeepTest, SignOutReleasesEverySet) {
    int other = 0;
    KeptData mine = EtfList();
    mine.period = 10.0f;
    KeptData theirs = EtfList("theirs");
    theirs.owner = &other;
    theirs.period = 10.0f;
    center.Keep(mine);
    center.Keep(theirs);
    Frame(0.01f);
    ASSERT_TRUE(AwaitChanges(2));
    center.Logout();
    EXPECT_EQ(center.Keeper().Count(), 0u);
    center.dataToken = "renewed";  // a token of the next member would not bring the sets back
    center.tradingDayTimer = 1e9f;
    Frame(60.0f);
    Frame(60.0f);
    EXPECT_EQ(sends, 2);
}

TEST_F(GameCenterKeepTest, TheDaysResetStartsEverySetAgainAndDropsTheReplyOnItsWay) {
    KeptData data = EtfList();
    data.firstDelay = 1.0f;
    const KeepId id = center.Keep(data);
    Frame(1.1f);
    ASSERT_TRUE(AwaitChanges(1));
    Frame(600.0f);
    EXPECT_EQ(sends, 1);

    center.ResetDay();
    Frame(0.9f);
    EXPECT_EQ(sends, 1);
    AddRule(R"("route":"api/sc/etf","delayMs":300,"times":1)");
    Frame(0.2f);
    ASSERT_EQ(sends, 2);
    center.ResetDay();  // the reply on its way is the day before's
    ASSERT_TRUE(RunUntil([&] { return window.Count(GameCenter::kMsgEtfList) == 2; }));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(center.Keeper().AwaitsReply(id));
    Frame(1.1f);
    EXPECT_EQ(sends, 3);
    ASSERT_TRUE(AwaitChanges(2));
}

// --- Owners' callbacks ---

TEST_F(GameCenterKeepTest, AnOwnerMayReleaseAndKeepSetsFromItsOwnCallbacks) {
    int other = 0;
    KeepId next = KeepId::kNone;
    KeptData first = EtfList("first");
    first.changed = [&] {
        changedSets.push_back("first");
        center.Release(this);  // its own set, while the keeper is telling it
        KeptData second = EtfList("second");
        second.owner = &other;
        second.changed = [&] {
            changedSets.push_back("second");
            center.Release(next);
        };
        next = center.Keep(second);
    };
    center.Keep(first);
    Frame(0.01f);
    ASSERT_TRUE(RunUntil([&] { return changedSets.size() == 1; }));
    EXPECT_EQ(center.Keeper().Count(), 1u);
    Frame(0.01f);
    ASSERT_TRUE(RunUntil([&] { return changedSets.size() == 2; }));
    EXPECT_EQ(changedSets, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(center.Keeper().Count(), 0u);
    EXPECT_EQ(sends, 2);
}

// A builder that answers without sending (the sector table fetched today already) answers its set too.
TEST_F(GameCenterKeepTest, AnAnswerGivenWithoutATransferAnswersTheSet) {
    KeptData data;
    data.name = "sector table";
    data.owner = this;
    data.message = GameCenter::kMsgSectorData;
    data.send = [this](GameCenter& c, const std::string& tag) {
        ++sends;
        return c.RequestSectorData(false, tag);
    };
    data.changed = [this] { ++changes; };
    const KeepId id = center.Keep(data);
    Frame(0.01f);
    ASSERT_TRUE(AwaitChanges(1));
    ASSERT_TRUE(center.AskNow(id));  // fetched today: answered at once, to every window
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(sends, 2);
    EXPECT_FALSE(center.Keeper().AwaitsReply(id));
    EXPECT_EQ(window.Count(GameCenter::kMsgSectorData), 2);
}

// A builder that takes no tag: the first reply of its message that passes the set's test answers it.
TEST_F(GameCenterKeepTest, AnUntaggedSetIsAnsweredByTheFirstReplyThatPassesItsTest) {
    KeptData data;
    data.name = "candles 10024a";
    data.owner = this;
    data.untagged = true;
    data.message = GameCenter::kMsgCandleData;
    data.answers = [](const KeptReply& reply) { return reply.p2 == 3; };  // not 10021a's or 10023a's
    data.send = [this](GameCenter& c, const std::string&) {
        ++sends;
        return c.RequestCandleData10024a("00632R", 3, false);
    };
    data.changed = [this] { ++changes; };
    // Long enough behind the other screen's reply that a loaded machine's slow frames see the two apart.
    AddRule(R"("route":"BU1-10024a","delayMs":3000,"times":1)");
    const KeepId id = center.Keep(data);
    Frame(0.01f);
    ASSERT_TRUE(center.RequestCandleData10021a("2330", 3, false, "OtherScreen"));
    ASSERT_TRUE(RunUntil([&] { return window.Count(GameCenter::kMsgCandleData) == 1; }));
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(center.Keeper().AwaitsReply(id));
    ASSERT_TRUE(AwaitChanges(1));
    EXPECT_GT(center.candleDataList3.Size(), 0u);
}

// --- Member-service sets ---

// A set of the member service travels with the sign-in's member token and no token of its own.
class GameCenterKeepMemberTest : public replytest::MemberServiceFixture {
protected:
    void SetUp() override {
        MemberServiceFixture::SetUp();
        SignIn();
    }
    void TearDown() override {
        center.Release(this);
        MemberServiceFixture::TearDown();
    }
};

TEST_F(GameCenterKeepMemberTest, AnErrorIsReportedAndAskedAgainAndTheSignOutReleasesTheSet) {
    AddRule(R"("txid":"ZRK_O_66","status":500,"times":1)");
    int sends = 0;
    int changes = 0;
    std::vector<int32_t> failures;
    KeptData data;
    data.name = "research address";
    data.owner = this;
    data.message = GameCenter::kMsgResearchUrl;
    data.token = KeptToken::kNone;
    data.retryDelay = 1.0f;
    data.send = [&](GameCenter& c, const std::string& tag) {
        const bool sent = c.RequestResearchUrl(4, "R-1", false, tag);
        sends += sent ? 1 : 0;
        return sent;
    };
    data.changed = [&] { ++changes; };
    data.failed = [&](int32_t status) { failures.push_back(status); };
    center.Keep(data);
    ASSERT_TRUE(RunUntil([&] { return changes == 1; }));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0], 0);
    EXPECT_EQ(sends, 2);
    EXPECT_EQ(center.researchUrl, "https://research.example.com/report/R-1");

    center.Logout();
    EXPECT_EQ(center.Keeper().Count(), 0u);
}

// --- Batches: one request asked in parts, each part a set of its own ---

class GameCenterKeepBatchTest : public GameCenterKeepTest {
protected:
    // A batch of kind-4 trades for `symbols`: its "changed" notes the symbols the list holds at that moment.
    KeptData MatchBatch(const std::vector<std::string>& symbols) {
        KeptData data;
        data.name = symbols.front();
        data.owner = this;
        data.once = true;
        data.firstDelay = KeptSets::kOnDemand;
        data.message = GameCenter::kMsgStockMatchKind4;
        data.send = [this, symbols](GameCenter& c, const std::string& tag) {
            const bool sent = c.RequestStockMatch(GameCenter::SymbolListBody(symbols), 4, false, tag);
            sends += sent ? 1 : 0;
            return sent;
        };
        data.changed = [this] {
            ++changes;
            std::vector<std::string> held;
            GuardedListLock lock(center.matchList4);
            for (size_t i = 0; i < center.matchList4.Size(); ++i)
                held.push_back(center.matchList4.At(i)->symbol);
            answered.push_back(held);
        };
        data.failed = [this](int32_t status) { failures.push_back(status); };
        return data;
    }
    // Asks `first`, and `second` once the simulator has the first: its one delayed reply is the first's, which
    // two requests sent together would not make sure of.
    void AskOneAfterTheOther(KeepId first, KeepId second) {
        const int before = Sent("api/stock/match");
        ASSERT_TRUE(center.AskNow(first));
        ASSERT_TRUE(RunUntil([&] { return Sent("api/stock/match") > before; }));
        ASSERT_TRUE(center.AskNow(second));
    }
    std::vector<std::vector<std::string>> answered;
};

// The first batch's 401 comes after the second's: each is asked again with its own symbols under the one
// renewed token, and each reads its own reply.
TEST_F(GameCenterKeepBatchTest, BatchesRefusedOutOfOrderAreEachAskedAgainAndReadTheirOwnReply) {
    const int renewalsBefore = Renewals("nyrel2-api");
    Expire("nyrel2-api");
    AddRule(R"("route":"api/stock/match","delayMs":1500,"times":1)");
    const KeepId first = center.Keep(MatchBatch({"2317", "2330"}));
    const KeepId second = center.Keep(MatchBatch({"2454"}));
    ASSERT_NO_FATAL_FAILURE(AskOneAfterTheOther(first, second));
    ASSERT_TRUE(RunUntil([&] { return center.Keeper().AwaitsToken(second); }));
    EXPECT_TRUE(center.Keeper().AwaitsReply(first)) << "the first batch's refusal is still on its way";
    ASSERT_TRUE(RunUntil([&] { return center.Keeper().AwaitsToken(first) && !center.dataTokenPending; }));
    EXPECT_EQ(Renewals("nyrel2-api"), renewalsBefore + 1);

    Frame(0.01f);
    EXPECT_EQ(sends, 4);
    ASSERT_TRUE(AwaitChanges(2));
    std::sort(answered.begin(), answered.end());
    EXPECT_EQ(answered, (std::vector<std::vector<std::string>>{{"2317", "2330"}, {"2454"}}));
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(center.Keeper().Count(), 0u) << "an answered batch is gone";
}

// A later batch's reply overtaking an earlier one's leaves the earlier one whole for its own batch.
TEST_F(GameCenterKeepBatchTest, AnOvertakenReplyStillFillsTheListForItsBatch) {
    AddRule(R"("route":"api/stock/match","delayMs":1500,"times":1)");
    const KeepId first = center.Keep(MatchBatch({"2317"}));
    const KeepId second = center.Keep(MatchBatch({"2454"}));
    ASSERT_NO_FATAL_FAILURE(AskOneAfterTheOther(first, second));
    ASSERT_TRUE(AwaitChanges(2));
    EXPECT_EQ(answered, (std::vector<std::vector<std::string>>{{"2454"}, {"2317"}}));
}

// A batch that fails otherwise is told to its owner and goes: the page asks its symbols again with a later
// batch. A batch awaiting its token at sign-out asks nothing afterwards.
TEST_F(GameCenterKeepBatchTest, AFailedBatchGoesAndSignOutDropsOneAwaitingItsToken) {
    AddRule(R"("route":"api/stock/match","status":500,"times":1)");
    ASSERT_TRUE(center.AskNow(center.Keep(MatchBatch({"2317"}))));
    ASSERT_TRUE(RunUntil([&] { return !failures.empty(); }));
    EXPECT_EQ(failures, std::vector<int32_t>{500});
    EXPECT_EQ(center.Keeper().Count(), 0u);
    Frame(600.0f);
    EXPECT_EQ(sends, 1);

    Expire("nyrel2-api");
    const KeepId refused = center.Keep(MatchBatch({"2330"}));
    ASSERT_TRUE(center.AskNow(refused));
    ASSERT_TRUE(RunUntil([&] { return center.Keeper().AwaitsToken(refused); }));
    center.Logout();
    EXPECT_EQ(center.Keeper().Count(), 0u);
    center.dataToken = "renewed";
    center.tradingDayTimer = 1e9f;
    Frame(60.0f);
    EXPECT_EQ(sends, 2);
    EXPECT_EQ(changes, 0);
}

// The day's reset drops the batches of the day before, their replies on the way included.
TEST_F(GameCenterKeepBatchTest, TheDaysResetDropsTheBatches) {
    AddRule(R"("route":"api/stock/match","delayMs":300,"times":1)");
    ASSERT_TRUE(center.AskNow(center.Keep(MatchBatch({"2317"}))));
    center.ResetDay();
    EXPECT_EQ(center.Keeper().Count(), 0u);
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgStockMatchKind4));
    Frame(600.0f);
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(changes, 0);
}

TEST(DataKeeperTagTest, TagsReadBackOnlyWhenWhole) {
    KeepId id = KeepId::kNone;
    uint32_t ask = 0;
    EXPECT_TRUE(DataKeeper::ParseTag(DataKeeper::Tag(static_cast<KeepId>(17), 4), id, ask));
    EXPECT_EQ(id, static_cast<KeepId>(17));
    EXPECT_EQ(ask, 4u);
    for (const char* tag :
         {"", "OtherScreen", "kept:", "kept:17", "kept:17:", "kept:17:4x", "kept:x:4", "Kept:1:1", "kept:-1:4"})
        EXPECT_FALSE(DataKeeper::ParseTag(tag, id, ask)) << tag;
}

}  // namespace
