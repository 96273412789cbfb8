// Fuzz target: arbitrary reply bytes through a reader of the strategy services, as a bearer reply body or as
// the "response_data" text of a dataTrans reply, or through the readers of JSON inside a text and of
// Base64+gzip series; the first byte picks the reader, the rest is the reply. No reader may crash, and a
// series is read only when its inflated bytes are JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "app/platform/InternetStateImp.h"
#include "datacenter/GameCenter.h"
#include "foundation/Base64.h"
#include "foundation/DataNode.h"
#include "foundation/Gzip.h"
#include "foundation/JsonDoc.h"
#include "net/HTTPRequest.h"

namespace {

using Reader = void (*)(HTTPRequest*);

constexpr Reader kBearerReaders[] = {
    &GameCenter::OnOrvathStrategyBondsReply,        &GameCenter::OnOrvathBondLogicReply,
    &GameCenter::OnOrvathBrokerStrategyD101Reply,   &GameCenter::OnOrvathBrokerStrategyReply,
    &GameCenter::OnHollinOverallReply,              &GameCenter::OnHollinTodayReply,
    &GameCenter::OnMarrowinStrategyStocksReply,     &GameCenter::OnMarrowinHistoryReply,
    &GameCenter::OnMarrowinStrategyHistoryReply,    &GameCenter::OnMarrowinHighLowReply,
    &GameCenter::OnMarrowinHighLowMatchReply,       &GameCenter::OnTarvikEma5MinReply,
    &GameCenter::OnTarvikStrategy0905MatchReply,    &GameCenter::OnTarvikLongShortSymbolMatchReply,
    &GameCenter::OnTarvikStrategyHistoryReply,      &GameCenter::OnTarvikLongShortMatchesReply,
    &GameCenter::OnTarvikLongShortListReply,        &GameCenter::OnTarvikCowbearTypeHistoryReply,
    &GameCenter::OnTarvikCowbearMatchReply,         &GameCenter::OnTarvikCowbearKLineReply,
    &GameCenter::OnTarvikJokerHistoryBySymbolReply, &GameCenter::OnTarvikJokerListReply,
    &GameCenter::OnTarvikJokerHistoryTodayReply,
};

constexpr Reader kTransReaders[] = {
    &GameCenter::OnVeldranStrategyStocksReply,   &GameCenter::OnVeldranInductionHistoryReply,
    &GameCenter::OnSkelvarMemberTacticsReply,    &GameCenter::OnSkelvarStocksReply,
    &GameCenter::OnSkelvarStockScores86Reply,    &GameCenter::OnSkelvarStocks89Reply,
    &GameCenter::OnSkelvarReportUrl92Reply,      &GameCenter::OnSkelvarInductionHistoryReply,
    &GameCenter::OnSkelvarFilterConditionsReply, &GameCenter::OnSkelvarCompareDataReply,
    &GameCenter::OnDrexoCompareData129Reply,     &GameCenter::OnDrexoTreasureStocks120Reply,
    &GameCenter::OnDrexoVolumeAverageReply,      &GameCenter::OnDrexoMyTacticsReply,
    &GameCenter::OnDrexoSaveMyTacticsReply,
};

// A completed request carrying `body`, with the tags and triples the readers read back.
void Complete(HTTPRequest& request, const std::string& body) {
    request.params = {"stockNo", "2330", "1", "type", "2", "1", "strategy", "[{\"uid\":\"1\"}]", "0"};
    request.state = HTTPRequest::kStateCompleted;
    request.status = 200;
    request.response.assign(body.begin(), body.end());
    request.response.push_back(0);
    request.responseLength = static_cast<int32_t>(body.size());
}

void ReadBearer(Reader reader, const std::string& bytes) {
    HTTPRequest request("https://127.0.0.1/tarvikApi/api", HTTPRequest::kMethodPost, false, false);
    Complete(request, bytes);
    request.params = {"907", "2330"};
    reader(&request);
}

// The bytes as the inner reply of the dataTrans and stringTrans forms.
std::string Wrapped(const std::string& bytes) {
    return "{\"response_data\":\"" + JsonEscape(bytes) + "\"}";
}

void ReadTrans(Reader reader, const std::string& bytes) {
    HTTPRequest request("https://127.0.0.1/SkelvarApi/dataTransNoAes.do", HTTPRequest::kMethodPost, false,
                        false);
    request.SetFormField("txid", "KSV_O_70", false);
    Complete(request, Wrapped(bytes));
    reader(&request);
}

void ReadPool(const std::string& bytes) {
    HTTPRequest pool("https://127.0.0.1/FinancialDrexoApi/dataTransNoAes.do", HTTPRequest::kMethodPost, false,
                     false);
    Complete(pool, Wrapped(bytes));
    GameCenter::OnDrexoStrategyPoolWrappedReply(&pool, 1);
}

void ReadList(const std::string& bytes) {
    HTTPRequest list("https://127.0.0.1/SkelvarApi/stringTransNoAes.do", HTTPRequest::kMethodPost, false, false);
    Complete(list, bytes);
    GameCenter::OnSkelvarStocks99Reply(&list);
}

// JSON inside a text.
void ReadTexts(const std::string& bytes) {
    std::vector<RefPtr<datacenter::StrategyStock>> stocks;
    GameCenter::ReadWrappedPool(bytes, stocks);
    std::vector<RefPtr<TacticsRecord>> tactics;
    GameCenter::ReadTacticsText(bytes, tactics);
    std::vector<RefPtr<datacenter::CompareData>> series;
    GameCenter::ReadCompressedSeries(bytes, series);
}

// The series path: Base64 of the gzip of the bytes is read exactly when the bytes are one JSON document.
void ReadPackedSeries(const std::string& bytes) {
    std::vector<unsigned char> packed;
    if (bytes.empty() || !GzipBuffer(bytes.data(), static_cast<int>(bytes.size()), packed))
        return;
    const std::string text = Base64Encode(packed.data(), static_cast<int>(packed.size()));
    DataNode scratch;
    size_t position = 0;
    const bool json = JsonDoc(&scratch).Parse(bytes, &position) &&
                      bytes.find_first_not_of(" \t\r\n", position) == std::string::npos;
    std::vector<RefPtr<datacenter::CompareData>> series;
    if (GameCenter::ReadCompressedSeries(text, series) != json)
        std::abort();  // a series that inflated whole must be read exactly when it is JSON
}

constexpr size_t kBearerCount = std::size(kBearerReaders);
constexpr size_t kTransCount = std::size(kTransReaders);
constexpr size_t kPaths = kBearerCount + kTransCount + 4;  // and the pool, the list, the texts, the series

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
    new GameCenter(nullptr);  // the readers' data centre, for the whole run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const size_t path = data[0] % kPaths;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (path < kBearerCount)
        ReadBearer(kBearerReaders[path], bytes);
    else if (path < kBearerCount + kTransCount)
        ReadTrans(kTransReaders[path - kBearerCount], bytes);
    else if (path == kBearerCount + kTransCount)
        ReadPool(bytes);
    else if (path == kBearerCount + kTransCount + 1)
        ReadList(bytes);
    else if (path == kBearerCount + kTransCount + 2)
        ReadTexts(bytes);
    else
        ReadPackedSeries(bytes);
    return 0;
}
