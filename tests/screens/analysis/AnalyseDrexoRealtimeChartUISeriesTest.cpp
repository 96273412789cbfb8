// The Drexo real-time chart panel's data steps without a window: the 23-bar EMA of the minute bars, the
// service's average volumes, alert times, scout marks, mark levels and volume ratios.
#include "screens/analysis/AnalyseDrexoRealtimeChartUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "foundation/GuardedList.h"
#include "ui/PageHost.h"

namespace analysedrexorealtimechartuiseriestest {
namespace {

using Panel = AnalyseDrexoRealtimeChartUI;

TEST(DrexoEmaStep23Test, SeedsWithTheMeanOf23ClosesThenStepsAByTwelfth) {
    GuardedList<datacenter::MinK> list;
    std::vector<double> closes;
    for (int i = 0; i < 40; ++i) {
        closes.push_back(100.0 + 3.0 * std::sin(i / 4.0) + 0.25 * i);
        RefPtr<datacenter::MinK> bar = MakeRef<datacenter::MinK>();
        bar->close = static_cast<float>(closes.back());
        list.Add(bar);
    }
    // The exponential average with alpha 1/12 started from the mean (pandas' ewm(alpha=1/12, adjust=False)
    // over the mean and the later closes), in its closed form: the mean and every later close weighted apart.
    double mean = 0.0;
    for (int i = 0; i <= 22; ++i)
        mean += closes[static_cast<size_t>(i)] / 23.0;
    const double alpha = 1.0 / 12.0;
    float previous = 0.0f;
    for (int32_t n = 0; n < 40; ++n) {
        previous = Panel::EmaStep23(list, n, previous);
        if (n < 22) {
            EXPECT_EQ(previous, 0.0f) << n;
            continue;
        }
        double expected = std::pow(1.0 - alpha, n - 22) * mean;
        for (int32_t k = 23; k <= n; ++k)
            expected += alpha * std::pow(1.0 - alpha, n - k) * closes[static_cast<size_t>(k)];
        EXPECT_NEAR(previous, expected, 1e-3) << n;
    }
}

TEST(DrexoAverageStepsTest, FillsTheMinutesBeforeTheFirstAndHoldsAMalformedTimeToTheDay) {
    // 09:05 ends at 09:06: five filler minutes stand before it.
    const std::vector<Panel::AverageVolumeStep> steps = Panel::AverageStepsOf({"905_12.5", "906_7.5"});
    ASSERT_EQ(steps.size(), 7u);
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(steps[static_cast<size_t>(i)].seconds, 60 * (i + 1));
        EXPECT_EQ(steps[static_cast<size_t>(i)].volume, 0.0f);
    }
    EXPECT_EQ(steps[5].seconds, 360);
    EXPECT_FLOAT_EQ(steps[5].cumulative, 12.5f);
    EXPECT_EQ(steps[6].seconds, 420);
    EXPECT_FLOAT_EQ(steps[6].cumulative, 20.0f);

    // A time of 99:99 makes no flood of filler minutes (at most the day's 270); one before the last step
    // (a time before the day, a cut-off "9x05") has no minute of its own and counts nothing.
    const std::vector<Panel::AverageVolumeStep> odd =
        Panel::AverageStepsOf({"900_1", "9999_2", "-730_3", "nonsense"});
    ASSERT_EQ(odd.size(), 270u);
    EXPECT_EQ(odd[1].seconds, 120);
    EXPECT_EQ(odd.back().seconds, Panel::kDaySeconds);
    EXPECT_FLOAT_EQ(odd.back().cumulative, 3.0f);
    const std::vector<Panel::AverageVolumeStep> cut = Panel::AverageStepsOf({"900_1", "9x05_4", "902_2"});
    ASSERT_EQ(cut.size(), 3u);
    EXPECT_EQ(cut[2].seconds, 180);
    EXPECT_FLOAT_EQ(cut[2].cumulative, 3.0f);

    const Panel::AverageScales scales = Panel::AverageScalesOf(steps);
    EXPECT_EQ(scales.volumeMax, 16);      // 12.5 -> 13 -> 16
    EXPECT_EQ(scales.cumulativeMax, 24);  // 20 -> 21 -> 24
    const Panel::AverageScales none = Panel::AverageScalesOf({});
    EXPECT_EQ(none.volumeMax, 4);
    EXPECT_EQ(none.cumulativeMax, 4);
}

TEST(DrexoAlertTimeTest, AMinuteBegunCountsAsTheNext) {
    const struct {
        const char* text;
        int32_t seconds;
    } cases[] = {{"2026/11/30 10:15:00", 4500},
                 {"2026/11/30 10:15:01", 4560},
                 {"2026-11-30 09:00:59", 60},
                 {"2026/11/30 13:30:00", 16200},
                 {"2026/11/30", -1},
                 {"", -1},
                 {"2026/11/30 25:00:00", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(Panel::AlertSecondsOf(c.text), c.seconds) << c.text;
}

TEST(DrexoScoutMarksTest, EachMinuteCarriesTheLettersOfItsKindSoFar) {
    SymbolAlertMarks alerts;
    const struct {
        const char* type;
        const char* time;
        float price;
    } rows[] = {{"l1", "2026/11/30 09:10:00", 50.1f},
                {"s", "2026/11/30 09:20:30", 50.4f},
                {"long", "2026/11/30 09:21:00", 50.6f},
                {"l", "2026/11/30 09:40:00", 50.2f},
                {"", "2026/11/30 09:50:00", 49.0f}};
    for (const auto& row : rows) {
        alerts.types.push_back(row.type);
        alerts.times.push_back(row.time);
        alerts.prices.push_back(row.price);
    }
    const std::vector<Panel::SignalMark> marks = Panel::ScoutMarksOf(alerts);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0].seconds, 600);
    EXPECT_EQ(marks[0].kinds, "l");
    // The short alert at 09:20:30 and the long one at 09:21 share a minute: the later one's letters stand.
    EXPECT_EQ(marks[1].seconds, 1260);
    EXPECT_EQ(marks[1].kinds, "ll");
    EXPECT_FLOAT_EQ(marks[1].price, 50.6f);
    EXPECT_EQ(marks[2].kinds, "lll");

    SymbolAlertMarks six;
    for (int i = 0; i < 6; ++i) {
        six.types.push_back("s");
        six.times.push_back("2026/11/30 09:30:00");
        six.prices.push_back(49.5f);
    }
    const std::vector<Panel::SignalMark> stacked = Panel::ScoutMarksOf(six);
    ASSERT_EQ(stacked.size(), 1u);
    EXPECT_EQ(stacked[0].kinds, "ssssss");
}

// Minutes 09:01, 09:02, ... with the given closes.
std::vector<MinuteRecord> PointsWithCloses(const std::vector<float>& closes) {
    std::vector<MinuteRecord> points;
    for (size_t i = 0; i < closes.size(); ++i) {
        MinuteRecord point;
        point.time = static_cast<int32_t>(60 * (i + 1));
        point.close = closes[i];
        points.push_back(point);
    }
    return points;
}

TEST(DrexoMarkLevelTest, FewPointsTakeTheCentreAndTenPointsTheThirdClose) {
    const std::vector<MinuteRecord> early = PointsWithCloses({99.0f, 99.5f, 100.0f, 100.0f, 100.0f});
    const std::vector<float> falling = {110, 109, 108, 107, 106, 105, 104, 103, 102, 101, 100, 100};
    const std::vector<float> flat = {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100};
    const struct {
        const char* name;
        std::vector<MinuteRecord> points;
        Panel::SignalMark mark;
        double centre;
        float level;
    } cases[] = {
        // Five minutes into the day, the close of the mark's minute 100.
        {"long above the centre", early, {300, "l", 100.0f, 0.0f}, 98.0, 99.0f},
        {"long below the centre", early, {300, "l", 100.0f, 0.0f}, 102.0, 98.5f},
        {"short below the centre", early, {300, "s", 100.0f, 0.0f}, 102.0, 101.0f},
        {"short above the centre", early, {300, "s", 100.0f, 0.0f}, 98.0, 101.5f},
        {"a minute begun counts as the next", early, {241, "l", 100.0f, 0.0f}, 98.0, 99.0f},
        // Eleven points before the mark: the falling closes 110..101 sorted up give 103 as the third.
        {"long over the third close", PointsWithCloses(falling), {660, "l", 104.0f, 0.0f}, 100.0, 103.0f},
        {"long under the third close",
         PointsWithCloses(falling),
         {660, "l", 102.0f, 0.0f},
         100.0,
         102.0f * 0.995f},
        {"short under the third close", PointsWithCloses(falling), {660, "s", 107.0f, 0.0f}, 100.0, 108.0f},
        // Equal closes are taken once: fewer than four give the price's own step.
        {"flat closes", PointsWithCloses(flat), {660, "s", 100.0f, 0.0f}, 100.0, 100.5f},
        {"two letters", early, {300, "ll", 100.0f, 0.0f}, 98.0, 0.0f},
        {"after the last point", early, {900, "l", 100.0f, 0.0f}, 98.0, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Panel::MarkLevelOf(c.mark, c.points, c.centre), c.level, 1e-4) << c.name;
}

TEST(DrexoVolumeRatioTest, AMinuteBefore0901OrPastTheAveragesHasNoRatio) {
    const std::vector<Panel::AverageVolumeStep> steps = {
        {60, 10.0f, 10.0f}, {120, 0.0f, 0.0f}, {180, 30.0f, 40.0f}};
    EXPECT_FLOAT_EQ(Panel::VolumeRatioOf(60, 15, steps), 1.5f);
    EXPECT_FLOAT_EQ(Panel::VolumeRatioOf(180, 20, steps), 0.5f);
    EXPECT_EQ(Panel::VolumeRatioOf(120, 20, steps), 0.0f);  // an average of 0 divides nothing
    EXPECT_EQ(Panel::VolumeRatioOf(0, 20, steps), 0.0f);
    EXPECT_EQ(Panel::VolumeRatioOf(-300, 20, steps), 0.0f);
    EXPECT_EQ(Panel::VolumeRatioOf(240, 20, steps), 0.0f);
    EXPECT_EQ(Panel::VolumeRatioTop(0.7f), 2.0f);
    EXPECT_EQ(Panel::VolumeRatioTop(0.0f), 2.0f);
    EXPECT_EQ(Panel::VolumeRatioTop(1.0f), 1.0f);
    EXPECT_EQ(Panel::VolumeRatioTop(2.3f), 3.0f);
    EXPECT_EQ(Panel::VolumeRatioTop(std::nanf("")), 2.0f);
}

}  // namespace
}  // namespace analysedrexorealtimechartuiseriestest
