// The sector ranking's rows: building them from the rankings, the two-column list and the rate map (painting
// and presses), choosing a sector and handing its listed member stocks to the stock list.
#include <algorithm>
#include <cmath>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "globalfunc/NumberFormat.h"
#include "globalfunc/Rounding.h"
#include "screens/industry/IndustryPageframeUI.h"
#include "screens/lists/StockListFeedReset.h"
#include "screens/lists/ViewStockUI.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"

namespace {

// A percentage in the whole number the text shows: a change between -0.5 and 0 read "-0%".
std::string IndustryPercent(float value) {
    std::string text;
    return GetText(text, texts::kPercent, ZeroWhenPrintedZero(value, 0));
}

IndustryRow MakeIndustryRow(const GameCenter::Industry& record, int32_t sort) {
    IndustryRow row;
    row.key = record.key;
    std::string text;
    switch (sort) {
        case 1:
            row.sortValue = FiniteOrZero(record.value68);
            row.valueText = IndustryPercent(row.sortValue);
            break;
        case 2:
            row.sortValue = FiniteOrZero(record.value160);
            row.valueText = IndustryPercent(row.sortValue);
            break;
        default:
            row.sortValue = FiniteOrZero(record.value60);
            row.valueText = FormatLargeNumber(text, 2, true, row.sortValue);
            break;
    }
    row.change152 = FiniteOrZero(record.value152);
    row.change160 = FiniteOrZero(record.value160);
    row.changeText =
        GetText(text, texts::kOneDecimal, row.change152) + "(" + IndustryPercent(row.change160) + ")";
    return row;
}

void AppendIndustryRows(std::vector<IndustryRow>& rows, const GuardedList<GameCenter::Industry>& list,
                        int32_t sort) {
    for (size_t i = 0; i < list.Size(); ++i)
        if (RefPtr<GameCenter::Industry> record = list.At(i))
            rows.push_back(MakeIndustryRow(*record, sort));
}

// A falling row (a figure below 0) belongs to the right column, every other one to the left, as the rate map
// halves them; a flat row ends the left column rather than leaving the list.
bool Falls(const IndustryRow& row) {
    return row.sortValue < 0.0f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Rows

void IndustryPageframeUI::BuildRows() {
    rows_.clear();
    pressedRow_ = -1;
    rateMap_.Clear();
    GameCenter* center = GameCenter::Instance();
    if (!center || !ControlsComplete())
        return;
    // Only lists that hold the replies to this family's requests: the other family (the market page's main
    // sectors, say) fills the same lists.
    const auto append = [this](const GuardedList<GameCenter::Industry>& list) {
        if (GameCenter::SectorListIsFor(list, SectorsKey()))
            AppendIndustryRows(rows_, list, sort_);
    };
    if (day_ == 0) {
        append(center->sectorLongRankingList);
        append(center->sectorShortRankingList);
    } else if (day_ >= 1 && day_ <= GameCenter::kSectorSummaryPeriods) {
        append(center->sectorSummaryLists[day_ - 1]);
    }
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const IndustryRow& a, const IndustryRow& b) { return a.sortValue > b.sortValue; });
    // A ranking read while the concept view shows leaves its concept and stocks alone.
    if (!rows_.empty() && type_ == kIndustryView) {
        topLabel_->caption = selectedKey_.empty() ? rows_.front().key : selectedKey_;
        RequestSelectedStocks();
    }
    std::vector<float> values;
    values.reserve(rows_.size());
    for (const IndustryRow& row : rows_)
        values.push_back(row.sortValue);
    rateMap_.Build(values, sort_, industryRatePanel_->width, industryRatePanel_->height);
    LayoutRows();
}

void IndustryPageframeUI::LayoutRows() {
    if (!ControlsComplete())
        return;
    const int32_t pitch = std::max(hLinePanel_->top - industryListPanel_->top, 1);
    // Each row's top is within its own column: the rising rows down from the first, the falling ones up from
    // the last, so the weakest heads the right column.
    int64_t rising = 0;
    int64_t falling = 0;
    for (IndustryRow& row : rows_) {
        row.height = pitch;
        if (!Falls(row))
            row.top = static_cast<int32_t>(rising++ * pitch);
    }
    for (auto row = rows_.rbegin(); row != rows_.rend(); ++row)
        if (Falls(*row))
            row->top = static_cast<int32_t>(falling++ * pitch);
    const int64_t content = std::max(rising, falling) * pitch;
    const int64_t panel = industryListPanel_->height;
    scrollBar3_->min = 0;
    scrollBar3_->max = static_cast<int32_t>(std::max(content, panel) - panel);
    scrollBar3_->position = std::clamp(scrollBar3_->position, 0, scrollBar3_->max);
    scrollBar3_->pageSize = pitch;
}

int32_t IndustryPageframeUI::RowAt(int32_t x, int32_t y) const {
    if (!ControlsComplete() || rows_.empty())
        return -1;
    const int32_t left = industryListPanel_->left;
    const int32_t top = industryListPanel_->top;
    const int32_t half = industryListPanel_->width / 2;
    const int32_t scroll = scrollBar3_->position;
    const bool inLeft = x > left && x < left + half;
    const bool right = x > left + half && x < left + 2 * half;
    if (!inLeft && !right)
        return -1;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (Falls(rows_[i]) != right)
            continue;
        const int32_t rowTop = top + rows_[i].top - scroll;
        if (rowTop < y && y < rowTop + rows_[i].height)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void IndustryPageframeUI::PaintList(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || sender != industryListPanel_ || rows_.empty())
        return;
    VisualComponent* panel = industryListPanel_;
    VCCanvas& canvas = panel->canvas;
    const int32_t w = panel->width;
    const int32_t h = panel->height;
    const int32_t barHeight = 3 * nameLabel_->height / 4;
    const int32_t barOffset = (nameLabel_->height - barHeight) / 2;
    const int32_t widest = w / 4;
    const float top = std::fabs(rows_.front().sortValue);
    const float bottom = std::fabs(rows_.back().sortValue);
    // A ranking whose two ends are 0 has no scale: no bars rather than a division by zero.
    const double scale = std::max(top, bottom);
    const int32_t scroll = scrollBar3_->position;
    const int32_t barLeft = rateLabel_->left - panel->left;
    const palette::Colour& rise = palette::kRise;
    const palette::Colour& fall = palette::kFall;
    for (const bool right : {false, true}) {
        const int32_t dx = right ? w / 2 : 0;
        for (const IndustryRow& row : rows_) {
            const int32_t d = row.top - scroll;
            if (Falls(row) != right || d >= h || d + row.height <= 0)
                continue;
            if (scale > 0.0 && row.sortValue != 0.0f) {
                const double length = std::fabs(row.sortValue) / scale * widest;
                canvas.color = (row.sortValue > 0.0f ? rise : fall).Vc();
                canvas.MoveTo(barLeft + dx, barOffset + d);
                canvas.FillRect(static_cast<int32_t>(std::min(length, static_cast<double>(widest))),
                                barHeight);
            }
            rateLabel_->caption = row.valueText;
            nameLabel_->caption = row.key;
            diffLabel_->caption = row.changeText;
            diffLabel_->font.textColor = palette::SignColour(row.change152).Vc();
            for (VCLabel* label : {rateLabel_, nameLabel_, diffLabel_}) {
                label->Update();
                kit::DrawClipped(label, panel, dx, d);
            }
            kit::DrawClipped(hLinePanel_, panel, dx, d);
        }
    }
}

void IndustryPageframeUI::OnListDown(VisualComponent* sender, const VCEventArgs& args) {
    if (!ControlsComplete() || !sender)
        return;
    pressedRow_ = RowAt(args.x + sender->left, args.y + sender->top);
}

void IndustryPageframeUI::OnListUp(VisualComponent* sender, const VCEventArgs& args) {
    if (!ControlsComplete() || !sender)
        return;
    const int32_t row = RowAt(args.x + sender->left, args.y + sender->top);
    if (row >= 0 && row == pressedRow_)
        SelectRow(row);
}

// ---------------------------------------------------------------------------------------------------------
// The rate map

void IndustryPageframeUI::PaintRateMap(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || sender != industryRatePanel_)
        return;
    std::vector<std::string> keys;
    keys.reserve(rows_.size());
    for (const IndustryRow& row : rows_)
        keys.push_back(row.key);
    rateMap_.Paint(industryRatePanel_, hintLabel_, keys);
}

void IndustryPageframeUI::OnRateMapDown(VisualComponent* sender, const VCEventArgs& args) {
    if (!ControlsComplete() || !sender)
        return;
    // A press outside every tile keeps the row remembered before.
    const int32_t row = rateMap_.TileRowAt(args.x, args.y, sender->width);
    if (row >= 0)
        pressedRow_ = row;
}

void IndustryPageframeUI::OnRateMapUp(VisualComponent* sender, const VCEventArgs& args) {
    if (!ControlsComplete() || !sender)
        return;
    const int32_t row = rateMap_.TileRowAt(args.x, args.y, sender->width);
    if (row >= 0 && row == pressedRow_)
        SelectRow(row);
}

// ---------------------------------------------------------------------------------------------------------
// Choosing a sector and its member stocks

void IndustryPageframeUI::ForgetStocksForNewSet() {
    ForgetSelectedStock();
    ViewStockUI* panel = stockPanel_.GetOpened();
    // The old rows' quotes go; the other screens hear the feeds' errors and subscribe again.
    quotefeed::ResetStockListFeed(panel);
    if (panel)
        panel->ForgetScrollStock();
}

void IndustryPageframeUI::SelectRow(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= rows_.size())
        return;
    // The key is copied: the requests below may rebuild the rows.
    const std::string key = rows_[static_cast<size_t>(index)].key;
    topLabel_->caption = key;
    selectedKey_ = key;
    ForgetStocksForNewSet();
    RequestSelectedStocks();
}

void IndustryPageframeUI::HandStocksToPanel(const std::vector<std::string>& stockNos) {
    std::vector<std::string> listed;
    for (const std::string& stockNo : stockNos)
        if (StockPreset::FindListed(stockNo))
            listed.push_back(stockNo);
    if (ViewStockUI* panel = GetStockPanel())
        panel->SetStockList(listed);
}

void IndustryPageframeUI::OnSectorStocks() {
    GameCenter* center = GameCenter::Instance();
    if (!center || type_ != kIndustryView)
        return;
    std::vector<std::string> stockNos;
    for (size_t i = 0; i < center->sectorStockList.Size(); ++i) {
        RefPtr<GameCenter::IndustryStock> record = center->sectorStockList.At(i);
        if (!record)
            continue;
        // A late reply for the sector chosen before is not this one's list.
        if (!record->sector.empty() && record->sector != topLabel_->caption)
            return;
        stockNos.push_back(record->symbol);
    }
    HandStocksToPanel(stockNos);
}

void IndustryPageframeUI::OnConceptStocks() {
    GameCenter* center = GameCenter::Instance();
    if (!center || type_ != kConceptView)
        return;
    std::vector<std::string> stockNos;
    {
        GuardedListLock lock(center->conceptStockList);
        // Another concept's members (a reply asked before this one) are not this concept's list.
        if (center->conceptStockList.name != topLabel_->caption)
            return;
        for (size_t i = 0; i < center->conceptStockList.Size(); ++i)
            if (RefPtr<GameCenter::Stock> record = center->conceptStockList.At(i))
                stockNos.push_back(record->stockNo);
    }
    HandStocksToPanel(stockNos);
}
