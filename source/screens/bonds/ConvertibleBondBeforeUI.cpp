// The bond issue-stage lists: binding, showing and hiding, the per-frame update (strategy request, live
// subscriptions of the rows on screen, batched match requests, the delayed re-sort), messages, the strategy
// and view choices, taps and fitting to the main frame.
#include "screens/bonds/ConvertibleBondBeforeUI.h"

#include <algorithm>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/StockPreset.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "screens/bonds/BondPages.h"
#include "screens/bonds/BondShared.h"
#include "screens/bonds/BondStageColumns.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "screens/stock/FeedSlots.h"
#include "ui/PageHost.h"
#include "ui/ScrollController.h"
#include "ui/UIMessage.h"

namespace {

// Runs a list of bonds for one chosen strategy, kept current by timers in the per-frame pass. A
// strategy choice empties the rows and starts a countdown to the strategy request; its reply
// queues the bond keys, and the first trade reply builds the rows. From then on stock quotes
// refresh parity and queue further trade requests, while a change made by the live filter starts
// this short delay before a re-sort. Derived stages supply the number of strategies, the sort keys
// and the cells. Hiding or closing releases the requests, and showing sets them up again.
constexpr float kStageResortDelay = 0.1f;

}  // namespace

ConvertibleBondBeforeUI::ConvertibleBondBeforeUI() = default;
ConvertibleBondBeforeUI::~ConvertibleBondBeforeUI() = default;

void ConvertibleBondBeforeUI::OnCreate(UIBindings* bindings) {
    using Self = ConvertibleBondBeforeUI;
    // The row handlers and painter are bound through the shared row list; the stage's own controls
    // follow.
    BindRowList<Self>(bindings, &Self::OnRowTouchDown, &Self::OnRowTouchMove, &Self::OnRowTouchUp,
                      &Self::PaintRows);
    // Only the stage's own number of strategies and sort buttons belong to it.
    for (int32_t i = 0; i < StrategyCount() && i < kMaxStrategies; ++i) {
        const std::string n = std::to_string(i);
        strategyButtons_[static_cast<size_t>(i)] =
            kit::Bind<VCButton>(this, "FuncButton" + n, &Self::OnStrategyUp, kHandlerMouseUp);
        titleListBoxes_[static_cast<size_t>(i)] = kit::Bind<VCListBox>(this, "TitleListBox" + n);
        bondstage::ApplyHeaderWidths(titleListBoxes_[static_cast<size_t>(i)]);
    }
    for (int32_t k = 0; k < SortColumnCount() && k < kMaxSortButtons; ++k)
        sortButtons_[static_cast<size_t>(k)] =
            kit::Bind<VCButton>(this, "SortButton" + std::to_string(k), &Self::OnSortClick);
    kit::BindFamily(this, typeButtons_, "TypeButton", &Self::OnTypeUp, kHandlerMouseUp);

    // The required list is built from the same counts as the bindings, so a derived stage's layout
    // must name a button and a header box for each of its strategies and a button for each sort
    // column.
    kit::Required required = RowListRequired();
    for (int32_t i = 0; i < StrategyCount(); ++i) {
        required.push_back({"FuncButton" + std::to_string(i), GetStrategyButton(i)});
        required.push_back({"TitleListBox" + std::to_string(i), GetTitleListBox(i)});
    }
    for (int32_t k = 0; k < SortColumnCount(); ++k)
        required.push_back({"SortButton" + std::to_string(k), GetSortButton(k)});
    kit::RequireAll(required, "TypeButton", typeButtons_);
    // With a control missing, binding ends before the scroll bar is attached. The update, message,
    // choice and fitting methods test ControlsComplete() for this case and do nothing.
    if (!RequireControls(required))
        return;
    AttachScrollBar();
}

void ConvertibleBondBeforeUI::OnClose() {
    // Requests go first, since their callbacks work on this object's rows.
    ForgetRequests();
    ClearRows();
    ViewPageframeUI::OnClose();
}

// ---------------------------------------------------------------------------------------------------------
// Showing and hiding

void ConvertibleBondBeforeUI::OnVisibleChanged(bool visible) {
    if (!visible) {
        // Replies still under way match no set once released: the hidden page takes none.
        ForgetRequests();
        ViewPageframeUI::OnVisibleChanged(false);
        // The next show starts again in the list view; the chosen strategy is kept.
        viewType_ = 0;
        return;
    }
    // The page frame's own show step (groups, pages) does not run: the stage lists have none.
    CustomUI::OnVisibleChanged(true);
    if (!ControlsComplete())
        return;
    if (PageHost* host = GetHost()) {
        host->ShowPageFrame(bonds::kPageBars);
        host->SetTitle("");
    }
    FitToMainFrame();
    // The timers are cleared before the strategy is selected below, because that selection starts
    // the request countdown; clearing them afterwards would lose the request.
    strategyRequestCountdown_ = resortCountdown_ = matchCountdown_ = 0.0f;
    kit::Show(addButton_, true);
    // The set is kept before the strategy code is chosen. That works because the code is read only
    // when the request is sent.
    KeepStrategySet();
    SelectStrategy(GetStrategyButton(strategyIndex_));
    SelectViewType(GetTypeButton(viewType_));
}

// ---------------------------------------------------------------------------------------------------------
// The per-frame pass

void ConvertibleBondBeforeUI::Update(float dt) {
    ViewPageframeUI::Update(dt);
    if (!ControlsComplete() || !IsVisible())
        return;
    if (kit::RunsOut(strategyRequestCountdown_, dt))
        KeptSets::AskNow(strategySet_);

    // Quotes are taken before the row loop, so a trade delay they start already counts in this
    // frame.
    TakeWatchedQuotes();
    // Only the rows on screen at the last paint subscribe and queue their bonds, in displayed order; a row
    // the parity filter dropped is on screen no more.
    for (auto& owned : rows_) {
        ConvertibleBondStrategyRow& row = *owned;
        if (!row.visible || !row.included)
            continue;
        // An empty id means not subscribed. Error, feed-closed, day-reset and silent-feed handling
        // all just clear the id and leave the new subscription to this branch.
        if (row.stockSubscriptionId.empty()) {
            row.stockWatch.Watch(row.stockId);
            if (kit::StockSubscribeSlot::Current()(row.stockId, row.stockSubscriptionId)) {
                // Already subscribed (by another row or earlier): the quote is there now.
                if (row.UpdateStockQuote()) {
                    row.ComputeParity();
                    if (ApplyLiveFilter(row))
                        resortCountdown_ = kStageResortDelay;
                }
            }
            // The silence clock starts anew with each subscription, otherwise a renewed one would
            // be given up at once.
            row.staleSeconds = 0.0f;
            continue;
        }
        if (kit::RunsOut(row.matchDelay, dt)) {
            pendingMatchSymbols_.insert(row.bondId);
            // A full batch does not wait for the period: setting the countdown to this frame's dt
            // lets it run out just below. The rows after this one get their turn on the next
            // frame.
            if (pendingMatchSymbols_.size() >= bonds::kMatchBatchSize) {
                matchCountdown_ = dt;
                break;
            }
        }
        // Silence is measured only until the row's first quote; a row that has been quoted is not
        // subscribed again for being quiet.
        if (!row.quoteSeen) {
            row.staleSeconds += dt;
            // A feed silent for too long is asked again on the next frame.
            if (row.staleSeconds > bonds::kSilentFeedLimit)
                row.stockSubscriptionId.clear();
        }
    }

    if (kit::RunsOut(matchCountdown_, dt)) {
        SendMatchBatch();
        // The period starts again even if nothing was pending, so bonds queued later are still
        // picked up.
        matchCountdown_ = bonds::kMatchPeriod;
    }

    if (kit::RunsOut(resortCountdown_, dt)) {
        // The scroll position is saved across the sort and then fitted to the new range. With
        // position 300 and a range now 0 to 120 it becomes 120. The inner max keeps the upper
        // bound from falling below the lower one, which std::clamp does not allow: a max of -40
        // with min 0 gives 0.
        const int32_t position = scrollBar_->position;
        SortRows();
        scrollBar_->position =
            std::clamp(position, scrollBar_->min, std::max(scrollBar_->min, scrollBar_->max));
    }
}

void ConvertibleBondBeforeUI::TakeWatchedQuotes() {
    // A quote of a row whose subscription is being made again is dropped: the new one reads the record.
    const uint32_t quoted = LumeriStockRegistry::ChangeOf(LumeriStockRegistry::kMsgQuote);
    bool dropped = false;
    for (auto& owned : rows_) {
        ConvertibleBondStrategyRow& row = *owned;
        // Take() stands first in the condition so that the marks are collected even for a row
        // without a subscription; such a quote is then dropped and not seen again later.
        if (!(row.stockWatch.Take() & quoted) || row.stockSubscriptionId.empty())
            continue;
        row.UpdateStockQuote();
        // Each quote restarts the delay, so a quick run of quotes queues the bond once, after the
        // last of them.
        row.matchDelay = bonds::kMatchDelay;
        row.ComputeParity();
        // The filter call stands before the || on purpose: the other way round, the first change
        // would keep the filter from running on the remaining rows.
        dropped = ApplyLiveFilter(row) || dropped;
    }
    if (dropped)
        resortCountdown_ = kStageResortDelay;
}

// ---------------------------------------------------------------------------------------------------------
// Messages

void ConvertibleBondBeforeUI::OnMessage(const UIMessage& message, bool* handled) {
    // A hidden page neither handles nor passes anything on.
    if (!IsVisible() || !ControlsComplete())
        return;
    switch (message.id) {
        // ResetAll() ends the subscriptions themselves, so the rows must forget their ids too;
        // Update() then subscribes the rows on screen again.
        case LumeriStockStomp::kMsgError:
            LumeriStockStomp::ResetAll();
            for (auto& row : rows_)
                row->stockSubscriptionId.clear();
            break;
        case PageHost::kMsgFeedsClosed:
            for (auto& row : rows_)
                row->stockSubscriptionId.clear();
            break;
        // A new day needs the strategy list asked again as well as the quotes.
        case kMsgDayReset:
            strategyRequestCountdown_ = bonds::kFirstRequestDelay;
            for (auto& row : rows_)
                row->stockSubscriptionId.clear();
            break;
        default:
            break;
    }
    // The cases above do not mark the message handled, so the base class receives it too.
    if (!*handled)
        ViewPageframeUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// Requests

void ConvertibleBondBeforeUI::KeepStrategySet() {
    // The former set is released first, so that calling this again leaves one strategy set and not
    // two.
    ForgetRequests();
    KeptData strategy = kit::ChainStep(
        *this, "strategy bonds", GameCenter::kMsgOrvathStrategyBonds, KeptToken::kOrvath,
        [this](GameCenter& center, const std::string& tag) {
            // The code is read at sending time, so one kept set serves whichever strategy is
            // chosen. An empty code sends nothing.
            return !strategyCode_.empty() && center.RequestOrvathStrategyBonds(strategyCode_, tag, true);
        },
        [this] { ReloadSymbolSet(); }, false);
    // Asked by the strategy choice and the day's reset; a failure is shown and waits for the next choice.
    strategy.retryDelay = KeptSets::kOnDemand;
    strategySet_ = keeps_.Keep(std::move(strategy));
}

// Drops requests and queued bonds but leaves the rows and timers alone; callers that need those
// reset do it themselves.
void ConvertibleBondBeforeUI::ForgetRequests() {
    keeps_.ReleaseAll();
    batches_.ReleaseAll();
    strategySet_ = KeepId::kNone;
    pendingMatchSymbols_.clear();
}

void ConvertibleBondBeforeUI::SendMatchBatch() {
    if (pendingMatchSymbols_.empty())
        return;
    const std::vector<std::string> ids(pendingMatchSymbols_.begin(), pendingMatchSymbols_.end());
    // The queue is emptied as soon as its ids are copied, so bonds queued while this batch is
    // under way go into the next one.
    pendingMatchSymbols_.clear();
    KeptData batch;
    batch.name = std::string(GetClassName()) + " bond trades";
    batch.message = GameCenter::kMsgStockMatchKind4;
    batch.send = [body = GameCenter::SymbolListBody(ids)](GameCenter& center, const std::string& tag) {
        return center.RequestStockMatch(body, 4, false, tag);
    };
    // Read while the list holds this batch's reply. A failed batch is not asked again: its rows ask with
    // their next quote.
    batch.changed = [this] { OnMatchBatch(); };
    batches_.AskBatch(std::move(batch));
}

void ConvertibleBondBeforeUI::OnMatchBatch() {
    if (!IsVisible() || !ControlsComplete())
        return;
    // Empty rows mean this is the first reply since the strategy was chosen, so the list is built
    // from it. Later replies only update the rows in place, which keeps their subscriptions.
    if (rows_.empty()) {
        StoreMatchReplies();
        BuildRows();
    } else {
        ApplyMatchReplies();
    }
}

void ConvertibleBondBeforeUI::ReloadSymbolSet() {
    // The batches still out ask for the bonds of the list before.
    batches_.ReleaseAll();
    pendingMatchSymbols_.clear();
    if (GameCenter* center = GameCenter::Instance()) {
        const size_t count = center->bondStrategyList.Size();
        for (size_t i = 0; i < count; ++i) {
            // An index can yield no record, so each one is tested before its key is queued.
            if (RefPtr<GameCenter::ConvertibleBondStrategy> record = center->bondStrategyList.At(i))
                pendingMatchSymbols_.insert(record->Key());
        }
    }
    // The whole strategy list goes out together after this delay, without regard to the batch size
    // used for rows on screen.
    matchCountdown_ = bonds::kMatchDelay;
}

void ConvertibleBondBeforeUI::StoreMatchReplies() {
    matchTexts_ = bonds::MatchTexts(&GameCenter::matchList4);
}

void ConvertibleBondBeforeUI::ApplyMatchReplies() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    std::vector<std::string> triples;
    const auto read = [&triples](ConvertibleBondStrategyRow& row, const std::string& matchText) {
        row.ReadBondQuote(matchText);
        // The panel takes one flat list with three texts per row: stock id, bond id and formatted
        // price. Two rows read give six texts.
        triples.insert(triples.end(),
                       {row.stockId, row.bondId, FormatValue(bondstage::kTextPrice, row.bondPrice)});
    };
    bonds::ReadMatches(center->matchList4, rows_, &ConvertibleBondStrategyRow::bondId, read);
    if (ViewStockUI* panel = ListPanelIfVisible())
        panel->SetRowTexts(triples);
}

ViewStockUI* ConvertibleBondBeforeUI::ListPanelIfVisible() {
    ViewStockUI* panel = GetStockPanel();
    return panel && panel->IsVisible() ? panel : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Choices

void ConvertibleBondBeforeUI::SelectStrategy(const VisualComponent* button) {
    if (!ControlsComplete())
        return;
    int32_t chosen = -1;
    for (int32_t i = 0; i < StrategyCount(); ++i) {
        VCButton* strategy = GetStrategyButton(i);
        strategy->down = strategy == button;
        if (strategy == button)
            chosen = i;
    }
    // All sort buttons are hidden first because strategies can differ in their columns;
    // LayoutSortButtons() then places those that fit the new header.
    for (VCButton* sort : sortButtons_)
        kit::Show(sort, false);
    kit::Show(GetSortButton(0), true);
    // A button that is no strategy of this stage leaves the rows, the index and the code as they
    // were.
    if (chosen < 0)
        return;
    strategyIndex_ = chosen;
    ClearRows();
    // Trades asked for the rows just left answer nothing now.
    batches_.ReleaseAll();
    pendingMatchSymbols_.clear();
    // Every choice restarts this countdown, so tapping through several strategies asks only for
    // the last.
    strategyRequestCountdown_ = bonds::kFirstRequestDelay;
    strategyCode_ = GetStrategyButton(chosen)->hint;
    LayoutSortButtons();
}

void ConvertibleBondBeforeUI::SelectViewType(const VisualComponent* button) {
    if (!ControlsComplete())
        return;
    // Stays -1 if the button is none of the view buttons; everything other than 0 then takes the
    // stock panel path below.
    viewType_ = -1;
    for (int32_t k = 0; k < kTypeButtons; ++k) {
        VCButton* type = GetTypeButton(k);
        type->down = type == button;
        if (type == button)
            viewType_ = k;
    }
    kit::ShowAll({listPanel_, itemListPanel_, scrollBar_}, false);
    ViewStockUI* panel = GetStockPanel();
    if (viewType_ == 0) {
        kit::ShowAll({listPanel_, itemListPanel_, scrollBar_}, true);
        for (VCListBox* box : titleListBoxes_)
            kit::Show(box, false);
        kit::Show(GetTitleListBox(strategyIndex_), true);
        LayoutSortButtons();
        SortRows();
        if (panel) {
            panel->FillFromTextRows({});
            panel->SetVisible(false);
        }
        ShowAnalysisPanel(nullptr);
        return;
    }
    // Sorted before the texts are collected, so the panel lists the bonds in the same order as the
    // list.
    SortRows();
    kit::Show(arrawButton_, false);
    for (VCButton* sort : sortButtons_)
        kit::Show(sort, false);
    for (VCListBox* box : titleListBoxes_)
        kit::Show(box, false);
    std::vector<std::string> groups;
    for (const auto& row : rows_) {
        if (!row->included)
            continue;
        // Six texts per bond in a fixed order, joined into one flat list: two included rows give
        // twelve. Rows the filter dropped are left out.
        groups.insert(groups.end(), {row->stockId, row->bondId, row->bondName, row->isListed ? "1" : "0",
                                     row->BondPriceText(), row->receiveDate});
    }
    if (panel) {
        panel->ForgetScrollStock();
        panel->FillFromTextRows(groups);
        PlaceStockPanel();
    }
    ShowAnalysisPanel(GetPageButton(kListViewPageButton));
}

void ConvertibleBondBeforeUI::OnSortButton(const VisualComponent* button) {
    const int32_t previous = sortColumn_;
    for (int32_t k = 0; k < SortColumnCount(); ++k) {
        if (GetSortButton(k) && GetSortButton(k) == button)
            sortColumn_ = k;
    }
    // Tapping the same column again moves the order one value up from descending, and the next tap
    // returns it to descending. Another column starts at descending.
    if (sortColumn_ == previous)
        sortOrder_ = sortOrder_ <= kSortDescending ? sortOrder_ + 1 : kSortDescending;
    else
        sortOrder_ = kSortDescending;
    SortRows();
}

bool ConvertibleBondBeforeUI::IsViewTypePressed(int32_t k) const {
    VCButton* type = GetTypeButton(k);
    return type && type->down;
}

// ---------------------------------------------------------------------------------------------------------
// Handlers

void ConvertibleBondBeforeUI::OnStrategyUp(VisualComponent* sender, const VCEventArgs&) {
    SelectStrategy(sender);
}

void ConvertibleBondBeforeUI::OnTypeUp(VisualComponent* sender, const VCEventArgs&) {
    SelectViewType(sender);
}

void ConvertibleBondBeforeUI::OnSortClick(VisualComponent* sender, const VCEventArgs&) {
    OnSortButton(sender);
}

void ConvertibleBondBeforeUI::OnRowTouchDown(VisualComponent* sender, const VCEventArgs& args) {
    if (!ControlsComplete())
        return;
    GetScrollCtrl()->TouchDown(args.x, args.y);
    // The touch arrives relative to the sender, so the sender's corner is added to get the
    // coordinates FindRowAt() works in.
    pressedRow_ = FindRowAt(args.x + sender->left, args.y + sender->top);
    // The bond id is kept beside the index, because after a re-sort the same index can hold
    // another bond.
    pressedBond_ = pressedRow_ < 0 ? std::string() : rows_[static_cast<size_t>(pressedRow_)]->bondId;
}

void ConvertibleBondBeforeUI::OnRowTouchMove(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchMove(args.x, args.y);
}

void ConvertibleBondBeforeUI::OnRowTouchUp(VisualComponent* sender, const VCEventArgs& args) {
    if (!ControlsComplete())
        return;
    UI_ScrollCtrl* scroll = GetScrollCtrl();
    scroll->TouchUp(args.x, args.y);
    // The press is copied and forgotten before any test, so no early return leaves it behind for
    // the next touch.
    const int32_t pressed = pressedRow_;
    const std::string bond = pressedBond_;
    ForgetPressedRow();
    if (scroll->GetTravelled() > bonds::kTapTravel)
        return;
    const int32_t row = FindRowAt(args.x + sender->left, args.y + sender->top);
    // The press and the release fall on the same row of the same rows: a rebuild between them forgot it.
    if (row < 0 || row != pressed || rows_[static_cast<size_t>(row)]->bondId != bond)
        return;
    // This must be a copy: SelectViewType() below sorts the rows, after which the index may point
    // to another stock.
    const std::string stockId = rows_[static_cast<size_t>(row)]->stockId;
    if (stockId.empty() || !StockPreset::Table().FindByName(stockId))
        return;
    const int32_t labelLeft = industryLabel_->left - sender->left;
    // Brings the label's top into the sender's coordinates. Row top 400, label top 10, scroll
    // position 250 and sender top 100 give 60. The first term is widened so that the sum is made
    // in 64 bits.
    const int64_t labelTop = static_cast<int64_t>(rows_[static_cast<size_t>(row)]->rowTop) +
                             industryLabel_->top - scrollBar_->position - sender->top;
    // The comparisons are strict, so a tap exactly on the label's edge counts as a tap on the row.
    const bool inIndustry = labelLeft < args.x && args.x < labelLeft + industryLabel_->width &&
                            labelTop < args.y && args.y < labelTop + industryLabel_->height;
    if (inIndustry) {
        if (PageHost* host = GetHost())
            host->OpenStockIndustryPage(stockId);
        return;
    }
    // The view is switched first because that fills the panel with the current bonds; only then
    // can the stock be selected in it.
    SelectViewType(GetTypeButton(1));
    if (ViewStockUI* panel = GetStockPanel())
        panel->SelectStock(stockId);
}

void ConvertibleBondBeforeUI::ForgetPressedRow() {
    pressedRow_ = -1;
    pressedBond_.clear();
}

// ---------------------------------------------------------------------------------------------------------
// Fitting

void ConvertibleBondBeforeUI::ArrangeControls(int32_t role) {
    ViewPageframeUI::ArrangeControls(role);
    // The frame's arrangement puts page button 0 where this page's bond button (12) stands.
    bonds::KeepFirstPageButtonBeforeBond(GetPageButton(0), GetPageButton(kListViewPageButton), plusButton_);
}

void ConvertibleBondBeforeUI::FitToMainFrame() {
    if (!ControlsComplete())
        return;
    FitPanelsToPage();
    const int32_t bottom = bgPanel_->top + bgPanel_->height;
    // With the background at top 80 and height 600 the bottom is 680, and a list starting at 140
    // becomes 540 high. A list starting below the bottom gets height 0, not a negative one.
    listPanel_->height = std::max(0, bottom - listPanel_->top);
    kit::StretchDownTo(bottom, {itemListPanel_, scrollBar_});
    SetSize(bgPanel_->width, bgPanel_->height);
    bonds::ChainPageButtons(*this, plusButton_);
    // Rows are laid out only after the panels have their new heights.
    LayoutRows();
    if (IsViewTypePressed(0)) {
        LayoutSortButtons();
        // The arrow is placed after the sort buttons have moved, and only while a column is
        // actually sorting the list.
        if (sortColumn_ >= 0 && sortOrder_ != kSortListOrder)
            PlaceArrow();
    } else if (IsViewTypePressed(1)) {
        PlaceStockPanel();
    }
    if (ViewStockUI* panel = GetStockPanel()) {
        panel->RequestResize(stockListPanel_->width, stockListPanel_->height);
        panel->SetHomePosition(stockListPanel_->left, stockListPanel_->top);
    }
    PlaceShownPanel();
}
