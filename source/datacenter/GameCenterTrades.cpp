// GameCenter's trade, sell/buy, quote, best-five, estimated-volume and high/low requests of the data API: POST
// with a JSON body of symbols, the trade-then-sell/buy chain.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/ReplyList.h"
#include "datacenter/ReplyReading.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "net/HTTPRequest.h"

namespace {

// The body {"symbols":[]}: no symbol to ask for.
constexpr size_t kEmptySymbolsBody = 14;

// A caller's body enters the request only when it is one whole JSON object.
bool IsJsonObject(const std::string& body) {
    size_t start = body.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || body[start] != '{')
        return false;
    DataNode tree;
    size_t position = 0;
    if (!JsonDoc(&tree).Parse(body, &position))
        return false;
    return body.find_first_not_of(" \t\r\n", position) == std::string::npos;
}

// A POST on the data API with the JSON body and the reply tags; false when nothing was sent.
bool PostDataApi(GameCenter& center, const char* path, const std::string& body, HTTPCallback reader, bool showBusy,
                 const std::string& tag, std::vector<std::string> tags) {
    if (!IsJsonObject(body))
        return false;
    RefPtr<HTTPRequest> request = GameCenter::NewBearerRequest(std::string(ConfigNyrelDataApiUrl()) + path,
                                                               HTTPRequest::kMethodPost, center.dataToken, tag);
    if (!request)
        return false;
    request->SetJsonBody(body);
    request->params = std::move(tags);
    return center.SendRequest(request, std::move(reader), showBusy);
}

std::string KindTag(int32_t kind) {
    std::string text;
    GetText(text, 16, kind);
    return text;
}

int32_t KindOf(const HTTPRequest* request) {
    int32_t kind = 0;
    ParseInt(GameCenter::ReplyTag(request, 0), kind);
    return kind;
}

std::string XmlText(DataNode& element) {
    std::ostringstream out;
    element.WriteXml(out, 0);
    return out.str();
}

std::string ChildValue(const DataNode& item, const char* name) {
    for (const DataNode& child : item.children)
        if (child.name == name)
            return child.value;
    return std::string();
}

// The trade elements as records; `symbolLength` keeps only the leading characters of the symbol (0: all).
std::vector<RefPtr<GameCenter::Match>> ReadMatches(DataNode& document, size_t symbolLength) {
    std::vector<RefPtr<GameCenter::Match>> matches;
    for (DataNode* item = document.FindChild("data"); item; item = document.FindNextSibling()) {
        RefPtr<GameCenter::Match> match = MakeRef<GameCenter::Match>();
        match->symbol = ChildValue(*item, "symbol");
        if (symbolLength > 0 && match->symbol.size() > symbolLength)
            match->symbol.resize(symbolLength);
        match->matchText = XmlText(*item);
        matches.push_back(std::move(match));
    }
    return matches;
}

// The reply body as the screens parse it: {"data":[]} for nothing, a bare array wrapped under "data", an
// object as it is. The tolerant reader also takes bodies that open with commas or other text before the
// brace; those are refused (false, `text` untouched), so a kept text is always an object.
bool NormalisedBody(const HTTPRequest* request, std::string& text) {
    std::string_view body = request->ResponseText();
    body.remove_prefix(std::min(body.size(), body.find_first_not_of(" \t\r\n")));
    if (body.empty())
        text = "{\"data\":[]}";
    else if (body[0] == '[')
        text = "{\"data\":" + std::string(body) + "}";
    else if (body[0] == '{')
        text = body;
    else
        return false;
    return true;
}

ReplyListShape ApiShape(int32_t message) {
    ReplyListShape shape;
    shape.itemKey = "data";
    shape.message = message;
    return shape;
}

}  // namespace

std::string GameCenter::SymbolListBody(const std::vector<std::string>& symbols) {
    return JsonStringListObject("symbols", symbols);
}

// --- Trades by kind ---

bool GameCenter::RequestStockMatch(const std::string& body, int32_t kind, bool showBusy, const std::string& tag) {
    if (body.size() <= kEmptySymbolsBody)
        return false;
    return PostDataApi(*this, "api/stock/match", body, OnStockMatchReply, showBusy, tag, {KindTag(kind)});
}

void GameCenter::OnStockMatchReply(HTTPRequest* request) {
    const int32_t kind = KindOf(request);
    static constexpr int32_t kMessageOfKind[] = {kMsgStockMatch, kMsgStockMatchKind1, kMsgStockMatchKind2,
                                                 kMsgStockMatchKind3, kMsgStockMatchKind4};
    const int32_t message = kind >= 1 && kind <= 4 ? kMessageOfKind[kind] : kMsgStockMatch;
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    if (reply.Ok()) {
        // A match list answers its own request's symbols, so a reply overtaken by a later one (another batch of
        // the same page) is still whole: it fills the list for its asker, named with the kind, in any order.
        GuardedList<Match>& list = kind == 4 ? center->matchList4 : center->matchList;
        GuardedListLock lock(list);
        datacenter::RefillList(list, ReadMatches(reply.document, 0));
        list.name = ReplyTag(request, 0);
    }
    reply.Post(message);
}

// --- Trades, then the sell/buy of the same symbols ---

bool GameCenter::RequestStockMatchThenSellBuy(const std::string& body, int32_t kind, bool showBusy,
                                              const std::string& tag) {
    if (body.empty())
        return false;
    return PostDataApi(*this, "api/stock/match", body, OnStockMatchThenSellBuyReply, showBusy, tag,
                       {KindTag(kind), body});
}

bool GameCenter::RequestSellBuyAfterMatch(const std::string& body, int32_t kind, bool showBusy,
                                          const std::string& tag) {
    if (body.empty())
        return false;
    return PostDataApi(*this, "api/stock/sellBuy", body, OnSellBuyAfterMatchReply, showBusy, tag, {KindTag(kind)});
}

void GameCenter::OnStockMatchThenSellBuyReply(HTTPRequest* request) {
    const int32_t kind = KindOf(request);
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        datacenter::RefillList(center->matchSellBuyList, ReadMatches(document, 0));
        // A second step that cannot go out (the token went meanwhile) is a failure the screens must hear of.
        // It carries the first step's requester name, as the step that reports for both.
        if (!center->RequestSellBuyAfterMatch(ReplyTag(request, 1), kind, true, request->requester))
            reply.status = -1;
    }
    if (reply.status != 0)
        reply.Post(kMsgStockMatch, static_cast<uint64_t>(kind));
}

void GameCenter::OnSellBuyAfterMatchReply(HTTPRequest* request) {
    const int32_t kind = KindOf(request);
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        GuardedListLock lock(center->matchSellBuyList);
        for (DataNode* item = document.FindChild("data"); item; item = document.FindNextSibling()) {
            const std::string symbol = ChildValue(*item, "symbol");
            if (symbol.empty())
                continue;
            if (RefPtr<Match> match = center->matchSellBuyList.Find(symbol))
                match->sellBuyText = XmlText(*item);
        }
    }
    reply.Post(kMsgStockMatch, static_cast<uint64_t>(kind));
}

// --- Symbol-list requests ---

bool GameCenter::RequestStockMatchData(const std::vector<std::string>& symbols, bool showBusy,
                                       const std::string& tag) {
    if (symbols.empty())
        return false;
    return PostDataApi(*this, "api/stock/match", SymbolListBody(symbols), OnStockMatchDataReply, showBusy, tag, {});
}

bool GameCenter::RequestSellBuyList(const std::vector<std::string>& symbols, bool showBusy,
                                    const std::string& tag) {
    if (symbols.empty())
        return false;
    return PostDataApi(*this, "api/stock/sellBuy", SymbolListBody(symbols), OnSellBuyListReply, showBusy, tag, {});
}

bool GameCenter::RequestEstimateVolume(const std::vector<std::string>& symbols, const std::string& tag,
                                       bool showBusy) {
    (void)tag;  // this request keeps no requester name
    if (symbols.empty())
        return false;
    return PostDataApi(*this, "api/strategy/estimate/volume", SymbolListBody(symbols), OnEstimateVolumeReply,
                       showBusy, std::string(), {});
}

bool GameCenter::RequestDataMarrowinHighLowMatch(const std::vector<std::string>& symbols, bool showBusy) {
    if (symbols.empty())
        return false;
    // The list is named with the symbols it answers (one for a stock's marks), so a reader can tell them from
    // a late reply for a stock left behind.
    std::string named;
    for (const std::string& symbol : symbols)
        named += (named.empty() ? "" : ",") + symbol;
    return PostDataApi(*this, "api/marrowin/highLow/match", SymbolListBody(symbols),
                       OnDataMarrowinHighLowMatchReply, showBusy, std::string(), {named});
}

void GameCenter::OnStockMatchDataReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);  // the elements are walked by no one: nothing is kept
    reply.Post(kMsgStockMatchData);
}

void GameCenter::OnSellBuyListReply(HTTPRequest* request) {
    ReadListReply(request, &GameCenter::sellBuyList, ApiShape(kMsgSellBuyList), [](StockSellBuy& record, DataNode& item) {
        if (!item.FindChild("symbol"))
            std::fprintf(stderr, "GameCenter: a sell/buy element without a symbol\n");
        record.Read(item);
    });
}

void GameCenter::OnEstimateVolumeReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kRest);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        std::vector<RefPtr<StockEstimateVolume>> records;
        for (DataNode* item = document.FindChild("data"); item; item = document.FindNextSibling()) {
            RefPtr<StockEstimateVolume> record = MakeRef<StockEstimateVolume>();
            record->Read(*item);
            records.push_back(std::move(record));
        }
        datacenter::RefillList(center->estimateVolumeList, records);
    }
    // Queued on the window that is current now, not broadcast.
    reply.Post(kMsgEstimateVolume, 0, ReplyTo::kCurrent);
}

void GameCenter::OnDataMarrowinHighLowMatchReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kRest);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        std::vector<RefPtr<HighLow>> marks;
        for (DataNode* item = document.FindChild("data"); item; item = document.FindNextSibling()) {
            int counter = 0;
            for (const DataNode& entry : item->children) {
                if (entry.name != "datas" || counter++ < 2)
                    continue;  // the first two entries are the day's own marks
                RefPtr<HighLow> mark = MakeRef<HighLow>();
                mark->key = ChildValue(entry, "type") + ChildValue(entry, "date");
                ParseFloat(ChildValue(entry, "high"), mark->high);
                ParseFloat(ChildValue(entry, "low"), mark->low);
                marks.push_back(std::move(mark));
            }
        }
        datacenter::RefillList(center->dataHighLowList, marks, &ReplyTag(request, 0));
    }
    reply.Post(kMsgDataMarrowinHighLowMatch);
}

// --- Quotes and minute bars as JSON text ---

bool GameCenter::RequestStockQuote(const std::string& body, bool keep, bool showBusy, const std::string& tag,
                                   int32_t replyValue) {
    if (body.empty())
        return false;
    return PostDataApi(*this, "api/stock/quote", body, OnStockQuoteReply, showBusy, tag,
                       {keep ? "1" : "0", std::to_string(replyValue)});
}

bool GameCenter::RequestStockMks(const std::string& body, const std::string& tag, bool showBusy) {
    if (body.size() <= kEmptySymbolsBody)
        return false;
    return PostDataApi(*this, "api/stock/mks", body, OnStockMksReply, showBusy, tag, {});
}

void GameCenter::OnStockQuoteReply(HTTPRequest* request) {
    const int32_t replyValue = ReplyValue(request, 1);
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    if (reply.Ok() && ReplyTag(request, 0) == "1") {
        NormalisedBody(request, center->quoteText);
        center->quoteTextReplyValue = replyValue;
    }
    reply.Post(kMsgStockQuote, static_cast<uint64_t>(static_cast<int64_t>(replyValue)));
}

void GameCenter::OnStockMksReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    if (reply.Ok())
        NormalisedBody(request, center->minuteBarsText);
    reply.Post(kMsgStockMks);
}

// --- Best five and stock-futures trades ---

bool GameCenter::RequestStockBest5(const std::string& body, const std::string& tag, bool showBusy) {
    if (body.size() <= kEmptySymbolsBody)
        return false;
    return PostDataApi(*this, "api/stock/best5", body, OnStockBest5Reply, showBusy, tag, {});
}

bool GameCenter::RequestStockFuturesMatch(const std::string& body, bool showBusy, const std::string& tag) {
    if (body.empty())
        return false;
    return PostDataApi(*this, "api/futures/stockFuturesMatch", body, OnStockFuturesMatchReply, showBusy, tag, {});
}

void GameCenter::OnStockBest5Reply(HTTPRequest* request) {
    ReadListReply(request, &GameCenter::best5List, ApiShape(kMsgStockBest5),
                  [](StockBest5& record, const DataNode& item) { record.Read(item); });
}

void GameCenter::OnStockFuturesMatchReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    // The underlying stock's code: the first three characters of the futures code.
    if (reply.Ok())
        datacenter::RefillList(reply.center->stockFuturesMatchList, ReadMatches(reply.document, 3));
    reply.Post(kMsgStockFuturesMatch);
}
