// GameCenter's Tarvik requests: moving averages on three scales, strategy and long/short matches and
// histories, and the bull/bear ("cowbear") and joker strategies.
#include <charconv>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/RecordReading.h"
#include "datacenter/ReplyReading.h"
#include "datacenter/ReplyRow.h"
#include "datacenter/ServiceConfig.h"
#include "datacenter/StrategyReplies.h"
#include "foundation/Clock.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/MarketRules.h"
#include "net/HTTPRequest.h"

namespace {

// A text preset number for GetText, like the one below it. The result of this one goes straight
// into request paths through DayCount, so another preset would change the URLs.
constexpr int32_t kDayCountText = 16;
constexpr int32_t kMultipleText = 9;
// Stands in for a multiple that is zero or negative, in queries only. The filter in
// OnTarvikStrategyHistoryReply does not use it: there, a missing multiple means that nothing is
// filtered.
constexpr float kDefaultMultiple = 0.1f;
// The one strategy id whose joker history may empty history list 1 before adding to it; replies
// for other ids only extend the list.
constexpr int32_t kJokerClearingStrategy = 907;
// Twelve zeros stand in for the time of a stock that has no signal.
constexpr size_t kTimeLength = 12;
const std::string kNoTime(kTimeLength, '0');

using datacenter::StrategyHistory;

// A Tarvik reply, read by the REST envelope unless told otherwise; a 401 for the held token renews it once.
class TarvikReply : public ReplyReading {
public:
    // The base class reads the reply first, so status is already set when the renewal looks at it.
    // Building this object is enough to get the renewal, whatever the reader does next. The
    // readers below dereference center only after Ok() has held, and this body has to test it by
    // itself.
    explicit TarvikReply(HTTPRequest* request, Envelope envelope = kRest) : ReplyReading(request, envelope) {
        if (center)
            datacenter::RenewExpiredToken(*center, request, status, &GameCenter::tarvikToken,
                                          &GameCenter::RequestTarvikToken);
    }
};

// A Tarvik request for base + path with its reply tags; null (nothing sent) without the token.
RefPtr<HTTPRequest> NewTarvikRequest(const GameCenter& center, const std::string& path, const std::string& tag,
                                     std::vector<std::string> tags = {}) {
    RefPtr<HTTPRequest> request = GameCenter::NewBearerRequest(std::string(ConfigTarvikApiUrl()) + path,
                                                               HTTPRequest::kMethodPost, center.tarvikToken, tag);
    // The tags are positional: a reader takes them back by index through ReplyTag or ReplyValue,
    // so a builder and its reader must agree on the order. Where both are sent, the strategy id is
    // tag 0 and the symbol tag 1.
    if (request)
        request->params = std::move(tags);
    return request;
}

// Makes the last path segment of the long/short requests that depend on trailingStop.
std::string DayCount(int32_t days) {
    std::string text;
    GetText(text, kDayCountText, days);
    return text;
}

// A strategy id as the reply messages carry it: its decimal value, 0 when it is none.
int32_t IdValue(const std::string& id) {
    // from_chars stops at the first character that is no digit, so "907x" gives 907, while an
    // empty text, a leading blank or plus sign, or a number too large for 32 bits gives 0. A
    // caller therefore cannot tell a bad id from a real "0".
    int32_t value = 0;
    auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
    return error == std::errc() ? value : 0;
}

// Replaces the first twelve characters of a key (its time) by zeros; a shorter key becomes the zeros.
void ZeroTime(std::string& key) {
    // The key keeps its tail: "2024010213302330" becomes "0000000000002330". The length test is
    // needed because substr throws when its start lies beyond the end of the text.
    key = kNoTime + (key.size() > kTimeLength ? key.substr(kTimeLength) : std::string());
}

// Turns each "data" item into one record for the history lists. The origin is set after
// ReadSignal, so it holds whatever that reader leaves in the field.
std::vector<RefPtr<StrategyHistory>> ReadSignals(const DataNode& document) {
    return datacenter::ReadItems<StrategyHistory>(document, "data",
                                                  [](StrategyHistory& record, const DataNode& item) {
                                                      record.ReadSignal(item);
                                                      record.origin = datacenter::HistoryOrigin::kTarvik;
                                                  });
}

// The three moving average scales share this reader and differ in the target list, the message and
// the key. The message is posted for a failed reply too, and the list then keeps its old records.
void ReadEma(HTTPRequest* request, GuardedList<datacenter::EmaData> GameCenter::*list, bool withTime,
             int32_t message) {
    TarvikReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        datacenter::RefillList(center->*list,
                               datacenter::ReadItems<datacenter::EmaData>(
                                   document, "data", [&](datacenter::EmaData& record, const DataNode& item) {
                                       record.key = datacenter::ItemText(item, "date");
                                       // Several records of one day need the time to have
                                       // different keys: date 20240102 with hhmm 0930 gives
                                       // "202401020930". The ema23 list has one key per date and
                                       // passes false.
                                       if (withTime)
                                           record.key += datacenter::ItemText(item, "hhmm");
                                       // Both names fill the same field, so one reader serves
                                       // replies that use either. If an item has both, "ema" is
                                       // read last and wins.
                                       datacenter::ReadKey(item, "ema23", record.value);
                                       datacenter::ReadKey(item, "ema", record.value);
                                   }));
    }
    reply.Post(message);
}

// Fills a queue of match entries for the 0905 and joker matches. The envelope is a parameter
// because the two replies differ in it: kRest for the first, kApi for the second.
void ReadMatchQueue(HTTPRequest* request, std::deque<datacenter::StrategyMatchEntry> GameCenter::*queue,
                    int32_t message, ReplyReading::Envelope envelope) {
    TarvikReply reply(request, envelope);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        // The entries are gathered aside and replace the queue in one move, so results of an
        // earlier request never mix with new ones. A good reply without "data" items leaves the
        // queue empty; a failed one leaves it as it was.
        std::deque<datacenter::StrategyMatchEntry> entries;
        for (const DataNode& item : document.children) {
            if (item.name != "data")
                continue;
            datacenter::StrategyMatchEntry entry;
            datacenter::ReadStrategyMatch(entry, item);
            entries.push_back(std::move(entry));
        }
        center->*queue = std::move(entries);
    }
    reply.Post(message);
}

// Signals of a symbol into history list 1 (tag 1 is the symbol): only for the list's stock, never twice.
void ExtendSymbolSignals(HTTPRequest* request, int32_t message) {
    // Serves the long/short and the cowbear history of one symbol. Both builders send an empty tag
    // 0 so that the symbol sits at index 1, as it does in the strategy history requests.
    TarvikReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok())
        datacenter::ExtendStockHistory(center->strategyHistoryList1, GameCenter::ReplyTag(request, 1),
                                       ReadSignals(document));
    reply.Post(message);
}

// Replaces the whole of history list 2 without looking at any tag. The list is shared by the
// today, long/short, cowbear type and joker readers, so it shows whichever good reply was read
// last.
void RefillSignals(HTTPRequest* request, int32_t message) {
    TarvikReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok())
        datacenter::RefillList(center->strategyHistoryList2, ReadSignals(document));
    reply.Post(message);
}

// A stock of a type or joker list: the full reader, then its nested signal, or zeros for its time.
RefPtr<StrategyHistory> ReadListedStock(const DataNode& item) {
    // Only the full reader runs here. The callers add the signal themselves: the cowbear type and
    // joker lists through ReadNestedSignal, the joker history of today from the item itself.
    RefPtr<StrategyHistory> record = MakeRef<StrategyHistory>();
    record->Read(item);
    return record;
}

// Call this after ReadListedStock, because the branch without a signal edits the key that is
// already in the record. A key of twelve characters or fewer ends up as the twelve zeros alone.
void ReadNestedSignal(StrategyHistory& record, const DataNode& item) {
    if (const DataNode* signal = datacenter::FindItemChild(item, "historys"))
        record.ReadSignal(*signal);
    else
        ZeroTime(record.key);
}

// The long and the short matches have the same shape and differ only in the array name and the
// target list. The key is date followed by time, and the strategy ids stay one text, not split or
// converted here.
void ReadLongShortMatches(const DataNode& document, const char* key, GuardedList<datacenter::LongShortMatch>& list) {
    datacenter::RefillList(list, datacenter::ReadItems<datacenter::LongShortMatch>(
                                     document, key, [](datacenter::LongShortMatch& record, const DataNode& item) {
                                         record.key = datacenter::ItemText(item, "date") +
                                                      datacenter::ItemText(item, "hhmm");
                                         record.strategyIds = datacenter::ItemText(item, "strategy_id");
                                     }));
}

}  // namespace

// --- Helpers of the builders ---

std::string GameCenter::SymbolsBody(const std::string& symbols) {
    // Cuts the text at commas, trims blanks and skips empty pieces. For example, "0050, 2330,,"
    // gives {"symbols":["0050","2330"]}, and an empty text gives {"symbols":[]}.
    std::string body = "{\"symbols\":[";
    bool first = true;
    size_t start = 0;
    // The bound includes the end of the text: after a trailing comma start equals the size, and
    // substr still accepts that and gives an empty piece. After the last piece comma is the size,
    // so start becomes size + 1 and the loop ends.
    while (start <= symbols.size()) {
        size_t comma = symbols.find(',', start);
        if (comma == std::string::npos)
            comma = symbols.size();
        std::string symbol = symbols.substr(start, comma - start);
        // A piece of blanks only is handled without a special case: the first erase gets npos as
        // its count and clears the text, and in the second npos + 1 wraps to 0, which is a valid
        // position in an empty text. Only the blank itself is trimmed, not tabs.
        symbol.erase(0, symbol.find_first_not_of(' '));
        symbol.erase(symbol.find_last_not_of(' ') + 1);
        if (!symbol.empty()) {
            // Stock numbers are texts ("0050"): as numbers the leading zeros would be lost.
            body += first ? "\"" : ",\"";
            // The symbol is escaped before the closing quote is added, so a quote or backslash
            // inside it cannot end the JSON string early.
            body += JsonEscape(symbol) + "\"";
            first = false;
        }
        start = comma + 1;
    }
    return body + "]}";
}

// Each multiple falls back by itself: with attackDown 0 and attackUp 2.5 the query carries 0.1 for
// down_m and 2.5 for up_m. A null today leaves that parameter out altogether. The result starts
// with "?", so it must be the last part added to a path.
std::string GameCenter::CowbearQuery(const char* today) const {
    std::string down;
    std::string up;
    GetText(down, kMultipleText, static_cast<double>(attackDown > 0.0f ? attackDown : kDefaultMultiple));
    GetText(up, kMultipleText, static_cast<double>(attackUp > 0.0f ? attackUp : kDefaultMultiple));
    std::string query = "?down_m=" + down;
    if (today)
        query += std::string("&today=") + today;
    return query + "&up_m=" + up;
}

// Both ends of the window belong to it: 8:25 is minute 505 and 9:29 is minute 569, so 9:30 (570)
// already takes the all-day path. Outside a trading day the hour does not matter. Time and day are
// arguments, so the result depends on nothing else.
std::string GameCenter::CowbearTypeHistoryPath(const std::tm& now, bool tradingDay) {
    const int minute = now.tm_hour * 60 + now.tm_min;
    const bool morning = minute >= 8 * 60 + 25 && minute <= 9 * 60 + 29;
    return tradingDay && morning ? "api/cowbear/typeAndHistory/" : "api/cowbear/typeAllDayAndHistory/";
}

// --- Builders (7.108) ---

bool GameCenter::RequestTarvikEma23(const std::string& symbol, bool showBusy, const std::string& tag) {
    // Without a symbol the path would end at its slash and name no stock, so nothing is sent. The
    // same test opens the other builders that need a symbol.
    if (symbol.empty())
        return false;
    // A null request, made when there is no token, is handed to SendRequest as it is. The builders
    // with a JSON body test for null first, because they call SetJsonBody on the request.
    RefPtr<HTTPRequest> request = NewTarvikRequest(*this, "api/ema/23/" + UrlPathKey(symbol), tag, {symbol});
    return SendRequest(request, OnTarvikEma23Reply, showBusy);
}

bool GameCenter::RequestTarvikEma30Min(const std::string& symbol, bool showBusy, const std::string& tag) {
    if (symbol.empty())
        return false;
    RefPtr<HTTPRequest> request = NewTarvikRequest(*this, "api/ema/30mk/" + UrlPathKey(symbol), tag, {symbol});
    return SendRequest(request, OnTarvikEma30MinReply, showBusy);
}

bool GameCenter::RequestTarvikEma5Min(const std::string& symbol, bool showBusy, const std::string& tag) {
    if (symbol.empty())
        return false;
    RefPtr<HTTPRequest> request = NewTarvikRequest(*this, "api/ema/5mk/" + UrlPathKey(symbol), tag, {symbol});
    return SendRequest(request, OnTarvikEma5MinReply, showBusy);
}

bool GameCenter::RequestTarvikStrategy0905Match(const std::string& symbols, bool showBusy, const std::string& tag) {
    // Only a fully empty text is refused here. A text such as " , " passes and is sent as an empty
    // symbols array.
    if (symbols.empty())
        return false;
    RefPtr<HTTPRequest> request = NewTarvikRequest(*this, "api/strategy/strategy0905Match", tag, {symbols});
    if (!request)
        return false;
    request->SetJsonBody(SymbolsBody(symbols));
    return SendRequest(request, OnTarvikStrategy0905MatchReply, showBusy);
}

bool GameCenter::RequestTarvikLongShortSymbolMatch(const std::string& symbols, bool showBusy,
                                                   const std::string& tag) {
    if (symbols.empty())
        return false;
    // The trailing stop travels in the path and the symbols in the body. The tag keeps the symbols
    // as the caller wrote them, before SymbolsBody trims them.
    RefPtr<HTTPRequest> request = NewTarvikRequest(
        *this, "api/strategy/strategyLongShortSymbolMatch/" + DayCount(trailingStop), tag, {symbols});
    if (!request)
        return false;
    request->SetJsonBody(SymbolsBody(symbols));
    return SendRequest(request, OnTarvikLongShortSymbolMatchReply, showBusy);
}

bool GameCenter::RequestTarvikStrategyHistory(const std::string& symbol, const std::string& strategyId,
                                              bool showBusy, const std::string& tag) {
    if (symbol.empty())
        return false;
    // The reader needs both tags: the id goes into the posted message, and the symbol decides
    // whether the signals belong to the stock of history list 1.
    RefPtr<HTTPRequest> request = NewTarvikRequest(
        *this, "api/strategy/history/" + UrlPathKey(symbol) + "/" + UrlPathKey(strategyId), tag, {strategyId, symbol});
    return SendRequest(request, OnTarvikStrategyHistoryReply, showBusy);
}

bool GameCenter::RequestTarvikLongShortHistoryBySymbol(const std::string& symbol, bool showBusy,
                                                       const std::string& tag) {
    if (symbol.empty())
        return false;
    // The empty first tag holds the place of the strategy id, so ExtendSymbolSignals finds the
    // symbol at index 1.
    RefPtr<HTTPRequest> request = NewTarvikRequest(
        *this, "api/strategy/strategyLongShort/history/symbol/" + UrlPathKey(symbol), tag, {std::string(), symbol});
    return SendRequest(request, OnTarvikLongShortHistoryBySymbolReply, showBusy);
}

bool GameCenter::RequestTarvikLongShortMatches(const std::string& symbol, bool showBusy, const std::string& tag) {
    if (symbol.empty())
        return false;
    // No reply tags are set: the reader refills its three lists from the reply alone and does not
    // check which symbol it was for.
    RefPtr<HTTPRequest> request = NewTarvikRequest(
        *this, "api/strategy/strategyLongShort/" + UrlPathKey(symbol) + "/" + DayCount(trailingStop), tag);
    return SendRequest(request, OnTarvikLongShortMatchesReply, showBusy);
}

bool GameCenter::RequestTarvikStrategyHistoryToday(const std::string& strategyId, bool showBusy,
                                                   const std::string& tag) {
    RefPtr<HTTPRequest> request =
        NewTarvikRequest(*this, "api/strategy/historyToday/" + UrlPathKey(strategyId), tag);
    return SendRequest(request, OnTarvikStrategyHistoryTodayReply, showBusy);
}

bool GameCenter::RequestTarvikLongShortList(const std::string& strategyId, bool showBusy, const std::string& tag) {
    // The reader depends on this tag: it picks the array that holds the signals, filters the
    // records and becomes the id of stocks without signals.
    RefPtr<HTTPRequest> request = NewTarvikRequest(
        *this, "api/strategy/strategyLongShortList/" + UrlPathKey(strategyId) + "/" + DayCount(trailingStop), tag,
        {strategyId});
    return SendRequest(request, OnTarvikLongShortListReply, showBusy);
}

bool GameCenter::RequestTarvikLongShortHistory(const std::string& strategyId, bool showBusy,
                                               const std::string& tag) {
    RefPtr<HTTPRequest> request =
        NewTarvikRequest(*this, "api/strategy/strategyLongShort/history/" + UrlPathKey(strategyId), tag, {strategyId});
    return SendRequest(request, OnTarvikLongShortHistoryReply, showBusy);
}

// --- Builders (7.109) ---

bool GameCenter::RequestTarvikCowbearHistory(const std::string& symbol, bool today, bool showBusy,
                                             const std::string& tag) {
    if (symbol.empty())
        return false;
    // This request always states today as "Y" or "N", while the two requests by type pass null and
    // so leave it out. As above, the empty tag 0 keeps the symbol at index 1.
    RefPtr<HTTPRequest> request = NewTarvikRequest(
        *this, "api/cowbear/history/" + UrlPathKey(symbol) + CowbearQuery(today ? "Y" : "N"), tag,
        {std::string(), symbol});
    return SendRequest(request, OnTarvikCowbearHistoryReply, showBusy);
}

bool GameCenter::RequestTarvikCowbearTypeHistory(const std::string& type, bool showBusy, const std::string& tag) {
    // The morning window is the market clock's, as every clock rule reads it (pinned in tests).
    std::tm now{};
    GetMarketTime(now);
    // The path is chosen once, when the request is built. The type goes along as tag 0 because the
    // reader compares its first character with each stock's icon.
    RefPtr<HTTPRequest> request = NewTarvikRequest(
        *this, CowbearTypeHistoryPath(now, isTradingDay) + UrlPathKey(type) + CowbearQuery(nullptr), tag, {type});
    return SendRequest(request, OnTarvikCowbearTypeHistoryReply, showBusy);
}

bool GameCenter::RequestTarvikCowbearHistoryByType(const std::string& type, bool showBusy, const std::string& tag) {
    RefPtr<HTTPRequest> request =
        NewTarvikRequest(*this, "api/cowbear/history/type/" + UrlPathKey(type) + CowbearQuery(nullptr), tag);
    return SendRequest(request, OnTarvikCowbearHistoryByTypeReply, showBusy);
}

bool GameCenter::RequestTarvikCowbearMatch(const std::string& body, bool keepText, bool showBusy,
                                           const std::string& tag, int32_t replyValue) {
    // The parse only checks that the body is complete JSON; scratch is then dropped and the body
    // is sent unchanged.
    DataNode scratch;
    if (body.empty() || !datacenter::ParseJsonWhole(body, scratch))
        return false;
    // Tag 0 tells the reader whether to keep the reply's text, and tag 1 carries the caller's
    // number as decimal text, to be returned in the message.
    RefPtr<HTTPRequest> request =
        NewTarvikRequest(*this, "api/cowbear/match", tag, {keepText ? "1" : "0", std::to_string(replyValue)});
    if (!request)
        return false;
    request->SetJsonBody(body);
    return SendRequest(request, OnTarvikCowbearMatchReply, showBusy);
}

bool GameCenter::RequestTarvikCowbearKLine(const std::string& symbol, bool showBusy, const std::string& tag) {
    if (symbol.empty())
        return false;
    RefPtr<HTTPRequest> request = NewTarvikRequest(*this, "api/cowbear/kline/" + UrlPathKey(symbol), tag);
    return SendRequest(request, OnTarvikCowbearKLineReply, showBusy);
}

bool GameCenter::RequestTarvikJokerMatch(const std::string& symbols, bool showBusy, const std::string& tag) {
    if (symbols.empty())
        return false;
    RefPtr<HTTPRequest> request = NewTarvikRequest(*this, "api/strategy/joker/match", tag);
    if (!request)
        return false;
    request->SetJsonBody(SymbolsBody(symbols));
    return SendRequest(request, OnTarvikJokerMatchReply, showBusy);
}

bool GameCenter::RequestTarvikJokerHistoryBySymbol(const std::string& symbol, const std::string& strategyId,
                                                   bool showBusy, const std::string& tag) {
    // Tag 0 has a second use here: besides being reported, id 907 lets the reader start the
    // stock's list afresh.
    RefPtr<HTTPRequest> request = NewTarvikRequest(
        *this, "api/strategy/joker/history/" + UrlPathKey(symbol) + "/" + UrlPathKey(strategyId), tag,
        {strategyId, symbol});
    return SendRequest(request, OnTarvikJokerHistoryBySymbolReply, showBusy);
}

bool GameCenter::RequestTarvikJokerHistory(const std::string& strategyId, bool showBusy, const std::string& tag) {
    RefPtr<HTTPRequest> request =
        NewTarvikRequest(*this, "api/strategy/joker/history/" + UrlPathKey(strategyId), tag, {strategyId});
    return SendRequest(request, OnTarvikJokerHistoryReply, showBusy);
}

bool GameCenter::RequestTarvikJokerList(const std::string& strategyId, bool showBusy, const std::string& tag) {
    RefPtr<HTTPRequest> request =
        NewTarvikRequest(*this, "api/strategy/joker/list/" + UrlPathKey(strategyId), tag, {strategyId});
    return SendRequest(request, OnTarvikJokerListReply, showBusy);
}

bool GameCenter::RequestTarvikJokerHistoryToday(const std::string& strategyId, bool showBusy,
                                                const std::string& tag) {
    RefPtr<HTTPRequest> request =
        NewTarvikRequest(*this, "api/strategy/joker/historyToday/" + UrlPathKey(strategyId), tag, {strategyId});
    return SendRequest(request, OnTarvikJokerHistoryTodayReply, showBusy);
}

// --- Readers (7.108) ---

void GameCenter::OnTarvikEma23Reply(HTTPRequest* request) {
    // Passes false, so the key is the date alone; the two readers below pass true and add the
    // time.
    ReadEma(request, &GameCenter::ema23List, false, kMsgTarvikEma23);
}

void GameCenter::OnTarvikEma30MinReply(HTTPRequest* request) {
    ReadEma(request, &GameCenter::ema30MinList, true, kMsgTarvikEma30Min);
}

void GameCenter::OnTarvikEma5MinReply(HTTPRequest* request) {
    ReadEma(request, &GameCenter::ema5MinList, true, kMsgTarvikEma5Min);
}

void GameCenter::OnTarvikStrategy0905MatchReply(HTTPRequest* request) {
    ReadMatchQueue(request, &GameCenter::match0905Queue, kMsgTarvikMatch0905, ReplyReading::kRest);
}

void GameCenter::OnTarvikLongShortSymbolMatchReply(HTTPRequest* request) {
    TarvikReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        // Follows the same steps as ReadMatchQueue, with another entry type and its own item
        // reader: gather aside, then replace the whole queue only when the reply is good.
        std::deque<MatchLongShort> entries;
        for (const DataNode& item : document.children) {
            if (item.name != "data")
                continue;
            MatchLongShort entry;
            datacenter::ReadStockStrategyIds(entry, item);
            entries.push_back(std::move(entry));
        }
        center->longShortSymbolMatchQueue = std::move(entries);
    }
    reply.Post(kMsgTarvikLongShortSymbolMatch);
}

void GameCenter::OnTarvikStrategyHistoryReply(HTTPRequest* request) {
    // Taken before the reply is examined, so the message names the strategy for a failed reply
    // too. The joker history readers differ: they report 0 on failure.
    const int32_t strategyId = IdValue(ReplyTag(request, 0));
    TarvikReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        // With both multiples set, only the up (901) and down (902) signals strong enough for the member stay.
        const float up = center->attackUp;
        // Copied once, so all signals of one reply are judged by the same pair of multiples.
        const float down = center->attackDown;
        std::vector<RefPtr<StrategyHistory>> kept;
        for (RefPtr<StrategyHistory>& record : ReadSignals(document)) {
            // With up 1.5 and down 2.0, a 901 signal of 1.5 stays, a 902 signal of 1.9 goes, and a
            // signal with any other id goes whatever its strength. If either multiple is zero or
            // negative, nothing is filtered; the 0.1 default of the query plays no part.
            if (up > 0.0f && down > 0.0f &&
                !((record->id == "901" && record->attack_m >= up) || (record->id == "902" && record->attack_m >= down)))
                continue;
            kept.push_back(std::move(record));
        }
        datacenter::ExtendStockHistory(center->strategyHistoryList1, ReplyTag(request, 1), kept);
    }
    // Widening through int64_t keeps the sign: -1 becomes the all-ones 64-bit value, and casting
    // it back to a signed type gives -1 again. The other messages that carry a value do the same.
    reply.Post(kMsgTarvikStrategyHistory, static_cast<uint64_t>(static_cast<int64_t>(strategyId)));
}

void GameCenter::OnTarvikLongShortHistoryBySymbolReply(HTTPRequest* request) {
    ExtendSymbolSignals(request, kMsgTarvikLongShortHistoryBySymbol);
}

void GameCenter::OnTarvikLongShortMatchesReply(HTTPRequest* request) {
    TarvikReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        // One reply fills all three lists, and the single message is posted after the last of
        // them, so a receiver finds them refilled from the same reply.
        ReadLongShortMatches(document, "long_matchs", center->longMatchList);
        ReadLongShortMatches(document, "short_matchs", center->shortMatchList);
        datacenter::RefillList(center->shortSellBuyLogList,
                               datacenter::ReadItems<ShortSellBuyLog>(
                                   document, "short_buysell_logs", [](ShortSellBuyLog& record, const DataNode& item) {
                                       record.strategyId = IdValue(datacenter::ItemText(item, "strategy_id"));
                                       int32_t value = 0;
                                       datacenter::ReadKey(item, "status", value);
                                       // Only the low byte is kept: 1 stays 1, 257 also becomes 1
                                       // and -1 becomes 255. The initial 0 above is there for an
                                       // item without a status.
                                       record.status = static_cast<uint8_t>(value & 0xFF);
                                       record.key =
                                           datacenter::ItemText(item, "date") + datacenter::ItemText(item, "hhmm");
                                   }));
    }
    reply.Post(kMsgTarvikLongShortMatches);
}

void GameCenter::OnTarvikStrategyHistoryTodayReply(HTTPRequest* request) {
    RefillSignals(request, kMsgTarvikStrategyHistoryToday);
}

void GameCenter::OnTarvikLongShortHistoryReply(HTTPRequest* request) {
    RefillSignals(request, kMsgTarvikLongShortHistory);
}

void GameCenter::OnTarvikLongShortListReply(HTTPRequest* request) {
    TarvikReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        const std::string& strategyId = ReplyTag(request, 0);
        // For 903 and 904 the signals are looked up under "long_matchs"; any other id, an empty
        // one included, uses "short_buysell_logs".
        const char* signals = strategyId == "903" || strategyId == "904" ? "long_matchs" : "short_buysell_logs";
        std::vector<RefPtr<StrategyHistory>> records;
        for (const DataNode& item : document.children) {
            if (item.name != "data")
                continue;
            RefPtr<StrategyHistory> record = MakeRef<StrategyHistory>();
            // The number of children tells the two shapes apart: a single child or none means a
            // stock without signals, and two or more mean that the signals may be among them.
            if (item.children.size() < 2) {
                // A stock without signals: the item itself, with zeros for its time and this strategy's id.
                record->ReadSignal(item);
                // The zeros go in front of the key and replace nothing, unlike in ZeroTime, so the
                // whole key read from the item is kept behind them.
                record->key = kNoTime + record->key;
                record->id = strategyId;
                records.push_back(std::move(record));
                continue;
            }
            // Each element of the chosen name is read into the same record, so a stock gives one
            // record at most, however many signals it has.
            for (const DataNode& element : item.children)
                if (element.name == signals)
                    record->ReadSignal(element);
            // The id as read must equal the requested one, so a stock whose signal belongs to
            // another strategy is left out of the list.
            if (record->id == strategyId)
                records.push_back(std::move(record));
        }
        datacenter::RefillList(center->strategyHistoryList2, records);
    }
    reply.Post(kMsgTarvikLongShortList);
}

// --- Readers (7.109) ---

void GameCenter::OnTarvikCowbearHistoryReply(HTTPRequest* request) {
    ExtendSymbolSignals(request, kMsgTarvikCowbearHistory);
}

void GameCenter::OnTarvikCowbearTypeHistoryReply(HTTPRequest* request) {
    TarvikReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        const std::string& type = ReplyTag(request, 0);
        // Only the first character of the type counts: for type "12" a stock with icon "1"
        // matches, and one with icon "12" does not.
        const std::string first = type.empty() ? std::string() : type.substr(0, 1);
        std::vector<RefPtr<StrategyHistory>> records;
        for (const DataNode& item : document.children) {
            if (item.name != "data")
                continue;
            RefPtr<StrategyHistory> record = ReadListedStock(item);
            // Icon "0" never matches, even for a type that starts with 0. A stock without an icon
            // keeps the value it had after the full reader, which is why this must come after
            // ReadListedStock.
            if (const DataNode* icon = datacenter::FindItemChild(item, "icon"))
                record->current_match = icon->value != "0" && icon->value == first;
            ReadNestedSignal(*record, item);
            records.push_back(std::move(record));
        }
        datacenter::RefillList(center->strategyHistoryList2, records);
    }
    reply.Post(kMsgTarvikCowbearTypeHistory);
}

void GameCenter::OnTarvikCowbearHistoryByTypeReply(HTTPRequest* request) {
    RefillSignals(request, kMsgTarvikCowbearHistoryByType);
}

void GameCenter::OnTarvikCowbearMatchReply(HTTPRequest* request) {
    // Read before the reply is examined, so that a failed reply also brings the caller's number
    // back in its message.
    const int32_t replyValue = ReplyValue(request, 1);
    TarvikReply reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    // If the caller did not ask for the text, the stored text and its number stay those of an
    // earlier request; only the message is posted.
    if (reply.Ok() && ReplyTag(request, 0) == "1") {
        // The stock-list rows parse the reply themselves: keep the text as received, an array wrapped.
        std::string text(request->ResponseText());
        // An empty reply becomes {"data":[]}, and [{"a":1}] becomes {"data":[{"a":1}]}, so a
        // reader of the text can look for "data" in these cases too. Text that starts with
        // anything else is kept untouched.
        if (text.empty())
            text = "{\"data\":[]}";
        else if (text[0] == '[')
            text = "{\"data\":" + text + "}";
        center->cowbearMatchText = std::move(text);
        // Stored next to the text and before the message goes out, so a receiver can compare it
        // with the number in its message and see whether the text is from that request.
        center->cowbearMatchTextReplyValue = replyValue;
    }
    reply.Post(kMsgTarvikCowbearMatch, static_cast<uint64_t>(static_cast<int64_t>(replyValue)));
}

void GameCenter::OnTarvikCowbearKLineReply(HTTPRequest* request) {
    TarvikReply reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        datacenter::RefillList(center->cowbearKLineList,
                               datacenter::ReadItems<HighLow>(document, "data", [](HighLow& record, const DataNode& item) {
                                   // Only the key is filled, with the icon in front of the date:
                                   // icon 1 and date 20240102 give "120240102".
                                   record.key = datacenter::ItemText(item, "icon") + datacenter::ItemText(item, "date");
                               }));
    }
    reply.Post(kMsgTarvikCowbearKLine);
}

void GameCenter::OnTarvikJokerMatchReply(HTTPRequest* request) {
    ReadMatchQueue(request, &GameCenter::jokerMatchQueue, kMsgTarvikJokerMatch, ReplyReading::kApi);
}

void GameCenter::OnTarvikJokerHistoryBySymbolReply(HTTPRequest* request) {
    // Stays 0 unless the reply is good, so a message for a failed reply carries no strategy.
    int32_t strategyId = 0;
    TarvikReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        strategyId = IdValue(ReplyTag(request, 0));
        const std::string& symbol = ReplyTag(request, 1);
        // Held from the test of the name to the end of the extension, so that no other holder of
        // the lock finds the list emptied but not yet refilled.
        GuardedListLock lock(center->strategyHistoryList1);
        // The first joker history of a stock starts its list afresh, unless it is a late one for another stock.
        if (strategyId == kJokerClearingStrategy &&
            (center->strategyHistoryList1.Size() == 0 || center->strategyHistoryList1.name == symbol)) {
            // The name is set before the signals are added because they are taken only for the
            // list's own stock. If the list holds 2330 and a late 907 reply for 0050 arrives, it
            // is neither cleared nor extended.
            center->strategyHistoryList1.Clear();
            center->strategyHistoryList1.name = symbol;
        }
        datacenter::ExtendStockHistory(center->strategyHistoryList1, symbol, ReadSignals(document));
    }
    reply.Post(kMsgTarvikJokerHistoryBySymbol, static_cast<uint64_t>(static_cast<int64_t>(strategyId)));
}

void GameCenter::OnTarvikJokerHistoryReply(HTTPRequest* request) {
    int32_t strategyId = 0;
    TarvikReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        // The list and today readers below post the same kMsgTarvikJoker but pass no value, so
        // only this reader tells the receiver which strategy the records belong to.
        strategyId = IdValue(ReplyTag(request, 0));
        datacenter::RefillList(center->strategyHistoryList2, ReadSignals(document));
    }
    reply.Post(kMsgTarvikJoker, static_cast<uint64_t>(static_cast<int64_t>(strategyId)));
}

void GameCenter::OnTarvikJokerListReply(HTTPRequest* request) {
    TarvikReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        std::vector<RefPtr<StrategyHistory>> records;
        for (const DataNode& item : document.children) {
            if (item.name != "data")
                continue;
            RefPtr<StrategyHistory> record = ReadListedStock(item);
            // Each stock in this reply counts as a current match and no icon is consulted. It is
            // set after the full reader so that this value is the one that holds.
            record->current_match = true;
            ReadNestedSignal(*record, item);
            records.push_back(std::move(record));
        }
        datacenter::RefillList(center->strategyHistoryList2, records);
    }
    reply.Post(kMsgTarvikJoker);
}

void GameCenter::OnTarvikJokerHistoryTodayReply(HTTPRequest* request) {
    TarvikReply reply(request);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        std::vector<RefPtr<StrategyHistory>> records;
        for (const DataNode& item : document.children) {
            if (item.name != "data")
                continue;
            RefPtr<StrategyHistory> record = ReadListedStock(item);
            // Here the signal's fields sit in the item itself, not under "historys", so the item
            // is read a second time, and the time in the key is never replaced by zeros.
            record->ReadSignal(item);
            // Any icon other than "0" marks a match, with no comparison to a type as in the
            // cowbear reader. Without an icon the value left by the two reads stays.
            if (const DataNode* icon = datacenter::FindItemChild(item, "icon"))
                record->current_match = icon->value != "0";
            records.push_back(std::move(record));
        }
        datacenter::RefillList(center->strategyHistoryList2, records);
    }
    reply.Post(kMsgTarvikJoker);
}
