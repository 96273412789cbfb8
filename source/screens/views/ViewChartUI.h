// The small chart tile of one stock in the block view's chart grid: the day's price line against the
// reference with its fill, hour grid lines and an HTML name line above. The index and futures tiles derive
// from it and keep its layout, resizing and painting.
//
// Files: ViewChartUI.cpp (binding, resizing, update, messages, the stock's series and name line),
// ViewChartUIPaint.cpp (the chart's geometry and painter, shared with the index and futures tiles).
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datacenter/KeptSets.h"
#include "net/LumeriStockRegistry.h"
#include "screens/stock/IndicatorBar.h"
#include "ui/ChartDraw.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"
#include "ui/charts/IntradayChart.h"

class StockInfo;
class VCHTMLViewer;
class VCLabel;
class VCPanel;

class ViewChartUI : public CustomUI {
    SCREEN_CLASS(ViewChartUI)
public:
    static constexpr int32_t kSessionSeconds = 16200;  // 09:00 to 13:30
    static constexpr float kRefreshSeconds = 15.0f;
    static constexpr float kSoon = 0.1f;
    // The ids a stock's minute bars and the unset range leave: the painter draws no curve while max <= min.
    static constexpr float kUnsetMax = 0.0f;
    static constexpr float kUnsetMin = 9999999.0f;

    ViewChartUI();
    ~ViewChartUI() override;

    // The item stays the block view's; the tile keeps the pointer while it lives.
    void SetStock(StockInfo* item);
    StockInfo* GetStock() const { return stockItem_; }

    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;

    virtual void BuildSeries();
    virtual void UpdateNameText();
    virtual void ComputeRange();
    virtual void PaintChart(VisualComponent* sender, const VCEventArgs& args);
    // The chart panel's paint handler: controls take non-virtual members (a call through a pointer to a
    // virtual member trips the sanitized build's alignment check), so this one forwards to PaintChart.
    void HandleChartPaint(VisualComponent* sender, const VCEventArgs& args) { PaintChart(sender, args); }

    void OnNameLink(VisualComponent* sender, const VCEventArgs& args);

    // ---- Pure helpers, shared with the index and futures tiles ----
    // The intraday pane over a panel at (left, top) of width x height spanning `spanSeconds`, its range and
    // reference set, with the tiles' look: the line split at half the height, coloured by the close against
    // the reference, drawn before its shading. False (nothing to draw: the grid stays alone) while the range
    // or the reference is unusable (max <= min, a reference of 0 or less, a non-finite value, a panel without
    // size).
    static bool SetUpPane(charts::IntradayChart& pane, float maxValue, float minValue, float reference, float left,
                          float top, float width, float height, float spanSeconds);
    // The series' closes as the pane's minutes.
    static charts::MinuteSeries MinutesOf(const std::vector<IndicatorBar>& series);
    // The line and shading of `series` as the painter draws them; empty where SetUpPane refuses.
    static IntradayCloseLine BuildGeometry(const std::vector<IndicatorBar>& series, float maxValue, float minValue,
                                           float reference, float left, float top, float width, float height,
                                           float spanSeconds);
    // The half-range rounded up to the next whole percent of the reference: 1.37 % gives 2 %, anything below
    // 1 % gives 1 %. 0 for a reference of 0 or less or a non-finite deviation.
    static float WholePercentHalfRange(double deviation, double reference);
    // True when the format's conversions are exactly %d then five %s ("%%" aside): the only arguments the
    // name line passes.
    static bool IsNameFormat(const std::string& format);
    // The name line from the layout's format, or the built-in one when the layout's does not fit; at most 255
    // bytes, cut on a code point.
    std::string FormatNameLine(int32_t fontSize, const std::string& name, const char* colour,
                               const std::string& price, const std::string& change) const;
    // The design width held in BgPanel's hint, the name viewer's design font size and the scale between.
    static float FontScale(int32_t requestedWidth, int32_t designWidth, float windowScale);
    // The `width` decimal digits at `offset` as a number; false where the text is shorter or holds another
    // character there.
    static bool ReadDigits(std::string_view text, size_t offset, size_t width, int32_t& value);
    // ---- For tests and the block view ----
    const std::vector<IndicatorBar>& GetSeries() const { return series_; }
    float GetMaxValue() const { return maxValue_; }
    float GetMinValue() const { return minValue_; }
    const std::string& GetSubscriptionId() const { return subscriptionId_; }
    // The stock tile's kept minute bars (none for the index and futures tiles, which the feeds fill).
    KeepId GetMinuteBarsSet() const { return minuteBarsSet_; }
    bool IsSeriesReady() const { return seriesReady_; }
    VCHTMLViewer* GetNameViewer() const { return nameViewer_; }
    VCPanel* GetChartPanel() const { return chartPanel_; }
    // The name viewer's lines joined.
    std::string NameLine() const;

protected:
    // The reference the painter splits the line at (the item's reference price here).
    virtual float PaintReference() const;
    // The seconds the chart's width spans and the hour lines it draws under it: each line's x and the hour
    // its label shows.
    virtual float PaintSpanSeconds() const { return static_cast<float>(kSessionSeconds); }
    struct HourMark {
        float x = 0.0f;
        int32_t hour = 0;
    };
    virtual std::vector<HourMark> HourMarks(float left, float width) const;
    // The hour lines and their labels, then the middle line at `middle` across the panel.
    void PaintGrid(const std::vector<HourMark>& hours, float left, float top, float width, float height,
                   float middle);
    // Draws the hour label stamp centred at x under the panel.
    void DrawHourLabel(float x, float top, int32_t hour);
    // Replaces the name viewer's lines and lays them out.
    void SetNameLines(std::vector<std::string> lines);
    // After a rebuild: ready and the range when the series holds bars.
    void AfterRebuild();
    int32_t NameFontSize() const;
    // Keeps the stock's minute bars: soon after the stock is set, then every 15 s while the tile shows, once
    // subscribed, and after the series stands only in the trading hours of a trading day.
    void KeepMinuteBars();

    VCPanel* bgPanel_ = nullptr;
    VCPanel* chartPanel_ = nullptr;
    VCLabel* dateLabel_ = nullptr;
    VCHTMLViewer* nameViewer_ = nullptr;
    std::string subscriptionId_;
    QuoteWatch quoteWatch_;  // the stock's quotes, shown on the window's live beat
    bool seriesReady_ = false;
    bool reloadPending_ = false;
    std::vector<IndicatorBar> series_;
    float maxValue_ = kUnsetMax;
    float minValue_ = kUnsetMin;
    StockInfo* stockItem_ = nullptr;  // not owned
    int32_t designFontSize_ = 0;
    KeepId minuteBarsSet_ = KeepId::kNone;
    KeptSets keeps_{this};  // last: the set goes before anything its callbacks read
};
