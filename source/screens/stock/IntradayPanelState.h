// What the intraday chart panels hold and do alike: the day's minute records and their ranges, the live
// minute, the cross-hair and its picks, the five-price feed with its levels, the order flow with the lower
// panes' controls, the EMA lines and the asks of their sets, and the resets of the day and of the stock. A
// panel derives from it and adds its own lines, marks and panes; the longer steps are in
// IntradayPanelKit.cpp.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "screens/stock/DepthTradeList.h"
#include "screens/stock/IntradayFlowPanes.h"
#include "screens/stock/IntradayPanelKit.h"

struct IntradayPanelState {
    // The flow records' reload waits this long: the next frame.
    static constexpr float kNextFrame = 0.001f;

    // The five-price feed let go: its subscription, the update awaited and the levels it left.
    void ForgetFivePrices() {
        fivePriceSubscription.clear();
        fivePricePending = false;
        bidLevels.clear();
        askLevels.clear();
    }
    // The day's reset: the feed, the minute and flow records, the live minute and the cross-hair go, and the
    // flows are asked again at once.
    void ResetDay() {
        ForgetFivePrices();
        minuteRecords.clear();
        flowRecords.clear();
        liveRecord.time = -1;
        crosshairActive = false;
        flowReloadCountdown = 0.0f;
    }
    // A stock shown afresh (the panel shown or another stock chosen): the day's reset, and the EMA lines
    // with their requests go as well, since they are the last stock's.
    void ForgetStock() {
        ResetDay();
        ema5Requested = ema30Requested = false;
        ema5Series.clear();
        ema30Series.clear();
    }
    // Another stock chosen: the last one forgotten (ForgetStock) and its asks withdrawn, since the sets are
    // asked again when the new stock's minutes come; its trade list is filled afresh on the next update.
    void TakeAnotherStock() {
        ForgetStock();
        sellBuyAsk_ = ema5Ask_ = ema30Ask_ = false;
        tickListPending = true;
    }
    // The panel shown again: as another stock, the cross-hair's place gone too and the records rebuilt on the
    // next update.
    void TakeShown() {
        crosshairX = crosshairY = -1;
        TakeAnotherStock();
        rebuildPending = true;
    }
    // The stock's five-price depth taken into the levels; false (the levels kept) while the feed holds none.
    bool ReadFivePrices(const std::string& symbol);

    // The cross-hair's minute and flow under the pointer over a price pane `paneWidth` wide, each index set
    // where the pointer meets its series and left where it does not; the flows are met by their own times,
    // placed by `flowOffset` and `flowBound` as the lower panes draw them (MinuteSeries::PickAt). False
    // without minute records or a pointer; `flowPicked` (when given) tells whether a flow was met.
    bool PickAtPointer(float paneWidth, float flowOffset = 0.0f, float flowBound = -1.0f,
                       bool* flowPicked = nullptr);
    // The cross-hair's indices on the newest minute (the live one while there is one) and the newest flow;
    // false, and the indices left, without records or while the cross-hair holds its own.
    bool PointAtNewest();
    // A lower pane's controls: the pane, the price pane's left edge, the pane's title, number and no-data
    // labels, and the cross-hair's flow minute while the cross-hair shows one in the records.
    charts::PaneControls FlowPane(VisualComponent* pane, int32_t priceLeft, VCHTMLViewer* title,
                                  VCLabel* numLabel, VCLabel* noDataLabel) const;
    // The price pane's chart from `chartTop` down to the bottom of `pane`, in the state's window; `plotted`
    // tells whether the minutes can be drawn: not before the first minute, nor with a flat range or no
    // height, when only the grids show and nothing divides by the range.
    charts::IntradayChart PriceChartOf(const VisualComponent& pane, int32_t chartTop, bool& plotted) const;
    // The price labels as the pane draws them: while the cross-hair shows, a grid label that its price box
    // (`boxHeight` high, at the cross-hair's row below `plotTop`) would touch gives way to it.
    std::vector<AxisLabel> LabelsBesideCrosshair(const charts::IntradayChart& chart,
                                                 std::vector<AxisLabel> labels, int32_t plotTop,
                                                 int32_t labelHeight, int32_t boxHeight) const;

    int32_t pointerX = -1;
    int32_t pointerY = -1;
    int32_t crosshairX = -1;
    int32_t crosshairY = -1;
    // Indices into minuteRecords and flowRecords, -1 for the live minute or none; every reader checks them
    // against the present sizes, since a rebuild may have shortened the series.
    int32_t crosshairIndex = -1;
    int32_t crosshairFlowIndex = -1;
    int32_t crosshairFlowX = -1;
    MinuteRecord liveRecord;
    float minuteStep = 0.0f;
    int32_t volumeAxisMax = 0;
    double priceTop = 0.0;
    double priceBottom = 0.0;
    double limitTop = 0.0;
    double limitBottom = 0.0;
    double tightTop = 0.0;
    double tightBottom = 0.0;
    double axisCentre = 0.0;
    double refPrice = 0.0;
    int32_t highIndex = 0;
    int32_t lowIndex = 0;
    std::string priceFormat;
    bool rebuildPending = false;
    bool tickListPending = false;
    std::vector<MinuteRecord> minuteRecords;
    int32_t funcTab = 0;
    bool crosshairActive = false;
    bool ema5Requested = false;
    bool ema30Requested = false;
    std::deque<SeriesPoint> ema5Series;
    std::deque<SeriesPoint> ema30Series;
    std::string fivePriceSubscription;
    // A five-price update arrived; the levels are read on the window's live beat (UIManager::IsLiveBeat).
    bool fivePricePending = false;
    std::vector<DepthLevel> bidLevels;
    std::vector<DepthLevel> askLevels;
    int32_t bidVolumeTotal = 0;
    int32_t levelVolumeMax = 0;
    int32_t askVolumeTotal = 0;
    std::vector<FlowRecord> flowRecords;
    float flowReloadCountdown = 0.0f;
    // Asks set by a show, a change of stock or new minutes and taken by the panel's next update, which asks
    // its kept set: so a show and a change of stock in one frame ask once.
    bool sellBuyAsk_ = false;
    bool ema5Ask_ = false;
    bool ema30Ask_ = false;
};
