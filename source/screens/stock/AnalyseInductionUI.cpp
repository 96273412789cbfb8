// The stock induction panel's construction, binding, showing, request chain, messages, wheel zoom, layout on
// resize, input handlers and registration.
#include "screens/stock/AnalyseInductionUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/KeptSets.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "screens/stock/IndicatorPanes.h"
#include "screens/stock/TradingHours.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"
#include "ui/UIManager.h"
#include "ui/charts/BarChartStack.h"

namespace {

constexpr float kInductNextFrame = 0.001f;
constexpr float kInductHistoryDelay = 0.3f;  // the history goes out this long after the K-line request
constexpr int32_t kInductFewestBars = 10;    // the wheel zooms in no further

std::unique_ptr<CustomUI> MakeInductionPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseInductionUI>(&stock);
}

// The chain: K-line rows, corporate rows, the high/low marks, then the chart. The marks carry no stock name
// and a change of stock does not empty them: one held could be another stock's, so they are asked again for
// every chain. They travel with the Marrowin token: a 401 renews that one (renewing the data token would not
// let the next ask through).
const InductionStep kStockInductionChain[] = {
    InductionCandleStep(),
    InductionCorporateStep(),
    {.name = "high/low marks",
     .message = GameCenter::kMsgMarrowinHighLow,
     .token = KeptToken::kMarrowin,
     .send = [](GameCenter& center, const std::string& stockNo,
                const std::string& tag) { return center.RequestMarrowinHighLow(stockNo, true, tag); }},
};

}  // namespace

void RegisterAnalyseInductionUI() {
    RegisterAnalysisPanel("AnalyseInductionUI", &MakeInductionPanel);
}

AnalyseInductionUI::AnalyseInductionUI(SelectedStock* selected) : InductionChartUI(selected) {
    // Valid before the first resize: a load or a zoom may read the window before any layout.
    stack_.SetWindow(kWindowBars, 0.0f);
    for (auto& legend : legends_)
        legend = std::make_unique<HTMLDocument>();
}

AnalyseInductionUI::~AnalyseInductionUI() = default;

float AnalyseInductionUI::LastPrice() const {
    const float price = stock ? stock->GetLastPrice() : 0.0f;
    return std::isfinite(price) ? price : 0.0f;
}

int32_t AnalyseInductionUI::WindowBars() const {
    return static_cast<int32_t>(std::min<size_t>(bars_.size(), INT32_MAX));
}

std::array<bool, AnalyseInductionUI::kBitCheckCount> AnalyseInductionUI::Switches() const {
    std::array<bool, kBitCheckCount> on{};
    for (int32_t i = 0; i < kBitCheckCount; ++i)
        on[static_cast<size_t>(i)] = IsSwitchOn(i);
    return on;
}

// ---------------------------------------------------------------------------------------------------------
// Binding

void AnalyseInductionUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseInductionUI;
    using kit::Hidden;

    BindBackground();
    BindDayChart(this, &Self::PaintPriceChart, &Self::PaintIndicatorPanel);
    BindFullChart(this, &Self::PaintPriceChart);
    seperatePanel_ = kit::Bind(this, "SeperatePanel");
    seperatePanel1_ = kit::Bind(this, "SeperatePanel1");
    markLabel_ = Hidden(kit::Bind<VCLabel>(this, "MarkLabel"));
    BindAxisStamps();
    supportPanel_ = Hidden(kit::Bind(this, "SupportPanel"));
    supportLabel_ = Hidden(kit::Bind<VCLabel>(this, "SupportLabel"));
    BindSwitches(bitCheckBoxes_);
    fullButton_ = kit::Bind<VCButton>(this, "FullButton", &Self::OnFullButton);
    BindWindowStrip();
    kit::BindFamily(this, subDescriptionViewers_, "SubDescriptionViewer");
    Hidden(subDescriptionViewers_[1]);
    kit::BindFamily(this, funcButtons_, "FuncButton", &Self::OnFuncButton);
    funcSelectButton_ = kit::Bind<VCButton>(this, "FuncSelectButton", &Self::OnFuncSelectButton);
    funcOpenButton_ = kit::Bind<VCButton>(this, "FuncOpenButton");
    funcListBox_ =
        Hidden(kit::Bind<VCListBox>(this, "FuncListBox", &Self::ApplySelectedItem, kHandlerMouseDown));
    BindTriggerList(this, &Self::PaintItemList);
    BindTriggerRowStamps("");
    noneLabel_ = Hidden(kit::Bind<VCLabel>(this, "NoneLabel"));
    kit::BindFamily(this, filterButtons_, "FilterButton", &Self::SelectFilter);
    strategyButton_ = Hidden(kit::Bind<VCButton>(this, "StrategyButton", &Self::OnStrategyButton));
    openButton_ = kit::Bind<VCButton>(this, "OpenButton");
    highLowButton_ = Hidden(kit::Bind<VCButton>(this, "HighLowButton"));
    groupListBox_ =
        Hidden(kit::Bind<VCListBox>(this, "GroupListBox", &Self::OnGroupListSelect, kHandlerMouseDown));
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);

    charts::ReadSeriesColours(chartColors_);

    // The rest of the panel uses these without checking: a layout that lacks one cannot be shown.
    kit::Required required = {
        {"SeperatePanel", seperatePanel_},   {"SeperatePanel1", seperatePanel1_},
        {"TrianglePanel", trianglePanel_},   {"MarkLabel", markLabel_},
        {"SupportPanel", supportPanel_},     {"SupportLabel", supportLabel_},
        {"FullButton", fullButton_},         {"FuncSelectButton", funcSelectButton_},
        {"FuncOpenButton", funcOpenButton_}, {"FuncListBox", funcListBox_},
        {"TriggerPanel", triggerPanel_},     {"MessageLabel", rowStamps_.message},
        {"StateLabel", rowStamps_.state},    {"NoneLabel", noneLabel_},
        {"StrategyButton", strategyButton_}, {"OpenButton", openButton_},
        {"HighLowButton", highLowButton_},   {"GroupListBox", groupListBox_},
    };
    kit::RequireAll(required, "SubDescriptionViewer", subDescriptionViewers_);
    kit::RequireAll(required, "FuncButton", funcButtons_);
    kit::RequireAll(required, "FilterButton", filterButtons_);
    if (RequireChartControls(required))
        KeepRequestSets();
}

void AnalyseInductionUI::ChartClosed() {
    bars_.clear();
    pendingSummary_ = -1;
    for (auto& legend : legends_)
        legend.reset();
}

// ---------------------------------------------------------------------------------------------------------
// Showing, another stock, the day's reset

void AnalyseInductionUI::RestartHistory() {
    historyCountdown_ = kInductHistoryDelay;
    historyRepeats_ = false;
    stack_.SetHeld(false);
}

void AnalyseInductionUI::ForgetStockData() {
    bars_.clear();
    stack_.DropCursor();
    pendingSummary_ = -1;
    RestartHistory();
    rows_.clear();
    ClearInductionViewers(subDescriptionViewers_);
    scrollBar1_->max = scrollBar1_->position = 0;
}

void AnalyseInductionUI::ChartShown() {
    ForgetStockData();
    RestoreSwitches();
    kit::ShowAll({strategyButton_, openButton_, groupListBox_}, false);
    for (size_t i = 0; i < funcButtons_.size(); ++i)
        funcButtons_[i]->down = static_cast<int32_t>(i) == lowerFunction_;
    SetStartNotice();
}

void AnalyseInductionUI::StockChanged() {
    ForgetStockData();
    markHigh_ = markLow_ = 0.0f;
    for (auto& legend : legends_)
        if (legend)
            legend->ClearLines();
    kit::Show(noneLabel_, SetStartNotice());
}

// ---------------------------------------------------------------------------------------------------------
// The request chain, and the signal history beside it. A list already held for the stock passes on at once.
// A 401 renews the token and the keeper asks the same step again, so the chain goes on from where it stopped.

void AnalyseInductionUI::KeepRequestSets() {
    KeepChain(kStockInductionChain, true);
    historySet_ = keeps_.Keep(ChainSet(
        "signal history", GameCenter::kMsgMarrowinHistory, KeptToken::kMarrowin,
        [this](GameCenter& center, const std::string& tag) {
            // The reply extends the list: emptied first, it holds this ask's signals alone (none that the
            // service has dropped since). Named with the stock at once: a late reply for another is dropped.
            {
                GuardedListLock lock(center.strategyHistoryList1);
                center.strategyHistoryList1.Clear();
                center.strategyHistoryList1.name = StockNo();
            }
            return center.RequestMarrowinHistory(StockNo(), true, tag);
        },
        [this] {
            if (IsVisible() && !StockNo().empty())
                BuildSignalRows();
        },
        false));
}

KeptData AnalyseInductionUI::ChainSet(const char* what, int32_t message, KeptToken token,
                                      std::function<bool(GameCenter&, const std::string&)> send,
                                      std::function<void()> changed, bool busyOff) {
    KeptData data = kit::ChainStep(*this, what, message, token, std::move(send), std::move(changed), busyOff);
    // A failed step is not asked again on its own (its error box would come back every few seconds): the
    // next show, stock or day's reset starts the chain afresh, and the history has its own minute.
    data.retryDelay = KeptSets::kOnDemand;
    return data;
}

void AnalyseInductionUI::AskHistory() {
    // Asked in trading hours, it is asked again in a minute; outside them once per show, stock or day.
    historyRepeats_ = kit::TradingDayBetween(9, 0, 13, 35);
    if (historyRepeats_)
        historyCountdown_ = kHistoryRefresh;
    KeptSets::AskNow(historySet_);
}

// ---------------------------------------------------------------------------------------------------------
// The per-frame update

void AnalyseInductionUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    if (!StockNo().empty()) {
        if (TakeChainStart())
            RunChain(0);
        if (kit::RunsOut(historyCountdown_, dt))
            AskHistory();
    }
    TakePendingInductionBar(
        bars_, pendingSummary_,
        [this](const InductionBar& bar, const InductionBar* previous) { BuildSummaryHtml(bar, previous); });
}

// ---------------------------------------------------------------------------------------------------------
// Messages

void AnalyseInductionUI::DayReset() {
    RestartHistory();
}

bool AnalyseInductionUI::ChartMessage(const UIMessage& message) {
    switch (message.id) {
        case GameCenter::kMsgDataToken:
            if (message.p1 == 0) {
                if (UIManager* manager = GetManager())
                    manager->PostMessage(GameCenter::kMsgBusy, 0, 0, nullptr);
            }
            return false;
        case GameCenter::kMsgCandleChart:
        case GameCenter::kMsgCorporateData:
        case GameCenter::kMsgMarrowinHighLow:
        case GameCenter::kMsgMarrowinHistory:
        case GameCenter::kMsgMarrowinToken:
            // The kept sets hear their own replies; the messages are still taken while the panel shows.
            return true;
        case kMsgWheel:
            return OnWheel(message);
        default:
            return false;
    }
}

void AnalyseInductionUI::StockNotice(SelectedStock::Change change) {
    if (change == SelectedStock::Change::kQuote) {
        UpdateLiveQuote();
        RefreshSummary();
    }
}

bool AnalyseInductionUI::OnWheel(const UIMessage& message) {
    return ZoomUnderWheel(message, {chartPanel_, volumePanel_, fullChartPanel_});
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseInductionUI::SplitChartHeights() {
    const int32_t half = std::max(
        0, (funcButtons_[0]->top - chartPanel_->top - seperatePanel_->height - 2 * dateLabel_->height) / 2);
    chartPanel_->height = half;
    volumePanel_->height = half;
    seperatePanel_->top = chartPanel_->top + half + 2 * dateLabel_->height;
}

void AnalyseInductionUI::OnResize(int32_t width, int32_t height) {
    if (!FitBackground(width, height))
        return;
    const int32_t bottom = BackgroundBottom();

    StretchTriggerList(bottom);
    PlaceWindowStrip(bottom);

    // The function buttons in a row just above the strip; the first (volume) is reached only by the list.
    const int32_t gap = funcButtons_[0]->left - bgPanel_->left;
    for (size_t i = 0; i < funcButtons_.size(); ++i) {
        VCButton* button = funcButtons_[i];
        button->top = filterPanel_->top - (3 * button->height) / 2;
        if (i >= 2)
            button->left = funcButtons_[i - 1]->left + gap + funcButtons_[i - 1]->width;
    }
    funcButtons_[0]->Hide();

    SplitChartHeights();

    fullBasePanel_->height = std::max(0, filterPanel_->top - fullBasePanel_->top);
    fullChartPanel_->height =
        std::max(0, filterPanel_->top - fullChartPanel_->top - fullButton_->height - xPanel_->height);
    fullButton_->top =
        (fullBasePanel_->visible ? filterPanel_->top : seperatePanel_->top) - fullButton_->height;
    for (VCCheckBox* box : bitCheckBoxes_)
        box->top = fullButton_->top + (fullButton_->height - box->height) / 2;

    volumePanel_->top = BottomOf(seperatePanel_);
    funcSelectButton_->top = volumePanel_->top;
    funcOpenButton_->top = volumePanel_->top + (funcSelectButton_->height - funcOpenButton_->height) / 2;
    funcListBox_->top = BottomOf(funcSelectButton_);
    funcListBox_->height = static_cast<int32_t>(funcListBox_->items.size()) * funcListBox_->itemHeight;
    seperatePanel1_->height = bgPanel_->height;

    SelectFilter(filterButtons_[static_cast<size_t>(std::clamp(filterIndex_, 0, kFilterCount - 1))], {});
    stack_.FitWidth(chartPanel_->width);
    ComputeVisibleRanges();
    RefreshSummary();
    TakeBackgroundSize();
}

// ---------------------------------------------------------------------------------------------------------
// Input: the crosshair, scrolling, full height, the chart switches, the functions and the group list

void AnalyseInductionUI::OnFullButton(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    const bool full = fullButton_->down;
    kit::ShowAll({chartPanel_, volumePanel_}, !full);
    kit::ShowAll({fullBasePanel_, fullChartPanel_}, full);
    fullButton_->top = (full ? BottomOf(fullBasePanel_) : seperatePanel_->top) - fullButton_->height;
    for (VCCheckBox* box : bitCheckBoxes_)
        box->top = fullButton_->top + (fullButton_->height - box->height) / 2;
}

void AnalyseInductionUI::OnFuncButton(VisualComponent* sender, const VCEventArgs&) {
    const int32_t index = kit::IndexIn(funcButtons_, sender);
    if (index < 0)
        return;
    for (VCButton* button : funcButtons_)
        if (button)
            button->down = button == sender;
    lowerFunction_ = index;
}

void AnalyseInductionUI::OnFuncSelectButton(VisualComponent*, const VCEventArgs&) {
    if (!funcOpenButton_ || !funcListBox_)
        return;
    funcOpenButton_->down = !funcOpenButton_->down;
    kit::Show(funcListBox_, funcOpenButton_->down);
}

void AnalyseInductionUI::ApplySelectedItem(VisualComponent*, const VCEventArgs&) {
    if (!funcListBox_)
        return;
    // A press outside the items (-1) only closes the list; only the nine functions can be chosen.
    const int32_t picked = funcListBox_->rowIndex;
    if (picked >= 0 && picked < static_cast<int32_t>(funcListBox_->items.size()) && picked < kFunctionCount) {
        upperFunction_ = picked;
        if (funcSelectButton_)
            funcSelectButton_->caption = funcListBox_->ItemText(static_cast<size_t>(picked));
    }
    if (funcOpenButton_)
        funcOpenButton_->down = false;
    funcListBox_->Hide();
}

void AnalyseInductionUI::OnStrategyButton(VisualComponent*, const VCEventArgs&) {
    if (!groupListBox_ || !openButton_)
        return;
    const bool open = !groupListBox_->visible;
    kit::Show(groupListBox_, open);
    openButton_->down = open;
}
