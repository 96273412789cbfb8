// What the intraday chart panels hold alike: the day's minute records and their ranges, the live minute, the
// cross-hair, the five-price feed with its levels, the order flow and the EMA lines, and the day's reset of
// them. A panel derives from it and adds its own lines, marks and panes.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "screens/stock/DepthTradeList.h"
#include "screens/stock/IntradayFlowPanes.h"
#include "screens/stock/IntradayPanelKit.h"

struct IntradayPanelState {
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
};
