// GameCenter's simulated trading: the back office's holdings, positions, orders and order requests, and the
// trade service's token and account, order and request states.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "datacenter/DataTransRequest.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ReplyReading.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/ValueText.h"
#include "net/HTTPRequest.h"

namespace {

// Sends two families of requests, parameter requests to the back office under the member token and
// JSON requests to the trade service under tessivoToken, and turns their replies into shared lists
// of holdings, requests, orders and order acknowledgements. A request-list reply refills
// requestList and then asks for the account state; that reply keeps only orders the list knows, so
// the list must be filled first. ApplyFills then works out each holding's fill totals from the
// orders, which needs the holdings to be loaded. A back-office answer that the session has ended
// drops tessivoToken and asks for a new one.
constexpr int32_t kTradeUnreadable = 9037;
constexpr int32_t kTradeRestUnreadable = 9045;
// What the request chain reports when it cannot go on for want of a trade token: a kept set renews the trade
// token on this code.
constexpr int32_t kNoTradeToken = 401;
// The back office's answer when the member's trading session has ended.
constexpr int32_t kTradeSessionEnded = 912;

// A JSON object of string members, every value escaped.
std::string JsonObject(std::initializer_list<std::pair<const char*, std::string>> members) {
    std::string text = "{";
    for (const auto& [key, value] : members) {
        // The text is longer than its opening brace once a member is in, so the comma goes in from
        // the second member on: oid "7" alone gives {"oid":"7"}, and no members give {}.
        if (text.size() > 1)
            text += ',';
        text += '"';
        // Keys go in unescaped, so they must be literals without quotes or backslashes.
        text += key;
        text += "\":\"";
        text += JsonEscape(value);
        text += '"';
    }
    text += '}';
    return text;
}

// An ended trading session takes the trade token with it: a new one is asked for (one request at a time),
// so the account state after it travels with a live token.
void EndTradeSession(GameCenter& center, int32_t status) {
    if (status != kTradeSessionEnded)
        return;
    // Cleared before the new request, so the old token is gone even when that request is not sent.
    // RequestTessivoToken returns false while one is pending, so several ended-session replies in
    // a row lead to one token request.
    center.tessivoToken.clear();
    center.RequestTessivoToken(false, "");
}

DataTransRequest BackOfficeRequest(const GameCenter& center, const std::string& tag) {
    DataTransRequest request(ConfigTessivoDataTransUrl(), tag);
    // The token is added only when there is a request to carry it. Whether the member has a token
    // at all is not checked here; each caller does that first.
    if (request.request)
        center.AddMemberToken(request.request.Get(), true);
    return request;
}

// Today's fills, taken again from the whole order list: each holding's fill totals are reset first, so a
// refresh never counts a fill twice. Lock order: the order list, then an order's lists, then the inventory.
void ApplyFills(GameCenter& center) {
    // Both locks are held to the end, so whoever locks the inventory never sees totals that are
    // reset but not yet summed.
    GuardedListLock ordersLock(center.orderList);
    GuardedListLock inventoryLock(center.inventoryList);
    for (size_t i = 0; RefPtr<GameCenter::InventoryData> holding = center.inventoryList.At(i); ++i) {
        holding->filledShares = 0;
        holding->filledAmount = 0.0;
    }
    for (size_t i = 0; RefPtr<GameCenter::OrderData> order = center.orderList.At(i); ++i) {
        // The order's last request gives the symbol and the side for all of its fills; an order
        // without requests is passed over.
        const size_t count = order->requests.Size();
        RefPtr<GameCenter::Requests> last;
        if (count > 0)
            last = order->requests.At(count - 1);
        if (!last)
            continue;
        // Fills of a symbol missing from the inventory are left out of the totals and create no
        // holding.
        RefPtr<GameCenter::InventoryData> holding = center.inventoryList.Find(last->sym);
        if (!holding)
            continue;
        // Any side other than "B" counts as a sale and is subtracted.
        const bool buy = last->bs == "B";
        for (size_t f = 0; RefPtr<GameCenter::OrderFills> fill = order->orderFills.At(f); ++f) {
            // Each unit of qty counts as 1000 shares, widened to 64 bits first because a qty above
            // 2,147,483 would overflow 32 bits here. A buy of 2 and a sale of 1 leave 2000 - 1000
            // = 1000 shares.
            const int64_t shares = static_cast<int64_t>(fill->qty) * 1000;
            const int64_t total = holding->filledShares + (buy ? shares : -shares);
            // A total beyond the 32-bit range stops at its limit instead of wrapping; the next
            // fill counts on from that limit.
            holding->filledShares = static_cast<int32_t>(std::clamp<int64_t>(
                total, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
            // Signed like the shares but not clamped: a buy of 2 at 50.5 adds 2000 * 50.5 =
            // 101000.
            const double amount = static_cast<double>(shares) * fill->px;
            holding->filledAmount += buy ? amount : -amount;
        }
    }
}

}  // namespace

std::string GameCenter::FormatOrderPrice(double px) {
    char text[64];
    // Unlike printf, to_chars ignores the locale, so the decimal mark is always a point: 101.456
    // becomes "101.46". The largest float needs 39 digits before the point and fits in 64
    // characters; a double such as 1e70 does not and gives "0.00".
    auto [end, error] = std::to_chars(text, text + sizeof text, px, std::chars_format::fixed, 2);
    if (error != std::errc())
        return "0.00";
    return std::string(text, end);
}

// --- Back office ---

bool GameCenter::RequestTboInventory(bool showBusy, const std::string& tag) {
    // False means that nothing was sent, so the caller gets no kMsgTboInventory from this call.
    // The other back-office requests begin with the same check.
    if (memberInfo.memberToken.empty())
        return false;
    return BackOfficeRequest(*this, tag).Send(*this, "TBO_O_07", false, OnTboInventoryReply, showBusy);
}

// The reply is merged into the holdings, whereas an inventory reply clears them, so positions that
// arrive before an inventory reply are lost when it comes. Ask for the inventory first.
bool GameCenter::RequestTboPositions(bool showBusy, const std::string& tag) {
    if (memberInfo.memberToken.empty())
        return false;
    return BackOfficeRequest(*this, tag).Send(*this, "TBO_O_08", false, OnTboPositionsReply, showBusy);
}

// OnTboPlaceOrderReply reads "px", "qty" and "fn" back from the sent parameters, so these names
// must stay the same in both places.
bool GameCenter::RequestTboPlaceOrder(const std::string& fn, const std::string& bs, const std::string& ex,
                                      const std::string& ot, const std::string& stockCode, float px,
                                      int32_t qty, const std::string& tif, int32_t tot,
                                      const std::string& oid, bool showBusy, const std::string& tag) {
    if (memberInfo.memberToken.empty())
        return false;
    return BackOfficeRequest(*this, tag)
        .Param("fn", fn)
        .Param("bs", bs)
        .Param("ex", ex)
        .Param("ot", ot)
        .Param("stock_code", stockCode)
        .Param("px", FormatOrderPrice(px))
        .Param("qty", std::to_string(qty))
        .Param("tif", tif)
        .Param("tot", std::to_string(tot))
        .Param("oid", oid)
        .Send(*this, "TBO_O_09", false, OnTboPlaceOrderReply, showBusy);
}

// The first step of a chain: the outcome reaches the screens as kMsgTradeAccountState, either from
// the account-state reply or, if the chain stops early, from OnTboRequestsReply.
bool GameCenter::RequestTboRequests(bool showBusy, const std::string& tag) {
    if (memberInfo.memberToken.empty())
        return false;
    return BackOfficeRequest(*this, tag).Send(*this, "TBO_O_10", false, OnTboRequestsReply, showBusy);
}

void GameCenter::OnTboInventoryReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kEncrypted);
    GameCenter* center = reply.center;
    if (!center)
        return;
    DataNode& document = reply.document;
    int32_t& status = reply.status;
    if (status == 0) {
        std::vector<RefPtr<InventoryData>> holdings;
        // FindNextSibling takes no argument: the document node itself remembers how far the walk
        // has come, so the loop body must not search document for anything else.
        for (DataNode* item = document.FindChild("poolList"); item; item = document.FindNextSibling()) {
            RefPtr<InventoryData> holding = MakeRef<InventoryData>();
            holding->ReadPoolItem(*item);
            holdings.push_back(std::move(holding));
        }
        // The holdings are read before the lock is taken, so readers wait only for the exchange. A
        // failed reply never gets here and leaves the old list standing.
        GuardedListLock lock(center->inventoryList);
        center->inventoryList.Clear();
        // These are new records. Fill totals are worked out by ApplyFills alone, which runs on an
        // account-state or order-state reply.
        for (const RefPtr<InventoryData>& holding : holdings)
            center->inventoryList.Add(holding);
    }
    EndTradeSession(*center, status);
    // Posted on failure too, so a waiting screen learns the status.
    reply.Post(kMsgTboInventory);
}

void GameCenter::OnTboPositionsReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kEncrypted);
    GameCenter* center = reply.center;
    if (!center)
        return;
    DataNode& document = reply.document;
    int32_t& status = reply.status;
    if (status == 0) {
        // The list is not cleared: holdings that the reply does not name stay. The lock spans the
        // lookup and the add, so no other thread can add the same stock in between.
        GuardedListLock lock(center->inventoryList);
        for (DataNode* item = document.FindChild("inventoryList"); item; item = document.FindNextSibling()) {
            DataNode* code = item->FindChild("stock_code");
            RefPtr<InventoryData> holding = center->inventoryList.Find(code ? code->value : std::string());
            if (!holding) {
                holding = MakeRef<InventoryData>();
                // Added before it is read; the lock keeps the still empty record from being seen.
                center->inventoryList.Add(holding);
            }
            holding->Read(*item);
        }
    }
    EndTradeSession(*center, status);
    reply.Post(kMsgTboPositions);
}

void GameCenter::OnTboPlaceOrderReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kEncrypted);
    GameCenter* center = reply.center;
    if (!center)
        return;
    DataNode& document = reply.document;
    int32_t& status = reply.status;
    // Looked up only for a good status. The check after it turns a missing or empty "req" into an
    // error, so the block that uses req never meets a null.
    DataNode* req = status == 0 ? document.FindChild("req") : nullptr;
    // An order the service took names its request; without one there is nothing the screens could follow.
    if (status == 0 && (!req || req->value.empty()))
        status = kTradeUnreadable;
    if (status == 0) {
        // One acknowledgement per request id, should the service answer for the same request again.
        GuardedListLock lock(center->requestCheckList);
        RefPtr<RequestCheck> check = center->requestCheckList.Find(req->value);
        if (!check) {
            check = MakeRef<RequestCheck>();
            check->req = req->value;
            center->requestCheckList.Add(check);
        }
        // Price and quantity come from what was sent, not from the reply, so px is the price
        // already rounded to two decimals.
        ParseDoublePrefix(SentParam(request, "px"), check->px);
        ParseInt(SentParam(request, "qty"), check->qty);
        std::printf("下單命令 req:%s fn:%s px:%.02f qty:%d\n", check->req.c_str(),
                    SentParam(request, "fn").c_str(), check->px, check->qty);
    }
    EndTradeSession(*center, status);
    reply.Post(kMsgTboPlaceOrder);
}

void GameCenter::OnTboRequestsReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kEncrypted);
    GameCenter* center = reply.center;
    if (!center)
        return;
    DataNode& document = reply.document;
    int32_t& status = reply.status;
    if (status == 0) {
        std::vector<RefPtr<Requests>> requests;
        for (DataNode* item = document.FindChild("transList"); item; item = document.FindNextSibling()) {
            RefPtr<Requests> entry = MakeRef<Requests>();
            entry->Read(*item);
            // A request with an error text stays out of the list. As the account-state reply keeps
            // an order only when its first request is listed, this also drops orders whose first
            // request failed.
            if (entry->err.empty())
                requests.push_back(std::move(entry));
        }
        {
            // The inner block releases the list before the follow-up request goes out.
            GuardedListLock lock(center->requestList);
            center->requestList.Clear();
            for (const RefPtr<Requests>& entry : requests)
                center->requestList.Add(entry);
        }
        // The account-state reply reports for the chain, under this request's requester name.
        if (center->RequestTradeAccountState(false, request->requester))
            return;
        // Reached when no bearer request could be built and also when sending failed; both are
        // reported under this code. The request list has been refreshed by then.
        status = kNoTradeToken;
    }
    EndTradeSession(*center, status);
    // The order screens wait for the account state; a chain that stops here must still reach them.
    reply.Post(kMsgTradeAccountState);
}

// --- Trade service ---

bool GameCenter::RequestTessivoToken(bool showBusy, const std::string& tag) {
    // The flag is set from the result of SendRequest and cleared by the reply, so a request that
    // was not sent does not block the next one.
    if (roleTokenPending.tessivo)
        return false;
    // The path is appended as it is, here and in the state requests, so the configured base has to
    // end in a slash.
    std::string url = std::string(ConfigTradeApiUrl()) + "auth";
    // The body carries the app secret, so the address is checked before a request is built.
    if (!IsSecureServiceUrl(url.c_str())) {
        std::fprintf(stderr, "GameCenter: refusing to send a secret over %s\n", url.c_str());
        return false;
    }
    RefPtr<HTTPRequest> request = NewRequest(url, HTTPRequest::kMethodPost, tag);
    request->SetJsonBody(
        JsonObject({{"appId", ConfigTessivoAppId()}, {"appSecret", ConfigTessivoAppSecret()}}));
    roleTokenPending.tessivo = SendRequest(request, OnTessivoTokenReply, showBusy);
    return roleTokenPending.tessivo;
}

bool GameCenter::RequestTradeAccountState(bool showBusy, const std::string& tag) {
    RefPtr<HTTPRequest> request = NewBearerRequest(std::string(ConfigTradeApiUrl()) + "api/state/account",
                                                   HTTPRequest::kMethodPost, tessivoToken, tag);
    // OnTboRequestsReply relies on this false to end its chain with a message instead of waiting
    // for a reply that will not come.
    if (!request)
        return false;
    request->SetJsonBody(JsonObject({{"account", memberInfo.broker_account}}));
    return SendRequest(request, OnTradeAccountStateReply, showBusy);
}

bool GameCenter::RequestTradeOrderState(const std::string& oid, bool showBusy, const std::string& tag) {
    RefPtr<HTTPRequest> request = NewBearerRequest(std::string(ConfigTradeApiUrl()) + "api/state/order",
                                                   HTTPRequest::kMethodPost, tessivoToken, tag);
    if (!request)
        return false;
    request->SetJsonBody(JsonObject({{"oid", oid}}));
    // OnTradeOrderStateReply reads this back as parameter 0, so it has to stay the first entry.
    request->params = {oid};  // the reader's key to the order
    return SendRequest(request, OnTradeOrderStateReply, showBusy);
}

bool GameCenter::RequestTradeRequestState(const std::string& req, bool showBusy, const std::string& tag) {
    RefPtr<HTTPRequest> request = NewBearerRequest(std::string(ConfigTradeApiUrl()) + "api/state/request",
                                                   HTTPRequest::kMethodPost, tessivoToken, tag);
    if (!request)
        return false;
    request->SetJsonBody(JsonObject({{"req", req}}));
    return SendRequest(request, OnTradeRequestStateReply, showBusy);
}

void GameCenter::OnTessivoTokenReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kRest);
    GameCenter* center = reply.center;
    if (!center)
        return;
    DataNode& document = reply.document;
    int32_t& status = reply.status;
    if (status == 0) {
        DataNode* token = document.FindChild("token");
        if (!token || token->value.empty())
            status = kTradeRestUnreadable;  // a reply without a token is no token
        else
            center->tessivoToken = token->value;
    }
    // Cleared on success and failure alike; otherwise one failed reply would block every later
    // token request.
    center->roleTokenPending.tessivo = false;
    reply.Post(kMsgTessivoToken);
}

void GameCenter::OnTradeAccountStateReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kRest);
    GameCenter* center = reply.center;
    if (!center)
        return;
    DataNode& document = reply.document;
    int32_t& status = reply.status;
    if (status == 0) {
        std::vector<RefPtr<OrderData>> orders;
        for (DataNode* item = document.FindChild("data"); item; item = document.FindNextSibling()) {
            RefPtr<OrderData> order = MakeRef<OrderData>();
            order->Read(*item);
            RefPtr<Requests> first = order->requests.At(0);
            // An order is kept only when today's request list knows its first request.
            if (!first || !center->requestList.Find(first->req))
                continue;
            // Fills in what the request list knows better. The first request is known at this
            // point; a later unknown one keeps the values read from the reply, and the order
            // stays.
            for (size_t i = 0; RefPtr<Requests> entry = order->requests.At(i); ++i) {
                RefPtr<Requests> known = center->requestList.Find(entry->req);
                if (!known)
                    continue;
                if (entry->fn == "R") {
                    entry->act = known->act;
                    // Only the value that the change was about is taken over: with act "P", a
                    // reply price of 50 and a listed price of 51 give 51, while qty stays as the
                    // reply had it. Act "Q" does the reverse.
                    if (entry->act == "P")
                        entry->px = known->px;
                    else if (entry->act == "Q")
                        entry->qty = known->qty;
                } else if (entry->fn == "N") {
                    entry->px = known->px;
                }
            }
            orders.push_back(std::move(order));
        }
        {
            GuardedListLock lock(center->orderList);
            center->orderList.Clear();
            for (const RefPtr<OrderData>& order : orders)
                center->orderList.Add(order);
        }
        // Called after the block above has released the order list, because ApplyFills takes that
        // lock itself, ahead of the inventory lock.
        ApplyFills(*center);
    }
    reply.Post(kMsgTradeAccountState);
}

void GameCenter::OnTradeOrderStateReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kRest);
    GameCenter* center = reply.center;
    if (!center)
        return;
    DataNode& document = reply.document;
    int32_t& status = reply.status;
    if (status == 0) {
        bool found = false;
        {
            GuardedListLock lock(center->orderList);
            // An order that is not in the list is not added: the lists stay as they are, and the
            // message is still posted.
            if (RefPtr<OrderData> order = center->orderList.Find(ReplyTag(request, 0))) {
                order->Replace(document);  // the reply is the whole order: nothing is appended twice
                found = true;
            }
        }
        if (found)
            ApplyFills(*center);
    }
    reply.Post(kMsgTradeOrderState);
}

void GameCenter::OnTradeRequestStateReply(HTTPRequest* request) {
    // Nothing is stored from this reply; its outcome is passed on in the message.
    ReplyReading reply(request, ReplyReading::kRest);
    reply.Post(kMsgTradeRequestState);
}
