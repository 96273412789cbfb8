// The sell/buy feed: asks for a symbol's sell and buy counts and hands the answer to the live stock registry.
#pragma once

#include "net/LumeriRequestStomp.h"

#include <cstdint>
#include <string>

class LumeriStockSellBuyStomp : public LumeriRequestStomp {
public:
    static constexpr int32_t kMsgError = 55;
    static constexpr int32_t kTextTopic = 4111;
    static constexpr int32_t kTextRequest = 4112;  // the SEND destination
    static constexpr int32_t kTextBody = 4113;     // (second, first): the kind of count, then the symbol

    LumeriStockSellBuyStomp();

    // The request for the symbol `first`; `second` names the kind of count. True also when no socket took
    // it; false when not connected or a request still waits.
    bool BuildSend(const std::string& first, const std::string& second);

    // ---- The module (the one client and its mutex) ----
    static LumeriStockSellBuyStomp& Instance();
    static void UpdateInstance(float dt);
    static void CloseInstance();
    static bool SubscribeInstance(const std::string& symbol, std::string& id);
    static bool SendRequest(const std::string& first, const std::string& second);

private:
    static void OnError(const WsError* error);
};
