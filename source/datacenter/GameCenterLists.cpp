// GameCenter's ETF, warrant and convertible-bond lists of the data API, the bond table in its two steps.
#include <cstdio>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/ReplyList.h"
#include "datacenter/ReplyReading.h"
#include "datacenter/ReplyRow.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/DataNode.h"
#include "net/HTTPRequest.h"

namespace {

// Base and path formatted together and cut at 254 characters, as the lists' fixed buffer does; the key is
// percent-encoded first. The base is taken off again for RequestDataApi.
std::string FormattedPath(const char* format, const std::string& key, int32_t count = 0) {
    // One copy serves both the formatting and the cut at the end, so exactly the part put in front
    // is taken off again.
    const std::string base = ConfigNyrelDataApiUrl();
    char buffer[256];
    // A format without `%d`, such as `%sapi/sc/etf/equity/%s`, simply leaves the count unused,
    // which printf functions allow. The base must always be the first `%s` and the key the second.
    std::snprintf(buffer, 255, format, base.c_str(), UrlPathKey(key).c_str(), count);
    std::string url(buffer);
    // A base that fills the buffer by itself leaves an empty path.
    return url.size() > base.size() ? url.substr(base.size()) : std::string();
}

// `named` may be true only for a request that sends its key as tag 0, since the list takes its
// name from there. The item key is case-sensitive in use: the BU1 series pass `Data`, the other
// lists `data`.
ReplyListShape RestShape(const char* itemKey, bool named, int32_t message) {
    ReplyListShape shape;
    shape.parse = &GameCenter::ParseRestReply;
    shape.itemKey = itemKey;
    shape.nameFromTag0 = named;
    shape.message = message;
    return shape;
}

}  // namespace

// --- Convertible-bond table, in two steps ---

bool GameCenter::RequestBondList14399b(const std::string& tag, bool showBusy) {
    // The second step of the table. It only completes bonds already in bondList, so it belongs
    // after the 10037b reply, whose handler starts it.
    return RequestDataApi("api/data/BU1-14399b", OnBondList14399bReply, showBusy, tag);
}

bool GameCenter::RequestBondData10042a(const std::string& key, const std::string& tag, bool showBusy) {
    return RequestDataApi("api/data/BU1-10042a/" + UrlPathKey(key) + "/999", OnBondData10042aReply, showBusy, tag);
}

void GameCenter::OnBondList10037bReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kRest);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        std::vector<RefPtr<ConvertibleBond>> bonds;
        for (DataNode* row = document.FindChild("Data"); row; row = document.FindNextSibling()) {
            RefPtr<ConvertibleBond> bond = MakeRef<ConvertibleBond>();
            bond->Read(*row);
            bonds.push_back(std::move(bond));
        }
        // The list has to be filled before the second request goes out, because that reply looks
        // its bonds up here by id. The requester is passed on as the tag, so the second step runs
        // for the same screen as the first.
        datacenter::RefillList(center->bondList, bonds);
        // The table's message comes with the second step, which completes the records.
        if (!center->RequestBondList14399b(request->requester, true))
            reply.status = -1;  // no token left for it: the screens must hear of the download all the same
    }
    // On success this step stays silent and OnBondList14399bReply posts the message. It posts here
    // only when the download failed or the second step could not start, so the screens hear of the
    // table once.
    if (reply.status != 0)
        reply.Post(kMsgBondList);
}

void GameCenter::OnBondList14399bReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kRest);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        // Held over the whole loop, so the list cannot change between finding a bond and writing
        // its details.
        GuardedListLock lock(center->bondList);
        for (DataNode* row = document.FindChild("Data"); row; row = document.FindNextSibling()) {
            const std::string& id = ReplyRow(*row).Text(0);
            // A row without an id cannot be matched to a bond.
            if (id.empty())
                continue;
            // Bonds the first step did not deliver are passed over; this step adds no records.
            if (RefPtr<ConvertibleBond> bond = center->bondList.Find(id))
                bond->ReadDetail(*row);
        }
    }
    // Also posted when this step fails; bondList then still holds the bonds of the first step,
    // without the new details.
    reply.Post(kMsgBondList);
}

void GameCenter::OnBondData10042aReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kRest);
    reply.Post(kMsgBondList);
}

// --- ETF and fund holdings ---

bool GameCenter::RequestEtfShareHolding10010a(const std::string& etfCode, int32_t count, const std::string& tag,
                                              bool showBusy) {
    if (etfCode.empty())
        return false;
    // The code goes along as tag 0 because the reply handler names the list from it.
    return RequestDataApi(FormattedPath("%sapi/data/BU1-10010a/%s/%d", etfCode, count),
                          OnEtfShareHolding10010aReply, showBusy, tag, {etfCode});
}

bool GameCenter::RequestStockFundHoldings10032a(const std::string& symbol, int32_t count, const std::string& tag,
                                                bool showBusy) {
    if (symbol.empty())
        return false;
    return RequestDataApi(FormattedPath("%sapi/data/BU1-10032a/%s/%d", symbol, count),
                          OnStockFundHoldings10032aReply, showBusy, tag, {symbol});
}

void GameCenter::OnEtfShareHolding10010aReply(HTTPRequest* request) {
    ReadListReply(request, &GameCenter::etfShareHoldingList, RestShape("Data", true, kMsgEtfShareHolding),
                  [](ETF_ShareHolding& record, const DataNode& row) { record.Read(row); });
}

void GameCenter::OnStockFundHoldings10032aReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kRest);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        // Only the rows that share the first row's key: the reply lists the leading group first.
        std::vector<RefPtr<StockFundHoldings>> records;
        std::string key;
        // A flag of its own, because an empty text1 in the first row is a valid key and could not
        // mark `not set yet`.
        bool first = true;
        for (DataNode* row = document.FindChild("Data"); row; row = document.FindNextSibling()) {
            RefPtr<StockFundHoldings> record = MakeRef<StockFundHoldings>();
            record->Read(*row);
            if (first) {
                key = record->text1;
                first = false;
            }
            // The first row matches its own key and is always kept. Rows are compared one by one
            // and the loop does not stop at a change: keys A, A, B, A leave three records.
            if (record->text1 == key)
                records.push_back(std::move(record));
        }
        // Named with the requested symbol, so the holdings can be told from those of another
        // stock.
        datacenter::RefillList(center->stockFundHoldingsList, records, &ReplyTag(request, 0));
    }
    reply.Post(kMsgStockFundHoldings);
}

// --- Warrants ---

bool GameCenter::RequestWarrantIssues(const std::string& symbol, const std::string& tag, bool showBusy) {
    if (symbol.empty())
        return false;
    return RequestDataApi(FormattedPath("%sapi/warrant/iss/symbol/%s", symbol), OnWarrantIssuesReply, showBusy, tag,
                          {symbol});
}

bool GameCenter::RequestWarrantMoneyFlowAll(const std::string& tag, bool showBusy) {
    return RequestDataApi("api/realtime/warrantMoneyFlowAll", OnWarrantMoneyFlowAllReply, showBusy, tag);
}

// The list is named from tag 0, the symbol that RequestWarrantIssues sends.
void GameCenter::OnWarrantIssuesReply(HTTPRequest* request) {
    ReadListReply(request, &GameCenter::warrantList, RestShape("data", true, kMsgWarrantIssues),
                  [](WarrantData& record, const DataNode& item) { record.Read(item); });
}

// Not named, since the request covers all warrants and sends no tags to take a name from.
void GameCenter::OnWarrantMoneyFlowAllReply(HTTPRequest* request) {
    ReadListReply(request, &GameCenter::warrantFlowList, RestShape("data", false, kMsgWarrantMoneyFlowAll),
                  [](WarrantFundsFlowData& record, const DataNode& item) { record.Read(item); });
}

// --- ETF list and equity ---

bool GameCenter::RequestEtfList(const std::string& tag, bool showBusy) {
    return RequestDataApi("api/sc/etf", OnEtfListReply, showBusy, tag);
}

bool GameCenter::RequestEtfEquity(const std::string& etfCode, const std::string& tag, bool showBusy) {
    // Named by the ETF, so a page that moved on can tell a late reply for the last one from its own.
    return RequestDataApi(FormattedPath("%sapi/sc/etf/equity/%s", etfCode), OnEtfEquityReply, showBusy, tag,
                          {etfCode});
}

void GameCenter::OnEtfListReply(HTTPRequest* request) {
    ReadListReply(request, &GameCenter::etfList, RestShape("data", false, kMsgEtfList),
                  [](EtfStock& record, const DataNode& item) { record.Read(item); });
}

// `true` here depends on RequestEtfEquity sending the ETF code as tag 0; the plain ETF list has no
// such tag and passes `false`.
void GameCenter::OnEtfEquityReply(HTTPRequest* request) {
    ReadListReply(request, &GameCenter::etfEquityList, RestShape("data", true, kMsgEtfEquity),
                  [](EtfEquity& record, const DataNode& item) { record.Read(item); });
}
