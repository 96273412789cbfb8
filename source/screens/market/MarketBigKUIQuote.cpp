// The big K-line pages' live quote snapshot, trade rows and intraday series: the quote fields the live merge
// reads, the trade lists newest first, the minute series of the real-time chart with its running average, the
// quote line of one minute and the day panel.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/EstimatePreset.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/NumberFormat.h"
#include "net/LumeriFutureStomp.h"
#include "net/SubscribedExponent.h"
#include "net/SubscribedFuture.h"
#include "screens/market/MarketBigKUI.h"
#include "screens/market/MarketBigKUIQuoteParts.h"
#include "screens/stock/FeedSlots.h"
#include "screens/stock/IndexChartPanels.h"
#include "screens/stock/IntradayPanelKit.h"
#include "ui/TextIds.h"

namespace {

// Turns the live record of a subscribed future or index into the quote fields, lists and texts the
// pages show. RefreshQuote copies the record's figures into the quote fields, and RebuildTradeRows
// turns its bars or text rows into tradeRows_ and fills the two list boxes. RefreshIntraday,
// shared by both kinds of page, turns tradeRows_ into intradayBars_, passes the newest bar to
// ShowBarQuote and writes the day panel. It reads both tradeRows_ and the quote fields, so those
// two have to be refreshed before it, as OnLiveIndexUpdate does. Dates and times travel as text
// between these steps and are parsed back into ClockFields, so the text layouts must stay in step
// with the parsers.
constexpr int32_t kQuoteTextRise = 1;
constexpr int32_t kQuoteTextFall = 2;
constexpr int32_t kQuoteTextNumber = 9;
constexpr int32_t kQuoteTextInt = 10;
constexpr int32_t kQuoteTextBarVolume = 16;
constexpr int32_t kQuoteTextAmount = 58;
constexpr int32_t kQuoteTextDate = 107;
constexpr int32_t kQuoteTextTime = 109;
constexpr int32_t kQuoteTextFlat = 110;
constexpr int32_t kQuoteTextAbove = 111;
constexpr int32_t kQuoteTextBelow = 112;
constexpr int32_t kQuoteTextSpan = 115;
constexpr int32_t kQuoteTextDayPanel = 123;
constexpr int32_t kQuoteTextQuoteLine = 124;
constexpr int32_t kQuoteTextListedLive = 3003;
constexpr int32_t kQuoteTextEstimate = 8228;
// Index turnover is divided by this for display, so 250,000,000,000 is kept as 2500.
constexpr double kQuoteAmountUnit = 1e8;
// The quote line takes a smaller font in a narrow column, but no smaller than this.
constexpr int32_t kQuoteLineSmallestFont = 9;
// The day panel's smallest size, three under the layout's 14: a full-size window keeps the estimate on the
// line at 12, a narrow one needs down to 11 for the prices and total on the first line.
constexpr int32_t kDayPanelSmallestFont = 11;
constexpr int32_t kIndexLastBucket = 16200;  // 13:30, 4.5 hours after 09:00
constexpr const char* kQuoteRed = "#e13b3b";
constexpr const char* kQuoteGreen = "#31a931";
constexpr const char* kQuoteWhite = "#ffffff";

// The value is narrowed before the test, so a double that is finite but beyond the float range,
// such as 1e300, also ends as 0 and not as infinity.
float QuoteFinite(double value) {
    const auto f = static_cast<float>(value);
    return std::isfinite(f) ? f : 0.0f;
}

std::string QuoteTwoDigits(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// An empty topic gives null without a lookup, so callers have to test the result before using it.
RefPtr<SubscribedFuture> FindFutureRecord(const std::string& topic) {
    return topic.empty() ? RefPtr<SubscribedFuture>() : kit::FutureFindSlot::Current()(topic);
}

// One null test at the caller covers an empty topic, a failed lookup and a record that has no
// quote yet.
RefPtr<SubscribedExponent> FindIndexRecord(const std::string& topic) {
    RefPtr<SubscribedExponent> record =
        topic.empty() ? RefPtr<SubscribedExponent>() : indexchart::FindIndexTopic(topic);
    // A record that reports no data is as good as none.
    return record && !record->IsQuoteEmpty() ? record : RefPtr<SubscribedExponent>();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Shared pieces

namespace bigkquote {

// Reads a stamp of packed digits by fixed widths: 20240315093005 gives 2024, 3, 15, 9, 30 and 5.
// sscanf stops at the first part it cannot read, so a short or empty stamp leaves the remaining
// fields at their initial values.
ClockFields ReadStamp(std::string_view digits) {
    ClockFields f;
    // sscanf needs a terminated string, which a string_view does not promise, hence the copy.
    const std::string text(digits);
    std::sscanf(text.c_str(), "%04d%02d%02d%02d%02d%02d", &f.year, &f.month, &f.day, &f.hour, &f.minute,
                &f.second);
    return f;
}

// Parses the layout both RebuildTradeRows methods write into shortDate, such as 2024/03/15
// 09:30:05. Changing the layout there without changing this format would break the intraday
// series.
ClockFields ReadSlashed(std::string_view label) {
    ClockFields f;
    const std::string text(label);
    std::sscanf(text.c_str(), "%04d/%02d/%02d %02d:%02d:%02d", &f.year, &f.month, &f.day, &f.hour, &f.minute,
                &f.second);
    return f;
}

// Counts days from 1970/01/01, which itself gives 0. The year is taken to start in March, so a
// leap day falls at its end and January and February belong to the year before.
int64_t DayNumber(const ClockFields& f) {
    // Days from the civil calendar date: the clock fields are the market's own (UTC+8), so no time zone of
    // the machine enters the difference of two stamps.
    const int64_t y = int64_t{f.year} - (f.month <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are shifted first to round down: year -1
    // gives era -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t m = f.month;
    // Day within the March-based year, counted from 0. The first of March gives 2 / 5 = 0, the
    // first of April 155 / 5 = 31 and the first of May 308 / 5 = 61.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + f.day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. The subtracted constant moves day 0 from 0000/03/01 to
    // 1970/01/01.
    return era * 146097 + doe - 719468;
}

// Signed seconds from a clock time on the origin day to the stamp. Only the date of originDay
// counts: 09:30:05 on that same day with originSeconds 32400 gives 34205 - 32400 = 1805. A stamp
// before the origin gives a negative result.
int64_t SecondsAfter(const ClockFields& stamp, const ClockFields& originDay, int32_t originSeconds) {
    return (DayNumber(stamp) - DayNumber(originDay)) * 86400 + int64_t{stamp.hour} * 3600 +
           int64_t{stamp.minute} * 60 + stamp.second - originSeconds;
}

// The result is seconds after 09:00. 09:00:00 and 09:00:59 both give 60, 09:01:00 gives 120, and
// 13:30:45 would give 16260 but is held at 16200.
int32_t IndexBucketSeconds(int64_t secondsAfterNine) {
    // A minute is labelled with its end; every row from 13:29 on joins the last bucket.
    const int64_t s = secondsAfterNine / 60 * 60 + 60;
    return static_cast<int32_t>(std::min<int64_t>(s, kIndexLastBucket));
}

// The table is keyed by hour and minute as one number, 935 for 09:35. A minute without a row gives
// 0, which callers take as no estimate; a Multiple of 2.5 on a total of 1000 gives 2500.
double EstimateOf(int32_t hour, int32_t minute, double total) {
    const auto* row = static_cast<const EstimatePreset*>(EstimatePreset::Table().Find(hour * 100 + minute));
    if (!row)
        return 0.0;
    return FiniteOrZero(static_cast<double>(row->Multiple) * total);
}

// Lays out the axes of a chart without data: five blank price labels at quarter heights, and the
// usual hour labels.
void PrepareEmptyAxes(std::vector<AxisLabel>& prices, std::vector<AxisLabel>& hours, int32_t width,
                      int32_t height, bool futures) {
    prices.resize(5);
    // The quarter is a whole number of pixels, so a height of 203 puts the labels at 0, 50, 100,
    // 150 and 200.
    const auto quarter = static_cast<float>(height / 4);
    for (size_t i = 0; i < prices.size(); ++i) {
        prices[i].text.clear();
        prices[i].position = static_cast<int32_t>(static_cast<float>(i) * quarter);
    }
    PlaceHourLabels(hours, width, futures);
}

// A level that is not finite prints as 0.00, and snprintf cuts an overlong number at the buffer's
// end.
std::string IndexLevelText(double level) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", std::isfinite(level) ? level : 0.0);
    return text;
}

// Puts the same items into every list given and skips null ones, so a page with only one of the
// lists still fills it. The items are one flat sequence, row after row, so callers must add whole
// rows or the columns shift.
void FillTradeLists(std::initializer_list<VCListBox*> lists, const std::vector<std::string>& items) {
    for (VCListBox* list : lists) {
        if (!list)
            continue;
        // Four items a row: time, price and the two volume (or turnover) columns, sharing the list's width.
        if (list->headers.size() != kTradeColumns)
            list->SetHeaders(std::vector<std::string>(kTradeColumns));
        // Whole pixels, so a list 203 wide with four columns gets 50 each and leaves 3 over. The
        // lower bound of 1 covers a list that has no width yet.
        const int32_t column = std::max(1, list->width / static_cast<int32_t>(kTradeColumns));
        list->columnWidths.assign(kTradeColumns, column);
        list->SetItems(items);
    }
}

// Labels the hours 09 to 13 along a chart of the given width, each placed by its share of the
// session's length.
void PlaceHourLabels(std::vector<AxisLabel>& hours, int32_t width, bool futures) {
    hours.resize(6);
    for (int32_t k = 0; k < 5; ++k) {
        AxisLabel& label = hours[static_cast<size_t>(k)];
        label.text = QuoteTwoDigits(9 + k);
        if (futures) {
            // The futures session runs 08:45 to 13:45: hour 9 + k stands 15 + 60 k minutes in.
            const int64_t seconds = int64_t{15 + 60 * k} * 60;
            // 18000 seconds are the five hours of the session. At width 500 hour 10 stands at 4500
            // * 500 / 18000 = 125; the product is formed in 64 bits before the division.
            label.position = static_cast<int32_t>(seconds * width / 18000);
        } else {
            // The index session lasts 4.5 hours from 09:00, so at width 450 hour 11 stands at 900
            // / 4.5 = 200.
            label.position = static_cast<int32_t>(static_cast<float>(k * width) / 4.5f);
        }
    }
    // The sixth entry marks the right end of the axis; only its position is set here.
    hours[5].position = width;
}

}  // namespace bigkquote

// ---------------------------------------------------------------------------------------------------------
// Quote snapshot

void MarketFutureBigKUI::RefreshQuote() {
    // Without a record every quote field keeps its last value.
    RefPtr<SubscribedFuture> record = FindFutureRecord(liveSymbol_);
    if (!record)
        return;
    double limitUp = 0, limitDown = 0, reference = 0;
    record->GetBullBearRef(limitUp, limitDown, reference);
    double price = 0, open = 0, part5 = 0, part6 = 0;
    int32_t unused = 0, total = 0;
    std::string time;
    if (!record->SubscribedStock::GetLastMatch(price, unused, total, open, time, part5, part6)) {
        // After a failed call nothing it may have left in these outputs is used: price, open and
        // volume become 0 and the stamp empty. The reference and the day's high and low are still
        // taken from the record.
        price = open = 0;
        total = 0;
        time.clear();
    }
    double high = 0, low = 0;
    record->GetDayHighLow(high, low);
    const bigkquote::ClockFields t = bigkquote::ReadStamp(time);

    referencePrice_ = quoteReference_ = QuoteFinite(reference);
    quoteOpen_ = QuoteFinite(open);
    quoteLast_ = QuoteFinite(price);
    quoteVolume_ = total;
    // Two digits of seconds whatever the text table's plain number format: the merge reads them back so.
    quoteTime_ = texts::Of(kQuoteTextDate, t.year, t.month, t.day) + " " +
                 texts::Of(kQuoteTextTime, t.hour, t.minute) + ":" + QuoteTwoDigits(t.second);
    quoteHigh_ = QuoteFinite(high);
    quoteLow_ = QuoteFinite(low);
    // Cleared first, so a minute without a table row shows no estimate instead of the previous
    // one.
    quoteEstimate_ = 0.0;
    const auto* row =
        static_cast<const EstimatePreset*>(EstimatePreset::Table().Find(t.hour * 100 + t.minute));
    if (row)
        quoteEstimate_ = QuoteFinite(static_cast<float>(quoteVolume_) * row->Multiple);
}

void MarketBigKUI::RefreshQuote() {
    // Unlike the futures version, a record that cannot give its latest values leaves the whole
    // snapshot as it was.
    RefPtr<SubscribedExponent> record = FindIndexRecord(liveSymbol_);
    if (!record)
        return;
    double value = 0, change = 0, percent = 0, turnover = 0;
    int32_t part1 = 0;
    std::string time;
    if (!record->GetLatest(value, change, percent, part1, turnover, time))
        return;
    double open = 0, high = 0, low = 0, previousClose = 0;
    record->GetOpenHighLowClose(open, high, low, previousClose);
    const bigkquote::ClockFields t = bigkquote::ReadStamp(time);

    // The previous close serves as the reference that changes and colours are measured against. If
    // it ends as 0, ShowBarQuote shows the price without a change.
    referencePrice_ = quoteReference_ = QuoteFinite(previousClose);
    quoteOpen_ = QuoteFinite(open);
    quoteHigh_ = QuoteFinite(high);
    quoteLow_ = QuoteFinite(low);
    quoteLast_ = QuoteFinite(value);
    // Scaled before the estimate is made from it, so both are in the same unit and RefreshIntraday
    // can compare them.
    quoteAmount_ = FiniteOrZero(turnover / kQuoteAmountUnit);
    quoteTime_ =
        texts::Of(kQuoteTextDate, t.year, t.month, t.day) + " " + texts::Of(kQuoteTextTime, t.hour, t.minute);
    quoteEstimate_ = 0.0;
    // Only the listed market's index has an estimate table.
    if (liveSymbol_ == texts::Of(kQuoteTextListedLive))
        quoteEstimate_ = bigkquote::EstimateOf(t.hour, t.minute, quoteAmount_);
}

// ---------------------------------------------------------------------------------------------------------
// Trade rows

void MarketFutureBigKUI::RebuildTradeRows() {
    // Cleared before the lookup, so on the futures page a missing record empties the rows and the
    // lists too.
    tradeRows_.clear();
    std::vector<std::string> items;
    // The bars come from the record of liveBarSymbol_, while RefreshQuote reads the one of
    // liveSymbol_.
    RefPtr<SubscribedFuture> record = FindFutureRecord(liveBarSymbol_);
    if (record) {
        int64_t total = 0;
        for (const FutureKBar& k : record->kbars) {
            // A bar too short for its date and time cuts has no place on the day.
            if (k.date.size() < 8 || k.hhmm.size() < 4)
                continue;
            IndicatorBar bar;
            const std::string date =
                k.date.substr(0, 4) + "/" + k.date.substr(4, 2) + "/" + k.date.substr(6, 2);
            const std::string hh = k.hhmm.substr(0, 2), mm = k.hhmm.substr(2, 2);
            // Gives 2024/03/15 09:30:00. ReadSlashed parses this form, and the cuts at position 11
            // rely on the date and the space taking eleven characters.
            bar.shortDate = date + " " + hh + ":" + mm + ":00";
            // Only bars on the full hour carry marks: the one at 10:00 gets the date as axisLabel
            // and 10:00 as note.
            if (mm == "00") {
                bar.axisLabel = date;
                bar.note = hh + ":" + mm;
            }
            bar.open = QuoteFinite(k.open);
            bar.high = QuoteFinite(k.high);
            bar.low = QuoteFinite(k.low);
            bar.close = QuoteFinite(k.close);
            bar.volume = k.volume;
            total += k.volume;
            // Volume of the day up to and including this bar: bars of 120, 80 and 50 give 120, 200
            // and 250. The sum runs in 64 bits and is clamped to fit the field.
            bar.baseVolume = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
            tradeRows_.push_back(std::move(bar));
        }
    }
    items.reserve(tradeRows_.size() * 4);
    for (auto row = tradeRows_.rbegin(); row != tradeRows_.rend(); ++row) {
        items.push_back(row->shortDate.size() > 11 ? row->shortDate.substr(11) : std::string());
        items.push_back(texts::Of(kQuoteTextNumber, static_cast<double>(row->close)));
        items.push_back(texts::Of(kQuoteTextInt, row->volume));
        items.push_back(texts::Of(kQuoteTextInt, row->baseVolume));
    }
    // Called with no items as well, so the lists do not go on showing rows that are gone.
    bigkquote::FillTradeLists({matchListBox_, fullListBox_}, items);
}

void MarketBigKUI::RebuildTradeRows() {
    RefPtr<SubscribedExponent> record = FindIndexRecord(liveSymbol_);
    // Without a record the rows stay as they were; the lists show them again below.
    if (record) {
        tradeRows_.clear();
        for (const std::string& text : record->rows) {
            // The fields used are 0 for the stamp, 1 for the level, 2 for the volume and 4 for the
            // turnover so far.
            const std::vector<std::string_view> fields = SplitFields(text, ',');
            if (fields.size() < 6)
                continue;
            const bigkquote::ClockFields t = bigkquote::ReadStamp(fields[0]);
            if (t.hour > 13)
                continue;
            float close = 0.0f;
            int32_t volume = 0;
            double total = 0.0;
            ParseFloat(fields[1], close);
            ParseInt(fields[2], volume);
            ParseDoublePrefix(fields[4], total);
            close = QuoteFinite(close);
            total = FiniteOrZero(total);
            if (t.hour == 13 && t.minute >= 31) {
                // After the close's call the index still moves the last row; with no row yet it is dropped.
                if (!tradeRows_.empty()) {
                    // The row keeps its own time, so RefreshIntraday still counts it in the minute
                    // it was first given.
                    IndicatorBar& newest = tradeRows_.back();
                    newest.close = close;
                    newest.volume = volume;
                    newest.baseAmount = total;
                }
                continue;
            }
            IndicatorBar bar;
            char label[64];
            std::snprintf(label, sizeof label, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day,
                          t.hour, t.minute, t.second);
            bar.shortDate = label;
            std::snprintf(label, sizeof label, "%02d:%02d:%02d", t.hour, t.minute, t.second);
            bar.note = label;
            bar.close = close;
            bar.volume = volume;
            bar.baseAmount = total;
            tradeRows_.push_back(std::move(bar));
        }
    }
    std::vector<std::string> items;
    items.reserve(tradeRows_.size() * 4);
    // The test comes before the decrement, so the body sees the last index down to 0, and an empty
    // list never wraps the unsigned counter.
    for (size_t i = tradeRows_.size(); i-- > 0;) {
        const IndicatorBar& row = tradeRows_[i];
        // baseAmount is a running total, so a row's own turnover is the difference to the row
        // before it: totals of 100, 250 and 400 give 100, 150 and 150. The oldest row has nothing
        // before it and shows its whole total.
        const double own = i > 0 ? row.baseAmount - tradeRows_[i - 1].baseAmount : row.baseAmount;
        std::string rowAmount, totalAmount;
        items.push_back(row.note);
        items.push_back(bigkquote::IndexLevelText(static_cast<double>(row.close)));
        items.push_back(FormatLargeNumber(rowAmount, 2, false, own));
        items.push_back(FormatLargeNumber(totalAmount, 2, false, row.baseAmount));
    }
    bigkquote::FillTradeLists({matchListBox_, fullListBox_}, items);
}

void MarketBigKUI::OnLiveIndexUpdate() {
    if (!FindIndexRecord(liveSymbol_))
        return;
    // The order matters: RefreshIntraday reads the rows and the quote fields, so both are renewed
    // first, and the scale follows once the series is rebuilt.
    RebuildTradeRows();
    RefreshQuote();
    RefreshIntraday();
    UpdateRealtimeScale();
}

// ---------------------------------------------------------------------------------------------------------
// Intraday series

void BigKLinePage::RefreshIntraday() {
    // The series is rebuilt from nothing on each call. A futures page gets one bar for each
    // day-session row, the index page one bar for each minute, merged from its rows.
    const bool futures = !IsIndexPage();
    if (tradeRows_.empty()) {
        // A day without rows draws the empty chart; the minutes of a day gone go with its rows.
        intradayBars_.clear();
        const int32_t width = realTimePanel_ ? realTimePanel_->width : 0;
        const int32_t height = realTimePanel_ ? realTimePanel_->height : 0;
        bigkquote::PrepareEmptyAxes(priceAxisLabels_, hourAxisLabels_, width, height, futures);
        return;
    }
    intradayBars_.clear();
    if (futures) {
        // The day is the first row's inside the day session: a night row would date the wrong day.
        constexpr int32_t kOpen = 8 * 3600 + 45 * 60;
        bool dated = false;
        bigkquote::ClockFields origin;
        for (const IndicatorBar& row : tradeRows_) {
            const bigkquote::ClockFields t = bigkquote::ReadSlashed(row.shortDate);
            // Tests the clock alone, since the day is not known yet: 08:44:59 is 31499 and drops
            // out, 08:45:00 is 31500 and stays, and anything from 14:00 on drops out.
            if (t.hour > 13 || t.hour * 3600 + t.minute * 60 + t.second < kOpen)
                continue;
            if (!dated) {
                origin = t;
                dated = true;
            }
            // A row dated before the origin day comes out negative and is left out.
            const int64_t d = bigkquote::SecondsAfter(t, origin, kOpen);
            if (d < 0)
                continue;
            // Seconds are rounded up to a whole minute, while a full minute stays: 125 gives 180
            // and 120 gives 120.
            const int64_t q = d / 60, r = d - 60 * q;
            IndicatorBar bar = row;
            bar.seconds = static_cast<int32_t>(std::min<int64_t>(r > 0 ? (q + 1) * 60 : q * 60, INT32_MAX));
            bar.shortDate = row.shortDate.size() > 11 ? row.shortDate.substr(11, 5) : std::string();
            intradayBars_.push_back(std::move(bar));
        }
    } else if (tradeRows_.size() >= 2) {
        // The first row only dates the day.
        const bigkquote::ClockFields origin = bigkquote::ReadSlashed(tradeRows_.front().shortDate);
        // With only one row there is no bar, and the method returns below without touching the
        // quote line or the day panel.
        for (size_t i = 1; i < tradeRows_.size(); ++i) {
            const IndicatorBar& row = tradeRows_[i];
            const bigkquote::ClockFields t = bigkquote::ReadSlashed(row.shortDate);
            if (t.hour > 13)
                continue;
            const int32_t s = bigkquote::IndexBucketSeconds(bigkquote::SecondsAfter(t, origin, 9 * 3600));
            // The whole series is searched, not just its last bar, so a row that comes out of time
            // order still joins its own minute.
            auto found = std::find_if(intradayBars_.begin(), intradayBars_.end(),
                                      [s](const IndicatorBar& bar) { return bar.seconds == s; });
            if (found != intradayBars_.end()) {
                found->high = std::max(found->high, row.close);
                found->low = std::min(found->low, row.close);
                found->close = row.close;
                // Volume and running turnover are replaced by the later row's. The count and the
                // sum of closes do add up, because the average below is built from them.
                found->volume = row.volume;
                found->baseAmount = row.baseAmount;
                found->screenCount1 += 1;
                found->screenFigure1 += row.close;
                continue;
            }
            IndicatorBar bar = row;
            // The label is the bucket's end: 60 gives 09:01, and 16200 gives 4 + 9 hours and 1800
            // / 60 minutes, 13:30.
            bar.shortDate = QuoteTwoDigits(s / 3600 + 9) + ":" + QuoteTwoDigits(s % 3600 / 60);
            bar.seconds = s;
            bar.open = bar.high = bar.low = row.close;
            bar.screenCount1 = 1;
            bar.screenFigure1 = row.close;
            intradayBars_.push_back(std::move(bar));
        }
    }
    if (intradayBars_.empty())
        return;

    if (futures) {
        // The plain mean of the closes so far, not weighted by volume: 100, 102 and 104 give 100,
        // 101 and 102.
        float sum = 0.0f;
        for (size_t i = 0; i < intradayBars_.size(); ++i) {
            sum += intradayBars_[i].close;
            intradayBars_[i].avgPrice = sum / static_cast<float>(i + 1);
        }
    } else {
        double sum = 0.0;
        int64_t count = 0;
        double before = 0.0;
        for (IndicatorBar& bar : intradayBars_) {
            // Turns the running total into the minute's own turnover in display units: totals of
            // 3e10 and 5e10 give 300 and 200. The first minute also holds the turnover of the row
            // that only dated the day.
            bar.amount = FiniteOrZero((bar.baseAmount - before) / kQuoteAmountUnit);
            before = bar.baseAmount;
            sum += bar.screenFigure1;
            count += bar.screenCount1;
            // Each row weighs the same, whatever its minute: three rows summing to 300 and then
            // one of 102 give 402 / 4 = 100.5.
            bar.avgPrice = count > 0 ? QuoteFinite(sum / static_cast<double>(count)) : bar.close;
        }
    }
    ShowBarQuote(IndicatorBar(intradayBars_.back()));

    // The day panel.
    auto side = [this](float value) {
        const int32_t id = value > quoteReference_   ? kQuoteTextAbove
                           : value < quoteReference_ ? kQuoteTextBelow
                                                     : kQuoteTextFlat;
        return texts::Of(id, static_cast<double>(value));
    };
    const IndicatorBar& newest = intradayBars_.back();
    std::string fourth;
    if (futures) {
        fourth = texts::Of(kQuoteTextInt, newest.baseVolume);
    } else {
        FormatLargeNumber(fourth, 2, false, newest.baseAmount);
    }
    std::vector<std::string> lines = {
        "<b>", texts::Of(kQuoteTextDayPanel, side(quoteOpen_), side(quoteHigh_), side(quoteLow_), fourth)};
    // An estimate of 0 means there is none, and one not above the turnover already reached is not
    // shown either.
    const bool estimate = !futures && quoteEstimate_ > quoteAmount_;
    if (estimate) {
        lines.push_back(std::string(" <font color=\"#FFDD00\">") + texts::Of(kQuoteTextEstimate) + ": " +
                        texts::Of(kQuoteTextAmount, quoteEstimate_) + "</font>");
    }
    lines.push_back("</b>");
    // Tested only here, so the quote line has been renewed even when this panel is missing.
    VCHTMLViewer* panel = rDescriptions_[1];
    if (!panel)
        return;
    // The line with the estimate runs past the column at most window sizes and broke between the estimate's
    // caption and its amount: it takes a size smaller where that is enough, and otherwise the estimate goes
    // whole onto the second line.
    const int32_t smallest = std::min(kDayPanelSmallestFont, std::max(dayPanelFontSize_, 1));
    // Copied and not moved, because the lines are needed again if the estimate has to go onto a
    // second line.
    panel->source = lines;
    charts::ReformatUnwrapped(*panel, dayPanelFontSize_, smallest);
    if (estimate && panel->LineCount() > 1) {
        // The last two entries are the estimate and the closing tag, so the break lands right
        // before the estimate. This holds only while the estimate was added, which the condition
        // ensures.
        lines.insert(lines.end() - 2, "<br>");
        panel->source = std::move(lines);
        charts::ReformatUnwrapped(*panel, dayPanelFontSize_, smallest);
    }
}

// Writes the quote line for one bar: its time, the price with its change from the reference, the
// average, and the volume or, on the index page, the turnover.
void BigKLinePage::ShowBarQuote(const IndicatorBar& bar) {
    std::string colour = kQuoteWhite, suffix;
    char price[128];
    const float ref = quoteReference_;
    // Without a reference there is no change to show: the price alone, white.
    if (!(ref > 0.0f) || !std::isfinite(ref)) {
        std::snprintf(price, sizeof price, "%.02f", static_cast<double>(bar.close));
    } else {
        const float d = bar.close - ref;
        const float percent = d / ref * 100.0f;
        // Only the rising format adds plus signs, as a fall brings its own minus. Against a
        // reference of 100, a close of 102 reads 102.00 +2.00(+2.00%) and one of 98 reads 98.00
        // -2.00(-2.00%), each followed by its suffix.
        const char* format = "%.02f %.02f(%.02f%%)%s";
        if (d > 0.0f) {
            colour = kQuoteRed;
            suffix = texts::Of(kQuoteTextRise);
            format = "%.02f +%.02f(+%.02f%%)%s";
        } else if (d < 0.0f) {
            colour = kQuoteGreen;
            suffix = texts::Of(kQuoteTextFall);
        }
        std::snprintf(price, sizeof price, format, static_cast<double>(bar.close), static_cast<double>(d),
                      static_cast<double>(percent), suffix.c_str());
    }
    const std::string partA = texts::Of(kQuoteTextSpan, colour, std::string(price));
    const std::string partB = bar.shortDate.substr(0, std::min<size_t>(5, bar.shortDate.size()));
    const std::string partC = IsIndexPage() ? texts::Of(kQuoteTextSpan, std::string(kQuoteWhite),
                                                        texts::Of(kQuoteTextAmount, bar.amount))
                                            : texts::Of(kQuoteTextBarVolume, bar.volume);
    const float a = bar.avgPrice - ref;
    // The reference is tested first: without one, the difference is just the average itself and
    // would turn red. The negated comparison also catches a reference that is not a number.
    const char* colour2 = !(ref > 0.0f) ? kQuoteWhite
                          : a > 0.0f    ? kQuoteRed
                          : a < 0.0f    ? kQuoteGreen
                                        : kQuoteWhite;
    const double average = static_cast<double>(bar.avgPrice);
    const std::string partD =
        texts::Of(kQuoteTextSpan, std::string(colour2),
                  IsIndexPage() ? bigkquote::IndexLevelText(average) : texts::Of(kQuoteTextNumber, average));
    if (VCHTMLViewer* line = rDescriptions_[0]) {
        line->source = {"<b>", texts::Of(kQuoteTextQuoteLine, partB, partA, partD, partC), "</b>"};
        charts::ReformatUnwrapped(*line, quoteLineFontSize_, kQuoteLineSmallestFont);
    }
}
