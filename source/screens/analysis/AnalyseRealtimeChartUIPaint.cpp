// The intraday chart panel's chart painters, pointer and headline.
#include "screens/analysis/AnalyseRealtimeChartUI.h"

void AnalyseRealtimeChartUI::ShowLatestMinute() {
    if (minuteRecords.empty() || crosshairActive)
        return;
    crosshairIndex = liveRecord.time >= 0 ? -1 : static_cast<int32_t>(minuteRecords.size()) - 1;
    crosshairFlowIndex = static_cast<int32_t>(flowRecords.size()) - 1;
    BuildHeadline();
}

// FIXME: the pointer's hit search over the minute and flow records is not built yet.
void AnalyseRealtimeChartUI::PickRecordsAtPointer() {}

// FIXME: the headline, the high/low tag, the cross-hair texts and the flow legends are not built yet; they
// read crosshairIndex and crosshairFlowIndex against the present series sizes.
void AnalyseRealtimeChartUI::BuildHeadline() {}

// FIXME: the price pane (grid, shading, lines, high/low tags, pulsing last price, no-data label) is not drawn yet.
void AnalyseRealtimeChartUI::OnChartPaint(VisualComponent*, const VCEventArgs&) {}

// FIXME: the cross-hair pointer is not built yet.
void AnalyseRealtimeChartUI::OnChartPointerMove(VisualComponent*, const VCEventArgs&) {}
void AnalyseRealtimeChartUI::OnChartDoubleClick(VisualComponent*, const VCEventArgs&) {}

// FIXME: the volume pane, the large-order and net-funds charts and the trade cells are not drawn yet.
void AnalyseRealtimeChartUI::OnVolumePaint(VisualComponent*, const VCEventArgs&) {}
void AnalyseRealtimeChartUI::OnBigPanelPaint(VisualComponent*, const VCEventArgs&) {}
void AnalyseRealtimeChartUI::OnNetFundsPaint(VisualComponent*, const VCEventArgs&) {}
void AnalyseRealtimeChartUI::OnDetailItemPaint(VisualComponent*, const VCEventArgs&) {}
