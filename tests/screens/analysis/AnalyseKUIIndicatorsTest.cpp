// The K-line analysis panel's indicator pass against numpy and pandas, the newest bar's pass against a full
// pass over the same bars, and the value window's ranges, volume top and price-volume profile.
#include "screens/analysis/AnalyseKUIFixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "support/TestSupport.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace analysekuiindicatorstest {
using namespace klinetest;

namespace {

// A random walk around 100 with wicks, a stretch locked at the limit (open = high = low = close, no move for
// fifteen bars), a day that traded nothing, turnover near the day's prices and three cost weights.
std::vector<IndicatorBar> Fixture300() {
    std::mt19937 random(20260102);
    std::normal_distribution<double> move(0.0, 0.015);
    std::uniform_real_distribution<double> wick(0.0, 0.01);
    std::uniform_int_distribution<int32_t> lots(1, 40000);
    std::uniform_int_distribution<int32_t> weight(1, 1000);
    std::vector<IndicatorBar> bars;
    double price = 100.0;
    for (int32_t i = 0; i < 300; ++i) {
        IndicatorBar bar;
        const double open = price;
        const bool locked = i >= 140 && i < 155;
        if (!locked)
            price *= std::exp(move(random));
        bar.open = static_cast<float>(open);
        bar.close = static_cast<float>(price);
        bar.high = locked ? bar.close : static_cast<float>(std::max(open, price) * (1.0 + wick(random)));
        bar.low = locked ? bar.close : static_cast<float>(std::min(open, price) * (1.0 - wick(random)));
        bar.volume = bar.dayVolume = i == 210 ? 0 : lots(random);
        bar.amount = bar.volume * 1000.0 * (open + price) / 2.0;
        bar.costWeight1 = weight(random);
        bar.costWeight2 = i % 7 == 3 ? 0 : weight(random);
        bar.costWeight3 = bar.volume;
        bars.push_back(bar);
    }
    return bars;
}

struct FloatCell {
    const char* name;
    float IndicatorBar::*cell;
};
#define CELL(name) FloatCell{#name, &IndicatorBar::name}
const FloatCell kCells[] = {
    CELL(sma5),       CELL(sma10),     CELL(sma20),      CELL(sma60),       CELL(sma120),     CELL(sma240),
    CELL(ema5),       CELL(ema10),     CELL(ema20),      CELL(ema23),       CELL(ema60),      CELL(ema120),
    CELL(ema240),     CELL(volSma5),   CELL(volSma10),   CELL(volSma20),    CELL(volSma60),   CELL(volSma120),
    CELL(volSma240),  CELL(macdFast),  CELL(macdSlow),   CELL(macdSignalState), CELL(macd), CELL(osc),
    CELL(rsi5),       CELL(rsiUp5),    CELL(rsiDown5),   CELL(rsi10),       CELL(rsiUp10),    CELL(rsiDown10),
    CELL(k9),         CELL(d9),        CELL(bollUpper1), CELL(bollLower1),  CELL(bollUpper2), CELL(bollLower2),
    CELL(atr10),      CELL(atr14),     CELL(plusDm14),   CELL(minusDm14),   CELL(plusDi14),   CELL(minusDi14),
    CELL(adx14),      CELL(keltnerMid), CELL(keltnerUpper), CELL(keltnerLower), CELL(keltnerMidState),
    CELL(averageCost1), CELL(averageCost2), CELL(averageCost3), CELL(sarExtreme), CELL(sarStep), CELL(bias5),
};
#undef CELL

std::set<std::string> DifferingCells(const IndicatorBar& a, const IndicatorBar& b) {
    std::set<std::string> names;
    for (const FloatCell& c : kCells)
        if (std::memcmp(&(a.*c.cell), &(b.*c.cell), sizeof(float)) != 0)
            names.insert(c.name);
    if (a.breakout != b.breakout)
        names.insert("breakout");
    if (std::memcmp(&a.sar, &b.sar, sizeof(double)) != 0 || a.sarTrend != b.sarTrend || a.sarFlip != b.sarFlip)
        names.insert("sar");
    return names;
}

std::vector<std::map<std::string, double>> ReadCsv(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> header;
    std::vector<std::map<std::string, double>> rows;
    if (!std::getline(in, line))
        return rows;
    std::stringstream names(line);
    for (std::string name; std::getline(names, name, ',');)
        header.push_back(name);
    while (std::getline(in, line)) {
        std::stringstream fields(line);
        auto& row = rows.emplace_back();
        size_t column = 0;
        for (std::string field; std::getline(fields, field, ',') && column < header.size(); ++column)
            row[header[column]] = std::strtod(field.c_str(), nullptr);
    }
    return rows;
}

bool ReferenceToolsPresent() {
    return std::system("/usr/bin/python3 -c 'import numpy, pandas' >/dev/null 2>&1") == 0;
}

// The pass and the window on the panel opened as its frame opens it.
class AnalyseKUIIndicatorsTest : public PanelFixture {};

}  // namespace

TEST_F(AnalyseKUIIndicatorsTest, ThePassOverThreeHundredBarsMatchesNumpyAndPandas) {
    if (!ReferenceToolsPresent())
        GTEST_SKIP() << "Debian's python3-numpy and python3-pandas are not installed";
    OpenPanel();
    panel->bars_ = Fixture300();
    testsupport::ScopedTempDir folder;
    {
        std::ofstream out(folder.File("bars.csv"));
        out << "open,high,low,close,volume,amount,w1,w2,w3\n";
        char line[256];
        for (const IndicatorBar& bar : panel->bars_) {
            std::snprintf(line, sizeof line, "%.9g,%.9g,%.9g,%.9g,%d,%.17g,%d,%d,%d\n", bar.open, bar.high, bar.low,
                          bar.close, bar.volume, bar.amount, bar.costWeight1, bar.costWeight2, bar.costWeight3);
            out << line;
        }
    }
    const std::string command = "/usr/bin/python3 '" +
                                testsupport::SourcePath("tests/screens/analysis/kline_reference.py") + "' '" +
                                folder.File("bars.csv") + "' '" + folder.File("reference.csv") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto reference = ReadCsv(folder.File("reference.csv"));
    ASSERT_EQ(reference.size(), panel->bars_.size());

    panel->ComputeIndicators();

    // Tolerances relative to each value's size (the price level, the volume level, 100 for the oscillators
    // and the bias), about ten times what 32-bit floats lose over this walk; a wrong window, seed or weight
    // misses them by orders of magnitude.
    float price = 0.0f, volume = 0.0f;
    for (const IndicatorBar& bar : panel->bars_) {
        price = std::max(price, bar.high);
        volume = std::max(volume, static_cast<float>(bar.volume));
    }
    const struct {
        std::vector<const char*> cells;
        float scale;
        double relative;
    } checks[] = {
        {{"sma5", "sma10", "sma20", "sma60", "sma120", "sma240"}, price, 5e-6},
        {{"volSma5", "volSma10", "volSma20", "volSma60", "volSma120", "volSma240"}, volume, 1e-6},
        {{"ema5", "ema10", "ema20", "ema23", "ema60", "ema120", "ema240"}, price, 4e-6},
        {{"macdFast", "macdSlow", "macdSignalState", "macd", "osc"}, price, 2e-6},
        {{"bollUpper1", "bollLower1", "bollUpper2", "bollLower2"}, price, 3e-6},
        {{"atr10", "atr14", "plusDm14", "minusDm14", "keltnerMid", "keltnerUpper", "keltnerLower"}, price, 2e-6},
        {{"averageCost1", "averageCost2", "averageCost3"}, price, 3e-7},
        {{"rsi5", "rsi10", "k9", "d9", "plusDi14", "minusDi14", "adx14"}, 100.0f, 2e-6},
        {{"bias5"}, 100.0f, 2e-6},
    };
    std::map<std::string, float IndicatorBar::*> byName;
    for (const FloatCell& c : kCells)
        byName[c.name] = c.cell;
    for (const auto& check : checks) {
        for (const char* name : check.cells) {
            ASSERT_TRUE(byName.count(name) && reference[0].count(name)) << name;
            double worst = 0.0;
            size_t worstBar = 0;
            for (size_t i = 0; i < panel->bars_.size(); ++i) {
                const double gap = std::fabs(panel->bars_[i].*byName[name] - reference[i].at(name));
                if (!(gap <= worst))
                    worst = gap, worstBar = i;
            }
            EXPECT_LE(worst, check.relative * check.scale)
                << name << " at bar " << worstBar << ": " << panel->bars_[worstBar].*byName[name]
                << " against " << reference[worstBar].at(name);
        }
    }
}

TEST_F(AnalyseKUIIndicatorsTest, TheNewestBarsPassAfterALiveQuoteMatchesAFullPassOverTheSameBars) {
    OpenPanel();
    const struct {
        const char* name;
        size_t bars;
        bool append;  // a new trading day, else today's bar updated
        std::set<std::string> differing;
    } cases[] = {
        {"300 bars, today's bar updated", 300, false, {}},
        {"300 bars, a new day appended", 300, true, {}},
        // The kit's first full pass seeds bar 0's Keltner state from bar 1's price after bar 1 took its
        // middle line from 0; a second full pass starts bar 1 from that seed, so short chains part.
        {"3 bars, a new day appended", 3, true, {"keltnerLower", "keltnerMid", "keltnerMidState", "keltnerUpper"}},
        {"5 bars, today's bar updated", 5, false, {"keltnerLower", "keltnerMid", "keltnerMidState", "keltnerUpper"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<IndicatorBar> fixture = Fixture300();
        fixture.resize(c.bars);
        panel->barMode_ = AnalyseKUI::kModeDay;
        panel->bars_ = fixture;
        panel->bars_.back().pickDate = c.append ? "2026/01/01" : "2026/01/02";
        panel->ComputeIndicators();
        const float last = panel->bars_.back().close;
        char match[96];
        std::snprintf(match, sizeof match, "%.2f,1,%d,%.2f,20260102103000,0,0", last * 1.03, 51234, last * 0.99);
        char highLow[64];
        std::snprintf(highLow, sizeof highLow, "%.2f,%.2f", last * 1.05, last * 0.97);
        Quote(match, highLow);
        panel->MergeLiveQuote();  // runs the newest bar's pass
        ASSERT_EQ(panel->bars_.size(), c.bars + (c.append ? 1 : 0));
        EXPECT_EQ(panel->bars_.back().volume, 51234);
        std::vector<IndicatorBar> full = panel->bars_;
        std::swap(full, panel->bars_);
        panel->ComputeIndicators();
        std::swap(full, panel->bars_);
        EXPECT_EQ(DifferingCells(panel->bars_.back(), full.back()), c.differing);
    }
}

TEST_F(AnalyseKUIIndicatorsTest, FewBarsLeaveTheMeansAndTheBiasAtZero) {
    OpenPanel();
    panel->bars_ = Fixture300();
    panel->bars_.resize(4);
    panel->ComputeIndicators();
    for (const IndicatorBar& bar : panel->bars_) {
        EXPECT_EQ(bar.sma5, 0.0f);
        EXPECT_EQ(bar.bias5, 0.0f);
    }
    EXPECT_FLOAT_EQ(panel->bars_[0].ema5, panel->bars_[0].close);
}

TEST_F(AnalyseKUIIndicatorsTest, TheValueWindowFollowsTheVisibleBarsAndTheOverlaysThatAreOn) {
    OpenPanel();  // day mode: every box is in the row
    using Check = AnalyseKUI::CheckBox;
    const struct {
        const char* name;
        int32_t mode;
        std::vector<Check> ticked;
        std::function<void(std::vector<IndicatorBar>&)> bars;
        std::function<void(const PanelProbe&)> check;
    } cases[] = {
        {"lows and highs from 90 to 110, no overlay: 115 to 85 in six labels",
         AnalyseKUI::kModeDay,
         {},
         [](auto& bars) {
             bars = {Bar(100, 110, 100, 105, 10), Bar(100, 105, 90, 95, 10)};
         },
         [](const PanelProbe& p) {
             EXPECT_FLOAT_EQ(p.priceTop_, 115.0f);
             EXPECT_FLOAT_EQ(p.priceBottom_, 85.0f);
             EXPECT_EQ(p.highestSlot_, 0);
             EXPECT_EQ(p.lowestSlot_, 1);
             ASSERT_EQ(p.priceLabels_.size(), 6u);
             EXPECT_EQ(p.priceLabels_[0].text, "115.0");
             EXPECT_EQ(p.priceLabels_[5].text, "85.0");
             EXPECT_EQ(p.priceLabels_[0].y, 0);
             EXPECT_EQ(p.priceLabels_[5].y, p.chartPanel_->height);
         }},
        {"the second band widens the range; its zeros do not",
         AnalyseKUI::kModeDay,
         {AnalyseKUI::kBoll2Check},
         [](auto& bars) {
             bars = {Bar(100, 110, 100, 105, 10), Bar(100, 105, 90, 95, 10)};
             bars[1].bollUpper2 = 120.0f;
         },
         [](const PanelProbe& p) {
             EXPECT_FLOAT_EQ(p.priceTop_, 130.0f);  // 90 to 120: 1.1 x 30 below 50, step 10, span 50
             EXPECT_FLOAT_EQ(p.priceBottom_, 80.0f);
         }},
        {"a cost box the week row does not hold is off",
         AnalyseKUI::kModeWeek,
         {AnalyseKUI::kMainforceCheck},
         [](auto& bars) {
             bars = {Bar(100, 110, 100, 105, 10), Bar(100, 105, 90, 95, 10)};
             bars[0].screenFigure1 = 300.0f;
         },
         [](const PanelProbe& p) { EXPECT_FLOAT_EQ(p.priceTop_, 115.0f); }},
        {"largest volume 850",
         AnalyseKUI::kModeDay,
         {},
         [](auto& bars) { bars = {Bar(10, 11, 9, 10, 850)}; },
         [](const PanelProbe& p) { EXPECT_EQ(p.volumeTop_, 900); }},
        {"largest volume 1000",
         AnalyseKUI::kModeDay,
         {},
         [](auto& bars) { bars = {Bar(10, 11, 9, 10, 1000)}; },
         [](const PanelProbe& p) { EXPECT_EQ(p.volumeTop_, 2000); }},
        {"largest volume 12345",
         AnalyseKUI::kModeDay,
         {},
         [](auto& bars) { bars = {Bar(10, 11, 9, 10, 12345)}; },
         [](const PanelProbe& p) { EXPECT_EQ(p.volumeTop_, 13000); }},
        {"the short averages raise the volume top",
         AnalyseKUI::kModeDay,
         {AnalyseKUI::kShortCheck},
         [](auto& bars) {
             bars = {Bar(10, 11, 9, 10, 850)};
             bars[0].volSma10 = 1500.7f;
         },
         [](const PanelProbe& p) { EXPECT_EQ(p.volumeTop_, 2000); }},
        {"a profile of three pairs across two tiers",
         AnalyseKUI::kModeDay,
         {AnalyseKUI::kVolumeCheck},
         [](auto& bars) {
             bars = {Bar(10, 10.05f, 9.99f, 10, 600)};
             bars[0].points = {{10.05f, 300.0f}, {10.00f, 200.0f}, {9.99f, 100.0f}};
         },
         [](const PanelProbe& p) {
             ASSERT_EQ(p.priceLevels_.size(), 3u);
             const struct {
                 float price;
                 int32_t step, volume;
             } levels[] = {{9.99f, 1, 100}, {10.00f, 5, 200}, {10.05f, 5, 300}};
             for (size_t i = 0; i < 3; ++i) {
                 EXPECT_NEAR(p.priceLevels_[i].price, levels[i].price, 1e-4);
                 EXPECT_EQ(p.priceLevels_[i].step, levels[i].step);
                 EXPECT_EQ(p.priceLevels_[i].volume, levels[i].volume);
                 EXPECT_FALSE(p.priceLevels_[i].hovered);
             }
             EXPECT_EQ(p.profileMaxVolume_, 300);
         }},
        {"a profile with its box off",
         AnalyseKUI::kModeDay,
         {},
         [](auto& bars) {
             bars = {Bar(10, 10.05f, 9.99f, 10, 600)};
             bars[0].points = {{10.05f, 300.0f}};
         },
         [](const PanelProbe& p) {
             EXPECT_TRUE(p.priceLevels_.empty());
             EXPECT_EQ(p.profileMaxVolume_, 0);
         }},
        {"pane ranges follow the data; KD stays 20 to 80",
         AnalyseKUI::kModeDay,
         {},
         [](auto& bars) {
             bars = {Bar(10, 11, 9, 10, 100), Bar(10, 11, 9, 10, 0), Bar(10, 11, 9, 10, 100)};
             bars[0].rsi5 = 30.0f, bars[0].rsi10 = 55.0f, bars[2].rsi5 = 71.5f;
             bars[0].macd = 0.4f, bars[0].osc = -1.5f;  // DIF -1.1
             bars[0].screenCount7 = 7;  // 7 % of the volume
             bars[1].screenCount7 = 5;  // no volume: no share
             bars[0].screenCount1 = -1234, bars[2].screenCount1 = 99;
             bars[0].sma5 = 10.0f, bars[0].bias5 = 2.5f;
             bars[1].bias5 = -150.0f;  // no 5-bar mean: out of the range
         },
         [](const PanelProbe& p) {
             EXPECT_FLOAT_EQ(p.rsiTop_, 71.5f);
             EXPECT_FLOAT_EQ(p.rsiBottom_, 0.0f);
             EXPECT_FLOAT_EQ(p.kdTop_, 80.0f);
             EXPECT_FLOAT_EQ(p.kdBottom_, 20.0f);
             EXPECT_FLOAT_EQ(p.macdTop_, 1.1f);
             EXPECT_FLOAT_EQ(p.macdBottom_, -1.1f);
             EXPECT_EQ(p.candleFigureTop_, 8);
             EXPECT_EQ(p.candleRatioTop_, 10);
             EXPECT_EQ(p.corporate1Top_, 1234);
             EXPECT_EQ(p.corporate1Bottom_, -1234);
             EXPECT_FLOAT_EQ(p.biasTop_, 3.0f);  // 2.5, whole part and one; -150 would make it 151
             EXPECT_FLOAT_EQ(p.biasBottom_, -3.0f);
             EXPECT_FLOAT_EQ(p.dmiTop_, -999999.0f);  // no positive DMI value in view
             EXPECT_FLOAT_EQ(p.dmiBottom_, 999999.0f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel->SelectBarMode(panel->dateTimeButtons_[static_cast<size_t>(c.mode)], VCEventArgs{});
        for (int32_t k = 0; k < AnalyseKUI::kCheckBoxCount; ++k)
            panel->Tick(static_cast<Check>(k), false);
        for (Check which : c.ticked)
            panel->Tick(which, true);
        c.bars(panel->bars_);
        panel->ShowAll();
        panel->UpdateView();
        c.check(*panel);
    }
}

}  // namespace analysekuiindicatorstest
