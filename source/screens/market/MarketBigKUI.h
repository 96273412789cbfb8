// The full-window K-line pages of the market page frame: a market index (MarketBigKUI, by mode) and the index
// futures (MarketFutureBigKUI). Both read "marketbigkui.xml" and share one design, kept once in BigKLinePage:
// a real-time chart with its volume and trade list on the left, a K-line chart of minute, day, week or month
// bars with overlays, an indicator pane and the pane buttons on the right.
//
// Files:
//   MarketBigKUI.cpp            state, show sequence, per-frame update, type/pane/minute selection, requests,
//                               the rebuild chain and the messages of both pages
//   MarketBigKUIBars.cpp        the bar series: history readers, minute bars, the live merge into the newest
//   bar MarketBigKUILayout.cpp      binding the layout, resizing, the arrows, the full-window layouts, pane
//   buttons MarketBigKUIIndicators.cpp  the indicator passes over the series MarketBigKUIScales.cpp      the
//   value scales and the indicator pane dispatch MarketBigKUIPaint.cpp       the main chart
//   MarketBigKUIInput.cpp       pointer, double click, wheel zoom, scrolling and the K-line crosshair
//   MarketBigKUIQuote.cpp       the live quote snapshot, trade rows and the intraday series
//   MarketBigKUIDescriptions.cpp the indicator description lines
//   MarketBigKUIPanes.cpp       the indicator panes
//   MarketBigKUIRealtime.cpp    the real-time chart, its scale, volume and crosshair
//
// Bars. Both pages keep the shared chart bar (IndicatorBar) so the readers, the live merge and the indicator
// kit serve them as they serve the other K-line screens. The cells the pages name, in the shared bar:
//   dateKey -> date, shortLabel -> shortDate, dateText -> pickDate (and longDate), axisMark -> axisLabel,
//   axisMark2 -> note, sessionSeconds -> seconds, averagePrice -> avgPrice,
//   futures volumeTotal -> baseVolume, index amountTotal -> baseAmount (amount: turnover in 100 million),
//   index intraday bucketCount -> screenCount1, bucketPriceSum -> screenFigure1,
//   indicator cells as the kit names them (ma5 -> sma5, macdSignal -> macd, macdOsc -> osc, kdK -> k9,
//   boll1Upper -> bollUpper1, keltnerMiddle -> keltnerMid, keltnerEma -> keltnerMidState, plusDi -> plusDi14,
//   adx -> adx14, sarReversal -> sarFlip).
// The index page's institutional figures of a bar are not bar cells: they stay beside the series
// (Institutional), so a bar the live merge appends simply has none.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "foundation/RefCountable.h"
#include "globalfunc/Geometry.h"
#include "screens/stock/BarPeriods.h"
#include "screens/stock/IndicatorBar.h"
#include "screens/stock/IntradayPanelState.h"
#include "ui/CustomUI.h"
#include "ui/charts/BarChartStack.h"

template <class T>
class GuardedList;
namespace datacenter {
class CorporateData;
}
class VCButton;
class VCCheckBox;
class VCHTMLViewer;
class VCLabel;
class VCListBox;
class VCScrollBar;
class SubscribedFuture;

class BigKLinePage : public CustomUI {
public:
    static constexpr int32_t kTypeCount = 4;  // 0 minute, 1 day, 2 week, 3 month bars
    static constexpr int32_t kPaneCount = 11;
    static constexpr int32_t kArrowCount = 4;
    static constexpr int32_t kCheckCount = 7;
    static constexpr int32_t kColourCount = 32;
    static constexpr int32_t kDefaultVisibleBars = 60;
    // The check boxes in the order of their row: short and long averages, EMA, the two bands, channel, SAR.
    enum CheckBox : int32_t {
        kShortCheck,
        kLongCheck,
        kEmaCheck,
        kBoll1Check,
        kBoll2Check,
        kKeltnerCheck,
        kSarCheck
    };

    ~BigKLinePage() override;


    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    void OnResize(int32_t width, int32_t height) override;

    // ---- State the tests and the later steps read ----
    virtual bool IsIndexPage() const = 0;
    int32_t GetMode() const { return mode_; }
    const std::string& GetSymbol() const { return symbol_; }
    const std::string& GetLiveSymbol() const { return liveSymbol_; }
    const std::string& GetLiveSubscriptionId() const { return liveSubscriptionId_; }
    int32_t GetTypeIndex() const { return typeIndex_; }
    int32_t GetLoadedTypeIndex() const { return loadedTypeIndex_; }
    int32_t GetPaneIndex() const { return paneIndex_; }
    int32_t GetMinuteIndex() const { return minuteIndex_; }
    float GetMinuteCountdown(int32_t k) const { return minuteCountdowns_[static_cast<size_t>(k)]; }
    bool IsReloadPending() const { return reloadPending_; }
    bool IsUserScrolled() const { return stack_.Held(); }
    const std::vector<IndicatorBar>& GetBars() const { return bars_; }
    const std::vector<IndicatorBar>& GetTradeRows() const { return tradeRows_; }
    const std::vector<IndicatorBar>& GetIntradayBars() const { return intradayBars_; }
    int32_t GetVisibleBarCount() const { return stack_.VisibleCount(); }
    int32_t GetSavedVisibleBarCount() const { return savedVisibleBarCount_; }
    float GetBarWidth() const { return stack_.BarWidth(); }
    int32_t GetPendingCrosshairBar() const { return pendingCrosshairBar_; }
    int32_t GetPendingRealtimeBar() const { return pendingRealtimeBar_; }
    const ColorValue& GetChartColour(int32_t k) const { return chartColours_[static_cast<size_t>(k)]; }
    // The first visible bar: the scroll bar's position.
    int32_t FirstVisibleBar() const;
    // The institutional figure k (1 to 3) of bar i; 0 for a bar without figures.
    double Institutional(size_t i, int32_t k) const;

    // ---- Handlers of the layout's controls (public so tests can press them) ----
    void OnTypeButton(VisualComponent* sender, const VCEventArgs& args);
    void OnFuncButton(VisualComponent* sender, const VCEventArgs& args);
    void OnMinuteButton(VisualComponent* sender, const VCEventArgs& args);
    void OnArrowButton(VisualComponent* sender, const VCEventArgs& args);
    void OnFullRealButton(VisualComponent* sender, const VCEventArgs& args);
    void OnFullKButton(VisualComponent* sender, const VCEventArgs& args);
    void OnNormalButton(VisualComponent* sender, const VCEventArgs& args);
    void OnChartPointerMove(VisualComponent* sender, const VCEventArgs& args);
    void OnChartDoubleClick(VisualComponent* sender, const VCEventArgs& args);
    void OnRealtimePointerMove(VisualComponent* sender, const VCEventArgs& args);
    void OnRealtimeDoubleClick(VisualComponent* sender, const VCEventArgs& args);
    void OnScrollBarChange(VisualComponent* sender, const VCEventArgs& args);
    void OnIndicatorCheck(VisualComponent* sender, const VCEventArgs& args);
    void OnLockButton(VisualComponent* sender, const VCEventArgs& args);
    void PaintChart(VisualComponent* sender, const VCEventArgs& args);
    void PaintIndicatorPane(VisualComponent* sender, const VCEventArgs& args);
    void PaintRealtimeChart(VisualComponent* sender, const VCEventArgs& args);
    void PaintRealtimeVolume(VisualComponent* sender, const VCEventArgs& args);

    // ---- Spine (MarketBigKUI.cpp) ----
    void SelectType(VisualComponent* sender);
    // The chosen type selected again: its bars asked for anew.
    void ReselectType();
    void SelectPane(VisualComponent* sender);
    void SelectMinute(VisualComponent* sender);
    void ResetLayout();
    void ReloadBars();
    void RefreshNewestBarTexts();

    // ---- Layout (MarketBigKUILayout.cpp) ----
    void ApplyArrow(VisualComponent* arrow);
    void ShowFullRealtime();
    void ShowFullChart();
    void ShowPaneButtons();
    // Whether pane button k belongs to the chart type on this page.
    bool PaneShownForType(int32_t type, int32_t pane) const;

    // ---- Bar series (MarketBigKUIBars.cpp) ----
    virtual void BuildMinuteBars() = 0;
    virtual void BuildDayBars() = 0;
    virtual void BuildWeekBars() = 0;
    virtual void BuildMonthBars() = 0;
    virtual void MergeLiveQuote() = 0;
    // Stores a live quote as the snapshot the merge reads (time "yyyy/mm/dd hh:mi", futures ":ss" after it).
    void StoreQuote(const std::string& time, float open, float high, float low, float last, int32_t volume,
                    double amount);
    // The minute-bar case of the merge: the bar that ends at or after the quote's time.
    void UpdateLiveMinuteBar(int32_t minutes, const std::string& quoteDate, int32_t hour, int32_t minute,
                             int32_t second);

    // ---- Indicators (MarketBigKUIIndicators.cpp) ----
    void ComputeIndicatorSeries();
    void UpdateLastBarIndicators();

    // ---- Value scales and the pane dispatch (MarketBigKUIScales.cpp) ----
    void UpdateValueScale();
    // Index page, panes 5 to 7: the signed histogram of institutional figure k (1 to 3) of the window.
    void PaintInstitutionalPane(VisualComponent* panel, int32_t k);
    // The eight indicator panes both pages share (MarketBigKUIPanes.cpp); the dispatch calls them while the
    // series holds bars. The table's panes: false when pane paneIndex_ is not one of them.
    void PaintVolumePane(VisualComponent* panel);
    bool PaintTablePane(VisualComponent* panel);
    // An overlay takes part in the scale and the chart while its check box is both shown and checked.
    bool OverlayOn(CheckBox box) const;

    // ---- Input and crosshairs (MarketBigKUIInput.cpp) ----
    // The wheel zoom of message 337 over one of the chart panels (window point, delta times 100, signed).
    void ZoomChart(VisualComponent* panel, int32_t x, int32_t y, int32_t delta100);
    void PickChartBar();
    void SetChartCrosshair(int32_t barIndex);
    // Turns the crosshair on at the minute under the pointer; false where the pointer finds none.
    bool PickRealtimeBar();
    void SetRealtimeCrosshair(int32_t index);

    // ---- Live quote, trade rows, intraday series (MarketBigKUIQuote.cpp) ----
    virtual void RefreshQuote() = 0;
    virtual void RebuildTradeRows() = 0;
    void RefreshIntraday();
    void ShowBarQuote(const IndicatorBar& bar);

    // ---- Description texts (MarketBigKUIDescriptions.cpp) ----
    void DescribeChartBar(const IndicatorBar& bar, const IndicatorBar* previous);
    void DescribePaneBar(const IndicatorBar& bar, const IndicatorBar* previous);
    void DescribeBar(const IndicatorBar& bar, const IndicatorBar* previous);
    // Lays description line k out again, a pixel smaller at a time while its text would run past the right
    // edge of the chart (0) or pane (1) it describes: the line's box reaches over the value axis beside them.
    void FitDescription(size_t k);

    // ---- Real-time panel (MarketBigKUIRealtime.cpp) ----
    void UpdateRealtimeScale();
    // The intraday state as the page starts it: no high or low minute yet.
    static IntradayPanelState RealtimeState();

protected:
    explicit BigKLinePage(int32_t mode);

    // The page's texts and symbols for the mode, and its data emptied.
    virtual void SetupSource(int32_t mode) = 0;
    // The part of SetupSource both pages share: the series and rows emptied, the quote zeroed and read again.
    void StartSeriesAndQuote();
    // The requests (or the reload) of chart type 1 to 3.
    virtual void LoadType(int32_t type) = 0;
    // Message handling shared by both pages: 337; true when handled.
    bool HandleCommonMessage(const UIMessage& message, bool* handled);
    // The page's requests, kept by the data centre (which renews the token and asks again) and asked on
    // demand: the bars of the chart type asked last and the minute bars of the period asked last. A reply
    // reaches the page only while it shows; an error is shown once.
    virtual void KeepRequests();
    KeptData OnDemandRequest(const char* name) const;
    // The requests of the type in chartTypeAsked_ and of the period in minutesAsked_; false when not sent.
    virtual bool SendChartRequest(GameCenter& center, const std::string& tag) = 0;
    virtual bool SendMinuteRequest(GameCenter& center, const std::string& tag) = 0;
    // The minute bars asked last were read, or their request failed with `status`.
    virtual void OnMinuteBarsRead() {}
    virtual void OnMinuteBarsFailed(int32_t) {}
    // Step 5 and 6 of the per-frame update: the pending description and quote texts.
    void RunPendingTexts();
    void EmptyBars();
    // The merge of the stored quote into the newest bar, or a new bar after it.
    void MergeQuoteIntoBars();
    // The countdown of the selected minute period; `request` sends the period's request and says whether it
    // was sent, so the re-arm follows it.
    template <class Send>
    void RunMinuteCountdown(float dt, Send request);
    void ArmMinuteCountdowns(float seconds);
    // The panel of the chart on show: "FullChartPanel" while it is visible, else "ChartPanel".
    VisualComponent* ShownChartPanel() const;
    // The real-time panel on show ("FullRealPanel", "HalfRealPanel" while visible, else "RealTimePanel"), the
    // seconds its width spans, and whether the stored scale has a reference and a height to draw on.
    VisualComponent* ShownRealtimePanel() const;
    float RealtimeSessionSeconds() const;
    bool RealtimeScaleDrawable() const;
    bool ControlsBound() const { return controlsBound_; }

    // ---- State of a page ----
    int32_t mode_ = 0;
    std::string symbol_;
    std::string liveSymbol_;
    std::string liveSubscriptionId_;
    std::string liveBarSymbol_;          // futures page: the second subscription
    std::string liveBarSubscriptionId_;  // futures page
    int32_t loadedTypeIndex_ = 0;
    int32_t minuteIndex_ = 0;
    int32_t minuteBarLength_ =
        1;  // futures page: the number the selected minute button's caption starts with
    KeptSets keeps_{this};
    KeepId chartSet_ = KeepId::kNone;
    KeepId minuteSet_ = KeepId::kNone;
    int32_t chartTypeAsked_ = 1;
    int32_t minutesAsked_ = 1;
    bool reloadPending_ = false;
    std::vector<IndicatorBar> bars_;
    std::vector<IndicatorBar> intradayBars_;
    std::vector<IndicatorBar> tradeRows_;
    // Index page, day, week and month bars: the three institutional figures per bar of the history, in the
    // order of bars_ (shorter when the live merge appended a bar).
    std::vector<std::array<double, 3>> institutional_;
    // The real-time chart: what it shares with the intraday panels (the price window, the day's high and
    // low minutes, the volume axis and the cross-hair, its index within intradayBars_); its minutes are the
    // index or futures bars in intradayBars_, on its own scale and session.
    IntradayPanelState realtime_ = RealtimeState();

    // The live quote snapshot.
    float referencePrice_ = 0.0f;
    float quoteReference_ = 0.0f;
    float quoteOpen_ = 0.0f;
    float quoteHigh_ = 0.0f;
    float quoteLow_ = 0.0f;
    float quoteLast_ = 0.0f;
    int32_t quoteVolume_ = 0;   // futures page
    double quoteAmount_ = 0.0;  // index page: turnover in 100 million
    std::string quoteTime_;     // yyyy/mm/dd hh:mi, on the futures page followed by ":ss"
    double quoteEstimate_ = 0.0;
    // The controls each page fills in itself.
    VCLabel* mainLabel_ = nullptr;
    VCListBox* matchListBox_ = nullptr;
    VCListBox* fullListBox_ = nullptr;

private:
    // The tests reach the page's own state through their peer.
    template <class Page>
    friend class BigKLinePageTestPeer;

    int32_t typeIndex_ = 0;
    int32_t paneIndex_ = 0;
    std::array<float, periods::kShortRowMinuteCount> minuteCountdowns_{};
    // The window over the bars and the K-line crosshair's slot, shared by the chart and its panes.
    charts::BarChartStack stack_{kDefaultVisibleBars, 0.0f};
    int32_t savedVisibleBarCount_ = 0;

    // Where the K-line crosshair (the stack's cursor) is drawn.
    int32_t crosshairX_ = 0;
    int32_t crosshairY_ = 0;
    float crosshairValue_ = 0.0f;
    std::string crosshairDateText_;
    // The real-time cross-hair's read-outs; its pointer, index and place are the intraday panel's, in
    // realtime_.
    float realtimeCrosshairValue_ = 0.0f;
    std::string realtimeCrosshairTimeText_;
    int32_t pointerInPanel_[2] = {0, 0};
    // Indices, not pointers: a rebuild of the series must not leave them pointing at freed bars. -1 none.
    int32_t pendingCrosshairBar_ = -1;  // into bars_
    int32_t pendingRealtimeBar_ = -1;   // into intradayBars_

    std::array<ColorValue, kColourCount> chartColours_{};

    // Value scales of the K-line chart and its panes.
    float valueMax_ = 0.0f;
    float valueMin_ = 0.0f;
    int32_t volumeScaleMax_ = 0;
    int32_t highestBarIndex_ = 0;
    int32_t lowestBarIndex_ = 0;
    float kdRangeMax_ = 0.0f, kdRangeMin_ = 0.0f;
    float rsiRangeMax_ = 0.0f, rsiRangeMin_ = 0.0f;
    float macdRangeMax_ = 0.0f, macdRangeMin_ = 0.0f;
    float dmiRangeMax_ = 0.0f, dmiRangeMin_ = 0.0f;
    float biasRangeMax_ = 0.0f, biasRangeMin_ = 0.0f;
    float atrRangeMax_ = 0.0f, atrRangeMin_ = 0.0f;
    // Index page: the institutional panes' ranges, figure 1 to 3.
    std::array<float, 3> institutionalRangeMax_{};
    std::array<float, 3> institutionalRangeMin_{};

    // The real-time chart's axis labels.
    std::vector<AxisLabel> priceAxisLabels_;
    std::vector<AxisLabel> hourAxisLabels_;

    // ---- Controls of "marketbigkui.xml" (all required) ----
    bool controlsBound_ = false;
    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* leftBasePanel_ = nullptr;
    VisualComponent* leftPanel_ = nullptr;
    VisualComponent* rightBasePanel_ = nullptr;
    VisualComponent* rightPanel_ = nullptr;
    VisualComponent* bottomPanel_ = nullptr;
    VisualComponent* fullBgBasePanel_ = nullptr;
    VisualComponent* fullBgPanel_ = nullptr;
    VisualComponent* chartPanel_ = nullptr;
    VisualComponent* halfChartPanel_ = nullptr;
    VisualComponent* fullChartPanel_ = nullptr;
    VisualComponent* volumePanel_ = nullptr;
    VisualComponent* fullVolumePanel_ = nullptr;
    VisualComponent* realTimePanel_ = nullptr;
    VisualComponent* halfRealPanel_ = nullptr;
    VisualComponent* fullRealPanel_ = nullptr;
    VisualComponent* realVolumePanel_ = nullptr;
    VisualComponent* fullRealVolumePanel_ = nullptr;
    std::array<VCButton*, kArrowCount> arrowButtons_{};
    std::array<VCButton*, kTypeCount> typeButtons_{};
    std::array<VCButton*, kPaneCount> funcButtons_{};
    // The short period row's minute lengths, 1 to 60 minutes.
    std::array<VCButton*, periods::kShortRowMinuteCount> minuteButtons_{};
    std::array<VCButton*, 2> fullRealButtons_{};
    std::array<VCButton*, 2> fullKButtons_{};
    VCButton* normalButton_ = nullptr;
    VCButton* lockButton_ = nullptr;
    std::array<VCCheckBox*, kCheckCount> checkBoxes_{};
    VisualComponent* xPanel_ = nullptr;
    VisualComponent* yPanel_ = nullptr;
    VCLabel* xLabel_ = nullptr;
    VCLabel* yLabel_ = nullptr;
    VCLabel* numLabel_ = nullptr;
    VCLabel* dateLabel_ = nullptr;
    VCLabel* markLabel_ = nullptr;
    VCLabel* emptyLabel_ = nullptr;
    VisualComponent* trianglePanel_ = nullptr;
    VisualComponent* dotPanel_ = nullptr;
    std::array<VCHTMLViewer*, 2> descriptions_{};   // "Description0", "Description1"
    std::array<VCHTMLViewer*, 2> rDescriptions_{};  // "RDescription0", "RDescription1"
    int32_t quoteLineFontSize_ = 0;  // the layout's; a narrow column draws the quote line smaller
    int32_t dayPanelFontSize_ = 0;   // the layout's; the day panel takes a size smaller to stay on one line
    std::array<int32_t, 2> descriptionFontSizes_{};  // the layout's; a narrow chart draws its lines smaller
    // The layout's height of the chart's legend; a legend wrapped onto a second line grows past it.
    int32_t chartLegendHeight_ = 0;
    // The chart legend's entries as last described (the head, then each overlay's), laid out again whole on
    // a resize.
    std::vector<std::string> chartLegendEntries_;
    VCScrollBar* scrollBar_ = nullptr;
};

// The index page: mode 1 the listed market's index, mode 101 the over-the-counter index (texts 3001 to 3006).
class MarketBigKUI : public BigKLinePage {
public:
    static constexpr int32_t kListedIndex = 1;
    static constexpr int32_t kOtcIndex = 101;

    explicit MarketBigKUI(int32_t mode = kListedIndex);
    ~MarketBigKUI() override;

    const char* GetClassName() const override { return "MarketBigKUI"; }
    std::unique_ptr<UI> New() const override;
    std::string GetLayoutName() const override { return "marketbigkui.xml"; }
    void Update(float dt) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    bool IsIndexPage() const override { return true; }

    // Whether a minute-bar reply of `minutes` is for the period on show (and then a reload is due).
    bool MatchesSelectedMinutes(int32_t minutes);

    void BuildMinuteBars() override;
    void BuildDayBars() override;
    void BuildWeekBars() override;
    void BuildMonthBars() override;
    void MergeLiveQuote() override;
    void RefreshQuote() override;
    void RebuildTradeRows() override;
    // The index feed's refresh: trade rows, quote, intraday series and the real-time scale.
    void OnLiveIndexUpdate();

protected:
    void SetupSource(int32_t mode) override;
    void LoadType(int32_t type) override;
    // The bars and minute bars, and the index's institutional figures for the day bars.
    void KeepRequests() override;
    bool SendChartRequest(GameCenter& center, const std::string& tag) override;
    bool SendMinuteRequest(GameCenter& center, const std::string& tag) override;
    void OnMinuteBarsRead() override;
    void OnMinuteBarsFailed(int32_t status) override;

private:
    void BuildHistoryBars(int32_t type);
    void RunLiveChain();
    KeepId corporateSet_ = KeepId::kNone;
    // The list holding the index's institutional figures: the market list, or the per-symbol list when the
    // data centre filed them under the index's symbol; null when neither holds them.
    const GuardedList<datacenter::CorporateData>* InstitutionalList() const;
};

// The futures page (texts 3007 to 3009 and 3012).
class MarketFutureBigKUI : public BigKLinePage {
public:
    static constexpr int32_t kFuturesMode = 9999;

    MarketFutureBigKUI();
    ~MarketFutureBigKUI() override;

    const char* GetClassName() const override { return "MarketFutureBigKUI"; }
    std::unique_ptr<UI> New() const override;
    std::string GetLayoutName() const override { return "marketbigkui.xml"; }
    void Update(float dt) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    bool IsIndexPage() const override { return false; }
    const std::string& GetLiveBarSubscriptionId() const { return liveBarSubscriptionId_; }
    int32_t GetMinuteBarLength() const { return minuteBarLength_; }

    // The second futures subscription changed: trade rows, the merge and the real-time scale.
    void OnLiveBarUpdate();

    void BuildMinuteBars() override;
    void BuildDayBars() override;
    void BuildWeekBars() override;
    void BuildMonthBars() override;
    void MergeLiveQuote() override;
    void RefreshQuote() override;
    void RebuildTradeRows() override;

protected:
    void SetupSource(int32_t mode) override;
    void LoadType(int32_t type) override;
    bool SendChartRequest(GameCenter& center, const std::string& tag) override;
    // The minute bars reach the page through the quote registry's messages.
    bool SendMinuteRequest(GameCenter& center, const std::string& tag) override;

private:
    void BuildHistoryBars(int32_t type);
    void RunLiveChain();
};
