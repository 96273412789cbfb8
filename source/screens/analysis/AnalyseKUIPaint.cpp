// The K-line analysis panel's candle chart: the price legend, the value grid, the candles of the window with
// every overlay its check boxes switch on, the drop-out marks, SAR dots, event labels, time separators and
// the price-volume profile.
#include "screens/analysis/AnalyseKUI.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "screens/stock/AnalysisChartKit.h"
#include "ui/ChartDraw.h"
#include "ui/charts/CandlePane.h"
#include "ui/charts/ChartKit.h"

namespace {

constexpr float kGridGrey[4] = {76 / 255.0f, 76 / 255.0f, 76 / 255.0f, 1.0f};

// Colour entries of the bands' lines and of their shared fill.
constexpr size_t kBollingerColour = 12;
constexpr size_t kKeltnerColour = 13;

using charts::AddRect;
using charts::Rgba8;
using charts::Whole;

constexpr Rgba8 kProfile{138, 164, 234, 128};
constexpr Rgba8 kProfileHovered{138, 164, 234, 255};

ChartColoredVertex Vertex(float x, float y, Rgba8 c) {
    return {x, y, c.r, c.g, c.b, c.a};
}

}  // namespace

bool AnalyseKUI::FindEventLabel(int32_t kind, std::string& name, size_t& label) const {
    return charts::FindCalendarEvent(kind, eventColors_.size(), dialogButtons_.size(), name, label);
}

void AnalyseKUI::PaintChart(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || sender != chartPanel_)
        return;
    VCHTMLViewer* legend = subDescriptionViewers_[0];
    legend->height = legend->contentHeight;
    legend->Draw();

    const int32_t reserved = legend->height + numLabel_->height / 2;
    const float L = static_cast<float>(chartPanel_->left);
    const float W = static_cast<float>(chartPanel_->width);
    const float T = static_cast<float>(chartPanel_->top + reserved);
    const float H = static_cast<float>(chartPanel_->height - reserved);
    const float bottomEdge = static_cast<float>(chartPanel_->top + chartPanel_->height);
    const float R = priceTop_ - priceBottom_;
    // The value window widens a flat series, so a range of 0 means no window yet: nothing has a place.
    const bool ranged = R > 0.0f && std::isfinite(R) && H > 0.0f;
    auto yr = [&](double value) { return static_cast<float>((priceTop_ - value) * H / R); };
    auto y = [&](double value) { return T + yr(value); };
    chartPanel_->canvas.SetClip(nullptr);

    // The grid at fifths of the chart's height, each line with its value label at the layout's left.
    numLabel_->top = Whole(T) - numLabel_->height / 2;
    numLabel_->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    for (size_t k = 0; k < priceLabels_.size(); ++k) {
        numLabel_->caption = priceLabels_[k].text;
        const float share = static_cast<float>(k) / 5.0f;
        const int32_t offset = ranged ? Whole(static_cast<float>(k) * (R / 5.0f) * H / R) : Whole(share * H);
        GLSetColor(kGridGrey);
        GLDrawLine(L, T + static_cast<float>(offset), L + W, T + static_cast<float>(offset), 1.0f);
        numLabel_->top += offset;
        numLabel_->Draw();
        numLabel_->top -= offset;
    }

    if (bars_.empty()) {
        // The pane painter and the candle chart centre the same label each on its own panel.
        kit::DrawOver(noDataLabel_, chartPanel_);
        return;
    }
    if (!ranged || !(stack_.BarWidth() > 0.0f))
        return;

    const ColorValue& fillColour = lineColors_[kBollingerColour];
    const Rgba8 bandFill = charts::BytesOf(fillColour, 32);
    const int64_t count = static_cast<int64_t>(bars_.size());
    const charts::PaneFrame frame = stack_.FrameAt(L, T, W, H, W, priceTop_, priceBottom_);
    charts::CandlePane pane(charts::CandleLook::kPanel, frame, count, [this](int64_t index) {
        const IndicatorBar& bar = bars_[static_cast<size_t>(index)];
        return charts::Ohlc{bar.open, bar.high, bar.low, bar.close};
    });

    // The SAR dots are squares of the dot panel's colour, drawn as one batch rather than one panel draw each;
    // the batch is drawn before anything else the pass draws, so the dots lie under it as they would singly.
    // A dot panel that is more than a plain fill (a picture, a bevel) is drawn as it stands, one per dot.
    std::vector<ChartColoredVertex> dots;
    const VCPanel* plainDot =
        typeid(*dotPanel_) == typeid(VCPanel) ? static_cast<const VCPanel*>(dotPanel_) : nullptr;
    if (plainDot && plainDot->bevelStyle != BEVEL_NONE)
        plainDot = nullptr;
    const uint32_t dotPacked = plainDot ? PackColor(plainDot->color) : 0;
    const Rgba8 dotColour{static_cast<uint8_t>(dotPacked), static_cast<uint8_t>(dotPacked >> 8),
                          static_cast<uint8_t>(dotPacked >> 16), static_cast<uint8_t>(dotPacked >> 24)};
    const bool dotsShow = plainDot && plainDot->color.a > 0.0f && dotPanel_->canvas.opacity > 0.0f;
    auto drawDots = [&dots] {
        if (!dots.empty())
            GLDrawColoredTriangles(dots);
        dots.clear();
    };

    auto bar = [this](int64_t index) -> const IndicatorBar& { return bars_[static_cast<size_t>(index)]; };
    auto cell = [bar](float IndicatorBar::*member) {
        return [bar, member](int64_t index) { return bar(index).*member; };
    };
    auto line = [&](float IndicatorBar::*member, size_t colour, bool on) {
        if (on)
            pane.AddOverlay(charts::CandleOverlay::Line(lineColors_[colour], cell(member)));
    };
    // An average whose oldest bar leaves it with the next one: a mark of the marker panel's size on the
    // chart's bottom edge, centred under that bar, in the line's colour.
    auto average = [&](float IndicatorBar::*member, size_t colour, int32_t period, bool on) {
        if (!on)
            return;
        charts::CandleOverlay overlay = charts::CandleOverlay::Line(lineColors_[colour], cell(member));
        overlay.taken = [&, colour, period, count](int64_t index, int32_t slot) {
            if (index != count - period)
                return;
            const float xr = frame.SlotCentre(slot);
            const ColorValue& c = lineColors_[colour];
            chartPanel_->canvas.color = VCColor(c.red, c.green, c.blue, c.alpha);
            const float left =
                L + static_cast<float>(Whole(xr - static_cast<float>(trianglePanel_->width / 2)));
            drawDots();
            charts::DrawAverageMark(left, bottomEdge - static_cast<float>(trianglePanel_->height),
                                    *trianglePanel_, c);
        };
        pane.AddOverlay(std::move(overlay));
    };
    auto band = [&](float IndicatorBar::*upper, float IndicatorBar::*lower, float IndicatorBar::*gate,
                    size_t colour, bool on) {
        if (on)
            pane.AddOverlay(charts::CandleOverlay::Band(lineColors_[colour], bandFill, cell(upper),
                                                        cell(lower), cell(gate)));
    };

    if (IsCheckOn(kCloseCheck))
        pane.AddOverlay(charts::CandleOverlay::Line(ColorValue{1.0f, 1.0f, 1.0f, 1.0f},
                                                    cell(&IndicatorBar::close), false));
    const bool shortOn = IsCheckOn(kShortCheck), longOn = IsCheckOn(kLongCheck);
    const bool shortEmaOn = IsCheckOn(kShortEmaCheck), longEmaOn = IsCheckOn(kLongEmaCheck);
    // Moving and exponential averages of equal period alternate, as they are drawn; EMA 23 last.
    average(&IndicatorBar::sma5, 0, 5, shortOn);
    line(&IndicatorBar::ema5, 6, shortEmaOn);
    average(&IndicatorBar::sma10, 1, 10, shortOn);
    line(&IndicatorBar::ema10, 7, shortEmaOn);
    average(&IndicatorBar::sma20, 2, 20, shortOn);
    line(&IndicatorBar::ema20, 8, shortEmaOn);
    average(&IndicatorBar::sma60, 3, 60, longOn);
    line(&IndicatorBar::ema60, 9, longEmaOn);
    average(&IndicatorBar::sma120, 4, 120, longOn);
    line(&IndicatorBar::ema120, 10, longEmaOn);
    average(&IndicatorBar::sma240, 5, 240, longOn);
    line(&IndicatorBar::ema240, 11, longEmaOn);
    line(&IndicatorBar::ema23, 29, IsCheckOn(kEmaCheck));
    band(&IndicatorBar::bollUpper1, &IndicatorBar::bollLower1, &IndicatorBar::bollUpper1, kBollingerColour,
         IsCheckOn(kBoll1Check));
    band(&IndicatorBar::bollUpper2, &IndicatorBar::bollLower2, &IndicatorBar::bollUpper1, kBollingerColour,
         IsCheckOn(kBoll2Check));
    band(&IndicatorBar::keltnerUpper, &IndicatorBar::keltnerLower, &IndicatorBar::keltnerMid, kKeltnerColour,
         IsCheckOn(kKeltnerCheck));
    line(&IndicatorBar::screenFigure1, 30, IsCheckOn(kMainforceCheck));
    line(&IndicatorBar::averageCost1, 14, IsCheckOn(kForeignCheck));
    line(&IndicatorBar::averageCost2, 15, IsCheckOn(kCreditCheck));
    line(&IndicatorBar::averageCost3, 16, IsCheckOn(kFinancingCheck));
    const bool sarOn = IsCheckOn(kSarCheck);
    const bool calendarOn = IsCheckOn(kCalendarCheck);

    bool eventsAbove = true;
    float sinceSeparator = static_cast<float>(dateLabel_->width);
    std::string eventName;
    charts::CandleHooks hooks;
    // A bar before the SAR has a value would put its dot far below the chart; it has none.
    hooks.beforeBar = [&](int64_t index, int32_t slot) {
        const double sar = bar(index).sar;
        if (!sarOn || !(sar > 0.0) || !std::isfinite(sar))
            return;
        const float x = L + frame.SlotCentre(slot);
        const float ys = T + static_cast<float>((static_cast<double>(priceTop_) - sar) * H / R);
        const int32_t side = charts::SarDotSide(frame.barWidth);
        dotPanel_->width = dotPanel_->height = side;
        dotPanel_->left = Whole(x - 0.5f * static_cast<float>(side));
        dotPanel_->top = Whole(ys - 0.5f * static_cast<float>(side));
        if (!plainDot)
            dotPanel_->Draw();
        else if (dotsShow && side > 0)
            AddRect(dots, static_cast<float>(dotPanel_->left), static_cast<float>(dotPanel_->top),
                    static_cast<float>(int64_t{dotPanel_->left} + side),
                    static_cast<float>(int64_t{dotPanel_->top} + side), dotColour);
    };
    hooks.afterBar = [&](int64_t index, int32_t slot) {
        const IndicatorBar& b = bar(index);
        const float x = L + frame.SlotCentre(slot);
        if (calendarOn && !b.values.empty()) {
            const int32_t h0 = dialogButtons_[0]->height;
            const int32_t base = eventsAbove ? Whole(yr(b.high) - 2.0f * static_cast<float>(h0)) + Whole(T)
                                             : Whole(yr(b.low) + static_cast<float>(h0)) + Whole(T);
            int32_t stacked = 0;
            for (const int32_t kind : b.values) {
                size_t labelIndex = 0;
                // An event the texts do not name is skipped and leaves no gap in the stack.
                if (!FindEventLabel(kind, eventName, labelIndex))
                    continue;
                VCButton* label = dialogButtons_[labelIndex];
                const ColorValue& colour = eventColors_[static_cast<size_t>(kind)];
                label->caption = eventName;
                label->color = VCColor(colour.red, colour.green, colour.blue, colour.alpha);
                const int32_t step = stacked * label->height;
                drawDots();
                charts::DrawAt(label, Whole(x) - label->width / 2, eventsAbove ? base - step : base + step);
                ++stacked;
            }
            eventsAbove = !eventsAbove;
        }
        // Month and year starts, never closer together than a time label's width.
        sinceSeparator += frame.barWidth;
        if (!b.axisLabel.empty() && sinceSeparator >= static_cast<float>(dateLabel_->width)) {
            drawDots();
            GLSetColor(kGridGrey);
            GLDrawLine(x, T, x, bottomEdge, 1.0f);
            dateLabel_->caption = b.axisLabel;
            charts::DrawAt(dateLabel_, Whole(x) - dateLabel_->width / 2,
                           volumePanel_->top + volumePanel_->height);
            sinceSeparator = 0.0f;
        }
    };
    // The profile grows from the left edge in proportion to each level's volume; without volume it has none.
    // It lies under the candles.
    hooks.afterWalk = [&] {
        drawDots();
        std::vector<ChartColoredVertex> profileLines, profileRects;
        if (profileMaxVolume_ > 0) {
            for (const PriceLevel& level : priceLevels_) {
                const float ratio = static_cast<float>(level.volume) / static_cast<float>(profileMaxVolume_);
                const float ly = y(level.price);
                const float hp = static_cast<float>(level.step) * 0.01f * H / R;
                const Rgba8 colour = level.hovered ? kProfileHovered : kProfile;
                if (hp < 1.3f) {
                    profileLines.push_back(Vertex(L, ly, colour));
                    profileLines.push_back(Vertex(L + W * ratio, ly, colour));
                } else {
                    AddRect(profileRects, L, ly - 0.8f * hp, L + W * ratio, ly, colour);
                }
            }
        }
        if (!profileLines.empty())
            GLDrawColoredLines(profileLines, 1.0f);
        if (!profileRects.empty())
            GLDrawColoredTriangles(profileRects);
    };
    // The high and low tags lie over the candles and under the cross-hair.
    hooks.over = [&] { PaintHighLowMarks(reserved); };
    pane.SetHooks(std::move(hooks));
    float cursorOffset = 0.0f;
    const bool cursorShown = CursorOffset(cursorOffset);
    const float cursorClose =
        cursorShown ? bars_[static_cast<size_t>(stack_.BarAt(stack_.CursorSlot()))].close : 0.0f;
    // Over the chart only; over the pane the indicator pane draws the line, as the pane's panel is drawn
    // after this one and would cover it. Across at the bar's close, not at the pointer's height.
    if (cursorShown)
        pane.SetCrossHair(stack_.CursorSlot(), bottomEdge, cursorClose, lineColors_[kCursorColour]);
    pane.Paint();
    if (cursorShown)
        PaintCursorTags(reserved, pane.LevelOffset(cursorClose));
}
