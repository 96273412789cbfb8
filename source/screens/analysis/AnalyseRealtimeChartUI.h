// The intraday chart panel of a stock page frame: today's minute chart of the selected stock with its
// shading, average, reference, CDP and EMA lines, the volume pane, the large-order and net-funds tabs, the
// five-price panel and the trade list, in a normal and a full-size layout.
//
// Files:
//   AnalyseRealtimeChartUI.cpp          fields, binding, layout and resizing, the mode switches, closing
//   AnalyseRealtimeChartUIRefresh.cpp   the per-frame update, the kept sets of its requests, showing, the
//                                       messages and the model's notices, the five-price depth
//   AnalyseRealtimeChartUISeries.cpp    the price ranges, minute and live records, flows, CDP and EMA lines,
//                                       the value scale
//   AnalyseRealtimeChartUIPaint.cpp     the painters, the pointer, the headline and the trade list
//   AnalyseRealtimeChartUIDepth.cpp     the trade list's cells
// Shared with the Drexo and Tarvik panels: IntradayChartPanel.h (the screen they are: the stock, the shared
// sets, the trade list's handlers) and IntradayChartFrame.h (the controls bound and read alike, the frame and
// its modes, the clock, the captions, the asks and the feed messages). Shared with the Tarvik chart panel:
// IntradayPanelKit.h (records, ranges, CDP, live minute, headline, grids, requests, five-price feed) and
// IntradayFlowPanes.h (the order flow and its two lower panes).
#pragma once

// The base's header brings the shared records, controls and kit, with their declarations.
#include "screens/analysis/IntradayChartPanel.h"
#include "ui/charts/MinuteSeries.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace intradaytest {
class PanelProbe;
class EmbeddedChartProbe;
}  // namespace intradaytest

class AnalyseRealtimeChartUI : public IntradayChartPanel {
public:
    static constexpr int32_t kLegendCount = 5;
    static constexpr int32_t kTabCount = 2;
    static constexpr int32_t kDocumentCount = 8;
    static constexpr int32_t kTradeCells = 6;  // time, bid, ask, price, volume, large-trade mark
    static constexpr int32_t kFewestMinuteSlots = 45;

    // The legend boxes: the last-trade level, the average price, the reference, the 5- and 30-minute EMAs.
    enum Legend : int32_t { kLegendTradeLevel, kLegendAverage, kLegendReference, kLegendEma5, kLegendEma30 };

    explicit AnalyseRealtimeChartUI(SelectedStock* stock = nullptr);
    ~AnalyseRealtimeChartUI() override;

    // ---- Overrides of the screen base ----
    PANEL_CLASS(AnalyseRealtimeChartUI, stock_)
    void OnCreate(UIBindings* bindings) override;

    // ---- Layout and modes ----
    // Shares the trade list's width among its six cells, the time widest.
    void FitTradeColumns();
    void ApplyFullMode();
    void SelectFuncTab(VisualComponent* button);

    // ---- Series (AnalyseRealtimeChartUISeries.cpp) ----
    void BuildPriceRanges();
    void RebuildMinuteRecords();
    void RefreshLiveMinute() override;
    void ComputeCdp();
    void BuildEmaLine(const GuardedList<datacenter::MinK>& list, std::deque<SeriesPoint>& line);
    void UpdateScales();
    // The minute records (and the live minute when asked and present) as the shared minute series.
    charts::MinuteSeries MinuteSeriesOf(bool withLive) const;
    // One step of the 23-bar line over the list's closes: 0 before bar 22, the 23-bar mean at it, then a
    // weight of 1/24 per bar.
    static float MinuteEmaStep(float previous, const GuardedList<datacenter::MinK>& list, int32_t index);
    // The text cut to at most `maxBytes` bytes, never inside a UTF-8 sequence (the fixed cell and headline
    // sizes).
    static std::string CutText(std::string text, size_t maxBytes);
    // The minute a trade at hh:mm:ss belongs to, in seconds after 09:00: a part minute counts as the next.
    static int32_t TradeMinuteSeconds(int32_t hour, int32_t minute, int32_t second);

    // ---- Headline, painters, pointer, trade list (AnalyseRealtimeChartUIPaint.cpp) ----
    void ShowLatestMinute() override;
    void PickRecordsAtPointer() override;
    void BuildHeadline();
    // A trade-list cell: the limit flag ('1' at a limit price), the colour letter ('r', 'g', 'n'), the text.
    static std::string TradeCell(bool limit, char colour, const std::string& text);
    // The panel's background, only where none of its opaque panes lies over it.
    void OnBackgroundPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnChartPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnVolumePaint(VisualComponent* sender, const VCEventArgs& args);
    void OnBigPanelPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnNetFundsPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnDetailItemPaint(VisualComponent* sender, const VCEventArgs& args);

    // ---- Handlers ----
    void OnFullButton(VisualComponent* sender, const VCEventArgs& args);
    void OnFuncButton(VisualComponent* sender, const VCEventArgs& args);
    void OnModeButton(VisualComponent* sender, const VCEventArgs& args);
    void OnCdpButton(VisualComponent* sender, const VCEventArgs& args);
    void OnLegendBox(VisualComponent* sender, const VCEventArgs& args);

protected:
    // The legend boxes are the series switches; both lower panes reach the frame's bottom.
    std::span<VCCheckBox* const> SeriesSwitches() const override;
    void LayOutPanes(int32_t bottom) override;
    void ClearDescription();
    // The panel's steps of the frame, the showing and another stock (AnalyseRealtimeChartUIRefresh.cpp).
    void TakePending(float dt) override;
    void TakeAsks(const std::string& symbol, float dt) override;
    void ShowAfresh() override;
    void ForgetShownStock() override;
    // The panel's kept sets, each asked on demand (AnalyseRealtimeChartUIRefresh.cpp): the day bars for the
    // CDP levels, the buy/sell minutes for the flows and the 5- and 30-minute histories for the EMA lines. A
    // set's reply for the stock shown builds what it feeds while the panel shows; a failure is shown.
    void KeepRequestSets() override;

private:
    // The tests' probes reach the state.
    friend class intradaytest::PanelProbe;
    friend class intradaytest::EmbeddedChartProbe;

    // ---- Controls (the layout's; never deleted here), beside the shared IntradayChartControls ----
    std::array<VCCheckBox*, kLegendCount> todayCheckBoxes_{};
    int32_t descriptionFontSize_ = 0;  // the layout's; a narrow panel draws its headline smaller
    std::array<VCButton*, kTabCount> funcButtons_{};
    // The background panel's layout colour; the panel itself is made transparent and painted by
    // OnBackgroundPaint.
    VCColor bgColour_{0.0f, 0.0f, 0.0f, 0.0f};

    // ---- State ----
    double lastTradeLevel_ = 0.0;
    float detailXOffset_ = 0.0f;
    float seriesWidth_ = 0.0f;
    float blinkPhase_ = 0.0f;
    std::array<std::unique_ptr<HTMLDocument>, kDocumentCount> htmlDocs_;
    std::array<float, kCdpCount> cdpValues_{};
};

// Registers the panel's maker with the analysis area, in place of its stand-in.
void RegisterAnalyseRealtimeChartUI();
