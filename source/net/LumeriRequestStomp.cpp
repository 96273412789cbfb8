// The request-and-answer feed client shared by the match and sell/buy feeds.
#include "net/LumeriRequestStomp.h"

#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "net/FeedEndpoints.h"
#include "net/FeedTokens.h"
#include "net/LumeriStockRegistry.h"

// The class name is kept as a pointer, not copied, so it must outlive the client.
LumeriRequestStomp::LumeriRequestStomp(const char* className, int32_t topicText, int32_t errorMessage,
                                       ErrorCallback onError)
    : className_(className), topicText_(topicText), errorMessage_(errorMessage) {
    messageCallback_ = &LumeriRequestStomp::OnFrame;
    errorCallback_ = onError;
}

LumeriRequestStomp::~LumeriRequestStomp() {
    Close();
}

const char* LumeriRequestStomp::GetUrl() {
    url_ = FeedEndpoints::Url(FeedEndpoints::Feed::kLumeriStock);
    return url_.c_str();
}

void LumeriRequestStomp::OnSocketOpen() {
    SendConnect(FeedTokens::DataToken());
}

void LumeriRequestStomp::Close() {
    NyrelStompClient::Close();
    sendThrottle_ = 0;
}

// The wait is tested before the subscription, so even a symbol already held gets false while a
// request is unanswered. Symbols of one client share the module's topic and differ only in their
// id, such as "sub-" followed by the symbol.
bool LumeriRequestStomp::Subscribe(const std::string& symbol, std::string& id) {
    if (symbol.empty() || EnsureConnected() != kConnected || IsThrottled())
        return false;
    const std::string subscriptionId = "sub-" + symbol;
    if (IsSubscribed(symbol)) {
        id = subscriptionId;
        return true;
    }
    std::string topic;
    GetText(topic, topicText_);
    SendSubscribe(symbol, subscriptionId, topic);
    return false;
}

bool LumeriRequestStomp::SendRequestFrame(const std::string& destination, const std::string& body) {
    if (EnsureConnected() != kConnected || IsThrottled())
        return false;
    StompFrame frame;
    frame.command = "SEND";
    frame.AddHeader("destination", destination);
    frame.body = body;
    // A frame that did not go out leaves the wait unset, so the caller can try again at once.
    if (!SendFrame(frame))
        return false;
    // Nothing else goes out until the answer comes, or the time-out ends a wait for one that never does.
    sendThrottle_ = kRequestTimeoutSeconds;
    return true;
}

void LumeriRequestStomp::HandleMessage(const std::string& subscriptionId, const std::string& destination,
                                       const std::string& body) {
    std::string topic;
    GetText(topic, topicText_);
    if (destination != topic)
        return;
    // The wait ends before the body is read, so an answer that does not parse or has no "content"
    // cannot keep the client blocked.
    sendThrottle_ = 0;
    DataNode root;
    if (!JsonDoc(&root).Parse(body))
        return;
    const DataNode* content = root.FindChild("content");
    if (!content)
        return;
    // The content is itself text escaped inside the outer JSON, so it is unescaped before the
    // registry gets it.
    LumeriStockRegistry::Instance().HandleMessage(subscriptionId, destination, JsonUnescape(content->value));
}

void LumeriRequestStomp::OnFrame(const std::string& text, NyrelStompClient* client) {
    client->HandleFrames(text);
}

// State is cleared before the broadcast, so a listener that reacts by subscribing again is not
// told that the symbol is still held.
void LumeriRequestStomp::OnLost(const WsError* error) {
    ForgetSubscriptions();
    sendThrottle_ = 0;
    PrintError(className_, error);
    Broadcast(errorMessage_, 0, 0);
}
