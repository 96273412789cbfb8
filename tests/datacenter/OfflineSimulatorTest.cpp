// GameCenterSimulator: one held request, delivery on demand, answers from its document with code 0 as
// success.
#include <gtest/gtest.h>

#include <string>

#include "datacenter/OfflineSimulator.h"
#include "datacenter/ReplyTestSupport.h"
#include "foundation/DataNode.h"
#include "net/HTTPRequest.h"

using replytest::ChildText;
using replytest::RecordingManager;

namespace {

class OfflineSimulatorTest : public ::testing::Test {
protected:
    void SetUp() override { window.SetCurrent(); }

    RecordingManager window;
    GameCenterSimulator simulator{nullptr};
};

TEST_F(OfflineSimulatorTest, ASecondSendDropsTheFirstWithoutItsCallbackAndDeliverRunsOnlyTheSecond) {
    int firstCalls = 0;
    int secondCalls = 0;
    bool destroyed = false;
    struct Watched : HTTPRequest {
        bool* gone;
        explicit Watched(bool* flag) : HTTPRequest("https://h/a", kMethodGet, false, false), gone(flag) {}
        ~Watched() override { *gone = true; }
    };
    RefPtr<HTTPRequest> first = RefPtr<HTTPRequest>::Adopt(new Watched(&destroyed));
    HTTPRequest* firstRaw = first.Get();
    first->SetCallback([&](HTTPRequest*) { ++firstCalls; });
    ASSERT_TRUE(simulator.Send(first.Get(), true));
    first.Detach();  // the simulator took this reference
    RefPtr<HTTPRequest> second = GameCenter::NewRequest("https://h/b", HTTPRequest::kMethodGet, "");
    HTTPRequest* secondRaw = second.Get();
    second->SetCallback([&](HTTPRequest* r) { secondCalls += r == secondRaw; });
    ASSERT_TRUE(simulator.Send(second.Get(), false));
    second.Detach();
    EXPECT_TRUE(destroyed);  // the simulator held the only reference
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(simulator.Pending(), secondRaw);
    EXPECT_EQ(secondRaw->managerIndex, -1);

    // The first one's busy indicator went on and, since it will never answer, off again.
    window.Pump();
    ASSERT_EQ(window.messages.size(), 2u);
    EXPECT_EQ(window.messages[0].p1, 1u);
    EXPECT_EQ(window.messages[0].p2, reinterpret_cast<uintptr_t>(firstRaw));
    EXPECT_EQ(window.messages[1].p1, 0u);

    simulator.Deliver();
    EXPECT_EQ(secondCalls, 1);
    EXPECT_EQ(simulator.Pending(), nullptr);
    simulator.Deliver();  // nothing held: nothing happens
    EXPECT_EQ(secondCalls, 1);
}

TEST_F(OfflineSimulatorTest, EncryptedReadsAnswerFromTheDocumentAndCodeZeroIsSuccess) {
    RefPtr<HTTPRequest> request = GameCenter::NewRequest("https://h/a", HTTPRequest::kMethodPost, "");
    DataNode document;
    int32_t code = -1;
    EXPECT_TRUE(simulator.ParseEncryptedReply(request.Get(), &document, &code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ChildText(document, "result"), "0");

    DataNode reply;
    reply.GetOrAddChild("memberToken").value = "tok";
    reply.GetOrAddChild("result").value = "0";
    simulator.SetReply(reply, 1002);
    EXPECT_FALSE(simulator.ParseEncryptedReply(request.Get(), &document, &code));
    EXPECT_EQ(code, 1002);
    // The document's result is the code's text, not appended to what the stored document held.
    EXPECT_EQ(ChildText(document, "result"), "1002");
    EXPECT_EQ(ChildText(document, "memberToken"), "tok");
    EXPECT_EQ(window.Count(GameCenter::kMsgBusy), 2);
}

TEST_F(OfflineSimulatorTest, ALoginRunsThroughTheSimulatorToState1) {
    simulator.SetServerRole(0);
    DataNode reply;
    reply.GetOrAddChild("memberToken").value = "mt-offline";
    reply.GetOrAddChild("nickname").value = "n";
    simulator.SetReply(reply, 0);
    ASSERT_TRUE(simulator.RequestLogin("0912345678", "pw", ""));
    ASSERT_NE(simulator.Pending(), nullptr);
    simulator.Deliver();
    EXPECT_EQ(simulator.loginState, 1);
    EXPECT_EQ(simulator.memberInfo.memberToken, "mt-offline");
    // The member information request followed at once and waits in its place.
    ASSERT_NE(simulator.Pending(), nullptr);
    std::string code;
    EXPECT_TRUE(simulator.Pending()->FindFormField("txid", code));
    EXPECT_EQ(code, "ZRK_O_06");
    simulator.Deliver();
    EXPECT_EQ(simulator.loginState, 2);
    EXPECT_TRUE(window.Find(GameCenter::kMsgMemberInfo));
}

TEST_F(OfflineSimulatorTest, MemberInformationNeitherSignsInAfterLogoutNorEmptiesTheToken) {
    DataNode reply;
    reply.GetOrAddChild("memberToken").value = "mt-offline";
    simulator.SetReply(reply, 0);
    ASSERT_TRUE(simulator.RequestLogin("0912345678", "pw", ""));
    simulator.Deliver();
    ASSERT_EQ(simulator.loginState, 1);

    // A member information reply that names an empty token keeps the one the login gave.
    DataNode info;
    info.GetOrAddChild("memberToken").value = "";
    info.GetOrAddChild("nickname").value = "later";
    simulator.SetReply(info, 0);
    simulator.Deliver();
    EXPECT_EQ(simulator.loginState, 2);
    EXPECT_EQ(simulator.memberInfo.memberToken, "mt-offline");
    EXPECT_EQ(simulator.memberInfo.nickname, "later");

    // Signed out while the member information was under way: the late reply signs nobody in.
    ASSERT_TRUE(simulator.RequestMemberInfo(""));
    simulator.Logout();
    simulator.Deliver();
    EXPECT_EQ(simulator.loginState, 0);
    EXPECT_TRUE(simulator.memberInfo.memberToken.empty());
    auto failed = window.Find(GameCenter::kMsgLoginFailed);
    ASSERT_TRUE(failed);
    EXPECT_EQ(static_cast<int64_t>(failed->p1), -1);
}

TEST_F(OfflineSimulatorTest, NextIdCountsOnFromTheSecondsSince2000) {
    const uint64_t first = std::stoull(simulator.NextId());
    EXPECT_EQ(std::stoull(simulator.NextId()), first + 1);
    // Well past 2020-01-01 (631152000 s after 2000-01-01).
    EXPECT_GT(first, 631152000u);
}

}  // namespace
