// The convertible-bond table page: binding, showing and hiding, the per-frame subscriptions with their
// batched match requests, messages, the two views and fitting to the main frame.
#include "screens/bonds/ConvertibleBondUI.h"

#include <algorithm>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "net/LumeriFutureStomp.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "screens/bonds/BondPages.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/FeedSlots.h"
#include "ui/PageHost.h"
#include "ui/ScrollController.h"
#include "ui/UIMessage.h"

namespace {

// The slot is a local static, filled with the live unsubscribe function on first use and returned
// by reference. SetFeeds can therefore replace it for ClearRows, which calls whatever the slot
// holds at that moment.
ConvertibleBondUI::Unsubscriber& CbPageFuturesUnsubscriber() {
    static ConvertibleBondUI::Unsubscriber slot = &LumeriFutureStomp::UnsubscribeTopic;
    return slot;
}

}  // namespace

// The feeds are shared by the pages built on this class, not held per page. A null unsubscriber
// puts the live function back, so the slot can be called without a null check.
void ConvertibleBondUI::SetFeeds(Subscriber stockSubscriber, Subscriber futuresSubscriber,
                                 Unsubscriber futuresUnsubscriber) {
    kit::StockSubscribeSlot::Set(stockSubscriber);
    kit::FutureSubscribeSlot::Set(futuresSubscriber);
    CbPageFuturesUnsubscriber() =
        futuresUnsubscriber ? futuresUnsubscriber : &LumeriFutureStomp::UnsubscribeTopic;
}

ConvertibleBondUI::ConvertibleBondUI() = default;

// Rows still held at destruction give up their futures subscriptions here. After OnClose the list
// is already empty and the call has nothing to end.
ConvertibleBondUI::~ConvertibleBondUI() {
    ClearRows();
}

void ConvertibleBondUI::OnCreate(UIBindings* bindings) {
    using Self = ConvertibleBondUI;
    BindRowList<Self>(bindings, &Self::OnListTouchDown, &Self::OnListTouchMove, &Self::OnListTouchUp,
                      &Self::OnListPaint);
    titlePanel_ = kit::Bind(this, "TitlePanel");
    // The table's own template, drawn on a new bond's row.
    newPanel_ = kit::Hidden(kit::Bind(this, "NewPanel"));
    kit::BindFamily(this, typeButtons_, "TypeButton", &Self::OnTypeButton, kHandlerMouseUp);
    kit::BindFamily(this, titleLabels_, "TitleLabel");
    kit::ShowAll(titleLabels_, false);
    searchButton_ = kit::Bind<VCButton>(this, "SearchButton", &Self::OnSearchButton, kHandlerClick);
    searchEdit_ = kit::Bind<VCEdit>(this, "SearchEdit", &Self::OnSearchEditTouchDown, kHandlerMouseDown);
    kit::BindHandler(searchEdit_, this, &Self::OnSearchEditKey, kHandlerKeyDown);
    kit::BindHandler(searchEdit_, this, &Self::OnSearchTextChanged, kHandlerChange);
    searchListBox_ = kit::Hidden(
        kit::Bind<VCListBox>(this, "SearchListBox", &Self::OnSearchListTouchDown, kHandlerMouseDown));

    kit::Required required = RowListRequired();
    required.insert(
        required.end(),
        {{"NewPanel", newPanel_}, {"TitlePanel", titlePanel_}, {"PageButton0", GetPageButton(0)}});
    // The button and title families are required in full. This is why SelectViewType and
    // FitToMainFrame can use their entries without null checks.
    kit::RequireAll(required, "TypeButton", typeButtons_);
    kit::RequireAll(required, "TitleLabel", titleLabels_);
    // The search is optional as a whole: with its button the edit and the list come too.
    if (searchButton_) {
        required.emplace_back("SearchEdit", searchEdit_);
        required.emplace_back("SearchListBox", searchListBox_);
    }
    // With a control missing the scroll bar is not attached, and the ControlsComplete tests in the
    // other methods keep the page idle.
    if (!RequireControls(required))
        return;
    AttachScrollBar();
}

void ConvertibleBondUI::ClearRows() {
    for (const std::unique_ptr<ConvertibleBondRow>& row : rows_) {
        // Only a subscription the row made: a row that never subscribed its futures (the Hollin strategy
        // table's) must not end another screen's subscription of the same symbol.
        if (!row->futuresSymbol.empty() && !row->futuresSubscriptionId.empty())
            CbPageFuturesUnsubscriber()(row->futuresSymbol);
    }
    // The rows go only after the loop, which still reads their symbols and subscription ids.
    rows_.clear();
    // The pressed row may be one of those just destroyed, so it must not be remembered.
    ForgetPressedRow();
}

void ConvertibleBondUI::OnClose() {
    ClearRows();
    ViewPageframeUI::OnClose();
}

// ---------------------------------------------------------------------------------------------------------
// Showing and hiding

void ConvertibleBondUI::OnVisibleChanged(bool visible) {
    if (!visible) {
        // Replies still under way match no batch once released: the hidden page takes none.
        batches_.ReleaseAll();
        tokenKeep_.ReleaseAll();
        ViewPageframeUI::OnVisibleChanged(false);
        // View and sort column are forgotten on hiding, so the next show starts with the table
        // view and no chosen column.
        viewType_ = 0;
        sortColumn_ = kNoColumn;
        return;
    }
    // The frame's own show step (groups, pages) does not run: this page has no groups.
    CustomUI::OnVisibleChanged(true);
    if (!ControlsComplete())
        return;
    if (PageHost* host = GetHost())
        host->ShowPageFrame(bonds::kPageBars);
    FitToMainFrame();
    // The countdowns are cleared before the token is asked for. StartCycle can run at once and
    // arms reloadCountdown_, and clearing it afterwards would wipe out the first request.
    reloadCountdown_ = spareCountdown_ = matchCountdown_ = 0;
    kit::Show(addButton_, true);
    kit::Show(noDataLabel_, false);
    // The page belongs to the Orvath role: its cycle starts once the keeper holds the role's token, at once
    // when it does.
    tokenKeep_.ReleaseAll();
    KeptSets::AskNow(tokenKeep_.KeepToken(std::string(GetClassName()) + " Orvath token", KeptToken::kOrvath,
                                          [this] { StartCycle(); }));
}

// Nothing is requested here directly: this arms the delay, and Update calls ReloadSymbolSet when
// it has run out.
void ConvertibleBondUI::StartCycle() {
    SelectViewType(GetTypeButton(viewType_));
    reloadCountdown_ = bonds::kFirstRequestDelay;
}

// ---------------------------------------------------------------------------------------------------------
// The per-frame pass

void ConvertibleBondUI::Update(float dt) {
    ViewPageframeUI::Update(dt);
    if (!ControlsComplete() || !IsVisible())
        return;
    // The reload comes before the row pass, so that the pass does not start on rows a reload
    // replaces.
    if (kit::RunsOut(reloadCountdown_, dt))
        ReloadSymbolSet();
    // Quotes are taken before the row pass, so a match delay they restart is already counted in
    // this frame.
    TakeWatchedQuotes();
    // Only visible rows are subscribed and counted down. When UpdateRow reports a full batch the
    // pass stops, and the remaining rows wait for the next frame.
    for (const std::unique_ptr<ConvertibleBondRow>& row : rows_) {
        if (row->visible && !UpdateRow(*row, dt))
            break;
    }
    // This follows the row pass because UpdateRow may have set the countdown to dt, which makes it
    // run out here and sends the full batch in the same frame.
    if (kit::RunsOut(matchCountdown_, dt)) {
        SendPendingMatches();
        matchCountdown_ = bonds::kMatchPeriod;
    }
    kit::RunsOut(spareCountdown_, dt);
}

// A false result tells Update to end its pass. A row is in one of two states: with a stock
// subscription its match delay and silence are timed, without one it tries to subscribe.
bool ConvertibleBondUI::UpdateRow(ConvertibleBondRow& row, float dt) {
    if (!row.stockSubscriptionId.empty()) {
        if (kit::RunsOut(row.matchDelay, dt)) {
            // The pending ids form a set, so a bond whose delay runs out twice before the sending
            // takes one place in the batch.
            pendingMatchSymbols_.insert(row.cbId);
            if (pendingMatchSymbols_.size() >= bonds::kMatchBatchSize) {
                // A full batch goes out in this very frame.
                matchCountdown_ = dt;
                return false;
            }
        }
        // Silence is timed only until the first quote; a feed that goes quiet later does not count
        // as silent here.
        if (!row.quoteSeen) {
            row.staleSeconds += dt;
            // A subscription without a quote is dropped and made again on the next frame.
            if (row.staleSeconds > bonds::kSilentFeedLimit)
                row.stockSubscriptionId.clear();
        }
    } else {
        // The watch is set before subscribing, so that a quote reported from then on is seen by
        // TakeWatchedQuotes.
        row.stockWatch.Watch(row.stockId);
        // As long as the id stays empty, this branch runs again on each frame in which the pass
        // reaches the row. On success the present record is read at once instead of waiting for
        // the next quote.
        if (kit::StockSubscribeSlot::Current()(row.stockId, row.stockSubscriptionId)) {
            row.UpdateStockQuote();
            row.ComputeMarks();
            row.matchDelay = bonds::kMatchDelay;
        }
        // The silence limit counts from this attempt, not from the one before it.
        row.staleSeconds = 0;
    }
    // The futures feed is handled apart from the stock feed and tried again while its id is empty.
    // A row without a futures symbol skips it.
    if (!row.futuresSymbol.empty() && row.futuresSubscriptionId.empty()) {
        if (kit::FutureSubscribeSlot::Current()(row.futuresSymbol, row.futuresSubscriptionId))
            row.UpdateFuturesQuote();
    }
    return true;
}

void ConvertibleBondUI::TakeWatchedQuotes() {
    // A quote of a row whose subscription is being made again is dropped: the new one reads the record.
    const uint32_t quoted = LumeriStockRegistry::ChangeOf(LumeriStockRegistry::kMsgQuote);
    // Hidden rows are included too, so their prices stay current; their match delay is counted
    // only once they are visible again.
    for (const std::unique_ptr<ConvertibleBondRow>& row : rows_) {
        // Take stands first in the test so that it runs for a row without a subscription as well,
        // and an old change does not linger there.
        if ((row->stockWatch.Take() & quoted) && !row->stockSubscriptionId.empty()) {
            row->UpdateStockQuote();
            // A new quote restarts the delay. Two quotes in quick succession thus lead to one
            // match request, counted from the second.
            row->matchDelay = bonds::kMatchDelay;
        }
    }
}

// The set hands over its ids sorted and without duplicates, so the same bonds give the same body
// whatever order they were added in.
std::string ConvertibleBondUI::MatchBody(const std::set<std::string>& ids) {
    return GameCenter::SymbolListBody(std::vector<std::string>(ids.begin(), ids.end()));
}

void ConvertibleBondUI::SendPendingMatches() {
    if (pendingMatchSymbols_.empty())
        return;
    KeptData batch;
    batch.name = std::string(GetClassName()) + " bond trades";
    batch.message = GameCenter::kMsgStockMatchKind4;
    // The body is built when this lambda is made and is stored inside it. It must therefore stand
    // before the pending set is cleared, and a later call of send still asks for the same ids.
    batch.send = [body = MatchBody(pendingMatchSymbols_)](GameCenter& center, const std::string& tag) {
        return center.RequestStockMatch(body, 4, false, tag);
    };
    // Read while the list holds this batch's reply; a failed batch waits for its rows' next quotes.
    batch.changed = [this] { OnMatchBatch(); };
    // Ids added from here on belong to the next batch.
    pendingMatchSymbols_.clear();
    batches_.AskBatch(std::move(batch));
}

void ConvertibleBondUI::OnMatchBatch() {
    if (!IsVisible() || !ControlsComplete())
        return;
    // The first reply makes the rows, with its figures stored beforehand for LoadRows to use.
    // Later replies only update the rows that exist.
    if (rows_.empty()) {
        StoreMatchReplies();
        LoadRows();
    } else {
        ApplyMatchReplies();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Messages

void ConvertibleBondUI::OnMessage(const UIMessage& message, bool* handled) {
    // A hidden page takes nothing, not even the frame's messages.
    if (!IsVisible() || !ControlsComplete())
        return;
    // A message without text gives an empty id.
    const std::string id = message.text ? *message.text : std::string();
    switch (message.id) {
        case LumeriFutureStomp::kMsgQuote:
            for (const std::unique_ptr<ConvertibleBondRow>& row : rows_) {
                // The empty id is ruled out because a row without a futures subscription holds an
                // empty id too and would match it.
                if (!id.empty() && row->futuresSubscriptionId == id) {
                    row->UpdateFuturesQuote();
                    break;
                }
            }
            break;
        case LumeriFutureStomp::kMsgError:
            // Clearing the ids is the whole recovery: UpdateRow finds them empty and subscribes
            // the visible rows again.
            for (const std::unique_ptr<ConvertibleBondRow>& row : rows_)
                row->futuresSubscriptionId.clear();
            break;
        case LumeriStockStomp::kMsgError:
            // The connection is reset before the ids are cleared, so the new subscriptions of the
            // next pass start after the reset.
            LumeriStockStomp::ResetAll();
            for (const std::unique_ptr<ConvertibleBondRow>& row : rows_)
                row->stockSubscriptionId.clear();
            break;
        case PageHost::kMsgFeedsClosed:
            for (const std::unique_ptr<ConvertibleBondRow>& row : rows_) {
                row->stockSubscriptionId.clear();
                row->futuresSubscriptionId.clear();
            }
            break;
        case kMsgDayReset:
            // Besides dropping both kinds of subscription, a new day loads the symbol set afresh
            // after the first-request delay.
            reloadCountdown_ = bonds::kFirstRequestDelay;
            for (const std::unique_ptr<ConvertibleBondRow>& row : rows_) {
                row->stockSubscriptionId.clear();
                row->futuresSubscriptionId.clear();
            }
            break;
        default:
            break;
    }
    // The page does not mark messages as handled itself, so the frame sees those treated above as
    // well.
    if (!*handled)
        ViewPageframeUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// Views

VCButton* ConvertibleBondUI::GetTypeButton(int32_t index) const {
    // An index out of range gives null, which callers have to expect.
    return index >= 0 && index < kTypeButtons ? typeButtons_[static_cast<size_t>(index)] : nullptr;
}

VCLabel* ConvertibleBondUI::GetTitleLabel(int32_t column) const {
    return column >= 0 && column < kTitleColumns ? titleLabels_[static_cast<size_t>(column)] : nullptr;
}

void ConvertibleBondUI::SelectViewType(VisualComponent* button) {
    if (!ControlsComplete())
        return;
    int32_t type = -1;
    for (int32_t i = 0; i < kTypeButtons; ++i) {
        VCButton* typeButton = typeButtons_[static_cast<size_t>(i)];
        typeButton->down = typeButton == button;
        if (typeButton == button)
            type = i;
    }
    // Another control names no view: the page stays as it is.
    if (type < 0)
        return;
    viewType_ = type;
    // Both views start from everything hidden, and then each shows only what it needs.
    kit::ShowAll({listPanel_, itemListPanel_, titlePanel_, scrollBar_, noDataLabel_}, false);
    if (searchButton_)
        kit::ShowAll({searchButton_, searchEdit_, searchListBox_}, false);
    if (viewType_ == 0) {
        if (searchButton_)
            kit::ShowAll({searchButton_, searchEdit_}, true);
        kit::ShowAll({listPanel_, itemListPanel_, titlePanel_, scrollBar_}, true);
        SortRows();
        if (ViewStockUI* panel = GetStockPanel()) {
            // The stock panel is emptied before it is hidden, so no old rows remain in it while
            // the table shows.
            panel->FillFromTextRows({});
            panel->SetVisible(false);
        }
        ShowAnalysisPanel(nullptr);
        return;
    }
    SortRows();
    // Two passes are needed because the list goes by stock: one included bond brings in the other
    // bonds of its stock. If a stock has two bonds and only one is included, both are listed.
    std::set<std::string> stocks;
    for (const std::unique_ptr<ConvertibleBondRow>& row : rows_) {
        if (row->included)
            stocks.insert(row->stockId);
    }
    std::vector<std::string> texts;
    for (const std::unique_ptr<ConvertibleBondRow>& row : rows_) {
        if (!stocks.count(row->stockId))
            continue;
        // Each bond takes six texts in this fixed order. The list is flat, so leaving one out
        // would shift the texts that follow.
        texts.insert(texts.end(), {row->stockId, row->cbId, row->name, row->isListed ? "1" : "0",
                                   BondPriceCell(*row), row->receiveDate});
    }
    if (ViewStockUI* panel = GetStockPanel()) {
        panel->ForgetScrollStock();
        panel->FillFromTextRows(texts);
        PlaceStockPanel();
    }
    VCButton* pageButton = GetPageButton(kListViewPageButton);
    // Page button 0 is a required control and serves when the list view's own button is absent.
    ShowAnalysisPanel(pageButton ? pageButton : GetPageButton(0));
}

void ConvertibleBondUI::ArrangeControls(int32_t role) {
    // In the table view the page buttons stay where the fitting put them.
    if (viewType_ != 1)
        return;
    ViewPageframeUI::ArrangeControls(role);
    // The frame's arrangement puts page button 0 where this page's bond button (12) stands.
    bonds::KeepFirstPageButtonBeforeBond(GetPageButton(0), GetPageButton(kListViewPageButton), plusButton_);
}

// ---------------------------------------------------------------------------------------------------------
// Fitting

void ConvertibleBondUI::FitToMainFrame() {
    if (!ControlsComplete())
        return;
    FitPanelsToPage();
    // The bottom edge is read after FitPanelsToPage, since it depends on the background panel's
    // fitted place.
    const int32_t bottom = bgPanel_->top + bgPanel_->height;
    // A list that starts below the bottom edge gets height 0, not a negative one: a bottom of 500
    // and a top of 520 give 0.
    listPanel_->height = std::max(0, bottom - listPanel_->top);
    kit::StretchDownTo(bottom, {bgBasePanel_, stockListPanel_, itemListPanel_, scrollBar_});
    SetSize(bgPanel_->width, bgPanel_->height);
    // The titles are chained without gaps from the panel's left edge. From 10, widths of 40 and 60
    // put the first three labels at 10, 50 and 110.
    int32_t left = titlePanel_->left;
    for (VCLabel* label : titleLabels_) {
        label->left = left;
        left += label->width;
    }
    bonds::ChainPageButtons(*this, plusButton_);
    // The rows are laid out only now, when the list panels have their final heights.
    LayoutRows();
    if (ViewStockUI* panel = GetStockPanel()) {
        panel->RequestResize(stockListPanel_->width, stockListPanel_->height);
        panel->SetHomePosition(stockListPanel_->left, stockListPanel_->top);
    }
    // The shown panel is placed last, after the page buttons and the stock panel have their new
    // places.
    PlaceShownPanel();
}
