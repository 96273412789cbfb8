// The live stock registry: records by symbol, the destination routing of bodies and the change messages.
#include "net/LumeriStockRegistry.h"

#include "foundation/MessagePort.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"

#include <iterator>

namespace {

// Files each incoming body into the record of its symbol and tells interested parties what
// changed. The destination selects a route, which decides both the record field to fill and the
// message number. Watches are registered by symbol and collect change bits until their owner takes
// them, while the less frequent bodies are also posted to every window. Stored quote snapshots can
// fill a record on request. One mutex guards records, snapshots and watches, and it must be
// recursive because methods holding it call others that lock it again.
bool IsText(std::string_view destination, int32_t id) {
    const std::string text = TextOf(id);
    return !text.empty() && destination == text;
}

constexpr std::string_view kMkDestination = "/topic/mk";
constexpr std::string_view kKeyPrefix = "sub-";

}  // namespace

LumeriStockRegistry& LumeriStockRegistry::Instance() {
    // Never destroyed: feeds and screens may still reach it while other statics go away at exit.
    static LumeriStockRegistry* const instance = new LumeriStockRegistry();
    return *instance;
}

LumeriStockRegistry::LumeriStockRegistry() : mutex_(RefMutex::Make()) {}

// Cuts the link from each remaining watch, so a QuoteWatch that outlives its registry does not
// call into it when it is reset.
LumeriStockRegistry::~LumeriStockRegistry() {
    RefMutexLock lock(mutex_);
    for (auto& [symbol, watcher] : watchers_)
        watcher->registry = nullptr;
}

// ---- Watches ----

QuoteWatch::QuoteWatch(const QuoteWatch& other) {
    *this = other;
}

// Registers a new watcher for the same registry and symbol; change bits waiting in the other watch
// are not copied. If the other watches nothing, this one ends up empty.
QuoteWatch& QuoteWatch::operator=(const QuoteWatch& other) {
    if (this == &other)
        return *this;
    Reset();
    if (other.watcher_ && other.watcher_->registry)
        Watch(*other.watcher_->registry, other.watcher_->symbol);
    return *this;
}

// The registry holds the address of the heap-allocated Watcher, which does not change when
// ownership moves, so no new registration is needed and pending bits come along.
QuoteWatch& QuoteWatch::operator=(QuoteWatch&& other) noexcept {
    if (this != &other) {
        Reset();
        watcher_ = std::move(other.watcher_);
    }
    return *this;
}

QuoteWatch::~QuoteWatch() {
    Reset();
}

void QuoteWatch::Watch(std::string_view symbol) {
    Watch(LumeriStockRegistry::Instance(), symbol);
}

void QuoteWatch::Watch(LumeriStockRegistry& registry, std::string_view symbol) {
    // Watching the same symbol again keeps the registration and any changes not yet taken.
    if (watcher_ && watcher_->registry == &registry && watcher_->symbol == symbol)
        return;
    Reset();
    auto watcher = std::make_unique<Watcher>();
    watcher->registry = &registry;
    watcher->symbol.assign(symbol);
    // Registry and symbol must be set before this call: the symbol is the key in the watch list,
    // and from here on another thread may set change bits.
    registry.AddWatcher(watcher.get());
    watcher_ = std::move(watcher);
}

void QuoteWatch::Reset() {
    if (!watcher_)
        return;
    // Unregistering comes before the release because the registry keeps a bare pointer and writes
    // through it in HandleMessage.
    if (LumeriStockRegistry* registry = watcher_->registry)
        registry->RemoveWatcher(watcher_.get());
    watcher_.reset();
}

std::string_view QuoteWatch::Symbol() const {
    return watcher_ ? std::string_view(watcher_->symbol) : std::string_view();
}

// Reads and clears in one atomic step, so a change arriving at the same time is either in this
// result or kept for the next call.
uint32_t QuoteWatch::Take() {
    return watcher_ ? watcher_->changes.exchange(0, std::memory_order_acq_rel) : 0u;
}

void LumeriStockRegistry::AddWatcher(QuoteWatch::Watcher* watcher) {
    RefMutexLock lock(mutex_);
    watchers_.emplace(watcher->symbol, watcher);
}

void LumeriStockRegistry::RemoveWatcher(QuoteWatch::Watcher* watcher) {
    RefMutexLock lock(mutex_);
    auto [first, last] = watchers_.equal_range(watcher->symbol);
    for (auto at = first; at != last; ++at) {
        // Several watches can share a symbol, so the entry is matched by address. Erasing
        // invalidates the iterator, hence the immediate break.
        if (at->second == watcher) {
            watchers_.erase(at);
            break;
        }
    }
    watcher->registry = nullptr;
}

size_t LumeriStockRegistry::WatchCount(std::string_view symbol) {
    RefMutexLock lock(mutex_);
    const auto [first, last] = watchers_.equal_range(symbol);
    return static_cast<size_t>(std::distance(first, last));
}

// ---- Quote snapshots ----

void LumeriStockRegistry::KeepQuoteSnapshot(const std::string& symbol, DataNode&& quote) {
    RefMutexLock lock(mutex_);
    // Creates the entry or reuses the existing one, so a later quote replaces the earlier snapshot
    // of that symbol.
    DataNode& node = quoteSnapshots_[symbol];
    node.name = std::move(quote.name);
    node.value = std::move(quote.value);
    node.comment = std::move(quote.comment);
    node.children = std::move(quote.children);
    // The incoming node's cursor is not carried over; a reused entry also goes back to -1.
    node.cursor = -1;
}

void LumeriStockRegistry::ClearQuoteSnapshots() {
    RefMutexLock lock(mutex_);
    quoteSnapshots_.clear();
}

size_t LumeriStockRegistry::QuoteSnapshotCount() {
    RefMutexLock lock(mutex_);
    return quoteSnapshots_.size();
}

// Reads the stored snapshot into the record on each call, marked as not live. Without a snapshot
// the record is returned as it stands, newly created if need be.
RefPtr<LumeriStock> LumeriStockRegistry::GetQuoteStock(std::string_view symbol) {
    RefMutexLock lock(mutex_);
    RefPtr<LumeriStock> stock = GetOrCreate(symbol);
    const auto found = quoteSnapshots_.find(symbol);
    if (found != quoteSnapshots_.end())
        stock->ReadQuote(found->second, false);
    return stock;
}

void LumeriStockRegistry::FillEmptyQuote(std::string_view symbol) {
    RefMutexLock lock(mutex_);
    // Only a record with an empty quote is filled, so a quote that has already arrived is not
    // overwritten by the older snapshot.
    if (GetOrCreate(symbol)->IsQuoteEmpty())
        GetQuoteStock(symbol);
}

// Never returns null. The lock covers only the lookup, so callers touching the record's fields
// must hold Mutex() themselves, as the match feed does.
RefPtr<LumeriStock> LumeriStockRegistry::GetOrCreate(std::string_view symbol) {
    RefMutexLock lock(mutex_);
    auto found = records_.find(symbol);
    if (found == records_.end())
        found = records_.emplace(std::string(symbol), MakeRef<LumeriStock>()).first;
    return found->second;
}

RefPtr<LumeriStock> LumeriStockRegistry::Find(std::string_view symbol) {
    RefMutexLock lock(mutex_);
    const auto found = records_.find(symbol);
    return found == records_.end() ? RefPtr<LumeriStock>() : found->second;
}

// Watches and quote snapshots stay: watches are tied to the symbol, not the record, so they go on
// working when the next body creates a new record.
void LumeriStockRegistry::Clear() {
    // The records are released after the lock, so a record's last release never runs under it.
    std::map<std::string, RefPtr<LumeriStock>, std::less<>> dropped;
    {
        RefMutexLock lock(mutex_);
        dropped.swap(records_);
    }
}

void LumeriStockRegistry::ClearHistoryAll() {
    RefMutexLock lock(mutex_);
    for (auto& [symbol, record] : records_)
        record->ClearHistory();
}

// Copies under the lock because live trades may be appended meanwhile. For an unknown symbol `out`
// is left unchanged, not emptied.
void LumeriStockRegistry::CopyRows(std::string_view symbol, std::vector<MatchRow>& out) {
    RefMutexLock lock(mutex_);
    const auto found = records_.find(symbol);
    if (found != records_.end())
        out = found->second->rows;
}

size_t LumeriStockRegistry::Size() {
    RefMutexLock lock(mutex_);
    return records_.size();
}

// Finds the first exact `"symbol":"`, without spaces. In `{"symbol":"2330"}` the member is at 1,
// the value starts at 11 and the closing quote is at 15, giving "2330". A missing member gives an
// empty text; a missing closing quote gives the rest of the body.
std::string LumeriStockRegistry::SymbolInBody(std::string_view body) {
    constexpr std::string_view kMember = "\"symbol\":\"";
    const size_t at = body.find(kMember);
    if (at == std::string_view::npos)
        return std::string();
    const size_t start = at + kMember.size();
    const size_t quote = body.find('"', start);
    return std::string(body.substr(start, quote == std::string_view::npos ? std::string_view::npos : quote - start));
}

// The first match wins and anything unrecognised is a quote. `period` stays 0 except on the
// minute-bar route. A preset text that is empty matches no destination.
LumeriStockRegistry::Route LumeriStockRegistry::RouteOf(std::string_view destination, std::string_view symbol,
                                                        int32_t& period) {
    period = 0;
    if (IsText(destination, kTextHistoryPage))
        return Route::kHistoryPage;
    if (IsText(destination, kTextSummary))
        return Route::kSummary;
    // Compares the whole destination, so a longer one such as "/topic/mk5.2330" does not take this
    // route.
    if (destination == kMkDestination)
        return Route::kMk;
    if (IsText(destination, kTextSellBuy))
        return Route::kSellBuy;
    if (IsText(destination, kTextFlow))
        return Route::kFlow;
    // The minute-bar text (ten characters) followed by the period.
    const std::string minuteBar = TextOf(kTextMinuteBar);
    if (!minuteBar.empty() && destination.substr(0, minuteBar.size()) == minuteBar) {
        ParseInt(destination.substr(minuteBar.size()), period);
        return Route::kMinuteBar;
    }
    if (IsText(destination, kTextKLine1))
        return Route::kKLine1;
    if (IsText(destination, kTextKLine2))
        return Route::kKLine2;
    if (IsText(destination, kTextKLine3))
        return Route::kKLine3;
    const std::string trade = TextOf(kTextTrade);
    // The length test comes first, so the second substr cannot start past the end, and the
    // destination must be exactly the trade text followed by the symbol.
    if (!trade.empty() && destination.size() == trade.size() + symbol.size() &&
        destination.substr(0, trade.size()) == trade && destination.substr(trade.size()) == symbol)
        return Route::kTrade;
    return Route::kQuote;
}

// Summaries and minute bars of an unlisted period share kMsgQuote with quotes, so HandleMessage
// reports them to the symbol's watches and does not post them to windows.
int32_t LumeriStockRegistry::MessageOf(Route route, int32_t period) {
    switch (route) {
    case Route::kHistoryPage: return kMsgHistoryPage;
    case Route::kSummary: return kMsgQuote;
    case Route::kMk: return kMsgMk;
    case Route::kSellBuy: return kMsgSellBuy;
    case Route::kFlow: return kMsgFlow;
    case Route::kMinuteBar:
        switch (period) {
        case 1: return kMsgMinuteBar1;
        case 5: return kMsgMinuteBar5;
        case 15: return kMsgMinuteBar15;
        case 30: return kMsgMinuteBar30;
        case 60: return kMsgMinuteBar60;
        default: return kMsgQuote;
        }
    case Route::kKLine1: return kMsgKLine1;
    case Route::kKLine2: return kMsgKLine2;
    case Route::kKLine3: return kMsgKLine3;
    case Route::kTrade: return kMsgTrade;
    case Route::kQuote: return kMsgQuote;
    }
    return kMsgQuote;
}

void LumeriStockRegistry::HandleMessage(std::string_view subscriptionId, std::string_view destination,
                                        std::string_view body) {
    // History pages and sell/buy counts name their symbol in the body; everything else in the id.
    std::string symbol;
    // Drops four characters, so "sub-2330" becomes "2330"; a shorter id leaves the symbol empty.
    if (subscriptionId.size() >= kKeyPrefix.size())
        symbol.assign(subscriptionId.substr(kKeyPrefix.size()));
    int32_t period = 0;
    // Routing needs the symbol from the id, since a trade destination ends with it; only
    // afterwards may the body's symbol replace it.
    const Route route = RouteOf(destination, symbol, period);
    if (route == Route::kHistoryPage || route == Route::kSellBuy)
        symbol = SymbolInBody(body);

    std::string key;
    bool watched = false;
    const int32_t message = MessageOf(route, period);
    {
        // The record is updated and its watches are marked under one lock, so a reader that sees a
        // change bit and then locks finds the new data.
        RefMutexLock lock(mutex_);
        RefPtr<LumeriStock> record = GetOrCreate(symbol);
        record->key.assign(kKeyPrefix).append(symbol);
        key = record->key;
        switch (route) {
        case Route::kHistoryPage: record->SetSnapshotContent(body); break;
        case Route::kSummary: record->SetSummaryText(body); break;
        case Route::kMk: record->mkText.assign(body); break;
        case Route::kSellBuy: record->ReadSellBuy(body); break;
        case Route::kFlow: record->SetFlowText(body); break;
        case Route::kMinuteBar: record->SetMinuteBarText(period, body); break;
        case Route::kKLine1: record->destText3202.assign(body); break;
        case Route::kKLine2: record->destText3203.assign(body); break;
        case Route::kKLine3: record->destText3204.assign(body); break;
        case Route::kTrade: record->ReadLiveMessage(body); break;
        case Route::kQuote: record->ParseMessage(body); break;
        }
        // Quotes and summaries have the same message number; the extra bit lets a watch tell a
        // quote from a summary.
        const uint32_t change = ChangeOf(message) | (route == Route::kQuote ? kLiveQuoteChange : 0u);
        const auto [first, last] = watchers_.equal_range(symbol);
        // Bits are added to those already waiting, so several changes between two Take calls are
        // merged and none is lost.
        for (auto at = first; at != last; ++at)
            at->second->changes.fetch_or(change, std::memory_order_acq_rel);
        watched = first != last;
    }
    // Quotes and summaries arrive many times a second for every subscribed stock and reach only the
    // watches of their symbol; the rarer bodies are still announced to every window. The message carries
    // its own copy of the key, so it outlives a Clear that drops the record.
    if (message != kMsgQuote)
        GetMessagePort().PostKey(message, key, 0, MessagePort::kEveryWindow);
    else if (watched)
        GetMessagePort().NoteLiveChange();
}
