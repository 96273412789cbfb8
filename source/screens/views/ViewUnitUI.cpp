// The quote unit tile's frame: construction, controls, periods and their kept sets, the per-frame update,
// messages, user input and the panel layout.
#include "screens/views/ViewUnitUI.h"
#include "screens/stock/ScreenMessages.h"

#include <algorithm>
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
#include "screens/stock/StockInfo.h"
#include "screens/views/UnitTileKit.h"
#include "screens/views/QuoteTileOwner.h"
#include "ui/UIManager.h"

namespace {

constexpr int32_t kUnitTextStockName = 99;
constexpr int32_t kUnitTextFirstColour = 7001;

using tilekit::kPeriodMinutes;
using tilekit::SetLines;

ViewUnitUI::Subscriber& StockSubscriber() {
    static ViewUnitUI::Subscriber subscriber = &LumeriStockStomp::SubscribeSymbol;
    return subscriber;
}

// A list entry as a caption: the layout's lists keep each entry's line end.
std::string ItemText(const VCListBox* list, int32_t index) {
    std::string text = list->items[static_cast<size_t>(index)];
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

int32_t UnitBottom(const VisualComponent* control) {
    return control->top + control->height;
}

int32_t Right(const VisualComponent* control) {
    return control->left + control->width;
}

}  // namespace

void ViewUnitUI::SetSubscriber(Subscriber subscriber) {
    StockSubscriber() = subscriber ? subscriber : &LumeriStockStomp::SubscribeSymbol;
}

// ---------------------------------------------------------------------------------------------------------
// Life

ViewUnitUI::ViewUnitUI() : CustomUI() {
    colours.fill(ColorValue{0.0f, 0.0f, 0.0f, 1.0f});
}

ViewUnitUI::~ViewUnitUI() = default;

bool ViewUnitUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void ViewUnitUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    bgPanel = kit::Bind(this, "BgPanel");
    minPanel = kit::Bind(this, "MinPanel");
    scrollBar = kit::Bind<VCScrollBar>(this, "ScrollBar", &ViewUnitUI::OnScroll, kHandlerChange);
    trianglePanel = kit::Bind(this, "TrianglePanel");
    for (int32_t i = 0; i < kMainPanelCount; ++i)
        mainPanels[static_cast<size_t>(i)] = kit::Bind(this, "MainPanel" + std::to_string(i));
    chartPanel = kit::Bind<VCPanel>(this, "ChartPanel", &ViewUnitUI::PaintChartPanel, kHandlerPaint);
    fundsPanel = kit::Bind<VCPanel>(this, "FundsPanel", &ViewUnitUI::PaintFundsPanel, kHandlerPaint);
    volumePanel = kit::Bind<VCPanel>(this, "VolumePanel", &ViewUnitUI::HandleVolumePaint, kHandlerPaint);
    for (VCPanel* panel : {chartPanel, fundsPanel, volumePanel}) {
        kit::BindHandler(panel, this, &ViewUnitUI::OnChartMouseMove, kHandlerMouseMove);
        kit::BindHandler(panel, this, &ViewUnitUI::OnChartDoubleClick, kHandlerDoubleClick);
    }
    numLabel = kit::Bind<VCLabel>(this, "NumLabel");
    dateLabel = kit::Bind<VCLabel>(this, "DateLabel");
    xPanel = kit::Bind(this, "XPanel");
    xLabel = kit::Bind(this, "XLabel");
    deleteButton = kit::Bind<VCButton>(this, "DeleteButton", &ViewUnitUI::OnDeleteButton);
    searchButton = kit::Bind<VCButton>(this, "SearchButton", &ViewUnitUI::OnSearchButton);
    dateTimeButton = kit::Bind<VCButton>(this, "DateTimeButton", &ViewUnitUI::OnDateTimeButton);
    dateTimeArrowButton = kit::Bind<VCButton>(this, "DateTimeArrawButton", &ViewUnitUI::OnDateTimeButton);
    dateListBox = kit::Bind<VCListBox>(this, "DateListBox", &ViewUnitUI::OnDateListPick, kHandlerMouseDown);
    typeButton = kit::Bind<VCButton>(this, "TypeButton", &ViewUnitUI::OnTypeButton);
    typeArrowButton = kit::Bind<VCButton>(this, "TypeArrawButton", &ViewUnitUI::OnTypeButton);
    typeListBox = kit::Bind<VCListBox>(this, "TypeListBox", &ViewUnitUI::OnTypeListPick, kHandlerMouseDown);
    nameViewer = kit::Bind<VCHTMLViewer>(this, "NameViewer", &ViewUnitUI::OnNameLink, kHandlerLink);
    realTimeViewer = kit::Bind<VCHTMLViewer>(this, "RealTimeViewer");
    priceViewer = kit::Bind<VCHTMLViewer>(this, "PriceViewer");
    fundsViewer = kit::Bind<VCHTMLViewer>(this, "FundsViewer");
    volumeViewer = kit::Bind<VCHTMLViewer>(this, "VolumeViewer");
    kit::AnchorTo(this, bindings);

    // Every control the tile lays out, draws or reads unchecked.
    kit::Required required = {
        {"BgPanel", bgPanel},
        {"MinPanel", minPanel},
        {"ScrollBar", scrollBar},
        {"TrianglePanel", trianglePanel},
        {"ChartPanel", chartPanel},
        {"FundsPanel", fundsPanel},
        {"VolumePanel", volumePanel},
        {"NumLabel", numLabel},
        {"DateLabel", dateLabel},
        {"XPanel", xPanel},
        {"XLabel", xLabel},
        {"DeleteButton", deleteButton},
        {"SearchButton", searchButton},
        {"DateTimeButton", dateTimeButton},
        {"DateTimeArrawButton", dateTimeArrowButton},
        {"DateListBox", dateListBox},
        {"TypeButton", typeButton},
        {"TypeArrawButton", typeArrowButton},
        {"TypeListBox", typeListBox},
        {"NameViewer", nameViewer},
        {"RealTimeViewer", realTimeViewer},
        {"PriceViewer", priceViewer},
        {"FundsViewer", fundsViewer},
        {"VolumeViewer", volumeViewer},
    };
    kit::RequireAll(required, "MainPanel", mainPanels);
    RequireControls(required);

    for (int32_t k = 0; k < kColourCount; ++k) {
        std::string text;
        colours[static_cast<size_t>(k)] = ParseColorText(GetText(text, kUnitTextFirstColour + k));
    }
    if (ControlsComplete())
        KeepPeriodSets();
}

void ViewUnitUI::OnClose() {
    keeps_.ReleaseAll();
    // The creator may free the item as soon as the tile is closed; nothing from here on reads it.
    stock = nullptr;
    CustomUI::OnClose();
}

void ViewUnitUI::OnChildClosed(UI* child, int32_t result) {
    CustomUI::OnChildClosed(child, result);
}

StockInfo* ViewUnitUI::LiveStock() const {
    return stock && !IsClosing() ? stock : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Stock and periods

void ViewUnitUI::SetStock(StockInfo* newStock) {
    stock = newStock;
    stockNo = newStock ? newStock->stockNo : std::string();
    subscriptionId.clear();
    AskPeriodAgain();
    period = 0;
    reloadPending = false;
}

void ViewUnitUI::SelectPeriod(int32_t index) {
    if (!ControlsComplete())
        return;
    dateListBox->rowIndex = index;
    if (index < 0 || index >= static_cast<int32_t>(dateListBox->items.size()) || index >= kPeriodCount)
        return;
    period = index;
    dateTimeButton->caption = ItemText(dateListBox, index);
    reloadPending = true;
    AskPeriodAgain();
    visibleBars = kDefaultVisibleBars;
    scrolledBack = false;
    bars.clear();
    pendingLegendBar = -1;
    kit::Show(fundsPanel, period == 0);
    kit::Show(fundsViewer, period == 0);
    LayoutPanels();
}

void ViewUnitUI::SetChartType(int32_t index) {
    chartType = index;
    if (!ControlsComplete() || index < 0 || index >= static_cast<int32_t>(typeListBox->items.size()))
        return;
    typeListBox->rowIndex = index;
    typeButton->caption = ItemText(typeListBox, index);
}

// ---------------------------------------------------------------------------------------------------------
// The kept sets

KeepId ViewUnitUI::GetPeriodSet(int32_t index) const {
    return index >= 0 && index < kPeriodCount ? periodSets_[static_cast<size_t>(index)] : KeepId::kNone;
}

bool ViewUnitUI::SetsMayAsk() const {
    return ControlsComplete() && IsVisible() && !IsClosing() && !subscriptionId.empty();
}

void ViewUnitUI::OnRequestFailed(int32_t status) {
    if (ControlsComplete() && IsVisible() && !IsClosing())
        ShowErrorCode(status);
}

void ViewUnitUI::KeepPeriodSets() {
    // A layout made again states its sets again, in place of the ones before.
    keeps_.ReleaseAll();
    const std::string name = GetClassName();
    for (int32_t index = 0; index < kPeriodCount; ++index) {
        const auto slot = static_cast<size_t>(index);
        KeptData bars;
        bars.name = name + " period " + std::to_string(index);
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
                return period == index && SetsMayAsk() &&
                       (periodFailed_[slot] || (IsNowAtOrAfter(9, 0) && IsNowAtOrBefore(13, 31)));
            };
        } else {
            // Asked once; asked again after a failure only while the period shows.
            bars.due = [this, index] { return period == index && SetsMayAsk(); };
        }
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

    KeptData flow;
    flow.name = name + " net flow";
    flow.message = GameCenter::kMsgSellBuyMinutes;
    flow.send = [this](GameCenter& center, const std::string& tag) {
        // The first and the last bar's dates, yyyy/mm/dd without the separators.
        auto eightDigits = [](const std::string& pickDate) {
            return pickDate.size() >= 10 ? pickDate.substr(0, 4) + pickDate.substr(5, 2) + pickDate.substr(8, 2)
                                         : std::string();
        };
        if (bars.empty())
            return false;
        const std::string from = eightDigits(bars.front().pickDate);
        const std::string to = eightDigits(bars.back().pickDate);
        return !from.empty() && !to.empty() && center.RequestSellBuyMinutes(from, to, stockNo, false, true, tag);
    };
    flow.firstDelay = KeptSets::kOnDemand;
    flow.due = [this] { return period == 0 && SetsMayAsk(); };
    flow.failed = [this](int32_t status) { OnRequestFailed(status); };
    flowSet_ = keeps_.Keep(std::move(flow));
}

bool ViewUnitUI::SendPeriodRequest(int32_t index, GameCenter& center, const std::string& tag) {
    if (index >= 0 && index < kPeriodDay)
        return center.RequestMinuteKLineHistory(kPeriodMinutes[index], stockNo, false, true, tag);
    if (index == kPeriodDay)
        return center.RequestCandleChart10001a(stockNo, kBarRequestCount, false, true, tag);
    if (index == kPeriodWeek)
        return center.RequestCandleChart12181a(stockNo, kBarRequestCount, false, true, tag);
    return index == kPeriodMonth && center.RequestCandleChart12179a(stockNo, kBarRequestCount, false, true, tag);
}

int32_t ViewUnitUI::PeriodReplyMessage(int32_t index) const {
    return index < kPeriodDay ? int32_t{GameCenter::kMsgMinuteKLineHistory} : int32_t{GameCenter::kMsgCandleChart};
}

ViewUnitUI::HeldBars ViewUnitUI::TakeHeldBars(int32_t index) {
    // What the registry already holds of the stock is rebuilt.
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    RefPtr<LumeriStock> record = registry.GetOrCreate(stockNo);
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
    reloadPending = true;
    return HeldBars::kHeld;
}

void ViewUnitUI::AskPeriodAgain() {
    periodAsk_ = true;
    flowAsk_ = false;
}

void ViewUnitUI::AskShownPeriod() {
    if (period < 0 || period >= kPeriodCount)
        return;
    if (periodAsk_) {
        const HeldBars held = period >= kPeriodDay ? TakeHeldBars(period) : HeldBars::kMissing;
        if (held != HeldBars::kNotYet) {
            periodAsk_ = false;
            if (held == HeldBars::kMissing)
                KeptSets::AskNow(periodSets_[static_cast<size_t>(period)]);
        }
    }
    // The net flow is asked for the span of the 1-minute bars, so it waits for them.
    if (flowAsk_ && period == 0 && !bars.empty()) {
        flowAsk_ = false;
        KeptSets::AskNow(flowSet_);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The frame's update

void ViewUnitUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    StockInfo* item = LiveStock();
    if (item) {
        if (reloadPending) {
            ReloadSeries();
            reloadPending = false;
        }
        if (subscriptionId.empty()) {
            std::string id;
            if (StockSubscriber()(stockNo, id)) {
                item->RefreshQuote();
                UpdateRealTimeText();
                subscriptionId = id;
            }
        } else {
            AskShownPeriod();
        }
        // Each refresh of the registry reaches the tile as a message, and the next update rebuilds.
    }
    ShowPendingLegend();
}

void ViewUnitUI::ShowPendingLegend() {
    if (pendingLegendBar < 0)
        return;
    const int32_t k = pendingLegendBar;
    pendingLegendBar = -1;
    if (k < static_cast<int32_t>(bars.size()))
        UpdateLegend(&bars[static_cast<size_t>(k)], k > 0 ? &bars[static_cast<size_t>(k - 1)] : nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Showing

void ViewUnitUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!ControlsComplete())
        return;
    if (!visible) {
        // Only this stock's stored texts go: the other tiles and pages keep theirs.
        if (!stockNo.empty()) {
            LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
            if (RefPtr<LumeriStock> record = registry.Find(stockNo)) {
                RefMutexLock lock(registry.Mutex());
                record->ClearHistory();
            }
        }
        return;
    }
    std::string name;
    if (const StockInfo* item = LiveStock()) {
        GetText(name, kUnitTextStockName, item->stockName, item->stockNo);
        SetLines(nameViewer, {"<b>",
                              "<a href=\"1=" + item->stockNo + "\">" + name + "</a> <a href=\"2=" +
                                  item->classifyCode + "\"><font color=\"#10a9cf\">" + item->classification +
                                  "</font></a>",
                              "</b>"});
    } else {
        SetLines(nameViewer, {});
    }
    SetLines(fundsViewer, {});
    SetSize(bgPanel->width, bgPanel->height);
    dateListBox->rowIndex = period;
    dateListBox->Hide();
    scrolledBack = false;
    cursorShown = false;
    pendingLegendBar = -1;
    cursorIndex = -1;
    OnDateListPick(dateListBox, VCEventArgs());
}

// ---------------------------------------------------------------------------------------------------------
// Messages

bool ViewUnitUI::IsForThisStock(const UIMessage& message) const {
    return !subscriptionId.empty() && message.text && *message.text == subscriptionId;
}

void ViewUnitUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible() || !ControlsComplete())
        return;
    switch (message.id) {
    case LumeriStockRegistry::kMsgQuote:
        if (StockInfo* item = LiveStock(); item && IsForThisStock(message)) {
            item->RefreshQuote();
            if (period > 4) {
                MergeLiveQuote();
                UpdateLastBarIndicators(bars);
            }
            UpdateRealTimeText();
        }
        break;
    case LumeriStockStomp::kMsgError:
        subscriptionId.clear();
        break;
    case LumeriStockRegistry::kMsgMinuteBar1:
        if (period == 0 && IsForThisStock(message)) {
            reloadPending = true;
            *handled = true;
        }
        break;
    case LumeriStockRegistry::kMsgFlow:
        if (period == 0 && IsForThisStock(message)) {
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
        if (period == message.id - LumeriStockRegistry::kMsgFlow && IsForThisStock(message)) {
            reloadPending = true;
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
    const auto* point = reinterpret_cast<const int32_t*>(message.p1);
    UIManager* manager = GetManager();
    VCContainer* container = manager ? manager->GetContainer() : nullptr;
    if (!point || !container)
        return;
    VisualComponent* over = container->HitTest(point[0], point[1]);
    if (over != chartPanel && over != fundsPanel && over != volumePanel)
        return;
    *handled = true;
    const int32_t n = static_cast<int32_t>(bars.size());
    if (n == 0)
        return;
    const int32_t c = visibleBars;
    const int32_t p = ScrollPosition();
    const int64_t delta = static_cast<int64_t>(message.p2) / 100;  // signed: p2 carries delta x 100
    // At least ten slots, and never more slots than bars: a short series fills the view.
    int64_t e = std::max<int64_t>(0, c - delta);
    if (e <= kFewestVisibleBars - 1)
        e = kFewestVisibleBars;
    e = std::min<int64_t>(e, n);
    visibleBars = static_cast<int32_t>(e);
    barWidth = visibleBars > 0 ? static_cast<float>(chartPanel->width) / static_cast<float>(visibleBars) : 0.0f;
    scrollBar->max = std::max(0, n - visibleBars);
    // The newest bar in view stays where it was.
    scrollBar->position = std::clamp(p + c - visibleBars, 0, scrollBar->max);
    scrolledBack = true;
    UpdateLabels();
    if (cursorShown) {
        pointerX = point[0] - over->left;
        pointerY = point[1] - over->top;
        PlaceCursorAt();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Input

void ViewUnitUI::OnScroll(VisualComponent*, const VCEventArgs&) {
    scrolledBack = scrollBar->position < scrollBar->max;
    UpdateLabels();
}

void ViewUnitUI::OnChartMouseMove(VisualComponent*, const VCEventArgs& args) {
    if (!cursorShown)
        return;
    pointerX = args.x;
    pointerY = args.y;
    PlaceCursorAt();
}

void ViewUnitUI::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    if (cursorShown) {
        cursorShown = false;
        scrolledBack = false;
        ShowLatestLegend();
        return;
    }
    pointerX = args.x;
    pointerY = args.y;
    PlaceCursorAt();
}

void ViewUnitUI::PlaceCursorAt() {
    if (bars.empty() || visibleBars <= 0 || barWidth <= 0.0f || !chartPanel)
        return;
    const float half = barWidth / 2.0f;
    const float right = static_cast<float>(chartPanel->width);
    int32_t found = -1;
    for (int32_t i = 0; i < visibleBars; ++i) {
        if (BarIndexOfSlot(i) < 0)
            break;  // slots past the series hold nothing to point at
        const float centre = (static_cast<float>(i) + 0.5f) * barWidth;
        if (centre + half < 0.0f || centre - half > right)
            continue;
        const float x = static_cast<float>(pointerX);
        if (x > centre - half && x < centre + half) {
            found = i;
            break;
        }
        if (x <= centre - half) {
            found = BarIndexOfSlot(i) == 0 ? 0 : i - 1;
            break;
        }
    }
    if (found < 0)
        return;
    cursorIndex = found;
    UpdateCursorPosition();
    cursorShown = true;
    scrolledBack = true;
}

void ViewUnitUI::UpdateCursorPosition() {
    const int32_t index = BarIndexOfSlot(cursorIndex);
    pendingLegendBar = index;
    cursorX = static_cast<int32_t>((static_cast<float>(cursorIndex) + 0.5f) * barWidth);
}

int32_t ViewUnitUI::ScrollPosition() const {
    return scrollBar ? scrollBar->position : 0;
}

int32_t ViewUnitUI::BarIndexOfSlot(int32_t slot) const {
    if (slot < 0)
        return -1;
    const int64_t index = int64_t{ScrollPosition()} + slot;
    return index >= 0 && index < static_cast<int64_t>(bars.size()) ? static_cast<int32_t>(index) : -1;
}

void ViewUnitUI::FitDropDown(VCListBox* list) const {
    // The tile's scaling shrinks a list but not its rows: it takes every row and column again, as far as the
    // tile reaches below it (the rest scrolls).
    const int32_t room = std::max(list->itemHeight, UnitBottom(bgPanel) - list->top);
    list->height = std::min(std::max(list->height, list->GetContentHeight(true)), room);
    list->width = std::max(list->width, list->GetTotalColumnWidth());
}

void ViewUnitUI::OnDateTimeButton(VisualComponent*, const VCEventArgs&) {
    FitDropDown(dateListBox);
    kit::Show(dateListBox, !dateTimeArrowButton->down);
    dateTimeArrowButton->down = !dateTimeArrowButton->down;
}

void ViewUnitUI::OnDateListPick(VisualComponent*, const VCEventArgs&) {
    const int32_t index = dateListBox->rowIndex;
    if (index >= 0 && index < static_cast<int32_t>(dateListBox->items.size()))
        SelectPeriod(index);
    dateListBox->Hide();
    dateTimeArrowButton->down = false;
}

void ViewUnitUI::OnTypeButton(VisualComponent*, const VCEventArgs&) {
    FitDropDown(typeListBox);
    kit::Show(typeListBox, !typeArrowButton->down);
    typeArrowButton->down = !typeArrowButton->down;
}

void ViewUnitUI::OnTypeListPick(VisualComponent*, const VCEventArgs&) {
    const int32_t index = typeListBox->rowIndex;
    if (index >= 0 && index < static_cast<int32_t>(typeListBox->items.size()))
        typeButton->caption = ItemText(typeListBox, index);
    typeListBox->Hide();
    typeArrowButton->down = false;
}

void ViewUnitUI::OnDeleteButton(VisualComponent*, const VCEventArgs&) {
    if (owner && !stockNo.empty())
        owner->RemoveStockFromGroup(stockNo);
}

void ViewUnitUI::OnSearchButton(VisualComponent*, const VCEventArgs&) {
    if (stockNo.empty())
        return;
    // The owner reads the number while the message is dispatched, so a copy on the stack lasts long enough.
    const std::string number = stockNo;
    SendMessage(screenmsg::kMsgOpenDetail, reinterpret_cast<uint64_t>(number.c_str()), kDetailMode);
}

void ViewUnitUI::OnNameLink(VisualComponent*, const VCEventArgs& args) {
    const std::string_view href = args.text ? std::string_view(args.text) : std::string_view();
    PageHost* host = GetHost();
    if (href.size() < 3 || !host || stockNo.empty())
        return;
    // The link names the page; the stock is always the tile's own, whatever the link carries.
    if (href[0] == '1')
        host->ShowStockInPageframe(stockNo);
    else if (href[0] == '2')
        host->OpenStockIndustryPage(stockNo);
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void ViewUnitUI::OnResize(int32_t width, int32_t height) {
    if (!ControlsComplete()) {
        CustomUI::OnResize(width, height);
        return;
    }
    int32_t page[4] = {0, 0, width, height};
    if (PageHost* host = GetHost())
        host->GetPageRect(page, true);
    ScaleLayout(page[2] - page[0], page[3] - page[1], kDesignWidth, kDesignHeight);
    // A cell smaller than the tile at the page's scale gets the tile scaled down to it, so rows never overlap.
    double fit = 1.0;
    if (requestedWidth_ > 0 && bgPanel->width > requestedWidth_)
        fit = std::min(fit, static_cast<double>(requestedWidth_) / bgPanel->width);
    if (requestedHeight_ > 0 && bgPanel->height > requestedHeight_)
        fit = std::min(fit, static_cast<double>(requestedHeight_) / bgPanel->height);
    if (fit < 1.0)
        ScaleLayout(static_cast<int32_t>((page[2] - page[0]) * fit), page[3] - page[1], kDesignWidth, kDesignHeight);

    bgPanel->width = std::max(bgPanel->width, requestedWidth_);
    bgPanel->height = std::max(bgPanel->height, requestedHeight_);
    SetSize(bgPanel->width, bgPanel->height);

    // The right-hand buttons keep their distance from the right edge.
    const int32_t r = Right(minPanel);
    const int32_t bgRight = Right(bgPanel);
    deleteButton->left = deleteButton->left - r + bgRight;
    searchButton->left = searchButton->left - r + bgRight;
    nameViewer->width = std::max(0, searchButton->left - searchButton->width - nameViewer->left);

    VisualComponent** mp = mainPanels.data();
    const int32_t m = mp[0]->left - bgPanel->left;
    const int32_t x = bgRight - (mp[1]->width + m);
    mp[1]->left = x;
    mp[4]->left = x;
    mp[2]->width = std::max(0, x + m - mp[2]->left);
    mp[5]->width = std::max(0, x + m - mp[5]->left);
    const int32_t y = UnitBottom(bgPanel) - mp[3]->height;
    mp[3]->top = y;
    mp[4]->top = y;
    mp[5]->top = y;
    mp[6]->top = UnitBottom(mp[0]);
    mp[6]->height = std::max(0, mp[5]->top - UnitBottom(mp[0]));

    LayoutPanels();

    scrollBar->top = mp[5]->top;
    scrollBar->width = std::max(0, bgPanel->width - (2 * m + scrollBar->left));
    scrollBar->pageSize = std::max(1, chartPanel->width);

    for (VCHTMLViewer* viewer : {nameViewer, realTimeViewer, priceViewer, fundsViewer, volumeViewer})
        viewer->Reformat(false, 0);

    // The layout now stands at the origin: the home position applies from here.
    GetControls()->ClearOffset();
    SetAnchor(0, 0);
    SetSize(bgPanel->width, bgPanel->height);
    ReloadSeries();
}

void ViewUnitUI::LayoutPanels() {
    if (!ControlsComplete())
        return;
    const VisualComponent* b = bgPanel;
    const int32_t w = std::max(0, 2 * b->left + b->width - mainPanels[0]->left - mainPanels[6]->left);
    mainPanels[6]->width = w;
    volumeViewer->width = w;
    priceViewer->width = w;
    // The quote line ends where the name line's buttons do, so its right-aligned numbers line up with them.
    realTimeViewer->width = std::max(0, Right(deleteButton) - realTimeViewer->left);
    const bool withFunds = fundsPanel->visible;
    if (withFunds)
        fundsViewer->width = w;
    const int32_t fixed = UnitBottom(priceViewer) + (withFunds ? fundsViewer->height : 0) + volumeViewer->height +
                          dateLabel->height;
    const int32_t free = std::max(0, mainPanels[5]->top - fixed);
    const int32_t x = std::max(0, Right(b) - (numLabel->width + chartPanel->left));
    for (VCPanel* panel : {chartPanel, fundsPanel, volumePanel})
        panel->width = x;
    numLabel->left = Right(b) - numLabel->width;
    if (withFunds) {
        chartPanel->height = free / 2;
        fundsPanel->height = free / 4;
        volumePanel->height = free / 4;
    } else {
        chartPanel->height = (2 * free) / 3;
        volumePanel->height = free / 3;
    }
    // From the price legend down, each directly below the one before.
    int32_t top = UnitBottom(priceViewer);
    std::vector<VisualComponent*> column = {chartPanel};
    if (withFunds) {
        column.push_back(fundsViewer);
        column.push_back(fundsPanel);
    }
    column.push_back(volumeViewer);
    column.push_back(volumePanel);
    column.push_back(dateLabel);
    for (VisualComponent* control : column) {
        control->top = top;
        top += control->height;
    }
}
