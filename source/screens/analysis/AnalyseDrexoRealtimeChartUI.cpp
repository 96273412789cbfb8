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
#include "ui/ScreenKit.h"

namespace {

// Bridges the factory's reference to the constructor, which takes a pointer. The panel gets the
// address of the caller's own stock, and the caller owns the panel through the returned pointer.
std::unique_ptr<CustomUI> MakeDrexoRealtimeChartPanel(SelectedStock& stock_) {
    return std::make_unique<AnalyseDrexoRealtimeChartUI>(&stock_);
}

// A radio group of buttons: the pressed one down, the others up; the index of the pressed one, or -1.
template <size_t N>
int32_t PressOnlyDrexo(const std::array<VCButton*, N>& buttons, const VisualComponent* pressed) {
    // Stays -1 when the pressed component is null or outside the group, and in that case every
    // button comes up. Missing buttons are skipped first, so a null argument can't match an empty
    // slot.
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

void RegisterAnalyseDrexoRealtimeChartUI() {
    // Only the maker's address is handed over here; no panel is built until the maker is called.
    RegisterAnalysisPanel("AnalyseDrexoRealtimeChartUI", &MakeDrexoRealtimeChartPanel);
}

AnalyseDrexoRealtimeChartUI::AnalyseDrexoRealtimeChartUI(SelectedStock* selected)
    : IntradayChartPanel(selected) {
    MakeDocuments({largeOrderDocuments_, netFundDocuments_, volumeRatioDocuments_});
}

// Defined here, where HTMLDocument is included: the unique_ptr arrays need the complete type to
// delete their documents.
AnalyseDrexoRealtimeChartUI::~AnalyseDrexoRealtimeChartUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Binding

void AnalyseDrexoRealtimeChartUI::OnCreate(UIBindings* bindings) {
    // The order matters: the screen base first, then the templates, then each control by its
    // layout name, and the required list last, because it reads the pointers bound before it.
    CustomUI::OnCreate(bindings);
    using Self = AnalyseDrexoRealtimeChartUI;
    // The templates are hidden with this panel as their listener; the painters draw them where needed.
    BindTemplates(this);
    // Five panes share the pointer-move and double-click handlers and differ only in their
    // painter. The two volume panes are bound without this helper and get a paint handler alone.
    auto chartPane = [this](const char* name, kit::Handler<Self> paint) {
        return charts::BindChartPane(this, name, &Self::OnChartPointerMove, &Self::OnChartDoubleClick, paint);
    };
    bgPanel_ = kit::Bind(this, "BgPanel");
    realTimePanel_ = chartPane("RealTimePanel", &Self::PaintPricePane);
    // One painter serves both sizes of the price pane, so a change to PaintPricePane shows in
    // both. The full-size one starts hidden.
    fullRealPanel_ = kit::Hidden(chartPane("FullRealPanel", &Self::PaintPricePane));
    realTimeVolumePanel_ = kit::Bind(this, "RealTimeVolumePanel", &Self::PaintVolumePane, kHandlerPaint);
    fullVolumePanel_ = kit::Hidden(kit::Bind(this, "FullVolumePanel", &Self::PaintVolumePane, kHandlerPaint));
    fullButton_ = kit::Bind<VCButton>(this, "FullButton", &Self::OnFullButton);
    kit::BindFamily(this, todayCheckBoxes_, "TodayCheckBox", &Self::OnSeriesBox);
    beanPanel_ = kit::Hidden(kit::Bind(this, "BeanPanel"));
    description_ = kit::Bind<VCHTMLViewer>(this, "Description");
    // Keeps the layout's own size before any drawing can change it. If the viewer is missing, the
    // size stays 0.
    if (description_)
        descriptionFontSize_ = description_->font.size;
    fivePricePanel_ = kit::Bind(this, "FivePricePanel", &Self::OnNothing, kHandlerMouseDown);
    // A second handler on the same panel: the line above took its mouse-down event, this one adds
    // the paint.
    kit::BindHandler(fivePricePanel_, this, &Self::OnFivePricePaint, kHandlerPaint);
    lockButton_ = kit::Hidden(kit::Bind<VCButton>(this, "LockButton", &Self::OnLockButton));
    modeButton_ = kit::Bind<VCButton>(this, "ModeButton", &Self::OnScaleButton);
    cdpButton_ = kit::Bind<VCButton>(this, "CdpButton", &Self::OnScaleButton);
    scoutButton_ = kit::Hidden(kit::Bind<VCButton>(this, "ScoutButton"));
    soldierButton_ = kit::Hidden(kit::Bind<VCButton>(this, "SoldierButton"));
    wolfButton_ = kit::Hidden(kit::Bind<VCButton>(this, "WolfButton"));
    bigPanel_ = chartPane("BigPanel", &Self::PaintLargeOrders);
    netFundsPanel_ = chartPane("NetFundsPanel", &Self::PaintNetFunds);
    minRatioPanel_ = chartPane("MinRatioPanel", &Self::PaintVolumeRatio);
    kit::BindFamily(this, funcButtons_, "FuncButton", &Self::OnFuncButton);
    kit::BindFamily(this, menuButtons_, "MenuButton", &Self::OnMenuButton);
    kit::BindFamily(this, volFuncButtons_, "VolFuncButton", &Self::OnVolFuncButton);
    bigRatioPanel_ = kit::Bind(this, "BigRatioPanel", &Self::PaintLargeOrderSummary, kHandlerPaint);
    buySellListBox_ =
        kit::Bind<VCListBox>(this, "BuySellListBox", &Self::PaintLargeOrderItem, kHandlerItemDraw);
    detailListBox_ = charts::BindTradeList(this, &Self::OnListDown, &Self::OnListMove, &Self::OnListUp,
                                           &Self::PaintDetailItem);
    charts::BindTradeListEnds(this, detailListBox_, &Self::OnListScrollStart, &Self::OnListScrollEnd);
    bigNameLabel_ = kit::Hidden(kit::Bind<VCHTMLViewer>(this, "BigNameLabel"));
    boardPanel_ = kit::Hidden(kit::Bind(this, "BoardPanel"));
    // The names run from NodeLabel0 to NodeLabel5. These labels are not entered in the required
    // list below.
    for (size_t i = 0; i < nodeLabels_.size(); ++i)
        nodeLabels_[i] = kit::Hidden(kit::Bind<VCLabel>(this, "NodeLabel" + std::to_string(i)));
    AttachToLayout(bindings);

    // The panel lays out, reads or draws every one of these; the unused ones may be missing.
    kit::Required required{{"YPanel", yPanel_},
                           {"ShinePanel", shinePanel_},
                           {"ShineCenterPanel", shineCenterPanel_},
                           {"BeanPanel", beanPanel_},
                           {"BuyRateLabel", depthTemplates_.buyRateLabel},
                           {"SellRateLabel", depthTemplates_.sellRateLabel},
                           {"ScoutButton", scoutButton_},
                           {"SoldierButton", soldierButton_},
                           {"WolfButton", wolfButton_},
                           {"MinRatioPanel", minRatioPanel_},
                           {"BigRatioPanel", bigRatioPanel_},
                           {"BuySellListBox", buySellListBox_},
                           {"LargeNameLabel", largeNameLabel_},
                           {"BigNameLabel", bigNameLabel_}};
    kit::RequireAll(required, "TodayCheckBox", todayCheckBoxes_);
    kit::RequireAll(required, "FuncButton", funcButtons_);
    kit::RequireAll(required, "MenuButton", menuButtons_);
    kit::RequireAll(required, "VolFuncButton", volFuncButtons_);
    CompleteLayout(required);
}

// ---------------------------------------------------------------------------------------------------------
// Layout

std::span<VCCheckBox* const> AnalyseDrexoRealtimeChartUI::SeriesSwitches() const {
    // The span views the member array without copying it, so it is valid only while the panel
    // lives. Its slots are null until OnCreate has bound them.
    return todayCheckBoxes_;
}

void AnalyseDrexoRealtimeChartUI::LayOutPanes(int32_t bottom) {
    // The three lower panes share one place: the net-funds and volume-ratio panes take the large-order one's
    // height.
    kit::StretchDownTo(
        bottom, {bigBasePanel_, bigPanel_, detailBasePanel_, static_cast<VisualComponent*>(detailListBox_)});
    // Read after the stretch above, which settles the large-order pane's height; taken earlier,
    // the other two panes would keep the old one.
    netFundsPanel_->height = bigPanel_->height;
    minRatioPanel_->height = bigPanel_->height;
    fitTradeList_(*detailListBox_);
    // The large-order list: a title column, then buy, sell and their difference.
    const int32_t quarter = buySellListBox_->width / 4;
    // The title column takes the remainder of the division, so the four widths add up to the
    // list's. A width of 203 gives a quarter of 50 and columns of 53, 50, 50 and 50.
    buySellListBox_->columnWidths = {buySellListBox_->width - 3 * quarter, quarter, quarter, quarter};
    ToggleFullMode();
    LayoutTimeLabels();
    LayoutScales();
}

void AnalyseDrexoRealtimeChartUI::ToggleFullMode() {
    // Until the controls are complete nothing happens, which is why the pointers below are used
    // without null checks.
    if (!ControlsComplete())
        return;
    // Nothing is flipped here: the mode is read from the button, so LayOutPanes can call this
    // after each resize and simply apply the current mode again.
    const bool full = fullButton_->down;
    if (full) {
        kit::ShowAll({bigPanel_, netFundsPanel_, minRatioPanel_}, false);
        kit::ShowAll(volFuncButtons_, false);
        // The lower panes' tabs lie under the full-size panes: hidden, so no click reaches them through.
        kit::ShowAll(funcButtons_, false);
    }
    charts::ShowModePanes(Frame());
    if (!full) {
        kit::ShowAll(funcButtons_, true);
        // The clamp keeps a tab number from outside the range off the array's ends: -1 opens tab 0
        // and 7 opens tab 2. SelectFunction then stores the index it finds, so the corrected
        // number stays.
        SelectFunction(funcButtons_[static_cast<size_t>(std::clamp(funcTab, 0, kFunctionCount - 1))]);
    }
}

void AnalyseDrexoRealtimeChartUI::SelectFunction(VisualComponent* button) {
    if (!ControlsComplete())
        return;
    // A component outside the group leaves funcTab as it was. The pane below is chosen from
    // funcTab, not from the argument, so the earlier tab's pane shows again although no button is
    // down.
    if (const int32_t index = PressOnlyDrexo(funcButtons_, button); index >= 0)
        funcTab = index;
    // All three are hidden before one is shown, since they occupy the same place.
    kit::ShowAll({bigPanel_, netFundsPanel_, minRatioPanel_}, false);
    kit::ShowAll(volFuncButtons_, false);
    // The full-size mode keeps the lower panes hidden; the tab shows again when it ends.
    if (fullButton_->down)
        return;
    if (funcTab == 0) {
        bigPanel_->Show();
    } else if (funcTab == 1) {
        netFundsPanel_->Show();
    } else {
        minRatioPanel_->Show();
        kit::ShowAll(volFuncButtons_, true);
        // Opening this tab starts at cumulative volume. A relayout comes through here too, by way
        // of ToggleFullMode, so a mode picked earlier gives way to it.
        SelectVolumeRatioMode(volFuncButtons_[kCumulativeVolume]);
    }
}

void AnalyseDrexoRealtimeChartUI::SelectMenu(VisualComponent* button) {
    if (!ControlsComplete())
        return;
    // Unlike the function tab, the index is not stored; the choice lives in the buttons' down
    // states. With -1 the detail list and both summary controls stay hidden.
    const int32_t index = PressOnlyDrexo(menuButtons_, button);
    kit::ShowAll({static_cast<VisualComponent*>(detailListBox_), bigRatioPanel_,
                  static_cast<VisualComponent*>(buySellListBox_)},
                 false);
    if (index == 0) {
        detailListBox_->Show();
    } else if (index == 1) {
        bigRatioPanel_->Show();
        buySellListBox_->Show();
    }
}

void AnalyseDrexoRealtimeChartUI::SelectVolumeRatioMode(VisualComponent* button) {
    // The returned index is dropped: this call records the mode only in which button is down.
    PressOnlyDrexo(volFuncButtons_, button);
}

void AnalyseDrexoRealtimeChartUI::ApplyScaleMode() {
    // The range is chosen first so that the scales are laid out for the new one; in the other
    // order they would follow the range just left.
    SelectScaleRange();
    LayoutScales();
}

void AnalyseDrexoRealtimeChartUI::RefreshSeries() {
    LayoutScales();
    RefreshLegend();
}

// ---------------------------------------------------------------------------------------------------------
// Handlers

void AnalyseDrexoRealtimeChartUI::OnFullButton(VisualComponent*, const VCEventArgs&) {
    // ToggleFullMode reads the button's down state, so the control must have updated it before
    // this event arrives.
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
    // ModeButton and CdpButton both lead here. The sender is ignored, because the scale is worked
    // out afresh whichever was pressed.
    ApplyScaleMode();
}

void AnalyseDrexoRealtimeChartUI::OnSeriesBox(VisualComponent*, const VCEventArgs&) {
    // The five switches share this handler, which redoes the scales and the legend as a whole
    // instead of handling the one box that changed.
    RefreshSeries();
}
