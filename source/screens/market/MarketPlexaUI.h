// The market chart with volume and legend: a long run of trading days of the market index as daily candles
// with one secondary series (long surprise index, net-profit ratio or deviation from the 240-day mean) as a
// yellow line, the daily trading value as bars, a crosshair that picks a day, wheel zoom and a scroll bar.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCButton;
class VCHTMLViewer;
class VCLabel;
class VCScrollBar;

// One trading day of the join of the surprise-index, index K-line and net-profit lists.
struct MarketDayPoint {
    std::string date;       // the key of the join
    std::string dateText;   // the date as the member reads it, "yyyy/mm/dd"
    std::string yearMark;   // the date's year where it differs from the day before's (always on the first)
    std::string monthMark;  // "yyyy/mm" where the month differs from the day before's (always on the first)
    int32_t longSurprise = 0;
    float open = 0.0f;
    float high = 0.0f;
    float low = 0.0f;
    float reference = 0.0f;  // the previous close: close minus change
    float close = 0.0f;
    double amount = 0.0;                 // trading value in dollars
    float amountHundredMillions = 0.0f;  // amount / 100,000,000
    float ratio = 0.0f;                  // net profit over its base; 0 where the base is not positive
    float deviation = 0.0f;              // percent from the 240-day mean of the close; 0 before day 240
};

class MarketPlexaUI : public CustomUI {
    SCREEN_CLASS(MarketPlexaUI)
public:
    static constexpr int32_t kWindowDays = 120;
    static constexpr int32_t kMeanDays = 240;
    static constexpr int32_t kSeriesCount = 999;

    MarketPlexaUI();
    ~MarketPlexaUI() override;

    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;

    // Joins the three lists by date into the points and shows the newest days.
    void BuildPoints();
    // The price, amount and secondary scales over all points.
    void ComputeScales();
    // Changes the number of days in the window by the wheel delta (p2 / 100), keeping its newest day.
    void Zoom(int64_t wheelDelta100);
    // Picks the bar under the pointer's x; a pick turns the crosshair on.
    void PickPoint();
    void UpdateCursorLabels();
    void UpdateLegend();

    // Handlers of the panels and switch buttons.
    void OnChartMouseMove(VisualComponent* sender, const VCEventArgs& args);
    void OnChartDoubleClick(VisualComponent* sender, const VCEventArgs& args);
    void OnSwitchButton(VisualComponent* sender, const VCEventArgs& args);
    void PaintChart(VisualComponent* sender, const VCEventArgs& args);
    void PaintVolume(VisualComponent* sender, const VCEventArgs& args);

    // The secondary series shown: 0 long surprise, 1 net-profit ratio, 2 deviation.
    int32_t SecondarySeries() const;
    // Top and bottom of the secondary scale of the series shown.
    void SecondaryScale(float& top, float& bottom) const;
    // The first day of the window (the scroll bar's position, bounded by the points).
    int32_t FirstDay() const;

    const std::vector<MarketDayPoint>& GetPoints() const { return points_; }
    // The chain's sets while the chart is shown (kNone while hidden): the surprise index, the market K-line
    // and the net profile.
    KeepId GetSurpriseSet() const { return surpriseSet_; }
    KeepId GetKLineSet() const { return klineSet_; }
    KeepId GetNetProfitSet() const { return netProfitSet_; }

    // ---- State and controls, for the tests ----
    VCLabel* GetXLabel() const { return xLabel_; }
    VCScrollBar* GetScrollBar() const { return scrollBar_; }
    float GetPriceTop() const { return priceTop_; }
    float GetPriceBottom() const { return priceBottom_; }
    bool GetCrosshairOn() const { return crosshairOn_; }
    int32_t GetSelected() const { return selected_; }
    int32_t GetVisibleDays() const { return visibleDays_; }

protected:
    // The point the legend describes: the selected day, else the newest.
    const MarketDayPoint* LegendPoint() const;
    // Keeps the selection inside the window after a zoom or a rebuild; drops it (crosshair off) otherwise.
    void ClampSelection();
    float SecondaryValue(const MarketDayPoint& point) const;

    VisualComponent* bgPanel_ = nullptr;  // not owned: controls of the layout

private:
    friend struct MarketPlexaUITestPeer;

    VisualComponent* chartPanel_ = nullptr;
    VisualComponent* volumePanel_ = nullptr;
    VisualComponent* xPanel_ = nullptr;
    VisualComponent* yPanel_ = nullptr;
    VCLabel* xLabel_ = nullptr;
    VCLabel* yLabel_ = nullptr;
    VCLabel* markLabel_ = nullptr;
    VCLabel* priceLabel_ = nullptr;
    VCLabel* tseLabel_ = nullptr;
    VCLabel* dateLabel_ = nullptr;
    std::array<VCButton*, 3> switchButtons_{};
    VCHTMLViewer* subDescriptionViewer0_ = nullptr;
    VCHTMLViewer* subDescriptionViewer1_ = nullptr;
    VisualComponent* seperatePanel_ = nullptr;
    VisualComponent* filterPanel_ = nullptr;
    VCScrollBar* scrollBar_ = nullptr;

    int32_t amountTop_ = 0;
    float priceTop_ = 0.0f;
    float priceBottom_ = 0.0f;
    int32_t highestIndex_ = -1;
    int32_t lowestIndex_ = -1;
    bool crosshairOn_ = false;
    int32_t pointerX_ = 0;
    int32_t pointerY_ = 0;
    int32_t crosshairX_ = 0;
    int32_t crosshairY_ = 0;
    int32_t selected_ = -1;
    int32_t visibleDays_ = kWindowDays;
    float barWidth_ = 0.0f;
    std::vector<MarketDayPoint> points_;
    int32_t surpriseTop_ = 0;
    float ratioTop_ = 0.0f;
    float ratioBottom_ = 0.0f;
    float deviationTop_ = 0.0f;
    float deviationBottom_ = 0.0f;

    // The data chain: three sets asked on demand, kept while the chart is shown. Each step asks for its list
    // unless the list is held already, then hands on to the next; the last builds the points.
    void KeepChain();
    void AskSurprise();
    void AskKLine();
    void AskNetProfit();

    KeptSets keeps_{this};
    KeepId surpriseSet_ = KeepId::kNone;
    KeepId klineSet_ = KeepId::kNone;
    KeepId netProfitSet_ = KeepId::kNone;
};
