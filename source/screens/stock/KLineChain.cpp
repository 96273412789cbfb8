// The K-line series' request chains, one table for the screens that ask them.
#include "screens/stock/KLineChain.h"

#include "datacenter/GameCenter.h"
#include "datacenter/KeptSets.h"
#include "foundation/Clock.h"
#include "screens/stock/DayBarRecords.h"

namespace kit {

namespace {

// One length serves the day, week and month steps alike. The price-volume step goes by its own day
// count and the calendar step passes no length, so a change here leaves both as they are.
constexpr int32_t kSeriesLength = 999;  // records asked for of every day, week and month series
// A day chart of no more records than this was asked short by another screen: it is asked again in full.
constexpr size_t kShortDayChart = 30;
constexpr int32_t kPriceVolumeDays = 239;
constexpr int32_t kMonthCandleReply = 3;  // the month candles' reply, told apart by its p2

using Date = std::function<std::string()>;

}  // namespace

// Rows are reached by step number, so their order is part of the contract: 0 to 5 are the day
// chain, 6 and 7 the week's, 8 and 9 the month's, each closed by its `last` flag. The month
// candles must stay in the final row, since KLineStepSet knows them by that place alone. The
// lambdas capture nothing, which lets them convert to the plain function pointers of
// KLineChainStep.
const std::array<KLineChainStep, kKLineChainSteps> kKLineChain = {{
    {"day chart", GameCenter::kMsgCandleChart, kShortDayChart,
     [](const GameCenter& c) -> const GuardedListBase& { return c.candleChartList1; },
     [](GameCenter& c, const std::string& s, const Date&, const std::string& t) {
         return c.RequestCandleChart10001a(s, kSeriesLength, true, false, t);
     },
     false},
    {"day candles", GameCenter::kMsgCandleData, 0,
     [](const GameCenter& c) -> const GuardedListBase& { return c.candleDataList1; },
     [](GameCenter& c, const std::string& s, const Date&, const std::string& t) {
         return c.RequestCandleData10021a(s, kSeriesLength, true, t);
     },
     false},
    {"corporate rows", GameCenter::kMsgCorporateData, 0,
     [](const GameCenter& c) -> const GuardedListBase& { return c.corporateList1; },
     [](GameCenter& c, const std::string& s, const Date&, const std::string& t) {
         return c.RequestCorporateData10002a(s, kSeriesLength, true, t);
     },
     false},
    {"indicator rows", GameCenter::kMsgIndicator, 0,
     [](const GameCenter& c) -> const GuardedListBase& { return c.indicatorList; },
     [](GameCenter& c, const std::string& s, const Date&, const std::string& t) {
         return c.RequestIndicator12189a(s, kSeriesLength, true, t);
     },
     false},
    {"price volume", GameCenter::kMsgDayPriceVolume, 0,
     [](const GameCenter& c) -> const GuardedListBase& { return c.dayPriceVolumeList; },
     [](GameCenter& c, const std::string& s, const Date& date, const std::string& t) {
         // The day is worked out here, when the request goes out, and not when the chain is set
         // up. The caller must therefore pass a callable `date` for this step; an empty
         // std::function would throw. The other nine senders leave it untouched.
         return c.RequestDayPriceVolume(s, date(), kPriceVolumeDays, t, true);
     },
     false},
    {"calendar", GameCenter::kMsgStockCalendar, 0,
     [](const GameCenter& c) -> const GuardedListBase& { return c.stockCalendarList; },
     [](GameCenter& c, const std::string& s, const Date&, const std::string& t) {
         return c.RequestCalendar10036a(s, true, t);
     },
     true},
    {"week chart", GameCenter::kMsgCandleChart, 0,
     [](const GameCenter& c) -> const GuardedListBase& { return c.candleChartList2; },
     [](GameCenter& c, const std::string& s, const Date&, const std::string& t) {
         // The chart steps of all three series share one message number, and so do the candle
         // steps, so the message alone does not tell which series a reply belongs to.
         return c.RequestCandleChart12181a(s, kSeriesLength, true, false, t);
     },
     false},
    {"week candles", GameCenter::kMsgCandleData, 0,
     [](const GameCenter& c) -> const GuardedListBase& { return c.candleDataList2; },
     [](GameCenter& c, const std::string& s, const Date&, const std::string& t) {
         return c.RequestCandleData10023a(s, kSeriesLength, true, t);
     },
     true},
    {"month chart", GameCenter::kMsgCandleChart, 0,
     [](const GameCenter& c) -> const GuardedListBase& { return c.candleChartList3; },
     [](GameCenter& c, const std::string& s, const Date&, const std::string& t) {
         return c.RequestCandleChart12179a(s, kSeriesLength, true, false, t);
     },
     false},
    {"month candles", GameCenter::kMsgCandleData, 0,
     [](const GameCenter& c) -> const GuardedListBase& { return c.candleDataList3; },
     [](GameCenter& c, const std::string& s, const Date&, const std::string&) {
         return c.RequestCandleData10024a(s, kSeriesLength, true);
     },
     true},
}};

bool KLineStepHeld(int32_t step, const GameCenter& center, const std::string& stockNo) {
    // `step` must lie in 0 to 9: the array's operator[] checks no bounds, and a negative step
    // would turn into a huge index.
    const KLineChainStep& link = kKLineChain[static_cast<size_t>(step)];
    const GuardedListBase& list = link.list(center);
    // The lock is held until the return value is worked out, so the count and the stock's name are
    // read from the same state of the list.
    GuardedListLock lock(list);
    // The comparison is strict: a day chart of 30 records fails and one of 31 passes, while a
    // `passAbove` of 0 asks for at least one record.
    return list.Size() > link.passAbove && ListIsOf(list, stockNo);
}

KeptData KLineStepSet(int32_t step, const std::string& owner) {
    const KLineChainStep& link = kKLineChain[static_cast<size_t>(step)];
    KeptData data;
    // An owner "panel" gives step 0 the name "panel day chart". The step names all differ, so one
    // owner's ten sets do too.
    data.name = owner + " " + link.name;
    data.message = link.message;
    data.firstDelay = KeptSets::kOnDemand;
    if (step == kKLineChainSteps - 1) {
        data.untagged = true;
        // Day and week candles come under the same message, so without this test one of their
        // replies could be taken for the month's.
        data.answers = [](const KeptReply& reply) { return reply.p2 == kMonthCandleReply; };
    }
    return data;
}

std::string PriceVolumeDay(const std::string& lastMatchTime) {
    std::string day = DateKeyOf(lastMatchTime);
    // An empty key means the time held no usable date, as before the first trade.
    if (day.empty())
        GetTodayText(day);
    return day;
}

bool AskBarsNetFlow(GameCenter& center, const std::vector<IndicatorBar>& bars, const std::string& stockNo,
                    bool showBusy, bool deliver, const std::string& tag) {
    // Must come first, since front() and back() on an empty vector are undefined.
    if (bars.empty())
        return false;
    // Only the two end bars are read, so the bars must run from oldest to newest; a single bar
    // asks for its one day.
    const std::string from = DateKeyOf(bars.front().pickDate);
    const std::string to = DateKeyOf(bars.back().pickDate);
    // The && stops at the first empty date, so no request leaves with an open end.
    return !from.empty() && !to.empty() &&
           center.RequestSellBuyMinutes(from, to, stockNo, showBusy, deliver, tag);
}

}  // namespace kit
