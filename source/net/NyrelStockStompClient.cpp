// The five-price feed's pool, its records and its subscribe policy.
#include "net/NyrelStockStompClient.h"

#include "foundation/RefMutex.h"
#include "foundation/StringPreset.h"
#include "net/FeedEndpoints.h"
#include "net/FeedPool.h"
#include "net/FeedTokens.h"

#include <map>

namespace {

// The feed's shared state under two mutexes: the pool's own guards the clients and their
// subscriptions, recordMutex guards the map. Code that needs both takes the pool's first; the
// reverse order could deadlock with SubscribeSymbol, which reaches the records while holding the
// pool.
struct Module {
    FeedPool<NyrelStockStompClient> pool;
    RefPtr<RefMutex> recordMutex = RefMutex::Make();  // after the pool mutex
    std::map<std::string, RefPtr<SubscribedFivePrice>, std::less<>> records;
};

// Built on first use, so it does not depend on the order in which static objects of other files
// are initialised.
Module& Feed() {
    static Module module;
    return module;
}

}  // namespace

NyrelStockStompClient::NyrelStockStompClient() {
    messageCallback_ = &NyrelStockStompClient::OnFrame;
    errorCallback_ = &NyrelStockStompClient::OnError;
}

NyrelStockStompClient::~NyrelStockStompClient() {
    Close();
}

const char* NyrelStockStompClient::GetUrl() {
    // Kept in the member so that the returned pointer stays valid after the call.
    url_ = FeedEndpoints::Url(FeedEndpoints::Feed::kNyrelStock);
    return url_.c_str();
}

void NyrelStockStompClient::OnSocketOpen() {
    SendConnect(FeedTokens::DataToken());
}

void NyrelStockStompClient::OnFrame(const std::string& text, NyrelStompClient* client) {
    client->HandleFrames(text);
}

void NyrelStockStompClient::OnError(const WsError* error) {
    PrintError("NyrelStockStompClient", error);
    Broadcast(kMsgError, 0, 0);
}

void NyrelStockStompClient::CreatePool() {
    Feed().pool.Create(kPoolSize, [] { return std::make_unique<NyrelStockStompClient>(); });
}

void NyrelStockStompClient::DestroyPool() {
    Feed().pool.Destroy();
}

void NyrelStockStompClient::UpdateAll(float dt) {
    Feed().pool.UpdateAll(dt);
}

void NyrelStockStompClient::CloseAll() {
    Feed().pool.CloseAll();
}

// The subscriptions stay, so the next message of a symbol makes its record again. Until then
// SubscribeSymbol returns false for it while still setting the id.
void NyrelStockStompClient::ClearData() {
    Module& module = Feed();
    RefMutexLock poolLock(module.pool.Mutex());
    RefMutexLock recordLock(module.recordMutex);
    module.records.clear();
}

void NyrelStockStompClient::ForgetAll() {
    // The records are left alone, the counterpart of ClearData: a symbol subscribed again returns
    // true at once when its old record is still there.
    Feed().pool.ForEach([](NyrelStockStompClient& client) { client.ForgetSubscriptions(); });
}

bool NyrelStockStompClient::SubscribeSymbol(const std::string& symbol, std::string& id) {
    if (symbol.empty())
        return false;
    Module& module = Feed();
    // Held through both the choice and the Subscribe, so no other thread can give the same symbol
    // to a second client in between.
    RefMutexLock lock(module.pool.Mutex());
    NyrelStockStompClient* client = module.pool.Pick(
        [&](NyrelStockStompClient& c) { return c.IsSubscribed(symbol); },
        [](NyrelStockStompClient& c) { return c.SubscriptionCount(); });
    return client && client->Subscribe(symbol, id);
}

// Expects a symbol that is not empty, which SubscribeSymbol has checked. For "2330" the first call
// sends the SUBSCRIBE, sets "sub-2330" and normally returns false; once HandleMessage has stored a
// body, the same call sends nothing and returns true.
bool NyrelStockStompClient::Subscribe(const std::string& symbol, std::string& id) {
    if (EnsureConnected() != kConnected || RefusesSubscribe())
        return false;
    const std::string subscriptionId = "sub-" + symbol;
    if (!IsSubscribed(symbol)) {
        std::string destination;
        GetText(destination, kTextDestination, symbol);
        if (!SendSubscribe(symbol, subscriptionId, destination))
            return false;
    }
    // Subscribed already: the record comes with the first message, and a second SUBSCRIBE would only make
    // the server send everything twice.
    id = subscriptionId;
    Module& module = Feed();
    RefMutexLock lock(module.recordMutex);
    // The answer is about data, not about the subscription: a record left from an earlier
    // subscription also gives true, even right after a new SUBSCRIBE.
    return module.records.find(symbol) != module.records.end();
}

void NyrelStockStompClient::UnsubscribeSymbol(const std::string& symbol) {
    Module& module = Feed();
    RefMutexLock lock(module.pool.Mutex());
    if (NyrelStockStompClient* client =
            module.pool.FindHolder([&](NyrelStockStompClient& c) { return c.IsSubscribed(symbol); }))
        client->NyrelStompClient::Unsubscribe(symbol);
}

void NyrelStockStompClient::HandleMessage(const std::string& subscriptionId, const std::string&,
                                          const std::string& body) {
    // Ids are "sub-" + symbol; anything shorter names no symbol.
    if (subscriptionId.size() <= 4)
        return;
    // The symbol comes from the id, not the destination: "sub-2330" without its four leading
    // characters is "2330", the key that Subscribe and FindFivePrice look up.
    const std::string symbol = subscriptionId.substr(4);
    Module& module = Feed();
    {
        // The inner block ends the lock before the broadcast, so the record mutex is not held
        // while the message goes out.
        RefMutexLock lock(module.recordMutex);
        // The map's entry is updated in place, so a reader holding a reference from FindFivePrice
        // sees the later prices too. After ClearData a new record is made, and the old reference
        // stops changing.
        RefPtr<SubscribedFivePrice>& record = module.records[symbol];
        if (!record)
            record = MakeRef<SubscribedFivePrice>();
        record->SetKey(subscriptionId);
        record->ParseMessage(body);
    }
    BroadcastKey(kMsgFivePrice, subscriptionId, 0);
}

// Takes only the record mutex, so a lookup does not wait for a pool operation in progress. The
// lock ends with the return; it guards finding the record, not the reading of its fields
// afterwards.
RefPtr<SubscribedFivePrice> NyrelStockStompClient::FindFivePrice(const std::string& symbol) {
    Module& module = Feed();
    RefMutexLock lock(module.recordMutex);
    const auto found = module.records.find(symbol);
    return found == module.records.end() ? RefPtr<SubscribedFivePrice>() : found->second;
}

NyrelStockStompClient* NyrelStockStompClient::PoolClient(size_t index) {
    return Feed().pool.At(index);
}
