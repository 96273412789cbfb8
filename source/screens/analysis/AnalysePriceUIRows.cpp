// The price distribution panel's rebuild: the chart rows per price level with today's and the period's
// volume, the trade list, the distribution list and the summary of the latest minute.
#include "screens/analysis/AnalysePriceUI.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "globalfunc/ChartAxis.h"
#include "net/LumeriStockRegistry.h"
#include "screens/stock/DepthTradeList.h"
#include "screens/stock/IntradayPanelKit.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kPriceSummaryColoured = 115;  // <font color="%s">%s</font>
constexpr int32_t kPriceSummaryLine = 124;      // time, price, average, volume
constexpr int32_t kSmallestHeadlineFont = 9;
// Prices past this have no tick band; a larger one (or a non-finite one) builds no level.
constexpr float kPriceLevelCeiling = 9999.0f;

// A price in hundredths, with the guard the level arithmetic rounds by.
int64_t PriceHundredths(float price, double guard) {
    return static_cast<int64_t>((static_cast<double>(price) + guard) * 100.0);
}

bool PriceLevelUsable(float price) {
    return std::isfinite(price) && price > 0.0f && price <= kPriceLevelCeiling;
}

std::string PriceLevelText(const std::string& format, float price) {
    std::string text;
    FormatTextArgs(text, format, price);
    return text;
}

char PriceColourLetter(float value, float reference) {
    if (!(reference > 0.0f))
        return 'n';
    return value > reference ? 'r' : value < reference ? 'g' : 'n';
}

}  // namespace

int32_t AnalysePriceUI::LevelTick(int64_t level) {
    if (level <= 1)
        return 0;
    if (level <= 1000)
        return 1;
    if (level <= 5000)
        return 5;
    if (level <= 10000)
        return 10;
    if (level <= 50000)
        return 50;
    if (level <= 100000)
        return 100;
    if (level <= 999900)
        return 500;
    return 0;
}

void AnalysePriceUI::ClearLevelRows() {
    levelRows_.clear();
    hoveredRow_ = hintRow_ = -1;
}

void AnalysePriceUI::ClearPeriodRows() {
    periodRows_.clear();
}

PriceLevelChart AnalysePriceUI::BuildLevelRows(float dayHigh, float dayLow,
                                               const std::vector<int32_t>& tickVolumes,
                                               const std::vector<PriceLevelRow>* period, float chartHeight,
                                               float chartWidth) {
    PriceLevelChart chart;
    const bool dayRange = PriceLevelUsable(dayHigh) && PriceLevelUsable(dayLow);
    float bottom = dayRange ? dayLow : 0.0f;
    float top = dayRange ? dayHigh : 0.0f;
    if (period && !period->empty()) {
        // The period's range is that of its prices, whatever order the reply listed them in.
        float highest = 0.0f;
        float lowest = 0.0f;
        for (const PriceLevelRow& row : *period) {
            if (!PriceLevelUsable(row.price))
                continue;
            highest = std::max(highest, row.price);
            lowest = lowest > 0.0f ? std::min(lowest, row.price) : row.price;
        }
        if (lowest > 0.0f) {
            if (bottom <= 0.0f || lowest < bottom)
                bottom = lowest;
            top = top <= 0.0f ? highest : std::max(top, highest);
        }
    }
    if (!(bottom > 0.0f) || !(top > 0.0f))
        return chart;
    chart.ranged = true;

    std::string format;
    const int64_t step = ChooseTickFormat(format, bottom);
    const int64_t topL = PriceHundredths(top, 0.00005);
    const int64_t bottomL = PriceHundredths(bottom, 0.00005);
    if (step <= 0 || topL < bottomL)
        return chart;
    // The grid's rows from the highest level down; where a band's tick is wider than the step at the bottom,
    // fewer and taller rows share the same height.
    const int64_t slots = (topL - bottomL) / step + 1;
    const float unit = chartHeight / static_cast<float>(slots);
    std::vector<int64_t> levels;
    for (int64_t L = bottomL; L <= topL; L += step) {
        const int32_t tick = LevelTick(L);
        if (tick <= 0 || L % tick != 0)
            continue;
        PriceLevelRow row;
        // A level whose band's tick is finer than the step (10.00 under a step of 0.05) still stands for a
        // whole step: the rows always fill the chart.
        row.height = static_cast<float>(std::max<int64_t>(tick, step)) * unit / static_cast<float>(step);
        row.price = static_cast<float>(L) / 100.0f + 0.000005f;
        row.priceText = PriceLevelText(format, row.price);
        chart.rows.push_back(std::move(row));
        levels.push_back(L);
    }
    std::reverse(chart.rows.begin(), chart.rows.end());
    std::reverse(levels.begin(), levels.end());

    // Today's volume, counted in steps of the tick at the day low; the owner's table ends at its last entry.
    if (dayRange) {
        std::string lowFormat;
        const int64_t lowStep = ChooseTickFormat(lowFormat, dayLow);
        const int64_t lowL = PriceHundredths(dayLow, 0.000005);
        const int64_t n = lowStep > 0 ? PriceHundredths(dayHigh - dayLow, 0.000005) / lowStep : -1;
        const int64_t last = std::min<int64_t>(n, static_cast<int64_t>(tickVolumes.size()) - 1);
        for (int64_t i = 0; i <= last; ++i) {
            const int32_t volume = tickVolumes[static_cast<size_t>(i)];
            if (volume <= 0)
                continue;
            // The levels run from the highest down.
            const int64_t wanted = lowL + i * lowStep;
            const auto at = std::lower_bound(levels.begin(), levels.end(), wanted, std::greater<int64_t>());
            if (at == levels.end() || *at != wanted)
                continue;
            PriceLevelRow& row = chart.rows[static_cast<size_t>(at - levels.begin())];
            row.todayVolume =
                static_cast<int32_t>(std::min<int64_t>(int64_t{row.todayVolume} + volume, INT32_MAX));
        }
    }

    // The period's volume on its level; a price off the grid becomes a row of its own, with no height.
    if (period) {
        for (const PriceLevelRow& p : *period) {
            if (!PriceLevelUsable(p.price))
                continue;
            auto match = std::find_if(chart.rows.begin(), chart.rows.end(), [&](const PriceLevelRow& row) {
                return std::fabs(row.price - p.price) < 0.001f;
            });
            if (match != chart.rows.end()) {
                match->periodVolume = static_cast<int32_t>(
                    std::min<int64_t>(int64_t{match->periodVolume} + p.todayVolume, INT32_MAX));
                continue;
            }
            PriceLevelRow extra;
            extra.periodVolume = p.todayVolume;
            extra.price = p.price;
            std::string ownFormat;
            ChooseTickFormat(ownFormat, p.price);
            extra.priceText = PriceLevelText(ownFormat, p.price);
            chart.rows.push_back(std::move(extra));
        }
    }
    if (chart.rows.empty())
        return chart;

    // Shares of all the rows' volume; with none at all, no row has a share or a bar.
    int64_t sum = 0;
    for (const PriceLevelRow& row : chart.rows)
        sum += row.Volume();
    float maxShare = 0.0f;
    for (PriceLevelRow& row : chart.rows) {
        row.share =
            sum > 0 ? static_cast<float>(static_cast<double>(row.Volume()) * 100.0 / static_cast<double>(sum))
                    : 0.0f;
        maxShare = std::max(maxShare, row.share);
    }
    float y = 0.0f;
    for (PriceLevelRow& row : chart.rows) {
        row.y = y;
        row.barWidth = maxShare > 0.0f ? row.share * chartWidth / maxShare : 0.0f;
        y += row.height;
    }
    chart.lastRowHeight = chart.rows.back().height;
    chart.topPrice = chart.rows.front().price;
    chart.bottomPrice = chart.rows.back().price;
    return chart;
}

std::vector<std::string> AnalysePriceUI::BuildDistribCells(const DayPrices& day,
                                                           const std::vector<int32_t>& tickVolumes) {
    std::vector<std::string> cells;
    if (!PriceLevelUsable(day.high) || !PriceLevelUsable(day.low) || day.high < day.low)
        return cells;
    std::string format;
    const int64_t step = ChooseTickFormat(format, day.low);
    if (step <= 0)
        return cells;
    const int64_t n = PriceHundredths(day.high - day.low, 0.000005) / step;
    const int64_t first = std::min<int64_t>(n, static_cast<int64_t>(tickVolumes.size()) - 1);
    // The shares are of the volume the list shows, so they add up to the whole: the quote's day volume may
    // count trades the table has not seen yet, or be a single match's volume.
    int64_t listed = 0;
    for (int64_t i = 0; i <= first; ++i)
        listed += std::max(0, tickVolumes[static_cast<size_t>(i)]);
    for (int64_t i = first; i >= 0; --i) {
        const int32_t volume = tickVolumes[static_cast<size_t>(i)];
        if (volume <= 0)
            continue;
        const float level = static_cast<float>(
            (static_cast<double>(i * step) + 100.0 * static_cast<double>(day.low)) / 100.0);
        std::string marks = "0000";
        const float marked[4] = {day.open, day.high, day.low, day.last};
        for (size_t k = 0; k < 4; ++k)
            if (std::fabs(level - marked[k]) < 0.00001f)
                marks[k] = '1';
        cells.push_back(marks);
        cells.push_back(std::string(1, PriceColourLetter(level, day.reference)) +
                        PriceLevelText(format, level));
        std::string text;
        cells.push_back("n" + FormatTextArgs(text, "%d", volume));
        const float share =
            static_cast<float>(static_cast<double>(volume) * 100.0 / static_cast<double>(listed));
        cells.push_back(FormatTextArgs(text, "%.03f%%", share));
    }
    return cells;
}

void AnalysePriceUI::Rebuild() {
    if (!ControlsComplete())
        return;
    static const std::vector<int32_t> kNoTicks;
    // Brings the owner's table up to the newest trades first.
    const std::vector<int32_t>& ticks = stock_ ? stock_->GetTickVolumes() : kNoTicks;
    ClearLevelRows();
    DayPrices day;
    QuoteReference quote;
    if (stock_) {
        day = {stock_->GetOpenPrice(), stock_->GetHighPrice(), stock_->GetLowPrice(), stock_->GetLastPrice(),
               stock_->GetReferencePrice()};
        quote.ref = stock_->GetReferencePrice();
        quote.up = stock_->GetLimitUpPrice();
        quote.down = stock_->GetLimitDownPrice();
    }
    detailListBox_->SetItems({});
    const std::string symbol = StockNo();
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    if (symbol.empty() || !registry.Find(symbol))
        return;
    std::vector<MatchRow> rows;
    registry.CopyRows(symbol, rows);
    detailListBox_->SetItems(BuildTradeListCells(rows, quote));

    distribListBox_->SetItems(BuildDistribCells(day, ticks));
    PriceLevelChart chart =
        BuildLevelRows(day.high, day.low, ticks, selectedPeriod_ > 0 ? &periodRows_ : nullptr,
                       static_cast<float>(chartPanel_->height), static_cast<float>(chartPanel_->width));
    if (!chart.ranged)
        return;

    minutePoints_.clear();
    if (stock_) {
        for (const SelectedStock::MinuteBar& bar : stock_->GetMinuteBars())
            minutePoints_.push_back({bar.time, bar.secondsFrom0900, bar.close, bar.volume, bar.avgPrice});
    }
    UpdateDescription(minutePoints_.empty() ? nullptr : &minutePoints_.back(), day.reference);

    if (chart.rows.empty())
        return;
    levelRows_ = std::move(chart.rows);
    lastRowHeight_ = chart.lastRowHeight;
    referencePrice_ = day.reference;
    topPrice_ = chart.topPrice;
    bottomPrice_ = chart.bottomPrice;
    LayoutTimeLabels();
    scrollBar_->position = 0;
    scrollBar_->max = 0;
}

void AnalysePriceUI::UpdateDescription(const MinutePoint* minute, float reference) {
    if (!description_)
        return;
    description_->source.clear();
    if (minute) {
        const float change = minute->close - reference;
        const char* colour = palette::SignHtml(change);
        std::string suffix;
        const char* format = "%.02f %.02f(%.02f%%)%s";
        if (change > 0.0f) {
            suffix = texts::Of(texts::kRiseMark);
            format = "%.02f +%.02f(+%.02f%%)%s";
        } else if (change < 0.0f) {
            suffix = texts::Of(texts::kFallMark);
        }
        const float percent = reference > 0.0f ? change / reference * 100.0f : 0.0f;
        std::string text, priceLine, volumeLine, averageLine, averageText, line;
        FormatTextArgs(text, format, minute->close, change, percent, suffix);
        GetText(priceLine, kPriceSummaryColoured, colour, text);
        FormatTextArgs(text, "%d", minute->volume);
        GetText(volumeLine, kPriceSummaryColoured, colour, text);
        // The average in its price's own decimals, as the list and the axis show prices.
        std::string averageFormat;
        ChooseTickFormat(averageFormat, minute->averagePrice);
        FormatTextArgs(averageText, averageFormat, minute->averagePrice);
        GetText(averageLine, kPriceSummaryColoured, palette::SignHtml(minute->averagePrice - reference),
                averageText);
        const std::string time =
            minute->timeText.size() >= 16 ? minute->timeText.substr(11, 5) : std::string();
        GetText(line, kPriceSummaryLine, time, priceLine, averageLine, volumeLine);
        description_->source.push_back(line);
    }
    // Beside the period buttons the headline wrapped its volume under itself in a narrow window: it takes a
    // smaller font instead, as the intraday panel's does.
    charts::ReformatUnwrapped(*description_, descriptionFontSize_, kSmallestHeadlineFont);
}
