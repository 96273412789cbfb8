// GameCenter's news list, the market and stock calendars and two small datasets of one stock, all on the
// data API.
#include <cstdio>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/ReplyReading.h"
#include "datacenter/ReplyRow.h"
#include "datacenter/ServiceConfig.h"
#include "datacenter/StrategyReplies.h"
#include "foundation/DataNode.h"
#include "net/HTTPRequest.h"

namespace {

// The service reads at most this many characters of a URL; a cut one would ask for another key or count.
constexpr size_t kUrlLimit = 254;
// The second kind of the stock calendar counts only with its detail (column 5).
constexpr int32_t kKindNeedingDetail = 1;

using datacenter::CalendarData;

// base + path, or "" (nothing sent) when it would be longer than the service reads.
bool FitsService(const std::string& path) {
    if (std::string(ConfigNyrelDataApiUrl()).size() + path.size() <= kUrlLimit)
        return true;
    std::fprintf(stderr, "GameCenter: data URL too long: %s\n", path.c_str());
    return false;
}

bool RequestSymbolDataset(GameCenter& center, const char* code, const std::string& symbol, HTTPCallback reader,
                          bool showBusy, const std::string& tag) {
    const std::string path = std::string("api/data/") + code + "/" + UrlPathKey(symbol) + "/999";
    return FitsService(path) && center.RequestDataApi(path, std::move(reader), showBusy, tag, {symbol});
}

// Every "Data" row of the reply as a calendar record, in reply order.
template <class Read>
std::vector<RefPtr<CalendarData>> ReadCalendarRows(const DataNode& document, Read read) {
    return datacenter::ReadItems<CalendarData>(document, "Data", read);
}

}  // namespace

bool GameCenter::RequestNews(const std::string& key, int32_t count, bool showBusy, const std::string& tag) {
    if (key.empty())
        return false;
    const std::string path = "api/news/" + UrlPathKey(key) + "/" + std::to_string(count);
    return FitsService(path) && RequestDataApi(path, OnNewsReply, showBusy, tag, {key});
}

bool GameCenter::RequestCalendar14600b(const std::string& key, bool showBusy, const std::string& tag) {
    const std::string path = "api/data/D7-14600b/" + UrlPathKey(key);
    return FitsService(path) && RequestDataApi(path, OnCalendar14600bReply, showBusy, tag, {key});
}

bool GameCenter::RequestCalendar10036a(const std::string& symbol, bool showBusy, const std::string& tag) {
    return RequestSymbolDataset(*this, "BU1-10036a", symbol, OnCalendar10036aReply, showBusy, tag);
}

bool GameCenter::RequestData10033a(const std::string& symbol, bool showBusy, const std::string& tag) {
    return RequestSymbolDataset(*this, "BU1-10033a", symbol, OnData10033aReply, showBusy, tag);
}

bool GameCenter::RequestTreasuryShares10034a(const std::string& symbol, bool showBusy, const std::string& tag) {
    return RequestSymbolDataset(*this, "BU1-10034a", symbol, OnTreasuryShares10034aReply, showBusy, tag);
}

void GameCenter::OnNewsReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        std::vector<NewsRow> rows;
        for (const DataNode& node : document.children) {
            if (node.name != "Data")
                continue;
            // A short row leaves its missing texts empty.
            const ReplyRow row(node);
            NewsRow news;
            for (size_t column = 0; column < NewsRow::kTexts; ++column)
                news.text[column] = row.Text(column);
            rows.push_back(std::move(news));
        }
        center->newsRows = std::move(rows);
        center->newsKey = ReplyTag(request, 0);
    }
    reply.Post(kMsgNews);
}

void GameCenter::OnCalendar14600bReply(HTTPRequest* request) {
    // With a key this is one stock's calendar: its failure goes out under the stock calendar's message too, so
    // the screen that asked hears of it.
    const bool stock = !ReplyTag(request, 0).empty();
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        if (stock) {
            datacenter::RefillList(center->stockCalendarList,
                                   ReadCalendarRows(document, [](CalendarData& record, const DataNode& row) {
                                       record.ReadRow(row);
                                   }),
                                   &ReplyTag(request, 0));
        } else {
            datacenter::RefillList(center->marketCalendarList,
                                   ReadCalendarRows(document, [](CalendarData& record, const DataNode& row) {
                                       record.ReadRow(row);
                                       record.SetKindIndex(CalendarData::kMarketKinds);
                                   }));
        }
    }
    reply.Post(stock ? kMsgStockCalendar : kMsgMarketCalendar);
}

void GameCenter::OnCalendar10036aReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        datacenter::RefillList(center->stockCalendarList,
                               ReadCalendarRows(document, [](CalendarData& record, const DataNode& row) {
                                   record.ReadRowAlt(row);
                                   record.SetKindIndex(CalendarData::kStockKinds);
                                   if (record.index == kKindNeedingDetail && record.text6.empty())
                                       record.index = -1;
                               }),
                               &ReplyTag(request, 0));
    }
    reply.Post(kMsgStockCalendar);
}

void GameCenter::OnData10033aReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    reply.Post(kMsgData10033a);
}

void GameCenter::OnTreasuryShares10034aReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        std::vector<RefPtr<TreasurySharesData>> records = datacenter::ReadItems<TreasurySharesData>(
            document, "Data", [](TreasurySharesData& record, const DataNode& node) {
                const ReplyRow row(node);
                record.text1 = row.Text(0);
                record.text2 = row.Text(6);
                record.text3 = row.Text(7);
            });
        // Newest last in the reply, first in the list.
        std::vector<RefPtr<TreasurySharesData>> reversed(records.rbegin(), records.rend());
        datacenter::RefillList(center->stockTreasurySharesList, reversed);
    }
    reply.Post(kMsgStockTreasuryShares);
}
