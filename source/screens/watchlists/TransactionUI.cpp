// The simulated trading screen: ticket, refresh chain, messages and the account queue.
#include "screens/watchlists/TransactionUI.h"

#include <cmath>
#include <cstdio>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/PresetDB.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "net/FinancialDrexoStomp.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "net/NyrelStockStompClient.h"
#include "net/SubscribedFivePrice.h"
#include "screens/stock/EtfHoldings.h"
#include "screens/stock/StockSearch.h"
#include "screens/watchlists/TransactionDeleteUI.h"
#include "screens/watchlists/TransactionEditUI.h"
#include "screens/watchlists/TransactionOrderUI.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScrollController.h"
#include "ui/UIManager.h"

namespace {

constexpr const char* kAccountTopicPrefix = "/topic/account.";

TransactionUI::Feeds DefaultFeeds() {
    TransactionUI::Feeds feeds;
    feeds.subscribeQuote = &LumeriStockStomp::SubscribeSymbol;
    feeds.unsubscribeQuote = &LumeriStockStomp::UnsubscribeSymbol;
    feeds.subscribeDepth = &NyrelStockStompClient::SubscribeSymbol;
    feeds.unsubscribeDepth = &NyrelStockStompClient::UnsubscribeSymbol;
    feeds.findDepth = &NyrelStockStompClient::FindFivePrice;
    // Queueing starts before the subscription, so a body that comes in straight after it is
    // already kept for takeAccountBodies. StopQueueing ends it when the topic changes, the screen
    // closes or the screen is destroyed.
    feeds.subscribeAccount = [](const std::string& topic, std::string& id) {
        FinancialDrexoStomp::QueueBodies(topic);
        return FinancialDrexoStomp::SubscribeTopic(topic, id);
    };
    feeds.takeAccountBodies = &FinancialDrexoStomp::TakeBodies;
    return feeds;
}

// One set shared by all instances of the screen and filled with the defaults on first use, so a
// change through SetFeeds holds for the whole process.
TransactionUI::Feeds& CurrentFeeds() {
    static TransactionUI::Feeds feeds = DefaultFeeds();
    return feeds;
}

// The live quote of a symbol, read under the registry's lock; false while it has no trade.
struct QuoteValues {
    double limitUp = 0.0, limitDown = 0.0, reference = 0.0, last = 0.0;
    bool hasLimits = false;
    std::string exchange;
    int32_t buy = 0, sell = 0;
};
// Returns false with out untouched for an empty symbol, an unregistered stock or an empty quote,
// so callers can keep the values they already show.
bool ReadQuote(const std::string& symbol, QuoteValues& out) {
    if (symbol.empty())
        return false;
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    RefPtr<LumeriStock> stock = registry.Find(symbol);
    if (!stock)
        return false;
    // The lock covers the emptiness test and the getters below, so limits, last price and counts
    // belong together. It is released before the caller uses the copies.
    RefMutexLock lock(registry.Mutex());
    if (stock->IsQuoteEmpty())
        return false;
    out.hasLimits = stock->GetBullBearRef(out.limitUp, out.limitDown, out.reference);
    int32_t volume = 0, value2 = 0;
    double value3 = 0.0, bid = 0.0, ask = 0.0;
    std::string time;
    stock->ParseLastMatch(out.last, volume, value2, value3, time, bid, ask);
    stock->GetExchange(out.exchange);
    stock->GetSellBuy(out.buy, out.sell);
    return true;
}

// Narrows to float only a finite value; otherwise the caller's present value is handed back, so
// one bad field of a quote doesn't reach the ticket.
float Finite(double value, float kept) {
    return std::isfinite(value) ? static_cast<float>(value) : kept;
}

}  // namespace

// Each member is replaced on its own, an empty one by its default, so a Feeds with nothing set
// puts the live clients back.
void TransactionUI::SetFeeds(const Feeds& feeds) {
    const Feeds defaults = DefaultFeeds();
    Feeds& current = CurrentFeeds();
    current.subscribeQuote = feeds.subscribeQuote ? feeds.subscribeQuote : defaults.subscribeQuote;
    current.unsubscribeQuote = feeds.unsubscribeQuote ? feeds.unsubscribeQuote : defaults.unsubscribeQuote;
    current.subscribeDepth = feeds.subscribeDepth ? feeds.subscribeDepth : defaults.subscribeDepth;
    current.unsubscribeDepth = feeds.unsubscribeDepth ? feeds.unsubscribeDepth : defaults.unsubscribeDepth;
    current.findDepth = feeds.findDepth ? feeds.findDepth : defaults.findDepth;
    current.subscribeAccount = feeds.subscribeAccount ? feeds.subscribeAccount : defaults.subscribeAccount;
    current.takeAccountBodies =
        feeds.takeAccountBodies ? feeds.takeAccountBodies : defaults.takeAccountBodies;
}

TransactionUI::TransactionUI() : orderDialog(this), editDialog(this), cancelDialog(this) {}

// Covers a screen destroyed without OnClose: the queue is kept by topic in FinancialDrexoStomp,
// not in this object, so it has to be stopped explicitly.
TransactionUI::~TransactionUI() {
    if (!accountTopic.empty())
        FinancialDrexoStomp::StopQueueing(accountTopic);
}

// ---------------------------------------------------------------------------------------------------------
// Creation, layout and life cycle

void TransactionUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = TransactionUI;
    bgPanel_ = kit::Bind(this, "BgPanel");
    kit::Bind(this, "FpsLabel");
    stockListBox = kit::Bind<VCListBox>(this, "StockListBox");
    totalListBox = kit::Bind<VCListBox>(this, "TotalListBox", &Self::PaintTotalsItem, kHandlerItemDraw);
    stockPanel = kit::Bind(this, "StockPanel", &Self::PaintHoldings, kHandlerPaint);
    kit::BindHandler(stockPanel, this, &Self::OnHoldingDown, kHandlerMouseDown);
    kit::BindHandler(stockPanel, this, &Self::OnHoldingMove, kHandlerMouseMove);
    kit::BindHandler(stockPanel, this, &Self::OnHoldingUp, kHandlerMouseUp);
    stockLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "StockLabel"));
    requestListBox = kit::Bind<VCListBox>(this, "RequestListBox");
    requestPanel = kit::Bind(this, "RequestPanel", &Self::PaintOrders, kHandlerPaint);
    kit::BindHandler(requestPanel, this, &Self::OnOrderDown, kHandlerMouseDown);
    kit::BindHandler(requestPanel, this, &Self::OnOrderMove, kHandlerMouseMove);
    kit::BindHandler(requestPanel, this, &Self::OnOrderUp, kHandlerMouseUp);
    requestLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "RequestLabel"));
    delButton = kit::Hidden(kit::Bind(this, "DelButton"));
    editButton = kit::Hidden(kit::Bind(this, "EditButton"));
    removeButton_ = kit::Hidden(kit::Bind(this, "RemoveButton"));
    linePanel0_ = kit::Hidden(kit::Bind(this, "LinePanel0"));
    linePanel1_ = kit::Hidden(kit::Bind(this, "LinePanel1"));
    scrollBar0 = kit::Bind<VCScrollBar>(this, "ScrollBar0");
    scrollBar1 = kit::Bind<VCScrollBar>(this, "ScrollBar1");
    stockEdit = kit::Bind<VCEdit>(this, "StockEdit", &Self::OnStockEditDown, kHandlerMouseDown);
    kit::BindHandler(stockEdit, this, &Self::OnSearchTextChanged, kHandlerChange);
    searchListBox = kit::Bind<VCListBox>(this, "SearchListBox", &Self::OnSearchPick, kHandlerMouseDown);
    unitLabel_ = kit::Bind<VCLabel>(this, "UnitLabel");
    bullButton_ = kit::Bind(this, "BullButton", &Self::OnPresetButton);
    bearButton_ = kit::Bind(this, "BearButton", &Self::OnPresetButton);
    marketButton = kit::Bind<VCButton>(this, "MarketButton", &Self::OnPresetButton);
    refButton_ = kit::Bind(this, "RefButton", &Self::OnPresetButton);
    priceEdit = kit::Bind<VCEdit>(this, "PriceEdit", &Self::OnPriceEditDown, kHandlerMouseDown);
    kit::BindHandler(priceEdit, this, &Self::OnEditChar, kHandlerChar);
    numberEdit = kit::Bind<VCEdit>(this, "NumberEdit", &Self::OnEditChar, kHandlerChar);
    kit::BindFamily(this, typeButtons, "TypeButton", &Self::SelectSide);
    kit::BindFamily(this, sharesButtons, "SharesButton", &Self::OnSharesButton);
    kit::BindFamily(this, numButtons, "NumButton", &Self::OnNumButton);
    greenPanel_ = kit::Hidden(kit::Bind(this, "GreenPanel"));
    redPanel_ = kit::Hidden(kit::Bind(this, "RedPanel"));
    fivePricePanel_ = kit::Bind(this, "FivePricePanel", &Self::PaintDepth, kHandlerPaint);
    buyPanel_ = kit::Hidden(kit::Bind(this, "BuyPanel"));
    sellPanel_ = kit::Hidden(kit::Bind(this, "SellPanel"));
    buyRateLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "BuyRateLabel"));
    sellRateLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "SellRateLabel"));
    // Both arrays run in the same order, so titleLabels_[i] belongs to cellLabels_[i]; a change to
    // one needs the same change in the other.
    const char* titles[] = {"BuyVTitleLabel", "BuyTitleLabel", "SellTitleLabel", "SellVTitleLabel"};
    const char* cells[] = {"BuyVLabel", "BuyLabel", "SellLabel", "SellVLabel"};
    for (size_t i = 0; i < 4; ++i) {
        titleLabels_[i] = kit::Hidden(kit::Bind<VCLabel>(this, titles[i]));
        cellLabels_[i] = kit::Hidden(kit::Bind<VCLabel>(this, cells[i]));
    }
    confirmButton = kit::Bind<VCButton>(this, "ConfirmButton", &Self::OnConfirm);
    kit::Bind(this, "ClearButton", &Self::OnClear);
    for (VCButton* button : typeButtons) {
        if (button)
            button->selectable = true;
    }
    for (VCListBox* box : {stockListBox, totalListBox, requestListBox})
        trading::TrimListLines(box);
    // The header lists give the tables their columns: the hint holds each column's share of the width.
    const std::pair<VCListBox*, int32_t> headers[] = {
        {stockListBox, kHoldingColumns}, {totalListBox, kHoldingColumns}, {requestListBox, kOrderColumns}};
    for (const auto& [box, columns] : headers) {
        if (!box)
            continue;
        // A header list with another number of columns loses its captions and gets blank ones, so
        // that its headers match the count the widths below are made for.
        if (box->headers.size() != static_cast<size_t>(columns))
            box->headers.assign(static_cast<size_t>(columns), std::string());
        box->columnWidths = etf::ColumnWidthsFromHint(box->hint, box->width, static_cast<size_t>(columns));
    }
    if (totalListBox && totalListBox->items.size() < static_cast<size_t>(kHoldingColumns))
        totalListBox->items.resize(static_cast<size_t>(kHoldingColumns));
    CMessageBoxUI::Attach(this, bindings);
    AddWheelTarget(stockPanel, scrollBar0);
    AddWheelTarget(requestPanel, scrollBar1);
}

void TransactionUI::OnClose() {
    holdingScroll_.reset();
    orderScroll_.reset();
    ClearHoldingRows();
    ClearOrderRows();
    if (!accountTopic.empty())
        FinancialDrexoStomp::StopQueueing(accountTopic);
    CustomUI::OnClose();
}

void TransactionUI::OnResize(int32_t width, int32_t height) {
    CustomUI::OnResize(width, height);
    FitToMainFrame();
}

void TransactionUI::FitToMainFrame() {
    if (bgPanel_) {
        const int32_t bottom = bgPanel_->top + bgPanel_->height;
        kit::StretchDownTo(bottom, {requestPanel, scrollBar1});
    }
    // Widths are shares of the list's present width, so a resize makes them stale; only the order
    // header has its own column count. Rows are arranged after this, when the new measures are in
    // place.
    for (VCListBox* box : {stockListBox, totalListBox, requestListBox}) {
        if (box)
            box->columnWidths = etf::ColumnWidthsFromHint(
                box->hint, box->width,
                static_cast<size_t>(box == requestListBox ? kOrderColumns : kHoldingColumns));
    }
    ArrangeHoldingRows();
    ArrangeOrderRows();
}

// Only stores the input; SelectStock uses it, at the latest when the orders have been answered. A
// price above 0 presets a limit order, exactly 0 a market order, and a negative or non-finite one
// no preset. A newSide other than 1 means buy.
void TransactionUI::SetOrderInput(const std::string& code, int32_t newSide, float price) {
    stockCode = code;
    side = newSide == 1 ? 1 : 0;
    presetPrice = std::isfinite(price) ? price : -1.0f;
}

// Setting the same topic again leaves its queue running, so nothing waiting there is lost. An
// empty topic just stops the old one. Queueing for a new topic begins in Update, through
// subscribeAccount.
void TransactionUI::SetAccountTopic(const std::string& topic) {
    if (topic != accountTopic && !accountTopic.empty())
        FinancialDrexoStomp::StopQueueing(accountTopic);
    accountTopic = topic;
}

void TransactionUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible) {
        keeps_.ReleaseAll();  // a hidden screen builds nothing; the next show starts the chain again
        chainSets_.fill(KeepId::kNone);
        return;
    }
    // Empty ids are what make Update subscribe, so clearing them here renews the ticket's quote
    // and depth on the next frame.
    exchange.clear();
    quoteSubId.clear();
    depthSubId.clear();
    sellBuyCountdown = 0.0f;
    depthBuy.clear();
    depthSell.clear();
    if (stockEdit) {
        const std::string text = StockText(stockCode);
        if (!text.empty())
            stockEdit->SetText(text);
    }
    kit::Show(searchListBox, false);
    // Only the pool countdown starts here; the other two stay at 0 until the changed callback of
    // the step before sets them. The chain runs pool, positions, orders.
    inventoryCountdown = kChainStep;
    positionsCountdown = 0.0f;
    ordersCountdown = 0.0f;
    accountSubId.clear();
    SetAccountTopic("");
    accountMessages.clear();
    orderPending = false;
    if (GameCenter* center = GameCenter::Instance()) {
        // The table builders and SelectSide read this list, so until the pool is answered they
        // find nothing left over from the previous show.
        center->inventoryList.Clear();
        center->requestCheckList.Clear();
    }
    KeepChainSets();
}

// The old sets are released first, so a repeated show doesn't leave two chains under way.
void TransactionUI::KeepChainSets() {
    keeps_.ReleaseAll();
    chainSets_.fill(KeepId::kNone);
    const std::string name = GetClassName();
    // Asked by the chain's countdowns only; a failed step ends the chain until the next show.
    auto step = [&](const char* what, int32_t message,
                    bool (GameCenter::*request)(bool, const std::string&)) {
        KeptData data;
        data.name = name + " " + what;
        data.message = message;
        data.token = KeptToken::kNone;
        data.send = [request](GameCenter& center, const std::string& tag) {
            return (center.*request)(false, tag);
        };
        data.firstDelay = KeptSets::kOnDemand;
        data.retryDelay = KeptSets::kOnDemand;
        return data;
    };
    KeptData inventory = step("pool", GameCenter::kMsgTboInventory, &GameCenter::RequestTboInventory);
    // The answer arms the next countdown and sends nothing itself, so the positions request goes
    // out from Update, kChainStep later.
    inventory.changed = [this] { positionsCountdown = kChainStep; };
    chainSets_[kInventoryStep] = keeps_.Keep(std::move(inventory));

    KeptData positions = step("positions", GameCenter::kMsgTboPositions, &GameCenter::RequestTboPositions);
    positions.changed = [this] { ordersCountdown = kChainStep; };
    chainSets_[kPositionsStep] = keeps_.Keep(std::move(positions));

    // The orders end with the trade service's account state, under the trade token.
    KeptData orders = step("orders", GameCenter::kMsgTradeAccountState, &GameCenter::RequestTboRequests);
    orders.token = KeptToken::kTessivo;
    orders.changed = [this] { OnOrdersAnswered(); };
    chainSets_[kOrdersStep] = keeps_.Keep(std::move(orders));
}

// Ends the chain. The new topic and the emptied id make Update subscribe on its next frame.
// SelectStock comes last: it searches the new rows to decide whether the former stock's quote is
// still needed, and SelectSide, which it calls, needs the pool record with its shares.
void TransactionUI::OnOrdersAnswered() {
    const GameCenter* center = GameCenter::Instance();
    SetAccountTopic(std::string(kAccountTopicPrefix) + (center ? center->memberInfo.broker_account : ""));
    accountSubId.clear();
    BuildOrderRows();
    BuildHoldingRows();
    SelectStock(stockCode);
}

// ---------------------------------------------------------------------------------------------------------
// Per-frame work

void TransactionUI::Update(float dt) {
    CustomUI::Update(dt);
    // Nothing below runs while the screen is hidden, so the countdowns stand still and no account
    // bodies are taken.
    if (!IsVisible())
        return;
    GetHoldingScroll()->Update(dt);
    GetOrderScroll()->Update(dt);
    const Feeds& feeds = CurrentFeeds();
    GameCenter* center = GameCenter::Instance();

    TakeWatchedQuotes();
    if (!quoteSubId.empty()) {
        // The countdown is started by UpdateQuote and runs only when the quote named an exchange.
        // Once it has run out, no further request goes out until another quote starts it.
        if (!exchange.empty() && sellBuyCountdown > 0.0f && kit::RunsOut(sellBuyCountdown, dt) && center)
            center->RequestSellBuyOfSymbol(stockCode, false, "TransactionUI");
    } else if (!stockCode.empty()) {
        // Watching starts before the subscription, so a quote that comes in between is flagged and
        // not missed. UpdateQuote then shows what the registry already holds. As long as no id is
        // set, the attempt repeats each frame.
        quoteWatch_.Watch(stockCode);
        if (feeds.subscribeQuote(stockCode, quoteSubId)) {
            quoteSymbol_ = stockCode;
            UpdateQuote();
        }
    }
    // depthSymbol_ remembers what was really subscribed, so that SelectStock can still unsubscribe
    // it when another stock has been chosen.
    if (depthSubId.empty() && !stockCode.empty() && feeds.subscribeDepth(stockCode, depthSubId)) {
        depthSymbol_ = stockCode;
        UpdateDepth();
    }
    if (accountSubId.empty() && !accountTopic.empty())
        feeds.subscribeAccount(accountTopic, accountSubId);

    if (kit::RunsOut(inventoryCountdown, dt))
        KeptSets::AskNow(chainSets_[kInventoryStep]);
    if (kit::RunsOut(positionsCountdown, dt))
        KeptSets::AskNow(chainSets_[kPositionsStep]);
    if (kit::RunsOut(ordersCountdown, dt))
        KeptSets::AskNow(chainSets_[kOrdersStep]);

    bool holdingQuoted = false;
    // Rows without an id are new or lost their subscription through a stream error. Totals are
    // written once after the loop, not for each row.
    for (const auto& row : holdingRows) {
        if (!row->subId.empty())
            continue;
        row->quoteWatch.Watch(row->code);
        if (feeds.subscribeQuote(row->code, row->subId)) {
            UpdateHoldingQuote(*row);
            holdingQuoted = true;
        }
    }
    if (holdingQuoted)
        WriteTotals();
    for (const auto& row : orderRows) {
        if (!row->subId.empty())
            continue;
        row->quoteWatch.Watch(row->symbol);
        if (feeds.subscribeQuote(row->symbol, row->subId))
            UpdateOrderQuote(*row);
    }

    // Every body of the account topic waits here in arrival order, so two in one frame are both applied.
    if (!accountTopic.empty()) {
        for (std::string& body : feeds.takeAccountBodies(accountTopic))
            accountMessages.push_back(std::move(body));
    }
    // While an order waits for its reply, the bodies pile up in accountMessages. ApplyAccountBody
    // passes over an RN, RC or RR whose request isn't in requestCheckList, so an event handled too
    // early could be lost.
    if (!orderPending)
        ProcessAccountMessages();
}

// ---------------------------------------------------------------------------------------------------------
// The order ticket

std::string TransactionUI::StockText(const std::string& code) const {
    // An unknown code gives an empty text as well. Callers then leave the edit alone or, in
    // OnConfirm, fall back to the bare code.
    if (code.empty())
        return {};
    const auto* stock = StockPreset::Find(code);
    return stock ? stock->StockNo + " " + stock->Name : std::string();
}

// Runs for a single search match, a pick from the list and the end of the request chain. Choosing
// the same code again restarts the ticket too: its ids are cleared, so Update subscribes and reads
// quote and depth once more.
void TransactionUI::SelectStock(const std::string& code) {
    const Feeds& feeds = CurrentFeeds();
    // The previous stock's ticket feeds go; its quote stays while a table row still shows that stock.
    if (!depthSymbol_.empty() && depthSymbol_ != code) {
        feeds.unsubscribeDepth(depthSymbol_);
        depthSymbol_.clear();
    }
    if (!quoteSymbol_.empty() && quoteSymbol_ != code) {
        bool shown = false;
        for (const auto& row : holdingRows)
            shown = shown || row->code == quoteSymbol_;
        for (const auto& row : orderRows)
            shown = shown || row->symbol == quoteSymbol_;
        if (!shown)
            feeds.unsubscribeQuote(quoteSymbol_);
        quoteSymbol_.clear();
    }
    stockCode = code;
    exchange.clear();
    quoteSubId.clear();
    depthSubId.clear();
    sellBuyCountdown = 0.0f;
    depthBuy.clear();
    depthSell.clear();
    buyTotal = sellTotal = maxVolume = 0;
    if (numberEdit)
        numberEdit->SetText("1");
    SetPriceText("");
    // A preset price also sets the order type, so no order goes out with an empty type.
    if (presetPrice > 0.0f) {
        SetPriceText(trading::PriceText(presetPrice));
        priceType = "L";
    } else if (presetPrice == 0.0f) {
        SetPriceText(marketButton ? marketButton->hint : std::string());
        priceType = "M";
    }
    // The preset is used up here, so the next stock chosen doesn't inherit this one's price.
    // Without a preset, priceType keeps its last value.
    presetPrice = -1.0f;
    if (stockEdit) {
        const std::string text = StockText(code);
        if (!text.empty())
            stockEdit->SetText(text);
    }
    // This comes last because SelectSide looks up stockCode and decides whether the confirm button
    // may be used.
    SelectSide(typeButtons[side == 1 ? 1 : 0]);
}

// SelectStock calls this directly as well as the buttons. A null button raises the type buttons
// and leaves side as it was.
void TransactionUI::SelectSide(VisualComponent* button, const VCEventArgs&) {
    for (size_t i = 0; i < typeButtons.size(); ++i) {
        if (!typeButtons[i])
            continue;
        typeButtons[i]->down = typeButtons[i] == button;
        if (typeButtons[i] == button)
            side = static_cast<int32_t>(i);
    }
    // Enabled first and taken back by the checks below, so a refusal for the previous stock or
    // side doesn't stick.
    if (confirmButton)
        confirmButton->SetEnabled(true);
    GameCenter* center = GameCenter::Instance();
    RefPtr<GameCenter::InventoryData> record;
    if (center)
        record = center->inventoryList.Find(stockCode);
    // A stock must be in the pool to be traded, and a sell also needs shares: amt 1000 with
    // filledShares -1000 after a sale leaves 0 and disables the button. The sum is 64 bits wide,
    // so it can't wrap.
    if (record && record->inPool) {
        market = record->market_type == 1 ? "tse" : "otc";
        if (side == 1 && int64_t{record->amt} + record->filledShares <= 0) {
            if (confirmButton)
                confirmButton->SetEnabled(false);
            ShowError(kTextNoShares);
        }
    } else {
        if (confirmButton)
            confirmButton->SetEnabled(false);
        ShowError(kTextNotTradable);
    }
}

void TransactionUI::ShowError(int32_t textId) {
    std::string text;
    GetText(text, textId);
    ShowMessage(text, "errMsg", 0, 0, true);
}

void TransactionUI::SetPriceText(const std::string& text) {
    if (priceEdit)
        priceEdit->SetText(text);
}

void TransactionUI::FocusPrice() {
    if (!priceEdit)
        return;
    priceEdit->SetFocus();
    priceEdit->caret = static_cast<int32_t>(priceEdit->text.size());
}

// Clears the search text only; stockCode, and with it the ticket, stays on the stock last chosen.
void TransactionUI::OnStockEditDown(VisualComponent*, const VCEventArgs&) {
    if (stockEdit)
        stockEdit->SetText("");
    kit::Show(searchListBox, false);
}

void TransactionUI::OnSearchTextChanged(VisualComponent*, const VCEventArgs&) {
    if (!stockEdit || !searchListBox)
        return;
    const std::string text = stockEdit->text;
    if (text.empty()) {
        kit::Show(searchListBox, false);
        return;
    }
    searchListBox->items = stocksearch::Matches(text);
    searchListBox->rowIndex = -1;
    kit::Show(searchListBox, true);
    if (searchListBox->items.size() == 1) {
        // A single match is chosen at once. The item is copied because SelectStock sets the edit's
        // text, which may run this handler again and replace the items. The code is the part
        // before the first space, so "1234 Name" gives 1234.
        const std::string item = searchListBox->items[0];
        SelectStock(item.substr(0, item.find(' ')));
    }
    if (searchListBox->items.size() < 2)
        kit::Show(searchListBox, false);
}

void TransactionUI::OnSearchPick(VisualComponent*, const VCEventArgs&) {
    if (!searchListBox)
        return;
    const int32_t index = searchListBox->rowIndex;
    if (index >= 0 && static_cast<size_t>(index) < searchListBox->items.size()) {
        const std::string item = searchListBox->items[static_cast<size_t>(index)];
        SelectStock(item.substr(0, item.find(' ')));
        kit::Show(searchListBox, false);
    }
}

void TransactionUI::OnPresetButton(VisualComponent* sender, const VCEventArgs&) {
    // The hint stands in the edit in place of a price; for a market order OnChildClosed sends
    // lastPrice, not this text.
    if (sender == marketButton) {
        SetPriceText(marketButton->hint);
        priceType = "M";
    } else {
        const float price = sender == bullButton_   ? limitUpPrice
                            : sender == bearButton_ ? limitDownPrice
                                                    : refPrice;
        SetPriceText(trading::PriceText(price));
        priceType = "L";
    }
    FocusPrice();
}

void TransactionUI::OnPriceEditDown(VisualComponent*, const VCEventArgs&) {
    // A click into the price edit means a price is to be typed, so a market choice made before
    // turns into a limit order.
    priceType = "L";
}

void TransactionUI::FilterTyped(VCEdit& edit, const char* typed) {
    if (!typed)
        return;
    const std::string input = typed;
    bool refused = false;
    // Type 2 takes digits, type 5 digits and a point; other types aren't filtered. Input longer
    // than one byte is refused whole, so neither a multi-byte character nor several digits at once
    // pass.
    if (edit.inputType == 2 || edit.inputType == 5) {
        const bool digit = input.size() == 1 && input[0] >= '0' && input[0] <= '9';
        const bool point = edit.inputType == 5 && input == ".";
        refused = !(digit || point);
    }
    if (!refused || input.empty())
        return;
    // What was typed stands just before the caret; it goes out from there, wherever the caret is, and only
    // when it is really there (a refused insertion left the text as it was).
    const auto caret = static_cast<size_t>(std::max(0, edit.caret));
    if (caret < input.size() || caret > edit.text.size() ||
        edit.text.compare(caret - input.size(), input.size(), input) != 0)
        return;
    // With text 12a5 and the caret at 3 after a typed "a", the erase starts at 2 and leaves 125
    // with the caret back at 2. The caret is set after SetText, so the text change can't decide
    // its place.
    std::string text = edit.text;
    text.erase(caret - input.size(), input.size());
    edit.SetText(text);
    edit.caret = static_cast<int32_t>(caret - input.size());
}

void TransactionUI::OnEditChar(VisualComponent* sender, const VCEventArgs& args) {
    if (auto* edit = dynamic_cast<VCEdit*>(sender))
        FilterTyped(*edit, args.text);
}

void TransactionUI::OnSharesButton(VisualComponent* sender, const VCEventArgs&) {
    for (VCButton* button : sharesButtons) {
        if (button) {
            button->selectable = true;
            button->down = button == sender;
        }
    }
    if (unitLabel_ && sender)
        unitLabel_->caption = sender->hint;
}

void TransactionUI::OnNumButton(VisualComponent* sender, const VCEventArgs&) {
    if (auto* label = dynamic_cast<VCLabel*>(sender); label && numberEdit)
        numberEdit->SetText(label->caption);
}

void TransactionUI::OnClear(VisualComponent*, const VCEventArgs&) {
    for (VCButton* button : numButtons) {
        if (button)
            button->down = false;
    }
    // With the price empty, OnConfirm refuses the order until one is typed or preset again. The
    // number of units and the order type stay.
    SetPriceText("");
    FocusPrice();
}

void TransactionUI::OnConfirm(VisualComponent*, const VCEventArgs&) {
    if (!priceEdit || priceEdit->text.empty()) {
        ShowError(kTextNoPrice);
        return;
    }
    if (!numberEdit || numberEdit->text.empty()) {
        ShowError(kTextNoNumber);
        return;
    }
    float price = 0.0f;
    int32_t units = 0;
    ParseFloat(priceEdit->text, price);
    ParseInt(numberEdit->text, units);
    // No order of unknown type, of no units or at a limit price of 0 leaves the ticket.
    if (priceType != "L" && priceType != "M") {
        ShowError(kTextNoPrice);
        return;
    }
    // The price is tested in hundredths, so 0.004, which rounds to 0, is refused just like 0. A
    // market order skips the test, as its edit holds the button's hint.
    if (priceType == "L" && (!std::isfinite(price) || trading::PriceTicks(price) <= 0)) {
        ShowError(kTextNoPrice);
        return;
    }
    if (units <= 0) {
        ShowError(kTextNoNumber);
        return;
    }
    TransactionOrderUI* dialog = orderDialog.Get();
    if (!dialog)
        return;
    // The confirmation names the stock the order is for, not a search text left in the edit.
    std::string stockText = StockText(stockCode);
    if (stockText.empty())
        stockText = stockCode;
    // The dialog only asks; the order goes out in OnChildClosed, once the dialog closes with
    // kResultOk.
    dialog->SetOrder(side, priceType, stockText, units, price);
    dialog->ShowModal(true);
}

// ---------------------------------------------------------------------------------------------------------
// Requests and messages

void TransactionUI::OnChildClosed(UI* child, int32_t result) {
    CustomUI::OnChildClosed(child, result);
    if (result != kResultOk || !child)
        return;
    if (child == orderDialog.Peek()) {
        float price = 0.0f;
        int32_t units = 0;
        // The edits are read again here, not taken from the dialog, so type, units and limit price
        // are checked once more before sending. A market order takes the last quoted price as its
        // px.
        if (priceEdit)
            ParseFloat(priceEdit->text, price);
        if (numberEdit)
            ParseInt(numberEdit->text, units);
        const float px = priceType == "M" ? lastPrice : price;
        if ((priceType != "L" && priceType != "M") || units <= 0 ||
            (priceType == "L" && trading::PriceTicks(px) <= 0))
            return;
        PlaceOrder("N", side == 0 ? "B" : "S", market, priceType, stockCode, px, units, "R", 0, "");
    } else if (child == cancelDialog.Peek()) {
        const TransactionDeleteUI* dialog = cancelDialog.Peek();
        // A cancel repeats the order's own fields as the dialog holds them and names the order by
        // its oid.
        PlaceOrder("C", dialog->side != 0 ? "S" : "B", dialog->ex, dialog->ot, dialog->symbol,
                   static_cast<float>(dialog->price), dialog->quantity, dialog->tif, dialog->tot,
                   dialog->oid);
    } else if (child == editDialog.Peek()) {
        TransactionEditUI* dialog = editDialog.Peek();
        // Modes above 1 go out as C, like a cancel, the others as R. BuildOrderRows takes the qty
        // of an R off the row's quantity, so it stands for a reduction and not for a new total.
        PlaceOrder(dialog->GetMode() > 1 ? "C" : "R", dialog->side != 0 ? "S" : "B", dialog->ex, dialog->ot,
                   dialog->symbol, static_cast<float>(dialog->NewPrice()), dialog->changeQuantity,
                   dialog->tif, dialog->tot, dialog->oid);
    }
}

void TransactionUI::PlaceOrder(const std::string& fn, const std::string& bs, const std::string& ex,
                               const std::string& ot, const std::string& symbol, float px, int32_t qty,
                               const std::string& tif, int32_t tot, const std::string& oid) {
    // The one way out for new, changed and cancelled orders. The flag set here is cleared by
    // kMsgTboPlaceOrder or by the next show.
    GameCenter* center = GameCenter::Instance();
    // Account events wait only for a reply that will come: a request that did not go out holds nothing back.
    orderPending =
        center && center->RequestTboPlaceOrder(fn, bs, ex, ot, symbol, px, qty, tif, tot, oid, true, "");
}

void TransactionUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    const std::string id = message.text ? *message.text : std::string();
    const auto status = static_cast<int32_t>(static_cast<int64_t>(message.p1));
    switch (message.id) {
        case LumeriStockStomp::kMsgError:
            // After a stream error the old ids no longer stand for anything. Emptying them makes
            // Update subscribe the ticket and each row again.
            quoteSubId.clear();
            for (const auto& row : holdingRows)
                row->subId.clear();
            for (const auto& row : orderRows)
                row->subId.clear();
            break;
        case FinancialDrexoStomp::kMsgData:
            // An id has the form sub-7 for a p1 of 7. The bodies come through takeAccountBodies,
            // so the message of this subscription needs no work and is only marked handled.
            if (!accountSubId.empty() &&
                "sub-" + std::to_string(static_cast<int64_t>(message.p1)) == accountSubId)
                *handled = true;
            break;
        case FinancialDrexoStomp::kMsgError:
            accountSubId.clear();
            break;
        case NyrelStockStompClient::kMsgFivePrice:
            // An event of another subscription, such as that of the stock chosen before, has a
            // different id and is passed over.
            if (!id.empty() && id == depthSubId)
                UpdateDepth();
            break;
        case NyrelStockStompClient::kMsgError:
            NyrelStockStompClient::ForgetAll();
            depthSubId.clear();
            break;
        case GameCenter::kMsgTboPlaceOrder:
            // The codes of an ended trading session the data centre handles, and the error box leaves out.
            orderPending = false;
            // With orderPending off, the next Update works through the account bodies that waited
            // for this reply.
            ShowErrorCode(status);
            *handled = true;
            break;
        case kMsgDayReset:
            // The levels of the old day go, and the empty id makes Update subscribe again. The
            // message isn't marked handled, so the base class gets it too.
            depthSubId.clear();
            depthBuy.clear();
            depthSell.clear();
            break;
        default:
            break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// Quote and depth of the chosen stock

void TransactionUI::TakeWatchedQuotes() {
    // A quote taken while its subscription is being made again is dropped: the new one reads the record.
    const uint32_t quoted = LumeriStockRegistry::ChangeOf(LumeriStockRegistry::kMsgQuote);
    // Take stands first in the test, so the flags are used up even when the id is empty and an old
    // change can't turn up later.
    if ((quoteWatch_.Take() & quoted) && !quoteSubId.empty())
        UpdateQuote();
    bool holdingQuoted = false;
    for (const auto& row : holdingRows) {
        if ((row->quoteWatch.Take() & quoted) && !row->subId.empty()) {
            UpdateHoldingQuote(*row);
            holdingQuoted = true;
        }
    }
    if (holdingQuoted)
        WriteTotals();
    for (const auto& row : orderRows) {
        if ((row->quoteWatch.Take() & quoted) && !row->subId.empty())
            UpdateOrderQuote(*row);
    }
}

void TransactionUI::UpdateQuote() {
    QuoteValues quote;
    if (!ReadQuote(stockCode, quote))
        return;
    if (quote.hasLimits) {
        limitUpPrice = Finite(quote.limitUp, limitUpPrice);
        limitDownPrice = Finite(quote.limitDown, limitDownPrice);
        refPrice = Finite(quote.reference, refPrice);
    }
    lastPrice = Finite(quote.last, lastPrice);
    exchange = quote.exchange;
    // sellShare is a percentage: 30 buy and 70 sell give 70. With no counts, or a negative one,
    // the old share stays, which also rules out a division by 0.
    const int64_t counts = int64_t{quote.buy} + quote.sell;
    if (counts > 0 && quote.buy >= 0 && quote.sell >= 0)
        sellShare = static_cast<float>(static_cast<double>(quote.sell) * 100.0 / static_cast<double>(counts));
    // Each readable quote sets the countdown anew, so Update asks for the sell and buy counts some
    // time after the latest one.
    sellBuyCountdown = kChainStep;
}

void TransactionUI::UpdateDepth() {
    // While the client has no depth for the stock, the levels and totals stay as they are.
    RefPtr<SubscribedFivePrice> depth = CurrentFeeds().findDepth(stockCode);
    if (!depth)
        return;
    depthBuy.clear();
    depthSell.clear();
    depth->GetDepthBuy(depthBuy);
    depth->GetDepthSell(depthSell);
    // Rounds half up: 12.4 gives 12 and 12.5 gives 13. Negative and non-finite volumes count as 0,
    // so they spoil neither the maximum nor the sums.
    const auto whole = [](float volume) -> int64_t {
        return std::isfinite(volume) && volume > 0.0f ? static_cast<int64_t>(volume + 0.5f) : 0;
    };
    // maxVolume runs over both sides, giving buy and sell levels one common scale, while the
    // totals are kept per side. They start from 0 because the levels were read anew above.
    buyTotal = sellTotal = maxVolume = 0;
    for (const auto& level : depthBuy) {
        maxVolume = std::max(maxVolume, whole(level.second));
        buyTotal += whole(level.second);
    }
    for (const auto& level : depthSell) {
        maxVolume = std::max(maxVolume, whole(level.second));
        sellTotal += whole(level.second);
    }
}
