// The index chart builders, the shared chart screen's quote lines, series, subscriptions and painter.
#include "screens/market/IndexChartPanels.h"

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
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriFutureStomp.h"
#include "net/NyrelExponentStompClient.h"
#include "net/SubscribedExponent.h"
#include "net/SubscribedFuture.h"
#include "ui/MarketPalette.h"
#include "ui/PageHost.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"
#include "ui/UIMessage.h"

namespace {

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

// Returns a reference so that SetFeeds can replace the function. The slot is one static shared by
// every chart screen and is set to the real feed on first use; the three slots below work the same
// way.
IndexChartScreen::IndexSubscriber& IndexSubscriberSlot() {
    static IndexChartScreen::IndexSubscriber slot = &NyrelExponentStompClient::SubscribeIndex;
    return slot;
}
IndexChartScreen::IndexFinder& IndexFinderSlot() {
    static IndexChartScreen::IndexFinder slot = &NyrelExponentStompClient::FindExponent;
    return slot;
}
IndexChartScreen::FutureSubscriber& FutureSubscriberSlot() {
    static IndexChartScreen::FutureSubscriber slot = &LumeriFutureStomp::SubscribeTopic;
    return slot;
}
IndexChartScreen::FutureFinder& FutureFinderSlot() {
    static IndexChartScreen::FutureFinder slot = &LumeriFutureStomp::FindQuote;
    return slot;
}

// The text must reach at least to position at, since substr throws beyond the end. ReadIndexRows
// makes sure of this by requiring 14 characters first.
int32_t DigitsAt(const std::string& text, size_t at, size_t count) {
    int32_t value = 0;
    ParseInt(std::string_view(text).substr(at, count), value);
    return value;
}

// The date-time of a "yyyy/mm/dd hh:mm:ss" text; false when it does not read.
bool ReadTime(const std::string& text, std::tm& out) {
    // Clearing first makes a text that sets nothing recognisable: tm_year counts from 1900 and
    // stays 0, which is reported as unread.
    out = std::tm{};
    ParseDateTime(text, out);
    return out.tm_year > 0;
}

// The change text and its colour of a quote line, as both kinds of line write it.
void ChangeText(float change, float percent, std::string& colour, std::string& text) {
    // The flat text is the starting value and remains for a zero change and for a change or
    // percent that is not finite.
    colour = palette::kFlat.html;
    text = " 0.00(0.00%)";
    std::string mark;
    char buffer[kChangeTextLimit + 1];
    if (std::isfinite(change) && std::isfinite(percent) && change > 0) {
        colour = palette::kRise.html;
        GetText(mark, texts::kRiseMark);
        // The plus signs are written by the format, because printf gives none to a positive
        // number: 12.5 and 0.5 become the mark followed by +12.50(+0.50%). The falling branch
        // needs none, as negative numbers bring their own minus.
        std::snprintf(buffer, sizeof buffer, "%s+%.02f(+%.02f%%)", mark.c_str(), change, percent);
        text = buffer;
    } else if (std::isfinite(change) && std::isfinite(percent) && change < 0) {
        colour = palette::kFall.html;
        GetText(mark, texts::kFallMark);
        std::snprintf(buffer, sizeof buffer, "%s%.02f(%.02f%%)", mark.c_str(), change, percent);
        text = buffer;
    }
}

// The viewer's hint as a format of four texts: colour, price text, colour, change text.
std::string QuoteLine(const VCHTMLViewer* viewer, const std::string& colour, float price, const std::string& change) {
    // The colour is passed twice because the price and the change are coloured separately in the
    // hint's format.
    std::string priceText, line;
    GetText(priceText, texts::kOneDecimal, price);
    FormatTextArgs(line, viewer->hint, colour, priceText, colour, change);
    if (line.size() > kLineLimit) {
        // The cut must not split a UTF-8 character. Bytes of the form 10xxxxxx continue a
        // character, so the cut moves back to its first byte: for a three-byte character at 253 to
        // 255 it goes from 254 to 253, and the whole character is dropped.
        size_t cut = kLineLimit;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        line.resize(cut);
    }
    return line;
}

void SetViewerLines(VCHTMLViewer* viewer, std::vector<std::string> lines) {
    // Replacing the source alone does not lay the text out, so the viewer is reformatted straight
    // after.
    viewer->source = std::move(lines);
    viewer->Reformat(false, 0);
}

}  // namespace

// ---- Builders ----

namespace indexchart {

// The one test for a usable scale, shared by the grid, the pane and the futures range. It refuses
// infinite, NaN, flat and inverted ranges, so the code behind it can rely on a positive max - min.
bool IsDrawableRange(float max, float min) {
    return std::isfinite(max) && std::isfinite(min) && max > min;
}

// Widens the range so that the reference lies in the middle, each side being a whole percent of
// it. With reference 20000, max 20250 and min 19900 the larger distance is 250, or 1.25 percent;
// cut to 1 and raised by 1 this gives 2 percent, so the range becomes 20400 to 19600.
void CentreRange(float& max, float& min, float reference) {
    if (!(reference > 0.0f) || !std::isfinite(reference))
        return;
    const float up = std::fabs(max - reference);
    const float down = std::fabs(reference - min);
    // A range already even about the reference is kept as it is, without rounding to whole
    // percents.
    if (up == down || !std::isfinite(up) || !std::isfinite(down))
        return;
    const float d = up > down ? up : down;
    const double whole = std::trunc(static_cast<double>(d / reference * 100.0f));
    // The cap comes before the conversion, since casting a double too large for int64_t is
    // undefined.
    int64_t n = whole > 1e9 ? 1000000000 : static_cast<int64_t>(whole);
    n = n % 100 + 1;
    const float half = static_cast<float>(n) * reference / 100.0f;
    max = reference + half;
    min = reference - half;
}

void BuildGrid(std::vector<ChartGridLine>& grid, float max, float min, int32_t height) {
    // An unusable range leaves the grid from the last usable one in place.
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

// Moves existing lines to a new height and leaves their labels alone, so no price range is needed.
// Five lines over 201 pixels go to 0, 50, 100, 150 and 201, the last exactly on the lower edge.
void SpreadGrid(std::vector<ChartGridLine>& grid, int32_t height) {
    const int64_t n = static_cast<int64_t>(grid.size());
    // A single line would make the divisor n - 1 zero.
    if (n < 2)
        return;
    for (int64_t i = 0; i < n; ++i)
        grid[i].offset = static_cast<int32_t>(i * height / (n - 1));
}

// Keeps one point for each second value. A repeat changes the value only, so the point keeps its
// place in the series and its first label.
void UpsertChartPoint(std::vector<IndexChartPoint>& points, const IndexChartPoint& point) {
    for (IndexChartPoint& existing : points) {
        if (existing.seconds == point.seconds) {
            existing.value = point.value;
            return;
        }
    }
    points.push_back(point);
}

void ReadIndexRows(std::vector<IndexChartPoint>& points, const std::vector<std::string>& rows) {
    // The series is rebuilt from all the rows on each call, never appended to.
    points.clear();
    std::tm origin{};
    bool haveOrigin = false;
    for (const std::string& row : rows) {
        std::vector<std::string_view> fields;
        size_t start = 0;
        // Running up to and including row.size() keeps the empty field after a trailing comma:
        // "a,b," gives three fields. The views point into row, which must outlive them.
        while (start <= row.size()) {
            size_t comma = row.find(',', start);
            if (comma == std::string::npos)
                comma = row.size();
            fields.push_back(std::string_view(row).substr(start, comma - start));
            start = comma + 1;
        }
        // Only the first two fields are used, but a row with fewer than six is dropped whole. The
        // 14 characters are the year, month, day, hour, minute and second read below.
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
        // Rows from 14:00 on add nothing to the series.
        if (hour > 13)
            continue;
        // From 13:31 to 13:59 a row adds no point but overwrites the value of the last one, so the
        // curve ends on the latest price without growing past its final minute.
        if (hour == 13 && minute >= 31) {
            if (!points.empty())
                points.back().value = price;
            continue;
        }
        // A row with seconds counts for the minute it ends in: 09:01:30 becomes 09:02 and 09:59:30
        // becomes 10:00. The increment sits behind the && so that a row on the full minute is not
        // moved.
        if (second != 0 && ++minute == 60) {
            minute = 0;
            ++hour;
        }
        char text[40];
        std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:00", year, month, day, hour, minute);
        std::tm at{};
        if (!ReadTime(text, at))
            continue;
        // The first row that reads fixes the day, and 09:00 of that day is second 0 for all the
        // rows after it.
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
        // Points on the full hour after 09:00 carry the hour as their label: 10:00 is second 3600
        // and is labelled from 10. Second 0 is labelled as well.
        if (point.seconds % 3600 == 0)
            GetText(point.label, texts::kCount, hour);
        // After rounding, several rows can share a minute: 09:01:10 and 09:01:40 both become
        // 09:02, and the later price stays.
        UpsertChartPoint(points, point);
    }
}

void ReadFutureBars(std::vector<IndexChartPoint>& points, const std::vector<FutureKBar>& bars) {
    points.clear();
    for (const FutureKBar& bar : bars) {
        // The length test must come before the substr calls below, which would throw on a text
        // that is too short.
        if (bar.date.size() < 8 || bar.hhmm.size() < 4 || !std::isfinite(bar.close))
            continue;
        const std::string day = bar.date.substr(0, 4) + "/" + bar.date.substr(4, 2) + "/" + bar.date.substr(6, 2);
        const std::string hour = bar.hhmm.substr(0, 2), minute = bar.hhmm.substr(2, 2);
        std::tm origin{}, at{};
        // Each bar is measured from 08:45 of its own date, so a bar at 09:00 is second 900. The
        // index series count from 09:00 instead.
        if (!ReadTime(day + " 08:45:00", origin) || !ReadTime(day + " " + hour + ":" + minute + ":00", at))
            continue;
        IndexChartPoint point;
        point.seconds = static_cast<int32_t>(DiffTimeSeconds(at, origin));
        point.value = static_cast<float>(bar.close);
        if (minute == "00")
            point.label = hour;
        // Unlike the index rows, bars are not merged: two with the same time give two points.
        points.push_back(point);
    }
}

void ReadContributionItem(ContributionItem& item, const DataNode& node) {
    datacenter::ReadKey(node, "symbol", item.symbol);
    datacenter::ReadKey(node, "name", item.name);
    const DataNode* point = datacenter::FindItemChild(node, "point");
    // Without a point the text is left as it was. The check also guarantees the first character
    // read below.
    if (!point || point->value.empty())
        return;
    // The sign is split off and put back as it came, because the number is formatted without it:
    // "+12.34" gives a plus sign followed by 12.34 in the one-decimal text.
    const char sign = point->value[0];
    float x = 0.0f;
    ParseFloat(std::string_view(point->value).substr(1), x);
    std::string number;
    GetText(number, texts::kOneDecimal, x);
    item.pointText = std::string(1, sign) + number;
}

bool ReadContributionLists(std::vector<ContributionItem>& up, std::vector<ContributionItem>& down,
                           const std::string& text) {
    // Both lists are emptied before the text is parsed, so a failed read leaves them empty and not
    // with old items.
    up.clear();
    down.clear();
    DataNode root;
    if (text.empty() || !JsonDoc(&root).Parse(text))
        return false;
    for (const DataNode& child : root.children) {
        // Each child of the root with one of the two names yields one item, in the order of the
        // text. Other names, and children with nothing inside, yield none.
        std::vector<ContributionItem>* list = child.name == "upList" ? &up : child.name == "downList" ? &down : nullptr;
        if (!list || child.children.empty())
            continue;
        ContributionItem item;
        ReadContributionItem(item, child);
        list->push_back(std::move(item));
    }
    return true;
}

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
    // The curve's window is the same range the grid was built from, so that a price meets the grid
    // line bearing its label.
    pane.SetWindow(max, min, middleValue);
    pane.SetRules(rules);
    return true;
}

charts::MinuteSeries MinutesOf(const std::vector<IndexChartPoint>& points) {
    std::vector<charts::Minute> minutes;
    minutes.reserve(points.size());
    for (const IndexChartPoint& point : points) {
        charts::Minute& m = minutes.emplace_back();
        m.seconds = point.seconds;
        // A point has one price only, so all four prices of the minute take it.
        m.open = m.high = m.low = m.close = point.value;
    }
    return charts::MinuteSeries(std::move(minutes));
}

std::vector<std::pair<float, std::string>> TimeLabels(const charts::IntradayChart& pane,
                                                      const std::vector<IndexChartPoint>& points) {
    std::vector<std::pair<float, std::string>> labels;
    // Labelled only where the pane draws the point: a finite value within the chart's span.
    for (const IndexChartPoint& point : points) {
        const float x = charts::MinuteX(point.seconds, pane.Width(), charts::MinuteScale::kPerSecond, kChartSpanSeconds);
        // The upper bound is inclusive, so a label exactly on the right edge is kept. The returned
        // x already includes the pane's left edge.
        if (!point.label.empty() && std::isfinite(point.value) && x >= 0.0f && x <= pane.Width())
            labels.emplace_back(pane.Left() + x, point.label);
    }
    return labels;
}

void BuildCurve(ChartCurve& curve, const std::vector<IndexChartPoint>& points, float max, float min, int32_t left,
                int32_t top, int32_t width, int32_t height) {
    // The old curve is dropped before the range is checked, so an unusable range gives an empty
    // curve and not a stale one.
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

void IndexChartScreen::SetFeeds(IndexSubscriber indexSubscriber, IndexFinder indexFinder,
                                FutureSubscriber futureSubscriber, FutureFinder futureFinder) {
    // A null argument puts that feed's real function back, so calling with four nulls undoes an
    // earlier replacement. The change applies to all chart screens at once.
    IndexSubscriberSlot() = indexSubscriber ? indexSubscriber : &NyrelExponentStompClient::SubscribeIndex;
    IndexFinderSlot() = indexFinder ? indexFinder : &NyrelExponentStompClient::FindExponent;
    FutureSubscriberSlot() = futureSubscriber ? futureSubscriber : &LumeriFutureStomp::SubscribeTopic;
    FutureFinderSlot() = futureFinder ? futureFinder : &LumeriFutureStomp::FindQuote;
}

IndexChartScreen::IndexChartScreen(bool withContributions) : withContributions_(withContributions) {
    GetText(tseTopicKey, kTextListedTopic);
    GetText(otcTopicKey, kTextCounterTopic);
    GetText(txfTopicKey, kTextFuturesTopic);
    GetText(txf2TopicKey, kTextFuturesBarsTopic);
    // Without contributions the two list topics stay unread, and SubscribeCharts returns before it
    // would use them.
    if (withContributions_) {
        GetText(index3TopicKey, kTextListedListTopic);
        GetText(index4TopicKey, kTextCounterListTopic);
    }
}

IndexChartScreen::~IndexChartScreen() = default;

void IndexChartScreen::BindChartControls() {
    using Self = IndexChartScreen;
    chartPanel[kTse] = kit::Bind(this, "TSEChartPanel", &Self::OnTsePaint, kHandlerPaint);
    chartPanel[kTwo] = kit::Bind(this, "TWOChartPanel", &Self::OnTwoPaint, kHandlerPaint);
    chartPanel[kTxf] = kit::Bind(this, "TXFChartPanel", &Self::OnTxfPaint, kHandlerPaint);
    viewer[kTse] = kit::Bind<VCHTMLViewer>(this, "TSEViewer");
    viewer[kTwo] = kit::Bind<VCHTMLViewer>(this, "TWOViewer");
    viewer[kTxf] = kit::Bind<VCHTMLViewer>(this, "TXFViewer");
    twseLabel = kit::Bind<VCLabel>(this, "TwseLabel");
    timeLabel = kit::Bind<VCLabel>(this, "TimeLabel");
    emptyLabel = kit::Bind<VCLabel>(this, "EmptyLabel");
    // The three labels serve as stamps: the painter sets their text and draws them wherever a
    // chart needs them, so the controls themselves stay hidden.
    kit::Show(twseLabel, false);
    kit::Show(timeLabel, false);
    kit::Show(emptyLabel, false);
}

bool IndexChartScreen::SubscribeFutureTopic(const std::string& topic, std::string& id) {
    return FutureSubscriberSlot()(topic, id);
}

RefPtr<SubscribedFuture> IndexChartScreen::FindFutureTopic(const std::string& topic) {
    return FutureFinderSlot()(topic);
}

// An empty id means not subscribed, so the next SubscribeCharts asks for each of these topics
// again. Points and quote lines are kept meanwhile.
void IndexChartScreen::ClearSubscriptions() {
    for (std::string* id : {&tseSubscriptionId, &otcSubscriptionId, &txfSubscriptionId, &index3SubscriptionId,
                            &index4SubscriptionId, &txf2SubscriptionId})
        id->clear();
}

void IndexChartScreen::ClearPoints() {
    for (auto& series : points)
        series.clear();
}

void IndexChartScreen::SpreadGrids() {
    for (int32_t chart = 0; chart < kChartCount; ++chart)
        if (chartPanel[chart])
            indexchart::SpreadGrid(grids[chart], chartPanel[chart]->height);
}

// Can be called repeatedly: a topic with an id is passed over. When the subscriber returns true
// the chart is updated at once from the record; otherwise it waits for the feed's message.
void IndexChartScreen::SubscribeCharts() {
    if (tseSubscriptionId.empty() && IndexSubscriberSlot()(tseTopicKey, tseSubscriptionId))
        UpdateIndexQuote(tseSubscriptionId);
    if (otcSubscriptionId.empty() && IndexSubscriberSlot()(otcTopicKey, otcSubscriptionId))
        UpdateIndexQuote(otcSubscriptionId);
    if (txfSubscriptionId.empty() && FutureSubscriberSlot()(txfTopicKey, txfSubscriptionId))
        UpdateFutureQuote();
    if (txf2SubscriptionId.empty() && FutureSubscriberSlot()(txf2TopicKey, txf2SubscriptionId))
        UpdateFutureSeries();
    if (!withContributions_)
        return;
    if (index3SubscriptionId.empty() && IndexSubscriberSlot()(index3TopicKey, index3SubscriptionId))
        UpdateIndexQuote(index3SubscriptionId);
    if (index4SubscriptionId.empty() && IndexSubscriberSlot()(index4TopicKey, index4SubscriptionId))
        UpdateIndexQuote(index4SubscriptionId);
}

void IndexChartScreen::HandleChartMessage(const UIMessage& message) {
    const std::string id = message.text ? *message.text : std::string();
    switch (message.id) {
    case NyrelExponentStompClient::kMsgIndex:
        UpdateIndexQuote(id);
        break;
    case LumeriFutureStomp::kMsgQuote:
        // The future updates take no id, so the match is made here. The test for an empty id
        // matters, since a cleared subscription id is empty too and would match.
        if (!id.empty() && id == txfSubscriptionId)
            UpdateFutureQuote();
        break;
    case LumeriFutureStomp::kMsgMainQuote:
        if (!id.empty() && id == txf2SubscriptionId)
            UpdateFutureSeries();
        break;
    case NyrelExponentStompClient::kMsgError:
        // Only the ids of the feed that failed are cleared; the futures subscriptions stay, and
        // the case for the futures feed does the reverse.
        tseSubscriptionId.clear();
        otcSubscriptionId.clear();
        index3SubscriptionId.clear();
        index4SubscriptionId.clear();
        break;
    case LumeriFutureStomp::kMsgError:
        txfSubscriptionId.clear();
        txf2SubscriptionId.clear();
        break;
    case kMsgDayReset:
        ClearSubscriptions();
        break;
    default:
        break;
    }
}

bool IndexChartScreen::UpdateIndexQuote(const std::string& id) {
    // Cleared ids are empty, so an empty one would match a topic that is not subscribed.
    if (id.empty())
        return false;
    if (withContributions_ && (id == index3SubscriptionId || id == index4SubscriptionId)) {
        const bool listed = id == index3SubscriptionId;
        std::vector<ContributionItem>& up = listed ? tseUpList : otcUpList;
        std::vector<ContributionItem>& down = listed ? tseDownList : otcDownList;
        // The lists are emptied even when no record is found, so old contributions do not stay on
        // show.
        up.clear();
        down.clear();
        if (RefPtr<SubscribedExponent> record = IndexFinderSlot()(listed ? index3TopicKey : index4TopicKey))
            indexchart::ReadContributionLists(up, down, record->contentText);
        return true;
    }
    Chart chart;
    if (id == tseSubscriptionId)
        chart = kTse;
    else if (id == otcSubscriptionId)
        chart = kTwo;
    else
        return false;
    const std::string& topic = chart == kTse ? tseTopicKey : otcTopicKey;
    RefPtr<SubscribedExponent> record = IndexFinderSlot()(topic);
    double price = 0, change = 0, percent = 0, amount = 0;
    int32_t part1 = 0;
    std::string time;
    // The text is rewritten only from a complete quote; otherwise the viewer keeps its last line,
    // while the series below is rebuilt in either case.
    if (record && !record->IsQuoteEmpty() && viewer[chart] &&
        record->GetLatest(price, change, percent, part1, amount, time)) {
        const bool gameTradingDay = GameCenter::Instance() && GameCenter::Instance()->isTradingDay;
        // Ahead of the 09:00 open on a trading day the change is set to zero, which makes
        // ChangeText write the flat text and colour beside the price.
        if (gameTradingDay && (IsBetween0825And0830() || IsBetween0830And0900())) {
            change = 0;
            percent = 0;
        }
        std::string colour, changeText, line, amountText;
        ChangeText(static_cast<float>(change), static_cast<float>(percent), colour, changeText);
        line = QuoteLine(viewer[chart], colour, static_cast<float>(price), changeText);
        // The amount is shown in units of a hundred million: 250000000000 is passed on as 2500.
        GetText(amountText, kTextTurnoverAmount, amount / 1e8);
        SetViewerLines(viewer[chart], {"<b>", line + "  " + amountText, "</b>"});
    }
    BuildIndexSeries(chart);
    return true;
}

void IndexChartScreen::ReadIndexTicks(std::vector<IndexChartPoint>& series, const std::string& topicKey) {
    RefPtr<SubscribedExponent> record = IndexFinderSlot()(topicKey);
    // Without a quote the series keeps the points it had.
    if (!record || record->IsQuoteEmpty())
        return;
    const std::vector<std::string> rows = record->rows;
    indexchart::ReadIndexRows(series, rows);
}

void IndexChartScreen::BuildIndexSeries(Chart chart) {
    const std::string& topic = chart == kTse ? tseTopicKey : otcTopicKey;
    ReadIndexTicks(points[chart], topic);
    RefPtr<SubscribedExponent> record = IndexFinderSlot()(topic);
    if (!record || record->IsQuoteEmpty()) {
        // The unset pair makes SetUpPane refuse the curve, while the grid lines from the last
        // usable range remain for the painter.
        maxValue[chart] = indexchart::kUnsetMax;
        minValue[chart] = indexchart::kUnsetMin;
        return;
    }
    double open = 0, high = 0, low = 0, previousClose = 0;
    record->GetOpenHighLowClose(open, high, low, previousClose);
    // Without a previous close there is no reference line to draw the curve about: the grid stays alone.
    if (!(previousClose > 0)) {
        maxValue[chart] = indexchart::kUnsetMax;
        minValue[chart] = indexchart::kUnsetMin;
        return;
    }
    float max = indexchart::kUnsetMax, min = indexchart::kUnsetMin;
    // The day's own high and low are preferred. When either is missing the range is gathered from
    // the points, starting from the unset pair.
    if (high > 0 && low > 0) {
        max = static_cast<float>(high);
        min = static_cast<float>(low);
    } else {
        for (const IndexChartPoint& point : points[chart]) {
            max = std::max(max, point.value);
            min = std::min(min, point.value);
        }
    }
    // The previous close ends up on the middle grid line, which the painter draws with a white
    // label between the rising and falling colours.
    indexchart::CentreRange(max, min, static_cast<float>(previousClose));
    if (chartPanel[chart])
        indexchart::BuildGrid(grids[chart], max, min, chartPanel[chart]->height);
    maxValue[chart] = max;
    minValue[chart] = min;
}

bool IndexChartScreen::UpdateFutureQuote() {
    // Writes the futures quote line only; the curve and its range are renewed in
    // UpdateFutureSeries. The result tells whether there was a quote, even when there is no viewer
    // to show it.
    RefPtr<SubscribedFuture> record = FutureFinderSlot()(txfTopicKey);
    if (!record || record->IsQuoteEmpty())
        return false;
    double limitUp = 0, limitDown = 0, reference = 0;
    record->GetBullBearRef(limitUp, limitDown, reference);
    double price = 0, part3 = 0, part5 = 0, part6 = 0;
    int32_t volume = 0, total = 0;
    std::string time;
    record->SubscribedStock::GetLastMatch(price, volume, total, part3, time, part5, part6);
    float change = static_cast<float>(price) - static_cast<float>(reference);
    // Tested against zero to avoid the division. A price of 20100 against a reference of 20000
    // gives a change of 100 and 0.5 percent.
    float percent = reference != 0 ? change / static_cast<float>(reference) * 100.0f : 0.0f;
    const bool tradingDay = GameCenter::Instance() && GameCenter::Instance()->isTradingDay;
    // The futures session opens at 08:45, so the flat display ends earlier here than for the
    // indices.
    if (tradingDay && IsNowAtOrAfter(8, 25) && IsNowBefore(8, 45)) {
        change = 0.0f;
        percent = 0.0f;
    }
    if (!viewer[kTxf])
        return true;
    std::string colour, changeText, volumeText;
    ChangeText(change, percent, colour, changeText);
    GetText(volumeText, texts::kVolume, total);
    SetViewerLines(viewer[kTxf],
                   {"<b>", QuoteLine(viewer[kTxf], colour, static_cast<float>(price), changeText + volumeText), "</b>"});
    return true;
}

void IndexChartScreen::UpdateFutureSeries() {
    // Two topics work together here: the bars topic supplies the points, the quote topic the range
    // and the reference. Without a bars record the old points stay.
    if (RefPtr<SubscribedFuture> bars = FutureFinderSlot()(txf2TopicKey))
        indexchart::ReadFutureBars(points[kTxf], bars->kbars);
    RefPtr<SubscribedFuture> quote = FutureFinderSlot()(txfTopicKey);
    if (!quote || quote->IsQuoteEmpty())
        return;
    double limitUp = 0, limitDown = 0, reference = 0, high = 0, low = 0;
    quote->GetBullBearRef(limitUp, limitDown, reference);
    quote->GetDayHighLow(high, low);
    float max = static_cast<float>(high), min = static_cast<float>(low);
    if (!(max > min)) {
        // A day without a range yet (high = low) keeps the range it had, or starts at one percent each side.
        if (indexchart::IsDrawableRange(maxValue[kTxf], minValue[kTxf]))
            return;
        // A reference of 20000 starts the range at 20200 to 19800. A reference of 0 gives a flat
        // range, which the check below turns away.
        max = static_cast<float>(reference) * 1.01f;
        min = static_cast<float>(reference) * 0.99f;
    } else {
        indexchart::CentreRange(max, min, static_cast<float>(reference));
    }
    if (!indexchart::IsDrawableRange(max, min))
        return;
    if (chartPanel[kTxf])
        indexchart::BuildGrid(grids[kTxf], max, min, chartPanel[kTxf]->height);
    // The range is stored together with the grid built from it, so that curve and labels keep the
    // same scale.
    maxValue[kTxf] = max;
    minValue[kTxf] = min;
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
    if (!panel || !twseLabel || !timeLabel)
        return;
    if (PageHost* host = GetHost()) {
        int32_t page[4] = {0, 0, 0, 0};
        host->GetPageRect(page, true);
        // A chart wholly above or below the visible page is not drawn; one that just touches the
        // edge still is.
        if (panel->top > page[3] || panel->top + panel->height < page[1])
            return;
    }
    panel->canvas.SetClip(nullptr);
    const int32_t left = panel->left, top = panel->top, width = panel->width, height = panel->height;
    const std::vector<IndexChartPoint>& series = points[chart];
    if (series.empty()) {
        twseLabel->caption = "0";
        twseLabel->font.textColor = VCColor(kWhiteText[0], kWhiteText[1], kWhiteText[2], kWhiteText[3]);
        // Whole pixels are used, so the last line can lie up to 3 pixels above the lower edge: a
        // height of 203 gives a step of 50 and a last line at 200.
        const int32_t step = height / 4;
        for (int32_t k = 0; k <= 4; ++k) {
            GLSetColor(kGridColour);
            GLDrawLine(static_cast<float>(left), static_cast<float>(top + k * step), static_cast<float>(left + width),
                       static_cast<float>(top + k * step), 1.0f);
            kit::DrawPlaced(twseLabel, twseLabel->left, top + k * step - twseLabel->height / 2);
        }
        GLSetColor(kGridColour);
        GLDrawLine(static_cast<float>(left), static_cast<float>(top), static_cast<float>(left),
                   static_cast<float>(top + height), 1.0f);
        // Each empty chart says so in its own middle, not at the label's one place in the layout.
        if (emptyLabel)
            kit::DrawPlaced(emptyLabel, left + (width - emptyLabel->width) / 2,
                            top + (height - emptyLabel->height) / 2);
        // The label is shared by all the charts, so the text set for this one is removed after
        // use.
        twseLabel->caption.clear();
        return;
    }
    const std::vector<ChartGridLine>& grid = grids[chart];
    const int32_t n = static_cast<int32_t>(grid.size());
    for (int32_t i = 0; i < n; ++i) {
        // The current GL colour is shared state and a label is drawn between two lines, so it is
        // set anew for each line.
        GLSetColor(kGridColour);
        const float y = static_cast<float>(top + grid[i].offset);
        GLDrawLine(static_cast<float>(left), y, static_cast<float>(left + width), y, 1.0f);
        // With five lines, 0 and 1 take the rising colour, 2 is white and 3 and 4 take the falling
        // colour, matching prices above, at and below the middle.
        const float* colour = i < n / 2 ? palette::kRise.rgba : i == n / 2 ? kWhiteText : palette::kFall.rgba;
        twseLabel->caption = grid[i].label;
        twseLabel->font.textColor = VCColor(colour[0], colour[1], colour[2], colour[3]);
        // The label is centred on its line, so the first one reaches half its height above the
        // panel.
        kit::DrawPlaced(twseLabel, twseLabel->left, top - twseLabel->height / 2 + grid[i].offset);
    }
    twseLabel->caption.clear();
    charts::IntradayChart pane;
    // Without a usable range the paint ends here, with the grid and its labels already drawn.
    if (!indexchart::SetUpPane(pane, maxValue[chart], minValue[chart], left, top, width, height))
        return;
    for (const auto& [x, text] : indexchart::TimeLabels(pane, series)) {
        timeLabel->caption = text;
        // Here x is the centre of the text, so half the label's width is taken off. The times
        // stand directly below the panel.
        kit::DrawPlaced(timeLabel, static_cast<int32_t>(x - static_cast<float>(timeLabel->width) / 2.0f),
                        top + height);
    }
    timeLabel->caption.clear();
    // The curve comes last so that it lies over the grid lines.
    pane.PaintCloseLine(indexchart::MinutesOf(series));
}
