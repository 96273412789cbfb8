// The price distribution panel of a stock page frame: today's volume of the selected stock per price level,
// alone or with one of seven earlier summed periods, as bars with the minute lines over them, a hover hint
// and a cross-hair, a list of the levels, the day's trades and a summary of the latest minute.
//
// Files:
//   AnalysePriceUI.cpp       construction, binding, layout, showing, the period buttons and their request,
//                            messages and the model's notices, the per-frame update and the hover hint
//   AnalysePriceUIRows.cpp   the rebuild: the chart rows, the trade and distribution lists, the summary
//   AnalysePriceUIPaint.cpp  the list cells, the chart, the pointer and the cross-hair
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "screens/analysis/AnalyseRealtimeChartUI.h"
#include "screens/stock/DepthTradeList.h"
#include "screens/stock/SelectedStockPanel.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCButton;
class VCHTMLViewer;
class VCLabel;
class VCListBox;
class VCScrollBar;

// One price level of the chart, or one level of the selected period (whose todayVolume then carries the
// period's volume at that price).
struct PriceLevelRow {
    float y = 0.0f;  // top of the row below the chart's top
    float height = 0.0f;
    float barWidth = 0.0f;
    float price = 0.0f;
    std::string priceText;
    int32_t todayVolume = 0;
    int32_t periodVolume = 0;
    float share = 0.0f;  // percent of all rows' volume

    int64_t Volume() const { return int64_t{todayVolume} + periodVolume; }
};

// One minute of today's trading, as the model's minute bars give it.
struct MinutePoint {
    std::string timeText;  // yyyy/mm/dd hh:mm
    int32_t secondsFromOpen = 0;
    float close = 0.0f;
    int32_t volume = 0;
    float averagePrice = 0.0f;
};

// The chart rows of a rebuild and the scale they set.
struct PriceLevelChart {
    std::vector<PriceLevelRow> rows;  // highest price first; off-grid period prices last, 0 high
    float topPrice = 0.0f;
    float bottomPrice = 0.0f;
    float lastRowHeight = 0.0f;
    bool ranged = false;  // the day or the period had a price range; without one nothing else is rebuilt
};

class AnalysePriceUI : public kit::SelectedStockPanel {
public:
    static constexpr int32_t kPeriodCount = 8;   // today alone, then the seven summed periods
    static constexpr int32_t kDistribCells = 4;  // marks, price, volume, share
    static constexpr int32_t kDaySeconds = 16200;
    static constexpr int32_t kTimeLabelCount = 6;

    explicit AnalysePriceUI(SelectedStock* stock = nullptr);
    ~AnalysePriceUI() override;

    PANEL_CLASS(AnalysePriceUI, stock_)
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnChildClosed(UI* child, int32_t result) override { CustomUI::OnChildClosed(child, result); }
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;
    // The model's notices, taken while the panel shows.
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;

    // ---- Periods (AnalysePriceUI.cpp) ----
    void OnPeriodButtonClick(VisualComponent* sender, const VCEventArgs& args);
    // Presses button `period` and asks for the sums when the stock has none yet.
    void SelectPeriod(int32_t period);
    // The selected period's levels from the data centre's list, when it is filed for the stock shown.
    void BuildPeriodRows();

    // ---- Rows, lists and summary (AnalysePriceUIRows.cpp) ----
    void Rebuild();
    // The chart rows from the day's high and low, the day's volume per tick step above the low (entry i at
    // the low plus i steps of the low's tick), and the period levels when `period` is given; `chartHeight` is
    // shared among the grid's rows and `chartWidth` is the longest bar. Empty when neither range has a price.
    static PriceLevelChart BuildLevelRows(float dayHigh, float dayLow,
                                          const std::vector<int32_t>& tickVolumes,
                                          const std::vector<PriceLevelRow>* period, float chartHeight,
                                          float chartWidth);
    // The distribution list's cells, highest level first, four per level that traded today; each share is of
    // the listed levels' volume.
    struct DayPrices {
        float open = 0.0f;
        float high = 0.0f;
        float low = 0.0f;
        float last = 0.0f;
        float reference = 0.0f;
    };
    static std::vector<std::string> BuildDistribCells(const DayPrices& day,
                                                      const std::vector<int32_t>& tickVolumes);
    // The tick in hundredths of a chart level in hundredths, 0 outside every band.
    static int32_t LevelTick(int64_t level);
    void UpdateDescription(const MinutePoint* minute, float reference);
    void ClearLevelRows();
    void ClearPeriodRows();

    // ---- Painters, pointer, cross-hair (AnalysePriceUIPaint.cpp) ----
    void OnChartPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnChartPointerMove(VisualComponent* sender, const VCEventArgs& args);
    void OnChartPointerEnter(VisualComponent* sender, const VCEventArgs& args);
    void OnChartPointerLeave(VisualComponent* sender, const VCEventArgs& args);
    void OnChartDoubleClick(VisualComponent* sender, const VCEventArgs& args);
    void OnDetailItemPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnDistribItemPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnDetailScrollToStart(VisualComponent* sender, const VCEventArgs& args);
    void OnDetailScrollToEnd(VisualComponent* sender, const VCEventArgs& args);
    // The row under a window point, or -1.
    int32_t HitTestRow(int32_t x, int32_t y) const;
    void PickCrossHairMinute();
    void PlaceCrossHair();

    // ---- State, for the tests ----
    int32_t GetSelectedPeriod() const { return selectedPeriod_; }
    const std::vector<PriceLevelRow>& GetLevelRows() const { return levelRows_; }
    VisualComponent* GetChartPanel() const { return chartPanel_; }
    VCLabel* GetNoDataLabel() const { return noDataLabel_; }
    VCHTMLViewer* GetDescription() const { return description_; }
    VCHTMLViewer* GetHintViewer() const { return hintViewer_; }
    const std::array<VCButton*, kPeriodCount>& GetPeriodButtons() const { return periodButtons_; }
    VCListBox* GetDetailListBox() const { return detailListBox_; }
    VCListBox* GetDistribListBox() const { return distribListBox_; }
    float GetTopPrice() const { return topPrice_; }
    float GetBottomPrice() const { return bottomPrice_; }
    const std::vector<PriceLevelRow>& GetPeriodRows() const { return periodRows_; }
    int32_t GetHoveredRow() const { return hoveredRow_; }
    const std::vector<MinutePoint>& GetMinutePoints() const { return minutePoints_; }
    bool GetRebuildPending() const { return rebuildPending_; }
    bool GetFirstUpdateDone() const { return firstUpdateDone_; }
    int32_t GetCrosshairIndex() const { return crosshairIndex_; }
    bool GetCrosshairOn() const { return crosshairOn_; }
    int32_t GetCrosshairY() const { return crosshairY_; }

protected:
    void KeepSumSet();
    void SetNoDataCaption();
    void ShowHint();
    void LayoutTimeLabels();
    // The price's y below the chart's top over the rows' scale; a single level's scale is widened to a tick.
    float PriceY(float price) const;

private:
    // ---- Controls (the layout's; never deleted here) ----
    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* itemListPanel_ = nullptr;
    VisualComponent* chartPanel_ = nullptr;
    VisualComponent* xPanel_ = nullptr;
    VisualComponent* yPanel_ = nullptr;
    VCLabel* xLabel_ = nullptr;
    VCLabel* yLabel_ = nullptr;
    VCLabel* noDataLabel_ = nullptr;
    VCLabel* timeLabel_ = nullptr;
    VCHTMLViewer* description_ = nullptr;
    int32_t descriptionFontSize_ = 0;  // the layout's; a narrow panel draws its headline smaller
    VCHTMLViewer* hintViewer_ = nullptr;
    std::array<VCButton*, kPeriodCount> periodButtons_{};
    VisualComponent* detailBasePanel_ = nullptr;
    VCListBox* detailListBox_ = nullptr;
    VCListBox* distribListBox_ = nullptr;
    VCScrollBar* scrollBar_ = nullptr;
    TradeListFit fitTradeList_;  // the trade list's columns and, in a narrow panel, its font

    // ---- State ----
    int32_t selectedPeriod_ = 0;
    float topPrice_ = 0.0f;
    float bottomPrice_ = 0.0f;
    float referencePrice_ = 0.0f;
    float lastRowHeight_ = 0.0f;
    std::vector<PriceLevelRow> levelRows_;
    std::vector<PriceLevelRow> periodRows_;
    // Indices into levelRows_, -1 for none; every rebuild empties the rows and resets both.
    int32_t hoveredRow_ = -1;
    int32_t hintRow_ = -1;
    int32_t pointerX_ = 0;
    int32_t pointerY_ = 0;
    std::vector<MinutePoint> minutePoints_;
    bool rebuildPending_ = false;
    bool firstUpdateDone_ = false;
    bool pointerInChart_ = false;
    // An index into minutePoints_, checked against its size wherever it is read.
    int32_t crosshairIndex_ = 0;
    bool crosshairOn_ = false;
    int32_t crosshairPointerX_ = 0;
    int32_t crosshairPointerY_ = 0;
    int32_t crosshairX_ = 0;
    int32_t crosshairY_ = 0;
    std::vector<AxisLabel> timeLabels_;

    KeepId sumSet_ = KeepId::kNone;
    KeptSets keeps_{this};  // last: the set goes before anything its callbacks read
};

// Registers the panel's maker with the analysis area, in place of its stand-in.
void RegisterAnalysePriceUI();
