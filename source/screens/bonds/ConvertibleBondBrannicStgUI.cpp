// The Hollin strategy table: binding, showing, the cycle with today's signals, the replies, the strategies'
// filters and the rows of the table and of today's signals.
#include "screens/bonds/ConvertibleBondBrannicStgUI.h"

#include <algorithm>
#include <cmath>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/StockPreset.h"
#include "globalfunc/MarketRules.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "screens/stock/TradingHours.h"
#include "ui/UIMessage.h"

namespace {

// Small enough to run out on the next Update at ordinary frame times, yet above zero, because
// SelectStrategy uses zero to stop this countdown.
constexpr float kCbStgFirstToday = 0.001f;
constexpr float kCbStgResetToday = 0.1f;
// A change of the rows' filter is laid out this much later, so a burst of replies lays out once.
constexpr float kCbStgRelayout = 1.0f;

}  // namespace

ConvertibleBondBrannicStgUI::ConvertibleBondBrannicStgUI() = default;

ConvertibleBondBrannicStgUI::~ConvertibleBondBrannicStgUI() = default;

void ConvertibleBondBrannicStgUI::OnCreate(UIBindings* bindings) {
    ConvertibleBondBrannicBase::OnCreate(bindings);
    using Self = ConvertibleBondBrannicStgUI;
    // The history button starts hidden. SelectStrategy shows it for the today strategy alone, and
    // its pressed state later decides which signals LoadTodayRows includes.
    historyButton_ =
        kit::Hidden(kit::Bind<VCButton>(this, "HistoryButton", &Self::OnHistoryButton, kHandlerClick));
    // The function buttons keep the layout's visibility; the title list boxes only describe the columns.
    kit::BindFamily(this, funcButtons_, "FuncButton", &Self::OnFuncButton, kHandlerMouseUp);
    kit::BindFamily(this, titleListBoxes_, "TitleListBox");
    kit::ShowAll(titleListBoxes_, false);
}

// Returns null for an index out of range and also for a button that was not bound, so callers must
// cope with null. SelectStrategy takes it as no choice.
VCButton* ConvertibleBondBrannicStgUI::GetFuncButton(int32_t index) const {
    return index >= 0 && index < kStrategies ? funcButtons_[static_cast<size_t>(index)] : nullptr;
}

VCListBox* ConvertibleBondBrannicStgUI::GetTitleListBox(int32_t index) const {
    return index >= 0 && index < kStrategies ? titleListBoxes_[static_cast<size_t>(index)] : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Showing, the cycle and the replies

void ConvertibleBondBrannicStgUI::OnVisibleChanged(bool visible) {
    if (!visible) {
        // Replies under way answer nothing now.
        ReleaseCycleSets();
        // The ids in todaySet_ and treasurySet_ belong to sets released here, so both are cleared
        // with them. KeepPageSets makes new ones at the next showing.
        pageKeep_.ReleaseAll();
        todaySet_ = treasurySet_ = KeepId::kNone;
        ConvertibleBondUI::OnVisibleChanged(false);
        // The view type starts over at the next showing, but strategyIndex_ is left alone, so the
        // page comes back with the strategy it was hidden with.
        viewType_ = 0;
        return;
    }
    // Must come before the steps below: the treasury request at the end uses treasurySet_, and the
    // today countdown started by SelectStrategy later asks through todaySet_.
    KeepPageSets();
    if (!ShowHollinPage())
        return;
    StartOverall();
    matchCountdown_ = 0;
    spareCountdown_ = 0;
    // The today strategy is selected anew, which reloads its signals and starts their countdown.
    // Any other strategy keeps the rows it has and only restores its view; the cycle started above
    // brings them up to date.
    if (strategyIndex_ == kTodayStrategy)
        SelectStrategy(GetFuncButton(kTodayStrategy));
    else
        SelectViewType(GetTypeButton(viewType_));
    GameCenter* center = GameCenter::Instance();
    if (center && center->treasurySharesList.Size() == 0)
        KeptSets::AskNow(treasurySet_);
}

void ConvertibleBondBrannicStgUI::Update(float dt) {
    ViewPageframeUI::Update(dt);
    if (!ControlsComplete() || !IsVisible())
        return;
    RunOverallCountdown(dt);
    // Within the 9:00 to 13:35 window of a trading day the countdown is set again after each ask.
    // Outside it one ask still goes out, and then none until the strategy is selected again or the
    // day reset restarts the countdown.
    if (kit::RunsOut(todayCountdown_, dt)) {
        GameCenter* center = GameCenter::Instance();
        if (center) {
            KeptSets::AskNow(todaySet_);
            if (kit::TradingDayBetween(9, 0, 13, 35))
                todayCountdown_ = kTodayPeriod;
        }
    }
    RunMatchCountdown(dt);
    // Each row that changes sides in MatchStrategy sets this countdown back to 1 s, so sorting
    // waits for a quiet second: changes at 0 s and 0.4 s give one sort at about 1.4 s.
    if (kit::RunsOut(spareCountdown_, dt))
        SortRows();
}

void ConvertibleBondBrannicStgUI::KeepPageSets() {
    // Releasing first lets this method run again without keeping the same requests twice.
    pageKeep_.ReleaseAll();
    KeptData today = kit::ChainStep(
        *this, "today's signals", GameCenter::kMsgHollinToday, KeptToken::kHollin,
        [](GameCenter& center, const std::string& tag) {
            return center.RequestHollinToday(kTodayStrategyId, tag, true);
        },
        [this] {
            // The reply can arrive after another strategy was picked. Loading then would replace
            // that strategy's rows with signals, since both share rows_.
            if (IsVisible() && strategyIndex_ == kTodayStrategy)
                LoadTodayRows();
        },
        false);
    // Asked by its countdown, which also paces the next ask after a failure.
    today.retryDelay = KeptSets::kOnDemand;
    todaySet_ = pageKeep_.Keep(std::move(today));

    // The treasury-share list, asked once when the page shows without it; its failures are not shown.
    KeptData treasury;
    treasury.name = std::string(GetClassName()) + " treasury shares";
    treasury.message = GameCenter::kMsgTreasuryShares;
    treasury.firstDelay = KeptSets::kOnDemand;
    treasury.retryDelay = KeptSets::kOnDemand;
    treasury.send = [](GameCenter& center, const std::string& tag) {
        return center.RequestTreasuryShares10040b(true, tag);
    };
    // The treasury-share strategy screens again as soon as its list is there, not at the next match reply.
    treasury.changed = [this] {
        if (!IsVisible() || strategyIndex_ != 5 || rows_.empty())
            return;
        // Every row is tested again because the list may have held none of their stocks before.
        // The sort follows at once instead of waiting for the countdown MatchStrategy starts.
        for (const std::unique_ptr<ConvertibleBondRow>& row : rows_)
            MatchStrategy(*row);
        SortRows();
    };
    treasurySet_ = pageKeep_.Keep(std::move(treasury));
}

void ConvertibleBondBrannicStgUI::OnQuotesAnswered() {
    // The first reply builds the rows through the selected strategy; later ones update them.
    if (rows_.empty()) {
        // The replies must be stored before the selection, because SelectStrategy makes the rows
        // and they take their quotes from the stored texts. While no row can be made, as with a
        // today strategy without signals, each reply comes this way again.
        StoreMatchReplies();
        SelectStrategy(GetFuncButton(strategyIndex_));
    } else {
        ApplyMatchReplies();
    }
}

void ConvertibleBondBrannicStgUI::OnMessage(const UIMessage& message, bool* handled) {
    // A hidden page takes nothing, not even the base page's messages.
    if (!IsVisible() || !ControlsComplete())
        return;
    // The message is not marked as handled here, so the base page still gets it below.
    if (message.id == kMsgDayReset) {
        OnDayReset();
        if (strategyIndex_ == kTodayStrategy)
            todayCountdown_ = kCbStgResetToday;
    }
    if (!*handled)
        ConvertibleBondUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// Strategies

bool ConvertibleBondBrannicStgUI::Includes(const ConvertibleBondRow& row, int32_t strategy,
                                           bool hasTreasuryShares) {
    // Bounds as the strategies state them, in the fields' own precision: 70 and 110, 120 and 140 included;
    // 0.03, 21 (more than 20), 130 and -0.008 strict.
    switch (strategy) {
        case 0:
            // For example, a row with spread 0.02, parity 70, a rising stock, strategyInt1 of 21
            // and an ask of 129.5 passes. The same row with an ask of 130 does not.
            return row.spreadRatio < 0.03f && row.parity >= 70.0f && row.parity <= 110.0f &&
                   row.stockChangePercent > 0 && row.strategyInt1 >= 21 && row.bondAsk < 130.0;
        case 1:
            // The price test keeps out a row without a bond price, whatever its premium says.
            return row.bondPrice > 0 && row.premiumCopy < -0.008f && row.strategyInt1 >= 21;
        case kTodayStrategy:
            return row.signalMatched;
        case 3:
            return row.strategyFlag2 && row.strategyFlag;
        case 4:
            return !row.futuresSymbol.empty() && row.parity >= 120.0f && row.parity <= 140.0f;
        case 5:
            return hasTreasuryShares;
        case 6:
            // The three figures must rise strictly from 8 to 6: 10, 11, 12 passes, while 11, 11,
            // 12 fails.
            return row.strategyReal8 < row.strategyReal7 && row.strategyReal7 < row.strategyReal6;
        default:
            return true;
    }
}

void ConvertibleBondBrannicStgUI::MatchStrategy(ConvertibleBondRow& row) {
    // Strategy 2's rows are decided when they are made.
    if (strategyIndex_ == kTodayStrategy)
        return;
    // The lookup is made for strategy 5 alone. Without a data centre the answer stays false, so
    // the row is left out.
    bool treasury = false;
    if (strategyIndex_ == 5) {
        GameCenter* center = GameCenter::Instance();
        treasury = center && center->treasurySharesList.Find(row.stockId);
    }
    const bool included = Includes(row, strategyIndex_, treasury);
    // Only a change of side starts the countdown. The flag itself is set at once, but the table is
    // laid out again when the countdown runs out.
    if (included != row.included)
        spareCountdown_ = kCbStgRelayout;
    row.included = included;
}

void ConvertibleBondBrannicStgUI::SelectStrategy(VisualComponent* button) {
    int32_t strategy = -1;
    for (int32_t k = 0; k < kStrategies; ++k) {
        VCButton* funcButton = funcButtons_[static_cast<size_t>(k)];
        if (!funcButton)
            continue;
        // Every bound button is set, so exactly the chosen one stays down. With null or a button
        // of another family all come up, and the method returns with the current strategy
        // unchanged.
        funcButton->down = button && funcButton == button;
        if (button && funcButton == button)
            strategy = k;
    }
    if (strategy < 0 || !ControlsComplete())
        return;
    // Tested before strategyIndex_ is overwritten, so it is the strategy being left that counts.
    // View type 1 has its own meaning under the today strategy and must not carry over to the next
    // one.
    if (strategyIndex_ == kTodayStrategy)
        viewType_ = 0;
    strategyIndex_ = strategy;
    sortColumn_ = kNoColumn;
    // Order 0 is descending. Strategy 1 is the one that changes it, to ascending, and the today
    // strategy keeps no sort column because LoadTodayRows orders its rows itself.
    sortOrder_ = 0;
    todayCountdown_ = 0;
    kit::ShowAll(typeButtons_, true);
    kit::Show(historyButton_, false);
    switch (strategy) {
        case 0:
            sortColumn_ = 2;
            break;
        case 1:
            sortColumn_ = 6;
            sortOrder_ = 1;
            break;
        case 3:
        case 5:
            sortColumn_ = 7;
            break;
        case 4:
        case 6:
            sortColumn_ = 9;
            break;
        default:
            break;
    }
    if (strategy == kTodayStrategy) {
        kit::Show(historyButton_, true);
        ClearRows();
        // The signals already held are shown at once by LoadTodayRows. The countdown then asks for
        // fresh ones, and their reply loads the rows again.
        todayCountdown_ = kCbStgFirstToday;
        listPageButton_ = kListViewPageButton;
        LoadTodayRows();
        LayoutStrategyColumns();
        if (ViewStockUI* panel = GetStockPanel())
            panel->ForgetScrollStock();
        return;
    }
    LoadRows();
    LayoutStrategyColumns();
}

// ---------------------------------------------------------------------------------------------------------
// Rows

void ConvertibleBondBrannicStgUI::TakeStrategyFields(ConvertibleBondRow& row,
                                                     const datacenter::ConvertibleBond_Brannic& record) {
    // A stock without a preset leaves futuresSymbol as it was made, and strategy 4 passes no row
    // whose symbol is empty.
    if (const auto* stock = StockPreset::Find(row.stockId))
        row.futuresSymbol = stock->CommodityCode;
    // Values 10066 and 10067: set exactly for "Y".
    row.strategyFlag = record.flag2 ? 1 : 0;
    // The numbers cross over: flag2 fills strategyFlag and flag1 fills strategyFlag2. Strategy 3
    // needs both, so it does not depend on which is which.
    row.strategyFlag2 = record.flag1 ? 1 : 0;
}

void ConvertibleBondBrannicStgUI::LoadRows() {
    MakeHollinRows([this](ConvertibleBondRow& row, const datacenter::ConvertibleBond_Brannic& record) {
        TakeStrategyFields(row, record);
        // A figure that is not finite becomes 0, so strategy 6 compares ordinary numbers. These
        // fields must be filled before MatchStrategy, which reads them.
        row.strategyReal7 = std::isfinite(record.figure23) ? record.figure23 : 0.0f;
        row.strategyReal8 = std::isfinite(record.figure24) ? record.figure24 : 0.0f;
        MatchStrategy(row);
    });
    scrollBar_->position = 0;
    kit::Show(noDataLabel_, rows_.empty());
    SelectViewType(GetTypeButton(viewType_));
}

void ConvertibleBondBrannicStgUI::LoadTodayRows() {
    ClearRows();
    GameCenter* center = GameCenter::Instance();
    std::tm now{};
    GetMarketTime(now);
    const bool history = historyButton_ && historyButton_->down;
    const size_t count = center ? center->strategyHistoryList2.Size() : 0;
    for (size_t j = 0; j < count; ++j) {
        RefPtr<GameCenter::StrategyHistory> signal = center->strategyHistoryList2.At(j);
        // A key too short to hold the signal's time names no bond: it is passed over, not cut.
        if (!signal || signal->key.size() < kSignalTimeLength)
            continue;
        // The key is the signal's time followed by the bond id. If the time took 6 characters,
        // 09301512345 would split into 093015 and 12345.
        RefPtr<GameCenter::ConvertibleBond_Brannic> record =
            center->hollinBondList.Find(signal->key.substr(kSignalTimeLength));
        if (!record)
            continue;
        // The index is the signal's place in the list, so passed-over signals leave gaps: with the
        // second of four skipped, the rows get 0, 2 and 3.
        std::unique_ptr<ConvertibleBondRow> row = MakeRow(*record, static_cast<uint32_t>(j), now);
        if (!row)
            continue;
        TakeStrategyFields(*row, *record);
        row->strategyReal6 = 0;
        row->extraText4 = signal->key.substr(0, kSignalTimeLength);
        row->signalMatched = signal->current_match;
        // With the history button down every signal's row is included, otherwise only those still
        // matching. MatchStrategy skips this strategy, so quote replies do not change the choice.
        row->included = row->signalMatched || history;
        rows_.push_back(std::move(row));
    }
    // The signals' order: the newest time first, one time's bonds by id.
    bonds::SortRows(rows_, [](const ConvertibleBondRow& a, const ConvertibleBondRow& b) {
        // The times are cut to one length, so comparing them as text puts 093100 before 093000.
        if (a.extraText4 != b.extraText4)
            return a.extraText4 > b.extraText4;
        return a.cbId < b.cbId;
    });
    LayoutRows();
    kit::Show(noDataLabel_, rows_.empty());
    SelectViewType(GetTypeButton(viewType_));
}

std::string ConvertibleBondBrannicStgUI::ListSelectionOf(const ConvertibleBondRow& row) const {
    // Signals are listed by bond, so the bond id keeps two bonds of one stock apart. The other
    // strategies select by stock.
    return strategyIndex_ == kTodayStrategy ? row.cbId : row.stockId;
}

void ConvertibleBondBrannicStgUI::OnRowTouchUp(VisualComponent* panel, const VCEventArgs& args) {
    // The same steps in every strategy; what the tap selects differs (ListSelectionOf).
    ConvertibleBondUI::OnRowTouchUp(panel, args);
}

// ---------------------------------------------------------------------------------------------------------
// Views

void ConvertibleBondBrannicStgUI::SelectViewType(VisualComponent* button) {
    if (!ControlsComplete())
        return;
    // The null test matters because GetTypeButton(1) may itself be null, and two nulls would
    // compare equal and open the signal view.
    if (strategyIndex_ != kTodayStrategy || !button || button != GetTypeButton(1)) {
        ConvertibleBondUI::SelectViewType(button);
        return;
    }
    for (VCButton* typeButton : typeButtons_)
        typeButton->down = typeButton == button;
    viewType_ = 1;
    kit::ShowAll({listPanel_, itemListPanel_, titlePanel_, scrollBar_, noDataLabel_}, false);
    if (ViewStockUI* panel = GetStockPanel()) {
        panel->FillFromBrannicStrategy(historyButton_ && historyButton_->down);
        PlaceStockPanel();
    }
    // The stock panel was just refilled, so the match replies are applied again to give its new
    // entries their current quotes.
    ApplyMatchReplies();
    ShowAnalysisPanel(GetPageButton(listPageButton_));
}
