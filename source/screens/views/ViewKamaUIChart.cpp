// The Kama view's drawing: the candle chart with its grid, overlays, time labels, high and low tags and
// cursor, the net-flow pane and the sub-chart panes. The shared chart panes paint; this file binds and feeds
// them.
#include "screens/views/ViewKamaUI.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "foundation/Saturate.h"
#include "foundation/StringPreset.h"
#include "screens/stock/IndicatorPanes.h"
#include "ui/ChartDraw.h"
#include "ui/TextIds.h"
#include "ui/charts/CandlePane.h"
#include "ui/charts/ChartKit.h"
#include "ui/charts/IndicatorPane.h"

namespace {

constexpr float kKamaChartGrid[4] = {76 / 255.0f, 76 / 255.0f, 76 / 255.0f, 1.0f};
constexpr int32_t kKamaTextNoNetFlow = 8232;
const VCColor kKamaChartWhite{1.0f, 1.0f, 1.0f, 1.0f};
// The high tag's and the low tag's outlines: pure red and green, apart from the market's rise and fall.
const VCColor kKamaHighOutline{1.0f, 0.0f, 0.0f, 1.0f};
const VCColor kKamaLowOutline{0.0f, 1.0f, 0.0f, 1.0f};

// Text ids of the line colours (entry id - 7001 of lineColors_).
enum : int32_t {
    kKamaColourMa5 = 7001,
    kKamaColourBollinger = 7013,
    kKamaColourKeltner = 7014,
    kKamaColourForeign = 7015,
    kKamaColourCredit = 7016,
    kKamaColourFinancing = 7017,
    kKamaColourMainForce = 7031,
};

}  // namespace

bool ViewKamaUI::SwitchOn(const VCCheckBox* box) {
    return box && box->visible && box->checked;
}

const ColorValue& ViewKamaUI::LineColor(int32_t textId) const {
    const int32_t entry = std::clamp(textId - kTextFirstLineColor, 0, kLineColors - 1);
    return lineColors_[static_cast<size_t>(entry)];
}

void ViewKamaUI::FeedChart(ChartFeed feed) {
    bars_ = std::move(feed.bars);
    ranges_ = std::move(feed.ranges);
    if (windowScrollBar_)
        windowScrollBar_->position = feed.first;
    stack_.SetWindow(feed.visibleCount, feed.barWidth);
    stack_.SetCursor(feed.cursorVisible, feed.cursorIndex);
    subChartType_ = feed.subChartType;
}

// ---------------------------------------------------------------------------------------------------------
// The chart

void ViewKamaUI::PaintChart(VisualComponent* panel) {
    if (!panel || panel != chartPanel_ || !ControlsComplete())
        return;
    const float L = static_cast<float>(panel->left);
    const float T = static_cast<float>(panel->top);
    const float W = static_cast<float>(panel->width);
    const float H = static_cast<float>(panel->height);
    panel->canvas.SetClip(nullptr);

    // The value grid, each line with its label at the layout's horizontal place.
    if (numLabel_) {
        numLabel_->top = panel->top - numLabel_->height / 2;
        numLabel_->font.textColor = kKamaChartWhite;
    }
    for (const kama::PriceTick& tick : ranges_.priceTicks) {
        const float y = T + static_cast<float>(tick.y);
        GLSetColor(kKamaChartGrid);
        GLDrawLine(L, y, L + W, y, 1.0f);
        if (!numLabel_)
            continue;
        numLabel_->caption = tick.text;
        numLabel_->top += tick.y;
        numLabel_->Draw();
        numLabel_->top -= tick.y;
    }

    const int64_t count = static_cast<int64_t>(bars_.size());
    const float range = ranges_.priceTop - ranges_.priceBottom;
    // UpdateView widens a flat window, so an empty range only means no window yet: nothing has a place.
    if (count == 0 || !(range > 0.0f) || !std::isfinite(range) || !(stack_.BarWidth() > 0.0f) ||
        stack_.VisibleCount() <= 0 || !(H > 0.0f))
        return;

    const charts::PaneFrame frame = stack_.FrameOver(*panel, W, ranges_.priceTop, ranges_.priceBottom);
    // The panel's look: candles first, the overlays over them, each band's fill as one strip.
    charts::CandlePane pane(charts::CandleLook::kPanel, frame, count, [this](int64_t index) {
        const IndicatorBar& bar = bars_[static_cast<size_t>(index)];
        return charts::Ohlc{bar.open, bar.high, bar.low, bar.close};
    });

    auto bar = [this](int64_t index) -> const IndicatorBar& { return bars_[static_cast<size_t>(index)]; };
    auto cell = [bar](float IndicatorBar::*member) {
        return [bar, member](int64_t index) { return bar(index).*member; };
    };
    const float bottomEdge = T + H;
    // An average whose oldest bar leaves it with the next one: a mark of the marker panel's size on the
    // chart's bottom edge under that bar, in the line's colour.
    auto average = [&](float IndicatorBar::*member, int32_t colourId, int32_t period, bool on) {
        if (!on)
            return;
        charts::CandleOverlay overlay = charts::CandleOverlay::Line(LineColor(colourId), cell(member));
        overlay.taken = [&, colourId, period, count](int64_t index, int32_t slot) {
            if (index != count - period || !trianglePanel_)
                return;
            const float left =
                L +
                static_cast<float>(FiniteTruncToInt32(frame.SlotCentre(slot) - trianglePanel_->width / 2));
            charts::DrawAverageMark(left, bottomEdge - static_cast<float>(trianglePanel_->height),
                                    *trianglePanel_, LineColor(colourId));
        };
        pane.AddOverlay(std::move(overlay));
    };
    const bool shortOn = SwitchOn(shortCheckBox_), longOn = SwitchOn(longCheckBox_);
    average(&IndicatorBar::sma5, kKamaColourMa5, 5, shortOn);
    average(&IndicatorBar::sma10, kKamaColourMa5 + 1, 10, shortOn);
    average(&IndicatorBar::sma20, kKamaColourMa5 + 2, 20, shortOn);
    average(&IndicatorBar::sma60, kKamaColourMa5 + 3, 60, longOn);
    average(&IndicatorBar::sma120, kKamaColourMa5 + 4, 120, longOn);
    average(&IndicatorBar::sma240, kKamaColourMa5 + 5, 240, longOn);
    // Both bands are filled in the Bollinger colour at an eighth of full strength.
    const ColorValue& fillColour = LineColor(kKamaColourBollinger);
    const charts::Rgba8 bandFill = charts::BytesOf(fillColour, 0x20);
    if (SwitchOn(bollCheckBox_))
        pane.AddOverlay(charts::CandleOverlay::Band(
            LineColor(kKamaColourBollinger), bandFill, cell(&IndicatorBar::bollUpper1),
            cell(&IndicatorBar::bollLower1), cell(&IndicatorBar::bollUpper1)));
    if (SwitchOn(keltnerCheckBox_))
        pane.AddOverlay(charts::CandleOverlay::Band(
            LineColor(kKamaColourKeltner), bandFill, cell(&IndicatorBar::keltnerUpper),
            cell(&IndicatorBar::keltnerLower), cell(&IndicatorBar::keltnerMid)));
    // The cost lines bridge bars without a value in one segment.
    const std::pair<float IndicatorBar::*, int32_t> costs[4] = {
        {&IndicatorBar::screenFigure1, kKamaColourMainForce},
        {&IndicatorBar::averageCost1, kKamaColourForeign},
        {&IndicatorBar::averageCost2, kKamaColourCredit},
        {&IndicatorBar::averageCost3, kKamaColourFinancing}};
    for (size_t c = 0; c < dayCheckBoxes_.size(); ++c)
        if (SwitchOn(dayCheckBoxes_[c]))
            pane.AddOverlay(charts::CandleOverlay::Line(LineColor(costs[c].second), cell(costs[c].first)));

    // Time labels under the volume pane, the first labelled bar always, then at least a label's width apart.
    float sinceLabel = dateLabel_ ? static_cast<float>(dateLabel_->width) : 0.0f;
    charts::CandleHooks hooks;
    hooks.afterBar = [&](int64_t index, int32_t slot) {
        sinceLabel += stack_.BarWidth();
        const IndicatorBar& b = bar(index);
        if (!dateLabel_ || b.axisLabel.empty() || sinceLabel < static_cast<float>(dateLabel_->width))
            return;
        dateLabel_->caption = b.axisLabel;
        // Centred under its bar but kept over the chart: the first and last labels do not reach the list.
        const float centred = L + frame.SlotCentre(slot) - static_cast<float>(dateLabel_->width / 2);
        dateLabel_->left =
            FiniteTruncToInt32(std::max(L, std::min(centred, L + W - static_cast<float>(dateLabel_->width))));
        dateLabel_->top =
            volumePanel_ ? volumePanel_->top + volumePanel_->height : panel->top + panel->height;
        dateLabel_->Draw();
        sinceLabel = 0.0f;
    };
    // The high and low tags lie over the candles, the overlays and the fills, under the cursor.
    hooks.over = [&] { PaintHighLowTags(panel); };
    pane.SetHooks(std::move(hooks));

    // The cursor crosses the volume pane too and marks its bar's close.
    const int32_t cursorSlot = stack_.CursorSlot();
    const int64_t cursorBar = stack_.BarAt(cursorSlot);
    if (stack_.CursorOn() && cursorSlot >= 0 && cursorSlot < stack_.VisibleCount() && cursorBar >= 0 &&
        cursorBar < count && stack_.SlotOnPane(cursorSlot, W, 0.5f)) {
        const float bottom =
            volumePanel_ ? static_cast<float>(volumePanel_->top + volumePanel_->height) : bottomEdge;
        pane.SetCrossHair(cursorSlot, bottom, bar(cursorBar).close, ColorValue{1.0f, 1.0f, 1.0f, 1.0f});
    }
    pane.Paint();
}

void ViewKamaUI::PaintHighLowTags(VisualComponent* panel) {
    if (!markLabel_)
        return;
    const int64_t count = static_cast<int64_t>(bars_.size());
    const float W = static_cast<float>(panel->width);
    const float H = static_cast<float>(panel->height);
    const double range = static_cast<double>(ranges_.priceTop) - ranges_.priceBottom;
    const int32_t half = markLabel_->width / 2;
    for (int32_t k = 0; k < 2; ++k) {
        const bool high = k == 0;
        const int32_t slot = high ? ranges_.highestIndex : ranges_.lowestIndex;
        // The same bar as highest and lowest gets the high tag only.
        if (!high && slot == ranges_.highestIndex)
            continue;
        const int64_t index = stack_.BarAt(slot);
        if (slot < 0 || slot >= stack_.VisibleCount() || index < 0 || index >= count)
            continue;
        if (!stack_.SlotOnPane(slot, W))
            continue;
        const float x = stack_.SlotCentre(slot);
        const IndicatorBar& b = bars_[static_cast<size_t>(index)];
        const float value = high ? b.high : b.low;
        const double y = (ranges_.priceTop - value) * H / range;
        // Kept inside the panel: a tag at either edge moves in, its outline with it.
        const float xc =
            std::clamp(x, static_cast<float>(half), std::max(W - half, static_cast<float>(half)));
        // Vertically too: the low of a bar at the bottom edge would hang over the pane below.
        const double tagTop = std::clamp(high ? y - markLabel_->height : y, 0.0,
                                         std::max(static_cast<double>(H) - markLabel_->height, 0.0));
        std::string text;
        markLabel_->caption = GetText(text, texts::kOneDecimal, static_cast<double>(value));
        markLabel_->left = FiniteTruncToInt32(panel->left + xc - half);
        markLabel_->top = FiniteTruncToInt32(panel->top + tagTop);
        markLabel_->Draw();
        panel->canvas.color = high ? kKamaHighOutline : kKamaLowOutline;
        panel->canvas.MoveTo(FiniteTruncToInt32(xc - half), FiniteTruncToInt32(tagTop));
        panel->canvas.DrawRect(markLabel_->width, markLabel_->height);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The panes under the chart

void ViewKamaUI::PaintNetFlow(VisualComponent* panel) {
    if (!panel || panel != netFlowPanel_ || !ControlsComplete() || bars_.empty())
        return;
    // The service gives the funds' net flow minute by minute: the other periods' bars have none, and say so.
    if (barMode_ != kama::kModeMinute1) {
        if (noFlowLabel_) {
            GetText(noFlowLabel_->caption, kKamaTextNoNetFlow);
            kit::DrawOver(noFlowLabel_, panel);
        }
        return;
    }
    PaintTablePane(panel, charts::Indicator::kNetFlow, ranges_.netFlowTop, ranges_.netFlowBottom);
}

void ViewKamaUI::PaintSubCharts(VisualComponent* panel) {
    if (!panel || panel != volumePanel_ || !ControlsComplete() || bars_.empty())
        return;
    if (subChartType_ == 0) {
        PaintVolumePane(panel);
        return;
    }
    if (subChartType_ < 1 || subChartType_ > 8)
        return;
    // The table's pane of each type after the volume, on its range; the first three figures place their zero
    // line in whole numbers, the fourth draws the fifth as a line on its range.
    static constexpr charts::Indicator kPanes[8] = {charts::Indicator::kKd,      charts::Indicator::kMacd,
                                                    charts::Indicator::kRsi,     charts::Indicator::kDmi,
                                                    charts::Indicator::kFigure1, charts::Indicator::kFigure2,
                                                    charts::Indicator::kFigure3, charts::Indicator::kFigure4};
    const kama::ViewRanges& r = ranges_;
    const std::pair<double, double> ranges[8] = {{r.kdTop, r.kdBottom},
                                                 {r.macdTop, r.macdBottom},
                                                 {r.rsiTop, r.rsiBottom},
                                                 {r.dmiTop, r.dmiBottom},
                                                 {r.corporateTop[0], r.corporateBottom[0]},
                                                 {r.corporateTop[1], r.corporateBottom[1]},
                                                 {r.corporateTop[2], r.corporateBottom[2]},
                                                 {r.corporateTop[3], r.corporateBottom[3]}};
    const size_t k = static_cast<size_t>(subChartType_ - 1);
    PaintTablePane(panel, kPanes[k], ranges[k].first, ranges[k].second);
}

void ViewKamaUI::PaintVolumePane(VisualComponent* panel) {
    const int64_t count = static_cast<int64_t>(bars_.size());
    charts::IndicatorPane pane(
        charts::PaneLook::kPage,
        stack_.FrameOver(*panel, static_cast<float>(chartPanel_->width), ranges_.volumeTop, 0.0), count);
    pane.SetValueLabel(numLabel_);
    pane.SetReach(charts::BarReach::kOverChart);
    pane.SetScale(charts::PaneScale::kUnsigned, charts::PaneLabels::kWhole);
    // Without a top the bars have no scale: the grid alone.
    if (ranges_.volumeTop > 0) {
        charts::PaneLine volume(charts::PaneStyle::kColumns, ColorValue{}, [this](int64_t index) {
            return static_cast<double>(bars_[static_cast<size_t>(index)].dayVolume);
        });
        // Rise or fall against the bar before; the window's first bar stays flat.
        volume.tone = [this](int64_t index, int32_t slot) {
            if (slot == 0 || index < 1)
                return 0.0;
            return static_cast<double>(bars_[static_cast<size_t>(index)].close) -
                   bars_[static_cast<size_t>(index - 1)].close;
        };
        pane.AddLine(std::move(volume));
        charts::AddVolumeAverages(pane, bars_, lineColors_, SwitchOn(shortCheckBox_),
                                  SwitchOn(longCheckBox_));
    }
    pane.Paint(panel);
}

void ViewKamaUI::PaintTablePane(VisualComponent* panel, charts::Indicator indicator, double top,
                                double bottom) {
    charts::IndicatorPane pane(charts::PaneLook::kPage,
                               stack_.FrameOver(*panel, static_cast<float>(chartPanel_->width), top, bottom),
                               static_cast<int64_t>(bars_.size()));
    pane.SetValueLabel(numLabel_);
    pane.SetReach(charts::BarReach::kOverChart);
    charts::FeedIndicatorPane(pane, indicator, bars_, lineColors_);
    pane.Paint(panel);
}
