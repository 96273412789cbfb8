// The intraday chart panel's painters and pointer.
#include "screens/analysis/AnalyseRealtimeChartUI.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "controls/html/VCHTMLViewer.h"
#include "controls/html/HTMLDocument.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "globalfunc/Geometry.h"
#include "globalfunc/NumberFormat.h"
#include "globalfunc/MarketRules.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/charts/IntradayChart.h"

namespace {

constexpr float kTimeGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kNetFlow[4] = {0.388235f, 0.803922f, 1.0f, 1.0f};
constexpr float kCrosshair[4] = {0.972549f, 0.788235f, 0.109804f, 1.0f};
constexpr float kCdpColours[AnalyseRealtimeChartUI::kCdpCount][4] = {
    {1.0f, 0.0f, 0.098039f, 1.0f}, {1.0f, 0.556863f, 0.168627f, 1.0f}, {0.972549f, 0.788235f, 0.109804f, 1.0f},
    {0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.486275f, 0.0f, 1.0f}};

void AddSegment(std::vector<ChartColoredVertex>& out, float x1, float y1, float x2, float y2,
                const palette::Colour& c) {
    out.push_back({x1, y1, c.r, c.g, c.b, 255});
    out.push_back({x2, y2, c.r, c.g, c.b, 255});
}

// A label reused for every text of its kind; emptied again so the container's own pass draws nothing of it.
void DrawTextAt(VCLabel* label, const std::string& text, int32_t left, int32_t top) {
    label->caption = text;
    kit::DrawPlacedClipped(label, left, top);
    label->caption.clear();
}

// The pane's texts drawn with a reused label, in the colour the pane gives or the label's own.
charts::ChartTextPainter LabelPainter(VCLabel* label) {
    return [label](const std::string& text, int32_t left, int32_t top, const float* colour) {
        if (colour)
            label->font.textColor = VCColor(colour[0], colour[1], colour[2], colour[3]);
        DrawTextAt(label, text, left, top);
    };
}

}  // namespace

void AnalyseRealtimeChartUI::ShowLatestMinute() {
    if (minuteRecords.empty() || crosshairActive)
        return;
    crosshairIndex = liveRecord.time >= 0 ? -1 : static_cast<int32_t>(minuteRecords.size()) - 1;
    crosshairFlowIndex = static_cast<int32_t>(flowRecords.size()) - 1;
    BuildHeadline();
}

void AnalyseRealtimeChartUI::OnBackgroundPaint(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !ControlsComplete() || !(bgColour.a > 0.0f))
        return;
    // A pane hides what lies under it when it fills its whole rectangle without blending; the layout lists
    // the panes after the background, so they are drawn over it.
    std::vector<IntRect> holes;
    for (VisualComponent* pane : {realTimePanel, realTimeVolumePanel, bigBasePanel, fivePricePanel,
                                  detailBasePanel, fullBasePanel, fullRealPanel}) {
        const auto* panel = dynamic_cast<const VCPanel*>(pane);
        if (panel && panel->visible && panel->color.a >= 1.0f && panel->canvas.opacity > 0.0f)
            holes.push_back({panel->left, panel->top, panel->left + panel->width, panel->top + panel->height});
    }
    const IntRect whole{sender->left, sender->top, sender->left + sender->width, sender->top + sender->height};
    const VCColor saved = sender->canvas.color;
    sender->canvas.color = bgColour;
    for (const IntRect& part : UncoveredParts(whole, holes)) {
        sender->canvas.MoveTo(part.left - sender->left, part.top - sender->top);
        sender->canvas.FillRect(part.right - part.left, part.bottom - part.top);
    }
    sender->canvas.color = saved;
}

void AnalyseRealtimeChartUI::OnChartPaint(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !ControlsComplete())
        return;
    sender->canvas.SetClip(nullptr);
    description->height = description->contentHeight;
    kit::DrawPlacedClipped(description, description->left, description->top);

    const float left = static_cast<float>(sender->left);
    const float w = static_cast<float>(sender->width);
    const int32_t chartTop =
        sender->top + std::max(description->height, modeButton->height) + numLabel->height / 2;
    const int32_t chartBottom = sender->top + sender->height;
    const int32_t plotH = chartBottom - chartTop;
    numLabel->top = chartTop - numLabel->height / 2;
    charts::IntradayChart chart;
    chart.SetRect(left, static_cast<float>(chartTop), w, static_cast<float>(plotH));
    chart.SetWindow(priceTop, priceBottom, axisCentre);

    // The price grid with its labels, the reference label boxed in the middle.
    std::vector<std::string> priceTexts;
    for (const AxisLabel& label : priceLabels)
        priceTexts.push_back(label.text);
    chart.PaintPriceGrid(priceTexts, IsOn(modeButton), {numLabel->left, numLabel->width, numLabel->height},
                         LabelPainter(numLabel));
    std::vector<std::pair<std::string, int32_t>> timeTexts;
    for (const AxisLabel& label : timeLabels)
        timeTexts.emplace_back(label.text, label.position);
    chart.PaintTimeGrid(timeTexts, chartBottom + xPanel->height - dateLabel->height, dateLabel->width,
                        LabelPainter(dateLabel));

    // No quote yet or a flat range: grid and the no-data label, nothing divided by the range.
    const double range = priceTop - priceBottom;
    if (minuteRecords.empty() || !(range > 0.0) || !std::isfinite(range) || plotH <= 0) {
        VCLabel* noData = noDataLabels[0];
        kit::DrawPlacedClipped(noData, noData->left, noData->top);
        return;
    }
    if (volumeAxisMax <= 0)
        return;
    const float top = static_cast<float>(chartTop);
    const float perSecond = w / static_cast<float>(kDaySeconds);

    if (cdpButton->visible && IsOn(cdpButton)) {
        for (int32_t k = 0; k < kCdpCount; ++k) {
            const float v = cdpValues[static_cast<size_t>(k)];
            if (v > 0.0f && v >= priceBottom && v <= priceTop)
                chart.PaintLevel(v, kCdpColours[k]);
        }
    }

    // The close line turns colour where it crosses the reference; the shading fades towards the line.
    const charts::MinuteSeries series = MinuteSeriesOf(true);
    const IntradayCloseLine line = chart.PaintCloseLine(series);
    float lastClose = 0.0f;
    for (int32_t i = series.Count() - 1; i >= 0; --i) {
        const float close = series.At(i)->close;
        if (close > 0.0f && std::isfinite(close)) {
            lastClose = close;
            break;
        }
    }

    // The pulsing last price while the market is open.
    const int32_t newest = minuteRecords.back().time;
    if (line.drawn && IsTradingTime() && newest < kDaySeconds && IsNowAtOrAfter(9, 0) && IsNowAtOrBefore(13, 29)) {
        const float* c = palette::SignColour(lastClose > axisCentre ? 1.0 : lastClose < axisCentre ? -1.0 : 0.0).rgba;
        const float pulse = blinkPhase < 1.0f ? blinkPhase : 2.0f - blinkPhase;
        DrawLastPriceMarker(shinePanel, shineCenterPanel, line.lastX, line.lastY, c, pulse);
    }

    // The lines of the legend boxes that are on.
    auto boxColour = [&](int32_t box) {
        const VCColor& c = todayCheckBoxes[static_cast<size_t>(box)]->markColor;
        return std::array<float, 4>{c.r, c.g, c.b, c.a};
    };
    if (IsOn(todayCheckBoxes[kLegendTradeLevel]) && lastTradeLevel > 0.0)
        chart.PaintLevel(lastTradeLevel, boxColour(kLegendTradeLevel).data());
    if (IsOn(todayCheckBoxes[kLegendAverage]))
        chart.PaintAverage(line, boxColour(kLegendAverage).data());
    if (IsOn(todayCheckBoxes[kLegendReference]) && refPrice > 0.0)
        chart.PaintLevel(refPrice, boxColour(kLegendReference).data());
    for (const auto& [box, ema] : {std::pair<int32_t, const std::deque<SeriesPoint>*>{kLegendEma5, &ema5Series},
                                   {kLegendEma30, &ema30Series}}) {
        if (!IsOn(todayCheckBoxes[static_cast<size_t>(box)]) || ema->empty())
            continue;
        std::vector<ChartPoint> points;
        for (const SeriesPoint& p : *ema)
            if (p.value > 0.0f && std::isfinite(p.value))
                points.push_back({left + (p.time + 0.5f) * perSecond, chart.Y(p.value)});
        GLSetColor(boxColour(box).data());
        GLDrawLineStrip(points, 1.0f);
    }

    // The day's high and low, each tagged once at the first minute that reached it, the tag kept in the pane.
    chart.PaintExtremes(series, highIndex, lowIndex, {markLabel->width, markLabel->height}, LabelPainter(markLabel));

    if (!crosshairActive || crosshairX < 0 || crosshairY < 0)
        return;
    const float cx = left + static_cast<float>(crosshairX);
    const float cy = top + static_cast<float>(crosshairY);
    chart.PaintCrosshair(cx, cy, static_cast<float>(sender->top));
    const int32_t boxLeft = chart.BoxLeft(cx, xPanel->width);
    kit::DrawPlacedClipped(xPanel, boxLeft, chartBottom);
    kit::DrawPlacedClipped(xLabel, boxLeft, chartBottom + xPanel->height - xLabel->height);
    kit::DrawPlacedClipped(yPanel, yPanel->left, static_cast<int32_t>(cy) - yPanel->height / 2);
    kit::DrawPlacedClipped(yLabel, yLabel->left, static_cast<int32_t>(cy) - yLabel->height / 2);
}

// The cross-hair's minute over the lower pane, while the pointer shows one.
void AnalyseRealtimeChartUI::PaintFlowCrosshair(VisualComponent* pane) {
    if (!crosshairActive || crosshairFlowX < 0 || crosshairFlowIndex < 0 ||
        crosshairFlowIndex >= static_cast<int32_t>(flowRecords.size()))
        return;
    const float x = static_cast<float>(realTimePanel->left + crosshairFlowX);
    GLSetColor(kCrosshair);
    GLDrawLine(x, static_cast<float>(pane->top), x, static_cast<float>(pane->top + pane->height), 1.0f);
}

void AnalyseRealtimeChartUI::OnChartPointerMove(VisualComponent*, const VCEventArgs& args) {
    if (charts::CrosshairMove(crosshairActive, pointerX, pointerY, args.x, args.y) == charts::CrosshairStep::kPick)
        PickRecordsAtPointer();
}

void AnalyseRealtimeChartUI::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    switch (charts::CrosshairDoubleClick(crosshairActive, pointerX, pointerY, args.x, args.y)) {
    case charts::CrosshairStep::kPick: PickRecordsAtPointer(); break;
    case charts::CrosshairStep::kNewest: ShowLatestMinute(); break;  // the newest minute's headline and flow legends
    case charts::CrosshairStep::kNone: break;
    }
}

void AnalyseRealtimeChartUI::OnVolumePaint(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !ControlsComplete())
        return;
    charts::IntradayChart().PaintVolume(MinuteSeriesOf(false), volumeAxisMax, sender->left, sender->top, sender->width,
                                        sender->height);
}

// The lower pane's bands: each a title above it, a white zero line, grid lines at its top and bottom with
// the scale texts on them; returns the zero line and half height of each band through `zeros` and `half`.
namespace {

void PaintBandFrame(VisualComponent* pane, int32_t priceLeft, VCHTMLViewer* title, VCLabel* numLabel,
                    const std::vector<HTMLDocument*>& documents, const std::vector<std::string>& upTexts,
                    const std::vector<std::string>& downTexts, float bandHeight, std::vector<float>& zeros,
                    float& half) {
    const float th = static_cast<float>(title->height);
    const float right = static_cast<float>(pane->left + pane->width);
    const float left = static_cast<float>(priceLeft);
    GLSetColor(kTimeGrid);
    GLDrawLine(left, static_cast<float>(pane->top), left, static_cast<float>(pane->top + pane->height), 1.0f);
    half = std::max(0.0f, (bandHeight - th) / 2.0f);
    zeros.clear();
    numLabel->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    for (size_t k = 0; k < documents.size(); ++k) {
        const float top = static_cast<float>(pane->top) + th + static_cast<float>(k) * bandHeight;
        const float zero = top + half;
        zeros.push_back(zero);
        GLSetColor(palette::kFlat.rgba);
        GLDrawLine(left, zero, right, zero, 1.0f);
        GLSetColor(kTimeGrid);
        GLDrawLine(left, top, right, top, 1.0f);
        GLDrawLine(left, top + 2.0f * half, right, top + 2.0f * half, 1.0f);
        DrawTextAt(numLabel, upTexts[k], numLabel->left, static_cast<int32_t>(top) - numLabel->height / 2);
        DrawTextAt(numLabel, downTexts[k], numLabel->left,
                   static_cast<int32_t>(top + 2.0f * half) - numLabel->height / 2);
        HTMLDocument* own = title->GetDocument();
        title->SetDocument(documents[k], true);
        kit::DrawPlacedClipped(title, title->left, static_cast<int32_t>(top - th));
        title->SetDocument(own, true);
    }
}

// A bar's length for value v on a band of half height `half` and scale `scale`; 0 for a zero scale.
float BarLength(double v, double scale, float half) {
    if (!(scale > 0.0) || !std::isfinite(v))
        return 0.0f;
    return static_cast<float>(std::min(std::fabs(v), scale) * half / scale);
}

}  // namespace

void AnalyseRealtimeChartUI::OnBigPanelPaint(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !ControlsComplete())
        return;
    sender->canvas.SetClip(nullptr);
    const std::array<int64_t, 4> scales = {flowMaxima[0], flowMaxima[1], flowMaxima[2], flowMaxima[4]};
    std::vector<std::string> up, down;
    for (int64_t scale : scales) {
        std::string text;
        up.push_back(GetText(text, 10, scale));
        down.push_back(GetText(text, 10, -scale));
    }
    std::vector<HTMLDocument*> documents = {htmlDocs[0].get(), htmlDocs[1].get(), htmlDocs[2].get(), htmlDocs[4].get()};
    std::vector<float> zeros;
    float half = 0.0f;
    const int32_t priceLeft = realTimePanel->left;
    PaintBandFrame(sender, priceLeft, largeNameLabel, numLabel, documents, up, down,
                   static_cast<float>(sender->height - numLabel->height) * 0.25f, zeros, half);
    if (flowRecords.empty()) {
        kit::DrawPlacedClipped(noDataLabels[2], noDataLabels[2]->left, noDataLabels[2]->top);
        return;
    }
    GameCenter* center = GameCenter::Instance();
    const bool roleOne = center && center->serverRole == 1;
    const float perSecond = static_cast<float>(sender->width) / static_cast<float>(kDaySeconds);
    std::vector<ChartColoredVertex> bars;
    bars.reserve(flowRecords.size() * 8);
    for (size_t i = 0; i < flowRecords.size(); ++i) {
        const FlowRecord& f = flowRecords[i];
        const int64_t step =
            roleOne ? f.groups[0] - (i > 0 ? flowRecords[i - 1].groups[0] : 0) : f.groupTotal;
        const int64_t values[4] = {f.groups[0], step, f.groups[1], f.groups[2]};
        const float x = static_cast<float>(sender->left) + (static_cast<float>(f.time) + 0.5f) * perSecond;
        for (size_t k = 0; k < 4; ++k) {
            const float length = BarLength(static_cast<double>(values[k]), static_cast<double>(scales[k]), half);
            if (length <= 0.0f)
                continue;
            const bool rising = values[k] > 0;
            AddSegment(bars, x, zeros[k], x, rising ? zeros[k] - length : zeros[k] + length, rising ? palette::kRise : palette::kFall);
        }
    }
    if (!bars.empty())
        GLDrawColoredLines(bars, 1.0f);
    PaintFlowCrosshair(sender);
}

void AnalyseRealtimeChartUI::OnNetFundsPaint(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !ControlsComplete())
        return;
    sender->canvas.SetClip(nullptr);
    const double scales[2] = {netFlowMaxAbs, static_cast<double>(netFlowScale)};
    std::vector<std::string> up, down;
    for (double scale : scales) {
        std::string text;
        FormatLargeNumber(text, 2, false, std::isfinite(scale) ? scale : 0.0);
        up.push_back(text);
        down.push_back("-" + text);
    }
    std::vector<float> zeros;
    float half = 0.0f;
    const int32_t priceLeft = realTimePanel->left;
    PaintBandFrame(sender, priceLeft, largeNameLabel, numLabel, {htmlDocs[6].get(), htmlDocs[7].get()}, up, down,
                   static_cast<float>(sender->height - numLabel->height) * 0.5f, zeros, half);
    if (flowRecords.empty()) {
        kit::DrawPlacedClipped(noDataLabels[2], noDataLabels[2]->left, noDataLabels[2]->top);
        return;
    }
    const float perSecond = static_cast<float>(sender->width) / static_cast<float>(kDaySeconds);
    // Running flows that are all 0 (a zero scale) lie on the zero line.
    std::vector<ChartPoint> line = {{static_cast<float>(priceLeft), zeros[0]}};
    for (const FlowRecord& f : flowRecords) {
        const float x = static_cast<float>(priceLeft) + (static_cast<float>(f.time) + 0.5f) * perSecond;
        const float length = BarLength(f.netFlowSum, scales[0], half);
        line.push_back({x, f.netFlowSum > 0.0 ? zeros[0] - length : zeros[0] + length});
        const float bar = BarLength(f.netFlow, scales[1], half);
        if (bar > 0.0f) {
            GLSetColor(f.netFlow > 0.0 ? palette::kRise.rgba : palette::kFall.rgba);
            GLFillRect(x, f.netFlow > 0.0 ? zeros[1] - bar : zeros[1], 60.0f * perSecond * 0.75f, bar);
        }
    }
    GLSetColor(kNetFlow);
    GLDrawLineStrip(line, 1.0f);
    PaintFlowCrosshair(sender);
}

