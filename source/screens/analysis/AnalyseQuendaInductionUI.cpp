// The rule commentary panel's construction, binding, showing, request chain, messages and resizing.
#include "screens/analysis/AnalyseQuendaInductionUI.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScrollController.h"
#include "ui/TextIds.h"
#include "ui/UIMessage.h"

namespace {

// Factory given to RegisterAnalyseQuendaInductionUI. The panel keeps working on the caller's stock
// through a pointer, so the SelectedStock has to outlive the panel; the panel itself belongs to
// whoever takes the returned pointer.
std::unique_ptr<CustomUI> MakeQuendaInductionPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseQuendaInductionUI>(&stock);
}

// Turns a GameCenter list member into a plain function. The member is a template argument, so
// lists of different row types yield functions of one signature, and the filedIn field of the
// chain table can hold any of them.
template <auto Member>
const GuardedListBase& QuendaListOf(const GameCenter& center) {
    // Gives a reference to the center's own list as its base class, not a copy, so it is valid for
    // as long as the center is and shows rows filed later.
    return center.*Member;
}

// In the order of AnalyseQuendaInductionUI::ChainStep, up to the basic data. Each list names the stock it
// holds; the screening service's scores carry no tag and no token of their own.
const InductionStep kInductionChain[] = {
    {.name = "stock scores",
     .message = GameCenter::kMsgSkelvarStockScores,
     .token = KeptToken::kNone,
     .send = [](GameCenter& c, const std::string& s,
                const std::string&) { return c.RequestSkelvarStockScores86(s, true); },
     .held = [](const GameCenter& c, const std::string& s) { return bool(c.screeningStockList.Find(s)); },
     .untagged = true},
    {.name = "daily bars",
     .message = GameCenter::kMsgCandleChart,
     .token = KeptToken::kData,
     .send = [](GameCenter& c, const std::string& s,
                const std::string& t) { return c.RequestCandleChart10001a(s, 999, true, false, t); },
     .held = &InductionHeldAbove<&GameCenter::candleChartList1, AnalyseQuendaInductionUI::kDailyBarsHeld - 1>,
     .series = 1,
     .filedIn = &QuendaListOf<&GameCenter::candleChartList1>},
    {.name = "weekly bars",
     .message = GameCenter::kMsgCandleChart,
     .token = KeptToken::kData,
     .send = [](GameCenter& c, const std::string& s,
                const std::string& t) { return c.RequestCandleChart12181a(s, 999, true, false, t); },
     .held = &InductionHeldAbove<&GameCenter::candleChartList2>,
     .series = 2,
     .filedIn = &QuendaListOf<&GameCenter::candleChartList2>},
    {.name = "monthly bars",
     .message = GameCenter::kMsgCandleChart,
     .token = KeptToken::kData,
     .send = [](GameCenter& c, const std::string& s,
                const std::string& t) { return c.RequestCandleChart12179a(s, 999, true, false, t); },
     .held = &InductionHeldAbove<&GameCenter::candleChartList3>,
     .series = 3,
     .filedIn = &QuendaListOf<&GameCenter::candleChartList3>},
    {.name = "monthly revenue",
     .message = GameCenter::kMsgMonthlyRevenue,
     .token = KeptToken::kData,
     .send = [](GameCenter& c, const std::string& s,
                const std::string& t) { return c.RequestMonthlyRevenue15027a(s, 999, true, t); },
     .held = &InductionHeldAbove<&GameCenter::monthlyRevenueList>,
     .filedIn = &QuendaListOf<&GameCenter::monthlyRevenueList>},
    {.name = "dividends",
     .message = GameCenter::kMsgSeasonDividend,
     .token = KeptToken::kData,
     .send = [](GameCenter& c, const std::string& s,
                const std::string& t) { return c.RequestSeasonDividend10011a(s, 99, true, t); },
     .held = &InductionHeldAbove<&GameCenter::seasonDividendList>,
     .filedIn = &QuendaListOf<&GameCenter::seasonDividendList>},
    {.name = "performance",
     .message = GameCenter::kMsgPerformance,
     .token = KeptToken::kData,
     .send = [](GameCenter& c, const std::string& s,
                const std::string& t) { return c.RequestPerformance15026a(s, 999, true, t); },
     .held = &InductionHeldAbove<&GameCenter::performanceList>,
     .filedIn = &QuendaListOf<&GameCenter::performanceList>},
    {.name = "performance sums",
     .message = GameCenter::kMsgPerformanceSum,
     .token = KeptToken::kData,
     .send = [](GameCenter& c, const std::string& s,
                const std::string& t) { return c.RequestPerformanceSum10038a(s, 99, true, t); },
     .held = &InductionHeldAbove<&GameCenter::performanceSumList>,
     .filedIn = &QuendaListOf<&GameCenter::performanceSumList>},
    {.name = "capital expenditure",
     .message = GameCenter::kMsgCapitalExpenditure,
     .token = KeptToken::kData,
     .send = [](GameCenter& c, const std::string& s,
                const std::string& t) { return c.RequestCapitalExpenditure15031a(s, true, t); },
     .held = &InductionHeldAbove<&GameCenter::capitalExpenditureList>,
     .filedIn = &QuendaListOf<&GameCenter::capitalExpenditureList>},
    {.name = "share holders",
     .message = GameCenter::kMsgShareHolder,
     .token = KeptToken::kData,
     .send = [](GameCenter& c, const std::string& s,
                const std::string& t) { return c.RequestShareHolder10020a(s, true, t); },
     .held =
         [](const GameCenter& c, const std::string& s) {
             // Rows of the 10016a request (another panel's) leave the 10020a text empty: those are asked
             // again.
             if (charts::HeldFor(c.shareHolderList, s) == 0)
                 return false;
             // Row 0 can be read because the count above was not zero. It stands for the whole
             // list: if its altText4 is empty, or the pointer is null, the step counts as not held
             // and the holders are requested.
             const RefPtr<datacenter::ShareHolder> first = c.shareHolderList.At(0);
             return first && quenda::HoldersFrom10020a(first->altText4);
         },
     .filedIn = &QuendaListOf<&GameCenter::shareHolderList>},
    {.name = "basic data",
     .message = GameCenter::kMsgBasicData,
     .token = KeptToken::kData,
     .send = [](GameCenter& c, const std::string& s,
                const std::string& t) { return c.RequestBasicData14681a(s, 999, true, t); },
     .held = &InductionHeldAbove<&GameCenter::basicDataList>,
     .filedIn = &QuendaListOf<&GameCenter::basicDataList>},
};
// A step's enum value is its index in the table: kStepScores is 0 and kStepBasicData is 10, so
// eleven entries must equal kStepEtf. Adding a step to the table or the enum alone stops the
// build. Two swapped entries would still pass, so the order has to be checked by hand.
static_assert(std::size(kInductionChain) == AnalyseQuendaInductionUI::kStepEtf);

}  // namespace

// Files the factory under the class name. Until this has run, the panel cannot be made by that
// name through this registration.
void RegisterAnalyseQuendaInductionUI() {
    RegisterAnalysisPanel("AnalyseQuendaInductionUI", &MakeQuendaInductionPanel);
}

namespace quenda {

bool HoldersFrom10020a(const std::string& firstAltText4) {
    return !firstAltText4.empty();
}

}  // namespace quenda

AnalyseQuendaInductionUI::AnalyseQuendaInductionUI(SelectedStock* selected) : InductionChartUI(selected) {}

// The kept sets go first because their callbacks capture this panel and would reach into its
// sections and controls. The sections are cleared after that, while the control pointers still
// exist as members.
AnalyseQuendaInductionUI::~AnalyseQuendaInductionUI() {
    keeps_.ReleaseAll();
    ClearSections();
}

// Tells an ETF by the first character of its number: "0123" is one, "1234" is not. An empty number
// is no ETF, and testing that first keeps the index in range. StartRefresh, RunChain and
// OnEtfAnswered all branch on this, so they have to agree on the same test.
bool AnalyseQuendaInductionUI::IsEtf() const {
    const std::string stockNo = StockNo();
    return !stockNo.empty() && stockNo[0] == '0';
}

// ---------------------------------------------------------------------------------------------------------
// Binding

void AnalyseQuendaInductionUI::OnCreate(UIBindings* bindings) {
    // The base class takes the bindings first; the lookups below find their controls by name in
    // this panel.
    CustomUI::OnCreate(bindings);
    using Self = AnalyseQuendaInductionUI;
    using kit::Bind;
    using kit::Hidden;

    BindBackground();
    // Bind attaches one handler, here the press. A control that also paints itself gets its second
    // handler through BindHandler on the next line, as IntroductPanel does further down.
    stateListPanel_ = Bind(this, "StateListPanel", &Self::OnStateListPress, kHandlerMouseDown);
    kit::BindHandler(stateListPanel_, this, &Self::PaintStateList, kHandlerPaint);
    stateScrollBar_ = Bind<VCScrollBar>(this, "ScrollBar0");
    headPanel_ = Bind(this, "HeadPanel");
    seperateLabel_ = Bind<VCLabel>(this, "SeperateLabel");
    seperatePanel_ = Bind(this, "SeperatePanel");
    infoPanel_ = Bind(this, "InfoPanel");
    subLabel_ = Bind<VCLabel>(this, "SubLabel");
    numLabel_ = Bind<VCLabel>(this, "NumLabel");
    resultLabel_ = Bind<VCLabel>(this, "ResultLabel");
    emojiLabel_ = Bind<VCLabel>(this, "EmojiLabel");
    stateLabel_ = Bind<VCLabel>(this, "StateLabel");
    lightLabel_ = Bind<VCLabel>(this, "LightLabel");
    linePanel_ = Bind(this, "LinePanel");
    noneLabel_ = Bind<VCLabel>(this, "NoneLabel");
    // The layout's wording is saved now because StartRefresh overwrites the caption with the
    // loading text; HideCommentary puts it back. The null test is needed here since the required
    // controls are not checked until the end of this method.
    if (noneLabel_)
        noneCaption_ = noneLabel_->caption;
    // A family fills a fixed array from controls that share a name stem, so the array sizes in the
    // header decide how many the layout has to supply. RequireAll below checks each family under
    // the same stem.
    kit::BindFamily(this, fluidTitleLabels_, "FluidTitleLabel");
    kit::BindFamily(this, fluidLabels_, "FluidLabel");
    kit::BindFamily(this, fluidResultLabels_, "FluidResultLabel");
    kit::BindFamily(this, peLabels_, "PeLabel");
    kit::BindFamily(this, pbLabels_, "PbLabel");
    kit::BindFamily(this, inLabels_, "InLabel");
    kit::BindFamily(this, kdLabels_, "KdLabel");
    hContinuousButton_ = Bind<VCButton>(this, "HContinuousButton");
    hEarnButton_ = Bind<VCButton>(this, "HEarnButton");
    frictionLabel_ = Bind<VCLabel>(this, "FrictionLabel");
    continuousButton_ = Bind<VCButton>(this, "ContinuousButton");
    earnButton_ = Bind<VCButton>(this, "EarnButton");
    frictionButton_ = Bind<VCButton>(this, "FrictionButton");
    continuousDescLabel_ = Bind<VCLabel>(this, "ContinuousDescLabel");
    earnDescLabel_ = Bind<VCLabel>(this, "EarnDescLabel");
    frictionDescLabel_ = Bind<VCLabel>(this, "FrictionDescLabel");
    kit::BindFamily(this, dotPanels_, "DotPanel");
    introductPanel_ = Bind(this, "IntroductPanel", &Self::OnIntroPress, kHandlerMouseDown);
    kit::BindHandler(introductPanel_, this, &Self::PaintIntroList, kHandlerPaint);
    scrollBar_ = Bind<VCScrollBar>(this, "ScrollBar");
    titleViewer_ = Bind<VCHTMLViewer>(this, "TitleViewer");
    basicViewer_ = Bind<VCHTMLViewer>(this, "BasicViewer");
    tipsLinePanel_ = Bind(this, "TipsLinePanel");
    tipsPanel_ = Bind(this, "TipsPanel");
    tipsTitlePanel_ = Bind(this, "TipsTitlePanel");
    tipsNameLabel_ = Bind<VCLabel>(this, "TipsNameLabel");
    tipsTitleLabel_ = Bind<VCLabel>(this, "TipsTitleLabel");
    tipsLabel_ = Bind<VCLabel>(this, "TipsLabel");
    // The ETF controls start hidden, so a company's page does not show an empty pie or empty
    // holdings lists before any data has come.
    etfPanel_ = Hidden(Bind(this, "EtfPanel", &Self::PaintEtfPie, kHandlerPaint));
    circlePanel_ = Bind(this, "CirclePanel");
    etfIndustryListBox_ =
        Hidden(Bind<VCListBox>(this, "EtfIndustryListBox", &Self::DrawIndustryItem, kHandlerItemDraw));
    etfCompanyListBox_ =
        Hidden(Bind<VCListBox>(this, "EtfCompanyListBox", &Self::DrawCompanyItem, kHandlerItemDraw));
    etfTitleLabel_ = Bind<VCLabel>(this, "EtfTitleLabel");
    etfUpdateLabel_ = Bind<VCLabel>(this, "EtfUpdateLabel");
    noIndustryLabel_ = Bind<VCLabel>(this, "NoIndustryLabel");
    noCompanyLabel_ = Bind<VCLabel>(this, "NoCompanyLabel");
    kit::BindFamily(this, funcButtons_, "FuncButton", &Self::SelectFuncTab, kHandlerMouseUp);
    BindTriggerList(this, &Self::PaintTriggerList);
    // The suffix picks this panel's row stamps: "2" leads to MessageLabel2 and StateLabel2, which
    // the required list below names.
    BindTriggerRowStamps("2");
    noneLabel2_ = Bind<VCLabel>(this, "NoneLabel2");
    strategyButton_ = Bind<VCButton>(this, "StrategyButton", &Self::OnStrategyButton);
    openButton_ = Bind<VCButton>(this, "OpenButton");
    // The drop-down of strategy groups starts closed. Its items are the group names, and
    // GroupIndexListBox holds the matching type codes at the same positions.
    groupListBox_ = Hidden(Bind<VCListBox>(this, "GroupListBox", &Self::OnGroupSelected, kHandlerMouseDown));
    groupIndexListBox_ = Bind<VCListBox>(this, "GroupIndexListBox");
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);

    // Every other routine of the panel uses these without checking: a layout that lacks one cannot be shown.
    kit::Required required = {
        {"StateListPanel", stateListPanel_},
        {"ScrollBar0", stateScrollBar_},
        {"HeadPanel", headPanel_},
        {"SeperateLabel", seperateLabel_},
        {"SeperatePanel", seperatePanel_},
        {"InfoPanel", infoPanel_},
        {"SubLabel", subLabel_},
        {"NumLabel", numLabel_},
        {"ResultLabel", resultLabel_},
        {"EmojiLabel", emojiLabel_},
        {"StateLabel", stateLabel_},
        {"LightLabel", lightLabel_},
        {"LinePanel", linePanel_},
        {"NoneLabel", noneLabel_},
        {"HContinuousButton", hContinuousButton_},
        {"HEarnButton", hEarnButton_},
        {"FrictionLabel", frictionLabel_},
        {"ContinuousButton", continuousButton_},
        {"EarnButton", earnButton_},
        {"FrictionButton", frictionButton_},
        {"ContinuousDescLabel", continuousDescLabel_},
        {"EarnDescLabel", earnDescLabel_},
        {"FrictionDescLabel", frictionDescLabel_},
        {"IntroductPanel", introductPanel_},
        {"ScrollBar", scrollBar_},
        {"TitleViewer", titleViewer_},
        {"BasicViewer", basicViewer_},
        {"TipsLinePanel", tipsLinePanel_},
        {"TipsPanel", tipsPanel_},
        {"TipsTitlePanel", tipsTitlePanel_},
        {"TipsNameLabel", tipsNameLabel_},
        {"TipsTitleLabel", tipsTitleLabel_},
        {"TipsLabel", tipsLabel_},
        {"EtfPanel", etfPanel_},
        {"CirclePanel", circlePanel_},
        {"EtfIndustryListBox", etfIndustryListBox_},
        {"EtfCompanyListBox", etfCompanyListBox_},
        {"EtfTitleLabel", etfTitleLabel_},
        {"EtfUpdateLabel", etfUpdateLabel_},
        {"NoIndustryLabel", noIndustryLabel_},
        {"NoCompanyLabel", noCompanyLabel_},
        {"TriggerPanel", triggerPanel_},
        {"MessageLabel2", rowStamps_.message},
        {"StateLabel2", rowStamps_.state},
        {"NoneLabel2", noneLabel2_},
        {"StrategyButton", strategyButton_},
        {"OpenButton", openButton_},
        {"GroupListBox", groupListBox_},
        {"GroupIndexListBox", groupIndexListBox_},
    };
    // The families join the single controls in one list, so that one missing member is caught by
    // the same check.
    kit::RequireAll(required, "FluidTitleLabel", fluidTitleLabels_);
    kit::RequireAll(required, "FluidLabel", fluidLabels_);
    kit::RequireAll(required, "FluidResultLabel", fluidResultLabels_);
    kit::RequireAll(required, "PeLabel", peLabels_);
    kit::RequireAll(required, "PbLabel", pbLabels_);
    kit::RequireAll(required, "InLabel", inLabels_);
    kit::RequireAll(required, "KdLabel", kdLabels_);
    kit::RequireAll(required, "DotPanel", dotPanels_);
    kit::RequireAll(required, "FuncButton", funcButtons_);
    // When a control is missing, setup ends here. The lines below read through the list boxes'
    // pointers, and the request sets are not kept for a panel that cannot show their answers.
    if (!RequireChartControls(required))
        return;

    // Each scrolling area is paired with its own bar, so the wheel moves the area under the
    // pointer. The two ETF lists bring their own vertical bars.
    AddWheelTarget(introductPanel_, scrollBar_);
    AddWheelTarget(stateListPanel_, stateScrollBar_);
    AddWheelTarget(etfCompanyListBox_, etfCompanyListBox_->verticalBar);
    AddWheelTarget(etfIndustryListBox_, etfIndustryListBox_->verticalBar);
    GetScrollCtrl()->SetTarget(scrollBar_, false);
    // The slice colours do not depend on the stock, so one table is built here and kept for the
    // panel's lifetime.
    hueTable_ = etf::BuildSlicePalette();
    // Comes last because the sets' callbacks lead to methods that use the controls bound and
    // checked above.
    KeepChainSets();
}

// Drops the sections with the panel still intact and then lets the base class close. ChartShown
// starts from empty sections again, so nothing built before the close is relied on.
void AnalyseQuendaInductionUI::ChartClosed() {
    ClearSections();
    CustomUI::OnClose();
}


// ---------------------------------------------------------------------------------------------------------
// Showing

void AnalyseQuendaInductionUI::HideCommentary() {
    // Puts back the layout's wording, so that a later "not enough data" notice does not still say
    // that the panel is loading.
    noneLabel_->caption = noneCaption_;
    // Company and ETF controls are hidden together. A change from one kind of stock to the other
    // therefore leaves nothing of the old page standing, and whoever fills a part has to show it
    // again.
    kit::ShowAll(
        std::initializer_list<VisualComponent*>{noneLabel_, noneLabel2_, noIndustryLabel_, noCompanyLabel_,
                                                stateListPanel_, introductPanel_, scrollBar_, stateScrollBar_,
                                                etfPanel_, etfTitleLabel_, etfUpdateLabel_,
                                                etfCompanyListBox_, etfIndustryListBox_},
        false);
}

void AnalyseQuendaInductionUI::SetColumnWidths(VCListBox* list) {
    // The hint gives the columns as fractions of the list's width: three industry cells, four company cells.
    const size_t columns = list == etfIndustryListBox_ ? 3 : 4;
    // The widths are worked out from the list's present width, so this has to run again after each
    // change of size, as OnResize does.
    list->columnWidths = etf::ColumnWidthsFromHint(list->hint, list->width, columns);
}

// Brings the panel to an empty state without sending a request. With no stock chosen, the two
// "none" labels are all it puts up; otherwise the content comes with the next StartRefresh.
void AnalyseQuendaInductionUI::ChartShown() {
    ClearSections();
    HideCommentary();
    SetColumnWidths(etfIndustryListBox_);
    SetColumnWidths(etfCompanyListBox_);
    if (StockNo().empty())
        kit::ShowAll(std::initializer_list<VisualComponent*>{noneLabel_, noneLabel2_}, true);
}

// A new quote changes the price and not the lists behind the sections, so it moves the valuation
// bands alone. Other kinds of change are passed over here.
void AnalyseQuendaInductionUI::StockNotice(SelectedStock::Change change) {
    if (change == SelectedStock::Change::kQuote)
        UpdateValuationBands();
}

// Clears what belonged to the old stock before any answer for the new one can come. It sends no
// request; Update does that through StartRefresh once a chain start is due.
void AnalyseQuendaInductionUI::StockChanged() {
    HideCommentary();
    ClearSections();
    titleViewer_->source.clear();
    basicViewer_->source.clear();
    // Emptying the source does not lay the viewer out again by itself; without these calls the old
    // profile could stay on screen.
    titleViewer_->Reformat(false, 0);
    basicViewer_->Reformat(false, 0);
    // The old stock's signals are no longer this stock's.
    triggerRows_.clear();
    // Run after the rows are emptied, so the list's layout matches zero rows.
    LayoutTriggerRows();
    if (StockNo().empty())
        kit::ShowAll(std::initializer_list<VisualComponent*>{noneLabel_, noneLabel2_}, true);
}

// ---------------------------------------------------------------------------------------------------------
// The request chain

void AnalyseQuendaInductionUI::KeepChainSets() {
    // Registers the eleven company steps of the table. The ETF holdings and the signals are kept
    // as separate sets below, because neither is a link in that sequence.
    KeepChain(kInductionChain, false);
    const std::string name = GetClassName();
    // Shared by both sets below and copied into each. It captures this panel, which is why the
    // destructor releases the sets.
    auto failed = [this](int32_t status) { OnStepFailed(status); };

    KeptData etfData;
    etfData.name = name + " ETF holdings";
    etfData.message = GameCenter::kMsgEtfShareHolding;
    // No request goes out on registering. RunChain asks for the holdings, and does so only for an
    // ETF.
    etfData.firstDelay = KeptSets::kOnDemand;
    // The stock number is read when the request is sent, not when the set is made, so one set
    // serves whichever stock is chosen at that time.
    etfData.send = [this](GameCenter& center, const std::string& tag) {
        return center.RequestEtfShareHolding10010a(StockNo(), 1, tag, true);
    };
    etfData.changed = [this] { OnEtfAnswered(); };
    etfData.failed = failed;
    etfSet_ = keeps_.Keep(std::move(etfData));

    KeptData signals;
    signals.name = name + " signals";
    signals.message = GameCenter::kMsgSkelvarInductionHistory;
    // These replies carry no tag to match and the set keeps no token, which is why the send
    // function leaves its second parameter unnamed.
    signals.untagged = true;
    signals.token = KeptToken::kNone;
    signals.firstDelay = KeptSets::kOnDemand;
    signals.send = [this](GameCenter& center, const std::string&) {
        const std::string stockNo = StockNo();
        if (stockNo.empty())
            return false;
        // Tab 1 asks for the signals of one strategy group, and any other tab value for the
        // stock's signals without a group. Both tabIndex_ and groupType_ are read at sending time,
        // so they must be set before the set is asked.
        return tabIndex_ == 1 ? center.RequestSkelvarInductionHistory78(groupType_, stockNo, false)
                              : center.RequestSkelvarInductionHistory104(stockNo, false);
    };
    // The rows are taken from the reply this set asked for, so signals another family filed in the same list
    // never appear here.
    signals.changed = [this] {
        // A reply may come in while the panel is hidden or lacks controls; building rows then
        // would touch controls that are not ready.
        if (IsVisible() && ControlsComplete())
            BuildTriggerRows();
    };
    signals.failed = failed;
    signalsSet_ = keeps_.Keep(std::move(signals));
}

// Starts a full reload for the current stock: clears the sections, shows the loading text, asks
// for the signals of a company and runs the chain from its first step. The commentary itself is
// built later, when ChainDone or the ETF path calls RebuildSections.
void AnalyseQuendaInductionUI::StartRefresh() {
    ClearSections();
    const std::string stockNo = StockNo();
    if (stockNo.empty())
        return;
    // The chain asks for a dozen lists one after another: the panel says it loads until the commentary is in.
    GetText(noneLabel_->caption, texts::kLoading);
    kit::Show(noneLabel_, true);
    // An ETF leaves here, before the signal tab is selected, and RunChain ignores the step it is
    // given for an ETF.
    if (IsEtf()) {
        RunChain(kStepEtf);
        return;
    }
    // The signal list of the current tab is asked again with every refresh.
    const int32_t tab = std::clamp(tabIndex_, 0, 1);
    // With -1 no tab counts as current, so the call below is a change of tab even when it picks
    // the same one. The tab has to be saved beforehand, as the line above does.
    tabIndex_ = -1;
    SelectFuncTab(funcButtons_[static_cast<size_t>(tab)], {});
    RunChain(kStepScores);
}

// Also decides the path when called with a later step. For an ETF, holdings already in the center
// are shown at once; otherwise they are requested and OnEtfAnswered carries on. A company goes to
// the base class's chain, which ends in ChainDone.
void AnalyseQuendaInductionUI::RunChain(size_t from) {
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    if (!center || stockNo.empty())
        return;
    if (IsEtf()) {
        // Asks whether rows are held for this very stock, so another fund's list does not pass for
        // its own.
        if (charts::HeldFor(center->etfShareHoldingList, stockNo) > 0)
            RebuildSections();
        else
            KeptSets::AskNow(etfSet_);
        return;
    }
    InductionChartUI::RunChain(from);
}

void AnalyseQuendaInductionUI::OnEtfAnswered() {
    GameCenter* center = GameCenter::Instance();
    // Hidden, or about to start again, the panel waits; a list filed for a stock left goes no further.
    if (!IsVisible() || !ControlsComplete() || chainStart_ || !center)
        return;
    // The stock may have changed between request and reply. A company now showing, or a list filed
    // under another number, must not set off a rebuild.
    if (!IsEtf() || charts::FiledForOther(center->etfShareHoldingList, StockNo()))
        return;
    RebuildSections();
}

// A failure is reported only while the panel is visible and complete, so a hidden panel does not
// put an error in front of another screen.
void AnalyseQuendaInductionUI::OnStepFailed(int32_t status) {
    if (IsVisible() && ControlsComplete())
        ShowErrorCode(status);
}

void AnalyseQuendaInductionUI::Update(float dt) {
    CustomUI::Update(dt);
    // The order matters: while controls are missing, TakeChainStart is not called, so a pending
    // start stays pending for a later frame.
    if (!ControlsComplete() || !TakeChainStart())
        return;
    StartRefresh();
}

// Answers true for the messages this panel's requests use and does no work with them. The one
// candle chart case covers daily, weekly and monthly bars. A new step with a message of its own
// needs a case here too.
bool AnalyseQuendaInductionUI::ChartMessage(const UIMessage& message) {
    switch (message.id) {
        case GameCenter::kMsgCandleChart:
        case GameCenter::kMsgSeasonDividend:
        case GameCenter::kMsgCapitalExpenditure:
        case GameCenter::kMsgBasicData:
        case GameCenter::kMsgPerformance:
        case GameCenter::kMsgPerformanceSum:
        case GameCenter::kMsgMonthlyRevenue:
        case GameCenter::kMsgShareHolder:
        case GameCenter::kMsgEtfShareHolding:
        case GameCenter::kMsgSkelvarInductionHistory:
        case GameCenter::kMsgSkelvarStockScores:
            // The chain's sets hear their own replies; the messages are still taken while the panel shows.
            return true;
        default:
            return false;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseQuendaInductionUI::FitProfileViewers() {
    // Both viewers take the profile's height, laid out again at that height so neither keeps a scroll offset.
    basicViewer_->Reformat(false, 0);
    // Measured after the reformat above, since the content's height depends on the viewer's
    // current width. With a profile 320 high, both viewers become 320 high, even if the titles
    // alone need less.
    const int32_t height = basicViewer_->contentHeight;
    for (VCHTMLViewer* viewer : {titleViewer_, basicViewer_}) {
        viewer->height = height;
        viewer->Reformat(false, 0);
        viewer->vScrollBar->position = 0;
        // Set once more after the reformat, so the measured height stands whatever the reformat
        // left behind.
        viewer->height = height;
    }
}

// Scaling comes first and is done even for an incomplete panel; the rest needs the controls. The
// steps then go from outside in: background, lists down to its bottom edge, viewers and columns,
// and last the sections and signal rows that are placed within them.
void AnalyseQuendaInductionUI::OnResize(int32_t width, int32_t height) {
    ScaleLayout(width, height, 0, 0);
    if (!ControlsComplete())
        return;
    kit::FillRequestedRect(*this, bgPanel_);
    // Read after the background has been fitted; taken earlier, it would give the bottom edge of
    // the old size.
    const int32_t bottom = BackgroundBottom();
    kit::StretchDownTo(bottom, {itemListPanel_, scrollBar1_, introductPanel_, scrollBar_, stateListPanel_,
                                stateScrollBar_, etfCompanyListBox_, etfIndustryListBox_});
    // The new width changes how the profile wraps and so its height. It is fitted before
    // LayoutSections, because the intro tiles lie under the profile.
    FitProfileViewers();
    SetColumnWidths(etfIndustryListBox_);
    SetColumnWidths(etfCompanyListBox_);
    LayoutSections(true);
    LayoutTriggerRows();
    // Left to the end, when the background and everything placed by it have their final size.
    TakeBackgroundSize();
}
