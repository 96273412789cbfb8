// The Kama view's frame: its members, the binding of the layout, the vertical layout, showing and fitting to
// the page.
#include "screens/views/ViewKamaUI.h"

#include <algorithm>
#include <array>
#include <string>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "screens/stock/IndicatorPanes.h"
#include "screens/stock/StockInfo.h"
#include "screens/stock/WatchGroupPopups.h"
#include "ui/PageHost.h"
#include "ui/ScreenKit.h"
#include "ui/ScrollController.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace {

// Prepares the view in three steps: OnCreate finds the controls by name, hooks up their events and
// lists the ones the view cannot do without; ComputeLayout turns the measured heights and tops
// into new positions; LayOut writes these back to the controls. OnVisibleChanged and
// FitToMainFrame both run LayOut and then refresh what depends on it, the first by reloading the
// groups and the second by keeping the open page. All of this rests on ControlsComplete, which is
// tested first because required controls are then used without null checks.
constexpr const char* kKamaViewStripNames[3] = {"TSE", "TWO", "TXF"};
// The order is that of dayCheckBoxes_, which OnCreate fills by index.
constexpr const char* kKamaViewDayCheckNames[4] = {"MainforceCheckBox", "ForeignCheckBox", "CreditCheckBox",
                                                   "FinancingCheckBox"};
constexpr const char* kKamaViewStripPlaceholder = "- -";

}  // namespace

// The search callback captures this view. It is held by a member, so it does not outlive the
// object it calls.
ViewKamaUI::ViewKamaUI()
    : search_([this](const std::string& stockNo) { OfferStock(stockNo); }),
      addStockPopup_(this, watchgroups::PopupByClassName(watchgroups::kAddStockPopup)) {
    for (size_t k = 0; k < stripSymbols_.size(); ++k)
        GetText(stripSymbols_[k], kStripSymbolTexts[k]);
    // Opaque black is the starting value until OnCreate reads the series colours.
    lineColors_.fill(ColorValue{0.0f, 0.0f, 0.0f, 1.0f});
}

ViewKamaUI::~ViewKamaUI() = default;

bool ViewKamaUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

// ---------------------------------------------------------------------------------------------------------
// Binding

void ViewKamaUI::OnCreate(UIBindings* bindings) {
    // The base class binds the background panel and the group button, which the required list
    // below reads, so it has to run first.
    ViewGroupUI::OnCreate(bindings);
    using Self = ViewKamaUI;
    logoPanel_ = kit::Bind(this, "LogoPanel");
    stockListPanel_ = kit::Bind(this, "StockListPanel");
    if (stockListPanel_) {
        kit::BindHandler(stockListPanel_, this, &Self::OnListMove, kHandlerMouseMove);
        kit::BindHandler(stockListPanel_, this, &Self::OnListDown, kHandlerMouseDown);
        kit::BindHandler(stockListPanel_, this, &Self::OnListUp, kHandlerMouseUp);
        kit::BindHandler(stockListPanel_, this, &Self::OnListPaint, kHandlerPaint);
    }
    for (size_t k = 0; k < 3; ++k) {
        // The three controls of a strip share a stem: "TSE" gives TSELabel, TSEDecLabel and
        // TSEButton.
        const std::string stem = kKamaViewStripNames[k];
        stripLabels_[k] = kit::Bind<VCLabel>(this, stem + "Label");
        stripDecLabels_[k] = kit::Bind<VCLabel>(this, stem + "DecLabel");
        stripButtons_[k] = kit::Bind<VCButton>(this, stem + "Button", &Self::OnIndexClick);
    }
    windowScrollBar_ = kit::Bind<VCScrollBar>(this, "ScrollBar0", &Self::OnWindowScroll, kHandlerChange);
    stack_.SetScrollBar(windowScrollBar_);
    // Hiding hands the control back, so binding and hiding fit in one expression. The controls
    // bound this way stay out of sight until something shows them.
    listScrollBar_ = kit::Hidden(kit::Bind<VCScrollBar>(this, "ScrollBar2"));
    functionScrollBar_ = kit::Hidden(kit::Bind<VCScrollBar>(this, "ScrollBar3"));
    selectPanel_ = kit::Hidden(kit::Bind(this, "SelectPanel"));
    stockShinePanel_ = kit::Hidden(kit::Bind(this, "StockShinePanel"));
    xPanel_ = kit::Hidden(kit::Bind(this, "XPanel"));
    stockNameLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "StockNameLabel"));
    stockNoLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "StockNoLabel"));
    priceLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "PriceLabel"));
    spreadLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "SpreadLabel"));
    volLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "VolLabel"));
    evalLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "EvalLabel"));
    fundsLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "FundsLabel"));
    industryLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "IndustryLabel"));
    stockBasePanel_ = kit::Hidden(kit::Bind(this, "StockBasePanel"));
    limitPanel_ = kit::Hidden(kit::Bind(this, "LimitPanel"));
    linePanel_ = kit::Hidden(kit::Bind(this, "LinePanel"));
    nonePanel_ = kit::Hidden(kit::Bind(this, "NonePanel"));
    noneLabel_ = kit::Hidden(kit::Bind(this, "NoneLabel"));
    descriptionViewer_ = kit::Bind<VCHTMLViewer>(this, "DescriptionViewer");
    // The family fills an array by position. LayOut moves the viewers at 1 and 2 with the panes
    // below the chart and leaves the one at 0 where the layout put it.
    kit::BindFamily(this, legendViewers_, "SubDescriptionViewer");
    kit::BindFamily(this, barModeButtons_, "DateTimeButton", &Self::OnBarModeClick);
    bgBasePanel_ = kit::Bind(this, "BgBasePanel");
    mousePanel_ = kit::Bind(this, "MousePanel");
    if (mousePanel_) {
        kit::BindHandler(mousePanel_, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
        kit::BindHandler(mousePanel_, this, &Self::OnChartPointerMove, kHandlerMouseMove);
    }
    chartPanel_ = kit::Bind(this, "ChartPanel");
    netFlowPanel_ = kit::Bind(this, "NetFlowPanel");
    volumePanel_ = kit::Bind(this, "VolumePanel");
    kit::BindHandler(chartPanel_, this, &Self::OnChartPaint, kHandlerPaint);
    kit::BindHandler(netFlowPanel_, this, &Self::OnNetFlowPaint, kHandlerPaint);
    kit::BindHandler(volumePanel_, this, &Self::OnSubChartsPaint, kHandlerPaint);
    trianglePanel_ = kit::Hidden(kit::Bind(this, "TrianglePanel"));
    kit::BindFamily(this, separators_, "SeperatePanel");
    numLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    noFlowLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NoFlowLabel"));
    dateLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    markLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "MarkLabel"));
    addPanel_ = kit::Bind(this, "AddPanel");
    addEdit_ = kit::Bind<VCEdit>(this, "AddEdit");
    searchListBox_ = kit::Hidden(kit::Bind<VCListBox>(this, "SearchListBox"));
    // The search strip takes both controls' events: a press empties the box, typing lists the matches.
    search_.Bind(addEdit_, searchListBox_);
    dates_.Bind(this, &Self::OnDateEditPress);
    kit::BindFamily(this, rankButtons_, "RankButton", &Self::OnRankClick);
    kit::BindFamily(this, arrowButtons_, "ArrawButton");
    // Arrow buttons are hidden as a family right after binding; the type buttons further down are
    // treated alike.
    kit::ShowAll(arrowButtons_, false);
    bottomPanel_ = kit::Bind(this, "BottomPanel");
    if (bottomPanel_) {
        kit::BindHandler(bottomPanel_, this, &Self::OnFunctionRowDown, kHandlerMouseDown);
        kit::BindHandler(bottomPanel_, this, &Self::OnFunctionRowMove, kHandlerMouseMove);
        kit::BindHandler(bottomPanel_, this, &Self::OnFunctionRowUp, kHandlerMouseUp);
        kit::BindHandler(bottomPanel_, this, &Self::OnFunctionRowPaint, kHandlerPaint);
    }
    kit::BindFamily(this, typeButtons_, "TypeButton");
    kit::ShowAll(typeButtons_, false);
    longCheckBox_ = kit::Bind<VCCheckBox>(this, "LongCheckBox", &Self::OnCheckBoxClick);
    shortCheckBox_ = kit::Bind<VCCheckBox>(this, "ShortCheckBox", &Self::OnCheckBoxClick);
    bollCheckBox_ = kit::Bind<VCCheckBox>(this, "BollCheckBox", &Self::OnCheckBoxClick);
    keltnerCheckBox_ = kit::Bind<VCCheckBox>(this, "KeltnerCheckBox", &Self::OnCheckBoxClick);
    for (size_t k = 0; k < dayCheckBoxes_.size(); ++k)
        dayCheckBoxes_[k] =
            kit::Hidden(kit::Bind<VCCheckBox>(this, kKamaViewDayCheckNames[k], &Self::OnCheckBoxClick));

    // Replaces the black that the constructor filled in.
    charts::ReadSeriesColours(lineColors_);

    // The list copies the pointers as they are now, so it must come after the last binding. It
    // names what LayOut uses without a null check. Controls left out, such as the long, Boll and
    // Keltner boxes or the strip labels, are optional and need a test at each use. A control that
    // LayOut starts to use unchecked belongs in here.
    kit::Required required = {
        {"BgPanel", bgPanel_},
        {"GroupButton", groupButton_},
        {"StockListPanel", stockListPanel_},
        {"StockBasePanel", stockBasePanel_},
        {"ScrollBar0", windowScrollBar_},
        {"ScrollBar2", listScrollBar_},
        {"ScrollBar3", functionScrollBar_},
        {"LimitPanel", limitPanel_},
        {"LinePanel", linePanel_},
        {"NonePanel", nonePanel_},
        {"NoneLabel", noneLabel_},
        {"SelectPanel", selectPanel_},
        {"StockShinePanel", stockShinePanel_},
        {"XPanel", xPanel_},
        {"StockNameLabel", stockNameLabel_},
        {"StockNoLabel", stockNoLabel_},
        {"PriceLabel", priceLabel_},
        {"SpreadLabel", spreadLabel_},
        {"VolLabel", volLabel_},
        {"EvalLabel", evalLabel_},
        {"FundsLabel", fundsLabel_},
        {"IndustryLabel", industryLabel_},
        {"BgBasePanel", bgBasePanel_},
        {"MousePanel", mousePanel_},
        {"ChartPanel", chartPanel_},
        {"NetFlowPanel", netFlowPanel_},
        {"VolumePanel", volumePanel_},
        {"DateLabel", dateLabel_},
        {"AddPanel", addPanel_},
        {"AddEdit", addEdit_},
        {"SearchListBox", searchListBox_},
        {"BottomPanel", bottomPanel_},
        {"ShortCheckBox", shortCheckBox_},
        {"DescriptionViewer", descriptionViewer_},
    };
    // The date controls and the button, viewer and separator families are added too, because
    // LayOut goes through several of them unchecked.
    dates_.Require(required);
    kit::RequireAll(required, "SeperatePanel", separators_);
    kit::RequireAll(required, "SubDescriptionViewer", legendViewers_);
    kit::RequireAll(required, "DateTimeButton", barModeButtons_);
    kit::RequireAll(required, "RankButton", rankButtons_);
    kit::RequireAll(required, "ArrawButton", arrowButtons_);
    kit::RequireAll(required, "TypeButton", typeButtons_);
    RequireControls(required);
    KeepRequestSets();
}

// The null page tells the view to let go of its page before the pages are freed. The base class
// clears the pages once more, which does nothing on an empty list.
void ViewKamaUI::OnClose() {
    keeps_.ReleaseAll();
    OnPageOpening(nullptr);
    ClearStockCache();
    ClearPages();
    functionRowScroller_.reset();
    ViewGroupUI::OnClose();
}

UI_ScrollCtrl* ViewKamaUI::GetListScroller() {
    // The screen's own drag controller (deceleration 2, overscroll a fifth of the window) scrolls the list.
    return GetScrollCtrl();
}

// Uses the same two values as the list's controller, a deceleration of 2 and an overscroll of a
// fifth, but with a controller of its own, so the row and the list scroll apart. OnClose drops it.
UI_ScrollCtrl* ViewKamaUI::GetFunctionRowScroller() {
    return OwnScroller(functionRowScroller_, 2.0f, 0.2f);
}

// ---------------------------------------------------------------------------------------------------------
// The vertical layout

KamaLayout ViewKamaUI::ComputeLayout(const KamaLayoutInput& in) {
    // Works from its input alone and touches no control. Most positions are counted upward from
    // the page's bottom edge, so a change of page height is absorbed by the list and the panes
    // while the fixed rows keep their size. Heights are held at 0 or more, so a tiny page cannot
    // give a negative one.
    KamaLayout out;
    out.bgHeight = std::max(in.pageHeight, 0);
    // With a top of 60 and a page height of 600 the bottom is 660. An add row of 40 then starts at
    // 620, and an edit box of 24 is centred in it at 620 + 8 = 628.
    const int32_t bottom = in.bgTop + out.bgHeight;
    out.bgBaseHeight = std::max(bottom - in.addHeight - in.bgBaseTop, 0);
    out.listHeight = std::max(bottom - in.listTop - in.addHeight, 0);
    out.addTop = bottom - in.addHeight;
    out.editTop = out.addTop + (in.addHeight - in.addEditHeight) / 2;
    // The search results open upward, above the search box.
    out.searchListTop = out.addTop - in.searchListHeight;
    // The empty-list picture and its label are centred as one block. For a list at 100 with height
    // 520, a picture of 60 and a label of 20, the picture starts at 100 + (520 - 80) / 2 = 320 and
    // the label at 380.
    out.noneTop = in.listTop + (out.listHeight - in.noneHeight - in.noneLabelHeight) / 2;
    out.noneLabelTop = out.noneTop + in.noneHeight;
    const int32_t s0 = in.sep0Height;
    const int32_t s1 = in.sep1Height;
    // The rows are stacked upward with a gap of one separator height between them. From an add row
    // at 620, with a gap of 4, a bottom row of 30 starts at 586 and check boxes of 20 start at
    // 562. A chart top of 120 then leaves 562 - 4 - 120 = 438 for the panes.
    out.bottomTop = out.addTop - s0 - in.bottomHeight;
    out.checkBoxTop = out.bottomTop - s0 - in.checkBoxHeight;
    out.mouseHeight = std::max(out.checkBoxTop - s0 - in.chartTop, 0);
    // The chart over half the room, the net flow and the indicator pane a quarter each, each under a
    // separator and its legend; the date label under the last. A page too small for the panes still gives
    // each a pixel: the painters divide by these heights.
    using charts::PaneRow;
    // The rows carry no control, since only their numbers are wanted here. The blank rows are gaps
    // as high as the separator that follows, and the last one reserves the date label. With
    // separators of 4, legends of 18 and a label of 14 the fixed rows take 66 of 438, and the
    // remaining 372 is split into 186, 93 and 93.
    std::array<PaneRow, 10> column = {
        PaneRow::Share(nullptr, 1, 2, 1), PaneRow::Blank(s0),
        PaneRow::Control(nullptr, s0),    PaneRow::Control(nullptr, in.sub1Height),
        PaneRow::Share(nullptr, 1, 4, 1), PaneRow::Blank(s1),
        PaneRow::Control(nullptr, s1),    PaneRow::Control(nullptr, in.sub2Height),
        PaneRow::Share(nullptr, 1, 4, 1), PaneRow::Blank(in.dateLabelHeight)};
    charts::PlacePaneRows(column, in.chartTop, out.mouseHeight);
    // The results are picked by row number: 0, 4 and 8 are the panes, 2 and 6 the separators, 3
    // and 7 the legends. Adding or moving a row in the column means changing these numbers too.
    out.chartHeight = column[0].height;
    out.sep0Top = column[2].top;
    out.sub1Top = column[3].top;
    out.netFlowTop = column[4].top;
    out.netFlowHeight = column[4].height;
    out.sep1Top = column[6].top;
    out.sub2Top = column[7].top;
    out.paneTop = column[8].top;
    out.paneHeight = column[8].height;
    return out;
}

// Measures the controls, computes and writes back. None of the measured values is changed below,
// so running it twice for the same page gives the same result.
void ViewKamaUI::LayOut(bool placeSearchList) {
    if (!ControlsComplete())
        return;
    // The rectangle is left, top, right and bottom. Without a host the panel's own size stands in,
    // which keeps its present height.
    int32_t page[4] = {0, 0, bgPanel_->width, bgPanel_->height};
    if (PageHost* host = GetHost())
        host->GetPageRect(page, true);
    VisualComponent* sep0 = separators_[0];
    VisualComponent* sep1 = separators_[1];
    VCHTMLViewer* sub1 = legendViewers_[1];
    VCHTMLViewer* sub2 = legendViewers_[2];
    KamaLayoutInput in;
    in.bgTop = bgPanel_->top;
    in.pageHeight = page[3] - page[1];
    in.addHeight = addPanel_->height;
    in.addEditHeight = addEdit_->height;
    in.bgBaseTop = bgBasePanel_->top;
    in.listTop = stockListPanel_->top;
    in.noneHeight = nonePanel_->height;
    in.noneLabelHeight = noneLabel_->height;
    in.sep0Height = sep0->height;
    in.sep1Height = sep1->height;
    in.bottomHeight = bottomPanel_->height;
    in.checkBoxHeight = shortCheckBox_->height;
    in.chartTop = chartPanel_->top;
    in.sub1Height = sub1->height;
    in.sub2Height = sub2->height;
    in.dateLabelHeight = dateLabel_->height;
    in.searchListHeight = searchListBox_->height;
    const KamaLayout out = ComputeLayout(in);

    bgPanel_->height = out.bgHeight;
    bgBasePanel_->height = out.bgBaseHeight;
    stockListPanel_->height = out.listHeight;
    // The date panel shares the add row's top, and the edit boxes, labels and window scroll bar
    // below share one centred top.
    addPanel_->top = dates_.panel->top = out.addTop;
    // The casts give the braced list a single element type; without them the loop would not
    // compile, as the controls have different classes.
    for (VisualComponent* control :
         {static_cast<VisualComponent*>(addEdit_), static_cast<VisualComponent*>(windowScrollBar_),
          static_cast<VisualComponent*>(dates_.label), static_cast<VisualComponent*>(dates_.endEdit),
          static_cast<VisualComponent*>(dates_.startEdit)})
        control->top = out.editTop;
    // Only a showing places the search list. A refit passes false and leaves the list where it is,
    // along with its scroll bar's page size.
    if (placeSearchList) {
        searchListBox_->top = out.searchListTop;
        if (VCScrollBar* bar = searchListBox_->verticalBar)
            bar->pageSize = std::max(searchListBox_->height, 1);
    }
    nonePanel_->top = out.noneTop;
    noneLabel_->top = out.noneLabelTop;
    bottomPanel_->top = out.bottomTop;
    for (VCButton* button : typeButtons_)
        button->top = out.bottomTop;
    // The short box is required, since its height sets the row for all of them; the others may be
    // missing, hence the test.
    for (VCCheckBox* box : {longCheckBox_, shortCheckBox_, bollCheckBox_, keltnerCheckBox_})
        if (box)
            box->top = out.checkBoxTop;
    for (VCCheckBox* box : dayCheckBoxes_)
        if (box)
            box->top = out.checkBoxTop;
    mousePanel_->height = out.mouseHeight;
    chartPanel_->height = out.chartHeight;
    netFlowPanel_->height = out.netFlowHeight;
    volumePanel_->height = out.paneHeight;
    sep0->top = out.sep0Top;
    sub1->top = out.sub1Top;
    netFlowPanel_->top = out.netFlowTop;
    sep1->top = out.sep1Top;
    sub2->top = out.sub2Top;
    volumePanel_->top = out.paneTop;
    // Comes last because the window takes over the height just given to the background panel.
    SetSize(bgPanel_->width, bgPanel_->height);
}

// ---------------------------------------------------------------------------------------------------------
// Showing and fitting

void ViewKamaUI::ClearTexts() {
    // Empties the description and the three legends, skipping any that is missing.
    for (VCHTMLViewer* viewer :
         {descriptionViewer_, legendViewers_[0], legendViewers_[1], legendViewers_[2]}) {
        if (!viewer)
            continue;
        kit::ClearViewer(viewer);
    }
}

void ViewKamaUI::OnVisibleChanged(bool visible) {
    ViewGroupUI::OnVisibleChanged(visible);
    // Hiding keeps everything: subscriptions, countdowns and the series wait for the next showing.
    if (!visible || !ControlsComplete())
        return;
    // The host's frame is set before the layout, which asks the same host for the page rectangle.
    if (PageHost* host = GetHost())
        host->ShowPageFrame(PageHost::kBarLogout);
    LayOut(true);
    for (size_t k = 0; k < 3; ++k) {
        for (VCLabel* label : {stripLabels_[k], stripDecLabels_[k]}) {
            if (!label)
                continue;
            label->caption = kKamaViewStripPlaceholder;
            label->font.textColor = {1.0f, 1.0f, 1.0f, 1.0f};
        }
        // An emptied id means that quotes for the old subscription no longer match, in step with
        // the placeholder just shown.
        stripSubscriptionIds_[k].clear();
    }
    windowScrollBar_->pageSize = std::max(chartPanel_->width, 1);
    kit::Show(nonePanel_, false);
    kit::Show(noneLabel_, false);
    ClearTexts();
    // A rebuild still waiting from an earlier refit is dropped, because the groups and the bar
    // mode are loaded again below.
    reloadPending_ = false;
    stack_.SetHeld(false);
    stack_.DropCursor();
    // A value of -1 means that no bar is waiting for its legend; 0 would be a real index.
    pendingLegendBar_ = -1;
    ReloadGroups();
    // The mode chosen before hiding is selected again. It is used directly as an index, so it must
    // always match one of the mode buttons.
    SelectBarMode(barModeButtons_[static_cast<size_t>(barMode_)]);
}

// Replaces the base class's empty version. The search list stays in place and no group is
// reloaded, so the stocks already in the view are kept.
void ViewKamaUI::FitToMainFrame() {
    if (!ControlsComplete())
        return;
    LayOut(false);
    windowScrollBar_->pageSize = std::max(chartPanel_->width, 1);
    // Called without OnPageOpening or AddStock before it: the page is the same, and only the work
    // that follows an opening is needed for the new size.
    OnPageOpened();
    stack_.SetHeld(false);
    stack_.DropCursor();
    pendingLegendBar_ = -1;
    // The series is rebuilt for the new chart width at the next frame.
    reloadPending_ = true;
}
