// The K-line analysis panel's bar-mode buttons and its two scrolled rows: the check boxes of the mode's
// overlays and the sub-chart buttons.
#include "screens/analysis/AnalyseKUI.h"

#include <algorithm>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "screens/stock/ButtonRow.h"
#include "ui/ScreenKit.h"
#include "ui/ScrollController.h"

namespace {

using Check = AnalyseKUI::CheckBox;

constexpr float kRowDeceleration = 2.0f;
constexpr float kRowOverscroll = 0.2f;  // of the window height
// A release that travelled up to and including this distance is a tap; a longer one is a drag and
// toggles or selects nothing.
constexpr int32_t kTapDistance = 10;

// The part of a row's panel left of its end arrow while the arrow shows over the panel; the whole panel
// otherwise.
int32_t RowShownWidth(const VisualComponent& panel, const VisualComponent* arrow) {
    // An arrow that is hidden, or that lies wholly to one side of the panel, covers none of the
    // row.
    if (!arrow || !arrow->visible || arrow->left >= panel.left + panel.width ||
        arrow->left + arrow->width <= panel.left)
        return panel.width;
    // With the panel at 100 and the arrow at 380, 280 is left for entries. An arrow straddling the
    // panel's left edge would give a negative width, hence the floor of 0.
    return std::max(0, arrow->left - panel.left);
}

// The entry under a tap, when the row draws it: before a shown end arrow only whole entries are drawn.
const kit::Entry* ShownEntryAt(const kit::Row& row, const VisualComponent& panel,
                               const VisualComponent* arrow, int32_t px, int64_t offset) {
    const kit::Entry* entry = kit::EntryAt(row, px, offset);
    const int32_t shown = RowShownWidth(panel, arrow);
    // The width comes from the same RowShownWidth() the painting uses, so a tap cannot pick an
    // entry that was left undrawn because it reached under the arrow.
    return entry && (shown >= panel.width || kit::WhollyBefore(*entry, offset, shown)) ? entry : nullptr;
}

// The order here is the order from left to right in the row. A box missing from the mode's list
// counts as off, whatever its tick, because IsCheckOn() asks for both.
constexpr Check kDayChecks[] = {
    AnalyseKUI::kShortCheck,     AnalyseKUI::kLongCheck,       AnalyseKUI::kEmaCheck,
    AnalyseKUI::kBoll1Check,     AnalyseKUI::kBoll2Check,      AnalyseKUI::kKeltnerCheck,
    AnalyseKUI::kSarCheck,       AnalyseKUI::kMainforceCheck,  AnalyseKUI::kForeignCheck,
    AnalyseKUI::kCreditCheck,    AnalyseKUI::kFinancingCheck,  AnalyseKUI::kShortEmaCheck,
    AnalyseKUI::kLongEmaCheck,   AnalyseKUI::kCalendarCheck,   AnalyseKUI::kVolumeCheck,
};
// Week, month and minute bars share this list. It lacks the four cost boxes, the calendar and the
// volume box of the day's list.
constexpr Check kOtherChecks[] = {
    AnalyseKUI::kShortCheck,  AnalyseKUI::kLongCheck,   AnalyseKUI::kEmaCheck,
    AnalyseKUI::kBoll1Check,  AnalyseKUI::kBoll2Check,  AnalyseKUI::kKeltnerCheck,
    AnalyseKUI::kSarCheck,    AnalyseKUI::kShortEmaCheck, AnalyseKUI::kLongEmaCheck,
};
// Each number is both an index into funcButtons_ and the sub-chart type that SelectSubChart()
// stores, so the buttons' order and these lists have to change together.
constexpr int32_t kDayPanes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
constexpr int32_t kWeekPanes[] = {0, 1, 2, 3, 4, 5, 6, 7, 11, 14};
constexpr int32_t kMinutePanes[] = {0, 1, 2, 3, 4, 11, 14};

// Shows both arrows of a scrolling row, then hides the one at the end the row has reached.
void UpdateArrows(const VCScrollBar& bar, VCButton* left, VCButton* right) {
    // A row that fits keeps its arrows as they are, which is hidden, since SelectBarMode() hides
    // all four before it lays out the rows.
    if (bar.max < 1)
        return;
    left->Show();
    right->Show();
    // With a max of 50, position 0 leaves only the right arrow, 20 leaves both and 50 leaves only
    // the left one.
    if (bar.position < 1)
        left->Hide();
    else if (bar.position >= bar.max)
        right->Hide();
}

// The bar fitted to the row; the controller follows it only while there is something to scroll.
void FitRowBar(VCScrollBar& bar, UI_ScrollCtrl& scroller, int32_t rowWidth, int32_t panelWidth) {
    scroller.SetTarget(kit::FitScrollBar(bar, rowWidth, panelWidth) ? &bar : nullptr, false);
}

}  // namespace

// This scroller is separate from GetScrollCtrl(), which drags the check row, so the two rows move
// independently; the panel's Update() advances this one each frame.
UI_ScrollCtrl* AnalyseKUI::GetFunctionRowScroller() {
    return OwnScroller(functionRowScroller_, kRowDeceleration, kRowOverscroll);
}

bool AnalyseKUI::IsInCheckRow(const VisualComponent* control) const {
    return kit::Find(checkRow_, control) != nullptr;
}

bool AnalyseKUI::IsCheckOn(CheckBox which) const {
    const VCCheckBox* box =
        which >= 0 && which < kCheckBoxCount ? checkBoxes_[static_cast<size_t>(which)] : nullptr;
    // A box keeps its tick when a mode leaves it out of the row, so the tick alone is not enough:
    // a cost box ticked on day bars must not count on week bars.
    return box && box->checked && IsInCheckRow(box);
}

kit::PriceOverlays AnalyseKUI::ShownOverlays() const {
    return {.shortAverages = IsCheckOn(kShortCheck),
            .longAverages = IsCheckOn(kLongCheck),
            .shortEmas = IsCheckOn(kShortEmaCheck),
            .longEmas = IsCheckOn(kLongEmaCheck),
            .ema23 = IsCheckOn(kEmaCheck),
            .bollinger1 = IsCheckOn(kBoll1Check),
            .bollinger2 = IsCheckOn(kBoll2Check),
            .keltner = IsCheckOn(kKeltnerCheck)};
}

// The four cost boxes stand only in the day row, so in the other modes all of these come out
// false.
kit::CostOverlays AnalyseKUI::ShownCosts() const {
    return {.mainForce = IsCheckOn(kMainforceCheck),
            .foreign = IsCheckOn(kForeignCheck),
            .credit = IsCheckOn(kCreditCheck),
            .financing = IsCheckOn(kFinancingCheck)};
}

// Switches the bar mode in one go: the old series and view are dropped, both rows are laid out
// again, and the requests are left to the next Update() through chainStart_.
void AnalyseKUI::SelectBarMode(VisualComponent* sender, const VCEventArgs& args) {
    if (!ControlsComplete())
        return;
    // The mode is the sender's place among the buttons. A sender that is none of them releases all
    // the buttons but leaves barMode_ and the series alone.
    int32_t mode = -1;
    for (int32_t i = 0; i < periods::kLongRowCount; ++i) {
        VCButton* button = dateTimeButtons_[static_cast<size_t>(i)];
        button->down = button == sender;
        if (button == sender)
            mode = i;
    }
    if (mode < 0)
        return;
    barMode_ = mode;
    // A new mode starts from the default window that follows the newest bars.
    stack_.SetWindow(kDefaultVisibleCount, kDefaultBarWidth);
    stack_.SetHeld(false);
    volumeTop_ = 0;
    priceLabels_.clear();
    bars_.clear();
    // With bars_ just emptied this resets selectedBar_ to -1, so no index into the old series
    // survives.
    RecheckBarIndices();

    for (VCHTMLViewer* viewer : subDescriptionViewers_) {
        kit::ClearViewer(viewer);
    }
    // Both pairs start hidden; UpdateArrows() brings them back at a later frame only if the new
    // row is wider than its panel.
    for (size_t i = 0; i < 2; ++i) {
        leftButtons_[i]->Hide();
        rightButtons_[i]->Hide();
    }
    VCCheckBox* firstBox = checkBoxes_[kShortCheck];
    // The buttons are stacked on the first one's place and hidden: where an entry is drawn or
    // tapped comes from its x in functionRow_ and the scroll position, not from the control's own
    // left.
    for (VCButton* button : funcButtons_) {
        button->left = funcButtons_[0]->left;
        button->top = bottomPanel_->top + (bottomPanel_->height - button->height) / 2;
        button->Hide();
    }
    const int32_t boxTop = checkPanel_->top + (checkPanel_->height - firstBox->height) / 2;
    const int32_t boxLeft = firstBox->left;
    for (VCCheckBox* box : checkBoxes_) {
        box->left = boxLeft;
        box->top = boxTop;
        box->Hide();
    }

    // Restored prices are read for day, week and month bars only, so the button is hidden again
    // below for the minute lengths.
    restoreButton_->Show();
    // A reload still pending was asked for by the mode just left; the new mode's own replies will
    // ask for theirs.
    reloadPending_ = false;

    checkRow_.clear();
    functionRow_.clear();
    // The first box's inset sets the spacing of both rows: an inset of 20 gives a gap of 10, so
    // boxes stand 20 apart and buttons 10.
    const int32_t gap = (firstBox->left - bgPanel_->left) / 2;
    const bool minutes = barMode_ < periods::kLongRowMinuteCount;
    if (minutes)
        restoreButton_->Hide();

    // Entries are placed in row coordinates from 0, before scrolling. With a gap of 10, boxes 60
    // and 80 wide start at 0 and 80 and leave x at 180, so the width given to the scroll bar
    // includes the space after the last box.
    int32_t x = 0;
    auto addBox = [&](Check which) {
        VCCheckBox* box = checkBoxes_[static_cast<size_t>(which)];
        box->Update();
        const int32_t width = box->GetTotalWidth();
        checkRow_.push_back({x, width, box});
        x += 2 * gap + width;
    };
    if (barMode_ == periods::kLongRowDay)
        std::for_each(std::begin(kDayChecks), std::end(kDayChecks), addBox);
    else
        std::for_each(std::begin(kOtherChecks), std::end(kOtherChecks), addBox);
    FitRowBar(*scrollBar3_, *GetScrollCtrl(), x, checkPanel_->width);

    x = 0;
    auto addButton = [&](int32_t pane) {
        VCButton* button = funcButtons_[static_cast<size_t>(pane)];
        functionRow_.push_back({x, button->width, button});
        x += gap + button->width;
    };
    if (barMode_ == periods::kLongRowDay)
        std::for_each(std::begin(kDayPanes), std::end(kDayPanes), addButton);
    else if (minutes)
        std::for_each(std::begin(kMinutePanes), std::end(kMinutePanes), addButton);
    else
        std::for_each(std::begin(kWeekPanes), std::end(kWeekPanes), addButton);
    FitRowBar(*scrollBar2_, *GetFunctionRowScroller(), x, bottomPanel_->width);

    // The range is tested first because the lambda indexes funcButtons_ with the type. Pane 9,
    // chosen on day bars, is not in the week row, so switching there falls back to the volume, 0.
    const bool paneInRow =
        subChartType_ >= 0 && subChartType_ < kSubChartCount &&
        std::any_of(functionRow_.begin(), functionRow_.end(), [this](const RowEntry& entry) {
            return entry.control == funcButtons_[static_cast<size_t>(subChartType_)];
        });
    if (!paneInRow)
        subChartType_ = 0;

    // The mode's requests start at the next update.
    chainStart_ = true;

    // Going through the button's own handler also sets the pressed state and swaps the volume
    // panel and guide bar to suit the type, even when the type has not changed.
    SelectSubChart(funcButtons_[static_cast<size_t>(subChartType_)], args);
}

void AnalyseKUI::SelectSubChart(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    int32_t found = -1;
    for (int32_t i = 0; i < kSubChartCount; ++i) {
        VCButton* button = funcButtons_[static_cast<size_t>(i)];
        button->down = button == sender;
        if (button == sender)
            found = i;
    }
    // An unknown sender keeps the type it finds, though the buttons are all released and the
    // volume panel is shown.
    if (found >= 0)
        subChartType_ = found;
    volumePanel_->Show();
    guideScrollBar_->Hide();
    // The guide takes the volume panel's place instead of being painted in it, and it has no
    // legend to refresh.
    if (found == kSubChartGuide) {
        volumePanel_->Hide();
        guideScrollBar_->Show();
        return;
    }
    if (found >= 0)
        ShowLastBarLegend();
}

void AnalyseKUI::OnCheckBoxClick(VisualComponent*, const VCEventArgs&) {
    UpdateView();
    ShowLastBarLegend();
}

// ---------------------------------------------------------------------------------------------------------
// The rows' painting, drags and taps

void AnalyseKUI::PaintCheckRow(VisualComponent* sender, const VCEventArgs&) {
    if (sender && scrollBar3_)
        kit::PaintBefore(checkRow_, *sender, scrollBar3_->position,
                               RowShownWidth(*sender, rightButtons_[0]));
}

void AnalyseKUI::PaintFunctionRow(VisualComponent* sender, const VCEventArgs&) {
    if (sender && scrollBar2_)
        kit::PaintBefore(functionRow_, *sender, scrollBar2_->position,
                               RowShownWidth(*sender, rightButtons_[1]));
}

void AnalyseKUI::OnCheckRowDown(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchDown(args.x, args.y);
}

void AnalyseKUI::OnCheckRowMove(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchMove(args.x, args.y);
}

void AnalyseKUI::OnCheckRowUp(VisualComponent*, const VCEventArgs& args) {
    UI_ScrollCtrl* scroller = GetScrollCtrl();
    // The scroller is told of each release before the tap test, so a drag that ends here is closed
    // too.
    scroller->TouchUp(args.x, args.y);
    if (!scrollBar3_ || scroller->GetTravelled() > kTapDistance)
        return;
    if (const RowEntry* entry =
            ShownEntryAt(checkRow_, *checkPanel_, rightButtons_[0], args.x, scrollBar3_->position)) {
        // The cast holds because SelectBarMode() puts nothing but check boxes in checkRow_; the
        // function row likewise holds only buttons.
        auto* box = static_cast<VCCheckBox*>(entry->control);
        box->checked = !box->checked;
        UpdateView();
        ShowLastBarLegend();
    }
}

void AnalyseKUI::OnFunctionRowDown(VisualComponent*, const VCEventArgs& args) {
    GetFunctionRowScroller()->TouchDown(args.x, args.y);
}

void AnalyseKUI::OnFunctionRowMove(VisualComponent*, const VCEventArgs& args) {
    GetFunctionRowScroller()->TouchMove(args.x, args.y);
}

void AnalyseKUI::OnFunctionRowUp(VisualComponent*, const VCEventArgs& args) {
    UI_ScrollCtrl* scroller = GetFunctionRowScroller();
    scroller->TouchUp(args.x, args.y);
    if (!scrollBar2_ || scroller->GetTravelled() > kTapDistance)
        return;
    if (const RowEntry* entry =
            ShownEntryAt(functionRow_, *bottomPanel_, rightButtons_[1], args.x, scrollBar2_->position)) {
        auto* button = static_cast<VCButton*>(entry->control);
        button->down = !button->down;
        // The pressed state is set again from the sender there, so tapping the chosen pane a
        // second time leaves it chosen.
        SelectSubChart(button, args);
    }
}

void AnalyseKUI::UpdateFunctionRowArrows() {
    if (ControlsComplete())
        UpdateArrows(*scrollBar2_, leftButtons_[1], rightButtons_[1]);
}

void AnalyseKUI::UpdateCheckRowArrows() {
    if (ControlsComplete())
        UpdateArrows(*scrollBar3_, leftButtons_[0], rightButtons_[0]);
}

void AnalyseKUI::OnRowStartButton(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || !sender)
        return;
    // Any sender but the function row's arrow is taken for the check row's.
    VCScrollBar* bar = sender == leftButtons_[1] ? scrollBar2_ : scrollBar3_;
    bar->position = 0;
    // Only the arrow pressed is hidden here; the one at the other end is shown by UpdateArrows()
    // at the next frame.
    sender->Hide();
}

void AnalyseKUI::OnRowEndButton(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || !sender)
        return;
    VCScrollBar* bar = sender == rightButtons_[1] ? scrollBar2_ : scrollBar3_;
    bar->position = bar->max;
    sender->Hide();
}
