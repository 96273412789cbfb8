// The K-line detail page: one stock's candle chart in nine periods (six minute lengths, day, week, month) with
// overlay lines, a net-flow strip, one indicator sub-chart or the whole-series guide, HTML legends, a cross-hair,
// a date range and the price-volume distribution, kept current by the live quote feed.
//
// Files:
//   ViewDetailUI.cpp            fields, controls, the stock, periods, sub-chart and check rows, pane layout,
//                               input handlers, the date range
//   ViewDetailUIRequests.cpp    the per-frame update (subscription, the steps of the kept request chains,
//                               minute bars and net flow), the kept sets, the messages, the quote header
//   ViewDetailUISeries.cpp      the bar builders of each period, the live merge, the net flow
//   ViewDetailUIScales.cpp      the value ranges, price labels and price levels of the visible bars
//   ViewDetailUILegends.cpp     the three legends, the cross-hair and the price-level tip
//   ViewDetailUIPaint.cpp       the main chart, the net-flow strip and the guide
//   ViewDetailUISubCharts.cpp   the volume chart and the indicator sub-charts, fed to the shared indicator pane
#pragma once

#include "datacenter/KeptSets.h"
#include "globalfunc/Geometry.h"
#include "screens/stock/BarPeriods.h"
#include "screens/stock/ButtonRow.h"
#include "screens/stock/DateRangePick.h"
#include "screens/stock/IndicatorBar.h"
#include "screens/stock/PriceOverlays.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"
#include "ui/TimePickUI.h"
#include "ui/charts/BarChartStack.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class StockInfo;
class UI_ScrollCtrl;
class VCButton;
class VCCheckBox;
class VCEdit;
class VCHTMLViewer;
class VCLabel;
class VCPanel;
class VCScrollBar;

// The volume traded at one price tick over the visible bars.
struct PriceLevel {
    float price = 0.0f;
    int32_t volume = 0;
    int32_t tick = 0;  // the price step of the level, in hundredths
    bool hovered = false;
};

// A price-axis label of the main chart: its text and its offset from the chart panel's top.
struct DetailAxisLabel {
    std::string text;
    int32_t y = 0;
};

class ViewDetailUI : public CustomUI {
    SCREEN_CLASS(ViewDetailUI)
public:
    // Sub-chart types: 0 volume, 1-13 indicator sub-charts, 14 the guide.
    static constexpr int32_t kTypeCount = 15;
    static constexpr int32_t kTypeVolume = 0;
    static constexpr int32_t kTypeGuide = 14;

    static constexpr int32_t kCheckBoxCount = 15;
    // The check boxes in their fixed order; the last eight start hidden.
    enum CheckBox : int32_t {
        kLongCheck,
        kShortCheck,
        kEmaCheck,
        kBoll1Check,
        kBoll2Check,
        kKeltnerCheck,
        kSarCheck,
        kMainforceCheck,
        kForeignCheck,
        kCreditCheck,
        kFinancingCheck,
        kLongEmaCheck,
        kShortEmaCheck,
        kCalendarCheck,
        kVolumeCheck,
    };
    static const std::array<const char*, kCheckBoxCount> kCheckBoxNames;

    static constexpr int32_t kSeriesColourCount = 32;
    static constexpr int32_t kDefaultVisibleCount = 120;
    // A minute period's bars are asked again this long after each reply in the trading hours of a trading day.
    static constexpr float kMinutePollSeconds = 15.0f;
    static constexpr int32_t kTapSlop = 10;

    // The value ranges of the sub-charts and the net-flow strip, in the order their painters read them.
    enum SubRange : int32_t {
        kRange8,
        kRange5,
        kRange6,
        kRange7,
        kRange2,
        kRange1,
        kRange3,
        kRange4,
        kRangeNetFlow,
        kRange10,
        kRange9,
        kRange12,
        kRange13,
        kSubRangeCount,
    };
    struct ValueRange {
        float top = 0.0f;
        float bottom = 0.0f;
    };

    // A type button placed in the type row, or a check box placed in the check row (its width the box with
    // its caption).
    using TypeSlot = kit::Entry;
    using CheckSlot = kit::Entry;

    ViewDetailUI();
    ~ViewDetailUI() override;

    // ---- Overrides of the screen base ----
    // Also fails, closing the page, when the layout lacks one of the controls the page lays out or reads.
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnChildClosed(UI* child, int32_t result) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void FitToMainFrame() override;
    // The stock and its period (mode), taken before the page shows: showing it selects the period and starts
    // its chain.
    void TakePageArguments(const PageArguments& arguments) override;

    // ---- Virtual operations added here, in their fixed order ----
    // Chooses the stock (from the stock table; an unknown number leaves no stock) and the period to open with.
    virtual void SetStock(const std::string& number, int32_t period);
    // Refill `bars` from the data centre's lists for the period; true when refilled.
    virtual bool BuildMinuteBars();
    virtual bool BuildDayBars();
    virtual bool BuildWeekBars();
    virtual bool BuildMonthBars();
    // Merges the stock's live quote into the newest bar; false without bars or before 09:00.
    virtual bool ApplyLiveQuote();
    virtual void PaintVolume(VisualComponent* panel);

    // ---- Periods, rows and panes ----
    // The click handler of the period buttons; a sender that is not one of them leaves everything unchanged.
    void SelectPeriod(VisualComponent* sender, const VCEventArgs& args);
    void SelectPeriodIndex(int32_t period);
    void SelectSubChart(VisualComponent* button);
    void SelectSubChartIndex(int32_t type);
    void LayoutTypeRow();
    void ArrangePanes();
    // The picked date range (the picker's date keys, yyyymmdd) applied to the window; a range that matches no
    // bar keeps the window as it is.
    void ApplyDateRange(const std::string& startKey, const std::string& endKey);

    // ---- The series ----
    void RebuildBars();
    // One live trade into the minute series of `minutes`-minute bars.
    void MergeLiveMinute(int32_t minutes, const std::string& date, int32_t hour, int32_t minute, int32_t second,
                         float price, int32_t dayVolume);
    void ApplyNetFlow();
    // Drops a legend bar or a cross-hair that no longer points into the series (after a rebuild or an append).
    void RecheckBarIndices();

    // ---- Scales, legends, cross-hair ----
    void ComputeScales();
    void BuildLegends(const IndicatorBar* bar, const IndicatorBar* previous);
    void ShowLatestLegends();
    void MoveCrossHair();
    void HoverPriceLevel(int32_t y);
    // The name (text 175) and the dialog button number 0-3 (text 177) that draw a calendar event of `type`;
    // false when either text or the palette has no entry for the type, or the button is out of range.
    bool FindCalendarTag(int32_t type, std::string& name, int32_t& button) const;
    void BuildQuoteHeader();
    // On the window's live beat, the quote the stock's watch heard of since the last beat.
    void ApplyWatchedQuote();

    // ---- Handlers ----
    void OnScroll(VisualComponent* sender, const VCEventArgs& args);
    void OnGuideScroll(VisualComponent* sender, const VCEventArgs& args);
    void OnPointerMove(VisualComponent* sender, const VCEventArgs& args);
    void OnPointerTap(VisualComponent* sender, const VCEventArgs& args);
    void OnTypeRowDown(VisualComponent* sender, const VCEventArgs& args);
    void OnTypeRowMove(VisualComponent* sender, const VCEventArgs& args);
    void OnTypeRowUp(VisualComponent* sender, const VCEventArgs& args);
    void OnCheckRowDown(VisualComponent* sender, const VCEventArgs& args);
    void OnCheckRowMove(VisualComponent* sender, const VCEventArgs& args);
    void OnCheckRowUp(VisualComponent* sender, const VCEventArgs& args);
    void PaintTypeRow(VisualComponent* sender, const VCEventArgs& args);
    void PaintCheckRow(VisualComponent* sender, const VCEventArgs& args);
    void OnCheckChanged(VisualComponent* sender, const VCEventArgs& args);
    void OnRestore(VisualComponent* sender, const VCEventArgs& args);
    void OnBack(VisualComponent* sender, const VCEventArgs& args);
    void OnHeaderLink(VisualComponent* sender, const VCEventArgs& args);
    void OnEditTap(VisualComponent* sender, const VCEventArgs& args);

    // ---- Paint handlers ----
    void PaintChart(VisualComponent* sender, const VCEventArgs& args);
    void PaintNetFlow(VisualComponent* sender, const VCEventArgs& args);
    void PaintGuide(VisualComponent* sender, const VCEventArgs& args);
    void PaintSubChart(VisualComponent* sender, const VCEventArgs& args);
    // Every indicator chart: the shared indicator pane fed the chart's cells, colours and range.
    void PaintIndicatorChart(VisualComponent* panel);

    // ---- State, for the owner and the tests ----
    const StockInfo* GetStock() const { return stock_.get(); }
    int32_t GetPeriod() const { return period_; }
    int32_t GetSubChart() const { return subChart_; }
    const std::vector<IndicatorBar>& GetBars() const { return bars_; }
    int32_t GetVisibleCount() const { return stack_.VisibleCount(); }
    float GetBarWidth() const { return stack_.BarWidth(); }
    // The index of the first visible bar (the main scroll bar's position), 0 without the bar.
    int32_t FirstVisibleBar() const;
    bool IsCheckPlaced(CheckBox which) const;
    // Placed for the period and checked.
    bool IsOverlayOn(CheckBox which) const;
    // The price overlays and cost lines on, as the legend lists them and the price scale takes them in.
    kit::PriceOverlays ShownOverlays() const;
    kit::CostOverlays ShownCosts() const;
    const std::string& GetSubscriptionId() const { return subscriptionId_; }
    bool IsCursorShown() const { return stack_.CursorOn(); }

protected:
    // The frame of a sub-chart panel from the values at its top and bottom.
    charts::PaneFrame SubChartFrame(const VisualComponent& panel, double top, double bottom) const;
    // The type row's own scroller, made on first use.
    UI_ScrollCtrl* TypeRowScroller();
    // The check slots measured again from the boxes' present widths; the overflow scrolls "ScrollBar2".
    void LayoutCheckRow();
    // The steps of the request chains, each a kept set asked on demand: six of the day, two of the week, two of
    // the month.
    enum ChainStep : int32_t {
        kStepDayChart,
        kStepDayCandle,
        kStepCorporate,
        kStepIndicator,
        kStepPriceVolume,
        kStepCalendar,
        kStepWeekChart,
        kStepWeekCandle,
        kStepMonthChart,
        kStepMonthCandle,
        kChainStepCount,
    };
    // ---- The kept sets (ViewDetailUIRequests.cpp) ----
    // Keeps the sets of the stock just set, in place of the ones before (none without a stock): the chains'
    // steps, the minute bars of each length, refreshed 15 s after each reply in the trading hours of a trading
    // day (and after a failure at any hour), and the 1-minute bars' net flow.
    void KeepRequestSets();
    // The period a chain step belongs to.
    static int32_t StepPeriod(ChainStep step);
    // From `step` on, each step whose list already holds the shown stock's records passes at once; the first
    // that does not is asked, and past the chain's last step the bars are rebuilt.
    void AskStep(ChainStep step);
    // A step's own reply read with status 0: the chain goes on, or asks again when the list holds another
    // stock's records.
    void OnStepAnswered(ChainStep step);
    // Whether every list of the shown period's chain is the shown stock's (or no one's); true for a minute
    // period.
    bool ChainListsOfStock() const;
    // Whether the shown stock's sets may ask now: shown, with a stock, subscribed.
    bool SetsMayAsk() const;
    // A trading day between 09:00 and 13:31: the minute lengths ask again on their own after each reply.
    static bool MinuteRefreshHours();
    void OnRequestFailed(int32_t status);
    void OnWheelMessage(const UIMessage& message, bool* handled);

private:
    // The tests reach the page's state through their peer.
    friend class ViewDetailUITestPeer;

    // ---- Controls (the layout's; never deleted here) ----
    VisualComponent* bgPanel_ = nullptr;
    VCScrollBar* scrollBar0_ = nullptr;
    VCScrollBar* scrollBar2_ = nullptr;
    VCScrollBar* scrollBar3_ = nullptr;
    std::unique_ptr<UI_ScrollCtrl> typeRowScroller_;
    VisualComponent* nonePanel_ = nullptr;
    VCLabel* noneLabel_ = nullptr;
    VisualComponent* xPanel_ = nullptr;
    VisualComponent* yPanel_ = nullptr;
    VCLabel* xLabel_ = nullptr;
    VCLabel* yLabel_ = nullptr;
    VisualComponent* bgBasePanel_ = nullptr;
    VCPanel* mousePanel_ = nullptr;
    VCPanel* chartPanel_ = nullptr;
    VCPanel* netFlowPanel_ = nullptr;
    VCPanel* volumePanel_ = nullptr;
    VisualComponent* trianglePanel_ = nullptr;
    std::array<VisualComponent*, 2> separatorPanels_{};
    VCLabel* numLabel_ = nullptr;
    VCLabel* dateLabel_ = nullptr;
    VCLabel* markLabel_ = nullptr;
    VCHTMLViewer* priceViewer_ = nullptr;
    VCScrollBar* guideScrollBar_ = nullptr;
    std::array<VCLabel*, 2> downLabels_{};
    VisualComponent* bottomPanel_ = nullptr;
    std::array<VCButton*, kTypeCount> typeButtons_{};
    VCButton* restoreButton_ = nullptr;
    VCButton* backButton_ = nullptr;
    VisualComponent* checkPanel_ = nullptr;
    std::array<VCCheckBox*, kCheckBoxCount> checkBoxes_{};
    std::array<VCButton*, periods::kLongRowCount> periodButtons_{};
    std::array<VCButton*, 4> dialogButtons_{};
    VCHTMLViewer* descriptionViewer_ = nullptr;
    std::array<VCHTMLViewer*, 3> legendViewers_{};  // main chart, net-flow strip, sub-chart

    // ---- Data ----
    std::unique_ptr<StockInfo> stock_;  // null before SetStock or for a number the stock table lacks
    std::vector<TypeSlot> typeSlots_;
    std::vector<CheckSlot> checkSlots_;
    std::string subscriptionId_;  // empty: not subscribed
    // The index of the period button pressed, in the long period row (periods::kLongRow...).
    int32_t period_ = 0;
    bool rebuildPending_ = false;
    bool barsAnswered_ = false;       // the shown period's bars were built from an answer, even an empty one
    std::vector<IndicatorBar> bars_;  // oldest first
    // The window over the bars and the cross-hair's slot, shared by the chart and its panes.
    charts::BarChartStack stack_{0, 0.0f};
    int32_t cursorX_ = 0;
    int32_t cursorY_ = 0;
    // The cross-hair in chart-panel pixels: the bar's centre and its close on the price scale.
    int32_t cursorPointX_ = 0;
    int32_t cursorPointY_ = 0;
    // The series index whose legend the next update rebuilds, -1 none; checked against the series when used,
    // since a rebuild or a live append may have changed it meanwhile.
    int32_t legendBar_ = -1;
    std::vector<PriceLevel> priceLevels_;
    // The price tip's format from the layout, kept before the tip's first text replaces the viewer's source.
    std::string priceTipFormat_;
    int32_t maxLevelVolume_ = 0;
    float priceTop_ = 0.0f;
    float priceBottom_ = 0.0f;
    int32_t volumeTop_ = 0;
    int32_t highIndex_ = 0;
    int32_t lowIndex_ = 0;
    float guideTop_ = 0.0f;
    float guideBottom_ = 0.0f;
    std::array<ValueRange, kSubRangeCount> subRanges_{};
    int32_t subChart_ = 0;
    std::vector<DetailAxisLabel> priceLabels_;
    std::array<ColorValue, kSeriesColourCount> seriesColours_{};
    std::vector<ColorValue> palette_;
    kit::DateRow dates_{this};

    // ---- The kept sets ----
    std::array<KeepId, kChainStepCount> stepSets_{};
    std::array<KeepId, periods::kLongRowMinuteCount> minuteSets_{};
    KeepId flowSet_ = KeepId::kNone;
    // Taken by the next update once subscribed: the shown period's chain starts (a period chosen), a minute
    // length asks for its bars (a new stock, the day's reset, another stock's bars in its list), the net flow
    // of the 1-minute bars just built is asked for.
    bool chainStart_ = false;
    bool chainRunning_ = false;  // a step of the shown period's chain is asked and its chain not at its end
    std::array<bool, periods::kLongRowMinuteCount> minuteAsk_{};
    bool flowAsk_ = false;
    // A minute length whose last reply failed is asked again at any hour.
    std::array<bool, periods::kLongRowMinuteCount> minuteFailed_{};
    // Each minute length answered for the stock shown (its bars may have come while another period showed).
    std::array<bool, periods::kLongRowMinuteCount> minuteAnswered_{};
    KeptSets keeps_{this};  // last: the sets go before anything their callbacks read
};
