// The request frame of GameCenter: building and sending requests, the service tokens and the tick's own
// replies.
#include "datacenter/GameCenter.h"

#include <cstdio>
#include <ctime>
#include <unordered_map>

#include "datacenter/KLineReply.h"
#include "datacenter/ReplyReading.h"
#include "datacenter/ReplyRow.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/Clock.h"
#include "foundation/DataNode.h"
#include "foundation/MessagePort.h"
#include "foundation/StockPreset.h"
#include "foundation/UserProfile.h"
#include "foundation/ValueText.h"
#include "net/HTTPRequest.h"
#include "net/LumeriStockRegistry.h"

namespace {

// What a token reply that parsed but carries no token reports: the reader's "unreadable reply" code.
constexpr int32_t kRestUnreadable = 9045;
// The data token's counterpart of the code above: OnDataTokenReply reports it when a reply parses
// but holds no token.
constexpr int32_t kApiUnreadable = 9049;

// The token text of a token reply; empty when the child is missing or empty, which is never a token.
std::string TokenOf(DataNode& document) {
    DataNode* token = document.FindChild("token");
    return token ? token->value : std::string();
}

// Reads a role-token reply into `token`: success needs a non-empty "token"; the token's pending flag clears
// either way.
void ReadRoleTokenReply(HTTPRequest* request, std::string GameCenter::*token,
                        bool GameCenter::RoleTokenPending::*pending, int32_t message) {
    // Shared by the four role-token readers, which differ in the token member, the pending flag
    // and the message they pass. Without a center there is neither a token to store nor a flag to
    // clear, so nothing is posted.
    ReplyReading reply(request, ReplyReading::kRest);
    GameCenter* center = reply.center;
    if (!center)
        return;
    if (reply.Ok()) {
        std::string text = TokenOf(reply.document);
        // A parsed reply without a token becomes a failure here, so the message carries a non-zero
        // status. The token held before stays in place.
        if (text.empty())
            reply.status = kRestUnreadable;
        else
            center->*token = std::move(text);
    }
    // RequestRoleToken refuses while this flag is up, so a failed reply must lower it too, or this
    // family could not ask again.
    center->roleTokenPending.*pending = false;
    reply.Post(message);
}

// Message parameters are unsigned 64-bit, so a negative status is sign-extended: -1 travels as
// 0xFFFFFFFFFFFFFFFF, and narrowing it to 32 bits gives -1 again.
uint64_t StatusParam(int32_t status) {
    return static_cast<uint64_t>(static_cast<int64_t>(status));
}

}  // namespace

// The tag stays on the request as its requester. PostReply later hands it to keeper_, which is how
// an answer is matched to whoever asked.
RefPtr<HTTPRequest> GameCenter::NewRequest(const std::string& url, int32_t method, const std::string& tag) {
    RefPtr<HTTPRequest> request = RefPtr<HTTPRequest>::Adopt(new HTTPRequest(url, method, false, false));
    request->requester = tag;
    return request;
}

// Returns null when the token is empty or the URL is not a secure service URL. SendRequest and
// RequestDataApi both take null as "not sent", so callers need no check of their own.
RefPtr<HTTPRequest> GameCenter::NewBearerRequest(const std::string& url, int32_t method,
                                                 const std::string& token, const std::string& tag) {
    if (token.empty())
        return RefPtr<HTTPRequest>();
    if (!IsSecureServiceUrl(url.c_str())) {
        std::fprintf(stderr, "GameCenter: refusing to send a token over %s\n", url.c_str());
        return RefPtr<HTTPRequest>();
    }
    RefPtr<HTTPRequest> request = NewRequest(url, method, tag);
    // RequestDataApi compares this exact text with a refused request's headers. A change of
    // spelling or spacing here has to be made there as well, or a refused token goes unnoticed.
    request->headers = "Authorization:Bearer " + token;
    return request;
}

// On success the caller's pointer is left empty and must not be used again. On failure it still
// owns the request, which is released when that pointer goes out of scope. A null request is
// accepted and counts as not sent.
bool GameCenter::SendRequest(RefPtr<HTTPRequest>& request, HTTPCallback reader, bool showBusy) {
    if (!request)
        return false;
    request->SetCallback(std::move(reader));
    if (!Send(request.Get(), showBusy))
        return false;
    request.Detach();  // the connection took this reference with the request
    return true;
}

// --- Service tokens ---

bool GameCenter::RequestServiceToken(const char* base, const char* appId, const char* appSecret,
                                     const std::string& tag, void (*reader)(HTTPRequest*)) {
    // The base has to end in a slash, because "auth" is appended as it is: "v1/" gives "v1/auth",
    // while "v1" would give "v1auth".
    std::string url = std::string(base) + "auth";
    // Checked before the request exists, so the secret is not put into a form bound for an
    // unprotected URL.
    if (!IsSecureServiceUrl(url.c_str())) {
        std::fprintf(stderr, "GameCenter: refusing to send a secret over %s\n", url.c_str());
        return false;
    }
    RefPtr<HTTPRequest> request = NewRequest(url, HTTPRequest::kMethodPost, tag);
    request->SetFormField("appId", appId, false);
    request->SetFormField("appSecret", appSecret, false);
    return SendRequest(request, reader, true);
}

// False means either that a token request is already under way or that nothing could be sent. In
// the first case the pending reply still posts kMsgDataToken.
bool GameCenter::RequestDataToken(bool showBusy, const std::string& tag) {
    if (dataTokenPending)
        return false;
    std::string url = std::string(ConfigNyrelDataApiUrl()) + "auth";
    if (!IsSecureServiceUrl(url.c_str())) {
        std::fprintf(stderr, "GameCenter: refusing to send a secret over %s\n", url.c_str());
        return false;
    }
    RefPtr<HTTPRequest> request = NewRequest(url, HTTPRequest::kMethodPost, tag);
    request->SetFormField("appId", ConfigNyrelDataAppId(), false);
    request->SetFormField("appSecret", ConfigNyrelDataAppSecret(), false);
    // Raised before the send, so the flag already stands while the request is going out.
    // OnDataTokenReply lowers it again on success and failure alike.
    dataTokenPending = true;
    if (SendRequest(request, OnDataTokenReply, showBusy))
        return true;
    dataTokenPending = false;  // nothing went out, so nothing will clear it
    return false;
}

// One request at a time per role token: a burst of 401 replies asks for one renewal, not one per reply, and
// another family's pending renewal does not hold this one back.
bool GameCenter::RequestRoleToken(const char* base, const char* appId, const char* appSecret, const std::string& tag,
                                  void (*reader)(HTTPRequest*), bool RoleTokenPending::*pending) {
    // A reference to the one flag that `pending` selects, so the assignment below changes the
    // center's own state and not a copy.
    bool& flag = roleTokenPending.*pending;
    if (flag)
        return false;
    // The flag takes the result of the send: a request that went out blocks further ones until its
    // reply, while one that was refused or failed to start leaves the flag down for the next
    // attempt.
    flag = RequestServiceToken(base, appId, appSecret, tag, reader);
    return flag;
}

// The reader and the flag passed here must belong to the same family. The reader lowers the flag
// it names itself, so a mismatch would leave this one raised and block every later request for the
// token. The same holds for the three methods that follow.
bool GameCenter::RequestMarrowinToken(const std::string& tag) {
    return RequestRoleToken(ConfigMarrowinApiUrl(), ConfigMarrowinAppId(), ConfigMarrowinAppSecret(), tag,
                            OnMarrowinTokenReply, &RoleTokenPending::marrowin);
}

bool GameCenter::RequestTarvikToken(const std::string& tag) {
    return RequestRoleToken(ConfigTarvikApiUrl(), ConfigTarvikAppId(), ConfigTarvikAppSecret(), tag,
                            OnTarvikTokenReply, &RoleTokenPending::tarvik);
}

bool GameCenter::RequestOrvathToken(const std::string& tag) {
    return RequestRoleToken(ConfigOrvathApiUrl(), ConfigOrvathAppId(), ConfigOrvathAppSecret(), tag,
                            OnOrvathTokenReply, &RoleTokenPending::orvath);
}

bool GameCenter::RequestHollinToken(const std::string& tag) {
    return RequestRoleToken(ConfigHollinApiUrl(), ConfigHollinAppId(), ConfigHollinAppSecret(), tag,
                            OnHollinTokenReply, &RoleTokenPending::hollin);
}

// Binds the shared reader to one family's token, flag and message, since the callback receives
// nothing but the request.
void GameCenter::OnMarrowinTokenReply(HTTPRequest* request) {
    ReadRoleTokenReply(request, &GameCenter::marrowinToken, &RoleTokenPending::marrowin, kMsgMarrowinToken);
}

void GameCenter::OnTarvikTokenReply(HTTPRequest* request) {
    ReadRoleTokenReply(request, &GameCenter::tarvikToken, &RoleTokenPending::tarvik, kMsgTarvikToken);
}

void GameCenter::OnOrvathTokenReply(HTTPRequest* request) {
    ReadRoleTokenReply(request, &GameCenter::orvathToken, &RoleTokenPending::orvath, kMsgOrvathToken);
}

void GameCenter::OnHollinTokenReply(HTTPRequest* request) {
    ReadRoleTokenReply(request, &GameCenter::hollinToken, &RoleTokenPending::hollin, kMsgHollinToken);
}

void GameCenter::OnDataTokenReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    if (!center)
        return;
    // A reference, so a status changed below is also the one that reply.Post sends at the end.
    int32_t& status = reply.status;
    if (reply.Ok()) {
        std::string token = TokenOf(reply.document);
        if (token.empty())
            status = kApiUnreadable;
        else
            center->dataToken = std::move(token);
    }
    // Lowered whatever the outcome, since RequestDataToken returns at once while it is up.
    center->dataTokenPending = false;
    if (status == 0) {
        // The refusal noted in RequestDataApi concerned the token just replaced. The retry delay
        // also starts over, so a later outage begins with the short wait again.
        center->dataTokenRefused = false;
        center->dataTokenRetryDelay = kDataTokenRetryFirst;
        if (UserProfile* profile = UserProfile::Instance()) {
            std::tm now{};
            GetTaipeiTime(now);
            char text[64];
            // tm_year counts from 1900 and tm_mon from 0, so 124, 2 and 5 at 9:07:00 are written
            // as "2024/03/05 09:07:00".
            std::snprintf(text, sizeof text, "%d/%02d/%02d %02d:%02d:%02d", now.tm_year + 1900,
                          now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
            profile->Vaziz2OvudeZizediDada = text;
            profile->Save();
        }
    } else if (center->dataToken.empty()) {
        // Without this the tick's one request per expiry would leave a signed-in member at state 2 for good.
        center->dataTokenTimer = center->dataTokenRetryDelay;
        // The timer takes the present delay before it is doubled: a first delay of d gives waits
        // of d, 2d, 4d and so on, up to the limit. This branch runs only while no token is held; a
        // failed renewal beside an existing token sets no timer here.
        center->dataTokenRetryDelay = std::min(center->dataTokenRetryDelay * 2.0f, kDataTokenRetryLimit);
    }
    reply.Post(kMsgDataToken);
}

// --- Requests of the tick ---

bool GameCenter::RequestDataApi(const std::string& path, HTTPCallback reader, bool showBusy,
                                const std::string& tag, std::initializer_list<std::string> tags,
                                int32_t method) {
    // Every data API request of this file passes through here. With an empty dataToken the builder
    // returns null and the call ends in false, so the short wrappers below need no token check.
    RefPtr<HTTPRequest> request =
        NewBearerRequest(std::string(ConfigNyrelDataApiUrl()) + path, method, dataToken, tag);
    if (!request)
        return false;
    // The tags travel with the request and are not part of the URL. Readers get them back by
    // position through ReplyTag and ReplyValue, so their order is a contract between the request
    // method and its reader.
    request->params.assign(tags.begin(), tags.end());
    // Notes a refusal of the held token before any reader sees the reply, so a screen that hears of the 401
    // later still knows whether it was this token's.
    HTTPCallback noting = [reader = std::move(reader)](HTTPRequest* reply) {
        constexpr int32_t kRefused = 401;
        GameCenter* center = Instance();
        // The header shows which token the request was sent with. If token A was replaced by B
        // while the request was under way, a 401 for A does not match B's header, and B is not
        // marked as refused.
        if (center && reply->status == kRefused && !center->dataToken.empty() &&
            reply->headers == "Authorization:Bearer " + center->dataToken)
            center->dataTokenRefused = true;
        // The reader runs even when there is no center or the reply was no refusal; the wrapper
        // only adds the note.
        if (reader)
            reader(reply);
    };
    return SendRequest(request, std::move(noting), showBusy);
}

// A null request or an index past the end gives a reference to a static empty string, so the
// result can be read without a check. Otherwise the reference points into the request and is valid
// no longer than its params.
const std::string& GameCenter::ReplyTag(const HTTPRequest* request, size_t index) {
    static const std::string kNone;
    return request && index < request->params.size() ? request->params[index] : kNone;
}

// A missing or empty tag gives 0, so a caller cannot tell it from a tag that was sent as "0".
int32_t GameCenter::ReplyValue(const HTTPRequest* request, size_t index) {
    int32_t value = 0;
    ParseInt(ReplyTag(request, index), value);
    return value;
}

namespace {

// Turns a ReplyTo into a destination on the port. `window` matters for kAsker alone; the other
// cases find their target themselves or post nothing.
void PostReplyMessage(int32_t window, int32_t id, int32_t status, uint64_t p2, GameCenter::ReplyTo to) {
    MessagePort& port = GetMessagePort();
    switch (to) {
        case GameCenter::ReplyTo::kAsker: port.Post(id, StatusParam(status), p2, window); break;
        case GameCenter::ReplyTo::kEveryWindow:
            port.Post(id, StatusParam(status), p2, MessagePort::kEveryWindow);
            break;
        case GameCenter::ReplyTo::kCurrent: port.PostToCurrent(id, StatusParam(status), p2); break;
        case GameCenter::ReplyTo::kCurrentOrEvery:
            port.Post(id, StatusParam(status), p2, GameCenter::CurrentManagerIndex());
            break;
        case GameCenter::ReplyTo::kNobody: break;
    }
}

}  // namespace

// The request must not be null, since its managerIndex and requester are read. With kNobody no
// window gets a message, but the keeper is still told, with 0 in place of the message id.
void GameCenter::PostReply(const HTTPRequest* request, int32_t id, int32_t status, uint64_t p2, ReplyTo to) {
    PostReplyMessage(request->managerIndex, id, status, p2, to);
    // The windows have the message before a kept set's owner hears of it, whatever the owner does then.
    if (GameCenter* center = Instance())
        center->keeper_.Answered(*center, request->requester,
                                 KeptReply{request, to == ReplyTo::kNobody ? 0 : id, status, p2});
}

// Answers a call that needs no request, such as a media page already loaded. The keeper gets a
// null request and p2 of 0, so code handling a KeptReply must allow for both.
void GameCenter::AnswerAtOnce(const std::string& tag, int32_t id, int32_t status, ReplyTo to) {
    PostReplyMessage(CurrentManagerIndex(), id, status, 0, to);
    keeper_.Answered(*this, tag, KeptReply{nullptr, to == ReplyTo::kNobody ? 0 : id, status, 0});
}

// --- K-line series ---

namespace {

// The service's K-line paths are at most 62 characters; a longer one would be cut into a request for another
// symbol or count, so it is not sent at all.
constexpr size_t kKLinePathLimit = 62;

}  // namespace

bool GameCenter::RequestCandleChart10001a(const std::string& symbol, int32_t count, bool showBusy, bool deliver,
                                          const std::string& tag) {
    if (dataToken.empty() || symbol.empty())
        return false;
    // The prefix takes 20 characters, so key, slash and count share the remaining 42. With a
    // three-digit count the key may have 38.
    std::string path = "api/data/BU1-10001a/" + UrlPathKey(symbol) + "/" + std::to_string(count);
    // Measured after UrlPathKey has produced the key, as that is the text that goes out. A path of
    // exactly 62 characters is still sent.
    if (path.size() > kKLinePathLimit) {
        std::fprintf(stderr, "GameCenter: K-line path too long: %s\n", path.c_str());
        return false;
    }
    // The reader finds the symbol at tag index 0 and the deliver flag at index 1, as "1" or "0".
    return RequestDataApi(path, OnCandleChart10001aReply, showBusy, tag, {symbol, deliver ? "1" : "0"});
}

void GameCenter::OnCandleChart10001aReply(HTTPRequest* request) {
    if (GameCenter* center = GameCenter::Instance())
        ReadKLineReply(*center, request, center->candleChartList1, &datacenter::CandleChartData::ReadWideRow,
                       {kMsgCandleChart, 1, true, LumeriStockRegistry::kTextKLine1});
}

bool GameCenter::RequestIsTradingDay(bool showBusy, const std::string& tag) {
    return RequestDataApi("api/isTradingDay", OnIsTradingDayReply, showBusy, tag);
}

bool GameCenter::RequestData15023b(bool showBusy, const std::string& tag) {
    return RequestDataApi("api/data/BU25-15023b", OnData15023bReply, showBusy, tag);
}

bool GameCenter::RequestData13028b(bool showBusy, const std::string& tag) {
    return RequestDataApi("api/data/E4-13028b", OnData13028bReply, showBusy, tag);
}

bool GameCenter::RequestData10015b(bool showBusy, const std::string& tag) {
    return RequestDataApi("api/data/BU1-10015b", OnData10015bReply, showBusy, tag);
}

// Takes the tag before showBusy, the reverse of the neighbouring requests.
bool GameCenter::RequestBondList10037b(const std::string& tag, bool showBusy) {
    return RequestDataApi("api/data/BU1-10037b", OnBondList10037bReply, showBusy, tag);
}

bool GameCenter::RequestBrokerIds(bool showBusy, const std::string& tag) {
    return RequestDataApi("api/sc/brokerIds", OnBrokerIdsReply, showBusy, tag);
}

void GameCenter::OnIsTradingDayReply(HTTPRequest* request) {
    // No screen waits for the flag: no message.
    ReplyReading reply(request, ReplyReading::kApi);
    if (reply.Ok()) {
        DataNode* flag = reply.document.FindChild("isTradingDay");
        // A good reply without the child, or with any value but "1", sets the flag to false. A
        // failed reply leaves the earlier value.
        reply.center->isTradingDay = flag && flag->value == "1";
    }
}

// Merges the reply into the stock table: known stocks are updated in place, so pointers to them
// stay valid, new ones are added, and stocks the reply omits are kept.
void GameCenter::OnStockTableUpdateReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    if (!center)
        return;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        PresetDB& table = StockPreset::Table();
        // By stock number, whether or not the table was loaded with its key column.
        std::unordered_map<std::string, StockPreset*> byNumber;
        PresetDB::Cursor cursor;
        for (BasePreset* preset = table.FindFirst(nullptr, 0, cursor); preset;
             preset = table.FindNext(nullptr, 0, cursor)) {
            auto* stock = static_cast<StockPreset*>(preset);
            // emplace keeps the first preset when two share a number, so the later one is not
            // updated by this reply.
            byNumber.emplace(stock->StockNo, stock);
        }
        for (DataNode* node = document.FindChild("Data"); node; node = document.FindNextSibling()) {
            ReplyRow row(*node);
            // A row without its basic columns or its stock number is skipped alone; the rest of
            // the reply still counts.
            if (!row.HasColumns(10) || row.Text(0).empty())
                continue;
            // An unknown number inserts a null entry, and the reference lets the new preset be
            // stored in it. A second row with the same number then updates that preset and does
            // not add another.
            StockPreset*& stock = byNumber[row.Text(0)];
            if (!stock) {
                stock = new StockPreset();
                stock->StockNo = row.Text(0);
                table.Add(stock);  // the table adopts the new preset's reference
            }
            stock->Name = row.Text(1);
            stock->IndustryCode = row.Text(2);
            stock->IndustryName = row.Text(3);
            stock->ClassifyCode = row.Text(4);
            stock->Classification = row.Text(5);
            ParseInt(row.Text(6), stock->NumberOfShares);  // an empty column keeps the count
            ParseInt(row.Text(7), stock->CommonStock);
            // The last two columns are optional. A shorter row leaves GroupName and Concepts as
            // they were.
            if (row.HasColumns(12)) {
                stock->GroupName = row.Text(10);
                stock->Concepts = row.Text(11);
            }
        }
        center->stockTableCurrent = true;
        // Only state 2 moves on. A table update that arrives in another state does not disturb the
        // login.
        if (center->loginState == 2)
            center->loginState = 3;
        // Starts the next link of the start-up chain: its reader keeps the text and sets the
        // timers for the datasets after it.
        center->RequestData15023b(false, std::string());
    }
    // An empty table is reported as -1 even after a readable reply. If the update failed but
    // stocks are already present, the reply's own failure status is posted.
    if (StockPreset::Table().Count() == 0)
        reply.status = -1;
    reply.Post(kMsgStockTable);
}

namespace {

// The start-up chain's readers keep the raw body of a successful reply and report the status.
bool KeepRawReply(ReplyReading& reply, std::string GameCenter::*text) {
    // The text is copied into the center because it has to outlast the request. A failed reply
    // leaves the earlier text alone.
    if (reply.Ok())
        reply.center->*text = std::string(reply.request->ResponseText());
    return reply.Ok();
}

}  // namespace

void GameCenter::OnData15023bReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    if (KeepRawReply(reply, &GameCenter::data15023bText)) {
        // The three follow-up timers get staggered values, 0.05, 0.1 and 0.2, so they do not run
        // out together. A failed reply sets none of them, and its status is still posted.
        reply.center->data13028bTimer = 0.05f;
        reply.center->data10015bTimer = 0.1f;
        reply.center->brokerIdsTimer = 0.2f;
    }
    reply.Post(kMsgData15023b);
}

void GameCenter::OnData10015bReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    // The result is ignored because no further step depends on this text; the message reports a
    // failure anyway.
    KeepRawReply(reply, &GameCenter::data10015bText);
    reply.Post(kMsgData10015b);
}

void GameCenter::OnData13028bReply(HTTPRequest* request) {
    ReadReferenceStep(request, 0);  // the first step of the reference-dataset chain
}
