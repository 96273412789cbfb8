// The Ostrel induction panel's construction, binding, showing, request chain, messages, information button
// and registration.
#include "screens/analysis/AnalyseOstrelInductionUI.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "datacenter/KeptSets.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "ui/PageHost.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace {

std::unique_ptr<CustomUI> MakeOstrelInductionPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseOstrelInductionUI>(&stock);
}

// The chain: K-line rows, corporate rows, the share-holding distribution, then the high/low marks of the
// match request. Every step travels with the data token; only the K-line request's failure takes the busy
// mark down (it put it up).
const InductionStep kOstrelInductionChain[] = {
    InductionCandleStep<AnalyseOstrelInductionUI::kHeldOstrelCandles - 1>(),
    InductionCorporateStep(),
    {.name = "share-holding distribution",
     .message = GameCenter::kMsgShareHoldingDistribution,
     .token = KeptToken::kData,
     .send =
         [](GameCenter& center, const std::string& stockNo, const std::string& tag) {
             return center.RequestShareHoldingDistribution10013a(stockNo, AnalyseInductionUI::kCandleCount,
                                                                 true, tag);
         },
     .held = &InductionHeldAbove<&GameCenter::shareHoldingDistributionList>},
    InductionHighLowMatchStep("high/low match"),
};

}  // namespace

void RegisterAnalyseOstrelInductionUI() {
    RegisterAnalysisPanel("AnalyseOstrelInductionUI", &MakeOstrelInductionPanel);
}

AnalyseOstrelInductionUI::AnalyseOstrelInductionUI(SelectedStock* selected) : AnalyseInductionUI(selected) {
    // No H/L markers on this chart: the extremes' labels sit on their prices and the mark line keeps three
    // quarters of a bar's width off them; the 10-day line is drawn but leaves the price range to the others.
    chartLook_.labelsAtTheirHeights = true;
    chartLook_.ma10InScale = false;
    chartLook_.extremesOffMarkers = false;
    chartLook_.markLineBarShare = kMarkLineBarShare;
    chartLook_.averageTriangles = true;
}

AnalyseOstrelInductionUI::ChartSplit AnalyseOstrelInductionUI::SplitOf(int32_t functionTop, int32_t chartTop,
                                                                       int32_t separatorHeight,
                                                                       int32_t fullButtonHeight,
                                                                       int32_t dateBandHeight) {
    const int32_t h = std::max(0, (functionTop - chartTop - separatorHeight - fullButtonHeight) / 2);
    ChartSplit split;
    split.chartHeight = std::max(0, h - dateBandHeight);
    split.indicatorHeight = h;
    split.separatorTop = chartTop + split.chartHeight + dateBandHeight + fullButtonHeight;
    return split;
}

AnalyseOstrelInductionUI::~AnalyseOstrelInductionUI() = default;

bool AnalyseOstrelInductionUI::InformationShown() const {
    return informationButton_ && informationButton_->visible;
}

// ---------------------------------------------------------------------------------------------------------
// Binding: the stock panel's controls, then this screen's button and its own filter, groups and panes

void AnalyseOstrelInductionUI::OnCreate(UIBindings* bindings) {
    AnalyseInductionUI::OnCreate(bindings);
    using Self = AnalyseOstrelInductionUI;
    informationButton_ =
        kit::Hidden(kit::Bind<VCButton>(this, "InformationButton", &Self::OnInformationButton));
    for (VCButton* button : filterButtons_)
        kit::BindHandler(button, this, &Self::SelectOstrelFilter);
    kit::BindHandler(groupListBox_, this, &Self::OnOstrelGroupSelect, kHandlerMouseDown);
    if (!informationButton_) {
        kit::Required required = {{"InformationButton", informationButton_}};
        RequireControls(required);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Showing and another stock: the button waits for the next load

void AnalyseOstrelInductionUI::OnVisibleChanged(bool visible) {
    AnalyseInductionUI::OnVisibleChanged(visible);
    if (visible && ControlsComplete()) {
        kit::Show(informationButton_, false);
        topLevelShares_.clear();
        ostrelGroups_.clear();
    }
}

void AnalyseOstrelInductionUI::OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) {
    AnalyseInductionUI::OnSelectedStockChanged(changed, change);
    if (IsVisible() && ControlsComplete() && change == SelectedStock::Change::kStock) {
        kit::Show(informationButton_, false);
        topLevelShares_.clear();
    }
}

void AnalyseOstrelInductionUI::OnResize(int32_t width, int32_t height) {
    AnalyseInductionUI::OnResize(width, height);
    if (!ControlsComplete())
        return;
    // The button ends the switch row, which the layout moves with the chart's height; standing on the row's
    // foot, its extra height takes from the date labels' room above rather than from the panes below.
    informationButton_->top = fullButton_->top + fullButton_->height - informationButton_->height;
    SelectOstrelFilter(filterButtons_[static_cast<size_t>(std::clamp(filterIndex_, 0, kFilterCount - 1))],
                       {});
}

// The chart gives the date band and the switch row their own room above the separator.
void AnalyseOstrelInductionUI::SplitChartHeights() {
    const ChartSplit split = SplitOf(funcButtons_[0]->top, chartPanel_->top, seperatePanel_->height,
                                     fullButton_->height, xPanel_->height);
    chartPanel_->height = split.chartHeight;
    volumePanel_->height = split.indicatorHeight;
    seperatePanel_->top = split.separatorTop;
}

void AnalyseOstrelInductionUI::OnInformationButton(VisualComponent*, const VCEventArgs&) {
    if (PageHost* host = GetHost())
        host->OpenInformationPage(StockNo());
}

// ---------------------------------------------------------------------------------------------------------
// The request chain: K-line rows, corporate rows, the share-holding distribution, the high/low marks of the
// match request (then the chart), then the Veldran history once. A list already held for the stock passes on
// at once. A 401 renews the token and the keeper asks the same step again, so the chain goes on from where it
// stopped rather than from the start.

void AnalyseOstrelInductionUI::KeepRequestSets() {
    KeepChain(kOstrelInductionChain, true);
    ostrelHistorySet_ = keeps_.Keep(ChainSet(
        "Veldran history", GameCenter::kMsgVeldranHistory, KeptToken::kData,
        [this](GameCenter& center, const std::string& tag) {
            return center.RequestVeldranInductionHistory(StockNo(), tag, true);
        },
        [this] {
            if (IsVisible() && !StockNo().empty())
                BuildOstrelRows();
        },
        false));
}

void AnalyseOstrelInductionUI::ChainDone() {
    LoadChartData();
    AskOstrelHistory();
}

void AnalyseOstrelInductionUI::AskOstrelHistory() {
    // The history list gathers one stock's signals and drops a reply for another: one still filed under a
    // stock no longer shown is emptied, so this stock's signals can come in and no old ones show.
    GameCenter* center = GameCenter::Instance();
    if (center) {
        GuardedListLock lock(center->strategyHistoryList1);
        if (charts::FiledForOther(center->strategyHistoryList1, StockNo()))
            center->strategyHistoryList1.Clear();
    }
    KeptSets::AskNow(ostrelHistorySet_);
}

// ---------------------------------------------------------------------------------------------------------
// The per-frame update and the messages

void AnalyseOstrelInductionUI::Update(float dt) {
    if (ControlsComplete() && !StockNo().empty() && TakeChainStart())
        RunChain(0);
    // The history goes out with the chain, once: the stock panel's own minute never runs here.
    historyCountdown_ = 0.0f;
    AnalyseInductionUI::Update(dt);
}

void AnalyseOstrelInductionUI::OnMessage(const UIMessage& message, bool* handled) {
    if (IsVisible() && ControlsComplete() && handled) {
        switch (message.id) {
            case GameCenter::kMsgShareHoldingDistribution:
            case GameCenter::kMsgDataMarrowinHighLowMatch:
            case GameCenter::kMsgVeldranHistory:
                // The kept sets hear their own replies; the messages are still taken while the panel shows.
                *handled = true;
                break;
            default:
                break;
        }
    }
    AnalyseInductionUI::OnMessage(message, handled);
}
