// The bond panels' sub-charts under the K-line: which chart an indicator button names, the value ranges of
// a window of bars, and the legend texts of a bar (the quote line above the chart and one legend per
// indicator). The painters that use them are BondChartPanel's (BondChartPaneSubCharts.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BondIndicatorBar;

// The sub-charts the two panels draw; each panel numbers its own set (its indicator buttons).
enum class BondSubChart : int32_t {
    kNone,
    kBondCandles,
    kVolume,
    kCorporate1,
    kIndicatorFigure,
    kCorporate2,
    kCorporate3,
    kCorporate4,  // with the line of corporate figure 5
    kCorporate6,
    kCorporate7,
    kKd,
    kMacd,
    kRsi,
    kDmi,
    kBias,
    kBreakout,
    kBondVolume,
    kCorporateNet,
};

// The analysis panel's fifteen indicators and the induction panel's fourteen, by button index.
BondSubChart AnalysisSubChart(int32_t indicator);
BondSubChart InductionSubChart(int32_t indicator);

// A symmetric (top, -top) or one-sided (top, 0) range of whole figures.
struct BondFigureRange {
    int32_t max = 0;
    int32_t min = 0;
};

// The value ranges of a window of bars, each sub-chart's top and bottom.
struct BondSubChartRanges {
    int32_t volumeMax = 100;
    int32_t bondVolumeMax = 100;
    // The bond's prices: a nice span centred on the middle of its highs and lows (and its averages), so
    // that the window's own highest high and lowest low lie inside; `bondRanged` false without bond data.
    bool bondRanged = false;
    float bondMax = 0.0f;
    float bondMin = 0.0f;
    int32_t bondHighestBar = 0;
    int32_t bondLowestBar = 0;
    BondFigureRange corporate1, corporate2, corporate3, corporate4, indicatorFigure, corporateNet;
    BondFigureRange corporatePeak6, corporatePeak7;
    float macdMax = 0.0f;  // the range is (macdMax, -macdMax)
    float overbought = 80.0f;
    float oversold = 20.0f;
    float rsiMax = -999999.0f;
    float rsiMin = 999999.0f;
    float dmiMax = -999999.0f;
    float dmiMin = 999999.0f;
    float biasMax = 0.0f;  // the range is (biasMax, -biasMax), at least 1
};

// The ranges of the window's bars; a null entry is a slot the panel leaves out (outside the chart). A bar's
// highest and lowest slots count every slot of `window`, left out or not.
BondSubChartRanges ComputeBondSubChartRanges(const std::vector<const BondIndicatorBar*>& window);

// The bond's 5-, 10- and 20-day averages of its close in every bar: 0 until that many bars in a row hold a
// bond close.
void FillBondAverages(std::vector<BondIndicatorBar>& bars);

// The quote line of `bar`: its candle prices, its change against the close before (none without a bar
// before, or over a close of 0) and its 20- and 240-bar averages.
std::string BondQuoteLine(const BondIndicatorBar& bar, const BondIndicatorBar* previous);

// The legend of one sub-chart at `bar`; `netCaption` labels the corporate net figure (empty: no legend).
std::string BondLegendText(BondSubChart chart, const BondIndicatorBar& bar, const BondIndicatorBar* previous,
                           const std::string& netCaption);
