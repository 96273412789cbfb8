// The big K-line pages' main chart: the value grid, the time-axis marks, the candles on the shared candle
// pane with the overlays the check boxes switch on (averages and their window-start markers, EMA-23, the two
// Bollinger bands, the Keltner channel, SAR dots), the highest and lowest marks and the crosshair.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "controls/VCLabel.h"
#include "foundation/StringPreset.h"
#include "screens/market/MarketBigKUI.h"
#include "ui/ChartDraw.h"
#include "ui/ScreenKit.h"
#include "ui/charts/CandlePane.h"
#include "ui/charts/ChartKit.h"

namespace {

constexpr int32_t kPaintNumberText = 9;  // "%.1f"
constexpr float kPaintValueGrey[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kPaintDateGrey[4] = {76 / 255.0f, 76 / 255.0f, 76 / 255.0f, 1.0f};
constexpr int32_t kPaintGridLines = 5;
// Colour entries (text ids 7001 + entry) of the overlays.
constexpr size_t kPaintBandColour = 12;
constexpr size_t kPaintKeltnerColour = 13;
constexpr size_t kPaintEmaColour = 29;
constexpr uint8_t kPaintBandFillAlpha = 32;

std::string PaintNumber(double value) {
    std::string text;
    return GetText(text, kPaintNumberText, value);
}

}  // namespace

void BigKLinePage::PaintChart(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsBound() || !sender || bars_.empty())
        return;
    VCCanvas& canvas = sender->canvas;
    // Value labels stand right of the panel, time marks below it and the crosshair reaches into the panes.
    canvas.SetClip(nullptr);
    const float L = static_cast<float>(sender->left);
    const float T = static_cast<float>(sender->top);
    const float W = static_cast<float>(sender->width);
    const float H = static_cast<float>(sender->height);
    const float R = valueMax_ - valueMin_;
    const bool ranged = R > 0.0f && std::isfinite(R);
    auto dy = [&](float value) { return (valueMax_ - value) * H / R; };

    // ---- Value grid: five lines from valueMax to valueMin, each label centred on its line ----
    numLabel_->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    const int32_t labelLeft = sender->left + sender->width;
    const int32_t labelTop = sender->top - numLabel_->height / 2;
    for (int32_t i = 0; i < kPaintGridLines; ++i) {
        const int32_t offset = sender->height * i / (kPaintGridLines - 1);
        GLSetColor(kPaintValueGrey);
        GLDrawLine(L, T + static_cast<float>(offset), L + W, T + static_cast<float>(offset), 1.0f);
        numLabel_->caption = PaintNumber(valueMax_ + R * static_cast<float>(i) * -0.25f);
        kit::DrawPlaced(numLabel_, labelLeft, labelTop + offset);
    }
    dateLabel_->top = sender->top + sender->height;

    if (ranged && stack_.VisibleCount() > 0 && stack_.BarWidth() > 0.0f) {
        const charts::PaneFrame frame = stack_.FrameAt(L, T, W, H, W, valueMax_, valueMin_);
        const int64_t count = static_cast<int64_t>(bars_.size());
        // The pane reads only bars inside the series, so a window left past its end draws what there is.
        charts::CandlePane pane(charts::CandleLook::kPanel, frame, count, [this](int64_t index) {
            const IndicatorBar& bar = bars_[static_cast<size_t>(index)];
            return charts::Ohlc{bar.open, bar.high, bar.low, bar.close};
        });
        auto cell = [this](float IndicatorBar::*member) {
            return [this, member](int64_t index) { return bars_[static_cast<size_t>(index)].*member; };
        };
        // An average's window-start marker: a triangle of the marker panel's size on the panel's bottom edge,
        // under the oldest bar of the window that ends at the newest bar, in the line's colour.
        auto average = [&](float IndicatorBar::*member, size_t colour, int64_t length, bool on) {
            if (!on)
                return;
            charts::CandleOverlay overlay = charts::CandleOverlay::Line(chartColours_[colour], cell(member));
            overlay.taken = [&, colour, length, count](int64_t index, int32_t slot) {
                if (index != count - length)
                    return;
                const ColorValue& c = chartColours_[colour];
                canvas.color = VCColor(c.red, c.green, c.blue, c.alpha);
                const float left =
                    L +
                    static_cast<float>(charts::Whole(frame.SlotCentre(slot) - trianglePanel_->width / 2));
                charts::DrawAverageMark(left, T + H - static_cast<float>(trianglePanel_->height),
                                        *trianglePanel_, c);
            };
            pane.AddOverlay(std::move(overlay));
        };
        const bool shortOn = OverlayOn(kShortCheck), longOn = OverlayOn(kLongCheck);
        average(&IndicatorBar::sma5, 0, 5, shortOn);
        average(&IndicatorBar::sma10, 1, 10, shortOn);
        average(&IndicatorBar::sma20, 2, 20, shortOn);
        average(&IndicatorBar::sma60, 3, 60, longOn);
        average(&IndicatorBar::sma120, 4, 120, longOn);
        average(&IndicatorBar::sma240, 5, 240, longOn);
        if (OverlayOn(kEmaCheck))
            pane.AddOverlay(
                charts::CandleOverlay::Line(chartColours_[kPaintEmaColour], cell(&IndicatorBar::ema23)));
        const ColorValue& fillColour = chartColours_[kPaintBandColour];
        const charts::Rgba8 fill = charts::BytesOf(fillColour, kPaintBandFillAlpha);
        auto band = [&](float IndicatorBar::*upper, float IndicatorBar::*lower, float IndicatorBar::*gate,
                        size_t colour, bool on) {
            if (on)
                pane.AddOverlay(charts::CandleOverlay::Band(chartColours_[colour], fill, cell(upper),
                                                            cell(lower), cell(gate)));
        };
        band(&IndicatorBar::bollUpper1, &IndicatorBar::bollLower1, &IndicatorBar::bollUpper1,
             kPaintBandColour, OverlayOn(kBoll1Check));
        band(&IndicatorBar::bollUpper2, &IndicatorBar::bollLower2, &IndicatorBar::bollUpper2,
             kPaintBandColour, OverlayOn(kBoll2Check));
        band(&IndicatorBar::keltnerUpper, &IndicatorBar::keltnerLower, &IndicatorBar::keltnerMid,
             kPaintKeltnerColour, OverlayOn(kKeltnerCheck));

        const bool sarOn = OverlayOn(kSarCheck);
        float sinceDate = static_cast<float>(dateLabel_->width);
        charts::CandleHooks hooks;
        // Under the candles: the time-axis marks (never closer than a label's width, the first marked bar of
        // the view always labelled) and the SAR dots (a bar without a SAR value has none).
        hooks.beforeBar = [&](int64_t index, int32_t slot) {
            const IndicatorBar& bar = bars_[static_cast<size_t>(index)];
            const float xc = frame.SlotCentre(slot);
            sinceDate += stack_.BarWidth();
            const std::string& mark = bar.note.empty() ? bar.axisLabel : bar.note;
            if (!mark.empty() && sinceDate >= static_cast<float>(dateLabel_->width)) {
                GLSetColor(kPaintDateGrey);
                GLDrawLine(L + xc, T, L + xc, T + H, 1.0f);
                dateLabel_->caption = mark;
                kit::DrawPlaced(dateLabel_,
                                charts::Whole(L + xc - static_cast<float>(dateLabel_->width / 2)),
                                dateLabel_->top);
                sinceDate = 0.0f;
            }
            if (sarOn && bar.sar > 0.0 && std::isfinite(bar.sar)) {
                const int32_t side = charts::SarDotSide(stack_.BarWidth());
                const float half = 0.5f * static_cast<float>(side);
                dotPanel_->width = dotPanel_->height = side;
                kit::DrawPlaced(dotPanel_, charts::Whole(L + xc - half),
                                charts::Whole(T + dy(static_cast<float>(bar.sar)) - half));
            }
        };
        // Over the candles and overlays: the highest high and the lowest low, their labels kept inside the
        // panel.
        hooks.over = [&] {
            const int32_t w2 = markLabel_->width / 2;
            const int32_t first = FirstVisibleBar();
            for (int32_t i = 0; i < stack_.VisibleCount() && int64_t{first} + i < count; ++i) {
                const float xc = stack_.SlotCentre(i);
                if (xc - stack_.BarWidth() / 2.0f > W)
                    break;
                const bool high = i == highestBarIndex_;
                if (!high && i != lowestBarIndex_)
                    continue;
                const IndicatorBar& bar = bars_[static_cast<size_t>(first + i)];
                const float value = high ? bar.high : bar.low;
                const float x = static_cast<float>(w2) > xc       ? static_cast<float>(w2)
                                : xc > W - static_cast<float>(w2) ? W - static_cast<float>(w2)
                                                                  : xc;
                const int32_t left = charts::Whole(x - static_cast<float>(w2));
                const int32_t top =
                    charts::Whole(dy(value) - (high ? static_cast<float>(markLabel_->height) : 0.0f));
                markLabel_->caption = charts::LevelText(value, IsIndexPage());  // a traded level
                kit::DrawPlaced(markLabel_, sender->left + left, sender->top + top);
                canvas.color = high ? VCColor(1.0f, 0.0f, 0.0f, 1.0f) : VCColor(0.0f, 1.0f, 0.0f, 1.0f);
                canvas.MoveTo(left, top);
                canvas.DrawRect(markLabel_->width, markLabel_->height);
            }
        };
        pane.SetHooks(std::move(hooks));
        pane.Paint();
    }

    // ---- Crosshair: across the chart and down through the panes to the page's bottom edge ----
    if (!stack_.CursorOn() || crosshairX_ < 0 || crosshairY_ < 0)
        return;
    canvas.color = VCColor(248 / 255.0f, 201 / 255.0f, 28 / 255.0f, 1.0f);
    canvas.MoveTo(crosshairX_, 0);
    canvas.LineTo(crosshairX_, bgPanel_->top + bgPanel_->height - sender->top);
    canvas.MoveTo(0, crosshairY_);
    canvas.LineTo(sender->width, crosshairY_);
    xLabel_->caption = crosshairDateText_;
    yLabel_->caption = PaintNumber(crosshairValue_);
    const int32_t boxLeft = std::clamp(sender->left + crosshairX_ - xPanel_->width / 2, sender->left,
                                       std::max(sender->left, sender->left + sender->width - xPanel_->width));
    const int32_t boxTop = sender->top + sender->height;
    kit::DrawPlaced(xPanel_, boxLeft, boxTop);
    kit::DrawPlaced(xLabel_, boxLeft, boxTop + xPanel_->height - xLabel_->height);
    const int32_t valueTop = sender->top + crosshairY_ - yPanel_->height / 2;
    kit::DrawPlaced(yPanel_, sender->left + sender->width, valueTop);
    kit::DrawPlaced(yLabel_, sender->left + sender->width + yPanel_->width - yLabel_->width, valueTop);
}
