// The quote unit tile's series from the live record's stored texts, its view window, and its paint handlers.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "net/LumeriKBars.h"
#include "net/LumeriStockRegistry.h"
#include "screens/lists/IndicatorKit.h"
#include "screens/lists/StockInfo.h"
#include "screens/views/ViewUnitUI.h"
#include "ui/ChartDraw.h"

namespace {

constexpr int32_t kTextMonthDay = 106;
constexpr int32_t kTextYearMonthDay = 107;
constexpr int32_t kTextHourMinute = 109;
constexpr float kRed[4] = {0.882f, 0.231f, 0.231f, 1.0f};
constexpr float kGreen[4] = {0.192f, 0.663f, 0.192f, 1.0f};
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};

// The rows of a stored bar text: the feed's {"kbars":[...]} (or a bare array) and the minute history's
// {"data":[...]} alike, oldest first whatever order the text holds them in.
std::vector<LumeriKBar> ReadRows(const std::string& text) {
    LumeriKBars record;
    record.ParseContentText(text);
    std::vector<LumeriKBar> rows = std::move(record.bars);
    if (rows.empty() && !text.empty()) {
        DataNode root;
        if (JsonDoc(&root).Parse(text)) {
            for (DataNode& node : root.children) {
                if (node.name == "data")
                    rows.emplace_back().Read(node);
            }
        }
    }
    // The K-line replies reach the registry newest first.
    if (rows.size() > 1 && rows.front().date + rows.front().hhmm > rows.back().date + rows.back().hhmm)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

int32_t Digits(const std::string& text, size_t offset, size_t width) {
    int32_t value = 0;
    if (offset + width > text.size())
        return 0;
    for (size_t i = offset; i < offset + width; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return 0;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Building the series

void ViewUnitUI::ReloadSeries() {
    if (!controlsComplete)
        return;
    switch (period) {
    case kPeriodDay: LoadBarsMonthAxis(); break;
    case kPeriodWeek: LoadBarsQuarterAxis(); break;
    case kPeriodMonth: LoadBarsYearAxis(); break;
    default: LoadIntradaySeries(); break;
    }
    if (pendingLegendBar >= static_cast<int32_t>(bars.size()))
        pendingLegendBar = -1;
    if (bars.empty())
        return;
    ComputeIndicatorSeries(bars);
    ShowLatestLegend();
    FitView();
    UpdateLabels();
}

void ViewUnitUI::FitView() {
    const int32_t n = static_cast<int32_t>(bars.size());
    visibleBars = std::min(std::max(visibleBars, 1), n);
    barWidth = static_cast<float>(chartPanel->width) / static_cast<float>(visibleBars);
    scrollBar->max = std::max(0, n - visibleBars);
    if (!scrolledBack || scrollBar->position > scrollBar->max)
        scrollBar->position = scrollBar->max;
}

void ViewUnitUI::LoadIntradaySeries() {
    if (stockNo.empty() || period < 0 || period >= kPeriodDay)
        return;
    static constexpr int32_t kMinutes[5] = {1, 5, 15, 30, 60};
    std::string text;
    {
        LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
        RefPtr<LumeriStock> record = registry.GetOrCreate(stockNo);
        RefMutexLock lock(registry.Mutex());
        if (!record || record->IsQuoteEmpty())
            return;
        text = record->GetMinuteBarText(kMinutes[period]);
    }
    const std::vector<LumeriKBar> rows = ReadRows(text);
    if (rows.empty())
        return;
    // The registry announces the same text after every refresh: an unchanged newest row rebuilds nothing.
    const std::string key = rows.back().date + rows.back().hhmm;
    for (auto bar = bars.rbegin(); bar != bars.rend(); ++bar) {
        if (bar->date.empty())
            continue;
        if (bar->date == key)
            return;
        break;
    }
    bars.clear();
    bars.reserve(rows.size());
    const LumeriKBar* previous = nullptr;
    for (const LumeriKBar& row : rows) {
        IndicatorBar& bar = bars.emplace_back();
        const std::string y = row.date.substr(0, 4);
        const std::string m = row.date.size() >= 6 ? row.date.substr(4, 2) : std::string();
        const std::string d = row.date.size() >= 8 ? row.date.substr(6, 2) : std::string();
        const std::string h = row.hhmm.substr(0, 2);
        const std::string n = row.hhmm.size() >= 4 ? row.hhmm.substr(2, 2) : std::string();
        std::string monthDay;
        GetText(monthDay, kTextMonthDay, Digits(row.date, 4, 2), Digits(row.date, 6, 2));
        bar.date = row.date + row.hhmm;
        bar.shortDate = h + ":" + n;
        bar.longDate = monthDay + " " + h + ":" + n;
        bar.pickDate = y + "/" + m + "/" + d + " " + h + ":" + n;
        bar.seconds = Digits(row.hhmm, 0, 2) * 3600 + Digits(row.hhmm, 2, 2) * 60 - 9 * 3600;
        bar.open = static_cast<float>(row.open);
        bar.high = static_cast<float>(row.high);
        bar.low = static_cast<float>(row.low);
        bar.close = static_cast<float>(row.close);
        bar.volume = row.volume;
        bar.avgPrice = static_cast<float>(row.avgPrice);
        const bool sameDay = bars.size() > 1 && bars[bars.size() - 2].pickDate.compare(0, 10, bar.pickDate, 0, 10) == 0;
        bar.baseVolume = sameDay ? bar.volume + bars[bars.size() - 2].baseVolume : bar.volume;
        if (period <= 1) {
            if (!previous || previous->hhmm.substr(0, 2) != h)
                bar.axisLabel = h == "09" ? m + "/" + d : h;
        } else if (!previous || previous->date.substr(std::min<size_t>(4, previous->date.size())) !=
                                    row.date.substr(std::min<size_t>(4, row.date.size()))) {
            bar.axisLabel = m + "/" + d;
        }
        previous = &row;
    }
    MergeLiveQuote();
    if (period == 0 && !bars.empty())
        refreshTimers[kFlowTimer] = kSoon;
}

void ViewUnitUI::LoadBarsMonthAxis() {
    LoadDayBarsOfPeriod(kPeriodDay);
}

void ViewUnitUI::LoadBarsQuarterAxis() {
    LoadDayBarsOfPeriod(kPeriodWeek);
}

void ViewUnitUI::LoadBarsYearAxis() {
    LoadDayBarsOfPeriod(kPeriodMonth);
}

void ViewUnitUI::LoadDayBarsOfPeriod(int32_t which) {
    if (stockNo.empty())
        return;
    std::string text;
    {
        LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
        RefPtr<LumeriStock> record = registry.GetOrCreate(stockNo);
        RefMutexLock lock(registry.Mutex());
        if (!record || record->IsQuoteEmpty())
            return;
        text = which == kPeriodDay    ? record->destText3202
               : which == kPeriodWeek ? record->destText3203
                                      : record->destText3204;
    }
    bars.clear();
    const std::vector<LumeriKBar> rows = ReadRows(text);
    int32_t previousYear = -1, previousMonth = -1;
    for (const LumeriKBar& row : rows) {
        const int32_t year = Digits(row.date, 0, 4);
        const int32_t month = Digits(row.date, 4, 2);
        const int32_t day = Digits(row.date, 6, 2);
        IndicatorBar& bar = bars.emplace_back();
        bar.date = row.date;
        GetText(bar.shortDate, kTextMonthDay, month, day);
        GetText(bar.longDate, kTextYearMonthDay, year, month, day);
        bar.pickDate = bar.longDate;
        bar.open = static_cast<float>(row.open);
        bar.high = static_cast<float>(row.high);
        bar.low = static_cast<float>(row.low);
        bar.close = static_cast<float>(row.close);
        bar.volume = row.volume;
        bar.baseVolume = row.volume;
        const std::string yearText = row.date.substr(0, 4);
        const std::string monthText = row.date.size() >= 6 ? row.date.substr(4, 2) : std::string();
        const bool newYear = previousYear >= 0 && year != previousYear;
        if (which == kPeriodMonth) {
            if (year != previousYear)
                bar.axisLabel = yearText;
        } else if (month != previousMonth && (which == kPeriodDay || month % 3 == 1 || newYear)) {
            bar.axisLabel = newYear ? yearText : monthText;
        }
        previousYear = year;
        previousMonth = month;
    }
    if (!rows.empty())
        MergeLiveQuote();
}

void ViewUnitUI::MergeLiveQuote() {
    // FIXME: the live last match is merged into the newest bar (or appended as a new one) by the series
    // issue; until then the bars change only when the registry stores a new text.
}

void ViewUnitUI::ApplyFundsFlow() {
    // FIXME: the net-flow record folds the stored flow text into each minute bar's screenFigure2.
}

// ---------------------------------------------------------------------------------------------------------
// Ranges, legends and the quote line

void ViewUnitUI::UpdateLabels() {
    if (bars.empty() || !controlsComplete)
        return;
    // FIXME: the drawing issue adds the averages to the range, the axis helpers' rounding, the centring of a
    // narrow range and the net-flow range; here the visible highs and lows span the chart.
    float high = 0.0f, low = 0.0f;
    int32_t maxVolume = 0;
    bool any = false;
    for (int32_t i = 0; i < visibleBars; ++i) {
        const int32_t index = BarIndexOfSlot(i);
        if (index < 0)
            break;
        const IndicatorBar& bar = bars[static_cast<size_t>(index)];
        if (!any) {
            high = bar.high;
            low = bar.low;
            any = true;
        }
        high = std::max(high, bar.high);
        low = std::min(low, bar.low);
        maxVolume = std::max(maxVolume, bar.volume);
    }
    if (!any)
        return;
    if (!(high > low)) {  // a flat view widens by one per cent either way
        high = high * 1.01f + 0.01f;
        low = low * 0.99f - 0.01f;
    }
    priceTop = high;
    priceBottom = low;
    volumeTop = (maxVolume & ~1) + 2;
    fundsTop = 100.0f;
    fundsBottom = -100.0f;
    priceLabels.assign(4, PriceAxisLabel());
    const float step = (priceTop - priceBottom) / 3.0f;
    for (int32_t j = 0; j < 4; ++j) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", priceTop - static_cast<float>(j) * step);
        priceLabels[static_cast<size_t>(j)].text = text;
        priceLabels[static_cast<size_t>(j)].y = static_cast<int32_t>(static_cast<float>(chartPanel->height) * j / 3);
    }
}

void ViewUnitUI::UpdateLegend(const IndicatorBar* bar, const IndicatorBar*) {
    // FIXME: the drawing issue writes the averages with their marks and the net flow into the three legends.
    if (!bar || !controlsComplete)
        return;
    char close[32];
    std::snprintf(close, sizeof close, "%.2f", bar->close);
    priceViewer->source = {"<b>", bar->longDate + " " + close, "</b>"};
    priceViewer->Reformat(false, 0);
    volumeViewer->source = {"<b>", std::to_string(bar->volume), "</b>"};
    volumeViewer->Reformat(false, 0);
}

void ViewUnitUI::ShowLatestLegend() {
    if (cursorShown && ScrollPosition() + cursorIndex < static_cast<int32_t>(bars.size()) - 1)
        return;
    if (!bars.empty())
        UpdateLegend(&bars.back(), bars.size() > 1 ? &bars[bars.size() - 2] : nullptr);
}

void ViewUnitUI::UpdateRealTimeText() {
    const StockInfo* item = LiveStock();
    if (!item || !controlsComplete)
        return;
    // FIXME: the drawing issue writes the line with its text-table format (the total volume and the price).
    const char* colour = item->changeRate > 0.0f ? "#e13b3b" : item->changeRate < 0.0f ? "#31a931" : "#ffffff";
    realTimeViewer->source = {"<p align=\"right\"><b>",
                              std::string("<font color=\"") + colour + "\">" + item->priceText + " " +
                                  item->changeText + "</font>",
                              "</b>"};
    realTimeViewer->Reformat(false, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Paint handlers

void ViewUnitUI::PaintChartPanel(VisualComponent* sender, const VCEventArgs&) {
    // FIXME: the drawing issue adds the four averages with their markers, the value labels, one coloured
    // triangle list for the whole view and the crosshair.
    if (sender != chartPanel || bars.empty() || !(priceTop > priceBottom) || barWidth <= 0.0f)
        return;
    GLSetColor(kGrid);
    for (const PriceAxisLabel& label : priceLabels) {
        const float y = static_cast<float>(chartPanel->top + label.y);
        GLDrawLine(static_cast<float>(chartPanel->left), y, static_cast<float>(chartPanel->left + chartPanel->width),
                   y, 1.0f);
    }
    for (int32_t i = 0; i < visibleBars; ++i) {
        const int32_t index = BarIndexOfSlot(i);
        if (index < 0)
            break;
        const IndicatorBar& bar = bars[static_cast<size_t>(index)];
        const float centre = (static_cast<float>(i) + 0.5f) * barWidth;
        GLDrawCandle(chartPanel, centre, std::max(1.0f, 0.75f * barWidth), bar.open, bar.high, bar.low, bar.close,
                     priceTop, priceBottom, 0.0f, 0.0f, -1.0f);
    }
}

void ViewUnitUI::PaintFundsPanel(VisualComponent*, const VCEventArgs&) {
    // FIXME: the drawing issue draws the net-flow bars about the zero line and their axis.
}

void ViewUnitUI::PaintVolumePanel(VisualComponent* sender, const VCEventArgs&) {
    // FIXME: the drawing issue adds the volume axis labels and the date axis under the panel.
    if (sender != volumePanel || bars.empty() || volumeTop <= 0 || barWidth <= 0.0f)
        return;
    const float h = static_cast<float>(volumePanel->height);
    const float left = static_cast<float>(volumePanel->left);
    const float top = static_cast<float>(volumePanel->top);
    for (int32_t i = 0; i < visibleBars; ++i) {
        const int32_t index = BarIndexOfSlot(i);
        if (index < 0)
            break;
        const IndicatorBar& bar = bars[static_cast<size_t>(index)];
        const float previous = index > 0 ? bars[static_cast<size_t>(index - 1)].close : bar.close;
        GLSetColor(i == 0 || bar.close == previous ? kWhite : bar.close > previous ? kRed : kGreen);
        const float centre = (static_cast<float>(i) + 0.5f) * barWidth;
        const float y = top + static_cast<float>(volumeTop - bar.volume) * h / static_cast<float>(volumeTop);
        GLFillRect(left + centre - 0.375f * barWidth, y, std::max(1.0f, 0.75f * barWidth), top + h - y);
    }
}
