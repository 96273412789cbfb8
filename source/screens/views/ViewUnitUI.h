// The quote unit tile: one stock of a watch group as a name line, a live quote line, a candle chart, a net-flow
// chart (intraday only) and a volume chart in one of eight periods, each period's bars kept by the data centre.
//
// Files: ViewUnitUI.cpp (fields, controls, the kept sets, update, messages, inputs, layout), ViewUnitUISeries.cpp (the series
// loaders, the live merge, the net flow and the view window), ViewUnitUIDraw.cpp (axis ranges and labels,
// legends, the quote line and the paint handlers).
#pragma once

#include "datacenter/KeptSets.h"
#include "globalfunc/Geometry.h"
#include "net/LumeriStockRegistry.h"
#include "screens/stock/BarPeriods.h"
#include "screens/stock/IndicatorBar.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"
#include "ui/charts/BarChartStack.h"
#include "ui/charts/ChartKit.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class GameCenter;
class StockInfo;
struct LumeriKBar;
class VCButton;
class VCHTMLViewer;
class VCLabel;
class VCListBox;
class VCPanel;
class VCScrollBar;
class QuoteTileOwner;

class ViewUnitUI : public CustomUI {
    SCREEN_CLASS(ViewUnitUI)
public:
    // The detail mode a tile asks its owner for (screenmsg::kMsgOpenDetail).
    static constexpr int32_t kDetailMode = 6;

    static constexpr int32_t kPeriodCount = periods::kShortRowCount;
    static constexpr int32_t kColourCount = 26;
    static constexpr int32_t kMainPanelCount = 7;
    // Periods: the K-line screens' short row, minute bars (1, 5, 15, 30, 60), then days, weeks and months.
    static constexpr int32_t kPeriodDay = periods::kDay;
    static constexpr int32_t kPeriodWeek = periods::kWeek;
    static constexpr int32_t kPeriodMonth = periods::kMonth;
    // The minute periods' bars are asked again this long after each reply while the market is open.
    static constexpr float kRefreshSeconds = 15.0f;
    static constexpr int32_t kDefaultVisibleBars = 60;
    static constexpr int32_t kFewestVisibleBars = 10;
    static constexpr int32_t kBarRequestCount = 999;

    ViewUnitUI();
    ~ViewUnitUI() override;

    // ---- Virtual operations added here, in their fixed order ----
    virtual void LoadIntradaySeries();
    virtual void LoadBarsMonthAxis();
    virtual void LoadBarsQuarterAxis();
    virtual void LoadBarsYearAxis();
    virtual void MergeLiveQuote();
    virtual void UpdateLegend(const IndicatorBar* bar, const IndicatorBar* previous);
    virtual void UpdateLabels();
    virtual void LayoutPanels();
    virtual void PaintVolumePanel(VisualComponent* sender, const VCEventArgs& args);

    // ---- Overrides of the screen base ----
    // Also fails, closing the tile, when the layout lacks one of the controls the tile draws with.
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;

    // ---- What the creator and the owner call ----
    // The stock stays the creator's; the tile keeps a copy of its number for what it does after the creator
    // may have let the item go.
    void SetStock(StockInfo* stock);
    // The view that made the tile (its delete button takes the stock out of the owner's group); it closes the
    // tile before it goes. Without one the delete button does nothing.
    void SetOwner(QuoteTileOwner* tileOwner) { owner_ = tileOwner; }
    void SelectPeriod(int32_t index);
    // Stores the index; a valid one also picks that entry of the type list.
    void SetChartType(int32_t index);
    void ReloadSeries();
    // Merges the live match into the minute bar whose span holds the time (or appends that bar): `today` is
    // yyyy/mm/dd, `volume` the day's volume so far.
    void MergeLiveMinute(int32_t minutes, const std::string& today, int32_t hour, int32_t minute, int32_t second,
                         float price, int32_t volume);
    void ShowLatestLegend();
    void UpdateRealTimeText();
    // Folds the stored net-flow text into the minute bars' net flow.
    void ApplyFundsFlow();
    void PlaceCursorAt();
    void UpdateCursorPosition();

    // ---- Handlers ----
    void OnScroll(VisualComponent* sender, const VCEventArgs& args);
    void OnChartMouseMove(VisualComponent* sender, const VCEventArgs& args);
    void OnChartDoubleClick(VisualComponent* sender, const VCEventArgs& args);
    void PaintChartPanel(VisualComponent* sender, const VCEventArgs& args);
    // The volume panel's paint handler: controls take non-virtual members, so this one forwards to the
    // virtual PaintVolumePanel that the index and futures units override.
    void HandleVolumePaint(VisualComponent* sender, const VCEventArgs& args) { PaintVolumePanel(sender, args); }
    void PaintFundsPanel(VisualComponent* sender, const VCEventArgs& args);
    void OnDateTimeButton(VisualComponent* sender, const VCEventArgs& args);
    void OnDateListPick(VisualComponent* sender, const VCEventArgs& args);
    void OnTypeButton(VisualComponent* sender, const VCEventArgs& args);
    void OnTypeListPick(VisualComponent* sender, const VCEventArgs& args);
    void OnDeleteButton(VisualComponent* sender, const VCEventArgs& args);
    void OnSearchButton(VisualComponent* sender, const VCEventArgs& args);
    void OnNameLink(VisualComponent* sender, const VCEventArgs& args);

    // ---- State ----
    const StockInfo* GetStock() const { return stock_; }
    const std::string& GetStockNo() const { return stockNo_; }
    const std::string& GetSubscriptionId() const { return subscriptionId_; }
    int32_t GetPeriod() const { return period_; }
    // The kept set of a period's bars, and of the 1-minute bars' net flow.
    KeepId GetPeriodSet(int32_t index) const;
    KeepId GetFlowSet() const { return flowSet_; }
    // Whether the next update takes the shown period's step (a period chosen, the day's reset, a feed error),
    // and whether it asks for the net flow of the 1-minute bars just rebuilt.
    bool IsPeriodAskPending() const { return periodAsk_; }
    bool IsFlowAskPending() const { return flowAsk_; }
    bool IsReloadPending() const { return reloadPending_; }
    const std::vector<IndicatorBar>& GetBars() const { return bars_; }
    int32_t GetVisibleBars() const { return stack_.VisibleCount(); }
    float GetBarWidth() const { return stack_.BarWidth(); }
    bool IsScrolledBack() const { return stack_.Held(); }
    bool IsCursorShown() const { return stack_.CursorOn(); }
    int32_t GetCursorIndex() const { return stack_.CursorSlot(); }
    int32_t GetCursorX() const { return cursorX_; }
    int32_t GetChartType() const { return chartType_; }
    const ColorValue& GetColour(int32_t index) const { return colours_[static_cast<size_t>(index)]; }
    const std::vector<PriceAxisLabel>& GetPriceLabels() const { return priceLabels_; }
    float GetPriceTop() const { return priceTop_; }
    float GetPriceBottom() const { return priceBottom_; }
    int32_t GetVolumeTop() const { return volumeTop_; }
    float GetFundsTop() const { return fundsTop_; }
    float GetFundsBottom() const { return fundsBottom_; }

protected:
    // The averages' legend line, in a smaller font where it would wrap before the price axis in a narrow
    // tile.
    void SetAverageLegend(std::vector<std::string> lines);
    // The price legend's four averages, each in its colour with its move from the bar before (none without
    // one).
    static std::string AverageItems(const IndicatorBar& bar, const IndicatorBar* previous);
    // The live quote line, in a smaller font where it would wrap: it ends where the price axis begins.
    void SetQuoteLine(std::vector<std::string> lines);
    // The caption over the funds or volume pane, in a smaller font where it would stand taller than its row.
    void SetPaneCaption(VCHTMLViewer* viewer, std::vector<std::string> lines);
    // The quote line's font: the layout's, smaller where the line would wrap or overflow its height.
    void FitQuoteLine();
    // A legend viewer's lines in the font `fontSize`, smaller where they would wrap within `within` (0: the
    // viewer's width) or stand taller than the viewer: a tile lower than its design keeps the fonts but not
    // the rows' heights, and a row's foot was cut off by the pane below it.
    void FitLegend(VCHTMLViewer& viewer, int32_t fontSize, int32_t within);
    // Where the legends must end: the price axis's left edge, in the viewer's width from its left.
    int32_t WidthBeforeAxis(const VisualComponent& viewer) const;
    // The tile's stock while it may be read: set, and the tile not closing.
    StockInfo* LiveStock() const;

    // ---- The kept sets (ViewUnitUI.cpp) ----
    // One set per period, asked on demand by the update for the shown period; the minute periods are asked
    // again 15 s after each reply while the market is open (and a minute past the close for the last bars),
    // and after a failure at any hour. The stock, index and futures units say what a period asks and hears.
    void KeepPeriodSets();
    virtual bool SendPeriodRequest(int32_t index, GameCenter& center, const std::string& tag);
    virtual int32_t PeriodReplyMessage(int32_t index) const;
    // What the stock and index tiles' periods ask for: the symbol's minute history, and its day, week and month
    // K-lines through the requests of `DayRequests` (the stock's candle charts; the index's market charts).
    using KLineRequest = bool (GameCenter::*)(const std::string& symbol, int32_t count, bool showBusy, bool deliver,
                                              const std::string& tag);
    struct KLineRequests {
        KLineRequest day = nullptr;
        KLineRequest week = nullptr;
        KLineRequest month = nullptr;
        int32_t reply = 0;  // the message the three bring
    };
    virtual const std::string& RequestSymbol() const { return stockNo_; }
    virtual const KLineRequests& DayRequests() const;
    // Before a day, week or month period asks: its bars already held are rebuilt instead (kHeld); kNotYet while
    // that cannot be told (the quote or the record has not arrived), and the update tries again.
    enum class HeldBars { kNotYet, kHeld, kMissing };
    virtual HeldBars TakeHeldBars(int32_t index);
    // A period's own reply read with status 0; the registry's message brings the stock's and the index's bars.
    virtual void OnPeriodAnswered(int32_t) {}
    // The shown period's step is taken again by the next update; the net flow waits for the bars.
    void AskPeriodAgain();
    // The update's step once subscribed: the shown period's rebuild or request, then the net flow.
    void AskShownPeriod();
    // Shown and subscribed: the sets may ask.
    bool SetsMayAsk() const;
    void OnRequestFailed(int32_t status);
    // Wheel zoom over the chart, net-flow and volume panels.
    void OnWheelMessage(const UIMessage& message, bool* handled);
    bool IsForThisStock(const UIMessage& message) const;
    // The bar a view slot shows, or -1 for a slot past the series.
    int32_t BarIndexOfSlot(int32_t slot) const { return stack_.ShownBar(slot, bars_.size()); }
    // Periods 5-7: the stored day, week or month text parsed into bars.
    void LoadDayBarsOfPeriod(int32_t which);
    // The series builders' shared steps, for the units that read their rows elsewhere: the rows of a stored
    // bar text oldest first, one minute bar of the shown period appended after its row, and the day, week or
    // month bars of the rows with their axis labels (nothing merged).
    static std::vector<LumeriKBar> ReadBarRows(const std::string& text);
    void AppendMinuteBar(const LumeriKBar& row, const LumeriKBar* previous);
    void BuildDayBars(int32_t which, const std::vector<LumeriKBar>& rows);
    void FitView();
    // The legend of the bar the cursor asked for, once (a rebuild may have shortened the series meanwhile).
    void ShowPendingLegend();
    // On the window's live beat, the quote the watch heard of since the last beat.
    void ApplyWatchedQuote(StockInfo& item);
    // Grows a drop-down list to its rows and columns within the tile.
    void FitDropDown(VCListBox* list) const;

    // ---- Controls (the layout's; never deleted here) ----
    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* minPanel_ = nullptr;
    VCScrollBar* scrollBar_ = nullptr;
    VisualComponent* trianglePanel_ = nullptr;
    std::array<VisualComponent*, kMainPanelCount> mainPanels_{};
    VCPanel* chartPanel_ = nullptr;
    VCPanel* fundsPanel_ = nullptr;
    VCPanel* volumePanel_ = nullptr;
    VCLabel* numLabel_ = nullptr;
    VCLabel* dateLabel_ = nullptr;
    VisualComponent* xPanel_ = nullptr;
    VisualComponent* xLabel_ = nullptr;
    VCButton* deleteButton_ = nullptr;
    VCButton* searchButton_ = nullptr;
    VCButton* dateTimeButton_ = nullptr;
    VCButton* dateTimeArrowButton_ = nullptr;
    VCListBox* dateListBox_ = nullptr;
    VCButton* typeButton_ = nullptr;
    VCButton* typeArrowButton_ = nullptr;
    VCListBox* typeListBox_ = nullptr;
    VCHTMLViewer* nameViewer_ = nullptr;
    VCHTMLViewer* realTimeViewer_ = nullptr;
    VCHTMLViewer* priceViewer_ = nullptr;
    int32_t priceViewerFontSize_ = 0;     // the layout's; a narrow tile draws its averages smaller
    int32_t realTimeViewerFontSize_ = 0;  // the layout's; a narrow tile draws its quote line smaller
    VCHTMLViewer* fundsViewer_ = nullptr;
    VCHTMLViewer* volumeViewer_ = nullptr;
    int32_t fundsViewerFontSize_ = 0;   // the layout's; a low tile draws its funds caption smaller
    int32_t volumeViewerFontSize_ = 0;  // the layout's; a low tile draws its volume caption smaller

    // ---- Quote and series ----
    std::string subscriptionId_;  // empty: not subscribed
    QuoteWatch quoteWatch_;       // the stock's quotes, shown on the window's live beat
    int32_t period_ = 0;
    bool reloadPending_ = false;
    std::vector<IndicatorBar> bars_;  // oldest first
    // The window of bars the three panels share (its first bar is the scroll bar's position) and the cursor's
    // slot within it.
    charts::BarChartStack stack_{0, 0.0f};
    int32_t pointerX_ = 0;
    int32_t pointerY_ = 0;
    int32_t cursorX_ = 0;
    // The series index whose legend the next update shows, -1 none; checked against the series when used,
    // since a rebuild may have shortened it meanwhile.
    int32_t pendingLegendBar_ = -1;
    float priceTop_ = 0.0f;
    float priceBottom_ = 0.0f;
    int32_t volumeTop_ = 0;
    float fundsTop_ = 0.0f;
    float fundsBottom_ = 0.0f;
    StockInfo* stock_ = nullptr;       // not owned; dropped when the tile closes
    QuoteTileOwner* owner_ = nullptr;  // not owned
    std::string stockNo_;
    int32_t chartType_ = -1;
    std::vector<PriceAxisLabel> priceLabels_;
    std::array<ColorValue, kColourCount> colours_{};

    // ---- The kept sets ----
    std::array<KeepId, kPeriodCount> periodSets_{};
    KeepId flowSet_ = KeepId::kNone;
    bool periodAsk_ = true;
    bool flowAsk_ = false;
    // A minute period whose last reply failed is asked again at any hour.
    std::array<bool, kPeriodCount> periodFailed_{};
    KeptSets keeps_{this};  // last: the sets go before anything their callbacks read
};
