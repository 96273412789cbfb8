// The Drexo real-time chart panel's painters (price, volume, five-price, large-order, net-funds and
// volume-ratio panes, the large-order summary and the two lists) and its cross-hair.
#include "screens/analysis/AnalyseDrexoRealtimeChartUI.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCPanel.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/ScreenKit.h"
#include "ui/charts/IntradayChart.h"

namespace {

constexpr float kDrexoGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kDrexoYellow[4] = {0.972549f, 0.788235f, 0.109804f, 1.0f};
constexpr float kDrexoTodayVolume[4] = {0.0f, 0.717647f, 0.811765f, 1.0f};  // #00B7CF
constexpr float kDrexoBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
constexpr float kDrexoWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
// AH, CDP and AL; NH and NL are kept but not drawn.
constexpr float kDrexoAh[4] = {1.0f, 0.501961f, 0.501961f, 1.0f};
constexpr float kDrexoCdp[4] = {0.501961f, 1.0f, 0.501961f, 1.0f};
constexpr float kDrexoAl[4] = {0.752941f, 0.752941f, 0.752941f, 1.0f};
constexpr float kSoldierLong[4] = {0.0f, 0.490f, 0.812f, 1.0f};
constexpr float kSoldierShort[4] = {0.282f, 0.953f, 0.745f, 1.0f};
constexpr float kWolfLong[4] = {1.0f, 0.580f, 0.373f, 1.0f};
constexpr float kWolfShort[4] = {0.722f, 0.914f, 0.525f, 1.0f};
constexpr float kMinuteSeconds = 60.0f;
constexpr float kHalfBarSeconds = 22.5f;  // half of a 45-second bar

std::array<float, 4> BoxColourOf(const VCCheckBox* box) {
    const VCColor& c = box->markColor;
    return {c.r, c.g, c.b, c.a};
}

// A text drawn on a reused label, optionally white on a filled box in `fill`.
void DrexoLabelAt(VCLabel* label, const std::string& text, int32_t left, int32_t centreY, const float* colour,
                  const float* fill) {
    const int32_t top = centreY - label->height / 2;
    if (fill) {
        GLSetColor(fill);
        GLFillRect(static_cast<float>(left), static_cast<float>(top), static_cast<float>(label->width),
                   static_cast<float>(label->height));
    }
    if (colour)
        label->font.textColor = VCColor(colour[0], colour[1], colour[2], colour[3]);
    charts::DrawTextAt(label, text, left, top);
}

// A legend document drawn with the pane's legend viewer, which then takes its own document back.
void DrawDrexoLegend(VCHTMLViewer* viewer, HTMLDocument* document, int32_t left, int32_t top) {
    if (!viewer || !document)
        return;
    HTMLDocument* own = viewer->GetDocument();
    viewer->SetDocument(document, true);
    kit::DrawPlacedClipped(viewer, left, top);
    viewer->SetDocument(own, true);
}

}  // namespace

int32_t AnalyseDrexoRealtimeChartUI::ValueAreaTop(const VisualComponent* pane) const {
    return pane->top + std::max(description->height, modeButton->height) + numLabel->height / 2;
}

// ---------------------------------------------------------------------------------------------------------
// The price pane

// The rows of the prices the pane writes on its axis over the grid: the reference, the fixed mode's centre
// and the shown signal levels, as PaintPricePane draws them.
std::vector<int32_t> AnalyseDrexoRealtimeChartUI::AxisTextCentres(const charts::IntradayChart& chart) const {
    std::vector<int32_t> centres;
    if (IsOn(todayCheckBoxes[kSeriesReference]) && refPrice > 0.0)
        centres.push_back(static_cast<int32_t>(chart.Y(refPrice)));
    if (IsOn(modeButton) && centrePrice > 0.0)
        centres.push_back(static_cast<int32_t>(chart.Y(centrePrice)));
    for (const auto& [button, marks] :
         {std::pair{soldierButton, &soldierMarks}, std::pair{wolfButton, &wolfMarks}}) {
        if (!button->visible || !IsOn(button))
            continue;
        for (const SignalMark& mark : *marks)
            if (mark.level > 0.0f && std::isfinite(mark.level))
                centres.push_back(static_cast<int32_t>(chart.Y(mark.level)));
    }
    return centres;
}

void AnalyseDrexoRealtimeChartUI::PaintPricePane(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !ControlsComplete())
        return;
    sender->canvas.SetClip(nullptr);
    description->height = description->contentHeight;
    kit::DrawPlacedClipped(description, description->left, description->top);

    const float left = static_cast<float>(sender->left);
    const float w = static_cast<float>(sender->width);
    const int32_t y0 = ValueAreaTop(sender);
    const int32_t bottom = sender->top + sender->height;
    const int32_t hv = bottom - y0;
    numLabel->top = y0 - numLabel->height / 2;
    charts::IntradayChart chart;
    chart.SetRect(left, static_cast<float>(y0), w, static_cast<float>(hv));
    chart.SetWindow(priceTop, priceBottom, axisCentre);
    // Before the first match or with a flat range only the grid shows; nothing divides by the range.
    const double range = priceTop - priceBottom;
    const bool plotted = !minuteRecords.empty() && range > 0.0 && std::isfinite(range) && hv > 0;
    std::vector<AxisLabel> gridMarks = priceAxisMarks;
    if (plotted && volumeAxisMax > 0) {
        charts::ClearCoveredPriceLabels(chart, gridMarks, AxisTextCentres(chart), numLabel->height);
        gridMarks = LabelsBesideCrosshair(chart, std::move(gridMarks), y0, numLabel->height, yPanel->height);
    }
    charts::PaintAxisGrids(chart, gridMarks, timeAxisMarks, IsOn(modeButton), numLabel, dateLabel,
                           bottom + xPanel->height - dateLabel->height);
    // The base line: the middle of the automatic range, when its switch is on.
    if (!IsOn(modeButton) && IsOn(todayCheckBoxes[kSeriesBase]) && hv > 0) {
        const float middle = static_cast<float>(y0 + hv / 2);
        GLSetColor(BoxColourOf(todayCheckBoxes[kSeriesBase]).data());
        GLDrawLine(left, middle, left + w, middle, 2.0f);
    }

    if (!plotted) {
        kit::DrawPlacedClipped(noDataLabels[0], noDataLabels[0]->left, noDataLabels[0]->top);
        return;
    }
    if (volumeAxisMax <= 0)
        return;
    const float perSecond = w / static_cast<float>(kDaySeconds);
    const int32_t labelLeft = numLabel->left;

    if (cdpButton->visible && IsOn(cdpButton)) {
        for (const auto& [level, colour] :
             {std::pair{cdpLevels[kCdpAh], kDrexoAh}, std::pair{cdpLevels[kCdpCdp], kDrexoCdp},
              std::pair{cdpLevels[kCdpAl], kDrexoAl}}) {
            if (level > 0.0f)
                chart.PaintLevel(level, colour);
        }
    }
    const std::array<float, 4> referenceColour = BoxColourOf(todayCheckBoxes[kSeriesReference]);
    const bool referenceShown = IsOn(todayCheckBoxes[kSeriesReference]) && refPrice > 0.0;
    if (referenceShown) {
        chart.PaintLevel(refPrice, referenceColour.data());
        std::string text;
        FormatTextArgs(text, priceFormat, refPrice);
        DrexoLabelAt(numLabel, text, labelLeft, static_cast<int32_t>(chart.Y(refPrice)),
                     referenceColour.data(), nullptr);
    }
    if (IsOn(modeButton) && centrePrice > 0.0) {
        chart.PaintLevel(centrePrice, kDrexoYellow);
        std::string text;
        FormatTextArgs(text, priceFormat, centrePrice);
        DrexoLabelAt(numLabel, text, labelLeft, static_cast<int32_t>(chart.Y(centrePrice)), kDrexoWhite,
                     kDrexoYellow);
    }

    // The line and its shading change colour at the centre price in both scale modes.
    chart.SetWindow(priceTop, priceBottom, centrePrice);
    const charts::MinuteSeries series = charts::SeriesOf(minuteRecords, &liveRecord);
    const IntradayCloseLine line = chart.PaintCloseLine(series);
    const MinuteRecord& newest = liveRecord.time >= 0 ? liveRecord : minuteRecords.back();
    if (line.drawn && IsTradingTime() && newest.time < kDaySeconds && IsNowAtOrAfter(9, 0) &&
        IsNowAtOrBefore(13, 29)) {
        const double side = newest.close > centrePrice ? 1.0 : newest.close < centrePrice ? -1.0 : 0.0;
        const float pulse = blinkPhase < 1.0f ? blinkPhase : 2.0f - blinkPhase;
        DrawLastPriceMarker(shinePanel, shineCenterPanel, line.lastX, line.lastY,
                            palette::SignColour(side).rgba, pulse);
    }
    if (IsOn(todayCheckBoxes[kSeriesAverage]))
        chart.PaintAverage(line, BoxColourOf(todayCheckBoxes[kSeriesAverage]).data());
    if (referenceShown)
        chart.PaintLevel(refPrice, referenceColour.data());
    for (const auto& [box, ema] :
         {std::pair<int32_t, const std::deque<SeriesPoint>*>{kSeriesEma5, &ema5Series},
          {kSeriesEma30, &ema30Series}}) {
        if (!IsOn(todayCheckBoxes[static_cast<size_t>(box)]) || ema->empty())
            continue;
        GLSetColor(BoxColourOf(todayCheckBoxes[static_cast<size_t>(box)]).data());
        GLDrawLineStrip(charts::LinePoints(chart, *ema, left, perSecond), 1.0f);
    }
    chart.PaintExtremes(series, highIndex, lowIndex, {markLabel->width, markLabel->height},
                        charts::LabelPainter(markLabel));

    // The alert marks.
    const int32_t beanHeight = beanPanel->height;
    auto markX = [&](const SignalMark& mark) {
        return left + (static_cast<float>(mark.seconds) + 0.5f) * perSecond;
    };
    if (scoutButton->visible && IsOn(scoutButton)) {
        for (const SignalMark& mark : scoutMarks) {
            if (mark.kinds.empty() || !std::isfinite(mark.price))
                continue;
            const float* colour = mark.kinds[0] == 's' ? palette::kFall.rgba : palette::kRise.rgba;
            const float y = chart.Y(mark.price);
            // One bean per alert, stacked upwards from the price.
            for (size_t k = 0; k < std::min<size_t>(mark.kinds.size(), 64); ++k)
                DrawLastPriceMarker(beanPanel, nullptr, markX(mark), y - static_cast<float>(k * beanHeight),
                                    colour, 1.0f);
        }
    }
    const int32_t dash = std::max(1, soldierButton->width);
    for (const auto& [button, marks, longColour, shortColour] :
         {std::tuple{soldierButton, &soldierMarks, kSoldierLong, kSoldierShort},
          std::tuple{wolfButton, &wolfMarks, kWolfLong, kWolfShort}}) {
        if (!button->visible || !IsOn(button))
            continue;
        for (const SignalMark& mark : *marks) {
            const float* colour = !mark.kinds.empty() && mark.kinds[0] == 's' ? shortColour : longColour;
            if (mark.level > 0.0f && std::isfinite(mark.level)) {
                const float y = chart.Y(mark.level);
                const int32_t every = static_cast<int32_t>(1.5f * static_cast<float>(dash));
                GLSetColor(kDrexoWhite);
                for (int32_t x = 0; x < sender->width; x += std::max(1, every))
                    GLDrawLine(left + static_cast<float>(x), y,
                               left + static_cast<float>(std::min(x + dash, sender->width)), y, 1.0f);
                std::string text;
                FormatTextArgs(text, "%.02f", mark.level);
                DrexoLabelAt(numLabel, text, labelLeft, static_cast<int32_t>(y), kDrexoWhite, colour);
            }
            if (std::isfinite(mark.price))
                DrawLastPriceMarker(beanPanel, nullptr, markX(mark), chart.Y(mark.price), colour, 1.0f);
        }
    }

    if (!crosshairActive || crosshairX < 0 || crosshairY < 0)
        return;
    charts::PaintCrosshair(chart, left + static_cast<float>(crosshairX), static_cast<float>(y0 + crosshairY),
                           static_cast<float>(sender->top), bottom, {xPanel, xLabel, yPanel, yLabel});
}

void AnalyseDrexoRealtimeChartUI::PaintVolumePane(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !ControlsComplete() || minuteRecords.empty() || minuteVolumeMax <= 0 || volumeAxisMax <= 0)
        return;
    charts::IntradayChart().PaintVolume(charts::SeriesOf(minuteRecords, &liveRecord), minuteVolumeMax,
                                        sender->left, sender->top, sender->width, sender->height);
}

// ---------------------------------------------------------------------------------------------------------
// Five prices and the lists

void AnalyseDrexoRealtimeChartUI::PaintFivePrice(VisualComponent* sender, const VCEventArgs&) {
    if (sender != fivePricePanel || !ControlsComplete())
        return;
    if (bidLevels.empty() && askLevels.empty()) {
        kit::DrawPlacedClipped(noDataLabels[1], noDataLabels[1]->left, noDataLabels[1]->top);
        return;
    }
    DepthPanelControls controls = depthTemplates;
    controls.panel = fivePricePanel;
    DepthBook book{bidLevels, askLevels, bidVolumeTotal, askVolumeTotal, levelVolumeMax};
    charts::PaintFivePrice(controls, book, stock, refPrice);
}

void AnalyseDrexoRealtimeChartUI::PaintDetailItem(VisualComponent* sender, const VCEventArgs& args) {
    PaintTradeListCell(sender, args, VCColor(0.3f, 0.3f, 0.3f, 1.0f));
}

void AnalyseDrexoRealtimeChartUI::PaintLargeOrderItem(VisualComponent* sender, const VCEventArgs& args) {
    auto* list = dynamic_cast<VCListBox*>(sender);
    if (!list || args.key < 0 || static_cast<size_t>(args.key) >= list->items.size())
        return;
    // Four items a group: the title, the buy (red), the sell (green) and their difference by its sign.
    const std::string& text = list->items[static_cast<size_t>(args.key)];
    const palette::Colour* colour = &palette::kFlat;
    switch (args.key % 4) {
        case 1:
            colour = &palette::kRise;
            break;
        case 2:
            colour = &palette::kFall;
            break;
        case 3:
            colour = &palette::SignColour(std::atof(text.c_str()));
            break;
        default:
            break;
    }
    list->canvas.font.textColor = colour->Vc();
    list->canvas.TextOut(text);
}

// ---------------------------------------------------------------------------------------------------------
// The lower panes

charts::PaneControls AnalyseDrexoRealtimeChartUI::FlowPaneOf(VisualComponent* pane) const {
    return FlowPane(pane, realTimePanel->left, largeNameLabel, numLabel, noDataLabels[2]);
}

void AnalyseDrexoRealtimeChartUI::PaintLargeOrders(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !ControlsComplete())
        return;
    charts::PaintLargeOrders(FlowPaneOf(sender), flowRecords, flowScales,
                             {largeOrderDocuments[0].get(), largeOrderDocuments[1].get(),
                              largeOrderDocuments[2].get(), largeOrderDocuments[4].get()},
                             charts::StepsAreDifferences());
}

void AnalyseDrexoRealtimeChartUI::PaintNetFunds(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !ControlsComplete())
        return;
    charts::PaintNetFunds(FlowPaneOf(sender), flowRecords, flowScales,
                          {netFundDocuments[0].get(), netFundDocuments[1].get()});
}

void AnalyseDrexoRealtimeChartUI::PaintVolumeRatio(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !ControlsComplete())
        return;
    const int32_t b = largeNameLabel->height;
    const int32_t c = sender->height - 2 * b;
    const float left = static_cast<float>(sender->left);
    const float right = left + static_cast<float>(sender->width);
    const float top = static_cast<float>(sender->top + b);
    const float s = static_cast<float>(realTimePanel->width) / static_cast<float>(kDaySeconds);
    const float paneWidth = static_cast<float>(sender->width);
    auto inside = [&](int32_t seconds) {
        const float x = (static_cast<float>(seconds) + 0.5f) * s;
        return x >= 0.0f && x <= paneWidth + 0.5f;
    };
    auto gridAt = [&](float y, const std::string& text, const float* colour) {
        GLSetColor(colour);
        GLDrawLine(left, y, right, y, 1.0f);
        DrexoLabelAt(numLabel, text, numLabel->left, static_cast<int32_t>(y), kDrexoWhite, nullptr);
    };
    const int32_t pointCount = static_cast<int32_t>(minuteRecords.size()) + (liveRecord.time >= 0 ? 1 : 0);
    auto pointAt = [&](int32_t i) -> const MinuteRecord& {
        return i < static_cast<int32_t>(minuteRecords.size()) ? minuteRecords[static_cast<size_t>(i)]
                                                              : liveRecord;
    };

    if (IsOn(volFuncButtons[kRatioLine])) {
        DrawDrexoLegend(largeNameLabel, volumeRatioDocuments[2].get(), largeNameLabel->left, sender->top);
        const float m = volumeRatioMax;
        if (m > 0.0f && std::isfinite(m) && c > 0) {
            auto y = [&](float value) { return top + (m - value) * static_cast<float>(c) / m; };
            std::string topText;
            gridAt(y(m), FormatTextArgs(topText, "%.02f", m), kDrexoGrid);
            gridAt(y(0.0f), "0.00", kDrexoGrid);
            gridAt(y(1.0f), "1.00", kDrexoYellow);
            std::vector<IntradayPoint> points;
            for (int32_t i = 0; i < pointCount; ++i) {
                const MinuteRecord& point = pointAt(i);
                const float ratio = VolumeRatioAt(i < static_cast<int32_t>(minuteRecords.size()) ? i : -1);
                if (!(ratio > 0.0f) || !std::isfinite(ratio) || !inside(point.time))
                    continue;
                points.push_back({left + (static_cast<float>(point.time) + 0.5f) * s, y(std::min(ratio, m))});
            }
            // Red above 1, green below, split where a segment crosses it.
            const IntradayCloseLine line =
                BuildIntradayCloseLine(points, left, top, top + static_cast<float>(c), y(1.0f));
            GLDrawColoredLines(line.segments, 1.0f);
        }
    } else {
        const bool cumulative = !IsOn(volFuncButtons[kMinuteVolume]);
        const int32_t max = cumulative ? volumeAxisMax : minuteVolumeMax;
        DrawDrexoLegend(largeNameLabel, volumeRatioDocuments[cumulative ? 1 : 0].get(), largeNameLabel->left,
                        sender->top);
        for (int32_t i = 0; i <= 4; ++i) {
            std::string text;
            FormatTextArgs(text, "%d", int64_t{4 - i} * max / 4);
            gridAt(top + static_cast<float>(i * c) / 4.0f, text, kDrexoGrid);
        }
        // Zero scales or no series draw nothing more.
        if (max > 0 && c > 0 && !minuteRecords.empty() && !volumeAverages.empty()) {
            const float shift = kHalfBarSeconds * s;
            auto y = [&](double value) { return top + static_cast<float>((max - value) * c / max); };
            std::vector<ChartPoint> today;
            for (int32_t i = 0; i < pointCount; ++i) {
                const MinuteRecord& point = pointAt(i);
                if (inside(point.time))
                    today.push_back({left + (static_cast<float>(point.time) + 0.5f) * s - shift,
                                     y(cumulative ? point.cumVolume : point.volume)});
            }
            std::vector<ChartPoint> average;
            for (const AverageVolumeStep& step : volumeAverages) {
                const float value = cumulative ? step.cumulative : step.volume;
                if (inside(step.seconds) && std::isfinite(value))
                    average.push_back(
                        {left + (static_cast<float>(step.seconds) + 0.5f) * s - shift, y(value)});
            }
            GLSetColor(kDrexoTodayVolume);
            GLDrawLineStrip(today, 1.0f);
            GLSetColor(kDrexoYellow);
            GLDrawLineStrip(average, 1.0f);
        }
    }
    if (crosshairActive && crosshairX >= 0 && crosshairIndex >= -1) {
        const float x = static_cast<float>(realTimePanel->left + crosshairX);
        GLSetColor(kDrexoYellow);
        GLDrawLine(x, static_cast<float>(sender->top), x, static_cast<float>(sender->top + sender->height),
                   1.0f);
    }
}

void AnalyseDrexoRealtimeChartUI::PaintLargeOrderSummary(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !ControlsComplete())
        return;
    VisualComponent* green = depthTemplates.greenPanel;
    VisualComponent* red = depthTemplates.redPanel;
    VCLabel* buyRate = depthTemplates.buyRateLabel;
    VCLabel* sellRate = depthTemplates.sellRateLabel;
    const float left = static_cast<float>(sender->left);
    GLSetColor(kDrexoGrid);
    GLDrawLine(left, static_cast<float>(sender->top), left + static_cast<float>(sender->width),
               static_cast<float>(sender->top), 1.0f);
    // The titles (texts 661-664) on BigNameLabel, one row apart.
    const int32_t row = red->height + bigNameLabel->height;
    for (int32_t k = 0; k < 4; ++k) {
        std::string title;
        bigNameLabel->source = {GetText(title, 661 + k)};
        bigNameLabel->Reformat(false, 0);
        kit::DrawPlacedClipped(bigNameLabel, bigNameLabel->left, bigNameLabel->top + k * row);
    }
    const RefPtr<GameCenter::LargeTradingData> newest = NewestLargeTrade();
    if (!newest)
        return;
    const double a1 = static_cast<double>(newest->buy[0]);
    const double b1 = static_cast<double>(newest->sell[0]);
    const double a2 = static_cast<double>(newest->buy[1]);
    const double b2 = static_cast<double>(newest->sell[1]);
    if (!(a1 + b1 != 0.0))
        return;
    const double buyCount = stock ? stock->GetBuyCount() : 0;
    const double sellCount = stock ? stock->GetSellCount() : 0;
    // A share of nothing is 0, never a division by it.
    auto share = [](double portion, double whole) {
        const double q = whole != 0.0 ? portion / whole : 0.0;
        return std::isfinite(q) ? std::clamp(q, -1.0, 1.0) : 0.0;
    };
    // The bars span both panels of the layout, GreenPanel's left to RedPanel's right edge.
    const int32_t left0 = green->left;
    const int32_t redRight = red->left + red->width;
    const int32_t w = std::max(0, redRight - left0);
    kit::Placed keepGreen(green);
    kit::Placed keepRed(red);
    kit::Placed keepBuy(buyRate);
    kit::Placed keepSell(sellRate);
    // The rates stand on the title row above their bar, right-aligned, so they never cover it.
    auto rate = [&](VCLabel* label, double q, int32_t barTop, int32_t right) {
        std::string text;
        GetText(text, 9, q * 100.0);
        label->caption = text + "%";
        label->left = right - label->width;
        label->top = barTop - label->height;
        label->Draw();
    };
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t top = bigNameLabel->top + bigNameLabel->height + k * row;
        green->top = red->top = top;
        green->left = left0;
        double buyShare = 0.0;
        double sellShare = 0.0;
        if (k == 0) {
            buyShare = share(a1, a1 + b1);
            sellShare = share(b1, a1 + b1);
            green->width = charts::TruncToInt(sellShare * w);
            red->width = charts::TruncToInt(buyShare * w);
            red->left = left0 + green->width;
        } else {
            buyShare = share(k == 1 ? a1 : a2, buyCount);
            sellShare = share(k == 1 ? b1 : b2, sellCount);
            GLSetColor(kDrexoGrid);
            GLFillRect(static_cast<float>(left0), static_cast<float>(top), static_cast<float>(w),
                       static_cast<float>(red->height));
            green->width = charts::TruncToInt(std::fabs(sellShare) * w / 2);
            red->width = charts::TruncToInt(std::fabs(buyShare) * w / 2);
            red->left = redRight - red->width;
        }
        green->Draw();
        red->Draw();
        if (k > 0) {
            GLSetColor(kDrexoWhite);
            const float middle = static_cast<float>(left0 + w / 2);
            GLDrawLine(middle, static_cast<float>(top), middle, static_cast<float>(top + red->height), 1.0f);
        }
        rate(sellRate, sellShare, top, redRight - sellRate->width - 4);
        rate(buyRate, buyShare, top, redRight);
    }
    buyRate->caption.clear();
    sellRate->caption.clear();
}

// ---------------------------------------------------------------------------------------------------------
// The cross-hair

void AnalyseDrexoRealtimeChartUI::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    switch (charts::CrosshairDoubleClick(crosshairActive, pointerX, pointerY, args.x, args.y)) {
        case charts::CrosshairStep::kPick:
            kit::Show(lockButton, true);
            MoveCrosshair();
            break;
        case charts::CrosshairStep::kNewest:
            kit::Show(lockButton, false);
            RefreshLegend();
            BuildFlowLegends();
            break;
        case charts::CrosshairStep::kNone:
            break;
    }
}

void AnalyseDrexoRealtimeChartUI::OnChartMouseMove(VisualComponent*, const VCEventArgs& args) {
    if (charts::CrosshairMove(crosshairActive, pointerX, pointerY, args.x, args.y) ==
        charts::CrosshairStep::kPick)
        MoveCrosshair();
}

void AnalyseDrexoRealtimeChartUI::MoveCrosshair() {
    bool flowPicked = false;
    if (!realTimePanel || !PickAtPointer(static_cast<float>(realTimePanel->width), 0.0f, -1.0f, &flowPicked))
        return;
    // Off the flows' minutes, the legends show the newest flow.
    if (!flowPicked && !flowRecords.empty())
        crosshairFlowIndex = static_cast<int32_t>(flowRecords.size()) - 1;
    BuildLegends();
}
