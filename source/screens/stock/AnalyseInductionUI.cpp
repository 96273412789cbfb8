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
#include "globalfunc/MarketRules.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"
#include "ui/UIManager.h"
#include "ui/charts/BarChartStack.h"

namespace {

constexpr float kInductNextFrame = 0.001f;
constexpr float kInductHistoryDelay = 0.3f;  // the history goes out this long after the K-line request
constexpr int32_t kInductFirstColourText = 7001;
constexpr int32_t kInductFewestBars = 10;  // the wheel zooms in no further

std::unique_ptr<CustomUI> MakeInductionPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseInductionUI>(&stock);
}

// A list item's text without the line end a layout's item list may leave on it.
std::string InductItemText(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

int32_t InductBottom(const VisualComponent* control) {
    return control->top + control->height;
}

// The index of `control` in a family, -1 when it is not one of them.
template <class Family>
int32_t InductIndexOf(const Family& family, const VisualComponent* control) {
    for (size_t k = 0; k < family.size(); ++k)
        if (family[k] && family[k] == control)
            return static_cast<int32_t>(k);
    return -1;
}

// The chain: K-line rows, corporate rows, the high/low marks, then the chart. The marks carry no stock name
// and a change of stock does not empty them: one held could be another stock's, so they are asked again for
// every chain. They travel with the Marrowin token: a 401 renews that one (renewing the data token would not
// let the next ask through).
const InductionStep kStockInductionChain[] = {
    InductionCandleStep<AnalyseInductionUI::kHeldCandleList - 1>(),
    InductionCorporateStep(),
    {.name = "high/low marks",
     .message = GameCenter::kMsgMarrowinHighLow,
     .token = KeptToken::kMarrowin,
     .send = [](GameCenter& center, const std::string& stockNo,
                const std::string& tag) { return center.RequestMarrowinHighLow(stockNo, true, tag); }},
};

bool InductTradingHours() {
    const GameCenter* center = GameCenter::Instance();
    return center && center->isTradingDay && IsNowAtOrAfter(9, 0) && IsNowAtOrBefore(13, 35);
}

}  // namespace

void RegisterAnalyseInductionUI() {
    RegisterAnalysisPanel("AnalyseInductionUI", &MakeInductionPanel);
}

AnalyseInductionUI::AnalyseInductionUI(SelectedStock* selected) : InductionChartUI(selected) {
    // Valid before the first resize: a load or a zoom may read the window before any layout.
    stack_.SetWindow(kWindowBars, 0.0f);
    for (auto& legend : legends)
        legend = std::make_unique<HTMLDocument>();
    for (ColorValue& colour : chartColors)
        colour = ColorValue{0.0f, 0.0f, 0.0f, 1.0f};
}

AnalyseInductionUI::~AnalyseInductionUI() = default;

float AnalyseInductionUI::LastPrice() const {
    const float price = stock ? stock->GetLastPrice() : 0.0f;
    return std::isfinite(price) ? price : 0.0f;
}

int32_t AnalyseInductionUI::WindowBars() const {
    return static_cast<int32_t>(std::min<size_t>(bars.size(), INT32_MAX));
}

bool AnalyseInductionUI::IsSwitchOn(int32_t i) const {
    return i >= 0 && i < kBitCheckCount && bitCheckBoxes[static_cast<size_t>(i)] &&
           bitCheckBoxes[static_cast<size_t>(i)]->checked;
}

std::array<bool, AnalyseInductionUI::kBitCheckCount> AnalyseInductionUI::Switches() const {
    std::array<bool, kBitCheckCount> on{};
    for (int32_t i = 0; i < kBitCheckCount; ++i)
        on[static_cast<size_t>(i)] = IsSwitchOn(i);
    return on;
}

const AnalyseInductionUI::InductionBar* AnalyseInductionUI::PendingSummaryBar() const {
    if (pendingSummary < 0 || static_cast<size_t>(pendingSummary) >= bars.size())
        return nullptr;
    return &bars[static_cast<size_t>(pendingSummary)];
}

// ---------------------------------------------------------------------------------------------------------
// Binding

bool AnalyseInductionUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void AnalyseInductionUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseInductionUI;
    using kit::Hidden;
    auto chart = [&](const char* name, kit::Handler<Self> paint) {
        VisualComponent* control = kit::Bind(this, name, paint, kHandlerPaint);
        kit::BindHandler(control, this, &Self::OnChartPointerMove, kHandlerMouseMove);
        kit::BindHandler(control, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
        return control;
    };

    bgPanel = kit::Bind(this, "BgPanel");
    chartPanel = chart("ChartPanel", &Self::PaintPriceChart);
    volumePanel = chart("VolumePanel", &Self::PaintIndicatorPanel);
    seperatePanel = kit::Bind(this, "SeperatePanel");
    seperatePanel1 = kit::Bind(this, "SeperatePanel1");
    trianglePanel = Hidden(kit::Bind(this, "TrianglePanel"));
    numLabel = Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    dateLabel = Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    markLabel = Hidden(kit::Bind<VCLabel>(this, "MarkLabel"));
    xPanel = Hidden(kit::Bind(this, "XPanel"));
    xLabel = Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    yPanel = Hidden(kit::Bind(this, "YPanel"));
    yLabel = Hidden(kit::Bind<VCLabel>(this, "YLabel"));
    supportPanel = Hidden(kit::Bind(this, "SupportPanel"));
    supportLabel = Hidden(kit::Bind<VCLabel>(this, "SupportLabel"));
    noDataLabel = Hidden(kit::Bind<VCLabel>(this, "NoDataLabel"));
    kit::BindFamily(this, bitCheckBoxes, "BitCheckBox", &Self::OnBitCheckBox);
    fullButton = kit::Bind<VCButton>(this, "FullButton", &Self::OnFullButton);
    fullBasePanel = Hidden(kit::Bind(this, "FullBasePanel"));
    fullChartPanel = Hidden(chart("FullChartPanel", &Self::PaintPriceChart));
    filterPanel = kit::Bind(this, "FilterPanel");
    scrollBar0 = kit::Bind<VCScrollBar>(this, "ScrollBar0", &Self::OnScrollBar0, kHandlerChange);
    stack_.SetScrollBar(scrollBar0);
    kit::BindFamily(this, subDescriptionViewers, "SubDescriptionViewer");
    Hidden(subDescriptionViewers[1]);
    kit::BindFamily(this, funcButtons, "FuncButton", &Self::OnFuncButton);
    funcSelectButton = kit::Bind<VCButton>(this, "FuncSelectButton", &Self::OnFuncSelectButton);
    funcOpenButton = kit::Bind<VCButton>(this, "FuncOpenButton");
    funcListBox =
        Hidden(kit::Bind<VCListBox>(this, "FuncListBox", &Self::ApplySelectedItem, kHandlerMouseDown));
    itemListPanel = kit::Bind(this, "ItemListPanel", &Self::PaintItemList, kHandlerPaint);
    boardPanel = Hidden(kit::Bind(this, "BoardPanel"));
    triggerPanel = Hidden(kit::Bind(this, "TriggerPanel"));
    triggerLabel = Hidden(kit::Bind<VCLabel>(this, "TriggerLabel"));
    linePanel = Hidden(kit::Bind(this, "LinePanel"));
    nameLabel = Hidden(kit::Bind<VCLabel>(this, "NameLabel"));
    timeLabel = Hidden(kit::Bind<VCLabel>(this, "TimeLabel"));
    messageLabel = Hidden(kit::Bind<VCLabel>(this, "MessageLabel"));
    priceLabel = Hidden(kit::Bind<VCLabel>(this, "PriceLabel"));
    stateLabel = Hidden(kit::Bind<VCLabel>(this, "StateLabel"));
    decLabel = Hidden(kit::Bind<VCLabel>(this, "DecLabel"));
    noneLabel = Hidden(kit::Bind<VCLabel>(this, "NoneLabel"));
    scrollBar1 = kit::Bind<VCScrollBar>(this, "ScrollBar1");
    kit::BindFamily(this, filterButtons, "FilterButton", &Self::SelectFilter);
    strategyButton = Hidden(kit::Bind<VCButton>(this, "StrategyButton", &Self::OnStrategyButton));
    openButton = kit::Bind<VCButton>(this, "OpenButton");
    highLowButton = Hidden(kit::Bind<VCButton>(this, "HighLowButton"));
    groupListBox =
        Hidden(kit::Bind<VCListBox>(this, "GroupListBox", &Self::OnGroupListSelect, kHandlerMouseDown));
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);

    for (size_t i = 0; i < chartColors.size(); ++i) {
        std::string text;
        GetText(text, kInductFirstColourText + static_cast<int32_t>(i));
        chartColors[i] = ParseColorText(text);
    }
    if (itemListPanel && scrollBar1)
        AddWheelTarget(itemListPanel, scrollBar1);

    // The rest of the panel uses these without checking: a layout that lacks one cannot be shown.
    kit::Required required = {
        {"BgPanel", bgPanel},
        {"ChartPanel", chartPanel},
        {"VolumePanel", volumePanel},
        {"SeperatePanel", seperatePanel},
        {"SeperatePanel1", seperatePanel1},
        {"TrianglePanel", trianglePanel},
        {"NumLabel", numLabel},
        {"DateLabel", dateLabel},
        {"MarkLabel", markLabel},
        {"XPanel", xPanel},
        {"XLabel", xLabel},
        {"YPanel", yPanel},
        {"YLabel", yLabel},
        {"SupportPanel", supportPanel},
        {"SupportLabel", supportLabel},
        {"NoDataLabel", noDataLabel},
        {"FullButton", fullButton},
        {"FullBasePanel", fullBasePanel},
        {"FullChartPanel", fullChartPanel},
        {"FilterPanel", filterPanel},
        {"ScrollBar0", scrollBar0},
        {"FuncSelectButton", funcSelectButton},
        {"FuncOpenButton", funcOpenButton},
        {"FuncListBox", funcListBox},
        {"ItemListPanel", itemListPanel},
        {"BoardPanel", boardPanel},
        {"TriggerPanel", triggerPanel},
        {"TriggerLabel", triggerLabel},
        {"LinePanel", linePanel},
        {"NameLabel", nameLabel},
        {"TimeLabel", timeLabel},
        {"MessageLabel", messageLabel},
        {"PriceLabel", priceLabel},
        {"StateLabel", stateLabel},
        {"DecLabel", decLabel},
        {"NoneLabel", noneLabel},
        {"ScrollBar1", scrollBar1},
        {"StrategyButton", strategyButton},
        {"OpenButton", openButton},
        {"HighLowButton", highLowButton},
        {"GroupListBox", groupListBox},
    };
    kit::RequireAll(required, "BitCheckBox", bitCheckBoxes);
    kit::RequireAll(required, "SubDescriptionViewer", subDescriptionViewers);
    kit::RequireAll(required, "FuncButton", funcButtons);
    kit::RequireAll(required, "FilterButton", filterButtons);
    if (RequireControls(required))
        KeepRequestSets();
}

void AnalyseInductionUI::ChartClosed() {
    bars.clear();
    pendingSummary = -1;
    for (auto& legend : legends)
        legend.reset();
}

// ---------------------------------------------------------------------------------------------------------
// Showing, another stock, the day's reset

void AnalyseInductionUI::RestartHistory() {
    historyCountdown = kInductHistoryDelay;
    historyRepeats = false;
    stack_.SetHeld(false);
}

void AnalyseInductionUI::ChartShown() {
    stack_.DropCursor();
    pendingSummary = -1;
    bars.clear();
    RestartHistory();
    rows.clear();
    for (VCHTMLViewer* viewer : subDescriptionViewers) {
        viewer->source.clear();
        viewer->Reformat(false, 0);
    }
    if (const UserProfile* profile = UserProfile::Instance()) {
        // Boxes beyond a short text keep their state.
        const std::string& switches = profile->RiruvSwitchs;
        for (size_t i = 0; i < bitCheckBoxes.size() && i < switches.size(); ++i)
            bitCheckBoxes[i]->checked = switches[i] == '1';
    }
    kit::ShowAll({strategyButton, openButton, groupListBox}, false);
    for (size_t i = 0; i < funcButtons.size(); ++i)
        funcButtons[i]->down = static_cast<int32_t>(i) == lowerFunction;
    GetText(noDataLabel->caption, StockNo().empty() ? texts::kNoData : texts::kLoading);
    scrollBar1->max = scrollBar1->position = 0;
}

void AnalyseInductionUI::StockChanged() {
    bars.clear();
    stack_.DropCursor();
    pendingSummary = -1;
    RestartHistory();
    markHigh = markLow = 0.0f;
    rows.clear();
    for (VCHTMLViewer* viewer : subDescriptionViewers) {
        viewer->source.clear();
        viewer->Reformat(false, 0);
    }
    for (auto& legend : legends)
        if (legend)
            legend->ClearLines();
    const bool noStock = StockNo().empty();
    GetText(noDataLabel->caption, noStock ? texts::kNoData : texts::kLoading);
    scrollBar1->max = scrollBar1->position = 0;
    kit::Show(noneLabel, noStock);
}

// ---------------------------------------------------------------------------------------------------------
// The request chain, and the signal history beside it. A list already held for the stock passes on at once.
// A 401 renews the token and the keeper asks the same step again, so the chain goes on from where it stopped.

void AnalyseInductionUI::KeepRequestSets() {
    KeepChain(kStockInductionChain, true);
    historySet = keeps_.Keep(ChainSet(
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
    historyRepeats = InductTradingHours();
    if (historyRepeats)
        historyCountdown = kHistoryRefresh;
    KeptSets::AskNow(historySet);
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
        if (kit::RunsOut(historyCountdown, dt))
            AskHistory();
    }
    // Built at most once a frame however many pointer moves asked for it.
    const InductionBar* bar = PendingSummaryBar();
    const int32_t index = pendingSummary;
    pendingSummary = -1;
    if (bar)
        BuildSummaryHtml(*bar, index > 0 ? &bars[static_cast<size_t>(index) - 1] : nullptr);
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
    return ZoomUnderWheel(message, {chartPanel, volumePanel, fullChartPanel});
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseInductionUI::ScaleToDesign(int32_t width, int32_t height) {
    kit::ScaleToHintedDesign(*this, bgPanel, width, height);
}

void AnalyseInductionUI::SplitChartHeights() {
    const int32_t half = std::max(
        0, (funcButtons[0]->top - chartPanel->top - seperatePanel->height - 2 * dateLabel->height) / 2);
    chartPanel->height = half;
    volumePanel->height = half;
    seperatePanel->top = chartPanel->top + half + 2 * dateLabel->height;
}

void AnalyseInductionUI::OnResize(int32_t width, int32_t height) {
    ScaleToDesign(width, height);
    if (!ControlsComplete())
        return;
    kit::FillRequestedRect(*this, bgPanel);
    const int32_t bottom = InductBottom(bgPanel);

    itemListPanel->height = std::max(0, bottom - itemListPanel->top);
    scrollBar1->height = itemListPanel->height;

    filterPanel->top = bottom - filterPanel->height;
    scrollBar0->top = filterPanel->top + (filterPanel->height - scrollBar0->height) / 2;

    // The function buttons in a row just above the strip; the first (volume) is reached only by the list.
    const int32_t gap = funcButtons[0]->left - bgPanel->left;
    for (size_t i = 0; i < funcButtons.size(); ++i) {
        VCButton* button = funcButtons[i];
        button->top = filterPanel->top - (3 * button->height) / 2;
        if (i >= 2)
            button->left = funcButtons[i - 1]->left + gap + funcButtons[i - 1]->width;
    }
    funcButtons[0]->Hide();

    SplitChartHeights();

    fullBasePanel->height = std::max(0, filterPanel->top - fullBasePanel->top);
    fullChartPanel->height =
        std::max(0, filterPanel->top - fullChartPanel->top - fullButton->height - xPanel->height);
    fullButton->top = (fullBasePanel->visible ? filterPanel->top : seperatePanel->top) - fullButton->height;
    for (VCCheckBox* box : bitCheckBoxes)
        box->top = fullButton->top + (fullButton->height - box->height) / 2;

    volumePanel->top = InductBottom(seperatePanel);
    funcSelectButton->top = volumePanel->top;
    funcOpenButton->top = volumePanel->top + (funcSelectButton->height - funcOpenButton->height) / 2;
    funcListBox->top = InductBottom(funcSelectButton);
    funcListBox->height = static_cast<int32_t>(funcListBox->items.size()) * funcListBox->itemHeight;
    seperatePanel1->height = bgPanel->height;

    SelectFilter(filterButtons[static_cast<size_t>(std::clamp(filterIndex, 0, kFilterCount - 1))], {});
    stack_.FitWidth(chartPanel->width);
    ComputeVisibleRanges();
    RefreshSummary();
    SetSize(bgPanel->width, bgPanel->height);
}

// ---------------------------------------------------------------------------------------------------------
// Input: the crosshair, scrolling, full height, the chart switches, the functions and the group list

void AnalyseInductionUI::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    DoubleClickChart(args.x, args.y);
}

void AnalyseInductionUI::OnChartPointerMove(VisualComponent*, const VCEventArgs& args) {
    PointerOverChart(args.x, args.y);
}

void AnalyseInductionUI::OnScrollBar0(VisualComponent*, const VCEventArgs&) {
    ChartScrolled();
}

void AnalyseInductionUI::OnFullButton(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    const bool full = fullButton->down;
    kit::ShowAll({chartPanel, volumePanel}, !full);
    kit::ShowAll({fullBasePanel, fullChartPanel}, full);
    fullButton->top = (full ? InductBottom(fullBasePanel) : seperatePanel->top) - fullButton->height;
    for (VCCheckBox* box : bitCheckBoxes)
        box->top = fullButton->top + (fullButton->height - box->height) / 2;
}

void AnalyseInductionUI::OnBitCheckBox(VisualComponent*, const VCEventArgs&) {
    std::string switches;
    for (int32_t i = 0; i < kBitCheckCount; ++i)
        switches += IsSwitchOn(i) ? '1' : '0';
    if (UserProfile* profile = UserProfile::Instance()) {
        profile->RiruvSwitchs = switches;
        if (!profile->Save())
            std::fprintf(stderr, "Cannot save the profile setting RiruvSwitchs.\n");
    }
    ComputeVisibleRanges();
    if (stack_.CursorOn())
        UpdateCrosshair();
    else
        RefreshSummary();
}

void AnalyseInductionUI::OnFuncButton(VisualComponent* sender, const VCEventArgs&) {
    const int32_t index = InductIndexOf(funcButtons, sender);
    if (index < 0)
        return;
    for (VCButton* button : funcButtons)
        if (button)
            button->down = button == sender;
    lowerFunction = index;
}

void AnalyseInductionUI::OnFuncSelectButton(VisualComponent*, const VCEventArgs&) {
    if (!funcOpenButton || !funcListBox)
        return;
    funcOpenButton->down = !funcOpenButton->down;
    kit::Show(funcListBox, funcOpenButton->down);
}

void AnalyseInductionUI::ApplySelectedItem(VisualComponent*, const VCEventArgs&) {
    if (!funcListBox)
        return;
    // A press outside the items (-1) only closes the list; only the nine functions can be chosen.
    const int32_t picked = funcListBox->rowIndex;
    if (picked >= 0 && picked < static_cast<int32_t>(funcListBox->items.size()) && picked < kFunctionCount) {
        upperFunction = picked;
        if (funcSelectButton)
            funcSelectButton->caption = InductItemText(funcListBox->items[static_cast<size_t>(picked)]);
    }
    if (funcOpenButton)
        funcOpenButton->down = false;
    funcListBox->Hide();
}

void AnalyseInductionUI::OnStrategyButton(VisualComponent*, const VCEventArgs&) {
    if (!groupListBox || !openButton)
        return;
    const bool open = !groupListBox->visible;
    kit::Show(groupListBox, open);
    openButton->down = open;
}
