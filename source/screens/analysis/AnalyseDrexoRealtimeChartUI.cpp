// The Drexo real-time chart panel's fields, binding, layout and resizing, and its buttons' handlers.
#include "screens/analysis/AnalyseDrexoRealtimeChartUI.h"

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
#include "screens/stock/AnalysisPanelFactory.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"
#include "ui/ScrollController.h"

namespace {

std::unique_ptr<CustomUI> MakeDrexoRealtimeChartPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseDrexoRealtimeChartUI>(&stock);
}

// A radio group of buttons: the pressed one down, the others up; the index of the pressed one, or -1.
template <size_t N>
int32_t PressOnlyDrexo(const std::array<VCButton*, N>& buttons, const VisualComponent* pressed) {
    int32_t index = -1;
    for (size_t i = 0; i < N; ++i) {
        if (!buttons[i])
            continue;
        buttons[i]->down = buttons[i] == pressed;
        if (buttons[i]->down)
            index = static_cast<int32_t>(i);
    }
    return index;
}

}  // namespace

void AnalyseDrexoRealtimeChartUI::SetSubscriber(Subscriber subscriber) {
    SetFivePriceSubscriber(subscriber);
}

AnalyseDrexoRealtimeChartUI::Subscriber AnalyseDrexoRealtimeChartUI::CurrentSubscriber() {
    return &SubscribeFivePrice;
}

void RegisterAnalyseDrexoRealtimeChartUI() {
    RegisterAnalysisPanel("AnalyseDrexoRealtimeChartUI", &MakeDrexoRealtimeChartPanel);
}

AnalyseDrexoRealtimeChartUI::AnalyseDrexoRealtimeChartUI(SelectedStock* selected) : stock(selected) {
    liveRecord.time = -1;
    for (auto& document : largeOrderDocuments)
        document = std::make_unique<HTMLDocument>();
    for (auto& document : netFundDocuments)
        document = std::make_unique<HTMLDocument>();
    for (auto& document : volumeRatioDocuments)
        document = std::make_unique<HTMLDocument>();
    if (stock)
        stockSubscription = stock->AddClient(this);
}

AnalyseDrexoRealtimeChartUI::~AnalyseDrexoRealtimeChartUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Binding

bool AnalyseDrexoRealtimeChartUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void AnalyseDrexoRealtimeChartUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseDrexoRealtimeChartUI;
    // The templates are hidden with this panel as their listener; the painters draw them where needed.
    auto hidden = [this](auto* control) {
        if (control) {
            control->listener = this;
            control->Hide();
        }
        return control;
    };
    auto chartPane = [this](const char* name) {
        VisualComponent* pane = kit::Bind(this, name, &Self::OnChartMouseMove, kHandlerMouseMove);
        kit::BindHandler(pane, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
        return pane;
    };
    bgPanel = kit::Bind(this, "BgPanel");
    realTimePanel = chartPane("RealTimePanel");
    kit::BindHandler(realTimePanel, this, &Self::PaintPricePane, kHandlerPaint);
    fullRealPanel = hidden(chartPane("FullRealPanel"));
    kit::BindHandler(fullRealPanel, this, &Self::PaintPricePane, kHandlerPaint);
    realTimeVolumePanel = kit::Bind(this, "RealTimeVolumePanel", &Self::PaintVolumePane, kHandlerPaint);
    fullVolumePanel = hidden(kit::Bind(this, "FullVolumePanel", &Self::PaintVolumePane, kHandlerPaint));
    fullBasePanel = hidden(kit::Bind(this, "FullBasePanel"));
    fullButton = kit::Bind<VCButton>(this, "FullButton", &Self::OnFullButton);
    kit::BindFamily(this, todayCheckBoxes, "TodayCheckBox", &Self::OnSeriesBox);
    xPanel = hidden(kit::Find(this, "XPanel"));
    yPanel = hidden(kit::Find(this, "YPanel"));
    xLabel = hidden(kit::Find<VCLabel>(this, "XLabel"));
    yLabel = hidden(kit::Find<VCLabel>(this, "YLabel"));
    numLabel = hidden(kit::Find<VCLabel>(this, "NumLabel"));
    dateLabel = hidden(kit::Find<VCLabel>(this, "DateLabel"));
    markLabel = hidden(kit::Find<VCLabel>(this, "MarkLabel"));
    shinePanel = hidden(kit::Find(this, "ShinePanel"));
    shineCenterPanel = hidden(kit::Find(this, "ShineCenterPanel"));
    beanPanel = hidden(kit::Find(this, "BeanPanel"));
    description = kit::Bind<VCHTMLViewer>(this, "Description");
    if (description)
        descriptionFontSize = description->font.size;
    fivePricePanel = kit::Bind(this, "FivePricePanel", &Self::OnNothing, kHandlerMouseDown);
    kit::BindHandler(fivePricePanel, this, &Self::PaintFivePrice, kHandlerPaint);
    depthTemplates = charts::FindDepthTemplates(this);
    for (size_t i = 0; i < noDataLabels.size(); ++i)
        noDataLabels[i] = hidden(kit::Find<VCLabel>(this, "NoDataLabel" + std::to_string(i + 1)));
    lockButton = hidden(kit::Bind<VCButton>(this, "LockButton", &Self::OnLockButton));
    modeButton = kit::Bind<VCButton>(this, "ModeButton", &Self::OnScaleButton);
    cdpButton = kit::Bind<VCButton>(this, "CdpButton", &Self::OnScaleButton);
    scoutButton = hidden(kit::Bind<VCButton>(this, "ScoutButton"));
    soldierButton = hidden(kit::Bind<VCButton>(this, "SoldierButton"));
    wolfButton = hidden(kit::Bind<VCButton>(this, "WolfButton"));
    bigBasePanel = kit::Bind(this, "BigBasePanel");
    bigPanel = chartPane("BigPanel");
    kit::BindHandler(bigPanel, this, &Self::PaintLargeOrders, kHandlerPaint);
    netFundsPanel = chartPane("NetFundsPanel");
    kit::BindHandler(netFundsPanel, this, &Self::PaintNetFunds, kHandlerPaint);
    minRatioPanel = chartPane("MinRatioPanel");
    kit::BindHandler(minRatioPanel, this, &Self::PaintVolumeRatio, kHandlerPaint);
    kit::BindFamily(this, funcButtons, "FuncButton", &Self::OnFuncButton);
    kit::BindFamily(this, menuButtons, "MenuButton", &Self::OnMenuButton);
    kit::BindFamily(this, volFuncButtons, "VolFuncButton", &Self::OnVolFuncButton);
    bigRatioPanel = kit::Bind(this, "BigRatioPanel", &Self::PaintLargeOrderSummary, kHandlerPaint);
    buySellListBox =
        kit::Bind<VCListBox>(this, "BuySellListBox", &Self::PaintLargeOrderItem, kHandlerItemDraw);
    detailBasePanel = kit::Bind(this, "DetailBasePanel");
    detailListBox = kit::Bind<VCListBox>(this, "DetailListBox", &Self::OnListDown, kHandlerMouseDown);
    kit::BindHandler(detailListBox, this, &Self::OnListMove, kHandlerMouseMove);
    kit::BindHandler(detailListBox, this, &Self::OnListUp, kHandlerMouseUp);
    kit::BindHandler(detailListBox, this, &Self::PaintDetailItem, kHandlerItemDraw);
    if (detailListBox && detailListBox->verticalBar) {
        kit::BindHandler(detailListBox->verticalBar->minusButton, this, &Self::OnListScrollStart,
                         kHandlerMouseDown);
        kit::BindHandler(detailListBox->verticalBar->plusButton, this, &Self::OnListScrollEnd,
                         kHandlerMouseDown);
    }
    largeNameLabel = hidden(kit::Find<VCHTMLViewer>(this, "LargeNameLabel"));
    bigNameLabel = hidden(kit::Find<VCHTMLViewer>(this, "BigNameLabel"));
    mainLabel = hidden(kit::Find<VCLabel>(this, "MainLabel"));
    dotPanel = hidden(kit::Find(this, "DotPanel"));
    dotPanel2 = hidden(kit::Find(this, "DotPanel2"));
    boardPanel = hidden(kit::Find(this, "BoardPanel"));
    for (size_t i = 0; i < nodeLabels.size(); ++i)
        nodeLabels[i] = hidden(kit::Find<VCLabel>(this, "NodeLabel" + std::to_string(i)));
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    if (detailListBox)
        AddWheelTarget(detailListBox, detailListBox->verticalBar);

    // The panel lays out, reads or draws every one of these; the unused ones may be missing.
    kit::Required required = {{"BgPanel", bgPanel},
                              {"RealTimePanel", realTimePanel},
                              {"FullRealPanel", fullRealPanel},
                              {"RealTimeVolumePanel", realTimeVolumePanel},
                              {"FullVolumePanel", fullVolumePanel},
                              {"FullBasePanel", fullBasePanel},
                              {"FullButton", fullButton},
                              {"XPanel", xPanel},
                              {"YPanel", yPanel},
                              {"XLabel", xLabel},
                              {"YLabel", yLabel},
                              {"NumLabel", numLabel},
                              {"DateLabel", dateLabel},
                              {"MarkLabel", markLabel},
                              {"ShinePanel", shinePanel},
                              {"ShineCenterPanel", shineCenterPanel},
                              {"BeanPanel", beanPanel},
                              {"Description", description},
                              {"FivePricePanel", fivePricePanel},
                              {"GreenPanel", depthTemplates.greenPanel},
                              {"RedPanel", depthTemplates.redPanel},
                              {"BuyPanel", depthTemplates.buyPanel},
                              {"SellPanel", depthTemplates.sellPanel},
                              {"BuyRateLabel", depthTemplates.buyRateLabel},
                              {"SellRateLabel", depthTemplates.sellRateLabel},
                              {"BuyVLabel", depthTemplates.buyVLabel},
                              {"SellVLabel", depthTemplates.sellVLabel},
                              {"BuyLabel", depthTemplates.buyLabel},
                              {"SellLabel", depthTemplates.sellLabel},
                              {"LockButton", lockButton},
                              {"ModeButton", modeButton},
                              {"CdpButton", cdpButton},
                              {"ScoutButton", scoutButton},
                              {"SoldierButton", soldierButton},
                              {"WolfButton", wolfButton},
                              {"BigBasePanel", bigBasePanel},
                              {"BigPanel", bigPanel},
                              {"NetFundsPanel", netFundsPanel},
                              {"MinRatioPanel", minRatioPanel},
                              {"BigRatioPanel", bigRatioPanel},
                              {"BuySellListBox", buySellListBox},
                              {"DetailBasePanel", detailBasePanel},
                              {"DetailListBox", detailListBox},
                              {"LargeNameLabel", largeNameLabel},
                              {"BigNameLabel", bigNameLabel}};
    kit::RequireAll(required, "TodayCheckBox", todayCheckBoxes);
    kit::RequireAll(required, "FuncButton", funcButtons);
    kit::RequireAll(required, "MenuButton", menuButtons);
    kit::RequireAll(required, "VolFuncButton", volFuncButtons);
    required.emplace_back("NoDataLabel1", noDataLabels[0]);
    required.emplace_back("NoDataLabel2", noDataLabels[1]);
    required.emplace_back("NoDataLabel3", noDataLabels[2]);
    const bool complete = kit::AllBound(*this, required);
    SetControlsComplete(complete);
    if (complete)
        KeepRequestSets();
}

void AnalyseDrexoRealtimeChartUI::OnClose() {
    keeps_.ReleaseAll();
    for (auto& document : largeOrderDocuments)
        document.reset();
    for (auto& document : netFundDocuments)
        document.reset();
    for (auto& document : volumeRatioDocuments)
        document.reset();
    CustomUI::OnClose();
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseDrexoRealtimeChartUI::OnResize(int32_t width, int32_t height) {
    ResizeFrom(width, height, 0, 0, 0);
}

void AnalyseDrexoRealtimeChartUI::ResizeFrom(int32_t width, int32_t height, int32_t designWidth,
                                             int32_t designHeight, int32_t firstAlignedBox) {
    ScaleLayout(width, height, designWidth, designHeight);
    if (!ControlsComplete())
        return;
    const int32_t bottom = charts::FitFrame(*this, FrameOf(), firstAlignedBox);
    // The three lower panes share one place: the net-funds and volume-ratio panes take the large-order one's
    // height.
    kit::StretchDownTo(
        bottom, {bigBasePanel, bigPanel, detailBasePanel, static_cast<VisualComponent*>(detailListBox)});
    netFundsPanel->height = bigPanel->height;
    minRatioPanel->height = bigPanel->height;
    fitTradeList(*detailListBox);
    // The large-order list: a title column, then buy, sell and their difference.
    const int32_t quarter = buySellListBox->width / 4;
    buySellListBox->columnWidths = {buySellListBox->width - 3 * quarter, quarter, quarter, quarter};
    ToggleFullMode();
    LayoutTimeMarks();
    LayoutScales();
    SetSize(bgPanel->width, bgPanel->height);
}

charts::FrameControls AnalyseDrexoRealtimeChartUI::FrameOf() const {
    return {bgPanel,       xPanel,          realTimePanel, realTimeVolumePanel, fullBasePanel,
            fullRealPanel, fullVolumePanel, fullButton,    todayCheckBoxes};
}

void AnalyseDrexoRealtimeChartUI::LayoutTimeMarks() {
    timeAxisMarks = charts::HourMarks(realTimePanel ? realTimePanel->width : 0, kTimeMarkCount);
}

void AnalyseDrexoRealtimeChartUI::ToggleFullMode() {
    if (!ControlsComplete())
        return;
    const bool full = fullButton->down;
    if (full) {
        kit::ShowAll({bigPanel, netFundsPanel, minRatioPanel}, false);
        kit::ShowAll(volFuncButtons, false);
        // The lower panes' tabs lie under the full-size panes: hidden, so no click reaches them through.
        kit::ShowAll(funcButtons, false);
    }
    charts::ShowModePanes(FrameOf());
    if (!full) {
        kit::ShowAll(funcButtons, true);
        SelectFunction(funcButtons[static_cast<size_t>(std::clamp(funcTab, 0, kFunctionCount - 1))]);
    }
}

void AnalyseDrexoRealtimeChartUI::SelectFunction(VisualComponent* button) {
    if (!ControlsComplete())
        return;
    if (const int32_t index = PressOnlyDrexo(funcButtons, button); index >= 0)
        funcTab = index;
    kit::ShowAll({bigPanel, netFundsPanel, minRatioPanel}, false);
    kit::ShowAll(volFuncButtons, false);
    // The full-size mode keeps the lower panes hidden; the tab shows again when it ends.
    if (fullButton->down)
        return;
    if (funcTab == 0) {
        bigPanel->Show();
    } else if (funcTab == 1) {
        netFundsPanel->Show();
    } else {
        minRatioPanel->Show();
        kit::ShowAll(volFuncButtons, true);
        SelectVolumeRatioMode(volFuncButtons[kCumulativeVolume]);
    }
}

void AnalyseDrexoRealtimeChartUI::SelectMenu(VisualComponent* button) {
    if (!ControlsComplete())
        return;
    const int32_t index = PressOnlyDrexo(menuButtons, button);
    kit::ShowAll({static_cast<VisualComponent*>(detailListBox), bigRatioPanel,
                  static_cast<VisualComponent*>(buySellListBox)},
                 false);
    if (index == 0) {
        detailListBox->Show();
    } else if (index == 1) {
        bigRatioPanel->Show();
        buySellListBox->Show();
    }
}

void AnalyseDrexoRealtimeChartUI::SelectVolumeRatioMode(VisualComponent* button) {
    PressOnlyDrexo(volFuncButtons, button);
}

void AnalyseDrexoRealtimeChartUI::ApplyScaleMode() {
    SelectScaleRange();
    LayoutScales();
}

void AnalyseDrexoRealtimeChartUI::ReleaseCrosshair() {
    crosshairActive = false;
    kit::Show(lockButton, false);
}

void AnalyseDrexoRealtimeChartUI::RefreshSeries() {
    LayoutScales();
    RefreshLegend();
}

// ---------------------------------------------------------------------------------------------------------
// Handlers

bool AnalyseDrexoRealtimeChartUI::IsOn(const VisualComponent* toggle) const {
    return charts::IsToggleOn(toggle);
}

void AnalyseDrexoRealtimeChartUI::OnFullButton(VisualComponent*, const VCEventArgs&) {
    ToggleFullMode();
}

void AnalyseDrexoRealtimeChartUI::OnFuncButton(VisualComponent* sender, const VCEventArgs&) {
    SelectFunction(sender);
}

void AnalyseDrexoRealtimeChartUI::OnMenuButton(VisualComponent* sender, const VCEventArgs&) {
    SelectMenu(sender);
}

void AnalyseDrexoRealtimeChartUI::OnVolFuncButton(VisualComponent* sender, const VCEventArgs&) {
    SelectVolumeRatioMode(sender);
}

void AnalyseDrexoRealtimeChartUI::OnScaleButton(VisualComponent*, const VCEventArgs&) {
    ApplyScaleMode();
}

void AnalyseDrexoRealtimeChartUI::OnLockButton(VisualComponent*, const VCEventArgs&) {
    ReleaseCrosshair();
}

void AnalyseDrexoRealtimeChartUI::OnSeriesBox(VisualComponent*, const VCEventArgs&) {
    RefreshSeries();
}

void AnalyseDrexoRealtimeChartUI::OnListDown(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchDown(args.x, args.y);
}

void AnalyseDrexoRealtimeChartUI::OnListMove(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchMove(args.x, args.y);
}

void AnalyseDrexoRealtimeChartUI::OnListUp(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchUp(args.x, args.y);
}

void AnalyseDrexoRealtimeChartUI::OnListScrollStart(VisualComponent*, const VCEventArgs&) {
    charts::ScrollListTo(detailListBox, false);
}

void AnalyseDrexoRealtimeChartUI::OnListScrollEnd(VisualComponent*, const VCEventArgs&) {
    charts::ScrollListTo(detailListBox, true);
}
