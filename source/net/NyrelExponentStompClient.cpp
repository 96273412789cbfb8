// The index feed: topic ids, the records per topic and the module's one client.
#include "net/NyrelExponentStompClient.h"

#include "foundation/RefMutex.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "net/FeedEndpoints.h"
#include "net/FeedTokens.h"

namespace {

// Guards the one client and its record map for the module calls below. Instance holds it just
// while the client is built and returned; each other call takes it again for its own work.
RefMutex* ExponentModuleMutex() {
    static RefPtr<RefMutex> mutex = RefMutex::Make();
    return mutex.Get();
}

}  // namespace

NyrelExponentStompClient::NyrelExponentStompClient() {
    messageCallback_ = &NyrelExponentStompClient::OnFrame;
    errorCallback_ = &NyrelExponentStompClient::OnError;
}

NyrelExponentStompClient::~NyrelExponentStompClient() {
    // Inside a destructor the call resolves to this class's Close, so the connection is closed and
    // the records are dropped before the members go.
    Close();
}

const char* NyrelExponentStompClient::GetUrl() {
    url_ = FeedEndpoints::Url(FeedEndpoints::Feed::kIndex);
    return url_.c_str();
}

void NyrelExponentStompClient::OnSocketOpen() {
    SendConnect(FeedTokens::DataToken());
}

void NyrelExponentStompClient::Close() {
    NyrelStompClient::Close();
    ResetSubscriptions();
}

// Only the records go; the topics stay subscribed. Until the next message makes a topic's record
// anew, Subscribe returns false for it, though it still gives the id.
void NyrelExponentStompClient::ResetSubscriptions() {
    records_.clear();
}

// The securities test comes first, so such a topic takes its number whatever else its text
// contains: "securitiesIndex.17" gives "sub-17". Ids can coincide: "securitiesIndex.2" and a TAIEX
// topic both give "sub-2", so the two cannot be live together.
std::string NyrelExponentStompClient::SubscriptionIdOf(const std::string& topic) {
    if (topic.find("securitiesIndex") != std::string::npos) {
        const size_t dot = topic.find('.');
        // Without a dot the whole topic is handed to the parser; value starts at 0, so a parse
        // that stores nothing ends as "sub-0".
        const std::string number = dot == std::string::npos ? topic : topic.substr(dot + 1);
        int32_t value = 0;
        ParseInt(number, value);
        return "sub-" + std::to_string(value);
    }
    if (topic.find("taiex") != std::string::npos)
        return "sub-2";
    if (topic.find("tpex") != std::string::npos)
        return "sub-3";
    return std::string();
}

bool NyrelExponentStompClient::Subscribe(const std::string& topic, std::string& id) {
    if (topic.empty() || EnsureConnected() != kConnected || RefusesSubscribe())
        return false;
    const std::string subscriptionId = SubscriptionIdOf(topic);
    // No id, or an id already live for another topic (two topics would share one stream): refused.
    if (!IsSubscribed(topic) && !SendSubscribe(topic, subscriptionId, topic))
        return false;
    id = subscriptionId;
    // A plain find, so that asking makes no empty record; HandleMessage is the one place that adds
    // them. False here means subscribed but with no message yet, and the id is already set.
    const auto found = records_.find(topic);
    if (found == records_.end())
        return false;
    found->second->SetKey(subscriptionId);
    return !found->second->IsQuoteEmpty();
}

void NyrelExponentStompClient::HandleMessage(const std::string& subscriptionId, const std::string& destination,
                                             const std::string& body) {
    // Subscribe sends the topic itself as the destination, so the destination of a message is the
    // key under which Subscribe and FindExponent look. A new topic gets a null entry here, filled
    // just below.
    RefPtr<SubscribedExponent>& record = records_[destination];
    if (!record)
        record = MakeRef<SubscribedExponent>();
    record->SetKey(subscriptionId);
    std::string raw1;
    std::string raw2;
    GetText(raw1, kTextRawTopic1);
    GetText(raw2, kTextRawTopic2);
    // The emptiness tests keep a text entry that came back empty from matching a message without a
    // destination. The two raw topics keep their body as text; the others are parsed into the
    // record.
    if ((!raw1.empty() && destination == raw1) || (!raw2.empty() && destination == raw2))
        record->StoreContentText(body);
    else
        record->ParseMessage(body);
    // Sent after the body is stored, so a screen that reacts by reading the record finds the new
    // data.
    BroadcastKey(kMsgIndex, subscriptionId, 0);
}

void NyrelExponentStompClient::OnFrame(const std::string& text, NyrelStompClient* client) {
    client->HandleFrames(text);
}

void NyrelExponentStompClient::OnError(const WsError* error) {
    PrintError("NyrelExponentStompClient", error);
    Broadcast(kMsgError, 0, 0);
}

NyrelExponentStompClient& NyrelExponentStompClient::Instance() {
    RefMutexLock lock(ExponentModuleMutex());
    static NyrelExponentStompClient client;
    return client;
}

// The lock covers the lookup and the copy of the reference. A reset or close afterwards drops the
// map's entry, but the caller's record lives on and gets no further messages.
RefPtr<SubscribedExponent> NyrelExponentStompClient::FindExponent(const std::string& topic) {
    NyrelExponentStompClient& client = Instance();
    RefMutexLock lock(ExponentModuleMutex());
    const auto found = client.records_.find(topic);
    return found == client.records_.end() ? RefPtr<SubscribedExponent>() : found->second;
}

bool NyrelExponentStompClient::SubscribeIndex(const std::string& topic, std::string& id) {
    NyrelExponentStompClient& client = Instance();
    RefMutexLock lock(ExponentModuleMutex());
    return client.Subscribe(topic, id);
}

void NyrelExponentStompClient::UpdateInstance(float dt) {
    NyrelExponentStompClient& client = Instance();
    RefMutexLock lock(ExponentModuleMutex());
    client.Update(dt);
}

void NyrelExponentStompClient::CloseInstance() {
    NyrelExponentStompClient& client = Instance();
    RefMutexLock lock(ExponentModuleMutex());
    client.Close();
}

void NyrelExponentStompClient::ResetInstance() {
    NyrelExponentStompClient& client = Instance();
    RefMutexLock lock(ExponentModuleMutex());
    client.ResetSubscriptions();
}
