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
#include "ui/charts/CandlePane.h"
#include "ui/charts/ChartKit.h"

namespace {

constexpr int32_t kPaintPriceText = 9;
constexpr float kPaintGridGrey[4] = {76 / 255.0f, 76 / 255.0f, 76 / 255.0f, 1.0f};
constexpr float kPaintLevelColour[4] = {248 / 255.0f, 201 / 255.0f, 28 / 255.0f, 1.0f};
constexpr float kPaintMarkColour[4] = {1.0f, 221 / 255.0f, 0.0f, 1.0f};
constexpr float kPaintHighOutline[4] = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kPaintLowOutline[4] = {0.0f, 1.0f, 0.0f, 1.0f};
constexpr int32_t kPaintLevelDashes = 50;
constexpr size_t kPaintCursorColour = 28;
// The switches of the chart: marks, pressure, support, the three averages, the trigger marks.
constexpr size_t kPaintMarksSwitch = 2;
constexpr size_t kPaintPressureSwitch = 3;
constexpr size_t kPaintSupportSwitch = 4;
constexpr size_t kPaintTriggerSwitch = 8;

void PaintSetColour(const ColorValue& c) {
    const float rgba[4] = {c.red, c.green, c.blue, c.alpha};
    GLSetColor(rgba);
}

bool PaintSwitchOn(const VCCheckBox* box) {
    return box && box->checked;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The daily chart

void AnalyseDrexoInductionUI::PaintMainChart(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || !sender)
        return;
    if (bars.empty()) {
        kit::DrawOver(noDataLabel, sender);
        return;
    }
    VCHTMLViewer* heading = subDescriptionViewers[0];
    heading->height = heading->contentHeight;
    heading->Draw();
    const int32_t off = heading->height + numLabel->height / 2;
    const float left = static_cast<float>(sender->left);
    const float top = static_cast<float>(sender->top + off);
    const float plotH = static_cast<float>(sender->height - off);
    const float range = priceMax - priceMin;
    // A pane without height or a range that saw no price draws only its heading.
    const float barWidth = stack_.BarWidth();
    if (!(plotH > 0.0f) || !(range > 0.0f) || stack_.VisibleCount() <= 0 || !(barWidth > 0.0f))
        return;
    const float panelBottom = static_cast<float>(sender->top + sender->height);
    const float chartWidth = static_cast<float>(chartPanel->width);
    auto y = [&](float value) { return top + (priceMax - value) * plotH / range; };
    sender->canvas.SetClip(nullptr);

    // The grid, one label moved down the lines.
    numLabel->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    const int32_t labelTop = static_cast<int32_t>(top) - numLabel->height / 2;
    for (const GridLine& line : gridLines) {
        numLabel->caption = line.label;
        const int32_t d = chartPanel->height > 0
                              ? charts::Whole(static_cast<double>(line.offset) * plotH / chartPanel->height)
                              : 0;
        GLSetColor(kPaintGridGrey);
        GLDrawLine(left, top + static_cast<float>(d), left + static_cast<float>(sender->width),
                   top + static_cast<float>(d), 1.0f);
        const int32_t saved = numLabel->top;
        numLabel->top = labelTop + d;
        numLabel->Draw();
        numLabel->top = saved;
    }

    const charts::PaneFrame frame =
        stack_.FrameAt(left, top, static_cast<float>(sender->width), plotH, chartWidth, priceMax, priceMin,
                       static_cast<float>(dateLabel->width));
    charts::CandlePane pane(charts::CandleLook::kPanel, frame, static_cast<int64_t>(bars.size()),
                            [this](int64_t index) {
                                const InductionBar& bar = bars[static_cast<size_t>(index)];
                                return charts::Ohlc{bar.open, bar.high, bar.low, bar.close};
                            });
    // The three averages, and a triangle under the bar each leaves with the next one.
    const int64_t count = static_cast<int64_t>(bars.size());
    const struct {
        size_t box;
        float IndicatorBar::*cell;
        size_t colour;
        int64_t period;
    } averages[] = {
        {5, &IndicatorBar::sma5, 0, 5}, {6, &IndicatorBar::sma10, 1, 10}, {7, &IndicatorBar::sma20, 2, 20}};
    for (const auto& average : averages) {
        if (!PaintSwitchOn(bitCheckBoxes[average.box]))
            continue;
        charts::CandleOverlay overlay = charts::CandleOverlay::Line(
            colors[average.colour],
            [this, cell = average.cell](int64_t index) { return bars[static_cast<size_t>(index)].*cell; });
        pane.AddOverlay(std::move(overlay));
    }
    float sinceLabel = static_cast<float>(dateLabel->width);
    charts::CandleHooks hooks;
    hooks.afterBar = [&](int64_t index, int32_t slot) {
        const InductionBar& bar = bars[static_cast<size_t>(index)];
        const float cx = frame.SlotCentre(slot);
        const float x = left + cx;
        if (PaintSwitchOn(bitCheckBoxes[kPaintTriggerSwitch])) {
            // Long marks under the bar, short marks over it; a bar can have both.
            if (bar.longMark) {
                triggerButton->down = true;
                kit::DrawPlaced(triggerButton,
                                charts::Whole(x - static_cast<float>(triggerButton->width / 2)),
                                charts::Whole(y(bar.low) + 2.0f * static_cast<float>(triggerButton->height)));
            }
            if (bar.shortMark) {
                triggerButton->down = false;
                kit::DrawPlaced(
                    triggerButton, charts::Whole(x - static_cast<float>(triggerButton->width / 2)),
                    charts::Whole(y(bar.high) - 2.0f * static_cast<float>(triggerButton->height)));
            }
        }
        // The window's highest and lowest bar, labelled and framed.
        const bool high = slot == highBarIndex;
        if (high || slot == lowBarIndex) {
            const float value = high ? bar.high : bar.low;
            std::string text;
            markLabel->caption = GetText(text, kPaintPriceText, static_cast<double>(value));
            const int32_t labelLeft = charts::Whole(x - static_cast<float>(markLabel->width / 2));
            const int32_t labelTop =
                charts::Whole(high ? y(value) - static_cast<float>(markLabel->height) : y(value));
            kit::DrawPlaced(markLabel, labelLeft, labelTop);
            GLSetColor(high ? kPaintHighOutline : kPaintLowOutline);
            GLDrawRectOutline(static_cast<float>(labelLeft), static_cast<float>(labelTop),
                              static_cast<float>(markLabel->width), static_cast<float>(markLabel->height),
                              1.0f);
        }
        for (const auto& average : averages) {
            if (!PaintSwitchOn(bitCheckBoxes[average.box]) || index != count - average.period)
                continue;
            const ColorValue& c = colors[average.colour];
            const charts::Rgba8 bytes{static_cast<uint8_t>(std::clamp(c.red, 0.0f, 1.0f) * 255),
                                      static_cast<uint8_t>(std::clamp(c.green, 0.0f, 1.0f) * 255),
                                      static_cast<uint8_t>(std::clamp(c.blue, 0.0f, 1.0f) * 255), 255};
            const float markLeft = x - static_cast<float>(trianglePanel->width / 2);
            const float markWidth = static_cast<float>(trianglePanel->width);
            const float markTop = panelBottom - static_cast<float>(trianglePanel->height);
            GLDrawColoredTriangles(
                {{markLeft + markWidth / 2.0f, markTop, bytes.r, bytes.g, bytes.b, bytes.a},
                 {markLeft, panelBottom, bytes.r, bytes.g, bytes.b, bytes.a},
                 {markLeft + markWidth, panelBottom, bytes.r, bytes.g, bytes.b, bytes.a}});
        }
        // The date axis: month and year starts, a date label's width apart at least.
        charts::DrawDateAxisMark(sinceLabel, barWidth, bar.axisLabel, x, top, panelBottom,
                                 sender->top + sender->height, kPaintGridGrey, dateLabel);
    };
    pane.SetHooks(std::move(hooks));
    pane.Paint();

    // Pressure and support, dashed across the chart when inside its range.
    const std::pair<size_t, float> levels[] = {{kPaintPressureSwitch, pressurePrice},
                                               {kPaintSupportSwitch, supportPrice}};
    for (const auto& [box, level] : levels) {
        if (!PaintSwitchOn(bitCheckBoxes[box]) || !(priceMin < level && level < priceMax))
            continue;
        std::string text;
        charts::DrawPriceLevel(*sender, left, y(level), kPaintLevelColour, kPaintLevelDashes, supportPanel,
                               supportLabel, GetText(text, kPaintPriceText, static_cast<double>(level)));
    }

    // The service's high/low marks joined, a little off each price on the side of its direction.
    if (PaintSwitchOn(bitCheckBoxes[kPaintMarksSwitch]) && !markPoints.empty()) {
        const std::vector<ChartPoint> points = HighLowMarkPoints(
            markPoints, left, static_cast<float>(FirstVisibleBar()), barWidth, 0.375f * barWidth, false, y);
        const int32_t clip[4] = {0, 0, sender->width, sender->height};
        sender->canvas.SetClip(clip);
        GLSetColor(kPaintMarkColour);
        GLDrawLineStrip(points, 1.0f);
        sender->canvas.SetClip(nullptr);
    }

    // The crosshair on its bar, through the function panes, with its date and price read-outs.
    const int64_t cursorIndex = stack_.BarAt(stack_.CursorSlot());
    if (!stack_.CursorOn() || cursorIndex < 0 || cursorIndex >= count)
        return;
    if (!stack_.SlotOnPane(stack_.CursorSlot(), chartWidth, 0.5f))
        return;
    const float cx = stack_.SlotCentre(stack_.CursorSlot());
    const float close = bars[static_cast<size_t>(cursorIndex)].close;
    const float cy = y(close);
    PaintSetColour(colors[kPaintCursorColour]);
    GLDrawLine(left + cx, top, left + cx, static_cast<float>(volumePanel->top + volumePanel->height), 1.0f);
    GLDrawLine(left, cy, left + static_cast<float>(sender->width), cy, 1.0f);
    charts::DrawCrosshairReadouts(*sender, left + cx, cy, xPanel, xLabel, yPanel, yLabel);
}

// ---------------------------------------------------------------------------------------------------------
// The function panes' frame

void AnalyseDrexoInductionUI::PaintFunctionPanes(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || !sender)
        return;
    if (bars.empty()) {
        kit::DrawOver(noDataLabel, sender);
        return;
    }
    const float half = static_cast<float>(sender->height) * 0.5f;
    VCHTMLViewer* viewer = subDescriptionViewers[1];
    const int32_t vh = viewer->height;
    const float paneH = half - static_cast<float>(vh) - static_cast<float>(numLabel->height / 2);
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
        return function >= 0 && function < kFuncCount ? funcDocs[static_cast<size_t>(function)].get()
                                                      : nullptr;
    };

    // The upper pane's heading sits right of the function's button.
    const int32_t savedLeft = viewer->left, savedTop = viewer->top;
    viewer->left += funcSelectButton->width;
    viewer->top = sender->top;
    viewer->SetDocument(document(firstFunc), true);
    viewer->Draw();
    viewer->left = savedLeft;
    viewer->top = savedTop;
    paint(firstFunc, vh);

    viewer->top = static_cast<int32_t>(static_cast<float>(sender->top) + half);
    viewer->SetDocument(document(secondFunc), true);
    viewer->Draw();
    if (secondFunc >= 1 && secondFunc < kFuncCount)
        paint(secondFunc, static_cast<int32_t>(half + static_cast<float>(viewer->height)));
    viewer->top = savedTop;
    viewer->SetDocument(shown, true);
}

// ---------------------------------------------------------------------------------------------------------
// The function strip and the trigger list

void AnalyseDrexoInductionUI::PaintFuncStrip(VisualComponent* sender, const VCEventArgs&) {
    if (sender && scrollBar2)
        kit::Paint(funcStrip, *sender, scrollBar2->position);
}

void AnalyseDrexoInductionUI::PaintTriggerItems(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || !sender)
        return;
    const int32_t above = strategyButton->visible ? strategyButton->height : 0;
    const int32_t scrolled = scrollBar1->position;
    const ScoutRowTemplates templates{triggerPanel, triggerLabel, linePanel, scoutLabel, nameLabel,
                                      messageLabel, stateLabel,   timeLabel, priceLabel, decLabel};
    for (const DrexoTriggerItem& item : triggerItems) {
        const int32_t y = item.top - scrolled + above;
        if (y >= sender->height || y + item.height <= 0)
            continue;
        PaintScoutRow(templates, item, y, nullptr);
    }
}
