// GameCenter's sector and real-time market requests of the data API: sector members and rankings, the period
// table, price-volume profiles, the money flow, the rise/fall distribution and the 0050 constituents.
#include <bit>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/RecordReading.h"
#include "datacenter/ReplyList.h"
#include "datacenter/ReplyReading.h"
#include "datacenter/ReplyRow.h"
#include "foundation/Clock.h"
#include "foundation/DataNode.h"
#include "foundation/MessagePort.h"
#include "foundation/ValueText.h"
#include "net/HTTPRequest.h"

namespace {

// The data API's "unreadable reply" code, for replies that parse but lack what the reader needs.
constexpr int32_t kSectorApiUnreadable = 9049;

// The money-flow reply's keys, in the order of GameCenter::moneyFlow. They are the service's own texts, so
// they are fixed here rather than looked up in the language-dependent text table.
constexpr const char* kMoneyFlowKeys[GameCenter::kMoneyFlowValues] = {"大單淨流入", "中單淨流入", "小單淨流入"};

// A rise/fall reply: twelve bucket labels, then each bucket's data in the same order.
constexpr size_t kBuckets = 12;

// The day counts of the summary lists, in the order of GameCenter::sectorSummaryLists.
constexpr int32_t kSummaryDays[GameCenter::kSectorSummaryPeriods] = {3, 5, 10, 20};

ReplyListShape ApiShape(const char* itemKey, int32_t message) {
    ReplyListShape shape;
    shape.itemKey = itemKey;
    shape.message = message;
    return shape;
}

// A ranking list's shape: named with the request's key (tag 0), main sectors or every sector.
ReplyListShape SectorShape(int32_t message) {
    ReplyListShape shape = ApiShape("data", message);
    shape.nameFromTag0 = true;
    return shape;
}

// The date part of a "%d/%02d/%02d ..." stamp is the calendar day of `now`.
bool SameDay(const std::string& stamp, const std::tm& now) {
    int year = 0;
    int month = 0;
    int day = 0;
    if (std::sscanf(stamp.c_str(), "%d/%d/%d", &year, &month, &day) != 3)
        return false;
    return year == now.tm_year + 1900 && month == now.tm_mon + 1 && day == now.tm_mday;
}

// The bucket record a list or trend-line reply completes: found by its key; a label without a sign has no
// key, so its record is the one at the same place when that one has no key either.
RefPtr<GameCenter::UpDown> FindBucket(const GuardedList<GameCenter::UpDown>& list, const std::string& key,
                                      size_t index) {
    if (!key.empty())
        return list.Find(key);
    RefPtr<GameCenter::UpDown> record = list.At(index);
    return record && record->key.empty() ? record : RefPtr<GameCenter::UpDown>();
}

// Reads a rise/fall reply that completes the up/down records: for each bucket whose record the count reply
// made, `fill(record, data)` under the list's lock. A reply without its 24 values changes nothing.
template <class Fill>
void CompleteBuckets(HTTPRequest* request, int32_t message, Fill fill) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        const ReplyRow values(document);
        if (!values.HasColumns(2 * kBuckets)) {
            reply.status = kSectorApiUnreadable;
        } else {
            GuardedListLock lock(center->upDownList);
            for (size_t k = 0; k < kBuckets; ++k) {
                const std::string key = datacenter::UpDownBucketKey(values.Text(k));
                if (RefPtr<GameCenter::UpDown> record = FindBucket(center->upDownList, key, k))
                    fill(*record, document.children[kBuckets + k]);
            }
        }
    }
    reply.Post(message);
}

}  // namespace

// --- Sector members and the period table ---

bool GameCenter::RequestMainSectorStocks(const std::string& sectorId, bool showBusy, const std::string& tag) {
    if (sectorId.empty())
        return false;
    return RequestDataApi("api/realtime/mainSectorStock/" + UrlPathKey(sectorId), OnSectorStocksReply, showBusy,
                          tag);
}

bool GameCenter::RequestSectorStocks(const std::string& sectorId, bool showBusy, const std::string& tag) {
    if (sectorId.empty())
        return false;
    return RequestDataApi("api/realtime/sectorStock/" + UrlPathKey(sectorId), OnSectorStocksReply, showBusy, tag);
}

bool GameCenter::RequestSectorData(bool showBusy, const std::string& tag) {
    if (dataToken.empty())
        return false;
    std::tm now{};
    GetTaipeiTime(now);
    // Once a day: a table fetched today is answered at once, to every window.
    if (SameDay(sectorPeriodTable.stamp, now)) {
        AnswerAtOnce(tag, kMsgSectorData, 0, ReplyTo::kEveryWindow);
        return true;
    }
    return RequestDataApi("api/data/BU1-10004b", OnSectorDataReply, showBusy, tag);
}

void GameCenter::OnSectorStocksReply(HTTPRequest* request) {
    ReadListReply(request, &GameCenter::sectorStockList, ApiShape("data", kMsgSectorStocks),
                  [](IndustryStock& record, const DataNode& item) { record.Read(item); });
}

void GameCenter::OnSectorDataReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        // A reply without rows is not today's table: stamping it would keep the screens on nothing until
        // tomorrow.
        if (!document.FindChild("Data")) {
            reply.status = kSectorApiUnreadable;
        } else {
            // Filled afresh: rows appended to yesterday's table would show each ranking twice.
            datacenter::PeriodRankTable& table = center->sectorPeriodTable;
            datacenter::ClearPeriodRankTable(table);
            for (DataNode* row = document.FindChild("Data"); row; row = document.FindNextSibling())
                datacenter::ReadPeriodRankTable(table, *row);
            std::tm now{};
            GetTaipeiTime(now);
            datacenter::StampPeriodRankTable(table, now);
        }
    }
    reply.Post(kMsgSectorData);
}

// --- Price-volume profiles ---

bool GameCenter::RequestPriceVolumeSum(const std::string& symbol, bool showBusy, const std::string& tag) {
    if (symbol.empty())
        return false;
    return RequestDataApi("api/realtime/priceVolumeSum/" + UrlPathKey(symbol), OnPriceVolumeSumReply, showBusy, tag,
                          {symbol});
}

bool GameCenter::RequestDayPriceVolume(const std::string& symbol, const std::string& date, int32_t count,
                                       const std::string& tag, bool showBusy) {
    if (symbol.empty() || date.empty())
        return false;
    // The path begins with "/", so the URL carries two slashes after the base, as the service expects.
    return RequestDataApi("/api/realtime/priceVolumeSum/" + UrlPathKey(symbol) + "/" + UrlPathKey(date) + "/" +
                              std::to_string(count),
                          OnDayPriceVolumeReply, showBusy, tag, {symbol});
}

void GameCenter::OnPriceVolumeSumReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        // Each list replaced under its own lock; a key that is missing or holds one value leaves its list
        // empty, named with the symbol all the same.
        for (int k = 0; k < kPriceVolumeSums; ++k) {
            GuardedList<PriceVolume>& list = center->priceVolumeSumLists[k];
            GuardedListLock lock(list);
            list.Clear();
            list.name = ReplyTag(request, 0);
            if (const DataNode* sums = datacenter::FindItemChild(document, kPriceVolumeSumKeys[k]))
                datacenter::ReadPriceVolumes(list, *sums);
        }
    }
    reply.Post(kMsgPriceVolumeSum);
}

void GameCenter::OnDayPriceVolumeReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        std::vector<RefPtr<DayPriceVolume>> days;
        datacenter::ForEachNamedChild(document, "data", [&days](const DataNode& item) {
            days.push_back(MakeRef<DayPriceVolume>());
            days.back()->Read(item);
        });
        // Named with the symbol: a late reply for a stock left behind must not pass for the next one's.
        datacenter::RefillList(center->dayPriceVolumeList, days, &ReplyTag(request, 0));
    }
    // Queued in the window that is current now, whichever window asked.
    reply.Post(kMsgDayPriceVolume, 0, ReplyTo::kCurrent);
}

// --- Money flow ---

bool GameCenter::RequestMoneyFlow(bool showBusy, const std::string& tag) {
    return RequestDataApi("api/realtime/moneyFlow", OnMoneyFlowReply, showBusy, tag);
}

void GameCenter::OnMoneyFlowReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        float values[kMoneyFlowValues] = {};
        for (int k = 0; k < kMoneyFlowValues && reply.status == 0; ++k) {
            const DataNode* value = datacenter::FindItemChild(document, kMoneyFlowKeys[k]);
            // A missing flow is not a flow of zero: the screens would draw a market that did not trade.
            if (!value || value->value.empty())
                reply.status = kSectorApiUnreadable;
            else
                ParseFloat(value->value, values[k]);
        }
        if (reply.status == 0) {
            for (int k = 0; k < kMoneyFlowValues; ++k)
                center->moneyFlow[k] = values[k];
            // Each message carries its value.
            static constexpr int32_t kFlowMessages[kMoneyFlowValues] = {
                kMsgMoneyFlowLarge, kMsgMoneyFlowMedium, kMsgMoneyFlowSmall};
            for (int k = 0; k < kMoneyFlowValues; ++k)
                GetMessagePort().Post(kFlowMessages[k], MoneyFlowMessageValue(values[k]), 0,
                                      request->managerIndex);
        }
    }
    reply.Post(kMsgMoneyFlow);
}

// --- Rise/fall distribution ---

uint64_t GameCenter::MoneyFlowMessageValue(float value) {
    return std::bit_cast<uint32_t>(value);
}

float GameCenter::MoneyFlowOf(uint64_t p1) {
    return std::bit_cast<float>(static_cast<uint32_t>(p1));
}

bool GameCenter::RequestUpDownCount(bool showBusy, const std::string& tag) {
    return RequestDataApi("api/realtime/upDownCount", OnUpDownCountReply, showBusy, tag);
}

bool GameCenter::RequestUpDownList(bool showBusy, const std::string& tag) {
    return RequestDataApi("api/realtime/upDownList", OnUpDownListReply, showBusy, tag);
}

bool GameCenter::RequestUpDownTrendline(bool showBusy, const std::string& tag) {
    return RequestDataApi("api/realtime/upDownTrendline", OnUpDownTrendlineReply, showBusy, tag);
}

void GameCenter::OnUpDownCountReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        // The values are read by place, through the bounded row accessor.
        const ReplyRow values(document);
        if (!values.HasColumns(2 * kBuckets)) {
            // The buckets are told apart by place: a short reply names none surely.
            reply.status = kSectorApiUnreadable;
        } else {
            std::vector<RefPtr<UpDown>> buckets;
            for (size_t k = 0; k < kBuckets; ++k) {
                RefPtr<UpDown> bucket = MakeRef<UpDown>();
                bucket->key = datacenter::UpDownBucketKey(values.Text(k));
                bucket->label = bucket->key;
                bucket->count = values.Int(kBuckets + k);
                buckets.push_back(std::move(bucket));
            }
            datacenter::RefillList(center->upDownList, buckets);
        }
    }
    reply.Post(kMsgUpDownCount);
}

void GameCenter::OnUpDownListReply(HTTPRequest* request) {
    CompleteBuckets(request, kMsgUpDownList, [](UpDown& bucket, const DataNode& stocks) {
        bucket.symbols.clear();
        for (const DataNode& stock : stocks.children)
            if (const DataNode* symbol = datacenter::FindItemChild(stock, "symbol"))
                bucket.symbols.push_back(symbol->value);
    });
}

void GameCenter::OnUpDownTrendlineReply(HTTPRequest* request) {
    CompleteBuckets(request, kMsgUpDownTrendline, [](UpDown& bucket, const DataNode& points) {
        bucket.trend.clear();
        for (const DataNode& node : points.children) {
            const ReplyRow point(node);
            if (!point.HasColumns(2))
                continue;  // a point without both of its values is not drawn
            bucket.trend.emplace_back(point.Int(0), point.Int(1));
        }
    });
}

// --- Sector rankings and summaries ---

bool GameCenter::RequestMainSectorLongRanking(bool showBusy, const std::string& tag) {
    return RequestDataApi("api/realtime/mainSectorLongRanking", OnSectorLongRankingReply, showBusy, tag,
                          {kMainSectorsKey});
}

bool GameCenter::RequestSectorLongRanking(bool showBusy, const std::string& tag) {
    return RequestDataApi("api/realtime/sectorLongRanking", OnSectorLongRankingReply, showBusy, tag,
                          {kSectorsKey});
}

bool GameCenter::RequestMainSectorShortRanking(bool showBusy, const std::string& tag) {
    return RequestDataApi("api/realtime/mainSectorShortRanking", OnSectorShortRankingReply, showBusy, tag,
                          {kMainSectorsKey});
}

bool GameCenter::RequestSectorShortRanking(bool showBusy, const std::string& tag) {
    return RequestDataApi("api/realtime/sectorShortRanking", OnSectorShortRankingReply, showBusy, tag,
                          {kSectorsKey});
}

bool GameCenter::RequestMainSectorSummary(bool showBusy, const std::string& tag) {
    return RequestDataApi("api/realtime/mainSectorSummary", OnSectorSummaryReply, showBusy, tag,
                          {kMainSectorsKey});
}

bool GameCenter::RequestSectorSummary(bool showBusy, const std::string& tag) {
    return RequestDataApi("api/realtime/sectorSummary", OnSectorSummaryReply, showBusy, tag, {kSectorsKey});
}

bool GameCenter::SectorListIsFor(const GuardedList<Industry>& list, const char* key) {
    GuardedListLock lock(list);
    return list.name == key;
}

void GameCenter::OnSectorLongRankingReply(HTTPRequest* request) {
    ReadListReply(request, &GameCenter::sectorLongRankingList, SectorShape(kMsgSectorLongRanking),
                  [](Industry& record, const DataNode& item) { record.Read(item); });
}

void GameCenter::OnSectorShortRankingReply(HTTPRequest* request) {
    ReadListReply(request, &GameCenter::sectorShortRankingList, SectorShape(kMsgSectorShortRanking),
                  [](Industry& record, const DataNode& item) { record.Read(item); });
}

void GameCenter::OnSectorSummaryReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        std::vector<RefPtr<Industry>> periods[kSectorSummaryPeriods];
        datacenter::ForEachNamedChild(document, "data", [&periods](const DataNode& item) {
            // Without "days" the period is unknown and its sectors are dropped, as any other period's are.
            const DataNode* daysNode = datacenter::FindItemChild(item, "days");
            if (!daysNode)
                return;
            int32_t days = 0;
            ParseInt(daysNode->value, days);
            for (int p = 0; p < kSectorSummaryPeriods; ++p) {
                if (days != kSummaryDays[p])
                    continue;
                datacenter::ForEachNamedChild(item, "summary", [&periods, p](const DataNode& summary) {
                    periods[p].push_back(MakeRef<Industry>());
                    periods[p].back()->Read(summary);
                });
            }
        });
        // Named with the request's key (main sectors or every sector), as the rankings are.
        for (int p = 0; p < kSectorSummaryPeriods; ++p)
            datacenter::RefillList(center->sectorSummaryLists[p], periods[p], &ReplyTag(request, 0));
    }
    reply.Post(kMsgSectorSummary);
}

// --- 0050 constituents ---

bool GameCenter::RequestEtfHoldings0050(bool showBusy, const std::string& tag) {
    return RequestDataApi("api/data/BU1-10010a/0050/1", OnEtfHoldings0050Reply, showBusy, tag);
}

void GameCenter::OnEtfHoldings0050Reply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        center->etfHoldings0050.clear();
        for (DataNode* node = document.FindChild("Data"); node; node = document.FindNextSibling()) {
            const ReplyRow row(*node);
            if (!row.HasColumns(3))
                break;  // the constituents end at the first row too short to name one
            center->etfHoldings0050.push_back(row.Text(2));
        }
    }
    reply.Post(kMsgEtfHoldings0050);
}
