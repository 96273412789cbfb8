// The futures chart tile: the quote stage, then the bar stage once the reference is known; the name line with
// the day's contracts, the whole-percent range from the day's high and low, and the 08:45 to 13:45 axis.
#include "screens/views/ViewTxfChartUI.h"

#include <algorithm>
#include <cmath>

#include "datacenter/GameCenter.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriFutureStomp.h"
#include "net/SubscribedFuture.h"
#include "screens/stock/FeedSlots.h"
#include "ui/TextIds.h"
#include "ui/UIMessage.h"

namespace {

constexpr int32_t kQuoteSymbolOffset = 2;
constexpr int32_t kBarSymbolOffset = 5;

}  // namespace

ViewTxfChartUI::ViewTxfChartUI() = default;

ViewTxfChartUI::~ViewTxfChartUI() = default;

void ViewTxfChartUI::SetIndex(int32_t textId) {
    nameTextId_ = textId;
    subscriptionId_.clear();
    GetText(quoteSymbol_, textId + kQuoteSymbolOffset);
    barSubscriptionId_.clear();
    GetText(barSymbol_, textId + kBarSymbolOffset);
}

// ---------------------------------------------------------------------------------------------------------
// Update and messages

void ViewTxfChartUI::Update(float dt) {
    CustomUI::Update(dt);
    if (quoteSymbol_.empty())
        return;
    if (subscriptionId_.empty()) {
        std::string id;
        if (kit::FutureSubscribeSlot::Current()(quoteSymbol_, id))
            UpdateQuote();
        subscriptionId_ = id;
        return;
    }
    // The bars wait for the quote's reference: without it there is no middle to draw them about.
    if (barSubscriptionId_.empty() && referencePrice_ > 0.0 && !barSymbol_.empty()) {
        std::string id;
        if (kit::FutureSubscribeSlot::Current()(barSymbol_, id)) {
            BuildSeries();
            AfterRebuild();
        }
        barSubscriptionId_ = id;
    }
}

void ViewTxfChartUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    auto carries = [&message](const std::string& id) {
        return !id.empty() && message.text && *message.text == id;
    };
    switch (message.id) {
        case LumeriFutureStomp::kMsgError:
            subscriptionId_.clear();
            barSubscriptionId_.clear();
            break;
        case LumeriFutureStomp::kMsgMainQuote:
            if (carries(barSubscriptionId_)) {
                BuildSeries();
                AfterRebuild();
                *handled = true;
                return;
            }
            break;
        case LumeriFutureStomp::kMsgQuote:
            if (carries(subscriptionId_))
                UpdateQuote();
            break;
        case kMsgDayReset:
            barSubscriptionId_.clear();
            break;
        default:
            break;
    }
    ViewExpChartUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// Quote, name line and range

bool ViewTxfChartUI::ShowQuoteLine(double& reference, double& high, double& low) {
    if (nameTextId_ < 1)
        return false;
    RefPtr<SubscribedFuture> record = kit::FutureFindSlot::Current()(quoteSymbol_);
    if (!record || record->IsQuoteEmpty())
        return false;
    double a = 0.0, b = 0.0;
    reference = 0.0;
    record->GetBullBearRef(a, b, reference);
    high = low = 0.0;
    record->GetDayHighLow(high, low);
    double price = 0.0, open = 0.0, bid = 0.0, ask = 0.0;
    int32_t tradeVolume = 0, contracts = 0;
    std::string time;
    record->SubscribedStock::GetLastMatch(price, tradeVolume, contracts, open, time, bid, ask);
    reference = FiniteOrZero(reference);
    high = FiniteOrZero(high);
    low = FiniteOrZero(low);
    price = FiniteOrZero(price);
    double change = price - reference;
    double percent = reference > 0.0 ? change / reference * 100.0 : 0.0;
    const GameCenter* center = GameCenter::Instance();
    // Before the futures open the quote still carries the last session's change.
    if (center && center->isTradingDay && IsNowAtOrAfter(8, 25) && IsNowBefore(8, 45))
        change = percent = 0.0;
    std::string tail, lots;
    GetText(tail, texts::kInteger, contracts);
    GetText(lots, texts::kLots);
    ShowNameLine(NameFontSize() + 1, price, change, percent, tail + lots);
    return true;
}

void ViewTxfChartUI::UpdateNameText() {
    double reference = 0.0, high = 0.0, low = 0.0;
    ShowQuoteLine(reference, high, low);
}

void ViewTxfChartUI::UpdateQuote() {
    double reference = 0.0, high = 0.0, low = 0.0;
    if (!ShowQuoteLine(reference, high, low))
        return;
    referencePrice_ = reference;
    if (reference <= 0.0)
        return;
    const double dHigh = std::fabs(high - reference), dLow = std::fabs(reference - low);
    if (high > 0.0 && low > 0.0 && (dHigh != dLow || high > low)) {
        WholePercentRange(high, low, reference, maxValue_, minValue_);
        return;
    }
    // A day whose high equals its low says nothing of the range: the last one stays, 1 % either way before
    // any.
    if (!(maxValue_ > minValue_)) {
        maxValue_ = static_cast<float>(reference * 1.01);
        minValue_ = static_cast<float>(reference * 0.99);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Series and painting

void ViewTxfChartUI::BuildSeries() {
    RefPtr<SubscribedFuture> record = kit::FutureFindSlot::Current()(barSymbol_);
    if (!record)
        return;
    const std::vector<FutureKBar> rows = record->kbars;
    series_.clear();
    for (const FutureKBar& row : rows) {
        int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
        // A row shorter than its cuts is no minute.
        if (!ReadDigits(row.date, 0, 4, year) || !ReadDigits(row.date, 4, 2, month) ||
            !ReadDigits(row.date, 6, 2, day) || !ReadDigits(row.hhmm, 0, 2, hour) ||
            !ReadDigits(row.hhmm, 2, 2, minute))
            continue;
        const int64_t x = MarketEpochSeconds(year, month, day, hour, minute, 0) -
                          MarketEpochSeconds(year, month, day, 8, 45, 0);
        IndicatorBar& bar = series_.emplace_back();
        bar.seconds = static_cast<int32_t>(x);
        if (row.hhmm.compare(2, 2, "00") == 0)
            bar.shortDate = row.hhmm.substr(0, 2);
        bar.close = static_cast<float>(FiniteOrZero(row.close));
    }
}

std::vector<ViewChartUI::HourMark> ViewTxfChartUI::HourMarks(float left, float width) const {
    // A quarter of an hour per step; the hours stand a quarter after the 08:45 start.
    const int32_t step = static_cast<int32_t>(width) / 20;
    std::vector<HourMark> marks;
    for (int32_t i = 1, hour = 9; i < 20; i += 4)
        marks.push_back({left + static_cast<float>(i * step), hour++});
    return marks;
}
