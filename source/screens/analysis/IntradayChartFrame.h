// What the intraday, Drexo real-time and Tarvik chart panels do alike around their charts: the controls they
// bind and read alike (IntradayChartControls), the frame fitted to the owner's rectangle, the price pane's
// full-size mode with the row of its switches, the hour marks, the last-price marker's blink, the no-data
// captions and the description, the trade list's scroll buttons, the asks of their kept sets, the 5- and
// 30-minute histories and the messages of the five-price feed and the daily bars. What each panel adds (its
// lower panes and their tabs, its own sets and notices) stays in the panel.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "datacenter/KeptData.h"
#include "datacenter/KeptSets.h"
#include "screens/stock/IntradayPanelKit.h"
#include "screens/stock/IntradayPanelState.h"
#include "screens/stock/SelectedStock.h"
#include "ui/ScreenKit.h"

class CustomUI;
class HTMLDocument;
class UI;
class UIManager;
class VCButton;
class VCCheckBox;
class VCHTMLViewer;
class VCLabel;
class VCListBox;
class VisualComponent;
struct UIMessage;

namespace charts {

// The controls both panels lay out alike.
struct FrameControls {
    VisualComponent* bgPanel = nullptr;
    VisualComponent* xPanel = nullptr;
    VisualComponent* realTimePanel = nullptr;
    VisualComponent* realTimeVolumePanel = nullptr;
    VisualComponent* fullBasePanel = nullptr;
    VisualComponent* fullRealPanel = nullptr;
    VisualComponent* fullVolumePanel = nullptr;
    VCButton* fullButton = nullptr;
    // The series switches in FullButton's row, the last one rightmost.
    std::span<VCCheckBox* const> switches;
};

// The frame fitted to the owner's rectangle (kit::FillRequestedRect); the switches from `firstAligned` to the
// last placed flush with the price pane's right edge, each a box width apart (the ones before keep their
// layout places); the full-size panes brought down to BgPanel's bottom. Returns that bottom. Every control
// must be bound.
int32_t FitFrame(UI& panel, const FrameControls& frame, int32_t firstAligned);
// The switches from `firstAligned` to the last placed flush with the price pane's right edge, as FitFrame
// places them.
void AlignSwitches(const FrameControls& frame, int32_t firstAligned);

// The price and volume panes of the mode FullButton is in: down, the full-size ones, the volume pane a
// quarter of the price pane's height on its bottom edge; up, the normal ones. FullButton and the switches go
// to the row under the price pane shown. The lower panes and their tabs are the panel's. Every control must
// be bound.
void ShowModePanes(const FrameControls& frame);

// `count` marks of the trading day over `paneWidth`: "09:00", "10:00", ... spaced as 4.5 hours span the
// pane, the last one with no text at the full width.
std::vector<AxisLabel> HourMarks(int32_t paneWidth, int32_t count);

// The last-price marker's phase advanced by `dt`, kept within 0 to 2 s; a non-finite or non-positive `dt`
// leaves it.
void AdvanceBlink(float& phase, float dt);

// A button's pressed or a check box's checked state; false for other controls and null.
bool IsToggleOn(const VisualComponent* toggle);

// Every bound label of the family reads text `textId`.
void SetCaptions(std::span<VCLabel* const> labels, int32_t textId);
// The no-data captions after the day's reset or a change of stock: waiting, or no data while the market opens
// (08:30 to 08:59), when no minute of the day can come.
int32_t DayResetCaption();
// A notice of minute bars without any: the price and volume panes' labels (the first and the third) read
// "no data"; the others are left.
void ShowChartsEmpty(std::span<VCLabel* const> noDataLabels);
// The list's vertical bar to its top or its end; nothing without a list or a bar.
void ScrollListTo(VCListBox* list, bool end);

// A due ask taken: the kept set asked at once (and `requested` set when given); false when none was due.
bool TakeAsk(bool& ask, KeepId set, bool* requested = nullptr);
// The due ask of the buy/sell minutes, taken once the day's records are there: the minutes are asked for the
// span of the records, and an ask whose records give no span is dropped.
void TakeSellBuyAsk(IntradayPanelState& panel, KeepId set);
// The notice of new minute bars, the newest ending `newestSeconds` after 09:00: a history is asked again
// when the bar closes one of its periods, or while it was never asked for the stock shown.
void AskHistoriesAfter(int32_t newestSeconds, bool requested5, bool requested30, bool& ask5, bool& ask30);
// The model's notice of minute bars: with bars, the 5- and 30-minute lines are asked as AskHistoriesAfter
// says, the records are rebuilt on the next update and the flows reloaded and asked the frame after; without,
// the charts read "no data" (ShowChartsEmpty).
void TakeMinuteBars(IntradayPanelState& panel, const std::vector<SelectedStock::MinuteBar>& bars,
                    std::span<VCLabel* const> noDataLabels);
// A set the panel keeps, heard while the panel shows with its whole layout: a reply runs `changed` (what the
// set feeds is built), a failure is shown in the panel's message box. Hidden, the panel hears neither. The
// panel's own KeptSets releases the set before the panel goes.
KeptData HeardWhileShown(KeptData data, CustomUI& panel, std::function<void()> changed);
// The on-demand request of the `period`-minute history of the panel's stock (`symbol` read when sent).
KeptData MinuteHistoryRequest(const std::string& owner, std::function<std::string()> symbol, int32_t period);

// What a panel does of the model's notices on its own; TakeStockChange runs the shared steps around them.
struct StockChangeSteps {
    std::function<void()> anotherStock;  // another stock, after the day's reset: the panel's own resets
    std::function<void()> liveMinute;    // a quote or trades: the live minute
    std::function<void()> noData;        // the model has no data for the stock
    std::function<void()> flows;         // large trades: the order flow
    std::function<void(SelectedStock::Change)> other;  // any other notice; null: none heeded
};
// The model's notice as the panels take it while they show with their whole layout (hidden, they take no
// notice, and showing them again starts them afresh): another stock resets the day (TakeAnotherStock) and
// asks the day bars again (`candleAsk`) before the panel's own resets; minute bars are taken
// (TakeMinuteBars); the other notices are the panel's steps.
void TakeStockChange(const CustomUI& panel, IntradayPanelState& state, const SelectedStock& changed,
                     SelectedStock::Change change, bool& candleAsk, std::span<VCLabel* const> noDataLabels,
                     const StockChangeSteps& steps);

// A chart pane bound by name with the panel as its listener: it follows the pointer (`move`), takes double
// clicks (`click`) and is drawn by `paint`, all the panel's members. Null when the layout lacks it.
template <class Panel, class MoveOwner, class ClickOwner, class PaintOwner>
VisualComponent* BindChartPane(Panel* panel, const std::string& name, kit::Handler<MoveOwner> move,
                               kit::Handler<ClickOwner> click, kit::Handler<PaintOwner> paint) {
    VisualComponent* pane = kit::Bind(panel, name, move, kHandlerMouseMove);
    kit::BindHandler(pane, panel, click, kHandlerDoubleClick);
    kit::BindHandler(pane, panel, paint, kHandlerPaint);
    return pane;
}

// The trade list ("DetailListBox") bound with the panel as its listener: the pointer's press, drag and
// release and the painter of its items. Null when the layout lacks it.
template <class Panel, class DownOwner, class MoveOwner, class UpOwner, class ItemOwner>
VCListBox* BindTradeList(Panel* panel, kit::Handler<DownOwner> down, kit::Handler<MoveOwner> move,
                         kit::Handler<UpOwner> up, kit::Handler<ItemOwner> paintItem) {
    auto* list = kit::Bind<VCListBox>(panel, "DetailListBox", down, kHandlerMouseDown);
    kit::BindHandler(list, panel, move, kHandlerMouseMove);
    kit::BindHandler(list, panel, up, kHandlerMouseUp);
    kit::BindHandler(list, panel, paintItem, kHandlerItemDraw);
    return list;
}
// A press of the trade list's bar buttons runs `start` (minus) or `end` (plus), the panel's members;
// nothing without a list or a bar. (The list's type is the caller's, which sees its bar.)
template <class Panel, class List, class StartOwner, class EndOwner>
void BindTradeListEnds(Panel* panel, List* list, kit::Handler<StartOwner> start, kit::Handler<EndOwner> end) {
    if (!list || !list->verticalBar)
        return;
    kit::BindHandler(list->verticalBar->minusButton, panel, start, kHandlerMouseDown);
    kit::BindHandler(list->verticalBar->plusButton, panel, end, kHandlerMouseDown);
}

// The messages both panels take alike while they show: the five-price feed's (an update of their own
// subscription marks the depth pending, an error drops the subscription) and the replies of the daily series,
// which their own set hears; the week and month series' are other screens'. True: handled.
bool TakeSharedMessage(const UIMessage& message, std::string& subscription, bool& pending);

}  // namespace charts

// The controls every intraday chart panel binds and reads alike: the price and volume panes in both modes,
// the templates the painters draw in place (the cross-hair's boxes, the axis labels, the last-price marker),
// the five-price panel with its templates, the no-data captions, the headline, the scale buttons, the lower
// panes and the trade list. A panel derives from it beside IntradayPanelState and binds the controls that
// take its own handlers; the rest are bound here.
struct IntradayChartControls {
    // Binds the templates (hidden, the panel their listener) and the plain panels no handler of the panel's
    // reaches.
    void BindTemplates(UI* panel);
    // Appends the controls every panel uses unchecked; each panel adds its own.
    void RequireShared(kit::Required& required) const;
    // The frame's controls with the series switches of FullButton's row.
    charts::FrameControls FrameWith(std::span<VCCheckBox* const> switches) const;
    // The top of the price plot in the pane that draws it: under the headline or the mode button, whichever
    // is taller, and half a price label.
    int32_t ChartTopOf(const VisualComponent* pane) const;
    // Every no-data caption reads text `textId`.
    void SetNoDataCaptions(int32_t textId);
    static bool IsOn(const VisualComponent* toggle) { return charts::IsToggleOn(toggle); }

    // The price pane's frame in `pane`: the number label on the plot's top, the grids with their labels (the
    // price labels giving way to the cross-hair's box while lines are drawn) and, while no minute can be
    // plotted, the no-data caption. `chart` is the pane's chart; true when its lines are to be drawn: minutes
    // plotted against a volume axis.
    bool PaintPriceFrame(const IntradayPanelState& state, const VisualComponent& pane,
                         const std::vector<AxisLabel>& priceLabels, const std::vector<AxisLabel>& timeLabels,
                         charts::IntradayChart& chart) const;
    // The cross-hair over the chart of `pane`, in `colour` (null: the one set), while it shows on the pane.
    void PaintPaneCrosshair(const IntradayPanelState& state, const charts::IntradayChart& chart,
                            const VisualComponent& pane, const float* colour = nullptr) const;
    // The cross-hair on the minute of crosshairIndex (the newest one where a rebuild has shortened the series
    // since, or for the live minute while there is none): its middle across at `perSecond` shifted by
    // `offset`, its close down the plot of the price pane shown, its time and price in the boxes. Returns
    // that minute; the state must hold minute records.
    const MinuteRecord& PlaceCrosshairOn(IntradayPanelState& state, float perSecond, float offset) const;
    // The order-flow legends of the flow under the cross-hair (crosshairFlowIndex), laid out in `documents`
    // in the order of charts::LegendTexts, and that flow's place across as the minute's; nothing while the
    // cross-hair meets no flow.
    void LayOutCrosshairFlowLegends(IntradayPanelState& state, float perSecond, float offset,
                                    const std::array<HTMLDocument*, charts::kLegendCount>& documents) const;
    // The five-price depth read when it is due (charts::FivePriceDue, subscribing with `subscribe`); once the
    // levels are taken the depth panel's caption reads "no data" for a book without them.
    void TakeFivePrices(IntradayPanelState& state, const UIManager* manager, const std::string& symbol,
                        bool (*subscribe)(const std::string& symbol, std::string& id));
    // The five-price panel: the state's book against the stock's limits and the reference, or the panel's
    // no-data caption while no level has come.
    void PaintDepthPanel(const IntradayPanelState& state, const SelectedStock* stock) const;

    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* xPanel_ = nullptr;
    VisualComponent* yPanel_ = nullptr;
    VCLabel* mainLabel_ = nullptr;
    VisualComponent* realTimePanel_ = nullptr;
    VisualComponent* realTimeVolumePanel_ = nullptr;
    VisualComponent* shinePanel_ = nullptr;
    VisualComponent* shineCenterPanel_ = nullptr;
    VisualComponent* dotPanel_ = nullptr;
    VisualComponent* dotPanel2_ = nullptr;
    VCLabel* numLabel_ = nullptr;
    VCLabel* dateLabel_ = nullptr;
    VCLabel* markLabel_ = nullptr;
    VCLabel* xLabel_ = nullptr;
    VCLabel* yLabel_ = nullptr;
    VCButton* fullButton_ = nullptr;
    VisualComponent* fullBasePanel_ = nullptr;
    VisualComponent* fullRealPanel_ = nullptr;
    VisualComponent* fullVolumePanel_ = nullptr;
    // The five-price panel's templates (its own panel is fivePricePanel_).
    DepthPanelControls depthTemplates_;
    VisualComponent* fivePricePanel_ = nullptr;
    std::array<VCLabel*, 4> noDataLabels_{};
    VCHTMLViewer* description_ = nullptr;
    VCButton* lockButton_ = nullptr;
    VCButton* modeButton_ = nullptr;
    VCButton* cdpButton_ = nullptr;
    VisualComponent* bigBasePanel_ = nullptr;
    VisualComponent* bigPanel_ = nullptr;
    VCHTMLViewer* largeNameLabel_ = nullptr;
    VisualComponent* netFundsPanel_ = nullptr;
    VisualComponent* detailBasePanel_ = nullptr;
    VCListBox* detailListBox_ = nullptr;
    TradeListFit fitTradeList_;  // the list's columns and, in a narrow panel, its font
};
