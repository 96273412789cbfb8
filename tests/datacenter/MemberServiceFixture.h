// A data centre pointed at the service simulator under the test's own scope, with frames run until a
// condition holds: the base of the information, watch-group and trading tests.
#pragma once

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
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "support/TestSupport.h"

namespace replytest {

class MemberServiceFixture : public ::testing::Test {
protected:
    static constexpr const char* kAccount = "0912345678";
    static constexpr const char* kPassword = "Sim-pass-2468";

    void SetUp() override {
        ASSERT_TRUE(testsupport::Simulator::Available()) << "the suite needs the simulator fixture";
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scope = std::string("/dcsvc-") + info->test_suite_name() + "-" + info->name() + "/";
        connection.SetCaFile(testsupport::Simulator::CaFile());
        connection.SetHostRewrite(
            ConfigManagementApiUrl(),
            "https://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("https")) + scope);
        testsupport::Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        window.SetCurrent();
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        center.SetServerRole(0);
    }
    void TearDown() override { InternetStateImp::Instance()->ForceStatus(-1); }

    // A failure switch of the simulator for this scope (fields of a rule, without "path").
    void AddRule(const std::string& fields) {
        std::string reply = testsupport::Simulator::Control("POST", "/service/rule",
                                                            R"({"path":")" + scope + "\"," + fields + "}");
        ASSERT_NE(reply.find("\"rule\""), std::string::npos) << reply;
    }

    // Runs frames (transfers, messages, the tick) until `done` holds; false after the guard deadline (a hang
    // guard: a loaded two-core machine takes tens of seconds for some chains).
    bool RunUntil(const std::function<bool()>& done, float dt = 0.05f) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (std::chrono::steady_clock::now() < deadline) {
            connection.Poll();
            window.Pump();
            if (done())
                return true;
            center.Update(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    bool RunUntilMessage(int32_t id, int count = 1) {
        return RunUntil([&] { return window.Count(id) >= count; });
    }
    // The `index`-th message with that id.
    UIMessage Message(int32_t id, int index = 0) {
        for (const UIMessage& message : window.messages)
            if (message.id == id && index-- == 0)
                return message;
        ADD_FAILURE() << "no message " << id;
        return UIMessage{};
    }

    // Signs the test account in; the member token is what the requests here need.
    void SignIn() {
        ASSERT_TRUE(center.RequestLogin(kAccount, kPassword, "LoginUI"));
        ASSERT_TRUE(RunUntil([&] { return center.loginState >= 2; })) << "state " << center.loginState;
        window.messages.clear();
    }

    // The simulator's log of this scope's requests with that code.
    std::vector<DataNode> Logged(const std::string& txid) {
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
        std::vector<DataNode> out;
        for (DataNode* request : Children(root, "requests"))
            if (ChildText(*request, "txid") == txid)
                out.push_back(*request);
        return out;
    }
    static std::vector<std::string> ParamNames(DataNode& request) {
        std::vector<std::string> names;
        for (DataNode* pair : Children(request, "params"))
            if (!pair->children.empty())
                names.push_back(pair->children[0].value);
        return names;
    }
    static std::string ParamValue(DataNode& request, const std::string& name) {
        for (DataNode* pair : Children(request, "params"))
            if (pair->children.size() == 2 && pair->children[0].value == name)
                return pair->children[1].value;
        return "(absent)";
    }

    std::string scope;
    RecordingManager window;
    HTTPConnectionImp connection;
    GameCenter center{&connection};
};

}  // namespace replytest
