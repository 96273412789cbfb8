// The stock and convertible-bond quote feeds: pools, the subscribe policy and the road to the registry.
#include "net/LumeriStockStomp.h"

#include "foundation/StringPreset.h"
#include "net/FeedEndpoints.h"
#include "net/FeedPool.h"
#include "net/FeedTokens.h"
#include "net/LumeriStockRegistry.h"

namespace {

// The stock clients' pool, built on first use and separate from the bond pool: a symbol held here
// is unknown there, so both feeds can subscribe it at once and write to the same registry record.
FeedPool<LumeriStockStomp>& StockPool() {
    static FeedPool<LumeriStockStomp> pool;
    return pool;
}

FeedPool<LumeriStockStomp>& BondPool() {
    static FeedPool<LumeriStockStomp> pool;
    return pool;
}

// Shared by both modules. The pool mutex stays held from the choice of a client to its Subscribe,
// so two threads asking for one symbol cannot each pick a different client and subscribe it twice.
// False also covers an empty symbol and a pool that offers no client.
bool PoolSubscribe(FeedPool<LumeriStockStomp>& pool, const std::string& symbol, std::string& id) {
    if (symbol.empty())
        return false;
    RefMutexLock lock(pool.Mutex());
    // The first function recognises a client that already holds the symbol, the second tells how
    // many subscriptions a client carries.
    LumeriStockStomp* client = pool.Pick([&](LumeriStockStomp& c) { return c.IsSubscribed(symbol); },
                                         [](LumeriStockStomp& c) { return c.SubscriptionCount(); });
    return client && client->Subscribe(symbol, id);
}

void PoolUnsubscribe(FeedPool<LumeriStockStomp>& pool, const std::string& symbol) {
    if (symbol.empty())
        return;
    RefMutexLock lock(pool.Mutex());
    if (LumeriStockStomp* client = pool.FindHolder([&](LumeriStockStomp& c) { return c.IsSubscribed(symbol); }))
        client->NyrelStompClient::Unsubscribe(symbol);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The client

LumeriStockStomp::LumeriStockStomp() {
    // Both callbacks are static functions, so a frame's client arrives as an argument, while an
    // error brings no client with it.
    messageCallback_ = &LumeriStockStomp::OnFrame;
    errorCallback_ = &LumeriStockStomp::OnError;
}

LumeriStockStomp::~LumeriStockStomp() {
    Close();
}

const char* LumeriStockStomp::GetUrl() {
    // The text is kept in the member because the returned pointer must outlive this call; it holds
    // until the next GetUrl changes url_ or the client goes.
    url_ = FeedEndpoints::Url(FeedEndpoints::Feed::kLumeriStock);
    return url_.c_str();
}

void LumeriStockStomp::OnSocketOpen() {
    SendConnect(FeedTokens::DataToken());
}

// It takes two successful calls to get true. For "2330" the first sends the SUBSCRIBE, sets the id
// to "sub-2330" and returns false; a later one finds the symbol subscribed and returns true with
// the same id. So false with an id set means sent, while false with the id untouched means nothing
// was subscribed and the caller has to try again.
bool LumeriStockStomp::Subscribe(const std::string& symbol, std::string& id) {
    if (symbol.empty() || EnsureConnected() != kConnected || RefusesSubscribe())
        return false;
    const std::string subscriptionId = "sub-" + symbol;
    if (IsSubscribed(symbol)) {
        // Makes the record when no body has arrived yet or the registry was cleared, so that a
        // caller told true finds one. The registry's mutex is taken here inside the pool's, the
        // order that the registry asks for.
        LumeriStockRegistry::Instance().GetOrCreate(symbol);
        id = subscriptionId;
        return true;
    }
    std::string destination;
    GetText(destination, kTextDestination);
    destination += symbol;
    if (!SendSubscribe(symbol, subscriptionId, destination))
        return false;
    id = subscriptionId;
    return false;
}

// The bond client inherits this, so bodies of both pools meet in the one registry, which picks the
// record from the id and the kind of data from the destination.
void LumeriStockStomp::HandleMessage(const std::string& subscriptionId, const std::string& destination,
                                     const std::string& body) {
    LumeriStockRegistry::Instance().HandleMessage(subscriptionId, destination, body);
}

void LumeriStockStomp::OnFrame(const std::string& text, NyrelStompClient* client) {
    client->HandleFrames(text);
}

void LumeriStockStomp::OnError(const WsError* error) {
    PrintError("LumeriStockStomp", error);
    Broadcast(kMsgError, 0, 0);
}

// ---------------------------------------------------------------------------------------------------------
// The stock module

void LumeriStockStomp::CreatePool() {
    StockPool().Create(kPoolSize, [] { return std::make_unique<LumeriStockStomp>(); });
}

void LumeriStockStomp::DestroyPool() {
    StockPool().Destroy();
}

void LumeriStockStomp::UpdateAll(float dt) {
    StockPool().UpdateAll(dt);
}

void LumeriStockStomp::CloseAll() {
    StockPool().CloseAll();
}

void LumeriStockStomp::ResetAll() {
    // Only the clients' own lists of symbols are dropped, so the next SubscribeSymbol no longer
    // finds a holder and goes through a new SUBSCRIBE.
    StockPool().ForEach([](LumeriStockStomp& client) { client.ForgetSubscriptions(); });
}

bool LumeriStockStomp::SubscribeSymbol(const std::string& symbol, std::string& id) {
    return PoolSubscribe(StockPool(), symbol, id);
}

void LumeriStockStomp::UnsubscribeSymbol(const std::string& symbol) {
    PoolUnsubscribe(StockPool(), symbol);
}

LumeriStockStomp* LumeriStockStomp::CheckClient(const void* client) {
    // The pointer is only compared with the pool's clients before the cast, so a stale or foreign
    // one gives null without being read.
    return StockPool().Contains(client) ? static_cast<LumeriStockStomp*>(const_cast<void*>(client)) : nullptr;
}

LumeriStockStomp* LumeriStockStomp::PoolClient(size_t index) {
    return StockPool().At(index);
}

// ---------------------------------------------------------------------------------------------------------
// The convertible-bond module

LumeriCBStockStomp::LumeriCBStockStomp() {
    // The base constructor has already set both callbacks; only the error one is replaced, so that
    // the log names this class. The message sent is the inherited kMsgError, the same for both
    // feeds.
    errorCallback_ = &LumeriCBStockStomp::OnError;
}

void LumeriCBStockStomp::OnError(const WsError* error) {
    PrintError("LumeriCBStockStomp", error);
    Broadcast(kMsgError, 0, 0);
}

void LumeriCBStockStomp::CreatePool() {
    // The pool is typed on the base class but filled only with bond clients, which is what makes
    // the downcasts in CheckClient and PoolClient valid. Another type made here would break them.
    BondPool().Create(kPoolSize, [] { return std::make_unique<LumeriCBStockStomp>(); });
}

void LumeriCBStockStomp::DestroyPool() {
    BondPool().Destroy();
}

void LumeriCBStockStomp::UpdateAll(float dt) {
    BondPool().UpdateAll(dt);
}

void LumeriCBStockStomp::CloseAll() {
    BondPool().CloseAll();
}

void LumeriCBStockStomp::ResetAll() {
    BondPool().ForEach([](LumeriStockStomp& client) { client.ForgetSubscriptions(); });
}

bool LumeriCBStockStomp::SubscribeSymbol(const std::string& symbol, std::string& id) {
    return PoolSubscribe(BondPool(), symbol, id);
}

void LumeriCBStockStomp::UnsubscribeSymbol(const std::string& symbol) {
    PoolUnsubscribe(BondPool(), symbol);
}

LumeriCBStockStomp* LumeriCBStockStomp::CheckClient(const void* client) {
    return BondPool().Contains(client)
               ? static_cast<LumeriCBStockStomp*>(static_cast<LumeriStockStomp*>(const_cast<void*>(client)))
               : nullptr;
}

LumeriCBStockStomp* LumeriCBStockStomp::PoolClient(size_t index) {
    return static_cast<LumeriCBStockStomp*>(BondPool().At(index));
}
