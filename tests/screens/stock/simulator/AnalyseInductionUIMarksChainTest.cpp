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

namespace analyseinductionuimarkschaintest {
namespace {

std::time_t& MarksChainSeconds() {
    static std::time_t seconds = 0;
    return seconds;
}
std::time_t MarksChainClock() {
    return MarksChainSeconds();
}

class MarksProbe : public AnalyseInductionUI {
public:
    using AnalyseInductionUI::AnalyseInductionUI;
    using AnalyseInductionUI::bars;
    using AnalyseInductionUI::markHigh;
    using AnalyseInductionUI::markLow;
    using AnalyseInductionUI::marks;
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
    ASSERT_TRUE(RunFrames([&] { return Sent("logic/highLow/6904") >= 1 && !panel->bars.empty(); }));
    SettleFrames();
    ASSERT_EQ(panel->bars.size(), 4u);
    for (const AnalyseInductionUI::InductionBar& bar : panel->bars) {
        EXPECT_EQ(bar.sma5, 0.0f);
        EXPECT_EQ(bar.ma8, 0.0f);
        EXPECT_EQ(bar.bias5, 0.0f);
        EXPECT_GT(bar.high, 0.0f);
    }
    // Newest first from the service: H and L of the newest day, X the day before, the price's H on the second
    // day back and an H and an L further back, which 4 days give to the oldest bar. Placed oldest first.
    EXPECT_EQ(panel->bars[3].markLetters, "LH");
    EXPECT_EQ(panel->bars[2].markLetters, "X");
    EXPECT_EQ(panel->bars[1].markLetters, "H");
    EXPECT_EQ(panel->bars[0].markLetters, "LH");
    ASSERT_EQ(panel->marks.size(), 6u);
    EXPECT_EQ(panel->marks.back().barIndex, 3.0f);
    EXPECT_EQ(panel->marks.back().direction, -1.0f);
    EXPECT_EQ(panel->marks.back().price, panel->bars[3].high);
    EXPECT_EQ(panel->marks[3].direction, 0.0f);
    // Without a quote the last price is 0: the first H of the list is above it, no L is below it.
    EXPECT_EQ(panel->markHigh, panel->bars[3].high);
    EXPECT_EQ(panel->markLow, 0.0f);
}

}  // namespace analyseinductionuimarkschaintest
