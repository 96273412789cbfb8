// GameCenter's Orvath requests: the bonds of a bond strategy, a strategy's logic figures, the two fixed
// broker-strategy lists and the symbols of one broker strategy.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/ReplyReading.h"
#include "datacenter/ReplyRow.h"
#include "datacenter/ServiceConfig.h"
#include "datacenter/StrategyReplies.h"
#include "foundation/DataNode.h"
#include "net/HTTPRequest.h"

namespace {

// An upper bound, not a required length: the id is cut with std::min, so "D10234" goes into the
// path as "D102" while "D1" goes in whole.
constexpr size_t kStrategyBondsIdLength = 4;

// An Orvath reply; a 401 for the held token renews it once.
class OrvathReply : public ReplyReading {
public:
    // The token check sits in the constructor, so a handler gets it just by building an
    // OrvathReply, before it asks Ok(). The two member pointers tell the shared helper which token
    // is meant and which request fetches a new one.
    explicit OrvathReply(HTTPRequest* request) : ReplyReading(request, kRest) {
        // The helper takes the GameCenter by reference, so a null center has to be ruled out
        // first; the handlers below touch center only inside their Ok() branch.
        if (center)
            datacenter::RenewExpiredToken(*center, request, status, &GameCenter::orvathToken,
                                          &GameCenter::RequestOrvathToken);
    }
};

// The member pointer picks the list, so the D101 and D102 handlers share this body and differ just
// in list and message. A failed reply skips the refill, leaves the earlier records in place and
// still posts the message.
void ReadBrokerList(HTTPRequest* request, GuardedList<datacenter::MainforceOverBuyInShares> GameCenter::*list,
                    int32_t message) {
    OrvathReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        datacenter::RefillList(center->*list,
                               datacenter::ReadItems<datacenter::MainforceOverBuyInShares>(
                                   document, "data", [](auto& record, const DataNode& item) { record.Read(item); }));
    }
    reply.Post(message);
}

}  // namespace

// The service takes every request as a POST with an empty form body; keys enter the path percent-encoded.
bool GameCenter::RequestOrvathStrategyBonds(const std::string& strategyId, const std::string& tag,
                                            bool showBusy) {
    // The service knows its strategies by four characters; the records keep the id the page asked with.
    const std::string shortId = strategyId.substr(0, std::min(strategyId.size(), kStrategyBondsIdLength));
    RefPtr<HTTPRequest> request =
        NewBearerRequest(std::string(ConfigOrvathApiUrl()) + "api/logic/strategy/" + UrlPathKey(shortId),
                         HTTPRequest::kMethodPost, orvathToken, tag);
    if (!request)
        return false;
    // The full id travels with the request, because the path holds just its first four characters:
    // for "ABCD12" the service sees "ABCD", and the reply handler gets "ABCD12" back through
    // ReplyTag(request, 0). It has to be added before SendRequest takes the request.
    request->params.push_back(strategyId);
    return SendRequest(request, OnOrvathStrategyBondsReply, showBusy);
}

// The id goes into the path whole here, with no cut to four characters as in the strategy bonds
// request.
bool GameCenter::RequestOrvathBondLogic(const std::string& strategyId, const std::string& tag, bool showBusy) {
    RefPtr<HTTPRequest> request =
        NewBearerRequest(std::string(ConfigOrvathApiUrl()) + "api/logic/" + UrlPathKey(strategyId),
                         HTTPRequest::kMethodPost, orvathToken, tag);
    if (!request)
        return false;
    request->params.push_back(strategyId);
    return SendRequest(request, OnOrvathBondLogicReply, showBusy);
}

namespace {

// Shared by the broker requests, which need no id when the reply comes. The path is joined to the
// base as it stands, so a caller with a variable part must encode it first, as
// RequestOrvathBrokerStrategy does.
bool SendOrvath(GameCenter& center, const std::string& path, const std::string& tag, bool showBusy,
                HTTPCallback reader) {
    RefPtr<HTTPRequest> request = GameCenter::NewBearerRequest(std::string(ConfigOrvathApiUrl()) + path,
                                                               HTTPRequest::kMethodPost, center.orvathToken, tag);
    return center.SendRequest(request, std::move(reader), showBusy);
}

}  // namespace

bool GameCenter::RequestOrvathBrokerStrategyD101(const std::string& tag, bool showBusy) {
    return SendOrvath(*this, "api/logic/broker/strategy/D101", tag, showBusy, OnOrvathBrokerStrategyD101Reply);
}

bool GameCenter::RequestOrvathBrokerStrategyD102(const std::string& tag, bool showBusy) {
    return SendOrvath(*this, "api/logic/broker/strategy/D102", tag, showBusy, OnOrvathBrokerStrategyD102Reply);
}

bool GameCenter::RequestOrvathBrokerStrategy(const std::string& strategyId, const std::string& tag,
                                             bool showBusy) {
    return SendOrvath(*this, "api/logic/broker/strategy/" + UrlPathKey(strategyId), tag, showBusy,
                      OnOrvathBrokerStrategyReply);
}

void GameCenter::OnOrvathStrategyBondsReply(HTTPRequest* request) {
    OrvathReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        const std::string& strategyId = ReplyTag(request, 0);
        datacenter::RefillList(center->bondStrategyList,
                               datacenter::ReadItems<ConvertibleBondStrategy>(
                                   document, "data", [&](ConvertibleBondStrategy& record, const DataNode& item) {
                                       // Set before Read, so the record already carries the asked
                                       // id while its item is read; the same id then names the
                                       // whole list through the last argument of RefillList.
                                       record.text2 = strategyId;
                                       record.Read(item);
                                   }),
                               &strategyId);
    }
    reply.Post(kMsgOrvathStrategyBonds);
}

void GameCenter::OnOrvathBondLogicReply(HTTPRequest* request) {
    OrvathReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        // Read into a fresh record, then replace every field: nothing of the previous strategy survives.
        ConvertibleBondStrategy fresh;
        fresh.Read(document);
        // The cast narrows the record to its field base, so the assignment copies the fields and
        // leaves out whatever else the record type adds.
        center->bondLogic = static_cast<const ConvertibleBondStrategyFields&>(fresh);
    }
    reply.Post(kMsgOrvathBondLogic);
}

void GameCenter::OnOrvathBrokerStrategyD101Reply(HTTPRequest* request) {
    ReadBrokerList(request, &GameCenter::brokerStrategyListD101, kMsgOrvathBrokerD101);
}

void GameCenter::OnOrvathBrokerStrategyD102Reply(HTTPRequest* request) {
    ReadBrokerList(request, &GameCenter::brokerStrategyListD102, kMsgOrvathBrokerD102);
}

void GameCenter::OnOrvathBrokerStrategyReply(HTTPRequest* request) {
    OrvathReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        // An item without a symbol adds nothing, not an empty entry between two commas.
        std::string symbols;
        // Items with the symbols "1101", "" and "2202" give "1101,2202"; children under other
        // names are passed over.
        for (const DataNode& item : document.children) {
            if (item.name != "data")
                continue;
            std::string symbol = datacenter::ItemText(item, "symbol");
            if (!symbol.empty())
                datacenter::AppendSymbol(symbols, symbol);
        }
        // The text is built aside and moved in at the end, so it replaces the earlier symbols
        // instead of adding to them; a good reply without symbols leaves it empty, a failed one
        // leaves it unchanged.
        center->strategySymbols = std::move(symbols);
    }
    reply.Post(kMsgOrvathBrokerStrategy);
}
