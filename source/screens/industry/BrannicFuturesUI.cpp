// The Brannic futures page: binding, showing and hiding, the per-frame live subscriptions with their batched
// match requests, messages, the overview and list modes, and fitting to the main frame.
#include "screens/industry/BrannicFuturesUI.h"

#include <algorithm>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/JsonDoc.h"
#include "foundation/PresetDB.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "net/LumeriFutureStomp.h"
#include "net/NyrelStockStompClient.h"
#include "net/SubscribedFivePrice.h"
#include "net/SubscribedFuture.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/FeedSlots.h"
#include "ui/PageHost.h"
#include "ui/UIMessage.h"

namespace {

// The top bar of the page: exit, log-out and search.
constexpr int32_t kBrannicBars = PageHost::kBarExit | PageHost::kBarLogout | PageHost::kBarSearch;
// Used after a fresh start and after a day reset, when the pending sets hold the whole stock
// table.
constexpr float kBrannicFirstRequest = 0.5f;
constexpr float kBrannicRequestPeriod = 1.0f;
// Every depth message restarts this delay for its row, so a burst of them ends in one match
// request instead of one each.
constexpr float kBrannicRefreshDelay = 0.1f;
constexpr float kBrannicResortDelay = 0.1f;
// Applies to a row that has had neither a depth record nor a match since it was built.
constexpr float kBrannicSilentLimit = 10.0f;
constexpr int32_t kBrannicPageButtons = 11;

// Returns a reference to a static that starts at the real feed on first use, so SetFeeds can
// assign through the call and later subscriptions read the new function.
BrannicFuturesUI::StockSubscriber& BrannicStockSubscriber() {
    static BrannicFuturesUI::StockSubscriber slot = &NyrelStockStompClient::SubscribeSymbol;
    return slot;
}
BrannicFuturesUI::DepthFinder& BrannicDepthFinder() {
    static BrannicFuturesUI::DepthFinder slot = &NyrelStockStompClient::FindFivePrice;
    return slot;
}

// A set iterates in ascending order, so the same keys give the same request body whatever order
// they were added in.
std::vector<std::string> BrannicKeys(const std::set<std::string>& keys) {
    return std::vector<std::string>(keys.begin(), keys.end());
}

}  // namespace

void BrannicFuturesUI::SetFeeds(StockSubscriber stockSubscriber, DepthFinder depthFinder,
                                FutureSubscriber futureSubscriber, FutureFinder futureFinder) {
    // The two stock slots belong to this page and fall back to the real feed here. The two futures
    // slots are shared, so replacing them also affects their other users.
    BrannicStockSubscriber() = stockSubscriber ? stockSubscriber : &NyrelStockStompClient::SubscribeSymbol;
    BrannicDepthFinder() = depthFinder ? depthFinder : &NyrelStockStompClient::FindFivePrice;
    kit::FutureSubscribeSlot::Set(futureSubscriber);
    kit::FutureFindSlot::Set(futureFinder);
}

std::string BrannicFuturesUI::SymbolsBody(const std::set<std::string>& symbols) {
    return GameCenter::SymbolListBody(BrannicKeys(symbols));
}

std::string BrannicFuturesUI::CodesBody(const std::set<std::string>& codes) {
    return JsonStringListObject("codes", BrannicKeys(codes));
}

BrannicFuturesUI::BrannicFuturesUI() = default;
BrannicFuturesUI::~BrannicFuturesUI() = default;

bool BrannicFuturesUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void BrannicFuturesUI::OnCreate(UIBindings* bindings) {
    ViewPageframeUI::OnCreate(bindings);
    using Self = BrannicFuturesUI;
    listPanel_ = kit::Bind(this, "ListPanel");
    for (int32_t k = 0; k < kLists; ++k) {
        // Press, release, drag and paint of both lists share the same four handlers, so a handler
        // has to work out from its sender which list it serves.
        VisualComponent* panel =
            kit::Bind(this, "ItemListPanel" + std::to_string(k), &Self::OnListPress, kHandlerMouseDown);
        kit::BindHandler(panel, this, &Self::OnListRelease, kHandlerMouseUp);
        kit::BindHandler(panel, this, &Self::OnListDrag, kHandlerMouseMove);
        kit::BindHandler(panel, this, &Self::OnListPaint, kHandlerPaint);
        itemListPanels_[static_cast<size_t>(k)] = panel;
    }
    titlePanel_ = kit::Bind(this, "TitlePanel");
    linePanel_ = kit::Hidden(kit::Bind(this, "LinePanel"));
    newPanel_ = kit::Hidden(kit::Bind(this, "NewPanel"));
    stateLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "StateLabel"));
    contentLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "ContentLabel"));
    nameLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NameLabel"));
    industryLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "IndustryLabel"));
    arrawButton_ = kit::Hidden(kit::Bind<VCButton>(this, "ArrawButton"));
    kit::BindFamily(this, titleLabels_, "TitleLabel");
    kit::ShowAll(titleLabels_, false);
    kit::BindFamily(this, noDataLabels_, "NoDataLabel");
    kit::ShowAll(noDataLabels_, false);
    listButton_ = kit::Bind<VCButton>(this, "ListButton", &Self::OnListButton);
    kit::BindFamily(this, typeButtons_, "TypeButton", &Self::OnTypeButton);
    kit::BindFamily(this, funcButtons_, "FuncButton", &Self::OnFuncButton, kHandlerMouseUp);
    kit::BindFamily(this, scrollBars_, "ScrollBar");

    // The other methods test ControlsComplete once and then use these pointers without a null
    // check. A newly bound control that is used that way has to be listed here as well.
    kit::Required required = {
        {"BgPanel", bgPanel_},       {"BgBasePanel", bgBasePanel_},     {"StockListPanel", stockListPanel_},
        {"ListPanel", listPanel_},   {"TitlePanel", titlePanel_},       {"LinePanel", linePanel_},
        {"NewPanel", newPanel_},     {"StateLabel", stateLabel_},       {"ContentLabel", contentLabel_},
        {"NameLabel", nameLabel_},   {"IndustryLabel", industryLabel_}, {"ArrawButton", arrawButton_},
        {"ListButton", listButton_}, {"PageButton0", GetPageButton(0)}};
    kit::RequireAll(required, "ItemListPanel", itemListPanels_);
    kit::RequireAll(required, "TitleLabel", titleLabels_);
    kit::RequireAll(required, "NoDataLabel", noDataLabels_);
    kit::RequireAll(required, "TypeButton", typeButtons_);
    kit::RequireAll(required, "FuncButton", funcButtons_);
    kit::RequireAll(required, "ScrollBar", scrollBars_);
    if (!RequireControls(required))
        return;
    // Placed after the check because a missing panel or scroll bar would still be null before it.
    AddWheelTarget(itemListPanels_[0], scrollBars_[0]);
    AddWheelTarget(itemListPanels_[1], scrollBars_[1]);
}

void BrannicFuturesUI::OnClose() {
    ClearRows();
    ViewPageframeUI::OnClose();
}

// ---------------------------------------------------------------------------------------------------------
// Showing and hiding

void BrannicFuturesUI::OnVisibleChanged(bool visible) {
    if (!visible) {
        // Replies still under way match no batch once released: the hidden page takes none.
        batches_.ReleaseAll();
        // Dropped on hiding so that a token arriving later does not call StartLoading on a hidden
        // page.
        tokenKeep_.ReleaseAll();
        ViewPageframeUI::OnVisibleChanged(false);
        // The next showing starts from the first list with no sort column, whatever was chosen
        // before.
        typeIndex_ = 0;
        for (int32_t k = 0; k < kLists; ++k) {
            sortColumn_[k] = kNoSortColumn;
            sortState_[k] = kSortDescending;
        }
        return;
    }
    // The page frame's own show step (pages, selection) does not run: this page has no groups.
    CustomUI::OnVisibleChanged(true);
    if (!ControlsComplete())
        return;
    if (PageHost* host = GetHost())
        host->ShowPageFrame(kBrannicBars);
    FitToMainFrame();
    // Clears what the last showing left running; StartLoading sets the two request countdowns once
    // the token is held.
    symbolsCountdown_ = codesCountdown_ = resortCountdown_ = 0.0f;
    kit::Show(addButton_, true);
    // OnBatchAnswered builds rows only while there are none, so old rows would be refreshed
    // instead of being rebuilt from the stock table's present content.
    ClearRows();
    // The page belongs to the Hollin role: it starts once the keeper holds the role's token, at once when it
    // does.
    tokenKeep_.ReleaseAll();
    KeptSets::AskNow(tokenKeep_.KeepToken(std::string(GetClassName()) + " Hollin token", KeptToken::kHollin,
                                          [this] { StartLoading(); }));
}

void BrannicFuturesUI::StartLoading() {
    // BuildRows waits until both maps hold a quote. Emptying them makes the new rows wait for a
    // fresh reply of each kind rather than pair a new one with an old one.
    stockQuotes_.clear();
    futuresQuotes_.clear();
    FillPendingSets();
    ShowOverview();
    symbolsCountdown_ = codesCountdown_ = kBrannicFirstRequest;
}

void BrannicFuturesUI::FillPendingSets() {
    // Every stock is asked again: the batches still out answer nothing now.
    batches_.ReleaseAll();
    pendingSymbols_.clear();
    pendingCodes_.clear();
    PresetDB& table = StockPreset::Table();
    PresetDB::Cursor cursor;
    for (BasePreset* preset = table.FindFirst(nullptr, 0, cursor); preset;
         preset = table.FindNext(nullptr, 0, cursor)) {
        // The table hands out base presets; one that is not a stock, or a stock without a
        // commodity code, has no future to compare with and is passed over.
        const auto* stock = dynamic_cast<const StockPreset*>(preset);
        if (!stock || stock->CommodityCode.empty())
            continue;
        pendingSymbols_.insert(stock->StockNo);
        // Stocks that share a commodity code leave a single entry, so the two sets can differ in
        // size.
        pendingCodes_.insert(stock->CommodityCode);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The per-frame pass

void BrannicFuturesUI::Update(float dt) {
    ViewPageframeUI::Update(dt);
    if (!ControlsComplete() || !IsVisible())
        return;
    const size_t count = rows_.size();
    // The rows may have been rebuilt shorter since the last frame. With no rows the loop below
    // does not run, so the modulo by count is never taken with zero.
    if (rowCursor_ >= count)
        rowCursor_ = 0;
    // A pass cut by a full batch resumes at the row where it stopped, so the rows after it subscribe too.
    for (size_t step = 0; step < count; ++step) {
        // With 50 rows and the cursor at 48 the pass visits 48, 49, 0, 1 and so on, reaching each
        // row at most once per frame. Rows behind a break get no dt in that frame, so their
        // countdowns and wait clocks stand still.
        const size_t i = (rowCursor_ + step) % count;
        if (!UpdateRowStock(rows_[i], dt)) {
            // The stock step filled the batch before this row's futures step ran, so the next
            // frame starts with the same row.
            rowCursor_ = i;
            break;
        }
        if (!UpdateRowFutures(rows_[i], dt)) {
            // Both steps of this row have run, so the next frame starts one row on; after the last
            // row that is row 0.
            rowCursor_ = (i + 1) % count;
            break;
        }
    }
    // Runs after the row pass on purpose: a full batch sets this countdown to dt, and the check
    // here then sends it in the same frame. The period restarts even when nothing was pending.
    if (kit::RunsOut(symbolsCountdown_, dt)) {
        SendPendingSymbols();
        symbolsCountdown_ = kBrannicRequestPeriod;
    }
    if (kit::RunsOut(codesCountdown_, dt)) {
        SendPendingCodes();
        codesCountdown_ = kBrannicRequestPeriod;
    }
    if (kit::RunsOut(resortCountdown_, dt))
        SortAndLayout();
}

bool BrannicFuturesUI::UpdateRowStock(BrannicFuturesRow& row, float dt) {
    if (row.stockSubscriptionId.empty()) {
        // A row whose id is empty tries to subscribe whenever the pass reaches it. This is also
        // how it recovers after OnMessage or the wait clock has cleared the id.
        if (BrannicStockSubscriber()(row.symbol, row.stockSubscriptionId)) {
            RefPtr<SubscribedFivePrice> record = BrannicDepthFinder()(row.symbol);
            // Depth the client already holds is shown at once instead of waiting for the next
            // message. A null record is ignored and leaves hasStockData unset, so the wait clock
            // starts running on the next pass.
            row.ApplyStockDepth(record.Get());
            row.stockRefreshCountdown = kBrannicRefreshDelay;
        }
        row.stockWaitTime = 0.0f;
        return true;
    }
    if (kit::RunsOut(row.stockRefreshCountdown, dt)) {
        // A change in the stock's depth asks for the future's match too, so both last prices of
        // the row are renewed together.
        pendingSymbols_.insert(row.symbol);
        pendingCodes_.insert(row.commodityCode);
        if (pendingSymbols_.size() >= static_cast<size_t>(kBatchSize)) {
            // One frame's worth of time, which brings the send forward from the rest of the
            // one-second period to the end of this pass. The 20th pending symbol triggers it.
            symbolsCountdown_ = dt;
            return false;
        }
    }
    if (!row.hasStockData) {
        // With dt at 0.5 the twentieth pass brings the clock to 10.0, which is not yet over the
        // limit; the twenty-first clears the id. A depth record or a match reply sets hasStockData
        // and ends the count.
        row.stockWaitTime += dt;
        // A feed silent for too long is asked again on the next frame.
        if (row.stockWaitTime > kBrannicSilentLimit)
            row.stockSubscriptionId.clear();
    }
    return true;
}

// Works like the stock step with two differences: it queues only the commodity code, and it has no
// wait clock, so a quiet futures feed keeps its subscription.
bool BrannicFuturesUI::UpdateRowFutures(BrannicFuturesRow& row, float dt) {
    if (row.futuresSubscriptionId.empty()) {
        if (kit::FutureSubscribeSlot::Current()(row.futuresKey, row.futuresSubscriptionId)) {
            RefPtr<SubscribedFuture> record = kit::FutureFindSlot::Current()(row.futuresKey);
            row.ApplyFuturesDepth(record.Get());
            row.futuresRefreshCountdown = kBrannicRefreshDelay;
        }
        return true;
    }
    if (kit::RunsOut(row.futuresRefreshCountdown, dt)) {
        pendingCodes_.insert(row.commodityCode);
        if (pendingCodes_.size() >= static_cast<size_t>(kBatchSize)) {
            // Brings the codes request forward to the end of this pass, as the stock step does for
            // symbols.
            codesCountdown_ = dt;
            return false;
        }
    }
    return true;
}

void BrannicFuturesUI::SendPendingSymbols() {
    if (pendingSymbols_.empty())
        return;
    // Every pending key goes out; the per-row pass already sends at 20.
    KeptData batch;
    batch.name = std::string(GetClassName()) + " stock trades";
    batch.message = GameCenter::kMsgStockMatchKind1;
    // The body is built now and held by the lambda, so sending the batch again repeats the same
    // symbols even though the pending set has been emptied since.
    batch.send = [body = SymbolsBody(pendingSymbols_)](GameCenter& center, const std::string& tag) {
        return center.RequestStockMatch(body, 1, false, tag);
    };
    batch.changed = [this] { OnBatchAnswered(true); };
    // Emptied after the body is captured and before the batch is asked, so symbols queued from
    // here on belong to the next batch.
    pendingSymbols_.clear();
    batches_.AskBatch(std::move(batch));
}

void BrannicFuturesUI::SendPendingCodes() {
    if (pendingCodes_.empty())
        return;
    // Every pending key goes out; the per-row pass already sends at 20.
    KeptData batch;
    batch.name = std::string(GetClassName()) + " futures trades";
    batch.message = GameCenter::kMsgStockFuturesMatch;
    // Holds its own copy of the codes for the same reason as the stock batch, and must likewise be
    // set before pendingCodes_ is cleared.
    batch.send = [body = CodesBody(pendingCodes_)](GameCenter& center, const std::string& tag) {
        return center.RequestStockFuturesMatch(body, false, tag);
    };
    batch.changed = [this] { OnBatchAnswered(false); };
    pendingCodes_.clear();
    batches_.AskBatch(std::move(batch));
}

void BrannicFuturesUI::OnBatchAnswered(bool stock) {
    // Read while the list holds this batch's reply.
    if (!IsVisible() || !ControlsComplete())
        return;
    // Either kind may answer first. If stock comes first, its quotes are stored and BuildRows does
    // nothing, as the futures map is still empty; the futures reply then completes the pair and
    // the rows appear. From then on a reply only refreshes its own side.
    if (rows_.empty()) {
        if (stock)
            LoadStockQuotes();
        else
            LoadFuturesQuotes();
        BuildRows();
    } else if (stock) {
        RefreshStockQuotes();
    } else {
        RefreshFuturesQuotes();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Messages

void BrannicFuturesUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible() || !ControlsComplete())
        return;
    const std::string id = message.text ? *message.text : std::string();
    switch (message.id) {
        case NyrelStockStompClient::kMsgFivePrice:
            for (BrannicFuturesRow& row : rows_) {
                // Rows that are not subscribed have an empty id, so a message without text would
                // otherwise match the first of them.
                if (!id.empty() && row.stockSubscriptionId == id) {
                    // The message only names the subscription; the depth itself is read from the
                    // client by symbol.
                    row.ApplyStockDepth(BrannicDepthFinder()(row.symbol).Get());
                    // Restarts the delay, after which UpdateRowStock queues this row's match
                    // request.
                    row.stockRefreshCountdown = kBrannicRefreshDelay;
                    break;
                }
            }
            break;
        case LumeriFutureStomp::kMsgQuote:
            for (BrannicFuturesRow& row : rows_) {
                if (!id.empty() && row.futuresSubscriptionId == id) {
                    row.ApplyFuturesDepth(kit::FutureFindSlot::Current()(row.futuresKey).Get());
                    row.futuresRefreshCountdown = kBrannicRefreshDelay;
                    break;
                }
            }
            break;
        // Clearing the ids is enough to reconnect: the per-frame pass subscribes each row again
        // when it reaches it. The futures subscriptions are left alone, since that feed reports
        // its own errors.
        case NyrelStockStompClient::kMsgError:
            for (BrannicFuturesRow& row : rows_)
                row.stockSubscriptionId.clear();
            break;
        case LumeriFutureStomp::kMsgError:
            for (BrannicFuturesRow& row : rows_)
                row.futuresSubscriptionId.clear();
            break;
        case PageHost::kMsgFeedsClosed:
            for (BrannicFuturesRow& row : rows_) {
                row.stockSubscriptionId.clear();
                row.futuresSubscriptionId.clear();
            }
            break;
        case kMsgDayReset:
            // Unlike a fresh start this does not clear the rows, so when there are some the new
            // replies refresh them and the page keeps its content meanwhile.
            stockQuotes_.clear();
            futuresQuotes_.clear();
            FillPendingSets();
            // Reopens the mode the page was in; typeIndex_ still names the list that was chosen.
            if (InListMode())
                ShowTypeList(typeButtons_[Index(typeIndex_)]);
            else
                ShowOverview();
            symbolsCountdown_ = codesCountdown_ = kBrannicFirstRequest;
            break;
        default:
            break;
    }
    // No case above sets the flag, so the page frame also receives the messages handled here.
    if (!*handled)
        ViewPageframeUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// Modes

bool BrannicFuturesUI::InListMode() const {
    // The list button's visibility is the mode itself, with no separate flag. Showing or hiding it
    // anywhere else would switch what a day reset reopens.
    return listButton_ && listButton_->visible;
}

void BrannicFuturesUI::ShowOverview() {
    if (!ControlsComplete())
        return;
    kit::Show(listButton_, false);
    kit::ShowAll({typeButtons_[0], typeButtons_[1], listPanel_, funcButtons_[0], funcButtons_[1],
                  itemListPanels_[0], itemListPanels_[1], titlePanel_, scrollBars_[0], scrollBars_[1]},
                 true);
    SortAndLayout();
    if (ViewStockUI* panel = GetStockPanel()) {
        panel->SetStockList({});
        panel->SetVisible(false);
    }
    ShowAnalysisPanel(nullptr);
}

void BrannicFuturesUI::ShowTypeList(const VisualComponent* button) {
    if (!ControlsComplete())
        return;
    // The buttons are compared by pointer, so a null or foreign control gives -1.
    const int32_t type = button == typeButtons_[1] ? 1 : button == typeButtons_[0] ? 0 : -1;
    // Another control names no list: nothing changes.
    if (type < 0)
        return;
    // Kept so that a day reset in list mode can find the same button again.
    typeIndex_ = type;
    kit::ShowAll({typeButtons_[0], typeButtons_[1], listPanel_, funcButtons_[0], funcButtons_[1],
                  itemListPanels_[0], itemListPanels_[1], titlePanel_, scrollBars_[0], scrollBars_[1]},
                 false);
    kit::Show(listButton_, true);
    // Sorted before the symbols are collected, because the loop below passes them on in the
    // present order of the rows.
    SortAndLayout();
    std::vector<std::string> symbols;
    for (const BrannicFuturesRow& row : rows_) {
        if (row.inList[type])
            symbols.push_back(row.symbol);
    }
    if (ViewStockUI* panel = GetStockPanel()) {
        panel->SetStockList(symbols);
        PlaceStockPanel();
    }
    ShowAnalysisPanel(GetPageButton(0));
}

void BrannicFuturesUI::SortAndLayout() {
    // Sorting reorders the shared rows: a press made before it opens nothing.
    ForgetPressedRow();
    for (int32_t k = 0; k < kLists; ++k) {
        if (k == 0)
            SortList0();
        else
            SortList1();
        // Has to run before the next list is sorted. Both lists sort the same rows, and the layout
        // records each row's place in its own top entry, so list 0 keeps its places after list 1
        // has changed the order.
        LayoutList(k);
    }
}

void BrannicFuturesUI::OnTypeButton(VisualComponent* sender, const VCEventArgs&) {
    ShowTypeList(sender);
}

void BrannicFuturesUI::OnListButton(VisualComponent*, const VCEventArgs&) {
    ShowOverview();
}

void BrannicFuturesUI::OnFuncButton(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    int32_t k = -1;
    for (int32_t i = 0; i < kLists; ++i) {
        VCButton* button = funcButtons_[static_cast<size_t>(i)];
        // Sets both buttons, so pressing one releases the other. The choice is not stored
        // elsewhere by this method; it stays in these down flags.
        button->down = button == sender;
        if (button == sender)
            k = i;
    }
    if (k < 0)
        return;
    const std::string& hint = funcButtons_[static_cast<size_t>(k)]->hint;
    // Rebuilt from the hints on each press, so captions do not grow with repeated presses. With a
    // button hint of "X,Y" and label hints "p" and "q", the captions become "Xp" and "Yq".
    titleLabels_[5]->caption = brannic::HintField(hint, 0) + titleLabels_[5]->hint;
    titleLabels_[6]->caption = brannic::HintField(hint, 1) + titleLabels_[6]->hint;
    // Here the label's own hint holds one field per function button, and k picks the field.
    titleLabels_[7]->caption = brannic::HintField(titleLabels_[7]->hint, k);
    BuildRows();
}

// ---------------------------------------------------------------------------------------------------------
// Fitting

void BrannicFuturesUI::FitToMainFrame() {
    if (!ControlsComplete())
        return;
    // The page area's height for the background, the analysis plate and the stock list.
    FitPanelsToPage();
    // Read after FitPanelsToPage, which sets the background's height. With a bottom of 900, a list
    // panel whose top is 120 becomes 780 high; a top below the bottom gives 0 instead of a
    // negative height.
    const int32_t bottom = bgPanel_->top + bgPanel_->height;
    listPanel_->height = std::max(0, bottom - listPanel_->top);
    // Both lists are measured from the first panel's top, which gives them the same height.
    for (VisualComponent* panel : itemListPanels_)
        panel->height = std::max(0, bottom - itemListPanels_[0]->top);
    for (VCScrollBar* bar : scrollBars_)
        bar->height = std::max(0, bottom - scrollBars_[0]->top);
    SetSize(bgPanel_->width, bgPanel_->height);
    // The title columns side by side from the header's left.
    int32_t left = titlePanel_->left;
    // From a left of 10, widths of 80, 60 and 100 put the first three labels at 10, 90 and 150.
    // The widths come from the layout and are not changed.
    for (VCLabel* label : titleLabels_) {
        label->left = left;
        left += label->width;
    }
    // The page buttons right-aligned against the last one.
    for (int32_t i = kBrannicPageButtons - 2; i >= 0; --i) {
        VCButton* button = GetPageButton(i);
        // The loop runs downwards so that the neighbour on the right is already in place. With
        // button 10 at 1000, a button 9 that is 60 wide goes to 940, and button 8 is then measured
        // from 940.
        VCButton* next = GetPageButton(i + 1);
        if (button && next)
            button->left = next->left - button->width;
    }
    // Leaves a gap of half the plus button's width. At a width of 20 beside a page button at 400
    // it starts at 370 and ends at 390. It needs page button 0 in its final place, so it follows
    // the loop.
    if (plusButton_ && GetPageButton(0))
        plusButton_->left = GetPageButton(0)->left - (3 * plusButton_->width) / 2;
    LayoutList(0);
    LayoutList(1);
    // Takes its size and home position from the stock list plate, so it has to follow
    // FitPanelsToPage.
    if (ViewStockUI* panel = GetStockPanel()) {
        panel->RequestResize(stockListPanel_->width, stockListPanel_->height);
        panel->SetHomePosition(stockListPanel_->left, stockListPanel_->top);
    }
    PlaceShownPanel();
}
