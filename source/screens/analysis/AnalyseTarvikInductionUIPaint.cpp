// The Tarvik induction panel's painters: the price chart with its averages, EMA-23 line, deduction triangles,
// bull/bear icons, high/low marks, levels and cursor; the four fixed panes under their captions; the strip of
// stars, gold and the attack text; and the trigger rows.
#include "screens/analysis/AnalyseTarvikInductionUI.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "controls/VisualComponent.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/StockInfo.h"
#include "ui/ChartDraw.h"
#include "ui/charts/CandlePane.h"
#include "ui/charts/ChartKit.h"
#include "ui/charts/IndicatorPane.h"

namespace {

constexpr float kTarvikGridGrey[4] = {0.298039f, 0.298039f, 0.298039f, 1.0f};
constexpr float kTarvikMarkColour[4] = {1.0f, 221 / 255.0f, 0.0f, 1.0f};
constexpr size_t kTarvikEmaColour = 29;
constexpr size_t kTarvikCursorColour = 28;
constexpr size_t kTarvikCorp23Colour = 27;
// The chart's switches: the marks' line, resistance, support, the three averages, the EMA-23 line.
constexpr int32_t kTarvikMarksBox = 2;
constexpr int32_t kTarvikResistanceBox = 3;
constexpr int32_t kTarvikSupportBox = 4;
constexpr int32_t kTarvikEmaBox = 8;
// A strip picture's three frames: positive, negative, empty.
constexpr float kTarvikFrameWidth = 0.333334f;
constexpr float kTarvikNegativeFrame = 0.333334f;
constexpr float kTarvikEmptyFrame = 0.666667f;

// The row's colour 0xBBGGRR as a text colour.
VCColor TarvikBgr(uint32_t colour) {
    return VCColor((colour & 0xFFu) / 255.0f, ((colour >> 8) & 0xFFu) / 255.0f,
                   ((colour >> 16) & 0xFFu) / 255.0f, 1.0f);
}

// One strip picture drawn `count` times from x with the panel's width as step, at frame u.
void TarvikDrawFrames(VisualComponent* stamp, const VisualComponent* strip, int32_t x, int32_t count,
                      float u) {
    VCImage* picture = kit::PictureOf(stamp);
    if (!picture)
        return;
    picture->u = u;
    for (int32_t k = 0; k < count; ++k)
        kit::DrawPlaced(stamp, strip->left + x + k * stamp->width, strip->top);
}

}  // namespace

std::pair<int32_t, int32_t> AnalyseTarvikInductionUI::StarPlaces(int32_t star) {
    // In 64 bits: the most negative figure has no positive int32.
    const int64_t size = std::llabs(int64_t{star});
    return {static_cast<int32_t>(std::min<int64_t>(size, kStarPlaces)), star > 0 ? 1 : star < 0 ? -1 : 0};
}

std::pair<int32_t, int32_t> AnalyseTarvikInductionUI::GoldHalves(int32_t dollar) {
    const int64_t size = std::llabs(int64_t{dollar});
    return {static_cast<int32_t>(std::min<int64_t>(size, kHalfGoldPlaces)), dollar > 0   ? 1
                                                                            : dollar < 0 ? -1
                                                                                         : 0};
}

// ---------------------------------------------------------------------------------------------------------
// The price chart

void AnalyseTarvikInductionUI::PaintPriceChart(VisualComponent* sender, const VCEventArgs&) {
    if (!PaneShowsBars(sender, !bars_.empty()))
        return;
    VCHTMLViewer* heading = subDescriptionViewers_[0];
    {
        kit::Placed placed(heading, sender->left, sender->top);
        heading->width = sender->width;
        heading->Draw();
    }
    const int32_t off = numLabel_->height / 2 + heading->height;
    const float left = static_cast<float>(sender->left);
    const float top = static_cast<float>(sender->top + off);
    const float plotH = static_cast<float>(sender->height - off);
    const float range = priceTop_ - priceBottom_;
    // Before the first match the range is empty: only the heading shows, nothing divides by it.
    const float barWidth = stack_.BarWidth();
    if (!(plotH > 0.0f) || !(range > 0.0f) || stack_.VisibleCount() <= 0 || !(barWidth > 0.0f))
        return;
    const float panelBottom = static_cast<float>(sender->top + sender->height);
    auto y = [&](float value) { return top + (priceTop_ - value) * plotH / range; };
    // The axis labels and the cursor's read-outs lie right of and below the chart.
    sender->canvas.SetClip(nullptr);

    // The grid, one label moved down the lines, each place scaled from the chart panel to this one.
    DrawPriceGrid(*sender, priceAxisMarks_, top, plotH, kTarvikGridGrey);

    const charts::PaneFrame frame = PaneFrameAt(*sender, top, plotH, priceTop_, priceBottom_);
    charts::CandlePane pane = DayCandles(frame, bars_);
    // The service's EMA-23 first, then the three averages over it; bars without a value are bridged.
    if (IsSwitchOn(kTarvikEmaBox))
        pane.AddOverlay(charts::CandleOverlay::Line(chartColors_[kTarvikEmaColour], [this](int64_t index) {
            return bars_[static_cast<size_t>(index)].ema23;
        }));
    AddAverageLines(pane, bars_, chartColors_);

    const int64_t count = static_cast<int64_t>(bars_.size());
    const int32_t iconSize = static_cast<int32_t>(5.0f * barWidth * 0.25f);
    float sinceLabel = static_cast<float>(dateLabel_->width);
    charts::CandleHooks hooks;
    // Drawn during the walk, so the candles and lines drawn after it lie over them.
    hooks.beforeBar = [&](int64_t index, int32_t slot) {
        const TarvikInductionBar& bar = bars_[static_cast<size_t>(index)];
        const float x = left + frame.SlotCentre(slot);
        // The bar whose close leaves each average next, marked at the panel's bottom.
        for (const InductionAverage& average : kInductionAverages) {
            if (!IsSwitchOn(average.box) || index != count - average.period || !(bar.*(average.cell) > 0.0f))
                continue;
            charts::DrawAverageMark(x - static_cast<float>(trianglePanel_->width / 2),
                                    panelBottom - static_cast<float>(trianglePanel_->height), *trianglePanel_,
                                    chartColors_[average.colour]);
        }
        // The service's icons: type 1 under a rising bar, type 2 over a falling one, as SwitchButton allows.
        if (iconSize > 0) {
            const int32_t iconLeft = charts::Whole(x - static_cast<float>(iconSize / 2));
            if ((switchMode_ == 0 || switchMode_ == 1) && bar.close >= bar.open &&
                iconDates1_.count(bar.date)) {
                kit::Placed placed(highLowButton_, iconLeft, charts::Whole(y(bar.low)));
                highLowButton_->width = highLowButton_->height = iconSize;
                highLowButton_->down = false;
                highLowButton_->Draw();
            }
            if ((switchMode_ == 0 || switchMode_ == 2) && bar.open >= bar.close &&
                iconDates2_.count(bar.date)) {
                kit::Placed placed(highLowButton_, iconLeft,
                                   charts::Whole(y(bar.high) - static_cast<float>(iconSize)));
                highLowButton_->width = highLowButton_->height = iconSize;
                highLowButton_->down = true;
                highLowButton_->Draw();
            }
        }
        // The date axis: month and year starts, a date label's width apart at least.
        charts::DrawDateAxisMark(sinceLabel, barWidth, bar.axisLabel, x, top, panelBottom,
                                 sender->top + sender->height, kTarvikGridGrey, dateLabel_);
    };
    pane.SetHooks(std::move(hooks));
    pane.Paint();

    // Resistance and support, dashed across the chart when inside its range.
    // Bare dashes: this chart's levels carry no price box.
    for (const auto& [box, level] :
         {std::pair{kTarvikResistanceBox, resistancePrice_}, std::pair{kTarvikSupportBox, supportPrice_}})
        DrawSwitchedLevel(*sender, box, level, y(level), priceBottom_, priceTop_, nullptr, nullptr);

    // The high/low marks joined, a little off each price on the side of its direction.
    if (IsSwitchOn(kTarvikMarksBox) && !highLowMarks_.empty()) {
        const std::vector<ChartPoint> points =
            HighLowMarkPoints(highLowMarks_, left, static_cast<float>(stack_.FirstBar()), barWidth,
                              0.375f * barWidth, false, y);
        DrawMarkLine(*sender, points, kTarvikMarkColour);
    }

    // The cursor on its bar, through the panes, with its date and price read-outs.
    const int64_t cursorIndex = stack_.BarAt(stack_.CursorSlot());
    if (!stack_.CursorOn() || cursorIndex < 0 || cursorIndex >= count)
        return;
    const float cx = stack_.SlotCentre(stack_.CursorSlot());
    DrawCursorCross(*sender, left + cx, top, y(bars_[static_cast<size_t>(cursorIndex)].close),
                    chartColors_[kTarvikCursorColour]);
}

// ---------------------------------------------------------------------------------------------------------
// The four panes

void AnalyseTarvikInductionUI::PaintIndicatorPanel(VisualComponent* sender, const VCEventArgs&) {
    if (!PaneShowsBars(sender, !bars_.empty()))
        return;
    VCHTMLViewer* viewer = subDescriptionViewers_[1];
    const float q = static_cast<float>(sender->height) * 0.25f;
    const int32_t h = static_cast<int32_t>(q) - viewer->height - numLabel_->height / 2;
    HTMLDocument* remembered = viewer->GetDocument();
    const int32_t savedTop = viewer->top;
    for (int32_t i = 0; i < kLegendCount; ++i) {
        viewer->top = static_cast<int32_t>(static_cast<float>(sender->top) + static_cast<float>(i) * q);
        viewer->SetDocument(legends_[static_cast<size_t>(i)].get(), true);
        viewer->Draw();
        const int32_t paneTop = static_cast<int32_t>(static_cast<float>(i) * q) + viewer->height;
        if (i == 0)
            PaintPane1(sender, paneTop, h);
        else
            PaintFlowPane(sender, paneTop, h, i - 1);
    }
    viewer->top = savedTop;
    viewer->SetDocument(remembered, true);
}

void AnalyseTarvikInductionUI::PaintPane1(VisualComponent* panel, int32_t paneTop, int32_t paneHeight) {
    if (bars_.empty() || paneHeight <= 1)
        return;
    const charts::PaneFrame frame =
        BandFrame(*panel, paneTop, static_cast<float>(paneHeight), volumeTop_, 0.0);
    charts::IndicatorPane pane(charts::PaneLook::kPanel, frame, static_cast<int64_t>(bars_.size()));
    pane.SetScale(charts::PaneScale::kUnsigned, charts::PaneLabels::kWhole);
    pane.SetReach(charts::BarReach::kOverChart);
    pane.SetValueLabel(numLabel_);
    pane.SetMonthStarts(
        [this](int64_t index) { return !bars_[static_cast<size_t>(index)].axisLabel.empty(); });
    charts::PaneLine volume(charts::PaneStyle::kColumns, {}, [this](int64_t index) {
        return static_cast<double>(bars_[static_cast<size_t>(index)].volume);
    });
    // Red over the bar before's close, green under it, white level or first.
    volume.tone = [this](int64_t index, int32_t) {
        return index > 0 ? static_cast<double>(bars_[static_cast<size_t>(index)].close) -
                               bars_[static_cast<size_t>(index - 1)].close
                         : 0.0;
    };
    pane.AddLine(std::move(volume));
    pane.Paint(panel);
}

void AnalyseTarvikInductionUI::PaintFlowPane(VisualComponent* panel, int32_t paneTop, int32_t paneHeight,
                                             int32_t flow) {
    if (bars_.empty() || paneHeight <= 1 || flow < 0 || flow > 2)
        return;
    const std::pair<int32_t, int32_t>& range = flowRanges_[static_cast<size_t>(flow)];
    const charts::PaneFrame frame =
        BandFrame(*panel, paneTop, static_cast<float>(paneHeight), range.first, range.second);
    charts::IndicatorPane pane(charts::PaneLook::kPanel, frame, static_cast<int64_t>(bars_.size()));
    pane.SetScale(charts::PaneScale::kSigned, charts::PaneLabels::kWhole);
    pane.SetWholeFigures(true);
    pane.SetValueLabel(numLabel_);
    pane.SetMonthStarts(
        [this](int64_t index) { return !bars_[static_cast<size_t>(index)].axisLabel.empty(); });
    int32_t TarvikInductionBar::*cell = flow == 0   ? &TarvikInductionBar::corpValue5
                                        : flow == 1 ? &TarvikInductionBar::corpValue12
                                                    : &TarvikInductionBar::corpValue19;
    pane.AddLine(charts::PaneLine(charts::PaneStyle::kSignedBars, {}, [this, cell](int64_t index) {
        return static_cast<double>(bars_[static_cast<size_t>(index)].*cell);
    }));
    if (flow == 2)
        pane.AddLine(charts::PaneLine(
            charts::PaneStyle::kLine, chartColors_[kTarvikCorp23Colour], [this](int64_t index) {
                return static_cast<double>(bars_[static_cast<size_t>(index)].corpValue23);
            }));
    pane.Paint(panel);
}

// ---------------------------------------------------------------------------------------------------------
// The state strip

void AnalyseTarvikInductionUI::PaintStatePanel(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || !sender || !stock)
        return;
    // Without the stock's record, or before its Tarvik figures came, the strip stays empty.
    const MyStockInfo* item = stock->GetRecord();
    if (!item || !item->signalReceived)
        return;
    TarvikDrawFrames(starPanel_, sender, 0, kStarPlaces, kTarvikEmptyFrame);
    const auto [stars, starSign] = StarPlaces(item->star);
    if (stars > 0)
        TarvikDrawFrames(starPanel_, sender, 0, stars, starSign > 0 ? 0.0f : kTarvikNegativeFrame);

    const int32_t x0 = kStarPlaces * starPanel_->width;
    TarvikDrawFrames(goldPanel_, sender, x0, kHalfGoldPlaces / 2, kTarvikEmptyFrame);
    const auto [halves, goldSign] = GoldHalves(item->dollar);
    const float u = goldSign > 0 ? 0.0f : kTarvikNegativeFrame;
    TarvikDrawFrames(goldPanel_, sender, x0, halves / 2, u);
    if (halves % 2 == 1) {
        if (VCImage* picture = kit::PictureOf(goldPanel_)) {
            // The odd half: the left half of the frame on half the width.
            kit::Placed placed(goldPanel_, sender->left + x0 + (halves / 2) * goldPanel_->width, sender->top);
            goldPanel_->width = goldPanel_->width / 2;
            picture->u = u;
            picture->uw = kTarvikFrameWidth / 2.0f;
            goldPanel_->Draw();
            picture->uw = kTarvikFrameWidth;
        }
    }
    attackLabel_->caption = attackLabel_->hint + item->attackText;
}

// ---------------------------------------------------------------------------------------------------------
// The trigger rows

void AnalyseTarvikInductionUI::PaintItemList(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || !sender)
        return;
    // The row templates are laid out under the board's top; the list may have moved since.
    const int32_t origin = sender->top - boardPanel_->top - scrollBar1_->position;
    const int32_t clip[4] = {sender->left, sender->top, sender->left + sender->width,
                             sender->top + sender->height};
    for (const InductionItem& row : triggerRows_) {
        if (!row.shown)
            continue;
        const int32_t dy = origin + row.rowTop;
        if (row.rowTop - scrollBar1_->position >= sender->height ||
            row.rowTop + row.rowHeight - scrollBar1_->position <= 0)
            continue;
        if (row.firstOfDate) {
            triggerLabel_->caption = row.dateText;
            kit::DrawClipped(triggerLabel_, clip, 0, dy);
        } else {
            kit::DrawClipped(rowStamps_.line, clip, 0, dy);
        }
        rowStamps_.name->caption = row.title.empty() ? row.key : row.title;
        rowStamps_.name->font.textColor =
            row.titleColour != 0 ? TarvikBgr(row.titleColour) : VCColor(1.0f, 1.0f, 1.0f, 1.0f);
        rowStamps_.name->needsLayout = true;
        kit::DrawClipped(rowStamps_.name, clip, 0, dy);
        rowStamps_.time->caption = row.timeText;
        kit::DrawClipped(rowStamps_.time, clip, 0, dy);
        rowStamps_.price->caption = row.valueText;
        kit::DrawClipped(rowStamps_.price, clip, 0, dy);
        rowStamps_.change->caption = row.changeText;
        rowStamps_.change->font.textColor = TarvikBgr(row.changeColour);
        rowStamps_.change->needsLayout = true;
        kit::DrawClipped(rowStamps_.change, clip, 0, dy);
    }
    sender->canvas.SetClip(nullptr);
}
