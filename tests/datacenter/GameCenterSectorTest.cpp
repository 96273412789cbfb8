// GameCenter's sector and real-time market requests against the simulator: what each builder sends, failures
// keeping the lists, the period table fetched once a day and never doubled, the price-volume pairing, the
// day profiles queued in the current window, money flows that must be whole, the rise/fall buckets ("-0" and
// "+0" apart) and the 0050 constituents.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "datacenter/DataApiFixture.h"

namespace {

using replytest::DataApiFixture;
using replytest::LoggedRequest;
using replytest::RecordingManager;
using replytest::Status;

class GameCenterSectorTest : public DataApiFixture {
protected:
    // Sends through `build` and waits for message `id`; false when nothing was sent or no message came.
    bool Ask(const std::function<bool(GameCenter&)>& build, int32_t id) {
        const int before = window.Count(id);
        return build(center) && RunUntilMessage(id, before + 1);
    }
    // The keys of the up/down records in list order.
    std::vector<std::string> BucketKeys() {
        std::vector<std::string> keys;
        GuardedListLock lock(center.upDownList);
        for (size_t i = 0; i < center.upDownList.Size(); ++i)
            keys.push_back(center.upDownList.At(i)->key);
        return keys;
    }
};

TEST_F(GameCenterSectorTest, BuildersSendTheirPaths) {
    struct Case {
        std::function<bool(GameCenter&)> build;
        int32_t message;
        const char* path;
    };
    const Case cases[] = {
        {[](GameCenter& c) { return c.RequestMainSectorStocks("M2300", false, "K"); }, 99,
         "nyrel2-api/api/realtime/mainSectorStock/M2300"},
        // A blank inside the id is sent as %20, and the id stays one path segment.
        {[](GameCenter& c) { return c.RequestSectorStocks("電子 零組件", false, "K"); }, 99,
         "nyrel2-api/api/realtime/sectorStock/%E9%9B%BB%E5%AD%90%20%E9%9B%B6%E7%B5%84%E4%BB%B6"},
        {[](GameCenter& c) { return c.RequestSectorStocks("a/../b", false, "K"); }, 99,
         "nyrel2-api/api/realtime/sectorStock/a%2F..%2Fb"},
        {[](GameCenter& c) { return c.RequestSectorData(false, "K"); }, 106, "nyrel2-api/api/data/BU1-10004b"},
        {[](GameCenter& c) { return c.RequestPriceVolumeSum("00632R", false, "K"); }, 137,
         "nyrel2-api/api/realtime/priceVolumeSum/00632R"},
        // The day profiles' path begins with a slash of its own: two after the base.
        {[](GameCenter& c) { return c.RequestDayPriceVolume("2330", "20240102", 239, "K", false); }, 138,
         "nyrel2-api//api/realtime/priceVolumeSum/2330/20240102/239"},
        {[](GameCenter& c) { return c.RequestMoneyFlow(false, "K"); }, 102, "nyrel2-api/api/realtime/moneyFlow"},
        {[](GameCenter& c) { return c.RequestUpDownCount(false, "K"); }, 142, "nyrel2-api/api/realtime/upDownCount"},
        {[](GameCenter& c) { return c.RequestUpDownList(false, "K"); }, 143, "nyrel2-api/api/realtime/upDownList"},
        {[](GameCenter& c) { return c.RequestUpDownTrendline(false, "K"); }, 144,
         "nyrel2-api/api/realtime/upDownTrendline"},
        {[](GameCenter& c) { return c.RequestMainSectorLongRanking(false, "K"); }, 132,
         "nyrel2-api/api/realtime/mainSectorLongRanking"},
        {[](GameCenter& c) { return c.RequestSectorLongRanking(false, "K"); }, 132,
         "nyrel2-api/api/realtime/sectorLongRanking"},
        {[](GameCenter& c) { return c.RequestMainSectorShortRanking(false, "K"); }, 133,
         "nyrel2-api/api/realtime/mainSectorShortRanking"},
        {[](GameCenter& c) { return c.RequestSectorShortRanking(false, "K"); }, 133,
         "nyrel2-api/api/realtime/sectorShortRanking"},
        {[](GameCenter& c) { return c.RequestMainSectorSummary(false, "K"); }, 134,
         "nyrel2-api/api/realtime/mainSectorSummary"},
        {[](GameCenter& c) { return c.RequestSectorSummary(false, "K"); }, 134,
         "nyrel2-api/api/realtime/sectorSummary"},
        {[](GameCenter& c) { return c.RequestEtfHoldings0050(false, "K"); }, 135,
         "nyrel2-api/api/data/BU1-10010a/0050/1"},
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(Ask(c.build, c.message));
        ++sent;
        std::vector<LoggedRequest> log = Logged();
        ASSERT_EQ(log.size(), sent);
        EXPECT_EQ(log.back().path, c.path);
        EXPECT_EQ(log.back().method, "GET");
        EXPECT_EQ(log.back().authorization, "Bearer " + center.dataToken);
        EXPECT_EQ(Status(Last(c.message)), 0);
    }
    // Refused without their keys, and everything without a token.
    EXPECT_FALSE(center.RequestMainSectorStocks("", false, "K"));
    EXPECT_FALSE(center.RequestSectorStocks("", false, "K"));
    EXPECT_FALSE(center.RequestPriceVolumeSum("", false, "K"));
    EXPECT_FALSE(center.RequestDayPriceVolume("", "20240102", 239, "K", false));
    EXPECT_FALSE(center.RequestDayPriceVolume("2330", "", 239, "K", false));
    center.dataToken.clear();
    EXPECT_FALSE(center.RequestMainSectorStocks("M2300", false, "K"));
    EXPECT_FALSE(center.RequestSectorData(false, "K"));
    EXPECT_FALSE(center.RequestMoneyFlow(false, "K"));
    EXPECT_FALSE(center.RequestEtfHoldings0050(false, "K"));
    EXPECT_EQ(Logged().size(), sent);
}

TEST_F(GameCenterSectorTest, FailedRepliesKeepTheListAndReportTheirStatus) {
    struct FailureCase {
        const char* name;
        const char* rule;
        bool offline;
        int64_t status;
    };
    const FailureCase cases[] = {
        {"not found", R"("route":"sectorLongRanking","status":404,"times":1)", false, 404},
        {"expired token", R"("route":"sectorLongRanking","status":401,"times":1)", false, 401},
        {"server error", R"("route":"sectorLongRanking","status":503,"times":1)", false, 9050},
        {"truncated body", R"("route":"sectorLongRanking","body":"{\"data\":[{\"code\"","times":1)", false, 9049},
        {"cut transfer", R"("route":"sectorLongRanking","truncate":7,"times":1)", false, 9050},
        {"offline", R"("route":"sectorLongRanking","status":503,"times":1)", true, 9039},
    };
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestMainSectorLongRanking(false, "K"); }, 132));
    ASSERT_EQ(center.sectorLongRankingList.Size(), 7u);
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        AddRule(c.rule);
        if (c.offline)
            InternetStateImp::Instance()->ForceStatus(InternetStateImp::kNotReachable);
        ASSERT_TRUE(Ask([](GameCenter& g) { return g.RequestSectorLongRanking(false, "K"); }, 132));
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        EXPECT_EQ(Status(Last(132)), c.status);
        ASSERT_EQ(center.sectorLongRankingList.Size(), 7u);
        EXPECT_EQ(center.sectorLongRankingList.At(0)->code, "半導體業");  // still the main-sector ranking
        EXPECT_EQ(center.sectorLongRankingList.name, GameCenter::kMainSectorsKey);
    }
}

TEST_F(GameCenterSectorTest, SectorMembersAndRankingsFillTheirLists) {
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestSectorStocks("半導體", false, "K"); }, 99));
    {
        GuardedListLock lock(center.sectorStockList);
        ASSERT_EQ(center.sectorStockList.Size(), 3u);
        EXPECT_EQ(center.sectorStockList.At(1)->symbol, "2454");
        EXPECT_EQ(center.sectorStockList.At(1)->name, "聯發科");
        EXPECT_EQ(center.sectorStockList.At(1)->sector, "半導體");
        EXPECT_EQ(center.sectorStockList.name, "");
    }
    // The main-sector and sector rankings share their lists, each reply naming the list with its request's
    // key, so a screen can tell whose rows the list holds.
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestMainSectorShortRanking(false, "K"); }, 133));
    // Main sectors are named, and the name opens the sector's members.
    EXPECT_EQ(center.sectorShortRankingList.Size(), 6u);
    EXPECT_EQ(center.sectorShortRankingList.At(0)->code, "航運業");
    EXPECT_EQ(center.sectorShortRankingList.name, GameCenter::kMainSectorsKey);
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestMainSectorStocks("航運業", false, "K"); }, 99));
    ASSERT_EQ(center.sectorStockList.Size(), 3u);
    EXPECT_EQ(center.sectorStockList.At(0)->sector, "航運業");
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestSectorShortRanking(false, "K"); }, 133));
    ASSERT_EQ(center.sectorShortRankingList.Size(), 3u);
    EXPECT_EQ(center.sectorShortRankingList.At(0)->code, "航運");
    EXPECT_EQ(center.sectorShortRankingList.name, GameCenter::kSectorsKey);
    EXPECT_EQ(center.sectorShortRankingList.At(2)->key, "半導體");

    // Exact figures from a fixture: the turnover is scaled by its unit word.
    AddRule(R"("route":"sectorLongRanking","times":1,"body":"{\"data\":[{\"code\":\"M2300\",\"成交值\":\"12.5億\",)"
            R"(\"漲跌幅\":\"-1.25\",\"成交比重\":\"30.5\",\"上漲家數\":\"17\"},{\"code\":\"M1700\"}]}")");
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestSectorLongRanking(false, "K"); }, 132));
    ASSERT_EQ(center.sectorLongRankingList.Size(), 2u);
    RefPtr<GameCenter::Industry> first = center.sectorLongRankingList.At(0);
    EXPECT_FLOAT_EQ(first->value60, 12.5e8f);
    EXPECT_FLOAT_EQ(first->value68, -1.25f);
    EXPECT_FLOAT_EQ(first->value152, 30.5f);
    EXPECT_FLOAT_EQ(first->value160, 17.0f);
    EXPECT_EQ(center.sectorLongRankingList.At(1)->value60, 0.0f);
}

TEST_F(GameCenterSectorTest, SectorTableIsFetchedOnceADayAndNeverDoubled) {
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestSectorData(false, "K"); }, 106));
    ASSERT_EQ(Status(Last(106)), 0);
    // Kind q, side B, period 1: two rows of two texts each; the unknown kind and the short row are not filed.
    const int slot = datacenter::PeriodRankSlot("q", "B", "1");
    ASSERT_GE(slot, 0);
    EXPECT_EQ(center.sectorPeriodTable.slots[slot].title, "qB1");
    ASSERT_EQ(center.sectorPeriodTable.slots[slot].rows.size(), 4u);
    EXPECT_EQ(center.sectorPeriodTable.slots[slot].rows[0], "2330");
    EXPECT_EQ(center.sectorPeriodTable.slots[slot].rows[2], "2317");
    EXPECT_EQ(center.sectorPeriodTable.slots[datacenter::PeriodRankSlot("t", "S", "60")].rows.size(), 4u);
    ASSERT_FALSE(center.sectorPeriodTable.stamp.empty());

    // The same day: nothing is sent, 106 comes at once with status 0.
    const int before = window.Count(106);
    EXPECT_TRUE(center.RequestSectorData(false, "K"));
    EXPECT_EQ(window.Count(106), before + 1);
    EXPECT_EQ(Status(Last(106)), 0);
    EXPECT_EQ(Logged().size(), 1u);

    // Yesterday's table: fetched again and filled afresh, not appended to.
    center.sectorPeriodTable.stamp = "2000/01/01 08:00:00";
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestSectorData(false, "K"); }, 106));
    EXPECT_EQ(Logged().size(), 2u);
    EXPECT_EQ(center.sectorPeriodTable.slots[slot].rows.size(), 4u);
    EXPECT_NE(center.sectorPeriodTable.stamp, "2000/01/01 08:00:00");

    // A reply without rows, or a failed one, leaves the fetch time, so the next call asks again.
    const struct {
        const char* rule;
        int64_t status;
    } failures[] = {{R"("route":"BU1-10004b","body":"{\"Data\":[]}","times":1)", 9049},
                    {R"("route":"BU1-10004b","status":500,"times":1)", 500}};
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.rule);
        center.sectorPeriodTable.stamp = "2000/01/01 08:00:00";
        AddRule(failure.rule);
        ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestSectorData(false, "K"); }, 106));
        EXPECT_EQ(Status(Last(106)), failure.status);
        EXPECT_EQ(center.sectorPeriodTable.stamp, "2000/01/01 08:00:00");
        EXPECT_EQ(center.sectorPeriodTable.slots[slot].rows.size(), 4u);
    }
}

TEST_F(GameCenterSectorTest, PriceVolumeSumsPairPricesWithVolumesByPlace) {
    // Pairs by place: "pre4Sum" holds five values, so two pairs (0 with 2, 1 with 3) and the fifth unread;
    // a key of one value and a missing key leave their lists empty but named.
    AddRule(R"("route":"priceVolumeSum","times":1,"body":"{\"pre2Sum\":{\"price\":[\"10.5\",\"11\"],)"
            R"(\"volume\":[\"100\",\"250\"]},\"pre4Sum\":{\"a\":\"20\",\"b\":\"21\",\"c\":\"7\",\"d\":\"8\",)"
            R"(\"e\":\"9\"},\"pre9Sum\":{\"price\":\"5\"},)"
            R"(\"pre19Sum\":{\"price\":[\"1.25\"],\"volume\":[\"3000000000\"]}}")");
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestPriceVolumeSum("2330", false, "K"); }, 137));
    ASSERT_EQ(Status(Last(137)), 0);
    struct Expected {
        const char* priceText;
        float price;
        int32_t volume;
    };
    const std::vector<std::vector<Expected>> expected = {
        {{"10.5", 10.5f, 100}, {"11", 11.0f, 250}},
        {{"20", 20.0f, 7}, {"21", 21.0f, 8}},
        {},
        {{"1.25", 1.25f, 2147483647}},  // a volume past the 32-bit range saturates
        {}, {}, {},
    };
    for (int k = 0; k < GameCenter::kPriceVolumeSums; ++k) {
        SCOPED_TRACE(GameCenter::kPriceVolumeSumKeys[k]);
        GuardedList<GameCenter::PriceVolume>& list = center.priceVolumeSumLists[k];
        EXPECT_EQ(list.name, "2330");
        ASSERT_EQ(list.Size(), expected[k].size());
        for (size_t i = 0; i < expected[k].size(); ++i) {
            EXPECT_EQ(list.At(i)->priceText, expected[k][i].priceText);
            EXPECT_FLOAT_EQ(list.At(i)->price, expected[k][i].price);
            EXPECT_EQ(list.At(i)->volume, expected[k][i].volume);
        }
    }

    // The simulator's profiles: one level more per key, the last key a lone price. A failure keeps them.
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestPriceVolumeSum("0050", false, "K"); }, 137));
    const size_t levels[] = {2, 3, 4, 5, 6, 7, 0};
    for (int k = 0; k < GameCenter::kPriceVolumeSums; ++k) {
        EXPECT_EQ(center.priceVolumeSumLists[k].Size(), levels[k]) << GameCenter::kPriceVolumeSumKeys[k];
        EXPECT_EQ(center.priceVolumeSumLists[k].name, "0050");
    }
    AddRule(R"("route":"priceVolumeSum","status":404,"times":1)");
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestPriceVolumeSum("2454", false, "K"); }, 137));
    EXPECT_EQ(Status(Last(137)), 404);
    EXPECT_EQ(center.priceVolumeSumLists[0].name, "0050");
    EXPECT_EQ(center.priceVolumeSumLists[5].Size(), 7u);
}

TEST_F(GameCenterSectorTest, DayProfilesReachTheWindowCurrentWhenTheReplyArrives) {
    RecordingManager other;
    ASSERT_TRUE(center.RequestDayPriceVolume("2330", "20240301", 239, "K", false));
    other.SetCurrent();  // the member moved to another window before the reply came
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (other.Count(138) == 0 && std::chrono::steady_clock::now() < deadline) {
        connection.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(other.Count(138), 1);
    EXPECT_EQ(Status(*other.Find(138)), 0);
    EXPECT_EQ(window.Count(138), 0);
    window.SetCurrent();

    GuardedListLock lock(center.dayPriceVolumeList);
    EXPECT_EQ(center.dayPriceVolumeList.name, "2330");  // the stock they are of
    ASSERT_EQ(center.dayPriceVolumeList.Size(), 3u);
    // Trading days back from the 1st of March: the 28th of February is the market's holiday.
    const char* dates[] = {"20240301", "20240229", "20240227"};
    for (size_t day = 0; day < 3; ++day) {
        RefPtr<GameCenter::DayPriceVolume> record = center.dayPriceVolumeList.At(day);
        EXPECT_EQ(record->date, dates[day]);
        // The day's "date" is neither a price nor a volume: 2 + day levels.
        ASSERT_EQ(record->priceVolumes.Size(), 2 + day);
        EXPECT_GT(record->priceVolumes.At(0)->price, 0.0f);
    }
}

TEST_F(GameCenterSectorTest, MoneyFlowNeedsEveryValue) {
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestMoneyFlow(false, "K"); }, 102));
    ASSERT_EQ(Status(Last(102)), 0);
    // 103 to 105 carry the stored values themselves.
    for (int k = 0; k < GameCenter::kMoneyFlowValues; ++k)
        EXPECT_FLOAT_EQ(GameCenter::MoneyFlowOf(Last(103 + k).p1), center.moneyFlow[k]);

    struct Case {
        const char* name;
        const char* rule;
        int64_t status;
        float values[3];
    };
    const Case cases[] = {
        {"all three", R"("route":"moneyFlow","times":1,"override":{"大單淨流入":"-12.5","中單淨流入":"0",)"
                      R"("小單淨流入":"3e2"})",
         0, {-12.5f, 0.0f, 300.0f}},
        // A reply without one of the flows changes none of them and sends only 102.
        {"one missing", R"("route":"moneyFlow","times":1,"override":{"中單淨流入":null})", 9049,
         {-12.5f, 0.0f, 300.0f}},
        {"one empty", R"("route":"moneyFlow","times":1,"override":{"小單淨流入":""})", 9049, {-12.5f, 0.0f, 300.0f}},
        {"not an object", R"("route":"moneyFlow","times":1,"body":"[\"1\",\"2\",\"3\"]")", 9049,
         {-12.5f, 0.0f, 300.0f}},
        {"server error", R"("route":"moneyFlow","times":1,"status":502)", 9050, {-12.5f, 0.0f, 300.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddRule(c.rule);
        const int values = window.Count(104);
        ASSERT_TRUE(Ask([](GameCenter& g) { return g.RequestMoneyFlow(false, "K"); }, 102));
        EXPECT_EQ(Status(Last(102)), c.status);
        EXPECT_EQ(window.Count(104), values + (c.status == 0 ? 1 : 0));
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(center.moneyFlow[k], c.values[k]) << k;
    }
}

TEST_F(GameCenterSectorTest, RiseFallBucketsKeepEveryLabelApart) {
    // Before any count reply the list and trend line attach nothing, and still report.
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestUpDownList(false, "K"); }, 143));
    EXPECT_EQ(Status(Last(143)), 0);
    EXPECT_EQ(center.upDownList.Size(), 0u);

    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestUpDownCount(false, "K"); }, 142));
    // The overview's twelve buckets, "-0" and "+0" apart, each with a count.
    const std::vector<std::string> keys = {"down8", "down6", "down4", "down2", "down1", "down0",
                                           "up0",   "up1",   "up2",   "up4",   "up6",   "up8"};
    EXPECT_EQ(BucketKeys(), keys);
    EXPECT_EQ(center.upDownList.Find("up8")->count, 37);
    EXPECT_EQ(center.upDownList.Find("up1")->count, 268);
    EXPECT_EQ(center.upDownList.Find("down0")->count, 162);
    EXPECT_EQ(center.upDownList.Find("down8")->label, "down8");

    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestUpDownList(false, "K"); }, 143));
    // Bucket i holds i % 3 of the simulator's members, from member i on.
    EXPECT_TRUE(center.upDownList.Find("down8")->symbols.empty());
    EXPECT_EQ(center.upDownList.Find("down4")->symbols, (std::vector<std::string>{"2454", "0050"}));
    EXPECT_EQ(center.upDownList.At(5)->symbols, (std::vector<std::string>{"3711", "2308"}));
    EXPECT_EQ(center.upDownList.Find("up8")->symbols, (std::vector<std::string>{"00632R", "3711"}));
    EXPECT_EQ(center.upDownList.Find("up0")->symbols, std::vector<std::string>{});

    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestUpDownTrendline(false, "K"); }, 144));
    for (const char* key : {"down8", "up1", "up8"}) {
        const std::vector<std::pair<int32_t, int32_t>>& trend = center.upDownList.Find(key)->trend;
        ASSERT_EQ(trend.size(), 3u) << key;
        EXPECT_EQ(trend[0].first, 901);
        EXPECT_EQ(trend[2].first, 903);
    }

    // Points without both values are skipped; a reply of fewer than 24 values is unreadable and changes nothing.
    AddRule(
        R"("route":"upDownTrendline","times":1,"body":"{\"labels\":[\"-8\",\"-6\",\"-4\",\"-2\",\"-1\",)"
        R"(\"-0\",\"+0\",\"+1\",\"+2\",\"+4\",\"+6\",\"+8\"],\"trend\":[[[\"930\",\"4\"],[\"931\"]],[],[],[],[],[],)"
        R"([],[],[],[],[],[{\"t\":\"932\",\"n\":\"6\"}]]}")");
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestUpDownTrendline(false, "K"); }, 144));
    EXPECT_EQ(center.upDownList.Find("down8")->trend, (std::vector<std::pair<int32_t, int32_t>>{{930, 4}}));
    EXPECT_EQ(center.upDownList.Find("up8")->trend, (std::vector<std::pair<int32_t, int32_t>>{{932, 6}}));
    EXPECT_TRUE(center.upDownList.Find("up1")->trend.empty());
    AddRule(R"("route":"upDownCount","times":1,"body":"{\"labels\":[\"+1\",\"+10\"],\"counts\":[\"3\",\"4\"]}")");
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestUpDownCount(false, "K"); }, 142));
    EXPECT_EQ(Status(Last(142)), 9049);
    EXPECT_EQ(BucketKeys(), keys);
}

TEST_F(GameCenterSectorTest, SummariesFileSectorsByTheirDays) {
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestMainSectorSummary(false, "K"); }, 134));
    const char* days[] = {"S3", "S5", "S10", "S20"};
    for (int p = 0; p < GameCenter::kSectorSummaryPeriods; ++p) {
        SCOPED_TRACE(days[p]);
        GuardedList<GameCenter::Industry>& list = center.sectorSummaryLists[p];
        ASSERT_EQ(list.Size(), 2u);  // the 7-day summary went nowhere
        EXPECT_EQ(list.At(0)->code, std::string(days[p]) + "-1");
        EXPECT_EQ(list.At(1)->key, std::string(days[p]) + "-2");
        EXPECT_EQ(list.name, GameCenter::kMainSectorsKey);
    }
    // An element without days is dropped like any other period; the rest are replaced.
    AddRule(R"("route":"sectorSummary","times":1,"body":"{\"data\":[{\"summary\":[{\"code\":\"X\"}]},)"
            R"({\"days\":\"5\",\"summary\":[{\"code\":\"Y\"}]}]}")");
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestSectorSummary(false, "K"); }, 134));
    EXPECT_EQ(center.sectorSummaryLists[0].Size(), 0u);
    ASSERT_EQ(center.sectorSummaryLists[1].Size(), 1u);
    EXPECT_EQ(center.sectorSummaryLists[1].At(0)->code, "Y");
    for (const GuardedList<GameCenter::Industry>& list : center.sectorSummaryLists)
        EXPECT_EQ(list.name, GameCenter::kSectorsKey) << "every period is named, an empty one too";

    // Logout empties the summaries and the 0050 constituents.
    center.etfHoldings0050 = {"2330"};
    center.Logout();
    EXPECT_EQ(center.sectorSummaryLists[1].Size(), 0u);
    EXPECT_TRUE(center.etfHoldings0050.empty());
}

TEST_F(GameCenterSectorTest, EtfConstituentsStopAtTheFirstShortRow) {
    AddRule(R"("route":"BU1-10010a","times":1,"body":"{\"Data\":[[\"0050\",\"x\",\"2330\"],[\"0050\",\"x\",)"
            R"(\"2317\",\"more\"],[\"0050\",\"2454\"],[\"0050\",\"x\",\"2881\"]]}")");
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestEtfHoldings0050(false, "K"); }, 135));
    EXPECT_EQ(center.etfHoldings0050, (std::vector<std::string>{"2330", "2317"}));
    AddRule(R"("route":"BU1-10010a","times":1,"status":404)");
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestEtfHoldings0050(false, "K"); }, 135));
    EXPECT_EQ(Status(Last(135)), 404);
    EXPECT_EQ(center.etfHoldings0050.size(), 2u);
}

}  // namespace
