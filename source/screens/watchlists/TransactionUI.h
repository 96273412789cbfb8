// The simulated trading screen of the back-office service: an order ticket (stock search, buy or sell, price
// and quantity, confirm), the chosen stock's quote with its five-level ladder and buy/sell bar, the member's
// holdings with a totals row and the member's orders. Pool, positions and orders come by a refresh chain of
// kept sets (314 -> 315 -> 316); orders then follow the account topic.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "datacenter/KeptSets.h"
#include "foundation/RefCountable.h"
#include "net/SubscribedFivePrice.h"
#include "screens/stock/ShellScreens.h"
#include "screens/watchlists/TransactionRows.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class TransactionDeleteUI;
class TransactionEditUI;
class TransactionOrderUI;
class UI_ScrollCtrl;
class VCButton;
class VCEdit;
class VCLabel;
class VCListBox;
class VCScrollBar;

class TransactionUI : public CustomUI, public OrderTicket {
    SCREEN_CLASS(TransactionUI)
public:
    static constexpr int32_t kTextPrice = 9;
    static constexpr int32_t kTextMarketPrice = 147;
    static constexpr int32_t kTextBuy = 651;
    static constexpr int32_t kTextSell = 652;
    static constexpr int32_t kTextNotTradable = 980;
    static constexpr int32_t kTextNoShares = 998;
    static constexpr int32_t kTextNoPrice = 1091;
    static constexpr int32_t kTextNoNumber = 1092;
    static constexpr int32_t kTapThreshold = 10;
    static constexpr int32_t kHoldingColumns = 9;
    static constexpr int32_t kOrderColumns = 10;
    static constexpr float kChainStep = 0.1f;

    // The live feeds the screen reads; tests put their own in (null restores the program's).
    struct Feeds {
        bool (*subscribeQuote)(const std::string& symbol, std::string& id) = nullptr;
        void (*unsubscribeQuote)(const std::string& symbol) = nullptr;
        bool (*subscribeDepth)(const std::string& symbol, std::string& id) = nullptr;
        void (*unsubscribeDepth)(const std::string& symbol) = nullptr;
        RefPtr<SubscribedFivePrice> (*findDepth)(const std::string& symbol) = nullptr;
        bool (*subscribeAccount)(const std::string& topic, std::string& id) = nullptr;
        std::vector<std::string> (*takeAccountBodies)(const std::string& topic) = nullptr;
    };
    static void SetFeeds(const Feeds& feeds);

    TransactionUI();
    ~TransactionUI() override;

    bool IsFloating() const override { return false; }
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnChildClosed(UI* child, int32_t result) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;
    void FitToMainFrame() override;

    // The stock, side (0 buy, 1 sell) and price (above 0 a limit, 0 a market order, below 0 none) that the
    // next SelectStock takes.
    void SetOrderInput(const std::string& code, int32_t side, float price) override;

    // ---- Order ticket ----
    void SelectStock(const std::string& code);
    void SelectSide(VisualComponent* button, const VCEventArgs& args = {});
    void OnSearchTextChanged(VisualComponent* sender, const VCEventArgs& args = {});
    void OnConfirm(VisualComponent* sender, const VCEventArgs& args = {});
    // Takes out again what the edit just inserted when its input type refuses it (digits; digits and '.').
    static void FilterTyped(VCEdit& edit, const char* typed);

    // ---- Quote and ladder ----
    void UpdateQuote();
    // The quotes the ticket and the table rows watch, applied once per frame.
    void TakeWatchedQuotes();
    void UpdateDepth();

    // ---- Tables ----
    void BuildHoldingRows();
    void BuildOrderRows();
    void ArrangeHoldingRows();
    void ArrangeOrderRows();
    void ClearHoldingRows();
    void ClearOrderRows();
    void UpdateHoldingQuote(trading::HoldingRow& row);
    void UpdateOrderQuote(trading::OrderRow& row);
    void WriteTotals();
    void ProcessAccountMessages();
    trading::HoldingRow* HoldingRowAt(int32_t x, int32_t y);
    trading::OrderRow* OrderRowAt(int32_t x, int32_t y);
    UI_ScrollCtrl* GetHoldingScroll();
    UI_ScrollCtrl* GetOrderScroll();
    // Pointer handlers of the two tables, with panel coordinates.
    void HoldingPress(int32_t x, int32_t y);
    void HoldingRelease(int32_t x, int32_t y);
    void OrderPress(int32_t x, int32_t y);
    void OrderRelease(int32_t x, int32_t y);

    // ---- State, read by the tests ----
    std::string stockCode;
    int32_t side = 0;
    float presetPrice = -1.0f;
    std::string market;
    std::string priceType;
    float refPrice = 0.0f, lastPrice = 0.0f, limitUpPrice = 0.0f, limitDownPrice = 0.0f;
    float sellShare = 50.0f;
    std::string exchange;
    std::string quoteSubId;
    std::string depthSubId;
    std::string accountTopic;
    std::string accountSubId;
    float sellBuyCountdown = 0.0f;
    std::vector<std::pair<float, float>> depthBuy, depthSell;
    int64_t buyTotal = 0, sellTotal = 0, maxVolume = 0;
    float inventoryCountdown = 0.0f, positionsCountdown = 0.0f, ordersCountdown = 0.0f;
    bool orderPending = false;
    std::deque<std::string> accountMessages;
    trading::HoldingRows holdingRows;
    trading::OrderRows orderRows;
    trading::HoldingRow* pressedHolding = nullptr;
    trading::OrderRow* pressedOrder = nullptr;
    trading::Totals totals;

    PopupSlot<TransactionOrderUI> orderDialog;
    PopupSlot<TransactionEditUI> editDialog;
    PopupSlot<TransactionDeleteUI> cancelDialog;

    // Controls, bound by name (null when the layout lacks one).
    VCEdit* stockEdit = nullptr;
    VCListBox* searchListBox = nullptr;
    VCEdit* priceEdit = nullptr;
    VCEdit* numberEdit = nullptr;
    VCButton* confirmButton = nullptr;
    std::array<VCButton*, 2> typeButtons{};
    std::array<VCButton*, 2> sharesButtons{};
    std::array<VCButton*, 12> numButtons{};
    VCButton* marketButton = nullptr;
    VCListBox* stockListBox = nullptr;
    VCListBox* totalListBox = nullptr;
    VCListBox* requestListBox = nullptr;
    VisualComponent* stockPanel = nullptr;
    VisualComponent* requestPanel = nullptr;
    VCScrollBar* scrollBar0 = nullptr;
    VCScrollBar* scrollBar1 = nullptr;
    VisualComponent* delButton = nullptr;
    VisualComponent* editButton = nullptr;

private:
    void OnStockEditDown(VisualComponent* sender, const VCEventArgs& args);
    void OnSearchPick(VisualComponent* sender, const VCEventArgs& args);
    void OnPresetButton(VisualComponent* sender, const VCEventArgs& args);
    void OnPriceEditDown(VisualComponent* sender, const VCEventArgs& args);
    void OnEditChar(VisualComponent* sender, const VCEventArgs& args);
    void OnSharesButton(VisualComponent* sender, const VCEventArgs& args);
    void OnNumButton(VisualComponent* sender, const VCEventArgs& args);
    void OnClear(VisualComponent* sender, const VCEventArgs& args);
    void OnHoldingDown(VisualComponent* sender, const VCEventArgs& args);
    void OnHoldingMove(VisualComponent* sender, const VCEventArgs& args);
    void OnHoldingUp(VisualComponent* sender, const VCEventArgs& args);
    void OnOrderDown(VisualComponent* sender, const VCEventArgs& args);
    void OnOrderMove(VisualComponent* sender, const VCEventArgs& args);
    void OnOrderUp(VisualComponent* sender, const VCEventArgs& args);
    void PaintHoldings(VisualComponent* sender, const VCEventArgs& args);
    void PaintOrders(VisualComponent* sender, const VCEventArgs& args);
    void PaintTotalsItem(VisualComponent* sender, const VCEventArgs& args);
    void PaintDepth(VisualComponent* sender, const VCEventArgs& args);

    void ShowError(int32_t textId);
    // The chain's three steps as kept sets, each asked by its countdown; the data centre renews the trade
    // token they need and asks the orders again once it is held.
    void KeepChainSets();
    void OnOrdersAnswered();
    void PlaceOrder(const std::string& fn, const std::string& bs, const std::string& ex,
                    const std::string& ot, const std::string& symbol, float px, int32_t qty,
                    const std::string& tif, int32_t tot, const std::string& oid);
    void SetAccountTopic(const std::string& topic);
    void SetPriceText(const std::string& text);
    void FocusPrice();
    std::string StockText(const std::string& code) const;
    void ArrangeRows(VisualComponent* panel, VCScrollBar* bar, UI_ScrollCtrl* scroll, int32_t rowHeight,
                     size_t count, const std::function<void(size_t, int32_t, int32_t)>& place);
    int32_t ColumnStart(const VCListBox* header, int32_t column) const;
    int32_t ColumnWidth(const VCListBox* header, int32_t column) const;

    std::unique_ptr<UI_ScrollCtrl> holdingScroll_;
    std::unique_ptr<UI_ScrollCtrl> orderScroll_;
    VisualComponent* bgPanel_ = nullptr;
    VCLabel* unitLabel_ = nullptr;
    VCLabel* stockLabel_ = nullptr;
    VCLabel* requestLabel_ = nullptr;
    VisualComponent* removeButton_ = nullptr;
    VisualComponent* linePanel0_ = nullptr;
    VisualComponent* linePanel1_ = nullptr;
    VisualComponent* bullButton_ = nullptr;
    VisualComponent* bearButton_ = nullptr;
    VisualComponent* refButton_ = nullptr;
    VisualComponent* greenPanel_ = nullptr;
    VisualComponent* redPanel_ = nullptr;
    VisualComponent* fivePricePanel_ = nullptr;
    VisualComponent* buyPanel_ = nullptr;
    VisualComponent* sellPanel_ = nullptr;
    VCLabel* buyRateLabel_ = nullptr;
    VCLabel* sellRateLabel_ = nullptr;
    std::array<VCLabel*, 4> titleLabels_{};  // bid volume, bid price, ask price, ask volume
    std::array<VCLabel*, 4> cellLabels_{};   // the same columns' cells
    std::string depthSymbol_;                // the stock whose depth is subscribed
    std::string quoteSymbol_;                // the stock whose quote is subscribed
    QuoteWatch quoteWatch_;                  // the ticket stock's quotes, taken on the next frame
    enum ChainStep : size_t { kInventoryStep, kPositionsStep, kOrdersStep, kChainSteps };
    std::array<KeepId, kChainSteps> chainSets_{};
    KeptSets keeps_{this};
};
