// The place of one chart pane in a window of bars: its rectangle, the bars it shows and how wide each is, and
// the scale that turns a value into a pixel row.
#pragma once

#include <cstdint>

namespace charts {

// Which bars of the window a pane walks.
enum class BarReach {
    kWindow,        // every bar of the window that the series holds
    kOverChart,     // those whose slot touches the candle chart's width
    kPastFirstBar,  // those, with half a pixel more on the right, but never the series' first bar
};

struct PaneFrame {
    // The pane's rectangle in window pixels (origin top-left, y downward).
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // The window: its first bar's series index (negative while the window starts before the series) and how
    // many slots it has, each barWidth wide from the pane's left.
    int64_t firstBar = 0;
    int32_t visibleCount = 0;
    float barWidth = 0.0f;
    // The date label's width: month separators are at least this far apart.
    float dateWidth = 0.0f;
    // The width the slots are measured against: the candle chart's, which the panes line up under.
    float chartWidth = 0.0f;
    // The values at the pane's top and bottom edges.
    double valueTop = 0.0;
    double valueBottom = 0.0;

    float Right() const { return left + width; }
    float Bottom() const { return top + height; }

    // The centre of window slot `slot`, from the pane's left.
    float SlotCentre(int32_t slot) const { return (static_cast<float>(slot) + 0.5f) * barWidth; }

    // Both edge values finite and the top above the bottom.
    bool Ranged() const;

    // A value's row in window pixels, worked in doubles.
    double Y(double value) const;
    // The same worked as the detail page always has: the difference and its product with the height in single
    // precision, the division by the range in double. It can differ from Y in the last bit, so a pixel.
    float SingleY(float value) const { return top + SingleOffset(value); }
    // That row's depth under the pane's top.
    float SingleOffset(float value) const;

    // Calls take(index, slot) for each bar of the series (seriesSize bars) that `reach` takes, oldest first;
    // nothing without a bar width.
    template <class Take>
    void Walk(BarReach reach, int64_t seriesSize, Take take) const {
        if (!(barWidth > 0.0f))
            return;
        const float right = chartWidth + (reach == BarReach::kPastFirstBar ? 0.5f : 0.0f);
        for (int32_t slot = 0; slot < visibleCount; ++slot) {
            const int64_t index = firstBar + slot;
            if (index < 0)
                continue;
            if (index >= seriesSize)
                return;
            if (reach == BarReach::kPastFirstBar && index == 0)
                continue;
            const float c = SlotCentre(slot);
            if (reach != BarReach::kWindow && (c + barWidth / 2.0f < 0.0f || c - barWidth / 2.0f > right))
                continue;
            take(index, slot);
        }
    }
};

}  // namespace charts
