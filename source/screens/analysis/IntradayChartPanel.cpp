// The screen the intraday chart panels are: the stock they follow, the five-price subscriber, opening and
// the handlers of the trade list and the lock button.
#include "screens/analysis/IntradayChartPanel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCListBox.h"
#include "controls/html/HTMLDocument.h"
#include "datacenter/KLineRecords.h"
#include "foundation/GuardedList.h"
#include "screens/stock/DepthTradeList.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"
#include "ui/ScrollController.h"
#include "ui/TextIds.h"

namespace {

// Bars count from 0, so index 22 is the 23rd bar. The index must stay one below kEmaSeedCount:
// EmaSeed23 sums that many bars once it reaches this index.
constexpr int32_t kEmaSeedIndex = 22;  // the 23rd bar carries the first value
constexpr int32_t kEmaSeedCount = 23;

}  // namespace

void IntradayChartPanel::SetSubscriber(Subscriber subscriber) {
    SetFivePriceSubscriber(subscriber);
}

// Returns the address of the fixed function SubscribeFivePrice, not the pointer last given to
// SetSubscriber. Update hands it to TakeFivePrices.
IntradayChartPanel::Subscriber IntradayChartPanel::CurrentSubscriber() {
    return &SubscribeFivePrice;
}

IntradayChartPanel::IntradayChartPanel(SelectedStock* selected) : stock_(selected) {
    // A time of -1 marks that there is no live minute; ReadMinuteRecords puts the same mark back
    // after each rebuild.
    liveRecord.time = -1;
    // A null model is allowed: no client is registered, and the accessors below fall back to empty
    // text or 0.
    if (stock_)
        stockSubscription_ = stock_->AddClient(this);
}

// The derived panel's document arrays are already destroyed here. documents_ holds only spans over
// them, so a loop over it in this destructor would touch dead memory; the documents are let go in
// OnClose.
IntradayChartPanel::~IntradayChartPanel() = default;

void IntradayChartPanel::OnResize(int32_t width, int32_t height) {
    ResizeFrom(width, height, 0, 0, 0);
}

void IntradayChartPanel::ResizeFrom(int32_t width, int32_t height, int32_t designWidth, int32_t designHeight,
                                    int32_t firstAlignedSwitch) {
    ScaleLayout(width, height, designWidth, designHeight);
    if (!ControlsComplete())
        return;
    // FitFrame returns the frame's bottom, which LayOutPanes needs. The panel's size is read from
    // the background only afterwards, so it includes any change these two steps make to it.
    LayOutPanes(charts::FitFrame(*this, Frame(), firstAlignedSwitch));
    SetSize(bgPanel_->width, bgPanel_->height);
}

std::span<VCCheckBox* const> IntradayChartPanel::SeriesSwitches() const {
    return {};
}

void IntradayChartPanel::AttachToLayout(UIBindings* bindings) {
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    // Tested here because the layout may still lack the list at this point; the completeness flag
    // is set only in CompleteLayout.
    if (detailListBox_)
        AddWheelTarget(detailListBox_, detailListBox_->verticalBar);
}

void IntradayChartPanel::CompleteLayout(const kit::Required& own) {
    kit::Required required;
    RequireShared(required);
    required.insert(required.end(), own.begin(), own.end());
    const bool complete = kit::AllBound(*this, required);
    // The flag is set even when false, because Update, OnMessage, OnVisibleChanged and the
    // painters return early on it. It is set before KeepRequestSets, so that hook already sees the
    // layout as whole.
    SetControlsComplete(complete);
    if (complete)
        KeepRequestSets();
}

// Only spans are stored, so the arrays passed in must stay in place for as long as the panel may
// clear or close. An array of four slots gives four documents but one entry in documents_.
void IntradayChartPanel::MakeDocuments(std::initializer_list<DocumentSlots> families) {
    for (const DocumentSlots family : families) {
        for (auto& document : family)
            document = std::make_unique<HTMLDocument>();
        documents_.push_back(family);
    }
}

void IntradayChartPanel::ClearDocuments() {
    for (const DocumentSlots family : documents_) {
        for (const auto& document : family) {
            if (document)
                document->ClearLines();
        }
    }
}

void IntradayChartPanel::OnClose() {
    // The request sets go first, while the documents still exist. documents_ keeps its spans after
    // the loop, so a later ClearDocuments meets null slots and relies on its null test.
    keeps_.ReleaseAll();
    for (const DocumentSlots family : documents_) {
        for (auto& document : family)
            document.reset();
    }
    CustomUI::OnClose();
}

void IntradayChartPanel::ClearDay() {
    // The list is used without a null test, so a caller must know the layout is complete, as
    // OnMessage does.
    detailListBox_->SetItems({});
    ClearDocuments();
    SetNoDataCaptions(charts::DayResetCaption());
}

bool IntradayChartPanel::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

std::string IntradayChartPanel::Symbol() const {
    return stock_ ? stock_->GetStockNo() : std::string();
}

const std::string& IntradayChartPanel::TradeTime() const {
    // The function returns a reference, so the empty fallback has to outlive the call; a local or
    // temporary string would leave it dangling.
    static const std::string none;
    return stock_ ? stock_->GetLastMatchTime() : none;
}

void IntradayChartPanel::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    // Runs even without a stock number, unlike the steps after the symbol test.
    TakePending(dt);
    const std::string symbol = Symbol();
    if (symbol.empty())
        return;
    TakeFivePrices(*this, GetManager(), symbol, CurrentSubscriber());
    TakeAsks(symbol, dt);
    // The flag is cleared before the rebuild, so several ticks within one frame cost one rebuild
    // and a request raised meanwhile waits for the next frame. Without a stock number this line is
    // not reached and the flag stays set.
    if (std::exchange(tickListPending, false))
        RebuildTradeList();
}

void IntradayChartPanel::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    lockButton_->Hide();
    TakeShown();
    ShowAfresh();
    // Set after ShowAfresh, so the ask stands whatever that hook did with the flag.
    candleAsk_ = true;
}

IntradayChartPanel::ShownDay IntradayChartPanel::CaptionShownDay() {
    // The waiting caption is written first and stays for both kWaiting and kTrading; only the
    // no-data case replaces it.
    SetNoDataCaptions(charts::DayResetCaption());
    if (Symbol().empty() || (stock_ && stock_->HasNoData())) {
        SetNoDataCaptions(texts::kNoData);
        return ShownDay::kNoData;
    }
    if (TradeTime().empty())
        return ShownDay::kWaiting;
    // Nothing is read or requested here. The countdown and flags are only set, and only once the
    // day has a match; TakeHistoryAsks later takes the two history flags.
    flowReloadCountdown = kNextFrame;
    sellBuyAsk_ = ema5Ask_ = ema30Ask_ = true;
    return ShownDay::kTrading;
}

void IntradayChartPanel::OnMessage(const UIMessage& message, bool* handled) {
    // Hidden, the panel takes nothing, not even what its base would.
    if (!IsVisible() || !ControlsComplete())
        return;
    // A shared message does not end the handler: it still passes to TakeOwnMessage, with *handled
    // already true.
    if (charts::TakeSharedMessage(message, fivePriceSubscription, fivePricePending))
        *handled = true;
    if (message.id == kMsgDayReset) {
        ResetDay();
        ClearDay();
    } else {
        TakeOwnMessage(message, handled);
    }
    // The day reset does not set *handled itself, so unless an earlier step did, CustomUI receives
    // that message too.
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

void IntradayChartPanel::TakeOwnMessage(const UIMessage&, bool*) {}

void IntradayChartPanel::OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) {
    // Each step is bound to a hook through this, so a derived override runs. Which step fits which
    // change is decided in TakeStockChange.
    charts::StockChangeSteps steps;
    steps.anotherStock = [this] { ForgetShownStock(); };
    steps.liveMinute = [this] { RefreshLiveMinute(); };
    steps.noData = [this] { SetNoDataCaptions(texts::kNoData); };
    steps.flows = [this] { ReloadFlowRecords(); };
    steps.other = [this](SelectedStock::Change other) { TakeOtherChange(other); };
    charts::TakeStockChange(*this, *this, changed, change, candleAsk_, noDataLabels_, steps);
}

void IntradayChartPanel::TakeOtherChange(SelectedStock::Change) {}

void IntradayChartPanel::KeepDaySets(std::function<void()> dayBars) {
    const std::string name = GetClassName();
    // The symbol is passed as a function, so the stock number is read when it is called and not
    // fixed when the set is kept.
    auto symbol = [this] { return Symbol(); };
    candleSet_ = keeps_.Keep(charts::HeardWhileShown(charts::DayBarsRequest(name, symbol, kDayBarCount),
                                                     *this, std::move(dayBars)));
    sellBuySet_ = keeps_.Keep(charts::HeardWhileShown(charts::SellBuyRequest(name, symbol, &minuteRecords),
                                                      *this, [this] { ReloadFlowRecords(); }));
}

void IntradayChartPanel::KeepMinuteHistories(std::function<void(int32_t period)> built) {
    const std::string name = GetClassName();
    auto symbol = [this] { return Symbol(); };
    for (const int32_t period : {5, 30}) {
        (period == 5 ? ema5Set_ : ema30Set_) = keeps_.Keep(charts::HeardWhileShown(
            charts::MinuteHistoryRequest(name, symbol, period), *this, [built, period] { built(period); }));
    }
}

bool IntradayChartPanel::TakeDayBarsAsk(const std::string& symbol) {
    // The flag is cleared whatever follows, so one raise leads to at most one request. False means
    // either that no ask was due or that the bars were just asked for; in the second case they
    // arrive through the dayBars callback given to KeepDaySets.
    if (!std::exchange(candleAsk_, false))
        return false;
    if (charts::DayBarsHeldFor(symbol))
        return true;
    KeptSets::AskNow(candleSet_);
    return false;
}

void IntradayChartPanel::TakeHistoryAsks() {
    charts::TakeAsk(ema5Ask_, ema5Set_, &ema5Requested);
    charts::TakeAsk(ema30Ask_, ema30Set_, &ema30Requested);
}

void IntradayChartPanel::ReloadFlowRecords() {
    // The records must be read before rescaling, since the scales are computed from flowRecords.
    ReadFlowRecords();
    RescaleFlows();
}

void IntradayChartPanel::RescaleFlows() {
    // PaintLargeOrderPane passes the same StepsAreDifferences() when it draws. Both must agree, or
    // the scale would not match what is drawn.
    flowScales_ = charts::Scale(flowRecords, charts::StepsAreDifferences());
    ShowLatestMinute();
}

void IntradayChartPanel::OnChartPointerMove(VisualComponent*, const VCEventArgs& args) {
    if (charts::CrosshairMove(crosshairActive, pointerX, pointerY, args.x, args.y) ==
        charts::CrosshairStep::kPick)
        PickRecordsAtPointer();
}

void IntradayChartPanel::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    switch (charts::CrosshairDoubleClick(crosshairActive, pointerX, pointerY, args.x, args.y)) {
        case charts::CrosshairStep::kPick:
            ShowCrosshairLock(true);
            PickRecordsAtPointer();
            break;
        case charts::CrosshairStep::kNewest:
            ShowCrosshairLock(false);
            ShowLatestMinute();
            break;
        case charts::CrosshairStep::kNone:
            break;
    }
}

void IntradayChartPanel::ShowCrosshairLock(bool) {}

void IntradayChartPanel::OnFivePricePaint(VisualComponent* sender, const VCEventArgs&) {
    if (sender != fivePricePanel_ || !ControlsComplete())
        return;
    PaintDepthPanel(*this, stock_);
}

charts::PaneControls IntradayChartPanel::FlowPaneOf(VisualComponent* pane) const {
    // Flow panes share the no-data label at index 2. realTimePanel_ is dereferenced untested, so
    // the two painters below check ControlsComplete() first.
    return FlowPane(pane, realTimePanel_->left, largeNameLabel_, numLabel_, noDataLabels_[2]);
}

void IntradayChartPanel::PaintLargeOrderPane(VisualComponent* pane,
                                             const std::array<HTMLDocument*, 4>& titles) const {
    if (!pane || !ControlsComplete())
        return;
    charts::PaintLargeOrders(FlowPaneOf(pane), flowRecords, flowScales_, titles,
                             charts::StepsAreDifferences());
}

void IntradayChartPanel::PaintNetFundPane(VisualComponent* pane,
                                          const std::array<HTMLDocument*, 2>& titles) const {
    if (!pane || !ControlsComplete())
        return;
    charts::PaintNetFunds(FlowPaneOf(pane), flowRecords, flowScales_, titles);
}

// True means value is final; false leaves value untouched. With closes 1 to 23, index 10 gives 0,
// index 22 gives 276 / 23 = 12, and index 23 returns false.
bool IntradayChartPanel::EmaSeed23(const GuardedList<datacenter::MinK>& list, int32_t index, float& value) {
    if (index < kEmaSeedIndex) {
        value = 0.0f;
        return true;
    }
    if (index > kEmaSeedIndex)
        return false;
    float sum = 0.0f;
    for (int32_t i = 0; i < kEmaSeedCount; ++i) {
        RefPtr<datacenter::MinK> bar = list.At(static_cast<size_t>(i));
        // One missing bar makes the seed 0 instead of a partial mean: 22 closes of 100 divided by
        // 23 would give a misleading 95.65.
        if (!bar) {
            value = 0.0f;
            return true;
        }
        sum += bar->close;
    }
    value = sum / static_cast<float>(kEmaSeedCount);
    return true;
}

// The range only grows, so the caller must set top and bottom first. With 98 to 102 and points 0,
// 97.5 and 103, the result is 97.5 to 103.
void IntradayChartPanel::WidenToLines(bool ema5, bool ema30, double& top, double& bottom) const {
    for (const auto& [shown, line] : {std::pair{ema5, &ema5Series}, std::pair{ema30, &ema30Series}}) {
        if (!shown)
            continue;
        for (const SeriesPoint& point : *line) {
            // EmaSeed23 gives 0 for bars before the line starts; counting those would drag the
            // bottom of the range down to 0.
            if (point.value > 0.0f && std::isfinite(point.value)) {
                top = std::max(top, static_cast<double>(point.value));
                bottom = std::min(bottom, static_cast<double>(point.value));
            }
        }
    }
}

void IntradayChartPanel::RecheckIndex(int32_t& index, size_t size) {
    // The size is capped before the cast so it cannot overflow. An empty series gives last = -1,
    // which keeps the clamp bounds in order and forces the index to -1; with size 5, index 7
    // becomes 4.
    const int32_t last = static_cast<int32_t>(std::min<size_t>(size, INT32_MAX)) - 1;
    index = std::clamp(index, -1, last);
}

charts::PriceRanges IntradayChartPanel::StockRangesAround(double centre) const {
    const double up = stock_ ? stock_->GetLimitUpPrice() : 0.0;
    const double down = stock_ ? stock_->GetLimitDownPrice() : 0.0;
    const double high = stock_ ? stock_->GetHighPrice() : 0.0;
    const double low = stock_ ? stock_->GetLowPrice() : 0.0;
    return charts::RangesOf(centre, up, down, high, low);
}

void IntradayChartPanel::TakeStockRanges() {
    // The reference is stored first because it is the centre of both windows. The visible range
    // does not change until SelectPriceRange copies one of them.
    refPrice = stock_ ? stock_->GetReferencePrice() : 0.0;
    const charts::PriceRanges ranges = StockRangesAround(refPrice);
    limitTop = ranges.limitTop;
    limitBottom = ranges.limitBottom;
    tightTop = ranges.tightTop;
    tightBottom = ranges.tightBottom;
}

void IntradayChartPanel::SelectPriceRange() {
    // With a reference of 100, limits 110 and 90 and a tight window of 103 to 97, a pressed button
    // gives 110 and 90, otherwise 103 and 97. The centre is 100 either way.
    const bool limits = IsOn(modeButton_);
    priceTop = limits ? limitTop : tightTop;
    priceBottom = limits ? limitBottom : tightBottom;
    axisCentre = refPrice;
}

void IntradayChartPanel::ReadMinuteRecords() {
    if (stock_)
        minuteRecords = charts::MinuteRecordsOf(stock_->GetMinuteBars());
    // The live minute was derived from the earlier records, so it is dropped here; ReadLiveMinute
    // has to run again to bring it back.
    liveRecord.time = -1;
    RecheckIndex(crosshairIndex, minuteRecords.size());
}

void IntradayChartPanel::ReadLiveMinute(bool volumeFloor) {
    const float price = stock_ ? stock_->GetLastPrice() : 0.0f;
    const int32_t total = stock_ ? stock_->GetTotalVolume() : 0;
    charts::LiveRecordOf(minuteRecords, TradeTime(), price, total, volumeFloor, kCellBytes, liveRecord);
}

void IntradayChartPanel::BlankPriceScale() {
    // The price pane may be unbound here, in which case a height of 0 is used.
    charts::BlankPriceLabels(priceLabels_, kPriceLabelCount, realTimePanel_ ? realTimePanel_->height : 0);
    volumeAxisMax = 0;
}

void IntradayChartPanel::LayoutTimeLabels() {
    timeLabels_ = charts::HourMarks(realTimePanel_ ? realTimePanel_->width : 0, kTimeLabelCount);
}

void IntradayChartPanel::ReadFlowRecords() {
    flowRecords = charts::LoadRecords(stock_);
    RecheckIndex(crosshairFlowIndex, flowRecords.size());
}

void IntradayChartPanel::RebuildTradeList() {
    charts::FillTradeList(detailListBox_, stock_, GetScrollCtrl());
}

void IntradayChartPanel::OnLockButton(VisualComponent*, const VCEventArgs&) {
    // Only the flag changes; crosshairIndex and the pointer position keep their values.
    crosshairActive = false;
    kit::Show(lockButton_, false);
}

void IntradayChartPanel::OnListDown(VisualComponent*, const VCEventArgs& args) {
    // The down, move and up handlers pass their coordinates unchanged to the same scroll
    // controller that RebuildTradeList gives to FillTradeList.
    GetScrollCtrl()->TouchDown(args.x, args.y);
}

void IntradayChartPanel::OnListMove(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchMove(args.x, args.y);
}

void IntradayChartPanel::OnListUp(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchUp(args.x, args.y);
}

void IntradayChartPanel::OnListScrollStart(VisualComponent*, const VCEventArgs&) {
    // The flag picks the end of the list: false for the start, true for the end.
    charts::ScrollListTo(detailListBox_, false);
}

void IntradayChartPanel::OnListScrollEnd(VisualComponent*, const VCEventArgs&) {
    charts::ScrollListTo(detailListBox_, true);
}
