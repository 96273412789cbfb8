// The intraday chart panel's headline above the price pane, the cross-hair's minute under the pointer and the
// eight order-flow legend documents of the lower panes.
#include <array>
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
    // The minutes and the flows lie shifted by the lower pane's offset.
    const float perSecond = static_cast<float>(realTimePanel_->width) / static_cast<float>(kDaySeconds);
    const MinuteRecord& m = PlaceCrosshairOn(*this, perSecond, detailXOffset_);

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

    std::array<HTMLDocument*, charts::kLegendCount> documents{};
    for (size_t i = 0; i < documents.size(); ++i)
        documents[i] = htmlDocs_[i].get();
    LayOutCrosshairFlowLegends(*this, perSecond, detailXOffset_, documents);
}
