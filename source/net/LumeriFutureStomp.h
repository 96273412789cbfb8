// The futures feed: a pool of ten clients with pool-wide numbered ids and a futures record per topic.
#pragma once

#include "foundation/RefCountable.h"
#include "net/NyrelStompClient.h"
#include "net/SubscribedFuture.h"

#include <cstdint>
#include <map>
#include <string>

class LumeriFutureStomp : public NyrelStompClient {
public:
    static constexpr size_t kPoolSize = 10;
    static constexpr int32_t kMsgQuote = 36;
    static constexpr int32_t kMsgMainQuote = 37;  // the topic of text 3012
    static constexpr int32_t kMsgBars = 38;       // topics of text 3112 followed by a symbol
    static constexpr int32_t kMsgError = 39;
    static constexpr int32_t kTextMainTopic = 3012;
    static constexpr int32_t kTextBarsPrefix = 3112;

    LumeriFutureStomp();
    ~LumeriFutureStomp() override;

    const char* GetClassName() override { return "LumeriFutureStomp"; }
    const char* GetUrl() override;
    void OnSocketOpen() override;
    // The base's close, then the records go. The pool's id counter goes on: ids are never given twice.
    void Close() override;
    void ResetSubscriptions() override;
    // The chosen client's part of the pool subscribe: true when the topic's record holds data. A new topic
    // takes the pool's next "sub-<n>" id; a topic already subscribed keeps its id and is never subscribed
    // twice.
    bool Subscribe(const std::string& topic, std::string& id) override;
    void HandleMessage(const std::string& subscriptionId, const std::string& destination,
                       const std::string& body) override;

    // The UI message of a MESSAGE on the destination.
    static int32_t MessageOf(const std::string& destination);

    // ---- The module (every operation takes the pool mutex) ----
    static void CreatePool();
    static void DestroyPool();
    static void UpdateAll(float dt);
    static void CloseAll();
    // Deletes every client's records (live data cleared).
    static void ResetAll();
    static void ForgetAll();
    static bool SubscribeTopic(const std::string& topic, std::string& id);
    // UNSUBSCRIBE on the client holding the topic, which frees its room.
    static void UnsubscribeTopic(const std::string& topic);
    // The topic's record, kept alive by the reference; null before its first message.
    static RefPtr<SubscribedFuture> FindQuote(const std::string& topic);
    static LumeriFutureStomp* CheckClient(const void* client);
    static LumeriFutureStomp* PoolClient(size_t index);

private:
    static void OnFrame(const std::string& text, NyrelStompClient* client);
    static void OnError(const WsError* error);

    std::string url_;
    std::map<std::string, RefPtr<SubscribedFuture>> quotes_;  // destination -> record
};
