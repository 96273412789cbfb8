// The market overview: the three live index charts, the data sets that keep the overview's panels fed, and the
// panels themselves:
//   MarketUI.cpp         bindings, showing, the kept sets, per-frame subscriptions, messages, navigation, resizing
//   MarketUISectors.cpp  the main-sector long/short ranking
//   MarketUIWeights.cpp  the 0050 weight stocks with their live change
//   MarketUIUpDown.cpp   the advance/decline bars and their intraday trend
//   MarketUIFigures.cpp  the institutional figures, the stock-futures list and the contribution lists
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "datacenter/KeptSets.h"
#include "net/LumeriStockRegistry.h"
#include "screens/stock/IndexChartPanels.h"
#include "screens/stock/TrendSeries.h"
#include "ui/ScreenKit.h"

class LumeriStock;
class TopStockUI;
class VCButton;
namespace datacenter {
class CorporateData;
}
class VCHTMLViewer;
class VCLabel;
class VCListBox;

// One main sector of the ranking: its name and the four values of the ranking record.
struct SectorRow {
    std::string name;
    float value1 = 0.0f;  // net flow
    float value2 = 0.0f;  // net ratio
    float value3 = 0.0f;  // carried, not shown
    float value4 = 0.0f;  // spread
};

// One constituent of the ETF 0050 with its live change.
struct WeightStock {
    std::string symbol;
    std::string name;
    std::string subscriptionId;  // empty while not subscribed
    QuoteWatch quoteWatch;       // the stock's quotes, shown on the window's live beat
    bool quoted = false;         // a quote was read; until then the change is not known and says it loads
    bool noQuote = false;        // no valid quote for the trading window: neither drawn nor clickable
    bool noReference = false;    // a price without a reference: "- -", ordered last
    float changePercent = 0.0f;
    std::string changeText = "0.00%";
};

// One stock future of the volume ranking with its live price.
struct FuturesRow {
    std::string name;
    std::string stockId;
    std::string stockName;
    double referencePrice = 0.0;
    double lastPrice = 0.0;
    float change = 0.0f;
    float changePercent = 0.0f;
    int32_t volume = 0;
    bool quoted = false;         // a quote with a reference was read; until then the figures say they load
    std::string subscriptionId;  // empty while not subscribed
    std::string futuresSymbol;   // the live topic
    std::string code;
};

// The count of one advance/decline bucket (0 "down8" to 11 "up8").
struct UpDownBucket {
    int32_t bucketIndex = 0;
    int32_t count = 0;
};

class MarketUI : public IndexChartScreen {
    SCREEN_CLASS(MarketUI)
public:
    // The data requests of the overview, one kept data set each, sent through SendRequest.
    enum class Request : int32_t {
        kSectorLong,
        kSectorShort,
        kEtfHoldings,
        kMoneyFlow,
        kFuturesRanking,
        kCorporate,
        kMarketCorporate,
        kUpDownCount,
        kUpDownTrendline,
    };
    static constexpr int32_t kRequestCount = 9;
    // The reply message that answers a request.
    static int32_t ReplyOf(Request request);
    static constexpr int32_t kRealLabels = 6;
    static constexpr int32_t kGroupPanels = 6;
    static constexpr int32_t kVLinePanels = 4;
    static constexpr int32_t kBuckets = 12;
    static constexpr int32_t kTrendMinutes = trendseries::kMinutes;  // 09:00 to 13:30
    static constexpr int32_t kContributionRows = 5;

    // How the weight stocks subscribe and find their live records: the stock feed unless a test replaces
    // them (null restores the feed). The subscriber is the shared stock feed slot
    // (screens/stock/FeedSlots.h), so a fake stands in for every screen that subscribes.
    using StockSubscriber = bool (*)(const std::string& symbol, std::string& id);
    using StockFinder = RefPtr<LumeriStock> (*)(const std::string& symbol);
    static void SetStockFeed(StockSubscriber subscriber, StockFinder finder);

    MarketUI();
    ~MarketUI() override;

    // Opens only with the controls the panels use unchecked.
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;

    // The refresh gate of the periodic requests: on a trading day always during the session and never in the
    // strict form before the open; otherwise only while nothing has arrived yet (the text is empty).
    static bool ShouldRequestNow(const std::string& updatedAt, bool strict);

    // The set kept for a request while the overview is shown; kNone while it is hidden.
    KeepId GetKept(Request request) const { return kept_[static_cast<int32_t>(request)]; }

    // ---- Sector ranking (MarketUISectors.cpp) ----
    void BuildSectorRows();
    void SortSectorsByNetFlow();
    void SortSectorsByNetRatio();
    void SortSectorsBySpread();
    // The value text of a row as its column shows it.
    static std::string SectorValueText(float value, bool netFlow);
    // The sector under a point of the panel, or -1 (row boundaries select nothing).
    int32_t SectorAt(int32_t x, int32_t y) const;

    // ---- Weight stocks (MarketUIWeights.cpp) ----
    void BuildWeightStocks();
    void UpdateWeightStockQuote(WeightStock& stock);
    // On the window's live beat, the stocks whose watch heard of a quote since the last beat.
    void ApplyWatchedQuotes();
    void SortWeightStocks();
    // The stock under a point of the panel, or -1.
    int32_t WeightStockAt(int32_t x, int32_t y) const;

    // ---- Advance/decline (MarketUIUpDown.cpp) ----
    void ReadUpDownData();
    // The rise/fall page text of a bucket caption: "+8" -> "up8", "-2" -> "down2", others as they are.
    static std::string BucketPageText(const std::string& caption);
    // The top of the trend axis: max with its two lowest bits cleared, plus 4.
    // The trend polyline of a series in the panel rectangle (minutes above 0 with a value above 0).
    std::vector<ChartPoint> TrendLine(const std::vector<int32_t>& series, int32_t left, int32_t top,
                                      int32_t width, int32_t height) const;
    void SetTrendHoverAt(int32_t x);

    // ---- Institutional figures, stock futures, contributions (MarketUIFigures.cpp) ----
    void FillInstitutionalFigures();
    void BuildFuturesRows();
    bool UpdateFuturesRowQuote(FuturesRow& row);
    void SortFuturesRows();
    void FillFuturesList();
    // The colour of a change text "x.xx(y.yy%)": white when every digit is 0, green with a leading '-', else red.
    static const float* ChangeTextColour(const std::string& text);
    // The contribution lists the chosen market button shows, or null for both when neither is down.
    void ChosenContributions(const std::vector<ContributionItem>*& up, const std::vector<ContributionItem>*& down) const;
    // The element of the contribution lists under a point of the panel, or null.
    const ContributionItem* ContributionAt(int32_t x, int32_t y) const;

    // ---- State, for the tests ----
    const std::string& GetSectorUpdatedAt() const { return sectorUpdatedAt_; }
    const std::string& GetMoneyFlowUpdatedAt() const { return moneyFlowUpdatedAt_; }
    const std::string& GetUpDownUpdatedAt() const { return upDownUpdatedAt_; }
    float GetFuturesRedrawCountdown() const { return futuresRedrawCountdown_; }
    const std::vector<SectorRow>& GetSectors() const { return sectors_; }
    float GetSectorScaleTop() const { return sectorScaleTop_; }
    float GetSectorScaleBottom() const { return sectorScaleBottom_; }
    const std::vector<WeightStock>& GetWeightStocks() const { return weightStocks_; }
    const std::vector<UpDownBucket>& GetUpDownBuckets() const { return upDownBuckets_; }
    int32_t GetMaxBucketCount() const { return maxBucketCount_; }
    int32_t GetTrendScaleMax() const { return trendScaleMax_; }
    const std::vector<int32_t>& GetRiseSeries() const { return riseSeries_; }
    const std::vector<int32_t>& GetStrongRiseSeries() const { return strongRiseSeries_; }
    const std::vector<int32_t>& GetFallSeries() const { return fallSeries_; }
    const std::vector<int32_t>& GetStrongFallSeries() const { return strongFallSeries_; }
    bool IsTrendHovered() const { return trendHover_; }
    int32_t GetTrendHoverIndex() const { return trendHoverIndex_; }
    float GetTrendHoverX() const { return trendHoverX_; }
    const std::vector<FuturesRow>& GetFuturesRows() const { return futuresRows_; }

    // ---- Controls, for the tests (the layout's; never deleted here) ----
    VCLabel* GetNetFlowLabel(int32_t i) const { return netFlowLabel_[i]; }
    VisualComponent* GetIndustryInfoPanel() const { return industryInfoPanel_; }
    VCLabel* GetIndustryNameLabel() const { return industryNameLabel_; }
    VCLabel* GetIndustryNumLabel() const { return industryNumLabel_; }
    VCButton* GetNetFlowButton() const { return netFlowButton_; }
    VCButton* GetNetRatioButton() const { return netRatioButton_; }
    VCButton* GetSpreadButton() const { return spreadButton_; }
    VisualComponent* GetWeightStockPanel() const { return weightStockPanel_; }
    VCLabel* GetStockNameLabel() const { return stockNameLabel_; }
    VCLabel* GetWeightScoreLabel() const { return weightScoreLabel_; }
    VisualComponent* GetUdPanel() const { return udPanel_; }
    VCLabel* GetUdLabel(int32_t i) const { return udLabel_[i]; }
    VisualComponent* GetRatePanel() const { return ratePanel_; }
    VCLabel* GetBullLabel() const { return bullLabel_; }
    VCLabel* GetBearLabel() const { return bearLabel_; }
    VisualComponent* GetUdTrendPanel() const { return udTrendPanel_; }
    VCLabel* GetXLabel() const { return xLabel_; }
    VCHTMLViewer* GetInfoViewer() const { return infoViewer_; }
    VCButton* GetTypeButton(int32_t i) const { return typeButton_[i]; }
    VCListBox* GetFutureListBox() const { return futureListBox_; }
    VCLabel* GetFinancingLabel() const { return financingLabel_; }
    VCLabel* GetMarginLabel() const { return marginLabel_; }
    VCLabel* GetCorporateLabel() const { return corporateLabel_; }
    VCLabel* GetForeignLabel() const { return foreignLabel_; }
    VCLabel* GetTrustLabel() const { return trustLabel_; }
    VCLabel* GetSelfLabel() const { return selfLabel_; }
    VCLabel* GetSumLabel() const { return sumLabel_; }
    VCLabel* GetUpdateLabel() const { return updateLabel_; }
    VisualComponent* GetItemListPanel() const { return itemListPanel_; }
    VCButton* GetContribButton(int32_t i) const { return contribButton_[i]; }
    // The contribution popup once "ViewContribButton" made it, while it lives.
    CustomUI* GetContributionPopup() const { return contributionPopup_.Peek(); }
    // The top-stock popup once "Top50Button" made it, while it lives.
    TopStockUI* GetTopStockPopup() const;

protected:
    // Sends one request through the data centre under the kept set's `tag`; false when it was not sent. Tests
    // record instead.
    virtual bool SendRequest(Request request, const std::string& tag);

private:
    // Keeps the overview's sets on show; hiding releases them, so a hidden overview asks nothing.
    void KeepRequests();
    KeepId KeepRequest(Request request, float firstDelay, float period, std::function<bool()> due,
                       std::function<void()> changed);
    // Whether the futures ranking is asked again now: until it first arrives always, then on a trading day
    // from 08:45 to 13:45.
    bool FuturesRankingDue() const;
    void UpdateRealLabels();
    static std::string MarketNow();

    void OnTrackButton(VisualComponent* sender, const VCEventArgs& args);
    void OnFullButton(VisualComponent* sender, const VCEventArgs& args);
    void OnViewFutureButton(VisualComponent* sender, const VCEventArgs& args);
    void OnViewButton(VisualComponent* sender, const VCEventArgs& args);
    void OnInfoButton(VisualComponent* sender, const VCEventArgs& args);
    // Shows the contribution popup modal, made on first use.
    void OnViewContribButton(VisualComponent* sender, const VCEventArgs& args);
    // Hands the weight stocks that have a quote to the top-stock popup and shows it modal.
    void OnTop50Button(VisualComponent* sender, const VCEventArgs& args);

    // Binds each panel's controls and handlers.
    void BindSectorPanel();
    void BindWeightPanel();
    void BindUpDownPanels();
    void BindFiguresPanels();
    // Whether the panel lies at least partly in the frame's page area (top to bottom).
    bool InPageArea(const VisualComponent* panel) const;
    // The futures rows and weight stocks whose ids are empty, subscribed in list order; each walk stops at
    // its first failure.
    void SubscribeRows();
    void ReadFutureListColumns();
    void FitFutureNameColumn();
    static RefPtr<LumeriStock> FindStockRecord(const std::string& symbol);
    // The market's daily institutional record (text 3002's symbol), or null while none is held.
    static RefPtr<datacenter::CorporateData> MarketDailyRecord();

    void OnSectorModeButton(VisualComponent* sender, const VCEventArgs& args);
    void OnSectorPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnSectorMouseDown(VisualComponent* sender, const VCEventArgs& args);
    void OnWeightPaint(VisualComponent* sender, const VCEventArgs& args);
    // A weight row's figure, moved (dx, dy) from its layout place, over its bar (window left, top, right,
    // bottom; empty for none).
    void DrawWeightFigure(const VisualComponent& panel, const int32_t bar[4], int32_t dx, int32_t dy);
    void OnWeightMouseDown(VisualComponent* sender, const VCEventArgs& args);
    void OnUpDownPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnUpDownMouseDown(VisualComponent* sender, const VCEventArgs& args);
    void OnTrendPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnTrendMouseMove(VisualComponent* sender, const VCEventArgs& args);
    void OnTrendDoubleClick(VisualComponent* sender, const VCEventArgs& args);
    void OnTypeButtonUp(VisualComponent* sender, const VCEventArgs& args);
    void OnFutureItemDraw(VisualComponent* sender, const VCEventArgs& args);
    // The loading text of a row not quoted yet, drawn in the list's font as a label across the row's figure
    // cells (the frame's loading watch sees labels only).
    void DrawLoadingCell(VCListBox& list, const int32_t rect[4]);
    void OnContribButton(VisualComponent* sender, const VCEventArgs& args);
    void OnContributionPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnContributionMouseDown(VisualComponent* sender, const VCEventArgs& args);
    // Sorts by the mode button that is down (net flow when none).
    void SortSectors();
    void SelectSectorMode(VCButton* button);
    bool NetFlowMode() const;
    float SectorValue(const SectorRow& row) const;

    // When the periodic panels last arrived (Taipei time); empty until they do.
    std::string sectorUpdatedAt_;
    std::string moneyFlowUpdatedAt_;
    std::string upDownUpdatedAt_;
    // ---- Countdowns in seconds of the panels' own timing; at or below 0 idle ----
    float realLabelCountdown_ = 0.0f;
    float futuresSortCountdown_ = 0.0f;
    float futuresRedrawCountdown_ = 0.0f;
    float weightSortCountdown_ = 0.0f;

    // ---- Panel data ----
    std::vector<SectorRow> sectors_;
    float sectorScaleTop_ = 0.0f;
    float sectorScaleBottom_ = 0.0f;
    std::vector<WeightStock> weightStocks_;
    std::vector<UpDownBucket> upDownBuckets_;
    int32_t maxBucketCount_ = 0;
    int32_t trendScaleMax_ = 0;
    std::vector<int32_t> riseSeries_, strongRiseSeries_, fallSeries_, strongFallSeries_;
    bool trendHover_ = false;
    int32_t trendHoverIndex_ = 0;
    float trendHoverX_ = 0.0f;
    std::vector<FuturesRow> futuresRows_;

    // ---- Controls (the layout's; never deleted here) ----
    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* bgBasePanel_ = nullptr;
    VisualComponent* seperatePanel_[2] = {nullptr, nullptr};
    VCLabel* netFlowLabel_[3] = {nullptr, nullptr, nullptr};
    VCLabel* realLabel_[kRealLabels] = {};
    VisualComponent* groupPanel_[kGroupPanels] = {};
    VisualComponent* vLinePanel_[kVLinePanels] = {};
    VisualComponent* weightStockPanel_ = nullptr;
    VCListBox* futureListBox_ = nullptr;
    VisualComponent* stdPanel_ = nullptr;
    // Sector ranking
    VisualComponent* industryInfoPanel_ = nullptr;
    VCLabel* industryNameLabel_ = nullptr;
    VCLabel* industryNumLabel_ = nullptr;
    VCButton* netFlowButton_ = nullptr;
    VCButton* netRatioButton_ = nullptr;
    VCButton* spreadButton_ = nullptr;
    // Weight stocks
    VCLabel* stockNameLabel_ = nullptr;
    VCLabel* weightScoreLabel_ = nullptr;
    // Advance/decline
    VisualComponent* udPanel_ = nullptr;
    VCLabel* udLabel_[kBuckets] = {};
    VCLabel* udNumLabel_ = nullptr;
    VisualComponent* ratePanel_ = nullptr;
    VCLabel* bullLabel_ = nullptr;
    VCLabel* bearLabel_ = nullptr;
    VisualComponent* udTrendPanel_ = nullptr;
    VCLabel* trendLabel_ = nullptr;
    VCLabel* trendDateLabel_ = nullptr;
    VisualComponent* xPanel_ = nullptr;
    VCLabel* xLabel_ = nullptr;
    VCHTMLViewer* infoViewer_ = nullptr;
    VCButton* typeButton_[2] = {nullptr, nullptr};
    // Institutional figures
    VCLabel* financingLabel_ = nullptr;
    VCLabel* marginLabel_ = nullptr;
    VCLabel* corporateLabel_ = nullptr;
    VCLabel* foreignLabel_ = nullptr;
    VCLabel* trustLabel_ = nullptr;
    VCLabel* selfLabel_ = nullptr;
    VCLabel* sumLabel_ = nullptr;
    VCLabel* updateLabel_ = nullptr;
    // Contribution lists
    VisualComponent* itemListPanel_ = nullptr;
    VisualComponent* linePanel_ = nullptr;
    VCLabel* rankLabel_ = nullptr;
    VCLabel* nameLabel_ = nullptr;
    VCLabel* pointLabel_ = nullptr;
    VCButton* contribButton_[2] = {nullptr, nullptr};

    KeptSets keeps_{this};
    KeepId kept_[kRequestCount] = {};
    bool futuresRankingHeld_ = false;  // the ranking arrived since the show or the day's reset
    // The rows quoted at the last frame's count: a row's first quote sorts the rows at once.
    std::ptrdiff_t weightsQuoted_ = 0;
    std::ptrdiff_t futuresQuoted_ = 0;
    // Made by class name: the popup belongs to the industry area.
    PopupSlot<CustomUI> contributionPopup_{this, [] { return CreateCustomUIByClassName("ContributionUI"); }};
    PopupSlot<TopStockUI> topStockPopup_{this};
};
