// The Tarvik intraday chart panel's fields, binding, layout and resizing, and the handlers of its buttons and
// check boxes.
#include "screens/analysis/AnalyseTarvikRealtimeChartUI.h"

#include <algorithm>
#include <string>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCObjectList.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/UserProfile.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "ui/ScreenKit.h"

namespace {

// Binds the controls of the intraday chart panel, places its panes and answers its buttons and
// check boxes, on top of IntradayChartPanel. OnCreate looks the controls up by name and hands the
// needed ones to CompleteLayout. LayOutPanes stretches the panes and calls ApplyFullMode, which
// reads FullButton's state and stacks the signal strip, its switches and FullButton; a click on
// FullButton takes the same path. Two day groups have two sets of check boxes each, one for the
// group on and one for it off, and ShowDayGroup shows one set at a time. funcTab and listTab_
// remember the chosen tabs.
std::unique_ptr<CustomUI> MakeTarvikChartPanel(SelectedStock& stock_) {
    return std::make_unique<AnalyseTarvikRealtimeChartUI>(&stock_);
}

}  // namespace

// Ties the panel's name to its factory; no panel is built here, that waits until the factory is
// called.
void RegisterAnalyseTarvikRealtimeChartUI() {
    RegisterAnalysisPanel("AnalyseTarvikRealtimeChartUI", &MakeTarvikChartPanel);
}

AnalyseTarvikRealtimeChartUI::AnalyseTarvikRealtimeChartUI(SelectedStock* selected)
    : IntradayChartPanel(selected) {
    MakeDocuments({htmlDocs_, legendDocs_});
}

AnalyseTarvikRealtimeChartUI::~AnalyseTarvikRealtimeChartUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Binding

void AnalyseTarvikRealtimeChartUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseTarvikRealtimeChartUI;
    // Templates and stamps are hidden; their listener is the panel and their handlers stay.
    BindTemplates(this);
    bgPanel_ = kit::Bind(this, "BgPanel");
    realTimePanel_ = charts::BindChartPane(this, "RealTimePanel", &Self::OnChartPointerMove,
                                           &Self::OnChartDoubleClick, &Self::OnChartPaint);
    realTimeVolumePanel_ = kit::Bind(this, "RealTimeVolumePanel", &Self::OnVolumePaint, kHandlerPaint);
    midiumPanel_ = kit::Hidden(kit::Bind(this, "MidiumPanel"));
    breakfirstPanel_ = kit::Hidden(kit::Bind(this, "BreakfirstPanel"));
    jokerPanel_ = kit::Hidden(kit::Bind(this, "JokerPanel"));
    fullButton_ = kit::Bind<VCButton>(this, "FullButton", &Self::OnFullButton);
    // The full-size panes use the same handlers as the normal ones, so a change to those handlers
    // affects both sizes. They start hidden; ApplyFullMode settles which size shows.
    fullRealPanel_ = kit::Hidden(charts::BindChartPane(this, "FullRealPanel", &Self::OnChartPointerMove,
                                                       &Self::OnChartDoubleClick, &Self::OnChartPaint));
    fullVolumePanel_ = kit::Hidden(kit::Bind(this, "FullVolumePanel", &Self::OnVolumePaint, kHandlerPaint));
    // Bind attaches one handler, here for the mouse press; the painter is added to the same
    // control by BindHandler.
    triggerListPanel_ = kit::Bind(this, "TriggerListPanel", &Self::OnSignalStripDown, kHandlerMouseDown);
    kit::BindHandler(triggerListPanel_, this, &Self::OnSignalStripPaint, kHandlerPaint);
    for (size_t i = 0; i < bullButton_.size(); ++i) {
        bullButton_[i] = kit::Hidden(kit::Bind<VCButton>(this, "BullButton" + std::to_string(i)));
        bearButton_[i] = kit::Hidden(kit::Bind<VCButton>(this, "BearButton" + std::to_string(i)));
    }
    kit::BindFamily(this, dayButton_, "DayButton", &Self::OnDayButtonRelease, kHandlerMouseUp);
    kit::BindFamily(this, lastCheckBox_, "LastCheckBox", &Self::OnLastCheckBoxClick);
    kit::BindFamily(this, todayCheckBox_, "TodayCheckBox", &Self::OnTodayCheckBoxClick);
    kit::BindFamily(this, lastOnCheckBox_, "LastonCheckBox", &Self::OnLastOnCheckBoxClick);
    kit::BindFamily(this, todayOnCheckBox_, "TodayonCheckBox", &Self::OnTodayOnCheckBoxClick);
    fivePricePanel_ = kit::Bind(this, "FivePricePanel", &Self::OnNothing, kHandlerMouseDown);
    kit::BindHandler(fivePricePanel_, this, &Self::OnFivePricePaint, kHandlerPaint);
    description_ = kit::Hidden(kit::Bind<VCHTMLViewer>(this, "Description"));
    lockButton_ = kit::Hidden(kit::Bind<VCButton>(this, "LockButton", &Self::OnLockButton));
    modeButton_ = kit::Bind<VCButton>(this, "ModeButton", &Self::OnModeButtonClick);
    cdpButton_ = kit::Bind<VCButton>(this, "CdpButton", &Self::OnCdpButtonRelease, kHandlerMouseUp);
    settingButton_ = kit::Bind<VCButton>(this, "SettingButton", &Self::OnSettingButtonClick);
    // The lower panes follow the pointer as the price pane does.
    bigPanel_ = charts::BindChartPane(this, "BigPanel", &Self::OnChartPointerMove, &Self::OnChartDoubleClick,
                                      &Self::OnBigPanelPaint);
    netFundsPanel_ = charts::BindChartPane(this, "NetFundsPanel", &Self::OnChartPointerMove,
                                           &Self::OnChartDoubleClick, &Self::OnNetFundsPaint);
    kit::BindFamily(this, funcButton_, "FuncButton", &Self::OnFuncButtonRelease, kHandlerMouseUp);
    kit::BindFamily(this, menuButton_, "MenuButton", &Self::OnMenuButtonRelease, kHandlerMouseUp);
    detailListBox_ = charts::BindTradeList(this, &Self::OnListDown, &Self::OnListMove, &Self::OnListUp,
                                           &Self::OnDetailItemPaint);
    itemListPanel_ = kit::Bind(this, "ItemListPanel", &Self::OnSignalListPaint, kHandlerPaint);
    boardPanel_ = kit::Hidden(kit::Bind(this, "BoardPanel"));
    triggerPanel_ = kit::Hidden(kit::Bind(this, "TriggerPanel"));
    linePanel_ = kit::Hidden(kit::Bind(this, "LinePanel"));
    triggerLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "TriggerLabel"));
    nameLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NameLabel"));
    timeLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "TimeLabel"));
    messageLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "MessageLabel"));
    priceLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "PriceLabel"));
    stateLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "StateLabel"));
    decLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "DecLabel"));
    noneLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NoneLabel"));
    scrollBar1_ = kit::Bind<VCScrollBar>(this, "ScrollBar1");
    // The wheel target below checks both controls itself, because the list of required controls is
    // handed over only at the end of this method.
    AttachToLayout(bindings);
    if (itemListPanel_ && scrollBar1_)
        AddWheelTarget(itemListPanel_, scrollBar1_);

    // The handlers and painters use every one of these unchecked.
    kit::Required required{{"YPanel", yPanel_},
                           {"MidiumPanel", midiumPanel_},
                           {"BreakfirstPanel", breakfirstPanel_},
                           {"JokerPanel", jokerPanel_},
                           {"TriggerListPanel", triggerListPanel_},
                           {"SettingButton", settingButton_},
                           {"LargeNameLabel", largeNameLabel_},
                           {"ItemListPanel", itemListPanel_},
                           {"BoardPanel", boardPanel_},
                           {"TriggerPanel", triggerPanel_},
                           {"LinePanel", linePanel_},
                           {"TriggerLabel", triggerLabel_},
                           {"NameLabel", nameLabel_},
                           {"TimeLabel", timeLabel_},
                           {"MessageLabel", messageLabel_},
                           {"PriceLabel", priceLabel_},
                           {"StateLabel", stateLabel_},
                           {"DecLabel", decLabel_},
                           {"NoneLabel", noneLabel_},
                           {"ScrollBar1", scrollBar1_},
                           {"NoDataLabel4", noDataLabels_[3]}};
    // Whole families are required, because the handlers index them without a check, as
    // dayButton_[1] or menuButton_[1].
    kit::RequireAll(required, "BullButton", bullButton_);
    kit::RequireAll(required, "BearButton", bearButton_);
    kit::RequireAll(required, "DayButton", dayButton_);
    kit::RequireAll(required, "LastCheckBox", lastCheckBox_);
    kit::RequireAll(required, "TodayCheckBox", todayCheckBox_);
    kit::RequireAll(required, "LastonCheckBox", lastOnCheckBox_);
    kit::RequireAll(required, "TodayonCheckBox", todayOnCheckBox_);
    kit::RequireAll(required, "FuncButton", funcButton_);
    kit::RequireAll(required, "MenuButton", menuButton_);
    // Comes last, when the list is full. ApplyFullMode and SelectFuncTab do nothing while
    // ControlsComplete() is false.
    CompleteLayout(required);
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseTarvikRealtimeChartUI::LayOutPanes(int32_t bottom) {
    kit::StretchDownTo(bottom, {bigBasePanel_, bigPanel_, netFundsPanel_, detailBasePanel_,
                                static_cast<VisualComponent*>(detailListBox_), itemListPanel_,
                                static_cast<VisualComponent*>(scrollBar1_)});
    // Follows the stretching, so that the fit works on the list box's new height.
    fitTradeList_(*detailListBox_);
    // The full-size price pane leaves room under it for the hour axis, the signal strip and FullButton's row.
    fullRealPanel_->height = std::max(0, bottom - (fullRealPanel_->top + triggerListPanel_->height +
                                                   xPanel_->height + fullButton_->height));
    // The pane heights must be set before this, as the strip is placed under the price pane. The
    // max above keeps a small window from giving a negative height: bottom 150, with 100 above the
    // pane and 80 below it, would give -30 and becomes 0.
    ApplyFullMode();
    LayoutTimeLabels();
    UpdateScales();
    LayoutSignalRows();
    LayoutSignalMarks();
}

// Safe to repeat as long as ShowModePanes puts FullButton back on its own row: the strip takes
// that row and the button moves one strip height below it. Without that reset the button would
// sink further with each call.
void AnalyseTarvikRealtimeChartUI::ApplyFullMode() {
    if (!ControlsComplete())
        return;
    const bool full = fullButton_->down;
    if (full) {
        kit::ShowAll({bigPanel_, netFundsPanel_}, false);
        // The lower pane's tabs lie under the full-size panes: hidden, so no click reaches them through.
        kit::ShowAll(funcButton_, false);
    }
    // The hiding for full mode is done before this call, while the tabs of normal mode return
    // after it.
    charts::ShowModePanes(Frame());
    if (!full) {
        kit::ShowAll(funcButton_, true);
        // Full mode hid both lower panes; selecting the remembered tab brings back the one that
        // belongs to it. The clamp keeps the index within the two buttons.
        SelectFuncTab(funcButton_[static_cast<size_t>(std::clamp(funcTab, 0, 1))]);
    }
    // The signal strip and its switches take the row the shared frame gave FullButton, under the price pane
    // shown; FullButton goes down under the strip.
    const int32_t stripTop = fullButton_->top;
    // The switches are centred on the strip's height: a 20 high button on a 30 high strip lies 5
    // below the strip's top.
    const int32_t h = triggerListPanel_->height;
    triggerListPanel_->top = stripTop;
    settingButton_->top = stripTop + (h - settingButton_->height) / 2;
    for (VCButton* button : dayButton_)
        button->top = stripTop + (h - button->height) / 2;
    // The four boxes of one index share a top, worked out from the first one's height. Hidden
    // boxes are moved too, so ShowDayGroup can swap the sets without placing anything.
    for (size_t i = 0; i < lastCheckBox_.size(); ++i) {
        const int32_t top = stripTop + (h - lastCheckBox_[i]->height) / 2;
        for (VCCheckBox* box : {lastCheckBox_[i], todayCheckBox_[i], lastOnCheckBox_[i], todayOnCheckBox_[i]})
            box->top = top;
    }
    // FullButton moves last, from the saved top: a strip at 500 that is 30 high puts it at 530.
    fullButton_->top = stripTop + h;
}

// Presses the given tab, releases the other and shows the pane that goes with it. A button that is
// neither tab releases both and leaves funcTab as it was.
void AnalyseTarvikRealtimeChartUI::SelectFuncTab(VisualComponent* button) {
    if (!ControlsComplete())
        return;
    for (int32_t i = 0; i < 2; ++i) {
        VCButton* tab = funcButton_[static_cast<size_t>(i)];
        tab->down = tab == button;
        if (tab == button)
            funcTab = i;
    }
    // In full mode the choice is just remembered; both lower panes stay hidden until ApplyFullMode
    // selects the tab again on the way back.
    if (fullButton_->down)
        return;
    kit::Show(bigPanel_, funcTab == 0);
    kit::Show(netFundsPanel_, funcTab == 1);
}

// ---------------------------------------------------------------------------------------------------------
// Handlers

void AnalyseTarvikRealtimeChartUI::OnFullButton(VisualComponent*, const VCEventArgs&) {
    // The sender isn't needed, as ApplyFullMode reads the button's down state. The marks are laid
    // out after it, once the strip has its new place.
    ApplyFullMode();
    LayoutSignalMarks();
}

// Brings the read-outs in line with changed settings: at the pointer while the crosshair is
// active, otherwise at the latest minute.
void AnalyseTarvikRealtimeChartUI::RefreshCursor() {
    if (crosshairActive)
        PickRecordsAtPointer();
    else
        ShowLatestMinute();
}

void AnalyseTarvikRealtimeChartUI::OnModeButtonClick(VisualComponent*, const VCEventArgs&) {
    // The range is chosen before the scales are updated; OnCdpButtonRelease keeps the same order.
    SelectPriceRange();
    UpdateScales();
}

void AnalyseTarvikRealtimeChartUI::OnCdpButtonRelease(VisualComponent*, const VCEventArgs&) {
    // The switch is saved as 1 or 0 before LoadLineSettings runs. Without a profile nothing is
    // saved, but the chart is still brought up to date below.
    if (UserProfile* profile = UserProfile::Instance()) {
        profile->CDPSwitch = IsOn(cdpButton_) ? 1 : 0;
        profile->Save();
    }
    LoadLineSettings();
    SelectPriceRange();
    UpdateScales();
    RefreshCursor();
}

void AnalyseTarvikRealtimeChartUI::OnSettingButtonClick(VisualComponent*, const VCEventArgs&) {
    // Get may return null; the click then does nothing.
    if (FunnelPickUI* picker = settingsPicker_.Get())
        picker->ShowModal(true);
}

void AnalyseTarvikRealtimeChartUI::OnDayButtonRelease(VisualComponent* sender, const VCEventArgs&) {
    // Any sender but the second day button counts as group 0. The save comes second, because
    // ShowDayGroup may release the other group's button first.
    ShowDayGroup(sender == dayButton_[1] ? 1 : 0);
    SaveLineSettings();
}

// Takes the group last touched, 0 or 1; a larger index would wrap in 1 - own. It reads that
// group's button, so the caller has to set the button's state beforehand.
void AnalyseTarvikRealtimeChartUI::ShowDayGroup(size_t own) {
    // Copies one way, from the boxes of the group that is on to those shown while it is off. A
    // tick made in the second set is overwritten here unless it was copied back first, as the two
    // handlers for those sets do.
    for (size_t i = 0; i < lastCheckBox_.size(); ++i) {
        lastOnCheckBox_[i]->checked = lastCheckBox_[i]->checked;
        todayOnCheckBox_[i]->checked = todayCheckBox_[i]->checked;
    }
    // Hiding the four sets first means that the single ShowAll at the end leaves exactly one
    // visible.
    kit::ShowAll(lastCheckBox_, false);
    kit::ShowAll(todayCheckBox_, false);
    kit::ShowAll(lastOnCheckBox_, false);
    kit::ShowAll(todayOnCheckBox_, false);
    // At most one group button is down; the boxes of the group last touched show.
    VCButton* other = dayButton_[1 - own];
    // With button 1 pressed, button 0 is released and todayCheckBox_ shows. When button 1 is
    // released again, todayOnCheckBox_ takes its place with the same ticks.
    const bool down = dayButton_[own]->down;
    if (down)
        other->down = false;
    if (own == 0)
        kit::ShowAll(down ? lastCheckBox_ : lastOnCheckBox_, true);
    else
        kit::ShowAll(down ? todayCheckBox_ : todayOnCheckBox_, true);
}

void AnalyseTarvikRealtimeChartUI::OnLastCheckBoxClick(VisualComponent*, const VCEventArgs&) {
    // These boxes show while their group is on, so there is no group to switch and saving is
    // enough. Their twins catch up at the next ShowDayGroup.
    SaveLineSettings();
}

void AnalyseTarvikRealtimeChartUI::OnTodayCheckBoxClick(VisualComponent*, const VCEventArgs&) {
    SaveLineSettings();
}

void AnalyseTarvikRealtimeChartUI::OnLastOnCheckBoxClick(VisualComponent*, const VCEventArgs& args) {
    // A choice of a group that is off switches the group on with that choice.
    dayButton_[0]->down = true;
    // Carries the choice into the set that counts before ShowDayGroup copies the other way. A tick
    // on lastOnCheckBox_[0] reaches lastCheckBox_[0] here; the call below then releases the other
    // group, shows lastCheckBox_ and saves.
    for (size_t i = 0; i < lastCheckBox_.size(); ++i)
        lastCheckBox_[i]->checked = lastOnCheckBox_[i]->checked;
    OnDayButtonRelease(dayButton_[0], args);
}

void AnalyseTarvikRealtimeChartUI::OnTodayOnCheckBoxClick(VisualComponent*, const VCEventArgs& args) {
    // Same order as for group 0: button down, ticks copied back, then the release handler, which
    // relies on both.
    dayButton_[1]->down = true;
    for (size_t i = 0; i < todayCheckBox_.size(); ++i)
        todayCheckBox_[i]->checked = todayOnCheckBox_[i]->checked;
    OnDayButtonRelease(dayButton_[1], args);
}

void AnalyseTarvikRealtimeChartUI::OnFuncButtonRelease(VisualComponent* sender, const VCEventArgs&) {
    SelectFuncTab(sender);
}

void AnalyseTarvikRealtimeChartUI::OnMenuButtonRelease(VisualComponent* sender, const VCEventArgs&) {
    // A sender other than the second menu button selects tab 0, the trade list.
    listTab_ = sender == menuButton_[1] ? 1 : 0;
    // Both buttons are set from listTab_, so a press on the tab already chosen leaves it down.
    for (size_t i = 0; i < menuButton_.size(); ++i)
        menuButton_[i]->down = static_cast<int32_t>(i) == listTab_;
    // Everything that shares the list area is hidden first, noneLabel_ included, so nothing of the
    // signal list stays over the trade list.
    kit::ShowAll({static_cast<VisualComponent*>(detailListBox_), itemListPanel_,
                  static_cast<VisualComponent*>(scrollBar1_), static_cast<VisualComponent*>(noneLabel_)},
                 false);
    if (listTab_ == 0) {
        detailListBox_->Show();
    } else {
        itemListPanel_->Show();
        scrollBar1_->Show();
        // Runs after the hiding and showing above, so whatever it sets on these controls stands.
        LayoutSignalRows();
    }
}
