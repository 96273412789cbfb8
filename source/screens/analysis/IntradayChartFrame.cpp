// The frame, modes, clock, captions, asks and shared messages of the intraday chart panels.
#include "screens/analysis/IntradayChartFrame.h"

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
#include "globalfunc/MarketRules.h"
#include "net/NyrelStockStompClient.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"
#include "ui/UIMessage.h"

namespace charts {

// The background panel is fitted first, because the bottom edge and the full-size heights below
// are read from it. ShowModePanes takes the full-size price pane's height as set here, so after a
// change of rectangle it has to run after this function.
int32_t FitFrame(UI& panel, const FrameControls& frame, int32_t firstAligned) {
    kit::FillRequestedRect(panel, frame.bgPanel);
    const int32_t bottom = frame.bgPanel->top + frame.bgPanel->height;
    AlignSwitches(frame, firstAligned);
    frame.fullBasePanel->height = frame.bgPanel->height;
    // The price pane gets what is left below its top once the time axis strip and the button row
    // have their room. With a bottom of 600, a pane top of 40, a strip of 20 and a button of 30
    // the height is 510, and ShowModePanes then puts the button at 570, ending exactly at 600. A
    // frame too low for all this gives 0 instead of a negative height.
    frame.fullRealPanel->height =
        std::max(0, bottom - (frame.fullRealPanel->top + frame.xPanel->height + frame.fullButton->height));
    return bottom;
}

// Works from right to left, since each box's place is derived from the one to its right. The last
// switch is placed even when `firstAligned` lies beyond it, and a negative `firstAligned` counts
// as 0.
void AlignSwitches(const FrameControls& frame, int32_t firstAligned) {
    if (frame.switches.empty())
        return;
    const int32_t right = frame.realTimePanel->left + frame.realTimePanel->width;
    VCCheckBox* last = frame.switches.back();
    last->left = right - last->GetTotalWidth();
    // The size is made signed before 2 is taken off, so a single switch gives -1 and the loop
    // doesn't run. With the right neighbour at 420, a box of width 20 and total width 70 goes to
    // 330 and ends at 400, one box width short of the neighbour.
    for (int32_t i = static_cast<int32_t>(frame.switches.size()) - 2; i >= std::max(0, firstAligned); --i) {
        VCCheckBox* box = frame.switches[static_cast<size_t>(i)];
        box->left = frame.switches[static_cast<size_t>(i + 1)]->left - (box->width + box->GetTotalWidth());
    }
}

// Only visibility and vertical places change here; the mode itself is read from the button's
// `down` state, so this has to run again after each change of that state.
void ShowModePanes(const FrameControls& frame) {
    int32_t y = 0;
    if (frame.fullButton->down) {
        frame.realTimePanel->Hide();
        frame.realTimeVolumePanel->Hide();
        frame.fullBasePanel->Show();
        frame.fullRealPanel->Show();
        // The volume pane lies inside the price pane, over its lowest quarter. With a price pane
        // at 40 and 510 high, the volume pane is 127 high (integer division) and starts at 423, so
        // both end at 550.
        frame.fullVolumePanel->height = frame.fullRealPanel->height / 4;
        frame.fullVolumePanel->top =
            frame.fullRealPanel->top + frame.fullRealPanel->height - frame.fullVolumePanel->height;
        frame.fullVolumePanel->Show();
        y = frame.fullRealPanel->top + frame.fullRealPanel->height + frame.xPanel->height;
    } else {
        y = frame.realTimePanel->top + frame.realTimePanel->height + frame.xPanel->height;
        frame.realTimePanel->Show();
        frame.realTimeVolumePanel->Show();
        frame.fullBasePanel->Hide();
        frame.fullRealPanel->Hide();
        frame.fullVolumePanel->Hide();
    }
    frame.fullButton->top = y;
    for (VCCheckBox* box : frame.switches)
        box->top = y;
}

// For a pane 450 wide and a count of 6, the marks "09:00" to "13:00" stand at 0, 100, 200, 300 and
// 400, and the sixth, without text, at 450. A count of 0 or less gives no marks.
std::vector<AxisLabel> HourMarks(int32_t paneWidth, int32_t count) {
    std::vector<AxisLabel> marks(static_cast<size_t>(std::max(0, count)));
    if (marks.empty())
        return marks;
    // The bound is written as `i + 1 < size` to leave out the closing mark, which is set after the
    // loop; a count of 1 gives that mark alone.
    for (size_t i = 0; i + 1 < marks.size(); ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%02d:00", 9 + static_cast<int32_t>(i));
        marks[i].text = text;
        // The hours of a 270-minute day: 4.5 hours span the pane.
        marks[i].position =
            static_cast<int32_t>(static_cast<float>(static_cast<int32_t>(i) * paneWidth) / 4.5f);
    }
    marks.back().position = paneWidth;
    return marks;
}

// A NaN step must not reach the sum, as the phase would then stay NaN on every later frame.
void AdvanceBlink(float& phase, float dt) {
    if (!std::isfinite(dt) || dt <= 0.0f)
        return;
    phase += dt;
    // The remainder is taken instead of subtracting 2 once, so a long pause between frames still
    // lands in range: 1.9 plus 4.3 gives 6.2, which becomes 0.2.
    if (phase >= 2.0f)
        phase = std::fmod(phase, 2.0f);
}

// A dynamic_cast of a null pointer gives null, so a missing control passes through both tests to
// false without a check of its own.
bool IsToggleOn(const VisualComponent* toggle) {
    if (const auto* button = dynamic_cast<const VCButton*>(toggle))
        return button->down;
    if (const auto* box = dynamic_cast<const VCCheckBox*>(toggle))
        return box->checked;
    return false;
}

void SetCaptions(std::span<VCLabel* const> labels, int32_t textId) {
    for (VCLabel* label : labels) {
        if (label)
            GetText(label->caption, textId);
    }
}

int32_t DayResetCaption() {
    return IsBetween0830And0900() ? texts::kNoData : texts::kLoading;
}

void ShowChartsEmpty(std::span<VCLabel* const> noDataLabels) {
    for (const size_t pane : {size_t{2}, size_t{0}}) {
        if (pane < noDataLabels.size() && noDataLabels[pane])
            GetText(noDataLabels[pane]->caption, texts::kNoData);
    }
}

void ScrollListTo(VCListBox* list, bool end) {
    if (list && list->verticalBar)
        list->verticalBar->position = end ? list->verticalBar->max : 0;
}

// The flag is cleared before the set is asked, so one raised flag sends one ask. `requested` stays
// set afterwards, which makes AskHistoriesAfter wait for the end of a period instead of asking at
// each new bar.
bool TakeAsk(bool& ask, KeepId set, bool* requested) {
    if (!std::exchange(ask, false))
        return false;
    KeptSets::AskNow(set);
    if (requested)
        *requested = true;
    return true;
}

// While there are no records the ask stays due and is tried again on the next call. Once there are
// some it is cleared before the span is tested, so records without a span don't keep it pending.
// The `from` and `to` texts serve only that test; AskNow is given just the set.
void TakeSellBuyAsk(IntradayPanelState& panel, KeepId set) {
    if (!panel.sellBuyAsk_ || panel.minuteRecords.empty())
        return;
    panel.sellBuyAsk_ = false;
    std::string from, to;
    if (SellBuySpan(panel.minuteRecords.front().label, panel.minuteRecords.back().label, from, to))
        KeptSets::AskNow(set);
}

// A newest bar at 600 s closes a 5-minute period but not a 30-minute one, so it raises `ask5`, and
// `ask30` only if that history was not requested yet; 1800 s raises both. The flags are only
// raised here, and an ask still waiting is never withdrawn.
void AskHistoriesAfter(int32_t newestSeconds, bool requested5, bool requested30, bool& ask5, bool& ask30) {
    if (newestSeconds % 300 == 0 || !requested5)
        ask5 = true;
    if (newestSeconds % 1800 == 0 || !requested30)
        ask30 = true;
}

// The early return for an empty list also protects `bars.back()`, which needs at least one bar,
// and leaves the pending flags as they were. The last bar is taken as the newest, so the bars must
// come in time order.
void TakeMinuteBars(IntradayPanelState& panel, const std::vector<SelectedStock::MinuteBar>& bars,
                    std::span<VCLabel* const> noDataLabels) {
    if (bars.empty()) {
        ShowChartsEmpty(noDataLabels);
        return;
    }
    AskHistoriesAfter(bars.back().secondsFrom0900, panel.ema5Requested, panel.ema30Requested, panel.ema5Ask_,
                      panel.ema30Ask_);
    // Nothing is rebuilt or sent within the notice; these fields only mark the work as due. The
    // buy/sell ask is raised along with the rebuild because TakeSellBuyAsk reads its span from the
    // first and last minute records.
    panel.rebuildPending = true;
    panel.flowReloadCountdown = IntradayPanelState::kNextFrame;
    panel.sellBuyAsk_ = true;
}

// Only `steps.other` may be left empty. The other four steps are called without a check, and
// calling an empty std::function throws, so a panel must supply each of them.
void TakeStockChange(const CustomUI& panel, IntradayPanelState& state, const SelectedStock& changed,
                     SelectedStock::Change change, bool& candleAsk, std::span<VCLabel* const> noDataLabels,
                     const StockChangeSteps& steps) {
    if (!panel.IsVisible() || !panel.ControlsComplete())
        return;
    switch (change) {
        case SelectedStock::Change::kStock:
            // The shared day state is reset before the panel's own step, so whatever that step
            // sets in the state is not wiped again by the reset.
            state.TakeAnotherStock();
            candleAsk = true;
            steps.anotherStock();
            break;
        case SelectedStock::Change::kQuote:
        case SelectedStock::Change::kTicks:
            steps.liveMinute();
            break;
        case SelectedStock::Change::kMinuteBars:
            TakeMinuteBars(state, changed.GetMinuteBars(), noDataLabels);
            break;
        case SelectedStock::Change::kNoData:
            steps.noData();
            break;
        case SelectedStock::Change::kLargeTrades:
            steps.flows();
            break;
        default:
            if (steps.other)
                steps.other(change);
            break;
    }
}

// Visibility is tested when a reply or failure arrives, not when the set is made, so one
// registration serves the panel through hiding and showing. Any `changed` or `failed` handler
// already in `data` is replaced. Both handlers hold the panel by reference, so it must outlive the
// set.
KeptData HeardWhileShown(KeptData data, CustomUI& panel, std::function<void()> changed) {
    data.changed = [&panel, changed = std::move(changed)] {
        if (panel.IsVisible() && panel.ControlsComplete())
            changed();
    };
    data.failed = [&panel](int32_t status) {
        if (panel.IsVisible() && panel.ControlsComplete())
            panel.ShowErrorCode(status);
    };
    return data;
}

// The symbol is fetched by a call at each send, so an ask after a change of stock goes out for the
// new one. Histories of different periods share one message id, so the tag handed on must be the
// set's own for it to know its reply. The reply handlers are left to the caller, for example
// through HeardWhileShown.
KeptData MinuteHistoryRequest(const std::string& owner, std::function<std::string()> symbol, int32_t period) {
    KeptData history;
    history.name = owner + " " + std::to_string(period) + "-minute history";
    history.message = GameCenter::kMsgMinuteKLineHistory;
    history.firstDelay = KeptSets::kOnDemand;
    history.send = [symbol = std::move(symbol), period](GameCenter& center, const std::string& tag) {
        return center.RequestMinuteKLineHistory(period, symbol(), false, false, tag);
    };
    return history;
}

// For a candle chart reply nothing is done here except claiming it: `p2` of 1 returns true, and
// any other value returns false so that the caller can go on handling the message.
bool TakeSharedMessage(const UIMessage& message, std::string& subscription, bool& pending) {
    switch (message.id) {
        case NyrelStockStompClient::kMsgFivePrice:
        case NyrelStockStompClient::kMsgError:
            return charts::TakeFivePriceMessage(message, subscription, pending);
        case GameCenter::kMsgCandleChart:
            return message.p2 == 1;
        default:
            return false;
    }
}

}  // namespace charts

// Controls that take the panel's own handlers, such as the price and volume panes, are not bound
// here; the panel has to bind them itself before it calls RequireShared.
void IntradayChartControls::BindTemplates(UI* panel) {
    xPanel_ = kit::Hidden(kit::Bind(panel, "XPanel"));
    yPanel_ = kit::Hidden(kit::Bind(panel, "YPanel"));
    mainLabel_ = kit::Hidden(kit::Bind<VCLabel>(panel, "MainLabel"));
    shinePanel_ = kit::Hidden(kit::Bind(panel, "ShinePanel"));
    shineCenterPanel_ = kit::Hidden(kit::Bind(panel, "ShineCenterPanel"));
    dotPanel_ = kit::Hidden(kit::Bind(panel, "DotPanel"));
    dotPanel2_ = kit::Hidden(kit::Bind(panel, "DotPanel2"));
    numLabel_ = kit::Hidden(kit::Bind<VCLabel>(panel, "NumLabel"));
    dateLabel_ = kit::Hidden(kit::Bind<VCLabel>(panel, "DateLabel"));
    markLabel_ = kit::Hidden(kit::Bind<VCLabel>(panel, "MarkLabel"));
    xLabel_ = kit::Hidden(kit::Bind<VCLabel>(panel, "XLabel"));
    yLabel_ = kit::Hidden(kit::Bind<VCLabel>(panel, "YLabel"));
    fullBasePanel_ = kit::Hidden(kit::Bind(panel, "FullBasePanel"));
    depthTemplates_ = charts::FindDepthTemplates(panel);
    // The layout counts these labels from 1 and the array from 0: index 0 serves the price pane, 1
    // the five-price panel and 2 the volume pane. RequireShared asks for the first three only, so
    // code using the fourth has to allow for null.
    for (size_t i = 0; i < noDataLabels_.size(); ++i)
        noDataLabels_[i] = kit::Hidden(kit::Bind<VCLabel>(panel, "NoDataLabel" + std::to_string(i + 1)));
    bigBasePanel_ = kit::Bind(panel, "BigBasePanel");
    largeNameLabel_ = kit::Hidden(kit::Bind<VCHTMLViewer>(panel, "LargeNameLabel"));
    detailBasePanel_ = kit::Bind(panel, "DetailBasePanel");
}

// The list takes the pointers as they are at the time of the call, so it must be filled after all
// binding is done; a control bound later would still be listed as null.
void IntradayChartControls::RequireShared(kit::Required& required) const {
    required.insert(required.end(), {{"BgPanel", bgPanel_},
                                     {"XPanel", xPanel_},
                                     {"RealTimePanel", realTimePanel_},
                                     {"RealTimeVolumePanel", realTimeVolumePanel_},
                                     {"NumLabel", numLabel_},
                                     {"DateLabel", dateLabel_},
                                     {"MarkLabel", markLabel_},
                                     {"XLabel", xLabel_},
                                     {"YLabel", yLabel_},
                                     {"FullButton", fullButton_},
                                     {"FullBasePanel", fullBasePanel_},
                                     {"FullRealPanel", fullRealPanel_},
                                     {"FullVolumePanel", fullVolumePanel_},
                                     {"FivePricePanel", fivePricePanel_},
                                     {"GreenPanel", depthTemplates_.greenPanel},
                                     {"RedPanel", depthTemplates_.redPanel},
                                     {"BuyPanel", depthTemplates_.buyPanel},
                                     {"SellPanel", depthTemplates_.sellPanel},
                                     {"BuyVLabel", depthTemplates_.buyVLabel},
                                     {"SellVLabel", depthTemplates_.sellVLabel},
                                     {"BuyLabel", depthTemplates_.buyLabel},
                                     {"SellLabel", depthTemplates_.sellLabel},
                                     {"Description", description_},
                                     {"LockButton", lockButton_},
                                     {"ModeButton", modeButton_},
                                     {"CdpButton", cdpButton_},
                                     {"BigBasePanel", bigBasePanel_},
                                     {"BigPanel", bigPanel_},
                                     {"NetFundsPanel", netFundsPanel_},
                                     {"DetailBasePanel", detailBasePanel_},
                                     {"DetailListBox", detailListBox_},
                                     {"NoDataLabel1", noDataLabels_[0]},
                                     {"NoDataLabel2", noDataLabels_[1]},
                                     {"NoDataLabel3", noDataLabels_[2]}});
}

// The values are in the order of FrameControls' fields, and several share a type, so a swap would
// still compile. The switches are not copied: the caller's array must live as long as the returned
// frame is used.
charts::FrameControls IntradayChartControls::FrameWith(std::span<VCCheckBox* const> switches) const {
    return {bgPanel_,       xPanel_,        realTimePanel_,   realTimeVolumePanel_,
            fullBasePanel_, fullRealPanel_, fullVolumePanel_, fullButton_,
            switches};
}

// The half label leaves room for the top price label, which is centred on the plot's first line.
// With a pane top of 100, a headline of 24, a button of 30 and a label of 16 the plot starts at
// 138 and its label at 130. The painters and the cross-hair must share this origin, or the lines
// would not meet the prices.
int32_t IntradayChartControls::ChartTopOf(const VisualComponent* pane) const {
    return pane->top + std::max(description_->height, modeButton_->height) + numLabel_->height / 2;
}

void IntradayChartControls::SetNoDataCaptions(int32_t textId) {
    charts::SetCaptions(noDataLabels_, textId);
}

// `chart` is filled whatever the result. There are two ways to get false: no minute plotted, which
// draws the caption, or minutes without a volume axis, which leaves the grids alone and draws no
// caption.
bool IntradayChartControls::PaintPriceFrame(const IntradayPanelState& state, const VisualComponent& pane,
                                            const std::vector<AxisLabel>& priceLabels,
                                            const std::vector<AxisLabel>& timeLabels,
                                            charts::IntradayChart& chart) const {
    const int32_t chartTop = ChartTopOf(&pane);
    const int32_t chartBottom = pane.top + pane.height;
    // The label's top is set before the grids are painted, because the label is handed to that
    // painter as its template.
    numLabel_->top = chartTop - numLabel_->height / 2;
    bool plotted = false;
    chart = state.PriceChartOf(pane, chartTop, plotted);
    // The cross-hair's price box is drawn over the axis where the chart draws its lines.
    charts::PaintAxisGrids(
        chart,
        plotted && state.volumeAxisMax > 0
            ? state.LabelsBesideCrosshair(chart, priceLabels, chartTop, numLabel_->height, yPanel_->height)
            : priceLabels,
        timeLabels, IsOn(modeButton_), numLabel_, dateLabel_,
        chartBottom + xPanel_->height - dateLabel_->height);
    if (!plotted) {
        VCLabel* noData = noDataLabels_[0];
        kit::DrawPlacedClipped(noData, noData->left, noData->top);
        return false;
    }
    return state.volumeAxisMax > 0;
}

void IntradayChartControls::PaintPaneCrosshair(const IntradayPanelState& state,
                                               const charts::IntradayChart& chart,
                                               const VisualComponent& pane, const float* colour) const {
    // Negative coordinates mean the cross-hair has no place on the pane; PlaceCrosshairOn stores
    // -1 as the height when the price can't be placed.
    if (!state.crosshairActive || state.crosshairX < 0 || state.crosshairY < 0)
        return;
    if (colour)
        GLSetColor(colour);
    const float x = static_cast<float>(pane.left) + static_cast<float>(state.crosshairX);
    const float y = static_cast<float>(ChartTopOf(&pane) + state.crosshairY);
    charts::PaintCrosshair(chart, x, y, static_cast<float>(pane.top), pane.top + pane.height,
                           {xPanel_, xLabel_, yPanel_, yLabel_});
}

// The corrected index is written back to the state, so later reads agree with the minute shown.
// The returned reference points into the state and must not be kept across a rebuild of the
// records.
const MinuteRecord& IntradayChartControls::PlaceCrosshairOn(IntradayPanelState& state, float perSecond,
                                                            float offset) const {
    // A rebuild may have shortened the series since the index was taken: the newest minute stands in.
    const auto count = static_cast<int32_t>(state.minuteRecords.size());
    // A negative index stands for the live minute, and a negative time in `liveRecord` means there
    // is none. After a rebuild from 200 to 150 records, an index of 180 becomes 149.
    if (state.crosshairIndex >= count || (state.crosshairIndex < 0 && state.liveRecord.time < 0))
        state.crosshairIndex = count - 1;
    const MinuteRecord& minute = state.crosshairIndex < 0
                                     ? state.liveRecord
                                     : state.minuteRecords[static_cast<size_t>(state.crosshairIndex)];
    const VisualComponent* lower = fullRealPanel_->visible ? fullRealPanel_ : realTimePanel_;
    const int32_t plotHeight = lower->top + lower->height - ChartTopOf(realTimePanel_);
    // The added half puts the line in the middle of the minute's slot: time 10 at a scale of 2
    // with an offset of 5 gives 26, where the slot runs from 25 to 27.
    state.crosshairX = static_cast<int32_t>((static_cast<float>(minute.time) + 0.5f) * perSecond + offset);
    const double range = state.priceTop - state.priceBottom;
    // Prices grow upwards and pixels downwards, so the distance is measured from the top price:
    // with a range of 100 to 110, a close of 107.5 and a plot of 200 the line is 50 down. An empty
    // range would divide by zero and gives -1 instead.
    const double y = range > 0.0 ? (state.priceTop - minute.close) * plotHeight / range : -1.0;
    // Converting a NaN or a value too large for the integer is undefined in C++, so both are
    // caught first and turned into -1, which keeps the cross-hair from being painted.
    state.crosshairY = std::isfinite(y) && std::fabs(y) < 1e9 ? static_cast<int32_t>(y) : -1;
    // The time is the five characters from index 11, so a label must have at least 16 for it to be
    // complete; a shorter one leaves the box empty.
    xLabel_->caption = minute.label.size() >= 16 ? minute.label.substr(11, 5) : std::string();
    GetText(yLabel_->caption, texts::kOneDecimal, minute.close);
    return minute;
}

void IntradayChartControls::LayOutCrosshairFlowLegends(
    IntradayPanelState& state, float perSecond, float offset,
    const std::array<HTMLDocument*, charts::kLegendCount>& documents) const {
    if (state.crosshairFlowIndex < 0 ||
        state.crosshairFlowIndex >= static_cast<int32_t>(state.flowRecords.size()))
        return;
    const FlowRecord& flow = state.flowRecords[static_cast<size_t>(state.crosshairFlowIndex)];
    state.crosshairFlowX = static_cast<int32_t>((static_cast<float>(flow.time) + 0.5f) * perSecond + offset);
    const std::array<std::string, charts::kLegendCount> legends =
        charts::LegendTexts(state.flowRecords, state.crosshairFlowIndex, charts::StepsAreDifferences());
    for (size_t i = 0; i < legends.size(); ++i)
        charts::LayOut(largeNameLabel_, documents[i], legends[i]);
}

void IntradayChartControls::TakeFivePrices(IntradayPanelState& state, const UIManager* manager,
                                           const std::string& symbol,
                                           bool (*subscribe)(const std::string& symbol, std::string& id)) {
    // The order of the conditions matters: the levels are read only when the feed is due, and the
    // caption changes only after a successful read. It is set even when levels came, which does no
    // harm as PaintDepthPanel draws it only for a book empty on both sides.
    if (charts::FivePriceDue(manager, symbol, subscribe, state.fivePriceSubscription,
                             state.fivePricePending) &&
        state.ReadFivePrices(symbol) && noDataLabels_[1])
        GetText(noDataLabels_[1]->caption, texts::kNoData);
}

void IntradayChartControls::PaintDepthPanel(const IntradayPanelState& state,
                                            const SelectedStock* stock) const {
    // Both sides must be empty for the caption to take over; a book with bids only or asks only is
    // still painted.
    if (state.bidLevels.empty() && state.askLevels.empty()) {
        if (VCLabel* label = noDataLabels_[1])
            kit::DrawPlacedClipped(label, label->left, label->top);
        return;
    }
    // The templates are copied so that the panel can be filled in for this one painting while the
    // member stays unchanged, as this const method requires.
    DepthPanelControls controls = depthTemplates_;
    controls.panel = fivePricePanel_;
    const DepthBook book{state.bidLevels, state.askLevels, state.bidVolumeTotal, state.askVolumeTotal,
                         state.levelVolumeMax};
    charts::PaintFivePrice(controls, book, stock, state.refPrice);
}
