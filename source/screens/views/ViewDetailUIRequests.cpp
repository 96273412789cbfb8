// The K-line detail page's update and messages: the live subscription, the kept sets of the request chains,
// the minute bars and the net flow, and the quote header.
#include "screens/views/ViewDetailUI.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "controls/VCContainer.h"
#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/DataNode.h"
#include "foundation/StringPreset.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "screens/stock/DayBarRecords.h"
#include "screens/stock/FeedSlots.h"
#include "screens/stock/IndicatorKit.h"
#include "screens/stock/KLineChain.h"
#include "screens/stock/StockInfo.h"
#include "screens/stock/TradingHours.h"
#include "ui/MarketPalette.h"
#include "ui/ScrollController.h"
#include "ui/TextIds.h"
#include "ui/UIManager.h"

namespace {

constexpr int32_t kDetailTextStockName = 99;
constexpr int32_t kTextQuoteLine = 114;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The frame's update

void ViewDetailUI::Update(float dt) {
    CustomUI::Update(dt);
    TypeRowScroller()->Update(dt);
    if (stock_) {
        if (subscriptionId_.empty()) {
            stock_->quoteWatch.Watch(stock_->stockNo);
            std::string id;
            if (kit::StockSubscribeSlot::Current()(stock_->stockNo, id)) {
                stock_->RefreshQuote();
                BuildQuoteHeader();
            }
            subscriptionId_ = id;
        } else {
            // The steps are taken by a frame that moves the clock, the one after the period was chosen (the
            // first update after showing has none). A chain whose lists are all held reaches the rebuild
            // within that frame.
            const bool moving = std::isfinite(dt) && dt > 0.0f;
            if (moving && std::exchange(chainStart_, false) && period_ >= periods::kLongRowDay)
                AskStep(period_ == periods::kLongRowDay    ? kStepDayChart
                        : period_ == periods::kLongRowWeek ? kStepWeekChart
                                                           : kStepMonthChart);
            if (std::exchange(rebuildPending_, false)) {
                // A list of the chain refilled for another stock since the chain passed it (a late reply of
                // the stock left, another screen's) would give no bars: the chain asks for the stock's own
                // again, unless it is under way and rebuilds at its end.
                if (ChainListsOfStock())
                    RebuildBars();
                else if (!chainRunning_)
                    chainStart_ = true;
            }
            // Only the shown minute length asks; the others keep their turn until shown.
            if (moving && period_ >= 0 && period_ < periods::kLongRowMinuteCount &&
                std::exchange(minuteAsk_[static_cast<size_t>(period_)], false))
                KeptSets::AskNow(minuteSets_[static_cast<size_t>(period_)]);
            // The net flow is asked for the span of the 1-minute bars, so it waits for them.
            if (moving && flowAsk_ && period_ == 0 && !bars_.empty()) {
                flowAsk_ = false;
                KeptSets::AskNow(flowSet_);
            }
        }
        ApplyWatchedQuote();
    }
    // A chart without bars says, in its middle, whether they are on their way or the answer held none.
    if (noneLabel_ && chartPanel_) {
        const bool none = stock_ && bars_.empty();
        if (none) {
            GetText(noneLabel_->caption, barsAnswered_ ? texts::kNoData : texts::kLoading);
            noneLabel_->left = chartPanel_->left + (chartPanel_->width - noneLabel_->width) / 2;
            noneLabel_->top = chartPanel_->top + (chartPanel_->height - noneLabel_->height) / 2;
        }
        kit::Show(noneLabel_, none);
    }
    if (legendBar_ >= 0) {
        const int32_t k = legendBar_;
        legendBar_ = -1;
        // The series may have been rebuilt or grown since the bar was picked.
        if (k < static_cast<int32_t>(bars_.size()))
            BuildLegends(&bars_[static_cast<size_t>(k)],
                         k > 0 ? &bars_[static_cast<size_t>(k - 1)] : nullptr);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The kept sets

bool ViewDetailUI::SetsMayAsk() const {
    return ControlsComplete() && IsVisible() && !IsClosing() && stock_ && !subscriptionId_.empty();
}

void ViewDetailUI::OnRequestFailed(int32_t status) {
    if (ControlsComplete() && IsVisible() && !IsClosing())
        ShowErrorCode(status);
}

bool ViewDetailUI::MinuteRefreshHours() {
    return kit::TradingDayBetween(9, 0, 13, 31);
}

int32_t ViewDetailUI::StepPeriod(ChainStep step) {
    return step <= kStepCalendar     ? periods::kLongRowDay
           : step <= kStepWeekCandle ? periods::kLongRowWeek
                                     : periods::kLongRowMonth;
}

void ViewDetailUI::KeepRequestSets() {
    static_assert(kit::kKLineChainSteps == kChainStepCount, "one entry per chain step");
    keeps_.ReleaseAll();
    stepSets_.fill(KeepId::kNone);
    minuteSets_.fill(KeepId::kNone);
    flowSet_ = KeepId::kNone;
    chainStart_ = chainRunning_ = flowAsk_ = false;
    minuteAsk_.fill(false);
    minuteFailed_.fill(false);
    if (!stock_)
        return;
    const std::string name = std::string(GetClassName()) + " " + stock_->stockNo;
    for (int32_t index = 0; index < kChainStepCount; ++index) {
        const auto step = static_cast<ChainStep>(index);
        KeptData data = kit::KLineStepSet(index, name);
        data.send = [this, send = kit::kKLineChain[static_cast<size_t>(index)].send](GameCenter& center,
                                                                                     const std::string& tag) {
            return stock_ && send(
                                 center, stock_->stockNo,
                                 [this] { return kit::PriceVolumeDay(stock_->matchTime); }, tag);
        };
        // A failed step is asked again while its period shows.
        data.due = [this, step] { return period_ == StepPeriod(step) && SetsMayAsk(); };
        data.changed = [this, step] { OnStepAnswered(step); };
        data.failed = [this](int32_t status) { OnRequestFailed(status); };
        stepSets_[static_cast<size_t>(index)] = keeps_.Keep(std::move(data));
    }
    for (int32_t index = 0; index < periods::kLongRowMinuteCount; ++index) {
        const auto slot = static_cast<size_t>(index);
        const int32_t length = periods::kLongRowMinutes[slot];
        KeptData data;
        data.name = name + " " + std::to_string(length) + "-minute bars";
        data.message = GameCenter::kMsgMinuteKLineHistory;
        data.firstDelay = KeptSets::kOnDemand;
        data.period = kMinutePollSeconds;
        data.send = [this, length](GameCenter& center, const std::string& tag) {
            return stock_ && center.RequestMinuteKLineHistory(length, stock_->stockNo, false, false, tag);
        };
        data.due = [this, slot, index] {
            return period_ == index && SetsMayAsk() && (minuteFailed_[slot] || MinuteRefreshHours());
        };
        data.changed = [this, slot, index] {
            minuteFailed_[slot] = false;
            minuteAnswered_[slot] = true;
            if (period_ == index)
                rebuildPending_ = barsAnswered_ = true;
        };
        data.failed = [this, slot](int32_t status) {
            minuteFailed_[slot] = true;
            OnRequestFailed(status);
        };
        minuteSets_[slot] = keeps_.Keep(std::move(data));
    }
    KeptData flow;
    flow.name = name + " net flow";
    flow.message = GameCenter::kMsgSellBuyMinutes;
    flow.firstDelay = KeptSets::kOnDemand;
    flow.send = [this](GameCenter& center, const std::string& tag) {
        return stock_ && kit::AskBarsNetFlow(center, bars_, stock_->stockNo, true, false, tag);
    };
    flow.due = [this] { return period_ == 0 && SetsMayAsk(); };
    flow.changed = [this] {
        GameCenter* center = GameCenter::Instance();
        if (center && stock_ && ListIsOf(center->sellBuyMinuteList, stock_->stockNo))
            ApplyNetFlow();
        else if (period_ == 0)
            flowAsk_ = true;  // another stock's flow: the shown stock's is asked for again
    };
    flow.failed = [this](int32_t status) { OnRequestFailed(status); };
    flowSet_ = keeps_.Keep(std::move(flow));
}

bool ViewDetailUI::ChainListsOfStock() const {
    GameCenter* center = GameCenter::Instance();
    if (!center || !stock_ || period_ < periods::kLongRowDay)
        return true;
    for (int32_t index = 0; index < kChainStepCount; ++index)
        if (StepPeriod(static_cast<ChainStep>(index)) == period_ &&
            !ListIsOf(kit::kKLineChain[static_cast<size_t>(index)].list(*center), stock_->stockNo))
            return false;
    return true;
}

void ViewDetailUI::AskStep(ChainStep step) {
    GameCenter* center = GameCenter::Instance();
    if (!center || !stock_)
        return;
    for (int32_t index = step; index < kChainStepCount; ++index) {
        if (!kit::KLineStepHeld(index, *center, stock_->stockNo)) {
            chainRunning_ = true;
            KeptSets::AskNow(stepSets_[static_cast<size_t>(index)]);
            return;
        }
        if (kit::kKLineChain[static_cast<size_t>(index)].last)
            break;
    }
    chainRunning_ = false;
    rebuildPending_ = barsAnswered_ = true;
}

void ViewDetailUI::OnStepAnswered(ChainStep step) {
    // Hidden, or showing another period, the page leaves the chain where it is: choosing the period starts
    // it.
    GameCenter* center = GameCenter::Instance();
    if (!ControlsComplete() || !IsVisible() || !center || !stock_ || StepPeriod(step) != period_)
        return;
    // A list filed for another stock holds nothing of the shown one: the step asks for the stock's own.
    if (!ListIsOf(kit::kKLineChain[static_cast<size_t>(step)].list(*center), stock_->stockNo)) {
        KeptSets::AskNow(stepSets_[static_cast<size_t>(step)]);
        return;
    }
    if (kit::kKLineChain[static_cast<size_t>(step)].last) {
        chainRunning_ = false;
        rebuildPending_ = barsAnswered_ = true;
    } else {
        AskStep(static_cast<ChainStep>(step + 1));
    }
}

void ViewDetailUI::ApplyWatchedQuote() {
    if (!ControlsComplete() || !kit::OnLiveBeat(*this))
        return;
    const uint32_t changes = stock_->quoteWatch.Take();
    if (subscriptionId_.empty() || !(changes & LumeriStockRegistry::ChangeOf(LumeriStockRegistry::kMsgQuote)))
        return;
    stock_->RefreshQuote();
    ApplyLiveQuote();
    UpdateLastBarIndicators(bars_);
    ShowLatestLegends();
    BuildQuoteHeader();
}

// ---------------------------------------------------------------------------------------------------------
// Messages

void ViewDetailUI::OnMessage(const UIMessage& message, bool* handled) {
    // Hidden, the page takes nothing, not even what its base would.
    if (!IsVisible() || !ControlsComplete())
        return;
    switch (message.id) {
        case kMsgBack:
            if (PageHost* host = GetHost())
                host->ReturnToPreviousPage(true);
            *handled = true;
            break;
        case LumeriStockStomp::kMsgError:
            subscriptionId_.clear();
            break;
        case GameCenter::kMsgDayPriceVolume:
        case GameCenter::kMsgCandleChart:
        case GameCenter::kMsgCandleData:
        case GameCenter::kMsgCorporateData:
        case GameCenter::kMsgIndicator:
        case GameCenter::kMsgStockCalendar:
            // The chains' sets hear their own replies; the messages are still taken while the page shows.
            *handled = true;
            break;
        case kMsgWheel:
            OnWheelMessage(message, handled);
            break;
        case kMsgDayReset:
            // Every minute length asks for the new day's bars when it shows.
            minuteAsk_.fill(true);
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
    if (!over || !(mousePanel_->Contains(over) || guideScrollBar_->Contains(over)))
        return;
    *handled = true;
    const int32_t n = static_cast<int32_t>(bars_.size());
    if (n == 0)
        return;
    const int64_t delta = static_cast<int64_t>(message.p2) / 100;  // signed: p2 carries delta x 100
    // Whole notches only; the newest bar in view stays where it was.
    stack_.Zoom(n, static_cast<float>(delta), chartPanel_->width);
    guideScrollBar_->max = n - stack_.VisibleCount();
    guideScrollBar_->position = scrollBar0_->position;
    if (guideScrollBar_->dragBar)
        guideScrollBar_->dragBar->width =
            static_cast<int32_t>(int64_t{guideScrollBar_->width} * stack_.VisibleCount() / n);
    stack_.SetHeld(true);
    ComputeScales();
    VCEventArgs args;
    args.x = point[0] - over->left;
    args.y = point[1] - over->top;
    OnPointerMove(over, args);
}

// ---------------------------------------------------------------------------------------------------------
// The quote header

void ViewDetailUI::BuildQuoteHeader() {
    if (!descriptionViewer_ || !stock_)
        return;
    std::string name;
    GetText(name, kDetailTextStockName, XmlEscape(stock_->stockName), XmlEscape(stock_->stockNo));
    const char* colour = palette::SignHtml(stock_->changeRate);
    std::string quote;
    GetText(quote, kTextQuoteLine, colour, stock_->totalVolume, stock_->lastPrice);
    descriptionViewer_->source = {
        "<b>",
        "<a href=\"1=" + XmlEscape(stock_->stockNo) + "\">" + name +
            "</a> <a href=\"2=" + XmlEscape(stock_->classifyCode) + "\"><font color=\"#10a9cf\">" +
            XmlEscape(stock_->classification) + "</font></a> " + quote,
        "</b>",
    };
    descriptionViewer_->Reformat(false, 0);
}
