// GameCenter's ready-made stock selections of the data API: the Velquor rankings, the stock-futures volume
// ranking, the bull/bear type lists, the Nyrel strategy lists, and the sector groups and concepts.
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/RecordReading.h"
#include "datacenter/ReplyList.h"
#include "datacenter/ReplyReading.h"
#include "datacenter/ReplyRow.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/DataNode.h"
#include "net/HTTPRequest.h"

namespace {

// Kinds of the group records: a group of the group shares, a concept.
constexpr int32_t kGroupKind = 4;
constexpr int32_t kConceptKind = 5;

// The service reads at most this many characters of a group or concept URL.
constexpr size_t kGroupUrlLimit = 511;

// One Velquor ranking: its path after "api/velquor/", its symbol list and its reply message.
struct VelquorRanking {
    const char* path;
    // A pointer to member lets the constant table name a list without a GameCenter object;
    // ReadVelquor applies it to the reply's center.
    std::deque<std::string> GameCenter::*symbols;
    int32_t message;
    // Chooses the audience in ReadVelquor: true posts to kEveryWindow, false to kAsker.
    bool everyWindow;
};

// The values index kVelquor, so both must keep the same order: kStrongStocks is 2 and picks the
// third row, "strongStocks". A new ranking needs its enumerator and its row at the same place, or
// the later ones would use each other's paths and lists.
enum Velquor : int {
    kSectorMoneyFlowLong,
    kSectorMoneyFlowShort,
    kStrongStocks,
    kWeakStocks,
    kTaiexLong,
    kTaiexShort,
    kTechLong,
    kTpexFilterVolumeLong,
    kTpexFilterVolumeShort,
    kVolumeKeltnerLong,
    kVolumeKeltnerShort,
};

// The two Keltner rows alone answer just the asker. The TPEx handlers pass the original requester
// on when they chain these requests, so the reply still finds the window that started it.
constexpr VelquorRanking kVelquor[] = {
    {"sectorMoneyFlowLong", &GameCenter::velquorSectorMoneyFlowLong,
     GameCenter::kMsgVelquorSectorMoneyFlowLong, true},
    {"sectorMoneyFlowShort", &GameCenter::velquorSectorMoneyFlowShort,
     GameCenter::kMsgVelquorSectorMoneyFlowShort, true},
    {"strongStocks", &GameCenter::velquorStrongStocks, GameCenter::kMsgVelquorStrongStocks, true},
    {"weakStocks", &GameCenter::velquorWeakStocks, GameCenter::kMsgVelquorWeakStocks, true},
    {"taiexLong", &GameCenter::velquorTaiexLong, GameCenter::kMsgVelquorTaiexLong, true},
    {"taiexShort", &GameCenter::velquorTaiexShort, GameCenter::kMsgVelquorTaiexShort, true},
    {"techLong", &GameCenter::velquorTechLong, GameCenter::kMsgVelquorTechLong, true},
    {"tpexRankingFilterVolumeLong", &GameCenter::velquorTpexFilterVolumeLong,
     GameCenter::kMsgVelquorTpexFilterVolumeLong, true},
    {"tpexRankingFilterVolumeShort", &GameCenter::velquorTpexFilterVolumeShort,
     GameCenter::kMsgVelquorTpexFilterVolumeShort, true},
    {"volumeKeltnerLong", &GameCenter::velquorVolumeKeltnerLong, GameCenter::kMsgVelquorVolumeKeltnerLong,
     false},
    {"volumeKeltnerShort", &GameCenter::velquorVolumeKeltnerShort, GameCenter::kMsgVelquorVolumeKeltnerShort,
     false},
};

// The ranking decides the path alone; the reader decides which list is filled. Both must name the
// same ranking, or a reply would land in another ranking's list under another message.
bool RequestVelquor(GameCenter& center, Velquor ranking, HTTPCallback reader, const std::string& tag,
                    bool showBusy) {
    return center.RequestDataApi(std::string("api/velquor/") + kVelquor[ranking].path, std::move(reader), showBusy,
                                 tag);
}

// Reads a ranking reply: on success the symbol list becomes the reply's "symbols" texts. True when it
// succeeded.
bool ReadVelquor(HTTPRequest* request, Velquor ranking) {
    ReplyReading reply(request, ReplyReading::kRest);
    GameCenter* center = reply.center;
    const VelquorRanking& shape = kVelquor[ranking];
    if (reply.Ok()) {
        // The list is emptied only once the reply is known to be good, so a failure keeps the
        // earlier symbols, while a good reply without "symbols" leaves the list empty.
        std::deque<std::string>& symbols = center->*shape.symbols;
        symbols.clear();
        datacenter::ForEachNamedChild(reply.document, "symbols",
                                      [&symbols](const DataNode& symbol) { symbols.push_back(symbol.value); });
    }
    using ReplyTo = GameCenter::ReplyTo;
    // Posted on failure as well, and after the list is filled, so a window reading the list on
    // this message finds the new symbols.
    reply.Post(shape.message, 0, shape.everyWindow ? ReplyTo::kEveryWindow : ReplyTo::kAsker);
    return reply.Ok();
}

// Reads a group or concept reply ("datas" items of the given kind) into `list`; the message, when there is
// one, goes to every window.
void ReadGroups(HTTPRequest* request, GuardedList<GameCenter::IndustryDistrib> GameCenter::*list, int32_t kind,
                int32_t message) {
    ReplyReading reply(request, ReplyReading::kApi);
    auto read = [kind](GameCenter::IndustryDistrib& group, const DataNode& item) {
        group.Read(item);
        // Set after Read, so the caller's kind stands whatever Read puts there: 4 for group
        // shares, 5 for concepts.
        group.kind = kind;
    };
    if (reply.Ok())
        datacenter::RefillList(reply.center->*list,
                               datacenter::ReadItems<GameCenter::IndustryDistrib>(reply.document, "datas", read));
    // 0 stands for no message: the list is then refilled silently, and a failure is silent too.
    if (message != 0)
        reply.Post(message, 0, GameCenter::ReplyTo::kEveryWindow);
}

// Reads a group's or concept's member stocks ("data" items) into `list`; the message goes to every window.
void ReadMembers(HTTPRequest* request, GuardedList<GameCenter::Stock> GameCenter::*list, int32_t message) {
    ReplyReading reply(request, ReplyReading::kApi);
    // The list is named with the group or concept it answers, so a late reply for an earlier one is not read as
    // the current one's.
    if (reply.Ok())
        datacenter::RefillList(reply.center->*list,
                               datacenter::ReadItems<GameCenter::Stock>(
                                   reply.document, "data",
                                   [](GameCenter::Stock& stock, const DataNode& item) { stock.Read(item); }),
                               &GameCenter::ReplyTag(request, 0));
    // Goes out on failure too, when the list still holds, and is still named after, the earlier
    // group or concept.
    reply.Post(message, 0, GameCenter::ReplyTo::kEveryWindow);
}

// Reads a Nyrel strategy reply of both trade sides: "Data" rows whose column 3 is exactly "B" or "S".
void ReadTradeSides(HTTPRequest* request, GuardedList<GameCenter::NetSellBuyInShares> GameCenter::*buyList,
                    GuardedList<GameCenter::NetSellBuyInShares> GameCenter::*sellList, int32_t message) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        std::vector<RefPtr<GameCenter::NetSellBuyInShares>> bought;
        std::vector<RefPtr<GameCenter::NetSellBuyInShares>> sold;
        // Both search calls go to document, which keeps the place of the search, so the loop body
        // must not start another search on it.
        for (DataNode* row = document.FindChild("Data"); row; row = document.FindNextSibling()) {
            const char side = GameCenter::NetSellBuyInShares::Side(*row);
            if (side == 0)
                continue;
            RefPtr<GameCenter::NetSellBuyInShares> record = MakeRef<GameCenter::NetSellBuyInShares>();
            record->ReadRow(*row);
            (side == 'B' ? bought : sold).push_back(std::move(record));
        }
        // Both lists are refilled from the same reply, even when one side is missing: three "B"
        // rows and no "S" row give three buy records and an empty sell list, so no sells of an
        // earlier reply remain beside new buys.
        datacenter::RefillList(center->*buyList, bought);
        datacenter::RefillList(center->*sellList, sold);
    }
    reply.Post(message);
}

// Reads a Nyrel strategy stock list: the stock number of every "Data" row, through the bounded row reader.
void ReadStrategyStocks(HTTPRequest* request, GuardedList<GameCenter::Stock> GameCenter::*list, int32_t message) {
    ReplyReading reply(request, ReplyReading::kRest);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok())
        datacenter::RefillList(center->*list, datacenter::ReadItems<GameCenter::Stock>(
                                  document, "Data", [](GameCenter::Stock& stock, const DataNode& row) {
                                      stock.ReadRow(row);
                                  }));
    reply.Post(message);
}

// The path of a group or concept key, or "" when the URL would be longer than the service reads (a cut URL
// would ask for another group).
std::string GroupPath(const char* prefix, const std::string& name) {
    // Encoding comes before the length check because it can make the text longer: a three-byte
    // UTF-8 character takes nine characters as %XX triples.
    std::string path = prefix + UrlPathKey(name);
    // A total of exactly 511 characters still passes; 512 is refused.
    if (std::string(ConfigNyrelDataApiUrl()).size() + path.size() > kGroupUrlLimit) {
        std::fprintf(stderr, "GameCenter: group URL too long: %s\n", path.c_str());
        // The empty path is the signal to the callers, which return false without sending.
        return std::string();
    }
    return path;
}

}  // namespace

// --- Velquor rankings ---

bool GameCenter::RequestVelquorSectorMoneyFlowLong(const std::string& tag, bool showBusy) {
    return RequestVelquor(*this, kSectorMoneyFlowLong, OnVelquorSectorMoneyFlowLongReply, tag, showBusy);
}

bool GameCenter::RequestVelquorSectorMoneyFlowShort(const std::string& tag, bool showBusy) {
    return RequestVelquor(*this, kSectorMoneyFlowShort, OnVelquorSectorMoneyFlowShortReply, tag, showBusy);
}

bool GameCenter::RequestVelquorStrongStocks(const std::string& tag, bool showBusy) {
    return RequestVelquor(*this, kStrongStocks, OnVelquorStrongStocksReply, tag, showBusy);
}

bool GameCenter::RequestVelquorWeakStocks(const std::string& tag, bool showBusy) {
    return RequestVelquor(*this, kWeakStocks, OnVelquorWeakStocksReply, tag, showBusy);
}

bool GameCenter::RequestVelquorTaiexLong(const std::string& tag, bool showBusy) {
    return RequestVelquor(*this, kTaiexLong, OnVelquorTaiexLongReply, tag, showBusy);
}

bool GameCenter::RequestVelquorTaiexShort(const std::string& tag, bool showBusy) {
    return RequestVelquor(*this, kTaiexShort, OnVelquorTaiexShortReply, tag, showBusy);
}

bool GameCenter::RequestVelquorTechLong(const std::string& tag, bool showBusy) {
    return RequestVelquor(*this, kTechLong, OnVelquorTechLongReply, tag, showBusy);
}

// A good reply to this request sends the matching Keltner request by itself, so one call can lead
// to two replies, each with its own message.
bool GameCenter::RequestVelquorTpexRankingFilterVolumeLong(const std::string& tag, bool showBusy) {
    return RequestVelquor(*this, kTpexFilterVolumeLong, OnVelquorTpexRankingFilterVolumeLongReply, tag, showBusy);
}

bool GameCenter::RequestVelquorTpexRankingFilterVolumeShort(const std::string& tag, bool showBusy) {
    return RequestVelquor(*this, kTpexFilterVolumeShort, OnVelquorTpexRankingFilterVolumeShortReply, tag, showBusy);
}

bool GameCenter::RequestVelquorVolumeKeltnerLong(const std::string& tag, bool showBusy) {
    return RequestVelquor(*this, kVolumeKeltnerLong, OnVelquorVolumeKeltnerLongReply, tag, showBusy);
}

bool GameCenter::RequestVelquorVolumeKeltnerShort(const std::string& tag, bool showBusy) {
    return RequestVelquor(*this, kVolumeKeltnerShort, OnVelquorVolumeKeltnerShortReply, tag, showBusy);
}

// The ranking is not stored with the request, so a separate handler per ranking supplies it to the
// shared reader.
void GameCenter::OnVelquorSectorMoneyFlowLongReply(HTTPRequest* request) {
    ReadVelquor(request, kSectorMoneyFlowLong);
}

void GameCenter::OnVelquorSectorMoneyFlowShortReply(HTTPRequest* request) {
    ReadVelquor(request, kSectorMoneyFlowShort);
}

void GameCenter::OnVelquorStrongStocksReply(HTTPRequest* request) {
    ReadVelquor(request, kStrongStocks);
}

void GameCenter::OnVelquorWeakStocksReply(HTTPRequest* request) {
    ReadVelquor(request, kWeakStocks);
}

void GameCenter::OnVelquorTaiexLongReply(HTTPRequest* request) {
    ReadVelquor(request, kTaiexLong);
}

void GameCenter::OnVelquorTaiexShortReply(HTTPRequest* request) {
    ReadVelquor(request, kTaiexShort);
}

void GameCenter::OnVelquorTechLongReply(HTTPRequest* request) {
    ReadVelquor(request, kTechLong);
}

// A TPEx volume-filter list brings its Keltner list with it, always with the busy indicator.
void GameCenter::OnVelquorTpexRankingFilterVolumeLongReply(HTTPRequest* request) {
    // ReadVelquor has posted this list's message by now, so the Keltner reply comes as a later,
    // second message. After a failure nothing more is sent and the earlier Keltner list stays. The
    // requester is passed on so that the answer goes to the same window.
    if (ReadVelquor(request, kTpexFilterVolumeLong))
        Instance()->RequestVelquorVolumeKeltnerLong(request->requester, true);
}

void GameCenter::OnVelquorTpexRankingFilterVolumeShortReply(HTTPRequest* request) {
    // Same chain for the short side; it must name the short Keltner request, since that one's
    // handler fills the short list.
    if (ReadVelquor(request, kTpexFilterVolumeShort))
        Instance()->RequestVelquorVolumeKeltnerShort(request->requester, true);
}

// Ends the chain: the result is not used to send anything further.
void GameCenter::OnVelquorVolumeKeltnerLongReply(HTTPRequest* request) {
    ReadVelquor(request, kVolumeKeltnerLong);
}

void GameCenter::OnVelquorVolumeKeltnerShortReply(HTTPRequest* request) {
    ReadVelquor(request, kVolumeKeltnerShort);
}

// --- Stock-futures volume ranking ---

bool GameCenter::RequestStockFuturesVolumeRanking(bool showBusy, const std::string& tag) {
    if (dataToken.empty()) {
        // An empty bearer only earns a 401: the request waits for the token and the tick sends it then.
        futuresRankingWaiting = true;
        // One slot holds the waiting request: a second call before the token comes replaces the
        // first one's busy flag and requester.
        futuresRankingShowBusy = showBusy;
        futuresRankingRequester = tag;
        // False means not sent yet, not given up: the request goes out later through
        // UpdateWaitingRankings.
        return false;
    }
    // Cleared before sending, so a request that goes out directly is not sent a second time by the
    // tick.
    futuresRankingWaiting = false;
    return RequestDataApi("api/velquor/stockFuturesVolumeRanking", OnStockFuturesVolumeRankingReply, showBusy, tag);
}

// Runs the request again with the stored arguments. As the token is now held, that call takes the
// sending branch and clears the waiting flag, so one wait leads to one send.
void GameCenter::UpdateWaitingRankings() {
    if (futuresRankingWaiting && !dataToken.empty())
        RequestStockFuturesVolumeRanking(futuresRankingShowBusy, futuresRankingRequester);
}

void GameCenter::OnStockFuturesVolumeRankingReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        std::vector<std::string>& ranking = center->stockFuturesVolumeRanking;
        ranking.clear();
        datacenter::ForEachNamedChild(document, "data", [&ranking](const DataNode& item) {
            // A stock "1101" with symbol "ABF" becomes the single text "1101,ABF", so a reader has
            // to split at the comma. The test is for the nodes, not their texts: a present but
            // empty node still yields an entry.
            const DataNode* stock = datacenter::FindItemChild(item, "stock");
            const DataNode* symbol = datacenter::FindItemChild(item, "symbol");
            if (stock && symbol)  // an item without either names no future of a stock
                ranking.push_back(stock->value + "," + symbol->value);
        });
    }
    reply.Post(kMsgStockFuturesVolumeRanking);
}

// --- Bull/bear type lists ---

bool GameCenter::RequestCowbearType(const std::string& type, const std::string& tag, bool showBusy) {
    // Only these two types have a list to fill and a message to tell of it.
    if (type != "206" && type != "202")
        return false;
    // No encoding is needed, as type is "206" or "202" by now. It also goes along with the
    // request, because one handler serves both types and picks list and message by it.
    return RequestDataApi("api/strategy/cowbear/type/" + type, OnCowbearTypeReply, showBusy, tag, {type});
}

void GameCenter::OnCowbearTypeReply(HTTPRequest* request) {
    const std::string& type = ReplyTag(request, 0);
    const bool type206 = type == "206";
    ReplyReading reply(request, ReplyReading::kRest);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    // Must come before the choices below, which treat anything but "206" as "202": a reply with
    // another tag would overwrite the 202 list.
    if (!type206 && type != "202")
        return;
    if (reply.Ok()) {
        std::deque<std::string>& symbols = type206 ? center->cowbearType206List : center->cowbearType202List;
        symbols.clear();
        datacenter::ForEachNamedChild(document, "data", [&symbols](const DataNode& item) {
            // An item without a symbol is skipped, so the list can be shorter than the reply.
            if (const DataNode* symbol = datacenter::FindItemChild(item, "symbol"))
                symbols.push_back(symbol->value);
        });
    }
    reply.Post(type206 ? kMsgCowbearType206 : kMsgCowbearType202);
}

// --- Nyrel strategy lists ---

bool GameCenter::RequestNyrelStrategy10024b(bool showBusy, const std::string& tag) {
    // This dataset and 10025b bring buys and sells in one reply, which the handler splits into two
    // lists; 10030b and 10031b fill one list each.
    return RequestDataApi("api/strategy/NYRELS-10024b", OnNyrelStrategy10024bReply, showBusy, tag);
}

bool GameCenter::RequestNyrelStrategy10025b(bool showBusy, const std::string& tag) {
    return RequestDataApi("api/strategy/NYRELS-10025b", OnNyrelStrategy10025bReply, showBusy, tag);
}

// Takes the tag first and showBusy second, the reverse of the 10024b and 10025b requests above.
bool GameCenter::RequestNyrelStrategy10030b(const std::string& tag, bool showBusy) {
    return RequestDataApi("api/strategy/NYRELS-10030b", OnNyrelStrategy10030bReply, showBusy, tag);
}

bool GameCenter::RequestNyrelStrategy10031b(const std::string& tag, bool showBusy) {
    return RequestDataApi("api/strategy/NYRELS-10031b", OnNyrelStrategy10031bReply, showBusy, tag);
}

// Buy list first, sell list second: both pointers have the same type, so swapping them would
// compile and exchange the sides.
void GameCenter::OnNyrelStrategy10024bReply(HTTPRequest* request) {
    ReadTradeSides(request, &GameCenter::strategy10024bBuyList, &GameCenter::strategy10024bSellList,
                   kMsgNyrelStrategy10024b);
}

void GameCenter::OnNyrelStrategy10025bReply(HTTPRequest* request) {
    ReadTradeSides(request, &GameCenter::strategy10025bBuyList, &GameCenter::strategy10025bSellList,
                   kMsgNyrelStrategy10025b);
}

void GameCenter::OnNyrelStrategy10030bReply(HTTPRequest* request) {
    ReadStrategyStocks(request, &GameCenter::strategy10030bList, kMsgNyrelStrategy10030b);
}

void GameCenter::OnNyrelStrategy10031bReply(HTTPRequest* request) {
    ReadStrategyStocks(request, &GameCenter::strategy10031bList, kMsgNyrelStrategy10031b);
}

// --- Sector groups and concepts ---

bool GameCenter::RequestGroupShares(const std::string& tag, bool showBusy) {
    return RequestDataApi("api/sc/groupShares", OnGroupSharesReply, showBusy, tag);
}

bool GameCenter::RequestGroupSharesSymbol(const std::string& groupName, const std::string& tag, bool showBusy) {
    // An empty name would ask for the bare prefix with no group behind it.
    if (groupName.empty())
        return false;
    const std::string path = GroupPath("api/sc/groupSharesSymbol/", groupName);
    // The empty path from GroupPath stops here before a request is made. The name goes along
    // unencoded, and the reply handler names the member list with it; for a name with non-ASCII
    // letters that differs from the text in the path.
    return !path.empty() && RequestDataApi(path, OnGroupSharesSymbolReply, showBusy, tag, {groupName});
}

bool GameCenter::RequestConcept(const std::string& tag, bool showBusy) {
    return RequestDataApi("api/sc/concept", OnConceptReply, showBusy, tag);
}

bool GameCenter::RequestConceptSymbol(const std::string& conceptName, const std::string& tag, bool showBusy) {
    if (conceptName.empty())
        return false;
    const std::string path = GroupPath("api/sc/conceptSymbol/", conceptName);
    return !path.empty() && RequestDataApi(path, OnConceptSymbolReply, showBusy, tag, {conceptName});
}

void GameCenter::OnGroupSharesReply(HTTPRequest* request) {
    ReadGroups(request, &GameCenter::groupSharesList, kGroupKind, 0);  // no screen waits for it: no message
}

// Unlike the group list, this one posts a message, to every window and on failure too.
void GameCenter::OnConceptReply(HTTPRequest* request) {
    ReadGroups(request, &GameCenter::conceptList, kConceptKind, kMsgConcept);
}

// Group and concept members are kept in separate lists with separate messages, so asking for one
// does not disturb the other.
void GameCenter::OnGroupSharesSymbolReply(HTTPRequest* request) {
    ReadMembers(request, &GameCenter::groupSharesStockList, kMsgGroupSharesSymbol);
}

void GameCenter::OnConceptSymbolReply(HTTPRequest* request) {
    ReadMembers(request, &GameCenter::conceptStockList, kMsgConceptSymbol);
}
