// The induction screens of the reduced market screen: the stock induction panel's chart, panes and summary
// for a market index ("Y9999", "OTC99": MarketInductionUI) or the index futures ("TXF":
// MarketTxfInductionUI), fed by the index or futures K-lines, the index's institutional rows and the live
// index or futures feed. They show 90 bars at once and no signal rows.
//
// Files:
//   MarketInductionUI.cpp       construction, codes, the request chain, the feed, messages, showing, layout
//                               and the futures' function list
//   MarketInductionUIData.cpp   the bars from the K-line lists, the live bar and the 100-million legends
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/RefCountable.h"
#include "screens/stock/AnalyseInductionUI.h"

class SubscribedExponent;
class SubscribedFuture;

class MarketInductionUI : public AnalyseInductionUI {
public:
    static constexpr int32_t kMarketWindowBars = 90;

    // What this screen's reply left in a shared list (its first record and its size), so a list another
    // screen refilled since (the other index, a stock) is told from it and asked again.
    struct ListStamp {
        RefPtr<RefCountable> front;
        size_t size = 0;
        bool taken = false;
    };

    // The market screen of `code`; an empty code asks nothing and shows "No data".
    explicit MarketInductionUI(const std::string& code = std::string());
    ~MarketInductionUI() override;

    const char* GetClassName() const override { return "MarketInductionUI"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<MarketInductionUI>(code_); }
    std::string GetLayoutName() const override { return "marketinductionui.xml"; }

    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;
    void LoadChartData() override;
    bool UpdateLiveQuote() override;
    std::string BarLegendText(int32_t function, const InductionBar& bar,
                              const InductionBar* previous) const override;

    // The instrument: "Y9999" and "OTC99" (exactly) follow the exchange and the over-the-counter index
    // feeds; another market code has no feed.
    virtual void SetCode(const std::string& instrument);
    // `lastPrice` from the live record; unchanged without one or without a readable value.
    virtual void ReadLastPrice();

    // The market legends: turnover in 100 millions for function 0, the institutional net figures in 100
    // millions for 4 to 6, the stock legends for the others.
    static std::string MarketLegendText(int32_t function, const InductionBar& bar,
                                        const InductionBar* previous);
    // One institutional figure as the market shows it: text 52 or 53 and the size in 100 millions (text 58),
    // nothing for 0.
    static std::string MarketNetFigure(int32_t value);

    // ---- State, for the owner and the tests ----
    const std::string& GetCode() const { return code_; }
    const std::string& GetFeedSymbol() const { return feedSymbol_; }
    const std::string& GetSubscriptionId() const { return subscriptionId_; }
    float GetLastPriceValue() const { return lastPrice_; }

protected:
    // The futures screen's constructor.
    MarketInductionUI(const std::string& code, bool futures);

    // The index's own chain rather than a declared one: its K-line rows and marks are filed under no
    // instrument, so a step passes on only with what this screen's own reply left in the list.
    void KeepRequestSets() override;
    // The chain's steps: a list this screen's own reply filled passes on at once.
    void AskIndexCandles();
    void AskIndexCorporate();
    void AskIndexMarks();
    // Notes what the K-line list and the marks list hold as this screen's own (its reply has just landed).
    void TakeCandles();
    void TakeMarks();
    // Whether the K-line list and the marks list still hold what this screen's replies left in them.
    bool CandlesHeld() const;
    bool MarksHeld() const;
    // The live records through the feeds the index charts use (a test's in their place).
    static RefPtr<SubscribedExponent> FindIndex(const std::string& topic);
    static RefPtr<SubscribedFuture> FindFuture(const std::string& topic);

    // Read by the futures screen as well.
    std::string code_;
    std::string feedSymbol_;
    float lastPrice_ = 0.0f;
    ListStamp candleStamp_;
    ListStamp marksStamp_;

private:
    std::string subscriptionId_;
    const bool futures_ = false;
    enum IndexStep : int32_t { kCandleStep, kCorporateStep, kHighLowStep, kIndexStepCount };
    std::array<KeepId, kIndexStepCount> indexSets_{};
};

class MarketTxfInductionUI : public MarketInductionUI {
public:
    // The futures' function list: volume, KD, MACD, RSI, bias and breakout (functions 0 to 3, 7 and 8).
    static constexpr int32_t kTxfFunctionItems = 6;

    explicit MarketTxfInductionUI(const std::string& code = std::string());
    ~MarketTxfInductionUI() override;

    const char* GetClassName() const override { return "MarketTxfInductionUI"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<MarketTxfInductionUI>(code_); }
    std::string GetLayoutName() const override { return "markettxfinductionui.xml"; }

    void LoadChartData() override;
    bool UpdateLiveQuote() override;
    std::string BarLegendText(int32_t function, const InductionBar& bar,
                              const InductionBar* previous) const override;
    void ApplySelectedItem(VisualComponent* sender, const VCEventArgs& args) override;
    void SetCode(const std::string& instrument) override;
    void ReadLastPrice() override;

    // The upper function of futures list item k, -1 for an index outside the six items.
    static int32_t FunctionOfItem(int32_t item);
};

// The market area's registration of the two screens.
void RegisterMarketInductionScreens();
