// The three index intraday charts (listed index, over-the-counter index, index future) with their quote lines:
// the chart records, the builders that turn live records into points, ranges and grids, and IndexChartScreen,
// the one screen base that the market overview and the reduced market screen both stand on.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/RefCountable.h"
#include "screens/stock/ContributionItem.h"
#include "ui/ChartDraw.h"
#include "ui/CustomUI.h"
#include "ui/charts/IntradayChart.h"

class DataNode;
class SubscribedExponent;
class SubscribedFuture;
class VCHTMLViewer;
class VCLabel;
struct FutureKBar;

// One point of a chart.
struct IndexChartPoint {
    std::string label;    // the time-axis text under this point; empty for most
    int32_t seconds = -1; // from the chart's origin (09:00 for the indices, 08:45 for the future)
    float value = 0.0f;
};

// One horizontal value line of a chart.
struct ChartGridLine {
    std::string label;   // "%.02f"
    int32_t offset = 0;  // pixels below the panel's top
};

namespace indexchart {

// The range every chart starts from and falls back to when its record is gone: nothing can be drawn in it.
inline constexpr float kUnsetMax = 0.0f;
inline constexpr float kUnsetMin = 9999999.0f;
// Every chart spans the stock session, 4.5 hours, whatever its own trading day.
inline constexpr float kChartSpanSeconds = 16200.0f;
inline constexpr int32_t kGridLines = 5;

// A range a curve can be drawn in: finite and max above min.
bool IsDrawableRange(float max, float min);
// Widens max/min to a whole number of percent of the reference on each side, one more than the larger move
// reached; equal moves keep the range. A reference of 0 (or below) leaves the range as it is.
void CentreRange(float& max, float& min, float reference);
// Five lines from max down to min over the panel height; an undrawable range leaves the grid as it was.
void BuildGrid(std::vector<ChartGridLine>& grid, float max, float min, int32_t height);
// Spreads the grid's offsets over a new chart height.
void SpreadGrid(std::vector<ChartGridLine>& grid, int32_t height);
// One point per second value: a later point of the same seconds replaces the value and keeps the label.
void UpsertChartPoint(std::vector<IndexChartPoint>& points, const IndexChartPoint& point);
// The index record's tick rows ("yyyymmddhhmmss,price,...") as one point per minute from 09:00 of the first
// row's day; rows after 13:30 change the last point, rows after 13:59 are ignored.
void ReadIndexRows(std::vector<IndexChartPoint>& points, const std::vector<std::string>& rows);
// The futures bars as points from 08:45 of each bar's day; a bar whose date or time is too short is skipped.
void ReadFutureBars(std::vector<IndexChartPoint>& points, const std::vector<FutureKBar>& bars);
// One element of "upList" or "downList". A leading "+" or "-" of the point text stays in front of the
// formatted number; a point without one is the number alone. Numbers that do not read, or are not finite, are
// 0.
void ReadContributionItem(ContributionItem& item, const DataNode& node);
// The contribution lists of a list text ({"upList":[...],"downList":[...]}); false (both empty) when the text
// is not JSON.
bool ReadContributionLists(std::vector<ContributionItem>& up, std::vector<ContributionItem>& down,
                           const std::string& text);

// The index feed as the chart screens reach it (the shared feed slots, which a test may fill with a fake):
// subscribe a topic (true when its record already holds data) and find a topic's record.
bool SubscribeIndexTopic(const std::string& topic, std::string& id);
RefPtr<SubscribedExponent> FindIndexTopic(const std::string& topic);

// The intraday pane over the panel rectangle with the index charts' look: the line split at half the height
// in whole pixels, its sides by the value against the middle of the range, its shading x511 over the height,
// points off the span left out, the line drawn before the shading. False for an undrawable range or an
// empty panel (the grid is then drawn alone).
bool SetUpPane(charts::IntradayChart& pane, float max, float min, int32_t left, int32_t top, int32_t width,
               int32_t height);
// The points as the pane's minutes, their value the close.
charts::MinuteSeries MinutesOf(const std::vector<IndexChartPoint>& points);
// The time-axis texts of the points the pane draws: centre x in window pixels and text.
std::vector<std::pair<float, std::string>> TimeLabels(const charts::IntradayChart& pane,
                                                      const std::vector<IndexChartPoint>& points);

// What the painter draws of the curve, in window pixels.
struct ChartCurve {
    std::vector<ChartColoredVertex> segments;  // pairs, drawn as lines of width 1
    std::vector<ChartColoredVertex> fill;      // one triangle strip
    std::vector<std::pair<float, std::string>> timeLabels;  // centre x and text
};
// The curve of the points in the panel rectangle as the pane builds it; nothing for an undrawable range or an
// empty panel.
void BuildCurve(ChartCurve& curve, const std::vector<IndexChartPoint>& points, float max, float min, int32_t left,
                int32_t top, int32_t width, int32_t height);

}  // namespace indexchart

// The chart state and operations shared by the screens that show the three charts. The owning screen binds
// the controls (BindChartControls), subscribes in its update (SubscribeCharts) and routes the feed messages
// (HandleChartMessage); the panels paint themselves through the handlers here.
class IndexChartScreen : public CustomUI {
public:
    enum Chart : int32_t { kTse = 0, kTwo = 1, kTxf = 2, kChartCount = 3 };

    explicit IndexChartScreen(bool withContributions);
    ~IndexChartScreen() override;

    // True when the id is one of this screen's index ids and was handled.
    bool UpdateIndexQuote(const std::string& id);
    bool UpdateFutureQuote();
    void UpdateFutureSeries();
    void BuildIndexSeries(Chart chart);
    void ReadIndexTicks(std::vector<IndexChartPoint>& points, const std::string& topicKey);

    void PaintIndexChart(Chart chart, VisualComponent* panel);
    void OnTsePaint(VisualComponent* sender, const VCEventArgs& args);
    void OnTwoPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnTxfPaint(VisualComponent* sender, const VCEventArgs& args);

    // ---- State, for the owner and the tests ----
    const std::vector<IndexChartPoint>& GetPoints(Chart chart) const { return points_[chart]; }
    float GetMaxValue(Chart chart) const { return maxValue_[chart]; }
    float GetMinValue(Chart chart) const { return minValue_[chart]; }
    const std::vector<ChartGridLine>& GetGrid(Chart chart) const { return grids_[chart]; }
    VisualComponent* GetChartPanel(Chart chart) const { return chartPanel_[chart]; }
    VCHTMLViewer* GetViewer(Chart chart) const { return viewer_[chart]; }
    const std::string& GetTseSubscriptionId() const { return tseSubscriptionId_; }
    const std::string& GetTxfSubscriptionId() const { return txfSubscriptionId_; }
    const std::string& GetTxf2SubscriptionId() const { return txf2SubscriptionId_; }
    // The contribution lists of the listed (kTse) or over-the-counter (kTwo) market.
    const std::vector<ContributionItem>& GetUpList(Chart market) const;
    const std::vector<ContributionItem>& GetDownList(Chart market) const;
    // Replaces a market's contribution lists as its list record would; for tests that draw given lists.
    void SetContributionLists(Chart market, std::vector<ContributionItem> up,
                              std::vector<ContributionItem> down);

protected:
    // Binds the chart panels, viewers and the three hidden stamps.
    void BindChartControls();
    // Subscribes every empty id, rebuilding the chart of each that succeeds.
    void SubscribeCharts();
    // Messages 59, 36, 37, 39, 60 and 346 as the charts take them; never marks a message handled.
    void HandleChartMessage(const UIMessage& message);
    // Empties every subscription id, so the next update subscribes again.
    void ClearSubscriptions();
    // A futures topic through the feed the charts use (a test's in place of the feed's).
    static bool SubscribeFutureTopic(const std::string& topic, std::string& id);
    static RefPtr<SubscribedFuture> FindFutureTopic(const std::string& topic);
    void ClearPoints();
    // The chart heights changed: the grids follow.
    void SpreadGrids();
    // Scales the layout to the window and spreads `background` over the whole client area, the controls'
    // scroll offset undone; `base` then reaches the background's bottom.
    void FillClientArea(int32_t width, int32_t height, int32_t designWidth, int32_t designHeight,
                        VisualComponent& background, VisualComponent& base);
    // Stacks the three charts down `base`, each under its viewer with the time row below it, in equal shares
    // of its height; a separator, where there is one, stands at the top of the second and of the third. The
    // grids follow.
    void StackCharts(const VisualComponent& base, VisualComponent* const (&separators)[kChartCount - 1]);

    // ---- Controls the owning screens lay out (the layout's; never deleted here) ----
    VisualComponent* chartPanel_[kChartCount] = {nullptr, nullptr, nullptr};
    VCHTMLViewer* viewer_[kChartCount] = {nullptr, nullptr, nullptr};
    VCLabel* twseLabel_ = nullptr;
    VCLabel* timeLabel_ = nullptr;

    // The contribution lists the overview draws; empty on the reduced screen.
    std::vector<ContributionItem> tseUpList_, tseDownList_, otcUpList_, otcDownList_;

private:
    std::string tseSubscriptionId_, tseTopicKey_;
    std::string otcSubscriptionId_, otcTopicKey_;
    std::string txfSubscriptionId_, txfTopicKey_;
    std::string index3SubscriptionId_, index3TopicKey_;  // contribution lists, listed market
    std::string index4SubscriptionId_, index4TopicKey_;  // contribution lists, over-the-counter market
    std::string txf2TopicKey_, txf2SubscriptionId_;
    float maxValue_[kChartCount] = {0.0f, 0.0f, 0.0f};
    float minValue_[kChartCount] = {0.0f, 0.0f, 0.0f};
    std::vector<IndexChartPoint> points_[kChartCount];
    std::vector<ChartGridLine> grids_[kChartCount];
    VCLabel* emptyLabel_ = nullptr;

    const bool withContributions_;
};
