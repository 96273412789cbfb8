// The financial report panel's construction, binding, request chain, replies, clearing, page layout,
// resizing, the revenue note, the table cell painter and the registration.
#include "screens/analysis/AnalyseReportUI.h"

#include <algorithm>
#include <cmath>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCObjectList.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "screens/analysis/FigureChain.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/ListCell.h"
#include "ui/LayoutScaling.h"
#include "ui/MarketPalette.h"
#include "ui/MessageBoxUI.h"
#include "ui/TextIds.h"

namespace {

// Runs the financial report panel: it binds the controls, asks for the stock's figures one set
// after another, and lays out and paints pages 0 to 7. Showing the panel, another stock or a day
// reset sets a flag; the next Update then starts the chain at AskStep, each answer returns through
// OnStepAnswered, and after the last one the tables are refreshed and the page is shown.
// currentPage_ selects both the rows laid out and the chart painted. Binding must find every
// required control, since the methods use them unchecked once ControlsComplete() holds.
constexpr int32_t kTextRestated = 58;
// Cells in one row of the revenue table. DrawReportCell divides the item number by it to find row
// and column, so it must equal that table's column count.
constexpr int32_t kNoteCells = 5;
constexpr VCColor kSeparator{0.3f, 0.3f, 0.3f, 1.0f};

// In the order of AnalyseReportUI::ChainStep. A list filed under another stock holds nothing of this one's.
const FigureChainStep kReportChain[] = {
    ShowingErrors(kDailyBarsStep),
    ShowingErrors(kWeeklyBarsStep),
    {"monthly bars", GameCenter::kMsgCandleChart, 0, true,
     [](const GameCenter& c) -> const GuardedListBase& { return c.candleChartList3; },
     [](GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestCandleChart12179a(s, 999, true, false, t);
     }},
    ShowingErrors(kPerformanceStep),
    ShowingErrors(kPerformanceSumsStep),
    ShowingErrors(kSeasonDividendsStep),
    ShowingErrors(kMonthlyRevenueStep),
    {"capital expenditure", GameCenter::kMsgCapitalExpenditure, 0, true,
     [](const GameCenter& c) -> const GuardedListBase& { return c.capitalExpenditureList; },
     [](GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestCapitalExpenditure15031a(s, true, t);
     }},
    {"basic data", GameCenter::kMsgBasicData, 0, true,
     [](const GameCenter& c) -> const GuardedListBase& { return c.basicDataList; },
     [](GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestBasicData14681a(s, 99, true, t);
     }},
};
// AskStep uses one step number to index both kReportChain and stepSets_, so the lengths must
// agree. The check covers the length only; the order has to be kept by hand.
static_assert(std::size(kReportChain) == AnalyseReportUI::kStepCount);

int32_t ReportBottom(const VisualComponent* control) {
    return control->top + control->height;
}

}  // namespace

// Entry i is bound into listBoxes_[i], which the rest of the class reads through the Table
// constants. A name moved here without its constant puts one table's rows into another's control.
const std::array<const char*, AnalyseReportUI::kTableCount> AnalyseReportUI::kListBoxNames = {
    "IncomeListBox", "EpsListBox",      "YearDividListBox", "SeasonDividListBox",
    "LossListBox",   "ProfitListBox",   "FinanceListBox",   "ContractListBox",
    "ExpendListBox", "ManageListBox",   "StockListBox",     "CashListBox",
    "DebtsListBox",  "NetvalueListBox", "PerListBox",       "PbrListBox",
};

// The order matters twice: charts_ is read through the chart constants, and OnCreate gives the
// entries before kChartPanel1 the left painter and the others the right one.
const std::array<const char*, AnalyseReportUI::kChartCount> AnalyseReportUI::kChartNames = {
    "ChartPanel0", "ChartLPanel0", "RChartPanel0", "RChartLPanel0",
    "ChartPanel1", "ChartLPanel1", "RChartPanel1", "RChartLPanel1",
};

void RegisterAnalyseReportUI() {
    RegisterAnalysisPanel<AnalyseReportUI>("AnalyseReportUI");
}

AnalyseReportUI::AnalyseReportUI(SelectedStock* selected) : SelectedStockPanel(selected) {}

AnalyseReportUI::~AnalyseReportUI() = default;

bool AnalyseReportUI::IsEtf() const {
    const std::string stockNo = StockNo();
    // Decided by the first character alone: a number such as 0050 counts as an ETF, one starting
    // with 1 does not, and neither does an empty one.
    return !stockNo.empty() && stockNo[0] == '0';
}

void AnalyseReportUI::SetNoData() {
    if (noDataLabel_)
        GetText(noDataLabel_->caption, texts::kNoData);
}

// ---------------------------------------------------------------------------------------------------------
// Binding

void AnalyseReportUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseReportUI;
    using kit::Hidden;
    // Builds the layout's numbered names: the stem "InfoButton" with 2 gives "InfoButton2".
    auto indexed = [](const char* stem, size_t i) { return std::string(stem) + std::to_string(i); };

    bgPanel_ = kit::Bind(this, "BgPanel");
    leftBasePanel_ = kit::Bind(this, "LeftBasePanel");
    rightBasePanel_ = kit::Bind(this, "RightBasePanel");
    leftTitleLabel_ = kit::Bind<VCLabel>(this, "LeftTitleLabel");
    rightTitleLabel_ = kit::Bind<VCLabel>(this, "RightTitleLabel");
    differentPanel_ = Hidden(kit::Bind(this, "DifferentPanel"));
    differentLabel_ = Hidden(kit::Bind<VCLabel>(this, "DifferentLabel"));
    topPanel_ = kit::Bind(this, "TopPanel");
    // The charts start hidden. Each half shares one painter, which picks the drawing by
    // currentPage_, so moving to another page needs no new handlers.
    for (size_t i = 0; i < kChartCount; ++i) {
        charts_[i] = Hidden(kit::Bind(this, kChartNames[i]));
        if (i < kChartPanel1)
            kit::BindHandler(charts_[i], this, &Self::PaintLeftChart, kHandlerPaint);
        else
            kit::BindHandler(charts_[i], this, &Self::PaintRightChart, kHandlerPaint);
    }
    for (size_t i = 0; i < infoButtons_.size(); ++i)
        infoButtons_[i] = Hidden(kit::Bind<VCButton>(this, indexed("InfoButton", i), &Self::OnInfoButton));
    for (size_t i = 0; i < 3; ++i) {
        buttonPanels_[i] = Hidden(kit::Bind(this, indexed("ButtonPanel", i)));
        seasonLButtons_[i] =
            Hidden(kit::Bind<VCButton>(this, indexed("SeasonLButton", i), &Self::OnSeasonLButton));
        seasonRButtons_[i] =
            Hidden(kit::Bind<VCButton>(this, indexed("SeasonRButton", i), &Self::OnSeasonRButton));
    }
    for (size_t i = 0; i < seperatePanels_.size(); ++i)
        seperatePanels_[i] = Hidden(kit::Bind(this, indexed("SeperatePanel", i)));
    for (size_t i = 0; i < title0Labels_.size(); ++i)
        title0Labels_[i] = Hidden(kit::Bind<VCLabel>(this, indexed("Title0Label", i)));
    for (size_t i = 0; i < data0Labels_.size(); ++i)
        data0Labels_[i] = Hidden(kit::Bind<VCLabel>(this, indexed("Data0Label", i)));
    for (size_t i = 0; i < 2; ++i) {
        title1Labels_[i] = Hidden(kit::Bind<VCLabel>(this, indexed("Title1Label", i)));
        data1Labels_[i] = Hidden(kit::Bind<VCLabel>(this, indexed("Data1Label", i)));
        title2Labels_[i] = Hidden(kit::Bind<VCLabel>(this, indexed("Title2Label", i)));
        data2Labels_[i] = Hidden(kit::Bind<VCLabel>(this, indexed("Data2Label", i)));
        scrollBars_[i] =
            kit::Bind<VCScrollBar>(this, indexed("ScrollBar", i), &Self::OnScrollBarChanged, kHandlerChange);
    }
    for (size_t i = 0; i < funcButtons_.size(); ++i)
        funcButtons_[i] = kit::Bind<VCButton>(this, indexed("FuncButton", i), &Self::ShowPageHandler);
    for (size_t i = 0; i < kLegendSize; ++i) {
        bitCheckBoxes_[i] = Hidden(kit::Bind<VCBitCheckBox>(this, indexed("BitCheckBox", i)));
        rCheckBoxes_[i] = Hidden(kit::Bind<VCBitCheckBox>(this, indexed("RCheckBox", i)));
    }
    for (size_t i = 0; i < btnLabels_.size(); ++i)
        btnLabels_[i] = Hidden(kit::Bind<VCLabel>(this, indexed("BtnLabel", i)));
    for (size_t i = 0; i < kTableCount; ++i) {
        VCListBox* list =
            kit::Bind<VCListBox>(this, kListBoxNames[i], &Self::OnIncomeListMove, kHandlerMouseMove);
        listBoxes_[i] = list;
        // The mouse handlers go on every table, though a note is only ever opened for the revenue
        // table: the press and move handlers compare the sender.
        kit::BindHandler(list, this, &Self::OnIncomeListDown, kHandlerMouseDown);
        kit::BindHandler(list, this, &Self::OnIncomeListUp, kHandlerMouseUp);
        kit::BindHandler(list, this, &Self::DrawReportCell, kHandlerItemDraw);
        kit::BindHandler(list, this, &Self::DrawHeaderCell, kHandlerLinkHover);
        if (i == kIncomeTable || i == kEpsTable)
            kit::Show(list, false);
    }
    lNumLabel_ = Hidden(kit::Bind<VCLabel>(this, "LNumLabel"));
    lTitleLabel_ = Hidden(kit::Bind<VCLabel>(this, "LTitleLabel"));
    rTitleLabel_ = Hidden(kit::Bind<VCLabel>(this, "RTitleLabel"));
    dateLabel_ = Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    rNumLabel_ = Hidden(kit::Bind<VCLabel>(this, "RNumLabel"));
    xPanel_ = Hidden(kit::Bind(this, "XPanel"));
    xLabel_ = Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    yPanel_ = Hidden(kit::Bind(this, "YPanel"));
    yLabel_ = Hidden(kit::Bind<VCLabel>(this, "YLabel"));
    noDataLabel_ = Hidden(kit::Bind<VCLabel>(this, "NoDataLabel"));
    description_ = kit::Bind<VCHTMLViewer>(this, "Description");
    kit::AnchorTo(this, bindings);
    // Failed replies are reported in the panel's own message box.
    CMessageBoxUI::Attach(this, bindings);
    // The season dividends before the annual ones, as the wheel targets have always been registered.
    constexpr Table wheelOrder[] = {kIncomeTable, kEpsTable,      kSeasonDividTable, kYearDividTable,
                                    kLossTable,   kProfitTable,   kFinanceTable,     kContractTable,
                                    kExpendTable, kManageTable,   kStockTable,       kCashTable,
                                    kDebtsTable,  kNetvalueTable, kPerTable,         kPbrTable};
    // This runs before the required controls are checked, so a list the layout lacks can still be
    // null here.
    for (Table table : wheelOrder) {
        if (VCListBox* list = listBoxes_[table])
            AddWheelTarget(list, list->verticalBar);
    }

    // Every control is used unchecked elsewhere: a layout without one cannot be shown.
    kit::Required required = {
        {"BgPanel", bgPanel_},
        {"LeftBasePanel", leftBasePanel_},
        {"RightBasePanel", rightBasePanel_},
        {"TopPanel", topPanel_},
        {"LeftTitleLabel", leftTitleLabel_},
        {"RightTitleLabel", rightTitleLabel_},
        {"DifferentPanel", differentPanel_},
        {"DifferentLabel", differentLabel_},
        {"LNumLabel", lNumLabel_},
        {"LTitleLabel", lTitleLabel_},
        {"RTitleLabel", rTitleLabel_},
        {"RNumLabel", rNumLabel_},
        {"DateLabel", dateLabel_},
        {"NoDataLabel", noDataLabel_},
        {"XPanel", xPanel_},
        {"XLabel", xLabel_},
        {"YPanel", yPanel_},
        {"YLabel", yLabel_},
        {"Description", description_},
    };
    auto requireAll = [&](const char* stem, const auto& controls) {
        kit::RequireAll(required, stem, controls);
    };
    requireAll("SeperatePanel", seperatePanels_);
    requireAll("ButtonPanel", buttonPanels_);
    requireAll("FuncButton", funcButtons_);
    requireAll("Title0Label", title0Labels_);
    requireAll("Data0Label", data0Labels_);
    requireAll("Title1Label", title1Labels_);
    requireAll("Data1Label", data1Labels_);
    requireAll("Title2Label", title2Labels_);
    requireAll("Data2Label", data2Labels_);
    requireAll("BtnLabel", btnLabels_);
    requireAll("SeasonLButton", seasonLButtons_);
    requireAll("SeasonRButton", seasonRButtons_);
    requireAll("BitCheckBox", bitCheckBoxes_);
    requireAll("RCheckBox", rCheckBoxes_);
    requireAll("InfoButton", infoButtons_);
    requireAll("ScrollBar", scrollBars_);
    // Charts and tables have names of their own, not a stem and a number, so they are added one by
    // one under the names used to bind them.
    for (size_t i = 0; i < kChartCount; ++i)
        required.emplace_back(kChartNames[i], charts_[i]);
    for (size_t i = 0; i < kTableCount; ++i)
        required.emplace_back(kListBoxNames[i], listBoxes_[i]);
    // The request sets are kept only for a complete layout. Without one Update returns early, so
    // the chain is never started from there.
    if (RequireControls(required))
        KeepChainSets();
}

void AnalyseReportUI::OnClose() {
    // The sets hold callbacks into this panel, so they are released before its data is cleared and
    // the base class closes.
    keeps_.ReleaseAll();
    ClearReport();
    CustomUI::OnClose();
}

// ---------------------------------------------------------------------------------------------------------
// Showing, clearing and the request chain

void AnalyseReportUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    noteRow_ = -1;
    noteColumn_ = -1;
    // Showing the panel again opens on the first page and forgets any open note. A clear still
    // pending is dropped because ClearReport runs just below.
    currentPage_ = 0;
    clearPending_ = false;
    RestartChain();
    ClearReport();
    // Without a stock AskStep sends nothing, so a loading text would stay for good; the no-data
    // text is shown instead.
    GetText(noDataLabel_->caption, StockNo().empty() ? texts::kNoData : texts::kLoading);
}

void AnalyseReportUI::RestartChain() {
    // Only a flag: the requests go out from the next Update, so several restarts before it lead to
    // a single start.
    chainStart_ = true;
}

void AnalyseReportUI::KeepChainSets() {
    // A layout made again states its sets again, in place of the ones before.
    const std::string name = GetClassName();
    // The lambda reads the stock number when it is called, so the sets follow the selection and
    // not the stock that was shown when the layout was made.
    KeepFigureChain(
        keeps_, *this, kReportChain, stepSets_, [this] { return StockNo(); },
        [this](int32_t step) { OnStepAnswered(step); });
    KeptData etf;
    etf.name = name + " ETF distributions";
    etf.message = GameCenter::kMsgEtfDividend;
    // On demand, because only an ETF has use for it: AskStep sends it together with the dividend
    // step.
    etf.firstDelay = KeptSets::kOnDemand;
    etf.send = [this](GameCenter& center, const std::string& tag) {
        return center.RequestEtfDividend10028a(StockNo(), 50, tag, true);
    };
    // A failure of the distributions is not shown; they are asked again after the retry delay.
    etf.changed = [this] { OnEtfDividendAnswered(); };
    etfDividendSet_ = keeps_.Keep(std::move(etf));
}

void AnalyseReportUI::AskStep(int32_t step) {
    const std::string stockNo = StockNo();
    GameCenter* center = GameCenter::Instance();
    if (stockNo.empty() || !center)
        return;
    // Walks on from the given step past the lists that already serve this stock and asks for the
    // first that does not. If steps 0 to 2 have passed, step 3 is asked and the method returns;
    // OnStepAnswered takes up the walk from there.
    for (; step < kStepCount; ++step) {
        const FigureChainStep& link = kReportChain[step];
        if (link.PassedFor(*center, stockNo))
            continue;
        KeptSets::AskNow(stepSets_[static_cast<size_t>(step)]);
        // The distributions travel beside the chain: their answer has its own handler, and the
        // next step does not wait for them.
        if (step == kDividendStep && IsEtf())
            KeptSets::AskNow(etfDividendSet_);
        return;
    }
    // Reached only when no step from the given one on is left to ask, for example when every list
    // was already filled for this stock.
    RefreshTables();
    // The page the user is on stays selected; the clamp keeps the index inside the button array.
    ShowPage(funcButtons_[static_cast<size_t>(std::clamp(currentPage_, 0, kPageCount - 1))]);
}

void AnalyseReportUI::OnStepAnswered(int32_t step) {
    GameCenter* center = GameCenter::Instance();
    // Hidden, or about to start again, the panel waits; a list filed for a stock left goes no further. An
    // empty weekly list would be asked again: a reply goes on to the next step whatever it held.
    if (!IsVisible() || !ControlsComplete() || chainStart_ || clearPending_ || !center ||
        kReportChain[step].FiledForOther(*center, StockNo()))
        return;
    // An answer to step 2 continues at step 3. The last step has no successor, so its answer
    // builds the tables directly.
    if (step + 1 < kStepCount) {
        AskStep(step + 1);
        return;
    }
    RefreshTables();
    ShowPage(funcButtons_[static_cast<size_t>(std::clamp(currentPage_, 0, kPageCount - 1))]);
}

void AnalyseReportUI::OnEtfDividendAnswered() {
    // The ETF's distributions may land after the refresh; they change the dividend page only.
    GameCenter* center = GameCenter::Instance();
    if (!IsVisible() || !ControlsComplete() || !center ||
        charts::FiledForOther(center->etfDividendList, StockNo()))
        return;
    // Only the dividend tables are built again, then the current page is laid out. The other
    // tables and the chain's position are left alone.
    BuildDividendTables();
    LayoutPage();
}

void AnalyseReportUI::ClearReport() {
    // The rows are emptied before the controls are checked, so an incomplete layout drops them
    // too; only the part that touches controls is skipped.
    for (std::vector<ReportRow>* rows :
         {&revenueRows_, &epsRows_, &annualChartRows_, &lossTable_.shown, &profitTable_.shown,
          &financeTable_.shown, &cashTable_.shown, &financeTable_.quarterly, &financeTable_.fourQuarter,
          &debtRows_, &operatingRows_, &contractRows_, &expenditureRows_, &netValueRows_, &perRows_,
          &pbrRows_})
        rows->clear();
    leftLegendColours_.clear();
    if (!ControlsComplete())
        return;
    HidePageControls();
    for (VCListBox* list : listBoxes_)
        list->SetItems({});
}

void AnalyseReportUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    // The clear comes first and sets chainStart_, so a day reset both empties the report and asks
    // again within the same frame.
    if (clearPending_) {
        clearPending_ = false;
        ClearReport();
        chainStart_ = true;
    }
    if (chainStart_) {
        chainStart_ = false;
        AskStep(kDailyBarsStep);
    }
}

void AnalyseReportUI::OnMessage(const UIMessage& message, bool* handled) {
    // Hidden, the panel leaves every message to the others.
    if (!IsVisible())
        return;
    const bool taken = ControlsComplete() && OnReply(message);
    // The flag is only ever raised here, so a message somebody else has handled stays handled. The
    // base class sees a message only while it is unhandled, or when the caller passed no flag at
    // all.
    if (handled && taken)
        *handled = true;
    if (!handled || !*handled)
        CustomUI::OnMessage(message, handled);
}

void AnalyseReportUI::OnSelectedStockChanged(SelectedStock&, SelectedStock::Change change) {
    // Hidden, the panel leaves the notices; showing it again starts it afresh.
    if (!IsVisible() || !ControlsComplete() || change != SelectedStock::Change::kStock)
        return;
    ClearReport();
    RestartChain();
    GetText(noDataLabel_->caption, StockNo().empty() ? texts::kNoData : texts::kLoading);
}

bool AnalyseReportUI::OnReply(const UIMessage& message) {
    switch (message.id) {
        case GameCenter::kMsgCandleChart:
        case GameCenter::kMsgPerformance:
        case GameCenter::kMsgPerformanceSum:
        case GameCenter::kMsgSeasonDividend:
        case GameCenter::kMsgMonthlyRevenue:
        case GameCenter::kMsgCapitalExpenditure:
        case GameCenter::kMsgBasicData:
        case GameCenter::kMsgEtfDividend:
            // The chain's sets hear their own replies; the messages are still taken while the panel shows.
            return true;
        // The work is left to Update. False is returned so that the reset is not marked as handled
        // and also reaches the base class.
        case kMsgDayReset:
            // The reset emptied the lists the tables came from: the report is cleared and asked for again.
            clearPending_ = true;
            return false;
        default:
            // Taken without action, so that no other screen acts on them while the panel shows.
            return message.id >= kMsgQuietFirst && message.id <= kMsgQuietLast;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Page layout and resizing

void AnalyseReportUI::LayoutPage() {
    // Without a stock there are no rows to place, so the controls stay as ClearReport left them.
    if (StockNo().empty() || !ControlsComplete())
        return;
    // The second argument of LayoutChartPane is the side, 0 for left and 1 for right. Each case
    // must name a chart from the matching half of kChartNames, or the wrong painter draws it.
    switch (currentPage_) {
        case 0:
            LayoutChartPane(revenueRows_, 0, charts_[kChartPanel0]);
            LayoutChartPane(epsRows_, 1, charts_[kChartPanel1]);
            break;
        case 1:
            LayoutChartPane(annualChartRows_, 0, charts_[kRChartPanel0]);
            break;
        // Pages 2 and 5 show tables with layouts of their own in place of LayoutChartPane.
        case 2:
            LayoutLossTable();
            LayoutProfitTable();
            break;
        case 3:
            LayoutChartPane(expenditureRows_, 0, charts_[kChartLPanel0]);
            LayoutChartPane(contractRows_, 1, charts_[kChartLPanel1]);
            break;
        case 4:
            LayoutChartPane(inventoryRows_, 0, charts_[kChartLPanel0]);
            LayoutChartPane(operatingRows_, 1, charts_[kChartLPanel1]);
            break;
        case 5:
            LayoutFinanceTable();
            LayoutCashTable();
            break;
        case 6:
            LayoutChartPane(debtRows_, 0, charts_[kRChartLPanel0]);
            LayoutChartPane(netValueRows_, 1, charts_[kRChartLPanel1]);
            break;
        case 7:
            LayoutChartPane(perRows_, 0, charts_[kChartLPanel0]);
            LayoutChartPane(pbrRows_, 1, charts_[kChartLPanel1]);
            break;
        default:
            break;
    }
    // Comes after the switch because it works on the page just laid out. Moving a scroll bar calls
    // it alone, without a new layout.
    ScaleModeAxes();
}

void AnalyseReportUI::OnResize(int32_t width, int32_t height) {
    // The panel is drawn for the rectangle its frame asks for: the layout's design rectangle is fitted into
    // it by the narrower of the two ratios. Before a request it scales from the window as any screen does.
    int32_t bounds[4] = {0, 0, 0, 0};
    // If the layout gives no design bounds the width becomes 0, which leads to the window scaling
    // below.
    const int64_t boundsWidth = DesignBounds(GetLayoutTree(), bounds) ? int64_t{bounds[2]} - bounds[0] : 0;
    const int64_t boundsHeight = int64_t{bounds[3]} - bounds[1];
    if (requestedWidth_ > 0 && requestedHeight_ > 0 && boundsWidth > 0 && boundsHeight > 0) {
        // Compares the two ratios by cross-multiplying in 64 bits, without division or rounding.
        // For a request of 800 by 300 and bounds of 1000 by 500, 300000 is less than 400000, so
        // the height, at 0.6 against 0.8, sets the scale.
        if (int64_t{requestedHeight_} * boundsWidth < int64_t{requestedWidth_} * boundsHeight)
            ScaleLayout(requestedHeight_, height, static_cast<int32_t>(boundsHeight), kDesignHeight);
        else
            ScaleLayout(requestedWidth_, height, static_cast<int32_t>(boundsWidth), kDesignHeight);
    } else {
        ScaleLayout(width, height, kDesignWidth, kDesignHeight);
    }
    if (!ControlsComplete())
        return;
    kit::FillRequestedRect(*this, bgPanel_);
    const int32_t bottom = ReportBottom(bgPanel_);
    // Both bars are placed by the first one's height, which gives them the same top.
    for (VCScrollBar* bar : scrollBars_)
        bar->top = bottom - scrollBars_[0]->height;
    // The base panels end where the scroll bars begin. Their heights must be set before the tables
    // below are stretched to the panels' bottoms.
    leftBasePanel_->height = std::max(0, scrollBars_[0]->top - leftBasePanel_->top);
    rightBasePanel_->height = std::max(0, scrollBars_[1]->top - rightBasePanel_->top);
    // Stretches a list down to the given edge; one that starts below that edge gets height 0
    // rather than a negative one.
    auto reach = [](VisualComponent* list, int32_t to) { list->height = std::max(0, to - list->top); };
    for (Table table :
         {kIncomeTable, kYearDividTable, kLossTable, kFinanceTable, kExpendTable, kManageTable, kDebtsTable})
        reach(listBoxes_[table], ReportBottom(leftBasePanel_));
    for (Table table : {kEpsTable, kProfitTable, kContractTable, kStockTable, kCashTable, kNetvalueTable,
                        kPerTable, kPbrTable})
        reach(listBoxes_[table], ReportBottom(rightBasePanel_));
    // This table runs to the bottom of the background, past the end of the base panels.
    reach(listBoxes_[kSeasonDividTable], bottom);
    // The columns share the table's width beside its scroll bar, whatever the scale.
    for (VCListBox* list : listBoxes_) {
        const int32_t columns = std::max(1, list->GetColumnCount());
        const int32_t bar = list->verticalBar ? list->verticalBar->width : 0;
        // At least one column is assumed, which keeps the division valid. A list 310 wide with a
        // bar of 10 and four columns gets 75 for each; a remainder is left unused at the right.
        list->columnWidths.assign(static_cast<size_t>(columns), std::max(1, (list->width - bar) / columns));
    }
    PlaceLegend(bitCheckBoxes_);
    PlaceLegend(rCheckBoxes_);
    // Laid out only now, when the tables, column widths and legends have their new sizes.
    LayoutPage();
    SetSize(bgPanel_->width, bgPanel_->height);
}

// ---------------------------------------------------------------------------------------------------------
// Handlers

void AnalyseReportUI::OnSeasonLButton(VisualComponent* sender, const VCEventArgs&) {
    // Works as a radio group: the pressed button goes down and its neighbours come up. LayoutPage
    // then lays the page out for the new choice.
    for (VCButton* button : seasonLButtons_) {
        if (button)
            button->down = button == sender;
    }
    LayoutPage();
}

void AnalyseReportUI::OnSeasonRButton(VisualComponent* sender, const VCEventArgs&) {
    // The same radio rule for the right-hand buttons, kept apart so that the two sides can differ.
    for (VCButton* button : seasonRButtons_) {
        if (button)
            button->down = button == sender;
    }
    LayoutPage();
}

void AnalyseReportUI::OnInfoButton(VisualComponent* sender, const VCEventArgs&) {
    OpenTextIdNotice(sender);
}

void AnalyseReportUI::OnScrollBarChanged(VisualComponent*, const VCEventArgs&) {
    // Scrolling changes only the part of the rows in view, so the axes are fitted again and the
    // page layout is left as it is.
    ScaleModeAxes();
}

void AnalyseReportUI::PaintLeftChart(VisualComponent* sender, const VCEventArgs&) {
    // The page number decides the drawing, so every page that shows a left chart needs a case here
    // as well as in LayoutPage.
    switch (currentPage_) {
        case 0:
            PaintRevenueChart(sender);
            break;
        case 1:
            PaintDividendChart(sender);
            break;
        case 2:
            PaintLossChart(sender);
            break;
        case 3:
            PaintExpenditureChart(sender);
            break;
        case 4:
            PaintInventoryChart(sender);
            break;
        case 5:
            PaintFinanceChart(sender);
            break;
        case 6:
            PaintDebtChart(sender);
            break;
        case 7:
            PaintPerChart(sender);
            break;
        default:
            break;
    }
}

void AnalyseReportUI::PaintRightChart(VisualComponent* sender, const VCEventArgs&) {
    // Page 1 has no case because LayoutPage gives it a single chart from the left half.
    switch (currentPage_) {
        case 0:
            PaintEpsChart(sender);
            break;
        case 2:
            PaintProfitChart(sender);
            break;
        case 3:
            PaintContractChart(sender);
            break;
        case 4:
            PaintOperatingChart(sender);
            break;
        case 5:
            PaintCashChart(sender);
            break;
        case 6:
            PaintNetValueChart(sender);
            break;
        case 7:
            PaintPbrChart(sender);
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The revenue note

std::pair<int32_t, int32_t> AnalyseReportUI::CellAt(const VCListBox* list, int32_t x, int32_t y) const {
    // The row is found by dividing by the item height, so a list without one reports no cell.
    if (!list || list->itemHeight <= 0)
        return {-1, -1};
    const int32_t offset = y + list->scrollY - list->headerOffset;
    // With y 50, scrollY 100, a header of 30 and items 20 high, the offset is 120 and the row 6. A
    // negative offset is caught first, because integer division would turn -5 / 20 into row 0.
    const int32_t row = offset < 0 ? -1 : offset / list->itemHeight;
    int32_t column = -1;
    int64_t start = 0;
    for (size_t k = 0; k < list->columnWidths.size(); ++k) {
        const int64_t end = start + std::max(0, list->columnWidths[k]);
        // Both ends are excluded, so a point exactly on a column border belongs to no column: with
        // a first column 75 wide, x 1 to 74 is column 0 and x 75 gives -1.
        if (start < x && x < end) {
            column = static_cast<int32_t>(k);
            break;
        }
        start = end;
    }
    return {row, column};
}

bool AnalyseReportUI::IsNoteCell(int32_t row, int32_t column) const {
    if (column != 1 || row < 0)
        return false;
    // The month a year earlier by its key, as the "*" of the revenue cell compares it.
    const int64_t earlier = YearEarlierRevenueRow(row);
    if (earlier < 0)
        return false;
    // Compares the year-earlier figure carried in this row with the one the earlier month's own
    // row holds. If this row says 120 and the earlier row 118, the figure was restated and the
    // cell has a note.
    return revenueRows_[static_cast<size_t>(row)].value[5] !=
           revenueRows_[static_cast<size_t>(earlier)].value[0];
}

void AnalyseReportUI::ShowNote(int32_t row) {
    noteRow_ = row;
    noteColumn_ = 1;
    std::string restated;
    // The row is used as an index unchecked, so callers must have passed it through IsNoteCell
    // first.
    GetText(restated, kTextRestated, revenueRows_[static_cast<size_t>(row)].value[5]);
    // Built from the hint each time, so moving from one cell to another replaces the figure and
    // does not add a further line.
    differentLabel_->caption = differentLabel_->hint + "\n" + restated;
}

void AnalyseReportUI::OnIncomeListDown(VisualComponent* sender, const VCEventArgs& args) {
    // Any press closes the open note, even one on another table, before the sender is looked at.
    noteRow_ = -1;
    noteColumn_ = -1;
    if (!ControlsComplete() || sender != listBoxes_[kIncomeTable])
        return;
    const auto [row, column] = CellAt(listBoxes_[kIncomeTable], args.x, args.y);
    if (IsNoteCell(row, column))
        ShowNote(row);
}

void AnalyseReportUI::OnIncomeListMove(VisualComponent* sender, const VCEventArgs& args) {
    // A move only carries on a note that a press has opened; hovering alone opens none.
    if (!ControlsComplete() || sender != listBoxes_[kIncomeTable] || noteRow_ < 0 || noteColumn_ < 0)
        return;
    const auto [row, column] = CellAt(listBoxes_[kIncomeTable], args.x, args.y);
    if (row < 0)
        return;
    // Leaving the column ends the note, and since noteRow_ is then negative it takes a new press
    // to open one.
    if (column != 1) {
        noteRow_ = -1;
        noteColumn_ = -1;
        return;
    }
    // Over a cell of this column that has no note, the one already open stays as it is.
    if (IsNoteCell(row, column))
        ShowNote(row);
}

void AnalyseReportUI::OnIncomeListUp(VisualComponent*, const VCEventArgs&) {
    noteRow_ = -1;
    noteColumn_ = -1;
}

// ---------------------------------------------------------------------------------------------------------
// Table cells

void AnalyseReportUI::DrawReportCell(VisualComponent* sender, const VCEventArgs& args) {
    const auto [list, rect] = kit::DrawnItem(sender, args);
    if (!list)
        return;
    // A copy, because the colour mark is cut off below while the list must keep its text for the
    // next paint.
    std::string text = list->items[static_cast<size_t>(args.key)];
    VCCanvas& canvas = list->canvas;
    if (!text.empty()) {
        // The font is taken from the list afresh, so the colour given to one cell does not carry
        // over to the next.
        canvas.font = list->font;
        if (text[0] == 'r')
            canvas.font.textColor = palette::kRise.Vc();
        else if (text[0] == 'g')
            canvas.font.textColor = palette::kFall.Vc();
        // The first character is always removed, whatever it is, so any text put into these lists
        // needs a mark in front: "r12.5" is drawn as 12.5 in the rising colour.
        text.erase(0, 1);
    }
    canvas.TextOut(text);
    canvas.color = kSeparator;
    canvas.MoveTo(rect[0], rect[3]);
    canvas.LineTo(rect[2], rect[3]);
    // Items are numbered row by row: with five cells to a row, item 11 is row 2, column 1.
    if (list == listBoxes_[kIncomeTable] && noteRow_ >= 0 && args.key / kNoteCells == noteRow_ &&
        args.key % kNoteCells == noteColumn_) {
        // The note reaches beyond its cell, so the clip is lifted before it is drawn.
        canvas.SetClip(nullptr);
        differentPanel_->left = list->left + rect[2];
        // Lines the label's right edge up with the panel's.
        differentLabel_->left = differentPanel_->left + differentPanel_->width - differentLabel_->width;
        // The note stands with its bottom at the middle of the cell. For a list at top 100, a cell
        // from 40 to 60 and a panel 30 high, the top is 100 + 50 - 30 = 120.
        differentPanel_->top = differentLabel_->top =
            list->top + (rect[1] + rect[3]) / 2 - differentPanel_->height;
        // The panel is drawn before the label, or it would cover the text.
        differentPanel_->Update();
        differentPanel_->Draw();
        differentLabel_->Update();
        differentLabel_->Draw();
    }
}

void AnalyseReportUI::DrawHeaderCell(VisualComponent* sender, const VCEventArgs& args) {
    // The event's data is read as int32_t values without a check, so whoever raises this event
    // must pass such an array.
    DrawTwoLineCell(dynamic_cast<VCListBox*>(sender), args.key, static_cast<const int32_t*>(args.data), true);
}
