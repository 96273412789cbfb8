// The stock and convertible-bond quote feeds: twin pools whose quotes go to the live stock registry.
#pragma once

#include "net/NyrelStompClient.h"

#include <cstdint>
#include <string>

class LumeriStockStomp : public NyrelStompClient {
public:
    static constexpr size_t kPoolSize = 30;
    static constexpr int32_t kMsgError = 43;
    static constexpr int32_t kTextDestination = 4101;  // followed by the symbol

    LumeriStockStomp();
    ~LumeriStockStomp() override;

    const char* GetClassName() override { return "LumeriStockStomp"; }
    const char* GetUrl() override;
    void OnSocketOpen() override;
    // The chosen client's part of the pool subscribe: true once the client holds the symbol (the registry's
    // record then exists); the id ("sub-" + symbol) is set when the SUBSCRIBE goes out.
    bool Subscribe(const std::string& symbol, std::string& id) override;
    void HandleMessage(const std::string& subscriptionId, const std::string& destination,
                       const std::string& body) override;

    // ---- The module (every operation takes the pool mutex) ----
    static void CreatePool();
    static void DestroyPool();
    static void UpdateAll(float dt);
    static void CloseAll();
    // Forgets every client's symbols without sending anything (live data cleared).
    static void ResetAll();
    static bool SubscribeSymbol(const std::string& symbol, std::string& id);
    // Sends UNSUBSCRIBE on the client holding the symbol, which frees its room.
    static void UnsubscribeSymbol(const std::string& symbol);
    // The client when it is one of the pool's, else null.
    static LumeriStockStomp* CheckClient(const void* client);
    static LumeriStockStomp* PoolClient(size_t index);

protected:
    static void OnFrame(const std::string& text, NyrelStompClient* client);

private:
    static void OnError(const WsError* error);

    std::string url_;
};

// The convertible-bond screens' twin: the same endpoint, destinations and registry, its own pool.
class LumeriCBStockStomp : public LumeriStockStomp {
public:
    LumeriCBStockStomp();

    const char* GetClassName() override { return "LumeriCBStockStomp"; }

    static void CreatePool();
    static void DestroyPool();
    static void UpdateAll(float dt);
    static void CloseAll();
    static void ResetAll();
    static bool SubscribeSymbol(const std::string& symbol, std::string& id);
    static void UnsubscribeSymbol(const std::string& symbol);
    static LumeriCBStockStomp* CheckClient(const void* client);
    static LumeriCBStockStomp* PoolClient(size_t index);

private:
    static void OnError(const WsError* error);
};
