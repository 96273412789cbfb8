// The Tarvik waveband panel of a stock page frame: 30-minute bars of the selected stock over its last trading
// days with the Tarvik 30-minute EMA, long-match and short-log marks and the waveband dots after each long
// match, the volume pane, the signal summary, the bar headline, the five-price panel and today's trades.
//
// Files:
//   AnalyseTarvikWavebandUI.cpp        binding, layout, handlers, the per-frame update, the kept sets of its
//                                      request chain, showing, the model's notices and the messages
//   AnalyseTarvikWavebandUISeries.cpp  the bar series, the live bar, the signals and their summary, the
//                                      scales, the cross-hair bar and the headline
//   AnalyseTarvikWavebandUIPaint.cpp   the price and volume painters, the five-price panel and the trade list
#pragma once

#include "datacenter/KeptSets.h"
#include "screens/analysis/AnalyseRealtimeChartUI.h"
#include "screens/stock/DepthTradeList.h"
#include "screens/stock/SelectedStock.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"
#include "ui/charts/BarChartStack.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HTMLDocument;
class VCButton;
class VCHTMLViewer;
class VCLabel;
class VCListBox;
class VCScrollBar;

// One 30-minute bar of the panel with its Tarvik marks.
struct WavebandBar {
    std::string key;             // yyyymmddhhmm, the key of every list lookup
    std::string timeText;        // hh:mm of the bar's end (mm/dd for a bar appended from a live trade)
    std::string dayStartLabel;   // "mm/dd hh:mm" on the first bar of each day, else empty
    std::string crosshairLabel;  // "mm/dd hh:mm" (a live bar: its date)
    std::string fullLabel;       // "yyyy/mm/dd hh:mm"; its first 10 characters are the date
    float open = 0.0f;
    float close = 0.0f;
    float high = 0.0f;
    float low = 0.0f;
    int32_t cumVolume = 0;  // the day's lots up to and with this bar (0 on a live-appended bar)
    int32_t volume = 0;
    float ema = 0.0f;          // the Tarvik 30-minute EMA; 0 when the service has none
    uint8_t longMark = 0;      // 1 a "903" long match on this bar, 2 a "904" one
    uint8_t shortMark = 0;     // 1 a confirmed short log of 905, 2 of 906
    uint8_t longState = 0;     // kind of the latest long match on an earlier bar: the waveband
    uint8_t shortPending = 0;  // an unconfirmed short log of 905 or 906 on this bar
};

class AnalyseTarvikWavebandUI : public CustomUI, public SelectedStock::Client {
public:
    static constexpr int32_t kMostVisibleBars = 60;
    static constexpr int32_t kPriceLabelCount = 6;
    static constexpr int32_t kPaletteSize = 32;
    static constexpr size_t kCrosshairColour = 28;  // text-table entry 7029
    static constexpr int32_t kDocumentCount = 4;
    static constexpr float kNextFrame = 0.001f;
    static constexpr float kDayResetDelay = 0.3f;
    static constexpr size_t kSummaryBytes = 126;
    static constexpr size_t kChangeBytes = 62;

    explicit AnalyseTarvikWavebandUI(SelectedStock* stock = nullptr);
    ~AnalyseTarvikWavebandUI() override;

    // ---- Overrides of the screen base ----
    PANEL_CLASS(AnalyseTarvikWavebandUI, stock_)
    bool IsFloating() const override { return false; }
    // Also fails, closing the panel, when the layout lacks one of the controls the panel uses.
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnChildClosed(UI* child, int32_t result) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;

    // ---- Series (AnalyseTarvikWavebandUISeries.cpp) ----
    void BuildBars();
    void UpdateLastBar();
    void ApplySignals();
    void BuildSignalSummary();
    void ComputeScales();
    void PickBarAtPointer();
    void RefreshHeadline();
    // `previous` is an index into `bars`, -1 for none.
    void BuildHeadline(int32_t bar, int32_t previous);
    // The seconds after 09:00 at which the 30-minute bar of a trade at hh:mm:ss ends (13:30 takes every later
    // trade).
    static int32_t SlotEndSeconds(int32_t hour, int32_t minute, int32_t second);

    // ---- Window ----
    // The wheel over the panes zooms; false when the pointer is elsewhere.
    bool OnWheel(const UIMessage& message);
    int32_t FirstVisible() const;

    // ---- Painters and lists (AnalyseTarvikWavebandUIPaint.cpp) ----
    void OnChartPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnVolumePaint(VisualComponent* sender, const VCEventArgs& args);
    void PaintVolumeBars(VisualComponent* pane, int32_t offset, int32_t h);
    void OnFivePricePaint(VisualComponent* sender, const VCEventArgs& args);
    void OnDetailItemPaint(VisualComponent* sender, const VCEventArgs& args);
    void FillTickList();
    void LoadFivePrice();

    // ---- Handlers ----
    void OnChartDoubleClick(VisualComponent* sender, const VCEventArgs& args);
    void OnChartPointerMove(VisualComponent* sender, const VCEventArgs& args);
    void OnSwitchButtonClick(VisualComponent* sender, const VCEventArgs& args);
    void OnSetupButtonClick(VisualComponent* sender, const VCEventArgs& args);
    void OnInfoButtonClick(VisualComponent* sender, const VCEventArgs& args);
    void OnScrollBarChange(VisualComponent* sender, const VCEventArgs& args);
    void OnListDown(VisualComponent* sender, const VCEventArgs& args);
    void OnListMove(VisualComponent* sender, const VCEventArgs& args);
    void OnListUp(VisualComponent* sender, const VCEventArgs& args);
    void OnListScrollStart(VisualComponent* sender, const VCEventArgs& args);
    void OnListScrollEnd(VisualComponent* sender, const VCEventArgs& args);

    // ---- State and controls, for the tests ----
    VisualComponent* GetChartPanel() const { return chartPanel_; }
    VisualComponent* GetVolumePanel() const { return volumePanel_; }
    VCButton* GetSwitchButton() const { return switchButton_; }
    VCHTMLViewer* GetSummaryViewer() const { return summaryViewer_; }
    VCScrollBar* GetScrollBar0() const { return scrollBar0_; }
    VCHTMLViewer* GetSubDescriptionViewer0() const { return subDescriptionViewer0_; }
    const std::vector<WavebandBar>& GetBars() const { return bars_; }
    float GetBarWidth() const { return stack_.BarWidth(); }
    int32_t GetVisibleCount() const { return stack_.VisibleCount(); }
    bool GetViewPinned() const { return stack_.Held(); }
    bool GetCrosshairActive() const { return stack_.CursorOn(); }
    int32_t GetCrosshairIndex() const { return stack_.CursorSlot(); }
    int32_t GetPendingHeadlineBar() const { return pendingHeadlineBar_; }
    float GetPriceTop() const { return priceTop_; }
    float GetPriceBottom() const { return priceBottom_; }
    int32_t GetVolumeAxisMax() const { return volumeAxisMax_; }
    int32_t GetHighIndex() const { return highIndex_; }
    int32_t GetLowIndex() const { return lowIndex_; }
    int32_t GetSignalFilter() const { return signalFilter_; }
    const PopupSlot<CustomUI>& GetTrailingStopPopup() const { return trailingStopPopup_; }

protected:
    std::string Symbol() const;
    // Everything of the stock shown emptied and the chain started again from the K-line history.
    void StartOver();
    void ClearViewers();
    void KeepRequestSets();
    // A kept set's failure while the panel shows: the error box (a 401 never comes here: the data centre
    // renews the token and asks again).
    void OnRequestFailed(int32_t status);
    // The set's reply for the stock it was asked for; a reply for a stock left since is dropped.
    bool AnsweredForShownStock(const std::string& askedFor) const;

private:
    friend struct AnalyseTarvikWavebandUITestPeer;

    // ---- Controls (the layout's; never deleted here) ----
    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* chartPanel_ = nullptr;
    VisualComponent* volumePanel_ = nullptr;
    VisualComponent* seperatePanel_ = nullptr;
    VisualComponent* seperatePanel1_ = nullptr;
    VisualComponent* trianglePanel_ = nullptr;
    VCButton* fStarButton_ = nullptr;
    VCButton* hStarButton_ = nullptr;
    VCButton* emaDotButton_ = nullptr;
    VCButton* yellowDotButton_ = nullptr;
    VCButton* switchButton_ = nullptr;
    VCLabel* numLabel_ = nullptr;
    VCLabel* dateLabel_ = nullptr;
    VCLabel* markLabel_ = nullptr;
    VCHTMLViewer* summaryViewer_ = nullptr;
    VCButton* setupButton_ = nullptr;
    VCButton* infoButton_ = nullptr;
    VisualComponent* xPanel_ = nullptr;
    VisualComponent* yPanel_ = nullptr;
    VCLabel* xLabel_ = nullptr;
    VCLabel* yLabel_ = nullptr;
    VisualComponent* startEdit_ = nullptr;
    VisualComponent* endEdit_ = nullptr;
    VisualComponent* editLabel_ = nullptr;
    VisualComponent* filterPanel_ = nullptr;
    VCScrollBar* scrollBar0_ = nullptr;
    VCHTMLViewer* subDescriptionViewer0_ = nullptr;
    VCHTMLViewer* subDescriptionViewer1_ = nullptr;
    DepthPanelControls depth_;
    VCListBox* detailListBox_ = nullptr;
    std::array<VCLabel*, 4> noDataLabels_{};
    VisualComponent* highLowButton_ = nullptr;
    std::string summaryFormat_;  // the caption of "SummaryViewer" as the layout gave it

    // ---- State ----
    std::array<std::unique_ptr<HTMLDocument>, kDocumentCount> htmlDocs_;
    std::vector<WavebandBar> bars_;
    // The window of bars over ScrollBar0 and the cross-hair's slot; the slot stays when the cross-hair goes
    // off, and the next headline still reads it.
    charts::BarChartStack stack_{0, 0.0f};
    int32_t pointerX_ = 0;
    int32_t pointerY_ = 0;
    int32_t crosshairX_ = 0;
    int32_t crosshairY_ = 0;
    // An index into bars_, -1 for none; re-checked against the series before the next update reads it.
    int32_t pendingHeadlineBar_ = -1;
    float priceTop_ = 0.0f;
    float priceBottom_ = 0.0f;
    int32_t volumeAxisMax_ = 0;
    int32_t highIndex_ = 0;
    int32_t lowIndex_ = 0;
    double refPrice_ = 0.0;
    float klineCountdown_ = 0.0f;
    float emaCountdown_ = 0.0f;
    float matchCountdown_ = 0.0f;
    bool tickListPending_ = false;
    int32_t signalFilter_ = 0;
    std::string fivePriceSubscription_;
    DepthBook book_;
    std::vector<AxisLabel> priceLabels_;
    std::array<std::array<float, 4>, kPaletteSize> paletteColours_{};
    PopupSlot<CustomUI> trailingStopPopup_;
    SelectedStock* stock_ = nullptr;  // not owned
    SelectedStock::Subscription stockSubscription_;

    // ---- Requests ----
    // The stock each set was last asked for: a reply for a stock left since builds nothing.
    std::string klineAskedFor_;
    std::string emaAskedFor_;
    std::string matchAskedFor_;
    KeepId klineSet_ = KeepId::kNone;
    KeepId emaSet_ = KeepId::kNone;
    KeepId matchSet_ = KeepId::kNone;
    KeptSets keeps_{this};  // last: the sets go before anything their callbacks read
};

// Registers the panel's maker with the analysis area, in place of its stand-in.
void RegisterAnalyseTarvikWavebandUI();
