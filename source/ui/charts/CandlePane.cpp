// The candle pane's paint: the walk over the window's bars, the candles, the overlays and the cross-hair.
#include "ui/charts/CandlePane.h"

#include <algorithm>
#include <cmath>

#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/charts/ChartKit.h"

namespace charts {

namespace {

constexpr unsigned int kCandleTriangleStrip = 5;

// Rising, falling or flat from the open to the close.
charts::Rgba8 CandleColour(float open, float close) {
    return charts::BytesOf(palette::SignColour(static_cast<double>(close) - static_cast<double>(open)));
}

bool CandleFinite(const Ohlc& bar) {
    return std::isfinite(bar.open) && std::isfinite(bar.close) && std::isfinite(bar.high) && std::isfinite(bar.low);
}

// What the walk gathers of one overlay; the tile's lines are joined as they go instead.
struct CandleGathered {
    std::vector<ChartPoint> line;  // a line, or a band's upper edge
    std::vector<ChartPoint> middle, lower;
    std::vector<ChartColoredVertex> fill;  // a band's, upper then lower vertex of each bar
    // The tile's joined line: a bar without a value moves the next segment's start to its slot, not its row.
    bool started = false;
    float x = 0.0f;
    float y = 0.0f;
};

}  // namespace

CandlePane::CandlePane(CandleLook look, const PaneFrame& frame, int64_t barCount,
                       std::function<Ohlc(int64_t index)> bar)
    : look_(look), frame_(frame), barCount_(barCount), bar_(std::move(bar)) {}

void CandlePane::SetCrossHair(int32_t slot, float bottom, float close, const ColorValue& colour) {
    crossShown_ = true;
    crossSlot_ = slot;
    crossBottom_ = bottom;
    crossClose_ = close;
    crossColour_ = colour;
}

float CandlePane::LevelOffset(float value) const {
    const float top = static_cast<float>(frame_.valueTop);
    const float range = top - static_cast<float>(frame_.valueBottom);
    return (top - value) * frame_.height / range;
}

float CandlePane::Row(float value) const {
    if (look_ != CandleLook::kPanel)
        return frame_.top + LevelOffset(value);
    const float top = static_cast<float>(frame_.valueTop);
    const float range = top - static_cast<float>(frame_.valueBottom);
    return frame_.top + static_cast<float>((static_cast<double>(top) - static_cast<double>(value)) *
                                           static_cast<double>(frame_.height) / static_cast<double>(range));
}

void CandlePane::AddCandle(std::vector<ChartColoredVertex>& out, float x, const Ohlc& bar) const {
    const float half = 0.375f * frame_.barWidth;
    switch (look_) {
    case CandleLook::kPanel: {
        const float oy = Row(bar.open), cy = Row(bar.close);
        const charts::Rgba8 c = CandleColour(bar.open, bar.close);
        const float bodyTop = bar.close > bar.open ? cy : oy;
        const float bodyHeight = oy == cy ? 1.0f : std::fabs(oy - cy);
        charts::AddRect(out, x - half, bodyTop, x + half, bodyTop + bodyHeight, c);
        charts::AddRect(out, x - 0.5f, Row(bar.high), x + 0.5f, Row(bar.low), c);
        return;
    }
    case CandleLook::kPage: {
        const float open = bar.open > 0.0f ? bar.open : bar.low;
        const charts::Rgba8 c = CandleColour(open, bar.close);
        const float top = frame_.top;
        const float bodyTop = top + LevelOffset(std::max(open, bar.close));
        const float bodyHeight = std::max(1.0f, std::fabs(LevelOffset(open) - LevelOffset(bar.close)));
        // The page and the tile lay a box out from its corner and size: its right and bottom edges are the
        // sums, which may round apart from the panel's edges.
        const float left = x - half, wickLeft = x - 0.5f, wickTop = top + LevelOffset(bar.high);
        AddRect(out, left, bodyTop, left + 0.75f * frame_.barWidth, bodyTop + bodyHeight, c);
        AddRect(out, wickLeft, wickTop, wickLeft + 1.0f,
                wickTop + std::max(1.0f, LevelOffset(bar.low) - LevelOffset(bar.high)), c);
        return;
    }
    case CandleLook::kTile: {
        charts::Rgba8 c = CandleColour(bar.open, bar.close);
        c.a = 255;
        const float bodyHeight = std::max(1.0f, std::fabs(Row(bar.open) - Row(bar.close)));
        const float left = x - half, bodyTop = Row(std::max(bar.open, bar.close));
        const float wickLeft = x - 0.5f, wickTop = Row(bar.high);
        AddRect(out, left, bodyTop, left + 0.75f * frame_.barWidth, bodyTop + bodyHeight, c);
        AddRect(out, wickLeft, wickTop, wickLeft + 1.0f, wickTop + std::max(1.0f, Row(bar.low) - wickTop), c);
        return;
    }
    }
}

void CandlePane::PaintCrossHair() const {
    if (!crossShown_)
        return;
    const float x = frame_.left + (static_cast<float>(crossSlot_) + 0.5f) * frame_.barWidth;
    GLSetColor(crossColour_);
    GLDrawLine(x, frame_.top, x, crossBottom_, 1.0f);
    // The panel has always drawn the level line, even at a close it cannot place.
    if (look_ != CandleLook::kPanel && !std::isfinite(crossClose_))
        return;
    const float y = frame_.top + LevelOffset(crossClose_);
    GLDrawLine(frame_.left, y, frame_.Right(), y, 1.0f);
}

void CandlePane::Paint() const {
    const float range = static_cast<float>(frame_.valueTop) - static_cast<float>(frame_.valueBottom);
    if (!(range > 0.0f) || !(frame_.barWidth > 0.0f) || !bar_)
        return;
    const float right = frame_.chartWidth + 0.5f;

    // Every bar of the window whose slot touches the chart, with half a pixel more on the right.
    auto walk = [&](auto take) {
        for (int32_t slot = 0; slot < frame_.visibleCount; ++slot) {
            const int64_t index = frame_.firstBar + slot;
            if (index < 0)
                continue;
            if (index >= barCount_)
                return;
            const float centre = frame_.SlotCentre(slot);
            if (centre + frame_.barWidth / 2.0f < 0.0f || centre - frame_.barWidth / 2.0f > right)
                continue;
            take(index, slot, frame_.left + centre);
        }
    };

    std::vector<ChartColoredVertex> candles;
    candles.reserve(static_cast<size_t>(std::max(0, frame_.visibleCount)) * 12);
    // The page lays everything of the walk over its candles.
    if (look_ == CandleLook::kPage) {
        walk([&](int64_t index, int32_t, float x) {
            const Ohlc bar = bar_(index);
            if (CandleFinite(bar))
                AddCandle(candles, x, bar);
        });
        GLDrawColoredTriangles(candles);
    }

    std::vector<CandleGathered> gathered(overlays_.size());
    // The tile's joined segments in the order they are made, drawn together before anything else draws.
    std::vector<ChartColouredLine> joined;
    if (look_ == CandleLook::kTile)
        joined.reserve(static_cast<size_t>(std::max(0, frame_.visibleCount)) * overlays_.size());
    const auto drawJoined = [&joined] {
        GLDrawColouredLines(joined, 1.0f);
        joined.clear();
    };
    walk([&](int64_t index, int32_t slot, float x) {
        if (look_ != CandleLook::kPage) {
            const Ohlc bar = bar_(index);
            const bool finite = CandleFinite(bar);
            if (!finite && look_ == CandleLook::kTile)
                return;
            if (finite)
                AddCandle(candles, x, bar);
        }
        if (hooks_.beforeBar) {
            drawJoined();
            hooks_.beforeBar(index, slot);
        }
        for (size_t k = 0; k < overlays_.size(); ++k) {
            const CandleOverlay& overlay = overlays_[k];
            CandleGathered& out = gathered[k];
            if (overlay.kind == CandleOverlay::Kind::kBand) {
                if (!(overlay.gate(index) > 0.0f))
                    continue;
                const float upper = overlay.value(index), lower = overlay.lower(index);
                if (!std::isfinite(upper) || !std::isfinite(lower))
                    continue;
                const float yU = Row(upper), yL = Row(lower);
                const charts::Rgba8 f = overlay.fill;
                out.fill.push_back({x, yU, f.r, f.g, f.b, f.a});
                out.fill.push_back({x, yL, f.r, f.g, f.b, f.a});
                out.line.push_back({x, yU});
                out.middle.push_back({x, (yU + yL) / 2.0f});
                out.lower.push_back({x, yL});
                continue;
            }
            const float value = overlay.value(index);
            if (!std::isfinite(value) || (overlay.positiveOnly && !(value > 0.0f))) {
                if (look_ == CandleLook::kTile)
                    out.x = x;  // the line picks up again at this slot, at the height it had
                continue;
            }
            const float y = Row(value);
            if (look_ == CandleLook::kTile) {
                if (out.started) {
                    const ColorValue& c = overlay.colour;
                    joined.push_back({out.x, out.y, x, y, {c.red, c.green, c.blue, c.alpha}});
                }
                out.started = true;
                out.x = x;
                out.y = y;
            } else {
                out.line.push_back({x, y});
            }
            if (overlay.taken && (overlay.takenAt < 0 || overlay.takenAt == index)) {
                drawJoined();
                overlay.taken(index, slot);
            }
        }
        if (hooks_.afterBar) {
            drawJoined();
            hooks_.afterBar(index, slot);
        }
    });
    drawJoined();

    if (hooks_.afterWalk)
        hooks_.afterWalk();
    if (look_ == CandleLook::kTile)
        GLDrawColoredTriangles(candles);
    else if (look_ == CandleLook::kPanel && !candles.empty())
        GLDrawColoredTriangles(candles);

    for (size_t k = 0; k < overlays_.size(); ++k) {
        const CandleOverlay& overlay = overlays_[k];
        const CandleGathered& out = gathered[k];
        if (out.line.empty())
            continue;
        if (overlay.kind == CandleOverlay::Kind::kBand) {
            if (look_ == CandleLook::kPanel) {
                GLDrawColoredArray(out.fill.data(), static_cast<int32_t>(out.fill.size()), kCandleTriangleStrip);
            } else {
                // The strip between the edges as triangles, two for each pair of neighbouring bars.
                std::vector<ChartColoredVertex> fill;
                for (size_t v = 0; v + 3 < out.fill.size(); v += 2)
                    for (size_t corner : {v, v + 1, v + 2, v + 1, v + 3, v + 2})
                        fill.push_back(out.fill[corner]);
                if (!fill.empty())
                    GLDrawColoredTriangles(fill);
            }
            GLSetColor(overlay.colour);
            GLDrawLineStrip(out.line, 1.0f);
            GLDrawLineStrip(out.middle, 1.0f);
            GLDrawLineStrip(out.lower, 1.0f);
            continue;
        }
        GLSetColor(overlay.colour);
        GLDrawLineStrip(out.line, 1.0f);
    }
    if (hooks_.over)
        hooks_.over();
    PaintCrossHair();
}

}  // namespace charts
