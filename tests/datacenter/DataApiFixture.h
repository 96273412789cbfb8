// A data centre holding a data-API token from the service simulator, under the test's own scope: the base of
// the market-data request tests, with the simulator's request log and failure switches at hand.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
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
#include "foundation/IFileSystem.h"
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

namespace replytest {

// One request as the simulator logged it.
struct LoggedRequest {
    std::string method;
    std::string path;  // after the scope, e.g. "nyrel2-api/api/data/BU1-12181a/2330/999"
    std::string query;
    std::string authorization;
    std::string contentType;
    std::string body;
};

class DataApiFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }

    void SetUp() override {
        ASSERT_TRUE(testsupport::Simulator::Available()) << "the suite needs the simulator fixture";
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scope = std::string("/mkt-") + info->test_suite_name() + "-" + info->name() + "/";
        for (char& c : scope)
            if (c == '/' && &c != &scope.front() && &c != &scope.back())
                c = '-';  // parameterised names carry "/"
        connection.SetCaFile(testsupport::Simulator::CaFile());
        std::string origin = ConfigNyrelDataApiUrl();
        origin.resize(origin.find('/', std::strlen("https://")) + 1);
        connection.SetHostRewrite(
            origin, "https://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("https")) + scope);
        testsupport::Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        window.SetCurrent();
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        ASSERT_TRUE(center.RequestDataToken(false, "test"));
        ASSERT_TRUE(RunUntil([&] { return !center.dataTokenPending; }));
        ASSERT_FALSE(center.dataToken.empty());
        window.messages.clear();
    }
    void TearDown() override { InternetStateImp::Instance()->ForceStatus(-1); }

    // A failure switch of the simulator for this scope (fields of a rule, without "path").
    void AddRule(const std::string& fields) {
        std::string reply = testsupport::Simulator::Control("POST", "/service/rule",
                                                            R"({"path":")" + scope + "\"," + fields + "}");
        ASSERT_NE(reply.find("\"rule\""), std::string::npos) << reply;
    }
    // Every data-API token of this scope stops being accepted.
    void ExpireTokens() {
        testsupport::Simulator::Control("POST", "/service/expire",
                                        R"({"path":")" + scope + R"(","family":"nyrel2-api"})");
    }

    // Runs frames (transfers, messages) until `done` holds; false after the guard deadline. The tick runs
    // only when `tick` is set, so its own requests stay out of the log otherwise. The deadline only guards
    // against a hang: a two-core machine running the suite beside the tour takes tens of seconds for a chain.
    bool RunUntil(const std::function<bool()>& done, bool tick = false) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (std::chrono::steady_clock::now() < deadline) {
            connection.Poll();
            window.Pump();
            if (done())
                return true;
            if (tick)
                center.Update(0.05f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    bool RunUntilMessage(int32_t id, int count = 1) {
        return RunUntil([&] { return window.Count(id) >= count; });
    }
    // The last message with that id.
    UIMessage Last(int32_t id) {
        for (auto it = window.messages.rbegin(); it != window.messages.rend(); ++it)
            if (it->id == id)
                return *it;
        ADD_FAILURE() << "no message " << id;
        return UIMessage{};
    }

    // The data requests of this scope in the order they arrived, token calls left out.
    std::vector<LoggedRequest> Logged() {
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
        std::vector<LoggedRequest> out;
        for (DataNode* request : Children(root, "requests")) {
            LoggedRequest logged;
            logged.method = ChildText(*request, "method");
            logged.path = ChildText(*request, "path").substr(scope.size());
            if (logged.path.size() >= 5 && logged.path.compare(logged.path.size() - 5, 5, "/auth") == 0)
                continue;
            logged.query = ChildText(*request, "query");
            logged.body = ChildText(*request, "body");
            if (DataNode* headers = request->FindChild("headers")) {
                logged.authorization = ChildText(*headers, "authorization");
                logged.contentType = ChildText(*headers, "content-type");
            }
            out.push_back(logged);
        }
        return out;
    }

    // How many logged requests have `part` in their path and `query` in their query.
    int Sent(const std::string& part, const std::string& query = "") {
        int n = 0;
        for (const LoggedRequest& request : Logged())
            n += request.path.find(part) != std::string::npos &&
                 request.query.find(query) != std::string::npos;
        return n;
    }
    // The queries of the logged requests with `part` in their path, in the order they arrived.
    std::vector<std::string> Queries(const std::string& part) {
        std::vector<std::string> queries;
        for (const LoggedRequest& request : Logged())
            if (request.path.find(part) != std::string::npos)
                queries.push_back(request.query);
        return queries;
    }

    std::string scope;
    RecordingManager window;
    HTTPConnectionImp connection;
    GameCenter center{&connection};
};

}  // namespace replytest
