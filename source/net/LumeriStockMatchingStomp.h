// The match feed: asks for a symbol's trades and hands the answer to the live stock registry.
#pragma once

#include "net/LumeriRequestStomp.h"

#include <cstdint>
#include <string>

class LumeriStockMatchingStomp : public LumeriRequestStomp {
public:
    static constexpr int32_t kMsgError = 56;
    static constexpr int32_t kTextTopic = 4103;
    static constexpr int32_t kTextRequest = 4104;      // the SEND destination
    static constexpr int32_t kTextBody = 4105;         // (argument, symbol)
    static constexpr int32_t kTextPagedBody = 4106;    // (argument, symbol, start, count)

    LumeriStockMatchingStomp();

    // The request: a page from `start` of `count` trades when start >= 0 and count > 0, else the default
    // page. The registry's record remembers `start` as its paging position. False when not connected or a
    // request still waits.
    bool BuildSend(const std::string& symbol, const std::string& argument, int32_t start, int32_t count);

    // ---- The module (the one client and its mutex) ----
    static LumeriStockMatchingStomp& Instance();
    static void UpdateInstance(float dt);
    static void CloseInstance();
    static bool SubscribeInstance(const std::string& symbol, std::string& id);
    static bool SendRequest(const std::string& symbol, const std::string& argument, int32_t start, int32_t count);

private:
    static void OnError(const WsError* error);
};
