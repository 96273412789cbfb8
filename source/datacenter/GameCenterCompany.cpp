// GameCenter's company and market datasets of the data API: one positional dataset per list.
#include <cstdio>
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

// The service reads at most this many characters of a URL (the ETF dividends fewer).
constexpr size_t kUrlLimit = 254;
// Counts the base URL as well as the path, as kUrlLimit does. With a base of 40 characters, an ETF
// dividend path may take the remaining 86.
constexpr size_t kEtfDividendUrlLimit = 126;

// The market symbols of the institutional dataset, in list order.
constexpr const char* kMarketSymbols[4] = {"Y9999", "GB999", "X9999", "Z9999"};

// The path "api/data/<code>/<symbol>/<count>" for a symbol dataset, or "" when the URL, base included, would be
// longer than `limit`: a cut URL would ask for another symbol or count.
std::string DatasetPath(const char* code, const std::string& symbol, const std::string& count,
                        size_t limit = kUrlLimit) {
    // Only the symbol goes through UrlPathKey. The code and the count are joined as given, so a
    // caller must pass texts that already fit a URL path.
    std::string path = std::string("api/data/") + code + "/" + UrlPathKey(symbol) + "/" + count;
    // Measured on the finished path, after UrlPathKey. The limit itself still passes: under
    // kUrlLimit a URL of 254 characters goes out and one of 255 is refused.
    if (std::string(ConfigNyrelDataApiUrl()).size() + path.size() > limit) {
        std::fprintf(stderr, "GameCenter: dataset URL too long: %s\n", path.c_str());
        // The empty text is the refusal that RequestSymbolDataset tests for. It can't be confused
        // with a real path, which starts with "api/data/".
        return std::string();
    }
    return path;
}

// Packs what differs between the plain list readers; the other fields of the shape keep their
// defaults. `named` must be false for a request sent without tags, since the list name is taken
// from tag 0.
ReplyListShape ApiShape(int32_t message, bool named, uint64_t p2 = 0) {
    ReplyListShape shape;
    shape.nameFromTag0 = named;
    shape.message = message;
    shape.p2 = p2;
    return shape;
}

// T is deduced from the member pointer, so the list handed in also picks the record type. That
// type needs a Read(const DataNode&) for one row. A dataset whose rows or message need other
// handling has a reader of its own further down.
template <class T>
void ReadRows(HTTPRequest* request, GuardedList<T> GameCenter::*list, int32_t message, bool named,
              uint64_t p2 = 0) {
    ReadListReply(request, list, ApiShape(message, named, p2), [](T& record, const DataNode& row) {
        record.Read(row);
    });
}

}  // namespace

// Cells are addressed by position: 0, 4 and 5 are kept and 1 to 3 passed over. The indexes follow
// the column order of the service, so a column inserted there would shift them.
void GameCenter::TreasurySharesData::Read(const DataNode& row) {
    const ReplyRow cells(row);
    datacenter::ReadCell(cells, 0, text1);
    datacenter::ReadCell(cells, 4, text2);
    datacenter::ReadCell(cells, 5, text3);
}

// --- Builders ---

namespace {

// A symbol dataset: gated on the token and the symbol, the symbol as tag 0.
bool RequestSymbolDataset(GameCenter& center, const char* code, const std::string& symbol, const std::string& count,
                          HTTPCallback reader, bool showBusy, const std::string& tag, size_t limit = kUrlLimit) {
    // Without a token or a symbol nothing is sent and no reply will come, so the caller has to act
    // on the false.
    if (center.dataToken.empty() || symbol.empty())
        return false;
    const std::string path = DatasetPath(code, symbol, count, limit);
    if (path.empty())
        return false;
    // The tag holds the symbol as the caller gave it, not its UrlPathKey form. The readers get it
    // back through ReplyTag to name a list, to drop late holder replies or to find the market, and
    // those comparisons need the plain text.
    return center.RequestDataApi(path, std::move(reader), showBusy, tag, {symbol});
}

}  // namespace

// The symbol builders from here on differ in dataset code, count and reader. A count of 8 for
// symbol 2330 asks for "api/data/BU25-14681a/2330/8", provided UrlPathKey leaves plain digits
// alone. The reader must be the one written for the same code, because the row layout belongs to
// the dataset.
bool GameCenter::RequestBasicData14681a(const std::string& symbol, int32_t count, bool showBusy,
                                        const std::string& tag) {
    return RequestSymbolDataset(*this, "BU25-14681a", symbol, std::to_string(count), OnBasicData14681aReply,
                                showBusy, tag);
}

bool GameCenter::RequestPerformance15026a(const std::string& symbol, int32_t count, bool showBusy,
                                          const std::string& tag) {
    return RequestSymbolDataset(*this, "BU25-15026a", symbol, std::to_string(count), OnPerformance15026aReply,
                                showBusy, tag);
}

bool GameCenter::RequestPerformanceSum10038a(const std::string& symbol, int32_t count, bool showBusy,
                                             const std::string& tag) {
    return RequestSymbolDataset(*this, "BU1-10038a", symbol, std::to_string(count), OnPerformanceSum10038aReply,
                                showBusy, tag);
}

bool GameCenter::RequestMonthlyRevenue15027a(const std::string& symbol, int32_t count, bool showBusy,
                                             const std::string& tag) {
    return RequestSymbolDataset(*this, "BU25-15027a", symbol, std::to_string(count), OnMonthlyRevenue15027aReply,
                                showBusy, tag);
}

bool GameCenter::RequestSeasonDividend10011a(const std::string& symbol, int32_t count, bool showBusy,
                                             const std::string& tag) {
    return RequestSymbolDataset(*this, "BU1-10011a", symbol, std::to_string(count), OnSeasonDividend10011aReply,
                                showBusy, tag);
}

// `tag` comes before `showBusy` here, the reverse of the other builders. It is also the one
// builder that passes the shorter URL limit.
bool GameCenter::RequestEtfDividend10028a(const std::string& symbol, int32_t count, const std::string& tag,
                                          bool showBusy) {
    return RequestSymbolDataset(*this, "BU1-10028a", symbol, std::to_string(count), OnEtfDividend10028aReply,
                                showBusy, tag, kEtfDividendUrlLimit);
}

bool GameCenter::RequestSupervisor15030a(const std::string& symbol, int32_t count, bool showBusy,
                                         const std::string& tag) {
    return RequestSymbolDataset(*this, "BU25-15030a", symbol, std::to_string(count), OnSupervisor15030aReply,
                                showBusy, tag);
}

// The count is fixed at 20, so the caller chooses only the symbol.
bool GameCenter::RequestCapitalExpenditure15031a(const std::string& symbol, bool showBusy, const std::string& tag) {
    return RequestSymbolDataset(*this, "BU25-15031a", symbol, "20", OnCapitalExpenditure15031aReply, showBusy, tag);
}

bool GameCenter::RequestShareHoldingDistribution10013a(const std::string& symbol, int32_t count, bool showBusy,
                                                       const std::string& tag) {
    return RequestSymbolDataset(*this, "BU1-10013a", symbol, std::to_string(count),
                                OnShareHoldingDistribution10013aReply, showBusy, tag);
}

bool GameCenter::RequestShareHolder10016a(const std::string& symbol, bool showBusy, const std::string& tag) {
    if (!RequestSymbolDataset(*this, "BU1-10016a", symbol, "10", OnShareHolder10016aReply, showBusy, tag))
        return false;
    // Recorded only once the request was accepted. After a refused one the earlier symbol stays in
    // force, and a reply still under way for it is accepted by ReadShareHolders.
    shareHolderSymbol = symbol;
    return true;
}

// Shares shareHolderSymbol with RequestShareHolder10016a, so asking either dataset for a new stock
// makes the outstanding replies of both for the old one stale. Ask for 2330 and then 2317, and a
// 2330 answer arriving afterwards is dropped.
bool GameCenter::RequestShareHolder10020a(const std::string& symbol, bool showBusy, const std::string& tag) {
    if (!RequestSymbolDataset(*this, "BU1-10020a", symbol, "10", OnShareHolder10020aReply, showBusy, tag))
        return false;
    shareHolderSymbol = symbol;
    return true;
}

bool GameCenter::RequestIndicator12189a(const std::string& symbol, int32_t count, bool showBusy,
                                        const std::string& tag) {
    return RequestSymbolDataset(*this, "BU1-12189a", symbol, std::to_string(count), OnIndicator12189aReply,
                                showBusy, tag);
}

bool GameCenter::RequestNetProfile10017a(const std::string& symbol, int32_t count, bool showBusy,
                                         const std::string& tag) {
    return RequestSymbolDataset(*this, "BU1-10017a", symbol, std::to_string(count), OnNetProfile10017aReply,
                                showBusy, tag);
}

// The symbol should be one of kMarketSymbols. Another one is still sent, but its reply fills no
// list and posts -1 as the market.
bool GameCenter::RequestMarketCorporate10003a(const std::string& symbol, int32_t count, bool showBusy,
                                              const std::string& tag) {
    return RequestSymbolDataset(*this, "BU1-10003a", symbol, std::to_string(count), OnMarketCorporate10003aReply,
                                showBusy, tag);
}

// The product is fixed in the path and no tags go along, which is why the reader of this dataset
// passes `named` as false.
bool GameCenter::RequestTxfChips10012a(int32_t count, bool showBusy, const std::string& tag) {
    return RequestDataApi("api/data/BU1-10012a/TXF/" + std::to_string(count), OnTxfChips10012aReply, showBusy, tag);
}

bool GameCenter::RequestTreasuryShares10040b(bool showBusy, const std::string& tag) {
    return RequestDataApi("api/data/BU1-10040b", OnTreasuryShares10040bReply, showBusy, tag);
}

// --- Readers ---

void GameCenter::OnBasicData14681aReply(HTTPRequest* request) {
    ReadRows(request, &GameCenter::basicDataList, kMsgBasicData, true);
}

void GameCenter::OnPerformance15026aReply(HTTPRequest* request) {
    ReadRows(request, &GameCenter::performanceList, kMsgPerformance, true);
}

void GameCenter::OnPerformanceSum10038aReply(HTTPRequest* request) {
    // The p2 is 2 here, where the other readers built on ReadRows leave it at 0.
    ReadRows(request, &GameCenter::performanceSumList, kMsgPerformanceSum, true, 2);
}

void GameCenter::OnMonthlyRevenue15027aReply(HTTPRequest* request) {
    ReadRows(request, &GameCenter::monthlyRevenueList, kMsgMonthlyRevenue, true);
}

void GameCenter::OnSeasonDividend10011aReply(HTTPRequest* request) {
    ReadRows(request, &GameCenter::seasonDividendList, kMsgSeasonDividend, true);
}

void GameCenter::OnSupervisor15030aReply(HTTPRequest* request) {
    ReadRows(request, &GameCenter::supervisorList, kMsgSupervisor, true);
}

void GameCenter::OnCapitalExpenditure15031aReply(HTTPRequest* request) {
    ReadRows(request, &GameCenter::capitalExpenditureList, kMsgCapitalExpenditure, true);
}

void GameCenter::OnShareHoldingDistribution10013aReply(HTTPRequest* request) {
    ReadRows(request, &GameCenter::shareHoldingDistributionList, kMsgShareHoldingDistribution, true);
}

void GameCenter::OnIndicator12189aReply(HTTPRequest* request) {
    ReadRows(request, &GameCenter::indicatorList, kMsgIndicator, true);
}

void GameCenter::OnNetProfile10017aReply(HTTPRequest* request) {
    ReadRows(request, &GameCenter::netProfileList, kMsgNetProfile, true);
}

void GameCenter::OnTxfChips10012aReply(HTTPRequest* request) {
    ReadRows(request, &GameCenter::txfChipsList, kMsgTxfChips, false);
}

void GameCenter::OnTreasuryShares10040bReply(HTTPRequest* request) {
    // The request carries no symbol, so there is no tag 0 to name the list after.
    ReadRows(request, &GameCenter::treasurySharesList, kMsgTreasuryShares, false);
}

void GameCenter::OnEtfDividend10028aReply(HTTPRequest* request) {
    // Does the work of ReadRows step by step, because the message goes to ReplyTo::kCurrent and
    // ApiShape has no setting for that.
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        std::vector<RefPtr<ETF_DividendData>> records;
        // The position of the walk is kept in `document`, not in `row`: FindNextSibling continues
        // the search FindChild began. Another search on `document` inside the loop would disturb
        // it.
        for (DataNode* row = document.FindChild("Data"); row; row = document.FindNextSibling()) {
            records.push_back(MakeRef<ETF_DividendData>());
            records.back()->Read(*row);
        }
        // The rows are complete before the list is touched, and a failed reply leaves the old
        // dividends in place. The pointer passes the symbol as the new name of the list.
        datacenter::RefillList(center->etfDividendList, records, &ReplyTag(request, 0));
    }
    // Queued in the window that is current now, whichever window asked.
    reply.Post(kMsgEtfDividend, 0, ReplyTo::kCurrent);
}

namespace {

// Both holder datasets fill one list: each holder once, with the layout texts of whichever datasets named it.
// A reply for another stock than the one asked for last is dropped whole (a late answer for a stock the screen
// has left); a reply for a stock other than the list's starts the list afresh, so two stocks never mix.
void ReadShareHolders(HTTPRequest* request, bool firstLayout) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    // Tested before Ok(), unlike in the other readers, because the symbol comparison below already
    // needs the center.
    if (!center)
        return;
    DataNode& document = reply.document;
    const std::string& symbol = GameCenter::ReplyTag(request, 0);
    // Leaves without posting, so a late reply, successful or failed, is not announced to the
    // window.
    if (symbol != center->shareHolderSymbol)
        return;
    if (reply.Ok()) {
        std::vector<RefPtr<GameCenter::ShareHolder>> rows;
        for (DataNode* row = document.FindChild("Data"); row; row = document.FindNextSibling()) {
            rows.push_back(MakeRef<GameCenter::ShareHolder>());
            // The two layouts fill different fields: ReadRow the plain texts merged below,
            // ReadRowAlt the alt ones.
            if (firstLayout)
                rows.back()->ReadRow(*row);
            else
                rows.back()->ReadRowAlt(*row);
        }
        GuardedList<GameCenter::ShareHolder>& list = center->shareHolderList;
        // Held from the clearing to the last merged row, so code that takes the same lock can't
        // meet a renamed list with half its holders.
        GuardedListLock lock(list);
        // The first layout rebuilds the list each time. The second clears only a list that belongs
        // to another stock: after a 10016a reply for 2330, a 10020a reply for 2330 finds the name
        // equal and adds its texts to the holders already there.
        if (firstLayout || list.name != symbol)
            list.Clear();
        list.name = symbol;
        for (const RefPtr<GameCenter::ShareHolder>& row : rows) {
            // Rows are added as the loop goes, so a key repeated within one reply is found here
            // too; the later row then overwrites the texts of its layout instead of adding a
            // second holder.
            if (RefPtr<GameCenter::ShareHolder> holder = list.Find(row->Key())) {
                if (firstLayout) {
                    holder->text4 = row->text4;
                    holder->text6 = row->text6;
                } else {
                    holder->altText4 = row->altText4;
                    holder->altText6 = row->altText6;
                }
            } else {
                list.Add(row);
            }
        }
    }
    // Sent after a failed reply as well, with the list unchanged. The p2 tells the datasets apart:
    // 1 for 10016a, 2 for 10020a.
    reply.Post(GameCenter::kMsgShareHolder, firstLayout ? 1 : 2);
}

}  // namespace

void GameCenter::OnShareHolder10016aReply(HTTPRequest* request) {
    ReadShareHolders(request, true);
}

void GameCenter::OnShareHolder10020aReply(HTTPRequest* request) {
    ReadShareHolders(request, false);
}

void GameCenter::OnMarketCorporate10003aReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    // Stays -1 when the reply failed or the symbol is no known market. Posted as an unsigned value
    // it has all 64 bits set, so a receiver must convert it back to a signed type to see -1.
    int64_t market = -1;
    if (reply.Ok()) {
        const std::string& symbol = ReplyTag(request, 0);
        // The position in kMarketSymbols is also the index into marketInstitutionalLists and the
        // p2 of the message: "X9999" gives 2 in both places. Reordering the symbols would move the
        // data to other lists.
        for (int64_t i = 0; i < 4; ++i)
            if (symbol == kMarketSymbols[i])
                market = i;
        if (market >= 0) {
            std::vector<RefPtr<MarketCorporateData>> records;
            for (DataNode* row = document.FindChild("Data"); row; row = document.FindNextSibling()) {
                records.push_back(MakeRef<MarketCorporateData>());
                records.back()->ReadRowAlt(*row);
            }
            // The list is not named by this reply: it keeps its name.
            datacenter::RefillList(center->marketInstitutionalLists[market], records);
        }
    }
    reply.Post(kMsgMarketCorporate, static_cast<uint64_t>(market));
}
