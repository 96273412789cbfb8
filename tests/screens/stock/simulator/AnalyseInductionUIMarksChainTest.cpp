// The stock induction panel's chart built from the service simulator's replies: a stock with 4 day K-lines
// gets its 4 bars with no average yet, and the Marrowin high/low marks land on their own bars (an H and an L
// on the newest day, a letter of another kind on the day before) with the nearest mark prices around the
// last.
#include "screens/stock/AnalyseInductionUI.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "globalfunc/MarketRules.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"
#include "screens/stock/AnalyseInductionUITestPeer.h"

namespace analyseinductionuimarkschaintest {
namespace {

std::time_t& MarksChainSeconds() {
    static std::time_t seconds = 0;
    return seconds;
}
std::time_t MarksChainClock() {
    return MarksChainSeconds();
}

class MarksProbe : public AnalyseInductionUITestPeer<AnalyseInductionUI> {
public:
    using AnalyseInductionUITestPeer<AnalyseInductionUI>::AnalyseInductionUITestPeer;
};

class AnalyseInductionUIMarksChainTest
    : public chaintest::AnalysisPanelChainFixture<MarksProbe, paneltest::StockProbe> {
protected:
    void SetUp() override {
        AnalysisPanelChainFixture::SetUp();
        // After the session: no live quote is merged into the day K-lines.
        MarksChainSeconds() = static_cast<std::time_t>(MarketEpochSeconds(2026, 12, 1, 8, 30, 0));
        SetMarketClock(&MarksChainClock);
    }
    void TearDown() override {
        AnalysisPanelChainFixture::TearDown();
        SetMarketClock(nullptr);
    }
};

}  // namespace

TEST_F(AnalyseInductionUIMarksChainTest, AFourDayStockGetsItsBarsAndTheMarksOfItsDays) {
    owner.SetStock("6904");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Sent("logic/highLow/6904") >= 1 && !panel->bars_.empty(); }));
    SettleFrames();
    ASSERT_EQ(panel->bars_.size(), 4u);
    for (const AnalyseInductionUI::InductionBar& bar : panel->bars_) {
        EXPECT_EQ(bar.sma5, 0.0f);
        EXPECT_EQ(bar.ma8, 0.0f);
        EXPECT_EQ(bar.bias5, 0.0f);
        EXPECT_GT(bar.high, 0.0f);
    }
    // Newest first from the service: H and L of the newest day, X the day before, the price's H on the second
    // day back and an H and an L further back, which 4 days give to the oldest bar. Placed oldest first.
    EXPECT_EQ(panel->bars_[3].markLetters, "LH");
    EXPECT_EQ(panel->bars_[2].markLetters, "X");
    EXPECT_EQ(panel->bars_[1].markLetters, "H");
    EXPECT_EQ(panel->bars_[0].markLetters, "LH");
    ASSERT_EQ(panel->marks_.size(), 6u);
    EXPECT_EQ(panel->marks_.back().barIndex, 3.0f);
    EXPECT_EQ(panel->marks_.back().direction, -1.0f);
    EXPECT_EQ(panel->marks_.back().price, panel->bars_[3].high);
    EXPECT_EQ(panel->marks_[3].direction, 0.0f);
    // Without a quote the last price is 0: the first H of the list is above it, no L is below it.
    EXPECT_EQ(panel->markHigh_, panel->bars_[3].high);
    EXPECT_EQ(panel->markLow_, 0.0f);
}

}  // namespace analyseinductionuimarkschaintest
