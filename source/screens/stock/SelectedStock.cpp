// The selected stock's model: selection, the live snapshot, today's minute bars, the large-trade series, the
// tick histogram, and the requests, replies and feed messages that keep them.
#include "screens/stock/SelectedStock.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <utility>

#include "datacenter/GameCenter.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/StringPreset.h"
#include "globalfunc/ChartAxis.h"
#include "globalfunc/MarketRules.h"
#include "globalfunc/StringUtil.h"
#include "net/FinancialDrexoStomp.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "screens/stock/StockInfo.h"
#include "screens/stock/TradingHours.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"
#include "ui/UIMessage.h"

struct SelectedStock::Subscription::Clients {
    std::vector<Client*> list;
};

namespace {

// The product whose members ask for the last average volume of a selected stock.
constexpr int32_t kAverageVolumeRole = 1;
// The product whose selected stock carries the bull/bear topic and the strategy-history chain.
constexpr int32_t kSelectedStrategyRole = 2;

// A subscription that brings nothing for this long is dropped and made again.
constexpr float kSubscriptionTimeout = 10.0f;
constexpr float kSoon = 0.1f;
constexpr float kMinuteBarPeriod = 15.0f;
constexpr float kEstimatePeriod = 60.0f;
constexpr float kJokerRepeat = 60.0f;
constexpr float kRetryDelay = 5.0f;

// The text ids of the estimate: its label and figure.
constexpr int32_t kTextEstimateLabel = 8228;

// The last bar that counts for the large-trade series: 13:30, in seconds after 09:00.
constexpr int32_t kLastLargeTradeSecond = 16200;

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

int32_t SelectedStockRole() {
    const GameCenter* center = GameCenter::Instance();
    return center ? center->serverRole : -1;
}

// The subscription id a feed message names: the copy of the text it owns.
std::string FeedSubscriptionId(const UIMessage& message) {
    return message.text ? *message.text : std::string();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Clients

SelectedStock::Subscription::Subscription(std::weak_ptr<Clients> clients, Client* client)
    : clients_(std::move(clients)), client_(client) {}

SelectedStock::Subscription& SelectedStock::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        Subscription gone(std::move(*this));
        clients_ = std::move(other.clients_);
        client_ = std::exchange(other.client_, nullptr);
    }
    return *this;
}

SelectedStock::Subscription::~Subscription() {
    if (std::shared_ptr<Clients> clients = clients_.lock()) {
        // One registration ends: a client registered twice stays registered once.
        auto& list = clients->list;
        if (auto found = std::find(list.begin(), list.end(), client_); found != list.end())
            list.erase(found);
    }
}

SelectedStock::SelectedStock(std::string tag)
    : tag_(std::move(tag)), clients_(std::make_shared<Subscription::Clients>()) {}

SelectedStock::~SelectedStock() = default;

SelectedStock::Subscription SelectedStock::AddClient(Client* client) {
    if (!client)
        return {};
    clients_->list.push_back(client);
    return Subscription(clients_, client);
}

void SelectedStock::SetErrorReporter(std::function<void(int32_t)> report) {
    reportError_ = std::move(report);
}

void SelectedStock::Notify(Change change) {
    // A client may leave (or another join) while it is told: each one still registered hears it once.
    const std::shared_ptr<Subscription::Clients> clients = clients_;
    const std::vector<Client*> snapshot = clients->list;
    for (Client* client : snapshot) {
        const auto& now = clients->list;
        if (std::find(now.begin(), now.end(), client) != now.end())
            client->OnSelectedStockChanged(*this, change);
    }
}

void SelectedStock::ReportError(int32_t status) const {
    if (reportError_)
        reportError_(status);
}

// ---------------------------------------------------------------------------------------------------------
// Selection

void SelectedStock::ClearFigures() {
    newTicks_ = false;
    ticksReady_ = false;
    exchange_.clear();
    matchOffset_ = 0;
    quoteDelay_ = kSoon;
    estimateText_.clear();
    referencePrice_ = limitUpPrice_ = limitDownPrice_ = 0.0f;
    highPrice_ = lowPrice_ = openPrice_ = lastPrice_ = 0.0f;
    // The last stock's trade time and counts are not the new one's, whether or not its quote has come.
    lastMatchTime_.clear();
    totalVolume_ = 0;
    buyCount_ = sellCount_ = 0;
    buyAmount_ = sellAmount_ = 0.0;
    tradingSession_ = -1;
    sellShare_ = 50.0f;
    noData_ = false;
    minuteBars_.clear();
    minuteBarsReady_ = false;
    std::fill(tickVolumes_.begin(), tickVolumes_.end(), 0);
    tickRowsCounted_ = 0;
    largeTradeSeries_.clear();
    // Every list the data centre holds for one stock: another stock's late reply is dropped by the list's name.
    if (GameCenter* center = GameCenter::Instance()) {
        center->ClearStockLists();
        // The high/low marks carry no stock name but are asked for the selected stock alone.
        center->dataHighLowList.Clear();
        // So are the Drexo average volumes, which the real-time panels ask for only while they are empty.
        center->volumeAverageTexts.clear();
    }
}

void SelectedStock::Select(std::unique_ptr<MyStockInfo> record, bool inList) {
    Select(std::move(record), inList, {});
}

void SelectedStock::Select(std::unique_ptr<MyStockInfo> record, bool inList,
                           const std::function<void()>& whileEmpty) {
    record_ = std::move(record);
    inList_ = inList;
    stockNo_ = record_ ? record_->stockNo : std::string();
    ClearFigures();
    if (record_) {
        const int32_t role = SelectedStockRole();
        if (role == kAverageVolumeRole) {
            if (GameCenter* center = GameCenter::Instance())
                center->RequestLastAverageVolume(stockNo_, true, tag_);
        } else if (role == kSelectedStrategyRole) {
            record_->hasSignalTopic = true;
            record_->signalSubscriptionId.clear();
            record_->signalTopic = "/topic/cowbear." + stockNo_;
        }
    }
    KeepRequests();
    if (whileEmpty)
        whileEmpty();
    RefreshLiveQuote();
    Notify(Change::kStock);
}

void SelectedStock::Forget() {
    record_.reset();
    stockNo_.clear();
    keeps_.ReleaseAll();
}

void SelectedStock::Reselect(bool inList) {
    inList_ = inList;
    Notify(Change::kSameStock);
}

void SelectedStock::ResetDay() {
    newTicks_ = false;
    // The data centre starts the kept requests again on its own; the chain waits for the next choice.
    for (KeepId& step : strategySteps_) {
        KeptSets::Release(step);
        step = KeepId::kNone;
    }
    if (!record_)
        return;
    record_->Reset(false);
    record_->signalSubscriptionId.clear();
    record_->kamaSubscriptionId.clear();
    record_->scoreSubscriptionId.clear();
    ClearFigures();
    record_->quoteSubscriptionId.clear();
}

// ---------------------------------------------------------------------------------------------------------
// The live snapshot

void SelectedStock::RefreshLiveQuote() {
    if (stockNo_.empty())
        return;
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    // The record as the day's quote snapshot has it, when the registry keeps one.
    RefPtr<LumeriStock> live = registry.GetQuoteStock(stockNo_);
    if (!live)
        return;
    bool unusable = false;
    {
        // The feed thread writes the record: read it whole under the registry's lock, tell nobody meanwhile.
        RefMutexLock lock(registry.Mutex());
        if (live->IsQuoteEmpty())
            return;
        double a = 0, b = 0, c = 0;
        if (live->GetBullBearRef(a, b, c)) {
            limitUpPrice_ = FiniteFloatOrZero(a);
            limitDownPrice_ = FiniteFloatOrZero(b);
            referencePrice_ = FiniteFloatOrZero(c);
        }
        double price = 0, value3 = 0, bid = 0, ask = 0;
        int32_t volume = 0, value2 = 0;
        std::string time;
        if (live->ParseLastMatch(price, volume, value2, value3, time, bid, ask)) {
            lastPrice_ = FiniteFloatOrZero(price);
            // The match reads price, the trade's volume, then the day's accumulated volume.
            totalVolume_ = value2;
            openPrice_ = FiniteFloatOrZero(value3);
            lastMatchTime_ = time;
        }
        double high = 0, low = 0;
        if (live->GetDayHighLow(high, low)) {
            highPrice_ = FiniteFloatOrZero(high);
            lowPrice_ = FiniteFloatOrZero(low);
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
        Notify(Change::kStaleQuote);
        noData_ = true;
        Notify(Change::kNoData);
    }
    if (!noData_)
        Notify(Change::kQuote);
}

void SelectedStock::TakeLiveQuote() {
    if (record_)
        record_->RefreshQuote();
    RefreshLiveQuote();
    Notify(Change::kRecord);
}

void SelectedStock::UpdateEstimateText() {
    estimateText_.clear();
    if (GameCenter* center = GameCenter::Instance()) {
        RefPtr<GameCenter::StockEstimateVolume> found = center->estimateVolumeList.Find(stockNo_);
        if (found && IsNowBefore(13, 30)) {
            std::string label;
            std::string figure;
            GetText(label, kTextEstimateLabel);
            GetText(figure, texts::kOneDecimal, static_cast<double>(found->volume));
            estimateText_ = label + figure;
        }
    }
    Notify(Change::kRecord);
}

// ---------------------------------------------------------------------------------------------------------
// Minute bars and large trades

void SelectedStock::BuildMinuteBars() {
    if (!record_)
        return;
    const GameCenter* tradingDay = GameCenter::Instance();
    if (tradingDay && tradingDay->isTradingDay && IsNowAtOrAfter(8, 25) && IsNowBefore(9, 0)) {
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
        // Another stock's late reply is not this stock's day.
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
        KeptSets::AskNow(largeTradesSet_);
    Notify(Change::kMinuteBars);
}

void SelectedStock::BuildLargeTradeSeries() {
    largeTradeSeries_.clear();
    GameCenter* center = GameCenter::Instance();
    int64_t t0 = 0;
    if (minuteBars_.empty() || !center || !OpenOfSlashedDate(minuteBars_.front().time.substr(0, 10), t0)) {
        Notify(Change::kLargeTrades);
        return;
    }
    const std::string barDate = minuteBars_.front().rawTime.substr(0, 8);
    const bool roleOne = SelectedStockRole() == 1;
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
    Notify(Change::kLargeTrades);
}

// ---------------------------------------------------------------------------------------------------------
// The tick histogram

const std::vector<int32_t>& SelectedStock::GetTickVolumes() {
    CollectTodayTicks();
    return tickVolumes_;
}

void SelectedStock::CollectTodayTicks() {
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

void SelectedStock::AddTickToHistogram(const MatchRow& row) {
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

// ---------------------------------------------------------------------------------------------------------
// The update

void SelectedStock::LoadHistoryPage() {
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    RefPtr<LumeriStock> live = registry.GetOrCreate(stockNo_);
    noData_ = false;
    bool morePages = false;
    bool empty = false;
    {
        RefMutexLock lock(registry.Mutex());
        live->LoadMatchRows();
        morePages = live->historyOffset >= 0;
        if (morePages)
            matchOffset_ = live->historyOffset;
        empty = live->rows.empty();
    }
    if (morePages) {
        KeptSets::AskNow(matchDetailsSet_);
    } else {
        ticksReady_ = true;
        if (empty) {
            noData_ = true;
            Notify(Change::kNoData);
        }
    }
    newTicks_ = false;
    Notify(Change::kTicks);
}

void SelectedStock::Update(float dt, bool liveBeat) {
    TakeWatchedChanges();
    if (liveBeat && record_ && record_->quotePending) {
        record_->quotePending = false;
        TakeLiveQuote();
    }
    if (liveBeat && newTicks_ && !stockNo_.empty())
        LoadHistoryPage();
    if (record_)
        UpdateRequests(dt);
}

void SelectedStock::TakeWatchedChanges() {
    if (!record_)
        return;
    const uint32_t changes = record_->quoteWatch.Take();
    if (!changes || record_->quoteSubscriptionId.empty())
        return;
    if (changes & LumeriStockRegistry::ChangeOf(LumeriStockRegistry::kMsgQuote)) {
        // Shown on the next live beat, from whatever the record holds by then.
        record_->quotePending = true;
        if (changes & LumeriStockRegistry::kLiveQuoteChange)
            quoteDelay_ = kSoon;
    }
    if (changes & LumeriStockRegistry::ChangeOf(LumeriStockRegistry::kMsgHistoryPage))
        newTicks_ = true;
}

bool SelectedStock::Subscribed() const {
    return record_ && !record_->quoteSubscriptionId.empty() && !exchange_.empty();
}

void SelectedStock::KeepRequests() {
    keeps_.ReleaseAll();
    for (KeepId& step : strategySteps_)
        step = KeepId::kNone;
    if (!record_)
        return;
    const std::string stockNo = stockNo_;
    auto report = [this](int32_t status) { ReportError(status); };

    KeptData bars;
    bars.name = "selected stock's minute bars";
    bars.send = [stockNo](GameCenter& center, const std::string& tag) {
        return center.RequestMinuteKLineHistory(1, stockNo, false, false, tag);
    };
    bars.message = GameCenter::kMsgMinuteKLineHistory;
    bars.answers = [](const KeptReply& reply) { return reply.p2 == 1; };  // only the 1-minute list is the day's
    bars.firstDelay = kSoon;
    bars.period = kMinuteBarPeriod;
    // Once built, the day's bars are asked again only while it trades.
    bars.due = [this] { return Subscribed() && (!minuteBarsReady_ || kit::TradingDayBetween(9, 0, 13, 35)); };
    bars.changed = [this] { BuildMinuteBars(); };
    bars.failed = report;
    minuteBarsSet_ = keeps_.Keep(std::move(bars));

    // The trade history, page after page, once the day's bars are there; the registry announces each page.
    KeptData matches;
    matches.name = "selected stock's trade history";
    matches.send = [this, stockNo](GameCenter& center, const std::string& tag) {
        return center.RequestMatchDetailsTag(stockNo, exchange_, false, tag);
    };
    matches.firstDelay = kSoon;
    matches.retryDelay = kRetryDelay;
    matches.due = [this] { return minuteBarsReady_ && Subscribed(); };
    matches.failed = report;
    matchDetailsSet_ = keeps_.Keep(std::move(matches));

    KeptData large;
    large.name = "selected stock's large trades";
    large.send = [stockNo](GameCenter& center, const std::string& tag) {
        return center.RequestLargeTradingPower(stockNo, false, tag);
    };
    large.message = GameCenter::kMsgLargeTradingPower;
    large.firstDelay = KeptSets::kOnDemand;  // asked whenever the bars were built
    large.changed = [this] { BuildLargeTradeSeries(); };
    largeTradesSet_ = keeps_.Keep(std::move(large));

    KeptData estimate;
    estimate.name = "selected stock's estimated volume";
    estimate.send = [stockNo](GameCenter& center, const std::string&) {
        return center.RequestEstimateVolume({stockNo}, "", true);
    };
    estimate.message = GameCenter::kMsgEstimateVolume;
    estimate.untagged = true;
    estimate.firstDelay = kSoon;
    estimate.period = kEstimatePeriod;
    estimate.due = [this] { return Subscribed() && kit::TradingDayBetween(9, 16, 13, 35); };
    estimate.changed = [this] { UpdateEstimateText(); };
    estimate.failed = report;
    estimateSet_ = keeps_.Keep(std::move(estimate));

    // The quote of a stock the list does not hold, asked when the feed says its sell/buy counts changed. A
    // registry snapshot: its reply posts a message only when it fails.
    KeptData sellBuy;
    sellBuy.name = "selected stock's sell/buy counts";
    sellBuy.send = [stockNo](GameCenter& center, const std::string& tag) {
        return center.RequestSellBuyOfSymbol(stockNo, false, tag);
    };
    sellBuy.firstDelay = KeptSets::kOnDemand;
    sellBuy.changed = [this] { TakeLiveQuote(); };
    sellBuySet_ = keeps_.Keep(std::move(sellBuy));

    if (record_->hasSignalTopic)
        KeepStrategyChain(kSoon);
}

void SelectedStock::KeepStrategyChain(float firstDelay) {
    for (KeepId& step : strategySteps_) {
        KeptSets::Release(step);
        step = KeepId::kNone;
    }
    joker907Asked_ = false;
    const std::string stockNo = stockNo_;
    using Send = std::function<bool(GameCenter&, const std::string&)>;
    struct Step {
        const char* name;
        int32_t message;
        int32_t strategyId;  // the reply's p2, 0 where the reply carries none
        Send send;
    };
    auto joker = [stockNo](const char* id) {
        return Send([stockNo, id](GameCenter& center, const std::string& tag) {
            return center.RequestTarvikJokerHistoryBySymbol(stockNo, id, false, tag);
        });
    };
    auto history = [stockNo](const char* id) {
        return Send([stockNo, id](GameCenter& center, const std::string& tag) {
            return center.RequestTarvikStrategyHistory(stockNo, id, true, tag);
        });
    };
    const Step steps[kStrategyStepCount] = {
        {"strategy 907", GameCenter::kMsgTarvikJokerHistoryBySymbol, 907,
         [this, stockNo](GameCenter& center, const std::string& tag) {
             // The chain's first list is emptied before each round.
             center.strategyHistoryList1.Clear();
             joker907Asked_ = true;
             return center.RequestTarvikJokerHistoryBySymbol(stockNo, "907", false, tag);
         }},
        {"strategy 908", GameCenter::kMsgTarvikJokerHistoryBySymbol, 908, joker("908")},
        {"strategy 909", GameCenter::kMsgTarvikJokerHistoryBySymbol, 909, joker("909")},
        {"strategy 910", GameCenter::kMsgTarvikJokerHistoryBySymbol, 910, joker("910")},
        {"strategy 901", GameCenter::kMsgTarvikStrategyHistory, 901, history("901")},
        {"strategy 902", GameCenter::kMsgTarvikStrategyHistory, 902, history("902")},
        {"bull/bear history", GameCenter::kMsgTarvikCowbearHistory, 0,
         [stockNo](GameCenter& center, const std::string& tag) {
             return center.RequestTarvikCowbearHistory(stockNo, false, false, tag);
         }},
        {"long/short history", GameCenter::kMsgTarvikLongShortHistoryBySymbol, 0,
         [stockNo](GameCenter& center, const std::string& tag) {
             return center.RequestTarvikLongShortHistoryBySymbol(stockNo, false, tag);
         }},
    };
    for (int32_t i = 0; i < kStrategyStepCount; ++i) {
        const Step& step = steps[i];
        KeptData data;
        data.name = step.name;
        data.send = step.send;
        data.message = step.message;
        data.token = KeptToken::kTarvik;
        data.firstDelay = i == kStep907 ? firstDelay : KeptSets::kOnDemand;
        if (i == kStep907) {
            // Once, then every minute while it trades.
            data.period = kJokerRepeat;
            data.due = [this] { return !joker907Asked_ || kit::TradingDayBetween(9, 0, 13, 30); };
        }
        const int32_t next = i + 1;
        data.changed = [this, next] {
            if (next < kStrategyStepCount)
                KeptSets::AskNow(strategySteps_[next]);
            else
                Notify(Change::kStrategyChainDone);
        };
        // A failed step is shown and the chain starts again from 907 a while later.
        data.failed = [this](int32_t status) {
            ReportError(status);
            KeepStrategyChain(kRetryDelay);
        };
        strategySteps_[i] = keeps_.Keep(std::move(data));
    }
}

void SelectedStock::UpdateRequests(float dt) {
    MyStockInfo& record = *record_;
    if (!record.quoteSubscriptionId.empty() && !exchange_.empty()) {
        if (kit::RunsOut(quoteDelay_, dt)) {
            // The list's rows take their quotes on the live beat: the header and the charts wait for it too.
            if (inList_)
                record.quotePending = true;
            else
                KeptSets::AskNow(sellBuySet_);
        }
        if (!record.signalTopic.empty() && record.signalSubscriptionId.empty()) {
            std::string id;
            if (FinancialDrexoStomp::SubscribeTopic(record.signalTopic, id)) {
                std::string body;
                AssignJsonText(FinancialDrexoStomp::GetLastBody(record.signalTopic), body, true);
                record.ApplySignalContent(body);
            }
            record.signalSubscriptionId = id;
            record.signalWaitSeconds = 0.0f;
        }
    } else if (record.quoteSubscriptionId.empty()) {
        record.quoteWatch.Watch(record.stockNo);
        std::string id;
        const bool held = LumeriStockStomp::SubscribeSymbol(record.stockNo, id);
        record.quoteSubscriptionId = id;
        if (held) {
            record.listSellBuyCountdown = kSoon;
            TakeLiveQuote();
        }
    }
    AgeSubscription(record.quoteSubscriptionId, record.quoteUpdated, record.quoteWaitSeconds, dt,
                    kSubscriptionTimeout);
    AgeSubscription(record.signalSubscriptionId, record.signalReceived, record.signalWaitSeconds, dt,
                    kSubscriptionTimeout);
}

// ---------------------------------------------------------------------------------------------------------
// Messages

bool SelectedStock::HandleMessage(const UIMessage& message) {
    switch (message.id) {
    case LumeriStockRegistry::kMsgSellBuy:
        // Read again on the next live beat, with the rows: read now, the header could show a price that has
        // reached the record but not yet the list's row.
        if (record_ && !record_->quoteSubscriptionId.empty() &&
            FeedSubscriptionId(message) == record_->quoteSubscriptionId) {
            record_->quotePending = true;
            return true;
        }
        return false;
    case GameCenter::kMsgSellBuyOfSymbol:
        // With status 0 it comes from the list panel, whose sell/buy batch changed the live records; the
        // stock it holds is read again from there (a failed request of the model's own comes with another).
        if (record_ && message.p1 == 0)
            TakeLiveQuote();
        return false;
    case LumeriStockStomp::kMsgError:
        if (record_)
            record_->quoteSubscriptionId.clear();
        return false;
    case FinancialDrexoStomp::kMsgData:
        if (record_) {
            const std::string id = "sub-" + std::to_string(message.p1);
            MyStockInfo& record = *record_;
            const std::pair<const std::string*, const std::string*> topics[] = {
                {&record.signalTopic, &record.signalSubscriptionId},
                {&record.kamaTopic, &record.kamaSubscriptionId},
                {&record.scoreTopic, &record.scoreSubscriptionId},
            };
            for (const auto& [topic, subscription] : topics) {
                if (topic->empty() || *subscription != id)
                    continue;
                std::string body;
                AssignJsonText(FinancialDrexoStomp::GetLastBody(*topic), body, topic == &record.signalTopic);
                if (topic == &record.signalTopic)
                    record.ApplySignalContent(body);
                else if (topic == &record.kamaTopic)
                    record.SetKamaMessage(body);
                else
                    record.SetScoreMessage(body);
                break;
            }
        }
        return false;
    case FinancialDrexoStomp::kMsgError:
        if (record_) {
            MyStockInfo& record = *record_;
            if (!record.signalTopic.empty())
                record.signalSubscriptionId.clear();
            if (!record.kamaTopic.empty())
                record.kamaSubscriptionId.clear();
            if (!record.scoreTopic.empty())
                record.scoreSubscriptionId.clear();
        }
        return false;
    default:
        return false;
    }
}
