// The Drexo real-time chart panel of a stock page frame: today's minute line coloured and shaded against the
// day's centre price, the volume pane, the average price, CDP and 5/30-minute EMA lines, the Drexo scout,
// soldier and wolf marks with their levels, the cross-hair legends, the five-price panel, the trade list, the
// large-order, net-funds and volume-ratio panes and the large-order summary. The chart form and the scout
// screen derive from it.
//
// Files:
//   AnalyseDrexoRealtimeChartUI.cpp          fields, binding, layout and resizing, the buttons and handlers
//   AnalyseDrexoRealtimeChartUIRefresh.cpp   the per-frame update, the kept sets of its requests, showing,
//                                            the model's notices and the messages
//   AnalyseDrexoRealtimeChartUISeries.cpp    price ranges, minute and live points, the scales, volume
//                                            averages, CDP and EMA lines, flows, the five-price depth, marks
//   AnalyseDrexoRealtimeChartUIPaint.cpp     the painters and the cross-hair
//   AnalyseDrexoRealtimeChartUILegends.cpp   the legend and tooltip texts (BuildLegends, BuildFlowLegends)
// What it shares with the intraday chart panel lives in IntradayChartPanel.h (its base), IntradayChartFrame.h
// (the frame and its modes, the clock, the captions, the asks and the feed messages), IntradayPanelKit.h and
// IntradayFlowPanes.h.
#pragma once

// The base's header brings the shared records, controls and kit, with their declarations.
#include "screens/analysis/IntradayChartPanel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

struct AlertRecord;
struct SymbolAlertMarks;
namespace datacenter {
class LargeTradingData;
}  // namespace datacenter

namespace drexotest {
class DrexoProbe;
}
namespace drexocharttest {
class DrexoChartProbe;
}
namespace drexolegendstest {
class LegendProbe;
}
namespace drexoscouttest {
class ScoutProbe;
}

class AnalyseDrexoRealtimeChartUI : public IntradayChartPanel {
public:
    static constexpr int32_t kSeriesCount = 5;    // TodayCheckBox0-4
    static constexpr int32_t kFunctionCount = 3;  // FuncButton0-2: large orders, net funds, volume ratio
    static constexpr int32_t kMenuCount = 2;      // MenuButton0-1: trade detail, large-order summary
    static constexpr int32_t kVolumeRatioModeCount = 3;
    static constexpr int32_t kNodeLabelCount = 6;
    static constexpr int32_t kLargeOrderDocumentCount = 6;
    static constexpr int32_t kNetFundDocumentCount = 2;
    static constexpr int32_t kVolumeRatioDocumentCount = 3;

    // The series switches: the base line, the average price, the reference, the 5- and 30-minute EMAs.
    enum Series : int32_t { kSeriesBase, kSeriesAverage, kSeriesReference, kSeriesEma5, kSeriesEma30 };
    enum VolumeRatioMode : int32_t { kCumulativeVolume, kRatioLine, kMinuteVolume };

    // One Drexo alert mark: the minute it belongs to, one letter per alert of its kind so far ('l' long, 's'
    // short), the alert's price and the level laid out for it (0: none).
    struct SignalMark {
        int32_t seconds = 0;
        std::string kinds;
        float price = 0.0f;
        float level = 0.0f;
    };
    // One minute of the service's average volume: the minute's end, its volume and the running sum.
    struct AverageVolumeStep {
        int32_t seconds = 0;
        float volume = 0.0f;
        float cumulative = 0.0f;
    };
    // Volume scales rounded up to a multiple of 4 (the pane's four grid steps).
    struct AverageScales {
        int32_t volumeMax = 4;
        int32_t cumulativeMax = 4;
    };

    explicit AnalyseDrexoRealtimeChartUI(SelectedStock* stock = nullptr);
    ~AnalyseDrexoRealtimeChartUI() override;

    // ---- Overrides of the screen base (the chart form and the scout screen override these again) ----
    PANEL_CLASS(AnalyseDrexoRealtimeChartUI, stock_)
    void OnCreate(UIBindings* bindings) override;

    // ---- Layout, modes and handlers (AnalyseDrexoRealtimeChartUI.cpp) ----
    void ToggleFullMode();
    void SelectFunction(VisualComponent* button);
    void SelectMenu(VisualComponent* button);
    void SelectVolumeRatioMode(VisualComponent* button);
    void ApplyScaleMode();
    void RefreshSeries();

    // ---- Data (AnalyseDrexoRealtimeChartUISeries.cpp) ----
    void BuildPriceRanges();
    void BuildMinutePoints();
    void RefreshLiveMinute() override;
    void LayoutScales();
    // The newest minute and flow minute in the legends, unless the cross-hair holds others.
    void RefreshLegend();
    void LoadScoutMarks();
    void LoadSoldierMarks();
    void LoadWolfMarks();
    void LayoutMarkLevels();
    void LoadVolumeAverage();
    void LoadDailyCandles();
    void ReloadFlowRecords() override;
    void ComputeFlowMaxima();
    void LoadMinuteBars(int32_t period);
    void LoadMinuteBars5() { LoadMinuteBars(5); }
    void LoadMinuteBars30() { LoadMinuteBars(30); }

    // ---- Pure steps, public for the tests ----
    // One step of the 23-bar EMA over the list's closes: 0 before bar 22, the mean of bars 0-22 at it, then
    // previous + (close - previous) / 12.
    static float EmaStep23(const GuardedList<datacenter::MinK>& list, int32_t index, float previous);
    // The service's "HHMM_value" texts as minute steps; a time outside the trading day (a malformed HHMM)
    // is held to it, so it adds no flood of filler minutes.
    static std::vector<AverageVolumeStep> AverageStepsOf(const std::vector<std::string>& texts);
    static AverageScales AverageScalesOf(const std::vector<AverageVolumeStep>& steps);
    // Seconds after 09:00 of an alert time "yyyy/mm/dd hh:mm:ss" (any one-character separators), a minute
    // begun counted as the next; -1 for a text that does not read.
    static int32_t AlertSecondsOf(const std::string& timeText);
    // The scout marks of the main frame's alert list: one per minute, its letters those of its kind so far.
    static std::vector<SignalMark> ScoutMarksOf(const SymbolAlertMarks& alerts);
    // The level of a soldier or wolf mark of one kind letter from the closes of the points; 0 when it has
    // none (no point at its minute).
    static float MarkLevelOf(const SignalMark& mark, const std::vector<MinuteRecord>& points, double centre);
    // The volume ratio of a minute: its day volume over the average day volume of the same minute.
    static float VolumeRatioOf(int32_t seconds, int32_t cumulativeVolume,
                               const std::vector<AverageVolumeStep>& steps);
    // The ratio pane's top: the largest ratio rounded up to a whole number, 2 below 1.
    static float VolumeRatioTop(float largestRatio);

    // ---- Legends (AnalyseDrexoRealtimeChartUILegends.cpp) ----
    // The price legend, the cross-hair's position and boxes, the flow legends of `crosshairFlowIndex` and the
    // volume-ratio legends of the selected point.
    void BuildLegends();
    // The large-order and net-fund legends of the newest flow minute; nothing while the cross-hair is on.
    void BuildFlowLegends();
    // Lays `text` out into `document` with LargeNameLabel, which keeps its own document.
    void LayOutLegend(HTMLDocument* document, const std::string& text);
    // The large-order and net-fund legends of flow minute `index` (checked against the size).
    void LayOutFlowLegends(int32_t index);

    // ---- Painters and pointer (AnalyseDrexoRealtimeChartUIPaint.cpp) ----
    void PickRecordsAtPointer() override;
    // The newest minute and flow in the legends.
    void ShowLatestMinute() override;
    void PaintPricePane(VisualComponent* sender, const VCEventArgs& args);
    void PaintVolumePane(VisualComponent* sender, const VCEventArgs& args);
    void PaintLargeOrders(VisualComponent* sender, const VCEventArgs& args);
    void PaintNetFunds(VisualComponent* sender, const VCEventArgs& args);
    void PaintVolumeRatio(VisualComponent* sender, const VCEventArgs& args);
    void PaintLargeOrderSummary(VisualComponent* sender, const VCEventArgs& args);
    void PaintDetailItem(VisualComponent* sender, const VCEventArgs& args);
    void PaintLargeOrderItem(VisualComponent* sender, const VCEventArgs& args);

    // ---- Control handlers ----
    void OnFullButton(VisualComponent* sender, const VCEventArgs& args);
    void OnFuncButton(VisualComponent* sender, const VCEventArgs& args);
    void OnMenuButton(VisualComponent* sender, const VCEventArgs& args);
    void OnVolFuncButton(VisualComponent* sender, const VCEventArgs& args);
    void OnScaleButton(VisualComponent* sender, const VCEventArgs& args);
    void OnSeriesBox(VisualComponent* sender, const VCEventArgs& args);

protected:
    // The series switches of FullButton's row; the three lower panes share one place under the frame.
    std::span<VCCheckBox* const> SeriesSwitches() const override;
    void LayOutPanes(int32_t bottom) override;
    // The value axis of the scale mode: the limit range around the reference with ModeButton down, else the
    // automatic range around the centre.
    void SelectScaleRange();
    // Empties the eleven legend documents and the Description viewer.
    void ClearDescription();
    // The panel's steps of the frame, the showing, the day's reset, another stock and its own messages (the
    // alert notices and the average volumes).
    void TakePending(float dt) override;
    void TakeAsks(const std::string& symbol, float dt) override;
    void ShowAfresh() override;
    void ClearDay() override;
    void ForgetShownStock() override;
    void TakeOwnMessage(const UIMessage& message, bool* handled) override;
    // The minute record at `crosshairIndex` (the live minute for -1), the newest point when the index no
    // longer lies in the series; null without points.
    const MinuteRecord* SelectedMinute() const;
    // The volume ratio of point `index` (-1: the live point, which carries its last minute's).
    float VolumeRatioAt(int32_t index) const;
    void KeepRequestSets() override;
    // The newest record of the data centre's large-trading list; null when it is empty.
    static RefPtr<datacenter::LargeTradingData> NewestLargeTrade();
    // The lock button shows while the cross-hair does.
    void ShowCrosshairLock(bool shown) override;
    // The rows of the prices written on the price axis over its grid's own labels.
    std::vector<int32_t> AxisTextCentres(const charts::IntradayChart& chart) const;

private:
    // The tests' probes reach the state.
    friend class drexotest::DrexoProbe;
    friend class drexocharttest::DrexoChartProbe;
    friend class drexolegendstest::LegendProbe;
    friend class drexoscouttest::ScoutProbe;

    // ---- Controls (the layout's; never deleted here), beside the shared IntradayChartControls ----
    std::array<VCCheckBox*, kSeriesCount> todayCheckBoxes_{};
    VisualComponent* beanPanel_ = nullptr;
    int32_t descriptionFontSize_ = 0;  // the layout's; a narrow panel draws its headline smaller
    VCButton* scoutButton_ = nullptr;
    VCButton* soldierButton_ = nullptr;
    VCButton* wolfButton_ = nullptr;
    VisualComponent* minRatioPanel_ = nullptr;
    std::array<VCButton*, kFunctionCount> funcButtons_{};
    std::array<VCButton*, kMenuCount> menuButtons_{};
    std::array<VCButton*, kVolumeRatioModeCount> volFuncButtons_{};
    VisualComponent* bigRatioPanel_ = nullptr;
    VCListBox* buySellListBox_ = nullptr;
    VCHTMLViewer* bigNameLabel_ = nullptr;
    VisualComponent* boardPanel_ = nullptr;
    std::array<VCLabel*, kNodeLabelCount> nodeLabels_{};

    // ---- State ----
    // The minute and flow records, ranges, live minute, cross-hair, five-price levels and EMA lines are the
    // intraday panel's (IntradayPanelState); here the Drexo chart's own: the centre price its automatic range
    // stands around, the volume ratios and averages, the alert marks and the large-order and net-fund panes.
    double centrePrice_ = 0.0;  // the last match's further price: the middle of the automatic range
    float blinkPhase_ = 0.0f;
    float liveVolumeRatio_ = 0.0f;
    int32_t minuteVolumeMax_ = 0;
    int32_t volumeAverageMax_ = 0;
    int32_t cumulativeAverageMax_ = 0;
    float volumeRatioMax_ = 0.0f;
    bool marksDirty_ = false;
    std::vector<float> volumeRatios_;  // one per minute record
    std::vector<SignalMark> scoutMarks_;
    std::vector<SignalMark> soldierMarks_;
    std::vector<SignalMark> wolfMarks_;
    bool noData_ = false;
    std::vector<AverageVolumeStep> volumeAverages_;
    std::array<std::unique_ptr<HTMLDocument>, kLargeOrderDocumentCount> largeOrderDocuments_;
    std::array<std::unique_ptr<HTMLDocument>, kNetFundDocumentCount> netFundDocuments_;
    std::array<std::unique_ptr<HTMLDocument>, kVolumeRatioDocumentCount> volumeRatioDocuments_;
    std::array<float, kCdpCount> cdpLevels_{};  // AH, NH, CDP, NL, AL of the day before

    // ---- Requests, beside the shared ones ----
    // Set by a show, a change of stock or new minutes and taken by the next update, which asks the set.
    bool volumeAverageAsk_ = false;
    KeepId volumeAverageSet_ = KeepId::kNone;
};

// Registers the panel's maker with the analysis area, in place of its stand-in.
void RegisterAnalyseDrexoRealtimeChartUI();
