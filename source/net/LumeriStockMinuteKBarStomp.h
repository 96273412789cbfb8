// The minute K-bar feed: a pool of clients and a K-bar record per subscription, for stocks and the indices.
#pragma once

#include "foundation/RefCountable.h"
#include "net/LumeriKBars.h"
#include "net/NyrelStompClient.h"

#include <cstdint>
#include <string>

class LumeriStockMinuteKBarStomp : public NyrelStompClient {
public:
    static constexpr size_t kPoolSize = 30;
    // p2 of the bars message is the channel number.
    static constexpr int32_t kMsgBars = 44;
    static constexpr int32_t kMsgError = 54;

    LumeriStockMinuteKBarStomp();
    ~LumeriStockMinuteKBarStomp() override;

    const char* GetClassName() override { return "LumeriStockMinuteKBarStomp"; }
    const char* GetUrl() override;
    void OnSocketOpen() override;
    // The base's close, then the throttle ends, so the client can subscribe at once after reconnecting.
    void Close() override;
    void HandleMessage(const std::string& subscriptionId, const std::string& destination,
                       const std::string& body) override;

    // The destination and id of a channel and symbol ("001" and "101" are the indices' own topics).
    static void Names(const std::string& channel, const std::string& symbol, std::string& destination,
                      std::string& id);

    // ---- The module (every operation takes the pool mutex) ----
    static void CreatePool();
    static void DestroyPool();
    static void UpdateAll(float dt);
    static void CloseAll();
    // Deletes every record (holders of a reference keep theirs).
    static void ClearData();
    // Forgets every client's ids without sending anything.
    static void ForgetIds();
    // True when the client already holds the subscription; the id is set once the SUBSCRIBE went out.
    static bool SubscribeBars(const std::string& channel, const std::string& symbol, std::string& id);
    static LumeriStockMinuteKBarStomp* CheckClient(const void* client);
    static LumeriStockMinuteKBarStomp* PoolClient(size_t index);
    static RefPtr<LumeriKBars> FindKBars(const std::string& id);
    static void StoreKBars(const std::string& id, const RefPtr<LumeriKBars>& record);

    bool BuildSubscribe(const std::string& channel, const std::string& symbol, std::string& id);

private:
    static void OnFrame(const std::string& text, NyrelStompClient* client);
    static void OnError(const WsError* error);

    std::string url_;
};
