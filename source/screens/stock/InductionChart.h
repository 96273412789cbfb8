// What the induction charts share: the selected stock they show, a declared chain of kept sets asked one
// after another, the steps of showing, closing, another stock and the day's reset, and a bar-chart stack
// with its wheel, scroll and cursor steps for the charts that draw day bars; the parts of the layout they
// all bind alike (the background, the chart panes and their stamps, the switches the profile keeps, the
// scroll bars, the trigger list) and the drawing the day-bar charts share (grid, candles, averages, levels,
// marks' line, cursor). Each chart adds its bars, marks, panes and lists through the hooks below.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/KeptSets.h"
#include "globalfunc/Geometry.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/DayBarRecords.h"
#include "screens/stock/InductionItem.h"
#include "screens/stock/SelectedStock.h"
#include "ui/ChartDraw.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"
#include "ui/charts/Extent.h"
#include "ui/charts/BarChartStack.h"
#include "ui/charts/CandlePane.h"
#include "ui/charts/ChartKit.h"

class GuardedListBase;
class VCCheckBox;
class VCHTMLViewer;
class VCLabel;
struct UIMessage;

// One step of an induction chart's request chain.
struct InductionStep {
    const char* name;  // the set's name, after the chart's class name
    int32_t message;   // the reply that answers it
    KeptToken token;   // the token a 401 renews before the keeper asks the same step again
    bool (*send)(GameCenter& center, const std::string& stockNo, const std::string& tag);
    // Whether the stock's data are held already, so the step passes on without asking. Null: the list
    // carries no stock name, so it is asked for every chain, and a request that cannot go out passes on to
    // what is held.
    bool (*held)(const GameCenter& center, const std::string& stockNo) = nullptr;
    // The reply's p2 that tells this step's reply from the others of its message; 0 takes any.
    uint64_t series = 0;
    // The request carries no requester name: the first reply of its message while the set waits answers it.
    bool untagged = false;
    // A failure turns the busy mark off (the chain's first request turned it on).
    bool busyOff = false;
    // The list the reply fills when it names the stock: a reply filed under another stock goes no further.
    const GuardedListBase& (*filedIn)(const GameCenter& center) = nullptr;
};

// The days of K-line and corporate rows the induction charts ask for.
inline constexpr int32_t kInductionCandleCount = 999;
// A K-line list of no more rows than this was asked short by another screen: the chain asks for the full one.
inline constexpr size_t kInductionShortCandleList = 30;

// Reads the daily K-line rows of `rows` (filed newest first) into `bars`, oldest first: each row's texts,
// prices, volume and month marks, then `cells(bar, row)` for the chart's own cells; a row that gives no bar
// is skipped.
template <class Row, class Bar, class Cells>
void ReadInductionDayBars(const GuardedList<Row>& rows, std::vector<Bar>& bars, Cells cells) {
    int32_t previousYear = 0;
    int32_t previousMonth = 0;
    // Each row is taken with its own reference, so a reply that refills the list meanwhile frees none in use;
    // indices past its new end give no row.
    for (size_t index = rows.Size(); index-- > 0;) {
        RefPtr<Row> record = rows.At(index);
        if (!record)
            continue;
        Bar bar;
        int32_t year = 0, month = 0;
        if (!FillDayBar(bar, *record, year, month))
            continue;
        MarkMonthBreak(bar, year, month, previousYear, previousMonth);
        cells(bar, *record);
        bars.push_back(std::move(bar));
    }
}
// The stock's held daily K-line rows.
template <class Bar, class Cells>
void ReadInductionDayBars(const GameCenter& center, std::vector<Bar>& bars, Cells cells) {
    ReadInductionDayBars(center.candleChartList1, bars, std::move(cells));
}

// The corporate figures of a bar's date, as the Tarvik and Drexo charts keep them: columns 5, 12 and 19 the
// three institutional flows, 3 and 10 the weights of the first two average costs.
struct InductionCorporateCells {
    int32_t corpValue3 = 0, corpValue5 = 0, corpValue10 = 0, corpValue12 = 0, corpValue19 = 0,
            corpValue23 = 0, corpValue35 = 0;
    float corpValue36 = 0.0f;

    bool operator==(const InductionCorporateCells&) const = default;
};

// The cells from the corporate row of `date`; a date without a row leaves them as they are.
void JoinInductionCorporate(InductionCorporateCells& cells, const GameCenter& center,
                            const std::string& date);

// A step's data are held when the list holds more than `Above` records of the stock.
template <auto List, size_t Above = 0>
bool InductionHeldAbove(const GameCenter& center, const std::string& stockNo) {
    return charts::HeldFor(center.*List, stockNo) > Above;
}

// The steps several charts share. The stock's daily K-line rows, 999 of them: a list of no more than
// `HeldAbove` rows was asked short by another screen and is asked again in full; its failure takes the busy
// mark down (it put it up).
template <size_t HeldAbove = kInductionShortCandleList>
constexpr InductionStep InductionCandleStep() {
    return {.name = "K-line rows",
            .message = GameCenter::kMsgCandleChart,
            .token = KeptToken::kData,
            .send =
                [](GameCenter& center, const std::string& stockNo, const std::string& tag) {
                    return center.RequestCandleChart10001a(stockNo, kInductionCandleCount, true, false, tag);
                },
            .held = &InductionHeldAbove<&GameCenter::candleChartList1, HeldAbove>,
            .series = 1,
            .busyOff = true};
}

// The stock's corporate rows of as many days.
constexpr InductionStep InductionCorporateStep(bool busyOff = false) {
    return {.name = "corporate rows",
            .message = GameCenter::kMsgCorporateData,
            .token = KeptToken::kData,
            .send =
                [](GameCenter& center, const std::string& stockNo, const std::string& tag) {
                    return center.RequestCorporateData10002a(stockNo, kInductionCandleCount, true, tag);
                },
            .held = &InductionHeldAbove<&GameCenter::corporateList1>,
            .busyOff = busyOff};
}

// The high/low match of the stock. The list carries no stock name and a change of stock does not empty it:
// one held could be another stock's, so it is asked again for every chain. The request names no requester,
// so its first reply while the set waits answers it.
constexpr InductionStep InductionHighLowMatchStep(const char* name) {
    return {
        .name = name,
        .message = GameCenter::kMsgDataMarrowinHighLowMatch,
        .token = KeptToken::kData,
        .send = [](GameCenter& center, const std::string& stockNo,
                   const std::string&) { return center.RequestDataMarrowinHighLowMatch({stockNo}, true); },
        .untagged = true};
}

// Today's live match into the bars: into the newest when it is today's (its open kept), else into a bar of
// today's own. `bothVolumes` puts the day's volume in `dayVolume` as well as `volume`; without it the day's
// bar keeps the lots its average costs divide by and today's own has none, so it adds nothing to them.
bool PlaceInductionLiveMatch(IndicatorBar& newest, IndicatorBar& today, const charts::LiveMatch& live,
                             bool bothVolumes);
template <class Bar>
void MergeInductionLiveMatch(std::vector<Bar>& bars, const charts::LiveMatch& live, bool bothVolumes) {
    Bar today;
    if (!PlaceInductionLiveMatch(bars.back(), today, live, bothVolumes))
        bars.push_back(std::move(today));
}

// The visible bars' figures' extent: a range that took no finite value keeps its start values (±999999),
// which must never be drawn (they would reach the labels) nor inverted.
using InductionExtent = charts::Extent<float>;

// The bar at `index` (-1 for none), null when the index lies outside the bars: a rebuild or an appended bar
// may have changed them since it was taken.
template <class Bar>
const Bar* InductionBarAt(const std::vector<Bar>& bars, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < bars.size() ? &bars[static_cast<size_t>(index)]
                                                                  : nullptr;
}

// Takes the bar whose read-outs are due (`pending`, -1 after) and builds them with `build(bar, previous)`,
// the bar before it or null for the first; nothing when the index no longer lies in the bars. However many
// pointer moves asked for them in one frame, they are built once.
template <class Bar, class Build>
void TakePendingInductionBar(const std::vector<Bar>& bars, int32_t& pending, Build build) {
    const int32_t index = pending;
    pending = -1;
    if (const Bar* bar = InductionBarAt(bars, index))
        build(*bar, index > 0 ? &bars[static_cast<size_t>(index) - 1] : nullptr);
}

// The three day averages the charts draw over their candles: the switch that shows each, its cell, its
// colour's entry in the colour table and its period (the bar that many back from the newest is the one whose
// close leaves the average next).
struct InductionAverage {
    int32_t box;
    float IndicatorBar::*cell;
    size_t colour;
    int64_t period;
};
inline constexpr InductionAverage kInductionAverages[] = {
    {5, &IndicatorBar::sma5, 0, 5}, {6, &IndicatorBar::sma10, 1, 10}, {7, &IndicatorBar::sma20, 2, 20}};

// The hidden stamps a trigger row is drawn with: each is set for the row and drawn at the row's place.
struct TriggerRowStamps {
    VisualComponent* line = nullptr;  // the rule under a row of a date already begun
    VCLabel* name = nullptr;
    VCLabel* time = nullptr;
    VCLabel* message = nullptr;  // the caption texts of the price and its change (not in every layout)
    VCLabel* state = nullptr;
    VCLabel* price = nullptr;
    VCLabel* change = nullptr;
};

// Empties the viewers' texts.
void ClearInductionViewers(std::span<VCHTMLViewer* const> viewers);

// The offset of a price label placed `labelY` down the price chart panel (`chartHeight` high), scaled to a
// price area `areaHeight` high; 0 for a panel without height.
int32_t InductionGridOffset(int32_t labelY, float areaHeight, int32_t chartHeight);

// The induction charts' colour table, one colour a text from the first colour text on; black until read.
inline constexpr int32_t kInductionColourCount = 32;
using InductionColours = std::array<ColorValue, kInductionColourCount>;
InductionColours BlackInductionColours();

class InductionChartUI : public CustomUI, public SelectedStock::Client {
public:
    static constexpr int32_t kCandleCount = kInductionCandleCount;
    static constexpr size_t kShortCandleList = kInductionShortCandleList;
    static constexpr int32_t kColorCount = kInductionColourCount;

    ~InductionChartUI() override;

    // The charts stand in their page frame's place, never in a window of their own.
    bool IsFloating() const override { return false; }

    // Opens only with every control its layout must give it (each chart states its list when created).
    bool Open(bool activate) override;
    // Releases the sets, then the chart's own closing (ChartClosed).
    void OnClose() override;
    // Shown with its controls complete, the chart starts afresh: the chain again, then ChartShown.
    void OnVisibleChanged(bool visible) override;
    // Hidden, the chart leaves every message to the others. Shown, the day's reset starts the chain again
    // (then DayReset), and ChartMessage says which messages the chart takes.
    void OnMessage(const UIMessage& message, bool* handled) override;
    // Hidden, the chart leaves the notices; showing it again starts it afresh. Another stock starts the
    // chain again (then StockChanged); the other notices go to StockNotice.
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;

    SelectedStock* GetStock() const { return stock; }

    // ---- The chart panes' pointer and the window's scroll bar (the charts that draw day bars) ----
    // A double click on a chart pane: DoubleClickChart.
    void OnChartDoubleClick(VisualComponent* sender, const VCEventArgs& args);
    // The pointer over a chart pane: PointerOverChart.
    void OnChartPointerMove(VisualComponent* sender, const VCEventArgs& args);
    // The window's scroll bar moved: ChartScrolled.
    void OnChartScroll(VisualComponent* sender, const VCEventArgs& args);
    // A chart switch flipped (BindSwitches): the kept switches saved in the profile, the ranges again
    // (WindowMoved) and the read-outs of the cursor, or of the newest bar while it is off.
    void OnBitCheckBox(VisualComponent* sender, const VCEventArgs& args);

protected:
    explicit InductionChartUI(SelectedStock* stock);

    // The model's stock number, empty without a model or a stock.
    std::string StockNo() const;

    // ---- The chart's parts of the shared steps ----
    virtual void ChartShown() = 0;
    virtual void ChartClosed() = 0;
    virtual void StockChanged() = 0;
    virtual void StockNotice(SelectedStock::Change change) = 0;
    virtual void DayReset() {}
    // Whether the chart takes `message` while it shows (its sets' replies, its wheel, its feeds).
    virtual bool ChartMessage(const UIMessage& message) = 0;

    // ---- The chain ----
    // States a kept set per step of `chain` (which outlives the chart), asked on demand only, in place of
    // the sets before: a layout made again states them again. A step's reply goes on to the next while the
    // chart shows its stock and no new start is due; a failure (not a 401) is shown in the chart's box. With
    // `retryOnDemand` a failed step waits for the chain's next start rather than asking again by itself.
    void KeepChain(std::span<const InductionStep> chain, bool retryOnDemand);
    // Runs the chain from step `from`: a step whose data are held passes on at once, the first that is not
    // is asked, and after the last ChainDone builds the chart.
    virtual void RunChain(size_t from);
    virtual void ChainDone() = 0;
    // Step `step` passed, held or answered, before the next is asked.
    virtual void StepPassed(size_t) {}
    // A show, another stock or the day's reset: the next update starts the chain, once however many came.
    void RestartChain() { chainStart_ = true; }
    // Whether a start is due, taking it.
    bool TakeChainStart();

    // Each record of the signal history from `origin` (the list gathers every service's signals of the
    // stock), while the list holds the shown stock's: a reply for a stock left behind lists nothing of this
    // one. Nothing without a stock.
    void ForEachStockSignal(datacenter::HistoryOrigin origin,
                            const std::function<void(const datacenter::StrategyHistory& record)>& take) const;

    // ---- The window of bars and the cursor (the charts that draw day bars) ----
    // The bars the window lies over and the width of the pane whose slots they fill (the price chart's).
    virtual int32_t WindowBars() const { return 0; }
    virtual int32_t WindowWidth() const { return chartPanel_ ? chartPanel_->width : 0; }
    // The window moved (zoomed or scrolled): the chart's ranges again.
    virtual void WindowMoved() {}
    // The cursor went off: the chart shows its newest bar again.
    virtual void CursorLeft() {}
    // The cursor came to slot stack_.CursorSlot(): its read-outs.
    virtual void CursorPlaced() {}
    // The cursor to the bar under the pointer (PlaceCursorAtPointer); a chart that picks otherwise
    // replaces it.
    virtual void PickPointedBar() { PlaceCursorAtPointer(); }
    // The cursor on the window's slot under the pointer (WindowSlotAt), the window held there; false, nothing
    // changed, without bars or right of every slot.
    bool PlaceCursorAtPointer();
    // The cursor on window slot `slot`, the window held there; the read-outs are made for it (CursorPlaced)
    // before it shows.
    void PlaceCursorAtSlot(int32_t slot);

    // A fresh load: a window of `wanted` bars again (a zoom lasts until the next load) at the newest, unless
    // the user holds it.
    void PlaceFreshWindow(int32_t wanted);
    // The wheel over one of `panes`: the window zoomed and held, its ranges again and a cursor that is on
    // taken to the pointer; false when the wheel is over none of them.
    bool ZoomUnderWheel(const UIMessage& message, std::initializer_list<const VisualComponent*> panes);
    // A double click on the chart at (x, y): the cursor that is on goes off, one that is off is placed there.
    void DoubleClickChart(int32_t x, int32_t y);
    // The pointer moved over the chart: a cursor that is on follows it.
    void PointerOverChart(int32_t x, int32_t y);
    // The window's scroll bar moved: held short of the newest bars, the ranges again.
    void ChartScrolled();

    // The layout's chart pane `name`, painted by `paint`, its pointer moves and double clicks going to the
    // cursor steps above; null when the layout lacks it.
    template <class Chart>
    VisualComponent* BindChartPane(Chart* chart, const char* name, kit::Handler<Chart> paint) {
        VisualComponent* pane = kit::Bind(chart, name, paint, kHandlerPaint);
        kit::BindHandler(pane, chart, &InductionChartUI::OnChartPointerMove, kHandlerMouseMove);
        kit::BindHandler(pane, chart, &InductionChartUI::OnChartDoubleClick, kHandlerDoubleClick);
        return pane;
    }

    // ---- The layout's parts every chart binds alike ----
    // "BgPanel": its hint carries the design size, and the chart takes its rectangle.
    void BindBackground();
    // The day-bar charts' panes: "ChartPanel", the price chart painted by `paintPrices`, and "VolumePanel",
    // the indicator panes painted by `paintPanes`, their pointer going to the cursor steps; and the hidden
    // stamps drawn over them: "NumLabel" (a value on the value axis), "DateLabel" (a date on the time axis)
    // and "TrianglePanel" (the size of an average's triangle, the chart's to require where it draws one).
    template <class Chart>
    void BindDayChart(Chart* chart, kit::Handler<Chart> paintPrices, kit::Handler<Chart> paintPanes) {
        BindDayChartPanes(BindChartPane(chart, "ChartPanel", paintPrices),
                          BindChartPane(chart, "VolumePanel", paintPanes));
    }
    // Whether switch `box` is bound and checked.
    bool IsSwitchOn(int32_t box) const;
    // The chart's switches, "BitCheckBox0" on, each flipping through OnBitCheckBox; the profile keeps the
    // first kStoredSwitches of them.
    template <size_t N>
    void BindSwitches(std::array<VCCheckBox*, N>& boxes) {
        kit::BindFamily(this, boxes, "BitCheckBox", &InductionChartUI::OnBitCheckBox);
        BindSwitchBoxes(boxes);
    }
    static constexpr size_t kStoredSwitches = 8;
    // The switches as the profile keeps them; a shorter setting leaves the boxes past its end as they are.
    void RestoreSwitches();
    // The no-data notice as the chain starts: no data without a stock, loading with one; whether there is
    // no stock.
    bool SetStartNotice();
    // The price chart over the whole panel, hidden until asked for: "FullBasePanel" under "FullChartPanel",
    // painted by `paintPrices` as the price chart is; and "NoDataLabel", the notice over a chart without
    // bars.
    template <class Chart>
    void BindFullChart(Chart* chart, kit::Handler<Chart> paintPrices) {
        BindFullChartPane(BindChartPane(chart, "FullChartPanel", paintPrices));
    }
    // The cursor's read-outs: the date on the time axis ("XPanel", "XLabel") and the value on the value axis
    // ("YPanel", "YLabel"), hidden stamps drawn where the cursor stands.
    void BindAxisStamps();
    // Whether every control the chart uses unchecked is bound: the shared parts it bound above, then its own
    // `required`.
    bool RequireChartControls(kit::Required required);

    // Scales the layout from the design size the background's hint carries; with every control bound, the
    // background then takes the rectangle asked for. False while controls are missing: nothing to place.
    bool FitBackground(int32_t width, int32_t height);
    int32_t BackgroundBottom() const { return BottomOf(bgPanel_); }
    // The chart takes the background's size, once its layout is done.
    void TakeBackgroundSize();
    static int32_t BottomOf(const VisualComponent* control);
    // The read-outs of a cursor at (x, y) beside `pane`: the date under it, the value right of the pane.
    void DrawAxisStamps(const VisualComponent& pane, float x, float y);

    // ---- The day-bar charts' drawing ----
    // Whether a chart pane goes on to draw its bars: nothing before the controls are complete, and a chart
    // without bars covers the pane with its no-data notice instead.
    bool PaneShowsBars(VisualComponent* pane, bool hasBars);
    // A grid line across `pane` at `y` in `colour`; its text in the value stamp (NumLabel), at the stamp's
    // own left and centred on the line; and both together.
    static void DrawGridLine(const VisualComponent& pane, float y, const float colour[4]);
    void DrawGridText(const std::string& text, float y);
    void DrawGridLevel(const VisualComponent& pane, float y, const float colour[4], const std::string& text);
    // The window's frame over `pane` from `top` down `height`, for values from `valueTop` down to
    // `valueBottom`: its slots as wide as the price chart's, its date stamps a date label wide. And the same
    // over the band of `panel` from `top` below the panel's top.
    charts::PaneFrame PaneFrameAt(const VisualComponent& pane, float top, float height, double valueTop,
                                  double valueBottom) const;
    charts::PaneFrame BandFrame(const VisualComponent& panel, int32_t top, float height, double valueTop,
                                double valueBottom) const {
        return PaneFrameAt(panel, static_cast<float>(panel.top + top), height, valueTop, valueBottom);
    }
    // The day averages switched on, as lines of the bars' cells over `pane` in their colours of `colours`.
    template <class Bar>
    void AddAverageLines(charts::CandlePane& pane, const std::vector<Bar>& bars,
                         const InductionColours& colours) const {
        for (const InductionAverage& average : kInductionAverages)
            if (IsSwitchOn(average.box))
                pane.AddOverlay(charts::CandleOverlay::Line(colours[average.colour],
                                                            [&bars, cell = average.cell](int64_t index) {
                                                                return bars[static_cast<size_t>(index)].*cell;
                                                            }));
    }
    // Price `level` dashed across `pane` at `row` when switch `box` is on and the level lies inside the
    // window's range (bottom, top); with the support stamps (`stamp` and its `label`) its price stands in
    // them at the right.
    void DrawSwitchedLevel(const VisualComponent& pane, int32_t box, float level, float row, float bottom,
                           float top, VisualComponent* stamp, VCLabel* label) const;
    // The day bars' candles in `frame`.
    template <class Bar>
    static charts::CandlePane DayCandles(const charts::PaneFrame& frame, const std::vector<Bar>& bars) {
        return charts::CandlePane(charts::CandleLook::kPanel, frame, static_cast<int64_t>(bars.size()),
                                  [&bars](int64_t index) {
                                      const Bar& bar = bars[static_cast<size_t>(index)];
                                      return charts::Ohlc{bar.open, bar.high, bar.low, bar.close};
                                  });
    }
    // The price grid across `pane`: each label's line at its height, given down the price chart panel,
    // scaled to the price area from `top`, `areaHeight` high (InductionGridOffset), its text in white.
    void DrawPriceGrid(const VisualComponent& pane, const std::vector<PriceAxisLabel>& labels, float top,
                       float areaHeight, const float colour[4]);
    // The high/low marks' line through `points` in `colour`, cut at `pane`.
    static void DrawMarkLine(VisualComponent& pane, const std::vector<ChartPoint>& points,
                             const float colour[4]);
    // The cursor at (x, y) over the price chart `pane`, in `colour`: a line from `top` down through the
    // indicator panes and one across the pane, then the date and value stamps.
    void DrawCursorCross(const VisualComponent& pane, float x, float top, float y, const ColorValue& colour);

    // "FilterPanel", the strip along the bottom, and "ScrollBar0" in it, the window's scroll bar.
    void BindWindowStrip();
    // The strip's bottom at `bottom`, the window's scroll bar centred in it.
    void PlaceWindowStrip(int32_t bottom);
    // The trigger list: "ItemListPanel", painted by `paint`, "ScrollBar1" beside it, which the wheel over the
    // list moves, and the hidden stamps of its rows: "BoardPanel" (a row's height), "TriggerLabel" (a date's
    // band) and "TriggerPanel" (the rule either side of it, where the layout has one).
    template <class Chart>
    void BindTriggerList(Chart* chart, kit::Handler<Chart> paint) {
        BindTriggerListBar(kit::Bind(chart, "ItemListPanel", paint, kHandlerPaint));
    }
    // The list and its scroll bar from `top` down to `bottom`.
    void PlaceTriggerList(int32_t top, int32_t bottom);
    // The list and its scroll bar, where they stand, down to `bottom`.
    void StretchTriggerList(int32_t bottom);
    // The list's scroll bar over `total` pixels of rows: at the top, a page a tenth of its height.
    void FitTriggerListRange(int64_t total);
    // The shown rows one under the other, a board's height each, a row whose date differs from the one above
    // starting its date's band; the scroll bar over them and `noneLabel` shown when no row is.
    void PlaceTriggerRows(std::vector<InductionItem>& rows, VisualComponent* noneLabel);
    // The band of `date` over a row `dy` down the list: the date with a rule either side, clipped to it.
    void DrawTriggerDate(const std::string& date, int32_t dy);
    // The rows' other stamps (rowStamps_): "LinePanel", "NameLabel", "TimeLabel", "MessageLabel",
    // "StateLabel", "PriceLabel" and "DecLabel", each name with `suffix`; the caption texts are the chart's
    // to require, where its layout has them.
    void BindTriggerRowStamps(const std::string& suffix);

    SelectedStock* stock = nullptr;  // not owned
    SelectedStock::Subscription stockSubscription;
    // Set by a show, a change of stock or the day's reset and taken by the next update, so that several in
    // one frame start the chain once.
    bool chainStart_ = false;
    std::span<const InductionStep> chain_;
    std::vector<KeepId> chainSets_;
    KeptSets keeps_{this};
    // The window, its scroll bar and the cursor; the chart sets its default window.
    charts::BarChartStack stack_{0, 0.0f};
    // Where the pointer last placed the cursor, in the chart pane's pixels.
    int32_t pointerX_ = 0;
    int32_t pointerY_ = 0;

    // ---- The shared parts of the layout (never deleted here) ----
    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* xPanel_ = nullptr;
    VCLabel* xLabel_ = nullptr;
    VisualComponent* yPanel_ = nullptr;
    VCLabel* yLabel_ = nullptr;
    VisualComponent* filterPanel_ = nullptr;
    VCScrollBar* scrollBar0_ = nullptr;
    VisualComponent* itemListPanel_ = nullptr;
    VCScrollBar* scrollBar1_ = nullptr;
    VisualComponent* boardPanel_ = nullptr;
    VisualComponent* triggerPanel_ = nullptr;
    VCLabel* triggerLabel_ = nullptr;
    TriggerRowStamps rowStamps_;

    // ---- The day-bar charts' panes and stamps (BindDayChart, BindFullChart) ----
    VisualComponent* chartPanel_ = nullptr;
    VisualComponent* volumePanel_ = nullptr;
    VisualComponent* trianglePanel_ = nullptr;
    VCLabel* numLabel_ = nullptr;
    VCLabel* dateLabel_ = nullptr;
    VisualComponent* fullBasePanel_ = nullptr;
    VisualComponent* fullChartPanel_ = nullptr;
    VCLabel* noDataLabel_ = nullptr;
    std::span<VCCheckBox* const> switchBoxes_;

private:
    void BindSwitchBoxes(std::span<VCCheckBox* const> boxes);
    void BindDayChartPanes(VisualComponent* chartPanel, VisualComponent* volumePanel);
    void BindFullChartPane(VisualComponent* fullChartPanel);
    void BindTriggerListBar(VisualComponent* list);

    // The shared parts bound since the last check of the controls, each under its layout name.
    kit::Required sharedParts_;
};
