// The futures tile: its symbols, the per-frame subscription and requests, messages, the quote line with the
// day's contracts, the volume legend, and its series from the futures minute texts and K-line lists with the
// live match folded in from 08:45.
#include "screens/views/ViewTxfUnitUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "controls/VCPanel.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriFutureStomp.h"
#include "net/SubscribedFuture.h"
#include "screens/stock/DayBarRecords.h"
#include "screens/stock/FeedSlots.h"
#include "screens/stock/LiveDayQuote.h"
#include "screens/views/UnitTileKit.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kTextYear = 11;
constexpr int32_t kTxfUnitTextLots = 50;
constexpr int32_t kTextTxfVolume = 113;
constexpr int32_t kTextFuturesName = 3007;
constexpr int32_t kTextFeed = 3009;
constexpr const char* kChartSymbol = "TXF";
constexpr const char* kTxfUnitNoValue = "- -";
constexpr int32_t kTxfDaySeconds = 18000;  // 08:45 to the 13:45 close

using kit::kPeriodMinutes;

// The match as the tile reads it: price, the day's contracts, the open and the time text.
struct FuturesMatch {
    double price = 0.0;
    int32_t contracts = 0;
    double open = 0.0;
    std::string time;
};

bool ReadMatch(const SubscribedFuture& record, FuturesMatch& out) {
    int32_t tradeVolume = 0;
    double bid = 0.0, ask = 0.0;
    if (!record.SubscribedStock::GetLastMatch(out.price, tradeVolume, out.contracts, out.open, out.time, bid, ask))
        return false;
    if (!std::isfinite(out.price))
        out.price = 0.0;
    if (!std::isfinite(out.open))
        out.open = 0.0;
    return true;
}

}  // namespace

ViewTxfUnitUI::ViewTxfUnitUI() = default;

ViewTxfUnitUI::~ViewTxfUnitUI() = default;

void ViewTxfUnitUI::NameSymbols(int32_t code) {
    if (code == kCodeFutures) {
        chartSymbol_ = kChartSymbol;
        GetText(feedSymbol_, kTextFeed);
        nameTextId_ = kTextFuturesName;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The frame's update and messages

void ViewTxfUnitUI::Update(float dt) {
    // Neither the stock tile's nor the index tile's own steps: the futures have their own feed and lists.
    CustomUI::Update(dt);
    FollowFeed();
}

bool ViewTxfUnitUI::SubscribeFeed(std::string& id) {
    return kit::FutureSubscribeSlot::Current()(feedSymbol_, id);
}

bool ViewTxfUnitUI::SendPeriodRequest(int32_t index, GameCenter& center, const std::string& tag) {
    if (index >= 0 && index < kPeriodDay)
        return center.RequestTxfMinuteKLineHistory(kPeriodMinutes[index], chartSymbol_, false, true, tag);
    if (index == kPeriodDay)
        return center.RequestTxfCandle304988a(true, tag);
    if (index == kPeriodWeek)
        return center.RequestZtxaCandle304989a(true, tag);
    return index == kPeriodMonth && center.RequestZtxaCandle304990a(true, tag);
}

int32_t ViewTxfUnitUI::PeriodReplyMessage(int32_t index) const {
    if (index < kPeriodDay)
        return GameCenter::kMsgTxfMinuteKLineHistory;
    return index == kPeriodDay    ? GameCenter::kMsgTxfCandle
           : index == kPeriodWeek ? GameCenter::kMsgZtxaCandle2
                                  : GameCenter::kMsgZtxaCandle3;
}

ViewUnitUI::HeldBars ViewTxfUnitUI::TakeHeldBars(int32_t index) {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return HeldBars::kNotYet;
    const GuardedList<GameCenter::TXFCandleData>& list = index == kPeriodDay    ? center->txfCandleList1
                                                         : index == kPeriodWeek ? center->txfCandleList2
                                                                                : center->txfCandleList3;
    if (list.Size() == 0)
        return HeldBars::kMissing;
    ReloadSeries();
    return HeldBars::kHeld;
}

void ViewTxfUnitUI::OnPeriodAnswered(int32_t index) {
    // The minute bars come through the registry's message; the day, week and month lists are the tile's to read.
    if (index >= kPeriodDay && index == period_ && ControlsComplete() && IsVisible())
        ReloadSeries();
}

void ViewTxfUnitUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible() || !ControlsComplete())
        return;
    switch (message.id) {
    case LumeriFutureStomp::kMsgQuote:
        if (!subscriptionId_.empty() && message.text && *message.text == subscriptionId_) {
            UpdateRealTimeText();
            *handled = true;
        }
        break;
    case LumeriFutureStomp::kMsgMainQuote:
        // The futures bar topic's message: the next update subscribes again, and the feed hands back the id it
        // already gave without subscribing twice.
        subscriptionId_.clear();
        *handled = true;
        break;
    case GameCenter::kMsgTxfCandle:
    case GameCenter::kMsgZtxaCandle2:
    case GameCenter::kMsgZtxaCandle3:
    case GameCenter::kMsgTxfMinuteKLineHistory:
        // The tile's sets hear their own replies; the messages are still taken while the tile shows.
        *handled = true;
        break;
    default:
        break;
    }
    // The registry's minute bars of the chart symbol and a dropped minute feed are heard as the index tile
    // hears them.
    if (!*handled)
        ViewExpUnitUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// The quote line, the legend, the axis and the panels

void ViewTxfUnitUI::UpdateRealTimeText() {
    if (!ControlsComplete() || feedSymbol_.empty())
        return;
    RefPtr<SubscribedFuture> record = kit::FutureFindSlot::Current()(feedSymbol_);
    if (!record || record->IsQuoteEmpty())
        return;
    double first = 0.0, second = 0.0, reference = 0.0;
    if (!record->GetBullBearRef(first, second, reference) || !std::isfinite(reference))
        reference = 0.0;
    FuturesMatch match;
    if (!ReadMatch(*record, match)) {
        match = FuturesMatch();
    }
    std::string contracts, lots;
    GetText(contracts, texts::kInteger, match.contracts);
    GetText(lots, kTxfUnitTextLots);
    if (!(reference > 0.0)) {
        // Without a reference there is no change to show: the whole price would pass for one.
        SetQuoteLine(
            {"<p align=\"right\"><b>", std::string(kTxfUnitNoValue) + " " + contracts + lots, "</b></p>"});
        return;
    }
    double change = match.price - reference;
    const GameCenter* center = GameCenter::Instance();
    // Before the futures open the feed still carries the night's change: the line stays white.
    if (center && center->isTradingDay && IsNowAtOrAfter(8, 25) && IsNowBefore(8, 45))
        change = 0.0;
    const char* colour = palette::SignHtml(change);
    ShowQuoteLine(colour, static_cast<float>(match.price), contracts + lots);
}

void ViewTxfUnitUI::UpdateLegend(const IndicatorBar* bar, const IndicatorBar* previous) {
    if (!bar || !ControlsComplete())
        return;
    ShowPriceLegend(*bar, previous);
    const char* colour =
        previous ? palette::SignHtml(static_cast<double>(bar->close) - previous->close) : palette::kFlat.html;
    std::string volume;
    GetText(volume, kTextTxfVolume, colour, bar->volume);
    SetPaneCaption(volumeViewer_, {"<b>", volume, "</b>"});
}

void ViewTxfUnitUI::UpdateLabels() {
    // The stock tile's price and volume axes; the futures have no net flow.
    ViewUnitUI::UpdateLabels();
    fundsTop_ = 0.0f;
    fundsBottom_ = 0.0f;
}

void ViewTxfUnitUI::PaintVolumePanel(VisualComponent* sender, const VCEventArgs& args) {
    ViewUnitUI::PaintVolumePanel(sender, args);
}

// ---------------------------------------------------------------------------------------------------------
// Series

void ViewTxfUnitUI::LoadIntradaySeries() {
    if (period_ < 0 || period_ >= kPeriodDay)
        return;
    std::string text;
    if (StoredText(text))
        BuildIntradaySeries(text, false);
}

void ViewTxfUnitUI::LoadDayBars() {
    bars_.clear();
    GameCenter* center = GameCenter::Instance();
    if (!center || period_ < kPeriodDay || period_ >= kPeriodCount)
        return;
    const GuardedList<GameCenter::TXFCandleData>& list = period_ == kPeriodDay    ? center->txfCandleList1
                                                         : period_ == kPeriodWeek ? center->txfCandleList2
                                                                                  : center->txfCandleList3;
    int32_t previousYear = -1, previousMonth = -1;
    // The list holds the reply's rows newest first; the chart runs oldest first, the live quote on the newest.
    for (size_t i = list.Size(); i-- > 0;) {
        const RefPtr<GameCenter::TXFCandleData> record = list.At(i);
        if (!record)
            continue;
        int32_t year = 0, month = 0, day = 0;
        if (std::sscanf(record->date.c_str(), "%04d%02d%02d", &year, &month, &day) != 3)
            continue;
        IndicatorBar& bar = bars_.emplace_back();
        FillFuturesBar(bar, *record, year, month, day, &IndicatorBar::baseVolume);
        if (period_ != kPeriodMonth && month != previousMonth)
            GetText(bar.axisLabel, texts::kCount, month);
        // A new year's first bar names the year in place of the month.
        if (previousYear >= 0 && year != previousYear)
            GetText(bar.axisLabel, kTextYear, year);
        previousYear = year;
        previousMonth = month;
    }
    MergeLiveQuote();
}

void ViewTxfUnitUI::MergeLiveQuote() {
    if (bars_.empty() || !IsNowAtOrAfter(8, 45) || feedSymbol_.empty())
        return;
    RefPtr<SubscribedFuture> record = kit::FutureFindSlot::Current()(feedSymbol_);
    FuturesMatch match;
    if (!record || record->IsQuoteEmpty() || !ReadMatch(*record, match))
        return;
    double high = 0.0, low = 0.0;
    record->GetDayHighLow(high, low);
    LiveDayQuote live;
    if (!live.at.Read(match.time) || !(match.price > 0.0))
        return;
    GetText(live.today, texts::kDate, live.at.year, live.at.month, live.at.day);
    live.price = static_cast<float>(match.price);
    if (period_ >= 0 && period_ < kPeriodDay) {
        MergeLiveMinute(kPeriodMinutes[period_], live.today, live.at.hour, live.at.minute, live.at.second,
                        match.contracts, live.price);
        return;
    }
    live.open = match.open > 0.0 ? static_cast<float>(match.open) : live.price;
    live.high = std::isfinite(high) && high > 0.0 ? static_cast<float>(high) : live.price;
    live.low = std::isfinite(low) && low > 0.0 ? static_cast<float>(low) : live.price;
    live.volume = match.contracts;
    MergeLiveDayQuote(bars_, period_, live);
}

void ViewTxfUnitUI::MergeLiveMinute(int32_t minutes, const std::string& today, int32_t hour, int32_t minute,
                                    int32_t second, int32_t volume, float price) {
    if (hour > 13 || minutes <= 0 || bars_.empty())
        return;
    const int32_t t = hour * 3600 + minute * 60 + second - (8 * 3600 + 45 * 60);
    const int32_t span = minutes * 60;
    // Always the next slot's end, also on a slot's first second; the 13:45 bar takes the rest of the day.
    const int32_t end = t >= kTxfDaySeconds ? kTxfDaySeconds : (std::max(t, 0) / span + 1) * span;
    const int32_t h = end < 900 ? 8 : (end - 900) / 3600 + 9;
    const int32_t m = end < 900 ? 45 + end / 60 : (end - 900) % 3600 / 60;
    std::string name;
    GetText(name, texts::kHourMinute, h, m);
    FoldLiveMinute(bars_, today, name, price, volume, &IndicatorBar::baseVolume, &IndicatorBar::volume,
                   [](int32_t total, int32_t before) {
                       return static_cast<int32_t>(std::max<int64_t>(0, int64_t{total} - before));
                   });
}
