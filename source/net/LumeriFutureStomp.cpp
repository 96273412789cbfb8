// The futures feed: its pool, the pool-wide id counter, the records and the message ids by destination.
#include "net/LumeriFutureStomp.h"

#include "foundation/StringPreset.h"
#include "net/FeedEndpoints.h"
#include "net/FeedPool.h"
#include "net/FeedTokens.h"

#include <cstdio>
#include <ctime>

namespace {

// Subscribe advances the counter without locking, so it relies on its caller holding the pool
// mutex, as SubscribeTopic does.
struct FutureModule {
    FeedPool<LumeriFutureStomp> pool;
    // Never goes back: an id given once is never given to another topic, so a message still on its way
    // for a closed subscription cannot land in a new one.
    int64_t nextId = 0;
};

// The static is built at the first call, so code that runs during static initialisation cannot
// reach the pool before it exists.
FutureModule& FutureFeed() {
    static FutureModule module;
    return module;
}

}  // namespace

LumeriFutureStomp::LumeriFutureStomp() {
    messageCallback_ = &LumeriFutureStomp::OnFrame;
    errorCallback_ = &LumeriFutureStomp::OnError;
}

// Inside a destructor the call binds to this class's Close, so the records go while quotes_ still
// exists.
LumeriFutureStomp::~LumeriFutureStomp() {
    Close();
}

const char* LumeriFutureStomp::GetUrl() {
    url_ = FeedEndpoints::Url(FeedEndpoints::Feed::kLumeriFuture);
    return url_.c_str();
}

void LumeriFutureStomp::OnSocketOpen() {
    SendConnect(FeedTokens::DataToken());
}

void LumeriFutureStomp::Close() {
    NyrelStompClient::Close();
    ResetSubscriptions();
}

void LumeriFutureStomp::ResetSubscriptions() {
    quotes_.clear();
}

// False covers several cases: nothing could be sent, the SUBSCRIBE has only just gone out, or the
// topic is held but its record has no data yet. `id` is written only for a topic already held or
// newly subscribed.
bool LumeriFutureStomp::Subscribe(const std::string& topic, std::string& id) {
    if (topic.empty() || EnsureConnected() != kConnected || RefusesSubscribe())
        return false;
    if (IsSubscribed(topic)) {
        id = SubscriptionId(topic);
        const auto found = quotes_.find(topic);
        return found != quotes_.end() && !found->second->IsQuoteEmpty();
    }
    FutureModule& module = FutureFeed();
    // The first id is "sub-0". The number is used up even when the send below fails, which leaves
    // a gap but keeps ids unique.
    const std::string subscriptionId = "sub-" + std::to_string(module.nextId++);
    if (!SendSubscribe(topic, subscriptionId, topic))
        return false;
    id = subscriptionId;
    return false;
}

// The main topic needs an exact match; bars match on everything up to and including the last dot.
// If the prefix text were "a.bars.", "a.bars.X" would split into "a.bars." and count as bars,
// while "a.bars.X.1" would give "a.bars.X." and fall through to a plain quote. An empty text-table
// entry matches nothing.
int32_t LumeriFutureStomp::MessageOf(const std::string& destination) {
    std::string main;
    GetText(main, kTextMainTopic);
    if (!main.empty() && destination == main)
        return kMsgMainQuote;
    std::string bars;
    GetText(bars, kTextBarsPrefix);
    const size_t dot = destination.rfind('.');
    const std::string head = dot == std::string::npos ? std::string() : destination.substr(0, dot + 1);
    if (!bars.empty() && head == bars)
        return kMsgBars;
    return kMsgQuote;
}

void LumeriFutureStomp::HandleMessage(const std::string& subscriptionId, const std::string& destination,
                                      const std::string& body) {
    // The first message of a destination creates its slot, and later ones parse into the same
    // record, so a holder of a reference from FindQuote sees the values change.
    RefPtr<SubscribedFuture>& record = quotes_[destination];
    if (!record)
        record = MakeRef<SubscribedFuture>();
    record->SetKey(subscriptionId);
    record->ParseMessage(body);
    // Broadcast after parsing, so a listener that looks the record up finds this message already
    // in it.
    BroadcastKey(MessageOf(destination), subscriptionId, 0);
}

void LumeriFutureStomp::OnFrame(const std::string& text, NyrelStompClient* client) {
    client->HandleFrames(text);
}

// A null error prints nothing but is still broadcast.
void LumeriFutureStomp::OnError(const WsError* error) {
    if (error) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::printf("%d/%02d/%02d %02d:%02d:%02d LumeriFutureStomp Error %d(%s)\n", local.tm_year + 1900,
                    local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, error->code,
                    error->message.c_str());
        std::fflush(stdout);
    }
    Broadcast(kMsgError, 0, 0);
}

void LumeriFutureStomp::CreatePool() {
    FutureFeed().pool.Create(kPoolSize, [] { return std::make_unique<LumeriFutureStomp>(); });
}

void LumeriFutureStomp::DestroyPool() {
    FutureFeed().pool.Destroy();
}

void LumeriFutureStomp::UpdateAll(float dt) {
    FutureFeed().pool.UpdateAll(dt);
}

void LumeriFutureStomp::CloseAll() {
    FutureFeed().pool.CloseAll();
}

void LumeriFutureStomp::ResetAll() {
    FutureFeed().pool.ForEach([](LumeriFutureStomp& client) { client.ResetSubscriptions(); });
}

void LumeriFutureStomp::ForgetAll() {
    FutureFeed().pool.ForEach([](LumeriFutureStomp& client) { client.ForgetSubscriptions(); });
}

bool LumeriFutureStomp::SubscribeTopic(const std::string& topic, std::string& id) {
    if (topic.empty())
        return false;
    FutureModule& module = FutureFeed();
    // Held across both the choice of client and the subscribe, so two threads asking for the same
    // new topic cannot put it on two clients.
    RefMutexLock lock(module.pool.Mutex());
    LumeriFutureStomp* client = module.pool.Pick([&](LumeriFutureStomp& c) { return c.IsSubscribed(topic); },
                                                 [](LumeriFutureStomp& c) { return c.SubscriptionCount(); });
    return client && client->Subscribe(topic, id);
}

void LumeriFutureStomp::UnsubscribeTopic(const std::string& topic) {
    if (topic.empty())
        return;
    FutureModule& module = FutureFeed();
    RefMutexLock lock(module.pool.Mutex());
    if (LumeriFutureStomp* client =
            module.pool.FindHolder([&](LumeriFutureStomp& c) { return c.IsSubscribed(topic); }))
        client->NyrelStompClient::Unsubscribe(topic);
}

RefPtr<SubscribedFuture> LumeriFutureStomp::FindQuote(const std::string& topic) {
    FutureModule& module = FutureFeed();
    RefMutexLock lock(module.pool.Mutex());
    // The search goes by record, not by subscription, so a topic whose first message has not come
    // finds no client.
    LumeriFutureStomp* client =
        module.pool.FindHolder([&](LumeriFutureStomp& c) { return c.quotes_.count(topic) != 0; });
    return client ? client->quotes_[topic] : RefPtr<SubscribedFuture>();
}

// The pointer is only compared until the pool confirms it, so a stale one gives null instead of
// being used.
LumeriFutureStomp* LumeriFutureStomp::CheckClient(const void* client) {
    return FutureFeed().pool.Contains(client) ? static_cast<LumeriFutureStomp*>(const_cast<void*>(client))
                                              : nullptr;
}

LumeriFutureStomp* LumeriFutureStomp::PoolClient(size_t index) {
    return FutureFeed().pool.At(index);
}
