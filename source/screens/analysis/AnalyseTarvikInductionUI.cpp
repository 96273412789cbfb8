// The Tarvik induction panel's construction, binding, showing, request walk, messages, layout on resize,
// input handlers and registration.
#include "screens/analysis/AnalyseTarvikInductionUI.h"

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
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "screens/stock/IndicatorPanes.h"
#include "ui/MessageBoxUI.h"
#include "ui/ShellServices.h"
#include "ui/UIManager.h"
#include "ui/charts/BarChartStack.h"

namespace {

// Runs an induction chart panel on top of InductionChartUI: it binds the layout, walks a chain of
// requests for the current stock and reacts to quotes, messages, resizing and buttons. Update
// starts the chain and takes up a pending bar selection, StepPassed picks up the icon dates
// midway, and live quotes go into bars_ through StockNotice. Showing the panel or changing the
// stock first empties the state kept for the stock. OnCreate must find the required controls
// before the chain is kept.
constexpr int32_t kTarvikFewestBars = 10;

// The panel receives a pointer to the caller's stock selection, not a copy of it.
std::unique_ptr<CustomUI> MakeTarvikInductionPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseTarvikInductionUI>(&stock);
}

// The walk: K-line rows, bull/bear icons, corporate rows, the EMA-23 series, the high/low match, then the
// bars. A 401 renews the step's token (the data token or the Tarvik one).
constexpr size_t kTarvikCowbearStep = 1;
// StepPassed receives an index into this table, and kTarvikCowbearStep names the second entry.
// Inserting or moving a step ahead of it means changing that constant.
const InductionStep kTarvikInductionChain[] = {
    InductionCandleStep(),
    {.name = "bull/bear icons",
     .message = GameCenter::kMsgTarvikCowbearKLine,
     .token = KeptToken::kTarvik,
     .send = [](GameCenter& center, const std::string& stockNo,
                const std::string& tag) { return center.RequestTarvikCowbearKLine(stockNo, false, tag); },
     .held = &InductionHeldAbove<&GameCenter::cowbearKLineList>,
     .busyOff = true},
    InductionCorporateStep(),
    {.name = "EMA-23 series",
     .message = GameCenter::kMsgTarvikEma23,
     .token = KeptToken::kTarvik,
     .send = [](GameCenter& center, const std::string& stockNo,
                const std::string& tag) { return center.RequestTarvikEma23(stockNo, false, tag); },
     .held = &InductionHeldAbove<&GameCenter::ema23List>},
    InductionHighLowMatchStep("high/low match"),
};

}  // namespace

void RegisterAnalyseTarvikInductionUI() {
    RegisterAnalysisPanel("AnalyseTarvikInductionUI", &MakeTarvikInductionPanel);
}

AnalyseTarvikInductionUI::AnalyseTarvikInductionUI(SelectedStock* selected) : InductionChartUI(selected) {
    // Valid before the first resize: a build or a zoom may read the window before any layout.
    stack_.SetWindow(kWindowBars, 0.0f);
    // Made once here and released in ChartClosed, so the documents exist from construction until
    // the chart closes.
    for (auto& doc : legends_)
        doc = std::make_unique<HTMLDocument>();
}

AnalyseTarvikInductionUI::~AnalyseTarvikInductionUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Binding

void AnalyseTarvikInductionUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseTarvikInductionUI;
    using kit::Hidden;

    BindBackground();
    BindDayChart(this, &Self::PaintPriceChart, &Self::PaintIndicatorPanel);
    BindFullChart(this, &Self::PaintPriceChart);
    separatePanel_ = kit::Bind(this, "SeperatePanel");
    separatePanel1_ = kit::Bind(this, "SeperatePanel1");
    // The controls wrapped in Hidden start out of sight, and the strategy button, open button and
    // group list are hidden again at each showing.
    highLowButton_ = Hidden(kit::Bind<VCButton>(this, "HighLowButton"));
    BindAxisStamps();
    fullButton_ = kit::Bind<VCButton>(this, "FullButton", &Self::OnFullButton);
    BindSwitches(bitCheckBoxes_);
    BindWindowStrip();
    kit::BindFamily(this, subDescriptionViewers_, "SubDescriptionViewer");
    for (VCHTMLViewer* viewer : subDescriptionViewers_)
        Hidden(viewer);
    strategyButton_ = Hidden(kit::Bind<VCButton>(this, "StrategyButton", &Self::OnStrategyButton));
    openButton_ = Hidden(kit::Bind<VCButton>(this, "OpenButton"));
    groupListBox_ =
        Hidden(kit::Bind<VCListBox>(this, "GroupListBox", &Self::OnGroupListSelect, kHandlerMouseDown));
    kit::BindFamily(this, filterButtons_, "FilterButton", &Self::SelectTriggerFilter);
    BindTriggerList(this, &Self::PaintItemList);
    BindTriggerRowStamps("");
    noneLabel_ = Hidden(kit::Bind<VCLabel>(this, "NoneLabel"));
    starPanel_ = Hidden(kit::Bind(this, "StarPanel"));
    goldPanel_ = Hidden(kit::Bind(this, "GoldPanel"));
    statePanel_ = kit::Bind(this, "StatePanel", &Self::PaintStatePanel, kHandlerPaint);
    switchButton_ = kit::Bind<VCButton>(this, "SwitchButton", &Self::OnSwitchButton);
    infoButton_ = kit::Bind<VCButton>(this, "InfoButton", &Self::OnInfoButton);
    attackLabel_ = kit::Bind<VCLabel>(this, "AttackLabel");
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);

    // Read once at binding.
    charts::ReadSeriesColours(chartColors_);

    // The rest of the panel uses these without checking: a layout that lacks one cannot be shown.
    kit::Required required = {
        {"SeperatePanel", separatePanel_}, {"SeperatePanel1", separatePanel1_},
        {"TrianglePanel", trianglePanel_}, {"HighLowButton", highLowButton_},
        {"FullButton", fullButton_},       {"StrategyButton", strategyButton_},
        {"OpenButton", openButton_},       {"GroupListBox", groupListBox_},
        {"NoneLabel", noneLabel_},         {"StarPanel", starPanel_},
        {"GoldPanel", goldPanel_},         {"StatePanel", statePanel_},
        {"SwitchButton", switchButton_},   {"InfoButton", infoButton_},
        {"AttackLabel", attackLabel_},
    };
    // The numbered families are added to the same list, so one absent viewer or filter button
    // counts like any other absent control.
    kit::RequireAll(required, "SubDescriptionViewer", subDescriptionViewers_);
    kit::RequireAll(required, "FilterButton", filterButtons_);
    // The chain is kept only for a complete layout, so an incomplete one sends no requests.
    if (RequireChartControls(required))
        KeepChain(kTarvikInductionChain, false);
}

void AnalyseTarvikInductionUI::ChartClosed() {
    bars_.clear();
    // The selection is an index into bars_, so it is reset wherever the bars are cleared; -1 means
    // no bar is selected.
    selectedBar_ = -1;
    for (auto& doc : legends_)
        doc.reset();
}

// ---------------------------------------------------------------------------------------------------------
// Showing and the stock's change

void AnalyseTarvikInductionUI::ForgetStockData() {
    // Shared by showing and by a stock change, so that bars, icon dates, trigger rows and strategy
    // options of an earlier stock are not mixed with new ones.
    bars_.clear();
    selectedBar_ = -1;
    ClearInductionViewers(subDescriptionViewers_);
    triggerRows_.clear();
    iconDates1_.clear();
    iconDates2_.clear();
    strategyOptions_.clear();
    // The cursor and the held state refer to bars that have just been removed.
    stack_.DropCursor();
    stack_.SetHeld(false);
}

void AnalyseTarvikInductionUI::ChartShown() {
    ForgetStockData();
    kit::ShowAll({strategyButton_, openButton_, groupListBox_}, false);
    RestoreSwitches();
    // Has to follow ForgetStockData, which empties the trigger rows.
    BuildTriggerRows();
    SetStartNotice();
}

void AnalyseTarvikInductionUI::StockChanged() {
    ForgetStockData();
    // Goes further than showing the panel again: the high/low marks and the attack caption are
    // cleared only when the stock changes.
    highLowMarks_.clear();
    attackLabel_->caption.clear();
    const bool noStock = SetStartNotice();
    // Places the list after its rows were cleared, so rows of the former stock do not stay on
    // screen.
    LayoutTriggerRows();
    // Shown only when no stock is selected; with one selected the label is hidden.
    kit::Show(noneLabel_, noStock);
}

void AnalyseTarvikInductionUI::StockNotice(SelectedStock::Change change) {
    switch (change) {
        case SelectedStock::Change::kQuote: {
            // The count is compared around the update to tell a quote that changed the last bar
            // from one that added a bar.
            const size_t before = bars_.size();
            UpdateLiveBar();
            // A new day's first quote adds a bar: the window takes it in, as a rebuild would.
            if (bars_.size() != before) {
                // The window comes first, since the scales are worked out for the bars it covers.
                LayoutWindow();
                ComputeScales();
            }
            // Refreshed at each quote, whether or not a bar was added.
            ShowBarSummary();
            break;
        }
        // Trigger rows are built again once the strategy chain is done, as they were first built
        // when the panel was shown.
        case SelectedStock::Change::kStrategyChainDone:
            BuildTriggerRows();
            break;
        default:
            break;
    }
}

void AnalyseTarvikInductionUI::StepPassed(size_t step) {
    // The icon dates come from this step's reply, so they are loaded as soon as it passes, without
    // waiting for the rest of the walk.
    if (step == kTarvikCowbearStep)
        LoadIconDates();
}

// ---------------------------------------------------------------------------------------------------------
// The per-frame update and the messages

void AnalyseTarvikInductionUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    // The stock is tested first: without one TakeChainStart is not called, and a waiting start is
    // kept until there is a stock.
    if (!StockNo().empty() && TakeChainStart())
        RunChain(0);
    // The selected bar's texts are built here, once per frame, rather than at the moment the
    // selection is requested.
    TakePendingInductionBar(bars_, selectedBar_,
                            [this](const TarvikInductionBar& bar, const TarvikInductionBar* previous) {
                                BuildBarTexts(bar, previous);
                            });
}

bool AnalyseTarvikInductionUI::ChartMessage(const UIMessage& message) {
    switch (message.id) {
        case GameCenter::kMsgCandleChart:
        case GameCenter::kMsgCorporateData:
        case GameCenter::kMsgDataMarrowinHighLowMatch:
        case GameCenter::kMsgTarvikEma23:
        case GameCenter::kMsgTarvikCowbearKLine:
            // The walk's sets hear their own replies; the messages are still taken while the panel shows.
            return true;
        case kMsgWheel:
            return OnWheel(message);
        default:
            return false;
    }
}

bool AnalyseTarvikInductionUI::OnWheel(const UIMessage& message) {
    return ZoomUnderWheel(message, {chartPanel_, volumePanel_, fullChartPanel_});
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseTarvikInductionUI::OnResize(int32_t width, int32_t height) {
    // Stops before any control is measured when the background cannot be fitted.
    if (!FitBackground(width, height))
        return;
    const int32_t bottom = BackgroundBottom();

    StretchTriggerList(bottom);
    // One page is a tenth of the list's height in pixels: a list 400 high gives 40.
    scrollBar1_->pageSize = itemListPanel_->height / 10;
    PlaceWindowStrip(bottom);

    // The price chart takes two fifths of the free height, the four panes three.
    const int32_t free =
        filterPanel_->top - (chartPanel_->top + separatePanel_->height + fullButton_->height);
    // With 500 free, an axis strip of 20, a separator of 10 and a button of 24, the price chart is
    // 180 high and the panes 300. From a chart top of 0 the separator lands at 224 and the panes
    // run from 234 to 534, which is where the filter panel starts.
    chartPanel_->height = std::max(0, (2 * free) / 5 - xPanel_->height);
    volumePanel_->height = std::max(0, (3 * free) / 5);
    // Relies on the chart height set above, and the panes below rely on this position in turn, so
    // the order of these lines matters.
    separatePanel_->top = BottomOf(chartPanel_) + xPanel_->height + fullButton_->height;
    volumePanel_->top = BottomOf(separatePanel_);

    fullBasePanel_->height = std::max(0, filterPanel_->top - fullBasePanel_->top);
    // The full-screen chart leaves room for the button row and the axis strip under it; in a
    // window that is too low it shrinks to 0 rather than going negative.
    fullChartPanel_->height =
        std::max(0, filterPanel_->top - (fullChartPanel_->top + fullButton_->height + xPanel_->height));
    // Must come after the separator is placed, because the row sits directly above it in the
    // normal view.
    PlaceSwitchRow();
    separatePanel1_->height = bgPanel_->height;

    const VCEventArgs none{};
    // Selecting the current filter again applies it to the resized list. The clamp keeps the index
    // within the first three buttons.
    SelectTriggerFilter(filterButtons_[static_cast<size_t>(std::clamp(filterTab_, 0, 2))], none);
    // The window is fitted to the new chart width before the scales are computed from it, and the
    // summary follows both.
    stack_.FitWidth(chartPanel_->width);
    ComputeScales();
    ShowBarSummary();
    TakeBackgroundSize();
}

// ---------------------------------------------------------------------------------------------------------
// Input

void AnalyseTarvikInductionUI::OnFullButton(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    // The button's own down state is the switch: the normal charts and the full-screen ones are
    // shown in turn, never together.
    const bool full = fullButton_->down;
    kit::Show(chartPanel_, !full);
    kit::Show(volumePanel_, !full);
    kit::Show(fullBasePanel_, full);
    kit::Show(fullChartPanel_, full);
    // Called after the visibility changes, because it reads fullBasePanel_->visible to choose
    // where the row goes.
    PlaceSwitchRow();
}

void AnalyseTarvikInductionUI::PlaceSwitchRow() {
    // Under the chart, or at the bottom of the full-screen one.
    fullButton_->top =
        (fullBasePanel_->visible ? filterPanel_->top : separatePanel_->top) - fullButton_->height;
    // Centres each box on the button: a box 16 high beside a button 24 high starts 4 lower.
    for (VCCheckBox* box : bitCheckBoxes_)
        box->top = fullButton_->top + (fullButton_->height - box->height) / 2;
}

void AnalyseTarvikInductionUI::OnSwitchButton(VisualComponent*, const VCEventArgs&) {
    // Steps through 0, 1, 2 and back to 0.
    switchMode_ = switchMode_ < 2 ? switchMode_ + 1 : 0;
    // The button's picture holds its states side by side, so moving u by one width shows the next:
    // a width of 0.25 gives 0, 0.25 and 0.5.
    if (VCImage* glyph = kit::PictureOf(switchButton_))
        glyph->u = static_cast<float>(switchMode_) * glyph->uw;
}

void AnalyseTarvikInductionUI::OnInfoButton(VisualComponent*, const VCEventArgs&) {
    // The address comes from a replaceable layout file: only a web address goes to the browser.
    if (IsWebAddress(infoButton_->hint))
        Shell().OpenInBrowser(infoButton_->hint);
}

void AnalyseTarvikInductionUI::OnStrategyButton(VisualComponent*, const VCEventArgs&) {
    // The open button's down state records whether the group list is open, so each press flips it
    // and the list follows.
    openButton_->down = !openButton_->down;
    kit::Show(groupListBox_, openButton_->down);
}

void AnalyseTarvikInductionUI::OnGroupListSelect(VisualComponent*, const VCEventArgs&) {
    ApplyStrategyOption();
}
