// The combined-strategy page: creation, show, geometry, the per-frame step and the messages.
#include "screens/strategy/ConbinePageframeUI.h"

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "net/FinancialDrexoStomp.h"
#include "screens/lists/ViewStockUI.h"
#include "ui/PageArea.h"
#include "ui/PageHost.h"
#include "ui/UIMessage.h"

#include <algorithm>
#include <cstdio>

// Finds and wires the page's controls, puts the page back into list mode on each show, sizes its
// columns and feeds condition results into the rows. Creation stores the control pointers; show,
// layout and the per-frame step do nothing of their own until the control set is complete. A show
// first restores the layout and evaluation state, then asks the service for the tactics. From then
// on the per-frame step sends whatever waits: a held tactics read, a pending condition, topic
// subscriptions. Messages bring the topic bodies back, matched to a row of rows_ by its
// subscription id, and a lost feed clears those ids so that the per-frame step subscribes again.
ConbinePageframeUI::ConbinePageframeUI() = default;

ConbinePageframeUI::~ConbinePageframeUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Creation

bool ConbinePageframeUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void ConbinePageframeUI::OnCreate(UIBindings* bindings) {
    // Runs first because the required list below reads inherited controls, such as editButton_,
    // addButton_ and bgPanel_, which this method does not bind itself.
    ViewPageframeUI::OnCreate(bindings);
    using Self = ConbinePageframeUI;
    const PickGridControls controls = PickGrid::FindControls(this);
    grid_.SetControls(controls);
    kit::BindHandler(controls.panel, this, &Self::OnCatalogTouchDown, kHandlerMouseDown);
    kit::BindHandler(controls.panel, this, &Self::OnCatalogTouchUp, kHandlerMouseUp);
    kit::BindHandler(controls.panel, this, &Self::PaintCatalog, kHandlerPaint);
    for (VCButton* button : controls.funcButtons)
        kit::BindHandler(button, this, &Self::OnFuncButton);
    // One scroll bar serves both the catalog and the card column, so its position and range belong
    // to whichever of the two was laid out last.
    scrollBar_ = controls.scrollBar;
    filterButton_ = kit::Bind<VCButton>(this, "FilterButton", &Self::OnFilterButton);
    okButton_ = kit::Hidden(kit::Bind<VCButton>(this, "OkButton", &Self::OnOkButton));
    confirmButton_ = kit::Hidden(kit::Bind<VCButton>(this, "ConfirmButton", &Self::OnConfirmButton));
    cancelButton_ = kit::Hidden(kit::Bind<VCButton>(this, "CancelButton", &Self::OnCancelButton));
    newButton_ = kit::Hidden(kit::Bind<VCButton>(this, "NewButton", &Self::OnNewButton));
    cardPanel_ = kit::Bind(this, "ConditionListPanel", &Self::OnCardsTouchDown, kHandlerMouseDown);
    kit::BindHandler(cardPanel_, this, &Self::OnCardsTouchUp, kHandlerMouseUp);
    kit::BindHandler(cardPanel_, this, &Self::OnCardsTouchMove, kHandlerMouseMove);
    kit::BindHandler(cardPanel_, this, &Self::PaintCards, kHandlerPaint);
    // Drawing templates: drawn in place by the paint handlers, never shown themselves.
    for (int32_t i = 0; i < 3; ++i) {
        boardButtons_[i] = kit::Hidden(kit::Bind<VCButton>(this, "BoardButton" + std::to_string(i)));
        boardPanels_[i] = kit::Hidden(kit::Bind(this, "BoardPanel" + std::to_string(i)));
    }
    nameLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NameLabel"));
    dotPanel_ = kit::Hidden(kit::Bind(this, "DotPanel"));
    delPanel_ = kit::Hidden(kit::Bind(this, "DelPanel"));
    startButton_ = kit::Hidden(kit::Bind<VCButton>(this, "StartButton"));
    editableButton_ = kit::Hidden(kit::Bind<VCButton>(this, "EditableButton"));
    conditionLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "ConditionLabel"));
    hintLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "HintLabel"));
    noDataPanel_ = kit::Hidden(kit::Bind(this, "NoDataPanel"));
    noDataLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NoDataLabel"));
    nameEdit_ = kit::Bind<VCEdit>(this, "NameEdit");

    // Pairs each layout name with the pointer found for it. A control that a later method uses
    // unchecked belongs in this list, because ControlsComplete() is the only guard those methods
    // have.
    kit::Required required = {{"BrokerListPanel", controls.panel},
                              {"LongButton", controls.longButton},
                              {"ShortButton", controls.shortButton},
                              {"FuncButton0", controls.funcButtons[0]},
                              {"FuncButton1", controls.funcButtons[1]},
                              {"TopLabel", controls.topLabel},
                              {"ScrollBar3", scrollBar_},
                              {"FilterButton", filterButton_},
                              {"OkButton", okButton_},
                              {"ConfirmButton", confirmButton_},
                              {"CancelButton", cancelButton_},
                              {"NewButton", newButton_},
                              {"ConditionListPanel", cardPanel_},
                              {"NameLabel", nameLabel_},
                              {"DotPanel", dotPanel_},
                              {"DelPanel", delPanel_},
                              {"StartButton", startButton_},
                              {"EditableButton", editableButton_},
                              {"ConditionLabel", conditionLabel_},
                              {"HintLabel", hintLabel_},
                              {"NoDataPanel", noDataPanel_},
                              {"NoDataLabel", noDataLabel_},
                              {"NameEdit", nameEdit_},
                              {"EditButton", editButton_},
                              {"AddButton", addButton_},
                              {"BgPanel", bgPanel_},
                              {"BgBasePanel", bgBasePanel_},
                              {"StockListPanel", stockListPanel_},
                              {"PageButton0", GetPageButton(0)},
                              {"PageButton1", GetPageButton(1)}};
    for (int32_t i = 0; i < 3; ++i) {
        required.emplace_back("BoardButton" + std::to_string(i), boardButtons_[i]);
        required.emplace_back("BoardPanel" + std::to_string(i), boardPanels_[i]);
    }
    // On a miss the wheel target is not registered; the page's own show, layout and frame steps
    // then stop at their ControlsComplete() checks.
    if (!RequireControls(required))
        return;
    AddWheelTarget(controls.panel, scrollBar_);
}

// ---------------------------------------------------------------------------------------------------------
// Show and geometry

void ConbinePageframeUI::OnVisibleChanged(bool visible) {
    ViewPageframeUI::OnVisibleChanged(visible);
    // Raised on hides as well as shows, so a save sent at count 3 finds 4 after a hide and 5 after
    // the next show, and cannot mistake the new showing for its own.
    ++showing_;
    if (!visible) {
        // The row requests and the tactics read end with the showing, and a waiting read is
        // forgotten because the next show asks afresh. saveKeep_ is deliberately not released
        // here: saves outlive a hide.
        keeps_.ReleaseAll();
        tacticsKeep_.ReleaseAll();
        tacticsSet_ = KeepId::kNone;
        readHeld_ = false;
        return;
    }
    if (!ControlsComplete())
        return;
    if (PageHost* host = GetHost()) {
        host->ShowPageFrame(PageHost::kBarExit | PageHost::kBarLogout | PageHost::kBarSearch);
    }
    // The list mode: the card column, no editor, no edit handles.
    kit::Show(cardPanel_, true);
    kit::ShowAll({okButton_, cancelButton_, newButton_, hintLabel_, confirmButton_}, false);
    ShowCatalog(false);
    // Needs the card panel shown already: its visibility decides whether the cards or the catalog
    // get laid out.
    FitToMainFrame();
    BuildCodeMaps();
    LoadGroups();
    ResetEvaluation();
    // Goes through the side button's own handler, so the side chosen before the hide stays chosen.
    // The side doubles as the index into funcButtons, of which 0 and 1 are required at creation.
    OnFuncButton(grid_.GetControls().funcButtons[grid_.GetSide()], VCEventArgs());
    // ScrollBar3 serves the card column again.
    scrollBar_->position = 0;
    // A second layout in the same show, needed because the scroll position was reset after the one
    // in FitToMainFrame().
    LayoutCards();
    kit::Show(addButton_, true);
    editButton_->down = false;
    kit::Show(editButton_, true);
    editMode_ = false;
    // Update() scrolls for a dragged card without looking at edit mode, so a drag cut off by a
    // hide must be cleared here or it would go on in the new showing.
    pressedCard_ = draggedCard_ = kNoCard;
    for (TacticCard& card : cards_)
        card.editing = false;
    if (PageHost* host = GetHost())
        host->MarkAlertsShown();
    // Every show reloads the tactics from the service, which drops whatever was parked before.
    KeepTacticsSet();
    // Comes after the set is kept, since this call only asks for it. With a save still out the
    // read is held, and Update() tries again.
    AskTacticsRead();
}

// Works from the page height down: the panel's bottom edge places the buttons, and the OK button's
// top then limits the catalog. With bgPanel_ at top 40 and height 600 the bottom is 640; an OK
// button 30 high goes to 610, and a catalog panel at top 100 gets height 510. The card column runs
// on to 640.
void ConbinePageframeUI::FitToMainFrame() {
    if (!ControlsComplete())
        return;
    const int32_t h = std::max(PageAreaHeight(*this, *bgPanel_), 0);
    bgPanel_->height = h;
    const int32_t bottom = bgPanel_->top + h;
    okButton_->top = bottom - okButton_->height;
    // Uses the OK button's height, not its own, so that both buttons share the same top edge.
    confirmButton_->top = bottom - okButton_->height;
    cancelButton_->top = okButton_->top;
    kit::StretchDownTo(bottom, {cardPanel_, bgBasePanel_, stockListPanel_});
    VisualComponent* catalogPanel = grid_.GetControls().panel;
    // A catalog panel that starts below the OK button's top gets height 0 instead of a negative
    // one.
    catalogPanel->height = std::max(okButton_->top - catalogPanel->top, 0);
    scrollBar_->height = catalogPanel->height;
    SetSize(bgPanel_->width, bgPanel_->height);
    for (int32_t i = 0; i < kPageButtonCount; ++i)
        kit::Show(GetPageButton(i), i <= 1);
    // Only the visible column is laid out, because both would otherwise write to the shared scroll
    // bar.
    if (cardPanel_->visible)
        LayoutCards();
    else
        LayoutCatalog();
    PlaceStockPanel();
    PlaceShownPanel();
}

// ---------------------------------------------------------------------------------------------------------
// The per-frame step

void ConbinePageframeUI::Update(float dt) {
    // The base step runs even while the page is hidden; the steps below do not.
    ViewPageframeUI::Update(dt);
    if (!IsVisible() || !ControlsComplete())
        return;
    // A press held on a card in edit mode becomes a drag.
    if (editMode_ && holdCountdown_ > 0.0f && pressedCard_ != kNoCard && draggedCard_ == kNoCard) {
        // Counts down by frame time: from 0.25 with frames of 0.1 it reaches 0.15, 0.05 and then
        // -0.05, so the drag starts on the third frame.
        holdCountdown_ -= dt;
        if (holdCountdown_ <= 0.0f) {
            // The card moves from pressed to dragged, so the two are not set together and this
            // block stops matching.
            draggedCard_ = pressedCard_;
            pressedCard_ = kNoCard;
        }
    }
    if (draggedCard_ != kNoCard) {
        // The pointer is measured within the card panel. At a height of 400, a position up to 10
        // scrolls back by 10 and one from 390 scrolls on by 10, each frame.
        if (pointerY_ <= kEdgeScroll)
            scrollBar_->position -= kEdgeScroll;
        else if (pointerY_ >= cardPanel_->height - kEdgeScroll)
            scrollBar_->position += kEdgeScroll;
        // The inner maximum keeps the upper bound from dropping below 0, as std::clamp requires
        // bounds in order.
        scrollBar_->position = std::clamp(scrollBar_->position, 0, std::max(scrollBar_->max, 0));
    }

    if (readHeld_)
        AskTacticsRead();
    if (pendingFlag_) {
        // Cleared before the call, so a condition that becomes pending during the call is kept for
        // the next frame.
        pendingFlag_ = false;
        RequestCondition(pendingSide_, pendingTextId_);
    }
    // Topic rows subscribe once due; the topic's last body gives their stocks at once.
    for (size_t i = 0; i < rows_.size(); ++i) {
        // A row not yet due holds "1", which is not empty, so it is skipped just like a subscribed
        // one. Rows without a topic get their stocks another way.
        if (!rows_[i].subscriptionId.empty() || rows_[i].topic.empty())
            continue;
        // Topic and text id are copied, and the loop goes by index, because reading the stocks may
        // change rows_.
        const std::string topic = rows_[i].topic;
        const int32_t textId = rows_[i].textId;
        if (FinancialDrexoStomp::SubscribeTopic(topic, rows_[i].subscriptionId))
            ReadConditionStocks(FinancialDrexoStomp::GetLastBody(topic), textId);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Messages

void ConbinePageframeUI::OnMessage(const UIMessage& message, bool* handled) {
    // A hidden page drops the message altogether; the base class does not see it either.
    if (!IsVisible())
        return;
    switch (message.id) {
        case FinancialDrexoStomp::kMsgData: {
            char id[32];
            // Rebuilds the id a subscribed row holds: a p1 of 7 gives "sub-7". Rows holding "1" or
            // nothing cannot match, and without a match the message goes on to the base class.
            std::snprintf(id, sizeof id, "sub-%d", static_cast<int32_t>(message.p1));
            for (const ConditionRow& row : rows_) {
                if (row.subscriptionId == id) {
                    // Copies: filling the rows may change them.
                    const std::string topic = row.topic;
                    const int32_t textId = row.textId;
                    ReadConditionStocks(FinancialDrexoStomp::GetLastBody(topic), textId);
                    *handled = true;
                    // Leaves at once, since the loop over rows_ may no longer be valid after the
                    // read.
                    return;
                }
            }
            break;
        }
        case FinancialDrexoStomp::kMsgError:
        case PageHost::kMsgFeedsClosed:
            // Topic rows subscribe again on the next frame.
            for (ConditionRow& row : rows_) {
                // A row marked "1" keeps its mark; clearing it would subscribe the row before its
                // turn.
                if (!row.topic.empty() && row.subscriptionId != "1")
                    row.subscriptionId.clear();
            }
            break;
        case PageHost::kMsgNoticeLongShort:
            // Text 6592 takes the alert symbols of argument 1 and 6597 those of argument 0.
            // Without a host an empty text is passed on.
            FillConditionRow(6592, [this] {
                std::string text;
                if (PageHost* host = GetHost())
                    host->JoinAlertSymbols(1, text);
                return text;
            }());
            FillConditionRow(6597, [this] {
                std::string text;
                if (PageHost* host = GetHost())
                    host->JoinAlertSymbols(0, text);
                return text;
            }());
            *handled = true;
            return;
        case kMsgDayReset:
            // The day's rows are gone: no row stays remembered as the selected one.
            if (ViewStockUI* panel = stockPanel_.GetOpened())
                panel->ForgetScrollStock();
            break;
        default:
            break;
    }
    // Errors, closed feeds and the day reset also reach the base class, as their cases leave the
    // message unhandled.
    if (!*handled)
        ViewPageframeUI::OnMessage(message, handled);
}
