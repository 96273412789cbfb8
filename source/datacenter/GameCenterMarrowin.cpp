// GameCenter's Marrowin strategy requests: the stocks matching a strategy now or today, the signals of one
// symbol or one strategy, and the high and low marks of one symbol or of a list of symbols.
#include <string>
#include <utility>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/RecordReading.h"
#include "datacenter/ReplyReading.h"
#include "datacenter/ReplyRow.h"
#include "datacenter/ServiceConfig.h"
#include "datacenter/StrategyReplies.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "net/HTTPRequest.h"

namespace {

// Given to GetText with the day count when RequestMarrowinStrategyHistory writes its query.
constexpr int32_t kDayCountText = 16;
// The high/low reply's first two "datas" items are the symbol's summary, not marks.
constexpr size_t kHighLowSkipped = 2;
// A match item carries its two marks as its seventh and eighth members.
constexpr size_t kMatchMembers = 8;

// A Marrowin request for base + path with the key as tag 0; null (nothing sent) without a token or a key.
RefPtr<HTTPRequest> NewMarrowinRequest(const GameCenter& center, const std::string& path, const std::string& key,
                                       const std::string& tag) {
    // The key is both part of the path and tag 0 of the reply, so an empty one stops the request
    // here. Builders that add a second tag must test for the null first; the others pass it
    // straight to SendRequest.
    if (key.empty())
        return RefPtr<HTTPRequest>();
    // Base and path are joined as they stand. The paths given here start without a slash, so the
    // base has to end with one.
    RefPtr<HTTPRequest> request = GameCenter::NewBearerRequest(std::string(ConfigMarrowinApiUrl()) + path,
                                                               HTTPRequest::kMethodPost, center.marrowinToken, tag);
    // The key goes in first, which makes it tag 0. A reply value pushed by a builder afterwards is
    // tag 1, and the reply handlers count on that order.
    if (request)
        request->params.push_back(key);
    return request;
}

// A Marrowin reply; a 401 for the held token renews it once.
class MarrowinReply : public ReplyReading {
public:
    // The base class has read the reply before this body runs, so center and status are already
    // set. The renewal happens while the object is being built, before the handler looks at Ok().
    // The two member pointers name the token that may be renewed and the request that fetches a
    // new one.
    explicit MarrowinReply(HTTPRequest* request) : ReplyReading(request, kRest) {
        if (center)
            datacenter::RenewExpiredToken(*center, request, status, &GameCenter::marrowinToken,
                                          &GameCenter::RequestMarrowinToken);
    }
};

// A number as the marks carry it: the leading number of the text, 0 when there is none.
float MarkValue(const DataNode& item, const char* key) {
    // The result of ParseFloat is not looked at, so the 0 set here is what a missing or unreadable
    // mark returns. A caller cannot tell such a mark from a real mark of 0.
    float value = 0.0f;
    ParseFloat(datacenter::ItemText(item, key), value);
    return value;
}

// Shared by both stock list replies. The list comes as a member pointer because the center it
// belongs to is known only once the reply has been read. The message is posted on failure too, and
// the list is then left alone.
void ReadStockList(HTTPRequest* request, GuardedList<datacenter::StrategyStock> GameCenter::*list, int32_t message) {
    MarrowinReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    // Center is used below without a test of its own, here and in the other Marrowin handlers, so
    // Ok() has to be false when there is no center.
    if (reply.Ok()) {
        datacenter::RefillList(center->*list, datacenter::ReadItems<datacenter::StrategyStock>(
                                                  document, "data", [](auto& record, const DataNode& item) {
                                                      record.Read(item);
                                                  }));
    }
    // Tag 0 is the key; a caller's reply value follows it where the builder took one.
    reply.Post(message, static_cast<uint64_t>(static_cast<int64_t>(GameCenter::ReplyValue(request, 1))));
}

}  // namespace

// The replyValue makes a round trip: it is stored as text in tag 1 and posted with
// kMsgMarrowinStrategyStocks. Strategy "S1" with replyValue 7 gives the tags "S1" and "7".
bool GameCenter::RequestMarrowinStrategyStocks(const std::string& strategyId, bool showBusy,
                                               const std::string& tag, int32_t replyValue) {
    // The path gets the encoded id, while the tag keeps the id as the caller wrote it.
    RefPtr<HTTPRequest> request =
        NewMarrowinRequest(*this, "api/logic/strategy/" + UrlPathKey(strategyId), strategyId, tag);
    if (request)
        request->params.push_back(std::to_string(replyValue));
    return SendRequest(request, OnMarrowinStrategyStocksReply, showBusy);
}

// No reply value is stored here, but ReadStockList still asks for tag 1. What is posted is
// therefore whatever ReplyValue gives for a missing tag.
bool GameCenter::RequestMarrowinTodayStrategyStocks(const std::string& strategyId, bool showBusy,
                                                    const std::string& tag) {
    RefPtr<HTTPRequest> request =
        NewMarrowinRequest(*this, "api/logic/today/strategy/" + UrlPathKey(strategyId), strategyId, tag);
    return SendRequest(request, OnMarrowinTodayStrategyStocksReply, showBusy);
}

// The symbol kept as tag 0 is what OnMarrowinHistoryReply later files the records under.
bool GameCenter::RequestMarrowinHistory(const std::string& symbol, bool showBusy, const std::string& tag) {
    RefPtr<HTTPRequest> request = NewMarrowinRequest(*this, "api/logic/history/" + UrlPathKey(symbol), symbol, tag);
    return SendRequest(request, OnMarrowinHistoryReply, showBusy);
}

bool GameCenter::RequestMarrowinStrategyHistory(const std::string& strategyId, int32_t days, bool showBusy,
                                                const std::string& tag, int32_t replyValue) {
    std::string path = "api/logic/history/strategy/" + UrlPathKey(strategyId);
    // Zero or a negative count leaves the query off. With days 30 the path ends in "?days=30"; the
    // query is added after the id was encoded, so its question mark stays a separator.
    if (days > 0) {
        std::string count;
        GetText(count, kDayCountText, days);
        path += "?days=" + count;
    }
    RefPtr<HTTPRequest> request = NewMarrowinRequest(*this, path, strategyId, tag);
    if (request)
        request->params.push_back(std::to_string(replyValue));
    return SendRequest(request, OnMarrowinStrategyHistoryReply, showBusy);
}

bool GameCenter::RequestMarrowinHighLow(const std::string& symbol, bool showBusy, const std::string& tag) {
    RefPtr<HTTPRequest> request = NewMarrowinRequest(*this, "api/logic/highLow/" + UrlPathKey(symbol), symbol, tag);
    return SendRequest(request, OnMarrowinHighLowReply, showBusy);
}

// With a list there is no single key for the path or for tag 0, so this bypasses
// NewMarrowinRequest. The symbols travel in the body, and the reply handler takes each symbol from
// the item itself.
bool GameCenter::RequestMarrowinHighLowMatch(const std::vector<std::string>& symbols, bool showBusy) {
    if (symbols.empty())
        return false;
    RefPtr<HTTPRequest> request =
        NewBearerRequest(std::string(ConfigMarrowinApiUrl()) + "api/logic/highLow/match", HTTPRequest::kMethodPost,
                         marrowinToken, std::string());
    // The body is set through this pointer, so a null must leave before that.
    if (!request)
        return false;
    // Each symbol a JSON string, escaped: a symbol cannot break the body.
    request->SetJsonBody(SymbolListBody(symbols));
    return SendRequest(request, OnMarrowinHighLowMatchReply, showBusy);
}

void GameCenter::OnMarrowinStrategyStocksReply(HTTPRequest* request) {
    ReadStockList(request, &GameCenter::strategyStockList, kMsgMarrowinStrategyStocks);
}

void GameCenter::OnMarrowinTodayStrategyStocksReply(HTTPRequest* request) {
    ReadStockList(request, &GameCenter::todayStrategyStockList, kMsgMarrowinTodayStrategyStocks);
}

// Records are added under the symbol of the request, while the strategy history reply refills its
// own list. Both lists hold StrategyHistory records, but the origin is set only for this one.
void GameCenter::OnMarrowinHistoryReply(HTTPRequest* request) {
    MarrowinReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        datacenter::ExtendStockHistory(
            center->strategyHistoryList1, ReplyTag(request, 0),
            datacenter::ReadItems<StrategyHistory>(document, "data",
                                                   [](StrategyHistory& record, const DataNode& item) {
                                                       record.ReadBrief(item);
                                                       // Set after ReadBrief, so that nothing the reading
                                                       // stores can replace it.
                                                       record.origin = datacenter::HistoryOrigin::kMarrowin;
                                                   }));
    }
    reply.Post(kMsgMarrowinHistory);
}

void GameCenter::OnMarrowinStrategyHistoryReply(HTTPRequest* request) {
    MarrowinReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        datacenter::RefillList(center->strategyHistoryList2,
                               datacenter::ReadItems<StrategyHistory>(
                                   document, "data",
                                   [](StrategyHistory& record, const DataNode& item) { record.ReadBrief(item); }));
    }
    // The value is widened as a signed number first. A reply value of -1 is posted with all 64
    // bits set, and a receiver that casts it back to a signed type gets -1 again.
    reply.Post(kMsgMarrowinStrategyHistory, static_cast<uint64_t>(static_cast<int64_t>(ReplyValue(request, 1))));
}

void GameCenter::OnMarrowinHighLowReply(HTTPRequest* request) {
    MarrowinReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        std::vector<RefPtr<HighLow>> records;
        size_t counter = 0;
        for (const DataNode& item : document.children) {
            // The name is tested first, so the counter moves on "datas" items alone and other
            // children do not use up the skip. With five "datas" items the counter reads 0 and 1
            // for the two skipped, then 2, 3 and 4 for the three kept.
            if (item.name != "datas" || counter++ < kHighLowSkipped)
                continue;
            RefPtr<HighLow> record = MakeRef<HighLow>();
            // Type and date are joined without a separator: type "H" and date "0105" give the key
            // "H0105".
            record->key = datacenter::ItemText(item, "type") + datacenter::ItemText(item, "date");
            record->high = MarkValue(item, "high");
            record->low = MarkValue(item, "low");
            records.push_back(std::move(record));
        }
        // Runs once after the loop, also with no records, as when the reply holds two "datas"
        // items or fewer.
        datacenter::RefillList(center->marrowinHighLowList, records);
    }
    reply.Post(kMsgMarrowinHighLow);
}

void GameCenter::OnMarrowinHighLowMatchReply(HTTPRequest* request) {
    MarrowinReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        std::vector<RefPtr<HighLow>> records;
        for (const DataNode& item : document.children) {
            // An item too short to carry both marks is skipped; the items after it still count.
            if (item.name != "data" || item.children.size() < kMatchMembers)
                continue;
            // The size test above makes these two indexes, 6 and 7, valid.
            const DataNode& seventh = item.children[kMatchMembers - 2];
            const DataNode& eighth = item.children[kMatchMembers - 1];
            // Only the seventh member's type is looked at; the eighth is taken to be the other
            // mark. If the seventh has type "L" and low 95, and the eighth has high 110, the
            // record gets high 110 and low 95.
            const bool highFirst = datacenter::ItemText(seventh, "type") == "H";
            RefPtr<HighLow> record = MakeRef<HighLow>();
            record->key = datacenter::ItemText(item, "symbol");
            record->high = MarkValue(highFirst ? seventh : eighth, "high");
            record->low = MarkValue(highFirst ? eighth : seventh, "low");
            records.push_back(std::move(record));
        }
        datacenter::RefillList(center->marrowinHighLowMatchList, records);
    }
    reply.Post(kMsgMarrowinHighLowMatch);
}
