// The combined-strategy page's cards: one per tactic, laid out in a scrolling column, painted from hidden
// templates, tapped to evaluate, and in edit mode dragged, deleted or opened in the editor.
#include "screens/strategy/ConbinePageframeUI.h"

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "foundation/TacticsRecord.h"
#include "foundation/ValueText.h"
#include "screens/lists/ViewStockUI.h"
#include "ui/MarketPalette.h"

#include <algorithm>

namespace {

constexpr const char* kConbineCardsErrorTitle = "err";
constexpr int32_t kConbineCardsStyleOk = 0;

// A pressed state and caption lent to a template for one drawing, then given back.
struct ConbineLent {
    // The destructor puts back the down flag copied here, however the drawing ends. Copying is
    // deleted so that two objects cannot both restore one button.
    explicit ConbineLent(VCButton* button) : button(button), down(button->down) {}
    ~ConbineLent() { button->down = down; }
    ConbineLent(const ConbineLent&) = delete;
    ConbineLent& operator=(const ConbineLent&) = delete;
    VCButton* button;
    bool down;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Building and laying out

void ConbinePageframeUI::RebuildCards() {
    if (!ControlsComplete())
        return;
    // The pressed and dragged indices point into the old vector, so they are dropped with it. The
    // selection is found again by uid further down.
    cards_.clear();
    pressedCard_ = draggedCard_ = kNoCard;
    if (GameCenter* center = GameCenter::Instance()) {
        for (size_t i = 0;; ++i) {
            RefPtr<TacticsRecord> record = center->tacticsList.At(i);
            if (!record)
                break;
            if (record->deletePending)
                continue;
            TacticCard card;
            // A filled editUid marks a parked edit. The uid, name and tactics then all come from
            // the edit fields, so the card shows the edited tactic and not the stored one.
            const bool parked = !record->editUid.empty();
            card.uid = parked ? record->editUid : record->uid;
            card.name = parked ? record->editName : record->name;
            card.tactics = parked ? record->editTactics : record->tactics;
            for (int32_t code : IntTokenList(card.tactics, ',').values) {
                ConditionRef ref;
                // A code the catalog does not hold keeps an empty entry and a reference to nothing.
                ParseInt(textIdByCode_[std::to_string(code)], ref.textId);
                // catalogCodes_ and the grid's cells run in parallel, as LoadGroups fills them, so
                // the position of a code is also the index of the cell that holds its side. Until
                // LoadGroups has run no code is found here, and the conditions stay empty
                // references.
                const auto entry = std::find(catalogCodes_.begin(), catalogCodes_.end(), code);
                if (entry == catalogCodes_.end()) {
                    ref = {};
                } else {
                    ref.side = grid_.Cells()[static_cast<size_t>(entry - catalogCodes_.begin())].side;
                    ref.code = code;
                }
                // An unknown code is pushed too, so the card keeps one line for each parsed code
                // and its height matches what PaintCard draws.
                card.conditions.push_back(ref);
            }
            cards_.push_back(std::move(card));
        }
    }
    LayoutCards();
    kit::ShowAll({noDataPanel_, noDataLabel_}, false);
    // With no card left SelectCard is not reached, so the rows, kept requests and listed stocks of
    // the last selection are cleared here instead.
    if (cards_.empty()) {
        kit::ShowAll({noDataPanel_, noDataLabel_}, true);
        ResetEvaluation();
        ShowStocks({});
        return;
    }
    // The earlier choice is kept if its uid is still among the cards; otherwise the first card is
    // taken. The vector is not empty at this point, so index 0 is valid.
    size_t chosen = 0;
    for (size_t i = 0; i < cards_.size(); ++i) {
        if (!currentPageId_.empty() && cards_[i].uid == currentPageId_) {
            chosen = i;
            break;
        }
    }
    cards_[chosen].selected = true;
    currentPageId_ = cards_[chosen].uid;
    SelectCard(static_cast<int32_t>(chosen));
}

// Stacks the cards in vector order and derives the scroll range from their sum. Removed cards keep
// their old top and height, so a reader of these fields has to test removed first, as HitCard and
// PaintCards do.
void ConbinePageframeUI::LayoutCards() {
    if (!ControlsComplete())
        return;
    int32_t sum = 0;
    for (TacticCard& card : cards_) {
        if (card.removed)
            continue;
        card.top = sum;
        // With a top board of 40, a bottom board of 10 and lines of 20, three conditions give 40 +
        // 2 * 10 + 3 * 20 = 120. PaintCard draws the bottom board once, so its second height is
        // spare room in the column.
        card.height = boardButtons_[0]->height + 2 * boardButtons_[2]->height +
                      static_cast<int32_t>(card.conditions.size()) * conditionLabel_->height;
        sum += card.height;
    }
    // Cards of 700 in all, a confirm button of 50 and a panel of 600 give a range of 150; a column
    // that fits gives 0. The position is clamped afterwards because a deletion can shorten the
    // column below the place scrolled to.
    scrollBar_->max = std::max(0, sum + confirmButton_->height - cardPanel_->height);
    scrollBar_->pageSize = grid_.GetControls().longButton->height / 2;
    scrollBar_->position = std::clamp(scrollBar_->position, 0, scrollBar_->max);
}

// ---------------------------------------------------------------------------------------------------------
// Painting

void ConbinePageframeUI::DrawTemplate(VisualComponent* control, int32_t dx, int32_t dy,
                                      const VisualComponent* clip, int32_t height) {
    if (!control)
        return;
    kit::Placed placed(control, control->left + dx, control->top + dy);
    if (height >= 0)
        control->height = height;
    const bool visible = control->visible;
    control->visible = true;
    if (clip) {
        // The clip is turned into the control's own coordinates, as left, top, right and bottom,
        // after the control has been moved. A panel at top 100 and a control placed at top 80 give
        // a local top of 20, so the control's first 20 rows are cut. Both places must be measured
        // from the same origin.
        const int32_t local[4] = {clip->left - control->left, clip->top - control->top,
                                  clip->left + clip->width - control->left,
                                  clip->top + clip->height - control->top};
        control->canvas.SetClip(local);
    }
    control->Draw();
    if (clip)
        control->canvas.SetClip(nullptr);
    control->visible = visible;
}

// Here x and y are offsets added to the templates' own places, not positions. The same controls
// serve the next card and the catalog, so whatever is borrowed (pressed state, captions, colours)
// has to be back before the method returns.
void ConbinePageframeUI::PaintCard(const TacticCard& card, int32_t x, int32_t y, bool selected) {
    VCButton* top = boardButtons_[0];
    VCButton* middle = boardButtons_[1];
    VCButton* bottom = boardButtons_[2];
    ConbineLent keepTop(top), keepMiddle(middle), keepBottom(bottom);
    const int32_t lines = static_cast<int32_t>(card.conditions.size()) * conditionLabel_->height;
    top->down = middle->down = bottom->down = selected;
    // The three boards stack under the first one's place: the top, one line per condition, the bottom.
    DrawTemplate(top, x, y, cardPanel_);
    // DrawTemplate adds the control's own left and top, so they are subtracted here to land the
    // board exactly under the top one. With the top board at left 8 and the middle one at 50, an x
    // of 0 gives an offset of -42 and the middle board is drawn at 8. The top board's place is
    // read again here, so its drawing must have left it unchanged.
    DrawTemplate(middle, top->left + x - middle->left, top->top + y + top->height - middle->top, cardPanel_,
                 lines);
    DrawTemplate(bottom, top->left + x - bottom->left, top->top + y + top->height + lines - bottom->top,
                 cardPanel_);
    const std::string keptName = nameLabel_->caption;
    nameLabel_->caption = card.name;
    DrawTemplate(nameLabel_, x, y, cardPanel_);
    nameLabel_->caption = keptName;

    auto* dot = dynamic_cast<VCPanel*>(dotPanel_);
    const VCColor keptColour = conditionLabel_->font.textColor;
    const std::string keptCaption = conditionLabel_->caption;
    for (size_t i = 0; i < card.conditions.size(); ++i) {
        const ConditionRef& ref = card.conditions[i];
        const int32_t dy = y + static_cast<int32_t>(i) * conditionLabel_->height;
        // An empty reference may have neither side; it then gets no dot and keeps the label's own
        // colour, but still takes up its line.
        const bool sided = ref.side == 0 || ref.side == 1;
        const VCColor colour = ref.side == 0 ? palette::kRise.Vc() : palette::kFall.Vc();
        if (sided && dot) {
            const VCColor keptDot = dot->color;
            dot->color = colour;
            DrawTemplate(dot, x, dy, cardPanel_);
            dot->color = keptDot;
        }
        conditionLabel_->font.textColor = sided ? colour : keptColour;
        std::string text, caption, code;
        GetText(text, ref.textId);
        conditionLabel_->caption = SplitConditionText(text, caption, code) ? caption : text;
        DrawTemplate(conditionLabel_, x, dy, cardPanel_);
    }
    conditionLabel_->font.textColor = keptColour;
    conditionLabel_->caption = keptCaption;
}

void ConbinePageframeUI::PaintCards(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    const int32_t pos = scrollBar_->position;
    const TacticCard* dragged =
        draggedCard_ != kNoCard ? &cards_[static_cast<size_t>(draggedCard_)] : nullptr;
    // Top edge of the dragged card within the panel. A card at 240, scrolled by 100 and pressed at
    // 160, has a grab offset of 160 + 100 - 240 = 20; with the pointer at 200 it is drawn at 180.
    const int32_t g = pointerY_ - grabOffset_;
    for (size_t i = 0; i < cards_.size(); ++i) {
        const TacticCard& card = cards_[i];
        if (card.removed || &card == dragged)
            continue;
        const int32_t y = card.top - pos;
        if (y >= cardPanel_->height || y + card.height <= 0)
            continue;
        // The other cards make room where the dragged one would drop.
        int32_t shift = 0;
        if (dragged) {
            // Three cards of 100 start at 0, 100 and 200, unscrolled, and the third is dragged to
            // 50. The first stays, as 50 is not above 0; the second, at 100, moves down by 100 and
            // leaves the gap between them.
            if (card.top < dragged->top && g < y)
                shift = dragged->height;
            else if (card.top > dragged->top && y < g)
                shift = -dragged->height;
        }
        PaintCard(card, 0, y + shift, card.selected);
        if (card.editing)
            DrawTemplate(delPanel_, 0, y + shift, cardPanel_);
        DrawTemplate(card.editing ? editableButton_ : startButton_, 0, y + shift, cardPanel_);
    }
    // Painted last so that it lies over the other cards.
    if (dragged)
        PaintCard(*dragged, 0, g, false);
}

// ---------------------------------------------------------------------------------------------------------
// Touches and dragging

int32_t ConbinePageframeUI::HitCard(int32_t y) const {
    const int32_t pos = scrollBar_->position;
    for (size_t i = 0; i < cards_.size(); ++i) {
        const TacticCard& card = cards_[i];
        // Both bounds are exclusive, so a touch exactly on the border between two cards hits
        // neither. The y is relative to the panel, hence the scroll position taken off both edges.
        if (!card.removed && card.top - pos < y && y < card.top + card.height - pos)
            return static_cast<int32_t>(i);
    }
    return kNoCard;
}

void ConbinePageframeUI::OnCardsTouchDown(VisualComponent*, const VCEventArgs& args) {
    if (!ControlsComplete())
        return;
    pressedCard_ = HitCard(args.y);
    if (!editMode_ || pressedCard_ == kNoCard)
        return;
    // No drag starts here. As long as draggedCard_ is kNoCard, moves are ignored and a release
    // counts as a tap.
    holdCountdown_ = kHoldToDrag;
    grabOffset_ = args.y + scrollBar_->position - cards_[static_cast<size_t>(pressedCard_)].top;
    pointerX_ = args.x;
    pointerY_ = args.y;
    draggedCard_ = kNoCard;
}

void ConbinePageframeUI::OnCardsTouchMove(VisualComponent*, const VCEventArgs& args) {
    if (draggedCard_ == kNoCard)
        return;
    pointerX_ = args.x;
    pointerY_ = args.y;
}

void ConbinePageframeUI::OnCardsTouchUp(VisualComponent*, const VCEventArgs& args) {
    if (!ControlsComplete())
        return;
    if (draggedCard_ != kNoCard) {
        DropCard(args.y);
        return;
    }
    const int32_t pressed = pressedCard_;
    pressedCard_ = kNoCard;
    const int32_t hit = HitCard(args.y);
    // A tap counts if the finger goes up on the card it went down on; sliding to another card does
    // nothing.
    if (hit == kNoCard || hit != pressed)
        return;
    TacticCard& card = cards_[static_cast<size_t>(hit)];
    if (card.editing) {
        const int32_t pos = scrollBar_->position;
        // The delete handle sits at the card's top right, where the layout puts DelPanel over the column.
        if (args.x > delPanel_->left - cardPanel_->left &&
            args.y < delPanel_->top + delPanel_->height + card.top - pos - cardPanel_->top) {
            MarkDeleted(card.uid);
            // The card is flagged and stays in the vector, so the indices of the others do not
            // move. LayoutCards then closes the gap, and CardsArray leaves the card out of the
            // saved text.
            card.removed = true;
            LayoutCards();
            return;
        }
        editingUid_ = card.uid;
        // Has to be set before LoadGroups, which ticks the grid's cells from chosen_.
        chosen_ = card.conditions;
        nameEdit_->text = card.name;
        ShowEditor(true);
        kit::ShowAll({editButton_, newButton_}, false);
        LoadGroups();
        return;
    }
    for (TacticCard& other : cards_)
        other.selected = false;
    card.selected = true;
    currentPageId_ = card.uid;
    SelectCard(hit);
}

void ConbinePageframeUI::DropCard(int32_t y) {
    const size_t dragged = static_cast<size_t>(draggedCard_);
    pressedCard_ = draggedCard_ = kNoCard;
    if (dragged >= cards_.size())
        return;
    const TacticCard& d = cards_[dragged];
    // The drop point in column coordinates, taken from the pointer and not from the dragged card's
    // top edge.
    int32_t t = y + scrollBar_->position;
    std::vector<TacticCard> before, after, removed;
    for (size_t i = 0; i < cards_.size(); ++i) {
        TacticCard& card = cards_[i];
        if (card.removed) {
            removed.push_back(std::move(card));
            continue;
        }
        if (i == dragged) {
            // Later cards are compared as if the dragged one were taken out of the column.
            if (d.top > t)
                t -= d.height;
            else if (d.top + d.height < t)
                t += d.height;
            continue;
        }
        (card.top + card.height <= t ? before : after).push_back(std::move(card));
    }
    // Moved out after the loop, because d refers to this element and the loop still reads its top
    // and height.
    TacticCard moved = std::move(cards_[dragged]);
    cards_ = std::move(before);
    cards_.push_back(std::move(moved));
    // Removed cards go to the end, where layout and saving pass over them; the cards that remain
    // keep their order.
    for (auto* part : {&after, &removed})
        std::move(part->begin(), part->end(), std::back_inserter(cards_));
    LayoutCards();
}

// ---------------------------------------------------------------------------------------------------------
// Edit mode and the editor

void ConbinePageframeUI::ShowEditor(bool show) {
    kit::ShowAll({cardPanel_, confirmButton_}, !show);
    kit::ShowAll({noDataPanel_, noDataLabel_}, false);
    kit::ShowAll({hintLabel_, okButton_, cancelButton_}, show);
    ShowCatalog(show);
    // ScrollBar3 serves the column and the catalog in turn; each starts at its top.
    scrollBar_->position = 0;
}

void ConbinePageframeUI::ShowGroupEditor() {
    if (!ControlsComplete())
        return;
    // The new button's visibility tells which way to switch. Leaving edit mode by this route
    // discards the parked edits; OnConfirmButton is the route that saves.
    if (newButton_->visible) {
        for (TacticCard& card : cards_)
            card.editing = false;
        kit::ShowAll({newButton_, confirmButton_}, false);
        editButton_->down = false;
        editMode_ = false;
        DiscardEdits();
        return;
    }
    for (TacticCard& card : cards_)
        card.editing = true;
    kit::ShowAll({newButton_, confirmButton_}, true);
    editButton_->down = true;
    editMode_ = true;
}

void ConbinePageframeUI::OnNewButton(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    // The empty uid is what makes OnOkButton park a new tactic and not an edit of an existing one.
    editingUid_.clear();
    ShowEditor(true);
    kit::ShowAll({editButton_, newButton_}, false);
    nameEdit_->text.clear();
    chosen_.clear();
    LoadGroups();
}

void ConbinePageframeUI::OnOkButton(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    std::string text;
    // Both checks come before the editor closes, so after a message the user still has the name
    // and ticks entered so far.
    if (nameEdit_->text.empty()) {
        ShowMessage(GetText(text, kTextNoName), kConbineCardsErrorTitle, kConbineCardsStyleOk, 0, true);
        return;
    }
    if (static_cast<int32_t>(chosen_.size()) < kMinConditions) {
        ShowMessage(GetText(text, kTextTooFewConditions), kConbineCardsErrorTitle, kConbineCardsStyleOk, 0,
                    true);
        return;
    }
    ShowEditor(false);
    kit::ShowAll({editButton_, newButton_}, true);
    editButton_->down = true;
    std::string codes;
    for (const ConditionRef& ref : chosen_)
        codes += (codes.empty() ? "" : ",") + std::to_string(ref.code);
    if (editingUid_.empty())
        ParkNewTactic(nameEdit_->text, codes);
    else
        ParkEdit(editingUid_, nameEdit_->text, codes);
    // Parking has to come first, since the cards are read back from the tactic list. The rebuilt
    // cards do not carry the editing flag over, so it is set again below.
    RebuildCards();
    for (TacticCard& card : cards_)
        card.editing = true;
}

void ConbinePageframeUI::OnCancelButton(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    ShowEditor(false);
    kit::ShowAll({editButton_, newButton_}, true);
    editButton_->down = true;
    // The catalog uses the same scroll bar, so the column's range has to be worked out again.
    LayoutCards();
    // Removed cards still count: only a page that never had a card shows the notice.
    if (cards_.empty())
        kit::ShowAll({noDataPanel_, noDataLabel_}, true);
}

void ConbinePageframeUI::OnConfirmButton(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    kit::ShowAll({newButton_, confirmButton_}, false);
    editButton_->down = false;
    editMode_ = false;
    SaveCards();
}

std::string ConbinePageframeUI::CardsArray() const {
    std::vector<TacticEntry> entries;
    for (const TacticCard& card : cards_) {
        if (!card.removed)
            entries.push_back({card.uid, card.name, card.tactics});
    }
    return WriteTacticsArray(entries);
}

void ConbinePageframeUI::SaveCards() {
    SaveTactics(CardsArray());
}
