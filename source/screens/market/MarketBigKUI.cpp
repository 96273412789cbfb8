// The big K-line pages' spine: state, the requests kept by the data centre, the show sequence, the per-frame
// update with its subscriptions and minute-bar countdowns, the type, pane and minute selections, the rebuild
// chain after new data and the messages of both pages.
#include "screens/market/MarketBigKUI.h"

#include <algorithm>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCContainer.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "datacenter/KeptSets.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriFutureStomp.h"
#include "net/LumeriStockMinuteKBarStomp.h"
#include "net/LumeriStockRegistry.h"
#include "net/NyrelExponentStompClient.h"
#include "screens/stock/FeedSlots.h"
#include "screens/stock/IndexChartPanels.h"
#include "screens/stock/IntradayPanelKit.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace {

// Captions and symbols: index page mode 1, mode 101, futures page (caption, request, live, second live).
constexpr int32_t kBigKTextListed[3] = {3001, 3002, 3003};
constexpr int32_t kBigKTextOtc[3] = {3004, 3005, 3006};
constexpr int32_t kBigKTextFutures[3] = {3007, 3008, 3009};
constexpr int32_t kBigKTextFuturesBars = 3012;
// Sent with the index page's day, week, month and institutional requests. The futures page's chart
// requests take no count.
constexpr int32_t kBigKHistoryCount = 999;
// Has to stay above zero: RunMinuteCountdown takes a countdown of 0 or less as stopped, so arming
// with 0 would never send a request.
constexpr float kBigKFirstRequest = 0.1f;
constexpr float kBigKPollSeconds = 15.0f;
// Used by the index page after a failed minute request, in place of the poll interval.
constexpr float kBigKRetrySeconds = 5.0f;
// The index page's minute-bar replies of the five periods, by minute index.
constexpr int32_t kBigKMinuteReplies[periods::kShortRowMinuteCount] = {
    LumeriStockRegistry::kMsgMinuteBar1, LumeriStockRegistry::kMsgMinuteBar5,
    LumeriStockRegistry::kMsgMinuteBar15, LumeriStockRegistry::kMsgMinuteBar30,
    LumeriStockRegistry::kMsgMinuteBar60};

// Feed messages carry their id text as their own copy.
bool BigKFeedIdIs(const UIMessage& message, const std::string& id) {
    // While the page is not subscribed its stored id is empty, and without the first test a
    // message with an empty text would count as its own.
    return !id.empty() && message.text && *message.text == id;
}

bool BigKIsMinuteBarMessage(int32_t id) {
    return std::find(std::begin(kBigKMinuteReplies), std::end(kBigKMinuteReplies), id) !=
           std::end(kBigKMinuteReplies);
}

// The trading window in which the minute bars are polled again, on the market clock.
bool BigKInPollWindow() {
    // Outside this window a countdown that has run out is not set again, so polling ends by itself
    // until something arms the countdowns anew.
    return IsNowAtOrAfter(9, 0) && IsNowAtOrBefore(13, 31);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Construction

BigKLinePage::BigKLinePage(int32_t mode) : mode_(mode) {
    for (ColorValue& colour : chartColours_)
        colour = ColorValue{0.0f, 0.0f, 0.0f, 1.0f};
}

BigKLinePage::~BigKLinePage() = default;

MarketBigKUI::MarketBigKUI(int32_t mode) : BigKLinePage(mode) {}

MarketBigKUI::~MarketBigKUI() = default;

// A fresh page of the same mode. Bars, selections and subscriptions are not carried over.
std::unique_ptr<UI> MarketBigKUI::New() const {
    return std::make_unique<MarketBigKUI>(mode_);
}

// The mode is -1 until the first show, when SetupSource writes kFuturesMode into it.
MarketFutureBigKUI::MarketFutureBigKUI() : BigKLinePage(-1) {}

MarketFutureBigKUI::~MarketFutureBigKUI() = default;

std::unique_ptr<UI> MarketFutureBigKUI::New() const {
    return std::make_unique<MarketFutureBigKUI>();
}

int32_t BigKLinePage::FirstVisibleBar() const {
    return stack_.FirstBar();
}

// Here k counts from 1, so k = 2 reads element 1 of row i. A missing row or a k outside 1 to 3
// gives 0.0, which callers cannot tell from a real zero.
double BigKLinePage::Institutional(size_t i, int32_t k) const {
    if (i >= institutional_.size() || k < 1 || k > 3)
        return 0.0;
    return institutional_[i][static_cast<size_t>(k - 1)];
}

// The full-width panel counts only while it is visible. ReloadBars places the bars by the width of
// the panel returned here, so the answer has to follow the current layout.
VisualComponent* BigKLinePage::ShownChartPanel() const {
    return fullChartPanel_ && fullChartPanel_->visible ? fullChartPanel_ : chartPanel_;
}

// Leaves the page without a series until the next ReloadBars, and the text refresh skips an empty
// bars_. The intraday bars are not touched, so a caller that wants them gone must clear them
// itself.
void BigKLinePage::EmptyBars() {
    bars_.clear();
    institutional_.clear();
    // Indices taken before mean nothing in the next series.
    pendingCrosshairBar_ = -1;
    pendingRealtimeBar_ = -1;
}

// Arms the countdown of each period, though just the selected one runs down. A period chosen much
// later therefore still finds its countdown armed: with 0.1 it asks about 0.1 s after it is
// selected.
void BigKLinePage::ArmMinuteCountdowns(float seconds) {
    minuteCountdowns_.fill(seconds);
}

// ---------------------------------------------------------------------------------------------------------
// Show sequence

void BigKLinePage::OnVisibleChanged(bool visible) {
    // Only a show does work here; a hide stops after the base call. Each show starts again from an
    // empty series and the normal layout, keeping the selected type.
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsBound())
        return;
    // Must come before ResetLayout, which ends by selecting a type: the requests that selection
    // starts use the symbol set here, and the lists it looks at must already be emptied.
    SetupSource(IsIndexPage() ? mode_ : MarketFutureBigKUI::kFuturesMode);
    crosshairX_ = -1;
    crosshairY_ = -1;
    kit::Show(lockButton_, false);
    SetSize(bgPanel_->width, bgPanel_->height);
    // Makes the next Update rebuild the bars, whatever ResetLayout has built by then.
    reloadPending_ = true;
    ResetLayout();
    stack_.DropCursor();
    realtime_.crosshairActive = false;
    realtime_.crosshairIndex = -1;
    stack_.SetHeld(false);
    pendingCrosshairBar_ = -1;
    pendingRealtimeBar_ = -1;
}

// The series and the quote fields are reset before the two refresh calls, so a source that has no
// record yet starts from zeros and not from the numbers of the previous show.
void BigKLinePage::StartSeriesAndQuote() {
    EmptyBars();
    tradeRows_.clear();
    referencePrice_ = quoteReference_ = quoteOpen_ = quoteHigh_ = quoteLow_ = quoteLast_ = 0.0f;
    quoteVolume_ = 0;
    quoteAmount_ = 0.0;
    quoteTime_.clear();
    RebuildTradeRows();
    RefreshQuote();
}

void MarketBigKUI::SetupSource(int32_t mode) {
    const int32_t* texts = mode == kOtcIndex      ? kBigKTextOtc
                           : mode == kListedIndex ? kBigKTextListed
                                                  : nullptr;
    // A mode other than the two index modes has no texts and keeps its caption and symbols.
    if (texts) {
        if (mainLabel_)
            mainLabel_->caption = texts::Of(texts[0]);
        symbol_ = texts::Of(texts[1]);
        liveSymbol_ = texts::Of(texts[2]);
    }
    // LoadType sends a chart request only when its list is empty, so emptying the lists here is
    // what makes a new show fetch new data. It also keeps one index's bars from appearing under
    // the other's caption.
    if (GameCenter* center = GameCenter::Instance()) {
        for (GuardedList<GameCenter::MinK>& list : center->minuteKLineLists)
            list.Clear();
        center->marketChartList1.Clear();
        center->marketChartList2.Clear();
        center->marketChartList3.Clear();
        center->corporateList2.Clear();
        // The data centre may file the index's figures under its symbol; that list is then this page's too.
        bool ours = false;
        {
            GuardedListLock lock(center->corporateList1);
            ours = !symbol_.empty() && center->corporateList1.name == symbol_;
        }
        // Done after the lock's scope has closed, so Clear does not run while this function holds
        // the list's lock.
        if (ours)
            center->corporateList1.Clear();
    }
    StartSeriesAndQuote();
    ArmMinuteCountdowns(kBigKFirstRequest);
    // An empty id means not subscribed: the next Update sees it and subscribes to the current live
    // symbol.
    liveSubscriptionId_.clear();
}

// The mode argument is not needed, as this page has one source. The minute countdowns are not
// armed here either; SelectType does that for the futures page, whatever the type.
void MarketFutureBigKUI::SetupSource(int32_t) {
    if (mainLabel_)
        mainLabel_->caption = texts::Of(kBigKTextFutures[0]);
    symbol_ = texts::Of(kBigKTextFutures[1]);
    liveSymbol_ = texts::Of(kBigKTextFutures[2]);
    liveBarSymbol_ = texts::Of(kBigKTextFuturesBars);
    mode_ = kFuturesMode;
    if (GameCenter* center = GameCenter::Instance()) {
        center->txfCandleList1.Clear();
        center->txfCandleList2.Clear();
        center->txfCandleList3.Clear();
    }
    StartSeriesAndQuote();
    liveSubscriptionId_.clear();
    liveBarSubscriptionId_.clear();
}

// Returns from a full-width or split view to the normal one, and also serves as the layout step of
// each show. It places the controls first and reselects the type last, because SelectType works
// from the positions and the saved bar count set here.
void BigKLinePage::ResetLayout() {
    if (!ControlsBound())
        return;
    // Read before the panels are hidden below, since the test depends on the full chart still
    // being visible. The full view's count is halved for the narrower chart: 120 visible bars
    // there become 60 here.
    const int32_t keep = fullChartPanel_->visible ? stack_.VisibleCount() / 2 : stack_.VisibleCount();
    kit::ShowAll({fullBgBasePanel_, fullBgPanel_, fullRealPanel_, fullRealVolumePanel_, fullListBox_,
                  fullChartPanel_, fullVolumePanel_, halfRealPanel_, halfChartPanel_},
                 false);
    kit::ShowAll({descriptions_[0], descriptions_[1], rDescriptions_[0], rDescriptions_[1]}, true);
    kit::ShowAll(typeButtons_, true);
    kit::ShowAll(minuteButtons_, true);
    kit::ShowAll(funcButtons_, false);
    kit::ShowAll(arrowButtons_, false);
    kit::Show(normalButton_, false);
    kit::ShowAll({fullRealButtons_[0], fullKButtons_[0]}, true);
    kit::ShowAll({fullRealButtons_[1], fullKButtons_[1]}, false);
    kit::ShowAll(checkBoxes_, false);
    scrollBar_->left = rightPanel_->left;
    scrollBar_->width = rightPanel_->width;
    kit::Show(scrollBar_, true);
    kit::ShowAll({arrowButtons_[0], arrowButtons_[1]}, true);
    ApplyArrow(arrowButtons_[0]);
    for (VisualComponent* control :
         {static_cast<VisualComponent*>(checkBoxes_[kShortCheck]),
          static_cast<VisualComponent*>(funcButtons_[0]), static_cast<VisualComponent*>(typeButtons_[0])})
        control->left = chartPanel_->left;
    for (VCHTMLViewer* line : descriptions_) {
        line->left = chartPanel_->left;
        line->width = rightPanel_->left + rightPanel_->width - chartPanel_->left;
    }
    for (size_t k = 0; k < descriptions_.size(); ++k)
        FitDescription(k);
    // Handed to the SelectType call at the end of this function, which uses it once and sets it
    // back to 0.
    savedVisibleBarCount_ = keep;
    // Works from left to right, each button starting where the one before ends: a first button at
    // 100 with width 60 puts the second at 160. The first button's own place was set above.
    for (size_t k = 1; k < typeButtons_.size(); ++k)
        typeButtons_[k]->left = typeButtons_[k - 1]->left + typeButtons_[k - 1]->width;
    ReselectType();
}

// ---------------------------------------------------------------------------------------------------------
// Type, pane and minute selection

void BigKLinePage::OnTypeButton(VisualComponent* sender, const VCEventArgs&) {
    SelectType(sender);
}

void BigKLinePage::OnFuncButton(VisualComponent* sender, const VCEventArgs&) {
    SelectPane(sender);
}

void BigKLinePage::OnMinuteButton(VisualComponent* sender, const VCEventArgs&) {
    SelectMinute(sender);
}

void BigKLinePage::OnNormalButton(VisualComponent*, const VCEventArgs&) {
    ResetLayout();
}

void BigKLinePage::ReselectType() {
    // The clamp keeps the array access in range: a typeIndex_ of -1 selects the first type.
    SelectType(typeButtons_[static_cast<size_t>(std::clamp(typeIndex_, 0, kTypeCount - 1))]);
}

// Drops the old series, hides the controls that depend on the type, shows those the new type
// allows, then gets its bars. Type 0 goes through the minute selection, types 1 to 3 through
// LoadType, which rebuilds from a filled list or sends a request. A sender that is no type button
// releases the buttons and chooses nothing.
void BigKLinePage::SelectType(VisualComponent* sender) {
    if (!ControlsBound())
        return;
    int32_t type = -1;
    for (int32_t k = 0; k < kTypeCount; ++k) {
        if (typeButtons_[static_cast<size_t>(k)] == sender) {
            typeIndex_ = k;
            type = k;
        } else {
            typeButtons_[static_cast<size_t>(k)]->down = false;
        }
    }
    if (type >= 0) {
        stack_.SetHeld(false);
        EmptyBars();
        typeButtons_[static_cast<size_t>(type)]->down = true;
        // The bar width is set so that 45 bars fill the normal chart: 900 pixels give 20 per bar.
        // The visible count is passed through unchanged and replaced further down.
        stack_.SetWindow(stack_.VisibleCount(), static_cast<float>(chartPanel_->width) / 45.0f);
        kit::Show(lockButton_, false);
        stack_.SetCursor(false, stack_.CursorSlot());
        kit::ShowAll(minuteButtons_, false);
        kit::ShowAll(funcButtons_, false);
        kit::ShowAll(checkBoxes_, false);
        kit::Show(chartPanel_, false);
        // The futures page arms on any type press. The index page arms only in the type 0 branch
        // below.
        if (!IsIndexPage())
            ArmMinuteCountdowns(kBigKFirstRequest);
        // A count saved by ResetLayout is used for this one selection. As it is zeroed right
        // after, a later press on a type button starts from kDefaultVisibleBars.
        stack_.SetWindow(savedVisibleBarCount_ > 0 ? savedVisibleBarCount_ : kDefaultVisibleBars,
                         stack_.BarWidth());
        savedVisibleBarCount_ = 0;
        // ReloadBars chooses its builder by this field, so it must be set before any path below
        // that can reload.
        loadedTypeIndex_ = type;
        const int32_t spacing = leftPanel_->left / 4;

        // The check-box row, each box after the one before at its measured width.
        VCCheckBox* before = nullptr;
        for (VCCheckBox* box : {checkBoxes_[kShortCheck], checkBoxes_[kLongCheck], checkBoxes_[kEmaCheck],
                                checkBoxes_[kBoll1Check], checkBoxes_[kBoll2Check],
                                checkBoxes_[kKeltnerCheck], checkBoxes_[kSarCheck]}) {
            box->Show();
            box->Update();
            if (before)
                box->left = before->left + spacing + before->GetTotalWidth();
            before = box;
        }
        lockButton_->top = chartPanel_->top - lockButton_->height;
        kit::ShowAll({descriptions_[0], descriptions_[1]}, true);
        dateLabel_->top = chartPanel_->top + chartPanel_->height;
        xPanel_->top = chartPanel_->top + chartPanel_->height;
        xLabel_->top = xPanel_->top + xPanel_->height - xLabel_->height;
        kit::Show(bottomPanel_, true);
        VisualComponent* previous = nullptr;
        for (int32_t pane = 0; pane < kPaneCount; ++pane) {
            if (!PaneShownForType(type, pane))
                continue;
            VisualComponent* button = funcButtons_[static_cast<size_t>(pane)];
            button->Show();
            if (previous)
                button->left = previous->left + spacing + button->width;
            previous = button;
        }
        kit::Show(chartPanel_, true);
        if (type == 0 || !IsIndexPage())
            kit::Show(volumePanel_, true);

        // Minute bars need a period as well as a type, and a type press goes back to the first
        // period. SelectMinute leaves the rebuild to the next Update; the index page also rebuilds
        // at once from what the data centre holds.
        if (type == 0) {
            SelectPane(funcButtons_[0]);
            kit::ShowAll(minuteButtons_, true);
            SelectMinute(minuteButtons_[0]);
            paneIndex_ = 0;
            if (IsIndexPage()) {
                ReloadBars();
                ArmMinuteCountdowns(kBigKFirstRequest);
            }
        } else {
            // Comes before SelectPane: if the list is already filled, bars_ is rebuilt here and
            // SelectPane can describe its newest bar. If a request had to be sent, bars_ is still
            // empty and the texts wait for the reply.
            LoadType(type);
            SelectPane(funcButtons_[0]);
        }
    }
    if (arrowButtons_[3]->visible) {
        ApplyArrow(arrowButtons_[3]);
    } else {
        ApplyArrow(arrowButtons_[0]);
        ApplyArrow(arrowButtons_[1]);
    }
}

void MarketBigKUI::LoadType(int32_t type) {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    // The institutional figures go with the day bars only and have a request of their own, so the
    // day bars do not wait for them.
    if (type == 1 && !InstitutionalList())
        KeptSets::AskNow(corporateSet_);
    GuardedList<GameCenter::MarketChartData>* lists[3] = {
        &center->marketChartList1, &center->marketChartList2, &center->marketChartList3};
    // Types 1 to 3 map to elements 0 to 2 below, so any other type has to leave before the array
    // is read.
    if (type < 1 || type > 3)
        return;
    // A filled list is reused without a request, so going back to a type seen during this show
    // needs no reply.
    if (lists[type - 1]->Size() != 0) {
        ReloadBars();
        return;
    }
    // Must be set before AskNow. One kept request serves the three chart types, and
    // SendChartRequest reads this field to know which of them to send.
    chartTypeAsked_ = type;
    KeptSets::AskNow(chartSet_);
}

bool MarketBigKUI::SendChartRequest(GameCenter& center, const std::string& tag) {
    switch (chartTypeAsked_) {
        case 1:
            return center.RequestMarketChart10001a(symbol_, kBigKHistoryCount, true, false, tag);
        case 2:
            return center.RequestMarketChart12181a(symbol_, kBigKHistoryCount, true, false, tag);
        case 3:
            return center.RequestMarketChart12179a(symbol_, kBigKHistoryCount, true, false, tag);
        default:
            return false;
    }
}

bool MarketBigKUI::SendMinuteRequest(GameCenter& center, const std::string& tag) {
    return center.RequestMinuteKLineHistory(minutesAsked_, symbol_, true, false, tag);
}

void MarketBigKUI::OnMinuteBarsRead() {
    // Compares the period that was asked for, not the one selected now: a reply for one period
    // that arrives after the user has moved to another causes no rebuild.
    reloadPending_ = MatchesSelectedMinutes(minutesAsked_);
}

void MarketBigKUI::OnMinuteBarsFailed(int32_t status) {
    ShowErrorCode(status);
    // Replaces whatever the countdowns held, so a failed request is tried again after 5 s even
    // outside the poll window.
    ArmMinuteCountdowns(kBigKRetrySeconds);
}

void MarketBigKUI::KeepRequests() {
    // The base call has to come first. It releases the sets in keeps_, and would drop the
    // institutional set if that were added before it.
    BigKLinePage::KeepRequests();
    // The institutional figures may come after the day bars: their reply rebuilds the day bars too.
    KeptData corporate = OnDemandRequest("institutional figures");
    corporate.send = [this](GameCenter& center, const std::string& tag) {
        return center.RequestCorporateData10002a(symbol_, kBigKHistoryCount, true, tag);
    };
    // The figures belong to the day bars, so with another type loaded the reply changes nothing on
    // the page.
    corporate.changed = [this] {
        if (IsVisible() && loadedTypeIndex_ == 1)
            ReloadBars();
    };
    corporateSet_ = keeps_.Keep(std::move(corporate));
}

// Works as the index page's version does, on the futures candle lists and without an institutional
// request.
void MarketFutureBigKUI::LoadType(int32_t type) {
    GameCenter* center = GameCenter::Instance();
    if (!center || type < 1 || type > 3)
        return;
    GuardedList<GameCenter::TXFCandleData>* lists[3] = {&center->txfCandleList1, &center->txfCandleList2,
                                                        &center->txfCandleList3};
    if (lists[type - 1]->Size() != 0) {
        ReloadBars();
        return;
    }
    chartTypeAsked_ = type;
    KeptSets::AskNow(chartSet_);
}

bool MarketFutureBigKUI::SendChartRequest(GameCenter& center, const std::string& tag) {
    switch (chartTypeAsked_) {
        case 1:
            return center.RequestTxfCandle304988a(true, tag);
        case 2:
            return center.RequestZtxaCandle304989a(true, tag);
        case 3:
            return center.RequestZtxaCandle304990a(true, tag);
        default:
            return false;
    }
}

bool MarketFutureBigKUI::SendMinuteRequest(GameCenter& center, const std::string& tag) {
    return center.RequestTxfMinuteKLineHistory(minutesAsked_, symbol_, false, true, tag);
}

// ---------------------------------------------------------------------------------------------------------
// Kept requests

KeptData BigKLinePage::OnDemandRequest(const char* name) const {
    KeptData data;
    data.name = std::string(GetClassName()) + " " + name;
    // With both delays on demand, a kept request is sent when the page calls AskNow, not on a
    // timer of its own.
    data.firstDelay = KeptSets::kOnDemand;
    data.retryDelay = KeptSets::kOnDemand;  // the next press or countdown asks again
    return data;
}

void BigKLinePage::KeepRequests() {
    // Releasing first lets this be called again without leaving a second copy of each set behind.
    keeps_.ReleaseAll();
    // Hidden, the page takes nothing: the next show asks again. Any reply of a set's own request closes it,
    // whichever of the page's messages it posts.
    KeptData chart = OnDemandRequest("chart bars");
    // The callbacks here hold a bare pointer to the page, so the sets must be released before the
    // page is gone.
    chart.send = [this](GameCenter& center, const std::string& tag) { return SendChartRequest(center, tag); };
    chart.changed = [this] {
        if (IsVisible())
            ReloadBars();
    };
    // A chart failure is shown but starts no countdown. Pressing the type button asks again,
    // because the list is still empty.
    chart.failed = [this](int32_t status) {
        if (IsVisible())
            ShowErrorCode(status);
    };
    chartSet_ = keeps_.Keep(std::move(chart));
    KeptData minutes = OnDemandRequest("minute bars");
    minutes.send = [this](GameCenter& center, const std::string& tag) {
        return SendMinuteRequest(center, tag);
    };
    minutes.changed = [this] {
        if (IsVisible())
            OnMinuteBarsRead();
    };
    minutes.failed = [this](int32_t status) {
        if (IsVisible())
            OnMinuteBarsFailed(status);
    };
    minuteSet_ = keeps_.Keep(std::move(minutes));
}

// An unknown sender releases the buttons and leaves paneIndex_ as it was. A known one does not
// rebuild anything: it refreshes the texts of the newest bar for the new pane.
void BigKLinePage::SelectPane(VisualComponent* sender) {
    if (!ControlsBound())
        return;
    const int32_t pane = kit::IndexIn(funcButtons_, sender);
    for (int32_t k = 0; k < kPaneCount; ++k) {
        if (k != pane)
            funcButtons_[static_cast<size_t>(k)]->down = false;
    }
    if (pane < 0)
        return;
    paneIndex_ = pane;
    funcButtons_[static_cast<size_t>(pane)]->down = true;
    RefreshNewestBarTexts();
}

void BigKLinePage::SelectMinute(VisualComponent* sender) {
    if (!ControlsBound())
        return;
    const int32_t k = kit::IndexIn(minuteButtons_, sender);
    for (int32_t i = 0; i < periods::kShortRowMinuteCount; ++i) {
        if (i != k)
            minuteButtons_[static_cast<size_t>(i)]->down = false;
    }
    if (k < 0)
        return;
    VCButton* button = minuteButtons_[static_cast<size_t>(k)];
    button->down = true;
    minuteIndex_ = k;
    // The old bars go at once and the rebuild waits for the next Update, so several selections
    // within a frame cost one rebuild.
    reloadPending_ = true;
    EmptyBars();
    if (!IsIndexPage()) {
        stack_.SetHeld(false);
        // The futures page takes its bar length from the button's caption, so the captions have to
        // stay numbers that ParseInt can read.
        int32_t length = 0;
        ParseInt(button->caption, length);
        minuteBarLength_ = length;
    }
}

bool BigKLinePage::PaneShownForType(int32_t type, int32_t pane) const {
    if (pane < 0 || pane >= kPaneCount)
        return false;
    // Panes 0 to 4 and 10 are open to every type. Day bars add the rest on the index page but just
    // 8 and 9 on the futures page; week and month bars add 5 to 7 on the index page and nothing on
    // the futures page. Pane 8 is thus hidden for index week bars and shown for day bars on both
    // pages.
    const bool basic = pane <= 4 || pane == 10;
    switch (type) {
        case 0:
            return basic;
        case 1:
            return IsIndexPage() ? true : basic || pane == 8 || pane == 9;
        case 2:
        case 3:
            return IsIndexPage() ? pane <= 7 || pane == 10 : basic;
        default:
            return false;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Rebuild chain

void BigKLinePage::ReloadBars() {
    switch (loadedTypeIndex_) {
        case 0:
            BuildMinuteBars();
            break;
        case 1:
            BuildDayBars();
            break;
        case 2:
            BuildWeekBars();
            break;
        case 3:
            BuildMonthBars();
            break;
        default:
            break;
    }
    // Whatever the builder did, an index taken from the series before it is stale.
    pendingCrosshairBar_ = -1;
    pendingRealtimeBar_ = -1;
    MergeLiveQuote();
    if (!bars_.empty() && ControlsBound()) {
        ComputeIndicatorSeries();
        RefreshNewestBarTexts();
        const int32_t n = static_cast<int32_t>(bars_.size());
        // One bar at least: an emptied window shows the newest bar.
        stack_.Place(n, 1, ShownChartPanel()->width);
    }
    // Runs for an empty series too, so the scale does not stay at the values of the bars that were
    // dropped.
    UpdateValueScale();
}

void BigKLinePage::RefreshNewestBarTexts() {
    if (bars_.empty() || loadedTypeIndex_ < 0 || loadedTypeIndex_ > 3)
        return;
    const int32_t n = static_cast<int32_t>(bars_.size());
    // A cursor resting on an older bar keeps that bar's texts when live data arrives. With 200
    // bars, a first visible bar of 140 and slot 30, the cursor is on bar 170, before 199, and
    // nothing changes; at slot 59 it is on bar 199 and the texts are refreshed.
    if (stack_.CursorOn() && FirstVisibleBar() + stack_.CursorSlot() < n - 1)
        return;
    // With a single bar there is none before it, so both describing methods have to accept a null
    // previous bar.
    const IndicatorBar* previous = n >= 2 ? &bars_[static_cast<size_t>(n - 2)] : nullptr;
    DescribeChartBar(bars_.back(), previous);
    DescribePaneBar(bars_.back(), previous);
}

// Writes the texts for bar indices noted earlier, at most one of each kind per call, so repeated
// cursor moves between frames cost one update. An index is taken and reset before use, and tested
// against the size because the series may have become shorter.
void BigKLinePage::RunPendingTexts() {
    if (pendingCrosshairBar_ >= 0) {
        const size_t i = static_cast<size_t>(pendingCrosshairBar_);
        pendingCrosshairBar_ = -1;
        if (i < bars_.size()) {
            const IndicatorBar* previous = i > 0 ? &bars_[i - 1] : nullptr;
            DescribeChartBar(bars_[i], previous);
            DescribePaneBar(bars_[i], previous);
        }
    }
    if (pendingRealtimeBar_ >= 0) {
        const size_t i = static_cast<size_t>(pendingRealtimeBar_);
        pendingRealtimeBar_ = -1;
        // This index counts in intradayBars_, while the one above counts in bars_.
        if (i < intradayBars_.size())
            ShowBarQuote(intradayBars_[i]);
    }
}

template <class Send>
void BigKLinePage::RunMinuteCountdown(float dt, Send request) {
    // Time runs only while minute bars are loaded, and only for the selected period. The others
    // keep what is left on their countdowns.
    if (loadedTypeIndex_ != 0 || minuteIndex_ < 0 || minuteIndex_ >= periods::kShortRowMinuteCount)
        return;
    float& countdown = minuteCountdowns_[static_cast<size_t>(minuteIndex_)];
    // Zero or below means stopped, not due. Without this test a countdown that has run out would
    // send a request on each frame.
    if (countdown <= 0.0f)
        return;
    countdown -= dt;
    if (countdown > 0.0f)
        return;
    // The callback sends the request and tells whether the period should be polled further. If it
    // says no, or the window is closed, the countdown stays at or below zero. From 0.1 with frames
    // of 0.016 s the request goes out on the seventh frame.
    const bool rearm = request(periods::kShortRowMinutes[static_cast<size_t>(minuteIndex_)]);
    if (rearm && BigKInPollWindow())
        countdown = kBigKPollSeconds;
}

// True only when minute bars are loaded and the given length is the selected period's. In that
// case it also marks the bars for a rebuild.
bool MarketBigKUI::MatchesSelectedMinutes(int32_t minutes) {
    if (loadedTypeIndex_ != 0)
        return false;
    if (minuteIndex_ >= 0 && minuteIndex_ < periods::kShortRowMinuteCount &&
        periods::kShortRowMinutes[static_cast<size_t>(minuteIndex_)] == minutes) {
        reloadPending_ = true;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// Per-frame update

void MarketBigKUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsBound())
        return;
    // Tried again on each frame until a subscription succeeds. The live chain then runs at once,
    // so a quote already held is shown without waiting for the first message.
    if (liveSubscriptionId_.empty() && indexchart::SubscribeIndexTopic(liveSymbol_, liveSubscriptionId_))
        RunLiveChain();
    if (reloadPending_) {
        ReloadBars();
        reloadPending_ = false;
    }
    // Unlike on the futures page, this countdown does not wait for the live subscription.
    RunMinuteCountdown(dt, [this](int32_t minutes) {
        GameCenter* center = GameCenter::Instance();
        if (!center)
            return false;
        minutesAsked_ = minutes;
        KeptSets::AskNow(minuteSet_);
        // On a day without trading the bars are still asked for once, but not polled.
        return center->isTradingDay;
    });
    RunPendingTexts();
}

void MarketFutureBigKUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsBound())
        return;
    // The minute countdown runs only once the quote subscription exists, and starts on the frame
    // after it was made.
    if (liveSubscriptionId_.empty()) {
        if (kit::FutureSubscribeSlot::Current()(liveSymbol_, liveSubscriptionId_))
            RunLiveChain();
    } else {
        RunMinuteCountdown(dt, [this](int32_t minutes) {
            GameCenter* center = GameCenter::Instance();
            if (!center)
                return false;
            // The hourly bars are asked for on trading days only; the countdown then stays run out.
            if (minutes == 60 && !center->isTradingDay)
                return false;
            minutesAsked_ = minutes;
            KeptSets::AskNow(minuteSet_);
            // For 60 minutes the trading day was already tested above, so the result is the same
            // as isTradingDay for each period.
            return minutes == 60 || center->isTradingDay;
        });
    }
    // The second feed has its own symbol and id, and can succeed or fail without regard to the
    // first.
    if (liveBarSubscriptionId_.empty() && kit::FutureSubscribeSlot::Current()(liveBarSymbol_, liveBarSubscriptionId_))
        OnLiveBarUpdate();
    if (reloadPending_) {
        ReloadBars();
        reloadPending_ = false;
    }
    RunPendingTexts();
}

// ---------------------------------------------------------------------------------------------------------
// Live chains

void MarketBigKUI::RunLiveChain() {
    // The lighter path for a live quote: it merges into the existing series and updates the last
    // bar's indicators, where ReloadBars would build the whole series again. The merge must come
    // before the indicators, and the texts last.
    OnLiveIndexUpdate();
    MergeLiveQuote();
    UpdateLastBarIndicators();
    RefreshNewestBarTexts();
}

void MarketFutureBigKUI::RunLiveChain() {
    RefreshQuote();
    MergeLiveQuote();
    UpdateLastBarIndicators();
    RefreshNewestBarTexts();
}

void MarketFutureBigKUI::OnLiveBarUpdate() {
    // Without a record for the second live symbol the trade rows and the scale stay as they are.
    if (!kit::FutureFindSlot::Current()(liveBarSymbol_))
        return;
    RebuildTradeRows();
    MergeLiveQuote();
    UpdateRealtimeScale();
}

// ---------------------------------------------------------------------------------------------------------
// Messages

bool BigKLinePage::HandleCommonMessage(const UIMessage& message, bool* handled) {
    // For a wheel message the result is true even when the pointer is over no chart panel, so the
    // page's own switch skips it. Only a hit sets handled; otherwise the caller still passes the
    // message to CustomUI.
    if (message.id != kMsgWheel)
        return false;
    // The first parameter carries the address of two integers, x then y, which must stay valid
    // while the message is handled. A null address ends in no panel being hit.
    const auto* point = reinterpret_cast<const int32_t*>(static_cast<uintptr_t>(message.p1));
    UIManager* manager = GetManager();
    VCContainer* container = manager ? manager->GetContainer() : nullptr;
    VisualComponent* over = point && container ? container->HitTest(point[0], point[1]) : nullptr;
    for (VisualComponent* panel :
         {chartPanel_, volumePanel_, halfChartPanel_, fullChartPanel_, fullVolumePanel_}) {
        if (over && over == panel) {
            // The second parameter is the wheel amount, narrowed to a signed 32-bit value so that
            // a negative amount such as -120 keeps its sign.
            ZoomChart(panel, point[0], point[1], static_cast<int32_t>(static_cast<int64_t>(message.p2)));
            if (handled)
                *handled = true;
            break;
        }
    }
    return true;
}

void MarketBigKUI::OnMessage(const UIMessage& message, bool* handled) {
    // Hidden, the page leaves every message to the others; the next show asks again.
    if (!IsVisible())
        return;
    bool taken = false;
    if (ControlsBound() && !HandleCommonMessage(message, handled)) {
        switch (message.id) {
            case NyrelExponentStompClient::kMsgIndex:
                if (BigKFeedIdIs(message, liveSubscriptionId_)) {
                    RunLiveChain();
                    taken = true;
                }
                break;
            case NyrelExponentStompClient::kMsgError:
                // Clearing the id is all the recovery needed, because Update subscribes again when
                // it finds it empty.
                liveSubscriptionId_.clear();
                taken = true;
                break;
            case kMsgDayReset:
                liveSubscriptionId_.clear();
                ArmMinuteCountdowns(kBigKFirstRequest);
                tradeRows_.clear();
                EmptyBars();
                // A shown page asks for its type again rather than staying empty until the member clicks.
                ReselectType();
                break;
            default:
                break;
        }
    }
    if (handled && taken)
        *handled = true;
    // The base class sees the message unless it has been marked as handled. With a null handled
    // pointer it always does.
    if (!handled || !*handled)
        CustomUI::OnMessage(message, handled);
}

void MarketFutureBigKUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    bool taken = false;
    if (ControlsBound() && !HandleCommonMessage(message, handled)) {
        const int32_t id = message.id;
        if (id == LumeriFutureStomp::kMsgQuote) {
            if (BigKFeedIdIs(message, liveSubscriptionId_))
                RunLiveChain();
        } else if (id == LumeriFutureStomp::kMsgMainQuote) {
            if (BigKFeedIdIs(message, liveBarSubscriptionId_)) {
                OnLiveBarUpdate();
                taken = true;
            }
        } else if (id == LumeriFutureStomp::kMsgError) {
            // Both feeds are dropped together, and the armed countdowns ask for the minute bars
            // again once the quote feed is back.
            liveSubscriptionId_.clear();
            liveBarSubscriptionId_.clear();
            ArmMinuteCountdowns(kBigKFirstRequest);
            taken = true;
        } else if (BigKIsMinuteBarMessage(id)) {
            // The registry's key is "sub-" + the symbol; a text too short for that prefix is another's.
            if (message.text && message.text->size() > 4 &&
                message.text->compare(4, std::string::npos, symbol_) == 0) {
                // The rebuild is left to Update, so several bar messages between two frames cause
                // one ReloadBars.
                reloadPending_ = true;
                taken = true;
            }
        } else if (id == LumeriStockMinuteKBarStomp::kMsgError) {
            // Sends the page back to asking for the minute bars through its own request after the
            // push feed reports an error.
            ArmMinuteCountdowns(kBigKFirstRequest);
        } else if (id == kMsgDayReset) {
            liveSubscriptionId_.clear();
            liveBarSubscriptionId_.clear();
            ArmMinuteCountdowns(kBigKFirstRequest);
            tradeRows_.clear();
            EmptyBars();
            // EmptyBars leaves the intraday series alone, so the day reset clears it here,
            // together with the crosshair index that pointed into it.
            intradayBars_.clear();
            realtime_.crosshairIndex = -1;
            ReselectType();
        }
    }
    if (handled && taken)
        *handled = true;
    if (!handled || !*handled)
        CustomUI::OnMessage(message, handled);
}
