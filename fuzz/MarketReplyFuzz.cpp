// Fuzz target: arbitrary reply bodies through the market-data readers of the data centre (series, reference
// chain, ETF/warrant/bond lists, trades and quotes, sectors and the real-time market, rankings and groups);
// the first byte picks the reader and its reply tags, the rest is the body of a completed transfer. No reader
// may crash, read past a row or hand on a failed reply, and rows read straight from a body's text must be
// those the document reader makes of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/platform/InternetStateImp.h"
#include "datacenter/DataRows.h"
#include "datacenter/GameCenter.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "net/HTTPRequest.h"

namespace {

struct Reader {
    void (*read)(HTTPRequest*);
    std::vector<std::string> tags;
};

const std::vector<Reader>& Readers() {
    static const std::vector<Reader> readers = {
        {GameCenter::OnCandleChart12181aReply, {"2330", "0"}},
        {GameCenter::OnCandleChart12181aReply, {"2330", "1"}},
        {GameCenter::OnCandleChart12179aReply, {"0050", "0"}},
        {GameCenter::OnCandleChart12179aReply, {"0050", "1"}},
        {GameCenter::OnMarketChart10001aReply, {"TSE", "0"}},
        {GameCenter::OnMarketChart10001aReply, {"TSE", "1"}},
        {GameCenter::OnMarketChart12181aReply, {"OTC", "0"}},
        {GameCenter::OnMarketChart12179aReply, {"OTC", "1"}},
        {GameCenter::OnBondCandleChart10001aReply, {}},
        {GameCenter::OnCandleData10021aReply, {}},
        {GameCenter::OnCandleData10023aReply, {}},
        {GameCenter::OnCandleData10024aReply, {}},
        {GameCenter::OnTxfCandle304988aReply, {}},
        {GameCenter::OnZtxaCandle304989aReply, {}},
        {GameCenter::OnZtxaCandle304990aReply, {}},
        {GameCenter::OnCorporateData10002aReply, {"2330"}},
        {GameCenter::OnCorporateData10002aReply, {"TSE"}},
        {GameCenter::OnMarketCorporateData10005bReply, {}},
        {GameCenter::OnNyrelStrategyBuySellReply, {"B", "BS-LONG-1", "7"}},
        {GameCenter::OnNyrelStrategyBuySellReply, {"S", "MOMENTUM", "x"}},
        {GameCenter::OnData13028bReply, {}},
        {GameCenter::OnData12734bReply, {}},
        {GameCenter::OnData10009bReply, {}},
        {GameCenter::OnBondList10037bReply, {}},
        {GameCenter::OnBondList14399bReply, {}},
        {GameCenter::OnBondData10042aReply, {}},
        {GameCenter::OnEtfShareHolding10010aReply, {"0050"}},
        {GameCenter::OnStockFundHoldings10032aReply, {"2330"}},
        {GameCenter::OnWarrantIssuesReply, {"2330"}},
        {GameCenter::OnWarrantMoneyFlowAllReply, {}},
        {GameCenter::OnEtfListReply, {}},
        {GameCenter::OnEtfEquityReply, {}},
        {GameCenter::OnStockMatchReply, {"2"}},
        {GameCenter::OnStockMatchReply, {"4"}},
        {GameCenter::OnStockMatchThenSellBuyReply, {"1", "{\"symbols\":[\"2330\"]}"}},
        {GameCenter::OnSellBuyAfterMatchReply, {"1"}},
        {GameCenter::OnStockMatchDataReply, {}},
        {GameCenter::OnSellBuyListReply, {}},
        {GameCenter::OnStockQuoteReply, {"1"}},
        {GameCenter::OnEstimateVolumeReply, {}},
        {GameCenter::OnStockMksReply, {}},
        {GameCenter::OnStockBest5Reply, {}},
        {GameCenter::OnStockFuturesMatchReply, {}},
        {GameCenter::OnDataMarrowinHighLowMatchReply, {}},
        {GameCenter::OnSectorStocksReply, {}},
        {GameCenter::OnSectorDataReply, {}},
        {GameCenter::OnPriceVolumeSumReply, {"2330"}},
        {GameCenter::OnDayPriceVolumeReply, {}},
        {GameCenter::OnMoneyFlowReply, {}},
        {GameCenter::OnUpDownCountReply, {}},
        {GameCenter::OnUpDownListReply, {}},
        {GameCenter::OnUpDownTrendlineReply, {}},
        {GameCenter::OnSectorLongRankingReply, {}},
        {GameCenter::OnSectorShortRankingReply, {}},
        {GameCenter::OnSectorSummaryReply, {}},
        {GameCenter::OnEtfHoldings0050Reply, {}},
        {GameCenter::OnVelquorStrongStocksReply, {}},
        {GameCenter::OnVelquorTpexRankingFilterVolumeLongReply, {}},
        {GameCenter::OnStockFuturesVolumeRankingReply, {}},
        {GameCenter::OnCowbearTypeReply, {"206"}},
        {GameCenter::OnCowbearTypeReply, {"7"}},
        {GameCenter::OnNyrelStrategy10024bReply, {}},
        {GameCenter::OnNyrelStrategy10030bReply, {}},
        {GameCenter::OnGroupSharesReply, {}},
        {GameCenter::OnConceptReply, {}},
        {GameCenter::OnConceptSymbolReply, {}},
    };
    return readers;
}

// Rows read straight from a body's text must be the rows the document reader makes of it.
void CheckDataRows(std::string_view body) {
    std::vector<std::vector<std::string>> fast;
    const bool read = ReadDataRows(body, [&fast](const DataNode& row) {
        std::vector<std::string>& cells = fast.emplace_back();
        for (const DataNode& cell : row.children)
            cells.push_back(cell.value);
    });
    if (!read)
        return;
    DataNode root;
    if (!JsonDoc(&root).Parse(body))
        std::abort();
    std::vector<std::vector<std::string>> whole;
    for (const DataNode& row : root.children) {
        if (row.name != "Data")
            std::abort();
        std::vector<std::string>& cells = whole.emplace_back();
        for (const DataNode& cell : row.children)
            cells.push_back(cell.value);
    }
    if (fast != whole)
        std::abort();
}

// Made once, with no token and no connection: chained steps are refused, never sent.
GameCenter* gCenter = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
    gCenter = new GameCenter(nullptr);
    Readers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GameCenter* center = gCenter;
    if (size == 0)
        return 0;
    CheckDataRows(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    const Reader& reader = Readers()[data[0] % Readers().size()];
    RefPtr<HTTPRequest> request = RefPtr<HTTPRequest>::Adopt(
        new HTTPRequest("https://127.0.0.1/nyrel2-api/api/data/x", HTTPRequest::kMethodGet, false, false));
    request->params = reader.tags;
    request->state = HTTPRequest::kStateCompleted;
    request->status = 200;
    request->response.assign(data + 1, data + size);
    request->response.push_back(0);
    request->responseLength = static_cast<int32_t>(size - 1);
    const std::string quote = center->quoteText;
    const std::string bars = center->minuteBarsText;
    reader.read(request.Get());
    // A kept quote or minute-bar text is always a JSON object, whatever the body was.
    const auto isObject = [](const std::string& text) { return !text.empty() && text[0] == '{'; };
    if ((center->quoteText != quote && !isObject(center->quoteText)) ||
        (center->minuteBarsText != bars && !isObject(center->minuteBarsText)))
        std::abort();
    return 0;
}
