// The chips panel's board and bars: the institutional totals, circles and summary lines of a period, the
// data date, the 100-day series with its averages (against numpy), the scales and the cross-hair's bar.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "screens/analysis/AnalyseChipsUIFixture.h"
#include "support/TestSupport.h"

namespace {

using chipstest::CorporateDay;

class AnalyseChipsUIBoardTest : public chipstest::PanelFixture {
protected:
    // Three institutional days, listed oldest first as the service sends them, and an indicator row.
    void FillBoard() {
        chipstest::FillCandles(center, std::vector<float>(40, 50.0f));
        chipstest::FillCorporate(center, {{"20260821", 100.0f, -50.0f, 0.0f, 7, 8, 9, 30, 0},
                                          {"20260824", 200.0f, 25.0f, 0.0f, 1, 2, 3, 20, 0},
                                          {"20260825", 300.0f, -125.0f, 0.0f, 10, -20, 5, 10, 40}});
        RefPtr<datacenter::IndicatorData> old = chipstest::IndicatorRow("20260824");
        old->num5 = 111;
        RefPtr<datacenter::IndicatorData> row = chipstest::IndicatorRow("20260825");
        row->num5 = 1234;         // B of 1 day
        row->real7 = 12.5f;       // F of 1 day
        row->num6 = 4321;         // W of 1 day
        row->num22to28[0] = -77;  // B of 2 days
        chipstest::FillIndicators(center, {old, row});
    }
};

TEST_F(AnalyseChipsUIBoardTest, TotalsCirclesAndSummaryLinesOfAPeriod) {
    OpenPanel();
    FillBoard();
    struct Case {
        int32_t days;
        double foreign, trust;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // The newest day only: its ratio quantities give 100 x 10 / 40.
        {1, 300000.0, -125000.0, {"1234張", "12.50%", "-5張", "4321 人", "25.0"}},
        // Two days: the 2-day columns; the ratio sums both days' quantities.
        {2, 500000.0, -100000.0, {"-77張", "0.00%", "1張", "0 人", "75.0"}},
        // No days (a free range): zero totals, the lines show zeros and the ratio, over 0, no figure.
        {0, 0.0, 0.0, {"0張", "0.00%", "0張", "0 人", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        panel->BuildInstitutionalSummary(c.days);
        EXPECT_DOUBLE_EQ(panel->foreignTotal_, c.foreign);
        EXPECT_DOUBLE_EQ(panel->trustTotal_, c.trust);
        EXPECT_DOUBLE_EQ(panel->dealerTotal_, 0.0);
        EXPECT_EQ(panel->chipsViewer_->items, c.lines);
        // The data date is the newest institutional day's, through the hint's format.
        EXPECT_NE(panel->updateLabel_->caption.find("0825"), std::string::npos)
            << panel->updateLabel_->caption;
    }
    // Zero totals read white; the circles are whole remainders.
    EXPECT_EQ(panel->foreignLabel_->font.textColor, (VCColor{1.0f, 1.0f, 1.0f, 1.0f}));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_LE(panel->arcs_[i].size(), 4u) << i;  // a sector of no sweep: the centre and its one rim point
}

TEST_F(AnalyseChipsUIBoardTest, CircleSweepsFollowTheSharesEndToEnd) {
    OpenPanel();
    FillBoard();
    panel->BuildInstitutionalSummary(
        1);  // trust -125000, foreign 300000, dealer 0: shares 125/425, 300/425, 0
    EXPECT_EQ(panel->foreignLabel_->font.textColor, (VCColor{225 / 255.0f, 59 / 255.0f, 59 / 255.0f, 1.0f}));
    EXPECT_EQ(panel->creditLabel_->font.textColor, (VCColor{49 / 255.0f, 169 / 255.0f, 49 / 255.0f, 1.0f}));
    // Each sector starts where the previous one ended (from 180 degrees), each remainder completes its
    // circle; the first points after the centre are the rims at the start angles.
    for (size_t i = 0; i < 6; ++i) {
        ASSERT_GE(panel->arcs_[i].size(), 4u) << i;
        EXPECT_FLOAT_EQ(panel->arcs_[i][0], 0.5f);
        EXPECT_FLOAT_EQ(panel->arcs_[i][1], 0.5f);
    }
    // The trust sector starts at 180 degrees: the bottom middle of the unit square.
    EXPECT_NEAR(panel->arcs_[0][2], 0.5f, 1e-4);
    EXPECT_NEAR(panel->arcs_[0][3], 1.0f, 1e-4);
    // The dealer's share is 0: its remainder is the whole circle, its sector a single rim point.
    EXPECT_EQ(panel->arcs_[2].size(), 4u);
    EXPECT_GE(panel->arcs_[5].size(), 12u);
}

TEST_F(AnalyseChipsUIBoardTest, TheDataDateIsCutWholeOnACharacterBoundary) {
    OpenPanel();
    FillBoard();
    // A format that repeats wide characters past the label's 62 bytes.
    panel->updateLabel_->hint = std::string(30, 'x') + "資料資料資料資料資料資料資料 %s";
    panel->BuildInstitutionalSummary(1);
    const std::string& caption = panel->updateLabel_->caption;
    EXPECT_LE(caption.size(), AnalyseChipsUI::kUpdateLabelBytes);
    EXPECT_EQ((caption.size() - 30) % 3, 0u) << caption;
}

TEST_F(AnalyseChipsUIBoardTest, MovingAveragesMatchNumpyMeans) {
    if (std::system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Debian's python3-numpy is not installed";
    OpenPanel();
    // 120 seeded closes: the series keeps the newest 100.
    std::vector<float> closes;
    uint32_t seed = 12345;
    float price = 80.0f;
    for (int i = 0; i < 120; ++i) {
        seed = seed * 1103515245u + 12345u;
        price *= 1.0f + (static_cast<float>((seed >> 8) % 2001) - 1000.0f) / 40000.0f;
        closes.push_back(std::round(price * 100.0f) / 100.0f);
    }
    chipstest::FillCandles(center, closes);
    panel->BuildBars();
    ASSERT_EQ(panel->bars_.size(), 100u);

    testsupport::ScopedTempDir folder;
    const std::string input = folder.File("closes.txt");
    const std::string output = folder.File("means.txt");
    {
        std::ofstream out(input);
        for (size_t i = 20; i < closes.size(); ++i)
            out << closes[i] << "\n";
    }
    // Means of the closes of the same 100 bars; 0 while fewer bars exist.
    const std::string script =
        "import numpy as np, sys\n"
        "c = np.loadtxt(sys.argv[1], dtype=np.float64)\n"
        "with open(sys.argv[2], 'w') as f:\n"
        "    for j in range(len(c)):\n"
        "        f.write(' '.join(repr(c[j-n+1:j+1].mean() if j + 1 >= n else 0.0) for n in (5, 10, 20, 60)) "
        "+ '\\n')\n";
    const std::string scriptFile = folder.File("means.py");
    std::ofstream(scriptFile) << script;
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + scriptFile + "' '" + input + "' '" + output + "'").c_str()),
              0);
    std::ifstream in(output);
    for (size_t j = 0; j < panel->bars_.size(); ++j) {
        double expected[4] = {};
        ASSERT_TRUE(in >> expected[0] >> expected[1] >> expected[2] >> expected[3]) << j;
        const IndicatorBar& bar = panel->bars_[j].bar;
        const float got[4] = {bar.sma5, bar.sma10, bar.sma20, bar.sma60};
        for (int k = 0; k < 4; ++k) {
            // 32-bit sums of closes near 80: a relative tolerance fit for float.
            EXPECT_NEAR(got[k], expected[k], std::max(1e-5 * expected[k], 1e-6)) << j << " " << k;
        }
    }
}

TEST_F(AnalyseChipsUIBoardTest, BarsFillThePaneAndScalesCoverTheVisibleBars) {
    OpenPanel();
    std::vector<float> closes(30, 50.0f);
    closes[10] = 60.0f;
    closes[20] = 60.0f;  // the same highest high twice: the earlier bar carries the mark
    closes[5] = 40.0f;
    chipstest::FillCandles(center, closes);
    panel->BuildBars();
    ASSERT_EQ(panel->bars_.size(), 30u);
    EXPECT_EQ(panel->stack_.VisibleCount(), 30);
    EXPECT_FLOAT_EQ(panel->stack_.BarWidth() * 30.0f, static_cast<float>(panel->rightChartPanel_->width));
    EXPECT_EQ(panel->highestBar_, 10);
    EXPECT_EQ(panel->lowestBar_, 5);
    EXPECT_GE(panel->priceTop_, 61.0f);
    EXPECT_LE(panel->priceBottom_, 39.0f);
    EXPECT_EQ(panel->volumeAxisMax_, 600);  // largest volume 529
    // Fewer than 5 bars before it: no 5-day average.
    EXPECT_EQ(panel->bars_[3].bar.sma5, 0.0f);
    EXPECT_GT(panel->bars_[4].bar.sma5, 0.0f);
    // The first bar carries its month.
    EXPECT_EQ(panel->bars_[0].bar.axisLabel, "07");
}

TEST_F(AnalyseChipsUIBoardTest, CrossHairPicksTheBarUnderThePointerAndSurvivesARebuild) {
    OpenPanel();
    chipstest::FillCandles(center, std::vector<float>(40, 50.0f));
    panel->BuildBars();
    const float w = panel->stack_.BarWidth();
    ASSERT_GT(w, 0.0f);
    VCEventArgs at;
    at.x = static_cast<int32_t>(w * 7.5f);
    panel->OnChartDoubleClick(panel->rightChartPanel_, at);
    EXPECT_TRUE(panel->stack_.CursorOn());
    EXPECT_EQ(panel->stack_.CursorSlot(), 7);
    // Left of every bar selects bar 0; right of every bar keeps the selection.
    at.x = -20;
    panel->OnChartPointerMove(panel->rightChartPanel_, at);
    EXPECT_EQ(panel->stack_.CursorSlot(), 0);
    at.x = static_cast<int32_t>(w * 39.5f);
    panel->OnChartPointerMove(panel->rightChartPanel_, at);
    EXPECT_EQ(panel->stack_.CursorSlot(), 39);
    at.x = panel->rightChartPanel_->width + 50;
    panel->OnChartPointerMove(panel->rightChartPanel_, at);
    EXPECT_EQ(panel->stack_.CursorSlot(), 39);

    // The series shrinks before the next update shows the chosen bar: the index is checked, not followed.
    chipstest::FillCandles(center, std::vector<float>(35, 50.0f));
    panel->BuildBars();
    EXPECT_LT(panel->pendingBar_, 35);
    EXPECT_EQ(panel->stack_.CursorSlot(), -1);
    panel->Update(0.016f);
    EXPECT_FALSE(panel->priceViewer_->source.empty());

    // A double click again ends the cross-hair.
    panel->OnChartDoubleClick(panel->rightChartPanel_, at);
    EXPECT_FALSE(panel->stack_.CursorOn());
}

TEST_F(AnalyseChipsUIBoardTest, NoCandleYetLeavesAUsableBarWidth) {
    OpenPanel(false);
    // The first resize comes before any candle: the width divides by the default window, never by 0.
    EXPECT_TRUE(std::isfinite(panel->stack_.BarWidth()));
    EXPECT_GT(panel->stack_.BarWidth(), 0.0f);
    panel->BuildBars();  // no candles held
    EXPECT_TRUE(panel->bars_.empty());
    EXPECT_TRUE(std::isfinite(panel->stack_.BarWidth()));
}

TEST_F(AnalyseChipsUIBoardTest, ThePeriodsBrokerSumOutgrows32Bits) {
    OpenPanel();
    const std::vector<std::string> days = chipstest::TradingDays(100);
    chipstest::FillCandles(center, std::vector<float>(100, 500.0f));
    panel->periodDays_ = 100;
    panel->detailNameLabel_->caption = "1020";
    panel->dailySymbol_ = "2330";
    panel->dailyBroker_ = "1020";
    center.brokerTopTable.dailyRows.clear();
    for (const std::string& day : days)
        center.brokerTopTable.dailyRows.push_back(
            chipstest::Broker("1020", "合庫", 2100000000u, 0u, 500.0f, 0.0f, day));
    panel->BuildBars();
    // 100 days of 2.1 billion shares: 210 million lots over the period.
    std::string state;
    for (const std::string& line : panel->stateViewer_->source)
        state += line;
    EXPECT_NE(state.find("210000000"), std::string::npos) << state;
    EXPECT_NE(state.find("#e13b3b"), std::string::npos) << state;
    EXPECT_EQ(panel->netAxisMax_, 2100000);
}

}  // namespace
