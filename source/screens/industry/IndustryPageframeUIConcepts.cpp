// The concept grid: the concept list filtered by FilterEdit's text, three cells a row, painted with the cell
// template, and a press and release on one cell that hands its stocks to the stock list.
#include <algorithm>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "screens/industry/IndustryPageframeUI.h"

// Starts from nothing each time, so the selection, the remembered press and the scroll offset are
// all lost. Without a data centre or with controls missing, the grid stays empty and the scroll
// bar keeps its old values.
void IndustryPageframeUI::BuildConceptItems() {
    conceptItems_.clear();
    pressedConcept_ = -1;
    GameCenter* center = GameCenter::Instance();
    if (!center || !ControlsComplete())
        return;
    const std::string& filter = filterEdit_->text;
    for (size_t i = 0; i < center->conceptList.Size(); ++i) {
        RefPtr<GameCenter::IndustryDistrib> record = center->conceptList.At(i);
        // The filter matches anywhere in the name and is case-sensitive; an empty one lets every
        // record through.
        if (record && (filter.empty() || record->name.find(filter) != std::string::npos))
            conceptItems_.push_back({record->name, false});
    }
    scrollBar0_->min = 0;
    scrollBar0_->max = GetConceptRange();
    // Back to the top, since the old offset may lie beyond the range of a shorter list.
    scrollBar0_->position = 0;
}

int32_t IndustryPageframeUI::GetConceptRange() const {
    if (!ControlsComplete())
        return 0;
    // Rounds up so that a part-filled last row counts: 7 items give (7 + 2) / 3 = 3 rows. With
    // cells 30 high and a panel of 80, the range is 90 - 80 = 10.
    const int64_t rows = (static_cast<int64_t>(conceptItems_.size()) + kConceptColumns - 1) / kConceptColumns;
    const int64_t content = rows * hLineButton_->height;
    return static_cast<int32_t>(std::max<int64_t>(0, content - conceptPanel_->height));
}

void IndustryPageframeUI::PaintConcepts(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || sender != conceptPanel_)
        return;
    const int32_t cw = hLineButton_->width;
    const int32_t ch = hLineButton_->height;
    const int32_t scroll = scrollBar0_->position;
    for (size_t i = 0; i < conceptItems_.size(); ++i) {
        const int64_t offset = static_cast<int64_t>(i / kConceptColumns) * ch - scroll;
        // Rows wholly above or below the panel are skipped; one that is partly in view is still
        // drawn, clipped.
        if (offset >= conceptPanel_->height || offset + ch <= 0)
            continue;
        // One button is the template for all the cells, so its caption and pressed look must be
        // set before each draw.
        hLineButton_->caption = conceptItems_[i].name;
        hLineButton_->down = conceptItems_[i].selected;
        const int32_t dx = static_cast<int32_t>(i % kConceptColumns) * cw;
        kit::DrawClipped(hLineButton_, conceptPanel_, dx, static_cast<int32_t>(offset));
    }
    // Otherwise the template would stay pressed when the last cell drawn was the selected one.
    hLineButton_->down = false;
}

int32_t IndustryPageframeUI::ConceptAt(int32_t x, int32_t y) const {
    if (!ControlsComplete())
        return -1;
    const int32_t cw = hLineButton_->width;
    const int32_t ch = hLineButton_->height;
    for (size_t i = 0; i < conceptItems_.size(); ++i) {
        const int64_t left = hLineButton_->left + static_cast<int64_t>(i % kConceptColumns) * cw;
        const int64_t top =
            conceptPanel_->top + static_cast<int64_t>(i / kConceptColumns) * ch - scrollBar0_->position;
        // Both edges are excluded, so a point exactly on the line between two cells hits neither.
        if (left < x && x < left + cw && top < y && y < top + ch)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void IndustryPageframeUI::OnConceptDown(VisualComponent* sender, const VCEventArgs& args) {
    if (!ControlsComplete() || !sender)
        return;
    // A press outside the cells stores -1, which no release can match.
    pressedConcept_ = ConceptAt(args.x + sender->left, args.y + sender->top);
}

void IndustryPageframeUI::OnConceptUp(VisualComponent* sender, const VCEventArgs& args) {
    if (!ControlsComplete() || !sender)
        return;
    const int32_t item = ConceptAt(args.x + sender->left, args.y + sender->top);
    if (item >= 0 && item == pressedConcept_)
        SelectConcept(item);
}

void IndustryPageframeUI::SelectConcept(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= conceptItems_.size())
        return;
    for (ConceptItem& item : conceptItems_)
        item.selected = false;
    conceptItems_[static_cast<size_t>(index)].selected = true;
    // The label must be set before the request, which takes the concept from it; OnConceptStocks
    // also drops replies whose name differs from it.
    topLabel_->caption = conceptItems_[static_cast<size_t>(index)].name;
    ForgetStocksForNewSet();
    RequestConceptStocks();
}
