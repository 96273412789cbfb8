// The Tarvik intraday chart panel's order flow: a show asks for the buy/sell minutes with the day bars and
// the EMA lines, and the lower pane's records, scales and legends come from the model's flow minutes with the
// net flows merged in, as the intraday panel builds them.
#include "screens/analysis/AnalyseTarvikRealtimeChartUIFixture.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "foundation/StringPreset.h"
#include "screens/stock/IntradayFlowPanes.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"

namespace {

constexpr const char* kTarvikSellBuy = "velquor/sellBuyMinutes";
constexpr const char* kTarvikDayBars = "BU1-10001a/2330/999";
constexpr const char* kTarvikFive = "api/ema/5mk/2330";
constexpr const char* kTarvikThirty = "api/ema/30mk/2330";
constexpr const char* kTarvikDaily = "api/ema/23/2330";

class TarvikFlowTest : public tarviktest::TarvikFixture {
protected:
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            panel->Update(0.016f);
            center.UpdateKeptSets(0.016f);
        }
    }
    // The index of the first URL holding `part`, the count when none does.
    size_t FirstSent(const std::string& part) const {
        const auto& urls = connection.urls;
        return static_cast<size_t>(
            std::find_if(urls.begin(), urls.end(),
                         [&](const std::string& url) { return url.find(part) != std::string::npos; }) -
            urls.begin());
    }
    // Three flow minutes (the last with a cut key, as a filler has) and the net flows of the first two.
    void SetFlows() {
        auto minute = [](const char* key, int32_t seconds, int64_t a, int64_t b, int64_t c, int64_t total) {
            SelectedStock::LargeTradeMinute m;
            m.time = key;
            m.seconds = seconds;
            m.value0 = a;
            m.value1 = b;
            m.value2 = c;
            m.value3 = total;
            return m;
        };
        owner.largeTradeSeries_ = {minute("202611300901", 60, 100, -7, 5, 40),
                                   minute("202611300902", 120, 130, -9, 5, 55),
                                   minute("2026113009", 180, 90, -2, 6, 60)};
        auto net = [](const char* key, double flow, float count) {
            auto record = MakeRef<GameCenter::FundsNetFlowData>();
            record->time = key;
            record->figure1 = flow;
            record->figure2 = count;
            return record;
        };
        center.sellBuyMinuteList.Clear();
        center.sellBuyMinuteList.Add(net("202611300901", 2.5, 40.0f));
        center.sellBuyMinuteList.Add(net("202611300902", -1.0, -12.5f));
    }
};

TEST_F(TarvikFlowTest, AShowAsksForTheBuySellMinutesThenTheDayBarsAndTheEmaLines) {
    owner.SetMinutes(61);  // 09:00 to 10:00
    OpenPanel();
    Frames(20);
    EXPECT_EQ(connection.Count(kTarvikSellBuy), 1);
    EXPECT_EQ(connection.Count(kTarvikDayBars), 1);
    EXPECT_EQ(connection.Count(kTarvikFive), 1);
    EXPECT_EQ(connection.Count(kTarvikThirty), 1);
    // The buy/sell minutes go out in the frame the records are built, before the day bars; the EMA lines
    // after them, and the daily EMA-23 only once the day bars have come.
    EXPECT_LT(FirstSent(kTarvikSellBuy), FirstSent(kTarvikDayBars));
    EXPECT_LT(FirstSent(kTarvikDayBars), FirstSent(kTarvikFive));
    EXPECT_LT(FirstSent(kTarvikFive), FirstSent(kTarvikThirty));
    EXPECT_EQ(connection.Count(kTarvikDaily), 0);
    // The span asked is today's, from the first minute's date to the last's.
    const std::string& body = connection.bodies[FirstSent(kTarvikSellBuy)];
    EXPECT_NE(body.find(R"("dateFrom":"20261130","dateTo":"20261130")"), std::string::npos) << body;

    // New minutes ask again.
    owner.Notify(SelectedStock::Change::kMinuteBars);
    Frames(3);
    EXPECT_EQ(connection.Count(kTarvikSellBuy), 2);
}

TEST_F(TarvikFlowTest, TheBuySellReplyMergesTheNetFlowsIntoTheModelsFlowMinutes) {
    owner.SetMinutes(5);
    OpenPanel();
    Frames(3);
    ASSERT_EQ(connection.Count(kTarvikSellBuy), 1);
    SetFlows();
    ASSERT_TRUE(connection.Answer(kTarvikSellBuy, GameCenter::kMsgSellBuyMinutes, 0));
    ASSERT_EQ(panel->flowRecords.size(), 3u);
    // The cut key has no net flow of its own and carries the running sum.
    const double sums[3] = {2.5, 1.5, 1.5};
    const double flows[3] = {2.5, -1.0, 0.0};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(panel->flowRecords[i].netFlowSum, sums[i]) << i;
        EXPECT_DOUBLE_EQ(panel->flowRecords[i].netFlow, flows[i]) << i;
    }
    EXPECT_EQ(panel->flowRecords[1].groups, (std::array<int64_t, 3>{130, -9, 5}));
    EXPECT_DOUBLE_EQ(panel->flowScales_.netFlowMaxAbs, 2.5);
    // The newest flow record is the cursor's until the pointer picks one.
    EXPECT_EQ(panel->crosshairFlowIndex, 2);
    EXPECT_GT(panel->crosshairFlowX, 0);

    // A stock change forgets them; the model's notice builds them again.
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_TRUE(panel->flowRecords.empty());
    owner.Notify(SelectedStock::Change::kLargeTrades);
    EXPECT_EQ(panel->flowRecords.size(), 3u);
}

// The steps of a group are the differences of its running sums in the product role 1, else the minute's
// group total; scales take the largest magnitude of each.
TEST_F(TarvikFlowTest, StepsAndScalesFollowTheProductRole) {
    SetFlows();
    const std::vector<FlowRecord> records = charts::LoadRecords(&owner);
    struct Case {
        bool differences;
        std::array<int64_t, 6> maxima;
        int64_t secondStep;  // the first group's step at the second record
    };
    const Case cases[] = {
        {true, {130, 100, 9, 7, 6, 5}, 30},
        {false, {130, 60, 9, 60, 6, 60}, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.differences);
        EXPECT_EQ(charts::Scale(records, c.differences).maxima, c.maxima);
        const auto legends = charts::LegendTexts(records, 1, c.differences);
        std::string value, step;
        GetText(value, texts::kCount, int64_t{130});
        GetText(step, texts::kCount, c.secondStep);
        EXPECT_NE(legends[0].find(value), std::string::npos) << legends[0];
        EXPECT_NE(legends[1].find(step), std::string::npos) << legends[1];
        // A negative group is in the fall colour.
        EXPECT_NE(legends[2].find(palette::SignHtml(-1.0)), std::string::npos) << legends[2];
    }
    // No record under the cursor (an index a rebuild has left behind): no legend.
    const auto none = charts::LegendTexts(records, 3, true);
    EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](const std::string& text) { return text.empty(); }));
}

}  // namespace
