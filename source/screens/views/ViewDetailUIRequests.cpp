// The K-line detail page's schedule and messages: the live subscription, the request chains, the minute polls
// and the quote header.
#include "screens/views/ViewDetailUI.h"

#include <algorithm>
#include <cmath>

#include "controls/VCContainer.h"
#include "controls/VCPanel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/DataNode.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "screens/lists/IndicatorKit.h"
#include "screens/lists/StockInfo.h"
#include "ui/ScrollController.h"
#include "ui/UIManager.h"

namespace {

constexpr int32_t kTextStockName = 99;
constexpr int32_t kTextQuoteLine = 114;
constexpr float kChainStart = 0.001f;
constexpr float kMinuteStart = 0.1f;
constexpr int32_t kPriceVolumeCount = 239;
// The day chain's candle list is reused only when it holds more than this: a short series that another
// screen fetched is asked for again in full.
constexpr size_t kShortDaySeries = 30;
constexpr int32_t kUnauthorized = 401;

bool Failed(int32_t status) {
    return status != 0;
}

}  // namespace

bool ViewDetailUI::TimerDue(float& timer, float dt) {
    if (timer <= 0.0f)
        return false;
    timer -= dt;
    if (timer > 0.0f)
        return false;
    timer = 0.0f;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// The frame's update

void ViewDetailUI::Update(float dt) {
    CustomUI::Update(dt);
    TypeRowScroller()->Update(dt);
    if (stock) {
        if (subscriptionId.empty()) {
            std::string id;
            if (CurrentSubscriber()(stock->stockNo, id)) {
                stock->RefreshQuote();
                BuildQuoteHeader();
            }
            subscriptionId = id;
        } else {
            RunRequestChains(dt);
            if (rebuildPending) {
                RebuildBars();
                rebuildPending = false;
            }
            PollMinuteBars(dt);
        }
    }
    if (legendBar >= 0) {
        const int32_t k = legendBar;
        legendBar = -1;
        // The series may have been rebuilt or grown since the bar was picked.
        if (k < static_cast<int32_t>(bars.size()))
            BuildLegends(&bars[static_cast<size_t>(k)], k > 0 ? &bars[static_cast<size_t>(k - 1)] : nullptr);
    }
}

void ViewDetailUI::RunRequestChains(float dt) {
    GameCenter* center = GameCenter::Instance();
    if (!center || !stock)
        return;
    const std::string number = stock->stockNo;
    const std::string tag = GetClassName();

    if (TimerDue(flowTimer, dt) && !bars.empty()) {
        // The first and the last bar's dates, yyyy/mm/dd without the separators.
        auto eightDigits = [](const std::string& date) {
            return date.size() >= 10 ? date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2) : std::string();
        };
        const std::string from = eightDigits(bars.front().pickDate);
        const std::string to = eightDigits(bars.back().pickDate);
        if (!from.empty() && !to.empty())
            center->RequestSellBuyMinutes(from, to, number, true, false, tag);
    }
    // A step whose list already holds records hands over to the next one within the same frame.
    if (TimerDue(dayChartTimer, dt)) {
        if (center->candleChartList1.Size() > kShortDaySeries)
            dayCandleTimer = dt;
        else
            center->RequestCandleChart10001a(number, kBarRequestCount, true, false, tag);
    }
    if (TimerDue(dayCandleTimer, dt)) {
        if (center->candleDataList1.Size() > 0)
            corporateTimer = dt;
        else
            center->RequestCandleData10021a(number, kBarRequestCount, true, tag);
    }
    if (TimerDue(corporateTimer, dt)) {
        if (center->corporateList1.Size() > 0)
            indicatorTimer = dt;
        else
            center->RequestCorporateData10002a(number, kBarRequestCount, true, tag);
    }
    if (TimerDue(indicatorTimer, dt)) {
        if (center->indicatorList.Size() > 0)
            priceVolumeTimer = dt;
        else
            center->RequestIndicator12189a(number, kBarRequestCount, true, tag);
    }
    if (TimerDue(priceVolumeTimer, dt)) {
        if (center->dayPriceVolumeList.Size() > 0) {
            calendarTimer = dt;
        } else {
            // The quote's date as yyyymmdd, or today's when the quote has none yet.
            std::string date;
            const std::string& quoteDate = stock->matchTime;
            if (quoteDate.size() >= 10)
                date = quoteDate.substr(0, 4) + quoteDate.substr(5, 2) + quoteDate.substr(8, 2);
            else
                GetTodayText(date);
            center->RequestDayPriceVolume(number, date, kPriceVolumeCount, tag, true);
        }
    }
    if (TimerDue(calendarTimer, dt)) {
        if (center->stockCalendarList.Size() > 0)
            rebuildPending = true;
        else
            center->RequestCalendar10036a(number, true, tag);
    }
    if (TimerDue(weekChartTimer, dt)) {
        if (center->candleChartList2.Size() > 0)
            weekCandleTimer = dt;
        else
            center->RequestCandleChart12181a(number, kBarRequestCount, true, false, tag);
    }
    if (TimerDue(weekCandleTimer, dt)) {
        if (center->candleDataList2.Size() > 0)
            rebuildPending = true;
        else
            center->RequestCandleData10023a(number, kBarRequestCount, true, tag);
    }
    if (TimerDue(monthChartTimer, dt)) {
        if (center->candleChartList3.Size() > 0)
            monthCandleTimer = dt;
        else
            center->RequestCandleChart12179a(number, kBarRequestCount, true, false, tag);
    }
    if (TimerDue(monthCandleTimer, dt)) {
        if (center->candleDataList3.Size() > 0)
            rebuildPending = true;
        else
            center->RequestCandleData10024a(number, kBarRequestCount, true);
    }
}

// Only the shown minute period polls; it repeats every 15 s on a trading day between 09:00 and 13:31.
void ViewDetailUI::PollMinuteBars(float dt) {
    if (period < 0 || period >= kMinutePeriodCount || !stock)
        return;
    float& timer = minuteTimers[static_cast<size_t>(period)];
    if (!TimerDue(timer, dt))
        return;
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    center->RequestMinuteKLineHistory(kMinuteLengths[static_cast<size_t>(period)], stock->stockNo, false, false,
                                      GetClassName());
    if (center->isTradingDay && IsNowAtOrAfter(9, 0) && IsNowAtOrBefore(13, 31))
        timer = kMinutePollSeconds;
}

// ---------------------------------------------------------------------------------------------------------
// Messages

void ViewDetailUI::OnMessage(const UIMessage& message, bool* handled) {
    // Hidden, the page takes nothing, not even what its base would.
    if (!IsVisible() || !controlsComplete)
        return;
    const int32_t status = static_cast<int32_t>(static_cast<int64_t>(message.p1));
    GameCenter* center = GameCenter::Instance();
    // Replies to failures: 401 renews the data token (some replies ask at once, the others let the tick ask),
    // any other status is shown and stops the chain at that step.
    auto failure = [&](bool requestToken) {
        if (status == kUnauthorized) {
            if (center && requestToken)
                center->RequestDataToken(true, GetClassName());
            else if (center)
                center->ExpireDataToken();
        } else {
            ShowErrorCode(status);
        }
    };
    switch (message.id) {
    case kMsgBack:
        if (PageHost* host = GetHost())
            host->ReturnToPreviousPage(true);
        *handled = true;
        break;
    case LumeriStockRegistry::kMsgQuote:
        if (stock && !subscriptionId.empty() && message.text && *message.text == subscriptionId) {
            stock->RefreshQuote();
            ApplyLiveQuote();
            UpdateLastBarIndicators(bars);
            ShowLatestLegends();
            BuildQuoteHeader();
        }
        break;
    case LumeriStockStomp::kMsgError:
        subscriptionId.clear();
        break;
    case GameCenter::kMsgDayPriceVolume:
        if (Failed(status))
            failure(true);
        else
            calendarTimer = kChainStart;
        *handled = true;
        break;
    case GameCenter::kMsgCandleChart:
        if (Failed(status))
            failure(false);
        else if (message.p2 == 1)
            dayCandleTimer = kChainStart;
        else if (message.p2 == 2)
            weekCandleTimer = kChainStart;
        else if (message.p2 == 3)
            monthCandleTimer = kChainStart;
        *handled = true;
        break;
    case GameCenter::kMsgCandleData:
        if (Failed(status))
            failure(false);
        else if (message.p2 == 1)
            corporateTimer = kChainStart;
        else
            rebuildPending = true;
        *handled = true;
        break;
    case GameCenter::kMsgCorporateData:
        if (Failed(status))
            failure(false);
        else
            indicatorTimer = kChainStart;
        *handled = true;
        break;
    case GameCenter::kMsgIndicator:
        if (Failed(status))
            failure(true);
        else
            priceVolumeTimer = kChainStart;
        *handled = true;
        break;
    case GameCenter::kMsgStockCalendar:
        if (Failed(status))
            failure(true);
        else
            rebuildPending = true;
        *handled = true;
        break;
    case GameCenter::kMsgDataToken:
        if (Failed(status)) {
            ShowErrorCode(status);
        } else {
            minuteTimers.fill(kMinuteStart);
            SelectPeriodIndex(period);
        }
        break;
    case GameCenter::kMsgMinuteKLineHistory:
        if (status == kUnauthorized) {
            failure(false);
        } else if (Failed(status)) {
            ShowErrorCode(status);
            minuteTimers.fill(kMinuteStart);
        } else {
            rebuildPending = true;
        }
        break;
    case GameCenter::kMsgSellBuyMinutes:
        if (Failed(status))
            failure(false);
        else
            ApplyNetFlow();
        break;
    case kMsgWheel:
        OnWheelMessage(message, handled);
        break;
    case kMsgDayReset:
        minuteTimers.fill(kMinuteStart);
        break;
    default:
        break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

void ViewDetailUI::OnWheelMessage(const UIMessage& message, bool* handled) {
    const auto* point = reinterpret_cast<const int32_t*>(static_cast<uintptr_t>(message.p1));
    UIManager* manager = GetManager();
    VCContainer* container = manager ? manager->GetContainer() : nullptr;
    if (!point || !container)
        return;
    VisualComponent* over = container->HitTest(point[0], point[1]);
    // The guide's thumb and buttons are its children: a wheel over them is the guide's.
    if (!over || !(mousePanel->Contains(over) || guideScrollBar->Contains(over)))
        return;
    *handled = true;
    const int32_t n = static_cast<int32_t>(bars.size());
    if (n == 0)
        return;
    const int32_t oldCount = visibleCount;
    const int32_t oldPosition = scrollBar0->position;
    const int64_t delta = static_cast<int64_t>(message.p2) / 100;  // signed: p2 carries delta x 100
    int64_t v = std::max<int64_t>(0, int64_t{visibleCount} - delta);
    if (v > n)
        v = n;
    else if (v <= kFewestZoomedBars - 1)
        v = kFewestZoomedBars;
    visibleCount = static_cast<int32_t>(std::min<int64_t>(v, n));
    barWidth = static_cast<float>(chartPanel->width) / static_cast<float>(visibleCount);
    scrollBar0->max = std::max(0, n - visibleCount);
    // The newest bar in view stays where it was.
    scrollBar0->position = std::clamp(oldPosition + oldCount - visibleCount, 0, scrollBar0->max);
    guideScrollBar->max = n - visibleCount;
    guideScrollBar->position = scrollBar0->position;
    if (guideScrollBar->dragBar)
        guideScrollBar->dragBar->width =
            static_cast<int32_t>(int64_t{guideScrollBar->width} * visibleCount / n);
    holdPosition = true;
    ComputeScales();
    VCEventArgs args;
    args.x = point[0] - over->left;
    args.y = point[1] - over->top;
    OnPointerMove(over, args);
}

// ---------------------------------------------------------------------------------------------------------
// The quote header

void ViewDetailUI::BuildQuoteHeader() {
    if (!descriptionViewer || !stock)
        return;
    std::string name;
    GetText(name, kTextStockName, XmlEscape(stock->stockName), XmlEscape(stock->stockNo));
    const char* colour = stock->changeRate > 0.0f   ? "#e13b3b"
                         : stock->changeRate < 0.0f ? "#31a931"
                                                    : "#ffffff";
    std::string quote;
    GetText(quote, kTextQuoteLine, colour, stock->totalVolume, stock->lastPrice);
    descriptionViewer->source = {
        "<b>",
        "<a href=\"1=" + XmlEscape(stock->stockNo) + "\">" + name + "</a> <a href=\"2=" +
            XmlEscape(stock->classifyCode) + "\"><font color=\"#10a9cf\">" + XmlEscape(stock->classification) +
            "</font></a> " + quote,
        "</b>",
    };
    descriptionViewer->Reformat(false, 0);
}
