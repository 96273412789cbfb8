// The Drexo induction panel's trigger list: the topic readers with the main frame's alert queues as fallback,
// the pool's counters, the energy-surge log, the strategy filter and the merged order.
#include "screens/analysis/AnalyseDrexoInductionUIFixture.h"

#include <algorithm>

#include "controls/VCScrollBar.h"
#include "datacenter/StockRecords.h"

namespace inductiontopicstest {
using namespace inductiontest;

namespace {

// Builds a topic body by hand: a "stocks" array whose entries differ in time and type alone.
// Price, spread and rate are the same in each, so a test can vary just what orders, dates and
// directs a row. An empty list gives an empty array, which still counts as a body.
std::string Body(std::initializer_list<std::pair<const char*, const char*>> timesAndTypes) {
    std::string body = R"({"stocks":[)";
    bool first = true;
    for (const auto& [time, type] : timesAndTypes) {
        // The separator goes before each entry but the first, so the array has no trailing comma
        // and stays valid JSON.
        body += first ? "" : ",";
        first = false;
        body += std::string(R"({"time":")") + time +
                R"(","price":"41.2","pxSpread":"0.5","pxSpreadRate":"1.2","type":")" + type + R"("})";
    }
    return body + "]}";
}

// The price of 40 differs from the 41.2 of a topic body and the 41.25 of the surge log, so a row's
// price tells where it came from. The sign of `spread` decides the row's colour.
AlertRecord Alert(const char* stockNo, const char* time, float spread) {
    AlertRecord record;
    record.stockNo = stockNo;
    record.time = time;
    record.price = 40.0f;
    record.spread = spread;
    record.spreadRate = 1.5f;
    return record;
}

// One "date label" string per item, in list order, so a single comparison checks order, dates and
// labels together.
std::vector<std::string> Labels(const std::vector<DrexoTriggerItem>& items) {
    std::vector<std::string> labels;
    for (const DrexoTriggerItem& item : items)
        labels.push_back(item.date + " " + item.label);
    return labels;
}

class InductionTopicsTest : public InductionFixture {};

}  // namespace

TEST_F(InductionTopicsTest, ATopicWithoutABodyFallsBackToTheFirstQueuedAlertOfTheStock) {
    // The first alert belongs to another stock and shares its date with the second, so the date
    // alone can't show which was taken. The spread can: +1 for 2317, -1 for the 2330 alert that is
    // expected. The third alert also matches the stock but must not add a row.
    alerts.queues['D'] = {Alert("2317", "2024-01-05 09:00:00", 1), Alert("2330", "2024-01-05 10:00:00", -1),
                          Alert("2330", "2024-01-04 10:00:00", 1)};
    const struct {
        const char* name;
        std::string body;
        size_t items;
    } cases[] = {
        {"no body: one item from the queue", "", 1},
        {"a body without stocks: nothing, the queue ignored", "{}", 0},
        {"a body that is not JSON: nothing", "stocks", 0},
        {"a body of two entries", Body({{"2024-01-05 13:30:00", "x"}, {"2024-01-04 13:30:00", "x"}}), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The queue stays filled in each case, so a count of 0 shows that an unusable body does
        // not bring the fallback in; an empty body does.
        panel.topics_[AnalyseDrexoInductionUI::kKamaTopic].body = c.body;
        panel.ReadKamaTopics();
        ASSERT_EQ(panel.kamaItems_.size(), c.items);
        for (const DrexoTriggerItem& item : panel.kamaItems_) {
            EXPECT_EQ(item.type, "l");  // the topic's direction, not the entry's
            EXPECT_EQ(item.source, static_cast<int32_t>(DrexoTriggerSource::kKama));
        }
    }
    // The last case left a body of two entries in the slot; clearing it brings back the queued
    // alert, whose fields are checked next.
    panel.topics_[AnalyseDrexoInductionUI::kKamaTopic].body.clear();
    panel.ReadKamaTopics();
    ASSERT_EQ(panel.kamaItems_.size(), 1u);
    // The alert's dashes have become slashes, the date form the list uses.
    EXPECT_EQ(panel.kamaItems_[0].date, "2024/01/05");
    EXPECT_EQ(panel.kamaItems_[0].colour, 0x31A931u);
    EXPECT_NE(panel.kamaItems_[0].change.find("%)"), std::string::npos);
}

TEST_F(InductionTopicsTest, EveryTopicsRowsCarryTheNameOfTheirSignal) {
    // One alert in each of six queues, to match the six labels expected below: two for Kama, two
    // for infantry, one for each VE list.
    for (char letter : {'B', 'C', 'D', 'E', 'F', 'G'})
        alerts.queues[letter] = {Alert("2330", "2024-01-05 10:00:00", 1)};
    const std::string body = Body({{"2024-01-04 13:30:00", "x"}});
    const struct {
        const char* name;
        void (AnalyseDrexoInductionUI::*read)();
        // A reference to the panel's own list, so the table can be built before the reader runs
        // and still show what it filled. One VE reader fills two lists and therefore has two
        // cases.
        const std::vector<DrexoTriggerItem>& items;
        std::vector<std::string> labels;  // the first topic's item, then the second's
    } cases[] = {
        {"turnover Kama",
         &AnalyseDrexoInductionUI::ReadKamaTopics,
         panel.kamaItems_,
         {"周轉考瑪多", "周轉考瑪空"}},
        {"infantry",
         &AnalyseDrexoInductionUI::ReadInfantryTopics,
         panel.infantryItems_,
         {"步兵多", "步兵空"}},
        {"VE1", &AnalyseDrexoInductionUI::ReadVeTopics, panel.ve1Items_, {"量能一"}},
        {"VE2", &AnalyseDrexoInductionUI::ReadVeTopics, panel.ve2Items_, {"量能二"}},
    };
    // The same names whether a row comes from the alert queue or from the topic's own body.
    for (const bool fromBody : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fromBody ? ", from the body" : ", from the queue"));
            // Each slot is overwritten, so nothing of the previous pass remains: an empty body
            // sends the reader to the queue, a filled one keeps it away.
            for (AnalyseDrexoInductionUI::TopicSlot& slot : panel.topics_)
                slot.body = fromBody ? body : std::string();
            (panel.*c.read)();
            std::vector<std::string> labels;
            for (const DrexoTriggerItem& item : c.items)
                labels.push_back(item.label);
            EXPECT_EQ(labels, c.labels);
        }
    }
}

TEST_F(InductionTopicsTest, TheStrategyFilterSelectsASourceAndADirection) {
    // Makes a source's items a minute apart from 09:10, oldest first, so the rebuild has to
    // reverse them. Each list starts at 09:10 again, which gives equal times across sources.
    auto items = [](DrexoTriggerSource source, std::initializer_list<const char*> types) {
        std::vector<DrexoTriggerItem> list;
        int32_t minute = 10;
        for (const char* type : types) {
            DrexoTriggerItem item;
            item.date = "2024/01/05";
            item.time = "09:" + std::to_string(minute++) + ":00";
            item.type = type;
            item.source = static_cast<int32_t>(source);
            list.push_back(item);
        }
        return list;
    };
    panel.kamaItems_ = items(DrexoTriggerSource::kKama, {"l", "s"});
    panel.infantryItems_ = items(DrexoTriggerSource::kInfantry, {"l", "s"});
    panel.poolItems_ = items(DrexoTriggerSource::kPool, {"long", "short", "s"});
    panel.surgeItems_ = items(DrexoTriggerSource::kEnergySurge, {"l"});
    // The lists hold 2+2+3+1+2+1 = 11 items, the count expected of strategy 0. Strategies 5 and 15
    // each expect 2, not the 3 that both VE lists hold together.
    panel.ve1Items_ = items(DrexoTriggerSource::kVe, {"l", "l"});
    panel.ve2Items_ = items(DrexoTriggerSource::kVe, {"l"});
    const struct {
        int32_t strategy;
        size_t count;
        DrexoTriggerSource source;
        const char* typeStart;  // every item's type begins with it; empty: any
    } cases[] = {
        {0, 11, DrexoTriggerSource::kKama, ""},  {1, 1, DrexoTriggerSource::kKama, "l"},
        {11, 1, DrexoTriggerSource::kKama, "s"}, {13, 2, DrexoTriggerSource::kPool, "s"},
        {3, 1, DrexoTriggerSource::kPool, "l"},  {4, 1, DrexoTriggerSource::kEnergySurge, ""},
        {5, 2, DrexoTriggerSource::kVe, ""},     {15, 2, DrexoTriggerSource::kVe, ""},
        {7, 0, DrexoTriggerSource::kKama, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strategy);
        panel.strategyIndex_ = c.strategy;
        panel.RebuildTriggerItems();
        ASSERT_EQ(panel.triggerItems_.size(), c.count);
        for (const DrexoTriggerItem& item : panel.triggerItems_) {
            // Strategy 0 mixes the sources, so the source named in its table row is not compared.
            if (c.strategy != 0)
                EXPECT_EQ(item.source, static_cast<int32_t>(c.source));
            // A search limited to position 0 is a prefix test: "s" accepts both "s" and "short",
            // which is why strategy 13 counts two pool items. An empty prefix matches any type.
            EXPECT_EQ(item.type.rfind(c.typeStart, 0), 0u) << item.type;
        }
        // Newest first; the first of a date carries the date heading.
        for (size_t i = 1; i < panel.triggerItems_.size(); ++i)
            EXPECT_GE(panel.triggerItems_[i - 1].time, panel.triggerItems_[i].time);
        // Strategy 7 leaves the list empty, and there is no first row to look at.
        if (!panel.triggerItems_.empty())
            EXPECT_TRUE(panel.triggerItems_[0].startsDate);
    }
}

TEST_F(InductionTopicsTest, EqualTimesShowTheLargerSourceFirstAndBothDirectionsMarkTheirBar) {
    FillDays({Day("20240105", 10, 11, 9, 10)});
    PinClock(2024, 1, 8, 8, 0);
    // The bars must exist before the topics are read: the marks are checked below on these bars
    // without building them again.
    panel.BuildChartData();
    // The entries have an empty type, so the long and short marks can come only from the topic
    // each was read from.
    panel.topics_[AnalyseDrexoInductionUI::kKamaTopic].body = Body({{"2024-01-05 10:00:00", ""}});
    panel.topics_[AnalyseDrexoInductionUI::kInfantryShortTopic].body = Body({{"2024-01-05 10:00:00", ""}});
    panel.ReadKamaTopics();
    panel.ReadInfantryTopics();
    ASSERT_EQ(panel.triggerItems_.size(), 2u);
    EXPECT_EQ(panel.triggerItems_[0].source, static_cast<int32_t>(DrexoTriggerSource::kInfantry));
    EXPECT_EQ(panel.triggerItems_[1].source, static_cast<int32_t>(DrexoTriggerSource::kKama));
    EXPECT_TRUE(panel.triggerItems_[0].startsDate);
    EXPECT_FALSE(panel.triggerItems_[1].startsDate);
    EXPECT_TRUE(panel.bars_[0].longMark);
    EXPECT_TRUE(panel.bars_[0].shortMark);
}

TEST_F(InductionTopicsTest, PoolLabelsCountEachDirectionPerDayAndTheLiveDayHidesItsHistory) {
    // The marks are parallel lists: index i of each describes one alert, so every pass of the loop
    // adds to all five.
    SymbolAlertMarks live;
    for (const char* time : {"2024/01/08 09:10:00", "2024/01/08 09:20:00"}) {
        live.types.push_back("long");
        live.times.push_back(time);
        live.prices.push_back(41.5f);
        live.spreads.push_back(0.5f);
        live.spreadTexts.push_back("0.5(1.2%)");
    }
    alerts.pool["2330"] = live;
    // The two topics are merged before counting. On 01/04 the longs at 09:00 and 11:00 come from
    // different topics and become "l" and "ll", while the short between them has its own count.
    // The count starts again on 01/05. Were the 01/08 entry counted, the live rows would read "ll"
    // and "lll".
    panel.topics_[AnalyseDrexoInductionUI::kPoolTopic].body =
        Body({{"2024-01-04 09:00:00", "l"}, {"2024-01-04 10:00:00", "s"}, {"2024-01-08 09:00:00", "l"}});
    panel.topics_[AnalyseDrexoInductionUI::kPoolEmptyTopic].body =
        Body({{"2024-01-04 11:00:00", "l"}, {"2024-01-05 09:00:00", "l"}});
    panel.ReadPoolTopics();
    const std::vector<std::string> expected = {
        "2024/01/08 ll",  // the live rows, newest first
        "2024/01/08 l",
        "2024/01/05 l",  // history, newest first; the live day's history left out
        "2024/01/04 ll", "2024/01/04 s", "2024/01/04 l",
    };
    EXPECT_EQ(Labels(panel.poolItems_), expected);
}

TEST_F(InductionTopicsTest, TheEnergySurgeLogKeepsTheStocksEntriesAndAddsAnUnloggedAlert) {
    // Appends an entry to the shared log with a rate of twice the spread, so 0.5 shows as
    // +0.50(+1.00%) and -0.25 as -0.25(-0.50%).
    auto logged = [&](const char* stockNo, const char* time, float spread) {
        RefPtr<datacenter::EnergySurgeLog> record = MakeRef<datacenter::EnergySurgeLog>();
        record->stockNo = stockNo;
        record->triggerTime = time;
        record->triggerPrice = 41.25f;
        record->pxSpread = spread;
        record->pxSpreadRate = spread * 2;
        center.symbolEnergySurgeList.Add(record);
    };
    logged("2330", "2024-01-04 10:00:00", 0.5f);
    logged("2317", "2024-01-03 10:00:00", 0.5f);  // another stock's entry left from an earlier reply
    logged("2330", "2024-01-02 10:00:00", -0.25f);
    const struct {
        const char* name;
        const char* alertTime;
        std::vector<std::string> changes;
    } cases[] = {
        {"an alert of a logged day adds nothing", "2024-01-04 13:00:00", {"+0.50(+1.00%)", "-0.25(-0.50%)"}},
        {"an alert of a new day goes first",
         "2024-01-05 09:30:00",
         {"+1.00(+1.50%)", "+0.50(+1.00%)", "-0.25(-0.50%)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the first case the alert is three hours later than the logged entry of the same day
        // and still adds nothing: the day is compared, not the time.
        alerts.queues['A'] = {Alert("2330", c.alertTime, 1.0f)};
        // The list is read once per case, and the second case expects three rows, so each read
        // must replace the earlier rows.
        panel.ReadEnergySurgeLog();
        std::vector<std::string> changes;
        for (const DrexoTriggerItem& item : panel.surgeItems_) {
            changes.push_back(item.change);
            EXPECT_EQ(item.type, "l");
            // Just the queued alert has a change starting with "+1", so that row must show the
            // alert's price and the others the log's.
            EXPECT_EQ(item.price, item.change[0] == '+' && item.change[1] == '1' ? "40.00" : "41.25");
        }
        EXPECT_EQ(changes, c.changes);
    }
    // The rows are those of the second case; the last is the logged fall of -0.25, long in type
    // but in the falling colour.
    EXPECT_EQ(panel.surgeItems_[2].colour, 0x31A931u);
}

TEST_F(InductionTopicsTest, TheListLayoutSetsRowsScrollRangeAndTheEmptyNotice) {
    VCScrollBar scroll;
    panel.scrollBar1_ = &scroll;
    // Entries are given out of order. Sorted newest first they are 01/05 11:00, 01/05 10:00 and
    // 01/04 11:00, so rows 0 and 2 start a date and row 1 does not.
    panel.topics_[AnalyseDrexoInductionUI::kVe1Topic].body =
        Body({{"2024-01-05 10:00:00", ""}, {"2024-01-05 11:00:00", ""}, {"2024-01-04 11:00:00", ""}});
    panel.ReadVeTopics();
    ASSERT_EQ(panel.triggerItems_.size(), 3u);
    // Without a row template the rows have no height: nothing to scroll.
    EXPECT_EQ(scroll.max, 0);
    const bool starts[3] = {true, false, true};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(panel.triggerItems_[i].startsDate, starts[i]) << i;
    // The scroll bar is local to this test while the panel belongs to the fixture, so the pointer
    // is taken back before the bar goes.
    panel.scrollBar1_ = nullptr;
}

}  // namespace inductiontopicstest
