// The intraday chart panel's headline above the price pane, the cross-hair's minute under the pointer and the
// eight order-flow legend documents of the lower panes.
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "screens/analysis/AnalyseRealtimeChartUI.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"

namespace {

// The headline takes a smaller font in a narrow panel, but no smaller than this.
constexpr int32_t kSmallestHeadlineFont = 9;

}  // namespace

void AnalyseRealtimeChartUI::PickRecordsAtPointer() {
    // The flows lie under the minutes shifted by the lower pane's offset.
    if (realTimePanel_ &&
        PickAtPointer(static_cast<float>(realTimePanel_->width), detailXOffset_, seriesWidth_))
        BuildHeadline();
}

void AnalyseRealtimeChartUI::BuildHeadline() {
    if (minuteRecords.empty() || !ControlsComplete())
        return;
    // A rebuild may have shortened the series since the index was taken: the newest minute stands in.
    if (crosshairIndex >= static_cast<int32_t>(minuteRecords.size()) ||
        (crosshairIndex < 0 && liveRecord.time < 0))
        crosshairIndex = static_cast<int32_t>(minuteRecords.size()) - 1;
    const MinuteRecord& m =
        crosshairIndex < 0 ? liveRecord : minuteRecords[static_cast<size_t>(crosshairIndex)];
    const float b = static_cast<float>(realTimePanel_->width) / static_cast<float>(kDaySeconds);

    const VisualComponent* lower = fullRealPanel_->visible ? fullRealPanel_ : realTimePanel_;
    const int32_t plotH = lower->top + lower->height - std::max(description_->height, modeButton_->height) -
                          numLabel_->height / 2 - realTimePanel_->top;
    crosshairX = static_cast<int32_t>((static_cast<float>(m.time) + 0.5f) * b + detailXOffset_);
    const double range = priceTop - priceBottom;
    const double y = range > 0.0 ? (priceTop - m.close) * plotH / range : -1.0;
    crosshairY = std::isfinite(y) && std::fabs(y) < 1e9 ? static_cast<int32_t>(y) : -1;

    xLabel_->caption = m.label.size() >= 16 ? m.label.substr(11, 5) : std::string();
    GetText(yLabel_->caption, texts::kOneDecimal, m.close);

    std::vector<std::string>& lines = description_->source;
    lines.clear();
    lines.push_back("<b>");
    lines.push_back(charts::HeadlineOf(m, refPrice, kHeadlineBytes - 1));
    lines.push_back("<br>");
    if (IsOn(cdpButton_)) {
        for (int32_t k = 0; k < kCdpCount; ++k) {
            if (cdpValues_[static_cast<size_t>(k)] > 0.0f) {
                std::string text;
                lines.push_back(
                    FormatTextArgs(text, charts::kCdpLegendFormats[k], cdpValues_[static_cast<size_t>(k)]));
            }
        }
        lines.push_back("<br>");
    }
    float value = 0.0f;
    std::string text;
    const float time = static_cast<float>(m.time);
    if (IsOn(todayCheckBoxes_[kLegendEma5]) && charts::LineValueAt(ema5Series, time, value))
        lines.push_back(FormatTextArgs(text, "<font color=\"#FF8E2B\">5EMA: %.02f ", value));
    if (IsOn(todayCheckBoxes_[kLegendEma30]) && charts::LineValueAt(ema30Series, time, value))
        lines.push_back(FormatTextArgs(text, "<font color=\"#FF8E2B\">30EMA: %.02f ", value));
    charts::ReformatUnwrapped(*description_, descriptionFontSize_, kSmallestHeadlineFont);

    if (crosshairFlowIndex < 0 || crosshairFlowIndex >= static_cast<int32_t>(flowRecords.size()))
        return;
    const FlowRecord& f = flowRecords[static_cast<size_t>(crosshairFlowIndex)];
    crosshairFlowX = static_cast<int32_t>((static_cast<float>(f.time) + 0.5f) * b + detailXOffset_);
    const std::array<std::string, charts::kLegendCount> legends =
        charts::LegendTexts(flowRecords, crosshairFlowIndex, charts::StepsAreDifferences());
    for (size_t i = 0; i < legends.size(); ++i)
        charts::LayOut(largeNameLabel_, htmlDocs_[i].get(), legends[i]);
}
