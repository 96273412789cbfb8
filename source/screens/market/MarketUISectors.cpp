// The overview's main-sector ranking: the rows of the long and short rankings, the three value modes, the two
// columns of bars (strongest from the top on the left, weakest from the bottom on the right) and the click
// that opens a sector's industry page.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "datacenter/GameCenter.h"
#include "foundation/FiniteOrZero.h"
#include "globalfunc/NumberFormat.h"
#include "screens/market/MarketUI.h"
#include "ui/MarketPalette.h"
#include "ui/PageHost.h"

namespace {

// Appends without clearing, so that two rankings can be joined into one set of rows. Reading stops
// at the first index that yields no record, and the values are placed by position, so their order
// must follow the fields of SectorRow.
void AppendSectorRows(std::vector<SectorRow>& rows, const GuardedList<GameCenter::Industry>& list) {
    for (size_t i = 0;; ++i) {
        RefPtr<GameCenter::Industry> record = list.At(i);
        if (!record)
            break;
        rows.push_back({record->key, record->value60, record->value68, record->value152, record->value160});
    }
}

// A long sector name is drawn smaller, down to this size, rather than into the figure beside it.
constexpr int32_t kSmallestSectorName = 9;

// The label's font at `size`, or the largest smaller one at which its caption fits the label's width.
void FitSectorName(VCLabel& label, int32_t size) {
    // Each name starts again from the full size, so one long name does not shrink those after it.
    label.font.size = size;
    while (label.font.size > kSmallestSectorName) {
        // The extent is measured with the canvas's font, so the reduced size has to be handed over
        // on each round.
        label.canvas.font = label.font;
        int32_t width = 0, height = 0;
        // A failed measurement also ends the loop, at the size reached so far. At the smallest
        // size the name is kept even if it is still too wide.
        if (!label.canvas.TextExtent(label.caption, &width, &height) || width <= label.width)
            break;
        --label.font.size;
    }
}

}  // namespace

void MarketUI::BindSectorPanel() {
    using Self = MarketUI;
    netFlowButton_ = kit::Bind<VCButton>(this, "NetFlowButton", &Self::OnSectorModeButton);
    netRatioButton_ = kit::Bind<VCButton>(this, "NetRatioButton", &Self::OnSectorModeButton);
    spreadButton_ = kit::Bind<VCButton>(this, "SpreadButton", &Self::OnSectorModeButton);
    industryInfoPanel_ = kit::Bind(this, "IndustryInfoPanel", &Self::OnSectorPaint, kHandlerPaint);
    kit::BindHandler(industryInfoPanel_, this, &Self::OnSectorMouseDown, kHandlerMouseDown);
    // Both labels are hidden templates for painting. The name label's height also serves as the
    // row height, for painting and for clicks alike.
    industryNameLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "IndustryNameLabel"));
    industryNumLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "IndustryNumLabel"));
}

void MarketUI::BuildSectorRows() {
    sectors_.clear();
    // The industry page fills the same lists with every sector: only the main sectors' replies are read.
    if (GameCenter* center = GameCenter::Instance()) {
        for (const GuardedList<GameCenter::Industry>* list :
             {&center->sectorLongRankingList, &center->sectorShortRankingList})
            if (GameCenter::SectorListIsFor(*list, GameCenter::kMainSectorsKey))
                AppendSectorRows(sectors_, *list);
    }
    const bool anyDown = (netFlowButton_ && netFlowButton_->down) ||
                         (netRatioButton_ && netRatioButton_->down) || (spreadButton_ && spreadButton_->down);
    // Net flow is only the starting mode: a mode already chosen survives a rebuild of the rows.
    if (!anyDown)
        SelectSectorMode(netFlowButton_);
    // New rows must be sorted before they are painted, since painting relies on their order and on
    // the scales that the sort stores.
    SortSectors();
}

void MarketUI::SelectSectorMode(VCButton* button) {
    for (VCButton* mode : {netFlowButton_, netRatioButton_, spreadButton_}) {
        if (!mode)
            continue;
        // One button is down at a time, and the chosen one is made unpickable until another takes
        // over. A null argument releases all of them, which SortSectors treats as net flow.
        mode->down = mode == button;
        mode->pickable = mode != button;
    }
}

void MarketUI::OnSectorModeButton(VisualComponent* sender, const VCEventArgs&) {
    SelectSectorMode(dynamic_cast<VCButton*>(sender));
    SortSectors();
}

void MarketUI::SortSectors() {
    if (netRatioButton_ && netRatioButton_->down)
        SortSectorsByNetRatio();
    else if (spreadButton_ && spreadButton_->down)
        SortSectorsBySpread();
    else
        SortSectorsByNetFlow();
}

namespace {

void SortSectorRows(std::vector<SectorRow>& rows, float SectorRow::*key, float& top, float& bottom) {
    // With no rows the scales keep their old values; painting stops on empty rows before it would
    // use them.
    if (rows.empty())
        return;
    std::stable_sort(rows.begin(), rows.end(), [key](const SectorRow& a, const SectorRow& b) {
        // Non-finite values are compared as zero, because a NaN would break the consistent
        // ordering that the sort requires.
        return FiniteOrZero(a.*key) > FiniteOrZero(b.*key);
    });
    // The ends of the sorted rows become the bar scales of the two columns: values of 8, 3 and -5
    // give 8 for the left and 5 for the right.
    top = std::fabs(FiniteOrZero(rows.front().*key));
    bottom = std::fabs(FiniteOrZero(rows.back().*key));
}

}  // namespace

void MarketUI::SortSectorsByNetFlow() {
    SortSectorRows(sectors_, &SectorRow::value1, sectorScaleTop_, sectorScaleBottom_);
}

void MarketUI::SortSectorsByNetRatio() {
    SortSectorRows(sectors_, &SectorRow::value2, sectorScaleTop_, sectorScaleBottom_);
}

void MarketUI::SortSectorsBySpread() {
    SortSectorRows(sectors_, &SectorRow::value4, sectorScaleTop_, sectorScaleBottom_);
}

bool MarketUI::NetFlowMode() const {
    // Net flow is whatever is left when neither other mode is down. SortSectors and SectorValue
    // fall back the same way, and the three must agree or the figures would not match the order
    // and the scales.
    return !(netRatioButton_ && netRatioButton_->down) && !(spreadButton_ && spreadButton_->down);
}

float MarketUI::SectorValue(const SectorRow& row) const {
    if (netRatioButton_ && netRatioButton_->down)
        return FiniteOrZero(row.value2);
    if (spreadButton_ && spreadButton_->down)
        return FiniteOrZero(row.value4);
    return FiniteOrZero(row.value1);
}

std::string MarketUI::SectorValueText(float value, bool netFlow) {
    if (!std::isfinite(value))
        value = 0.0f;
    if (netFlow) {
        std::string text;
        return FormatLargeNumber(text, 2, true, value);
    }
    // Zero is returned apart from the rest, so it carries neither a sign nor a percent mark.
    if (value == 0.0f)
        return "0.00";
    char text[48];
    // The plus has to be written out, while the minus comes from the number: 1.5 gives "+1.50%"
    // and -1.5 gives "-1.50%".
    std::snprintf(text, sizeof text, value > 0 ? "+%.02f%%" : "%.02f%%", static_cast<double>(value));
    return text;
}

void MarketUI::OnSectorPaint(VisualComponent* sender, const VCEventArgs&) {
    VisualComponent* panel = sender;
    if (!InPageArea(panel) || !industryNameLabel_ || !industryNumLabel_ || sectors_.empty())
        return;
    const int32_t rowHeight = industryNameLabel_->height;
    if (rowHeight <= 0)
        return;
    // Only rows that fit whole are counted; a remainder at the panel's bottom stays empty.
    const int32_t rows = panel->height / rowHeight;
    if (rows <= 0)
        return;
    // For a row 20 high the bar is 15 high and starts 2 below the row's top.
    const int32_t barHeight = rowHeight * 3 / 4;
    const int32_t barTop = (rowHeight - barHeight) / 2;
    const int32_t longest = panel->width / 4;
    const int32_t half = panel->width / 2;
    const int32_t count = static_cast<int32_t>(sectors_.size());
    const bool netFlow = NetFlowMode();
    // FitSectorName shrinks the shared label, so its size is remembered here and put back after
    // each name.
    const int32_t nameSize = industryNameLabel_->font.size;
    for (int32_t side = 0; side < 2; ++side) {
        const bool right = side == 1;
        // A zero scale (the column's end value is 0) leaves its bars out rather than dividing by it.
        const float scale = right ? sectorScaleBottom_ : sectorScaleTop_;
        for (int32_t i = 0; i < rows && i < count; ++i) {
            // The right column reads from the end: with 10 sectors its first row is index 9, the
            // weakest.
            const SectorRow& row = sectors_[static_cast<size_t>(right ? count - 1 - i : i)];
            const float value = SectorValue(row);
            // The left column shows no negative values and the right no positive ones; a zero may
            // appear in both. As the rows are sorted, those skipped lie below the ones drawn.
            if (right ? value > 0.0f : value < 0.0f)
                continue;
            if (value != 0.0f)
                panel->canvas.color = palette::SignColour(value).Vc();
            const int32_t dx = right ? half : 0;
            if (value != 0.0f && scale > 0.0f) {
                // The bar is a share of a quarter of the panel's width: with 100 as the longest, a
                // value of 3 on a scale of 8 gives 37.5, drawn as 37.
                const double length = std::fabs(static_cast<double>(value)) * longest / scale;
                panel->canvas.MoveTo(industryNumLabel_->left - panel->left + dx, i * rowHeight + barTop);
                // The cap keeps the length within the range of a 32-bit integer, since converting
                // a larger double would be undefined.
                panel->canvas.FillRect(static_cast<int32_t>(std::min(length, 1e6)), barHeight);
            }
            industryNameLabel_->caption = row.name;
            FitSectorName(*industryNameLabel_, nameSize);
            kit::DrawPlaced(industryNameLabel_, industryNameLabel_->left + dx,
                            industryNameLabel_->top + i * rowHeight);
            industryNameLabel_->font.size = nameSize;
            industryNumLabel_->caption = SectorValueText(value, netFlow);
            industryNumLabel_->Update();
            kit::DrawPlaced(industryNumLabel_, industryNumLabel_->left + dx,
                            industryNumLabel_->top + i * rowHeight);
        }
    }
}

// Repeats the geometry of OnSectorPaint, including the count from the end on the right, so a
// change to the row layout has to be made in both. The result is an index into the sorted rows, or
// -1 for no row.
int32_t MarketUI::SectorAt(int32_t x, int32_t y) const {
    if (!industryInfoPanel_ || !industryNameLabel_ || industryNameLabel_->height <= 0)
        return -1;
    const int32_t rowHeight = industryNameLabel_->height;
    const int32_t rows = industryInfoPanel_->height / rowHeight;
    const int32_t count = static_cast<int32_t>(sectors_.size());
    const bool right = x >= industryInfoPanel_->width / 2;
    for (int32_t i = 0; i < rows && i < count; ++i) {
        // Both comparisons are strict, so a click exactly on a border hits nothing: with rows 20
        // high, y 0 and y 20 both give -1.
        if (i * rowHeight < y && y < (i + 1) * rowHeight)
            return right ? count - 1 - i : i;
    }
    return -1;
}

void MarketUI::OnSectorMouseDown(VisualComponent*, const VCEventArgs& args) {
    const int32_t index = SectorAt(args.x, args.y);
    if (index < 0)
        return;
    // The name is copied: the page switch may rebuild the rows.
    const std::string name = sectors_[static_cast<size_t>(index)].name;
    if (PageHost* host = GetHost())
        host->OpenIndustryPage(name);
}
