// The screen every intraday chart panel of the stock page is: the intraday, Drexo real-time and Tarvik chart
// panels derive from it. It holds what they are alike as screens: the selected stock they follow and its day
// (IntradayPanelState: the minute records and their ranges, the live minute, the order flow, the cross-hair
// and the five-price levels), the controls bound and read alike (IntradayChartControls), the price and hour
// labels, the frame's update, the showing, the shared messages and notices with the day's reset, the pointer
// over the chart panes, the five-price panel, the trade list, the flow panes, the panel's documents and the
// kept sets of the day bars, the buy/sell minutes and the 5- and 30-minute histories. Each panel adds its own
// lines, marks, panes and sets through the hooks below.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "screens/analysis/IntradayChartFrame.h"
#include "screens/stock/IntradayPanelState.h"
#include "screens/stock/SelectedStock.h"
#include "ui/CustomUI.h"

class IntradayChartPanel : public CustomUI,
                           public SelectedStock::Client,
                           protected IntradayPanelState,
                           protected IntradayChartControls {
public:
    static constexpr int32_t kDaySeconds = 16200;  // 09:00 to 13:30
    static constexpr int32_t kDayBarCount = 999;
    static constexpr int32_t kPriceLabelCount = 11;
    static constexpr int32_t kTimeLabelCount = 6;
    static constexpr size_t kCellBytes = 31;      // a list cell or a price text
    static constexpr size_t kHeadlineBytes = 63;  // a headline fragment

    // The day-before levels, in the order the panels keep them (charts::kCdpLevelCount).
    enum Cdp : int32_t { kCdpAh, kCdpNh, kCdpCdp, kCdpNl, kCdpAl, kCdpCount };

    // How the panels subscribe their stock's five-price feed (the feed's pool unless a test replaces it):
    // true with the subscription id, false when no client can take it now.
    using Subscriber = bool (*)(const std::string& symbol, std::string& id);
    static void SetSubscriber(Subscriber subscriber);

    // The owner frame places the panel on its panel rectangle.
    bool IsFloating() const override { return false; }
    // Fails, closing the panel, when the layout lacks one of the controls the panel binds.
    bool Open(bool activate) override;
    void OnChildClosed(UI* child, int32_t result) override { CustomUI::OnChildClosed(child, result); }
    // The sets released and the documents let go.
    void OnClose() override;
    // Laid out at the global design size (ResizeFrom).
    void OnResize(int32_t width, int32_t height) override;
    // The frame's update, with the whole layout: the panel's pending rebuilds (TakePending), then for a stock
    // the five-price depth when due, the panel's asks (TakeAsks) and the trade list when it is due.
    void Update(float dt) override;
    // Shown, with the whole layout: the cross-hair let go and the stock taken afresh (TakeShown), the panel's
    // own steps (ShowAfresh) and the day bars asked.
    void OnVisibleChanged(bool visible) override;
    // Taken only while the panel shows with its whole layout: the five-price feed's and the daily series'
    // messages, the day's reset (ResetDay, then ClearDay) and the panel's own (TakeOwnMessage); what none
    // of them handles goes to the screen base.
    void OnMessage(const UIMessage& message, bool* handled) override;
    // The model's notices as charts::TakeStockChange takes them, the panel's steps its hooks below.
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;

    // The live minute after the records, at the stock's last match, with the scales it changes.
    virtual void RefreshLiveMinute() = 0;
    // The order flow read again, with the scales and legends it changes: by default rescaled
    // (RescaleFlows).
    virtual void ReloadFlowRecords();
    // The flow panes' scales of the records, then the newest minute shown.
    void RescaleFlows();
    // The cross-hair's minute and flow at the pointer, with the legends that show them.
    virtual void PickRecordsAtPointer() = 0;
    // The newest minute and flow in the legends, unless the cross-hair holds others.
    virtual void ShowLatestMinute() = 0;

    SelectedStock* GetStock() const { return stock_; }
    const std::vector<AxisLabel>& GetTimeLabels() const { return timeLabels_; }
    // The hour marks under the price pane, over its width.
    void LayoutTimeLabels();
    // The trade list filled afresh with the stock's matches.
    void RebuildTradeList();

    // ---- Handlers of the trade list and the lock button ----
    // The cross-hair let go: the price pane follows the newest minute again and the lock button hides.
    void OnLockButton(VisualComponent* sender, const VCEventArgs& args);
    void OnListDown(VisualComponent* sender, const VCEventArgs& args);
    void OnListMove(VisualComponent* sender, const VCEventArgs& args);
    void OnListUp(VisualComponent* sender, const VCEventArgs& args);
    void OnListScrollStart(VisualComponent* sender, const VCEventArgs& args);
    void OnListScrollEnd(VisualComponent* sender, const VCEventArgs& args);
    void OnNothing(VisualComponent*, const VCEventArgs&) {}

    // ---- The chart panes' pointer and the shared panes' painters ----
    // The pointer over a chart pane: the cross-hair follows it while it shows (PickRecordsAtPointer).
    void OnChartPointerMove(VisualComponent* sender, const VCEventArgs& args);
    // A double click on a chart pane: the cross-hair comes at the pointer, or goes and the newest minute
    // shows.
    void OnChartDoubleClick(VisualComponent* sender, const VCEventArgs& args);
    void OnFivePricePaint(VisualComponent* sender, const VCEventArgs& args);

protected:
    // Follows `stock` (not owned; null: none) from now on.
    explicit IntradayChartPanel(SelectedStock* stock);
    ~IntradayChartPanel() override;

    static Subscriber CurrentSubscriber();
    // The model's stock number, empty without a model or a stock.
    std::string Symbol() const;
    // The model's last match time "yyyy/mm/dd hh:mm:ss", empty when none.
    const std::string& TradeTime() const;

    // ---- The panel's own steps of the frame, the showing, the shared messages and the notices ----
    // The rebuilds the frame's update has pending (the minute records after new bars, say) and its clock.
    virtual void TakePending(float dt) = 0;
    // The due asks of the panel's sets and the reloads they wait for, in the panel's order.
    virtual void TakeAsks(const std::string& symbol, float dt) = 0;
    // What the panel does as it shows afresh, after the stock is taken afresh.
    virtual void ShowAfresh() = 0;
    // After the day's reset or with another stock, what the panel shows of the day cleared: the trade list
    // emptied, the documents cleared and the no-data captions waiting (charts::DayResetCaption).
    virtual void ClearDay();
    // Another stock chosen, after the day's reset: the panel's own resets.
    virtual void ForgetShownStock() = 0;
    // A message none of the shared ones is; nothing by default.
    virtual void TakeOwnMessage(const UIMessage& message, bool* handled);
    // A notice of the model none of the shared steps takes; none heeded by default.
    virtual void TakeOtherChange(SelectedStock::Change change);

    // How the day of a panel shown afresh stands.
    enum class ShownDay { kNoData, kWaiting, kTrading };
    // The no-data captions of a panel shown afresh: "no data" without a stock or its data, else waiting for
    // the day's minutes. A day with a match has its flows reloaded the next frame and its buy/sell minutes
    // and histories asked.
    ShownDay CaptionShownDay();

    // The cross-hair came (true) or went on a double click; nothing by default.
    virtual void ShowCrosshairLock(bool shown);

    // ---- The layout ----
    // The layout scaled from a design size (0, 0: the global one) and, once it is whole, the frame fitted to
    // the owner's rectangle (charts::FitFrame, the series switches from `firstAlignedSwitch` on placed flush
    // with the price pane's right edge), the panel's panes laid out under it (LayOutPanes) and the panel
    // sized to its background.
    void ResizeFrom(int32_t width, int32_t height, int32_t designWidth, int32_t designHeight,
                    int32_t firstAlignedSwitch);
    // The series switches in FullButton's row, the last one rightmost; none by default.
    virtual std::span<VCCheckBox* const> SeriesSwitches() const;
    // The frame's controls with the series switches.
    charts::FrameControls Frame() const { return FrameWith(SeriesSwitches()); }
    // The panel's panes laid out in the fitted frame, whose bottom is `bottom`.
    virtual void LayOutPanes(int32_t bottom) = 0;
    // The panel's kept sets stated afresh, in place of any before: a layout made again states them again.
    virtual void KeepRequestSets() = 0;
    // After the panel has bound its controls: the panel anchored to its layout, failed replies reported in
    // its own message box, the trade list scrolled by the wheel.
    void AttachToLayout(UIBindings* bindings);
    // The layout whole when it has every shared control the panels use unchecked and every one of `own`:
    // then the panel's sets are kept (KeepRequestSets).
    void CompleteLayout(const kit::Required& own);

    // ---- The documents ----
    // A family of the panel's documents: one of its arrays of them.
    using DocumentSlots = std::span<std::unique_ptr<HTMLDocument>>;
    // Makes the panel's documents, family by family; they are cleared with the shown day and let go as the
    // panel closes.
    void MakeDocuments(std::initializer_list<DocumentSlots> families);
    // Every document of the panel emptied; the ones let go are passed over.
    void ClearDocuments();

    // ---- The flow panes ----
    // A lower pane's controls, with the cross-hair's flow minute while it shows one.
    charts::PaneControls FlowPaneOf(VisualComponent* pane) const;
    // The large-order and net-funds panes in `pane`, titled by the panel's documents; nothing before the
    // layout is whole.
    void PaintLargeOrderPane(VisualComponent* pane, const std::array<HTMLDocument*, 4>& titles) const;
    void PaintNetFundPane(VisualComponent* pane, const std::array<HTMLDocument*, 2>& titles) const;

    // ---- The shared sets ----
    // Keeps the day-bar set (its reply runs `dayBars`) and the buy/sell minutes' set, which reloads the order
    // flow; the panel releases its sets before.
    void KeepDaySets(std::function<void()> dayBars);
    // Keeps the 5- and 30-minute histories of the stock; a reply runs `built` with its period.
    void KeepMinuteHistories(std::function<void(int32_t period)> built);
    // The day bars' due ask taken: true when the stock's bars are held already, so the panel reads its levels
    // from them; else they are asked.
    bool TakeDayBarsAsk(const std::string& symbol);
    // The due asks of the 5- and 30-minute histories taken.
    void TakeHistoryAsks();

    // The start of a 23-bar line over the list's closes: 0 before bar 22 and the mean of bars 0-22 at it (0
    // while one of them is missing); false past it, where the panel's own step gives the value.
    static bool EmaSeed23(const GuardedList<datacenter::MinK>& list, int32_t index, float& value);

    // The value range [bottom, top] widened to the positive, finite points of the 5- and 30-minute lines that
    // are shown.
    void WidenToLines(bool ema5, bool ema30, double& top, double& bottom) const;

    // ---- The day's records and ranges, read from the stock ----
    // Keeps a cross-hair index inside its series after a rebuild: a shorter series falls back to its newest
    // entry, and -1 (the live minute, or none) stays.
    static void RecheckIndex(int32_t& index, size_t size);
    // The stock's price windows around `centre` (charts::RangesOf with its limits, high and low); all 0
    // without a stock.
    charts::PriceRanges StockRangesAround(double centre) const;
    // The reference and both windows around it from the stock.
    void TakeStockRanges();
    // The window the mode button picks (the limits while it is down), centred on the reference.
    void SelectPriceRange();
    // The minute records of the stock's bars (none without a stock), without a live minute, the cross-hair's
    // index kept inside them.
    void ReadMinuteRecords();
    // The live minute after the records at the last match (charts::LiveRecordOf).
    void ReadLiveMinute(bool volumeFloor);
    // A price pane without minutes: its labels blank grid places down the pane, no volume axis.
    void BlankPriceScale();
    // The order flow of the stock's day, the cross-hair's flow index kept inside it.
    void ReadFlowRecords();

    SelectedStock* stock_ = nullptr;  // not owned
    SelectedStock::Subscription stockSubscription_;
    FlowScales flowScales_;  // the scales of the flow panes
    std::vector<AxisLabel> priceLabels_;
    std::vector<AxisLabel> timeLabels_;

    // ---- Requests ----
    // The day bars' ask, set by a show or a change of stock and taken by the panel's next update.
    bool candleAsk_ = false;
    KeepId candleSet_ = KeepId::kNone;
    KeepId sellBuySet_ = KeepId::kNone;
    KeepId ema5Set_ = KeepId::kNone;
    KeepId ema30Set_ = KeepId::kNone;
    // The sets' callbacks run only in the panel's own updates and messages, never while it goes, so the sets
    // may outlive the panel's own members by the base's destruction.
    KeptSets keeps_{this};

private:
    std::vector<DocumentSlots> documents_;  // the panel's arrays of documents (MakeDocuments)
};
