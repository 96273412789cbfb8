// GameCenter's lifecycle: the process-wide pointer, service roles, the tick with its tokens and timers,
// logout.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "app/platform/InternetStateImp.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ReplyRow.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/Clock.h"
#include "foundation/DataNode.h"
#include "foundation/StockPreset.h"
#include "foundation/UserProfile.h"
#include "net/HTTPRequest.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace {

// Keeps every request it is asked to send instead of sending it, so a test can answer it by hand.
class RecordingCenter : public GameCenter {
public:
    // The base gets a null argument and only Send is overridden, so the role, token, timer and
    // logout code that runs in these tests is GameCenter's own.
    RecordingCenter() : GameCenter(nullptr) {}

    // A refused request is neither adopted nor recorded, so a test can tell a refusal from a send
    // by the size of `sent`.
    bool Send(HTTPRequest* request, bool showBusy) override {
        if (refuse)
            return false;
        sent.push_back(RefPtr<HTTPRequest>::Adopt(request));  // takes over the builder's reference
        // Several tests clear `sent` but not `busy`, so equal indexes in the two vectors need not
        // mean the same request. Only busy.back() reliably belongs to the last accepted one.
        busy.push_back(showBusy);
        return true;
    }

    // The requests sent so far whose URL ends in `suffix`.
    int CountSent(const std::string& suffix) const {
        // Answered requests are counted too, because answering does not remove them from `sent`. A
        // test that wants only new traffic clears the vector first.
        int count = 0;
        // The length test has to come first: the sizes are unsigned, so for a URL shorter than the
        // suffix the subtraction would wrap round and compare() would throw std::out_of_range.
        for (const RefPtr<HTTPRequest>& request : sent)
            if (request->url.size() >= suffix.size() &&
                request->url.compare(request->url.size() - suffix.size(), suffix.size(), suffix) == 0)
                ++count;
        return count;
    }

    // Set to true to make Send fail, which shows what GameCenter leaves behind when a request
    // never goes out.
    bool refuse = false;
    std::vector<RefPtr<HTTPRequest>> sent;
    std::vector<bool> busy;
};

// A window that writes down every message it is offered.
class LifecycleWindow : public CustomUIManager {
public:
    // Holds the result of the latest Take() only, not the history of the whole test.
    std::vector<UIMessage> messages;

    // The messages queued so far, after one dispatch.
    std::vector<UIMessage> Take() {
        // Clearing first drops what an earlier dispatch delivered. Tests also call Take() just
        // before Answer and ignore the result, so that older queued messages cannot be mistaken
        // for the new reply. The zero passed to Update dispatches without letting time pass.
        messages.clear();
        Update(0.0f);
        return messages;
    }

protected:
    bool OfferToScreens(const UIMessage& message) override {
        messages.push_back(message);
        return true;
    }
};

// Completes a request as the connection would and runs its reply reader.
void Answer(HTTPRequest* request, int32_t state, int32_t status, const std::string& body) {
    // State, status and body must all be in place before the callback, since the reader decides
    // from them whether the reply succeeded.
    request->state = state;
    request->status = status;
    request->response.assign(body.begin(), body.end());
    // The terminating zero lets a reader treat the buffer as C text, but responseLength leaves it
    // out: an empty body gives a one-byte buffer with length 0.
    request->response.push_back(0);
    request->responseLength = static_cast<int32_t>(body.size());
    // The reader runs inside this call, so its effects are visible as soon as Answer returns. It
    // may send follow-up requests that make `sent` reallocate; the raw request pointer survives
    // that, because the vector stores references and not the requests themselves.
    request->callback(request);
}

// Success here means the transport and HTTP status only. The body can still be unusable, which
// several tests rely on to reach the reader's own failure paths.
void AnswerOk(HTTPRequest* request, const std::string& body) {
    Answer(request, HTTPRequest::kStateCompleted, 200, body);
}

// The signed cast is what lets negative statuses such as -1 and -7 be compared directly.
int64_t ReplyStatus(const UIMessage& message) {
    return static_cast<int64_t>(message.p1);
}

// Walks the table and compares StockNo itself, returning null when no entry matches. The pointer
// is borrowed from the table, so it must not be used after the table is cleared.
StockPreset* FindStock(const char* number) {
    PresetDB::Cursor cursor;
    PresetDB& table = StockPreset::Table();
    for (BasePreset* preset = table.FindFirst(nullptr, 0, cursor); preset;
         preset = table.FindNext(nullptr, 0, cursor))
        if (static_cast<StockPreset*>(preset)->StockNo == number)
            return static_cast<StockPreset*>(preset);
    return nullptr;
}

// The first message with that id; a copy, since callers pass the temporary list of LifecycleWindow::Take.
std::optional<UIMessage> FindMessage(const std::vector<UIMessage>& messages, int32_t id) {
    for (const UIMessage& message : messages)
        if (message.id == id)
            return message;
    // Callers assert that a value is present before they dereference it, so a missing message
    // fails the test cleanly.
    return std::nullopt;
}

class GameCenterTest : public ::testing::Test {
protected:
    // Forcing the reachable state makes the result independent of the network of the machine
    // running the tests. The stock table is shared by the whole process, so it is emptied here as
    // well as afterwards, in case something else left entries in it.
    void SetUp() override {
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        StockPreset::Table().Clear();
    }
    // Both the internet state and the stock table outlive the fixture; without this step the next
    // test in the process would inherit them.
    void TearDown() override {
        InternetStateImp::Instance()->ForceStatus(-1);
        StockPreset::Table().Clear();
    }

    // Signs the member in as far as the member service takes it.
    void SignedIn() { center.loginState = 2; }

    // Runs the tick until the data-token request goes out and answers it with `body`.
    void GiveDataToken(const std::string& body = R"({"token":"tok-1"})") {
        // Needs SignedIn() first and no request already pending. The 0.2 s step is longer than the
        // 0.1 s wait that follows an expiry, so one tick is enough.
        center.Update(0.2f);
        // An ASSERT inside a helper only returns from the helper, so the calling test carries on
        // after a failure here. The answered request also stays in `sent`, which is why many tests
        // clear the vector next.
        ASSERT_FALSE(center.sent.empty());
        ASSERT_EQ(center.sent.back()->url, std::string(ConfigNyrelDataApiUrl()) + "auth");
        AnswerOk(center.sent.back().Get(), body);
    }

    // The center is never handed the profile or the window, yet it reads settings from one and
    // posts messages to the other. Declaring them first means they exist before the center is
    // built and are destroyed after it.
    UserProfile profile{"/nonexistent-documents"};
    LifecycleWindow window;
    RecordingCenter center;
};

TEST_F(GameCenterTest, InstanceFollowsTheObjectAndAnOlderOneDoesNotClearANewerOne) {
    EXPECT_EQ(GameCenter::Instance(), &center);
    {
        RecordingCenter second;
        EXPECT_EQ(GameCenter::Instance(), &second);
    }
    // Destroying the current object leaves null. The pointer does not go back to the fixture's
    // center, although that one is still alive: there is no stack of earlier instances.
    EXPECT_EQ(GameCenter::Instance(), nullptr);

    // Allocated on the heap so that it can be destroyed before the newer local object, the reverse
    // of normal scope order.
    auto* older = new RecordingCenter();
    RecordingCenter newer;
    delete older;  // not the current one any more: leaves the pointer alone
    EXPECT_EQ(GameCenter::Instance(), &newer);
}

// One row of the role table. Config getters are held as function pointers and the token as a
// pointer to member, so the loop reads the token from the live center and compares it with what
// the role returns.
struct RoleCase {
    int32_t role;
    const char* (*productId)();
    const char* (*courseUrl)();      // null: empty course link
    const char* (*webSocket)();      // null: empty
    std::string GameCenter::*token;  // null: empty
};

TEST_F(GameCenterTest, ServerRoleSelectsProductCourseFeedAndToken) {
    // Roles 7 and -1 lie on either side of the known range and must both fall back to the default
    // product with everything else empty. Role 1 has a feed but no token, so the two cannot be
    // derived from each other.
    const RoleCase cases[] = {
        {0, ConfigRole0ProductId, ConfigRole0CourseUrl, nullptr, &GameCenter::marrowinToken},
        {1, ConfigRole1ProductId, ConfigRole1CourseUrl, ConfigDrexoWsUrl, nullptr},
        {2, ConfigRole2ProductId, ConfigRole2CourseUrl, ConfigTarvikWsUrl, &GameCenter::tarvikToken},
        {3, ConfigRole3ProductId, ConfigRole3CourseUrl, nullptr, &GameCenter::orvathToken},
        {4, ConfigRole4ProductId, ConfigRole4CourseUrl, nullptr, nullptr},
        {5, ConfigRole5ProductId, ConfigRole5CourseUrl, nullptr, nullptr},
        {6, ConfigRole6ProductId, ConfigRole6CourseUrl, nullptr, nullptr},
        {7, ConfigDefaultProductId, nullptr, nullptr, nullptr},
        {-1, ConfigDefaultProductId, nullptr, nullptr, nullptr},
    };
    // Four different values make a mixed-up token visible. No row expects the Hollin token, so it
    // is set only to show that no role returns it.
    center.marrowinToken = "m-token";
    center.tarvikToken = "t-token";
    center.orvathToken = "o-token";
    center.hollinToken = "h-token";
    for (const RoleCase& c : cases) {
        // The same center goes through all rows without a reset, so a value left over from the
        // previous role would fail the next row. Role 7, for instance, must empty the course link
        // that role 6 set.
        center.SetServerRole(c.role);
        EXPECT_EQ(center.serverRole, c.role);
        EXPECT_EQ(center.productId, c.productId()) << c.role;
        EXPECT_EQ(center.courseLink, c.courseUrl ? c.courseUrl() : "") << c.role;
        EXPECT_STREQ(center.RoleWebSocketUrl(), c.webSocket ? c.webSocket() : "") << c.role;
        EXPECT_STREQ(center.RoleServiceToken(), c.token ? (center.*c.token).c_str() : "") << c.role;
    }
}

TEST_F(GameCenterTest, RoleTwoReadsItsSettingsFromTheProfileAndOtherRolesResetThem) {
    // Most of these profile values are positions in lists of choices, not the quantities
    // themselves: SpreadRate 6 becomes the range 8 to 100, AttackDown 4 becomes 3.0 and
    // TrailingStop 2 becomes 10. The exclusion setting is read as a flag, and 3 counts as true.
    profile.EstimateGold = 1;
    profile.SpreadRate = 6;
    profile.ExcludeDayTradingForbidden = 3;
    profile.AttackUp = -1;  // negative: the default stays
    profile.AttackDown = 4;
    profile.TrailingStop = 2;
    center.SetServerRole(2);
    EXPECT_EQ(center.estimateGoldRange, std::make_pair(50000.0f, 1000000000.0f));
    EXPECT_EQ(center.spreadRateRange, std::make_pair(8.0f, 100.0f));
    EXPECT_TRUE(center.excludeDayTradingForbidden);
    EXPECT_EQ(center.attackUp, 0.0f);
    EXPECT_EQ(center.attackDown, 3.0f);
    EXPECT_EQ(center.trailingStop, 10);

    // An index beyond its table (a hand-edited profile) keeps the default instead of reading past it.
    profile.EstimateGold = 3;
    profile.TrailingStop = 3;  // beyond the dialog's three rates: the middle one
    // The second call must reset before it reads. Otherwise the rejected EstimateGold index would
    // leave the 50000 to 1000000000 range from the first call in place instead of 0 to 0.
    center.SetServerRole(2);
    EXPECT_EQ(center.estimateGoldRange, std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(center.trailingStop, 7);

    // The profile still holds the role 2 choices at this point; only the center's working copies
    // go back to their defaults.
    center.SetServerRole(0);
    EXPECT_EQ(center.spreadRateRange, std::make_pair(0.0f, 0.0f));
    EXPECT_FALSE(center.excludeDayTradingForbidden);
    EXPECT_EQ(center.attackDown, 0.0f);
    EXPECT_EQ(center.trailingStop, 7);
}

// Ten ticks of 0.5 s are far beyond the 0.1 s wait, so it is the login state and not the timer
// that holds the request back.
TEST_F(GameCenterTest, SignedOutTickAsksForNoToken) {
    for (int i = 0; i < 10; ++i)
        center.Update(0.5f);
    EXPECT_TRUE(center.sent.empty());
}

TEST_F(GameCenterTest, SignedInMemberGetsOneTokenRequestPerExpiryAndTheTokenIsStored) {
    SignedIn();
    center.Update(0.05f);
    EXPECT_TRUE(center.sent.empty());  // 0.1 s after the expiry, not at once
    // 0.05 + 0.06 gives 0.11 s in total, just past the 0.1 s wait.
    center.Update(0.06f);
    ASSERT_EQ(center.sent.size(), 1u);
    HTTPRequest* request = center.sent[0].Get();
    EXPECT_EQ(request->method, HTTPRequest::kMethodPost);
    std::string appId;
    std::string appSecret;
    ASSERT_TRUE(request->FindFormField("appId", appId));
    ASSERT_TRUE(request->FindFormField("appSecret", appSecret));
    EXPECT_EQ(appId, ConfigNyrelDataAppId());
    EXPECT_EQ(appSecret, ConfigNyrelDataAppSecret());
    EXPECT_TRUE(center.dataTokenPending);

    // Five more seconds would be ample for another request if the pending flag did not block it.
    for (int i = 0; i < 5; ++i)
        center.Update(1.0f);
    EXPECT_EQ(center.sent.size(), 1u);  // pending: no second request

    AnswerOk(request, R"({"token":"tok-1"})");
    EXPECT_EQ(center.dataToken, "tok-1");
    EXPECT_FALSE(center.dataTokenPending);
    // The token reply also stamps this profile string with a time. The age check later reads it,
    // as OldTokenIsRenewedByTheAgeCheck shows by overwriting it with an old date.
    EXPECT_FALSE(profile.Vaziz2OvudeZizediDada.empty());
    const std::vector<UIMessage> messages = window.Take();
    std::optional<UIMessage> reply = FindMessage(messages, GameCenter::kMsgDataToken);
    ASSERT_TRUE(reply);
    EXPECT_EQ(ReplyStatus(*reply), 0);
}

// One kind of bad token reply and the status it must post. A failed transfer and a completed reply
// without a usable token carry different codes.
struct FailedTokenCase {
    const char* name;
    int32_t state;
    int32_t status;
    const char* body;
    int64_t expected;  // the status message 178 carries
};

// A failed or tokenless token reply is a failure, and the tick asks again after a growing wait instead of
// leaving the member at state 2 for good.
TEST_F(GameCenterTest, FailedTokenReplyIsRetriedWithGrowingDelay) {
    const FailedTokenCase cases[] = {
        {"server error", HTTPRequest::kStateFailed, 503, "", 9050},
        {"no token member", HTTPRequest::kStateCompleted, 200, R"({"other":"x"})", 9049},
        {"empty token", HTTPRequest::kStateCompleted, 200, R"({"token":""})", 9049},
        {"unreadable", HTTPRequest::kStateCompleted, 200, "{not json", 9049},
    };
    SignedIn();
    // The expected lower bound on the wait before a retry. It doubles with each failure, so with a
    // first delay D the second, third and fourth cases must wait at least about D, 2D and 4D.
    float expectedDelay = GameCenter::kDataTokenRetryFirst;
    for (const FailedTokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        size_t before = center.sent.size();
        // Run the tick until the next request goes out; it must not come before the backoff delay.
        float waited = 0.0f;
        // The 200 s limit on simulated time turns a retry that never comes into a failed assertion
        // instead of an endless loop.
        while (center.sent.size() == before && waited < 200.0f) {
            center.Update(0.05f);
            waited += 0.05f;
        }
        ASSERT_EQ(center.sent.size(), before + 1);
        // The first request follows the ordinary 0.1 s expiry wait and not a failure, so there is
        // no backoff to check yet.
        if (before > 0) {
            // The 0.06 s allowance covers one 0.05 s step plus the rounding error of the summed
            // floats.
            EXPECT_GE(waited, expectedDelay - 0.06f);
            expectedDelay *= 2.0f;
        }
        window.Take();
        Answer(center.sent.back().Get(), c.state, c.status, c.body);
        EXPECT_TRUE(center.dataToken.empty());
        EXPECT_FALSE(center.dataTokenPending);
        const std::vector<UIMessage> messages = window.Take();
        std::optional<UIMessage> reply = FindMessage(messages, GameCenter::kMsgDataToken);
        ASSERT_TRUE(reply);
        EXPECT_EQ(ReplyStatus(*reply), c.expected);
    }
    // A success afterwards ends the retries and resets the delay.
    size_t before = center.sent.size();
    // Allows 400 steps of 0.05 s, or 20 s, for the retry that follows the fourth failure.
    for (int i = 0; i < 400 && center.sent.size() == before; ++i)
        center.Update(0.05f);
    ASSERT_EQ(center.sent.size(), before + 1);
    AnswerOk(center.sent.back().Get(), R"({"token":"tok-1"})");
    EXPECT_EQ(center.dataToken, "tok-1");
    // Without the reset, the next unrelated failure would start from the long delay reached here.
    EXPECT_EQ(center.dataTokenRetryDelay, GameCenter::kDataTokenRetryFirst);
}

TEST_F(GameCenterTest, ExpiringDuringAPendingTokenRequestChangesNothing) {
    SignedIn();
    GiveDataToken();
    ASSERT_EQ(center.dataToken, "tok-1");

    // Two 401 replies in a row lead to one token request.
    center.ExpireDataToken();
    EXPECT_TRUE(center.dataToken.empty());
    // The total becomes two because the request answered in GiveDataToken still counts; the expiry
    // adds exactly one.
    center.Update(0.2f);
    EXPECT_EQ(center.CountSent("/auth"), 2);
    // This second expiry arrives while the renewal is unanswered. The following 0.2 s tick would
    // expose a timer that had been armed again, since that would fire after 0.1 s.
    center.ExpireDataToken();
    center.Update(0.2f);
    EXPECT_EQ(center.CountSent("/auth"), 2);
    EXPECT_TRUE(center.dataTokenPending);
}

TEST_F(GameCenterTest, OldTokenIsRenewedByTheAgeCheck) {
    SignedIn();
    GiveDataToken();
    // Has to come after GiveDataToken, because the token reply writes the current time into the
    // same string.
    profile.Vaziz2OvudeZizediDada = "2020/01/01 08:00:00";
    // Shortens the wait for the next age check so that a single 0.02 s tick runs it. Afterwards
    // the timer is back at its full 1800 s period.
    center.tokenAgeTimer = 0.01f;
    center.Update(0.02f);
    EXPECT_TRUE(center.dataToken.empty());
    EXPECT_EQ(center.tokenAgeTimer, 1800.0f);
}

TEST_F(GameCenterTest, WithATokenTheTickChecksTheTableAndTheTradingDay) {
    SignedIn();
    GiveDataToken();
    // Drops the token request, so the counts and the header loop below see only what the next tick
    // sends with the token.
    center.sent.clear();
    center.Update(0.2f);
    // No stock table and no last update: the table is fetched; the trading day is asked once per 1800 s.
    EXPECT_EQ(center.CountSent("api/data/BU25-14693b"), 1);
    EXPECT_EQ(center.CountSent("api/isTradingDay"), 1);
    EXPECT_EQ(center.stockTableTimer, 60.0f);
    EXPECT_EQ(center.tradingDayTimer, 1800.0f);
    for (const RefPtr<HTTPRequest>& request : center.sent) {
        EXPECT_EQ(request->headers, "Authorization:Bearer tok-1");
        EXPECT_EQ(request->method, HTTPRequest::kMethodGet);
    }
    // Index 1 relies on the tick sending the table request before the trading-day request.
    HTTPRequest* tradingDay = center.sent[1].Get();
    // The flag arrives as the text "1" and not as a JSON boolean.
    AnswerOk(tradingDay, R"({"isTradingDay":"1"})");
    EXPECT_TRUE(center.isTradingDay);
}

TEST_F(GameCenterTest, OneShotTimerFiresOnceEvenWhenAFrameOverrunsIt) {
    SignedIn();
    GiveDataToken();
    // Parks the two repeating timers well beyond the 30 s this test simulates, so that only the
    // four one-shot requests can appear in `sent`.
    center.stockTableTimer = 1000.0f;
    center.tradingDayTimer = 1000.0f;
    center.sent.clear();
    center.data13028bTimer = 0.05f;
    center.data10015bTimer = 0.1f;
    center.bondListTimer = 0.15f;
    center.brokerIdsTimer = 0.2f;
    // One 5 s frame passes all four deadlines at once. Each timer must fire and then disarm; one
    // that merely went negative and stayed due would send again in the five frames that follow.
    center.Update(5.0f);
    for (int i = 0; i < 5; ++i)
        center.Update(5.0f);
    EXPECT_EQ(center.CountSent("api/data/E4-13028b"), 1);
    EXPECT_EQ(center.CountSent("api/data/BU1-10015b"), 1);
    EXPECT_EQ(center.CountSent("api/data/BU1-10037b"), 1);
    EXPECT_EQ(center.CountSent("api/sc/brokerIds"), 1);
    EXPECT_EQ(center.sent.size(), 4u);
}

TEST_F(GameCenterTest, StockTableReplyFillsTheTableMovesToStateThreeAndStartsTheChain) {
    SignedIn();
    GiveDataToken();
    center.sent.clear();
    center.Update(0.2f);
    ASSERT_EQ(center.CountSent("api/data/BU25-14693b"), 1);
    HTTPRequest* table = center.sent[0].Get();
    window.Take();
    // Three row shapes are covered: twelve columns with group and concepts, ten columns without
    // them, and a two-column row that must be skipped. That is why the count is two and not three.
    AnswerOk(table, R"({"Data":[)"
                    R"(["2330","TSMC","24","Semis","A","Big","25930380","25930380","x","y","Group","AI"],)"
                    R"(["2317","Hon Hai","25","Electronics","B","Big","13862747","13862747","x","y"],)"
                    R"(["9999","short row"]]})");
    EXPECT_EQ(center.loginState, 3);
    EXPECT_TRUE(center.stockTableCurrent);
    EXPECT_EQ(StockPreset::Table().Count(), 2);
    StockPreset* tsmc = FindStock("2330");
    ASSERT_NE(tsmc, nullptr);
    EXPECT_EQ(tsmc->Name, "TSMC");
    EXPECT_EQ(tsmc->NumberOfShares, 25930380);
    EXPECT_EQ(tsmc->GroupName, "Group");
    EXPECT_EQ(tsmc->Concepts, "AI");
    StockPreset* honHai = FindStock("2317");
    ASSERT_NE(honHai, nullptr);
    EXPECT_EQ(honHai->GroupName, "");  // ten columns: no group or concepts
    // The table reply itself sends this request, so no further tick is needed between the two.
    EXPECT_EQ(center.CountSent("api/data/BU25-15023b"), 1);
    std::optional<UIMessage> reply = FindMessage(window.Take(), GameCenter::kMsgStockTable);
    ASSERT_TRUE(reply);
    EXPECT_EQ(ReplyStatus(*reply), 0);

    // A later reply updates a known stock in place instead of adding it again.
    RefPtr<HTTPRequest> again = GameCenter::NewRequest("https://127.0.0.1/t", HTTPRequest::kMethodGet, "");
    again->SetCallback(GameCenter::OnStockTableUpdateReply);
    AnswerOk(again.Get(), R"({"Data":[["2330","TSMC Renamed","24","Semis","A","Big","","1","x","y"]]})");
    EXPECT_EQ(StockPreset::Table().Count(), 2);
    // The pointer found earlier is read again on purpose: it shows the new name only if the
    // existing object was updated and not replaced.
    EXPECT_EQ(tsmc->Name, "TSMC Renamed");
    EXPECT_EQ(tsmc->NumberOfShares, 25930380);  // an empty column keeps the count
    // The row's seventh column is empty and its eighth is "1", so the share count stays while this
    // field changes. Each column is judged separately.
    EXPECT_EQ(tsmc->CommonStock, 1);
    center.sent.pop_back();  // the chain request this reply sent again

    // The chain's first reply keeps its body and arms the one-shot timers.
    HTTPRequest* chain = center.sent.back().Get();
    // The reply is kept as its whole text, not just the rows. The timers it arms have different
    // delays, which spreads the follow-up requests over several ticks.
    AnswerOk(chain, R"({"Data":[["a"]]})");
    EXPECT_EQ(center.data15023bText, R"({"Data":[["a"]]})");
    EXPECT_EQ(center.data13028bTimer, 0.05f);
    EXPECT_EQ(center.data10015bTimer, 0.1f);
    EXPECT_EQ(center.brokerIdsTimer, 0.2f);
}

TEST_F(GameCenterTest, EmptyStockTableAfterASuccessfulReplyReportsMinusOne) {
    SignedIn();
    GiveDataToken();
    center.sent.clear();
    center.Update(0.2f);
    window.Take();
    // The transfer succeeds and the JSON is valid, but the table was empty before and stays empty,
    // so the reader reports a failure of its own.
    AnswerOk(center.sent[0].Get(), R"({"Data":[]})");
    std::optional<UIMessage> reply = FindMessage(window.Take(), GameCenter::kMsgStockTable);
    ASSERT_TRUE(reply);
    EXPECT_EQ(ReplyStatus(*reply), -1);
}

// Converts calendar numbers to the std::tm convention of years since 1900 and months from 0: March
// 2026 becomes 126 and 2. The negative tm_isdst leaves daylight saving for mktime to determine.
// Weekday and day of year stay 0.
std::tm At(int year, int month, int day, int hour, int minute, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return t;
}

// A std::tm cannot express "never", so hasLast says whether `last` counts; when it is false, the
// check receives a null pointer.
struct DueCase {
    const char* name;
    std::tm now;
    bool hasLast;
    std::tm last;
    bool hasStocks;
    bool due;
};

// Needs no fixture, because the check is static and takes the time, the last update and the table
// state as arguments.
TEST(GameCenterStockTableTest, MorningTimesDecideWhetherTheTableIsFetched) {
    // Two morning moments matter, 08:35 and 08:55; a fetch is due when one of them falls between
    // the last update and now. From 08:40 to 08:45 neither passes, from 08:40 to 10:00 the later
    // one does. An empty table makes a fetch due even where the times alone would not. The
    // first-minute row is special: at 08:35:40 a fetch is due although the last one was at
    // 08:35:10.
    const DueCase cases[] = {
        {"never updated", At(2026, 3, 5, 10, 0), false, {}, true, true},
        {"updated after 08:55 with stocks", At(2026, 3, 5, 10, 0), true, At(2026, 3, 5, 9, 0), true, false},
        {"updated after 08:55 but empty", At(2026, 3, 5, 10, 0), true, At(2026, 3, 5, 9, 0), false, true},
        {"08:35 between last and now", At(2026, 3, 5, 8, 35, 30), true, At(2026, 3, 5, 8, 20), true, true},
        {"last in the window, now after it", At(2026, 3, 5, 10, 0), true, At(2026, 3, 5, 8, 40), true, true},
        {"last and now in the window", At(2026, 3, 5, 8, 45), true, At(2026, 3, 5, 8, 40), true, false},
        {"same but empty table", At(2026, 3, 5, 8, 45), true, At(2026, 3, 5, 8, 40), false, true},
        {"now in the first minute", At(2026, 3, 5, 8, 35, 40), true, At(2026, 3, 5, 8, 35, 10), true, true},
        {"now in the 08:55 minute", At(2026, 3, 5, 8, 55, 30), true, At(2026, 3, 5, 8, 50), true, true},
        {"yesterday evening", At(2026, 3, 5, 8, 0), true, At(2026, 3, 4, 20, 0), true, false},
        {"yesterday morning", At(2026, 3, 5, 10, 0), true, At(2026, 3, 4, 8, 0), true, true},
    };
    for (const DueCase& c : cases) {
        std::tm last = c.last;
        EXPECT_EQ(GameCenter::StockTableDue(c.now, c.hasLast ? &last : nullptr, c.hasStocks), c.due)
            << c.name;
    }
}

TEST_F(GameCenterTest, CurrentTableMovesStateTwoToThreeWithoutSending) {
    auto* stock = new StockPreset();
    // The table needs at least one stock, because an empty one would be fetched whatever the
    // update time says.
    stock->StockNo = "2330";
    StockPreset::Table().Add(stock);
    std::tm now{};
    // The date comes from the Taipei clock and not from the machine's local zone, where it could
    // already be a different day.
    GetTaipeiTime(now);
    char text[48];
    std::snprintf(text, sizeof text, "%d/%02d/%02d 23:59:59", now.tm_year + 1900, now.tm_mon + 1,
                  now.tm_mday);
    profile.LastUpdateTime = text;  // later than 08:55 today
    SignedIn();
    // Set directly, without a token reply. Without a token the request would return false before
    // it looked at the table.
    center.dataToken = "tok";
    // True here means the table is usable, not that something was sent. No message is queued
    // either, so a caller cannot wait for one in this case.
    EXPECT_TRUE(center.RequestStockTableUpdate(std::string()));
    EXPECT_TRUE(center.sent.empty());
    EXPECT_EQ(center.loginState, 3);
    EXPECT_TRUE(center.stockTableCurrent);
    EXPECT_TRUE(window.Take().empty());
}

// Each call must refuse before it reaches Send, which the empty `sent` confirms. The fixture
// starts without a token, so no preparation is needed.
TEST_F(GameCenterTest, RequestsOfTheTickNeedADataToken) {
    EXPECT_FALSE(center.RequestIsTradingDay(true, "x"));
    EXPECT_FALSE(center.RequestData15023b(true, "x"));
    EXPECT_FALSE(center.RequestData13028b(true, "x"));
    EXPECT_FALSE(center.RequestData10015b(true, "x"));
    EXPECT_FALSE(center.RequestBondList10037b("x", true));
    EXPECT_FALSE(center.RequestBrokerIds(true, "x"));
    EXPECT_FALSE(center.RequestStockTableUpdate("x"));
    EXPECT_TRUE(center.sent.empty());
}

// The pending flag blocks further requests until a reply clears it. If a refused send left it set,
// no reply would ever come and the token could not be requested again.
TEST_F(GameCenterTest, RefusedSendLeavesNoPendingFlag) {
    center.refuse = true;
    EXPECT_FALSE(center.RequestDataToken(true, "x"));
    EXPECT_FALSE(center.dataTokenPending);
    EXPECT_FALSE(center.RequestMarrowinToken("x"));
    EXPECT_FALSE(center.roleTokenPending.Any());
}

// One role service: the method that asks for its token, the config values the request must carry,
// the field that receives the token and the message that reports the outcome.
struct RoleTokenCase {
    bool (GameCenter::*request)(const std::string&);
    const char* (*base)();
    const char* (*appId)();
    std::string GameCenter::*token;
    int32_t message;
};

TEST_F(GameCenterTest, RoleTokensAreOneAtATimeAndOnlyANonEmptyTokenCounts) {
    const RoleTokenCase cases[] = {
        {&GameCenter::RequestMarrowinToken, ConfigMarrowinApiUrl, ConfigMarrowinAppId,
         &GameCenter::marrowinToken, GameCenter::kMsgMarrowinToken},
        {&GameCenter::RequestTarvikToken, ConfigTarvikApiUrl, ConfigTarvikAppId, &GameCenter::tarvikToken,
         GameCenter::kMsgTarvikToken},
        {&GameCenter::RequestOrvathToken, ConfigOrvathApiUrl, ConfigOrvathAppId, &GameCenter::orvathToken,
         GameCenter::kMsgOrvathToken},
        {&GameCenter::RequestHollinToken, ConfigHollinApiUrl, ConfigHollinAppId, &GameCenter::hollinToken,
         GameCenter::kMsgHollinToken},
    };
    for (const RoleTokenCase& c : cases) {
        SCOPED_TRACE(c.base());
        center.sent.clear();
        ASSERT_TRUE((center.*c.request)("tag"));
        EXPECT_TRUE(center.busy.back());
        EXPECT_FALSE((center.*c.request)("tag"));  // a burst of 401 replies renews once
        ASSERT_EQ(center.sent.size(), 1u);
        HTTPRequest* request = center.sent[0].Get();
        EXPECT_EQ(request->url, std::string(c.base()) + "auth");
        std::string appId;
        ASSERT_TRUE(request->FindFormField("appId", appId));
        EXPECT_EQ(appId, c.appId());

        window.Take();
        // A valid JSON reply with status 200 but no token must still count as a failure. It has to
        // clear the pending flag too, or the second request below would be refused.
        AnswerOk(request, R"({"message":"no token here"})");
        EXPECT_FALSE(center.roleTokenPending.Any());
        EXPECT_TRUE((center.*c.token).empty());
        std::optional<UIMessage> reply = FindMessage(window.Take(), c.message);
        ASSERT_TRUE(reply);
        EXPECT_NE(ReplyStatus(*reply), 0);

        // Also shows that a failed attempt does not lock the service: the same method is accepted
        // again at once.
        ASSERT_TRUE((center.*c.request)("tag"));
        AnswerOk(center.sent.back().Get(), R"({"token":"abc"})");
        EXPECT_EQ(center.*c.token, "abc");
        reply = FindMessage(window.Take(), c.message);
        ASSERT_TRUE(reply);
        EXPECT_EQ(ReplyStatus(*reply), 0);
    }
}

TEST_F(GameCenterTest, BearerRequestsRefuseAnEmptyTokenAndPlainHttp) {
    // The two refusals return null instead of a request. The first avoids an empty Authorization
    // header, the second keeps the token off an unencrypted connection.
    EXPECT_FALSE(GameCenter::NewBearerRequest("https://127.0.0.1/x", HTTPRequest::kMethodGet, "", "t"));
    EXPECT_FALSE(GameCenter::NewBearerRequest("http://127.0.0.1/x", HTTPRequest::kMethodGet, "tok", "t"));
    // The upper-case scheme must be accepted, since URL schemes are case-insensitive.
    RefPtr<HTTPRequest> request =
        GameCenter::NewBearerRequest("HTTPS://127.0.0.1/x", HTTPRequest::kMethodPost, "tok", "tag");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->headers, "Authorization:Bearer tok");
    EXPECT_EQ(request->requester, "tag");
    EXPECT_EQ(request->method, HTTPRequest::kMethodPost);
}

TEST_F(GameCenterTest, DataApiRequestCarriesItsTagsBackToTheReader) {
    // Static storage lets the lambda reach the tags without capturing anything, and only a lambda
    // without captures converts to a plain function pointer.
    static std::vector<std::string> seenTags;
    static std::optional<UIMessage> seenReply;
    auto reader = [](HTTPRequest* request) {
        seenTags = {GameCenter::ReplyTag(request, 0), GameCenter::ReplyTag(request, 1),
                    GameCenter::ReplyTag(request, 2)};
        GameCenter::PostReply(request, 146, -7, 3);
    };
    // Without a data token the request is refused even though its path, reader and tags are all
    // valid.
    EXPECT_FALSE(
        center.RequestDataApi("api/data/X/" + UrlPathKey("2330"), reader, true, "Screen", {"2330", "0"}));
    center.dataToken = "tok";
    // The slash shows that path and tags are treated differently: the URL carries the encoded
    // a%2Fb, so the key stays one path segment, while the reader gets the tag back as the original
    // a/b.
    ASSERT_TRUE(
        center.RequestDataApi("api/data/X/" + UrlPathKey("a/b"), reader, true, "Screen", {"a/b", "0"}));
    HTTPRequest* request = center.sent.back().Get();
    EXPECT_EQ(request->url, std::string(ConfigNyrelDataApiUrl()) + "api/data/X/a%2Fb");
    EXPECT_EQ(request->requester, "Screen");
    EXPECT_TRUE(center.busy.back());
    window.Take();
    AnswerOk(request, "[]");
    // Only two tags were given, so asking for index 2 yields an empty string instead of reading
    // past the end.
    EXPECT_EQ(seenTags, (std::vector<std::string>{"a/b", "0", ""}));
    seenReply = FindMessage(window.Take(), 146);
    ASSERT_TRUE(seenReply);
    EXPECT_EQ(ReplyStatus(*seenReply), -7);
    EXPECT_EQ(seenReply->p2, 3u);
}

TEST_F(GameCenterTest, LogoutResetsTheMemberButKeepsRoleAndBackOfficeToken) {
    // Comes before the direct assignments below, because selecting a role rewrites settings such
    // as attackUp and trailingStop.
    center.SetServerRole(2);
    SignedIn();
    GiveDataToken();
    center.loginState = 3;
    center.memberInfo.memberToken = "member";
    center.memberInfo.push_status = 1;
    center.marrowinToken = center.tarvikToken = center.orvathToken = center.hollinToken = "t";
    center.tessivoToken = "back-office";
    center.courseGroupId = "G1";
    center.attackUp = 2.0f;
    center.trailingStop = 30;
    center.data13028bTimer = center.data10015bTimer = center.bondListTimer = center.brokerIdsTimer = 1.0f;
    center.isTradingDay = true;
    auto* tactic = new TacticsRecord();
    center.tacticsList.Add(tactic);
    // Gives up the test's own reference, so the list is the one left holding the record when
    // Logout empties it.
    tactic->Release();

    center.Logout();
    EXPECT_EQ(center.loginState, 0);
    EXPECT_TRUE(center.dataToken.empty());
    EXPECT_TRUE(center.marrowinToken.empty());
    EXPECT_TRUE(center.tarvikToken.empty());
    EXPECT_TRUE(center.orvathToken.empty());
    EXPECT_TRUE(center.hollinToken.empty());
    EXPECT_TRUE(center.courseGroupId.empty());
    EXPECT_TRUE(center.memberInfo.memberToken.empty());
    EXPECT_EQ(center.memberInfo.push_status, 0);
    EXPECT_EQ(center.attackUp, 0.0f);
    // The role stays 2, but its settings return to the general defaults, 7 here and 0 for
    // attackUp, and not to the member's choices.
    EXPECT_EQ(center.trailingStop, 7);
    EXPECT_EQ(center.data13028bTimer, 0.0f);
    EXPECT_EQ(center.brokerIdsTimer, 0.0f);
    EXPECT_EQ(center.tacticsList.Size(), 0u);
    EXPECT_EQ(center.serverRole, 2);
    EXPECT_EQ(center.productId, ConfigRole2ProductId());
    EXPECT_EQ(center.tessivoToken, "back-office");
    // The trading day does not belong to the member, so it survives along with the role, the
    // product and the back-office token.
    EXPECT_TRUE(center.isTradingDay);

    // Signed out: the tick no longer asks for a data token.
    size_t before = center.sent.size();
    // Five simulated seconds would be enough for a token request if Logout had left the login
    // state or a timer active.
    for (int i = 0; i < 10; ++i)
        center.Update(0.5f);
    EXPECT_EQ(center.sent.size(), before);
}

TEST(MemberInfoTest, ReadTakesPresentKeysAndResetEmptiesEverything) {
    MemberInfo member;
    // This key is deliberately absent from the reply: Read must leave the field alone, so a
    // partial reply cannot wipe what is already known.
    member.email = "kept@example.com";
    DataNode reply;
    reply.GetOrAddChild("memberId").value = "M1";
    reply.GetOrAddChild("memberToken").value = "T1";
    reply.GetOrAddChild("nickname").value = "Lin";
    // Reply values are text, and Read converts this one to the integer 1.
    reply.GetOrAddChild("push_status").value = "1";
    member.Read(reply);
    EXPECT_EQ(member.memberId, "M1");
    EXPECT_EQ(member.memberToken, "T1");
    EXPECT_EQ(member.nickname, "Lin");
    EXPECT_EQ(member.email, "kept@example.com");
    EXPECT_EQ(member.push_status, 1);
    member.Reset();
    EXPECT_TRUE(member.memberId.empty());
    EXPECT_TRUE(member.email.empty());
    EXPECT_EQ(member.push_status, 0);
}

TEST(ServiceConfigTest, EndpointsAreSecureBasesAndTheStockFeedsShareOne) {
    // These addresses serve as prefixes: callers append a path directly, as in the base plus
    // "auth". Each must therefore end in a slash, or the path would run into the last segment.
    const char* (*const bases[])() = {ConfigNyrelDataApiUrl, ConfigMarrowinApiUrl, ConfigDrexoApiUrl,
                                      ConfigTarvikApiUrl,    ConfigOrvathApiUrl,   ConfigVeldranApiUrl,
                                      ConfigHollinApiUrl,    ConfigSkelvarApiUrl,  ConfigManagementApiUrl,
                                      ConfigTradeApiUrl,     ConfigMediaServiceUrl};
    for (auto base : bases) {
        std::string url = base();
        EXPECT_TRUE(IsSecureServiceUrl(url.c_str())) << url;
        EXPECT_EQ(url.back(), '/') << url;
    }
    // These addresses are checked for a secure scheme only; no trailing slash is required of them.
    EXPECT_TRUE(IsSecureServiceUrl(ConfigTessivoDataTransUrl()));
    EXPECT_TRUE(IsSecureServiceUrl(ConfigDrexoWsUrl()));
    EXPECT_TRUE(IsSecureServiceUrl(ConfigTarvikWsUrl()));
    EXPECT_TRUE(IsSecureServiceUrl(ConfigLumeriFutureWsUrl()));
    EXPECT_STREQ(ConfigLumeriStockWsUrl(), ConfigIndexWsUrl());
    EXPECT_STREQ(ConfigLumeriStockWsUrl(), ConfigNyrelStockWsUrl());
    // The refusals cover plain HTTP, plain WebSocket, a prefix cut off before its second slash,
    // and null, which must return false instead of being read.
    EXPECT_FALSE(IsSecureServiceUrl("http://example.com/"));
    EXPECT_FALSE(IsSecureServiceUrl("ws://example.com/"));
    EXPECT_FALSE(IsSecureServiceUrl("https:/"));
    EXPECT_FALSE(IsSecureServiceUrl(nullptr));
}

// The expected form of one configured value: its exact length and the characters it may consist
// of.
struct CredentialCase {
    const char* (*value)();
    size_t length;
    const char* alphabet;
};

TEST(ServiceConfigTest, CredentialsAndProductCodesHaveTheirForms) {
    const char* digits = "0123456789";
    const char* hex = "0123456789abcdef";
    const CredentialCase cases[] = {
        {ConfigNyrelDataAppId, 17, digits}, {ConfigNyrelDataAppSecret, 32, hex},
        {ConfigMarrowinAppSecret, 32, hex}, {ConfigTarvikAppSecret, 32, hex},
        {ConfigOrvathAppId, 13, digits},    {ConfigHollinAppId, 13, digits},
        {ConfigHollinAppSecret, 32, hex},   {ConfigTessivoAppId, 32, hex},
        {ConfigRole0ProductId, 20, digits}, {ConfigRole2ProductId, 20, digits},
        {ConfigRole3ProductId, 20, digits}, {ConfigRole4ProductId, 20, digits},
        {ConfigRole5ProductId, 20, digits}, {ConfigDefaultProductId, 20, digits},
    };
    for (const CredentialCase& c : cases) {
        std::string text = c.value();
        EXPECT_EQ(text.size(), c.length) << text;
        // npos means that no character outside the alphabet was found. The hex alphabet is lower
        // case only, so an upper-case digit would fail.
        EXPECT_EQ(text.find_first_not_of(c.alphabet), std::string::npos) << text;
    }
    // These two identifiers mix a letter with digits, so one alphabet cannot describe them: a W
    // and then 13 digits. The digit search starts at index 1 to step over the letter.
    for (auto id : {ConfigMarrowinAppId, ConfigTarvikAppId}) {
        std::string text = id();
        // An ASSERT and not an EXPECT, because the index and the search offset below presume a
        // text of this length.
        ASSERT_EQ(text.size(), 14u);
        EXPECT_EQ(text[0], 'W');
        EXPECT_EQ(text.find_first_not_of(digits, 1), std::string::npos);
    }
    EXPECT_STREQ(ConfigVersionText(), "1.10.0");
    EXPECT_STREQ(ConfigBuildText(), ".2");
}

}  // namespace
