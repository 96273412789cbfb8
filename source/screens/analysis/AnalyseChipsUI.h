// The chips panel of a stock page frame: for a period of trading days (or a picked date range) the
// institutional totals with their share circles and summary lines, the fifteen brokers that bought and sold
// the stock most with their shares and the balance bar, and a 100-day candle and volume chart (page 0); the
// period's brokers as branch rows, one chosen broker's daily trades and its daily net chart (page 1).
//
// Files:
//   AnalyseChipsUI.cpp          construction, binding, the page switch, the period choice, resizing, closing
//   AnalyseChipsUIRequests.cpp  the request chain's kept sets, the replies and notices, the reset
//   AnalyseChipsUIBrokers.cpp   the broker rows, the top-15, share and daily-trade lists, the branch rows,
//                               the balance bar and the period's dates
//   AnalyseChipsUIBoard.cpp     the institutional summary and circles, the bar series, its scales and the
//                               two detail viewers
//   AnalyseChipsUIPaint.cpp     the candle, volume and broker-net panes and the cross-hair
#pragma once

#include "controls/VCCanvas.h"
#include "datacenter/KeptSets.h"
#include "screens/stock/IndicatorBar.h"
#include "screens/stock/SelectedStock.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"
#include "ui/TimePickUI.h"
#include "ui/charts/BarChartStack.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

struct ChartColoredVertex;
class VCButton;
class VCHTMLViewer;
class VCLabel;
class VCListBox;
class VCScrollBar;
namespace datacenter {
struct BrokerTradeRow;
}

// One line of the period's brokers: the i-th buying broker beside the i-th selling one. A side without a
// broker is empty text and zeros.
struct ChipsBrokerHalf {
    std::string name;  // without blanks
    std::string id;
    int32_t sellLots = 0;
    float sellAvg = 0.0f;
    int32_t buyLots = 0;
    float buyAvg = 0.0f;
    int32_t net = 0;          // lots
    float netRatio = 0.0f;    // net / net of row 0; NaN where that is 0
    float netShare = 0.0f;    // net / the side's total; 0 where the total is 0
    float tradeShare = 0.0f;  // buy lots / (buy + sell lots); 0 for a broker without trades
    float price = 0.0f;       // the buy side's average buying price, the sell side's average selling price
};

struct ChipsBrokerRow {
    ChipsBrokerHalf buy;
    ChipsBrokerHalf sell;
};

// A day of the chart: the bar with its averages, the chosen broker's trading that day and whether the day
// lies in the period.
struct ChipsBar {
    IndicatorBar bar;
    int64_t brokerNet = 0;   // shares
    int64_t brokerBuy = 0;   // shares
    int64_t brokerSell = 0;  // shares
    bool inRange = false;
};

// The rows of a period's two ranked lists with the two sides' net totals (absolute lot sums, 64 bits).
struct ChipsBrokerTable {
    std::vector<ChipsBrokerRow> rows;
    int64_t buyNetTotal = 0;
    int64_t sellNetTotal = 0;
};

class AnalyseChipsUI : public CustomUI, public SelectedStock::Client {
public:
    static constexpr int32_t kDateButtonCount = 9;
    static constexpr int32_t kCirclePanelCount = 7;
    static constexpr int32_t kMaxBars = 100;
    static constexpr int32_t kFewestCandles = 31;
    static constexpr int32_t kRequestCount = 999;
    static constexpr int32_t kPaletteSize = 32;
    static constexpr size_t kUpdateLabelBytes = 62;
    // The day counts the data centre keeps a top-15 pair for, in the order of its pairs (0 = a free range).
    static constexpr std::array<int32_t, 10> kTop15Days{1, 2, 3, 4, 5, 10, 20, 60, 100, 0};

    explicit AnalyseChipsUI(SelectedStock* stock = nullptr);
    ~AnalyseChipsUI() override;

    // ---- Overrides of the screen base ----
    PANEL_CLASS(AnalyseChipsUI, stock_)
    // The owner frame places the panel on its panel rectangle.
    bool IsFloating() const override { return false; }
    // Also fails, closing the panel, when the layout lacks one of the controls the panel binds.
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnChildClosed(UI* child, int32_t result) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;
    // The model's notices, taken while the panel shows (AnalyseChipsUIRequests.cpp).
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;

    // ---- Pages and periods (AnalyseChipsUI.cpp) ----
    void OnFuncButtonClick(VisualComponent* sender, const VCEventArgs& args);
    void PlaceInfoButton();
    void OnInfoButtonClick(VisualComponent* sender, const VCEventArgs& args);
    void OnTimerButtonClick(VisualComponent* sender, const VCEventArgs& args);
    void OnDateButtonClick(VisualComponent* sender, const VCEventArgs& args);
    // A date button, or null for the picked range.
    void SelectPeriod(VisualComponent* button);

    // ---- Requests (AnalyseChipsUIRequests.cpp) ----
    void ResetPanel(bool keepPeriod);
    // The chain's sets, each asked on demand: the period's top-15 lists, then the candles, the institutional
    // rows and the indicator rows (a list held for the stock passes its step at once), then the chosen
    // broker's days.
    void KeepRequestSets();
    void AskCandles();
    void AskCorporate();
    void AskIndicators();
    void AskDailyRows();
    // The sets' own replies. The top-15 and daily rows are taken only when no other request of this panel for
    // the same vectors is still under way (see TakeBrokerReply).
    void OnTop15Answered();
    void OnCandlesAnswered();
    void OnCorporateAnswered();
    void OnIndicatorsAnswered();
    void OnDailyRowsAnswered();
    void OnStepFailed(int32_t status);

    // ---- Brokers (AnalyseChipsUIBrokers.cpp) ----
    // The rows of the two ranked lists, paired by rank, with their ratios and shares.
    static ChipsBrokerTable MakeBrokerTable(const std::vector<datacenter::BrokerTradeRow>& buyers,
                                            const std::vector<datacenter::BrokerTradeRow>& sellers);
    // The pair index of a day count in the data centre's table, -1 for a count it keeps no pair for.
    static int32_t Top15Pair(int32_t days);
    // A broker's name as it fits `room` pixels: the canvas font made smaller, never below the trade lists'
    // smallest, and only a name too long even then cut with an ellipsis.
    static std::string FitBrokerName(VCCanvas& canvas, const std::string& name, int32_t room);
    void BuildBrokerRows();
    void ApplyDateRange();
    void OnTopListDown(VisualComponent* sender, const VCEventArgs& args);
    void OnTopListItemPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnListHeaderPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnPkItemPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnTopButtonClick(VisualComponent* sender, const VCEventArgs& args);
    void OnBranchListPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnBranchListDown(VisualComponent* sender, const VCEventArgs& args);
    void OnTopPanelPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnDetailItemPaint(VisualComponent* sender, const VCEventArgs& args);
    // The four captions of a branch row (name, bought and sold lots with their averages, net lots) and the
    // net's colour: red when it bought more, green when it sold more, white for equal lots.
    static std::array<std::string, 4> BranchCells(const ChipsBrokerHalf& half);
    static VCColor BranchNetColour(const ChipsBrokerHalf& half);
    // The buy side's part of the balance bar: 0.5 when neither side has a net.
    static double BalanceShare(int64_t buyNetTotal, int64_t sellNetTotal);

    // ---- Board, bars, scales, viewers (AnalyseChipsUIBoard.cpp) ----
    void BuildInstitutionalSummary(int32_t days);
    void BuildBars();
    static float MovingAverage(const std::vector<ChipsBar>& bars, int32_t index, int32_t n);
    void UpdateScales();
    void ShowBarDetail(int32_t barIndex);
    void OnBoardPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnChipsItemPaint(VisualComponent* sender, const VCEventArgs& args);

    // ---- Panes and cross-hair (AnalyseChipsUIPaint.cpp) ----
    void OnChartPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnVolumePaint(VisualComponent* sender, const VCEventArgs& args);
    void OnNetPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnChartPointerMove(VisualComponent* sender, const VCEventArgs& args);
    void OnChartDoubleClick(VisualComponent* sender, const VCEventArgs& args);
    void FindBarAtPointer();
    void PlaceCrossHair(int32_t index);
    // The centre of bar i from the panes' left edge.
    float BarCentre(int32_t index) const;
    bool BarVisible(int32_t index) const;
    // The volume and net panes' columns, `column` adding those of visible bar i centred on x, with the date
    // lines, the picked period's band and the cross-hair every column pane draws.
    using ColumnMaker = std::function<void(int32_t i, float x, std::vector<ChartColoredVertex>& out)>;
    void PaintColumns(const VisualComponent* pane, const ColumnMaker& column);
    void PaintCrossHair(float left, float top, float height) const;

    SelectedStock* GetStock() const { return stock_; }

private:
    // The tests reach the panel's state through their peer.
    friend class AnalyseChipsUITestPeer;

    // The model's stock number, empty without a model or a stock.
    std::string Symbol() const;
    // The controls page `page` shows: page 1 the broker halves, any other the chips board.
    std::vector<VisualComponent*> PageControls(int32_t page) const;
    void SetBranchHeader(const VCButton* button);
    // Whether the data centre's top-15 pair of the day count holds this stock's lists.
    bool Top15Held(int32_t days) const;
    // The chosen broker's daily rows, when they are the shown stock's and broker's.
    bool DailyRowsHeld() const;
    void ChooseBroker(const std::string& id);
    // Asks for the top-15 lists of a day count (0: the picked range) for the shown stock.
    void RequestTop15(int32_t days);
    // Counts a top-15 (219) or daily-rows (221) answer: true when it answers this panel's only request under
    // way; askAgain when it ends a run of overlapping ones.
    bool TakeBrokerReply(int32_t id, bool& askAgain);
    static void FitColumns(VCListBox* list, std::initializer_list<float> shares);
    // A ranked list's columns: shares of its width, the name column then widened to its widest name out of
    // the ratio bars' column, which keeps half of its share.
    static void FitTopColumns(VCListBox* list);

    // ---- Controls (the layout's; never deleted here) ----
    VisualComponent* bgPanel_ = nullptr;
    std::array<VCButton*, 2> funcButtons_{};
    VCButton* infoButton_ = nullptr;
    VCButton* timerButton_ = nullptr;
    VisualComponent* leftBasePanel_ = nullptr;
    std::array<VisualComponent*, 2> leftSeparatePanels_{};
    VCLabel* leftNameLabel_ = nullptr;
    std::array<VCButton*, kDateButtonCount> dateTimeButtons_{};
    VisualComponent* boardPanel_ = nullptr;
    std::array<VisualComponent*, kCirclePanelCount> circlePanels_{};
    VCHTMLViewer* titleViewer_ = nullptr;
    VCListBox* chipsViewer_ = nullptr;
    VCLabel* updateLabel_ = nullptr;
    VCLabel* foreignTitleLabel_ = nullptr;
    VCLabel* foreignLabel_ = nullptr;
    VCLabel* creditTitleLabel_ = nullptr;
    VCLabel* creditLabel_ = nullptr;
    VCLabel* selfTitleLabel_ = nullptr;
    VCLabel* selfLabel_ = nullptr;
    std::array<VCLabel*, 4> topLabels_{};
    VCListBox* top15BuyListBox_ = nullptr;
    VCListBox* top15SellListBox_ = nullptr;
    std::array<VCButton*, 2> topButtons_{};
    VCLabel* nameLabel_ = nullptr;
    VCLabel* buyAvgLabel_ = nullptr;
    VCLabel* sellAvgLabel_ = nullptr;
    VCLabel* netLabel_ = nullptr;
    std::array<VisualComponent*, 2> fromToPanels_{};
    VCLabel* fromToLabel_ = nullptr;
    VisualComponent* branchListPanel_ = nullptr;
    VCListBox* branchListBox_ = nullptr;
    VisualComponent* linePanel_ = nullptr;
    VCScrollBar* scrollBar_ = nullptr;
    VisualComponent* rightBasePanel_ = nullptr;
    std::array<VisualComponent*, 2> rightSeparatePanels_{};
    VCLabel* rightNameLabel_ = nullptr;
    VisualComponent* leftChartPanel_ = nullptr;
    VisualComponent* leftVolumePanel_ = nullptr;
    VisualComponent* rightChartPanel_ = nullptr;
    VisualComponent* rightVolumePanel_ = nullptr;
    VisualComponent* trianglePanel_ = nullptr;
    VCLabel* dateLabel_ = nullptr;
    VCLabel* numLabel_ = nullptr;
    VCLabel* markLabel_ = nullptr;
    VCLabel* noDataLabel_ = nullptr;
    VCButton* buyTitleButton_ = nullptr;
    VCButton* sellTitleButton_ = nullptr;
    VisualComponent* topPanel_ = nullptr;
    VCLabel* buyLabel_ = nullptr;
    VCLabel* sellLabel_ = nullptr;
    VisualComponent* pkSeparatePanel_ = nullptr;
    VCListBox* pkBuyListBox_ = nullptr;
    VCListBox* pkSellListBox_ = nullptr;
    std::array<VisualComponent*, 2> detailTitlePanels_{};
    VisualComponent* detailNetPanel_ = nullptr;
    VCLabel* detailNameLabel_ = nullptr;
    VCHTMLViewer* priceViewer_ = nullptr;
    VCHTMLViewer* stateViewer_ = nullptr;
    VCListBox* detailListBox_ = nullptr;

    // ---- State ----
    SelectedStock* stock_ = nullptr;  // not owned
    SelectedStock::Subscription stockSubscription_;
    // The window over every bar (no scroll bar: the bars lie right-aligned, barOffsetX_ from the chart's
    // left) and the cross-hair, whose slot is the chosen bar's index, -1 none.
    charts::BarChartStack stack_{kMaxBars, 0.0f};
    int32_t pointerX_ = 0;
    int32_t pointerY_ = 0;
    int32_t crossHairX_ = -1;
    int32_t crossHairY_ = -1;
    // Indices into bars_, -1 for none; re-checked against the series after every rebuild and reply.
    int32_t pendingBar_ = -1;
    bool pendingDetail_ = false;  // show pendingBar (or, at -1, the newest bar) at the next update
    double foreignTotal_ = 0.0;
    double trustTotal_ = 0.0;
    double dealerTotal_ = 0.0;
    int64_t buyNetTotal_ = 0;
    int64_t sellNetTotal_ = 0;
    int32_t page_ = 0;
    int32_t dateButton_ = 0;
    int32_t periodDays_ = 0;
    std::vector<ChipsBar> bars_;
    std::string rangeStart_;
    std::string rangeEnd_;
    float barOffsetX_ = 0.0f;
    int32_t volumeAxisMax_ = 0;
    int64_t netAxisMax_ = 0;
    float priceTop_ = 0.0f;
    float priceBottom_ = 0.0f;
    int32_t highestBar_ = -1;
    int32_t lowestBar_ = -1;
    std::array<std::vector<float>, 6> arcs_;
    std::vector<ChipsBrokerRow> brokerRows_;
    std::array<std::array<float, 4>, kPaletteSize> palette_{};
    PopupSlot<TimePickUI> timePicker_{this};
    // Which stock each top-15 pair was last filled for (by this panel's request), and which stock and broker
    // the daily rows were: the data centre's vectors carry no name, and another stock's lists are never
    // shown.
    std::array<std::string, kTop15Days.size()> top15Symbols_;
    std::string top15PendingSymbol_;
    int32_t top15PendingDays_ = -1;
    std::string dailySymbol_;
    std::string dailyBroker_;
    std::string dailyPendingSymbol_;
    std::string dailyPendingBroker_;
    // Requests sent and not answered yet. With more than one under way the answers may come in any order, so
    // the vectors cannot be told apart: once all are answered the last request is sent once more.
    int32_t top15Outstanding_ = 0;
    int32_t dailyOutstanding_ = 0;
    bool top15Mixed_ = false;
    bool dailyMixed_ = false;

    // ---- The request chain ----
    // Set by a period's lists held or answered (the candles) and by a broker chosen (its days), and taken by
    // the next update, so that several in one frame ask once.
    bool candleAsk_ = false;
    bool dailyAsk_ = false;
    int32_t top15AskDays_ = 0;  // the day count the top-15 set asks for
    KeepId top15Set_ = KeepId::kNone;
    KeepId candleSet_ = KeepId::kNone;
    KeepId corporateSet_ = KeepId::kNone;
    KeepId indicatorSet_ = KeepId::kNone;
    KeepId dailySet_ = KeepId::kNone;
    KeptSets keeps_{this};  // last: the sets go before anything their callbacks read
};

// Registers the panel's maker with the analysis area, in place of its stand-in.
void RegisterAnalyseChipsUI();
