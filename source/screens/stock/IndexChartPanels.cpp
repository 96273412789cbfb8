// The index chart builders, the shared chart screen's quote lines, series, subscriptions and painter.
#include "screens/stock/IndexChartPanels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <utility>

#include "controls/VCLabel.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "datacenter/RecordReading.h"
#include "foundation/Clock.h"
#include "foundation/DataNode.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriFutureStomp.h"
#include "net/NyrelExponentStompClient.h"
#include "net/SubscribedExponent.h"
#include "net/SubscribedFuture.h"
#include "screens/stock/FeedSlots.h"
#include "ui/MarketPalette.h"
#include "ui/PageHost.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"
#include "ui/UIMessage.h"
#include "ui/charts/ChartKit.h"

namespace {

// Ids of preset texts. The constructor resolves the topic ones once, and the resulting strings
// then serve both to subscribe and to find the records.
constexpr int32_t kTextTurnoverAmount = 138;
constexpr int32_t kTextListedTopic = 3003;
constexpr int32_t kTextCounterTopic = 3006;
constexpr int32_t kTextFuturesTopic = 3009;
constexpr int32_t kTextFuturesBarsTopic = 3012;
constexpr int32_t kTextListedListTopic = 3021;
constexpr int32_t kTextCounterListTopic = 3022;
constexpr size_t kChangeTextLimit = 62;
constexpr size_t kLineLimit = 254;

constexpr float kGridColour[4] = {0.298f, 0.298f, 0.298f, 1.0f};
constexpr float kWhiteText[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// The start must not lie past the end of the text, or substr throws; ReadIndexRows makes sure of
// 14 characters before it calls this.
int32_t DigitsAt(const std::string& text, size_t at, size_t count) {
    int32_t value = 0;
    ParseInt(std::string_view(text).substr(at, count), value);
    return value;
}

// The date-time of a "yyyy/mm/dd hh:mm:ss" text; false when it does not read.
bool ReadTime(const std::string& text, std::tm& out) {
    // Cleared first, so that a year still at 0 afterwards shows that no date was read.
    out = std::tm{};
    ParseDateTime(text, out);
    return out.tm_year > 0;
}

// The change text and its colour of a quote line, as both kinds of line write it.
void ChangeText(float change, float percent, std::string& colour, std::string& text) {
    // The flat text stands unless a branch below replaces it, so a change of zero and a figure
    // that is not finite both read as unchanged.
    colour = palette::kFlat.html;
    text = " 0.00(0.00%)";
    std::string mark;
    char buffer[kChangeTextLimit + 1];
    if (std::isfinite(change) && std::isfinite(percent) && change > 0) {
        colour = palette::kRise.html;
        GetText(mark, texts::kRiseMark);
        // The plus signs are written out because the format gives none to a positive number: 12.5
        // and 0.81 become the mark and "+12.50(+0.81%)". A negative number brings its own sign, so
        // the falling branch adds none.
        std::snprintf(buffer, sizeof buffer, "%s+%.02f(+%.02f%%)", mark.c_str(), change, percent);
        text = buffer;
    } else if (std::isfinite(change) && std::isfinite(percent) && change < 0) {
        colour = palette::kFall.html;
        GetText(mark, texts::kFallMark);
        std::snprintf(buffer, sizeof buffer, "%s%.02f(%.02f%%)", mark.c_str(), change, percent);
        text = buffer;
    }
}

// The viewer's hint as a format of four texts: colour, price text, colour, change text. The price is quoted as
// the market quotes it (an index to the hundredth, the future in whole points), as the big K-line pages mark it.
std::string QuoteLine(const VCHTMLViewer* viewer, const std::string& colour, double price, bool index,
                      const std::string& change) {
    std::string line;
    FormatTextArgs(line, viewer->hint, colour, charts::LevelText(price, index), colour, change);
    if (line.size() > kLineLimit) {
        // The cut must not split a UTF-8 character. Bytes of the form 10xxxxxx continue one, so
        // the cut moves back to its first byte and drops it whole: a three-byte character at 253
        // to 255 moves the cut from 254 to 253.
        size_t cut = kLineLimit;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        line.resize(cut);
    }
    return line;
}

// The viewer must not be null; both quote updates check it before they come here. The new lines
// are set before the viewer is told to lay them out.
void SetViewerLines(VCHTMLViewer* viewer, std::vector<std::string> lines) {
    viewer->source = std::move(lines);
    viewer->Reformat(false, 0);
}

}  // namespace

// ---- Builders ----

namespace indexchart {

// The comparison is strict, so a flat range is refused along with an infinite or NaN one. The
// grid, the pane and the future's series ask this before they use a range as a scale.
bool IsDrawableRange(float max, float min) {
    return std::isfinite(max) && std::isfinite(min) && max > min;
}

// Makes the range symmetric about the reference, so the reference falls on the middle grid line.
// The larger distance decides, raised to a whole percent: reference 20000, high 20250 and low
// 19900 give distances 250 and 100, then 1.25 percent, then 2 percent, so the range becomes 20400
// to 19600.
void CentreRange(float& max, float& min, float reference) {
    // Written as a negation so that a NaN reference is turned away too; the range then stays as it
    // came in.
    if (!(reference > 0.0f) || !std::isfinite(reference))
        return;
    const float up = std::fabs(max - reference);
    const float down = std::fabs(reference - min);
    // A range already centred is kept exactly, without rounding to a whole percent.
    if (up == down || !std::isfinite(up) || !std::isfinite(down))
        return;
    const float d = up > down ? up : down;
    const double whole = std::trunc(static_cast<double>(d / reference * 100.0f));
    // Capped before the conversion, because converting a double too large for the integer type is
    // undefined.
    int64_t n = whole > 1e9 ? 1000000000 : static_cast<int64_t>(whole);
    n = n % 100 + 1;
    const float half = static_cast<float>(n) * reference / 100.0f;
    max = reference + half;
    min = reference - half;
}

// Spaces the lines a quarter of the range and of the height apart, from the top down. For 20400 to
// 19600 over 200 pixels the first two are 20400.00 at 0 and 20200.00 at 50. A range that cannot be
// drawn leaves the previous grid in place.
void BuildGrid(std::vector<ChartGridLine>& grid, float max, float min, int32_t height) {
    if (!IsDrawableRange(max, min))
        return;
    grid.assign(kGridLines, ChartGridLine{});
    const float valueStep = (max - min) * 0.25f;
    const float pixelStep = static_cast<float>(height) * 0.25f;
    char buffer[64];
    for (int32_t i = 0; i < kGridLines; ++i) {
        std::snprintf(buffer, sizeof buffer, "%.02f", max - static_cast<float>(i) * valueStep);
        grid[i].label = buffer;
        grid[i].offset = static_cast<int32_t>(static_cast<float>(i) * pixelStep);
    }
}

// Moves existing lines to a new panel height without touching their labels, so the range need not
// be known.
void SpreadGrid(std::vector<ChartGridLine>& grid, int32_t height) {
    const int64_t n = static_cast<int64_t>(grid.size());
    // With one line the division below would be by zero.
    if (n < 2)
        return;
    for (int64_t i = 0; i < n; ++i)
        grid[i].offset = static_cast<int32_t>(i * height / (n - 1));
}

void UpsertChartPoint(std::vector<IndexChartPoint>& points, const IndexChartPoint& point) {
    for (IndexChartPoint& existing : points) {
        if (existing.seconds == point.seconds) {
            // A later price of the same second replaces the value, while the point keeps its place
            // in the series and the label it was first given.
            existing.value = point.value;
            return;
        }
    }
    points.push_back(point);
}

// Turns tick rows into one point a minute, counted in seconds from 09:00. The first field holds
// the time as fourteen digits, year first, and the second holds the price; short rows and prices
// that are not finite are passed over. The series is rebuilt from the start, so the rows must be
// the day's full list.
void ReadIndexRows(std::vector<IndexChartPoint>& points, const std::vector<std::string>& rows) {
    points.clear();
    std::tm origin{};
    bool haveOrigin = false;
    for (const std::string& row : rows) {
        const std::vector<std::string_view> fields = SplitFields(row, ',');
        if (fields.size() < 6 || fields[0].size() < 14)
            continue;
        const std::string time(fields[0]);
        const int32_t year = DigitsAt(time, 0, 4), month = DigitsAt(time, 4, 2), day = DigitsAt(time, 6, 2);
        int32_t hour = DigitsAt(time, 8, 2), minute = DigitsAt(time, 10, 2);
        const int32_t second = DigitsAt(time, 12, 2);
        float price = 0.0f;
        ParseFloat(fields[1], price);
        if (!std::isfinite(price))
            continue;
        if (hour > 13)
            continue;
        // From 13:31 on a row adds no point but overwrites the last one's value, so a price
        // stamped 13:33 ends the curve at the last minute already there. Without an earlier point
        // it is dropped.
        if (hour == 13 && minute >= 31) {
            if (!points.empty())
                points.back().value = price;
            continue;
        }
        // A tick inside a minute counts towards that minute's end: 09:00:05 becomes 09:01 and
        // 09:59:30 becomes 10:00. A tick on the full minute stays where it is.
        if (second != 0 && ++minute == 60) {
            minute = 0;
            ++hour;
        }
        char text[40];
        std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:00", year, month, day, hour, minute);
        std::tm at{};
        if (!ReadTime(text, at))
            continue;
        // The first readable row fixes the day, and its 09:00 is the zero for the rows after it
        // too.
        if (!haveOrigin) {
            origin = at;
            origin.tm_hour = 9;
            origin.tm_min = 0;
            origin.tm_sec = 0;
            haveOrigin = true;
        }
        std::tm from = origin;
        IndexChartPoint point;
        point.seconds = static_cast<int32_t>(DiffTimeSeconds(at, from));
        point.value = price;
        // Full hours from the origin carry a label; the point at 10:00, 3600 seconds in, is
        // labelled from hour 10. This uses the hour after the rounding above.
        if (point.seconds % 3600 == 0)
            GetText(point.label, texts::kCount, hour);
        // Ticks that round to one minute share a point, so the last of them in row order gives its
        // price.
        UpsertChartPoint(points, point);
    }
}

// Unlike the index ticks, the bars are appended without merging, and seconds count from 08:45 of
// the bar's own day: a bar of 0930 lies at 2700. Bars with a short date or time, or a close that
// is not finite, are left out.
void ReadFutureBars(std::vector<IndexChartPoint>& points, const std::vector<FutureKBar>& bars) {
    points.clear();
    for (const FutureKBar& bar : bars) {
        if (bar.date.size() < 8 || bar.hhmm.size() < 4 || !std::isfinite(bar.close))
            continue;
        // The compact date is rewritten with slashes because ReadTime reads that form.
        const std::string day = bar.date.substr(0, 4) + "/" + bar.date.substr(4, 2) + "/" + bar.date.substr(6, 2);
        const std::string hour = bar.hhmm.substr(0, 2), minute = bar.hhmm.substr(2, 2);
        std::tm origin{}, at{};
        if (!ReadTime(day + " 08:45:00", origin) || !ReadTime(day + " " + hour + ":" + minute + ":00", at))
            continue;
        IndexChartPoint point;
        point.seconds = static_cast<int32_t>(DiffTimeSeconds(at, origin));
        point.value = static_cast<float>(bar.close);
        // The label is the hour as the bar writes it, so 0900 gives "09" with its zero.
        if (minute == "00")
            point.label = hour;
        points.push_back(point);
    }
}

// Fills the fields whose nodes are present and leaves the others as they were, so the caller
// passes a fresh item. The point is read twice: without its sign for the text shown, with it for
// the numeric value.
void ReadContributionItem(ContributionItem& item, const DataNode& node) {
    datacenter::ReadKey(node, "symbol", item.symbol);
    datacenter::ReadKey(node, "name", item.name);
    if (const DataNode* point = datacenter::FindItemChild(node, "point")) {
        const std::string_view text = point->value;
        // Only a sign goes into the prefix slot: an unsigned figure keeps its first digit.
        const bool signed_ = !text.empty() && (text[0] == '+' || text[0] == '-');
        float number = 0.0f;
        ParseFloat(signed_ ? text.substr(1) : text, number);
        std::string formatted;
        GetText(formatted, texts::kOneDecimal, static_cast<double>(FiniteOrZero(number)));
        // The sign goes back in front of the formatted figure, so an explicit plus survives, which
        // formatting the number alone would not ensure.
        item.pointText = (signed_ ? std::string(1, text[0]) : std::string()) + formatted;
        item.point = 0.0f;
        ParseFloat(text, item.point);
        item.point = FiniteOrZero(item.point);
    }
    datacenter::ReadKey(node, "price", item.price);
    const DataNode* upDown = datacenter::FindItemChild(node, "upDown");
    if (upDown)
        item.changeText = upDown->value;
    if (const DataNode* percent = datacenter::FindItemChild(node, "upDownPercentage")) {
        // Appended to the change already stored: "1.5" with "0.30%" reads "1.5(0.30%)". The
        // percentage must therefore come after the change.
        item.changeText += "(" + percent->value + ")";
        item.changePercent = 0.0f;
        ParseFloat(percent->value, item.changePercent);
        item.changePercent = FiniteOrZero(item.changePercent);
    }
}

// Both lists are emptied before the parse, so a false result, for empty or unreadable text, leaves
// no old items behind. True means the text was read, even if it held no items.
bool ReadContributionLists(std::vector<ContributionItem>& up, std::vector<ContributionItem>& down,
                           const std::string& text) {
    up.clear();
    down.clear();
    DataNode root;
    if (text.empty() || !JsonDoc(&root).Parse(text))
        return false;
    for (const DataNode& child : root.children) {
        // A child of the root named upList or downList is one item, not a list of them, and items
        // keep the order of the text. Other names and nodes without children are skipped.
        std::vector<ContributionItem>* list = child.name == "upList" ? &up : child.name == "downList" ? &down : nullptr;
        if (!list || child.children.empty())
            continue;
        ContributionItem item;
        ReadContributionItem(item, child);
        list->push_back(std::move(item));
    }
    return true;
}

bool SubscribeIndexTopic(const std::string& topic, std::string& id) {
    return kit::IndexSubscribeSlot::Current()(topic, id);
}

RefPtr<SubscribedExponent> FindIndexTopic(const std::string& topic) {
    return kit::IndexFindSlot::Current()(topic);
}

// BuildCurve and PaintIndexChart both set up their pane here, so a curve that is built and one
// that is painted use the same scale, span and rules. On false the pane is untouched and must not
// be drawn from.
bool SetUpPane(charts::IntradayChart& pane, float max, float min, int32_t left, int32_t top, int32_t width,
               int32_t height) {
    // An unset or flat range has no scale: the grid is drawn without the curve.
    if (!IsDrawableRange(max, min) || width <= 0 || height <= 0)
        return false;
    // The curve's sides follow the value against the middle of the range, which lies on the middle grid line.
    const float middleValue = (max - min) * 0.5f + min;
    charts::CloseLineRules rules;
    rules.middle = charts::CloseLineRules::Middle::kWholeHalfHeight;
    rules.sides = charts::CloseLineRules::Sides::kClose;
    rules.outside = charts::CloseLineRules::Outside::kDropped;
    rules.mapping = charts::CloseLineRules::Mapping::kCorner;
    rules.shading = 511.0f;
    rules.shadeOverHeight = true;
    rules.tradesOnly = false;
    rules.lineFirst = true;
    pane.SetRect(static_cast<float>(left), static_cast<float>(top), static_cast<float>(width),
                 static_cast<float>(height));
    pane.SetSpan(kChartSpanSeconds);
    pane.SetWindow(max, min, middleValue);
    pane.SetRules(rules);
    return true;
}

// A point knows a single price, so it stands for all four of the minute's prices. The order of the
// points is kept.
charts::MinuteSeries MinutesOf(const std::vector<IndexChartPoint>& points) {
    std::vector<charts::Minute> minutes;
    minutes.reserve(points.size());
    for (const IndexChartPoint& point : points) {
        charts::Minute& m = minutes.emplace_back();
        m.seconds = point.seconds;
        m.open = m.high = m.low = m.close = point.value;
    }
    return charts::MinuteSeries(std::move(minutes));
}

std::vector<std::pair<float, std::string>> TimeLabels(const charts::IntradayChart& pane,
                                                      const std::vector<IndexChartPoint>& points) {
    std::vector<std::pair<float, std::string>> labels;
    // Labelled only where the pane draws the point: a finite value within the chart's span.
    for (const IndexChartPoint& point : points) {
        // The position is measured inside the pane for the range test, both edges included, and
        // moved by the pane's left edge when stored, so callers get screen positions.
        const float x = charts::MinuteX(point.seconds, pane.Width(), charts::MinuteScale::kPerSecond, kChartSpanSeconds);
        if (!point.label.empty() && std::isfinite(point.value) && x >= 0.0f && x <= pane.Width())
            labels.emplace_back(pane.Left() + x, point.label);
    }
    return labels;
}

void BuildCurve(ChartCurve& curve, const std::vector<IndexChartPoint>& points, float max, float min, int32_t left,
                int32_t top, int32_t width, int32_t height) {
    // Emptied before the range is tested, so a range without a scale yields an empty curve and not
    // the previous one.
    curve.segments.clear();
    curve.fill.clear();
    curve.timeLabels.clear();
    charts::IntradayChart pane;
    if (!SetUpPane(pane, max, min, left, top, width, height))
        return;
    curve.timeLabels = TimeLabels(pane, points);
    IntradayCloseLine line = pane.CloseLine(MinutesOf(points));
    curve.segments = std::move(line.segments);
    curve.fill = std::move(line.area);
}

}  // namespace indexchart

// ---- The chart screen ----

IndexChartScreen::IndexChartScreen(bool withContributions) : withContributions_(withContributions) {
    GetText(tseTopicKey_, kTextListedTopic);
    GetText(otcTopicKey_, kTextCounterTopic);
    GetText(txfTopicKey_, kTextFuturesTopic);
    GetText(txf2TopicKey_, kTextFuturesBarsTopic);
    // Without contributions these two keys stay empty; SubscribeCharts returns before it would use
    // them.
    if (withContributions_) {
        GetText(index3TopicKey_, kTextListedListTopic);
        GetText(index4TopicKey_, kTextCounterListTopic);
    }
}

IndexChartScreen::~IndexChartScreen() = default;

// A market other than kTse reads the second pair of lists; the setter and the other getter choose
// the same way.
const std::vector<ContributionItem>& IndexChartScreen::GetUpList(Chart market) const {
    return market == kTse ? tseUpList_ : otcUpList_;
}

const std::vector<ContributionItem>& IndexChartScreen::GetDownList(Chart market) const {
    return market == kTse ? tseDownList_ : otcDownList_;
}

// Replaces both lists of one market whole, so passing an empty list clears that side.
void IndexChartScreen::SetContributionLists(Chart market, std::vector<ContributionItem> up,
                                            std::vector<ContributionItem> down) {
    (market == kTse ? tseUpList_ : otcUpList_) = std::move(up);
    (market == kTse ? tseDownList_ : otcDownList_) = std::move(down);
}

void IndexChartScreen::BindChartControls() {
    using Self = IndexChartScreen;
    chartPanel_[kTse] = kit::Bind(this, "TSEChartPanel", &Self::OnTsePaint, kHandlerPaint);
    chartPanel_[kTwo] = kit::Bind(this, "TWOChartPanel", &Self::OnTwoPaint, kHandlerPaint);
    chartPanel_[kTxf] = kit::Bind(this, "TXFChartPanel", &Self::OnTxfPaint, kHandlerPaint);
    viewer_[kTse] = kit::Bind<VCHTMLViewer>(this, "TSEViewer");
    viewer_[kTwo] = kit::Bind<VCHTMLViewer>(this, "TWOViewer");
    viewer_[kTxf] = kit::Bind<VCHTMLViewer>(this, "TXFViewer");
    twseLabel_ = kit::Bind<VCLabel>(this, "TwseLabel");
    timeLabel_ = kit::Bind<VCLabel>(this, "TimeLabel");
    emptyLabel_ = kit::Bind<VCLabel>(this, "EmptyLabel");
    // The painter draws these labels itself, the same one at many places and for three charts, so
    // they are hidden from the normal drawing of the controls.
    kit::Show(twseLabel_, false);
    kit::Show(timeLabel_, false);
    kit::Show(emptyLabel_, false);
}

bool IndexChartScreen::SubscribeFutureTopic(const std::string& topic, std::string& id) {
    return kit::FutureSubscribeSlot::Current()(topic, id);
}

RefPtr<SubscribedFuture> IndexChartScreen::FindFutureTopic(const std::string& topic) {
    return kit::FutureFindSlot::Current()(topic);
}

// An empty id means not subscribed, so the next SubscribeCharts asks for these topics again. The
// series, ranges and lists stay, and the charts keep showing what they had meanwhile.
void IndexChartScreen::ClearSubscriptions() {
    for (std::string* id : {&tseSubscriptionId_, &otcSubscriptionId_, &txfSubscriptionId_,
                            &index3SubscriptionId_, &index4SubscriptionId_, &txf2SubscriptionId_})
        id->clear();
}

void IndexChartScreen::ClearPoints() {
    for (auto& series : points_)
        series.clear();
}

// Needed after the panels' heights change, since the stored offsets belong to the old height. A
// chart without a panel is passed over.
void IndexChartScreen::SpreadGrids() {
    for (int32_t chart = 0; chart < kChartCount; ++chart)
        if (chartPanel_[chart])
            indexchart::SpreadGrid(grids_[chart], chartPanel_[chart]->height);
}

// Can be called repeatedly: a topic with an id is skipped, and one whose id is still empty is
// tried again. A successful call is followed by an update at once, so data the record already
// holds shows without waiting for a message. The update recognises the id because the subscription
// has stored it by then.
void IndexChartScreen::SubscribeCharts() {
    if (tseSubscriptionId_.empty() && kit::IndexSubscribeSlot::Current()(tseTopicKey_, tseSubscriptionId_))
        UpdateIndexQuote(tseSubscriptionId_);
    if (otcSubscriptionId_.empty() && kit::IndexSubscribeSlot::Current()(otcTopicKey_, otcSubscriptionId_))
        UpdateIndexQuote(otcSubscriptionId_);
    if (txfSubscriptionId_.empty() && kit::FutureSubscribeSlot::Current()(txfTopicKey_, txfSubscriptionId_))
        UpdateFutureQuote();
    // The bars follow the quote topic because their update takes the day's range and the reference
    // from the quote's record.
    if (txf2SubscriptionId_.empty() &&
        kit::FutureSubscribeSlot::Current()(txf2TopicKey_, txf2SubscriptionId_))
        UpdateFutureSeries();
    if (!withContributions_)
        return;
    if (index3SubscriptionId_.empty() &&
        kit::IndexSubscribeSlot::Current()(index3TopicKey_, index3SubscriptionId_))
        UpdateIndexQuote(index3SubscriptionId_);
    if (index4SubscriptionId_.empty() &&
        kit::IndexSubscribeSlot::Current()(index4TopicKey_, index4SubscriptionId_))
        UpdateIndexQuote(index4SubscriptionId_);
}

// Sends feed messages to the update of the chart they concern. Errors and the day reset merely
// clear ids; nothing is subscribed again here, that is left to the next SubscribeCharts.
void IndexChartScreen::HandleChartMessage(const UIMessage& message) {
    const std::string id = message.text ? *message.text : std::string();
    switch (message.id) {
    case NyrelExponentStompClient::kMsgIndex:
        UpdateIndexQuote(id);
        break;
    case LumeriFutureStomp::kMsgQuote:
        // The empty test is needed because an unsubscribed topic's id is empty as well, and a
        // message without text would match it.
        if (!id.empty() && id == txfSubscriptionId_)
            UpdateFutureQuote();
        break;
    case LumeriFutureStomp::kMsgMainQuote:
        if (!id.empty() && id == txf2SubscriptionId_)
            UpdateFutureSeries();
        break;
    // An error of the index feed drops its four ids and leaves the future's two, which belong to
    // the other client.
    case NyrelExponentStompClient::kMsgError:
        tseSubscriptionId_.clear();
        otcSubscriptionId_.clear();
        index3SubscriptionId_.clear();
        index4SubscriptionId_.clear();
        break;
    case LumeriFutureStomp::kMsgError:
        txfSubscriptionId_.clear();
        txf2SubscriptionId_.clear();
        break;
    case kMsgDayReset:
        ClearSubscriptions();
        break;
    default:
        break;
    }
}

// The result tells whether the id is one of this screen's index topics, not whether new data was
// found. A contribution id refills one market's lists; a chart id rewrites the quote line and then
// rebuilds the series.
bool IndexChartScreen::UpdateIndexQuote(const std::string& id) {
    if (id.empty())
        return false;
    if (withContributions_ && (id == index3SubscriptionId_ || id == index4SubscriptionId_)) {
        const bool listed = id == index3SubscriptionId_;
        std::vector<ContributionItem>& up = listed ? tseUpList_ : otcUpList_;
        std::vector<ContributionItem>& down = listed ? tseDownList_ : otcDownList_;
        // Emptied before the record is looked up, so a missing record leaves empty lists.
        up.clear();
        down.clear();
        if (RefPtr<SubscribedExponent> record =
                kit::IndexFindSlot::Current()(listed ? index3TopicKey_ : index4TopicKey_))
            indexchart::ReadContributionLists(up, down, record->contentText);
        return true;
    }
    Chart chart;
    if (id == tseSubscriptionId_)
        chart = kTse;
    else if (id == otcSubscriptionId_)
        chart = kTwo;
    else
        return false;
    const std::string& topic = chart == kTse ? tseTopicKey_ : otcTopicKey_;
    RefPtr<SubscribedExponent> record = kit::IndexFindSlot::Current()(topic);
    double price = 0, change = 0, percent = 0, amount = 0;
    int32_t part1 = 0;
    std::string time;
    if (record && !record->IsQuoteEmpty() && viewer_[chart] &&
        record->GetLatest(price, change, percent, part1, amount, time)) {
        const bool gameTradingDay = GameCenter::Instance() && GameCenter::Instance()->isTradingDay;
        // Before the session opens on a trading day the change is shown as zero, so ChangeText
        // gives the flat colour and text while the price is still written.
        if (gameTradingDay && (IsBetween0825And0830() || IsBetween0830And0900())) {
            change = 0;
            percent = 0;
        }
        std::string colour, changeText, line, amountText;
        ChangeText(static_cast<float>(change), static_cast<float>(percent), colour, changeText);
        line = QuoteLine(viewer_[chart], colour, price, true, changeText);
        // The amount is shown in units of a hundred million: 350,000,000,000 becomes 3500.
        GetText(amountText, kTextTurnoverAmount, amount / 1e8);
        SetViewerLines(viewer_[chart], {"<b>", line + "  " + amountText, "</b>"});
    }
    // Runs even when no quote line could be written, so a chart without a viewer still gets its
    // series.
    BuildIndexSeries(chart);
    return true;
}

void IndexChartScreen::ReadIndexTicks(std::vector<IndexChartPoint>& series, const std::string& topicKey) {
    RefPtr<SubscribedExponent> record = kit::IndexFindSlot::Current()(topicKey);
    // Without a record or quote the series keeps its earlier points, since ReadIndexRows, which
    // clears it, is not reached.
    if (!record || record->IsQuoteEmpty())
        return;
    // A copy of the rows, so the parse walks a list of its own and not the record's.
    const std::vector<std::string> rows = record->rows;
    indexchart::ReadIndexRows(series, rows);
}

// Reads the ticks first, because the range may have to come from them, then settles the range, the
// grid and the stored bounds in that order. Unsetting the bounds leaves the points alone but keeps
// the curve from being drawn.
void IndexChartScreen::BuildIndexSeries(Chart chart) {
    const std::string& topic = chart == kTse ? tseTopicKey_ : otcTopicKey_;
    ReadIndexTicks(points_[chart], topic);
    RefPtr<SubscribedExponent> record = kit::IndexFindSlot::Current()(topic);
    if (!record || record->IsQuoteEmpty()) {
        maxValue_[chart] = indexchart::kUnsetMax;
        minValue_[chart] = indexchart::kUnsetMin;
        return;
    }
    double open = 0, high = 0, low = 0, previousClose = 0;
    record->GetOpenHighLowClose(open, high, low, previousClose);
    // Without a previous close there is no reference line to draw the curve about: the grid stays alone.
    if (!(previousClose > 0)) {
        maxValue_[chart] = indexchart::kUnsetMax;
        minValue_[chart] = indexchart::kUnsetMin;
        return;
    }
    float max = indexchart::kUnsetMax, min = indexchart::kUnsetMin;
    // The record's own high and low are preferred; if either is missing, the points give the
    // range. A point's price is the last of its minute, so this fallback can be narrower than the
    // true range.
    if (high > 0 && low > 0) {
        max = static_cast<float>(high);
        min = static_cast<float>(low);
    } else {
        for (const IndexChartPoint& point : points_[chart]) {
            max = std::max(max, point.value);
            min = std::min(min, point.value);
        }
    }
    indexchart::CentreRange(max, min, static_cast<float>(previousClose));
    // The grid is built from the same bounds that are stored below for the curve, so its labels
    // and the curve agree. The panel is needed for its height alone; the bounds are stored without
    // it.
    if (chartPanel_[chart])
        indexchart::BuildGrid(grids_[chart], max, min, chartPanel_[chart]->height);
    maxValue_[chart] = max;
    minValue_[chart] = min;
}

// Writes the future's quote line and leaves its series alone. False means there is no quote yet; a
// missing viewer still gives true.
bool IndexChartScreen::UpdateFutureQuote() {
    RefPtr<SubscribedFuture> record = kit::FutureFindSlot::Current()(txfTopicKey_);
    if (!record || record->IsQuoteEmpty())
        return false;
    double limitUp = 0, limitDown = 0, reference = 0;
    record->GetBullBearRef(limitUp, limitDown, reference);
    double price = 0, part3 = 0, part5 = 0, part6 = 0;
    int32_t volume = 0, total = 0;
    std::string time;
    // The qualified name calls SubscribedStock's own version directly, even if SubscribedFuture
    // overrides it.
    record->SubscribedStock::GetLastMatch(price, volume, total, part3, time, part5, part6);
    float change = static_cast<float>(price) - static_cast<float>(reference);
    // A reference of 0 gives 0 percent instead of a division by zero. Price 20100 against 20000
    // gives a change of 100 and 0.5 percent.
    float percent = reference != 0 ? change / static_cast<float>(reference) * 100.0f : 0.0f;
    const bool tradingDay = GameCenter::Instance() && GameCenter::Instance()->isTradingDay;
    // Between 08:25 and 08:45 on a trading day the change counts as zero, as the index lines do
    // before their own opening.
    if (tradingDay && IsNowAtOrAfter(8, 25) && IsNowBefore(8, 45)) {
        change = 0.0f;
        percent = 0.0f;
    }
    if (!viewer_[kTxf])
        return true;
    std::string colour, changeText, volumeText;
    ChangeText(change, percent, colour, changeText);
    GetText(volumeText, texts::kVolume, total);
    // Two spaces before the volume, as the index lines set their turnover apart from the change.
    SetViewerLines(
        viewer_[kTxf],
        {"<b>", QuoteLine(viewer_[kTxf], colour, price, false, changeText + "  " + volumeText),
         "</b>"});
    return true;
}

// The points come from the bars' record and the range from the quote's. Either can be missing:
// without bars the old points stay, without a quote the old range and grid do.
void IndexChartScreen::UpdateFutureSeries() {
    if (RefPtr<SubscribedFuture> bars = kit::FutureFindSlot::Current()(txf2TopicKey_))
        indexchart::ReadFutureBars(points_[kTxf], bars->kbars);
    RefPtr<SubscribedFuture> quote = kit::FutureFindSlot::Current()(txfTopicKey_);
    if (!quote || quote->IsQuoteEmpty())
        return;
    double limitUp = 0, limitDown = 0, reference = 0, high = 0, low = 0;
    quote->GetBullBearRef(limitUp, limitDown, reference);
    quote->GetDayHighLow(high, low);
    float max = static_cast<float>(high), min = static_cast<float>(low);
    if (!(max > min)) {
        // A day without a range yet (high = low) keeps the range it had, or starts at one percent each side.
        if (indexchart::IsDrawableRange(maxValue_[kTxf], minValue_[kTxf]))
            return;
        // One percent each side is already symmetric, so it needs no centring: reference 20000
        // gives 20200 and 19800.
        max = static_cast<float>(reference) * 1.01f;
        min = static_cast<float>(reference) * 0.99f;
    } else {
        indexchart::CentreRange(max, min, static_cast<float>(reference));
    }
    // A reference of 0 makes both bounds 0 in the case above; the range and grid then stay as they
    // were.
    if (!indexchart::IsDrawableRange(max, min))
        return;
    if (chartPanel_[kTxf])
        indexchart::BuildGrid(grids_[kTxf], max, min, chartPanel_[kTxf]->height);
    maxValue_[kTxf] = max;
    minValue_[kTxf] = min;
}

// ---- Painting ----

void IndexChartScreen::OnTsePaint(VisualComponent* sender, const VCEventArgs&) {
    PaintIndexChart(kTse, sender);
}
void IndexChartScreen::OnTwoPaint(VisualComponent* sender, const VCEventArgs&) {
    PaintIndexChart(kTwo, sender);
}
void IndexChartScreen::OnTxfPaint(VisualComponent* sender, const VCEventArgs&) {
    PaintIndexChart(kTxf, sender);
}

void IndexChartScreen::PaintIndexChart(Chart chart, VisualComponent* panel) {
    // Both labels are required, since they write the grid values and the times; the empty label is
    // optional and tested where it is used.
    if (!panel || !twseLabel_ || !timeLabel_)
        return;
    if (PageHost* host = GetHost()) {
        int32_t page[4] = {0, 0, 0, 0};
        host->GetPageRect(page, true);
        // A panel wholly above or below the page's rectangle is skipped, which saves the work for
        // charts scrolled out of view. One that touches the edge is still painted.
        if (panel->top > page[3] || panel->top + panel->height < page[1])
            return;
    }
    // The labels reach past the panel, half a label above its top and the times under its bottom,
    // so a clip to the panel would cut them.
    panel->canvas.SetClip(nullptr);
    const int32_t left = panel->left, top = panel->top, width = panel->width, height = panel->height;
    const std::vector<IndexChartPoint>& series = points_[chart];
    if (series.empty()) {
        twseLabel_->caption = "0";
        twseLabel_->font.textColor = VCColor::FromRgba(kWhiteText);
        // Whole-pixel steps, so the last line can lie up to three pixels above the bottom: height
        // 203 gives steps of 50 and a last line at 200.
        const int32_t step = height / 4;
        for (int32_t k = 0; k <= 4; ++k) {
            GLSetColor(kGridColour);
            GLDrawLine(static_cast<float>(left), static_cast<float>(top + k * step), static_cast<float>(left + width),
                       static_cast<float>(top + k * step), 1.0f);
            kit::DrawPlaced(twseLabel_, twseLabel_->left, top + k * step - twseLabel_->height / 2);
        }
        GLSetColor(kGridColour);
        GLDrawLine(static_cast<float>(left), static_cast<float>(top), static_cast<float>(left),
                   static_cast<float>(top + height), 1.0f);
        // Each empty chart says so in its own middle, not at the label's one place in the layout.
        if (emptyLabel_)
            kit::DrawPlaced(emptyLabel_, left + (width - emptyLabel_->width) / 2,
                            top + (height - emptyLabel_->height) / 2);
        // The label is shared by the charts, so its text is cleared once this one is done with it.
        twseLabel_->caption.clear();
        return;
    }
    const std::vector<ChartGridLine>& grid = grids_[chart];
    const int32_t n = static_cast<int32_t>(grid.size());
    for (int32_t i = 0; i < n; ++i) {
        GLSetColor(kGridColour);
        const float y = static_cast<float>(top + grid[i].offset);
        GLDrawLine(static_cast<float>(left), y, static_cast<float>(left + width), y, 1.0f);
        // Lines above the middle take the rise colour, the middle one white and those below the
        // fall colour: of five lines, 0 and 1 rise, 2 is white, 3 and 4 fall. This fits because
        // the range is centred on the reference.
        const float* colour = i < n / 2 ? palette::kRise.rgba : i == n / 2 ? kWhiteText : palette::kFall.rgba;
        twseLabel_->caption = grid[i].label;
        twseLabel_->font.textColor = VCColor::FromRgba(colour);
        kit::DrawPlaced(twseLabel_, twseLabel_->left, top - twseLabel_->height / 2 + grid[i].offset);
    }
    twseLabel_->caption.clear();
    charts::IntradayChart pane;
    // The grid is already drawn by now, so a chart whose range is unset still shows its lines but
    // no times and no curve.
    if (!indexchart::SetUpPane(pane, maxValue_[chart], minValue_[chart], left, top, width, height))
        return;
    for (const auto& [x, text] : indexchart::TimeLabels(pane, series)) {
        timeLabel_->caption = text;
        // The time is centred on its point's x and sits directly under the panel, in the room
        // StackCharts leaves for it.
        kit::DrawPlaced(timeLabel_, static_cast<int32_t>(x - static_cast<float>(timeLabel_->width) / 2.0f),
                        top + height);
    }
    timeLabel_->caption.clear();
    // Painted last, so the curve and its shading lie over the grid lines.
    pane.PaintCloseLine(indexchart::MinutesOf(series));
}

// Scales the layout, then reads back the resulting size for the background, so the scaling has to
// come first. The base panel is stretched last, because its height depends on the background's.
void IndexChartScreen::FillClientArea(int32_t width, int32_t height, int32_t designWidth, int32_t designHeight,
                                      VisualComponent& background, VisualComponent& base) {
    ScaleLayout(width, height, designWidth, designHeight);
    int32_t clientWidth = 0, clientHeight = 0;
    GetSize(clientWidth, clientHeight);
    background.width = clientWidth;
    background.height = clientHeight;
    if (VCObjectList* controls = GetControls()) {
        int32_t x = 0, y = 0;
        controls->GetOffset(&x, &y);
        // A scroll offset left from the earlier size would shift the newly placed controls.
        if (x != 0 || y != 0)
            controls->ClearOffset();
    }
    // The base keeps its top and reaches the background's bottom: background top 0 and height 900
    // with base top 60 give 840.
    base.height = background.top + background.height - base.top;
}

// Needs the three viewers, the three chart panels and the time label bound, as they are used here
// without a test; separators may be null. The base's height must be final before this call.
void IndexChartScreen::StackCharts(const VisualComponent& base,
                                   VisualComponent* const (&separators)[kChartCount - 1]) {
    // A third of the base holds a viewer, a chart and a row of times: 900 with a viewer of 30 and
    // times of 20 leaves 250 for the chart. The first viewer's height stands for all three, so
    // viewers of unequal height would shift the stack's end.
    const int32_t chartHeight = base.height / 3 - viewer_[kTse]->height - timeLabel_->height;
    for (VisualComponent* panel : chartPanel_)
        panel->height = chartHeight;
    int32_t y = base.top;
    for (int32_t chart = 0; chart < kChartCount; ++chart) {
        // Separators lie between charts, so the first chart has none and chart 1 takes separator
        // 0.
        if (VisualComponent* separator = chart > 0 ? separators[chart - 1] : nullptr)
            separator->top = y;
        viewer_[chart]->top = y;
        chartPanel_[chart]->top = y + viewer_[chart]->height;
        // The next block starts under this chart's times: from y 60 the viewer is at 60, the chart
        // at 90 and the next block at 90 + 250 + 20 = 360.
        y = chartPanel_[chart]->top + chartHeight + timeLabel_->height;
    }
    // The panels have new heights, so the grid lines are spread again to match; their labels still
    // hold.
    SpreadGrids();
}
