// GameCenter's Drexo requests: stock pools (plain, wrapped in a text, DKF_O_118), energy-surge logs,
// compressed comparison series, treasure stocks, a stock's average volumes and the member's saved tactics.
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/RecordReading.h"
#include "datacenter/ReplyReading.h"
#include "datacenter/ServiceConfig.h"
#include "datacenter/StrategyReplies.h"
#include "foundation/Base64.h"
#include "foundation/DataNode.h"
#include "foundation/Gzip.h"
#include "foundation/TacticsRecord.h"
#include "foundation/ValueText.h"
#include "net/HTTPRequest.h"

namespace {

// What a reply that passed the envelope but whose pool, series or tactics text does not read reports.
constexpr int32_t kUnreadable = 9037;

using datacenter::StrategyStock;

// The member's tactics go by the member's id under the data service's session: a 401 for them renews the data
// token (refused while a renewal is pending, so a burst renews once).
void RenewAfterRefusal(GameCenter* center, int32_t status) {
    // Takes the status after the reader has settled it, so a kUnreadable reply renews nothing. The
    // null test is needed because the readers call this outside their Ok() branch.
    constexpr int32_t kRefused = 401;
    if (center && status == kRefused)
        center->ExpireDataToken();
}

// A Drexo request with the device triples; the member token follows unless the builder names the member
// by its id instead.
RefPtr<HTTPRequest> NewDrexoRequest(const GameCenter& center, const std::string& tag, bool memberToken) {
    // The "NoAes" in this address is what GameCenter::IsAesEndpoint looks for, so it answers false
    // for these requests.
    RefPtr<HTTPRequest> request = GameCenter::NewRequest(std::string(ConfigDrexoApiUrl()) + "dataTransNoAes.do",
                                                         HTTPRequest::kMethodPost, tag);
    // The device type follows the token and the UUID. The order of the triples is part of the
    // protocol here, since the checksum joins their values in the order they were added.
    GameCenter::AddDeviceParams(request.Get(), false);
    if (memberToken)
        center.AddMemberToken(request.Get(), true);
    return request;
}

// Sends the device triples, then the member token, then the stock triple if `stockKey` is given.
// With a null key no stock triple exists at all, while a key with an empty `stockNo` sends an
// empty value. `stockChecksum` decides whether the stock number enters the checksum of the body.
bool SendDrexo(GameCenter& center, const std::string& code, const std::string& tag, bool showBusy,
               HTTPCallback reader, const char* stockKey = nullptr, const std::string& stockNo = std::string(),
               bool stockChecksum = true) {
    RefPtr<HTTPRequest> request = NewDrexoRequest(center, tag, true);
    if (stockKey)
        GameCenter::AddRequestParam(request.Get(), stockKey, stockNo, stockChecksum);
    return datacenter::SendDataTrans(center, request, code, std::move(reader), showBusy);
}

// Pool stocks of every `key` child: the stock reader, the last of "stock_no", "stockNo" and "symbol" winning.
std::vector<RefPtr<StrategyStock>> ReadPoolStocks(const DataNode& parent, const char* key) {
    // The qualified call runs the reader of Stock itself, whatever Read a StrategyStock may have
    // of its own.
    return datacenter::ReadItems<StrategyStock>(parent, key,
                                                [](StrategyStock& record, const DataNode& item) { record.Stock::Read(item); });
}

// The pool and its symbol text are replaced together, so the text always names the list's stocks.
void ReplacePool(GameCenter& center, const std::vector<RefPtr<StrategyStock>>& records) {
    // Collected from the same records that refill the list, in the same order. No records give an
    // empty list and an empty text.
    std::string symbols;
    for (const RefPtr<StrategyStock>& record : records)
        datacenter::AppendSymbol(symbols, record->stockNo);
    datacenter::RefillList(center.strategyStockList, records);
    center.strategySymbols = std::move(symbols);
}

// Reads the "stocks" items of a decoded reply into one list, with T deduced from the member
// pointer. A failed reply leaves the list as it was but still posts the message, so the window
// hears about the failure.
template <class T>
void ReadSimpleList(HTTPRequest* request, GuardedList<T> GameCenter::*list, int32_t message, uint64_t p2 = 0) {
    ReplyReading reply(request, ReplyReading::kEncryptedQuoted);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        datacenter::RefillList(center->*list, datacenter::ReadItems<T>(document, "stocks", [](T& record, const DataNode& item) {
                                                  record.Read(item);
                                              }));
    }
    reply.Post(message, p2);
}

// The series is packed a second time inside the envelope: ReplyReading opens the outer reply, and
// ReadCompressedSeries then unpacks the text under "data". Without such a child the list is
// emptied, while a text that doesn't unpack keeps the old list and reports kUnreadable.
void ReadSeries(HTTPRequest* request, GuardedList<datacenter::CompareData> GameCenter::*list, uint64_t p2) {
    ReplyReading reply(request, ReplyReading::kEncryptedQuoted);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        const DataNode* data = datacenter::FindItemChild(document, "data");
        std::vector<RefPtr<datacenter::CompareData>> records;
        if (!data)
            datacenter::RefillList(center->*list, records);  // no series: an empty one
        else if (GameCenter::ReadCompressedSeries(data->value, records))
            datacenter::RefillList(center->*list, records);
        else
            reply.status = kUnreadable;
    }
    // Both compare datasets share this message, so the window tells them apart by p2: 1 for 129
    // and 2 for 130.
    reply.Post(GameCenter::kMsgDrexoCompareData, p2);
}

void ReplaceTactics(GameCenter& center, const std::vector<RefPtr<TacticsRecord>>& records) {
    datacenter::RefillList(center.tacticsList, records);
}

}  // namespace

// Takes the member id from GameCenter::Instance(), where AddMemberToken uses its own object. With
// no instance an empty memberUid is still added, so the triple keeps its place in the request.
void GameCenter::AddMemberUid(HTTPRequest* request, bool checksum) {
    GameCenter* center = GameCenter::Instance();
    AddRequestParam(request, "memberUid", center ? center->memberInfo.memberId : std::string(), checksum);
}

// --- The readers' own steps ---

bool GameCenter::ReadWrappedPool(const std::string& text, std::vector<RefPtr<StrategyStock>>& records) {
    DataNode pool;
    // ReadPoolStocks looks for children by key, so a bare array is given one: [{"stockNo":"2330"}]
    // becomes {"pool":[{"stockNo":"2330"}]}. Only the very first character is tested; other texts
    // are parsed as they stand and need a "pool" key of their own.
    const std::string wrapped = !text.empty() && text[0] == '[' ? "{\"pool\":" + text + "}" : text;
    if (!datacenter::ParseJsonWhole(wrapped, pool))
        return false;
    // Assigned only after the parse succeeded, so on false the caller's records are untouched.
    records = ReadPoolStocks(pool, "pool");
    return true;
}

// Undoes the packing from the outside in: Base64, then gzip, then JSON whose "stocks" children are
// the records. Each step must succeed before the next, and `records` is written only at the end,
// so a false leaves it alone.
bool GameCenter::ReadCompressedSeries(const std::string& text, std::vector<RefPtr<CompareData>>& records) {
    const std::string bytes = Base64Decode(text);
    // An empty result counts as a failure. The upper bound protects the cast below, because
    // GunzipBuffer is given its length as an int.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX))
        return false;
    std::vector<unsigned char> inflated;
    // A short compressed text can expand to many times its size, so the inflating is bounded by
    // kSeriesInflateLimit.
    if (!GunzipBuffer(bytes.data(), static_cast<int>(bytes.size()), inflated, kSeriesInflateLimit))
        return false;
    DataNode series;
    // The inflated bytes carry no terminating zero, hence the explicit length. The view doesn't
    // copy them, so `inflated` must stay alive and unchanged during the parse.
    if (!datacenter::ParseJsonWhole(std::string_view(reinterpret_cast<const char*>(inflated.data()), inflated.size()),
                                    series))
        return false;
    records = datacenter::ReadItems<CompareData>(series, "stocks",
                                                 [](CompareData& record, const DataNode& item) { record.Read(item); });
    return true;
}

bool GameCenter::ReadTacticsText(const std::string& text, std::vector<RefPtr<TacticsRecord>>& records) {
    // The member's tactics are one JSON array; anything else is no list of tactics.
    if (!datacenter::IsJsonArrayText(text))
        return false;
    DataNode tactics;
    // The array is wrapped in an object for the same reason as in ReadWrappedPool: the item reader
    // finds the entries by key.
    if (!datacenter::ParseJsonWhole("{\"MyTactics\":" + text + "}", tactics))
        return false;
    records = datacenter::ReadItems<TacticsRecord>(tactics, "MyTactics",
                                                   [](TacticsRecord& record, const DataNode& item) { record.Read(item); });
    return true;
}

// --- Builders ---

bool GameCenter::RequestDrexoStrategyPool(const std::string& code, bool showBusy, const std::string& tag,
                                          int32_t replyValue) {
    // `replyValue` is captured by value, since the reply can arrive after this call has returned.
    // It comes back as the p2 of kMsgDrexoPool, so callers sharing that message can recognise
    // their own request.
    return SendDrexo(*this, code, tag, showBusy,
                     [replyValue](HTTPRequest* request) { OnDrexoStrategyPoolReply(request, replyValue); });
}

bool GameCenter::RequestDrexoStrategyPoolWrapped(const std::string& code, bool showBusy, const std::string& tag,
                                                 int32_t replyValue) {
    return SendDrexo(*this, code, tag, showBusy,
                     [replyValue](HTTPRequest* request) { OnDrexoStrategyPoolWrappedReply(request, replyValue); });
}

bool GameCenter::RequestDrexoStrategyPool118(bool showBusy, const std::string& tag, int32_t replyValue) {
    return RequestDrexoStrategyPool("DKF_O_118", showBusy, tag, replyValue);
}

bool GameCenter::RequestDrexoEnergySurgeLogBySymbol(const std::string& stockNo, bool showBusy,
                                                    const std::string& tag) {
    return SendDrexo(*this, "DKF_O_98", tag, showBusy, OnDrexoEnergySurgeLogBySymbolReply, "stockNo", stockNo);
}

bool GameCenter::RequestDrexoEnergySurgeLog(bool /*showBusy*/, const std::string& tag) {
    // The busy notice is requested with true here, whatever the caller passes.
    return SendDrexo(*this, "DKF_O_99", tag, true, OnDrexoEnergySurgeLogReply);
}

bool GameCenter::RequestDrexoCompareData129(const std::string& stockNo, bool showBusy, const std::string& tag) {
    // A comparison needs a stock, so an empty number is refused before a request is created.
    if (stockNo.empty())
        return false;
    return SendDrexo(*this, "DKF_O_129", tag, showBusy, OnDrexoCompareData129Reply, "stockNo", stockNo);
}

bool GameCenter::RequestDrexoCompareData130(const std::string& stockNo, bool showBusy, const std::string& tag) {
    if (stockNo.empty())
        return false;
    return SendDrexo(*this, "DKF_O_130", tag, showBusy, OnDrexoCompareData130Reply, "stockNo", stockNo);
}

bool GameCenter::RequestDrexoTreasureStocks120(bool showBusy, const std::string& tag) {
    return SendDrexo(*this, "DKF_O_120", tag, showBusy, OnDrexoTreasureStocks120Reply);
}

bool GameCenter::RequestDrexoTreasureStocks121(bool showBusy, const std::string& tag) {
    return SendDrexo(*this, "DKF_O_121", tag, showBusy, OnDrexoTreasureStocks121Reply);
}

bool GameCenter::RequestDrexoTreasureStocksBySymbol(const std::string& stockNo, bool showBusy,
                                                    const std::string& tag) {
    // The last argument keeps the stock number out of the checksum. It still travels in the body,
    // but its triple is flagged "0".
    return SendDrexo(*this, "DKF_O_122", tag, showBusy, OnDrexoTreasureStocksBySymbolReply, "stockNo", stockNo,
                     false);
}

bool GameCenter::RequestDrexoVolumeAverage(const std::string& stockNo, bool showBusy, const std::string& tag) {
    // OnDrexoVolumeAverageReply reads this "stockNo" triple back to record which stock the
    // averages belong to, so the key has to stay the same in both places.
    return SendDrexo(*this, "DKF_O_126", tag, showBusy, OnDrexoVolumeAverageReply, "stockNo", stockNo);
}

bool GameCenter::RequestDrexoMyTactics(bool showBusy, const std::string& tag) {
    // Created without the member token, because the next line names the member by id instead.
    RefPtr<HTTPRequest> request = NewDrexoRequest(*this, tag, false);
    AddMemberUid(request.Get(), true);
    return datacenter::SendDataTrans(*this, request, "DKF_O_137", OnDrexoMyTacticsReply, showBusy);
}

bool GameCenter::RequestDrexoSaveMyTactics(const std::string& tactics, bool showBusy,
                                           const std::string& tag) {
    // Parsed before it goes: a text that is not a list of tactics would replace the member's saved ones.
    std::vector<RefPtr<TacticsRecord>> records;
    if (!ReadTacticsText(tactics, records))
        return false;
    RefPtr<HTTPRequest> request = NewDrexoRequest(*this, tag, false);
    AddMemberUid(request.Get(), true);
    // Cuts white space before the array, since BuildDataTransBody takes a value for an array only
    // when its first character is '['. With quoteAll off, "  [{...}]" would otherwise go out as a
    // quoted text. The find can't fail, as ReadTacticsText accepted the text, and the false keeps
    // it out of the checksum.
    AddRequestParam(request.Get(), "strategy", tactics.substr(tactics.find('[')), false);
    return datacenter::SendDataTrans(*this, request, "DKF_O_138", OnDrexoSaveMyTacticsReply, showBusy);
}

// --- Readers ---

void GameCenter::OnDrexoStrategyPoolReply(HTTPRequest* request, int32_t replyValue) {
    ReplyReading reply(request, ReplyReading::kEncryptedQuoted);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok())
        ReplacePool(*center, ReadPoolStocks(document, "stocks"));
    // Posted whether or not the pool was replaced. A negative value keeps its sign through the
    // widening: -1 sets all 64 bits and reads as -1 again once converted back to signed.
    reply.Post(kMsgDrexoPool, static_cast<uint64_t>(static_cast<int64_t>(replyValue)));
}

void GameCenter::OnDrexoStrategyPoolWrappedReply(HTTPRequest* request, int32_t replyValue) {
    ReplyReading reply(request, ReplyReading::kEncryptedQuoted);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        // In this form "stocks" holds the pool as a text that is JSON itself, so it needs a second
        // parse. The plain pool reader finds the items directly in the document.
        const DataNode* stocks = datacenter::FindItemChild(document, "stocks");
        std::vector<RefPtr<StrategyStock>> records;
        if (!stocks || stocks->value.empty())
            ReplacePool(*center, records);  // the service's empty pool
        else if (ReadWrappedPool(stocks->value, records))
            ReplacePool(*center, records);
        else
            reply.status = kUnreadable;  // a pool that does not read is no empty pool
    }
    reply.Post(kMsgDrexoPool, static_cast<uint64_t>(static_cast<int64_t>(replyValue)));
}

void GameCenter::OnDrexoEnergySurgeLogBySymbolReply(HTTPRequest* request) {
    ReadSimpleList(request, &GameCenter::symbolEnergySurgeList, kMsgDrexoSymbolEnergySurge);
}

void GameCenter::OnDrexoEnergySurgeLogReply(HTTPRequest* request) {
    ReadSimpleList(request, &GameCenter::marketEnergySurgeList, kMsgDrexoEnergySurge);
}

void GameCenter::OnDrexoCompareData129Reply(HTTPRequest* request) {
    ReadSeries(request, &GameCenter::compareList129, 1);
}

void GameCenter::OnDrexoCompareData130Reply(HTTPRequest* request) {
    ReadSeries(request, &GameCenter::compareList130, 2);
}

void GameCenter::OnDrexoTreasureStocks120Reply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kEncryptedQuoted);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        // ReadSimpleList would fill the list but not the symbol text, so this dataset is read
        // here. The text is collected from the same records and replaced only when the reply was
        // good.
        std::vector<RefPtr<TreasureStock>> records = datacenter::ReadItems<TreasureStock>(
            document, "stocks", [](TreasureStock& record, const DataNode& item) { record.Read(item); });
        std::string symbols;
        for (const RefPtr<TreasureStock>& record : records)
            datacenter::AppendSymbol(symbols, record->stockNo);
        datacenter::RefillList(center->treasureList120, records);
        center->strategySymbols = std::move(symbols);
    }
    reply.Post(kMsgDrexoTreasure120);
}

void GameCenter::OnDrexoTreasureStocks121Reply(HTTPRequest* request) {
    ReadSimpleList(request, &GameCenter::treasureList121, kMsgDrexoTreasure121);
}

void GameCenter::OnDrexoTreasureStocksBySymbolReply(HTTPRequest* request) {
    ReadSimpleList(request, &GameCenter::symbolTreasureList, kMsgDrexoSymbolTreasure);
}

void GameCenter::OnDrexoVolumeAverageReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kEncryptedQuoted);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        // Splits at the commas and keeps the parts as texts: "5200,4800" gives two entries, "5200"
        // and "4800". No number is parsed here.
        center->volumeAverageTexts = TextTokenList(datacenter::ItemText(document, "volumeAvg"), ',').items;
        // A late reply for a stock left behind must not pass for the next one's averages.
        center->volumeAverageStock = datacenter::TripleValue(request, "stockNo");
    }
    reply.Post(kMsgDrexoVolumeAverage);
}

void GameCenter::OnDrexoMyTacticsReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kEncryptedQuoted);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        // Only a list that reads replaces the member's tactics: an empty list here would be saved back over
        // the member's tactics by the next save.
        const DataNode* strategy = datacenter::FindItemChild(document, "strategy");
        std::vector<RefPtr<TacticsRecord>> records;
        if (strategy && ReadTacticsText(strategy->value, records))
            ReplaceTactics(*center, records);
        else
            reply.status = kUnreadable;
    }
    // Comes after the status is final and before the window is told. Both tactics readers end this
    // way, because both requests name the member by id.
    RenewAfterRefusal(center, reply.status);
    reply.Post(kMsgDrexoMyTactics);
}

void GameCenter::OnDrexoSaveMyTacticsReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kEncryptedQuoted);
    GameCenter* center = reply.center;
    if (reply.Ok()) {
        // The service keeps what was sent: the list follows the request's own text.
        std::vector<RefPtr<TacticsRecord>> records;
        // The save builder ran the same check before sending, so the text is expected to read. It
        // is taken from the request's "strategy" triple, whose key must match the one the builder
        // adds.
        if (ReadTacticsText(datacenter::TripleValue(request, "strategy"), records))
            ReplaceTactics(*center, records);
    }
    RenewAfterRefusal(center, reply.status);
    // Sent to every window, since tacticsList is held once in the center and a save in one window
    // changes what the others would show.
    reply.Post(kMsgDrexoSaveMyTactics, 0, ReplyTo::kEveryWindow);
}
