// The five-price feed: a pool of clients that keeps a five-level bid and ask record per subscribed symbol.
#pragma once

#include "foundation/RefCountable.h"
#include "net/NyrelStompClient.h"
#include "net/SubscribedFivePrice.h"

#include <cstdint>
#include <string>

class NyrelStockStompClient : public NyrelStompClient {
public:
    static constexpr size_t kPoolSize = 30;
    // UI messages: a record changed (the message's text and p1 carry its key, "sub-" + symbol), and a lost
    // connection.
    static constexpr int32_t kMsgFivePrice = 61;
    static constexpr int32_t kMsgError = 62;
    static constexpr int32_t kTextDestination = 3102;  // formatted with the symbol

    NyrelStockStompClient();
    ~NyrelStockStompClient() override;

    const char* GetClassName() override { return "NyrelStockStompClient"; }
    const char* GetUrl() override;
    void OnSocketOpen() override;
    void HandleMessage(const std::string& subscriptionId, const std::string& destination,
                       const std::string& body) override;

    // ---- The module (every operation takes the pool mutex) ----
    static void CreatePool();
    static void DestroyPool();
    static void UpdateAll(float dt);
    static void CloseAll();
    // Deletes every record (readers holding a reference keep theirs).
    static void ClearData();
    // Forgets every client's subscriptions without sending anything; screens then subscribe again.
    static void ForgetAll();
    // The pool subscribe: the client already holding the symbol, else the first with room. True once the
    // symbol's record exists; the id ("sub-" + symbol) is set as soon as the SUBSCRIBE went out. A symbol
    // already subscribed is never subscribed twice.
    static bool SubscribeSymbol(const std::string& symbol, std::string& id);
    // Sends UNSUBSCRIBE on the client holding the symbol and frees its room; the record stays.
    static void UnsubscribeSymbol(const std::string& symbol);
    // The symbol's record, kept alive by the reference; null before its first message.
    static RefPtr<SubscribedFivePrice> FindFivePrice(const std::string& symbol);
    // The pool's client, for tests and the shell's diagnostics; null past the end.
    static NyrelStockStompClient* PoolClient(size_t index);

    // The chosen client's part of the pool subscribe.
    bool Subscribe(const std::string& symbol, std::string& id) override;

private:
    static void OnFrame(const std::string& text, NyrelStompClient* client);
    static void OnError(const WsError* error);

    std::string url_;
};
