// The Tarvik intraday chart panel of a stock page frame: today's minute chart of the selected stock with the
// reference lines the user switches on (CDP, Tarvik EMAs, minute and daily moving averages, the previous and
// the current day's open, high and low, all kept in the user profile), the volume pane, the day's Tarvik
// signals as strip buttons, chart marks and a dated list, the five-price panel and the trade list.
//
// Files:
//   AnalyseTarvikRealtimeChartUI.cpp          fields, binding, layout and resizing, the buttons and boxes
//   AnalyseTarvikRealtimeChartUIRefresh.cpp   the per-frame update, the kept sets of its requests, showing,
//                                             the model's notices, the messages, the line settings
//   AnalyseTarvikRealtimeChartUISeries.cpp    price ranges, minute and live records, daily levels, EMA lines,
//                                             the value scale, the signal rows and marks
//   AnalyseTarvikRealtimeChartUIPaint.cpp     the price and volume painters, the signal strip and list, the
//                                             cursor and the legend, the order-flow panes
// What it shares with the intraday chart panel lives in IntradayChartPanel.h (its base), IntradayPanelKit.h,
// IntradayFlowPanes.h and IntradayChartFrame.h (the full-size mode's panes, the hour marks, the captions, the
// asks of its sets and the shared messages).
#pragma once

// The base's header brings the shared records, controls and kit, with their declarations.
#include "screens/analysis/IntradayChartPanel.h"
#include "screens/stock/InductionItem.h"
#include "ui/FunnelPickUI.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class VCScrollBar;
class UserProfile;
namespace datacenter {
class EmaData;
}

// One Tarvik strategy signal of the day as a strip button and a chart mark.
struct SignalMark {
    int32_t listX = 0;  // span in the strip, from its first button
    int32_t listWidth = 0;
    std::string caption;
    std::string strategyId;
    int32_t secondsSinceOpen = 0;
    float price = 0.0f;
    int32_t isBear = -1;  // 1 bear, 0 bull, -1 not in the strategy table
    int32_t kind = 1;     // the button template of the strip, 1 to 3
    bool selected = true;
};

// Whether the strip, `stripWidth` wide, holds the mark's button whole: it is drawn and tapped only then.
inline bool StripHolds(const SignalMark& mark, int32_t stripWidth) {
    return mark.listX + mark.listWidth <= stripWidth;
}

namespace tarviktest {
class TarvikProbe;
}

class AnalyseTarvikRealtimeChartUI : public IntradayChartPanel {
public:
    static constexpr int32_t kDocumentCount = 6;
    static constexpr int32_t kStrategyTableBase = 40200;

    // A price line that can be switched on, with its value.
    struct Level {
        bool shown = false;
        double value = 0.0;
    };

    // The screen flags of the profile's line settings: a flag is on when its group's switch is on and its own
    // character is "1"; the previous-day and today flags need only one of their two switches.
    struct LineFlags {
        std::array<bool, kCdpCount> cdp{};
        std::array<bool, 3> ema{};      // 5-minute, 30-minute, daily EMA-23
        std::array<bool, 6> ma{};       // minute 5, 10, 20; daily 5, 10, 20
        std::array<bool, 3> lastDay{};  // open, high, low
        std::array<bool, 3> today{};
    };
    static LineFlags FlagsOf(const UserProfile& profile);

    explicit AnalyseTarvikRealtimeChartUI(SelectedStock* stock = nullptr);
    ~AnalyseTarvikRealtimeChartUI() override;

    // ---- Overrides of the screen base ----
    PANEL_CLASS(AnalyseTarvikRealtimeChartUI, stock_)
    void OnCreate(UIBindings* bindings) override;
    void OnChildClosed(UI* child, int32_t result) override;

    // ---- Layout and modes ----
    void ApplyFullMode();
    void SelectFuncTab(VisualComponent* button);

    // ---- Line settings (AnalyseTarvikRealtimeChartUIRefresh.cpp) ----
    void LoadLineSettings();
    void SaveLineSettings();

    // ---- Series (AnalyseTarvikRealtimeChartUISeries.cpp) ----
    void BuildPriceRanges();
    void RebuildMinuteRecords();
    void RefreshLiveMinute() override;
    void UpdateScales();
    void ComputeDailyLevels();
    void LoadMinuteEmaSeries(const GuardedList<datacenter::EmaData>& list, std::deque<SeriesPoint>& line);
    void BuildSignalRows();
    void LayoutSignalRows();
    void LayoutSignalMarks();
    // The top of the volume axis for the largest minute volume: up to a multiple of 10, 0 for none.
    static int32_t VolumeAxisFor(int32_t maxVolume);
    // The strip frame of a strategy's mark: 0 breakfirst, 1 midium, 2 joker, and the frame's left texture u.
    static int32_t MarkStampOf(const std::string& strategyId, int32_t isBear, float& u);
    // The strip button template of a strategy: 2 for ids "907" and above, 3 for "907" and "909", else 1 for
    // a title shorter than five bytes and 2 for a longer one.
    static int32_t SignalKindOf(const std::string& strategyId, const std::string& title);

    // ---- Cursor and legend (AnalyseTarvikRealtimeChartUIPaint.cpp) ----
    void ShowLatestMinute() override;
    void PickRecordsAtPointer() override;
    void BuildHeadline();
    // The order flow of the lower pane, as the intraday panel builds it.

    // ---- Painters and handlers ----
    void OnChartPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnVolumePaint(VisualComponent* sender, const VCEventArgs& args);
    void OnSignalStripPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnSignalStripDown(VisualComponent* sender, const VCEventArgs& args);
    void OnSignalListPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnDetailItemPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnBigPanelPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnNetFundsPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnFullButton(VisualComponent* sender, const VCEventArgs& args);
    void OnModeButtonClick(VisualComponent* sender, const VCEventArgs& args);
    void OnCdpButtonRelease(VisualComponent* sender, const VCEventArgs& args);
    void OnSettingButtonClick(VisualComponent* sender, const VCEventArgs& args);
    void OnDayButtonRelease(VisualComponent* sender, const VCEventArgs& args);
    void OnLastCheckBoxClick(VisualComponent* sender, const VCEventArgs& args);
    void OnTodayCheckBoxClick(VisualComponent* sender, const VCEventArgs& args);
    void OnLastOnCheckBoxClick(VisualComponent* sender, const VCEventArgs& args);
    void OnTodayOnCheckBoxClick(VisualComponent* sender, const VCEventArgs& args);
    void OnFuncButtonRelease(VisualComponent* sender, const VCEventArgs& args);
    void OnMenuButtonRelease(VisualComponent* sender, const VCEventArgs& args);

protected:
    void ClearDescription();
    // The lower panes and the signal list reach the frame's bottom; the full-size price pane leaves room for
    // the signal strip.
    void LayOutPanes(int32_t bottom) override;
    // The panel's steps of the frame, the showing, another stock and the strategy chain's notice.
    void TakePending(float dt) override;
    void TakeAsks(const std::string& symbol, float dt) override;
    void ShowAfresh() override;
    void ForgetShownStock() override;
    void TakeOtherChange(SelectedStock::Change change) override;
    // Shows the boxes of day group `own` (0 previous day, 1 today) as its button leaves it, the other group's
    // button released when this one is down.
    void ShowDayGroup(size_t own);
    // The cursor follows the pointer in cross-hair mode, else the newest minute.
    void RefreshCursor();
    void KeepRequestSets() override;
    // The drawn minutes: the records, then the live minute when there is one.
    int32_t DrawnCount() const;
    const MinuteRecord& DrawnAt(int32_t index) const;

private:
    // The tests' probes reach the state.
    friend class tarviktest::TarvikProbe;

    // ---- Controls (the layout's; never deleted here), beside the shared IntradayChartControls ----
    VisualComponent* midiumPanel_ = nullptr;
    VisualComponent* breakfirstPanel_ = nullptr;
    VisualComponent* jokerPanel_ = nullptr;
    VisualComponent* triggerListPanel_ = nullptr;
    std::array<VCButton*, 4> bullButton_{};
    std::array<VCButton*, 4> bearButton_{};
    std::array<VCButton*, 2> dayButton_{};
    std::array<VCCheckBox*, 3> lastCheckBox_{};
    std::array<VCCheckBox*, 3> todayCheckBox_{};
    std::array<VCCheckBox*, 3> lastOnCheckBox_{};
    std::array<VCCheckBox*, 3> todayOnCheckBox_{};
    VCButton* settingButton_ = nullptr;
    std::array<VCButton*, 2> funcButton_{};
    std::array<VCButton*, 2> menuButton_{};
    VisualComponent* itemListPanel_ = nullptr;
    VisualComponent* boardPanel_ = nullptr;
    VisualComponent* triggerPanel_ = nullptr;
    VisualComponent* linePanel_ = nullptr;
    VCLabel* triggerLabel_ = nullptr;
    VCLabel* nameLabel_ = nullptr;
    VCLabel* timeLabel_ = nullptr;
    VCLabel* messageLabel_ = nullptr;
    VCLabel* priceLabel_ = nullptr;
    VCLabel* stateLabel_ = nullptr;
    VCLabel* decLabel_ = nullptr;
    VCLabel* noneLabel_ = nullptr;
    VCScrollBar* scrollBar1_ = nullptr;

    // ---- State (beside the intraday panels' shared state) ----
    double todayOpen_ = 0.0;
    double dayHigh_ = 0.0;
    double dayLow_ = 0.0;
    int32_t listTab_ = 0;  // the list tab shown: 0 trades, 1 signals
    bool noData_ = false;
    std::array<std::unique_ptr<HTMLDocument>, kDocumentCount> htmlDocs_;
    std::array<std::unique_ptr<HTMLDocument>, 2> legendDocs_;
    std::array<Level, kCdpCount> cdpLevel_{};
    std::array<bool, 3> minuteMaShown_{};
    std::array<Level, 3> dailyMaLevel_{};
    bool ema5Shown_ = false;
    bool ema30Shown_ = false;
    Level ema23Level_;
    std::array<Level, 3> lastDayLevel_{};
    std::array<bool, 3> todayLevelShown_{};
    std::deque<InductionItem> signalRows_;
    std::deque<SignalMark> signalMarks_;
    PopupSlot<FunnelPickUI> settingsPicker_{this};

    // ---- Requests, beside the shared ones ----
    // Set by a show, a change of stock or new minutes and taken by the next update, which asks the set.
    bool ema23Ask_ = false;
    // The stock the shared EMA-23 list was last filled for by this panel: the list carries no stock of its
    // own, and another stock's level of the same date must not stand in.
    std::string ema23Of_;
    KeepId ema23Set_ = KeepId::kNone;
};

// Registers the panel's maker with the analysis area, in place of its stand-in.
void RegisterAnalyseTarvikRealtimeChartUI();
