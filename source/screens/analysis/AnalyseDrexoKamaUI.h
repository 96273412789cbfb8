// The Drexo Kama screen of a stock page frame: the service's Kama score as a bar of cells with two stars and
// a status text, a buy/sell donut with the day's candle, the intraday chart with its cursor, an enlarged
// chart of volume, score and Kama panes, the five-price panel and today's tick list.
//
// Files:
//   AnalyseDrexoKamaUI.cpp          binding, resizing, showing, the per-frame update with its subscriptions,
//                                   the messages, the model's notices, the wheel and the pointer
//   AnalyseDrexoKamaUISeries.cpp    the bars, the quote summary, the scales, the score, the Kama series, the
//                                   cursor's bar, the detail texts and the tick list
//   AnalyseDrexoKamaUIPaint.cpp     the score bar, the donut, the intraday and enlarged charts, the
//   five-price
//                                   panel and the tick cells
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screens/stock/DepthTradeList.h"
#include "screens/stock/SelectedStock.h"
#include "ui/ChartDraw.h"
#include "ui/CustomUI.h"
#include "ui/MarketPalette.h"
#include "ui/ScreenKit.h"
#include "ui/charts/BarChartStack.h"

class HTMLDocument;
class VCButton;
class VCHTMLViewer;
class VCLabel;
class VCListBox;
class VCScrollBar;

// One minute of the day as the Kama screen charts it.
struct KamaBar {
    std::string timeText;  // "yyyy/mm/dd hh:mm"
    std::string axisText;  // "hh:mm" on the half hours, else empty
    int32_t key = 0;       // seconds since 09:00
    float open = 0.0f;
    float close = 0.0f;
    float high = 0.0f;
    float low = 0.0f;
    int32_t volume = 0;
    float kama = 0.0f;  // valid when kamaText is not empty
    int32_t score = 0;  // valid when scoreText is not empty
    std::string kamaText;
    std::string scoreText;
};

struct KamaAxisLabel {
    std::string text;
    int32_t y = 0;  // pixels from the chart panel's top
};

namespace kamascreen {

inline constexpr int32_t kScoreCells = 20;
inline constexpr int32_t kDefaultVisibleBars = 60;

// The minute bars of the model as Kama bars, without Kama values.
std::vector<KamaBar> BarsOf(const std::vector<SelectedStock::MinuteBar>& minutes);

// Reads a Kama series body (an object with "kamas" or a bare array; values as strings or numbers) into the
// bars whose key is the item's minute. False, the bars untouched, for an empty body or one that is not JSON.
// Items without a 12-digit time are skipped.
bool ApplyKamaSeries(std::string_view body, std::vector<KamaBar>& bars);

// The glyph offsets of the score bar's cells and its two stars for a score.
void ScoreGlyphs(int32_t score, std::array<double, kScoreCells>& cells, std::array<double, 2>& stars);

// The volume scale's top: the largest volume rounded up to a multiple of 10.
int32_t VolumeScaleTop(int32_t maxVolume);

// The window of visible bars and the scales drawn from it.
struct Scales {
    double priceMax = 0.0;
    double priceMin = 0.0;
    std::vector<KamaAxisLabel> priceLabels;
    int32_t volumeMax = 0;
    float kamaMax = 0.0f;
    float kamaMin = 0.0f;
    float scoreMax = 0.0f;
    float scoreMin = 0.0f;
};
// Recomputes `scales` from bars[first .. first + count) on a chart of `height`; the Kama and score scales are
// kept while the window has no volume. Nothing for no visible bar.
void ComputeScales(const std::vector<KamaBar>& bars, int32_t first, int32_t count, int32_t height,
                   Scales& scales);

// The donut's two sectors for the sell share in per cent: buy from 0 to a degrees, sell from a to 360.
void DonutArcs(float sellShare, std::vector<float>& buyArc, std::vector<float>& sellArc);

// The day candle in the donut: the open and last price's heights inside [top, top + span] for the day's
// range; a day without range (locked at a limit, before the first trade) puts both at mid-height.
void DonutCandle(double high, double low, double open, double last, float top, float span, float& yOpen,
                 float& yLast);

// The bar under x in a window of `count` bars of `barWidth`: its body, or the bar left of a gap; -1 right of
// the last body or for no bars.
int32_t PickSlot(int32_t x, int32_t count, float barWidth);

// The Kama pane's line segments (pairs) and the area strip under them, for the visible bars' values
// (NaN: no value) centred at (i + 0.5) × barWidth, on a pane of height `paneHeight` whose scale is symmetric
// about 0. Empty when the scale has no range or the pane no height.
struct KamaPath {
    std::vector<ChartColoredVertex> segments;
    std::vector<ChartColoredVertex> strip;
};
KamaPath BuildKamaPath(const std::vector<float>& values, float barWidth, float kamaMax, float kamaMin,
                       float paneHeight);

// The change text after a bar's detail line: coloured, signed, with per cent; empty against a close of 0.
std::string ChangeText(float close, float previousClose);

}  // namespace kamascreen

class AnalyseDrexoKamaUI : public CustomUI, public SelectedStock::Client {
public:
    // How the screen subscribes a Drexo topic (true when the topic is held; the id is given at once) and
    // reads its last body; the feed's pool unless a test replaces them (null restores the pool).
    using TopicSubscriber = bool (*)(const std::string& topic, std::string& id);
    using TopicReader = std::string (*)(const std::string& topic);
    static void SetTopicFeed(TopicSubscriber subscriber, TopicReader reader);
    // The five-price feed's subscription (DepthTradeList's unless a test replaces it).
    static void SetFivePriceSubscriber(FivePriceSubscriber subscriber);

    static constexpr int32_t kTextSeriesTopic = 3105;
    static constexpr int32_t kTextStatusTopic = 3103;
    static constexpr int32_t kTextScoreTopic = 3104;

    explicit AnalyseDrexoKamaUI(SelectedStock* stock = nullptr);
    ~AnalyseDrexoKamaUI() override;

    // ---- Overrides of the screen base ----
    PANEL_CLASS(AnalyseDrexoKamaUI, stock_)
    bool IsFloating() const override { return false; }
    // Also fails, closing the screen, when the layout lacks one of the controls it binds.
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnChildClosed(UI* child, int32_t result) override { CustomUI::OnChildClosed(child, result); }
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;

    // ---- Series (AnalyseDrexoKamaUISeries.cpp) ----
    void BuildBars();
    void RefreshQuoteSummary();
    void DisplayLatestBar();
    void SetScore(int32_t value);
    void ParseKamas(const std::string& body);
    void RebuildTickList();
    // The detail texts of bars_[index] against the bar before it; nothing for an index of no bar.
    void BuildBarDetail(int32_t index);
    void ComputeScales();
    void PickBarAtCursor();
    void RefreshFivePrice();

    // ---- Input ----
    // The wheel over a chart at the point of the pane (p2 the delta times 100).
    void ZoomAt(VisualComponent* pane, int32_t x, int32_t y, int64_t delta100);
    void ChartDoubleClick(int32_t x, int32_t y);
    void ChartPointerMove(int32_t x, int32_t y);

    // ---- Reading the state (tests) ----
    const std::vector<KamaBar>& GetBars() const { return bars_; }
    const kamascreen::Scales& GetScales() const { return scales_; }
    const std::array<double, kamascreen::kScoreCells>& GetScoreCells() const { return scoreCells_; }
    const std::array<double, 2>& GetStars() const { return stars_; }
    int32_t GetVisibleCount() const { return stack_.VisibleCount(); }
    float GetBarWidth() const { return stack_.BarWidth(); }
    bool IsCursorOn() const { return cursorOn_; }
    int32_t GetSelectedIndex() const { return selectedIndex_; }
    int32_t GetPendingDetail() const { return pendingDetail_; }
    const std::string& GetSeriesBody() const { return seriesBody_; }
    const std::string& GetSeriesTopic() const { return seriesTopic_; }
    const std::string& GetStatusTopic() const { return statusTopic_; }
    const std::string& GetScoreTopic() const { return scoreTopic_; }
    const std::string& GetSeriesId() const { return seriesId_; }
    const std::string& GetStatusId() const { return statusId_; }
    const std::string& GetScoreId() const { return scoreId_; }
    const std::string& GetFivePriceId() const { return fivePriceId_; }
    const std::vector<float>& GetBuyArc() const { return buyArc_; }
    const std::vector<float>& GetSellArc() const { return sellArc_; }
    const std::vector<DepthLevel>& GetDepthBuy() const { return depth_.bids; }
    VCScrollBar* GetScrollBar() const { return scrollBar_; }
    VisualComponent* GetRealTimePanel() const { return realTimePanel_; }
    VisualComponent* GetBigPanel() const { return bigPanel_; }
    VCLabel* GetKamaLabel() const { return kamaLabel_; }
    VCLabel* GetBullLabel() const { return bullLabel_; }
    VCLabel* GetNoDataLabel(int32_t k) const { return noDataLabels_[static_cast<size_t>(k)]; }
    VCHTMLViewer* GetDescription() const { return description_; }
    VCListBox* GetDetailListBox() const { return detailListBox_; }
    HTMLDocument* GetDocument(int32_t k) const { return docs_[static_cast<size_t>(k)].get(); }

    // ---- Painters (AnalyseDrexoKamaUIPaint.cpp) ----
    void PaintScore(VisualComponent* panel);
    void PaintDonut(VisualComponent* panel);
    void PaintRealTime(VisualComponent* panel);
    void PaintBig(VisualComponent* panel);
    void PaintFivePrice(VisualComponent* panel);

private:
    void PaintBigVolume(VisualComponent* panel, int32_t top, int32_t height);
    void PaintBigScore(VisualComponent* panel, int32_t top, int32_t height);
    void PaintBigKama(VisualComponent* panel, int32_t top, int32_t height);
    // The bars of an enlarged pane: for each visible bar (its index in bars_) the fraction of the pane's
    // height and the colour, false for a bar without a value; with the half-hour lines.
    using BigBarOf = std::function<bool(size_t index, float& fraction, const palette::Colour*& colour)>;
    void PaintBigBars(VisualComponent* panel, int32_t top, int32_t height, const BigBarOf& barOf);
    // A grid line of the enlarged chart across the panel at y, labelled with `text`.
    void BigGridLine(VisualComponent* panel, float y, const std::string& text);

    void OnScorePaint(VisualComponent* sender, const VCEventArgs&) { PaintScore(sender); }
    void OnDonutPaint(VisualComponent* sender, const VCEventArgs&) { PaintDonut(sender); }
    void OnRealTimePaint(VisualComponent* sender, const VCEventArgs&) { PaintRealTime(sender); }
    void OnBigPaint(VisualComponent* sender, const VCEventArgs&) { PaintBig(sender); }
    void OnFivePricePaint(VisualComponent* sender, const VCEventArgs&) { PaintFivePrice(sender); }
    void OnFivePriceMouseDown(VisualComponent*, const VCEventArgs&) {}
    void OnChartMouseMove(VisualComponent*, const VCEventArgs& args) { ChartPointerMove(args.x, args.y); }
    void OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) { ChartDoubleClick(args.x, args.y); }
    void OnLockClick(VisualComponent*, const VCEventArgs&);
    void OnScrollBarChanged(VisualComponent*, const VCEventArgs&);
    void OnListDown(VisualComponent* sender, const VCEventArgs& args);
    void OnListMove(VisualComponent* sender, const VCEventArgs& args);
    void OnListUp(VisualComponent* sender, const VCEventArgs& args);
    void OnListScrollStart(VisualComponent* sender, const VCEventArgs& args);
    void OnListScrollEnd(VisualComponent* sender, const VCEventArgs& args);
    void DrawTickCell(VisualComponent* sender, const VCEventArgs& args);

    std::string Symbol() const;
    // NoDataLabel4 first, then 3, 1 and 2 take the text.
    void SetNoDataCaptions(int32_t textId);
    void MakeTopics();
    void ClearBars();
    // The window fitted to the bars (kept at the newest unless the user holds it), then the scales.
    void FitWindow();
    void ApplyCursor();
    void SubscribeFeeds();
    void OnTopicMessage(int32_t subscriptionNumber);
    // The lines written to a viewer as one bold block, laid out again.
    static void WriteLines(VCHTMLViewer* viewer, const std::vector<std::string>& lines);

    // ---- Controls (the layout's; never deleted here) ----
    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* kamaPanel_ = nullptr;
    VisualComponent* scorePanel_ = nullptr;
    VisualComponent* starPanel_ = nullptr;
    VCLabel* kamaLabel_ = nullptr;
    VisualComponent* donutPanel_ = nullptr;
    VisualComponent* bullPanel_ = nullptr;
    VisualComponent* bearPanel_ = nullptr;
    VCLabel* bullLabel_ = nullptr;
    VCLabel* bearLabel_ = nullptr;
    VCLabel* netFundsLabel_ = nullptr;
    VisualComponent* xPanel_ = nullptr;
    VisualComponent* yPanel_ = nullptr;
    VCLabel* xLabel_ = nullptr;
    VCLabel* yLabel_ = nullptr;
    VisualComponent* realTimePanel_ = nullptr;
    VCLabel* numLabel_ = nullptr;
    VCLabel* dateLabel_ = nullptr;
    VisualComponent* shinePanel_ = nullptr;
    VisualComponent* shineCenterPanel_ = nullptr;
    VisualComponent* dotPanel_ = nullptr;
    VisualComponent* dotPanel2_ = nullptr;
    VCLabel* mainLabel_ = nullptr;
    VCLabel* markLabel_ = nullptr;
    VCHTMLViewer* description_ = nullptr;
    DepthPanelControls depthTemplates_;
    VisualComponent* fivePricePanel_ = nullptr;
    std::array<VCLabel*, 4> noDataLabels_{};
    VCButton* lockButton_ = nullptr;
    VisualComponent* bigBasePanel_ = nullptr;
    VisualComponent* bigPanel_ = nullptr;
    VCHTMLViewer* largeNameLabel_ = nullptr;
    VisualComponent* detailBasePanel_ = nullptr;
    VCListBox* detailListBox_ = nullptr;
    TradeListFit fitTradeList_;  // the list's columns and, in a narrow panel, its font
    VCScrollBar* scrollBar_ = nullptr;

    // ---- State ----
    std::array<std::unique_ptr<HTMLDocument>, 3> docs_;  // volume, score and Kama captions
    std::array<double, kamascreen::kScoreCells> scoreCells_{};
    std::array<double, 2> stars_{};
    int32_t cursorPointX_ = -1;
    int32_t cursorPointY_ = -1;
    int32_t cursorLineX_ = -1;
    int32_t cursorLineY_ = -1;
    int32_t selectedIndex_ = 0;
    // An index into bars_ (-1: none), dropped whenever the bars are emptied or rebuilt.
    int32_t pendingDetail_ = -1;
    kamascreen::Scales scales_;
    double refPrice_ = 0.0;
    double openPrice_ = 0.0;
    double dayHigh_ = 0.0;
    double dayLow_ = 0.0;
    double lastPrice_ = 0.0;
    bool needRebuild_ = false;
    bool needTickList_ = false;
    std::vector<float> buyArc_;
    std::vector<float> sellArc_;
    std::vector<KamaBar> bars_;
    // The window of bars over the scroll bar: held once the user scrolls, zooms or places the cursor.
    charts::BarChartStack stack_{kamascreen::kDefaultVisibleBars, 0.0f};
    bool cursorOn_ = false;
    std::string fivePriceId_;
    bool fivePricePending_ = false;
    std::string seriesId_, seriesTopic_;
    std::string statusId_, statusTopic_;
    std::string scoreId_, scoreTopic_;
    std::string seriesBody_;
    DepthBook depth_;
    SelectedStock* stock_ = nullptr;  // not owned
    SelectedStock::Subscription stockSubscription_;
};

// Registers the screen's maker with the analysis area, in place of its stand-in.
void RegisterAnalyseDrexoKamaUI();
