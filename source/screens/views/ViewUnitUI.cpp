// The quote unit tile's frame: construction, controls, periods and their kept sets, the per-frame update,
// messages, user input and the panel layout.
#include "screens/views/ViewUnitUI.h"
#include "screens/stock/FeedSlots.h"
#include "screens/stock/ScreenMessages.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCContainer.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCObjectList.h"
#include "controls/VCPanel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "screens/stock/IndicatorKit.h"
#include "screens/stock/IndicatorPanes.h"
#include "screens/stock/IntradayPanelKit.h"
#include "screens/stock/KLineChain.h"
#include "screens/stock/StockInfo.h"
#include "screens/views/QuoteTileOwner.h"
#include "screens/views/UnitTileKit.h"
#include "ui/UIManager.h"

namespace {

// Runs a quote tile from frame to frame: it binds the layout's controls, subscribes its stock,
// asks for the bars of the shown period and lays out the price, net-flow and volume panels.
// Handlers mostly raise flags such as reloadPending_, periodAsk_ and pendingLegendBar_, and Update
// acts on them in a fixed order: reload, subscribe or ask, live quote, legend. Requests go through
// the kept sets stated by KeepPeriodSets, which wait until the tile is visible and has a
// subscription id. An empty subscriptionId_ makes Update subscribe again, so clearing it is how a
// new stock or a feed error restarts the feed. OnResize must place the frame pieces before
// LayoutPanels, which measures from them.
constexpr int32_t kUnitTextStockName = 99;
// The averages' legend takes a smaller font in a narrow tile, but no smaller than this.
constexpr int32_t kSmallestLegendFont = 9;

using kit::kPeriodMinutes;
using kit::SetLines;

int32_t UnitBottom(const VisualComponent* control) {
    return control->top + control->height;
}

int32_t Right(const VisualComponent* control) {
    return control->left + control->width;
}

}  // namespace

// The price legend is the one fitted against the price axis as well as its own height, because it
// stands over the chart where the axis label begins.
void ViewUnitUI::SetAverageLegend(std::vector<std::string> lines) {
    if (!priceViewer_)
        return;
    priceViewer_->source = std::move(lines);
    FitLegend(*priceViewer_, priceViewerFontSize_, WidthBeforeAxis(*priceViewer_));
}

// Only the funds viewer is told apart; another viewer passed here is fitted from the volume
// viewer's font size.
void ViewUnitUI::SetPaneCaption(VCHTMLViewer* viewer, std::vector<std::string> lines) {
    if (!viewer)
        return;
    viewer->source = std::move(lines);
    FitLegend(*viewer, viewer == fundsViewer_ ? fundsViewerFontSize_ : volumeViewerFontSize_, 0);
}

void ViewUnitUI::SetQuoteLine(std::vector<std::string> lines) {
    if (!realTimeViewer_)
        return;
    realTimeViewer_->source = std::move(lines);
    FitQuoteLine();
}

// Reads realTimeViewer_ unchecked: SetQuoteLine tests it first, and OnResize gets here only with
// all controls complete.
void ViewUnitUI::FitQuoteLine() {
    FitLegend(*realTimeViewer_, realTimeViewerFontSize_, 0);
}

// Fits from the layout's font size handed in as fontSize, not from viewer.font.size, which the
// loop below lowers; starting from the lowered size would leave a legend small after the tile
// grows. The loop then takes one size off at a time while the text is higher than its viewer,
// reformatting so that contentHeight is measured anew. From size 12 it makes at most three steps,
// to 9, and a text still too high stays at 9.
void ViewUnitUI::FitLegend(VCHTMLViewer& viewer, int32_t fontSize, int32_t within) {
    charts::ReformatUnwrapped(viewer, fontSize, kSmallestLegendFont, within);
    while (viewer.contentHeight > viewer.height && viewer.font.size > kSmallestLegendFont) {
        --viewer.font.size;
        viewer.Reformat(false, 0);
    }
}

// Measures from the viewer's left edge to the axis label's: a label at 300 and a viewer at 10 give
// 290. The result is at least 1 when the label exists, because 0 is what the other legends pass
// when they have no such bound.
int32_t ViewUnitUI::WidthBeforeAxis(const VisualComponent& viewer) const {
    return numLabel_ ? std::max(1, numLabel_->left - viewer.left) : 0;
}

// ---------------------------------------------------------------------------------------------------------
// Life

ViewUnitUI::ViewUnitUI() : CustomUI() {
    // Gives the colours a defined value for the time before OnCreate reads the series colours.
    colours_.fill(ColorValue{0.0f, 0.0f, 0.0f, 1.0f});
}

ViewUnitUI::~ViewUnitUI() = default;

bool ViewUnitUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void ViewUnitUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    bgPanel_ = kit::Bind(this, "BgPanel");
    minPanel_ = kit::Bind(this, "MinPanel");
    scrollBar_ = kit::Bind<VCScrollBar>(this, "ScrollBar", &ViewUnitUI::OnScroll, kHandlerChange);
    stack_.SetScrollBar(scrollBar_);
    trianglePanel_ = kit::Bind(this, "TrianglePanel");
    for (int32_t i = 0; i < kMainPanelCount; ++i)
        mainPanels_[static_cast<size_t>(i)] = kit::Bind(this, "MainPanel" + std::to_string(i));
    chartPanel_ = kit::Bind<VCPanel>(this, "ChartPanel", &ViewUnitUI::PaintChartPanel, kHandlerPaint);
    fundsPanel_ = kit::Bind<VCPanel>(this, "FundsPanel", &ViewUnitUI::PaintFundsPanel, kHandlerPaint);
    volumePanel_ = kit::Bind<VCPanel>(this, "VolumePanel", &ViewUnitUI::HandleVolumePaint, kHandlerPaint);
    // The three panels share their mouse handlers, which ignore the sender and use x within the
    // panel. That works because LayoutPanels gives all three the same width, so one x picks the
    // same slot in each.
    for (VCPanel* panel : {chartPanel_, fundsPanel_, volumePanel_}) {
        kit::BindHandler(panel, this, &ViewUnitUI::OnChartMouseMove, kHandlerMouseMove);
        kit::BindHandler(panel, this, &ViewUnitUI::OnChartDoubleClick, kHandlerDoubleClick);
    }
    numLabel_ = kit::Bind<VCLabel>(this, "NumLabel");
    dateLabel_ = kit::Bind<VCLabel>(this, "DateLabel");
    xPanel_ = kit::Bind(this, "XPanel");
    xLabel_ = kit::Bind(this, "XLabel");
    deleteButton_ = kit::Bind<VCButton>(this, "DeleteButton", &ViewUnitUI::OnDeleteButton);
    searchButton_ = kit::Bind<VCButton>(this, "SearchButton", &ViewUnitUI::OnSearchButton);
    dateTimeButton_ = kit::Bind<VCButton>(this, "DateTimeButton", &ViewUnitUI::OnDateTimeButton);
    dateTimeArrowButton_ = kit::Bind<VCButton>(this, "DateTimeArrawButton", &ViewUnitUI::OnDateTimeButton);
    dateListBox_ = kit::Bind<VCListBox>(this, "DateListBox", &ViewUnitUI::OnDateListPick, kHandlerMouseDown);
    typeButton_ = kit::Bind<VCButton>(this, "TypeButton", &ViewUnitUI::OnTypeButton);
    typeArrowButton_ = kit::Bind<VCButton>(this, "TypeArrawButton", &ViewUnitUI::OnTypeButton);
    typeListBox_ = kit::Bind<VCListBox>(this, "TypeListBox", &ViewUnitUI::OnTypeListPick, kHandlerMouseDown);
    nameViewer_ = kit::Bind<VCHTMLViewer>(this, "NameViewer", &ViewUnitUI::OnNameLink, kHandlerLink);
    // The font sizes of this viewer and the three after it are noted here, before a fit can lower
    // them; FitLegend starts from these values each time.
    realTimeViewer_ = kit::Bind<VCHTMLViewer>(this, "RealTimeViewer");
    if (realTimeViewer_)
        realTimeViewerFontSize_ = realTimeViewer_->font.size;
    priceViewer_ = kit::Bind<VCHTMLViewer>(this, "PriceViewer");
    if (priceViewer_)
        priceViewerFontSize_ = priceViewer_->font.size;
    fundsViewer_ = kit::Bind<VCHTMLViewer>(this, "FundsViewer");
    if (fundsViewer_)
        fundsViewerFontSize_ = fundsViewer_->font.size;
    volumeViewer_ = kit::Bind<VCHTMLViewer>(this, "VolumeViewer");
    if (volumeViewer_)
        volumeViewerFontSize_ = volumeViewer_->font.size;
    kit::AnchorTo(this, bindings);

    // Every control the tile lays out, draws or reads unchecked.
    kit::Required required = {
        {"BgPanel", bgPanel_},
        {"MinPanel", minPanel_},
        {"ScrollBar", scrollBar_},
        {"TrianglePanel", trianglePanel_},
        {"ChartPanel", chartPanel_},
        {"FundsPanel", fundsPanel_},
        {"VolumePanel", volumePanel_},
        {"NumLabel", numLabel_},
        {"DateLabel", dateLabel_},
        {"XPanel", xPanel_},
        {"XLabel", xLabel_},
        {"DeleteButton", deleteButton_},
        {"SearchButton", searchButton_},
        {"DateTimeButton", dateTimeButton_},
        {"DateTimeArrawButton", dateTimeArrowButton_},
        {"DateListBox", dateListBox_},
        {"TypeButton", typeButton_},
        {"TypeArrawButton", typeArrowButton_},
        {"TypeListBox", typeListBox_},
        {"NameViewer", nameViewer_},
        {"RealTimeViewer", realTimeViewer_},
        {"PriceViewer", priceViewer_},
        {"FundsViewer", fundsViewer_},
        {"VolumeViewer", volumeViewer_},
    };
    // Adds the numbered frame pieces to the list, since OnResize and LayoutPanels index into them
    // without a test.
    kit::RequireAll(required, "MainPanel", mainPanels_);
    RequireControls(required);

    charts::ReadSeriesColours(colours_);
    if (ControlsComplete())
        KeepPeriodSets();
}

void ViewUnitUI::OnClose() {
    // The sets go first: their steps capture this tile and read its bars, stock number and period,
    // so none may run while the tile is being taken down.
    keeps_.ReleaseAll();
    // The creator may free the item as soon as the tile is closed; nothing from here on reads it.
    stock_ = nullptr;
    CustomUI::OnClose();
}

// Gives null as soon as closing has begun, even while stock_ is still set, so callers must test
// the result and not read stock_ themselves.
StockInfo* ViewUnitUI::LiveStock() const {
    return stock_ && !IsClosing() ? stock_ : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Stock and periods

void ViewUnitUI::SetStock(StockInfo* newStock) {
    stock_ = newStock;
    stockNo_ = newStock ? newStock->stockNo : std::string();
    subscriptionId_.clear();
    AskPeriodAgain();
    period_ = 0;
    reloadPending_ = false;
}

// Moves the tile to another period and drops all that belonged to the old one: bars, zoom, held
// view and pending legend. The row is set before the range test, so an index out of range changes
// the list's selection but leaves the period and its bars alone. Nothing is loaded here; the next
// Update reloads, and asks once the stock is subscribed.
void ViewUnitUI::SelectPeriod(int32_t index) {
    if (!ControlsComplete())
        return;
    dateListBox_->rowIndex = index;
    if (index < 0 || index >= static_cast<int32_t>(dateListBox_->items.size()) || index >= kPeriodCount)
        return;
    period_ = index;
    dateTimeButton_->caption = dateListBox_->ItemText(static_cast<size_t>(index));
    reloadPending_ = true;
    AskPeriodAgain();
    stack_.SetWindow(kDefaultVisibleBars, stack_.BarWidth());
    stack_.SetHeld(false);
    bars_.clear();
    pendingLegendBar_ = -1;
    // The net flow belongs to period 0 only. Its visibility must be set before LayoutPanels, which
    // reads fundsPanel_->visible to choose between two and three panels.
    kit::Show(fundsPanel_, period_ == 0);
    kit::Show(fundsViewer_, period_ == 0);
    LayoutPanels();
}

void ViewUnitUI::SetChartType(int32_t index) {
    // Stored ahead of the checks, so a type given before the controls are complete is still kept,
    // though the list and caption are not updated for it.
    chartType_ = index;
    if (!ControlsComplete() || index < 0 || index >= static_cast<int32_t>(typeListBox_->items.size()))
        return;
    typeListBox_->rowIndex = index;
    typeButton_->caption = typeListBox_->ItemText(static_cast<size_t>(index));
}

// ---------------------------------------------------------------------------------------------------------
// The kept sets

KeepId ViewUnitUI::GetPeriodSet(int32_t index) const {
    return index >= 0 && index < kPeriodCount ? periodSets_[static_cast<size_t>(index)] : KeepId::kNone;
}

// The common gate of the sets' due tests. The subscription id is part of it, so nothing is asked
// for a stock whose feed is not yet open, and a feed error holds the requests back until Update
// has subscribed again.
bool ViewUnitUI::SetsMayAsk() const {
    return ControlsComplete() && IsVisible() && !IsClosing() && !subscriptionId_.empty();
}

void ViewUnitUI::OnRequestFailed(int32_t status) {
    if (ControlsComplete() && IsVisible() && !IsClosing())
        ShowErrorCode(status);
}

// States one set per period and one for the net flow. All of them start on demand, so the first
// request comes from AskShownPeriod; the due tests then let only the shown period's set ask. The
// steps capture the index by value, since they run long after the loop has ended, and read
// period_, bars_ and stockNo_ live, so a new stock needs no new sets.
void ViewUnitUI::KeepPeriodSets() {
    // A layout made again states its sets again, in place of the ones before.
    keeps_.ReleaseAll();
    const std::string name = GetClassName();
    for (int32_t index = 0; index < kPeriodCount; ++index) {
        const auto slot = static_cast<size_t>(index);
        KeptData bars;
        bars.name = name + " period " + std::to_string(index);
        // The reply id comes from the same overridable source as the request, so a derived tile
        // must override PeriodReplyMessage and SendPeriodRequest together.
        bars.message = PeriodReplyMessage(index);
        bars.send = [this, index](GameCenter& center, const std::string& tag) {
            return SendPeriodRequest(index, center, tag);
        };
        bars.firstDelay = KeptSets::kOnDemand;
        if (index < kPeriodDay) {
            bars.period = kRefreshSeconds;
            // Minute requests repeat only while the market is open (and a minute past the close for the last
            // bars), and after a failure at any hour.
            bars.due = [this, slot, index] {
                return period_ == index && SetsMayAsk() &&
                       (periodFailed_[slot] || (IsNowAtOrAfter(9, 0) && IsNowAtOrBefore(13, 31)));
            };
        } else {
            // Asked once; asked again after a failure only while the period shows.
            bars.due = [this, index] { return period_ == index && SetsMayAsk(); };
        }
        // An answer lowers the failure mark before it is handed on, which puts a minute period
        // back under the market-hours limit. While the mark stands, the due test above lets that
        // period ask at any hour.
        bars.changed = [this, slot, index] {
            periodFailed_[slot] = false;
            OnPeriodAnswered(index);
        };
        bars.failed = [this, slot](int32_t status) {
            periodFailed_[slot] = true;
            OnRequestFailed(status);
        };
        periodSets_[slot] = keeps_.Keep(std::move(bars));
    }

    // Carries no step for a good answer: OnMessage applies the flow when the registry's kMsgFlow
    // arrives for this stock. The request is built from bars_, which is why AskShownPeriod holds
    // it back while they are empty.
    KeptData flow;
    flow.name = name + " net flow";
    flow.message = GameCenter::kMsgSellBuyMinutes;
    flow.send = [this](GameCenter& center, const std::string& tag) {
        return kit::AskBarsNetFlow(center, bars_, stockNo_, false, true, tag);
    };
    flow.firstDelay = KeptSets::kOnDemand;
    flow.due = [this] { return period_ == 0 && SetsMayAsk(); };
    flow.failed = [this](int32_t status) { OnRequestFailed(status); };
    flowSet_ = keeps_.Keep(std::move(flow));
}

// Keeps the three requests and their shared reply id in one table, so that SendPeriodRequest and
// PeriodReplyMessage cannot disagree. The table is static because callers hold a reference to it.
const ViewUnitUI::KLineRequests& ViewUnitUI::DayRequests() const {
    static const KLineRequests kCandleCharts{&GameCenter::RequestCandleChart10001a,
                                             &GameCenter::RequestCandleChart12181a,
                                             &GameCenter::RequestCandleChart12179a, GameCenter::kMsgCandleChart};
    return kCandleCharts;
}

bool ViewUnitUI::SendPeriodRequest(int32_t index, GameCenter& center, const std::string& tag) {
    const std::string& symbol = RequestSymbol();
    if (index >= 0 && index < kPeriodDay)
        return center.RequestMinuteKLineHistory(kPeriodMinutes[index], symbol, false, true, tag);
    const KLineRequests& requests = DayRequests();
    // An index that is no day, week or month period, a negative one included, ends as a null
    // request and the method returns false without sending.
    const KLineRequest request = index == kPeriodDay     ? requests.day
                                 : index == kPeriodWeek  ? requests.week
                                 : index == kPeriodMonth ? requests.month
                                                         : nullptr;
    return request && (center.*request)(symbol, kBarRequestCount, false, true, tag);
}

int32_t ViewUnitUI::PeriodReplyMessage(int32_t index) const {
    return index < kPeriodDay ? int32_t{GameCenter::kMsgMinuteKLineHistory} : DayRequests().reply;
}

// Answers for the day, week and month periods; the caller must not pass a minute period, which
// would fall through to the month's text. kNotYet means that the stock has no quote yet and leaves
// the question open for the next frame, kMissing leads to a request, and kHeld has already raised
// the reload.
ViewUnitUI::HeldBars ViewUnitUI::TakeHeldBars(int32_t index) {
    // What the registry already holds of the stock is rebuilt.
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    RefPtr<LumeriStock> record = registry.GetOrCreate(stockNo_);
    // Only this flag leaves the locked block. The text is a reference into the shared record, so
    // it is tested while the registry's mutex is held and not used after.
    bool stored = false;
    {
        RefMutexLock lock(registry.Mutex());
        if (!record || record->IsQuoteEmpty())
            return HeldBars::kNotYet;
        const std::string& text = index == kPeriodDay    ? record->destText3202
                                  : index == kPeriodWeek ? record->destText3203
                                                         : record->destText3204;
        stored = !text.empty();
    }
    if (!stored)
        return HeldBars::kMissing;
    reloadPending_ = true;
    return HeldBars::kHeld;
}

// Sends nothing itself: the flag is read by AskShownPeriod once the tile is subscribed. The net
// flow's flag is lowered because its span comes from bars that are about to be asked for again.
void ViewUnitUI::AskPeriodAgain() {
    periodAsk_ = true;
    flowAsk_ = false;
}

void ViewUnitUI::AskShownPeriod() {
    if (period_ < 0 || period_ >= kPeriodCount)
        return;
    // The flag falls only when the answer is final. With kNotYet it stays up and the question is
    // put again next frame. Minute periods skip the look at held bars and are requested at once.
    if (periodAsk_) {
        const HeldBars held = period_ >= kPeriodDay ? TakeHeldBars(period_) : HeldBars::kMissing;
        if (held != HeldBars::kNotYet) {
            periodAsk_ = false;
            if (held == HeldBars::kMissing)
                KeptSets::AskNow(periodSets_[static_cast<size_t>(period_)]);
        }
    }
    // The net flow is asked for the span of the 1-minute bars, so it waits for them.
    if (flowAsk_ && period_ == 0 && !bars_.empty()) {
        flowAsk_ = false;
        KeptSets::AskNow(flowSet_);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The frame's update

void ViewUnitUI::Update(float dt) {
    // The base runs even when controls are missing; the rest needs them all.
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    // Everything that reads the stock is inside this test, so a tile without an item, or one that
    // is closing, neither reloads nor subscribes.
    StockInfo* item = LiveStock();
    if (item) {
        if (reloadPending_) {
            ReloadSeries();
            reloadPending_ = false;
        }
        // Subscribing and asking fall in different frames: the frame that obtains the id shows the
        // quote already at hand, and the next one starts with AskShownPeriod. If the subscription
        // fails the id stays empty, and the attempt is repeated in the following frame.
        if (subscriptionId_.empty()) {
            quoteWatch_.Watch(stockNo_);
            std::string id;
            if (kit::StockSubscribeSlot::Current()(stockNo_, id)) {
                item->RefreshQuote();
                UpdateRealTimeText();
                subscriptionId_ = id;
            }
        } else {
            AskShownPeriod();
        }
        ApplyWatchedQuote(*item);
    }
    // Outside the item test, because the legend needs only the bars already loaded.
    ShowPendingLegend();
}

// Brings the quote to the screen on the live beat rather than for each change, so several changes
// between two beats cost one redraw.
void ViewUnitUI::ApplyWatchedQuote(StockInfo& item) {
    if (!kit::OnLiveBeat(*this))
        return;
    // Taken before the subscription test, so the watch is read on each beat, subscribed or not.
    const uint32_t changes = quoteWatch_.Take();
    if (subscriptionId_.empty() || !(changes & LumeriStockRegistry::ChangeOf(LumeriStockRegistry::kMsgQuote)))
        return;
    item.RefreshQuote();
    // Only day, week and month bars take the live quote here, with the indicators of the last bar
    // following it. Minute bars are reloaded instead, when OnMessage hears their own bar messages.
    if (period_ >= kPeriodDay) {
        MergeLiveQuote();
        UpdateLastBarIndicators(bars_);
    }
    UpdateRealTimeText();
}

// Shows the legend of the bar noted by the cursor, once: the index goes back to -1, meaning none,
// before it is used. The bars may have been rebuilt since it was noted, so an index past their end
// is dropped. Bar 0 has no earlier bar and passes null.
void ViewUnitUI::ShowPendingLegend() {
    if (pendingLegendBar_ < 0)
        return;
    const int32_t k = pendingLegendBar_;
    pendingLegendBar_ = -1;
    if (k < static_cast<int32_t>(bars_.size()))
        UpdateLegend(&bars_[static_cast<size_t>(k)], k > 0 ? &bars_[static_cast<size_t>(k - 1)] : nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Showing

void ViewUnitUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!ControlsComplete())
        return;
    if (!visible) {
        // Only this stock's stored texts go: the other tiles and pages keep theirs.
        if (!stockNo_.empty()) {
            LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
            // Looks the record up without creating one: a stock the registry does not hold has no
            // texts to drop. The clearing itself is done under the registry's mutex.
            if (RefPtr<LumeriStock> record = registry.Find(stockNo_)) {
                RefMutexLock lock(registry.Mutex());
                record->ClearHistory();
            }
        }
        return;
    }
    std::string name;
    if (const StockInfo* item = LiveStock()) {
        // The first character of each link tells OnNameLink which page to open: "1=" stands before
        // the stock number and "2=" before the class code. Change the two places together.
        GetText(name, kUnitTextStockName, item->stockName, item->stockNo);
        SetLines(nameViewer_,
                 {"<b>",
                  "<a href=\"1=" + item->stockNo + "\">" + name + "</a> <a href=\"2=" + item->classifyCode +
                      "\"><font color=\"#10a9cf\">" + item->classification + "</font></a>",
                  "</b>"});
    } else {
        SetLines(nameViewer_, {});
    }
    SetLines(fundsViewer_, {});
    SetSize(bgPanel_->width, bgPanel_->height);
    dateListBox_->rowIndex = period_;
    dateListBox_->Hide();
    stack_.SetHeld(false);
    stack_.DropCursor();
    pendingLegendBar_ = -1;
    // Showing runs the same path as a pick from the list, with the row just set to the current
    // period. SelectPeriod thereby empties the bars and raises a reload and a new question, which
    // is needed because hiding dropped the stored texts.
    OnDateListPick(dateListBox_, VCEventArgs());
}

// ---------------------------------------------------------------------------------------------------------
// Messages

bool ViewUnitUI::IsForThisStock(const UIMessage& message) const {
    // The text is compared with the subscription id, not the stock number. The test for an empty
    // id keeps an unsubscribed tile from matching a message whose text is empty.
    return !subscriptionId_.empty() && message.text && *message.text == subscriptionId_;
}

// A hidden or incomplete tile drops the message here, without passing it to the base. Otherwise
// the base gets whatever is not marked handled, so the cases for errors and the day reset reach it
// too.
void ViewUnitUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible() || !ControlsComplete())
        return;
    switch (message.id) {
    case LumeriStockStomp::kMsgError:
        // Update subscribes again in the next frame; until then SetsMayAsk is false and messages
        // for the old id no longer match.
        subscriptionId_.clear();
        break;
    case LumeriStockRegistry::kMsgMinuteBar1:
        if (period_ == 0 && IsForThisStock(message)) {
            reloadPending_ = true;
            *handled = true;
        }
        break;
    case LumeriStockRegistry::kMsgFlow:
        if (period_ == 0 && IsForThisStock(message)) {
            ApplyFundsFlow();
            *handled = true;
        }
        break;
    case LumeriStockRegistry::kMsgMinuteBar5:
    case LumeriStockRegistry::kMsgMinuteBar15:
    case LumeriStockRegistry::kMsgMinuteBar30:
    case LumeriStockRegistry::kMsgMinuteBar60:
    case LumeriStockRegistry::kMsgKLine1:
    case LumeriStockRegistry::kMsgKLine2:
    case LumeriStockRegistry::kMsgKLine3:
        // The period is worked out from the message id, so the ids must follow kMsgFlow without
        // gaps and in the order of the periods: the id three past kMsgFlow reloads period 3. A
        // message for a period not shown is left unhandled.
        if (period_ == message.id - LumeriStockRegistry::kMsgFlow && IsForThisStock(message)) {
            reloadPending_ = true;
            *handled = true;
        }
        break;
    case GameCenter::kMsgCandleChart:
    case GameCenter::kMsgSellBuyMinutes:
        // The tile's sets hear their own replies; the messages are still taken while the tile shows.
        *handled = true;
        break;
    case kMsgWheel:
        OnWheelMessage(message, handled);
        break;
    case kMsgDayReset:
        AskPeriodAgain();
        break;
    default:
        break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

void ViewUnitUI::OnWheelMessage(const UIMessage& message, bool* handled) {
    // p1 carries the address of two integers, x then y, in the container's coordinates; it is read
    // only during this call.
    const auto* point = reinterpret_cast<const int32_t*>(message.p1);
    UIManager* manager = GetManager();
    VCContainer* container = manager ? manager->GetContainer() : nullptr;
    if (!point || !container)
        return;
    // The wheel counts only over the three chart panels. Elsewhere handled stays as it was, and
    // OnMessage passes the message on to the base. Over a panel it is taken even when there are no
    // bars to zoom.
    VisualComponent* over = container->HitTest(point[0], point[1]);
    if (over != chartPanel_ && over != fundsPanel_ && over != volumePanel_)
        return;
    *handled = true;
    const int32_t n = static_cast<int32_t>(bars_.size());
    if (n == 0)
        return;
    // Whole steps (p2 carries the signed delta x 100): at least ten slots and never more than bars, the
    // newest bar in view kept where it was.
    const int64_t steps = static_cast<int64_t>(message.p2) / 100;
    stack_.Zoom(n, static_cast<float>(steps), chartPanel_->width);
    UpdateLabels();
    // Zooming changes the slots' width, so the slot under the pointer must be picked again. The
    // point is first turned into the panel's own coordinates, as the mouse handlers deliver it.
    if (stack_.CursorOn()) {
        pointerX_ = point[0] - over->left;
        pointerY_ = point[1] - over->top;
        PlaceCursorAt();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Input

void ViewUnitUI::OnScroll(VisualComponent*, const VCEventArgs&) {
    // The stack takes the bar's position first, since the labels are made for the window it then
    // shows.
    stack_.FollowScrollBar();
    UpdateLabels();
}

void ViewUnitUI::OnChartMouseMove(VisualComponent*, const VCEventArgs& args) {
    if (!stack_.CursorOn())
        return;
    pointerX_ = args.x;
    pointerY_ = args.y;
    PlaceCursorAt();
}

// The stack decides whether this double click sets a cursor. If not, the legend goes back to the
// latest bar and the pointer position is left untouched.
void ViewUnitUI::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    if (!stack_.ClickPlacesCursor()) {
        ShowLatestLegend();
        return;
    }
    pointerX_ = args.x;
    pointerY_ = args.y;
    PlaceCursorAt();
}

// Turns the last pointer x into a slot; y plays no part in the choice. With no bars, or no slot
// under the pointer, the cursor stays where it was. SetCursor must come before
// UpdateCursorPosition, which reads the slot back from the stack.
void ViewUnitUI::PlaceCursorAt() {
    if (bars_.empty() || !chartPanel_)
        return;
    const std::optional<int32_t> slot = stack_.PickedSlot(
        static_cast<float>(pointerX_), static_cast<float>(chartPanel_->width), bars_.size());
    if (!slot)
        return;
    stack_.SetCursor(true, *slot);
    UpdateCursorPosition();
    stack_.SetHeld(true);
}

void ViewUnitUI::UpdateCursorPosition() {
    // Only noted here: Update shows the legend through ShowPendingLegend, so many mouse moves
    // within a frame rebuild it once.
    pendingLegendBar_ = BarIndexOfSlot(stack_.CursorSlot());
    cursorX_ = static_cast<int32_t>(stack_.SlotCentre(stack_.CursorSlot()));
}

void ViewUnitUI::FitDropDown(VCListBox* list) const {
    // The tile's scaling shrinks a list but not its rows, which keep the font's height: it takes every row and
    // column again, as far as the tile reaches below it. Rows too high for that room share it, so every item
    // shows (the list is as long as its items, and a scrolled-off period could not be picked).
    list->autoItemHeight = true;
    list->Update();
    // The room runs from the list's top to the tile's bottom, but is at least one row high. With
    // 270 of room, no header and eight rows of 40, the 320 needed do not fit, so automatic height
    // is switched off and a row becomes 270 / 8 = 33. The list's height then ends between 264 and
    // 270.
    const int32_t room = std::max(list->itemHeight, UnitBottom(bgPanel_) - list->top);
    const int32_t header = list->GetContentHeight(true) - list->GetContentHeight(false);
    const int32_t rows = std::max(1, list->GetRowCount());
    if (list->GetContentHeight(true) > room) {
        list->autoItemHeight = false;
        list->itemHeight = std::max(1, (room - header) / rows);
    }
    list->height = std::min(std::max(list->height, list->GetContentHeight(true)), room);
    // The width only grows, so a column wider than the scaled list is not cut off.
    list->width = std::max(list->width, list->GetTotalColumnWidth());
}

void ViewUnitUI::OnDateTimeButton(VisualComponent*, const VCEventArgs&) {
    FitDropDown(dateListBox_);
    // The arrow button's down state doubles as the record of whether the list is open. The caption
    // button and the arrow share this handler, so either one opens or closes it, and a pick must
    // reset the state as OnDateListPick does.
    kit::Show(dateListBox_, !dateTimeArrowButton_->down);
    dateTimeArrowButton_->down = !dateTimeArrowButton_->down;
}

void ViewUnitUI::OnDateListPick(VisualComponent*, const VCEventArgs&) {
    // A press that hits no row leaves the period alone but still closes the list.
    const int32_t index = dateListBox_->rowIndex;
    if (index >= 0 && index < static_cast<int32_t>(dateListBox_->items.size()))
        SelectPeriod(index);
    dateListBox_->Hide();
    dateTimeArrowButton_->down = false;
}

void ViewUnitUI::OnTypeButton(VisualComponent*, const VCEventArgs&) {
    FitDropDown(typeListBox_);
    // Works as OnDateTimeButton does, with the type arrow's down state telling whether the list is
    // open.
    kit::Show(typeListBox_, !typeArrowButton_->down);
    typeArrowButton_->down = !typeArrowButton_->down;
}

void ViewUnitUI::OnTypeListPick(VisualComponent*, const VCEventArgs&) {
    const int32_t index = typeListBox_->rowIndex;
    if (index >= 0 && index < static_cast<int32_t>(typeListBox_->items.size()))
        typeButton_->caption = typeListBox_->ItemText(static_cast<size_t>(index));
    typeListBox_->Hide();
    typeArrowButton_->down = false;
}

void ViewUnitUI::OnDeleteButton(VisualComponent*, const VCEventArgs&) {
    if (owner_ && !stockNo_.empty())
        owner_->RemoveStockFromGroup(stockNo_);
}

void ViewUnitUI::OnSearchButton(VisualComponent*, const VCEventArgs&) {
    if (stockNo_.empty())
        return;
    // The owner reads the number while the message is dispatched, so a copy on the stack lasts long enough.
    const std::string number = stockNo_;
    SendMessage(screenmsg::kMsgOpenDetail, reinterpret_cast<uint64_t>(number.c_str()), kDetailMode);
}

void ViewUnitUI::OnNameLink(VisualComponent*, const VCEventArgs& args) {
    const std::string_view href = args.text ? std::string_view(args.text) : std::string_view();
    PageHost* host = GetHost();
    // The shortest link taken is a page digit, one separator and one more character. Missing link
    // text has become an empty view above and ends here too.
    if (href.size() < 3 || !host || stockNo_.empty())
        return;
    // The link names the page; the stock is always the tile's own, whatever the link carries.
    if (href[0] == '1')
        host->ShowStockInPageframe(stockNo_);
    else if (href[0] == '2')
        host->OpenStockIndustryPage(stockNo_);
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void ViewUnitUI::OnResize(int32_t width, int32_t height) {
    if (!ControlsComplete()) {
        CustomUI::OnResize(width, height);
        return;
    }
    // Without a host the given size serves as the page; with one, the host's rectangle sets the
    // scale.
    int32_t page[4] = {0, 0, width, height};
    if (PageHost* host = GetHost())
        host->GetPageRect(page, true);
    ScaleLayout(page[2] - page[0], page[3] - page[1], kDesignWidth, kDesignHeight);
    // A cell smaller than the tile at the page's scale gets the tile scaled down to it, so rows never overlap.
    double fit = 1.0;
    // A requested size of 0 or less sets no limit. Otherwise the tighter direction wins: a panel
    // 400 wide for a cell of 300 gives 0.75, one 200 high for a cell of 180 gives 0.9, and 0.75 is
    // kept.
    if (requestedWidth_ > 0 && bgPanel_->width > requestedWidth_)
        fit = std::min(fit, static_cast<double>(requestedWidth_) / bgPanel_->width);
    if (requestedHeight_ > 0 && bgPanel_->height > requestedHeight_)
        fit = std::min(fit, static_cast<double>(requestedHeight_) / bgPanel_->height);
    if (fit < 1.0)
        ScaleLayout(static_cast<int32_t>((page[2] - page[0]) * fit), page[3] - page[1], kDesignWidth, kDesignHeight);

    // After any shrinking the background is stretched to fill the cell. The controls are not
    // scaled with it, so the steps below move or widen them by hand.
    bgPanel_->width = std::max(bgPanel_->width, requestedWidth_);
    bgPanel_->height = std::max(bgPanel_->height, requestedHeight_);
    SetSize(bgPanel_->width, bgPanel_->height);

    // The right-hand buttons keep their distance from the right edge.
    const int32_t r = Right(minPanel_);
    const int32_t bgRight = Right(bgPanel_);
    deleteButton_->left = deleteButton_->left - r + bgRight;
    searchButton_->left = searchButton_->left - r + bgRight;
    // The name line stops one button's width short of the search button.
    nameViewer_->width = std::max(0, searchButton_->left - searchButton_->width - nameViewer_->left);

    VisualComponent** mp = mainPanels_.data();
    // The left margin m is repeated on the right. With the background from 0 to 400, a margin of 4
    // and a right-hand piece 20 wide, x is 376. Pieces 2 and 5 stretch to x + m, here 380, so they
    // reach under the right-hand pieces by the margin.
    const int32_t m = mp[0]->left - bgPanel_->left;
    const int32_t x = bgRight - (mp[1]->width + m);
    mp[1]->left = x;
    mp[4]->left = x;
    mp[2]->width = std::max(0, x + m - mp[2]->left);
    mp[5]->width = std::max(0, x + m - mp[5]->left);
    // Pieces 3, 4 and 5 form the bottom row and share one top, taken from piece 3's height. Piece
    // 6 fills what lies between piece 0 and that row.
    const int32_t y = UnitBottom(bgPanel_) - mp[3]->height;
    mp[3]->top = y;
    mp[4]->top = y;
    mp[5]->top = y;
    mp[6]->top = UnitBottom(mp[0]);
    mp[6]->height = std::max(0, mp[5]->top - UnitBottom(mp[0]));

    // Must follow the frame pieces, whose positions it reads, and precede the scroll bar, whose
    // page size is the chart width it sets.
    LayoutPanels();

    scrollBar_->top = mp[5]->top;
    scrollBar_->width = std::max(0, bgPanel_->width - (2 * m + scrollBar_->left));
    scrollBar_->pageSize = std::max(1, chartPanel_->width);

    // The texts are formatted again only now, since their wrapping and font depend on the widths
    // just set.
    nameViewer_->Reformat(false, 0);
    FitLegend(*fundsViewer_, fundsViewerFontSize_, 0);
    FitLegend(*volumeViewer_, volumeViewerFontSize_, 0);
    FitQuoteLine();
    FitLegend(*priceViewer_, priceViewerFontSize_, WidthBeforeAxis(*priceViewer_));

    // The layout now stands at the origin: the home position applies from here.
    GetControls()->ClearOffset();
    SetAnchor(0, 0);
    SetSize(bgPanel_->width, bgPanel_->height);
    // Reloads at once rather than through reloadPending_, which Update would act on only with a
    // live stock.
    ReloadSeries();
}

// Shares out the height between the price legend and the bottom frame row. SelectPeriod calls it
// as well as OnResize, because the net-flow panel comes and goes with the period.
void ViewUnitUI::LayoutPanels() {
    if (!ControlsComplete())
        return;
    const VisualComponent* b = bgPanel_;
    // Width from piece 6's left edge to the background's right edge less the left margin. A
    // background at 0 and 400 wide, with pieces 0 and 6 both at 4, gives 392.
    const int32_t w = std::max(0, 2 * b->left + b->width - mainPanels_[0]->left - mainPanels_[6]->left);
    mainPanels_[6]->width = w;
    volumeViewer_->width = w;
    priceViewer_->width = w;
    const bool withFunds = fundsPanel_->visible;
    if (withFunds)
        fundsViewer_->width = w;
    // The part that does not stretch: everything down to the price legend's bottom, then the
    // captions and the date row. The net-flow caption counts only while its panel shows.
    const int32_t fixed = UnitBottom(priceViewer_) + (withFunds ? fundsViewer_->height : 0) +
                          volumeViewer_->height + dateLabel_->height;
    const int32_t free = std::max(0, mainPanels_[5]->top - fixed);
    // The panels stop where the axis label column starts, so prices are not drawn over their own
    // scale.
    const int32_t x = std::max(0, Right(b) - (numLabel_->width + chartPanel_->left));
    for (VCPanel* panel : {chartPanel_, fundsPanel_, volumePanel_})
        panel->width = x;
    numLabel_->left = Right(b) - numLabel_->width;
    // The quote line ends where the price axis begins, over the chart's right edge: its right-aligned
    // numbers stood over the axis labels before.
    realTimeViewer_->width = std::max(0, numLabel_->left - realTimeViewer_->left);
    // With 200 free the panels get 100, 50 and 50, or 133 and 66 without the net flow.
    // Whole-number division may leave a few pixels unused above the bottom row, but the panels do
    // not run past their share.
    if (withFunds) {
        chartPanel_->height = free / 2;
        fundsPanel_->height = free / 4;
        volumePanel_->height = free / 4;
    } else {
        chartPanel_->height = (2 * free) / 3;
        volumePanel_->height = free / 3;
    }
    // From the price legend down, each directly below the one before.
    int32_t top = UnitBottom(priceViewer_);
    // The order of this list is the order on screen. The net-flow pair is left out when hidden, so
    // the volume caption moves up directly below the chart.
    std::vector<VisualComponent*> column = {chartPanel_};
    if (withFunds) {
        column.push_back(fundsViewer_);
        column.push_back(fundsPanel_);
    }
    column.push_back(volumeViewer_);
    column.push_back(volumePanel_);
    column.push_back(dateLabel_);
    for (VisualComponent* control : column) {
        control->top = top;
        top += control->height;
    }
}
