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

std::unique_ptr<CustomUI> MakeRealtimeChartPanel(SelectedStock& stock_) {
    return std::make_unique<AnalyseRealtimeChartUI>(&stock_);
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

AnalyseRealtimeChartUI::AnalyseRealtimeChartUI(SelectedStock* selected) : stock_(selected) {
    liveRecord.time = -1;
    for (auto& document : htmlDocs_)
        document = std::make_unique<HTMLDocument>();
    if (stock_)
        stockSubscription_ = stock_->AddClient(this);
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
    bgPanel_ = kit::Bind(this, "BgPanel", &Self::OnBackgroundPaint, kHandlerPaint);
    // On a software renderer every pixel filled twice costs: the background is painted around the panes.
    if (auto* panel = dynamic_cast<VCPanel*>(bgPanel_)) {
        bgColour_ = panel->color;
        panel->color.a = 0.0f;
    }
    xPanel_ = kit::Hidden(kit::Bind(this, "XPanel"));
    yPanel_ = kit::Hidden(kit::Bind(this, "YPanel"));
    mainLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "MainLabel"));
    realTimePanel_ = charts::BindChartPane(this, "RealTimePanel", &Self::OnChartPointerMove,
                                           &Self::OnChartDoubleClick, &Self::OnChartPaint);
    shinePanel_ = kit::Hidden(kit::Bind(this, "ShinePanel"));
    shineCenterPanel_ = kit::Hidden(kit::Bind(this, "ShineCenterPanel"));
    dotPanel_ = kit::Hidden(kit::Bind(this, "DotPanel"));
    dotPanel2_ = kit::Hidden(kit::Bind(this, "DotPanel2"));
    numLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    dateLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    markLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "MarkLabel"));
    xLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    yLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "YLabel"));
    realTimeVolumePanel_ = kit::Bind(this, "RealTimeVolumePanel", &Self::OnVolumePaint, kHandlerPaint);
    fullButton_ = kit::Bind<VCButton>(this, "FullButton", &Self::OnFullButton);
    fullBasePanel_ = kit::Hidden(kit::Bind(this, "FullBasePanel"));
    fullRealPanel_ = kit::Hidden(charts::BindChartPane(this, "FullRealPanel", &Self::OnChartPointerMove,
                                                       &Self::OnChartDoubleClick, &Self::OnChartPaint));
    fullVolumePanel_ = kit::Hidden(kit::Bind(this, "FullVolumePanel", &Self::OnVolumePaint, kHandlerPaint));
    for (size_t i = 0; i < todayCheckBoxes_.size(); ++i)
        todayCheckBoxes_[i] =
            kit::Bind<VCCheckBox>(this, "TodayCheckBox" + std::to_string(i), &Self::OnLegendBox);
    depthTemplates_ = charts::FindDepthTemplates(this);
    fivePricePanel_ = kit::Bind(this, "FivePricePanel", &Self::OnNothing, kHandlerMouseDown);
    kit::BindHandler(fivePricePanel_, this, &Self::OnFivePricePaint, kHandlerPaint);
    for (size_t i = 0; i < noDataLabels_.size(); ++i)
        noDataLabels_[i] = kit::Hidden(kit::Bind<VCLabel>(this, "NoDataLabel" + std::to_string(i + 1)));
    description_ = kit::Bind<VCHTMLViewer>(this, "Description");
    if (description_)
        descriptionFontSize_ = description_->font.size;
    lockButton_ = kit::Hidden(kit::Bind<VCButton>(this, "LockButton", &Self::OnLockButton));
    modeButton_ = kit::Bind<VCButton>(this, "ModeButton", &Self::OnModeButton);
    cdpButton_ = kit::Bind<VCButton>(this, "CdpButton", &Self::OnCdpButton);
    bigBasePanel_ = kit::Bind(this, "BigBasePanel");
    bigPanel_ = charts::BindChartPane(this, "BigPanel", &Self::OnChartPointerMove, &Self::OnChartDoubleClick,
                                      &Self::OnBigPanelPaint);
    largeNameLabel_ = kit::Hidden(kit::Bind<VCHTMLViewer>(this, "LargeNameLabel"));
    netFundsPanel_ = charts::BindChartPane(this, "NetFundsPanel", &Self::OnChartPointerMove,
                                           &Self::OnChartDoubleClick, &Self::OnNetFundsPaint);
    for (size_t i = 0; i < funcButtons_.size(); ++i)
        funcButtons_[i] = kit::Bind<VCButton>(this, "FuncButton" + std::to_string(i), &Self::OnFuncButton);
    detailBasePanel_ = kit::Bind(this, "DetailBasePanel");
    detailListBox_ = charts::BindTradeList(this, &Self::OnListDown, &Self::OnListMove, &Self::OnListUp,
                                           &Self::OnDetailItemPaint);
    charts::BindTradeListEnds(this, detailListBox_, &Self::OnListScrollStart, &Self::OnListScrollEnd);
    kit::AnchorTo(this, bindings);
    // Failed replies are reported in the panel's own message box.
    CMessageBoxUI::Attach(this, bindings);
    if (detailListBox_)
        AddWheelTarget(detailListBox_, detailListBox_->verticalBar);

    // The panel lays out, reads or shows every one of these: a layout without one cannot be shown.
    const VisualComponent* required[] = {bgPanel_,
                                         xPanel_,
                                         realTimePanel_,
                                         shinePanel_,
                                         shineCenterPanel_,
                                         numLabel_,
                                         dateLabel_,
                                         markLabel_,
                                         xLabel_,
                                         yLabel_,
                                         realTimeVolumePanel_,
                                         fullButton_,
                                         fullBasePanel_,
                                         fullRealPanel_,
                                         fullVolumePanel_,
                                         depthTemplates_.greenPanel,
                                         depthTemplates_.redPanel,
                                         fivePricePanel_,
                                         depthTemplates_.buyPanel,
                                         depthTemplates_.sellPanel,
                                         depthTemplates_.buyVLabel,
                                         depthTemplates_.sellVLabel,
                                         depthTemplates_.buyLabel,
                                         depthTemplates_.sellLabel,
                                         description_,
                                         lockButton_,
                                         modeButton_,
                                         cdpButton_,
                                         bigBasePanel_,
                                         bigPanel_,
                                         netFundsPanel_,
                                         detailBasePanel_,
                                         detailListBox_};
    const bool complete = std::all_of(std::begin(required), std::end(required),
                                      [](const VisualComponent* control) { return control != nullptr; }) &&
                          std::all_of(todayCheckBoxes_.begin(), todayCheckBoxes_.end(),
                                      [](const VCCheckBox* box) { return box != nullptr; }) &&
                          std::all_of(funcButtons_.begin(), funcButtons_.end(),
                                      [](const VCButton* button) { return button != nullptr; }) &&
                          std::all_of(noDataLabels_.begin(), noDataLabels_.end(),
                                      [](const VCLabel* label) { return label != nullptr; });
    SetControlsComplete(complete);
    if (!complete)
        std::fprintf(stderr, "AnalyseRealtimeChartUI: the layout lacks a control\n");
    else
        KeepRequestSets();
}

void AnalyseRealtimeChartUI::OnClose() {
    keeps_.ReleaseAll();
    for (auto& document : htmlDocs_)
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
    kit::StretchDownTo(bottom, {bigBasePanel_, bigPanel_, netFundsPanel_, detailBasePanel_,
                                static_cast<VisualComponent*>(detailListBox_)});
    FitTradeColumns();
    ApplyFullMode();
    LayoutTimeLabels();
    UpdateScales();
    SetSize(bgPanel_->width, bgPanel_->height);
}

charts::FrameControls AnalyseRealtimeChartUI::FrameOf() const {
    return {bgPanel_,       xPanel_,          realTimePanel_, realTimeVolumePanel_, fullBasePanel_,
            fullRealPanel_, fullVolumePanel_, fullButton_,    todayCheckBoxes_};
}

void AnalyseRealtimeChartUI::LayoutTimeLabels() {
    timeLabels_ = charts::HourMarks(realTimePanel_ ? realTimePanel_->width : 0, kTimeLabelCount);
}

void AnalyseRealtimeChartUI::FitTradeColumns() {
    fitTradeList_(*detailListBox_);
}

void AnalyseRealtimeChartUI::ApplyFullMode() {
    if (!ControlsComplete())
        return;
    const bool full = fullButton_->down;
    if (full) {
        bigPanel_->Hide();
        netFundsPanel_->Hide();
        // The lower pane's tabs lie under the full-size panes: hidden, so no click reaches them through.
        for (VCButton* tab : funcButtons_)
            tab->Hide();
    }
    charts::ShowModePanes(FrameOf());
    if (!full) {
        for (VCButton* tab : funcButtons_)
            tab->Show();
        SelectFuncTab(funcButtons_[static_cast<size_t>(std::clamp(funcTab, 0, kTabCount - 1))]);
    }
}

void AnalyseRealtimeChartUI::SelectFuncTab(VisualComponent* button) {
    if (!ControlsComplete())
        return;
    for (int32_t i = 0; i < kTabCount; ++i) {
        VCButton* tab = funcButtons_[static_cast<size_t>(i)];
        tab->down = false;
        if (tab == button) {
            tab->down = true;
            funcTab = i;
        }
    }
    // The full-size mode keeps both lower panes hidden; the tab shows again when it ends.
    if (fullButton_->down)
        return;
    if (funcTab == 0) {
        bigPanel_->Show();
        netFundsPanel_->Hide();
    } else if (funcTab == 1) {
        bigPanel_->Hide();
        netFundsPanel_->Show();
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
    const bool limits = IsOn(modeButton_);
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
    kit::Show(lockButton_, false);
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
    charts::ScrollListTo(detailListBox_, false);
}

void AnalyseRealtimeChartUI::OnListScrollEnd(VisualComponent*, const VCEventArgs&) {
    charts::ScrollListTo(detailListBox_, true);
}
