// The market overview's spine: bindings, showing, the kept data sets and their schedules, the per-frame
// subscriptions, the feed messages, navigation and the stacking of the three charts.
#include "screens/market/MarketUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriFutureStomp.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "screens/market/TopStockUI.h"
#include "screens/stock/FeedSlots.h"
#include "ui/MessageBoxUI.h"
#include "ui/PageHost.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"

namespace {

// Runs the market overview from showing to hiding. Showing clears the old state and keeps one data
// set per request; each set asks for its data when its gate allows, and its reply rebuilds a panel
// and stamps the time that the gate reads. Each frame subscribes rows that have no id, takes in
// new quotes and sorts or refills the lists by countdown. Feed messages renew single rows, and an
// error or the day's reset empties the ids so that the next frame subscribes again. Hiding
// releases the sets.
constexpr int32_t kLayoutWidth = 1920;
constexpr int32_t kLayoutHeight = 800;  // the shortest page; the resize stretches to the real one
constexpr float kCycleSeconds = 30.0f;

GameCenter* Center() {
    return GameCenter::Instance();
}

// Without a data centre no day counts as a trading day, so callers need no null test of their own.
bool IsTradingDay() {
    return Center() && Center()->isTradingDay;
}

RefPtr<LumeriStock> FindRegistryStock(const std::string& symbol) {
    return LumeriStockRegistry::Instance().Find(symbol);
}

// One finder serves every MarketUI, because SetStockFeed is static. The function-local static is
// set on first use, so the slot holds the registry finder even when SetStockFeed was never called.
MarketUI::StockFinder& StockFinderSlot() {
    static MarketUI::StockFinder slot = &FindRegistryStock;
    return slot;
}

}  // namespace

MarketUI::MarketUI() : IndexChartScreen(true) {}

MarketUI::~MarketUI() = default;

void MarketUI::SetStockFeed(StockSubscriber subscriber, StockFinder finder) {
    kit::StockSubscribeSlot::Set(subscriber);
    StockFinderSlot() = finder ? finder : &FindRegistryStock;
}

bool MarketUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

// Inside the session a trading day asks again whatever the stamp says. In the two windows before
// the open the strict form refuses even with an empty stamp, while the plain form still asks once.
// At 08:27 with nothing arrived, strict gives false and plain gives true. After the close, or on
// another day, a stamp that is set gives false in both forms.
bool MarketUI::ShouldRequestNow(const std::string& updatedAt, bool strict) {
    if (IsTradingDay()) {
        if (IsSessionTime())
            return true;
        if (strict && (IsBetween0825And0830() || IsBetween0830And0900()))
            return false;
    }
    return updatedAt.empty();
}

// The gates only test whether this text is empty, so any arrival time stops the requests outside
// the session, however old it is.
std::string MarketUI::MarketNow() {
    std::tm now{};
    GetTaipeiTime(now);
    std::ostringstream out;
    WriteDateTime(out, now);
    return out.str();
}

bool MarketUI::FuturesRankingDue() const {
    return !futuresRankingHeld_ || (IsTradingDay() && IsNowAtOrAfter(8, 45) && IsNowAtOrBefore(13, 45));
}

// Returns false without a data centre and for a value outside the enum, which tells the kept set
// that nothing went out. The corporate request looks its symbol up in the text table each time it
// is sent.
bool MarketUI::SendRequest(Request request, const std::string& tag) {
    GameCenter* center = Center();
    if (!center)
        return false;
    switch (request) {
    case Request::kSectorLong: return center->RequestMainSectorLongRanking(false, tag);
    case Request::kSectorShort: return center->RequestMainSectorShortRanking(false, tag);
    case Request::kEtfHoldings: return center->RequestEtfHoldings0050(false, tag);
    case Request::kMoneyFlow: return center->RequestMoneyFlow(false, tag);
    case Request::kFuturesRanking: return center->RequestStockFuturesVolumeRanking(false, tag);
    case Request::kCorporate: {
        std::string symbol;
        GetText(symbol, texts::kTaiexSymbol);
        return center->RequestCorporateData10002a(symbol, 1, false, tag);
    }
    case Request::kMarketCorporate: return center->RequestMarketCorporateData10005b(false, tag);
    case Request::kUpDownCount: return center->RequestUpDownCount(false, tag);
    case Request::kUpDownTrendline: return center->RequestUpDownTrendline(false, tag);
    }
    return false;
}

// ---- Kept data sets ----

int32_t MarketUI::ReplyOf(Request request) {
    // KeepRequest stores this number as the message its set waits for. A new request therefore
    // needs a case here as well as in SendRequest, and kRequestCount must grow with the enum; a
    // value without a case yields 0.
    switch (request) {
    case Request::kSectorLong: return GameCenter::kMsgSectorLongRanking;
    case Request::kSectorShort: return GameCenter::kMsgSectorShortRanking;
    case Request::kEtfHoldings: return GameCenter::kMsgEtfHoldings0050;
    case Request::kMoneyFlow: return GameCenter::kMsgMoneyFlow;
    case Request::kFuturesRanking: return GameCenter::kMsgStockFuturesVolumeRanking;
    case Request::kCorporate: return GameCenter::kMsgCorporateData;
    case Request::kMarketCorporate: return GameCenter::kMsgMarketCorporateData;
    case Request::kUpDownCount: return GameCenter::kMsgUpDownCount;
    case Request::kUpDownTrendline: return GameCenter::kMsgUpDownTrendline;
    }
    return 0;
}

KeepId MarketUI::KeepRequest(Request request, float firstDelay, float period, std::function<bool()> due,
                             std::function<void()> changed) {
    KeptData data;
    data.name = "MarketUI " + std::to_string(static_cast<int32_t>(request));
    data.message = ReplyOf(request);
    // The data centre handed in is ignored, because SendRequest fetches its own. Going through
    // that virtual method lets a test's override record the request instead of sending it.
    data.send = [this, request](GameCenter&, const std::string& tag) { return SendRequest(request, tag); };
    data.firstDelay = firstDelay;
    data.period = period;
    data.due = std::move(due);
    data.changed = std::move(changed);
    // A failure is not shown: the set asks again after its retry delay, as the overview always did.
    return keeps_.Keep(std::move(data));
}

void MarketUI::KeepRequests() {
    // Releasing first means a second call replaces the sets and does not keep each one twice. The
    // ids are emptied too, so GetKept cannot return a released set.
    keeps_.ReleaseAll();
    for (KeepId& id : kept_)
        id = KeepId::kNone;
    // The enum value is the index into kept_, so the values must stay consecutive from 0; at
    // present they run from 0 to 8 for nine places.
    const auto at = [this](Request request) -> KeepId& { return kept_[static_cast<int32_t>(request)]; };
    constexpr float kOnDemand = KeptSets::kOnDemand;
    // The strict refresh gate keeps the sector and the advance/decline count back before the open.
    at(Request::kSectorLong) = KeepRequest(
        Request::kSectorLong, 0.1f, kCycleSeconds,
        [this] { return ShouldRequestNow(sectorUpdatedAt_, true); },
        [this] { KeptSets::AskNow(GetKept(Request::kSectorShort)); });
    // The short ranking has no schedule of its own: the long ranking's reply asks for it. The rows
    // are built and the time is stamped only here, when both halves are in, so a missing short
    // ranking leaves the stamp empty and the gate keeps asking for the long one. GetKept runs when
    // the reply comes, not when the callback is made, which matters because this set is kept after
    // the one that names it.
    at(Request::kSectorShort) = KeepRequest(Request::kSectorShort, kOnDemand, 0.0f, nullptr, [this] {
        BuildSectorRows();
        sectorUpdatedAt_ = MarketNow();
    });
    // Uses the plain gate, so the money flow may also be asked for before the open. The reply only
    // stamps the time; the three labels are written in OnMessage from the large, medium and small
    // messages.
    at(Request::kMoneyFlow) = KeepRequest(
        Request::kMoneyFlow, 0.15f, kCycleSeconds,
        [this] { return ShouldRequestNow(moneyFlowUpdatedAt_, false); },
        [this] { moneyFlowUpdatedAt_ = MarketNow(); });
    // The lists fetched once a day are asked for only while nobody has filled them.
    at(Request::kCorporate) =
        KeepRequest(Request::kCorporate, 0.2f, 0.0f, [] { return !MarketDailyRecord(); },
                    [this] { FillInstitutionalFigures(); });
    // This and the corporate set both end in FillInstitutionalFigures, in whichever order they
    // arrive, so that method has to cope with one of the two still missing.
    at(Request::kMarketCorporate) =
        KeepRequest(Request::kMarketCorporate, 0.2f, 0.0f,
                    [] { return Center() && Center()->marketCorporateList.Size() == 0; },
                    [this] { FillInstitutionalFigures(); });
    at(Request::kEtfHoldings) =
        KeepRequest(Request::kEtfHoldings, 0.25f, 0.0f,
                    [] { return Center() && Center()->etfHoldings0050.empty(); }, [this] { BuildWeightStocks(); });
    at(Request::kUpDownCount) = KeepRequest(
        Request::kUpDownCount, 0.3f, kCycleSeconds,
        [this] { return ShouldRequestNow(upDownUpdatedAt_, true); },
        [this] {
            // The count is read and stamped at once and does not wait for the trend. The trend's
            // own reply then reads the data and stamps the time a second time.
            ReadUpDownData();
            upDownUpdatedAt_ = MarketNow();
            KeptSets::AskNow(GetKept(Request::kUpDownTrendline));
        });
    at(Request::kUpDownTrendline) = KeepRequest(Request::kUpDownTrendline, kOnDemand, 0.0f, nullptr, [this] {
        ReadUpDownData();
        upDownUpdatedAt_ = MarketNow();
    });
    at(Request::kFuturesRanking) = KeepRequest(Request::kFuturesRanking, 0.5f, kCycleSeconds,
                                               [this] { return FuturesRankingDue(); },
                                               [this] {
                                                   // Set on any arrival, even of an empty ranking. From
                                                   // then on FuturesRankingDue goes by the clock alone,
                                                   // until a new showing or the day's reset clears the
                                                   // flag.
                                                   futuresRankingHeld_ = true;
                                                   BuildFuturesRows();
                                               });
}

// ---- Binding ----

void MarketUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = MarketUI;
    bgPanel_ = kit::Bind(this, "BgPanel");
    bgBasePanel_ = kit::Bind(this, "BgBasePanel");
    BindChartControls();
    seperatePanel_[0] = kit::Bind(this, "SeperatePanel0");
    seperatePanel_[1] = kit::Bind(this, "SeperatePanel1");
    netFlowLabel_[0] = kit::Bind<VCLabel>(this, "NetFlow1Label");
    netFlowLabel_[1] = kit::Bind<VCLabel>(this, "NetFlow3Label");
    netFlowLabel_[2] = kit::Bind<VCLabel>(this, "NetFlow10Label");
    for (int32_t i = 0; i < kRealLabels; ++i)
        realLabel_[i] = kit::Bind<VCLabel>(this, "RealLabel" + std::to_string(i));
    for (int32_t i = 0; i < kGroupPanels; ++i)
        groupPanel_[i] = kit::Bind(this, "GroupPanel" + std::to_string(i));
    for (int32_t i = 0; i < kVLinePanels; ++i)
        vLinePanel_[i] = kit::Bind(this, "VLinePanel" + std::to_string(i));
    stdPanel_ = kit::Bind(this, "StdPanel");
    // Hidden from the start, yet its height still counts: OnResize keeps that much room free at
    // the foot of the weight panel and the futures list.
    kit::Show(stdPanel_, false);
    kit::Bind(this, "TrackButton", &Self::OnTrackButton);
    kit::Bind(this, "FullButton", &Self::OnFullButton);
    kit::Bind(this, "ViewFutureButton", &Self::OnViewFutureButton);
    kit::Bind(this, "ViewButton", &Self::OnViewButton);
    kit::Bind(this, "InfoButton", &Self::OnInfoButton);
    kit::Bind(this, "InfoButton2", &Self::OnInfoButton);
    kit::Bind(this, "ViewContribButton", &Self::OnViewContribButton);
    kit::Bind(this, "Top50Button", &Self::OnTop50Button);
    // The four panel binders run before RequireControls, which is handed label pointers that
    // belong to their panels.
    BindSectorPanel();
    BindWeightPanel();
    BindUpDownPanels();
    BindFiguresPanels();
    // The rows' heights divide the panels: without these stamps the overview does not open.
    RequireControls({{"IndustryNameLabel", industryNameLabel_},
                     {"IndustryNumLabel", industryNumLabel_},
                     {"StockNameLabel", stockNameLabel_},
                     {"WeightScoreLabel", weightScoreLabel_}});
    if (bgPanel_)
        kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    if (futureListBox_ && futureListBox_->verticalBar)
        AddWheelTarget(futureListBox_, futureListBox_->verticalBar);
}

// A null panel is never in the area, and without a host every other panel is. The limits
// themselves count as inside: with a page from 100 to 900, a panel at 50 with height 50 ends at
// 100 and is in, while one with height 49 ends at 99 and is out.
bool MarketUI::InPageArea(const VisualComponent* panel) const {
    if (!panel)
        return false;
    if (PageHost* host = GetHost()) {
        int32_t page[4] = {0, 0, 0, 0};
        host->GetPageRect(page, true);
        if (panel->top > page[3] || panel->top + panel->height < page[1])
            return false;
    }
    return true;
}

// The Hint's fractions of the list's width are where its columns start; each column runs to the next.
void MarketUI::ReadFutureListColumns() {
    if (!futureListBox_)
        return;
    // A Hint of "0 0.5 0.75" on a list 400 wide gives the starts 0, 200 and 300, and so the widths
    // 200, 100 and 100.
    std::vector<int32_t> starts;
    std::istringstream in(futureListBox_->hint);
    std::string word;
    while (in >> word) {
        char* end = nullptr;
        const float fraction = std::strtof(word.c_str(), &end);
        // A word must be a finite number from its first to its last character. The first one that
        // is not ends the reading, and the columns before it stand: "0 0.5 x 0.75" gives two
        // columns.
        if (end == word.c_str() || *end != '\0' || !std::isfinite(fraction))
            break;
        starts.push_back(static_cast<int32_t>(std::clamp(fraction, 0.0f, 1.0f) * futureListBox_->width));
    }
    // With no usable fraction the list keeps the headers and widths it already has.
    if (starts.empty())
        return;
    futureListBox_->SetHeaders(std::vector<std::string>(starts.size()));
    futureListBox_->columnWidths.assign(starts.size(), 0);
    for (size_t i = 0; i < starts.size(); ++i) {
        // The last column runs to the list's right edge. Starts that go backwards, such as 200
        // followed by 100, give a width of 0 where the plain difference would be -100.
        const int32_t end = i + 1 < starts.size() ? starts[i + 1] : futureListBox_->width;
        futureListBox_->columnWidths[i] = std::max(0, end - starts[i]);
    }
    FitFutureNameColumn();
}

// A narrow window's fractions cut the longer names ("聯發科期貨"): the name column takes what it needs from
// the volume column beside it, which keeps the room for its own widest figure.
void MarketUI::FitFutureNameColumn() {
    // The list is used without a null test, so the caller must have made one. The widths must also
    // be fresh from the Hint, because the name column only ever grows here.
    VCListBox& list = *futureListBox_;
    if (list.columnWidths.size() < 2)
        return;
    const size_t columns = list.columnWidths.size();
    // TextExtent measures in the canvas's font, so the list's font has to be set before the first
    // measurement.
    list.canvas.font = list.font;
    int32_t nameNeed = 0, volumeNeed = 0;
    // The items lie in one flat sequence, row after row, so a step of one row's columns lands on
    // the next name, with its volume just after it. The bound on i + 1 leaves out a last row that
    // lacks its volume. A cell that cannot be measured leaves the maximum as it was.
    for (size_t i = 0; i + 1 < list.items.size(); i += columns) {
        int32_t w = 0, h = 0;
        if (list.canvas.TextExtent(list.items[i], &w, &h))
            nameNeed = std::max(nameNeed, w + list.textPadding);
        if (list.canvas.TextExtent(list.items[i + 1], &w, &h))
            volumeNeed = std::max(volumeNeed, w + 2 * list.textPadding);
    }
    const int32_t shared = list.columnWidths[0] + list.columnWidths[1];
    // With widths of 100 and 80, a name that needs 130 and a volume that needs 60, the name may
    // grow to 180 - 60 = 120 and the volume keeps 60. If the volume needs 90, the limit would be
    // 90, below the present 100; the inner max lifts it to 100, so nothing moves and std::clamp
    // keeps its rule that the upper bound is not below the lower.
    const int32_t name =
        std::clamp(nameNeed, list.columnWidths[0], std::max(list.columnWidths[0], shared - volumeNeed));
    list.columnWidths[0] = name;
    list.columnWidths[1] = shared - name;
}

// ---- Showing ----

void MarketUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible) {
        keeps_.ReleaseAll();
        for (KeepId& id : kept_)
            id = KeepId::kNone;
        return;
    }
    if (!IsLoaded())
        return;
    for (const char* name :
         {"NetRatioButton", "SpreadButton", "FullButton", "ViewButton", "ViewContribButton", "Top50Button"})
        kit::Show(kit::Find(this, name), true);
    // The old rows go at once, since the ranking counts as not arrived below and its reply builds
    // them anew.
    futuresRows_.clear();
    trendHover_ = false;
    trendHoverIndex_ = 0;
    trendHoverX_ = 0.0f;
    ReadFutureListColumns();
    if (bgPanel_)
        SetSize(bgPanel_->width, bgPanel_->height);
    SetPageScroll(nullptr);
    ClearPoints();
    ClearSubscriptions();
    maxBucketCount_ = 0;
    trendScaleMax_ = 0;
    // A value above 0 arms a countdown. The real-time labels are first set after a second and both
    // lists are sorted after a tenth; the redraw stays idle at 0 until a row changes.
    realLabelCountdown_ = 1.0f;
    futuresSortCountdown_ = 0.1f;
    futuresRedrawCountdown_ = 0.0f;
    weightSortCountdown_ = 0.1f;
    // Empty stamps let the gates ask at least once for this showing even outside the session,
    // apart from the strict gate's wait before the open.
    sectorUpdatedAt_.clear();
    moneyFlowUpdatedAt_.clear();
    upDownUpdatedAt_.clear();
    futuresRankingHeld_ = false;
    KeepRequests();
    // The lists fetched once a day are not asked again while held: the panels read them now.
    if (GameCenter* center = Center()) {
        if (!center->etfHoldings0050.empty())
            BuildWeightStocks();
        if (MarketDailyRecord() || center->marketCorporateList.Size() > 0)
            FillInstitutionalFigures();
    }
}

// ---- Per frame ----

void MarketUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!IsLoaded())
        return;
    if (kit::RunsOut(realLabelCountdown_, dt))
        UpdateRealLabels();
    // Subscribing and reading quotes come before the counts below, so a row that gets its first
    // quote in this frame is also sorted in this frame.
    SubscribeCharts();
    SubscribeRows();
    ApplyWatchedQuotes();
    // A row's first quote takes its place at once: the rows that came since the last sort stood out of order
    // until the next one, a second later.
    const auto quoted = [](const auto& rows) {
        return std::count_if(rows.begin(), rows.end(), [](const auto& row) { return row.quoted; });
    };
    // Any difference counts, not only growth, so a rebuilt list with fewer quoted rows also brings
    // the remembered count up to date.
    if (const auto count = quoted(weightStocks_); count != weightsQuoted_) {
        weightsQuoted_ = count;
        SortWeightStocks();
    }
    if (const auto count = quoted(futuresRows_); count != futuresQuoted_) {
        futuresQuoted_ = count;
        SortFuturesRows();
        FillFuturesList();
    }
    // This countdown is not armed again here: it fires once for a batch of changes, then rests
    // until a quote or a new subscription sets it. The two sorts below set themselves again for
    // the next second.
    if (kit::RunsOut(futuresRedrawCountdown_, dt))
        FillFuturesList();
    if (kit::RunsOut(futuresSortCountdown_, dt)) {
        futuresSortCountdown_ = 1.0f;
        if (!futuresRows_.empty()) {
            SortFuturesRows();
            FillFuturesList();
        }
    }
    if (kit::RunsOut(weightSortCountdown_, dt)) {
        weightSortCountdown_ = 1.0f;
        SortWeightStocks();
    }
}

void MarketUI::SubscribeRows() {
    for (FuturesRow& row : futuresRows_) {
        // A row with an id is passed over, so each frame goes on where the last one stopped. If
        // the first two rows succeed and the third fails, the next frame begins at the third. A
        // call that reports success but leaves the id empty counts as a failure too.
        if (!row.subscriptionId.empty())
            continue;
        if (SubscribeFutureTopic(row.futuresSymbol, row.subscriptionId) && !row.subscriptionId.empty()) {
            UpdateFuturesRowQuote(row);
            // Rows subscribed in the same frame share one refill a tenth of a second later, where
            // filling the list for each of them would repeat the work.
            futuresRedrawCountdown_ = 0.1f;
        }
        if (row.subscriptionId.empty())
            break;
    }
    for (WeightStock& stock : weightStocks_) {
        if (!stock.subscriptionId.empty())
            continue;
        // The watch is set before the subscription is asked for, so it is already in place for the
        // stock's first quote.
        stock.quoteWatch.Watch(stock.symbol);
        if (kit::StockSubscribeSlot::Current()(stock.symbol, stock.subscriptionId) &&
            !stock.subscriptionId.empty())
            UpdateWeightStockQuote(stock);
        if (stock.subscriptionId.empty())
            break;
    }
}

void MarketUI::ApplyWatchedQuotes() {
    if (!kit::OnLiveBeat(*this))
        return;
    const uint32_t quoted = LumeriStockRegistry::ChangeOf(LumeriStockRegistry::kMsgQuote);
    for (WeightStock& stock : weightStocks_) {
        // Take stands to the left of the &&, so it runs for every stock on each beat, subscribed
        // or not. The mask then lets only quote changes through and drops other kinds of change.
        if ((stock.quoteWatch.Take() & quoted) && !stock.subscriptionId.empty())
            UpdateWeightStockQuote(stock);
    }
}

RefPtr<LumeriStock> MarketUI::FindStockRecord(const std::string& symbol) {
    return StockFinderSlot()(symbol);
}

void MarketUI::UpdateRealLabels() {
    // Looks at the clock again once a minute, so a label can appear or vanish up to a minute after
    // the limits of 09:00 and 13:29. The text itself rests in each label's hint, which lets the
    // caption be emptied and restored.
    realLabelCountdown_ = 60.0f;
    const bool open = IsTradingDay() && IsNowAtOrAfter(9, 0) && IsNowAtOrBefore(13, 29);
    for (VCLabel* label : realLabel_) {
        if (label)
            label->caption = open ? label->hint : std::string();
    }
}

// ---- Messages ----

void MarketUI::OnMessage(const UIMessage& message, bool* handled) {
    // A hidden overview hears nothing, not even the daily reset: showing it again renews everything.
    if (!IsVisible() || !IsLoaded())
        return;
    // The replies of the overview's requests reach it through its kept sets; their messages are left to the
    // other screens.
    bool mine = true;
    switch (message.id) {
    case GameCenter::kMsgMoneyFlowLarge:
    case GameCenter::kMsgMoneyFlowMedium:
    case GameCenter::kMsgMoneyFlowSmall: {
        // The label is picked by the distance from the large message's id, so the three ids must
        // be consecutive in the order large, medium, small, matching the labels bound in OnCreate.
        VCLabel* label = netFlowLabel_[message.id - GameCenter::kMsgMoneyFlowLarge];
        const float value = GameCenter::MoneyFlowOf(message.p1);
        // A value that is not finite leaves the last caption standing. Others are shown with two
        // decimals, so 0.5 becomes "0.50".
        if (label && std::isfinite(value)) {
            char text[64];
            std::snprintf(text, sizeof text, "%.02f", value);
            label->caption = text;
        }
        break;
    }
    case kMsgDayReset:
        // The data centre has started every set's schedule again; the panels count as not arrived.
        HandleChartMessage(message);
        weightStocks_.clear();
        upDownBuckets_.clear();
        // The futures rows stay and lose only their ids, so SubscribeRows takes them up again in
        // the next frame. The weight stocks were dropped whole and come back when the holdings are
        // built again.
        for (FuturesRow& row : futuresRows_)
            row.subscriptionId.clear();
        maxBucketCount_ = 0;
        sectorUpdatedAt_.clear();
        moneyFlowUpdatedAt_.clear();
        upDownUpdatedAt_.clear();
        futuresRankingHeld_ = false;
        mine = false;
        break;
    case LumeriFutureStomp::kMsgQuote: {
        const std::string id = message.text ? *message.text : std::string();
        // The tests for an empty id matter: a row not yet subscribed has an empty id as well, and
        // a message without text would otherwise match it.
        bool changed = !id.empty() && id == GetTxfSubscriptionId();
        for (FuturesRow& row : futuresRows_) {
            // The walk does not stop at a match, so rows that share a subscription id all take the
            // quote.
            if (!id.empty() && row.subscriptionId == id) {
                UpdateFuturesRowQuote(row);
                changed = true;
            }
        }
        // Armed only while idle: re-armed on every quote, the refill waited for as long as quotes streamed.
        if (changed && futuresRedrawCountdown_ <= 0.0f)
            futuresRedrawCountdown_ = 0.1f;
        HandleChartMessage(message);
        mine = false;
        break;
    }
    // Empty ids make SubscribeRows begin again from the first row in the next frame.
    case LumeriFutureStomp::kMsgError:
        for (FuturesRow& row : futuresRows_)
            row.subscriptionId.clear();
        HandleChartMessage(message);
        mine = false;
        break;
    case LumeriStockStomp::kMsgError:
        // Only the overview's own ids: the feed's clients and records serve other screens too.
        for (WeightStock& stock : weightStocks_)
            stock.subscriptionId.clear();
        mine = false;
        break;
    default:
        HandleChartMessage(message);
        mine = false;
        break;
    }
    // Only the three money-flow messages end here. The others, even those acted on above, still go
    // on to the base class.
    if (mine)
        *handled = true;
    else
        CustomUI::OnMessage(message, handled);
}

// ---- Navigation ----

void MarketUI::OnTrackButton(VisualComponent*, const VCEventArgs&) {
    // The period table is emptied before the page opens, so the page does not start with rows left
    // from an earlier request.
    if (GameCenter* center = Center())
        datacenter::ClearPeriodRankTable(center->sectorPeriodTable);
    if (PageHost* host = GetHost())
        host->ShowPageByClass("TopLegalUI", true, GetClassName());
}

void MarketUI::OnFullButton(VisualComponent*, const VCEventArgs&) {
    if (PageHost* host = GetHost())
        host->ShowPageByClass("IndustryListUI", true, GetClassName());
}

void MarketUI::OnViewFutureButton(VisualComponent*, const VCEventArgs&) {
    if (PageHost* host = GetHost())
        host->ShowPageByClass("FuturesUI", true, "");
}

void MarketUI::OnViewButton(VisualComponent*, const VCEventArgs&) {
    if (PageHost* host = GetHost())
        host->OpenRiseFallPage("");
}

// Serves both info buttons: each one's hint carries the number of the text to show. Without a
// sender the number stays 0.
void MarketUI::OnInfoButton(VisualComponent* sender, const VCEventArgs&) {
    int32_t id = 0;
    if (sender)
        ParseInt(sender->hint, id);
    std::string text;
    GetText(text, id);
    if (PageHost* host = GetHost())
        host->OpenWarningPage({text});
}

void MarketUI::OnViewContribButton(VisualComponent*, const VCEventArgs&) {
    if (CustomUI* popup = contributionPopup_.Get())
        popup->ShowModal(true);
}

void MarketUI::OnTop50Button(VisualComponent*, const VCEventArgs&) {
    TopStockUI* popup = topStockPopup_.Get();
    if (!popup)
        return;
    // The weight list's order; a stock without a valid trade has no change to rank.
    std::vector<std::string> codes;
    // A stock whose first quote has not been read yet is handed over too, because noQuote starts
    // out false.
    for (const WeightStock& stock : weightStocks_) {
        if (!stock.noQuote)
            codes.push_back(stock.symbol);
    }
    // The codes are set before the popup is shown, so it opens with the current list.
    popup->SetStocks(codes);
    popup->ShowModal(true);
}

TopStockUI* MarketUI::GetTopStockPopup() const {
    return topStockPopup_.Peek();
}

// ---- Layout ----

void MarketUI::OnResize(int32_t width, int32_t height) {
    // The steps below use these controls without further tests, so if one is missing the base
    // class does the resizing alone.
    if (!bgPanel_ || !bgBasePanel_ || !chartPanel_[kTse] || !chartPanel_[kTwo] || !chartPanel_[kTxf] ||
        !viewer_[kTse] || !viewer_[kTwo] || !viewer_[kTxf] || !timeLabel_) {
        CustomUI::OnResize(width, height);
        return;
    }
    // Must come first: it fits the base panel to the new size, and the foot of that panel is the
    // limit for everything stretched below.
    FillClientArea(width, height, kLayoutWidth, kLayoutHeight, *bgPanel_, *bgBasePanel_);
    StackCharts(*bgBasePanel_, seperatePanel_);
    const int32_t bottom = bgBasePanel_->top + bgBasePanel_->height;
    const int32_t reserved = stdPanel_ ? stdPanel_->height : 0;
    // The contribution list keeps its margin to the foot of its frame, which reaches the bottom.
    VisualComponent* itemList = kit::Find(this, "ItemListPanel");
    if (itemList && groupPanel_[2]) {
        // The margin is taken from the frame's height before the loop below stretches it. With a
        // frame from 100 to 500 and a list from 150 to 490 the margin is 10, so a new bottom of
        // 900 gives the list 900 - 10 - 150 = 740. On a page too short for that the height stops
        // at 0.
        const int32_t margin =
            groupPanel_[2]->top + groupPanel_[2]->height - itemList->top - itemList->height;
        itemList->height = std::max(0, bottom - margin - itemList->top);
    }
    // The frames and the lines between the columns run the page's height.
    for (VisualComponent* panel :
         {groupPanel_[2], groupPanel_[5], groupPanel_[3], vLinePanel_[0], vLinePanel_[1], vLinePanel_[3]})
        if (panel)
            panel->height = bottom - panel->top;
    // Both end above the reserved strip. The line is measured from the weight panel's top, not its
    // own, so the two get the same height; its own top serves only when that panel is missing.
    for (VisualComponent* panel : {weightStockPanel_, vLinePanel_[2]})
        if (panel)
            panel->height = bottom - reserved - (weightStockPanel_ ? weightStockPanel_->top : panel->top);
    if (futureListBox_) {
        futureListBox_->height = bottom - reserved - futureListBox_->top;
        // The column starts are fractions of the list's width, so they are worked out again after
        // each resize, which also fits the name column anew.
        ReadFutureListColumns();
    }
}
