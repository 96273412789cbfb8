// The intraday chart panel's trade list cells; the drawing is shared with the K-line panel.
#include <string>
#include <vector>

#include "controls/VCListBox.h"
#include "screens/analysis/AnalyseRealtimeChartUI.h"

namespace {

constexpr VCColor kCellSeparatorColour(0.5f, 0.5f, 0.5f, 0.25f);

}  // namespace

std::string AnalyseRealtimeChartUI::TradeCell(bool limit, char colour, const std::string& text) {
    return TradeListCell(limit, colour, text);
}

void AnalyseRealtimeChartUI::OnDetailItemPaint(VisualComponent* sender, const VCEventArgs& args) {
    PaintTradeListCell(sender, args, kCellSeparatorColour);
}
