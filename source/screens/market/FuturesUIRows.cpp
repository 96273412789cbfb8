// The futures board's rows: their figures from the snapshot and the live record, their texts, their layout
// in the scrolling list and the painter that stamps the row templates at each row's place.
#include "screens/market/FuturesUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "foundation/DataNode.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "net/SubscribedFuture.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"

namespace {

std::string FuturesFormat(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The change and its rate against the reference; none without a reference above 0.
void FuturesComputeChange(FuturesBoardRow& row) {
    if (!(row.referencePrice > 0.0)) {
        row.change = 0.0f;
        row.changeRate = 0.0f;
        return;
    }
    const double change = row.lastPrice - row.referencePrice;
    row.change = static_cast<float>(change);
    row.changeRate = static_cast<float>(FiniteOrZero(change * 100.0 / row.referencePrice));
}

// The row's texts from its numbers. The snapshot and the live feed write them alike, so a row does not change
// its number of decimals when its first live quote arrives. Without a reference there is no change to show: its
// columns stay empty rather than claim an unchanged price.
void FuturesFormatTexts(FuturesBoardRow& row) {
    const bool up = row.change > 0.0f;
    const bool referenced = row.referencePrice > 0.0;
    row.priceText = FuturesFormat("%.02f", row.lastPrice);
    row.changeText = referenced ? FuturesFormat(up ? "+%.02f" : "%.02f", row.change) : std::string();
    row.changeRateText = referenced ? FuturesFormat(up ? "+%.02f%%" : "%.02f%%", row.changeRate) : std::string();
    row.volumeText = CutUtf8(std::to_string(row.volume) + texts::Of(texts::kLots), FuturesUI::kVolumeTextLimit);
    row.spreadText = FuturesFormat("%.02f", row.spread);
    row.spreadRatioText = FuturesFormat("%.02f%%", row.spreadRatio);
}

// The last price and the day's volume (the third figure of "match"); false when the record holds no trade.
bool FuturesReadMatch(const SubscribedFuture& record, double& price, int32_t& volume) {
    double part3 = 0.0, part5 = 0.0, part6 = 0.0;
    int32_t part1 = 0;
    std::string time;
    double lastPrice = 0.0;
    int32_t total = 0;
    if (!record.SubscribedStock::GetLastMatch(lastPrice, part1, total, part3, time, part5, part6))
        return false;
    price = FiniteOrZero(lastPrice);
    volume = total;
    return true;
}

void FuturesReadSpreads(const SubscribedFuture& record, FuturesBoardRow& row) {
    float value = 0.0f;
    if (record.GetSpread(value))
        row.spread = FiniteOrZero(value);
    if (record.GetSpreadRatio(value))
        row.spreadRatio = FiniteOrZero(value);
}

double FuturesReference(const SubscribedFuture& record) {
    double upper = 0.0, lower = 0.0, reference = 0.0;
    if (!record.GetBullBearRef(upper, lower, reference))
        return 0.0;
    return FiniteOrZero(reference);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// A row's figures

bool FuturesUI::ReadSnapshot(FuturesBoardRow& row, const std::string& itemXml) {
    std::istringstream in(itemXml);
    DataNode node;
    if (!node.ParseXml(in))
        return false;
    SubscribedFuture record;
    record.ReadQuote(node);
    if (record.match.empty())
        return false;
    double price = 0.0;
    int32_t volume = 0;
    if (!FuturesReadMatch(record, price, volume))
        return false;
    row.referencePrice = FuturesReference(record);
    row.lastPrice = price;
    row.volume = volume;
    FuturesReadSpreads(record, row);
    FuturesComputeChange(row);
    FuturesFormatTexts(row);
    return true;
}

void FuturesUI::RefreshFromRecord(FuturesBoardRow& row, const SubscribedFuture& record) {
    double price = 0.0;
    int32_t volume = 0;
    if (FuturesReadMatch(record, price, volume)) {
        row.lastPrice = price;
        row.volume = volume;
    }
    FuturesReadSpreads(record, row);
    // Without a reference the change cannot be told: the numbers move (and so a later sort), the texts wait.
    const double reference = FuturesReference(record);
    if (!(reference > 0.0))
        return;
    row.referencePrice = reference;
    FuturesComputeChange(row);
    FuturesFormatTexts(row);
}

// ---------------------------------------------------------------------------------------------------------
// Layout and painting

void FuturesUI::LayoutRows() {
    if (!ControlsComplete())
        return;
    const int32_t h = std::max(nameLabel_->height, 0);
    int64_t total = 0;
    for (auto& row : rows_) {
        row->y = static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
        row->height = h;
        total += h;
    }
    const int64_t range = total - itemListPanel_->height;
    scrollBar_->max = range > 0 ? static_cast<int32_t>(std::min<int64_t>(range, std::numeric_limits<int32_t>::max()))
                                : 0;
    if (scrollBar_->position > scrollBar_->max)
        scrollBar_->position = scrollBar_->max;
    scrollBar_->autoDragSize = false;
    scrollBar_->pageSize = h;
    if (resetScroll_) {
        scrollBar_->position = 0;
        resetScroll_ = false;
    }
}

void FuturesUI::PaintRows(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    int32_t area[4] = {itemListPanel_->left, itemListPanel_->top, itemListPanel_->left + itemListPanel_->width,
                       itemListPanel_->top + itemListPanel_->height};
    if (PageHost* host = GetHost())
        host->GetPageRect(area, true);
    const auto paint = [](VCLabel* label, const std::string& caption, const palette::Colour* colour, int32_t dy) {
        label->caption = caption;
        if (colour)
            label->font.textColor = colour->Vc();
        kit::DrawPlaced(label, label->left, label->top + dy);
    };
    for (const auto& row : rows_) {
        const int32_t offset = row->y - scrollBar_->position;
        const int32_t top = itemListPanel_->top + offset;
        if (top >= area[3] || top + row->height <= area[1])
            continue;
        paint(nameLabel_, row->name, nullptr, offset);
        if (row->lastPrice > 0.0) {
            const palette::Colour& changeColour = palette::SignColour(row->change);
            const palette::Colour& spreadColour = palette::SignColour(row->spread);
            paint(priceLabel_, row->priceText, &changeColour, offset);
            paint(volumeLabel_, row->volumeText, nullptr, offset);
            paint(diffLabel_, row->spreadText, &spreadColour, offset);
            paint(diffRateLabel_, row->spreadRatioText, &spreadColour, offset);
            paint(spreadLabel_, row->changeText, &changeColour, offset);
            paint(spreadRateLabel_, row->changeRateText, &changeColour, offset);
        }
        kit::DrawPlaced(linePanel_, linePanel_->left, linePanel_->top + offset);
    }
}
