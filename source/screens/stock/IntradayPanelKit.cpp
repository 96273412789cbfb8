// What the intraday chart panels share besides their order flow.
#include "screens/stock/IntradayPanelKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "datacenter/KLineRecords.h"
#include "datacenter/KeptSets.h"
#include "foundation/GuardedList.h"
#include "foundation/Saturate.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriStockRegistry.h"
#include "net/NyrelStockStompClient.h"
#include "screens/stock/IntradayFlowPanes.h"
#include "screens/stock/IntradayPanelState.h"
#include "ui/MarketPalette.h"
#include "ui/ScreenKit.h"
#include "ui/ScrollController.h"
#include "ui/TextIds.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace {

// Wider than any line of a panel's texts: laid out this wide, nothing wraps.
constexpr int32_t kUnwrappedWidth = 1 << 16;

// RangesOf reads a limit-up price at or above this as a stock without a daily limit and builds the
// range around the reference instead.
constexpr double kKitNoLimitPrice = 9990.0;
constexpr int32_t kKitTextHeadline = 124;
// The charts count time in seconds from 09:00, so 09:01 is 60 and anything earlier is negative.
constexpr int32_t kKitOpenSeconds = 9 * 3600;
constexpr size_t kKitMinuteKeyLength = 12;  // yyyymmddhhmm

}  // namespace

namespace charts {

// The order is that of the levels CdpLevelsOf fills, so the two have to be reordered together.
const char* const kCdpLegendFormats[kCdpLevelCount] = {
    "<font color=\"#FF0019\">AH: %.02f ", "<font color=\"#FF8E2B\">NH: %.02f ",
    "<font color=\"#F8C91C\">CDP: %.02f ", "<font color=\"#00FF00\">NL: %.02f ",
    "<font color=\"#007C00\">AL: %.02f "};

// "20240305" and "202403050901" both become "2024/03/05", the form in which the bars' keys can be
// compared with the first ten characters of a trade time. A key too short to hold a date gives an
// empty text.
std::string SlashedDate(const std::string& key) {
    if (key.size() < 8)
        return {};
    return key.substr(0, 4) + "/" + key.substr(4, 2) + "/" + key.substr(6, 2);
}

// Works out two price windows around the reference `r`: the limit window, which spans the daily
// limits, and the tight window, which closes in on the day's high and low. Without a usable
// reference the limits are passed through and the tight window keeps its defaults.
PriceRanges RangesOf(double r, double u, double d, double h, double l) {
    PriceRanges ranges;
    ranges.limitTop = u;
    ranges.limitBottom = d;
    // Without a reference there is nothing to scale against, and nothing may divide by it.
    if (!(r > 0.0) || !std::isfinite(r))
        return ranges;
    // The larger distance of the high or the low from the reference, as a fraction of it: with
    // 100, a high of 103 and a low of 98 this is 0.03.
    const double excursion = std::max(std::fabs(h - r), std::fabs(l - r)) / r;
    // Without a daily limit the window is 10% either way until the day's prices leave it.
    if (u >= kKitNoLimitPrice) {
        ranges.limitTop = static_cast<double>(1.1f) * r;
        ranges.limitBottom = static_cast<double>(0.9f) * r;
        // As doubles, 1.1f lies just above 1.1 and 0.9f just below 0.9, so a high of exactly 110
        // on a reference of 100 does not yet widen the window.
        if (h > static_cast<double>(1.1f) * r || l < static_cast<double>(0.9f) * r) {
            // Goes up to the next whole tenth: an excursion of 0.234 gives 3.34, cut to 3, so the
            // window becomes 30% either way and the extreme price stays inside it.
            const float f = static_cast<float>(FiniteTruncToInt32(excursion * 10.0 + 1.0)) * 0.1f;
            ranges.limitTop = static_cast<double>(1.0f + f) * r;
            ranges.limitBottom = static_cast<double>(1.0f - f) * r;
        }
    }
    // The same rounding in whole percents: 0.034 gives 4.4, cut to 4, so the window is 4% either
    // way. It stops at 10%, for stocks without a limit too.
    const float f = std::min(0.1f, static_cast<float>(FiniteTruncToInt32(excursion * 100.0 + 1.0)) / 100.0f);
    ranges.tightTop = static_cast<double>(1.0f + f) * r;
    ranges.tightBottom = static_cast<double>(1.0f - f) * r;
    return ranges;
}

std::vector<MinuteRecord> MinuteRecordsOf(const std::vector<SelectedStock::MinuteBar>& rows) {
    std::vector<MinuteRecord> records;
    records.reserve(rows.size());
    // Kept outside the loop and handed to DayVolume for each row, so the day's total builds up in
    // row order; the rows must therefore come oldest first.
    int64_t running = 0;
    for (const SelectedStock::MinuteBar& row : rows) {
        MinuteRecord record;
        record.key = row.rawTime;
        // HeadlineOf later cuts the clock out of this text by position, so its layout matters
        // beyond display.
        record.label = row.time;
        record.time = row.secondsFrom0900;
        record.open = row.open;
        record.close = row.close;
        record.high = row.high;
        record.low = row.low;
        record.volume = row.volume;
        record.cumVolume = charts::MinuteSeries::DayVolume(running, row.volume);
        record.ma5 = row.ma5;
        record.ma10 = row.ma10;
        record.ma20 = row.ma20;
        record.avgPrice = row.avgPrice;
        records.push_back(std::move(record));
    }
    return records;
}

// "2024/03/05 13:30:15" gives 48615 - 32400 = 16215, and 08:45:00 gives -900. The date is parsed
// just to reach the clock behind it.
int32_t TradeSecondsOf(const std::string& tradeTime) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Fields the scan doesn't reach keep their zeros, so an empty text counts as midnight, -32400.
    std::sscanf(tradeTime.c_str(), "%4d/%2d/%2d %2d:%2d:%2d", &year, &month, &day, &hour, &minute, &second);
    // The clamps keep odd digits within one day, so the result stays between -32400 and 53999.
    return std::clamp(hour, 0, 23) * 3600 + std::clamp(minute, 0, 59) * 60 + std::clamp(second, 0, 59) -
           kKitOpenSeconds;
}

// Makes the record of the minute now trading from the last trade, which OpenLive places after the
// finished minutes. On false `live` is left untouched, so a caller must not take it for a fresh
// record.
bool LiveRecordOf(const std::vector<MinuteRecord>& records, const std::string& tradeTime, float price,
                  int32_t dayVolume, bool volumeFloor, size_t labelBytes, MinuteRecord& live) {
    if (records.empty() || tradeTime.empty())
        return false;
    // The series works on copies, so opening a live minute in it leaves `records` as they are.
    charts::MinuteSeries series = SeriesOf(records, nullptr);
    if (!series.OpenLive(TradeSecondsOf(tradeTime), price, dayVolume, charts::LivePlacement::kTradeMinute))
        return false;
    const charts::Minute& minute = series.Live();
    // The live minute carries the last record's averages until its own bar is built.
    live = records.back();
    live.time = minute.seconds;
    // One trade is known, so the minute starts flat at its price. The key isn't rewritten and
    // stays that of the last record.
    live.open = live.close = live.high = live.low = price;
    // With `volumeFloor` a negative minute volume becomes 0; without it the figure passes through
    // as the series worked it out.
    live.volume = volumeFloor ? std::max(0, minute.volume) : minute.volume;
    live.cumVolume = minute.dayVolume;
    std::string clock;
    // Turns seconds from 09:00 back into a clock: 16200 gives 4 + 9 = 13 hours and 270 % 60 = 30
    // minutes.
    GetText(clock, texts::kHourMinute, minute.seconds / 3600 + 9, (minute.seconds / 60) % 60);
    // The first eleven characters are the date and the space after it, which puts the clock at
    // position 11, where HeadlineOf looks for it.
    live.label = CutUtf8(tradeTime.substr(0, std::min<size_t>(11, tradeTime.size())) + clock, labelBytes);
    return true;
}

// Spaces the labels by tenths of the height whatever their count, so eleven of them run from 0 to
// the full height. At a height of 305 label 3 sits at 91. The product is taken in 64 bits so it
// can't overflow, and a negative count gives no labels.
void BlankPriceLabels(std::vector<AxisLabel>& labels, int32_t count, int32_t height) {
    labels.assign(static_cast<size_t>(std::max(0, count)), AxisLabel{});
    for (int32_t i = 0; i < count; ++i)
        labels[static_cast<size_t>(i)].position = static_cast<int32_t>(int64_t{height} * i / 10);
}

// Of the averages just the average price goes along; the moving averages, the key and the label
// stay with the record.
charts::Minute MinuteOf(const MinuteRecord& r) {
    charts::Minute m;
    m.seconds = r.time;
    m.open = r.open;
    m.high = r.high;
    m.low = r.low;
    m.close = r.close;
    m.average = r.avgPrice;
    m.volume = r.volume;
    m.dayVolume = r.cumVolume;
    return m;
}

// Copies the records into a series, with `live` as its live minute where there is one. The series
// shares nothing with the records, so it has to be built anew when they change.
charts::MinuteSeries SeriesOf(const std::vector<MinuteRecord>& records, const MinuteRecord* live) {
    std::vector<charts::Minute> minutes;
    minutes.reserve(records.size());
    for (const MinuteRecord& record : records)
        minutes.push_back(MinuteOf(record));
    charts::MinuteSeries series(std::move(minutes));
    // A negative time marks a live record that has not been set, the same test PointAtNewest
    // makes.
    if (live && live->time >= 0)
        series.SetLive(MinuteOf(*live));
    return series;
}

// Finds the last point at or before `time`: with points at 0, 60 and 120, a time of 90 takes the
// value at 60. The scan stops at the first later point, so the line must be in ascending time.
// Before the first point `value` is left as it was.
bool LineValueAt(const std::deque<SeriesPoint>& line, float time, float& value) {
    bool found = false;
    for (const SeriesPoint& point : line) {
        if (point.time > time)
            break;
        value = point.value;
        found = true;
    }
    return found;
}

// Picks the daily bar that sets today's levels: the newest one, or the one before it when the
// newest is already today's. The result is null when the list belongs to another stock or has no
// such bar.
RefPtr<datacenter::CandleChartData> DayBeforeBar(const GuardedList<datacenter::CandleChartData>& list,
                                                 const std::string& symbol, const std::string& tradeTime) {
    {
        // The shared list serves every screen: another stock's bars give no levels of this one.
        GuardedListLock lock(list);
        if (list.name != symbol)
            return {};
    }
    const size_t count = list.Size();
    if (count == 0)
        return {};
    RefPtr<datacenter::CandleChartData> first = list.At(0);
    RefPtr<datacenter::CandleChartData> last = list.At(count - 1);
    if (!first || !last)
        return {};
    // The reader may keep the bars either way round: the newest is the one with the later date.
    const bool newestFirst = count > 1 && first->date > last->date;
    // Counts back from the newest bar in either order: of five bars kept oldest first, nth(1) is
    // At(3). Past the end it gives null, which happens when today's bar is the sole one.
    auto nth = [&](size_t fromNewest) -> RefPtr<datacenter::CandleChartData> {
        if (fromNewest >= count)
            return {};
        return list.At(newestFirst ? fromNewest : count - 1 - fromNewest);
    };
    RefPtr<datacenter::CandleChartData> bar = nth(0);
    if (!bar || bar->date.size() < 8)
        return {};
    // The bar's date is compact and the trade time slashed, so the date is converted before the
    // two are compared.
    if (SlashedDate(bar->date) == tradeTime.substr(0, std::min<size_t>(10, tradeTime.size())))
        bar = nth(1);  // today's bar: the day before sets today's levels
    return bar;
}

// Runs the average over the whole list but keeps just today's points, so the earlier days' bars
// warm it up before today begins. False leaves `line` untouched; true may still mean an empty
// line, when the list holds no bar of today.
bool BuildMinuteEmaLine(const GuardedList<datacenter::MinK>& list, const std::string& symbol,
                        const std::string& tradeTime,
                        const std::function<float(int32_t index, float previous)>& step,
                        std::deque<SeriesPoint>& line) {
    GameCenter* center = GameCenter::Instance();
    // On a trading day the line stands as it is during the minutes before the open.
    if (center && center->isTradingDay && (IsBetween0825And0830() || IsBetween0830And0900()))
        return false;
    {
        GuardedListLock lock(list);
        if (list.name != symbol)
            return false;
    }
    const std::string today = tradeTime.substr(0, std::min<size_t>(10, tradeTime.size()));
    // Cleared after the checks above, so a refused build keeps the line drawn so far.
    line.clear();
    float previous = 0.0f;
    bool first = true;
    // The size is read again each step: a reply may refill the list meanwhile.
    for (size_t i = 0; i < list.Size(); ++i) {
        // Called for bars of other days as well, since each value needs the one before it;
        // skipping a bar would break the chain.
        const float e = step(static_cast<int32_t>(i), previous);
        RefPtr<datacenter::MinK> bar = list.At(i);
        if (bar && bar->time.size() >= kKitMinuteKeyLength && !today.empty() &&
            SlashedDate(bar->time) == today) {
            const int32_t hour = std::atoi(bar->time.substr(8, 2).c_str());
            const int32_t minute = std::atoi(bar->time.substr(10, 2).c_str());
            // Today's first bar is preceded by a point at 09:00 with the value carried in from the
            // bar before, so the line begins at the left edge. With no earlier bar that value is
            // 0, which LinePoints leaves out.
            if (std::exchange(first, false))
                line.push_back({0.0f, previous});
            // 32400 is 09:00 in seconds, so a bar of 0901 lands at 60.
            line.push_back({static_cast<float>(hour * 3600 + minute * 60 - 32400), e});
        }
        previous = e;
    }
    return true;
}

// The close counts twice in the middle level. A high of 110, a low of 100 and a close of 105 give
// 420 / 4 = 105, and the levels 115, 110, 105, 100 and 95. A figure that isn't finite leaves
// `levels` unchanged.
bool CdpLevelsOf(float h, float l, float c, std::array<float, kCdpLevelCount>& levels) {
    if (!std::isfinite(h) || !std::isfinite(l) || !std::isfinite(c))
        return false;
    const float cdp = (2.0f * c + h + l) * 0.25f;
    levels = {(h - l) + cdp, 2.0f * cdp - l, cdp, 2.0f * cdp - h, cdp - (h - l)};
    return true;
}

bool DayBeforeCdp(const std::string& symbol, const std::string& tradeTime,
                  std::array<float, kCdpLevelCount>& levels) {
    // Zeroed before the first check, so a failure can't leave another stock's levels behind.
    levels.fill(0.0f);
    GameCenter* center = GameCenter::Instance();
    if (!center || tradeTime.empty())
        return false;
    const RefPtr<GameCenter::CandleChartData> bar = DayBeforeBar(center->candleChartList1, symbol, tradeTime);
    return bar && CdpLevelsOf(bar->high, bar->low, bar->close, levels);
}

// Builds the one-line summary of a minute: its clock, the price with its change, the average and
// the volume. The colours and marks follow the sign against `refPrice`.
std::string HeadlineOf(const MinuteRecord& m, double refPrice, size_t fragmentBytes) {
    // "2024/03/05 13:30" gives "13:30"; a shorter label gives no time instead of a substr past its
    // end.
    const std::string time = m.label.size() >= 16 ? m.label.substr(11, 5) : std::string();
    const float close = std::isfinite(m.close) ? m.close : 0.0f;
    // The reference is rounded to float first, so a price equal to it gives exactly 0 and gets
    // neither mark nor sign.
    const float change = close - static_cast<float>(refPrice);
    const char* colour = palette::SignHtml(change);
    std::string suffix;
    if (change != 0.0f)
        GetText(suffix, change > 0.0f ? texts::kRiseMark : texts::kFallMark);
    // 102 against 100 gives 2.00%. Without a reference the percentage is 0, which avoids dividing
    // by zero.
    const float percent = refPrice > 0.0 ? change / static_cast<float>(refPrice) * 100.0f : 0.0f;
    std::string price, average, volume, headline;
    // The rise format writes its own plus signs; a fall brings its minus from the number, and an
    // unchanged price shows no sign.
    FormatTextArgs(price,
                   change > 0.0f ? "<font color=\"%s\">%.02f +%.02f(+%.02f%%)%s</font> "
                                 : "<font color=\"%s\">%.02f %.02f(%.02f%%)%s</font> ",
                   colour, close, change, percent, suffix);
    FormatTextArgs(volume, "<font color=\"%s\">%d</font>", colour, m.volume);
    // The average is coloured by its own distance from the reference, while the volume takes the
    // colour of the price change.
    FormatTextArgs(average, "<font color=\"%s\">%.02f</font>", palette::SignHtml(m.avgPrice - refPrice),
                   m.avgPrice);
    return GetText(headline, kKitTextHeadline, time, CutUtf8(price, fragmentBytes),
                   CutUtf8(average, fragmentBytes), CutUtf8(volume, fragmentBytes));
}

// Shrinks the font step by step until the text makes no more lines than its own breaks call for,
// or until `smallest` is reached. The viewer keeps the size and width it ends with.
void ReformatUnwrapped(VCHTMLViewer& viewer, int32_t fontSize, int32_t smallest, int32_t within) {
    // The lines the text makes where nothing wraps, then in the width it must keep to.
    const int32_t width = viewer.width;
    // A limit of zero or less, or one no narrower than the viewer, means the viewer's own width.
    const int32_t fit = within > 0 && within < width ? within : width;
    // The loop below lowers the viewer's size for good, so a repeated call should pass the full
    // size; with 0 it starts from what the last call left.
    if (fontSize > 0)
        viewer.font.size = fontSize;
    viewer.width = kUnwrappedWidth;
    viewer.Reformat(false, 0);
    const int32_t lines = viewer.LineCount();
    viewer.width = fit;
    viewer.Reformat(false, 0);
    while (viewer.LineCount() > lines && viewer.font.size > smallest) {
        --viewer.font.size;
        viewer.Reformat(false, 0);
    }
    // Text that fits goes back to the viewer's width; text that still wraps keeps to the narrower width, so
    // its second line starts inside what it describes rather than the first running past it.
    if (fit != width && viewer.LineCount() <= lines) {
        viewer.width = width;
        viewer.Reformat(false, 0);
    }
}

// Breaks the text between entries rather than inside them. Each entry is tried on the current line
// by a real layout and moves to a new line when the line count would grow.
void ReformatWholeEntries(VCHTMLViewer& viewer, const std::string& open,
                          const std::vector<std::string>& entries, const std::string& close) {
    auto layOut = [&](const std::string& text) {
        viewer.source = {open, text, close};
        viewer.Reformat(false, 0);
        return viewer.LineCount();
    };
    std::string text;
    int32_t lines = 0;
    for (const std::string& entry : entries) {
        if (text.empty()) {
            text = entry;
            // The first entry may itself wrap, so its own line count is the allowance for what
            // follows.
            lines = layOut(text);
            continue;
        }
        if (layOut(text + entry) <= lines) {
            text += entry;
            continue;
        }
        // The count is taken again after the break, as the new entry may need more than one line.
        text += "<br>" + entry;
        lines = layOut(text);
    }
    // With no entries nothing has been laid out yet; this puts the bare opening and closing parts
    // in place of the viewer's former text.
    layOut(text);
}

KeptData DayBarsRequest(const std::string& owner, std::function<std::string()> symbol, int32_t count) {
    KeptData candles;
    candles.name = owner + " day bars";
    candles.message = GameCenter::kMsgCandleChart;
    candles.firstDelay = KeptSets::kOnDemand;
    // The symbol is asked for at each send, so the request follows a change of stock without being
    // built again.
    candles.send = [symbol = std::move(symbol), count](GameCenter& center, const std::string& tag) {
        return center.RequestCandleChart10001a(symbol(), count, true, false, tag);
    };
    return candles;
}

// The request keeps the pointer to `records` and reads the span at each send, so the vector must
// outlive it.
KeptData SellBuyRequest(const std::string& owner, std::function<std::string()> symbol,
                        const std::vector<MinuteRecord>* records) {
    KeptData sellBuy;
    sellBuy.name = owner + " buy/sell minutes";
    sellBuy.message = GameCenter::kMsgSellBuyMinutes;
    sellBuy.firstDelay = KeptSets::kOnDemand;
    sellBuy.send = [symbol = std::move(symbol), records](GameCenter& center, const std::string& tag) {
        std::string from, to;
        // The emptiness test has to come first, since front() and back() need a record. Without a
        // usable span nothing is sent and the result is false.
        return !records->empty() &&
               charts::SellBuySpan(records->front().label, records->back().label, from, to) &&
               center.RequestSellBuyMinutes(from, to, symbol(), true, false, tag);
    };
    return sellBuy;
}

bool DayBarsHeldFor(const std::string& symbol) {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return false;
    // Size and name are read under one lock, so both describe the same filling of the list.
    GuardedListLock lock(center->candleChartList1);
    return center->candleChartList1.Size() > 0 && center->candleChartList1.name == symbol;
}

// Says whether the depth should be read now: when a message noted by TakeFivePriceMessage has
// waited for a live beat, or when a subscription has just been made. Subscribing is tried again on
// each call while there is no id.
bool FivePriceDue(const UIManager* manager, const std::string& symbol,
                  bool (*subscribe)(const std::string& symbol, std::string& id), std::string& subscription,
                  bool& pending) {
    bool due = false;
    // The flag stays up until the beat, so several messages in between lead to one read. Without a
    // manager there is no beat to wait for.
    if (pending && (!manager || manager->IsLiveBeat())) {
        pending = false;
        due = true;
    }
    if (subscription.empty()) {
        std::string id;
        const bool subscribed = subscribe(symbol, id);
        subscription = id;
        due = due || subscribed;
    }
    return due;
}

// Notes a message of this panel's own subscription; the read itself is left to FivePriceDue. True
// is returned for such a message alone.
bool TakeFivePriceMessage(const UIMessage& message, std::string& subscription, bool& pending) {
    switch (message.id) {
        case NyrelStockStompClient::kMsgFivePrice:
            // The message carries its own copy of the id: the feed may have dropped its record since.
            if (!subscription.empty() && message.text && *message.text == subscription) {
                pending = true;
                return true;
            }
            return false;
        case NyrelStockStompClient::kMsgError:
            // Dropping the id makes the next FivePriceDue subscribe again, and the message still
            // pending belonged to the old subscription.
            subscription.clear();
            pending = false;
            return false;
        default:
            return false;
    }
}

// Each control is found by its name under `owner` and hidden in the same step, so a control
// renamed in the layout has to be renamed here too.
DepthPanelControls FindDepthTemplates(UI* owner) {
    DepthPanelControls c;
    c.greenPanel = kit::Hidden(kit::Bind(owner, "GreenPanel"));
    c.redPanel = kit::Hidden(kit::Bind(owner, "RedPanel"));
    c.buyPanel = kit::Hidden(kit::Bind(owner, "BuyPanel"));
    c.sellPanel = kit::Hidden(kit::Bind(owner, "SellPanel"));
    c.buyRateLabel = kit::Hidden(kit::Bind<VCLabel>(owner, "BuyRateLabel"));
    c.sellRateLabel = kit::Hidden(kit::Bind<VCLabel>(owner, "SellRateLabel"));
    c.buyVTitleLabel = kit::Hidden(kit::Bind<VCLabel>(owner, "BuyVTitleLabel"));
    c.sellVTitleLabel = kit::Hidden(kit::Bind<VCLabel>(owner, "SellVTitleLabel"));
    c.buyTitleLabel = kit::Hidden(kit::Bind<VCLabel>(owner, "BuyTitleLabel"));
    c.sellTitleLabel = kit::Hidden(kit::Bind<VCLabel>(owner, "SellTitleLabel"));
    c.buyVLabel = kit::Hidden(kit::Bind<VCLabel>(owner, "BuyVLabel"));
    c.sellVLabel = kit::Hidden(kit::Bind<VCLabel>(owner, "SellVLabel"));
    c.buyLabel = kit::Hidden(kit::Bind<VCLabel>(owner, "BuyLabel"));
    c.sellLabel = kit::Hidden(kit::Bind<VCLabel>(owner, "SellLabel"));
    return c;
}

void PaintFivePrice(const DepthPanelControls& controls, const DepthBook& book, const SelectedStock* stock,
                    double refPrice) {
    QuoteReference quote;
    quote.ref = refPrice;
    quote.up = stock ? stock->GetLimitUpPrice() : 0.0;
    quote.down = stock ? stock->GetLimitDownPrice() : 0.0;
    // Without a stock the two sides share the bar equally.
    quote.sellShare = stock ? stock->GetSellShare() : 50.0f;
    PaintDepthPanel(controls, book, quote);
}

void FillTradeList(VCListBox* list, const SelectedStock* stock, UI_ScrollCtrl* scroll) {
    if (!list)
        return;
    QuoteReference quote;
    if (stock) {
        quote.ref = stock->GetReferencePrice();
        quote.up = stock->GetLimitUpPrice();
        quote.down = stock->GetLimitDownPrice();
    }
    // Emptied before the checks below, so each early return leaves a blank list and not the last
    // stock's trades.
    list->SetItems({});
    const std::string symbol = stock ? stock->GetStockNo() : std::string();
    if (symbol.empty())
        return;
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    if (!registry.GetOrCreate(symbol))
        return;
    std::vector<MatchRow> rows;
    // The rows are copied out of the registry, so the cells are built from a copy of their own.
    registry.CopyRows(symbol, rows);
    if (rows.empty())
        return;
    list->SetItems(BuildTradeListCells(rows, quote));
    if (list->verticalBar && scroll)
        scroll->SetTarget(list->verticalBar, false);
}

// Blanks the price labels that an overlay box would cover. The entries themselves stay, because an
// entry's index and the count decide which grid line it belongs to. A negative `overlayHeight`
// means the overlays are as high as the labels.
void ClearCoveredPriceLabels(const charts::IntradayChart& chart, std::vector<AxisLabel>& labels,
                             const std::vector<int32_t>& overlayCentres, int32_t labelHeight,
                             int32_t overlayHeight) {
    const int32_t count = static_cast<int32_t>(std::min<size_t>(labels.size(), INT32_MAX));
    // Two boxes centred on one axis overlap while their centres lie closer than their half heights together.
    const int64_t heights = int64_t{labelHeight} + (overlayHeight < 0 ? labelHeight : overlayHeight);
    for (int32_t i = 0; i < count; ++i) {
        const int64_t line = static_cast<int32_t>(chart.PriceGridY(i, count));
        const bool covered = std::any_of(overlayCentres.begin(), overlayCentres.end(), [&](int32_t centre) {
            // Doubling the distance avoids halving an odd sum: heights of 20 and 31 overlap below
            // 25.5, tested as 2 * 25 < 51.
            return 2 * std::llabs(line - centre) < heights;
        });
        if (covered)
            labels[static_cast<size_t>(i)].text.clear();
    }
}

// Earlier entries win, so the caller's order is the priority. With centres 100, 110 and 125 and a
// height of 20, 100 stands, 110 is dropped, and 125 stands because it is 25 from 100.
std::vector<bool> StandingAxisTexts(const std::vector<int32_t>& centres, int32_t boxHeight) {
    std::vector<bool> standing(centres.size(), false);
    std::vector<int64_t> placed;
    for (size_t i = 0; i < centres.size(); ++i) {
        // Two boxes of one height touch while their centres lie closer than that height.
        const bool touches = std::any_of(placed.begin(), placed.end(), [&](int64_t other) {
            return std::llabs(int64_t{centres[i]} - other) < boxHeight;
        });
        if (touches)
            continue;
        standing[i] = true;
        // Just the standing texts are recorded; a dropped one takes no room and can't push out a
        // later one.
        placed.push_back(centres[i]);
    }
    return standing;
}

// Price texts go over by index, one per grid line, while time texts bring their own positions.
// Both labels are read directly and must not be null.
void PaintAxisGrids(const charts::IntradayChart& chart, const std::vector<AxisLabel>& priceLabels,
                    const std::vector<AxisLabel>& timeLabels, bool limitMode, VCLabel* numLabel,
                    VCLabel* dateLabel, int32_t timeTextTop) {
    std::vector<std::string> priceTexts;
    for (const AxisLabel& label : priceLabels)
        priceTexts.push_back(label.text);
    chart.PaintPriceGrid(priceTexts, limitMode, {numLabel->left, numLabel->width, numLabel->height},
                         LabelPainter(numLabel));
    std::vector<std::pair<std::string, int32_t>> timeTexts;
    for (const AxisLabel& label : timeLabels)
        timeTexts.emplace_back(label.text, label.position);
    chart.PaintTimeGrid(timeTexts, timeTextTop, dateLabel->width, LabelPainter(dateLabel));
}

std::vector<ChartPoint> LinePoints(const charts::IntradayChart& chart, const std::deque<SeriesPoint>& line,
                                   float left, float perSecond) {
    std::vector<ChartPoint> points;
    for (const SeriesPoint& p : line) {
        // Zero, negative and non-finite values count as no value, so they give no point for the
        // line to run through.
        if (p.value > 0.0f && std::isfinite(p.value))
            points.push_back({left + (p.time + 0.5f) * perSecond, chart.Y(p.value)});
    }
    return points;
}

void PaintCrosshair(const charts::IntradayChart& chart, float x, float y, float lineTop, int32_t chartBottom,
                    const CrosshairBoxes& boxes) {
    chart.PaintCrosshair(x, y, lineTop);
    const int32_t boxLeft = chart.BoxLeft(x, boxes.xPanel->width);
    // Each panel is drawn before its label, or it would cover the text.
    kit::DrawPlacedClipped(boxes.xPanel, boxLeft, chartBottom);
    // The label shares the panel's bottom edge: with the chart's bottom at 300, a panel of 24 and
    // a label of 18, its top is at 306.
    kit::DrawPlacedClipped(boxes.xLabel, boxLeft, chartBottom + boxes.xPanel->height - boxes.xLabel->height);
    kit::DrawPlacedClipped(boxes.yPanel, boxes.yPanel->left,
                           static_cast<int32_t>(y) - boxes.yPanel->height / 2);
    kit::DrawPlacedClipped(boxes.yLabel, boxes.yLabel->left,
                           static_cast<int32_t>(y) - boxes.yLabel->height / 2);
}

// The painter keeps the bare pointer, so the label must outlive it. A colour it is given stays on
// the label, and a call without one draws in whatever colour was set last.
charts::ChartTextPainter LabelPainter(VCLabel* label) {
    return [label](const std::string& text, int32_t left, int32_t top, const float* colour) {
        if (colour)
            label->font.textColor = VCColor::FromRgba(colour);
        kit::DrawPlacedText(label, text, left, top);
    };
}

}  // namespace charts

// ---------------------------------------------------------------------------------------------------------
// The day's state: the five-price depth, the cross-hair's picks and the lower panes' controls

bool IntradayPanelState::ReadFivePrices(const std::string& symbol) {
    // Read into a local book first, so a failed read keeps the levels shown so far.
    DepthBook book;
    if (!ReadDepthBook(symbol, book))
        return false;
    bidLevels = std::move(book.bids);
    askLevels = std::move(book.asks);
    bidVolumeTotal = book.bidTotal;
    askVolumeTotal = book.askTotal;
    levelVolumeMax = book.largest;
    return true;
}

// Moves the cross-hair's picks to the records under the pointer. True means the pointer could be
// looked up, not that a record was hit; `flowPicked` tells whether a flow record was.
bool IntradayPanelState::PickAtPointer(float paneWidth, float flowOffset, float flowBound, bool* flowPicked) {
    if (flowPicked)
        *flowPicked = false;
    if (minuteRecords.empty() || pointerX < 0 || pointerY < 0)
        return false;
    const float x = static_cast<float>(pointerX);
    std::vector<int32_t> seconds;
    seconds.reserve(minuteRecords.size());
    for (const MinuteRecord& record : minuteRecords)
        seconds.push_back(record.time);
    // A miss leaves the former pick standing.
    if (const int32_t picked = charts::MinuteSeries::PickAt(seconds, x, paneWidth); picked >= 0)
        crosshairIndex = picked;
    seconds.clear();
    for (const FlowRecord& record : flowRecords)
        seconds.push_back(record.time);
    // The flow panes have an offset and bound of their own, so their pick is made separately from
    // the price pane's.
    if (const int32_t picked = charts::MinuteSeries::PickAt(seconds, x, paneWidth, flowOffset, flowBound);
        picked >= 0) {
        crosshairFlowIndex = picked;
        if (flowPicked)
            *flowPicked = true;
    }
    return true;
}

// Follows the newest data while the cross-hair is off; an active cross-hair keeps its picks.
bool IntradayPanelState::PointAtNewest() {
    if (minuteRecords.empty() || crosshairActive)
        return false;
    // -1 stands for the live record, which is not part of `minuteRecords`.
    crosshairIndex = liveRecord.time >= 0 ? -1 : static_cast<int32_t>(minuteRecords.size()) - 1;
    // Without flow records this gives -1, for none.
    crosshairFlowIndex = static_cast<int32_t>(flowRecords.size()) - 1;
    return true;
}

charts::PaneControls IntradayPanelState::FlowPane(VisualComponent* pane, int32_t priceLeft,
                                                  VCHTMLViewer* title, VCLabel* numLabel,
                                                  VCLabel* noDataLabel) const {
    charts::PaneControls controls;
    controls.pane = pane;
    controls.priceLeft = priceLeft;
    controls.title = title;
    controls.numLabel = numLabel;
    controls.noDataLabel = noDataLabel;
    // The index is checked against the present size, as the records may have been replaced since
    // the pick; otherwise cursorX keeps its -1.
    if (crosshairActive && crosshairFlowX >= 0 && crosshairFlowIndex >= 0 &&
        crosshairFlowIndex < static_cast<int32_t>(flowRecords.size()))
        controls.cursorX = crosshairFlowX;
    return controls;
}

charts::IntradayChart IntradayPanelState::PriceChartOf(const VisualComponent& pane, int32_t chartTop,
                                                       bool& plotted) const {
    // The chart runs from `chartTop` to the pane's bottom: a pane at 40 of height 300 with the
    // chart at 60 leaves 280.
    const int32_t height = pane.top + pane.height - chartTop;
    charts::IntradayChart chart;
    chart.SetRect(static_cast<float>(pane.left), static_cast<float>(chartTop), static_cast<float>(pane.width),
                  static_cast<float>(height));
    chart.SetWindow(priceTop, priceBottom, axisCentre);
    const double range = priceTop - priceBottom;
    // The chart is returned either way; `plotted` tells whether there are minutes to draw and a
    // price window and height that can scale them.
    plotted = !minuteRecords.empty() && range > 0.0 && std::isfinite(range) && height > 0;
    return chart;
}

// The labels are taken by value, so the caller's own keep their texts and show again once the
// cross-hair moves off.
std::vector<AxisLabel> IntradayPanelState::LabelsBesideCrosshair(const charts::IntradayChart& chart,
                                                                 std::vector<AxisLabel> labels,
                                                                 int32_t plotTop, int32_t labelHeight,
                                                                 int32_t boxHeight) const {
    if (crosshairActive && crosshairX >= 0 && crosshairY >= 0)
        charts::ClearCoveredPriceLabels(chart, labels, {plotTop + crosshairY}, labelHeight, boxHeight);
    return labels;
}
