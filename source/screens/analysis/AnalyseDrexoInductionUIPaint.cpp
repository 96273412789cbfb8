// The Drexo induction panel's painters: the daily chart with its trigger marks, extremes, averages, date
// axis, price levels, high/low marks and crosshair; the frame of the two function panes; the function strip;
// and the trigger list.
#include "screens/analysis/AnalyseDrexoInductionUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "controls/VisualComponent.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "screens/stock/AnalysisChartKit.h"
#include "ui/ChartDraw.h"
#include "ui/TextIds.h"
#include "ui/charts/CandlePane.h"
#include "ui/charts/ChartKit.h"

namespace {

constexpr int32_t kPaintPriceText = 9;
constexpr float kPaintGridGrey[4] = {76 / 255.0f, 76 / 255.0f, 76 / 255.0f, 1.0f};
constexpr float kPaintMarkColour[4] = {1.0f, 221 / 255.0f, 0.0f, 1.0f};
constexpr float kPaintHighOutline[4] = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kPaintLowOutline[4] = {0.0f, 1.0f, 0.0f, 1.0f};
constexpr size_t kPaintCursorColour = 28;
// The switches of the chart: marks, pressure, support, the three averages, the trigger marks.
constexpr int32_t kPaintMarksSwitch = 2;
constexpr int32_t kPaintPressureSwitch = 3;
constexpr int32_t kPaintSupportSwitch = 4;
constexpr int32_t kPaintTriggerSwitch = 8;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The daily chart

void AnalyseDrexoInductionUI::PaintMainChart(VisualComponent* sender, const VCEventArgs&) {
    if (!PaneShowsBars(sender, !bars_.empty()))
        return;
    VCHTMLViewer* heading = subDescriptionViewers_[0];
    heading->height = heading->contentHeight;
    heading->Draw();
    const int32_t off = heading->height + numLabel_->height / 2;
    const float left = static_cast<float>(sender->left);
    const float top = static_cast<float>(sender->top + off);
    const float plotH = static_cast<float>(sender->height - off);
    const float range = priceMax_ - priceMin_;
    // A pane without height or a range that saw no price draws only its heading.
    const float barWidth = stack_.BarWidth();
    if (!(plotH > 0.0f) || !(range > 0.0f) || stack_.VisibleCount() <= 0 || !(barWidth > 0.0f))
        return;
    const float panelBottom = static_cast<float>(sender->top + sender->height);
    const float chartWidth = static_cast<float>(chartPanel_->width);
    auto y = [&](float value) { return top + (priceMax_ - value) * plotH / range; };
    sender->canvas.SetClip(nullptr);

    // The grid, one label moved down the lines.
    DrawPriceGrid(*sender, gridLines_, top, plotH, kPaintGridGrey);

    const charts::PaneFrame frame = PaneFrameAt(*sender, top, plotH, priceMax_, priceMin_);
    charts::CandlePane pane = DayCandles(frame, bars_);
    // The three averages, and a triangle under the bar each leaves with the next one.
    const int64_t count = static_cast<int64_t>(bars_.size());
    AddAverageLines(pane, bars_, colors_);
    float sinceLabel = static_cast<float>(dateLabel_->width);
    charts::CandleHooks hooks;
    hooks.afterBar = [&](int64_t index, int32_t slot) {
        const InductionBar& bar = bars_[static_cast<size_t>(index)];
        const float cx = frame.SlotCentre(slot);
        const float x = left + cx;
        if (IsSwitchOn(kPaintTriggerSwitch)) {
            // Long marks under the bar, short marks over it; a bar can have both.
            if (bar.longMark) {
                triggerButton_->down = true;
                kit::DrawPlaced(
                    triggerButton_, charts::Whole(x - static_cast<float>(triggerButton_->width / 2)),
                    charts::Whole(y(bar.low) + 2.0f * static_cast<float>(triggerButton_->height)));
            }
            if (bar.shortMark) {
                triggerButton_->down = false;
                kit::DrawPlaced(
                    triggerButton_, charts::Whole(x - static_cast<float>(triggerButton_->width / 2)),
                    charts::Whole(y(bar.high) - 2.0f * static_cast<float>(triggerButton_->height)));
            }
        }
        // The window's highest and lowest bar, labelled and framed.
        const bool high = slot == highBarIndex_;
        if (high || slot == lowBarIndex_) {
            const float value = high ? bar.high : bar.low;
            std::string text;
            markLabel_->caption = GetText(text, kPaintPriceText, static_cast<double>(value));
            // Kept inside the chart, as the bond chart's is: centred on a bar at the edge it ran over the
            // price axis's labels.
            const float half = static_cast<float>(markLabel_->width / 2);
            const float tagCentre = std::clamp(cx, half, std::max(half, chartWidth - half));
            const int32_t labelLeft = charts::Whole(left + tagCentre - half);
            const int32_t labelTop =
                charts::Whole(high ? y(value) - static_cast<float>(markLabel_->height) : y(value));
            kit::DrawPlaced(markLabel_, labelLeft, labelTop);
            GLSetColor(high ? kPaintHighOutline : kPaintLowOutline);
            GLDrawRectOutline(static_cast<float>(labelLeft), static_cast<float>(labelTop),
                              static_cast<float>(markLabel_->width), static_cast<float>(markLabel_->height),
                              1.0f);
        }
        for (const InductionAverage& average : kInductionAverages) {
            if (!IsSwitchOn(average.box) || index != count - average.period)
                continue;
            charts::DrawAverageMark(x - static_cast<float>(trianglePanel_->width / 2),
                                    panelBottom - static_cast<float>(trianglePanel_->height), *trianglePanel_,
                                    colors_[average.colour]);
        }
        // The date axis: month and year starts, a date label's width apart at least.
        charts::DrawDateAxisMark(sinceLabel, barWidth, bar.axisLabel, x, top, panelBottom,
                                 sender->top + sender->height, kPaintGridGrey, dateLabel_);
    };
    pane.SetHooks(std::move(hooks));
    pane.Paint();

    // Pressure and support, dashed across the chart when inside its range.
    for (const auto& [box, level] :
         {std::pair{kPaintPressureSwitch, pressurePrice_}, std::pair{kPaintSupportSwitch, supportPrice_}})
        DrawSwitchedLevel(*sender, box, level, y(level), priceMin_, priceMax_, supportPanel_, supportLabel_);

    // The service's high/low marks joined, a little off each price on the side of its direction.
    if (IsSwitchOn(kPaintMarksSwitch) && !markPoints_.empty()) {
        const std::vector<ChartPoint> points = HighLowMarkPoints(
            markPoints_, left, static_cast<float>(FirstVisibleBar()), barWidth, 0.375f * barWidth, false, y);
        DrawMarkLine(*sender, points, kPaintMarkColour);
    }

    // The crosshair on its bar, through the function panes, with its date and price read-outs.
    const int64_t cursorIndex = stack_.BarAt(stack_.CursorSlot());
    if (!stack_.CursorOn() || cursorIndex < 0 || cursorIndex >= count)
        return;
    if (!stack_.SlotOnPane(stack_.CursorSlot(), chartWidth, 0.5f))
        return;
    const float cx = stack_.SlotCentre(stack_.CursorSlot());
    DrawCursorCross(*sender, left + cx, top, y(bars_[static_cast<size_t>(cursorIndex)].close),
                    colors_[kPaintCursorColour]);
}

// ---------------------------------------------------------------------------------------------------------
// The notice of a pane without a reading

void AnalyseDrexoInductionUI::DrawPaneNotice(const VisualComponent* panel, float top, float height) {
    if (!noDataLabel_ || !panel || !(height > 1.0f))
        return;
    // The label keeps the panel's own notice (loading, or no stock); the pane's is no data whatever that
    // says.
    const std::string kept = noDataLabel_->caption;
    const int32_t left = noDataLabel_->left, labelTop = noDataLabel_->top;
    const int32_t width = noDataLabel_->width, labelHeight = noDataLabel_->height;
    GetText(noDataLabel_->caption, texts::kNoData);
    noDataLabel_->left = panel->left;
    noDataLabel_->top = static_cast<int32_t>(top);
    noDataLabel_->width = panel->width;
    noDataLabel_->height = static_cast<int32_t>(height);
    noDataLabel_->Draw();
    noDataLabel_->caption = kept;
    noDataLabel_->left = left;
    noDataLabel_->top = labelTop;
    noDataLabel_->width = width;
    noDataLabel_->height = labelHeight;
}

// ---------------------------------------------------------------------------------------------------------
// The function panes' frame

void AnalyseDrexoInductionUI::PaintFunctionPanes(VisualComponent* sender, const VCEventArgs&) {
    if (!PaneShowsBars(sender, !bars_.empty()))
        return;
    const float half = static_cast<float>(sender->height) * 0.5f;
    VCHTMLViewer* viewer = subDescriptionViewers_[1];
    const int32_t vh = viewer->height;
    const float paneH = half - static_cast<float>(vh) - static_cast<float>(numLabel_->height / 2);
    HTMLDocument* shown = viewer->GetDocument();
    auto paint = [&](int32_t function, int32_t paneTop) {
        switch (function) {
            case 0:
                PaintFunc0(sender, paneTop, paneH);
                break;
            case 1:
                PaintFunc1(sender, paneTop, static_cast<int32_t>(paneH));
                break;
            case 2:
                PaintFunc2(sender, paneTop, static_cast<int32_t>(paneH));
                break;
            case 3:
                PaintFunc3(sender, paneTop, paneH);
                break;
            case 4:
                PaintFunc4(sender, paneTop, static_cast<int32_t>(paneH));
                break;
            case 5:
                PaintFunc5(sender, paneTop, static_cast<int32_t>(paneH));
                break;
            case 6:
                PaintFunc6(sender, paneTop, paneH);
                break;
            case 7:
                PaintFunc7(sender, paneTop, paneH);
                break;
            case 8:
                PaintFunc8(sender, paneTop, paneH);
                break;
            case 9:
                PaintFunc9(sender, paneTop, paneH);
                break;
            case 10:
                PaintFunc10(sender, paneTop, paneH);
                break;
            case 11:
                PaintFunc11(sender, paneTop, paneH);
                break;
            case 12:
                PaintFunc12(sender, paneTop, paneH);
                break;
            case 13:
                PaintFunc13(sender, paneTop, paneH);
                break;
            case 14:
                PaintFunc14(sender, paneTop, paneH);
                break;
            default:
                break;  // no pane
        }
    };
    auto document = [this](int32_t function) {
        return function >= 0 && function < kFuncCount ? funcDocs_[static_cast<size_t>(function)].get()
                                                      : nullptr;
    };

    // The upper pane's heading sits right of the function's button.
    const int32_t savedLeft = viewer->left, savedTop = viewer->top;
    viewer->left += funcSelectButton_->width;
    viewer->top = sender->top;
    viewer->SetDocument(document(firstFunc_), true);
    viewer->Draw();
    viewer->left = savedLeft;
    viewer->top = savedTop;
    paint(firstFunc_, vh);

    viewer->top = static_cast<int32_t>(static_cast<float>(sender->top) + half);
    viewer->SetDocument(document(secondFunc_), true);
    viewer->Draw();
    if (secondFunc_ >= 1 && secondFunc_ < kFuncCount)
        paint(secondFunc_, static_cast<int32_t>(half + static_cast<float>(viewer->height)));
    viewer->top = savedTop;
    viewer->SetDocument(shown, true);
}

// ---------------------------------------------------------------------------------------------------------
// The function strip and the trigger list

void AnalyseDrexoInductionUI::PaintFuncStrip(VisualComponent* sender, const VCEventArgs&) {
    if (sender && scrollBar2_)
        kit::Paint(funcStrip_, *sender, scrollBar2_->position);
}

void AnalyseDrexoInductionUI::PaintTriggerItems(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || !sender)
        return;
    const int32_t above = strategyButton_->visible ? strategyButton_->height : 0;
    const int32_t scrolled = scrollBar1_->position;
    const TriggerRowStamps& s = rowStamps_;
    const ScoutRowTemplates templates{triggerPanel_, triggerLabel_, s.line, scoutLabel_, s.name,
                                      s.message,     s.state,       s.time, s.price,     s.change};
    for (const DrexoTriggerItem& item : triggerItems_) {
        const int32_t y = item.top - scrolled + above;
        if (y >= sender->height || y + item.height <= 0)
            continue;
        PaintScoutRow(templates, item, y, nullptr);
    }
}
