// The intraday chart panel's fields, binding, layout and resizing, mode switches and closing.
#include "screens/analysis/AnalyseRealtimeChartUI.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCObjectList.h"
#include "controls/VCPanel.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "net/NyrelStockStompClient.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"
#include "ui/ScrollController.h"

namespace {

std::unique_ptr<CustomUI> MakeRealtimeChartPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseRealtimeChartUI>(&stock);
}

}  // namespace

void AnalyseRealtimeChartUI::SetSubscriber(Subscriber subscriber) {
    SetFivePriceSubscriber(subscriber);
}

AnalyseRealtimeChartUI::Subscriber AnalyseRealtimeChartUI::CurrentSubscriber() {
    return &SubscribeFivePrice;
}

void RegisterAnalyseRealtimeChartUI() {
    RegisterAnalysisPanel("AnalyseRealtimeChartUI", &MakeRealtimeChartPanel);
}

AnalyseRealtimeChartUI::AnalyseRealtimeChartUI(SelectedStock* selected) : stock(selected) {
    liveRecord.time = -1;
    for (auto& document : htmlDocs)
        document = std::make_unique<HTMLDocument>();
    if (stock)
        stockSubscription = stock->AddClient(this);
}

AnalyseRealtimeChartUI::~AnalyseRealtimeChartUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Binding

bool AnalyseRealtimeChartUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void AnalyseRealtimeChartUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseRealtimeChartUI;
    // Every control gets the panel as its listener; the templates are hidden, their handlers kept.
    auto hidden = [this](auto* control) {
        if (control) {
            control->listener = this;
            control->Hide();
        }
        return control;
    };
    bgPanel = kit::Bind(this, "BgPanel", &Self::OnBackgroundPaint, kHandlerPaint);
    // On a software renderer every pixel filled twice costs: the background is painted around the panes.
    if (auto* panel = dynamic_cast<VCPanel*>(bgPanel)) {
        bgColour = panel->color;
        panel->color.a = 0.0f;
    }
    xPanel = hidden(kit::Find(this, "XPanel"));
    yPanel = hidden(kit::Find(this, "YPanel"));
    mainLabel = hidden(kit::Find<VCLabel>(this, "MainLabel"));
    realTimePanel = kit::Bind(this, "RealTimePanel", &Self::OnChartPointerMove, kHandlerMouseMove);
    kit::BindHandler(realTimePanel, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
    kit::BindHandler(realTimePanel, this, &Self::OnChartPaint, kHandlerPaint);
    shinePanel = hidden(kit::Find(this, "ShinePanel"));
    shineCenterPanel = hidden(kit::Find(this, "ShineCenterPanel"));
    dotPanel = hidden(kit::Find(this, "DotPanel"));
    dotPanel2 = hidden(kit::Find(this, "DotPanel2"));
    numLabel = hidden(kit::Find<VCLabel>(this, "NumLabel"));
    dateLabel = hidden(kit::Find<VCLabel>(this, "DateLabel"));
    markLabel = hidden(kit::Find<VCLabel>(this, "MarkLabel"));
    xLabel = hidden(kit::Find<VCLabel>(this, "XLabel"));
    yLabel = hidden(kit::Find<VCLabel>(this, "YLabel"));
    realTimeVolumePanel = kit::Bind(this, "RealTimeVolumePanel", &Self::OnVolumePaint, kHandlerPaint);
    fullButton = kit::Bind<VCButton>(this, "FullButton", &Self::OnFullButton);
    fullBasePanel = hidden(kit::Find(this, "FullBasePanel"));
    fullRealPanel = hidden(kit::Bind(this, "FullRealPanel", &Self::OnChartPointerMove, kHandlerMouseMove));
    kit::BindHandler(fullRealPanel, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
    kit::BindHandler(fullRealPanel, this, &Self::OnChartPaint, kHandlerPaint);
    fullVolumePanel = hidden(kit::Bind(this, "FullVolumePanel", &Self::OnVolumePaint, kHandlerPaint));
    for (size_t i = 0; i < todayCheckBoxes.size(); ++i)
        todayCheckBoxes[i] =
            kit::Bind<VCCheckBox>(this, "TodayCheckBox" + std::to_string(i), &Self::OnLegendBox);
    depthTemplates = charts::FindDepthTemplates(this);
    fivePricePanel = kit::Bind(this, "FivePricePanel", &Self::OnNothing, kHandlerMouseDown);
    kit::BindHandler(fivePricePanel, this, &Self::OnFivePricePaint, kHandlerPaint);
    for (size_t i = 0; i < noDataLabels.size(); ++i)
        noDataLabels[i] = hidden(kit::Find<VCLabel>(this, "NoDataLabel" + std::to_string(i + 1)));
    description = kit::Bind<VCHTMLViewer>(this, "Description");
    if (description)
        descriptionFontSize = description->font.size;
    lockButton = hidden(kit::Bind<VCButton>(this, "LockButton", &Self::OnLockButton));
    modeButton = kit::Bind<VCButton>(this, "ModeButton", &Self::OnModeButton);
    cdpButton = kit::Bind<VCButton>(this, "CdpButton", &Self::OnCdpButton);
    bigBasePanel = kit::Bind(this, "BigBasePanel");
    bigPanel = kit::Bind(this, "BigPanel", &Self::OnChartPointerMove, kHandlerMouseMove);
    kit::BindHandler(bigPanel, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
    kit::BindHandler(bigPanel, this, &Self::OnBigPanelPaint, kHandlerPaint);
    largeNameLabel = hidden(kit::Find<VCHTMLViewer>(this, "LargeNameLabel"));
    netFundsPanel = kit::Bind(this, "NetFundsPanel", &Self::OnChartPointerMove, kHandlerMouseMove);
    kit::BindHandler(netFundsPanel, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
    kit::BindHandler(netFundsPanel, this, &Self::OnNetFundsPaint, kHandlerPaint);
    for (size_t i = 0; i < funcButtons.size(); ++i)
        funcButtons[i] = kit::Bind<VCButton>(this, "FuncButton" + std::to_string(i), &Self::OnFuncButton);
    detailBasePanel = kit::Bind(this, "DetailBasePanel");
    detailListBox = kit::Bind<VCListBox>(this, "DetailListBox", &Self::OnListDown, kHandlerMouseDown);
    kit::BindHandler(detailListBox, this, &Self::OnListMove, kHandlerMouseMove);
    kit::BindHandler(detailListBox, this, &Self::OnListUp, kHandlerMouseUp);
    kit::BindHandler(detailListBox, this, &Self::OnDetailItemPaint, kHandlerItemDraw);
    if (detailListBox && detailListBox->verticalBar) {
        kit::BindHandler(detailListBox->verticalBar->minusButton, this, &Self::OnListScrollStart,
                         kHandlerMouseDown);
        kit::BindHandler(detailListBox->verticalBar->plusButton, this, &Self::OnListScrollEnd,
                         kHandlerMouseDown);
    }
    kit::AnchorTo(this, bindings);
    // Failed replies are reported in the panel's own message box.
    CMessageBoxUI::Attach(this, bindings);
    if (detailListBox)
        AddWheelTarget(detailListBox, detailListBox->verticalBar);

    // The panel lays out, reads or shows every one of these: a layout without one cannot be shown.
    const VisualComponent* required[] = {bgPanel,
                                         xPanel,
                                         realTimePanel,
                                         shinePanel,
                                         shineCenterPanel,
                                         numLabel,
                                         dateLabel,
                                         markLabel,
                                         xLabel,
                                         yLabel,
                                         realTimeVolumePanel,
                                         fullButton,
                                         fullBasePanel,
                                         fullRealPanel,
                                         fullVolumePanel,
                                         depthTemplates.greenPanel,
                                         depthTemplates.redPanel,
                                         fivePricePanel,
                                         depthTemplates.buyPanel,
                                         depthTemplates.sellPanel,
                                         depthTemplates.buyVLabel,
                                         depthTemplates.sellVLabel,
                                         depthTemplates.buyLabel,
                                         depthTemplates.sellLabel,
                                         description,
                                         lockButton,
                                         modeButton,
                                         cdpButton,
                                         bigBasePanel,
                                         bigPanel,
                                         netFundsPanel,
                                         detailBasePanel,
                                         detailListBox};
    const bool complete = std::all_of(std::begin(required), std::end(required),
                                      [](const VisualComponent* control) { return control != nullptr; }) &&
                          std::all_of(todayCheckBoxes.begin(), todayCheckBoxes.end(),
                                      [](const VCCheckBox* box) { return box != nullptr; }) &&
                          std::all_of(funcButtons.begin(), funcButtons.end(),
                                      [](const VCButton* button) { return button != nullptr; }) &&
                          std::all_of(noDataLabels.begin(), noDataLabels.end(),
                                      [](const VCLabel* label) { return label != nullptr; });
    SetControlsComplete(complete);
    if (!complete)
        std::fprintf(stderr, "AnalyseRealtimeChartUI: the layout lacks a control\n");
    else
        KeepRequestSets();
}

void AnalyseRealtimeChartUI::OnClose() {
    keeps_.ReleaseAll();
    for (auto& document : htmlDocs)
        document.reset();
    CustomUI::OnClose();
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseRealtimeChartUI::OnResize(int32_t width, int32_t height) {
    ResizeFrom(width, height, 0, 0, 0);
}

void AnalyseRealtimeChartUI::ResizeFrom(int32_t width, int32_t height, int32_t designWidth,
                                        int32_t designHeight, int32_t firstAlignedBox) {
    ScaleLayout(width, height, designWidth, designHeight);
    if (!ControlsComplete())
        return;
    const int32_t bottom = charts::FitFrame(*this, FrameOf(), firstAlignedBox);
    // Both lower panes reach the bottom, each from its own top.
    kit::StretchDownTo(bottom, {bigBasePanel, bigPanel, netFundsPanel, detailBasePanel,
                                static_cast<VisualComponent*>(detailListBox)});
    FitTradeColumns();
    ApplyFullMode();
    LayoutTimeLabels();
    UpdateScales();
    SetSize(bgPanel->width, bgPanel->height);
}

charts::FrameControls AnalyseRealtimeChartUI::FrameOf() const {
    return {bgPanel,       xPanel,          realTimePanel, realTimeVolumePanel, fullBasePanel,
            fullRealPanel, fullVolumePanel, fullButton,    todayCheckBoxes};
}

void AnalyseRealtimeChartUI::LayoutTimeLabels() {
    timeLabels = charts::HourMarks(realTimePanel ? realTimePanel->width : 0, kTimeLabelCount);
}

void AnalyseRealtimeChartUI::FitTradeColumns() {
    fitTradeList(*detailListBox);
}

void AnalyseRealtimeChartUI::ApplyFullMode() {
    if (!ControlsComplete())
        return;
    const bool full = fullButton->down;
    if (full) {
        bigPanel->Hide();
        netFundsPanel->Hide();
        // The lower pane's tabs lie under the full-size panes: hidden, so no click reaches them through.
        for (VCButton* tab : funcButtons)
            tab->Hide();
    }
    charts::ShowModePanes(FrameOf());
    if (!full) {
        for (VCButton* tab : funcButtons)
            tab->Show();
        SelectFuncTab(funcButtons[static_cast<size_t>(std::clamp(funcTab, 0, kTabCount - 1))]);
    }
}

void AnalyseRealtimeChartUI::SelectFuncTab(VisualComponent* button) {
    if (!ControlsComplete())
        return;
    for (int32_t i = 0; i < kTabCount; ++i) {
        VCButton* tab = funcButtons[static_cast<size_t>(i)];
        tab->down = false;
        if (tab == button) {
            tab->down = true;
            funcTab = i;
        }
    }
    // The full-size mode keeps both lower panes hidden; the tab shows again when it ends.
    if (fullButton->down)
        return;
    if (funcTab == 0) {
        bigPanel->Show();
        netFundsPanel->Hide();
    } else if (funcTab == 1) {
        bigPanel->Hide();
        netFundsPanel->Show();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Handlers

bool AnalyseRealtimeChartUI::IsOn(const VisualComponent* toggle) const {
    return charts::IsToggleOn(toggle);
}

void AnalyseRealtimeChartUI::OnFullButton(VisualComponent*, const VCEventArgs&) {
    ApplyFullMode();
}

void AnalyseRealtimeChartUI::OnFuncButton(VisualComponent* sender, const VCEventArgs&) {
    SelectFuncTab(sender);
}

void AnalyseRealtimeChartUI::OnModeButton(VisualComponent*, const VCEventArgs&) {
    const bool limits = IsOn(modeButton);
    priceTop = limits ? limitTop : tightTop;
    priceBottom = limits ? limitBottom : tightBottom;
    axisCentre = refPrice;
    UpdateScales();
}

void AnalyseRealtimeChartUI::OnCdpButton(VisualComponent* sender, const VCEventArgs& args) {
    OnModeButton(sender, args);
    ShowLatestMinute();
}

void AnalyseRealtimeChartUI::OnLegendBox(VisualComponent*, const VCEventArgs&) {
    UpdateScales();
    ShowLatestMinute();
}

void AnalyseRealtimeChartUI::OnLockButton(VisualComponent*, const VCEventArgs&) {
    crosshairActive = false;
    kit::Show(lockButton, false);
}

void AnalyseRealtimeChartUI::OnListDown(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchDown(args.x, args.y);
}

void AnalyseRealtimeChartUI::OnListMove(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchMove(args.x, args.y);
}

void AnalyseRealtimeChartUI::OnListUp(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchUp(args.x, args.y);
}

void AnalyseRealtimeChartUI::OnListScrollStart(VisualComponent*, const VCEventArgs&) {
    charts::ScrollListTo(detailListBox, false);
}

void AnalyseRealtimeChartUI::OnListScrollEnd(VisualComponent*, const VCEventArgs&) {
    charts::ScrollListTo(detailListBox, true);
}
