// The Kama screen on the simulator's Drexo feed, its clock pinned to a trading morning: the series of a stock
// served under "kamas" and of one served as a bare array led by a short time both fill every minute's bar,
// the score bar and status follow their topics, and a stock changed while another tab shows gets its own
// series.
#include "screens/analysis/AnalyseDrexoKamaUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "net/FinancialDrexoStomp.h"
#include "screens/analysis/AnalyseDrexoKamaUIFixture.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"
#include "screens/analysis/simulator/DrexoFeedSeams.h"
#include "support/PinnedSimulator.h"

namespace analysedrexokamauifeedtest {
namespace {

class AnalyseDrexoKamaUIFeedTest
    : public drexofeedtest::DrexoFeedFixture<AnalyseDrexoKamaUI, kamatest::OwnerProbe> {
protected:
    void SetUp() override {
        DrexoFeedFixture::SetUp();
        AnalyseDrexoKamaUI::SetFivePriceSubscriber(&kamatest::SubscribeFivePriceAlways);
    }
    void TearDown() override {
        AnalyseDrexoKamaUI::SetFivePriceSubscriber(nullptr);
        DrexoFeedFixture::TearDown();
    }
    // The stock selected on the page, then its sixty minutes of the morning.
    void ShowStock(const std::string& key) {
        owner.SetStock(key);
        owner.Notify(SelectedStock::Change::kStock);
        owner.SetMinutes(60);
        owner.Notify(SelectedStock::Change::kMinuteBars);
    }
    // What the screen holds, for a failure's message.
    std::string State() const {
        std::string state =
            "bars " + std::to_string(panel->GetBars().size()) + ", series id '" + panel->GetSeriesId() +
            "', body: " + FinancialDrexoStomp::GetLastBody(panel->GetSeriesTopic()).substr(0, 120);
        return state;
    }
    bool EveryBarScored() const {
        const std::vector<KamaBar>& bars = panel->GetBars();
        return bars.size() == 60 && std::all_of(bars.begin(), bars.end(), [](const KamaBar& bar) {
                   return !bar.kamaText.empty() && !bar.scoreText.empty();
               });
    }
    int32_t LitCells() const {
        int32_t lit = 0;
        for (double cell : panel->GetScoreCells())
            lit += cell > 0.0 ? 1 : 0;
        return lit;
    }
    // The series the feed holds for the stock, read into bars of its sixty minutes.
    std::vector<KamaBar> FeedSeries(const std::string& key) const {
        kamatest::OwnerProbe minutes;
        minutes.SetMinutes(60);
        std::vector<KamaBar> bars = kamascreen::BarsOf(minutes.GetMinuteBars());
        kamascreen::ApplyKamaSeries(FinancialDrexoStomp::GetLastBody("/topic/kamaSeries." + key), bars);
        return bars;
    }
};

TEST_F(AnalyseDrexoKamaUIFeedTest, BothBodyFormsFillEveryMinuteAndTheScoreFollowsItsTopic) {
    // 2330's series comes under "kamas", 2317's as a bare array whose first item has a short time.
    for (const char* key : {"2330", "2317"}) {
        SCOPED_TRACE(key);
        if (!panel)
            OpenPanel();
        ShowStock(key);
        ASSERT_TRUE(RunFeed([&] { return EveryBarScored(); })) << State();
        const std::vector<KamaBar> expected = FeedSeries(key);
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(panel->GetBars()[i].scoreText, expected[i].scoreText) << i;
            EXPECT_FLOAT_EQ(panel->GetBars()[i].kama, expected[i].kama) << i;
        }
        ASSERT_TRUE(RunFeed([&] { return !panel->GetKamaLabel()->caption.empty(); }));
        EXPECT_EQ(panel->GetKamaLabel()->caption.rfind("Kama ", 0), 0u) << panel->GetKamaLabel()->caption;
        // The newest minute's score is the score topic's, which lights a cell per five points.
        const int32_t score = panel->GetBars().back().score;
        ASSERT_TRUE(RunFeed([&] { return LitCells() == score / 5; })) << score;
        panel->Close();
        window.Update(0.0f);
        panel = nullptr;
    }
}

TEST_F(AnalyseDrexoKamaUIFeedTest, AStockChangedOnAnotherTabGetsItsOwnSeries) {
    OpenPanel();
    ShowStock("2330");
    ASSERT_TRUE(RunFeed([&] { return EveryBarScored(); })) << State();
    const std::vector<KamaBar> before = panel->GetBars();
    panel->SetVisible(false);
    ShowStock("2317");
    panel->SetVisible(true);
    owner.Notify(SelectedStock::Change::kMinuteBars);
    ASSERT_TRUE(RunFeed([&] { return EveryBarScored(); })) << State();
    const std::vector<KamaBar> expected = FeedSeries("2317");
    int32_t differing = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(panel->GetBars()[i].kamaText, expected[i].kamaText) << i;
        differing += panel->GetBars()[i].kamaText != before[i].kamaText ? 1 : 0;
    }
    EXPECT_GT(differing, 30);
}

}  // namespace
}  // namespace analysedrexokamauifeedtest
