// The financial report panel's construction, binding, request chain, replies, clearing, page layout, resizing,
// the revenue note, the table cell painter and the registration.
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
#include "ui/LayoutScaling.h"
#include "ui/MarketPalette.h"
#include "ui/MessageBoxUI.h"
#include "ui/TextIds.h"

namespace {

constexpr size_t kReportShortDayChart = 30;  // a daily list this short was asked for by another screen
constexpr int32_t kTextRestated = 58;
constexpr int32_t kNoteCells = 5;
constexpr VCColor kSeparator{0.3f, 0.3f, 0.3f, 1.0f};

std::unique_ptr<CustomUI> MakeReportPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseReportUI>(&stock);
}

// In the order of AnalyseReportUI::ChainStep. A list filed under another stock holds nothing of this one's.
const FigureChainStep kReportChain[] = {
    {"daily bars", GameCenter::kMsgCandleChart, kReportShortDayChart, true,
     [](const GameCenter& c) -> const GuardedListBase& { return c.candleChartList1; },
     [](GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestCandleChart10001a(s, 999, true, false, t);
     }},
    {"weekly bars", GameCenter::kMsgCandleChart, 0, true,
     [](const GameCenter& c) -> const GuardedListBase& { return c.candleChartList2; },
     [](GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestCandleChart12181a(s, 999, true, false, t);
     }},
    {"monthly bars", GameCenter::kMsgCandleChart, 0, true,
     [](const GameCenter& c) -> const GuardedListBase& { return c.candleChartList3; },
     [](GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestCandleChart12179a(s, 999, true, false, t);
     }},
    {"performance", GameCenter::kMsgPerformance, 0, true,
     [](const GameCenter& c) -> const GuardedListBase& { return c.performanceList; },
     [](GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestPerformance15026a(s, 999, true, t);
     }},
    {"performance sums", GameCenter::kMsgPerformanceSum, 0, true,
     [](const GameCenter& c) -> const GuardedListBase& { return c.performanceSumList; },
     [](GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestPerformanceSum10038a(s, 99, true, t);
     }},
    {"season dividends", GameCenter::kMsgSeasonDividend, 0, true,
     [](const GameCenter& c) -> const GuardedListBase& { return c.seasonDividendList; },
     [](GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestSeasonDividend10011a(s, 99, true, t);
     }},
    {"monthly revenue", GameCenter::kMsgMonthlyRevenue, 0, true,
     [](const GameCenter& c) -> const GuardedListBase& { return c.monthlyRevenueList; },
     [](GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestMonthlyRevenue15027a(s, 999, true, t);
     }},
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
static_assert(std::size(kReportChain) == AnalyseReportUI::kStepCount);

int32_t ReportBottom(const VisualComponent* control) {
    return control->top + control->height;
}

}  // namespace

const std::array<const char*, AnalyseReportUI::kTableCount> AnalyseReportUI::kListBoxNames = {
    "IncomeListBox",   "EpsListBox",    "YearDividListBox", "SeasonDividListBox", "LossListBox",
    "ProfitListBox",   "FinanceListBox", "ContractListBox", "ExpendListBox",      "ManageListBox",
    "StockListBox",    "CashListBox",   "DebtsListBox",     "NetvalueListBox",    "PerListBox",
    "PbrListBox",
};

const std::array<const char*, AnalyseReportUI::kChartCount> AnalyseReportUI::kChartNames = {
    "ChartPanel0", "ChartLPanel0", "RChartPanel0", "RChartLPanel0",
    "ChartPanel1", "ChartLPanel1", "RChartPanel1", "RChartLPanel1",
};

void RegisterAnalyseReportUI() {
    RegisterAnalysisPanel("AnalyseReportUI", &MakeReportPanel);
}

AnalyseReportUI::AnalyseReportUI(SelectedStock* selected) : stock(selected) {
    if (stock)
        stockSubscription = stock->AddClient(this);
}

AnalyseReportUI::~AnalyseReportUI() = default;

std::string AnalyseReportUI::StockNo() const {
    return stock ? stock->GetStockNo() : std::string();
}

bool AnalyseReportUI::IsEtf() const {
    const std::string stockNo = StockNo();
    return !stockNo.empty() && stockNo[0] == '0';
}

void AnalyseReportUI::SetNoData() {
    if (noDataLabel)
        GetText(noDataLabel->caption, texts::kNoData);
}

// ---------------------------------------------------------------------------------------------------------
// Binding

bool AnalyseReportUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void AnalyseReportUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseReportUI;
    using kit::Hidden;
    auto indexed = [](const char* stem, size_t i) { return std::string(stem) + std::to_string(i); };

    bgPanel = kit::Bind(this, "BgPanel");
    leftBasePanel = kit::Bind(this, "LeftBasePanel");
    rightBasePanel = kit::Bind(this, "RightBasePanel");
    leftTitleLabel = kit::Bind<VCLabel>(this, "LeftTitleLabel");
    rightTitleLabel = kit::Bind<VCLabel>(this, "RightTitleLabel");
    differentPanel = Hidden(kit::Bind(this, "DifferentPanel"));
    differentLabel = Hidden(kit::Bind<VCLabel>(this, "DifferentLabel"));
    topPanel = kit::Bind(this, "TopPanel");
    for (size_t i = 0; i < kChartCount; ++i) {
        charts[i] = Hidden(kit::Bind(this, kChartNames[i]));
        if (i < kChartPanel1)
            kit::BindHandler(charts[i], this, &Self::PaintLeftChart, kHandlerPaint);
        else
            kit::BindHandler(charts[i], this, &Self::PaintRightChart, kHandlerPaint);
    }
    for (size_t i = 0; i < infoButtons.size(); ++i)
        infoButtons[i] = Hidden(kit::Bind<VCButton>(this, indexed("InfoButton", i), &Self::OnInfoButton));
    for (size_t i = 0; i < 3; ++i) {
        buttonPanels[i] = Hidden(kit::Bind(this, indexed("ButtonPanel", i)));
        seasonLButtons[i] = Hidden(kit::Bind<VCButton>(this, indexed("SeasonLButton", i), &Self::OnSeasonLButton));
        seasonRButtons[i] = Hidden(kit::Bind<VCButton>(this, indexed("SeasonRButton", i), &Self::OnSeasonRButton));
    }
    for (size_t i = 0; i < seperatePanels.size(); ++i)
        seperatePanels[i] = Hidden(kit::Bind(this, indexed("SeperatePanel", i)));
    for (size_t i = 0; i < title0Labels.size(); ++i)
        title0Labels[i] = Hidden(kit::Bind<VCLabel>(this, indexed("Title0Label", i)));
    for (size_t i = 0; i < data0Labels.size(); ++i)
        data0Labels[i] = Hidden(kit::Bind<VCLabel>(this, indexed("Data0Label", i)));
    for (size_t i = 0; i < 2; ++i) {
        title1Labels[i] = Hidden(kit::Bind<VCLabel>(this, indexed("Title1Label", i)));
        data1Labels[i] = Hidden(kit::Bind<VCLabel>(this, indexed("Data1Label", i)));
        title2Labels[i] = Hidden(kit::Bind<VCLabel>(this, indexed("Title2Label", i)));
        data2Labels[i] = Hidden(kit::Bind<VCLabel>(this, indexed("Data2Label", i)));
        scrollBars[i] = kit::Bind<VCScrollBar>(this, indexed("ScrollBar", i), &Self::OnScrollBarChanged,
                                               kHandlerChange);
    }
    for (size_t i = 0; i < funcButtons.size(); ++i)
        funcButtons[i] = kit::Bind<VCButton>(this, indexed("FuncButton", i), &Self::ShowPageHandler);
    for (size_t i = 0; i < kLegendSize; ++i) {
        bitCheckBoxes[i] = Hidden(kit::Bind<VCBitCheckBox>(this, indexed("BitCheckBox", i)));
        rCheckBoxes[i] = Hidden(kit::Bind<VCBitCheckBox>(this, indexed("RCheckBox", i)));
    }
    for (size_t i = 0; i < btnLabels.size(); ++i)
        btnLabels[i] = Hidden(kit::Bind<VCLabel>(this, indexed("BtnLabel", i)));
    for (size_t i = 0; i < kTableCount; ++i) {
        VCListBox* list = kit::Bind<VCListBox>(this, kListBoxNames[i], &Self::OnIncomeListMove, kHandlerMouseMove);
        listBoxes[i] = list;
        kit::BindHandler(list, this, &Self::OnIncomeListDown, kHandlerMouseDown);
        kit::BindHandler(list, this, &Self::OnIncomeListUp, kHandlerMouseUp);
        kit::BindHandler(list, this, &Self::DrawReportCell, kHandlerItemDraw);
        kit::BindHandler(list, this, &Self::DrawHeaderCell, kHandlerLinkHover);
        if (i == kIncomeTable || i == kEpsTable)
            kit::Show(list, false);
    }
    lNumLabel = Hidden(kit::Bind<VCLabel>(this, "LNumLabel"));
    lTitleLabel = Hidden(kit::Bind<VCLabel>(this, "LTitleLabel"));
    rTitleLabel = Hidden(kit::Bind<VCLabel>(this, "RTitleLabel"));
    dateLabel = Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    rNumLabel = Hidden(kit::Bind<VCLabel>(this, "RNumLabel"));
    xPanel = Hidden(kit::Bind(this, "XPanel"));
    xLabel = Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    yPanel = Hidden(kit::Bind(this, "YPanel"));
    yLabel = Hidden(kit::Bind<VCLabel>(this, "YLabel"));
    noDataLabel = Hidden(kit::Bind<VCLabel>(this, "NoDataLabel"));
    description = kit::Bind<VCHTMLViewer>(this, "Description");
    kit::AnchorTo(this, bindings);
    // Failed replies are reported in the panel's own message box.
    CMessageBoxUI::Attach(this, bindings);
    // The season dividends before the annual ones, as the wheel targets have always been registered.
    constexpr Table wheelOrder[] = {kIncomeTable, kEpsTable,     kSeasonDividTable, kYearDividTable,
                                    kLossTable,   kProfitTable,  kFinanceTable,     kContractTable,
                                    kExpendTable, kManageTable,  kStockTable,       kCashTable,
                                    kDebtsTable,  kNetvalueTable, kPerTable,        kPbrTable};
    for (Table table : wheelOrder) {
        if (VCListBox* list = listBoxes[table])
            AddWheelTarget(list, list->verticalBar);
    }

    // Every control is used unchecked elsewhere: a layout without one cannot be shown.
    kit::Required required = {
        {"BgPanel", bgPanel},           {"LeftBasePanel", leftBasePanel}, {"RightBasePanel", rightBasePanel},
        {"TopPanel", topPanel},         {"LeftTitleLabel", leftTitleLabel}, {"RightTitleLabel", rightTitleLabel},
        {"DifferentPanel", differentPanel}, {"DifferentLabel", differentLabel}, {"LNumLabel", lNumLabel},
        {"LTitleLabel", lTitleLabel},   {"RTitleLabel", rTitleLabel},   {"RNumLabel", rNumLabel},
        {"DateLabel", dateLabel},       {"NoDataLabel", noDataLabel},   {"XPanel", xPanel},
        {"XLabel", xLabel},             {"YPanel", yPanel},             {"YLabel", yLabel},
        {"Description", description},
    };
    auto requireAll = [&](const char* stem, const auto& controls) {
        kit::RequireAll(required, stem, controls);
    };
    requireAll("SeperatePanel", seperatePanels);
    requireAll("ButtonPanel", buttonPanels);
    requireAll("FuncButton", funcButtons);
    requireAll("Title0Label", title0Labels);
    requireAll("Data0Label", data0Labels);
    requireAll("Title1Label", title1Labels);
    requireAll("Data1Label", data1Labels);
    requireAll("Title2Label", title2Labels);
    requireAll("Data2Label", data2Labels);
    requireAll("BtnLabel", btnLabels);
    requireAll("SeasonLButton", seasonLButtons);
    requireAll("SeasonRButton", seasonRButtons);
    requireAll("BitCheckBox", bitCheckBoxes);
    requireAll("RCheckBox", rCheckBoxes);
    requireAll("InfoButton", infoButtons);
    requireAll("ScrollBar", scrollBars);
    for (size_t i = 0; i < kChartCount; ++i)
        required.emplace_back(kChartNames[i], charts[i]);
    for (size_t i = 0; i < kTableCount; ++i)
        required.emplace_back(kListBoxNames[i], listBoxes[i]);
    if (RequireControls(required))
        KeepChainSets();
}

void AnalyseReportUI::OnClose() {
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
    noteRow = -1;
    noteColumn = -1;
    currentPage = 0;
    clearPending_ = false;
    RestartChain();
    ClearReport();
    GetText(noDataLabel->caption, StockNo().empty() ? texts::kNoData : texts::kLoading);
}

void AnalyseReportUI::RestartChain() {
    chainStart_ = true;
}

void AnalyseReportUI::KeepChainSets() {
    // A layout made again states its sets again, in place of the ones before.
    const std::string name = GetClassName();
    KeepFigureChain(keeps_, name, kReportChain, stepSets_, [this] { return StockNo(); },
                    [this](int32_t step) { OnStepAnswered(step); },
                    [this](int32_t status) { OnStepFailed(status); });
    KeptData etf;
    etf.name = name + " ETF distributions";
    etf.message = GameCenter::kMsgEtfDividend;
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
    for (; step < kStepCount; ++step) {
        const FigureChainStep& link = kReportChain[step];
        if (charts::HeldFor(link.list(*center), stockNo) > link.passAbove)
            continue;
        KeptSets::AskNow(stepSets_[static_cast<size_t>(step)]);
        if (step == kDividendStep && IsEtf())
            KeptSets::AskNow(etfDividendSet_);
        return;
    }
    RefreshTables();
    ShowPage(funcButtons[static_cast<size_t>(std::clamp(currentPage, 0, kPageCount - 1))]);
}

void AnalyseReportUI::OnStepAnswered(int32_t step) {
    GameCenter* center = GameCenter::Instance();
    // Hidden, or about to start again, the panel waits; a list filed for a stock left goes no further. An
    // empty weekly list would be asked again: a reply goes on to the next step whatever it held.
    if (!IsVisible() || !ControlsComplete() || chainStart_ || clearPending_ || !center ||
        charts::FiledForOther(kReportChain[step].list(*center), StockNo()))
        return;
    if (step + 1 < kStepCount) {
        AskStep(step + 1);
        return;
    }
    RefreshTables();
    ShowPage(funcButtons[static_cast<size_t>(std::clamp(currentPage, 0, kPageCount - 1))]);
}

void AnalyseReportUI::OnEtfDividendAnswered() {
    // The ETF's distributions may land after the refresh; they change the dividend page only.
    GameCenter* center = GameCenter::Instance();
    if (!IsVisible() || !ControlsComplete() || !center ||
        charts::FiledForOther(center->etfDividendList, StockNo()))
        return;
    BuildDividendTables();
    LayoutPage();
}

void AnalyseReportUI::OnStepFailed(int32_t status) {
    if (IsVisible() && ControlsComplete())
        ShowErrorCode(status);
}

void AnalyseReportUI::ClearReport() {
    for (std::vector<ReportRow>* rows :
         {&revenueRows, &epsRows, &annualChartRows, &lossTable.shown, &profitTable.shown, &financeTable.shown,
          &cashTable.shown, &financeTable.quarterly, &financeTable.fourQuarter, &debtRows, &operatingRows,
          &contractRows, &expenditureRows, &netValueRows, &perRows, &pbrRows})
        rows->clear();
    leftLegendColours.clear();
    if (!ControlsComplete())
        return;
    HidePageControls();
    for (VCListBox* list : listBoxes)
        list->SetItems({});
}

void AnalyseReportUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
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
    GetText(noDataLabel->caption, StockNo().empty() ? texts::kNoData : texts::kLoading);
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
    if (StockNo().empty() || !ControlsComplete())
        return;
    switch (currentPage) {
    case 0:
        LayoutChartPane(revenueRows, 0, charts[kChartPanel0]);
        LayoutChartPane(epsRows, 1, charts[kChartPanel1]);
        break;
    case 1:
        LayoutChartPane(annualChartRows, 0, charts[kRChartPanel0]);
        break;
    case 2:
        LayoutLossTable();
        LayoutProfitTable();
        break;
    case 3:
        LayoutChartPane(expenditureRows, 0, charts[kChartLPanel0]);
        LayoutChartPane(contractRows, 1, charts[kChartLPanel1]);
        break;
    case 4:
        LayoutChartPane(inventoryRows, 0, charts[kChartLPanel0]);
        LayoutChartPane(operatingRows, 1, charts[kChartLPanel1]);
        break;
    case 5:
        LayoutFinanceTable();
        LayoutCashTable();
        break;
    case 6:
        LayoutChartPane(debtRows, 0, charts[kRChartLPanel0]);
        LayoutChartPane(netValueRows, 1, charts[kRChartLPanel1]);
        break;
    case 7:
        LayoutChartPane(perRows, 0, charts[kChartLPanel0]);
        LayoutChartPane(pbrRows, 1, charts[kChartLPanel1]);
        break;
    default:
        break;
    }
    ScaleModeAxes();
}

void AnalyseReportUI::OnResize(int32_t width, int32_t height) {
    // The panel is drawn for the rectangle its frame asks for: the layout's design rectangle is fitted into it
    // by the narrower of the two ratios. Before a request it scales from the window as any screen does.
    int32_t bounds[4] = {0, 0, 0, 0};
    const int64_t boundsWidth = DesignBounds(GetLayoutTree(), bounds) ? int64_t{bounds[2]} - bounds[0] : 0;
    const int64_t boundsHeight = int64_t{bounds[3]} - bounds[1];
    if (requestedWidth_ > 0 && requestedHeight_ > 0 && boundsWidth > 0 && boundsHeight > 0) {
        if (int64_t{requestedHeight_} * boundsWidth < int64_t{requestedWidth_} * boundsHeight)
            ScaleLayout(requestedHeight_, height, static_cast<int32_t>(boundsHeight), kDesignHeight);
        else
            ScaleLayout(requestedWidth_, height, static_cast<int32_t>(boundsWidth), kDesignHeight);
    } else {
        ScaleLayout(width, height, kDesignWidth, kDesignHeight);
    }
    if (!ControlsComplete())
        return;
    kit::FillRequestedRect(*this, bgPanel);
    const int32_t bottom = ReportBottom(bgPanel);
    for (VCScrollBar* bar : scrollBars)
        bar->top = bottom - scrollBars[0]->height;
    leftBasePanel->height = std::max(0, scrollBars[0]->top - leftBasePanel->top);
    rightBasePanel->height = std::max(0, scrollBars[1]->top - rightBasePanel->top);
    auto reach = [](VisualComponent* list, int32_t to) { list->height = std::max(0, to - list->top); };
    for (Table table : {kIncomeTable, kYearDividTable, kLossTable, kFinanceTable, kExpendTable, kManageTable,
                        kDebtsTable})
        reach(listBoxes[table], ReportBottom(leftBasePanel));
    for (Table table : {kEpsTable, kProfitTable, kContractTable, kStockTable, kCashTable, kNetvalueTable,
                        kPerTable, kPbrTable})
        reach(listBoxes[table], ReportBottom(rightBasePanel));
    reach(listBoxes[kSeasonDividTable], bottom);
    // The columns share the table's width beside its scroll bar, whatever the scale.
    for (VCListBox* list : listBoxes) {
        const int32_t columns = std::max(1, list->GetColumnCount());
        const int32_t bar = list->verticalBar ? list->verticalBar->width : 0;
        list->columnWidths.assign(static_cast<size_t>(columns), std::max(1, (list->width - bar) / columns));
    }
    PlaceLegend(bitCheckBoxes);
    PlaceLegend(rCheckBoxes);
    LayoutPage();
    SetSize(bgPanel->width, bgPanel->height);
}

// ---------------------------------------------------------------------------------------------------------
// Handlers

void AnalyseReportUI::OnSeasonLButton(VisualComponent* sender, const VCEventArgs&) {
    for (VCButton* button : seasonLButtons) {
        if (button)
            button->down = button == sender;
    }
    LayoutPage();
}

void AnalyseReportUI::OnSeasonRButton(VisualComponent* sender, const VCEventArgs&) {
    for (VCButton* button : seasonRButtons) {
        if (button)
            button->down = button == sender;
    }
    LayoutPage();
}

void AnalyseReportUI::OnInfoButton(VisualComponent* sender, const VCEventArgs&) {
    OpenTextIdNotice(sender);
}

void AnalyseReportUI::OnScrollBarChanged(VisualComponent*, const VCEventArgs&) {
    ScaleModeAxes();
}

void AnalyseReportUI::PaintLeftChart(VisualComponent* sender, const VCEventArgs&) {
    switch (currentPage) {
    case 0: PaintRevenueChart(sender); break;
    case 1: PaintDividendChart(sender); break;
    case 2: PaintLossChart(sender); break;
    case 3: PaintExpenditureChart(sender); break;
    case 4: PaintInventoryChart(sender); break;
    case 5: PaintFinanceChart(sender); break;
    case 6: PaintDebtChart(sender); break;
    case 7: PaintPerChart(sender); break;
    default: break;
    }
}

void AnalyseReportUI::PaintRightChart(VisualComponent* sender, const VCEventArgs&) {
    switch (currentPage) {
    case 0: PaintEpsChart(sender); break;
    case 2: PaintProfitChart(sender); break;
    case 3: PaintContractChart(sender); break;
    case 4: PaintOperatingChart(sender); break;
    case 5: PaintCashChart(sender); break;
    case 6: PaintNetValueChart(sender); break;
    case 7: PaintPbrChart(sender); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The revenue note

std::pair<int32_t, int32_t> AnalyseReportUI::CellAt(const VCListBox* list, int32_t x, int32_t y) const {
    if (!list || list->itemHeight <= 0)
        return {-1, -1};
    const int32_t offset = y + list->scrollY - list->headerOffset;
    const int32_t row = offset < 0 ? -1 : offset / list->itemHeight;
    int32_t column = -1;
    int64_t start = 0;
    for (size_t k = 0; k < list->columnWidths.size(); ++k) {
        const int64_t end = start + std::max(0, list->columnWidths[k]);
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
    return revenueRows[static_cast<size_t>(row)].value[5] != revenueRows[static_cast<size_t>(earlier)].value[0];
}

void AnalyseReportUI::ShowNote(int32_t row) {
    noteRow = row;
    noteColumn = 1;
    std::string restated;
    GetText(restated, kTextRestated, revenueRows[static_cast<size_t>(row)].value[5]);
    differentLabel->caption = differentLabel->hint + "\n" + restated;
}

void AnalyseReportUI::OnIncomeListDown(VisualComponent* sender, const VCEventArgs& args) {
    noteRow = -1;
    noteColumn = -1;
    if (!ControlsComplete() || sender != listBoxes[kIncomeTable])
        return;
    const auto [row, column] = CellAt(listBoxes[kIncomeTable], args.x, args.y);
    if (IsNoteCell(row, column))
        ShowNote(row);
}

void AnalyseReportUI::OnIncomeListMove(VisualComponent* sender, const VCEventArgs& args) {
    if (!ControlsComplete() || sender != listBoxes[kIncomeTable] || noteRow < 0 || noteColumn < 0)
        return;
    const auto [row, column] = CellAt(listBoxes[kIncomeTable], args.x, args.y);
    if (row < 0)
        return;
    if (column != 1) {
        noteRow = -1;
        noteColumn = -1;
        return;
    }
    if (IsNoteCell(row, column))
        ShowNote(row);
}

void AnalyseReportUI::OnIncomeListUp(VisualComponent*, const VCEventArgs&) {
    noteRow = -1;
    noteColumn = -1;
}

// ---------------------------------------------------------------------------------------------------------
// Table cells

void AnalyseReportUI::DrawReportCell(VisualComponent* sender, const VCEventArgs& args) {
    auto* list = dynamic_cast<VCListBox*>(sender);
    const auto* rect = static_cast<const int32_t*>(args.data);
    if (!list || !rect || args.key < 0 || static_cast<size_t>(args.key) >= list->items.size())
        return;
    std::string text = list->items[static_cast<size_t>(args.key)];
    VCCanvas& canvas = list->canvas;
    if (!text.empty()) {
        canvas.font = list->font;
        if (text[0] == 'r')
            canvas.font.textColor = palette::kRise.Vc();
        else if (text[0] == 'g')
            canvas.font.textColor = palette::kFall.Vc();
        text.erase(0, 1);
    }
    canvas.TextOut(text);
    canvas.color = kSeparator;
    canvas.MoveTo(rect[0], rect[3]);
    canvas.LineTo(rect[2], rect[3]);
    if (list == listBoxes[kIncomeTable] && noteRow >= 0 && args.key / kNoteCells == noteRow &&
        args.key % kNoteCells == noteColumn) {
        canvas.SetClip(nullptr);
        differentPanel->left = list->left + rect[2];
        differentLabel->left = differentPanel->left + differentPanel->width - differentLabel->width;
        differentPanel->top = differentLabel->top = list->top + (rect[1] + rect[3]) / 2 - differentPanel->height;
        differentPanel->Update();
        differentPanel->Draw();
        differentLabel->Update();
        differentLabel->Draw();
    }
}

void AnalyseReportUI::DrawHeaderCell(VisualComponent* sender, const VCEventArgs& args) {
    DrawTwoLineCell(dynamic_cast<VCListBox*>(sender), args.key, static_cast<const int32_t*>(args.data), true);
}
