// The daily K-line chart that the institutional and margin panels draw over their bands: the bar row both
// read, the window's slots and price scale, the chart painter, the cross-hair's slot and the bar summary.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/charts/ChartKit.h"

class VCBitPanel;
class VCLabel;
class VisualComponent;

// One bar of a day (or week, or month) K-line with its moving averages.
struct DayChartRow {
    std::string dateText;   // text 106 (month, day)
    std::string dateKey;    // text 107 (year, month, day)
    std::string axisLabel;  // month or year digits where they change, else empty
    float open = 0.0f, close = 0.0f, high = 0.0f, low = 0.0f;
    float ma5 = 0.0f, ma20 = 0.0f, ma60 = 0.0f;  // 0: fewer bars than the period
    bool fromReply = false;                      // false for a bar the live quote appended
};

using DayChartPalette = std::array<std::array<float, 4>, 32>;

// How far right of its middle each slot's centre lies on the day K-line chart.
inline constexpr float kDayChartCentreNudge = 0.00005f;

// The window of bars over the chart: slot i shows the row at `start` + i.
struct DayChartWindow {
    int32_t visibleCount = 0;
    int32_t start = 0;
    size_t rowCount = 0;
    float barWidth = 0.0f;
    int32_t width = 0, height = 0;  // the chart panel's
    float priceTop = 0.0f, priceBottom = 0.0f;

    float SlotCentre(int32_t slot) const;
    bool IsSlotSkipped(int32_t slot) const;
    // From the chart's top; 0 for a scale of no height.
    float PriceY(float value) const;
};

// The row a slot shows, null past the rows.
using DayRowInSlot = std::function<const DayChartRow*(int32_t slot)>;

template <class Row>
DayRowInSlot RowsInWindow(const std::vector<Row>& rows, const DayChartWindow& window) {
    return [&rows, start = window.start, count = window.visibleCount](int32_t slot) -> const DayChartRow* {
        const int64_t index = int64_t{start} + slot;
        if (slot < 0 || slot >= count || index < 0 || index >= static_cast<int64_t>(rows.size()))
            return nullptr;
        return &rows[static_cast<size_t>(index)];
    };
}

// The rows' moving averages of the closes over 5, 20 and 60 rows up to `at`, 0 while fewer rows exist.
template <class Row>
void ComputeDayAverages(std::vector<Row>& rows, size_t at) {
    if (at >= rows.size())
        return;
    auto average = [&](size_t period) {
        if (at + 1 < period)
            return 0.0f;
        double sum = 0.0;
        for (size_t i = at + 1 - period; i <= at; ++i)
            sum += rows[i].close;
        return static_cast<float>(sum / static_cast<double>(period));
    };
    rows[at].ma5 = average(5);
    rows[at].ma20 = average(20);
    rows[at].ma60 = average(60);
}

// The price scale of the visible bars: a nice span around their highs, lows and positive averages, the
// slots of the highest high and the lowest low (first from the left), and five axis labels.
struct DayPriceScale {
    float top = 0.0f, bottom = 0.0f;
    int32_t highIndex = 0, lowIndex = 0;
    std::vector<PriceAxisLabel> labels;
};
DayPriceScale ScaleDayPrices(const DayChartWindow& window, const DayRowInSlot& rowInSlot);

// The hovered slot for a pointer at `x` across the chart: the slot holding it, the one before when it lies on
// or left of a slot's left edge (slot 0 at the window's first row); -1 right of every slot.
int32_t DayHoverSlot(const DayChartWindow& window, const DayRowInSlot& rowInSlot, float x);

// The template controls the chart painter moves and draws.
struct DayChartControls {
    VisualComponent* chartPanel = nullptr;
    VCBitPanel* trianglePanel = nullptr;
    VCLabel* numLabel = nullptr;
    VCLabel* dateLabel = nullptr;
    VCLabel* markLabel = nullptr;
    VisualComponent* xPanel = nullptr;
    VCLabel* xLabel = nullptr;
    VisualComponent* yPanel = nullptr;
    VCLabel* yLabel = nullptr;
};

struct DayChartHover {
    bool active = false;
    int32_t x = -1, y = -1;
    bool Shown() const { return active && x >= 0 && y >= 0; }
};

// The chart with rows: axis lines and labels, candles, averages with their markers, date lines and labels,
// the high and low marks and the cross-hair. Mark captions come from `markText`.
void PaintDayKLine(const DayChartControls& controls, const DayChartWindow& window,
                   const DayRowInSlot& rowInSlot, const DayPriceScale& scale, const DayChartPalette& palette,
                   const DayChartHover& hover, int32_t markText);

// The cross-hair's date box under `panel`, following the chart's column, kept inside the panel.
void DrawDayHoverDate(const DayChartControls& controls, VisualComponent* panel, int32_t hoverX);

// The bold summary of a bar: its prices in its direction's colour, the change from `previous` (none
// without one) and the rising or falling averages.
std::string DayBarSummary(const DayChartRow& row, const DayChartRow* previous);
