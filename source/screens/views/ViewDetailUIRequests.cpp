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
#include "screens/stock/DayBarRecords.h"
#include "screens/stock/IndicatorKit.h"
#include "screens/stock/StockInfo.h"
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

// Whether the list holds more than `fewer` records of the stock. Lists are shared with the other screens and
// named by their readers with the stock they hold, so a late reply for a stock left behind does not count.
template <class T>
bool DetailListHolds(const GuardedList<T>& list, const std::string& stockNo, size_t fewer = 0) {
    GuardedListLock lock(list);
    return list.Size() > fewer && ListIsOf(list, stockNo);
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

float& ViewDetailUI::ChainTimer(ChainStep step) {
    switch (step) {
    case kStepDayChart: return dayChartTimer;
    case kStepDayCandle: return dayCandleTimer;
    case kStepCorporate: return corporateTimer;
    case kStepIndicator: return indicatorTimer;
    case kStepPriceVolume: return priceVolumeTimer;
    case kStepCalendar: return calendarTimer;
    case kStepWeekChart: return weekChartTimer;
    case kStepWeekCandle: return weekCandleTimer;
    case kStepMonthChart: return monthChartTimer;
    default: return monthCandleTimer;
    }
}

void ViewDetailUI::HandOverStep(ChainStep step, float delay) {
    if (step == kStepCalendar || step == kStepWeekCandle || step == kStepMonthCandle)
        rebuildPending = true;
    else if (step >= 0 && step + 1 < kChainStepCount)
        ChainTimer(static_cast<ChainStep>(step + 1)) = delay;
}

void ViewDetailUI::OnStepAnswered(ChainStep step, bool ownRecords) {
    chainAsked[static_cast<size_t>(step)] = false;
    if (ownRecords) {
        HandOverStep(step, kChainStart);
        return;
    }
    // Another stock's records (a late reply for the stock shown before, or another screen's): the shown
    // period's step runs again and asks for the stock's own. Answers do not say whose they are, so it asks
    // even when its own may still be out; waiting could wait for an answer that has already been overwritten.
    const int32_t stepPeriod =
        step <= kStepCalendar ? kPeriodDay : step <= kStepWeekCandle ? kPeriodWeek : kPeriodMonth;
    if (stepPeriod == period)
        ChainTimer(step) = kChainStart;
}

void ViewDetailUI::RunRequestChains(float dt) {
    GameCenter* center = GameCenter::Instance();
    if (!center || !stock)
        return;
    const std::string number = stock->stockNo;
    const std::string tag = GetClassName();
    // A skipped step hands over at once: the next one runs out at its own turn in this same pass.
    const float handOver = dt > 0.0f ? dt : kChainStart;
    // A step whose list already holds the stock's records hands over; otherwise it asks, unless its request
    // for this stock is still out. `ask` is true when the request went out.
    auto run = [&](ChainStep step, auto held, auto ask) {
        if (!TimerDue(ChainTimer(step), dt))
            return;
        bool& asked = chainAsked[static_cast<size_t>(step)];
        if (held())
            HandOverStep(step, handOver);
        else if (!asked)
            asked = ask();
    };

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
    run(kStepDayChart, [&] { return DetailListHolds(center->candleChartList1, number, kShortDaySeries); },
        [&] { return center->RequestCandleChart10001a(number, kBarRequestCount, true, false, tag); });
    run(kStepDayCandle, [&] { return DetailListHolds(center->candleDataList1, number); },
        [&] { return center->RequestCandleData10021a(number, kBarRequestCount, true, tag); });
    run(kStepCorporate, [&] { return DetailListHolds(center->corporateList1, number); },
        [&] { return center->RequestCorporateData10002a(number, kBarRequestCount, true, tag); });
    run(kStepIndicator, [&] { return DetailListHolds(center->indicatorList, number); },
        [&] { return center->RequestIndicator12189a(number, kBarRequestCount, true, tag); });
    run(kStepPriceVolume, [&] { return DetailListHolds(center->dayPriceVolumeList, number); },
        [&] {
            // The quote's date as yyyymmdd, or today's when the quote has none yet.
            std::string date;
            const std::string& quoteDate = stock->matchTime;
            if (quoteDate.size() >= 10)
                date = quoteDate.substr(0, 4) + quoteDate.substr(5, 2) + quoteDate.substr(8, 2);
            else
                GetTodayText(date);
            return center->RequestDayPriceVolume(number, date, kPriceVolumeCount, tag, true);
        });
    run(kStepCalendar, [&] { return DetailListHolds(center->stockCalendarList, number); },
        [&] { return center->RequestCalendar10036a(number, true, tag); });
    run(kStepWeekChart, [&] { return DetailListHolds(center->candleChartList2, number); },
        [&] { return center->RequestCandleChart12181a(number, kBarRequestCount, true, false, tag); });
    run(kStepWeekCandle, [&] { return DetailListHolds(center->candleDataList2, number); },
        [&] { return center->RequestCandleData10023a(number, kBarRequestCount, true, tag); });
    run(kStepMonthChart, [&] { return DetailListHolds(center->candleChartList3, number); },
        [&] { return center->RequestCandleChart12179a(number, kBarRequestCount, true, false, tag); });
    run(kStepMonthCandle, [&] { return DetailListHolds(center->candleDataList3, number); },
        [&] { return center->RequestCandleData10024a(number, kBarRequestCount, true); });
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
    const std::string stockNo = stock ? stock->stockNo : std::string();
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
        else if (center)
            OnStepAnswered(kStepPriceVolume, ListIsOf(center->dayPriceVolumeList, stockNo));
        *handled = true;
        break;
    case GameCenter::kMsgCandleChart:
        if (Failed(status)) {
            failure(false);
        } else if (center && message.p2 == 1) {
            OnStepAnswered(kStepDayChart, ListIsOf(center->candleChartList1, stockNo));
        } else if (center && message.p2 == 2) {
            OnStepAnswered(kStepWeekChart, ListIsOf(center->candleChartList2, stockNo));
        } else if (center && message.p2 == 3) {
            OnStepAnswered(kStepMonthChart, ListIsOf(center->candleChartList3, stockNo));
        }
        *handled = true;
        break;
    case GameCenter::kMsgCandleData:
        // The candle lists carry no stock: the answer is taken as the one asked for.
        if (Failed(status))
            failure(false);
        else
            OnStepAnswered(message.p2 == 1 ? kStepDayCandle : message.p2 == 2 ? kStepWeekCandle : kStepMonthCandle,
                           true);
        *handled = true;
        break;
    case GameCenter::kMsgCorporateData:
        if (Failed(status))
            failure(false);
        else if (center)
            OnStepAnswered(kStepCorporate, ListIsOf(center->corporateList1, stockNo));
        *handled = true;
        break;
    case GameCenter::kMsgIndicator:
        if (Failed(status))
            failure(true);
        else if (center)
            OnStepAnswered(kStepIndicator, ListIsOf(center->indicatorList, stockNo));
        *handled = true;
        break;
    case GameCenter::kMsgStockCalendar:
        if (Failed(status))
            failure(true);
        else if (center)
            OnStepAnswered(kStepCalendar, ListIsOf(center->stockCalendarList, stockNo));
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
        else if (center && ListIsOf(center->sellBuyMinuteList, stockNo))
            ApplyNetFlow();
        else if (period == 0)
            flowTimer = kChainStart;  // another stock's flow: the shown stock's is asked for again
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
