// The page frame's data of its selected stock: the live quote snapshot, the description, today's minute bars,
// the large-trade series and the tick histogram.
#include "screens/lists/ViewPageframeUI.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <climits>

#include "controls/VCButton.h"
#include "controls/VCPanel.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/DataNode.h"
#include "foundation/StringPreset.h"
#include "globalfunc/ChartAxis.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriStockRegistry.h"
#include "screens/lists/StockInfo.h"
#include "ui/ScreenKit.h"

namespace {

// The text ids of the description: name line, placeholder and live price lines, estimate label and figure.
constexpr int32_t kTextNameLine = 99;
constexpr int32_t kTextPlaceholderPrice = 115;
constexpr int32_t kTextPriceLine = 116;
constexpr int32_t kTextEstimateLabel = 8228;
constexpr int32_t kTextEstimateFigure = 9;

// The last bar that counts for the large-trade series: 13:30, in seconds after 09:00.
constexpr int32_t kLastLargeTradeSecond = 16200;
constexpr float kPriceEpsilon = 0.0001f;

// Seconds of a UTC+8 civil time from a fixed origin; only differences are used, so the machine's zone never
// enters (the market's day is read as plain calendar fields).
int64_t CivilSeconds(int year, int month, int day, int hour, int minute, int second) {
    // Days from 1970-01-01 of the proleptic Gregorian calendar.
    const int y = month <= 2 ? year - 1 : year;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t days = static_cast<int64_t>(era) * 146097 + doe - 719468;
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

// 09:00 of a date written yyyy/mm/dd; false when it does not read.
bool OpenOfSlashedDate(const std::string& date, int64_t& seconds) {
    int y = 0, m = 0, d = 0;
    if (std::sscanf(date.c_str(), "%04d/%02d/%02d", &y, &m, &d) != 3)
        return false;
    seconds = CivilSeconds(y, m, d, 9, 0, 0);
    return true;
}

// "yyyymmddhhmm" as seconds; false when it does not read.
bool ReadCompactMinute(const std::string& text, int64_t& seconds) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    if (std::sscanf(text.c_str(), "%04d%02d%02d%02d%02d", &y, &mo, &d, &h, &mi) != 5)
        return false;
    seconds = CivilSeconds(y, mo, d, h, mi, 0);
    return true;
}

// yyyymmddhhmm -> yyyy/mm/dd hh:mm; shorter texts stay as they are.
std::string SlashedMinute(const std::string& raw) {
    if (raw.size() < 8)
        return raw;
    std::string out = raw.substr(0, 4) + "/" + raw.substr(4, 2) + "/" + raw.substr(6, 2);
    if (raw.size() > 8) {
        out += " " + raw.substr(8, 2);
        if (raw.size() > 10)
            out += ":" + raw.substr(10);
    }
    return out;
}

bool TradingDay() {
    const GameCenter* center = GameCenter::Instance();
    return center && center->isTradingDay;
}

int32_t ProductRoleOfCenter() {
    const GameCenter* center = GameCenter::Instance();
    return center ? center->serverRole : -1;
}

// A finite float from the live record's double, 0 for anything else.
float Finite(double value) {
    return std::isfinite(value) ? static_cast<float>(value) : 0.0f;
}

std::string NameLine(const MyStockInfo& record, bool linked) {
    std::string line;
    GetText(line, kTextNameLine, XmlEscape(record.stockName).c_str(), XmlEscape(record.stockNo).c_str());
    // A blank after the name line, linked or not, keeps the classification from running into the number.
    if (linked)
        line = "<a href=\"1=" + XmlEscape(record.rowKey) + "\">" + line + "</a>";
    return line + " ";
}

std::string ClassLine(const MyStockInfo& record) {
    return "<a href=\"2=" + XmlEscape(record.classifyCode) + "\"><font color=\"#10a9cf\">" +
           XmlEscape(record.classification) + "</font></a>";
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Reset and the live snapshot

void ViewPageframeUI::ClearDescription() {
    if (descriptionViewer_) {
        descriptionViewer_->source.clear();
        descriptionViewer_->Reformat(false, 0);
    }
}

void ViewPageframeUI::ResetStockData() {
    newTicks_ = false;
    ticksReady_ = false;
    exchange_.clear();
    matchOffset_ = 0;
    minuteBarDelay_ = 0.1f;
    largeTradeDelay_ = 0.0f;
    estimateDelay_ = 0.1f;
    matchDetailDelay_ = 0.1f;
    quoteDelay_ = 0.1f;
    estimateText_.clear();
    referencePrice_ = limitUpPrice_ = limitDownPrice_ = 0.0f;
    highPrice_ = lowPrice_ = openPrice_ = lastPrice_ = 0.0f;
    for (float& delay : strategyDelays_)
        delay = 0.0f;
    sellShare_ = 50.0f;
    noData_ = false;
    minuteBars_.clear();
    minuteBarsReady_ = false;
    std::fill(tickVolumes_.begin(), tickVolumes_.end(), 0);
    tickRowsCounted_ = 0;
    largeTradeSeries_.clear();
    kit::Show(limitPanel_, false);
    ClearDescription();
    if (GameCenter* center = GameCenter::Instance()) {
        // The lists this frame and its panels read for one stock; another stock's late reply is dropped by
        // the list's name.
        for (GuardedList<GameCenter::MinK>& list : center->minuteKLineLists)
            list.Clear();
        center->strategyHistoryList1.Clear();
        center->sellBuyMinuteList.Clear();
        center->cowbearKLineList.Clear();
        center->ema23List.Clear();
        center->ema5MinList.Clear();
        center->ema30MinList.Clear();
        center->longMatchList.Clear();
        center->shortMatchList.Clear();
        center->shortSellBuyLogList.Clear();
        center->dataHighLowList.Clear();
        // FIXME: the company, dividend, revenue, candle, holding, broker, news and Drexo lists of the
        // analysis panels are emptied here as those panels come; each keeps its own stock's name meanwhile.
    }
}

void ViewPageframeUI::RefreshLiveQuote() {
    if (stockNo_.empty())
        return;
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    RefPtr<LumeriStock> live = registry.GetOrCreate(stockNo_);
    if (!live)
        return;
    PageHost* host = GetHost();
    RefPtr<LumeriStock> cached = host ? host->GetQuoteStock(stockNo_) : RefPtr<LumeriStock>();
    bool unusable = false;
    {
        // The feed thread writes the record: read it whole under the registry's lock, send nothing meanwhile.
        RefMutexLock lock(registry.Mutex());
        if (live->IsQuoteEmpty() && cached && cached.Get() != live.Get() && !cached->IsQuoteEmpty()) {
            live->bullBearRefPx = cached->bullBearRefPx;
            live->match = cached->match;
            live->dayHighLow = cached->dayHighLow;
            live->exchange = cached->exchange;
            live->sell = cached->sell;
            live->buy = cached->buy;
            live->total = cached->total;
            live->tradingSession = cached->tradingSession;
        }
        if (live->IsQuoteEmpty())
            return;
        double a = 0, b = 0, c = 0;
        if (live->GetBullBearRef(a, b, c)) {
            limitUpPrice_ = Finite(a);
            limitDownPrice_ = Finite(b);
            referencePrice_ = Finite(c);
        }
        double price = 0, value3 = 0, bid = 0, ask = 0;
        int32_t volume = 0, value2 = 0;
        std::string time;
        if (live->ParseLastMatch(price, volume, value2, value3, time, bid, ask)) {
            lastPrice_ = Finite(price);
            totalVolume_ = volume;
            openPrice_ = Finite(value3);
            lastMatchTime_ = time;
        }
        double high = 0, low = 0;
        if (live->GetDayHighLow(high, low)) {
            highPrice_ = Finite(high);
            lowPrice_ = Finite(low);
        }
        live->GetExchange(exchange_);
        live->GetSellBuy(buyCount_, sellCount_);
        const int64_t counted = static_cast<int64_t>(buyCount_) + sellCount_;
        if (counted > 0)
            sellShare_ = static_cast<float>(static_cast<double>(sellCount_) * 100.0 / static_cast<double>(counted));
        live->GetSellBuyAmounts(buyAmount_, sellAmount_);
        tradingSession_ = live->tradingSession;
        // A session-1 quote stamped on another day, before 08:30 or by a trial match says nothing of today.
        if (tradingSession_ == 1) {
            if (IsTradingTime())
                unusable = !live->lastRowToday || live->lastRowPreOpen || live->lastRowClosingTrial;
            else
                unusable = IsBetween0825And0830();
        }
    }
    if (unusable) {
        lastMatchTime_.clear();
        BuildPlaceholderDescription();
        noData_ = true;
        SendMessage(kMsgNoData, 0, 0);
    }
    if (!noData_)
        SendMessage(kMsgQuoteRefreshed, 0, 0);
}

// ---------------------------------------------------------------------------------------------------------
// The description

void ViewPageframeUI::BuildDescriptionHtml(const MyStockInfo* record) {
    if (!descriptionViewer_)
        return;
    descriptionViewer_->source.clear();
    if (record && record->lastPrice > 0.0) {
        std::string colour = record->changeRate > 0.0f ? "#e13b3b" : record->changeRate < 0.0f ? "#31a931" : "#ffffff";
        kit::Show(limitPanel_, false);
        const double last = record->lastPrice;
        auto plate = [&](const VCColor& fill) {
            if (auto* panel = dynamic_cast<VCPanel*>(limitPanel_))
                panel->color = fill;
            kit::Show(limitPanel_, true);
            colour = "#ffffff";
        };
        if (record->limitUpPrice > 0.0 && std::fabs(last - record->limitUpPrice) <= kPriceEpsilon)
            plate(VCColor{0.882f, 0.231f, 0.231f, 1.0f});
        else if (record->limitDownPrice > 0.0 && std::fabs(last - record->limitDownPrice) <= kPriceEpsilon)
            plate(VCColor{0.192f, 0.663f, 0.192f, 1.0f});
        std::string priceLine;
        GetText(priceLine, kTextPriceLine, colour.c_str(),
                XmlEscape(record->priceText + " " + record->changeText).c_str());
        const std::string nameLine = NameLine(*record, !IsWatchListPage());
        const std::string classLine = ClassLine(*record) + " " + XmlEscape(estimateText_);
        descriptionViewer_->source = {"<b>",
                                      nameLine + classLine + "<br>" + priceLine + "<font color = \"#F0F0F0\">" +
                                          XmlEscape(record->volumeText) + "</font>",
                                      "</b>"};
    }
    descriptionViewer_->Reformat(false, 0);
    PlaceLimitPanel();
}

void ViewPageframeUI::PlaceLimitPanel() {
    if (!descriptionViewer_ || !limitPanel_)
        return;
    HTMLDocument* document = descriptionViewer_->GetDocument();
    if (!document)
        return;
    const std::vector<HTMLItem*> items = document->CollectItems();
    if (items.size() <= 3)
        return;
    const HTMLItem* item = items[items.size() - 2];
    limitPanel_->left = descriptionViewer_->left + item->x;
    limitPanel_->top = descriptionViewer_->top + item->y;
    limitPanel_->width = item->width;
    limitPanel_->height = item->height;
}

void ViewPageframeUI::BuildPlaceholderDescription() {
    if (!descriptionViewer_)
        return;
    std::string priceLine;
    GetText(priceLine, kTextPlaceholderPrice, "#ffffff", "- -");
    descriptionViewer_->source.clear();
    kit::Show(limitPanel_, false);
    if (currentStock_) {
        descriptionViewer_->source = {"<b>",
                                      NameLine(*currentStock_, !IsWatchListPage()) + ClassLine(*currentStock_) +
                                          "<br>" + priceLine,
                                      "</b>"};
    }
    descriptionViewer_->Reformat(false, 0);
}

void ViewPageframeUI::UpdateEstimateText() {
    estimateText_.clear();
    if (GameCenter* center = GameCenter::Instance()) {
        RefPtr<GameCenter::StockEstimateVolume> found = center->estimateVolumeList.Find(stockNo_);
        if (found && IsNowBefore(13, 30)) {
            std::string label;
            std::string figure;
            GetText(label, kTextEstimateLabel);
            GetText(figure, kTextEstimateFigure, static_cast<double>(found->volume));
            estimateText_ = label + figure;
        }
    }
    BuildDescriptionHtml(currentStock_.get());
}

// ---------------------------------------------------------------------------------------------------------
// Minute bars and large trades

void ViewPageframeUI::BuildMinuteBars() {
    if (!currentStock_)
        return;
    if (TradingDay() && IsNowAtOrAfter(8, 25) && IsNowBefore(9, 0)) {
        minuteBarsReady_ = true;
        minuteBars_.clear();
        return;
    }
    if (lastMatchTime_.size() < 10)
        return;
    const std::string tradeDate = lastMatchTime_.substr(0, 10);
    GameCenter* center = GameCenter::Instance();
    GuardedList<GameCenter::MinK>* list = center ? center->MinuteKLineList(1) : nullptr;
    if (!list)
        return;
    {
        GuardedListLock lock(*list);
        if (list->name != stockNo_)
            return;
    }
    const size_t count = list->Size();
    if (count == 0)
        return;
    int64_t t0 = 0;
    if (!OpenOfSlashedDate(tradeDate, t0))
        return;
    RefPtr<GameCenter::MinK> newest = list->At(count - 1);
    int64_t newestSeconds = 0;
    if (!newest || !ReadCompactMinute(newest->time, newestSeconds))
        return;
    // A first bar at 09:00 is 0 s after the open: only a bar already held can make the list "not new".
    if (!minuteBars_.empty() && newestSeconds - t0 == minuteBars_.back().secondsFrom0900)
        return;

    const int32_t previousLast = minuteBars_.empty() ? 0 : minuteBars_.back().secondsFrom0900;
    minuteBars_.clear();
    for (size_t i = 0; i < count; ++i) {
        RefPtr<GameCenter::MinK> record = list->At(i);
        if (!record)
            break;
        const std::string time = SlashedMinute(record->time);
        if (time.size() < 10 || time.compare(0, 10, tradeDate) != 0)
            continue;
        int64_t seconds = 0;
        if (!ReadCompactMinute(record->time, seconds))
            continue;
        MinuteBar bar;
        bar.open = record->open;
        bar.high = record->high;
        bar.low = record->low;
        bar.close = record->close;
        bar.volume = record->volume;
        bar.avgPrice = record->avgPrice;
        bar.rawTime = record->time;
        bar.time = time;
        bar.secondsFrom0900 = static_cast<int32_t>(seconds - t0);
        minuteBars_.push_back(std::move(bar));
    }
    minuteBarsReady_ = true;
    struct Average {
        size_t period;
        float MinuteBar::*field;
    };
    for (const Average& average : {Average{5, &MinuteBar::ma5}, Average{10, &MinuteBar::ma10},
                                   Average{20, &MinuteBar::ma20}}) {
        double sum = 0.0;
        for (size_t i = 0; i < minuteBars_.size(); ++i) {
            sum += minuteBars_[i].close;
            if (i >= average.period)
                sum -= minuteBars_[i - average.period].close;
            minuteBars_[i].*average.field =
                i + 1 >= average.period ? static_cast<float>(sum / static_cast<double>(average.period)) : 0.0f;
        }
    }
    if (!minuteBars_.empty())
        largeTradeDelay_ = 0.1f;
    const int32_t last = minuteBars_.empty() ? previousLast : minuteBars_.back().secondsFrom0900;
    SendMessage(kMsgMinuteBarsBuilt, static_cast<uint64_t>(static_cast<uint32_t>(last)), minuteBars_.size());
}

void ViewPageframeUI::BuildLargeTradeSeries() {
    largeTradeSeries_.clear();
    GameCenter* center = GameCenter::Instance();
    int64_t t0 = 0;
    if (minuteBars_.empty() || !center || !OpenOfSlashedDate(minuteBars_.front().time.substr(0, 10), t0)) {
        SendMessage(kMsgLargeTradesBuilt, 0, 0);
        return;
    }
    const std::string barDate = minuteBars_.front().rawTime.substr(0, 8);
    const bool roleOne = ProductRoleOfCenter() == 1;
    for (size_t i = 0;; ++i) {
        RefPtr<GameCenter::LargeTradingData> record = center->largeTradingList.At(i);
        if (!record)
            break;
        int y = 0, mo = 0, d = 0, h = 0, mi = 0;
        if (std::sscanf(record->date.c_str(), "%04d%02d%02d", &y, &mo, &d) != 3 ||
            std::sscanf(record->timeText.c_str(), "%02d%02d", &h, &mi) != 2)
            continue;
        const int64_t seconds = CivilSeconds(y, mo, d, h, mi, 0) - t0;
        // Another day's minute, or one before the open or after 13:30, has no place on today's axis.
        if (record->date.compare(0, 8, barDate) != 0 || seconds < 0 || seconds > kLastLargeTradeSecond)
            continue;
        LargeTradeMinute entry;
        entry.time = record->date + record->timeText;
        entry.seconds = static_cast<int32_t>(seconds);
        const int64_t* diff = record->diff;
        const LargeTradeMinute* previous = largeTradeSeries_.empty() ? nullptr : &largeTradeSeries_.back();
        if (roleOne) {
            entry.value0 = diff[0];
            entry.value1 = diff[1];
            entry.value2 = diff[2];
            entry.value3 = diff[0] - (previous ? previous->value0 : 0);
        } else {
            entry.value0 = diff[0] + (previous ? previous->value0 : 0);
            entry.value1 = diff[1] + (previous ? previous->value1 : 0);
            entry.value2 = diff[0] + diff[1] + diff[2] + diff[3] + (previous ? previous->value2 : 0);
            entry.value3 = diff[3];
        }
        while (entry.seconds - (largeTradeSeries_.empty() ? 0 : largeTradeSeries_.back().seconds) > 60) {
            LargeTradeMinute filler;
            if (!largeTradeSeries_.empty()) {
                filler = largeTradeSeries_.back();
                filler.seconds += 60;
            } else {
                filler.seconds = 60;
            }
            filler.time.clear();
            largeTradeSeries_.push_back(filler);
        }
        largeTradeSeries_.push_back(std::move(entry));
    }
    SendMessage(kMsgLargeTradesBuilt, 0, 0);
}

// ---------------------------------------------------------------------------------------------------------
// The tick histogram

void ViewPageframeUI::CollectTodayTicks() {
    if (lastMatchTime_.empty() || !ticksReady_ || stockNo_.empty())
        return;
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    RefPtr<LumeriStock> live = registry.Find(stockNo_);
    if (!live)
        return;
    {
        RefMutexLock lock(registry.Mutex());
        if (live->IsQuoteEmpty())
            return;
    }
    std::vector<MatchRow> rows;
    registry.CopyRows(stockNo_, rows);
    // A history loaded again from its first page holds fewer rows than were counted: count it afresh.
    if (static_cast<size_t>(tickRowsCounted_) > rows.size())
        tickRowsCounted_ = 0;
    for (size_t i = static_cast<size_t>(tickRowsCounted_); i < rows.size(); ++i)
        AddTickToHistogram(rows[i]);
    tickRowsCounted_ = static_cast<int32_t>(rows.size());
}

void ViewPageframeUI::AddTickToHistogram(const MatchRow& row) {
    // Without a day low (0 or unknown) a price has no step to count from.
    if (lowPrice_ <= 0.0f || !std::isfinite(row.price) || row.price < lowPrice_ || row.volume <= 0)
        return;
    if (row.timeText.size() < 10 || lastMatchTime_.size() < 10 ||
        row.timeText.compare(0, 10, lastMatchTime_, 0, 10) != 0)
        return;
    std::string format;
    const int64_t step = ChooseTickFormat(format, lowPrice_);
    if (step <= 0 || row.price > 1.0e7)
        return;
    const int64_t hundredths = static_cast<int64_t>((row.price + 0.000005) * 100.0);
    const int64_t lowHundredths = static_cast<int64_t>((static_cast<double>(lowPrice_) + 0.000005) * 100.0);
    const int64_t index = (hundredths - lowHundredths) / step;
    // A trade 10,000 or more steps above the low has no counter.
    if (index < 0 || index >= kTickSlots)
        return;
    int32_t& slot = tickVolumes_[static_cast<size_t>(index)];
    slot = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(slot) + row.volume, INT32_MAX));
}
