// A candle chart pane: fed each bar's open, high, low and close and the overlay lines and bands over them, it
// paints the candles of the window, the overlays and the cross-hair's lines. The screens keep their own marks
// (dots, tags, separators, profiles) and draw them from the pane's hooks, each where it has always lain.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "globalfunc/Geometry.h"
#include "ui/charts/ChartKit.h"
#include "ui/charts/PaneFrame.h"

namespace charts {

// How a pane strokes. Each screen keeps the look it always had, so its pictures stay as they were.
enum class CandleLook {
    // The analysis panel's: rows worked in doubles under single-precision edges, a wick exactly as long as the
    // bar's range; the candles and then the overlays drawn after the walk; a band's fill as one strip.
    kPanel,
    // The detail page's: rows in single precision under the pane's top, at least a pixel of wick, a bar that
    // opened at 0 or below drawn from its low; the candles drawn before the walk; a band's fill as triangles.
    kPage,
    // The quote tile's: rows in single precision with the pane's top added first, at least a pixel of wick, a
    // bar without four finite prices left out altogether; lines joined bar to bar as the walk goes, the candles
    // after it.
    kTile,
};

// One bar's prices.
struct Ohlc {
    float open = 0.0f;
    float high = 0.0f;
    float low = 0.0f;
    float close = 0.0f;
};

// An overlay over the candles: a line through one value a bar, or a band between two with its middle line.
struct CandleOverlay {
    enum class Kind { kLine, kBand };

    // A line through `value`; `positiveOnly` leaves out bars whose value is 0 or less (not computed yet), and
    // the line joins their neighbours.
    static CandleOverlay Line(const ColorValue& colour, std::function<float(int64_t index)> value,
                              bool positiveOnly = true) {
        CandleOverlay o;
        o.colour = colour;
        o.value = std::move(value);
        o.positiveOnly = positiveOnly;
        return o;
    }
    // A band between `upper` and `lower` at the bars whose `gate` is above 0, filled in `fill` under its lines.
    static CandleOverlay Band(const ColorValue& colour, charts::Rgba8 fill, std::function<float(int64_t)> upper,
                              std::function<float(int64_t)> lower, std::function<float(int64_t)> gate) {
        CandleOverlay o;
        o.kind = Kind::kBand;
        o.colour = colour;
        o.fill = fill;
        o.value = std::move(upper);
        o.lower = std::move(lower);
        o.gate = std::move(gate);
        return o;
    }

    Kind kind = Kind::kLine;
    ColorValue colour;
    std::function<float(int64_t index)> value;  // a line's value, a band's upper edge
    std::function<float(int64_t index)> lower;
    std::function<float(int64_t index)> gate;
    bool positiveOnly = true;
    charts::Rgba8 fill{0, 0, 0, 0};
    // Called as the line takes a bar's point, at that point's place in the drawing (a drop-out mark).
    std::function<void(int64_t index, int32_t slot)> taken;
    // The one bar `taken` is called at, -1 every bar: the tile's joined lines go in one call between marks.
    int64_t takenAt = -1;
};

// Where a screen's own drawing goes among the pane's.
struct CandleHooks {
    std::function<void(int64_t index, int32_t slot)> beforeBar;  // at each bar, before the overlays take it
    std::function<void(int64_t index, int32_t slot)> afterBar;   // at each bar, after them
    std::function<void()> afterWalk;  // after the walk, before what it gathered is drawn
    std::function<void()> over;       // over the candles and overlays, under the cross-hair
};

class CandlePane {
public:
    // `barCount` is the series' length; the frame's window indexes it and `bar` reads it.
    CandlePane(CandleLook look, const PaneFrame& frame, int64_t barCount, std::function<Ohlc(int64_t index)> bar);

    void AddOverlay(CandleOverlay overlay) { overlays_.push_back(std::move(overlay)); }
    void SetHooks(CandleHooks hooks) { hooks_ = std::move(hooks); }
    // The cross-hair at window slot `slot`: down from the pane's top to `bottom` and across at `close`.
    void SetCrossHair(int32_t slot, float bottom, float close, const ColorValue& colour);

    // A value's row in window pixels, as the look works it.
    float Row(float value) const;
    // The row of the cross-hair's level, in single precision as every look has drawn it, under the pane's top.
    float LevelOffset(float value) const;

    // Nothing without a range (top above bottom) or a bar width.
    void Paint() const;

private:
    // The candle of one bar, gathered as two rectangles.
    void AddCandle(std::vector<ChartColoredVertex>& out, float x, const Ohlc& bar) const;
    void PaintCrossHair() const;

    CandleLook look_;
    PaneFrame frame_;
    int64_t barCount_ = 0;
    std::function<Ohlc(int64_t)> bar_;
    std::vector<CandleOverlay> overlays_;
    CandleHooks hooks_;
    bool crossShown_ = false;
    int32_t crossSlot_ = 0;
    float crossBottom_ = 0.0f;
    float crossClose_ = 0.0f;
    ColorValue crossColour_;
};

}  // namespace charts
