// What the intraday chart panels share besides their order flow: the minute and line records, the price
// ranges, the day-before bar and its CDP levels, the minute records of the model's bars, the live minute's
// clock, the headline of the minute under the cursor, the depth quote and the reused text labels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "datacenter/KeptData.h"
#include "foundation/RefCountable.h"
#include "screens/stock/DepthTradeList.h"
#include "screens/stock/SelectedStock.h"
#include "ui/ChartDraw.h"
#include "ui/charts/IntradayChart.h"
#include "ui/charts/MinuteSeries.h"

class UI_ScrollCtrl;
class UI;
class UIManager;
struct UIMessage;
class VCHTMLViewer;
class VCLabel;
class VCListBox;
class VisualComponent;
template <class T>
class GuardedList;
namespace datacenter {
class CandleChartData;
class MinK;
}  // namespace datacenter

// A label of a chart axis: its text and its offset in pixels from the start of the axis.
struct AxisLabel {
    std::string text;
    int32_t position = 0;
};

// One point of an intraday line: seconds after 09:00 and the value there.
struct SeriesPoint {
    float time = 0.0f;
    float value = 0.0f;
};

// One minute of today's trading; `time` is the seconds after 09:00 at the minute's end (-1: no record).
struct MinuteRecord {
    std::string key;    // the model's bar key, date and hhmm digits
    std::string label;  // "yyyy/mm/dd hh:mm"
    std::string text3;
    int32_t time = 0;
    float open = 0.0f;
    float close = 0.0f;
    float high = 0.0f;
    float low = 0.0f;
    int32_t cumVolume = 0;  // lots of the day up to and with this minute
    int32_t volume = 0;
    float ma5 = 0.0f;
    float ma10 = 0.0f;
    float ma20 = 0.0f;
    float avgPrice = 0.0f;
};

namespace charts {

// The levels in the order the panels keep them: AH, NH, CDP, NL, AL.
constexpr size_t kCdpLevelCount = 5;
// The legend formats of the CDP levels, each in its line's colour.
extern const char* const kCdpLegendFormats[kCdpLevelCount];

// "yyyymmdd..." as "yyyy/mm/dd"; empty for a text shorter than a date.
std::string SlashedDate(const std::string& key);

// The two price windows of the pane around the reference: the limits (or, for a stock without limits, ten
// per cent, widened in tenths to the day's excursion), and the tight one of the day's excursion in whole per
// cent, at most ten. All 0 without a usable reference.
struct PriceRanges {
    double limitTop = 0.0;
    double limitBottom = 0.0;
    double tightTop = 0.0;
    double tightBottom = 0.0;
};
PriceRanges RangesOf(double reference, double limitUp, double limitDown, double high, double low);

// The model's minute bars as records, with the day volume summed along.
std::vector<MinuteRecord> MinuteRecordsOf(const std::vector<SelectedStock::MinuteBar>& rows);

// Seconds after 09:00 of a last-match time "yyyy/mm/dd hh:mm:ss", its clock fields clamped to their ranges.
int32_t TradeSecondsOf(const std::string& tradeTime);

// The live minute after the last record at the last-match time `tradeTime`: the last record's figures at
// the last price, the minute's volume the day volume past the records'. False (and `live` untouched) with no
// record, no trade time or no minute after the last record; `volumeFloor` keeps a quote whose day volume
// lags the bars' from giving a negative minute.
bool LiveRecordOf(const std::vector<MinuteRecord>& records, const std::string& tradeTime, float price,
                  int32_t dayVolume, bool volumeFloor, size_t labelBytes, MinuteRecord& live);

// `count` grid places spread down a pane of `height`, without texts: a chart without minutes has no scale to
// label, and figures of 0 would say the price is 0.
void BlankPriceLabels(std::vector<AxisLabel>& labels, int32_t count, int32_t height);

charts::Minute MinuteOf(const MinuteRecord& record);
// The records as the shared minute series, with the live minute when one is given and present (time >= 0).
charts::MinuteSeries SeriesOf(const std::vector<MinuteRecord>& records, const MinuteRecord* live);

// The newest value of the line at or before `time`; false before its first point.
bool LineValueAt(const std::deque<SeriesPoint>& line, float time, float& value);

// The day bar that sets today's levels in the shared day-bar list: the newest, or the one before it when the
// newest is today's. Null when the list holds another stock's bars or no such bar; the list may be in either
// date order.
RefPtr<datacenter::CandleChartData> DayBeforeBar(const GuardedList<datacenter::CandleChartData>& list,
                                                 const std::string& symbol, const std::string& tradeTime);

// The EMA line of a minute K-line history over today's bars (the first 10 characters of `tradeTime`): a point
// at 09:00 with the day before's last value, then one per bar of today at its seconds after 09:00; `step`
// gives bar `index`'s value from the one before. False (the line left) while the list holds another stock's
// bars, or on a trading day between 08:25 and 08:59, when the lists still hold the day before.
bool BuildMinuteEmaLine(const GuardedList<datacenter::MinK>& list, const std::string& symbol,
                        const std::string& tradeTime,
                        const std::function<float(int32_t index, float previous)>& step,
                        std::deque<SeriesPoint>& line);

// The CDP levels of a day's high, low and close; false (the levels left) when one is not finite.
bool CdpLevelsOf(float high, float low, float close, std::array<float, kCdpLevelCount>& levels);
// The levels emptied, then the CDP levels of the day before the trade date of `tradeTime` from the shared
// day-bar list; true when they were set.
bool DayBeforeCdp(const std::string& symbol, const std::string& tradeTime,
                  std::array<float, kCdpLevelCount>& levels);

// The headline of a minute against the reference: its time, price with change and per cent, average and
// volume (text 124), each fragment cut at `fragmentBytes` on a UTF-8 boundary.
std::string HeadlineOf(const MinuteRecord& minute, double refPrice, size_t fragmentBytes);
// Lays the viewer's text out at `fontSize` (the layout's; 0 keeps the viewer's) and, while a line of it wraps
// in the viewer's width, again a pixel smaller, down to `smallest`: a panel narrower than its design keeps
// its headline on one line. A `within` above 0 and below the viewer's width is the width the lines must keep
// to instead, for a viewer that reaches past what its text describes: text still too long at `smallest`
// wraps there, and the viewer keeps that width.
void ReformatUnwrapped(VCHTMLViewer& viewer, int32_t fontSize, int32_t smallest, int32_t within = 0);
// The viewer's text, `open` + `entries` + `close`, laid out at the viewer's font and width with each entry
// whole: an entry that would wrap starts the next line instead, so a name never stands apart from its value.
// Only an entry wider than a whole line still wraps inside itself.
void ReformatWholeEntries(VCHTMLViewer& viewer, const std::string& open,
                          const std::vector<std::string>& entries, const std::string& close);

// ---- Requests and the five-price feed ----

// The on-demand request of the shared day bars of the panel's stock (`symbol` read when sent), `count` of
// them.
KeptData DayBarsRequest(const std::string& owner, std::function<std::string()> symbol, int32_t count);
// The on-demand request of the buy/sell minutes over the days of the panel's records (read when sent).
KeptData SellBuyRequest(const std::string& owner, std::function<std::string()> symbol,
                        const std::vector<MinuteRecord>* records);
// Whether the data centre's shared day-bar list holds bars of `symbol`.
bool DayBarsHeldFor(const std::string& symbol);

// Whether the five-price depth is to be read now: an update came and this is the window's live beat
// (`manager` null: at once), or the stock was subscribed afresh; subscribes while `subscription` is empty.
bool FivePriceDue(const UIManager* manager, const std::string& symbol,
                  bool (*subscribe)(const std::string& symbol, std::string& id), std::string& subscription,
                  bool& pending);
// A five-price feed message: an update of the panel's own subscription marks the depth pending (true:
// handled); a feed error drops the subscription, so the next frame subscribes again.
bool TakeFivePriceMessage(const UIMessage& message, std::string& subscription, bool& pending);

// The five-price panel's templates, found by their layout names and hidden, with `owner` as their listener;
// the panel itself is left to the owner to bind.
DepthPanelControls FindDepthTemplates(UI* owner);

// The five-price panel of a book against the stock's limits and the panel's reference.
void PaintFivePrice(const DepthPanelControls& controls, const DepthBook& book, const SelectedStock* stock,
                    double refPrice);

// The trade list of the stock's matches in the registry, coloured against its quote; `scroll` (when given)
// takes the list's bar.
void FillTradeList(VCListBox* list, const SelectedStock* stock, UI_ScrollCtrl* scroll);

// Empties the price labels whose boxes, `labelHeight` high and centred on their grid lines, would overlap a
// text the pane draws on the same axis, `overlayHeight` high (-1: as high as the labels) and centred at one
// of `overlayCentres`: the pane's own price stands and the grid's gives way, so no two texts on the axis run
// into each other.
void ClearCoveredPriceLabels(const charts::IntradayChart& chart, std::vector<AxisLabel>& labels,
                             const std::vector<int32_t>& overlayCentres, int32_t labelHeight,
                             int32_t overlayHeight = -1);

// Which of the texts a pane writes on its price axis, each `boxHeight` high and centred at its entry of
// `centres` (in the order they are placed), stand: one that would touch a text placed before it gives way, as
// a grid label gives way to them, so no two of them run into each other.
std::vector<bool> StandingAxisTexts(const std::vector<int32_t>& centres, int32_t boxHeight);

// The price grid with its labels (the reference label boxed in the middle) and the time grid with its labels
// at `timeTextTop`.
void PaintAxisGrids(const charts::IntradayChart& chart, const std::vector<AxisLabel>& priceLabels,
                    const std::vector<AxisLabel>& timeLabels, bool limitMode, VCLabel* numLabel,
                    VCLabel* dateLabel, int32_t timeTextTop);

// A line's points above 0 on the chart, each at the middle of its minute.
std::vector<ChartPoint> LinePoints(const charts::IntradayChart& chart, const std::deque<SeriesPoint>& line,
                                   float left, float perSecond);

// The cross-hair at (x, y) from `lineTop` down, with the time box under the chart at `chartBottom` and the
// price box at its row.
struct CrosshairBoxes {
    VisualComponent* xPanel = nullptr;
    VCLabel* xLabel = nullptr;
    VisualComponent* yPanel = nullptr;
    VCLabel* yLabel = nullptr;
};
void PaintCrosshair(const charts::IntradayChart& chart, float x, float y, float lineTop, int32_t chartBottom,
                    const CrosshairBoxes& boxes);

// The pane's texts drawn with a reused label, in the colour the pane gives or the label's own.
charts::ChartTextPainter LabelPainter(VCLabel* label);

}  // namespace charts
