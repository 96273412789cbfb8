// The selected stock of a page frame and the data kept for it: its record, limits, reference and last quote,
// today's minute bars, the large-trade series, the tick histogram, the last match time, and the requests and
// countdowns that keep them. The frame owns one; its list panel selects into it and its analysis panels read
// it, registered as clients that are told what changed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "foundation/RefCountable.h"

class LumeriStock;
class MyStockInfo;
struct MatchRow;
struct UIMessage;

class SelectedStock {
public:
    // What changed; clients read the new state back from the model.
    enum class Change {
        kStock,              // another stock (or none) was selected; every per-stock figure was emptied
        kSameStock,          // the same stock was selected again
        kQuote,              // the live quote was read again and is usable
        kStaleQuote,         // the live quote says nothing of today (kNoData follows)
        kNoData,             // the quote or the trade history says nothing of today
        kRecord,             // the record's quote or its estimate text changed (the description shows them)
        kTicks,              // a page of the trade history arrived
        kMinuteBars,         // today's minute bars were built from a reply
        kLargeTrades,        // the large-trade series was built from a reply
        kStrategyChainDone,  // the last strategy history of the chain arrived
    };

    class Client {
    public:
        virtual ~Client() = default;
        virtual void OnSelectedStockChanged(SelectedStock& stock, Change change) = 0;
    };

    // A client's registration; it ends when this goes, whichever of the two (client, model) goes first.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription();

    private:
        friend class SelectedStock;
        struct Clients;
        Subscription(std::weak_ptr<Clients> clients, Client* client);
        std::weak_ptr<Clients> clients_;
        Client* client_ = nullptr;
    };

    // One bar of the selected stock's day.
    struct MinuteBar {
        float open = 0.0f;
        float high = 0.0f;
        float low = 0.0f;
        float close = 0.0f;
        int32_t volume = 0;
        std::string rawTime;  // yyyymmddhhmm
        std::string time;     // yyyy/mm/dd hh:mm
        int32_t secondsFrom0900 = 0;
        float avgPrice = 0.0f;
        float ma5 = 0.0f;  // 0 until the bar has that many bars behind it
        float ma10 = 0.0f;
        float ma20 = 0.0f;
    };
    // One minute of the large-trade series; a filler carries the minute before it with an empty time.
    struct LargeTradeMinute {
        std::string time;     // date and hhmm joined, empty for a filler
        int32_t seconds = 0;  // after 09:00
        // The service's amounts pass 2^31 within a day, so the running sums are kept in 64 bits.
        int64_t value0 = 0;
        int64_t value1 = 0;
        int64_t value2 = 0;
        int64_t value3 = 0;
    };
    static constexpr int32_t kTickSlots = 10000;

    // The strategy histories of role 2's selected stock, asked as a chain in this order: 907, 908, 909, 910,
    // 901, 902, bull/bear, long/short; 907 starts it again every minute in trading hours.
    enum StrategyStep : int32_t {
        kStep907, kStep908, kStep909, kStep910, kStep901, kStep902, kStepCowbear, kStepLongShort, kStrategyStepCount
    };

    // `tag` names the requests' sender (the frame's class name).
    explicit SelectedStock(std::string tag = "");
    ~SelectedStock();
    SelectedStock(const SelectedStock&) = delete;
    SelectedStock& operator=(const SelectedStock&) = delete;

    void SetTag(std::string tag) { tag_ = std::move(tag); }

    // ---- Clients ----
    [[nodiscard]] Subscription AddClient(Client* client);
    // Where a failed reply's status is shown (the frame shows its error box).
    void SetErrorReporter(std::function<void(int32_t status)> report);

    // ---- Selection ----
    // Takes the record of a newly selected stock (null: none) and whether the frame's list holds it: every
    // per-stock figure and list is emptied and the requests start over; clients hear kStock.
    void Select(std::unique_ptr<MyStockInfo> record, bool inList);
    // As Select, with `whileEmpty` run once the figures are emptied, before the quote is read and clients are
    // told (the frame lays out its buttons for the new stock there, opening the panel that will hear it).
    void Select(std::unique_ptr<MyStockInfo> record, bool inList, const std::function<void()>& whileEmpty);
    // The same stock chosen again: clients hear kSameStock.
    void Reselect(bool inList);
    // Drops the record and its number without emptying the figures or telling anyone (a derived frame's
    // page changes and the next choice starts afresh).
    void Forget();
    // Whether the list panel holds the stock (its row keeps the live quote fresh).
    void SetInList(bool inList) { inList_ = inList; }
    // The day changed: the record's live state, the subscriptions and every figure start over.
    void ResetDay();

    // ---- The frame's hooks ----
    // The per-frame update: live figures on the window's live beat, the subscriptions, the countdowns.
    void Update(float dt, bool liveBeat);
    // A feed or reply message; true when it was this model's and nothing else should see it.
    bool HandleMessage(const UIMessage& message);

    // ---- Reading ----
    bool HasStock() const { return record_ != nullptr; }
    const std::string& GetStockNo() const { return stockNo_; }
    const MyStockInfo* GetRecord() const { return record_.get(); }
    MyStockInfo* GetRecord() { return record_.get(); }
    bool IsInList() const { return inList_; }
    const std::vector<MinuteBar>& GetMinuteBars() const { return minuteBars_; }
    bool AreMinuteBarsReady() const { return minuteBarsReady_; }
    const std::vector<LargeTradeMinute>& GetLargeTradeSeries() const { return largeTradeSeries_; }
    // The day's traded volume per price step above the low, brought up to the trades the registry holds.
    const std::vector<int32_t>& GetTickVolumes();
    float GetLowPrice() const { return lowPrice_; }
    float GetLastPrice() const { return lastPrice_; }
    float GetReferencePrice() const { return referencePrice_; }
    float GetLimitUpPrice() const { return limitUpPrice_; }
    float GetLimitDownPrice() const { return limitDownPrice_; }
    float GetHighPrice() const { return highPrice_; }
    // The further price of the latest trade record (its fourth number).
    float GetOpenPrice() const { return openPrice_; }
    int32_t GetTotalVolume() const { return totalVolume_; }
    float GetSellShare() const { return sellShare_; }
    // The day's buy and sell counts of the live record (the large-order summary's shares).
    int32_t GetBuyCount() const { return buyCount_; }
    int32_t GetSellCount() const { return sellCount_; }
    // The day's buy and sell amounts of the live record (the Kama screen's donut labels).
    double GetBuyAmount() const { return buyAmount_; }
    double GetSellAmount() const { return sellAmount_; }
    // yyyy/mm/dd hh:mm:ss; its first 10 characters are the trade date.
    const std::string& GetLastMatchTime() const { return lastMatchTime_; }
    const std::string& GetEstimateText() const { return estimateText_; }
    bool HasNoData() const { return noData_; }
    // The kept request of a chain step (kNone while the stock carries no chain).
    KeepId GetStrategyStep(StrategyStep step) const { return strategySteps_[step]; }

    // ---- Steps the replies and the update run; public for the frame's tests ----
    // The snapshot of the live record; kNoData when it is not usable, else kQuote.
    void RefreshLiveQuote();
    // The record's texts (the page's header) and the snapshot read from the live record at once, then kRecord:
    // the header never keeps a price the list's row and the charts have left behind.
    void TakeLiveQuote();
    // From the data centre's 1-minute list (a successful reply of period 1).
    void BuildMinuteBars();
    void BuildLargeTradeSeries();
    void UpdateEstimateText();

protected:
    // Tests reach the figures through a subclass, as they did when the frame held them.
    void Notify(Change change);
    void ClearFigures();
    void UpdateRequests(float dt);
    // The stock's requests, kept by the data centre (schedule, token renewal, retry) for this stock only.
    void KeepRequests();
    // The strategy chain from its first step, `firstDelay` seconds from now.
    void KeepStrategyChain(float firstDelay);
    // The live record holds a quote subscription and the stock's exchange: the requests may go.
    bool Subscribed() const;
    // What the record's watch heard since the last frame: a quote waits for the live beat, a history page
    // is loaded on it.
    void TakeWatchedChanges();
    void ReportError(int32_t status) const;
    void CollectTodayTicks();
    void AddTickToHistogram(const MatchRow& row);
    void LoadHistoryPage();

    std::string tag_;
    std::shared_ptr<Subscription::Clients> clients_;
    std::function<void(int32_t)> reportError_;

    std::unique_ptr<MyStockInfo> record_;
    std::string stockNo_;  // the live record's key and the requests' argument
    bool inList_ = false;
    // ---- Requests ----
    KeptSets keeps_{this};
    KeepId minuteBarsSet_ = KeepId::kNone;
    KeepId matchDetailsSet_ = KeepId::kNone;
    KeepId largeTradesSet_ = KeepId::kNone;
    KeepId estimateSet_ = KeepId::kNone;
    KeepId sellBuySet_ = KeepId::kNone;
    KeepId strategySteps_[kStrategyStepCount] = {};
    bool joker907Asked_ = false;
    // Live quote messages within this long are read as one (seconds; above zero while running).
    float quoteDelay_ = 0.0f;
    // ---- Figures ----
    int32_t matchOffset_ = 0;
    bool newTicks_ = false;
    bool ticksReady_ = false;
    bool noData_ = false;
    bool minuteBarsReady_ = false;
    std::string exchange_;
    float referencePrice_ = 0.0f;
    float limitUpPrice_ = 0.0f;
    float limitDownPrice_ = 0.0f;
    float highPrice_ = 0.0f;
    float lowPrice_ = 0.0f;
    float openPrice_ = 0.0f;
    float lastPrice_ = 0.0f;
    int32_t totalVolume_ = 0;
    std::string lastMatchTime_;
    int32_t buyCount_ = 0;
    int32_t sellCount_ = 0;
    double buyAmount_ = 0.0;
    double sellAmount_ = 0.0;
    float sellShare_ = 50.0f;
    int32_t tradingSession_ = -1;
    std::string estimateText_;
    std::vector<MinuteBar> minuteBars_;
    std::vector<LargeTradeMinute> largeTradeSeries_;
    std::vector<int32_t> tickVolumes_ = std::vector<int32_t>(kTickSlots, 0);
    int32_t tickRowsCounted_ = 0;
};
