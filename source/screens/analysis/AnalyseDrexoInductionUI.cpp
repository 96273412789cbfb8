// The induction panel's construction, binding, showing, request chain, topics, messages and wheel zoom; the
// mini form and the registration.
#include "screens/analysis/AnalyseDrexoInductionUI.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "globalfunc/StringUtil.h"
#include "net/FinancialDrexoStomp.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "screens/stock/IndicatorPanes.h"
#include "screens/stock/TradingHours.h"
#include "ui/MessageBoxUI.h"
#include "ui/UIManager.h"
#include "ui/charts/BarChartStack.h"

namespace {

// Put into every multi-period countdown by ForgetSeries, so that the first minute-mode frame
// afterwards serves all three panels. A refresh length here would leave the panels empty for that
// long after a show or a change of stock.
constexpr float kInductionNextFrame = 0.001f;
constexpr float kInductionMinuteRefresh = 15.0f;  // a minute panel's refresh in market hours
// The place in this list is the panel kind of the minute panels (kind 2 is 15 minutes) and also
// the index into minuteSets_. A sixth period would take kind 5, which is kDailyKind, and would
// overrun the five entries of minuteSets_.
constexpr std::array<int32_t, 5> kInductionMinutePeriods{1, 5, 15, 30, 60};

// The maker takes the stock by reference, so a panel made through the registration has a
// selected-stock object, although the constructor's own default is null.
std::unique_ptr<CustomUI> MakeDrexoInductionPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseDrexoInductionUI>(&stock);
}

std::unique_ptr<CustomUI> MakeDrexoInductionMiniPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseDrexoInductionMiniUI>(&stock);
}

// The chain: K-line rows, corporate rows, indicator rows, the two comparison series, the high/low marks,
// then the chart. The comparison series carry no stock name, and a change of stock does not empty them: one
// held could be another stock's, so each is asked again for every chain.
constexpr size_t kDrexoCandleStep = 0;
// Order matters here: UpdateMultiPanels asks for the daily rows through
// chainSets_[kDrexoCandleStep], so the K-line step has to stay at index 0 or the constant has to
// move with it. The two comparison steps share one message id and carry different series numbers,
// 1 and 2.
const InductionStep kDrexoInductionChain[] = {
    InductionCandleStep(),
    InductionCorporateStep(),
    {.name = "indicator rows",
     .message = GameCenter::kMsgIndicator,
     .token = KeptToken::kData,
     .send =
         [](GameCenter& center, const std::string& stockNo, const std::string& tag) {
             return center.RequestIndicator12189a(stockNo, AnalyseDrexoInductionUI::kCandleCount, false, tag);
         },
     .held = &InductionHeldAbove<&GameCenter::indicatorList>},
    {.name = "comparison 129",
     .message = GameCenter::kMsgDrexoCompareData,
     .token = KeptToken::kData,
     .send = [](GameCenter& center, const std::string& stockNo,
                const std::string& tag) { return center.RequestDrexoCompareData129(stockNo, true, tag); },
     .series = 1},
    {.name = "comparison 130",
     .message = GameCenter::kMsgDrexoCompareData,
     .token = KeptToken::kData,
     .send = [](GameCenter& center, const std::string& stockNo,
                const std::string& tag) { return center.RequestDrexoCompareData130(stockNo, true, tag); },
     .series = 2},
    InductionHighLowMatchStep("high/low marks"),
};

}  // namespace

// Kept in the order of the Topic enum: the index of a prefix becomes the slot number that
// RunTopicReader switches on, so swapping two entries would send a body to the wrong reader.
// PrepareTopics appends the stock number, so stock 1234 gives "/topic/VE1.1234" in slot 6.
const std::array<const char*, AnalyseDrexoInductionUI::kTopicCount> AnalyseDrexoInductionUI::kTopicPrefixes =
    {
        "/topic/turnoverKamaDaily.",
        "/topic/turnoverKamaShortDaily.",
        "/topic/infantryDaily.",
        "/topic/infantryShortDaily.",
        "/topic/poolHistoryDaily.",
        "/topic/poolEmptyHistoryDaily.",
        "/topic/VE1.",
        "/topic/VE2.",
};

void RegisterAnalyseDrexoInductionUI() {
    RegisterAnalysisPanel("AnalyseDrexoInductionUI", &MakeDrexoInductionPanel);
    RegisterAnalysisPanel("AnalyseDrexoInductionMiniUI", &MakeDrexoInductionMiniPanel);
}

AnalyseDrexoInductionUI::AnalyseDrexoInductionUI(SelectedStock* selected) : InductionChartUI(selected) {
    // Valid before the first resize: a build or a zoom may read the window before any layout.
    stack_.SetWindow(60, 0.0f);
    // The documents live from here to ChartClosed, which frees them. Between the two they are
    // emptied, not replaced; code that can run after the close has to test for null, as
    // StockChanged does.
    for (auto& doc : funcDocs_)
        doc = std::make_unique<HTMLDocument>();
}

// Defined here and not in the header, because the header only forward-declares HTMLDocument and
// the unique_ptr array needs the complete type to destroy its elements.
AnalyseDrexoInductionUI::~AnalyseDrexoInductionUI() = default;
AnalyseDrexoInductionMiniUI::~AnalyseDrexoInductionMiniUI() = default;

// Reads the mode from the first filter button itself; no separate flag is kept. Without that
// button, as before binding, the panel counts as daily.
bool AnalyseDrexoInductionUI::IsDailyMode() const {
    return !filterButtons_[0] || filterButtons_[0]->down;
}

const InductionBar* AnalyseDrexoInductionUI::PendingSummaryBar() const {
    return InductionBarAt(bars_, pendingSummary_);
}

// ---------------------------------------------------------------------------------------------------------
// Binding

void AnalyseDrexoInductionUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseDrexoInductionUI;
    using kit::Hidden;

    BindBackground();
    BindDayChart(this, &Self::PaintMainChart, &Self::PaintFunctionPanes);
    BindFullChart(this, &Self::PaintMainChart);
    multiChartPanel_ = kit::Bind(this, "MultiChartPanel");
    separatePanels_[0] = kit::Bind(this, "SeperatePanel");
    separatePanels_[1] = kit::Bind(this, "SeperatePanel1");
    separatePanels_[2] = kit::Bind(this, "SeperatePanel2");
    kit::BindFamily(this, selectMainButtons_, "SelectMainButton", &Self::OnSelectMainButton);
    kit::BindFamily(this, selectSubButtons_, "SelectSubButton", &Self::OnSelectSubButton);
    kit::BindFamily(this, listBoxes_, "ListBox", &Self::OnMultiListPick, kHandlerMouseDown);
    markLabel_ = Hidden(kit::Bind<VCLabel>(this, "MarkLabel"));
    triggerButton_ = Hidden(kit::Bind<VCButton>(this, "TriggerButton"));
    BindAxisStamps();
    supportPanel_ = Hidden(kit::Bind(this, "SupportPanel"));
    supportLabel_ = Hidden(kit::Bind<VCLabel>(this, "SupportLabel"));
    fullButton_ = kit::Bind<VCButton>(this, "FullButton", &Self::OnFullButton);
    BindSwitches(bitCheckBoxes_);
    bottomPanel_ = kit::Bind(this, "BottomPanel", &Self::OnFuncStripPointerDown, kHandlerMouseDown);
    // The strip's four handlers sit on one panel: the press is bound with the control above, while
    // move, release and paint are added here. Press, move and release work as one gesture, so they
    // have to stay on the same control.
    kit::BindHandler(bottomPanel_, this, &Self::OnFuncStripPointerMove, kHandlerMouseMove);
    kit::BindHandler(bottomPanel_, this, &Self::OnFuncStripPointerUp, kHandlerMouseUp);
    kit::BindHandler(bottomPanel_, this, &Self::PaintFuncStrip, kHandlerPaint);
    leftButton_ = Hidden(kit::Bind<VCButton>(this, "LeftButton", &Self::OnLeftButton));
    rightButton_ = Hidden(kit::Bind<VCButton>(this, "RightButton", &Self::OnRightButton));
    scrollBar2_ = Hidden(kit::Bind<VCScrollBar>(this, "ScrollBar2"));
    BindWindowStrip();
    kit::BindFamily(this, subDescriptionViewers_, "SubDescriptionViewer");
    for (VCHTMLViewer* viewer : subDescriptionViewers_)
        Hidden(viewer);
    // Emptied first so that a second binding does not list the buttons twice. FuncButton0 is left
    // out, so with all buttons present FuncButton j is entry j - 1: button 6 is entry 5.
    funcStrip_.clear();
    for (size_t j = 0; j < funcButtons_.size(); ++j) {
        funcButtons_[j] = kit::Bind<VCButton>(this, "FuncButton" + std::to_string(j), &Self::SelectFunction);
        if (j > 0 && funcButtons_[j])
            funcStrip_.push_back(kit::Entry{0, 0, funcButtons_[j]});
    }
    funcSelectButton_ = kit::Bind<VCButton>(this, "FuncSelectButton", &Self::OnFuncSelectButton);
    // This button and OpenButton get no handler and are not entered in the required list below, so
    // a layout may lack them and their users have to allow for null.
    funcOpenButton_ = kit::Bind<VCButton>(this, "FuncOpenButton");
    funcListBox_ =
        Hidden(kit::Bind<VCListBox>(this, "FuncListBox", &Self::OnFuncListPick, kHandlerMouseDown));
    strategyButton_ = kit::Bind<VCButton>(this, "StrategyButton", &Self::OnStrategyButton);
    openButton_ = kit::Bind<VCButton>(this, "OpenButton");
    strategyListBox_ =
        kit::Bind<VCListBox>(this, "StrategyListBox", &Self::OnStrategyListPick, kHandlerMouseDown);
    BindTriggerList(this, &Self::PaintTriggerItems);
    scoutLabel_ = Hidden(kit::Bind<VCLabel>(this, "ScoutLabel"));
    BindTriggerRowStamps("");
    noneLabel_ = Hidden(kit::Bind<VCLabel>(this, "NoneLabel"));
    kit::BindFamily(this, filterButtons_, "FilterButton", &Self::SelectFilter);
    kit::BindFamily(this, logButtons_, "LogButton", &Self::OnLogButton, kHandlerMouseUp);
    kit::BindFamily(this, checkBoxes_, "CheckBox", &Self::OnCheckBox);
    kit::BindFamily(this, mainPanels_, "MainPanel", &Self::PaintMultiMainPanel, kHandlerPaint);
    kit::BindFamily(this, subPanels_, "SubPanel", &Self::PaintMultiSubPanel, kHandlerPaint);
    kit::BindFamily(this, multiScrollBars_, "MultiScrollBar", &Self::OnMultiScroll, kHandlerChange);
    mNumLabel_ = Hidden(kit::Bind<VCLabel>(this, "MNumLabel"));
    mDateLabel_ = Hidden(kit::Bind<VCLabel>(this, "MDateLabel"));
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);

    charts::ReadSeriesColours(colors_);

    // The rest of the panel uses these without checking: a layout that lacks one cannot be shown.
    kit::Required required = {
        {"MultiChartPanel", multiChartPanel_},
        {"MarkLabel", markLabel_},
        {"TriggerButton", triggerButton_},
        {"SupportPanel", supportPanel_},
        {"SupportLabel", supportLabel_},
        {"FullButton", fullButton_},
        {"BottomPanel", bottomPanel_},
        {"LeftButton", leftButton_},
        {"RightButton", rightButton_},
        {"ScrollBar2", scrollBar2_},
        {"FuncSelectButton", funcSelectButton_},
        {"FuncListBox", funcListBox_},
        {"StrategyButton", strategyButton_},
        {"StrategyListBox", strategyListBox_},
        {"NoneLabel", noneLabel_},
        {"MNumLabel", mNumLabel_},
        {"MDateLabel", mDateLabel_},
    };
    kit::RequireAll(required, "SelectMainButton", selectMainButtons_);
    kit::RequireAll(required, "SelectSubButton", selectSubButtons_);
    kit::RequireAll(required, "ListBox", listBoxes_);
    kit::RequireAll(required, "SubDescriptionViewer", subDescriptionViewers_);
    kit::RequireAll(required, "FuncButton", funcButtons_);
    kit::RequireAll(required, "FilterButton", filterButtons_);
    kit::RequireAll(required, "LogButton", logButtons_);
    kit::RequireAll(required, "CheckBox", checkBoxes_);
    kit::RequireAll(required, "MainPanel", mainPanels_);
    kit::RequireAll(required, "SubPanel", subPanels_);
    kit::RequireAll(required, "MultiScrollBar", multiScrollBars_);
    // The sets are kept only for a complete layout. Their callbacks build series and captions that
    // use the controls without checking, and Update stops early for the same reason when a control
    // is missing.
    if (RequireChartControls(required))
        KeepChainSets();
}

// Frees the function documents along with the bars. The pending summary is dropped too, so that no
// later update tries to write a caption into a document that is gone.
void AnalyseDrexoInductionUI::ChartClosed() {
    bars_.clear();
    pendingSummary_ = -1;
    for (auto& doc : funcDocs_)
        doc.reset();
}

// ---------------------------------------------------------------------------------------------------------
// Showing

// Hidden, the subscriptions stay: the topics keep their last bodies for the next show.
void AnalyseDrexoInductionUI::ForgetSeries() {
    bars_.clear();
    ClearMultiSeries();
    multiTimers_.fill(kInductionNextFrame);
    pendingSummary_ = -1;
    // Only the flag is lowered here. The next Update with a stock calls PrepareTopics, which
    // empties the slots' ids and bodies and writes the topic texts for the current stock;
    // SubscribeTopics then takes them all again in daily mode.
    topicsPrepared_ = false;
}

void AnalyseDrexoInductionUI::ChartShown() {
    ForgetSeries();
    stack_.DropCursor();
    stack_.SetHeld(false);
    for (size_t k = 0; k < multiKinds_.size(); ++k) {
        const std::vector<std::string>& kinds = listBoxes_[0]->items;
        const std::vector<std::string>& subs = listBoxes_[1]->items;
        // The kind is an index into the list box's items. A negative kind turns into a huge size_t
        // and fails the same test as one past the end; the button then keeps the caption it had.
        if (static_cast<size_t>(multiKinds_[k]) < kinds.size())
            selectMainButtons_[k]->caption = kinds[static_cast<size_t>(multiKinds_[k])];
        if (static_cast<size_t>(multiSubKinds_[k]) < subs.size())
            selectSubButtons_[k]->caption = subs[static_cast<size_t>(multiSubKinds_[k])];
    }
    RestoreSwitches();
    const VCEventArgs args{};
    // The lower pane is restored through the button's own handler, as if it had been clicked, so
    // both ways share one path. The clamp keeps the index within 0 to 14: the initial value 6
    // selects FuncButton6, and a stored 20 would select FuncButton14.
    const size_t second = static_cast<size_t>(std::clamp(secondFunc_, 0, kFuncCount - 1));
    SelectFunction(funcButtons_[second], args);
    // Every show passes the first filter button, the one IsDailyMode reads, whatever mode was
    // chosen before the panel was hidden.
    SelectFilter(filterButtons_[0], args);
    SetStartNotice();
}

void AnalyseDrexoInductionUI::StockChanged() {
    ForgetSeries();
    stack_.DropCursor();
    stack_.SetHeld(false);
    // The old position counted bars that ForgetSeries has just removed, and the scroll position is
    // what FirstVisibleBar returns; left alone, it could point past the end of a shorter list.
    scrollBar1_->position = 0;
    for (auto& doc : funcDocs_)
        if (doc)
            doc->ClearLines();
    const bool noStock = SetStartNotice();
    kit::Show(noneLabel_, noStock);
}

// ---------------------------------------------------------------------------------------------------------
// The request chain, and the sets beside it. A list already held for the stock passes on at once.

void AnalyseDrexoInductionUI::KeepChainSets() {
    KeepChain(kDrexoInductionChain, false);
    // Shared by the sets beside the chain. Their send functions read StockNo() when they run and
    // do not capture it here, so sets kept once at binding go on serving each stock selected
    // later.
    auto keep = [this](const char* what, int32_t message,
                       std::function<bool(GameCenter&, const std::string&)> send,
                       std::function<void()> changed, bool busyOff) {
        return kit::ChainStep(*this, what, message, KeptToken::kData, std::move(send), std::move(changed),
                              busyOff);
    };

    surgeLogSet_ = keeps_.Keep(keep(
        "energy-surge log", GameCenter::kMsgDrexoSymbolEnergySurge,
        [this](GameCenter& center, const std::string& tag) {
            return center.RequestDrexoEnergySurgeLogBySymbol(StockNo(), true, tag);
        },
        [this] {
            // A reply may arrive after the panel was hidden or lost its stock, and then it builds
            // nothing. That loses no data: a show lowers topicsPrepared_ and so raises the log's
            // pending flag again.
            if (IsVisible() && !StockNo().empty())
                ReadEnergySurgeLog();
        },
        false));

    KeptData series12181a = keep(
        "12181a series", GameCenter::kMsgCandleChart,
        [this](GameCenter& center, const std::string& tag) {
            return center.RequestCandleChart12181a(StockNo(), kCandleCount, false, false, tag);
        },
        [this] {
            if (IsVisible() && !StockNo().empty())
                BuildSeries12181a();
        },
        true);
    // Several candle series answer under kMsgCandleChart, so the message id alone does not tell
    // whose reply it is. The second parameter does: 2 for this series, 3 for 12179a. Without the
    // test, one series' reply would pass as the other's.
    series12181a.answers = [](const KeptReply& reply) { return reply.p2 == 2; };
    series12181aSet_ = keeps_.Keep(std::move(series12181a));

    KeptData series12179a = keep(
        "12179a series", GameCenter::kMsgCandleChart,
        [this](GameCenter& center, const std::string& tag) {
            return center.RequestCandleChart12179a(StockNo(), kCandleCount, false, false, tag);
        },
        [this] {
            if (IsVisible() && !StockNo().empty())
                BuildSeries12179a();
        },
        true);
    series12179a.answers = [](const KeptReply& reply) { return reply.p2 == 3; };
    series12179aSet_ = keeps_.Keep(std::move(series12179a));

    for (size_t i = 0; i < kInductionMinutePeriods.size(); ++i) {
        // A copy for each pass, captured by value: the callbacks run long after the loop has
        // ended, and each must keep its own period.
        const int32_t period = kInductionMinutePeriods[i];
        KeptData minutes = keep(
            "minute bars", GameCenter::kMsgMinuteKLineHistory,
            [this, period](GameCenter& center, const std::string& tag) {
                return center.RequestMinuteKLineHistory(period, StockNo(), false, false, tag);
            },
            [this, period] {
                if (IsVisible() && !StockNo().empty())
                    BuildMinuteSeries(period);
            },
            false);
        // All five sets listen to the same message and tell their replies apart by period: a reply
        // with 15 is taken only by the set at index 2.
        minutes.answers = [period](const KeptReply& reply) {
            return reply.p2 == static_cast<uint64_t>(period);
        };
        minuteSets_[i] = keeps_.Keep(std::move(minutes));
    }
}

// ---------------------------------------------------------------------------------------------------------
// The per-frame update

void AnalyseDrexoInductionUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    UpdatePagingButtons();
    if (!StockNo().empty()) {
        if (TakeChainStart())
            RunChain(0);
        // Must come before SubscribeTopics, which skips a slot whose topic text is still empty.
        // Topics are subscribed only in daily mode and the multi-period countdowns run only in
        // minute mode, so each side waits while the other shows.
        if (!topicsPrepared_)
            PrepareTopics();
        if (IsDailyMode())
            SubscribeTopics();
        else
            UpdateMultiPanels(dt);
    }
    // Comes last so that a summary requested by a build earlier in this frame is written in the
    // same frame.
    TakePendingInductionBar(
        bars_, pendingSummary_,
        [this](const InductionBar& bar, const InductionBar* previous) { BuildSummaryHtml(bar, previous); });
}

void AnalyseDrexoInductionUI::PrepareTopics() {
    topicsPrepared_ = true;
    const std::string code = StockNo();
    for (size_t i = 0; i < topics_.size(); ++i) {
        // An empty id marks the slot as not subscribed, which makes SubscribeTopics take it up. It
        // also means a late message for the former stock's subscription finds no slot in
        // DispatchTopic.
        topics_[i].subId.clear();
        topics_[i].body.clear();
        topics_[i].topic = kTopicPrefixes[i] + code;
    }
    surgeLogPending_ = true;
}

void AnalyseDrexoInductionUI::SubscribeTopics() {
    for (size_t i = 0; i < topics_.size(); ++i) {
        TopicSlot& slot = topics_[i];
        if (!slot.subId.empty() || slot.topic.empty())
            continue;
        std::string id;
        // A failed subscription leaves the id empty and is tried again next frame.
        if (!FinancialDrexoStomp::SubscribeTopic(slot.topic, id))
            continue;
        slot.subId = id;
        // The topic may already have a body from an earlier subscription. Reading it at once fills
        // the trigger list without waiting for the next live message.
        AssignJsonText(FinancialDrexoStomp::GetLastBody(slot.topic), slot.body, false);
        RunTopicReader(static_cast<int32_t>(i));
    }
    if (surgeLogPending_) {
        surgeLogPending_ = false;
        // The log carries no stock name and may be another stock's: the reader keeps the stock's entries of
        // what is held at once, and the stock's own log is asked for.
        ReadEnergySurgeLog();
        KeptSets::AskNow(surgeLogSet_);
    }
}

// The slots go in pairs, two to a reader, so a new body in either slot runs the reader of the
// pair: slots 2 and 3 both lead to ReadInfantryTopics. A number outside 0 to 7 does nothing.
void AnalyseDrexoInductionUI::RunTopicReader(int32_t slot) {
    switch (slot) {
        case kKamaTopic:
        case kKamaShortTopic:
            ReadKamaTopics();
            break;
        case kInfantryTopic:
        case kInfantryShortTopic:
            ReadInfantryTopics();
            break;
        case kPoolTopic:
        case kPoolEmptyTopic:
            ReadPoolTopics();
            break;
        case kVe1Topic:
        case kVe2Topic:
            ReadVeTopics();
            break;
        default:
            break;
    }
}

bool AnalyseDrexoInductionUI::DispatchTopic(int32_t subscription) {
    // The message carries only a number, while the slots hold the id as text: subscription 12 is
    // looked up as "sub-12". A slot with an empty id can never match, since the text always has
    // the prefix.
    const std::string id = "sub-" + std::to_string(subscription);
    for (size_t i = 0; i < topics_.size(); ++i) {
        TopicSlot& slot = topics_[i];
        if (slot.subId != id)
            continue;
        AssignJsonText(FinancialDrexoStomp::GetLastBody(slot.topic), slot.body, false);
        RunTopicReader(static_cast<int32_t>(i));
        return true;
    }
    return false;
}

void AnalyseDrexoInductionUI::UpdateMultiPanels(float dt) {
    GameCenter* center = GameCenter::Instance();
    for (size_t k = 0; k < multiTimers_.size(); ++k) {
        if (!kit::RunsOut(multiTimers_[k], dt))
            continue;
        const int32_t kind = multiKinds_[k];
        if (kind >= 0 && kind < static_cast<int32_t>(kInductionMinutePeriods.size())) {
            KeptSets::AskNow(minuteSets_[static_cast<size_t>(kind)]);
            // Only a minute panel within these hours gets a new countdown. Outside them, and for
            // the daily, 12181a and 12179a kinds, the timer is not set again here, so the panel is
            // served once until something rearms it, as ForgetSeries does.
            if (kit::TradingDayBetween(9, 0, 13, 31))
                multiTimers_[k] = kInductionMinuteRefresh;
        } else if (kind == kDailyKind) {
            // A held list of kShortCandleList rows or fewer counts as missing, and the full daily
            // rows are asked for through the chain's own set. The two series below are content
            // with a single row.
            if (center && charts::HeldFor(center->candleChartList1, StockNo()) > kShortCandleList)
                BuildChartData();
            else
                KeptSets::AskNow(chainSets_[kDrexoCandleStep]);
        } else if (kind == 6) {
            if (center && charts::HeldFor(center->candleChartList2, StockNo()) > 0)
                BuildSeries12181a();
            else
                KeptSets::AskNow(series12181aSet_);
        } else if (kind == 7) {
            if (center && charts::HeldFor(center->candleChartList3, StockNo()) > 0)
                BuildSeries12179a();
            else
                KeptSets::AskNow(series12179aSet_);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Messages

void AnalyseDrexoInductionUI::DayReset() {
    // Unlike a change of stock, this leaves the cursor, the held state and the scroll position
    // alone, since the same stock stays on show.
    ForgetSeries();
}

bool AnalyseDrexoInductionUI::ChartMessage(const UIMessage& message) {
    switch (message.id) {
        case FinancialDrexoStomp::kMsgData:
            // Only this panel's subscriptions are taken: the others' messages feed the main frame's alert
            // queues.
            return DispatchTopic(static_cast<int32_t>(message.p1));
        case FinancialDrexoStomp::kMsgError:
            // After an error the ids no longer count as live. Emptying them makes SubscribeTopics
            // try every slot again on the next daily-mode frame; topic texts and bodies stay. The
            // result is false, so the message is not claimed for this panel alone.
            for (TopicSlot& slot : topics_)
                slot.subId.clear();
            return false;
        case GameCenter::kMsgCandleChart:
        case GameCenter::kMsgCorporateData:
        case GameCenter::kMsgIndicator:
        case GameCenter::kMsgDataMarrowinHighLowMatch:
        case GameCenter::kMsgDrexoSymbolEnergySurge:
        case GameCenter::kMsgDrexoCompareData:
            // The chain's sets hear their own replies; the messages are still taken while the panel shows.
            return true;
        case kMsgWheel:
            return OnWheel(message);
        default:
            return false;
    }
}

void AnalyseDrexoInductionUI::StockNotice(SelectedStock::Change change) {
    if (change == SelectedStock::Change::kQuote) {
        // The live bar is updated first because the summary is taken from the last bar; the other
        // way round, the heading would lag one quote behind.
        UpdateLiveBar();
        SummarizeLastBar();
    }
}

bool AnalyseDrexoInductionUI::OnWheel(const UIMessage& message) {
    // The daily chart's panes are tried first, and a zoom there takes the message. Over a
    // multi-period pane, price or lower, the zoom goes to the panel of that index, so both panes
    // keep the same bars; the message is then reported as not taken.
    if (ZoomUnderWheel(message, {chartPanel_, volumePanel_, fullChartPanel_}))
        return true;
    int32_t x = 0, y = 0;
    for (size_t k = 0; k < mainPanels_.size(); ++k) {
        if (kit::PaneUnderWheel(*this, message, {mainPanels_[k], subPanels_[k]}, x, y)) {
            ZoomMultiPanel(static_cast<int32_t>(k), static_cast<int32_t>(kit::WheelDays(message)));
            return false;
        }
    }
    return false;
}
