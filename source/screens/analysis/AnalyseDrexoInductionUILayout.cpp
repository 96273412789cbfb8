// The Drexo induction panel's layout on resize and its input: the crosshair, the chart's scroll bar, full
// screen, the display switches, the function strip and list, the modes, the trigger list's log kinds and
// strategies, and the multi-period panels' choices, scrolling and zoom.
#include "screens/analysis/AnalyseDrexoInductionUI.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/VisualComponent.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "foundation/ValueText.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "ui/ScreenKit.h"
#include "ui/ScrollController.h"
#include "ui/charts/BarChartStack.h"

namespace {

// Positions the panel's controls for a given size and turns presses, picks, scrolls and drags into
// changes of its state. OnResize sets the geometry and then replays the current mode, so
// SelectFilter, OnLogButton and OnStrategyListPick run one after another for a resize as they do
// for a click. Those three decide which right-hand controls show and which strategy the trigger
// items are rebuilt for. The multi-period handlers share a kind, a visible count and a scroll bar
// per panel, and ZoomMultiPanel, OnMultiScroll and OnMultiListPick recompute value ranges after
// changing them. The strip's entries, placed on resize, are what a tap is later matched against.
constexpr int32_t kLayoutFewestMultiBars = 10;
constexpr int32_t kLayoutTapDistance = 10;  // the screen framework's drag threshold

// The strategy tables of the two strategy log kinds: the count's text id; names and codes follow in pairs.
constexpr int32_t kLayoutStrategyTables[3] = {0, 20001, 20021};

// `control` centred vertically in `around`.
void LayoutCentreOn(VisualComponent* control, const VisualComponent* around) {
    // Both tops must count from the same origin. With around at 100 and 40 high, a control 20 high
    // lands at 110; one 60 high gets an offset of -10 and lands at 90, sticking out equally at
    // both ends.
    control->top = around->top + (around->height - control->height) / 2;
}

// A null control is passed over, so handlers that do not check ControlsComplete first, such as
// SelectFunction, can hand over their controls as they are.
void LayoutShow(VisualComponent* control, bool shown) {
    if (!control)
        return;
    if (shown)
        control->Show();
    else
        control->Hide();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseDrexoInductionUI::OnResize(int32_t width, int32_t height) {
    // Beyond this point the controls are used without null checks, so they have to exist whenever
    // FitBackground returns true.
    if (!FitBackground(width, height))
        return;
    const int32_t bottom = BackgroundBottom();

    // The right column reaches the bottom.
    StretchTriggerList(bottom);
    multiChartPanel_->height = std::max(0, bottom - multiChartPanel_->top);

    // Three multi-period panels in thirds, each its period button, candles, sub button, sub pane and bar.
    const int32_t third = multiChartPanel_->height / 3;
    // The heights of one separator and one date label serve as the row units for all three panels.
    const int32_t s = separatePanels_[2]->height, d = mDateLabel_->height, y0 = multiChartPanel_->top;
    for (size_t k = 0; k < kMultiPanelCount; ++k) {
        const int32_t o = static_cast<int32_t>(k) * third;
        const int32_t m = multiScrollBars_[k]->height;
        // Each third gives up two button rows, two date rows and twice the scroll bar's height;
        // the candles get three fifths of the rest and the sub pane two. With a third of 300, m
        // 10, s 20 and d 15, avail is 210, mainH 126 and subH 84. The bar then starts at 285 and
        // ends at 295, leaving half its height free above and below it. A third too small for the
        // fixed rows gives panes of height 0 rather than negative ones.
        const int32_t avail = third - 2 * (m + s + d);
        const int32_t mainH = std::max(0, 3 * avail / 5), subH = std::max(0, 2 * avail / 5);
        selectMainButtons_[k]->top = y0 + o;
        mainPanels_[k]->top = y0 + s + o;
        mainPanels_[k]->height = mainH;
        selectSubButtons_[k]->top = y0 + s + mainH + 2 * d + o;
        subPanels_[k]->top = y0 + 2 * s + mainH + 2 * d + o;
        subPanels_[k]->height = subH;
        multiScrollBars_[k]->top = y0 + 2 * s + mainH + subH + 2 * d + m / 2 + o;
        // A delta of 0 keeps the visible count, within its limits, and refreshes the bar width,
        // scroll limit and ranges.
        ZoomMultiPanel(static_cast<int32_t>(k), 0);
    }

    // The bottom band: the chart's scroll bar, and the function strip above it.
    PlaceWindowStrip(bottom);
    // The bands stack upwards, so filterPanel_ needs its final top before the strip is set on it,
    // and the strip before its buttons are centred in it.
    bottomPanel_->top = filterPanel_->top - bottomPanel_->height;
    LayoutCentreOn(leftButton_, bottomPanel_);
    rightButton_->top = leftButton_->top;
    for (VCButton* button : funcButtons_) {
        button->left = funcButtons_[0]->left;
        LayoutCentreOn(button, bottomPanel_);
        button->Hide();  // the strip draws them
    }
    // Half the first button's inset from the background becomes the spacing between strip entries.
    const int32_t gap = (funcButtons_[0]->left - bgPanel_->left) / 2;
    int32_t running = 0;
    // Entry positions count from the start of the strip's content, not from the screen. With a gap
    // of 10 and widths of 60 and 80, the entries start at 0 and 70 and running ends at 160, the
    // gap after the last one included. An entry without a control has no width but still takes a
    // gap.
    for (kit::Entry& entry : funcStrip_) {
        entry.x = running;
        entry.width = entry.control ? entry.control->width : 0;
        running += gap + entry.width;
    }
    // The scroller gets a target only when the entries are wider than the strip. Both paging
    // buttons start hidden, and UpdatePagingButtons shows those that apply.
    const bool overflows = kit::FitScrollBar(*scrollBar2_, running, bottomPanel_->width);
    leftButton_->Hide();
    rightButton_->Hide();
    if (UI_ScrollCtrl* scroller = GetScrollCtrl())
        scroller->SetTarget(overflows ? scrollBar2_ : nullptr, false);

    // The chart column: the candles and the two panes share what the bands leave.
    const int32_t avail =
        bottomPanel_->top - (chartPanel_->top + separatePanels_[0]->height + fullButton_->height);
    // Each half goes to one pane, but the candles give up the height of the axis panel from
    // theirs. The date label's height is added back below them, so the lower pane ends at the
    // strip, up to a rounding pixel, as long as dateLabel_ and xPanel_ are equally high.
    const int32_t half = avail / 2;
    chartPanel_->height = std::max(0, half - xPanel_->height);
    volumePanel_->height = std::max(0, half);
    separatePanels_[0]->top = BottomOf(chartPanel_) + dateLabel_->height + fullButton_->height;
    volumePanel_->top = BottomOf(separatePanels_[0]);
    funcSelectButton_->top = volumePanel_->top;
    // The arrow is centred on the select button, and the open list hangs directly below that
    // button, exactly as high as its rows.
    funcOpenButton_->top = funcSelectButton_->top + (funcSelectButton_->height - funcOpenButton_->height) / 2;
    funcListBox_->top = BottomOf(funcSelectButton_);
    funcListBox_->height = static_cast<int32_t>(funcListBox_->items.size()) * funcListBox_->itemHeight;

    fullBasePanel_->height = std::max(0, filterPanel_->top - fullBasePanel_->top);
    fullChartPanel_->height =
        std::max(0, filterPanel_->top - (fullChartPanel_->top + fullButton_->height + xPanel_->height));
    // The button sits on the bottom edge of whichever chart is showing. This has to follow the
    // placing of separatePanels_[0] above, and the check boxes follow the button.
    fullButton_->top =
        (fullBasePanel_->visible ? filterPanel_->top : separatePanels_[0]->top) - fullButton_->height;
    for (VCCheckBox* box : bitCheckBoxes_)
        LayoutCentreOn(box, fullButton_);

    // It is the top edge of the boxes that meets the middle of the pane, not their centre.
    for (VCCheckBox* box : checkBoxes_)
        box->top = volumePanel_->top + volumePanel_->height / 2;
    separatePanels_[1]->height = bgPanel_->height;

    const VCEventArgs none{};
    // Replaying the mode places the trigger list for the new height. In mode 0 this goes on
    // through OnLogButton, which for a strategy log begins again at the first strategy. The empty
    // event arguments suffice because no handler on that path reads them.
    SelectFilter(filterButtons_[static_cast<size_t>(std::clamp(filterIndex_, 0, 1))], none);
    stack_.FitWidth(chartPanel_->width);
    // Ranges and summary follow the width fit, the same order as in BuildChartData: window,
    // ranges, summary.
    ComputeRanges();
    SummarizeLastBar();
    LayoutTriggerItems();
    TakeBackgroundSize();
}

// A positive delta shows fewer bars and a negative one more, while the right edge of the window
// stays where it is as far as the series allows.
void AnalyseDrexoInductionUI::ZoomMultiPanel(int32_t panel, int32_t delta) {
    if (panel < 0 || panel >= kMultiPanelCount)
        return;
    const size_t k = static_cast<size_t>(panel);
    const int32_t kind = multiKinds_[k];
    if (kind < 0 || kind >= kMultiKindCount || !multiScrollBars_[k] || !mainPanels_[k])
        return;
    const std::vector<IndicatorBar>& series = multiBars_[static_cast<size_t>(kind)];
    if (series.empty())
        return;
    const int64_t n = static_cast<int64_t>(series.size());
    VCScrollBar* bar = multiScrollBars_[k];
    // Counts the bars beyond the window's right edge, which zooming preserves. With 100 bars,
    // position 60 and 30 visible, rest is 10; a delta of 10 leaves 20 visible and moves the
    // position to 100 - (10 + 20) = 70, so the window still ends at bar 90. The 64-bit arithmetic
    // keeps the sums from overflowing.
    const int64_t rest = n - (int64_t{bar->position} + multiVisibleCounts_[k]);
    int64_t visible = int64_t{multiVisibleCounts_[k]} - delta;
    // The minimum comes before the cap at n, so a series of 6 bars shows 6 and not 10.
    if (visible < kLayoutFewestMultiBars)
        visible = kLayoutFewestMultiBars;
    visible = std::min(visible, n);
    multiVisibleCounts_[k] = static_cast<int32_t>(visible);
    multiBarWidths_[k] = static_cast<float>(mainPanels_[k]->width) / static_cast<float>(visible);
    bar->max = static_cast<int32_t>(std::max<int64_t>(0, n - visible));
    // The clamp handles windows that no longer fit. Widening the 100-bar example by 80 caps
    // visible at 100 and would give position -10, which becomes 0. A position left over from a
    // longer series can make rest negative and is pulled back to max.
    bar->position = static_cast<int32_t>(std::clamp<int64_t>(n - (rest + visible), 0, bar->max));
    // The ranges depend on the bar's position and the visible count, so both must be final here.
    ComputeMultiRange(series, bar, multiVisibleCounts_[k], multiSubKinds_[k], multiPriceRanges_[k],
                      multiSubRanges_[k]);
}

void AnalyseDrexoInductionUI::UpdatePagingButtons() {
    // The full-screen chart covers the strip: its paging buttons wait for it to close.
    if (!scrollBar2_ || !leftButton_ || !rightButton_ || scrollBar2_->max <= 0 ||
        (fullBasePanel_ && fullBasePanel_->visible))
        return;
    // Both are shown first and then the one at its end is hidden, so a button hidden earlier
    // returns once the strip has moved away from that end.
    leftButton_->Show();
    rightButton_->Show();
    if (scrollBar2_->position <= 0)
        leftButton_->Hide();
    else if (scrollBar2_->position >= scrollBar2_->max)
        rightButton_->Hide();
}

// ---------------------------------------------------------------------------------------------------------
// The chart: crosshair, scrolling, full screen and the display switches

void AnalyseDrexoInductionUI::OnFullButton(VisualComponent*, const VCEventArgs&) {
    // The button's down flag must already hold the new state when this runs, as the handler only
    // reads it.
    if (!ControlsComplete())
        return;
    const bool full = fullButton_->down;
    LayoutShow(chartPanel_, !full);
    LayoutShow(volumePanel_, !full);
    LayoutShow(fullBasePanel_, full);
    LayoutShow(fullChartPanel_, full);
    // Hidden explicitly because UpdatePagingButtons returns early while the full-screen panel is
    // visible and would leave them showing.
    if (full) {
        leftButton_->Hide();
        rightButton_->Hide();
    }
    // OnResize makes fullBasePanel_ end at the top of filterPanel_, so this gives the same
    // position as the resize does.
    fullButton_->top = (full ? BottomOf(fullBasePanel_) : separatePanels_[0]->top) - fullButton_->height;
    for (VCCheckBox* box : bitCheckBoxes_)
        LayoutCentreOn(box, fullButton_);
}

// The sender is set as well as the others cleared, so pressing the box that is already checked
// leaves it checked.
void AnalyseDrexoInductionUI::OnCheckBox(VisualComponent* sender, const VCEventArgs&) {
    // Radio buttons: the clicked one only.
    for (VCCheckBox* box : checkBoxes_)
        if (box)
            box->checked = box == sender;
    SummarizeLastBar();
}

// ---------------------------------------------------------------------------------------------------------
// Functions: the strip picks the lower pane, the list the upper one

void AnalyseDrexoInductionUI::SelectFunction(VisualComponent* sender, const VCEventArgs&) {
    // A sender that is not one of the strip's buttons changes nothing, which OnFuncStripPointerUp
    // relies on for other entries.
    const int32_t index = kit::IndexIn(funcButtons_, sender);
    if (index < 0)
        return;
    for (VCButton* button : funcButtons_)
        if (button)
            button->down = false;
    funcButtons_[static_cast<size_t>(index)]->down = true;
    secondFunc_ = index;
    for (VCCheckBox* box : checkBoxes_)
        LayoutShow(box, secondFunc_ == 3);  // function 3 picks its value with them
}

void AnalyseDrexoInductionUI::OnFuncSelectButton(VisualComponent*, const VCEventArgs&) {
    if (!funcOpenButton_ || !funcListBox_)
        return;
    // The arrow's down flag is the state here and the list's visibility follows it; OnFuncListPick
    // resets both together so the next press opens the list again.
    funcOpenButton_->down = !funcOpenButton_->down;
    LayoutShow(funcListBox_, funcOpenButton_->down);
}

void AnalyseDrexoInductionUI::OnFuncListPick(VisualComponent*, const VCEventArgs&) {
    if (!funcListBox_)
        return;
    const int32_t picked = funcListBox_->rowIndex;
    // The row must be both an existing item and a known function. Any other row keeps the current
    // function, and the list closes all the same.
    if (picked >= 0 && picked < static_cast<int32_t>(funcListBox_->items.size()) && picked < kFuncCount) {
        firstFunc_ = picked;
        if (funcSelectButton_)
            funcSelectButton_->caption = funcListBox_->ItemText(static_cast<size_t>(picked));
    }
    if (funcOpenButton_)
        funcOpenButton_->down = false;
    funcListBox_->Hide();
}

// Down, move and up feed one gesture to the scroller, and the distance it gathers decides at
// release between a drag and a tap.
void AnalyseDrexoInductionUI::OnFuncStripPointerDown(VisualComponent*, const VCEventArgs& args) {
    if (UI_ScrollCtrl* scroller = GetScrollCtrl())
        scroller->TouchDown(args.x, args.y);
}

void AnalyseDrexoInductionUI::OnFuncStripPointerMove(VisualComponent*, const VCEventArgs& args) {
    if (UI_ScrollCtrl* scroller = GetScrollCtrl())
        scroller->TouchMove(args.x, args.y);
}

void AnalyseDrexoInductionUI::OnFuncStripPointerUp(VisualComponent*, const VCEventArgs& args) {
    UI_ScrollCtrl* scroller = GetScrollCtrl();
    if (scroller) {
        scroller->TouchUp(args.x, args.y);
        // A travel of exactly 10 still counts as a tap. Without a scroller, every release does.
        if (scroller->GetTravelled() > kLayoutTapDistance)
            return;  // a drag, not a tap
    }
    if (!scrollBar2_)
        return;
    // The scroll position goes along because the entries' x values count from the start of the
    // content.
    const kit::Entry* entry = kit::EntryAt(funcStrip_, args.x, scrollBar2_->position);
    if (!entry || !entry->control)
        return;
    // For a function button this toggle does not last, since SelectFunction releases them all and
    // presses the chosen one. An entry that is not in funcButtons_ keeps its toggled state.
    if (auto* button = dynamic_cast<VCButton*>(entry->control))
        button->down = !button->down;
    SelectFunction(entry->control, args);
}

// Jumps straight to the start rather than by a page. Only the button that has become useless is
// hidden here; the opposite one comes back with the next UpdatePagingButtons.
void AnalyseDrexoInductionUI::OnLeftButton(VisualComponent*, const VCEventArgs&) {
    if (scrollBar2_)
        scrollBar2_->position = 0;
    if (leftButton_)
        leftButton_->Hide();
}

void AnalyseDrexoInductionUI::OnRightButton(VisualComponent*, const VCEventArgs&) {
    if (scrollBar2_)
        scrollBar2_->position = scrollBar2_->max;
    if (rightButton_)
        rightButton_->Hide();
}

// ---------------------------------------------------------------------------------------------------------
// Modes and the trigger list

void AnalyseDrexoInductionUI::SelectFilter(VisualComponent* sender, const VCEventArgs& args) {
    // Index 0 is the trigger list and index 1 the multi-period panels.
    const int32_t index = kit::IndexIn(filterButtons_, sender);
    if (index < 0 || !ControlsComplete())
        return;
    for (VCButton* button : filterButtons_)
        button->down = false;
    filterButtons_[static_cast<size_t>(index)]->down = true;
    filterIndex_ = index;
    // Everything belonging to either mode is hidden first, including drop-down lists that are
    // still open, and the chosen mode then shows its own. The casts are needed because a braced
    // list in a range-for must have a single element type.
    for (VisualComponent* control :
         {static_cast<VisualComponent*>(strategyButton_), static_cast<VisualComponent*>(openButton_),
          static_cast<VisualComponent*>(strategyListBox_), itemListPanel_, multiChartPanel_,
          static_cast<VisualComponent*>(scrollBar1_), static_cast<VisualComponent*>(listBoxes_[0]),
          static_cast<VisualComponent*>(listBoxes_[1])})
        control->Hide();
    for (VCButton* button : logButtons_)
        button->Hide();
    for (size_t k = 0; k < kMultiPanelCount; ++k)
        for (VisualComponent* control : {static_cast<VisualComponent*>(selectMainButtons_[k]),
                                         static_cast<VisualComponent*>(selectSubButtons_[k]), mainPanels_[k],
                                         subPanels_[k], static_cast<VisualComponent*>(multiScrollBars_[k])})
            control->Hide();
    if (index == 1) {
        for (size_t k = 0; k < kMultiPanelCount; ++k)
            for (VisualComponent* control :
                 {static_cast<VisualComponent*>(selectMainButtons_[k]),
                  static_cast<VisualComponent*>(selectSubButtons_[k]), mainPanels_[k], subPanels_[k],
                  static_cast<VisualComponent*>(multiScrollBars_[k])})
                control->Show();
        multiChartPanel_->Show();
        // The empty list's notice belongs to the trigger list, which the panels now cover.
        noneLabel_->Hide();
        return;
    }
    for (VCButton* button : logButtons_)
        button->Show();
    itemListPanel_->Show();
    scrollBar1_->Show();
    // The strategy controls stay hidden until this call, since only the log kind tells whether
    // they are wanted. The clamp keeps the index within the three log buttons.
    OnLogButton(logButtons_[static_cast<size_t>(std::clamp(logIndex_, 0, 2))], args);
}

void AnalyseDrexoInductionUI::OnLogButton(VisualComponent* sender, const VCEventArgs& args) {
    const int32_t index = kit::IndexIn(logButtons_, sender);
    if (index < 0 || !ControlsComplete())
        return;
    for (VCButton* button : logButtons_)
        button->down = false;
    logButtons_[static_cast<size_t>(index)]->down = true;
    logIndex_ = index;
    const int32_t bottom = BackgroundBottom();
    // Kind 0 has no strategies, so the list moves up into the place of the strategy button and
    // strategyIndex_ becomes 0. The other kinds start the list below that button.
    if (index == 0) {
        strategyButton_->Hide();
        openButton_->Hide();
        PlaceTriggerList(strategyButton_->top, bottom);
        strategyIndex_ = 0;
        RebuildTriggerItems();
        return;
    }
    strategyButton_->Show();
    openButton_->Show();
    PlaceTriggerList(BottomOf(strategyButton_), bottom);
    // The strategy table of the kind: a count, then name and code pairs; a count past the table's own ids
    // is cut to them.
    const int32_t table = kLayoutStrategyTables[index];
    std::string text;
    int32_t count = 0;
    ParseInt(GetText(text, table), count);
    // Nine pairs end at table + 18: for the table at 20001 the first name and code are 20002 and
    // 20003 and the last are 20018 and 20019, short of the next table at 20021. A negative count
    // becomes 0.
    count = std::clamp(count, 0, 9);
    strategyEntries_.clear();
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i) {
        StrategyEntry entry;
        GetText(entry.name, table + 1 + 2 * i);
        GetText(entry.code, table + 2 + 2 * i);
        names.push_back(entry.name);
        strategyEntries_.push_back(std::move(entry));
    }
    strategyListBox_->SetItems(names);
    strategyListBox_->height = static_cast<int32_t>(names.size()) * strategyListBox_->itemHeight;
    // Selecting row 0 and calling the pick handler applies the first strategy as if it had been
    // clicked, which also sets the caption, closes the list and rebuilds the trigger items.
    strategyListBox_->rowIndex = 0;
    OnStrategyListPick(strategyListBox_, args);
}

void AnalyseDrexoInductionUI::OnStrategyButton(VisualComponent*, const VCEventArgs&) {
    if (!strategyListBox_ || !openButton_)
        return;
    LayoutShow(strategyListBox_, !strategyListBox_->visible);
    // Read after the show or hide, so the arrow matches the list's new state.
    openButton_->down = strategyListBox_->visible;
}

void AnalyseDrexoInductionUI::OnStrategyListPick(VisualComponent*, const VCEventArgs&) {
    if (!strategyListBox_)
        return;
    const int32_t picked = strategyListBox_->rowIndex;
    strategyListBox_->Hide();
    if (openButton_)
        openButton_->down = false;
    // The list is closed before this check, so a press outside the entries still dismisses it but
    // keeps the strategy and the items. An empty table ends here too.
    if (picked < 0 || picked >= static_cast<int32_t>(strategyEntries_.size()))
        return;
    const StrategyEntry& entry = strategyEntries_[static_cast<size_t>(picked)];
    if (strategyButton_)
        strategyButton_->caption = entry.name;
    int32_t code = 0;
    ParseInt(entry.code, code);
    // Holds the code from the strategy table, not the row that was picked.
    strategyIndex_ = code;
    RebuildTriggerItems();
}

// ---------------------------------------------------------------------------------------------------------
// Multi-period panels

void AnalyseDrexoInductionUI::OnSelectMainButton(VisualComponent* sender, const VCEventArgs&) {
    const int32_t slot = kit::IndexIn(selectMainButtons_, sender);
    if (slot < 0 || !listBoxes_[0])
        return;
    // The slot is stored before anything else because OnMultiListPick uses it to know which panel
    // a choice is for. Pressing the same button again closes the list; pressing the one of panel 2
    // while the list is open for panel 0 redirects the choice to panel 2.
    const bool changed = slot != selectedMainSlot_;
    selectedMainSlot_ = slot;
    if (listBoxes_[0]->visible) {
        if (!changed)
            listBoxes_[0]->Hide();
        return;  // open for another panel: the list stays and now picks for this one
    }
    listBoxes_[0]->top = BottomOf(sender);
    listBoxes_[0]->Show();
}

void AnalyseDrexoInductionUI::OnSelectSubButton(VisualComponent* sender, const VCEventArgs&) {
    const int32_t slot = kit::IndexIn(selectSubButtons_, sender);
    if (slot < 0 || !listBoxes_[1])
        return;
    // Works as in OnSelectMainButton, with a list and a slot of its own, so the two lists can be
    // open for different panels.
    const bool changed = slot != selectedSubSlot_;
    selectedSubSlot_ = slot;
    if (listBoxes_[1]->visible) {
        if (!changed)
            listBoxes_[1]->Hide();
        return;
    }
    listBoxes_[1]->top = BottomOf(sender);
    listBoxes_[1]->Show();
}

void AnalyseDrexoInductionUI::OnMultiListPick(VisualComponent* sender, const VCEventArgs&) {
    auto* list = dynamic_cast<VCListBox*>(sender);
    if (!list)
        return;
    const int32_t picked = list->rowIndex;
    // Both lists share this handler, and the sender tells which of them was used.
    const bool periods = list == listBoxes_[0];
    // The lists hold the eight period kinds and the five sub-indicators in order; a press below the last
    // item picks nothing.
    const int32_t limit = periods ? kMultiKindCount : 5;
    if (picked < 0 || picked >= static_cast<int32_t>(list->items.size()) || picked >= limit) {
        list->Hide();
        return;
    }
    const std::string caption = list->ItemText(static_cast<size_t>(picked));
    if (periods) {
        const size_t slot = static_cast<size_t>(std::clamp(selectedMainSlot_, 0, kMultiPanelCount - 1));
        // The row number is stored as the kind itself, so the list's order must match the order of
        // multiBars_.
        multiKinds_[slot] = picked;
        selectMainButtons_[slot]->caption = caption;
        multiTimers_[slot] = 0.001f;  // the panel asks for its new period on the next update
    } else {
        const size_t slot = static_cast<size_t>(std::clamp(selectedSubSlot_, 0, kMultiPanelCount - 1));
        multiSubKinds_[slot] = picked;
        selectSubButtons_[slot]->caption = caption;
    }
    list->Hide();
    // Runs for either list, as the price and sub ranges depend on the chosen period and the sub
    // range on the chosen sub-indicator as well.
    BuildMultiRanges();
}

void AnalyseDrexoInductionUI::OnMultiScroll(VisualComponent* sender, const VCEventArgs&) {
    const int32_t slot = kit::IndexIn(multiScrollBars_, sender);
    if (slot < 0)
        return;
    const size_t k = static_cast<size_t>(slot);
    const int32_t kind = multiKinds_[k];
    if (kind < 0 || kind >= kMultiKindCount)
        return;
    // Scrolling moves only the window, so the visible count and bar width stay and just the ranges
    // are recomputed for the bars now in view.
    ComputeMultiRange(multiBars_[static_cast<size_t>(kind)], multiScrollBars_[k], multiVisibleCounts_[k],
                      multiSubKinds_[k], multiPriceRanges_[k], multiSubRanges_[k]);
}
