// The comparison page's figure table: one column per stock of the reply, 21 figure rows under a header row
// and beside a title column, painted from the cell templates and scrolled by dragging.
#include "screens/views/CompareUI.h"

#include "controls/VCLabel.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int32_t kTextFirstTitle = 6801;

using Figure = float datacenter::PlexaCompareData::*;
// The reply's figure of each table row, in row order.
constexpr Figure kRowFigures[CompareColumn::kFigureCount] = {
    &datacenter::PlexaCompareData::EPS,
    &datacenter::PlexaCompareData::YoY_data,
    &datacenter::PlexaCompareData::YoY_month,
    &datacenter::PlexaCompareData::YoY_year,
    &datacenter::PlexaCompareData::gross_margin,
    &datacenter::PlexaCompareData::operating_profit_ratio,
    &datacenter::PlexaCompareData::income_margin,
    &datacenter::PlexaCompareData::PER,
    &datacenter::PlexaCompareData::PB,
    &datacenter::PlexaCompareData::PEG,
    &datacenter::PlexaCompareData::close_price,
    &datacenter::PlexaCompareData::yield1,
    &datacenter::PlexaCompareData::yield5,
    &datacenter::PlexaCompareData::net_profit_after_tax,
    &datacenter::PlexaCompareData::ROE,
    &datacenter::PlexaCompareData::ROA,
    &datacenter::PlexaCompareData::contract_liabilities,
    &datacenter::PlexaCompareData::capital_expenditures,
    &datacenter::PlexaCompareData::equity,
    &datacenter::PlexaCompareData::receivables_turnover_ratio,
    &datacenter::PlexaCompareData::inventory_turnover,
};
// The service reports capital expenditure as an outflow; the table shows it as spent.
constexpr int32_t kCapitalExpenditureRow = 17;

}  // namespace

std::string CompareUI::CellText(int32_t row, float value) {
    if (!std::isfinite(value))
        return "-";
    if (row == kPegRow && value < 0.0f)
        return "-";
    // A figure that rounds to zero shows "0.00", not "-0.00".
    if (std::fabs(value) < 0.005f)
        value = 0.0f;
    char text[64];
    std::snprintf(text, sizeof text, "%.02f", static_cast<double>(value));
    return text;
}

int32_t CompareUI::CellWidth() const {
    return c_.titleLabel ? std::max(1, c_.titleLabel->width) : 1;
}

int32_t CompareUI::CellHeight() const {
    return c_.titleLabel ? std::max(1, c_.titleLabel->height) : 1;
}

void CompareUI::RebuildTable() {
    columns_.clear();
    if (GameCenter* center = GameCenter::Instance()) {
        for (size_t i = 0; i < center->plexaCompareList.Size(); ++i) {
            RefPtr<GameCenter::PlexaCompareData> record = center->plexaCompareList.At(i);
            if (!record)
                continue;
            CompareColumn column;
            column.name = record->stockName;
            column.stockNo = record->stockNo;
            for (int32_t row = 0; row < CompareColumn::kFigureCount; ++row)
                column.figures[static_cast<size_t>(row)] = record.Get()->*kRowFigures[row];
            column.figures[kCapitalExpenditureRow] = -column.figures[kCapitalExpenditureRow];
            columns_.push_back(std::move(column));
        }
    }
    PlaceColumns();
}

void CompareUI::PlaceColumns() {
    const int32_t cell = CellWidth();
    // The stocks share the panel's width beside the titles, so five or ten of them show side by side; below
    // two fifths of a cell the figures would not fit, and the table is dragged sideways instead.
    int32_t width = cell;
    if (c_.itemListPanel && !columns_.empty()) {
        const int64_t share =
            (int64_t{c_.itemListPanel->width} - cell) / static_cast<int64_t>(columns_.size());
        width = static_cast<int32_t>(std::clamp<int64_t>(share, std::max(1, cell * 2 / 5), cell));
    }
    for (size_t i = 0; i < columns_.size(); ++i) {
        columns_[i].x = static_cast<int32_t>(std::min<int64_t>(int64_t{width} * static_cast<int64_t>(i), INT32_MAX));
        columns_[i].width = width;
    }
    scrollX_ = scrollY_ = 0;
    tableWidth_ = static_cast<float>(cell) + static_cast<float>(columns_.size()) * static_cast<float>(width);
    tableHeight_ = static_cast<float>(CompareColumn::kFigureCount + 1) * static_cast<float>(CellHeight());
}

// ---------------------------------------------------------------------------------------------------------
// Painting

void CompareUI::PaintTable() {
    if (!missingControl_.empty() || columns_.empty())
        return;
    const VisualComponent& panel = *c_.itemListPanel;
    const int32_t cellWidth = CellWidth();
    const int32_t cellHeight = CellHeight();
    const int32_t header = c_.topPanel->height;
    const int32_t right = panel.left + panel.width;
    const int32_t bottom = panel.top + panel.height;
    const int32_t body[4] = {panel.left + cellWidth, panel.top + header, right, bottom};
    const int32_t headerRow[4] = {panel.left + cellWidth, panel.top, right, panel.top + header};
    const int32_t titleColumn[4] = {panel.left, panel.top + header, panel.left + cellWidth, bottom};

    // The templates stand at the table's origin: the cells and titles below the header, the names in it.
    auto visible = [&](const CompareColumn& column, int32_t& left) {
        left = cellWidth + column.x + scrollX_;
        return left + column.width >= 0 && left <= panel.width;
    };
    // The cell templates take the columns' width, the figures keeping their margin; they are put back after.
    const int32_t widths[3] = {c_.numLabel->width, c_.nameLabel->width,
                               c_.seperatePanel ? c_.seperatePanel->width : 0};
    for (const CompareColumn& column : columns_) {
        int32_t left = 0;
        if (!visible(column, left))
            continue;
        c_.numLabel->width = std::max(1, widths[0] - (cellWidth - column.width));
        c_.numLabel->OnResize();
        if (c_.seperatePanel)
            c_.seperatePanel->width = column.width;
        for (int32_t row = 0; row < CompareColumn::kFigureCount; ++row) {
            const int32_t dy = row * cellHeight + scrollY_;
            DrawTextClipped(c_.numLabel, CellText(row, column.figures[static_cast<size_t>(row)]), body, left, dy);
            kit::DrawClipped(c_.seperatePanel, body, left, dy);
        }
    }
    // The names keep the figures' margin between them: shared out narrow, two neighbours ran together.
    const int32_t gap = std::max(0, cellWidth - widths[0]);
    for (const CompareColumn& column : columns_) {
        int32_t left = 0;
        c_.nameLabel->width = std::max(1, column.width - gap);
        c_.nameLabel->OnResize();
        if (visible(column, left))
            DrawTextClipped(c_.nameLabel, column.stockNo + " " + column.name, headerRow, left + gap / 2, 0);
    }
    c_.numLabel->width = widths[0];
    c_.nameLabel->width = widths[1];
    if (c_.seperatePanel)
        c_.seperatePanel->width = widths[2];
    c_.numLabel->OnResize();
    c_.nameLabel->OnResize();
    // The titles are drawn plain and centred, whatever the template's own style; it is put back after.
    VCLabel& title = *c_.titleLabel;
    const VCFontStyle kept = title.font;
    title.font.bold = false;
    title.font.horizontalAlignment = kAlignCenter;
    for (int32_t row = 0; row < CompareColumn::kFigureCount; ++row) {
        std::string text;
        GetText(text, kTextFirstTitle + row);
        const int32_t dy = row * cellHeight + scrollY_;
        DrawTextClipped(&title, text, titleColumn, 0, dy);
        kit::DrawClipped(c_.seperatePanel, titleColumn, 0, dy);
    }
    title.font = kept;
    title.Update();
}

// ---------------------------------------------------------------------------------------------------------
// Drag scrolling

void CompareUI::TableDown(int32_t x, int32_t y) {
    tablePressed_ = true;
    dragAnchorX_ = x - scrollX_;
    dragAnchorY_ = y - scrollY_;
}

void CompareUI::TableMove(int32_t x, int32_t y) {
    if (!tablePressed_ || !c_.itemListPanel)
        return;
    const auto width = static_cast<float>(c_.itemListPanel->width);
    const auto height = static_cast<float>(c_.itemListPanel->height);
    // A table that fits its panel does not move that way.
    if (tableWidth_ > width)
        scrollX_ = std::clamp(x - dragAnchorX_, static_cast<int32_t>(width - tableWidth_), 0);
    if (tableHeight_ > height)
        scrollY_ = std::clamp(y - dragAnchorY_, static_cast<int32_t>(height - tableHeight_), 0);
}

void CompareUI::TableUp() {
    tablePressed_ = false;
}
