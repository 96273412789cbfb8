// The Kama view's clockwork: the per-frame update with the request countdowns of the chart, the strip's and
// the rows' live subscriptions, the messages, the periods and the sub-chart row, and the chart's input (wheel
// zoom, the window's scroll bar, the cursor and the date range).
#include "screens/views/ViewKamaUI.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCContainer.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "net/LumeriFutureStomp.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "net/NyrelExponentStompClient.h"
#include "screens/stock/ButtonRow.h"
#include "screens/stock/DayBarRecords.h"
#include "screens/stock/FeedSlots.h"
#include "screens/stock/KLineChain.h"
#include "screens/stock/StockInfo.h"
#include "screens/stock/TradingHours.h"
#include "ui/PageHost.h"
#include "ui/ScreenKit.h"
#include "ui/ScrollController.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace {

constexpr int32_t kKamaLiveSeriesLength = 999;
// A day list of this many records or fewer was fetched short by another screen: it is asked for again.
constexpr size_t kKamaLiveShortDayList = 30;
constexpr int32_t kKamaLiveTapDistance = 10;
constexpr const char* kKamaLiveStripPlaceholder = "- -";
// The sub-chart rows: minute bars have no institutional panes, and type 5 is in neither row.
constexpr int32_t kKamaLiveMinuteTypes[] = {0, 1, 2, 3, 4};
constexpr int32_t kKamaLivePeriodTypes[] = {0, 1, 2, 3, 4, 6, 7, 8};


// Whether the list holds anything for the stock: a list named with another stock holds nothing of it.
size_t KamaLiveHeldFor(const GuardedListBase& list, const std::string& stockNo) {
    GuardedListLock lock(list);
    return !list.name.empty() && list.name != stockNo ? 0 : list.Size();
}

// The feed message's subscription id: the copy of the text the message owns.
std::string KamaLiveIdText(const UIMessage& message) {
    return message.text ? *message.text : std::string();
}

// The type button of sub-chart `type`; null outside the types.
template <class Buttons>
VisualComponent* KamaLiveTypeButton(const Buttons& buttons, int32_t type) {
    return type >= 0 && static_cast<size_t>(type) < buttons.size() ? buttons[static_cast<size_t>(type)]
                                                                   : nullptr;
}

// The sub-chart type of the row entry's button; -1 for no entry.
template <class Buttons>
int32_t KamaLiveTypeOf(const Buttons& buttons, const kit::Entry* entry) {
    const auto found = entry ? std::find(buttons.begin(), buttons.end(), entry->control) : buttons.end();
    return found == buttons.end() ? -1 : static_cast<int32_t>(found - buttons.begin());
}

}  // namespace

std::string ViewKamaUI::ChartStockNo() const {
    return selectedRow_ ? selectedRow_->stockNo : std::string();
}

// ---------------------------------------------------------------------------------------------------------
// The kept sets

void ViewKamaUI::KeepRequestSets() {
    keeps_.ReleaseAll();
    sets_.fill(KeepId::kNone);
    minuteSets_.fill(KeepId::kNone);
    const std::string name = GetClassName();
    auto keep = [&](const char* what, int32_t message, auto send, auto changed, auto list) {
        KeptData data;
        data.name = name + " " + what;
        data.message = message;
        data.firstDelay = KeptSets::kOnDemand;
        data.send = [this, send](GameCenter& center, const std::string& tag) {
            const std::string stockNo = ChartStockNo();
            return !stockNo.empty() && send(center, stockNo, tag);
        };
        data.changed = [this, changed, list] {
            GameCenter* center = GameCenter::Instance();
            if (center && TakesReplyFor(list(*center)))
                changed();
        };
        data.failed = [this](int32_t status) { OnRequestFailed(status); };
        return keeps_.Keep(std::move(data));
    };
    sets_[kSetDayChart] = keep(
        "day chart", GameCenter::kMsgCandleChart,
        [](GameCenter& c, const std::string& s, const std::string& t) {
            return c.RequestCandleChart10001a(s, kKamaLiveSeriesLength, true, false, t);
        },
        // The corporate figures follow the day bars.
        [this] {
            if (barMode_ == kama::kModeDay)
                corporateCountdown_ = 0.001f;
        },
        [](GameCenter& c) -> const GuardedListBase& { return c.candleChartList1; });
    sets_[kSetCorporate] = keep(
        "corporate rows", GameCenter::kMsgCorporateData,
        [](GameCenter& c, const std::string& s, const std::string& t) {
            return c.RequestCorporateData10002a(s, kKamaLiveSeriesLength, true, t);
        },
        [this] { reloadPending_ = barMode_ == kama::kModeDay || reloadPending_; },
        [](GameCenter& c) -> const GuardedListBase& { return c.corporateList1; });
    sets_[kSetWeekChart] = keep(
        "week chart", GameCenter::kMsgCandleChart,
        [](GameCenter& c, const std::string& s, const std::string& t) {
            return c.RequestCandleChart12181a(s, kKamaLiveSeriesLength, true, false, t);
        },
        [this] { reloadPending_ = barMode_ == kama::kModeWeek || reloadPending_; },
        [](GameCenter& c) -> const GuardedListBase& { return c.candleChartList2; });
    sets_[kSetMonthChart] = keep(
        "month chart", GameCenter::kMsgCandleChart,
        [](GameCenter& c, const std::string& s, const std::string& t) {
            return c.RequestCandleChart12179a(s, kKamaLiveSeriesLength, true, false, t);
        },
        [this] { reloadPending_ = barMode_ == kama::kModeMonth || reloadPending_; },
        [](GameCenter& c) -> const GuardedListBase& { return c.candleChartList3; });
    sets_[kSetNetFlow] = keep(
        "net flow", GameCenter::kMsgSellBuyMinutes,
        [this](GameCenter& c, const std::string& s, const std::string& t) {
            return kit::AskBarsNetFlow(c, bars_, s, true, false, t);
        },
        [this] { FillNetFlow(); },
        [](GameCenter& c) -> const GuardedListBase& { return c.sellBuyMinuteList; });
    for (int32_t mode = 0; mode < kama::kModeDay; ++mode) {
        const int32_t length = kama::MinutesOfMode(mode);
        const std::string what = std::to_string(length) + "-minute bars";
        minuteSets_[static_cast<size_t>(mode)] = keep(
            what.c_str(), GameCenter::kMsgMinuteKLineHistory,
            [length](GameCenter& c, const std::string& s, const std::string& t) {
                return c.RequestMinuteKLineHistory(length, s, false, false, t);
            },
            [this, mode] { reloadPending_ = barMode_ == mode || reloadPending_; },
            [length](GameCenter& c) -> const GuardedListBase& { return *c.MinuteKLineList(length); });
    }
}

bool ViewKamaUI::TakesReplyFor(const GuardedListBase& list) const {
    if (!IsVisible() || !ControlsComplete() || IsClosing())
        return false;
    const std::string stockNo = ChartStockNo();
    GuardedListLock lock(list);
    // A late reply for a stock left behind is not the charted stock's.
    return !stockNo.empty() && list.name == stockNo;
}

void ViewKamaUI::OnRequestFailed(int32_t status) {
    if (IsVisible() && ControlsComplete() && !IsClosing())
        ShowErrorCode(status);
}

// ---------------------------------------------------------------------------------------------------------
// Per frame

void ViewKamaUI::Update(float dt) {
    ViewGroupUI::Update(dt);
    if (!ControlsComplete())
        return;
    if (!std::isfinite(dt) || dt < 0.0f)
        dt = 0.0f;
    // The list's drag controller is the screen's own, advanced by the base.
    GetFunctionRowScroller()->Update(dt);
    UpdateStrip();
    if (selectedRow_)
        UpdateChartRequests(dt);
    if (currentPage_) {
        TakeWatchedQuotes();
        UpdateRows(dt);
    }
    if (pendingLegendBar_ >= 0) {
        const int32_t k = pendingLegendBar_;
        pendingLegendBar_ = -1;
        // Checked again: the series may have been rebuilt shorter since the bar was picked.
        if (k < static_cast<int32_t>(std::min<size_t>(bars_.size(), INT32_MAX)))
            UpdateLegends(bars_[static_cast<size_t>(k)],
                          k > 0 ? &bars_[static_cast<size_t>(k - 1)] : nullptr);
    }
}

void ViewKamaUI::UpdateStrip() {
    if (std::none_of(stripSubscriptionIds_.begin(), stripSubscriptionIds_.end(),
                     [](const std::string& id) { return id.empty(); }))
        return;
    for (size_t k = 0; k < stripSubscriptionIds_.size(); ++k) {
        std::string& id = stripSubscriptionIds_[k];
        if (!id.empty())
            continue;
        const auto subscribe = k < 2 ? kit::IndexSubscribeSlot::Current() : kit::FutureSubscribeSlot::Current();
        if (subscribe(stripSymbols_[k], id))
            UpdateQuoteStrip(id);
    }
}

void ViewKamaUI::UpdateChartRequests(float dt) {
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = ChartStockNo();
    if (!center || stockNo.empty())
        return;
    if (!bars_.empty() && kit::RunsOut(netFlowCountdown_, dt))
        KeptSets::AskNow(sets_[kSetNetFlow]);
    if (kit::RunsOut(dayChartCountdown_, dt)) {
        // A full day list is read as it is; the corporate step runs out within this update.
        if (KamaLiveHeldFor(center->candleChartList1, stockNo) > kKamaLiveShortDayList)
            corporateCountdown_ = std::max(dt, 0.0001f);
        else
            KeptSets::AskNow(sets_[kSetDayChart]);
    }
    struct Step {
        float& countdown;
        const GuardedListBase& list;
        RequestSet set;
    };
    const Step steps[] = {
        {corporateCountdown_, center->corporateList1, kSetCorporate},
        {weekChartCountdown_, center->candleChartList2, kSetWeekChart},
        {monthChartCountdown_, center->candleChartList3, kSetMonthChart},
    };
    for (const Step& step : steps) {
        if (!kit::RunsOut(step.countdown, dt))
            continue;
        if (KamaLiveHeldFor(step.list, stockNo) > 0)
            reloadPending_ = true;
        else
            KeptSets::AskNow(sets_[step.set]);
    }
    if (reloadPending_) {
        LoadSeries();
        reloadPending_ = false;
    }
    if (barMode_ >= 0 && barMode_ < kama::kModeDay) {
        float& countdown = minuteCountdowns_[static_cast<size_t>(barMode_)];
        if (kit::RunsOut(countdown, dt)) {
            KeptSets::AskNow(minuteSets_[static_cast<size_t>(barMode_)]);
            // In the trading hours the period is asked for again every 15 s; outside them once per arming.
            if (kit::TradingDayBetween(9, 0, 13, 31))
                countdown = kMinuteRefreshSeconds;
        }
    }
}

void ViewKamaUI::UpdateRows(float dt) {
    GameCenter* center = GameCenter::Instance();
    for (StockInfo* row : stockRows_) {
        if (row->quoteSubscriptionId.empty()) {
            // The id is kept however the call ends: the ageing below renews a subscription that never
            // delivers. The flag then says whether this subscription brought a quote: the row's first
            // reading, made when the row was, counts for none.
            row->quoteWatch.Watch(row->stockNo);
            std::string id;
            if (kit::StockSubscribeSlot::Current()(row->stockNo, id))
                row->RefreshQuote();
            else
                row->quoteUpdated = false;
            row->quoteSubscriptionId = id;
            row->quoteWaitSeconds = 0.0f;
        }
        if (row->visible && !row->exchange.empty() && kit::RunsOut(row->kamaSellBuyCountdown, dt) && center)
            center->RequestSellBuyOfSymbol(row->stockNo, false, GetClassName());
        AgeSubscription(row->quoteSubscriptionId, row->quoteUpdated, row->quoteWaitSeconds, dt,
                        kRowQuoteWaitSeconds);
    }
}

void ViewKamaUI::DropRowSubscriptions() {
    for (const auto& row : stockCache_) {
        row->quoteSubscriptionId.clear();
        row->quoteWaitSeconds = 0.0f;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Messages

void ViewKamaUI::OnMessage(const UIMessage& message, bool* handled) {
    // Hidden too: ids of feeds that are gone must not be kept for the next showing.
    if (message.id == PageHost::kMsgFeedsClosed) {
        stripSubscriptionIds_.fill(std::string());
        DropRowSubscriptions();
    }
    // A hidden view takes no message, not even the base's.
    if (!IsVisible() || !ControlsComplete() || *handled)
        return;
    const uint64_t status = message.p1;
    switch (message.id) {
        case kMsgBack:
            SendMessage(PageHost::kMsgLogoutAsk, 0, 0);
            *handled = true;
            return;
        case LumeriFutureStomp::kMsgQuote:
            UpdateQuoteStrip(KamaLiveIdText(message));
            break;
        case LumeriFutureStomp::kMsgError:
            stripSubscriptionIds_[2].clear();
            break;
        case LumeriStockRegistry::kMsgSellBuy: {
            const std::string id = KamaLiveIdText(message);
            const auto row = std::find_if(stockRows_.begin(), stockRows_.end(), [&id](const StockInfo* r) {
                return !id.empty() && r->quoteSubscriptionId == id;
            });
            if (row != stockRows_.end()) {
                (*row)->RefreshQuote();
                *handled = true;
                return;
            }
            break;
        }
        case LumeriStockStomp::kMsgError:
            DropRowSubscriptions();
            break;
        case NyrelExponentStompClient::kMsgIndex:
            UpdateQuoteStrip(KamaLiveIdText(message));
            *handled = true;
            return;
        case NyrelExponentStompClient::kMsgError:
            stripSubscriptionIds_[0].clear();
            stripSubscriptionIds_[1].clear();
            *handled = true;
            return;
        case GameCenter::kMsgSaveGroups:
            // Only this view's save is answered here; the profile keeps its pool unless the service said yes.
            if (TakeGroupSaveReply(message)) {
                *handled = true;
                return;
            }
            break;
        case GameCenter::kMsgCandleChart:
        case GameCenter::kMsgCorporateData:
            // The kept sets hear their own replies and statuses; the messages are still taken while showing.
            *handled = true;
            return;
        case GameCenter::kMsgDataToken:
            if (status != 0) {
                ShowErrorCode(static_cast<int32_t>(status));
            } else {
                // What a missing token held back is asked for again.
                minuteCountdowns_.fill(0.1f);
                SelectBarMode(barModeButtons_[static_cast<size_t>(barMode_)]);
            }
            break;
        case kMsgWheel: {
            const auto* point = reinterpret_cast<const int32_t*>(static_cast<uintptr_t>(message.p1));
            UIManager* manager = GetManager();
            VCContainer* container = manager ? manager->GetContainer() : nullptr;
            VisualComponent* over = point && container ? container->HitTest(point[0], point[1]) : nullptr;
            if (over && (over == mousePanel_ || mousePanel_->Contains(over))) {
                ZoomAt(point[0], point[1], static_cast<int64_t>(message.p2));
                *handled = true;
                return;
            }
            break;
        }
        case kMsgDayReset:
            for (const auto& row : stockCache_)
                row->Reset(false);
            for (size_t k = 0; k < 3; ++k) {
                stripSubscriptionIds_[k].clear();
                for (VCLabel* label : {stripLabels_[k], stripDecLabels_[k]}) {
                    if (!label)
                        continue;
                    label->caption = kKamaLiveStripPlaceholder;
                    label->font.textColor = {1.0f, 1.0f, 1.0f, 1.0f};
                }
            }
            minuteCountdowns_.fill(0.1f);
            break;
        default:
            break;
    }
    ViewGroupUI::OnMessage(message, handled);
}

void ViewKamaUI::TakeWatchedQuotes() {
    // A quote of a row whose subscription is being made again is dropped: the new one reads the record.
    const uint32_t quoted = LumeriStockRegistry::ChangeOf(LumeriStockRegistry::kMsgQuote);
    for (StockInfo* row : stockRows_) {
        if ((row->quoteWatch.Take() & quoted) && !row->quoteSubscriptionId.empty())
            ApplyQuote(row);
    }
}

void ViewKamaUI::ApplyQuote(StockInfo* row) {
    row->RefreshQuote();
    row->kamaSellBuyCountdown = 0.1f;
    if (row != selectedRow_)
        return;
    if (barMode_ >= kama::kModeDay && kama::MergeLiveQuoteOf(bars_, barMode_, row->stockNo)) {
        // The merge may append a bar; the indices taken before it are checked against the series again.
        RecheckBarIndices();
        kama::ComputeLastBarIndicators(bars_);
        UpdateView();
        ShowLastBarLegend();
    }
    ShowStockSummary(row);
}

void ViewKamaUI::OnChildClosed(UI* child, int32_t result) {
    ViewGroupUI::OnChildClosed(child, result);
    std::string start, end;
    if (dates_.Picked(child, result, start, end))
        ApplyDateRange(start, end);
}

// ---------------------------------------------------------------------------------------------------------
// Periods and the sub-chart row

void ViewKamaUI::SelectBarMode(VisualComponent* control) {
    int32_t chosen = -1;
    for (int32_t k = 0; k < kama::kModeCount; ++k) {
        VCButton* button = barModeButtons_[static_cast<size_t>(k)];
        const bool pressed = button && button == control;
        if (button)
            button->down = pressed;
        if (pressed)
            chosen = k;
    }
    if (chosen < 0 || !ControlsComplete())
        return;
    barMode_ = chosen;
    ranges_.volumeTop = 0;
    ranges_.priceTicks.clear();
    bars_.clear();
    RecheckBarIndices();
    for (VCHTMLViewer* viewer : legendViewers_) {
        kit::ClearViewer(viewer);
    }
    kit::ShowAll(dayCheckBoxes_, false);
    netFlowCountdown_ = dayChartCountdown_ = weekChartCountdown_ = monthChartCountdown_ =
        corporateCountdown_ = 0.0f;
    ClearFunctionRow();
    stack_.SetHeld(false);
    stack_.SetWindow(kVisibleBarsOnSwitch, 0.5f * static_cast<float>(selectPanel_->width));
    const bool minutes = barMode_ < kama::kModeDay;
    if (barMode_ == kama::kModeDay) {
        kit::ShowAll(dayCheckBoxes_, true);
        dayChartCountdown_ = 0.001f;
    } else if (barMode_ == kama::kModeWeek) {
        weekChartCountdown_ = 0.001f;
    } else if (barMode_ == kama::kModeMonth) {
        monthChartCountdown_ = 0.001f;
    } else {
        // The minute list may already hold the series; the minute countdowns are left as they are.
        reloadPending_ = true;
    }
    if (minutes)
        for (int32_t type : kKamaLiveMinuteTypes)
            functionRow_.push_back({0, 0, typeButtons_[static_cast<size_t>(type)]});
    else
        for (int32_t type : kKamaLivePeriodTypes)
            functionRow_.push_back({0, 0, typeButtons_[static_cast<size_t>(type)]});
    LayoutFunctionRow();
    if (KamaLiveTypeOf(typeButtons_,
                       kit::Find(functionRow_, KamaLiveTypeButton(typeButtons_, subChartType_))) < 0)
        subChartType_ = 0;
    for (size_t k = 0; k < typeButtons_.size(); ++k)
        typeButtons_[k]->down = static_cast<int32_t>(k) == subChartType_;
    ShowLastBarLegend();
}

void ViewKamaUI::OnBarModeClick(VisualComponent* sender, const VCEventArgs&) {
    SelectBarMode(sender);
}

void ViewKamaUI::OnCheckBoxClick(VisualComponent*, const VCEventArgs&) {
    UpdateView();
    ShowLastBarLegend();
}

std::vector<int32_t> ViewKamaUI::GetFunctionRowTypes() const {
    std::vector<int32_t> types;
    for (const kit::Entry& entry : functionRow_)
        types.push_back(KamaLiveTypeOf(typeButtons_, &entry));
    return types;
}

void ViewKamaUI::ClearFunctionRow() {
    functionRow_.clear();
}

void ViewKamaUI::LayoutFunctionRow() {
    if (!ControlsComplete())
        return;
    int32_t x = 0;
    for (kit::Entry& entry : functionRow_) {
        entry.x = x;
        entry.width = entry.control->width;
        x += entry.width;
    }
    kit::FitScrollBar(*functionScrollBar_, x, bottomPanel_->width);
    functionScrollBar_->autoDragSize = false;
    GetFunctionRowScroller()->SetTarget(functionScrollBar_, false);
}

void ViewKamaUI::PaintFunctionRow(VisualComponent* panel) {
    if (!panel || !ControlsComplete())
        return;
    kit::Paint(functionRow_, *panel, functionScrollBar_->position);
}

void ViewKamaUI::FunctionRowDown(int32_t x, int32_t y) {
    GetFunctionRowScroller()->TouchDown(x, y);
}

void ViewKamaUI::FunctionRowMove(int32_t x, int32_t y) {
    GetFunctionRowScroller()->TouchMove(x, y);
}

void ViewKamaUI::FunctionRowUp(int32_t x, int32_t y) {
    UI_ScrollCtrl* scroller = GetFunctionRowScroller();
    scroller->TouchUp(x, y);
    if (!ControlsComplete() || scroller->GetTravelled() > kKamaLiveTapDistance)
        return;
    const int32_t type =
        KamaLiveTypeOf(typeButtons_, kit::EntryAt(functionRow_, x, functionScrollBar_->position));
    if (type < 0)
        return;
    subChartType_ = type;
    for (size_t k = 0; k < typeButtons_.size(); ++k)
        typeButtons_[k]->down = static_cast<int32_t>(k) == subChartType_;
    ShowLastBarLegend();
}

// ---------------------------------------------------------------------------------------------------------
// The chart's input

void ViewKamaUI::ZoomAt(int32_t x, int32_t y, int64_t delta100) {
    if (bars_.empty() || !ControlsComplete())
        return;
    windowScrollBar_->min = 0;
    stack_.Zoom(static_cast<int32_t>(std::min<size_t>(bars_.size(), INT32_MAX)),
                static_cast<float>(delta100) / 100.0f, chartPanel_->width,
                charts::ShortSeries::kZoomInKeepsTenSlots);
    RecheckBarIndices();
    UpdateView();
    if (stack_.CursorOn()) {
        pointerX_ = x - mousePanel_->left;
        pointerY_ = y - mousePanel_->top;
        SelectBarAt();
    }
}

void ViewKamaUI::ScrollWindow() {
    if (!ControlsComplete())
        return;
    stack_.FollowScrollBar();
    RecheckBarIndices();
    UpdateView();
}

void ViewKamaUI::ChartDoubleClick(int32_t x, int32_t y) {
    if (!stack_.ClickPlacesCursor()) {
        ShowLastBarLegend();
        return;
    }
    pointerX_ = x;
    pointerY_ = y;
    SelectBarAt();
}

void ViewKamaUI::ChartPointerMove(int32_t x, int32_t y) {
    if (!stack_.CursorOn())
        return;
    pointerX_ = x;
    pointerY_ = y;
    SelectBarAt();
}

void ViewKamaUI::OpenDatePicker() {
    dates_.OpenOver(bars_);
}

void ViewKamaUI::ApplyDateRange(const std::string& startKey, const std::string& endKey) {
    if (!ControlsComplete())
        return;
    dates_.ShowDays(startKey, endKey);
    // The picker gives days: the range runs from the first bar of the start day to the last of the end day.
    const DaySpan span = FindDaySpan(
        bars_, [](const IndicatorBar& bar) { return bar.date.substr(0, 8); }, startKey, endKey);
    // No bar of the end day keeps the window; a start after the end runs from the first bar.
    if (span.last < 0)
        return;
    const int32_t first = span.first < 0 || span.first > span.last ? 0 : span.first;
    const int32_t count = static_cast<int32_t>(std::min<size_t>(bars_.size(), INT32_MAX));
    stack_.ShowRange(first, span.last, count, chartPanel_->width);
    UpdateView();
}
