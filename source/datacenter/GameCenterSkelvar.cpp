// GameCenter's Skelvar screening requests: filter conditions, the member's tactics, the stocks of a tactic or
// list (kept in one keyed cache), scores, comparison figures, report links, induction signals and the market's
// surprise index.
#include <cstdio>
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
#include "foundation/ValueText.h"
#include "net/HTTPRequest.h"

namespace {

// What a reply that passed the envelope but whose own payload does not read reports: the envelope's
// "unreadable reply" code.
constexpr int32_t kSkelvarUnreadable = 9037;

enum class Endpoint { kData, kString };

// A Skelvar request with the device triples (token, UUID, type "M"); the caller adds the rest.
RefPtr<HTTPRequest> NewSkelvarRequest(Endpoint endpoint) {
    const char* name = endpoint == Endpoint::kData ? "dataTransNoAes.do" : "stringTransNoAes.do";
    RefPtr<HTTPRequest> request =
        GameCenter::NewRequest(std::string(ConfigSkelvarApiUrl()) + name, HTTPRequest::kMethodPost, std::string());
    GameCenter::AddDeviceParams(request.Get(), false);
    return request;
}

void AddMemberId(const GameCenter& center, HTTPRequest* request) {
    GameCenter::AddRequestParam(request, "memberId", center.memberInfo.memberId, false);
}

// The stringTrans replies carry the inner reply itself; the dataTrans ones wrap it in "response_data".
class SkelvarReply : public ReplyReading {
public:
    explicit SkelvarReply(HTTPRequest* request)
        : ReplyReading(request, request->url.find("stringTransNoAes.do") != std::string::npos ? kData
                                                                                              : kEncryptedQuoted) {}
};

// The reply whose `key` array refills one list of records, each read by its own Read; the list stays as it was
// when the reply does not read.
template <class Record>
void RefillFromItems(HTTPRequest* request, GuardedList<Record> GameCenter::*list, const char* key, int32_t message) {
    SkelvarReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        datacenter::RefillList(center->*list,
                               datacenter::ReadItems<Record>(
                                   document, key, [](Record& record, const DataNode& item) { record.Read(item); }));
    }
    reply.Post(message);
}

// Finds the cache's record of `stockNo` or appends a new one; the caller holds the cache's lock.
RefPtr<datacenter::PlexaStock> CacheRecord(GuardedList<datacenter::PlexaStock>& cache, const std::string& stockNo) {
    RefPtr<datacenter::PlexaStock> record = cache.Find(stockNo);
    if (!record) {
        record = MakeRef<datacenter::PlexaStock>();
        record->stockNo = stockNo;
        cache.Add(record);
    }
    return record;
}

// The stock list update: every "stocks" item with a stock number updates or joins the cache; with
// `rebuildSymbols` the strategy symbol text becomes the named stocks in reply order.
void UpdateStockCache(HTTPRequest* request, int32_t message, bool rebuildSymbols) {
    SkelvarReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        std::string symbols;
        {
            GuardedListLock lock(center->screeningStockList);
            for (const DataNode& item : document.children) {
                if (item.name != "stocks")
                    continue;
                const std::string stockNo = datacenter::ItemText(item, "stockNo");
                if (stockNo.empty())
                    continue;
                CacheRecord(center->screeningStockList, stockNo)->Read(item);
                datacenter::AppendSymbol(symbols, stockNo);
            }
        }
        if (rebuildSymbols)
            center->strategySymbols = std::move(symbols);
    }
    reply.Post(message);
}

// A reply that changes nothing here: its status alone.
void PostStatusOnly(HTTPRequest* request, int32_t message) {
    SkelvarReply reply(request);
    reply.Post(message);
}

void ReadReportUrl(HTTPRequest* request) {
    SkelvarReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        // Without "url" there is no link: the server's message must not be opened as one.
        if (const DataNode* url = datacenter::FindItemChild(document, "url"))
            center->serverMessage = url->value;
        else
            reply.status = kSkelvarUnreadable;
    }
    reply.Post(GameCenter::kMsgSkelvarReportUrl);
}

}  // namespace

// --- Builders ---

namespace {

bool SendSkelvar(GameCenter& center, RefPtr<HTTPRequest>& request, const std::string& code, HTTPCallback reader,
                 bool showBusy) {
    return datacenter::SendDataTrans(center, request, code, std::move(reader), showBusy);
}

// The builders whose only own triple is the member token.
bool SendWithMemberToken(GameCenter& center, Endpoint endpoint, const std::string& code, HTTPCallback reader,
                         bool showBusy) {
    RefPtr<HTTPRequest> request = NewSkelvarRequest(endpoint);
    center.AddMemberToken(request.Get(), true);
    return SendSkelvar(center, request, code, std::move(reader), showBusy);
}

// The builders that send the member token and then the stock number.
bool SendForStock(GameCenter& center, const std::string& code, const std::string& stockNo, HTTPCallback reader,
                  bool showBusy) {
    RefPtr<HTTPRequest> request = NewSkelvarRequest(Endpoint::kData);
    center.AddMemberToken(request.Get(), true);
    GameCenter::AddRequestParam(request.Get(), "stockNo", stockNo, true);
    return SendSkelvar(center, request, code, std::move(reader), showBusy);
}

}  // namespace

bool GameCenter::RequestSkelvarSurpriseIndex(bool showBusy) {
    return SendWithMemberToken(*this, Endpoint::kString, "KSV_O_58", OnSkelvarSurpriseIndexReply, showBusy);
}

bool GameCenter::RequestSkelvarFilterConditions() {
    return SendWithMemberToken(*this, Endpoint::kData, "KSV_O_101", OnSkelvarFilterConditionsReply, true);
}

bool GameCenter::RequestSkelvarMemberTactics() {
    RefPtr<HTTPRequest> request = NewSkelvarRequest(Endpoint::kData);
    AddMemberToken(request.Get(), true);
    AddMemberId(*this, request.Get());
    return SendSkelvar(*this, request, "KSV_O_102", OnSkelvarMemberTacticsReply, true);
}

bool GameCenter::RequestSkelvarSaveTactics(const std::string& tacticsId, const std::string& tacticsName,
                                           const std::string& condition) {
    // The conditions travel as a JSON array; any other text would be stored as the member's tactic.
    if (!datacenter::IsJsonArrayText(condition))
        return false;
    RefPtr<HTTPRequest> request = NewSkelvarRequest(Endpoint::kData);
    AddMemberToken(request.Get(), true);
    AddMemberId(*this, request.Get());
    AddRequestParam(request.Get(), "tacticsId", tacticsId, true);
    AddRequestParam(request.Get(), "tacticsName", tacticsName, true);
    AddRequestParam(request.Get(), "condition", condition.substr(condition.find('[')), false);
    return SendSkelvar(*this, request, "KSV_O_61", OnSkelvarSaveTacticsReply, true);
}

bool GameCenter::RequestSkelvarDeleteTactics(const std::string& tacticsId) {
    RefPtr<HTTPRequest> request = NewSkelvarRequest(Endpoint::kData);
    AddMemberToken(request.Get(), true);
    AddMemberId(*this, request.Get());
    AddRequestParam(request.Get(), "tacticsId", tacticsId, true);
    return SendSkelvar(*this, request, "KSV_O_62", OnSkelvarDeleteTacticsReply, true);
}

bool GameCenter::RequestSkelvarTacticsStocks(const std::string& tacticsId) {
    RefPtr<HTTPRequest> request = NewSkelvarRequest(Endpoint::kData);
    AddMemberToken(request.Get(), true);
    AddRequestParam(request.Get(), "tacticsId", tacticsId, true);
    return SendSkelvar(*this, request, "KSV_O_63", OnSkelvarTacticsStocksReply, true);
}

bool GameCenter::RequestSkelvarStocks(const std::string& code) {
    return SendWithMemberToken(*this, Endpoint::kData, code, OnSkelvarStocksReply, true);
}

bool GameCenter::RequestSkelvarInductionHistory78(int32_t type, const std::string& stockNo, bool showBusy) {
    RefPtr<HTTPRequest> request = NewSkelvarRequest(Endpoint::kData);
    char typeText[16];
    std::snprintf(typeText, sizeof typeText, "%d", type);
    AddRequestParam(request.Get(), "type", typeText, true);
    AddRequestParam(request.Get(), "stockNo", stockNo, true);
    AddMemberToken(request.Get(), true);
    return SendSkelvar(*this, request, "KSV_O_78", OnSkelvarInductionHistoryReply, showBusy);
}

bool GameCenter::RequestSkelvarStockScores86(const std::string& stockNo, bool showBusy) {
    return SendForStock(*this, "KSV_O_86", stockNo, OnSkelvarStockScores86Reply, showBusy);
}

bool GameCenter::RequestSkelvarStocks89(bool showBusy) {
    return SendWithMemberToken(*this, Endpoint::kData, "KSV_O_89", OnSkelvarStocks89Reply, showBusy);
}

bool GameCenter::RequestSkelvarCompareData(const std::string& stockNo, bool showBusy) {
    return SendForStock(*this, "KSV_O_91", stockNo, OnSkelvarCompareDataReply, showBusy);
}

bool GameCenter::RequestSkelvarReportUrl92(const std::string& stockNo, bool showBusy) {
    return SendForStock(*this, "KSV_O_92", stockNo, OnSkelvarReportUrl92Reply, showBusy);
}

bool GameCenter::RequestSkelvarReportUrl93(const std::string& stockNo, bool showBusy) {
    return SendForStock(*this, "KSV_O_93", stockNo, OnSkelvarReportUrl93Reply, showBusy);
}

bool GameCenter::RequestSkelvarStockBySymbol95(const std::string& stockNo, bool showBusy) {
    if (stockNo.empty()) {
        // Queued in the window that is current now; the builders here give their requests no tag.
        AnswerAtOnce(std::string(), kMsgSkelvarStockBySymbol, 0, ReplyTo::kCurrent);
        return true;
    }
    return SendForStock(*this, "KSV_O_95", stockNo, OnSkelvarStockBySymbol95Reply, showBusy);
}

bool GameCenter::RequestSkelvarStocks99(bool showBusy) {
    return SendWithMemberToken(*this, Endpoint::kString, "KSV_O_99", OnSkelvarStocks99Reply, showBusy);
}

bool GameCenter::RequestSkelvarStocks100(bool showBusy) {
    return SendWithMemberToken(*this, Endpoint::kString, "KSV_O_100", OnSkelvarStocks100Reply, showBusy);
}

bool GameCenter::RequestSkelvarInductionHistory104(const std::string& stockNo, bool showBusy) {
    RefPtr<HTTPRequest> request = NewSkelvarRequest(Endpoint::kData);
    AddRequestParam(request.Get(), "stockNo", stockNo, true);
    AddMemberToken(request.Get(), true);
    return SendSkelvar(*this, request, "KSV_O_104", OnSkelvarInductionHistoryReply, showBusy);
}

// --- Readers ---

void GameCenter::OnSkelvarSurpriseIndexReply(HTTPRequest* request) {
    RefillFromItems(request, &GameCenter::surpriseIndexList, "Data", kMsgSkelvarSurpriseIndex);
}

void GameCenter::OnSkelvarFilterConditionsReply(HTTPRequest* request) {
    RefillFromItems(request, &GameCenter::filterConditionList, "condition", kMsgSkelvarFilterConditions);
}

void GameCenter::OnSkelvarMemberTacticsReply(HTTPRequest* request) {
    RefillFromItems(request, &GameCenter::memberTacticList, "tactics", kMsgSkelvarMemberTactics);
}

void GameCenter::OnSkelvarSaveTacticsReply(HTTPRequest* request) {
    PostStatusOnly(request, kMsgSkelvarSaveTactics);
}

void GameCenter::OnSkelvarDeleteTacticsReply(HTTPRequest* request) {
    PostStatusOnly(request, kMsgSkelvarDeleteTactics);
}

void GameCenter::OnSkelvarTacticsStocksReply(HTTPRequest* request) {
    UpdateStockCache(request, kMsgSkelvarTacticsStocks, true);
}

void GameCenter::OnSkelvarStocksReply(HTTPRequest* request) {
    UpdateStockCache(request, kMsgSkelvarStocks, true);
}

void GameCenter::OnSkelvarStocks99Reply(HTTPRequest* request) {
    UpdateStockCache(request, kMsgSkelvarStocks99, true);
}

void GameCenter::OnSkelvarStocks100Reply(HTTPRequest* request) {
    UpdateStockCache(request, kMsgSkelvarStocks100, true);
}

void GameCenter::OnSkelvarStockBySymbol95Reply(HTTPRequest* request) {
    UpdateStockCache(request, kMsgSkelvarStockBySymbol, false);
}

void GameCenter::OnSkelvarStockScores86Reply(HTTPRequest* request) {
    SkelvarReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        // The reply names no stock: the request's own stock number says whose scores these are.
        const std::string stockNo = datacenter::TripleValue(request, "stockNo");
        if (!stockNo.empty()) {
            GuardedListLock lock(center->screeningStockList);
            RefPtr<PlexaStock> record = CacheRecord(center->screeningStockList, stockNo);
            record->Read(document);
            record->stockNo = stockNo;  // a reply's own "stockNo" cannot move the record to another key
        }
    }
    reply.Post(kMsgSkelvarStockScores);
}

void GameCenter::OnSkelvarStocks89Reply(HTTPRequest* request) {
    SkelvarReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        // "stocks" is JSON inside a text: rows whose first element is a stock number.
        std::string symbols;
        const DataNode* stocks = datacenter::FindItemChild(document, "stocks");
        DataNode rows;
        if (stocks && !datacenter::ParseJsonWhole("{\"stock\":" + stocks->value + "}", rows)) {
            reply.status = kSkelvarUnreadable;  // the old text stays: a pool that does not read is no empty pool
        } else {
            for (const DataNode& row : rows.children) {
                ReplyRow cells(row);
                if (row.name == "stock" && cells.HasColumns(1))
                    datacenter::AppendSymbol(symbols, cells.Text(0));
            }
            center->strategySymbols = std::move(symbols);
        }
    }
    reply.Post(kMsgSkelvarStocks89, 0, ReplyTo::kCurrent);
}

void GameCenter::OnSkelvarCompareDataReply(HTTPRequest* request) {
    RefillFromItems(request, &GameCenter::plexaCompareList, "stocks", kMsgSkelvarCompareData);
}

void GameCenter::OnSkelvarReportUrl92Reply(HTTPRequest* request) {
    ReadReportUrl(request);
}

void GameCenter::OnSkelvarReportUrl93Reply(HTTPRequest* request) {
    ReadReportUrl(request);
}

void GameCenter::OnSkelvarInductionHistoryReply(HTTPRequest* request) {
    SkelvarReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        const std::string stockNo = datacenter::TripleValue(request, "stockNo");
        int32_t type = 0;
        ParseInt(datacenter::TripleValue(request, "type"), type);
        std::vector<RefPtr<StrategyHistory>> records = datacenter::ReadItems<StrategyHistory>(
            document, "stocks", [&](StrategyHistory& record, const DataNode& item) {
                record.Read(item);
                record.origin = datacenter::HistoryOrigin::kSkelvar;
                if (type > 0)
                    record.type = type;
                record.key += stockNo;
            });
        // This reply replaces the signals of its stock; a late reply for another stock than the one the list
        // holds is dropped.
        GuardedListLock lock(center->strategyHistoryList1);
        if (center->strategyHistoryList1.Size() == 0 || center->strategyHistoryList1.name == stockNo) {
            center->strategyHistoryList1.Clear();
            center->strategyHistoryList1.name = stockNo;
            for (const RefPtr<StrategyHistory>& record : records)
                center->strategyHistoryList1.Add(record);
        }
    }
    reply.Post(kMsgSkelvarInductionHistory);
}
