// The alert feed: a pool of clients on the signed-in role's endpoint that keeps the last body per topic.
#pragma once

#include "net/NyrelStompClient.h"

#include <cstdint>
#include <string>
#include <vector>

class FinancialDrexoStomp : public NyrelStompClient {
public:
    static constexpr size_t kPoolSize = 30;
    // p1 of the data message is the subscription number (the digits after "sub-").
    static constexpr int32_t kMsgData = 57;
    static constexpr int32_t kMsgError = 58;

    FinancialDrexoStomp();
    ~FinancialDrexoStomp() override;

    const char* GetClassName() override { return "FinancialDrexoStomp"; }
    const char* GetUrl() override;
    void OnSocketOpen() override;
    // The chosen client's part of the pool subscribe: a new topic takes the pool's next "sub-<n>" id, which
    // the caller gets at once (the result is false until the topic is held); a topic already held gives its
    // id and true, and is never subscribed twice.
    bool Subscribe(const std::string& topic, std::string& id) override;
    void HandleMessage(const std::string& subscriptionId, const std::string& destination,
                       const std::string& body) override;

    // ---- The module (every operation takes the module mutex) ----
    static void CreatePool();
    static void DestroyPool();
    static void UpdateAll(float dt);
    static void CloseAll();
    // Forgets the last bodies.
    static void ClearData();
    static bool SubscribeTopic(const std::string& topic, std::string& id);
    // A copy of the last body received for the destination; empty when none came.
    static std::string GetLastBody(const std::string& destination);
    static FinancialDrexoStomp* PoolClient(size_t index);
    // Keeps every body of the destination from now on, oldest first: the last body alone loses the first of
    // two messages that arrive in one frame. At most kQueueLimit bodies wait; older ones are dropped.
    static void QueueBodies(const std::string& destination);
    // Stops keeping the destination's bodies and drops those waiting.
    static void StopQueueing(const std::string& destination);
    // The destination's waiting bodies, oldest first, taken out of the queue.
    static std::vector<std::string> TakeBodies(const std::string& destination);
    static constexpr size_t kQueueLimit = 1000;

private:
    static void OnFrame(const std::string& text, NyrelStompClient* client);
    static void OnError(const WsError* error);

    std::string url_;
};
