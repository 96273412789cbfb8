// The overview's weight stocks: the 0050 constituents with their live change against the reference, gainers
// from the top in the left column and losers from the bottom in the right, and the click that shows a stock.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "datacenter/GameCenter.h"
#include "foundation/StockPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "screens/market/LiveStockPrice.h"
#include "screens/market/MarketUI.h"
#include "ui/MarketPalette.h"
#include "ui/PageHost.h"
#include "ui/TextIds.h"

namespace {

// A change of this many percent fills the longest bar.
constexpr double kWeightFullBarPercent = 10.0;
// Room between a column's figures and the column's right edge.
constexpr int32_t kWeightScoreMargin = 6;

// The index in `stocks` of the k-th shown stock of a column (from the first, or from the last for the right
// column), or -1.
int32_t NthShownWeightStock(const std::vector<WeightStock>& stocks, int32_t k, bool fromLast) {
    const int32_t count = static_cast<int32_t>(stocks.size());
    int32_t shown = 0;
    for (int32_t n = 0; n < count; ++n) {
        const int32_t i = fromLast ? count - 1 - n : n;
        if (stocks[static_cast<size_t>(i)].noQuote)
            continue;
        if (shown++ == k)
            return i;
    }
    return -1;
}

}  // namespace

void MarketUI::BindWeightPanel() {
    using Self = MarketUI;
    weightStockPanel_ = kit::Bind(this, "WeightStockPanel", &Self::OnWeightPaint, kHandlerPaint);
    kit::BindHandler(weightStockPanel_, this, &Self::OnWeightMouseDown, kHandlerMouseDown);
    stockNameLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "StockNameLabel"));
    weightScoreLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "WeightScoreLabel"));
}

void MarketUI::BuildWeightStocks() {
    // The rows go; their subscriptions stay with the feed, which other screens share.
    weightStocks_.clear();
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    for (const std::string& symbol : center->etfHoldings0050) {
        const auto* preset = StockPreset::Find(symbol);
        if (!preset || (preset->IsListed != 1 && preset->IsListed != 2))
            continue;
        WeightStock stock;
        stock.symbol = symbol;
        stock.name = preset->Name;
        weightStocks_.push_back(std::move(stock));
    }
}

void MarketUI::UpdateWeightStockQuote(WeightStock& stock) {
    RefPtr<LumeriStock> record = FindStockRecord(stock.symbol);
    if (!record)
        return;
    RefMutexLock lock(LumeriStockRegistry::Instance().Mutex());
    double reference = 0.0, price = 0.0;
    if (!livestock::ReadReferenceAndPrice(*record, reference, price))
        return;
    stock.quoted = true;
    stock.noQuote = false;
    stock.noReference = false;
    const double change = price - reference;
    if (reference > 0.0) {
        // The percentage as shown, to the hundredth: a change of a fraction of a cent read "-0.00%" in the
        // falling colour.
        double percent = std::round(change / reference * 10000.0) / 100.0;
        if (percent == 0.0)
            percent = 0.0;  // no "-0.00%"
        stock.changePercent = static_cast<float>(percent);
        char text[48];
        std::snprintf(text, sizeof text, percent > 0.0 ? "+%.02f%%" : "%.02f%%", percent);
        stock.changeText = text;
    } else {
        // No reference gives no percentage: shown as unknown and ordered after every known change.
        stock.changePercent = 0.0f;
        stock.changeText = "- -";
        stock.noReference = true;
    }
    if (record->tradingSession != 1)
        return;
    if (IsTradingTime()) {
        if (!record->lastRowToday || record->lastRowPreOpen || record->lastRowClosingTrial) {
            stock.changePercent = 0.0f;
            stock.changeText = "- -";
            stock.noQuote = true;
        }
    } else if (IsBetween0830And0900() || (!IsBetween1325And1330() && IsBetween0825And0830())) {
        stock.changePercent = 0.0f;
        stock.changeText = "- -";
    } else if (!IsBetween1325And1330() && price <= 0.0) {
        stock.changePercent = 0.0f;
        stock.changeText = "0.00%";
        stock.noQuote = true;
    }
}

void MarketUI::SortWeightStocks() {
    std::stable_sort(weightStocks_.begin(), weightStocks_.end(),
                     [](const WeightStock& a, const WeightStock& b) {
                         if (a.noReference != b.noReference)
                             return b.noReference;
                         return a.changePercent > b.changePercent;
                     });
}

void MarketUI::OnWeightPaint(VisualComponent* sender, const VCEventArgs&) {
    VisualComponent* panel = sender;
    if (!InPageArea(panel) || weightStocks_.empty() || !stockNameLabel_ || !weightScoreLabel_ ||
        stockNameLabel_->height <= 0)
        return;
    const int32_t rows = panel->height / stockNameLabel_->height;
    const int32_t pitch = weightScoreLabel_->height;
    if (rows < 1 || pitch <= 0)
        return;
    const int32_t barX = weightScoreLabel_->left - panel->left;
    const int32_t longest = panel->width / 2 - stockNameLabel_->width * 3 / 2;
    const int32_t barHeight = static_cast<int32_t>(0.75 * pitch);
    const int32_t half = panel->width / 2;
    // The figure stands at the column's right edge, over the bars' far end: a bar starts under the figure's
    // first character, and a short one, of a small change, hid its sign.
    const int32_t scoreWidth = weightScoreLabel_->width;
    const int32_t scoreAlignment = weightScoreLabel_->font.horizontalAlignment;
    const int32_t figureWidth = std::max(half - barX - kWeightScoreMargin, 0);
    weightScoreLabel_->width = figureWidth;
    weightScoreLabel_->font.horizontalAlignment = kAlignRight;
    // A stock whose quote has not come says so: its change would read as a real 0.00%.
    const std::string loading = texts::Of(texts::kLoading);
    for (int32_t side = 0; side < 2; ++side) {
        const bool right = side == 1;
        const int32_t dx = right ? half : 0;
        for (int32_t k = 0; k < rows; ++k) {
            const int32_t index = NthShownWeightStock(weightStocks_, k, right);
            if (index < 0)
                break;
            const WeightStock& stock = weightStocks_[static_cast<size_t>(index)];
            const int32_t centre = static_cast<int32_t>((k + 0.5) * pitch);
            if (stock.quoted && stock.changePercent != 0.0f)
                panel->canvas.color = palette::SignColour(stock.changePercent).Vc();
            // No clamping: a move past 10 % draws past the longest bar.
            const double length =
                std::fabs(static_cast<double>(stock.changePercent)) * longest / kWeightFullBarPercent;
            const int32_t barTop = static_cast<int32_t>(centre - 0.375 * pitch);
            int32_t barLength = 0;
            if (stock.quoted && longest > 0 && length >= 1.0) {
                barLength = static_cast<int32_t>(std::min(length, 1e6));
                panel->canvas.MoveTo(barX + dx, barTop);
                panel->canvas.FillRect(barLength, barHeight);
            }
            const int32_t y = panel->top + centre - stockNameLabel_->height / 2;
            if (!stock.quoted) {
                // The loading text is wider than a figure: it takes the name's place too, right-aligned with
                // the figures.
                weightScoreLabel_->caption = loading;
                weightScoreLabel_->width =
                    std::max(panel->left + half - kWeightScoreMargin - stockNameLabel_->left, 0);
                weightScoreLabel_->Update();
                kit::DrawPlaced(weightScoreLabel_, stockNameLabel_->left + dx, y);
                weightScoreLabel_->width = figureWidth;
                continue;
            }
            stockNameLabel_->caption = stock.name;
            kit::DrawPlaced(stockNameLabel_, stockNameLabel_->left + dx, y);
            weightScoreLabel_->caption = stock.changeText;
            weightScoreLabel_->Update();
            const int32_t left = panel->left + barX + dx, top = panel->top + barTop;
            const int32_t bar[4] = {left, top, left + barLength, top + barHeight};
            DrawWeightFigure(*panel, bar, dx, y - weightScoreLabel_->top);
        }
    }
    weightScoreLabel_->width = scoreWidth;
    weightScoreLabel_->font.horizontalAlignment = scoreAlignment;
}

void MarketUI::DrawWeightFigure(const VisualComponent& panel, const int32_t bar[4], int32_t dx, int32_t dy) {
    VCLabel& figure = *weightScoreLabel_;
    const auto* ground = dynamic_cast<const VCPanel*>(&panel);
    const VCColor light = figure.font.textColor;
    const int32_t left = figure.left + dx, top = figure.top + dy;
    const int32_t area[4] = {left, top, left + figure.width, top + figure.height};
    // A long move's bar runs under its figure, and the figure's light strokes were lost on the bar's colour:
    // where the bar lies the figure takes the panel's own dark.
    kit::DrawAcrossBar(area, bar, [&](const int32_t* clip, bool onBar) {
        if (!clip) {
            kit::DrawPlaced(&figure, left, top);
            return;
        }
        figure.font.textColor = onBar && ground ? ground->color : light;
        kit::DrawClipped(&figure, clip, dx, dy);
        figure.canvas.SetClip(nullptr);
    });
    figure.font.textColor = light;
}

int32_t MarketUI::WeightStockAt(int32_t x, int32_t y) const {
    if (!weightStockPanel_ || !stockNameLabel_ || !weightScoreLabel_ || stockNameLabel_->height <= 0)
        return -1;
    const int32_t rows = weightStockPanel_->height / stockNameLabel_->height;
    const int32_t pitch = weightScoreLabel_->height;
    const bool right = x >= weightStockPanel_->width / 2;
    for (int32_t k = 0; k < rows; ++k) {
        if (k * pitch < y && y < k * pitch + pitch)
            return NthShownWeightStock(weightStocks_, k, right);
    }
    return -1;
}

void MarketUI::OnWeightMouseDown(VisualComponent*, const VCEventArgs& args) {
    const int32_t index = WeightStockAt(args.x, args.y);
    if (index < 0)
        return;
    const std::string symbol = weightStocks_[static_cast<size_t>(index)].symbol;
    if (PageHost* host = GetHost())
        host->ShowStockInPageframe(symbol);
}
