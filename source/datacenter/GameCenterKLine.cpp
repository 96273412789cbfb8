// GameCenter's series requests of the data API: stock, index and bond K-lines, candles, index futures, the
// institutional figures and a data-API strategy's pool by trade side.
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/KLineReply.h"
#include "datacenter/ReplyList.h"
#include "datacenter/ReplyReading.h"
#include "datacenter/ReplyRow.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/DataNode.h"
#include "net/HTTPRequest.h"
#include "net/LumeriStockRegistry.h"

namespace {

// The two market symbols whose institutional figures go to their own list. They are the services' own
// symbols, so they are fixed here rather than looked up in the language-dependent text table.
constexpr const char* kMarketSymbols[] = {"TSE", "OTC"};
// The strategy codes whose pool lists both sides, each row marked "B" or "S" in column 3.
constexpr const char* kSideFilteredStrategies[] = {"BS-LONG-1", "BS-LONG-2", "BS-SHORT-1", "BS-SHORT-2"};

// A key as it enters a path: percent-encoded, so "/", "?" or ".." in it cannot change the resource asked for.
std::string PathKey(const std::string& key) {
    return UrlPathKey(key);
}

// Formats `format` with the key and the count into at most `limit` - 1 characters, as the fixed path buffers
// of the series do. A cut never leaves half a percent escape behind.
std::string FormatPath(const char* format, const std::string& first, const std::string& key, int32_t count,
                       size_t limit) {
    // Zero-filled and one byte longer than snprintf may use, so the text is terminated in every
    // case: a limit of 63 lets through 62 characters and the terminator.
    std::vector<char> buffer(limit + 1, '\0');
    // `first` decides how many arguments follow, so the format has to match it: `%s` and `%d` for
    // key and count when it is empty, with another `%s` ahead of them for the base otherwise.
    // snprintf goes by the format alone.
    if (first.empty())
        std::snprintf(buffer.data(), limit, format, key.c_str(), count);
    else
        std::snprintf(buffer.data(), limit, format, first.c_str(), key.c_str(), count);
    std::string path(buffer.data());
    // An escape is three characters long, and only the last one can have been cut. In a path of 62
    // characters, a `%` at index 60 gives 63 > 62 and the path ends before it; at index 59 the
    // escape is complete and stays.
    size_t percent = path.rfind('%');
    if (percent != std::string::npos && percent + 3 > path.size())
        path.resize(percent);
    return path;
}

// Form a: the path cut to 62 characters, then appended to the base.
std::string ShortPath(const char* format, const std::string& symbol, int32_t count) {
    // A prefix such as `api/data/BU1-12181a/` takes 20 of the 62 characters, which leaves 42 for
    // the key, the slash and the count. The key is encoded before the cut, so escaped characters
    // use up more of that room.
    return FormatPath(format, std::string(), PathKey(symbol), count, 63);
}

// Form b: the path cut to 254 characters, then appended to the base.
std::string LongPath(const char* format, const std::string& symbol, int32_t count) {
    // The base is not counted here, so all 254 characters belong to the path, whereas in BasedPath
    // a longer base leaves less for it.
    return FormatPath(format, std::string(), PathKey(symbol), count, 255);
}

// Form c: base and path together cut to 254 characters; the base is taken off again for RequestDataApi.
std::string BasedPath(const char* format, const std::string& symbol, int32_t count) {
    // Read once and used for both the formatting and the cut, so the length taken off is the
    // length that was put in front.
    const std::string base = ConfigNyrelDataApiUrl();
    std::string url = FormatPath(format, base, PathKey(symbol), count, 255);
    // When the base alone fills the 254 characters there is no path left; the size test then gives
    // an empty string, where substr could throw for a start beyond the end.
    return url.size() > base.size() ? url.substr(base.size()) : std::string();
}


// The table comes by reference and keeps its array type, so the loop knows its length and an entry
// can be added without a count to maintain. The match is exact, including case.
bool IsOneOf(const std::string& text, const auto& table) {
    for (const char* entry : table)
        if (text == entry)
            return true;
    return false;
}

}  // namespace

// --- K-line series ---

bool GameCenter::RequestCandleChart12181a(const std::string& symbol, int32_t count, bool showBusy, bool deliver,
                                          const std::string& tag) {
    // Refused before a request is made: the caller learns it from the return value alone, and no
    // reply handler runs.
    if (symbol.empty())
        return false;
    // The handler is static and gets only the request, so what it needs from this call has to
    // travel as tags: the symbol at index 0, the deliver flag as `1` or `0` at index 1. The other
    // chart requests keep the same order.
    return RequestDataApi(ShortPath("api/data/BU1-12181a/%s/%d", symbol, count), OnCandleChart12181aReply,
                          showBusy, tag, {symbol, deliver ? "1" : "0"});
}

// Takes the same steps as the 12181a request; naming a different handler is what sends these rows
// to candleChartList3.
bool GameCenter::RequestCandleChart12179a(const std::string& symbol, int32_t count, bool showBusy, bool deliver,
                                          const std::string& tag) {
    if (symbol.empty())
        return false;
    return RequestDataApi(ShortPath("api/data/BU1-12179a/%s/%d", symbol, count), OnCandleChart12179aReply,
                          showBusy, tag, {symbol, deliver ? "1" : "0"});
}

bool GameCenter::RequestMarketChart10001a(const std::string& symbol, int32_t count, bool showBusy, bool deliver,
                                          const std::string& tag) {
    if (symbol.empty())
        return false;
    return RequestDataApi(ShortPath("api/data/BU1-10001a/%s/%d", symbol, count), OnMarketChart10001aReply,
                          showBusy, tag, {symbol, deliver ? "1" : "0"});
}

// Asks for the same path as RequestCandleChart12181a. Only the handler differs, so the rows become
// MarketChartData in marketChartList2 instead of candles in candleChartList2.
bool GameCenter::RequestMarketChart12181a(const std::string& symbol, int32_t count, bool showBusy, bool deliver,
                                          const std::string& tag) {
    if (symbol.empty())
        return false;
    return RequestDataApi(ShortPath("api/data/BU1-12181a/%s/%d", symbol, count), OnMarketChart12181aReply,
                          showBusy, tag, {symbol, deliver ? "1" : "0"});
}

// Shares its path with RequestCandleChart12179a in the same way, with marketChartList3 as the
// target.
bool GameCenter::RequestMarketChart12179a(const std::string& symbol, int32_t count, bool showBusy, bool deliver,
                                          const std::string& tag) {
    if (symbol.empty())
        return false;
    return RequestDataApi(ShortPath("api/data/BU1-12179a/%s/%d", symbol, count), OnMarketChart12179aReply,
                          showBusy, tag, {symbol, deliver ? "1" : "0"});
}

// The two member pointers choose the target list and the row reader, so every series can go
// through one shared reading. The number after the message follows the list's suffix, 2 for
// candleChartList2, and has to change together with it.
void GameCenter::OnCandleChart12181aReply(HTTPRequest* request) {
    ReadKLineReply(request, &GameCenter::candleChartList2, &CandleChartData::ReadRow,
                   {kMsgCandleChart, 2, true, LumeriStockRegistry::kTextKLine2});
}

// Uses the same message as the 12181a candles; list, number and registry text are what set the two
// apart. The rows need ReadShiftedRow, so the readers of the two series cannot be swapped.
void GameCenter::OnCandleChart12179aReply(HTTPRequest* request) {
    ReadKLineReply(request, &GameCenter::candleChartList3, &CandleChartData::ReadShiftedRow,
                   {kMsgCandleChart, 3, true, LumeriStockRegistry::kTextKLine3});
}

// The 10001a rows take the wide reader, as the bond series of the same number does in
// OnBondCandleChart10001aReply.
void GameCenter::OnMarketChart10001aReply(HTTPRequest* request) {
    ReadKLineReply(request, &GameCenter::marketChartList1, &MarketChartData::ReadWideRow,
                   {kMsgMarketChart, 1, false, LumeriStockRegistry::kTextKLine1});
}

// Passes the same registry text as the 12181a candles, since both come from one series, but its
// own message and list.
void GameCenter::OnMarketChart12181aReply(HTTPRequest* request) {
    ReadKLineReply(request, &GameCenter::marketChartList2, &MarketChartData::ReadRow,
                   {kMsgMarketChart, 2, false, LumeriStockRegistry::kTextKLine2});
}

void GameCenter::OnMarketChart12179aReply(HTTPRequest* request) {
    ReadKLineReply(request, &GameCenter::marketChartList3, &MarketChartData::ReadShiftedRow,
                   {kMsgMarketChart, 3, false, LumeriStockRegistry::kTextKLine3});
}

// --- Bond K-lines, candles and index futures (no tags, never delivered) ---

bool GameCenter::RequestBondCandleChart10001a(const std::string& symbol, int32_t count, bool showBusy,
                                              const std::string& tag) {
    // The list is named with the bond, so a panel never takes another bond's days still in it for its own.
    return RequestDataApi(BasedPath("%sapi/data/BU1-10001a/%s/%d", symbol, count),
                          OnBondCandleChart10001aReply, showBusy, tag, {symbol});
}

// No symbol tag goes along, so the reply is read into candleDataList1 without a name. An empty
// symbol is not stopped here; the caller has to pass one.
bool GameCenter::RequestCandleData10021a(const std::string& symbol, int32_t count, bool showBusy,
                                         const std::string& tag) {
    return RequestDataApi(BasedPath("%sapi/data/BU1-10021a/%s/%d", symbol, count), OnCandleData10021aReply,
                          showBusy, tag);
}

// Formatted without the base, so the format starts at `api/` and has no leading `%s`; with
// BasedPath it would need one.
bool GameCenter::RequestCandleData10023a(const std::string& symbol, int32_t count, bool showBusy,
                                         const std::string& tag) {
    return RequestDataApi(LongPath("api/data/BU1-10023a/%s/%d", symbol, count), OnCandleData10023aReply, showBusy,
                          tag);
}

bool GameCenter::RequestCandleData10024a(const std::string& symbol, int32_t count, bool showBusy) {
    return RequestDataApi(LongPath("api/data/BU1-10024a/%s/%d", symbol, count), OnCandleData10024aReply, showBusy,
                          std::string());
}

// Symbol and count are fixed in the path, with 999 in the place where the other series put the
// count. Nothing comes from the caller, so no encoding or cut is needed.
bool GameCenter::RequestTxfCandle304988a(bool showBusy, const std::string& tag) {
    return RequestDataApi("api/data/BU25-304988a/TXF/999", OnTxfCandle304988aReply, showBusy, tag);
}

bool GameCenter::RequestZtxaCandle304989a(bool showBusy, const std::string& tag) {
    return RequestDataApi("api/data/BU25-304989a/ZTXA/999", OnZtxaCandle304989aReply, showBusy, tag);
}

bool GameCenter::RequestZtxaCandle304990a(bool showBusy, const std::string& tag) {
    return RequestDataApi("api/data/BU25-304990a/ZTXA/999", OnZtxaCandle304990aReply, showBusy, tag);
}

// Passes 0 where the stock and market charts name a registry text, as do the other readers of this
// section.
void GameCenter::OnBondCandleChart10001aReply(HTTPRequest* request) {
    ReadKLineReply(request, &GameCenter::bondCandleChartList, &CandleChartData::ReadWideRow,
                   {kMsgBondCandleChart, 1, true, 0});
}

void GameCenter::OnCandleData10021aReply(HTTPRequest* request) {
    ReadKLineReply(request, &GameCenter::candleDataList1, &CandleData::Read, {kMsgCandleData, 1, false, 0});
}

void GameCenter::OnCandleData10023aReply(HTTPRequest* request) {
    ReadKLineReply(request, &GameCenter::candleDataList2, &CandleData::Read, {kMsgCandleData, 2, false, 0});
}

void GameCenter::OnCandleData10024aReply(HTTPRequest* request) {
    ReadKLineReply(request, &GameCenter::candleDataList3, &CandleData::Read, {kMsgCandleData, 3, false, 0});
}

// The TXF rows use ReadRow while both ZTXA series use ReadShiftedRow, although all three fill
// TXFCandleData records.
void GameCenter::OnTxfCandle304988aReply(HTTPRequest* request) {
    ReadKLineReply(request, &GameCenter::txfCandleList1, &TXFCandleData::ReadRow, {kMsgTxfCandle, 1, false, 0});
}

// Each ZTXA series has a message of its own, unlike the three candle data series, which share
// kMsgCandleData and differ by number.
void GameCenter::OnZtxaCandle304989aReply(HTTPRequest* request) {
    ReadKLineReply(request, &GameCenter::txfCandleList2, &TXFCandleData::ReadShiftedRow,
                   {kMsgZtxaCandle2, 2, false, 0});
}

void GameCenter::OnZtxaCandle304990aReply(HTTPRequest* request) {
    ReadKLineReply(request, &GameCenter::txfCandleList3, &TXFCandleData::ReadShiftedRow,
                   {kMsgZtxaCandle3, 3, false, 0});
}

// --- Institutional figures ---

bool GameCenter::RequestCorporateData10002a(const std::string& symbol, int32_t count, bool showBusy,
                                            const std::string& tag) {
    if (symbol.empty())
        return false;
    // The symbol goes along as tag 0 because the handler chooses the target list by it.
    return RequestDataApi(ShortPath("api/data/BU1-10002a/%s/%d", symbol, count), OnCorporateData10002aReply,
                          showBusy, tag, {symbol});
}

bool GameCenter::RequestMarketCorporateData10005b(bool showBusy, const std::string& tag) {
    return RequestDataApi("api/data/BU1-10005b", OnMarketCorporateData10005bReply, showBusy, tag);
}

void GameCenter::OnCorporateData10002aReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    // After a failed reply neither list is touched, so the screens keep the figures they had; the
    // message at the end is posted all the same.
    if (reply.Ok()) {
        const std::vector<RefPtr<CorporateData>> records = datacenter::ReadItems<CorporateData>(
            document, "Data", [](CorporateData& record, const DataNode& row) { record.Read(row); });
        const std::string& symbol = ReplyTag(request, 0);
        // `TSE` and `OTC` refill corporateList2 without a name. Any other symbol refills
        // corporateList1, which is named with it, so a reader can tell whose figures it holds.
        if (IsOneOf(symbol, kMarketSymbols))
            datacenter::RefillList(center->corporateList2, records);
        else
            datacenter::RefillList(center->corporateList1, records, &symbol);
    }
    reply.Post(kMsgCorporateData, 0);
}

void GameCenter::OnMarketCorporateData10005bReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        // The records are read in full before RefillList gets them, so the list is never handed a
        // half-read reply.
        datacenter::RefillList(center->marketCorporateList,
                               datacenter::ReadItems<MarketCorporateData>(
                                   document, "Data",
                                   [](MarketCorporateData& record, const DataNode& row) { record.ReadRow(row); }));
    }
    reply.Post(kMsgMarketCorporateData, 0);
}

// --- A data-API strategy's pool by side ---

bool GameCenter::RequestNyrelStrategyBuySell(const std::string& strategyCode, bool sell, bool showBusy,
                                             const std::string& tag, int32_t replyValue) {
    // The path begins with "/", so the URL carries two slashes after the base, as the service expects.
    return RequestDataApi("/api/strategy/" + PathKey(strategyCode), OnNyrelStrategyBuySellReply, showBusy, tag,
                          {sell ? "S" : "B", strategyCode, std::to_string(replyValue)});
}

// Relies on the tag order of RequestNyrelStrategyBuySell: side at 0, strategy code at 1, the
// caller's value at 2.
void GameCenter::OnNyrelStrategyBuySellReply(HTTPRequest* request) {
    // The builder wrote the caller's value as decimal text.
    int64_t replyValue = 0;
    const std::string& value = ReplyTag(request, 2);
    // from_chars throws nothing and leaves the 0 in place when the text holds no number. A minus
    // sign is accepted, so a negative value survives the way through the tag.
    std::from_chars(value.data(), value.data() + value.size(), replyValue);
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        const std::string& side = ReplyTag(request, 0);
        // Decided once for the whole reply. For a code outside the table every row is kept,
        // whichever side was asked for.
        const bool filtered = IsOneOf(ReplyTag(request, 1), kSideFilteredStrategies);
        std::vector<RefPtr<StrategyStock>> records;
        std::string symbols;
        for (DataNode* node = document.FindChild("Data"); node; node = document.FindNextSibling()) {
            ReplyRow row(*node);
            // The column check stands first so that Text(3) is read only on a row that passes it.
            // With side `S`, a row marked `S` stays, while one marked `B`, an empty mark or a
            // longer text is dropped.
            if (filtered && !(row.HasColumns(5) && row.Text(3).size() == 1 && row.Text(3) == side &&
                              (side == "B" || side == "S")))
                continue;
            RefPtr<StrategyStock> record = MakeRef<StrategyStock>();
            record->ReadRow(*node);
            // A comma goes in only between entries: two stocks A and B give `A,B`, and no rows
            // give an empty string.
            if (!symbols.empty())
                symbols += ',';
            symbols += record->stockNo;
            // The move empties `record`, so its stockNo has to be added to the symbols before
            // this.
            records.push_back(std::move(record));
        }
        // List and symbol string come from the same pass, in the same order and with the same rows
        // dropped; replace them together or they stop matching.
        datacenter::RefillList(center->strategyStockList, records);
        center->strategySymbols = std::move(symbols);
    }
    // Posted after a failure too, with the caller's own value, so the caller can recognise the
    // answer to its request.
    reply.Post(kMsgStrategyBuySell, static_cast<uint64_t>(replyValue));
}
