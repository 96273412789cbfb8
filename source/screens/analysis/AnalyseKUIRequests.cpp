// The K-line analysis panel's clockwork: the per-frame update with the request chains of each bar mode, and
// the data centre's replies and the frame's notices that drive them.
#include "screens/analysis/AnalyseKUI.h"

#include <algorithm>
#include <cmath>

#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "globalfunc/MarketRules.h"
#include "screens/analysis/AnalysisChartKit.h"
#include "screens/lists/ViewPageframeUI.h"
#include "ui/ScrollController.h"

using chartkit::HeldFor;
using chartkit::RunsOut;
using chartkit::Status;

namespace {

constexpr int32_t kUnauthorized = 401;
constexpr int32_t kSeriesLength = 999;     // records asked for of every day, week and month series
constexpr size_t kShortDayChart = 30;      // a day chart of this many records was asked short by another screen
constexpr int32_t kPriceVolumeDays = 239;
constexpr float kNextLink = 0.001f;        // a link's reply arms the next one this long after
constexpr float kMinuteRestart = 0.1f;
constexpr float kMinuteRefresh = 15.0f;    // minute bars are asked again this often in trading hours

// Whether a reply filed its list under another stock than the one shown (a late answer for a stock left).
template <class T>
bool FiledForOther(const GuardedList<T>& list, const std::string& stockNo) {
    GuardedListLock lock(list);
    return !list.name.empty() && list.name != stockNo;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The frame's update

void AnalyseKUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!controlsComplete)
        return;
    if (!std::isfinite(dt) || dt < 0.0f)
        dt = 0.0f;
    GetFunctionRowScroller()->Update(dt);
    UpdateFunctionRowArrows();
    UpdateCheckRowArrows();
    // However many replies asked for it since the last frame, the series is read once.
    if (reloadPending) {
        LoadSeries();
        reloadPending = false;
    }
    RunRequestChains(dt);
    if (selectedBar >= 0) {
        RecheckBarIndices();
        if (selectedBar >= 0) {
            const size_t index = static_cast<size_t>(selectedBar);
            UpdateLegends(bars[index], index > 0 ? &bars[index - 1] : nullptr);
        }
        selectedBar = -1;
    }
}

std::string AnalyseKUI::PriceVolumeDate() const {
    // "yyyy/mm/dd ..." of the last trade as "yyyymmdd"; today's date while there is none.
    const std::string time = owner ? owner->GetLastMatchTime() : std::string();
    if (time.size() >= 10)
        return time.substr(0, 4) + time.substr(5, 2) + time.substr(8, 2);
    std::string today;
    GetTodayText(today);
    return today;
}

void AnalyseKUI::RunRequestChains(float dt) {
    const std::string stockNo = StockNo();
    GameCenter* center = GameCenter::Instance();
    if (stockNo.empty() || !center)
        return;
    const std::string tag = GetClassName();
    // A skipped link hands over at once: the next one runs out at its own turn in this same pass.
    const float handOver = dt > 0.0f ? dt : kNextLink;

    if (RunsOut(dayChartCountdown, dt)) {
        if (HeldFor(center->candleChartList1, stockNo) > kShortDayChart)
            dayCandleCountdown = handOver;
        else
            center->RequestCandleChart10001a(stockNo, kSeriesLength, true, false, tag);
    }
    if (RunsOut(dayCandleCountdown, dt)) {
        if (HeldFor(center->candleDataList1, stockNo) > 0)
            corporateCountdown = handOver;
        else
            center->RequestCandleData10021a(stockNo, kSeriesLength, true, tag);
    }
    if (RunsOut(corporateCountdown, dt)) {
        if (HeldFor(center->corporateList1, stockNo) > 0)
            indicatorCountdown = handOver;
        else
            center->RequestCorporateData10002a(stockNo, kSeriesLength, true, tag);
    }
    if (RunsOut(indicatorCountdown, dt)) {
        if (HeldFor(center->indicatorList, stockNo) > 0)
            priceVolumeCountdown = handOver;
        else
            center->RequestIndicator12189a(stockNo, kSeriesLength, true, tag);
    }
    if (RunsOut(priceVolumeCountdown, dt)) {
        if (HeldFor(center->dayPriceVolumeList, stockNo) > 0)
            calendarCountdown = handOver;
        else
            center->RequestDayPriceVolume(stockNo, PriceVolumeDate(), kPriceVolumeDays, tag, true);
    }
    if (RunsOut(calendarCountdown, dt)) {
        if (HeldFor(center->stockCalendarList, stockNo) > 0)
            reloadPending = true;
        else
            center->RequestCalendar10036a(stockNo, true, tag);
    }
    if (RunsOut(weekChartCountdown, dt)) {
        if (HeldFor(center->candleChartList2, stockNo) > 0)
            weekCandleCountdown = handOver;
        else
            center->RequestCandleChart12181a(stockNo, kSeriesLength, true, false, tag);
    }
    if (RunsOut(weekCandleCountdown, dt)) {
        if (HeldFor(center->candleDataList2, stockNo) > 0)
            reloadPending = true;
        else
            center->RequestCandleData10023a(stockNo, kSeriesLength, true, tag);
    }
    if (RunsOut(monthChartCountdown, dt)) {
        if (HeldFor(center->candleChartList3, stockNo) > 0)
            monthCandleCountdown = handOver;
        else
            center->RequestCandleChart12179a(stockNo, kSeriesLength, true, false, tag);
    }
    if (RunsOut(monthCandleCountdown, dt)) {
        if (HeldFor(center->candleDataList3, stockNo) > 0)
            reloadPending = true;
        else
            center->RequestCandleData10024a(stockNo, kSeriesLength, true);
    }
    for (int32_t m = 0; m < kMinuteModeCount; ++m) {
        float& countdown = minuteCountdowns[static_cast<size_t>(m)];
        // Only the shown length counts down; the others wait for their mode.
        if (m != barMode || !RunsOut(countdown, dt))
            continue;
        center->RequestMinuteKLineHistory(kMinuteLengths[static_cast<size_t>(m)], stockNo, false, false, tag);
        if (center->isTradingDay && IsNowAtOrAfter(9, 0) && IsNowAtOrBefore(13, 31))
            countdown = kMinuteRefresh;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Replies and notices

void AnalyseKUI::RestartMinuteCountdowns() {
    minuteCountdowns.fill(kMinuteRestart);
}

void AnalyseKUI::OnMessage(const UIMessage& message, bool* handled) {
    // Hidden, the panel leaves every message to the others.
    if (!IsVisible())
        return;
    bool taken = false;
    if (controlsComplete)
        taken = OnReply(message);
    if (handled && taken)
        *handled = true;
    if (!handled || !*handled)
        CustomUI::OnMessage(message, handled);
}

bool AnalyseKUI::OnReply(const UIMessage& message) {
    const int32_t status = Status(message);
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    // The three ways a failed reply ends: the token is renewed shortly, a new one asked at once, or the
    // failure shown (the base shows nothing for 401 and the service's quiet codes).
    auto expireToken = [center] {
        if (center)
            center->ExpireDataToken();
    };
    auto askToken = [center] {
        if (center)
            center->RequestDataToken(true, std::string());
    };
    auto fail = [&](bool renewAtOnce) {
        if (status == kUnauthorized)
            renewAtOnce ? askToken() : expireToken();
        else
            ShowErrorCode(status);
    };

    switch (message.id) {
    case ViewPageframeUI::kMsgStockSelected:
        bars.clear();
        ResetView();
        return false;
    case ViewPageframeUI::kMsgQuoteRefreshed:
    case ViewPageframeUI::kMsgTicksChanged:
        MergeLiveQuote();
        ShowLastBarLegend();
        return false;
    case GameCenter::kMsgDayPriceVolume:
        if (status != 0)
            fail(true);
        else
            calendarCountdown = kNextLink;
        return true;
    case GameCenter::kMsgCandleChart:
    case GameCenter::kMsgMarketChart: {
        if (status != 0) {
            fail(false);
            return true;
        }
        const int64_t kind = static_cast<int64_t>(message.p2);
        if (center && message.id == GameCenter::kMsgCandleChart) {
            const GuardedList<datacenter::CandleChartData>* lists[] = {
                &center->candleChartList1, &center->candleChartList2, &center->candleChartList3};
            if (kind >= 1 && kind <= 3 && FiledForOther(*lists[kind - 1], stockNo))
                return true;
        }
        if (kind == 1)
            dayCandleCountdown = kNextLink;
        else if (kind == 2)
            weekCandleCountdown = kNextLink;
        else if (kind == 3)
            monthCandleCountdown = kNextLink;
        return true;
    }
    case GameCenter::kMsgCandleData:
        if (status != 0)
            fail(false);
        else if (static_cast<int64_t>(message.p2) == 1)
            corporateCountdown = kNextLink;
        else
            reloadPending = true;
        return true;
    case GameCenter::kMsgCorporateData:
        if (status != 0)
            fail(false);
        else if (!center || !FiledForOther(center->corporateList1, stockNo))
            indicatorCountdown = kNextLink;
        return true;
    case GameCenter::kMsgIndicator:
        if (status != 0)
            fail(true);
        else
            priceVolumeCountdown = kNextLink;
        return true;
    case GameCenter::kMsgStockCalendar:
        if (status != 0)
            fail(true);
        else
            reloadPending = true;
        return true;
    case GameCenter::kMsgDataToken:
        if (status != 0) {
            ShowErrorCode(status);
        } else {
            RestartMinuteCountdowns();
            SelectBarMode(dateTimeButtons[static_cast<size_t>(std::clamp(barMode, 0, kModeCount - 1))],
                          VCEventArgs{});
        }
        return false;
    case GameCenter::kMsgMinuteKLineHistory:
        if (status == kUnauthorized) {
            expireToken();
        } else if (status != 0) {
            ShowErrorCode(status);
            RestartMinuteCountdowns();
        } else if (barMode < kMinuteModeCount) {
            reloadPending = true;
        }
        return false;
    case GameCenter::kMsgSellBuyMinutes:
        if (status != 0)
            fail(false);
        return false;
    case kMsgDayReset:
        RestartMinuteCountdowns();
        return false;
    case kMsgWheel:
        return OnWheel(message);
    default:
        return false;
    }
}
