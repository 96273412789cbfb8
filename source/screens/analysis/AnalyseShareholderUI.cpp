// The shareholder panel's construction, binding, layout, pages, group buttons, request chain, messages and
// cross-hair.
#include "screens/analysis/AnalyseShareholderUI.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCObjectList.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "screens/analysis/FigureChain.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"

namespace {

// In the order of AnalyseShareholderUI::ChainStep. A step passes once its list holds any of the stock's
// records; every failure is shown.
const FigureChainStep kShareholderChain[] = {
    ShowingErrors(kWeeklyBarsStep),
    {"insider holdings", GameCenter::kMsgSupervisor, 0, true,
     [](const GameCenter& c) -> const GuardedListBase& { return c.supervisorList; },
     [](GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestSupervisor15030a(s, 999, true, t);
     }},
    {"distribution", GameCenter::kMsgShareHoldingDistribution, 0, true,
     [](const GameCenter& c) -> const GuardedListBase& { return c.shareHoldingDistributionList; },
     [](GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestShareHoldingDistribution10013a(s, 999, true, t);
     }},
    {"largest holders", GameCenter::kMsgShareHolder, 0, true,
     [](const GameCenter& c) -> const GuardedListBase& { return c.shareHolderList; },
     [](GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestShareHolder10016a(s, true, t);
     }},
    {"holder changes", GameCenter::kMsgShareHolder, 0, true,
     [](const GameCenter& c) -> const GuardedListBase& { return c.shareHolderList; },
     [](GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestShareHolder10020a(s, true, t);
     }},
};
// RunChain and OnStepAnswered index this table by step number, so a new step needs its row at the
// matching place. The assertion catches a missing row but not two rows in the wrong order.
static_assert(std::size(kShareholderChain) == AnalyseShareholderUI::kStepCount);

// The second request's change text is held once its reply has merged into the holders.
bool ShareholderChangesHeld(const GameCenter& center, const std::string& stockNo) {
    // The last two chain steps fill the same list, so a filled list alone cannot tell whether the
    // second reply has come. It must also be filed under this stock before its text is looked at.
    if (charts::HeldFor(center.shareHolderList, stockNo) == 0 || center.shareHolderSymbol != stockNo)
        return false;
    const RefPtr<datacenter::ShareHolder> first = center.shareHolderList.At(0);
    // The first record stands for the whole list: an empty text there makes RunChain ask for the
    // changes again.
    return first && !first->altText4.empty();
}

// The edge is exclusive: a control with top 10 and height 20 ends at 30, where a neighbour may
// start without overlap.
int32_t ShareholderBottom(const VisualComponent* control) {
    return control->top + control->height;
}

}  // namespace

void RegisterAnalyseShareholderUI() {
    RegisterAnalysisPanel<AnalyseShareholderUI>("AnalyseShareholderUI");
}

HolderRow::HolderRow() : document(std::make_unique<HTMLDocument>()) {}
// Defined here, where HTMLDocument is a complete type, because unique_ptr needs that to delete the
// document.
HolderRow::~HolderRow() = default;

AnalyseShareholderUI::AnalyseShareholderUI(SelectedStock* selected) : SelectedStockPanel(selected) {}

AnalyseShareholderUI::~AnalyseShareholderUI() {
    // The name viewer may still show a row's document; it goes back to its own before the rows go.
    if (nameViewer_)
        nameViewer_->SetDocument(nullptr, true);
    holderRows_.clear();
}

// ---------------------------------------------------------------------------------------------------------
// Binding

void AnalyseShareholderUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseShareholderUI;
    using kit::Hidden;
    // Names and painters pair up by position, in the order of charts_. The first three charts
    // belong to the first page and the last two to the second; OnResize and OnPageButton both rely
    // on that split.
    static constexpr const char* kChartNames[kChartCount] = {"RatioPanel", "DistributionPanel", "InnerPanel",
                                                             "PiecePanel", "HolderPanel"};
    static constexpr kit::Handler<Self> kPainters[kChartCount] = {
        &Self::PaintRatioChart, &Self::PaintDistributionChart, &Self::PaintInnerChart, &Self::PaintPieceChart,
        &Self::PaintHolderChart};

    bgPanel_ = kit::Bind(this, "BgPanel");
    funcPanel_ = kit::Bind(this, "FuncPanel");
    kit::BindFamily(this, titleLabels_, "TitleLabel");
    for (size_t i = 0; i < majorButtons_.size(); ++i) {
        majorButtons_[i] = kit::Bind<VCButton>(this, "MajorButton" + std::to_string(i), &Self::OnMajorButton);
        minorButtons_[i] = kit::Bind<VCButton>(this, "MinorButton" + std::to_string(i), &Self::OnMinorButton);
    }
    kit::BindFamily(this, chartBasePanels_, "ChartBasePanel");
    kit::BindFamily(this, pieceBasePanels_, "PieceBasePanel");
    numLabel_ = Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    dateLabel_ = Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    xPanel_ = Hidden(kit::Bind(this, "XPanel"));
    xLabel_ = Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    noDataLabel_ = Hidden(kit::Bind<VCLabel>(this, "NoDataLabel"));
    for (size_t i = 0; i < charts_.size(); ++i)
        charts_[i] = kit::BindChartPane(this, kChartNames[i], &Self::OnChartMouseMove,
                                        &Self::OnChartDoubleClick, kPainters[i]);
    lNumLabel_ = Hidden(kit::Bind<VCLabel>(this, "LNumLabel"));
    rNumLabel_ = Hidden(kit::Bind<VCLabel>(this, "RNumLabel"));
    top10Viewer_ = kit::Bind<VCHTMLViewer>(this, "Top10Viewer");
    kit::BindFamily(this, htmlViewers_, "HTMLViewer");
    kit::BindFamily(this, descriptions_, "Description");
    kit::BindFamily(this, hintViewers_, "HintViewer");
    for (VCHTMLViewer* hint : hintViewers_)
        Hidden(hint);
    kit::BindFamily(this, linePanels_, "LinePanel");
    kit::BindFamily(this, rightBasePanels_, "RightBasePanel");
    distribListBox_ = kit::Bind<VCListBox>(this, "DistribListBox", &Self::PaintDistribCell, kHandlerItemDraw);
    // The list box has two painters: one for its cells and one for its header. The header painter
    // is the one the holders list's title uses too, so a change to it shows in both tables.
    kit::BindHandler(distribListBox_, this, &Self::PaintHeaderCell, kHandlerLinkHover);
    listPanel_ = kit::Bind(this, "ListPanel", &Self::PaintHolderList, kHandlerPaint);
    listLinePanel_ = Hidden(kit::Bind(this, "ListLinePanel"));
    // The holders list's title is a header row only: its cells break at a backslash and "n", as the
    // table's header does.
    listTitle_ = kit::Bind<VCListBox>(this, "ListTitle", &Self::PaintHeaderCell, kHandlerLinkHover);
    nameViewer_ = Hidden(kit::Bind<VCHTMLViewer>(this, "NameViewer"));
    kit::BindFamily(this, itemLabels_, "ItemLabel");
    for (VCLabel* label : itemLabels_)
        Hidden(label);
    for (size_t i = 0; i < pageButtons_.size(); ++i)
        pageButtons_[i] = kit::Bind<VCButton>(this, "PageButton" + std::to_string(i), &Self::OnPageButton);
    scrollBar_ = kit::Bind<VCScrollBar>(this, "ScrollBar", &Self::OnScrollBarChange, kHandlerChange);
    stack_.SetScrollBar(scrollBar_);
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    // The required controls are checked only further down, so the list box may still be null here.
    if (distribListBox_)
        AddWheelTarget(distribListBox_, distribListBox_->verticalBar);

    // Every other routine of the panel uses these without checking: a layout that lacks one cannot be shown.
    kit::Required required = {
        {"BgPanel", bgPanel_},
        {"FuncPanel", funcPanel_},
        {"NumLabel", numLabel_},
        {"DateLabel", dateLabel_},
        {"XPanel", xPanel_},
        {"XLabel", xLabel_},
        {"NoDataLabel", noDataLabel_},
        {"LNumLabel", lNumLabel_},
        {"RNumLabel", rNumLabel_},
        {"Top10Viewer", top10Viewer_},
        {"DistribListBox", distribListBox_},
        {"ListPanel", listPanel_},
        {"ListLinePanel", listLinePanel_},
        {"ListTitle", listTitle_},
        {"NameViewer", nameViewer_},
        {"ScrollBar", scrollBar_},
    };
    for (size_t i = 0; i < charts_.size(); ++i)
        required.push_back({kChartNames[i], charts_[i]});
    kit::RequireAll(required, "TitleLabel", titleLabels_);
    kit::RequireAll(required, "MajorButton", majorButtons_);
    kit::RequireAll(required, "MinorButton", minorButtons_);
    kit::RequireAll(required, "ChartBasePanel", chartBasePanels_);
    kit::RequireAll(required, "PieceBasePanel", pieceBasePanels_);
    kit::RequireAll(required, "HTMLViewer", htmlViewers_);
    kit::RequireAll(required, "Description", descriptions_);
    kit::RequireAll(required, "HintViewer", hintViewers_);
    kit::RequireAll(required, "LinePanel", linePanels_);
    kit::RequireAll(required, "RightBasePanel", rightBasePanels_);
    kit::RequireAll(required, "ItemLabel", itemLabels_);
    kit::RequireAll(required, "PageButton", pageButtons_);
    // The request chain is set up only for a complete layout. The handlers that touch the controls
    // check ControlsComplete for themselves.
    if (RequireControls(required))
        KeepChainSets();
}

void AnalyseShareholderUI::OnClose() {
    keeps_.ReleaseAll();
    periods_.clear();
    // Same order as in the destructor: each row owns its document, so the viewer lets go before
    // the rows are destroyed. The pointer is checked because a panel whose layout lacks the viewer
    // is closed too.
    if (nameViewer_)
        nameViewer_->SetDocument(nullptr, true);
    holderRows_.clear();
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseShareholderUI::OnResize(int32_t width, int32_t height) {
    // Scaling comes first, since everything below reads scaled positions and then adjusts them.
    // Running it later would undo the adjustments.
    ScaleLayout(width, height, 0, 0);
    if (!ControlsComplete())
        return;
    kit::FillRequestedRect(*this, bgPanel_);
    const int32_t bottom = ShareholderBottom(bgPanel_);
    scrollBar_->top = bottom - scrollBar_->height;
    // Read before the loop below moves and resizes these panels; afterwards the layout's own
    // spacing would be lost.
    const int32_t gap = chartBasePanels_[1]->top - ShareholderBottom(chartBasePanels_[0]);
    const int32_t strip = xPanel_->height;

    // A chart title keeps its whole text at any scale: its line is at least as tall as the text laid out.
    for (VCHTMLViewer* title : htmlViewers_) {
        title->Reformat(false, 0);
        title->height = std::max(title->height, title->contentHeight);
    }
    // The top axis label is centred on the top grid line: half its height parts the grid from the title.
    const int32_t titleGap = rNumLabel_->height / 2;
    // Three sections and two gaps fill the space down to the scroll bar. With the bar at 640, the
    // first panel at 20 and a gap of 10, each section is (640 - 20 - 20) / 3 = 200. A window too
    // small for that gives 0 and not a negative height.
    const int32_t section = std::max(0, (scrollBar_->top - chartBasePanels_[0]->top - 2 * gap) / 3);
    for (size_t i = 0; i < 3; ++i) {
        chartBasePanels_[i]->height = section;
        // The first panel keeps its top, and each later one hangs below the one before, whose new
        // height must already be set. The loop therefore has to run downwards.
        if (i > 0)
            chartBasePanels_[i]->top = ShareholderBottom(chartBasePanels_[i - 1]) + gap;
        htmlViewers_[i]->top = chartBasePanels_[i]->top;
        charts_[i]->top = htmlViewers_[i]->top + htmlViewers_[i]->height + titleGap;
        // Room is left below the plot for the date strip. With a section of 200, a strip of 20, a
        // title of 24 and a title gap of 8, the chart is 148 high: it starts at 32 and ends at
        // 180. The first title's height serves all three, so the charts come out equally tall.
        charts_[i]->height = std::max(0, section - (strip + htmlViewers_[0]->height + titleGap));
    }
    // The second page starts at the function panel's top, because OnPageButton hides that panel
    // there and its space is free.
    const int32_t holderSection = std::max(0, (scrollBar_->top - 2 * gap - funcPanel_->top) / 3);
    for (size_t i = 0; i < 3; ++i) {
        pieceBasePanels_[i]->height = holderSection;
        pieceBasePanels_[i]->top =
            i == 0 ? funcPanel_->top : ShareholderBottom(pieceBasePanels_[i - 1]) + gap;
    }
    // The first of the three sections holds no chart; this page's two charts and their titles go
    // into the second and third.
    for (size_t i = 0; i < 2; ++i) {
        VCHTMLViewer* title = htmlViewers_[3 + i];
        VisualComponent* chart = charts_[kPiece + i];
        title->top = pieceBasePanels_[1 + i]->top;
        chart->top = title->top + title->height + titleGap;
        chart->height = std::max(0, holderSection - (htmlViewers_[3]->height + strip + titleGap));
    }
    // These keep their tops and stretch to the background's bottom edge, not just to the scroll
    // bar's top as the chart sections do.
    for (VisualComponent* reaching : {rightBasePanels_[1], rightBasePanels_[2],
                                      static_cast<VisualComponent*>(distribListBox_), listPanel_})
        reaching->height = std::max(0, bottom - reaching->top);
    // The six columns share the table's width beside its scroll bar: no column runs past the edge.
    kit::FitTableColumns(*distribListBox_, {0.17f, 0.166f, 0.166f, 0.166f, 0.166f, 0.166f});
    // Taken after scaling and before FitHolderColumns, so they record the layout's own placing.
    // Lefts are relative to the list panel: a label at 620 in a panel at 600 is stored as 20.
    for (size_t k = 0; k < itemLabels_.size(); ++k) {
        scaledLabelLefts_[k] = itemLabels_[k]->left - listPanel_->left;
        scaledLabelWidths_[k] = itemLabels_[k]->width;
    }
    scaledNameWidth_ = nameViewer_->width;
    FitHolderColumns();
    // The window must be set before the scales, which depend on the weeks in view and so on the
    // scroll position.
    ApplyWindow();
    ComputeScales();
    BuildTopHolders();
    SetSize(bgPanel_->width, bgPanel_->height);
}

void AnalyseShareholderUI::ApplyWindow() {
    // A window of no weeks yet counts as one slot, so no width is divided by 0.
    stack_.FitWidth(charts_[kRatio]->width);
    // Weeks that do not fit become the scroll range: 60 weeks with 52 visible give 8, while 30
    // weeks give 0.
    const int32_t hidden = std::max(0, static_cast<int32_t>(periods_.size()) - stack_.VisibleCount());
    scrollBar_->max = hidden;
    // The position goes to the end, so the latest weeks show. Every call therefore drops the place
    // the user had scrolled to.
    scrollBar_->position = hidden;
}

// ---------------------------------------------------------------------------------------------------------
// Showing, pages and buttons

void AnalyseShareholderUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    stack_.SetWindow(kShownWeeks, stack_.BarWidth());
    hoverActive_ = false;
    // A summary queued before the panel was hidden must not be built on the next Update.
    pendingSummaryRow_ = -1;
    hoverIndex_ = -1;
    SetViewerText(top10Viewer_, "");
    // Only a flag is set; Update starts the chain. Until then OnStepAnswered ignores replies, so
    // none can advance a chain that is about to start over.
    chainStart_ = true;
    // Calling the handler directly acts as a press: it sets visibility for the first page and,
    // through the two group buttons, rebuilds the periods from whatever is already held.
    OnPageButton(pageButtons_[0], {});
    // Without a stock RunChain sends no request, so the label must not promise that data is
    // loading.
    GetText(noDataLabel_->caption, StockNo().empty() ? texts::kNoData : texts::kLoading);
}

void AnalyseShareholderUI::ClearShown() {
    stack_.SetWindow(kShownWeeks, stack_.BarWidth());
    hoverActive_ = false;
    pendingSummaryRow_ = -1;
    hoverIndex_ = -1;
    distribListBox_->SetItems({});
    periods_.clear();
    for (VCHTMLViewer* viewer : descriptions_)
        SetViewerText(viewer, "");
    SetViewerText(top10Viewer_, "");
    ClearHolderRows();
    // Runs after the periods are emptied, so the scroll range drops to 0 with them.
    ApplyWindow();
}

void AnalyseShareholderUI::OnSelectedStockChanged(SelectedStock&, SelectedStock::Change change) {
    // A hidden panel can skip the change, because OnVisibleChanged resets it and starts the chain
    // again when it is next shown.
    if (!IsVisible() || !ControlsComplete() || change != SelectedStock::Change::kStock)
        return;
    ClearShown();
    chainStart_ = true;
    // Keeps the reader on the page already open while the new stock loads.
    OnPageButton(pageButtons_[0]->down ? pageButtons_[0] : pageButtons_[1], {});
    GetText(noDataLabel_->caption, StockNo().empty() ? texts::kNoData : texts::kLoading);
}

void AnalyseShareholderUI::OnPageButton(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    for (VCButton* button : pageButtons_)
        button->down = button == sender;
    page_ = kit::IndexIn(pageButtons_, sender);
    auto show = [](auto& family, bool on) {
        for (auto* control : family)
            control->visible = on;
    };
    const bool first = page_ == 0;
    funcPanel_->visible = first;
    show(majorButtons_, first);
    show(minorButtons_, first);
    show(titleLabels_, first);
    show(chartBasePanels_, first);
    show(pieceBasePanels_, !first);
    show(descriptions_, first);
    show(linePanels_, first);
    rightBasePanels_[0]->visible = first;
    rightBasePanels_[1]->visible = first;
    rightBasePanels_[2]->visible = !first;
    // The comparison serves both pages: on the first, indexes 0 to 2 show; on the second, index 4
    // gives false == false and shows, while index 1 is hidden.
    for (size_t i = 0; i < htmlViewers_.size(); ++i)
        htmlViewers_[i]->visible = first == (i < 3);
    for (size_t i = 0; i < charts_.size(); ++i)
        charts_[i]->visible = first == (i < 3);
    listPanel_->visible = listTitle_->visible = top10Viewer_->visible = !first;
    // The stored groups outlive a page switch. Pressing them again restores the buttons' down
    // state and rebuilds the periods, once for each group.
    if (first) {
        OnMajorButton(majorButtons_[static_cast<size_t>(majorGroup_)], {});
        OnMinorButton(minorButtons_[static_cast<size_t>(minorGroup_)], {});
    }
}

void AnalyseShareholderUI::OnMajorButton(VisualComponent* sender, const VCEventArgs&) {
    for (VCButton* button : majorButtons_)
        button->down = button == sender;
    const int32_t index = kit::IndexIn(majorButtons_, sender);
    if (index < 0)
        return;
    majorGroup_ = index;
    BuildPeriods();
    // The cross-hair's date and queued summary come from the periods just rebuilt, so they are
    // taken again. SetHoverBar switches the cross-hair off if its week no longer exists.
    if (hoverActive_)
        SetHoverBar();
}

void AnalyseShareholderUI::OnMinorButton(VisualComponent* sender, const VCEventArgs&) {
    for (VCButton* button : minorButtons_)
        button->down = button == sender;
    const int32_t index = kit::IndexIn(minorButtons_, sender);
    if (index < 0)
        return;
    // This choice is independent of the major group: either handler changes its own index and
    // leaves the other as it was.
    minorGroup_ = index;
    BuildPeriods();
    if (hoverActive_)
        SetHoverBar();
}

// ---------------------------------------------------------------------------------------------------------
// The request chain and messages

void AnalyseShareholderUI::KeepChainSets() {
    // The stock number is passed as a function, so it is read when needed and follows a change of
    // stock without setting up the chain again. The callbacks hold this panel, which is why
    // OnClose releases the sets.
    KeepFigureChain(
        keeps_, *this, kShareholderChain, stepSets_, [this] { return StockNo(); },
        [this](int32_t step) { OnStepAnswered(step); });
}

// Walks on from the given step, passes over data already held, and stops at the first gap to ask
// for it. The reply returns through OnStepAnswered, which calls this again with the next step. If
// nothing is lacking, the walk reaches the end and builds without a request.
void AnalyseShareholderUI::RunChain(int32_t step) {
    const std::string stockNo = StockNo();
    GameCenter* center = GameCenter::Instance();
    for (; step < kStepCount && center && !stockNo.empty(); ++step) {
        // All that the periods need has been passed by now, so the first page is built before the
        // holder requests go out and need not wait for them.
        if (step == kStepDistribution + 1)
            BuildPeriods();
        const FigureChainStep& link = kShareholderChain[step];
        // The general test would pass the changes step as soon as the largest holders arrived,
        // since both use one list. That step has its own test.
        const bool held = step == kStepChanges ? ShareholderChangesHeld(*center, stockNo)
                                               : link.PassedFor(*center, stockNo);
        if (!held) {
            KeptSets::AskNow(stepSets_[static_cast<size_t>(step)]);
            return;
        }
    }
    // Reached with so low a step only when the loop never ran, for want of a stock or a game
    // centre. The periods are still rebuilt then, so the panel does not keep old ones.
    if (step <= kStepDistribution)
        BuildPeriods();
    BuildTopHolders();
}

void AnalyseShareholderUI::OnStepAnswered(int32_t step) {
    GameCenter* center = GameCenter::Instance();
    // Hidden, or about to start again, the panel waits; a list filed for a stock left goes no further.
    if (!IsVisible() || !ControlsComplete() || chainStart_ || !center ||
        kShareholderChain[step].FiledForOther(*center, StockNo()))
        return;
    // Both holder steps also compare the symbol the list was filed under, so holders of a stock
    // just left are not shown for the new one.
    if (step >= kStepHolders && center->shareHolderSymbol != StockNo())
        return;
    // The last step builds without testing for change text. Holders that came without any are
    // still shown, and the request is not repeated in a loop.
    if (step == kStepChanges) {
        BuildTopHolders();
        return;
    }
    // The answered step is not tested again, so a list that came back empty does not hold up the
    // steps after it.
    RunChain(step + 1);
}

void AnalyseShareholderUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    if (chainStart_) {
        // Cleared before the chain runs, because OnStepAnswered drops every answer while the flag
        // is set. Several triggers between two updates start only one chain.
        chainStart_ = false;
        RunChain(kStepWeeks);
    }
    // Checked here, after any rebuild above: the queued week may no longer exist.
    if (pendingSummaryRow_ >= 0) {
        // Taking the row empties the queue first. However often the pointer moved since the last
        // update, only the latest week's summary is built.
        const int32_t row = std::exchange(pendingSummaryRow_, -1);
        if (row < static_cast<int32_t>(periods_.size()))
            BuildSummary(row);
    }
}

void AnalyseShareholderUI::OnMessage(const UIMessage& message, bool* handled) {
    // A day reset missed while hidden does no harm to the chain: showing the panel starts it anew
    // anyway.
    if (!IsVisible()) {
        return;
    }
    if (message.id == kMsgDayReset)
        chainStart_ = true;
    // The chain's sets hear their own replies; the messages are still taken while the panel shows.
    const bool taken = IsFigureChainReply(kShareholderChain, message.id);
    kit::PassOnMessage(*this, message, handled, taken);
}

// ---------------------------------------------------------------------------------------------------------
// Cross-hair

void AnalyseShareholderUI::OnChartDoubleClick(VisualComponent* sender, const VCEventArgs& args) {
    if (!ControlsComplete())
        return;
    if (hoverActive_) {
        // Must be cleared before the refresh, which returns early while the cross-hair stands on
        // an older week. The summary would then stay on that week.
        hoverActive_ = false;
        RefreshLatestSummary();
        return;
    }
    // The charts share one week axis, so x is converted to the ratio chart's coordinates: 100 in a
    // chart at left 40, with the ratio chart at 30, becomes 110. The y value stays relative to the
    // chart under the pointer.
    pointerX_ = args.x + sender->left - charts_[kRatio]->left;
    pointerY_ = args.y;
    HoverFromPointer();
}

void AnalyseShareholderUI::OnChartMouseMove(VisualComponent* sender, const VCEventArgs& args) {
    if (!hoverActive_ || !ControlsComplete())
        return;
    pointerX_ = args.x + sender->left - charts_[kRatio]->left;
    pointerY_ = args.y;
    HoverFromPointer();
}

void AnalyseShareholderUI::HoverFromPointer() {
    if (periods_.empty() || stack_.VisibleCount() <= 0)
        return;
    const float width = static_cast<float>(charts_[kRatio]->width);
    const float half = 0.5f * stack_.BarWidth();
    const float x = static_cast<float>(pointerX_);
    const int32_t first = FirstVisibleWeek();
    // The window may reach past the last week: with 100 weeks, 20 visible and the first at 90,
    // only 10 slots are searched.
    const int32_t shown = std::min(stack_.VisibleCount(), static_cast<int32_t>(periods_.size()) - first);
    for (int32_t i = 0; i < shown; ++i) {
        const float c = stack_.SlotCentre(i);
        if (c + half < 0.0f || c - half > width)
            continue;
        if (c - half < x && x < c + half) {
            hoverIndex_ = i;
        } else if (c - half > x) {
            // The pointer lies before this slot, so the one to its left is taken. With centres 5,
            // 15 and 25 and a half width of 5, x = 10 falls strictly inside neither of the first
            // two; the third starts at 20 and yields index 1.
            hoverIndex_ = first + i < 1 ? 0 : i - 1;
        } else {
            // This slot lies left of the pointer. Beyond the last slot the loop ends without a
            // match, and the cross-hair stays where it was.
            continue;
        }
        SetHoverBar();
        hoverActive_ = true;
        return;
    }
}

void AnalyseShareholderUI::SetHoverBar() {
    // The hover index counts slots from the window's left edge: slot 4 with the first visible week
    // at 90 means week 94.
    const int32_t index = FirstVisibleWeek() + hoverIndex_;
    if (hoverIndex_ < 0 || index < 0 || index >= static_cast<int32_t>(periods_.size())) {
        hoverActive_ = false;
        return;
    }
    // Only queued, since moves can come faster than updates; Update checks the row again before
    // building.
    pendingSummaryRow_ = index;
    hoverX_ = static_cast<int32_t>(stack_.SlotCentre(hoverIndex_));
    xLabel_->caption = periods_[static_cast<size_t>(index)].dateText;
}

void AnalyseShareholderUI::RefreshLatestSummary() {
    const int32_t count = static_cast<int32_t>(periods_.size());
    // A week under the cross-hair keeps its summary unless it is the last one. With 10 weeks and
    // the window at 0, slot 8 returns here, while slot 9 goes on to rebuild.
    if (hoverActive_ && FirstVisibleWeek() + hoverIndex_ < count - 1)
        return;
    if (count > 0)
        BuildSummary(count - 1);
}

void AnalyseShareholderUI::OnScrollBarChange(VisualComponent*, const VCEventArgs&) {
    // The scales fit the weeks in view, so scrolling has to work them out again.
    ComputeScales();
}

void AnalyseShareholderUI::SetViewerText(VCHTMLViewer* viewer, const std::string& html) {
    if (!viewer)
        return;
    // The new text replaces the whole source, and an empty string clears the viewer. The layout
    // must be redone afterwards, as it still belongs to the former text.
    viewer->source = {html};
    viewer->Reformat(false, 0);
}
