// The intraday chart panel's headline above the price pane, the cross-hair's minute under the pointer and the
// eight order-flow legend documents of the lower panes.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "globalfunc/NumberFormat.h"
#include "screens/analysis/AnalyseRealtimeChartUI.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kTextNetFundsSum = 60;
constexpr int32_t kTextNetFundsCaption = 67;
constexpr int32_t kTextNetCount = 68;
constexpr int32_t kTextHeadline = 124;
constexpr int32_t kTextFirstGroup = 161;
constexpr int32_t kTextGroupValue = 164;
constexpr int32_t kTextGroupStep = 165;
constexpr int32_t kTextLegendColon = 166;

std::string ColourTag(double q) {
    return std::string("<font color=\"") + palette::SignHtml(q) + "\">";
}

// The newest value of the line at or before `time`; false before its first point.
bool LineValueAt(const std::deque<SeriesPoint>& line, float time, float& value) {
    bool found = false;
    for (const SeriesPoint& point : line) {
        if (point.time > time)
            break;
        value = point.value;
        found = true;
    }
    return found;
}

}  // namespace

void AnalyseRealtimeChartUI::PickRecordsAtPointer() {
    if (minuteRecords.empty() || pointerX < 0 || pointerY < 0 || !realTimePanel)
        return;
    const float px = static_cast<float>(pointerX);
    const float width = static_cast<float>(realTimePanel->width);
    std::vector<int32_t> seconds;
    seconds.reserve(minuteRecords.size());
    for (const MinuteRecord& record : minuteRecords)
        seconds.push_back(record.time);
    if (const int32_t picked = charts::MinuteSeries::PickAt(seconds, px, width); picked >= 0)
        crosshairIndex = picked;
    // The flows lie under the minutes shifted by the lower pane's offset.
    seconds.clear();
    for (const FlowRecord& record : flowRecords)
        seconds.push_back(record.time);
    if (const int32_t picked = charts::MinuteSeries::PickAt(seconds, px, width, detailXOffset, seriesWidth);
        picked >= 0)
        crosshairFlowIndex = picked;
    BuildHeadline();
}

void AnalyseRealtimeChartUI::BuildHeadline() {
    if (minuteRecords.empty() || !ControlsComplete())
        return;
    // A rebuild may have shortened the series since the index was taken: the newest minute stands in.
    if (crosshairIndex >= static_cast<int32_t>(minuteRecords.size()) || (crosshairIndex < 0 && liveRecord.time < 0))
        crosshairIndex = static_cast<int32_t>(minuteRecords.size()) - 1;
    const MinuteRecord& m = crosshairIndex < 0 ? liveRecord : minuteRecords[static_cast<size_t>(crosshairIndex)];
    const float b = static_cast<float>(realTimePanel->width) / static_cast<float>(kDaySeconds);

    const VisualComponent* lower = fullRealPanel->visible ? fullRealPanel : realTimePanel;
    const int32_t plotH = lower->top + lower->height - std::max(description->height, modeButton->height) -
                          numLabel->height / 2 - realTimePanel->top;
    crosshairX = static_cast<int32_t>((static_cast<float>(m.time) + 0.5f) * b + detailXOffset);
    const double range = priceTop - priceBottom;
    const double y = range > 0.0 ? (priceTop - m.close) * plotH / range : -1.0;
    crosshairY = std::isfinite(y) && std::fabs(y) < 1e9 ? static_cast<int32_t>(y) : -1;

    const std::string time = m.label.size() >= 16 ? m.label.substr(11, 5) : std::string();
    xLabel->caption = time;
    GetText(yLabel->caption, texts::kOneDecimal, m.close);

    const float close = std::isfinite(m.close) ? m.close : 0.0f;
    const float d = close - static_cast<float>(refPrice);
    const char* colour = palette::SignHtml(d);
    std::string mark;
    if (d != 0.0f)
        GetText(mark, d > 0.0f ? texts::kRiseMark : texts::kFallMark);
    const float percent = refPrice > 0.0 ? d / static_cast<float>(refPrice) * 100.0f : 0.0f;
    std::string price, average, volume, line;
    FormatTextArgs(price,
                   d > 0.0f ? "<font color=\"%s\">%.02f +%.02f(+%.02f%%)%s</font> "
                            : "<font color=\"%s\">%.02f %.02f(%.02f%%)%s</font> ",
                   colour, close, d, percent, mark);
    FormatTextArgs(volume, "<font color=\"%s\">%d</font>", colour, m.volume);
    FormatTextArgs(average, "<font color=\"%s\">%.02f</font>", palette::SignHtml(m.avgPrice - refPrice), m.avgPrice);
    GetText(line, kTextHeadline, time, CutText(price, kHeadlineBytes - 1), CutText(average, kHeadlineBytes - 1),
            CutText(volume, kHeadlineBytes - 1));

    std::vector<std::string>& lines = description->source;
    lines.clear();
    lines.push_back("<b>");
    lines.push_back(line);
    lines.push_back("<br>");
    if (IsOn(cdpButton)) {
        static const char* const kCdpFormats[kCdpCount] = {
            "<font color=\"#FF0019\">AH: %.02f ", "<font color=\"#FF8E2B\">NH: %.02f ",
            "<font color=\"#F8C91C\">CDP: %.02f ", "<font color=\"#00FF00\">NL: %.02f ",
            "<font color=\"#007C00\">AL: %.02f "};
        for (int32_t k = 0; k < kCdpCount; ++k) {
            if (cdpValues[static_cast<size_t>(k)] > 0.0f) {
                std::string text;
                lines.push_back(FormatTextArgs(text, kCdpFormats[k], cdpValues[static_cast<size_t>(k)]));
            }
        }
        lines.push_back("<br>");
    }
    float value = 0.0f;
    std::string text;
    if (IsOn(todayCheckBoxes[kLegendEma5]) && LineValueAt(ema5Series, static_cast<float>(m.time), value))
        lines.push_back(FormatTextArgs(text, "<font color=\"#FF8E2B\">5EMA: %.02f ", value));
    if (IsOn(todayCheckBoxes[kLegendEma30]) && LineValueAt(ema30Series, static_cast<float>(m.time), value))
        lines.push_back(FormatTextArgs(text, "<font color=\"#FF8E2B\">30EMA: %.02f ", value));
    description->Reformat(false, 0);

    if (crosshairFlowIndex < 0 || crosshairFlowIndex >= static_cast<int32_t>(flowRecords.size()))
        return;
    const FlowRecord& f = flowRecords[static_cast<size_t>(crosshairFlowIndex)];
    crosshairFlowX = static_cast<int32_t>((static_cast<float>(f.time) + 0.5f) * b + detailXOffset);
    GameCenter* center = GameCenter::Instance();
    const bool roleOne = center && center->serverRole == 1;
    auto layOut = [&](int32_t document, std::string legend) {
        HTMLDocument* own = largeNameLabel->GetDocument();
        largeNameLabel->SetDocument(htmlDocs[static_cast<size_t>(document)].get(), true);
        largeNameLabel->source.assign(1, std::move(legend));
        largeNameLabel->Reformat(false, 0);
        largeNameLabel->SetDocument(own, true);
    };
    for (int32_t i = 0; i < 6; ++i) {
        const size_t g = static_cast<size_t>(i / 2);
        int64_t q = f.groups[g];
        if (i % 2 == 1) {
            if (!roleOne)
                q = f.groupTotal;
            else if (crosshairFlowIndex > 0)
                q -= flowRecords[static_cast<size_t>(crosshairFlowIndex - 1)].groups[g];
        }
        std::string a, group, colon, number;
        GetText(a, i % 2 == 0 ? kTextGroupValue : kTextGroupStep);
        GetText(group, kTextFirstGroup + static_cast<int32_t>(g));
        GetText(colon, kTextLegendColon);
        GetText(number, texts::kCount, q);
        layOut(i, "<b>" + a + group + colon + ColourTag(static_cast<double>(q)) + number + "</font></b>");
    }
    std::string caption, sumName, countName, sum, count;
    GetText(caption, kTextNetFundsCaption);
    GetText(sumName, kTextNetFundsSum);
    GetText(countName, kTextNetCount);
    FormatLargeNumber(sum, 2, false, std::isfinite(f.netFlowSum) ? f.netFlowSum : 0.0);
    GetText(count, texts::kPercent, std::fabs(std::isfinite(f.netFlowCount) ? f.netFlowCount : 0.0f));
    layOut(6, "<b>" + caption + sumName + ColourTag(f.netFlowSum) + sum + "</font></b>");
    layOut(7, "<b>" + caption + countName + ColourTag(f.netFlowCount) + count + "</font></b>");
}
