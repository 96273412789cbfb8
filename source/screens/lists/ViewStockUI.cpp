// The stock list panel's frame: its controls, resize, filter strip, sort headers, touch and selection.
#include "screens/lists/ViewStockUI.h"

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "controls/VCScrollBar.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// Two integers at the front of a hint, separated by white space; 0, 0 when it does not start with two.
std::pair<int32_t, int32_t> HintPair(const VisualComponent* control) {
    int first = 0, second = 0;
    // Both numbers must be read: "10 50" gives 10 and 50, while "10" alone gives 0 and 0. The
    // hints read this way hold the layout's design size and the price ranges of the filter
    // buttons.
    if (!control || std::sscanf(control->hint.c_str(), "%d %d", &first, &second) != 2)
        return {0, 0};
    return {first, second};
}

// Both edges are outside: with low 100 and extent 50, 101 to 149 count. A point exactly on the
// border between two rows therefore hits neither.
bool StockListInside(int32_t v, int32_t low, int32_t extent) {
    return v > low && v < low + extent;
}

}  // namespace

// The owner is told of each selection through TellOwner and may be null. The panel only points to
// it and doesn't delete it.
ViewStockUI::ViewStockUI(StockListOwner* owner) : owner_(owner) {}

// OnClose makes the same two calls, so both must stand being repeated on a panel that is already
// empty.
ViewStockUI::~ViewStockUI() {
    ClearRows();
    ClearSubscriptions();
}

// ---- Controls ----

void ViewStockUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    // Drops the pointers and the missing name of an earlier creation, so that nothing refers to
    // controls of an old layout.
    c_ = Controls();
    missingControl_.clear();

    // A control the panel measures or hit-tests is required; the drawing-only ones are checked at each use.
    auto require = [this](auto* control, const std::string& name) {
        // Keeps the first missing name only and passes the pointer through unchanged, so it can
        // wrap each lookup. Creation goes on to the end; Open turns the noted name into a failure.
        if (!control && missingControl_.empty())
            missingControl_ = name;
        return control;
    };

    c_.bgPanel = require(kit::Find(this, "BgPanel"), "BgPanel");
    c_.listPanel = require(kit::Find(this, "StockListPanel"), "StockListPanel");
    if (c_.listPanel) {
        kit::BindHandler(c_.listPanel, this, &ViewStockUI::HandleListMove, kHandlerMouseMove);
        kit::BindHandler(c_.listPanel, this, &ViewStockUI::HandleListDown, kHandlerMouseDown);
        kit::BindHandler(c_.listPanel, this, &ViewStockUI::HandleListUp, kHandlerMouseUp);
        kit::BindHandler(c_.listPanel, this, &ViewStockUI::HandleListPaint, kHandlerPaint);
    }
    c_.scrollBar = require(kit::Find<VCScrollBar>(this, "ScrollBar"), "ScrollBar");
    kit::BindHandler(c_.scrollBar, this, &ViewStockUI::HandleScrollChange, kHandlerChange);
    c_.stockBasePanel = require(kit::Hidden(kit::Bind(this, "StockBasePanel")), "StockBasePanel");
    c_.limitPanel = kit::Hidden(kit::Bind(this, "LimitPanel"));
    c_.linePanel = kit::Hidden(kit::Bind(this, "LinePanel"));
    c_.noDataPanel = require(kit::Hidden(kit::Bind(this, "NoDataPanel")), "NoDataPanel");
    c_.noDataLabel = require(kit::Hidden(kit::Bind<VCLabel>(this, "NoDataLabel")), "NoDataLabel");
    // The panels are numbered from 0. Only the first is required, so the others may be null and
    // need a test before use.
    for (int32_t i = 0; i < kShineCount; ++i)
        c_.shinePanels[i] = kit::Hidden(kit::Bind(this, "StockShinePanel" + std::to_string(i)));
    require(c_.shinePanels[0], "StockShinePanel0");
    c_.selectPanel = kit::Hidden(kit::Bind(this, "SelectPanel"));
    c_.warningPanel = require(kit::Hidden(kit::Bind(this, "WarningPanel")), "WarningPanel");
    c_.candlePanel = kit::Hidden(kit::Bind(this, "CandlePanel"));
    c_.xPanel = kit::Hidden(kit::Bind(this, "XPanel"));
    c_.stockNameLabel = kit::Hidden(kit::Bind<VCLabel>(this, "StockNameLabel"));
    c_.stockNoLabel = kit::Hidden(kit::Bind<VCLabel>(this, "StockNoLabel"));
    c_.testingLabel = kit::Hidden(kit::Bind<VCLabel>(this, "TestingLabel"));
    c_.priceLabel = kit::Hidden(kit::Bind<VCLabel>(this, "PriceLabel"));
    c_.spreadLabel = kit::Hidden(kit::Bind<VCLabel>(this, "SpreadLabel"));
    c_.chartPanel = kit::Hidden(kit::Bind(this, "ChartPanel"));
    c_.numLabel = kit::Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    c_.volLabel = kit::Hidden(kit::Bind<VCLabel>(this, "VolLabel"));
    c_.fundsLabel = kit::Hidden(kit::Bind<VCLabel>(this, "FundsLabel"));
    c_.brokerLabel = kit::Hidden(kit::Bind<VCLabel>(this, "BrokerLabel"));
    c_.epsLabel = kit::Hidden(kit::Bind<VCLabel>(this, "EpsLabel"));
    c_.perLabel = kit::Hidden(kit::Bind<VCLabel>(this, "PerLabel"));
    c_.industryLabel = require(kit::Hidden(kit::Bind<VCLabel>(this, "IndustryLabel")), "IndustryLabel");
    c_.typeLabel = kit::Hidden(kit::Bind<VCLabel>(this, "TypeLabel"));
    c_.banLabel = kit::Hidden(kit::Bind<VCLabel>(this, "BanLabel"));
    c_.stateLabel = kit::Hidden(kit::Bind<VCLabel>(this, "StateLabel"));
    c_.chiliLabel = kit::Hidden(kit::Bind<VCLabel>(this, "ChiliLabel"));
    c_.tarvikPanel = require(kit::Hidden(kit::Bind(this, "TarvikPanel")), "TarvikPanel");
    c_.priorityPanel = kit::Hidden(kit::Bind(this, "PriorityPanel"));
    c_.birdPanel = kit::Hidden(kit::Bind(this, "BirdPanel"));
    c_.cowPanel = kit::Hidden(kit::Bind(this, "CowPanel"));
    c_.crownPanel = kit::Hidden(kit::Bind(this, "CrownPanel"));
    c_.spadesPanel = kit::Hidden(kit::Bind(this, "SpadesPanel"));
    c_.conditionLabel = kit::Hidden(kit::Bind<VCLabel>(this, "ConditionLabel"));
    c_.attackLabel = kit::Hidden(kit::Bind<VCLabel>(this, "AttackLabel"));
    c_.estimateLabel = kit::Hidden(kit::Bind<VCLabel>(this, "EstimateLabel"));
    c_.blockTopPanel = require(kit::Hidden(kit::Bind(this, "BlockTopPanel")), "BlockTopPanel");
    c_.blockCenPanel = kit::Hidden(kit::Bind(this, "BlockCenPanel"));
    c_.blockBtmPanel = kit::Hidden(kit::Bind(this, "BlockBtmPanel"));
    c_.histSeperatePanel = kit::Hidden(kit::Bind(this, "HistSeperatePanel"));
    c_.histSeperateLabel =
        require(kit::Hidden(kit::Bind<VCLabel>(this, "HistSeperateLabel")), "HistSeperateLabel");
    c_.histPriceLabel = require(kit::Hidden(kit::Bind<VCLabel>(this, "HistPriceLabel")), "HistPriceLabel");
    c_.histTimeLabel = kit::Hidden(kit::Bind<VCLabel>(this, "HistTimeLabel"));
    c_.histSpreadLabel = kit::Hidden(kit::Bind<VCLabel>(this, "HistSpreadLabel"));
    c_.dotPanel = kit::Hidden(kit::Bind(this, "DotPanel"));
    c_.paramLabel = kit::Hidden(kit::Bind<VCLabel>(this, "ParamLabel"));
    c_.hitBeanLabel = kit::Hidden(kit::Bind<VCLabel>(this, "HitBeanLabel"));
    c_.hitMessageLabel = kit::Hidden(kit::Bind<VCLabel>(this, "HitMessageLabel"));
    c_.filterPanel = require(kit::Hidden(kit::Bind(this, "FilterPanel")), "FilterPanel");
    for (int32_t i = 0; i < kFilterCount; ++i) {
        const std::string name = "FilterButton" + std::to_string(i);
        // With all filter buttons required, OnResize can use them without null tests once it has
        // seen that nothing is missing.
        c_.filterButtons[i] = require(kit::Hidden(kit::Bind<VCButton>(this, name)), name);
        kit::BindHandler(c_.filterButtons[i], this, &ViewStockUI::HandleFilterClick);
    }
    for (int32_t i = 0; i < kRankCount; ++i) {
        const std::string rank = "RankButton" + std::to_string(i);
        // The name is a lookup key and has to match the layout's spelling exactly. Correcting it
        // here alone would make all the arrows count as missing.
        const std::string arrow = "ArrawButton" + std::to_string(i);
        c_.rankButtons[i] = require(kit::Find<VCButton>(this, rank), rank);
        kit::BindHandler(c_.rankButtons[i], this, &ViewStockUI::HandleHeaderClick);
        kit::Show(c_.rankButtons[i], true);
        c_.arrowButtons[i] = require(kit::Hidden(kit::Bind<VCButton>(this, arrow)), arrow);
    }
    // Keeps the two captions as the layout gives them, so that they are still at hand if the
    // header text is changed later.
    if (c_.rankButtons[kEpsHeader])
        c_.epsHeader = c_.rankButtons[kEpsHeader]->caption;
    if (c_.rankButtons[kPerHeader])
        c_.perHeader = c_.rankButtons[kPerHeader]->caption;
    kit::Show(c_.bgPanel, true);
    kit::Show(c_.listPanel, true);
    kit::Show(c_.scrollBar, true);
    // With a control missing the scrolling isn't wired up, since the list or the scroll bar may be
    // the one that is null.
    if (!missingControl_.empty())
        return;
    AddWheelTarget(c_.listPanel, c_.scrollBar);
    // Dragging the list scrolls it: the scroll bar is the controller's target.
    GetScrollCtrl()->SetTarget(c_.scrollBar, false);
}

// Succeeds only if the base class opens the panel and OnCreate noted no missing control. Otherwise
// the panel is closed again, and GetStockPanel of the page frame returns null.
bool ViewStockUI::Open(bool activate) {
    if (!CustomUI::Open(activate))
        return false;
    if (missingControl_.empty())
        return true;
    // Names just the first missing control; a layout that lacks several shows the next one after
    // the first has been added.
    std::fprintf(stderr, "ViewStockUI: the layout lacks the control %s\n", missingControl_.c_str());
    customLoaded_ = false;
    Close();
    return false;
}

void ViewStockUI::OnClose() {
    ClearRows();
    ClearSubscriptions();
    CustomUI::OnClose();
}

// This handler and those below only unpack the event and call the method that does the work. The
// coordinates passed on are relative to the list panel.
void ViewStockUI::HandleListDown(VisualComponent* sender, const VCEventArgs& args) {
    OnTouchDown(sender, args.button, args.x, args.y);
}
void ViewStockUI::HandleListUp(VisualComponent* sender, const VCEventArgs& args) {
    OnTouchUp(sender, args.button, args.x, args.y);
}
void ViewStockUI::HandleListMove(VisualComponent* sender, const VCEventArgs& args) {
    OnTouchMove(sender, args.x, args.y);
}
void ViewStockUI::HandleListPaint(VisualComponent* sender, const VCEventArgs&) {
    DrawRows(sender);
}
void ViewStockUI::HandleHeaderClick(VisualComponent* sender, const VCEventArgs&) {
    OnHeaderClick(sender);
}
void ViewStockUI::HandleFilterClick(VisualComponent* sender, const VCEventArgs&) {
    OnHeaderButton(sender);
}
void ViewStockUI::HandleScrollChange(VisualComponent*, const VCEventArgs&) {
    OnScrollBarChanged();
}

// The array size is deduced from the argument, so the same search serves the filter and the header
// buttons and can't run past either.
template <size_t N>
int32_t ViewStockUI::IndexOf(VCButton* const (&buttons)[N], const VisualComponent* control) {
    // Without this test a null control would match the first empty slot and return its index in
    // place of -1.
    if (!control)
        return -1;
    for (size_t i = 0; i < N; ++i) {
        if (buttons[i] == control)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Takes any index, including one outside the strip, so callers can ask about a fixed position
// without testing first.
bool ViewStockUI::FilterButtonVisible(int32_t index) const {
    return index >= 0 && index < kFilterCount && c_.filterButtons[index] && c_.filterButtons[index]->visible;
}

int32_t ViewStockUI::GetScrollPosition() const {
    return c_.scrollBar ? c_.scrollBar->position : 0;
}

void ViewStockUI::SetScrollPosition(int32_t position) {
    if (c_.scrollBar)
        c_.scrollBar->position = position;
}

// The touched row is kept as an index, not a pointer. If the rows change between press and
// release, the range test keeps a stale index from reaching past the end.
const MyStockInfo* ViewStockUI::GetTouchedRow() const {
    if (touchedRow_ < 0 || touchedRow_ >= static_cast<int32_t>(rows_.size()))
        return nullptr;
    return rows_[static_cast<size_t>(touchedRow_)];
}

// ---- Resize ----

void ViewStockUI::OnResize(int32_t width, int32_t height) {
    // Past this point each control made required in OnCreate is known to exist, which is why the
    // code below uses them without tests.
    if (!missingControl_.empty() || !c_.bgPanel) {
        CustomUI::OnResize(width, height);
        return;
    }
    // The layout is drawn at the list rectangle's design size; the frame asks for that rectangle's size.
    const int32_t w = requestedWidth_ > 0 ? requestedWidth_ : width;
    const int32_t h = requestedHeight_ > 0 ? requestedHeight_ : height;
    // The background panel's hint holds the width and height the layout was drawn for, and
    // ScaleLayout gets them along with the wanted size.
    const auto [designWidth, designHeight] = HintPair(c_.bgPanel);
    ScaleLayout(w, h, designWidth, designHeight);

    VisualComponent& bg = *c_.bgPanel;
    bg.width = w;
    bg.height = h;
    if (VCObjectList* controls = GetControls()) {
        int32_t x = 0, y = 0;
        controls->GetOffset(&x, &y);
        if (x != 0 || y != 0)
            controls->ClearOffset();
    }
    // The bottom edge is taken after the new height is set, since the strip, the list and the
    // scroll bar are all aligned to it.
    const int32_t bgBottom = bg.top + bg.height;

    c_.filterPanel->top = bgBottom - c_.filterPanel->height;
    for (VCButton* button : c_.filterButtons)
        button->top = c_.filterPanel->top;

    // The tops stay where the scaling put them; only the heights stretch to the bottom edge of the
    // background.
    c_.listPanel->height = bgBottom - c_.listPanel->top;
    c_.scrollBar->height = bgBottom - c_.scrollBar->top;

    // Centres the picture and the label below it as one block, counting the label as high as the
    // picture. For a list 400 high and a picture 100 high, the picture starts 100 below the list's
    // top and the label 200 below it.
    c_.noDataPanel->top = c_.listPanel->top + (c_.listPanel->height - 2 * c_.noDataPanel->height) / 2;
    c_.noDataLabel->top = c_.noDataPanel->top + c_.noDataPanel->height;

    // Runs before the early return below, so the rows are sorted again even when no filter button
    // is shown.
    SortRows();

    int32_t shownButtons = 0;
    for (VCButton* button : c_.filterButtons)
        shownButtons += button->visible ? 1 : 0;
    // From six shown buttons on, one extra slot is counted because the button at index 5 is two
    // slots wide. Six buttons in a strip of 700 give seven slots of 100, with 200 for that button.
    const int32_t slots = shownButtons + (shownButtons >= 6 ? 1 : 0);
    if (slots == 0)
        return;
    const int32_t unit = c_.filterPanel->width / slots;
    for (int32_t i = 0; i < kFilterCount; ++i) {
        // Each button starts at the left edge. The loop below then moves each visible one to the
        // right end of the visible one before it, so hidden buttons leave no gap.
        c_.filterButtons[i]->left = bg.left;
        c_.filterButtons[i]->width = (slots > 5 && i == 5) ? 2 * unit : unit;
    }
    const VCButton* previous = nullptr;
    for (VCButton* button : c_.filterButtons) {
        if (!button->visible)
            continue;
        if (previous)
            button->left = previous->left + previous->width;
        previous = button;
    }
}

// ---- Filter strip ----

void ViewStockUI::OnHeaderButton(VisualComponent* button) {
    // The strip holds two groups in which one button is down at a time: 0 to 4 choose a price
    // range, 6 and up choose a rule. Index 5 enters neither branch; its own state is read by
    // ApplyFilter.
    const int32_t index = IndexOf(c_.filterButtons, button);
    if (index >= 0 && index <= 4) {
        for (int32_t i = 0; i <= 4; ++i) {
            if (c_.filterButtons[i])
                c_.filterButtons[i]->down = false;
        }
        c_.filterButtons[index]->down = true;
        filterIndex_ = index;
        // The range travels in the button's hint, so the layout can change the limits without a
        // change here.
        const auto [low, high] = HintPair(button);
        filterLow_ = low;
        filterHigh_ = high;
    } else if (index >= 6) {
        for (int32_t i = 6; i < kFilterCount; ++i) {
            if (c_.filterButtons[i])
                c_.filterButtons[i]->down = false;
        }
        c_.filterButtons[index]->down = true;
        filterIndex_ = index;
    }
    // The filter decides which rows are shown and lays them out; the visible rows can be updated
    // only after that.
    ApplyFilter();
    UpdateVisibleRows();
}

void ViewStockUI::ApplyFilter() {
    // The visible buttons choose the mode: button 0 stands for the price ranges, button 6 for the
    // rules. If neither is visible, the rows keep their shown flags and are just laid out again.
    if (FilterButtonVisible(0)) {
        // Dimmed rows are dropped only while button 5 is visible and not pressed. Pressing it
        // brings them back, subject to the price range.
        const bool dropDimmed = FilterButtonVisible(5) && !c_.filterButtons[5]->down;
        for (MyStockInfo* row : rows_) {
            row->shown = true;
            // The lower limit is excluded and the upper one included: for 10 to 50, a price of 10
            // is hidden and 50 is shown, so adjoining ranges don't share a row. A row without a
            // price passes every range.
            if (dropDimmed && row->dimmed)
                row->shown = false;
            else if (row->lastPrice > 0.0 && (row->lastPrice <= filterLow_ || row->lastPrice > filterHigh_))
                row->shown = false;
        }
    } else if (FilterButtonVisible(6)) {
        const VCButton* tab = filterIndex_ >= 0 && filterIndex_ < kFilterCount ? c_.filterButtons[filterIndex_] : nullptr;
        const std::string hint = tab ? tab->hint : std::string();
        for (MyStockInfo* row : rows_) {
            // A button without a hint has no rule and shows every row.
            if (hint.empty()) {
                row->shown = true;
                continue;
            }
            // Type 1 is tested with high and type 2 with low. With the values 9.5 and 7.2, a type
            // 1 row meets its rule and "&" shows it, while a type 2 row fails and appears under
            // "!". Rows of other types are hidden by both.
            const bool high = row->extraValue1 >= 9.0f && row->extraValue2 >= 7.0f;
            const bool low = row->extraValue1 <= 9.0f && row->extraValue2 <= 7.0f;
            const bool rule = row->typeCode == 1 ? high : low;
            const bool typed = row->typeCode == 1 || row->typeCode == 2;
            if (hint[0] == '&')
                row->shown = typed && rule;
            else if (hint[0] == '!')
                row->shown = typed && !rule;
            else
                row->shown = false;
        }
    }
    LayoutRows();
}

// ---- Sort headers ----

void ViewStockUI::OnHeaderClick(VisualComponent* button) {
    // All arrows are hidden first, so at most the one of the current column is shown afterwards.
    for (VCButton* arrow : c_.arrowButtons)
        kit::Show(arrow, false);
    const int32_t column = IndexOf(c_.rankButtons, button);
    // Clicks on one header cycle through three states: 1 with the arrow down, 2 with it up, then 0
    // with no arrow. Another header starts at 1.
    if (column == sortColumn_) {
        if (sortState_ > 1) {
            sortState_ = 0;
            delays_.sort = 0.5f;
            return;
        }
        ++sortState_;
    } else {
        sortColumn_ = column;
        sortState_ = 1;
    }
    // A header of -1 (no column) shows no arrow.
    if (sortColumn_ >= 0 && sortColumn_ < kRankCount) {
        if (VCButton* arrow = c_.arrowButtons[sortColumn_]) {
            arrow->down = sortState_ == 1;
            arrow->Show();
        }
    }
    // The rows aren't sorted here. Only the delay is set, and a further click within it simply
    // sets it again.
    delays_.sort = 0.5f;
}

void ViewStockUI::SetSortColumn(int32_t column) {
    if (column < 0 || column >= kRankCount)
        return;
    sortColumn_ = column;
    // State 0 on the same column makes the call below step to 1, so the column begins in its first
    // sort state even if it was already the current one.
    sortState_ = 0;
    OnHeaderClick(c_.rankButtons[column]);
}

// ---- Touch ----

MyStockInfo* ViewStockUI::RowAt(int32_t x, int32_t y) const {
    if (!c_.listPanel)
        return nullptr;
    const VisualComponent& list = *c_.listPanel;
    if (!StockListInside(x, list.left, list.width))
        return nullptr;
    const int32_t scroll = GetScrollPosition();
    for (MyStockInfo* row : rows_) {
        if (row->shown && StockListInside(y, row->rowTop + list.top - scroll, row->rowHeight))
            return row;
    }
    return nullptr;
}

void ViewStockUI::OnTouchDown(VisualComponent* panel, int32_t, int32_t x, int32_t y) {
    GetScrollCtrl()->TouchDown(x, y);
    // Cleared before the tests, so a press outside the rows can't leave the row of an earlier
    // touch behind.
    touchedRow_ = -1;
    if (!panel)
        return;
    const MyStockInfo* row = RowAt(x + panel->left, y + panel->top);
    for (size_t i = 0; row && i < rows_.size(); ++i) {
        if (rows_[i] == row)
            touchedRow_ = static_cast<int32_t>(i);
    }
}

void ViewStockUI::OnTouchMove(VisualComponent*, int32_t x, int32_t y) {
    GetScrollCtrl()->TouchMove(x, y);
}

void ViewStockUI::OnTouchUp(VisualComponent* panel, int32_t, int32_t x, int32_t y) {
    UI_ScrollCtrl* scroll = GetScrollCtrl();
    // The controller gets the release before any early return, so that each press it saw is also
    // ended.
    scroll->TouchUp(x, y);
    MyStockInfo* touched = const_cast<MyStockInfo*>(GetTouchedRow());
    touchedRow_ = -1;
    // A finger that has moved further than the threshold was scrolling the list, and a scroll must
    // not select a row.
    if (!panel || !touched || scroll->GetTravelled() > kDragThreshold)
        return;
    // The release must be on the row that was pressed; sliding onto a neighbour cancels the tap.
    if (RowAt(x + panel->left, y + panel->top) != touched)
        return;
    // The row controls exist once, placed as for a row at the list's top, and are shifted to the
    // touched row. With the panel's top at 100, a row top of 300 and a scroll of 250, the shift is
    // -50, so a control at 110 is tested from 60 within the panel.
    const int32_t shiftY = touched->rowTop - panel->top - GetScrollPosition();
    auto hit = [&](const VisualComponent* control) {
        return control && StockListInside(x, control->left - panel->left, control->width) &&
               StockListInside(y, control->top + shiftY, control->height);
    };
    // The industry label and the warning panel open their own pages and return, so a tap on them
    // leaves the selection as it was.
    if (hit(c_.industryLabel)) {
        if (PageHost* host = GetHost())
            host->OpenStockIndustryPage(touched->stockNo);
        return;
    }
    if (!touched->warningLines.empty() && hit(c_.warningPanel)) {
        if (PageHost* host = GetHost())
            host->OpenWarningPage(touched->warningLines);
        return;
    }
    // The flags must be set before the owner is told: the page frame calls back into
    // FindAndScrollTo, which only accepts a selected row.
    for (MyStockInfo* row : rows_)
        row->selected = false;
    touched->selected = true;
    TellOwner(touched);
}

void ViewStockUI::OpenTouchedRowIndustry() {
    const MyStockInfo* touched = GetTouchedRow();
    if (!touched)
        return;
    if (PageHost* host = GetHost())
        host->OpenStockIndustryPage(touched->stockNo);
}

// ---- Selection ----

void ViewStockUI::TellOwner(const MyStockInfo* row) {
    if (!owner_)
        return;
    if (row)
        owner_->SelectStock(row->stockNo, row->convertibleBonds);
    else
        owner_->SelectStock(std::string(), std::string());
}

void ViewStockUI::SelectStock(const std::string& rowKey) {
    const MyStockInfo* chosen = nullptr;
    for (MyStockInfo* row : rows_) {
        // Sets or clears the flag on each row, so the earlier selection goes away in the same
        // pass. A key that matches no row leaves nothing selected, and the owner is told so.
        row->selected = row->rowKey == rowKey;
        if (row->selected)
            chosen = row;
    }
    TellOwner(chosen);
}

bool ViewStockUI::FindAndScrollTo(const std::string& stockNo) {
    if (stockNo.empty())
        return false;
    const int32_t p = GetScrollPosition();
    const int32_t listHeight = c_.listPanel ? c_.listPanel->height : 0;
    int32_t target = 0;
    bool matched = false;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const MyStockInfo& row = *rows_[i];
        // The number alone isn't enough, as the row must also be the selected one. This lets the
        // page frame use the result as "the stock is selected in the list".
        if (row.stockNo != stockNo || !row.selected)
            continue;
        const int64_t t = row.rowTop;
        const int64_t h = row.rowHeight;
        // A row above the view is put at the top, one below it at the bottom, and one fully
        // visible doesn't move the list. With a height of 400 and a position of 100, a row at 450
        // that is 60 high gives 110.
        if (t - p <= 0)
            target = row.rowTop;
        else if (t - p + h >= listHeight)
            target = static_cast<int32_t>(std::clamp<int64_t>(t + h - listHeight, INT32_MIN, INT32_MAX));
        else
            target = p;
        // SelectNextRow and SelectPreviousRow step from the index stored here, so they depend on
        // this method having found the current row.
        scrollStockNo_ = stockNo;
        scrollRowIndex_ = static_cast<int32_t>(i);
        matched = true;
    }
    if (c_.scrollBar)
        c_.scrollBar->position = std::min(target, c_.scrollBar->max);
    return matched;
}

// Gives null when the selected row is filtered out. The row still belongs to the list, so a caller
// that keeps it must copy it.
MyStockInfo* ViewStockUI::FindSelectedRow() const {
    for (MyStockInfo* row : rows_) {
        if (row->shown && row->selected)
            return row;
    }
    return nullptr;
}

void ViewStockUI::SelectNextRow() {
    const int32_t count = static_cast<int32_t>(rows_.size());
    // Nothing happens before a row has been found by FindAndScrollTo, or at the last row: the
    // selection doesn't wrap.
    if (scrollRowIndex_ < 0 || scrollRowIndex_ >= count - 1)
        return;
    for (int32_t i = scrollRowIndex_ + 1; i < count; ++i) {
        if (!rows_[static_cast<size_t>(i)]->shown)
            continue;
        for (MyStockInfo* row : rows_)
            row->selected = false;
        rows_[static_cast<size_t>(i)]->selected = true;
        // The owner's answer runs FindAndScrollTo, which scrolls to the new row and moves the
        // stored index, so the next key press goes on from there.
        TellOwner(rows_[static_cast<size_t>(i)]);
        return;
    }
}

void ViewStockUI::SelectPreviousRow() {
    if (scrollRowIndex_ <= 0)
        return;
    // The list may have become shorter since the index was stored. With an index of 10 and five
    // rows left, the search starts at row 4.
    const int32_t start = std::min(scrollRowIndex_ - 1, static_cast<int32_t>(rows_.size()) - 1);
    for (int32_t i = start; i >= 0; --i) {
        if (!rows_[static_cast<size_t>(i)]->shown)
            continue;
        for (MyStockInfo* row : rows_)
            row->selected = false;
        rows_[static_cast<size_t>(i)]->selected = true;
        TellOwner(rows_[static_cast<size_t>(i)]);
        return;
    }
}
