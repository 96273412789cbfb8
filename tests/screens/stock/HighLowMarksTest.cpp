// The high/low mark list on a day chart: the nearest levels around a price, where the records fall on the
// bars, the mark each draws and the line joining them.
#include "screens/stock/HighLowMarks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "datacenter/StrategyMarks.h"
#include "ui/ChartDraw.h"

namespace {

struct HighLowMarksRecord {
    const char* key;
    float high;
    float low;
};

// The list as the reply reader files it: newest record first.
void FillHighLowMarks(GuardedList<datacenter::HighLow>& list,
                      std::initializer_list<HighLowMarksRecord> records) {
    for (const HighLowMarksRecord& r : records) {
        RefPtr<datacenter::HighLow> record = MakeRef<datacenter::HighLow>();
        record->key = r.key;
        record->high = r.high;
        record->low = r.low;
        list.Add(record);
    }
}

TEST(HighLowMarksTest, NearestLevelsAreTheFirstHighAboveAndTheFirstLowBelowInListOrder) {
    const struct {
        const char* name;
        std::initializer_list<HighLowMarksRecord> records;
        float price;
        float resistance;
        float support;
    } cases[] = {
        {"the first of each side wins, not the closest",
         {{"H20240105", 60.0f, 0.0f},
          {"H20240104", 55.0f, 0.0f},
          {"L20240103", 0.0f, 40.0f},
          {"L20240102", 0.0f, 45.0f}},
         50.0f,
         60.0f,
         40.0f},
        {"a high under the price and a low over it stand for nothing",
         {{"H20240105", 48.0f, 0.0f}, {"L20240104", 0.0f, 52.0f}, {"H20240103", 70.0f, 0.0f}},
         50.0f,
         70.0f,
         0.0f},
        {"a level equal to the price is not beyond it",
         {{"H20240105", 50.0f, 0.0f}, {"L20240104", 0.0f, 50.0f}},
         50.0f,
         0.0f,
         0.0f},
        {"empty keys and other letters are passed over",
         {{"", 90.0f, 10.0f}, {"X20240104", 80.0f, 20.0f}, {"L20240103", 0.0f, 30.0f}},
         50.0f,
         0.0f,
         30.0f},
        {"no records, no levels", {}, 50.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GuardedList<datacenter::HighLow> list;
        FillHighLowMarks(list, c.records);
        const HighLowLevels levels = NearestHighLowLevels(list, c.price);
        EXPECT_EQ(levels.resistance, c.resistance);
        EXPECT_EQ(levels.support, c.support);
    }
}

TEST(HighLowMarksTest, RecordsFallOnTheirBarsOldestFirstAndNeverBeforeTheLastPlaced) {
    const std::vector<std::string> dates = {"20240102", "20240103", "20240104", "20240105"};
    GuardedList<datacenter::HighLow> list;
    // Filed newest first, the walk starts at the list's end: 0104 places first; 0102, walked after it, lies
    // before that bar and places none. An empty key and a date with no bar place none either.
    FillHighLowMarks(list, {{"L20240105", 0.0f, 9.0f},
                            {"H20240102", 12.0f, 0.0f},
                            {"", 0.0f, 0.0f},
                            {"H20240109", 13.0f, 0.0f},
                            {"H20240104", 11.0f, 0.0f}});
    const std::vector<HighLowPlacement> placed = PlaceHighLowMarks(list, dates);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].bar, 2u);
    EXPECT_EQ(placed[0].letter, 'H');
    EXPECT_EQ(placed[1].bar, 3u);
    EXPECT_EQ(placed[1].letter, 'L');
}

TEST(HighLowMarksTest, AMarkSitsAtItsBarsHighOrLowPointingAwayAndAnotherLetterHasNoPrice) {
    const struct {
        char letter;
        float price;
        float direction;
    } cases[] = {{'H', 12.0f, -1.0f}, {'L', 8.0f, 1.0f}, {'X', 0.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        const HighLowBarMark mark = MarkOnBar({3, c.letter}, 12.0f, 8.0f);
        EXPECT_EQ(mark.barIndex, 3.0f);
        EXPECT_EQ(mark.price, c.price);
        EXPECT_EQ(mark.direction, c.direction);
    }
}

TEST(HighLowMarksTest, TheJoiningLineCentresEachMarkOnItsBarAndOffsetsItAwayFromThePrice) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<HighLowBarMark> marks = {
        {5.0f, 12.0f, -1.0f}, {6.0f, 0.0f, 0.0f}, {7.0f, 8.0f, 1.0f}, {8.0f, nan, 1.0f}};
    // A price axis of 10 pixels a unit from 20 down; bars 10 pixels wide from bar 5, the chart at x 100.
    auto priceY = [](float price) { return (20.0f - price) * 10.0f; };
    const struct {
        bool skipUnpriced;
        std::vector<ChartPoint> points;
    } cases[] = {
        {false, {{105.0f, 76.0f}, {115.0f, 200.0f}, {125.0f, 124.0f}}},
        {true, {{105.0f, 76.0f}, {125.0f, 124.0f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skipUnpriced);
        const std::vector<ChartPoint> points =
            HighLowMarkPoints(marks, 100.0f, 5.0f, 10.0f, 4.0f, c.skipUnpriced, priceY);
        ASSERT_EQ(points.size(), c.points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].x, c.points[i].x) << i;
            EXPECT_EQ(points[i].y, c.points[i].y) << i;
        }
    }
}

}  // namespace
