// The intraday chart panel's fields, binding, layout and resizing, mode switches and closing.
#include "screens/analysis/AnalyseRealtimeChartUI.h"

#include <algorithm>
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
#include "ui/ScreenKit.h"

namespace {

// Creates the intraday chart panel for the analysis area, ties the layout's controls to its
// handlers and switches between its modes. Registration hands over this maker, and OnCreate then
// binds the controls and passes on the list of those the panel cannot do without. Two pieces of
// state steer the view: whether fullButton_ is down, and funcTab, the lower pane chosen. Layout
// and button handlers both go through ApplyFullMode or SelectFuncTab, so the visible panes follow
// from these two.
std::unique_ptr<CustomUI> MakeRealtimeChartPanel(SelectedStock& stock_) {
    return std::make_unique<AnalyseRealtimeChartUI>(&stock_);
}

}  // namespace

void RegisterAnalyseRealtimeChartUI() {
    RegisterAnalysisPanel("AnalyseRealtimeChartUI", &MakeRealtimeChartPanel);
}

AnalyseRealtimeChartUI::AnalyseRealtimeChartUI(SelectedStock* selected) : IntradayChartPanel(selected) {
    MakeDocuments({htmlDocs_});
}

// Defined here, where HTMLDocument.h is included, because destroying the pointers in htmlDocs_
// needs the complete type.
AnalyseRealtimeChartUI::~AnalyseRealtimeChartUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Binding

void AnalyseRealtimeChartUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseRealtimeChartUI;
    // Every control gets the panel as its listener; the templates are hidden, their handlers kept.
    BindTemplates(this);
    bgPanel_ = kit::Bind(this, "BgPanel", &Self::OnBackgroundPaint, kHandlerPaint);
    // On a software renderer every pixel filled twice costs: the background is painted around the panes.
    if (auto* panel = dynamic_cast<VCPanel*>(bgPanel_)) {
        // The colour must be copied before its alpha is set to 0, or OnBackgroundPaint would be
        // left with a transparent one.
        bgColour_ = panel->color;
        panel->color.a = 0.0f;
    }
    realTimePanel_ = charts::BindChartPane(this, "RealTimePanel", &Self::OnChartPointerMove,
                                           &Self::OnChartDoubleClick, &Self::OnChartPaint);
    realTimeVolumePanel_ = kit::Bind(this, "RealTimeVolumePanel", &Self::OnVolumePaint, kHandlerPaint);
    fullButton_ = kit::Bind<VCButton>(this, "FullButton", &Self::OnFullButton);
    // The full-size panes share their handlers with the normal ones, so a change to a painter
    // shows in both sizes. They start hidden until the mode calls for them.
    fullRealPanel_ = kit::Hidden(charts::BindChartPane(this, "FullRealPanel", &Self::OnChartPointerMove,
                                                       &Self::OnChartDoubleClick, &Self::OnChartPaint));
    fullVolumePanel_ = kit::Hidden(kit::Bind(this, "FullVolumePanel", &Self::OnVolumePaint, kHandlerPaint));
    // The number in the control's name is the index in the array, so the boxes must be numbered in
    // the order of the Legend values.
    for (size_t i = 0; i < todayCheckBoxes_.size(); ++i)
        todayCheckBoxes_[i] =
            kit::Bind<VCCheckBox>(this, "TodayCheckBox" + std::to_string(i), &Self::OnLegendBox);
    fivePricePanel_ = kit::Bind(this, "FivePricePanel", &Self::OnNothing, kHandlerMouseDown);
    // A second handler on the same control: the bind above took the mouse-down one, this adds the
    // painter.
    kit::BindHandler(fivePricePanel_, this, &Self::OnFivePricePaint, kHandlerPaint);
    description_ = kit::Bind<VCHTMLViewer>(this, "Description");
    if (description_)
        descriptionFontSize_ = description_->font.size;
    lockButton_ = kit::Hidden(kit::Bind<VCButton>(this, "LockButton", &Self::OnLockButton));
    modeButton_ = kit::Bind<VCButton>(this, "ModeButton", &Self::OnModeButton);
    cdpButton_ = kit::Bind<VCButton>(this, "CdpButton", &Self::OnCdpButton);
    bigPanel_ = charts::BindChartPane(this, "BigPanel", &Self::OnChartPointerMove, &Self::OnChartDoubleClick,
                                      &Self::OnBigPanelPaint);
    netFundsPanel_ = charts::BindChartPane(this, "NetFundsPanel", &Self::OnChartPointerMove,
                                           &Self::OnChartDoubleClick, &Self::OnNetFundsPaint);
    for (size_t i = 0; i < funcButtons_.size(); ++i)
        funcButtons_[i] = kit::Bind<VCButton>(this, "FuncButton" + std::to_string(i), &Self::OnFuncButton);
    detailListBox_ = charts::BindTradeList(this, &Self::OnListDown, &Self::OnListMove, &Self::OnListUp,
                                           &Self::OnDetailItemPaint);
    charts::BindTradeListEnds(this, detailListBox_, &Self::OnListScrollStart, &Self::OnListScrollEnd);
    AttachToLayout(bindings);

    // The panel lays out, reads or shows every one of these: a layout without one cannot be shown.
    kit::Required required{{"ShinePanel", shinePanel_},
                           {"ShineCenterPanel", shineCenterPanel_},
                           {"NoDataLabel4", noDataLabels_[3]}};
    // These two families are numbered from 0 in the layout, unlike the label above, where index 3
    // goes by the name NoDataLabel4.
    kit::RequireAll(required, "TodayCheckBox", todayCheckBoxes_);
    kit::RequireAll(required, "FuncButton", funcButtons_);
    CompleteLayout(required);
}

// ---------------------------------------------------------------------------------------------------------
// Layout

std::span<VCCheckBox* const> AnalyseRealtimeChartUI::SeriesSwitches() const {
    return todayCheckBoxes_;
}

// The panes are stretched first, so that the columns, mode, time labels and scales are worked out
// with the new heights in place.
void AnalyseRealtimeChartUI::LayOutPanes(int32_t bottom) {
    // Both lower panes reach the bottom, each from its own top.
    kit::StretchDownTo(bottom, {bigBasePanel_, bigPanel_, netFundsPanel_, detailBasePanel_,
                                static_cast<VisualComponent*>(detailListBox_)});
    FitTradeColumns();
    ApplyFullMode();
    LayoutTimeLabels();
    UpdateScales();
}

void AnalyseRealtimeChartUI::FitTradeColumns() {
    fitTradeList_(*detailListBox_);
}

// Reads the mode from the button and can be called again at any time, as LayOutPanes does. On the
// way back to normal size the shared panes come first, then the tabs, and SelectFuncTab brings
// back the lower pane.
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
    charts::ShowModePanes(Frame());
    if (!full) {
        for (VCButton* tab : funcButtons_)
            tab->Show();
        // The clamp keeps a stored tab number inside the array: -1 gives tab 0, and 5 gives tab 1.
        SelectFuncTab(funcButtons_[static_cast<size_t>(std::clamp(funcTab, 0, kTabCount - 1))]);
    }
}

// Lets one tab be down at a time and shows its pane. A button that is not one of the tabs releases
// them all but leaves funcTab, and so the pane, as it was.
void AnalyseRealtimeChartUI::SelectFuncTab(VisualComponent* button) {
    if (!ControlsComplete())
        return;
    for (int32_t i = 0; i < kTabCount; ++i) {
        VCButton* tab = funcButtons_[static_cast<size_t>(i)];
        tab->down = false;
        if (tab == button) {
            tab->down = true;
            // Stored before the full-size check below, so a tab chosen in that mode is the one
            // shown on return.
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

void AnalyseRealtimeChartUI::OnFullButton(VisualComponent*, const VCEventArgs&) {
    ApplyFullMode();
}

void AnalyseRealtimeChartUI::OnFuncButton(VisualComponent* sender, const VCEventArgs&) {
    SelectFuncTab(sender);
}

// The range is selected before the scales are updated, so they are not worked out from the range
// before.
void AnalyseRealtimeChartUI::OnModeButton(VisualComponent*, const VCEventArgs&) {
    SelectPriceRange();
    UpdateScales();
}

// Goes through the mode handler, so whatever is added there happens for this button too.
void AnalyseRealtimeChartUI::OnCdpButton(VisualComponent* sender, const VCEventArgs& args) {
    OnModeButton(sender, args);
    ShowLatestMinute();
}

// Serves all five boxes without asking which was clicked; the price range stays as it is, only the
// scales and the latest minute are redone.
void AnalyseRealtimeChartUI::OnLegendBox(VisualComponent*, const VCEventArgs&) {
    UpdateScales();
    ShowLatestMinute();
}
