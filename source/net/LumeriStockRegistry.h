// The process-wide registry of live stock records by symbol: the one entry of every live stock body and
// REST snapshot, which routes it by destination and announces the change to the screens.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/RefCountable.h"
#include "foundation/RefMutex.h"
#include "net/LumeriStock.h"

class LumeriStockRegistry {
public:
    // UI messages, broadcast to every window. The message owns a copy of the record's key ("sub-" + symbol)
    // in UIMessage::text and p1 points at its characters; screens compare it with their subscription id. It
    // stays readable however long the message waits, even after the registry is cleared. p2 is 1 for a quote,
    // else 0.
    static constexpr int32_t kMsgQuote = 40;
    static constexpr int32_t kMsgHistoryPage = 41;
    static constexpr int32_t kMsgSellBuy = 42;
    static constexpr int32_t kMsgMk = 44;
    static constexpr int32_t kMsgMinuteBar1 = 45;
    static constexpr int32_t kMsgFlow = 46;
    static constexpr int32_t kMsgMinuteBar5 = 47;
    static constexpr int32_t kMsgMinuteBar15 = 48;
    static constexpr int32_t kMsgMinuteBar30 = 49;
    static constexpr int32_t kMsgMinuteBar60 = 50;
    static constexpr int32_t kMsgKLine1 = 51;
    static constexpr int32_t kMsgKLine2 = 52;
    static constexpr int32_t kMsgKLine3 = 53;
    static constexpr int32_t kMsgTrade = 61;

    // Text-table entries naming the destinations (the same text in every language).
    static constexpr int32_t kTextMinuteBar = 3201;  // ten characters, then the period
    static constexpr int32_t kTextKLine1 = 3202;
    static constexpr int32_t kTextKLine2 = 3203;
    static constexpr int32_t kTextKLine3 = 3204;
    static constexpr int32_t kTextFlow = 3211;
    static constexpr int32_t kTextQuote = 4101;      // followed by the symbol
    static constexpr int32_t kTextTrade = 4102;      // followed by the symbol
    static constexpr int32_t kTextHistoryPage = 4103;
    static constexpr int32_t kTextSummary = 4104;
    static constexpr int32_t kTextSellBuy = 4111;

    static LumeriStockRegistry& Instance();

    LumeriStockRegistry();
    LumeriStockRegistry(const LumeriStockRegistry&) = delete;
    LumeriStockRegistry& operator=(const LumeriStockRegistry&) = delete;

    // The symbol's record, made (kind 0, no key) when missing; never null. The reference keeps the record
    // alive after Clear; read it under Mutex() when another thread may deliver a body meanwhile.
    RefPtr<LumeriStock> GetOrCreate(std::string_view symbol);
    // The symbol's record or null; makes nothing.
    RefPtr<LumeriStock> Find(std::string_view symbol);
    // Drops every record (holders of a reference keep theirs).
    void Clear();
    void ClearHistoryAll();
    // A copy of the symbol's rows; the vector stays as it was for an unknown symbol.
    void CopyRows(std::string_view symbol, std::vector<MatchRow>& out);
    // One live body or snapshot: finds the symbol (from the id "sub-" + symbol, or the body's "symbol" for
    // history pages and sell/buy counts), stores the body by destination and broadcasts the change.
    void HandleMessage(std::string_view subscriptionId, std::string_view destination, std::string_view body);
    // Recursive; guards the map and every record in it. Take it before reading a record that another
    // thread may be updating. A feed's pool mutex, when held, is taken before this one.
    RefMutex* Mutex() const { return mutex_.Get(); }
    size_t Size();

    // The route HandleMessage takes for a destination, and the message it sends; period is the minute-bar
    // period read after text 3201. Exposed so the routing table can be checked without a screen manager.
    enum class Route {
        kHistoryPage, kSummary, kMk, kSellBuy, kFlow, kMinuteBar, kKLine1, kKLine2, kKLine3, kTrade, kQuote,
    };
    static Route RouteOf(std::string_view destination, std::string_view symbol, int32_t& period);
    static int32_t MessageOf(Route route, int32_t period);
    // The symbol a body names in its "symbol" member (first occurrence, as text), or empty.
    static std::string SymbolInBody(std::string_view body);

private:
    RefPtr<RefMutex> mutex_;
    std::map<std::string, RefPtr<LumeriStock>, std::less<>> records_;
};
