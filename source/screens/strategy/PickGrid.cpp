// The long/short pick grid: cell layout, painting with the side templates, hit tests and ticking.
#include "screens/strategy/PickGrid.h"

#include "controls/VCButton.h"
#include "controls/VCScrollBar.h"
#include "foundation/Saturate.h"
#include "ui/ScreenKit.h"

#include <algorithm>
#include <utility>

// Shows a grid of tickable cells for one of two sides at a time, using one hidden button per side
// as the face stamped for each of its cells. SetCells supplies the cells and LayoutCells gives
// them positions, which painting and hit testing both read, so it must run before either. The
// current side filters what is drawn and hit, and also sets the scroll range, so a change of side
// needs a new layout for the bar to fit. A tick needs a press and a release on the same cell, and
// the pressed index is dropped whenever the cells or the side change.
PickGridControls PickGrid::FindControls(UI* screen) {
    PickGridControls controls;
    controls.panel = kit::Find(screen, "BrokerListPanel");
    // The templates only lend their faces to the cells; they never show or take input themselves.
    controls.longButton = kit::Hidden(kit::Bind<VCButton>(screen, "LongButton"));
    controls.shortButton = kit::Hidden(kit::Bind<VCButton>(screen, "ShortButton"));
    for (int32_t i = 0; i < 2; ++i)
        controls.funcButtons[i] = kit::Find<VCButton>(screen, "FuncButton" + std::to_string(i));
    controls.okButton = kit::Find<VCButton>(screen, "OkButton");
    controls.topLabel = kit::Bind(screen, "TopLabel");
    controls.scrollBar = kit::Find<VCScrollBar>(screen, "ScrollBar3");
    return controls;
}

void PickGrid::SetCells(std::vector<PickCell> cells) {
    cells_ = std::move(cells);
    // The pressed cell is an index into the old vector and would point at an unrelated cell in the
    // new one.
    pressed_ = kNoCell;
}

// Side and id are matched together, so the same id may occur on both sides. The first match wins.
int32_t PickGrid::FindCell(int32_t side, int32_t id) const {
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (cells_[i].side == side && cells_[i].id == id)
            return static_cast<int32_t>(i);
    }
    return kNoCell;
}

// ---------------------------------------------------------------------------------------------------------
// Side

void PickGrid::SetSide(int32_t side) {
    // Any value other than 1 means side 0.
    side_ = side == 1 ? 1 : 0;
    for (int32_t i = 0; i < 2; ++i) {
        if (controls_.funcButtons[i])
            controls_.funcButtons[i]->down = i == side_;
    }
    pressed_ = kNoCell;
}

int32_t PickGrid::SwitchSide(const VisualComponent* clicked) {
    int32_t index = -1;
    for (int32_t i = 0; i < 2; ++i) {
        VCButton* button = controls_.funcButtons[i];
        if (!button)
            continue;
        button->down = button == clicked;
        if (button == clicked)
            index = i;
    }
    if (index < 0)
        return -1;
    // Reached only when one of the two side buttons was clicked. The returned index lets the
    // caller tell a switch from a click elsewhere, which gives -1.
    side_ = index;
    pressed_ = kNoCell;
    return index;
}

// ---------------------------------------------------------------------------------------------------------
// Layout and paint

void PickGrid::LayoutCells() {
    const VisualComponent* panel = controls_.panel;
    const VCButton* cellFace = controls_.longButton;
    if (!panel || !cellFace)
        return;
    const int32_t columns = std::max(rules_.columns, 1);
    // The step from one column to the next includes the gap before the face: with the panel at 10
    // and a face at 15 of width 80, it is 85.
    pitch_ = cellFace->left + cellFace->width - panel->left;
    if (rules_.rowsFromTemplate) {
        const VCButton* longSide = controls_.funcButtons[0];
        const int32_t above = longSide ? longSide->top + longSide->height : panel->top;
        // The gap between the side button and the face is repeated between rows. A button ending
        // at 40 and a face at 50 of height 30 give rows of 40, and the first row starts at the
        // face's own top.
        rowHeight_ = cellFace->top + cellFace->height - above;
        top_ = cellFace->top - panel->top;
    } else {
        rowHeight_ = cellFace->top + cellFace->height - panel->top;
        top_ = 0;
    }
    int32_t k[2] = {0, 0};
    for (PickCell& cell : cells_) {
        // Each side is counted separately, so both start at the top left corner. With three
        // columns, a side's fifth cell has n = 4 and lands in column 1 of row 1.
        int32_t& n = k[cell.side == 1 ? 1 : 0];
        cell.x = SaturateInt32(int64_t{pitch_} * (n % columns));
        cell.y = SaturateInt32(int64_t{rowHeight_} * (n / columns));
        cell.width = pitch_;
        cell.height = rowHeight_;
        ++n;
    }
    VCScrollBar* bar = controls_.scrollBar;
    if (!bar)
        return;
    // Only the current side's content counts, plus the offset of the first row. Content that fits
    // gives a range of 0.
    const int64_t overflow = int64_t{top_} + ContentHeight(side_) - panel->height;
    bar->max = SaturateInt32(std::max<int64_t>(overflow, 0));
    if (rules_.pageSizeFromRow)
        bar->pageSize = rowHeight_ / 10;
    else
        bar->position = 0;
}

int32_t PickGrid::ContentHeight(int32_t side) const {
    const int32_t columns = std::max(rules_.columns, 1);
    int64_t n = 0;
    for (const PickCell& cell : cells_)
        n += cell.side == side ? 1 : 0;
    // Rounds up so that a partly filled row counts: 7 cells in 3 columns make (7 + 2) / 3 = 3
    // rows.
    const int64_t rows = (n + columns - 1) / columns;
    return SaturateInt32(rows * rowHeight_);
}

int32_t PickGrid::GetScrollPosition() const {
    return controls_.scrollBar ? controls_.scrollBar->position : 0;
}

void PickGrid::PaintCells() {
    const VisualComponent* panel = controls_.panel;
    VCButton* face = side_ == 1 ? controls_.shortButton : controls_.longButton;
    if (!panel || !face)
        return;
    const int32_t pos = GetScrollPosition();
    // Cells scrolled partly out must not draw over the controls around the panel (or above the first row).
    const int32_t clip[4] = {panel->left, panel->top + top_, panel->left + panel->width,
                             panel->top + panel->height};
    // The face is a shared template, so its caption, pressed state and visibility are saved here
    // and put back after the last cell.
    const std::string caption = face->caption;
    const bool down = face->down;
    const bool visible = face->visible;
    face->visible = true;
    for (const PickCell& cell : cells_) {
        if (!OnCurrentSide(cell))
            continue;
        const int64_t drawnTop = int64_t{cell.y} - pos;
        if (drawnTop >= panel->height || drawnTop + cell.height <= 0)
            continue;
        face->down = cell.ticked;
        face->caption = cell.caption;
        kit::Placed placed(face, face->left + cell.x, face->top + static_cast<int32_t>(drawnTop));
        // The clip is given relative to the face, so it is worked out after the face has been
        // placed: with the panel's left at 10 and the face at 95, the left bound is -85.
        const int32_t local[4] = {clip[0] - face->left, clip[1] - face->top, clip[2] - face->left,
                                  clip[3] - face->top};
        face->canvas.SetClip(local);
        face->Draw();
        face->canvas.SetClip(nullptr);
    }
    face->visible = visible;
    face->down = down;
    face->caption = caption;
}

// ---------------------------------------------------------------------------------------------------------
// Touches

int32_t PickGrid::GetHitWidth(const PickCell& cell) const {
    // When rows come from the template only the face itself is touchable, not the gap around it;
    // otherwise the whole cell is.
    return rules_.rowsFromTemplate && controls_.longButton ? controls_.longButton->width : cell.width;
}

int32_t PickGrid::GetHitHeight(const PickCell& cell) const {
    return rules_.rowsFromTemplate && controls_.longButton ? controls_.longButton->height : cell.height;
}

int32_t PickGrid::HitTest(int32_t px, int32_t py) const {
    const int64_t pos = GetScrollPosition();
    for (size_t i = 0; i < cells_.size(); ++i) {
        const PickCell& cell = cells_[i];
        if (!OnCurrentSide(cell))
            continue;
        const int64_t x = cell.x;
        // The sum is taken in 64 bits because a cell's y may already be saturated. Both edges are
        // excluded below: a cell at 0 of width 85 takes px from 1 to 84.
        const int64_t y = int64_t{cell.y} + top_ - pos;
        if (x < px && px < x + GetHitWidth(cell) && y < py && py < y + GetHitHeight(cell))
            return static_cast<int32_t>(i);
    }
    return kNoCell;
}

void PickGrid::TouchDown(int32_t px, int32_t py) {
    pressed_ = kNoCell;
    // Without a visible OK button no press is recorded under this rule, so the release that
    // follows cannot tick anything.
    if (rules_.pressNeedsOkButton && !(controls_.okButton && controls_.okButton->visible))
        return;
    pressed_ = HitTest(px, py);
}

int32_t PickGrid::TouchUp(int32_t px, int32_t py) {
    const int32_t pressed = pressed_;
    // Cleared before the test, so one press can tick at most once. A finger that slid to another
    // cell changes nothing and returns kNoCell.
    pressed_ = kNoCell;
    const int32_t hit = HitTest(px, py);
    if (hit == kNoCell || hit != pressed)
        return kNoCell;
    cells_[static_cast<size_t>(hit)].ticked = !cells_[static_cast<size_t>(hit)].ticked;
    return hit;
}
