// The base of the match and sell/buy feeds: one client that asks with a SEND and hears the answer as a
// MESSAGE on its module's topic, which goes to the live stock registry.
#pragma once

#include "net/NyrelStompClient.h"

#include <cstdint>
#include <string>

class LumeriRequestStomp : public NyrelStompClient {
public:
    // How long a request blocks the client's next subscribe or request when no answer comes.
    static constexpr float kRequestTimeoutSeconds = 10.0f;

    // topicText: the text-table entry of the topic; errorMessage: the UI message of a lost connection;
    // onError: the module's error callback, which hands the error to its client's OnLost.
    LumeriRequestStomp(const char* className, int32_t topicText, int32_t errorMessage, ErrorCallback onError);
    ~LumeriRequestStomp() override;

    const char* GetClassName() override { return className_; }
    const char* GetUrl() override;
    void OnSocketOpen() override;
    // The base's close, then the client is free to ask again.
    void Close() override;
    // True once the client holds the symbol (the id "sub-" + symbol is given then); the first call sends the
    // SUBSCRIBE to the module's topic.
    bool Subscribe(const std::string& symbol, std::string& id) override;
    // Answers on the module's topic end the wait and go to the registry with their "content"; MESSAGEs on
    // other destinations are ignored.
    void HandleMessage(const std::string& subscriptionId, const std::string& destination,
                       const std::string& body) override;

    // Whether a request waits for its answer (and so blocks the next one).
    bool IsWaiting() const { return IsThrottled(); }

    // The connection failed: the subscriptions and the wait are forgotten at once, the error line printed
    // and the module's error message broadcast.
    void OnLost(const WsError* error);

protected:
    // Sends the request SEND while connected and not waiting; true when it went out.
    bool SendRequestFrame(const std::string& destination, const std::string& body);

private:
    static void OnFrame(const std::string& text, NyrelStompClient* client);

    const char* className_;
    int32_t topicText_;
    int32_t errorMessage_;
    std::string url_;
};
