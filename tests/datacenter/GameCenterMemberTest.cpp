// Member account requests end to end against the service simulator over HTTPS: sign-in to state 3, failures,
// token renewal and the other account calls.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/platform/HTTPConnectionImp.h"
#include "app/platform/InternetStateImp.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ReplyTestSupport.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/AppNotification.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StockPreset.h"
#include "net/HTTPRequest.h"
#include "support/TestSupport.h"

using replytest::Children;
using replytest::ChildText;
using replytest::RecordingManager;
using replytest::Status;
using testsupport::Simulator;

namespace {

// The simulator signs this account in with this password; any other password gives 1067, as the
// login failure cases show.
const char kAccount[] = "0912345678";
const char kPassword[] = "Sim-pass-2468";

// Runs a real GameCenter over a real HTTPS connection to the simulator. Nothing moves by itself:
// the tests send a request, RunUntil turns the frames, and the results are read from the window's
// messages, the center's fields and the simulator's own log of what it received.
class GameCenterMemberTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Simulator::Available()) << "the suite needs the simulator fixture";
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Built from the test's name, so that tests do not share state on the simulator:
        // AccountCallsAfterSignIn works under "/dcreq-AccountCallsAfterSignIn/".
        scope = std::string("/dcreq-") + info->name() + "/";
        connection.SetCaFile(Simulator::CaFile());
        // Every service base shares the configured origin; the scope keeps this test's accounts and rules
        // apart.
        connection.SetHostRewrite(ConfigManagementApiUrl(),
                                  "https://127.0.0.1:" + std::to_string(Simulator::Port("https")) + scope);
        // Starts the scope afresh, since a simulator that outlives the run would otherwise keep
        // what an earlier one left, such as the number the registration test takes.
        Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        window.SetCurrent();
        // Forces the state so that the results do not hang on the network of the machine running
        // the tests.
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        // The stock table is shared by the whole process; the sign-in test's check that it holds
        // entries proves something only if it starts empty.
        StockPreset::Table().Clear();
        // The role decides which product id is sent; the sign-in test expects the one for role 0.
        center.SetServerRole(0);
    }
    // Undoes the process-wide settings, which would otherwise reach later tests: the offline test
    // leaves the network forced off and the account test leaves an app version behind.
    void TearDown() override {
        InternetStateImp::Instance()->ForceStatus(-1);
        StockPreset::Table().Clear();
        AppNotificationImp::Instance()->SetAppVersion("");
    }

    // Takes the inside of a JSON object without its braces and puts it after the scope's path, so
    // "times":1,"status":503 becomes {"path":"/dcreq-.../","times":1,"status":503}.
    void AddRule(const std::string& fields) {
        std::string reply =
            Simulator::Control("POST", "/service/rule", R"({"path":")" + scope + "\"," + fields + "}");
        // The simulator echoes a rule it accepted. Without this check a mistyped one would leave
        // the service answering normally, and the test would fail later for a reason that is hard
        // to find.
        ASSERT_NE(reply.find("\"rule\""), std::string::npos) << reply;
    }

    // Runs frames (transfers, messages, the tick) until `done` holds; false after the guard deadline.
    bool RunUntil(const std::function<bool()>& done) {
        // The limit is wide, since it only stops a test whose condition never comes true; a
        // passing test leaves the loop as soon as it can.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            // The order matters: Poll finishes transfers, Pump delivers the messages they posted,
            // and the condition is tested before Update can start anything new in that frame.
            connection.Poll();
            window.Pump();
            if (done())
                return true;
            // Each frame tells the center that 0.05 s have passed while the loop sleeps 2 ms, so
            // the center's timers run up to 25 times faster than the clock.
            center.Update(0.05f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Looks through everything recorded so far, so a message left from an earlier request ends the
    // wait at once. Clear window.messages before repeating a request.
    bool RunUntilMessage(int32_t id) {
        return RunUntil([&] {
            for (const UIMessage& message : window.messages)
                if (message.id == id)
                    return true;
            return false;
        });
    }
    // The first message with that id.
    UIMessage Message(int32_t id) {
        // Returns the oldest match, which is another reason to clear the messages between two
        // requests with the same id.
        for (const UIMessage& message : window.messages)
            if (message.id == id)
                return message;
        // Records the failure but lets the test go on with a default message, so further failures
        // may follow from this one.
        ADD_FAILURE() << "no message " << id;
        return UIMessage{};
    }

    // The simulator's log of this scope's requests with that code.
    std::vector<DataNode> Logged(const std::string& txid) {
        DataNode root;
        JsonDoc(&root).Parse(Simulator::Control("GET", "/service/requests?path=" + scope));
        // Children gives pointers into root, which ends with this call, so the matching entries
        // are copied out.
        std::vector<DataNode> out;
        for (DataNode* request : Children(root, "requests"))
            if (ChildText(*request, "txid") == txid)
                out.push_back(*request);
        return out;
    }
    // Counts token requests to whatever service, by the end of their path.
    int AuthRequests() {
        DataNode root;
        JsonDoc(&root).Parse(Simulator::Control("GET", "/service/requests?path=" + scope));
        int count = 0;
        for (DataNode* request : Children(root, "requests")) {
            const std::string path = ChildText(*request, "path");
            // The length is tested first, because size() - 5 would wrap around on a shorter path.
            count += path.size() >= 5 && path.compare(path.size() - 5, 5, "/auth") == 0 ? 1 : 0;
        }
        return count;
    }
    // The log keeps parameters as name and value pairs in the order they were sent, so comparing
    // this list checks the order as well as the names.
    static std::vector<std::string> ParamNames(DataNode& request) {
        std::vector<std::string> names;
        for (DataNode* pair : Children(request, "params"))
            if (!pair->children.empty())
                names.push_back(pair->children[0].value);
        return names;
    }
    // Gives "(absent)" when the parameter was not sent, which keeps that case apart from one sent
    // with an empty value.
    static std::string ParamValue(DataNode& request, const std::string& name) {
        for (DataNode* pair : Children(request, "params"))
            if (pair->children.size() == 2 && pair->children[0].value == name)
                return pair->children[1].value;
        return "(absent)";
    }

    // The path prefix that ties the host rewrite, the rules and the log queries together; they
    // must all use the same one.
    std::string scope;
    RecordingManager window;
    HTTPConnectionImp connection;
    // Declared after the connection because it takes its address, and therefore destroyed before
    // it.
    GameCenter center{&connection};
};

TEST_F(GameCenterMemberTest, AMemberSignsInToState3) {
    ASSERT_TRUE(center.RequestLogin(kAccount, kPassword, "LoginUI"));
    // The state climbs with the replies: 1 once the login is accepted, 2 with the member
    // information, and 3 when the data token is there too.
    ASSERT_TRUE(RunUntil([&] { return center.loginState == 3; })) << "state " << center.loginState;
    EXPECT_EQ(Status(Message(GameCenter::kMsgMemberInfo)), 0);
    EXPECT_EQ(window.Count(GameCenter::kMsgLoginFailed), 0);
    EXPECT_EQ(center.memberInfo.memberId, "M10024680");
    EXPECT_EQ(center.memberInfo.broker_account, "9A95-0012468");
    EXPECT_EQ(center.memberInfo.push_status, 1);
    // With a start position of 0, rfind can match only at the front, so this is a prefix test.
    EXPECT_EQ(center.memberInfo.memberToken.rfind("mt-", 0), 0u);
    EXPECT_FALSE(center.dataToken.empty());
    EXPECT_TRUE(center.stockTableCurrent);
    EXPECT_GT(StockPreset::Table().Count(), 0);

    // The service read both envelopes, with their checksums, and the parameters in order.
    std::vector<DataNode> logins = Logged("ZRK_O_01");
    // Must be exactly one: a second entry would mean that the login was sent twice, and an empty
    // list could not be indexed.
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(ChildText(logins[0], "checksumOk"), "true");
    EXPECT_EQ(ParamNames(logins[0]), (std::vector<std::string>{"account", "pwd", "productId", "deviceType",
                                                               "deviceToken", "deviceUUID", "checksum"}));
    EXPECT_EQ(ParamValue(logins[0], "productId"), ConfigRole0ProductId());
    std::vector<DataNode> infos = Logged("ZRK_O_06");
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(ChildText(infos[0], "checksumOk"), "true");
    // The second request is built from the first one's reply, as it carries the member token that
    // the login returned.
    EXPECT_EQ(ParamValue(infos[0], "memberToken"), center.memberInfo.memberToken);
}

TEST_F(GameCenterMemberTest, EmptyAccountOrPasswordSendsNothing) {
    EXPECT_FALSE(center.RequestLogin("", kPassword, ""));
    EXPECT_FALSE(center.RequestLogin(kAccount, "", ""));
    // A refused call leaves no request in the log and, as the next line shows, no failure message.
    // The false it returns is all a caller gets.
    EXPECT_TRUE(Logged("ZRK_O_01").empty());
    EXPECT_EQ(window.Pump().size(), 0u);
}

// Each failure of the login reply: message 70 with its code, nobody signed in.
TEST_F(GameCenterMemberTest, LoginFailuresReachTheScreenWithTheirCodes) {
    struct Case {
        const char* rule;  // empty: the wrong password itself
        int64_t code;
        // The text a server notice must carry, or null when no notice may appear.
        const char* notice;
    };
    // HTTP 404 and 500 keep their number, while 503 and a cut-off reply give 9038. A result that
    // is not a number gives -1, and an envelope that cannot be read or a login without a member
    // token gives 9037. Results 912 and 943 also bring a notice.
    const Case cases[] = {
        {"", 1067, nullptr},
        {R"("status":503)", 9038, nullptr},
        {R"("status":404)", 404, nullptr},
        {R"("status":500)", 500, nullptr},
        {R"("truncate":10)", 9038, nullptr},
        {R"("result":"912","message":"maintenance until 08:00")", 912, "maintenance until 08:00"},
        {R"("result":"943","message":"please update")", 943, "please update"},
        {R"("result":"ok")", -1, nullptr},
        {R"("result":null)", -1, nullptr},
        {R"("envelope":"missing")", 9037, nullptr},
        {R"("envelope":"garbage")", 9037, nullptr},
        {R"("envelope":"badPadding")", 9037, nullptr},
        {R"("envelope":"notJson")", 9037, nullptr},
        {R"("envelope":"plain")", 9037, nullptr},
        {R"("override":{"memberToken":null})", 9037, nullptr},
        {R"("override":{"memberToken":""})", 9037, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // Each case gets a clean scope, so a rule that the previous one did not use up cannot
        // answer here.
        Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        if (*c.rule)
            AddRule(std::string(R"("txid":"ZRK_O_01","times":1,)") + c.rule);
        // Without this the wait below would be satisfied by the previous case's failure message.
        window.messages.clear();
        ASSERT_TRUE(center.RequestLogin(kAccount, *c.rule ? kPassword : "wrong-password", ""));
        ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgLoginFailed));
        EXPECT_EQ(Status(Message(GameCenter::kMsgLoginFailed)), c.code);
        EXPECT_EQ(center.loginState, 0);
        EXPECT_TRUE(center.memberInfo.memberToken.empty());
        int notices = 0;
        for (const UIMessage& message : window.messages) {
            if (message.id != GameCenter::kMsgServerNotice)
                continue;
            ++notices;
            // The text is dereferenced on the next line, so a notice without one has to end the
            // test here.
            ASSERT_TRUE(message.text);
            // The fallback to "" keeps an unexpected notice a plain mismatch, since a string
            // cannot be compared with a null pointer.
            EXPECT_EQ(*message.text, c.notice ? c.notice : "");
        }
        EXPECT_EQ(notices, c.notice ? 1 : 0);
    }
}

TEST_F(GameCenterMemberTest, TimeOutAndOfflineFailures) {
    // The reply is held back for 4000 ms, longer than these limits allow, so the transfer is given
    // up and reported as 408.
    connection.SetTimeouts(1, 1, 1);
    AddRule(R"("txid":"ZRK_O_01","times":1,"delayMs":4000)");
    ASSERT_TRUE(center.RequestLogin(kAccount, kPassword, ""));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgLoginFailed));
    EXPECT_EQ(Status(Message(GameCenter::kMsgLoginFailed)), 408);

    window.messages.clear();
    // The 503 that gives 9038 while the network is reachable is reported as 9039 here: being
    // offline takes precedence over the status.
    InternetStateImp::Instance()->ForceStatus(InternetStateImp::kNotReachable);
    AddRule(R"("txid":"ZRK_O_01","times":1,"status":503)");
    ASSERT_TRUE(center.RequestLogin(kAccount, kPassword, ""));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgLoginFailed));
    EXPECT_EQ(Status(Message(GameCenter::kMsgLoginFailed)), 9039);
}

// The login itself succeeded, so the state stays at 1 and does not fall back to 0, though the
// screen gets the same failure message as for a refused login.
TEST_F(GameCenterMemberTest, AFailedMemberInformationReplyLeavesState1) {
    AddRule(R"("txid":"ZRK_O_06","times":1,"result":"943","message":"notice")");
    ASSERT_TRUE(center.RequestLogin(kAccount, kPassword, ""));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgLoginFailed));
    EXPECT_EQ(Status(Message(GameCenter::kMsgLoginFailed)), 943);
    EXPECT_EQ(center.loginState, 1);
    // Waited for separately, since the notice need not have arrived in the same frame as the
    // failure.
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgServerNotice));
    EXPECT_EQ(*Message(GameCenter::kMsgServerNotice).text, "notice");
}

// The test asks for nothing after the login; the center repeats the token request on its own while
// the frames run.
TEST_F(GameCenterMemberTest, FailedDataTokenRepliesAreRetriedUntilSignInCompletes) {
    AddRule(R"("route":"auth","times":2,"status":503)");
    ASSERT_TRUE(center.RequestLogin(kAccount, kPassword, ""));
    ASSERT_TRUE(RunUntil([&] { return center.loginState == 3; })) << "state " << center.loginState;
    int tokenReplies = 0;
    for (const UIMessage& message : window.messages)
        tokenReplies += message.id == GameCenter::kMsgDataToken ? 1 : 0;
    // Two replies with 503 and the good third one each post a message.
    EXPECT_EQ(tokenReplies, 3);
}

TEST_F(GameCenterMemberTest, AnExpiredTokenIsRenewedAfter401) {
    ASSERT_TRUE(center.RequestLogin(kAccount, kPassword, ""));
    ASSERT_TRUE(RunUntil([&] { return center.loginState == 3; }));
    // Let the start-up chain that follows the stock table settle.
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgData15023b));
    // Kept for comparison, to show that the renewal brought a different token and did not restore
    // the old one.
    const std::string oldToken = center.dataToken;
    // Ends the tokens on the service's side only, so the center goes on using its own until a
    // reply says 401.
    Simulator::Control("POST", "/service/expire", R"({"path":")" + scope + R"("})");

    window.messages.clear();
    ASSERT_TRUE(center.RequestData15023b(false, "screen"));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgData15023b));
    ASSERT_EQ(Status(Message(GameCenter::kMsgData15023b)), 401);
    // What a screen does with 401; a second 401 while the renewal is pending asks for nothing more.
    center.ExpireDataToken();
    // ExpireDataToken leaves the sending to Update. The loop calls Update alone and no Poll, so
    // the renewal's reply cannot be taken in and is sure to be still pending at the second
    // ExpireDataToken.
    for (int frame = 0; frame < 10 && !center.dataTokenPending; ++frame)
        center.Update(0.05f);
    ASSERT_TRUE(center.dataTokenPending);
    center.ExpireDataToken();
    // The wait ends on a token that is not empty, which works because expiring clears the old one
    // first.
    ASSERT_TRUE(RunUntil([&] { return !center.dataToken.empty(); }));
    EXPECT_NE(center.dataToken, oldToken);
    EXPECT_EQ(AuthRequests(), 2);  // the sign-in's and one renewal

    window.messages.clear();
    // The refused request is not repeated by the center; the screen has to ask again, and now
    // succeeds.
    ASSERT_TRUE(center.RequestData15023b(false, "screen"));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgData15023b));
    EXPECT_EQ(Status(Message(GameCenter::kMsgData15023b)), 0);
}

// The data API's failures as its reader reports them to the screen that asked.
TEST_F(GameCenterMemberTest, DataApiFailuresReachTheScreenWithTheirCodes) {
    ASSERT_TRUE(center.RequestLogin(kAccount, kPassword, ""));
    ASSERT_TRUE(RunUntil([&] { return center.loginState == 3; }));
    // The start-up chain makes this same request by itself. It has to be over first, or it would
    // use up the one-time rule meant for the request below.
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgData15023b));
    struct Case {
        const char* rule;
        int64_t code;
    };
    // The same faults carry other codes than at login: 503 and a cut-off reply give 9050 instead
    // of 9038, and a body that does not parse gives 9049. The statuses 404 and 408 are passed on
    // as they are.
    const Case cases[] = {
        {R"("status":503)", 9050}, {R"("status":404)", 404},     {R"("status":408)", 408},
        {R"("truncate":3)", 9050}, {R"("body":"<html>")", 9049}, {R"("body":"{\"Data\":[[\"1\"]")", 9049},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        AddRule(std::string(R"("route":"BU25-15023b","times":1,)") + c.rule);
        window.messages.clear();
        ASSERT_TRUE(center.RequestData15023b(false, "screen"));
        ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgData15023b));
        EXPECT_EQ(Status(Message(GameCenter::kMsgData15023b)), c.code);
    }
}

// A "dataTransNoAes.do" service answering 911: the quoted data-transfer reader reports 1911.
TEST_F(GameCenterMemberTest, Result911OfAPlainReplyServiceGives1911) {
    // The reply callback captures nothing, so it leaves its results in statics. They are set again
    // below because they would keep their values if the test ran twice in one process.
    static int32_t seen = 0;
    static bool read = false;
    seen = 0;
    read = false;
    AddRule(R"("txid":"DKF_O_03","times":1,"result":"911","message":"")");
    // Builds the request by hand from the center's helpers. The parameters must be complete before
    // SetDataTransBody, which makes the body from request->params.
    RefPtr<HTTPRequest> request = GameCenter::NewRequest(
        std::string(ConfigDrexoApiUrl()) + "dataTransNoAes.do", HTTPRequest::kMethodPost, "");
    GameCenter::AddRequestParam(request.Get(), "stockNo", "2330", true);
    GameCenter::AddDeviceParams(request.Get(), false);
    GameCenter::SetDataTransBody(request.Get(), "DKF_O_03", request->params, false);
    ASSERT_TRUE(center.SendRequest(
        request,
        [](HTTPRequest* done) {
            DataNode document;
            // Holds the parser's verdict for one line and is then set to true in any case, since
            // the wait below uses it as the sign that the callback has run.
            read = GameCenter::Instance()->ParseEncryptedQuotedReply(done, &document, &seen);
            // A successful parse would leave 0 here, so 1911 can only come from a reply that the
            // parser rejected.
            seen = read ? 0 : seen;
            read = true;
        },
        false));
    ASSERT_TRUE(RunUntil([] { return read; }));
    EXPECT_EQ(seen, 1911);
}

TEST_F(GameCenterMemberTest, RegistrationSignsTheNewMemberIn) {
    ASSERT_TRUE(center.RequestRegister("0987000111", "0987000111", "New-pass-1", "New-pass-1", "246810", ""));
    // No login is requested here: the registration goes on to sign the new member in by itself.
    ASSERT_TRUE(RunUntil([&] { return center.loginState == 2; }));
    EXPECT_EQ(Status(Message(GameCenter::kMsgRegister)), 0);
    EXPECT_EQ(center.memberInfo.account, "0987000111");
    // 73 came before the sign-in's 83.
    size_t registered = 0, signedIn = 0;
    // Keeps the last position of each message. One that did not arrive stays at 0, so a missing
    // member message would fail the comparison below.
    for (size_t i = 0; i < window.messages.size(); ++i) {
        registered = window.messages[i].id == GameCenter::kMsgRegister ? i : registered;
        signedIn = window.messages[i].id == GameCenter::kMsgMemberInfo ? i : signedIn;
    }
    EXPECT_LT(registered, signedIn);

    window.messages.clear();
    // The two passwords differ as well, but the code is the one for the account, so that is what
    // the service reports.
    ASSERT_TRUE(center.RequestRegister("0987000111", "0987000111", "a", "b", "246810", ""));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgRegister));
    EXPECT_EQ(Status(Message(GameCenter::kMsgRegister)), 1061);  // the account is taken now
}

TEST_F(GameCenterMemberTest, AccountCallsAfterSignIn) {
    ASSERT_TRUE(center.RequestLogin(kAccount, kPassword, ""));
    // Accepts 3 too, because the state can move on before the condition is looked at, and these
    // calls need no more than the member information.
    ASSERT_TRUE(RunUntil([&] { return center.loginState >= 2; }));

    // Only the text "1" switches push on: 2 stores 0.
    ASSERT_TRUE(center.RequestPushStatus(2, ""));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgPushStatus));
    EXPECT_EQ(Status(Message(GameCenter::kMsgPushStatus)), 0);
    // It was 1 after sign-in, as AMemberSignsInToState3 shows, so 0 proves that the reply changed
    // it.
    EXPECT_EQ(center.memberInfo.push_status, 0);

    struct Version {
        const char* app;
        uint64_t bits;
    };
    // The simulator publishes 1.10.0.2 as both the current and the update version.
    for (Version version : {Version{"1.10.0.1", 3}, Version{"1.10.0.2", 0}, Version{"1.10.0.3", 0}}) {
        AppNotificationImp::Instance()->SetAppVersion(version.app);
        window.messages.clear();
        center.SetServerRole(2);
        ASSERT_TRUE(center.RequestVersionInfo(""));
        ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgVersionInfo));
        EXPECT_EQ(Status(Message(GameCenter::kMsgVersionInfo)), 0);
        EXPECT_EQ(Message(GameCenter::kMsgVersionInfo).p2, version.bits) << version.app;
    }
    std::vector<DataNode> versions = Logged("ZRK_O_10");
    ASSERT_FALSE(versions.empty());
    // Server role 2 sends the product id named for role 6, so the numbers in the config names are
    // not the role numbers.
    EXPECT_EQ(ParamValue(versions.back(), "productId"), ConfigRole6ProductId());

    window.messages.clear();
    ASSERT_TRUE(center.RequestDeviceRegistration("0912345678"));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgDeviceRegistration));
    EXPECT_EQ(Status(Message(GameCenter::kMsgDeviceRegistration)), 0);
    std::vector<DataNode> devices = Logged("ZRK_O_28");
    ASSERT_EQ(devices.size(), 1u);
    // This call sends no deviceToken, unlike the other requests in this test whose parameters are
    // checked.
    EXPECT_EQ(ParamNames(devices[0]),
              (std::vector<std::string>{"mobile", "deviceType", "deviceUUID", "checksum"}));
    EXPECT_EQ(ParamValue(devices[0], "deviceType"), "I");

    // Calls whose only effect is their message: the service's result reaches the screen.
    struct Call {
        const char* name;
        std::function<bool()> send;
        int32_t message;
        int64_t status;
        const char* code;
        std::vector<std::string> params;
    };
    // Refusals such as 1061, 1064 and 1065 come from the service, so those requests are sent all
    // the same and must be complete. Changing the password and sending mail start with the member
    // token, and so depend on the sign-in above.
    const Call calls[] = {
        {"account taken",
         [&] { return center.RequestAccountCheck(kAccount, ""); },
         GameCenter::kMsgAccountCheck,
         1061,
         "ZRK_O_03",
         {"account", "productId", "deviceType", "deviceToken", "deviceUUID", "checksum"}},
        {"verification code",
         [&] { return center.RequestVerifyCode("0912000000", 3, ""); },
         GameCenter::kMsgVerifyCode,
         0,
         "ZRK_O_05",
         {"mobile", "type", "deviceType", "deviceToken", "deviceUUID", "checksum"}},
        {"reset unknown account",
         [&] { return center.RequestResetPassword("0900000000", ""); },
         GameCenter::kMsgResetPassword,
         1064,
         "ZRK_O_09",
         {"account", "productId", "deviceType", "deviceToken", "deviceUUID", "checksum"}},
        {"passwords differ",
         [&] { return center.RequestChangePassword("x1", "x2", ""); },
         GameCenter::kMsgChangePassword,
         1065,
         "ZRK_O_08",
         {"memberToken", "pwd1", "pwd2", "productId", "deviceType", "deviceToken", "deviceUUID", "checksum"}},
        {"feedback mail",
         [&] { return center.RequestSendMail(2, "text \"quoted\"", "r@example.com", "subj", ""); },
         GameCenter::kMsgSendMail,
         0,
         "ZRK_O_22",
         {"memberToken", "productId", "type", "content", "model", "currentVersion", "os", "receiver",
          "subject", "deviceType", "deviceToken", "deviceUUID", "checksum"}},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.name);
        window.messages.clear();
        ASSERT_TRUE(call.send());
        ASSERT_TRUE(RunUntilMessage(call.message));
        EXPECT_EQ(Status(Message(call.message)), call.status);
        // The log keeps growing through the test, so the newest entry with this code is the one to
        // look at.
        std::vector<DataNode> logged = Logged(call.code);
        ASSERT_FALSE(logged.empty());
        EXPECT_EQ(ChildText(logged.back(), "checksumOk"), "true");
        EXPECT_EQ(ParamNames(logged.back()), call.params);
    }
}

}  // namespace
