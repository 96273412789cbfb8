// The combined-strategy page's condition catalog: its entries from the text table, the maps between codes and
// text ids, the pick grid of the editor with its limit of five, and the chosen conditions beside it.
#include "screens/strategy/ConbinePageframeUI.h"

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "controls/VCScrollBar.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "ui/MarketPalette.h"

namespace {

// The catalog by side: two fixed entries, then the ids listed in three list texts.
struct ConbineCatalogSide {
    // Ids of conditions themselves, in contrast to lists, whose numbers name texts that hold
    // further ids separated by commas.
    int32_t fixed[2];
    int32_t lists[3];
};
// The row index is the side: conditions of row 0 are painted in the rise colour, those of row 1 in
// the fall colour.
constexpr ConbineCatalogSide kConbineCatalog[2] = {
    {{6591, 6592}, {6302, 6702, 6730}},
    {{6596, 6597}, {6362, 6722, 6750}},
};

constexpr const char* kConbineErrorTitle = "err";
constexpr int32_t kConbineStyleOk = 0;

// The decimal key of a number: the text the integer format (text 16, "%d") gives, without depending on it.
std::string ConbineNumberKey(int32_t n) {
    return std::to_string(n);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Entries and codes

std::vector<int32_t> ConbinePageframeUI::CatalogIds(int32_t side) {
    // Sides other than 1 fall back to row 0. The fixed ids come first, then the lists in table
    // order, and LoadGroups keeps this order for the cells of the grid.
    const ConbineCatalogSide& entries = kConbineCatalog[side == 1 ? 1 : 0];
    std::vector<int32_t> ids(std::begin(entries.fixed), std::end(entries.fixed));
    for (int32_t list : entries.lists) {
        std::string text;
        for (int32_t id : IntTokenList(GetText(text, list), ',').values) {
            // Zero and negative numbers are dropped: a list text "6731,0,6733" adds 6731 and 6733.
            if (id > 0)
                ids.push_back(id);
        }
    }
    return ids;
}

bool ConbinePageframeUI::SplitConditionText(const std::string& text, std::string& caption,
                                            std::string& code) {
    // "Name,12,more" gives the caption "Name" and the code "12"; without a second comma the code
    // runs to the end. A text with no comma returns false and leaves both outputs as they were, so
    // callers choose their own fallback.
    const size_t comma = text.find(',');
    if (comma == std::string::npos)
        return false;
    caption = text.substr(0, comma);
    const size_t end = text.find(',', comma + 1);
    code = text.substr(comma + 1, end == std::string::npos ? std::string::npos : end - comma - 1);
    return true;
}

void ConbinePageframeUI::LoadGroups() {
    std::vector<PickCell> cells;
    catalogCodes_.clear();
    for (int32_t side = 0; side < 2; ++side) {
        for (int32_t id : CatalogIds(side)) {
            std::string text, caption, code;
            // An entry without a code could never be stored in a tactic: it is left out.
            if (!SplitConditionText(GetText(text, id), caption, code))
                continue;
            // A cell and its code are pushed in the same pass, and skipped entries add neither, so
            // index i means the same condition in the grid and in catalogCodes_. RebuildCards and
            // the tick methods below rely on this.
            PickCell cell;
            cell.side = side;
            cell.id = id;
            cell.caption = caption;
            cells.push_back(std::move(cell));
            int32_t value = 0;
            ParseInt(code, value);
            catalogCodes_.push_back(value);
        }
    }
    grid_.SetCells(std::move(cells));
    LayoutCatalog();
    // The ticks come last because SetCells has just replaced the cells; they are set again from
    // chosen_, which the caller must have filled or cleared beforehand.
    MarkTickedConditions();
}

void ConbinePageframeUI::BuildCodeMaps() {
    // The maps are built once; if the text table yielded nothing, the next call tries again.
    if (!codeByTextId_.empty())
        return;
    for (int32_t side = 0; side < 2; ++side) {
        for (int32_t id : CatalogIds(side)) {
            std::string text, caption, code;
            if (!SplitConditionText(GetText(text, id), caption, code))
                continue;
            const std::string key = ConbineNumberKey(id);
            codeByTextId_.emplace(key, code);
            // emplace keeps the first entry when two ids share a code. It would also keep an empty
            // entry left by a lookup in RebuildCards, so the maps have to be built before the
            // cards.
            textIdByCode_.emplace(code, key);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// The grid

void ConbinePageframeUI::LayoutCatalog() {
    // The heights are read after the cells have been laid out, one for each side, since the two
    // sides scroll over different lengths.
    grid_.LayoutCells();
    catalogHeights_[0] = grid_.ContentHeight(0);
    catalogHeights_[1] = grid_.ContentHeight(1);
}

void ConbinePageframeUI::MarkTickedConditions() {
    std::vector<PickCell>& cells = grid_.Cells();
    for (size_t i = 0; i < cells.size(); ++i) {
        const int32_t code = catalogCodes_[i];
        // Matched by code and not by text id, as the code is what a tactic stores.
        cells[i].ticked = std::any_of(chosen_.begin(), chosen_.end(),
                                      [code](const ConditionRef& ref) { return ref.code == code; });
    }
}

void ConbinePageframeUI::CollectTickedConditions() {
    // Rebuilt in grid order, side 0 first, whatever the order of the taps. The codes that
    // OnOkButton joins follow this order once a cell has been toggled.
    chosen_.clear();
    const std::vector<PickCell>& cells = grid_.Cells();
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].ticked)
            chosen_.push_back({cells[i].side, cells[i].id, catalogCodes_[i]});
    }
}

void ConbinePageframeUI::OnCatalogTouchDown(VisualComponent*, const VCEventArgs& args) {
    if (ControlsComplete())
        grid_.TouchDown(args.x, args.y);
}

void ConbinePageframeUI::OnCatalogTouchUp(VisualComponent*, const VCEventArgs& args) {
    if (!ControlsComplete())
        return;
    const int32_t toggled = grid_.TouchUp(args.x, args.y);
    if (toggled == PickGrid::kNoCell)
        return;
    PickCell& cell = grid_.Cells()[static_cast<size_t>(toggled)];
    // The grid has already flipped the cell, but chosen_ still holds the state before the tap.
    // With the limit reached, a further tick is therefore taken back, while an untick passes and
    // is collected below.
    if (cell.ticked && static_cast<int32_t>(chosen_.size()) >= kMaxConditions) {
        cell.ticked = false;
        std::string text;
        ShowMessage(GetText(text, kTextTooManyConditions), kConbineErrorTitle, kConbineStyleOk, 0, true);
        return;
    }
    CollectTickedConditions();
}

void ConbinePageframeUI::OnFuncButton(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || grid_.SwitchSide(sender) < 0)
        return;
    VisualComponent* panel = grid_.GetControls().panel;
    // Summed in 64 bits so that large heights cannot overflow before the clamp. An offset of 30, a
    // height of 500 and a panel of 400 give a range of 130; content that fits gives 0.
    const int64_t overflow =
        int64_t{grid_.GetTopOffset()} + GetCatalogHeight(grid_.GetSide()) - panel->height;
    scrollBar_->max = static_cast<int32_t>(std::clamp<int64_t>(overflow, 0, INT32_MAX));
}

void ConbinePageframeUI::ShowCatalog(bool show) {
    const PickGridControls& controls = grid_.GetControls();
    kit::ShowAll({controls.panel, controls.funcButtons[0], controls.funcButtons[1], nameEdit_}, show);
}

void ConbinePageframeUI::OnFilterButton(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    if (okButton_->visible) {
        // OnFuncButton reads nothing but its sender, so empty arguments will do. Passing the
        // button of the current side has the scroll range worked out for that side.
        OnFuncButton(grid_.GetControls().funcButtons[grid_.GetSide()], VCEventArgs());
        kit::Show(okButton_, false);
        return;
    }
    kit::Show(okButton_, true);
}

// ---------------------------------------------------------------------------------------------------------
// Painting

void ConbinePageframeUI::PaintCatalog(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    // The boards are the background and are drawn first, at their own places and without a clip.
    for (VisualComponent* board : boardPanels_)
        DrawTemplate(board, 0, 0, nullptr);
    // The chosen conditions, long red and short green, one line each.
    auto* dot = dynamic_cast<VCPanel*>(dotPanel_);
    for (size_t i = 0; i < chosen_.size(); ++i) {
        const ConditionRef& ref = chosen_[i];
        if (ref.side != 0 && ref.side != 1)
            continue;
        const VCColor colour = ref.side == 0 ? palette::kRise.Vc() : palette::kFall.Vc();
        // The offset follows the index in chosen_, so a skipped reference leaves its line blank
        // and the ones after it do not move up. With lines of 20, the third condition is drawn 40
        // lower.
        const int32_t dy = static_cast<int32_t>(i) * conditionLabel_->height;
        if (dot) {
            const VCColor kept = dot->color;
            dot->color = colour;
            DrawTemplate(dot, 0, dy, nullptr);
            dot->color = kept;
        }
        std::string text, caption, code;
        GetText(text, ref.textId);
        // A text without a comma has no code part and is shown whole.
        if (!SplitConditionText(text, caption, code))
            caption = text;
        const VCColor keptColour = conditionLabel_->font.textColor;
        const std::string keptCaption = conditionLabel_->caption;
        conditionLabel_->font.textColor = colour;
        conditionLabel_->caption = caption;
        DrawTemplate(conditionLabel_, 0, dy, nullptr);
        conditionLabel_->font.textColor = keptColour;
        conditionLabel_->caption = keptCaption;
    }
    grid_.PaintCells();
}
