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
#include "screens/analysis/AnalyseReportUIData.h"
#include "screens/analysis/AnalysisChartKit.h"
#include "screens/analysis/AnalysisPanelFactory.h"
#include "screens/analysis/AnalysisPanelKit.h"
#include "screens/lists/ViewPageframeUI.h"
#include "ui/LayoutScaling.h"
#include "ui/MessageBoxUI.h"

namespace {

constexpr int32_t kReportUnauthorized = 401;
constexpr float kNextStep = 0.001f;  // a reply arms the next step this long after
constexpr size_t kShortDayChart = 30;  // a daily list this short was asked for by another screen
constexpr int32_t kTextRestated = 58;
constexpr int32_t kTextLoading = 87;
constexpr int32_t kTextNoStock = 88;
constexpr int32_t kNoteCells = 5;
constexpr VCColor kRise{225.0f / 255.0f, 59.0f / 255.0f, 59.0f / 255.0f, 1.0f};
constexpr VCColor kFall{49.0f / 255.0f, 169.0f / 255.0f, 49.0f / 255.0f, 1.0f};
constexpr VCColor kSeparator{0.3f, 0.3f, 0.3f, 1.0f};

std::unique_ptr<CustomUI> MakeReportPanel(ViewPageframeUI* owner) {
    return std::make_unique<AnalyseReportUI>(owner);
}

// Runs a countdown down by `dt`; true in the frame it runs out. A countdown at 0 or below is idle.
bool RunsOut(float& countdown, float dt) {
    if (countdown <= 0.0f)
        return false;
    countdown -= dt;
    return countdown <= 0.0f;
}

int32_t Bottom(const VisualComponent* control) {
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

AnalyseReportUI::AnalyseReportUI(ViewPageframeUI* owner) : ownerFrame(owner) {}

AnalyseReportUI::~AnalyseReportUI() = default;

std::string AnalyseReportUI::StockNo() const {
    return ownerFrame ? ownerFrame->GetSelectedStockNo() : std::string();
}

bool AnalyseReportUI::IsEtf() const {
    const std::string stockNo = StockNo();
    return !stockNo.empty() && stockNo[0] == '0';
}

void AnalyseReportUI::SetNoData() {
    if (noDataLabel)
        GetText(noDataLabel->caption, kTextNoStock);
}

// ---------------------------------------------------------------------------------------------------------
// Binding

bool AnalyseReportUI::Open(bool activate) {
    return panelkit::OpenWhenComplete(*this, activate, controlsComplete);
}

void AnalyseReportUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseReportUI;
    using panelkit::Hidden;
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
    if (bindings)
        bindings->anchor = GetControls()->FindObject("BgPanel");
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
    panelkit::Required required = {
        {"BgPanel", bgPanel},           {"LeftBasePanel", leftBasePanel}, {"RightBasePanel", rightBasePanel},
        {"TopPanel", topPanel},         {"LeftTitleLabel", leftTitleLabel}, {"RightTitleLabel", rightTitleLabel},
        {"DifferentPanel", differentPanel}, {"DifferentLabel", differentLabel}, {"LNumLabel", lNumLabel},
        {"LTitleLabel", lTitleLabel},   {"RTitleLabel", rTitleLabel},   {"RNumLabel", rNumLabel},
        {"DateLabel", dateLabel},       {"NoDataLabel", noDataLabel},   {"XPanel", xPanel},
        {"XLabel", xLabel},             {"YPanel", yPanel},             {"YLabel", yLabel},
        {"Description", description},
    };
    auto requireAll = [&](const char* stem, const auto& controls) {
        panelkit::RequireAll(required, stem, controls);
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
    controlsComplete = panelkit::AllBound(*this, required);
}

void AnalyseReportUI::OnClose() {
    ClearReport();
    CustomUI::OnClose();
}

// ---------------------------------------------------------------------------------------------------------
// Showing, clearing and the request chain

void AnalyseReportUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !controlsComplete)
        return;
    noteRow = -1;
    noteColumn = -1;
    currentPage = 0;
    resetDelay = 0.0f;
    RestartChain();
    ClearReport();
    GetText(noDataLabel->caption, StockNo().empty() ? kTextNoStock : kTextLoading);
}

void AnalyseReportUI::RestartChain() {
    revenueDelay = dividendDelay = performanceDelay = performanceSumDelay = capexDelay = 0.0f;
    weeklyBarsDelay = monthlyBarsDelay = basicDataDelay = 0.0f;
    dailyBarsDelay = kNextStep;
}

void AnalyseReportUI::ClearReport() {
    for (std::vector<ReportRow>* rows :
         {&revenueRows, &epsRows, &annualChartRows, &lossTable.shown, &profitTable.shown, &financeTable.shown,
          &cashTable.shown, &financeTable.quarterly, &financeTable.fourQuarter, &debtRows, &operatingRows,
          &contractRows, &expenditureRows, &netValueRows, &perRows, &pbrRows})
        rows->clear();
    leftLegendColours.clear();
    if (!controlsComplete)
        return;
    HidePageControls();
    for (VCListBox* list : listBoxes)
        list->SetItems({});
}

void AnalyseReportUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!controlsComplete)
        return;
    if (!std::isfinite(dt) || dt < 0.0f)
        dt = 0.0f;
    if (resetDelay > 0.0f) {
        resetDelay -= dt;
        if (resetDelay <= 0.0f) {
            ClearReport();
            RestartChain();
        }
        return;
    }
    RunRequestChain(dt);
}

void AnalyseReportUI::RunRequestChain(float dt) {
    const std::string stockNo = StockNo();
    GameCenter* center = GameCenter::Instance();
    if (stockNo.empty() || !center)
        return;
    using reportdata::SizeFor;
    const std::string tag = GetClassName();
    // A filled list passes on at once: the next step runs out at its own turn in this same pass.
    const float passOn = dt > 0.0f ? dt : kNextStep;

    if (RunsOut(dailyBarsDelay, dt)) {
        if (SizeFor(center->candleChartList1, stockNo) <= kShortDayChart)
            center->RequestCandleChart10001a(stockNo, 999, true, false, tag);
        else
            weeklyBarsDelay = passOn;
    }
    if (RunsOut(weeklyBarsDelay, dt)) {
        if (SizeFor(center->candleChartList2, stockNo) == 0)
            center->RequestCandleChart12181a(stockNo, 999, true, false, tag);
        else
            monthlyBarsDelay = passOn;
    }
    if (RunsOut(monthlyBarsDelay, dt)) {
        if (SizeFor(center->candleChartList3, stockNo) == 0)
            center->RequestCandleChart12179a(stockNo, 999, true, false, tag);
        else
            performanceDelay = passOn;
    }
    if (RunsOut(performanceDelay, dt)) {
        if (SizeFor(center->performanceList, stockNo) == 0)
            center->RequestPerformance15026a(stockNo, 999, true, tag);
        else
            performanceSumDelay = passOn;
    }
    if (RunsOut(performanceSumDelay, dt)) {
        if (SizeFor(center->performanceSumList, stockNo) == 0)
            center->RequestPerformanceSum10038a(stockNo, 99, true, tag);
        else
            dividendDelay = passOn;
    }
    if (RunsOut(dividendDelay, dt)) {
        if (SizeFor(center->seasonDividendList, stockNo) == 0) {
            center->RequestSeasonDividend10011a(stockNo, 99, true, tag);
            if (IsEtf())
                center->RequestEtfDividend10028a(stockNo, 50, tag, true);
        } else {
            revenueDelay = passOn;
        }
    }
    if (RunsOut(revenueDelay, dt)) {
        if (SizeFor(center->monthlyRevenueList, stockNo) == 0)
            center->RequestMonthlyRevenue15027a(stockNo, 999, true, tag);
        else
            capexDelay = passOn;
    }
    if (RunsOut(capexDelay, dt)) {
        if (SizeFor(center->capitalExpenditureList, stockNo) == 0)
            center->RequestCapitalExpenditure15031a(stockNo, true, tag);
        else
            basicDataDelay = passOn;
    }
    if (RunsOut(basicDataDelay, dt)) {
        if (SizeFor(center->basicDataList, stockNo) == 0) {
            center->RequestBasicData14681a(stockNo, 99, true, tag);
        } else {
            RefreshTables();
            ShowPage(funcButtons[static_cast<size_t>(std::clamp(currentPage, 0, kPageCount - 1))]);
        }
    }
}

void AnalyseReportUI::OnMessage(const UIMessage& message, bool* handled) {
    // Hidden, the panel leaves every message to the others.
    if (!IsVisible())
        return;
    const bool taken = controlsComplete && OnReply(message);
    if (handled && taken)
        *handled = true;
    if (!handled || !*handled)
        CustomUI::OnMessage(message, handled);
}

bool AnalyseReportUI::OnReply(const UIMessage& message) {
    const int32_t status = chartkit::Status(message);
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    const std::string tag = GetClassName();
    // A failed reply renews the token (401) or shows its code; either way it arms nothing.
    auto failed = [&] {
        if (status == 0)
            return false;
        if (status == kReportUnauthorized) {
            if (center)
                center->RequestDataToken(true, tag);
        } else {
            ShowErrorCode(status);
        }
        return true;
    };
    // A reply filed for another stock (one left before it arrived) arms nothing.
    auto stale = [&](const auto& list) { return reportdata::FiledForOther(list, stockNo); };

    switch (message.id) {
    case ViewPageframeUI::kMsgStockSelected:
        ClearReport();
        RestartChain();
        GetText(noDataLabel->caption, stockNo.empty() ? kTextNoStock : kTextLoading);
        return false;
    case GameCenter::kMsgCandleChart: {
        if (failed() || !center)
            return true;
        const int64_t kind = static_cast<int64_t>(message.p2);
        if (kind == 1 && !stale(center->candleChartList1))
            weeklyBarsDelay = kNextStep;
        // An empty weekly list would ask again after every reply: its reply goes on to the monthly bars.
        else if (kind == 2 && !stale(center->candleChartList2))
            monthlyBarsDelay = kNextStep;
        else if (kind == 3 && !stale(center->candleChartList3))
            performanceDelay = kNextStep;
        return true;
    }
    case GameCenter::kMsgPerformance:
        if (!failed() && center && !stale(center->performanceList))
            performanceSumDelay = kNextStep;
        return true;
    case GameCenter::kMsgPerformanceSum:
        if (!failed() && center && !stale(center->performanceSumList))
            dividendDelay = kNextStep;
        return true;
    case GameCenter::kMsgSeasonDividend:
        if (!failed() && center && !stale(center->seasonDividendList))
            revenueDelay = kNextStep;
        return true;
    case GameCenter::kMsgMonthlyRevenue:
        if (!failed() && center && !stale(center->monthlyRevenueList))
            capexDelay = kNextStep;
        return true;
    case GameCenter::kMsgCapitalExpenditure:
        if (!failed() && center && !stale(center->capitalExpenditureList))
            basicDataDelay = kNextStep;
        return true;
    case GameCenter::kMsgBasicData:
        if (!failed() && center && !stale(center->basicDataList)) {
            RefreshTables();
            ShowPage(funcButtons[static_cast<size_t>(std::clamp(currentPage, 0, kPageCount - 1))]);
        }
        return true;
    case GameCenter::kMsgEtfDividend:
        // The ETF's distributions may land after the refresh; they change the dividend page only.
        if (status == 0 && center && !stale(center->etfDividendList)) {
            BuildDividendTables();
            LayoutPage();
        }
        return true;
    case GameCenter::kMsgDataToken:
        if (status == 0)
            RestartChain();
        return false;
    case kMsgDayReset:
        resetDelay = kNextStep;
        return false;
    default:
        // Taken without action, so that no other screen acts on them while the panel shows.
        return message.id >= kMsgQuietFirst && message.id <= kMsgQuietLast;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Page layout and resizing

void AnalyseReportUI::LayoutPage() {
    if (StockNo().empty() || !controlsComplete)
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
    if (!controlsComplete)
        return;
    panelkit::FillRequestedRect(*this, bgPanel);
    const int32_t bottom = Bottom(bgPanel);
    for (VCScrollBar* bar : scrollBars)
        bar->top = bottom - scrollBars[0]->height;
    leftBasePanel->height = std::max(0, scrollBars[0]->top - leftBasePanel->top);
    rightBasePanel->height = std::max(0, scrollBars[1]->top - rightBasePanel->top);
    auto reach = [](VisualComponent* list, int32_t to) { list->height = std::max(0, to - list->top); };
    for (Table table : {kIncomeTable, kYearDividTable, kLossTable, kFinanceTable, kExpendTable, kManageTable,
                        kDebtsTable})
        reach(listBoxes[table], Bottom(leftBasePanel));
    for (Table table : {kEpsTable, kProfitTable, kContractTable, kStockTable, kCashTable, kNetvalueTable,
                        kPerTable, kPbrTable})
        reach(listBoxes[table], Bottom(rightBasePanel));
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
    if (!controlsComplete || sender != listBoxes[kIncomeTable])
        return;
    const auto [row, column] = CellAt(listBoxes[kIncomeTable], args.x, args.y);
    if (IsNoteCell(row, column))
        ShowNote(row);
}

void AnalyseReportUI::OnIncomeListMove(VisualComponent* sender, const VCEventArgs& args) {
    if (!controlsComplete || sender != listBoxes[kIncomeTable] || noteRow < 0 || noteColumn < 0)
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
            canvas.font.textColor = kRise;
        else if (text[0] == 'g')
            canvas.font.textColor = kFall;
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
