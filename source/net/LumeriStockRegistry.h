// The process-wide registry of live stock records by symbol: the one entry of every live stock body and
// REST snapshot, which routes it by destination and announces the change to the screens.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/DataNode.h"
#include "foundation/RefCountable.h"
#include "foundation/RefMutex.h"
#include "net/LumeriStock.h"

class LumeriStockRegistry;

// What one holder (a list row, a tile, the selected stock) wants to hear of one symbol: the registry marks
// the watch when a body of that symbol arrives, and the holder takes the marks on its own update, on the UI
// thread, so nothing of a screen runs inside a feed's dispatch. The watch leaves the registry with its
// holder. A copy is another watch of the same symbol, with nothing taken yet.
class QuoteWatch {
public:
    QuoteWatch() = default;
    QuoteWatch(const QuoteWatch& other);
    QuoteWatch& operator=(const QuoteWatch& other);
    QuoteWatch(QuoteWatch&& other) noexcept = default;
    QuoteWatch& operator=(QuoteWatch&& other) noexcept;
    ~QuoteWatch();

    // Watches the symbol in the process's registry; the same symbol again keeps the marks it has.
    void Watch(std::string_view symbol);
    void Watch(LumeriStockRegistry& registry, std::string_view symbol);
    // Watches nothing any more; the marks go with it.
    void Reset();
    bool Watching() const { return watcher_ != nullptr; }
    std::string_view Symbol() const;
    // The changes marked since the last call, one bit per message of the registry (LumeriStockRegistry::
    // ChangeOf), and cleared.
    uint32_t Take();

private:
    friend class LumeriStockRegistry;
    struct Watcher {
        LumeriStockRegistry* registry = nullptr;  // null once the registry is gone; guarded by its mutex
        std::string symbol;
        std::atomic<uint32_t> changes{0};
    };
    std::unique_ptr<Watcher> watcher_;
};

class LumeriStockRegistry {
public:
    // The changes of a record, one per kind of body. A quote (kMsgQuote) reaches only the watches of its
    // symbol; the others are also broadcast to every window as UI messages. Such a message owns a copy of
    // the record's key ("sub-" + symbol) in UIMessage::text and p1 points at its characters; screens compare
    // it with their subscription id. It stays readable however long the message waits, even after the
    // registry is cleared.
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

    // The mark a watch takes for a message of the list above, and the extra mark of a quote body (the
    // message's p2 of 1): a summary also sends kMsgQuote, without it.
    static constexpr uint32_t ChangeOf(int32_t message) {
        return message >= kMsgQuote && message <= kMsgTrade ? 1u << (message - kMsgQuote) : 0u;
    }
    static constexpr uint32_t kLiveQuoteChange = 1u << 31;

    static LumeriStockRegistry& Instance();

    LumeriStockRegistry();
    // Watches still held are detached and hear nothing more.
    ~LumeriStockRegistry();
    LumeriStockRegistry(const LumeriStockRegistry&) = delete;
    LumeriStockRegistry& operator=(const LumeriStockRegistry&) = delete;

    // The symbol's record, made (kind 0, no key) when missing; never null. The reference keeps the record
    // alive after Clear; read it under Mutex() when another thread may deliver a body meanwhile.
    RefPtr<LumeriStock> GetOrCreate(std::string_view symbol);
    // The symbol's record or null; makes nothing.
    RefPtr<LumeriStock> Find(std::string_view symbol);
    // Drops every record (holders of a reference keep theirs). The watches and the quote snapshots stay.
    void Clear();
    void ClearHistoryAll();
    // A copy of the symbol's rows; the vector stays as it was for an unknown symbol.
    void CopyRows(std::string_view symbol, std::vector<MatchRow>& out);
    // One live body or snapshot: finds the symbol (from the id "sub-" + symbol, or the body's "symbol" for
    // history pages and sell/buy counts), stores the body by destination, marks the symbol's watches and,
    // but for a quote, broadcasts the change for the screens that hold no watch.
    void HandleMessage(std::string_view subscriptionId, std::string_view destination, std::string_view body);

    // The day's quote snapshot of a stock (a quote node of the market's match list), kept until another
    // replaces it; a record without a live quote yet is filled from it.
    void KeepQuoteSnapshot(const std::string& symbol, DataNode&& quote);
    void ClearQuoteSnapshots();
    size_t QuoteSnapshotCount();
    // The symbol's record, first refreshed from its quote snapshot when one is kept.
    RefPtr<LumeriStock> GetQuoteStock(std::string_view symbol);
    // The record's quote from the snapshot when the record has none yet (nothing without a snapshot).
    void FillEmptyQuote(std::string_view symbol);
    // Watches of the symbol now held.
    size_t WatchCount(std::string_view symbol);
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
    friend class QuoteWatch;
    void AddWatcher(QuoteWatch::Watcher* watcher);
    void RemoveWatcher(QuoteWatch::Watcher* watcher);

    RefPtr<RefMutex> mutex_;
    std::map<std::string, RefPtr<LumeriStock>, std::less<>> records_;
    std::multimap<std::string, QuoteWatch::Watcher*, std::less<>> watchers_;
    std::map<std::string, DataNode, std::less<>> quoteSnapshots_;
};
