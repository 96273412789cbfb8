// What the feed suites share: the text table, a task queue, the host that records the feeds' UI messages,
// the feed URLs and token pointed at the simulator on a path of the test's own, and the simulator's feed
// control calls.
#pragma once

#include "foundation/AsyncTask.h"
#include "foundation/DataNode.h"
#include "foundation/IFileSystem.h"
#include "foundation/JsonDoc.h"
#include "foundation/PresetDB.h"
#include "foundation/StringPreset.h"
#include "net/FeedEndpoints.h"
#include "net/FeedTokens.h"
#include "net/NyrelStompClient.h"
#include "support/TestSupport.h"
#include "support/WebSocketTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace feedtest {

using testsupport::Simulator;

// One UI message a feed broadcast; `text` is the key a keyed message carries.
struct Message {
    int32_t id = 0;
    uint64_t p1 = 0;
    uint64_t p2 = 0;
    std::string text;
    bool keyed = false;
};

inline std::vector<Message>& Messages() {
    static std::vector<Message> messages;
    return messages;
}

inline std::string& FeedUrl() {
    static std::string url;
    return url;
}

inline std::string& FeedToken() {
    static std::string token;
    return token;
}

// The keyed messages with that id, in order.
inline std::vector<Message> Keyed(int32_t id) {
    std::vector<Message> out;
    for (const Message& message : Messages()) {
        if (message.keyed && message.id == id)
            out.push_back(message);
    }
    return out;
}

inline size_t Count(int32_t id) {
    size_t count = 0;
    for (const Message& message : Messages())
        count += message.id == id ? 1 : 0;
    return count;
}

inline std::string Text(DataNode& node, const char* name) {
    DataNode* child = node.FindChild(name);
    return child ? JsonUnescape(child->value) : std::string();
}

// Every feed URL points at the simulator's ws port under the test's own path; the simulator sends snapshots
// on SUBSCRIBE for that path. Construct in SetUp, after checking Simulator::Available().
class FeedEnvironment {
public:
    explicit FeedEnvironment(const std::string& path, const std::string& query = "") : path_(path) {
        iosFileSystem::Instance().Setup(documents_.Path().c_str(), testsupport::SourcePath("media").c_str(), true);
        StringPreset::Table().Clear();
        loaded_ = StringPreset::LoadDefault();
        Messages().clear();
        testsupport::WsErrors().clear();
        FeedUrl() = "ws://127.0.0.1:" + std::to_string(Simulator::Port("http")) + path + query;
        FeedToken() = Simulator::Token();
        for (FeedEndpoints::Feed feed : {FeedEndpoints::Feed::kNyrelStock, FeedEndpoints::Feed::kIndex,
                                         FeedEndpoints::Feed::kLumeriStock, FeedEndpoints::Feed::kLumeriFuture,
                                         FeedEndpoints::Feed::kRole})
            FeedEndpoints::SetSource(feed, [] { return FeedUrl(); });
        FeedTokens::SetDataTokenSource([] { return FeedToken(); });
        FeedTokens::SetRoleTokenSource([] { return FeedToken(); });
        started_ = queue_.Start(2);
        StompClientHost host;
        host.taskQueue = &queue_;
        host.broadcast = [](int32_t id, uint64_t p1, uint64_t p2) { Messages().push_back({id, p1, p2, "", false}); };
        host.broadcastText = [](int32_t id, const std::string& text, uint64_t p2) {
            Messages().push_back({id, 0, p2, text, true});
        };
        NyrelStompClient::SetHost(host);
        Simulator::Control("POST", "/reset", "{\"path\":\"" + path_ + "\"}");
        Configure(true, 0);
    }

    ~FeedEnvironment() {
        Configure(false, 0);
        NyrelStompClient::SetHost(StompClientHost());
        queue_.Stop();
        for (FeedEndpoints::Feed feed : {FeedEndpoints::Feed::kNyrelStock, FeedEndpoints::Feed::kIndex,
                                         FeedEndpoints::Feed::kLumeriStock, FeedEndpoints::Feed::kLumeriFuture,
                                         FeedEndpoints::Feed::kRole})
            FeedEndpoints::SetSource(feed, nullptr);
        FeedTokens::SetDataTokenSource(nullptr);
        FeedTokens::SetRoleTokenSource(nullptr);
        StringPreset::Table().Clear();
        ResetFileSystem();
    }

    bool Ready() const { return loaded_ && started_; }
    const std::string& Path() const { return path_; }

    // Snapshots on SUBSCRIBE and `rate` update rounds a second for the test's connections; the rounds the
    // previous setting delivered.
    int Configure(bool snapshots, int rate) {
        DataNode root;
        JsonDoc(&root).Parse(Simulator::Control(
            "POST", "/feeds",
            "{\"path\":\"" + path_ + "\",\"snapshots\":" + (snapshots ? "true" : "false") +
                ",\"rate\":" + std::to_string(rate) + "}"));
        return std::atoi(Text(root, "delivered").c_str());
    }

    // One update of every feed topic the test's connections subscribe; the MESSAGE frames sent.
    int Tick(int rounds = 1) {
        DataNode root;
        JsonDoc(&root).Parse(Simulator::Control(
            "POST", "/feeds/tick", "{\"path\":\"" + path_ + "\",\"rounds\":" + std::to_string(rounds) + "}"));
        return std::atoi(Text(root, "delivered").c_str());
    }

    // Cuts every connection of the test's path at once.
    int Drop() {
        DataNode root;
        JsonDoc(&root).Parse(Simulator::Control("POST", "/drop", "{\"mode\":\"reset\",\"path\":\"" + path_ + "\"}"));
        return std::atoi(Text(root, "dropped").c_str());
    }

    // The SUBSCRIBE frames the simulator recorded on the test's path, as (id, destination), in order.
    std::vector<std::pair<std::string, std::string>> Subscribes() const {
        DataNode root;
        JsonDoc(&root).Parse(Simulator::Control("GET", "/clients?path=" + path_));
        std::vector<std::pair<std::string, std::string>> out;
        for (DataNode* client = root.FindChild("clients"); client; client = root.FindNextSibling()) {
            for (DataNode* frame = client->FindChild("frames"); frame; frame = client->FindNextSibling()) {
                if (Text(*frame, "command") != "SUBSCRIBE")
                    continue;
                DataNode* headers = frame->FindChild("headers");
                if (headers)
                    out.emplace_back(Text(*headers, "id"), Text(*headers, "destination"));
            }
        }
        return out;
    }

    // The number of connections of the test's path that are open.
    int OpenConnections() const {
        DataNode root;
        JsonDoc(&root).Parse(Simulator::Control("GET", "/clients?path=" + path_));
        int open = 0;
        for (DataNode* client = root.FindChild("clients"); client; client = root.FindNextSibling())
            open += Text(*client, "open") == "true" ? 1 : 0;
        return open;
    }

private:
    testsupport::ScopedTempDir documents_;
    std::string path_;
    AsyncTaskQueue queue_;
    bool loaded_ = false;
    bool started_ = false;
};

// The test's name with '/' made '-', for a path of its own.
inline std::string TestPath(const char* suite) {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) {
        if (c == '/')
            c = '-';
    }
    return std::string("/") + suite + "/" + name + "/nyrel2-realtime/portfolio/websocket";
}

// Runs `step` (a module's update) until `done` holds; false after the guard.
inline bool Pump(const std::function<void()>& step, const std::function<bool()>& done, int guardMs = 15000) {
    return testsupport::WaitUntil(
        [&] {
            step();
            return done();
        },
        guardMs);
}

}  // namespace feedtest
