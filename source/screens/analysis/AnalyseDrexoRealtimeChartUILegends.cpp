// The Drexo real-time chart panel's legend and tooltip texts: the headline above the price pane, the
// cross-hair's place and boxes, the large-order and net-fund legends and the volume-ratio legends.
#include <array>
#include <cmath>
#include <string>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/Saturate.h"
#include "foundation/StringPreset.h"
#include "screens/analysis/AnalyseDrexoRealtimeChartUI.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kSmallestHeadlineFont = 9;
constexpr int32_t kLegendVolumeText = 270;
constexpr int32_t kLegendAverageVolumeText = 271;
constexpr int32_t kLegendVolumeRatioText = 272;
constexpr int32_t kLegendCumulativeText = 164;

// The levels the headline names, each in its line's colour: AH, CDP and AL.
struct DrexoCdpLegend {
    AnalyseDrexoRealtimeChartUI::Cdp level;
    const char* format;
};
constexpr DrexoCdpLegend kDrexoCdpLegends[] = {
    {AnalyseDrexoRealtimeChartUI::kCdpAh, "<font color=\"#FF8080\">AH: %.02f "},
    {AnalyseDrexoRealtimeChartUI::kCdpCdp, "<font color=\"#80FF80\">CDP: %.02f "},
    {AnalyseDrexoRealtimeChartUI::kCdpAl, "<font color=\"#C0C0C0\">AL: %.02f "},
};

}  // namespace

void AnalyseDrexoRealtimeChartUI::LayOutLegend(HTMLDocument* document, const std::string& text) {
    charts::LayOut(largeNameLabel_, document, text);
}

void AnalyseDrexoRealtimeChartUI::LayOutFlowLegends(int32_t index) {
    // The flow values' steps are drawn and named: each change is the minute's value less the one before.
    const std::array<std::string, charts::kLegendCount> legends =
        charts::LegendTexts(flowRecords, index, true);
    for (size_t i = 0; i < largeOrderDocuments_.size(); ++i)
        LayOutLegend(largeOrderDocuments_[i].get(), legends[i]);
    for (size_t i = 0; i < netFundDocuments_.size(); ++i)
        LayOutLegend(netFundDocuments_[i].get(), legends[largeOrderDocuments_.size() + i]);
}

void AnalyseDrexoRealtimeChartUI::BuildLegends() {
    const MinuteRecord* selected = SelectedMinute();
    if (!selected || !ControlsComplete())
        return;
    const MinuteRecord& p = *selected;
    // The index of the minute shown (-1: the live point), which a stale selection no longer gives.
    const int32_t pointIndex =
        selected == &liveRecord ? -1 : static_cast<int32_t>(selected - minuteRecords.data());
    const float perSecond = static_cast<float>(realTimePanel_->width) / static_cast<float>(kDaySeconds);

    // The cross-hair: the minute's middle across, its close down the value area of the pane shown.
    const VisualComponent* pane = fullRealPanel_->visible ? fullRealPanel_ : realTimePanel_;
    const int32_t area = pane->top + pane->height - std::max(modeButton_->height, description_->height) -
                         numLabel_->height / 2 - realTimePanel_->top;
    crosshairX = FiniteTruncToInt32((static_cast<double>(p.time) + 0.5) * perSecond);
    const double range = priceTop - priceBottom;
    const double y = range > 0.0 ? (priceTop - p.close) * area / range : -1.0;
    crosshairY = std::isfinite(y) ? FiniteTruncToInt32(y) : -1;
    xLabel_->caption = p.label.size() >= 16 ? p.label.substr(11, 5) : std::string();
    GetText(yLabel_->caption, texts::kOneDecimal, FiniteOrZero(p.close));

    std::vector<std::string>& lines = description_->source;
    lines.clear();
    lines.push_back("<b>");
    lines.push_back(charts::HeadlineOf(p, refPrice, kHeadlineBytes - 1));
    lines.push_back("<br>");
    std::string text;
    if (IsOn(cdpButton_)) {
        for (const DrexoCdpLegend& legend : kDrexoCdpLegends) {
            const float level = cdpLevels_[static_cast<size_t>(legend.level)];
            if (level > 0.0f && std::isfinite(level))
                lines.push_back(FormatTextArgs(text, legend.format, level));
        }
        lines.push_back("<br>");
    }
    float value = 0.0f;
    const float time = static_cast<float>(p.time);
    if (IsOn(todayCheckBoxes_[kSeriesEma5]) && charts::LineValueAt(ema5Series, time, value))
        lines.push_back(FormatTextArgs(text, "<font color=\"#FF8E2B\">5EMA: %.02f ", FiniteOrZero(value)));
    if (IsOn(todayCheckBoxes_[kSeriesEma30]) && charts::LineValueAt(ema30Series, time, value))
        lines.push_back(FormatTextArgs(text, "<font color=\"#FF8E2B\">30EMA: %.02f ", FiniteOrZero(value)));
    // Beside the page's extra buttons the headline wrapped in a narrow window: it takes a smaller font
    // instead.
    charts::ReformatUnwrapped(*description_, descriptionFontSize_, kSmallestHeadlineFont);

    // The flow minute under the cross-hair (the newest while it is off), its legends and line.
    if (crosshairFlowIndex >= 0 && crosshairFlowIndex < static_cast<int32_t>(flowRecords.size())) {
        const FlowRecord& f = flowRecords[static_cast<size_t>(crosshairFlowIndex)];
        crosshairFlowX = FiniteTruncToInt32((static_cast<double>(f.time) + 0.5) * perSecond);
        LayOutFlowLegends(crosshairFlowIndex);
    }

    // The volume-ratio legends: the minute against the service's average of the same minute. A minute
    // before 09:01 takes the first step, one past the series its last.
    if (volumeAverages_.empty())
        return;
    const int32_t last = static_cast<int32_t>(volumeAverages_.size()) - 1;
    const int32_t k = std::clamp(p.time / 60 - 1, 0, last);
    const AverageVolumeStep& v = volumeAverages_[static_cast<size_t>(k)];
    std::string volumeName, averageName, ratioName, cumulativeName, second;
    GetText(volumeName, kLegendVolumeText);
    GetText(averageName, kLegendAverageVolumeText);
    GetText(ratioName, kLegendVolumeRatioText);
    GetText(cumulativeName, kLegendCumulativeText);
    FormatTextArgs(text, "<font color=\"#00b7fc\">%s:%d</font> ", volumeName, p.volume);
    FormatTextArgs(second, "<font color=\"#f8c91c\">%s:%.01f", averageName, FiniteOrZero(v.volume));
    LayOutLegend(volumeRatioDocuments_[0].get(), text + second);
    FormatTextArgs(text, "<font color=\"#00b7fc\">%s%s:%d</font> ", cumulativeName, volumeName, p.cumVolume);
    FormatTextArgs(second, "<font color=\"#f8c91c\">%s%s:%.01f</font>", cumulativeName, averageName,
                   FiniteOrZero(v.cumulative));
    LayOutLegend(volumeRatioDocuments_[1].get(), text + second);
    FormatTextArgs(text, "<font color=\"#00b7fc\">%s:%.02f", ratioName,
                   FiniteOrZero(VolumeRatioAt(pointIndex)));
    LayOutLegend(volumeRatioDocuments_[2].get(), text);
}

void AnalyseDrexoRealtimeChartUI::BuildFlowLegends() {
    // The cross-hair holds its own minute's legends.
    if (crosshairActive || flowRecords.empty())
        return;
    LayOutFlowLegends(static_cast<int32_t>(flowRecords.size()) - 1);
}
