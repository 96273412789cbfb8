// GameCenter's minute-bar and snapshot requests of the data API: replies handed to the live quote registry as
// the feed's own messages, or kept in the minute K-line and sell/buy-minute lists.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/ReplyList.h"
#include "datacenter/ReplyReading.h"
#include "datacenter/ReplyRow.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/MessagePort.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "net/HTTPRequest.h"
#include "net/InternetState.h"
#include "net/LumeriStockRegistry.h"

namespace {

// These three lie far above the HTTP statuses that ReadSnapshot passes on, 400 to 500, so a
// listener can tell the two kinds apart.
constexpr int32_t kSnapshotNoConnection = 9039;
constexpr int32_t kSnapshotTransferFailed = 9038;
constexpr int32_t kSnapshotUnreadable = 9037;
// The registry destination for the bars of OnMinuteKLineReply. The other destinations are built
// from TextOf.
constexpr const char kMkDestination[] = "/topic/mk";

// Whether the text is one whole JSON object or array: the registry is never handed anything else.
bool IsWholeJson(const std::string& text) {
    // The tree is thrown away; the parse serves to check the text and to find where the first
    // value ends.
    DataNode tree;
    size_t position = 0;
    if (!JsonDoc(&tree).Parse(text, &position))
        return false;
    // Only white space may follow that value. For {"a":1} x the parse stops after the brace, the x
    // is found, and the text is refused.
    return text.find_first_not_of(" \t\r\n", position) == std::string::npos;
}

// The envelope of the snapshot readers: busy off, then the raw body when the transfer succeeded and the body
// is JSON. A failure gives its status: 9039 offline, the HTTP status from 400 to 500 (its text kept as the
// registry failure text), 9038 otherwise, and 9037 for a body that is not JSON.
bool ReadSnapshot(GameCenter& center, HTTPRequest* request, std::string& body, int32_t& status) {
    // Posted before the first return, so the busy state ends whatever the outcome. The request's
    // address travels as a plain number.
    GetMessagePort().Post(GameCenter::kMsgBusy, 0, reinterpret_cast<uintptr_t>(request),
                          request->managerIndex);
    if (request->state != HTTPRequest::kStateCompleted) {
        // Asked first, so being offline gives 9039 even if the request also holds an HTTP status.
        if (!InternetState::Installed().IsConnected()) {
            status = kSnapshotNoConnection;
        } else if (request->status == 401) {
            // 401 lies inside the range of the next branch but is caught here, so it is neither
            // printed nor kept as the registry failure text.
            status = 401;
        } else if (request->status >= 400 && request->status <= 500) {
            status = request->status;
            // The printed text and the kept text have different numbers: for 404, text 1404 is
            // printed and text 404 is kept.
            std::printf("%s\n", TextOf(status + 1000).c_str());
            center.registryFailureText = TextOf(status);
        } else {
            // Also taken for statuses above 500, so a 503 becomes 9038 while a 500 is passed on as
            // it is.
            status = kSnapshotTransferFailed;
        }
        return false;
    }
    // The body is filled before it is checked, so after a 9037 it still holds the refused text.
    // Callers must go by the return value.
    body = std::string(request->ResponseText());
    if (!IsWholeJson(body)) {
        status = kSnapshotUnreadable;
        return false;
    }
    status = 0;
    return true;
}

// An empty body (read as an empty list) carries nothing for the registry to store.
void HandOver(const HTTPRequest* request, const std::string& destination, const std::string& body) {
    if (body.find_first_not_of(" \t\r\n") == std::string::npos)
        return;
    // The registry gets "sub-" and tag 0, so "ABC" becomes "sub-ABC". Each builder whose reply
    // ends here must therefore put its symbol first in the tags.
    LumeriStockRegistry::Instance().HandleMessage("sub-" + GameCenter::ReplyTag(request, 0), destination, body);
}

// A key of a request path, encoded so it cannot reach another resource.
std::string Key(const std::string& key) {
    return UrlPathKey(key);
}

// Reads a minute K-line history reply; `keepRows` false for the recent bars, whose rows are not kept.
void ReadMinuteHistory(HTTPRequest* request, bool keepRows) {
    // Read before the outcome is known, because the message below carries the period on failure as
    // well.
    const int32_t period = LeadingInt(GameCenter::ReplyTag(request, 1));
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        // Tag 2 is the builder's deliver flag. "0" keeps the reply in the center's own list;
        // otherwise the unparsed body goes to the registry.
        if (GameCenter::ReplyTag(request, 2) == "0") {
            // A period without a list gives null. Nothing is stored then, but the message is still
            // posted.
            if (GuardedList<datacenter::MinK>* list = center->MinuteKLineList(period)) {
                std::vector<RefPtr<datacenter::MinK>> bars;
                if (keepRows) {
                    // FindNextSibling continues the search that FindChild began on the same
                    // document, so the loop body must not start another search on it.
                    for (DataNode* item = document.FindChild("data"); item; item = document.FindNextSibling()) {
                        RefPtr<datacenter::MinK> bar = MakeRef<datacenter::MinK>();
                        bar->Read(*item);
                        bars.push_back(std::move(bar));
                    }
                }
                // The symbol goes along with the bars. With keepRows false the vector is empty at
                // this point, and the list is refilled from that.
                datacenter::RefillList(*list, bars, &GameCenter::ReplyTag(request, 0));
            }
        } else {
            // The destination ends in the period as text, so the bars of each period have their
            // own.
            HandOver(request, TextOf(LumeriStockRegistry::kTextMinuteBar) + GameCenter::ReplyTag(request, 1),
                     std::string(request->ResponseText()));
        }
    }
    reply.Post(GameCenter::kMsgMinuteKLineHistory, static_cast<uint64_t>(period));
}

}  // namespace

// The position in kMinutePeriods is also the position in minuteKLineLists, so the two must keep
// the same order and the second must be at least as long. The pointer leads into this object, and
// the caller does not own it.
GuardedList<datacenter::MinK>* GameCenter::MinuteKLineList(int32_t period) {
    for (size_t i = 0; i < std::size(kMinutePeriods); ++i)
        if (kMinutePeriods[i] == period)
            return &minuteKLineLists[i];
    return nullptr;
}

// --- Snapshots handed to the registry ---

bool GameCenter::RequestMatchDetailsTag(const std::string& symbol, const std::string& exchange, bool showBusy,
                                        const std::string& tag) {
    if (symbol.empty())
        return false;
    // The exchange is not part of the path. It rides along as tag 1 so that the reply handler can
    // put it into the wrapped message.
    return RequestDataApi("api/stock/matchDetailsTag/" + Key(symbol), OnMatchDetailsTagReply, showBusy, tag,
                          {symbol, exchange});
}

bool GameCenter::RequestSellBuyOfSymbol(const std::string& symbol, bool showBusy, const std::string& tag) {
    if (symbol.empty())
        return false;
    return RequestDataApi("api/stock/sellBuy/" + Key(symbol), OnSellBuyOfSymbolReply, showBusy, tag, {symbol});
}

bool GameCenter::RequestMinuteKLine(const std::string& symbol, bool showBusy, const std::string& tag) {
    if (symbol.empty())
        return false;
    return RequestDataApi("api/stock/mk/" + Key(symbol), OnMinuteKLineReply, showBusy, tag, {symbol});
}

// With kOwnReading, ReadSnapshot fills the reply's status by reference, and the Post at the end
// reports it. That message is sent only on failure.
void GameCenter::OnMatchDetailsTagReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kOwnReading);
    if (!reply.center)
        return;
    std::string body;
    if (ReadSnapshot(*reply.center, request, body, reply.status)) {
        // {"exchange":...,"symbol":...,"match":<the body>}: the texts escaped, the body (checked JSON) as it is.
        std::string wrapped = "{\"exchange\":\"" + JsonEscape(ReplyTag(request, 1)) + "\",\"symbol\":\"" +
                              JsonEscape(ReplyTag(request, 0)) + "\",\"match\":" + body + "}";
        HandOver(request, TextOf(LumeriStockRegistry::kTextHistoryPage), wrapped);
        return;  // the registry announces the change itself
    }
    reply.Post(kMsgMatchDetailsTag);
}

// Follows the pattern of OnMatchDetailsTagReply, but the body goes to the registry unwrapped, and
// a success posts no message from here.
void GameCenter::OnSellBuyOfSymbolReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kOwnReading);
    if (!reply.center)
        return;
    std::string body;
    if (ReadSnapshot(*reply.center, request, body, reply.status)) {
        HandOver(request, TextOf(LumeriStockRegistry::kTextSellBuy), body);
        return;
    }
    reply.Post(kMsgSellBuyOfSymbol);
}

void GameCenter::OnMinuteKLineReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kOwnReading);
    if (!reply.center)
        return;
    std::string body;
    // The body becomes the value of "kbars", so a reply of [1,2] is handed over as
    // {"kbars":[1,2]}. Unlike the two handlers above, this one goes on to post its message after a
    // success too.
    if (ReadSnapshot(*reply.center, request, body, reply.status))
        HandOver(request, kMkDestination, "{\"kbars\":" + body + "}");
    reply.Post(kMsgMinuteKLine);
}

// --- Minute K-line histories ---

bool GameCenter::RequestMinuteKLineHistory(int32_t period, const std::string& symbol, bool showBusy, bool deliver,
                                           const std::string& tag) {
    if (symbol.empty())
        return false;
    // The period is used twice: in the path, and as tag 1, from which ReadMinuteHistory chooses
    // the list or the destination.
    const std::string periodText = std::to_string(period);
    return RequestDataApi("api/stock/mkHistory/" + periodText + "/" + Key(symbol), OnMinuteKLineHistoryReply,
                          showBusy, tag, {symbol, periodText, deliver ? "1" : "0"});
}

// Same tags as the full history, so both replies share ReadMinuteHistory. The count appears only
// in the path and is not checked here.
bool GameCenter::RequestMinuteKLineRecently(int32_t period, const std::string& symbol, int32_t count,
                                            bool showBusy, bool deliver, const std::string& tag) {
    if (symbol.empty())
        return false;
    const std::string periodText = std::to_string(period);
    return RequestDataApi("api/stock/mkRecently/" + periodText + "/" + Key(symbol) + "/" + std::to_string(count),
                          OnMinuteKLineRecentlyReply, showBusy, tag, {symbol, periodText, deliver ? "1" : "0"});
}

// The futures symbol is not in the path and serves as tag 0 for the registry, so an empty one does
// not stop the request.
bool GameCenter::RequestTxfMinuteKLineHistory(int32_t period, const std::string& futuresSymbol, bool showBusy,
                                              bool deliver, const std::string& tag) {
    const std::string periodText = std::to_string(period);
    return RequestDataApi("api/futures/txfMkHistory/" + periodText, OnTxfMinuteKLineHistoryReply, showBusy, tag,
                          {futuresSymbol, periodText, deliver ? "1" : "0"});
}

void GameCenter::OnMinuteKLineHistoryReply(HTTPRequest* request) {
    ReadMinuteHistory(request, true);
}

void GameCenter::OnMinuteKLineRecentlyReply(HTTPRequest* request) {
    ReadMinuteHistory(request, false);
}

void GameCenter::OnTxfMinuteKLineHistoryReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kOwnReading);
    if (!reply.center)
        return;
    std::string body;
    // ReadSnapshot must stand first: it ends the busy state and sets the status whether or not the
    // bars are to be delivered. With deliver off nothing is stored, and just the message goes out.
    if (ReadSnapshot(*reply.center, request, body, reply.status) && ReplyTag(request, 2) != "0")
        HandOver(request, TextOf(LumeriStockRegistry::kTextMinuteBar) + ReplyTag(request, 1), body);
    reply.Post(kMsgTxfMinuteKLineHistory, static_cast<uint64_t>(LeadingInt(ReplyTag(request, 1))));
}

// --- Sell/buy per minute ---

bool GameCenter::RequestSellBuyMinutes(const std::string& dateFrom, const std::string& dateTo,
                                       const std::string& symbol, bool showBusy, bool deliver,
                                       const std::string& tag) {
    // Only the symbol is required. The dates go into the body as given, without a check of their
    // form or order.
    if (symbol.empty())
        return false;
    RefPtr<HTTPRequest> request = NewBearerRequest(std::string(ConfigNyrelDataApiUrl()) + "api/velquor/sellBuyMinutes",
                                                   HTTPRequest::kMethodPost, dataToken, tag);
    if (!request)
        return false;
    request->SetJsonBody("{\"dateFrom\":\"" + JsonEscape(dateFrom) + "\",\"dateTo\":\"" + JsonEscape(dateTo) +
                         "\",\"symbol\":\"" + JsonEscape(symbol) + "\"}");
    // Here the deliver flag is tag 1, not tag 2 as in the minute K-line requests, because there is
    // no period between it and the symbol.
    request->params = {symbol, deliver ? "1" : "0"};
    return SendRequest(request, OnSellBuyMinutesReply, showBusy);
}

void GameCenter::OnSellBuyMinutesReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        if (ReplyTag(request, 1) == "0") {
            // Old rows go before the new name is set, so they never stand under the next stock's
            // symbol.
            center->sellBuyMinuteList.Clear();
            {
                // The stock the flow is of, so that a late reply is not read as the next stock's.
                GuardedListLock lock(center->sellBuyMinuteList);
                center->sellBuyMinuteList.name = ReplyTag(request, 0);
            }
            for (DataNode* item = document.FindChild("data"); item; item = document.FindNextSibling()) {
                RefPtr<FundsNetFlowData> minute = MakeRef<FundsNetFlowData>();
                minute->Read(*item);
                // Rows are added one by one after the lock on the name is released. The list is
                // complete when kMsgSellBuyMinutes is posted, which happens after the last row.
                center->sellBuyMinuteList.Add(minute);
            }
        } else {
            // When delivering, the center's own list is left untouched and the registry gets the
            // body as received.
            HandOver(request, TextOf(LumeriStockRegistry::kTextFlow), std::string(request->ResponseText()));
        }
    }
    reply.Post(kMsgSellBuyMinutes);
}
