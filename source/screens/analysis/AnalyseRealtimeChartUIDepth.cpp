// The intraday chart panel's five-price panel (best five bids and asks with volume bars, the buy/sell share
// bar and the totals) and the day's trade list, newest first; the drawing is shared with the K-line panel.
#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "net/LumeriStockRegistry.h"
#include "screens/analysis/AnalyseRealtimeChartUI.h"
#include "ui/ScrollController.h"

namespace {

constexpr VCColor kCellSeparatorColour(0.5f, 0.5f, 0.5f, 0.25f);

}  // namespace

std::string AnalyseRealtimeChartUI::TradeCell(bool limit, char colour, const std::string& text) {
    return TradeListCell(limit, colour, text);
}

void AnalyseRealtimeChartUI::RebuildTradeList() {
    if (!detailListBox)
        return;
    QuoteReference quote;
    if (stock) {
        quote.ref = stock->GetReferencePrice();
        quote.up = stock->GetLimitUpPrice();
        quote.down = stock->GetLimitDownPrice();
    }
    detailListBox->SetItems({});
    const std::string symbol = Symbol();
    if (symbol.empty())
        return;
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    if (!registry.GetOrCreate(symbol))
        return;
    std::vector<MatchRow> rows;
    registry.CopyRows(symbol, rows);
    if (rows.empty())
        return;
    detailListBox->SetItems(BuildTradeListCells(rows, quote));
    if (detailListBox->verticalBar)
        GetScrollCtrl()->SetTarget(detailListBox->verticalBar, false);
}

void AnalyseRealtimeChartUI::OnFivePricePaint(VisualComponent* sender, const VCEventArgs&) {
    if (sender != fivePricePanel || !ControlsComplete())
        return;
    if (bidLevels.empty() && askLevels.empty()) {
        if (VCLabel* label = noDataLabels[1]) {
            const int32_t clip[4] = {0, 0, label->width, label->height};
            label->canvas.SetClip(clip);
            label->Draw();
            label->canvas.SetClip(nullptr);
        }
        return;
    }
    const DepthPanelControls controls{fivePricePanel, greenPanel,      redPanel,       buyPanel,
                                      sellPanel,      buyRateLabel,    sellRateLabel,  buyVTitleLabel,
                                      sellVTitleLabel, buyTitleLabel,  sellTitleLabel, buyVLabel,
                                      sellVLabel,     buyLabel,        sellLabel};
    QuoteReference quote;
    quote.ref = refPrice;
    quote.up = stock ? stock->GetLimitUpPrice() : 0.0;
    quote.down = stock ? stock->GetLimitDownPrice() : 0.0;
    quote.sellShare = stock ? stock->GetSellShare() : 50.0f;
    DepthBook book;
    book.bids = bidLevels;
    book.asks = askLevels;
    book.bidTotal = bidVolumeTotal;
    book.askTotal = askVolumeTotal;
    book.largest = levelVolumeMax;
    PaintDepthPanel(controls, book, quote);
}

void AnalyseRealtimeChartUI::OnDetailItemPaint(VisualComponent* sender, const VCEventArgs& args) {
    PaintTradeListCell(sender, args, kCellSeparatorColour);
}
