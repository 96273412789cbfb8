// The K-line analysis panel's clockwork: the per-frame update, the kept sets of each bar mode's requests with
// the replies that take a chain on, and the frame's notices.
#include "screens/analysis/AnalyseKUI.h"
#include "screens/stock/AnalysisChartKit.h"

#include <cmath>
#include <iterator>

#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "globalfunc/MarketRules.h"
#include "ui/ScrollController.h"

namespace {

constexpr int32_t kSeriesLength = 999;     // records asked for of every day, week and month series
constexpr size_t kShortDayChart = 30;      // a day chart of this many records was asked short by another screen
constexpr int32_t kPriceVolumeDays = 239;
constexpr int32_t kChainEnd = -1;

// One step of a bar mode's chain: its reply, the list it fills, how many of the stock's records the list must
// hold to pass the step, its request and the step after it.
struct KChainStep {
    const char* name;
    int32_t message;
    size_t passAbove;
    const GuardedListBase& (*list)(const GameCenter& center);
    bool (*send)(const AnalyseKUI& panel, GameCenter& center, const std::string& stockNo, const std::string& tag);
    int32_t next;
};

// In the order of AnalyseKUI::ChainStep.
const KChainStep kKChain[] = {
    {"day chart", GameCenter::kMsgCandleChart, kShortDayChart,
     [](const GameCenter& c) -> const GuardedListBase& { return c.candleChartList1; },
     [](const AnalyseKUI&, GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestCandleChart10001a(s, kSeriesLength, true, false, t);
     },
     AnalyseKUI::kDayCandleStep},
    {"day candles", GameCenter::kMsgCandleData, 0,
     [](const GameCenter& c) -> const GuardedListBase& { return c.candleDataList1; },
     [](const AnalyseKUI&, GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestCandleData10021a(s, kSeriesLength, true, t);
     },
     AnalyseKUI::kCorporateStep},
    {"corporate rows", GameCenter::kMsgCorporateData, 0,
     [](const GameCenter& c) -> const GuardedListBase& { return c.corporateList1; },
     [](const AnalyseKUI&, GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestCorporateData10002a(s, kSeriesLength, true, t);
     },
     AnalyseKUI::kIndicatorStep},
    {"indicator rows", GameCenter::kMsgIndicator, 0,
     [](const GameCenter& c) -> const GuardedListBase& { return c.indicatorList; },
     [](const AnalyseKUI&, GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestIndicator12189a(s, kSeriesLength, true, t);
     },
     AnalyseKUI::kPriceVolumeStep},
    {"price volume", GameCenter::kMsgDayPriceVolume, 0,
     [](const GameCenter& c) -> const GuardedListBase& { return c.dayPriceVolumeList; },
     [](const AnalyseKUI& panel, GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestDayPriceVolume(s, panel.PriceVolumeDate(), kPriceVolumeDays, t, true);
     },
     AnalyseKUI::kCalendarStep},
    {"calendar", GameCenter::kMsgStockCalendar, 0,
     [](const GameCenter& c) -> const GuardedListBase& { return c.stockCalendarList; },
     [](const AnalyseKUI&, GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestCalendar10036a(s, true, t);
     },
     kChainEnd},
    {"week chart", GameCenter::kMsgCandleChart, 0,
     [](const GameCenter& c) -> const GuardedListBase& { return c.candleChartList2; },
     [](const AnalyseKUI&, GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestCandleChart12181a(s, kSeriesLength, true, false, t);
     },
     AnalyseKUI::kWeekCandleStep},
    {"week candles", GameCenter::kMsgCandleData, 0,
     [](const GameCenter& c) -> const GuardedListBase& { return c.candleDataList2; },
     [](const AnalyseKUI&, GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestCandleData10023a(s, kSeriesLength, true, t);
     },
     kChainEnd},
    {"month chart", GameCenter::kMsgCandleChart, 0,
     [](const GameCenter& c) -> const GuardedListBase& { return c.candleChartList3; },
     [](const AnalyseKUI&, GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestCandleChart12179a(s, kSeriesLength, true, false, t);
     },
     AnalyseKUI::kMonthCandleStep},
    // Its builder takes no tag: the set is answered by the first month candle reply while it waits.
    {"month candles", GameCenter::kMsgCandleData, 0,
     [](const GameCenter& c) -> const GuardedListBase& { return c.candleDataList3; },
     [](const AnalyseKUI&, GameCenter& c, const std::string& s, const std::string&) {
         return c.RequestCandleData10024a(s, kSeriesLength, true);
     },
     kChainEnd},
};
static_assert(std::size(kKChain) == AnalyseKUI::kStepCount);

// The records a list holds for the stock: none while it is named with another one.
size_t KListHeldFor(const GuardedListBase& list, const std::string& stockNo) {
    GuardedListLock lock(list);
    return !list.name.empty() && list.name != stockNo ? 0 : list.Size();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The frame's update

void AnalyseKUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    if (!std::isfinite(dt) || dt < 0.0f)
        dt = 0.0f;
    GetFunctionRowScroller()->Update(dt);
    UpdateFunctionRowArrows();
    UpdateCheckRowArrows();
    // However many replies asked for it since the last frame, the series is read once.
    if (reloadPending_) {
        LoadSeries();
        reloadPending_ = false;
    }
    if (chainStart_) {
        chainStart_ = false;
        AskModeChain();
    }
    if (selectedBar_ >= 0) {
        RecheckBarIndices();
        if (selectedBar_ >= 0) {
            const size_t index = static_cast<size_t>(selectedBar_);
            UpdateLegends(bars_[index], index > 0 ? &bars_[index - 1] : nullptr);
        }
        selectedBar_ = -1;
    }
}

std::string AnalyseKUI::PriceVolumeDate() const {
    // "yyyy/mm/dd ..." of the last trade as "yyyymmdd"; today's date while there is none.
    const std::string time = stock_ ? stock_->GetLastMatchTime() : std::string();
    if (time.size() >= 10)
        return time.substr(0, 4) + time.substr(5, 2) + time.substr(8, 2);
    std::string today;
    GetTodayText(today);
    return today;
}

// ---------------------------------------------------------------------------------------------------------
// The kept sets

void AnalyseKUI::KeepRequestSets() {
    // A layout made again states its sets again, in place of the ones before.
    keeps_.ReleaseAll();
    const std::string name = GetClassName();
    for (int32_t step = 0; step < kStepCount; ++step) {
        const KChainStep& link = kKChain[step];
        KeptData data;
        data.name = name + " " + link.name;
        data.message = link.message;
        data.firstDelay = KeptSets::kOnDemand;
        data.send = [this, send = link.send](GameCenter& center, const std::string& tag) {
            return send(*this, center, StockNo(), tag);
        };
        if (step == kMonthCandleStep) {
            data.untagged = true;
            data.answers = [](const KeptReply& reply) { return reply.p2 == 3; };
        }
        data.changed = [this, step] { OnStepAnswered(step); };
        data.failed = [this](int32_t status) { OnRequestFailed(status); };
        stepSets_[static_cast<size_t>(step)] = keeps_.Keep(std::move(data));
    }
    for (int32_t mode = 0; mode < periods::kLongRowMinuteCount; ++mode) {
        const int32_t length = periods::kLongRowMinutes[static_cast<size_t>(mode)];
        KeptData data;
        data.name = name + " " + std::to_string(length) + "-minute bars";
        data.message = GameCenter::kMsgMinuteKLineHistory;
        data.firstDelay = KeptSets::kOnDemand;
        data.period = kMinuteRefresh;
        data.send = [this, length](GameCenter& center, const std::string& tag) {
            return center.RequestMinuteKLineHistory(length, StockNo(), false, false, tag);
        };
        // Asked again only while its length shows: after a failure at any hour, after a reply in the trading
        // hours of a trading day.
        data.due = [this, mode] {
            const GameCenter* center = GameCenter::Instance();
            const bool session = center && center->isTradingDay && IsNowAtOrAfter(9, 0) && IsNowAtOrBefore(13, 31);
            return barMode_ == mode && !chainStart_ && IsVisible() && !StockNo().empty() &&
                   (minuteFailed_[static_cast<size_t>(mode)] || session);
        };
        data.changed = [this, mode] {
            minuteFailed_[static_cast<size_t>(mode)] = false;
            OnMinuteBarsAnswered(mode);
        };
        data.failed = [this, mode](int32_t status) {
            minuteFailed_[static_cast<size_t>(mode)] = true;
            OnRequestFailed(status);
        };
        minuteSets_[static_cast<size_t>(mode)] = keeps_.Keep(std::move(data));
    }
}

void AnalyseKUI::OnClose() {
    keeps_.ReleaseAll();
}

void AnalyseKUI::AskModeChain() {
    if (StockNo().empty() || !GameCenter::Instance())
        return;
    if (barMode_ == periods::kLongRowDay)
        AskStep(kDayChartStep);
    else if (barMode_ == periods::kLongRowWeek)
        AskStep(kWeekChartStep);
    else if (barMode_ == periods::kLongRowMonth)
        AskStep(kMonthChartStep);
    else if (barMode_ >= 0 && barMode_ < periods::kLongRowMinuteCount)
        KeptSets::AskNow(minuteSets_[static_cast<size_t>(barMode_)]);
}

void AnalyseKUI::AskStep(int32_t step) {
    const std::string stockNo = StockNo();
    GameCenter* center = GameCenter::Instance();
    if (stockNo.empty() || !center)
        return;
    // A list held for the stock passes its step at once.
    for (; step != kChainEnd; step = kKChain[step].next) {
        const KChainStep& link = kKChain[step];
        if (KListHeldFor(link.list(*center), stockNo) <= link.passAbove) {
            KeptSets::AskNow(stepSets_[static_cast<size_t>(step)]);
            return;
        }
    }
    reloadPending_ = true;
}

void AnalyseKUI::OnStepAnswered(int32_t step) {
    // Hidden, or about to start again, the panel waits; a list filed for a stock left goes no further.
    GameCenter* center = GameCenter::Instance();
    if (!IsVisible() || !ControlsComplete() || chainStart_ || !center ||
        charts::FiledForOther(kKChain[step].list(*center), StockNo()))
        return;
    const int32_t next = kKChain[step].next;
    if (next == kChainEnd)
        reloadPending_ = true;
    else
        AskStep(next);
}

void AnalyseKUI::OnMinuteBarsAnswered(int32_t mode) {
    if (IsVisible() && ControlsComplete() && mode == barMode_)
        reloadPending_ = true;
}

void AnalyseKUI::OnRequestFailed(int32_t status) {
    if (IsVisible() && ControlsComplete())
        ShowErrorCode(status);
}

// ---------------------------------------------------------------------------------------------------------
// Replies and notices

void AnalyseKUI::OnMessage(const UIMessage& message, bool* handled) {
    // Hidden, the panel leaves every message to the others.
    if (!IsVisible())
        return;
    bool taken = false;
    if (ControlsComplete())
        taken = OnReply(message);
    if (handled && taken)
        *handled = true;
    if (!handled || !*handled)
        CustomUI::OnMessage(message, handled);
}

void AnalyseKUI::OnSelectedStockChanged(SelectedStock&, SelectedStock::Change change) {
    // Hidden, the panel takes no notice; showing it again resets the view.
    if (!IsVisible() || !ControlsComplete())
        return;
    switch (change) {
    case SelectedStock::Change::kStock:
        bars_.clear();
        ResetView();
        break;
    case SelectedStock::Change::kQuote:
    case SelectedStock::Change::kTicks:
        MergeLiveQuote();
        ShowLastBarLegend();
        break;
    default:
        break;
    }
}

bool AnalyseKUI::OnReply(const UIMessage& message) {
    switch (message.id) {
    case GameCenter::kMsgDayPriceVolume:
    case GameCenter::kMsgCandleChart:
    case GameCenter::kMsgMarketChart:
    case GameCenter::kMsgCandleData:
    case GameCenter::kMsgCorporateData:
    case GameCenter::kMsgIndicator:
    case GameCenter::kMsgStockCalendar:
        // The chain's sets hear their own replies; the messages are still taken while the panel shows.
        return true;
    case kMsgDayReset:
        // A minute length shown asks for the new day's bars.
        if (barMode_ >= 0 && barMode_ < periods::kLongRowMinuteCount)
            chainStart_ = true;
        return false;
    case kMsgWheel:
        return OnWheel(message);
    default:
        return false;
    }
}
