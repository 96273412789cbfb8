// The minute K-bar feed: its pool, its records by subscription id and its topics.
#include "net/LumeriStockMinuteKBarStomp.h"

#include "foundation/RefMutex.h"
#include "foundation/ValueText.h"
#include "net/FeedEndpoints.h"
#include "net/FeedPool.h"
#include "net/FeedTokens.h"

#include <map>

namespace {

// Spreads minute-bar subscriptions over a pool of clients and keeps the parsed bars in one map
// shared by them. A subscription id is built from channel and symbol, and that same id finds the
// client holding it, keys the record and names the message sent to listeners. An arriving body is
// parsed into its record under the record mutex, and the change is broadcast after that mutex is
// released. Where both mutexes are needed, the pool's is taken first.
struct Module {
    FeedPool<LumeriStockMinuteKBarStomp> pool;
    RefPtr<RefMutex> recordMutex = RefMutex::Make();  // after the pool mutex
    std::map<std::string, RefPtr<LumeriKBars>, std::less<>> records;
};

Module& Feed() {
    static Module module;
    return module;
}

}  // namespace

LumeriStockMinuteKBarStomp::LumeriStockMinuteKBarStomp() {
    messageCallback_ = &LumeriStockMinuteKBarStomp::OnFrame;
    errorCallback_ = &LumeriStockMinuteKBarStomp::OnError;
}

// A virtual call inside a destructor does not reach a derived class, so this runs the Close
// defined here.
LumeriStockMinuteKBarStomp::~LumeriStockMinuteKBarStomp() {
    Close();
}

// The text is kept in a member because the returned pointer must outlive this call; the next call
// may invalidate it.
const char* LumeriStockMinuteKBarStomp::GetUrl() {
    url_ = FeedEndpoints::Url(FeedEndpoints::Feed::kLumeriStock);
    return url_.c_str();
}

void LumeriStockMinuteKBarStomp::OnSocketOpen() {
    SendConnect(FeedTokens::DataToken());
}

void LumeriStockMinuteKBarStomp::Close() {
    NyrelStompClient::Close();
    sendThrottle_ = 0;
}

// Channel "5" and symbol "2330" give "/topic/mk5.2330" and "sub-mk.5.2330"; symbol "001" gives
// "/topic/securitiesIndex.mk5.001" and "sub-se-in-mk.5.001". In both id forms the channel follows
// the first dot, which HandleMessage relies on.
void LumeriStockMinuteKBarStomp::Names(const std::string& channel, const std::string& symbol,
                                       std::string& destination, std::string& id) {
    if (symbol == "001" || symbol == "101") {
        destination = "/topic/securitiesIndex.mk" + channel + "." + symbol;
        id = "sub-se-in-mk." + channel + "." + symbol;
    } else {
        destination = "/topic/mk" + channel + "." + symbol;
        id = "sub-mk." + channel + "." + symbol;
    }
}

// The result and the id have to be read together: true means the subscription was already held,
// false with the id set means the SUBSCRIBE has just gone out, and false with the id untouched
// means nothing was subscribed.
bool LumeriStockMinuteKBarStomp::BuildSubscribe(const std::string& channel, const std::string& symbol,
                                                std::string& id) {
    if (symbol.empty() || EnsureConnected() != kConnected || RefusesSubscribe())
        return false;
    std::string destination;
    std::string subscriptionId;
    Names(channel, symbol, destination, subscriptionId);
    // The client's subscriptions are keyed by their id, which names the channel and symbol.
    if (IsSubscribed(subscriptionId)) {
        id = subscriptionId;
        return true;
    }
    if (!SendSubscribe(subscriptionId, subscriptionId, destination))
        return false;
    id = subscriptionId;
    return false;
}

void LumeriStockMinuteKBarStomp::HandleMessage(const std::string& subscriptionId, const std::string&,
                                               const std::string& body) {
    // "sub-mk.<channel>.<symbol>": the second piece is the channel.
    int32_t channel = 0;
    // An id without a dot leaves the channel at 0, and the bars are still stored and announced.
    const size_t first = subscriptionId.find('.');
    if (first != std::string::npos)
        ParseInt(std::string_view(subscriptionId).substr(first + 1), channel);
    RefPtr<LumeriKBars> record = FindKBars(subscriptionId);
    if (!record) {
        record = MakeRef<LumeriKBars>();
        StoreKBars(subscriptionId, record);
    }
    {
        // The local reference keeps the record alive even if ClearData empties the map at this
        // moment; the mutex keeps the parse apart from other users of the record that take it.
        RefMutexLock lock(Feed().recordMutex);
        record->SetKey(subscriptionId);
        record->ParseMessage(body);
    }
    BroadcastKey(kMsgBars, subscriptionId, uint64_t(int64_t(channel)));
}

void LumeriStockMinuteKBarStomp::OnFrame(const std::string& text, NyrelStompClient* client) {
    client->HandleFrames(text);
}

void LumeriStockMinuteKBarStomp::OnError(const WsError* error) {
    PrintError("LumeriStockMinuteKBarStomp", error);
    Broadcast(kMsgError, 0, 0);
}

void LumeriStockMinuteKBarStomp::CreatePool() {
    Feed().pool.Create(kPoolSize, [] { return std::make_unique<LumeriStockMinuteKBarStomp>(); });
}

void LumeriStockMinuteKBarStomp::DestroyPool() {
    Feed().pool.Destroy();
}

void LumeriStockMinuteKBarStomp::UpdateAll(float dt) {
    Feed().pool.UpdateAll(dt);
}

void LumeriStockMinuteKBarStomp::CloseAll() {
    Feed().pool.CloseAll();
}

// Takes the pool mutex before the record mutex; a path that takes both in the opposite order could
// deadlock with this one.
void LumeriStockMinuteKBarStomp::ClearData() {
    Module& module = Feed();
    RefMutexLock poolLock(module.pool.Mutex());
    RefMutexLock recordLock(module.recordMutex);
    module.records.clear();
}

void LumeriStockMinuteKBarStomp::ForgetIds() {
    Feed().pool.ForEach([](LumeriStockMinuteKBarStomp& client) { client.ForgetSubscriptions(); });
}

bool LumeriStockMinuteKBarStomp::SubscribeBars(const std::string& channel, const std::string& symbol,
                                               std::string& id) {
    if (symbol.empty())
        return false;
    std::string destination;
    std::string subscriptionId;
    Names(channel, symbol, destination, subscriptionId);
    Module& module = Feed();
    // Held from the choice of a client until its SUBSCRIBE is sent, so two callers coming through
    // here cannot both find the id free and subscribe it twice.
    RefMutexLock lock(module.pool.Mutex());
    // The holder is found by the id itself, so an index symbol is not subscribed again on another client.
    LumeriStockMinuteKBarStomp* client =
        module.pool.Pick([&](LumeriStockMinuteKBarStomp& c) { return c.IsSubscribed(subscriptionId); },
                         [](LumeriStockMinuteKBarStomp& c) { return c.SubscriptionCount(); });
    // Without a client the result is false and the caller's id stays as it was.
    return client && client->BuildSubscribe(channel, symbol, id);
}

// The pointer is cast only after the pool has confirmed it, so a stale client pointer from a
// message yields null instead of being used.
LumeriStockMinuteKBarStomp* LumeriStockMinuteKBarStomp::CheckClient(const void* client) {
    return Feed().pool.Contains(client)
               ? static_cast<LumeriStockMinuteKBarStomp*>(const_cast<void*>(client))
               : nullptr;
}

LumeriStockMinuteKBarStomp* LumeriStockMinuteKBarStomp::PoolClient(size_t index) {
    return Feed().pool.At(index);
}

// Null when no record is stored under the id. The mutex covers only the lookup: the returned
// record is shared, and HandleMessage may parse into it later.
RefPtr<LumeriKBars> LumeriStockMinuteKBarStomp::FindKBars(const std::string& id) {
    Module& module = Feed();
    RefMutexLock lock(module.recordMutex);
    const auto found = module.records.find(id);
    return found == module.records.end() ? RefPtr<LumeriKBars>() : found->second;
}

void LumeriStockMinuteKBarStomp::StoreKBars(const std::string& id, const RefPtr<LumeriKBars>& record) {
    Module& module = Feed();
    RefMutexLock lock(module.recordMutex);
    module.records[id] = record;
}
