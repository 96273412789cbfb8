// The alert feed: its pool, the pool-wide id counter and the last bodies.
#include "net/FinancialDrexoStomp.h"

#include "foundation/ValueText.h"
#include "net/FeedEndpoints.h"
#include "net/FeedPool.h"
#include "net/FeedTokens.h"

#include <deque>
#include <map>

namespace {

// State shared by all clients of the feed. The mutex is recursive, which lets SubscribeTopic hold
// it while Subscribe takes it again.
struct Module {
    FeedPool<FinancialDrexoStomp> pool;  // its mutex also guards the bodies
    // One counter for the whole pool that never goes back, so two clients never give out the same id and a
    // closed subscription's id is never reused.
    int64_t nextId = 0;
    std::map<std::string, std::string, std::less<>> lastBodies;  // destination -> body
    // An entry's presence is the switch: bodies are queued only for destinations that have one.
    std::map<std::string, std::deque<std::string>, std::less<>> queues;  // destination -> waiting bodies
};

Module& Feed() {
    static Module module;
    return module;
}

}  // namespace

FinancialDrexoStomp::FinancialDrexoStomp() {
    messageCallback_ = &FinancialDrexoStomp::OnFrame;
    errorCallback_ = &FinancialDrexoStomp::OnError;
}

FinancialDrexoStomp::~FinancialDrexoStomp() {
    Close();
}

// The URL is kept in a member so that the returned pointer outlives the call; the next call
// replaces it.
const char* FinancialDrexoStomp::GetUrl() {
    url_ = FeedEndpoints::Url(FeedEndpoints::Feed::kRole);
    return url_.c_str();
}

// The token is read at each opening, so a reconnect sends the current one.
void FinancialDrexoStomp::OnSocketOpen() {
    SendConnect(FeedTokens::RoleServiceToken());
}

bool FinancialDrexoStomp::Subscribe(const std::string& topic, std::string& id) {
    if (topic.empty() || EnsureConnected() != kConnected || RefusesSubscribe())
        return false;
    // A topic this client already holds gives back its existing id, and nothing is sent.
    if (IsSubscribed(topic)) {
        id = SubscriptionId(topic);
        return !id.empty();
    }
    Module& module = Feed();
    RefMutexLock lock(module.pool.Mutex());
    // Ids run "sub-0", "sub-1" and so on; a failed send still uses up its number. HandleMessage
    // relies on the prefix being four characters long.
    const std::string subscriptionId = "sub-" + std::to_string(module.nextId++);
    if (!SendSubscribe(topic, subscriptionId, topic))
        return false;
    id = subscriptionId;
    return false;
}

void FinancialDrexoStomp::HandleMessage(const std::string& subscriptionId, const std::string& destination,
                                        const std::string& body) {
    int32_t number = 0;
    Module& module = Feed();
    {
        RefMutexLock lock(module.pool.Mutex());
        // "sub-12" yields 12. An id of four characters or fewer leaves 0, the same number as
        // "sub-0".
        if (subscriptionId.size() > 4)
            ParseInt(std::string_view(subscriptionId).substr(4), number);
        module.lastBodies[destination] = body;
        if (auto queue = module.queues.find(destination); queue != module.queues.end()) {
            queue->second.push_back(body);
            // The oldest bodies go first, so a queue nobody empties stays bounded.
            while (queue->second.size() > kQueueLimit)
                queue->second.pop_front();
        }
    }
    // Sent after the body is stored, so a receiver that asks for the last body finds this one or a
    // newer one.
    Broadcast(kMsgData, uint64_t(int64_t(number)), 0);
}

void FinancialDrexoStomp::OnFrame(const std::string& text, NyrelStompClient* client) {
    client->HandleFrames(text);
}

void FinancialDrexoStomp::OnError(const WsError* error) {
    PrintError("", error);
    Broadcast(kMsgError, 0, 0);
}

// Has to run before SubscribeTopic, which finds no client in an empty pool.
void FinancialDrexoStomp::CreatePool() {
    Feed().pool.Create(kPoolSize, [] { return std::make_unique<FinancialDrexoStomp>(); });
}

// The bodies, the queues and the id counter outlive the clients, so a rebuilt pool continues the
// numbering.
void FinancialDrexoStomp::DestroyPool() {
    Feed().pool.Destroy();
}

void FinancialDrexoStomp::UpdateAll(float dt) {
    Feed().pool.UpdateAll(dt);
}

void FinancialDrexoStomp::CloseAll() {
    Feed().pool.CloseAll();
}

void FinancialDrexoStomp::ClearData() {
    Module& module = Feed();
    RefMutexLock lock(module.pool.Mutex());
    module.lastBodies.clear();
    // Only the contents go. The entries stay, so these destinations keep queueing.
    for (auto& [destination, queue] : module.queues)
        queue.clear();
}

// The client already holding the topic is preferred, which avoids a second subscription on another
// one; otherwise the first with room is used, so once the first client has 30 the next topic goes
// to the second. The lock spans choice and subscription, so no other thread can take the room in
// between.
bool FinancialDrexoStomp::SubscribeTopic(const std::string& topic, std::string& id) {
    if (topic.empty())
        return false;
    Module& module = Feed();
    RefMutexLock lock(module.pool.Mutex());
    FinancialDrexoStomp* client = module.pool.Pick([&](FinancialDrexoStomp& c) { return c.IsSubscribed(topic); },
                                                   [](FinancialDrexoStomp& c) { return c.SubscriptionCount(); });
    return client && client->Subscribe(topic, id);
}

// Returns a copy made under the lock. Empty means no body has been stored, or that the last one
// was itself empty.
std::string FinancialDrexoStomp::GetLastBody(const std::string& destination) {
    Module& module = Feed();
    RefMutexLock lock(module.pool.Mutex());
    const auto found = module.lastBodies.find(destination);
    return found == module.lastBodies.end() ? std::string() : found->second;
}

// Null past the end. The pointer is valid only until DestroyPool, and the mutex is no longer held
// on return.
FinancialDrexoStomp* FinancialDrexoStomp::PoolClient(size_t index) {
    return Feed().pool.At(index);
}

// Repeating the call keeps the bodies already waiting.
void FinancialDrexoStomp::QueueBodies(const std::string& destination) {
    Module& module = Feed();
    RefMutexLock lock(module.pool.Mutex());
    module.queues.try_emplace(destination);
}

// Bodies still waiting are dropped, so take them first if they matter.
void FinancialDrexoStomp::StopQueueing(const std::string& destination) {
    Module& module = Feed();
    RefMutexLock lock(module.pool.Mutex());
    if (auto queue = module.queues.find(destination); queue != module.queues.end())
        module.queues.erase(queue);
}

// Bodies come oldest first and queueing goes on afterwards. An empty result does not tell an empty
// queue from a destination that is not queued.
std::vector<std::string> FinancialDrexoStomp::TakeBodies(const std::string& destination) {
    Module& module = Feed();
    RefMutexLock lock(module.pool.Mutex());
    std::vector<std::string> bodies;
    if (auto queue = module.queues.find(destination); queue != module.queues.end()) {
        bodies.assign(std::make_move_iterator(queue->second.begin()),
                      std::make_move_iterator(queue->second.end()));
        // Moving leaves emptied strings in the deque, which would otherwise be handed out again.
        queue->second.clear();
    }
    return bodies;
}
