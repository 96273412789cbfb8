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
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"
#include "ui/ScrollController.h"

namespace {

std::unique_ptr<CustomUI> MakeTarvikChartPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseTarvikRealtimeChartUI>(&stock);
}

}  // namespace

void RegisterAnalyseTarvikRealtimeChartUI() {
    RegisterAnalysisPanel("AnalyseTarvikRealtimeChartUI", &MakeTarvikChartPanel);
}

AnalyseTarvikRealtimeChartUI::AnalyseTarvikRealtimeChartUI(SelectedStock* selected) : stock(selected) {
    liveRecord.time = -1;
    for (auto& document : htmlDocs)
        document = std::make_unique<HTMLDocument>();
    for (auto& document : legendDocs)
        document = std::make_unique<HTMLDocument>();
    if (stock)
        stockSubscription = stock->AddClient(this);
}

AnalyseTarvikRealtimeChartUI::~AnalyseTarvikRealtimeChartUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Binding

bool AnalyseTarvikRealtimeChartUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void AnalyseTarvikRealtimeChartUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseTarvikRealtimeChartUI;
    // Templates and stamps are hidden; their listener is the panel and their handlers stay.
    auto hidden = [this](auto* control) {
        if (control) {
            control->listener = this;
            control->Hide();
        }
        return control;
    };
    bgPanel = kit::Bind(this, "BgPanel");
    xPanel = hidden(kit::Find(this, "XPanel"));
    yPanel = hidden(kit::Find(this, "YPanel"));
    mainLabel = hidden(kit::Find<VCLabel>(this, "MainLabel"));
    realTimePanel = kit::Bind(this, "RealTimePanel", &Self::OnChartPointerMove, kHandlerMouseMove);
    kit::BindHandler(realTimePanel, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
    kit::BindHandler(realTimePanel, this, &Self::OnChartPaint, kHandlerPaint);
    realTimeVolumePanel = kit::Bind(this, "RealTimeVolumePanel", &Self::OnVolumePaint, kHandlerPaint);
    shinePanel = hidden(kit::Find(this, "ShinePanel"));
    shineCenterPanel = hidden(kit::Find(this, "ShineCenterPanel"));
    dotPanel = hidden(kit::Find(this, "DotPanel"));
    dotPanel2 = hidden(kit::Find(this, "DotPanel2"));
    midiumPanel = hidden(kit::Find(this, "MidiumPanel"));
    breakfirstPanel = hidden(kit::Find(this, "BreakfirstPanel"));
    jokerPanel = hidden(kit::Find(this, "JokerPanel"));
    numLabel = hidden(kit::Find<VCLabel>(this, "NumLabel"));
    dateLabel = hidden(kit::Find<VCLabel>(this, "DateLabel"));
    markLabel = hidden(kit::Find<VCLabel>(this, "MarkLabel"));
    xLabel = hidden(kit::Find<VCLabel>(this, "XLabel"));
    yLabel = hidden(kit::Find<VCLabel>(this, "YLabel"));
    fullButton = kit::Bind<VCButton>(this, "FullButton", &Self::OnFullButton);
    fullBasePanel = hidden(kit::Find(this, "FullBasePanel"));
    fullRealPanel = hidden(kit::Bind(this, "FullRealPanel", &Self::OnChartPointerMove, kHandlerMouseMove));
    kit::BindHandler(fullRealPanel, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
    kit::BindHandler(fullRealPanel, this, &Self::OnChartPaint, kHandlerPaint);
    fullVolumePanel = hidden(kit::Bind(this, "FullVolumePanel", &Self::OnVolumePaint, kHandlerPaint));
    triggerListPanel = kit::Bind(this, "TriggerListPanel", &Self::OnSignalStripDown, kHandlerMouseDown);
    kit::BindHandler(triggerListPanel, this, &Self::OnSignalStripPaint, kHandlerPaint);
    for (size_t i = 0; i < bullButton.size(); ++i) {
        bullButton[i] = hidden(kit::Find<VCButton>(this, "BullButton" + std::to_string(i)));
        bearButton[i] = hidden(kit::Find<VCButton>(this, "BearButton" + std::to_string(i)));
    }
    kit::BindFamily(this, dayButton, "DayButton", &Self::OnDayButtonRelease, kHandlerMouseUp);
    kit::BindFamily(this, lastCheckBox, "LastCheckBox", &Self::OnLastCheckBoxClick);
    kit::BindFamily(this, todayCheckBox, "TodayCheckBox", &Self::OnTodayCheckBoxClick);
    kit::BindFamily(this, lastOnCheckBox, "LastonCheckBox", &Self::OnLastOnCheckBoxClick);
    kit::BindFamily(this, todayOnCheckBox, "TodayonCheckBox", &Self::OnTodayOnCheckBoxClick);
    depthTemplates = charts::FindDepthTemplates(this);
    fivePricePanel = kit::Bind(this, "FivePricePanel", &Self::OnNothing, kHandlerMouseDown);
    kit::BindHandler(fivePricePanel, this, &Self::OnFivePricePaint, kHandlerPaint);
    for (size_t i = 0; i < noDataLabel.size(); ++i)
        noDataLabel[i] = hidden(kit::Find<VCLabel>(this, "NoDataLabel" + std::to_string(i + 1)));
    descriptionViewer = hidden(kit::Find<VCHTMLViewer>(this, "Description"));
    lockButton = hidden(kit::Bind<VCButton>(this, "LockButton", &Self::OnLockButtonClick));
    modeButton = kit::Bind<VCButton>(this, "ModeButton", &Self::OnModeButtonClick);
    cdpButton = kit::Bind<VCButton>(this, "CdpButton", &Self::OnCdpButtonRelease, kHandlerMouseUp);
    settingButton = kit::Bind<VCButton>(this, "SettingButton", &Self::OnSettingButtonClick);
    bigBasePanel = kit::Bind(this, "BigBasePanel");
    // The lower panes follow the pointer as the price pane does.
    bigPanel = kit::Bind(this, "BigPanel", &Self::OnChartPointerMove, kHandlerMouseMove);
    kit::BindHandler(bigPanel, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
    kit::BindHandler(bigPanel, this, &Self::OnBigPanelPaint, kHandlerPaint);
    largeNameLabel = hidden(kit::Find<VCHTMLViewer>(this, "LargeNameLabel"));
    netFundsPanel = kit::Bind(this, "NetFundsPanel", &Self::OnChartPointerMove, kHandlerMouseMove);
    kit::BindHandler(netFundsPanel, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
    kit::BindHandler(netFundsPanel, this, &Self::OnNetFundsPaint, kHandlerPaint);
    kit::BindFamily(this, funcButton, "FuncButton", &Self::OnFuncButtonRelease, kHandlerMouseUp);
    kit::BindFamily(this, menuButton, "MenuButton", &Self::OnMenuButtonRelease, kHandlerMouseUp);
    detailBasePanel = kit::Bind(this, "DetailBasePanel");
    detailListBox = kit::Bind<VCListBox>(this, "DetailListBox", &Self::OnListDown, kHandlerMouseDown);
    kit::BindHandler(detailListBox, this, &Self::OnListMove, kHandlerMouseMove);
    kit::BindHandler(detailListBox, this, &Self::OnListUp, kHandlerMouseUp);
    kit::BindHandler(detailListBox, this, &Self::OnDetailItemPaint, kHandlerItemDraw);
    itemListPanel = kit::Bind(this, "ItemListPanel", &Self::OnSignalListPaint, kHandlerPaint);
    boardPanel = hidden(kit::Find(this, "BoardPanel"));
    triggerPanel = hidden(kit::Find(this, "TriggerPanel"));
    linePanel = hidden(kit::Find(this, "LinePanel"));
    triggerLabel = hidden(kit::Find<VCLabel>(this, "TriggerLabel"));
    nameLabel = hidden(kit::Find<VCLabel>(this, "NameLabel"));
    timeLabel = hidden(kit::Find<VCLabel>(this, "TimeLabel"));
    messageLabel = hidden(kit::Find<VCLabel>(this, "MessageLabel"));
    priceLabel = hidden(kit::Find<VCLabel>(this, "PriceLabel"));
    stateLabel = hidden(kit::Find<VCLabel>(this, "StateLabel"));
    decLabel = hidden(kit::Find<VCLabel>(this, "DecLabel"));
    noneLabel = hidden(kit::Find<VCLabel>(this, "NoneLabel"));
    scrollBar1 = kit::Bind<VCScrollBar>(this, "ScrollBar1");
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    if (detailListBox)
        AddWheelTarget(detailListBox, detailListBox->verticalBar);
    if (itemListPanel && scrollBar1)
        AddWheelTarget(itemListPanel, scrollBar1);

    // The handlers and painters use every one of these unchecked.
    kit::Required required = {{"BgPanel", bgPanel},
                              {"XPanel", xPanel},
                              {"YPanel", yPanel},
                              {"RealTimePanel", realTimePanel},
                              {"RealTimeVolumePanel", realTimeVolumePanel},
                              {"MidiumPanel", midiumPanel},
                              {"BreakfirstPanel", breakfirstPanel},
                              {"JokerPanel", jokerPanel},
                              {"NumLabel", numLabel},
                              {"DateLabel", dateLabel},
                              {"MarkLabel", markLabel},
                              {"XLabel", xLabel},
                              {"YLabel", yLabel},
                              {"FullButton", fullButton},
                              {"FullBasePanel", fullBasePanel},
                              {"FullRealPanel", fullRealPanel},
                              {"FullVolumePanel", fullVolumePanel},
                              {"TriggerListPanel", triggerListPanel},
                              {"GreenPanel", depthTemplates.greenPanel},
                              {"RedPanel", depthTemplates.redPanel},
                              {"FivePricePanel", fivePricePanel},
                              {"BuyPanel", depthTemplates.buyPanel},
                              {"SellPanel", depthTemplates.sellPanel},
                              {"BuyVLabel", depthTemplates.buyVLabel},
                              {"SellVLabel", depthTemplates.sellVLabel},
                              {"BuyLabel", depthTemplates.buyLabel},
                              {"SellLabel", depthTemplates.sellLabel},
                              {"Description", descriptionViewer},
                              {"LockButton", lockButton},
                              {"ModeButton", modeButton},
                              {"CdpButton", cdpButton},
                              {"SettingButton", settingButton},
                              {"BigBasePanel", bigBasePanel},
                              {"BigPanel", bigPanel},
                              {"LargeNameLabel", largeNameLabel},
                              {"NetFundsPanel", netFundsPanel},
                              {"DetailBasePanel", detailBasePanel},
                              {"DetailListBox", detailListBox},
                              {"ItemListPanel", itemListPanel},
                              {"BoardPanel", boardPanel},
                              {"TriggerPanel", triggerPanel},
                              {"LinePanel", linePanel},
                              {"TriggerLabel", triggerLabel},
                              {"NameLabel", nameLabel},
                              {"TimeLabel", timeLabel},
                              {"MessageLabel", messageLabel},
                              {"PriceLabel", priceLabel},
                              {"StateLabel", stateLabel},
                              {"DecLabel", decLabel},
                              {"NoneLabel", noneLabel},
                              {"ScrollBar1", scrollBar1}};
    kit::RequireAll(required, "BullButton", bullButton);
    kit::RequireAll(required, "BearButton", bearButton);
    kit::RequireAll(required, "DayButton", dayButton);
    kit::RequireAll(required, "LastCheckBox", lastCheckBox);
    kit::RequireAll(required, "TodayCheckBox", todayCheckBox);
    kit::RequireAll(required, "LastonCheckBox", lastOnCheckBox);
    kit::RequireAll(required, "TodayonCheckBox", todayOnCheckBox);
    kit::RequireAll(required, "FuncButton", funcButton);
    kit::RequireAll(required, "MenuButton", menuButton);
    for (size_t i = 0; i < noDataLabel.size(); ++i)
        required.emplace_back("NoDataLabel" + std::to_string(i + 1), noDataLabel[i]);
    const bool complete = kit::AllBound(*this, required);
    SetControlsComplete(complete);
    if (complete)
        KeepRequestSets();
}

void AnalyseTarvikRealtimeChartUI::OnClose() {
    keeps_.ReleaseAll();
    for (auto& document : htmlDocs)
        document.reset();
    for (auto& document : legendDocs)
        document.reset();
    CustomUI::OnClose();
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseTarvikRealtimeChartUI::OnResize(int32_t width, int32_t height) {
    ScaleLayout(width, height, 0, 0);
    if (!ControlsComplete())
        return;
    kit::FillRequestedRect(*this, bgPanel);
    const int32_t bottom = bgPanel->top + bgPanel->height;
    kit::StretchDownTo(bottom, {bigBasePanel, bigPanel, netFundsPanel, detailBasePanel,
                                static_cast<VisualComponent*>(detailListBox), itemListPanel,
                                static_cast<VisualComponent*>(scrollBar1)});
    fitTradeList(*detailListBox);
    // The full-size price pane leaves room under it for the hour axis, the signal strip and FullButton's row.
    fullBasePanel->height = bgPanel->height;
    fullRealPanel->height = std::max(
        0, bottom - (fullRealPanel->top + triggerListPanel->height + xPanel->height + fullButton->height));
    ApplyFullMode();
    LayoutTimeLabels();
    UpdateScales();
    LayoutSignalRows();
    LayoutSignalMarks();
    SetSize(bgPanel->width, bgPanel->height);
}

charts::FrameControls AnalyseTarvikRealtimeChartUI::FrameOf() const {
    return {.bgPanel = bgPanel,
            .xPanel = xPanel,
            .realTimePanel = realTimePanel,
            .realTimeVolumePanel = realTimeVolumePanel,
            .fullBasePanel = fullBasePanel,
            .fullRealPanel = fullRealPanel,
            .fullVolumePanel = fullVolumePanel,
            .fullButton = fullButton,
            .switches = {}};
}

void AnalyseTarvikRealtimeChartUI::LayoutTimeLabels() {
    timeLabels = charts::HourMarks(realTimePanel ? realTimePanel->width : 0, kTimeLabelCount);
}

void AnalyseTarvikRealtimeChartUI::ApplyFullMode() {
    if (!ControlsComplete())
        return;
    const bool full = fullButton->down;
    if (full) {
        kit::ShowAll({bigPanel, netFundsPanel}, false);
        // The lower pane's tabs lie under the full-size panes: hidden, so no click reaches them through.
        kit::ShowAll(funcButton, false);
    }
    charts::ShowModePanes(FrameOf());
    if (!full) {
        kit::ShowAll(funcButton, true);
        SelectFuncTab(funcButton[static_cast<size_t>(std::clamp(funcTab, 0, 1))]);
    }
    // The signal strip and its switches take the row the shared frame gave FullButton, under the price pane
    // shown; FullButton goes down under the strip.
    const int32_t stripTop = fullButton->top;
    const int32_t h = triggerListPanel->height;
    triggerListPanel->top = stripTop;
    settingButton->top = stripTop + (h - settingButton->height) / 2;
    for (VCButton* button : dayButton)
        button->top = stripTop + (h - button->height) / 2;
    for (size_t i = 0; i < lastCheckBox.size(); ++i) {
        const int32_t top = stripTop + (h - lastCheckBox[i]->height) / 2;
        for (VCCheckBox* box : {lastCheckBox[i], todayCheckBox[i], lastOnCheckBox[i], todayOnCheckBox[i]})
            box->top = top;
    }
    fullButton->top = stripTop + h;
}

void AnalyseTarvikRealtimeChartUI::SelectFuncTab(VisualComponent* button) {
    if (!ControlsComplete())
        return;
    for (int32_t i = 0; i < 2; ++i) {
        VCButton* tab = funcButton[static_cast<size_t>(i)];
        tab->down = tab == button;
        if (tab == button)
            funcTab = i;
    }
    if (fullButton->down)
        return;
    kit::Show(bigPanel, funcTab == 0);
    kit::Show(netFundsPanel, funcTab == 1);
}

// ---------------------------------------------------------------------------------------------------------
// Handlers

bool AnalyseTarvikRealtimeChartUI::IsOn(const VisualComponent* toggle) const {
    return charts::IsToggleOn(toggle);
}

void AnalyseTarvikRealtimeChartUI::OnFullButton(VisualComponent*, const VCEventArgs&) {
    ApplyFullMode();
    LayoutSignalMarks();
}

void AnalyseTarvikRealtimeChartUI::OnLockButtonClick(VisualComponent*, const VCEventArgs&) {
    crosshairActive = false;
    kit::Show(lockButton, false);
}

void AnalyseTarvikRealtimeChartUI::SelectPriceRange() {
    const bool limits = IsOn(modeButton);
    priceTop = limits ? limitTop : tightTop;
    priceBottom = limits ? limitBottom : tightBottom;
    axisCentre = refPrice;
}

void AnalyseTarvikRealtimeChartUI::RefreshCursor() {
    if (crosshairActive)
        PickRecordsAtPointer();
    else
        ShowLatestMinute();
}

void AnalyseTarvikRealtimeChartUI::OnModeButtonClick(VisualComponent*, const VCEventArgs&) {
    SelectPriceRange();
    UpdateScales();
}

void AnalyseTarvikRealtimeChartUI::OnCdpButtonRelease(VisualComponent*, const VCEventArgs&) {
    if (UserProfile* profile = UserProfile::Instance()) {
        profile->CDPSwitch = IsOn(cdpButton) ? 1 : 0;
        profile->Save();
    }
    LoadLineSettings();
    SelectPriceRange();
    UpdateScales();
    RefreshCursor();
}

void AnalyseTarvikRealtimeChartUI::OnSettingButtonClick(VisualComponent*, const VCEventArgs&) {
    if (FunnelPickUI* picker = settingsPicker.Get())
        picker->ShowModal(true);
}

void AnalyseTarvikRealtimeChartUI::OnDayButtonRelease(VisualComponent* sender, const VCEventArgs&) {
    ShowDayGroup(sender == dayButton[1] ? 1 : 0);
    SaveLineSettings();
}

void AnalyseTarvikRealtimeChartUI::ShowDayGroup(size_t own) {
    for (size_t i = 0; i < lastCheckBox.size(); ++i) {
        lastOnCheckBox[i]->checked = lastCheckBox[i]->checked;
        todayOnCheckBox[i]->checked = todayCheckBox[i]->checked;
    }
    kit::ShowAll(lastCheckBox, false);
    kit::ShowAll(todayCheckBox, false);
    kit::ShowAll(lastOnCheckBox, false);
    kit::ShowAll(todayOnCheckBox, false);
    // At most one group button is down; the boxes of the group last touched show.
    VCButton* other = dayButton[1 - own];
    const bool down = dayButton[own]->down;
    if (down)
        other->down = false;
    if (own == 0)
        kit::ShowAll(down ? lastCheckBox : lastOnCheckBox, true);
    else
        kit::ShowAll(down ? todayCheckBox : todayOnCheckBox, true);
}

void AnalyseTarvikRealtimeChartUI::OnLastCheckBoxClick(VisualComponent*, const VCEventArgs&) {
    SaveLineSettings();
}

void AnalyseTarvikRealtimeChartUI::OnTodayCheckBoxClick(VisualComponent*, const VCEventArgs&) {
    SaveLineSettings();
}

void AnalyseTarvikRealtimeChartUI::OnLastOnCheckBoxClick(VisualComponent*, const VCEventArgs& args) {
    // A choice of a group that is off switches the group on with that choice.
    dayButton[0]->down = true;
    for (size_t i = 0; i < lastCheckBox.size(); ++i)
        lastCheckBox[i]->checked = lastOnCheckBox[i]->checked;
    OnDayButtonRelease(dayButton[0], args);
}

void AnalyseTarvikRealtimeChartUI::OnTodayOnCheckBoxClick(VisualComponent*, const VCEventArgs& args) {
    dayButton[1]->down = true;
    for (size_t i = 0; i < todayCheckBox.size(); ++i)
        todayCheckBox[i]->checked = todayOnCheckBox[i]->checked;
    OnDayButtonRelease(dayButton[1], args);
}

void AnalyseTarvikRealtimeChartUI::OnFuncButtonRelease(VisualComponent* sender, const VCEventArgs&) {
    SelectFuncTab(sender);
}

void AnalyseTarvikRealtimeChartUI::OnMenuButtonRelease(VisualComponent* sender, const VCEventArgs&) {
    listTab = sender == menuButton[1] ? 1 : 0;
    for (size_t i = 0; i < menuButton.size(); ++i)
        menuButton[i]->down = static_cast<int32_t>(i) == listTab;
    kit::ShowAll({static_cast<VisualComponent*>(detailListBox), itemListPanel,
                  static_cast<VisualComponent*>(scrollBar1), static_cast<VisualComponent*>(noneLabel)},
                 false);
    if (listTab == 0) {
        detailListBox->Show();
    } else {
        itemListPanel->Show();
        scrollBar1->Show();
        LayoutSignalRows();
    }
}

void AnalyseTarvikRealtimeChartUI::OnListDown(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchDown(args.x, args.y);
}

void AnalyseTarvikRealtimeChartUI::OnListMove(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchMove(args.x, args.y);
}

void AnalyseTarvikRealtimeChartUI::OnListUp(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchUp(args.x, args.y);
}
