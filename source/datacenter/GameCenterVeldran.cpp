// GameCenter's Veldran requests (a stock pool by request code, a stock's robot signals; dataTrans) and Hollin
// requests (the overall convertible-bond table, today's matches of one strategy; bearer POST).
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
#include "net/HTTPRequest.h"

namespace {

// Asks two services for stock pools, robot signals, convertible bonds and today's strategy
// matches, and stores the answers in GameCenter's shared lists. Veldran requests carry device
// parameters and a request code, and their replies are read as encrypted, quoted text; Hollin
// requests carry hollinToken, which their common reply class renews. Pool, bond and today's
// replies refill a whole list, while a robot-signal reply extends the history of one stock. Each
// reply handler ends by posting its message, whether or not the list changed.
constexpr const char* kVeldranHistoryCode = "Ostrel_O_10";
constexpr int32_t kVeldranSessionExpired = 401;

// The Veldran service knows the terminal as a web client ("W"), so its builders name the device themselves.
RefPtr<HTTPRequest> NewVeldranRequest(const std::string& tag) {
    RefPtr<HTTPRequest> request = GameCenter::NewRequest(std::string(ConfigVeldranApiUrl()) + "dataTransNoAes.do",
                                                         HTTPRequest::kMethodPost, tag);
    // Added for every Veldran request here, so the callers set only what is their own, such as the
    // stock number.
    GameCenter::AddRequestParam(request.Get(), "deviceToken", GameCenter::DeviceToken(), true);
    GameCenter::AddRequestParam(request.Get(), "deviceUUID", GameCenter::DeviceUUID(), true);
    GameCenter::AddRequestParam(request.Get(), "deviceType", "W", true);
    return request;
}

// A Hollin reply; a 401 for the held token renews it once.
class HollinReply : public ReplyReading {
public:
    // Renewal runs in the constructor, once the base class has set center and status, so each
    // Hollin handler has it done before looking at Ok(). The two member pointers tell the shared
    // helper which token and which token request belong to this service.
    explicit HollinReply(HTTPRequest* request) : ReplyReading(request, kRest) {
        if (center)
            datacenter::RenewExpiredToken(*center, request, status, &GameCenter::hollinToken,
                                          &GameCenter::RequestHollinToken);
    }
};

// Sets the base address, the POST method and the bearer token for both Hollin requests. The path
// is appended as it is, so it starts without a slash.
bool SendHollin(GameCenter& center, const std::string& path, const std::string& tag, bool showBusy,
                HTTPCallback reader) {
    RefPtr<HTTPRequest> request = GameCenter::NewBearerRequest(std::string(ConfigHollinApiUrl()) + path,
                                                               HTTPRequest::kMethodPost, center.hollinToken, tag);
    return center.SendRequest(request, std::move(reader), showBusy);
}

}  // namespace

// The code chooses the pool, but every pool lands in the same strategyStockList: a reply for one
// code replaces the stocks of the code asked before it.
bool GameCenter::RequestVeldranStrategyStocks(const std::string& code, const std::string& tag, bool showBusy) {
    RefPtr<HTTPRequest> request = NewVeldranRequest(tag);
    return datacenter::SendDataTrans(*this, request, code, OnVeldranStrategyStocksReply, showBusy);
}

bool GameCenter::RequestVeldranInductionHistory(const std::string& stockNo, const std::string& tag,
                                                bool showBusy) {
    RefPtr<HTTPRequest> request = NewVeldranRequest(tag);
    // OnVeldranInductionHistoryReply finds the stock again under this same parameter name.
    AddRequestParam(request.Get(), "stockNo", stockNo, true);
    return datacenter::SendDataTrans(*this, request, kVeldranHistoryCode, OnVeldranInductionHistoryReply,
                                     showBusy);
}

void GameCenter::OnVeldranStrategyStocksReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kEncryptedQuoted);
    // May be null, and there is no early return: below it is used either after Ok() or after a
    // check of its own, and the message is posted in any case.
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        // The qualified call to Stock::Read runs the base class's reader directly, even if
        // StrategyStock has or gains a Read of its own.
        datacenter::RefillList(center->strategyStockList,
                               datacenter::ReadItems<StrategyStock>(
                                   document, "stocks",
                                   [](StrategyStock& record, const DataNode& item) { record.Stock::Read(item); }));
    }
    // The pools carry no token of their own: an expired session is the Marrowin session, whose token is asked
    // for anew (one request at a time).
    if (center && reply.status == kVeldranSessionExpired)
        center->RequestMarrowinToken(request->requester);
    reply.Post(kMsgVeldranStocks);
}

void GameCenter::OnVeldranInductionHistoryReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kEncryptedQuoted);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        // The stock number is taken from the request, so the signals are filed under the stock
        // that was asked for.
        datacenter::ExtendStockHistory(
            center->strategyHistoryList1, datacenter::TripleValue(request, "stockNo"),
            datacenter::ReadItems<StrategyHistory>(document, "stocks",
                                                   [](StrategyHistory& record, const DataNode& item) {
                                                       record.ReadRobotSignal(item);
                                                       // Set by hand on each record, so its source can
                                                       // still be told once it is in the history list.
                                                       record.origin = datacenter::HistoryOrigin::kVeldran;
                                                   }));
    }
    reply.Post(kMsgVeldranHistory);
}

bool GameCenter::RequestHollinOverall(const std::string& tag, bool showBusy) {
    return SendHollin(*this, "api/logic/overall", tag, showBusy, OnHollinOverallReply);
}

bool GameCenter::RequestHollinToday(const std::string& strategyId, const std::string& tag, bool showBusy) {
    // The id becomes part of the path, so it goes through UrlPathKey first rather than being
    // joined in raw.
    return SendHollin(*this, "api/logic/today/" + UrlPathKey(strategyId), tag, showBusy, OnHollinTodayReply);
}

void GameCenter::OnHollinOverallReply(HTTPRequest* request) {
    HollinReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        datacenter::RefillList(center->hollinBondList,
                               datacenter::ReadItems<ConvertibleBond_Brannic>(
                                   document, "data",
                                   [](ConvertibleBond_Brannic& record, const DataNode& item) { record.Read(item); }));
    }
    reply.Post(kMsgHollinOverall);
}

void GameCenter::OnHollinTodayReply(HTTPRequest* request) {
    HollinReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        std::vector<RefPtr<StrategyHistory>> records;
        // Walks the children directly and skips those not named "data". A bond counts only if it
        // has a "historys" child, which holds the signal, while "match" is read from the bond
        // itself.
        for (const DataNode& item : document.children) {
            const DataNode* signal = item.name == "data" ? datacenter::FindItemChild(item, "historys") : nullptr;
            if (!signal)
                continue;  // a bond without a signal today
            RefPtr<StrategyHistory> record = MakeRef<StrategyHistory>();
            record->ReadBondSignal(*signal);
            // Only an exact "Y" is a match. Without a "match" child the record keeps its default.
            if (const DataNode* match = datacenter::FindItemChild(item, "match"))
                record->current_match = match->value == "Y";
            records.push_back(std::move(record));
        }
        // Runs even when no bond had a signal, so results of an earlier strategy or day are not
        // kept in place of an empty answer.
        datacenter::RefillList(center->strategyHistoryList2, records);
    }
    reply.Post(kMsgHollinToday);
}
