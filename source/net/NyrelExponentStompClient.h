// The index feed: one client that subscribes index topics and keeps one index record per topic.
#pragma once

#include "foundation/RefCountable.h"
#include "net/NyrelStompClient.h"
#include "net/SubscribedExponent.h"

#include <cstdint>
#include <map>
#include <string>

class NyrelExponentStompClient : public NyrelStompClient {
public:
    static constexpr int32_t kMsgIndex = 59;
    static constexpr int32_t kMsgError = 60;
    // The two exchange-wide index topics, whose content screens read as it came.
    static constexpr int32_t kTextRawTopic1 = 3021;
    static constexpr int32_t kTextRawTopic2 = 3022;

    NyrelExponentStompClient();
    ~NyrelExponentStompClient() override;

    const char* GetClassName() override { return "NyrelExponentStompClient"; }
    const char* GetUrl() override;
    void OnSocketOpen() override;
    // The base's close, then the records go.
    void Close() override;
    void ResetSubscriptions() override;
    void HandleMessage(const std::string& subscriptionId, const std::string& destination,
                       const std::string& body) override;
    // True when the topic's record holds data; the id (fixed by the topic text) is set once subscribed. A
    // topic already subscribed is never subscribed twice.
    bool Subscribe(const std::string& topic, std::string& id) override;

    // The id a topic gets: "sub-" + the number after the topic's first '.' for securities indices, "sub-2" for
    // the TAIEX topics, "sub-3" for the TPEx ones; empty for any other topic.
    static std::string SubscriptionIdOf(const std::string& topic);

    // ---- The module (the one client and its mutex) ----
    static NyrelExponentStompClient& Instance();
    // The topic's record, kept alive by the reference; null before its first message.
    static RefPtr<SubscribedExponent> FindExponent(const std::string& topic);
    static bool SubscribeIndex(const std::string& topic, std::string& id);
    static void UpdateInstance(float dt);
    // Closes the client and deletes its records.
    static void CloseInstance();
    // Deletes the records (live data cleared).
    static void ResetInstance();

private:
    static void OnFrame(const std::string& text, NyrelStompClient* client);
    static void OnError(const WsError* error);

    std::string url_;
    std::map<std::string, RefPtr<SubscribedExponent>> records_;  // topic -> record
};
