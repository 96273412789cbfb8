// What both band panels share (binding, showing, buttons, messages), and the valuation band panel's
// construction, binding, layout, buttons, request chain and cross-hair.
#include "screens/analysis/AnalyseFluidUI.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "screens/analysis/AnalyseReportUIData.h"
#include "screens/analysis/AnalysisCells.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "ui/MessageBoxUI.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kFluidColourText = 2386;

// In the order of AnalyseFluidUI::ChainStep.
const FigureChainStep kFluidChain[] = {kDailyBarsStep, kPerformanceStep};
// RunChain indexes the table by step and stepSets_ has kStepCount places, so a step added to only
// one of them must stop the build here.
static_assert(std::size(kFluidChain) == AnalyseFluidUI::kStepCount);

}  // namespace

void RegisterAnalyseFluidUI() {
    RegisterAnalysisPanel<AnalyseFluidUI>("AnalyseFluidUI");
}

// ---------------------------------------------------------------------------------------------------------
// What both band panels share

FluidPanel::FluidPanel(SelectedStock* stock, std::span<const FigureChainStep> chain)
    : SelectedStockPanel(stock), chain_(chain) {}

// Derived panels call this from OnCreate before they gather their required list. The date, filter
// and information buttons get their handlers here, so a derived panel customises a press through
// DateRangeChanged and ComputeAverages.
void FluidPanel::BindFluidControls() {
    using Self = FluidPanel;
    using kit::Hidden;
    bgPanel_ = kit::Bind(this, "BgPanel");
    xPanel_ = Hidden(kit::Bind(this, "XPanel"));
    yPanel_ = Hidden(kit::Bind(this, "YPanel"));
    numLabel_ = Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    dateLabel_ = Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    xLabel_ = Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    yLabel_ = Hidden(kit::Bind<VCLabel>(this, "YLabel"));
    noDataLabel_ = Hidden(kit::Bind<VCLabel>(this, "NoDataLabel"));
    kit::BindFamily(this, dateButtons_, "DateButton", &Self::OnDateButton);
    kit::BindFamily(this, filterButtons_, "FilterButton", &Self::OnFilterButton);
    infoButton_ = kit::Bind<VCButton>(this, "InfoButton", &Self::OnInfoButton);
}

// Appends to the caller's list and leaves its entries in place, so the derived panel can judge
// shared and own controls in one RequireControls call.
void FluidPanel::RequireFluidControls(kit::Required& required) const {
    const kit::Required shared = {
        {"BgPanel", bgPanel_},   {"XPanel", xPanel_},           {"YPanel", yPanel_},
        {"NumLabel", numLabel_}, {"DateLabel", dateLabel_},     {"XLabel", xLabel_},
        {"YLabel", yLabel_},     {"NoDataLabel", noDataLabel_}, {"InfoButton", infoButton_},
    };
    required.insert(required.end(), shared.begin(), shared.end());
    kit::RequireAll(required, "DateButton", dateButtons_);
    kit::RequireAll(required, "FilterButton", filterButtons_);
}

// Hiding changes nothing in the panel's own state. The next showing starts over through
// ShowAfresh, which is why replies and stock changes can be ignored while hidden. The completeness
// test must come before bgPanel_ is read.
void FluidPanel::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    SetSize(bgPanel_->width, bgPanel_->height);
    SetPageScroll(nullptr);
    ShowAfresh();
}

void FluidPanel::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible() || !ControlsComplete())
        return;
    // The reset only clears and sets the start flag; the request itself leaves with the next
    // Update, after this message has been passed on.
    if (message.id == kMsgDayReset)
        ResetForDay();
    // The chain's sets hear their own replies; the messages are still taken while the panel shows.
    kit::PassOnMessage(*this, message, handled, IsFigureChainReply(chain_, message.id));
}

void FluidPanel::OnDateButton(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    // A sender outside the family gives -1 and leaves the kept range as it was, although by then
    // the buttons are up.
    const int32_t index = FluidPress(dateButtons_, sender);
    if (index >= 0)
        dateRangeIndex_ = index;
    DateRangeChanged();
}

void FluidPanel::OnFilterButton(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    PressFluidWindow(filterButtons_, sender, window_);
    // Without bar rows the press only stores the window. BuildBarRows applies window_ once the
    // data arrives, so the choice is not lost while loading.
    if (!barRows_.empty())
        ComputeAverages(window_);
}

void FluidPanel::OnInfoButton(VisualComponent* sender, const VCEventArgs&) {
    OpenThreeTextNotice(sender);
}

// The date range survives from one showing to the next, but the window returns to the first
// button's 60 bars. Pressing through the handlers also sets the down states, which BuildBands
// reads to find the range. The clamp keeps the index inside the three buttons.
void FluidPanel::PressKeptButtons() {
    OnDateButton(dateButtons_[static_cast<size_t>(std::clamp(dateRangeIndex_, 0, 2))], {});
    OnFilterButton(filterButtons_[0], {});
}

void FluidPanel::ShowLoading() {
    GetText(noDataLabel_->caption, StockNo().empty() ? texts::kNoData : texts::kLoading);
}

std::vector<FluidRow> FluidPanel::HeldQuarterRows(const GameCenter* center, const GuardedListBase* alsoHeld) {
    const std::string stockNo = StockNo();
    std::vector<FluidRow> quarters;
    // The null test must stay first, since the later terms read through center. Both lists must
    // hold records for this very stock, so figures left from an earlier selection are not charted.
    if (center && charts::HeldFor(center->candleChartList1, stockNo) > 0 &&
        charts::HeldFor(center->performanceList, stockNo) > 0 &&
        (!alsoHeld || charts::HeldFor(*alsoHeld, stockNo) > 0))
        quarters = BuildFluidQuarterRows(ReadFluidQuarters(center->performanceList));
    // Four rows are the least that can give one trailing EPS sum. Gaps count as rows: statements
    // for 202301 and 202304 alone make four rows, two of them empty.
    if (quarters.size() < 4) {
        GetText(noDataLabel_->caption, texts::kNoData);
        quarters.clear();
    }
    return quarters;
}

// Handlers only raise flags, so several causes within one frame lead to one chain start and one
// rewrite of the viewer texts.
void FluidPanel::RunPending() {
    if (chainStart_) {
        // Cleared before the call because OnStepAnswered drops answers while the flag is set; an
        // answer arriving during RunChain would otherwise be lost.
        chainStart_ = false;
        RunChain(0);
    }
    if (textsDirty_) {
        textsDirty_ = false;
        UpdateTexts();
    }
}

// ---------------------------------------------------------------------------------------------------------
// The valuation band panel

AnalyseFluidUI::AnalyseFluidUI(SelectedStock* selected) : FluidPanel(selected, kFluidChain) {}

AnalyseFluidUI::~AnalyseFluidUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Binding

void AnalyseFluidUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseFluidUI;
    BindFluidControls();
    perBasePanel_ = kit::Bind(this, "PerBasePanel");
    pbrBasePanel_ = kit::Bind(this, "PbrBasePanel");
    // Both panes get the same handlers, and the mouse handlers ignore their sender, so pointing at
    // either chart moves the cross-hair in both. The address of the member being filled picks the
    // control's name.
    for (VisualComponent** chart : {&perPanel_, &pbrPanel_})
        *chart = kit::BindChartPane(this, chart == &perPanel_ ? "PerPanel" : "PbrPanel",
                                    &Self::OnChartMouseMove, &Self::OnChartDoubleClick, &Self::PaintChart);
    perLabel_ = kit::Bind<VCLabel>(this, "PerLabel");
    pbrLabel_ = kit::Bind<VCLabel>(this, "PbrLabel");
    kit::BindFamily(this, perButtons_, "PerButton");
    kit::BindFamily(this, pbrButtons_, "PbrButton");
    static constexpr const char* kViewerNames[4] = {"LHTMLViewer0", "RHTMLViewer0", "LHTMLViewer1",
                                                    "RHTMLViewer1"};
    // The order matters: OnResize places indices 2 and 3 as the viewers of the lower,
    // price-to-book block.
    for (size_t i = 0; i < viewers_.size(); ++i)
        viewers_[i] = kit::Bind<VCHTMLViewer>(this, kViewerNames[i]);
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    colours_ = ReadFluidColours(kFluidColourText);

    // Every other routine uses these unchecked: a layout that lacks one cannot be shown.
    kit::Required required = {
        {"PerBasePanel", perBasePanel_}, {"PerPanel", perPanel_}, {"PbrBasePanel", pbrBasePanel_},
        {"PbrPanel", pbrPanel_},         {"PerLabel", perLabel_}, {"PbrLabel", pbrLabel_},
    };
    RequireFluidControls(required);
    for (size_t i = 0; i < viewers_.size(); ++i)
        required.emplace_back(kViewerNames[i], viewers_[i]);
    kit::RequireAll(required, "PerButton", perButtons_);
    kit::RequireAll(required, "PbrButton", pbrButtons_);
    // Requests are registered only for a complete layout, since their answers lead to builders
    // that use the controls.
    if (RequireControls(required))
        KeepChainSets();
}

// The request sets are released first, so no answer can refill the rows while the panel is being
// closed.
void AnalyseFluidUI::OnClose() {
    keeps_.ReleaseAll();
    barRows_.clear();
    perBands_.clear();
    pbrBands_.clear();
    CustomUI::OnClose();
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseFluidUI::OnResize(int32_t width, int32_t height) {
    ScaleLayout(width, height, 0, 0);
    if (!ControlsComplete())
        return;
    kit::FillRequestedRect(*this, bgPanel_);
    // The two chart blocks share the height below the buttons evenly.
    const int32_t bh =
        std::max(0, (bgPanel_->top + bgPanel_->height - (pbrBasePanel_->top - pbrBasePanel_->height)) / 2);
    // The upper block's top is taken as the lower base's top less its height, so it must be read
    // before the heights below are overwritten. With a background from 0 to 1200 and the lower
    // base at 600, 400 tall, blockTop is 200, bh is (1200 - 200) / 2 = 500 and the lower base
    // moves to 700.
    const int32_t blockTop = pbrBasePanel_->top - pbrBasePanel_->height;
    perBasePanel_->height = bh;
    pbrBasePanel_->height = bh;
    pbrBasePanel_->top = blockTop + bh;
    pbrLabel_->top = pbrBasePanel_->top;
    // Leaves a strip as tall as the date label between the upper chart and the end of its block.
    // The lower chart takes the same height.
    const int32_t chartHeight = std::max(0, perBasePanel_->top + bh - perPanel_->top - dateLabel_->height);
    perPanel_->height = chartHeight;
    pbrPanel_->height = chartHeight;
    viewers_[2]->top = viewers_[3]->top = pbrBasePanel_->top + pbrLabel_->height;
    pbrPanel_->top = viewers_[2]->top + viewers_[2]->height;
    for (auto [buttons, panel] : {std::pair{&perButtons_, perPanel_}, std::pair{&pbrButtons_, pbrPanel_}}) {
        // Four buttons leave five equal gaps, counting those above and below. A panel 300 tall
        // with buttons of 40 gives (300 - 160) / 5 = 28, so the tops lie 28, 96, 164 and 232 below
        // the panel's top. The panels must have their final top and height by now.
        const int32_t gap = (panel->height - 4 * (*buttons)[0]->height) / 5;
        int32_t top = panel->top + gap;
        for (VCButton* button : *buttons) {
            button->top = top;
            top += button->height + gap;
        }
    }
    // The axes and the bar step are measured in panel pixels, so they are stale after a resize.
    // Rebuilding also drops the selected bar.
    BuildBands();
    SetSize(bgPanel_->width, bgPanel_->height);
}

// ---------------------------------------------------------------------------------------------------------
// Showing and buttons

void AnalyseFluidUI::HideViewers() {
    for (VCHTMLViewer* viewer : viewers_)
        kit::Show(viewer, false);
}

// Returns the panel to its state before any data. Clearing dataShown_ is what lets RunChain work
// again, and clearing textsDirty_ stops a pending text update for a bar that is gone. The caller
// sets chainStart_ itself.
void AnalyseFluidUI::ClearShown(bool loading) {
    crossX_ = crossYPer_ = crossYPbr_ = -1;
    crossShown_ = false;
    barRows_.clear();
    perBands_.clear();
    pbrBands_.clear();
    dataShown_ = false;
    textsDirty_ = false;
    selectedIndex_ = -1;
    HideViewers();
    if (loading)
        ShowLoading();
}

void AnalyseFluidUI::ShowAfresh() {
    ClearShown(false);
    // Pressed after the rows are cleared, so the handlers set the buttons and the window without
    // charting old data.
    PressKeptButtons();
    ShowLoading();
    chainStart_ = true;
}

// A hidden panel can skip the change because showing it starts afresh with whatever stock is then
// selected.
void AnalyseFluidUI::OnSelectedStockChanged(SelectedStock&, SelectedStock::Change change) {
    if (!IsVisible() || !ControlsComplete() || change != SelectedStock::Change::kStock)
        return;
    ClearShown(true);
    chainStart_ = true;
}

// Ratios and averages do not depend on the range, so only the bands are cut again from the rows
// already held.
void AnalyseFluidUI::DateRangeChanged() {
    HideViewers();
    BuildBands();
}

// ---------------------------------------------------------------------------------------------------------
// Builders

void AnalyseFluidUI::BuildBarRows() {
    if (!ControlsComplete())
        return;
    barRows_.clear();
    perBands_.clear();
    pbrBands_.clear();
    GameCenter* center = GameCenter::Instance();
    const std::vector<FluidRow> quarters = HeldQuarterRows(center, nullptr);
    // HeldQuarterRows has already set the caption. Past this point center is not null, as a null
    // one yields no quarters.
    if (quarters.empty())
        return;
    barRows_ = BuildFluidBarRows(ReadFluidBars(center->candleChartList1), quarters);
    if (barRows_.empty())
        GetText(noDataLabel_->caption, texts::kNoData);
    else
        ComputeAverages(window_);
}

// The averages run over the whole bar history before BuildBands cuts it to the range, so the first
// bar shown can already have a full window behind it.
void AnalyseFluidUI::ComputeAverages(int32_t w) {
    ComputeFluidAverages(barRows_, w);
    BuildBands();
}

void AnalyseFluidUI::BuildBands() {
    perBands_.clear();
    pbrBands_.clear();
    if (!ControlsComplete() || barRows_.empty())
        return;
    const int32_t range = FluidDownIndex(dateButtons_);
    // The last bar of the daily list: the bar rows end with it unless it came before the first quarter.
    GameCenter* center = GameCenter::Instance();
    int32_t lastDate = reportdata::KeyNumber(barRows_.back().key, 8);
    if (center) {
        const std::vector<FluidBar> bars = ReadFluidBars(center->candleChartList1);
        if (!bars.empty())
            lastDate = reportdata::KeyNumber(bars.back().date, 8);
    }
    // A last date of 20240315 with the second button down gives a cut-off of 20220315, and bars
    // after it are kept.
    BuildFluidBands(barRows_, FluidCutOff(lastDate, range), perBands_, pbrBands_);
    // The index points into the bands just replaced, so it is dropped even when the new ones turn
    // out empty.
    selectedIndex_ = -1;
    if (perBands_.empty()) {
        GetText(noDataLabel_->caption, texts::kNoData);
        return;
    }
    crossX_ = crossYPer_ = crossYPbr_ = -1;
    crossShown_ = false;
    ScaleAxes();
}

void AnalyseFluidUI::ScaleAxes() {
    perAxis_ = ScaleFluidAxis(perBands_, perPanel_->height);
    pbrAxis_ = ScaleFluidAxis(pbrBands_, pbrPanel_->height);
    // One step serves both charts because their rows share an index. A width of 720 with 240 rows
    // gives 3 pixels a bar; no rows give 0 rather than a division by zero.
    xStep_ = perBands_.empty() ? 0.0f
                               : static_cast<float>(perPanel_->width) / static_cast<float>(perBands_.size());
    xOrigin_ = 0.0f;
}

// ---------------------------------------------------------------------------------------------------------
// The request chain and messages

void AnalyseFluidUI::KeepChainSets() {
    // A failed reply is not shown: the step is asked again after the retry delay, a 401 after the token.
    KeepFigureChain(
        keeps_, *this, kFluidChain, stepSets_, [this] { return StockNo(); },
        [this](int32_t step) { OnStepAnswered(step); });
}

// Passes over steps whose data is already there, asks for the first one lacking and stops. Its
// answer resumes the walk through OnStepAnswered, so one step is asked at a time. When nothing is
// lacking, the charts are built at once.
void AnalyseFluidUI::RunChain(int32_t step) {
    const std::string stockNo = StockNo();
    GameCenter* center = GameCenter::Instance();
    if (stockNo.empty() || !center || dataShown_)
        return;
    for (; step < kStepCount; ++step) {
        const FigureChainStep& link = kFluidChain[step];
        if (link.PassedFor(*center, stockNo))
            continue;
        KeptSets::AskNow(stepSets_[static_cast<size_t>(step)]);
        return;
    }
    BuildBarRows();
    HideViewers();
    // Set even when no rows could be built, so the chain rests until ClearShown clears it.
    dataShown_ = true;
}

void AnalyseFluidUI::OnStepAnswered(int32_t step) {
    GameCenter* center = GameCenter::Instance();
    // Hidden, or about to start again, the panel waits; a list filed for a stock left goes no further.
    if (!IsVisible() || !ControlsComplete() || chainStart_ || !center ||
        kFluidChain[step].FiledForOther(*center, StockNo()))
        return;
    // An answer to the bars step goes on to the figures step, where RunChain stops if the charts
    // are already shown. An answer to the last step rebuilds them even then, so fresh figures
    // reach the charts.
    if (step + 1 < kStepCount) {
        RunChain(step + 1);
        return;
    }
    BuildBarRows();
    HideViewers();
    dataShown_ = true;
}

void AnalyseFluidUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    RunPending();
}

void AnalyseFluidUI::ResetForDay() {
    ClearShown(true);
    chainStart_ = true;
}

// ---------------------------------------------------------------------------------------------------------
// Cross-hair

void AnalyseFluidUI::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    if (!ControlsComplete())
        return;
    // A second double click puts the cross-hair away. Mouse moves are ignored until SelectBarAt
    // sets crossShown_ again.
    if (crossShown_) {
        crossShown_ = false;
        HideViewers();
        return;
    }
    for (VCHTMLViewer* viewer : viewers_)
        kit::Show(viewer, true);
    pointerX_ = args.x;
    SelectBarAt();
}

void AnalyseFluidUI::OnChartMouseMove(VisualComponent*, const VCEventArgs& args) {
    if (!crossShown_ || !ControlsComplete())
        return;
    pointerX_ = args.x;
    SelectBarAt();
}

void AnalyseFluidUI::SelectBarAt() {
    const int32_t count = static_cast<int32_t>(perBands_.size());
    // One index is used in both band lists below, so they must be equally long.
    if (count == 0 || pbrBands_.size() != perBands_.size())
        return;
    const float width = static_cast<float>(perPanel_->width);
    const float x = static_cast<float>(pointerX_);
    const int32_t found = FluidBarAt(count, xOrigin_, xStep_, width, x);
    // A position that matches no bar keeps the previous selection and cross-hair.
    if (found < 0)
        return;
    const size_t i = static_cast<size_t>(found);
    selectedIndex_ = found;
    // The line stands in the middle of the bar's slot: bar 10 at 3 pixels a bar gives 10.5 x 3 =
    // 31.5, cut to 31.
    crossX_ = static_cast<int32_t>(xOrigin_ + (static_cast<float>(found) + 0.5f) * xStep_);
    crossYPer_ = static_cast<int32_t>(FluidValueY(perAxis_, perBands_[i].price, perPanel_->height));
    crossYPbr_ = static_cast<int32_t>(FluidValueY(pbrAxis_, pbrBands_[i].price, pbrPanel_->height));
    crossPricePer_ = perBands_[i].price;
    crossPricePbr_ = pbrBands_[i].price;
    xLabel_->caption = perBands_[i].key;
    // The viewer texts are written in the next Update, so a burst of mouse moves costs one
    // rewrite.
    textsDirty_ = true;
    crossShown_ = true;
}
